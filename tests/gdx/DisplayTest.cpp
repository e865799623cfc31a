/*
 * Checks how the renderer chooses its presentation settings, creates and resets its device, and
 * answers the messages of its window. The first tests use the fake device alone; the next add a
 * real hidden window and send messages straight to the window procedure; the last drive the main
 * loop's focus check together with size messages, as a player switching away and back would.
 * Results are read from the fake's call counts and last parameters, from the recorded imports and
 * from the log. Except for the first one, a display switch needs both a device and the running
 * flag, which the tests set by hand.
 */
#include "tests/gdx/GdxFixture.h"

#include "core/RMainLoop.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
    size_t Count(const std::string& text, const std::string& what)
    {
        // The search goes on one character after a match. Callers that end their text with a
        // newline count whole line ends, which keeps longer messages with the same beginning out.
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    }

    // The renderer with a real (hidden) main window over the fake device.
    class WindowedGdxTest : public GdxFixture
    {
    protected:
        void SetUp() override
        {
            GdxFixture::SetUp();
            // The skip returns from this function alone, so a derived SetUp has to ask IsSkipped
            // before it goes on. TearDown runs after a skip as well.
            if (!WinInit())
                GTEST_SKIP() << "no display";
            WinSetHeadless(true);
        }
        void TearDown() override
        {
            // The renderer is taken down while its window still exists. The window handle is read
            // from GDX afterwards, so the base TearDown must leave it in place, and the window
            // layer is closed last.
            GdxFixture::TearDown();
            WinDestroyWindow(GDX.m_Window);
            WinUnInit();
        }
        void Open()
        {
            gImports.m_OnePass = true;   // hidden, and no wait for the foreground
            ASSERT_TRUE(GDX.CreateDXWindow("Quandrelix 2"));
            // Switched off again so that later display switches act as in normal play and can go
            // to full screen.
            gImports.m_OnePass = false;
            // CreateDXWindow makes the device here instead of StartDevice, so the pointer to the
            // fake has to be fetched by hand. Without the running flag below, size messages and
            // ordinary switches would be ignored, and clearing the counts keeps the calls of
            // start-up out of the checks.
            m_Fake = static_cast<cD3DFakeDevice*>(GDX.m_Device);
            GDX.m_MainLoopRunning = 1;
            m_Fake->ClearCounts();
        }
        // Calls the window procedure directly, so the effect is complete on return. Messages the
        // procedure posts stay in the queue until a test takes them out.
        void Send(int type, int value)
        {
            cWinMessage m = {GDX.m_Window, type, value};
            cGDX::WindowProc(GDX.m_Window, m);
        }
    };
}

TEST_F(GdxFixture, PresentParametersFollowTheDisplayAndTheSettings)
{
    StartDevice();
    // In a window the size comes from the setting: 0, 1 and 2 give 640 x 480, 800 x 600 and 1024 x
    // 768. Full screen takes its size from the mode instead, so setting 0 still gives 800 x 600.
    // Multisampling changes the swap effect in full screen but not in a window.
    struct
    {
        bool m_Full;
        int m_Multisampling, m_WindowSize, m_Modes;
        int32_t m_Windowed, m_Swap, m_Format;
        uint32_t m_Width, m_Height;
    } cases[] = {
        {false, 0, 0, 3, 1, DXSWAPEFFECT_COPY, DXFMT_X8R8G8B8, 640, 480},
        {false, 0, 1, 3, 1, DXSWAPEFFECT_COPY, DXFMT_X8R8G8B8, 800, 600},
        {false, 0, 2, 0, 1, DXSWAPEFFECT_COPY, DXFMT_X8R8G8B8, 1024, 768},
        {false, 4, 2, 0, 1, DXSWAPEFFECT_COPY, DXFMT_X8R8G8B8, 1024, 768},
        {true, 0, 0, 3, 0, DXSWAPEFFECT_COPY_VSYNC, DXFMT_A8R8G8B8, 800, 600},
        {true, 4, 0, 3, 0, DXSWAPEFFECT_DISCARD, DXFMT_A8R8G8B8, 800, 600},
        // Without modes the size chosen before stays.
        {true, 0, 2, 0, 0, DXSWAPEFFECT_COPY_VSYNC, DXFMT_A8R8G8B8, 1024, 768},
    };
    for (const auto& c : cases)
    {
        // The defaults also drop the modes of the row before, so a row with m_Modes 0 really has
        // none.
        SetConfigDefaults(&gConfig);
        if (c.m_Modes)
            ThreeModes();
        gConfig.m_WindowSize = c.m_WindowSize;
        GDX.m_MultiSampling = c.m_Multisampling;
        // Filling for a window first gives the last row a known earlier size: setting 2 makes it
        // 1024 x 768, and full screen without modes keeps that.
        GDX.FillPresentParameters(false);   // the size before
        GDX.FillPresentParameters(c.m_Full);
        const cDXPresentParameters& p = GDX.m_Present;
        EXPECT_EQ(p.m_Windowed, c.m_Windowed);
        EXPECT_EQ(p.m_SwapEffect, c.m_Swap);
        EXPECT_EQ(p.m_BackBufferFormat, c.m_Format);
        EXPECT_EQ(p.m_BackBufferWidth, c.m_Width);
        EXPECT_EQ(p.m_BackBufferHeight, c.m_Height);
        EXPECT_EQ(p.m_MultiSampleType, c.m_Multisampling);
        EXPECT_EQ(p.m_EnableAutoDepthStencil, 1);
        EXPECT_EQ(p.m_AutoDepthStencilFormat, DXFMT_D16);
        EXPECT_EQ(p.m_FullScreenRefreshRateInHz, 0u);
        EXPECT_EQ(GDX.m_Width, static_cast<int>(c.m_Width));
    }
}

TEST_F(GdxFixture, OnlyTheTwoKnownMultisamplingValuesAreTaken)
{
    StartDevice();
    GDX.m_MainLoopRunning = 1;
    // The order matters, because a value that is not taken leaves the one in force: 2 comes after
    // 4 and leaves 4, 7 comes after 0 and leaves 0.
    const int settings[] = {4, 2, 0, 7};
    const int expected[] = {4, 4, 0, 0};
    for (int i = 0; i < 4; i++)
    {
        gConfig.m_Multisampling = settings[i];
        GDX.SetDisplayMode(false, false);
        EXPECT_EQ(GDX.m_MultiSampling, expected[i]) << "setting " << settings[i];
        EXPECT_EQ(m_Fake->m_Parameters.m_MultiSampleType, expected[i]);
    }
}

TEST_F(GdxFixture, DeviceCreationLogsTheCardAndReadsItsMemory)
{
    // The memory is given in bytes and kept in megabytes, so 199 << 20 reads back as 199. That is
    // just below the limit for full-size textures; the next test uses 200. The setup has to be
    // filled before StartDevice, which reads it.
    gDXFakeSetup.m_TextureMemory = 199u << 20;
    gDXFakeSetup.m_Caps.m_DevCaps = DXDEVCAPS_PUREDEVICE;
    gDXFakeSetup.m_Caps.m_Caps2 = 0;
    LogCapture log;
    StartDevice();
    std::string text = log.Text();
    // The adjacent literals join into one text, so the lines must appear in this order with
    // nothing between them.
    EXPECT_NE(text.find("Max Texture Width 2048\nMax Texture Height 2048\nMax Primitive Count 1048575\n"
                        "Max Vertex Index 1048575\nVertex Shader 1,1\nNO Dynamic Textures. Using Upload\n"
                        "NO Hardware Vertex.\nYES Pure Device.\nMax Vertex Index 1048575\nMax Primitive Count 1048575\n"),
              std::string::npos);
    EXPECT_EQ(GDX.m_Behaviour, static_cast<uint32_t>(DXCREATE_SOFTWARE_VERTEXPROCESSING | DXCREATE_PUREDEVICE));
    EXPECT_EQ(GDX.m_TextureMemory, 199);
    EXPECT_EQ(GDX.m_LowTextureMemory, 1);
    EXPECT_EQ(GDX.m_PixelShaders, 1);
    EXPECT_EQ(GDX.m_Ready, 1);
    EXPECT_EQ(m_Fake->m_Parameters.m_Windowed, 1);
}

TEST_F(GdxFixture, ACardWithTheMemoryKeepsFullSizeTexturesAndHardwareVertices)
{
    // Exactly 200 megabytes is already enough, so the limit belongs to the cards with full-size
    // textures.
    gDXFakeSetup.m_TextureMemory = 200u << 20;
    gDXFakeSetup.m_Caps.m_PixelShaderVersion = 0;
    StartDevice();
    EXPECT_EQ(GDX.m_LowTextureMemory, 0);
    EXPECT_EQ(GDX.m_Behaviour, static_cast<uint32_t>(DXCREATE_HARDWARE_VERTEXPROCESSING));
    EXPECT_EQ(GDX.m_PixelShaders, 0);
}

TEST_F(GdxFixture, ADeviceThatCannotBeMadeEndsStartUp)
{
    gDXFakeSetup.m_FailCreateDevice = true;
    // The fatal import is recorded and returns here, so InitDX has to stop by itself: it answers
    // false, leaves no device and does not report itself ready.
    EXPECT_FALSE(GDX.InitDX());
    EXPECT_EQ(gImports.m_Fatal, 1);
    EXPECT_EQ(GDX.m_Ready, 0);
    EXPECT_EQ(GDX.m_Device, nullptr);
}

TEST_F(GdxFixture, SwitchesWaitForTheDeviceAndTheMainLoop)
{
    // The second argument marks the first switch, which may go through before the main loop runs.
    // Even that one must do nothing while there is no device to reset.
    GDX.SetDisplayMode(true, true);   // no device yet: nothing
    StartDevice();
    GDX.SetDisplayMode(true, false);  // main loop not running
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_RESET], 0);
    GDX.SetDisplayMode(false, true);  // the first time goes through
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_RESET], 1);
}

TEST_F(GdxFixture, ALostDeviceComesBackWindowedWithItsBuffersAndTheSettingsAgree)
{
    ThreeModes();
    StartDevice();
    GDX.m_MainLoopRunning = 1;
    gConfig.m_FullScreen = 1;
    // The test starts from full screen, so that the return to a window shows in the parameters,
    // the renderer's flag and the setting.
    GDX.SetDisplayMode(true, false);
    ASSERT_EQ(GDX.m_FullScreen, 1);
    m_Fake->ClearCounts();

    // Direct3D reports loss in two stages. While the device is merely lost it cannot be reset yet,
    // so CheckDevice answers false without trying.
    m_Fake->m_Lost = true;
    EXPECT_FALSE(GDX.CheckDevice());
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_RESET], 0);

    // Now a reset is allowed. One reset brings the device back in a window, and the saved setting
    // follows it to 0, unlike after a minimise, where the setting stays.
    m_Fake->m_NotReset = true;
    EXPECT_TRUE(GDX.CheckDevice());
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_RESET], 1);
    EXPECT_EQ(m_Fake->m_Parameters.m_Windowed, 1);
    EXPECT_EQ(GDX.m_FullScreen, 0);
    EXPECT_EQ(gConfig.m_FullScreen, 0);
    for (cDXVertexBuffer* batch : GDX.m_BatchVertices)
    {
        ASSERT_NE(batch->m_Buffer, nullptr);
        // The dynamic batch buffers are rebuilt at full size, 64 vertices of 24 bytes or 1536
        // bytes, so drawing can go on with the same records.
        EXPECT_EQ(batch->m_Buffer->m_Length, 64u * 24u);
    }
    // A healthy device passes without another reset.
    EXPECT_TRUE(GDX.CheckDevice());
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_RESET], 1);
}

TEST_F(GdxFixture, FailingResetsRevertThenGiveUp)
{
    ThreeModes();
    StartDevice();
    GDX.m_MainLoopRunning = 1;

    // Eight failures with the full-screen parameters: the window ones come back.
    m_Fake->m_FailResets = GDX_RESET_TRIES;
    {
        LogCapture log;
        GDX.SetDisplayMode(true, false);
        std::string text = log.Text();
        // Eight failed tries and the first try with the old parameters make nine lines. The
        // newline in the searched text leaves out the line about reverting.
        EXPECT_EQ(Count(text, "Full Screen Reset\n"), 9u);
        EXPECT_EQ(Count(text, "Full Screen Reset Failed - Reverting to old setting\n"), 1u);
    }
    EXPECT_EQ(m_Fake->m_Parameters.m_Windowed, 1);
    EXPECT_EQ(GDX.m_FullScreen, 0);

    // A device that takes neither stays lost after sixteen tries; the next frame tries again.
    m_Fake->m_FailResets = 1000;
    m_Fake->ClearCounts();
    {
        LogCapture log;
        GDX.SetDisplayMode(true, false);
        EXPECT_NE(log.Text().find("***** ERROR ***** Full Screen Reset Failed - Device still lost\n"), std::string::npos);
    }
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_RESET], 2 * GDX_RESET_TRIES);
    // The dynamic buffers were given up before the first try and cannot come back until a reset
    // succeeds, so a batch record has no device buffer in the meantime.
    EXPECT_EQ(GDX.m_BatchVertices[0]->m_Buffer, nullptr);
    m_Fake->m_FailResets = 0;
    // CheckDevice resets when the device says it can be reset, so this flag is set along with
    // removing the failures.
    m_Fake->m_NotReset = true;
    EXPECT_TRUE(GDX.CheckDevice());
    EXPECT_NE(GDX.m_BatchVertices[0]->m_Buffer, nullptr);
}

TEST_F(WindowedGdxTest, OnePassKeepsTheWindowHiddenAndWindowed)
{
    // The saved setting asks for full screen, and a one-pass run has to stay in its hidden window
    // all the same.
    gConfig.m_FullScreen = 1;
    Open();
    EXPECT_FALSE(WinIsVisible(GDX.m_Window));
    EXPECT_EQ(GDX.m_FullScreen, 0);
    EXPECT_EQ(gImports.m_InitInput, 1);
    cWinRect client;
    WinGetClientRect(GDX.m_Window, &client);
    EXPECT_EQ(client.m_Right, 800);
    EXPECT_EQ(client.m_Bottom, 600);
    EXPECT_EQ(GDX.m_RenderStates[DXRS_CULLMODE].m_Value, static_cast<uint32_t>(DXCULL_CW));
}

TEST_F(WindowedGdxTest, InputThatCannotStartEndsStartUp)
{
    gImports.m_InputFails = true;
    // Open is not used here, because it asserts that the window is made.
    gImports.m_OnePass = true;
    EXPECT_FALSE(GDX.CreateDXWindow("Quandrelix 2"));
    EXPECT_EQ(gImports.m_Fatal, 1);
}

TEST_F(WindowedGdxTest, MinimisingBeforeTheMainLoopChangesNothing)
{
    Open();
    // Open has set the flag; clearing it makes the message arrive as it would during start-up. It
    // must leave no trace: no minimised flag, no pause and no log line.
    GDX.m_MainLoopRunning = 0;
    LogCapture log;
    Send(WINMSG_SIZE, WINSIZE_MINIMISED);
    EXPECT_FALSE(gImports.m_Minimised);
    EXPECT_EQ(gImports.m_Pause, 0);
    EXPECT_EQ(log.Text().find("WM_MINIMIZED"), std::string::npos);
}

TEST_F(WindowedGdxTest, ASecondMinimiseSaysItAlreadyWas)
{
    Open();
    LogCapture log;
    Send(WINMSG_SIZE, WINSIZE_MINIMISED);
    EXPECT_TRUE(gImports.m_Minimised);
    EXPECT_EQ(gImports.m_Pause, 1);
    EXPECT_EQ(gImports.m_RestoreDisplay, 1);
    // The repeat is logged but must not pause a second time, since a single restore resumes once.
    Send(WINMSG_SIZE, WINSIZE_MINIMISED);
    std::string text = log.Text();
    // With its newline this text does not match the "failed already thinks minimized" line, so
    // both kinds are counted apart.
    EXPECT_EQ(Count(text, "WM_MINIMIZED\n"), 1u);
    EXPECT_EQ(Count(text, "WM_MINIMIZED failed already thinks minimized\n"), 1u);
    EXPECT_EQ(gImports.m_Pause, 1);
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_RESET], 0);   // a window stays a window
}

TEST_F(WindowedGdxTest, MinimisedInFullScreenComesBackFullScreen)
{
    ThreeModes();
    Open();
    gConfig.m_FullScreen = 1;
    GDX.SetDisplayMode(true, false);
    ASSERT_EQ(GDX.m_FullScreen, 1);

    // The device goes to a window while the setting keeps saying full screen; the restore request
    // remembers that the device has to go back.
    Send(WINMSG_SIZE, WINSIZE_MINIMISED);
    EXPECT_EQ(GDX.m_FullScreen, 0);
    EXPECT_EQ(m_Fake->m_Parameters.m_Windowed, 1);
    EXPECT_EQ(gConfig.m_FullScreen, 1);   // the player's choice, saved as it is
    EXPECT_EQ(gConfig.m_RestoreRequest, 1);

    // The restore uses up the request: the game resumes once, the device returns to the 800-wide
    // mode, and a later restore finds nothing left to do.
    Send(WINMSG_SIZE, WINSIZE_RESTORED);
    EXPECT_FALSE(gImports.m_Minimised);
    EXPECT_EQ(gImports.m_Resume, 1);
    EXPECT_EQ(GDX.m_FullScreen, 1);
    EXPECT_EQ(m_Fake->m_Parameters.m_Windowed, 0);
    EXPECT_EQ(m_Fake->m_Parameters.m_BackBufferWidth, 800u);
    EXPECT_EQ(gConfig.m_FullScreen, 1);
    EXPECT_EQ(gConfig.m_RestoreRequest, 0);
    // The window tells itself it is active again.
    cWinMessage m;
    bool activated = false;
    // Takes out the whole queue and remembers whether the activation was among the messages, since
    // others may have been posted around it.
    while (WinPeekMessage(&m))
        activated |= m.m_Type == WINMSG_ACTIVATE && m.m_Value == 1 && m.m_Window == GDX.m_Window;
    EXPECT_TRUE(activated);
}

TEST_F(WindowedGdxTest, RestoreWhileTheMailerHoldsTheMouseIsIgnored)
{
    Open();
    // The state is set by hand as after a minimise from full screen. With the cursor released the
    // message has to be dropped whole, and the request is kept for a later restore.
    gConfig.m_RestoreRequest = 1;
    gImports.m_CursorReleased = true;
    gImports.m_Minimised = true;
    Send(WINMSG_SIZE, WINSIZE_MAXIMISED);
    EXPECT_TRUE(gImports.m_Minimised);
    EXPECT_EQ(gConfig.m_RestoreRequest, 1);
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_RESET], 0);
}

TEST_F(WindowedGdxTest, MinimiseDuringLoadingOnlyRepaintsTheLoadingScreen)
{
    Open();
    // While the loading screen is up a minimise must not pause the game or set the minimised flag;
    // the screen is repainted instead.
    gImports.m_LoadingShown = true;
    Send(WINMSG_SIZE, WINSIZE_MINIMISED);
    EXPECT_EQ(gImports.m_Repaint, 1);
    EXPECT_FALSE(gImports.m_Minimised);
    EXPECT_EQ(gImports.m_Pause, 0);
}

TEST_F(WindowedGdxTest, ButtonsWheelAndCloseReachTheMainLoop)
{
    Open();
    LogCapture log;
    const struct
    {
        int m_Type, m_Value;
    } messages[] = {{WINMSG_BUTTONDOWN, WINBUTTON_LEFT}, {WINMSG_BUTTONDOWN, WINBUTTON_RIGHT},
                    {WINMSG_BUTTONUP, WINBUTTON_LEFT},   {WINMSG_BUTTONDOWN, WINBUTTON_MIDDLE},
                    {WINMSG_WHEEL, 3},                   {WINMSG_WHEEL, -1},
                    {WINMSG_WHEEL, -2},                  {WINMSG_MOUSEACTIVATE, 0},
                    {WINMSG_ACTIVATE, 0},                {WINMSG_CLOSE, 0}};
    for (const auto& m : messages)
        Send(m.m_Type, m.m_Value);
    // The left button went down and up again, while the right and middle ones stay down. For the
    // wheel, 3, -1 and -2 count as +1, -1 and -1, which gives -1; adding the values themselves
    // would give 0.
    EXPECT_EQ(gImports.m_Buttons[WINBUTTON_LEFT], 0);
    EXPECT_EQ(gImports.m_Buttons[WINBUTTON_RIGHT], 1);
    EXPECT_EQ(gImports.m_Buttons[WINBUTTON_MIDDLE], 1);
    EXPECT_EQ(gImports.m_Wheel, -1);   // one step per message, whatever its size
    EXPECT_EQ(gImports.m_Quit, 1);
    EXPECT_NE(log.Text().find("Lost Mouse\n"), std::string::npos);
}

TEST_F(WindowedGdxTest, BackFromFullScreenTheWindowIsWhereItWas)
{
    ThreeModes();
    Open();
    // Adjusting turns the client size into the outer size with its frame. The left and top can
    // move too, so width and height are taken as differences.
    cWinRect adjusted = {0, 0, 800, 600};
    WinAdjustRect(GDX.m_Window, &adjusted);
    int outerW = adjusted.m_Right - adjusted.m_Left, outerH = adjusted.m_Bottom - adjusted.m_Top;
    // A place off the centre tells a window put back where it was from one that was centred anew.
    ASSERT_TRUE(WinSetWindowPos(GDX.m_Window, 100, 50, outerW, outerH));
    // The switch has to note the window's place before anything covers it, since the move below
    // overwrites it.
    GDX.SetDisplayMode(true, false);
    // As full screen would: the window covers the mode at the corner.
    WinSetWindowPos(GDX.m_Window, 0, 0, 800, 600);
    GDX.SetDisplayMode(false, false);
    cWinRect back;
    ASSERT_TRUE(WinGetWindowRect(GDX.m_Window, &back));
    EXPECT_EQ(back.m_Left, 100);
    EXPECT_EQ(back.m_Top, 50);
    EXPECT_EQ(back.m_Right - back.m_Left, outerW);
}

TEST_F(WindowedGdxTest, FitWindowCentresTheChosenWindowSize)
{
    Open();
    gConfig.m_FullScreen = 0;
    gConfig.m_WindowSize = 0;
    LogCapture log;
    // The setting names the client size, while the centring uses the outer size on a desktop of
    // 1280 x 1024. Without a frame the window would sit at (1280 - 640) / 2 = 320 and (1024 - 480)
    // / 2 = 272.
    GDX.FitWindow();
    cWinRect client, outer;
    WinGetClientRect(GDX.m_Window, &client);
    WinGetWindowRect(GDX.m_Window, &outer);
    EXPECT_EQ(client.m_Right, 640);
    EXPECT_EQ(client.m_Bottom, 480);
    int outerW = outer.m_Right - outer.m_Left, outerH = outer.m_Bottom - outer.m_Top;
    EXPECT_EQ(outer.m_Left, (1280 - outerW) / 2);
    EXPECT_EQ(outer.m_Top, (1024 - outerH) / 2);
    char line[128];
    snprintf(line, sizeof line, "SetWindowPos left:%i   right:%i  width:%i  height:%i\n", outer.m_Left, outer.m_Top,
             outerW, outerH);
    EXPECT_NE(log.Text().find(line), std::string::npos);

    // In step already, or full screen without a mode: nothing moves.
    GDX.FitWindow();
    gConfig.m_FullScreen = 1;
    gConfig.m_FullScreenCount = 0;
    GDX.FitWindow();
    // The log holds the lines since its capture began, so one match means that the first call
    // alone moved the window.
    EXPECT_EQ(Count(log.Text(), "SetWindowPos left"), 1u);
    // Minimised: nothing either.
    gConfig.m_FullScreen = 0;
    // Setting 2 would ask for a client width of 1024; the 640 still found below shows that a
    // minimised window is left as it is.
    gConfig.m_WindowSize = 2;
    gImports.m_Minimised = true;
    GDX.FitWindow();
    WinGetClientRect(GDX.m_Window, &client);
    EXPECT_EQ(client.m_Right, 640);
}

namespace
{
    // What reaches the game while the player switches away and back: the main loop's focus
    // check of a tick, and the window manager's size messages.
    enum eDesktopEvent
    {
        FOCUS_LOST,
        FOCUS_BACK,
        // The window took the focus and lost it again before the tick looked.
        FOCUS_CAME_AND_WENT,
        WM_MINIMISES,
        WM_RESTORES,
    };

    class DesktopEventsTest : public WindowedGdxTest
    {
    protected:
        void SetUp() override
        {
            WindowedGdxTest::SetUp();
            // The skip in the base ends that function and not this one, so without this check the
            // code would go on without a display.
            if (IsSkipped())
                return;
            // The minimised flag is the main loop's, as the program keeps it.
            cGDXImports imports = RecordingImports();
            imports.IsMinimised = [] { return gMainLoop.m_Minimised; };
            imports.SetMinimised = [](bool minimised) { gMainLoop.m_Minimised = minimised; };
            GDX.SetImports(imports);
            gMainLoop.m_Minimised = false;
            // The main loop is one global object, so its focus state is cleared before a test and
            // again in TearDown. The gains seen must start equal to the fixture's own count, or
            // the first look would find a gain that did not happen.
            gMainLoop.m_HadFocus = gMainLoop.m_MinimisePosted = gMainLoop.m_MinimisedSeen = false;
            gMainLoop.m_FocusGainsSeen = m_FocusGains = 0;
        }
        void TearDown() override
        {
            gMainLoop.m_Minimised = gMainLoop.m_HadFocus = gMainLoop.m_MinimisePosted = false;
            gMainLoop.m_MinimisedSeen = false;
            gMainLoop.m_FocusGainsSeen = 0;
            WindowedGdxTest::TearDown();
        }
        // The tick's look at the focus, counting the gains as the window layer does.
        void Look(bool foreground)
        {
            FollowWindowFocus(foreground, m_FocusGains);
        }
        // One event, then the messages it posted, as the next pass of the loop takes them.
        void Happen(eDesktopEvent event)
        {
            // The gain is counted before the look, as it would be when a tick follows it. For a
            // focus that came and went the look then sees a higher total but no focus.
            if (event == FOCUS_BACK || event == FOCUS_CAME_AND_WENT)
                m_FocusGains++;
            if (event == FOCUS_LOST || event == FOCUS_BACK || event == FOCUS_CAME_AND_WENT)
                Look(event == FOCUS_BACK);
            else
                Send(WINMSG_SIZE, event == WM_MINIMISES ? WINSIZE_MINIMISED : WINSIZE_RESTORED);
            cWinMessage m;
            // Goes on until the queue is empty, so messages posted while dispatching are handled
            // within the same event.
            while (WinPeekMessage(&m))
                WinDispatchMessage(m);
        }
        int m_FocusGains;
    };
}

TEST_F(DesktopEventsTest, FullScreenComesBackInEveryOrderAndTheSettingStays)
{
    // Each case starts full screen with the focus; the game gives way only as often as
    // the player switched away.
    const struct
    {
        const char* m_Name;
        std::vector<eDesktopEvent> m_Events;
        // Compared with the "Software Minimize Window" lines, the times the game gave way by
        // itself. A minimise by the window manager without a focus loss gives 0 here but still 1
        // in the next field.
        size_t m_GivesWay;
        size_t m_Minimises;   // times the game minimised its window
    } cases[] = {
        {"focus before restore", {FOCUS_LOST, WM_MINIMISES, FOCUS_BACK, WM_RESTORES, FOCUS_BACK}, 1, 1},
        // The restored full screen has no focus for a tick or two: it must not give way again.
        {"restore before focus", {FOCUS_LOST, WM_MINIMISES, WM_RESTORES, FOCUS_LOST, FOCUS_LOST, FOCUS_BACK}, 1, 1},
        {"minimise without focus loss", {WM_MINIMISES, FOCUS_BACK, WM_RESTORES, FOCUS_BACK}, 0, 1},
        // The player comes back while the game minimises itself, whose minimise then takes
        // the focus away again: the focus never stays for a tick to see.
        {"back during the own minimise", {FOCUS_LOST, FOCUS_CAME_AND_WENT, FOCUS_LOST, FOCUS_LOST}, 1, 1},
        // Away again before a tick saw the return's full screen with the focus (its reset
        // took long): the game gives way again.
        {"away again at once",
         {FOCUS_LOST, WM_MINIMISES, FOCUS_BACK, FOCUS_LOST, WM_MINIMISES, FOCUS_BACK, WM_RESTORES, FOCUS_BACK},
         2, 2},
        {"Alt+Tab twice",
         {FOCUS_LOST, WM_MINIMISES, FOCUS_BACK, FOCUS_BACK, FOCUS_LOST, WM_MINIMISES, FOCUS_BACK, WM_RESTORES,
          FOCUS_BACK},
         2, 2},
    };
    ThreeModes();
    Open();
    gConfig.m_FullScreen = 1;
    GDX.SetDisplayMode(true, false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // The cases share one game, so each relies on the one before having come back to full
        // screen; if it did not, the test stops here.
        ASSERT_EQ(GDX.m_FullScreen, 1);
        // Gives the main loop the focus first, so that a following FOCUS_LOST counts as a loss.
        // The log is captured after it and holds the case's own events alone.
        Happen(FOCUS_BACK);
        LogCapture log;
        bool minimised = false;
        for (eDesktopEvent event : c.m_Events)
        {
            Happen(event);
            // Collected after every event, since the flag is down again by the end of a case.
            minimised |= gMainLoop.m_Minimised;
            // Saved at any moment, the settings say full screen.
            EXPECT_EQ(gConfig.m_FullScreen, 1);
        }
        EXPECT_TRUE(minimised);
        EXPECT_EQ(Count(log.Text(), "Software Minimize Window\n"), c.m_GivesWay);
        EXPECT_EQ(Count(log.Text(), "WM_MINIMIZED\n"), c.m_Minimises);
        EXPECT_FALSE(gMainLoop.m_Minimised);
        EXPECT_EQ(GDX.m_FullScreen, 1);
        EXPECT_EQ(m_Fake->m_Parameters.m_Windowed, 0);
        EXPECT_EQ(m_Fake->m_Parameters.m_BackBufferWidth, 800u);
        EXPECT_EQ(gConfig.m_RestoreRequest, 0);
    }
}

TEST_F(DesktopEventsTest, FocusBackBeforeTheGamesOwnMinimiseIsHandledBringsFullScreenBack)
{
    ThreeModes();
    Open();
    gConfig.m_FullScreen = 1;
    GDX.SetDisplayMode(true, false);
    Happen(FOCUS_BACK);
    // Two ticks of one pass on a busy machine: the focus goes and comes back before the
    // next pass handles the minimise the first tick posted.
    LogCapture log;
    // Look is used instead of Happen, because Happen would empty the queue between the two ticks.
    // Here the minimise posted by the first look must still be waiting when the second one sees
    // the focus back.
    Look(false);
    m_FocusGains++;
    Look(true);
    cWinMessage m;
    // Both requests are handled in this one pass, and the game has to end in full screen with no
    // minimise left as posted, or a later tick would act on a stale one.
    while (WinPeekMessage(&m))
        WinDispatchMessage(m);
    EXPECT_EQ(Count(log.Text(), "Software Minimize Window\n"), 1u);
    EXPECT_EQ(Count(log.Text(), "Software Maximize Window\n"), 1u);
    EXPECT_FALSE(gMainLoop.m_Minimised);
    EXPECT_FALSE(gMainLoop.m_MinimisePosted);
    EXPECT_FALSE(WinIsMinimised(GDX.m_Window));
    EXPECT_EQ(GDX.m_FullScreen, 1);
    EXPECT_EQ(m_Fake->m_Parameters.m_Windowed, 0);
    EXPECT_EQ(gConfig.m_FullScreen, 1);
    EXPECT_EQ(gConfig.m_RestoreRequest, 0);
}

TEST_F(DesktopEventsTest, ARestoredWindowStaysWhereItWasWithoutAReset)
{
    Open();
    gConfig.m_FullScreen = 0;
    cWinRect outer;
    WinGetWindowRect(GDX.m_Window, &outer);
    // Off the centre again, so that a window centred on its return would be noticed.
    ASSERT_TRUE(WinSetWindowPos(GDX.m_Window, 101, 70, outer.m_Right - outer.m_Left, outer.m_Bottom - outer.m_Top));
    m_Fake->ClearCounts();
    // The same order as "focus before restore" above, but in a window: there is no display mode to
    // give up, so neither the way out nor the way back may reset the device.
    for (eDesktopEvent event : {FOCUS_BACK, FOCUS_LOST, WM_MINIMISES, FOCUS_BACK, WM_RESTORES, FOCUS_BACK})
        Happen(event);
    EXPECT_FALSE(gMainLoop.m_Minimised);
    EXPECT_EQ(m_Fake->m_Calls[DXCALL_RESET], 0);
    cWinRect back;
    ASSERT_TRUE(WinGetWindowRect(GDX.m_Window, &back));
    EXPECT_EQ(back.m_Left, 101);
    EXPECT_EQ(back.m_Top, 70);
    EXPECT_EQ(gConfig.m_FullScreen, 0);
}

namespace
{
    // Kept at file scope so that the import below, a lambda without captures, can read the area
    // the loop has chosen.
    cWinRect gUsableArea;
}

TEST_F(WindowedGdxTest, AWindowIsPlacedInTheUsableAreaAndOnlyWhatFitsIsOffered)
{
    // 1280 x 800 displays with a panel of 40 pixels below or above, and one of 800 x 600
    // with a panel of 30 below, on which only the Small window fits.
    const struct
    {
        cWinRect m_Area;
        bool m_Fits[3];
    } cases[] = {
        {{0, 0, 1280, 760}, {true, true, false}},
        {{0, 40, 1280, 800}, {true, true, false}},
        {{0, 0, 800, 570}, {true, false, false}},
    };
    cGDXImports imports = RecordingImports();
    imports.MeasureDesktop = [](cWinRect* r) { *r = gUsableArea; };
    GDX.SetImports(imports);
    // Set before Open, so that a measurement during the creation of the window finds a real area.
    gUsableArea = cases[0].m_Area;
    Open();
    gConfig.m_FullScreen = 0;
    for (const auto& c : cases)
    {
        gUsableArea = c.m_Area;
        for (int choice = 0; choice < 3; choice++)
        {
            gConfig.m_WindowSize = choice;
            // Called even for a size that does not fit, because the setting may hold one from a
            // larger display.
            GDX.FitWindowToMode(false);
            SCOPED_TRACE("area top " + std::to_string(c.m_Area.m_Top) + " bottom " + std::to_string(c.m_Area.m_Bottom) +
                         ", size " + std::to_string(choice));
            EXPECT_EQ(GDX.WindowSizeFits(choice), c.m_Fits[choice]);
            cWinRect outer;
            ASSERT_TRUE(WinGetWindowRect(GDX.m_Window, &outer));
            const int w = outer.m_Right - outer.m_Left, h = outer.m_Bottom - outer.m_Top;
            const int areaW = c.m_Area.m_Right - c.m_Area.m_Left, areaH = c.m_Area.m_Bottom - c.m_Area.m_Top;
            // Centred in the area; a window too large for it keeps its top in it.
            EXPECT_EQ(outer.m_Left, c.m_Area.m_Left + std::max(0, (areaW - w) / 2));
            EXPECT_EQ(outer.m_Top, c.m_Area.m_Top + std::max(0, (areaH - h) / 2));
        }
    }
}
