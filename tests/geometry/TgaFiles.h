#pragma once
// Pictures for the geometry tests, built and read back byte by byte as their files hold
// them: an 18-byte header, then the rows from the bottom up.

#include "shell/RTga.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct cTgaFile
{
    int m_Width = 0, m_Height = 0, m_Bits = 0;
    std::vector<uint8_t> m_Bytes;   // header and pixels

    // Blue, green, red (and alpha) of column x and row y counted from the top.
    const uint8_t* At(int x, int y) const
    {
        return m_Bytes.data() + 18 + size_t((m_Height - 1 - y) * m_Width + x) * size_t(m_Bits / 8);
    }
    uint8_t* At(int x, int y) { return const_cast<uint8_t*>(static_cast<const cTgaFile*>(this)->At(x, y)); }
    void Set(int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255)
    {
        uint8_t* p = At(x, y);
        p[0] = b;
        p[1] = g;
        p[2] = r;
        if (m_Bits == 32)
            p[3] = a;
    }
};

// Every pixel of a picture with pixels of its own colour, so a cut piece shows where it
// came from.
inline cTgaFile MakeTgaFile(int width, int height, int bits)
{
    cTgaFile p;
    p.m_Width = width;
    p.m_Height = height;
    p.m_Bits = bits;
    p.m_Bytes.assign(18 + size_t(width * height * bits / 8), 0);
    reinterpret_cast<cRTga*>(p.m_Bytes.data())->InitHeader(width, height, bits);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            p.Set(x, y, uint8_t(10 + x * 7), uint8_t(20 + y * 5), uint8_t(3 + x + y), uint8_t(100 + x + y));
    return p;
}

inline cTgaFile MakeWhiteTgaFile(int width, int height, int bits)
{
    cTgaFile p = MakeTgaFile(width, height, bits);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            p.Set(x, y, 255, 255, 255);
    return p;
}

inline void WriteTgaFile(const std::string& name, const cTgaFile& p)
{
    std::filesystem::path parent = std::filesystem::path(name).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(p.m_Bytes.data()), p.m_Bytes.size());
}

inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline cTgaFile ReadTgaFile(const std::filesystem::path& name)
{
    cTgaFile p;
    p.m_Bytes = ReadFileBytes(name);
    if (p.m_Bytes.size() >= 18)
    {
        p.m_Width = p.m_Bytes[12] | p.m_Bytes[13] << 8;
        p.m_Height = p.m_Bytes[14] | p.m_Bytes[15] << 8;
        p.m_Bits = p.m_Bytes[16];
    }
    return p;
}
