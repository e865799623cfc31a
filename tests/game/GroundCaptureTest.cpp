// The game's side of the level's skirt and outline: the editor's ground capture started
// through the level, the outline handed to the title scene, the editor's own Skirting
// setting and the capture counting as a thumbnail.

#include "game/RGame.h"

#include "screen/RScreen.h"
#include "shell/Config.h"
#include "tests/support/TrackedMemory.h"

#include <gtest/gtest.h>

namespace
{
    // Each test gets a whole game of its own, reached through the global gGame that CreateGame
    // fills. m_Game is a plain pointer to it and owns nothing, so it must not be used after
    // DeleteGame.
    class GroundCaptureTest : public ::testing::Test
    {
    protected:
        // The game's tracked blocks go when the test ends.
        TrackedMemory m_Memory;

        void SetUp() override
        {
            // The configuration is put aside before the defaults overwrite it, and the game is
            // made last so that it starts from those defaults.
            RShellInitMaths();
            m_SavedConfig = gConfig;
            SetConfigDefaults(&gConfig);
            ASSERT_TRUE(CreateGame());
            m_Game = gGame;
        }
        void TearDown() override
        {
            // This runs even when the ASSERT in SetUp failed, and before the fixture's members are
            // destroyed, so m_Memory still exists while the game is deleted.
            DeleteGame();
            gConfig = m_SavedConfig;
        }

        cRGame* m_Game = nullptr;
        cConfig m_SavedConfig;
    };
}

TEST_F(GroundCaptureTest, TheCaptureStartsFromTheViewWithTheBrushPutAway)
{
    cRGame& game = *m_Game;
    game.m_Level.m_LevelFlags = 0;
    game.m_Editor.m_Brush = 17;
    game.m_Screen.m_Matrix.SetIdentity();
    // One odd element marks the otherwise plain matrix, so finding 9.5 in m_SavedPose proves that
    // this very view was saved.
    game.m_Screen.m_Matrix.m[13] = 9.5f;
    game.m_Screen.m_Area.m_Flags |= RBOD_ACTIVE;
    ASSERT_FALSE(game.m_LevelHost.CapturingThumbnail());

    game.m_Level.StartGroundCapture();
    EXPECT_EQ(game.m_Screen.GetState(), SCREEN_GAME_THUMBNAIL);
    const cRGameThumbnail& capture = game.m_GameThumbnail;
    EXPECT_EQ(capture.m_Running, 1);
    EXPECT_EQ(capture.m_Step, -2);
    EXPECT_EQ(capture.m_Timer, 0.0f);
    EXPECT_EQ(capture.m_TimerStep, 0.25f);
    EXPECT_EQ(capture.m_SavedPose.m[13], 9.5f);
    // The brush in hand becomes -1 while 17 moves to m_RememberedBrush, so the player's choice is
    // not lost.
    EXPECT_EQ(game.m_Editor.m_Brush, -1);
    EXPECT_EQ(game.m_Editor.m_RememberedBrush, 17);
    EXPECT_EQ(game.m_Editor.m_Capture, 1);
    EXPECT_FALSE(game.m_Screen.m_Area.m_Flags & RBOD_ACTIVE);
    EXPECT_EQ(game.m_BorderManager.m_Frozen, 1);
    EXPECT_EQ(game.m_Level.m_LevelFlags & RLEVELFILE_OWN_GROUND, RLEVELFILE_OWN_GROUND);
    // The level's parts treat it as a thumbnail: the markers stay out of the pictures.
    EXPECT_TRUE(game.m_LevelHost.CapturingThumbnail());
}

TEST_F(GroundCaptureTest, BehindTheTitleTheTitleScenesOutlineTakesTheFade)
{
    cRGame& game = *m_Game;
    game.m_TitleScene.m_Running = 1;
    game.m_OptionCopy = ROPTION_SKIRTING;
    // These flags are raised once, before the loop: the first pass shows that Process clears them,
    // the second that they stay clear.
    game.m_Earth.m_FirstHalfNode.m_Flags |= RBOD_ACTIVE;
    game.m_Earth.m_SecondHalfNode.m_Flags |= RBOD_ACTIVE;
    cROutlineNode& outline = game.m_Level.m_OutlineNode;
    cRBodMatrix& titleOutline = game.m_TitleScene.m_Outline;
    // The two values lie either side of the 0.01 limit: 0.5 leaves the title's outline visible,
    // 0.005 hides it. The checks read outline.m_Value back because Process may move it on.
    for (float value : {0.5f, 0.005f})
    {
        SCOPED_TRACE(value);
        outline.m_Value = value;
        outline.m_State = ROUTLINE_LEVEL_FADE;
        outline.Process();
        EXPECT_FLOAT_EQ(titleOutline.m_Colour.a, outline.m_Value);
        EXPECT_EQ((titleOutline.m_Flags & RBOD_HIDDEN) == 0, outline.m_Value >= 0.01f);
        EXPECT_TRUE(outline.m_Flags & RBOD_HIDDEN);
        EXPECT_TRUE(game.m_LevelOverlay.m_Flags & RBOD_HIDDEN);
        EXPECT_FALSE(game.m_Earth.m_FirstHalfNode.m_Flags & RBOD_ACTIVE);
        EXPECT_FALSE(game.m_Earth.m_SecondHalfNode.m_Flags & RBOD_ACTIVE);
    }
}

TEST_F(GroundCaptureTest, InTheEditorThePlayersOwnSkirtingSettingCounts)
{
    cRGame& game = *m_Game;
    cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    game.m_OptionCopy = ROPTION_SKIRTING;
    game.m_EditorActive = 1;
    cROutlineNode& outline = game.m_Level.m_OutlineNode;
    player->m_EditorOption16989 = 0;
    EXPECT_FALSE(outline.Wanted());
    player->m_EditorOption16989 = 1;
    EXPECT_TRUE(outline.Wanted());
    // The player's byte is still 1 here, so this shows that the editor setting cannot bring the
    // outline back without the general option.
    game.m_OptionCopy = 0;
    EXPECT_FALSE(outline.Wanted());
}
