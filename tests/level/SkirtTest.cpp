// The skirt round the playfield and its world colour.

#include "GridTestSupport.h"
#include "geometry/ObjectProcGrids.h"
#include "tests/support/LogCapture.h"

TEST_F(LevelTest, ALoneSquaresSkirtKeepsOnlyTheSlopeQuads)
{
    cRLevelOverlay overlay;
    cRBodMatrix& ground = overlay.m_Ground;
    cRLevelOverlay& skirt = overlay;
    cRObject grid, mesh;
    grid.Clear();
    mesh.Clear();
    ObjectProcHeightGrid(&grid, -4.0f, 0.0f, 26.0f, 26.0f, 104, 1.0f, nullptr, nullptr, false);
    ObjectProcHeightGrid(&mesh, -4.0f, 0.0f, 26.0f, 26.0f, 104, 1.0f, nullptr, nullptr, false);
    ground.SetObject(&grid);
    skirt.SetObject(&mesh);
    m_Level->m_Overlay = &overlay;
    Size(8, 8);
    Paint(3, 3, RTILE_FLOOR);
    m_Level->BuildSkirt();
    // Five by five vertices under the square (spacing 0.25), so a 4 x 4 flat block dropped and
    // the ring of quads round it kept: 6 x 6 - 4 x 4.
    EXPECT_EQ(mesh.m_FaceCount, 20);
    EXPECT_EQ(mesh.m_VertexCount, 7 * 7 - 3 * 3);   // the inner vertices of the flat block go
    for (int f = 0; f < mesh.m_FaceCount; f++)
    {
        int raised = 0;
        for (int c = 0; c < 4; c++)
            raised += mesh.m_Vertices[mesh.m_Faces[f].m_Index[c]].y > -1.0f;
        EXPECT_GT(raised, 0);
        EXPECT_LT(raised, 4);
    }
    // World 0's green with alpha 1 where the skirt is raised.
    bool green = false;
    for (int v = 0; v < mesh.m_VertexCount; v++)
        if (mesh.m_Vertices[v].y > -1.0f)
            green = mesh.m_Colours[v].g == uint8_t(0.9f * 255.0f) && mesh.m_Colours[v].a == 255;
    EXPECT_TRUE(green);
    EXPECT_FLOAT_EQ(skirt.m_Matrix.m[13], m_Level->m_OutlineNode.m_Matrix.m[13] - 0.003f);
    grid.Free();
    mesh.Free();
}

TEST_F(LevelTest, AnUnknownWorldGivesAGreySkirtAndOneReport)
{
    LogCapture log;
    float rgb[3];
    m_Level->m_World = 15;
    m_Level->SkirtColour(rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0.5f);
    EXPECT_FLOAT_EQ(rgb[1], 0.5f);
    EXPECT_FLOAT_EQ(rgb[2], 0.5f);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Unknown World Number for Skirt Colour"), std::string::npos);
    EXPECT_EQ(text.find("Unknown World Number"), text.rfind("Unknown World Number"));
    m_Level->m_World = 2;
    m_Level->SkirtColour(rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0.9f);
    EXPECT_FLOAT_EQ(rgb[2], 0.0f);
}
