/*
 * Checks the decisions taken when a level ends: which level comes next, what the result screen
 * says and offers, and what the star shop sells. Each is tested as a function that turns an input
 * struct or a few numbers into flags and texts, and no test here builds a screen. Several tests
 * walk a table of rows and trace the row's name or key value, so a failure points at its row. The
 * next-level tests get their inputs from one helper, and ChooseNextLevel rewrites that struct in
 * place, which lets one test chain two calls.
 */
#include "level/RLevelSet.h"
#include "level/RSolution.h"
#include "play/RLevelComplete.h"
#include "play/RLevelEnd.h"
#include "play/RStarShop.h"
#include "shell/RPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // Every built-in set holds 24 levels but the third bonus set, which holds 6.
    struct SetLevels
    {
        SetLevels()
        {
            for (int& count : m_Counts)
                count = 24;
            // Has to follow the loop, which would otherwise put 24 back. The bonus sets start at
            // 11, so the third is 13, and its levels run from 0 to 5.
            m_Counts[13] = 6;
        }
        int m_Counts[RLEVELSET_BUILTIN_SETS];
    };
    // Finished stores a pointer into this object rather than a copy of the counts, so it must
    // outlive the structs built from it; at namespace scope it does.
    const SetLevels kSetLevels;

    // Distinct bits, so that a caller can join them: BONUS | RUNNING is a new bonus earned inside
    // a bonus level. Finished splits them into the struct's separate flags.
    enum Request
    {
        NONE = 0,
        REPLAY = 1,
        RESTART = 2,
        TEST = 4,
        STORY = 8,
        BONUS = 16,
        RUNNING = 32,
        STAR = 64,
    };

    // Describes a level just finished, in the state ChooseNextLevel takes as input. The level is a
    // zero-based index and nextProgress belongs to the level after it, not to the finished one.
    // The struct starts zeroed, so a result flag such as m_LoadSet or m_ChooseAtOnce that is set
    // afterwards was set by the call.
    cRNextLevel Finished(int set, int level, int count, int requests, uint8_t nextProgress = 0, int score = 0)
    {
        cRNextLevel next = {};
        next.m_Set = set;
        next.m_Level = level;
        next.m_LevelCount = count;
        next.m_NextProgress = nextProgress;
        next.m_Replay = (requests & REPLAY) != 0;
        next.m_Restart = (requests & RESTART) != 0;
        next.m_TestPlay = (requests & TEST) != 0;
        next.m_StoryDetour = (requests & STORY) != 0;
        next.m_StarDetour = (requests & STAR) != 0;
        next.m_BonusRequest = (requests & BONUS) != 0;
        next.m_BonusRunning = (requests & RUNNING) != 0;
        next.m_Threshold = cRLevelSet::LevelThreshold(set);
        next.m_Score = score;
        next.m_BonusLevels = kSetLevels.m_Counts;
        // A bonus level under way was taken at set 3, before its level 5.
        next.m_ReturnSet = next.m_BonusRunning ? 3 : -1;
        next.m_ReturnLevel = next.m_BonusRunning ? 5 : -1;
        return next;
    }
}

TEST(LevelThresholdTest, TheTableAndTheFirstBonusSetsShare)
{
    // Each row is a set and its threshold, the level index from which the level choice appears
    // instead of play going straight on. Set 1 gives 12, so index 11 still follows directly. The
    // rows stand on both sides of the places where the value changes, such as 3 and 4, or 35 and
    // 36, and 200 shows that the value of 36 holds far beyond it.
    const int expected[][2] = {{0, 19}, {1, 12}, {2, 2}, {3, 1}, {4, 0}, {10, 0}, {11, 9}, {12, 0},
                               {15, 0}, {31, 0}, {35, 0}, {36, 1}, {200, 1}};
    for (const auto& row : expected)
        EXPECT_EQ(cRLevelSet::LevelThreshold(row[0]), row[1]) << "set " << row[0];
}

TEST(LevelEndTest, WhatFollowsAFinishedLevel)
{
    struct Case
    {
        const char* m_Name;
        cRNextLevel m_In;
        int m_Set, m_Level;
        bool m_AtOnce, m_LevelChoice, m_LoadSet;
    };
    // The threshold is compared with the next index, not the finished one: in set 0, 4 + 1 = 5 is
    // below 19 and play goes on, while 18 + 1 = 19 reaches it and the level choice shows. When the
    // next index equals the level count, a set such as 2 moves on to level 0 of set 3 and asks for
    // a load. A user set does not: after index 9 of 10 it stays at 36 with index 10. The star and
    // story rows come back without the level choice even where the threshold is passed.
    const Case cases[] = {
        {"the Tutorial goes on before its threshold", Finished(0, 4, 24, NONE), 0, 5, false, false, false},
        {"and shows the level choice once past it", Finished(0, 18, 24, NONE), 0, 19, false, true, false},
        {"Novice goes on to its twelfth level", Finished(1, 10, 24, NONE), 1, 11, false, false, false},
        {"a later set shows the level choice", Finished(4, 3, 24, NONE), 4, 4, false, true, false},
        {"the last level loads the next set", Finished(2, 23, 24, NONE), 3, 0, false, true, true},
        {"the last level of a short set too", Finished(0, 9, 10, NONE), 1, 0, false, true, true},
        {"Replay plays the same level", Finished(4, 3, 24, REPLAY), 4, 3, false, false, false},
        {"Try Again in a bonus set too", Finished(12, 3, 24, REPLAY), 12, 3, false, false, false},
        {"a user set's played next level: the level choice at once",
         Finished(36, 2, 10, NONE, RPROGRESS_SOLVED), 36, 2, true, true, false},
        {"an unplayed one past the threshold too, but later", Finished(36, 2, 10, NONE), 36, 3, false, true, false},
        {"a played next level in a test play goes on", Finished(36, 0, 10, TEST, RPROGRESS_SOLVED), 36, 1, false,
         true, false},
        {"the user set's last level is not looked past", Finished(36, 9, 10, NONE, RPROGRESS_SOLVED), 36, 10,
         false, true, false},
        {"a finale level stays", Finished(31, 2, 24, NONE), 31, 2, false, true, false},
        {"a score of 30 gives set 12 level 5", Finished(3, 4, 24, BONUS, 0, 30), 12, 5, false, false, true},
        {"a score of 1 gives the first bonus level", Finished(5, 4, 24, BONUS, 0, 1), 11, 0, false, false, true},
        {"a score of 0 gives none", Finished(1, 4, 24, BONUS, 0, 0), 1, 5, false, false, false},
        {"nor a score past 120", Finished(1, 4, 24, BONUS, 0, 121), 1, 5, false, false, false},
        {"nor a level the bonus set lacks", Finished(1, 4, 24, BONUS, 0, 60), 1, 5, false, false, false},
        {"the bonus level's end returns", Finished(12, 5, 24, RUNNING), 3, 5, false, false, true},
        {"a bonus set played from its list shows it again", Finished(12, 5, 24, NONE), 12, 6, false, true, false},
        // The level a detour returns to is cRLevelSet::PickNextLevel's; nothing here ends it.
        {"a story taken on the way returns, past its set's threshold", Finished(32, 2, 24, STORY), 32, 2, false,
         false, false},
        {"a story played from its list shows the list again", Finished(32, 2, 24, NONE), 32, 2, false, true, false},
        {"a star level in a later set returns", Finished(4, 3, 24, STAR), 4, 4, false, false, false},
        {"a star level at its set's end loads no next set", Finished(4, 23, 24, STAR), 4, 24, false, false, false},
        {"a star level in a bonus set returns", Finished(12, 5, 24, STAR), 12, 6, false, false, false},
        {"a star level in a user set whose next was played", Finished(36, 2, 10, STAR, RPROGRESS_SOLVED), 36, 3,
         false, false, false},
        {"a star level in the scenery set", Finished(35, 1, 10, STAR), 35, 1, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // ChooseNextLevel overwrites its argument, and the table is const, so each row is run on a
        // copy.
        cRNextLevel next = c.m_In;
        ChooseNextLevel(next);
        EXPECT_EQ(next.m_ChooseAtOnce != 0, c.m_AtOnce);
        EXPECT_EQ(next.m_LevelChoice != 0, c.m_LevelChoice);
        // A level choice shown at once is judged by its flags alone; the set, level and load
        // columns of such a row are not compared.
        if (c.m_AtOnce)
            continue;
        EXPECT_EQ(next.m_Set, c.m_Set);
        EXPECT_EQ(next.m_Level, c.m_Level);
        EXPECT_EQ(next.m_LoadSet != 0, c.m_LoadSet);
    }
}

// Runs one struct through two calls, because the place to return to is written by the first and
// used by the second. Taken after level 4 of set 3, the bonus leads to set 12, level 5, and the
// stored return is set 3, level 5, the level that would have followed anyway.
TEST(LevelEndTest, ABonusLevelRemembersWhereItWasTakenAndReturnsThere)
{
    cRNextLevel next = Finished(3, 4, 24, BONUS, 0, 30);
    ChooseNextLevel(next);
    EXPECT_TRUE(next.m_BonusRunning);
    EXPECT_EQ(next.m_ReturnSet, 3);
    EXPECT_EQ(next.m_ReturnLevel, 5);
    EXPECT_TRUE(next.m_CameraReset);

    // The bonus level done: back to the level after the one where it was taken.
    next.m_Level = 5;
    next.m_LevelCount = 24;
    // The score of 30 is still in the struct, so the request must be cleared or it would ask for a
    // bonus level again. m_BonusRunning is left as the first call set it, since it is what marks
    // this end as a return.
    next.m_BonusRequest = 0;
    // m_Set is 12 by now, so the threshold is taken again: 0 for that set, where set 3 had 1.
    next.m_Threshold = cRLevelSet::LevelThreshold(next.m_Set);
    ChooseNextLevel(next);
    EXPECT_EQ(next.m_Set, 3);
    EXPECT_EQ(next.m_Level, 5);
    EXPECT_FALSE(next.m_BonusRunning);
    EXPECT_TRUE(next.m_LoadSet);

    // A new bonus earned inside a bonus level keeps the first return.
    next = Finished(11, 2, 24, BONUS | RUNNING, 0, 4);
    // Finished fills in 3 and 5 for a bonus level under way. Other values are put here so that the
    // check shows the call keeping what it was given, while score 4 moves play to set 11, level 3.
    next.m_ReturnSet = 2;
    next.m_ReturnLevel = 7;
    ChooseNextLevel(next);
    EXPECT_EQ(next.m_Set, 11);
    EXPECT_EQ(next.m_Level, 3);
    EXPECT_EQ(next.m_ReturnSet, 2);
    EXPECT_EQ(next.m_ReturnLevel, 7);
}

TEST(LevelEndTest, BonusLevelsByScore)
{
    // Each row is a score, then the set and level it earns. Scores count from 1 and fill the bonus
    // sets in blocks of 24: for 30, (30 - 1) / 24 is 1 with 5 left over, giving set 11 + 1 = 12,
    // level 5. The last valid score, 120, gives 119 = 4 * 24 + 23, so set 15, level 23.
    const int cases[][3] = {{1, 11, 0}, {24, 11, 23}, {25, 12, 0}, {30, 12, 5}, {49, 13, 0}, {73, 14, 0},
                            {97, 15, 0}, {120, 15, 23}};
    for (const auto& c : cases)
    {
        SetLevels full;
        full.m_Counts[13] = 24;
        int set = -1, level = -1;
        EXPECT_TRUE(PickBonusLevel(c[0], full.m_Counts, &set, &level)) << c[0];
        EXPECT_EQ(set, c[1]) << c[0];
        EXPECT_EQ(level, c[2]) << c[0];
    }
    int set = -1, level = -1;
    // Refused scores lie outside 1 to 120 or name a level the set lacks: 55 gives 54 - 48 = 6 in
    // set 13, whose last index is 5. The set variable keeps its -1 through all four calls, so a
    // refusal leaves it unwritten.
    for (int score : {-5, 0, 121, 55})
        EXPECT_FALSE(PickBonusLevel(score, kSetLevels.m_Counts, &set, &level)) << score;
    EXPECT_EQ(set, -1);
}

TEST(LevelCompleteTest, TheResultLineAgainstTheOptimum)
{
    struct Case
    {
        int m_Grade, m_Saving, m_OptimumActions, m_OptimumWork, m_Actions, m_Work;
        const char* m_Text;
        int m_Kind;
        bool m_Perfect, m_Improvement;
    };
    // For a worse result the line names the optimum of the actions if those were exceeded, and of
    // the work if the actions match. The rows pin the border between close and far: 5 over an
    // optimum of 10 is still close and 6 is far, while for 30 the last close value is 12 over. The
    // saving is printed only for improvements, with the singular for 1 action. A first solution
    // counts as an improvement but not as perfect.
    const Case cases[] = {
        {RGRADE_EQUAL, 0, 10, 20, 10, 20, "PERFECT!", RCOMMENT_PERFECT, true, false},
        {RGRADE_WORSE, 0, 10, 20, 15, 20, "Optimum Actions 10", RCOMMENT_CLOSE, false, false},
        {RGRADE_WORSE, 0, 10, 20, 16, 20, "Optimum Actions 10", RCOMMENT_FAR, false, false},
        {RGRADE_WORSE, 0, 30, 20, 42, 20, "Optimum Actions 30", RCOMMENT_CLOSE, false, false},
        {RGRADE_WORSE, 0, 30, 20, 43, 20, "Optimum Actions 30", RCOMMENT_FAR, false, false},
        {RGRADE_WORSE, 0, 10, 30, 10, 42, "Optimum Work 30", RCOMMENT_CLOSE, false, false},
        {RGRADE_WORSE, 0, 10, 30, 10, 43, "Optimum Work 30", RCOMMENT_FAR, false, false},
        {RGRADE_FIRST, 0, 0, 0, 7, 9, "First Solution", RCOMMENT_FIRST, false, true},
        {RGRADE_FEWER_ACTIONS, 1, 10, 20, 9, 20, "Better by 1 Action", RCOMMENT_IMPROVED, false, true},
        {RGRADE_FEWER_ACTIONS, 3, 10, 20, 7, 20, "Better by 3 Actions", RCOMMENT_IMPROVED, false, true},
        {RGRADE_LESS_WORK, 4, 10, 20, 10, 16, "Better by 4 Work", RCOMMENT_IMPROVED, false, true},
    };
    for (const Case& c : cases)
    {
        cRResultLine line =
            PickResultLine(c.m_Grade, c.m_Saving, c.m_OptimumActions, c.m_OptimumWork, c.m_Actions, c.m_Work);
        SCOPED_TRACE(c.m_Text);
        EXPECT_STREQ(line.m_Text, c.m_Text);
        EXPECT_EQ(line.m_Kind, c.m_Kind);
        EXPECT_EQ(line.m_Perfect != 0, c.m_Perfect);
        EXPECT_EQ(line.m_Improvement != 0, c.m_Improvement);
        // The pointer is tested before its first character is read, so a missing tool tip fails
        // the check instead of crashing the test.
        EXPECT_TRUE(line.m_ToolTip && line.m_ToolTip[0]);
    }
}

TEST(LevelCompleteTest, TheMainButton)
{
    struct Case
    {
        const char* m_Name;
        cRMainButtonInput m_In;
        const char* m_Text;
        const char* m_ToolTip;
        bool m_Pass, m_Inactive;
    };
    // As the rows use it, the input holds the level's progress, its set, a flag for the editor's
    // test, a flag for the last level, the star points, and a flag for a bonus level taken in
    // play. A pass costs 2 points: with 1 it is still offered but inactive, and its price loses
    // the bracket marks. The rows without a pass mostly hold 9 points, so its absence there is not
    // for want of points.
    const Case cases[] = {
        {"a pass offered and affordable", {0, 3, 0, 0, 2, 0}, "Purchase Pass for>{2] Star Points",
         "Purchasing a Pass will allow you to>progress without having to complete>this level", true, false},
        {"with 1 star point inactive", {0, 3, 0, 0, 1, 0}, "Purchase Pass for>2 Star Points",
         "Purchasing a Pass will allow you to>progress without having to complete>this level", true, true},
        {"a solved level goes on", {RPROGRESS_SOLVED, 3, 0, 0, 1, 0}, "Continue", "Play the next level", false,
         false},
        {"a passed one too", {0x20, 3, 0, 1, 1, 0}, "Finish Level Set", "Play the next level set", false, false},
        {"no pass in the Tutorial", {0, 0, 0, 0, 9, 0}, "Continue", "Play the next level", false, false},
        {"nor in the Finale", {0, 31, 0, 0, 9, 0}, "Continue", "Play the next level", false, false},
        {"the editor's test", {0, 36, 1, 0, 9, 0}, "Edit Level", "Back to the Editor", false, false},
        {"set 12's last level from the bonus list", {0, 12, 0, 1, 9, 0}, "Continue", "Return to Bonus Level Select",
         false, false},
        {"a bonus level taken in play", {0, 12, 0, 0, 9, 1}, "Continue", "Return to game levels", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        cRMainButton button = PickMainButton(c.m_In);
        EXPECT_STREQ(button.m_Text, c.m_Text);
        EXPECT_STREQ(button.m_ToolTip, c.m_ToolTip);
        EXPECT_EQ(button.m_PassOffered != 0, c.m_Pass);
        EXPECT_EQ(button.m_Inactive != 0, c.m_Inactive);
    }
}

TEST(LevelCompleteTest, TheStarTotals)
{
    // One buffer serves all the calls, each of which replaces the text before it. Set 3 prints the
    // general heading although a name is passed, while set 40 prints its name. In the tool tip a
    // count of 1 takes the singular and 0 the plural, as in "0 Passes".
    char text[RCOMPLETE_TEXT];
    StarTotalText(text, sizeof text, 3, "Scholar", 40, 100, 31);
    EXPECT_STREQ(text, "Total Star Points 31");
    StarTotalText(text, sizeof text, 3, "Scholar", 200, 100, 188);
    EXPECT_STREQ(text, "Total Star Points 188 Complete");
    StarTotalText(text, sizeof text, 40, "Mine", 12, 100, 7);
    EXPECT_STREQ(text, "'Mine' Star Points 7");
    StarTotalToolTip(text, sizeof text, 1, 2, 1, 0, 3);
    EXPECT_STREQ(text, "1 Gold & 2 Silvers>1 Solution, 0 Passes>& 3 Hints");
}

TEST(StarShopTest, WithTwoPointsOnlyTheHintCanBeBought)
{
    // The input holds the set, its name, two flag words, the level's progress and the star points.
    // Offered and inactive are separate answers: with 2 points the solution at 3 and the pass at 5
    // are shown but cannot be bought, and only the hint at 1 has its price in bracket marks.
    cRShopInput in = {3, "Scholar", 0, 0, 0, 2};
    cRShopOffers offers = PickShopOffers(in);
    EXPECT_TRUE(offers.m_HintOffered);
    EXPECT_TRUE(offers.m_PassOffered);
    EXPECT_FALSE(offers.m_HintInactive);
    EXPECT_TRUE(offers.m_SolutionInactive);
    EXPECT_TRUE(offers.m_PassInactive);
    EXPECT_STREQ(offers.m_Hint, "Purchase Hint>for {1] Star Point");
    EXPECT_STREQ(offers.m_Solution, "Purchase Solution>for 3 Star Points");
    EXPECT_STREQ(offers.m_Pass, "Purchase Solution and Pass>for 5 Star Points");
    EXPECT_STREQ(offers.m_Total, "Total Star Points {2[");
    EXPECT_STREQ(offers.m_TotalToolTip, "Your Star Points Total");
}

TEST(StarShopTest, WhatIsOffered)
{
    struct Case
    {
        const char* m_Name;
        cRShopInput m_In;
        bool m_Hint, m_Pass;
    };
    // Every row has 9 points, more than the dearest price of 5, so what is missing is missing
    // because of the set, the flags or the progress and not the price.
    const Case cases[] = {
        {"a fresh level", {3, "", 0, 0, 0, 9}, true, true},
        {"a solved level: no pass", {3, "", 0, 0, RPROGRESS_SOLVED, 9}, true, false},
        {"a perfect one neither", {3, "", 0, 0, 0x02, 9}, true, false},
        {"a bonus set: only the solution", {12, "", 0, 0, 0, 9}, false, false},
        {"the Finale: no pass", {31, "", 0, 0, 0, 9}, true, false},
        {"a hint bought is not offered again", {3, "", 0, 0, 0x40, 9}, false, true},
        {"a level without hints", {3, "", 0x80, 0, 0, 9}, false, true},
        {"a cut-scene", {3, "", 0, 0x08, 0, 9}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        cRShopOffers offers = PickShopOffers(c.m_In);
        EXPECT_EQ(offers.m_HintOffered != 0, c.m_Hint);
        EXPECT_EQ(offers.m_PassOffered != 0, c.m_Pass);
        // A slot not offered holds the hidden button that keeps its place.
        if (!c.m_Hint)
        {
            EXPECT_STREQ(offers.m_Hint, "Purchase Solution");
        }
        if (!c.m_Pass)
        {
            EXPECT_STREQ(offers.m_Pass, "Purchase Solution");
        }
    }
    // Set 40 puts its own name in the total. With 6 points against a price of 5 the pass is
    // active, so its price carries the marks it lacked with 2 points.
    cRShopInput own = {40, "Mine", 0, 0, 0, 6};
    cRShopOffers offers = PickShopOffers(own);
    EXPECT_STREQ(offers.m_Total, "'Mine' Star Points {6[");
    EXPECT_STREQ(offers.m_Pass, "Purchase Solution and Pass>for {5] Star Points");
    EXPECT_FALSE(offers.m_PassInactive);
}
