#pragma once
// The Glimmet record every square holds, whether or not a Glimmet stands there. For now
// what the grid, the route and the cell nodes read and reset of it; its motion, glow, hop
// and explosion ring come with the Glimmets themselves.

#include "game/RBod.h"

#include <cstdint>

class cRSquare;

// Glimmet states.
#define RBALL_NONE 0
#define RBALL_RESTING 1
#define RBALL_LEAVING 2
#define RBALL_ENTERING 3
#define RBALL_RESERVED 4
#define RBALL_FROZEN 6
#define RBALL_HELD 7
#define RBALL_EFFECT 8
#define RBALL_FLYING 9
#define RBALL_CARRIED 10

// The Glimmet's explosion ring: a node with the value its look follows.
class cRBallRing : public cRBodMatrix
{
public:
    cRBallRing() : m_Value(0.0f) {}

    float m_Value;
};

class cRBall : public cRBodMatrix
{
public:
    cRBall() : m_State(RBALL_NONE), m_TickStamp(0), m_Square(nullptr), m_RouteFilled(0) {}

    // Empty and unseen, belonging to the square.
    void Reset(cRSquare* square)
    {
        m_Flags &= ~RBOD_ACTIVE;
        m_State = RBALL_NONE;
        m_Square = square;
        m_RouteFilled = 0;
        m_Ring.m_Value = 0.0f;
    }

    int32_t m_State;
    int32_t m_TickStamp;
    cRSquare* m_Square;       // the square holding this record
    cRBodMatrix m_Glow;       // the glow's node
    cRBallRing m_Ring;
    uint8_t m_RouteFilled;    // the squares' route steps were filled from this square
};
