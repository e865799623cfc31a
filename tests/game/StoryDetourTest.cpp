// A story cut-scene taken on the way between two levels, on the game loaded from the
// shipped data: watched to its end or skipped, the player goes on to the level it was taken
// before; the level choice a set's threshold asks for comes first, and the story waits for
// the level the player starts there.

#include "play/RPlayScreen.h"

#include "game/RExitDialog.h"
#include "game/RGame.h"
#include "gdx/G0.h"
#include "gdx/font.h"
#include "tests/support/GameFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    const int kNovice = 1;
    const int kFirstStorySet = 32;

    class StoryDetourTest : public GameFixture
    {
    protected:
        void SetUp() override
        {
            GameFixture::SetUp();
            if (HasFatalFailure() || IsSkipped())
                return;
            ASSERT_NO_FATAL_FAILURE(LoadShipped());
            GDX.LoadAllTextures();
            m_Game->AfterLoad();
            Player().m_SolvedPerSet[0] = 3;
        }

        cRPlayer& Player() { return *m_Game->m_PlayerManager.GetCurrentPlayer(); }

        // The first story plays, taken on the way to Novice level 4.
        void PlayStory()
        {
            cRLevelSet& sets = m_Game->m_LevelSet;
            ASSERT_TRUE(sets.LoadSet(kFirstStorySet, false));
            ASSERT_GT(sets.LoadedLevelCount(), 0);
            m_Game->m_Screen.m_CurrentLevel = 0;
            sets.m_StoryReturn = {1, kNovice, 4};
            m_Game->m_PlayScreen.StartLevel();
        }

        // "Yes" to the skip question, once the faded picture is up.
        void SkipThroughTheDialog()
        {
            cRExitDialog& dialog = m_Game->m_ExitDialog;
            dialog.m_Mode = REXIT_SKIP_CUTSCENE;
            dialog.m_ReturnState = SCREEN_PLAY_RUN;
            dialog.m_ButtonHeight = 260.0f;
            dialog.Start();
            ASSERT_NE(dialog.m_Yes, nullptr);
            EXPECT_TRUE(!m_Game->m_ScriptEngine.m_Bubble ||
                        (m_Game->m_ScriptEngine.m_Bubble->m_BorderFlags & RBORDER_HIDDEN))
                << "the speech waits behind the question";
            dialog.m_Yes->m_BorderFlags |= RBORDER_CLICKED;
            m_Game->m_Effect.m_State = REFFECT_RUNNING;
            dialog.Process();
        }

        // The name of a level of a set, as the moonscape is to show it.
        std::string LevelName(int set, int level)
        {
            cRLevelSet& sets = m_Game->m_LevelSet;
            const int loaded = sets.m_CurrentSet;
            EXPECT_TRUE(sets.LoadSet(set, false));
            cRLevelFile& file = m_Game->m_Level.m_File;
            std::string name = file.DecodeFromSet(level) ? file.m_Name : "";
            sets.LoadSet(loaded, false);
            return name;
        }
    };
}

// Skipped through the exit dialog while the story's speech stands on the screen: the
// speech goes without a complaint about a border on the modal stack, and the level the
// story was taken before follows through the moonscape.
TEST_F(StoryDetourTest, ASkippedStoryGoesOnToTheLevelItWasTakenBefore)
{
    const std::string novice4 = LevelName(kNovice, 4);
    ASSERT_FALSE(novice4.empty());
    ASSERT_NO_FATAL_FAILURE(PlayStory());
    cRBorderManager& borders = m_Game->m_BorderManager;
    cRScriptEngine& script = m_Game->m_ScriptEngine;
    if (!script.m_Bubble)
    {
        script.m_Bubble = borders.NewBorder(&script.m_Bubble);
        script.m_Bubble->InitText(0, 0, "Hello", 1, 0.0f, 100.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    }

    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(SkipThroughTheDialog());

    EXPECT_EQ(log.Text().find("Can't Kill Border on Stack"), std::string::npos) << log.Text();
    EXPECT_EQ(script.m_Bubble, nullptr);
    EXPECT_EQ(borders.m_Stack.m_EntryCount, 0);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_PLAY);
    EXPECT_EQ(m_Game->m_LevelSet.m_CurrentSet, kNovice);
    EXPECT_EQ(m_Game->m_Screen.m_CurrentLevel, 4);
    EXPECT_FALSE(m_Game->m_LevelSet.m_StoryReturn.m_Active);
    EXPECT_STREQ(m_Game->m_Moonscape.m_LevelName, novice4.c_str());
    EXPECT_EQ(Player().m_StoryCount, 1) << "the skipped story counts as seen";
}

// A story played from its own list is no detour: skipped, it leaves for the level choice.
TEST_F(StoryDetourTest, AStoryPlayedFromItsListLeavesForTheLevelChoiceWhenSkipped)
{
    ASSERT_NO_FATAL_FAILURE(PlayStory());
    m_Game->m_LevelSet.m_StoryReturn.m_Active = 0;
    ASSERT_NO_FATAL_FAILURE(SkipThroughTheDialog());
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_LEVEL_CHOICE);
    EXPECT_EQ(m_Game->m_LevelSet.m_CurrentSet, kFirstStorySet);
}

// Play state 9 after a level: the watched story returns to the level it was taken before,
// whatever the story set's threshold; past the Tutorial's threshold the level choice
// follows and no story is taken behind it.
TEST_F(StoryDetourTest, AfterALevelTheDetourReturnsAndTheLevelChoiceTakesNone)
{
    struct
    {
        const char* what;
        int set, level;
        bool story;   // the level played is a story taken on the way
        int nextSet, nextLevel;
        bool levelChoice;
    } cases[] = {
        {"a watched story goes on to where it was taken", kFirstStorySet, 0, true, kNovice, 4, false},
        {"past the Tutorial's threshold, the level choice and no story", 0, 19, false, 0, 20, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cRLevelSet& sets = m_Game->m_LevelSet;
        ASSERT_TRUE(sets.LoadSet(c.set, false));
        m_Game->m_Screen.m_CurrentLevel = c.level;
        sets.m_StoryReturn = {c.story ? uint8_t(1) : uint8_t(0), kNovice, 4};
        // A story is due: none seen, one level solved.
        Player().m_StoryCount = 0;
        Player().m_Solved = 1;
        m_Game->m_Screen.SetState(SCREEN_PLAY_RUN);
        cRPlayScreen& play = m_Game->m_PlayScreen;
        play.StartLevel();
        m_Game->m_Level.m_AppearActive = 0;
        play.m_PlayState = RPLAY_NEXT;
        play.m_End.m_TransitionStarted = 0;
        // The transition's grab may fail here: the level end goes on without its picture.
        gPrintEnabled = 1;
        for (int tick = 0; tick < 20 && play.m_PlayState == RPLAY_NEXT; tick++)
        {
            play.ProcessNext();
            m_Game->m_Effect.Process();
        }
        gPrintEnabled = 0;
        ASSERT_NE(play.m_PlayState, RPLAY_NEXT);
        EXPECT_EQ(sets.m_CurrentSet, c.nextSet);
        EXPECT_EQ(m_Game->m_Screen.m_CurrentLevel, c.nextLevel);
        EXPECT_EQ(m_Game->m_Screen.GetState() == SCREEN_FADE_TO_LEVEL_CHOICE, c.levelChoice);
        EXPECT_FALSE(sets.m_StoryReturn.m_Active);
        EXPECT_EQ(m_Game->m_Moonscape.IsActive(), !c.levelChoice);
        m_Game->m_Moonscape.Stop();
        play.LeaveLevel();
    }
}
