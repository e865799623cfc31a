#pragma once
// The terrain round the level: a rolling height grid, made anew for every level, sloping
// away from the centre under random hills and dents, pressed flat and black under the
// level's squares, lit from a fixed direction, shadowed by the squares, cut by one
// winding river, faded to black towards its rim and smoothed. Its strip is drawn as two
// halves; while the camera stands still, the triangles wholly off screen are cut out.
// The scenery asks it for heights, normals and colours and paints into it.
// Main thread only.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRBodList;
class cRCamera;
class cRLevel;
class cRObject;
class cRScenery;
struct cGDXVertex;

#define RIVERDATA_MAX 20000           // river points of one level
#define REARTH_RIVER_STEPS 20000      // steps the river walks at most
#define REARTH_SPLIT_MARK 44000       // where the grid strip is split between the two halves
#define REARTH_SPLIT_OVERLAP 500      // indices before the mark in which a stitching pair is looked for
#define REARTH_RIM 20.0f              // beyond this distance from the centre the terrain fades out
#define REARTH_FLAT_HEIGHT -0.1511f   // under the level's squares
#define REARTH_SCREEN_STATE_IDLE 3    // the screen state in which the terrain does nothing

struct cRRiverPoint
{
    int32_t m_Column, m_Row;   // the grid vertex it lies on
    cRColour32 m_Colour;
    cRVector m_Position;       // y is the river bed
    float m_Across;            // 0 at one bank, 1 at the other
};

// What the terrain reaches of the rest of the game; the game fills it in.
struct cREarthLinks
{
    cRBodList* m_List;
    cRLevel* m_Level;
    cRScenery* m_Scenery;
    const cRCamera* m_Camera;        // the screen camera the cut is made for
    const int32_t* m_ScreenState;
    const int32_t* m_BoardTipState;  // not 0: the board tip culls the terrain itself
};

class cREarth : public cRBodMatrix
{
public:
    cREarth();

    // Per tick: culls, unless the board tip does, and keeps the halves' texture factors.
    void Process() override;

    // --- life cycle ---
    // The start-up meshes: the grid on the grid node and the two half strips on the half
    // nodes, with the grid's texture entry and normals.
    void BuildGrids();
    // At start-up, after the grids are built and uploaded: the per-vertex stores.
    void Allocate();
    // The terrain for the level now in the level model.
    void Build();
    void AddToScene();
    void RemoveFromScene();
    void SetHidden(bool hidden);
    // Cuts the off-screen triangles out of the strip once the camera has stood still for
    // a tick, and puts the whole strip back when it moves.
    void Cull();
    void RestoreStrip();
    // Copies the grid strip into the two halves, split at the first stitching pair from
    // REARTH_SPLIT_OVERLAP indices before the split mark.
    void SplitStrip();

    // --- queries and paints ---
    // Each takes a world point; one outside the grid's box in x or z changes nothing and
    // gives the fallback. vertices may be the grid's locked vertex buffer, or null to have
    // the call lock it.
    bool GridIndexAt(cRVector& point, int* column, int* row) const;
    bool HeightAt(cRVector& point, cRVector* normal, cGDXVertex* vertices, cRColour32* colour);
    // Blends the four vertices round the point; false in the last two columns or rows.
    bool InterpolatedHeightAt(cRVector& point, cRVector* normal, cGDXVertex* vertices, cRColour32* colour);
    // The vertex under the point takes its height and the smaller of each colour channel.
    void SetHeightDarken(const cRVector& point, const cRColour32& colour, cGDXVertex* vertices);
    void SetColourAt(const cRVector& point, const cRColour32& colour, cGDXVertex* vertices);
    void Darken(const cRVector& point, float radius, float strength, cGDXVertex* vertices);
    void DarkenRGB(const cRVector& point, float radius, float red, float green, float blue, cGDXVertex* vertices);
    void AddBump(int column, int row, int radius, float height, cGDXVertex* vertices);
    // The distance fade towards the rim.
    void FadeVertex(const cRVector& position, cRColour32* colour) const;
    // The grid's vertices locked for a run of queries and paints, or null; UnlockGrid after.
    cGDXVertex* LockGrid();
    void UnlockGrid();
    // The grid's size in squares; vertex (column, row) is column + row × (columns + 1).
    int GridColumns() const;
    int GridRows() const;

    // --- steps of the build ---
    void MapTexture(cGDXVertex* vertices);
    void AddRiver(cGDXVertex* vertices);
    void TintRiverBanks(int variant);
    // Adds a point of the river bed, or lowers the bed of the point already on its vertex.
    void StoreRiverPoint(int column, int row, const cRColour32& colour, const cRVector& position, float across);

    // The strip cut for a clip flag per vertex: hidden runs are dropped and the strip
    // stitched over them. The count written, or -1 when it would not fit in capacity.
    static int CutStrip(const uint16_t* full, int count, const uint32_t* clip, uint16_t* out, int capacity);

    int32_t m_InScene;
    cRBodMatrix m_GridNode;          // places the terrain; never drawn itself
    cRBodMatrix m_FirstHalfNode;
    cRBodMatrix m_SecondHalfNode;
    uint8_t m_Hidden;
    uint8_t m_Allocated;
    int32_t m_RiverCount;
    cRRiverPoint* m_River;           // RIVERDATA_MAX
    int32_t* m_RiverMap;             // per vertex: its river point, -1 none
    uint32_t* m_ClipFlags;           // per vertex, 1 when off screen
    uint8_t m_Culled;
    cRMatrix m_CullCamera;
    float m_CullFieldOfView;
    int32_t m_SplitMark;
    uint16_t* m_StripStore;          // the full strip while a cut one is drawn
    int32_t m_StripCount;
    cREarthLinks m_Links;

private:
    cRObject* Grid() const { return m_GridNode.m_Object; }
    // Locks the grid's vertices unless the caller holds them; Unlock undoes only its own lock.
    cGDXVertex* Lock(cGDXVertex* vertices, bool* locked);
    void Unlock(bool locked);
    // Vertex (column, row) of the point, or -1 outside the box.
    int VertexAt(const cRVector& point) const;
    // Hands visit(vertex, weight) every grid vertex of the square reaching radius round
    // (column, row), short of the last inset columns and rows, the weight 1 at the centre
    // falling smoothly to 0 at radius and beyond; the grid locked unless the caller holds it.
    template <typename Visit>
    void VisitRoundPatch(int column, int row, int radius, int inset, cGDXVertex* vertices, Visit visit);
    // Hands the vertex under the point to change; a point outside the box changes nothing.
    void ChangeVertexAt(const cRVector& point, const cRColour32& colour, cGDXVertex* vertices,
                        void (*change)(cGDXVertex& vertex, const cRVector& point, const cRColour32& colour));
    void Flatten(cGDXVertex* vertices);
    void ComputeNormals(cGDXVertex* vertices);
    void Smooth(cGDXVertex* vertices);
    void WriteStrip(cRObject* mesh, const uint16_t* indices, int count);
};
