#pragma once
// The live level grid: up to 26 × 26 squares, square (column, row) at index column × 26 + row.
// For now this holds what the pointer's picking reads of it; loading, building and drawing
// the squares come with the level model itself.

#include "game/RBod.h"

#include <cstdint>

#define RLEVEL_SIZE_MAX 26
#define RLEVEL_SQUARES (RLEVEL_SIZE_MAX * RLEVEL_SIZE_MAX)

#define RLEVEL_FLAG_BOARD_TIP 0x8   // in the level's flag byte: the play screen's board tip is in use

// Tile kinds.
#define RTILE_EMPTY 0
#define RTILE_FLOOR 1
#define RTILE_SLIDE 2
#define RTILE_WALL 3
#define RTILE_FLOOR_CORNER_FIRST 4   // 4 to 7
#define RTILE_SLIDE_CORNER_LAST 11   // slide corners 8 to 11
#define RTILE_RAMP_FIRST 12          // ramps 12 to 15
#define RTILE_RAMP_LAST 15

#define RSQUARE_EDGE_STONE 7         // edge code of a stone

class cRSquare
{
public:
    cRSquare();

    bool IsEmpty() const { return m_Tile == RTILE_EMPTY; }
    // Where the square lies in the world: its render node's translation.
    cRVector Position() const { return Translation(m_Node); }
    cRVector GlimmetPosition() const { return Translation(m_GlimmetNode); }

    cRBodMatrix m_Node;          // the square's render node
    cRBodMatrix m_GlimmetNode;   // the square's Glimmet
    int32_t m_Tile;              // RTILE_...
    int32_t m_Glimmet;           // Glimmet kind, 0 none
    int32_t m_Edge;              // edge code
    float m_Height;              // 0 to 5; the top lies at half of it

private:
    static cRVector Translation(const cRBodMatrix& node)
    {
        return {node.m_Matrix.m[12], node.m_Matrix.m[13], node.m_Matrix.m[14]};
    }
};

class cRLevel
{
public:
    cRLevel();

    cRSquare* Square(int column, int row) { return &m_Squares[column * RLEVEL_SIZE_MAX + row]; }
    // First in every world update: the camera's swoop into the level. The swing itself
    // comes with the scene camera.
    void UpdateCameraSwing() {}

    int32_t m_Width;          // columns, 1 to 26
    int32_t m_Depth;          // rows, 1 to 26
    cRSquare m_Squares[RLEVEL_SQUARES];
    cRMatrix m_Placement;     // where the level stands in the world
    uint8_t m_Flags;          // the current level's flag byte (RLEVEL_FLAG_...)
    float m_SwingValue;       // the camera swing: value, step per tick and depth
    float m_SwingStep;
    float m_SwingDepth;
};
