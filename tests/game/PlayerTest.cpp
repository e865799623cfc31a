/*
 * Checks how a player record keeps its progress, stars and upgrades, and how the table of progress
 * rows is searched, changed, saved and loaded. A typical test names the player in slot 0, puts
 * rows into the table, calls one method and compares the fields it leaves. The name has to come
 * first, because a row belongs to a player only when both key and name match. Both suite names
 * stand for one fixture, so player and table tests start from the same setup. They share global
 * state, such as gConfig and the game's manager pointer, so a test that points it at its own
 * locals has to put it back.
 */
#include "tests/game/PlayerTestSupport.h"

#include <cstdlib>
#include <vector>

namespace
{
    using PlayerTest = PlayerFixture;
    using ProgressTableTest = PlayerFixture;

    // A set file image whose header gives the level count.
    std::vector<uint8_t> SetImage(int levels)
    {
        // The header starts as zeros, and the level count goes in low byte first: 3 levels give
        // the bytes 3 and 0, 300 would give 44 and 1.
        std::vector<uint8_t> image(RLEVELSET_HEADER_SIZE, 0);
        image[RLEVELSET_HEADER_LEVEL_COUNT] = (uint8_t)levels;
        image[RLEVELSET_HEADER_LEVEL_COUNT + 1] = (uint8_t)(levels >> 8);
        return image;
    }
}

// Indexes just outside each range (-1 and the row count) are tried beside the first and last valid
// ones. A read outside gives 0, and a mark outside must change nothing.
TEST_F(PlayerTest, ProgressAndOwnedOrbsAreReadAndMarkedOnlyInsideTheirRows)
{
    cRPlayer& player = gConfig.m_Players[2];
    player.Reset(2);
    player.m_Progress[0] = 0x01;
    player.m_Progress[RPLAYER_LEVELS - 1] = 0x03;
    const int levels[] = {-1, 0, RPLAYER_LEVELS - 1, RPLAYER_LEVELS};
    const uint8_t progress[] = {0, 0x01, 0x03, 0};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(player.LevelProgress(levels[i]), progress[i]) << "level " << levels[i];

    // The words on either side of the rows stay the record's own.
    memset(player.m_Owned, 0, sizeof(player.m_Owned));
    // These two fields act as sentinels around m_Owned: they are zeroed first so that a stray
    // write by the two out-of-range calls below would show up as a nonzero value.
    player.m_UpgradeType = 0;
    player.m_Pad16953[0] = 0;
    player.MarkOwned(-1);
    player.MarkOwned(RPLAYER_ORB_ROWS);
    EXPECT_EQ(player.m_UpgradeType, 0);
    EXPECT_EQ(player.m_Pad16953[0], 0);
    for (int orb = 0; orb < RPLAYER_ORB_ROWS; orb++)
        EXPECT_EQ(player.m_Owned[orb], 0) << "orb " << orb;
    player.MarkOwned(RPLAYER_ORB_ROWS - 1);
    EXPECT_EQ(player.m_Owned[RPLAYER_ORB_ROWS - 1], 1);
}

// The fields are filled with values that differ from the defaults, so each check proves that Reset
// either wrote the field or left it alone. The record sits in slot 3 but is reset with 6, which
// shows that the key comes from the argument and not from the slot.
TEST_F(PlayerTest, ResetGivesTheDefaultsAndKeepsTheKeptFields)
{
    cRPlayer& player = gConfig.m_Players[3];
    player.m_Character = 1;
    player.m_StarPoints = 17;
    player.m_Hints = 4;
    player.m_TypeFactor = 0.25f;
    player.m_Gold = 9;
    player.m_Progress[5] = 3;
    player.Reset(6);
    EXPECT_EQ(player.m_Key, 6);
    EXPECT_STREQ(player.m_Name, "- Empty -");
    EXPECT_STREQ(player.m_CurrentSet, "Tutorial");
    EXPECT_EQ(player.m_Gold, 0);
    EXPECT_EQ(player.m_Progress[5], 0);
    EXPECT_FLOAT_EQ(player.m_PointerSpeed, 0.75f);
    EXPECT_FLOAT_EQ(player.m_StarField, 50.0f);
    EXPECT_EQ(player.m_UpgradeType, 1);
    EXPECT_EQ(player.m_UpgradeBase, -1);
    EXPECT_EQ(player.m_EditorPosition, 1);
    EXPECT_EQ(player.m_EditorOption16972, 1);
    EXPECT_EQ(player.m_EditorOption16980, 1);
    EXPECT_EQ(player.m_EditorOption16989, 1);
    EXPECT_DOUBLE_EQ(player.m_GroundHue.m_Hue, 60.0);
    EXPECT_DOUBLE_EQ(player.m_GroundHue.m_Saturation, 1.0);
    EXPECT_DOUBLE_EQ(player.m_GroundHue.m_Value, 1.0);
    // Kept.
    EXPECT_EQ(player.m_Character, 1);
    EXPECT_EQ(player.m_StarPoints, 17);
    EXPECT_EQ(player.m_Hints, 4);
    EXPECT_FLOAT_EQ(player.m_TypeFactor, 0.25f);
}

TEST_F(PlayerTest, ProgressScore)
{
    struct Case
    {
        int silver, gold, extra, score;
    };
    // The cases fit (silver + 2 × gold + extra) / 8, rounded down. 3 silver and 2 gold make 7,
    // which scores 0, and one extra makes 8, which scores 1. 100 silver and 460 gold make 1020,
    // which scores 127.
    const Case cases[] = {
        {3, 2, 0, 0}, {3, 2, 1, 1}, {0, 0, 0, 0}, {8, 0, 0, 1}, {0, 4, -1, 0}, {100, 460, 0, 127},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.silver << " " << c.gold << " " << c.extra);
        cRPlayer& player = Current();
        player.m_Silver = c.silver;
        player.m_Gold = c.gold;
        EXPECT_EQ(player.ProgressScore(c.extra), c.score);
    }
}

// The row stem for built-in set N is "_N". The rows hold a different mix of flags per set, so a
// count taken from the wrong set, the wrong player or a level past the end changes at least one
// total below.
TEST_F(PlayerTest, CountProgressOverTheBuiltInSets)
{
    NamePlayer(0, "Ann");
    for (int set = 0; set < RLEVELSET_BUILTIN_SETS; set++)
        m_LevelSet->m_BuiltinLevelCounts[set] = 4;
    // Perfect; solved; passed; solved with a bought solution and a hint; and a fifth
    // byte past the set's four levels that must not count.
    PutRow(0, "Ann", "_0", {0x03, 0x01, 0x20, 0x51, 0x03});
    // A story set is counted simply: no stars, only its own counts and the story count.
    PutRow(0, "Ann", "_33", {0x03, 0x01, 0x20, 0x40});
    // The last built-in set is not counted at all.
    PutRow(0, "Ann", "_35", {0x03, 0x03});
    // Another player's row of the same name is not this player's.
    PutRow(1, "Ann", "_1", {0x03, 0x03, 0x03, 0x03});

    cRPlayer& player = Current();
    // A stale count is planted here; the check for 0 below shows that the recount clears it even
    // though this set's own row is not counted.
    player.m_SolvedPerSet[35] = 9;
    LogCapture log;
    player.CountProgress(0);

    // All five stars come from set 0: two for the perfect level, one for the solved one, and two
    // from the passed and the bought level together. The story set's solved levels add none.
    EXPECT_EQ(player.m_Stars, 5);
    EXPECT_EQ(player.m_StarBalance, 0);   // 5 - 2 for the pass - 3 for the solution
    EXPECT_EQ(player.m_Gold, 1);
    EXPECT_EQ(player.m_Silver, 2);
    EXPECT_EQ(player.m_Passes, 1);
    EXPECT_EQ(player.m_Solutions, 1);
    EXPECT_EQ(player.m_Hints, 1);
    EXPECT_EQ(player.m_Solved, 4);
    // The terms are 2 × (gold - passes), minus 3 per solution, minus 1 per hint, plus silver. The
    // bought level 0x51 holds 0x40 for the hint, 0x10 for the solution and 0x01 for solved, so it
    // feeds three of the counters.
    EXPECT_EQ(player.m_StarPoints, -2);   // 2 × (1 - 1) - 3 - 1 + 2
    EXPECT_EQ(player.m_SolvedPerSet[0], 4);
    EXPECT_EQ(player.m_PerfectPerSet[0], 1);
    EXPECT_EQ(player.m_SolvedPerSet[1], 0);
    EXPECT_EQ(player.m_StoryCount, 2);
    EXPECT_EQ(player.m_SolvedPerSet[33], 3);
    EXPECT_EQ(player.m_PerfectPerSet[33], 1);
    EXPECT_EQ(player.m_SolvedPerSet[35], 0);
    EXPECT_NE(log.Text().find("Solved 0\n"), std::string::npos);
    // The current set's progress is loaded again at the end.
    EXPECT_EQ(player.m_Progress[0], 0x03);
    EXPECT_EQ(player.m_Progress[3], 0x51);
}

// A user set is found by its file name without the extension, so "Mine.lev" matches the row stem
// "Mine". The level count comes from the set image, and the flag 0x8 in a level's slot marks it as
// uncounted.
TEST_F(PlayerTest, CountProgressOfAUserSetLeavesOutItsUncountedLevels)
{
    NamePlayer(0, "Ann");
    std::vector<uint8_t> image = SetImage(3);
    m_LevelSet->m_SetImage = image.data();
    strcpy(m_LevelSet->m_FileNames[40], "Mine.lev");
    m_LevelSet->m_FileCount = 41;
    m_LevelSet->m_CurrentSet = 40;
    m_LevelSet->m_Slots[0].m_Flags2 = 0x8;
    m_LevelSet->m_Slots[1].m_Flags2 = 0x8;
    PutRow(0, "Ann", "Mine", {0x03, 0x01, 0x03, 0x03});

    cRPlayer& player = Current();
    // With a base of 0 a built-in set would take its factor from the solved count. A user set
    // gives 1.0 whatever was solved, as checked below.
    player.m_UpgradeBase = 0;
    player.CountProgress(40);
    // Level 0 (perfect, uncounted) still brings its two stars; level 1 (solved, uncounted)
    // brings nothing; level 2 is a gold; level 3 lies past the set's three levels.
    EXPECT_EQ(player.m_Stars, 4);
    EXPECT_EQ(player.m_Gold, 1);
    EXPECT_EQ(player.m_Silver, 0);
    EXPECT_EQ(player.m_Solved, 2);
    EXPECT_EQ(player.m_SolvedPerSet[40], 3);
    EXPECT_EQ(player.m_PerfectPerSet[40], 1);
    EXPECT_FLOAT_EQ(player.m_ProgressFactor, 1.0f);
    // m_SetImage only borrows the vector's bytes. The vector is destroyed when the test body ends,
    // before the fixture is torn down, so the pointer must be dropped here.
    m_LevelSet->m_SetImage = nullptr;
}

TEST_F(PlayerTest, CountProgressOfASetPastThePerSetCountersWritesNoCounter)
{
    NamePlayer(0, "Ann");
    std::vector<uint8_t> image = SetImage(2);
    m_LevelSet->m_SetImage = image.data();
    m_LevelSet->m_CurrentSet = 5000;
    cRPlayer& player = Current();
    // 77 is a sentinel: a user set's count must leave the counters of other sets alone, and a set
    // number beyond the counters must not be used as an index.
    player.m_PerfectPerSet[0] = 77;   // the first field after the solved counters
    player.CountProgress(5000);
    EXPECT_EQ(player.m_PerfectPerSet[0], 77);
    m_LevelSet->m_SetImage = nullptr;
}

TEST_F(PlayerTest, ProgressFactor)
{
    struct Case
    {
        int base;
        int solvedLevels;
        float factor;
        int reloads;
    };
    // The factor is (solved - base) / 20, never below 0 and not capped at 1: base 2 with 6 solved
    // gives 4 / 20 = 0.2, base 8 gives 0, and 24 solved from base 0 gives 1.2. A base of -1 means
    // there is none yet, so the factor stays 0 and the brightness is not reloaded.
    const Case cases[] = {
        {-1, 10, 0.0f, 0}, {2, 6, 0.2f, 1}, {8, 6, 0.0f, 1}, {0, 24, 1.2f, 1},
    };
    NamePlayer(0, "Ann");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.base);
        // The previous case's row has the same key, name and stem, so it has to go first or the
        // lookup could return it instead of the new one.
        Table().DeleteRows(0, "Ann");
        cRProgressRow* row = Table().AddRow();
        row->m_Key = 0;
        strcpy(row->m_Name, "Ann");
        strcpy(row->m_Stem, "_0");
        for (int level = 0; level < c.solvedLevels; level++)
            row->m_Progress[level] = 0x01;
        gBrightnessReloads = 0;
        Current().m_UpgradeBase = c.base;
        Current().CountProgress(0);
        EXPECT_EQ(Current().m_Solved, c.solvedLevels);
        EXPECT_NEAR(Current().m_ProgressFactor, c.factor, 1e-6);
        EXPECT_EQ(gBrightnessReloads, c.reloads);
    }
}

// Loading a set that has no row must clear what the last set left in m_Progress; otherwise the old
// 0x01 would show up as progress in set "_7". Loading alone does not add a row either: rows appear
// when something is stored.
TEST_F(PlayerTest, NewPlayerStartsEmptyAndWritesNoRow)
{
    NamePlayer(0, "Ann");
    Current().m_Progress[2] = 0x01;
    Current().LoadSetProgress("_7");
    for (int level = 0; level < RPLAYER_LEVELS; level++)
        EXPECT_EQ(Current().m_Progress[level], 0);
    EXPECT_EQ(Table().m_Count, 0);
}

// Both the name and developer mode are needed. When they agree and no row exists, loading marks
// the levels 0x03, unlocks the extras and adds a row, so the row count tells the two outcomes
// apart.
TEST_F(PlayerTest, DeveloperNameMarksEveryLevelOnlyInDeveloperMode)
{
    struct Case
    {
        const char* name;
        bool developerMode;
        bool marked;
    };
    const Case cases[] = {
        {RPLAYER_DEVELOPER_NAME, true, true},
        {RPLAYER_DEVELOPER_NAME, false, false},
        {"r23", true, false},   // the name must match exactly, case and all
        {"Ann", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.developerMode);
        gConfig.m_Players[0].Reset(0);
        // Lowering the count is enough to empty the table for lookups. Without it the row written
        // by the first case would be found by the second, which uses the same name and set but
        // expects no progress.
        Table().m_Count = 0;
        NamePlayer(0, c.name);
        m_Manager->m_DeveloperMode = c.developerMode;
        Current().LoadSetProgress("_4");
        EXPECT_EQ(Current().m_EditorUnlocked, c.marked ? 1 : 0);
        EXPECT_EQ(Current().m_Progress[0], c.marked ? 0x03 : 0x00);
        EXPECT_EQ(Table().m_Count, c.marked ? 1 : 0);
        if (c.marked)
        {
            EXPECT_EQ(Current().m_Owned[8], 1);
            EXPECT_EQ(Current().m_UpgradeBase, 100);
            EXPECT_EQ(Current().m_StoryCount, 72);
            EXPECT_FLOAT_EQ(Current().m_UpgradeValues[7], 1.0f);
        }
    }

    // A row of the developer with an unplayed level shows it as 0x43.
    Table().m_Count = 0;
    PutRow(0, RPLAYER_DEVELOPER_NAME, "_5", {0x01, 0x00});
    NamePlayer(0, RPLAYER_DEVELOPER_NAME);
    m_Manager->m_DeveloperMode = true;
    Current().LoadSetProgress("_5");
    EXPECT_EQ(Current().m_Progress[0], 0x01);
    EXPECT_EQ(Current().m_Progress[1], 0x43);
}

// The name is read from the environment when a manager is built. The variable is removed before
// the check, so the first manager must have kept its name, while the second one, built afterwards,
// falls back to the default.
TEST_F(PlayerTest, DeveloperNameIsASetting)
{
    setenv("QUANDRELIX_DEVELOPER_NAME", "Zed", 1);
    cRPlayerManager manager;
    unsetenv("QUANDRELIX_DEVELOPER_NAME");
    EXPECT_STREQ(manager.m_DeveloperName, "Zed");
    cRPlayerManager plain;
    EXPECT_STREQ(plain.m_DeveloperName, RPLAYER_DEVELOPER_NAME);
    // The last manager built is the game's; put the fixture's back.
    gPlayerManager = m_Manager.get();
}

// A star result raises silver or gold, the totals and the balance together, and reports a next
// step only when the score in eighths moves up to a new whole number.
TEST_F(PlayerTest, AddStars)
{
    cRPlayer& player = Current();
    player.m_Silver = 7;
    player.AddStars(1, 1);
    EXPECT_EQ(m_NextStep, 1);   // (7 + 1) / 8 reaches the next step
    EXPECT_EQ(player.m_Silver, 8);
    EXPECT_EQ(player.m_Stars, 1);
    EXPECT_EQ(player.m_StarBalance, 1);
    EXPECT_EQ(player.m_Solved, 1);

    m_NextStep = 0;
    // Silver is 8 by now, so two more make 10, and 10 / 8 is still 1: the gold is counted but no
    // step is due.
    player.AddStars(2, 2);
    EXPECT_EQ(m_NextStep, 0);
    EXPECT_EQ(player.m_Gold, 1);
    EXPECT_EQ(player.m_Stars, 3);

    // No step past a score of 120.
    player.m_Silver = 0;
    // 480 gold make 960, a score of exactly 120. Eight more would reach 121, yet no step may be
    // reported.
    player.m_Gold = 480;
    player.AddStars(8, 1);
    EXPECT_EQ(m_NextStep, 0);

    // A user set changes nothing.
    m_LevelSet->m_CurrentSet = 36;
    int stars = player.m_Stars, gold = player.m_Gold;
    player.AddStars(2, 2);
    EXPECT_EQ(player.m_Stars, stars);
    EXPECT_EQ(player.m_Gold, gold);
}

// An improved result must not be counted twice. Stars rise by 1 because the level already had one
// of its two, and star points rise by 1 because the new gold adds 2 while the lost silver takes 1
// away.
TEST_F(PlayerTest, PerfectResultOnASolvedLevelMovesItFromSilverToGold)
{
    NamePlayer(0, "Ann");
    PutRow(0, "Ann", "_0", {0x01, 0x03});
    Current().LoadSetProgress("_0");
    Current().CountProgress(0);
    // This is a copy of the whole record, not a reference, so it keeps the old totals while the
    // result below changes the player.
    cRPlayer before = Current();
    EXPECT_EQ(before.m_Silver, 1);

    m_Manager->RecordLevelResult(0, 2);
    EXPECT_EQ(Current().m_Silver, before.m_Silver - 1);
    EXPECT_EQ(Current().m_Gold, before.m_Gold + 1);
    EXPECT_EQ(Current().m_Stars, before.m_Stars + 1);
    EXPECT_EQ(Current().m_StarBalance, before.m_StarBalance + 1);
    EXPECT_EQ(Current().m_StarPoints, before.m_StarPoints + 1);
    // Stored and saved.
    EXPECT_EQ(Table().FindRow(0, "Ann", "_0")->m_Progress[0], 0x03);
    EXPECT_TRUE(std::filesystem::exists(RCONFIG_FILE));
}

TEST_F(PlayerTest, RecordLevelResultKinds)
{
    struct Case
    {
        const char* name;
        uint8_t before;
        int kind;
        uint8_t after;
        int stars;
    };
    // A result adds its bits to those already there: kind 3 on 0x40 gives 0x43, so a bought hint
    // is not lost. Solving a solved level again brings no star.
    const Case cases[] = {
        {"marked", 0x00, 6, 0x04, 0},
        {"solved", 0x00, 1, 0x01, 1},
        {"solved again", 0x01, 1, 0x01, 0},
        {"perfect first time", 0x00, 2, 0x03, 2},
        {"perfect keeps a bought hint", 0x40, 3, 0x43, 2},
    };
    NamePlayer(0, "Ann");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With the table empty, recording has to create the row, and it takes the earlier state
        // from the player's m_Progress. That is why the starting value is set only on the player.
        Table().m_Count = 0;
        Current().m_Progress[4] = c.before;
        Current().m_Stars = 0;
        m_Manager->RecordLevelResult(4, c.kind);
        cRProgressRow* row = Table().FindRow(0, "Ann", "_0");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_Progress[4], c.after);
        EXPECT_EQ(Current().m_Progress[4], c.after);
        // Kinds 1 and 6 only add; a perfect result recounts from the one stored row.
        EXPECT_EQ(Current().m_Stars, c.stars);
    }
}

// Two guards are tested: a test play leaves both the player and the table untouched, and a level
// outside the set is refused with a warning. 24 is the first number past the last level, so it
// catches a check that is off by one.
TEST_F(PlayerTest, RecordLevelResultRecordsNothingInATestPlayOrOutsideTheSet)
{
    NamePlayer(0, "Ann");
    m_TestPlay = 1;
    m_Manager->RecordLevelResult(0, 2);
    EXPECT_EQ(Current().m_Progress[0], 0);
    EXPECT_EQ(Table().m_Count, 0);

    m_TestPlay = 0;
    LogCapture log;
    for (int level : {-1, 24, 1000})
        m_Manager->RecordLevelResult(level, 2);
    EXPECT_EQ(Table().m_Count, 0);
    EXPECT_EQ(Current().m_Stars, 0);
    EXPECT_NE(log.Text().find("* WARNING * A result for level 24"), std::string::npos);
}

TEST_F(PlayerTest, UpgradeLevelAndType)
{
    cRPlayer& player = Current();
    // Values of 1.0 and 0 each count as whole, a value of 0.5 counts as the progress factor, and
    // 0.25 and 0.75 add nothing. The 0.125 shares the result over the eight upgrades.
    const float values[RPLAYER_UPGRADES] = {1.0f, 0.5f, 0.0f, 0.25f, 0.5f, 1.0f, 0.75f, 0.0f};
    for (int i = 0; i < RPLAYER_UPGRADES; i++)
        player.m_UpgradeValues[i] = values[i];
    player.m_ProgressFactor = 0.4f;
    player.UpdateUpgradeLevel();
    // Four whole (1.0 or 0) and two halves at the factor: (4 + 0.8) × 0.125.
    EXPECT_FLOAT_EQ(player.m_UpgradeLevel, 0.6f);

    // In a user set the level is 1.0 without regard to the values or the factor.
    m_LevelSet->m_CurrentSet = 36;
    player.UpdateUpgradeLevel();
    EXPECT_FLOAT_EQ(player.m_UpgradeLevel, 1.0f);

    player.SetUpgradeType(0);
    EXPECT_EQ(player.GetUpgradeType(), 0);
    // Type 0 loses 0.8 × 0.125 for each value at 0, so two of them leave 0.8. Type 1 always gives
    // 1.0 for these same values.
    EXPECT_FLOAT_EQ(player.m_TypeFactor, 1.0f - 0.8f * 0.25f);   // two values at 0
    player.m_VariantSet0[2] = 4;
    ASSERT_NE(player.GetUpgrades(), nullptr);
    EXPECT_EQ(player.GetUpgrades()[2], 4);
    player.SetUpgradeType(1);
    EXPECT_FLOAT_EQ(player.m_TypeFactor, 1.0f);
    EXPECT_EQ(player.GetUpgrades(), player.m_VariantSet1);

    LogCapture log;
    // Type 2 has no variant set, so GetUpgrades returns null and logs an error. Callers have to
    // check the pointer before indexing it.
    player.SetUpgradeType(2);
    EXPECT_EQ(player.GetUpgrades(), nullptr);
    EXPECT_NE(log.Text().find("***** ERROR ***** Get upgrade with no upgrade type set"), std::string::npos);
}

// The key has to be equal, while name and stem are compared without case but over their full
// length: "An" and "Anne" must both miss "Ann". Each row holds a different first progress byte, so
// the checks show which row was found.
TEST_F(ProgressTableTest, RowsAreFoundWithoutRegardToCase)
{
    PutRow(3, "Ann", "_0", {1});
    PutRow(3, "Ann", "Mine", {2});
    PutRow(4, "ANN", "_0", {3});
    struct Case
    {
        int key;
        const char* name;
        const char* stem;
        int progress;   // of the row found, -1 none
    };
    const Case cases[] = {
        {3, "Ann", "_0", 1}, {3, "aNN", "_0", 1}, {3, "ann", "MINE", 2}, {4, "ann", "_0", 3},
        {5, "Ann", "_0", -1}, {3, "An", "_0", -1}, {3, "Ann", "Mine2", -1}, {3, "Anne", "_0", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.name << " " << c.stem);
        cRProgressRow* row = Table().FindRow(c.key, c.name, c.stem);
        if (c.progress < 0)
            EXPECT_EQ(row, nullptr);
        else
        {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->m_Progress[0], c.progress);
        }
    }
}

// The rows that stay move up and keep their order, so rows 1 and 3 of the four end at 0 and 1.
TEST_F(ProgressTableTest, DeletingAPlayerRemovesOnlyRowsWithItsKeyAndName)
{
    PutRow(2, "Bob", "_0", {1});
    PutRow(3, "Bob", "_0", {2});
    PutRow(2, "Bob", "_1", {3});
    PutRow(2, "Eve", "_0", {4});
    Table().DeleteRows(2, "BOB");
    ASSERT_EQ(Table().m_Count, 2);
    EXPECT_EQ(Table().m_Rows[0].m_Progress[0], 2);
    EXPECT_EQ(Table().m_Rows[1].m_Progress[0], 4);
    // The vacated rows are clean again.
    EXPECT_EQ(Table().m_Rows[2].m_Key, -1);
    EXPECT_EQ(Table().m_Rows[3].m_Name[0], 0);
    // And saved.
    EXPECT_EQ(Unscrambled(RPROGRESS_FILE).size(), 2u * 96);
}

// The row is found by the current player's key and name plus the stem given. A second store must
// change that row in place, since a duplicate would leave two answers for one lookup.
TEST_F(ProgressTableTest, StoreCurrentAddsThenUpdatesTheRow)
{
    NamePlayer(0, "Ann");
    Current().m_Progress[1] = 0x21;
    Table().StoreCurrent("_2");
    ASSERT_EQ(Table().m_Count, 1);
    EXPECT_EQ(Table().m_Rows[0].m_Key, 0);
    EXPECT_STREQ(Table().m_Rows[0].m_Name, "Ann");
    EXPECT_STREQ(Table().m_Rows[0].m_Stem, "_2");
    Current().m_Progress[1] = 0x23;
    Table().StoreCurrent("_2");
    ASSERT_EQ(Table().m_Count, 1);
    EXPECT_EQ(Table().m_Rows[0].m_Progress[1], 0x23);
    EXPECT_TRUE(std::filesystem::exists(RCONFIG_FILE));
}

TEST_F(ProgressTableTest, FullTableRefusesANewRow)
{
    // Only the count is raised; the rows themselves are still blank. The store below therefore
    // finds no row for Ann, gets null from AddRow and has to cope with it.
    Table().m_Count = RPROGRESS_ROWS;
    LogCapture log;
    EXPECT_EQ(Table().AddRow(), nullptr);
    EXPECT_EQ(Table().m_Count, RPROGRESS_ROWS);
    EXPECT_NE(log.Text().find("* WARNING * Run out of progress rows"), std::string::npos);
    // Storing into a full table saves what there is and changes no row.
    NamePlayer(0, "Ann");
    Table().StoreCurrent("_0");
    EXPECT_EQ(Table().m_Count, RPROGRESS_ROWS);
}

TEST_F(ProgressTableTest, ChecksumsOnAKnownRow)
{
    uint32_t sums[3];
    // With no rows each of the three sums is at its starting value, 1.
    Table().ComputeChecksums(sums);
    EXPECT_EQ(sums[0], 1u);
    EXPECT_EQ(sums[1], 1u);
    EXPECT_EQ(sums[2], 1u);

    // Worked out apart from the game over the row's 96 bytes.
    PutRow(7, "Ann", "_0", {3, 1});
    Table().ComputeChecksums(sums);
    // The first sum is 1 plus the row's bytes: key 7, "Ann" 285, "_0" 143 and progress 3 + 1 make
    // 439, so 440.
    EXPECT_EQ(sums[0], 440u);
    EXPECT_EQ(sums[1], 11u);
    EXPECT_EQ(sums[2], 284149u);

    LogCapture log;
    Table().Save();
    EXPECT_EQ(gConfig.m_ProgressChecksumA, 440);
    EXPECT_EQ(gConfig.m_ProgressChecksumB, 11);
    EXPECT_EQ(gConfig.m_ProgressChecksumC, 284149);
    EXPECT_NE(log.Text().find("BinSave Checksums 440 11 284149\n"), std::string::npos);
}

// The file has the same length as the plain rows, 2 × 96 bytes, but its bytes are scrambled, so
// the raw and unscrambled contents must differ.
TEST_F(ProgressTableTest, SaveThenLoadGivesTheSameRows)
{
    PutRow(1, "Ann", "_0", {3, 1, 0x40});
    PutRow(2, "Bob", "Mine", {0x20});
    Table().Save();
    std::string onDisk = ReadRaw(RPROGRESS_FILE);
    EXPECT_EQ(onDisk.size(), 192u);
    EXPECT_NE(onDisk, Unscrambled(RPROGRESS_FILE));

    // A row taken after the save is not in the file: the reload leaves it clean.
    PutRow(3, "Cid", "_1", {1});
    Table().Init();
    ASSERT_EQ(Table().m_Count, 2);
    EXPECT_STREQ(Table().m_Rows[1].m_Stem, "Mine");
    EXPECT_EQ(Table().m_Rows[0].m_Progress[2], 0x40);
    EXPECT_EQ(Table().m_Rows[2].m_Key, -1);
    EXPECT_EQ(Table().m_Rows[2].m_Name[0], 0);
}

// A missing file counts as an empty table: the rows in memory are wiped and an empty file is
// created, so the next load finds one.
TEST_F(ProgressTableTest, MissingFileStartsEmptyAndIsWrittenAtOnce)
{
    std::filesystem::remove(RPROGRESS_FILE);
    PutRow(1, "Ann", "_0", {3});
    Table().Load();
    EXPECT_EQ(Table().m_Count, 0);
    EXPECT_EQ(Table().m_Rows[0].m_Key, -1) << "the row in use before stays behind";
    ASSERT_TRUE(std::filesystem::exists(RPROGRESS_FILE));
    EXPECT_EQ(std::filesystem::file_size(RPROGRESS_FILE), 0u);
}

TEST_F(ProgressTableTest, GarbageRowsAreLeftOutAndTheGoodOnesKept)
{
    PutRow(1, "Ann", "_0", {3, 1});
    PutRow(2, "Bob", "Mine", {0x20});
    Table().Save();
    const std::string good = Unscrambled(RPROGRESS_FILE);
    // Bytes of no pattern, as a damaged disk or another program leaves them.
    std::string garbage(100 * 1024, '\0');
    // The seed is fixed, so a failure can be repeated with the same bytes. Bits 16 to 23 are taken
    // because the lowest bits of such a generator repeat after a few steps.
    uint32_t state = 12345;
    for (char& c : garbage)
    {
        state = state * 1103515245u + 12345u;
        c = (char)(state >> 16);
    }
    struct Case
    {
        const char* name;
        std::string bytes;
        int rows;
    };
    // Garbage between the rows is exactly three rows long, so the second good row still starts on
    // a multiple of 96. The hand-made rows pass the length 7 because their key holds zero bytes
    // that would end a plain C string; 89 zeros fill them up to 96. Key 9 is refused, and so is a
    // row that has a name but no stem.
    const Case cases[] = {
        {"100 KB appended", good + garbage, 2},
        {"garbage between the rows", good.substr(0, 96) + garbage.substr(0, 96 * 3) + good.substr(96), 2},
        {"a row of another key", good + std::string("\x09\0\0\0Eve", 7) + std::string(89, '\0'), 2},
        {"a row without a set", good + std::string("\x03\0\0\0Eve", 7) + std::string(89, '\0'), 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteScrambled(RPROGRESS_FILE, c.bytes);
        LogCapture log;
        Table().Load();
        EXPECT_EQ(Table().m_Count, c.rows);
        EXPECT_NE(log.Text().find("damaged rows"), std::string::npos);
        EXPECT_STREQ(Table().m_Rows[0].m_Name, "Ann");
        EXPECT_STREQ(Table().m_Rows[1].m_Stem, "Mine");
        EXPECT_EQ(Table().m_Rows[1].m_Progress[0], 0x20);
        // Saved again, only the good rows are written.
        Table().Save();
        EXPECT_EQ(Unscrambled(RPROGRESS_FILE), good);
    }
}

// The row count comes from the file size: a partial row at the end is dropped, and anything past
// 8000 rows is ignored with a warning. For example, 2 × 96 + 40 bytes give 2 rows.
TEST_F(ProgressTableTest, OversizedAndTruncatedFiles)
{
    struct Case
    {
        const char* name;
        size_t bytes;
        int rows;
        bool warned;
    };
    const Case cases[] = {
        {"exactly full", 8000u * 96, 8000, false},
        {"one row too many", 8001u * 96, 8000, true},
        {"far too long", 9000u * 96 + 50, 8000, true},
        {"cut inside the third row", 2u * 96 + 40, 2, false},
        {"shorter than a row", 95, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string bytes(c.bytes, '\0');
        for (size_t row = 0; row * 96 < c.bytes; row++)
        {
            // Every row a player's key and a name filling its whole field, no terminator.
            int32_t key = (int32_t)(row % RPLAYER_SLOTS);
            size_t at = row * 96;
            // The key is written low byte first. The limits on the total size stop the writes
            // inside a row that the file cuts short.
            for (size_t i = 0; i < 4 && at + i < c.bytes; i++)
                bytes[at + i] = (char)(key >> (8 * i));
            // Bytes 4 to 69 are two fields of 33 bytes, the name and the stem. With no zero in
            // either, loading has to end both itself, which leaves 32 characters in each.
            for (size_t i = 4; i < 70 && at + i < c.bytes; i++)
                bytes[at + i] = 'n';
        }
        WriteScrambled(RPROGRESS_FILE, bytes);

        LogCapture log;
        Table().Load();
        EXPECT_EQ(Table().m_Count, c.rows);
        EXPECT_EQ(log.Text().find("rows: only the first 8000") != std::string::npos, c.warned);
        if (c.rows > 0)
        {
            cRProgressRow& last = Table().m_Rows[c.rows - 1];
            EXPECT_EQ(last.m_Key, (c.rows - 1) % RPLAYER_SLOTS);
            EXPECT_EQ(strlen(last.m_Name), 32u);
            EXPECT_EQ(strlen(last.m_Stem), 32u);
        }
        // Rows past the count are clean, whatever the cut row held.
        if (c.rows < RPROGRESS_ROWS)
        {
            EXPECT_EQ(Table().m_Rows[c.rows].m_Key, -1);
        }
        else
        {
            // A full table refuses further rows instead of writing past its end.
            EXPECT_EQ(Table().AddRow(), nullptr);
        }
    }
}
