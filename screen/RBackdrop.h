#pragma once
// The backdrop: two turning, cross-fading pictures behind the 3D world whose tints drift
// towards the light colour of the current world. The two pictures live in the textures of
// sprite slots 9 and 10; a change of picture fades the old one to black and the new one up
// from black. Everything is drawn through the print queue, under the 3D world.

#include "shell/RBod.h"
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
    // The picture of the current level set (the fallback without one) into the newer
    // buffer, and the cross-fade towards it. The picture already shown changes nothing.
    void SelectForLevelSet(int fallback);
    // The picture number a level set shows: the table for the built-in sets, the set
    // file's own number above them, the fallback for none.
    static int PictureForSet(int set, const uint8_t* setImage, int fallback);
    // Per tick: the editor's panel picture, the cross-fade, the drawing, the visibility
    // under the option, the turns and the drifting tints.
    void Process() override;
    void Draw();
    // The two turning draws of the shown picture, dimmed through black while it changes.
    void DrawPictures();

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
