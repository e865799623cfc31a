// The object list and the mesh work done on the CPU: allocation, texture runs, normals,
// crease edges, bounds, colours, copies and baked placements.

#include "shell/RBod.h"
#include "tests/gdx/ObjectTestSupport.h"
#include "tests/support/LogCapture.h"

#include <string>

namespace
{
    // Exercises the mesh steps of cRObject: a test starts from a cleared object, fills its arrays
    // through the small builders or by hand, runs a step and then looks at counts, flags, pointers
    // and log reports. The steps depend on each other: vertices and faces come first,
    // ComputeNormals reads them, and BuildEdges needs the face normals made there. Table-driven
    // tests clear a fresh object for each case. m_Memory stands first among the members, so it is
    // constructed before the others and destroyed after them.
    class ObjectTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { RShellInitMaths(); }
        ObjectTest() { m_Object.Clear(); }
        TrackedMemory m_Memory;
        LogCapture m_Log;
        cRObject m_Object;
        cRTexture m_A = MakeTexture("A.tga"), m_B = MakeTexture("B.tga"), m_C = MakeTexture("C.tga");
    };
}

// --- the list ---------------------------------------------------------------------------

TEST_F(ObjectTest, ListHandsOutClearedObjectsInOrderAndReportsTheOneTooMany)
{
    cRObjectList list;
    list.Init(ROBJECT_LIST_MAX);
    ASSERT_EQ(list.m_Count, 0);
    cRObject* first = list.Add("first");
    EXPECT_EQ(first, &list.m_Objects[0]);
    // Whatever lies in the next record is cleared when it is handed out.
    memset(static_cast<void*>(&list.m_Objects[1]), 0x5A, sizeof(cRObject));
    // The record holds 0x5A bytes by now, so zero flags, a null vertex pointer and a colour of 1.0
    // can only come from Add clearing it.
    cRObject* second = list.Add("second");
    EXPECT_EQ(second, &list.m_Objects[1]);
    EXPECT_EQ(second->m_Flags, 0u);
    EXPECT_EQ(second->m_Vertices, nullptr);
    EXPECT_EQ(second->m_BlendMode, 0);
    EXPECT_EQ(second->m_Colour.r, 1.0f);
    EXPECT_EQ(second->m_Colour.a, 1.0f);
    for (int i = 2; i < ROBJECT_LIST_MAX; i++)
        ASSERT_EQ(list.Add("more"), &list.m_Objects[i]);
    EXPECT_EQ(m_Log.Count("Too many Objects"), 0);

    cRObject* spare = list.Add("one too many");
    EXPECT_EQ(m_Log.Count("Too many Objects - Increase ObjectList.Init(MAX) in G0"), 1);
    EXPECT_EQ(list.m_Count, ROBJECT_LIST_MAX);
    EXPECT_TRUE(spare < list.m_Objects || spare >= list.m_Objects + ROBJECT_LIST_MAX);
    // A builder may fill the spare again and again without the memory stack growing.
    spare->AllocVertices(10);
    // Counted after the spare's first allocation, so the loop measures repeats only. Each Add
    // brings the spare back with no vertices, yet asking for ten again must not add a block.
    int blocks = gMemoryStack.m_Count;
    for (int i = 0; i < 3; i++)
    {
        cRObject* again = list.Add("still too many");
        EXPECT_EQ(again, spare);
        EXPECT_EQ(again->m_VertexCount, 0);
        again->AllocVertices(10);
    }
    EXPECT_EQ(gMemoryStack.m_Count, blocks);
    EXPECT_EQ(m_Log.Count("Too many Objects"), 4);
}

// --- allocation -------------------------------------------------------------------------

TEST_F(ObjectTest, VerticesGrowOnlyWithAReportAndComeWithWhiteColours)
{
    // m_Had is an earlier request (0 for none), m_Asked the one under test, m_Count the vertex
    // count expected after it. Asking 4 after 8 leaves the count at 8, so a smaller request does
    // not shrink it. Only 4 after 2 outgrows an existing array and is reported.
    struct
    {
        int m_Had, m_Asked, m_Count;
        bool m_Reported;
    } cases[] = {{0, 4, 4, false}, {8, 4, 8, false}, {8, 8, 8, false}, {2, 4, 4, true}};
    for (auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_Had) + " then " + std::to_string(c.m_Asked));
        LogCapture log;
        cRObject o;
        o.Clear();
        if (c.m_Had)
            o.AllocVertices(c.m_Had);
        o.AllocVertices(c.m_Asked);
        EXPECT_EQ(o.m_VertexCount, c.m_Count);
        EXPECT_GE(o.m_VertexCapacity, c.m_Count);
        EXPECT_EQ(log.Count("Reallocation of Vertices impending\n"), c.m_Reported ? 1 : 0);
        EXPECT_TRUE(o.m_Flags & ROBJECT_COLOURS);
        for (int i = 0; i < o.m_VertexCount; i++)
            EXPECT_EQ(memcmp(&o.m_Colours[i], "\xFF\xFF\xFF\xFF", 4), 0);
    }
}

TEST_F(ObjectTest, FaceArraysAreReusedWhenLargeEnough)
{
    m_Object.AllocVertices(4);
    m_Object.AllocFaceQuads(10);
    FaceQuad* array = m_Object.m_Faces;
    m_Object.m_Faces[0].m_Index[0] = 3;

    // Unlike vertices, the face count follows the request down: it becomes 3 while the capacity
    // stays 10. The old index 3 in face 0 survives, so a builder must fill the faces it reuses.
    m_Object.AllocFaceQuads(3);
    EXPECT_EQ(m_Object.m_Faces, array);
    EXPECT_EQ(m_Object.m_FaceCount, 3);
    EXPECT_EQ(m_Object.m_FaceCapacity, 10);
    EXPECT_EQ(m_Object.m_Faces[0].m_Index[0], 3);   // reused as it was

    // Emptied and asked again: the same array, starting clean.
    m_Object.AllocFaceQuads(0);
    EXPECT_EQ(m_Object.m_FaceCount, 0);
    m_Object.AllocFaceQuads(5);
    EXPECT_EQ(m_Object.m_Faces, array);
    EXPECT_EQ(m_Object.m_Faces[0].m_Index[0], 0);
    EXPECT_EQ(m_Log.Count("Reallocation of FaceQuads impending\n"), 0);

    m_Object.AllocFaceQuads(11);
    EXPECT_EQ(m_Log.Count("Reallocation of FaceQuads impending\n"), 1);
    EXPECT_EQ(m_Object.m_FaceCount, 11);
    EXPECT_EQ(m_Object.m_FaceCapacity, 11);
    m_Object.m_Faces[10].m_Index[0] = 1;   // the new array holds all eleven
}

TEST_F(ObjectTest, GroupArrayReservedAheadKeepsItsRoomAndGrowsWithAReport)
{
    // Reserving 5 ahead lets the request for 3 keep the array silently; 8 does not fit, so it is
    // reported and the capacity grows to exactly 8.
    m_Object.AllocTextureGroups(5);
    int32_t* array = m_Object.m_GroupEnds;
    m_Object.AllocTextureGroups(3);
    EXPECT_EQ(m_Object.m_GroupEnds, array);
    EXPECT_EQ(m_Object.m_GroupCount, 3);
    EXPECT_EQ(m_Object.m_GroupCapacity, 5);
    EXPECT_EQ(m_Log.Count("Fixed FaceQuadTextureGroupsNumber too small"), 0);
    m_Object.AllocTextureGroups(8);
    EXPECT_EQ(m_Log.Count("Fixed FaceQuadTextureGroupsNumber too small"), 1);
    EXPECT_EQ(m_Object.m_GroupCount, 8);
    EXPECT_EQ(m_Object.m_GroupCapacity, 8);
    m_Object.m_GroupEnds[7] = 1;
}

TEST_F(ObjectTest, NormalsUVsStripAndEdgesAllocate)
{
    m_Object.AllocVertices(6);
    m_Object.AllocNormals();
    cRVector* normals = m_Object.m_Normals;
    m_Object.AllocNormals();
    EXPECT_EQ(m_Object.m_Normals, normals);
    m_Object.AllocUVs();
    EXPECT_TRUE(m_Object.m_Flags & ROBJECT_UVS);
    EXPECT_EQ(m_Object.m_UVs[5].u, 0.0f);
    m_Object.AllocStripIndex(12);
    EXPECT_TRUE(m_Object.m_Flags & ROBJECT_STRIP);
    EXPECT_EQ(m_Object.m_StripIndexCount, 12);
    m_Object.AllocEdges(4);
    m_Object.AllocEdges(9);   // more than before: room for all
    EXPECT_EQ(m_Object.m_EdgeCount, 9);
    m_Object.m_Edges[8].m_State = ROBJECT_EDGE_SHARED;
}

// --- texture runs -----------------------------------------------------------------------

TEST_F(ObjectTest, FacesGroupIntoRunsOfOneTexture)
{
    cRTexture* A = &m_A;
    cRTexture* B = &m_B;
    cRTexture* C = &m_C;
    struct
    {
        const char* m_Name;
        std::vector<cRTexture*> m_Textures;
        std::vector<int> m_NewGroup;   // faces with the new-group flag
        // Group ends are exclusive face indexes: {2, 4, 5} means faces 0 to 1, 2 to 3, and 4. The
        // two runs of A stay separate groups. With no faces there is still one group, ending at 0.
        std::vector<int> m_Ends;
    } cases[] = {
        {"A A B B A", {A, A, B, B, A}, {}, {2, 4, 5}},
        {"one texture", {A, A, A}, {}, {3}},
        {"every face another", {A, B, C, A}, {}, {1, 2, 3, 4}},
        {"new group mid-run", {A, A, A, A}, {2}, {2, 4}},
        {"new group on face 0 leaves an empty first group", {A, A}, {0}, {0, 2}},
        {"new group where the texture changes anyway", {A, B}, {1}, {1, 2}},
        {"no faces", {}, {}, {0}},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        cRObject o;
        o.Clear();
        o.AllocVertices(3);
        o.AllocFaceQuads(static_cast<int>(c.m_Textures.size()));
        for (size_t f = 0; f < c.m_Textures.size(); f++)
            SetTriangle(o.m_Faces[f], 0, 1, 2, c.m_Textures[f]);
        // The flag goes on after SetTriangle, which assigns m_Flags and would wipe it. On face 0
        // it closes a group before any face is in it, hence the ends {0, 2}.
        for (int f : c.m_NewGroup)
            o.m_Faces[f].m_Flags |= FACEQUAD_NEW_GROUP;
        o.GroupFacesByTexture();
        ASSERT_EQ(o.m_GroupCount, static_cast<int>(c.m_Ends.size()));
        for (size_t g = 0; g < c.m_Ends.size(); g++)
            EXPECT_EQ(o.m_GroupEnds[g], c.m_Ends[g]) << "group " << g;
    }
}

TEST_F(ObjectTest, GroupingMarksFacesAndTexturesOnlyWhenAsked)
{
    for (bool mark : {false, true})
    {
        SCOPED_TRACE(mark ? "marked" : "plain");
        cRTexture a = MakeTexture("A.tga");
        cRObject o;
        o.Clear();
        // Set before AllocVertices, because that call adds ROBJECT_COLOURS and a plain assignment
        // afterwards would lose it. The texture is made anew in each pass, so a held bit can only
        // come from this pass.
        o.m_Flags = mark ? ROBJECT_MARK_FACES : 0;
        o.AllocVertices(3);
        o.AllocFaceQuads(2);
        SetTriangle(o.m_Faces[0], 0, 1, 2, &a);
        SetTriangle(o.m_Faces[1], 0, 1, 2, &a);
        o.GroupFacesByTexture();
        EXPECT_EQ((o.m_Faces[1].m_Flags & FACEQUAD_MARKED) != 0, mark);
        EXPECT_EQ((a.m_Flags & RTEXTURE_HELD) != 0, mark);
        EXPECT_TRUE(o.m_Faces[1].m_Flags & FACEQUAD_TRIANGLE);
    }
}

// --- normals ----------------------------------------------------------------------------

TEST_F(ObjectTest, LoneQuadGetsTheNegatedNormalOfItsPlane)
{
    // The corners run (0,0,0), (1,0,0), (1,0,1), (0,0,1). The cross product (1,0,0) × (1,0,1) is
    // (0,−1,0), which the vertex normals negate. One quad has two face normals because they are
    // kept per triangle.
    BuildGrid(m_Object, 1, 1, &m_A);
    m_Object.ComputeNormals();
    for (int i = 0; i < 4; i++)
        ExpectNear(m_Object.m_Normals[i], {0, 1, 0});
    // The face normals keep the winding's own direction.
    ExpectNear(m_Object.m_FaceNormals[0], {0, -1, 0});
    ExpectNear(m_Object.m_FaceNormals[1], {0, -1, 0});
}

TEST_F(ObjectTest, SeamVerticesOfAFoldShareOneNormal)
{
    // Two quads meeting along the z axis in a roof ridge; each has its own copy of the two
    // ridge vertices, as a mesh textured per face has.
    m_Object.AllocVertices(8);
    m_Object.AllocFaceQuads(2);
    cRVector* v = m_Object.m_Vertices;
    v[0] = {-1, 0, 0}; v[1] = {0, 1, 0}; v[2] = {0, 1, 1}; v[3] = {-1, 0, 1};   // left slope
    v[4] = {0, 1, 0};  v[5] = {1, 0, 0}; v[6] = {1, 0, 1}; v[7] = {0, 1, 1};    // right slope
    // Left slope: (1,1,0) × (1,1,1) = (1,−1,0), which negated and normalised is (−h, h, 0); the
    // right slope gives (h, h, 0). Vertices 1 and 4 coincide, as do 2 and 7, so the sum must go by
    // position, not by index: (0, 2h, 0) becomes (0, 1, 0).
    SetFace(m_Object.m_Faces[0], 0, 1, 2, 3, &m_A);
    SetFace(m_Object.m_Faces[1], 4, 5, 6, 7, &m_A);
    m_Object.ComputeNormals();

    const float h = std::sqrt(0.5f);
    // Away from the ridge each slope keeps its own normal.
    ExpectNear(m_Object.m_Normals[0], {-h, h, 0});
    ExpectNear(m_Object.m_Normals[5], {h, h, 0});
    // On the ridge both copies get the normalised sum: straight up.
    for (int i : {1, 2, 4, 7})
        ExpectNear(m_Object.m_Normals[i], {0, 1, 0});
}

TEST_F(ObjectTest, BadFaceIndexIsReportedAndUnusedVertexPointsUp)
{
    m_Object.AllocVertices(5);
    m_Object.AllocFaceQuads(2);
    cRVector* v = m_Object.m_Vertices;
    v[0] = {0, 0, 0}; v[1] = {1, 0, 0}; v[2] = {1, 0, 1}; v[3] = {0, 0, 1}; v[4] = {5, 5, 5};
    SetFace(m_Object.m_Faces[0], 0, 1, 2, 3, &m_A);
    // Index 9 lies beyond the five vertices, so this face is left out with one report while the
    // good face still gives vertex 0 its normal. Vertex 4 belongs to no face and gets the default
    // (0, 1, 0).
    SetFace(m_Object.m_Faces[1], 0, 1, 9, 3, &m_A);
    m_Object.ComputeNormals();
    EXPECT_EQ(m_Log.Count("Invalid Face Vertex Index"), 1);
    ExpectNear(m_Object.m_Normals[0], {0, 1, 0});
    ExpectNear(m_Object.m_Normals[4], {0, 1, 0});
    // Edges skip the bad face too.
    m_Object.BuildEdges();
    EXPECT_EQ(m_Object.m_EdgeCount, 4);
}

// --- crease edges -----------------------------------------------------------------------

TEST_F(ObjectTest, CubeKeepsItsTwelveCreasesAndDropsTheDiagonals)
{
    BuildCube(m_Object, &m_A);
    m_Object.m_Flags |= ROBJECT_OUTLINED;
    m_Object.ComputeNormals();   // the face normals are made here, not by the builder
    m_Object.BuildEdges();
    // Two faces meeting at a crease share no vertex indexes here, since each has its own four
    // corners. Twelve edges, not 24 sides, shows that sides are matched by position.
    ASSERT_EQ(m_Object.m_EdgeCount, 12);
    int alongAxis[3] = {};
    for (int i = 0; i < m_Object.m_EdgeCount; i++)
    {
        const cRObjectEdge& e = m_Object.m_Edges[i];
        EXPECT_EQ(e.m_State, ROBJECT_EDGE_SHARED);
        EXPECT_NEAR(e.m_Length, 2.0f, 0.002f);
        // Triangles are numbered two per face, so index / 2 is the face: 6 and 7 both belong to
        // face 3. A diagonal would give the same face twice.
        EXPECT_NE(e.m_Triangle[0] / 2, e.m_Triangle[1] / 2) << "an edge between two faces";
        EXPECT_EQ(e.m_Face, e.m_Triangle[0] / 2);
        cRVector d = m_Object.m_Vertices[e.m_Vertex[1]].Vector3Add(m_Object.m_Vertices[e.m_Vertex[0]].Vector3Scale(-1));
        ExpectNear(e.m_Direction, d.Vector3Scale(0.5f));
        for (int axis = 0; axis < 3; axis++)
            if (std::fabs((&e.m_Direction.x)[axis]) > 0.99f)
                alongAxis[axis]++;
    }
    EXPECT_EQ(alongAxis[0], 4);
    EXPECT_EQ(alongAxis[1], 4);
    EXPECT_EQ(alongAxis[2], 4);
}

TEST_F(ObjectTest, EdgeListKeepsCreasesOfOneSenseOrEverySharedEdgeWhenWhole)
{
    struct
    {
        const char* m_Name;
        int m_Shape;   // 0 flat 2 × 2 grid, 1 cube turned inside out
        uint32_t m_Flags;
        int m_Edges;
    } cases[] = {
        {"flat grid: no creases", 0, 0, 0},
        {"flat grid kept whole: 4 inner edges and 4 diagonals", 0, ROBJECT_WHOLE, 8},
        {"inside-out cube: creases of the other sense", 1, 0, 0},
        {"inside-out cube kept whole: 12 creases and 6 diagonals", 1, ROBJECT_WHOLE, 18},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        cRObject o;
        o.Clear();
        if (c.m_Shape == 0)
            BuildGrid(o, 2, 2, &m_A);
        else
        {
            BuildCube(o, &m_A);
            // Exchanging corners 1 and 3 reverses the winding, 0 1 2 3 becoming 0 3 2 1, without
            // moving a vertex. The creases then fold the other way and are dropped unless
            // ROBJECT_WHOLE is set.
            for (int f = 0; f < o.m_FaceCount; f++)
                std::swap(o.m_Faces[f].m_Index[1], o.m_Faces[f].m_Index[3]);
        }
        o.m_Flags |= ROBJECT_OUTLINED | c.m_Flags;
        o.ComputeNormals();
        o.BuildEdges();
        // The grid's outer sides have one triangle each and are listed as well, so m_EdgeCount
        // alone would not give the number wanted.
        int shared = 0;
        for (int i = 0; i < o.m_EdgeCount; i++)
            shared += o.m_Edges[i].m_State == ROBJECT_EDGE_SHARED;
        EXPECT_EQ(shared, c.m_Edges);
    }
}

TEST_F(ObjectTest, DegenerateTrianglesOfferNoEdges)
{
    m_Object.AllocVertices(4);
    m_Object.AllocFaceQuads(2);
    cRVector* v = m_Object.m_Vertices;
    v[0] = {0, 0, 0}; v[1] = {1, 0, 0}; v[2] = {2, 0, 0}; v[3] = {0, 0, 1};
    SetTriangle(m_Object.m_Faces[0], 0, 1, 2, &m_A);   // three points on a line
    SetTriangle(m_Object.m_Faces[1], 0, 3, 1, &m_A);
    m_Object.ComputeNormals();
    m_Object.BuildEdges();
    EXPECT_EQ(m_Object.m_EdgeCount, 3);
    // A triangle face still takes two triangle numbers, so face 1 starts at number 2. The side
    // from vertex 0 to vertex 1 belongs to both faces; had the flat one offered it, that edge
    // would name triangle 0 first.
    for (int i = 0; i < m_Object.m_EdgeCount; i++)
        EXPECT_EQ(m_Object.m_Edges[i].m_Triangle[0], 2);
}

// --- bounds, colours, UVs, copies -------------------------------------------------------

TEST_F(ObjectTest, BoundsMeasureFromTheObjectsOrigin)
{
    m_Object.AllocVertices(3);
    m_Object.m_Vertices[0] = {1, 0, 0};
    m_Object.m_Vertices[1] = {3, 4, 0};
    m_Object.m_Vertices[2] = {2, -1, 6};
    m_Object.ComputeBounds();
    ExpectNear(m_Object.m_BoxMin, {1, -1, 0}, 0);
    ExpectNear(m_Object.m_BoxMax, {3, 4, 6}, 0);
    ExpectNear(m_Object.m_Centre, {2, 1.5f, 3}, 0);
    // Vertex (2,−1,6) lies farthest from the origin: 4 + 1 + 36 = 41. The ground radius leaves out
    // y: 4 + 36 = 40.
    EXPECT_NEAR(m_Object.m_Radius, std::sqrt(41.0f), 0.01f);
    EXPECT_NEAR(m_Object.m_GroundRadius, std::sqrt(40.0f), 0.01f);
}

TEST_F(ObjectTest, ColourChangesFollowTheStoredColourAndTheAlphaOnlyFlag)
{
    m_Object.AllocVertices(3);
    cRColour red(1, 0, 0, 1);
    m_Object.SetColour(red);
    EXPECT_EQ(m_Object.m_Colours[2].r, 255);
    EXPECT_EQ(m_Object.m_Colours[2].g, 0);

    // The same colour again writes nothing.
    m_Object.m_Colours[1].g = 77;
    // The 77 written by hand survives because the stored colour is already red. Direct writes to
    // m_Colours are therefore not undone by repeating the current colour.
    m_Object.SetColour(red);
    EXPECT_EQ(m_Object.m_Colours[1].g, 77);

    m_Object.SetAlpha(0.5f);
    // 0.5 × 255 is 127.5, so 128 shows rounding, not truncation; 0.25 further down likewise gives
    // 63.75 and becomes 64.
    EXPECT_EQ(m_Object.m_Colours[0].a, 128);
    EXPECT_EQ(m_Object.m_Colours[0].r, 255);
    EXPECT_EQ(m_Object.m_Colour.a, 0.5f);

    cRObject decal;
    decal.Clear();
    decal.m_Flags = ROBJECT_ALPHA_ONLY;
    decal.AllocVertices(2);
    decal.SetColour(cRColour(0, 0, 1, 0.25f));
    EXPECT_EQ(decal.m_Colours[1].r, 255);
    EXPECT_EQ(decal.m_Colours[1].b, 255);
    EXPECT_EQ(decal.m_Colours[1].a, 64);
    EXPECT_EQ(decal.m_Colour.r, 1.0f);
}

TEST_F(ObjectTest, RotatingUVsTurnsThePictureOneCornerAndFourTimesBack)
{
    FaceQuad f;
    SetFace(f, 0, 1, 2, 3, &m_A);
    const float start[4][2] = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}};
    memcpy(f.m_UV, start, sizeof start);
    f.RotateUVs();
    // Each corner takes the pair of the next one, and corner 3 takes corner 0's. Values are moved,
    // not computed, so four turns can be compared byte for byte.
    EXPECT_EQ(f.m_UV[0][0], 0.3f);
    EXPECT_EQ(f.m_UV[2][1], 0.8f);
    EXPECT_EQ(f.m_UV[3][0], 0.1f);
    for (int i = 0; i < 3; i++)
        f.RotateUVs();
    EXPECT_EQ(memcmp(f.m_UV, start, sizeof start), 0);
}

TEST_F(ObjectTest, CopyTakesTheMeshButNotWhatItDoesNotCopy)
{
    cRObject src;
    BuildCube(src, &m_A);
    // Set after BuildCube, which clears the object first. The uploaded, strip and UV flags
    // describe data the copy does not receive, so they must be missing from its flags.
    src.m_Flags |= ROBJECT_UPLOADED | ROBJECT_STRIP | ROBJECT_OUTLINED | ROBJECT_NO_FOG;
    src.AllocUVs();
    src.m_BlendMode = 5;
    src.m_GridWidth = 2.5f;
    src.m_Colours[3].g = 9;
    // A copy made into an object that held more vertices ends with exactly the source's.
    m_Object.AllocVertices(40);
    // AllocVertices alone would leave the count at 40, since a smaller request does not lower it;
    // the copy has to end at the source's 24.
    m_Object.CopyFrom(src);
    EXPECT_EQ(m_Object.m_Flags, ROBJECT_OUTLINED | ROBJECT_NO_FOG | ROBJECT_COLOURS);
    EXPECT_EQ(m_Object.m_BlendMode, 5);
    EXPECT_EQ(m_Object.m_GridWidth, 2.5f);
    EXPECT_EQ(m_Object.m_VertexCount, 24);
    EXPECT_EQ(m_Object.m_FaceCount, 6);
    EXPECT_EQ(memcmp(m_Object.m_Vertices, src.m_Vertices, 24 * sizeof(cRVector)), 0);
    EXPECT_EQ(memcmp(m_Object.m_Faces, src.m_Faces, 6 * sizeof(FaceQuad)), 0);
    EXPECT_EQ(m_Object.m_Colours[3].g, 9);
    EXPECT_EQ(m_Object.m_UVs, nullptr);
    EXPECT_EQ(m_Object.m_VertexBuffer, nullptr);
}

TEST_F(ObjectTest, NodeBakesItsPlacementIntoVerticesAndNormals)
{
    BuildGrid(m_Object, 1, 1, &m_A);
    m_Object.ComputeNormals();
    cRBodMatrix node;
    node.SetObject(&m_Object);
    node.m_Matrix.SetIdentity();
    node.m_Matrix.RotateZ(1.5707964f);   // +y turns to −x
    // Written after the rotation, so the shift itself is not turned: vertex 1 goes from (1,0,0) to
    // (0,1,0) and then to (10,1,0). The normal (0,1,0) is turned but takes no shift.
    node.m_Matrix.m[12] = 10;
    node.TransformObject(node.m_Matrix);
    ExpectNear(m_Object.m_Vertices[1], {10, 1, 0});
    ExpectNear(m_Object.m_Normals[0], {-1, 0, 0});

    node.m_Matrix.SetIdentity();
    node.m_Matrix.m[13] = 2;
    // Works from the node's own matrix, on vertices that already hold the first placement, so y
    // goes from 1 to 3. Successive bakes add up.
    node.BakeTransform();
    ExpectNear(m_Object.m_Vertices[1], {10, 3, 0});
    ExpectNear(m_Object.m_Normals[0], {-1, 0, 0});   // vertices only
}
