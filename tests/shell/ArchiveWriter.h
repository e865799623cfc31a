#pragma once
// Builds small data archives for the tests, in the layout RArchive.h describes. The
// archive is made plain first so a test can damage any field, then scrambled to disk.

#include "shell/RArchive.h"
#include "shell/RScramble.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct cTestDatEntry
{
    std::string m_Name;   // as stored
    std::string m_Data;
    uint8_t m_Usage = DAT_USAGE_DATA;
    uint32_t m_MemoryCopy = 0;
};

inline void PutWord(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = (char)(value >> (8 * i));
}

inline uint32_t GetWord(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; i++)
        value |= (uint32_t)(uint8_t)bytes[at + i] << (8 * i);
    return value;
}

// The archive unscrambled: header, index, names, then each entry's data in order.
inline std::string BuildPlainArchive(const std::vector<cTestDatEntry>& entries)
{
    size_t count = entries.size();
    size_t headerLength = DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * count;
    for (const cTestDatEntry& e : entries)
        headerLength += e.m_Name.size() + 1;
    std::string bytes(headerLength, '\0');
    PutWord(bytes, 0, 0x51583230);
    PutWord(bytes, 4, 7);
    PutWord(bytes, 8, (uint32_t)count);
    uint32_t largest = 0;
    size_t name = DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * count;
    for (size_t i = 0; i < count; i++)
    {
        const cTestDatEntry& e = entries[i];
        size_t row = DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * i;
        PutWord(bytes, row, (uint32_t)name);
        PutWord(bytes, row + 4, (uint32_t)bytes.size());
        PutWord(bytes, row + 12, (uint32_t)e.m_Data.size());
        bytes[row + DAT_USAGE_OFFSET] = (char)e.m_Usage;
        PutWord(bytes, row + 24, e.m_MemoryCopy);
        bytes.replace(name, e.m_Name.size(), e.m_Name);
        name += e.m_Name.size() + 1;
        bytes += e.m_Data;
        if (e.m_Data.size() > largest)
            largest = (uint32_t)e.m_Data.size();
    }
    PutWord(bytes, 16, largest);
    PutWord(bytes, 20, (uint32_t)headerLength);
    return bytes;
}

inline void WriteScrambledArchive(const std::string& path, std::string plain)
{
    RShellScrambleRange(plain.data(), (uint32_t)plain.size(), 0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << plain;
}

inline std::string ReadPlainArchive(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RShellScrambleRange(bytes.data(), (uint32_t)bytes.size(), 0);
    return bytes;
}

// A small shipped archive (plain, before its byte substitution) of a folder, a placeholder
// and entries of odd lengths, so that unpacking it pads: the archive check's tests and fuzz
// target share it.
inline std::string SmallShippedArchive()
{
    return BuildPlainArchive({{"A", "first entry"},
                              {"SUB", "", DAT_USAGE_FOLDER},
                              {"SUB\\B", "second, of odd length"},
                              {"C", std::string(40, 'c'), DAT_USAGE_FILL},
                              {"D", "last"}});
}
