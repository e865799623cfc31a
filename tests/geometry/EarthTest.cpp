// The terrain round a level: its grid queries, the river store, the split of its strip,
// the cut of its strip while the camera stands still, and the scene and hidden states.

#include "scenery/REarth.h"

#include "gdx/GBufferPool.h"
#include "gdx/font.h"

#include "tests/geometry/LandscapeFixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace
{
    class EarthTest : public LandscapeFixture
    {
    protected:
        void SetUp() override
        {
            LandscapeFixture::SetUp();
            m_Earth = &m_Game->m_Earth;
            m_Earth->BuildGrids();
            m_Earth->Allocate();
        }

        void BuildInScene()
        {
            m_Earth->AddToScene();
            m_Earth->Build();
        }

        std::vector<uint16_t> Strip(cRObject* mesh)
        {
            cDXIndexBuffer* buffer = mesh->m_StripBuffer ? mesh->m_StripBuffer : mesh->m_IndexBuffer;
            const uint16_t* data = reinterpret_cast<const uint16_t*>(buffer->m_Buffer->m_Data);
            return std::vector<uint16_t>(data, data + mesh->m_GroupPrimitives[0] + 2);
        }

        const cGDXVertex* Vertices()
        {
            return reinterpret_cast<const cGDXVertex*>(m_Earth->m_GridNode.m_Object->m_VertexBuffer->m_Buffer->m_Data);
        }

        cREarth* m_Earth = nullptr;
    };

    using Triangle = std::array<uint16_t, 3>;

    // The triangles a strip draws, corners sorted, degenerate ones left out.
    std::vector<Triangle> Triangles(const uint16_t* strip, int count)
    {
        std::vector<Triangle> out;
        for (int t = 2; t < count; t++)
        {
            Triangle tri = {strip[t - 2], strip[t - 1], strip[t]};
            if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
                continue;
            std::sort(tri.begin(), tri.end());
            out.push_back(tri);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
}

TEST_F(EarthTest, TheGridQueriesMapTheBoxOntoColumnsAndRows)
{
    const cRObject* grid = m_Earth->m_GridNode.m_Object;
    ASSERT_EQ(grid->m_GridColumns, 208);
    ASSERT_EQ(grid->m_GridRows, 208);
    struct Case
    {
        float x, z;
        bool inside;
        int column, row;
    } cases[] = {
        {26.0f, 26.0f, true, 208, 208},     // the maximum is inside and maps to column N
        {-26.0f, -26.0f, true, 0, 0},
        {0.0f, 0.125f, true, 104, 104},
        {0.3f, -0.3f, true, 105, 102},
        {26.01f, 0.0f, false, 0, 0},
        {0.0f, -26.01f, false, 0, 0},
        {NAN, 0.0f, false, 0, 0},           // a damaged position is outside, never a column
        {0.0f, NAN, false, 0, 0},
        {INFINITY, 0.0f, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        cRVector p = {c.x, 5.0f, c.z};
        int column = -1, row = -1;
        EXPECT_EQ(m_Earth->GridIndexAt(p, &column, &row), c.inside);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(p.y, c.inside ? 5.0f : 0.0f);
    }
}

TEST_F(EarthTest, InterpolatedHeightFailsInTheLastTwoColumnsAndRows)
{
    BuildInScene();
    // Column 206 starts at x = -26 + 206 × 0.25 = 25.5; row 206 likewise in z.
    struct Case
    {
        float x, z;
        bool blended;
    } cases[] = {{25.4f, 0.1f, true}, {25.5f, 0.1f, false}, {25.9f, 0.1f, false}, {26.0f, 0.1f, false},
                 {0.1f, 25.6f, false}, {0.1f, 25.2f, true}, {-26.0f, -26.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        cRVector p = {c.x, 9.0f, c.z};
        cRVector normal = {0, 0, 0};
        cRColour32 colour = {1, 2, 3, 4};
        EXPECT_EQ(m_Earth->InterpolatedHeightAt(p, &normal, nullptr, &colour), c.blended);
        EXPECT_EQ(normal.y, 1.0f);
        if (!c.blended)
        {
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_EQ(colour.a, 0);
        }
    }
    // Between four vertices the height is their bilinear blend.
    const cGDXVertex* v = Vertices();
    const int i = 150, k = 60, s = 209;
    cRVector p = {v[i + k * s].x + 0.25f * 0.25f, 0.0f, v[i + k * s].z + 0.25f * 0.5f};
    ASSERT_TRUE(m_Earth->InterpolatedHeightAt(p, nullptr, nullptr, nullptr));
    const float near = v[i + k * s].y * 0.75f + v[i + 1 + k * s].y * 0.25f;
    const float far = v[i + (k + 1) * s].y * 0.75f + v[i + 1 + (k + 1) * s].y * 0.25f;
    EXPECT_NEAR(p.y, (near + far) * 0.5f, 1e-4f);
}

TEST_F(EarthTest, BuildingRoundASmallLevelFlattensItsSquaresAndLaysOneRiver)
{
    BuildInScene();
    const std::string log = m_Log.Text();
    ASSERT_EQ(Count(log, "River Index "), 1);
    const int logged = std::stoi(log.substr(log.find("River Index ") + 12));
    EXPECT_EQ(logged, m_Earth->m_RiverCount);
    EXPECT_GT(m_Earth->m_RiverCount, 0);
    EXPECT_LE(m_Earth->m_RiverCount, RIVERDATA_MAX);
    EXPECT_EQ(Count(log, "ERROR"), 0) << log;

    // One river point per grid vertex.
    std::vector<int> seen(209 * 209, 0);
    for (int i = 0; i < m_Earth->m_RiverCount; i++)
        EXPECT_EQ(seen[m_Earth->m_River[i].m_Column + m_Earth->m_River[i].m_Row * 209]++, 0) << i;

    // The middle of a floor square is pressed flat (smoothing leaves an inner vertex whose
    // neighbours are all flat as it was) and lies deep in the squares' shadow: lit flat
    // ground is 200 grey, the nearest shadow takes it down to 89.
    cRVector centre = m_Level->Square(2, 3)->Position();
    cRColour32 colour;
    ASSERT_TRUE(m_Earth->HeightAt(centre, nullptr, nullptr, &colour));
    EXPECT_NEAR(centre.y, REARTH_FLAT_HEIGHT, 1e-5f);
    EXPECT_LE(colour.r, 89);
    cRVector open = {12.0f, 0.0f, -3.0f};
    ASSERT_TRUE(m_Earth->HeightAt(open, nullptr, nullptr, &colour));
    EXPECT_GT(colour.r, 89);
    // The terrain is placed a little below the level and its halves go with it.
    EXPECT_FLOAT_EQ(m_Earth->m_GridNode.m_Matrix.m[13], m_Level->m_GroundHeight - 0.003f);
    EXPECT_TRUE(m_Earth->m_FirstHalfNode.m_Matrix.IsEqual(m_Earth->m_GridNode.m_Matrix));
    // The rim fades to black.
    EXPECT_EQ(Vertices()[0].m_Colour >> 24, 0u);
}

TEST_F(EarthTest, ASecondRiverPointOnOneVertexOnlyLowersTheBed)
{
    m_Earth->m_RiverCount = 0;
    for (int i = 0; i < 209 * 209; i++)
        m_Earth->m_RiverMap[i] = -1;
    const cRColour32 blue = {255, 0, 0, 255};
    m_Earth->StoreRiverPoint(10, 12, blue, {1.0f, -0.5f, 2.0f}, 0.25f);
    m_Earth->StoreRiverPoint(10, 12, blue, {1.1f, -0.2f, 2.1f}, 0.5f);
    ASSERT_EQ(m_Earth->m_RiverCount, 1);
    EXPECT_EQ(m_Earth->m_River[0].m_Position.y, -0.5f);
    EXPECT_EQ(m_Earth->m_River[0].m_Position.x, 1.0f);
    EXPECT_EQ(m_Earth->m_River[0].m_Across, 0.25f);
    m_Earth->StoreRiverPoint(10, 12, blue, {1.2f, -0.9f, 2.2f}, 0.75f);
    EXPECT_EQ(m_Earth->m_RiverCount, 1);
    EXPECT_EQ(m_Earth->m_River[0].m_Position.y, -0.9f);
    m_Earth->StoreRiverPoint(11, 12, blue, {1.3f, -0.1f, 2.0f}, 0.0f);
    EXPECT_EQ(m_Earth->m_RiverCount, 2);
}

TEST_F(EarthTest, TheSplitLandsOnAStitchingPairAndKeepsEachHalfInItsBuffer)
{
    BuildInScene();
    const std::vector<uint16_t> full = Strip(m_Earth->m_GridNode.m_Object);
    ASSERT_EQ(full.size(), 208u * 210u * 2u);
    const std::vector<uint16_t> first = Strip(m_Earth->m_FirstHalfNode.m_Object);
    const std::vector<uint16_t> second = Strip(m_Earth->m_SecondHalfNode.m_Object);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[first.size() - 1], first[first.size() - 2]);
    EXPECT_GE(first.size(), size_t(REARTH_SPLIT_MARK - REARTH_SPLIT_OVERLAP));
    EXPECT_LE(first.size(), size_t(m_Earth->m_FirstHalfNode.m_Object->m_StripBuffer->m_Count));
    EXPECT_LE(second.size(), size_t(m_Earth->m_SecondHalfNode.m_Object->m_StripBuffer->m_Count));
    std::vector<uint16_t> joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    EXPECT_EQ(joined, full);
    // Both halves draw from the grid's vertices.
    EXPECT_EQ(m_Earth->m_FirstHalfNode.m_Object->m_VertexBuffer, m_Earth->m_GridNode.m_Object->m_VertexBuffer);
    EXPECT_EQ(m_Earth->m_SecondHalfNode.m_Object->m_VertexBuffer, m_Earth->m_GridNode.m_Object->m_VertexBuffer);
    EXPECT_EQ(Count(m_Log.Text(), "Strip Split Error"), 0);
    // Nothing is lost between the halves.
    EXPECT_EQ(Triangles(first.data(), (int)first.size()).size() + Triangles(second.data(), (int)second.size()).size(),
              Triangles(full.data(), (int)full.size()).size());
}

TEST_F(EarthTest, TwoStillTicksCullAndAMovedCameraRestoresTheWholeStrip)
{
    BuildInScene();
    const std::vector<uint16_t> full = Strip(m_Earth->m_GridNode.m_Object);
    cRCamera& camera = m_Game->m_Screen.m_Camera;
    camera.m_Matrix.SetIdentity();
    camera.m_Matrix.m[13] = 6.0f;
    camera.m_Matrix.m[14] = -12.0f;
    camera.m_Matrix.LookAt({0.0f, 0.0f, 0.0f});
    camera.SetFieldOfView(50.0f);
    gPrintEnabled = 1;

    m_Earth->Process();
    EXPECT_FALSE(m_Earth->m_Culled);
    EXPECT_EQ(Strip(m_Earth->m_GridNode.m_Object), full);
    m_Earth->Process();
    ASSERT_TRUE(m_Earth->m_Culled);
    const std::vector<uint16_t> cut = Strip(m_Earth->m_GridNode.m_Object);
    EXPECT_LT(cut.size(), full.size());
    EXPECT_GT(cut.size(), 2u);
    m_Earth->Process();
    EXPECT_EQ(Strip(m_Earth->m_GridNode.m_Object), cut);

    // A changed field of view counts as a move.
    camera.SetFieldOfView(51.0f);
    m_Earth->Process();
    EXPECT_FALSE(m_Earth->m_Culled);
    EXPECT_EQ(Strip(m_Earth->m_GridNode.m_Object), full);
    EXPECT_EQ(Strip(m_Earth->m_FirstHalfNode.m_Object).size() + Strip(m_Earth->m_SecondHalfNode.m_Object).size(),
              full.size());

    // Ticks that are not drawn, and the board tip, leave the strip alone.
    m_Game->m_PlayScreen.m_BoardTip.m_State = 1;
    m_Earth->Process();
    m_Earth->Process();
    EXPECT_FALSE(m_Earth->m_Culled);
    m_Game->m_PlayScreen.m_BoardTip.m_State = 0;
    gPrintEnabled = 0;
    m_Earth->Process();
    m_Earth->Process();
    EXPECT_FALSE(m_Earth->m_Culled);
    gPrintEnabled = 1;
    m_Earth->Process();
    EXPECT_TRUE(m_Earth->m_Culled);
    m_Earth->RemoveFromScene();
    EXPECT_FALSE(m_Earth->m_Culled);
    EXPECT_EQ(Strip(m_Earth->m_GridNode.m_Object), full);
    gPrintEnabled = 0;
}

TEST(EarthCutTest, TheCutStripDrawsTheFullStripsTrianglesLessTheHiddenOnes)
{
    // The band strip of a 12 × 9 grid.
    const int columns = 12, rows = 9;
    std::vector<uint16_t> full;
    for (int r = 0; r < rows; r++)
    {
        const int lower = r * (columns + 1), upper = lower + columns + 1;
        full.push_back((uint16_t)lower);
        for (int c = 0; c <= columns; c++)
        {
            full.push_back((uint16_t)(lower + c));
            full.push_back((uint16_t)(upper + c));
        }
        full.push_back((uint16_t)(upper + columns));
    }
    const int vertices = (columns + 1) * (rows + 1);
    std::mt19937 random(27);
    for (int round = 0; round < 200; round++)
    {
        SCOPED_TRACE(round);
        // From almost nothing hidden to almost everything, in patches and scattered.
        std::vector<uint32_t> clip(vertices);
        const int share = round % 10;
        for (int i = 0; i < vertices; i++)
            clip[i] = (int)(random() % 10) < share ? 1 : 0;
        std::vector<uint16_t> out(full.size() * 3);
        const int count = cREarth::CutStrip(full.data(), (int)full.size(), clip.data(), out.data(), (int)out.size());
        ASSERT_GE(count, 2);
        std::vector<Triangle> want;
        for (const Triangle& t : Triangles(full.data(), (int)full.size()))
            if (!(clip[t[0]] && clip[t[1]] && clip[t[2]]))
                want.push_back(t);
        EXPECT_EQ(Triangles(out.data(), count), want);
    }

    // Every vertex hidden leaves only the first two indices, already a stitching pair.
    std::vector<uint32_t> all(vertices, 1);
    std::vector<uint16_t> out(full.size());
    EXPECT_EQ(cREarth::CutStrip(full.data(), (int)full.size(), all.data(), out.data(), (int)out.size()), 2);
    // Runs that cost more than they save do not fit a buffer the full strip's size.
    std::vector<uint32_t> alternate(vertices);
    for (int i = 0; i < vertices; i++)
        alternate[i] = (i / 2) % 2;
    std::vector<uint16_t> tight(full.size());
    const int tightCount =
        cREarth::CutStrip(full.data(), (int)full.size(), alternate.data(), tight.data(), (int)tight.size());
    EXPECT_TRUE(tightCount == -1 || tightCount <= (int)full.size());
}

TEST_F(EarthTest, HidingCoversBothHalvesAndEveryItemAndComesBackWithTheScene)
{
    m_Earth->SetHidden(true);
    EXPECT_TRUE(m_Earth->m_FirstHalfNode.m_Flags & RBOD_HIDDEN);
    EXPECT_TRUE(m_Earth->m_SecondHalfNode.m_Flags & RBOD_HIDDEN);
    EXPECT_TRUE(m_Game->m_Scenery.m_Items[0].m_Flags & RBOD_HIDDEN);
    EXPECT_TRUE(m_Game->m_Scenery.m_Items[RSCENERY_ITEMS - 1].m_Flags & RBOD_HIDDEN);
    // Shown again by hand, the stored state comes back with the scene.
    m_Earth->m_FirstHalfNode.m_Flags &= ~RBOD_HIDDEN;
    m_Earth->AddToScene();
    EXPECT_TRUE(m_Earth->m_FirstHalfNode.m_Flags & RBOD_HIDDEN);
    // The process node and the halves follow the terrain anchor; the grid is never drawn.
    EXPECT_EQ(m_Level->m_TerrainAnchor.m_Next, m_Earth);
    EXPECT_EQ(m_Earth->m_Next, &m_Earth->m_FirstHalfNode);
    EXPECT_EQ(m_Earth->m_FirstHalfNode.m_Next, &m_Earth->m_SecondHalfNode);
    EXPECT_FALSE(m_Earth->m_GridNode.m_Flags & RBOD_ACTIVE);
    EXPECT_TRUE(m_Earth->m_SecondHalfNode.m_Flags & RBOD_ACTIVE);
    EXPECT_TRUE(m_Earth->m_SecondHalfNode.m_Object->m_Flags & ROBJECT_NO_CULL);
    m_Earth->SetHidden(false);
    EXPECT_FALSE(m_Earth->m_FirstHalfNode.m_Flags & RBOD_HIDDEN);
    EXPECT_FALSE(m_Game->m_Scenery.m_Items[7].m_Flags & RBOD_HIDDEN);
    // Removed twice: the second does nothing.
    m_Earth->RemoveFromScene();
    m_Earth->RemoveFromScene();
    EXPECT_FALSE(m_Earth->m_Flags & RBOD_LINKED);
    EXPECT_EQ(Count(m_Log.Text(), "List remove"), 0);
}
