#pragma once
// The level thumbnail capture: renders both pictures of every level of some level sets
// inside the game, one step per tick. For now its record and the test the game's tick
// makes; the capture itself comes with the level pictures.

#include <cstdint>

#define RTHUMBNAIL_IDLE 0

class cRThumbnail
{
public:
    // Every tick of a capture is drawn.
    bool IsRunning() const { return m_State != RTHUMBNAIL_IDLE; }

    int32_t m_State;        // 0 idle, 1 load level, 2 wait a frame, 3 grab, 4 first tick, 5 finishing
    uint8_t m_Pass;         // 0 the first picture of a level, 1 the second
    uint8_t m_SavedMotionBlur;
    int32_t m_FirstSet, m_LastSet, m_CurrentSet;
    int32_t m_SavedScreenState;
};
