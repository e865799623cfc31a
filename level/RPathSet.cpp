/*
 * Fills node arrays with polylines and converts between a place on one and the share of its length
 * covered. Init must come first, since AddNode drops points beyond the room it made. AddNode also
 * keeps the segment lengths and the total that FractionDone and NodeAtDistance work from. Build
 * lays out side 0 of a group from the ramp and sphere geometry, then turns it for the other sides.
 */
#include "level/RPathSet.h"

#include "shell/RLog.h"
#include "shell/RMemory.h"

#include <cmath>

#define RPATH_PI 3.14159265f

void cRPathTemplate::Init(int n)
{
    // The build initialises each template once; freeing first keeps a second build from
    // stranding the first arrays.
    if (m_Nodes)
        RShellFree(m_Nodes);
    m_Capacity = n;
    m_Count = 0;
    m_Length = 0.0f;
    m_Nodes = n > 0 ? (cRPathNode*)RShellAlloc(uint32_t(n) * sizeof(cRPathNode), "PathNodes") : nullptr;
    if (!m_Nodes)
        m_Capacity = 0;
    for (int i = 0; i < m_Capacity; i++)
    {
        m_Nodes[i].m_Point = {0.0f, 0.0f, 0.0f};
        m_Nodes[i].m_Length = 0.0f;
    }
}

void cRPathTemplate::AddNode(const cRVector& point)
{
    if (m_Count >= m_Capacity)
        return;
    cRPathNode& node = m_Nodes[m_Count];
    node.m_Point = point;
    node.m_Length = 0.0f;
    if (m_Count > 0)
    {
        cRPathNode& previous = m_Nodes[m_Count - 1];
        cRVector step = {point.x - previous.m_Point.x, point.y - previous.m_Point.y, point.z - previous.m_Point.z};
        float length = step.Normalise();
        previous.m_Length = length;
        previous.m_Direction = step;
        m_Length += length;
    }
    m_Count++;
}

void cRPathTemplate::AddArcXZ(int n, const cRVector& centre, float r, float a0, float a1)
{
    // n points make n + 1 steps, leaving both ends for the caller to add exactly. A falling angle
    // works too: 16 points from 3π/4 to π/2 step by about -0.046.
    float step = (a1 - a0) / float(n + 1);
    for (int i = 1; i <= n; i++)
    {
        float e = a0 + float(i) * step;
        AddNode({centre.x + r * Rsin(e), centre.y, centre.z + r * Rcos(e)});
    }
}

void cRPathTemplate::AddArcYZ(int n, const cRVector& centre, float r, float a0, float a1)
{
    float step = (a1 - a0) / float(n + 1);
    for (int i = 1; i <= n; i++)
    {
        float e = a0 + float(i) * step;
        AddNode({centre.x, centre.y + r * Rcos(e), centre.z + r * Rsin(e)});
    }
}

void cRPathTemplate::SetQuarterTurnOf(const cRPathTemplate& source)
{
    // The source must be another template, since Init frees this one's nodes before the copying.
    Init(source.m_Capacity);
    for (int i = 0; i < source.m_Count; i++)
    {
        const cRVector& p = source.m_Nodes[i].m_Point;
        AddNode({p.z, p.y, -p.x});
    }
}

float cRPathTemplate::FractionDone(float extra, int node, bool fromEnd) const
{
    if (m_Length == 0.0f)
        return 0.0f;
    float sum = 0.0f;
    if (fromEnd)
        for (int i = node; i < m_Count; i++)
            sum += m_Nodes[i].m_Length;
    else
        for (int i = 0; i < node && i < m_Count; i++)
            sum += m_Nodes[i].m_Length;
    return (extra + sum) / m_Length;
}

// Both directions skip whole segments until d falls in one. On a straight of length 0.5, a
// fraction of 0.25 gives d = 0.125: forwards node 0, backwards node 1, each with remainder 0.125,
// from which FractionDone returns 0.25 again. Past fraction 1 the excess stays in the remainder.
void cRPathTemplate::NodeAtDistance(float fraction, float* remainder, int* node, bool fromEnd) const
{
    float d = fraction * m_Length;
    float sum = 0.0f;
    int i;
    if (!fromEnd)
    {
        // The first segment whose far end reaches d.
        for (i = 0; i < m_Count && sum + m_Nodes[i].m_Length < d; i++)
            sum += m_Nodes[i].m_Length;
        *node = i;
    }
    else
    {
        // Down from the last node; the node reported is the one the segment found ends at,
        // which a Glimmet running backwards measures from.
        for (i = m_Count - 1; i >= 0 && sum + m_Nodes[i].m_Length < d; i--)
            sum += m_Nodes[i].m_Length;
        *node = i + 1;
    }
    *remainder = d - sum;
    if (!(*remainder >= -RPATH_DISTANCE_LIMIT && *remainder <= RPATH_DISTANCE_LIMIT))
        RShellLog("*** PathDistance Error %f\n", (double)*remainder);
}

void cRPathSet::Build()
{
    const float a = Ratan2(0.5f, 1.0f);   // the slope of a ramp: one height unit over a square
    const float radius = RPATH_GLIMMET_RADIUS;
    const float h = radius * Rtan(a / 2.0f);   // the fillet's tangent length at a ramp's foot
    // A sphere rolling towards a rising ramp touches it h before the side, so the short templates
    // stop at l, about 0.384.
    const float l = 0.5f - h;
    const float o = l - l * 0.70710856f;
    const float cosA = Rcos(a);
    const float sinA = Rsin(a);
    const cRVector rest = {0.0f, 0.25f + radius / cosA, 0.0f};   // a ramp's rest point
    const cRVector crestContact = {0.0f, 0.5f + radius * cosA, 0.5f - radius * sinA};

    for (int group = 0; group <= RPATH_RAMP_UP_RAMP; group++)
    {
        cRPathTemplate& t = *Get(group, 0);
        switch (group)
        {
        case RPATH_STRAIGHT:
            t.Init(2);
            t.AddNode({0.0f, radius, 0.0f});
            t.AddNode({0.0f, radius, 0.5f});
            break;
        case RPATH_STRAIGHT_SHORT:
            t.Init(2);
            t.AddNode({0.0f, radius, 0.0f});
            t.AddNode({0.0f, radius, l});
            break;
        case RPATH_ARC:
        case RPATH_ARC_SHORT:
            // The room must match the nodes added, as a surplus point is lost in silence: 1 + 16 +
            // 1 make 18, the final straight 19.
            t.Init(group == RPATH_ARC ? 19 : 18);
            t.AddNode({-o, radius, o});
            t.AddArcXZ(16, {-l, radius, l}, l, 3.0f * RPATH_PI / 4.0f, RPATH_PI / 2.0f);
            t.AddNode({0.0f, radius, l});
            if (group == RPATH_ARC)
                t.AddNode({0.0f, radius, 0.5f});
            break;
        case RPATH_ARC_MIRROR:
        case RPATH_ARC_MIRROR_SHORT:
            t.Init(group == RPATH_ARC_MIRROR ? 19 : 18);
            t.AddNode({o, radius, o});
            t.AddArcXZ(16, {l, radius, l}, l, 5.0f * RPATH_PI / 4.0f, 3.0f * RPATH_PI / 2.0f);
            t.AddNode({0.0f, radius, l});
            if (group == RPATH_ARC_MIRROR)
                t.AddNode({0.0f, radius, 0.5f});
            break;
        case RPATH_RAMP_DOWN_FLAT:
            t.Init(2);
            t.AddNode(rest);
            // Ends h past the side, where a short template of the next square also ends: 0.616
            // from this centre is 0.384 from that one.
            t.AddNode({0.0f, radius, 0.5f + h});
            break;
        case RPATH_RAMP_VALLEY:
            t.Init(2);
            t.AddNode(rest);
            t.AddNode({0.0f, radius / cosA, 0.5f});
            break;
        case RPATH_RAMP_DOWN_RAMP:
            t.Init(2);
            t.AddNode(rest);
            t.AddNode({0.0f, radius * cosA, 0.5f + radius * sinA});
            break;
        case RPATH_RAMP_CREST:
            t.Init(19);
            t.AddNode(rest);
            t.AddNode(crestContact);
            // The sphere pivots on the ramp's top edge: at 2π - a the circle passes through
            // crestContact, and at 2π the centre stands straight above the edge.
            t.AddArcYZ(16, {0.0f, 0.5f, 0.5f}, radius, 2.0f * RPATH_PI - a, 2.0f * RPATH_PI);
            t.AddNode({0.0f, 0.5f + radius, 0.5f});
            break;
        case RPATH_RAMP_UP_RAMP:
            t.Init(2);
            t.AddNode(rest);
            t.AddNode(crestContact);
            break;
        }
        // Sides 1, 3 and 2 follow each other a quarter turn apart.
        Get(group, 1)->SetQuarterTurnOf(t);
        // Each source must be built before it is turned. In x and z the end of a straight goes (0,
        // 0.5), (0.5, 0), (0, -0.5), (-0.5, 0) through sides 0, 1, 3 and 2.
        Get(group, 3)->SetQuarterTurnOf(*Get(group, 1));
        Get(group, 2)->SetQuarterTurnOf(*Get(group, 3));
    }

    // Two equal points give a total of 0, for which FractionDone returns 0 instead of dividing.
    // Sides 1 to 3 of this group get no nodes here, so First and Last must not be called on them.
    cRPathTemplate& still = *Get(RPATH_STILL, 0);
    still.Init(2);
    still.AddNode({0.0f, radius, 0.0f});
    still.AddNode({0.0f, radius, 0.0f});
}
