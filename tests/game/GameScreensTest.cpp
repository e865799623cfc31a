#include "game/RGame.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

namespace
{
    class GameScreensTest : public GameFixture
    {
    };
}

// Every state a screen or the game sets has the game's screen in the machine's table, the
// start state the same as its run state; the rest have none, which the machine logs.
TEST_F(GameScreensTest, EveryStateTheGameEntersHasItsScreenAndTheRestNone)
{
    struct Pair
    {
        int start;
        int run;
    };
    const Pair pairs[] = {
        {SCREEN_MAIN_MENU, SCREEN_MAIN_MENU_RUN},
        {SCREEN_EDITOR, SCREEN_EDITOR_RUN},
        {SCREEN_PLAY, SCREEN_PLAY_RUN},
        {SCREEN_GAME_THUMBNAIL, SCREEN_GAME_THUMBNAIL_RUN},
        {SCREEN_LEVELSET_MANAGER, SCREEN_LEVELSET_MANAGER_RUN},
        {SCREEN_LEVEL_CHOICE, SCREEN_LEVEL_CHOICE_RUN},
        {SCREEN_LEVEL_CHOICE_ALT, SCREEN_LEVEL_CHOICE_ALT_RUN},
        {SCREEN_PLAYER_SELECT, SCREEN_PLAYER_SELECT_RUN},
        {SCREEN_OPTIONS, SCREEN_OPTIONS_RUN},
        {SCREEN_EXIT_DIALOG, SCREEN_EXIT_DIALOG_RUN},
        {SCREEN_LOGO, SCREEN_LOGO_RUN},
        {SCREEN_LEVEL_SETS, SCREEN_LEVEL_SETS_RUN},
        {SCREEN_LEVEL_SETS_FROM_MANAGER, SCREEN_LEVEL_SETS_RUN},
        {SCREEN_PAUSE, SCREEN_PAUSE_RUN},
        {SCREEN_RESTART_LEVEL, SCREEN_RESTART_LEVEL_RUN},
        {SCREEN_GAME_COMPLETE, SCREEN_GAME_COMPLETE_RUN},
        {SCREEN_CREDITS, SCREEN_CREDITS_RUN},
        {SCREEN_BANK, SCREEN_BANK_RUN},
        {SCREEN_INTRO, SCREEN_INTRO_RUN},
        {SCREEN_INTRO_REPLAY, SCREEN_INTRO_RUN},
        {SCREEN_EDITOR_OPTIONS, SCREEN_EDITOR_OPTIONS_RUN},
        {SCREEN_LEVEL_THUMBNAIL, SCREEN_LEVEL_THUMBNAIL_RUN},
        {SCREEN_NEW_PLAYER, SCREEN_NEW_PLAYER_RUN},
    };
    const cRScreen& screen = m_Game->m_Screen;
    bool named[SCREEN_STATE_MAX + 1] = {};
    for (const Pair& pair : pairs)
    {
        SCOPED_TRACE(pair.start);
        EXPECT_NE(screen.ScreenOf(pair.start), nullptr);
        EXPECT_EQ(screen.ScreenOf(pair.start), screen.ScreenOf(pair.run));
        named[pair.start] = named[pair.run] = true;
    }
    // The manager and the level choice are one object's two screens; every other pair has
    // a screen of its own.
    EXPECT_NE(screen.ScreenOf(SCREEN_LEVELSET_MANAGER), screen.ScreenOf(SCREEN_LEVEL_CHOICE));
    EXPECT_NE(screen.ScreenOf(SCREEN_CREDITS), screen.ScreenOf(SCREEN_BANK));

    // SCREEN_NONE shows nothing on purpose; 13 and 14 only lead to the level choice.
    for (int state = 0; state <= SCREEN_STATE_MAX; state++)
        if (!named[state])
        {
            SCOPED_TRACE(state);
            EXPECT_EQ(screen.ScreenOf(state), nullptr);
        }
}
