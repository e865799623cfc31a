// A level-set file "Levels/Fuzz.qzt" as a download or an import brings it: loaded whole and
// by its header only, every level's stream looked up inside the image, and a level stored
// back into the set, which must leave an image a save writes whole; every level goes into
// the grid as play loads it.
#include "LevelSetTool.h"
#include "level/RLevelSet.h"
#include "level/level.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <memory>

namespace
{
    std::unique_ptr<cRToolLevelSet> gSet;
    std::unique_ptr<cRLevelFile> gRecord;
    std::unique_ptr<cRToolLevel> gGrid;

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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ClearWorkingFolder();
    std::filesystem::create_directory("Levels");
    fuzz::WriteFile("Levels/Fuzz.qzt", data, size);

    fuzz::TrackedBlocks blocks;
    cRLevelSet& set = **gSet;
    if (LoadSetFromPath(set, "Levels/Fuzz.qzt", true))
        FUZZ_CHECK(set.LoadedLevelCount() >= 0 && set.LoadedLevelCount() <= RLEVELSET_LEVELS_MAX);
    if (!LoadSetFromPath(set, "Levels/Fuzz.qzt", false))
        return 0;
    CheckLoaded(set);

    // Every level played: into the grid with its start script, its links and a route
    // across it.
    cRLevel& grid = **gGrid;
    for (int level = 0; level < set.LoadedLevelCount(); level++)
        if (FillToolLevel(grid, level))
        {
            FUZZ_CHECK(grid.m_Width >= 1 && grid.m_Width <= RLEVEL_SIZE_MAX);
            FUZZ_CHECK(grid.m_Depth >= 1 && grid.m_Depth <= RLEVEL_SIZE_MAX);
            FUZZ_CHECK(!grid.m_CustomGround || (!strchr(grid.m_CustomGroundPath + strlen(RLEVEL_CUSTOM_FOLDER), '/') &&
                                                !strstr(grid.m_CustomGroundPath, "..")));
            grid.m_Route.Build(grid.Square(0, 0), grid.Square(grid.m_Width - 1, grid.m_Depth - 1));
            FUZZ_CHECK(grid.m_Route.m_Length >= 0 && grid.m_Route.m_Length <= RROUTE_LENGTH_MAX);
        }

    // The first level stored again, as the editor would, or one appended.
    int count = set.LoadedLevelCount();
    int level = count > 0 ? 0 : count;
    if (count > 0)
        gRecord->CopyFrom(set.m_Slots[0]);
    else
        gRecord->Reset();
    gRecord->m_LevelID = level;
    // Stored, the image is one a save can write whole.
    if (gRecord->Encode())
        FUZZ_CHECK(set.ImageLength() <= set.m_SetSize && set.m_SetSize <= RLEVELSET_SIZE_MAX);
    CheckLoaded(set);
    return 0;
}
