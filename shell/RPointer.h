#pragma once
// The pointer on the 640 × 480 virtual screen that the mouse drives, whatever the window
// or display size. Once per tick RShellUpdateMouse maps the mouse into input slot 0: the
// pointer, the three buttons as pad bits and the wheel. While the game's pointer shows it
// follows the system cursor; while hidden (the player turns the camera) it moves by the
// mouse's own motion times a speed, the system cursor hidden and held inside the window.
// Also the system cursor's show count and clip, the desktop's size, and the mapping of 3D
// points to the virtual screen and back. Main thread only, but for the cursor-released flag.

#include "platform/win/Win.h"
#include "shell/RMaths.h"

#include <atomic>
#include <cstdint>

#define RSHELL_SCREEN_WIDTH 640.0f
#define RSHELL_SCREEN_HEIGHT 480.0f

class cRCamera;

// The game's own pointer, a member of the screen object; the game tick draws it while it
// is visible and its alpha is not 0.
class cRPointer
{
public:
    bool IsVisible() const { return m_Visible != 0; }
    // Nothing when the flag already has that value. Showing fades in (at once when
    // immediate) and marks the switch; hiding fades out.
    void Show(bool visible, bool immediate);
    // Once per tick: the alpha moves a tenth of the way to its target; a target below
    // 0.02 becomes 0.
    void Fade();

    float m_X;              // on the virtual screen
    float m_Y;
    float m_AlphaTarget;
    float m_Alpha;
    uint32_t m_Colour;      // 0xAARRGGBB
    uint8_t m_Switched;
    float m_SwitchX;        // the position at the last switch
    float m_SwitchY;
    uint8_t m_Visible;
};

// Per input slot: where the pointer stands before mapping, the rectangle it was last mapped
// from, and how a desktop position becomes an accumulator: (position - origin) × scale. In a
// window the accumulator is in desktop pixels; in full screen, while the game's pointer
// shows, the window's client area is scaled onto the mode's W × H, since the window need not
// have the mode's size (a display that keeps its own size covers it all with the window).
struct cRPointerSlot
{
    float m_AccumulatorX;
    float m_AccumulatorY;
    int32_t m_Left;
    int32_t m_Top;
    int32_t m_Right;
    int32_t m_Bottom;
    float m_OriginX = 0.0f;
    float m_OriginY = 0.0f;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
};

extern cRPointerSlot gPointerSlots[2];

extern uint8_t gCursorInside;                  // the system cursor is over the mapping rectangle
extern std::atomic<uint8_t> gCursorReleased;   // a system window owns the mouse (the mail worker sets it)
extern uint8_t gRandomPointer;                 // developer test: the pointer wanders and clicks at random
extern cWinRect gDesktopRect;                  // as RShellMeasureDesktop left it

// What the pointer reads of the game above the shell. The main loop, the renderer and the
// screen object install their functions when they are built; a missing one reads as
// false, 0 or null.
struct cRPointerHost
{
    cRPointer* (*GamePointer)();          // the screen object's pointer
    const cRCamera* (*MainCamera)();      // the game's main camera
    bool (*IsMinimised)();                // the main loop's minimised flag
    bool (*IsDeviceFullScreen)();         // the renderer's device
    // The window procedure's latches: the wheel step is taken and cleared; for a button
    // the event latch is cleared and the held latch returned.
    float (*TakeWheelStep)(int slot);
    bool (*TakeLeftButton)(int slot);
    bool (*TakeRightButton)(int slot);
    bool (*TakeMiddleButton)(int slot);
    void (*ClearButtonLatches)(int slot);  // event and held latches of the three buttons
};
void RShellSetPointerHost(const cRPointerHost& host);

// The system cursor and window calls the pointer makes; the window layer's by default.
// Tests hand in their own; null restores the window layer's.
struct cRCursorSystem
{
    bool (*GetWindowRect)(cWinWindow* window, cWinRect* outer);
    bool (*GetClientArea)(cWinWindow* window, cWinRect* area);   // the client area in desktop pixels
    bool (*GetCursorPos)(int* x, int* y);
    bool (*SetCursorPos)(int x, int y);
    int (*ShowCursor)(bool show);                                // the display count after the change
    bool (*ClipCursor)(const cWinRect* rect);
    void (*SetArrow)(bool shown);
    bool (*IsForeground)(cWinWindow* window);
    cWinWindow* (*MainWindow)();
    bool (*GetDesktopRect)(cWinRect* rect);                      // the usable area
};
void RShellSetCursorSystem(const cRCursorSystem* system);

// Once per tick after the joystick poll: reads the mouse, follows it with both slots'
// accumulators and maps slot 0 onto the virtual screen. While the cursor is released, the
// cursor is shown and freed and slot 0 stays as it was.
void RShellUpdateMouse(cWinWindow* window);

// Hidden pointer: the accumulator moves by RShellMouseSpeed × the mouse motion. Visible:
// it is the system cursor's position through the slot's scale, so that a jump of the cursor
// (a warp, a tablet, a remote desktop) moves it as motion does; the origin when the cursor
// cannot be read.
void RShellTrackPointer(cRPointerSlot* slot);

// Maps (x, y) inside the rectangle onto the virtual screen into the slot; a position
// outside is held at the edge while the pointer is hidden or the game is full screen, and
// otherwise leaves the slot's pointer and buttons alone.
void RShellUpdatePointer(int slot, int left, int top, int right, int bottom, float x, float y, float wheel,
                         bool leftButton, bool rightButton, bool middleButton, bool visible, bool fullScreen);

// Puts the slot's pointer at a virtual-screen position, and the system cursor there too
// through RShellPlacePointer.
void RShellSetPointerPos(int slot, float x, float y);

// The slot's accumulator = (x, y); for slot 0 the system cursor goes to the desktop
// position it stands for as well while the game's pointer shows, the game is not minimised
// and the main window is in front.
void RShellPlacePointer(int slot, float x, float y);

// Shows or hides the system cursor, whatever its display count was.
void RShellShowCursor(bool show);
// Lets the system cursor leave the window.
void RShellReleaseClip();

// (setting × 2.1 + 0.9) × a factor for the display: in full screen the chosen mode's width
// / 800; in a window 1.0 while the pointer shows, else 0.8 small, 1.28 large, 1.0 medium.
float RShellMouseSpeed(float setting);

// Reads the desktop's usable rectangle (the display without its panels, where windows go)
// into gDesktopRect; a desktop less than half as high as wide
// (two screens side by side) is cut to 4:3 at its bottom × 1.333.
void RShellMeasureDesktop();

float RShellScreenWidth();
float RShellScreenHeight();

// Projects a world point onto the virtual screen through the camera (null: the game's main
// camera). False, and (1280, 960), when the point is not in front of the camera.
bool RShellWorldToScreen(const cRVector& point, float* x, float* y, const cRCamera* camera);

// The world point at distance along the view ray under a virtual-screen position. Without
// a camera the output is left alone.
void RShellScreenToWorld(float x, float y, cRVector* point, float distance, const cRCamera* camera);
