// A downloaded level-set text, imported as the game imports "Levels/_WCastle.txt" and
// built as the authoring path builds a built-in set; a text that imports whole is written
// again and must import again.
#include "LevelSetTool.h"
#include "level/RLevelSet.h"
#include "level/RLevelText.h"
#include "shell/RFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <vector>

namespace
{
    cRToolLevelSet* gSet;
    std::vector<char> gText(RLEVELTEXT_SIZE_MAX);

    void CheckLoadedSet()
    {
        cRLevelSet& set = **gSet;
        FUZZ_CHECK(set.LoadedLevelCount() >= 0 && set.LoadedLevelCount() <= RLEVELSET_LEVELS_MAX);
        FUZZ_CHECK(set.ImageLength() <= RLEVELSET_SIZE_MAX);
        for (int level = 0; level < set.LoadedLevelCount(); level++)
        {
            const cRLevelFile& record = set.m_Slots[level];
            FUZZ_CHECK(record.m_SizeX >= 1 && record.m_SizeX <= RLEVELFILE_SIZE_MAX);
            FUZZ_CHECK(record.m_SizeY >= 1 && record.m_SizeY <= RLEVELFILE_SIZE_MAX);
            FUZZ_CHECK(record.m_TextureWorld >= 0 && record.m_TextureWorld <= RLEVELFILE_WORLD_MAX);
            FUZZ_CHECK(record.m_BadCodes == 0);
            FUZZ_CHECK(memchr(record.m_Name, 0, sizeof(record.m_Name)));
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    gSet = new cRToolLevelSet;
    if (!WriteBuiltinSets("Levels"))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TrackedBlocks blocks;
    cRLevelSet& set = **gSet;
    fuzz::WriteFile("Levels/_WCastle.txt", data, size);
    RShellDeleteFile("Levels/_WCastle.qzt");
    bool imported = set.ImportLevelSetText("Levels/_WCastle.txt");
    if (set.m_CurrentSet >= 0)
        CheckLoadedSet();

    if (imported)
    {
        // What imported whole publishes whole and imports again.
        uint32_t length = set.WriteSetText(gText.data(), uint32_t(gText.size()));
        FUZZ_CHECK(length > 0);
        fuzz::WriteFile("again.txt", gText.data(), length);
        FUZZ_CHECK(set.BuildBuiltinSet("again.txt"));
        CheckLoadedSet();
    }

    // No name from the text reaches a file outside "Levels".
    for (const auto& entry : std::filesystem::directory_iterator("."))
    {
        std::string name = entry.path().filename().string();
        FUZZ_CHECK(name == "Levels" || name == "again.txt");
    }
    set.BuildBuiltinSet("Levels/_WCastle.txt");
    RShellDeleteFile("Levels/_WCastle.qzt");
    return 0;
}
