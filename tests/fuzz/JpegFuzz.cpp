// The JPEG reader on bytes from outside: the header read and the decode agree.
#include "shell/RPictureReaders.h"
#include "tests/fuzz/FuzzSupport.h"

// Reads the header's size, then decodes the same bytes, and aborts if the two disagree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int width = 0, height = 0;
    bool sized = RShellReadJpegSizeInMemory(data, uint32_t(size), "fuzz.jpg", &width, &height);
    int decodedWidth = 0, decodedHeight = 0;
    unsigned char* rows = RShellDecodeJpeg(data, uint32_t(size), "fuzz.jpg", &decodedWidth, &decodedHeight);
    // A readable header with a failed decode is accepted; only the decoded sizes must then be 0.
    if (rows)
    {
        FUZZ_CHECK(sized && decodedWidth == width && decodedHeight == height);
        FUZZ_CHECK(int64_t(width) * height <= RTGA_PIXELS_MAX);
        // Volatile keeps this read of the last byte, index 17 for 2 by 3 pixels, so a memory
        // checker can catch a short block.
        volatile unsigned char last = rows[size_t(width) * height * 3 - 1];
        (void)last;
        free(rows);
    }
    else
        FUZZ_CHECK(decodedWidth == 0 && decodedHeight == 0);
    return 0;
}
