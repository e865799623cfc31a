// The shipped archive "Quandrelix2.dam" as its packer means it (the input is decoded):
// unpacked into the working archive. Whatever the unpacker accepts must give a working
// archive that opens whole and is not unpacked again at the next start.
#include "shell/RArchive.h"
#include "shell/RUnpack.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ClearWorkingFolder();
    std::vector<uint8_t> file(data, data + size);
    EncodeDamBytes(file.data(), uint32_t(file.size()));
    fuzz::WriteFile(RUNPACK_SHIPPED_NAME, file.data(), file.size());

    fuzz::TrackedBlocks blocks;
    if (!RShellUnpackArchive(RUNPACK_SHIPPED_NAME, RUNPACK_WORKING_NAME))
        return 0;
    FUZZ_CHECK(!ArchiveNeedsUnpack(RUNPACK_SHIPPED_NAME, RUNPACK_WORKING_NAME));
    RShellOpenDat(RUNPACK_WORKING_NAME);
    FUZZ_CHECK(RShellDatIsOpen());
    RShellCloseDat();
    return 0;
}
