// The BMP reader on bytes from outside.
#include "shell/RPictureReaders.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TrackedBlocks blocks;
    cRTga* picture = RShellReadBmp(data, uint32_t(size), "fuzz.bmp");
    if (picture)
    {
        FUZZ_CHECK(picture->Bits() == 32 && RShellTgaFits(picture->Width(), picture->Height(), 32));
        // The last pixel is read: a picture smaller than its header says shows here.
        picture->GetPixel(picture->Width() - 1, picture->Height() - 1);
        RShellFree(picture);
    }
    return 0;
}
