// The pause and restart screens over a level: what they build, what they hold while they
// are open (the world, the sound, the other borders), where Continue, Restart and Escape
// lead, and that they go back to the state they were opened from. The level's own state
// stands in as the screen state none, which runs nothing of its own.

#include "tests/play/HudTestSupport.h"

namespace
{
    class PauseScreensTest : public HudTest
    {
    protected:
        void SetUp() override
        {
            HudTest::SetUp();
            m_Game->m_Screen.m_State = SCREEN_NONE;
            // A border of the level standing behind the screens.
            m_Level = m_Game->m_BorderManager.NewBorder(&m_Level);
            m_Level->InitText(RBORDER_CLICKABLE, 0, "Level", 5, 20.0f, 20.0f, RBORDER_ALIGN_NONE, 0.0f);
        }

        void OpenRestart()
        {
            m_Game->m_RestartScreen.m_ReturnState = SCREEN_NONE;
            m_Game->m_Screen.SetState(SCREEN_RESTART_LEVEL);
            TickScreens();
        }

        // Escape held over the borders' first ticks, then the delayed click's wait.
        void EscapeUntil(int state)
        {
            for (int i = 0; i < 60 && m_Game->m_Screen.GetState() != state; i++)
            {
                if (i < 3)
                    Press(RKEY_ESCAPE);
                TickScreens();
            }
        }

        cRBorder* m_Level = nullptr;
    };
}

TEST_F(PauseScreensTest, PauseHoldsTheWorldAndTheSoundUntilContinue)
{
    // Opened through its start state, the opener says where to go back to.
    m_Game->m_PauseScreen.m_ReturnState = SCREEN_NONE;
    m_Game->m_Screen.SetState(SCREEN_PAUSE);
    TickScreens();
    const cRPauseScreen& pause = m_Game->m_PauseScreen;
    ASSERT_NE(pause.m_Paused, nullptr);
    ASSERT_NE(pause.m_Continue, nullptr);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_PAUSE_RUN);
    EXPECT_STREQ(pause.m_Paused->m_Text, "Paused");
    EXPECT_STREQ(pause.m_Continue->m_Text, "Continue");
    EXPECT_EQ(pause.m_Paused->m_RequestY, 190.0f);
    EXPECT_EQ(pause.m_Continue->m_RequestY, 280.0f);
    EXPECT_EQ(pause.m_Continue->m_ShortcutKey, RKEY_ESCAPE);
    EXPECT_FLOAT_EQ(pause.m_Continue->m_FrameColour.g, 0.620f);
    EXPECT_FLOAT_EQ(pause.m_Continue->m_TextColour.g, 0.907f);
    EXPECT_EQ(m_Game->m_WorldPaused, 1);
    EXPECT_EQ(gSound.m_DevicePaused, 1) << "every sound is held";
    EXPECT_TRUE(m_Level->m_BorderFlags & RBORDER_HIDDEN) << "the level's borders wait behind the modal level";

    TickScreens(5);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_PAUSE_RUN) << "nothing but Continue leaves";

    EscapeUntil(SCREEN_NONE);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_NONE);
    EXPECT_EQ(pause.m_Paused, nullptr);
    EXPECT_EQ(pause.m_Continue, nullptr);
    EXPECT_EQ(m_Game->m_WorldPaused, 0);
    EXPECT_EQ(gSound.m_DevicePaused, 0);
    EXPECT_FALSE(m_Level->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_EQ(m_Game->m_BorderManager.m_Stack.m_LevelCount, 0);
}

TEST_F(PauseScreensTest, PauseBuiltFromAScreenGoesBackToIt)
{
    m_Game->m_PauseScreen.m_ReturnState = SCREEN_MAIN_MENU_RUN;
    m_Game->m_PauseScreen.Build();
    EXPECT_EQ(m_Game->m_PauseScreen.m_ReturnState, SCREEN_NONE);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_PAUSE_RUN);
    m_Game->m_PauseScreen.m_Continue->m_BorderFlags |= RBORDER_CLICKED;
    m_Game->m_PauseScreen.Process();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_NONE);
}

TEST_F(PauseScreensTest, RestartQuestionDeactivatesTheLevelAndRestartAsksForARestart)
{
    OpenRestart();
    cRRestartScreen& restart = m_Game->m_RestartScreen;
    ASSERT_NE(restart.m_Question, nullptr);
    ASSERT_NE(restart.m_Restart, nullptr);
    ASSERT_NE(restart.m_Continue, nullptr);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_RESTART_LEVEL_RUN);
    EXPECT_STREQ(restart.m_Question->m_Text, "Do you want to restart>this level?");
    EXPECT_FLOAT_EQ(restart.m_Question->m_TextColour.b, 0.1835f);
    EXPECT_EQ(m_Game->m_WorldPaused, 1);
    EXPECT_TRUE(m_Level->m_BorderFlags & RBORDER_INACTIVE);
    EXPECT_FALSE(restart.m_Restart->m_BorderFlags & RBORDER_INACTIVE);
    // One framed group, the buttons on one row below the question, Continue to the right.
    EXPECT_TRUE(restart.m_Question->m_BorderFlags2 & RBORDER2_GROUP_HEAD);
    EXPECT_EQ(restart.m_Question->m_GroupNext, restart.m_Restart);
    EXPECT_EQ(restart.m_Restart->m_GroupNext, restart.m_Continue);
    EXPECT_GT(restart.m_Restart->m_RequestY, restart.m_Question->m_RequestY);
    EXPECT_EQ(restart.m_Continue->m_RequestY, restart.m_Restart->m_RequestY);
    EXPECT_GT(restart.m_Continue->m_ScreenX, restart.m_Restart->m_ScreenX);
    float left = restart.m_Restart->LeftEdge();
    float right = restart.m_Continue->RightEdge();
    EXPECT_NEAR(left, 640.0f - right, 1.0f) << "the button row is centred";

    // A press fades the three out; the click closes and asks for the restart.
    restart.m_Restart->m_BorderFlags2 |= RBORDER2_CLICK_PENDING;
    TickScreens();
    EXPECT_LT(restart.m_Question->m_OwnFadeSpeed, 0.0f);
    EXPECT_EQ(m_Game->m_PlayScreen.m_RestartRequest, 0);
    restart.m_Restart->m_BorderFlags |= RBORDER_CLICKED;
    TickScreens();
    EXPECT_EQ(m_Game->m_PlayScreen.m_RestartRequest, 1);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_NONE);
    EXPECT_EQ(restart.m_Question, nullptr);
    EXPECT_EQ(restart.m_Restart, nullptr);
    EXPECT_EQ(restart.m_Continue, nullptr);
    EXPECT_EQ(m_Game->m_WorldPaused, 0);
    EXPECT_FALSE(m_Level->m_BorderFlags & RBORDER_INACTIVE);
}

TEST_F(PauseScreensTest, EscapeOnTheRestartQuestionIsContinue)
{
    OpenRestart();
    EscapeUntil(SCREEN_NONE);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_NONE);
    EXPECT_EQ(m_Game->m_PlayScreen.m_RestartRequest, 0) << "the level is not restarted";
    EXPECT_EQ(m_Game->m_RestartScreen.m_Question, nullptr);
    EXPECT_EQ(m_Game->m_WorldPaused, 0);
}

TEST_F(PauseScreensTest, TheUndoButtonsRightClickOpensTheQuestionOverTheSuspendedLevel)
{
    m_Play->OpenRestartScreen();
    EXPECT_EQ(m_Game->m_WorldPaused, 1);
    EXPECT_EQ(m_Game->m_RestartScreen.m_ReturnState, SCREEN_NONE);
    TickScreens();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_RESTART_LEVEL_RUN);
    ASSERT_NE(m_Game->m_RestartScreen.m_Continue, nullptr);
    m_Game->m_RestartScreen.m_Continue->m_BorderFlags |= RBORDER_CLICKED;
    TickScreens();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_NONE);
    EXPECT_EQ(m_Game->m_WorldPaused, 0);
    EXPECT_EQ(m_Play->m_RestartRequest, 0);
}
