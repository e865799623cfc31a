#pragma once
// The level sets: the 36 built-in sets first, then the player's own and downloaded sets.
// This holds what the player progress needs of them so far; loading, listing and saving
// the set files come with the level-set files themselves.

#include <cstdint>

#define RLEVELSET_BUILTIN_SETS 36    // sets 0 to 35; 36 and above are other sets
#define RLEVELSET_LEVELS_MAX 24      // levels in one set
#define RLEVELSET_FILES_MAX 1024     // set files known at once, built-in sets included
#define RLEVELSET_NAME_MAX 128       // a set file name with its terminator
#define RLEVELSET_HEADER_SIZE 488    // header of a set file image
#define RLEVELSET_HEADER_LEVEL_COUNT 36   // unsigned 16-bit level count in the header
#define RLEVELSET_HEADER_SCENERY_GROUND 262   // signed 16-bit ground variant of the whole set

class cRLevelSet
{
public:
    cRLevelSet();

    // "_0" to "_35" for a built-in set, else the set file's name without its extension;
    // the key of the player's progress rows. An index with no set gives "". The text
    // stays valid until the next call.
    const char* GetFileStem(int setIndex);

    // Levels of the loaded set: the header's count, at most 24; 0 without a loaded set.
    int LoadedLevelCount() const;

    // The second flag byte of a level record of the loaded set (bit 0x8: in a user set the
    // level counts towards no stars, gold, silver or solved); 0 outside the loaded levels.
    uint8_t GetLevelSecondFlags(int level) const;

    // The ground variant the loaded set's header asks for; 0 without a loaded set.
    int SceneryGround() const
    {
        return m_SetImage ? (int16_t)(m_SetImage[RLEVELSET_HEADER_SCENERY_GROUND] |
                                      (m_SetImage[RLEVELSET_HEADER_SCENERY_GROUND + 1] << 8))
                          : 0;
    }

    int m_CurrentSet;                                    // negative when none
    uint8_t* m_SetImage;                                 // the loaded set file, or null
    int m_BuiltinLevelCounts[RLEVELSET_BUILTIN_SETS];    // filled by CountBuiltinLevels
    int m_FileCount;                                     // names in m_FileNames
    char m_FileNames[RLEVELSET_FILES_MAX][RLEVELSET_NAME_MAX];   // by set index
    uint8_t m_LevelSecondFlags[RLEVELSET_LEVELS_MAX];    // of the loaded set's records

private:
    char m_Stem[RLEVELSET_NAME_MAX];
};
