#include "geometry/ObjectProc.h"

#include "tests/geometry/GeometryFixture.h"

#include <cmath>

namespace
{
    const char* BODY = "Objects/Universe/Green.tga";
    const char* ICE = "Objects/Universe/IceBall.tga";

    class BallTest : public GeometryFixture
    {
    };

    // The face's normal by Newell's sum over its corners, robust to a doubled corner.
    cRVector FaceNormal(const cRObject* o, const FaceQuad& f)
    {
        cRVector n = {0, 0, 0};
        for (int k = 0; k < 4; k++)
        {
            const cRVector& p = o->m_Vertices[f.m_Index[k]];
            const cRVector& q = o->m_Vertices[f.m_Index[(k + 1) % 4]];
            n.x += (p.y - q.y) * (p.z + q.z);
            n.y += (p.z - q.z) * (p.x + q.x);
            n.z += (p.x - q.x) * (p.y + q.y);
        }
        return n;
    }

    cRVector FaceCentre(const cRObject* o, const FaceQuad& f)
    {
        cRVector c = {0, 0, 0};
        for (int k = 0; k < 4; k++)
            c = c.Vector3Add(o->m_Vertices[f.m_Index[k]].Vector3Scale(0.25f));
        return c;
    }
}

TEST_F(BallTest, AGlimmetBodyIsADomeWithItsPoleOnPlusZ)
{
    cRObject* o = Object();
    ObjectProcSphere(o, 0.49f, 4, BODY, nullptr, true);
    ASSERT_EQ(o->m_VertexCount, 25);
    ASSERT_EQ(o->m_FaceCount, 16);
    ExpectNear(o->m_Vertices[12], {0, 0, 0.49f}, 1e-6f);
    for (int corner : {0, 4, 20, 24})
    {
        SCOPED_TRACE(corner);
        const cRVector& v = o->m_Vertices[corner];
        EXPECT_NEAR(v.z, 0, 1e-3f);
        EXPECT_NEAR(sqrtf(v.x * v.x + v.y * v.y), 0.49f, 1e-3f);
    }
    // Every vertex lies on the sphere.
    for (int i = 0; i < 25; i++)
        EXPECT_NEAR(o->m_Vertices[i].Length(), 0.49f, 2e-3f) << i;
    // The pole maps to the middle of the picture; vertex 10 (row 2, column 0) sits at x = a.
    cRTexture* body = Entry(BODY);
    for (int f = 0; f < 16; f++)
    {
        EXPECT_EQ(o->m_Faces[f].m_Texture, body);
        EXPECT_EQ(o->m_Faces[f].m_Flags, 0);
        for (int k = 0; k < 4; k++)
        {
            if (o->m_Faces[f].m_Index[k] == 12)
                ExpectUV(o->m_Faces[f], k, 0.5f, 0.5f, 1e-6f);
            if (o->m_Faces[f].m_Index[k] == 10)
                ExpectUV(o->m_Faces[f], k, 1.0f, 0.5f, 1e-3f);
        }
    }
    EXPECT_NEAR(o->m_Vertices[10].x, 0.49f, 1e-3f);
}

TEST_F(BallTest, FacesGoColumnByColumnAndTheAntiDiagonalSplitsTheOtherWay)
{
    cRObject* o = Object();
    ObjectProcSphere(o, 1.0f, 4, BODY, nullptr, false);
    // Face 1 is column 0, row 1: E = 5.
    ExpectCorners(o->m_Faces[1], 5, 6, 11, 10);
    ExpectUV(o->m_Faces[1], 0, 0, 0.25f);
    ExpectUV(o->m_Faces[1], 2, 0.25f, 0.5f);
    // Face 12 is column 3, row 0, on the anti-diagonal: corners and UVs turned by one.
    ExpectCorners(o->m_Faces[12], 4, 9, 8, 3);
    ExpectUV(o->m_Faces[12], 0, 1, 0);
    ExpectUV(o->m_Faces[12], 1, 1, 0.25f);
    ExpectUV(o->m_Faces[12], 2, 0.75f, 0.25f);
    ExpectUV(o->m_Faces[12], 3, 0.75f, 0);
    // Face 3 (column 0, row 3) is on it too; face 0 (column 0, row 0) is not.
    ExpectCorners(o->m_Faces[3], 16, 21, 20, 15);
    ExpectCorners(o->m_Faces[0], 0, 1, 6, 5);
}

TEST_F(BallTest, AnOddGridHasNoVertexOnThePole)
{
    cRObject* o = Object();
    ObjectProcEllipsoid(o, 1.0f, 2.0f, 3.0f, 3, BODY, nullptr, true);
    ASSERT_EQ(o->m_VertexCount, 16);
    ASSERT_EQ(o->m_FaceCount, 9);
    // The four centre vertices have d = 0.5 and θ = π/6.
    for (int i : {5, 6, 9, 10})
        EXPECT_NEAR(o->m_Vertices[i].z, 3.0f * 0.8660254f, 1e-3f) << i;
    for (int i = 0; i < 16; i++)
        EXPECT_LT(o->m_Vertices[i].z, 2.9f) << i;
    // The radii stretch x and y apart: the rim is the ellipse x² + (y / 2)² = 1.
    for (int i : {0, 1, 2, 3, 4, 7, 8, 11, 12, 13, 14, 15})
    {
        const cRVector& v = o->m_Vertices[i];
        EXPECT_NEAR(v.x * v.x + v.y * v.y / 4.0f, 1.0f, 3e-3f) << i;
    }
}

TEST_F(BallTest, TheLowerHalfWindsTheOtherWayAndSharesTheRim)
{
    cRObject* o = Object();
    ObjectProcSphere(o, 0.25f, 3, ICE, ICE, true);
    const int half = 16;
    ASSERT_EQ(o->m_VertexCount, 2 * half);
    ASSERT_EQ(o->m_FaceCount, 18);
    for (int i = 0; i < half; i++)
        ExpectNear(o->m_Vertices[half + i], {o->m_Vertices[i].x, o->m_Vertices[i].y, -o->m_Vertices[i].z}, 0);

    bool referenced[32] = {};
    for (int f = 0; f < 9; f++)
    {
        SCOPED_TRACE(f);
        const FaceQuad& upper = o->m_Faces[f];
        const FaceQuad& lower = o->m_Faces[9 + f];
        EXPECT_EQ(lower.m_Texture, Entry(ICE));
        // Both halves face outwards: their windings are mirror images.
        float up = FaceNormal(o, upper).Dot(FaceCentre(o, upper));
        float down = FaceNormal(o, lower).Dot(FaceCentre(o, lower));
        EXPECT_TRUE((up > 0) == (down > 0)) << up << " " << down;
        for (int k = 0; k < 4; k++)
        {
            int index = lower.m_Index[k];
            referenced[index] = true;
            int point = index % half;
            int col = point % 4, row = point / 4;
            bool rim = col == 0 || row == 0 || col == 3 || row == 3;
            EXPECT_EQ(index < half, rim) << "corner " << k;
            const cRVector& v = o->m_Vertices[index];
            ExpectUV(lower, k, (v.x / 0.25f + 1) * 0.5f, (v.y / 0.25f + 1) * 0.5f, 1e-6f);
        }
    }
    // Column 0, row 0 is on the main diagonal: its lower face (1, 0, 4, 21) is turned.
    ExpectCorners(o->m_Faces[9], 0, 4, 21, 1);
    // Column 1, row 0 is not: (2, 1, 5 + 16, 6 + 16).
    ExpectCorners(o->m_Faces[12], 2, 1, 21, 22);
    // The lower half's own rim vertices are never used.
    for (int i : {16, 17, 18, 19, 20, 23, 24, 27, 28, 29, 30, 31})
        EXPECT_FALSE(referenced[i]) << i;
}

TEST_F(BallTest, JitterDrawsThreeValuesPerVertexIntoZThenYThenX)
{
    cRObject* o = Object();
    ObjectProcSphere(o, 0.25f, 3, ICE, ICE, true);
    cRVector before[32];
    memcpy(before, o->m_Vertices, sizeof before);
    ScriptRand({});
    ObjectProcJitterVertices(o, 0);
    EXPECT_EQ(RandDraws(), 3 * 32);
    EXPECT_EQ(memcmp(before, o->m_Vertices, sizeof before), 0);

    // (rand - 16384) × amount / 16384: 32,767 nearly +amount, 0 exactly -amount, 24,576 half.
    ScriptRand({32767, 0, 24576, 16384});
    ObjectProcJitterVertices(o, 0.04f);
    EXPECT_NEAR(o->m_Vertices[0].z - before[0].z, 0.04f, 1e-5f);
    EXPECT_NEAR(o->m_Vertices[0].y - before[0].y, -0.04f, 1e-6f);
    EXPECT_NEAR(o->m_Vertices[0].x - before[0].x, 0.02f, 1e-6f);
    ExpectNear(o->m_Vertices[1], before[1], 1e-7f);
}

TEST_F(BallTest, TheIceBlockIsATallFloorTop)
{
    cRObject* o = Object();
    ObjectProcIceBlock(o, "Objects/Universe/Ice.tga");
    ASSERT_EQ(o->m_VertexCount, 8);
    for (int i = 0; i < 4; i++)
    {
        EXPECT_NEAR(o->m_Vertices[i].y, -0.1f, 1e-6f);
        EXPECT_NEAR(fabsf(o->m_Vertices[i].x), 0.55f, 1e-6f);
        EXPECT_NEAR(fabsf(o->m_Vertices[i].z), 0.55f, 1e-6f);
    }
    for (int i = 4; i < 8; i++)
    {
        EXPECT_NEAR(o->m_Vertices[i].y, 0.5f, 1e-6f);
        EXPECT_NEAR(fabsf(o->m_Vertices[i].x), 0.363f, 1e-6f);
    }
    // Its coordinates are the floor top's, made before the stretch.
    ExpectUV(o->m_Faces[0], 0, 0, 1);
    EXPECT_EQ(o->m_Faces[2].m_Flags, FACEQUAD_ATLAS);
}
