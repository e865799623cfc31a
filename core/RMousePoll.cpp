/*
 * Derives press and release edges by comparing a slot's pad bits with those of the previous read.
 */
#include "core/RMousePoll.h"

#include "shell/RInput.h"

// A button still down counts as pressed anew on the next read.
void cRMousePoll::Reset()
{
    m_State.m_Pressed = 0;
    m_State.m_Released = 0;
    m_State.m_Held = 0;
    m_State.m_NotHeld = 0xFFFFFFFFu;
    m_State.m_New = 0;
    m_State.m_AxisX = 0.0f;
    m_State.m_AxisY = 0.0f;
    m_State.m_Wheel = 0.0f;
    m_State.m_X = 320.0f;
    m_State.m_Y = 240.0f;
}

void cRMousePoll::Process()
{
    if (!m_FirstPass || !*m_FirstPass)
        return;
    cRMouseState& s = m_State;
    RShellGetPointer(s.m_Slot, &s.m_New, &s.m_AxisX, &s.m_AxisY, &s.m_X, &s.m_Y, &s.m_Wheel, &s.m_Spare[0],
                     &s.m_Spare[1]);
    // Kept before m_Held is overwritten: 0x4000 before and 0xC000 now give pressed 0x8000,
    // released 0.
    const uint32_t before = s.m_Held;
    s.m_Pressed = s.m_New & ~before;
    s.m_Released = before & ~s.m_New;
    s.m_Held = s.m_New;
    s.m_NotHeld = ~s.m_New;
    s.m_New = 0;
}
