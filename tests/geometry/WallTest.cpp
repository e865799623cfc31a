/*
 * Checks the meshes of wall blocks, low blocks and curbs, and two operations that work on finished
 * meshes: merging and shading by height. Block variants are compared with the plain box, so a
 * table needs to name only the vertices that differ. Curbs are a profile swept along a line, an
 * arc or a full ring, and their tests recompute points and face indices from the section and
 * profile step. The curb builders number vertices section by section but faces profile step by
 * profile step, which is why the index formulas differ.
 */
#include "geometry/ObjectProc.h"

#include "tests/geometry/GeometryFixture.h"

#include <cmath>

namespace
{
    const char* CURB = "Objects/World00/Curb.tga";

    class WallTest : public GeometryFixture
    {
    };

    // Expects four pairs in the face's own corner order. The tolerance of 0 suits coordinates that
    // are stored as constants or come from the same arithmetic.
    void ExpectFaceUVs(const FaceQuad& f, const float (*uv)[2])
    {
        for (int k = 0; k < 4; k++)
            ExpectUV(f, k, uv[k][0], uv[k][1], 0);
    }

    // Corners 0 and 1 read the bottom of the texture and corners 2 and 3 the top. All of them stay
    // 0.0125 inside the border.
    const float EDGE_UVS[4][2] = {{0.0125f, 0.9875f}, {0.9875f, 0.9875f}, {0.9875f, 0.0125f}, {0.0125f, 0.0125f}};
}

TEST_F(WallTest, WallBlockVariantsLowerCutAndTurnInwards)
{
    struct cVariant
    {
        int m_Variant;
        int m_Moved[2];          // vertices changed from the plain box
        // Entry 0 belongs to the first vertex in m_Moved and entry 1 to the second.
        cRVector m_At[2];        // where they end up
        // One letter per face, A for the first texture name passed in and B for the second.
        const char* m_Textures;  // of faces 0 to 3
        bool m_LowTop;           // all four top vertices at 0.2
        bool m_Darker;           // the moved vertices grey 0.5
    };
    // Variants 1 to 4 drop the two top vertices of one side to the bottom. Variants 5 to 8 draw
    // one upright edge in to 0.333. Variants 10 to 13 push an upright edge past the centre, lower
    // the whole top and change which faces carry which texture. Variants 0 and 9 are the plain box
    // and are compared in the next test.
    const cVariant variants[] = {
        {1, {6, 7}, {{0.5f, -0.1f, -0.5f}, {-0.5f, -0.1f, -0.5f}}, "ABAB", false, false},
        {2, {5, 7}, {{-0.5f, -0.1f, 0.5f}, {-0.5f, -0.1f, -0.5f}}, "ABAB", false, false},
        {3, {4, 6}, {{0.5f, -0.1f, 0.5f}, {0.5f, -0.1f, -0.5f}}, "ABAB", false, false},
        {4, {4, 5}, {{0.5f, -0.1f, 0.5f}, {-0.5f, -0.1f, 0.5f}}, "ABAB", false, false},
        {5, {0, 4}, {{0.333f, -0.1f, 0.333f}, {0.333f, 0.4f, 0.333f}}, "ABAB", false, false},
        {6, {1, 5}, {{-0.333f, -0.1f, 0.333f}, {-0.333f, 0.4f, 0.333f}}, "ABAB", false, false},
        {7, {2, 6}, {{0.333f, -0.1f, -0.333f}, {0.333f, 0.4f, -0.333f}}, "ABAB", false, false},
        {8, {3, 7}, {{-0.333f, -0.1f, -0.333f}, {-0.333f, 0.4f, -0.333f}}, "ABAB", false, false},
        {10, {0, 4}, {{-0.2f, -0.1f, -0.2f}, {-0.2f, 0.2f, -0.2f}}, "BBAA", true, true},
        {11, {1, 5}, {{0.2f, -0.1f, -0.2f}, {0.2f, 0.2f, -0.2f}}, "BAAB", true, true},
        {12, {2, 6}, {{-0.2f, -0.1f, 0.2f}, {-0.2f, 0.2f, 0.2f}}, "ABBA", true, true},
        {13, {3, 7}, {{0.2f, -0.1f, 0.2f}, {0.2f, 0.2f, 0.2f}}, "AABB", true, true},
    };
    cRObject* plain = Object(0);
    // Variant 0 is the base from which each expected vertex below is derived.
    ObjectProcWallBlock(0, plain, WALL_A, WALL_B);
    // The faces go round the box: +z, -x, -z, +x. There is no lid and no bottom, so eight vertices
    // give only four faces.
    const int corners[4][4] = {{0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
    for (const cVariant& c : variants)
    {
        SCOPED_TRACE(c.m_Variant);
        cRObject* o = Object(1);
        // One object serves all variants, so it is emptied before each build.
        o->Clear();
        ObjectProcWallBlock(c.m_Variant, o, WALL_A, WALL_B);
        ASSERT_EQ(o->m_VertexCount, 8);
        ASSERT_EQ(o->m_FaceCount, 4);
        // The mask drops other bits; both of these must be set.
        EXPECT_EQ(o->m_Flags & (ROBJECT_COLOURS | ROBJECT_WALL), ROBJECT_COLOURS | ROBJECT_WALL);
        for (int i = 0; i < 8; i++)
        {
            SCOPED_TRACE(i);
            bool moved = i == c.m_Moved[0] || i == c.m_Moved[1];
            // The order counts: take the plain box, lower the top, then let a moved vertex
            // override both. In variant 10, vertex 4 goes from 0.4 to 0.2 and then to its table
            // position, while vertex 5 stops after the lowering.
            cRVector want = plain->m_Vertices[i];
            if (c.m_LowTop && i >= 4)
                want.y = 0.2f;
            if (moved)
                want = c.m_At[i == c.m_Moved[0] ? 0 : 1];
            ExpectNear(o->m_Vertices[i], want, 0);
            // The darker value 128 is half of 255 rounded up.
            EXPECT_EQ(o->m_Colours[i].r, moved && c.m_Darker ? 128 : 178);
        }
        for (int f = 0; f < 4; f++)
        {
            SCOPED_TRACE(f);
            const FaceQuad& face = o->m_Faces[f];
            ExpectCorners(face, corners[f][0], corners[f][1], corners[f][2], corners[f][3]);
            EXPECT_EQ(face.m_Texture, Entry(c.m_Textures[f] == 'A' ? WALL_A : WALL_B));
            EXPECT_EQ(face.m_Flags, 0);
            for (int k = 0; k < 4; k++)
            {
                // The v coordinate follows the height, not the corner number. In variant 1, vertex
                // 7 is corner 2 of face 1 and has dropped to -0.1, so its v is 0.9875 instead of
                // 0.0125 while u stays as it was.
                bool bottom = o->m_Vertices[face.m_Index[k]].y == -0.1f;
                ExpectUV(face, k, EDGE_UVS[k][0], bottom ? 0.9875f : EDGE_UVS[k][1], 0);
            }
        }
    }
}

// Looks at the extreme case of that rule, a side squeezed to no height, and at the two variants
// that give the same box.
TEST_F(WallTest, TheLoweredSideReadsTheTexturesBottomRowAndVariantsZeroAndNineAgree)
{
    cRObject* lowered = Object(0);
    ObjectProcWallBlock(1, lowered, WALL_A, WALL_B);
    // Face 2 uses vertices 3, 2, 6 and 7. Variant 1 drops 6 and 7, so all four corners lie on one
    // line and share the bottom row.
    for (int k = 0; k < 4; k++)
    {
        EXPECT_EQ(lowered->m_Vertices[lowered->m_Faces[2].m_Index[k]].y, -0.1f);
        EXPECT_EQ(lowered->m_Faces[2].m_UV[k][1], 0.9875f);
    }

    cRObject* zero = Object(1);
    cRObject* nine = Object(2);
    ObjectProcWallBlock(0, zero, WALL_A, WALL_B);
    ObjectProcWallBlock(9, nine, WALL_A, WALL_B);
    // Bytes are compared, so positions, colours, indices, coordinates and texture entries must
    // match exactly and not just within a tolerance.
    EXPECT_EQ(memcmp(zero->m_Vertices, nine->m_Vertices, 8 * sizeof(cRVector)), 0);
    EXPECT_EQ(memcmp(zero->m_Colours, nine->m_Colours, 8 * sizeof(cRColour32)), 0);
    EXPECT_EQ(memcmp(zero->m_Faces, nine->m_Faces, 4 * sizeof(FaceQuad)), 0);
    // The plain box's top UVs: the texture's top row along the top edge.
    ExpectFaceUVs(zero->m_Faces[0], EDGE_UVS);
}

TEST_F(WallTest, LowWallBlocksStandOnTheFloor)
{
    // These are the four sloping sides of the floor mesh without its inner square, in another
    // order and with other starting corners than the full wall block.
    const int corners[4][4] = {{0, 1, 5, 4}, {0, 4, 6, 2}, {5, 1, 3, 7}, {6, 7, 3, 2}};
    // The letters are the same for all variants, unlike on the full block, where variants 10 to 13
    // change them.
    const char textures[] = "ABBA";
    for (int variant = 0; variant < OBJECTPROC_WALL_VARIANTS; variant++)
    {
        SCOPED_TRACE(variant);
        cRObject* o = Object();
        o->Clear();
        ObjectProcLowWallBlock(variant, o, WALL_A, WALL_B);
        // Only the full-height block is marked as a wall.
        EXPECT_FALSE(o->m_Flags & ROBJECT_WALL);
        for (int f = 0; f < 4; f++)
        {
            ExpectCorners(o->m_Faces[f], corners[f][0], corners[f][1], corners[f][2], corners[f][3]);
            EXPECT_EQ(o->m_Faces[f].m_Texture, Entry(textures[f] == 'A' ? WALL_A : WALL_B));
            // No bottom-row correction on the low blocks.
            ExpectFaceUVs(o->m_Faces[f], EDGE_UVS);
        }
        // Four vertices always stand at 0. Variants 1 to 4 bring down two more, which makes six.
        int low = 0;
        for (int i = 0; i < 8; i++)
        {
            EXPECT_EQ(o->m_Colours[i].g, 178);
            low += o->m_Vertices[i].y == 0.0f;
            EXPECT_TRUE(o->m_Vertices[i].y == 0.0f || o->m_Vertices[i].y == 0.5f);
        }
        EXPECT_EQ(low, variant >= 1 && variant <= 4 ? 6 : 4);
    }
    // The upright edge of vertices 0 and 4 is drawn in to 0.3 here, where the full block uses
    // 0.333.
    ObjectProcLowWallBlock(5, Object(1), WALL_A, WALL_B);
    ExpectNear(Object(1)->m_Vertices[4], {0.3f, 0.5f, 0.3f}, 0);
    ExpectNear(Object(1)->m_Vertices[0], {0.3f, 0.0f, 0.3f}, 0);
    // Variant 2 lowers vertices 5 and 7, the same pair as on the full block.
    ObjectProcLowWallBlock(2, Object(2), WALL_A, WALL_B);
    EXPECT_EQ(Object(2)->m_Vertices[5].y, 0.0f);
    EXPECT_EQ(Object(2)->m_Vertices[7].y, 0.0f);
}

TEST_F(WallTest, TheStraightCurbIsAHalfTubeFadingAtItsFeet)
{
    cRObject* o = Object();
    ObjectProcCurbStraight(o, CURB, 0);
    // Two ends of seven profile points each make 14 vertices, and the six steps between the points
    // make the faces.
    ASSERT_EQ(o->m_VertexCount, 14);
    ASSERT_EQ(o->m_FaceCount, 6);
    ExpectNear(o->m_Vertices[3], {-0.5f, 0.084f, 0}, 1e-3f);
    ExpectNear(o->m_Vertices[0], {-0.5f, -0.084f, 0.084f}, 1e-4f);
    ExpectNear(o->m_Vertices[13], {0.5f, -0.084f, -0.084f}, 1e-4f);
    // The first and last point of each end are the feet. They are fully transparent and the rest
    // opaque, so the curb fades out where it meets the ground.
    for (int i = 0; i < 14; i++)
        EXPECT_EQ(o->m_Colours[i].a, (i == 0 || i == 6 || i == 7 || i == 13) ? 0 : 255) << i;
    for (int c = 0; c < 6; c++)
    {
        SCOPED_TRACE(c);
        // Adding 7 gives the same profile point at the other end of the bar.
        ExpectCorners(o->m_Faces[c], c, c + 1, c + 8, c + 7);
        // u is 0.5 at both ends, so the texture varies only across the profile, from 0 at one foot
        // to 1 at the other.
        const float uv[4][2] = {{0.5f, c / 6.0f}, {0.5f, (c + 1) / 6.0f}, {0.5f, (c + 1) / 6.0f}, {0.5f, c / 6.0f}};
        ExpectFaceUVs(o->m_Faces[c], uv);
    }
}

TEST_F(WallTest, EndCapsSweepTheProfileAboutTheVerticalAxis)
{
    cRObject* half = Object(0);
    cRObject* quarter = Object(1);
    ObjectProcCurbArc45(half, CURB, 3);
    ObjectProcCurbArc22(quarter, CURB, 2);
    for (cRObject* o : {half, quarter})
    {
        // Five sections of four points, from the top of the profile down to one foot, give 20
        // vertices. Three profile steps times four turns give 12 faces.
        ASSERT_EQ(o->m_VertexCount, 20);
        ASSERT_EQ(o->m_FaceCount, 12);
        // The top of the profile stays on the axis; the foot starts at -z.
        ExpectNear(o->m_Vertices[0], {0, 0.084f, 0}, 1e-3f);
        ExpectNear(o->m_Vertices[16], {0, 0.084f, 0}, 1e-3f);
        ExpectNear(o->m_Vertices[3], {0, -0.084f, -0.084f}, 1e-4f);
        for (int i = 0; i < 20; i++)
            EXPECT_EQ(o->m_Colours[i].a, i % 4 == 3 ? 0 : 255) << i;
        // Faces run section by section, each over the sweep: face 5 is c = 1, d = 1.
        ExpectCorners(o->m_Faces[5], 5, 6, 10, 9);
        // A cap covers half the profile, so v starts at 0.5 on top and reaches 1 at the foot.
        ExpectUV(o->m_Faces[5], 0, 0.5f, 0.5f + 1 / 6.0f);
        ExpectUV(o->m_Faces[5], 2, 0.5f, 0.5f + 2 / 6.0f);
    }
    // A half turn ends at +z, a quarter turn at +x.
    ExpectNear(half->m_Vertices[19], {0, -0.084f, 0.084f}, 1e-3f);
    // Vertex 11 is the foot of the middle section. Halfway through the half turn it must be where
    // the quarter turn ends.
    ExpectNear(half->m_Vertices[11], {0.084f, -0.084f, 0}, 1e-3f);
    ExpectNear(quarter->m_Vertices[19], {0.084f, -0.084f, 0}, 1e-3f);
}

TEST_F(WallTest, BendsTurnTheProfileAboutZFromMinusToPlusTheRampAngle)
{
    // The ramp angle has a slope of one half, about 0.464 radians. s is the share of the texture
    // kept for the strip at each foot, about 0.171.
    float alpha = atan2f(0.5f, 1.0f);
    float s = 0.5f * sinf(0.349f);

    cRObject* a = Object(0);
    // Four sections of five points. The two feet of the full profile are left out here; the second
    // sweep adds strips along the sides.
    ObjectProcCurbSweepA(a, CURB, 10);
    ASSERT_EQ(a->m_VertexCount, 20);
    ASSERT_EQ(a->m_FaceCount, 12);
    for (int j = 0; j < 5; j++)
    {
        SCOPED_TRACE(j);
        // The points sit about 30 degrees apart, from 30 to 150. The middle one, j = 2, is the
        // top: 0.168 - 0.084 = 0.084.
        float g = (j + 1) * 0.5235f;
        float y = 0.168f * sinf(g) - 0.084f, z = -0.084f * cosf(g);
        for (int k = 0; k < 4; k++)
        {
            const cRVector& v = a->m_Vertices[5 * k + j];
            // Turned about z: z kept, (x, y) at the section's height turned by the bend.
            EXPECT_NEAR(v.z, z, 1e-3f);
            // Each point starts at x = 0, so its distance from the z axis is the size of its
            // height and a turn cannot change it.
            EXPECT_NEAR(sqrtf(v.x * v.x + v.y * v.y), fabsf(y), 1e-3f);
            // Three equal steps lead from -alpha to +alpha, about -0.464, -0.155, 0.155 and 0.464.
            // Sizes are compared below, so the sense of the turn is left open.
            float turn = -alpha + k * 2 * alpha / 3;
            EXPECT_NEAR(fabsf(v.x), fabsf(y * sinf(turn)), 1e-3f);
            EXPECT_EQ(a->m_Colours[5 * k + j].a, (j == 0 || j == 4) ? 0 : 255);
        }
        // The first and last turns mirror each other.
        EXPECT_NEAR(a->m_Vertices[j].x, -a->m_Vertices[15 + j].x, 1e-3f);
    }
    // Face 4 is j = 1, k = 1: A = 6.
    ExpectCorners(a->m_Faces[4], 6, 7, 12, 11);
    // Between the strips v rises evenly in four steps. With s near 0.171 the first step ends at
    // about 0.171 + 0.165 = 0.335.
    ExpectUV(a->m_Faces[4], 0, 0, s + (1 - 2 * s) / 4, 2e-3f);
    ExpectUV(a->m_Faces[4], 1, 0, s + 2 * (1 - 2 * s) / 4, 2e-3f);

    cRObject* b = Object(1);
    ObjectProcCurbSweepB(b, CURB, 11);
    // Four sections of four points, joined by three bands over three turns. The outermost points
    // of each section are transparent.
    ASSERT_EQ(b->m_VertexCount, 16);
    ASSERT_EQ(b->m_FaceCount, 9);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(b->m_Colours[i].a, (i % 4 == 0 || i % 4 == 3) ? 0 : 255) << i;
    EXPECT_NEAR(b->m_Vertices[0].z, 0.084f, 1e-4f);
    // Bands: 0 from 0 to s, 1 at s only, 2 from 1 + s to 1 + 2s.
    const float v[3][2] = {{0, s}, {s, s}, {1 + s, 1 + 2 * s}};
    for (int band = 0; band < 3; band++)
        for (int k = 0; k < 3; k++)
        {
            const FaceQuad& f = b->m_Faces[band * 3 + k];
            // Vertices are numbered by section and faces by band. Band 2 at k = 1 is face 7, and
            // its first vertex is 6.
            int o = 4 * k + band;
            ExpectCorners(f, o, o + 1, o + 5, o + 4);
            ExpectUV(f, 0, 0, v[band][0], 2e-3f);
            ExpectUV(f, 2, 0, v[band][1], 2e-3f);
        }
}

TEST_F(WallTest, TheArenaRingGoesRoundOnce)
{
    cRObject* o = Object();
    ObjectProcCurbArena(o, "Objects/Universe/CurbArena.tga");
    // 903 is 129 sections of seven points, and 768 is 128 turns times six profile steps. The extra
    // section closes the ring.
    ASSERT_EQ(o->m_VertexCount, 903);
    ASSERT_EQ(o->m_FaceCount, 768);
    ExpectNear(o->m_Vertices[0], {0, 0, 9.7092f}, 1e-4f);
    ExpectNear(o->m_Vertices[3], {0, 0.1092f, 9.6f}, 1e-3f);
    // The last section lies on top of the first. Its own vertices let u reach 1 there; shared ones
    // would send the final turn back to 0.
    for (int d = 0; d < 7; d++)
        ExpectNear(o->m_Vertices[7 * 128 + d], o->m_Vertices[d], 2e-3f);
    for (int b = 0; b <= 128; b += 16)
        for (int d = 0; d < 7; d++)
        {
            const cRVector& v = o->m_Vertices[7 * b + d];
            // The tube has radius 0.1092 around a circle of radius 9.6, so the distance runs from
            // 9.7092 outside to 9.4908 inside.
            EXPECT_NEAR(v.LengthXZ(), 9.6f + 0.1092f * cosf(d * 3.1415927f / 6), 2e-3f);
            EXPECT_EQ(o->m_Colours[7 * b + d].a, 255);
        }
    // Face 767 is profile step 5 of turn 127.
    ExpectCorners(o->m_Faces[767], 894, 895, 902, 901);
    ExpectUV(o->m_Faces[767], 0, 127 / 128.0f, 5 / 6.0f);
    ExpectUV(o->m_Faces[767], 2, 1, 1);
    // Face 128 starts at vertex 1, which shows that all 128 turns of one profile step come before
    // the next step.
    ExpectCorners(o->m_Faces[128], 1, 2, 9, 8);
}

TEST_F(WallTest, MergingAppendsTheSecondMeshWithItsIndicesOffset)
{
    cRObject* bar = Object(0);
    cRObject* cap = Object(1);
    ObjectProcCurbStraight(bar, "Objects/World00/Wall.tga", 0);
    ObjectProcCurbArc45(cap, "Objects/World00/Wall.tga", 3);
    cRObject* both = Object(2);
    // The result holds the first mesh unchanged, followed by the second. 14 + 20 vertices and 6 +
    // 12 faces give the counts below.
    ObjectProcMergeMeshes(both, bar, cap);
    ASSERT_EQ(both->m_VertexCount, 34);
    ASSERT_EQ(both->m_FaceCount, 18);
    EXPECT_TRUE(both->m_Flags & ROBJECT_COLOURS);
    EXPECT_EQ(memcmp(both->m_Vertices, bar->m_Vertices, 14 * sizeof(cRVector)), 0);
    EXPECT_EQ(memcmp(both->m_Vertices + 14, cap->m_Vertices, 20 * sizeof(cRVector)), 0);
    EXPECT_EQ(both->m_Colours[0].a, 0);
    // Vertex 3 of the cap is a foot and vertex 4 the top of its next section, so the two alphas
    // show that colours moved along with their vertices.
    EXPECT_EQ(both->m_Colours[14 + 3].a, 0);
    EXPECT_EQ(both->m_Colours[14 + 4].a, 255);
    EXPECT_EQ(memcmp(both->m_Faces, bar->m_Faces, 6 * sizeof(FaceQuad)), 0);
    // Indices of the second mesh have to grow by the 14 vertices in front of it, or its faces
    // would point into the bar.
    for (int f = 0; f < 12; f++)
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(both->m_Faces[6 + f].m_Index[k], cap->m_Faces[f].m_Index[k] + 14);
    ExpectUV(both->m_Faces[6 + 5], 0, 0.5f, 0.5f + 1 / 6.0f);

    // Merging onto one of the sources: the fence is built that way from scratch nodes.
    cRObject* second = Object(3);
    ObjectProcCurbArc45(second, "Objects/World00/Wall.tga", 3);
    // The target is also the first source here, so its old content must still be intact when the
    // new part is added behind it.
    ObjectProcMergeMeshes(both, both, second);
    ASSERT_EQ(both->m_VertexCount, 54);
    ASSERT_EQ(both->m_FaceCount, 30);
    EXPECT_EQ(memcmp(both->m_Vertices, bar->m_Vertices, 14 * sizeof(cRVector)), 0);
    EXPECT_EQ(memcmp(both->m_Vertices + 34, second->m_Vertices, 20 * sizeof(cRVector)), 0);
    // The new faces are offset by the 34 vertices already present. Face 6 still starts at 14, so
    // faces merged earlier are not shifted a second time.
    EXPECT_EQ(both->m_Faces[18].m_Index[0], 34);
    EXPECT_EQ(both->m_Faces[6].m_Index[0], 14);
}

TEST_F(WallTest, ShadingByHeightRunsFromBlackToWhiteAndAFlatMeshStaysWhite)
{
    cRObject* o = Object();
    ObjectProcCurbStraight(o, CURB, 0);
    // The range is taken from the mesh itself, its lowest vertex becoming 0 and its highest 255.
    // The transparent feet turn opaque again.
    ObjectProcShadeByHeight(o);
    // The feet are lowest (0), the top highest (255), alpha back at 255.
    EXPECT_EQ(o->m_Colours[0].r, 0);
    EXPECT_EQ(o->m_Colours[3].r, 255);
    EXPECT_EQ(o->m_Colours[0].a, 255);
    // y = 0.168 sin 30° - 0.084 = 0: half way.
    EXPECT_NEAR(o->m_Colours[1].g, 128, 1);

    cRObject* flat = Object(1);
    // All four corners have one height, so there is no range to divide by.
    ObjectProcHomeDecal(flat, "Objects/Universe/Home.tga", 1.0f);
    // One corner is greyed first, so that white afterwards shows the colours were really written
    // and not merely left alone.
    flat->m_Colours[2].SetGrey(0.3f);
    ObjectProcShadeByHeight(flat);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(memcmp(&flat->m_Colours[i], "\xFF\xFF\xFF\xFF", 4), 0) << i;
}
