/*
 * Decodes JPEG and PNG pictures from byte buffers and holds the results against loading the same
 * bytes from disk, then checks that broken buffers end in a logged message and no picture. The
 * pictures are encoded on the spot and written to a temporary working folder, so both routes start
 * from identical data. Decoded rows pass through a helper that copies them into a vector and frees
 * the original, which lets two results be compared by value.
 */
#include "shell/RPictureReaders.h"
#include "tests/shell/PictureFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace fixtures;

namespace
{
    const PngLayout kRgb = {PNG_COLOR_TYPE_RGB, 8, false, {}, {}, false, {}, 0};
    // Interlaced grey with alpha: the reader has to put the passes back in order and widen two
    // stored channels to the four the test expects.
    const PngLayout kGreyAlpha = {PNG_COLOR_TYPE_GRAY_ALPHA, 8, true, {}, {}, false, {}, 0};

    // Takes over data: the bytes are copied and the buffer freed, so the caller must not use the
    // pointer afterwards. The length has to match the rows, width x height x channels.
    std::vector<uint8_t> Rows(unsigned char* data, size_t length)
    {
        std::vector<uint8_t> rows(data, data + length);
        free(data);
        return rows;
    }
}

TEST(PictureMemoryTest, JpegInMemoryDecodesAsTheSameFileDoes)
{
    WorkingFolder folder;
    // Red climbs to 230 and green to 180, so neither spills out of its byte; blue stays at 0x40.
    Bytes jpeg = MakeJpeg(24, 10, 3, [](int x, int y) { return uint32_t(x * 10) | uint32_t(y * 20) << 8 | 0x400000u; });
    folder.Write("p.jpg", jpeg);
    int fileWidth = 0, fileHeight = 0, width = 0, height = 0;
    std::vector<uint8_t> fromFile = Rows(RShellLoadJpeg("p.jpg", &fileWidth, &fileHeight), 24 * 10 * 3);
    unsigned char* decoded = RShellDecodeJpeg(jpeg.data(), uint32_t(jpeg.size()), "p.jpg", &width, &height);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 10);
    // JPEG is lossy, but both sides decode the same coded bytes, so the rows must match exactly.
    EXPECT_EQ(Rows(decoded, 24 * 10 * 3), fromFile);
    EXPECT_TRUE(RShellReadJpegSizeInMemory(jpeg.data(), uint32_t(jpeg.size()), "p.jpg", &width, &height));
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 10);
}

TEST(PictureMemoryTest, PngInMemoryDecodesAsTheSameFileDoes)
{
    WorkingFolder folder;
    struct Case
    {
        PngLayout layout;
        int channels;
    } cases[] = {{kRgb, 3}, {kGreyAlpha, 4}};
    for (const Case& c : cases)
    {
        Bytes png = MakePng(5, 3, c.layout, [](int x, int y, int k) { return unsigned(40 * x + 7 * y + 3 * k); });
        folder.Write("p.png", png);
        unsigned char* fileRows = nullptr;
        int fileWidth = 0, fileHeight = 0, fileChannels = 0;
        unsigned char background[3] = {};
        ASSERT_EQ(RShellLoadPng("p.png", &fileRows, &fileWidth, &fileHeight, &fileChannels, background, 0), 1);
        std::vector<uint8_t> fromFile = Rows(fileRows, size_t(5) * 3 * fileChannels);

        unsigned char* rows = nullptr;
        int width = 0, height = 0, channels = 0;
        ASSERT_EQ(RShellDecodePng(png.data(), uint32_t(png.size()), "p.png", &rows, &width, &height, &channels), 1);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(Rows(rows, size_t(5) * 3 * channels), fromFile);
        EXPECT_TRUE(RShellReadPngSizeInMemory(png.data(), uint32_t(png.size()), "p.png", &width, &height, &channels));
        EXPECT_EQ(width, 5);
        EXPECT_EQ(height, 3);
        EXPECT_EQ(channels, c.channels);
    }
}

TEST(PictureMemoryTest, DamagedPicturesInMemoryGiveAWarningAndNoPicture)
{
    Bytes jpeg = MakeJpeg(16, 16, 3, [](int x, int y) { return uint32_t(x * 15) | uint32_t(y * 15) << 8; }, 90);
    Bytes png = MakePng(16, 16, kRgb, [](int x, int y, int k) { return unsigned(x * 13 + y * 3 + k); });
    // The cuts follow the PNG layout: 8 bytes are the signature, and 33 add the header chunk with
    // its 4-byte length, 4-byte type, 13 data bytes and 4-byte check value. The one-byte cut only
    // shortens the closing chunk's check value.
    struct Case
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"a signature alone", Bytes(png.begin(), png.begin() + 8)},
        {"the header alone", Bytes(png.begin(), png.begin() + 33)},
        {"half", Bytes(png.begin(), png.begin() + png.size() / 2)},
        {"all but the last byte", Bytes(png.begin(), png.end() - 1)},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // An empty case is passed as a null pointer with length 0, so the decoder must cope with
        // both together.
        const uint8_t* data = c.bytes.empty() ? nullptr : c.bytes.data();
        uint32_t length = uint32_t(c.bytes.size());
        unsigned char* rows = nullptr;
        // Sizes start at 1 so that a 0 afterwards shows the decoder reset them.
        int width = 1, height = 1, channels = 1;
        EXPECT_EQ(RShellDecodePng(data, length, "p.png", &rows, &width, &height, &channels), 0) << c.what;
        EXPECT_EQ(rows, nullptr) << c.what;
        EXPECT_EQ(width, 0) << c.what;
        EXPECT_NE(log.Text().find("PNG : "), std::string::npos) << c.what;
    }
    Case jpegCases[] = {
        {"nothing", {}},
        {"the start marker alone", Bytes(jpeg.begin(), jpeg.begin() + 2)},
        {"half", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const Case& c : jpegCases)
    {
        LogCapture log;
        const uint8_t* data = c.bytes.empty() ? nullptr : c.bytes.data();
        int width = 1, height = 1;
        EXPECT_EQ(RShellDecodeJpeg(data, uint32_t(c.bytes.size()), "p.jpg", &width, &height), nullptr) << c.what;
        EXPECT_EQ(width, 0) << c.what;
        EXPECT_NE(log.Text().find("JPEG"), std::string::npos) << c.what;
    }

    // Refused before decoding: a few hundred bytes cannot hold 64 million pixels.
    Bytes claim = jpeg;
    // Only the frame's size fields change; the coded data is still that of a 16 x 16 picture.
    SetFrameSize(claim, 8000, 8000);
    LogCapture log;
    int width = 1, height = 1;
    EXPECT_EQ(RShellDecodeJpeg(claim.data(), uint32_t(claim.size()), "p.jpg", &width, &height), nullptr);
    EXPECT_NE(log.Text().find("JPEG : p.jpg claims 8000 x 8000 pixels, more than its " + std::to_string(claim.size()) +
                              " bytes can hold"),
              std::string::npos);
}
