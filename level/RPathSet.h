#pragma once
// Path templates: the fixed polylines a Glimmet follows between a square's rest point and
// one of its four sides. A Glimmet leaving a square runs its exit side's template forwards;
// past the side it runs the entered square's template of the opposite side backwards, to
// that square's rest point. The set is built once at start-up and only read afterwards;
// squares and Glimmets point into it.
//
// Points are relative to the square's centre at its floor height: x and z across, z the
// grid's +y, y up; one height unit of the grid is 0.5.

#include "shell/RMaths.h"

#include <cstdint>

#define RPATH_GROUPS 12
#define RPATH_TEMPLATES (RPATH_GROUPS * 4)   // group × 4 + side
#define RPATH_GLIMMET_RADIUS 0.49f
#define RPATH_DISTANCE_LIMIT 2000.0f         // a located remainder beyond this is logged

// Node groups, by the shape side 0 of each takes.
#define RPATH_STRAIGHT 0         // centre to the side
#define RPATH_STRAIGHT_SHORT 1   // stopping short of the side, at the foot of a rising ramp
#define RPATH_ARC 2              // corner arc, then straight to the side
#define RPATH_ARC_SHORT 3
#define RPATH_ARC_MIRROR 4
#define RPATH_ARC_MIRROR_SHORT 5
#define RPATH_RAMP_DOWN_FLAT 6   // down the slope onto a flat floor
#define RPATH_RAMP_VALLEY 7      // down the slope into a ramp rising away
#define RPATH_RAMP_DOWN_RAMP 8   // down the slope onto the next ramp down
#define RPATH_RAMP_CREST 9       // up the slope and over the crest
#define RPATH_RAMP_UP_RAMP 10    // up the slope to the crest of a ramp rising further
#define RPATH_STILL 11           // zero length, side 0 only

struct cRPathNode
{
    cRVector m_Point;
    float m_Length;          // to the next node; 0 for the last
    cRVector m_Direction;    // unit vector to the next node; untouched in the last
};

class cRPathTemplate
{
public:
    cRPathTemplate() : m_Capacity(0), m_Count(0), m_Length(0.0f), m_Nodes(nullptr) {}

    int32_t m_Capacity;
    int32_t m_Count;
    float m_Length;          // the sum of the segment lengths
    cRPathNode* m_Nodes;     // tracked block, tag "PathNodes"

    // Room for n nodes, none used; an array from an earlier call is freed first.
    void Init(int n);
    // Appends a point; one past the capacity is dropped without a message.
    void AddNode(const cRVector& point);
    // The n points strictly between angles a0 and a1 of a horizontal circle:
    // (cx + r sin e, cy, cz + r cos e).
    void AddArcXZ(int n, const cRVector& centre, float r, float a0, float a1);
    // The same on an upright circle along z: (cx, cy + r cos e, cz + r sin e).
    void AddArcYZ(int n, const cRVector& centre, float r, float a0, float a1);
    // This becomes the source turned a quarter about the vertical: (x, y, z) → (z, y, −x).
    void SetQuarterTurnOf(const cRPathTemplate& source);

    // (extra + the lengths of the segments before node) / length, or with fromEnd of the
    // segments from node to the end; 0 for a template of no length.
    float FractionDone(float extra, int node, bool fromEnd) const;
    // Finds the point fraction × length along the template (from the far end with
    // fromEnd): the segment's node and the remainder into it, as the motion reads them.
    void NodeAtDistance(float fraction, float* remainder, int* node, bool fromEnd) const;

    const cRVector& First() const { return m_Nodes[0].m_Point; }
    const cRVector& Last() const { return m_Nodes[m_Count - 1].m_Point; }
};

class cRPathSet
{
public:
    cRPathTemplate m_Templates[RPATH_TEMPLATES];

    // Builds every template; run once by the start-up loader.
    void Build();
    cRPathTemplate* Get(int group, int side) { return &m_Templates[group * 4 + side]; }
};
