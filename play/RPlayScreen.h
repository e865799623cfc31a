#pragma once
// The play screen. For now the fields the rest of the game reads and sets; the screen
// itself comes with gameplay.

#include <cstdint>

// The board tip of tip levels: while its state is not 0 it culls the terrain itself.
class cRBoardTip
{
public:
    int32_t m_State;   // 0 idle, 1 and 2 tipping
};

class cRPlayScreen
{
public:
    uint8_t m_NextStep;         // a progress step would be reached by the stars just won
    int32_t m_PlayState;
    int32_t m_SavedPlayState;   // the play state when the scenery last applied an upgrade
    int32_t m_UpgradeCounter;   // upgrades applied since start-up
    cRBoardTip m_BoardTip;
};
