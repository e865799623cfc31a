/*
 * Builds meshes with the grid, ring, tube, quad and lighting builders and checks the results
 * against numbers worked out by hand. Builders that leave a face list are checked through the
 * object's own vertices and faces. Strip builders are checked through the CPU copies of their
 * buffers, with ExpectStrip covering the counts and Bands supplying the index order for grids and
 * tubes. Height pictures are written to disk by WritePicture just before a builder reads them by
 * the same name. Bench objects are reused inside loops, so most loops clear the object before
 * building into it again.
 */
#include "geometry/ObjectProc.h"

#include "shell/RTga.h"
#include "tests/geometry/GeometryFixture.h"

#include <array>
#include <cmath>
#include <fstream>
#include <vector>

namespace
{
    const char* GROUND = "Objects/Item/Ground0.tga";

    class GridTest : public GeometryFixture
    {
    protected:
        // A picture file of width × height pixels at that depth, all black but the given
        // (x, stored row, grey byte) pixels; the header can claim more rows than are written.
        static void WritePicture(const char* name, int width, int height, int bits,
                                 std::vector<std::array<int, 3>> pixels, int claimedHeight = 0)
        {
            int bytes = bits / 8;
            // The buffer is sized from the real height while the header may claim more, which is
            // how a truncated picture is made: claiming 400 rows over 4 leaves the reader 396 rows
            // short. Filling with zeros makes every unlisted pixel black.
            std::vector<uint8_t> data(RTGA_HEADER_SIZE + static_cast<size_t>(width) * height * bytes, 0);
            cRTga* tga = reinterpret_cast<cRTga*>(data.data());
            tga->InitHeader(width, claimedHeight ? claimedHeight : height, bits);
            // The grey goes into the three colour bytes alone, so in a 32-bit picture the fourth
            // byte of a pixel stays zero.
            for (const auto& p : pixels)
                for (int k = 0; k < 3; k++)
                    data[RTGA_HEADER_SIZE + (static_cast<size_t>(p[1]) * width + p[0]) * bytes + k] =
                        static_cast<uint8_t>(p[2]);
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement and a builder can open it straight away.
            std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
        }

        // The strip's indices for the bands between rings of ringSize + 1 vertices.
        static std::vector<uint16_t> Bands(int bands, int ringSize)
        {
            // Each band starts by doubling its first lower index and ends by doubling its last
            // upper one. The repeats make triangles without area, which carry the strip from one
            // band to the next. Bands(2, 2) gives 0 0 3 1 4 2 5 5, then 3 3 6 4 7 5 8 8. A band is
            // therefore 2 × (ringSize + 2) indices, an even number, so the winding is the same in
            // every band.
            std::vector<uint16_t> out;
            for (int b = 0; b < bands; b++)
            {
                // A ring holds one vertex more than its segments because the end of the row, or
                // the seam of a tube, has a vertex of its own.
                int lower = b * (ringSize + 1), upper = lower + ringSize + 1;
                out.push_back(lower);
                for (int j = 0; j <= ringSize; j++)
                {
                    out.push_back(lower + j);
                    out.push_back(upper + j);
                }
                out.push_back(upper + ringSize);
            }
            return out;
        }

        // Checks what all strip meshes share: an unlocked vertex and index buffer of the exact
        // size and one group that starts at index 0. A failed ASSERT leaves only this helper, not
        // the test that called it.
        void ExpectStrip(const cRObject* o, int vertices, int indices, const char* texture)
        {
            EXPECT_EQ(o->m_Flags & (ROBJECT_UPLOADED | ROBJECT_STRIP), ROBJECT_UPLOADED | ROBJECT_STRIP);
            EXPECT_EQ(o->m_VertexCount, vertices);
            EXPECT_EQ(o->m_BufferVertexCount, vertices);
            ASSERT_NE(o->m_VertexBuffer, nullptr);
            EXPECT_EQ(o->m_VertexBuffer->m_Count, vertices);
            EXPECT_EQ(o->m_VertexBuffer->m_Format, GDX_VERTEX_FORMAT);
            EXPECT_EQ(o->m_VertexBuffer->m_Flags & DXBUFFER_LOCKED, 0);
            ASSERT_NE(o->m_StripBuffer, nullptr);
            EXPECT_EQ(o->m_StripBuffer->m_Count, indices);
            EXPECT_EQ(o->m_StripBuffer->m_Flags & DXBUFFER_LOCKED, 0);
            EXPECT_EQ(o->m_StripIndexCount, indices);
            EXPECT_EQ(o->m_GroupCount, 1);
            ASSERT_GE(o->m_UploadGroupCapacity, 1);
            EXPECT_EQ(o->m_GroupFirstIndex[0], 0);
            // A strip of n indices draws n - 2 triangles, and the joining ones without area are
            // counted too.
            EXPECT_EQ(o->m_GroupPrimitives[0], indices - 2);
            EXPECT_EQ(o->m_GroupTextures[0], Entry(texture));
        }
    };
}

// Rows come from columns × depth / width, so cells stay square: 104 × 26 / 26 = 104 here and 2 × 8
// / 4 = 4 for the deep grid. Vertices run along x first, then z, but faces run down a column
// first, so face number = column × rows + row. The two orders differ, and the corner checks would
// catch one being used for the other.
TEST_F(GridTest, HeightGridsCountTheirRowsFromTheDepthAndGoColumnByColumn)
{
    cRObject* o = Object();
    ObjectProcHeightGrid(o, -4.0f, 0, 26.0f, 26.0f, 104, 1.0f, GROUND, nullptr, false);
    ASSERT_EQ(o->m_VertexCount, 105 * 105);
    ASSERT_EQ(o->m_FaceCount, 10816);
    EXPECT_EQ(o->m_GridColumns, 104);
    EXPECT_EQ(o->m_GridRows, 104);
    EXPECT_EQ(o->m_GridWidth, 26.0f);
    EXPECT_EQ(o->m_GridDepth, 26.0f);
    ExpectNear(o->m_Vertices[0], {-13, -4, -13}, 1e-5f);
    ExpectNear(o->m_Vertices[1], {-12.75f, -4, -13}, 1e-5f);
    // Vertex 105 starts the second row, since 104 columns need 105 vertices. It lies one cell of
    // 26 / 104 = 0.25 further along z.
    ExpectNear(o->m_Vertices[105], {-13, -4, -12.75f}, 1e-5f);
    ExpectNear(o->m_Vertices[105 * 105 - 1], {13, -4, 13}, 1e-5f);
    // Face 1 is column 0, row 1.
    ExpectCorners(o->m_Faces[1], 105, 106, 211, 210);
    ExpectUV(o->m_Faces[1], 0, 0, 1 / 104.0f);
    ExpectUV(o->m_Faces[1], 2, 1 / 104.0f, 2 / 104.0f);
    EXPECT_EQ(o->m_Faces[1].m_Texture, Entry(GROUND));
    EXPECT_EQ(o->m_Faces[1].m_Flags, 0);

    // A grid twice as deep as wide has twice the rows; UVs are scaled.
    cRObject* deep = Object(1);
    ObjectProcHeightGrid(deep, 0, 0, 4.0f, 8.0f, 2, 0.5f, GROUND, nullptr, false);
    EXPECT_EQ(deep->m_GridRows, 4);
    ASSERT_EQ(deep->m_FaceCount, 8);
    // Face 5 is column 1, row 1, as 5 = 1 × 4 + 1. With 3 vertices in a row its first corner is 1
    // × 3 + 1 = 4. Corner 2 is at the right edge and halfway down, so a scale of 0.5 turns (1,
    // 0.5) into (0.5, 0.25).
    ExpectCorners(deep->m_Faces[5], 4, 5, 8, 7);
    ExpectUV(deep->m_Faces[5], 2, 0.5f, 0.25f);
}

// Here 4 × 1 / 10 is 0.4, which would leave no rows at all, so the count is raised to one. That
// gives 5 × 2 = 10 vertices, and every face index has to stay below 10.
TEST_F(GridTest, AGridWhoseRowsComeOutBelowOneGetsOneRow)
{
    cRObject* o = Object();
    ObjectProcHeightGrid(o, 0, 0, 10.0f, 1.0f, 4, 1.0f, GROUND, nullptr, false);
    EXPECT_EQ(o->m_GridRows, 1);
    ASSERT_EQ(o->m_VertexCount, 10);
    ASSERT_EQ(o->m_FaceCount, 4);
    for (int f = 0; f < 4; f++)
        for (int k = 0; k < 4; k++)
            EXPECT_LT(o->m_Faces[f].m_Index[k], 10);
    ExpectNear(o->m_Vertices[9], {5, 0, 0.5f}, 1e-6f);

    // Nothing to build from no columns or no size; too many vertices for 16-bit indices.
    const struct
    {
        // The last case fails on size alone: a square grid of 300 columns needs 301 × 301 = 90,601
        // vertices, and a 16-bit index reaches only 65,536.
        int m_Columns;
        float m_X, m_Z;
    } refused[] = {{0, 4, 4}, {4, 0, 4}, {-3, 4, 4}, {300, 52, 52}};
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.m_Columns);
        cRObject* none = Object(1);
        none->Clear();
        ObjectProcHeightGrid(none, 0, 0, c.m_X, c.m_Z, c.m_Columns, 1, GROUND, nullptr, false);
        EXPECT_EQ(none->m_VertexCount, 0);
        none->Clear();
        ObjectProcGroundGrid(none, 0, 0, c.m_X, c.m_Z, c.m_Columns, 1, GROUND, nullptr, false);
        EXPECT_EQ(none->m_VertexCount, 0);
        EXPECT_EQ(none->m_VertexBuffer, nullptr);
    }
    // Two messages are one from each builder for the 300-column grid. The cases with no columns or
    // no width are turned down without this message.
    EXPECT_EQ(LogCount("Run out of grid vertices"), 2);
}

// With four vertices in a row, pixel (3, 0) lands on vertex 0, pixel (0, 1) on vertex 7 and pixel
// (2, 2) on vertex 9. The three pixels sit in different columns and rows so that a missing mirror
// or a swapped axis shows up. Both depths must give the same heights.
TEST_F(GridTest, HeightPicturesRaiseVerticesByTheirGreyMirroredInX)
{
    // 4 × 4 pixels over 3 columns: vertex (row r, column c) reads pixel (3 - c, r).
    WritePicture("Heights.tga", 4, 4, 24, {{3, 0, 255}, {0, 1, 128}, {2, 2, 255}});
    WritePicture("Heights32.tga", 4, 4, 32, {{3, 0, 255}, {0, 1, 128}, {2, 2, 255}});
    const float grey = 128 / 255.0f;
    for (const char* file : {"Heights.tga", "Heights32.tga"})
        for (bool cube : {false, true})
        {
            SCOPED_TRACE(testing::Message() << file << " cube " << cube);
            cRObject* o = Object(0);
            o->Clear();
            ObjectProcHeightGrid(o, 1.0f, 2.0f, 3.0f, 3.0f, 3, 1, GROUND, file, cube);
            ASSERT_EQ(o->m_VertexCount, 16);
            // Cubing pulls mid greys down and leaves black and white where they are. Grey 128 is
            // about 0.502, so vertex 7 stands at 1 + 2 × 0.502 = 2.004, or at about 1.253 when
            // cubed.
            float g = cube ? grey * grey * grey : grey;
            EXPECT_NEAR(o->m_Vertices[0].y, 3.0f, 1e-5f);        // white: base + scale
            EXPECT_NEAR(o->m_Vertices[1 * 4 + 3].y, 1.0f + 2.0f * g, 1e-5f);
            EXPECT_NEAR(o->m_Vertices[2 * 4 + 1].y, 3.0f, 1e-5f);
            EXPECT_NEAR(o->m_Vertices[1].y, 1.0f, 1e-6f);        // black: the base
            // The far row repeats the near one.
            for (int c = 0; c < 4; c++)
                EXPECT_EQ(o->m_Vertices[12 + c].y, o->m_Vertices[c].y) << c;

            // The strip grid reads its last row from the picture instead.
            cRObject* strip = Object(1);
            // Vertex 12 tells the two builders apart. It reads pixel (3, 3), which is black, so it
            // lies at the base of 1 here, while the height grid copies vertex 0 and has 3 there.
            ObjectProcGroundGrid(strip, 1.0f, 2.0f, 3.0f, 3.0f, 3, 1, GROUND, file, cube);
            EXPECT_NEAR(BufferPosition(strip, 0).y, 3.0f, 1e-5f);
            EXPECT_NEAR(BufferPosition(strip, 7).y, 1.0f + 2.0f * g, 1e-5f);
            EXPECT_NEAR(BufferPosition(strip, 12).y, 1.0f, 1e-6f);
        }
    EXPECT_EQ(LogCount("WARNING"), 0);
}

// The four files fail in different ways: an unsupported depth, fewer rows than the header claims,
// no picture header, and no file. In each case the grid must still be complete, with every vertex
// at exactly the base height.
TEST_F(GridTest, ABadHeightPictureIsWarnedAboutAndTheGridBuiltFlat)
{
    WritePicture("Sixteen.tga", 4, 4, 16, {{3, 0, 255}});
    WritePicture("Short.tga", 4, 4, 24, {{3, 0, 255}}, 400);
    std::ofstream("Text.tga", std::ios::binary) << "not a picture";
    for (const char* file : {"Sixteen.tga", "Short.tga", "Text.tga", "Missing.tga"})
    {
        SCOPED_TRACE(file);
        // The log keeps growing over the loop, so each file is judged by the increase. At least
        // two more warnings are expected, one for each builder.
        int warnings = LogCount("WARNING");
        for (bool strip : {false, true})
        {
            cRObject* o = Object(strip);
            o->Clear();
            if (strip)
                ObjectProcGroundGrid(o, 1.0f, 2.0f, 3.0f, 3.0f, 3, 1, GROUND, file, false);
            else
                ObjectProcHeightGrid(o, 1.0f, 2.0f, 3.0f, 3.0f, 3, 1, GROUND, file, false);
            ASSERT_EQ(o->m_VertexCount, 16);
            for (int i = 0; i < 16; i++)
                EXPECT_EQ(strip ? BufferPosition(o, i).y : o->m_Vertices[i].y, 1.0f) << i;
        }
        EXPECT_GE(LogCount("WARNING"), warnings + 2);
    }
}

// Rows here are columns × larger side / smaller side, whichever way round the grid lies. So 52 ×
// 26 and 26 × 52 both get 208 rows from 104 columns, where the height grid's rule would give the
// first only 52. The smallest case, 3 × 1 with 2 columns, has 6 rows, 3 × 7 = 21 vertices and 6 ×
// 4 × 2 = 48 indices.
TEST_F(GridTest, GroundGridsAreStripsWithOneBandPerRow)
{
    struct cCase
    {
        float m_X, m_Z;
        int m_Columns, m_Rows;
    };
    // Rows by the larger side over the smaller: 52 × 26 with 104 columns gets 208 rows.
    const cCase cases[] = {{52, 52, 208, 208}, {52, 26, 104, 208}, {26, 52, 104, 208}, {4, 4, 16, 16}, {3, 1, 2, 6}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_X << " x " << c.m_Z << ", " << c.m_Columns);
        cRObject* o = Object();
        o->Clear();
        ObjectProcGroundGrid(o, -4.0f, 0, c.m_X, c.m_Z, c.m_Columns, 0.25f, GROUND, nullptr, false);
        int vertices = (c.m_Columns + 1) * (c.m_Rows + 1);
        int indices = c.m_Rows * (c.m_Columns + 2) * 2;
        ExpectStrip(o, vertices, indices, GROUND);
        EXPECT_EQ(o->m_GridColumns, c.m_Columns);
        EXPECT_EQ(o->m_GridRows, c.m_Rows);
        std::vector<uint16_t> want = Bands(c.m_Rows, c.m_Columns);
        EXPECT_EQ(memcmp(BufferIndices(o->m_StripBuffer), want.data(), want.size() * 2), 0);
        // The UV scale has no effect: u and v span the grid once.
        const cGDXVertex* v = BufferVertices(o);
        int last = vertices - 1;
        EXPECT_NEAR(v[last].x, c.m_X / 2, 1e-4f);
        EXPECT_NEAR(v[last].z, c.m_Z / 2, 1e-4f);
        EXPECT_EQ(v[last].u, 1.0f);
        EXPECT_EQ(v[last].v, 1.0f);
        EXPECT_NEAR(v[0].x, -c.m_X / 2, 1e-4f);
        EXPECT_EQ(v[0].y, -4.0f);
        EXPECT_EQ(v[0].m_Colour, 0xFFFFFFFFu);
        // Index columns + 2 is the second vertex of the second row, one cell in from the corner
        // both ways, so u and v each show a single step.
        EXPECT_NEAR(v[c.m_Columns + 2].u, 1.0f / c.m_Columns, 1e-6f);
        EXPECT_NEAR(v[c.m_Columns + 2].v, 1.0f / c.m_Rows, 1e-6f);
    }
}

// Sides of 4 and 2 double the 4 columns to 8 rows, which makes 45 vertices and 96 indices. The
// mesh is then taken through the list's build pass, a draw and a second build, and its buffers
// must survive all three.
TEST_F(GridTest, AStripMeshDrawsAsOneStripOfItsGroup)
{
    cRObject* o = Object();
    ObjectProcGroundGrid(o, 0, 0, 4.0f, 2.0f, 4, 1, GROUND, nullptr, false);
    ASSERT_EQ(o->m_GridRows, 8);
    ExpectStrip(o, 5 * 9, 8 * 6 * 2, GROUND);
    // The build pass leaves it alone.
    ObjectList.Init(4);
    cRObject* listed = ObjectList.Add("ground");
    ObjectProcGroundGrid(listed, 0, 0, 4.0f, 2.0f, 4, 1, GROUND, nullptr, false);
    cDXVertexBuffer* before = listed->m_VertexBuffer;
    ObjectList.BuildObjects();
    EXPECT_EQ(listed->m_VertexBuffer, before);
    EXPECT_EQ(listed->m_StripIndexCount, 96);

    m_Fake->ClearCounts();
    cRMatrix identity;
    identity.SetIdentity();
    GDX.DrawObject(o, identity, 1.0f, 0, 0, 1, 1, o->m_Colour, 0);
    ASSERT_EQ(m_Fake->CountInHistory(DXCALL_DRAWINDEXEDPRIMITIVE), 1);
    const cDXFakeRecord* draw = nullptr;
    // The index is held below both limits, so the loop stays inside the history array however many
    // calls were counted.
    for (int i = 0; i < m_Fake->m_HistoryCount && i < DX_FAKE_HISTORY; i++)
        if (m_Fake->m_History[i].m_Call == DXCALL_DRAWINDEXEDPRIMITIVE)
            draw = &m_Fake->m_History[i];
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->m_A, static_cast<uint32_t>(DXPT_TRIANGLESTRIP));
    EXPECT_EQ(draw->m_B, 0u);
    // 94 triangles are the 96 indices less 2, all drawn in one call.
    EXPECT_EQ(draw->m_C, 94u);

    // Building it again keeps its buffers.
    cDXVertexBuffer* vb = o->m_VertexBuffer;
    cDXIndexBuffer* ib = o->m_StripBuffer;
    int used = GDX.m_VertexBuffers.UsedCount();
    // Only the base height differs from the first build. The same pointers and pool count show
    // that no buffer was taken, and the new y shows that the contents were written again.
    ObjectProcGroundGrid(o, 1.0f, 0, 4.0f, 2.0f, 4, 1, GROUND, nullptr, false);
    EXPECT_EQ(o->m_VertexBuffer, vb);
    EXPECT_EQ(o->m_StripBuffer, ib);
    EXPECT_EQ(GDX.m_VertexBuffers.UsedCount(), used);
    EXPECT_EQ(BufferPosition(o, 0).y, 1.0f);
}

// Texture coordinates belong to face corners, not vertices, so a closed shape can share its first
// vertices with its last face and still end at u = 1. The ring and the column wrap round like
// that. The cylinder repeats its first pair instead and has 25 pairs for 24 segments.
TEST_F(GridTest, TheSkirtAndTheRingsCylindersAndColumns)
{
    cRObject* skirt = Object(0);
    ObjectProcSkirt(skirt, "Objects/Universe/Skirt.tga");
    ASSERT_EQ(skirt->m_VertexCount, 13 * 13);
    ASSERT_EQ(skirt->m_FaceCount, 144);
    ExpectNear(skirt->m_Vertices[0], {-16, -0.1f, -16}, 1e-5f);
    ExpectNear(skirt->m_Vertices[168], {16, -0.1f, 16}, 1e-5f);

    cRObject* ring = Object(1);
    ObjectProcFloorRing(ring, 48, 9.0f, 11.0f, "Objects/Universe/FloorS.tga");
    ASSERT_EQ(ring->m_VertexCount, 96);
    ASSERT_EQ(ring->m_FaceCount, 48);
    // Even vertices are on the inner edge and odd ones on the outer. The last face joins pair 94,
    // 95 back to pair 0, 1.
    ExpectCorners(ring->m_Faces[47], 1, 95, 94, 0);
    ExpectCorners(ring->m_Faces[0], 3, 1, 0, 2);
    ExpectUV(ring->m_Faces[47], 0, 1, 1);
    ExpectUV(ring->m_Faces[47], 2, 0, 0);
    ExpectNear(ring->m_Vertices[0], {0, 0, 9}, 1e-5f);
    ExpectNear(ring->m_Vertices[1], {0, 0, 11}, 1e-5f);
    ExpectNear(ring->m_Vertices[24], {9, 0, 0}, 1e-3f);

    cRObject* warp = Object(2);
    ObjectProcCylinder(warp, 24, 100.0f, 4.0f, "Objects/Universe/Warp.tga");
    ASSERT_EQ(warp->m_VertexCount, 50);
    ASSERT_EQ(warp->m_FaceCount, 24);
    ExpectCorners(warp->m_Faces[23], 49, 47, 46, 48);
    ExpectUV(warp->m_Faces[23], 0, 1, 0);
    ExpectUV(warp->m_Faces[23], 2, 23 / 24.0f, 1);
    ExpectNear(warp->m_Vertices[48], warp->m_Vertices[0], 1e-3f);
    EXPECT_EQ(warp->m_Vertices[0].y, 100.0f);
    EXPECT_EQ(warp->m_Vertices[1].y, 0.0f);

    cRObject* column = Object(3);
    ObjectProcColumn(column, 6, 30.0f, 0.1f, "Objects/Universe/Tipple.tga");
    // Each of the 6 segments has three vertices, the first on the lid's rim and the third at its
    // centre, and two faces, a side and then a lid. Hence lids are the odd faces.
    ASSERT_EQ(column->m_VertexCount, 18);
    ASSERT_EQ(column->m_FaceCount, 12);
    // Segment 5 wraps round to segment 0.
    ExpectCorners(column->m_Faces[10], 1, 16, 15, 0);
    ExpectCorners(column->m_Faces[11], 0, 15, 17, 2);
    ExpectUV(column->m_Faces[10], 2, 5 / 6.0f, 12);
    ExpectUV(column->m_Faces[11], 0, 1, 12);
    for (int i = 0; i < 6; i++)
    {
        const FaceQuad& lid = column->m_Faces[2 * i + 1];
        // The lid's last two corners are both the centre: it draws as a triangle.
        ExpectNear(column->m_Vertices[lid.m_Index[2]], {0, 30, 0}, 0);
        ExpectNear(column->m_Vertices[lid.m_Index[3]], {0, 30, 0}, 0);
    }
}

// The mine explosion and the flat quad are built from the same picture, and the checks separate
// them by blend mode and flags: the first must have both bits of 0x14 and the second neither.
TEST_F(GridTest, TheEffectQuadsAndTheHomeShine)
{
    cRObject* mine = Object(0);
    ObjectProcMineExplosion(mine, "Objects/Universe/MineExplo.tga");
    EXPECT_EQ(mine->m_BlendMode, OBJECTPROC_BLEND);
    EXPECT_EQ(mine->m_Flags & 0x14u, 0x14u);
    ASSERT_EQ(mine->m_FaceCount, 1);
    ExpectCorners(mine->m_Faces[0], 0, 1, 3, 2);
    ExpectUV(mine->m_Faces[0], 1, 1, 1);
    EXPECT_EQ(mine->m_Colours[0].r, 204);
    EXPECT_EQ(mine->m_Colours[3].r, 178);
    ExpectNear(mine->m_Vertices[2], {0.5f, 0, -0.5f}, 0);
    cRObject* flat = Object(1);
    ObjectProcFlatQuad(flat, "Objects/Universe/MineExplo.tga");
    EXPECT_EQ(flat->m_BlendMode, 0);
    EXPECT_FALSE(flat->m_Flags & 0x14u);

    cRObject* shine = Object(2);
    ObjectProcHomeShine(shine, "Objects/Universe/HomeShine.tga");
    ExpectStrip(shine, 4, 4, "Objects/Universe/HomeShine.tga");
    // A lone quad needs no joining indices, so its strip is the four vertices in order. Bands(1,
    // 1) would give six.
    const uint16_t order[4] = {0, 1, 2, 3};
    EXPECT_EQ(memcmp(BufferIndices(shine->m_StripBuffer), order, sizeof order), 0);
    ExpectNear(BufferPosition(shine, 1), {15.6f, 30, 0}, 0);
    ExpectNear(BufferPosition(shine, 2), {-0.6f, 0, 0}, 0);
    EXPECT_EQ(BufferVertices(shine)[2].u, 1.0f);
    EXPECT_EQ(BufferVertices(shine)[2].v, 1.0f);
    EXPECT_EQ(BufferVertices(shine)[1].v, 0.0f);
}

// Both builders store (steps along + 1) rings of (steps round + 1) vertices. For 8 round and 3
// along that is 4 × 9 = 36 vertices and 3 × 10 × 2 = 60 indices. Rings are 6 / 3 = 2 apart, and v
// falls from 1 at the first ring to 2/3 at the next.
TEST_F(GridTest, TubesAreRingsOfStripsAlongY)
{
    cRObject* tube = Object(0);
    ObjectProcTube(tube, 8, 3, 6.0f, 0.5f, "Objects/Item/Shoot0.tga");
    ExpectStrip(tube, 4 * 9, 3 * 10 * 2, "Objects/Item/Shoot0.tga");
    EXPECT_EQ(tube->m_GridColumns, 8);
    EXPECT_EQ(tube->m_GridRows, 3);
    std::vector<uint16_t> want = Bands(3, 8);
    EXPECT_EQ(memcmp(BufferIndices(tube->m_StripBuffer), want.data(), want.size() * 2), 0);
    ExpectNear(BufferPosition(tube, 0), {0, 0, 0.5f}, 1e-5f);
    ExpectNear(BufferPosition(tube, 2), {-0.5f, 0, 0}, 1e-3f);    // a quarter turn round
    ExpectNear(BufferPosition(tube, 9 + 8), {0, 2, 0.5f}, 1e-3f); // the seam repeated
    EXPECT_EQ(BufferVertices(tube)[9 + 4].u, 0.5f);
    EXPECT_NEAR(BufferVertices(tube)[9 + 4].v, 2 / 3.0f, 1e-6f);
    EXPECT_EQ(BufferVertices(tube)[0].v, 1.0f);

    cRObject* tentacle = Object(1);
    ObjectProcStripTube(tentacle, 0, 10.0f, 0.2f, 6, 5, 0, "Objects/World00/Tenticle.tga");
    ExpectStrip(tentacle, 6 * 7, 5 * 8 * 2, "Objects/World00/Tenticle.tga");
    // Step 0 sits at a = -π: (-r, y, r); every point is r√2 from the axis.
    ExpectNear(BufferPosition(tentacle, 0), {-0.2f, 0, 0.2f}, 1e-4f);
    for (int i = 0; i < 42; i++)
    {
        cRVector p = BufferPosition(tentacle, i);
        EXPECT_NEAR(sqrtf(p.x * p.x + p.z * p.z), 0.2f * sqrtf(2.0f), 1e-3f) << i;
        // The whole-number division i / 7 gives the ring, so the seven vertices of a ring share a
        // height: vertex 13 is on ring 1, at 10 × 1 / 5 = 2.
        EXPECT_NEAR(p.y, 10.0f * (i / 7) / 5, 1e-5f) << i;
    }
    EXPECT_NEAR(BufferVertices(tentacle)[7 * 5].v, 0.0f, 1e-6f);
}

TEST_F(GridTest, LightingShadesFromTheNormalsAndLeavesMeshesWithoutThemAlone)
{
    cRObject* o = Object();
    ObjectProcTube(o, 4, 1, 1.0f, 1.0f, "Objects/Item/Shoot0.tga");
    ASSERT_EQ(o->m_BufferVertexCount, 10);
    // The alpha of 0.1 differs from the 0.5 passed as an argument later, so the comparison shows
    // that the argument decides the result.
    const cRColour grey = {0.8f, 0.8f, 0.8f, 0.1f};

    // No normals yet: nothing changes.
    ObjectProcLightVertices(o, {0, -1, 0}, 0.4f, 1.0f, grey, false);
    EXPECT_EQ(BufferVertices(o)[0].m_Colour, 0xFFFFFFFFu);

    // The normals must be allocated before the test writes its own into them, and this is also
    // what turns the lighting on for this mesh.
    o->AllocNormals();
    ASSERT_GE(o->m_NormalCapacity, 10);
    struct cLight
    {
        cRVector m_Normal;
        bool m_TwoSided;
        // Contrast is stretched about the middle before the ambient is mixed in: (d - 0.5) × 1.4 +
        // 0.5, kept within 0 and 1. For d = 0.707 that is 0.790, and 0.4 + 0.6 × 0.790 = 0.874.
        // For d = 1 it is 1.2, cut to 1, and for d = 0 it is -0.2, raised to 0, which leaves the
        // ambient.
        float m_Level;   // f
    };
    // Light straight down: facing up d = 1, f = 1; at right angles d = 0, f = the ambient;
    // facing down, lit only when two-sided.
    const cLight cases[] = {
        {{0, 1, 0}, false, 1.0f}, {{1, 0, 0}, false, 0.4f}, {{0, -1, 0}, false, 0.4f},
        {{0, -1, 0}, true, 1.0f}, {{0, 0.70710677f, 0.70710677f}, false, 0.4f + 0.6f * ((0.70710677f - 0.5f) * 1.4f + 0.5f)},
    };
    for (int i = 0; i < 5; i++)
        o->m_Normals[i] = cases[i].m_Normal;
    for (bool twoSided : {false, true})
    {
        SCOPED_TRACE(twoSided);
        ObjectProcLightVertices(o, {0, -1, 0}, 0.4f, 0.5f, grey, twoSided);
        for (int i = 0; i < 5; i++)
        {
            // Only a normal facing down depends on the two-sided setting, so its two cases are
            // each checked in their own pass. The others must come out the same in both.
            if (cases[i].m_TwoSided != twoSided && cases[i].m_Normal.y < 0)
                continue;
            cRColour32 want;
            want.SetRGBA(cases[i].m_Level * 0.8f, cases[i].m_Level * 0.8f, cases[i].m_Level * 0.8f, 0.5f);
            uint32_t got = BufferVertices(o)[i].m_Colour;
            // Comparing the four raw bytes avoids assuming which channel sits where in the colour
            // word.
            EXPECT_EQ(memcmp(&got, &want, 4), 0) << i << " " << std::hex << got;
        }
    }

    // A mesh without a vertex buffer is left alone.
    cRObject* faces = Object(1);
    ObjectProcFlatQuad(faces, "Objects/Universe/MineExplo.tga");
    // With normals present, the lack of a vertex buffer is the only reason left for the colours to
    // stay as built.
    faces->AllocNormals();
    ObjectProcLightVertices(faces, {0, -1, 0}, 0.4f, 1.0f, grey, false);
    EXPECT_EQ(faces->m_Colours[0].r, 204);
}
