#pragma once
// The screen transition: when the game changes screen it can hide the cut behind a picture
// of the old screen. The last frame is captured into "Data/Effect.bmp" and drawn over the
// new scene, either fading away or swirling into the centre in a 33 × 33 grid (the ripple,
// used when the main menu is left). The game object runs Process and Draw every tick
// before the screens, so a screen starts a transition and switches state in the same
// tick; the captured picture is queued first and so lies on top of all other 2D drawing.
// Main thread only.

#include "gdx/GTexture.h"
#include "shell/RMaths.h"

#include <cstdint>

#define REFFECT_GRID 33                      // points across and down
#define REFFECT_POINTS (REFFECT_GRID * REFFECT_GRID)
#define REFFECT_SLOT 295
#define REFFECT_FILE "Data/Effect.bmp"
#define REFFECT_OWNER "Effect"               // the motion-blur owner while capturing
#define REFFECT_BLACK_SLOT 1
#define REFFECT_BLEND 17
#define REFFECT_LAYER 0x01000000u            // the print layer of view 0

// States.
#define REFFECT_IDLE 0
#define REFFECT_CAPTURE_REQUESTED 2
#define REFFECT_CAPTURING 3
#define REFFECT_RUNNING 4

// One point of the ripple grid.
class cREffectPoint
{
public:
    cRVector m_Position;       // about the screen centre, z 0
    float m_Radius;
    float m_Progress;          // 0 to 1: 1 has arrived at the centre
    float m_ProgressSpeed;     // per tick
    float m_StartAngle, m_Angle;
    float m_AngularSpeed;      // radians per tick
    float m_U, m_V;
    float m_StartTime;
    float m_StartRate;

    // One step at time t (ticks since the ripple began); true once the point has arrived.
    bool Step(float t);
};

// What the effect asks of the game. A missing import is skipped (and reads step 0).
struct cEffectImports
{
    void (*ShowPointer)(bool visible);   // the game's pointer, shown or hidden at once
    int (*MoonPictureStep)();            // the moonscape's moon-picture step, 0 while none is made
};

class cREffect
{
public:
    int32_t m_State;           // REFFECT_...
    float m_Progress;          // the fade, 0 to 1
    float m_Speed;             // progress per tick
    uint8_t m_SavedMotionBlur; // whether the motion-blur option was on when the capture began
    cRTexture* m_Texture;      // the entry of REFFECT_FILE
    uint8_t m_Ripple;
    cREffectPoint m_Grid[REFFECT_POINTS];   // column a, row b is point a × 33 + b
    float m_FadeAmount;        // the share of ripple points that have arrived
    float m_Time;              // ticks since the ripple began
    uint8_t m_OwnsMotionBlur;  // the capture holds the motion-blur lock and must give it back
    cEffectImports m_Imports;

    void SetImports(const cEffectImports& imports);
    // At start-up: registers sprite slot 295 and keeps its texture entry; idle.
    void Init();
    // Begins a fade unless a transition is under way (then nothing happens). Nothing new
    // reaches the screen until the capture is done.
    void Start();
    // Begins a ripple the same way, with a new grid.
    void StartRipple();
    // The tick's step: the capture, then the fade or the ripple.
    void Process();
    // Queues this frame's picture of the old screen.
    void Draw();

    void BuildGrid();

private:
    void BeginCapture();
    void FinishCapture();
    void ShowPointer(bool visible);
};
