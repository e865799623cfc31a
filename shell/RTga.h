#pragma once
// A picture in memory, held exactly as an uncompressed true-colour TGA file: an 18-byte
// header, then width × height pixels, rows from the bottom of the picture up, each pixel
// blue, green, red and, at 32 bits, alpha. Textures, filters and thumbnails all work on
// this one block. Header fields are read byte by byte, so a picture may sit at any
// address (inside a level record, say).

#include <cstdint>

#define RTGA_HEADER_SIZE 18
#define RTGA_DIMENSION_MAX 65535   // width and height are 16-bit header fields
// The most pixels any picture may have (8192 x 8192): a reader refuses a header that
// claims more before it allocates or decodes anything.
#define RTGA_PIXELS_MAX (64 * 1024 * 1024)

class cRTga
{
public:
    uint8_t m_Header[RTGA_HEADER_SIZE];   // the pixels follow the header in the same block

    // Writes the header: no identifier, no colour map, type 2, origin 0, the size, the
    // bits (24 or 32) and descriptor 8. The pixels are not touched.
    void InitHeader(int width, int height, int bits);

    int Width() const;
    int Height() const;
    int Bits() const;
    uint8_t* Pixels();
    const uint8_t* Pixels() const;
    // 18 + width × height × bits / 8, from the header.
    uint32_t Size() const;

    // Pixel (x, y), y counting stored rows (0 is the bottom row), as 0xAARRGGBB; alpha is
    // 255 below 32 bits, and a 32-bit pixel with alpha 0 reads 0 whatever its colour.
    uint32_t GetPixel(int x, int y) const;
    // A 32-bit picture with a pixel that is not black.
    bool AnyColour() const;
};

// True when a picture of that size and depth can be held: 1 to RTGA_DIMENSION_MAX each
// way, at most RTGA_PIXELS_MAX pixels and a block whose length fits the tracked allocator.
bool RShellTgaFits(int64_t width, int64_t height, int bits);

// A new tracked block (tag "NOT GIVEN") of a picture with its header written and its
// pixels 0; null (with the allocator's or a warning's message) when it cannot be held.
cRTga* RShellNewTga(int width, int height, int bits);

// Header for 32 bits and every width × height pixel cleared to transparent black. The
// block must hold 18 + width × height × 4 bytes.
void RShellInitTga(cRTga* picture, int width, int height);

// Checks a block read from a file before it is used as a picture: type 2 (uncompressed
// true colour) with no identifier and no colour map, 24 or 32 bits, a size of at least
// one pixel and at most RTGA_PIXELS_MAX, and every pixel within the length. A block that fails gets a warning naming
// the file and false.
bool RShellCheckTga(const void* data, uint32_t length, const char* name);

// Loads a picture file through the file layer and checks it; a damaged one is freed and
// null returned (with the warning). The caller frees the picture with RShellFree.
cRTga* RShellLoadTga(const char* path);
