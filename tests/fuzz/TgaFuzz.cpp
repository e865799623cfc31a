// The TGA check on bytes from outside: a picture it passes is read to its last pixel.
#include "shell/RTga.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    if (!RShellCheckTga(bytes.empty() ? nullptr : bytes.data(), uint32_t(size), "fuzz.tga"))
        return 0;
    const cRTga* picture = reinterpret_cast<const cRTga*>(bytes.data());
    FUZZ_CHECK(picture->Size() <= size);
    FUZZ_CHECK(int64_t(picture->Width()) * picture->Height() <= RTGA_PIXELS_MAX);
    picture->GetPixel(picture->Width() - 1, picture->Height() - 1);
    return 0;
}
