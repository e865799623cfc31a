// A downloaded level-set text, imported as the game imports "Levels/_W<name>.txt" under a
// download name the input picks (some of them names of sets already there), and built as
// the authoring path builds a built-in set. Nothing in "Levels" but the imported set and
// its text may change; a failed import leaves no set; a text that imports whole is written
// again, and that text imports and writes back the same.
#include "LevelSetTool.h"
#include "level/RLevelSet.h"
#include "level/RLevelText.h"
#include "shell/RFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace
{
    cRToolLevelSet* gSet;
    std::vector<char> gText(RLEVELTEXT_SIZE_MAX);
    std::vector<char> gAgain(RLEVELTEXT_SIZE_MAX);
    std::map<std::string, std::string> gBefore;   // "Levels" as it stands before each input

    // Download names: plain ones and ones other sets already have.
    const char* const kNames[] = {"Castle", "User", "Other", "_0", "Tutorial", "A"};

    std::map<std::string, std::string> LevelsTree()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("Levels"))
            files[entry.path().string()] = entry.is_regular_file() ? fuzz::ReadAll(entry.path().string()) : "";
        return files;
    }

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
    // A downloaded set already there, whose name a text may give itself.
    std::string user = fuzz::ReadAll("Levels/User.qzt");
    user.replace(0, 5, std::string("Other", 5));
    user[RLEVELSET_HEADER_KIND] = RLEVELSET_KIND_DOWNLOADED;
    fuzz::WriteFile("Levels/_WOther.qzt", user.data(), user.size());
    gBefore = LevelsTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TrackedBlocks blocks;
    cRLevelSet& set = **gSet;
    // The name comes from the text's length, so the text itself is left as it is.
    const std::string name = kNames[size % (sizeof(kNames) / sizeof(kNames[0]))];
    const std::string stem = "Levels/_W" + name;
    const bool existed = gBefore.count(stem + ".qzt") != 0;
    fuzz::WriteFile((stem + ".txt").c_str(), data, size);
    bool imported = set.ImportLevelSetText((stem + ".txt").c_str());
    if (set.m_CurrentSet >= 0)
        CheckLoadedSet();
    FUZZ_CHECK(!imported || !existed);

    // Only the imported set and its text are new; a failed import made no set.
    std::map<std::string, std::string> after = LevelsTree();
    for (const auto& [path, bytes] : after)
    {
        if (path == stem + ".txt" || (imported && path == stem + ".qzt"))
            continue;
        auto before = gBefore.find(path);
        FUZZ_CHECK(before != gBefore.end() && before->second == bytes);
    }
    FUZZ_CHECK(after.size() == gBefore.size() + 1 + (imported ? 1 : 0));

    if (imported)
    {
        // What imported whole publishes whole; that text imports again and writes the same.
        uint32_t length = set.WriteSetText(gText.data(), uint32_t(gText.size()));
        FUZZ_CHECK(length > 0);
        RShellDeleteFile((stem + ".qzt").c_str());
        fuzz::WriteFile((stem + ".txt").c_str(), gText.data(), length);
        FUZZ_CHECK(set.ImportLevelSetText((stem + ".txt").c_str()));
        CheckLoadedSet();
        uint32_t again = set.WriteSetText(gAgain.data(), uint32_t(gAgain.size()));
        FUZZ_CHECK(again == length && memcmp(gAgain.data(), gText.data(), length) == 0);

        fuzz::WriteFile("again.txt", gText.data(), length);
        FUZZ_CHECK(set.BuildBuiltinSet("again.txt"));
        CheckLoadedSet();
    }

    // No name from the text reaches a file outside "Levels".
    for (const auto& entry : std::filesystem::directory_iterator("."))
    {
        std::string file = entry.path().filename().string();
        FUZZ_CHECK(file == "Levels" || file == "again.txt");
    }
    set.BuildBuiltinSet((stem + ".txt").c_str());
    if (!existed)
        RShellDeleteFile((stem + ".qzt").c_str());
    RShellDeleteFile((stem + ".txt").c_str());
    return 0;
}
