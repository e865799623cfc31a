#include "platform/win/Win.h"

#include <EGL/egl.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

struct cWinWindow
{
    SDL_Window* m_Sdl;   // null while the slot is free
    tWinProc m_Proc;
    // Where the window stood before it went full screen, to go back to.
    bool m_HasWindowedRect;
    int m_WindowedX, m_WindowedY, m_WindowedWidth, m_WindowedHeight;
    int m_FocusGains;
};

namespace
{
    struct cWinState
    {
        bool m_Video;
        int m_HeadlessSet;   // -1 not decided, 0 or 1
        int m_CursorCount;
        SDL_Cursor* m_Blank;   // made on the first WinSetArrow(false)
        bool m_Clipped;
        cWinRect m_Clip;
        cWinWindow m_Windows[WIN_WINDOW_MAX];
        cWinMessage m_Posted[WIN_POSTED_MAX];
        int m_PostedFirst;
        int m_PostedCount;
        Uint64 m_LastPump;   // the performance counter at the last ask of the display
    };

    cWinState gWin = {false, -1, 0, nullptr, false, {0, 0, 0, 0}, {}, {}, 0, 0, 0};

    // Set by the raise signal of a second copy, taken by WinPeekMessage.
    volatile sig_atomic_t gRaiseAsked = 0;

    // The display is asked for new events at most this often; what SDL queued itself
    // (window changes the game made) is taken at once. Loading asks thousands of times a
    // second, and each ask is a round of system calls.
    const Uint64 WIN_PUMP_INTERVAL_US = 2000;

    cWinWindow* FromSdlId(Uint32 id)
    {
        SDL_Window* sdl = SDL_GetWindowFromID(id);
        if (!sdl)
            return nullptr;
        for (cWinWindow& w : gWin.m_Windows)
            if (w.m_Sdl == sdl)
                return &w;
        return nullptr;
    }

    bool Alive(cWinWindow* window)
    {
        return window && window->m_Sdl;
    }

    // The frame around a window's client area; nothing when the window manager draws none.
    void Borders(cWinWindow* window, int* top, int* left, int* bottom, int* right)
    {
        *top = *left = *bottom = *right = 0;
        if (Alive(window) && SDL_GetWindowBordersSize(window->m_Sdl, top, left, bottom, right) != 0)
            *top = *left = *bottom = *right = 0;
    }

    // The clip is a desktop rectangle; SDL holds it relative to the window's client area.
    void ApplyClip()
    {
        cWinWindow* main = WinMainWindow();
        if (!main)
            return;
        if (!gWin.m_Clipped)
        {
            const bool held = SDL_GetWindowMouseRect(main->m_Sdl) != nullptr;
            SDL_SetWindowMouseRect(main->m_Sdl, nullptr);
            // SDL keeps the cursor's position inside the clip even when the desktop's cursor
            // went past it (a warp, an absolute device), and nothing moves it back until the
            // cursor moves again: the cursor is put where the clip held it, so that both agree.
            if (held && SDL_GetMouseFocus() == main->m_Sdl)
            {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                SDL_WarpMouseInWindow(main->m_Sdl, x, y);
            }
            return;
        }
        int x = 0, y = 0;
        SDL_GetWindowPosition(main->m_Sdl, &x, &y);
        SDL_Rect r = {gWin.m_Clip.m_Left - x, gWin.m_Clip.m_Top - y,
                      gWin.m_Clip.m_Right - gWin.m_Clip.m_Left, gWin.m_Clip.m_Bottom - gWin.m_Clip.m_Top};
        if (r.w < 1)
            r.w = 1;
        if (r.h < 1)
            r.h = 1;
        SDL_SetWindowMouseRect(main->m_Sdl, &r);
    }

    // One SDL event as a window message; false for events the game has no use for.
    bool Translate(const SDL_Event& e, cWinMessage* m)
    {
        m->m_Value = 0;
        switch (e.type)
        {
        case SDL_QUIT:
            // The game never lets SDL quit on the last window's close: only a signal does.
            m->m_Window = nullptr;
            m->m_Type = WINMSG_QUIT;
            m->m_Value = WINQUIT_SIGNAL;
            return true;
        case SDL_WINDOWEVENT:
            m->m_Window = FromSdlId(e.window.windowID);
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_MINIMIZED:
                m->m_Type = WINMSG_SIZE;
                m->m_Value = WINSIZE_MINIMISED;
                break;
            case SDL_WINDOWEVENT_MAXIMIZED:
                m->m_Type = WINMSG_SIZE;
                m->m_Value = WINSIZE_MAXIMISED;
                break;
            case SDL_WINDOWEVENT_RESTORED:
                m->m_Type = WINMSG_SIZE;
                m->m_Value = WINSIZE_RESTORED;
                break;
            case SDL_WINDOWEVENT_CLOSE:
                m->m_Type = WINMSG_CLOSE;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                m->m_Type = WINMSG_ACTIVATE;
                m->m_Value = 1;
                if (m->m_Window)
                    m->m_Window->m_FocusGains++;
                if (gWin.m_Clipped)
                    ApplyClip();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                m->m_Type = WINMSG_ACTIVATE;
                break;
            case SDL_WINDOWEVENT_TAKE_FOCUS:
                m->m_Type = WINMSG_MOUSEACTIVATE;
                break;
            default:
                return false;
            }
            return m->m_Window != nullptr;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            m->m_Window = FromSdlId(e.button.windowID);
            m->m_Type = e.type == SDL_MOUSEBUTTONDOWN ? WINMSG_BUTTONDOWN : WINMSG_BUTTONUP;
            if (e.button.button == SDL_BUTTON_LEFT)
                m->m_Value = WINBUTTON_LEFT;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                m->m_Value = WINBUTTON_RIGHT;
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                m->m_Value = WINBUTTON_MIDDLE;
            else
                return false;
            return m->m_Window != nullptr;
        case SDL_MOUSEWHEEL:
        {
            m->m_Window = FromSdlId(e.wheel.windowID);
            m->m_Type = WINMSG_WHEEL;
            int clicks = e.wheel.y;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                clicks = -clicks;
            m->m_Value = clicks;
            return m->m_Window != nullptr && clicks != 0;
        }
        default:
            return false;
        }
    }
}

bool WinInit()
{
    if (gWin.m_Video)
        return true;
    // Closing the last window is the game's decision (its close message), not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    // A display that cannot be reached (a busy X server refusing the connection) leaves SDL
    // on a driver that shows nothing, with made-up modes: unless asked for by name, that is
    // no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !asked[0]) && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    gWin.m_Video = true;
    gWin.m_LastPump = 0;
    gWin.m_CursorCount = 0;
    return true;
}

void WinUnInit()
{
    if (!gWin.m_Video)
        return;
    for (cWinWindow& w : gWin.m_Windows)
        if (w.m_Sdl)
            WinDestroyWindow(&w);
    gWin.m_PostedCount = 0;
    gWin.m_Clipped = false;
    if (gWin.m_Blank)
        SDL_FreeCursor(gWin.m_Blank);
    gWin.m_Blank = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    gWin.m_Video = false;
}

bool WinHasDisplay()
{
    return gWin.m_Video;
}

void WinSetHeadless(bool headless)
{
    gWin.m_HeadlessSet = headless ? 1 : 0;
}

bool WinIsHeadless()
{
    if (gWin.m_HeadlessSet >= 0)
        return gWin.m_HeadlessSet == 1;
    const char* env = getenv("QUANDRELIX_HEADLESS");
    if (env && env[0] && strcmp(env, "0") != 0)
        return true;
    return !gWin.m_Video && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY");
}

cWinWindow* WinCreateWindow(const char* title, int x, int y, int clientWidth, int clientHeight,
                            bool visible, tWinProc proc)
{
    if (!gWin.m_Video)
        return nullptr;
    cWinWindow* slot = nullptr;
    for (cWinWindow& w : gWin.m_Windows)
        if (!w.m_Sdl)
        {
            slot = &w;
            break;
        }
    if (!slot)
        return nullptr;

    Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* sdl = SDL_CreateWindow(title, x, y, clientWidth, clientHeight, flags);
    if (!sdl)
        return nullptr;
    slot->m_Sdl = sdl;
    slot->m_Proc = proc;
    slot->m_HasWindowedRect = false;
    slot->m_FocusGains = 0;
    // The position asked for is the outer corner; the frame is known once the window exists.
    int top, left, bottom, right;
    Borders(slot, &top, &left, &bottom, &right);
    if (top || left)
        SDL_SetWindowPosition(sdl, x + left, y + top);
    return slot;
}

void WinDestroyWindow(cWinWindow* window)
{
    if (!Alive(window))
        return;
    SDL_DestroyWindow(window->m_Sdl);
    window->m_Sdl = nullptr;
    window->m_Proc = nullptr;
    for (int i = 0; i < gWin.m_PostedCount; i++)
    {
        cWinMessage& m = gWin.m_Posted[(gWin.m_PostedFirst + i) % WIN_POSTED_MAX];
        if (m.m_Window == window)
            m.m_Window = nullptr;
    }
}

void WinShowWindow(cWinWindow* window, bool show)
{
    if (!Alive(window))
        return;
    if (show)
        SDL_ShowWindow(window->m_Sdl);
    else
        SDL_HideWindow(window->m_Sdl);
}

bool WinIsVisible(cWinWindow* window)
{
    return Alive(window) && (SDL_GetWindowFlags(window->m_Sdl) & SDL_WINDOW_SHOWN);
}

void WinSetForeground(cWinWindow* window)
{
    if (!Alive(window))
        return;
    SDL_RaiseWindow(window->m_Sdl);
    SDL_SetWindowInputFocus(window->m_Sdl);
}

bool WinIsForeground(cWinWindow* window)
{
    return Alive(window) && (SDL_GetWindowFlags(window->m_Sdl) & SDL_WINDOW_INPUT_FOCUS);
}

int WinFocusGains(cWinWindow* window)
{
    return Alive(window) ? window->m_FocusGains : 0;
}

void WinFlashWindow(cWinWindow* window)
{
    if (Alive(window))
        SDL_FlashWindow(window->m_Sdl, SDL_FLASH_BRIEFLY);
}

void WinMinimise(cWinWindow* window)
{
    if (Alive(window))
        SDL_MinimizeWindow(window->m_Sdl);
}

void WinRestore(cWinWindow* window)
{
    if (Alive(window))
        SDL_RestoreWindow(window->m_Sdl);
}

bool WinIsMinimised(cWinWindow* window)
{
    return Alive(window) && (SDL_GetWindowFlags(window->m_Sdl) & SDL_WINDOW_MINIMIZED);
}

bool WinGetWindowRect(cWinWindow* window, cWinRect* rect)
{
    *rect = {0, 0, 0, 0};
    if (!Alive(window))
        return false;
    int x, y, w, h, top, left, bottom, right;
    SDL_GetWindowPosition(window->m_Sdl, &x, &y);
    SDL_GetWindowSize(window->m_Sdl, &w, &h);
    Borders(window, &top, &left, &bottom, &right);
    *rect = {x - left, y - top, x + w + right, y + h + bottom};
    return true;
}

bool WinGetClientRect(cWinWindow* window, cWinRect* rect)
{
    *rect = {0, 0, 0, 0};
    if (!Alive(window))
        return false;
    int w, h;
    SDL_GetWindowSize(window->m_Sdl, &w, &h);
    *rect = {0, 0, w, h};
    return true;
}

cWinRect WinFitPicture(int width, int height, int areaWidth, int areaHeight)
{
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {0, 0, areaWidth, areaHeight};
    // Wider than the area: full width, bars above and below; else full height, bars beside.
    int w = areaWidth, h = areaHeight;
    if ((int64_t)width * areaHeight > (int64_t)areaWidth * height)
        h = (int)((int64_t)areaWidth * height / width);
    else
        w = (int)((int64_t)areaHeight * width / height);
    if (areaWidth - w <= 1)
        w = areaWidth;
    if (areaHeight - h <= 1)
        h = areaHeight;
    const int left = (areaWidth - w) / 2, top = (areaHeight - h) / 2;
    return {left, top, left + w, top + h};
}

void WinAdjustRect(cWinWindow* window, cWinRect* rect)
{
    int top, left, bottom, right;
    Borders(window, &top, &left, &bottom, &right);
    rect->m_Left -= left;
    rect->m_Top -= top;
    rect->m_Right += right;
    rect->m_Bottom += bottom;
}

bool WinSetWindowPos(cWinWindow* window, int x, int y, int outerWidth, int outerHeight)
{
    if (!Alive(window))
        return false;
    int top, left, bottom, right;
    Borders(window, &top, &left, &bottom, &right);
    int w = outerWidth - left - right;
    int h = outerHeight - top - bottom;
    if (w < 1 || h < 1)
        return false;
    SDL_SetWindowSize(window->m_Sdl, w, h);
    SDL_SetWindowPosition(window->m_Sdl, x + left, y + top);
    if (gWin.m_Clipped && window == WinMainWindow())
        ApplyClip();
    return true;
}

bool WinSetFullScreen(cWinWindow* window, bool fullScreen, int width, int height)
{
    if (!Alive(window))
        return false;
    SDL_Window* sdl = window->m_Sdl;
    if (!fullScreen)
    {
        bool was = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0;
        if (SDL_SetWindowFullscreen(sdl, 0) != 0)
            return false;
        if (was && window->m_HasWindowedRect)
        {
            SDL_SetWindowSize(sdl, window->m_WindowedWidth, window->m_WindowedHeight);
            SDL_SetWindowPosition(sdl, window->m_WindowedX, window->m_WindowedY);
        }
        return true;
    }
    SDL_DisplayMode want = {SDL_PIXELFORMAT_UNKNOWN, width, height, 0, nullptr};
    SDL_DisplayMode got;
    int display = SDL_GetWindowDisplayIndex(sdl);
    if (display < 0 || !SDL_GetClosestDisplayMode(display, &want, &got))
        return false;
    if (SDL_SetWindowDisplayMode(sdl, &got) != 0)
        return false;
    if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN))
    {
        SDL_GetWindowPosition(sdl, &window->m_WindowedX, &window->m_WindowedY);
        SDL_GetWindowSize(sdl, &window->m_WindowedWidth, &window->m_WindowedHeight);
        window->m_HasWindowedRect = true;
        // Full screen is the window manager's work; on a display without one the window
        // would keep its size while SDL believes it covers the screen, and the picture would
        // be cut. Covering the display first makes both agree either way.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) == 0)
        {
            SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
            SDL_SetWindowSize(sdl, got.w, got.h);
        }
    }
    return SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) == 0;
}

bool WinIsFullScreen(cWinWindow* window)
{
    return Alive(window) && (SDL_GetWindowFlags(window->m_Sdl) & SDL_WINDOW_FULLSCREEN);
}

cWinWindow* WinMainWindow()
{
    for (cWinWindow& w : gWin.m_Windows)
        if (w.m_Sdl)
            return &w;
    return nullptr;
}

namespace
{
    // Whether SDL's OpenGL goes through EGL: everywhere but on X11, where it is GLX unless
    // asked otherwise.
    bool UsesEgl()
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        return !driver || strcmp(driver, "x11") != 0 || SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE);
    }
}

void* WinCreateGLContext(cWinWindow* window)
{
    if (!Alive(window))
        return nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The device draws straight into the window only where the window can keep its back
    // buffer across a swap, which takes EGL: there the window has the depth buffer of a
    // back buffer. Elsewhere it only receives the finished picture, and a depth buffer
    // would be memory for nothing.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, UsesEgl() ? 24 : 0);
    SDL_GLContext context = SDL_GL_CreateContext(window->m_Sdl);
    return context;
}

void WinDeleteGLContext(void* context)
{
    if (context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

bool WinMakeGLCurrent(cWinWindow* window, void* context)
{
    return Alive(window) && SDL_GL_MakeCurrent(window->m_Sdl, static_cast<SDL_GLContext>(context)) == 0;
}

void WinSwapGLWindow(cWinWindow* window)
{
    if (Alive(window))
        SDL_GL_SwapWindow(window->m_Sdl);
}

bool WinKeepGLBackBuffer()
{
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE)
        return false;
    EGLint behaviour = 0;
    if (eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED)
        return true;
    // Asking is allowed only of a surface whose configuration offers it.
    EGLint id = 0, found = 0, types = 0;
    EGLConfig config;
    if (!eglQuerySurface(display, surface, EGL_CONFIG_ID, &id))
        return false;
    const EGLint byId[] = {EGL_CONFIG_ID, id, EGL_NONE};
    if (!eglChooseConfig(display, byId, &config, 1, &found) || found != 1 ||
        !eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &types) || !(types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT))
        return false;
    return eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
           eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
}

bool WinSetGLSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void WinGetGLDrawableSize(cWinWindow* window, int* width, int* height)
{
    *width = *height = 0;
    if (Alive(window))
        SDL_GL_GetDrawableSize(window->m_Sdl, width, height);
}

bool WinPeekMessage(cWinMessage* message)
{
    // A second copy asked for this one: its main window comes back as from the task bar.
    if (gRaiseAsked && WinMainWindow())
    {
        gRaiseAsked = 0;
        WinPostMessage(WinMainWindow(), WINMSG_SIZE, WINSIZE_RESTORED);
    }
    if (gWin.m_PostedCount > 0)
    {
        *message = gWin.m_Posted[gWin.m_PostedFirst];
        gWin.m_PostedFirst = (gWin.m_PostedFirst + 1) % WIN_POSTED_MAX;
        gWin.m_PostedCount--;
        return true;
    }
    if (!gWin.m_Video)
        return false;
    SDL_Event e;
    bool pumped = false;
    for (;;)
    {
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            if (Translate(e, message))
                return true;
        const Uint64 now = SDL_GetPerformanceCounter();
        const Uint64 interval = SDL_GetPerformanceFrequency() * WIN_PUMP_INTERVAL_US / 1000000;
        if (pumped || (gWin.m_LastPump != 0 && now - gWin.m_LastPump < interval))
            return false;
        SDL_PumpEvents();
        gWin.m_LastPump = now;
        pumped = true;
    }
}

void WinDispatchMessage(const cWinMessage& message)
{
    if (message.m_Type == WINMSG_QUIT || !Alive(message.m_Window) || !message.m_Window->m_Proc)
        return;
    message.m_Window->m_Proc(message.m_Window, message);
}

bool WinWaitMessage(int milliseconds)
{
    if (gWin.m_PostedCount > 0)
        return true;
    if (!gWin.m_Video)
        return false;
    // Without an event to fill, SDL leaves the event on its queue for WinPeekMessage.
    return SDL_WaitEventTimeout(nullptr, milliseconds) == 1;
}

bool WinPostMessage(cWinWindow* window, int type, int value)
{
    if (gWin.m_PostedCount == WIN_POSTED_MAX)
        return false;
    cWinMessage& m = gWin.m_Posted[(gWin.m_PostedFirst + gWin.m_PostedCount) % WIN_POSTED_MAX];
    m.m_Window = window;
    m.m_Type = type;
    m.m_Value = value;
    gWin.m_PostedCount++;
    return true;
}

void WinPostQuitMessage()
{
    WinPostMessage(nullptr, WINMSG_QUIT, 0);
}

bool WinEnumDisplayMode(int index, cWinDisplayMode* mode)
{
    if (!gWin.m_Video || index < 0 || index >= WIN_MODE_MAX || index >= SDL_GetNumDisplayModes(0))
        return false;
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, index, &m) != 0)
        return false;
    *mode = {m.w, m.h, m.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(m.format))};
    // 24 bits of colour in a 32-bit pixel is what the desktop calls 32-bit colour.
    if (mode->m_Bits == 24 && SDL_BYTESPERPIXEL(m.format) == 4)
        mode->m_Bits = 32;
    return true;
}

bool WinGetDesktopMode(cWinDisplayMode* mode)
{
    SDL_DisplayMode m;
    if (!gWin.m_Video || SDL_GetDesktopDisplayMode(0, &m) != 0)
        return false;
    *mode = {m.w, m.h, m.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(m.format))};
    if (mode->m_Bits == 24 && SDL_BYTESPERPIXEL(m.format) == 4)
        mode->m_Bits = 32;
    return true;
}

bool WinGetDesktopRect(cWinRect* rect)
{
    SDL_Rect r;
    if (!gWin.m_Video || SDL_GetDisplayBounds(0, &r) != 0)
    {
        *rect = {0, 0, 0, 0};
        return false;
    }
    *rect = {r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
}

bool WinGetUsableRect(cWinRect* rect)
{
    SDL_Rect r;
    if (!gWin.m_Video || SDL_GetDisplayUsableBounds(0, &r) != 0)
        return WinGetDesktopRect(rect);
    *rect = {r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
}

void WinRestoreDesktopMode()
{
    for (cWinWindow& w : gWin.m_Windows)
        if (w.m_Sdl && (SDL_GetWindowFlags(w.m_Sdl) & SDL_WINDOW_FULLSCREEN))
            SDL_SetWindowFullscreen(w.m_Sdl, 0);
}

int WinShowCursor(bool show)
{
    gWin.m_CursorCount += show ? 1 : -1;
    if (gWin.m_Video)
        SDL_ShowCursor(gWin.m_CursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return gWin.m_CursorCount;
}

bool WinGetCursorPos(int* x, int* y)
{
    *x = *y = 0;
    if (!gWin.m_Video)
        return false;
    // Over a window of the game, where its motion events last put the cursor: the desktop's
    // own answer is cached until a raw device event, which a warp or an absolute device
    // (a tablet, a remote desktop, XTEST) need not send.
    if (SDL_Window* focus = SDL_GetMouseFocus())
    {
        int left = 0, top = 0;
        SDL_GetWindowPosition(focus, &left, &top);
        SDL_GetMouseState(x, y);
        *x += left;
        *y += top;
        return true;
    }
    SDL_GetGlobalMouseState(x, y);
    return true;
}

bool WinSetCursorPos(int x, int y)
{
    return gWin.m_Video && SDL_WarpMouseGlobal(x, y) == 0;
}

bool WinClipCursor(const cWinRect* rect)
{
    gWin.m_Clipped = rect != nullptr;
    if (rect)
        gWin.m_Clip = *rect;
    if (!WinMainWindow())
        return false;
    ApplyClip();
    return true;
}

void WinSetArrow(bool shown)
{
    if (!gWin.m_Video)
        return;
    if (!shown && !gWin.m_Blank)
    {
        const Uint8 nothing[1] = {0};
        gWin.m_Blank = SDL_CreateCursor(nothing, nothing, 8, 1, 0, 0);   // one byte: 8 clear pixels
    }
    SDL_Cursor* wanted = shown ? SDL_GetDefaultCursor() : gWin.m_Blank;
    // Setting a cursor talks to the display, and the pointer asks for one every frame and
    // every load: only a change is passed on.
    if (wanted && SDL_GetCursor() != wanted)
        SDL_SetCursor(wanted);
}

namespace
{
    // SDL shows a box from a child process and waits for it, and its own SIGTERM handler only
    // queues a quit that nobody reads meanwhile: while a box is up, SIGTERM and SIGINT end the
    // game at once, and the box's child is made to end with the game.
    pid_t gBoxParent = 0;   // the game's process while it shows a box, else 0

    void BoxChildEndsWithTheGame()
    {
        if (!gBoxParent)
            return;
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The game may have ended before the line above.
        if (getppid() != gBoxParent)
            _exit(1);
    }
}

void WinWrapBoxText(const char* text, char* out, size_t size, int columns)
{
    if (size == 0)
        return;
    size_t length = 0;
    int column = 0;
    size_t lastSpace = SIZE_MAX;   // in out, on the current line
    for (const char* p = text; *p && length + 1 < size; p++)
    {
        out[length] = *p;
        if (*p == '\n')
        {
            column = 0;
            lastSpace = SIZE_MAX;
        }
        else
        {
            if (*p == ' ')
                lastSpace = length;
            column++;
            // A line too long breaks at its last space; a word longer than a line stays whole.
            if (column > columns && lastSpace != SIZE_MAX)
            {
                out[lastSpace] = '\n';
                column = int(length - lastSpace);
                lastSpace = SIZE_MAX;
            }
        }
        length++;
    }
    out[length] = 0;
}

void WinMessageBox(cWinWindow* owner, const char* text, const char* caption, eWinBoxIcon icon)
{
    if (WinIsHeadless())
    {
        fprintf(stderr, "[%s] %s\n", caption, text);
        return;
    }
    // Once: a fork handler stays for the life of the process.
    static const int childWatch = pthread_atfork(nullptr, nullptr, BoxChildEndsWithTheGame);
    (void)childWatch;
    Uint32 flags = icon == WINBOX_ERROR     ? SDL_MESSAGEBOX_ERROR
                   : icon == WINBOX_WARNING ? SDL_MESSAGEBOX_WARNING
                                            : SDL_MESSAGEBOX_INFORMATION;
    SDL_Window* parent = Alive(owner) ? owner->m_Sdl : nullptr;
    // SDL sizes the box to its longest line: long lines are broken so it fits a small screen.
    static char wrapped[WIN_BOX_TEXT_MAX];
    WinWrapBoxText(text, wrapped, sizeof wrapped, WIN_BOX_COLUMNS);
    struct sigaction ending = {}, beforeTerm = {}, beforeInt = {};
    ending.sa_handler = SIG_DFL;
    sigemptyset(&ending.sa_mask);
    sigaction(SIGTERM, &ending, &beforeTerm);
    sigaction(SIGINT, &ending, &beforeInt);
    gBoxParent = getpid();
    const int shown = SDL_ShowSimpleMessageBox(flags, caption, wrapped, parent);
    gBoxParent = 0;
    sigaction(SIGINT, &beforeInt, nullptr);
    sigaction(SIGTERM, &beforeTerm, nullptr);
    if (shown != 0)
        fprintf(stderr, "[%s] %s\n", caption, text);
}

namespace
{
    bool gOwnClipboard = false;
    char gClipboard[WIN_CLIPBOARD_MAX];
}

void WinUseOwnClipboard(bool own)
{
    gOwnClipboard = own;
    gClipboard[0] = 0;
}

bool WinSetClipboardText(const char* text)
{
    if (gOwnClipboard)
    {
        snprintf(gClipboard, sizeof gClipboard, "%s", text);
        return true;
    }
    return gWin.m_Video && SDL_SetClipboardText(text) == 0;
}

bool WinGetClipboardText(char* buffer, int size)
{
    if (size > 0)
        buffer[0] = 0;
    if (gOwnClipboard && size > 0)
    {
        snprintf(buffer, size, "%s", gClipboard);
        return gClipboard[0] != 0;
    }
    if (!gWin.m_Video || size <= 0 || !SDL_HasClipboardText())
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    snprintf(buffer, size, "%s", text);
    SDL_free(text);
    return true;
}

bool WinClaimSingleInstance(const char* name)
{
    const char* dir = getenv("XDG_RUNTIME_DIR");
    if (!dir || !dir[0])
        dir = "/tmp";
    char path[512];
    snprintf(path, sizeof path, "%s/%s-%u.lock", dir, name, static_cast<unsigned>(getuid()));
    return WinClaimLockFile(path);
}

namespace
{
    void AskRaise(int)
    {
        gRaiseAsked = 1;
    }

    // Whether process pid runs the same program file as this one.
    bool SameProgram(pid_t pid)
    {
        char own[512], other[512], link[64];
        snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(pid));
        const ssize_t a = readlink("/proc/self/exe", own, sizeof own - 1);
        const ssize_t b = readlink(link, other, sizeof other - 1);
        return a > 0 && a == b && memcmp(own, other, static_cast<size_t>(a)) == 0;
    }
}

bool WinClaimLockFile(const char* path)
{
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;   // nowhere to keep the lock: let this copy run rather than none
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        close(fd);
        return false;
    }
    char number[24];
    const int length = snprintf(number, sizeof number, "%d\n", static_cast<int>(getpid()));
    if (ftruncate(fd, 0) != 0 || pwrite(fd, number, static_cast<size_t>(length), 0) != length)
        fprintf(stderr, "The lock file %s could not be written; a second start cannot bring this one back\n", path);
    struct sigaction raise = {};
    raise.sa_handler = AskRaise;
    sigemptyset(&raise.sa_mask);
    raise.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &raise, nullptr);
    return true;   // the descriptor stays open, and the lock held, until the process ends
}

bool WinRaiseLockHolder(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    char number[24] = {};
    const ssize_t length = read(fd, number, sizeof number - 1);
    close(fd);
    if (length <= 0)
        return false;
    char* end = nullptr;
    const long pid = strtol(number, &end, 10);
    // Only a running copy of this program is signalled, never whatever the file names.
    if (end == number || *end != '\n' || pid <= 1 || pid > INT32_MAX || !SameProgram(static_cast<pid_t>(pid)))
        return false;
    return kill(static_cast<pid_t>(pid), SIGUSR1) == 0;
}
