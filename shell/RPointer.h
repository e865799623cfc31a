#pragma once
// The pointer on the 640 × 480 virtual screen that the mouse drives, whatever the window
// or display size. Main thread only, but for the cursor-released flag.

#include <atomic>
#include <cstdint>

// Per input slot: where the pointer stands in window or screen pixels before mapping, and
// the rectangle it was last mapped from.
struct cRPointerSlot
{
    float m_AccumulatorX;
    float m_AccumulatorY;
    int32_t m_Left;
    int32_t m_Top;
    int32_t m_Right;
    int32_t m_Bottom;
};

extern cRPointerSlot gPointerSlots[2];

// Set while the system cursor is over the game's mapping rectangle.
extern uint8_t gCursorInside;
