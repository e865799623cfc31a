// The progress file "Players.dat" as its writer means it (the input is unscrambled): its
// rows are loaded and looked up.
#include "shell/Config.h"
#include "shell/RPlayer.h"
#include "shell/RScramble.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>

namespace
{
    // Shared by all inputs and set up once, so Load has to replace the rows the previous input
    // left; rows kept over would fail the size check after a shorter file.
    cRProgressTable gTable;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    gTable.Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    RShellScrambleBuffer(file.data(), uint32_t(file.size()));
    fuzz::WriteFile(RPROGRESS_FILE, file.data(), file.size());

    gTable.Load();
    FUZZ_CHECK(gTable.m_Count >= 0 && gTable.m_Count <= RPROGRESS_ROWS);
    // Each row counted must be backed by whole file bytes, so an empty input must give 0 rows. The
    // count is known not to be negative here, and 64 bits keep the product from wrapping.
    FUZZ_CHECK(uint64_t(gTable.m_Count) * sizeof(cRProgressRow) <= size);
    for (int i = 0; i < gTable.m_Count; i++)
    {
        const cRProgressRow& row = gTable.m_Rows[i];
        // A zero inside each field ends the string there, which the look-up below relies on.
        FUZZ_CHECK(memchr(row.m_Name, 0, sizeof row.m_Name) && memchr(row.m_Stem, 0, sizeof row.m_Stem));
    }
    if (gTable.m_Count > 0)
    {
        const cRProgressRow& last = gTable.m_Rows[gTable.m_Count - 1];
        cRProgressRow* found = gTable.FindRow(last.m_Key, last.m_Name, last.m_Stem);
        // Compares the key, not the address, so an earlier row with the same key also passes.
        FUZZ_CHECK(found && found->m_Key == last.m_Key);
    }
    return 0;
}
