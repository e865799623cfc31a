// The OpenGL 3.3 core back end. One GLSL program stands in for the fixed-function states
// the renderer sets. Draws land with row 0 of the target at GL's row 0, so a render
// target's rows run from the top, as a picture's. The back buffer is a framebuffer object
// copied (turned over, scaled where the sizes differ) to the window on Present. Where the
// window keeps its picture across a swap and GL can put its window origin at the top (clip
// control), the back buffer's rows run from the bottom as the window's do, and once the
// window has the back buffer's size its own buffers are the back buffer and Present only
// swaps. A texture's pixels live on the card; only a lock, or a texture made for locking
// every frame, holds a copy in memory. A managed buffer or texture takes room on the card
// at its first draw: the game loads every model and picture at the start and a scene draws
// a few of them, so the rest wait in memory, deflated, a fraction of their size.

#include "platform/d3d/D3D.h"
#include "platform/win/Win.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <libdeflate.h>

#include <malloc.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

bool DXInitBuffer(cD3DBuffer* buffer, cD3DDevice* device, uint32_t length, uint32_t usage, uint32_t format,
                  int32_t pool);
bool DXInitTexture(cD3DTexture* texture, cD3DDevice* device, uint32_t width, uint32_t height, uint32_t levels,
                   uint32_t usage, int32_t format, int32_t pool, uint32_t maxSize, bool keepPixels,
                   bool* outOfMemory);
void DXInitDepthSurface(cD3DSurface* surface, cD3DDevice* device, uint32_t width, uint32_t height, int32_t format);
void DXInitBackSurfaces(cD3DSurface* colour, cD3DSurface* depth, cD3DDevice* device, uint32_t width, uint32_t height);

namespace
{
    // The smallest picture size every supported card must offer.
    const uint32_t MAX_TEXTURE = 4096;

    // How many of what is on the card a Present looks at to send back when idle, and how
    // many bytes it sends back at most: a scene change spreads the work over its frames.
    const size_t SWEEP_LOOKS = 32;
    const size_t SWEEP_BYTES = 2u << 20;

    // Bytes from which a block the heap hands out is a mapping of its own, given back to the
    // system when freed, and the free bytes at the heap's top beyond which it gives them
    // back. Pictures and models go to the card and back in blocks of up to megabytes, ours
    // and the driver's, and the software rasteriser files a frame's triangles in blocks of
    // this size: left to itself the heap raises both bounds to the largest block freed so
    // far, and then keeps such blocks once freed, tens of megabytes at a scene's start and
    // more over a long run, until something trims it.
    const int HEAP_MAP_MIN = 64 << 10;

    // Triangles drawn since the rasteriser last finished beyond which it finishes before the
    // game goes on: a software rasteriser keeps every triangle it has not drawn yet, filed
    // under each tile of the picture it covers, and a frame of many models (a level's first)
    // would otherwise hold tens of megabytes at once.
    const uint32_t BIG_DRAW = 8192;

    void DropPacked(uint8_t** packed, uint32_t* length)
    {
        free(*packed);
        *packed = nullptr;
        *length = 0;
    }

    // Level l's copy is gone (freed or packed by the caller), as of that frame: a lock soon
    // after it marks a texture the game repaints all the time.
    void CopyWent(cD3DTexture* texture, uint32_t l, uint32_t frame)
    {
        texture->m_Pixels[l] = nullptr;
        texture->m_CopyDropped = true;
        texture->m_DroppedFrame = frame;
    }

    // Takes a resource off a list of copies, where the order does not count.
    template <class tResource> void UnlistCopy(std::vector<tResource*>& list, tResource* r)
    {
        if (!r->m_Listed)
            return;
        for (tResource*& listed : list)
            if (listed == r)
            {
                listed = list.back();
                list.pop_back();
                break;
            }
        r->m_Listed = false;
    }

    template <class tResource> void ListOnCard(std::vector<tResource*>& list, tResource* r)
    {
        r->m_CardSlot = static_cast<int32_t>(list.size());
        list.push_back(r);
    }

    template <class tResource> void UnlistOnCard(std::vector<tResource*>& list, tResource* r)
    {
        if (r->m_CardSlot < 0)
            return;
        tResource* last = list.back();
        list[r->m_CardSlot] = last;
        last->m_CardSlot = r->m_CardSlot;
        list.pop_back();
        r->m_CardSlot = -1;
    }

    // Pictures are GL's unsized RGBA filled with BGRA bytes, so the driver keeps them in the
    // byte order the device hands over, which is the window's: uploads, read-backs and the
    // copy to the window move the bytes as they stand.
    const GLint PICTURE_FORMAT = GL_RGBA;

    // The programs are made from one text: each name below stands for a uniform in the
    // program that serves every state, and for a constant in one made for a state key, where
    // the compiler folds away every test and path that key leaves unused. Software rasterisers
    // run the whole all-purpose shader for each pixel; a folded one is a fraction of it.
    const char* VERSION = "#version 330 core\n";
    const char* GENERAL_DEFINES = R"(
#define HAS_COLOUR uHasColour
#define HAS_TEXCOORD uHasTexCoord
#define TEX_TRANSFORM uTexTransform
#define LIGHTING uLighting
#define FOG_MODE uFogMode
#define HAS_TEXTURE uHasTexture
#define COLOUR_OP uColourOp
#define COLOUR_ARG1 uColourArg1
#define COLOUR_ARG2 uColourArg2
#define ALPHA_OP uAlphaOp
#define ALPHA_ARG1 uAlphaArg1
#define ALPHA_ARG2 uAlphaArg2
#define ALPHA_TEST uAlphaTest
#define ALPHA_FUNC uAlphaFunc
#define FOG uFog
#define TINT true
)";

    const char* VERTEX_SHADER = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uWorld, uView, uProjection, uTexMatrix;
uniform bool uHasColour, uHasTexCoord, uTexTransform, uLighting;
uniform vec4 uAmbient, uMatDiffuse, uMatAmbient, uMatEmissive;
uniform int uFogMode;
uniform float uFogStart, uFogEnd, uFogDensity;
uniform float uAlphaRef;
uniform vec4 uTFactor, uTint, uFogColour;
out vec4 vColour;
out vec2 vTexCoord;
out float vFog;
flat out vec4 vTFactor, vTint, vFogColour;
flat out float vAlphaRef;
void main()
{
    // Matrices arrive row-major for row vectors; read column-major they are the transposes,
    // so M * v here is v x M there.
    vec4 eye = uView * (uWorld * vec4(aPosition, 1.0));
    vec4 clip = uProjection * eye;
    clip.y = -clip.y;                // row 0 of the target is its top row
    clip.z = clip.z * 2.0 - clip.w;  // depth 0..1 onto GL's -1..1
    gl_Position = clip;
    vec4 c = HAS_COLOUR ? aColour : vec4(1.0);
    if (LIGHTING)
        c = vec4(clamp(uMatEmissive.rgb + uAmbient.rgb * uMatAmbient.rgb, 0.0, 1.0),
                 HAS_COLOUR ? c.a : uMatDiffuse.a);
    vColour = c;
    vec2 uv = HAS_TEXCOORD ? aTexCoord : vec2(0.0);
    if (TEX_TRANSFORM)
        uv = (uTexMatrix * vec4(uv, 1.0, 0.0)).xy;
    vTexCoord = uv;
    float d = abs(eye.z);
    vFog = 1.0;
    if (FOG_MODE == 3)
        vFog = uFogEnd > uFogStart ? clamp((uFogEnd - d) / (uFogEnd - uFogStart), 0.0, 1.0) : 1.0;
    else if (FOG_MODE == 1)
        vFog = clamp(exp(-d * uFogDensity), 0.0, 1.0);
    else if (FOG_MODE == 2)
        vFog = clamp(exp(-(d * uFogDensity) * (d * uFogDensity)), 0.0, 1.0);
    // What the pixels' part reads that changes from draw to draw comes this way, unchanged:
    // the pixels' part then has no constants a draw changes. A software rasteriser keeps a
    // copy of those, tens of kilobytes, for every draw of a frame that changes them.
    vTFactor = uTFactor;
    vTint = uTint;
    vFogColour = uFogColour;
    vAlphaRef = uAlphaRef;
}
)";

    const char* FRAGMENT_SHADER = R"(
in vec4 vColour;
in vec2 vTexCoord;
in float vFog;
flat in vec4 vTFactor, vTint, vFogColour;
flat in float vAlphaRef;
uniform sampler2D uTexture;
uniform bool uHasTexture, uAlphaTest, uFog;
uniform int uColourOp, uColourArg1, uColourArg2, uAlphaOp, uAlphaArg1, uAlphaArg2, uAlphaFunc;
out vec4 fragColour;
vec4 Arg(int a, vec4 tex)
{
    if (a == 2) return tex;
    if (a == 3) return vTFactor;
    return vColour;
}
vec4 Op(int op, vec4 a1, vec4 a2)
{
    if (op == 2) return a1;
    if (op == 3) return a2;
    if (op == 4) return a1 * a2;
    return vColour;
}
void main()
{
    // A stage without a picture reads as opaque white.
    vec4 tex = HAS_TEXTURE ? texture(uTexture, vTexCoord) : vec4(1.0);
    vec3 rgb = Op(COLOUR_OP, Arg(COLOUR_ARG1, tex), Arg(COLOUR_ARG2, tex)).rgb;
    float a = Op(ALPHA_OP, Arg(ALPHA_ARG1, tex), Arg(ALPHA_ARG2, tex)).a;
    vec4 c = vec4(rgb, a);
    if (TINT)
        c *= vTint;
    if (ALPHA_TEST)
    {
        float v = floor(c.a * 255.0 + 0.5);
        bool pass = ALPHA_FUNC == 8 || (ALPHA_FUNC == 2 && v < vAlphaRef) || (ALPHA_FUNC == 3 && v == vAlphaRef) ||
                    (ALPHA_FUNC == 4 && v <= vAlphaRef) || (ALPHA_FUNC == 5 && v > vAlphaRef) ||
                    (ALPHA_FUNC == 6 && v != vAlphaRef) || (ALPHA_FUNC == 7 && v >= vAlphaRef);
        if (!pass)
            discard;
    }
    if (FOG)
        c.rgb = mix(vFogColour.rgb, c.rgb, vFog);
    fragColour = c;
}
)";

    enum eUniform
    {
        U_WORLD, U_VIEW, U_PROJECTION, U_TEXMATRIX, U_HASCOLOUR, U_HASTEXCOORD, U_TEXTRANSFORM, U_LIGHTING,
        U_AMBIENT, U_MATDIFFUSE, U_MATAMBIENT, U_MATEMISSIVE, U_FOGMODE, U_FOGSTART, U_FOGEND, U_FOGDENSITY,
        U_TEXTURE, U_HASTEXTURE, U_ALPHATEST, U_FOG, U_COLOUROP, U_COLOURARG1, U_COLOURARG2, U_ALPHAOP,
        U_ALPHAARG1, U_ALPHAARG2, U_ALPHAFUNC, U_ALPHAREF, U_TFACTOR, U_TINT, U_FOGCOLOUR, U_COUNT
    };
    const char* UNIFORM_NAMES[U_COUNT] = {
        "uWorld", "uView", "uProjection", "uTexMatrix", "uHasColour", "uHasTexCoord", "uTexTransform",
        "uLighting", "uAmbient", "uMatDiffuse", "uMatAmbient", "uMatEmissive", "uFogMode", "uFogStart",
        "uFogEnd", "uFogDensity", "uTexture", "uHasTexture", "uAlphaTest", "uFog", "uColourOp",
        "uColourArg1", "uColourArg2", "uAlphaOp", "uAlphaArg1", "uAlphaArg2", "uAlphaFunc", "uAlphaRef",
        "uTFactor", "uTint", "uFogColour"};

    // A state key: one field of four bits for each name a program made for a state fixes.
    enum eKeyField
    {
        K_HASCOLOUR, K_HASTEXCOORD, K_TEXTRANSFORM, K_LIGHTING, K_FOGMODE, K_HASTEXTURE, K_COLOUROP, K_COLOURARG1,
        K_COLOURARG2, K_ALPHAOP, K_ALPHAARG1, K_ALPHAARG2, K_ALPHATEST, K_ALPHAFUNC, K_FOG, K_TINT, K_COUNT
    };
    const char* KEY_NAMES[K_COUNT] = {
        "HAS_COLOUR", "HAS_TEXCOORD", "TEX_TRANSFORM", "LIGHTING", "FOG_MODE", "HAS_TEXTURE", "COLOUR_OP",
        "COLOUR_ARG1", "COLOUR_ARG2", "ALPHA_OP", "ALPHA_ARG1", "ALPHA_ARG2", "ALPHA_TEST", "ALPHA_FUNC", "FOG",
        "TINT"};
    const bool KEY_IS_FLAG[K_COUNT] = {true, true, true, true, false, true, false, false,
                                       false, false, false, false, true, false, true, true};

    uint32_t KeyField(uint64_t key, int field)
    {
        return (key >> (field * 4)) & 0xF;
    }

    void SetKeyField(uint64_t* key, int field, uint32_t value)
    {
        *key |= static_cast<uint64_t>(value & 0xF) << (field * 4);
    }

    // The programs made for the states the renderer uses; past this many, the rest share the
    // all-purpose one.
    const uint32_t MAX_PROGRAMS = 64;

    struct cGLProgram
    {
        uint64_t m_Key;
        GLuint m_Name;   // 0 where the program for the key could not be made
        GLint m_Uniforms[U_COUNT];
        // What each uniform was last given: a draw sends only the values that changed, the
        // driver taking every value sent as new state to take in.
        uint8_t m_Values[U_COUNT][16 * sizeof(float)];
        bool m_Known[U_COUNT];
    };

    // Whether uniform U of the program needs BYTES of VALUE sent, noting them as sent.
    bool Changed(cGLProgram* program, int u, const void* value, size_t bytes)
    {
        if (program->m_Uniforms[u] < 0)
            return false;
        if (program->m_Known[u] && memcmp(program->m_Values[u], value, bytes) == 0)
            return false;
        memcpy(program->m_Values[u], value, bytes);
        program->m_Known[u] = true;
        return true;
    }

    void SetMatrix(cGLProgram* program, int u, const float* m)
    {
        if (Changed(program, u, m, 16 * sizeof(float)))
            glUniformMatrix4fv(program->m_Uniforms[u], 1, GL_FALSE, m);
    }

    void SetVector(cGLProgram* program, int u, const float* v)
    {
        if (Changed(program, u, v, 4 * sizeof(float)))
            glUniform4fv(program->m_Uniforms[u], 1, v);
    }

    void SetFloat(cGLProgram* program, int u, float f)
    {
        if (Changed(program, u, &f, sizeof f))
            glUniform1f(program->m_Uniforms[u], f);
    }

    void SetInt(cGLProgram* program, int u, GLint i)
    {
        if (Changed(program, u, &i, sizeof i))
            glUniform1i(program->m_Uniforms[u], i);
    }

    // The fixed-function state a draw sets in GL, kept as last set so that only what
    // changed is set again.
    struct cGLFixed
    {
        GLint m_Viewport[4];
        float m_MinZ, m_MaxZ;
        GLenum m_DepthTest, m_DepthMask, m_DepthFunc, m_Cull, m_CullFace, m_PolygonMode, m_Blend, m_Src, m_Dest;
        GLint m_WrapS, m_WrapT, m_Mag, m_Min;
    };

    // Where the vertices are read from, as last set.
    struct cGLLayout
    {
        GLuint m_Texture, m_Buffer;
        uint32_t m_Stride, m_Format;
    };

    float BitsFloat(uint32_t u)
    {
        float f;
        memcpy(&f, &u, 4);
        return f;
    }

    void ColourOf(uint32_t argb, float out[4])
    {
        out[0] = ((argb >> 16) & 0xFF) / 255.0f;
        out[1] = ((argb >> 8) & 0xFF) / 255.0f;
        out[2] = (argb & 0xFF) / 255.0f;
        out[3] = (argb >> 24) / 255.0f;
    }

    GLenum BlendFactor(uint32_t f)
    {
        switch (f)
        {
        case DXBLEND_ZERO: return GL_ZERO;
        case DXBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case DXBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case DXBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case DXBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case DXBLEND_DESTALPHA: return GL_DST_ALPHA;
        case DXBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case DXBLEND_DESTCOLOR: return GL_DST_COLOR;
        case DXBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        default: return GL_ONE;
        }
    }

    GLenum CompareFunc(uint32_t f)
    {
        switch (f)
        {
        case DXCMP_NEVER: return GL_NEVER;
        case DXCMP_LESS: return GL_LESS;
        case DXCMP_EQUAL: return GL_EQUAL;
        case DXCMP_LESSEQUAL: return GL_LEQUAL;
        case DXCMP_GREATER: return GL_GREATER;
        case DXCMP_NOTEQUAL: return GL_NOTEQUAL;
        case DXCMP_GREATEREQUAL: return GL_GEQUAL;
        default: return GL_ALWAYS;
        }
    }

    GLint Address(uint32_t a)
    {
        return a == DXTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : a == DXTADDRESS_MIRROR ? GL_MIRRORED_REPEAT : GL_REPEAT;
    }

    // Forgets the errors GL holds, so the next glGetError tells of the calls after it.
    void ClearGLErrors()
    {
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    // Whether the window's own framebuffer has a depth buffer, as a back buffer needs.
    bool WindowHasDepth()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint type = GL_NONE, bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type != GL_NONE)
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        ClearGLErrors();
        return bits > 0;
    }

    GLuint Compile(GLenum kind, const char* defines, const char* source)
    {
        GLuint shader = glCreateShader(kind);
        const char* parts[3] = {VERSION, defines, source};
        glShaderSource(shader, 3, parts, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
            char log[1024];
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            fprintf(stderr, "Device shader: %s\n", log);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    bool Link(const char* defines, cGLProgram* program)
    {
        program->m_Name = 0;
        GLuint vs = Compile(GL_VERTEX_SHADER, defines, VERTEX_SHADER);
        GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, FRAGMENT_SHADER);
        if (!vs || !fs)
        {
            glDeleteShader(vs);
            glDeleteShader(fs);
            return false;
        }
        GLuint name = glCreateProgram();
        glAttachShader(name, vs);
        glAttachShader(name, fs);
        glLinkProgram(name);
        // Detached, the shaders go with their compiled text: the program keeps what it runs.
        glDetachShader(name, vs);
        glDetachShader(name, fs);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(name, GL_LINK_STATUS, &linked);
        if (!linked)
        {
            glDeleteProgram(name);
            return false;
        }
        program->m_Name = name;
        for (int i = 0; i < U_COUNT; i++)
            program->m_Uniforms[i] = glGetUniformLocation(name, UNIFORM_NAMES[i]);
        glUseProgram(name);
        glUniform1i(program->m_Uniforms[U_TEXTURE], 0);
        return true;
    }

    // The names a state key fixes, as constants.
    void KeyDefines(uint64_t key, char* text, size_t size)
    {
        size_t at = 0;
        for (int f = 0; f < K_COUNT && at < size; f++)
        {
            uint32_t v = KeyField(key, f);
            int n = KEY_IS_FLAG[f] ? snprintf(text + at, size - at, "#define %s %s\n", KEY_NAMES[f], v ? "true" : "false")
                                   : snprintf(text + at, size - at, "#define %s %u\n", KEY_NAMES[f], v);
            at += n > 0 ? static_cast<size_t>(n) : 0;
        }
    }

    class cD3DGLDevice : public cD3DDevice
    {
    public:
        bool Create(cWinWindow* window, const cDXPresentParameters& parameters);

        DXRESULT TestCooperativeLevel() override { return DX_OK; }   // a GL context is never lost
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
        void DropQuietCopies();
        void ListCopy(cD3DBuffer* buffer);
        bool PutOnCard(cD3DBuffer* buffer);
        bool PutOnCard(cD3DTexture* texture);
        size_t TakeOffCard(cD3DBuffer* buffer);
        size_t TakeOffCard(cD3DTexture* texture);
        void SendBackIdle();
        template <class tResource> void Arrived(tResource* r, std::vector<tResource*>& list);
        template <class tResource> void Left(tResource* r, std::vector<tResource*>& list);
        void UploadTexture(cD3DTexture* texture, uint32_t level) override;
        bool FetchTexture(cD3DTexture* texture, uint32_t level, uint32_t flags) override;
        void ForgetTexture(cD3DTexture* texture) override;
        void ForgetSurface(cD3DSurface* surface) override;

    private:
        void DefaultStates();
        bool MakeBackBuffer(const cDXPresentParameters& parameters);
        void ApplyDisplay(const cDXPresentParameters& parameters);
        void ApplyStates();
        bool PrepareDraw();
        bool BindTarget(cD3DSurface* colour, cD3DSurface* depth);
        void TargetBackBuffer();
        GLuint BackFramebuffer() const { return m_Direct ? 0 : m_Framebuffer; }
        // Where a band of the device's rows, counted from the top, lies in GL's rows.
        GLint GLRow(uint32_t y, uint32_t height) const
        {
            return m_BottomFirst ? static_cast<GLint>(m_TargetHeight - y - height) : static_cast<GLint>(y);
        }
        void SetClipOrigin();
        uint64_t StateKey() const;
        cGLProgram* ProgramFor(uint64_t key);
        cGLProgram* General();
        void ApplyFixed(const cGLFixed& wanted);
        DXRESULT MakeBuffer(cD3DBuffer* buffer);
        uint8_t* Pack(uint8_t* bytes, size_t length, uint32_t* packedLength);
        void ReleaseScratch();
        bool Unpack(const uint8_t* packed, uint32_t packedLength, uint8_t* bytes, size_t length);

        cWinWindow* m_Window = nullptr;
        void* m_Context = nullptr;
        GLuint m_Vao = 0, m_Framebuffer = 0, m_Colour = 0, m_Depth = 0, m_Sampler = 0;
        // The all-purpose program, and those made for a state key as the keys come up.
        cGLProgram m_General = {};
        bool m_GeneralTried = false;
        cGLProgram m_Programs[MAX_PROGRAMS] = {};
        uint32_t m_ProgramCount = 0;
        cGLProgram* m_Current = nullptr;
        // What GL holds of the fixed-function state and the vertex layout; unknown after
        // anything else that sets them.
        cGLFixed m_Fixed = {};
        bool m_FixedKnown = false;
        cGLLayout m_Layout = {};
        bool m_LayoutKnown = false;
        uint32_t m_Width = 0, m_Height = 0;
        bool m_ClipControl = false;   // the window origin can be put at the top
        bool m_WindowKeeps = false;   // the window keeps its back buffer across a swap
        bool m_Direct = false;        // the window's buffers are the back buffer
        bool m_BackAlpha = false;     // the back buffer's format keeps alpha, which the window has not
        bool m_BottomFirst = false;   // the current target holds its rows from the bottom
        // The back buffer holds its rows from the bottom, as the window does, where the
        // window may become the back buffer; elsewhere from the top, as a render target's,
        // which GL copies to the window in one move when their sizes agree.
        bool m_BackBottomFirst = false;
        bool m_InScene = false;
        bool m_Dirty = true;
        uint32_t m_RenderStates[DXRS_COUNT] = {};
        uint32_t m_StageStates[DX_STAGE_MAX][DXTSS_COUNT] = {};
        float m_Transforms[DXTS_COUNT][16] = {};
        cDXViewport m_Viewport = {};
        cDXMaterial m_Material = {};
        uint32_t m_VertexFormat = 0;
        cD3DVertexBuffer* m_Stream = nullptr;
        uint32_t m_Stride = 0;
        cD3DIndexBuffer* m_Indices = nullptr;
        uint32_t m_BaseVertex = 0;
        cD3DTexture* m_Textures[DX_STAGE_MAX] = {};
        // Draws go to the back buffer's framebuffer, or to the offscreen one that holds any
        // other pair of colour and depth surfaces.
        GLuint m_Offscreen = 0;
        cD3DSurface m_BackBuffer = {}, m_BackDepth = {};
        cD3DSurface* m_Target = nullptr;
        cD3DSurface* m_DepthTarget = nullptr;
        uint32_t m_TargetWidth = 0, m_TargetHeight = 0;
        uint32_t m_PixelShader = 0, m_PixelShadersMade = 0;
        float m_PixelConstants[DX_PIXEL_SHADER_CONSTANTS][4] = {};
        // The fastest deflate: what waits for its first draw is packed as the first scene runs.
        libdeflate_compressor* m_Packer = nullptr;
        libdeflate_decompressor* m_Unpacker = nullptr;
        // Where Pack writes before the packed copy is allocated; a mapping of its own, let go
        // at the end of the Present.
        uint8_t* m_Scratch = nullptr;
        size_t m_ScratchSize = 0;
        // The buffers whose memory copy goes at the first Present after a frame that did
        // not write them: GL holds their bytes, and a buffer written once (a model's
        // vertices) then lives there only. One waiting for its first draw is packed instead.
        // One written again on the card keeps its copy for good.
        std::vector<cD3DBuffer*> m_Copies;
        uint32_t m_Frame = 0;   // Presents so far
        // The managed buffers and textures on the card, which leave it again after
        // DX_IDLE_FRAMES without a draw; each Present looks at a few, from m_SweepAt on.
        std::vector<cD3DBuffer*> m_CardBuffers;
        std::vector<cD3DTexture*> m_CardTextures;
        size_t m_SweepAt = 0;
        // Something went to the card, left it or was packed since the heap was last trimmed,
        // the first of it at m_ChangeFrame.
        bool m_Changed = false;
        uint32_t m_ChangeFrame = 0;
        // A program was made since the compiler last gave back what it builds for its first
        // compile (the built-in functions, megabytes): it gives it back once the heap
        // settles, and a later program builds it again.
        bool m_Compiled = false;
        uint32_t m_Unfinished = 0;   // triangles drawn since the rasteriser last finished
        void Drawn(uint32_t primitives)
        {
            m_Unfinished += primitives;
            if (m_Unfinished > BIG_DRAW)
            {
                glFinish();
                m_Unfinished = 0;
            }
        }
        void NoteChange()
        {
            if (!m_Changed)
                m_ChangeFrame = m_Frame;
            m_Changed = true;
        }
        // Before a program is made: made, it is current, and the compiler holds what it built.
        void StartProgram()
        {
            m_Current = nullptr;
            m_Compiled = true;
            NoteChange();
        }
    };

    class cD3DGL : public cD3D
    {
    public:
        DXRESULT GetAdapterDisplayMode(int adapter, cDXDisplayMode* mode) override
        {
            cWinDisplayMode m;
            if (adapter != 0 || !WinGetDesktopMode(&m))
                return DXERR_NOTAVAILABLE;
            mode->m_Width = m.m_Width;
            mode->m_Height = m.m_Height;
            mode->m_RefreshRate = m.m_RefreshRate;
            mode->m_Format = m.m_Bits == 16 ? DXFMT_R5G6B5 : DXFMT_X8R8G8B8;
            return DX_OK;
        }
        // What every GL 3.3 card offers; CreateDevice refuses a context that falls short.
        DXRESULT GetDeviceCaps(int adapter, int deviceType, cDXCaps* caps) override
        {
            if (adapter != 0 || deviceType != DXDEVTYPE_HAL)
                return DXERR_INVALIDCALL;
            *caps = {};
            caps->m_Caps2 = DXCAPS2_DYNAMICTEXTURES;
            caps->m_DevCaps = DXDEVCAPS_HWTRANSFORMANDLIGHT;
            caps->m_AlphaCmpCaps = DXPCMPCAPS_GREATEREQUAL;
            caps->m_MaxTextureWidth = caps->m_MaxTextureHeight = MAX_TEXTURE;
            caps->m_MaxPrimitiveCount = 0xFFFFF;
            caps->m_MaxVertexIndex = 0xFFFFF;
            caps->m_VertexShaderVersion = 0x101;
            caps->m_PixelShaderVersion = 0x101;
            return DX_OK;
        }
        DXRESULT CreateDevice(int adapter, int deviceType, cWinWindow* focusWindow, uint32_t,
                              cDXPresentParameters* parameters, cD3DDevice** device) override
        {
            *device = nullptr;
            if (adapter != 0 || deviceType != DXDEVTYPE_HAL)
                return DXERR_INVALIDCALL;
            cWinWindow* window = parameters->m_DeviceWindow ? parameters->m_DeviceWindow : focusWindow;
            if (!window)
                return DXERR_INVALIDCALL;
            cD3DGLDevice* d = new cD3DGLDevice;
            if (!d->Create(window, *parameters))
            {
                d->Release();
                return DXERR_NOTAVAILABLE;
            }
            *device = d;
            return DX_OK;
        }
        void Release() override { delete this; }
    };

    void Identity(float* m)
    {
        memset(m, 0, 16 * sizeof(float));
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
}

cD3D* DXCreateGL()
{
    return new cD3DGL;
}

void cD3DGLDevice::DefaultStates()
{
    memset(m_RenderStates, 0, sizeof m_RenderStates);
    m_RenderStates[DXRS_ZENABLE] = 1;
    m_RenderStates[DXRS_FILLMODE] = DXFILL_SOLID;
    m_RenderStates[DXRS_ZWRITEENABLE] = 1;
    m_RenderStates[DXRS_LASTPIXEL] = 1;
    m_RenderStates[DXRS_SRCBLEND] = DXBLEND_ONE;
    m_RenderStates[DXRS_DESTBLEND] = DXBLEND_ZERO;
    m_RenderStates[DXRS_CULLMODE] = DXCULL_CCW;
    m_RenderStates[DXRS_ZFUNC] = DXCMP_LESSEQUAL;
    m_RenderStates[DXRS_ALPHAFUNC] = DXCMP_ALWAYS;
    m_RenderStates[DXRS_FOGEND] = 0x3F800000;       // 1.0
    m_RenderStates[DXRS_FOGDENSITY] = 0x3F800000;   // 1.0
    m_RenderStates[DXRS_CLIPPING] = 1;
    m_RenderStates[DXRS_LIGHTING] = 1;
    m_RenderStates[DXRS_MULTISAMPLEANTIALIAS] = 1;
    memset(m_StageStates, 0, sizeof m_StageStates);
    for (int s = 0; s < DX_STAGE_MAX; s++)
    {
        uint32_t* st = m_StageStates[s];
        st[DXTSS_COLOROP] = s == 0 ? DXTOP_MODULATE : DXTOP_DISABLE;
        st[DXTSS_ALPHAOP] = s == 0 ? DXTOP_SELECTARG1 : DXTOP_DISABLE;
        st[DXTSS_COLORARG1] = st[DXTSS_ALPHAARG1] = DXTA_TEXTURE;
        st[DXTSS_COLORARG2] = st[DXTSS_ALPHAARG2] = DXTA_CURRENT;
        st[DXTSS_ADDRESSU] = st[DXTSS_ADDRESSV] = DXTADDRESS_WRAP;
        st[DXTSS_MAGFILTER] = st[DXTSS_MINFILTER] = DXTEXF_POINT;
        st[DXTSS_MAXANISOTROPY] = 1;
    }
    for (float* m : m_Transforms)
        Identity(m);
    m_Material = {};
    m_Viewport = {0, 0, m_Width, m_Height, 0.0f, 1.0f};
    m_Dirty = true;
}

bool cD3DGLDevice::MakeBackBuffer(const cDXPresentParameters& parameters)
{
    uint32_t w = parameters.m_BackBufferWidth, h = parameters.m_BackBufferHeight;
    if (w == 0 || h == 0)
    {
        cWinRect client;
        WinGetClientRect(m_Window, &client);
        w = client.m_Right;
        h = client.m_Bottom;
    }
    GLint most = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
    if (w == 0 || h == 0 || w > static_cast<uint32_t>(most) || h > static_cast<uint32_t>(most))
        return false;
    if (!m_Framebuffer)
    {
        glGenFramebuffers(1, &m_Framebuffer);
        glGenTextures(1, &m_Colour);
        glGenRenderbuffers(1, &m_Depth);
    }
    // The colour is a picture of the window's own layout, so that Present is a plain copy
    // where the sizes agree.
    glBindTexture(GL_TEXTURE_2D, m_Colour);
    m_LayoutKnown = false;
    glTexImage2D(GL_TEXTURE_2D, 0, PICTURE_FORMAT, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Its depth has 16 bits, as the device's depth surfaces (DXFMT_D16) have.
    glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    m_Width = w;
    m_Height = h;
    // A new back buffer starts offscreen; the first Present at the window's size moves it.
    m_Direct = false;
    m_BackAlpha = parameters.m_BackBufferFormat == DXFMT_A8R8G8B8;
    DXInitBackSurfaces(&m_BackBuffer, &m_BackDepth, this, w, h);
    m_BackBuffer.m_Name = m_Colour;
    m_BackDepth.m_Name = m_Depth;
    TargetBackBuffer();
    return true;
}

void cD3DGLDevice::TargetBackBuffer()
{
    m_Target = &m_BackBuffer;
    m_DepthTarget = &m_BackDepth;
    m_TargetWidth = m_Width;
    m_TargetHeight = m_Height;
    glBindFramebuffer(GL_FRAMEBUFFER, BackFramebuffer());
    m_BottomFirst = m_BackBottomFirst;
    SetClipOrigin();
    m_Viewport = {0, 0, m_Width, m_Height, 0.0f, 1.0f};
    m_Dirty = true;
}

bool cD3DGLDevice::BindTarget(cD3DSurface* colour, cD3DSurface* depth)
{
    m_BottomFirst = m_BackBottomFirst && colour->m_Kind == DXSURFACE_BACKBUFFER;
    SetClipOrigin();
    if (colour == &m_BackBuffer && depth == &m_BackDepth)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, BackFramebuffer());
        return true;
    }
    // The window's buffers pair with nothing else.
    if (m_Direct && (colour == &m_BackBuffer || depth == &m_BackDepth))
        return false;
    if (!m_Offscreen)
        glGenFramebuffers(1, &m_Offscreen);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Offscreen);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           colour->m_Kind == DXSURFACE_BACKBUFFER ? m_Colour : colour->m_Texture->m_Name, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth ? depth->m_Name : 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// A target whose rows run from the bottom gets GL's window origin at the top, which turns
// the picture over as the rows are, keeping every edge's rule for which pixels it takes.
void cD3DGLDevice::SetClipOrigin()
{
    if (m_ClipControl)
        glClipControl(m_BottomFirst ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

void cD3DGLDevice::ApplyDisplay(const cDXPresentParameters& parameters)
{
    if (parameters.m_Windowed)
        WinSetFullScreen(m_Window, false, 0, 0);
    else
        WinSetFullScreen(m_Window, true, m_Width, m_Height);
    // A window waits for the display's refresh too, where the system offers it: a frame
    // drawn faster than the display shows it costs the player for nothing. The main loop
    // reads its clock after Present, so a blocking swap delays ticks but drops none.
    WinSetGLSwapInterval(1);
}

bool cD3DGLDevice::Create(cWinWindow* window, const cDXPresentParameters& parameters)
{
    m_Window = window;
    mallopt(M_MMAP_THRESHOLD, HEAP_MAP_MIN);
    mallopt(M_TRIM_THRESHOLD, HEAP_MAP_MIN);
    m_Copies.reserve(1024);
    m_CardBuffers.reserve(1024);
    m_CardTextures.reserve(512);
    m_Context = WinCreateGLContext(window);
    if (!m_Context)
        return false;
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (static_cast<uint32_t>(most) < MAX_TEXTURE)
        return false;

    glGenVertexArrays(1, &m_Vao);
    glBindVertexArray(m_Vao);
    glGenSamplers(1, &m_Sampler);
    glBindSampler(0, m_Sampler);
    // Clip control is GL 4.5's, or an extension's before.
    GLint major = 0, minor = 0, extensions = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    m_ClipControl = major > 4 || (major == 4 && minor >= 5);
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions && !m_ClipControl; i++)
        m_ClipControl = strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i)), "GL_ARB_clip_control") == 0;
    m_WindowKeeps = m_ClipControl && WindowHasDepth() && WinKeepGLBackBuffer();
    m_BackBottomFirst = m_WindowKeeps;
    if (!MakeBackBuffer(parameters))
        return false;
    DefaultStates();
    ApplyDisplay(parameters);
    glFrontFace(GL_CCW);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A driver that cannot build the program of the first states can draw nothing.
    if (!ProgramFor(StateKey())->m_Name)
        return false;
    return glGetError() == GL_NO_ERROR;
}

void cD3DGLDevice::Release()
{
    if (m_Context)
    {
        if (m_Offscreen)
            glDeleteFramebuffers(1, &m_Offscreen);
        if (m_Framebuffer)
        {
            glDeleteFramebuffers(1, &m_Framebuffer);
            glDeleteTextures(1, &m_Colour);
            glDeleteRenderbuffers(1, &m_Depth);
        }
        if (m_Sampler)
            glDeleteSamplers(1, &m_Sampler);
        if (m_Vao)
            glDeleteVertexArrays(1, &m_Vao);
        if (m_General.m_Name)
            glDeleteProgram(m_General.m_Name);
        for (uint32_t i = 0; i < m_ProgramCount; i++)
            if (m_Programs[i].m_Name)
                glDeleteProgram(m_Programs[i].m_Name);
        WinDeleteGLContext(m_Context);
    }
    if (m_Packer)
        libdeflate_free_compressor(m_Packer);
    if (m_Unpacker)
        libdeflate_free_decompressor(m_Unpacker);
    ReleaseScratch();
    delete this;
}

DXRESULT cD3DGLDevice::Reset(const cDXPresentParameters& parameters)
{
    if (m_DefaultPoolBuffers > 0 || m_DefaultPoolTextures > 0 || m_InScene)
        return DXERR_INVALIDCALL;
    cDXPresentParameters p = parameters;
    if (!p.m_DeviceWindow)
        p.m_DeviceWindow = m_Window;
    // Full screen first, so a back buffer sized from the window sees the new size.
    if (!p.m_Windowed)
        WinSetFullScreen(m_Window, true, p.m_BackBufferWidth, p.m_BackBufferHeight);
    if (!MakeBackBuffer(p))
        return DXERR_INVALIDCALL;
    ApplyDisplay(p);
    DefaultStates();
    return DX_OK;
}

uint32_t cD3DGLDevice::GetAvailableTextureMem()
{
    // Cards that tell (in KiB) are believed; the rest are taken to have a comfortable 512 MiB.
    const GLenum GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX = 0x9049;
    const GLenum TEXTURE_FREE_MEMORY_ATI = 0x87FC;
    GLint kib[4] = {0, 0, 0, 0};
    ClearGLErrors();
    glGetIntegerv(GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX, kib);
    if (glGetError() != GL_NO_ERROR || kib[0] <= 0)
    {
        kib[0] = 0;
        glGetIntegerv(TEXTURE_FREE_MEMORY_ATI, kib);
        if (glGetError() != GL_NO_ERROR)
            kib[0] = 0;
    }
    if (kib[0] <= 0)
        return 512u << 20;
    uint64_t bytes = static_cast<uint64_t>(kib[0]) << 10;
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

DXRESULT cD3DGLDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t format, int32_t pool,
                                          cD3DVertexBuffer** buffer)
{
    *buffer = nullptr;
    if (length == 0)
        return DXERR_INVALIDCALL;
    cD3DVertexBuffer* b = new cD3DVertexBuffer;
    if (!DXInitBuffer(b, this, length, usage, format, pool))
    {
        delete b;
        return DXERR_OUTOFMEMORY;
    }
    DXRESULT r = MakeBuffer(b);
    if (r == DX_OK)
        *buffer = b;
    return r;
}

DXRESULT cD3DGLDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, int32_t format, int32_t pool,
                                         cD3DIndexBuffer** buffer)
{
    *buffer = nullptr;
    if (length == 0 || format != DXFMT_INDEX16)
        return DXERR_INVALIDCALL;
    cD3DIndexBuffer* b = new cD3DIndexBuffer;
    if (!DXInitBuffer(b, this, length, usage, format, pool))
    {
        delete b;
        return DXERR_OUTOFMEMORY;
    }
    DXRESULT r = MakeBuffer(b);
    if (r == DX_OK)
        *buffer = b;
    return r;
}

namespace
{
    // Managed buffers and textures that are not rewritten all the time go to the card at
    // their first draw; the others at once.
    bool WaitsForDraw(uint32_t usage, int32_t pool)
    {
        return pool == DXPOOL_MANAGED && !(usage & (DXUSAGE_DYNAMIC | DXUSAGE_RENDERTARGET));
    }
}

// A buffer or texture now on the card; a managed one may leave it again when idle.
template <class tResource> void cD3DGLDevice::Arrived(tResource* r, std::vector<tResource*>& list)
{
    r->m_OnCard = true;
    r->m_DrawnFrame = m_Frame;
    if (WaitsForDraw(r->m_Usage, r->m_Pool))
        ListOnCard(list, r);
    NoteChange();
}

// One whose bytes are packed again: its name was made anew, so no layout GL holds names it.
template <class tResource> void cD3DGLDevice::Left(tResource* r, std::vector<tResource*>& list)
{
    m_LayoutKnown = false;
    r->m_OnCard = false;
    UnlistOnCard(list, r);
    NoteChange();
}

// The card's side of a new buffer, freeing it when that fails.
DXRESULT cD3DGLDevice::MakeBuffer(cD3DBuffer* buffer)
{
    glGenBuffers(1, &buffer->m_Name);
    buffer->m_OnCard = false;
    if (WaitsForDraw(buffer->m_Usage, buffer->m_Pool))
    {
        // The zeros a new buffer holds are packed once left alone, unless written first.
        ListCopy(buffer);
        return DX_OK;
    }
    if (!PutOnCard(buffer))
    {
        buffer->Release();
        return DXERR_OUTOFVIDEOMEMORY;
    }
    return DX_OK;
}

// Packs bytes from malloc, which go once the packed copy is made. That copy is allocated at
// its own size after packing, so the heap fits it into room already in use, rather than
// carving it from a block the size of the bytes. Null, the bytes untouched, when it cannot.
uint8_t* cD3DGLDevice::Pack(uint8_t* bytes, size_t length, uint32_t* packedLength)
{
    *packedLength = 0;
    if (!m_Packer)
        m_Packer = libdeflate_alloc_compressor(1);
    if (!m_Packer)
        return nullptr;
    size_t bound = libdeflate_deflate_compress_bound(m_Packer, length);
    if (bound > m_ScratchSize)
    {
        ReleaseScratch();
        void* mapped = mmap(nullptr, bound, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        m_Scratch = static_cast<uint8_t*>(mapped);
        m_ScratchSize = bound;
    }
    size_t n = libdeflate_deflate_compress(m_Packer, bytes, length, m_Scratch, bound);
    if (n == 0 || n > 0xFFFFFFFFu)
        return nullptr;
    uint8_t* packed = static_cast<uint8_t*>(malloc(n));
    if (!packed)
        return nullptr;
    memcpy(packed, m_Scratch, n);
    free(bytes);
    *packedLength = static_cast<uint32_t>(n);
    return packed;
}

void cD3DGLDevice::ReleaseScratch()
{
    if (m_Scratch)
        munmap(m_Scratch, m_ScratchSize);
    m_Scratch = nullptr;
    m_ScratchSize = 0;
}

bool cD3DGLDevice::Unpack(const uint8_t* packed, uint32_t packedLength, uint8_t* bytes, size_t length)
{
    if (!m_Unpacker)
        m_Unpacker = libdeflate_alloc_decompressor();
    size_t out = 0;
    return m_Unpacker && libdeflate_deflate_decompress(m_Unpacker, packed, packedLength, bytes, length, &out) ==
                             LIBDEFLATE_SUCCESS && out == length;
}

// Gives the card a buffer's bytes, from its copy or its packed bytes, which go then.
bool cD3DGLDevice::PutOnCard(cD3DBuffer* buffer)
{
    if (buffer->m_OnCard)
        return true;
    uint8_t* unpacked = nullptr;
    const uint8_t* bytes = buffer->m_Data;
    if (!bytes)
    {
        unpacked = static_cast<uint8_t*>(malloc(buffer->m_Length));
        if (!unpacked || !Unpack(buffer->m_Packed, buffer->m_PackedLength, unpacked, buffer->m_Length))
        {
            free(unpacked);
            return false;
        }
        bytes = unpacked;
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->m_Name);
    ClearGLErrors();
    glBufferData(GL_COPY_WRITE_BUFFER, buffer->m_Length, bytes,
                 (buffer->m_Usage & DXUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    free(unpacked);
    if (glGetError() == GL_OUT_OF_MEMORY)
        return false;
    DropPacked(&buffer->m_Packed, &buffer->m_PackedLength);
    Arrived(buffer, m_CardBuffers);
    return true;
}

// Sends a buffer left undrawn for DX_IDLE_FRAMES back to memory, packed, and frees its room
// on the card; the bytes it moved, or 0 when it stays.
size_t cD3DGLDevice::TakeOffCard(cD3DBuffer* buffer)
{
    if (m_Frame - buffer->m_DrawnFrame < DX_IDLE_FRAMES || buffer->m_Locked)
        return 0;
    // One with a copy is being written, or was written all the time: left unwritten as long
    // too (the models of a level played before), its copy is what goes back, and it counts
    // as written all the time no more.
    uint8_t* bytes = buffer->m_Data;
    if (bytes && m_Frame - buffer->m_WrittenFrame < DX_IDLE_FRAMES)
        return 0;
    if (!bytes)
    {
        bytes = static_cast<uint8_t*>(malloc(buffer->m_Length));
        if (!bytes)
            return 0;
        glBindBuffer(GL_COPY_READ_BUFFER, buffer->m_Name);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, buffer->m_Length, bytes);
    }
    buffer->m_Packed = Pack(bytes, buffer->m_Length, &buffer->m_PackedLength);
    if (!buffer->m_Packed)
    {
        if (bytes != buffer->m_Data)
            free(bytes);
        return 0;
    }
    UnlistCopy(m_Copies, buffer);
    buffer->m_Data = nullptr;
    buffer->m_KeepCopy = false;
    glDeleteBuffers(1, &buffer->m_Name);
    glGenBuffers(1, &buffer->m_Name);
    Left(buffer, m_CardBuffers);
    return buffer->m_Length;
}

size_t cD3DGLDevice::TakeOffCard(cD3DTexture* texture)
{
    if (m_Frame - texture->m_DrawnFrame < DX_IDLE_FRAMES || texture->m_LockedLevels || texture->m_KeepCopy)
        return 0;
    m_LayoutKnown = false;
    glBindTexture(GL_TEXTURE_2D, texture->m_Name);
    size_t moved = 0;
    for (uint32_t l = 0; l < texture->m_Levels; l++)
    {
        const cDXSurfaceDesc& d = texture->m_Surfaces[l].m_Desc;
        size_t bytes = size_t(d.m_Width) * d.m_Height * 4;
        uint8_t* pixels = static_cast<uint8_t*>(malloc(bytes));
        if (pixels)
        {
            glGetTexImage(GL_TEXTURE_2D, l, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
            texture->m_Packed[l] = Pack(pixels, bytes, &texture->m_PackedLength[l]);
            if (!texture->m_Packed[l])
                free(pixels);
        }
        if (!texture->m_Packed[l])
        {
            // No memory to pack it in: it stays on the card, whole.
            for (uint32_t k = 0; k <= l; k++)
                DropPacked(&texture->m_Packed[k], &texture->m_PackedLength[k]);
            return 0;
        }
        moved += bytes;
    }
    glDeleteTextures(1, &texture->m_Name);
    glGenTextures(1, &texture->m_Name);
    Left(texture, m_CardTextures);
    return moved;
}

void cD3DGLDevice::SendBackIdle()
{
    size_t moved = 0;
    for (size_t n = 0; n < SWEEP_LOOKS && moved < SWEEP_BYTES; n++)
    {
        size_t buffers = m_CardBuffers.size(), total = buffers + m_CardTextures.size();
        if (total == 0)
            return;
        if (m_SweepAt >= total)
            m_SweepAt = 0;
        size_t sent = m_SweepAt < buffers ? TakeOffCard(m_CardBuffers[m_SweepAt])
                                          : TakeOffCard(m_CardTextures[m_SweepAt - buffers]);
        // One sent back leaves its place to the last of its list.
        if (sent == 0)
            m_SweepAt++;
        moved += sent;
    }
}

void cD3DGLDevice::UploadBuffer(cD3DBuffer* buffer)
{
    if (buffer->m_OnCard)
    {
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->m_Name);
        glBufferSubData(GL_COPY_WRITE_BUFFER, buffer->m_LockOffset, buffer->m_LockSize,
                        buffer->m_Data + buffer->m_LockOffset);
    }
    ListCopy(buffer);
}

// The copy goes at the first Present after a frame that leaves the buffer alone, packed while
// the buffer waits for its first draw.
void cD3DGLDevice::ListCopy(cD3DBuffer* buffer)
{
    buffer->m_WrittenFrame = m_Frame;
    if (!buffer->m_KeepCopy && !buffer->m_Listed)
    {
        m_Copies.push_back(buffer);
        buffer->m_Listed = true;
    }
}

bool cD3DGLDevice::FetchBuffer(cD3DBuffer* buffer, uint32_t flags)
{
    buffer->m_Data = static_cast<uint8_t*>(malloc(buffer->m_Length));
    if (!buffer->m_Data)
        return false;
    if (!buffer->m_OnCard)
    {
        // Still waiting for its first draw: its copy is its bytes, packed again once left
        // alone.
        if (!(flags & DXLOCK_DISCARD) &&
            !Unpack(buffer->m_Packed, buffer->m_PackedLength, buffer->m_Data, buffer->m_Length))
        {
            free(buffer->m_Data);
            buffer->m_Data = nullptr;
            return false;
        }
        DropPacked(&buffer->m_Packed, &buffer->m_PackedLength);
        ListCopy(buffer);
        return true;
    }
    if (!(flags & DXLOCK_DISCARD))
    {
        glBindBuffer(GL_COPY_READ_BUFFER, buffer->m_Name);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, buffer->m_Length, buffer->m_Data);
    }
    // Locked again soon after its last lock: one the game writes all the time, which then
    // costs no fetch a lock. One locked only now and then (a level's world, rebuilt when the
    // next level starts) lets its copy go again once a frame leaves it alone.
    if (m_Frame - buffer->m_WrittenFrame <= DX_REWRITE_FRAMES)
        buffer->m_KeepCopy = true;
    else
        ListCopy(buffer);
    return true;
}

void cD3DGLDevice::DropQuietCopies()
{
    for (size_t i = 0; i < m_Copies.size();)
    {
        cD3DBuffer* b = m_Copies[i];
        if (b->m_Locked || b->m_WrittenFrame == m_Frame)
        {
            i++;
            continue;
        }
        if (!b->m_OnCard)
        {
            NoteChange();
            b->m_Packed = Pack(b->m_Data, b->m_Length, &b->m_PackedLength);
            if (b->m_Packed)
                b->m_Data = nullptr;
            // No memory to pack it in: it goes to the card as it is.
            else if (!PutOnCard(b))
            {
                i++;
                continue;
            }
        }
        free(b->m_Data);
        b->m_Data = nullptr;
        b->m_Listed = false;
        m_Copies[i] = m_Copies.back();
        m_Copies.pop_back();
    }
    m_Frame++;
}

void cD3DGLDevice::ForgetBuffer(cD3DBuffer* buffer)
{
    UnlistCopy(m_Copies, buffer);
    UnlistOnCard(m_CardBuffers, buffer);
    if (m_Stream == buffer)
        m_Stream = nullptr;
    if (m_Indices == buffer)
        m_Indices = nullptr;
    if (buffer->m_Name)
        glDeleteBuffers(1, &buffer->m_Name);
    buffer->m_Name = 0;
    // A name GL hands out again must not pass for the layout set with the one deleted.
    m_LayoutKnown = false;
}

DXRESULT cD3DGLDevice::SetRenderState(int state, uint32_t value)
{
    if (state < 0 || state >= DXRS_COUNT)
        return DXERR_INVALIDCALL;
    m_RenderStates[state] = value;
    m_Dirty = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::SetTextureStageState(int stage, int type, uint32_t value)
{
    if (stage < 0 || stage >= DX_STAGE_MAX || type < 0 || type >= DXTSS_COUNT)
        return DXERR_INVALIDCALL;
    m_StageStates[stage][type] = value;
    m_Dirty = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::SetTransform(int transform, const float* matrix)
{
    if (transform < 0 || transform >= DXTS_COUNT)
        return DXERR_INVALIDCALL;
    memcpy(m_Transforms[transform], matrix, sizeof m_Transforms[transform]);
    m_Dirty = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::SetViewport(const cDXViewport& viewport)
{
    if (viewport.m_X + viewport.m_Width > m_TargetWidth || viewport.m_Y + viewport.m_Height > m_TargetHeight)
        return DXERR_INVALIDCALL;
    m_Viewport = viewport;
    m_Dirty = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::SetMaterial(const cDXMaterial& material)
{
    m_Material = material;
    m_Dirty = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::SetVertexShader(uint32_t format)
{
    m_VertexFormat = format;
    m_Dirty = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::SetStreamSource(int stream, cD3DVertexBuffer* buffer, uint32_t stride)
{
    if (stream != 0)
        return DXERR_INVALIDCALL;
    m_Stream = buffer;
    m_Stride = stride;
    return DX_OK;
}

DXRESULT cD3DGLDevice::SetIndices(cD3DIndexBuffer* buffer, uint32_t baseVertex)
{
    m_Indices = buffer;
    m_BaseVertex = baseVertex;
    return DX_OK;
}

// What the program for the current states fixes. Fields a state leaves unread are zero, so
// states that draw alike share one program.
uint64_t cD3DGLDevice::StateKey() const
{
    const uint32_t* rs = m_RenderStates;
    const uint32_t* st = m_StageStates[0];
    uint64_t key = 0;
    bool texture = m_Textures[0] != nullptr;
    SetKeyField(&key, K_HASTEXTURE, texture);
    if (texture)
    {
        SetKeyField(&key, K_HASTEXCOORD, (m_VertexFormat & DXFVF_TEX1) != 0);
        SetKeyField(&key, K_TEXTRANSFORM, st[DXTSS_TEXTURETRANSFORMFLAGS] == DXTTFF_COUNT2);
    }
    SetKeyField(&key, K_HASCOLOUR, (m_VertexFormat & DXFVF_DIFFUSE) != 0);
    SetKeyField(&key, K_LIGHTING, rs[DXRS_LIGHTING] != 0);
    // An operation's arguments: the picture, the factor, or the vertex colour for any other.
    const int ops[2][3] = {{DXTSS_COLOROP, DXTSS_COLORARG1, DXTSS_COLORARG2},
                           {DXTSS_ALPHAOP, DXTSS_ALPHAARG1, DXTSS_ALPHAARG2}};
    const int fields[2][3] = {{K_COLOUROP, K_COLOURARG1, K_COLOURARG2}, {K_ALPHAOP, K_ALPHAARG1, K_ALPHAARG2}};
    for (int i = 0; i < 2; i++)
    {
        uint32_t op = st[ops[i][0]];
        if (op != DXTOP_SELECTARG1 && op != DXTOP_SELECTARG2 && op != DXTOP_MODULATE)
            continue;
        SetKeyField(&key, fields[i][0], op);
        for (int a = 1; a <= 2; a++)
        {
            uint32_t arg = st[ops[i][a]];
            bool read = op == DXTOP_MODULATE || (a == 1 ? op == DXTOP_SELECTARG1 : op == DXTOP_SELECTARG2);
            if (read && (arg == DXTA_TEXTURE || arg == DXTA_TFACTOR))
                SetKeyField(&key, fields[i][a], arg);
        }
    }
    // A test that always passes is no test; one of no known function never passes.
    uint32_t func = rs[DXRS_ALPHAFUNC];
    if (rs[DXRS_ALPHATESTENABLE] && func != DXCMP_ALWAYS)
    {
        SetKeyField(&key, K_ALPHATEST, 1);
        SetKeyField(&key, K_ALPHAFUNC, func >= DXCMP_LESS && func < DXCMP_ALWAYS ? func : DXCMP_NEVER);
    }
    uint32_t fogMode = rs[DXRS_FOGTABLEMODE] != DXFOG_NONE ? rs[DXRS_FOGTABLEMODE] : rs[DXRS_FOGVERTEXMODE];
    if (rs[DXRS_FOGENABLE] && fogMode != DXFOG_NONE)
    {
        SetKeyField(&key, K_FOG, 1);
        SetKeyField(&key, K_FOGMODE, fogMode <= DXFOG_LINEAR ? fogMode : 0);
    }
    SetKeyField(&key, K_TINT, m_PixelShader != 0);
    return key;
}

// The all-purpose program, made when a key first needs it: the driver holds a large one
// for as long as it lives, and a game whose keys all have their programs never draws with it.
cGLProgram* cD3DGLDevice::General()
{
    if (!m_General.m_Name && !m_GeneralTried)
    {
        m_GeneralTried = true;
        StartProgram();
        Link(GENERAL_DEFINES, &m_General);
    }
    return &m_General;
}

// Each key's program is made the first time the key is drawn with, and kept.
cGLProgram* cD3DGLDevice::ProgramFor(uint64_t key)
{
    for (uint32_t i = 0; i < m_ProgramCount; i++)
        if (m_Programs[i].m_Key == key)
            return m_Programs[i].m_Name ? &m_Programs[i] : General();
    if (m_ProgramCount == MAX_PROGRAMS)
        return General();
    cGLProgram* program = &m_Programs[m_ProgramCount++];
    program->m_Key = key;
    char defines[1024];
    KeyDefines(key, defines, sizeof defines);
    // The caller makes the one it returns current again.
    StartProgram();
    return Link(defines, program) ? program : General();
}

void cD3DGLDevice::ApplyFixed(const cGLFixed& w)
{
    cGLFixed& f = m_Fixed;
    const bool all = !m_FixedKnown;
    if (all || memcmp(f.m_Viewport, w.m_Viewport, sizeof f.m_Viewport) != 0)
        glViewport(w.m_Viewport[0], w.m_Viewport[1], w.m_Viewport[2], w.m_Viewport[3]);
    if (all || f.m_MinZ != w.m_MinZ || f.m_MaxZ != w.m_MaxZ)
        glDepthRange(w.m_MinZ, w.m_MaxZ);
    if (all || f.m_DepthTest != w.m_DepthTest)
        w.m_DepthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    if (all || f.m_DepthMask != w.m_DepthMask)
        glDepthMask(static_cast<GLboolean>(w.m_DepthMask));
    if (all || f.m_DepthFunc != w.m_DepthFunc)
        glDepthFunc(w.m_DepthFunc);
    if (all || f.m_Cull != w.m_Cull)
        w.m_Cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    if (all || f.m_CullFace != w.m_CullFace)
        glCullFace(w.m_CullFace);
    if (all || f.m_PolygonMode != w.m_PolygonMode)
        glPolygonMode(GL_FRONT_AND_BACK, w.m_PolygonMode);
    if (all || f.m_Blend != w.m_Blend)
        w.m_Blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    if (all || f.m_Src != w.m_Src || f.m_Dest != w.m_Dest)
        glBlendFunc(w.m_Src, w.m_Dest);
    if (all || f.m_WrapS != w.m_WrapS)
        glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_S, w.m_WrapS);
    if (all || f.m_WrapT != w.m_WrapT)
        glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_T, w.m_WrapT);
    if (all || f.m_Mag != w.m_Mag)
        glSamplerParameteri(m_Sampler, GL_TEXTURE_MAG_FILTER, w.m_Mag);
    if (all || f.m_Min != w.m_Min)
        glSamplerParameteri(m_Sampler, GL_TEXTURE_MIN_FILTER, w.m_Min);
    f = w;
    m_FixedKnown = true;
}

void cD3DGLDevice::ApplyStates()
{
    const uint32_t* rs = m_RenderStates;
    cGLProgram* program = ProgramFor(StateKey());
    if (program != m_Current)
    {
        glUseProgram(program->m_Name);
        m_Current = program;
    }

    cGLFixed w = {};
    w.m_Viewport[0] = static_cast<GLint>(m_Viewport.m_X);
    w.m_Viewport[1] = GLRow(m_Viewport.m_Y, m_Viewport.m_Height);
    w.m_Viewport[2] = static_cast<GLint>(m_Viewport.m_Width);
    w.m_Viewport[3] = static_cast<GLint>(m_Viewport.m_Height);
    w.m_MinZ = m_Viewport.m_MinZ;
    w.m_MaxZ = m_Viewport.m_MaxZ;
    w.m_DepthTest = rs[DXRS_ZENABLE] != 0;
    w.m_DepthMask = rs[DXRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE;
    w.m_DepthFunc = CompareFunc(rs[DXRS_ZFUNC]);
    // On screen clockwise is anticlockwise to GL here, because the target's row 0 is its
    // top row: GL's front faces are the device's clockwise ones. Where nothing is culled the
    // face to cull keeps what it was.
    w.m_Cull = rs[DXRS_CULLMODE] == DXCULL_CW || rs[DXRS_CULLMODE] == DXCULL_CCW;
    w.m_CullFace = rs[DXRS_CULLMODE] == DXCULL_CW    ? GL_FRONT
                   : rs[DXRS_CULLMODE] == DXCULL_CCW ? GL_BACK
                   : m_FixedKnown                    ? m_Fixed.m_CullFace
                                                     : GL_BACK;
    w.m_PolygonMode = rs[DXRS_FILLMODE] == DXFILL_WIREFRAME ? GL_LINE
                      : rs[DXRS_FILLMODE] == DXFILL_POINT   ? GL_POINT
                                                            : GL_FILL;
    w.m_Blend = rs[DXRS_ALPHABLENDENABLE] != 0;
    w.m_Src = w.m_Blend ? BlendFactor(rs[DXRS_SRCBLEND]) : m_FixedKnown ? m_Fixed.m_Src : GL_ONE;
    w.m_Dest = w.m_Blend ? BlendFactor(rs[DXRS_DESTBLEND]) : m_FixedKnown ? m_Fixed.m_Dest : GL_ZERO;

    const uint32_t* st = m_StageStates[0];
    w.m_WrapS = Address(st[DXTSS_ADDRESSU]);
    w.m_WrapT = Address(st[DXTSS_ADDRESSV]);
    bool magPoint = st[DXTSS_MAGFILTER] == DXTEXF_POINT || st[DXTSS_MAGFILTER] == DXTEXF_NONE;
    bool minPoint = st[DXTSS_MINFILTER] == DXTEXF_POINT || st[DXTSS_MINFILTER] == DXTEXF_NONE;
    GLint minFilter = minPoint ? GL_NEAREST : GL_LINEAR;
    if (st[DXTSS_MIPFILTER] == DXTEXF_POINT)
        minFilter = minPoint ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    else if (st[DXTSS_MIPFILTER] >= DXTEXF_LINEAR)
        minFilter = minPoint ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    w.m_Mag = magPoint ? GL_NEAREST : GL_LINEAR;
    w.m_Min = minFilter;
    ApplyFixed(w);

    SetMatrix(program, U_WORLD, m_Transforms[DXTS_WORLD]);
    SetMatrix(program, U_VIEW, m_Transforms[DXTS_VIEW]);
    SetMatrix(program, U_PROJECTION, m_Transforms[DXTS_PROJECTION]);
    SetMatrix(program, U_TEXMATRIX, m_Transforms[DXTS_TEXTURE0]);
    SetInt(program, U_HASCOLOUR, (m_VertexFormat & DXFVF_DIFFUSE) != 0);
    SetInt(program, U_HASTEXCOORD, (m_VertexFormat & DXFVF_TEX1) != 0);
    SetInt(program, U_TEXTRANSFORM, st[DXTSS_TEXTURETRANSFORMFLAGS] == DXTTFF_COUNT2);
    SetInt(program, U_LIGHTING, rs[DXRS_LIGHTING] != 0);
    float c[4];
    ColourOf(rs[DXRS_AMBIENT], c);
    SetVector(program, U_AMBIENT, c);
    SetVector(program, U_MATDIFFUSE, &m_Material.m_Diffuse.r);
    SetVector(program, U_MATAMBIENT, &m_Material.m_Ambient.r);
    SetVector(program, U_MATEMISSIVE, &m_Material.m_Emissive.r);
    uint32_t fogMode = rs[DXRS_FOGTABLEMODE] != DXFOG_NONE ? rs[DXRS_FOGTABLEMODE] : rs[DXRS_FOGVERTEXMODE];
    bool fog = rs[DXRS_FOGENABLE] && fogMode != DXFOG_NONE;
    SetInt(program, U_FOGMODE, fog ? static_cast<GLint>(fogMode) : 0);
    SetInt(program, U_FOG, fog);
    SetFloat(program, U_FOGSTART, BitsFloat(rs[DXRS_FOGSTART]));
    SetFloat(program, U_FOGEND, BitsFloat(rs[DXRS_FOGEND]));
    SetFloat(program, U_FOGDENSITY, BitsFloat(rs[DXRS_FOGDENSITY]));
    ColourOf(rs[DXRS_FOGCOLOR], c);
    SetVector(program, U_FOGCOLOUR, c);
    SetInt(program, U_HASTEXTURE, m_Textures[0] != nullptr);
    SetInt(program, U_COLOUROP, st[DXTSS_COLOROP]);
    SetInt(program, U_COLOURARG1, st[DXTSS_COLORARG1]);
    SetInt(program, U_COLOURARG2, st[DXTSS_COLORARG2]);
    SetInt(program, U_ALPHAOP, st[DXTSS_ALPHAOP]);
    SetInt(program, U_ALPHAARG1, st[DXTSS_ALPHAARG1]);
    SetInt(program, U_ALPHAARG2, st[DXTSS_ALPHAARG2]);
    SetInt(program, U_ALPHATEST, rs[DXRS_ALPHATESTENABLE] != 0);
    SetInt(program, U_ALPHAFUNC, rs[DXRS_ALPHAFUNC]);
    SetFloat(program, U_ALPHAREF, static_cast<float>(rs[DXRS_ALPHAREF] & 0xFF));
    const float white[4] = {1, 1, 1, 1};
    SetVector(program, U_TFACTOR, white);
    // The pixel shader's part: the picture and colour times constant 0.
    SetVector(program, U_TINT, m_PixelShader ? m_PixelConstants[0] : white);
    m_Dirty = false;
}

bool cD3DGLDevice::PrepareDraw()
{
    if (!m_Stream || !(m_VertexFormat & DXFVF_XYZ) || m_Stride == 0)
        return false;
    if (!PutOnCard(m_Stream) || (m_Textures[0] && !PutOnCard(m_Textures[0])))
        return false;
    m_Stream->m_DrawnFrame = m_Frame;
    if (m_Textures[0])
        m_Textures[0]->m_DrawnFrame = m_Frame;
    if (m_Dirty)
        ApplyStates();
    const cGLLayout wanted = {m_Textures[0] ? m_Textures[0]->m_Name : 0, m_Stream->m_Name, m_Stride, m_VertexFormat};
    if (m_LayoutKnown && wanted.m_Buffer == m_Layout.m_Buffer && wanted.m_Stride == m_Layout.m_Stride &&
        wanted.m_Format == m_Layout.m_Format)
    {
        if (wanted.m_Texture != m_Layout.m_Texture)
            glBindTexture(GL_TEXTURE_2D, wanted.m_Texture);
        m_Layout.m_Texture = wanted.m_Texture;
        return true;
    }
    m_Layout = wanted;
    m_LayoutKnown = true;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, wanted.m_Texture);
    glBindBuffer(GL_ARRAY_BUFFER, m_Stream->m_Name);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, m_Stride, nullptr);
    uintptr_t offset = 12;
    if (m_VertexFormat & DXFVF_DIFFUSE)
    {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, m_Stride, reinterpret_cast<void*>(offset));
        offset += 4;
    }
    else
        glDisableVertexAttribArray(1);
    if (m_VertexFormat & DXFVF_TEX1)
    {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, m_Stride, reinterpret_cast<void*>(offset));
    }
    else
        glDisableVertexAttribArray(2);
    return true;
}

namespace
{
    bool Shape(int type, uint32_t primitives, GLenum* mode, GLsizei* count)
    {
        switch (type)
        {
        case DXPT_LINELIST: *mode = GL_LINES; *count = primitives * 2; return true;
        case DXPT_TRIANGLELIST: *mode = GL_TRIANGLES; *count = primitives * 3; return true;
        case DXPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; *count = primitives + 2; return true;
        default: return false;
        }
    }
}

DXRESULT cD3DGLDevice::DrawPrimitive(int type, uint32_t startVertex, uint32_t primitives)
{
    GLenum mode;
    GLsizei count;
    if (!Shape(type, primitives, &mode, &count) || !PrepareDraw())
        return DXERR_INVALIDCALL;
    if ((startVertex + count) * static_cast<uint64_t>(m_Stride) > m_Stream->m_Length)
        return DXERR_INVALIDCALL;
    if (primitives)
        glDrawArrays(mode, startVertex, count);
    Drawn(primitives);
    return DX_OK;
}

DXRESULT cD3DGLDevice::DrawIndexedPrimitive(int type, uint32_t, uint32_t, uint32_t startIndex, uint32_t primitives)
{
    GLenum mode;
    GLsizei count;
    if (!m_Indices || !Shape(type, primitives, &mode, &count) || !PrepareDraw())
        return DXERR_INVALIDCALL;
    if ((startIndex + count) * 2ull > m_Indices->m_Length)
        return DXERR_INVALIDCALL;
    if (!PutOnCard(m_Indices))
        return DXERR_OUTOFVIDEOMEMORY;
    m_Indices->m_DrawnFrame = m_Frame;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices->m_Name);
    if (primitives)
        glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, reinterpret_cast<void*>(startIndex * 2ull),
                                 m_BaseVertex);
    Drawn(primitives);
    return DX_OK;
}

DXRESULT cD3DGLDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t)
{
    GLbitfield bits = 0;
    if (flags & DXCLEAR_TARGET)
    {
        float c[4];
        ColourOf(colour, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & DXCLEAR_ZBUFFER)
    {
        glClearDepth(z);
        glDepthMask(GL_TRUE);
        m_Fixed.m_DepthMask = GL_TRUE;
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    // A clear covers the viewport only.
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_Viewport.m_X, GLRow(m_Viewport.m_Y, m_Viewport.m_Height), m_Viewport.m_Width, m_Viewport.m_Height);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    m_Dirty = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::BeginScene()
{
    if (m_InScene)
        return DXERR_INVALIDCALL;
    m_InScene = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::EndScene()
{
    if (!m_InScene)
        return DXERR_INVALIDCALL;
    m_InScene = false;
    return DX_OK;
}

DXRESULT cD3DGLDevice::Present()
{
    // The frame goes to the rasteriser whole at the swap.
    m_Unfinished = 0;
    DropQuietCopies();
    SendBackIdle();
    ReleaseScratch();
    if (m_Changed && m_Frame - m_ChangeFrame >= DX_SETTLE_FRAMES)
    {
        if (m_Compiled)
            glReleaseShaderCompiler();
        m_Compiled = false;
        malloc_trim(0);
        m_Changed = false;
    }
    int w, h;
    WinGetGLDrawableSize(m_Window, &w, &h);
    if (w <= 0 || h <= 0)
        return DX_OK;   // nothing to show into (minimised)
    bool fits = static_cast<uint32_t>(w) == m_Width && static_cast<uint32_t>(h) == m_Height;
    if (m_Direct && fits)
    {
        WinSwapGLWindow(m_Window);
        return DX_OK;
    }
    if (m_Direct)
    {
        // The window changed size under the back buffer: its picture moves offscreen,
        // where it is scaled to the window from now on.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Framebuffer);
        glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        m_Direct = false;
    }
    // Rows from the top go to the window's top: GL counts the window from the bottom. A
    // window of other proportions (a full screen the display could not give the mode) shows
    // the picture at its own, centred between black bars.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const cWinRect to = WinFitPicture(static_cast<int>(m_Width), static_cast<int>(m_Height), w, h);
    if (to.m_Left != 0 || to.m_Top != 0)
    {
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
    }
    const int top = h - to.m_Top, bottom = h - to.m_Bottom;
    glBlitFramebuffer(0, 0, m_Width, m_Height, to.m_Left, m_BackBottomFirst ? bottom : top, to.m_Right,
                      m_BackBottomFirst ? top : bottom, GL_COLOR_BUFFER_BIT, fits ? GL_NEAREST : GL_LINEAR);
    if (fits && m_WindowKeeps && !m_BackAlpha)
    {
        // The window holds the picture now and keeps it: it is the back buffer from here
        // on, with the depth it had (cleared where the formats do not let it be copied).
        ClearGLErrors();
        glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        if (glGetError() != GL_NO_ERROR)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDepthMask(GL_TRUE);
            m_Fixed.m_DepthMask = GL_TRUE;
            glClearDepth(1.0);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        m_Direct = true;
    }
    WinSwapGLWindow(m_Window);
    BindTarget(m_Target, m_DepthTarget);
    m_Dirty = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::ReadBackBuffer(int x, int y, int width, int height, uint8_t* pixels)
{
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || static_cast<uint32_t>(x + width) > m_Width ||
        static_cast<uint32_t>(y + height) > m_Height)
        return DXERR_INVALIDCALL;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, BackFramebuffer());
    if (!m_BackBottomFirst)
    {
        glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        return DX_OK;
    }
    glReadPixels(x, m_Height - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    // Bottom row first from GL: turned over in place.
    size_t row = size_t(width) * 4;
    uint8_t swap[256];
    for (int top = 0, bottom = height - 1; top < bottom; top++, bottom--)
        for (size_t at = 0; at < row; at += sizeof swap)
        {
            size_t n = row - at < sizeof swap ? row - at : sizeof swap;
            uint8_t* a = pixels + top * row + at;
            uint8_t* b = pixels + bottom * row + at;
            memcpy(swap, a, n);
            memcpy(a, b, n);
            memcpy(b, swap, n);
        }
    return DX_OK;
}

DXRESULT cD3DGLDevice::ReadSurface(cD3DSurface* surface, uint8_t* pixels)
{
    const cDXSurfaceDesc& d = surface->m_Desc;
    if (surface->m_Kind == DXSURFACE_BACKBUFFER)
        return ReadBackBuffer(0, 0, d.m_Width, d.m_Height, pixels);
    if (surface->m_Kind != DXSURFACE_LEVEL)
        return DXERR_INVALIDCALL;
    cD3DTexture* t = surface->m_Texture;
    uint32_t level = surface->m_Level;
    size_t bytes = size_t(d.m_Width) * d.m_Height * 4;
    if (t->m_Pixels[level])
    {
        memcpy(pixels, t->m_Pixels[level], bytes);
        return DX_OK;
    }
    if (!t->m_OnCard)
    {
        if (!t->m_Packed[level])
            memset(pixels, 0, bytes);
        else if (!Unpack(t->m_Packed[level], t->m_PackedLength[level], pixels, bytes))
            return DXERR_OUTOFMEMORY;
        return DX_OK;
    }
    // A render target's rows were drawn top first, like the back buffer's. The frame drawn
    // into it is finished first: a driver drawing on threads of its own can still be at it,
    // and the texture read back would show part of the frame, or none.
    glFinish();
    m_LayoutKnown = false;
    glBindTexture(GL_TEXTURE_2D, t->m_Name);
    glGetTexImage(GL_TEXTURE_2D, surface->m_Level, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    return DX_OK;
}

DXRESULT cD3DGLDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, int32_t format,
                                     int32_t pool, cD3DTexture** texture)
{
    *texture = nullptr;
    cD3DTexture* t = new cD3DTexture;
    bool outOfMemory;
    // Only the textures written every frame keep their copy between locks.
    if (!DXInitTexture(t, this, width, height, levels, usage, format, pool, MAX_TEXTURE, (usage & DXUSAGE_DYNAMIC) != 0,
                       &outOfMemory))
    {
        delete t;
        return outOfMemory ? DXERR_OUTOFMEMORY : DXERR_INVALIDCALL;
    }
    glGenTextures(1, &t->m_Name);
    if (!WaitsForDraw(usage, pool) && !PutOnCard(t))
    {
        t->Release();
        return DXERR_OUTOFVIDEOMEMORY;
    }
    *texture = t;
    return DX_OK;
}

// Gives the card every level of a texture: its copy, its packed pixels (which go then) or,
// never written, zeros; a render target's picture is the card's own.
bool cD3DGLDevice::PutOnCard(cD3DTexture* texture)
{
    if (texture->m_OnCard)
        return true;
    bool target = (texture->m_Usage & DXUSAGE_RENDERTARGET) != 0;
    m_LayoutKnown = false;
    glBindTexture(GL_TEXTURE_2D, texture->m_Name);
    ClearGLErrors();
    for (uint32_t l = 0; l < texture->m_Levels; l++)
    {
        const cDXSurfaceDesc& d = texture->m_Surfaces[l].m_Desc;
        size_t bytes = size_t(d.m_Width) * d.m_Height * 4;
        uint8_t* made = nullptr;
        const uint8_t* pixels = texture->m_Pixels[l];
        if (!pixels && !target)
        {
            made = static_cast<uint8_t*>(texture->m_Packed[l] ? malloc(bytes) : calloc(bytes, 1));
            if (!made || (texture->m_Packed[l] && !Unpack(texture->m_Packed[l], texture->m_PackedLength[l], made, bytes)))
            {
                free(made);
                return false;
            }
            pixels = made;
        }
        glTexImage2D(GL_TEXTURE_2D, l, PICTURE_FORMAT, d.m_Width, d.m_Height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        free(made);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture->m_Levels - 1);
    if (glGetError() == GL_OUT_OF_MEMORY)
        return false;
    // The card holds the levels now: their packed bytes go.
    for (uint32_t l = 0; l < texture->m_Levels; l++)
        DropPacked(&texture->m_Packed[l], &texture->m_PackedLength[l]);
    Arrived(texture, m_CardTextures);
    return true;
}

DXRESULT cD3DGLDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, int32_t format, int32_t,
                                                 cD3DSurface** surface)
{
    *surface = nullptr;
    if (width == 0 || height == 0 || width > MAX_TEXTURE || height > MAX_TEXTURE || format != DXFMT_D16)
        return DXERR_INVALIDCALL;
    cD3DSurface* s = new cD3DSurface;
    DXInitDepthSurface(s, this, width, height, format);
    glGenRenderbuffers(1, &s->m_Name);
    glBindRenderbuffer(GL_RENDERBUFFER, s->m_Name);
    ClearGLErrors();
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    if (glGetError() == GL_OUT_OF_MEMORY)
    {
        s->Release();
        return DXERR_OUTOFVIDEOMEMORY;
    }
    *surface = s;
    return DX_OK;
}

DXRESULT cD3DGLDevice::SetRenderTarget(cD3DSurface* colour, cD3DSurface* depth)
{
    cD3DSurface* target = colour ? colour : m_Target;
    if (target->m_Kind != DXSURFACE_BACKBUFFER &&
        (target->m_Kind != DXSURFACE_LEVEL || !(target->m_Desc.m_Usage & DXUSAGE_RENDERTARGET)))
        return DXERR_INVALIDCALL;
    if (depth && (depth->m_Kind == DXSURFACE_LEVEL || depth->m_Kind == DXSURFACE_BACKBUFFER ||
                  depth->m_Desc.m_Width < target->m_Desc.m_Width || depth->m_Desc.m_Height < target->m_Desc.m_Height))
        return DXERR_INVALIDCALL;
    if (!BindTarget(target, depth))
    {
        BindTarget(m_Target, m_DepthTarget);
        return DXERR_INVALIDCALL;
    }
    m_Target = target;
    m_DepthTarget = depth;
    m_TargetWidth = target->m_Desc.m_Width;
    m_TargetHeight = target->m_Desc.m_Height;
    m_Viewport = {0, 0, m_TargetWidth, m_TargetHeight, 0.0f, 1.0f};
    m_Dirty = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::GetRenderTarget(cD3DSurface** surface)
{
    m_Target->AddRef();
    *surface = m_Target;
    return DX_OK;
}

DXRESULT cD3DGLDevice::GetDepthStencilSurface(cD3DSurface** surface)
{
    *surface = m_DepthTarget;
    if (!m_DepthTarget)
        return DXERR_NOTAVAILABLE;
    m_DepthTarget->AddRef();
    return DX_OK;
}

DXRESULT cD3DGLDevice::SetTexture(int stage, cD3DTexture* texture)
{
    if (stage < 0 || stage >= DX_STAGE_MAX)
        return DXERR_INVALIDCALL;
    m_Textures[stage] = texture;
    m_Dirty = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::CreatePixelShader(const cDXShaderCode& code, uint32_t* handle)
{
    *handle = 0;
    uint32_t version = code.m_Count ? code.m_Tokens[0] : 0;
    if ((version >> 16) != 0xFFFF || (version & 0xFFFF) > 0x101)
        return DXERR_INVALIDCALL;
    *handle = ++m_PixelShadersMade;
    return DX_OK;
}

DXRESULT cD3DGLDevice::SetPixelShader(uint32_t handle)
{
    if (handle > m_PixelShadersMade)
        return DXERR_INVALIDCALL;
    m_PixelShader = handle;
    m_Dirty = true;
    return DX_OK;
}

DXRESULT cD3DGLDevice::DeletePixelShader(uint32_t handle)
{
    if (handle == 0 || handle > m_PixelShadersMade)
        return DXERR_INVALIDCALL;
    if (m_PixelShader == handle)
        SetPixelShader(0);
    return DX_OK;
}

DXRESULT cD3DGLDevice::SetPixelShaderConstant(uint32_t reg, const float* values, uint32_t count)
{
    if (reg >= DX_PIXEL_SHADER_CONSTANTS || count > DX_PIXEL_SHADER_CONSTANTS - reg)
        return DXERR_INVALIDCALL;
    memcpy(m_PixelConstants[reg], values, count * 4 * sizeof(float));
    m_Dirty = true;
    return DX_OK;
}

void cD3DGLDevice::UploadTexture(cD3DTexture* texture, uint32_t level)
{
    const cDXSurfaceDesc& d = texture->m_Surfaces[level].m_Desc;
    if (!texture->m_OnCard)
    {
        // Waiting for its first draw: the level is packed at once, a fraction of its size,
        // unless it is one the game repaints all the time. No memory to pack it in: the
        // level keeps its copy.
        if (texture->m_KeepCopy)
            return;
        size_t bytes = size_t(d.m_Width) * d.m_Height * 4;
        texture->m_Packed[level] = Pack(texture->m_Pixels[level], bytes, &texture->m_PackedLength[level]);
        if (texture->m_Packed[level])
            CopyWent(texture, level, m_Frame);
        NoteChange();
        return;
    }
    m_LayoutKnown = false;
    glBindTexture(GL_TEXTURE_2D, texture->m_Name);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, d.m_Width, d.m_Height, GL_BGRA, GL_UNSIGNED_BYTE,
                    texture->m_Pixels[level]);
    if (!(texture->m_Usage & DXUSAGE_DYNAMIC) && !texture->m_KeepCopy)
    {
        free(texture->m_Pixels[level]);
        CopyWent(texture, level, m_Frame);
    }
}

bool cD3DGLDevice::FetchTexture(cD3DTexture* texture, uint32_t level, uint32_t flags)
{
    const cDXSurfaceDesc& d = texture->m_Surfaces[level].m_Desc;
    // Written again in a later frame, and soon: a picture the game repaints all the time
    // (the title logo), which then costs no allocation a lock. Those filled twice while
    // loading, or again at the next level, still live on the card only.
    if (texture->m_CopyDropped && m_Frame != texture->m_DroppedFrame &&
        m_Frame - texture->m_DroppedFrame <= DX_REWRITE_FRAMES)
        texture->m_KeepCopy = true;
    size_t bytes = size_t(d.m_Width) * d.m_Height * 4;
    texture->m_Pixels[level] = static_cast<uint8_t*>(malloc(bytes));
    if (!texture->m_Pixels[level])
        return false;
    if (!texture->m_OnCard)
    {
        // Waiting for its first draw: the packed pixels, or zeros where none were written.
        uint8_t* pixels = texture->m_Pixels[level];
        if (!(flags & DXLOCK_DISCARD) && !texture->m_Packed[level])
            memset(pixels, 0, bytes);
        else if (!(flags & DXLOCK_DISCARD) &&
                 !Unpack(texture->m_Packed[level], texture->m_PackedLength[level], pixels, bytes))
        {
            free(texture->m_Pixels[level]);
            texture->m_Pixels[level] = nullptr;
            return false;
        }
        DropPacked(&texture->m_Packed[level], &texture->m_PackedLength[level]);
        return true;
    }
    if (!(flags & DXLOCK_DISCARD))
    {
        m_LayoutKnown = false;
        glBindTexture(GL_TEXTURE_2D, texture->m_Name);
        glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, texture->m_Pixels[level]);
    }
    return true;
}

void cD3DGLDevice::ForgetTexture(cD3DTexture* texture)
{
    UnlistOnCard(m_CardTextures, texture);
    for (cD3DTexture*& bound : m_Textures)
        if (bound == texture)
        {
            bound = nullptr;
            m_Dirty = true;
        }
    if (m_Target->m_Kind == DXSURFACE_LEVEL && m_Target->m_Texture == texture)
        TargetBackBuffer();
    if (texture->m_Name)
        glDeleteTextures(1, &texture->m_Name);
    texture->m_Name = 0;
    m_LayoutKnown = false;
}

void cD3DGLDevice::ForgetSurface(cD3DSurface* surface)
{
    if (m_DepthTarget == surface)
        TargetBackBuffer();
    if (surface->m_Name)
        glDeleteRenderbuffers(1, &surface->m_Name);
    surface->m_Name = 0;
}
