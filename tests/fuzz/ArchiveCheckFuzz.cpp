// The check at start-up of the working archive "Quandrelix2.dat" (the input, unscrambled)
// beside a whole shipped archive: an archive the check takes as whole opens and reads every
// entry, and one it does not is unpacked anew into one it takes.
#include "shell/RArchive.h"
#include "shell/RFile.h"
#include "shell/RUnpack.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/shell/ArchiveWriter.h"

#include <fstream>

namespace
{
    std::string gShipped;   // as stored
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    gShipped = SmallShippedArchive();
    EncodeDamBytes(gShipped.data(), uint32_t(gShipped.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ClearWorkingFolder();
    fuzz::WriteFile(RUNPACK_SHIPPED_NAME, gShipped.data(), gShipped.size());
    WriteScrambledArchive(RUNPACK_WORKING_NAME, std::string(reinterpret_cast<const char*>(data), size));

    fuzz::TrackedBlocks blocks;
    if (ArchiveNeedsUnpack(RUNPACK_SHIPPED_NAME, RUNPACK_WORKING_NAME))
    {
        FUZZ_CHECK(UnpackArchive() == nullptr);
        FUZZ_CHECK(!ArchiveNeedsUnpack(RUNPACK_SHIPPED_NAME, RUNPACK_WORKING_NAME));
    }
    RShellOpenDat(RUNPACK_WORKING_NAME);
    FUZZ_CHECK(RShellDatIsOpen());
    cRDatEntry entry;
    for (int i = 0; RShellGetDatEntry(i, &entry); i++)
    {
        uint8_t bytes[64];
        const uint32_t want = entry.m_Size < sizeof bytes ? entry.m_Size : uint32_t(sizeof bytes);
        FUZZ_CHECK(want == 0 || RShellReadDatEntry(i, 0, bytes, want) == want);
    }
    RShellCloseDat();
    return 0;
}
