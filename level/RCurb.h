#pragma once
// Curbs: the low rails along the open edges of the playfield, grown into view when play
// begins while the player's Curbs option is on and shrunk away when it goes off. A curb
// runs between two grid vertices: vertex (i, j) is the corner shared by squares i − 1 … i
// and j − 1 … j, and stands half a square before square (i, j)'s centre on both axes.

#include "shell/RBod.h"

#include <cstdint>

class cRLevel;

#define RCURB_POOL 5408
#define RCURB_GROW_STEP (1.0f / 30.0f)
#define RCURB_RAMP_TILT 0.4636f         // radians: the slope of a ramp, one up in two along
#define RCURB_OPTION 0x20               // option bit: Curbs

// Kinds.
#define RCURBKIND_STRAIGHT 0
#define RCURBKIND_CORNER 2
#define RCURBKIND_END 3
#define RCURBKIND_RAMP_FIRST 4          // 4 beside ramps 15, 5 of 12, 6 of 14, 7 of 13
#define RCURBKIND_RAMP_LAST 7
#define RCURBKIND_RAMP_END 9
#define RCURBKIND_PEAK 10
#define RCURBKIND_VALLEY 11

// The curb meshes, built at start-up.
#define RCURBMESH_STRAIGHT 0
#define RCURBMESH_RAMP 1
#define RCURBMESH_CORNER 2
#define RCURBMESH_END 3
#define RCURBMESH_LOW_CAP 4
#define RCURBMESH_HIGH_CAP 5
#define RCURBMESH_PEAK 6
#define RCURBMESH_VALLEY 7
#define RCURBMESH_COUNT 8

// States.
#define RCURB_HIDDEN 0
#define RCURB_GROWING 1
#define RCURB_SHRINKING 2
#define RCURB_SHOWN 3

class cRCurb : public cRBodMatrix
{
public:
    cRCurb() : m_State(0), m_X1(0), m_Y1(0), m_X2(0), m_Y2(0), m_Level(0), m_GrowStep(0.0f), m_Kind(0), m_Grid(nullptr) {}

    // Hidden with scale 0 for play; shown at once in the editor.
    void Init(bool editor);
    // Grows while the option is on and play runs, shrinks while not.
    void Process() override;

    bool IsRail() const { return m_Kind == RCURBKIND_STRAIGHT || (m_Kind >= RCURBKIND_RAMP_FIRST && m_Kind <= RCURBKIND_RAMP_LAST); }

    int32_t m_State;
    int32_t m_X1, m_Y1, m_X2, m_Y2;
    int32_t m_Level;          // in height units
    float m_GrowStep;
    int32_t m_Kind;           // RCURBKIND_...
    cRLevel* m_Grid;
};
