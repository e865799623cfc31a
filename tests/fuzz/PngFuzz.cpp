// The PNG reader on bytes from outside: the header read and the decode agree.
#include "shell/RPictureReaders.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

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
    return 0;
}
