#pragma once
// The hint display and the playback of a level's stored solution.

#include <cstdint>

class cRSolution;

struct cRPlayback
{
    uint8_t m_WatchRequest;     // a playback was asked for from the level-complete panel
    uint8_t m_On;               // a solution is being played back
    uint8_t m_StepNow;          // the playback timer fired this tick
    cRSolution* m_List;
    int32_t m_Index;
    float m_Timer;
    float m_Rate;
    int32_t m_TipDirection;
    uint8_t m_StartRequest;     // set by the star shop when a solution was bought
    // The hint: hover flag, flashes, value and rate.
    uint8_t m_HintHover;
    int32_t m_HintFlashes;
    float m_HintValue;
    float m_HintRate;
};
