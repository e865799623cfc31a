// A level-set file "Levels/Fuzz.qzt" as a download or an import brings it, in a folder
// holding the built-in sets, "User.qzt" and a downloaded set: listed and loaded as the
// game loads it, whole and by its header only, every level's stream looked up inside the
// image, every level put into the grid as play loads it, a level stored back into the set
// and the set saved as grading saves it. No other file of the folder may change, and a
// saved set must load back as it was saved.
#include "LevelSetTool.h"
#include "level/RLevelSet.h"
#include "level/level.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace
{
    std::unique_ptr<cRToolLevelSet> gSet;
    std::unique_ptr<cRToolLevelSet> gCheck;
    std::unique_ptr<cRLevelFile> gRecord;
    std::unique_ptr<cRToolLevel> gGrid;
    std::map<std::string, std::string> gOthers;   // every other file of "Levels" and its bytes

    // Every file under "Levels" but the fuzzed set and its backup.
    std::map<std::string, std::string> OtherFiles()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("Levels"))
        {
            std::string path = entry.path().string();
            if (entry.is_regular_file() && path != "Levels/Fuzz.qzt" && path != "Levels/Backup/Fuzz.qzt")
                files[path] = fuzz::ReadAll(path);
        }
        return files;
    }

    void CheckLoaded(cRLevelSet& set)
    {
        int count = set.LoadedLevelCount();
        FUZZ_CHECK(count >= 0 && count <= RLEVELSET_LEVELS_MAX);
        FUZZ_CHECK(set.m_SetSize <= RLEVELSET_SIZE_MAX);
        for (int level = 0; level < count; level++)
        {
            uint32_t length = 0;
            const uint8_t* stream = set.LevelStream(level, &length);
            if (!stream)
                continue;
            FUZZ_CHECK(stream >= set.m_SetImage && stream + length <= set.m_SetImage + RLEVELSET_SIZE_MAX);
            const cRLevelFile& slot = set.m_Slots[level];
            FUZZ_CHECK(slot.m_SizeX >= 1 && slot.m_SizeX <= RLEVELFILE_SIZE_MAX);
            FUZZ_CHECK(slot.m_SizeY >= 1 && slot.m_SizeY <= RLEVELFILE_SIZE_MAX);
        }
        uint32_t length = 0;
        FUZZ_CHECK(set.LevelStream(count, &length) == nullptr && length == 0);
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    gSet = std::make_unique<cRToolLevelSet>();
    gRecord = std::make_unique<cRLevelFile>();
    gGrid = std::make_unique<cRToolLevel>();
    if (!WriteBuiltinSets("Levels"))
        abort();
    // A downloaded set beside them, which a stored name "Other" must never reach.
    std::string user = fuzz::ReadAll("Levels/User.qzt");
    user.replace(0, 5, std::string("Other", 5));
    user[RLEVELSET_HEADER_KIND] = RLEVELSET_KIND_DOWNLOADED;
    fuzz::WriteFile("Levels/_WOther.qzt", user.data(), user.size());
    gOthers = OtherFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    std::filesystem::remove_all("Levels/Backup", error);
    fuzz::WriteFile("Levels/Fuzz.qzt", data, size);

    {
        fuzz::TrackedBlocks blocks;
        cRLevelSet& set = **gSet;
        // Listed with the others, as the game lists them.
        if (!set.FindSets())
            abort();
        int index = set.FindLevelSet("Fuzz");
        FUZZ_CHECK(index < 0 || index >= RLEVELSET_BUILTIN_SETS);
        if (index >= 0 && set.LoadSet(index, true))
            FUZZ_CHECK(set.LoadedLevelCount() >= 0 && set.LoadedLevelCount() <= RLEVELSET_LEVELS_MAX);
        if (index >= 0 && set.LoadSet(index, false))
        {
            CheckLoaded(set);

            // Every level played: into the grid with its start script, its links and a
            // route across it.
            cRLevel& grid = **gGrid;
            for (int level = 0; level < set.LoadedLevelCount(); level++)
                if (FillToolLevel(grid, level))
                {
                    FUZZ_CHECK(grid.m_Width >= 1 && grid.m_Width <= RLEVEL_SIZE_MAX);
                    FUZZ_CHECK(grid.m_Depth >= 1 && grid.m_Depth <= RLEVEL_SIZE_MAX);
                    FUZZ_CHECK(!grid.m_CustomGround ||
                               (!strchr(grid.m_CustomGroundPath + strlen(RLEVEL_CUSTOM_FOLDER), '/') &&
                                !strstr(grid.m_CustomGroundPath, "..")));
                    grid.m_Route.Build(grid.Square(0, 0), grid.Square(grid.m_Width - 1, grid.m_Depth - 1));
                    FUZZ_CHECK(grid.m_Route.m_Length >= 0 && grid.m_Route.m_Length <= RROUTE_LENGTH_MAX);
                }

            // The first level stored again, as grading stores a better solution, or one
            // appended; then the set saved.
            int count = set.LoadedLevelCount();
            int level = count > 0 ? 0 : count;
            if (count > 0)
                gRecord->CopyFrom(set.m_Slots[0]);
            else
                gRecord->Reset();
            gRecord->m_LevelID = level;
            if (gRecord->Encode())
                FUZZ_CHECK(set.ImageLength() <= set.m_SetSize && set.m_SetSize <= RLEVELSET_SIZE_MAX);
            CheckLoaded(set);
            if (set.SaveSet())
            {
                // What was saved loads back byte for byte.
                std::string saved(reinterpret_cast<const char*>(set.m_SetImage), set.ImageLength());
                FUZZ_CHECK(fuzz::ReadAll("Levels/Fuzz.qzt") == saved);
                FUZZ_CHECK(set.LoadSet(index, false));
                FUZZ_CHECK(std::string(reinterpret_cast<const char*>(set.m_SetImage), set.ImageLength()) == saved);
            }
        }
    }

    // Whatever name the file stores, nothing else in the folder changed.
    FUZZ_CHECK(OtherFiles() == gOthers);
    return 0;
}
