/*
 * Builds scenery meshes through the ObjectProc functions and checks the vertices, indices,
 * colours, texture coordinates and normals they leave in the object. Each test runs a builder on
 * the fixture's one object and then reads its raw arrays. ExpectStrip covers the counts and group
 * data that strip meshes share, while the flower fan and the fan stack are checked as lists of
 * faces. Random numbers come from the fixture's script, so the number of draws and the exact
 * values they lead to can be predicted. A test that builds more than once from scratch clears the
 * object between builds.
 */
#include "geometry/SceneryMeshes.h"

#include "gdx/G0.h"
#include "gdx/RObject.h"
#include "shell/RRandom.h"
#include "tests/geometry/GeometryFixture.h"
#include "tests/support/Pi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

    class SceneryMeshesTest : public GeometryFixture
    {
    protected:
        static cRVector At(const cGDXVertex& v) { return {v.x, v.y, v.z}; }
        // Gives the packed 32-bit value of a grey so it can be compared directly with m_Colour in
        // a vertex. The copy of four bytes relies on cRColour32 being exactly that size.
        static uint32_t Grey(float level)
        {
            cRColour32 c;
            c.SetGrey(level);
            uint32_t bits;
            memcpy(&bits, &c, 4);
            return bits;
        }
        // A strip mesh as the builders leave it: uploaded, one group of the whole strip.
        void ExpectStrip(const cRObject& o, int vertices, int indices, const char* texture)
        {
            // Masks the flags with the two bits of interest, so a mesh that carries further flags
            // still passes.
            EXPECT_EQ(o.m_Flags & (ROBJECT_UPLOADED | ROBJECT_STRIP), ROBJECT_UPLOADED | ROBJECT_STRIP);
            EXPECT_EQ(o.m_VertexCount, vertices);
            EXPECT_EQ(o.m_BufferVertexCount, vertices);
            EXPECT_EQ(o.m_StripIndexCount, indices);
            // The assertions guard the array reads that follow them. A fatal failure here leaves
            // only this helper, and the calling test carries on with its own checks.
            ASSERT_EQ(o.m_GroupCount, 1);
            EXPECT_EQ(o.m_GroupFirstIndex[0], 0);
            // A strip of n indices makes n - 2 triangles, counting those without area that come
            // from repeated indices: 28 indices give 26.
            EXPECT_EQ(o.m_GroupPrimitives[0], indices - 2);
            ASSERT_NE(o.m_GroupTextures[0], nullptr);
            EXPECT_STREQ(o.m_GroupTextures[0]->m_FileName, texture);
        }

        // Bound while the test object is being constructed, before SetUp runs, so Object() must
        // already return a valid pointer at that point.
        cRObject& m_Object = *Object();
    };

    // Half the length of the cross product of the two edges leaving a. It gives zero when corners
    // coincide or lie on one line, which is how the sphere test recognises triangles that cover
    // nothing.
    float TriangleArea(const cRVector& a, const cRVector& b, const cRVector& c)
    {
        cRVector n;
        n.Cross(b.Vector3Add(a.Vector3Scale(-1)), c.Vector3Add(a.Vector3Scale(-1)));
        return std::sqrt(n.Dot(n)) / 2;
    }
}

TEST_F(SceneryMeshesTest, ALatitudeSphereOfTwelveClosesOnItsCollapsedLastRing)
{
    const float a = 0.6f;
    ObjectProcLatitudeSphere(&m_Object, a, 12, "Objects/Item/Rock0.tga", 0.0f);

    // 145 vertices are two poles and 11 rings of 13, the thirteenth closing the ring. 336 indices
    // are 12 bands of 28: two fans at the poles and ten bands between rings, each 26 alternating
    // indices with the first and last doubled.
    ExpectStrip(m_Object, 145, 336, "Objects/Item/Rock0.tga");
    EXPECT_EQ(RandDraws(), 0) << "no jitter, no random numbers";
    const cGDXVertex* v = Vertices(m_Object);
    const uint16_t* s = Indices(m_Object);
    ASSERT_NE(m_Object.m_Normals, nullptr);
    EXPECT_EQ(v[0].y, a);
    EXPECT_EQ(v[144].y, -a);
    EXPECT_EQ(m_Object.m_Normals[144].y, -1.0f);
    // Ring r sits r + 1 steps of pi/13 below the top pole, so ring 10 is at 11 pi/13. It keeps the
    // height of that angle, but its vertices all lie on the axis.
    float lowest = a * Rcos(11 * kPi / 13);
    EXPECT_NEAR(lowest, -0.885f * a, 0.001f);
    for (int k = 0; k <= 12; k++)
    {
        const cGDXVertex& w = v[1 + 10 * 13 + k];
        EXPECT_EQ(w.x, 0.0f);
        EXPECT_EQ(w.z, 0.0f);
        EXPECT_FLOAT_EQ(w.y, lowest);
    }
    // Every triangle that reaches the bottom pole has no area; the others stay at or above
    // the last ring.
    for (int p = 0; p + 2 < 336; p++)
    {
        cRVector t[3] = {At(v[s[p]]), At(v[s[p + 1]]), At(v[s[p + 2]])};
        float area = TriangleArea(t[0], t[1], t[2]);
        bool pole = s[p] == 144 || s[p + 1] == 144 || s[p + 2] == 144;
        if (pole)
        {
            // Exact equality holds because the last ring and the pole both have x and z of zero,
            // so every product in the cross product is zero.
            EXPECT_EQ(area, 0.0f) << p;
        }
        else if (area > 0.0f)
        {
            for (const cRVector& c : t)
                EXPECT_GE(c.y, lowest - 1e-6f) << p;
        }
    }
    // The strip: the fan round the top pole, then ring 0 to ring 1 in the band pattern.
    const int head[8] = {0, 0, 1, 0, 2, 0, 3, 0};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(s[i], head[i]) << i;
    // The fan puts ring vertex k at index 2k with the pole in between, so vertex 13 lands at 26
    // and is repeated at 27 to end the band.
    EXPECT_EQ(s[26], 13);
    EXPECT_EQ(s[27], 13);
    // The next band starts at index 28 with vertex 1 doubled, then alternates between a ring and
    // the one below: 14 is 1 + 13, directly under vertex 1.
    const int band[5] = {1, 1, 14, 2, 15};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(s[28 + i], band[i]) << i;
    EXPECT_EQ(s[335], 144);
    // Rings are closed and their normals point outwards.
    for (int r = 0; r < 10; r++)
    {
        // Vertex 12 of a ring repeats the position of vertex 0. The loop stops short of ring 10,
        // which lies on the axis and so is not on the sphere.
        EXPECT_EQ(v[1 + r * 13 + 12].x, v[1 + r * 13].x);
        EXPECT_EQ(v[1 + r * 13 + 12].z, v[1 + r * 13].z);
        const cRVector& n = m_Object.m_Normals[1 + r * 13 + 3];
        // On a sphere about the origin the outward unit normal times the radius is the position
        // itself, so one comparison checks both direction and length.
        EXPECT_NEAR(n.x * a, v[1 + r * 13 + 3].x, 0.002f);
        EXPECT_NEAR(n.y * a, v[1 + r * 13 + 3].y, 0.002f);
    }
    EXPECT_FLOAT_EQ(v[1].u, 0.5f);
    // The texture coordinate moves away from the middle in proportion to the angle from the pole:
    // one step of pi/13 adds about 0.048, giving 0.548.
    EXPECT_FLOAT_EQ(v[1].v, 0.5f + 0.19894367f * kPi / 13);
}

TEST_F(SceneryMeshesTest, AJitteredSphereDrawsOnceForEveryRingVertexAndMovesItAlongItsNormal)
{
    ScriptRand({32767});   // the largest push outwards
    ObjectProcLatitudeSphere(&m_Object, 1.0f, 12, "Objects/Item/Rock0.tga", 0.1f);
    // 13 vertices on each of 11 rings make 143 draws. The poles take none, but the collapsed ring
    // still does. The count is read before the test makes a draw of its own below.
    EXPECT_EQ(RandDraws(), 13 * 11);
    const cGDXVertex* v = Vertices(m_Object);
    // The single scripted value answers every draw, so asking for the same range again yields the
    // push that each vertex received.
    float push = RShellRandomSigned(0.1f);
    for (int r = 0; r < 10; r++)
    {
        const cRVector p = At(v[1 + r * 13 + 4]);
        EXPECT_NEAR(std::sqrt(p.Dot(p)), 1.0f + push, 0.003f) << r;
    }
}

// The stem is two rings of 13 joined by one band: 26 alternating indices plus a doubled one at
// each end make 28. Vertices 0 to 12 are the foot and 13 to 25 the top.
TEST_F(SceneryMeshesTest, TheMushroomStemIsOneBandOfTwentySixVerticesAndTwentyEightIndices)
{
    ObjectProcMushroomStem(&m_Object, 1.0f, 0.13f, 12, "Objects/Item/Mushroom0.tga", 0.01f);
    ExpectStrip(m_Object, 26, 28, "Objects/Item/Mushroom0.tga");
    const cGDXVertex* v = Vertices(m_Object);
    for (int k = 0; k <= 12; k++)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(v[k].y, -0.25f);
        EXPECT_EQ(v[k].m_Colour, Grey(0.3f));
        EXPECT_EQ(v[k].v, 0.5f);
        EXPECT_EQ(v[13 + k].y, 1.0f);
        EXPECT_EQ(v[13 + k].m_Colour, Grey(0.8f));
        EXPECT_EQ(v[13 + k].v, 1.0f);
        // Vertex 12 is back at the position of vertex 0 but has u of 1 instead of 0, which is why
        // the ring needs a thirteenth vertex.
        EXPECT_FLOAT_EQ(v[k].u, k / 12.0f);
        float phi = 6.2831855f * k / 12;
        EXPECT_FLOAT_EQ(v[k].x, -0.13f * Rsin(phi));
        EXPECT_FLOAT_EQ(v[k].z, 0.13f * Rcos(phi));
    }
    const uint16_t* s = Indices(m_Object);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[2], 13);
    EXPECT_EQ(s[26], 25);
    EXPECT_EQ(s[27], 25);
}

TEST_F(SceneryMeshesTest, AVeinIsBlackAtItsLongEdgesAndWarmlyBrightAlongTheMiddle)
{
    ScriptRand({16384});   // the warmth: 0.7 + 0.15
    ObjectProcVein(&m_Object, 6, 48, 1.0f, "Objects/Item/Vein0.tga");
    // Six columns need 7 vertices a row and 48 steps need 49 rows. Each band takes 2 * 7 indices
    // and two doubled ones, 16 in all.
    ExpectStrip(m_Object, 7 * 49, 48 * 8 * 2, "Objects/Item/Vein0.tga");
    EXPECT_EQ(RandDraws(), 1) << "one warmth for the whole vein";
    const cGDXVertex* v = Vertices(m_Object);
    for (int f = 0; f <= 48; f++)
    {
        SCOPED_TRACE(f);
        EXPECT_EQ(v[f * 7].m_Colour, 0xFF000000u);
        EXPECT_EQ(v[f * 7 + 6].m_Colour, 0xFF000000u);
        uint32_t middle = v[f * 7 + 3].m_Colour;
        EXPECT_EQ(middle >> 8, 0xFFFFFFu) << "red and green full";
        // Blue is the lowest byte and carries the warmth: 255 * 0.85 is 216.75, rounded to 217, so
        // the middle colour is 0xFFFFFFD9. The shift above also shows that alpha is full.
        EXPECT_EQ(middle & 0xFF, uint32_t(lrintf(255.0f * 0.85f)));
        EXPECT_FLOAT_EQ(v[f * 7].z, 12.0f * f / 48);
        EXPECT_FLOAT_EQ(v[f * 7 + 1].u, f / 48.0f);
        EXPECT_FLOAT_EQ(v[f * 7 + 1].v, 1 / 6.0f);
    }
    EXPECT_FLOAT_EQ(v[0].x, -1.0f);
    EXPECT_FLOAT_EQ(v[6].x, 1.0f);
}

TEST_F(SceneryMeshesTest, RoundingATreeTopPushesOnlyTheVerticesNearItsCentre)
{
    ObjectProcLatitudeSphere(&m_Object, 0.6f, 12, "Objects/Item/Rock0.tga", 0.0f);
    std::vector<cGDXVertex> before(Vertices(m_Object), Vertices(m_Object) + 145);
    // Three picks of vertex 14 (ring 1's second vertex): the centre is 0.999 of it.
    ScriptRand({14 * 32768 / 145 + 1});
    // The scripted number is 458752 / 145 cut to 3163, plus 1. The extra 1 makes up for the cut:
    // 3164 * 145 / 32768 is just over 14, whereas 3163 would fall just short.
    ASSERT_EQ(RShellRandomInt(145), 14);
    // Taken after the trial pick above, so that only the draws made by the rounding itself are
    // counted.
    const int draws = RandDraws();
    const float radius = 0.3f;

    ObjectProcRoundTreeTop(&m_Object, radius);

    EXPECT_EQ(RandDraws() - draws, 3);
    // Repeats the averaging with 0.333 rather than an exact third, since the centre decides which
    // vertices are within reach.
    cRVector centre = At(before[14]).Vector3Scale(3).Vector3Scale(0.333f);
    const cGDXVertex* v = Vertices(m_Object);
    int moved = 0, kept = 0;
    for (int i = 0; i < 145; i++)
    {
        cRVector d = At(before[i]).Vector3Add(centre.Vector3Scale(-1));
        // The small margin keeps a vertex lying almost on the radius from failing through
        // rounding. Vertices inside the radius that did not move are counted in neither total.
        bool far = std::sqrt(d.Dot(d)) >= radius + 0.001f;
        bool same = v[i].x == before[i].x && v[i].y == before[i].y && v[i].z == before[i].z;
        if (far)
        {
            EXPECT_TRUE(same) << i;
            kept++;
        }
        else if (!same)
        {
            // Out along its own normal.
            cRVector step = At(v[i]).Vector3Add(At(before[i]).Vector3Scale(-1));
            const cRVector& n = m_Object.m_Normals[i];
            EXPECT_GT(step.Dot(n), 0.0f) << i;
            cRVector side;
            side.Cross(step, n);
            // The cross product with the normal vanishes only when the step is parallel to it.
            // Together with the positive dot product this means straight outwards.
            EXPECT_NEAR(std::sqrt(side.Dot(side)), 0.0f, 1e-3f) << i;
            moved++;
        }
    }
    EXPECT_GT(moved, 0);
    EXPECT_GT(kept, 100);
}

// The centre is vertex 0 at height 0 and the rim vertices 1 to 12 stand at height 0.1, so the fan
// is a shallow cup. Corner 0 of each face is that shared centre.
TEST_F(SceneryMeshesTest, TheFlowerFanIsATriangleFanWhoseRimTouchesTheTextureCorners)
{
    ObjectProcFan(&m_Object, 12, 0.1f, 0.4f, "Objects/Item/Flower00.tga", 0.75f);
    ASSERT_EQ(m_Object.m_VertexCount, 13);
    ASSERT_EQ(m_Object.m_FaceCount, 12);
    EXPECT_FALSE(m_Object.IsUploaded()) << "a face mesh, uploaded by the build pass";
    EXPECT_TRUE(m_Object.m_Flags & ROBJECT_COLOURS);
    cRColour32 centre, rim;
    centre.SetGrey(0.7f);
    rim.SetGrey(0.75f);
    EXPECT_EQ(memcmp(&m_Object.m_Colours[0], &centre, 4), 0);
    EXPECT_EQ(m_Object.m_Vertices[0].y, 0.0f);
    for (int i = 0; i < 12; i++)
    {
        SCOPED_TRACE(i);
        float theta = 6.2831855f * i / 12;
        const cRVector& p = m_Object.m_Vertices[1 + i];
        EXPECT_FLOAT_EQ(p.x, -0.4f * Rsin(theta));
        EXPECT_FLOAT_EQ(p.y, 0.1f);
        EXPECT_FLOAT_EQ(p.z, 0.4f * Rcos(theta));
        EXPECT_EQ(memcmp(&m_Object.m_Colours[1 + i], &rim, 4), 0);
        const FaceQuad& f = m_Object.m_Faces[i];
        EXPECT_EQ(f.m_Flags, FACEQUAD_TRIANGLE);
        EXPECT_STREQ(f.m_Texture->m_FileName, "Objects/Item/Flower00.tga");
        EXPECT_EQ(f.m_Index[0], 0);
        EXPECT_EQ(f.m_Index[1], 1 + i);
        // The last face wraps round to rim vertex 1, as there is no duplicate vertex to close the
        // rim.
        EXPECT_EQ(f.m_Index[2], i == 11 ? 1 : 2 + i);
        EXPECT_EQ(f.m_Index[3], 0);
        EXPECT_EQ(f.m_UV[0][0], 0.5f);
        EXPECT_EQ(f.m_UV[0][1], 0.5f);
        // A circle of radius 0.707 about the middle of the texture passes through its corners,
        // because 0.707 * sin 45 degrees is 0.5. Between corners it runs outside the 0 to 1 range:
        // at theta 0 the second coordinate is 1.207.
        EXPECT_FLOAT_EQ(f.m_UV[1][0], 0.5f - 0.707f * Rsin(theta));
        EXPECT_FLOAT_EQ(f.m_UV[1][1], 0.5f + 0.707f * Rcos(theta));
        float next = 6.2831855f * (i + 1) / 12;
        EXPECT_FLOAT_EQ(f.m_UV[2][0], 0.5f - 0.707f * Rsin(next));
        EXPECT_EQ(f.m_UV[3][0], 0.0f) << "the triangle's fourth corner is not mapped";
    }
}

// Each fan has its own centre and 8 rim vertices, so fan f starts at vertex 9f and face 8f. All
// centres stay at height 0 and only the rims climb.
TEST_F(SceneryMeshesTest, AFanStackRisesFromOneCentreWithEachFanTurnedFurther)
{
    ObjectProcFanStack(&m_Object, 3, 8, 2.0f, 1.2f, "Objects/Item/Shrub0.tga", 1.0f);
    ASSERT_EQ(m_Object.m_VertexCount, 27);
    ASSERT_EQ(m_Object.m_FaceCount, 24);
    for (int fan = 0; fan < 3; fan++)
    {
        SCOPED_TRACE(fan);
        EXPECT_EQ(m_Object.m_Vertices[fan * 9].y, 0.0f);
        // The rims stand at 0, 0.667 and 1.333. Dividing by the number of fans means the full
        // height of 2 is not reached.
        EXPECT_FLOAT_EQ(m_Object.m_Vertices[fan * 9 + 1].y, 2.0f * fan / 3);
        EXPECT_EQ(m_Object.m_Colours[fan * 9 + 1].r, 255);
        const FaceQuad& f = m_Object.m_Faces[fan * 8 + 7];
        EXPECT_EQ(f.m_Index[0], fan * 9);
        EXPECT_EQ(f.m_Index[1], fan * 9 + 8);
        EXPECT_EQ(f.m_Index[2], fan * 9 + 1);
        // Each fan turns its texture by a further 0.349 radians, about 20 degrees. The last face
        // of the fan is used so that the wrap back to the first rim vertex is checked too.
        float turned = 6.2831855f * 7 / 8 + 0.349f * fan;
        EXPECT_FLOAT_EQ(f.m_UV[1][0], 0.5f - 0.707f * Rsin(turned));
        EXPECT_FLOAT_EQ(f.m_UV[1][1], 0.5f + 0.707f * Rcos(turned));
    }
}

TEST_F(SceneryMeshesTest, CrossedQuadsWithoutTiltAreThreeCoincidentUprightQuadsAndThreeAcross)
{
    ObjectProcCrossedQuads(0.0f, &m_Object, 2.0f, 1.0f, "Objects/Item/Wheat0.tga");
    // Six separate quads of 4 vertices. Each takes 6 indices, its first and last doubled, so that
    // the strip passes from quad to quad through triangles without area.
    ExpectStrip(m_Object, 24, 36, "Objects/Item/Wheat0.tga");
    EXPECT_EQ(RandDraws(), 24);
    const cGDXVertex* v = Vertices(m_Object);
    const float corners[4][2] = {{-1, 0}, {-1, 1}, {1, 0}, {1, 1}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int q = 0; q < 6; q++)
        for (int k = 0; k < 4; k++)
        {
            SCOPED_TRACE(q * 4 + k);
            const cGDXVertex& w = v[q * 4 + k];
            float along = corners[k][0];
            if (q < 3)
            {
                EXPECT_NEAR(w.x, along, 1e-6f);
            }
            else
            {
                // Corners k and k ^ 2 are the two ends of the same horizontal edge, so their z
                // must be opposite. Which end is positive is left open.
                EXPECT_NEAR(w.z, v[q * 4 + (k ^ 2)].z * -1.0f, 1e-6f) << "a quarter turn: along z";
            }
            EXPECT_NEAR(q < 3 ? w.z : w.x, 0.0f, 1e-6f);
            EXPECT_NEAR(std::fabs(q < 3 ? w.x : w.z), 1.0f, 1e-6f);
            EXPECT_FLOAT_EQ(w.y, corners[k][1]);
            EXPECT_EQ(w.u, uv[k][0]);
            EXPECT_EQ(w.v, uv[k][1]);
            // Odd corners are the top ones and get the lighter grey. One draw for each vertex
            // accounts for the 24 above.
            EXPECT_EQ(w.m_Colour, Grey(k & 1 ? 0.9f : 0.3f)) << "16384 draws the middle of each range";
        }
    const uint16_t* s = Indices(m_Object);
    const int quad[6] = {20, 20, 21, 22, 23, 23};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(s[30 + i], quad[i]);

    // Tilted: the first leans back by the tilt, the third forward.
    m_Object.Clear();
    ObjectProcCrossedQuads(0.5f, &m_Object, 2.0f, 1.0f, "Objects/Item/Reeds0.tga");
    v = Vertices(m_Object);
    // Vertices 1, 5 and 9 are top corners of the first three quads. A tilt of 0.5 moves the top
    // edge sideways by sin 0.5, about 0.479, and lowers it to cos 0.5, about 0.878, so the quad
    // keeps its height of 1. The middle quad stays upright.
    EXPECT_NEAR(std::fabs(v[1].z), Rsin(0.5f), 1e-5f);
    EXPECT_NEAR(v[5].z, 0.0f, 1e-6f);
    EXPECT_NEAR(v[9].z, -v[1].z, 1e-6f);
    EXPECT_NEAR(v[1].y, Rcos(0.5f), 1e-5f);
}

TEST_F(SceneryMeshesTest, ARibbonStoresItsSidesTwoAStepAsOneBand)
{
    const int n = 4;
    ObjectProcRibbon(&m_Object, 1.0f, 100.0f, n, 4.0f, "Objects/Item/River0.tga");
    ExpectStrip(m_Object, 2 * n + 2, 2 * n + 2, "Objects/Item/River0.tga");
    EXPECT_EQ(m_Object.m_GridColumns, 1);
    EXPECT_EQ(m_Object.m_GridRows, n);
    EXPECT_EQ(m_Object.m_GridWidth, 1.0f);
    EXPECT_EQ(m_Object.m_GridDepth, 100.0f);
    const cGDXVertex* v = Vertices(m_Object);
    for (int m = 0; m <= n; m++)
        for (int h = 0; h < 2; h++)
        {
            const cGDXVertex& w = v[2 * m + h];
            EXPECT_EQ(w.x, h - 0.5f);
            EXPECT_EQ(w.y, 0.0f);
            // The ribbon is centred on the origin: with 4 steps over 100 the rows lie at -50, -25,
            // 0, 25 and 50.
            EXPECT_EQ(w.z, m * 100.0f / n - 50.0f);
            EXPECT_EQ(w.u, float(h));
            EXPECT_EQ(w.v, float(m) / n);
            EXPECT_EQ(w.m_Colour, 0xFFFFFFFFu);
        }
    const uint16_t* s = Indices(m_Object);
    const int want[10] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 7};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(s[i], want[i]) << i;
    // Every real triangle of the strip spans both sides: a band.
    for (int p = 1; p + 2 < 9; p++)
    {
        // Vertex 2m + h lies on side h, so the lowest bit of an index tells its side. The loop
        // leaves out the first and last triangles, which have no area because of the doubled
        // indices.
        bool sides[2] = {false, false};
        for (int k = 0; k < 3; k++)
            sides[s[p + k] & 1] = true;
        EXPECT_TRUE(sides[0] && sides[1]) << p;
    }
}

TEST_F(SceneryMeshesTest, TheRippleLosesTheAlphaOfItsFirstAndLastRows)
{
    ObjectProcRibbon(&m_Object, 1.0f, 2.0f, 2, 0.0f, "Objects/Item/Ripple.tga");
    ObjectProcClearCornerAlpha(&m_Object);
    const cGDXVertex* v = Vertices(m_Object);
    // Two steps give three rows of two vertices. Only the top byte of the outer rows is cleared
    // and their white stays, so the ripple fades out at both ends without darkening.
    const uint32_t want[6] = {0x00FFFFFF, 0x00FFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF, 0x00FFFFFF};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(v[i].m_Colour, want[i]) << i;
}

TEST_F(SceneryMeshesTest, LeafQuadsArePlaceholdersAndATreeTopHangsThemAsLeaves)
{
    ObjectProcLeafQuads(&m_Object, 3, "Objects/Item/Bush0.tga");
    ExpectStrip(m_Object, 12, 18, "Objects/Item/Bush0.tga");
    EXPECT_EQ(m_Object.m_GridColumns, 3);
    const cGDXVertex* v = Vertices(m_Object);
    EXPECT_EQ(v[8].y, 2.0f);
    EXPECT_EQ(v[9].x, -0.5f);
    EXPECT_EQ(v[9].z, 0.5f);
    EXPECT_EQ(v[10].v, 1.0f);
    EXPECT_EQ(Indices(m_Object)[17], 11);

    // theta 0, s = 1 (a stalk at 1.4 leaning out by 0.7), no twist, size 4, greys 0.8 and 0.3.
    m_Object.Clear();
    // Six draws go to each leaf, 12 for the two. With every value in the middle of its range both
    // leaves come out identical, so one set of expected corners serves for both.
    ScriptRand({16384, 16384, 16384, 16384, 16384, 16384});
    ObjectProcTreeTop(&m_Object, 2, "Objects/Item/TreeTop0.tga");
    EXPECT_EQ(RandDraws(), 12);
    v = Vertices(m_Object);
    // The direction in which the leaf hangs, outwards and down. Normalised it is about (0, -0.496,
    // 0.868).
    cRVector z = {0.0f, -0.4f, 0.7f};
    z.Normalise();
    cRVector p = {0.0f, 1.4f, 0.0f};
    for (int leaf = 0; leaf < 2; leaf++)
    {
        const cGDXVertex* w = v + 4 * leaf;
        cRVector tip = p.Vector3Add(z.Vector3Scale(4.0f)), stalk = p.Vector3Add(z);
        // The leaf runs from one unit to four units along z from p, and is 4 wide across x. Its
        // outer corners are therefore near (2, -0.58, 3.47) and (-2, -0.58, 3.47), and its inner
        // ones at height 0.90.
        ExpectNear(At(w[0]), tip.Vector3Add({2.0f, 0.0f, 0.0f}), 1e-3f);
        ExpectNear(At(w[1]), tip.Vector3Add({-2.0f, 0.0f, 0.0f}), 1e-3f);
        ExpectNear(At(w[2]), stalk.Vector3Add({2.0f, 0.0f, 0.0f}), 1e-3f);
        ExpectNear(At(w[3]), stalk.Vector3Add({-2.0f, 0.0f, 0.0f}), 1e-3f);
        EXPECT_EQ(w[0].m_Colour, Grey(0.8f));
        EXPECT_EQ(w[1].m_Colour, Grey(0.8f));
        EXPECT_EQ(w[2].m_Colour, Grey(0.3f));
        EXPECT_EQ(w[3].m_Colour, Grey(0.3f));
    }
    EXPECT_NE(m_Object.m_Normals, nullptr);
}

TEST_F(SceneryMeshesTest, ATreeTrunkBulgesGentlyAndRepeatsItsTextureRoundIt)
{
    ObjectProcTreeTrunk(&m_Object, 1.0f, 12.0f, 48, 8, 2.0f, "Objects/Item/Tree0.tga");
    // 9 rows of 49 vertices, and 8 bands of 2 * 49 + 2 = 100 indices.
    ExpectStrip(m_Object, 9 * 49, 8 * 50 * 2, "Objects/Item/Tree0.tga");
    EXPECT_EQ(m_Object.m_GridColumns, 48);
    EXPECT_EQ(m_Object.m_GridRows, 8);
    EXPECT_NE(m_Object.m_Normals, nullptr);
    const cGDXVertex* v = Vertices(m_Object);
    for (int l = 0; l <= 8; l++)
    {
        SCOPED_TRACE(l);
        float m = 6.2831855f * l / 8 + kPi / 4;
        // cos m * sin m is half of sin 2m, so the radius swings by 0.1665 about 1 and goes through
        // two full waves up the trunk. Row 0 is at a crest, 1.1665, and row 2 in a trough, 0.8335.
        float t = Rcos(m) * Rsin(m) * 0.333f + 1.0f;
        const cGDXVertex& w = v[l * 49];
        EXPECT_FLOAT_EQ(w.z, t);
        EXPECT_FLOAT_EQ(w.y, 12.0f * l / 8);
        EXPECT_FLOAT_EQ(w.v, 1.0f - l / 8.0f);
        EXPECT_FLOAT_EQ(v[l * 49 + 48].u, 2.0f);
    }
    EXPECT_NEAR(v[0].z, 1.1665f, 1e-3f);
    EXPECT_NEAR(v[2 * 49].z, 0.8335f, 1e-3f);
}

TEST_F(SceneryMeshesTest, AShootIsATubeThreeLongOfRadiusNoughtPointThree)
{
    ObjectProcShoot(&m_Object, 48, 12, 1.0f, "Objects/Item/Shoot0.tga");
    ExpectStrip(m_Object, 13 * 49, 12 * 50 * 2, "Objects/Item/Shoot0.tga");
    EXPECT_EQ(m_Object.m_GridColumns, 48);
    EXPECT_EQ(m_Object.m_GridRows, 12);
    const cGDXVertex* v = Vertices(m_Object);
    for (int i = 0; i <= 12; i++)
    {
        SCOPED_TRACE(i);
        const cGDXVertex& w = v[i * 49];
        EXPECT_FLOAT_EQ(w.y, 3.0f * i / 12);
        EXPECT_FLOAT_EQ(w.z, 0.3f);
        EXPECT_EQ(w.u, 0.0f);
        EXPECT_FLOAT_EQ(w.v, 1.0f - i / 12.0f);
        EXPECT_NEAR(v[i * 49 + 12].x, -0.3f, 1e-6f) << "a quarter turn on";
        EXPECT_EQ(v[i * 49 + 48].u, 1.0f);
    }
    const uint16_t* s = Indices(m_Object);
    // A band of 49 columns takes 100 indices, so the second band starts at index 100 with vertex
    // 49, the first of row 1. Index 102 is 98, the vertex directly above it in row 2.
    EXPECT_EQ(s[100], 49);
    EXPECT_EQ(s[102], 98);
}

TEST_F(SceneryMeshesTest, AMushroomCapFoldsItsUndersideIntoASharpRimAndIsLitFromAbove)
{
    const int n = 24, fold = 12;
    // Maps ring and column to a vertex index. The 1 skips the top pole, and a ring holds n + 1
    // vertices because its first is repeated to close it.
    auto ring = [](int r, int k) { return 1 + r * (n + 1) + k; };
    std::vector<cGDXVertex> shapes[3];
    for (int type = 0; type < 3; type++)
    {
        SCOPED_TRACE(type);
        m_Object.Clear();
        // The expected number of draws is the same on every pass, so the count has to start again
        // here. Equal draws also make the three shapes comparable vertex by vertex.
        ScriptRand({});
        ObjectProcMushroomCap(&m_Object, 1.1f, n, "Objects/Item/Mushroom0.tga", 0.02f, type);
        ExpectStrip(m_Object, 25 * 23 + 2, 2 * 24 * 26, "Objects/Item/Mushroom0.tga");
        EXPECT_EQ(RandDraws(), 2 * 25 * 23) << "a grey and a jitter for every ring vertex";
        const cGDXVertex* v = Vertices(m_Object);
        // Copied out because the next pass clears the object and builds over it, while the shapes
        // are compared after the loop.
        shapes[type].assign(v, v + 25 * 23 + 2);
        for (int k = 0; k <= n; k++)
        {
            // Two rings share the position of the rim, the last of the upper side and the first of
            // the underside, so each side can have its own vertex data there.
            EXPECT_EQ(v[ring(fold + 1, k)].x, v[ring(fold, k)].x) << k;
            EXPECT_EQ(v[ring(fold + 1, k)].y, v[ring(fold, k)].y) << k;
            EXPECT_EQ(v[ring(fold + 1, k)].z, v[ring(fold, k)].z) << k;
        }
        for (int r = 0; r <= n - 2; r++)
        {
            EXPECT_EQ(v[ring(r, n)].x, v[ring(r, 0)].x) << r;
            EXPECT_EQ(v[ring(r, n)].m_Colour, v[ring(r, 0)].m_Colour) << r;
        }
        EXPECT_EQ(m_Object.m_Normals[0].y, 1.0f);
        // The underside's pole also points up, since that surface is folded up inside the cap.
        // This is why it is lit like the top pole below.
        EXPECT_EQ(m_Object.m_Normals[25 * 23 + 1].y, 1.0f);
        // Both poles face the light: full light in grey 0.8.
        EXPECT_EQ(v[0].m_Colour, Grey(0.8f));
        EXPECT_EQ(v[25 * 23 + 1].m_Colour, Grey(0.8f));
        EXPECT_FLOAT_EQ(v[25 * 23 + 1].v, 0.75f);
        EXPECT_FLOAT_EQ(v[0].u, 0.25f);
        // The underside is folded up inside: below the rim but above the cap's foot.
        EXPECT_GT(v[ring(n - 2, 0)].y, -0.6f);
    }
    // A pointed cap is narrower and lower at the sides; a drooping one keeps its width.
    for (int i = 1; i < 25 * 23 + 1; i++)
    {
        const cGDXVertex &round = shapes[0][i], &pointed = shapes[1][i], &lobed = shapes[2][i];
        EXPECT_NEAR(pointed.x, 0.7f * round.x, 1e-5f) << i;
        float rho = std::sqrt(round.x * round.x + round.z * round.z);
        // The drop grows with the distance from the axis before narrowing: a vertex 1.0 out falls
        // by 0.8, and one near the axis hardly at all. The poles are left out of the loop.
        EXPECT_NEAR(pointed.y, round.y - 0.8f * rho, 1e-3f) << i;
        EXPECT_EQ(lobed.x, round.x) << i;
    }
}

TEST_F(SceneryMeshesTest, TheMoonIsALitBallWithItsTextureSqueezedToThreeQuarters)
{
    ObjectProcMoon(&m_Object, "Sprites/Moon.tga");
    // 63 rings of 65 vertices and two poles, joined by 64 bands of 2 * 65 + 2 = 132 indices.
    ExpectStrip(m_Object, 65 * 63 + 2, 2 * 64 * 66, "Sprites/Moon.tga");
    EXPECT_EQ(RandDraws(), 0);
    const cGDXVertex* v = Vertices(m_Object);
    EXPECT_EQ(v[0].y, 10.0f);
    EXPECT_EQ(v[0].u, 0.5f);
    for (int k : {0, 16, 40})
    {
        float h = kPi / 65, phi = 6.2831855f * k / 64;
        // Only u is scaled by 0.75, while v keeps its full spread. A quarter of the way round the
        // first ring, k = 16, u is about 0.5072 where it would otherwise be 0.5096.
        EXPECT_NEAR(v[1 + k].u, 0.19894367f * h * Rsin(phi) * 0.75f + 0.5f, 1e-6f) << k;
        EXPECT_FLOAT_EQ(v[1 + k].v, 0.5f + 0.19894367f * h * Rcos(phi)) << k;
    }
    // The light runs towards +z and a little down: a normal within about 30 degrees of
    // facing it is in full light, grey 0.8; one turned away takes the ambient level alone.
    cRVector towards = {0.0f, 10.0f, -40.0f};
    // Points from the ball to the light, against the direction in which the light runs, so a
    // positive dot product with a normal means that it faces the light.
    towards.Normalise();
    int lit = 0, dark = 0;
    for (int i = 0; i < 65 * 63 + 2; i++)
    {
        float facing = towards.Dot(m_Object.m_Normals[i]);
        // Normals between the two limits get a partial shade and are not checked. The totals after
        // the loop make sure that neither branch passes merely by being empty.
        if (facing >= 0.86f)
        {
            EXPECT_EQ(v[i].m_Colour, Grey(0.8f)) << i;
            lit++;
        }
        else if (facing <= 0.0f)
        {
            EXPECT_EQ(v[i].m_Colour, 0xFF000000u) << i;
            dark++;
        }
    }
    EXPECT_GT(lit, 100);
    EXPECT_GT(dark, 100);
}
