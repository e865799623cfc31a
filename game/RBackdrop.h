#pragma once
// The backdrop: two turning, cross-fading pictures behind the 3D world whose tints drift
// towards the light colour of the current world. Its record and reset so far; its per-tick
// turning, fading and drawing come with the scene's backdrop.

#include "game/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRLevel;

#define RBACKDROP_WORLDS 15
#define RBACKDROP_START_PICTURE 8
#define RBACKDROP_TINT 0.72f

// Visibility states.
#define RBACKDROP_OFF 0
#define RBACKDROP_ON 1
#define RBACKDROP_BLACK 2
#define RBACKDROP_FADING_IN 3
#define RBACKDROP_FADING_OUT 4

// The light colour of each world 0 to 14.
extern const cRColour gWorldLightColours[RBACKDROP_WORLDS];

class cRBackdrop : public cRBod
{
public:
    cRBackdrop();

    // Shown when the backdrop option is on, picture 8, fully visible. With full 0 also the
    // turns, the tints (world 0's colour), the buffers and the cross-fade start again.
    // Always last the tints start drifting from where they are to the level's world.
    void Reset(int full);
    // The tints drift from where they are now towards the world's colour.
    void Snap(int world);

    int32_t m_State;             // RBACKDROP_...
    uint8_t m_Disabled;
    float m_Visibility, m_VisibilityStep;
    float m_AngleA, m_StepA;
    float m_AngleB, m_StepB;
    float m_AngleC, m_StepC;     // the galaxy's turn
    cRColour m_Colour1;
    float m_Blend1, m_Blend1Step;
    cRColour m_Colour1Start;
    int32_t m_World1;
    cRColour m_Colour2;
    float m_Blend2, m_Blend2Step;
    cRColour m_Colour2Start;
    int32_t m_World2;
    int32_t m_Picture;           // 0 to 14, or a level set's own number
    int32_t m_Buffer;            // the buffer holding the newest picture, 0 or 1
    float m_CrossFade, m_CrossFadeStep;

    const cRLevel* m_Level;      // whose world the tints follow
};
