// A level record's picture slot from a set file, as the 256-colour batch converts it and
// the decoder rebuilds a colour-mapped one: whatever the slot holds, nothing is read or
// written outside it, and a converted slot holds no byte 254 or 255.
#include "game/RThumbnailBatch.h"
#include "level/RLevelFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> slot(RLEVELFILE_PICTURE_SIZE, 0);
    memcpy(slot.data(), data, std::min(size, slot.size()));
    if (ConvertLevelPicture(slot.data(), "_0", 0, 0))
    {
        FUZZ_CHECK(slot[1] == 1);
        for (size_t i = 0; i < sizeof(cRMappedPicture) + RBATCH_PIXELS; i++)
            FUZZ_CHECK(slot[i] < 254);
    }
    if (slot[1] == 1)
        cRLevelFile::RebuildImage(slot.data());
    return 0;
}
