// The working data archive "Quandrelix2.dat" as its writer means it (the input is
// unscrambled): opened, every entry looked up by name, loaded and read in part, the
// archive's folders listed, and closed with every block it took given back.
#include "shell/RArchive.h"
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
    fuzz::ClearWorkingFolder();
    std::vector<uint8_t> file(data, data + size);
    RShellScrambleRange(file.data(), uint32_t(file.size()), 0);
    fuzz::WriteFile("Quandrelix2.dat", file.data(), file.size());

    fuzz::TrackedBlocks blocks;
    RShellOpenDat("Quandrelix2.dat");
    cRDatEntry entry;
    for (int i = 0; RShellGetDatEntry(i, &entry); i++)
    {
        FUZZ_CHECK(uint64_t(entry.m_DataOffset) + entry.m_Size <= size);
        int found = RShellFindDatEntry(entry.m_Name);
        FUZZ_CHECK(found >= 0 && found <= i);
        uint32_t length = 0;
        void* loaded = RShellLoadFile(entry.m_Name, nullptr, 0, &length);
        if (loaded && entry.m_Usage != DAT_USAGE_DISK_FILE && found == i)
            FUZZ_CHECK(length == entry.m_Size &&
                       (length == 0 || memcmp(loaded, data + entry.m_DataOffset, length) == 0));
        RShellFree(loaded);
        uint8_t part[16];
        uint32_t read = RShellReadDatEntry(i, entry.m_Size / 2, part, sizeof part);
        FUZZ_CHECK(read <= sizeof part && read <= entry.m_Size - entry.m_Size / 2);
    }
    static char rows[64][RSHELL_FILE_NAME_MAX];
    int count = 0;
    RShellListFiles("Sprites", "*.tga", &count, rows, 64);
    RShellListFiles("", "*", &count, rows, 64);
    RShellCloseDat();
    return 0;
}
