#pragma once
// Whole-screen 2D decoration over every screen: the letterbox overlay (the fade-in from
// the loading picture, the glowing screen edge, the star frame and the letterbox bars),
// the dimmer behind result panels and the star popup, and the spin layer whose camera
// view 2 looks through. Every picture goes through the print queue on the 640 × 480
// screen, on view 0's layer; paced steps are divided by the game-speed divisor so that
// they keep their real-time pace.

#include "shell/RBod.h"
#include "shell/RCamera.h"

#include <cstdint>

class cRBorder;

class cROverlay : public cRBodMatrix
{
public:
    // Still, closed and faded out, the camera at the origin with a 38-degree view.
    void Reset();
    // Per tick: the phase, the star frame and letterbox amounts and the turn.
    void Process() override;
    // Early in the tick: fade-in, screen edge and star frame.
    void Draw();
    // Late in the tick: the orb ring and the letterbox bars.
    void DrawLetterbox();

    // A start while the amount is between 0 and 1 only turns the direction round; from 0
    // it starts growing at once.
    void StartStarFrame(int style);
    void StopStarFrame();
    void ClearStarFrame();
    void StartLetterbox();
    void StopLetterbox();
    void ClearLetterbox();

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
    void Process() override;

    cRCamera m_Camera;
    float m_Angle, m_AngleStep;
};

class cRDimmer : public cRBod
{
public:
    // Off and clear, rising at 1/36 a tick to full strength when shown.
    void Reset();
    // Rises to the strength, from where it stands when it was falling.
    void Show(float strength);
    // Falls from where it stands.
    void Hide();
    // Per tick: the amount and the darkening quad.
    void Process() override;

    int32_t m_State;      // 0 off, 1 rising, 2 full, 3 falling
    float m_Amount;
    float m_Step;
    float m_Strength;
};

class cRStarPopup
{
public:
    // Waits for its border: a gold (0) or silver (1) star in the four corners and the middle.
    void Start(int kind);
    void SetTarget(cRBorder* border);
    void Close();
    // Once per world update, after the screens; only a popup with its border runs.
    void Process();

    int32_t m_State;      // 0 off, 1 waiting for its border, 2 running
    int32_t m_Kind;       // 0 gold, 1 silver
    float m_Progress, m_Step;
    int32_t m_Slot;
    float m_Angle, m_AngleStep;
    cRColour m_Colour;
    float m_Size, m_SmoothedSize;
    cRBorder* m_Target;
};
