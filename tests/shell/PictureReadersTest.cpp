/*
 * Feeds the BMP, JPEG and PNG readers small pictures built in code, then compares the pixels with
 * the formula that made them, or expects a damaged input to yield no picture. Many tests walk a
 * table whose lambdas build or damage the bytes, and print the case's name on failure. BMP results
 * are tracked blocks released with RShellFree and counted around the call, while JPEG and PNG rows
 * are released with free, mostly by small holder structs. Tests that use files create a
 * WorkingFolder first, because their relative names resolve against it.
 */
#include "shell/RPictureReaders.h"
#include "tests/shell/PictureFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <zlib.h>

using namespace fixtures;

namespace
{
    // A colour that differs per pixel and per row, so a misplaced row or pixel shows.
    uint32_t PixelPattern(int x, int y) { return Pack(10 + x, 20 + y, 30 + x + y, 40 + 3 * x + y); }

    // A plain substring search, so a case may give just the part of the message that sets it
    // apart.
    bool Warned(LogCapture& log, const char* text)
    {
        return log.Text().find(text) != std::string::npos;
    }
}

TEST(BmpTest, RowsAndPaddingAtBothDepths)
{
    struct Case
    {
        int width, height, bits;
    };
    // The widths are picked for their row remainders: 24-bit rows are padded up to a multiple of 4
    // bytes, and widths 3, 1, 2 and 4 need 3, 1, 2 and 0 bytes of padding.
    const Case cases[] = {
        {3, 2, 24},   // 9 bytes a row + 3 padding
        {3, 2, 32},   // no padding
        {1, 3, 24},   // 3 + 1
        {2, 2, 24},   // 6 + 2
        {4, 1, 24},   // 12, none
        {5, 4, 32},
    };
    for (const Case& c : cases)
    {
        Bytes file = MakeBmp(c.width, c.height, c.bits, PixelPattern);
        cRTga* picture = RShellReadBmp(file.data(), uint32_t(file.size()), "test.bmp");
        ASSERT_NE(picture, nullptr) << c.width << "x" << c.height << "@" << c.bits;
        EXPECT_EQ(picture->Width(), c.width);
        EXPECT_EQ(picture->Height(), c.height);
        // Both depths come out as 32 bits, so code that uses the picture has one layout to deal
        // with.
        EXPECT_EQ(picture->Bits(), 32);
        // Byte 17 of a TGA header is the image descriptor. The value 8 declares eight alpha bits
        // and leaves the origin bit clear, which means the bottom row comes first, the same order
        // as in the BMP.
        EXPECT_EQ(picture->m_Header[17], 8);
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
            {
                uint32_t expected = PixelPattern(x, y);
                // A 24-bit file stores no alpha, so the reader must supply 255. A 32-bit file
                // keeps its own: pixel (0, 0) of the pattern has alpha 40.
                if (c.bits == 24)
                    expected = (expected & 0xFFFFFF) | 0xFF000000u;
                // The file's first (bottom) row is the picture's first row.
                EXPECT_EQ(Bgra(picture, x, y), expected) << c.width << "x" << c.height << "@" << c.bits << " at " << x << "," << y;
            }
        RShellFree(picture);
    }
}

TEST(BmpTest, LastRowWithoutItsPaddingIsRead)
{
    Bytes file = MakeBmp(3, 2, 24, PixelPattern);
    // Three pixels take 9 bytes and 3 of padding, so the file shrinks from 54 + 2 x 12 = 78 bytes
    // to 75 and ends exactly with the last pixel.
    file.resize(file.size() - 3);
    cRTga* picture = RShellReadBmp(file.data(), uint32_t(file.size()), "short.bmp");
    ASSERT_NE(picture, nullptr);
    // Pixel (2, 1) is the last one in the file, the first to be lost if the reader insisted on
    // full padding.
    EXPECT_EQ(Bgra(picture, 2, 1), (PixelPattern(2, 1) & 0xFFFFFF) | 0xFF000000u);
    RShellFree(picture);
}

TEST(BmpTest, DamagedOrForeignFilesGiveAWarningAndNoPicture)
{
    struct Case
    {
        const char* what;
        int bits;
        std::function<void(Bytes&)> damage;
        // Width 3 would not expose a false depth of 32 bits: its padded 24-bit rows take 12 bytes,
        // just what three 32-bit pixels need. At width 5 the rows take 16 bytes while 32 bits
        // would need 20, so the body is 8 bytes short over two rows.
        int width = 3;
    };
    // The patched offsets are BMP header fields: 10 the start of the pixels, 14 the information
    // header's size, 18 the width, 22 the height, 28 the depth and 30 the compression. Cutting 4
    // bytes leaves 74 of 78, one less than the last row's pixels need. A negative height marks
    // rows stored from the top. The last case aims at 32-bit sums: 0xFFFFFFF0 plus 24 bytes of
    // pixels wraps to 8, which would look like an offset inside the file.
    const Case cases[] = {
        {"cut inside the last row", 24, [](Bytes& b) { b.resize(b.size() - 4); }},
        {"cut inside the header", 24, [](Bytes& b) { b.resize(40); }},
        {"empty", 24, [](Bytes& b) { b.clear(); }},
        {"no signature", 24, [](Bytes& b) { b[0] = 'X'; }},
        {"8 bits", 24, [](Bytes& b) { Put16(b, 28, 8); }},
        {"16 bits", 24, [](Bytes& b) { Put16(b, 28, 16); }},
        {"32 bits claimed by a 24-bit body", 24, [](Bytes& b) { Put16(b, 28, 32); }, 5},
        {"run-length compressed", 24, [](Bytes& b) { Put32(b, 30, 1); }},
        {"core header", 24, [](Bytes& b) { Put32(b, 14, 12); }},
        {"top-down rows", 24, [](Bytes& b) { Put32(b, 22, uint32_t(-2)); }},
        {"width 0", 24, [](Bytes& b) { Put32(b, 18, 0); }},
        {"lying width", 32, [](Bytes& b) { Put32(b, 18, 0x7FFFFFFF); }},
        {"lying height", 32, [](Bytes& b) { Put32(b, 22, 1000); }},
        {"width too large for a picture", 32, [](Bytes& b) { Put32(b, 18, 70000); }},
        {"pixels past the end", 24, [](Bytes& b) { Put32(b, 10, uint32_t(b.size())); }},
        {"pixels inside the header", 24, [](Bytes& b) { Put32(b, 10, 20); }},
        {"offset wraps", 24, [](Bytes& b) { Put32(b, 10, 0xFFFFFFF0u); }},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Bytes file = MakeBmp(c.width, 2, c.bits, PixelPattern);
        c.damage(file);
        // Counted just before the read, so a picture that was allocated and then abandoned on a
        // refusal shows as a higher count.
        int before = TrackedBlocks();
        EXPECT_EQ(RShellReadBmp(file.data(), uint32_t(file.size()), "bad.bmp"), nullptr) << c.what;
        EXPECT_TRUE(Warned(log, "* WARNING * BMP : bad.bmp")) << c.what;
        EXPECT_EQ(TrackedBlocks(), before) << c.what;
    }
}

TEST(BmpTest, LoadBmpReadsAFileAndFreesItsBytes)
{
    WorkingFolder folder;
    folder.Write("Data/Thumb.bmp", MakeBmp(3, 2, 24, PixelPattern));
    int before = TrackedBlocks();
    cRTga* picture = RShellLoadBmp("Data/Thumb.bmp");
    ASSERT_NE(picture, nullptr);
    // Just the picture may remain: a tracked buffer still holding the file's bytes would make this
    // + 2.
    EXPECT_EQ(TrackedBlocks(), before + 1);
    EXPECT_EQ(picture->GetPixel(1, 1), (PixelPattern(1, 1) & 0xFFFFFF) | 0xFF000000u);
    RShellFree(picture);
    // A missing file must leave the count alone too; the check after it covers both the release
    // above and this failed load.
    EXPECT_EQ(RShellLoadBmp("Data/Missing.bmp"), nullptr);
    EXPECT_EQ(TrackedBlocks(), before);
}

namespace
{
    // Red goes in the low byte, the order in which MakeJpeg takes its components. Pack, used for
    // BMP pixels, puts blue there instead.
    uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

    // Owns the rows that RShellLoadJpeg returns. It must not be copied, since both copies would
    // free the same buffer; when a load fails the pointer is null and free does nothing.
    struct Jpeg
    {
        unsigned char* m_Data = nullptr;
        int m_Width = -1;
        int m_Height = -1;
        ~Jpeg() { free(m_Data); }
        // Rows follow one another without padding, three bytes a pixel. The result is meaningful
        // only after a successful load has set both the pointer and the width.
        const unsigned char* At(int x, int y) const { return m_Data + (size_t(y) * m_Width + x) * 3; }
    };

    // The lossy coder moves values a little even at full quality.
    void ExpectNear(const unsigned char* rgb, int r, int g, int b, const char* where)
    {
        EXPECT_NEAR(rgb[0], r, 3) << where;
        EXPECT_NEAR(rgb[1], g, 3) << where;
        EXPECT_NEAR(rgb[2], b, 3) << where;
    }
}

TEST(JpegTest, GreyPictureBecomesEqualChannels)
{
    WorkingFolder folder;
    // Columns step from 0 to 240 by 16, so a shifted or mirrored row misses the tolerance by far.
    folder.Write("grey.jpg", MakeJpeg(16, 8, 1, [](int x, int) { return uint32_t(16 * x); }));
    Jpeg jpeg;
    jpeg.m_Data = RShellLoadJpeg("grey.jpg", &jpeg.m_Width, &jpeg.m_Height);
    ASSERT_NE(jpeg.m_Data, nullptr);
    EXPECT_EQ(jpeg.m_Width, 16);
    EXPECT_EQ(jpeg.m_Height, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
        {
            const unsigned char* p = jpeg.At(x, y);
            // The three channels must be exactly equal, whatever the coder did to the grey value;
            // the tolerance applies only to the comparison with the source.
            ASSERT_EQ(p[0], p[1]) << x << "," << y;
            ASSERT_EQ(p[1], p[2]) << x << "," << y;
            EXPECT_NEAR(p[0], 16 * x, 3) << x << "," << y;
        }
}

TEST(JpegTest, ColourPictureRowsRunFromTheTop)
{
    WorkingFolder folder;
    // Top half red, bottom half blue, in blocks the coder keeps clean.
    folder.Write("colour.jpg", MakeJpeg(16, 16, 3, [](int, int y) { return y < 8 ? Rgb(250, 0, 0) : Rgb(0, 0, 250); }));
    Jpeg jpeg;
    jpeg.m_Data = RShellLoadJpeg("colour.jpg", &jpeg.m_Width, &jpeg.m_Height);
    ASSERT_NE(jpeg.m_Data, nullptr);
    ASSERT_EQ(jpeg.m_Width, 16);
    ASSERT_EQ(jpeg.m_Height, 16);
    // libjpeg by default stores colour at half resolution for RGB input, so rows beside the change
    // at y = 8 can blend. Rows 2 and 13 lie clear of it, and an upside-down result would swap the
    // two colours.
    ExpectNear(jpeg.At(3, 2), 250, 0, 0, "top");
    ExpectNear(jpeg.At(12, 13), 0, 0, 250, "bottom");

    int width = 0, height = 0;
    EXPECT_TRUE(RShellReadJpegSize("colour.jpg", &width, &height));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
}

TEST(JpegTest, DamagedFilesGiveAWarningAndNoPicture)
{
    // Builds a new picture on every call, so the damage done for one case cannot reach the next.
    auto sound = [] { return MakeJpeg(16, 16, 3, [](int x, int y) { return Rgb(x * 15, y * 15, 128); }, 90); };
    struct Case
    {
        const char* what;
        std::function<Bytes()> make;
        const char* warning;
    };
    // FrameSizeAt gives the offset of the height field, so the header-only cut ends shortly after
    // the frame header. The claimed sizes aim at different checks: 9000 x 9000, 81 million pixels,
    // is refused as unusable, while 8000 x 8000, 64 million, is refused for being more than the
    // file's bytes can hold. Where the expected text is just the file name, the test leaves open
    // which check speaks up.
    const Case cases[] = {
        {"cut in half", [&] { Bytes b = sound(); b.resize(b.size() / 2); return b; }, "JPEG : damaged picture bad.jpg"},
        {"header only", [&] { Bytes b = sound(); b.resize(FrameSizeAt(b) + 20); return b; }, "bad.jpg"},
        {"not a JPEG", [] { return Bytes(200, 0x42); }, "JPEG Fatal Error"},
        {"empty", [] { return Bytes(); }, "JPEG Fatal Error"},
        {"lying size, larger than the data", [&] { Bytes b = sound(); SetFrameSize(b, 200, 200); return b; }, "bad.jpg"},
        {"size too large for a picture", [&] { Bytes b = sound(); SetFrameSize(b, 65000, 65000); return b; }, "has an unusable size"},
        {"more pixels than any picture may have", [&] { Bytes b = sound(); SetFrameSize(b, 9000, 9000); return b; },
         "has an unusable size"},
        {"a small file claiming a large picture", [&] { Bytes b = sound(); SetFrameSize(b, 8000, 8000); return b; },
         "bad.jpg claims 8000 x 8000 pixels, more than its"},
        {"CMYK", [] { return MakeJpeg(8, 8, 4, [](int, int) { return 0x10203040u; }); }, "4 colour components"},
    };
    for (const Case& c : cases)
    {
        WorkingFolder folder;
        folder.Write("bad.jpg", c.make());
        LogCapture log;
        // Starting at -1 tells a size that the reader reset to 0 from one it never touched.
        int width = -1, height = -1;
        EXPECT_EQ(RShellLoadJpeg("bad.jpg", &width, &height), nullptr) << c.what;
        EXPECT_EQ(width, 0) << c.what;
        EXPECT_EQ(height, 0) << c.what;
        EXPECT_TRUE(Warned(log, c.warning)) << c.what << ": " << log.Text();
    }
}

// A missing JPEG is logged, whereas MissingFileIsSilent below expects a missing PNG to pass
// without a warning.
TEST(JpegTest, MissingFileIsReported)
{
    WorkingFolder folder;
    LogCapture log;
    int width = -1, height = -1;
    EXPECT_EQ(RShellLoadJpeg("none.jpg", &width, &height), nullptr);
    EXPECT_EQ(width + height, 0);
    EXPECT_FALSE(RShellReadJpegSize("none.jpg", &width, &height));
    EXPECT_TRUE(Warned(log, "* WARNING * JPEG :\nCan't open none.jpg\n"));
}

TEST(JpegTest, SizeOfAHeaderWithoutItsPicture)
{
    WorkingFolder folder;
    Bytes b = MakeJpeg(24, 8, 3, [](int, int) { return Rgb(1, 2, 3); });
    // A run of 0x42 contains no 0xFF and so no JPEG marker; libjpeg gives up at the first bytes,
    // before there is a size to report.
    Bytes garbage(200, 0x42);
    folder.Write("bad.jpg", garbage);
    int width = -1, height = -1;
    LogCapture log;
    EXPECT_FALSE(RShellReadJpegSize("bad.jpg", &width, &height));
    EXPECT_EQ(width + height, 0);
    EXPECT_TRUE(Warned(log, "JPEG Fatal Error"));
}

namespace
{
    // Owns the rows from RShellLoadPng and, like Jpeg, must not be copied. The sizes start at -1
    // and the background at 7, so a test can tell values the reader wrote from those it left
    // alone.
    struct Png
    {
        unsigned char* m_Data = nullptr;
        int m_Width = -1, m_Height = -1, m_Channels = -1;
        unsigned char m_Background[3] = {7, 7, 7};
        ~Png() { free(m_Data); }
        // Returns the reader's result, 1 for a picture and 0 for none. The reader gets the address
        // of m_Data, so on a second call it sees the earlier rows and can release them before
        // storing new ones.
        int Load(const char* path, long offset = 0)
        {
            return RShellLoadPng(path, &m_Data, &m_Width, &m_Height, &m_Channels, m_Background, offset);
        }
        // The step is m_Channels, 3 or 4 in these tests, so check the channel count before
        // trusting a position.
        const unsigned char* At(int x, int y) const { return m_Data + (size_t(y) * m_Width + x) * m_Channels; }
    };

    // Four entries are as many as a 2-bit index can name. Their order matters: the background test
    // picks entry 2 and expects 0, 128, 0.
    const std::vector<png_color> kPalette = {{0, 0, 0}, {255, 0, 0}, {0, 128, 0}, {10, 20, 30}};
}

TEST(PngTest, LayoutsDecodeToEightBitRgbOrRgba)
{
    // Each case's pixels are its colour at (x, y), channels red, green, blue, alpha.
    struct Case
    {
        const char* what;
        PngLayout layout;
        std::function<unsigned(int, int, int)> sample;
        int channels;
        std::function<uint32_t(int, int)> expected;   // R, G, B, A from the low byte
    };
    // Cases with three channels pass 0 for alpha; the comparison stops at the case's channel
    // count, so that byte is never looked at.
    auto rgba = [](int r, int g, int b, int a) { return uint32_t(r) | (g << 8) | (b << 16) | (uint32_t(a) << 24); };
    // Samples of fewer than 8 bits are stretched to the full range: 2-bit grey 1 becomes 85 and 3
    // becomes 255. Palette indices are replaced by their colours instead, and 16-bit samples are
    // cut down to 8.
    const Case cases[] = {
        {"palette with transparency",
         {PNG_COLOR_TYPE_PALETTE, 8, false, kPalette, {0, 255, 128}, false, {}, 0},
         [](int x, int y, int) { return unsigned((x + y) % 4); },
         4,
         [&](int x, int y) {
             const png_color& c = kPalette[(x + y) % 4];
             const int alpha[4] = {0, 255, 128, 255};   // entries past the chunk are opaque
             return rgba(c.red, c.green, c.blue, alpha[(x + y) % 4]);
         }},
        {"palette of 2 bits without transparency",
         {PNG_COLOR_TYPE_PALETTE, 2, false, kPalette, {}, false, {}, 0},
         [](int x, int, int) { return unsigned(x % 4); },
         3,
         [&](int x, int) { const png_color& c = kPalette[x % 4]; return rgba(c.red, c.green, c.blue, 0); }},
        {"16-bit colour",
         {PNG_COLOR_TYPE_RGB, 16, false, {}, {}, false, {}, 0},
         [](int x, int y, int c) { return unsigned((x * 4000 + y * 300 + c * 11) & 0xFFFF); },
         3,
         [&](int x, int y) {
             // Only the high byte of a 16-bit sample survives. At x = 3, y = 2, channel 1 the
             // sample is 12000 + 600 + 11 = 12611, or 0x3143, and the result is 0x31.
             auto high = [&](int c) { return ((x * 4000 + y * 300 + c * 11) & 0xFFFF) >> 8; };
             return rgba(high(0), high(1), high(2), 0);
         }},
        {"16-bit colour with alpha",
         {PNG_COLOR_TYPE_RGBA, 16, false, {}, {}, false, {}, 0},
         [](int x, int, int c) { return unsigned(c == 3 ? 0x8000 + x : 0x1234 * (c + 1)); },
         4,
         [&](int, int) { return rgba(0x12, 0x24, 0x36, 0x80); }},
        {"grey",
         {PNG_COLOR_TYPE_GRAY, 8, false, {}, {}, false, {}, 0},
         [](int x, int y, int) { return unsigned(x * 20 + y); },
         3,
         [&](int x, int y) { return rgba(x * 20 + y, x * 20 + y, x * 20 + y, 0); }},
        {"grey of 2 bits",
         {PNG_COLOR_TYPE_GRAY, 2, false, {}, {}, false, {}, 0},
         [](int x, int, int) { return unsigned(x % 4); },
         3,
         [&](int x, int) { int v = (x % 4) * 85; return rgba(v, v, v, 0); }},
        {"grey with alpha",
         {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, {}, false, {}, 0},
         [](int x, int, int c) { return unsigned(c == 0 ? 90 : x * 30); },
         4,
         [&](int x, int) { return rgba(90, 90, 90, x * 30); }},
        {"interlaced colour",
         {PNG_COLOR_TYPE_RGB, 8, true, {}, {}, false, {}, 0},
         [](int x, int y, int c) { return unsigned(x * 10 + y * 3 + c); },
         3,
         [&](int x, int y) { return rgba(x * 10 + y * 3, x * 10 + y * 3 + 1, x * 10 + y * 3 + 2, 0); }},
    };
    for (const Case& c : cases)
    {
        WorkingFolder folder;
        // Seven columns of 2 bits make 14, so those rows end inside a byte. For the interlaced
        // case, 7 x 5 is large enough to put pixels in every one of the seven Adam7 passes.
        folder.Write("0.png", MakePng(7, 5, c.layout, c.sample));
        Png png;
        ASSERT_EQ(png.Load("0.png"), 1) << c.what;
        EXPECT_EQ(png.m_Width, 7) << c.what;
        EXPECT_EQ(png.m_Height, 5) << c.what;
        // This has to stop the test on a mismatch, because At steps through the rows by this
        // count.
        ASSERT_EQ(png.m_Channels, c.channels) << c.what;
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 7; x++)
            {
                uint32_t expected = c.expected(x, y);
                const unsigned char* p = png.At(x, y);
                for (int k = 0; k < c.channels; k++)
                    ASSERT_EQ(p[k], (expected >> (8 * k)) & 0xFF) << c.what << " at " << x << "," << y << " channel " << k;
            }
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(png.m_Background[k], 7) << c.what << ": no background chunk, nothing written";
    }
}

TEST(PngTest, BackgroundIsReportedAndAlphaKept)
{
    struct Case
    {
        const char* what;
        PngLayout layout;
        std::function<unsigned(int, int, int)> sample;
        int channels;
        unsigned char background[3];
    };
    // The fields are palette index, red, green, blue and grey, and the picture's colour type
    // decides which are used. Each background comes back as 8-bit RGB: 0xC812 gives 0xC8, index 2
    // gives that palette entry, and 2-bit grey 2 gives 2 x 85 = 170.
    png_color_16 rgb = {0, 200, 100, 50, 0};
    png_color_16 rgb16 = {0, 0xC812, 0x6434, 0x3256, 0};
    png_color_16 index = {2, 0, 0, 0, 0};
    png_color_16 grey2 = {0, 0, 0, 0, 2};
    const Case cases[] = {
        {"colour with alpha", {PNG_COLOR_TYPE_RGBA, 8, false, {}, {}, true, rgb, 0},
         [](int x, int, int c) { return unsigned(c == 3 ? x * 40 : 60); }, 4, {200, 100, 50}},
        {"16-bit colour", {PNG_COLOR_TYPE_RGB, 16, false, {}, {}, true, rgb16, 0},
         [](int, int, int) { return 0x3C00u; }, 3, {0xC8, 0x64, 0x32}},
        {"palette with transparency", {PNG_COLOR_TYPE_PALETTE, 8, false, kPalette, {0, 0, 0, 0}, true, index, 0},
         [](int x, int, int) { return unsigned(x % 4); }, 4, {0, 128, 0}},
        {"grey of 2 bits", {PNG_COLOR_TYPE_GRAY, 2, false, {}, {}, true, grey2, 0},
         [](int, int, int) { return 1u; }, 3, {170, 170, 170}},
    };
    for (const Case& c : cases)
    {
        WorkingFolder folder;
        folder.Write("0.png", MakePng(5, 2, c.layout, c.sample));
        Png png;
        ASSERT_EQ(png.Load("0.png"), 1) << c.what;
        ASSERT_EQ(png.m_Channels, c.channels) << c.what;
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(png.m_Background[k], c.background[k]) << c.what << " channel " << k;
        if (c.channels == 4)
            for (int x = 0; x < 5; x++)
            {
                // Alpha must come back as stored, not turned opaque by the background. The palette
                // case makes its four entries fully clear, and the other rises by 40 a column,
                // from 0 to 160.
                unsigned expected = c.layout.m_ColourType == PNG_COLOR_TYPE_PALETTE ? 0 : unsigned(x * 40);
                EXPECT_EQ(png.At(x, 1)[3], expected) << c.what << " alpha at " << x;
                if (c.layout.m_ColourType == PNG_COLOR_TYPE_RGBA)
                {
                    EXPECT_EQ(png.At(x, 1)[0], 60) << c.what << ": colour not blended into the background";
                }
            }
    }
}

TEST(PngTest, GammaIsCorrectedForTheScreen)
{
    struct Case
    {
        double gamma;
        int expected;   // grey 128 after correction
    };
    // A gamma of 0 makes MakePng leave the chunk out, so the sample must pass unchanged. The other
    // two show that the correction depends on the file's own value and is not applied blindly.
    const Case cases[] = {
        {0, 128},
        {1 / 2.2, 128},      // already made for such a screen
        {1.0, 186},          // linear file: 255 × (128 / 255)^(1 / 2.2)
    };
    for (const Case& c : cases)
    {
        WorkingFolder folder;
        folder.Write("0.png", MakePng(2, 2, {PNG_COLOR_TYPE_GRAY, 8, false, {}, {}, false, {}, c.gamma},
                                      [](int, int, int) { return 128u; }));
        Png png;
        ASSERT_EQ(png.Load("0.png"), 1);
        // One step either way allows for rounding in the gamma correction.
        EXPECT_NEAR(png.At(1, 1)[0], c.expected, 1) << "file gamma " << c.gamma;
    }
}

TEST(PngTest, ReadsFromAnOffsetAndFreesAnEarlierResult)
{
    WorkingFolder folder;
    // A hundred bytes of filler stand before the picture, so offset 100 lands on the PNG signature
    // and offset 0 does not.
    Bytes file(100, 0x99);
    Bytes png = MakePng(3, 3, {PNG_COLOR_TYPE_RGB, 8, false, {}, {}, false, {}, 0},
                        [](int x, int y, int c) { return unsigned(x + 3 * y + 9 * c); });
    file.insert(file.end(), png.begin(), png.end());
    folder.Write("packed.bin", file);
    folder.Write("plain.png", png);

    Png result;
    ASSERT_EQ(result.Load("plain.png"), 1);
    // The earlier result is freed by the reader (the leak checker holds it to that).
    ASSERT_EQ(result.Load("packed.bin", 100), 1);
    // This is the last sample of the picture, x + 3y + 9c = 26, so a read that started at the
    // wrong place or stopped short would show here.
    EXPECT_EQ(result.At(2, 2)[2], 2 + 6 + 18);
    LogCapture log;
    EXPECT_EQ(result.Load("packed.bin", 0), 0);
    // The pointer has to be null after a failed load as well: the earlier rows are gone, and the
    // destructor will free whatever is left here.
    EXPECT_EQ(result.m_Data, nullptr);
    EXPECT_TRUE(Warned(log, "packed.bin is not a PNG picture"));
}

namespace
{
    // Rewrites a chunk's data in place and mends its check value, so only the lie remains.
    void PatchChunk(Bytes& png, const char* type, size_t at, const Bytes& data)
    {
        // Chunks begin after the 8-byte signature. Each holds a 4-byte big-endian length, a 4-byte
        // type, the data and a 4-byte check value.
        size_t i = 8;
        while (i + 8 <= png.size())
        {
            uint32_t length = (png[i] << 24) | (png[i + 1] << 16) | (png[i + 2] << 8) | png[i + 3];
            if (memcmp(&png[i + 4], type, 4) == 0)
            {
                // Overwrites without growing the chunk, so at plus the size of data must stay
                // within its length.
                memcpy(&png[i + 8 + at], data.data(), data.size());
                // The check value covers the type and the data but not the length field, hence the
                // start at i + 4 and the 4 + length bytes.
                uLong crc = crc32(0, &png[i + 4], 4 + length);
                for (int k = 0; k < 4; k++)
                    png[i + 8 + length + k] = uint8_t(crc >> (24 - 8 * k));
                return;
            }
            // Steps over length, type, data and check value. The 13-byte IHDR leads from 8 to 8 +
            // 12 + 13 = 33, which is why other cases cut or insert at 33.
            i += 12 + length;
        }
        // FAIL returns from this function only; the calling lambda carries on with unpatched bytes
        // while the test is already marked as failed.
        FAIL() << "no chunk " << type;
    }
}

TEST(PngTest, DamagedFilesGiveAWarningAndNoPicture)
{
    auto sound = [] {
        return MakePng(16, 16, {PNG_COLOR_TYPE_RGBA, 8, false, {}, {}, false, {}, 0},
                       [](int x, int y, int c) { return unsigned((x * 7 + y * 13 + c * 31) & 0xFF); });
    };
    struct Case
    {
        const char* what;
        std::function<Bytes()> make;
        const char* warning;
    };
    // In IHDR data the width is at 0, the height at 4, the colour type at 9 and the interlace
    // method at 12. Patched cases carry a matching check value, so the reader must object to the
    // values themselves; the broken check value case flips a bit of the height and leaves the old
    // one in place. Height bytes 0, 0, 1, 0 mean 256 rows where 16 were stored, and width bytes 0,
    // 1, 0, 0 mean 65536 columns.
    const Case cases[] = {
        {"cut in half", [&] { Bytes b = sound(); b.resize(b.size() / 2); return b; }, "PNG : damaged picture bad.png"},
        {"cut after the header", [&] { Bytes b = sound(); b.resize(33); return b; }, "PNG : damaged picture bad.png"},
        {"signature only", [&] { Bytes b = sound(); b.resize(8); return b; }, "PNG : damaged picture bad.png"},
        {"short of a signature", [] { return Bytes{0x89, 'P', 'N'}; }, "bad.png is not a PNG picture"},
        {"not a PNG", [] { return Bytes(64, 0x42); }, "bad.png is not a PNG picture"},
        {"broken check value", [&] { Bytes b = sound(); b[20] ^= 1; return b; }, "PNG : damaged picture bad.png"},
        {"taller than its data", [&] { Bytes b = sound(); PatchChunk(b, "IHDR", 4, {0, 0, 1, 0}); return b; },
         "PNG : damaged picture bad.png"},
        {"wider than a picture can be", [&] { Bytes b = sound(); PatchChunk(b, "IHDR", 0, {0, 1, 0, 0}); return b; },
         "PNG : damaged picture bad.png"},
        {"width 0", [&] { Bytes b = sound(); PatchChunk(b, "IHDR", 0, {0, 0, 0, 0}); return b; },
         "PNG : damaged picture bad.png"},
        {"unknown colour type", [&] { Bytes b = sound(); PatchChunk(b, "IHDR", 9, {5}); return b; },
         "PNG : damaged picture bad.png"},
        // 44 bytes once asked for 3.8 GB of rows before any pixel data was read.
        {"more pixels than any picture may have, interlaced",
         [&] {
             Bytes b = sound();
             // 0x5507 is 21767 and 0xAD00 is 44288, the numbers the warning must repeat.
             PatchChunk(b, "IHDR", 0, {0, 0, 0x55, 0x07, 0, 0, 0xAD, 0});
             PatchChunk(b, "IHDR", 12, {1});
             // Keeps the 33 bytes up to the end of the header and 11 more, which is the next
             // chunk's length, type and three bytes of data. The refusal therefore has to rest on
             // the header alone.
             b.resize(44);
             return b;
         },
         "bad.png has an unusable layout (21767 x 44288, 4 channels)"},
    };
    for (const Case& c : cases)
    {
        WorkingFolder folder;
        folder.Write("bad.png", c.make());
        LogCapture log;
        Png png;
        EXPECT_EQ(png.Load("bad.png"), 0) << c.what;
        EXPECT_EQ(png.m_Data, nullptr) << c.what;
        EXPECT_EQ(png.m_Width + png.m_Height + png.m_Channels, 0) << c.what;
        EXPECT_TRUE(Warned(log, c.warning)) << c.what << ": " << log.Text();
    }
}

// A PNG in memory is read by the quick reader when it is the common kind and by libpng
// otherwise; either way the rows are those libpng gives the same file on the disk. Each
// filter is made to appear on its own, the picture data split into many chunks, and a
// picture one pixel wide leaves nothing to the left of any byte.
TEST(PngTest, PicturesInMemoryDecodeAsLibpngDecodesThem)
{
    struct Case
    {
        const char* what;
        int width;
        PngLayout layout;
        bool quick;   // the quick reader takes it
    };
    // A plain 8-bit layout without interlacing; 0 for filters or chunk leaves that choice to
    // libpng.
    auto layout = [](int type, int filters, size_t chunk = 0) {
        PngLayout l = {type, 8, false, {}, {}, false, {}, 0};
        l.m_Filters = filters;
        l.m_DataChunk = chunk;
        return l;
    };
    PngLayout text = layout(PNG_COLOR_TYPE_RGB, 0);
    text.m_Text = true;
    // Gamma changes the sample values and a transparent colour adds alpha, so a reader that
    // skipped those chunks would give rows unlike libpng's. Text does not touch the pixels, which
    // is why the quick reader may still take that file.
    PngLayout gamma = layout(PNG_COLOR_TYPE_RGB, 0);
    gamma.m_Gamma = 1.0 / 1.8;
    PngLayout clear = layout(PNG_COLOR_TYPE_RGB, 0);
    clear.m_BlackIsClear = true;
    const Case cases[] = {
        {"colour, no filter", 37, layout(PNG_COLOR_TYPE_RGB, PNG_FILTER_NONE), true},
        {"colour with alpha, left", 37, layout(PNG_COLOR_TYPE_RGBA, PNG_FILTER_SUB), true},
        {"colour, above", 37, layout(PNG_COLOR_TYPE_RGB, PNG_FILTER_UP), true},
        {"colour with alpha, average", 37, layout(PNG_COLOR_TYPE_RGBA, PNG_FILTER_AVG), true},
        {"colour, Paeth", 37, layout(PNG_COLOR_TYPE_RGB, PNG_FILTER_PAETH), true},
        {"one pixel wide, Paeth", 1, layout(PNG_COLOR_TYPE_RGBA, PNG_FILTER_PAETH), true},
        {"one pixel wide, average", 1, layout(PNG_COLOR_TYPE_RGB, PNG_FILTER_AVG), true},
        {"the library's filters in small chunks", 37, layout(PNG_COLOR_TYPE_RGBA, 0, 64), true},
        {"a text chunk", 37, text, true},
        {"gamma", 37, gamma, false},
        {"a transparent colour", 37, clear, false},
        {"grey", 37, layout(PNG_COLOR_TYPE_GRAY, 0), false},
        {"palette", 37, {PNG_COLOR_TYPE_PALETTE, 8, false, kPalette, {}, false, {}, 0}, false},
        {"16 bits", 37, {PNG_COLOR_TYPE_RGB, 16, false, {}, {}, false, {}, 0}, false},
        {"interlaced", 37, {PNG_COLOR_TYPE_RGB, 8, true, {}, {}, false, {}, 0}, false},
    };
    for (const Case& c : cases)
    {
        bool palette = c.layout.m_ColourType == PNG_COLOR_TYPE_PALETTE;
        // A slope down the diagonal, where the Paeth predictor's left and above neighbours
        // tie, with bumps scattered over it.
        Bytes file = MakePng(c.width, 23, c.layout, [&](int x, int y, int k) {
            // The sum may fall below zero: at (36, 0), channel 0, it is 128 - 360 = -232.
            // Converting to unsigned wraps it, and the mask leaves 24.
            unsigned v = unsigned(128 + (y - x) * 10 + k * 50 + ((x * 7 + y * 3) % 5 == 0 ? 17 * (x + k) : 0));
            // Palette indices must stay within the four entries. Multiplying by 257 repeats a byte
            // in both halves of a 16-bit sample, so 24 becomes 0x1818.
            return palette ? v % 4 : c.layout.m_BitDepth == 16 ? (v & 0xFF) * 257 : v & 0xFF;
        });
        unsigned char* quick = nullptr;
        int w = 0, h = 0, channels = 0;
        // Calls the quick reader directly because RShellDecodePng returns rows by either route and
        // would not show which one was taken.
        EXPECT_EQ(RShellDecodePngQuickly(file.data(), uint32_t(file.size()), &quick, &w, &h, &channels),
                  c.quick ? 1 : 0)
            << c.what;
        free(quick);

        WorkingFolder folder;
        folder.Write("0.png", file);
        Png disk;
        ASSERT_EQ(disk.Load("0.png"), 1) << c.what;
        unsigned char* rows = nullptr;
        ASSERT_EQ(RShellDecodePng(file.data(), uint32_t(file.size()), "0.png", &rows, &w, &h, &channels), 1)
            << c.what;
        EXPECT_EQ(w, disk.m_Width) << c.what;
        EXPECT_EQ(h, disk.m_Height) << c.what;
        EXPECT_EQ(channels, disk.m_Channels) << c.what;
        // The EXPECTs above do not stop the test, so sizes that differ must be kept away from
        // memcmp, which could run past the shorter buffer.
        if (w == disk.m_Width && h == disk.m_Height && channels == disk.m_Channels)
        {
            EXPECT_EQ(memcmp(rows, disk.m_Data, size_t(w) * h * channels), 0) << c.what;
        }
        free(rows);
    }
}

// Damage the quick reader finds is left to libpng, which reports it as it always has.
TEST(PngTest, DamagedPicturesInMemoryAreReportedByLibpng)
{
    auto sound = [] {
        PngLayout l = {PNG_COLOR_TYPE_RGBA, 8, false, {}, {}, false, {}, 0};
        l.m_DataChunk = 256;
        return MakePng(16, 16, l, [](int x, int y, int c) { return unsigned((x * 7 + y * 13 + c * 31) & 0xFF); });
    };
    // Finds the offset of the first IDAT chunk, counted from its length field. The bytes must
    // contain one, as nothing else ends the loop.
    auto firstData = [](const Bytes& b) {
        size_t i = 8;
        while (memcmp(&b[i + 4], "IDAT", 4) != 0)
            i += 12 + ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]);
        return i;
    };
    struct Case
    {
        const char* what;
        std::function<Bytes()> make;
    };
    // Offset 20 from the chunk's start is 12 bytes into its data, past the length and type. The
    // check value is not mended there, whereas the height case goes through PatchChunk and is
    // sound in that respect.
    const Case cases[] = {
        {"a picture data byte changed", [&] { Bytes b = sound(); b[firstData(b) + 20] ^= 1; return b; }},
        {"cut in half", [&] { Bytes b = sound(); b.resize(b.size() / 2); return b; }},
        {"taller than its data", [&] { Bytes b = sound(); PatchChunk(b, "IHDR", 4, {0, 0, 1, 0}); return b; }},
        {"a text chunk claiming 2 GB",
         [&] {
             // 59 bytes in all: the header, then a chunk of 2,021,161,080 bytes that ends at once.
             Bytes b = sound();
             b.resize(33);
             // The first four bytes are the length and the next four the type; 18 bytes follow
             // where the length promises over two billion. A reader has to compare the length with
             // what is left before it allocates or skips.
             const Bytes text = {0x78, 0x78, 0x78, 0x78, 'i', 'T', 'X', 't', 'K', 'e', 'y', 0, 0, 0, 0, 0,
                                 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
             b.insert(b.end(), text.begin(), text.end());
             return b;
         }},
        {"no picture data",
         [&] {
             Bytes b = sound();
             size_t at = firstData(b);
             // IEND carries no data, so the closing chunk is exactly 12 bytes. What remains is the
             // signature, the header and this end, 33 + 12 = 45 bytes.
             Bytes end(b.end() - 12, b.end());   // IEND
             b.resize(at);
             b.insert(b.end(), end.begin(), end.end());
             return b;
         }},
    };
    for (const Case& c : cases)
    {
        Bytes file = c.make();
        unsigned char* rows = nullptr;
        int w = -1, h = -1, channels = -1;
        EXPECT_EQ(RShellDecodePngQuickly(file.data(), uint32_t(file.size()), &rows, &w, &h, &channels), 0) << c.what;
        // The quick reader must leave no rows behind when it declines, because the same pointer is
        // handed to RShellDecodePng next.
        EXPECT_EQ(rows, nullptr) << c.what;
        // Capturing starts after the quick attempt, so the warning checked below comes from
        // RShellDecodePng.
        LogCapture log;
        EXPECT_EQ(RShellDecodePng(file.data(), uint32_t(file.size()), "bad.png", &rows, &w, &h, &channels), 0)
            << c.what;
        EXPECT_EQ(rows, nullptr) << c.what;
        EXPECT_TRUE(Warned(log, "PNG : damaged picture bad.png")) << c.what << ": " << log.Text();
    }
}

TEST(PngTest, SideChunksOfAnySizeAreSkippedUnread)
{
    PngLayout l = {PNG_COLOR_TYPE_RGB, 8, false, {}, {}, false, {}, 0};
    Bytes file = MakePng(8, 8, l, [](int x, int y, int c) { return unsigned((x * 31 + y * 17 + c * 5) & 0xFF); });
    // A lower-case first letter marks a PNG chunk as one a reader may ignore, and these types have
    // it. The lower-case second letter of prVt makes it a private type.
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "eXIf", "sPLT", "prVt"})
    {
        // A sound chunk far larger than any side chunk is given memory for, after the header.
        Bytes chunk(12 + 300000, 'a');
        const uint32_t length = 300000;
        // PNG numbers are stored high byte first: 300000 is 0x000493E0, written as 00 04 93 E0.
        for (int i = 0; i < 4; i++)
            chunk[i] = uint8_t(length >> (24 - 8 * i));
        memcpy(&chunk[4], type, 4);
        // A correct check value leaves the chunk's size and its filler content as the only odd
        // things about it.
        const uint32_t check = uint32_t(crc32(0, &chunk[4], length + 4));
        for (int i = 0; i < 4; i++)
            chunk[8 + length + i] = uint8_t(check >> (24 - 8 * i));
        Bytes withChunk = file;
        // Position 33 is directly behind the header chunk, ahead of the picture data, so the
        // reader has to get past this chunk to reach any pixels.
        withChunk.insert(withChunk.begin() + 33, chunk.begin(), chunk.end());
        unsigned char* rows = nullptr;
        int w = 0, h = 0, channels = 0;
        ASSERT_EQ(RShellDecodePng(withChunk.data(), uint32_t(withChunk.size()), "side.png", &rows, &w, &h, &channels), 1)
            << type;
        unsigned char* plain = nullptr;
        ASSERT_EQ(RShellDecodePng(file.data(), uint32_t(file.size()), "plain.png", &plain, &w, &h, &channels), 1);
        // The sizes now come from the second decode, 8 x 8 x 3 = 192 bytes. Equal rows show that
        // the extra chunk had no effect on the picture.
        EXPECT_EQ(memcmp(rows, plain, size_t(w) * h * channels), 0) << type;
        free(rows);
        free(plain);
    }
}

TEST(PngTest, MissingFileIsSilent)
{
    WorkingFolder folder;
    LogCapture log;
    Png png;
    EXPECT_EQ(png.Load("none.png"), 0);
    EXPECT_EQ(png.m_Data, nullptr);
    // Rules out just the word WARNING; the test does not require the log to be empty.
    EXPECT_EQ(log.Text().find("WARNING"), std::string::npos);
}
