#pragma once
// What a mouse poll node holds of its input slot each tick: the pad bits with their edges,
// the axes, the pointer on the 640 × 480 virtual screen and the wheel. The screen and the
// borders read buttons and pointer from here, not from the devices.

#include "shell/RBod.h"

#include <cstdint>

#define RMOUSE_LEFT 0x4000u
#define RMOUSE_RIGHT 0x8000u
#define RMOUSE_MIDDLE 0x100000u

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

// A node that copies its input slot into its record once per tick. A tick may run more
// than one world update; only the first reads the slot, so an edge is seen exactly once.
class cRMousePoll : public cRBodMatrix
{
public:
    // Nothing held, the pointer in the middle of the screen; the slot stays.
    void Reset();
    void Process() override;

    cRMouseState m_State;
    const uint8_t* m_FirstPass;   // the game's first-pass flag; null reads as clear
};
