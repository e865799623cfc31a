// The curbs along the playfield's open edges and their growing and shrinking.

#include "GridTestSupport.h"
#include "geometry/ObjectProc.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>

namespace
{
    class CurbHost : public RecordingLevelHost
    {
    public:
        uint32_t OptionWord() override { return m_Options; }
        uint32_t m_Options = RCURB_OPTION;
    };

    class CurbTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            RShellInitMaths();
            s_Paths = new cRPathSet;
            s_Paths->Build();
        }

        void SetUp() override
        {
            m_Host.m_List.m_Head = nullptr;
            m_Level = std::make_unique<cRLevel>();
            m_Level->m_Host = &m_Host;
            m_Level->m_PathSet = s_Paths;
            m_Level->Reset();
            m_Level->LinkAnchors();
        }

        // Rows are y from 0, characters x: '.' empty, '#' floor, 'F' a floor fenced on +y,
        // 'r' a Ramp 12; the digit row below gives heights.
        void Build(const std::vector<std::string>& rows, const std::vector<std::string>& heights = {})
        {
            m_Level->m_Depth = (int)rows.size();
            m_Level->m_Width = (int)rows[0].size();
            for (int y = 0; y < m_Level->m_Depth; y++)
                for (int x = 0; x < m_Level->m_Width; x++)
                {
                    cRSquare* s = m_Level->Square(x, y);
                    const char c = rows[y][x];
                    s->m_Tile = c == '#' || c == 'F' ? RTILE_FLOOR : c == 'r' ? 12 : RTILE_EMPTY;
                    s->m_Edge = c == 'F' ? RSQUARE_EDGE_FENCE_FIRST : 0;
                    s->m_Height = heights.empty() ? 0.0f : float(heights[y][x] - '0');
                }
            m_Level->PlaceCellModels(0);
            m_Level->BuildConnectivity();
            m_Level->BuildCurbs();
        }

        int Count(int kind)
        {
            int n = 0;
            for (int i = 0; i < m_Level->m_CurbCount; i++)
                n += m_Level->m_Curbs[i].m_Kind == kind;
            return n;
        }
        const cRCurb* Find(int kind, int x1, int y1, int x2, int y2, int level)
        {
            for (int i = 0; i < m_Level->m_CurbCount; i++)
            {
                const cRCurb& c = m_Level->m_Curbs[i];
                const bool ends = (c.m_X1 == x1 && c.m_Y1 == y1 && c.m_X2 == x2 && c.m_Y2 == y2) ||
                                  (c.m_X1 == x2 && c.m_Y1 == y2 && c.m_X2 == x1 && c.m_Y2 == y1);
                if (c.m_Kind == kind && ends && c.m_Level == level)
                    return &c;
            }
            return nullptr;
        }
        void Tick(int n = 1)
        {
            for (int k = 0; k < n; k++)
                for (int i = 0; i < m_Level->m_CurbCount; i++)
                    m_Level->m_Curbs[i].Process();
        }

        static cRPathSet* s_Paths;
        CurbHost m_Host;
        std::unique_ptr<cRLevel> m_Level;
    };
    cRPathSet* CurbTest::s_Paths = nullptr;

    bool Shown(const cRBod& node) { return (node.m_Flags & RBOD_ACTIVE) != 0; }
}

TEST_F(CurbTest, ALoneFloorHasFourRailsAndTwoCornerPiecesAtEachCorner)
{
    Build({"...", ".#.", "..."});
    EXPECT_EQ(Count(RCURBKIND_STRAIGHT), 4);
    EXPECT_EQ(Count(RCURBKIND_CORNER), 8);
    EXPECT_EQ(Count(RCURBKIND_END), 0);
    EXPECT_EQ(m_Level->m_CurbCount, 12);
    // The +y rail runs from vertex (2, 2) to (1, 2), in the world half a square past the
    // square's centre; the +x rail is turned a quarter.
    const cRCurb* top = Find(RCURBKIND_STRAIGHT, 2, 2, 1, 2, 0);
    ASSERT_NE(top, nullptr);
    const cRVector centre = m_Level->Square(1, 1)->Position();
    EXPECT_FLOAT_EQ(top->m_Matrix.m[12], centre.x);
    EXPECT_FLOAT_EQ(top->m_Matrix.m[14], centre.z + 0.5f);
    EXPECT_NEAR(top->m_Matrix.m[0], 1.0f, 1e-5f);
    const cRCurb* side = Find(RCURBKIND_STRAIGHT, 2, 1, 2, 2, 0);
    ASSERT_NE(side, nullptr);
    EXPECT_NEAR(side->m_Matrix.m[0], 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(side->m_Matrix.m[12], centre.x + 0.5f);
    EXPECT_TRUE(side->m_Flags & RBOD_LINKED);
    // Every corner piece stands on a vertex of the square.
    for (int i = 0; i < m_Level->m_CurbCount; i++)
    {
        const cRCurb& c = m_Level->m_Curbs[i];
        if (c.m_Kind != RCURBKIND_CORNER)
            continue;
        EXPECT_TRUE((c.m_X1 == 1 || c.m_X1 == 2) && (c.m_Y1 == 1 || c.m_Y1 == 2));
        EXPECT_FLOAT_EQ(c.m_Scale, 1.0f);
    }
}

TEST_F(CurbTest, OnlyTheHigherSideOfAStepAndNoFencedSideGetsARail)
{
    Build({"#F"}, {"21"});
    EXPECT_NE(Find(RCURBKIND_STRAIGHT, 1, 0, 1, 1, 2), nullptr);
    EXPECT_EQ(Find(RCURBKIND_STRAIGHT, 1, 0, 1, 1, 1), nullptr);
    // The fenced +y side of the lower square has none; its -y side has one.
    EXPECT_EQ(Find(RCURBKIND_STRAIGHT, 2, 1, 1, 1, 1), nullptr);
    EXPECT_NE(Find(RCURBKIND_STRAIGHT, 2, 0, 1, 0, 1), nullptr);
    EXPECT_NE(Find(RCURBKIND_STRAIGHT, 1, 1, 0, 1, 2), nullptr);
}

TEST_F(CurbTest, ARunAlongTheBorderMeetsInLineWithoutCornerPieces)
{
    Build({"###"});
    EXPECT_EQ(Count(RCURBKIND_STRAIGHT), 8);
    // Only the four outer corners get pieces, two each.
    EXPECT_EQ(Count(RCURBKIND_CORNER), 8);
    for (int i = 0; i < m_Level->m_CurbCount; i++)
        if (m_Level->m_Curbs[i].m_Kind == RCURBKIND_CORNER)
        {
            EXPECT_TRUE(m_Level->m_Curbs[i].m_X1 == 0 || m_Level->m_Curbs[i].m_X1 == 3);
        }
}

TEST_F(CurbTest, RampsSideBySideGetATiltedRailWithAHighAndALowCap)
{
    // Row 1 two Ramps 12 rising to +y, row 0 floors at their foot.
    Build({"##", "rr"});
    const cRCurb* rail = Find(5, 1, 2, 1, 1, 0);
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(Count(5), 1);
    // Tilted, stretched to the slope and half a level up.
    const float length = std::sqrt(rail->m_Matrix.m[0] * rail->m_Matrix.m[0] + rail->m_Matrix.m[1] * rail->m_Matrix.m[1] +
                                   rail->m_Matrix.m[2] * rail->m_Matrix.m[2]);
    EXPECT_NEAR(length, std::sqrt(1.25f), 1e-5f);
    EXPECT_NEAR(std::fabs(rail->m_Matrix.m[1]), std::sqrt(1.25f) * std::sin(0.4636f), 1e-3f);
    EXPECT_FLOAT_EQ(rail->m_Matrix.m[13], m_Level->Square(0, 0)->Position().y + 0.25f);

    ASSERT_EQ(Count(RCURBKIND_RAMP_END), 2);
    int high = 0, low = 0;
    for (int i = 0; i < m_Level->m_CurbCount; i++)
    {
        const cRCurb& c = m_Level->m_Curbs[i];
        if (c.m_Kind != RCURBKIND_RAMP_END)
            continue;
        if (c.m_Object == m_Level->m_Meshes.m_Curbs[RCURBMESH_HIGH_CAP] && c.m_Y1 == 2 && c.m_Level == 1)
            high++;
        if (c.m_Object == m_Level->m_Meshes.m_Curbs[RCURBMESH_LOW_CAP] && c.m_Y1 == 1 && c.m_Level == 0)
            low++;
    }
    // The cap meshes are null here: only the ends and levels tell them apart.
    EXPECT_EQ(high + low, 2);
}

TEST_F(CurbTest, SpecialPiecesByTypeAndTurn)
{
    m_Level->m_Width = m_Level->m_Depth = 4;
    struct Case
    {
        int a, b, c, d, level, type;
        int kind, height;
        float turn;   // about the vertical axis
    } cases[] = {
        {1, 1, 2, 1, 0, 0, RCURBKIND_END, 0, OBJECTPROC_PI},
        {2, 1, 1, 1, 0, 0, RCURBKIND_END, 0, 0.0f},
        {1, 1, 1, 2, 0, 0, RCURBKIND_END, 0, OBJECTPROC_PI * 0.5f},
        {1, 2, 1, 1, 0, 0, RCURBKIND_END, 0, OBJECTPROC_PI * 1.5f},
        {1, 1, 1, 2, 2, 4, RCURBKIND_RAMP_END, 3, OBJECTPROC_PI * 0.5f},   // kind 4, b < d: high
        {1, 2, 1, 1, 2, 4, RCURBKIND_RAMP_END, 2, OBJECTPROC_PI * 1.5f},
        {1, 2, 1, 1, 2, 5, RCURBKIND_RAMP_END, 3, OBJECTPROC_PI * 1.5f},   // kind 5, d < b: high
        {1, 1, 2, 1, 2, 6, RCURBKIND_RAMP_END, 3, OBJECTPROC_PI},          // kind 6, a < c: high
        {2, 1, 1, 1, 2, 7, RCURBKIND_RAMP_END, 3, 0.0f},                   // kind 7, c < a: high
        {1, 1, 1, 2, 1, 10, RCURBKIND_PEAK, 2, OBJECTPROC_PI * 0.5f},
        {1, 1, 1, 2, 1, 11, RCURBKIND_VALLEY, 1, OBJECTPROC_PI * 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << c.b << c.c << c.d << " type " << c.type);
        m_Level->m_CurbCount = 0;
        m_Level->AddSpecialCurb(c.a, c.b, c.c, c.d, c.level, c.type);
        ASSERT_EQ(m_Level->m_CurbCount, 1);
        const cRCurb& curb = m_Level->m_Curbs[0];
        EXPECT_EQ(curb.m_Kind, c.kind);
        EXPECT_EQ(curb.m_Level, c.height);
        EXPECT_FLOAT_EQ(curb.m_Scale, 1.0f);
        // RotateY(a) leaves the x axis row at (cos a, 0, -sin a) or (cos a, 0, sin a).
        EXPECT_NEAR(curb.m_Matrix.m[0], std::cos(c.turn), 1e-5f);
        EXPECT_NEAR(std::fabs(curb.m_Matrix.m[2]), std::fabs(std::sin(c.turn)), 1e-5f);
    }

    struct Corner
    {
        int a, b, c, d, e, f;
        bool added;
        float turn;
    } corners[] = {
        {1, 1, 0, 1, 1, 2, true, 0.0f},                      // -x and +y
        {1, 1, 0, 1, 1, 0, true, OBJECTPROC_PI * 1.5f},      // -x only
        {1, 1, 2, 1, 1, 2, true, OBJECTPROC_PI * 0.5f},      // +y only
        {1, 1, 2, 1, 1, 0, true, OBJECTPROC_PI},
        {1, 1, 0, 1, 2, 1, false, 0.0f},                     // in line along x
        {1, 1, 1, 0, 1, 2, false, 0.0f},                     // in line along y
    };
    for (const Corner& c : corners)
    {
        SCOPED_TRACE(testing::Message() << "corner to " << c.c << c.d << " and " << c.e << c.f);
        m_Level->m_CurbCount = 0;
        m_Level->AddCornerCurb(c.a, c.b, c.c, c.d, c.e, c.f, 0);
        ASSERT_EQ(m_Level->m_CurbCount, c.added ? 1 : 0);
        if (c.added)
        {
            EXPECT_NEAR(m_Level->m_Curbs[0].m_Matrix.m[0], std::cos(c.turn), 1e-5f);
        }
    }

    // A straight curb with the same two vertices and level is not added twice.
    m_Level->m_CurbCount = 0;
    m_Level->AddCurb(1, 1, 2, 1, 0);
    m_Level->AddCurb(2, 1, 1, 1, 0);
    EXPECT_EQ(m_Level->m_CurbCount, 1);
    m_Level->AddCurb(2, 1, 1, 1, 1);
    EXPECT_EQ(m_Level->m_CurbCount, 2);
    m_Level->AddRampCurb(2, 1, 1, 1, 1, 12);
    m_Level->AddRampCurb(1, 1, 2, 1, 1, 12);
    EXPECT_EQ(m_Level->m_CurbCount, 3);
}

TEST_F(CurbTest, CurbsGrowWithTheOptionAndPlayAndShrinkWithout)
{
    Build({"...", ".#.", "..."});
    const cRCurb& rail = m_Level->m_Curbs[0];
    const cRCurb* corner = nullptr;
    for (int i = 0; i < m_Level->m_CurbCount; i++)
        if (m_Level->m_Curbs[i].m_Kind == RCURBKIND_CORNER)
            corner = &m_Level->m_Curbs[i];
    ASSERT_EQ(rail.m_Kind, RCURBKIND_STRAIGHT);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(rail.m_State, RCURB_HIDDEN);
    EXPECT_FALSE(Shown(rail));

    // Until play runs nothing grows.
    Tick(5);
    EXPECT_EQ(rail.m_State, RCURB_HIDDEN);
    m_Level->m_PlayFlag = 1;
    Tick(2);
    EXPECT_EQ(rail.m_State, RCURB_GROWING);
    EXPECT_TRUE(Shown(rail));
    // A corner piece starts at scale 1 and shows after its first growing tick.
    EXPECT_EQ(corner->m_State, RCURB_SHOWN);
    Tick(1);
    EXPECT_TRUE(Shown(*corner));
    Tick(30);
    EXPECT_EQ(rail.m_State, RCURB_SHOWN);
    EXPECT_FLOAT_EQ(rail.m_Scale, 1.0f);

    // The option off: the corners go at once, the rails within 30 ticks.
    m_Host.m_Options = 0;
    Tick(2);
    EXPECT_EQ(rail.m_State, RCURB_SHRINKING);
    EXPECT_FALSE(Shown(*corner));
    EXPECT_TRUE(Shown(rail));
    Tick(29);
    for (int i = 0; i < m_Level->m_CurbCount; i++)
        EXPECT_NE(m_Level->m_Curbs[i].m_State, RCURB_SHOWN);
    Tick(2);
    for (int i = 0; i < m_Level->m_CurbCount; i++)
    {
        EXPECT_EQ(m_Level->m_Curbs[i].m_State, RCURB_HIDDEN) << i;
        EXPECT_FALSE(Shown(m_Level->m_Curbs[i])) << i;
    }

    // Back on mid-shrink: growing again from scale 0.
    m_Host.m_Options = RCURB_OPTION;
    Tick(40);
    m_Host.m_Options = 0;
    Tick(10);
    m_Host.m_Options = RCURB_OPTION;
    Tick(1);
    EXPECT_EQ(rail.m_State, RCURB_GROWING);
    EXPECT_FLOAT_EQ(rail.m_Scale, 0.0f);
}

TEST_F(CurbTest, InTheEditorCurbsShowAtOnce)
{
    m_Host.m_Editor = true;
    Build({"...", ".#.", "..."});
    for (int i = 0; i < m_Level->m_CurbCount; i++)
    {
        EXPECT_EQ(m_Level->m_Curbs[i].m_State, RCURB_SHOWN);
        EXPECT_TRUE(Shown(m_Level->m_Curbs[i]));
        EXPECT_FLOAT_EQ(m_Level->m_Curbs[i].m_Scale, 1.0f);
    }
    // A growing or shrinking curb in the editor ends at once.
    cRCurb& rail = m_Level->m_Curbs[0];
    rail.m_State = RCURB_GROWING;
    rail.m_Scale = 0.2f;
    rail.Process();
    EXPECT_EQ(rail.m_State, RCURB_SHOWN);
    EXPECT_FLOAT_EQ(rail.m_Scale, 1.0f);
    rail.m_State = RCURB_SHRINKING;
    rail.Process();
    EXPECT_EQ(rail.m_State, RCURB_HIDDEN);
    EXPECT_FLOAT_EQ(rail.m_Scale, 0.0f);
}

TEST_F(CurbTest, ARebuildTakesTheOldPiecesOutOfTheList)
{
    Build({"...", ".#.", "..."});
    Build({"...", "...", "..."});
    EXPECT_EQ(m_Level->m_CurbCount, 0);
    for (int n = 0; n < m_Level->m_CurbsBuilt; n++)
        EXPECT_FALSE(m_Level->m_Curbs[n].m_Flags & RBOD_LINKED);
}

TEST_F(CurbTest, AFullPoolReportsAndDropsFurtherPieces)
{
    LogCapture log;
    for (int n = 0; n < RCURB_POOL + 10; n++)
        m_Level->AddCurb(n, 0, n + 1, 0, 0);
    EXPECT_EQ(m_Level->m_CurbCount, RCURB_POOL);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Error Too Many Curbs"), std::string::npos);
    EXPECT_EQ(text.find("Error Too Many Curbs"), text.rfind("Error Too Many Curbs"));
}
