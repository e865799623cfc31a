// The play screen's solution button clicked as a player clicks it, through the game's tick:
// the game loaded from the shipped data, the first level of a set in play, the pointer put
// on the button and the left button pressed for one tick. In the Tutorial the solution is
// free and plays; elsewhere the star shop opens.

#include "game/RGame.h"
#include "gdx/G0.h"
#include "gdx/font.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

namespace
{
    class SolutionButtonTest : public GameFixture
    {
    protected:
        void SetUp() override
        {
            GameFixture::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_SavedInput = gInputSlots[0];
            ASSERT_NO_FATAL_FAILURE(LoadShipped());
            GDX.LoadAllTextures();
            m_Game->AfterLoad();
        }
        void TearDown() override
        {
            gInputSlots[0] = m_SavedInput;
            GameFixture::TearDown();
        }


        // Level 0 of the set in play, past its moonscape and its start.
        void StartLevel(int set)
        {
            ASSERT_TRUE(m_Game->m_LevelSet.LoadSet(set, false));
            m_Game->m_Screen.m_CurrentLevel = 0;
            m_Game->m_Screen.m_State = SCREEN_PLAY;
            cRPlayScreen& play = m_Game->m_PlayScreen;
            for (int i = 0; i < 60 * 60 && !InPlay(); i++)
                TickAndDraw();
            ASSERT_TRUE(InPlay()) << "play state " << play.m_PlayState;
        }
        bool InPlay() const
        {
            const cRPlayScreen& play = m_Game->m_PlayScreen;
            return m_Game->m_Screen.GetState() == SCREEN_PLAY_RUN && !m_Game->m_Moonscape.m_Active &&
                   play.m_PlayState == RPLAY_INPUT && play.m_Hud.m_Solution &&
                   !(play.m_Hud.m_Solution->m_BorderFlags & RBORDER_HIDDEN);
        }

        // The pointer on the button's middle for a few ticks, then one tick's press.
        void ClickOn(const cRBorder& button)
        {
            ASSERT_TRUE(button.m_BorderFlags & RBORDER_CIRCLE);
            gInputSlots[0].m_PointerX = button.m_CircleX;
            gInputSlots[0].m_PointerY = button.m_CircleY;
            gInputSlots[0].m_Buttons = 0;
            for (int i = 0; i < 10; i++)
                TickAndDraw();
            gInputSlots[0].m_Buttons = RMOUSE_LEFT;
            TickAndDraw();
            gInputSlots[0].m_Buttons = 0;
            // The button takes the click once its press has been shown.
            for (int i = 0; i < 60; i++)
                TickAndDraw();
        }

        cRInputSlot m_SavedInput;
    };
}

TEST_F(SolutionButtonTest, ATutorialSolutionPlaysAndElsewhereTheStarShopOpens)
{
    struct Case
    {
        int m_Set;
        bool m_Shop;
    };
    for (const Case c : {Case{0, false}, Case{1, true}})
    {
        SCOPED_TRACE(c.m_Set);
        cRPlayer& player = *m_Game->m_PlayerManager.GetCurrentPlayer();
        player.m_SolutionsButton = 1;
        ASSERT_NO_FATAL_FAILURE(StartLevel(c.m_Set));
        cRPlayScreen& play = m_Game->m_PlayScreen;
        player.m_StarPoints = 6;
        ClickOn(*play.m_Hud.m_Solution);
        if (c.m_Shop)
        {
            EXPECT_EQ(play.m_PlayState, RPLAY_STAR_SHOP);
            ASSERT_NE(play.m_End.m_Shop.m_Solution, nullptr);
            EXPECT_FALSE(play.m_End.m_Shop.m_Solution->m_BorderFlags & RBORDER_INACTIVE);
            EXPECT_FALSE(play.m_Playback.m_On);
            play.CloseStarShop();
        }
        else
        {
            EXPECT_NE(play.m_PlayState, RPLAY_STAR_SHOP);
            EXPECT_TRUE(play.m_Playback.m_On);
        }
        play.LeaveLevel();
    }
}
