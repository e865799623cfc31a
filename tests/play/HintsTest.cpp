/*
 * Checks the hint's flash countdown and the bounds test on packed playback words, without building
 * a game. The hint tests set rate, flashes left and value on a bare cRPlayback, then call
 * AdvanceHint once a tick under the display's own condition. The word test packs squares with Word
 * and asks PlaybackWordFits about them.
 */
#include "play/RHints.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    uint32_t Word(int fromX, int fromY, int toX, int toY)
    {
        // Nothing is masked, so a negative or too large coordinate would spill into the
        // neighbouring fields.
        return uint32_t(fromX) << RSOLUTION_FROM_X_SHIFT | uint32_t(fromY) << RSOLUTION_FROM_Y_SHIFT |
               uint32_t(toX) << RSOLUTION_TO_X_SHIFT | uint32_t(toY) << RSOLUTION_TO_Y_SHIFT;
    }
}

TEST(HintTest, AHoverGivesFourFlashesTwelveTicksApartAndThenRests)
{
    auto playback = std::make_unique<cRPlayback>();
    playback->m_HintRate = RHINT_RATE;
    playback->m_HintFlashes = RHINT_HOVER_FLASHES;
    playback->m_HintValue = RHINT_HOVER_VALUE;
    std::vector<int> flashes;
    for (int tick = 0; tick < 120; tick++)
        // The display runs only while the value is below 1 and flashes are left.
        if (playback->m_HintValue < 1.0f && playback->m_HintFlashes > 0 && AdvanceHint(*playback))
            flashes.push_back(tick);
    // The first flash falls on tick 0, so the fourth falls on 3 * 12 = 36; the 83 ticks after it
    // show that no fifth follows.
    EXPECT_EQ(flashes, (std::vector<int>{0, 12, 24, 36}));
    EXPECT_EQ(playback->m_HintFlashes, 0);
    EXPECT_EQ(playback->m_HintValue, 1.0f);
}

TEST(HintTest, AStoppedHintFlashesNoMore)
{
    auto playback = std::make_unique<cRPlayback>();
    playback->m_HintRate = RHINT_RATE;
    playback->m_HintFlashes = 1;
    // One flash is left, so the value at 1 alone holds the hint back.
    playback->m_HintValue = 1.0f;
    int flashes = 0;
    for (int tick = 0; tick < 60; tick++)
        if (playback->m_HintValue < 1.0f && playback->m_HintFlashes > 0)
            flashes += AdvanceHint(*playback);
    EXPECT_EQ(flashes, 0);
}

TEST(PlaybackTest, AWordMustNameSquaresOfTheLevel)
{
    struct Case
    {
        uint32_t m_Word;
        bool m_Fits;
    } cases[] = {
        {Word(0, 0, 2, 0), true},  {Word(2, 0, 0, 0), true},  {Word(3, 0, 0, 0), false},
        {Word(0, 0, 3, 0), false}, {Word(0, 1, 0, 0), false}, {Word(0, 0, 0, 1), false},
        {Word(0, 0, 2, 0) | RSOLUTION_SHOT, true},
    };
    // On a level 3 wide and 1 deep, x runs from 0 to 2 and y is only 0, at both ends of the move.
    for (const Case& c : cases)
        EXPECT_EQ(PlaybackWordFits(c.m_Word, 3, 1), c.m_Fits) << std::hex << c.m_Word;
}
