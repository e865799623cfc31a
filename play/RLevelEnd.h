#pragma once
// What follows a finished level once its scene is down: the next level of the set, the
// next set, a bonus level and the return from it, or the level choice. The choice itself
// reads only the values below, so that it can be tried without a game.

#include "play/RLevelComplete.h"
#include "play/RStarShop.h"

#include <cstdint>

struct cRPlayWorld;

// Sets by index.
#define RLEVELEND_TUTORIAL 0
#define RLEVELEND_BONUS_FIRST 11
#define RLEVELEND_BONUS_LAST 15
#define RLEVELEND_FINALE 31
#define RLEVELEND_STORY_FIRST 32
#define RLEVELEND_STORY_LAST 34
#define RLEVELEND_SCENERY 35
#define RLEVELEND_USER_FIRST 36
#define RLEVELEND_BONUS_LEVELS 24       // levels of each bonus set the progress score walks
#define RLEVELEND_BONUS_SCORE_MAX 120   // five bonus sets of 24
#define RLEVELEND_PLAYED 0x07           // progress bits that mark a level as played

struct cRNextLevel
{
    // Where the level ended, and what was asked for round it.
    int32_t m_Set;
    int32_t m_Level;
    int32_t m_LevelCount;         // of the set
    uint8_t m_NextProgress;       // the player's progress byte of the level after it
    uint8_t m_Replay;             // Replay or Try Again
    uint8_t m_Restart;
    uint8_t m_TestPlay;
    uint8_t m_StoryDetour;        // the level set's story-return flag
    uint8_t m_StarDetour;         // and its star-return flag
    uint8_t m_BonusRequest;
    int32_t m_Threshold;          // cRLevelSet::LevelThreshold of the set
    int32_t m_Score;              // the player's progress score
    const int* m_BonusLevels;     // levels of sets 0 to 35 by index, for the bonus sets

    // The bonus detour, kept between levels.
    uint8_t m_BonusRunning;
    int32_t m_ReturnSet;
    int32_t m_ReturnLevel;

    // What follows: m_Set and m_Level name the next level.
    uint8_t m_ChooseAtOnce;       // the level choice, the level is left and nothing else happens
    uint8_t m_LoadSet;            // m_Set is not the set that was loaded
    uint8_t m_LevelChoice;        // the level choice screen follows
    uint8_t m_CameraReset;
};

// Decides what follows; the outputs are written, the rest updated in place.
void ChooseNextLevel(cRNextLevel& next);
// The bonus level a progress score earns as (set, level); false when the score earns none
// or that level is not in its set.
bool PickBonusLevel(int score, const int* setLevels, int* set, int* level);

// What the level end keeps between a completed level and the one that follows, and the
// panels it shows on the way.
struct cRLevelEndState
{
    uint8_t m_PassNeeded;         // continuing costs a pass
    uint8_t m_BonusUnlocked;
    uint8_t m_BonusRequested;
    uint8_t m_BonusRunning;
    int32_t m_ReturnSet;          // where a bonus level returns to
    int32_t m_ReturnLevel;
    uint8_t m_ReplayRequest;      // the same level is to be played again
    uint8_t m_TransitionStarted;  // play state 9 has started the screen transition
    int32_t m_TransitionStep;     // its captures still to wait for
    cRLevelComplete m_Panel;
    cRStarShop m_Shop;
};

// The current player's progress byte of the level being played; a scratch byte when there
// is no such level.
uint8_t& CurrentProgress(cRPlayWorld& game);
