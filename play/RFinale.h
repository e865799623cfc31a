#pragma once
// The finale after the last level of the game: a slowly turning picture fills the screen,
// the thanks and credits scroll up from the bottom and Glimmets fly out of the depth in
// spiralling volleys like fireworks. Once the text has gone far enough "Click the Mouse to
// Finish." fades in; the click throws every Glimmet up, fades everything out and goes back
// to the main menu. Screen states 37 (Build) and 38 (Process).

#include "gdx/G0.h"
#include "level/RBall.h"
#include "shell/RBod.h"
#include "shell/RMaths.h"
#include "shell/RNodePool.h"

#include <cstdint>

class cRSprite;

#define RFINALE_GLIMMETS 256
#define RFINALE_FREE 0
#define RFINALE_VOLLEY 11        // a Glimmet of a volley
#define RFINALE_LAST 12          // the last Glimmet, which stays in the sky
#define RFINALE_VOLLEY_SIZE 12
#define RFINALE_LAST_ANGLE -1.0f // Launch's angle for the last Glimmet
#define RFINALE_CLICK_TEXT "Click the Mouse to Finish."

struct cRFinaleGlimmet
{
    cRBall m_Ball;               // its glow
    int32_t m_State;             // RFINALE_FREE, RFINALE_VOLLEY or RFINALE_LAST
    cRVector m_Position;
    cRVector m_Velocity;
    float m_Angle;               // of its volley
    float m_Direction;           // the spiral's turn, +1 or −1
    int32_t m_Kind;
};

class cRFinale
{
public:
    void Build();
    void Process();
    void Close();
    // The volley timer's tick: every 60 ticks a volley of 12 until the click; then every
    // Glimmet moves.
    void LaunchVolley();
    // One Glimmet into the first free record; nothing when all are in use.
    void Launch(float angle, float direction);
    void MoveGlimmets();
    void ResetGlimmets();
    // The scrolling text of the variant.
    const char* Text() const;
    int ActiveCount() const;

    uint8_t m_Gold;              // the Gold variant: the play screen saw a Gold reach the final home
    cRNodePool<cRFinaleGlimmet, RFINALE_GLIMMETS> m_Glimmets;
    float m_VolleyTimer, m_VolleyRate;
    float m_VolleyAngle;
    float m_NextDirection;
    float m_PictureAngle, m_PictureRate;
    cRSprite* m_Backdrop;
    cRBodMatrix m_Node;
    float m_NodeFade, m_NodeFadeRate;
    float m_TextY;
    cGDXFog m_SavedFog;
    uint8_t m_LastLaunched;
    uint8_t m_Clicked;
    float m_EndFade, m_EndFadeRate;
    uint8_t m_Running;           // the finale is on
};
