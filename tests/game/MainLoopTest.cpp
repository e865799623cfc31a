#include "core/RMainLoop.h"
#include "shell/RTimer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    int64_t gClockNow = 0;
    const cRClockSource kClock = {[] { return gClockNow; }, [] { return (int64_t)1000000; }};

    // Counts what a pass asks for; a wait moves the clock on by the time asked, or only to
    // the moment a message arrives, and each pass may cost some time of its own.
    class FakeHost : public cRMainLoopHost
    {
    public:
        int32_t m_TickCounter = 100;
        int32_t m_TicksThisPass = -1;
        float m_Speed = 0.0f;
        int32_t m_TickResult = 0;
        int m_Ticks = 0;
        int m_Polls = 0;
        bool m_DrawnFrame = false;
        int m_Renders = 0;
        int m_Presents = 0;
        std::vector<bool> m_PrintEnabledAtTick;
        std::vector<int64_t> m_ClockAtTick;
        std::vector<int> m_Waits;       // ms asked for, in order
        int64_t m_MessageAfter = -1;    // µs into the next wait that a message arrives; -1 none
        int64_t m_PassCost = 0;         // µs each pass's messages and window fit take
        int m_Passes = 0;

        int32_t TickCounter() override { return m_TickCounter; }
        void SetTicksThisPass(int32_t count) override { m_TicksThisPass = count; }
        float GameSpeed() override { return m_Speed; }
        void PollInput() override { m_Polls++; }
        void FollowFocus() override {}
        int32_t Tick() override
        {
            m_Ticks++;
            m_TickCounter++;
            m_PrintEnabledAtTick.push_back(gPrintEnabled != 0);
            m_ClockAtTick.push_back(gMainLoop.m_NextTick);
            return m_TickResult;
        }
        void AfterTick() override {}
        bool RenderFrame() override
        {
            m_Renders++;
            return m_DrawnFrame;
        }
        void Present() override { m_Presents++; }
        void StoreFrameRates(int64_t, int64_t, int64_t) override {}
        void AfterFrame() override {}
        void BeforeFrame() override
        {
            m_Passes++;
            gClockNow += m_PassCost;
        }
        void WaitMessage(int milliseconds) override
        {
            m_Waits.push_back(milliseconds);
            int64_t waited = (int64_t)milliseconds * 1000;
            if (m_MessageAfter >= 0 && m_MessageAfter < waited)
                waited = m_MessageAfter;
            m_MessageAfter = -1;
            gClockNow += waited;
        }
    };

    class MainLoopTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gClockNow = 0;
            RShellSetClockSource(&kClock);
            gTimer = cRTimer();
            gTimer.Start();
            gMainLoop = cRMainLoop();
            gPrintEnabled = 0;
        }
        void TearDown() override { RShellSetClockSource(nullptr); }
    };
}

// How many ticks one pass runs from a given backlog, and the flags that shape it.
TEST_F(MainLoopTest, TicksPerPassFollowTheBacklogAndTheFlags)
{
    struct Case
    {
        const char* what;
        int64_t behind;       // now - T before the pass, µs
        int32_t tickCounter;
        bool fastForward;
        bool speedFlag;
        float speed;
        int expectedTicks;
    };
    const Case cases[] = {
        {"on time: nothing due", 0, 100, false, false, 0.0f, 0},
        {"one tick due", 16666, 100, false, false, 0.0f, 1},
        {"two ticks due", 33332, 100, false, false, 0.0f, 2},
        {"a stall of seconds catches up four ticks", 5000000, 100, false, false, 0.0f, 4},
        {"just over the cap still four", 66667, 100, false, false, 0.0f, 4},
        {"first ticks after loading: one per pass", 5000000, 0, false, false, 0.0f, 1},
        {"third tick after loading: one", 50000, 2, false, false, 0.0f, 1},
        {"fourth tick follows the backlog", 50000, 3, false, false, 0.0f, 3},
        {"fast forward: sixteen", 0, 100, true, false, 0.0f, 16},
        {"fast forward after loading still sixteen", 0, 0, true, false, 0.0f, 16},
        {"game speed 1: three times as many", 16666, 100, false, true, 1.0f, 3},
        {"game speed 0.5: twice", 16666, 100, false, true, 0.5f, 2},
        {"game speed flag off: speed ignored", 16666, 100, false, false, 1.0f, 1},
        {"a broken speed cannot stall the loop", 16666, 100, false, true, -1e30f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gClockNow = 10000000;
        gMainLoop = cRMainLoop();
        gMainLoop.m_NextTick = gTimer.Now() - c.behind;
        gMainLoop.m_FastForward = c.fastForward;
        gMainLoop.m_GameSpeedFlag = c.speedFlag;
        FakeHost host;
        host.m_TickCounter = c.tickCounter;
        host.m_Speed = c.speed;
        gMainLoop.RunTicks(host);
        EXPECT_EQ(host.m_Ticks, c.expectedTicks);
        EXPECT_EQ(host.m_TicksThisPass, c.expectedTicks);
        EXPECT_EQ(host.m_Polls, c.expectedTicks);
        EXPECT_FALSE(gMainLoop.m_StopCatchingUp);
        EXPECT_TRUE(host.m_Waits.empty());
    }
}

// Ahead of the clock, a pass waits on the window's messages until the margin before the
// next tick, in whole milliseconds; with less left, or a tick due, it does not wait.
TEST_F(MainLoopTest, APassAheadOfTheClockWaitsForTheNextTickLessTheMargin)
{
    struct Case
    {
        const char* what;
        int64_t ahead;        // T - now before the pass, µs
        int32_t tickCounter;
        bool fastForward;
        bool zeroSleep;
        int expectedWait;     // ms; 0: no wait asked
    };
    const Case cases[] = {
        {"a whole tick ahead", 16666, 100, false, false, 15},
        {"just past the margin and a millisecond", 2000, 100, false, false, 1},
        {"under a millisecond past the margin", 1999, 100, false, false, 0},
        {"exactly the margin", RLOOP_WAIT_MARGIN_US, 100, false, false, 0},
        {"within the margin", 400, 100, false, false, 0},
        {"one microsecond ahead", 1, 100, false, false, 0},
        {"tick due now", 0, 100, false, false, 0},
        {"behind", -5000, 100, false, false, 0},
        {"first ticks after loading never wait", 16666, 1, false, false, 0},
        {"fast forward never waits", 16666, 100, true, false, 0},
        {"the zero-sleep switch only yields", 16666, 100, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gClockNow = 10000000;
        gMainLoop = cRMainLoop();
        gMainLoop.m_NextTick = gTimer.Now() + c.ahead;
        gMainLoop.m_FastForward = c.fastForward;
        gMainLoop.m_ZeroSleep = c.zeroSleep;
        const int64_t next = gMainLoop.m_NextTick;
        FakeHost host;
        host.m_TickCounter = c.tickCounter;
        gMainLoop.RunTicks(host);
        if (c.expectedWait > 0)
        {
            ASSERT_EQ(host.m_Waits, std::vector<int>{c.expectedWait});
            // The wait changes nothing of the pass's timing: no tick, T where it was.
            EXPECT_EQ(host.m_Ticks, 0);
            EXPECT_EQ(gMainLoop.m_NextTick, next);
            EXPECT_FALSE(gMainLoop.m_FrameDue);
        }
        else
        {
            EXPECT_TRUE(host.m_Waits.empty());
        }
    }
}

// Input ends the wait at once: the pass goes on without a tick, the next pass takes the
// message and waits only for what is left.
TEST_F(MainLoopTest, AMessageDuringTheWaitEndsItAndThePassGoesOn)
{
    gClockNow = 10000000;
    const int64_t due = gTimer.Now() + 16666;
    gMainLoop.m_NextTick = due;
    FakeHost host;
    host.m_MessageAfter = 4000;
    gMainLoop.Pass(host);
    EXPECT_EQ(host.m_Waits, std::vector<int>{15});
    EXPECT_EQ(host.m_Ticks, 0);
    EXPECT_FALSE(gMainLoop.m_Quit);
    EXPECT_EQ(gTimer.Now(), due - 16666 + 4000);

    gMainLoop.Pass(host);
    EXPECT_EQ(host.m_Passes, 2);
    EXPECT_EQ(host.m_Waits, (std::vector<int>{15, 11}));
    EXPECT_EQ(host.m_Ticks, 0);
    // Woken the margin early, the loop yields its way to the tick.
    gMainLoop.Pass(host);
    EXPECT_EQ(host.m_Waits.size(), 2u);
    EXPECT_EQ(host.m_Ticks, 0);
    EXPECT_EQ(gTimer.Now(), due - 1666);
    gClockNow += 1667;
    gMainLoop.Pass(host);
    EXPECT_EQ(host.m_Ticks, 1);
    EXPECT_EQ(gMainLoop.m_NextTick, due + RLOOP_TICK_US);
}

// A simulated second of passes: waiting between ticks runs the same ticks at the same game
// times, with the same frames, as yielding with zero sleeps, in a small part of the passes.
TEST_F(MainLoopTest, WaitingRunsTheSameTicksAsZeroSleeps)
{
    struct Run
    {
        std::vector<int64_t> m_TickTimes;
        std::vector<bool> m_Drawn;
        int m_Passes;
        int m_Renders;
    };
    auto simulate = [](bool zeroSleep) {
        gClockNow = 0;
        gTimer.Start();
        gMainLoop = cRMainLoop();
        gMainLoop.m_ZeroSleep = zeroSleep;
        FakeHost host;
        host.m_PassCost = 150;
        host.m_DrawnFrame = true;
        while (gTimer.Now() < 1000000)
            gMainLoop.Pass(host);
        return Run{host.m_ClockAtTick, host.m_PrintEnabledAtTick, host.m_Passes, host.m_Renders};
    };
    const Run spinning = simulate(true);
    const Run waiting = simulate(false);
    EXPECT_EQ(waiting.m_TickTimes, spinning.m_TickTimes);
    EXPECT_EQ(waiting.m_Drawn, spinning.m_Drawn);
    EXPECT_EQ(waiting.m_Renders, spinning.m_Renders);
    EXPECT_GE(spinning.m_TickTimes.size(), 59u);
    EXPECT_LE(spinning.m_TickTimes.size(), 61u);
    // Each tick costs a wait, a few yielding passes within the margin and the frame's pass.
    EXPECT_LT(waiting.m_Passes * 5, spinning.m_Passes);
}

TEST_F(MainLoopTest, TickIntervalShrinksWithTheGameSpeed)
{
    struct Case
    {
        bool flag;
        float speed;
        int64_t interval;
    };
    const Case cases[] = {
        {false, 1.0f, 16666}, {true, 0.0f, 16666}, {true, 1.0f, 5555},
        {true, 0.5f, 8333},   {true, 7.0f, 5555},  {true, -3.0f, 16666},
    };
    for (const Case& c : cases)
    {
        gMainLoop.m_GameSpeedFlag = c.flag;
        EXPECT_EQ(gMainLoop.TickInterval(c.speed), c.interval) << c.flag << " " << c.speed;
    }
    float nan = 0.0f / 0.0f;
    gMainLoop.m_GameSpeedFlag = true;
    EXPECT_EQ(gMainLoop.TickInterval(nan), 16666);
}

TEST_F(MainLoopTest, OnlyTheLastTickBeforeAFrameDraws)
{
    gClockNow = 10000000;
    gMainLoop.m_NextTick = gTimer.Now() - 3 * 16666 - 100;
    FakeHost host;
    gMainLoop.RunTicks(host);
    ASSERT_EQ(host.m_Ticks, 4);
    EXPECT_EQ(host.m_PrintEnabledAtTick, (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(gMainLoop.m_FrameDue);
    // The fourth tick passed now: the next one is due a part of a tick from now.
    EXPECT_EQ(gMainLoop.m_NextTick, gTimer.Now() + 4 * 16666 - 3 * 16666 - 100);
}

TEST_F(MainLoopTest, ATickWithinSixteenMicrosecondsOfNowIsTheLast)
{
    gClockNow = 10000000;
    gMainLoop.m_NextTick = gTimer.Now() - 16666 - 10;
    FakeHost host;
    gMainLoop.RunTicks(host);
    ASSERT_EQ(host.m_Ticks, 1);
    EXPECT_TRUE(host.m_PrintEnabledAtTick[0]);
    EXPECT_EQ(gMainLoop.m_NextTick, gTimer.Now());
}

TEST_F(MainLoopTest, TickResultsEndTheLoop)
{
    for (int result : {0, 1, 2, 3, 4, -1})
    {
        gClockNow = 10000000;
        gMainLoop = cRMainLoop();
        gMainLoop.m_NextTick = gTimer.Now() - 3 * 16666;
        FakeHost host;
        host.m_TickResult = result;
        gMainLoop.RunTicks(host);
        bool ends = result >= 1 && result <= 3;
        EXPECT_EQ(gMainLoop.m_Quit, ends) << result;
        EXPECT_EQ(host.m_Ticks, ends ? 1 : 3) << result;
    }
}

TEST_F(MainLoopTest, OnePassRendersTheDueFrameAndRunsNoTick)
{
    gClockNow = 10000000;
    gMainLoop.m_OnePass = true;
    gMainLoop.m_FrameDue = true;
    gMainLoop.m_NextTick = 0;
    FakeHost host;
    host.m_DrawnFrame = true;
    gMainLoop.Pass(host);
    EXPECT_TRUE(gMainLoop.m_Quit);
    EXPECT_EQ(host.m_Renders, 1);
    EXPECT_EQ(host.m_Presents, 1);
    EXPECT_EQ(gMainLoop.m_FramesPresented, 1);
    EXPECT_EQ(host.m_Ticks, 0);
    EXPECT_FALSE(gMainLoop.m_FrameDue);
}

TEST_F(MainLoopTest, AFrameNotDrawnIsNotPresented)
{
    FakeHost host;
    gMainLoop.m_FrameDue = false;
    gMainLoop.Frame(host);
    EXPECT_EQ(host.m_Renders, 0);
    gMainLoop.m_FrameDue = true;
    gMainLoop.Frame(host);
    EXPECT_EQ(host.m_Renders, 1);
    EXPECT_EQ(host.m_Presents, 0);
    EXPECT_EQ(gMainLoop.m_FramesPresented, 0);
}

TEST_F(MainLoopTest, CommandLetterIsTheFirstLetterOfTheFirstArgument)
{
    char name[] = "quandrelix2", q[] = "quick", o[] = "o", empty[] = "";
    char* none[] = {name, nullptr};
    char* quick[] = {name, q, nullptr};
    char* reorder[] = {name, o, nullptr};
    char* blank[] = {name, empty, nullptr};
    EXPECT_EQ(cRMainLoop::CommandLetter(1, none), 0);
    EXPECT_EQ(cRMainLoop::CommandLetter(2, quick), 'q');
    EXPECT_EQ(cRMainLoop::CommandLetter(2, reorder), 'o');
    EXPECT_EQ(cRMainLoop::CommandLetter(2, blank), 0);
}

// Start-up's loading steps: a failed load goes no further than the load itself.
TEST(GameLoad, TexturesAndTheResetRunOnlyAfterASuccessfulLoad)
{
    class RecordingSteps : public cRGameLoadSteps
    {
    public:
        bool m_Loads = true;
        std::string m_Calls;
        bool Load() override
        {
            m_Calls += "load ";
            return m_Loads;
        }
        void LoadAllTextures() override { m_Calls += "textures "; }
        void AfterLoad() override { m_Calls += "reset "; }
    };

    for (bool loads : {true, false})
    {
        SCOPED_TRACE(loads ? "loads" : "fails");
        LogCapture log;
        RecordingSteps steps;
        steps.m_Loads = loads;
        EXPECT_EQ(LoadGameObject(steps), loads);
        EXPECT_EQ(steps.m_Calls, loads ? "load textures reset " : "load ");
        EXPECT_EQ(log.Text().find("could not be loaded") != std::string::npos, !loads);
    }
}

TEST(MouseLatches, TakingAButtonClearsItsEventAndReturnsHeld)
{
    gMainLoop = cRMainLoop();
    gMainLoop.m_ButtonEvent[0][WINBUTTON_LEFT] = 1;
    gMainLoop.m_ButtonHeld[0][WINBUTTON_LEFT] = 1;
    gMainLoop.m_ButtonHeld[1][WINBUTTON_MIDDLE] = 1;
    gMainLoop.m_WheelStep[1] = -1;
    EXPECT_TRUE(TakeLeftButton(0));
    EXPECT_EQ(gMainLoop.m_ButtonEvent[0][WINBUTTON_LEFT], 0);
    EXPECT_FALSE(TakeRightButton(0));
    EXPECT_TRUE(TakeMiddleButton(1));
    EXPECT_EQ(TakeWheelStep(1), -1);
    EXPECT_EQ(TakeWheelStep(1), 0);
    gMainLoop.m_WheelStep[0] = 1;
    ClearMouseLatches();
    EXPECT_FALSE(TakeLeftButton(0));
    EXPECT_FALSE(TakeMiddleButton(1));
    EXPECT_EQ(TakeWheelStep(0), 1);   // the wheel steps are left alone
}

// A press and its release both before the tick takes the button (a tap, a quick click): the
// tick sees it down once, the next one up; a press still held stays down.
TEST(MouseLatches, AClickShorterThanATickCountsOnce)
{
    gMainLoop = cRMainLoop();
    gMainLoop.m_ButtonEvent[0][WINBUTTON_RIGHT] = 1;
    gMainLoop.m_ButtonHeld[0][WINBUTTON_RIGHT] = 0;
    EXPECT_TRUE(TakeRightButton(0));
    EXPECT_FALSE(TakeRightButton(0));
    gMainLoop.m_ButtonEvent[1][WINBUTTON_LEFT] = 1;
    gMainLoop.m_ButtonHeld[1][WINBUTTON_LEFT] = 1;
    EXPECT_TRUE(TakeLeftButton(1));
    EXPECT_TRUE(TakeLeftButton(1));
    gMainLoop.m_ButtonHeld[1][WINBUTTON_LEFT] = 0;
    EXPECT_FALSE(TakeLeftButton(1));
}

namespace
{
    std::vector<cWinDisplayMode> Offered(std::initializer_list<std::pair<int, int>> sizes, int bits1 = 16,
                                         int bits2 = 32)
    {
        std::vector<cWinDisplayMode> modes;
        for (auto [w, h] : sizes)
        {
            modes.push_back({w, h, 60, bits1});
            if (bits2)
                modes.push_back({w, h, 60, bits2});
        }
        return modes;
    }
}

TEST(DisplayModes, WideListKeepsItsThreeLargestSizes)
{
    static cConfig config;
    SetConfigDefaults(&config);
    config.m_WideChoice = -1;
    auto modes = Offered({{1280, 720}, {1280, 800}, {1440, 900}, {1680, 1050}});
    BuildDisplayModeLists(&config, modes.data(), (int)modes.size());
    ASSERT_EQ(config.m_WideCount, 3);
    EXPECT_EQ(config.m_WideModes[0].m_Width, 1280);
    EXPECT_EQ(config.m_WideModes[0].m_Height, 800);
    EXPECT_EQ(config.m_WideModes[1].m_Width, 1440);
    EXPECT_EQ(config.m_WideModes[2].m_Width, 1680);
    EXPECT_EQ(config.m_WideModes[2].m_Count, 2);
    EXPECT_EQ(config.m_WideChoice, 1);
}

TEST(DisplayModes, SquareListKeepsStandardSizesAndDropsSingleDepths)
{
    static cConfig config;
    SetConfigDefaults(&config);
    config.m_FullScreenChoice = -1;
    auto modes = Offered({{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 1024}, {1600, 1200}});
    modes.push_back({1280, 960, 60, 32});    // one depth only: dropped
    modes.push_back({1400, 1050, 75, 32});   // 75 Hz: not used
    modes.push_back({1400, 1050, 60, 24});   // 24 bits: not used
    BuildDisplayModeLists(&config, modes.data(), (int)modes.size());
    ASSERT_EQ(config.m_FullScreenCount, 3);
    EXPECT_EQ(config.m_FullScreenModes[0].m_Width, 640);
    EXPECT_EQ(config.m_FullScreenModes[1].m_Width, 800);
    EXPECT_EQ(config.m_FullScreenModes[2].m_Width, 1024);
    EXPECT_EQ(config.m_FullScreenChoice, 1);
    EXPECT_EQ(config.m_SizeCounters[0], 2);   // 640 × 480 in two depths
    EXPECT_EQ(config.m_SizeCounters[3], 2);   // 1280 × 1024
    EXPECT_EQ(config.m_SizeCounters[4], 2);   // 1600 × 1200
    // No wide mode: list 1 takes list 2's choice as it was stored then.
    EXPECT_EQ(config.m_WideCount, 0);
    EXPECT_EQ(config.m_WideChoice, -1);
}

TEST(DisplayModes, ChosenIndicesFitTheLists)
{
    struct Case
    {
        int32_t choice;
        int sizes;
        int32_t expected;
    };
    // Five standard-free wide sizes trim to three; two stay two.
    const Case cases[] = {{-1, 2, 1}, {-1, 3, 1}, {7, 3, 2}, {0, 3, 0}, {2, 2, 1}};
    const std::pair<int, int> wide[] = {{1280, 800}, {1440, 900}, {1680, 1050}};
    for (const Case& c : cases)
    {
        static cConfig config;
        SetConfigDefaults(&config);
        config.m_WideChoice = c.choice;
        std::vector<cWinDisplayMode> modes;
        for (int i = 0; i < c.sizes; i++)
        {
            modes.push_back({wide[i].first, wide[i].second, 0, 16});
            modes.push_back({wide[i].first, wide[i].second, 0, 32});
        }
        BuildDisplayModeLists(&config, modes.data(), (int)modes.size());
        EXPECT_EQ(config.m_WideChoice, c.expected) << c.choice << " of " << c.sizes;
    }
}

TEST(DisplayModes, StandardSizesStayAndModesCompareByWidthThenHeight)
{
    static cConfig config;
    SetConfigDefaults(&config);
    config.m_FullScreenChoice = -1;
    // The three standard sizes survive the trim.
    auto modes = Offered({{640, 480}, {800, 600}, {1024, 768}});
    BuildDisplayModeLists(&config, modes.data(), (int)modes.size());
    EXPECT_EQ(config.m_FullScreenChoice, 1);
    cRDisplayModeEntry a = {800, 600, 1}, b = {800, 480, 1}, c = {1024, 768, 1};
    EXPECT_GT(CompareModes(&a, &b), 0);
    EXPECT_LT(CompareModes(&a, &c), 0);
    EXPECT_EQ(CompareModes(&a, &a), 0);
}

// A recorded run's passes: one tick and its frame each, whatever the wall clock did, so a
// stall or a busy machine changes nothing the game sees; paced, a pass waits for the wall
// clock to reach the tick, and unpaced it never waits.
TEST_F(MainLoopTest, ASteppedPassRunsOneTickAndItsFrameWhateverTheClock)
{
    struct Case
    {
        const char* what;
        int64_t passCost;   // µs each pass takes on the wall clock
        bool paced;
        bool waits;
    };
    const Case cases[] = {
        {"a fast machine, unpaced", 0, false, false},
        {"a stalled machine, unpaced", 5000000, false, false},
        {"a fast machine, paced to a person", 0, true, true},
        {"a slow machine, paced: nothing to wait for", 40000, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gClockNow = 0;
        gTimer = cRTimer();
        gTimer.Start();
        gMainLoop = cRMainLoop();
        gMainLoop.m_Stepped = true;
        gMainLoop.m_PaceToWallClock = c.paced;
        FakeHost host;
        host.m_PassCost = c.passCost;
        host.m_DrawnFrame = true;
        for (int pass = 0; pass < 10; pass++)
        {
            gMainLoop.Pass(host);
            EXPECT_EQ(host.m_Ticks, pass + 1);
            EXPECT_EQ(host.m_TicksThisPass, 1);
            EXPECT_TRUE(host.m_PrintEnabledAtTick.back());
            EXPECT_EQ(host.m_ClockAtTick.back(), (int64_t)(pass + 1) * RLOOP_TICK_US);
        }
        EXPECT_EQ(host.m_Presents, 9);   // each tick's frame, at the start of the next pass
        EXPECT_EQ(!host.m_Waits.empty(), c.waits);
        if (c.paced)
        {
            EXPECT_GE(gClockNow, 9 * RLOOP_TICK_US);
        }
    }
}
