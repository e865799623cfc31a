// The options screen's display switches on the fake device: the settings keep the mode the
// renderer shows, also when it refused the one asked for.

#include "frontend/ROptionsScreen.h"
#include "tests/gdx/GdxFixture.h"

TEST_F(GdxFixture, ADisplaySwitchKeepsWhatTheRendererShows)
{
    ThreeModes();
    StartDevice();
    GDX.m_MainLoopRunning = 1;
    gConfig.m_FullScreen = 0;
    gConfig.m_WindowSize = 1;

    // Taken: full screen at the chosen mode.
    cROptionsScreen::SwitchDisplay(true, gConfig.m_FullScreenChoice);
    EXPECT_EQ(gConfig.m_FullScreen, 1);
    EXPECT_EQ(GDX.m_Width, 800);

    // A size the device refuses: the old mode comes back, and so does its index.
    m_Fake->m_FailResets = GDX_RESET_TRIES;
    gConfig.m_FullScreenChoice = 2;
    cROptionsScreen::SwitchDisplay(true, 1);
    EXPECT_EQ(GDX.m_Width, 800);
    EXPECT_EQ(gConfig.m_FullScreenChoice, 1) << "the next start does not ask for 1024 x 768 again";
    EXPECT_EQ(gConfig.m_FullScreen, 1);

    // Back to a window, then a refused full screen leaves the byte at the window.
    cROptionsScreen::SwitchDisplay(false, gConfig.m_WindowSize);
    EXPECT_EQ(gConfig.m_FullScreen, 0);
    m_Fake->m_FailResets = GDX_RESET_TRIES;
    cROptionsScreen::SwitchDisplay(true, gConfig.m_FullScreenChoice);
    EXPECT_EQ(gConfig.m_FullScreen, 0);
    EXPECT_EQ(GDX.m_FullScreen, 0);
}
