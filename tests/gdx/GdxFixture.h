#pragma once
// The renderer on the recording fake device, with the game's side of cGDXImports recorded
// and a clock that runs a second per reading, so the renderer's waits pass at once. Each
// test runs in a fresh working folder holding the test pixel shader's text.

#include "gdx/G0.h"
#include "shell/Config.h"
#include "shell/RTimer.h"
#include "tests/support/ExitLeakCheck.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

// The test pixel shader's text as the game's data holds it: texture × colour × tint, in
// lines ended the way the shipped file ends them (the reader drops the last two bytes).
inline const char* GDX_TEST_SHADER_TEXT = "ps.1.1\r\ntex t0\r\nmul r0, t0, v0\r\nmul r0, r0, c0\r\n";

struct cImportLog
{
    int m_Fatal, m_Pause, m_Resume, m_Quit, m_RestoreDisplay, m_HideCursor, m_Repaint, m_InitInput, m_ReleaseInput;
    bool m_Minimised, m_CursorReleased, m_OnePass, m_LoadingShown, m_InputFails;
    int m_Buttons[3];
    int m_Wheel;
};
inline cImportLog gImports;

inline cGDXImports RecordingImports()
{
    cGDXImports i = {};
    i.FatalStartError = [] { gImports.m_Fatal++; };
    i.MeasureDesktop = [](cWinRect* r) { *r = {0, 0, 1280, 1024}; };
    i.InitInput = [](cWinWindow*) {
        gImports.m_InitInput++;
        return !gImports.m_InputFails;
    };
    i.ReleaseInput = [] { gImports.m_ReleaseInput++; };
    i.ShowCursor = [](bool show) {
        if (!show)
            gImports.m_HideCursor++;
    };
    i.CursorReleased = [] { return gImports.m_CursorReleased; };
    i.PauseSound = [] { gImports.m_Pause++; };
    i.ResumeSound = [] { gImports.m_Resume++; };
    i.IsMinimised = [] { return gImports.m_Minimised; };
    i.SetMinimised = [](bool m) { gImports.m_Minimised = m; };
    i.Quit = [] { gImports.m_Quit++; };
    i.MouseButton = [](int button, bool down) { gImports.m_Buttons[button] += down ? 1 : -1; };
    i.MouseWheel = [](int step) { gImports.m_Wheel += step; };
    i.RestoreDisplayMode = [] { gImports.m_RestoreDisplay++; };
    i.OnePass = [] { return gImports.m_OnePass; };
    i.LoadingScreenShown = [] { return gImports.m_LoadingShown; };
    i.RepaintLoadingScreen = [] { gImports.m_Repaint++; };
    return i;
}

// A second passes at every reading of the counter.
inline int64_t gFastCounter;
inline const cRClockSource FAST_CLOCK = {[] { return gFastCounter += 1000000; }, [] { return int64_t(1000000); }};

class GdxFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Before = std::filesystem::current_path();
        char pattern[] = "/tmp/qx-gdx-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        std::filesystem::current_path(m_Folder);
        std::filesystem::create_directories("Source");
        std::ofstream("Source/PixelShaderTest.txt", std::ios::binary) << GDX_TEST_SHADER_TEXT;
        RShellSetClockSource(&FAST_CLOCK);
        DXSelectBackEnd(DXBACKEND_FAKE);
        DXResetFakeSetup();
        SetConfigDefaults(&gConfig);
        memset(static_cast<void*>(&GDX), 0, sizeof GDX);
        gFrameStats = {};
        gImports = {};
        GDX.SetImports(RecordingImports());
    }
    void TearDown() override
    {
        GDX.KillDXWindow();
        RShellSetClockSource(nullptr);
        std::filesystem::current_path(m_Before);
        std::filesystem::remove_all(m_Folder);
    }
    // The real GL device in a hidden window of the virtual display; the test is skipped
    // when there is no display. Callers return when the test was skipped or failed here.
    void OpenGLWindow()
    {
        SkipExitLeakCheck();
        if (!WinInit())
            GTEST_SKIP() << "no display";
        WinSetHeadless(true);
        DXSelectBackEnd(DXBACKEND_GL);
        gConfig.m_WindowSize = 0;
        gImports.m_OnePass = true;
        ASSERT_TRUE(GDX.CreateDXWindow("Quandrelix 2"));
    }
    // The device without a window, as the buffer and state tests need it.
    void StartDevice()
    {
        ASSERT_TRUE(GDX.InitDX());
        m_Fake = static_cast<cD3DFakeDevice*>(GDX.m_Device);
        m_Fake->ClearCounts();
    }
    // Three 4:3 modes as start-up leaves them, the middle one chosen.
    static void ThreeModes()
    {
        gConfig.m_FullScreenCount = 3;
        gConfig.m_FullScreenModes[0] = {640, 480, 2};
        gConfig.m_FullScreenModes[1] = {800, 600, 2};
        gConfig.m_FullScreenModes[2] = {1024, 768, 2};
        gConfig.m_FullScreenChoice = 1;
    }

    cD3DFakeDevice* m_Fake = nullptr;
    std::filesystem::path m_Before, m_Folder;
};
