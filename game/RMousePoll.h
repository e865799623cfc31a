#pragma once
// What a mouse poll node holds of its input slot each tick: the pad bits with their edges,
// the axes, the pointer on the 640 × 480 virtual screen and the wheel. The screen and the
// borders read buttons and pointer from here, not from the devices.

#include <cstdint>

struct cRMouseState
{
    int32_t m_Slot;        // input slot, 0 or 1
    uint32_t m_Pressed;    // pad bits that went down this tick
    uint32_t m_Released;   // pad bits that went up this tick
    uint32_t m_Held;       // pad bits down now
    uint32_t m_NotHeld;    // ~m_Held
    float m_AxisX;
    float m_AxisY;
    float m_Spare[2];
    float m_X;             // the pointer on the virtual screen
    float m_Y;
    float m_Wheel;         // above 0 turned up this tick, below 0 down
    uint32_t m_New;        // the raw pad bits read this tick
};
