/*
 * Checks the table-driven sine, cosine, tangent and square root, and the arc functions beside
 * them, against exact entries, hand-worked values and the C library. All of them rely on
 * RShellInitMaths, which fills the tables once before the first test. An angle is turned into one
 * of 8,192 steps and the entry is read without blending, so a test can demand equality with an
 * entry but only closeness to the true function. One test changes a table entry for a moment and
 * puts it back, because the tables are shared by the whole program.
 */
#include "shell/RMathsTables.h"
#include "tests/support/Pi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

    class MathsTablesTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { RShellInitMaths(); }
    };

    // Builds a float from its bit pattern; memcpy avoids reading an integer through a float
    // pointer, which the language leaves undefined.
    float FromBits(uint32_t bits)
    {
        float f;
        memcpy(&f, &bits, 4);
        return f;
    }
}

// The index is angle × 8192 / 2π, rounded to the nearest whole number and masked with 8191. For
// −100 that is −130,380, and adding sixteen turns of 8,192 gives 692.
TEST_F(MathsTablesTest, AnglesPickTheNearestStepOfEitherSign)
{
    struct Case
    {
        float angle;
        int index;
    };
    const Case cases[] = {
        {0.0f, 0},
        {kPi / 2, 2048},
        {-kPi / 2, 6144},      // −2048 AND 8191
        {kPi, 4096},
        {2 * kPi, 0},          // a whole turn reads entry 0 again
        {-2 * kPi, 0},
        {3 * kPi, 4096},
        {0.00038f, 0},         // below half a step
        {0.00039f, 1},         // above half a step
        {-0.00039f, 8191},
        {-100.0f, (int)(lrint(-100.0 * 0.15915494f * 8192) & 8191)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RMathsTableIndex(c.angle), c.index) << c.angle;
        EXPECT_EQ(Rsin(c.angle), gSinTable[c.index]) << c.angle;
        EXPECT_EQ(Rcos(c.angle), gCosTable[c.index]) << c.angle;
    }
}

// The float step is a hair off, but near a peak a sine changes only with the square of the error,
// so these entries round to exactly ±1. The cosine of π/2 is missing here because its entry is not
// exactly 0.
TEST_F(MathsTablesTest, QuarterTurnsReadExactValues)
{
    EXPECT_EQ(Rcos(0), 1.0f);
    EXPECT_EQ(Rsin(0), 0.0f);
    EXPECT_EQ(Rsin(-kPi / 2), -1.0f);
    EXPECT_EQ(Rsin(kPi / 2), 1.0f);
    EXPECT_EQ(Rcos(kPi), -1.0f);
    EXPECT_EQ(Rcos(2 * kPi), 1.0f);
}

TEST_F(MathsTablesTest, EveryEntryIsTheRoundedFunctionOfItsStep)
{
    // 2π as a float, so entry 2048 lies a hair past π/2 and its cosine is just below 0.
    const double step = 6.2831855f / 8192.0;
    // 6e-8 is just over one float step between 0.5 and 1 (2^-24, about 5.96e-8), so an entry there
    // may differ in its last bit only.
    for (int i = 0; i < RMATHS_TRIG_TABLE; i++)
    {
        ASSERT_NEAR(gSinTable[i], (float)sin(i * step), 6e-8) << i;
        ASSERT_NEAR(gCosTable[i], (float)cos(i * step), 6e-8) << i;
    }
    EXPECT_LT(gCosTable[2048], 0.0f);
    EXPECT_GT(gCosTable[2048], -1e-7f);
}

TEST_F(MathsTablesTest, TangentDividesTheTableValues)
{
    EXPECT_EQ(Rtan(0), 0.0f);
    EXPECT_NEAR(Rtan(kPi / 4), 1.0f, 1e-6);
    EXPECT_NEAR(Rtan(-kPi / 4), -1.0f, 1e-6);
    // The table cosine of a quarter turn is tiny and negative, not 0.
    float quarter = Rtan(kPi / 2);
    // The cosine entry is about −4.4e-8, so 1 divided by it is near −2.3e7.
    EXPECT_LT(quarter, -1e7f);
}

TEST_F(MathsTablesTest, TangentOfAnExactZeroCosineIsAMillion)
{
    // The real entry is not 0, so the zero case has to be planted; it is taken out again before
    // the check.
    float saved = gCosTable[2048];
    gCosTable[2048] = 0.0f;
    float quarter = Rtan(kPi / 2);
    gCosTable[2048] = saved;
    EXPECT_EQ(quarter, 1000000.0f);
}

TEST_F(MathsTablesTest, ArcTangentQuadrantsAndAxes)
{
    struct Case
    {
        float y, x, expected;
    };
    const Case cases[] = {
        {1, 0, kPi / 2},
        {-1, 0, -kPi / 2},
        {0, 0, -kPi / 2},      // y ≤ 0 and x ≤ 0: a − π with a = π/2
        {0, -1, -kPi},
        {0, 1, -0.0f},
        {1, 1, kPi / 4},
        {1, -1, 3 * kPi / 4},
        {-1, -1, -3 * kPi / 4},
        {-1, 1, -kPi / 4},
        {2, 1, atanf(2.0f)},
        {-0.5f, -3, atanf(0.5f / 3) - kPi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Ratan2(c.y, c.x), c.expected, 1e-6) << c.y << ", " << c.x;
    // EXPECT_NEAR cannot tell −0 from 0, so the sign is read by itself.
    EXPECT_TRUE(std::signbit(Ratan2(0, 1)));
    // With y = 0 and x < 0 the result is −π, where atan2f gives +π for a positive zero.
    EXPECT_EQ(Ratan2(0, -1), -3.1415927f);
}

TEST_F(MathsTablesTest, ArcTangentAgreesWithTheLibraryOffTheNegativeXAxis)
{
    for (int i = 0; i < 720; i++)
    {
        // The half step gives −179.75°, −179.25° and so on, which never lands on an axis, so the
        // −π case above is not met.
        float angle = -kPi + (i + 0.5f) * (2 * kPi / 720);
        float y = 3.0f * sinf(angle), x = 3.0f * cosf(angle);
        ASSERT_NEAR(Ratan2(y, x), atan2f(y, x), 2e-6) << angle;
    }
}

TEST_F(MathsTablesTest, ArcCosineIsTheLibrarys)
{
    EXPECT_EQ(Racos(1.0f), 0.0f);
    EXPECT_NEAR(Racos(0.0f), kPi / 2, 1e-7);
    EXPECT_NEAR(Racos(-1.0f), kPi, 1e-7);
}

TEST_F(MathsTablesTest, SquareRootEdgeValues)
{
    struct Case
    {
        float x, expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {4.0f, 2.0f},
        {2.0f, sqrtf(2.0f)},
        {0.25f, 0.5f},
        {0.5f, sqrtf(0.5f)},
        {9.0f, 3.0f},
        {1048576.0f, 1024.0f},
        {1.0f / 1048576.0f, 1.0f / 1024.0f},
        {1.0f + 1.0f / 1048576.0f, 1.0f},   // bits below the top 15 are cut first
        {FromBits(0x3FFFFFFF), sqrtf(FromBits(0x3FFFFF00))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rsqrt(c.x), c.expected) << c.x;
}

TEST_F(MathsTablesTest, SquareRootIsCorrectlyRoundedOnFifteenBitMantissas)
{
    // Every table entry, in an odd and an even exponent, above and below 1.
    const uint32_t exponents[] = {0x3F800000, 0x40000000, 0x1F800000, 0x5F000000};
    // The four exponents stand for 1, 2, 2^-64 and 2^63. Shifting i by 8 fills the top 15 mantissa
    // bits and leaves the low 8 zero, so nothing is cut and the root must equal sqrtf to the last
    // bit.
    for (uint32_t exponent : exponents)
        for (uint32_t i = 0; i < 32768; i++)
        {
            float x = FromBits(exponent | (i << 8));
            ASSERT_EQ(Rsqrt(x), sqrtf(x)) << std::hexfloat << x;
        }
}

TEST_F(MathsTablesTest, SquareRootHasFifteenBitsOverAWideSweep)
{
    // Cutting to 15 mantissa bits errs by under 2^-15 of x, so by under 2^-16 of the root.
    const double bound = ldexp(1.0, -16) + ldexp(1.0, -23);
    // The factor 1.0013 gives about 106,000 values across sixty powers of ten.
    for (double x = 1e-30; x < 1e30; x *= 1.0013)
    {
        float f = (float)x;
        double exact = sqrt((double)f);
        ASSERT_LE(fabs(Rsqrt(f) - exact) / exact, bound) << f;
        // Cutting bits only makes the input smaller, so the root may fall short of the exact one
        // but not pass it.
        ASSERT_LE(Rsqrt(f), (float)exact) << f;
    }
}
