#pragma once
// Whole-screen 2D decoration over every screen: the letterbox overlay (the fade-in from
// the loading picture, the glowing screen edge, the star frame and the letterbox bars),
// the dimmer behind result panels and the star popup, and the spin layer whose camera
// view 2 looks through. Start-up resets them; their per-tick work and drawing come with
// the overlays themselves.

#include "game/RBod.h"
#include "game/RCamera.h"

#include <cstdint>

class cRBorder;

class cROverlay : public cRBodMatrix
{
public:
    // Still, closed and faded out, the camera at the origin with a 38-degree view.
    void Reset();
    // Early in the tick: fade-in, screen edge and star frame.
    void Draw() {}
    // Late in the tick: the orb ring and the letterbox bars.
    void DrawLetterbox() {}

    cRCamera m_Camera;
    float m_Angle, m_AngleStep;
    float m_Phase, m_PhaseStep;
    float m_StarFrame, m_StarFrameSpeed;
    float m_Letterbox, m_LetterboxSpeed;
    float m_FadeIn, m_FadeInStep;
    uint8_t m_StarFrameStyle;
};

// A slowly turning layer with a camera of its own; after Reset it stands still.
class cRSpinLayer : public cRBodMatrix
{
public:
    void Reset();

    cRCamera m_Camera;
    float m_Angle, m_AngleStep;
};

class cRDimmer : public cRBod
{
public:
    // Off and clear, rising at 1/36 a tick to full strength when shown.
    void Reset();

    int32_t m_State;      // 0 off, 1 rising, 2 full, 3 falling
    float m_Amount;
    float m_Step;
    float m_Strength;
};

class cRStarPopup
{
public:
    // Once per world update, after the screens.
    void Process() {}

    int32_t m_State;      // 0 off, 1 waiting for its border, 2 running
    int32_t m_Kind;       // 0 gold, 1 silver
    float m_Progress, m_Step;
    int32_t m_Slot;
    float m_Angle, m_AngleStep;
    cRColour m_Colour;
    float m_Size, m_SmoothedSize;
    cRBorder* m_Target;
};
