// The developer batch's work on level pictures: its palette helpers, the tidying of what the
// converter made, and whole pictures turned into the colour-mapped form that the level
// decoder rebuilds.

#include "game/RThumbnailBatch.h"

#include "level/RLevelFile.h"
#include "shell/RTga.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    struct Colour
    {
        uint8_t b, g, r;
    };

    // A mapped picture whose palette starts with the colours and whose pixels are the
    // entries given, repeated over the picture.
    cRMappedPicture Mapped(const std::vector<Colour>& colours, const std::vector<int>& pixels)
    {
        cRMappedPicture picture;
        memset(&picture, 0, sizeof picture);
        for (size_t i = 0; i < colours.size(); i++)
        {
            picture.m_Palette[i][0] = colours[i].b;
            picture.m_Palette[i][1] = colours[i].g;
            picture.m_Palette[i][2] = colours[i].r;
        }
        for (int i = 0; i < RBATCH_PIXELS; i++)
            picture.m_Pixels[i] = uint8_t(pixels[size_t(i) % pixels.size()]);
        return picture;
    }

    std::vector<int> Entries(const cRMappedPicture& picture, size_t count)
    {
        return std::vector<int>(picture.m_Pixels, picture.m_Pixels + count);
    }

    bool IsBlack(const cRMappedPicture& picture, int entry)
    {
        return picture.m_Palette[entry][0] == 0 && picture.m_Palette[entry][1] == 0 && picture.m_Palette[entry][2] == 0;
    }

    // A level picture slot holding a 64 × 64 picture of 32 bits.
    std::vector<uint8_t> TrueColourSlot(uint32_t (*pixel)(int x, int y))
    {
        std::vector<uint8_t> slot(RLEVELFILE_PICTURE_SIZE, 0);
        cRTga* picture = reinterpret_cast<cRTga*>(slot.data());
        picture->InitHeader(RLEVELFILE_PICTURE_SIDE, RLEVELFILE_PICTURE_SIDE, 32);
        for (int y = 0; y < RLEVELFILE_PICTURE_SIDE; y++)
            for (int x = 0; x < RLEVELFILE_PICTURE_SIDE; x++)
            {
                const uint32_t v = pixel(x, y);
                memcpy(picture->Pixels() + (y * RLEVELFILE_PICTURE_SIDE + x) * 4, &v, 4);
            }
        return slot;
    }
}

TEST(PaletteHelpersTest, AMergedEntryGoesBlackAndItsPixelsTakeTheNearestLowerEntry)
{
    struct Case
    {
        const char* name;
        std::vector<Colour> colours;
        int merged;
        int into;
    };
    const Case cases[] = {
        {"the nearest by the sum of squares", {{0, 0, 0}, {100, 100, 100}, {90, 0, 0}, {95, 95, 95}}, 3, 1},
        // 10 away both ways: the lower entry wins.
        {"a tie goes to the lower entry", {{50, 50, 40}, {50, 50, 60}, {50, 50, 50}}, 2, 0},
        {"only entries below it count", {{200, 0, 0}, {0, 0, 9}, {0, 0, 10}}, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cRMappedPicture picture = Mapped(c.colours, {0, 1, 2, c.merged});
        MergeNearestPaletteColour(c.merged, &picture);
        EXPECT_TRUE(IsBlack(picture, c.merged));
        EXPECT_EQ(picture.m_Pixels[3], c.into);
        for (int i = 0; i < RBATCH_PIXELS; i++)
            ASSERT_NE(picture.m_Pixels[i], c.merged);
        // The other entries keep their colours.
        EXPECT_EQ(picture.m_Palette[c.into][2], c.colours[c.into].r);
    }
}

TEST(PaletteHelpersTest, TheDarkestEntryBecomesBlack)
{
    struct Case
    {
        const char* name;
        std::vector<Colour> colours;
        int count;
        int darkest;
    };
    const Case cases[] = {
        {"not black before", {{90, 90, 90}, {10, 20, 5}, {200, 1, 1}}, 3, 1},
        {"a tie goes to the lower entry", {{90, 90, 90}, {0, 0, 3}, {3, 0, 0}}, 3, 1},
        // Entries from the count on are not looked at.
        {"within the count only", {{40, 40, 40}, {30, 30, 30}, {1, 1, 1}}, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cRMappedPicture picture = Mapped(c.colours, {0});
        BlackenNearestToBlack(c.count, &picture);
        for (int e = 0; e < int(c.colours.size()); e++)
            EXPECT_EQ(IsBlack(picture, e), e == c.darkest) << e;
    }
}

TEST(PaletteHelpersTest, CompactionMovesTheUsedEntriesForwardAndRenumbersThePixels)
{
    std::vector<Colour> colours(256, Colour{7, 7, 7});
    colours[3] = {255, 254, 1};
    colours[10] = {20, 30, 40};
    colours[200] = {50, 60, 70};
    cRMappedPicture picture = Mapped(colours, {200, 3, 10, 3});
    EXPECT_EQ(CompactPalette(&picture), 3);
    EXPECT_EQ(Entries(picture, 4), (std::vector<int>{2, 0, 1, 0}));
    // In their old order, with 254 and 255 down to 253.
    EXPECT_EQ(picture.m_Palette[0][0], 253);
    EXPECT_EQ(picture.m_Palette[0][1], 253);
    EXPECT_EQ(picture.m_Palette[0][2], 1);
    EXPECT_EQ(picture.m_Palette[1][2], 40);
    EXPECT_EQ(picture.m_Palette[2][2], 70);
    for (int e = 3; e < 256; e++)
        EXPECT_TRUE(IsBlack(picture, e)) << e;
}

TEST(PaletteHelpersTest, OnlyAbove252UsedColoursAreEntries255And254Merged)
{
    struct Case
    {
        int used;
        bool logged;
    };
    for (const Case c : {Case{252, false}, Case{253, true}, Case{256, true}})
    {
        SCOPED_TRACE(c.used);
        std::vector<Colour> colours;
        std::vector<int> pixels;
        for (int e = 0; e < c.used; e++)
        {
            colours.push_back({uint8_t(e), uint8_t(e), uint8_t(e / 2 + 1)});
            pixels.push_back(e);
        }
        cRMappedPicture picture = Mapped(colours, pixels);
        LogCapture log;
        EXPECT_EQ(TidyPalette(&picture), c.used);
        EXPECT_EQ(log.Text().find("Removing Colours 255 & 254\n") != std::string::npos, c.logged);
        // No pixel is 254 or 255, and no palette byte either: a stored level may hold neither.
        for (int i = 0; i < RBATCH_PIXELS; i++)
            ASSERT_LT(picture.m_Pixels[i], 254);
        for (int e = 0; e < 256; e++)
            for (int k = 0; k < 3; k++)
                ASSERT_LE(picture.m_Palette[e][k], 253);
        // With 253 the merged entries were already black and unused: every pixel stays.
        if (c.used <= 253)
        {
            EXPECT_EQ(Entries(picture, size_t(c.used)), pixels);
        }
        // The darkest used entry, entry 0 (red 1), goes black; with all 256 used the merged
        // entries are already the blackest of the count.
        EXPECT_EQ(IsBlack(picture, 0), c.used <= 253);
    }
}

TEST(LevelPictureBatchTest, ATrueColourPictureBecomesTheMappedFormTheDecoderRebuilds)
{
    // Four colours, the darkest of them dark blue, and an alpha of 255 the slot must not keep.
    auto pixel = [](int x, int y) -> uint32_t {
        const uint32_t colours[4] = {0x00301008, 0x000000C8, 0x0000C800, 0x00C80000};
        const uint32_t alpha = y < 8 ? 0 : y < 16 ? 255 : 100;
        return colours[(x / 16) % 4] | alpha << 24;
    };
    std::vector<uint8_t> slot = TrueColourSlot(pixel);
    ASSERT_TRUE(ConvertLevelPicture(slot.data(), "_3", 5, 0));
    EXPECT_EQ(slot[1], 1);   // colour-mapped
    for (size_t i = 0; i < sizeof(cRMappedPicture) + RBATCH_PIXELS; i++)
        ASSERT_LT(slot[i], 254) << i;

    cRLevelFile::RebuildImage(slot.data());
    const cRTga* rebuilt = reinterpret_cast<const cRTga*>(slot.data());
    ASSERT_EQ(rebuilt->Bits(), 32);
    for (int y = 0; y < RLEVELFILE_PICTURE_SIDE; y++)
        for (int x = 0; x < RLEVELFILE_PICTURE_SIDE; x++)
        {
            uint32_t got;
            memcpy(&got, rebuilt->Pixels() + (y * RLEVELFILE_PICTURE_SIDE + x) * 4, 4);
            uint32_t want = pixel(x, y);
            const uint32_t alpha = std::min(want >> 24, 253u);
            // The darkest colour became black; a transparent pixel is black.
            if ((x / 16) % 4 == 0 || alpha == 0)
                want = 0;
            want = (want & 0xFFFFFF) | alpha << 24;
            ASSERT_EQ(got, want) << x << " " << y;
        }
}

TEST(LevelPictureBatchTest, PicturesTheBatchCannotOrNeedNotConvertStayAsTheyAre)
{
    std::vector<uint8_t> mapped = TrueColourSlot([](int x, int) -> uint32_t { return 0xC8000000u | x; });
    ASSERT_TRUE(ConvertLevelPicture(mapped.data(), "_0", 0, 1));

    std::vector<uint8_t> small(RLEVELFILE_PICTURE_SIZE, 9);
    reinterpret_cast<cRTga*>(small.data())->InitHeader(32, 32, 32);
    std::vector<uint8_t> shallow(RLEVELFILE_PICTURE_SIZE, 9);
    reinterpret_cast<cRTga*>(shallow.data())->InitHeader(64, 64, 24);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> slot;
        bool warned;
    };
    const Case cases[] = {
        {"mapped already", mapped, false},
        {"not 64 x 64", small, true},
        {"not 32 bits", shallow, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> slot = c.slot;
        LogCapture log;
        EXPECT_FALSE(ConvertLevelPicture(slot.data(), "_0", 2, 0));
        EXPECT_EQ(slot, c.slot);
        EXPECT_EQ(log.Text().find("* WARNING *") != std::string::npos, c.warned);
    }
}
