// Mesh upload and drawing on the recording fake device: split vertices, flipped v, the
// triangle list, stitched strips, the pass filter, outlines and the build pass.

#include "tests/gdx/GdxFixture.h"
#include "tests/gdx/ObjectTestSupport.h"

#include "gdx/RLoadingScreen.h"
#include "shell/RBod.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace
{
    // A corner as the screen sees it: position and texture coordinates.
    typedef std::tuple<float, float, float, float, float> tCorner;
    // Tuples and arrays compare element by element with exact float equality, which is what lets
    // whole lists of triangles be sorted and compared with ==. A rounding difference in one
    // coordinate makes two triangles different.
    typedef std::array<tCorner, 3> tTriangle;

    // Rotates the corners until the smallest comes first. (b, c, a) and (c, a, b) both become (a,
    // b, c), while the reversed (a, c, b) stays as it is, so a triangle with flipped winding
    // doesn't match.
    tTriangle Canonical(tTriangle t)
    {
        // The same triangle from whichever corner, the winding kept.
        int first = 0;
        // The strict comparison keeps the earliest of equal corners. A triangle whose smallest
        // corner occurs twice can therefore come out differently from different starting corners.
        for (int k = 1; k < 3; k++)
            if (t[k] < t[first])
                first = k;
        return {t[first], t[(first + 1) % 3], t[(first + 2) % 3]};
    }

    // Fixture for meshes on the recording fake device. The helpers below turn faces, list buffer
    // and strip buffer into the same sorted form, so a test can compare what an object asks for
    // with what its buffers would draw.
    class MeshTest : public GdxFixture
    {
    protected:
        static void SetUpTestSuite() { RShellInitMaths(); }
        void SetUp() override
        {
            // The base fixture and the device come first; the object is then cleared so that each
            // test starts from an empty mesh.
            GdxFixture::SetUp();
            StartDevice();
            m_Object.Clear();
        }
        void TearDown() override
        {
            // The base teardown runs while m_Memory still exists. The reset then drops the tracker
            // before the destructors of the object and the textures run.
            GdxFixture::TearDown();
            m_Memory.reset();
        }

        // Looks straight into the fake buffer's storage without a Lock, so reading doesn't disturb
        // the lock counts some tests compare. The object must have a vertex buffer: after a
        // refused upload the pointer is null.
        cGDXVertex* Vertices(cRObject& o) { return reinterpret_cast<cGDXVertex*>(o.m_VertexBuffer->m_Buffer->m_Data); }
        uint16_t* Indices(cDXIndexBuffer* b) { return reinterpret_cast<uint16_t*>(b->m_Buffer->m_Data); }
        // Fetches what a draw would fetch for buffer index i. Colour is left out, so tinting an
        // object doesn't change its triangles.
        tCorner Corner(cRObject& o, int i)
        {
            const cGDXVertex& v = Vertices(o)[i];
            return {v.x, v.y, v.z, v.u, v.v};
        }

        // The triangles the faces ask for, with v flipped as the upload stores it.
        std::vector<tTriangle> FaceTriangles(const cRObject& o)
        {
            std::vector<tTriangle> out;
            for (int f = 0; f < o.m_FaceCount; f++)
            {
                const FaceQuad& face = o.m_Faces[f];
                auto c = [&](int k) {
                    const cRVector& p = o.m_Vertices[face.m_Index[k]];
                    // The same 1 - v as the upload is expected to store: a face's v of 0.25 is
                    // looked for as 0.75. The comparison is exact, so another way of computing it
                    // could fail on rounding alone.
                    return tCorner{p.x, p.y, p.z, face.m_UV[k][0], 1.0f - face.m_UV[k][1]};
                };
                out.push_back(Canonical({c(0), c(1), c(2)}));
                // A quad is cut from corner 0 to corner 2, giving (0, 1, 2) and (0, 2, 3). The
                // buffers have to use the same diagonal; cutting from 1 to 3 would cover the same
                // area but fail the comparison.
                if (!face.IsTriangle())
                    out.push_back(Canonical({c(0), c(2), c(3)}));
            }
            // Sorting makes the order of drawing irrelevant. Duplicates stay in, so a triangle
            // drawn twice or left out still shows.
            std::sort(out.begin(), out.end());
            return out;
        }

        // The triangles the strip buffer draws, joins left out.
        std::vector<tTriangle> StripTriangles(cRObject& o)
        {
            std::vector<tTriangle> out;
            uint16_t* s = Indices(o.m_StripBuffer);
            // Each run of three neighbouring indices is one triangle: 8 indices give 6 runs, and
            // fewer than 3 give none.
            for (int p = 0; p + 2 < o.m_StripIndexCount; p++)
            {
                // Strips are stitched by repeating indices, and a run with a repeated index has no
                // area. Such runs are skipped here, but they still advance p and so count towards
                // the odd and even places below.
                if (s[p] == s[p + 1] || s[p + 1] == s[p + 2] || s[p] == s[p + 2])
                    continue;
                // The winding alternates along a strip, so odd places swap their first two
                // corners. Indices 0, 1, 2, 3 give (0, 1, 2) and then (2, 1, 3). The place in the
                // strip decides, not the number of triangles kept so far.
                if (p & 1)
                    out.push_back(Canonical({Corner(o, s[p + 1]), Corner(o, s[p]), Corner(o, s[p + 2])}));
                else
                    out.push_back(Canonical({Corner(o, s[p]), Corner(o, s[p + 1]), Corner(o, s[p + 2])}));
            }
            std::sort(out.begin(), out.end());
            return out;
        }

        // Reads three indices per triangle over all groups together, whatever texture each group
        // has.
        std::vector<tTriangle> ListTriangles(cRObject& o)
        {
            std::vector<tTriangle> out;
            uint16_t* s = Indices(o.m_IndexBuffer);
            for (int i = 0; i + 2 < o.m_IndexCount; i += 3)
                out.push_back(Canonical({Corner(o, s[i]), Corner(o, s[i + 1]), Corner(o, s[i + 2])}));
            std::sort(out.begin(), out.end());
            return out;
        }

        void Upload(cRObject& o)
        {
            // Grouping comes before the upload, which lays its index ranges out by texture group.
            // A test must therefore set textures and flags on the object before it calls this.
            o.GroupFacesByTexture();
            GDX.UploadObject(&o);
        }

        // Counts draws since the counts were last cleared. Tests that don't call ClearCounts see a
        // running total.
        int Draws() { return m_Fake->m_Calls[DXCALL_DRAWINDEXEDPRIMITIVE]; }

        // Declared first, so the tracker is constructed before the object and the textures below
        // it.
        std::unique_ptr<TrackedMemory> m_Memory = std::make_unique<TrackedMemory>();
        cRObject m_Object;
        cRTexture m_A = MakeTexture("A.tga"), m_B = MakeTexture("B.tga");
        cRTexture m_Alpha = MakeTexture("Alpha.tga", RTEXTURE_ALPHA);
        LogCapture m_Log;
    };
}

TEST_F(MeshTest, QuadUploadsFourVerticesWithVFlippedAndTwoTriangles)
{
    BuildGrid(m_Object, 1, 1, &m_A);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    memcpy(m_Object.m_Faces[0].m_UV, uv, sizeof uv);
    Upload(m_Object);
    ASSERT_TRUE(m_Object.IsUploaded());
    EXPECT_FALSE(m_Object.m_Flags & ROBJECT_STRIP);
    ASSERT_EQ(m_Object.m_BufferVertexCount, 4);
    // The v of each corner after the flip: 0, 0, 1, 1 become 1, 1, 0, 0. The u values go through
    // unchanged.
    const float v[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(Vertices(m_Object)[i].u, uv[i][0]);
        EXPECT_EQ(Vertices(m_Object)[i].v, v[i]);
        EXPECT_EQ(Vertices(m_Object)[i].m_Colour, 0xFFFFFFFFu);
    }
    ASSERT_EQ(m_Object.m_IndexCount, 6);
    // Both triangles start at corner 0. The raw comparison fixes the exact order of the indices,
    // not merely which triangles they form.
    const uint16_t want[6] = {0, 1, 2, 0, 2, 3};
    EXPECT_EQ(memcmp(Indices(m_Object.m_IndexBuffer), want, sizeof want), 0);
    EXPECT_EQ(m_Object.m_GroupPrimitives[0], 2);
    EXPECT_EQ(m_Object.m_GroupTextures[0], &m_A);
    EXPECT_EQ(m_Object.m_GroupFirstIndex[0], 0);
}

// Two triangles have six corners but name five vertices, as both use vertex 1. The buffer holds 5
// vertices when the coordinates at that corner agree and 6 when they differ.
TEST_F(MeshTest, CornersSplitOnlyWhereTheirTextureCoordinatesDiffer)
{
    struct
    {
        const char* m_Name;
        uint32_t m_Flags;
        float m_SecondU;   // u of the shared corner on the second face
        int m_Vertices;
    } cases[] = {
        {"same coordinates share a vertex", 0, 0.0f, 5},
        {"other coordinates split it", 0, 0.5f, 6},
        {"a whole mesh never splits", ROBJECT_WHOLE, 0.5f, 5},
    };
    // In the whole mesh the two faces disagree about u at vertex 1 and still share it. The test
    // counts vertices and doesn't say which face's coordinate is kept.
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        cRObject o;
        o.Clear();
        o.m_Flags = c.m_Flags;
        o.AllocVertices(5);
        o.AllocFaceQuads(2);
        cRVector* v = o.m_Vertices;
        v[0] = {0, 0, 0}; v[1] = {1, 0, 0}; v[2] = {1, 0, 1}; v[3] = {2, 0, 0}; v[4] = {2, 0, 1};
        SetTriangle(o.m_Faces[0], 0, 1, 2, &m_A);
        SetTriangle(o.m_Faces[1], 1, 3, 4, &m_A);
        // Corner 1 of face 0 and corner 0 of face 1 are vertex 1.
        o.m_Faces[0].m_UV[1][0] = 0.0f;
        o.m_Faces[0].m_UV[1][1] = 0.0f;
        o.m_Faces[1].m_UV[0][0] = c.m_SecondU;
        o.m_Faces[1].m_UV[0][1] = 0.0f;
        Upload(o);
        EXPECT_EQ(o.m_BufferVertexCount, c.m_Vertices);
        EXPECT_EQ(ListTriangles(o).size(), 2u);
    }
}

// A grid of w by h quads has (w + 1) * (h + 1) vertices, so 3 by 1 gives 8 and 2 by 2 gives 9: the
// first two cases stand on either side of the size at which a strip is made.
TEST_F(MeshTest, OneTextureMeshOfNineVerticesBecomesOneStitchedStrip)
{
    struct
    {
        const char* m_Name;
        int m_W, m_H;
        uint32_t m_Flags;
        bool m_Strip;
    } cases[] = {
        {"3 by 1 grid: 8 vertices stay a list", 3, 1, 0, false},
        {"2 by 2 grid: 9 vertices", 2, 2, 0, true},
        {"6 by 5 grid", 6, 5, 0, true},
        {"whole mesh stays a list", 6, 5, ROBJECT_WHOLE, false},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        cRObject o;
        BuildGrid(o, c.m_W, c.m_H, &m_A);
        o.m_Flags |= c.m_Flags;
        Upload(o);
        ASSERT_EQ((o.m_Flags & ROBJECT_STRIP) != 0, c.m_Strip);
        // Checked before the strip cases part from the others: a mesh with a strip still has a
        // complete triangle list beside it.
        EXPECT_EQ(ListTriangles(o), FaceTriangles(o));
        if (!c.m_Strip)
        {
            EXPECT_EQ(o.m_GroupPrimitives[0], c.m_W * c.m_H * 2);
            continue;
        }
        // A strip of n indices is drawn as n - 2 primitives. That includes the flat triangles of
        // the joins, so the number can exceed the two per quad of a list.
        EXPECT_EQ(o.m_GroupPrimitives[0], o.m_StripIndexCount - 2);
        ASSERT_NE(o.m_StripBuffer, nullptr);
        EXPECT_EQ(memcmp(Indices(o.m_StripBuffer), o.m_StripIndices, o.m_StripIndexCount * 2), 0);
        // The strip draws the faces' triangles, each with its winding.
        EXPECT_EQ(StripTriangles(o), FaceTriangles(o));
        // Its vertices are numbered in the order it first uses them.
        int highest = -1;
        // A new vertex may be at most one above the highest seen so far: 0, 1, 2, 1, 3 passes,
        // while 0, 2 fails at the 2.
        for (int p = 0; p < o.m_StripIndexCount; p++)
        {
            ASSERT_LE(o.m_StripIndices[p], highest + 1) << "at " << p;
            highest = std::max<int>(highest, o.m_StripIndices[p]);
        }
        // The strip reaches every vertex in the buffer, with none left over.
        EXPECT_EQ(highest + 1, o.m_BufferVertexCount);
    }
}

TEST_F(MeshTest, SeveralTexturesDrawOneListPerGroup)
{
    BuildGrid(m_Object, 4, 4, &m_A);
    // The second half of the 16 quads takes the other texture. Group 0 then has 8 quads * 2
    // triangles * 3 indices = 48 indices, which is where group 1 starts with its own 16 triangles.
    for (int f = 8; f < 16; f++)
        m_Object.m_Faces[f].m_Texture = &m_B;
    Upload(m_Object);
    EXPECT_FALSE(m_Object.m_Flags & ROBJECT_STRIP);
    ASSERT_EQ(m_Object.m_GroupCount, 2);
    EXPECT_EQ(m_Object.m_GroupTextures[1], &m_B);
    EXPECT_EQ(m_Object.m_GroupFirstIndex[1], 48);
    EXPECT_EQ(m_Object.m_GroupPrimitives[1], 16);

    cRMatrix m;
    m.SetIdentity();
    GDX.DrawObject(&m_Object, m, 1.0f, 0, 0, 1, 1, cRColour(1, 1, 1, 1), 0);
    EXPECT_EQ(Draws(), 2);
    // Nothing is recorded on the device after the last group's draw.
    EXPECT_EQ(m_Fake->m_History[m_Fake->m_HistoryCount - 1].m_Call, DXCALL_DRAWINDEXEDPRIMITIVE);
}

TEST_F(MeshTest, PassOneDrawsOpaqueGroupsInTheNormalPassAndAlphaGroupsLate)
{
    // Three groups: opaque, alpha, and one with no texture, which is never drawn.
    BuildGrid(m_Object, 3, 1, &m_A);
    m_Object.m_Faces[1].m_Texture = &m_Alpha;
    m_Object.m_Faces[2].m_Texture = nullptr;
    Upload(m_Object);
    ASSERT_EQ(m_Object.m_GroupCount, 3);
    // With pass 0 the late flag makes no difference and both textured groups are drawn, the alpha
    // one last. With pass 1 the flag picks one of them: opaque when it is 0, alpha when it is 1.
    struct
    {
        int m_Pass, m_Late;
        int m_Draws;
        cRTexture* m_Last;
    } cases[] = {{0, 0, 2, &m_Alpha}, {0, 1, 2, &m_Alpha}, {1, 0, 1, &m_A}, {1, 1, 1, &m_Alpha}};
    cRMatrix m;
    m.SetIdentity();
    for (auto& c : cases)
    {
        SCOPED_TRACE("pass " + std::to_string(c.m_Pass) + " late " + std::to_string(c.m_Late));
        m_Fake->ClearCounts();
        GDX.m_LatePass = c.m_Late;
        // Cleared so that the texture checked below was set by this draw and isn't left from the
        // case before.
        GDX.m_CurrentTexture = nullptr;
        GDX.DrawObject(&m_Object, m, 1.0f, 0, 0, 1, 1, cRColour(1, 1, 1, 1), c.m_Pass);
        EXPECT_EQ(Draws(), c.m_Draws);
        EXPECT_EQ(GDX.m_CurrentTexture, c.m_Last);
    }
}

TEST_F(MeshTest, HiddenOrNotUploadedObjectsDrawNothing)
{
    BuildGrid(m_Object, 1, 1, &m_A);
    cRMatrix m;
    m.SetIdentity();
    // Drawn before any upload, so there are no buffers to draw from. The counts aren't cleared in
    // this test: the expected 0, 0, 1 is a running total.
    GDX.DrawObject(&m_Object, m, 1.0f, 0, 0, 1, 1, cRColour(1, 1, 1, 1), 0);
    EXPECT_EQ(Draws(), 0);
    Upload(m_Object);
    m_Object.m_Flags |= ROBJECT_HIDDEN;
    GDX.DrawObject(&m_Object, m, 1.0f, 0, 0, 1, 1, cRColour(1, 1, 1, 1), 0);
    EXPECT_EQ(Draws(), 0);
    m_Object.m_Flags &= ~ROBJECT_HIDDEN;
    GDX.DrawObject(&m_Object, m, 1.0f, 0, 0, 1, 1, cRColour(1, 1, 1, 1), 0);
    EXPECT_EQ(Draws(), 1);
}

TEST_F(MeshTest, DrawStatesFollowTheObjectsFlags)
{
    // The checks after the loop read the matrices left by the last draw, so the scrolling case has
    // to stay last for the texture matrix to be the one expected.
    struct
    {
        const char* m_Name;
        uint32_t m_Flags;
        uint32_t m_Cull, m_ZWrite, m_ZTest, m_TextureTransform;
    } cases[] = {
        {"plain", 0, DXCULL_CCW, 1, 1, DXTTFF_DISABLE},
        {"mirrored copy", ROBJECT_CULL_CW, DXCULL_CW, 1, 1, DXTTFF_DISABLE},
        {"no culling wins", ROBJECT_CULL_CW | ROBJECT_NO_CULL, DXCULL_NONE, 1, 1, DXTTFF_DISABLE},
        {"no depth write", ROBJECT_NO_DEPTH_WRITE, DXCULL_CCW, 0, 1, DXTTFF_DISABLE},
        {"no depth test", ROBJECT_NO_DEPTH_TEST, DXCULL_CCW, 1, 0, DXTTFF_DISABLE},
        {"scrolling", ROBJECT_SCROLLING, DXCULL_CCW, 1, 1, DXTTFF_COUNT2},
    };
    BuildGrid(m_Object, 1, 1, &m_A);
    m_Object.m_BlendMode = 7;
    Upload(m_Object);
    cRMatrix m;
    m.SetIdentity();
    m.m[12] = 5;
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // Clears the low 21 flag bits so that one case's flags don't carry into the next, then
        // puts back the uploaded and colours bits. Without the uploaded bit the object wouldn't be
        // drawn at all.
        m_Object.m_Flags = (m_Object.m_Flags & ~0x1FFFFFu) | ROBJECT_UPLOADED | ROBJECT_COLOURS | c.m_Flags;
        GDX.DrawObject(&m_Object, m, 2.0f, 0.25f, 0.5f, 4.0f, 8.0f, cRColour(1, 1, 1, 1), 0);
        EXPECT_EQ(m_Fake->m_RenderStates[DXRS_CULLMODE], c.m_Cull);
        EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ZWRITEENABLE], c.m_ZWrite);
        EXPECT_EQ(m_Fake->m_RenderStates[DXRS_ZENABLE], c.m_ZTest);
        EXPECT_EQ(m_Fake->m_RenderStates[DXRS_FOGENABLE], 0u);
        EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_TEXTURETRANSFORMFLAGS], c.m_TextureTransform);
    }
    // The world matrix: the axes scaled, the position kept.
    EXPECT_EQ(m_Fake->m_Transforms[DXTS_WORLD][0], 2.0f);
    // The scale of 2 reaches the axes, here z, but not the translation: x stays 5 instead of
    // becoming 10.
    EXPECT_EQ(m_Fake->m_Transforms[DXTS_WORLD][10], 2.0f);
    EXPECT_EQ(m_Fake->m_Transforms[DXTS_WORLD][12], 5.0f);
    EXPECT_EQ(m_Fake->m_Transforms[DXTS_WORLD][15], 1.0f);
    // The scroll: u / 4 + 0.25, v / 8 + 0.5.
    const float* t = m_Fake->m_Transforms[DXTS_TEXTURE0];
    // The scale lies on the diagonal, 1 / 4 and 1 / 8. The offset sits in the third row, at 8 and
    // 9, and not in the fourth as in the world matrix, because two coordinates are transformed.
    EXPECT_EQ(t[0], 0.25f);
    EXPECT_EQ(t[5], 0.125f);
    EXPECT_EQ(t[8], 0.25f);
    EXPECT_EQ(t[9], 0.5f);
    EXPECT_EQ(m_Fake->m_RenderStates[DXRS_DESTBLEND], static_cast<uint32_t>(DXBLEND_ONE));
}

TEST_F(MeshTest, FogFollowsTheSceneAndTheObject)
{
    // Static so that the lambda can read it without a capture; each change made in the loop is
    // seen by the next draw.
    static bool fog;
    cGDXImports imports = RecordingImports();
    imports.FogOn = [] { return fog; };
    GDX.SetImports(imports);
    BuildGrid(m_Object, 1, 1, &m_A);
    Upload(m_Object);
    cRMatrix m;
    m.SetIdentity();
    struct
    {
        bool m_SceneFog;
        uint32_t m_Flags;
        uint32_t m_Want;
    } cases[] = {{false, 0, 0}, {true, 0, 1}, {true, ROBJECT_NO_FOG, 0}};
    for (auto& c : cases)
    {
        fog = c.m_SceneFog;
        // Only the fog bit is exchanged, which keeps the flags the upload set. The last case shows
        // the object's flag winning over a scene with fog.
        m_Object.m_Flags = (m_Object.m_Flags & ~ROBJECT_NO_FOG) | c.m_Flags;
        GDX.DrawObject(&m_Object, m, 1.0f, 0, 0, 1, 1, cRColour(1, 1, 1, 1), 0);
        EXPECT_EQ(m_Fake->m_RenderStates[DXRS_FOGENABLE], c.m_Want);
    }
}

TEST_F(MeshTest, DrawColourReachesTheBufferOnlyWhenItChanges)
{
    GDX.m_PixelShaders = 0;   // the tint reaches meshes through their vertex colours
    BuildGrid(m_Object, 1, 1, &m_A);
    Upload(m_Object);
    cRMatrix m;
    m.SetIdentity();
    // Taken after the upload, so that the locks of the upload itself aren't counted.
    int locks = gFrameStats.m_VertexLocks;
    GDX.DrawObject(&m_Object, m, 1.0f, 0, 0, 1, 1, cRColour(1, 1, 1, 1), 0);
    EXPECT_EQ(gFrameStats.m_VertexLocks, locks);   // white is stored already
    GDX.DrawObject(&m_Object, m, 1.0f, 0, 0, 1, 1, cRColour(1, 0, 0, 0.5f), 0);
    EXPECT_EQ(gFrameStats.m_VertexLocks, locks + 1);
    // Stored as alpha, red, green, blue. An alpha of 0.5 * 255 = 127.5 rounds to 128, or 0x80, the
    // same 128 that picks the alpha quad below.
    EXPECT_EQ(Vertices(m_Object)[3].m_Colour, 0x80FF0000u);
    // The same colour again: the object remembers what its buffer holds and doesn't lock it a
    // second time.
    GDX.DrawObject(&m_Object, m, 1.0f, 0, 0, 1, 1, cRColour(1, 0, 0, 0.5f), 0);
    EXPECT_EQ(gFrameStats.m_VertexLocks, locks + 1);
    EXPECT_EQ(GDX.m_CurrentAlphaQuad, GDX.m_AlphaQuads[128]);

    // A decal keeps its colours and takes only the alpha.
    m_Object.m_Flags |= ROBJECT_ALPHA_ONLY;
    // The green is ignored and the red of the last draw stays. The alpha becomes 0.25 * 255 =
    // 63.75, rounded to 64, or 0x40.
    m_Object.SetColour(cRColour(0, 1, 0, 0.25f));
    EXPECT_EQ(Vertices(m_Object)[0].m_Colour, 0x40FF0000u);
}

TEST_F(MeshTest, ReleasedObjectDrawsFromItsBuffersAndEveryReaderOfItsArraysIsReported)
{
    BuildGrid(m_Object, 1, 1, &m_A);
    // Before the upload the arrays are all there is to draw from.
    m_Object.ReleaseArrays();
    EXPECT_EQ(m_Log.Count("Object arrays released before upload"), 1);
    ASSERT_NE(m_Object.m_Vertices, nullptr);
    EXPECT_FALSE(m_Object.m_Flags & ROBJECT_RELEASED);

    Upload(m_Object);
    // Kept for the comparisons below, because FaceTriangles can't be used once the faces are gone.
    const std::vector<tTriangle> uploaded = ListTriangles(m_Object);
    m_Object.ReleaseArrays();
    EXPECT_TRUE(m_Object.m_Flags & ROBJECT_RELEASED);
    EXPECT_FALSE(m_Object.m_Flags & (ROBJECT_COLOURS | ROBJECT_UVS));
    EXPECT_EQ(m_Object.m_Vertices, nullptr);
    EXPECT_EQ(m_Object.m_Colours, nullptr);
    EXPECT_EQ(m_Object.m_Faces, nullptr);
    EXPECT_EQ(m_Object.m_GroupEnds, nullptr);
    EXPECT_EQ(m_Object.m_VertexCapacity, 0);
    EXPECT_EQ(m_Object.m_FaceCapacity, 0);
    // The capacities drop to 0 with the arrays, but the counts stay. A count above 0 is therefore
    // no proof that there is an array to read.
    EXPECT_EQ(m_Object.m_VertexCount, 4);
    EXPECT_EQ(m_Object.m_FaceCount, 1);

    cRMatrix m;
    m.SetIdentity();
    GDX.m_PixelShaders = 0;   // the draw colour goes into the buffer
    GDX.DrawObject(&m_Object, m, 1.0f, 0, 0, 1, 1, cRColour(1, 0, 0, 0.5f), 0);
    EXPECT_EQ(Draws(), 1);
    EXPECT_EQ(Vertices(m_Object)[2].m_Colour, 0x80FF0000u);
    EXPECT_EQ(ListTriangles(m_Object), uploaded);

    cRBodMatrix node;
    node.SetObject(&m_Object);
    cRObject copy;
    copy.Clear();
    // Everything here reads or regrows the arrays. On a released object each must report itself by
    // name and return without touching it; the Alloc calls too must not give it new, empty arrays.
    const struct
    {
        const char* m_Reader;
        std::function<void()> m_Run;
    } READERS[] = {
        {"AllocVertices", [&] { m_Object.AllocVertices(8); }},
        {"AllocColours", [&] { m_Object.AllocColours(); }},
        {"AllocNormals", [&] { m_Object.AllocNormals(); }},
        {"AllocUVs", [&] { m_Object.AllocUVs(); }},
        {"AllocFaceQuads", [&] { m_Object.AllocFaceQuads(2); }},
        {"ComputeBounds", [&] { m_Object.ComputeBounds(); }},
        {"GroupFacesByTexture", [&] { m_Object.GroupFacesByTexture(); }},
        {"ComputeNormals", [&] { m_Object.ComputeNormals(); }},
        {"BuildEdges", [&] { m_Object.BuildEdges(); }},
        {"CopyFrom", [&] { copy.CopyFrom(m_Object); }},
        {"TransformObject", [&] { node.TransformObject(m); }},
        {"TransformObjectVertices", [&] { node.TransformObjectVertices(m); }},
        {"UploadObject", [&] { GDX.UploadObject(&m_Object); }},
    };
    for (const auto& reader : READERS)
    {
        SCOPED_TRACE(reader.m_Reader);
        reader.m_Run();
        // The colon after the name keeps TransformObject apart from TransformObjectVertices in the
        // log.
        EXPECT_EQ(m_Log.Count(std::string(reader.m_Reader) + ": Object arrays released after upload"), 1);
        EXPECT_EQ(m_Object.m_Vertices, nullptr);
        EXPECT_EQ(m_Object.m_Colours, nullptr);
        EXPECT_EQ(m_Object.m_Faces, nullptr);
        EXPECT_EQ(m_Object.m_Normals, nullptr);
        EXPECT_EQ(m_Object.m_UVs, nullptr);
        EXPECT_EQ(m_Object.m_VertexCount, 4);
        EXPECT_EQ(ListTriangles(m_Object), uploaded);
    }
    // The refused copy leaves its target as empty as Clear made it.
    EXPECT_EQ(copy.m_VertexCount, 0);
    EXPECT_EQ(copy.m_Vertices, nullptr);
    GDX.DrawObject(&m_Object, m, 1.0f, 0, 0, 1, 1, cRColour(1, 0, 0, 0.5f), 0);
    EXPECT_EQ(Draws(), 2);
}

TEST_F(MeshTest, CornerNamingAMissingVertexIsReported)
{
    BuildGrid(m_Object, 1, 1, &m_A);
    // The grid has vertices 0 to 3. Corner 2 belongs to both triangles of the quad, yet the bad
    // index is reported once, and the list keeps its 6 indices with each of them inside the
    // buffer.
    m_Object.m_Faces[0].m_Index[2] = 40;
    Upload(m_Object);
    EXPECT_EQ(m_Log.Count("VertexRef out of Range"), 1);
    EXPECT_EQ(m_Object.m_IndexCount, 6);
    for (int i = 0; i < 6; i++)
        EXPECT_LT(Indices(m_Object.m_IndexBuffer)[i], m_Object.m_BufferVertexCount);
}

TEST_F(MeshTest, MeshPastSixteenBitIndicesIsReportedAndNotUploaded)
{
    // The single face uses just vertices 0 to 2, so it is the object's vertex count that goes past
    // the limit, not the number of corners drawn.
    m_Object.AllocVertices(GDX_MESH_VERTEX_MAX + 1);
    m_Object.AllocFaceQuads(1);
    SetTriangle(m_Object.m_Faces[0], 0, 1, 2, &m_A);
    Upload(m_Object);
    EXPECT_EQ(m_Log.Count("Run out of Object vertices"), 1);
    EXPECT_FALSE(m_Object.IsUploaded());
    EXPECT_EQ(m_Object.m_VertexBuffer, nullptr);
}

TEST_F(MeshTest, RebuiltMeshReusesItsPoolRecords)
{
    BuildGrid(m_Object, 4, 4, &m_A);
    m_Object.m_Faces[0].m_Texture = &m_B;   // two groups: a list, as the world mesh is
    m_Object.m_Flags |= ROBJECT_OUTLINED;
    Upload(m_Object);
    int vertexRecords = GDX.m_VertexBuffers.UsedCount();
    int indexRecords = GDX.m_IndexBuffers.UsedCount();
    cDXVertexBuffer* vertices = m_Object.m_VertexBuffer;
    cDXIndexBuffer* outline = m_Object.m_OutlineBuffer;
    // The widths run 3, 4, 5, 3, 4, so the grid needs 20, 25, 30, 20 and 25 vertices: the buffers
    // have to serve both growing and shrinking meshes.
    for (int level = 0; level < 5; level++)
    {
        // Smaller, the same, larger: the pools never hold more than one set.
        BuildGrid(m_Object, 3 + level % 3, 4, &m_A, false);
        // BuildGrid has given every face the first texture again. Without this second group the
        // mesh would become a strip and need one more index buffer, which would upset the count.
        m_Object.m_Faces[0].m_Texture = &m_B;
        Upload(m_Object);
        EXPECT_EQ(GDX.m_VertexBuffers.UsedCount(), vertexRecords);
        EXPECT_EQ(GDX.m_IndexBuffers.UsedCount(), indexRecords);
        EXPECT_EQ(ListTriangles(m_Object), FaceTriangles(m_Object));
    }
    // The largest vertex buffer asked for first was kept all along.
    EXPECT_EQ(m_Object.m_VertexBuffer, vertices);
    EXPECT_NE(outline, nullptr);
}

TEST_F(MeshTest, RebuiltOneTextureMeshGetsAStripOfItsNewFaces)
{
    // Grows and then shrinks, with 12, 24 and 16 vertices, each enough for a strip. A strip left
    // from the former width would draw triangles the new faces don't have.
    for (int w : {2, 5, 3})
    {
        SCOPED_TRACE(std::to_string(w) + " wide");
        BuildGrid(m_Object, w, 3, &m_A, false);
        Upload(m_Object);
        ASSERT_TRUE(m_Object.m_Flags & ROBJECT_STRIP);
        EXPECT_EQ(StripTriangles(m_Object), FaceTriangles(m_Object));
    }
}

TEST_F(MeshTest, CloneSharesIndicesAndOwnsZeroedVertices)
{
    cRObject source, copy;
    BuildGrid(source, 3, 3, &m_A);
    source.m_Flags |= ROBJECT_OUTLINED;
    Upload(source);
    ASSERT_TRUE(source.m_Flags & ROBJECT_STRIP);
    copy.Clear();
    // As many vertices as the 3 by 3 grid of the source has: 4 * 4.
    copy.AllocVertices(16);
    copy.m_Source = &source;
    GDX.CloneObjectBuffers(&copy, &source);
    EXPECT_EQ(copy.m_Flags, source.m_Flags);
    // The index and strip buffers are the source's own records, not copies. The vertices, the
    // outline buffer and the array of primitive counts belong to the clone, so changing those
    // leaves the source alone.
    EXPECT_EQ(copy.m_IndexBuffer, source.m_IndexBuffer);
    EXPECT_EQ(copy.m_StripBuffer, source.m_StripBuffer);
    EXPECT_NE(copy.m_VertexBuffer, source.m_VertexBuffer);
    EXPECT_NE(copy.m_OutlineBuffer, source.m_OutlineBuffer);
    EXPECT_NE(copy.m_GroupPrimitives, source.m_GroupPrimitives);
    EXPECT_EQ(copy.m_GroupPrimitives[0], source.m_GroupPrimitives[0]);
    EXPECT_EQ(copy.m_BufferVertexCount, source.m_BufferVertexCount);
    // The clone's vertices start at zero, colour included: it shows nothing useful until something
    // fills them.
    EXPECT_EQ(Vertices(copy)[5].x, 0.0f);
    EXPECT_EQ(Vertices(copy)[5].m_Colour, 0u);

    // Cloning again takes no further index buffer.
    int indexRecords = GDX.m_IndexBuffers.UsedCount();
    cDXIndexBuffer* outline = copy.m_OutlineBuffer;
    GDX.CloneObjectBuffers(&copy, &source);
    EXPECT_EQ(GDX.m_IndexBuffers.UsedCount(), indexRecords);
    EXPECT_EQ(copy.m_OutlineBuffer, outline);

    cRObject orphan, unbuilt;
    orphan.Clear();
    unbuilt.Clear();
    // The source has no buffers to share, so the clone is refused with a report and its target
    // stays without an upload.
    GDX.CloneObjectBuffers(&orphan, &unbuilt);
    EXPECT_EQ(m_Log.Count("Clone of an Object that is not uploaded"), 1);
    EXPECT_FALSE(orphan.IsUploaded());
}

TEST_F(MeshTest, SetTextureRedirectsEveryGroupOfAnUploadedObject)
{
    BuildGrid(m_Object, 2, 1, &m_A);
    m_Object.SetTexture(&m_B);   // not uploaded: nothing to redirect
    Upload(m_Object);
    EXPECT_EQ(m_Object.m_GroupTextures[0], &m_A);
    m_Object.SetTexture(&m_B);
    // Runs to the capacity and not to the group count, so slots beyond the groups in use are
    // redirected as well.
    for (int g = 0; g < m_Object.m_UploadGroupCapacity; g++)
        EXPECT_EQ(m_Object.m_GroupTextures[g], &m_B);
}

TEST_F(MeshTest, StripNormalsCoverEveryBufferVertexAndWeldEqualPositions)
{
    // A strip mesh as its builder makes it: a band of two quads in the ground plane,
    // written straight into pooled buffers, with a vertex count below the buffer's.
    m_Object.m_Flags = ROBJECT_UPLOADED | ROBJECT_STRIP;
    m_Object.m_VertexCount = 2;
    m_Object.m_BufferVertexCount = 7;
    m_Object.m_VertexBuffer = GDX.m_VertexBuffers.Acquire(7, GDX_VERTEX_FORMAT, false);
    // The doubled 0 and the doubled 5 make flat triangles at both ends. The first real one, 0, 1,
    // 2, stands at place 1, where the winding is swapped; counting it as even would turn its
    // normal to -y.
    const uint16_t strip[8] = {0, 0, 1, 2, 3, 4, 5, 5};
    m_Object.m_StripIndexCount = 8;
    m_Object.m_StripBuffer = GDX.m_IndexBuffers.Acquire(8, false);
    void* data;
    m_Object.m_VertexBuffer->Lock(&data);
    cGDXVertex* v = static_cast<cGDXVertex*>(data);
    // Lower row 0, 2, 4 and upper row 1, 3, 5; vertex 6 lies on vertex 0 and no strip uses it.
    const float at[7][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}, {0, 0, 0}};
    for (int i = 0; i < 7; i++)
        v[i] = {at[i][0], at[i][1], at[i][2], 0xFFFFFFFF, 0, 0};
    m_Object.m_VertexBuffer->Unlock();
    m_Object.m_StripBuffer->Lock(&data);
    memcpy(data, strip, sizeof strip);
    m_Object.m_StripBuffer->Unlock();

    m_Object.ComputeStripNormals();
    // The normals follow the 7 buffer vertices and not the object's count of 2. Stops the test
    // here if there are too few, because the checks below read up to index 6.
    ASSERT_GE(m_Object.m_NormalCapacity, 7);
    // The band's first triangle comes after the doubled index, at an odd place.
    for (int i = 0; i < 6; i++)
        ExpectNear(m_Object.m_Normals[i], {0, 1, 0});
    // A buffer vertex no triangle uses, past the object's own vertex count, still has one.
    ExpectNear(m_Object.m_Normals[6], {0, 1, 0});

    // The bounds too come from the buffer. Taking just the object's 2 vertices would end the box
    // at x = 0 instead of 2; the centre is the middle of the box.
    m_Object.ComputeBufferBounds();
    ExpectNear(m_Object.m_BoxMax, {2, 0, 1}, 0);
    ExpectNear(m_Object.m_Centre, {1, 0, 0.5f}, 0);
}

TEST_F(MeshTest, SilhouetteDrawsTheEdgesBetweenFacesTurnedToAndFromTheEye)
{
    // A whole cube keeps its numbering, so an edge's vertices are buffer vertices.
    BuildCube(m_Object, &m_A);
    m_Object.m_Flags |= ROBJECT_OUTLINED | ROBJECT_WHOLE;
    // The normals tell which faces look at the eye, and the edges tell which faces meet. Both are
    // made before the upload, while the object can still be changed freely.
    m_Object.ComputeNormals();
    m_Object.BuildEdges();
    ASSERT_EQ(m_Object.m_EdgeCount, 12 + 6);   // whole: every shared edge, diagonals too
    Upload(m_Object);
    ASSERT_NE(m_Object.m_OutlineBuffer, nullptr);

    // An edge is drawn when one of its faces looks at the eye and the other doesn't. From (3, 4,
    // 10) the +x, +y and +z faces are seen and their rim has 6 edges; from (0, 0, 10) it is the 4
    // sides of one face. A diagonal lies between two triangles facing the same way, so it adds no
    // line.
    struct
    {
        const char* m_Name;
        cRVector m_Eye;
        int m_Lines;
    } cases[] = {
        {"three faces seen", {3, 4, 10}, 6},
        {"one face seen", {0, 0, 10}, 4},
    };
    cRMatrix m;
    m.SetIdentity();
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        GDX.m_CameraMatrix.SetIdentity();
        // The eye's position is the translation of the camera matrix.
        GDX.m_CameraMatrix.m[12] = c.m_Eye.x;
        GDX.m_CameraMatrix.m[13] = c.m_Eye.y;
        GDX.m_CameraMatrix.m[14] = c.m_Eye.z;
        m_Fake->ClearCounts();
        GDX.DrawSilhouette(&m_Object, m);
        int lines = 0;
        for (int i = 0; i < m_Fake->m_HistoryCount; i++)
        {
            const cDXFakeRecord& r = m_Fake->m_History[i];
            // Each line is a draw call of its own, so counting the calls counts the edges.
            if (r.m_Call == DXCALL_DRAWINDEXEDPRIMITIVE)
            {
                EXPECT_EQ(r.m_A, static_cast<uint32_t>(DXPT_LINELIST));
                lines++;
            }
        }
        EXPECT_EQ(lines, c.m_Lines);
    }
    // The buffer holds the 24 vertices only, so no line reaches for copies at 24 and up.
    uint16_t* outline = Indices(m_Object.m_OutlineBuffer);
    EXPECT_LT(outline[0], 24);
    EXPECT_LT(outline[1], 24);
}

TEST_F(MeshTest, BuildPassBoundsGroupsOutlinesAndUploadsEveryObject)
{
    cRObjectList list;
    list.Init(70);
    cRObject* cube = list.Add("cube");
    BuildCube(*cube, &m_A);
    cube->m_Flags |= ROBJECT_OUTLINED | ROBJECT_BOUNDS;
    cRObject* empty = list.Add("empty");
    // The copy stands after its source in the list; cloning from an object that isn't uploaded yet
    // would be refused.
    cRObject* copy = list.Add("copy");
    copy->AllocVertices(24);
    copy->m_Source = cube;
    // Fills places 3 to 69. The pointers to the cube, the empty object and the copy are used again
    // after these additions, so adding must not move the objects.
    for (int i = 3; i < 70; i++)
        BuildGrid(*list.Add("tile"), 1, 1, &m_B);
    gLoadingScreen.m_Active = 1;
    gLoadingScreen.m_LoadCount = 0;
    list.BuildObjects();
    // The loading screen is a global that outlives this test, so it is switched off again.
    gLoadingScreen.m_Active = 0;

    std::string log = m_Log.Text();
    EXPECT_LT(log.find("Build Objects Start\n"), log.find("Build Objects End\n"));
    EXPECT_EQ(gLoadingScreen.m_LoadCount, 3);   // objects 0, 32 and 64
    EXPECT_TRUE(cube->IsUploaded());
    // The cube isn't whole here, so its 6 face diagonals are left out, unlike the 18 edges of the
    // silhouette test.
    EXPECT_EQ(cube->m_EdgeCount, 12);
    // The corners lie 1 from the centre along each axis, which makes the radius the square root of
    // 1 + 1 + 1, about 1.732.
    EXPECT_NEAR(cube->m_Radius, std::sqrt(3.0f), 0.01f);
    EXPECT_FALSE(empty->IsUploaded());
    EXPECT_EQ(copy->m_IndexBuffer, cube->m_IndexBuffer);
    EXPECT_NE(copy->m_VertexBuffer, cube->m_VertexBuffer);
    // The last place in the list, which shows that the pass ran to the end.
    EXPECT_TRUE(list.m_Objects[69].IsUploaded());
    EXPECT_EQ(list.m_Objects[69].m_GroupCount, 1);
}
