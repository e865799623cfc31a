#pragma once
// The graphics device layer: an object that reports the adapter and makes devices, and a
// device with present parameters, a lost state and reset, render and texture-stage
// states, transforms, a viewport, a material, lockable vertex and index buffers, lockable
// textures, render-target textures and depth surfaces, a pixel shader, indexed and plain
// draws of triangle lists, strips and line lists, clear, scene brackets and present. Two
// back ends: OpenGL 3.3 core (the game) and a recording fake (tests). Beside the device:
// the matrix builders, textures made from picture files, and saving a surface as a BMP.
//
// Rules every back end keeps:
// - colours are 32-bit words 0xAARRGGBB, bytes B, G, R, A in memory;
// - the back buffer is a colour and depth buffer that keeps its picture across Present,
//   which shows it in the window: an offscreen one copied there, or the window's own where
//   the window keeps its picture across a swap; row 0 of the back buffer is its top row,
//   and texture v = 0 is the top row of a picture;
// - depth runs 0 (near) to 1 (far); triangles that appear clockwise on screen are front
//   faces; DXCULL_CW culls those that appear clockwise, DXCULL_CCW the others;
// - matrices are 16 floats, row-major, for row vectors (v' = v × M), taken as they are;
// - a clear covers only the viewport;
// - every buffer keeps a copy of its bytes in memory: a lock of a write-only buffer reads
//   back what was written;
// - a managed buffer or texture (not dynamic) takes room on the card only at its first
//   draw, and gives it back after DX_IDLE_FRAMES without one: meanwhile its bytes wait in
//   memory, packed (a texture's level at its unlock, a buffer's bytes at the first Present
//   after a frame that leaves them alone), and locks, reads and draws find them as written;
// - buffers, textures and depth surfaces in DXPOOL_DEFAULT must all be released before a
//   Reset, which otherwise fails with DXERR_INVALIDCALL; managed ones survive a Reset;
// - a texture's pixels are A8R8G8B8 words, rows from the top of the picture; a managed or
//   dynamic texture keeps a copy of every level in memory, a render-target texture keeps
//   its picture on the card only and cannot be locked;
// - a texture or surface released while the device still uses it (bound on a stage, the
//   render target or its depth surface) is first taken off the device: the stage is
//   emptied, and the back buffer and its depth become the target again.
// Main thread only.

#include <cstdint>

struct cWinWindow;

typedef int32_t DXRESULT;
#define DX_OK 0
#define DXERR_INVALIDCALL -1
#define DXERR_DEVICELOST -2
#define DXERR_DEVICENOTRESET -3
#define DXERR_OUTOFVIDEOMEMORY -4
#define DXERR_OUTOFMEMORY -5
#define DXERR_NOTAVAILABLE -6
#define DXERR_INVALIDDATA -7   // a picture file that cannot be read
#define DX_FAILED(r) ((r) < 0)

#define DX_SDK_VERSION 220   // the only version DXCreate accepts

// Formats.
#define DXFMT_UNKNOWN 0
#define DXFMT_A8R8G8B8 21
#define DXFMT_X8R8G8B8 22
#define DXFMT_R5G6B5 23
#define DXFMT_D16 80
#define DXFMT_INDEX16 101

// Flexible vertex formats: position (3 floats), then a diffuse colour word, then u, v.
#define DXFVF_XYZ 0x002
#define DXFVF_DIFFUSE 0x040
#define DXFVF_TEX1 0x100

// Device types, behaviour, pools, usage, locks, clears.
#define DXDEVTYPE_HAL 1
#define DXCREATE_PUREDEVICE 16
#define DXCREATE_SOFTWARE_VERTEXPROCESSING 32
#define DXCREATE_HARDWARE_VERTEXPROCESSING 64
#define DXPOOL_DEFAULT 0
#define DXPOOL_MANAGED 1
#define DXUSAGE_RENDERTARGET 0x1
#define DXUSAGE_WRITEONLY 0x8
#define DXUSAGE_DYNAMIC 0x200
#define DXLOCK_READONLY 0x10
#define DXLOCK_NOOVERWRITE 0x1000
#define DXLOCK_DISCARD 0x2000
#define DXCLEAR_TARGET 1
#define DXCLEAR_ZBUFFER 2
#define DXCLEAR_STENCIL 4

// Swap effects and multisampling.
#define DXSWAPEFFECT_DISCARD 1
#define DXSWAPEFFECT_FLIP 2
#define DXSWAPEFFECT_COPY 3
#define DXSWAPEFFECT_COPY_VSYNC 4
#define DXMULTISAMPLE_NONE 0

// Capability bits.
#define DXCAPS2_DYNAMICTEXTURES 0x20000000
#define DXDEVCAPS_HWTRANSFORMANDLIGHT 0x10000
#define DXDEVCAPS_PUREDEVICE 0x100000
#define DXPCMPCAPS_GREATEREQUAL 0x40

// Render states (values below DXRS_COUNT).
enum eDXRenderState
{
    DXRS_ZENABLE = 7,
    DXRS_FILLMODE = 8,
    DXRS_ZWRITEENABLE = 14,
    DXRS_ALPHATESTENABLE = 15,
    DXRS_LASTPIXEL = 16,
    DXRS_SRCBLEND = 19,
    DXRS_DESTBLEND = 20,
    DXRS_CULLMODE = 22,
    DXRS_ZFUNC = 23,
    DXRS_ALPHAREF = 24,
    DXRS_ALPHAFUNC = 25,
    DXRS_ALPHABLENDENABLE = 27,
    DXRS_FOGENABLE = 28,
    DXRS_FOGCOLOR = 34,
    DXRS_FOGTABLEMODE = 35,
    DXRS_FOGSTART = 36,   // float bits
    DXRS_FOGEND = 37,     // float bits
    DXRS_FOGDENSITY = 38, // float bits
    DXRS_CLIPPING = 136,
    DXRS_LIGHTING = 137,
    DXRS_AMBIENT = 139,
    DXRS_FOGVERTEXMODE = 140,
    DXRS_MULTISAMPLEANTIALIAS = 161,
    DXRS_COUNT = 200
};
#define DXFILL_POINT 1
#define DXFILL_WIREFRAME 2
#define DXFILL_SOLID 3
#define DXCULL_NONE 1
#define DXCULL_CW 2
#define DXCULL_CCW 3
#define DXCMP_NEVER 1
#define DXCMP_LESS 2
#define DXCMP_EQUAL 3
#define DXCMP_LESSEQUAL 4
#define DXCMP_GREATER 5
#define DXCMP_NOTEQUAL 6
#define DXCMP_GREATEREQUAL 7
#define DXCMP_ALWAYS 8
#define DXBLEND_ZERO 1
#define DXBLEND_ONE 2
#define DXBLEND_SRCCOLOR 3
#define DXBLEND_INVSRCCOLOR 4
#define DXBLEND_SRCALPHA 5
#define DXBLEND_INVSRCALPHA 6
#define DXBLEND_DESTALPHA 7
#define DXBLEND_INVDESTALPHA 8
#define DXBLEND_DESTCOLOR 9
#define DXBLEND_INVDESTCOLOR 10
#define DXFOG_NONE 0
#define DXFOG_EXP 1
#define DXFOG_EXP2 2
#define DXFOG_LINEAR 3

// Texture-stage states (stage 0 feeds the picture; values below DXTSS_COUNT).
enum eDXStageState
{
    DXTSS_COLOROP = 1,
    DXTSS_COLORARG1 = 2,
    DXTSS_COLORARG2 = 3,
    DXTSS_ALPHAOP = 4,
    DXTSS_ALPHAARG1 = 5,
    DXTSS_ALPHAARG2 = 6,
    DXTSS_ADDRESSU = 13,
    DXTSS_ADDRESSV = 14,
    DXTSS_MAGFILTER = 16,
    DXTSS_MINFILTER = 17,
    DXTSS_MIPFILTER = 18,
    DXTSS_MAXANISOTROPY = 21,
    DXTSS_TEXTURETRANSFORMFLAGS = 24,
    DXTSS_COUNT = 32
};
#define DXTOP_DISABLE 1
#define DXTOP_SELECTARG1 2
#define DXTOP_SELECTARG2 3
#define DXTOP_MODULATE 4
#define DXTA_DIFFUSE 0
#define DXTA_CURRENT 1
#define DXTA_TEXTURE 2
#define DXTA_TFACTOR 3
#define DXTADDRESS_WRAP 1
#define DXTADDRESS_MIRROR 2
#define DXTADDRESS_CLAMP 3
#define DXTEXF_NONE 0
#define DXTEXF_POINT 1
#define DXTEXF_LINEAR 2
#define DXTEXF_ANISOTROPIC 3
#define DXTTFF_DISABLE 0
#define DXTTFF_COUNT2 2   // (u, v, 1, 0) × the texture matrix gives the new u, v
#define DX_STAGE_MAX 8

// Textures.
#define DX_TEXTURE_LEVEL_MAX 14   // a full chain of a 8192-pixel picture
#define DX_PIXEL_SHADER_CONSTANTS 8
#define DX_SHADER_TOKEN_MAX 256

// Transforms.
enum eDXTransform { DXTS_WORLD, DXTS_VIEW, DXTS_PROJECTION, DXTS_TEXTURE0, DXTS_COUNT };

// Primitives.
enum eDXPrimitive { DXPT_LINELIST = 2, DXPT_TRIANGLELIST = 4, DXPT_TRIANGLESTRIP = 5 };

struct cDXDisplayMode
{
    uint32_t m_Width, m_Height, m_RefreshRate;
    int32_t m_Format;
};

struct cDXCaps
{
    uint32_t m_Caps2;          // DXCAPS2_...
    uint32_t m_DevCaps;        // DXDEVCAPS_...
    uint32_t m_AlphaCmpCaps;   // DXPCMPCAPS_...
    uint32_t m_MaxTextureWidth, m_MaxTextureHeight;
    uint32_t m_MaxPrimitiveCount, m_MaxVertexIndex;
    uint32_t m_VertexShaderVersion, m_PixelShaderVersion;   // major << 8 | minor
};

struct cDXPresentParameters
{
    uint32_t m_BackBufferWidth, m_BackBufferHeight;   // 0: the window's client size
    int32_t m_BackBufferFormat;
    uint32_t m_BackBufferCount;
    int32_t m_MultiSampleType;
    int32_t m_SwapEffect;
    cWinWindow* m_DeviceWindow;
    int32_t m_Windowed;
    int32_t m_EnableAutoDepthStencil;
    int32_t m_AutoDepthStencilFormat;
    uint32_t m_Flags;
    uint32_t m_FullScreenRefreshRateInHz;
    uint32_t m_FullScreenPresentationInterval;
};

struct cDXViewport
{
    uint32_t m_X, m_Y, m_Width, m_Height;
    float m_MinZ, m_MaxZ;
};

struct cDXColourValue
{
    float r, g, b, a;
};

struct cDXMaterial
{
    cDXColourValue m_Diffuse, m_Ambient, m_Specular, m_Emissive;
    float m_Power;
};

struct cDXSurfaceDesc
{
    int32_t m_Format;
    uint32_t m_Usage;
    int32_t m_Pool;
    uint32_t m_Width, m_Height;
};

struct cDXLockedRect
{
    int32_t m_Pitch;   // bytes from one row to the next
    uint8_t* m_Bits;   // the top row
};

class cD3DDevice;
class cD3DTexture;

// A vertex or index buffer: the bytes in memory, mirrored on the card by the GL back end.
class cD3DBuffer
{
public:
    virtual ~cD3DBuffer() = default;
    // Locks size bytes from offset (size 0: to the end) and points data at them. Locking a
    // range outside the buffer, or a locked buffer, fails with DXERR_INVALIDCALL.
    DXRESULT Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags);
    // Hands the locked bytes to the card (not after DXLOCK_READONLY).
    DXRESULT Unlock();
    // Frees the buffer; the pointer is dead afterwards.
    void Release();

    cD3DDevice* m_Device;
    // The memory copy of the bytes; a back end that keeps them on the card may drop it
    // between locks (null then), and the next lock has the device make it again.
    uint8_t* m_Data;
    uint32_t m_Length;
    uint32_t m_Usage;
    int32_t m_Pool;
    uint32_t m_Format;   // the vertex format of a vertex buffer, DXFMT_INDEX16 of an index buffer
    bool m_Locked;
    uint32_t m_LockOffset, m_LockSize, m_LockFlags;
    uint32_t m_Name;     // the back end's own handle
    // Kept between locks: a dynamic buffer for good, or one locked again within
    // DX_REWRITE_FRAMES frames after its copy was dropped, which is written all the time,
    // until it leaves the card (the back end's choice).
    bool m_KeepCopy;
    bool m_Listed;              // on the back end's list of copies to drop
    uint32_t m_WrittenFrame;    // the back end's frame count at the last lock
    // A back end that puts managed buffers on the card only at their first draw: whether
    // this one is there, and until then its bytes packed (null while the copy holds them).
    bool m_OnCard;
    uint8_t* m_Packed;
    uint32_t m_PackedLength;
    uint32_t m_DrawnFrame;   // the back end's frame count at the last draw from it
    int32_t m_CardSlot;      // its place on the back end's list of what may leave the card, or -1
};
class cD3DVertexBuffer : public cD3DBuffer {};
class cD3DIndexBuffer : public cD3DBuffer {};

// A picture on the device: a level of a texture, a depth-stencil surface, the back buffer
// or the back buffer's depth. A level counts its references with its texture's.
enum eDXSurfaceKind { DXSURFACE_LEVEL, DXSURFACE_DEPTH, DXSURFACE_BACKBUFFER, DXSURFACE_BACKDEPTH };
class cD3DSurface
{
public:
    DXRESULT GetDesc(cDXSurfaceDesc* desc);
    uint32_t AddRef();
    // The references left; a depth surface dies at 0, a level with its texture; the back
    // buffer's two surfaces live as long as their device.
    uint32_t Release();

    cD3DDevice* m_Device;
    int m_Kind;               // eDXSurfaceKind
    cD3DTexture* m_Texture;   // of a level
    uint32_t m_Level;
    cDXSurfaceDesc m_Desc;
    uint32_t m_References;
    uint32_t m_Name;          // the back end's own handle
};

// A texture of one or more levels, each half the size of the one before (at least 1).
class cD3DTexture
{
public:
    uint32_t GetLevelCount() const;
    DXRESULT GetLevelDesc(uint32_t level, cDXSurfaceDesc* desc);
    // Points at a level's pixels in memory. Not for render targets, a locked level or a
    // level that does not exist (DXERR_INVALIDCALL).
    DXRESULT LockRect(uint32_t level, cDXLockedRect* locked, uint32_t flags);
    // Hands the level's pixels to the card.
    DXRESULT UnlockRect(uint32_t level);
    // The level's surface, with one more reference.
    DXRESULT GetSurfaceLevel(uint32_t level, cD3DSurface** surface);
    uint32_t AddRef();
    // The references left; at 0 the texture and its level surfaces are dead.
    uint32_t Release();

    cD3DDevice* m_Device;
    uint32_t m_Width, m_Height, m_Levels, m_Usage;
    int32_t m_Format, m_Pool;
    uint8_t* m_Pixels[DX_TEXTURE_LEVEL_MAX];   // null for a render target, and on the GL device while unlocked
    cD3DSurface m_Surfaces[DX_TEXTURE_LEVEL_MAX];
    uint32_t m_LockedLevels;                  // bit per level
    uint32_t m_References;
    uint32_t m_Name;                          // the back end's own handle
    // Kept between locks for good: a dynamic texture's copy, or that of one locked again
    // within DX_REWRITE_FRAMES frames after its copy was dropped, which is written
    // all the time (the back end's choice).
    bool m_KeepCopy;
    bool m_CopyDropped;
    uint32_t m_DroppedFrame;                  // the back end's frame count when it was
    // A back end that puts managed textures on the card only at their first draw: whether
    // this one is there, and until then each written level packed (null while unwritten or
    // while its copy holds it).
    bool m_OnCard;
    uint8_t* m_Packed[DX_TEXTURE_LEVEL_MAX];
    uint32_t m_PackedLength[DX_TEXTURE_LEVEL_MAX];
    uint32_t m_DrawnFrame;   // the back end's frame count at the last draw with it
    int32_t m_CardSlot;      // its place on the back end's list of what may leave the card, or -1
};

// Frames after its copy went within which a buffer or texture locked again is one the game
// writes all the time.
#define DX_REWRITE_FRAMES 60
// Frames without a draw after which a managed buffer or texture leaves the card again.
#define DX_IDLE_FRAMES 600
// Presents after something new for the card (a program, a model or a picture put there,
// sent back or packed) before the GL device hands the free pages of the heap back to the
// system: a scene's first frames unpack what it draws and the driver builds its programs
// and copies, and what they leave freed is not wanted again until the next scene. Counted
// from the first of them, so a scene that keeps showing new things still gives its pages
// back about a second after it starts.
#define DX_SETTLE_FRAMES 24

// The assembled form of a pixel shader's text.
struct cDXShaderCode
{
    uint32_t m_Tokens[DX_SHADER_TOKEN_MAX];
    uint32_t m_Count;
};

// The device. Every call returns DX_OK or a DXERR_ value unless it says otherwise.
class cD3DDevice
{
public:
    virtual ~cD3DDevice() = default;
    // DX_OK, DXERR_DEVICELOST (lost, not resettable yet) or DXERR_DEVICENOTRESET.
    virtual DXRESULT TestCooperativeLevel() = 0;
    // New present parameters (size, windowed or full screen); the picture is undefined after.
    virtual DXRESULT Reset(const cDXPresentParameters& parameters) = 0;
    virtual uint32_t GetAvailableTextureMem() = 0;   // bytes

    virtual DXRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t format, int32_t pool,
                                        cD3DVertexBuffer** buffer) = 0;
    virtual DXRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, int32_t format, int32_t pool,
                                       cD3DIndexBuffer** buffer) = 0;
    // A texture of DXFMT_A8R8G8B8, its levels zero-filled; levels 0 makes the full chain.
    // Usage DXUSAGE_RENDERTARGET needs DXPOOL_DEFAULT and one level. A size above the
    // maximum texture size: DXERR_INVALIDCALL; no room: DXERR_OUTOFVIDEOMEMORY.
    virtual DXRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, int32_t format,
                                   int32_t pool, cD3DTexture** texture) = 0;
    // A DXFMT_D16 depth-stencil surface (in DXPOOL_DEFAULT).
    virtual DXRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, int32_t format, int32_t multiSample,
                                               cD3DSurface** surface) = 0;
    // Draws and clears go to colour (a render-target level or the back buffer; null keeps
    // the current one) and depth (null: no depth buffer), which must be at least as large.
    // The viewport becomes the whole target.
    virtual DXRESULT SetRenderTarget(cD3DSurface* colour, cD3DSurface* depth) = 0;
    // The current target and depth surface, each with one more reference (null when none).
    virtual DXRESULT GetRenderTarget(cD3DSurface** surface) = 0;
    virtual DXRESULT GetDepthStencilSurface(cD3DSurface** surface) = 0;
    // The texture a stage reads (null: none); the device holds no reference.
    virtual DXRESULT SetTexture(int stage, cD3DTexture* texture) = 0;
    // A shader from assembled code (DXAssembleShader); handles are never 0. The shader
    // multiplies the stage-0 colour by constant 0 when it is selected.
    virtual DXRESULT CreatePixelShader(const cDXShaderCode& code, uint32_t* handle) = 0;
    virtual DXRESULT SetPixelShader(uint32_t handle) = 0;   // 0: none
    virtual DXRESULT DeletePixelShader(uint32_t handle) = 0;
    // count four-float constants from register.
    virtual DXRESULT SetPixelShaderConstant(uint32_t reg, const float* values, uint32_t count) = 0;

    virtual DXRESULT SetRenderState(int state, uint32_t value) = 0;
    virtual DXRESULT SetTextureStageState(int stage, int type, uint32_t value) = 0;
    virtual DXRESULT SetTransform(int transform, const float* matrix) = 0;
    virtual DXRESULT SetViewport(const cDXViewport& viewport) = 0;
    virtual DXRESULT SetMaterial(const cDXMaterial& material) = 0;
    // The vertex format of the next draws (DXFVF_ bits).
    virtual DXRESULT SetVertexShader(uint32_t format) = 0;
    virtual DXRESULT SetStreamSource(int stream, cD3DVertexBuffer* buffer, uint32_t stride) = 0;
    // Indices of the next indexed draws are counted from baseVertex.
    virtual DXRESULT SetIndices(cD3DIndexBuffer* buffer, uint32_t baseVertex) = 0;

    virtual DXRESULT Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
    virtual DXRESULT BeginScene() = 0;
    virtual DXRESULT EndScene() = 0;
    virtual DXRESULT DrawPrimitive(int type, uint32_t startVertex, uint32_t primitives) = 0;
    virtual DXRESULT DrawIndexedPrimitive(int type, uint32_t minIndex, uint32_t vertices, uint32_t startIndex,
                                          uint32_t primitives) = 0;
    // Shows the back buffer in the window; the back buffer keeps its picture.
    virtual DXRESULT Present() = 0;
    // Copies width × height pixels from (x, y) of the back buffer, rows from the top,
    // bytes B, G, R, A, into pixels.
    virtual DXRESULT ReadBackBuffer(int x, int y, int width, int height, uint8_t* pixels) = 0;
    // Copies a whole colour surface (a texture level or the back buffer), rows from the
    // top, bytes B, G, R, A, into pixels.
    virtual DXRESULT ReadSurface(cD3DSurface* surface, uint8_t* pixels) = 0;
    virtual void Release() = 0;

    // A buffer tells its device when it is unlocked and released, a texture when a level
    // is unlocked and when it or a depth surface dies.
    virtual void UploadBuffer(cD3DBuffer* buffer) = 0;
    // Makes the memory copy a lock of a buffer without one needs (the card's bytes unless
    // the lock discards them); false when memory runs out.
    virtual bool FetchBuffer(cD3DBuffer* buffer, uint32_t flags) = 0;
    virtual void ForgetBuffer(cD3DBuffer* buffer) = 0;
    virtual void UploadTexture(cD3DTexture* texture, uint32_t level) = 0;
    // Makes the memory copy a lock of a level without one needs (the card's pixels unless
    // the lock discards them); false when memory runs out.
    virtual bool FetchTexture(cD3DTexture* texture, uint32_t level, uint32_t flags) = 0;
    virtual void ForgetTexture(cD3DTexture* texture) = 0;
    virtual void ForgetSurface(cD3DSurface* surface) = 0;

    int m_DefaultPoolBuffers = 0;    // live DXPOOL_DEFAULT buffers (a Reset needs none)
    int m_DefaultPoolTextures = 0;   // live DXPOOL_DEFAULT textures and depth surfaces (the same)
};

// The object that stands for the graphics adapter.
class cD3D
{
public:
    virtual ~cD3D() = default;
    virtual DXRESULT GetAdapterDisplayMode(int adapter, cDXDisplayMode* mode) = 0;
    virtual DXRESULT GetDeviceCaps(int adapter, int deviceType, cDXCaps* caps) = 0;
    virtual DXRESULT CreateDevice(int adapter, int deviceType, cWinWindow* focusWindow, uint32_t behaviour,
                                  cDXPresentParameters* parameters, cD3DDevice** device) = 0;
    virtual void Release() = 0;
};

// --- matrices (row vectors, as the device takes them) -----------------------------------
struct cDXVector3
{
    float x, y, z;
};
// Right-handed perspective: field of view fovY (radians) upwards, aspect width / height,
// depth 0 at zNear and 1 at zFar.
void DXMatrixPerspectiveFovRH(float* out, float fovY, float aspect, float zNear, float zFar);
// Right-handed camera at eye looking at target, up the way up points.
void DXMatrixLookAtRH(float* out, const cDXVector3& eye, const cDXVector3& target, const cDXVector3& up);
// Right-handed orthographic: width × height around the origin, depth 0 at zNear, 1 at zFar.
void DXMatrixOrthoRH(float* out, float width, float height, float zNear, float zFar);
void DXMatrixTranslation(float* out, float x, float y, float z);

// --- making the object ------------------------------------------------------------------
enum eDXBackEnd { DXBACKEND_GL, DXBACKEND_FAKE };
// Which back end DXCreate makes from now on (the GL one unless a test says otherwise).
void DXSelectBackEnd(eDXBackEnd backEnd);
// The adapter object of the selected back end; null for any version but DX_SDK_VERSION.
cD3D* DXCreate(uint32_t sdkVersion);

// --- the recording fake -----------------------------------------------------------------
// What the next fake adapter and device report; tests change it before DXCreate.
struct cDXFakeSetup
{
    cDXCaps m_Caps;
    cDXDisplayMode m_DesktopMode;
    uint32_t m_TextureMemory;     // bytes GetAvailableTextureMem reports
    bool m_FailCreateDevice;
};
extern cDXFakeSetup gDXFakeSetup;
// Puts gDXFakeSetup back to a capable adapter: 2048 × 2048 textures, hardware vertex
// processing, dynamic textures, alpha comparison, pixel shaders 1.1, 1280 × 1024 desktop,
// 256 MiB of texture memory.
void DXResetFakeSetup();

enum eDXFakeCall
{
    DXCALL_RESET, DXCALL_CREATEVERTEXBUFFER, DXCALL_CREATEINDEXBUFFER, DXCALL_SETRENDERSTATE,
    DXCALL_SETTEXTURESTAGESTATE, DXCALL_SETTRANSFORM, DXCALL_SETVIEWPORT, DXCALL_SETMATERIAL,
    DXCALL_SETVERTEXSHADER, DXCALL_SETSTREAMSOURCE, DXCALL_SETINDICES, DXCALL_CLEAR, DXCALL_BEGINSCENE,
    DXCALL_ENDSCENE, DXCALL_DRAWPRIMITIVE, DXCALL_DRAWINDEXEDPRIMITIVE, DXCALL_PRESENT, DXCALL_UPLOAD,
    DXCALL_CREATETEXTURE, DXCALL_CREATEDEPTHSURFACE, DXCALL_SETRENDERTARGET, DXCALL_SETTEXTURE,
    DXCALL_CREATEPIXELSHADER, DXCALL_SETPIXELSHADER, DXCALL_SETPIXELSHADERCONSTANT, DXCALL_UPLOADTEXTURE,
    DXCALL_COUNT
};
#define DX_FAKE_HISTORY 512   // the most recent calls kept in order

struct cDXFakeRecord
{
    int m_Call;         // eDXFakeCall
    uint32_t m_A, m_B, m_C;
};

// The fake device counts every call and keeps the last values; it draws nothing.
class cD3DFakeDevice : public cD3DDevice
{
public:
    DXRESULT TestCooperativeLevel() override;
    DXRESULT Reset(const cDXPresentParameters& parameters) override;
    uint32_t GetAvailableTextureMem() override;
    DXRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t format, int32_t pool,
                                cD3DVertexBuffer** buffer) override;
    DXRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, int32_t format, int32_t pool,
                               cD3DIndexBuffer** buffer) override;
    DXRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, int32_t format,
                           int32_t pool, cD3DTexture** texture) override;
    DXRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, int32_t format, int32_t multiSample,
                                       cD3DSurface** surface) override;
    DXRESULT SetRenderTarget(cD3DSurface* colour, cD3DSurface* depth) override;
    DXRESULT GetRenderTarget(cD3DSurface** surface) override;
    DXRESULT GetDepthStencilSurface(cD3DSurface** surface) override;
    DXRESULT SetTexture(int stage, cD3DTexture* texture) override;
    DXRESULT CreatePixelShader(const cDXShaderCode& code, uint32_t* handle) override;
    DXRESULT SetPixelShader(uint32_t handle) override;
    DXRESULT DeletePixelShader(uint32_t handle) override;
    DXRESULT SetPixelShaderConstant(uint32_t reg, const float* values, uint32_t count) override;
    DXRESULT SetRenderState(int state, uint32_t value) override;
    DXRESULT SetTextureStageState(int stage, int type, uint32_t value) override;
    DXRESULT SetTransform(int transform, const float* matrix) override;
    DXRESULT SetViewport(const cDXViewport& viewport) override;
    DXRESULT SetMaterial(const cDXMaterial& material) override;
    DXRESULT SetVertexShader(uint32_t format) override;
    DXRESULT SetStreamSource(int stream, cD3DVertexBuffer* buffer, uint32_t stride) override;
    DXRESULT SetIndices(cD3DIndexBuffer* buffer, uint32_t baseVertex) override;
    DXRESULT Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
    DXRESULT BeginScene() override;
    DXRESULT EndScene() override;
    DXRESULT DrawPrimitive(int type, uint32_t startVertex, uint32_t primitives) override;
    DXRESULT DrawIndexedPrimitive(int type, uint32_t minIndex, uint32_t vertices, uint32_t startIndex,
                                  uint32_t primitives) override;
    DXRESULT Present() override;
    DXRESULT ReadBackBuffer(int x, int y, int width, int height, uint8_t* pixels) override;
    DXRESULT ReadSurface(cD3DSurface* surface, uint8_t* pixels) override;
    void Release() override;
    void UploadBuffer(cD3DBuffer* buffer) override;
    bool FetchBuffer(cD3DBuffer* buffer, uint32_t flags) override;
    void ForgetBuffer(cD3DBuffer* buffer) override;
    void UploadTexture(cD3DTexture* texture, uint32_t level) override;
    bool FetchTexture(cD3DTexture* texture, uint32_t level, uint32_t flags) override;
    void ForgetTexture(cD3DTexture* texture) override;
    void ForgetSurface(cD3DSurface* surface) override;

    // Forgets the counts and the history (the states set stay).
    void ClearCounts();
    // How many of the recorded history entries are calls of that kind.
    int CountInHistory(int call) const;

    // Switches.
    bool m_Lost = false;          // TestCooperativeLevel: DXERR_DEVICELOST
    bool m_NotReset = false;      // TestCooperativeLevel: DXERR_DEVICENOTRESET (wins over m_Lost)
    int m_FailResets = 0;         // that many Resets fail with DXERR_DEVICELOST
    bool m_FailBuffers = false;   // buffer creation fails with DXERR_OUTOFVIDEOMEMORY
    bool m_FailTextures = false;  // texture creation fails with DXERR_OUTOFVIDEOMEMORY
    bool m_FailDepthSurfaces = false;   // depth-surface creation fails with DXERR_OUTOFVIDEOMEMORY
    // Render-target textures of more pixels than this fail with DXERR_OUTOFVIDEOMEMORY.
    uint32_t m_RenderTargetPixelLimit = 0xFFFFFFFFu;

    // What it saw.
    // 64-bit, as a long headless run (the solver's searches) makes more than 2^31 calls.
    int64_t m_Calls[DXCALL_COUNT] = {};
    cDXFakeRecord m_History[DX_FAKE_HISTORY] = {};
    int64_t m_HistoryCount = 0;   // all calls since ClearCounts; the last DX_FAKE_HISTORY are kept
    uint32_t m_RenderStates[DXRS_COUNT] = {};
    uint32_t m_StageStates[DX_STAGE_MAX][DXTSS_COUNT] = {};
    float m_Transforms[DXTS_COUNT][16] = {};
    cDXViewport m_Viewport = {};
    cDXMaterial m_Material = {};
    cDXPresentParameters m_Parameters = {};
    uint32_t m_VertexFormat = 0;
    cD3DVertexBuffer* m_Stream = nullptr;
    uint32_t m_Stride = 0;
    cD3DIndexBuffer* m_Indices = nullptr;
    uint32_t m_ClearColour = 0;
    float m_ClearZ = 0;
    int m_InScene = 0;
    int m_LiveBuffers = 0;
    int m_LiveTextures = 0;
    int m_LiveDepthSurfaces = 0;
    cD3DTexture* m_Textures[DX_STAGE_MAX] = {};
    cD3DSurface* m_Target = nullptr;   // the back buffer's surface until SetRenderTarget
    cD3DSurface* m_Depth = nullptr;
    uint32_t m_PixelShader = 0;
    uint32_t m_PixelShadersMade = 0;
    float m_PixelConstants[DX_PIXEL_SHADER_CONSTANTS][4] = {};
    cD3DSurface m_BackBuffer = {};
    cD3DSurface m_BackDepth = {};

private:
    void Note(int call, uint32_t a, uint32_t b, uint32_t c);
};
