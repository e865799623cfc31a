/*
 * Builds tiles into the fixture's mesh objects and reads the meshes back: vertex positions, face
 * corners, texture coordinates, greys, alpha and flags. The first test drives a table of tile
 * kinds through the one dispatching call, which fills a top and a side object. Later tests call
 * the single builders for floors, walls, corners and the hole, where the exact numbers can be
 * checked. They lean on one shared vertex layout: 0 to 3 are the outer rim and 4 to 7 the inner
 * square, so an index means the same corner in each eight-vertex mesh. Several tests compare one
 * built object with another, so they use separate object slots.
 */
#include "geometry/ObjectProc.h"

#include "tests/geometry/GeometryFixture.h"

#include <cmath>

namespace
{
    const char* HOLE = "Objects/Universe/Hole.tga";
    const char* FLOOR = "Objects/World00/Floor.tga";
    const char* SLIDE = "Objects/World00/Slide.tga";
    const char* RAMP = "Objects/Universe/BasicsRamp.tga";
    const char* WALL = "Objects/World00/Wall.tga";

    class TileTest : public GeometryFixture
    {
    protected:
        // Object 0 receives the top and object 1 the side. The texture names are fixed, so the
        // kind alone decides which of them ends up on the faces.
        void Tile(int kind) { ObjectProcTile(Object(0), Object(1), kind, HOLE, FLOOR, SLIDE, RAMP, WALL, WALL_A, WALL_B); }
    };

    // What a tile kind builds into one of its two objects.
    struct cPart
    {
        int m_Vertices;      // 0: left empty
        // Kept apart from the vertex count because an object with no vertices may be hidden or
        // merely left empty, and the table has both.
        bool m_Hidden;
        int m_FaceFlags;     // every face's flags
        const char* m_Texture;
    };

    struct cKindCase
    {
        int m_Kind;
        cPart m_Top, m_Side;
        uint8_t m_TopAlpha;   // of every top vertex
    };

    // EMPTY and HIDDEN differ only in the hidden flag. Their null texture is not looked up, since
    // ExpectPart returns before the faces when no vertices are wanted.
    const cPart EMPTY = {0, false, 0, nullptr};
    const cPart HIDDEN = {0, true, 0, nullptr};
    const cPart ATLAS_FLOOR = {8, false, FACEQUAD_ATLAS, FLOOR};
    const cPart ATLAS_SLIDE = {8, false, FACEQUAD_ATLAS, SLIDE};
    const cPart ATLAS_WALL = {8, false, FACEQUAD_ATLAS, WALL};
    // The ramp has the same eight vertices as the floor, but its faces carry no atlas flag.
    const cPart RAMP_TOP = {8, false, 0, RAMP};

    // Kind 24 lies past the last kind that builds something: both objects stay empty and are not
    // even hidden. Where the top has no vertices the alpha of 0 is a filler, as the loop that
    // reads it runs zero times.
    const cKindCase KINDS[] = {
        {0, {4, false, 0, HOLE}, HIDDEN, 255},
        {1, ATLAS_FLOOR, HIDDEN, 255},
        {2, ATLAS_SLIDE, HIDDEN, 255},
        {3, HIDDEN, ATLAS_WALL, 0},
        {4, ATLAS_FLOOR, ATLAS_WALL, 255},
        {5, ATLAS_FLOOR, ATLAS_WALL, 255},
        {6, ATLAS_FLOOR, ATLAS_WALL, 255},
        {7, ATLAS_FLOOR, ATLAS_WALL, 255},
        {8, ATLAS_SLIDE, ATLAS_WALL, 255},
        {9, ATLAS_SLIDE, ATLAS_WALL, 255},
        {10, ATLAS_SLIDE, ATLAS_WALL, 255},
        {11, ATLAS_SLIDE, ATLAS_WALL, 255},
        {12, RAMP_TOP, HIDDEN, 255},
        {13, RAMP_TOP, HIDDEN, 255},
        {14, RAMP_TOP, HIDDEN, 255},
        {15, RAMP_TOP, HIDDEN, 255},
        {16, HIDDEN, ATLAS_WALL, 0},
        {17, HIDDEN, ATLAS_WALL, 0},
        {18, HIDDEN, ATLAS_WALL, 0},
        {19, HIDDEN, ATLAS_WALL, 0},
        {20, ATLAS_FLOOR, HIDDEN, 255},
        {21, ATLAS_FLOOR, HIDDEN, 255},
        {22, ATLAS_FLOOR, HIDDEN, 255},
        {23, ATLAS_FLOOR, HIDDEN, 255},
        {24, EMPTY, EMPTY, 0},
    };

    // Compares one object with its table entry. The trace names the part, because top and side go
    // through the same checks.
    void ExpectPart(cRObject* o, const cPart& want, const char* which)
    {
        SCOPED_TRACE(which);
        EXPECT_EQ(o->m_VertexCount, want.m_Vertices);
        // The flag word is reduced to a yes or no first, so other bits that a builder sets do not
        // disturb the comparison.
        EXPECT_EQ((o->m_Flags & ROBJECT_HIDDEN) != 0, want.m_Hidden);
        // With nothing built there must be no faces either, and no texture to look up.
        if (want.m_Vertices == 0)
        {
            EXPECT_EQ(o->m_FaceCount, 0);
            return;
        }
        // Eight vertices make four sloping sides and an inner square, five faces in all. Four
        // vertices make the single quad of the hole.
        EXPECT_EQ(o->m_FaceCount, want.m_Vertices == 8 ? 5 : 1);
        // Adding a name already in the list gives back its entry, so this pointer can be compared
        // directly with the one the builder stored in the faces.
        cRTexture* texture = TextureList.Add(want.m_Texture, nullptr, 0);
        for (int f = 0; f < o->m_FaceCount; f++)
        {
            EXPECT_EQ(o->m_Faces[f].m_Flags, want.m_FaceFlags) << "face " << f;
            EXPECT_EQ(o->m_Faces[f].m_Texture, texture) << "face " << f;
        }
    }
}

TEST_F(TileTest, EachKindBuildsItsTopAndSideOrHidesThem)
{
    for (const cKindCase& c : KINDS)
    {
        SCOPED_TRACE(c.m_Kind);
        // Both objects are reused for each kind. Without clearing, the side hidden by kind 23
        // would still be hidden when kind 24 expects a plain empty object.
        Object(0)->Clear();
        Object(1)->Clear();
        Tile(c.m_Kind);
        ExpectPart(Object(0), c.m_Top, "top");
        ExpectPart(Object(1), c.m_Side, "side");
        // Only the hole, kind 0, is drawn with blending, and only on its top object.
        EXPECT_EQ(Object(0)->m_BlendMode, c.m_Kind == 0 ? OBJECTPROC_BLEND : 0);
        EXPECT_EQ(Object(1)->m_BlendMode, 0);
        for (int i = 0; i < Object(0)->m_VertexCount; i++)
            EXPECT_EQ(Object(0)->m_Colours[i].a, c.m_TopAlpha) << i;
    }
}

TEST_F(TileTest, TheFloorTopMapsTheWholeTextureFromAbove)
{
    // Passing true asks for atlas faces. The later tests pass false and get faces with flags 0.
    ObjectProcFloorTop(Object(), FLOOR, true);
    cRObject* o = Object();
    ASSERT_EQ(o->m_FaceCount, 5);
    // Face 2 is the inner square; the others join one rim edge to the inner edge beside it. The
    // order of the four corners matters, since the texture coordinates are stored per corner.
    const int corners[5][4] = {{0, 1, 5, 4}, {0, 4, 6, 2}, {4, 5, 7, 6}, {5, 1, 3, 7}, {6, 7, 3, 2}};
    for (int f = 0; f < 5; f++)
    {
        SCOPED_TRACE(f);
        ExpectCorners(o->m_Faces[f], corners[f][0], corners[f][1], corners[f][2], corners[f][3]);
        EXPECT_EQ(o->m_Faces[f].m_Flags, FACEQUAD_ATLAS);
    }
    // Vertex 0 (0.5, -0.1, 0.5) is corner 0 of faces 0 and 1.
    ExpectUV(o->m_Faces[0], 0, 0, 1);
    // Seen from above, u is 0.5 - x and v is 0.5 + z, so x = 0.5, z = 0.5 gives (0, 1). Two faces
    // share the vertex and must agree, or the texture would break at their common edge.
    ExpectUV(o->m_Faces[1], 0, 0, 1);
    ExpectNear(o->m_Vertices[0], {0.5f, -0.1f, 0.5f}, 0);
    ExpectNear(o->m_Vertices[7], {-0.33f, 0, -0.33f}, 0);
    // The rim is darkest at 102, which is 0.4 of 255. Inner vertex 4 is brightest at 204, or 0.8,
    // so the inner square shades away from that one corner.
    const uint8_t greys[8] = {102, 102, 102, 102, 204, 178, 178, 178};
    for (int i = 0; i < 8; i++)
    {
        EXPECT_EQ(o->m_Colours[i].r, greys[i]) << i;
        EXPECT_EQ(o->m_Colours[i].a, 255) << i;
    }
    EXPECT_TRUE(o->m_Flags & ROBJECT_COLOURS);
}

TEST_F(TileTest, PlanarCoordinatesScaleByTheAtlasDivisorsOnlyWithTheAtlasFlag)
{
    // Vertex 3 (-0.5, -0.1, -0.5) is corner 2 of faces 3 and 4.
    ObjectProcFloorTop(Object(0), FLOOR, false);
    // The vertex has u = 0.5 + 0.5 = 1 and v = 0.5 - 0.5 = 0. Divided by 8 and 4 this gives
    // (0.125, 0).
    ObjectProcPlanarUV(Object(0), 8, 4, true);
    ExpectUV(Object(0)->m_Faces[3], 2, 0.125f, 0);
    ExpectUV(Object(0)->m_Faces[4], 2, 0.125f, 0);
    for (int f = 0; f < 5; f++)
        EXPECT_EQ(Object(0)->m_Faces[f].m_Flags, FACEQUAD_ATLAS);

    ObjectProcFloorTop(Object(1), FLOOR, false);
    // The same divisors are passed but not applied: u stays 1 and the faces stay without the flag.
    ObjectProcPlanarUV(Object(1), 8, 4, false);
    ExpectUV(Object(1)->m_Faces[3], 2, 1, 0);
    for (int f = 0; f < 5; f++)
        EXPECT_EQ(Object(1)->m_Faces[f].m_Flags, 0);
}

TEST_F(TileTest, PlanarCoordinatesSkipSteepFacesAndEmptyObjects)
{
    cRObject* o = Object();
    ObjectProcFloorTop(o, FLOOR, false);
    // Face 0 (0, 1, 5, 4): lift vertex 1 so that corners 0 and 1 differ by more than 0.5.
    o->m_Vertices[1].y = 0.45f;
    // The value 7 lies outside what the mapping can produce here, so finding it afterwards shows
    // that the face was skipped, not recomputed.
    ObjectProcSetUVs(&o->m_Faces[0], 7, 7, 7, 7, 7, 7, 7, 7);
    ObjectProcSetUVs(&o->m_Faces[1], 7, 7, 7, 7, 7, 7, 7, 7);
    ObjectProcPlanarUV(o, 1, 1, true);
    EXPECT_EQ(o->m_Faces[0].m_Flags, 0);
    ExpectUV(o->m_Faces[0], 0, 7, 7);
    EXPECT_EQ(o->m_Faces[1].m_Flags, FACEQUAD_ATLAS);
    // Face 1 does not use the lifted vertex, so it is mapped as usual in the same call. Steepness
    // is judged face by face.
    ExpectUV(o->m_Faces[1], 0, 0, 1);
    // A rise of exactly 0.5 still counts as flat.
    o->m_Vertices[1].y = 0.4f;
    // The heights are now 0.4 and -0.1. The second call picks up the face that the first one
    // passed over, so a skip leaves no lasting mark on the face.
    ObjectProcPlanarUV(o, 1, 1, true);
    EXPECT_EQ(o->m_Faces[0].m_Flags, FACEQUAD_ATLAS);

    cRObject* empty = Object(1);
    // An object without faces must pass through unchanged.
    ObjectProcPlanarUV(empty, 1, 1, true);
    EXPECT_EQ(empty->m_FaceCount, 0);
}

TEST_F(TileTest, RampsKeepTheirFloorCoordinatesPulledOffTheEdges)
{
    // Keeps the coordinates of direction 0 by face, corner and axis, as the reference for the
    // other three.
    float first[5][4][2];
    for (int d = 0; d < 4; d++)
    {
        SCOPED_TRACE(d);
        cRObject* o = Object(d);
        // Kinds 12 to 15 are the ramp in directions 0 to 3. Object 4 only takes the side, so that
        // objects 0 to 3 keep the four ramps.
        ObjectProcTile(o, Object(4), 12 + d, HOLE, FLOOR, SLIDE, RAMP, WALL, WALL_A, WALL_B);
        for (int f = 0; f < 5; f++)
        {
            EXPECT_EQ(o->m_Faces[f].m_Flags, 0);
            for (int k = 0; k < 4; k++)
                for (int j = 0; j < 2; j++)
                {
                    float uv = o->m_Faces[f].m_UV[k][j];
                    // Rim corners come from 0 and 1, pulled in to the constants 0.05 and 0.95,
                    // hence the exact comparison. Inner corners are computed as 0.5 - 0.33 and 0.5
                    // + 0.33, so they get a tolerance.
                    EXPECT_TRUE(uv == 0.05f || uv == 0.95f || fabsf(uv - 0.17f) < 1e-5f || fabsf(uv - 0.83f) < 1e-5f)
                        << uv;
                    // The texture turns with the mesh: every direction has the same UVs.
                    if (d == 0)
                        first[f][k][j] = uv;
                    else
                        EXPECT_EQ(uv, first[f][k][j]);
                }
        }
        // Two rim corners rise to 0.4 and two stay at -0.1, all still on the square's corners.
        int high = 0;
        // Which rim corner lands where depends on the direction, so only the distance from each
        // axis and the number of raised corners are checked.
        for (int i = 0; i < 4; i++)
        {
            const cRVector& v = o->m_Vertices[i];
            EXPECT_NEAR(fabsf(v.x), 0.5f, 1e-3f) << i;
            EXPECT_NEAR(fabsf(v.z), 0.5f, 1e-3f) << i;
            if (fabsf(v.y - 0.4f) < 1e-5f)
                high++;
            else
                EXPECT_NEAR(v.y, -0.1f, 1e-5f) << i;
        }
        EXPECT_EQ(high, 2);
        // A turn about the vertical axis leaves heights alone, so these two inner vertices have
        // the same y in all four directions.
        EXPECT_NEAR(o->m_Vertices[4].y, 0.4f, 1e-5f);
        EXPECT_NEAR(o->m_Vertices[5].y, 0.075f, 1e-5f);
    }
    // Direction 1 is not turned: the rim at x = +0.5 is the high one, and vertex 0 keeps
    // its floor UV (0, 1), pulled in to (0.05, 0.95).
    ExpectNear(Object(1)->m_Vertices[0], {0.5f, 0.4f, 0.5f}, 1e-6f);
    ExpectNear(Object(1)->m_Vertices[1], {-0.5f, -0.1f, 0.5f}, 1e-6f);
    ExpectUV(Object(1)->m_Faces[0], 0, 0.05f, 0.95f, 0);
    // Turned by π, the high rim is at x = -0.5.
    EXPECT_NEAR(Object(2)->m_Vertices[0].x, -0.5f, 1e-3f);
}

TEST_F(TileTest, TheWallTopIsALowTurnedPyramid)
{
    cRObject* o = Object();
    ObjectProcWallTop(o, WALL);
    const float greys[8] = {0.2f, 0.3f, 0.4f, 0.5f, 1.0f, 0.75f, 0.75f, 0.75f};
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(o->m_Vertices[i].y, 0.4f, 1e-6f);
    for (int i = 0; i < 8; i++)
    {
        cRColour32 want;
        // All four bytes are compared below, so the alpha that SetGrey writes has to match as well
        // as the grey.
        want.SetGrey(greys[i]);
        EXPECT_EQ(memcmp(&o->m_Colours[i], &want, 4), 0) << i;
    }
    // An inner corner at (0.33, 0.33) is 0.33 times the root of 2, about 0.467, from the axis.
    // Scaled down by 0.618047 that leaves about 0.288.
    float reach = 0.33f * sqrtf(2.0f) * 0.618047f;
    for (int i = 4; i < 8; i++)
    {
        SCOPED_TRACE(i);
        const cRVector& v = o->m_Vertices[i];
        EXPECT_NEAR(v.y, 0.809f, 1e-4f);
        EXPECT_NEAR(sqrtf(v.x * v.x + v.z * v.z), reach, 1e-3f);
    }
    // The turn: vertex 4 sat at 45 degrees and now sits 0.15356 away from it.
    float angle = atan2f(o->m_Vertices[4].z, o->m_Vertices[4].x);
    // The absolute value accepts a turn in either sense; only its size is fixed.
    EXPECT_NEAR(fabsf(angle - 0.7853982f), 0.15356f, 2e-3f);
    // Every face rises 0.409 at most: all stay atlas faces.
    for (int f = 0; f < 5; f++)
        EXPECT_EQ(o->m_Faces[f].m_Flags, FACEQUAD_ATLAS);
}

TEST_F(TileTest, CornersPullTheirVerticesAndOnlyOddWallCornersTurnTheInnerFace)
{
    // Floor corner, direction 0: the -x -z corner pulled in.
    cRObject* floor = Object(0);
    // Vertex 7 moves from -0.33 to -0.1 and vertex 3 from -0.5 to -0.2, on both horizontal axes.
    ObjectProcFloorCorner(0, floor, FLOOR);
    ExpectNear(floor->m_Vertices[7], {-0.1f, 0, -0.1f}, 1e-6f);
    ExpectNear(floor->m_Vertices[3], {-0.2f, -0.1f, -0.2f}, 1e-6f);
    // UVs are those of the floor before the move.
    ExpectUV(floor->m_Faces[4], 2, 1, 0);

    // Wall corner, direction 0: a low wall on the same triangle.
    cRObject* wall = Object(1);
    // Vertices 5 and 6 go out to the full corners of the square while 0 and 4 cross the centre,
    // which leaves a triangle around the -x -z corner.
    ObjectProcWallCorner(0, wall, WALL, WALL_A, WALL_B);
    ExpectNear(wall->m_Vertices[0], {-0.2f, 0.2f, -0.2f}, 1e-6f);
    ExpectNear(wall->m_Vertices[4], {-0.3f, 0.25f, -0.3f}, 1e-6f);
    ExpectNear(wall->m_Vertices[6], {0.5f, 0.25f, -0.5f}, 1e-6f);
    ExpectNear(wall->m_Vertices[5], {-0.5f, 0.25f, 0.5f}, 1e-6f);
    ExpectNear(wall->m_Vertices[7], {-0.33f, 0.25f, -0.33f}, 1e-6f);
    ExpectNear(wall->m_Vertices[3], {-0.5f, 0.2f, -0.5f}, 1e-6f);
    for (int i : {0, 4, 5, 6})
        EXPECT_EQ(wall->m_Colours[i].r, 102) << i;
    EXPECT_EQ(wall->m_Colours[7].r, 178);
    ExpectCorners(wall->m_Faces[2], 4, 5, 7, 6);

    for (int d = 1; d < 4; d++)
    {
        SCOPED_TRACE(d);
        // Objects 2 to 4 take the other directions, since object 1 is still needed as the
        // reference for the face indices.
        cRObject* o = Object(1 + d);
        ObjectProcWallCorner(d, o, WALL, WALL_A, WALL_B);
        // An odd direction shifts the list by one place: 4, 5, 7, 6 becomes 5, 7, 6, 4. It is the
        // same loop in the same sense, but it starts at vertex 5.
        if (d & 1)
            ExpectCorners(o->m_Faces[2], 5, 7, 6, 4);
        else
            ExpectCorners(o->m_Faces[2], 4, 5, 7, 6);
        // The corners' UVs stay where they were: corner 0 keeps the planar UV of vertex 4.
        ExpectUV(o->m_Faces[2], 0, 0.17f, 0.83f);
        // The shift is confined to the inner face, so the sloping sides must have the very indices
        // of direction 0.
        for (int f : {0, 1, 3, 4})
            EXPECT_EQ(memcmp(o->m_Faces[f].m_Index, wall->m_Faces[f].m_Index, sizeof o->m_Faces[f].m_Index), 0);
    }

    // Wall piece, direction 0: rim corner 0 and inner corner 4 drawn in.
    cRObject* plain = Object(5);
    cRObject* piece = Object(6);
    ObjectProcWallTop(plain, WALL);
    ObjectProcWallPiece(0, piece, WALL, WALL_A, WALL_B);
    for (int i = 0; i < 8; i++)
    {
        // The factor applies to x and z alone, so the piece gets narrower at that corner without
        // getting lower.
        float s = (i == 0 || i == 4) ? 0.666f : 1.0f;
        ExpectNear(piece->m_Vertices[i], {plain->m_Vertices[i].x * s, plain->m_Vertices[i].y, plain->m_Vertices[i].z * s},
                   1e-6f);
    }
}

TEST_F(TileTest, TheHoleQuadIsOneWhiteFaceBelowTheFloor)
{
    cRObject* o = Object();
    ObjectProcHoleQuad(o, HOLE);
    ASSERT_EQ(o->m_VertexCount, 4);
    ASSERT_EQ(o->m_FaceCount, 1);
    // The vertices are numbered in rows, so the walk round the edge takes 3 before 2. In plain
    // order the quad would cross itself.
    ExpectCorners(o->m_Faces[0], 0, 1, 3, 2);
    ExpectUV(o->m_Faces[0], 0, 0, 0);
    ExpectUV(o->m_Faces[0], 1, 1, 0);
    ExpectUV(o->m_Faces[0], 2, 1, 1);
    // Corner 3 is vertex 2 at x = 0.5, z = -0.5. The floor mapping would give it v = 0, so on the
    // hole v runs the other way.
    ExpectUV(o->m_Faces[0], 3, 0, 1);
    ExpectNear(o->m_Vertices[2], {0.5f, -0.1f, -0.5f}, 0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(memcmp(&o->m_Colours[i], "\xFF\xFF\xFF\xFF", 4), 0);
}

TEST_F(TileTest, VertexAlphaRoundsAndOneFileNameIsOneEntry)
{
    cRObject* o = Object();
    ObjectProcFloorTop(o, SLIDE, true);
    const struct
    {
        float m_Alpha;
        uint8_t m_Byte;
    } cases[] = {{0.5f, 128}, {0.0f, 0}, {1.0f, 255}, {0.4f, 102}};
    for (const auto& c : cases)
    {
        // 0.5 of 255 is 127.5 and must round up to 128, where cutting off the fraction would give
        // 127. The calls follow one another on the same mesh, so each replaces the previous alpha.
        ObjectProcSetVertexAlpha(o, c.m_Alpha);
        for (int i = 0; i < 8; i++)
        {
            EXPECT_EQ(o->m_Colours[i].a, c.m_Byte) << c.m_Alpha;
            // The greys set by the floor builder must survive a change of alpha.
            EXPECT_EQ(o->m_Colours[i].r, i < 4 ? 102 : i == 4 ? 204 : 178);
        }
    }
    // Taken after the first floor has listed the name, so building a second one with it must not
    // add an entry.
    int before = TextureList.m_Count;
    ObjectProcFloorTop(Object(1), SLIDE, true);
    EXPECT_EQ(TextureList.m_Count, before);
    EXPECT_EQ(Object(1)->m_Faces[0].m_Texture, o->m_Faces[0].m_Texture);
    // The object comes back as the result, so a caller can hide and return it in one expression.
    EXPECT_EQ(ObjectProcHide(o), o);
    EXPECT_TRUE(o->m_Flags & ROBJECT_HIDDEN);
}
