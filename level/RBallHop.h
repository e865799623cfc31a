#pragma once
// A Glimmet's hop: a small jump of a kind-chosen height, with the Glimmet's voice, that the
// motion adds to its drawn position every tick. A hop kind other than idle (0) and airborne
// (2) is a hop waiting to start on the next tick.
//
// The hop is part of the Glimmet record the grid holds; it runs to the play screen's
// timing in play/RBallHop.cpp.

#include <cstdint>

class cRPlayScreen;

// Hop kinds.
#define RHOP_IDLE 0
#define RHOP_HIGH 1
#define RHOP_AIRBORNE 2
#define RHOP_PUSHED 3
#define RHOP_CELEBRATE 4
#define RHOP_BUMP 5
#define RHOP_HOME 6
#define RHOP_PURPLE 7
#define RHOP_BLUE 8
#define RHOP_STARY 9
#define RHOP_HINT 10
#define RHOP_STONE 11
#define RHOP_GHOST 12
#define RHOP_SCRIPT 13
#define RHOP_FLOAT 14
#define RHOP_KINDS 15

#define RHOP_GRAVITY -0.013f
#define RHOP_FLOAT_GRAVITY -0.00325f
#define RHOP_REBOUND -0.6f

// The sound a Glimmet of the kind says, for the player's character (0 Deraz, 1 Verezu).
int RBallVoice(int kind, int character);
// The sound a hop of hopKind starts with for a Glimmet of the kind; -1 for none.
int RBallHopVoice(int kind, int hopKind, int character);

class cRBallHop
{
public:
    cRBallHop() { Reset(); }

    // Idle on the ground.
    void Reset();
    // Asks for a hop: the voice when idle, the hop itself only on the ground; the rebound
    // flag is kept in any case.
    void SetKind(const cRPlayScreen& play, int glimmetKind, int hopKind, int rebound);
    void Process(const cRPlayScreen& play);

    int32_t m_Kind;      // RHOP_...
    int32_t m_Rebound;   // the first landing bounces once
    float m_Speed;       // vertical speed
    float m_OffsetX;     // sideways, for the 3D models
    float m_Height;      // added to the Glimmet's height
    float m_OffsetZ;
    float m_Gravity;     // per tick
};
