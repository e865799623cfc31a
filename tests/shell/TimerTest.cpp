/*
 * Drives cRTimer and the shell's wait from a fake counter, so that durations are exact and do not
 * depend on the machine. The fake clock's state is global: the fixture resets it and installs the
 * clock before each test, and the tests then move the counter by hand or let every read advance
 * it. The last test goes back to the system clock to see that waiting really sleeps.
 */
#include "shell/RTimer.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{
    int64_t gCounter = 0;
    int64_t gFrequency = 1000000;
    int64_t gStepPerRead = 0;

    int64_t FakeCounter()
    {
        // The step is applied after the value is taken, so the first read still returns the
        // counter as the test set it.
        int64_t value = gCounter;
        gCounter += gStepPerRead;
        return value;
    }
    int64_t FakeFrequency() { return gFrequency; }
    const cRClockSource kFakeClock = {FakeCounter, FakeFrequency};

    class TimerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gCounter = 0;
            gFrequency = 1000000;
            gStepPerRead = 0;
            RShellSetClockSource(&kFakeClock);
        }
        void TearDown() override { RShellSetClockSource(nullptr); }

        // One measured duration of the given length on the fake counter.
        void MeasureOnce(cRTimer& timer, int slot, int64_t microseconds)
        {
            timer.Mark(slot);
            gCounter += microseconds;
            timer.Measure(slot);
        }
    };
}

TEST_F(TimerTest, RateBeforeAnyMeasureIsAMillion)
{
    cRTimer timer;
    for (int slot = 0; slot < RTIMER_SLOTS; slot++)
        EXPECT_EQ(timer.m_Rate[slot], 1000000);
}

TEST_F(TimerTest, FirstMeasureAveragesWithTheInitialSamples)
{
    cRTimer timer;
    MeasureOnce(timer, 0, 20001);
    // The rate is measures per second in whole numbers: 1,000,000 / 1,001 gives 999. One sample
    // neither marks the slot as filled nor touches slot 1.
    EXPECT_EQ(timer.m_Rate[0], 999);   // (19 + 20,001) / 20 = 1,001 µs
    EXPECT_EQ(timer.m_Filled[0], 0);
    EXPECT_EQ(timer.m_Rate[1], 1000000);
}

TEST_F(TimerTest, TwentyTicksFillTheSlot)
{
    cRTimer timer;
    for (int i = 0; i < RTIMER_SAMPLES; i++)
        MeasureOnce(timer, 1, 16666);
    // 1,000,000 / 16,666 is 60 once every initial sample has been replaced; the index has wrapped
    // to 0.
    EXPECT_EQ(timer.m_Rate[1], 60);
    EXPECT_EQ(timer.m_Filled[1], 1);
    EXPECT_EQ(timer.m_SampleIndex[1], 0);
}

TEST_F(TimerTest, NowCountsFromStartInMicroseconds)
{
    struct Case
    {
        int64_t frequency, startCounter, laterCounter, expected;
    };
    // At 3 GHz, 4,500,000,000 counts are 1.5 seconds. Thirty days come to about 7.8e15 counts, and
    // 3,000 more must still read as exactly 1 µs.
    const Case cases[] = {
        {1000000, 500, 1500, 1000},
        {3000000000LL, 0, 4500000000LL, 1500000},
        // A processor-speed counter after days of uptime: counter × 1,000,000 would overflow.
        {3000000000LL, 3000000000LL * 86400 * 30, 3000000000LL * 86400 * 30 + 3000, 1},
    };
    for (const Case& c : cases)
    {
        gFrequency = c.frequency;
        gCounter = c.startCounter;
        cRTimer timer;
        timer.Start();
        gCounter = c.laterCounter;
        EXPECT_EQ(timer.Now(), c.expected) << "frequency " << c.frequency;
    }
}

TEST_F(TimerTest, WithoutACounterTheWallClockIsUsed)
{
    // A frequency of 0 means there is no counter. The fallback needs no Start and moves in whole
    // milliseconds.
    gFrequency = 0;
    cRTimer timer;
    int64_t before = timer.Now();
    EXPECT_GT(before, 1000000000LL * 1000000);   // microseconds since 1970
    EXPECT_EQ(before % 1000, 0);
}

TEST_F(TimerTest, WaitSecondsReadsADrivenClockUntilItIsThere)
{
    // Time passes only when the clock is read, so the wait must keep reading it or never end. At
    // 1,000 µs a read, the 3,000 limit lets a zero wait make only a couple of reads.
    gStepPerRead = 1000;
    int64_t start = gTimer.Now();
    RShellWaitSeconds(0);
    EXPECT_LE(gTimer.Now() - start, 3000);

    start = gTimer.Now();
    RShellWaitSeconds(0.25f);
    EXPECT_GE(gTimer.Now() - start, 250000);
}

TEST_F(TimerTest, WaitSecondsSleepsOnTheSystemClock)
{
    RShellSetClockSource(nullptr);
    // Restarted after the switch, so that gTimer counts from the system clock and not from a fake
    // start.
    gTimer.Start();
    timespec cpuBefore, cpuAfter;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuBefore);
    int64_t start = gTimer.Now();
    RShellWaitSeconds(0.1f);
    int64_t waited = gTimer.Now() - start;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAfter);
    EXPECT_GE(waited, 100000);
    // A spin would burn the whole wait on the processor.
    int64_t cpu = (cpuAfter.tv_sec - cpuBefore.tv_sec) * 1000000 + (cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1000;
    // Process CPU time hardly moves during a sleep; for a wait of 100,000 µs it must stay under
    // 50,000.
    EXPECT_LT(cpu, waited / 2);
}
