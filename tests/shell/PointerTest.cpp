/*
 * Drives the shell's mouse pointer code through a fake desktop and a fake game, so that no real
 * cursor or window is touched. Two tables of function pointers lead the shell to the fakes, which
 * keep their state in the globals gDesk and gGame. A test writes the cursor, buttons and settings
 * there, runs a tick, then reads the result from gInputSlots, gPointerSlots and the fakes. The
 * fixture must install the tables before it starts the mouse and take them away after releasing
 * it. The last tests check the projection between world and screen, with cameras built by hand.
 */
#include "shell/Config.h"
#include "shell/RCamera.h"
#include "shell/RShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
    // A desktop with one window whose client area starts at (100, 50); the cursor, its
    // display count and clip are only recorded.
    struct cFakeDesktop
    {
        // All rectangles here are in desktop pixels with right and bottom exclusive: a client area
        // from 100 to 740 is 640 wide and its last column is 739.
        cWinRect m_Outer;
        cWinRect m_Area;
        // When false, both rectangle queries fail, as if the window could not be measured.
        bool m_Readable;
        int m_CursorX, m_CursorY;
        // Counts calls that set the cursor, so a test can tell a cursor left alone from one put
        // back on the same spot.
        int m_Moves;
        int m_Count;
        // Lifting the clip clears only this flag; m_Clip keeps the last rectangle, so it has a
        // meaning only while the flag is set.
        bool m_Clipped;
        cWinRect m_Clip;
        int m_Arrow;            // -1 never set, else the last value
        bool m_Foreground;
        cWinRect m_Desktop;
    };
    cFakeDesktop gDesk;
    // Only an opaque handle: the fakes take a window argument but never read through it, so the
    // address of any object would serve.
    cWinWindow* const kWindow = (cWinWindow*)&gDesk;

    // A failed query also zeroes the rectangle, so a caller that uses it in spite of the false
    // result sees an empty window and not an old one.
    bool FakeWindowRect(cWinWindow*, cWinRect* r)
    {
        *r = gDesk.m_Readable ? gDesk.m_Outer : cWinRect{0, 0, 0, 0};
        return gDesk.m_Readable;
    }
    bool FakeClientArea(cWinWindow*, cWinRect* r)
    {
        *r = gDesk.m_Readable ? gDesk.m_Area : cWinRect{0, 0, 0, 0};
        return gDesk.m_Readable;
    }
    bool FakeGetCursor(int* x, int* y)
    {
        *x = gDesk.m_CursorX;
        *y = gDesk.m_CursorY;
        return true;
    }
    bool FakeSetCursor(int x, int y)
    {
        gDesk.m_CursorX = x;
        gDesk.m_CursorY = y;
        gDesk.m_Moves++;
        return true;
    }
    // Steps the count by one and returns the new value, like the Win32 call, so code that repeats
    // the call until it reaches a wanted count comes to an end here too.
    int FakeShowCursor(bool show) { return gDesk.m_Count += show ? 1 : -1; }
    // A null rectangle lifts the clip, as with the Win32 call.
    bool FakeClip(const cWinRect* r)
    {
        gDesk.m_Clipped = r != nullptr;
        if (r)
            gDesk.m_Clip = *r;
        return true;
    }
    void FakeArrow(bool shown) { gDesk.m_Arrow = shown; }
    bool FakeForeground(cWinWindow*) { return gDesk.m_Foreground; }
    cWinWindow* FakeMainWindow() { return kWindow; }
    bool FakeDesktop(cWinRect* r)
    {
        *r = gDesk.m_Desktop;
        return true;
    }
    // The entries are matched to the members by position, so their order must follow the
    // declaration of cRCursorSystem. The table is handed over by address and therefore lives as
    // long as the program.
    const cRCursorSystem kFakeSystem = {
        FakeWindowRect, FakeClientArea, FakeGetCursor, FakeSetCursor, FakeShowCursor,
        FakeClip, FakeArrow, FakeForeground, FakeMainWindow, FakeDesktop,
    };

    // What the game above would tell the pointer.
    struct cFakeGame
    {
        cRPointer m_Pointer;
        const cRCamera* m_Camera;
        bool m_Minimised;
        bool m_FullScreen;
        float m_Wheel;
        // The first index is the slot, the second the button: 0 left, 1 right, 2 middle.
        bool m_Held[2][3];
        bool m_Events[2][3];
        int m_Clears[2];
    };
    cFakeGame gGame;

    cRPointer* FakePointer() { return &gGame.m_Pointer; }
    const cRCamera* FakeCamera() { return gGame.m_Camera; }
    bool FakeMinimised() { return gGame.m_Minimised; }
    bool FakeFullScreen() { return gGame.m_FullScreen; }
    // Reading takes the step: the first caller gets it and the next gets 0. The slot argument is
    // ignored, so the step is shared by both slots.
    float FakeWheel(int)
    {
        float step = gGame.m_Wheel;
        gGame.m_Wheel = 0;
        return step;
    }
    // Reading a button uses up its event but leaves it held, so it reads as down on each later
    // tick until the test or FakeClear lets it go.
    bool Take(int slot, int button)
    {
        gGame.m_Events[slot][button] = false;
        return gGame.m_Held[slot][button];
    }
    bool FakeLeft(int slot) { return Take(slot, 0); }
    bool FakeRight(int slot) { return Take(slot, 1); }
    bool FakeMiddle(int slot) { return Take(slot, 2); }
    // Unlike a read, this drops the held state too. A test can therefore tell a discarded click
    // from a reported one by looking at m_Held afterwards.
    void FakeClear(int slot)
    {
        gGame.m_Clears[slot]++;
        for (int b = 0; b < 3; b++)
            gGame.m_Held[slot][b] = gGame.m_Events[slot][b] = false;
    }
    // Matched by position, as above. Left, right and middle share one signature, so swapping them
    // would compile and only show up as wrong button bits.
    const cRPointerHost kFakeHost = {
        FakePointer, FakeCamera, FakeMinimised, FakeFullScreen, FakeWheel,
        FakeLeft, FakeRight, FakeMiddle, FakeClear,
    };

    class PointerTest : public ::testing::Test
    {
    protected:
        // The order matters: the fakes, the settings and the input source are all in place before
        // RShellInitMouse, so that it starts on them and not on the real system.
        void SetUp() override
        {
            RShellInitMaths();
            gDesk = cFakeDesktop{};
            // The frame is 4 pixels wide at the sides and bottom and 30 at the top. The two
            // rectangles differ on every side, so code that measured from the wrong one would give
            // shifted positions.
            gDesk.m_Outer = {96, 20, 744, 534};
            gDesk.m_Area = {100, 50, 740, 530};   // 640 × 480
            gDesk.m_Readable = true;
            gDesk.m_Arrow = -1;
            gDesk.m_Foreground = true;
            gGame = cFakeGame{};
            RShellSetCursorSystem(&kFakeSystem);
            RShellSetPointerHost(kFakeHost);
            // gConfig is global and shared with other tests, so a full copy is kept for TearDown
            // to put back.
            m_SavedConfig = new cConfig(gConfig);
            gConfig.m_FullScreen = 0;
            // Size 1 is the 800 × 600 window, for which the mouse speed factor is 1.
            gConfig.m_WindowSize = 1;
            gConfig.m_FullScreenCount = 3;
            gConfig.m_FullScreenModes[0] = {640, 480, 1};
            gConfig.m_FullScreenModes[1] = {800, 600, 1};
            gConfig.m_FullScreenModes[2] = {1024, 768, 1};
            // An index into the list above: 2 picks 1024 × 768.
            gConfig.m_FullScreenChoice = 2;
            m_Input = cInputFake{};
            m_Input.m_Focused = true;
            // The input code is given the address of a fixture member, so TearDown must detach it
            // before the fixture is destroyed.
            InputUseFake(&m_Input);
            // Slots are global; without this a test would start from the position and buttons the
            // one before it left.
            RShellResetInputSlots();
            RShellInitMouse(kWindow);
            gRandomPointer = 0;
            gCursorReleased = 0;
        }
        void TearDown() override
        {
            // The mouse is released first, while the fakes are still installed, so that the
            // release acts on them.
            RShellReleaseMouse();
            InputUseFake(nullptr);
            RShellSetPointerHost(cRPointerHost{});
            RShellSetCursorSystem(nullptr);
            RShellSetErrorPointerHooks({nullptr, nullptr});
            // The values are copied back before the saved copy is deleted.
            gConfig = *m_SavedConfig;
            delete m_SavedConfig;
            gRandomPointer = 0;
        }

        void ShowPointer(bool visible) { gGame.m_Pointer.Show(visible, true); }
        // One tick of the mouse: the keyboard's pad word first, as the main loop does.
        void Update()
        {
            // The mouse adds its button bits to the word written here. Writing zero each tick
            // leaves just the mouse's own bits for the tests to compare.
            RShellSetPadState(0, 0, 0);
            RShellUpdateMouse(kWindow);
        }
        // Sets the relative motion and does not add to it. Nothing in the fixture sets it back to
        // zero between ticks, so a test that needs the mouse at rest again calls Move(0, 0).
        void Move(int dx, int dy)
        {
            m_Input.m_Mouse.m_X = dx;
            m_Input.m_Mouse.m_Y = dy;
        }

        cInputFake m_Input;
        cConfig* m_SavedConfig = nullptr;
    };

    // A camera at position looking along its own z axis, with tan(fov / 2) = 1.
    cRCamera MakeCamera(float yaw, float pitch, cRVector position)
    {
        // Pitch is applied first and yaw then turns about the world's vertical axis, so turning
        // does not tilt the horizon. The position is written after the rotations, which leaves it
        // as given, and the view is inverted last because it must include both.
        cRCamera camera;
        camera.m_Matrix.SetIdentity();
        camera.m_Matrix.RotateX(pitch);
        camera.m_Matrix.RotateWorldY(yaw);
        camera.m_Matrix.m[12] = position.x;
        camera.m_Matrix.m[13] = position.y;
        camera.m_Matrix.m[14] = position.z;
        camera.m_View.SetRigidInverse(camera.m_Matrix);
        camera.m_FieldOfView = 90.0f;
        camera.m_TanHalfFov = 1.0f;
        return camera;
    }
}

TEST_F(PointerTest, WindowedVisiblePointerFollowsTheCursor)
{
    ShowPointer(true);
    // Starts from a hidden, clipped cursor, as a camera turn would leave it, so the first case
    // checks that showing the pointer undoes both.
    gDesk.m_Count = -1;
    gDesk.m_Clipped = true;
    struct Case
    {
        int cursorX, cursorY;
        float x, y;
    };
    // With a 640 × 480 client area one pixel is one unit: 420 − 100 = 320 and 290 − 50 = 240. The
    // last pixel, 739, gives 639 and is held at 638.
    const Case cases[] = {
        {420, 290, 320, 240},
        {100, 50, 2, 2},       // the corner itself is held 2 inside
        {739, 529, 638, 478},
        {260, 170, 160, 120},
    };
    for (const Case& c : cases)
    {
        gDesk.m_CursorX = c.cursorX;
        gDesk.m_CursorY = c.cursorY;
        gGame.m_Held[0][0] = true;
        gGame.m_Held[0][2] = true;
        // Reading the wheel uses it up, so each case has to supply the step again.
        gGame.m_Wheel = -1;
        Update();
        const cRInputSlot& slot = gInputSlots[0];
        EXPECT_FLOAT_EQ(slot.m_PointerX, c.x) << c.cursorX;
        EXPECT_FLOAT_EQ(slot.m_PointerY, c.y) << c.cursorY;
        EXPECT_EQ(slot.m_Buttons, (uint32_t)(RPAD_MOUSE_LEFT | RPAD_MOUSE_MIDDLE));
        EXPECT_EQ(slot.m_Wheel, -1.0f);
        EXPECT_EQ(gCursorInside, 1);
        EXPECT_EQ(gDesk.m_Arrow, 0) << "the game draws its own pointer";
        EXPECT_EQ(gDesk.m_Count, 0);
        EXPECT_FALSE(gDesk.m_Clipped);
        EXPECT_EQ(gDesk.m_Moves, 0);
    }
    EXPECT_GT(gGame.m_Clears[1], 0) << "the second slot's latches go while the pointer shows";
}

TEST_F(PointerTest, WindowedVisiblePointerOutsideTheWindowKeepsItsPlace)
{
    ShowPointer(true);
    gDesk.m_CursorX = 260;
    gDesk.m_CursorY = 170;
    // Puts the pointer at (260 − 100, 170 − 50) = (160, 120), the place every outside position
    // below must leave it at.
    Update();
    // One point past each edge. 740 and 530 already count as outside because the right and bottom
    // are exclusive, while 99 and 49 are one pixel short of the left and top.
    const int outside[][2] = {{99, 200}, {740, 200}, {300, 49}, {300, 530}, {-500, -500}};
    for (const auto& p : outside)
    {
        gDesk.m_CursorX = p[0];
        gDesk.m_CursorY = p[1];
        // Pressed again for each point, since the tick before has cleared them.
        gGame.m_Held[0][0] = gGame.m_Held[0][1] = true;
        Update();
        EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerX, 160) << p[0];
        EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerY, 120) << p[1];
        EXPECT_EQ(gInputSlots[0].m_Buttons, 0u);
        EXPECT_FALSE(gGame.m_Held[0][0]) << "the latches are cleared";
        EXPECT_EQ(gCursorInside, 0);
        EXPECT_EQ(gDesk.m_Arrow, 1) << "outside, the system arrow shows";
        EXPECT_EQ(gDesk.m_Count, 0);
        EXPECT_EQ(gDesk.m_Moves, 0);
    }
}

TEST_F(PointerTest, WindowedHiddenPointerStopsAtTheEdges)
{
    ShowPointer(false);
    gDesk.m_CursorX = 5000;   // wherever the system cursor is, the motion counts
    struct Case
    {
        int dx, dy;
        float x, y;
    };
    // The accumulator starts at (320, 240) desktop pixels: (220, 190) in this window.
    const Case cases[] = {
        {100000, 0, 638, 190},
        {0, 100000, 638, 478},
        {-100000, -100000, 2, 2},
    };
    for (const Case& c : cases)
    {
        Move(c.dx, c.dy);
        Update();
        EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerX, c.x) << c.dx;
        EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerY, c.y) << c.dy;
        EXPECT_EQ(gCursorInside, 1);
        // The accumulator is held at the rectangle's last pixel, so turning back is immediate.
        EXPECT_GE(gPointerSlots[0].m_AccumulatorX, 100);
        // 739 is the last column inside; were the accumulator left to run on to 100320, the mouse
        // would have to travel all the way back before the pointer moved.
        EXPECT_LE(gPointerSlots[0].m_AccumulatorX, 739);
        EXPECT_EQ(gDesk.m_Moves, 0) << "a hidden pointer does not move the system cursor";
        // −1 is the highest count at which the system cursor is hidden, so a single show call
        // brings it back.
        EXPECT_EQ(gDesk.m_Count, -1);
        EXPECT_TRUE(gDesk.m_Clipped);
        // In a window the clip is the client area drawn in by 32 pixels on each side: 100 + 32 =
        // 132 and 740 − 32 = 708, 50 + 32 = 82 and 530 − 32 = 498.
        EXPECT_EQ(gDesk.m_Clip.m_Left, 132);
        EXPECT_EQ(gDesk.m_Clip.m_Top, 82);
        EXPECT_EQ(gDesk.m_Clip.m_Right, 708);
        EXPECT_EQ(gDesk.m_Clip.m_Bottom, 498);
    }
    // Behind another window the cursor is not held.
    gDesk.m_Clipped = false;
    // The flag was cleared by hand just before, so a true value after the tick could only come
    // from a new clip.
    gDesk.m_Foreground = false;
    Update();
    EXPECT_FALSE(gDesk.m_Clipped);
}

TEST_F(PointerTest, HiddenPointerMovesByTheMouseTimesItsSpeed)
{
    ShowPointer(false);
    gConfig.m_WindowSize = 2;
    // A tick without motion settles the accumulators, so the differences measured below come from
    // the mouse alone.
    Update();
    float startX = gPointerSlots[0].m_AccumulatorX;
    float startY = gPointerSlots[0].m_AccumulatorY;
    float secondX = gPointerSlots[1].m_AccumulatorX;
    float speed = RShellMouseSpeed(0.75f);   // no player manager: the default setting
    // Works out at 2.475 × 1.28 = 3.168, so 10 counts to the right add 31.68 pixels. From the
    // start at (320, 240) that stays clear of the edges, where the limit would spoil the sum.
    EXPECT_FLOAT_EQ(speed, (0.75f * 2.1f + 0.9f) * 1.28f);
    Move(10, -5);
    Update();
    EXPECT_FLOAT_EQ(gPointerSlots[0].m_AccumulatorX, startX + 10 * speed);
    EXPECT_FLOAT_EQ(gPointerSlots[0].m_AccumulatorY, startY - 5 * speed);
    EXPECT_FLOAT_EQ(gPointerSlots[1].m_AccumulatorX, secondX + 10 * speed) << "both slots follow the mouse";
}

TEST_F(PointerTest, MouseSpeedFactorsByDisplay)
{
    struct Case
    {
        bool fullScreen, visible;
        int windowSize, fullScreenChoice, fullScreenCount;
        float factor;
    };
    // In a window a shown pointer has factor 1, while a hidden one is scaled by the window's width
    // over 800: 640 gives 0.8 and 1024 gives 1.28. In full screen the chosen mode's width counts,
    // shown or hidden, and the window size is ignored.
    const Case cases[] = {
        {false, true, 0, 2, 3, 1.0f},
        {false, true, 2, 2, 3, 1.0f},
        {false, false, 0, 2, 3, 0.8f},
        {false, false, 1, 2, 3, 1.0f},
        {false, false, 2, 2, 3, 1.28f},
        {true, true, 0, 2, 3, 1.28f},    // 1024 / 800
        {true, false, 0, 1, 3, 1.0f},    // 800 / 800
        {true, false, 2, 0, 3, 0.8f},    // 640 / 800
        {true, true, 1, 1, 0, 0.8f},     // no list: the virtual screen's 640
    };
    for (const Case& c : cases)
    {
        gGame.m_FullScreen = c.fullScreen;
        ShowPointer(c.visible);
        gConfig.m_WindowSize = c.windowSize;
        gConfig.m_FullScreenChoice = c.fullScreenChoice;
        gConfig.m_FullScreenCount = c.fullScreenCount;
        // The setting runs from 0 to 1 and gives a base speed from 0.9 to 3.0, so even the lowest
        // setting moves the pointer.
        for (float setting : {0.0f, 0.75f, 1.0f})
            EXPECT_NEAR(RShellMouseSpeed(setting), (setting * 2.1f + 0.9f) * c.factor, 1e-5f)
                << "full screen " << c.fullScreen << " visible " << c.visible << " size " << c.windowSize
                << " choice " << c.fullScreenChoice;
    }
}

TEST_F(PointerTest, FullScreenMapsTheModeOrTheVirtualScreen)
{
    gGame.m_FullScreen = true;
    gConfig.m_FullScreen = 1;
    gDesk.m_Outer = gDesk.m_Area = {0, 0, 1024, 768};
    struct Case
    {
        bool visible;
        int fullScreenSetting, windowSize;
        float accumulatorX, accumulatorY;
        float x, y;
    };
    // For a shown pointer the position is scaled from the mode to the virtual screen: 512 × 640 /
    // 1024 = 320 and 384 × 480 / 768 = 240. A hidden pointer's accumulator is already in virtual
    // units, so 320 stays 320 and 900 is held at the border.
    const Case cases[] = {
        {true, 1, 0, 512, 384, 320, 240},      // the chosen mode, 1024 × 768
        {false, 1, 0, 320, 240, 320, 240},     // hidden: the virtual screen itself
        {false, 1, 0, 900, 900, 638, 478},     // held inside
        {true, 0, 1, 512, 384, 320, 240},      // flag clear: the window size, 800 × 600, over the display
    };
    for (const Case& c : cases)
    {
        ShowPointer(c.visible);
        gConfig.m_FullScreen = (uint8_t)c.fullScreenSetting;
        gConfig.m_WindowSize = c.windowSize;
        // Both sources are set because the shown pointer reads the system cursor and the hidden
        // one its accumulator.
        gDesk.m_CursorX = (int)c.accumulatorX;
        gDesk.m_CursorY = (int)c.accumulatorY;
        gPointerSlots[0].m_AccumulatorX = c.accumulatorX;
        gPointerSlots[0].m_AccumulatorY = c.accumulatorY;
        Update();
        EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerX, c.x) << c.visible << " " << c.accumulatorX;
        EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerY, c.y) << c.visible << " " << c.accumulatorY;
        EXPECT_EQ(gDesk.m_Count, -1) << "full screen hides the system cursor";
        EXPECT_TRUE(gDesk.m_Clipped);
        EXPECT_EQ(gDesk.m_Clip.m_Top, 0) << "every row of the screen is in reach";
        EXPECT_EQ(gDesk.m_Clip.m_Bottom, 768);
        EXPECT_EQ(gCursorInside, 1);
    }
    // A visible pointer outside the mode is held at its edge in full screen, cursor and all.
    ShowPointer(true);
    // The last case left this flag clear, so it has to be set again.
    gConfig.m_FullScreen = 1;
    gDesk.m_CursorX = 2000;
    gDesk.m_CursorY = 100;
    Update();
    EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerX, 638);
    // The system cursor itself is brought back to the last column, 1024 − 1, while the row, which
    // was inside, stays as it was.
    EXPECT_EQ(gDesk.m_CursorX, 1023);
    EXPECT_EQ(gDesk.m_CursorY, 100);
}

// Every mode in full screen, whether the display took the mode or kept its own size (4:3,
// 16:10, 16:9) with the window covering it, and every window size: the corners of the picture
// (the client area, less the bars beside a picture of other proportions) are the corners of
// the virtual screen, every column and row of it is reached, a cursor pushed past an edge comes
// back without dead travel, and a pointer placed by the game is read back where it was put.
TEST_F(PointerTest, EveryModeAndDesktopReachesTheWholeScreen)
{
    struct Case
    {
        bool fullScreen;
        int mode;                 // the full-screen choice or the window size: 640, 800, 1024 wide
        int desktopWidth, desktopHeight;
        bool displayTakesMode;    // full screen: the client area has the mode's size
    };
    // Three desktops, three sizes and three kinds of display make 27 cases.
    std::vector<Case> cases;
    const int desktops[][2] = {{1024, 768}, {1280, 800}, {1920, 1080}};
    for (const auto& desktop : desktops)
        for (int mode = 0; mode < 3; mode++)
        {
            cases.push_back({true, mode, desktop[0], desktop[1], true});
            cases.push_back({true, mode, desktop[0], desktop[1], false});
            cases.push_back({false, mode, desktop[0], desktop[1], false});
        }
    const int widths[3] = {640, 800, 1024};
    for (const Case& c : cases)
    {
        // Every size in the list is 4:3, so the height follows from the width: 640 gives 480 and
        // 1024 gives 768.
        const int width = widths[c.mode], height = width * 3 / 4;
        SCOPED_TRACE(::testing::Message() << (c.fullScreen ? "full screen " : "window ") << width << " on "
                                          << c.desktopWidth << " x " << c.desktopHeight
                                          << (c.displayTakesMode ? " (mode taken)" : ""));
        gGame.m_FullScreen = c.fullScreen;
        gConfig.m_FullScreen = c.fullScreen ? 1 : 0;
        gConfig.m_FullScreenChoice = c.mode;
        gConfig.m_WindowSize = c.mode;
        if (c.fullScreen)
            gDesk.m_Area = c.displayTakesMode ? cWinRect{0, 0, width, height}
                                              : cWinRect{0, 0, c.desktopWidth, c.desktopHeight};
        else
        {
            // Centres the window: 640 × 480 on 1920 × 1080 stands at (640, 300).
            const int left = (c.desktopWidth - width) / 2, top = std::max(0, (c.desktopHeight - height) / 2);
            gDesk.m_Area = {left, top, left + width, top + height};
        }
        gDesk.m_Outer = gDesk.m_Area;
        ShowPointer(true);
        // Full screen on a display of other proportions the picture stands between black
        // bars: its corners are the screen's.
        cWinRect a = gDesk.m_Area;
        if (c.fullScreen)
        {
            // The fitted rectangle is relative to the client area, so its origin is added
            // afterwards. On 1920 × 1080 a 4:3 picture of full height is 1440 wide, which leaves
            // 480 columns for the bars.
            const cWinRect fit = WinFitPicture(width, height, a.m_Right - a.m_Left, a.m_Bottom - a.m_Top);
            // The new rectangle is complete before it is assigned, so all four sums use the old
            // origin.
            a = {a.m_Left + fit.m_Left, a.m_Top + fit.m_Top, a.m_Left + fit.m_Right, a.m_Top + fit.m_Bottom};
        }
        // Puts the cursor at a desktop pixel, runs one tick and returns where the pointer landed.
        // It captures nothing, the fixture included, so it repeats the two calls of Update.
        auto at = [](int x, int y) {
            gDesk.m_CursorX = x;
            gDesk.m_CursorY = y;
            RShellSetPadState(0, 0, 0);
            RShellUpdateMouse(kWindow);
            return std::pair<float, float>(gInputSlots[0].m_PointerX, gInputSlots[0].m_PointerY);
        };

        // The four corner pixels must land on the border, 2 units inside the virtual screen; right
        // − 1 and bottom − 1 are the last pixels of the picture.
        EXPECT_EQ(at(a.m_Left, a.m_Top), std::make_pair(2.0f, 2.0f));
        EXPECT_EQ(at(a.m_Right - 1, a.m_Top), std::make_pair(638.0f, 2.0f));
        EXPECT_EQ(at(a.m_Right - 1, a.m_Bottom - 1), std::make_pair(638.0f, 478.0f));
        EXPECT_EQ(at(a.m_Left, a.m_Bottom - 1), std::make_pair(2.0f, 478.0f));

        // Indexed by the position cut to a whole number. The pointer stops at 638 and 478, so
        // these sizes hold every index.
        std::vector<bool> columns(640), rows(480);
        for (int x = a.m_Left; x < a.m_Right; x++)
            columns[(int)at(x, (a.m_Top + a.m_Bottom) / 2).first] = true;
        for (int y = a.m_Top; y < a.m_Bottom; y++)
            rows[(int)at((a.m_Left + a.m_Right) / 2, y).second] = true;
        // Starts at 2 and ends at 638 because the border keeps the pointer off the outermost
        // columns. Where the picture is wider than 640 several pixels may share a column, but none
        // may be skipped.
        for (int x = 2; x <= 638; x++)
            EXPECT_TRUE(columns[x]) << "column " << x;
        for (int y = 2; y <= 478; y++)
            EXPECT_TRUE(rows[y]) << "row " << y;

        // Past the right and bottom edges (the clip does not hold the cursor behind another
        // window, nor a cursor jump), then 10 pixels in from the edge: the pointer follows.
        at(a.m_Right + 300, a.m_Bottom + 300);
        auto back = at(a.m_Right - 10, a.m_Bottom - 10);
        // The widest picture, 1440 pixels, is the tightest case: 10 pixels are only 10 × 640 /
        // 1440 = 4.4 units, which puts the pointer near 635.6. In the 640 window they are 10
        // units, giving 630, still above the lower bound.
        EXPECT_LT(back.first, 638.0f);
        EXPECT_LT(back.second, 478.0f);
        EXPECT_GT(back.first, 620.0f);
        EXPECT_GT(back.second, 460.0f);

        RShellSetPointerPos(0, 100, 200);
        // RShellSetPointerPos has moved the fake cursor, so this tick reads the place it chose.
        // The cursor stands on whole pixels, so the position may come back a fraction of a unit
        // off.
        auto placed = at(gDesk.m_CursorX, gDesk.m_CursorY);
        EXPECT_NEAR(placed.first, 100, 0.5f);
        EXPECT_NEAR(placed.second, 200, 0.5f);
        if (c.fullScreen)
        {
            // The cursor is held to the picture: no travel over the bars.
            EXPECT_EQ(gDesk.m_Clip.m_Left, a.m_Left);
            EXPECT_EQ(gDesk.m_Clip.m_Top, a.m_Top);
            EXPECT_EQ(gDesk.m_Clip.m_Right, a.m_Right);
            EXPECT_EQ(gDesk.m_Clip.m_Bottom, a.m_Bottom);
        }
    }
}

// A cursor that jumps (a warp, a tablet, a remote desktop: no relative motion) moves a shown
// pointer, in a window and in full screen; the hidden pointer of a camera turn moves by the
// mouse's motion only.
TEST_F(PointerTest, CursorJumpsMoveAShownPointerOnly)
{
    for (bool fullScreen : {false, true})
    {
        SCOPED_TRACE(fullScreen ? "full screen" : "window");
        gGame.m_FullScreen = fullScreen;
        // Stays 1 in both rounds; what tells a window from full screen here is the game's answer
        // in gGame.
        gConfig.m_FullScreen = 1;
        gConfig.m_FullScreenChoice = 0;
        // In full screen the client area is twice the chosen 640 × 480 mode, as on a display that
        // kept its own size. A quarter of the way across is (160, 120) in both rounds.
        gDesk.m_Outer = gDesk.m_Area = fullScreen ? cWinRect{0, 0, 1280, 960} : cWinRect{100, 50, 740, 530};
        const cWinRect a = gDesk.m_Area;
        ShowPointer(true);
        gDesk.m_CursorX = a.m_Left + (a.m_Right - a.m_Left) / 4;
        gDesk.m_CursorY = a.m_Top + (a.m_Bottom - a.m_Top) / 4;
        Update();
        EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerX, 160);
        EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerY, 120);

        ShowPointer(false);
        Update();
        // Taken after a hidden tick and not from the shown position, because in full screen a
        // hidden pointer is mapped differently from a shown one.
        const float x = gInputSlots[0].m_PointerX, y = gInputSlots[0].m_PointerY;
        gDesk.m_CursorX = a.m_Left + 10;
        Update();
        EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerX, x) << "a hidden pointer ignores where the cursor is";
        Move(4, 0);
        Update();
        EXPECT_GT(gInputSlots[0].m_PointerX, x) << "and moves with the mouse";
        EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerY, y);
        // Otherwise the motion would carry over into the full-screen round.
        Move(0, 0);
    }
}

TEST_F(PointerTest, ReleasedCursorLeavesSlotZeroAlone)
{
    ShowPointer(false);
    Update();
    // A copy, since the slot itself is what the next tick might change.
    cRInputSlot before = gInputSlots[0];
    gCursorReleased = 1;
    gDesk.m_Count = -1;
    gDesk.m_Clipped = true;
    // Motion and a held button are both waiting, so either would show up in slot 0 if the tick
    // still wrote to it.
    Move(300, 300);
    gGame.m_Held[0][0] = true;
    // Called without the pad word that Update writes first, so the mouse step is the only thing
    // that could alter the slot.
    RShellUpdateMouse(kWindow);
    EXPECT_EQ(gInputSlots[0].m_PointerX, before.m_PointerX);
    EXPECT_EQ(gInputSlots[0].m_PointerY, before.m_PointerY);
    EXPECT_EQ(gInputSlots[0].m_Buttons, before.m_Buttons);
    EXPECT_EQ(gDesk.m_Count, 0);
    EXPECT_FALSE(gDesk.m_Clipped);
    EXPECT_EQ(gDesk.m_Arrow, 1);
    // Only FakeClear lets a button go, so one still held shows that the slot's latches were not
    // cleared.
    EXPECT_TRUE(gGame.m_Held[0][0]) << "the click waits for the game";
}

TEST_F(PointerTest, UnreadableWindowLeavesThePointerWhereItWas)
{
    ShowPointer(true);
    gDesk.m_CursorX = 260;
    gDesk.m_CursorY = 170;
    Update();
    gDesk.m_Readable = false;
    // This point lies outside the window as last measured, yet the tick must not treat the cursor
    // as having left it.
    gDesk.m_CursorX = 0;
    gDesk.m_CursorY = 0;
    gGame.m_Held[0][1] = true;
    Update();
    EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerX, 160);
    EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerY, 120);
    // The buttons are still reported when the window cannot be measured, whereas a cursor known to
    // be outside loses them.
    EXPECT_EQ(gInputSlots[0].m_Buttons, (uint32_t)RPAD_MOUSE_RIGHT);
}

TEST_F(PointerTest, ButtonsAddToWhatTheKeysSet)
{
    ShowPointer(true);
    gDesk.m_CursorX = 300;
    gDesk.m_CursorY = 300;
    gGame.m_Held[0][1] = true;
    RShellSetPadState(RPAD_UP | RPAD_KEY_SHIFT, 0, -1);
    RShellUpdateMouse(kWindow);
    // The mouse bit joins the key bits in one word; a plain assignment in the mouse step would
    // lose the keys.
    EXPECT_EQ(gInputSlots[0].m_Buttons, (uint32_t)(RPAD_UP | RPAD_KEY_SHIFT | RPAD_MOUSE_RIGHT));
}

TEST_F(PointerTest, PointerIsNeverReportedOutsideItsBorder)
{
    const float positions[][2] = {
        {0, 0}, {1, 1}, {2, 2}, {639, 479}, {640, 480}, {-50, 300}, {300, 1e6f}, {-1e6f, -1e6f},
    };
    for (bool visible : {false, true})
        for (bool fullScreen : {false, true})
            for (const auto& p : positions)
            {
                // Skips the desktop and passes the rectangle, position and buttons directly.
                // Depending on the mode, a position outside is held at the border or ignored;
                // either way the reported one must lie within 2 to 638 and 2 to 478.
                RShellUpdatePointer(0, 0, 0, 640, 480, p[0], p[1], 0, false, false, false, visible, fullScreen);
                float x = gInputSlots[0].m_PointerX, y = gInputSlots[0].m_PointerY;
                EXPECT_TRUE(x >= 2 && x <= 638) << p[0] << " gives " << x;
                EXPECT_TRUE(y >= 2 && y <= 478) << p[1] << " gives " << y;
            }
}

TEST_F(PointerTest, RandomPointerWandersInsideTheRectangle)
{
    // The table is filled before the first draw of the random pointer.
    RShellFillRandomTable();
    gRandomPointer = 1;
    int clicks = 0;
    for (int i = 0; i < 200; i++)
    {
        // Clears the button word, so that a click from an earlier tick is not counted again.
        RShellSetPadState(0, 0, 0);
        // The position passed, (0, 0), lies outside the rectangle, yet the pointer must count as
        // inside: in this mode it makes up its own place.
        RShellUpdatePointer(0, 100, 50, 740, 530, 0, 0, 0, false, false, false, true, false);
        EXPECT_EQ(gCursorInside, 1);
        if (gInputSlots[0].m_Buttons & RPAD_MOUSE_LEFT)
            clicks++;
    }
    // Each button is down for about one draw in six.
    EXPECT_GT(clicks, 10);
    EXPECT_LT(clicks, 70);
}

TEST_F(PointerTest, SetPointerPosPlacesTheSystemCursor)
{
    ShowPointer(true);
    gDesk.m_CursorX = 420;
    gDesk.m_CursorY = 290;
    Update();
    struct Case
    {
        int slot;
        bool minimised, foreground, visible;
        bool moves;
    };
    // Just the first case moves the system cursor. Each of the others changes one condition, the
    // slot, minimised, foreground or visible, and that alone must prevent the move.
    const Case cases[] = {
        {0, false, true, true, true},
        {1, false, true, true, false},
        {0, true, true, true, false},
        {0, false, false, true, false},
        {0, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        // Counted afresh for each case, so the expected number is just 0 or 1.
        gDesk.m_Moves = 0;
        gGame.m_Minimised = c.minimised;
        gDesk.m_Foreground = c.foreground;
        ShowPointer(c.visible);
        // Slot 1 gets the state of slot 0, so the same accumulator values can be expected of both.
        gPointerSlots[1] = gPointerSlots[0];
        RShellSetPointerPos(c.slot, 160, 360);
        EXPECT_EQ(gInputSlots[c.slot].m_PointerX, 160);
        EXPECT_EQ(gInputSlots[c.slot].m_PointerY, 360);
        // The slot and its accumulator are set in every case, even when the system cursor stays
        // where it is.
        EXPECT_EQ(gPointerSlots[c.slot].m_AccumulatorX, 260);   // 640 × 160 / 640 + 100
        EXPECT_EQ(gPointerSlots[c.slot].m_AccumulatorY, 410);   // 480 × 360 / 480 + 50
        EXPECT_EQ(gDesk.m_Moves, c.moves ? 1 : 0) << "slot " << c.slot << " minimised " << c.minimised;
        if (c.moves)
        {
            EXPECT_EQ(gDesk.m_CursorX, 260);
            EXPECT_EQ(gDesk.m_CursorY, 410);
        }
    }
    // Placed where the cursor is, the next tick reads the same place back.
    gGame.m_Minimised = false;
    // The loop ended with a hidden pointer, so all the conditions for moving the cursor are set
    // again.
    gDesk.m_Foreground = true;
    ShowPointer(true);
    RShellSetPointerPos(0, 160, 360);
    Update();
    EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerX, 160);
    EXPECT_FLOAT_EQ(gInputSlots[0].m_PointerY, 360);
}

TEST_F(PointerTest, ShowCursorSettlesTheDisplayCount)
{
    struct Case
    {
        int count;
        bool show;
        int expected;
    };
    // The count must end at exactly 0 or −1 from either side. Each call changes it by one, so −3
    // takes three show calls, and 4 takes four hide calls although the cursor is already visible.
    const Case cases[] = {
        {-3, true, 0}, {0, true, 0}, {4, true, 0}, {2, false, -1}, {-1, false, -1}, {-6, false, -1},
    };
    for (const Case& c : cases)
    {
        gDesk.m_Count = c.count;
        RShellShowCursor(c.show);
        EXPECT_EQ(gDesk.m_Count, c.expected) << c.count << (c.show ? " show" : " hide");
    }
}

TEST_F(PointerTest, AnErrorFreesThePointer)
{
    gDesk.m_Count = -1;
    gDesk.m_Clipped = true;
    // The pointer code is not called directly: the error alone must show the cursor and lift the
    // clip.
    RShellError("%s", "the level would not load");
    EXPECT_EQ(gDesk.m_Count, 0);
    EXPECT_FALSE(gDesk.m_Clipped);
}

TEST_F(PointerTest, WideDesktopIsCutTo4By3)
{
    struct Case
    {
        cWinRect desktop;
        int right;
    };
    // A desktop more than twice as wide as high, such as two screens side by side, is cut to 4:3
    // with its height kept. The expected 1364 is 1024 / 3 = 341 in whole numbers, times 4;
    // multiplying first would give 1365.
    const Case cases[] = {
        {{0, 0, 3200, 1024}, 1364},
        {{0, 0, 1600, 1200}, 1600},
        {{0, 0, 1920, 1080}, 1920},
        {{0, 0, 2048, 1024}, 2048},   // exactly half as high: not cut
        {{0, 0, 2050, 1024}, 1364},
    };
    for (const Case& c : cases)
    {
        gDesk.m_Desktop = c.desktop;
        RShellMeasureDesktop();
        EXPECT_EQ(gDesktopRect.m_Right, c.right) << c.desktop.m_Right << " × " << c.desktop.m_Bottom;
        EXPECT_EQ(gDesktopRect.m_Bottom, c.desktop.m_Bottom);
    }
}

TEST_F(PointerTest, PointerShowAndHide)
{
    cRPointer pointer = {};
    pointer.m_X = 10;
    pointer.m_Y = 20;
    // With the second argument false the alpha stays at 0 and only its target changes.
    pointer.Show(true, false);
    EXPECT_TRUE(pointer.IsVisible());
    EXPECT_EQ(pointer.m_AlphaTarget, 1.0f);
    EXPECT_EQ(pointer.m_Alpha, 0.0f) << "it fades in";
    EXPECT_EQ(pointer.m_Switched, 1);
    // The place of the switch is recorded when the visibility changes, here from m_X.
    EXPECT_EQ(pointer.m_SwitchX, 10.0f);

    pointer.m_X = 30;
    pointer.m_Alpha = 0.5f;
    pointer.Show(true, true);
    EXPECT_EQ(pointer.m_Alpha, 0.5f) << "already visible: nothing changes";
    // m_X is 30 by now, so an unchanged 10 shows that the repeated call recorded nothing.
    EXPECT_EQ(pointer.m_SwitchX, 10.0f);

    pointer.m_Switched = 0;
    pointer.Show(false, true);
    EXPECT_FALSE(pointer.IsVisible());
    EXPECT_EQ(pointer.m_AlphaTarget, 0.0f);
    // With the second argument true the alpha drops from 0.5 to its target at once.
    EXPECT_EQ(pointer.m_Alpha, 0.0f);
    // Hiding records the place but does not raise this mark, which showing did.
    EXPECT_EQ(pointer.m_Switched, 0);
    EXPECT_EQ(pointer.m_SwitchX, 30.0f);
    EXPECT_EQ(pointer.m_SwitchY, 20.0f);
}

TEST_F(PointerTest, WorldToScreenThroughACamera)
{
    cRCamera camera = MakeCamera(0, 0, {0, 0, 0});
    struct Case
    {
        cRVector point;
        bool inFront;
        float x, y;
    };
    // The scale is half the screen height over the tangent, 240, and positive x lies to the left:
    // (1, 0, 10) gives 320 − 240 × 1 / 10 = 296, and y = 2 gives 240 − 240 × 2 / 10 = 192. A point
    // not in front gets (1280, 960), twice the virtual size and so off the screen; depth 0 belongs
    // there too, as it cannot be divided by.
    const Case cases[] = {
        {{0, 0, 10}, true, 320, 240},
        {{1, 0, 10}, true, 296, 240},
        {{0, 2, 10}, true, 320, 192},
        {{-5, -5, 5}, true, 560, 480},
        {{3, 1, 0}, false, 1280, 960},     // on the camera's own plane
        {{0, 0, -5}, false, 1280, 960},    // behind it
    };
    for (const Case& c : cases)
    {
        float x = 0, y = 0;
        EXPECT_EQ(RShellWorldToScreen(c.point, &x, &y, &camera), c.inFront) << c.point.x << "," << c.point.z;
        EXPECT_NEAR(x, c.x, 1e-3f);
        EXPECT_NEAR(y, c.y, 1e-3f);
    }
    // No camera given: the game's main camera, and none at all is nothing in view.
    float x = 0, y = 0;
    // SetUp left gGame.m_Camera null, so there is no main camera to fall back on yet.
    EXPECT_FALSE(RShellWorldToScreen({0, 0, 10}, &x, &y, nullptr));
    EXPECT_EQ(x, 1280.0f);
    gGame.m_Camera = &camera;
    EXPECT_TRUE(RShellWorldToScreen({0, 0, 10}, &x, &y, nullptr));
    EXPECT_NEAR(x, 320, 1e-3f);
}

TEST_F(PointerTest, ScreenToWorldAndBack)
{
    const cRCamera cameras[] = {
        MakeCamera(0, 0, {0, 0, 0}),
        MakeCamera(0.7f, -0.4f, {3, 8, -12}),
        MakeCamera(-2.5f, 0.9f, {-40, 2, 7}),
    };
    for (const cRCamera& camera : cameras)
    {
        // The centre at distance d is the camera's position plus d along its forward axis.
        cRVector centre = {0, 0, 0};
        RShellScreenToWorld(320, 240, &centre, 7.0f, &camera);
        const float* m = camera.m_Matrix.m;
        // Elements 8 to 10 of the matrix are the forward axis and 12 to 14 the position.
        EXPECT_NEAR(centre.x, m[12] + 7 * m[8], 2e-3f);
        EXPECT_NEAR(centre.y, m[13] + 7 * m[9], 2e-3f);
        EXPECT_NEAR(centre.z, m[14] + 7 * m[10], 2e-3f);

        // The corners are used as they are: the border that holds the pointer does not apply to
        // this conversion.
        const float screen[][2] = {{320, 240}, {0, 0}, {640, 480}, {100, 400}, {600, 20}};
        for (const auto& s : screen)
        {
            cRVector world;
            RShellScreenToWorld(s[0], s[1], &world, 25.0f, &camera);
            float x = 0, y = 0;
            // An assertion, because the coordinates compared next would mean nothing for a point
            // reported as not in view.
            ASSERT_TRUE(RShellWorldToScreen(world, &x, &y, &camera));
            EXPECT_NEAR(x, s[0], 0.2f);
            EXPECT_NEAR(y, s[1], 0.2f);
        }
    }
    cRVector untouched = {1, 2, 3};
    // No camera is given and the game has none, so the output must be left as it was.
    RShellScreenToWorld(320, 240, &untouched, 5.0f, nullptr);
    EXPECT_EQ(untouched.x, 1.0f);
}

TEST_F(PointerTest, VirtualScreenSize)
{
    // The size is that of the virtual screen and does not follow the settings, which at this point
    // ask for an 800 × 600 window and a 1024 × 768 mode.
    EXPECT_EQ(RShellScreenWidth(), 640.0f);
    EXPECT_EQ(RShellScreenHeight(), 480.0f);
}
