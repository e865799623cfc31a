/*
 * Checks the picture type cRTga, which is laid straight over a block of bytes: an 18-byte header
 * followed by pixels stored blue, green, red and, at 32 bits, alpha. The tests build such blocks
 * by hand or through fixtures, then read them back through the accessors. Later ones damage a good
 * file in memory or on disk and expect the check and the loader to refuse it with a warning in the
 * log.
 */
#include "shell/RTga.h"
#include "tests/shell/PictureFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace fixtures;

TEST(TgaTest, InitTgaClearsEveryPixelAndWritesTheHeader)
{
    // The block has four bytes more than the picture needs. The 0xAB filling exposes any header or
    // pixel byte left unwritten, and the last four show a write past the end.
    Bytes block(18 + 64 * 64 * 4 + 4, 0xAB);
    cRTga* picture = reinterpret_cast<cRTga*>(block.data());
    RShellInitTga(picture, 64, 64);
    // Type 2 is uncompressed true colour. Width and height are two bytes each, low byte first, at
    // 12 and 14; the depth, 32, is at 16.
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 8};
    EXPECT_EQ(memcmp(block.data(), header, 18), 0);
    EXPECT_EQ(picture->Size(), 18u + 16384u);
    for (size_t i = 18; i < 18 + 16384; i++)
        ASSERT_EQ(block[i], 0) << "byte " << i;
    for (size_t i = 18 + 16384; i < block.size(); i++)
        EXPECT_EQ(block[i], 0xAB) << "past the picture at " << i;
}

TEST(TgaTest, HeaderFieldsReadBack)
{
    struct Case
    {
        int width, height, bits;
        uint32_t size;
    };
    // Size is 18 + width * height * bits / 8, so 3 x 2 at 32 bits gives 18 + 24 = 42. A width of
    // 300 is stored as 0x2C, 0x01 and fails if the high byte is dropped.
    const Case cases[] = {
        {1, 1, 24, 21},
        {3, 2, 32, 42},
        {300, 1, 24, 918},   // width above one byte
        {65535, 1, 32, 18 + 65535u * 4},
    };
    for (const Case& c : cases)
    {
        // Only the header has memory here, so InitHeader, the getters and Size must not touch
        // pixels. The 0xFF filling shows up fields that InitHeader forgets to set.
        Bytes block(18, 0xFF);
        cRTga* picture = reinterpret_cast<cRTga*>(block.data());
        picture->InitHeader(c.width, c.height, c.bits);
        EXPECT_EQ(picture->Width(), c.width);
        EXPECT_EQ(picture->Height(), c.height);
        EXPECT_EQ(picture->Bits(), c.bits);
        EXPECT_EQ(picture->Size(), c.size);
        EXPECT_EQ(block[17], 8);
        // The OR is zero only if all six bytes are zero.
        EXPECT_EQ(block[0] | block[1] | block[8] | block[9] | block[10] | block[11], 0);
    }
}

TEST(TgaTest, HeaderAtAnOddAddressReads)
{
    Bytes block(1 + 18 + 4);
    // Starting one byte in puts the two-byte width and height at odd addresses, so reading them
    // must not rely on alignment.
    cRTga* picture = reinterpret_cast<cRTga*>(block.data() + 1);
    picture->InitHeader(1, 1, 32);
    EXPECT_EQ(picture->Width(), 1);
    EXPECT_EQ(picture->Size(), 22u);
}

TEST(TgaTest, GetPixelPacksArgbInStoredRowOrder)
{
    // Pack takes blue, green, red, then alpha. Here blue carries x and green carries y, so swapped
    // axes or channels change the result. A 24-bit picture has no alpha and reads as opaque, 0xFF.
    cRTga* truecolour = MakeTga(2, 2, 24, [](int x, int y) { return Pack(x, y, 0x40); });
    cRTga* alpha = MakeTga(2, 2, 32, [](int x, int y) { return Pack(0x11 + x, 0x22, 0x33 + y, x == 1 && y == 1 ? 0 : 0x80 + x); });
    struct Case
    {
        const cRTga* picture;
        int x, y;
        uint32_t expected;
    };
    const Case cases[] = {
        {truecolour, 0, 0, 0xFF400000u},
        {truecolour, 1, 0, 0xFF400001u},
        {truecolour, 0, 1, 0xFF400100u},
        {alpha, 0, 0, 0x80332211u},
        {alpha, 1, 0, 0x81332212u},
        {alpha, 0, 1, 0x80342211u},
        {alpha, 1, 1, 0u},   // transparent: 0 whatever the colour
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.picture->GetPixel(c.x, c.y), c.expected) << c.x << "," << c.y;
    RShellFree(truecolour);
    RShellFree(alpha);
}

TEST(TgaTest, AnyColourLooksAtEveryPixelsColourButNotItsAlpha)
{
    struct Case
    {
        const char* name;
        int pixel;       // the pixel set, -1 for none
        int channel;     // 0 blue to 3 alpha
        bool coloured;
    };
    // The value set is 1, the smallest that counts as colour. Pixel 3 * 4 - 1 = 11 with channel 2
    // is byte 46 of 48, which a scan stopping one pixel early would miss.
    const Case cases[] = {
        {"all black", -1, 0, false},
        {"alpha only", 5, 3, false},
        {"blue of the first", 0, 0, true},
        {"red of the last", 3 * 4 - 1, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes block(18 + 3 * 4 * 4, 0);
        cRTga* picture = reinterpret_cast<cRTga*>(block.data());
        picture->InitHeader(3, 4, 32);
        if (c.pixel >= 0)
            picture->Pixels()[c.pixel * 4 + c.channel] = 1;
        EXPECT_EQ(picture->AnyColour(), c.coloured);
    }
}

TEST(TgaTest, SizesThatFit)
{
    struct Case
    {
        int64_t width, height;
        int bits;
        bool fits;
    };
    // The limit is on pixels, not bytes: 8192 x 8192 at 32 bits passes with 268,435,456 bytes,
    // while 8192 x 8193 at 24 bits fails with only 201,351,168. A side must also fit the header's
    // two bytes, hence 65535 passes and 65536 does not.
    const Case cases[] = {
        {1, 1, 32, true},
        {64, 64, 24, true},
        {65535, 1, 32, true},
        {8192, 8192, 32, true},
        {8192, 8193, 24, false},     // more pixels than any picture may have
        {30000, 30000, 32, false},
        {65535, 65535, 32, false},
        {65536, 1, 32, false},
        {0, 5, 32, false},
        {5, 0, 24, false},
        {-1, 5, 24, false},
        {int64_t(1) << 40, 1, 24, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RShellTgaFits(c.width, c.height, c.bits), c.fits) << c.width << " x " << c.height << " x " << c.bits;
}

namespace
{
    Bytes TgaFile(int width, int height, int bits)
    {
        // Casting the width first makes the whole product size_t. Every pixel byte is 0x5A, so 4 x
        // 3 at 32 bits is 18 + 48 = 66 bytes.
        Bytes b(18 + size_t(width) * height * bits / 8, 0x5A);
        reinterpret_cast<cRTga*>(b.data())->InitHeader(width, height, bits);
        return b;
    }
}

TEST(TgaTest, CheckRefusesDamagedAndForeignHeaders)
{
    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        bool valid;
    };
    // The length only has to be enough. Claiming 24 bits needs 18 + 36 = 54 of the 66 bytes, so it
    // passes; the lying width becomes 0xFF04 = 65,284 and needs far more than there is.
    const Case cases[] = {
        {"sound 32-bit", [](Bytes&) {}, true},
        {"trailing bytes are harmless", [](Bytes& b) { b.push_back(0); }, true},
        {"one pixel byte short", [](Bytes& b) { b.pop_back(); }, false},
        {"header only", [](Bytes& b) { b.resize(18); }, false},
        {"shorter than a header", [](Bytes& b) { b.resize(17); }, false},
        {"run-length type", [](Bytes& b) { b[2] = 10; }, false},
        {"colour-mapped", [](Bytes& b) { b[1] = 1; b[2] = 1; }, false},
        {"identifier field", [](Bytes& b) { b[0] = 4; }, false},
        {"16 bits", [](Bytes& b) { b[16] = 16; }, false},
        {"width 0", [](Bytes& b) { b[12] = 0; b[13] = 0; }, false},
        {"height 0", [](Bytes& b) { b[14] = 0; b[15] = 0; }, false},
        {"lying width", [](Bytes& b) { b[13] = 0xFF; }, false},
        {"24 bits claimed by a 32-bit body", [](Bytes& b) { b[16] = 24; }, true},
    };
    for (const Case& c : cases)
    {
        // A fresh capture per case keeps one case's warning from counting for the next. Valid
        // pictures must leave no warning.
        LogCapture log;
        Bytes b = TgaFile(4, 3, 32);
        c.damage(b);
        EXPECT_EQ(RShellCheckTga(b.data(), uint32_t(b.size()), "Sprites/Test.tga"), c.valid) << c.what;
        bool warned = log.Text().find("* WARNING * Picture Sprites/Test.tga") != std::string::npos;
        EXPECT_EQ(warned, !c.valid) << c.what;
    }
    LogCapture log;
    EXPECT_FALSE(RShellCheckTga(nullptr, 0, "none"));

    // Refused for its size alone, before its length is looked at.
    Bytes huge = TgaFile(4, 3, 24);
    // The block is only 54 bytes, so it would fail on length too; the message shows which check
    // spoke. 8193 x 8192 is just 8,192 pixels over the limit.
    reinterpret_cast<cRTga*>(huge.data())->InitHeader(8193, 8192, 24);
    EXPECT_FALSE(RShellCheckTga(huge.data(), uint32_t(huge.size()), "Huge.tga"));
    EXPECT_NE(log.Text().find("Picture Huge.tga has an unusable header (8193 x 8192 at 24 bits)"), std::string::npos);
}

TEST(TgaTest, LoadTgaChecksWhatItLoads)
{
    WorkingFolder folder;
    Bytes sound = TgaFile(3, 2, 24);
    Bytes cut = sound;
    cut.resize(cut.size() - 1);
    folder.Write("Sprites/Sound.tga", sound);
    folder.Write("Sprites/Cut.tga", cut);
    // Taken before any load, so the equal count at the end shows that a refused picture's block is
    // released as well. The caller frees a picture that loads.
    int before = TrackedBlocks();

    cRTga* picture = RShellLoadTga("Sprites/Sound.tga");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 3);
    // The last pixel of 3 x 2: three 0x5A bytes, plus the full alpha given to 24-bit pictures.
    EXPECT_EQ(picture->GetPixel(2, 1), 0xFF5A5A5Au);
    RShellFree(picture);

    LogCapture log;
    EXPECT_EQ(RShellLoadTga("Sprites/Cut.tga"), nullptr);
    EXPECT_NE(log.Text().find("Sprites/Cut.tga is cut short"), std::string::npos);
    EXPECT_EQ(RShellLoadTga("Sprites/Missing.tga"), nullptr);
    EXPECT_EQ(TrackedBlocks(), before);
}
