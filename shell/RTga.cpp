/*
 * Builds, measures and checks pictures that live in memory as a single block, the header followed
 * directly by the pixels. Sizes and pixel positions are worked out from the header bytes on each
 * call, so the header must be written or checked before anything else reads the picture. A loaded
 * file becomes a picture in place, by a cast after its check, without a copy.
 */
#include "shell/RTga.h"

#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"

#include <cstring>

namespace
{
    int Read16(const uint8_t* p) { return p[0] | (p[1] << 8); }

    // Low byte first and only 16 bits kept: 300 is stored as 0x2C, 0x01.
    void Write16(uint8_t* p, int value)
    {
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
    }
}

void cRTga::InitHeader(int width, int height, int bits)
{
    memset(m_Header, 0, RTGA_HEADER_SIZE);
    m_Header[2] = 2;
    Write16(m_Header + 12, width);
    Write16(m_Header + 14, height);
    m_Header[16] = uint8_t(bits);
    m_Header[17] = 8;
}

int cRTga::Width() const { return Read16(m_Header + 12); }
int cRTga::Height() const { return Read16(m_Header + 14); }
int cRTga::Bits() const { return m_Header[16]; }
uint8_t* cRTga::Pixels() { return reinterpret_cast<uint8_t*>(this) + RTGA_HEADER_SIZE; }
const uint8_t* cRTga::Pixels() const { return reinterpret_cast<const uint8_t*>(this) + RTGA_HEADER_SIZE; }

uint32_t cRTga::Size() const
{
    // The product is taken in bits and must stay below 2^32: RTGA_PIXELS_MAX pixels at 32 bits
    // make 2^31. A 2 x 2 picture at 24 bits gives 18 + 12 = 30.
    return RTGA_HEADER_SIZE + uint32_t(Width()) * uint32_t(Height()) * uint32_t(Bits()) / 8;
}

bool cRTga::AnyColour() const
{
    const uint8_t* p = Pixels();
    const uint32_t size = Size() - RTGA_HEADER_SIZE;
    // Steps four bytes at a time and ignores the alpha byte, so the picture must be 32 bits deep.
    for (uint32_t i = 0; i < size; i += 4)
        if (p[i] || p[i + 1] || p[i + 2])
            return true;
    return false;
}

uint32_t cRTga::GetPixel(int x, int y) const
{
    // At 24 bits and width 4, pixel (1, 2) starts 24 × 9 / 8 = 27 bytes in. The caller keeps x and
    // y inside the picture.
    const uint8_t* p = Pixels() + (Bits() * (x + y * Width())) / 8;
    uint32_t colour = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    if (Bits() < 32)
        return 0xFF000000u | colour;
    if (p[3] == 0)
        return 0;
    return (uint32_t(p[3]) << 24) | colour;
}

bool RShellTgaFits(int64_t width, int64_t height, int bits)
{
    if (width < 1 || height < 1 || width > RTGA_DIMENSION_MAX || height > RTGA_DIMENSION_MAX ||
        width * height > RTGA_PIXELS_MAX)
        return false;
    int64_t length = RTGA_HEADER_SIZE + width * height * bits / 8;
    // Room for two guards is kept below the 32-bit limit, so a length that passes can be cast to
    // uint32_t.
    return length <= int64_t(UINT32_MAX) - 2 * RSHELL_MEMORY_GUARD;
}

cRTga* RShellNewTga(int width, int height, int bits)
{
    if (!RShellTgaFits(width, height, bits))
    {
        RShellWarning("Cannot hold a picture of %i x %i at %i bits", width, height, bits);
        return nullptr;
    }
    cRTga* picture = static_cast<cRTga*>(RShellAlloc(RTGA_HEADER_SIZE + uint32_t(width) * uint32_t(height) * uint32_t(bits) / 8, "NOT GIVEN"));
    if (picture)
        picture->InitHeader(width, height, bits);
    return picture;
}

void RShellInitTga(cRTga* picture, int width, int height)
{
    picture->InitHeader(width, height, 32);
    memset(picture->Pixels(), 0, size_t(width) * size_t(height) * 4);
}

bool RShellCheckTga(const void* data, uint32_t length, const char* name)
{
    const uint8_t* header = static_cast<const uint8_t*>(data);
    if (!data || length < RTGA_HEADER_SIZE)
    {
        RShellWarning("Picture %s is too short for its header (%u bytes)", name, length);
        return false;
    }
    if (header[0] != 0 || header[1] != 0 || header[2] != 2)
    {
        RShellWarning("Picture %s is not an uncompressed true-colour TGA (identifier %i, colour map %i, type %i)",
                      name, header[0], header[1], header[2]);
        return false;
    }
    int width = Read16(header + 12);
    int height = Read16(header + 14);
    int bits = header[16];
    if ((bits != 24 && bits != 32) || width < 1 || height < 1 || int64_t(width) * height > RTGA_PIXELS_MAX)
    {
        RShellWarning("Picture %s has an unusable header (%i x %i at %i bits)", name, width, height, bits);
        return false;
    }
    // Counted in 64 bits so it cannot wrap; extra bytes after the pixels are accepted.
    uint64_t needed = RTGA_HEADER_SIZE + uint64_t(width) * uint64_t(height) * uint64_t(bits) / 8;
    if (needed > length)
    {
        RShellWarning("Picture %s is cut short: %i x %i at %i bits needs %llu bytes, the file has %u", name, width,
                      height, bits, static_cast<unsigned long long>(needed), length);
        return false;
    }
    return true;
}

cRTga* RShellLoadTga(const char* path)
{
    uint32_t length = 0;
    void* data = RShellLoadFileAlloc(path, &length);
    if (!data)
        return nullptr;
    if (!RShellCheckTga(data, length, path))
    {
        RShellFree(data);
        return nullptr;
    }
    return static_cast<cRTga*>(data);
}
