#include "level/RLevelSet.h"

#include "shell/RString.h"

#include <cstdio>
#include <cstring>

cRLevelSet::cRLevelSet()
{
    m_CurrentSet = -1;
    m_SetImage = nullptr;
    memset(m_BuiltinLevelCounts, 0, sizeof(m_BuiltinLevelCounts));
    m_FileCount = 0;
    memset(m_FileNames, 0, sizeof(m_FileNames));
    memset(m_LevelSecondFlags, 0, sizeof(m_LevelSecondFlags));
    m_Stem[0] = 0;
}

const char* cRLevelSet::GetFileStem(int setIndex)
{
    m_Stem[0] = 0;
    if (setIndex >= 0 && setIndex < RLEVELSET_BUILTIN_SETS)
    {
        snprintf(m_Stem, sizeof(m_Stem), "_%d", setIndex);
        return m_Stem;
    }
    if (setIndex < 0 || setIndex >= m_FileCount || setIndex >= RLEVELSET_FILES_MAX)
        return m_Stem;
    Rstrlcpy(m_Stem, sizeof(m_Stem), m_FileNames[setIndex]);
    char* dot = strrchr(m_Stem, '.');
    if (dot)
        *dot = 0;
    return m_Stem;
}

int cRLevelSet::LoadedLevelCount() const
{
    if (!m_SetImage)
        return 0;
    int count = m_SetImage[RLEVELSET_HEADER_LEVEL_COUNT] | (m_SetImage[RLEVELSET_HEADER_LEVEL_COUNT + 1] << 8);
    return count > RLEVELSET_LEVELS_MAX ? RLEVELSET_LEVELS_MAX : count;
}

uint8_t cRLevelSet::GetLevelSecondFlags(int level) const
{
    if (level < 0 || level >= LoadedLevelCount())
        return 0;
    return m_LevelSecondFlags[level];
}
