/*
 * Checks the path templates, short chains of points that lead from within a square out through one
 * of its sides. One set of templates is built for the whole suite and the tests read it by group
 * and side. They cover the stored lengths, the turning of one side's path into the others, the
 * shape of the corner arcs, finding a point from either end, and whether paths of neighbouring
 * squares meet. The last test fills a template of its own, since it changes it.
 */
#include "level/RPathSet.h"
#include "shell/RMaths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    class PathSetTest : public ::testing::Test
    {
    protected:
        // Static because the test framework calls it once, before the suite's first test and
        // without a fixture object. Building here gives all the tests the same templates, which
        // they reach through T as const references.
        static void SetUpTestSuite()
        {
            RShellInitMaths();
            s_Paths = new cRPathSet;
            s_Paths->Build();
        }

        static const cRPathTemplate& T(int group, int side) { return *s_Paths->Get(group, side); }

        static cRPathSet* s_Paths;
    };

    // Null until SetUpTestSuite has run, so T, which dereferences it unchecked, may be called only
    // from then on.
    cRPathSet* PathSetTest::s_Paths = nullptr;

    void ExpectNear(const cRVector& a, const cRVector& b, float within = 1e-4f)
    {
        EXPECT_NEAR(a.x, b.x, within);
        EXPECT_NEAR(a.y, b.y, within);
        EXPECT_NEAR(a.z, b.z, within);
    }

    // One step from a square to its neighbour on a side, in the square's own frame.
    cRVector Across(int side)
    {
        // The order makes opposite sides add up to 3: 0 and 3 lie along z, 1 and 2 along x. The
        // meeting test relies on this when it takes 3 - side for the facing side.
        const cRVector steps[4] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}};
        return steps[side];
    }
}

TEST_F(PathSetTest, EveryTemplateIsAsLongAsItsSegmentsAndFull)
{
    const int nodes[RPATH_GROUPS] = {2, 2, 19, 18, 19, 18, 2, 2, 2, 19, 2, 2};
    for (int group = 0; group < RPATH_GROUPS; group++)
        for (int side = 0; side < 4; side++)
        {
            SCOPED_TRACE(group * 4 + side);
            const cRPathTemplate& t = T(group, side);
            // Standing still has no direction, so only side 0 is filled in and the other three
            // stay empty. They must be skipped here, as the check of the last node would index at
            // -1.
            if (group == RPATH_STILL && side > 0)
            {
                EXPECT_EQ(t.m_Count, 0);
                continue;
            }
            EXPECT_EQ(t.m_Count, nodes[group]);
            EXPECT_EQ(t.m_Capacity, nodes[group]);
            float sum = 0.0f;
            for (int i = 0; i < t.m_Count; i++)
                sum += t.m_Nodes[i].m_Length;
            EXPECT_FLOAT_EQ(t.m_Length, sum);
            // A node's length is that of the segment starting at it, so the last node has none.
            EXPECT_EQ(t.m_Nodes[t.m_Count - 1].m_Length, 0.0f);
        }
    EXPECT_NEAR(T(RPATH_STRAIGHT, 0).m_Length, 0.5f, 1e-4f);
    EXPECT_EQ(T(RPATH_STILL, 0).m_Length, 0.0f);
    // With a total length of 0 there is nothing to divide by; the answer is 0 even for a remainder
    // of 0.3.
    EXPECT_EQ(T(RPATH_STILL, 0).FractionDone(0.3f, 1, false), 0.0f);
}

TEST_F(PathSetTest, TheSidesAreQuarterTurnsOfEachOther)
{
    ExpectNear(T(RPATH_STRAIGHT, 0).Last(), {0, 0.49f, 0.5f});
    ExpectNear(T(RPATH_STRAIGHT, 1).Last(), {0.5f, 0.49f, 0});
    ExpectNear(T(RPATH_STRAIGHT, 3).Last(), {0, 0.49f, -0.5f});
    ExpectNear(T(RPATH_STRAIGHT, 2).Last(), {-0.5f, 0.49f, 0});
    // Stops before RPATH_STILL, whose sides 1 to 3 have no nodes to compare. A quarter turn takes
    // (x, z) to (z, -x), so the end at (0, 0.5) on side 0 becomes (0.5, 0) on side 1. Going round,
    // the sides come in the order 0, 1, 3, 2.
    for (int group = 0; group < RPATH_STILL; group++)
        for (int i = 0; i < T(group, 0).m_Count; i++)
        {
            const cRVector& p = T(group, 0).m_Nodes[i].m_Point;
            ExpectNear(T(group, 1).m_Nodes[i].m_Point, {p.z, p.y, -p.x});
            ExpectNear(T(group, 3).m_Nodes[i].m_Point, {-p.x, p.y, -p.z});
            ExpectNear(T(group, 2).m_Nodes[i].m_Point, {-p.z, p.y, p.x});
        }
}

TEST_F(PathSetTest, TheCornerArcsLieStrictlyInsideTheirEighthOfACircle)
{
    // Works out to h = 0.116 and l = 0.384. The arc has radius l and meets the straight at z = l,
    // which leaves h of straight run to the side at 0.5.
    const float h = 0.49f * std::tan(std::atan2(0.5f, 1.0f) / 2.0f);
    const float l = 0.5f - h;
    for (int group : {RPATH_ARC, RPATH_ARC_MIRROR})
    {
        SCOPED_TRACE(group);
        const cRPathTemplate& t = T(group, 0);
        float sign = group == RPATH_ARC ? -1.0f : 1.0f;
        cRVector centre = {sign * l, 0.49f, l};
        for (int i = 0; i < 18; i++)
        {
            const cRVector& p = t.m_Nodes[i].m_Point;
            float dx = p.x - centre.x, dz = p.z - centre.z;
            EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), l, 2e-3f) << i;
            // Round the centre from the diagonal point (i = 0, an eighth of a turn) to the
            // start of the straight (i = 17, a quarter).
            float angle = std::atan2(std::fabs(dx), std::fabs(dz));
            if (i == 0)
                EXPECT_NEAR(angle, 0.7854f, 2e-3f);
            else if (i == 17)
                EXPECT_NEAR(angle, 1.5708f, 2e-3f);
            else
            {
                // The margin keeps inner points off both ends, so an end point stored twice would
                // fail here.
                EXPECT_GT(angle, 0.7854f + 1e-3f) << i;
                EXPECT_LT(angle, 1.5708f - 1e-3f) << i;
            }
        }
        ExpectNear(t.Last(), {0, 0.49f, 0.5f});
        // The next group is the short form of the same corner: it ends where the straight would
        // start, at z = 0.384.
        ExpectNear(T(group + 1, 0).Last(), {0, 0.49f, l}, 1e-3f);
    }
}

TEST_F(PathSetTest, LocatingAPointFindsItsSegmentFromEitherEnd)
{
    const cRPathTemplate& t = T(RPATH_ARC, 1);
    struct Case
    {
        float fraction;
        bool fromEnd;
        int node;
        float remainder;
    };
    // From the start, the node is the one that begins the segment, so fraction 1 gives node 17 of
    // 19 with that segment's full length as remainder. From the end it is the node that closes the
    // segment, and fraction 0 gives m_Count, one past the last index, which must not be used to
    // read a node.
    const Case cases[] = {
        {0.0f, false, 0, 0.0f},
        {1.0f, false, t.m_Count - 2, t.m_Nodes[t.m_Count - 2].m_Length},
        {0.0f, true, t.m_Count, 0.0f},
        {1.0f, true, 1, t.m_Nodes[0].m_Length},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fraction + (c.fromEnd ? 10 : 0));
        float remainder = -1.0f;
        int node = -1;
        t.NodeAtDistance(c.fraction, &remainder, &node, c.fromEnd);
        EXPECT_EQ(node, c.node);
        EXPECT_NEAR(remainder, c.remainder, 1e-5f);
    }

    // Halfway along, both walks name the same point.
    float forward, backward;
    int forwardNode, backwardNode;
    t.NodeAtDistance(0.5f, &forward, &forwardNode, false);
    t.NodeAtDistance(0.5f, &backward, &backwardNode, true);
    const cRPathNode* n = t.m_Nodes;
    cRVector a = n[forwardNode].m_Point.Vector3Add(n[forwardNode].m_Direction.Vector3Scale(forward));
    // The backward walk stands at the segment's closing node, and the direction is kept at the
    // node before it, hence the - 1 and the negative step.
    cRVector b = n[backwardNode].m_Point.Vector3Add(n[backwardNode - 1].m_Direction.Vector3Scale(-backward));
    ExpectNear(a, b);
    EXPECT_NEAR(t.FractionDone(forward, forwardNode, false), 0.5f, 1e-5f);
    EXPECT_NEAR(t.FractionDone(backward, backwardNode, true), 0.5f, 1e-5f);
}

TEST_F(PathSetTest, TheTemplatesThatFaceEachOtherAcrossASideMeet)
{
    // Each pair: the group and floor height (in height units) of the square on this side,
    // then those of its neighbour, whose template runs out through the facing side.
    struct Case
    {
        const char* name;
        int group;
        float height;
        int neighbourGroup;
        float neighbourHeight;
    };
    const Case cases[] = {
        {"flat and flat", RPATH_STRAIGHT, 1, RPATH_STRAIGHT, 1},
        {"flat to a ramp's foot", RPATH_STRAIGHT_SHORT, 2, RPATH_RAMP_DOWN_FLAT, 2},
        {"corner to a ramp's foot", RPATH_ARC_SHORT, 0, RPATH_RAMP_DOWN_FLAT, 0},
        {"mirrored corner to a ramp's foot", RPATH_ARC_MIRROR_SHORT, 0, RPATH_RAMP_DOWN_FLAT, 0},
        {"corner and flat", RPATH_ARC, 1, RPATH_STRAIGHT, 1},
        {"two ramps down in a row", RPATH_RAMP_DOWN_RAMP, 2, RPATH_RAMP_UP_RAMP, 1},
        {"a valley", RPATH_RAMP_VALLEY, 0, RPATH_RAMP_VALLEY, 0},
        {"a crest and a floor one up", RPATH_RAMP_CREST, 0, RPATH_STRAIGHT, 1},
        {"a peak", RPATH_RAMP_CREST, 3, RPATH_RAMP_CREST, 3},
    };
    for (const Case& c : cases)
        for (int side = 0; side < 4; side++)
        {
            SCOPED_TRACE(std::string(c.name) + " side " + std::to_string(side));
            cRVector here = T(c.group, side).Last();
            here.y += c.height * 0.5f;
            // The neighbour's end is in its own frame, so one step across the side brings it into
            // this one. For side 0, (0, -0.5) in x and z becomes (0, 0.5), where the flat path of
            // this square ends.
            cRVector there = T(c.neighbourGroup, 3 - side).Last().Vector3Add(Across(side));
            there.y += c.neighbourHeight * 0.5f;
            cRVector gap = {here.x - there.x, here.y - there.y, here.z - there.z};
            // Looser than the other checks, as the paths need only meet within a tenth of a
            // square.
            EXPECT_LT(std::sqrt(gap.Dot(gap)), 0.1f);
        }
}

TEST_F(PathSetTest, ASecondInitFreesTheFirstArrayAndAFullTemplateDropsPoints)
{
    cRPathTemplate t;
    t.Init(2);
    t.AddNode({0, 0, 0});
    t.AddNode({3, 4, 0});
    // The capacity of 2 is used up, so this point is dropped and the length stays at the 5 of the
    // 3-4-5 triangle.
    t.AddNode({9, 9, 9});
    EXPECT_EQ(t.m_Count, 2);
    EXPECT_NEAR(t.m_Length, 5.0f, 1e-3f);
    t.Init(3);
    EXPECT_EQ(t.m_Count, 0);
    EXPECT_EQ(t.m_Length, 0.0f);
    EXPECT_EQ(t.m_Capacity, 3);
}
