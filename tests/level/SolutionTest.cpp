// The move list and the grading arithmetic.

#include "level/RSolution.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

TEST(SolutionTest, ShotWordPacksItsFields)
{
    auto list = std::make_unique<cRSolution>();
    // Filled with ones, so bits PushMove fails to overwrite would show up in the checks below.
    list->m_Words[0] = 0xFFFFFFFFu;
    list->PushMove(3, 4, 3, 9, 1, 6);
    uint32_t word = list->m_Words[0];
    EXPECT_EQ(word & 0x7F, 3u);
    EXPECT_EQ((word >> 7) & 0x7F, 4u);
    EXPECT_EQ((word >> 14) & 0x7F, 3u);
    EXPECT_EQ((word >> 21) & 0x7F, 9u);
    EXPECT_EQ(word & RSOLUTION_SHOT, RSOLUTION_SHOT);
    EXPECT_EQ(word & RSOLUTION_UNUSED_BIT, 0u);
    // Four coordinates of seven bits each fill bits 0 to 27 and the shot flag is bit 28. The work
    // of 6 is not part of the word.
    EXPECT_EQ(word, 3u | 4u << 7 | 3u << 14 | 9u << 21 | 1u << 28);

    // Coordinates are cut to seven bits; a tip keeps only its two direction bits.
    list->PushMove(130, 1, 0, 0, 0, 1);
    EXPECT_EQ(list->m_Words[1], 2u | 1u << 7);
    list->PushMarker(7);
    EXPECT_EQ(list->m_Words[2], 3u << 29);
}

TEST(SolutionTest, PushPopAndTips)
{
    auto list = std::make_unique<cRSolution>();
    list->PushMove(0, 0, 1, 0, 0, 2);
    list->PushMove(1, 0, 2, 0, 0, 5);
    // Popping returns the work of the move removed and takes it off the total: 2 + 5 falls back to
    // 2.
    EXPECT_EQ(list->PopMove(), 5);
    EXPECT_EQ(list->m_Work, 2);
    EXPECT_EQ(list->m_Actions, 1);

    list->Clear();
    list->PushMove(0, 0, 1, 0, 0, 3);
    list->PushMarker(2);
    // The marker counts as an action but leaves the running work at 0, although the move before it
    // cost 3. That 3 is still kept with the move, as the second pop shows.
    EXPECT_EQ(list->m_Work, 0);
    EXPECT_EQ(list->m_Actions, 2);
    EXPECT_EQ(list->PopMove(), 0);
    EXPECT_EQ(list->PopMove(), 3);
    EXPECT_EQ(list->PopMove(), 0);   // empty: nothing changes
    EXPECT_EQ(list->m_Actions, 0);
}

TEST(SolutionTest, FullListRefusesTheNextAction)
{
    auto list = std::make_unique<cRSolution>();
    // Fills the list to its limit with a work of 1 per move, so actions and work both equal the
    // limit.
    for (int i = 0; i < RSOLUTION_MOVES_MAX; i++)
        list->PushMove(i % 26, 0, 0, 0, 0, 1);
    LogCapture log;
    // The refused move's work of 9 must not reach the total, and both calls report.
    list->PushMove(1, 1, 1, 1, 1, 9);
    list->PushMarker(1);
    EXPECT_EQ(list->m_Actions, RSOLUTION_MOVES_MAX);
    EXPECT_EQ(list->m_Work, RSOLUTION_MOVES_MAX);
    std::string text = log.Text();
    size_t first = text.find("Solution too long");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("Solution too long", first + 1), std::string::npos);
}

TEST(SolutionTest, GradingTable)
{
    // Fewer actions win even with more work, and the saving is 10 - 9 = 1. Work decides only
    // between equal actions: 20 - 14 = 6. A stored flag that is neither 0 nor 1 grades as worse,
    // however good the attempt.
    struct
    {
        const char* m_Name;
        int m_StoredFlag, m_StoredCount, m_StoredWork;
        int m_Actions, m_Work;
        int m_Result, m_Saving;   // -1: left as it was
    } cases[] = {
        {"first solution", 0, 9, 9, 12, 40, RGRADE_FIRST, 0},
        {"fewer actions, more work", 1, 10, 20, 9, 30, RGRADE_FEWER_ACTIONS, 1},
        {"same actions, less work", 1, 10, 20, 10, 14, RGRADE_LESS_WORK, 6},
        {"same actions and work", 1, 10, 20, 10, 20, RGRADE_EQUAL, -1},
        {"more actions, less work", 1, 10, 20, 11, 5, RGRADE_WORSE, -1},
        {"same actions, more work", 1, 10, 20, 10, 21, RGRADE_WORSE, -1},
        {"damaged stored flag", 2, 10, 20, 1, 1, RGRADE_WORSE, -1},
    };
    auto stored = std::make_unique<cRSolution>();
    auto attempt = std::make_unique<cRSolution>();
    for (const auto& test : cases)
    {
        stored->m_HasSolution = (uint8_t)test.m_StoredFlag;
        stored->m_Actions = test.m_StoredCount;
        stored->m_Work = test.m_StoredWork;
        attempt->m_Actions = test.m_Actions;
        attempt->m_Work = test.m_Work;
        // Reset for each row, so a grade that leaves the saving alone can be recognised by the -1.
        int saving = -1;
        EXPECT_EQ(cRSolution::Grade(*stored, *attempt, &saving), test.m_Result) << test.m_Name;
        EXPECT_EQ(saving, test.m_Saving) << test.m_Name;
    }
}

}   // namespace
