/*
 * Checks the shell's random numbers: the generator, the int and float draws scaled from it, and
 * the table that Rrand() walks. The fixture puts the generator back to its fixed start before a
 * test and takes out an injected source after it. Scaling is tested with one chosen draw fed in
 * through RShellSetRandSource(), table order with a counter that makes entry i hold i.
 */
#include "shell/RMathsTables.h"
#include "shell/RRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // The source is a plain function pointer that carries no state, so the value has to sit in a
    // global.
    int gNextValue = 0;
    int FixedValue() { return gNextValue; }

    int gCounter = 0;
    int Counter() { return gCounter++; }

    class RandomTest : public ::testing::Test
    {
    protected:
        void SetUp() override { RShellResetRand(); }
        void TearDown() override { RShellSetRandSource(nullptr); }

        // The next call of the random functions draws this value.
        void Draw(int value)
        {
            gNextValue = value;
            RShellSetRandSource(FixedValue);
        }
    };
}

TEST_F(RandomTest, GeneratorStartsTheSameEveryRun)
{
    std::vector<int> first, second;
    for (int i = 0; i < 1000; i++)
        first.push_back(RShellRand());
    RShellResetRand();
    for (int i = 0; i < 1000; i++)
        second.push_back(RShellRand());
    EXPECT_EQ(first, second);
}

TEST_F(RandomTest, GeneratorCoversItsWholeRangeEvenly)
{
    // Ten draws for each of the 32,768 values, so a bucket of 4,096 values expects 40,960 hits,
    // give or take 4,096. The start is fixed, so the counts are the same in every run.
    const int draws = 327680;
    int buckets[8] = {};
    int lowest = RRANDOM_MAX, highest = 0;
    for (int i = 0; i < draws; i++)
    {
        int value = RShellRand();
        // These two must end the test: a value out of range would index outside buckets.
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RRANDOM_MAX);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        buckets[value / 4096]++;
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, RRANDOM_MAX);
    for (int count : buckets)
        EXPECT_NEAR(count, draws / 8, draws / 80);
}

TEST_F(RandomTest, InjectedSourceIsReadAndTheGeneratorGoesOnAfterIt)
{
    int firstOfGenerator = RShellRand();
    int secondOfGenerator = RShellRand();
    RShellResetRand();
    EXPECT_EQ(RShellRand(), firstOfGenerator);

    Draw(1234);
    EXPECT_EQ(RShellRand(), 1234);
    EXPECT_EQ(RShellRandomInt(32768), 1234);
    RShellSetRandSource(nullptr);
    // The injected draws did not move the generator, so it goes on with its second value.
    EXPECT_EQ(RShellRand(), secondOfGenerator);
}

TEST_F(RandomTest, RandomIntScalesTheDrawAndTruncatesTowardsZero)
{
    struct Case
    {
        int n, drawn, expected;
    };
    // The result is n * drawn / 32768: 10 with 32767 is 9.99 and gives 9. For -10 with 1 the
    // quotient is -0.0003, which a right shift would round down to -1.
    const Case cases[] = {
        {10, 0, 0},
        {10, 32767, 9},
        {6, 16384, 3},
        {1, 32767, 0},
        {0, 32767, 0},
        {65536, 32767, 65534},
        {100000, 32767, 99996},     // past 65,536 the product no longer fits 32 bits
        {-10, 32767, -9},
        {-10, 1, 0},
    };
    for (const Case& c : cases)
    {
        Draw(c.drawn);
        EXPECT_EQ(RShellRandomInt(c.n), c.expected) << c.n << " with " << c.drawn;
    }
}

TEST_F(RandomTest, RandomFloatsStopShortOfTheirBound)
{
    struct Case
    {
        float m;
        int drawn;
        float unsignedValue, signedValue;
    };
    // The unsigned value is m * drawn / 32768 and the signed one is twice that minus m: 2.5 with
    // 8192 gives 0.625 and 1.25 - 2.5 = -1.25.
    const Case cases[] = {
        {1.0f, 0, 0.0f, -1.0f},
        {1.0f, 16384, 0.5f, 0.0f},
        {1.0f, 32767, 32767.0f / 32768, 16383.0f / 16384},
        {2.5f, 0, 0.0f, -2.5f},
        {2.5f, 8192, 0.625f, -1.25f},
    };
    for (const Case& c : cases)
    {
        Draw(c.drawn);
        EXPECT_EQ(RShellRandomFloat(c.m), c.unsignedValue) << c.m << " with " << c.drawn;
        EXPECT_EQ(RShellRandomSigned(c.m), c.signedValue) << c.m << " with " << c.drawn;
    }
    const float bounds[] = {1.0f, 3.7f, 0.3f, 1000.0f, 1e-3f};
    Draw(RRANDOM_MAX);
    for (float m : bounds)
    {
        EXPECT_LT(RShellRandomFloat(m), m);
        EXPECT_LT(RShellRandomSigned(m), m);
    }
}

TEST_F(RandomTest, TableIsFilledInDrawOrder)
{
    gCounter = 0;
    RShellSetRandSource(Counter);
    gRandomIndex = 77;
    RShellFillRandomTable();
    EXPECT_EQ(gCounter, RRANDOM_TABLE);
    EXPECT_EQ(gRandomIndex, 0);
    for (int i = 0; i < RRANDOM_TABLE; i++)
        ASSERT_EQ(gRandomTable[i], i);
}

TEST_F(RandomTest, TableCycleReturnsEntryZeroLast)
{
    gCounter = 0;
    RShellSetRandSource(Counter);
    RShellFillRandomTable();
    // Rrand() steps the index before it reads, so the first call gives entry 1 and entry 0 comes
    // only after the wrap.
    for (int i = 1; i < RRANDOM_TABLE; i++)
        ASSERT_EQ(Rrand(), i);
    EXPECT_EQ(Rrand(), 0);
    EXPECT_EQ(gRandomIndex, 0);
    EXPECT_EQ(Rrand(), 1);
    EXPECT_EQ(gCounter, RRANDOM_TABLE);   // the table never draws again
}

TEST_F(RandomTest, StartUpDrawsTheTableFromTheFixedStart)
{
    std::vector<int> expected;
    for (int i = 0; i < RRANDOM_TABLE; i++)
        expected.push_back(RShellRand());
    RShellResetRand();
    RShellInitMaths();
    EXPECT_EQ(std::vector<int>(gRandomTable, gRandomTable + RRANDOM_TABLE), expected);
    EXPECT_EQ(Rrand(), expected[1]);
}
