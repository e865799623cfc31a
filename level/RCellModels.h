#pragma once
// The models the level's cell placement puts on its squares, built once at start-up, and
// the level's fade marker. For now the marker's record and start-up operations.

#include "shell/RBod.h"

#include <cstdint>

#define RCELL_FLOOR_TOPS 25          // index -1 to 23 at index + 1; -1 has no mesh
#define RCELL_TILE_SHAPES 24
#define RCELL_CURB_PIECES 12
#define RCELL_FENCES 4               // one per side of a square
#define RCELL_HIGHLIGHT_GROUPS 3
#define RCELL_HIGHLIGHT_TYPES 5
#define RCELL_ICE_BALLS 4
#define RCELL_WALL_BLOCKS 14
#define RCELL_ROUTE_SETS 2
#define RCELL_ROUTE_ARROWS 57        // node 0 of a set has no mesh
#define RCELL_PATH_MARKERS 4
#define RCELL_WORLD_NODES 2

// Fades a marker in and out over the level.
class cRFadeMarker : public cRBodMatrix
{
public:
    void Clear()
    {
        m_State = 0;
        m_Value = 0.0f;
    }
    // The marker's fade comes with the level choice; dismissing it now only ends it.
    void Dismiss(int keep)
    {
        (void)keep;
        m_State = 0;
    }

    int32_t m_State;   // 0 idle
    float m_Value;
};

struct cRCellModels
{
    cRBodMatrix m_FloorTops[RCELL_FLOOR_TOPS];
    cRBodMatrix m_Tops[RCELL_TILE_SHAPES];
    cRBodMatrix m_Sides[RCELL_TILE_SHAPES];
    cRBodMatrix m_Curbs[RCELL_CURB_PIECES];
    cRBodMatrix m_Fences[RCELL_FENCES];
    cRBodMatrix m_Highlights[RCELL_HIGHLIGHT_GROUPS][RCELL_HIGHLIGHT_TYPES];
    cRBodMatrix m_Glass;
    cRBodMatrix m_IceBlock;
    cRBodMatrix m_IceBalls[RCELL_ICE_BALLS];
    cRBodMatrix m_WallBlocks[RCELL_WALL_BLOCKS];
    cRBodMatrix m_LowWallBlocks[RCELL_WALL_BLOCKS];
    cRBodMatrix m_RouteArrows[RCELL_ROUTE_SETS][RCELL_ROUTE_ARROWS];
    cRBodMatrix m_PathMarkers[RCELL_PATH_MARKERS];
    cRBodMatrix m_WorldNodes[RCELL_WORLD_NODES];   // the merged world meshes
};
