// Display switching and device reset: every change between window and full screen, every
// change of mode and every recovery of a lost device goes through ResetDisplayMode.

#include "gdx/G0.h"

#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RTimer.h"

#include <algorithm>
#include <cstring>

void cGDX::FillPresentParameters(bool fullScreen)
{
    memset(&m_Present, 0, sizeof m_Present);
    if (fullScreen)
    {
        int w, h;
        if (ChosenMode(&w, &h))
        {
            m_Width = w;
            m_Height = h;
        }
        m_Present.m_Windowed = 0;
        m_Present.m_SwapEffect = m_MultiSampling ? DXSWAPEFFECT_DISCARD : DXSWAPEFFECT_COPY_VSYNC;
        m_Present.m_BackBufferFormat = DXFMT_A8R8G8B8;
    }
    else
    {
        int w, h;
        WindowedSize(&w, &h);
        m_Width = w;
        m_Height = h;
        m_Present.m_Windowed = 1;
        m_Present.m_SwapEffect = DXSWAPEFFECT_COPY;
        m_Present.m_BackBufferFormat = m_DesktopFormat;
    }
    m_Present.m_EnableAutoDepthStencil = 1;
    m_Present.m_AutoDepthStencilFormat = DXFMT_D16;
    m_Present.m_DeviceWindow = m_Window;
    m_Present.m_BackBufferWidth = m_Width;
    m_Present.m_BackBufferHeight = m_Height;
    m_Present.m_MultiSampleType = m_MultiSampling;
}

void cGDX::SetDisplayMode(bool fullScreen, bool firstTime)
{
    ResetDisplayMode(fullScreen, firstTime);
}

void cGDX::ResetDisplayMode(bool fullScreen, bool firstTime)
{
    if (!m_Ready || !m_Device)
        return;
    if (!m_MainLoopRunning && !firstTime)
        return;
    cDXPresentParameters saved = m_Present;
    // Only a window has a place worth going back to.
    if (fullScreen && m_MainLoopRunning && !m_FullScreen && WinGetWindowRect(m_Window, &m_RememberedRect))
        m_Remembered = 1;

    if (gConfig.m_Multisampling == 0)
        m_MultiSampling = 0;
    else if (gConfig.m_Multisampling == 4)
        m_MultiSampling = 4;
    FillPresentParameters(fullScreen);
    RShellLog("m_MultiSampling %i\n", m_MultiSampling);

    ReleaseRenderTargets();
    ReleaseAllTextures();
    m_VertexBuffers.ReleaseDynamic();

    // Eight tries with the new parameters, then eight with the old ones; a device that
    // takes neither stays lost, and the next frame's check tries again.
    bool done = false;
    for (int round = 0; round < 2 && !done; round++)
    {
        for (int tries = 0; tries < GDX_RESET_TRIES; tries++)
        {
            RShellLog("Full Screen Reset\n");
            DXRESULT r = m_Device->Reset(m_Present);
            RShellWaitSeconds(0.25f);
            if (!DX_FAILED(r))
            {
                done = true;
                break;
            }
        }
        if (!done && round == 0)
        {
            RShellLog("Full Screen Reset Failed - Reverting to old setting\n");
            m_Present = saved;
        }
    }
    if (!done)
    {
        RShellError("Full Screen Reset Failed - Device still lost");
        return;
    }
    m_Width = m_Present.m_BackBufferWidth;
    m_Height = m_Present.m_BackBufferHeight;

    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, GDX_CLEAR_COLOUR, 1.0f, 0);
    m_Device->Present();
    // After a revert the device shows the old parameters, and the state says so.
    m_FullScreen = m_Present.m_Windowed ? 0 : 1;

    ReloadAllTextures();
    m_VertexBuffers.RecreateDynamic();
    ApplyInitialStates();

    if (OnePass() || m_FullScreen)
        return;
    if (m_Remembered)
    {
        const cWinRect& r = m_RememberedRect;
        if (!WinSetWindowPos(m_Window, r.m_Left, r.m_Top, r.m_Right - r.m_Left, r.m_Bottom - r.m_Top))
            RShellLog("SetWindowPos Failed\n");
        WinShowWindow(m_Window, true);
    }
    else
        FitWindowToMode(false);
}

bool cGDX::CheckDevice()
{
    if (!m_Device)
        return false;
    DXRESULT r = m_Device->TestCooperativeLevel();
    if (r == DXERR_DEVICELOST)
        return false;
    if (r == DXERR_DEVICENOTRESET)
    {
        SetDisplayMode(false, false);
        // The device came back in a window: the settings say so too, or every pass would
        // size the window for a full screen it does not have.
        if (!m_FullScreen)
            gConfig.m_FullScreen = 0;
    }
    return true;
}

void cGDX::FitWindowToMode(bool fullScreen)
{
    if (fullScreen)
    {
        int w, h;
        ChosenMode(&w, &h);
        if (!WinSetWindowPos(m_Window, 0, 0, w, h))
            RShellLog("SetWindowPos Failed\n");
        if (m_Imports.ShowCursor)
            m_Imports.ShowCursor(false);
        return;
    }
    int w, h;
    WindowedSize(&w, &h);
    cWinRect outer = {0, 0, w, h};
    WinAdjustRect(m_Window, &outer);
    int outerW = outer.m_Right - outer.m_Left, outerH = outer.m_Bottom - outer.m_Top;
    cWinRect desktop;
    if (m_Imports.MeasureDesktop)
        m_Imports.MeasureDesktop(&desktop);
    else
        WinGetUsableRect(&desktop);
    m_UsableArea = desktop;
    // Centred in the usable area; one larger than it keeps its title bar inside.
    int left = std::max(desktop.m_Left, desktop.m_Left + (desktop.m_Right - desktop.m_Left - outerW) / 2);
    int top = std::max(desktop.m_Top, desktop.m_Top + (desktop.m_Bottom - desktop.m_Top - outerH) / 2);
    if (!WinSetWindowPos(m_Window, left, top, outerW, outerH))
        RShellLog("SetWindowPos Failed\n");
    RShellLog("SetWindowPos left:%i   right:%i  width:%i  height:%i\n", left, top, outerW, outerH);
}

void cGDX::FitWindow()
{
    if ((m_Imports.IsMinimised && m_Imports.IsMinimised()) || WinIsMinimised(m_Window))
        return;
    int w, h;
    bool full = gConfig.m_FullScreen != 0;
    if (full)
    {
        // Without a mode there is no size to fit.
        if (!ChosenMode(&w, &h))
            return;
    }
    else
        WindowedSize(&w, &h);
    cWinRect client;
    if (!WinGetClientRect(m_Window, &client))
        return;
    if (client.m_Right != w || client.m_Bottom != h)
        FitWindowToMode(full);
}
