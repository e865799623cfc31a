// One frame: the clear, the scene brackets, the views with their cameras and projections,
// and the 2D set-up of the virtual screen.

#include "gdx/G0.h"
#include "gdx/GView.h"

#include "shell/Config.h"
#include "shell/RCamera.h"
#include "shell/RLog.h"

#include <cstring>

namespace
{
    // Render states are passed as 32-bit integers, so a float state needs its bit pattern and not
    // its converted value: 1.0f goes in as 0x3F800000, not as 1.
    uint32_t FloatBits(float f)
    {
        uint32_t u;
        memcpy(&u, &f, 4);
        return u;
    }

    // Components are limited to 0..1 and rounded to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
    // Alpha lands in the top byte, so opaque red is 0xFFFF0000.
    uint32_t Argb(const cRColour& c)
    {
        auto byte = [](float v) { return static_cast<uint32_t>((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0f + 0.5f); };
        return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    }
}

// The size draws go to: the render texture's while it is selected, else the back buffer's.
static void TargetSize(const cGDX& gdx, uint32_t* width, uint32_t* height)
{
    if (gdx.m_RenderActive)
    {
        *width = gdx.m_RenderWidth;
        *height = gdx.m_RenderHeight;
        return;
    }
    *width = gdx.m_Present.m_BackBufferWidth ? gdx.m_Present.m_BackBufferWidth : gdx.m_Width;
    *height = gdx.m_Present.m_BackBufferHeight ? gdx.m_Present.m_BackBufferHeight : gdx.m_Height;
}

// The device check comes first because the clear and the reloads already use the device, and both
// reloads are done before the scene opens. The result is false when no RenderGame import is set.
// Nothing is shown here; that takes a call to Present.
bool cGDX::RenderFrame()
{
    CheckDevice();
    Clear();
    if (m_BrightnessReload)
        ReloadBrightnessTextures();
    if (m_TintReload)
        ReloadTintTextures();
    BeginScene();
    gFrameStats.m_BatchFlushes = 0;
    bool drawn = m_Imports.RenderGame && m_Imports.RenderGame();
    EndScene();
    return drawn;
}

void cGDX::Present()
{
    if (!m_SuppressPresent)
        m_Device->Present();
}

void cGDX::ClearFrame()
{
    // RenderFrame calls Clear directly, so these three counters run on until this method is
    // called.
    gFrameStats.m_Primitives = 0;
    gFrameStats.m_DrawCalls = 0;
    gFrameStats.m_TextureChanges = 0;
    Clear();
}

void cGDX::Clear()
{
    // A device clear reaches no further than the current viewport. BeginView may have left a
    // smaller one, so the full target is selected first.
    cDXViewport viewport = {0, 0, 0, 0, 0.0f, 1.0f};
    TargetSize(*this, &viewport.m_Width, &viewport.m_Height);
    if (DX_FAILED(m_Device->SetViewport(viewport)))
        ReportFailure();
    // With motion blur the back buffer keeps the last picture for the new one to cover.
    uint32_t flags = gConfig.m_MotionBlur ? DXCLEAR_ZBUFFER : DXCLEAR_TARGET | DXCLEAR_ZBUFFER;
    m_Device->Clear(flags, GDX_CLEAR_COLOUR, 1.0f, 0);
}

void cGDX::BeginScene()
{
    // A nested call opens no second device scene but is counted, so that its EndScene lowers the
    // count and leaves the outer scene open.
    if (m_SceneNesting != 0)
    {
        RShellLog("***Begin Scene Error***\n");
        m_SceneNesting++;
        return;
    }
    // Set even if the device call fails, so the EndScene that follows still finds its partner.
    m_SceneNesting = 1;
    if (DX_FAILED(m_Device->BeginScene()))
        RShellLog("***BeginScene() Failed***\n");
}

void cGDX::EndScene()
{
    if (m_SceneNesting == 1)
    {
        m_SceneNesting = 0;
        if (DX_FAILED(m_Device->EndScene()))
            RShellLog("***EndScene() Failed***\n");
        return;
    }
    m_SceneNesting--;
    RShellLog("***End Scene Error***\n");
}

void cGDX::BeginView(cRView* view, bool late)
{
    const cRCamera* camera = view->m_Camera;
    cRMatrix m = camera->m_Matrix;
    cRMatrix inverse = camera->m_View;
    bool mirrored = (view->m_Flags & RVIEW_MIRRORED) != 0;
    if (mirrored)
    {
        // The second component of each row changes sign, which reflects axes and position in the
        // plane y = 0: a camera at y = 3 goes to y = -3. The inverse stored in the camera no
        // longer fits and is worked out again.
        m.m[1] = -m.m[1];
        m.m[5] = -m.m[5];
        m.m[9] = -m.m[9];
        m.m[13] = -m.m[13];
        inverse.SetRigidInverse(m);
    }
    m_CameraMatrix = m;
    m_InverseCameraMatrix = inverse;

    m_Aspect = view->m_Aspect;
    uint32_t w, h;
    TargetSize(*this, &w, &h);
    // The view's rectangle is given in fractions of the target and cut down to whole pixels: a
    // width of 0.5 on a target of 640 gives 320.
    cDXViewport viewport = {static_cast<uint32_t>(w * view->m_X), static_cast<uint32_t>(h * view->m_Y),
                            static_cast<uint32_t>(w * view->m_Width), static_cast<uint32_t>(h * view->m_Height), 0.0f,
                            1.0f};
    if (DX_FAILED(m_Device->SetViewport(viewport)))
        ReportFailure();

    // Degrees to radians: 60 becomes about 1.047.
    m_FieldOfView = camera->m_FieldOfView * 0.017453292f;
    m_Near = view->m_Near;
    m_Far = view->m_Far;
    DXMatrixPerspectiveFovRH(m_ProjectionMatrix.m, m_FieldOfView, m_Aspect, m_Near, m_Far);
    if (DX_FAILED(m_Device->SetTransform(DXTS_PROJECTION, m_ProjectionMatrix.m)))
        ReportFailure();
    const float* r = m.m;
    cDXVector3 eye = {r[12], r[13], r[14]};
    // Row 3 of the matrix is the position, row 2 the direction of view and row 1 the up direction,
    // so the target is one step along row 2.
    cDXVector3 target = {r[12] + r[8], r[13] + r[9], r[14] + r[10]};
    cDXVector3 up = {r[4], r[5], r[6]};
    DXMatrixLookAtRH(m_ViewMatrix.m, eye, target, up);
    if (DX_FAILED(m_Device->SetTransform(DXTS_VIEW, m_ViewMatrix.m)))
        ReportFailure();

    SetRenderState(DXRS_ZENABLE, 1);
    SetRenderState(DXRS_ZWRITEENABLE, 1);
    // The mirror image lies behind the mirror: its nearer depths are the farther ones.
    SetRenderState(DXRS_ZFUNC, mirrored ? DXCMP_GREATER : DXCMP_LESSEQUAL);
    SetRenderState(DXRS_FILLMODE, DXFILL_SOLID);

    // Zeroed first, so fog stays off when no SceneFog import fills it in.
    cGDXFog fog = {};
    if (view->m_Fog && m_Imports.SceneFog)
        m_Imports.SceneFog(&fog);
    if (view->m_Fog && fog.m_On)
    {
        SetRenderState(DXRS_FOGENABLE, 1);
        SetRenderState(DXRS_FOGCOLOR, Argb(fog.m_Colour));
        SetRenderState(DXRS_FOGVERTEXMODE, DXFOG_LINEAR);
        SetRenderState(DXRS_FOGSTART, FloatBits(fog.m_Start));
        SetRenderState(DXRS_FOGEND, FloatBits(fog.m_End));
        SetRenderState(DXRS_FOGDENSITY, FloatBits(fog.m_Density));
    }
    else
        SetRenderState(DXRS_FOGENABLE, 0);

    SetRenderState(DXRS_LIGHTING, 0);
    m_BlendMode = -1;
    m_CurrentTexture = nullptr;
    m_CurrentView = view;
    m_LatePass = late;
    // The viewport is already set, so depth is cleared inside this view's rectangle and other
    // views keep theirs.
    if (view->m_ClearDepth)
        m_Device->Clear(DXCLEAR_ZBUFFER, 0, 1.0f, 0);
}

// The states of the virtual screen: orthographic 640 × -480 about its centre, no depth,
// lighting, fog, culling or texture transform.
void cGDX::SetVirtualScreen()
{
    SetTint(cRColour(1.0f, 1.0f, 1.0f, 1.0f), false);
    SetTextureStageState(0, DXTSS_TEXTURETRANSFORMFLAGS, DXTTFF_DISABLE);
    SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
    SetTextureStageState(0, DXTSS_ADDRESSV, DXTADDRESS_CLAMP);
    float m[16];
    // The negative height makes y grow downwards, and the view matrix below moves the origin to
    // the top left. Point (0, 0) moves to (-320, -240) and projects to (-1, 1), the top left
    // corner; (640, 480) projects to (1, -1).
    DXMatrixOrthoRH(m, 640.0f, -480.0f, 0.0f, 1.0f);
    m_Device->SetTransform(DXTS_PROJECTION, m);
    DXMatrixTranslation(m, 0.0f, 0.0f, 0.0f);
    m_Device->SetTransform(DXTS_WORLD, m);
    DXMatrixTranslation(m, -320.0f, -240.0f, 0.0f);
    m_Device->SetTransform(DXTS_VIEW, m);
    m_BlendMode = -1;
    SetRenderState(DXRS_ZENABLE, 0);
    SetRenderState(DXRS_ZWRITEENABLE, 0);
    SetRenderState(DXRS_LIGHTING, 0);
    SetRenderState(DXRS_FOGENABLE, 0);
    SetCullMode(0);
}

void cGDX::Begin2D()
{
    SetVirtualScreen();
    Begin2DBatch();
}

void cGDX::End2D()
{
    // The flush must come before the transforms change, or the quads still waiting would be drawn
    // with the 3D camera. Projection and view then return to those of the last BeginView; depth,
    // fog and cull states stay as the 2D set-up left them, and DrawObject sets its own.
    cGDXQuad flush = {};
    flush.m_Command = GDX_BATCH_FLUSH;
    DrawQuad(flush);
    m_Device->SetTransform(DXTS_PROJECTION, m_ProjectionMatrix.m);
    m_Device->SetTransform(DXTS_VIEW, m_ViewMatrix.m);
}
