// The scrambled save read: the input's first five bytes choose the read (bit 0 of the
// first: into a buffer of the next word's capacity, or a new block; then the length
// asked for, 0 for the whole file); the rest is the file as its writer means it.
#include "shell/RFile.h"
#include "shell/RScramble.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    bool intoBuffer = data[0] & 1;
    uint32_t capacity = data[1] | data[2] << 8;
    uint32_t length = data[3] | data[4] << 8;
    std::vector<uint8_t> plain(data + 5, data + size);
    std::vector<uint8_t> stored = plain;
    RShellScrambleBuffer(stored.data(), uint32_t(stored.size()));
    fuzz::WriteFile("Save.bin", stored.data(), stored.size());

    std::vector<uint8_t> buffer(capacity + 1, 0xA5);
    uint32_t got = 12345;
    void* result = RShellLoadScrambledFile("Save.bin", intoBuffer ? buffer.data() : nullptr, capacity, &got, length);
    FUZZ_CHECK(result != nullptr);
    uint32_t expected = length ? length : uint32_t(plain.size());
    if (expected > plain.size())
        expected = uint32_t(plain.size());
    if (intoBuffer && expected > capacity)
        expected = capacity;
    FUZZ_CHECK(got == expected);
    FUZZ_CHECK(got == 0 || memcmp(result, plain.data(), got) == 0);
    if (intoBuffer)
        FUZZ_CHECK(result == buffer.data() && buffer[capacity] == 0xA5);
    else
        free(result);
    return 0;
}
