// The recording fake: the device tests use to count and inspect what the renderer sends.

#include "platform/d3d/D3D.h"

#include <cstring>

bool DXInitBuffer(cD3DBuffer* buffer, cD3DDevice* device, uint32_t length, uint32_t usage, uint32_t format,
                  int32_t pool);

cDXFakeSetup gDXFakeSetup;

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
    c.m_VertexShaderVersion = 0x101;
    c.m_PixelShaderVersion = 0x101;
    gDXFakeSetup.m_DesktopMode = {1280, 1024, 60, DXFMT_X8R8G8B8};
    gDXFakeSetup.m_TextureMemory = 256u << 20;
}

namespace
{
    struct cStartFakeSetup
    {
        cStartFakeSetup() { DXResetFakeSetup(); }
    } gStartFakeSetup;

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
            if (gDXFakeSetup.m_FailCreateDevice)
                return DXERR_NOTAVAILABLE;
            cD3DFakeDevice* fake = new cD3DFakeDevice;
            fake->m_Parameters = *parameters;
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

void cD3DFakeDevice::Note(int call, uint32_t a, uint32_t b, uint32_t c)
{
    m_Calls[call]++;
    m_History[m_HistoryCount % DX_FAKE_HISTORY] = {call, a, b, c};
    m_HistoryCount++;
}

void cD3DFakeDevice::ClearCounts()
{
    memset(m_Calls, 0, sizeof m_Calls);
    m_HistoryCount = 0;
}

int cD3DFakeDevice::CountInHistory(int call) const
{
    int kept = m_HistoryCount < DX_FAKE_HISTORY ? m_HistoryCount : DX_FAKE_HISTORY;
    int n = 0;
    for (int i = 0; i < kept; i++)
        n += m_History[i].m_Call == call;
    return n;
}

DXRESULT cD3DFakeDevice::TestCooperativeLevel()
{
    if (m_NotReset)
        return DXERR_DEVICENOTRESET;
    return m_Lost ? DXERR_DEVICELOST : DX_OK;
}

DXRESULT cD3DFakeDevice::Reset(const cDXPresentParameters& parameters)
{
    Note(DXCALL_RESET, parameters.m_BackBufferWidth, parameters.m_BackBufferHeight, parameters.m_Windowed);
    if (m_DefaultPoolBuffers > 0)
        return DXERR_INVALIDCALL;
    if (m_FailResets > 0)
    {
        m_FailResets--;
        return DXERR_DEVICELOST;
    }
    m_Parameters = parameters;
    m_Lost = m_NotReset = false;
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
    return m_Lost || m_NotReset ? DXERR_DEVICELOST : DX_OK;
}

DXRESULT cD3DFakeDevice::ReadBackBuffer(int, int, int width, int height, uint8_t* pixels)
{
    // Nothing is drawn: the picture is the last clear colour.
    for (int i = 0; i < width * height; i++)
        memcpy(pixels + i * 4, &m_ClearColour, 4);
    return DX_OK;
}

void cD3DFakeDevice::Release()
{
    delete this;
}

void cD3DFakeDevice::UploadBuffer(cD3DBuffer* buffer)
{
    Note(DXCALL_UPLOAD, buffer->m_LockOffset, buffer->m_LockSize, 0);
}

void cD3DFakeDevice::ForgetBuffer(cD3DBuffer* buffer)
{
    if (m_Stream == buffer)
        m_Stream = nullptr;
    if (m_Indices == buffer)
        m_Indices = nullptr;
    m_LiveBuffers--;
}
