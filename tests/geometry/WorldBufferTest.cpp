/*
 * Tests the mesh that level objects are merged into, from its first upload to the quads finally
 * written for drawing. Most tests empty it with ClearWorldBuffer, fill it by hand or through
 * AppendObjectToWorld, run one or two steps, then read back counts, indices and log text. The
 * steps build on each other: faces are compared by vertex index, so equal vertices must be welded
 * before duplicate faces can be found, and the atlas step writes into buffers that an earlier
 * upload created. The fixture owns the world, its textures and the nodes made by Append.
 */
#include "geometry/WorldBuffer.h"

#include "core/RFixedSlots.h"
#include "shell/RBod.h"
#include "tests/geometry/GeometryFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>

namespace
{
    // A world buffer on the fake device, uploaded as start-up uploads it, with the eight
    // kept world entries of its own.
    class WorldBufferTest : public GeometryFixture
    {
    protected:
        void SetUp() override
        {
            GeometryFixture::SetUp();
            // The place in this list is the index by which the tests pick a texture: 1 is the
            // hole, 2 the floor, 5 the wall and 7 WallB. Reordering it would change both the faces
            // the tests build and the atlas rectangles they expect.
            const char* names[RFIXED_WORLD_TEXTURES] = {"Objects/World00/Env.tga",   "Objects/Universe/Hole.tga",
                                                        "Objects/World00/Floor.tga", "Objects/World00/Slide.tga",
                                                        "Objects/Universe/BasicsRamp.tga", "Objects/World00/Wall.tga",
                                                        "Objects/World00/WallA.tga", "Objects/World00/WallB.tga"};
            for (int k = 0; k < RFIXED_WORLD_TEXTURES; k++)
            {
                m_Textures[k] = MakeTexture(names[k]);
                // These pointers lead into the fixture's own array, so a test can tell textures
                // apart by address, as the EXPECT_EQ checks on m_Texture do.
                m_Fixed.m_World[k] = &m_Textures[k];
            }
            m_World.Clear();
            ObjectProcWorldBuffer(0, &m_World);
            m_World.m_Flags |= ROBJECT_WHOLE;
        }
        // Runs while the counts still stand at capacity, as SetUp leaves them, so the device
        // buffers get room for the largest world. Tests that write quads call it before
        // ClearWorldBuffer for that reason. It returns void because ASSERT_TRUE can only be used
        // in a void function.
        void Upload()
        {
            m_World.GroupFacesByTexture();
            GDX.UploadObject(&m_World);
            ASSERT_TRUE(m_World.IsUploaded());
        }

        // A floor square: its rim at -0.1 in one grey, one atlas face (0, 1, 3, 2).
        void BuildSquare(cRObject& o, float grey, cRTexture* texture, int flags = FACEQUAD_ATLAS)
        {
            o.Clear();
            o.AllocVertices(4);
            o.AllocFaceQuads(1);
            o.AllocColours();
            // The corners are laid out in two rows, not around the rim. That is why the face names
            // them 0, 1, 3, 2: in that order each corner is joined to a neighbour along an edge
            // and the quad does not cross itself.
            const cRVector corners[4] = {{0.5f, -0.1f, 0.5f}, {-0.5f, -0.1f, 0.5f}, {0.5f, -0.1f, -0.5f}, {-0.5f, -0.1f, -0.5f}};
            for (int i = 0; i < 4; i++)
            {
                o.m_Vertices[i] = corners[i];
                o.m_Colours[i].SetGrey(grey);
            }
            SetFace(o.m_Faces[0], 0, 1, 3, 2, texture);
            o.m_Faces[0].m_Flags = int16_t(flags);
        }

        // Places the object by a translation in x and z only, so heights pass through unchanged.
        // Each call makes a new node, which the fixture keeps until the test ends.
        void Append(cRObject& o, float x, float z, int useSecond = 0)
        {
            // The vector holds pointers, so a node keeps its address when a later Append makes the
            // vector grow.
            m_Nodes.emplace_back(std::make_unique<cRBodMatrix>());
            cRBodMatrix& node = *m_Nodes.back();
            node.m_Matrix.m[12] = x;
            node.m_Matrix.m[14] = z;
            node.SetObject(&o);
            AppendObjectToWorld(useSecond, &m_World, &node);
        }

        cRTexture* Floor() { return m_Fixed.m_World[2]; }

        cRTexture m_Textures[RFIXED_WORLD_TEXTURES];
        cRFixedTextures m_Fixed = {};
        cRObject m_World;
        std::vector<std::unique_ptr<cRBodMatrix>> m_Nodes;
    };

    // Gathers a face's corner positions without regard to their order, so a check still holds
    // after vertices are renumbered. A multiset keeps repeats: two corners welded together by
    // mistake would show up as a doubled position. Floats are compared exactly, so callers use
    // offsets that add without rounding.
    std::multiset<std::vector<float>> Positions(const cRObject& world, int face)
    {
        std::multiset<std::vector<float>> out;
        for (int k = 0; k < 4; k++)
        {
            const cRVector& p = world.m_Vertices[world.m_Faces[face].m_Index[k]];
            out.insert({p.x, p.y, p.z});
        }
        return out;
    }
}

TEST_F(WorldBufferTest, TheStartUploadGivesTheWholeCapacityAndSixIndicesAFace)
{
    ASSERT_EQ(m_World.m_VertexCount, WORLDBUFFER_VERTEX_MAX);
    ASSERT_EQ(m_World.m_FaceCount, WORLDBUFFER_FACE_MAX);
    EXPECT_TRUE(m_World.m_Flags & ROBJECT_COLOURS);
    EXPECT_EQ(m_World.m_GroupCapacity, WORLDBUFFER_GROUP_MAX);
    Upload();
    EXPECT_EQ(m_World.m_VertexBuffer->m_Count, WORLDBUFFER_VERTEX_MAX);
    // Each quad is drawn as two triangles, hence six indices for its four corners.
    EXPECT_EQ(m_World.m_IndexBuffer->m_Count, WORLDBUFFER_FACE_MAX * 6);

    // Clearing resets the counts but keeps the arrays, so the capacity must still read as the
    // maximum afterwards.
    ClearWorldBuffer(&m_World);
    EXPECT_EQ(m_World.m_VertexCount, 0);
    EXPECT_EQ(m_World.m_FaceCount, 0);
    EXPECT_EQ(m_World.m_VertexCapacity, WORLDBUFFER_VERTEX_MAX);
}

TEST_F(WorldBufferTest, NeighbouringFloorsWeldTheirSharedRimAndADifferentGreyStaysApart)
{
    struct cCase
    {
        float m_SecondGrey;
        int m_Pairs;
    };
    // The second square is one unit along x, so its corners 5 and 7 fall on the first square's
    // corners 0 and 2. With equal greys that gives two pairs; with 0.45 against 0.4 the positions
    // still match but the colours do not, and nothing may be welded.
    for (const cCase& c : {cCase{0.4f, 2}, cCase{0.45f, 0}})
    {
        SCOPED_TRACE(c.m_SecondGrey);
        cRObject a, b;
        BuildSquare(a, 0.4f, Floor());
        BuildSquare(b, c.m_SecondGrey, Floor());
        ClearWorldBuffer(&m_World);
        Append(a, 0.0f, 0.0f);
        Append(b, 1.0f, 0.0f);
        ASSERT_EQ(m_World.m_VertexCount, 8);
        ASSERT_EQ(m_World.m_FaceCount, 2);

        SimplifyWorldVertices(&m_World);

        EXPECT_EQ(m_World.m_VertexCount, 8) << "the count stays; the tail is named by no face";
        // Collects the distinct indices still in use. With two pairs, 5 becomes 0 and 7 becomes 2,
        // while the kept vertices 4 and 6 move to 4 and 5. Six indices remain and the highest is
        // 5.
        std::set<int> named;
        for (int f = 0; f < 2; f++)
            for (int k = 0; k < 4; k++)
                named.insert(m_World.m_Faces[f].m_Index[k]);
        EXPECT_EQ(int(named.size()), 8 - c.m_Pairs);
        EXPECT_EQ(*named.rbegin(), 7 - c.m_Pairs) << "the kept vertices fill the gaps in order";
        // Both squares still lie where they were put.
        EXPECT_EQ(Positions(m_World, 0), (std::multiset<std::vector<float>>{
                                             {0.5f, -0.1f, 0.5f}, {-0.5f, -0.1f, 0.5f}, {0.5f, -0.1f, -0.5f}, {-0.5f, -0.1f, -0.5f}}));
        EXPECT_EQ(Positions(m_World, 1), (std::multiset<std::vector<float>>{
                                             {1.5f, -0.1f, 0.5f}, {0.5f, -0.1f, 0.5f}, {1.5f, -0.1f, -0.5f}, {0.5f, -0.1f, -0.5f}}));
        EXPECT_NE(m_Log.Text().find("Vertex pairs " + std::to_string(c.m_Pairs) + "\n"), std::string::npos);
    }
}

// Uses hand-made vertices to pin down what counts as equal: positions compare as numbers, so -0
// matches 0 although the bytes differ, and the whole colour must match, alpha included.
TEST_F(WorldBufferTest, TheWeldKeepsTheFirstOfEqualVerticesAndCountsMinusZeroAsZero)
{
    ClearWorldBuffer(&m_World);
    // P, Q, P', R, Q with P' = P but for -0; R = P in another alpha.
    const cRVector points[5] = {{0.0f, 1.0f, 2.0f}, {3.0f, 4.0f, 5.0f}, {-0.0f, 1.0f, 2.0f}, {0.0f, 1.0f, 2.0f}, {3.0f, 4.0f, 5.0f}};
    for (int i = 0; i < 5; i++)
    {
        m_World.m_Vertices[i] = points[i];
        m_World.m_Colours[i].SetGrey(0.5f);
    }
    // Only this alpha separates R from P. If the comparison left alpha out, R would be welded onto
    // vertex 0 and the pair count would be 3.
    m_World.m_Colours[3].a = 254;
    m_World.m_VertexCount = 5;
    m_World.m_FaceCount = 2;
    SetFace(m_World.m_Faces[0], 0, 1, 2, 3, Floor());
    SetFace(m_World.m_Faces[1], 4, 3, 2, 1, Floor());

    SimplifyWorldVertices(&m_World);

    // Old indices 0 to 4 map to 0, 1, 0, 2, 1. The first face, 0 1 2 3, therefore reads 0 1 0 2,
    // and the second, 4 3 2 1, reads 1 2 0 1.
    const uint16_t first[4] = {0, 1, 0, 2}, second[4] = {1, 2, 0, 1};
    for (int k = 0; k < 4; k++)
    {
        EXPECT_EQ(m_World.m_Faces[0].m_Index[k], first[k]) << k;
        EXPECT_EQ(m_World.m_Faces[1].m_Index[k], second[k]) << k;
    }
    EXPECT_EQ(m_World.m_Vertices[1].x, 3.0f);
    EXPECT_EQ(m_World.m_Colours[2].a, 254) << "R moved down with its colour";
    EXPECT_NE(m_Log.Text().find("Vertex pairs 2\n"), std::string::npos);
}

// Faces that share the same four vertices are all removed, the first one included, whatever corner
// they start from or direction they run in. Nothing is kept as a representative, and an odd number
// of copies vanishes just as an even one does.
TEST_F(WorldBufferTest, FacesOnTheSameFourVerticesGoAllAtOnceAndOthersStay)
{
    struct cCase
    {
        const char* m_What;
        std::vector<std::vector<int>> m_Faces;
        std::vector<int> m_Kept;   // the faces left, by their place before
    };
    const cCase cases[] = {
        // Equal sums (16) and equal products of index + 1 (144), yet different vertices.
        {"sum and product alike", {{0, 1, 7, 8}, {0, 2, 3, 11}}, {0, 1}},
        {"corner order turned", {{0, 1, 7, 8}, {4, 5, 6, 9}, {8, 7, 1, 0}}, {1}},
        {"three copies", {{1, 2, 3, 4}, {4, 3, 2, 1}, {2, 3, 4, 1}, {5, 6, 7, 8}}, {3}},
        {"one vertex named twice", {{0, 1, 1, 2}, {0, 1, 2, 2}}, {0, 1}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_What);
        ClearWorldBuffer(&m_World);
        // Twelve covers the highest index in the table, 11. The positions are left unset because
        // this step looks at the indices alone.
        m_World.m_VertexCount = 12;
        m_World.m_FaceCount = int(c.m_Faces.size());
        for (size_t f = 0; f < c.m_Faces.size(); f++)
        {
            const std::vector<int>& i = c.m_Faces[f];
            SetFace(m_World.m_Faces[f], i[0], i[1], i[2], i[3], Floor());
            m_World.m_Faces[f].m_UV[0][0] = float(f);   // tells the faces apart
            // A stale mark must not cause a removal, so the step has to clear the flag before it
            // sets its own marks. The loop below also checks that no kept face still carries it.
            m_World.m_Faces[f].m_Flags = FACEQUAD_REMOVED;   // left over from an earlier pass
        }

        SimplifyWorldFaces(&m_World);

        ASSERT_EQ(m_World.m_FaceCount, int(c.m_Kept.size()));
        // The kept faces must close up to the front in their former order. In the turned-corner
        // case, face 1 is the only one left and moves to place 0.
        for (size_t k = 0; k < c.m_Kept.size(); k++)
        {
            EXPECT_EQ(m_World.m_Faces[k].m_UV[0][0], float(c.m_Kept[k]));
            EXPECT_EQ(m_World.m_Faces[k].m_Flags & FACEQUAD_REMOVED, 0);
        }
        std::string removed = "Faces Removed " + std::to_string(c.m_Faces.size() - c.m_Kept.size()) + "\n";
        EXPECT_NE(m_Log.Text().find("Simplify World Faces End\n" + removed), std::string::npos);
    }
}

// Runs the two simplify steps together on appended objects. Each append brings vertices of its
// own, so the two cubes share no index until the weld; without it, the face step would find no
// copies.
TEST_F(WorldBufferTest, ACubeLaidTwiceInOnePlaceVanishesAndTheFloorBesideItStays)
{
    cRObject cube, square;
    cRTexture* wall = m_Fixed.m_World[5];
    BuildCube(cube, wall);
    BuildSquare(square, 0.4f, Floor());
    ClearWorldBuffer(&m_World);
    // The square is appended between the cubes, so its face has to move to the front once the
    // faces on both sides of it are gone.
    Append(cube, 3.0f, 2.0f);
    Append(square, 0.0f, 0.0f);
    Append(cube, 3.0f, 2.0f);

    SimplifyWorldVertices(&m_World);
    SimplifyWorldFaces(&m_World);

    ASSERT_EQ(m_World.m_FaceCount, 1);
    EXPECT_EQ(m_World.m_Faces[0].m_Texture, Floor());
    EXPECT_EQ(Positions(m_World, 0), (std::multiset<std::vector<float>>{
                                         {0.5f, -0.1f, 0.5f}, {-0.5f, -0.1f, 0.5f}, {0.5f, -0.1f, -0.5f}, {-0.5f, -0.1f, -0.5f}}));
}

TEST_F(WorldBufferTest, FacesOfOneTextureGatherInTheOrderTheScanMeetsThem)
{
    cRTexture* a = Floor();
    cRTexture* b = m_Fixed.m_World[5];
    cRTexture* order[] = {a, b, a, b, a};
    ClearWorldBuffer(&m_World);
    m_World.m_FaceCount = 5;
    // All four corners carry the face's starting place, so index 0 afterwards tells where the face
    // came from. No vertices are set up, since the sort needs only the textures.
    for (int f = 0; f < 5; f++)
        SetFace(m_World.m_Faces[f], f, f, f, f, order[f]);

    SortWorldFacesByTexture(&m_World);

    // The first texture's faces must keep their order: 0, 2, 4.
    const int wantA[3] = {0, 2, 4};
    for (int f = 0; f < 3; f++)
    {
        EXPECT_EQ(m_World.m_Faces[f].m_Texture, a);
        EXPECT_EQ(m_World.m_Faces[f].m_Index[0], wantA[f]);
    }
    // Faces of the second texture are compared as a set, because gathering the first texture may
    // shuffle them. Only their being together, after the others, is required.
    std::set<int> bs;
    for (int f = 3; f < 5; f++)
    {
        EXPECT_EQ(m_World.m_Faces[f].m_Texture, b);
        bs.insert(m_World.m_Faces[f].m_Index[0]);
    }
    EXPECT_EQ(bs, (std::set<int>{1, 3}));
}

// Each case appends one square through a node with a placement of its own, then checks the moved
// vertex, the shifted indices and one mapped UV. The low byte of the first argument chooses the
// second object, and its UVs are taken over unmapped even on an atlas face.
TEST_F(WorldBufferTest, AnAppendMovesByTheNodeAndMapsAtlasFacesAndWallBlocksByItsTexturePlacement)
{
    struct cCase
    {
        const char* m_What;
        int m_UseSecond;
        uint32_t m_ObjectFlags;
        int m_FaceFlags;
        float m_U, m_V;   // what corner 1, UV (1, 0), becomes
    };
    // The node: offsets (0.25, 0.5), divisors 2 and 4.
    const cCase cases[] = {
        {"atlas face", 0, 0, FACEQUAD_ATLAS, 1.25f, 0.5f},
        {"plain face", 0, 0, 0, 1.0f, 0.0f},
        {"wall block", 0, ROBJECT_SCROLLING | ROBJECT_WALL, 0, 0.75f, 0.25f},
        {"wall flag alone", 0, ROBJECT_WALL, 0, 1.0f, 0.0f},
        {"atlas face of a wall block", 0, ROBJECT_SCROLLING | ROBJECT_WALL, FACEQUAD_ATLAS, 1.25f, 0.5f},
        {"second object", 0x101, 0, FACEQUAD_ATLAS, 1.0f, 0.0f},
        {"second object, high byte only", 0x100, 0, FACEQUAD_ATLAS, 1.25f, 0.5f},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_What);
        cRObject first, second;
        BuildSquare(first, 0.4f, Floor(), c.m_FaceFlags);
        BuildSquare(second, 0.4f, Floor(), c.m_FaceFlags);
        first.m_Flags |= c.m_ObjectFlags;
        second.m_Flags |= c.m_ObjectFlags;
        second.m_Vertices[0].y = 7.0f;   // tells the two apart
        cRBodMatrix node;
        node.m_Matrix.m[12] = 2.0f;
        node.m_Matrix.m[13] = 0.5f;
        node.m_Matrix.m[14] = -3.0f;
        node.m_TextureUOffset = 0.25f;
        node.m_TextureVOffset = 0.5f;
        node.m_TextureUDivisor = 2.0f;
        node.m_TextureVDivisor = 4.0f;
        node.SetObject(&first);
        node.SetSecondObject(&second);
        ClearWorldBuffer(&m_World);
        cRObject lead;
        BuildSquare(lead, 0.4f, Floor());
        Append(lead, 0.0f, 0.0f);   // the node's indices follow the world's four

        AppendObjectToWorld(c.m_UseSecond, &m_World, &node);

        ASSERT_EQ(m_World.m_VertexCount, 8);
        ASSERT_EQ(m_World.m_FaceCount, 2);
        // Mirrors the low-byte rule, so the expected height is 7.5 for the second object and -0.1
        // + 0.5 for the first.
        bool useSecond = (c.m_UseSecond & 0xFF) != 0;
        EXPECT_EQ(m_World.m_Vertices[4].x, 2.5f);
        EXPECT_EQ(m_World.m_Vertices[4].y, (useSecond ? 7.0f : -0.1f) + 0.5f);
        EXPECT_EQ(m_World.m_Vertices[4].z, -2.5f);
        // A grey of 0.4 is stored as 0.4 * 255 = 102.
        EXPECT_EQ(m_World.m_Colours[4].r, 102);
        const FaceQuad& face = m_World.m_Faces[1];
        EXPECT_EQ(face.m_Flags, c.m_FaceFlags);
        EXPECT_EQ(face.m_Texture, Floor());
        EXPECT_EQ((std::vector<int>{face.m_Index[0], face.m_Index[1], face.m_Index[2], face.m_Index[3]}),
                  (std::vector<int>{4, 5, 7, 6}));
        EXPECT_FLOAT_EQ(face.m_UV[1][0], c.m_U);
        EXPECT_FLOAT_EQ(face.m_UV[1][1], c.m_V);
    }
}

// The limit has two sides: a total equal to the capacity is logged but accepted, and a larger
// total is logged and refused as a whole. Vertices and faces are checked one after the other with
// the same pattern.
TEST_F(WorldBufferTest, ReachingACapacityIsReportedAndPassingOneRefusesTheWholeAppend)
{
    cRObject many, one;
    many.Clear();
    // Together with the four vertices of the first square this makes exactly 65535, the capacity.
    many.AllocVertices(WORLDBUFFER_VERTEX_MAX - 4);
    many.AllocFaceQuads(0);
    BuildSquare(one, 0.4f, Floor());
    ClearWorldBuffer(&m_World);
    Append(one, 0.0f, 0.0f);
    std::string before = m_Log.Text();
    EXPECT_EQ(before.find("Overflow"), std::string::npos);

    Append(many, 0.0f, 0.0f);
    EXPECT_EQ(m_World.m_VertexCount, WORLDBUFFER_VERTEX_MAX) << "exactly full still fits";
    EXPECT_NE(m_Log.Text().find("Object Vertex Buffer Overflow 65535"), std::string::npos);

    // 65535 + 4 = 65539 is too many vertices. The face would still fit, which shows that one
    // failed check holds back both arrays.
    Append(one, 0.0f, 0.0f);
    EXPECT_EQ(m_World.m_VertexCount, WORLDBUFFER_VERTEX_MAX);
    EXPECT_EQ(m_World.m_FaceCount, 1) << "the face of a refused append is not taken either";
    EXPECT_NE(m_Log.Text().find("Object Vertex Buffer Overflow 65539"), std::string::npos);

    cRObject faces;
    faces.Clear();
    faces.AllocVertices(1);
    // One face is already in the world, so this brings the total to exactly 32767.
    faces.AllocFaceQuads(WORLDBUFFER_FACE_MAX - 1);
    ClearWorldBuffer(&m_World);
    Append(one, 0.0f, 0.0f);
    Append(faces, 0.0f, 0.0f);
    EXPECT_EQ(m_World.m_FaceCount, WORLDBUFFER_FACE_MAX);
    EXPECT_NE(m_Log.Text().find("Object Facequads Buffer Overflow 32767"), std::string::npos);
    Append(one, 0.0f, 0.0f);
    EXPECT_EQ(m_World.m_FaceCount, WORLDBUFFER_FACE_MAX);
    // Four vertices from the square and one from the face-heavy object. The refused square would
    // have made it 9, though there was ample room for its vertices.
    EXPECT_EQ(m_World.m_VertexCount, 5);
    EXPECT_NE(m_Log.Text().find("Object Facequads Buffer Overflow 32768"), std::string::npos);
}

TEST_F(WorldBufferTest, AFloorFaceIsWrittenInsideTheFloorsAtlasRectangleAndAnAtlasFaceOneSquareOn)
{
    Upload();
    for (int flags : {0, FACEQUAD_ATLAS})
    {
        SCOPED_TRACE(flags);
        ClearWorldBuffer(&m_World);
        m_World.m_VertexCount = 4;
        m_World.m_FaceCount = 1;
        for (int i = 0; i < 4; i++)
        {
            m_World.m_Vertices[i] = {float(i), 0.0f, 1.0f};
            m_World.m_Colours[i].SetGrey(0.2f * float(i));
        }
        // The corners are named backwards so that written vertex k must come from world vertex 3 -
        // k. Copying the vertices in array order would fail the x and colour checks below.
        SetFace(m_World.m_Faces[0], 3, 2, 1, 0, Floor());
        m_World.m_Faces[0].m_Flags = int16_t(flags);

        WriteWorldAtlasQuads(&m_World, 4.0f, m_Fixed);

        const cGDXVertex* v = reinterpret_cast<const cGDXVertex*>(m_World.m_VertexBuffer->m_Buffer->m_Data);
        const uint16_t* index = reinterpret_cast<const uint16_t*>(m_World.m_IndexBuffer->m_Buffer->m_Data);
        // The floor's rectangle is half the atlas wide and high, drawn in by one texel on each
        // side, which leaves 0.5 - 2 / 1024.
        const float texel = 1.0f / 1024.0f, size = 0.5f - 2.0f * texel;
        // An atlas face lies further down by one square, the inner size divided by the 4.0 passed
        // to WriteWorldAtlasQuads: about 0.1245.
        float shift = flags ? size / 4.0f : 0.0f;
        const float wantU[4] = {texel, 0.5f - texel, 0.5f - texel, texel};
        // V is turned over on the way: a face V of 0 lands on the rectangle's lower edge, 0.5 -
        // texel, and 1 on its upper edge.
        const float wantV[4] = {0.5f - texel, 0.5f - texel, texel, texel};
        for (int k = 0; k < 4; k++)
        {
            EXPECT_FLOAT_EQ(v[k].u, wantU[k]) << k;
            EXPECT_FLOAT_EQ(v[k].v, wantV[k] + shift) << k;
            EXPECT_EQ(v[k].x, float(3 - k));
            cRColour32 c;
            c.SetGrey(0.2f * float(3 - k));
            EXPECT_EQ(memcmp(&v[k].m_Colour, &c, 4), 0) << k;
        }
        EXPECT_EQ((std::vector<int>(index, index + 6)), (std::vector<int>{0, 1, 2, 0, 2, 3}));
        EXPECT_EQ(m_World.m_BufferVertexCount, 4);
        EXPECT_EQ(m_World.m_GroupCount, 1);
        EXPECT_EQ(m_World.m_GroupFirstIndex[0], 0);
        EXPECT_EQ(m_World.m_GroupPrimitives[0], 2);
        // The whole world becomes a single group drawn with texture 0, not with the texture the
        // face names.
        EXPECT_EQ(m_World.m_GroupTextures[0], m_Fixed.m_World[0]);
    }
}

TEST_F(WorldBufferTest, UnknownTexturesAreReportedAndTakeTheRectangleBefore)
{
    Upload();
    cRTexture odd = MakeTexture("Objects/Odd.tga");
    ClearWorldBuffer(&m_World);
    m_World.m_VertexCount = 4;
    // The order matters because an unknown or null texture reuses the rectangle of the face before
    // it. The first face has none before it and falls back to the floor.
    cRTexture* faces[] = {&odd, m_Fixed.m_World[7], &odd, nullptr, m_Fixed.m_World[1]};
    m_World.m_FaceCount = 5;
    for (int f = 0; f < 5; f++)
    {
        SetFace(m_World.m_Faces[f], 0, 1, 2, 3, faces[f]);
        m_World.m_Faces[f].m_UV[0][0] = 0.0f;
        m_World.m_Faces[f].m_UV[0][1] = 1.0f;   // corner 0 lands on its rectangle's top left
    }

    WriteWorldAtlasQuads(&m_World, 4.0f, m_Fixed);

    const cGDXVertex* v = reinterpret_cast<const cGDXVertex*>(m_World.m_VertexBuffer->m_Buffer->m_Data);
    const float texel = 1.0f / 1024.0f;
    // Floor for the unknown first face, then WallB, WallB again, WallB again, Hole.
    const float wantU[5] = {0.0f, 0.75f, 0.75f, 0.75f, 0.75f};
    const float wantV[5] = {0.0f, 0.5f, 0.5f, 0.5f, 0.75f};
    for (int f = 0; f < 5; f++)
    {
        // Every face writes four vertices of its own, even when faces share world vertices, so
        // face f starts at f * 4.
        EXPECT_FLOAT_EQ(v[f * 4].u, wantU[f] + texel) << f;
        EXPECT_FLOAT_EQ(v[f * 4].v, wantV[f] + texel) << f;
    }
    std::string log = m_Log.Text();
    size_t first = log.find("Unknown Tile Texture Objects/Odd.tga");
    ASSERT_NE(first, std::string::npos);
    // The second search starts past the first hit: the report comes for each face concerned, not
    // once for each texture.
    EXPECT_NE(log.find("Unknown Tile Texture Objects/Odd.tga", first + 1), std::string::npos);
    EXPECT_NE(log.find("Unknown Tile Texture (none)"), std::string::npos);
}

TEST_F(WorldBufferTest, AWorldPastTheAtlasLimitIsCutAfterItsLastWholeQuad)
{
    Upload();
    ClearWorldBuffer(&m_World);
    m_World.m_VertexCount = 4;
    // The faces can share four world vertices, but written out they would need 80000, more than
    // 16-bit indices can name.
    m_World.m_FaceCount = 20000;
    for (int f = 0; f < m_World.m_FaceCount; f++)
        SetFace(m_World.m_Faces[f], 0, 1, 2, 3, Floor());

    WriteWorldAtlasQuads(&m_World, 8.0f, m_Fixed);

    EXPECT_EQ(m_World.m_BufferVertexCount, 16359 * 4);
    EXPECT_EQ(m_World.m_GroupPrimitives[0], 16359 * 2);
    const uint16_t* index = reinterpret_cast<const uint16_t*>(m_World.m_IndexBuffer->m_Buffer->m_Data);
    // The last corner of the last quad: 16358 * 4 + 3 = 65435, which still fits a 16-bit index.
    EXPECT_EQ(index[16358 * 6 + 5], 16358 * 4 + 3);
    EXPECT_EQ(index[16359 * 6], 0) << "nothing written past the last quad";
}

// Giving the pages back is allowed only while the buffer is still the untouched reserve. The
// arrays stay readable and usable afterwards, and the counts do not change.
TEST_F(WorldBufferTest, PagesGivenBackAfterTheStartUploadReadAsTheEmptyReserveAndAFilledBufferKeepsItsOwn)
{
    Upload();
    ReleaseWorldBufferPages(&m_World);
    EXPECT_EQ(m_Log.Count("World buffer released"), 0);
    EXPECT_EQ(m_World.m_VertexCount, WORLDBUFFER_VERTEX_MAX);
    EXPECT_EQ(m_World.m_FaceCount, WORLDBUFFER_FACE_MAX);
    const FaceQuad empty = {};
    // The first, middle and last of each array.
    for (int part = 0; part < 3; part++)
    {
        SCOPED_TRACE(part);
        // Multiplying before dividing gives the first, middle and last index: 0, 32767 and 65534
        // for vertices, 0, 16383 and 32766 for faces.
        const int vertex = (WORLDBUFFER_VERTEX_MAX - 1) * part / 2, face = (WORLDBUFFER_FACE_MAX - 1) * part / 2;
        EXPECT_EQ(m_World.m_Vertices[vertex].x, 0.0f);
        EXPECT_EQ(m_World.m_Vertices[vertex].z, 0.0f);
        EXPECT_EQ(m_World.m_Colours[vertex].a, 255) << "the colours stay white";
        EXPECT_EQ(m_World.m_Colours[vertex].r, 255);
        EXPECT_EQ(memcmp(&m_World.m_Faces[face], &empty, sizeof empty), 0);
    }

    // World construction fills it as it fills a fresh reserve.
    cRObject square;
    BuildSquare(square, 0.4f, Floor());
    ClearWorldBuffer(&m_World);
    Append(square, 2.0f, 0.0f);
    ASSERT_EQ(m_World.m_FaceCount, 1);
    EXPECT_EQ(Positions(m_World, 0), (std::multiset<std::vector<float>>{
                                         {2.5f, -0.1f, 0.5f}, {1.5f, -0.1f, 0.5f}, {2.5f, -0.1f, -0.5f}, {1.5f, -0.1f, -0.5f}}));

    // Once filled, the buffer holds a level: its pages are not given back.
    ReleaseWorldBufferPages(&m_World);
    // The refusal is logged once, and the checks after it show that the appended square is still
    // intact.
    EXPECT_EQ(m_Log.Count("World buffer released after it was filled"), 1);
    EXPECT_EQ(Positions(m_World, 0), (std::multiset<std::vector<float>>{
                                         {2.5f, -0.1f, 0.5f}, {1.5f, -0.1f, 0.5f}, {2.5f, -0.1f, -0.5f}, {1.5f, -0.1f, -0.5f}}));
    EXPECT_EQ(m_World.m_Faces[0].m_Texture, Floor());
}

TEST_F(WorldBufferTest, AMeshWhoseArraysWereReleasedIsReportedByEveryWorldStepAndLeftAlone)
{
    Upload();
    // A released second model offered to the merge adds nothing to the world.
    cRObject square, second;
    BuildSquare(square, 0.4f, Floor());
    BuildSquare(second, 0.6f, Floor());
    second.GroupFacesByTexture();
    GDX.UploadObject(&second);
    second.ReleaseArrays();
    ClearWorldBuffer(&m_World);
    cRBodMatrix node;
    node.SetObject(&square);
    node.SetSecondObject(&second);
    // The first object is whole, but the argument selects the second, so it is the chosen object's
    // arrays that are tested. Nothing is appended in its place.
    AppendObjectToWorld(1, &m_World, &node);
    EXPECT_EQ(m_Log.Count("AppendObjectToWorld: Object arrays released after upload"), 1);
    EXPECT_EQ(m_World.m_VertexCount, 0);
    EXPECT_EQ(m_World.m_FaceCount, 0);

    // A released world takes no step of world construction.
    m_World.ReleaseArrays();
    const struct
    {
        const char* m_Step;
        std::function<void(cRObject*)> m_Run;
    } STEPS[] = {
        {"AppendObjectToWorld", [&](cRObject* w) { AppendObjectToWorld(0, w, &node); }},
        {"SimplifyWorldVertices", SimplifyWorldVertices},
        {"SimplifyWorldFaces", SimplifyWorldFaces},
        {"SortWorldFacesByTexture", SortWorldFacesByTexture},
        {"WriteWorldAtlasQuads", [&](cRObject* w) { WriteWorldAtlasQuads(w, 4.0f, m_Fixed); }},
        {"ReleaseWorldBufferPages", ReleaseWorldBufferPages},
    };
    for (const auto& step : STEPS)
    {
        SCOPED_TRACE(step.m_Step);
        const std::string report = std::string(step.m_Step) + ": Object arrays released after upload";
        // Taken afresh for each step, since the merge above has already logged the
        // AppendObjectToWorld message once.
        const int before = m_Log.Count(report);
        const int primitives = m_World.m_GroupPrimitives[0];
        step.m_Run(&m_World);
        EXPECT_EQ(m_Log.Count(report), before + 1);
        EXPECT_EQ(m_World.m_Vertices, nullptr);
        EXPECT_EQ(m_World.m_Faces, nullptr);
        // The group data left by the upload must survive, so a refused step does not change what
        // is drawn.
        EXPECT_EQ(m_World.m_GroupPrimitives[0], primitives);
    }
}
