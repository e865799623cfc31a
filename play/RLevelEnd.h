#pragma once
// What the level end keeps between a completed level and the one that follows: the bonus
// level's flags and return point, and the request to play the same level again.

#include <cstdint>

struct cRLevelEndState
{
    uint8_t m_PassNeeded;       // continuing costs a pass
    uint8_t m_BonusUnlocked;
    uint8_t m_BonusRequested;
    uint8_t m_BonusRunning;
    int32_t m_ReturnSet;        // where a bonus level returns to
    int32_t m_ReturnLevel;
    uint8_t m_ReplayRequest;    // the same level is to be played again
};
