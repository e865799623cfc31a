// The moonscape's rules and its warp column: the moon's phase marks for the story, the
// captions' texts and fills at their edges, the bound on drawing a star's place, and the
// column's fall, fade and landing sound.

#include "frontend/RFrontEnd.h"
#include "screen/RMoonscape.h"

#include "shell/RBod.h"
#include "shell/RMathsTables.h"
#include "shell/RMemory.h"
#include "shell/RTga.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Marks are counted within blocks of eight: counter 11 with 2 unlocked gives 11 - 8 = 3, so it
// expects the same marks, 2 and 3, as counter 3 with 1 unlocked.
TEST(MoonscapeRulesTest, TheStoryMarksFollowTheBranchTheCountersTake)
{
    struct Case
    {
        const char* name;
        bool catchActive;
        int counter, unlocked, shown;
        int from, to, shownAfter;
    };
    // A catch wins over the counters and leaves the shown value alone, even with counter 5 ahead
    // of shown 2. Once the counter reaches eight times the unlocked count (8 for 1, 16 for 2) the
    // marks stay at 7 and 8 and the shown value is again kept. Only a new step moves it up to the
    // counter.
    const Case cases[] = {
        {"a catch", true, 5, 1, 2, -1, 0, 2},
        {"every step taken", false, 8, 1, 3, 7, 8, 3},
        {"every step of the second story taken", false, 17, 2, 16, 7, 8, 16},
        {"a new step", false, 3, 1, 2, 2, 3, 3},
        {"a new step of the second story", false, 11, 2, 10, 2, 3, 11},
        {"a step shown before", false, 3, 1, 3, 3, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The call both reads and updates this value, so each case works on its own copy.
        int32_t shown = c.shown;
        // No case expects 99, so an output that the call leaves unwritten fails the checks.
        int from = 99, to = 99;
        MoonscapeStoryMarks(c.catchActive, c.counter, c.unlocked, &shown, &from, &to);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
        EXPECT_EQ(shown, c.shownAfter);
    }
}

// Points are two for each gold plus one for each silver, and the fill is the part of the current
// eight: 3 gold and 1 silver make 7, so one point is left and the fill is 7 / 8 = 0.875.
TEST(MoonscapeRulesTest, TheBonusCaptionCountsTheStarPointsToTheNextBonusLevel)
{
    struct Case
    {
        const char* name;
        int gold, silver, bonusLevels;
        bool unlocked;
        const char* text;
        float fill;
        bool highlighted;
    };
    // Eight points appear with both values of the unlocked flag: without it the count restarts at
    // 8 to go with an empty fill, with it the caption announces the level with a full one. The
    // completed case has 4 * 2 = 8 points and a single bonus level, which those eight points
    // already earn.
    const Case cases[] = {
        {"7 silver: one point left", 0, 7, 5, false, "Bonus in>1 Star Point", 0.875f, false},
        {"8 silver: a new eight", 0, 8, 5, false, "Bonus in>8 Star Points", 0.0f, false},
        {"gold counts two", 3, 1, 5, false, "Bonus in>1 Star Point", 0.875f, false},
        {"every bonus level earned", 4, 0, 1, false, "Bonus Completed!", 1.0f, true},
        {"a bonus level just unlocked", 0, 8, 5, true, "Bonus Level>Unlocked!", 1.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cRMoonCaption caption;
        MoonscapeBonusCaption(c.gold, c.silver, c.bonusLevels, c.unlocked, &caption);
        EXPECT_STREQ(caption.m_Text, c.text);
        EXPECT_FLOAT_EQ(caption.m_Fill, c.fill);
        EXPECT_EQ(caption.m_Highlighted, c.highlighted);
    }
}

// The next story level lies at eight times the unlocked count. Counter 9 with 2 unlocked has 16 -
// 9 = 7 levels to go and a fill of 1 / 8 = 0.125.
TEST(MoonscapeRulesTest, TheStoryCaptionCountsTheLevelsToTheNextStoryLevel)
{
    struct Case
    {
        const char* name;
        int counter, unlocked, storyLevels;
        const char* text;
        float fill;
        bool reached;
    };
    // The return value is true only in the case where the counter stands at the unlock point. The
    // completed story also fills the caption to 1.0 but returns false, so the fill cannot stand in
    // for the result.
    const Case cases[] = {
        {"counter 7: one level left", 7, 1, 3, "Story in>1 Level", 0.875f, false},
        {"counter 8: unlocked", 8, 1, 3, "Story Level>Unlocked!", 1.0f, true},
        {"counter 9 of the second story", 9, 2, 3, "Story in>7 Levels", 0.125f, false},
        {"a new story begins", 16, 3, 4, "Story in>8 Levels", 0.0f, false},
        {"every story level unlocked", 30, 3, 3, "Story Completed!", 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cRMoonCaption caption;
        EXPECT_EQ(MoonscapeStoryCaption(c.counter, c.unlocked, c.storyLevels, &caption), c.reached);
        EXPECT_STREQ(caption.m_Text, c.text);
        EXPECT_FLOAT_EQ(caption.m_Fill, c.fill);
    }
}

TEST(MoonscapeRulesTest, TheStarPointsCaptionShowsItsMaximum)
{
    cRMoonCaption caption;
    // The number printed is the first argument, while the maximum depends on the other two: 100 is
    // twice 50, and 99 falls one short.
    MoonscapeStarPointsCaption(41, 100, 50, &caption);
    EXPECT_STREQ(caption.m_Text, "Star Points 41>Maximum!");
    EXPECT_TRUE(caption.m_Highlighted);
    MoonscapeStarPointsCaption(41, 99, 50, &caption);
    EXPECT_STREQ(caption.m_Text, "Star Points 41");
    EXPECT_FALSE(caption.m_Highlighted);
    // A user set: two points for each level that is no cut-scene.
    MoonscapeUserStarPointsCaption("Mine", 6, 3, &caption);
    EXPECT_STREQ(caption.m_Text, "'Mine' Star Points 6>Maximum!");
    MoonscapeUserStarPointsCaption("Mine", 5, 3, &caption);
    EXPECT_STREQ(caption.m_Text, "'Mine' Star Points 5");
}

namespace
{
    // A mask of the given size, red 255 left of the middle column only.
    cRTga* HalfMask(int w, int h)
    {
        // The mask comes from the shell's allocator, so the caller has to release it with
        // RShellFree.
        cRTga* mask = RShellNewTga(w, h, 32);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                uint8_t* p = mask->Pixels() + (y * w + x) * 4;
                // The right half holds 254 rather than 0 to pin the threshold: even one step below
                // full red must be refused.
                p[2] = x < w / 2 ? 255 : 254;
                p[3] = 255;
            }
        return mask;
    }

    // Scripted positions in place of random ones. The list wraps round, so a single entry repeats
    // for as long as it is asked for, and it must not be empty. The count shows how often the
    // search called back.
    struct Draws
    {
        std::vector<float> xs;
        size_t next = 0;
        int count = 0;
    };
    void Draw(void* context, float* x, float* y)
    {
        Draws& draws = *static_cast<Draws*>(context);
        draws.count++;
        *x = draws.xs[draws.next++ % draws.xs.size()];
        *y = 240.0f;
    }
}

TEST(MoonscapeRulesTest, AStarIsDrawnAgainUntilTheMaskIsRedButAtMostAHundredTimes)
{
    cRTga* mask = HalfMask(256, 256);
    EXPECT_TRUE(MoonStarMayStand(mask, 100.0f, 10.0f));
    EXPECT_FALSE(MoonStarMayStand(mask, 400.0f, 10.0f));
    // A negative x lies left of the middle but off the mask, and is refused too.
    EXPECT_FALSE(MoonStarMayStand(mask, -1.0f, 10.0f));

    // 500 and 450 fall on the refused side and 120 on the red one, so the search must stop at its
    // third draw and return that x.
    Draws draws{{500.0f, 450.0f, 120.0f}};
    float x = 0, y = 0;
    EXPECT_TRUE(FindMoonStarPlace(mask, Draw, &draws, &x, &y));
    EXPECT_EQ(draws.count, 3);
    EXPECT_EQ(x, 120.0f);

    // A mask that is never red, or none at all, gives up after a hundred draws.
    Draws never{{500.0f}};
    EXPECT_FALSE(FindMoonStarPlace(mask, Draw, &never, &x, &y));
    EXPECT_EQ(never.count, RMOON_STAR_TRIES);
    // With a mask, x = 100 would be accepted at once, so here only the null mask can cause the
    // failure.
    Draws none{{100.0f}};
    EXPECT_FALSE(FindMoonStarPlace(nullptr, Draw, &none, &x, &y));
    EXPECT_EQ(none.count, RMOON_STAR_TRIES);
    RShellFree(mask);
}

namespace
{
    // The sound callback is a lambda without captures, so it records into this global; SetUp
    // empties it to keep one test's sounds out of the next.
    std::vector<int> gSounds;

    class DropInTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            RShellInitMaths();
            gSounds.clear();
            m_Drop = std::make_unique<cRDropIn>();
            // The memset gives fields that the constructor does not set a known zero, but it also
            // wipes what the first construction set up, so the constructor runs again in place
            // before the links are assigned.
            memset(static_cast<void*>(m_Drop.get()), 0, sizeof(cRDropIn));
            new (m_Drop.get()) cRDropIn();
            m_Drop->m_List = &m_List;
            m_Drop->m_Anchor = &m_Anchor;
            m_Drop->m_Paused = &m_Paused;
            m_Drop->m_PlaySound = [](int effect) { gSounds.push_back(effect); };
            m_List.Add(&m_Anchor);
        }
        void TearDown() override
        {
            // The column leaves the list before the anchor does and before the members are
            // destroyed. It may already be unlinked here, as after a completed fall, so Stop has
            // to cope with that.
            m_Drop->Stop();
            m_List.Remove(&m_Anchor);
        }

        cRBodList m_List;
        cRBod m_Anchor;
        uint8_t m_Paused = 0;
        std::unique_ptr<cRDropIn> m_Drop;
    };
}

TEST_F(DropInTest, TheColumnFadesInLandsWithOneSoundAtHeightTwoAndEndsAfterFourSeconds)
{
    cRDropIn& drop = *m_Drop;
    drop.Start(RDROPIN_BONUS);
    EXPECT_TRUE(drop.m_Flags & RBOD_LINKED);
    EXPECT_EQ(drop.m_Model, RDROPIN_BONUS);
    EXPECT_EQ(drop.m_Height, 20.0f);
    EXPECT_EQ(drop.m_Flags & RBOD_VIEW_MASK, RBOD_VIEW(6));
    int landedOn = 0, ticks = 0;
    // The limit keeps a column that never finishes from hanging the test.
    while (drop.m_Active && ticks < 1000)
    {
        drop.Process();
        ticks++;
        if (!landedOn && !gSounds.empty())
            landedOn = ticks;
        if (ticks == 60)
        {
            // 0.4917 is 59 / 120: the alpha seen after tick 60 is one step behind the tick count.
            // The same lag puts the landing at tick 121 rather than 120.
            EXPECT_NEAR(drop.m_Alpha, 0.4917f, 0.001f);
        }
    }
    // Comparing the whole list also proves that the sound is not repeated during the ticks after
    // the landing.
    EXPECT_EQ(gSounds, (std::vector<int>{RDROPIN_LANDING_SOUND}));
    EXPECT_EQ(landedOn, 121);
    EXPECT_NEAR(ticks, 241, 1);
    EXPECT_EQ(drop.m_Alpha, 1.0f);
    EXPECT_FALSE(drop.m_Flags & RBOD_LINKED);
}

TEST_F(DropInTest, NothingMovesWhileTheWorldIsPausedAndAStartRestartsIt)
{
    cRDropIn& drop = *m_Drop;
    drop.Start(RDROPIN_NORMAL);
    for (int i = 0; i < 30; i++)
        drop.Process();
    const float height = drop.m_Height;
    // The column holds a pointer to this byte, so setting it here takes effect on the next Process
    // call.
    m_Paused = 1;
    for (int i = 0; i < 30; i++)
        drop.Process();
    EXPECT_EQ(drop.m_Height, height);
    m_Paused = 0;
    // A second start while linked links it once and falls from the top again.
    drop.Start(RDROPIN_NORMAL);
    EXPECT_EQ(drop.m_Height, 20.0f);
    EXPECT_EQ(drop.m_Progress, 0.0f);
    int linked = 0;
    // The anchor is in the list as well, so the walk counts the column's own appearances instead
    // of the list's length.
    for (cRBod* node = m_List.m_Head; node; node = node->m_Next)
        linked += node == &drop;
    EXPECT_EQ(linked, 1);
}
