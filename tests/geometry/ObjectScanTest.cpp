/*
 * Draws small outline pictures, scans them with ObjectProcTgaScan into grids of rings, and
 * compares the vertices with positions worked out from the pixels. Picture rows count from the top
 * while the scan's stored rows count from the bottom, so the tests convert between the two
 * throughout. Two scans, one of them mirrored, are then joined by ObjectProcMergeStrips into a
 * closed body with one strip. Outlines that lack an origin or a shape, or whose file is missing or
 * cut short, must still give a full-sized mesh and a message in the log.
 */
#include "geometry/ObjectScan.h"

#include "gdx/G0.h"
#include "gdx/RObject.h"
#include "shell/RArchive.h"
#include "tests/geometry/GeometryFixture.h"
#include "tests/geometry/TgaFiles.h"
#include "tests/support/Pi.h"
#include "tests/support/ShippedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace
{

    class ObjectScanTest : public GeometryFixture
    {
    };

    // A white picture with a red disc of radius 20 round the origin pixel, which sits at
    // column 30 of row 32 from the top.
    const int DISC_SIZE = 64, DISC_X = 30, DISC_Y = 32, DISC_R = 20;
    // Takes the row from the top. The edge counts as inside, so row 32 spans columns 10 to 50 and
    // row 12 is the single column 30.
    bool InDisc(int x, int y) { return (x - DISC_X) * (x - DISC_X) + (y - DISC_Y) * (y - DISC_Y) <= DISC_R * DISC_R; }

    void WriteDisc(const char* name)
    {
        cTgaFile p = MakeWhiteTgaFile(DISC_SIZE, DISC_SIZE, 24);
        for (int y = 0; y < DISC_SIZE; y++)
            for (int x = 0; x < DISC_SIZE; x++)
                if (InDisc(x, y))
                    p.Set(x, y, 0, 0, 200);
        // Set after the disc, since the red fill would otherwise cover the black pixel that marks
        // the origin.
        p.Set(DISC_X, DISC_Y, 0, 0, 0);
        WriteTgaFile(name, p);
    }
}

TEST_F(ObjectScanTest, ADiscGivesRingsAsWideAsItsRowsAndTwoHalvesThatCloseIntoAFlattenedBall)
{
    WriteDisc("Disc.tga");
    cRObject front, back, ball;
    front.Clear();
    back.Clear();
    ball.Clear();
    const int s = 16, k = 16;
    // 8 units over 64 rows make 0.125 units a pixel.
    const float size = 8.0f, scale = size / DISC_SIZE;
    ObjectProcTgaScan(&front, "Disc.tga", "Pattern.tga", size, s, k, false);
    ObjectProcTgaScan(&back, "Disc.tga", "Pattern.tga", size, s, k, true);

    ASSERT_EQ(front.m_Flags & (ROBJECT_UPLOADED | ROBJECT_STRIP), ROBJECT_UPLOADED | ROBJECT_STRIP);
    ASSERT_EQ(front.m_BufferVertexCount, (k + 1) * (s + 1));
    // Each band between two rings takes 2 × (s + 1) indices and 2 more to join it to the next: 16
    // × 18 × 2 = 576.
    ASSERT_EQ(front.m_StripIndexCount, k * (s + 2) * 2);
    EXPECT_EQ(front.m_GridColumns, s);
    EXPECT_EQ(front.m_GridRows, k);
    EXPECT_EQ(front.m_GroupCount, 1);
    // A strip of n indices draws n - 2 triangles, here 574.
    EXPECT_EQ(front.m_GroupPrimitives[0], k * (s + 2) * 2 - 2);
    EXPECT_STREQ(front.m_GroupTextures[0]->m_FileName, "Pattern.tga");
    ASSERT_NE(front.m_Normals, nullptr);

    // The disc's top is stored row 63 - 12 = 51, its bottom 63 - 52 = 11; the origin is stored row 31.
    const int top = 51, bottom = 11, originRow = DISC_SIZE - 1 - DISC_Y;
    const cGDXVertex* f = Vertices(front);
    const cGDXVertex* b = Vertices(back);
    for (int r = 0; r <= k; r++)
    {
        SCOPED_TRACE(r);
        // The division cuts to whole rows: ring 1 reads 51 - 40 / 16 = 49, and ring 8 reads 51 -
        // 20 = 31, the origin's own row, where y is 0.
        int stored = top - r * (top - bottom) / k;
        int row = DISC_SIZE - 1 - stored, left = 0, right = DISC_SIZE - 1;
        // Both searches end because the rings read only rows 12 to 52 from the top, and each of
        // those has a disc pixel.
        while (!InDisc(left, row))
            left++;
        while (!InDisc(right, row))
            right--;
        // Ring 8 spans columns 10 to 50, so half is 20 pixels or 2.5 units. Ring 0 has one column
        // and shrinks to a point.
        float half = (right - left) * 0.5f;
        for (int j = 0; j <= s; j++)
        {
            float a = j * kPi / s;
            const cGDXVertex& v = f[r * (s + 1) + j];
            // No centre term is needed, as the disc is symmetric about the origin's column. x runs
            // from -half at j = 0 to +half at j = s.
            EXPECT_NEAR(v.x, -half * Rcos(a) * scale, 1e-5f) << j;
            EXPECT_NEAR(v.y, (stored - originRow) * scale, 1e-5f) << j;
            EXPECT_NEAR(v.z, 0.72f * half * Rsin(a) * scale, 1e-5f) << j;
            // u falls along the ring from the right edge to the origin's column: with half = 20,
            // from 50 / 64 to 30 / 64.
            EXPECT_NEAR(v.u, (DISC_X + half * std::fabs(a - kPi) / kPi) / DISC_SIZE, 1e-5f) << j;
            EXPECT_FLOAT_EQ(v.v, float(stored) / DISC_SIZE);
            EXPECT_EQ(v.m_Colour, 0xFFFFFFFFu);
            // The mirrored half: the same ring bulging the other way.
            const cGDXVertex& w = b[r * (s + 1) + j];
            EXPECT_EQ(w.x, v.x);
            EXPECT_EQ(w.y, v.y);
            EXPECT_EQ(w.z, -v.z);
        }
    }

    ObjectProcMergeStrips(&ball, &front, &back);
    int n = front.m_BufferVertexCount;
    ASSERT_EQ(ball.m_BufferVertexCount, 2 * n);
    const cGDXVertex* m = Vertices(ball);
    for (int i = 0; i < 2 * n; i++)
    {
        // Every ring of the ball is an ellipse 0.72 as deep as it is wide.
        int ring = (i % n) / (s + 1);
        // The first vertex of the same ring in the same half. With n = 289, vertex 310 is number
        // 21 of the second half, so it lies on ring 1 and its rim is vertex 306. There the angle
        // is 0, so its x is the ring's full half width.
        const cGDXVertex& rim = m[(i / n) * n + ring * (s + 1)];
        float x = m[i].x, z = m[i].z / 0.72f;
        EXPECT_NEAR(x * x + z * z, rim.x * rim.x, 1e-3f) << i;
        // The small margin allows for ring ends, where the sine of pi in floats need not be
        // exactly 0.
        EXPECT_TRUE(i < n ? m[i].z > -1e-6f : m[i].z < 1e-6f) << i;
        EXPECT_EQ(m[i].x, (i < n ? f[i] : b[i - n]).x);
    }
    ASSERT_NE(ball.m_Normals, nullptr);
    // The second half's normals must follow the first's at the same offset as its vertices.
    EXPECT_EQ(ball.m_Normals[n + 5].z, back.m_Normals[5].z);
    RShellCloseDat();
    EXPECT_EQ(m_Log.Text().find("***** ERROR"), std::string::npos);
}

TEST_F(ObjectScanTest, RingsReadTheirRowsEvenlyFromTopToBottomAndAnEmptyRowGivesAPoint)
{
    // Shape in rows 4 to 43 from the top (40 rows: T - U = 39), except row 25, which is empty.
    cTgaFile p = MakeWhiteTgaFile(48, 48, 32);
    // The right edge shifts between columns 20 and 22 with y % 3, so a ring that read the next row
    // would get the wrong width.
    for (int y = 4; y <= 43; y++)
        for (int x = 10; x <= 20 + y % 3; x++)
            if (y != 25)
                p.Set(x, y, 40, 90, 10);
    // Ring 11 reads this row as well, and its left edge is still expected at column 10: the origin
    // pixel must not count as part of the shape.
    p.Set(6, 30, 0, 0, 0);   // the origin: column 6, stored row 17
    WriteTgaFile("Tall.tga", p);
    cRObject o;
    o.Clear();
    const float scale = 4.8f / 48.0f;
    ObjectProcTgaScan(&o, "Tall.tga", "Pattern.tga", 4.8f, 4, 16, false);

    const cGDXVertex* v = Vertices(o);
    // Stored rows: the top is 47 - 4 = 43, and ring 8 of 16 reads T - 19.
    const int rows[17] = {43, 41, 39, 36, 34, 31, 29, 26, 24, 22, 19, 17, 14, 12, 9, 7, 4};
    // 8 × 39 / 16 is 19.5, cut to 19, so ring 8 reads stored row 24.
    ASSERT_EQ(rows[8], 43 - 19);
    for (int r = 0; r <= 16; r++)
    {
        SCOPED_TRACE(r);
        EXPECT_FLOAT_EQ(v[r * 5].v, rows[r] / 48.0f);
        EXPECT_NEAR(v[r * 5].y, (rows[r] - 17) * scale, 1e-5f);
        int fromTop = 47 - rows[r];
        for (int j = 0; j <= 4; j++)
        {
            const cGDXVertex& w = v[r * 5 + j];
            if (fromTop == 25)
            {
                // Ring 9: left = right = 0, so the ring is the point x = B Ox, z = 0.
                EXPECT_NEAR(w.x, 6 * scale, 1e-6f) << j;
                EXPECT_EQ(w.z, 0.0f) << j;
            }
            else
            {
                // Half the width, and the middle measured from the origin's column. Ring 0 is row
                // 4 from the top, columns 10 to 21: half is 5.5 and centre 15.5 - 6 = 9.5, so x
                // runs from -1.5 to -0.4.
                float half = (20 + fromTop % 3 - 10) * 0.5f, centre = (30 + fromTop % 3) * 0.5f - 6;
                float a = j * kPi / 4;
                EXPECT_NEAR(w.x, -(half * Rcos(a) + centre) * scale, 1e-5f) << j;
                EXPECT_NEAR(w.z, 0.72f * half * Rsin(a) * scale, 1e-5f) << j;
            }
        }
    }
}

TEST_F(ObjectScanTest, OutlinesWithoutOriginOrShapeAreReportedAndBuiltAboutTheFallbackPoint)
{
    struct cCase
    {
        const char* m_What;
        bool m_Origin, m_Shape;
        const char* m_Message;
    };
    const cCase cases[] = {
        {"no origin", false, true, "No Origin (Black (0,0,0)) in Outline.tga"},
        {"no shape", true, false, "No Shape in Outline.tga"},
        {"neither", false, false, "No Origin (Black (0,0,0)) in Outline.tga"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_What);
        cTgaFile p = MakeWhiteTgaFile(10, 8, 32);
        if (c.m_Shape)
        {
            // Row 3 from the top is stored row 4. It is the only row with shape, so top and bottom
            // coincide and all three rings read it.
            p.Set(2, 3, 9, 9, 9);
            p.Set(7, 3, 255, 255, 255, 0);   // no alpha: shape, whatever its colour
        }
        if (c.m_Origin)
            p.Set(4, 6, 0, 0, 0);
        WriteTgaFile("Outline.tga", p);
        cRObject o;
        o.Clear();
        ObjectProcTgaScan(&o, "Outline.tga", "Pattern.tga", 8.0f, 2, 2, false);

        std::string log = m_Log.Text();
        EXPECT_NE(log.find(c.m_Message), std::string::npos);
        // With neither origin nor shape both messages are expected, though the table names only
        // the first.
        EXPECT_EQ(log.find("No Shape") != std::string::npos, !c.m_Shape);
        const float scale = 1.0f;   // size 8 over 8 rows
        // The black pixel in row 6 from the top is stored row 1. Without one the fallback is
        // column 10, the picture's width, and stored row -1, just below the picture. The centre is
        // then 4.5 - 10 = -5.5, and x runs from 3 to 8.
        int originX = c.m_Origin ? 4 : 10, originRow = c.m_Origin ? 1 : -1;
        const cGDXVertex* v = Vertices(o);
        for (int i = 0; i < 9; i++)
        {
            if (c.m_Shape)
            {
                // Every ring reads stored row 4, from column 2 to column 7.
                float a = (i % 3) * kPi / 2, half = 2.5f, centre = 4.5f - originX;
                EXPECT_NEAR(v[i].x, -(half * Rcos(a) + centre) * scale, 1e-5f) << i;
                EXPECT_NEAR(v[i].y, (4 - originRow) * scale, 1e-5f) << i;
            }
            else
            {
                // Without shape both edges are 0, so half is 0 and the centre is -originX;
                // negated, each vertex sits at x = originX.
                EXPECT_EQ(v[i].x, originX * scale) << i;
                EXPECT_EQ(v[i].z, 0.0f) << i;
            }
        }
        m_Log.Text();
    }
}

TEST_F(ObjectScanTest, AMissingOrDamagedOutlineBuildsACollapsedMeshWithAWarning)
{
    cTgaFile p = MakeWhiteTgaFile(16, 16, 24);
    // An 18-byte header and one row of 16 pixels at 3 bytes each: 66 bytes in place of 786.
    p.m_Bytes.resize(18 + 16 * 3);   // the header promises 16 rows, the file holds one
    WriteTgaFile("Short.tga", p);
    for (const char* name : {"Missing.tga", "Short.tga"})
    {
        SCOPED_TRACE(name);
        cRObject o;
        o.Clear();
        ObjectProcTgaScan(&o, name, "Pattern.tga", 8.0f, 4, 3, false);
        // The counts come from the 4 columns and 3 rows asked for, not from the picture: 4 × 5
        // vertices and 3 × 6 × 2 indices.
        ASSERT_EQ(o.m_BufferVertexCount, 20);
        ASSERT_EQ(o.m_StripIndexCount, 36);
        const cGDXVertex* v = Vertices(o);
        for (int i = 0; i < 20; i++)
        {
            EXPECT_EQ(v[i].x, 0.0f);
            EXPECT_EQ(v[i].z, 0.0f);
        }
    }
    std::string log = m_Log.Text();
    EXPECT_NE(log.find("Cannot find file : Missing.tga"), std::string::npos);
    EXPECT_NE(log.find("Short.tga is cut short"), std::string::npos);
}

TEST_F(ObjectScanTest, MergingStripsOfTenAndTwelveIndicesStitchesThemIntoTwentyFour)
{
    WriteDisc("Disc.tga");
    cRObject first, second, merged;
    first.Clear();
    second.Clear();
    merged.Clear();
    ObjectProcTgaScan(&first, "Disc.tga", "First.tga", 8.0f, 3, 1, false);
    ObjectProcTgaScan(&second, "Disc.tga", "Second.tga", 8.0f, 4, 1, true);
    // One band each: 1 × 5 × 2 indices over 8 vertices, and 1 × 6 × 2 over 10.
    ASSERT_EQ(first.m_StripIndexCount, 10);
    ASSERT_EQ(second.m_StripIndexCount, 12);

    ObjectProcMergeStrips(&merged, &first, &second);

    EXPECT_EQ(merged.m_Flags & (ROBJECT_UPLOADED | ROBJECT_STRIP), ROBJECT_UPLOADED | ROBJECT_STRIP);
    ASSERT_EQ(merged.m_StripIndexCount, 24);
    ASSERT_EQ(merged.m_BufferVertexCount, 18);
    const uint16_t* a = Indices(first);
    const uint16_t* b = Indices(second);
    const uint16_t* m = Indices(merged);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(m[i], a[i]) << i;
    // Repeating the last index of the first strip and the first of the second gives triangles
    // without area, which join the strips unseen. The second strip then starts at position 12, an
    // even one, so its triangles keep their winding.
    EXPECT_EQ(m[10], a[9]);
    EXPECT_EQ(m[11], b[0] + 8);
    // The second mesh's vertices follow the first's 8, so its indices shift by 8.
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(m[12 + i], b[i] + 8) << i;
    // The whole stitched strip is drawn, every triangle of both halves.
    EXPECT_EQ(merged.m_GroupCount, 1);
    EXPECT_EQ(merged.m_GroupPrimitives[0], 22);
    EXPECT_STREQ(merged.m_GroupTextures[0]->m_FileName, "First.tga");
    const cGDXVertex* v = Vertices(merged);
    EXPECT_EQ(memcmp(v + 8, Vertices(second), 10 * sizeof(cGDXVertex)), 0);
    EXPECT_EQ(memcmp(v, Vertices(first), 8 * sizeof(cGDXVertex)), 0);
}

TEST_F(ObjectScanTest, TheShippedStoneOutlinesScanIntoWholeStones)
{
    ASSERT_TRUE(OpenShippedArchive());
    for (const char* name : {"Objects/Kelvaro/StoneTop.tga", "Objects/Kelvaro/StoneBase.tga"})
    {
        SCOPED_TRACE(name);
        cRObject top, bottom, stone;
        top.Clear();
        bottom.Clear();
        stone.Clear();
        ObjectProcTgaScan(&top, name, "Objects/Kelvaro/Pattern.tga", 8.0f, 16, 16, false);
        ObjectProcTgaScan(&bottom, name, "Objects/Kelvaro/Pattern.tga", 8.0f, 16, 16, true);
        ObjectProcMergeStrips(&stone, &top, &bottom);
        EXPECT_EQ(stone.m_BufferVertexCount, 2 * 17 * 17);
        // Two strips of 576 indices and the 2 that stitch them: 1154.
        EXPECT_EQ(stone.m_StripIndexCount, 2 * 16 * 18 * 2 + 2);
        // The rings span some width: the outline has shape and an origin.
        const cGDXVertex* v = Vertices(stone);
        float widest = 0.0f;
        for (int i = 0; i < stone.m_BufferVertexCount; i++)
            widest = std::max(widest, std::fabs(v[i].z));
        // The counts alone would pass for a collapsed mesh too, as its vertices all have z = 0; a
        // real depth shows that the outline was read.
        EXPECT_GT(widest, 0.5f);
    }
    RShellCloseDat();
    EXPECT_EQ(m_Log.Text().find("***** ERROR"), std::string::npos);
}
