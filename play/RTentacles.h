#pragma once
// The tentacles: soft, waving tubes that grow out of a level's outline, or stand in a ring
// round the title scene. All 200 and both meshes of each are built at start-up; placing
// and removing them only links and unlinks their nodes. Each tentacle lays its curve once,
// in its first tick, as up to three reaches that each drop twelve ring matrices along a
// falling-then-rising path; every drawn frame its tube is bent along those rings, thin at
// base and tip, with a wave running up it.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRLevel;
class cRObject;
class cRSquare;
class cRTenticle;
class cRTenticles;
class cRTexture;

#define RTENTICLE_MAX 200
#define RTENTICLE_RINGS 12            // ring matrices along the curve
#define RTENTICLE_SIDES 12            // round the full tube
#define RTENTICLE_LIGHT_SIDES 6       // round the light tube
#define RTENTICLE_REACHES 3
#define RTENTICLE_TEXTURES 12
#define RTENTICLE_RING_COUNT 24       // the title scene's ring
#define RTENTICLE_FULL_MESH_MAX 50    // more placed than this and every tentacle draws the light tube
#define RTENTICLE_LEVEL_TEXTURE "Objects/World00/Tenticle.tga"
#define RTENTICLE_RING_TEXTURE "Objects/Tenticle/Tenticle%i.tga"

// What the tentacles reach of the game; start-up fills it in.
struct cRTenticlesLinks
{
    cRBodList* m_List;
    cRBod* m_After;             // level tentacles are linked right after this node (the borders')
    cRLevel* m_Level;
    const cRMatrix* m_Camera;   // the tubes are shaded towards its position
};

// One reach lays part of a tentacle's curve: it starts at the base and steps out and up,
// dropping a ring matrix at every twelfth of its progress.
class cRTenticleReach
{
public:
    void Start(const cRVector& base, const cRVector& offset);
    // One step; false once the reach has ended, or when its tentacle was freed because
    // the curve ran over a square of the level.
    bool Step();

    int32_t m_Active;
    float m_Progress, m_Rate;
    cRVector m_Position;
    cRVector m_Velocity;
    float m_Pull;               // added to the upward speed each step
    int32_t m_NextRing;         // the ring matrix the next whole twelfth places
    cRTenticle* m_Owner;
};

class cRTenticle : public cRBodMatrix
{
public:
    // Ready to lay its curve and fade in; target is the base offset, null for none.
    void Start(const cRVector* target);
    void Process() override;
    // Lays out every pending reach at once; false when the tentacle was freed meanwhile.
    bool StartReach();
    bool IsReaching() const;
    // Unlinks the node and frees the record.
    void Free();
    // Bends the drawn tube along the ring matrices.
    void Reshape(cRObject* mesh, int sides);
    cRVector Base() const;

    cRTenticles* m_Set;
    int32_t m_Index;
    int32_t m_State;            // 0 free, 1 placed
    int32_t m_Sides, m_Rings;
    float m_Radius;
    cRMatrix m_RingMatrices[RTENTICLE_RINGS];
    cRSquare* m_Square;         // the base follows it; null for a fixed base (m_Matrix)
    cRVector m_Offset;
    float m_Fade, m_FadeRate;
    float m_Phase, m_PhaseStep; // the wave, 0 to 1
    float m_Shade;
    int32_t m_PendingReaches;
    cRTenticleReach m_Reaches[RTENTICLE_REACHES];
    uint8_t m_Built;            // the tube has been bent at least once
    cRObject* m_Full;           // 12 sides
    cRObject* m_Light;          // 6 sides
};

class cRTenticles
{
public:
    void SetLinks(const cRTenticlesLinks& links) { m_Links = links; }
    // Start-up: every tentacle's two tubes and the pictures they wear.
    void Init();
    void HideAll();
    void ShowAll();
    void ClearPlaced() { m_Placed = 0; }
    // Unlinks and frees every placed tentacle when the set is active.
    void KillAll();
    // Tentacles on the current level's outline, facing away from its centre; once until
    // KillAll.
    void PlaceOnEdges();
    // The title scene's ring of 24.
    void StartRing();
    // Whether the square at (x, y) of the level takes a tentacle by the level's type.
    bool IsCandidate(int x, int y) const;
    // Whether the square lies on the outline on the side facing away from the centre.
    bool IsOnOutline(int x, int y) const;

    uint8_t m_Hidden;
    uint8_t m_Placed;           // the current level's (or the ring's) tentacles are placed
    int32_t m_Active;
    int32_t m_RingMode;         // 1 the title ring, 0 level edges
    cRTenticle m_Tenticles[RTENTICLE_MAX];
    int32_t m_Count;            // placed
    cRTexture* m_LevelTexture;
    cRTexture* m_RingTextures[RTENTICLE_TEXTURES];
    cRTenticlesLinks m_Links;

private:
    void Link(cRTenticle& tenticle, bool atHead);
};
