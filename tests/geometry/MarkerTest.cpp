/*
 * Checks the small marker meshes, from path arrows and sights to decals, area quads and the glass
 * roof, against exact positions and texture coordinates. Path arrows are driven by the table from
 * ArrowCases, which pairs each input with its expected turn, lifted vertices and error message.
 * Messages are counted as differences around each build, because the log gathers them over the
 * whole test.
 */
#include "geometry/ObjectProc.h"

#include "tests/geometry/GeometryFixture.h"

#include <vector>

namespace
{
    const char* ARROW = "Objects/Path/Arrow.tga";
    const char* PATH_ERROR = "Object proc error in Path";
    const char* UP_ERROR = "Object proc error in RPLEVEL_UP";
    const char* DOWN_ERROR = "Object proc error in RPLEVEL_DOWN";

    class MarkerTest : public GeometryFixture
    {
    };

    // One call of the arrow builder with its expected outcome. A lift error is separate from the
    // Path error, and one case can expect both, as (7, 0, 2) does.
    struct cArrowCase
    {
        int m_First, m_Second, m_Slope;
        int m_Turns;            // -1: none, and the Path error
        int m_Lifted[2];        // the vertices raised to 0.53, -1 none
        const char* m_LiftError;
    };

    // The turn of every first and second side on the flat, and the lifts on slopes.
    std::vector<cArrowCase> ArrowCases()
    {
        // Rows are the first side and columns the second, so turns[4][2] = 3 means that sides 4
        // and 2 turn the arrow three times. Equal sides from 0 to 3 have no turn, and side 6 has
        // one only with side 4.
        const int turns[7][5] = {{-1, 0, 3, 0, 0}, {0, -1, 1, 1, 1}, {3, 3, -1, 2, 3}, {2, 1, 2, -1, 2},
                                 {0, 1, 3, 2, 0},  {2, 3, 1, 0, 0},  {-1, -1, -1, -1, 0}};
        std::vector<cArrowCase> cases;
        for (int first = 0; first < 7; first++)
            for (int second = 0; second < 5; second++)
                cases.push_back({first, second, 0, turns[first][second], {-1, -1}, nullptr});
        // For first sides 0 to 3, slopes 1 and 2 raise opposite edges: (0, 1) lifts vertices 2 and
        // 3 on slope 1 but 0 and 1 on slope 2. With first side 4 or 5 it is the second side that
        // picks the edge.
        const cArrowCase slopes[] = {
            {0, 1, 1, 0, {2, 3}, nullptr},  {0, 1, 2, 0, {0, 1}, nullptr},  {1, 0, 1, 0, {1, 3}, nullptr},
            {1, 0, 2, 0, {0, 2}, nullptr},  {2, 0, 1, 3, {0, 2}, nullptr},  {2, 0, 2, 3, {1, 3}, nullptr},
            {3, 0, 1, 2, {0, 1}, nullptr},  {3, 0, 2, 2, {2, 3}, nullptr},  {4, 0, 1, 0, {0, 1}, nullptr},
            {5, 0, 2, 2, {2, 3}, nullptr},  {4, 1, 1, 1, {0, 2}, nullptr},  {5, 1, 2, 3, {1, 3}, nullptr},
            {4, 2, 1, 3, {1, 3}, nullptr},  {5, 2, 2, 1, {0, 2}, nullptr},  {4, 3, 1, 2, {2, 3}, nullptr},
            {5, 3, 2, 0, {0, 1}, nullptr},  {4, 4, 1, 0, {-1, -1}, UP_ERROR}, {5, 4, 2, 0, {-1, -1}, DOWN_ERROR},
            {6, 4, 1, 0, {-1, -1}, UP_ERROR}, {7, 0, 2, -1, {-1, -1}, DOWN_ERROR},
            // A reported turn still lifts.
            {1, 1, 1, -1, {1, 3}, nullptr},
            // Any other slope stays flat.
            {0, 1, 3, 0, {-1, -1}, nullptr},
        };
        cases.insert(cases.end(), std::begin(slopes), std::end(slopes));
        return cases;
    }
}

TEST_F(MarkerTest, PathArrowsTurnAndLiftByTheirSidesAndSlope)
{
    // The texture coordinates of corners 0 to 3 before turning. Each turn moves them on by one
    // corner, so after n turns corner k has start[(k + n) % 4]; two turns give corner 0 the pair
    // (1, 0).
    const float start[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const cArrowCase& c : ArrowCases())
    {
        SCOPED_TRACE(testing::Message() << c.m_First << ", " << c.m_Second << ", " << c.m_Slope);
        int paths = LogCount(PATH_ERROR), ups = LogCount(UP_ERROR), downs = LogCount(DOWN_ERROR);
        cRObject* o = Object();
        o->Clear();
        ObjectProcPathArrow(o, c.m_First, c.m_Second, c.m_Slope, ARROW);
        ASSERT_EQ(o->m_FaceCount, 1);
        const FaceQuad& f = o->m_Faces[0];
        ExpectCorners(f, 0, 1, 3, 2);
        EXPECT_EQ(f.m_Texture, Entry(ARROW));
        // A pair of sides without a turn is reported, but the quad is still built, unturned.
        int turns = c.m_Turns < 0 ? 0 : c.m_Turns;
        for (int k = 0; k < 4; k++)
            ExpectUV(f, k, start[(k + turns) % 4][0], start[(k + turns) % 4][1], 0);
        for (int i = 0; i < 4; i++)
        {
            // No vertex is numbered -1, so a pair of -1 means that all four stay at 0.03. A lift
            // adds 0.5.
            bool lifted = i == c.m_Lifted[0] || i == c.m_Lifted[1];
            EXPECT_FLOAT_EQ(o->m_Vertices[i].y, lifted ? 0.53f : 0.03f) << i;
            EXPECT_EQ(o->m_Colours[i].a, 255);
        }
        EXPECT_EQ(LogCount(PATH_ERROR) - paths, c.m_Turns < 0 ? 1 : 0);
        // This compares pointers, not text. It works because the table stores the very pointers
        // UP_ERROR and DOWN_ERROR, so a new case must use them and not a literal.
        EXPECT_EQ(LogCount(UP_ERROR) - ups, c.m_LiftError == UP_ERROR ? 1 : 0);
        EXPECT_EQ(LogCount(DOWN_ERROR) - downs, c.m_LiftError == DOWN_ERROR ? 1 : 0);
    }
}

TEST_F(MarkerTest, ThePointerArrowsAndTheWorkedTurns)
{
    // (3, 0, 0) turns twice: corner 0 ends with (1, 0).
    ObjectProcPathArrow(Object(0), 3, 0, 0, "Objects/Path/PArrow.tga");
    ExpectUV(Object(0)->m_Faces[0], 0, 1, 0, 0);
    // (4, 2, 1) turns three times and lifts vertices 1 and 3.
    ObjectProcPathArrow(Object(1), 4, 2, 1, ARROW);
    ExpectUV(Object(1)->m_Faces[0], 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(Object(1)->m_Vertices[1].y, 0.53f);
    EXPECT_FLOAT_EQ(Object(1)->m_Vertices[3].y, 0.53f);
    EXPECT_FLOAT_EQ(Object(1)->m_Vertices[0].y, 0.03f);
    EXPECT_EQ(LogCount("ERROR"), 0);
}

// Types 1 to 4 drop two vertices from 0.6 to 0.1. Each type has its own bench object, so nothing
// carries over from one to the next.
TEST_F(MarkerTest, SightQuadsLowerOneEdgeAndMapFromAbove)
{
    // Lowered vertices by type: none, +z, -z, +x, -x; type 5 is level.
    const int lowered[6][2] = {{-1, -1}, {0, 1}, {2, 3}, {0, 2}, {1, 3}, {-1, -1}};
    for (int type = 0; type < 6; type++)
    {
        SCOPED_TRACE(type);
        cRObject* o = Object(type);
        ObjectProcSightQuad(o, "Objects/Universe/Sight.tga", type);
        const FaceQuad& f = o->m_Faces[0];
        for (int i = 0; i < 4; i++)
        {
            bool low = i == lowered[type][0] || i == lowered[type][1];
            EXPECT_FLOAT_EQ(o->m_Vertices[i].y, low ? 0.1f : 0.6f) << i;
        }
        for (int k = 0; k < 4; k++)
        {
            const cRVector& v = o->m_Vertices[f.m_Index[k]];
            // The coordinates come from x and z alone, so tilting the quad does not shift the
            // picture: a vertex at x = -0.5 has u = 0 at either height.
            ExpectUV(f, k, v.x + 0.5f, v.z + 0.5f, 0);
        }
    }
}

TEST_F(MarkerTest, HomeDecalsAreasAndTheGlassCover)
{
    cRObject* home = Object(0);
    ObjectProcHomeDecal(home, "Objects/Universe/HomeFinal.tga", 2.0f);
    ExpectNear(home->m_Vertices[0], {1, 0.01f, 1}, 0);
    ExpectNear(home->m_Vertices[3], {-1, 0.01f, -1}, 0);
    EXPECT_TRUE(home->m_Flags & ROBJECT_ALPHA_ONLY);
    // The corners use 0.1 to 0.9 of the picture, leaving out a tenth along each border.
    ExpectUV(home->m_Faces[0], 0, 0.1f, 0.1f, 0);
    ExpectUV(home->m_Faces[0], 1, 0.9f, 0.1f, 0);
    ExpectUV(home->m_Faces[0], 2, 0.9f, 0.9f, 0);
    ExpectUV(home->m_Faces[0], 3, 0.1f, 0.9f, 0);
    ObjectProcHomeDecal(Object(1), "Objects/Universe/Home.tga", 1.0f);
    ExpectNear(Object(1)->m_Vertices[1], {-0.5f, 0.01f, 0.5f}, 0);

    for (bool shaders : {true, false})
    {
        SCOPED_TRACE(shaders);
        // The setting must be in place before the build, since the alpha is stored in the mesh's
        // colours: 255 with shaders, and 0.4 × 255 = 102 without. The loop ends with it off, so
        // the glass roof is built that way.
        GDX.m_PixelShaders = shaders;
        cRObject* area = Object(shaders ? 2 : 3);
        ObjectProcAreaQuad(area, "Objects/Universe/Area.tga");
        EXPECT_FLOAT_EQ(area->m_Vertices[2].y, 0.4f);
        ExpectUV(area->m_Faces[0], 0, 0, 1, 0);
        ExpectUV(area->m_Faces[0], 2, 1, 0, 0);
        for (int i = 0; i < 4; i++)
        {
            EXPECT_EQ(area->m_Colours[i].a, shaders ? 255 : 102);
            EXPECT_EQ(area->m_Colours[i].r, 255);
        }
    }

    cRObject* glass = Object(4);
    ObjectProcGlassRoof(glass, "Objects/Universe/Glass.tga");
    ASSERT_EQ(glass->m_VertexCount, 5);
    ASSERT_EQ(glass->m_FaceCount, 2);
    ExpectNear(glass->m_Vertices[4], {0, 1.23f, 0}, 0);
    EXPECT_FLOAT_EQ(glass->m_Vertices[1].y, 1.13f);
    // Both quads start at the raised middle, vertex 4, and share vertices 1 and 2. Fanned out from
    // there they form the four sloping sides of the roof.
    ExpectCorners(glass->m_Faces[0], 4, 2, 0, 1);
    ExpectCorners(glass->m_Faces[1], 4, 1, 3, 2);
    ExpectUV(glass->m_Faces[0], 0, 0.5f, 0.5f, 0);
    ExpectUV(glass->m_Faces[1], 2, 0, 0, 0);
}
