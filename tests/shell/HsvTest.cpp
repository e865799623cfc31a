/*
 * These tests check the conversions between red-green-blue and hue-saturation-value in both
 * directions. Two tables compare each direction with values worked out by hand, a grid then sends
 * colours through both in turn, and a last test covers the setter of cRHsv. The tests share no
 * state, so they can run in any order.
 */
#include "shell/RHsv.h"

#include <gtest/gtest.h>

TEST(HsvTest, RgbToHsvOfPrimariesMixesAndGreys)
{
    struct Case
    {
        // Hue is in degrees, with -1 standing for no hue; the other values run from 0 to 1.
        double r, g, b, h, s, v;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1, 1},
        {0, 1, 0, 120, 1, 1},
        {0, 0, 1, 240, 1, 1},
        {1, 1, 0, 60, 1, 1},
        {0, 1, 1, 180, 1, 1},
        {1, 0, 1, 300, 1, 1},
        {1, 0, 0.5, 330, 1, 1},        // below 0 comes round by a turn
        {0.5, 0.25, 0.25, 0, 0.5, 0.5},
        {0.5, 0.5, 0.5, -1, 0, 0.5},   // grey has no hue
        {0, 0, 0, -1, 0, 0},           // black too, and no division by a max of 0
        {1, 1, 1, -1, 0, 1},
    };
    for (const Case& c : cases)
    {
        // No row expects a 7, so an output left unwritten fails the comparison.
        double h = 7, s = 7, v = 7;
        RShellRgbToHsv(c.r, c.g, c.b, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-12) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(s, c.s, 1e-12) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(v, c.v, 1e-12) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(HsvTest, HsvToRgbBySector)
{
    struct Case
    {
        double h, s, v, r, g, b;
    };
    // At hue 30 green is halfway up its 60 degree rise, hence 0.5. In the row with saturation 0.5
    // and value 0.8 the lower channels are 0.8 * (1 - 0.5) = 0.4.
    const Case cases[] = {
        {0, 1, 1, 1, 0, 0},
        {30, 1, 1, 1, 0.5, 0},
        {90, 1, 1, 0.5, 1, 0},
        {150, 1, 1, 0, 1, 0.5},
        {210, 1, 1, 0, 0.5, 1},
        {270, 1, 1, 0.5, 0, 1},
        {330, 1, 1, 1, 0, 0.5},
        {360, 1, 1, 1, 0, 0},          // a whole turn is red again
        {360, 0.5, 0.8, 0.8, 0.4, 0.4},
        {390, 1, 1, 1, 0.5, 0},
        {-30, 1, 1, 1, 0, 0.5},        // other sectors out of range read as the last
        {200, 0, 0.3, 0.3, 0.3, 0.3},  // no saturation: grey whatever the hue
        {-1, 0, 0.5, 0.5, 0.5, 0.5},
    };
    for (const Case& c : cases)
    {
        double r = 7, g = 7, b = 7;
        // The outputs come first here, but last in RShellRgbToHsv.
        RShellHsvToRgb(r, g, b, c.h, c.s, c.v);
        EXPECT_NEAR(r, c.r, 1e-12) << c.h;
        EXPECT_NEAR(g, c.g, 1e-12) << c.h;
        EXPECT_NEAR(b, c.b, 1e-12) << c.h;
    }
}

TEST(HsvTest, RoundTripKeepsEveryColourOfAGrid)
{
    for (int ri = 0; ri <= 10; ri++)
        for (int gi = 0; gi <= 10; gi++)
            for (int bi = 0; bi <= 10; bi++)
            {
                // Dividing whole counters keeps rounding errors from adding up along the grid. Its
                // greys also pass the hue of -1 back in.
                double r = ri / 10.0, g = gi / 10.0, b = bi / 10.0;
                double h, s, v, r2, g2, b2;
                RShellRgbToHsv(r, g, b, h, s, v);
                RShellHsvToRgb(r2, g2, b2, h, s, v);
                ASSERT_NEAR(r2, r, 1e-12) << r << " " << g << " " << b;
                ASSERT_NEAR(g2, g, 1e-12) << r << " " << g << " " << b;
                ASSERT_NEAR(b2, b, 1e-12) << r << " " << g << " " << b;
            }
}

TEST(HsvTest, SetFillsTheThreeValues)
{
    cRHsv hsv;
    hsv.Set(60, 1, 0.5);
    EXPECT_EQ(hsv.m_Hue, 60);
    EXPECT_EQ(hsv.m_Saturation, 1);
    EXPECT_EQ(hsv.m_Value, 0.5);
}
