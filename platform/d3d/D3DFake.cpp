// The recording fake: the device tests use to count and inspect what the renderer sends.

#include "platform/d3d/D3D.h"

#include <cstring>

bool DXInitBuffer(cD3DBuffer* buffer, cD3DDevice* device, uint32_t length, uint32_t usage, uint32_t format,
                  int32_t pool);
bool DXInitTexture(cD3DTexture* texture, cD3DDevice* device, uint32_t width, uint32_t height, uint32_t levels,
                   uint32_t usage, int32_t format, int32_t pool, uint32_t maxSize, bool keepPixels,
                   bool* outOfMemory);
void DXInitDepthSurface(cD3DSurface* surface, cD3DDevice* device, uint32_t width, uint32_t height, int32_t format);
void DXInitBackSurfaces(cD3DSurface* colour, cD3DSurface* depth, cD3DDevice* device, uint32_t width, uint32_t height);

cDXFakeSetup gDXFakeSetup;

// Assigning an empty setup first clears whatever an earlier test changed, the forced creation
// failure included; only then are the defaults filled in. A test that alters gDXFakeSetup calls
// this to get back to a known start.
void DXResetFakeSetup()
{
    gDXFakeSetup = {};
    cDXCaps& c = gDXFakeSetup.m_Caps;
    c.m_Caps2 = DXCAPS2_DYNAMICTEXTURES;
    c.m_DevCaps = DXDEVCAPS_HWTRANSFORMANDLIGHT;
    c.m_AlphaCmpCaps = DXPCMPCAPS_GREATEREQUAL;
    c.m_MaxTextureWidth = c.m_MaxTextureHeight = 2048;
    c.m_MaxPrimitiveCount = 0xFFFFF;
    c.m_MaxVertexIndex = 0xFFFFF;
    // Major version in the high byte, minor in the low: 0x101 is 1.1. CreatePixelShader compares
    // the low half of a shader's first token with the pixel version here.
    c.m_VertexShaderVersion = 0x101;
    c.m_PixelShaderVersion = 0x101;
    gDXFakeSetup.m_DesktopMode = {1280, 1024, 60, DXFMT_X8R8G8B8};
    // Bytes: 256 shifted left by 20 is 268435456, or 256 MiB.
    gDXFakeSetup.m_TextureMemory = 256u << 20;
}

namespace
{
    // Its constructor fills the defaults during static initialisation. gDXFakeSetup is defined
    // above it in the same source, so it is constructed first and isn't wiped afterwards.
    struct cStartFakeSetup
    {
        cStartFakeSetup() { DXResetFakeSetup(); }
    } gStartFakeSetup;

    // Lets a float travel in a history entry, which holds whole numbers, without rounding: 1.0f
    // becomes 0x3F800000. memcpy is the defined way to reread the bits, where a pointer cast would
    // break the aliasing rules.
    uint32_t FloatBits(float f)
    {
        uint32_t u;
        memcpy(&u, &f, 4);
        return u;
    }

    class cD3DFake : public cD3D
    {
    public:
        DXRESULT GetAdapterDisplayMode(int adapter, cDXDisplayMode* mode) override
        {
            if (adapter != 0)
                return DXERR_INVALIDCALL;
            *mode = gDXFakeSetup.m_DesktopMode;
            return DX_OK;
        }
        DXRESULT GetDeviceCaps(int adapter, int deviceType, cDXCaps* caps) override
        {
            if (adapter != 0 || deviceType != DXDEVTYPE_HAL)
                return DXERR_INVALIDCALL;
            *caps = gDXFakeSetup.m_Caps;
            return DX_OK;
        }
        DXRESULT CreateDevice(int adapter, int deviceType, cWinWindow*, uint32_t, cDXPresentParameters* parameters,
                              cD3DDevice** device) override
        {
            *device = nullptr;
            if (adapter != 0 || deviceType != DXDEVTYPE_HAL)
                return DXERR_INVALIDCALL;
            // Checked after the adapter and type, so a wrong argument gives DXERR_INVALIDCALL even
            // while creation is set to fail. The caller's pointer is already null on both paths.
            if (gDXFakeSetup.m_FailCreateDevice)
                return DXERR_NOTAVAILABLE;
            cD3DFakeDevice* fake = new cD3DFakeDevice;
            fake->m_Parameters = *parameters;
            DXInitBackSurfaces(&fake->m_BackBuffer, &fake->m_BackDepth, fake, parameters->m_BackBufferWidth,
                               parameters->m_BackBufferHeight);
            // Target and depth point at surfaces inside the device itself. m_Target must not be
            // null, since GetRenderTarget, SetRenderTarget and ForgetTexture follow it unchecked.
            fake->m_Target = &fake->m_BackBuffer;
            fake->m_Depth = &fake->m_BackDepth;
            *device = fake;
            return DX_OK;
        }
        void Release() override { delete this; }
    };
}

cD3D* DXCreateFake()
{
    return new cD3DFake;
}

// The history is a ring: the running count modulo DX_FAKE_HISTORY picks the slot, so the entry
// after a full ring overwrites the oldest. The totals in m_Calls go on counting after the ring has
// wrapped. The call number indexes m_Calls directly and has to be one of the DXCALL values.
void cD3DFakeDevice::Note(int call, uint32_t a, uint32_t b, uint32_t c)
{
    m_Calls[call]++;
    m_History[m_HistoryCount % DX_FAKE_HISTORY] = {call, a, b, c};
    m_HistoryCount++;
}

void cD3DFakeDevice::ClearCounts()
{
    memset(m_Calls, 0, sizeof m_Calls);
    // The old entries stay in the array, but with the count at zero CountInHistory looks at none
    // of them and Note starts again at slot 0.
    m_HistoryCount = 0;
}

// Counts a call among the entries still kept, so the answer can be lower than the total in m_Calls
// once the ring has wrapped.
int cD3DFakeDevice::CountInHistory(int call) const
{
    // Before the ring is full only the first m_HistoryCount slots hold entries; after that all of
    // them do. Their order doesn't matter for a count.
    int kept = m_HistoryCount < DX_FAKE_HISTORY ? int(m_HistoryCount) : DX_FAKE_HISTORY;
    int n = 0;
    for (int i = 0; i < kept; i++)
        n += m_History[i].m_Call == call;
    return n;
}

DXRESULT cD3DFakeDevice::TestCooperativeLevel()
{
    // A device waiting for a reset reports that even if m_Lost is set too: the caller may call
    // Reset now, while DXERR_DEVICELOST tells it to keep waiting.
    if (m_NotReset)
        return DXERR_DEVICENOTRESET;
    return m_Lost ? DXERR_DEVICELOST : DX_OK;
}

DXRESULT cD3DFakeDevice::Reset(const cDXPresentParameters& parameters)
{
    Note(DXCALL_RESET, parameters.m_BackBufferWidth, parameters.m_BackBufferHeight, parameters.m_Windowed);
    // As in Direct3D, resources in the default pool must be released before a reset. This comes
    // ahead of the forced failures, so a reset refused here uses none of them up.
    if (m_DefaultPoolBuffers > 0 || m_DefaultPoolTextures > 0)
        return DXERR_INVALIDCALL;
    // With m_FailResets at 2, two resets return DXERR_DEVICELOST and the third goes through. A
    // failed one leaves the parameters, the lost flags and the targets as they were.
    if (m_FailResets > 0)
    {
        m_FailResets--;
        return DXERR_DEVICELOST;
    }
    m_Parameters = parameters;
    m_Lost = m_NotReset = false;
    DXInitBackSurfaces(&m_BackBuffer, &m_BackDepth, this, parameters.m_BackBufferWidth, parameters.m_BackBufferHeight);
    // Whatever target was set before, a successful reset goes back to the newly sized back buffer
    // and its depth.
    m_Target = &m_BackBuffer;
    m_Depth = &m_BackDepth;
    return DX_OK;
}

uint32_t cD3DFakeDevice::GetAvailableTextureMem()
{
    return gDXFakeSetup.m_TextureMemory;
}

DXRESULT cD3DFakeDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t format, int32_t pool,
                                            cD3DVertexBuffer** buffer)
{
    Note(DXCALL_CREATEVERTEXBUFFER, length, format, pool);
    *buffer = nullptr;
    if (m_FailBuffers)
        return DXERR_OUTOFVIDEOMEMORY;
    cD3DVertexBuffer* b = new cD3DVertexBuffer;
    if (!DXInitBuffer(b, this, length, usage, format, pool))
    {
        delete b;
        return DXERR_OUTOFMEMORY;
    }
    // Only a buffer that was fully made is counted; ForgetBuffer takes it off again. A test can
    // compare the count before and after to find leaks.
    m_LiveBuffers++;
    *buffer = b;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, int32_t format, int32_t pool,
                                           cD3DIndexBuffer** buffer)
{
    Note(DXCALL_CREATEINDEXBUFFER, length, format, pool);
    *buffer = nullptr;
    if (m_FailBuffers)
        return DXERR_OUTOFVIDEOMEMORY;
    // Indices are 16 bits wide and nothing else is accepted, the same rule the GL device keeps.
    if (format != DXFMT_INDEX16)
        return DXERR_INVALIDCALL;
    cD3DIndexBuffer* b = new cD3DIndexBuffer;
    if (!DXInitBuffer(b, this, length, usage, format, pool))
    {
        delete b;
        return DXERR_OUTOFMEMORY;
    }
    m_LiveBuffers++;
    *buffer = b;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                       int32_t format, int32_t pool, cD3DTexture** texture)
{
    Note(DXCALL_CREATETEXTURE, width, height, usage);
    *texture = nullptr;
    bool target = (usage & DXUSAGE_RENDERTARGET) != 0;
    // The size limit applies to render targets only, so a test can make large ones fail while
    // ordinary textures succeed. The product is taken in 64 bits: 65536 by 65536 would wrap to 0
    // in 32 bits and slip under the limit.
    if (m_FailTextures || (target && uint64_t(width) * height > m_RenderTargetPixelLimit))
        return DXERR_OUTOFVIDEOMEMORY;
    cD3DTexture* t = new cD3DTexture;
    bool outOfMemory;
    // DXInitTexture takes one limit for both sides, so the smaller of the two capabilities is
    // used: 2048 by 1024 gives 1024.
    uint32_t most = gDXFakeSetup.m_Caps.m_MaxTextureWidth < gDXFakeSetup.m_Caps.m_MaxTextureHeight
                        ? gDXFakeSetup.m_Caps.m_MaxTextureWidth
                        : gDXFakeSetup.m_Caps.m_MaxTextureHeight;
    if (!DXInitTexture(t, this, width, height, levels, usage, format, pool, most, true, &outOfMemory))
    {
        delete t;
        // Set by DXInitTexture when it fails, to tell a lack of memory from arguments it refuses.
        return outOfMemory ? DXERR_OUTOFMEMORY : DXERR_INVALIDCALL;
    }
    m_LiveTextures++;
    *texture = t;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, int32_t format, int32_t,
                                                   cD3DSurface** surface)
{
    Note(DXCALL_CREATEDEPTHSURFACE, width, height, format);
    *surface = nullptr;
    if (m_FailDepthSurfaces)
        return DXERR_OUTOFVIDEOMEMORY;
    if (width == 0 || height == 0 || format != DXFMT_D16)
        return DXERR_INVALIDCALL;
    cD3DSurface* s = new cD3DSurface;
    DXInitDepthSurface(s, this, width, height, format);
    m_LiveDepthSurfaces++;
    *surface = s;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetRenderTarget(cD3DSurface* colour, cD3DSurface* depth)
{
    // The surface kind is noted plus one, which leaves 0 to mean that a null pointer was passed.
    Note(DXCALL_SETRENDERTARGET, colour ? colour->m_Kind + 1 : 0, depth ? depth->m_Kind + 1 : 0, 0);
    // A null colour keeps the current target, while a null depth means drawing without one. The
    // checks below run on the resulting target, so a new depth is measured against a kept colour
    // surface as well.
    cD3DSurface* target = colour ? colour : m_Target;
    if (target->m_Kind != DXSURFACE_BACKBUFFER &&
        (target->m_Kind != DXSURFACE_LEVEL || !(target->m_Desc.m_Usage & DXUSAGE_RENDERTARGET)))
        return DXERR_INVALIDCALL;
    // The depth surface may be larger than the target but not smaller on either side: a 640 by 480
    // target takes a 1024 by 512 depth and refuses a 1024 by 256 one.
    if (depth && (depth->m_Kind == DXSURFACE_LEVEL || depth->m_Kind == DXSURFACE_BACKBUFFER ||
                  depth->m_Desc.m_Width < target->m_Desc.m_Width || depth->m_Desc.m_Height < target->m_Desc.m_Height))
        return DXERR_INVALIDCALL;
    m_Target = target;
    m_Depth = depth;
    // Changing the target resets the viewport to all of it, so a caller wanting a smaller one sets
    // it afterwards.
    m_Viewport = {0, 0, target->m_Desc.m_Width, target->m_Desc.m_Height, 0.0f, 1.0f};
    return DX_OK;
}

DXRESULT cD3DFakeDevice::GetRenderTarget(cD3DSurface** surface)
{
    // The caller gets a reference of its own and has to release it; GetDepthStencilSurface does
    // the same when there is a depth surface.
    m_Target->AddRef();
    *surface = m_Target;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::GetDepthStencilSurface(cD3DSurface** surface)
{
    *surface = m_Depth;
    if (!m_Depth)
        return DXERR_NOTAVAILABLE;
    m_Depth->AddRef();
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetTexture(int stage, cD3DTexture* texture)
{
    Note(DXCALL_SETTEXTURE, stage, texture ? texture->m_Width : 0, texture ? texture->m_Height : 0);
    if (stage < 0 || stage >= DX_STAGE_MAX)
        return DXERR_INVALIDCALL;
    // Held without a reference: ForgetTexture clears the slot when the texture goes.
    m_Textures[stage] = texture;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::CreatePixelShader(const cDXShaderCode& code, uint32_t* handle)
{
    Note(DXCALL_CREATEPIXELSHADER, code.m_Count, 0, 0);
    *handle = 0;
    // Empty code reads as version 0 and fails the test below. A pixel shader starts with 0xFFFF in
    // its high half, so with the default capabilities 0xFFFF0101 passes and 0xFFFF0104 is refused.
    uint32_t version = code.m_Count ? code.m_Tokens[0] : 0;
    if ((version >> 16) != 0xFFFF || (version & 0xFFFF) > gDXFakeSetup.m_Caps.m_PixelShaderVersion)
        return DXERR_INVALIDCALL;
    *handle = ++m_PixelShadersMade;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetPixelShader(uint32_t handle)
{
    Note(DXCALL_SETPIXELSHADER, handle, 0, 0);
    // Handles are given out as 1, 2, 3 and so on, so one above the number made was never given
    // out. 0 passes and means no pixel shader.
    if (handle > m_PixelShadersMade)
        return DXERR_INVALIDCALL;
    m_PixelShader = handle;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::DeletePixelShader(uint32_t handle)
{
    if (handle == 0 || handle > m_PixelShadersMade)
        return DXERR_INVALIDCALL;
    if (m_PixelShader == handle)
        m_PixelShader = 0;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetPixelShaderConstant(uint32_t reg, const float* values, uint32_t count)
{
    Note(DXCALL_SETPIXELSHADERCONSTANT, reg, count, values ? FloatBits(values[0]) : 0);
    // The first test keeps the subtraction from going below zero, and subtracting rather than
    // adding reg and count keeps a huge count from wrapping. From the last register a count of 1
    // fits and 2 is refused.
    if (reg >= DX_PIXEL_SHADER_CONSTANTS || count > DX_PIXEL_SHADER_CONSTANTS - reg)
        return DXERR_INVALIDCALL;
    memcpy(m_PixelConstants[reg], values, count * 4 * sizeof(float));
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetRenderState(int state, uint32_t value)
{
    Note(DXCALL_SETRENDERSTATE, state, value, 0);
    if (state < 0 || state >= DXRS_COUNT)
        return DXERR_INVALIDCALL;
    m_RenderStates[state] = value;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetTextureStageState(int stage, int type, uint32_t value)
{
    Note(DXCALL_SETTEXTURESTAGESTATE, stage, type, value);
    if (stage < 0 || stage >= DX_STAGE_MAX || type < 0 || type >= DXTSS_COUNT)
        return DXERR_INVALIDCALL;
    m_StageStates[stage][type] = value;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetTransform(int transform, const float* matrix)
{
    // Elements 0 and 12 are noted, the x scale and the x translation of a row-vector matrix,
    // enough to tell most matrices apart in the history. The matrix is read here even when the
    // transform is then refused.
    Note(DXCALL_SETTRANSFORM, transform, FloatBits(matrix[0]), FloatBits(matrix[12]));
    if (transform < 0 || transform >= DXTS_COUNT)
        return DXERR_INVALIDCALL;
    memcpy(m_Transforms[transform], matrix, sizeof m_Transforms[transform]);
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetViewport(const cDXViewport& viewport)
{
    Note(DXCALL_SETVIEWPORT, viewport.m_X, viewport.m_Y, viewport.m_Width);
    m_Viewport = viewport;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetMaterial(const cDXMaterial& material)
{
    Note(DXCALL_SETMATERIAL, FloatBits(material.m_Emissive.r), FloatBits(material.m_Emissive.a), 0);
    m_Material = material;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetVertexShader(uint32_t format)
{
    Note(DXCALL_SETVERTEXSHADER, format, 0, 0);
    m_VertexFormat = format;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetStreamSource(int stream, cD3DVertexBuffer* buffer, uint32_t stride)
{
    Note(DXCALL_SETSTREAMSOURCE, stream, stride, 0);
    if (stream != 0)
        return DXERR_INVALIDCALL;
    m_Stream = buffer;
    m_Stride = stride;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::SetIndices(cD3DIndexBuffer* buffer, uint32_t baseVertex)
{
    Note(DXCALL_SETINDICES, baseVertex, 0, 0);
    m_Indices = buffer;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil)
{
    Note(DXCALL_CLEAR, flags, colour, stencil);
    // Each value changes only when its flag is given, so a depth-only clear leaves the colour
    // ReadBackBuffer returns. The viewport isn't considered.
    if (flags & DXCLEAR_TARGET)
        m_ClearColour = colour;
    if (flags & DXCLEAR_ZBUFFER)
        m_ClearZ = z;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::BeginScene()
{
    Note(DXCALL_BEGINSCENE, 0, 0, 0);
    if (m_InScene)
        return DXERR_INVALIDCALL;
    m_InScene = 1;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::EndScene()
{
    Note(DXCALL_ENDSCENE, 0, 0, 0);
    if (!m_InScene)
        return DXERR_INVALIDCALL;
    m_InScene = 0;
    return DX_OK;
}

DXRESULT cD3DFakeDevice::DrawPrimitive(int type, uint32_t startVertex, uint32_t primitives)
{
    Note(DXCALL_DRAWPRIMITIVE, type, startVertex, primitives);
    // Nothing is drawn, so a bound vertex buffer is all that is asked for; ranges aren't compared
    // with its length. An indexed draw needs the index buffer too.
    return m_Stream ? DX_OK : DXERR_INVALIDCALL;
}

DXRESULT cD3DFakeDevice::DrawIndexedPrimitive(int type, uint32_t, uint32_t, uint32_t startIndex,
                                              uint32_t primitives)
{
    Note(DXCALL_DRAWINDEXEDPRIMITIVE, type, startIndex, primitives);
    return m_Stream && m_Indices ? DX_OK : DXERR_INVALIDCALL;
}

DXRESULT cD3DFakeDevice::Present()
{
    Note(DXCALL_PRESENT, 0, 0, 0);
    // Both states give the same answer here; TestCooperativeLevel is what tells them apart.
    return m_Lost || m_NotReset ? DXERR_DEVICELOST : DX_OK;
}

// The position is ignored, as every pixel is the same. The colour's four bytes are copied as they
// stand: on a little-endian machine 0xFF102030 lands as 30 20 10 FF, the blue, green, red, alpha
// order the GL device returns.
DXRESULT cD3DFakeDevice::ReadBackBuffer(int, int, int width, int height, uint8_t* pixels)
{
    // Nothing is drawn: the picture is the last clear colour.
    for (int i = 0; i < width * height; i++)
        memcpy(pixels + i * 4, &m_ClearColour, 4);
    return DX_OK;
}

DXRESULT cD3DFakeDevice::ReadSurface(cD3DSurface* surface, uint8_t* pixels)
{
    const cDXSurfaceDesc& d = surface->m_Desc;
    // A texture level held in memory gives back its own pixels, four bytes each. A level without
    // them, or the back buffer, is filled with the last clear colour at the surface's size; other
    // kinds are refused.
    if (surface->m_Kind == DXSURFACE_LEVEL && surface->m_Texture->m_Pixels[surface->m_Level])
    {
        memcpy(pixels, surface->m_Texture->m_Pixels[surface->m_Level], size_t(d.m_Width) * d.m_Height * 4);
        return DX_OK;
    }
    if (surface->m_Kind != DXSURFACE_LEVEL && surface->m_Kind != DXSURFACE_BACKBUFFER)
        return DXERR_INVALIDCALL;
    return ReadBackBuffer(0, 0, d.m_Width, d.m_Height, pixels);
}

void cD3DFakeDevice::Release()
{
    delete this;
}

void cD3DFakeDevice::UploadTexture(cD3DTexture* texture, uint32_t level)
{
    Note(DXCALL_UPLOADTEXTURE, texture->m_Width, texture->m_Height, level);
}

// Every level of the fake's textures lives in memory from the start.
bool cD3DFakeDevice::FetchTexture(cD3DTexture*, uint32_t, uint32_t)
{
    return false;
}

void cD3DFakeDevice::ForgetTexture(cD3DTexture* texture)
{
    // The loop variable is a reference to the slot itself, so setting it to null unbinds the
    // texture. One texture may be bound at several stages, so the loop doesn't stop at the first
    // match.
    for (cD3DTexture*& bound : m_Textures)
        if (bound == texture)
            bound = nullptr;
    // The kind is tested first because only a texture's level is taken to have a texture behind
    // it. Depth goes back together with the target, since it was paired with the surface that is
    // going.
    if (m_Target->m_Kind == DXSURFACE_LEVEL && m_Target->m_Texture == texture)
    {
        m_Target = &m_BackBuffer;
        m_Depth = &m_BackDepth;
    }
    m_LiveTextures--;
}

void cD3DFakeDevice::ForgetSurface(cD3DSurface* surface)
{
    // Losing the depth surface moves the colour target to the back buffer as well, so the two stay
    // a matching pair.
    if (m_Depth == surface)
    {
        m_Target = &m_BackBuffer;
        m_Depth = &m_BackDepth;
    }
    m_LiveDepthSurfaces--;
}

void cD3DFakeDevice::UploadBuffer(cD3DBuffer* buffer)
{
    Note(DXCALL_UPLOAD, buffer->m_LockOffset, buffer->m_LockSize, 0);
}

// The fake's buffers keep their bytes in memory from the start.
bool cD3DFakeDevice::FetchBuffer(cD3DBuffer*, uint32_t)
{
    return false;
}

void cD3DFakeDevice::ForgetBuffer(cD3DBuffer* buffer)
{
    // The stream and the indices are held without a reference; cleared here, a later draw is
    // refused instead of counting as one from a buffer that is gone.
    if (m_Stream == buffer)
        m_Stream = nullptr;
    if (m_Indices == buffer)
        m_Indices = nullptr;
    m_LiveBuffers--;
}
