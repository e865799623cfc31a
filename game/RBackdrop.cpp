/*
 * Sets up the backdrop's record: what it shows, how fast it turns and which world's light its
 * tints head for. Reset fills in the speeds and colours and ends in Snap, which makes the present
 * tints the start of a new blend.
 */
#include "game/RBackdrop.h"

#include "game/Config.h"
#include "level/level.h"

const cRColour gWorldLightColours[RBACKDROP_WORLDS] = {
    {0.5f, 0.0f, 0.5f, 1.0f},
    {0.0f, 0.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 0.0f, 1.0f},
    {0.9f, 0.9f, 0.2f, 1.0f},
    {0.1f, 0.7f, 0.7f, 1.0f},
    {0.1f, 0.7f, 0.7f, 1.0f},
    {0.2f, 0.4f, 0.0f, 1.0f},
    {0.968627f, 0.694118f, 0.141176f, 1.0f},
    {0.968627f, 0.694118f, 0.141176f, 1.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 0.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 0.0f, 1.0f},
};

cRBackdrop::cRBackdrop()
    : m_State(RBACKDROP_OFF), m_Disabled(0), m_Visibility(0.0f), m_VisibilityStep(0.0f), m_AngleA(0.0f),
      m_StepA(0.0f), m_AngleB(0.0f), m_StepB(0.0f), m_AngleC(0.0f), m_StepC(0.0f), m_Colour1{}, m_Blend1(0.0f),
      m_Blend1Step(0.0f), m_Colour1Start{}, m_World1(0), m_Colour2{}, m_Blend2(0.0f), m_Blend2Step(0.0f),
      m_Colour2Start{}, m_World2(0), m_Picture(RBACKDROP_START_PICTURE), m_Buffer(0), m_CrossFade(1.0f),
      m_CrossFadeStep(0.0f), m_Level(nullptr)
{
}

void cRBackdrop::Reset(int full)
{
    m_State = (gConfig.m_Options & ROPTION_BACKDROP) ? RBACKDROP_ON : RBACKDROP_OFF;
    m_Disabled = 0;
    m_Picture = RBACKDROP_START_PICTURE;
    m_Visibility = 1.0f;
    if (!full)
    {
        m_AngleA = 0.0f;
        m_StepA = 0.00034561f;   // a turn in 18,180 ticks
        // In radians per tick; the steps below are fractions per tick, so the first tint's blend
        // takes 5,400 ticks and the second's 32,400.
        m_AngleB = 0.0f;
        m_StepB = 0.00058178f;   // a turn in three minutes
        m_World1 = m_World2 = 0;
        m_Blend1 = m_Blend2 = 1.0f;
        m_Blend1Step = 1.0f / 5400.0f;
        m_Blend2Step = 1.0f / 32400.0f;
        m_Colour1 = gWorldLightColours[0].ScaledRGB(RBACKDROP_TINT);
        m_Colour1.a = 0.5f;
        m_Colour1Start = m_Colour1;
        m_Colour2 = gWorldLightColours[0].ScaledRGB(RBACKDROP_TINT);
        m_Buffer = 0;
        m_CrossFade = 1.0f;
        m_CrossFadeStep = 1.0f / 120.0f;
        m_AngleC = 0.0f;
        m_StepC = 6.2831855f / 86400.0f;
    }
    // Snap has to come last: it copies the tints set above as the starting colours and puts both
    // blends back to 0. Without a level, world 0 is used.
    Snap(m_Level ? m_Level->GetWorld() : 0);
}

void cRBackdrop::Snap(int world)
{
    m_Colour1Start = m_Colour1;
    m_Colour2Start = m_Colour2;
    m_Blend1 = m_Blend2 = 0.0f;
    m_World1 = m_World2 = world;
}
