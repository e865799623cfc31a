/*
 * Runs the picture filters on small made-up pictures and compares single pixels with values worked
 * out by hand. The cases cover resizing, levels, saturation, emboss, hue shift, repainting from an
 * index of table rows, and level thumbnails. Pixels are packed as blue, green, red and alpha from
 * the low byte up, and row 0 is the bottom of the picture. Ownership differs between filters: a
 * successful resize frees its source and returns a new picture, while the others work in place or
 * leave the capture to the caller. The fixture compares the tracked blocks before and after each
 * test to hold them to that.
 */
#include "shell/RHsv.h"
#include "shell/RPictureFilters.h"
#include "shell/RRandom.h"
#include "tests/shell/PictureFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace fixtures;

namespace
{
    // Every test frees what it makes; a block left over is a leak of the filter.
    class PictureFilterTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_Blocks = TrackedBlocks(); }
        void TearDown() override { EXPECT_EQ(TrackedBlocks(), m_Blocks) << "tracked blocks left behind"; }
        int m_Blocks = 0;
    };

    // Channel 0 is blue, 1 green, 2 red and 3 alpha, matching the order in which Pack takes them.
    unsigned Channel(uint32_t bgra, int c) { return (bgra >> (8 * c)) & 0xFF; }
}

TEST_F(PictureFilterTest, ResizeAveragesBoxesAndFreesTheSource)
{
    // Blue counts columns, green rows; the boxes start half a box up.
    cRTga* source = MakeTga(4, 4, 32, [](int x, int y) { return Pack(10 * x, 10 * y, 100, 200); });
    // From here on the source belongs to the filter, and only the returned picture may be read or
    // freed.
    cRTga* small = RShellResizeImage(source, 2, 2);
    ASSERT_NE(small, source);
    EXPECT_EQ(small->Width(), 2);
    EXPECT_EQ(small->Height(), 2);
    EXPECT_EQ(small->Bits(), 32);
    struct Case
    {
        int x, y;
        uint32_t expected;
    };
    // The first case averages blue 0 and 10 to 5, and green 10 and 20 to 15. In the upper row the
    // box would reach row 4, so row 3 is counted twice and green stays 30 instead of falling
    // outside the picture.
    const Case cases[] = {
        {0, 0, Pack(5, 15, 100, 200)},    // columns 0-1, rows 1-2
        {1, 0, Pack(25, 15, 100, 200)},   // columns 2-3
        {0, 1, Pack(5, 30, 100, 200)},    // rows 3 and 3 again, held inside the picture
        {1, 1, Pack(25, 30, 100, 200)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bgra(small, c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(TrackedBlocks(), m_Blocks + 1) << "the source is freed";
    RShellFree(small);
}

TEST_F(PictureFilterTest, ResizeCapsEveryChannelAt253)
{
    struct Case
    {
        int bits;
        int width, height, toWidth, toHeight;
    };
    // The cap applies to alpha as well as colour, and to shrinking, enlarging and uneven boxes
    // alike, in both pixel sizes.
    const Case cases[] = {
        {32, 4, 4, 2, 2},
        {24, 8, 6, 4, 3},
        {32, 6, 6, 3, 2},   // uneven boxes
        {24, 2, 2, 4, 4},   // enlarging picks single pixels
        {32, 5, 3, 1, 1},
    };
    for (const Case& c : cases)
    {
        // Not freed here: the resize takes it over, and the block count at the end of the test
        // confirms that.
        cRTga* white = MakeTga(c.width, c.height, c.bits, [](int, int) { return 0xFFFFFFFFu; });
        cRTga* resized = RShellResizeImage(white, c.toWidth, c.toHeight);
        ASSERT_EQ(resized->Bits(), c.bits);
        ASSERT_EQ(resized->Width(), c.toWidth);
        for (int y = 0; y < c.toHeight; y++)
            for (int x = 0; x < c.toWidth; x++)
                for (int k = 0; k < c.bits / 8; k++)
                    EXPECT_EQ(Channel(Bgra(resized, x, y), k), 253u) << c.width << "x" << c.height << " at " << x << "," << y;
        RShellFree(resized);
    }
}

TEST_F(PictureFilterTest, ShrinkingALargePictureToOnePixelAveragesEveryChannel)
{
    // 4000 x 4000 samples of 253 sum past what 32 bits hold.
    cRTga* white = RShellNewTga(4000, 4000, 32);
    ASSERT_NE(white, nullptr);
    // The sum for one channel is 16,000,000 × 253 = 4,048,000,000, well above the signed 32-bit
    // limit of 2,147,483,647. A sum kept in an int would overflow and give a wrong average.
    memset(white->Pixels(), 0xFF, size_t(4000) * 4000 * 4);
    cRTga* dot = RShellResizeImage(white, 1, 1);
    ASSERT_EQ(dot->Width(), 1);
    EXPECT_EQ(Bgra(dot, 0, 0), 0xFDFDFDFDu);
    RShellFree(dot);
}

TEST_F(PictureFilterTest, ResizeToNothingKeepsTheSource)
{
    cRTga* source = MakeTga(4, 4, 32, [](int, int) { return 0x12345678u; });
    LogCapture log;
    // On a refused size the same pointer comes back with its pixels untouched, so the caller still
    // owns it and frees it below.
    EXPECT_EQ(RShellResizeImage(source, 0, 2), source);
    EXPECT_NE(log.Text().find("***** ERROR ***** Cannot resize a picture of 4 x 4 to 0 x 2"), std::string::npos);
    EXPECT_EQ(Bgra(source, 3, 3), 0x12345678u);
    RShellFree(source);
}

namespace
{
    // Every channel value 0 to 255 once, in a 24-bit and a 32-bit picture.
    cRTga* Ramp(int bits)
    {
        // Red uses x with some bits flipped, which is again each value from 0 to 255 once but in
        // another order. The three channels of a pixel therefore mostly differ, and a mix-up
        // between them would show.
        return MakeTga(256, 1, bits, [](int x, int) { return Pack(x, 255 - x, x ^ 0x5A, 255); });
    }
}

TEST_F(PictureFilterTest, LevelsCurves)
{
    struct Case
    {
        const char* what;
        float brightness, contrast;
        uint8_t mask;
        // Gives the expected output for one source channel value. The same curve is applied to
        // blue, green and red.
        std::function<int(int)> expected;
        int tolerance;   // where the curve lands on a half, single precision may round either way
    };
    // Contrast stretches values about 0.4 of full scale. Doubled, the curve works out as 2v − 102:
    // 150 becomes 198, values up to 51 end at 0 and values from 179 end at 255. With contrast 0
    // only the pivot is left, 102.
    const Case cases[] = {
        {"identity", 0, 1, 255, [](int v) { return v; }, 0},
        {"low bits masked", 0, 1, 0xF0, [](int v) { return v & 0xF0; }, 0},
        {"bright clamps to white", 1, 1, 255, [](int) { return 255; }, 0},
        {"dark clamps to black", -1, 1, 255, [](int) { return 0; }, 0},
        {"flat contrast", 0, 0, 255, [](int) { return 102; }, 0},   // 0.4 × 255
        {"double contrast about 0.4", 0, 2, 255,
         [](int v) { return int(std::lround(std::clamp((v / 255.0 - 0.4) * 2 + 0.4, 0.0, 1.0) * 255)); }, 1},
    };
    for (int bits : {24, 32})
        for (const Case& c : cases)
        {
            cRTga* picture = Ramp(bits);
            RShellImageLevels(picture, c.brightness, c.contrast, 0, c.mask);
            for (int x = 0; x < 256; x++)
            {
                uint32_t p = Bgra(picture, x, 0);
                const int source[3] = {x, 255 - x, x ^ 0x5A};
                for (int k = 0; k < 3; k++)
                    ASSERT_NEAR(int(Channel(p, k)), c.expected(source[k]), c.tolerance)
                        << c.what << " at " << bits << " bits, value " << source[k];
                if (bits == 32)
                {
                    // Alpha stays at 255 even where the colours are driven to black or have their
                    // low bits masked off.
                    ASSERT_EQ(Channel(p, 3), 255u) << c.what;
                }
            }
            RShellFree(picture);
        }
}

namespace
{
    // Replaces the random source with a fixed value, which makes the noise in the next test exact.
    int gDraw = 0;
    int FixedDraw() { return gDraw; }
}

TEST_F(PictureFilterTest, LevelsNoiseTouchesOnlyShownPixels)
{
    // The shown pixels have alpha 1, the smallest that is not transparent, so the test pins the
    // limit at 0. Green at 250 leaves too little room for the noise of 24 and has to clamp.
    cRTga* picture = MakeTga(3, 1, 32, [](int x, int) { return x == 1 ? Pack(10, 20, 30, 0) : Pack(10, 250, 30, 1); });
    gDraw = 32767;   // RShellRandomInt(25) = 24
    RShellSetRandSource(FixedDraw);
    RShellImageLevels(picture, 0, 1, 0.1f, 255);
    // Stops the fixed draw from reaching later tests.
    RShellSetRandSource(nullptr);
    EXPECT_EQ(Bgra(picture, 0, 0), Pack(34, 255, 54, 1)) << "noise added, clamped at 255";
    EXPECT_EQ(Bgra(picture, 1, 0), Pack(10, 20, 30, 0)) << "transparent pixels stay";
    EXPECT_EQ(Bgra(picture, 2, 0), Pack(34, 255, 54, 1));
    RShellFree(picture);
}

TEST_F(PictureFilterTest, SaturateMovesTowardsTheLargestChannel)
{
    struct Case
    {
        float amount;
        uint32_t colour, expected;
    };
    // Each channel becomes max − (max − channel) × amount, clamped to a byte. With amount 0.5 and
    // a largest channel of 200, blue goes from 10 to 200 − 95 = 105 and red from 50 to 125. Amount
    // 0 gives grey at the largest channel, and 1 changes nothing.
    const Case cases[] = {
        {0, Pack(10, 200, 50), Pack(200, 200, 200)},
        {1, Pack(10, 200, 50), Pack(10, 200, 50)},
        {0.5f, Pack(10, 200, 50), Pack(105, 200, 125)},
        {0.25f, Pack(0, 1, 255), Pack(191, 192, 255)},   // 255 − 63.75 rounds to 191
        {2, Pack(10, 200, 50), Pack(0, 200, 0)},         // clamped below
        {-1, Pack(10, 200, 50), Pack(255, 200, 255)},    // clamped above
        {0, Pack(90, 90, 90), Pack(90, 90, 90)},
    };
    // Alpha 9 stands for a barely shown pixel: it is filtered like an opaque one and keeps its
    // alpha. The colours have no alpha of their own here, so it can be added with a bitwise or.
    for (const Case& c : cases)
        for (unsigned alpha : {0u, 9u, 255u})
        {
            cRTga* picture = MakeTga(1, 1, 32, [&](int, int) { return c.colour | (alpha << 24); });
            RShellSaturateImage(picture, c.amount);
            // Transparent pixels are left as they are.
            uint32_t expected = (alpha == 0 ? c.colour : c.expected) | (alpha << 24);
            EXPECT_EQ(Bgra(picture, 0, 0), expected) << "amount " << c.amount << " alpha " << alpha;
            RShellFree(picture);
        }
    // A 24-bit picture has no alpha to mark a pixel as transparent, so each case is expected to
    // change as a shown pixel would.
    for (const Case& c : cases)
    {
        cRTga* picture = MakeTga(1, 1, 24, [&](int, int) { return c.colour; });
        RShellSaturateImage(picture, c.amount);
        EXPECT_EQ(Bgra(picture, 0, 0), c.expected) << "24 bits, amount " << c.amount;
        RShellFree(picture);
    }
}

TEST_F(PictureFilterTest, EmbossLightsFromTheLowerRight)
{
    // One colour: unchanged.
    cRTga* flat = MakeTga(5, 5, 32, [](int x, int y) { return Pack(60, 120, 180, 10 * x + y); });
    // On one colour the two neighbours cancel out, leaving (2v + v − v) / 2 = v. The alpha differs
    // from pixel to pixel, so any mixing of alpha between neighbours would show.
    RShellEmbossImage(flat);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(Bgra(flat, x, y), Pack(60, 120, 180, 10 * x + y)) << x << "," << y;
    RShellFree(flat);

    // One bright pixel at (2, 2) on grey 100.
    cRTga* spot = MakeTga(5, 5, 32, [](int x, int y) { return x == 2 && y == 2 ? Pack(250, 250, 250, 77) : Pack(100, 100, 100, 77); });
    RShellEmbossImage(spot);
    struct Case
    {
        int x, y;
        unsigned value;
    };
    // The result is (2 × own + lower right − upper left) / 2. Because rows are stored bottom up,
    // lower right is (x + 1, y − 1) and upper left is (x − 1, y + 1), which is why the spot at (2,
    // 2) affects (1, 3) and (3, 1).
    const Case cases[] = {
        {2, 2, 250},   // (2 × 250 + 100 − 100) / 2
        {1, 3, 175},   // its lower right neighbour is the spot: (200 + 250 − 100) / 2
        {3, 1, 25},    // its upper left neighbour is the spot: (200 + 100 − 250) / 2
        {1, 1, 100},
        {3, 3, 100},
        {0, 0, 100},   // border pixels stay
        {4, 4, 100},
    };
    for (const Case& c : cases)
    {
        uint32_t p = Bgra(spot, c.x, c.y);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(Channel(p, k), c.value) << c.x << "," << c.y;
        EXPECT_EQ(Channel(p, 3), 77u) << "alpha stays";
    }
    RShellFree(spot);

    // Sums beyond a byte clamp both ways.
    cRTga* edge = MakeTga(3, 3, 24, [](int x, int y) { return x == 2 && y == 0 ? 0xFFFFFF : x == 0 && y == 2 ? 0 : Pack(200, 5, 128); });
    RShellEmbossImage(edge);
    EXPECT_EQ(Bgra(edge, 1, 1), Pack(255, 132, 255)) << "(400 + 255 − 0) / 2 clamped; (10 + 255) / 2 = 132";
    RShellFree(edge);

    // The two corners are swapped for the strongest push downwards. The third channel gives (256 −
    // 255) / 2, whose half is dropped.
    cRTga* dark = MakeTga(3, 3, 24, [](int x, int y) { return x == 0 && y == 2 ? 0xFFFFFF : x == 2 && y == 0 ? 0 : Pack(20, 0, 128); });
    RShellEmbossImage(dark);
    EXPECT_EQ(Bgra(dark, 1, 1), Pack(0, 0, 0)) << "(40 − 255) / 2 and (256 − 255) / 2 = 0";
    RShellFree(dark);
}

TEST_F(PictureFilterTest, HueShiftTurnsColoursAndKeepsGreys)
{
    struct Case
    {
        double degrees;
        uint32_t pixel, expected;
        int tolerance;
    };
    // Positive degrees turn from red through green to blue, and negative ones go the other way
    // round. A grey has no saturation, so turning its hue leaves it alone. A full turn may be off
    // by one after the trip through hue, saturation and value and back.
    const Case cases[] = {
        {120, Pack(0, 0, 255), Pack(0, 255, 0), 0},     // red to green
        {240, Pack(0, 0, 255), Pack(255, 0, 0), 0},     // red to blue
        {-120, Pack(0, 0, 255), Pack(255, 0, 0), 0},    // backwards through 0
        {60, Pack(255, 0, 0), Pack(255, 0, 255), 0},    // blue to magenta
        {90, Pack(128, 128, 128), Pack(128, 128, 128), 0},
        {360, Pack(37, 201, 90), Pack(37, 201, 90), 1},
        {360, Pack(250, 3, 77), Pack(250, 3, 77), 1},
        {360, Pack(0, 0, 0), Pack(0, 0, 0), 0},
    };
    for (int bits : {24, 32})
        for (const Case& c : cases)
        {
            // The alpha of 0x42 should come through unchanged at 32 bits; at 24 bits only the
            // three colours are compared.
            cRTga* picture = MakeTga(1, 1, bits, [&](int, int) { return c.pixel | 0x42000000u; });
            RShellHueShiftImage(picture, c.degrees);
            uint32_t p = Bgra(picture, 0, 0);
            for (int k = 0; k < 3; k++)
                EXPECT_NEAR(int(Channel(p, k)), int(Channel(c.expected, k)), c.tolerance)
                    << c.degrees << " degrees on " << std::hex << c.pixel << " channel " << k;
            if (bits == 32)
            {
                EXPECT_EQ(Channel(p, 3), 0x42u);
            }
            RShellFree(picture);
        }
}

namespace
{
    // Marks the end of an index. The walks below test for it before looking at the sign of an
    // entry.
    const int16_t kEnd = RSHELL_HSV_INDEX_END;

    // What RShellApplyHsvTgaIndex paints from a row of hue 0, saturation 1, value 1.
    uint32_t Painted(double hue)
    {
        double r, g, b;
        RShellHsvToRgb(r, g, b, hue, 1, 1);
        // The fraction is cut off, not rounded. The comparisons with painted pixels are exact, so
        // the conversion here has to do the same as the filter.
        return Pack(unsigned(b * 255), unsigned(g * 255), unsigned(r * 255));
    }
}

TEST_F(PictureFilterTest, HsvIndexPhasesRepaintEachListedPixelOnce)
{
    // 5 × 3 picture; the index skips pixel 0, lists 1..4, skips 5..6, lists 7..13, skips 14.
    const int16_t index[] = {-1, 0, 0, 0, 0, -2, 0, 0, 0, 0, 0, 0, 0, -1, kEnd};
    const double table[] = {0, 0, 1, 1};
    const uint32_t untouched = Pack(9, 9, 9, 50);
    cRTga* picture = MakeTga(5, 3, 32, [&](int, int) { return untouched; });

    // Each phase gets its own hue, so a pixel painted by a second phase shows it.
    for (int phase = 0; phase < 4; phase++)
        RShellApplyHsvTgaIndex(phase, index, table, picture, 90.0 * phase, 0);

    // Confirms that the index holds the eleven painted pixels it was written for, so that the walk
    // below cannot pass on a list that paints too little.
    int listed = 0;
    for (int position = 0; index[position] != kEnd; position++)
        if (index[position] >= 0)
            listed++;
    ASSERT_EQ(listed, 11);

    // Two counters run side by side: position moves one entry at a time, while pixel moves by the
    // length of each skip.
    int pixel = 0;
    for (int position = 0; index[position] != kEnd; position++)
    {
        if (index[position] < 0)
        {
            for (int n = 0; n < -index[position]; n++, pixel++)
                EXPECT_EQ(Bgra(picture, pixel % 5, pixel / 5), untouched) << "skipped pixel " << pixel;
            continue;
        }
        // The phase is chosen by the entry's position in the index, not by the pixel, and skip
        // entries count too. Pixel 7 sits at entry 6, so phase 2 paints it with hue 180. The alpha
        // of 50 is kept.
        uint32_t expected = Painted(90.0 * (position % 4)) | (50u << 24);
        EXPECT_EQ(Bgra(picture, pixel % 5, pixel / 5), expected) << "pixel " << pixel << " at entry " << position;
        pixel++;
    }
    EXPECT_EQ(pixel, 15);
    RShellFree(picture);
}

TEST_F(PictureFilterTest, HsvIndexOnePhasePaintsAQuarter)
{
    const int16_t index[] = {0, 0, 0, 0, 0, 0, 0, 0, kEnd};
    const double table[] = {0, 0, 1, 1};
    for (int phase = 0; phase < 4; phase++)
    {
        cRTga* picture = MakeTga(8, 1, 32, [](int, int) { return Pack(1, 2, 3, 4); });
        // With no skips in the index, entries and pixels line up, and one call paints each fourth
        // pixel: phase 1 takes pixels 1 and 5. A full repaint therefore needs four calls with
        // phases 0 to 3.
        RShellApplyHsvTgaIndex(phase, index, table, picture, 0, 0);
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(Bgra(picture, x, 0), x % 4 == phase ? Painted(0) | (4u << 24) : Pack(1, 2, 3, 4)) << "phase " << phase << " pixel " << x;
        RShellFree(picture);
    }
}

TEST_F(PictureFilterTest, HsvIndexSpreadsHueAcrossColumnsAndWrapsIt)
{
    // Rows: 0 hue 300; 1 hue 10. Four columns, spread 120: column x adds 30 × x.
    const double table[] = {0, 300, 1, 1, 0, 10, 1, 1};
    // Pixel 0 row 0, skip 1, pixel 2 row 0, pixel 3 row 1, skip 6 (to column 1 of row 2), pixel 9 row 1.
    const int16_t index[] = {0, -1, 0, 1, -5, 1, kEnd};
    // The four calls together paint the listed pixels. The hue is the row's own plus the shift of
    // 20 plus 120 × column / width, and the column comes from the pixel's place in the picture, so
    // it stays right after a skip that runs over a row end.
    cRTga* picture = MakeTga(4, 3, 32, [](int, int) { return 0u; });
    for (int phase = 0; phase < 4; phase++)
        RShellApplyHsvTgaIndex(phase, index, table, picture, 20, 120);
    struct Case
    {
        int pixel;
        double hue;
    };
    const Case cases[] = {
        {0, 320},                // 300 + 20 + 0
        {2, 20},                 // 300 + 20 + 60 = 380, one turn off
        {3, 10 + 20 + 90},       // column 3
        {9, 10 + 20 + 30},       // the skip of 5 from column 0 lands in column 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bgra(picture, c.pixel % 4, c.pixel / 4), Painted(c.hue)) << "pixel " << c.pixel;
    // Pixel 1 is covered by the first skip and keeps its starting value.
    EXPECT_EQ(Bgra(picture, 1, 0), 0u);
    RShellFree(picture);
}

TEST_F(PictureFilterTest, HsvIndexStopsAtThePicturesEnd)
{
    // Lists six pixels of a four-pixel picture; the walk must not write past it.
    const int16_t index[] = {0, 0, -1, 0, 0, 0, 0, kEnd};
    const double table[] = {0, 0, 1, 1};
    cRTga* picture = MakeTga(2, 2, 32, [](int, int) { return 0u; });
    for (int phase = 0; phase < 4; phase++)
        RShellApplyHsvTgaIndex(phase, index, table, picture, 0, 0);
    // Pixel 3 is the last one in the picture and must still be painted, while pixel 2 is skipped.
    // The remaining entries point past the end and have nowhere to go.
    EXPECT_EQ(Bgra(picture, 1, 1), Painted(0));
    EXPECT_EQ(Bgra(picture, 0, 1), 0u);
    RShellFree(picture);
}

namespace
{
    // A mask whose alpha is opaque inside the square [lo, hi] each way.
    Bytes SquareMask(int size, int lo, int hi, int bits = 32)
    {
        // Room for the 18-byte header and the pixels, zeroed, so everything outside the square
        // starts out transparent. The bytes form a complete picture file that can be written to
        // disk as they are.
        Bytes b(18 + size_t(size) * size * bits / 8, 0);
        cRTga* mask = reinterpret_cast<cRTga*>(b.data());
        mask->InitHeader(size, size, bits);
        if (bits == 32)
            for (int y = lo; y <= hi; y++)
                for (int x = lo; x <= hi; x++)
                    mask->Pixels()[(y * size + x) * 4 + 3] = 255;
        return b;
    }

    // Adds a working folder for the mask file and a 64 × 64 thumbnail. The thumbnail lies in a
    // byte vector instead of a tracked block, so it does not enter the block count, and its pixels
    // start at zero.
    class ThumbnailTest : public PictureFilterTest
    {
    protected:
        void SetUp() override
        {
            PictureFilterTest::SetUp();
            // The mask is looked up by a relative path, so each test needs a folder of its own to
            // write it into.
            m_Folder = std::make_unique<WorkingFolder>();
            m_Thumbnail = reinterpret_cast<cRTga*>(m_Block.data());
            RShellInitTga(m_Thumbnail, 64, 64);
        }
        void TearDown() override
        {
            m_Folder.reset();
            PictureFilterTest::TearDown();
        }

        std::unique_ptr<WorkingFolder> m_Folder;
        Bytes m_Block = Bytes(18 + 64 * 64 * 4);
        cRTga* m_Thumbnail = nullptr;
    };
}

TEST_F(ThumbnailTest, ShapedByTheMaskAndOutlined)
{
    m_Folder->Write(RSHELL_THUMB_MASK, SquareMask(64, 8, 55));
    cRTga* capture = MakeTga(640, 480, 32, [](int, int) { return Pack(100, 150, 255, 255); });
    LogCapture log;
    RShellMakeThumbnail(m_Thumbnail, capture);
    EXPECT_NE(log.Text().find("Grab Tga\n"), std::string::npos);
    // Making a thumbnail does not take the capture over, unlike resizing, so the caller frees it.
    RShellFree(capture);

    // Red and alpha come in at 255 and leave at 253, the cap that resizing puts on each channel.
    // Blue and green lie below the cap and pass unchanged.
    const uint32_t shown = Pack(100, 150, 253, 253);
    const uint32_t outline = Pack(1, 1, 1, 120);
    const uint32_t hidden = Pack(100, 150, 253, 0);   // colour under a transparent mask
    struct Case
    {
        int x, y;
        uint32_t expected;
    };
    // The mask ends at 8 and 55. One pixel further out, along a row or column, lies the outline;
    // (6, 30) is two pixels away and stays hidden.
    const Case cases[] = {
        {8, 8, shown}, {55, 55, shown}, {30, 40, shown},
        {7, 30, outline}, {56, 30, outline}, {30, 7, outline}, {30, 56, outline},
        {7, 7, hidden},     // corners touch the shape only diagonally
        {56, 56, hidden},
        {0, 0, hidden}, {63, 63, hidden}, {6, 30, hidden},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bgra(m_Thumbnail, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(ThumbnailTest, BlackIsTransparentAndItsOutlineFollowsTheColour)
{
    m_Folder->Write(RSHELL_THUMB_MASK, SquareMask(64, 0, 63));
    // A black capture with a grey block in its middle.
    cRTga* capture = MakeTga(640, 480, 32, [](int x, int y) {
        return x >= 240 && x < 400 && y >= 160 && y < 320 ? Pack(80, 80, 80, 255) : Pack(0, 0, 0, 255);
    });
    RShellMakeThumbnail(m_Thumbnail, capture);
    RShellFree(capture);
    int shown = 0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            uint32_t p = Bgra(m_Thumbnail, x, y);
            // Alpha 253 marks a shown pixel here. A pixel without it must be either outline or
            // empty, depending on its four direct neighbours, and black counts as empty even
            // though the mask is opaque all over.
            if (Channel(p, 3) == 253)
            {
                EXPECT_GT(p & 0xFFFFFF, 0u) << x << "," << y;
                shown++;
                continue;
            }
            bool touches = false;
            const int dx[4] = {-1, 0, 1, 0}, dy[4] = {0, -1, 0, 1};
            for (int k = 0; k < 4; k++)
            {
                int nx = x + dx[k], ny = y + dy[k];
                // Neighbours beyond the picture's edge are left out, as they cannot be shown.
                if (nx >= 0 && ny >= 0 && nx < 64 && ny < 64 && Channel(Bgra(m_Thumbnail, nx, ny), 3) == 253)
                    touches = true;
            }
            EXPECT_EQ(p, touches ? Pack(1, 1, 1, 120) : 0u) << x << "," << y;
        }
    // The block covers a third of the capture's height: about a third of the thumbnail each way.
    EXPECT_GT(shown, 18 * 18);
    EXPECT_LT(shown, 24 * 24);
}

TEST_F(ThumbnailTest, UprightAndCutFromTheCentre)
{
    m_Folder->Write(RSHELL_THUMB_MASK, SquareMask(64, 0, 63));
    // Stored rows run bottom up: the top half of the capture is red, the bottom blue; the
    // sides outside the centre square are green. Samples start half a box (3.75 pixels) into
    // their box, so the square read is columns 83 to 562.
    cRTga* capture = MakeTga(640, 480, 32, [](int x, int y) {
        if (x < 83 || x > 562)
            return Pack(0, 200, 0, 255);
        return y >= 240 ? Pack(0, 0, 200, 255) : Pack(200, 0, 0, 255);
    });
    RShellMakeThumbnail(m_Thumbnail, capture);
    RShellFree(capture);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            uint32_t p = Bgra(m_Thumbnail, x, y);
            EXPECT_EQ(Channel(p, 1), 0u) << "a side column reached the thumbnail at " << x << "," << y;
            // Rows 33 and up must be pure red and rows 31 and down pure blue. Row 32, at the
            // change of colour, may mix the two, so only its green is checked.
            if (y >= 33)
            {
                EXPECT_EQ(p, Pack(0, 0, 200, 253)) << "top row " << y;
            }
            else if (y <= 31)
            {
                EXPECT_EQ(p, Pack(200, 0, 0, 253)) << "bottom row " << y;
            }
        }
}

TEST_F(ThumbnailTest, ASmallCaptureStillFillsIt)
{
    m_Folder->Write(RSHELL_THUMB_MASK, SquareMask(64, 0, 63));
    // Smaller than the thumbnail both ways, so pixels are repeated. The capture has no alpha
    // either, and its pixels must still come out as shown, right into the corners.
    cRTga* capture = MakeTga(40, 30, 24, [](int, int) { return Pack(5, 6, 7); });
    RShellMakeThumbnail(m_Thumbnail, capture);
    RShellFree(capture);
    EXPECT_EQ(Bgra(m_Thumbnail, 0, 0), Pack(5, 6, 7, 253));
    EXPECT_EQ(Bgra(m_Thumbnail, 63, 63), Pack(5, 6, 7, 253));
}

TEST_F(ThumbnailTest, MaskIsFreedEveryTime)
{
    m_Folder->Write(RSHELL_THUMB_MASK, SquareMask(64, 8, 55));
    cRTga* capture = MakeTga(64, 64, 32, [](int, int) { return Pack(1, 2, 3, 255); });
    // Counted after the capture is made, so the 50 rounds have to end with the same number. The
    // same capture serves each round, which also relies on it not being freed.
    int before = TrackedBlocks();
    for (int i = 0; i < 50; i++)
        RShellMakeThumbnail(m_Thumbnail, capture);
    EXPECT_EQ(TrackedBlocks(), before);
    RShellFree(capture);
}

TEST_F(ThumbnailTest, UnusableMaskLeavesTheThumbnailAlone)
{
    struct Case
    {
        const char* what;
        Bytes mask;
        const char* warning;
    };
    Bytes cut = SquareMask(64, 8, 55);
    // One byte short is enough for the file to be refused, although its header is still complete.
    cut.resize(cut.size() - 1);
    const Case cases[] = {
        {"missing", {}, "No level thumbnail made"},
        {"cut short", cut, "is cut short"},
        {"wrong size", SquareMask(32, 0, 31), "must be a 32-bit picture of 64 x 64"},
        {"24 bits", SquareMask(64, 0, 63, 24), "must be a 32-bit picture of 64 x 64"},
    };
    cRTga* capture = MakeTga(64, 64, 32, [](int, int) { return Pack(1, 2, 3, 255); });
    for (const Case& c : cases)
    {
        // A fresh folder for each case, so that a mask written by the previous one is not found.
        // An empty list of bytes stands for a file that does not exist.
        WorkingFolder folder;
        if (!c.mask.empty())
            folder.Write(RSHELL_THUMB_MASK, c.mask);
        LogCapture log;
        RShellMakeThumbnail(m_Thumbnail, capture);
        EXPECT_NE(log.Text().find(c.warning), std::string::npos) << c.what << ": " << log.Text();
        // Starts after the 18-byte header, which the setup has filled in. The pixels were zero
        // from the start and must still be, so a refused mask may not leave a half-made thumbnail.
        for (int i = 18; i < 18 + 64 * 64 * 4; i++)
            ASSERT_EQ(m_Block[i], 0) << c.what;
    }
    RShellFree(capture);
}
