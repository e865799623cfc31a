// What opens a level on the level choice and what follows a finished level: the lock rule,
// the badges, the chooser tab of a set, and the story, star and level detours with their
// returns, over level-set files in a folder of their own.

#include "LevelSetTool.h"
#include "level/RLevelSet.h"
#include "tests/game/PlayerTestSupport.h"
#include "tests/level/LevelTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullHosts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Each row gives the full list of open levels among the first ten, so a level opened by mistake
// fails it just as a shut one does. With count 3 and nothing solved, levels 0 to 2 open; one
// solved level raises that to 3 + 1 = 4. The set number decides which rule applies: 0x04 counts as
// solved in set 0 but merely opens its own level in set 7.
TEST(LevelLockRule, OpensAndLocksByTheFirstRuleThatApplies)
{
    struct Case
    {
        const char* what;
        int set;
        int unlock;
        // Shared out over the bonus sets in order: of 30, set 11 accounts for 24, and the other 6
        // open levels 0 to 5 of set 12. The unlock count of 24 in those rows has no say, or all
        // ten levels would be open.
        int allowance;
        std::vector<int> progress;   // from level 0
        bool scenery, finale;
        std::vector<int> open;       // the open levels among 0 to 9
    } cases[] = {
        {"a user set with count 0 opens level 0 only", 36, 0, 0, {}, false, false, {0}},
        {"a script opens a user set's level", 36, 0, 0, {0, 0, 0x04}, false, false, {0, 2}},
        {"count 3, none solved: levels 0 to 2", 7, 3, 0, {}, false, false, {0, 1, 2}},
        {"one solved opens one more", 7, 3, 0, {0x01}, false, false, {0, 1, 2, 3}},
        {"a pass counts as solved", 7, 3, 0, {0, 0x20}, false, false, {0, 1, 2, 3}},
        {"a perfect byte alone counts as solved", 7, 3, 0, {0x02, 0x02}, false, false, {0, 1, 2, 3, 4}},
        {"an opened level of the Tutorial counts as solved", 0, 2, 0, {0x04}, false, false, {0, 1, 2}},
        {"an opened level elsewhere is open but still unsolved", 7, 2, 0, {0x04}, false, false, {0, 1}},
        {"Bonus 2 with an allowance of 30 opens levels 0 to 5", 12, 24, 30, {}, false, false, {0, 1, 2, 3, 4, 5}},
        {"Bonus 1 with an allowance of 2", 11, 24, 2, {}, false, false, {0, 1}},
        {"Finale with its row complete", 31, 0, 0, {}, false, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"Finale with bit 0x04 only", 31, 0, 0, {0, 0x04}, false, false, {1}},
        {"a story opens what was solved or seen", 33, 24, 0, {0x01, 0, 0x04}, false, false, {0, 2}},
        {"Scenery follows its opened bytes", 35, 24, 0, {0x01}, true, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"Scenery without them stays shut", 35, 24, 0, {0x01}, false, false, {}},
    };
    for (const Case& c : cases)
    {
        // Zeroed afresh for each row, so a short progress list leaves the levels after it
        // untouched. The rule gets the array without a length, hence the full size.
        uint8_t progress[RLEVELSET_LEVELS_MAX] = {};
        for (size_t i = 0; i < c.progress.size(); i++)
            progress[i] = uint8_t(c.progress[i]);
        std::vector<int> open;
        for (int level = 0; level < 10; level++)
            if (cRLevelSet::IsLevelOpen(c.set, level, c.unlock, c.allowance, progress, c.scenery, c.finale))
                open.push_back(level);
        EXPECT_EQ(open, c.open) << c.what;
    }
}

// Count 4 opens levels 0 to 3. Marking level 3 makes 5 open, marking level 4 makes 6, up to 9 in
// the last round, while levels 0 to 2 stay unsolved. What counts is how many levels are solved,
// not that they are solved from the start of the set.
TEST(LevelLockRule, SolvingOneOpenLevelOpensExactlyOneMore)
{
    uint8_t progress[RLEVELSET_LEVELS_MAX] = {};
    for (int solved = 0; solved < 6; solved++)
    {
        int open = 0;
        for (int level = 0; level < RLEVELSET_LEVELS_MAX; level++)
            open += cRLevelSet::IsLevelOpen(20, level, 4, 0, progress, false, false);
        EXPECT_EQ(open, 4 + solved);
        progress[3 + solved] |= RPROGRESS_SOLVED;   // the last open level
    }
}

// The perfect bit turns slot 86 into 77, and gives 77 to a passed level too: 0x22 is 0x20 with
// 0x02, while 0x20 alone gives 0. A cut scene drops the badge even for 0x03. Set 40, past the
// built-in sets, is judged like set 3.
TEST(LevelBadges, SolvedAndPerfectLevelsOutsideTheStoriesAndScenery)
{
    struct
    {
        int set;
        int progress;
        bool cutScene;
        int slot;
    } cases[] = {
        {3, 0x00, false, 0},  {3, 0x02, false, 0},   // a perfect bit alone is neither solved nor passed
        {3, 0x01, false, 86}, {3, 0x03, false, 77}, {3, 0x22, false, 77}, {3, 0x20, false, 0},
        {3, 0x03, true, 0},   {32, 0x03, false, 0}, {35, 0x01, false, 0}, {40, 0x01, false, 86},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cRLevelSet::BadgeSlot(c.set, uint8_t(c.progress), c.cutScene), c.slot)
            << c.set << " " << c.progress << " " << c.cutScene;
}

namespace
{
    // The game's side of the progression: the current level and the play screen's requests.
    class ProgressionHost : public cRNullLevelSetHost
    {
    public:
        // Returned by reference, so PickNextLevel moves the player by writing through it. The
        // tests put the start level into m_Level and read the outcome from the same field.
        int32_t& CurrentLevel() override { return m_Level; }
        bool ProgressionHeld() override { return m_Held; }
        bool BonusRequested() override { return m_Bonus; }

        int32_t m_Level = 0;
        bool m_Held = false;
        bool m_Bonus = false;
    };

    // Levels named "<name> <i>" written as a set file.
    void WriteSet(const std::string& file, const char* name, int kind, int levels)
    {
        cRToolLevelSet builder;
        BeginSetImage(*builder, name, kind);
        for (int level = 0; level < levels; level++)
        {
            auto record = NamedLevel("one-by-one");
            record->m_LevelID = level;
            snprintf(record->m_Name, sizeof(record->m_Name), "%s %d", name, level);
            ASSERT_TRUE(record->Encode());
        }
        // The stream creates no folder, so Levels has to exist by now. An existing file is
        // replaced, which lets SetUp swap built-in sets for ones with known level counts.
        std::ofstream out("Levels/" + file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(builder->m_SetImage), builder->ImageLength());
    }

    class ProgressionTest : public PlayerFixture
    {
    protected:
        // The order matters: FindSets fails when a built-in file is missing, and the replacements
        // come after WriteBuiltinSets so that it cannot overwrite them. The tests rely on the
        // level counts: the player stands on level 4 of _0, and _5 ends at level 2, which makes
        // its level 3 an invalid target.
        void SetUp() override
        {
            PlayerFixture::SetUp();
            ASSERT_TRUE(WriteBuiltinSets("Levels"));
            WriteSet("_0.qzt", "_0", 0, 6);
            WriteSet("_5.qzt", "_5", 0, 3);
            WriteSet("_32.qzt", "_32", 0, 3);
            WriteSet("Zoo.qzt", "Zoo", 1, 2);
            m_Manager->m_Links.m_LevelSet = &*m_Sets;
            m_Sets->m_Host = &m_Host;
            ASSERT_TRUE(m_Sets->FindSets());
            NamePlayer(0, "Ann");
            m_Zoo = m_Sets->FindLevelSet("Zoo");
            ASSERT_GE(m_Zoo, RLEVELSET_BUILTIN_SETS);
        }

        void TearDown() override
        {
            // The base gets its own set object back before it cleans up; m_Sets belongs to this
            // test and goes away with it.
            m_Manager->m_Links.m_LevelSet = m_LevelSet.get();
            PlayerFixture::TearDown();
        }

        // Where the player stands: set, level, levels solved and stories seen.
        void StandAt(int set, int level, int solved, int stories)
        {
            // Loaded first, so that the values written below stand whatever the loading did to
            // them.
            ASSERT_TRUE(m_Sets->LoadSet(set, false));
            m_Host.m_Level = level;
            Current().m_Solved = solved;
            Current().m_StoryCount = stories;
        }

        void AddCatch(int type, int threshold, const char* source, int sourceLevel, const char* target,
                      int targetLevel)
        {
            cRCatch& caught = m_Sets->m_Catches[m_Sets->m_CatchCount++];
            memset(&caught, 0, sizeof(caught));
            caught.m_Type = type;
            caught.m_StarThreshold = threshold;
            strcpy(caught.m_SourceSet, source);
            caught.m_SourceLevel = sourceLevel;
            strcpy(caught.m_TargetSet, target);
            caught.m_TargetLevel = targetLevel;
        }

        cRToolLevelSet m_Sets;
        ProgressionHost m_Host;
        int m_Zoo = -1;
    };
}

// A story is due when the solved count reaches eight times the stories seen: with 2 seen, 15 is
// short of 2 * 8 = 16 and 16 is enough. The number seen also picks the story level, here level 2
// of set 32. The detour remembers set 0, level 4, for the way back.
TEST_F(ProgressionTest, AStoryCatchComesEveryEightLevelsAndReturns)
{
    struct
    {
        const char* what;
        int solved;
        bool bonus;
        int solvedStory;   // the progress byte of story level 2
        int set, level;
        bool caught;
    } cases[] = {
        {"2 stories seen, 15 solved: none", 15, false, 0, 0, 4, false},
        {"16 solved: level 2 of the first story set", 16, false, 0, 32, 2, true},
        {"a solved story level is passed over", 16, false, RPROGRESS_SOLVED, 0, 4, false},
        {"no story while the bonus level is asked for", 16, true, 0, 0, 4, false},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        Table().DeleteRows(Current().m_Key, "Ann");
        PutRow(Current().m_Key, "Ann", "_32", {0, 0, c.solvedStory});
        StandAt(0, 4, c.solved, 2);
        m_Host.m_Bonus = c.bonus;
        m_Sets->PickNextLevel();
        EXPECT_EQ(m_Sets->m_CurrentSet, c.set) << c.what;
        EXPECT_EQ(m_Host.m_Level, c.level) << c.what;
        EXPECT_EQ(log.Text().find("+++ Catch! Story +++") != std::string::npos, c.caught) << c.what;
        if (!c.caught)
            continue;
        EXPECT_TRUE(Current().m_Progress[2] & RPROGRESS_MARKED) << "the story level is marked as seen";
        // With the current set forgotten and _32 loaded again, the mark checked below comes from
        // the stored row and not from what PickNextLevel left in memory.
        m_Sets->m_CurrentSet = -1;
        Current().LoadSetProgress("_32");
        EXPECT_TRUE(Current().m_Progress[2] & RPROGRESS_MARKED) << "and the mark is stored";

        // The next call returns to where the player left, and only once.
        StandAt(32, 2, c.solved, 3);
        m_Sets->PickNextLevel();
        EXPECT_EQ(m_Sets->m_CurrentSet, 0);
        EXPECT_EQ(m_Host.m_Level, 4);
        EXPECT_FALSE(m_Sets->m_StoryReturn.m_Active);
    }
}

// Each row has one catch and starts on level 1 of Zoo; a set of -1 means the player stays there.
// The star score counts gold twice and silver once: 2 * 2 + 3 = 7, which meets a threshold of 7
// and falls short of 8.
TEST_F(ProgressionTest, TheCatchTableIsWalkedInOrder)
{
    struct
    {
        const char* what;
        int type, threshold;
        const char* source;
        int sourceLevel;
        const char* target;
        int targetLevel;
        bool targetSolved;
        int set, level;
        const char* logged;
    } cases[] = {
        {"a level catch by name in any case", 0, 0, "zOO", 1, "_5", 2, false, 5, 2, "+++ Catch! Level +++"},
        {"on another level it waits", 0, 0, "Zoo", 0, "_5", 2, false, -1, 1, nullptr},
        {"a solved target leaves the player where the level ended", 0, 0, "Zoo", 1, "_5", 2, true, -1, 1, nullptr},
        {"a star catch once the stars are there", 1, 7, "", 0, "_5", 1, false, 5, 1, "+++ Catch! Star +++"},
        {"short of stars it waits", 1, 8, "", 0, "_5", 1, false, -1, 1, nullptr},
        {"a missing target set is skipped", 0, 0, "Zoo", 1, "Nowhere", 0, false, -1, 1, "Nowhere is missing"},
        {"a level outside the target set is skipped", 0, 0, "Zoo", 1, "_5", 3, false, -1, 1, "is not in level set"},
        {"other types are ignored", 2, 0, "Zoo", 1, "_5", 2, false, -1, 1, nullptr},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        Table().DeleteRows(Current().m_Key, "Ann");
        if (c.targetSolved)
            PutRow(Current().m_Key, "Ann", "_5", {0, 0, RPROGRESS_SOLVED});
        StandAt(m_Zoo, 1, 0, 1000);   // no story is due
        Current().m_Silver = 3;
        Current().m_Gold = 2;       // a star score of 7
        m_Sets->ClearCatches();
        AddCatch(c.type, c.threshold, c.source, c.sourceLevel, c.target, c.targetLevel);
        m_Sets->PickNextLevel();
        EXPECT_EQ(m_Sets->m_CurrentSet, c.set < 0 ? m_Zoo : c.set) << c.what;
        EXPECT_EQ(m_Host.m_Level, c.level) << c.what;
        if (c.logged)
        {
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.what;
        }
        // The star row leaves a return behind, which could send the next row's player back to Zoo
        // before its own catch is tried.
        m_Sets->ClearStoryReturns();
    }
}

// Four gold make 4 * 2 = 8 points, just enough for the star catch. Its detour activates
// m_StarReturn, so the next call goes back to Zoo, level 1. After a level catch there is no such
// way back.
TEST_F(ProgressionTest, AStarDetourReturnsAndALevelCatchDoesNot)
{
    StandAt(m_Zoo, 1, 0, 1000);
    Current().m_Gold = 4;
    AddCatch(1, 8, "", 0, "_5", 0);
    m_Sets->PickNextLevel();
    ASSERT_EQ(m_Sets->m_CurrentSet, 5);
    EXPECT_TRUE(m_Sets->m_StarReturn.m_Active);
    // The score still meets the threshold, so the entry has to go, or the call below could catch
    // again instead of returning.
    m_Sets->ClearCatches();
    m_Sets->PickNextLevel();
    EXPECT_EQ(m_Sets->m_CurrentSet, m_Zoo);
    EXPECT_EQ(m_Host.m_Level, 1);

    AddCatch(0, 0, "Zoo", 1, "_5", 2);
    m_Sets->PickNextLevel();
    ASSERT_EQ(m_Sets->m_CurrentSet, 5);
    m_Sets->ClearCatches();
    m_Sets->PickNextLevel();
    EXPECT_EQ(m_Sets->m_CurrentSet, 5) << "a level catch stays in its target set";
    EXPECT_EQ(m_Host.m_Level, 2);
}

// Two moves are waiting: a story is due at 16 solved with 2 seen, and a story return is active.
// The held flag stops both, and the return stays active for a later call.
TEST_F(ProgressionTest, NothingMovesAfterATestReplayOrRestart)
{
    StandAt(0, 4, 16, 2);
    m_Host.m_Held = true;
    m_Sets->m_StoryReturn = {1, m_Zoo, 1};
    m_Sets->PickNextLevel();
    EXPECT_EQ(m_Sets->m_CurrentSet, 0);
    EXPECT_EQ(m_Host.m_Level, 4);
    EXPECT_TRUE(m_Sets->m_StoryReturn.m_Active);
}

// Built-in sets go to tabs by number, tested at the ends of the ranges: 0 to 10, 11 to 15, 16 to
// 31, 32 to 34, and 35 alone. The sets after them go by kind, own sets to tab 2 and downloads to
// tab 3.
TEST_F(ProgressionTest, TheChooserTabOfEachKindOfSet)
{
    WriteSet("_WCastle.qzt", "Castle", 2, 1);
    // SetUp listed the folder before this file existed. A new listing can move indices, so Zoo is
    // looked up again too.
    ASSERT_TRUE(m_Sets->FindSets());
    const int castle = m_Sets->FindLevelSet("_WCastle");
    struct
    {
        int set, tab;
    } cases[] = {{0, 0}, {10, 0}, {11, 4}, {15, 4}, {16, 1}, {31, 1}, {32, 5}, {34, 5}, {35, 6},
                 {m_Sets->FindLevelSet("Zoo"), 2}, {castle, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(m_Sets->ChooserTab(c.set), c.tab) << c.set;
}
