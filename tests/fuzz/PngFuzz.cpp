// The PNG reader on bytes from outside: the header read and the decode agree, and a picture
// the quick reader takes decodes through libpng (read from the disk) to the same rows.
#include "shell/RPictureReaders.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int width = 0, height = 0, channels = 0;
    bool sized = RShellReadPngSizeInMemory(data, uint32_t(size), "fuzz.png", &width, &height, &channels);
    unsigned char* rows = nullptr;
    int decodedWidth = 0, decodedHeight = 0, decodedChannels = 0;
    if (RShellDecodePng(data, uint32_t(size), "fuzz.png", &rows, &decodedWidth, &decodedHeight, &decodedChannels))
    {
        FUZZ_CHECK(sized && decodedWidth == width && decodedHeight == height && decodedChannels == channels);
        FUZZ_CHECK(int64_t(width) * height <= RTGA_PIXELS_MAX);
        // Every byte of the rows was written by the decoder.
        volatile unsigned char last = rows[size_t(width) * height * channels - 1];
        (void)last;
        free(rows);
    }
    else
        FUZZ_CHECK(rows == nullptr);

    unsigned char* quick = nullptr;
    if (RShellDecodePngQuickly(data, uint32_t(size), &quick, &decodedWidth, &decodedHeight, &decodedChannels))
    {
        fuzz::WriteFile("fuzz.png", data, size);
        unsigned char* disk = nullptr;
        int w = 0, h = 0, c = 0;
        FUZZ_CHECK(RShellLoadPng("fuzz.png", &disk, &w, &h, &c, nullptr, 0) == 1);
        FUZZ_CHECK(w == decodedWidth && h == decodedHeight && c == decodedChannels);
        FUZZ_CHECK(memcmp(disk, quick, size_t(w) * h * c) == 0);
        free(disk);
        free(quick);
    }
    else
        FUZZ_CHECK(quick == nullptr);
    return 0;
}
