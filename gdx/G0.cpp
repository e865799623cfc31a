/*
 * Starts and stops the renderer, handles the main window's messages and sets the device states.
 * Start-up runs from the window through the Direct3D object and the device to the fixed buffers
 * and then the input devices, and KillDXWindow takes the graphics side down with resources first
 * and the device after them. Size messages drive minimising and restoring, where the import's
 * minimised flag, m_RestoreRequest and m_OwnMinimiseUnseen carry the state from one message to the
 * next. Render and stage states pass through caches that drop repeated settings, so the caches
 * have to be cleared whenever the device's own states may have changed.
 */
#include "gdx/G0.h"

#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RTimer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// WindowProc is static and reaches the renderer through this object, so there can be only one.
cGDX GDX;
cGDXFrameStats gFrameStats;

namespace
{
    // With m_On at 0 the two factors are not used: SetBlendMode switches blending off and leaves
    // the device's factors alone.
    struct cBlend
    {
        uint8_t m_On, m_Source, m_Destination;
    };

    // The 34 numbered blends; most numbers share one of nine real blends.
    const cBlend BLEND_MODES[GDX_BLEND_MODES] = {
        {0, 0, 0},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_ZERO, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_ONE, DXBLEND_INVDESTCOLOR},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_ONE, DXBLEND_ONE},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_INVDESTCOLOR, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_SRCCOLOR, DXBLEND_INVSRCCOLOR},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_ONE, DXBLEND_ONE},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_SRCALPHA, DXBLEND_INVSRCALPHA},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_SRCCOLOR, DXBLEND_ONE},
        {1, DXBLEND_SRCCOLOR, DXBLEND_INVSRCCOLOR},
        {1, DXBLEND_SRCALPHA, DXBLEND_ONE},
        {1, DXBLEND_SRCCOLOR, DXBLEND_ONE},
    };

    const int WINDOW_SIZES[3][2] = {{640, 480}, {800, 600}, {1024, 768}};

    // Only reports. The caller still has to clean up and return false itself.
    void FatalStart()
    {
        if (GDX.m_Imports.FatalStartError)
            GDX.m_Imports.FatalStartError();
    }

    void DesktopRect(cWinRect* desktop)
    {
        if (GDX.m_Imports.MeasureDesktop)
            GDX.m_Imports.MeasureDesktop(desktop);
        else
            WinGetUsableRect(desktop);
    }

    bool Minimised()
    {
        if (GDX.m_Imports.IsMinimised)
            return GDX.m_Imports.IsMinimised();
        // Without the import the game never counts as minimised, so each minimise message is then
        // handled as a first one.
        return false;
    }

    void SetMinimised(bool minimised)
    {
        if (GDX.m_Imports.SetMinimised)
            GDX.m_Imports.SetMinimised(minimised);
    }

    // The multisampling setting is taken only when it is one the device knows.
    void ReadMultiSampling()
    {
        // Any other setting leaves m_MultiSampling at the value it had.
        if (gConfig.m_Multisampling == 0)
            GDX.m_MultiSampling = 0;
        else if (gConfig.m_Multisampling == 4)
            GDX.m_MultiSampling = 4;
    }
}

void cGDX::SetImports(const cGDXImports& imports)
{
    // The whole table is copied, so the caller's struct need not outlive the call, but later
    // changes to it have no effect here.
    m_Imports = imports;
}

bool cGDX::OnePass() const
{
    // A missing import counts as a normal run with a visible window.
    return m_Imports.OnePass && m_Imports.OnePass();
}

void cGDX::ReportFailure()
{
    RShellError("Draw Primitive Error");
}

void cGDX::WindowedSize(int* width, int* height)
{
    // A choice outside 0 to 2 falls back to entry 1, 800 × 600, so a bad setting never indexes
    // past the table.
    int choice = gConfig.m_WindowSize >= 0 && gConfig.m_WindowSize < 3 ? gConfig.m_WindowSize : 1;
    *width = WINDOW_SIZES[choice][0];
    *height = WINDOW_SIZES[choice][1];
}

bool cGDX::WindowSizeFits(int choice)
{
    if (choice < 0 || choice >= 3)
        return false;
    // The table holds client sizes. The adjusted rectangle grows outwards from (0, 0), so its left
    // and top may be negative and only the differences are its size. If the frame added 16 by 39,
    // choice 2 would need 1040 × 807.
    cWinRect outer = {0, 0, WINDOW_SIZES[choice][0], WINDOW_SIZES[choice][1]};
    WinAdjustRect(m_Window, &outer);
    const cWinRect& desktop = m_UsableArea;
    return outer.m_Right - outer.m_Left <= desktop.m_Right - desktop.m_Left &&
           outer.m_Bottom - outer.m_Top <= desktop.m_Bottom - desktop.m_Top;
}

bool cGDX::ChosenMode(int* width, int* height)
{
    // A count above the list's capacity is treated like an empty list, since indexing by it could
    // read past the array.
    int count = gConfig.m_FullScreenCount;
    if (count <= 0 || count > RCONFIG_MODE_LIST_MAX)
    {
        *width = *height = 0;
        return false;
    }
    int choice = gConfig.m_FullScreenChoice;
    if (choice < 0)
        choice = 0;
    // The choice is clamped to the list: with 3 modes, choice 7 gives mode 2 and choice -1 gives
    // mode 0.
    if (choice >= count)
        choice = count - 1;
    *width = gConfig.m_FullScreenModes[choice].m_Width;
    *height = gConfig.m_FullScreenModes[choice].m_Height;
    return true;
}

// --- the main window ---------------------------------------------------------------------

bool cGDX::CreateDXWindow(const char* title)
{
    int w, h;
    WindowedSize(&w, &h);
    // A one-pass run keeps its window hidden, does not wait for the focus and stays windowed
    // whatever the settings say.
    bool hidden = OnePass();

    cWinRect outer = {0, 0, w, h};
    // No window exists yet, so the frame is measured for a null one. The outer size is used for
    // centring only; WinCreateWindow is given the client size.
    WinAdjustRect(nullptr, &outer);
    cWinRect desktop;
    DesktopRect(&desktop);
    m_UsableArea = desktop;
    int outerW = outer.m_Right - outer.m_Left, outerH = outer.m_Bottom - outer.m_Top;
    // A window larger than the usable area keeps its title bar in it.
    int x = std::max(desktop.m_Left, desktop.m_Left + (desktop.m_Right - desktop.m_Left - outerW) / 2);
    // With a usable area from 0 to 1040 and an outer height of 800 the top is 120. With only 600
    // available the centred top would be -100, and the maximum makes it 0.
    int y = std::max(desktop.m_Top, desktop.m_Top + (desktop.m_Bottom - desktop.m_Top - outerH) / 2);
    m_Window = WinCreateWindow(title, x, y, w, h, !hidden, WindowProc);
    if (!m_Window)
    {
        KillDXWindow();
        FatalStart();
        return false;
    }
    if (!hidden)
    {
        WinShowWindow(m_Window, true);
        WinSetForeground(m_Window);
    }
    // InitDX needs the window, because the device is created on it. Its failure has already been
    // reported by CreateDevice, so FatalStart is not called a second time here.
    if (!InitDX())
    {
        KillDXWindow();
        return false;
    }
    if (m_Imports.InitInput && !m_Imports.InitInput(m_Window))
    {
        FatalStart();
        return false;
    }
    if (hidden)
        m_FullScreen = 0;
    else
    {
        // The window manager may never hand over the focus; the game then goes on without it.
        // A round ends as soon as the focus has come with the messages waited for.
        WinSetForeground(m_Window);
        for (int round = 0; round < GDX_FOREGROUND_ROUNDS && !WinIsForeground(m_Window); round++)
        {
            WinFlashWindow(m_Window);
            WinWaitMessage(1000);
            if (!WinIsForeground(m_Window))
                RShellWaitSeconds(1.0f);
        }
        if (!WinIsForeground(m_Window))
            RShellLog("Window not in the foreground, going on\n");
        // CreateDevice always makes a windowed device, so a full-screen setting takes effect only
        // here, after the tries for the focus.
        SetDisplayMode(gConfig.m_FullScreen != 0, true);
        m_FullScreen = gConfig.m_FullScreen != 0;
    }
    SetCullMode(1);
    return true;
}

bool cGDX::InitDX()
{
    // m_Ready stays 0 until both the device and the fixed buffers exist. KillDXWindow sets it back
    // to 0.
    m_SceneNesting = 0;
    m_SuppressPresent = m_BrightnessReload = m_TintReload = 0;
    m_MotionBlurLock = 0;
    m_Device = nullptr;
    m_Ready = 0;
    int w, h;
    // Without a usable mode list m_Width and m_Height keep their earlier values.
    if (ChosenMode(&w, &h))
    {
        m_Width = w;
        m_Height = h;
    }
    m_DepthFormat = DXFMT_D16;
    m_Behaviour = DXCREATE_HARDWARE_VERTEXPROCESSING;
    ReadMultiSampling();
    m_VertexBuffers.Empty();
    m_IndexBuffers.Empty();

    if (!CreateDevice())
        return false;
    CreateFixedBuffers();
    m_Ready = 1;
    return true;
}

bool cGDX::CreateDevice()
{
    m_DeviceType = DXDEVTYPE_HAL;
    m_D3D = DXCreate(DX_SDK_VERSION);
    cDXDisplayMode desktop = {};
    // The order of the tests matters: without a Direct3D object neither query is made. When a
    // query fails, m_D3D stays set and is released by KillDXWindow, which CreateDXWindow calls
    // after the failure.
    if (!m_D3D || DX_FAILED(m_D3D->GetAdapterDisplayMode(0, &desktop)) ||
        DX_FAILED(m_D3D->GetDeviceCaps(0, m_DeviceType, &m_Caps)))
    {
        FatalStart();
        return false;
    }
    m_DesktopFormat = desktop.m_Format;

    RShellLog("Max Texture Width %i\n", static_cast<int>(m_Caps.m_MaxTextureWidth));
    RShellLog("Max Texture Height %i\n", static_cast<int>(m_Caps.m_MaxTextureHeight));
    RShellLog("Max Primitive Count %i\n", static_cast<int>(m_Caps.m_MaxPrimitiveCount));
    RShellLog("Max Vertex Index %i\n", static_cast<int>(m_Caps.m_MaxVertexIndex));
    RShellLog("Vertex Shader %i,%i\n", static_cast<int>(m_Caps.m_PixelShaderVersion >> 8),
              static_cast<int>(m_Caps.m_PixelShaderVersion & 0xFF));
    m_PixelShaders = (m_Caps.m_PixelShaderVersion >> 8) >= 1;
    m_MaxTextureWidth = m_Caps.m_MaxTextureWidth;
    m_MaxTextureHeight = m_Caps.m_MaxTextureHeight;
    m_DynamicTextures = (m_Caps.m_Caps2 & DXCAPS2_DYNAMICTEXTURES) != 0;
    RShellLog(m_DynamicTextures ? "YES Dynamic Textures.\n" : "NO Dynamic Textures. Using Upload\n");
    m_HardwareVertex = (m_Caps.m_DevCaps & DXDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    RShellLog(m_HardwareVertex ? "YES Hardware Vertex.\n" : "NO Hardware Vertex.\n");
    m_PureDevice = (m_Caps.m_DevCaps & DXDEVCAPS_PUREDEVICE) != 0;
    RShellLog(m_PureDevice ? "YES Pure Device.\n" : "NO Pure Device.\n");
    // The two kinds of vertex processing exclude each other, so this replaces the start value from
    // InitDX instead of adding to it.
    m_Behaviour = m_HardwareVertex ? DXCREATE_HARDWARE_VERTEXPROCESSING : DXCREATE_SOFTWARE_VERTEXPROCESSING;
    if (m_PureDevice)
        m_Behaviour |= DXCREATE_PUREDEVICE;
    RShellLog("Max Vertex Index %i\n", static_cast<int>(m_Caps.m_MaxVertexIndex));
    RShellLog("Max Primitive Count %i\n", static_cast<int>(m_Caps.m_MaxPrimitiveCount));

    FillPresentParameters(false);
    if (DX_FAILED(m_D3D->CreateDevice(0, m_DeviceType, m_Window, m_Behaviour, &m_Present, &m_Device)))
    {
        // KillDXWindow releases any device pointer that is not null, so none may remain after a
        // failed creation.
        m_Device = nullptr;
        FatalStart();
        return false;
    }
    m_FullScreen = 0;

    uint32_t bytes = m_Device->GetAvailableTextureMem();
    // Shifting by 20 turns bytes into whole MiB: 268435456 bytes give 256, which is not low, and
    // 134217728 give 128, which is.
    m_TextureMemory = static_cast<int32_t>(bytes >> 20);
    m_LowTextureMemory = m_TextureMemory < 200;

    ApplyInitialStates();
    return true;
}

void cGDX::CreateFixedBuffers()
{
    // Pair 0 serves the 2D quads and pair 1 the sprites. The 64 vertices and 96 indices both come
    // to 16 quads, at 4 vertices and 6 indices each, so the two sizes have to change together.
    for (int i = 0; i < 2; i++)
    {
        m_BatchVertices[i] = m_VertexBuffers.Acquire(GDX_BATCH_VERTICES, GDX_VERTEX_FORMAT, true);
        m_BatchIndices[i] = m_IndexBuffers.Acquire(GDX_BATCH_INDICES, true);
    }
    // The plain quad, then quad a of alpha a: corners (-1, 1), (1, 1), (1, -1), (-1, -1).
    const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
    // Makes 257 small buffers that differ only in vertex alpha. A tint's alpha can then be had by
    // choosing a buffer, with no need to rewrite vertices.
    for (int q = -1; q < GDX_ALPHA_QUADS; q++)
    {
        cDXVertexBuffer* quad = m_VertexBuffers.Acquire(4, GDX_VERTEX_FORMAT, false);
        // The alpha goes into the top byte over white: q = 128 gives 0x80FFFFFF, and the plain
        // quad gets 0xFFFFFFFF.
        uint32_t alpha = q < 0 ? 0xFF : static_cast<uint32_t>(q);
        void* data;
        quad->Lock(&data);
        cGDXVertex* v = static_cast<cGDXVertex*>(data);
        for (int c = 0; c < 4; c++)
            v[c] = {corners[c][0], corners[c][1], 0.0f, (alpha << 24) | 0xFFFFFF, corners[c][2], corners[c][3]};
        quad->Unlock();
        if (q < 0)
            m_PlainQuad = quad;
        else
            m_AlphaQuads[q] = quad;
    }
    m_Tint.SetWhite();
    // Starts on the opaque quad, alpha 255.
    m_CurrentAlphaQuad = m_AlphaQuads[GDX_ALPHA_QUADS - 1];
    for (cDXIndexBuffer* indices : m_BatchIndices)
    {
        void* data;
        indices->Lock(&data);
        uint16_t* n = static_cast<uint16_t*>(data);
        // Each quad is two triangles sharing the diagonal from its first to its third corner. Quad
        // 2 starts at vertex 8 and gets 8, 9, 10, 10, 11, 8; the last one, quad 15, ends at vertex
        // 63.
        for (int k = 0; k < GDX_BATCH_INDICES / 6; k++)
        {
            const uint16_t b = static_cast<uint16_t>(4 * k);
            const uint16_t pattern[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                         static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b};
            memcpy(n + 6 * k, pattern, sizeof pattern);
        }
        indices->Unlock();
    }
}

void cGDX::ApplyInitialStates()
{
    // A new or reset device has its default states again. With old cache entries SetRenderState
    // would skip values the device no longer holds, and an old m_BlendMode would do the same to
    // SetBlendMode.
    ClearRenderStateCache();
    ClearStageStateCache();
    m_BlendMode = -1;
    // These direct calls bypass the cache and leave its entries invalid, so the first
    // SetRenderState for any of these states still reaches the device.
    m_Device->SetRenderState(DXRS_AMBIENT, 0x00FFFFFF);
    m_Device->SetRenderState(DXRS_LIGHTING, 0);
    m_Device->SetRenderState(DXRS_CULLMODE, DXCULL_NONE);
    m_Device->SetRenderState(DXRS_ZENABLE, 1);
    m_Device->SetRenderState(DXRS_LASTPIXEL, 1);
    m_Device->SetRenderState(DXRS_CLIPPING, 1);
    // Pixels of alpha 0 fail the test and are not drawn, while alpha 1 and above pass. A device
    // without this comparison goes without the alpha test.
    if (m_Caps.m_AlphaCmpCaps & DXPCMPCAPS_GREATEREQUAL)
    {
        SetRenderState(DXRS_ALPHATESTENABLE, 1);
        SetRenderState(DXRS_ALPHAREF, 1);
        SetRenderState(DXRS_ALPHAFUNC, DXCMP_GREATEREQUAL);
    }
    m_Device->SetRenderState(DXRS_MULTISAMPLEANTIALIAS, gConfig.m_Multisampling != 0);
    // Has to come before SetPixelShader, which binds the shader made here.
    CreateTestShader();
    if (m_PixelShaders)
        m_Device->SetPixelShader(m_PixelShader);
    // Two rounds, so that with a pair of swapped buffers neither still holds an old picture.
    for (int i = 0; i < 2; i++)
    {
        m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, GDX_CLEAR_COLOUR, 1.0f, 0);
        m_Device->Present();
    }
    m_SmallRenderTexture = 0;
}

void cGDX::KillDXWindow()
{
    // Everything made from the device goes before the device, and the device before the Direct3D
    // object. The textures are released while their slot array still exists. The null tests allow
    // a call after a start that got only part of the way.
    ReleaseRenderTargets();
    ReleaseAllTextures();
    free(m_TextureSlots);
    m_TextureSlots = nullptr;
    m_TextureSlotCount = 0;
    m_VertexBuffers.ReleaseAll();
    m_IndexBuffers.ReleaseAll();
    if (m_Device)
    {
        m_Device->Release();
        m_Device = nullptr;
    }
    if (m_D3D)
    {
        m_D3D->Release();
        m_D3D = nullptr;
    }
    m_Ready = 0;
    if (m_Imports.ReleaseInput)
        m_Imports.ReleaseInput();
}

void cGDX::SetCullMode(int kind)
{
    // Goes through the cache, so asking for the kind already set costs no device call.
    SetRenderState(DXRS_CULLMODE, kind == 1 ? DXCULL_CW : kind == 2 ? DXCULL_CCW : DXCULL_NONE);
}

void cGDX::Update()
{
}

void cGDX::WindowProc(cWinWindow*, const cWinMessage& message)
{
    // The window layer takes a plain function, so the message is passed on to the global object;
    // the window argument is not used.
    GDX.HandleMessage(message);
}

void cGDX::HandleMessage(const cWinMessage& message)
{
    switch (message.m_Type)
    {
    case WINMSG_SIZE:
    {
        if (message.m_Value == WINSIZE_MINIMISED)
        {
            // While the loading screen is up a minimise changes no state; the screen is only told
            // to paint itself again.
            if (m_Imports.LoadingScreenShown && m_Imports.LoadingScreenShown())
            {
                if (m_Imports.RepaintLoadingScreen)
                    m_Imports.RepaintLoadingScreen();
                return;
            }
            if (!m_MainLoopRunning)
                return;
            // The desktop's word of the game's own minimise (from the window layer, which
            // then knows the window minimised) can come after the player has brought the game
            // back: the window is shown again, still full screen, and the game waits for the
            // focus as after any minimise.
            const bool echo = m_OwnMinimiseUnseen && WinIsMinimised(m_Window);
            // The mark is good for one message and is cleared whether or not the game has come
            // back since.
            if (echo)
                m_OwnMinimiseUnseen = 0;
            if (echo && !Minimised())
            {
                RShellLog("WM_MINIMIZED after the game came back\n");
                WinRestore(m_Window);
                WinSetForeground(m_Window);
                if (m_FullScreen)
                    gConfig.m_RestoreRequest = 1;
                // Marked minimised although the window is being restored: the next restoring size
                // message then sees comingBack as true and asks for the focus again.
                SetMinimised(true);
                return;
            }
            // Once minimised the window is not minimised again.
            bool again = Minimised();
            // A repeated minimise skips the sound and the window, but the switch out of full
            // screen below still runs, because the game may have been marked minimised before this
            // message.
            if (again)
                RShellLog("WM_MINIMIZED failed already thinks minimized\n");
            else
            {
                RShellLog("WM_MINIMIZED\n");
                if (m_Imports.PauseSound)
                    m_Imports.PauseSound();
            }
            // Full screen gives way to a window until the game comes back; the settings keep
            // the player's choice, so a game ended while minimised still starts full screen.
            // The Alt+Tab keys mark the game minimised before this message comes.
            if (m_FullScreen)
            {
                SetDisplayMode(false, false);
                // The restoring branch below reads the request: 1 goes to full screen, 2 to a
                // window and 0 leaves the display alone.
                gConfig.m_RestoreRequest = 1;
            }
            // The window's state is read before WinMinimise, since afterwards it could no longer
            // tell a minimise by the desktop from one by the game.
            if (!again)
            {
                // A minimise the desktop made is already known to the window layer.
                m_OwnMinimiseUnseen = !WinIsMinimised(m_Window);
                WinMinimise(m_Window);
            }
            SetMinimised(true);
            if (m_Imports.RestoreDisplayMode)
                m_Imports.RestoreDisplayMode();
            return;
        }
        // Size messages other than a minimise get here. While a system window owns the mouse
        // nothing is changed, so the minimised flag and any restore request wait for a later
        // message.
        if (m_Imports.CursorReleased && m_Imports.CursorReleased())
            return;
        if (m_Imports.ResumeSound)
            m_Imports.ResumeSound();
        // The desktop's word of a restore the game has already made comes late: the focus
        // is asked for only on the way back, never from a window the player went on to.
        const bool comingBack = Minimised();
        // Cleared only after comingBack has taken the old value, which decides below whether the
        // focus is asked for.
        SetMinimised(false);
        // The focus, or a second start, may bring the game back before the window manager
        // has restored the window.
        if (WinIsMinimised(m_Window))
            WinRestore(m_Window);
        // Asked for before the reset, which can take seconds on a busy machine, for the same
        // reason.
        if (comingBack)
            WinSetForeground(m_Window);
        // The display is reset only for a change: a window comes back where it was.
        if (gConfig.m_RestoreRequest == 1)
        {
            if (!m_FullScreen)
                SetDisplayMode(true, false);
            // The setting follows the request even when the display was already in that mode and
            // no reset was needed.
            gConfig.m_FullScreen = 1;
        }
        else if (gConfig.m_RestoreRequest == 2)
        {
            if (m_FullScreen)
                SetDisplayMode(false, false);
            gConfig.m_FullScreen = 0;
        }
        // Cleared once served, or every later size message would force the same mode again.
        gConfig.m_RestoreRequest = 0;
        WinPostMessage(m_Window, WINMSG_ACTIVATE, 1);
        return;
    }
    case WINMSG_CLOSE:
        // Closing only asks the main loop to quit; the window and the device stay up until the
        // program takes them down.
        if (m_Imports.Quit)
            m_Imports.Quit();
        return;
    case WINMSG_MOUSEACTIVATE:
        RShellLog("Lost Mouse\n");
        return;
    case WINMSG_BUTTONDOWN:
    case WINMSG_BUTTONUP:
        if (m_Imports.MouseButton)
            m_Imports.MouseButton(message.m_Value, message.m_Type == WINMSG_BUTTONDOWN);
        return;
    case WINMSG_WHEEL:
        // Only the direction counts: a value of 240 gives one step of +1 and -120 gives -1. A zero
        // is dropped, as it would otherwise count as a step down.
        if (m_Imports.MouseWheel && message.m_Value != 0)
            m_Imports.MouseWheel(message.m_Value > 0 ? 1 : -1);
        return;
    default:
        return;
    }
}

// --- state caches and blend modes -------------------------------------------------------

DXRESULT cGDX::SetRenderState(int state, uint32_t value)
{
    // States from 0 to 199 are cached; others go straight to the device every time. A value set on
    // the device directly is not seen here, so mixing the two ways for one state needs a cleared
    // cache.
    if (state >= 0 && state < GDX_RENDER_STATES)
    {
        cGDXRenderStateEntry& e = m_RenderStates[state];
        if (e.m_Valid && e.m_Value == value)
            return DX_OK;
        e.m_Valid = 1;
        e.m_Value = value;
    }
    return m_Device->SetRenderState(state, value);
}

DXRESULT cGDX::SetTextureStageState(int stage, int type, uint32_t value)
{
    if (stage >= 0 && stage < GDX_STAGE_STATES)
    {
        // There is one entry per stage, holding only the type set last. Setting type A, then B,
        // then A again on one stage reaches the device three times, even when A's value is
        // unchanged.
        cGDXStageStateEntry& e = m_StageStates[stage];
        if (e.m_Valid && e.m_Type == type && e.m_Value == value)
            return DX_OK;
        e.m_Valid = 1;
        e.m_Type = type;
        e.m_Value = value;
    }
    return m_Device->SetTextureStageState(stage, type, value);
}

void cGDX::ClearRenderStateCache()
{
    // Dropping the valid flags is enough, because a stored value is compared only when its flag is
    // set.
    for (cGDXRenderStateEntry& e : m_RenderStates)
        e.m_Valid = 0;
}

void cGDX::ClearStageStateCache()
{
    for (cGDXStageStateEntry& e : m_StageStates)
        e.m_Valid = 0;
}

void cGDX::SetBlendMode(int mode)
{
    // Relies on the three blend states being changed nowhere else while m_BlendMode stands; code
    // that sets them itself has to reset m_BlendMode.
    if (mode == m_BlendMode)
        return;
    // Stored before the range check, so an unknown mode asked for repeatedly is reported once and
    // the device keeps its earlier blend. Mode -1 straight after ApplyInitialStates equals the
    // stored value and returns without a report.
    m_BlendMode = mode;
    if (mode < 0 || mode >= GDX_BLEND_MODES)
    {
        RShellError("Unknown Blend Mode");
        return;
    }
    const cBlend& b = BLEND_MODES[mode];
    if (!b.m_On)
    {
        SetRenderState(DXRS_ALPHABLENDENABLE, 0);
        return;
    }
    // The cache cuts these down to what differs: going from mode 1 to mode 6 sends only the
    // destination factor.
    SetRenderState(DXRS_ALPHABLENDENABLE, 1);
    SetRenderState(DXRS_SRCBLEND, b.m_Source);
    SetRenderState(DXRS_DESTBLEND, b.m_Destination);
}
