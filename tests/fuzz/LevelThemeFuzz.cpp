// A level generator theme, read as the generator reads its file, and every board its
// candidates draw: a theme either reads or names a line, and a theme that reads makes
// boards of its sizes with every piece on a square that can hold it.
#include "LevelGenerate.h"
#include "level/level.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
    std::unique_ptr<cRLevelFile> gLevel;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    gLevel = std::make_unique<cRLevelFile>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cRLevelTheme theme;
    std::string error;
    if (!ReadLevelTheme(std::string(reinterpret_cast<const char*>(data), size), theme, error))
    {
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(!theme.m_Name.empty() && !theme.m_First.empty() && !theme.m_Second.empty());
    for (int index = 0; index < 4; index++)
    {
        if (!MakeCandidateLevel(theme, 1, index, *gLevel))
            continue;
        const cRLevelFile& level = *gLevel;
        FUZZ_CHECK(level.m_SizeX >= theme.m_WidthMin && level.m_SizeX <= theme.m_WidthMax);
        FUZZ_CHECK(level.m_SizeY >= theme.m_DepthMin && level.m_SizeY <= theme.m_DepthMax);
        FUZZ_CHECK(strlen(level.m_Name) < RLEVELFILE_NAME_SIZE);
        for (int x = 0; x < level.m_SizeX; x++)
            for (int y = 0; y < level.m_SizeY; y++)
            {
                int i = x * RLEVELFILE_SIZE_MAX + y;
                FUZZ_CHECK(level.m_Tiles[i] < RTILE_KINDS && level.m_Heights[i] <= 1);
                if (level.m_Glimmets[i] || level.m_Homes[i])
                    FUZZ_CHECK(level.m_Tiles[i] != RTILE_EMPTY && level.m_Tiles[i] != RTILE_WALL &&
                               level.m_Edges[i] != RSQUARE_EDGE_STONE);
            }
    }
    return 0;
}
