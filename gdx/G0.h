#pragma once
// The renderer: the one object GDX through which everything the player sees is drawn.
// It owns the main window, the graphics device and its reset, the two buffer pools, the
// quad-batch buffers and the render-state caches. Main thread only.
//
// What the renderer offers is the public part of cGDX below; what it needs from the rest of
// the game (sound, input, the pointer, the main loop) it asks through cGDXImports, which
// the program fills before CreateDXWindow. A missing import is skipped.

#include "gdx/GBufferPool.h"
#include "gdx/GQuadBatch.h"
#include "gdx/GTexture.h"
#include "platform/d3d/D3D.h"
#include "platform/win/Win.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRObject;
class cRSprite;
class cRTga;
class cRView;

#define GDX_RENDER_STATES 200
#define GDX_STAGE_STATES 32
#define GDX_BLEND_MODES 34
#define GDX_ALPHA_QUADS 256
#define GDX_BATCH_VERTICES 64
#define GDX_BATCH_INDICES 96
#define GDX_FOREGROUND_ROUNDS 5    // seconds-long tries for the window to come forward at start
#define GDX_RESET_TRIES 8          // device resets before the old parameters are put back
#define GDX_CLEAR_COLOUR 0x00000100
#define GDX_MESH_VERTEX_MAX 65535  // vertices one uploaded mesh may have: its indices are 16-bit

// The game's scene fog, as the views read it.
struct cGDXFog
{
    uint8_t m_On;
    float m_Start, m_End, m_Density;
    cRColour m_Colour;
};

// What the renderer needs from the rest of the game.
struct cGDXImports
{
    void (*FatalStartError)();                 // ends start-up (the "failed to start" box)
    void (*MeasureDesktop)(cWinRect* desktop); // the desktop rectangle windows are centred in
    bool (*InitInput)(cWinWindow* window);     // keyboard, joysticks and mouse; false ends start-up
    void (*ReleaseInput)();
    void (*ShowCursor)(bool show);             // the system cursor's show count
    bool (*CursorReleased)();                  // a system window owns the mouse (mailing a set)
    void (*PauseSound)();
    void (*ResumeSound)();
    bool (*IsMinimised)();                     // the main loop's minimised flag
    void (*SetMinimised)(bool minimised);
    void (*Quit)();                            // sets the main loop's quit flag
    void (*MouseButton)(int button, bool down);   // WINBUTTON_..., into the mouse latches
    void (*MouseWheel)(int step);              // +1 or -1, into the wheel latch
    void (*RestoreDisplayMode)();              // the desktop's own display mode and cursor
    bool (*OnePass)();                         // command letter 'q': hidden window, one pass
    bool (*LoadingScreenShown)();
    void (*RepaintLoadingScreen)();            // its next redraws paint everything again
    bool (*FogOn)();                           // the scene's fog is on
    bool (*RenderGame)();                      // draws every view; false: nothing drawn
    void (*SceneFog)(cGDXFog* fog);            // the game's scene fog
    void (*TintFlowers)();                     // new tints for the scenery's flowers
};

struct cGDXRenderStateEntry
{
    uint8_t m_Valid;
    uint32_t m_Value;
};

struct cGDXStageStateEntry
{
    uint8_t m_Valid;
    int32_t m_Type;
    uint32_t m_Value;
};

// Per-frame figures of the debug line.
struct cGDXFrameStats
{
    int64_t m_Primitives;
    int32_t m_DrawCalls;
    int32_t m_TextureChanges;
    int32_t m_VertexLocks;
    int32_t m_BatchFlushes;
};
extern cGDXFrameStats gFrameStats;

// The vertex of meshes, sprites and 2D quads (format 0x142).
struct cGDXVertex
{
    float x, y, z;
    uint32_t m_Colour;   // 0xAARRGGBB
    float u, v;
};
#define GDX_VERTEX_FORMAT (DXFVF_XYZ | DXFVF_DIFFUSE | DXFVF_TEX1)

class cGDX
{
public:
    // --- window and device ---
    // Makes the main window, the device and the input devices. False after a start-up
    // failure has been reported (FatalStartError).
    bool CreateDXWindow(const char* title);
    // Start values, the device (windowed) and the fixed buffers. False when the device
    // cannot be made (after FatalStartError).
    bool InitDX();
    // Releases everything the renderer holds; the window itself is the program's to destroy.
    void KillDXWindow();
    // 1 culls clockwise faces, 2 anticlockwise, anything else none.
    void SetCullMode(int kind);
    void Update();
    // The main window's procedure.
    static void WindowProc(cWinWindow* window, const cWinMessage& message);
    void SetImports(const cGDXImports& imports);

    // --- display switching and device reset ---
    void SetDisplayMode(bool fullScreen, bool firstTime);
    void ResetDisplayMode(bool fullScreen, bool firstTime);
    // False while the device is lost and cannot be reset yet; a device that can be reset is
    // reset to a window (and the settings follow).
    bool CheckDevice();
    void FitWindow();   // once per pass of the main loop
    void FitWindowToMode(bool fullScreen);
    void FillPresentParameters(bool fullScreen);
    // Caches forgotten, the fixed states set, the back buffer cleared twice.
    void ApplyInitialStates();
    // The client size of the window the settings choose: 640 × 480, 800 × 600 or 1024 × 768.
    static void WindowedSize(int* width, int* height);
    // Whether the window of size choice 0, 1 or 2 fits whole, frame and all, into the
    // desktop's usable area (without its panels).
    bool WindowSizeFits(int choice);
    // The chosen full-screen mode; false (and 0 × 0) when the mode list is empty.
    static bool ChosenMode(int* width, int* height);

    // --- state caches and blend modes ---
    DXRESULT SetRenderState(int state, uint32_t value);
    DXRESULT SetTextureStageState(int stage, int type, uint32_t value);
    void ClearRenderStateCache();
    void ClearStageStateCache();
    // Blend mode 0 to 33 as the three alpha-blend states; others are reported.
    void SetBlendMode(int mode);

    // --- what a device reset releases and restores (render targets, textures) ---
    void ReleaseAllTextures();
    void ReloadAllTextures();

    // --- textures (GTexture.cpp) ---
    // Binds an entry on stage 0 with the address modes of its flags, and sprite slot 71's
    // texture on stage 1; binding the current entry again is skipped unless forced.
    void SetTexture(cRTexture* entry, bool force);
    // Copies the entry's held picture into its device texture (after it changed in memory).
    void UploadTextureImage(int index);
    // One device-texture slot per entry registered so far, and every entry loaded: once,
    // after start-up has registered everything.
    void LoadAllTextures();
    // Sets an entry's file name and loads it; force makes the load ignore the no-change
    // test. An empty name does nothing and gives false.
    bool LoadTexture(int index, const char* fileName, bool force);
    // True when a texture was made from the entry's file or was already up to date; false
    // for a never-load entry, a missing file (GDX_DEBUG_TEXTURE shown instead) and an
    // entry registered after LoadAllTextures.
    bool LoadTextureEntry(int index);
    // The frame reloads the colour-amount (brightness) or hue (tint) entries.
    void RequestBrightnessReload();
    void RequestTintReload();
    void ReloadBrightnessTextures();
    void ReloadTintTextures();

    // --- sprites, 2D quads and the tint (GQuadBatch.cpp) ---
    // Opens the 2D batch for a 2D pass: no texture, no blend mode, no quads, buffer locked.
    void Begin2DBatch();
    // Adds a quad to the 2D batch, or flushes and closes it (the quad's command).
    void DrawQuad(const cGDXQuad& quad);
    // Sprites one draw each, with their own world and texture matrices. DrawSprite takes
    // the position in the camera's frame.
    void BeginSpritePass(const cRView* view);
    void DrawSprite(const cRVector& position, cRSprite* sprite);
    void EndSpritePass();
    // Sprites as camera-facing quads in world space, 16 to a draw; built from the sprite's
    // own position.
    void BeginSpriteBatch();
    void BatchSprite(const cRVector& position, cRSprite* sprite, int command);
    void FlushSpriteBatch();
    // The tint of meshes and sprites: the alpha quad of its alpha without pixel shaders.
    void SetTint(const cRColour& colour, bool force);
    // The lit variant: the colour becomes the material's emissive colour.
    void SetMaterialTint(const cRColour& colour);

    // --- the frame, views and the 2D set-up (GFrame.cpp) ---
    // Check, clear, requested reloads, scene begun, the game's views drawn, scene ended:
    // true when something was drawn.
    bool RenderFrame();
    // Shows the back buffer unless the suppress-Present byte is set.
    void Present();
    // Zeroes the primitive, draw-call and texture-change counts, then Clear.
    void ClearFrame();
    // The whole target; colour and depth, or depth only while motion blur keeps the last picture.
    void Clear();
    // Nesting-guarded scene brackets: a nested begin or an unmatched end is logged.
    void BeginScene();
    void EndScene();
    // The view's viewport, projection and camera (mirrored views flip the camera's second
    // column and test depth the other way), depth and fog states.
    void BeginView(cRView* view, bool late);
    // The 640 × 480 virtual screen over the viewport, (0, 0) top-left, the 2D batch open.
    void Begin2D();
    // Flushes the 2D batch and puts the current view's projection and camera back.
    void End2D();

    // --- render to texture, motion blur, grabs and the pixel shader (GRenderTexture.cpp) ---
    // On takes the motion-blur lock for its owner (refused, with a report, while another
    // owner holds it); off frees it. Both set the opacity mode to 0.
    void SetMotionBlur(bool on, const char* owner);
    // Makes the render texture when needed and, unless prepareOnly, draws into it.
    void BeginRenderTexture(bool prepareOnly);
    void DropRenderTexture();
    // Back to the back buffer, and the render texture laid over it at the fan's opacity.
    void ComposeRenderTexture();
    void ReleaseRenderTargets();
    // Saves the render texture's picture as a BMP file.
    void GrabBackBuffer(const char* fileName);
    // The render texture's picture in memory: a new 32-bit picture (tracked, freed with
    // RShellFree), alpha 255; null after an error when there is none or it cannot be read.
    cRTga* GrabPicture();
    // The largest power of two not above value; 0 below 1.
    static int RoundDownPow2(int value);
    // Assembles "Source/PixelShaderTest.txt" into the pixel shader; without it pixel
    // shaders are not used.
    void CreateTestShader();

    // "Draw Primitive Error": every checked device call that fails.
    void ReportFailure();

    // --- meshes ---
    // Builds the buffers of a built object: split vertices, the triangle list and, for a
    // one-texture mesh, one stitched strip. A rebuilt object keeps the records that fit.
    void UploadObject(cRObject* object);
    // The source's upload layout with a vertex buffer of the object's own, zeroed; the
    // index and strip buffers are shared. The source must be uploaded.
    void CloneObjectBuffers(cRObject* object, cRObject* source);
    // Every texture group of an uploaded object is drawn with the texture.
    void SetObjectTexture(cRObject* object, cRTexture* texture);
    // One indexed draw per texture group with the object's flags, matrix × scale and
    // blend mode; the u/v values move scrolling textures. Pass 1 draws the groups of the
    // current pass: those without an alpha channel in the normal pass, those with one late.
    void DrawObject(cRObject* object, const cRMatrix& matrix, float scale, float uOffset, float vOffset,
                    float uSize, float vSize, const cRColour& colour, int pass);
    // The crease edges of an outlined object that turn away from the eye, as lines.
    void DrawSilhouette(cRObject* object, const cRMatrix& matrix);

    // --- members ---
    uint8_t m_Ready;
    cD3D* m_D3D;
    cD3DDevice* m_Device;
    cDXPresentParameters m_Present;
    int32_t m_DesktopFormat;
    int32_t m_DeviceType;
    int32_t m_Width, m_Height;        // the back-buffer size of the next creation or reset
    uint32_t m_Behaviour;
    int32_t m_DepthFormat;
    int32_t m_MultiSampling;
    cDXCaps m_Caps;
    uint8_t m_FullScreen;
    uint8_t m_ChunkFade;              // stone chunks fade over their life; nothing sets it yet
    cDXVertexBufferPool m_VertexBuffers;
    cDXIndexBufferPool m_IndexBuffers;
    cDXVertexBuffer* m_BatchVertices[2];   // 2D quads, sprites
    cDXIndexBuffer* m_BatchIndices[2];
    cDXVertexBuffer* m_PlainQuad;
    cDXVertexBuffer* m_AlphaQuads[GDX_ALPHA_QUADS];
    cDXVertexBuffer* m_CurrentAlphaQuad;
    uint8_t m_DynamicTextures;
    uint8_t m_HardwareVertex;
    uint8_t m_PureDevice;
    char m_MotionBlurOwner[128];
    uint8_t m_MotionBlurLock;
    int32_t m_MaxTextureWidth, m_MaxTextureHeight;
    int32_t m_TextureMemory;          // MiB
    uint8_t m_LowTextureMemory;       // below 200 MiB: textures load at half size
    uint8_t m_MainLoopRunning;
    uint8_t m_SmallRenderTexture;
    int32_t m_SceneNesting;
    cGDXRenderStateEntry m_RenderStates[GDX_RENDER_STATES];
    cGDXStageStateEntry m_StageStates[GDX_STAGE_STATES];
    int32_t m_BlendMode;              // the last blend mode set, -1 none
    uint8_t m_SuppressPresent;
    uint8_t m_BrightnessReload;
    uint8_t m_TintReload;
    uint8_t m_PixelShaders;
    uint32_t m_PixelShader;
    cRColour m_Tint;
    cRTexture* m_CurrentTexture;      // bound on stage 0, null none
    cD3DTexture** m_TextureSlots;     // the device texture of each entry ("DirectX Texture name list")
    int32_t m_TextureSlotCount;
    cRView* m_CurrentView;            // the view opened last
    cRMatrix m_ViewMatrix;            // its view transform
    cRMatrix m_CameraMatrix;          // its camera (mirrored with the view)
    cGDXBatch m_Batches[2];           // GDX_BATCH_2D, GDX_BATCH_SPRITES
    cGDXTurn m_Turn;                  // set by the print queue for the 2D batch
    cGDXShift m_Shift;
    cRMatrix m_SpriteWorld;
    cDXMaterial m_SpriteMaterial;
    uint8_t m_SpriteMirrored;         // the sprite pass is in a mirrored view
    cRMatrix m_ProjectionMatrix;      // of the view opened last
    cRMatrix m_InverseCameraMatrix;   // its camera's inverse (sprites sort by it)
    float m_Aspect, m_FieldOfView, m_Near, m_Far;
    uint8_t m_LatePass;               // the view opened last is its late pass
    // Render to texture.
    cD3DTexture* m_RenderTexture;
    cD3DSurface* m_RenderSurface;
    cD3DSurface* m_RenderDepth;
    cD3DSurface* m_SavedTarget;       // the back buffer's, while the render texture is selected
    cD3DSurface* m_SavedDepth;
    uint8_t m_RenderActive;
    int32_t m_RenderWidth, m_RenderHeight;
    cDXVertexBuffer* m_Fan;           // 5 vertices: the corners and the centre
    cDXIndexBuffer* m_FanIndices;     // 4 triangles

    cWinWindow* m_Window;
    cGDXImports m_Imports;
    cWinRect m_RememberedRect;        // the window before the last switch to full screen
    cWinRect m_UsableArea;            // the desktop as the window was last placed in it
    uint8_t m_Remembered;
    uint8_t m_OwnMinimiseUnseen;      // the game minimised its window; the desktop has not said so yet

private:
    bool CreateDevice();
    void CreateFixedBuffers();
    void HandleMessage(const cWinMessage& message);
    bool OnePass() const;
    void FlushBatch(int batch, int command);
    void CloseBatch(int batch);
    void OpenBatch(int batch);
    void DrawFailed();
    void SetVirtualScreen();
};

extern cGDX GDX;
