#pragma once
// The live level grid: up to 26 × 26 squares, square (column, row) at index column × 26 + row.
// For now this holds what the pointer's picking reads of it; loading, building and drawing
// the squares come with the level model itself.

#include "game/RBod.h"

#include <cstdint>

#define RLEVEL_SIZE_MAX 26
#define RLEVEL_SQUARES (RLEVEL_SIZE_MAX * RLEVEL_SIZE_MAX)

#define RLEVEL_FLAG_BOARD_TIP 0x8   // in the level's flag byte: the play screen's board tip is in use
#define RLEVEL_FLAG2_ORB_RING 0x08  // in the second flag word: the orb ring may be shown
#define RLEVEL_FLAG2_RAINBOW 0x10   // in the second flag word: the level shows a rainbow
#define RLEVEL_ANCHORS 7            // draw-order anchor nodes the scenery items link after
#define RLEVEL_GROUND_PATH 128      // the custom ground picture's path, terminator included
#define RLEVEL_SHOP_ORB_MAX 8       // shop orbs are orb rows 1 to 8, 0 none

// Tile kinds.
#define RTILE_EMPTY 0
#define RTILE_FLOOR 1
#define RTILE_SLIDE 2
#define RTILE_WALL 3
#define RTILE_FLOOR_CORNER_FIRST 4   // 4 to 7
#define RTILE_SLIDE_CORNER_LAST 11   // slide corners 8 to 11
#define RTILE_RAMP_FIRST 12          // ramps 12 to 15
#define RTILE_RAMP_LAST 15
#define RTILE_WALL_CORNER_FIRST 16   // wall corners 16 to 19
#define RTILE_WALL_CORNER_LAST 19

#define RSQUARE_EDGE_STONE 7         // edge code of a stone
#define RSQUARE_HOME_SHOP 14         // home kind of a shop home

class cRSquare
{
public:
    cRSquare();

    bool IsEmpty() const { return m_Tile == RTILE_EMPTY; }
    bool IsWall() const
    {
        return m_Tile == RTILE_WALL || (m_Tile >= RTILE_WALL_CORNER_FIRST && m_Tile <= RTILE_WALL_CORNER_LAST);
    }
    // Where the square lies in the world: its render node's translation.
    cRVector Position() const { return Translation(m_Node); }
    cRVector GlimmetPosition() const { return Translation(m_GlimmetNode); }

    cRBodMatrix m_Node;          // the square's render node
    cRBodMatrix m_GlimmetNode;   // the square's Glimmet
    int32_t m_Tile;              // RTILE_...
    int32_t m_Glimmet;           // Glimmet kind, 0 none
    int32_t m_Edge;              // edge code
    float m_Height;              // 0 to 5; the top lies at half of it
    int32_t m_Home;              // home kind, 0 none
    int32_t m_Outside;           // 0: empty ground reachable from outside (FloodFromBorder), else -1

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
    // The square under a world point, or null outside the grid.
    cRSquare* CellAtPosition(const cRVector& point);
    // Marks with 0 every empty square reachable from the grid's border through empty
    // squares that touch no solid tile; every other square gets -1.
    void FloodFromBorder();
    // Shows each shop home as on, off or dead for the variant now offered. The shop homes
    // come with the homes themselves.
    void RefreshShopHomes(int variant) { (void)variant; }
    // The working level's shop orb brought into the orb rows (0 none).
    int ShopOrb() const { return m_ShopOrb >= 0 && m_ShopOrb <= RLEVEL_SHOP_ORB_MAX ? m_ShopOrb : 0; }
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
    cRMatrix m_CameraMatrix;  // the level's stored camera: row 2 its z axis, row 3 its position
    float m_GroundHeight;     // -0.03 or -0.01 by an option bit
    uint32_t m_SecondFlags;   // the loaded level's second flag word (RLEVEL_FLAG2_...)
    int32_t m_ShopOrb;        // orb row the level's shop homes offer, 0 none; read through ShopOrb
    uint8_t m_HasShopHome;    // the level holds a shop home
    uint8_t m_CustomGround;   // the level brings its own ground picture
    char m_CustomGroundPath[RLEVEL_GROUND_PATH];
    cRBod m_Anchors[RLEVEL_ANCHORS];   // draw-order anchors, linked at start-up
    cRBod m_TerrainAnchor;    // the terrain links after this node
};
