#include "shell/RScramble.h"

// Both masks mix the position through a multiply-xorshift so that neighbouring bytes get
// unrelated masks. Stored files depend on these constants: never change them.
namespace
{
    const uint32_t kMaskMultiply = 0x9E3779B1u, kMaskAdd = 0x7F4A7C15u, kMaskMix = 0x85EBCA6Bu;
    const int kMaskShiftA = 15, kMaskShiftB = 13;
}

uint8_t RShellScrambleMask(uint32_t position)
{
    uint32_t x = position * kMaskMultiply + kMaskAdd;
    x ^= x >> kMaskShiftA;
    x *= kMaskMix;
    x ^= x >> kMaskShiftB;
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

#if defined(__x86_64__)
#include <immintrin.h>

namespace
{
    // RShellScrambleMask for eight positions at once: each lane's mask in its low byte.
    __attribute__((target("avx2"))) __m256i WideMasks(__m256i x)
    {
        x = _mm256_add_epi32(_mm256_mullo_epi32(x, _mm256_set1_epi32(int(kMaskMultiply))),
                             _mm256_set1_epi32(int(kMaskAdd)));
        x = _mm256_xor_si256(x, _mm256_srli_epi32(x, kMaskShiftA));
        x = _mm256_mullo_epi32(x, _mm256_set1_epi32(int(kMaskMix)));
        x = _mm256_xor_si256(x, _mm256_srli_epi32(x, kMaskShiftB));
        return _mm256_srli_epi32(x, 24);
    }

    // Scrambles the range 32 bytes at a time; returns how many bytes it did, a multiple of 32.
    __attribute__((target("avx2"))) uint32_t ScrambleWide(uint8_t* bytes, uint32_t length, uint32_t position)
    {
        const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i eight = _mm256_set1_epi32(8);
        // The two packs keep each 128-bit half apart: this puts the four groups of 8 in order.
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        uint32_t i = 0;
        for (; length - i >= 32; i += 32)
        {
            __m256i p0 = _mm256_add_epi32(_mm256_set1_epi32(int(position + i)), step);
            __m256i p1 = _mm256_add_epi32(p0, eight);
            __m256i p2 = _mm256_add_epi32(p1, eight);
            __m256i p3 = _mm256_add_epi32(p2, eight);
            __m256i low = _mm256_packus_epi32(WideMasks(p0), WideMasks(p1));
            __m256i high = _mm256_packus_epi32(WideMasks(p2), WideMasks(p3));
            __m256i masks = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order);
            __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), _mm256_xor_si256(block, masks));
        }
        return i;
    }

    bool HasWideScramble()
    {
        static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
        return has;
    }
}
#endif

// Every byte of the archive passes through here when it is unpacked and when it is read:
// where the processor has the wide instructions the masks are worked out 32 at a time, the
// same values RShellScrambleMask gives one by one.
void RShellScrambleRange(void* data, uint32_t length, uint32_t position)
{
    uint8_t* bytes = static_cast<uint8_t*>(data);
    uint32_t i = 0;
#if defined(__x86_64__)
    if (HasWideScramble())
        i = ScrambleWide(bytes, length, position);
#endif
    for (; i < length; i++)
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
