#include "shell/RPointer.h"

#include "shell/Config.h"
#include "shell/RCamera.h"
#include "shell/RInput.h"
#include "shell/RPlayer.h"
#include "shell/RRandom.h"

#include <cmath>

cRPointerSlot gPointerSlots[2];
uint8_t gCursorInside = 1;
std::atomic<uint8_t> gCursorReleased{0};
uint8_t gRandomPointer = 0;
cWinRect gDesktopRect = {0, 0, 0, 0};

namespace
{
    // How far inside the window the hidden cursor is held.
    constexpr int kClipMargin = 32;

    // Positions a camera cannot see go far off the virtual screen.
    constexpr float kOffScreenX = 1280.0f;
    constexpr float kOffScreenY = 960.0f;

    bool WinClientArea(cWinWindow* window, cWinRect* area)
    {
        cWinRect outer, client;
        if (!WinGetWindowRect(window, &outer) || !WinGetClientRect(window, &client))
        {
            *area = {0, 0, 0, 0};
            return false;
        }
        // The frame's size around the client, from which the client's corner on the desktop.
        cWinRect framed = client;
        WinAdjustRect(window, &framed);
        int left = outer.m_Left + (client.m_Left - framed.m_Left);
        int top = outer.m_Top + (client.m_Top - framed.m_Top);
        *area = {left, top, left + client.m_Right - client.m_Left, top + client.m_Bottom - client.m_Top};
        return true;
    }

    const cRCursorSystem kWinCursorSystem = {
        WinGetWindowRect, WinClientArea, WinGetCursorPos, WinSetCursorPos, WinShowCursor,
        WinClipCursor, WinSetArrow, WinIsForeground, WinMainWindow, WinGetUsableRect,
    };

    cRCursorSystem gSystem = kWinCursorSystem;
    cRPointerHost gHost = {};

    const cRPointer* GamePointer()
    {
        return gHost.GamePointer ? gHost.GamePointer() : nullptr;
    }

    bool PointerVisible()
    {
        const cRPointer* pointer = GamePointer();
        return pointer && pointer->IsVisible();
    }

    bool DeviceFullScreen()
    {
        return gHost.IsDeviceFullScreen && gHost.IsDeviceFullScreen();
    }

    void ClearButtonLatches(int slot)
    {
        if (gHost.ClearButtonLatches)
            gHost.ClearButtonLatches(slot);
    }

    float PlayerMouseSpeed()
    {
        const cRPlayer* player = gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr;
        return player ? player->m_PointerSpeed : 0.75f;
    }

    // The chosen entry of the 4:3 full-screen list. An empty list (or a choice outside
    // it) stands for the virtual screen's own size.
    void FullScreenChoiceSize(int* width, int* height)
    {
        int choice = gConfig.m_FullScreenChoice;
        if (choice >= 0 && choice < gConfig.m_FullScreenCount && choice < RCONFIG_MODE_LIST_MAX)
        {
            *width = gConfig.m_FullScreenModes[choice].m_Width;
            *height = gConfig.m_FullScreenModes[choice].m_Height;
            return;
        }
        *width = 640;
        *height = 480;
    }

    void WindowedSize(int* width, int* height)
    {
        static const int kSizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
        int index = gConfig.m_WindowSize;
        if (index < 0 || index > 2)
            index = 1;
        *width = kSizes[index][0];
        *height = kSizes[index][1];
    }

    const cRCamera* CameraOrMain(const cRCamera* camera)
    {
        if (camera)
            return camera;
        return gHost.MainCamera ? gHost.MainCamera() : nullptr;
    }

    // Where the picture of width × height stands in the client area: all of it, or, on a
    // display of other proportions, the part between the black bars (as the device shows it).
    cWinRect PictureArea(const cWinRect& area, int width, int height)
    {
        cWinRect fit = WinFitPicture(width, height, area.m_Right - area.m_Left, area.m_Bottom - area.m_Top);
        return {area.m_Left + fit.m_Left, area.m_Top + fit.m_Top, area.m_Left + fit.m_Right, area.m_Top + fit.m_Bottom};
    }

    // Full screen with the game's pointer shown: the picture's part of the client area scaled
    // onto the mode's width × height. Otherwise (or without an area) desktop pixels as they are.
    void SetCursorScale(cRPointerSlot* slot, bool scaled, const cWinRect& area, int width, int height)
    {
        const cWinRect picture = PictureArea(area, width, height);
        int pictureWidth = picture.m_Right - picture.m_Left;
        int pictureHeight = picture.m_Bottom - picture.m_Top;
        if (!scaled || pictureWidth <= 0 || pictureHeight <= 0)
        {
            slot->m_OriginX = slot->m_OriginY = 0.0f;
            slot->m_ScaleX = slot->m_ScaleY = 1.0f;
            return;
        }
        slot->m_OriginX = (float)picture.m_Left;
        slot->m_OriginY = (float)picture.m_Top;
        slot->m_ScaleX = (float)width / (float)pictureWidth;
        slot->m_ScaleY = (float)height / (float)pictureHeight;
    }

    // Non-negative remainder, so a desktop left of 0 still wanders inside its rectangle.
    int Wrap(int value, int span)
    {
        int r = value % span;
        return r < 0 ? r + span : r;
    }
}

void cRPointer::Show(bool visible, bool immediate)
{
    if (IsVisible() == visible)
        return;
    if (visible)
    {
        m_Visible = 1;
        m_AlphaTarget = 1.0f;
        if (immediate)
            m_Alpha = 1.0f;
        m_Switched = 1;
    }
    else
    {
        m_AlphaTarget = 0.0f;
        if (immediate)
            m_Alpha = 0.0f;
        m_Visible = 0;
    }
    m_SwitchX = m_X;
    m_SwitchY = m_Y;
}

void cRPointer::Fade()
{
    m_Alpha += (m_AlphaTarget - m_Alpha) * 0.1f;
    if (m_AlphaTarget < 0.02f)
        m_AlphaTarget = 0.0f;
}

void RShellSetPointerHost(const cRPointerHost& host)
{
    gHost = host;
}

void RShellSetCursorSystem(const cRCursorSystem* system)
{
    gSystem = system ? *system : kWinCursorSystem;
}

void RShellUpdateMouse(cWinWindow* window)
{
    cWinRect outer, area;
    if (!gSystem.GetWindowRect(window, &outer) || !gSystem.GetClientArea(window, &area))
        outer = area = {0, 0, 0, 0};

    bool visible = PointerVisible();
    bool fullScreen = DeviceFullScreen();
    int width = 640, height = 480;
    if (fullScreen)
    {
        if (gConfig.m_FullScreen)
            FullScreenChoiceSize(&width, &height);
        else
            WindowedSize(&width, &height);
    }
    for (cRPointerSlot& slot : gPointerSlots)
        SetCursorScale(&slot, fullScreen && visible, area, width, height);

    RShellReadMouse();
    RShellTrackPointer(&gPointerSlots[0]);
    RShellTrackPointer(&gPointerSlots[1]);

    if (gCursorReleased.load())
    {
        RShellShowCursor(true);
        RShellReleaseClip();
        gSystem.SetArrow(true);
        return;
    }

    cWinRect mapping;
    if (fullScreen)
    {
        // The cursor is held to the picture, every row of it: the pointer follows it over
        // the whole screen, the top rows (the editor's Exit and Save) too, and never travels
        // over the black bars beside a picture of other proportions than the display's.
        if (gSystem.IsForeground(window))
        {
            const cWinRect picture = PictureArea(area, width, height);
            gSystem.ClipCursor(&picture);
        }
        RShellShowCursor(false);
        mapping = visible ? cWinRect{0, 0, width, height} : cWinRect{0, 0, 640, 480};
    }
    else
    {
        if (visible)
        {
            RShellShowCursor(true);
            RShellReleaseClip();
        }
        else
        {
            if (gSystem.IsForeground(window))
            {
                cWinRect clip = {area.m_Left + kClipMargin, area.m_Top + kClipMargin,
                                 area.m_Right - kClipMargin, area.m_Bottom - kClipMargin};
                gSystem.ClipCursor(&clip);
            }
            RShellShowCursor(false);
        }
        mapping = area;
    }

    float wheel = gHost.TakeWheelStep ? gHost.TakeWheelStep(0) : 0.0f;
    bool left = gHost.TakeLeftButton && gHost.TakeLeftButton(0);
    bool right = gHost.TakeRightButton && gHost.TakeRightButton(0);
    bool middle = gHost.TakeMiddleButton && gHost.TakeMiddleButton(0);
    RShellUpdatePointer(0, mapping.m_Left, mapping.m_Top, mapping.m_Right, mapping.m_Bottom,
                        gPointerSlots[0].m_AccumulatorX, gPointerSlots[0].m_AccumulatorY, wheel, left, right, middle,
                        visible, fullScreen);

    // Over the game the game draws its own pointer; elsewhere the system's arrow shows.
    gSystem.SetArrow(!gCursorInside);
}

void RShellTrackPointer(cRPointerSlot* slot)
{
    if (!PointerVisible())
    {
        float speed = RShellMouseSpeed(PlayerMouseSpeed());
        slot->m_AccumulatorX += speed * gMouseDx;
        slot->m_AccumulatorY += speed * gMouseDy;
        return;
    }
    // The cursor's own position: the mapping rectangle is the client area on the desktop
    // (or the mode the client area is scaled onto), so no correction for a frame is needed.
    int x = 0, y = 0;
    if (!gSystem.GetCursorPos(&x, &y))
    {
        x = (int)slot->m_OriginX;
        y = (int)slot->m_OriginY;
    }
    slot->m_AccumulatorX = ((float)x - slot->m_OriginX) * slot->m_ScaleX;
    slot->m_AccumulatorY = ((float)y - slot->m_OriginY) * slot->m_ScaleY;
}

void RShellUpdatePointer(int slot, int left, int top, int right, int bottom, float x, float y, float wheel,
                         bool leftButton, bool rightButton, bool middleButton, bool visible, bool fullScreen)
{
    int width = right - left;
    int height = bottom - top;
    if (gRandomPointer)
    {
        int a = Rrand(), b = Rrand();
        x = (float)(left + Wrap(RShellTickCount() + left + (int)((int64_t)a * width / 32768), width + 1));
        y = (float)(top + (int)((int64_t)b * height / 32768));
        leftButton = (int)(Rrand() * 6 / 32768) == 1;
        rightButton = (int)(Rrand() * 6 / 32768) == 1;
        middleButton = (int)(Rrand() * 6 / 32768) == 1;
    }

    cRPointerSlot& pointer = gPointerSlots[slot];
    pointer.m_Left = left;
    pointer.m_Top = top;
    pointer.m_Right = right;
    pointer.m_Bottom = bottom;
    cRInputSlot& input = gInputSlots[slot];

    // Without a rectangle (the window could not be read) there is nothing to map onto; the
    // pointer stays where it was rather than becoming a division by zero.
    bool mappable = width > 0 && height > 0;
    if (mappable)
    {
        if (x >= left && x < right && y >= top && y < bottom)
            gCursorInside = 1;
        else if (!visible || fullScreen)
        {
            x = x < left ? (float)left : x > right - 1 ? (float)(right - 1) : x;
            y = y < top ? (float)top : y > bottom - 1 ? (float)(bottom - 1) : y;
            RShellPlacePointer(slot, x, y);
            gCursorInside = 1;
        }
        else
        {
            gCursorInside = 0;
            ClearButtonLatches(slot);
            leftButton = rightButton = middleButton = false;
        }
    }
    if (visible)
        ClearButtonLatches(1);

    if (mappable && gCursorInside)
    {
        input.m_PointerX = (x - left) * RSHELL_SCREEN_WIDTH / width;
        input.m_PointerY = (y - top) * RSHELL_SCREEN_HEIGHT / height;
    }
    input.m_Wheel = wheel;
    if (leftButton)
        input.m_Buttons |= RPAD_MOUSE_LEFT;
    if (rightButton)
        input.m_Buttons |= RPAD_MOUSE_RIGHT;
    if (middleButton)
        input.m_Buttons |= RPAD_MOUSE_MIDDLE;

    input.m_PointerX = input.m_PointerX < 2.0f ? 2.0f : input.m_PointerX > 638.0f ? 638.0f : input.m_PointerX;
    input.m_PointerY = input.m_PointerY < 2.0f ? 2.0f : input.m_PointerY > 478.0f ? 478.0f : input.m_PointerY;
}

void RShellSetPointerPos(int slot, float x, float y)
{
    gInputSlots[slot].m_PointerX = x;
    gInputSlots[slot].m_PointerY = y;
    const cRPointerSlot& pointer = gPointerSlots[slot];
    int windowX = (int)((float)(pointer.m_Right - pointer.m_Left) * x * 0.0015625f + (float)pointer.m_Left);
    int windowY = (int)((float)(pointer.m_Bottom - pointer.m_Top) * y * 0.0020833334f + (float)pointer.m_Top);
    RShellPlacePointer(slot, (float)windowX, (float)windowY);
}

void RShellPlacePointer(int slot, float x, float y)
{
    cRPointerSlot& pointer = gPointerSlots[slot];
    if (slot == 0 && PointerVisible() && !(gHost.IsMinimised && gHost.IsMinimised()))
    {
        cWinWindow* main = gSystem.MainWindow();
        if (main && gSystem.IsForeground(main))
            gSystem.SetCursorPos((int)std::lround(x / pointer.m_ScaleX + pointer.m_OriginX),
                                 (int)std::lround(y / pointer.m_ScaleY + pointer.m_OriginY));
    }
    pointer.m_AccumulatorX = x;
    pointer.m_AccumulatorY = y;
}

void RShellShowCursor(bool show)
{
    // The count is brought to exactly 0 (shown) or -1 (hidden), so that calling this every
    // tick does not pile up a count that a later change would have to undo step by step.
    if (show)
    {
        int count = gSystem.ShowCursor(true);
        while (count < 0)
            count = gSystem.ShowCursor(true);
        while (count > 0)
            count = gSystem.ShowCursor(false);
    }
    else
    {
        int count = gSystem.ShowCursor(false);
        while (count >= 0)
            count = gSystem.ShowCursor(false);
        while (count < -1)
            count = gSystem.ShowCursor(true);
    }
}

void RShellReleaseClip()
{
    gSystem.ClipCursor(nullptr);
}

float RShellMouseSpeed(float setting)
{
    float base = setting * 2.1f + 0.9f;
    float factor = 1.0f;
    if (DeviceFullScreen())
    {
        int width, height;
        FullScreenChoiceSize(&width, &height);
        factor = (float)width * 0.00125f;
    }
    else if (!PointerVisible())
        factor = gConfig.m_WindowSize == 0 ? 0.8f : gConfig.m_WindowSize == 2 ? 1.28f : 1.0f;
    return base * factor;
}

void RShellMeasureDesktop()
{
    if (!gSystem.GetDesktopRect(&gDesktopRect))
        gDesktopRect = {0, 0, 0, 0};
    int width = gDesktopRect.m_Right - gDesktopRect.m_Left;
    int height = gDesktopRect.m_Bottom - gDesktopRect.m_Top;
    if (height < width / 2)
        gDesktopRect.m_Right = (int)(gDesktopRect.m_Bottom * 1.333);
}

float RShellScreenWidth()
{
    return RSHELL_SCREEN_WIDTH;
}

float RShellScreenHeight()
{
    return RSHELL_SCREEN_HEIGHT;
}

bool RShellWorldToScreen(const cRVector& point, float* x, float* y, const cRCamera* camera)
{
    camera = CameraOrMain(camera);
    cRVector p = camera ? point.Transformed(camera->m_View) : cRVector{0, 0, 0};
    if (!camera || !(p.z > 0.0f))
    {
        *x = kOffScreenX;
        *y = kOffScreenY;
        return false;
    }
    float k = 240.0f / camera->m_TanHalfFov;
    *x = 320.0f - p.x * k / p.z;
    *y = 240.0f - p.y * k / p.z;
    return true;
}

void RShellScreenToWorld(float x, float y, cRVector* point, float distance, const cRCamera* camera)
{
    camera = CameraOrMain(camera);
    if (!camera)
        return;
    float k = 240.0f / camera->m_TanHalfFov;
    cRVector v = {(320.0f - x) / k, (240.0f - y) / k, 1.0f};
    v.Normalise();
    v.Rotate(camera->m_Matrix);
    const float* m = camera->m_Matrix.m;
    *point = {m[12] + v.x * distance, m[13] + v.y * distance, m[14] + v.z * distance};
}
