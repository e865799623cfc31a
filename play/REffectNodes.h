#pragma once
// The in-level effects: the stone breaks with their flying chunks, and the square markers
// that pulse on a click target or a hint. Each is a fixed pool of process nodes; a node that
// is done unlinks itself. Every node here stops while the game is frozen behind an overlay.
// The nodes a square holds itself, its home's fade and its script marker, are the level's
// (level/RCellNodes.h, level/RCellActor.h).

#include "shell/RBod.h"
#include "shell/RNodePool.h"

#include <cstdint>

class cRLevel;
class cRObject;
class cRSquare;

#define REFFECT_BREAKS 676
#define REFFECT_CHUNKS 2704
#define REFFECT_CHUNK_MESHES 4
#define REFFECT_MARKERS 32
#define REFFECT_MARKER_KINDS 3    // click target, move hint, shoot hint
#define REFFECT_MARKER_SHAPES 5   // by the square's sight type: level, then the four ramps
#define REFFECT_ANCHOR 6          // the level's anchor the effects are linked after

class cRStoneBreaks;

// A chunk of a broken stone, flying off and falling for up to two seconds.
class cRCellEffectA : public cRBodMatrix
{
public:
    cRCellEffectA() : m_State(0), m_Velocity{0.0f, 0.0f, 0.0f}, m_T(0.0f), m_Rate(0.0f), m_Square(nullptr), m_Pool(nullptr) {}

    void Process() override;

    int32_t m_State;
    cRVector m_Velocity;
    float m_T, m_Rate;
    cRSquare* m_Square;   // the stone it broke from
    cRStoneBreaks* m_Pool;
};

// A stone breaking: 12 ticks after it starts the stone is gone and the break spreads to
// the stones beside it at nearly the same height.
class cRCellEffectB : public cRBodMatrix
{
public:
    cRCellEffectB() : m_State(0), m_T(0.0f), m_Rate(0.0f), m_Square(nullptr), m_Pool(nullptr) {}

    void Process() override;
    // Breaks the stone of the square, through the pool of its level's play screen; nothing
    // for a square without a whole stone or when every break node is busy.
    static void StartBreak(cRSquare& square);

    int32_t m_State;
    float m_T, m_Rate;
    cRSquare* m_Square;
    cRStoneBreaks* m_Pool;

private:
    void Burst();
};

// The stone-break pools of the game.
class cRStoneBreaks
{
public:
    cRStoneBreaks() : m_ChunkMeshes{} {}

    void StartBreak(cRSquare& square);
    // A stone is breaking; the board is not still meanwhile.
    bool AnyActive() const;
    // Every node in use is unlinked and freed.
    void Reset();
    // Every state 0, the links left alone (the level reset).
    void Clear();

    cRNodePool<cRCellEffectB, REFFECT_BREAKS> m_Breaks;
    cRNodePool<cRCellEffectA, REFFECT_CHUNKS> m_Chunks;
    cRObject* m_ChunkMeshes[REFFECT_CHUNK_MESHES];   // null: the chunk is not drawn
};

// One pulse on a square.
class cRSquareMarker : public cRBodMatrix
{
public:
    cRSquareMarker() : m_State(0), m_Square(nullptr), m_T(0.0f), m_Rate(0.0f), m_Height(0.0f), m_Level(nullptr) {}

    void Process() override;

    int32_t m_State;       // 0 free, 1 pulsing
    cRSquare* m_Square;
    float m_T, m_Rate;
    cRMatrix m_Start;
    float m_Height;        // the mesh's rise as it shrinks
    cRLevel* m_Level;
};

class cRSquareMarkers
{
public:
    cRSquareMarkers();

    // A pulse of the kind on the square in the first free marker; nothing when all pulse.
    void Add(cRSquare& square, int kind);
    void Reset();
    // The mesh a marker of the kind shows on squares of the sight type. A shrinking marker
    // rises by the mesh's top height times what it lost, so it stays on its square's face.
    void SetMesh(int kind, int shape, cRObject* mesh);

    cRSquareMarker m_Markers[REFFECT_MARKERS];
    cRObject* m_Meshes[REFFECT_MARKER_KINDS][REFFECT_MARKER_SHAPES];
    float m_MeshHeights[REFFECT_MARKER_KINDS][REFFECT_MARKER_SHAPES];
};
