#pragma once
// The play screen. For now the fields the rest of the game reads and sets; the screen
// itself comes with gameplay.

#include "play/RPlayNodes.h"

#include <cstdint>

class cRLevel;
class cRScreen;

// The board tip of tip levels: while its state is not 0 it culls the terrain itself.
class cRBoardTip
{
public:
    int32_t m_State;   // 0 idle, 1 and 2 tipping
    cRBodMatrix m_Arrows[RPLAY_TIP_ARROWS];
};

class cRPlayScreen
{
public:
    uint8_t m_NextStep;         // a progress step would be reached by the stars just won
    int32_t m_PlayState;
    int32_t m_SavedPlayState;   // the play state when the scenery last applied an upgrade
    int32_t m_UpgradeCounter;   // upgrades applied since start-up
    cRBoardTip m_BoardTip;

    // What start-up gives the play screen.
    cRLevel* m_Level;
    cRScreen* m_Screen;
    int32_t m_FirstEntry;       // 1 until the play screen is first entered
    uint8_t m_Thumbnail;        // a level thumbnail is being captured
    cRSpareBall m_SpareBalls[RPLAY_SPARE_BALLS];   // by Glimmet kind
    cRBodMatrix m_MineExplosion;
    cRFinalHomeEffect m_FinalHome;
    cRAmbientSprites m_AmbientSprites;
    cRBob m_Bob;
    cRPipeOverlay m_PipeOverlay;
    cRStarField m_StarField;
    cRTenticles m_Tenticles;
};
