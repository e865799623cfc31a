#include "shell/RScramble.h"

// Both masks mix the position through a multiply-xorshift so that neighbouring bytes get
// unrelated masks. Stored files depend on these constants: never change them.
uint8_t RShellScrambleMask(uint32_t position)
{
    uint32_t x = position * 0x9E3779B1u + 0x7F4A7C15u;
    x ^= x >> 15;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    return (uint8_t)(x >> 24);
}

static uint8_t RecordMask(uint32_t position)
{
    uint32_t x = position * 0x2545F491u + 0x3C6EF372u;
    x ^= x >> 16;
    x *= 0xC2B2AE35u;
    x ^= x >> 15;
    return (uint8_t)(x >> 24);
}

void RShellScrambleRange(void* data, uint32_t length, uint32_t position)
{
    uint8_t* bytes = static_cast<uint8_t*>(data);
    for (uint32_t i = 0; i < length; i++)
        bytes[i] ^= RShellScrambleMask(position + i);
}

void RShellScrambleBuffer(void* data, uint32_t length)
{
    RShellScrambleRange(data, length, 0);
}

void RShellScrambleRecord(void* data, uint32_t length)
{
    uint8_t* bytes = static_cast<uint8_t*>(data);
    for (uint32_t i = 0; i < length; i++)
        bytes[i] ^= RecordMask(i);
}
