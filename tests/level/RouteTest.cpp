/*
 * Lays out small levels of floors, asks the level's route for a way between two squares and reads
 * the resulting nodes back. A route fills one node array: the move's arrows come first, one per
 * square, and for a straight route the shot's copies on the target square follow. Tiles, edges and
 * the Glimmet have to be in place before BuildConnectivity, and Build comes after that. A request
 * with no way leaves a length of 0 and, once the old arrows have faded, nothing linked.
 */
#include "GridTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
    // The members are public because the serpentine helpers further down are free functions that
    // work on the fixture from outside.
    class RouteTest : public LevelTest
    {
    public:
        void SetUp() override
        {
            LevelTest::SetUp();
            for (int i = 0; i < RROUTE_MESHES; i++)
            {
                // Every mesh slot gets an object of its own, so the pointer a node holds is enough
                // to tell which piece was chosen. The objects stay empty, as just their addresses
                // matter.
                m_Level->m_Meshes.m_RouteArrows[i] = &m_Arrows[i];
                m_Level->m_Meshes.m_RouteShadows[i] = &m_Shadows[i];
            }
            for (int side = 0; side < RSQUARE_SIDES; side++)
                m_Level->m_Meshes.m_DirectionArrows[side] = &m_Directions[side];
            m_Level->LinkAnchors();
        }

        // A row of floors, the gold Glimmet at its start.
        void Row(int length)
        {
            Floors(length, 1);
            At(0, 0)->m_Glimmet = RGLIMMET_GOLD;
            // Run last, after the floors and the Glimmet are set.
            m_Level->BuildConnectivity();
        }

        // Floors along (0, 0), (1, 0), (2, 0), (2, 1), (2, 2) of a 3 × 3 level.
        void Corner()
        {
            Size(3, 3);
            for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}})
                Paint(x, y, RTILE_FLOOR);
            At(0, 0)->m_Glimmet = RGLIMMET_GOLD;
            m_Level->BuildConnectivity();
        }

        void Build(int x1, int y1, int x2, int y2) { Route().Build(At(x1, y1), At(x2, y2)); }
        cRRoute& Route() { return m_Level->m_Route; }
        // Linked and shown are separate flags: a move's arrow can stay in the list while it is not
        // active, which is how a straight route hides its move.
        bool Linked(int i) { return (Route().m_Nodes[i].m_Arrow.m_Flags & RBOD_LINKED) != 0; }
        bool Shown(int i) { return (Route().m_Nodes[i].m_Arrow.m_Flags & RBOD_ACTIVE) != 0; }
        // The arrow piece a node shows, -1 for a direction arrow.
        int Piece(int i)
        {
            const cRObject* mesh = Route().m_Nodes[i].m_Arrow.m_Object;
            // Side s comes back as -1 - s, so side 1 gives -2. The result is below 0 and cannot be
            // mistaken for an arrow piece.
            if (mesh >= m_Directions && mesh < m_Directions + RSQUARE_SIDES)
                return -1 - int(mesh - m_Directions);
            return int(mesh - m_Arrows);
        }
        int LinkedNodes()
        {
            int count = 0;
            // Counts arrows, not shadows, and runs over the nodes built so far instead of the
            // current length, so leftovers of an earlier, longer route are found too.
            for (int i = 0; i < Route().m_Nodes.m_Built; i++)
                count += Linked(i);
            return count;
        }
        // No node is linked from first on.
        bool NoneLinkedFrom(int first)
        {
            for (int i = first; i < Route().m_Nodes.m_Built; i++)
                if (Linked(i))
                    return false;
            return true;
        }

        cRObject m_Arrows[RROUTE_MESHES] = {};
        cRObject m_Shadows[RROUTE_MESHES] = {};
        cRObject m_Directions[RSQUARE_SIDES] = {};
    };
}

TEST_F(RouteTest, AStraightRouteOffersTheShotAndHidesTheMove)
{
    Row(5);
    Build(0, 0, 2, 0);
    cRRoute& r = Route();
    // The length counts squares with both ends included: (0, 0), (1, 0) and (2, 0) make 3. The
    // move takes nodes 0 to 2 and the shot nodes 3 to 5.
    EXPECT_EQ(r.m_Length, 3);
    EXPECT_EQ(r.m_AlphaTarget, RROUTE_ALPHA);
    EXPECT_EQ(r.m_MoveFirst, 0);
    EXPECT_EQ(r.m_MoveLast, 2);
    EXPECT_EQ(r.m_ShootFirst, 3);
    EXPECT_EQ(r.m_ShootLast, 5);
    EXPECT_EQ(r.m_LastIndex, 2);
    EXPECT_EQ(r.m_Target, At(2, 0));
    // The start piece, a straight piece and the end piece; two copies and the closing piece.
    EXPECT_EQ(Piece(0), 14);
    EXPECT_EQ(Piece(1), 31);
    EXPECT_EQ(Piece(2), 48);
    EXPECT_EQ(Piece(3), 14);
    EXPECT_EQ(Piece(4), 31);
    EXPECT_EQ(Piece(5), 3);
    for (int i = 0; i < 3; i++)
    {
        // The move's nodes lie on the squares of the row, linked but not active; the shot's three
        // nodes share the target square.
        EXPECT_TRUE(Linked(i) && !Shown(i)) << i;
        EXPECT_EQ(r.m_Nodes[i].m_Square, At(i, 0));
        EXPECT_TRUE(Linked(3 + i) && Shown(3 + i)) << i;
        EXPECT_EQ(r.m_Nodes[3 + i].m_Square, At(2, 0));
        EXPECT_EQ(r.m_Nodes[3 + i].m_Arrow.m_Colour.r, 0.9f);
    }
    // Side 1 is +x, the way the row runs. The end node has no way out, and the start node gets no
    // direction, so both hold the end value.
    EXPECT_EQ(r.m_Nodes[0].m_OutSide, 1);
    EXPECT_EQ(r.m_Nodes[2].m_OutSide, RROUTE_SIDE_END);
    EXPECT_EQ(r.m_Nodes[1].m_Direction, 1);
    EXPECT_EQ(r.m_Nodes[0].m_Direction, RROUTE_SIDE_END);
    EXPECT_TRUE(NoneLinkedFrom(6));
    // The numbering starts with 1 at the start square and does not stop at the target: the fifth
    // square gets 5, though the route ends at the third.
    EXPECT_EQ(At(4, 0)->m_RouteStep, 5);

    // The shadows lie a little down the light and at half the colour.
    const cRRouteNode& node = r.m_Nodes[4];
    EXPECT_NEAR(node.m_Shadow.m_Matrix.m[12], node.m_Arrow.m_Matrix.m[12] - 0.05f, 1e-4f);
    EXPECT_NEAR(node.m_Shadow.m_Matrix.m[13], node.m_Arrow.m_Matrix.m[13] - 0.005f, 1e-6f);
    EXPECT_EQ(node.m_Shadow.m_Colour.r, node.m_Arrow.m_Colour.r * 0.5f);
    EXPECT_EQ(node.m_Shadow.m_Object, &m_Shadows[31]);
}

TEST_F(RouteTest, ARouteRoundACornerShowsTheMoveAndDropsTheShot)
{
    Corner();
    Build(0, 0, 2, 2);
    cRRoute& r = Route();
    EXPECT_EQ(r.m_Length, 5);
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(Linked(i) && Shown(i)) << i;
    // Equal first and last indices stand for no shot.
    EXPECT_EQ(r.m_ShootLast, r.m_ShootFirst);
    EXPECT_TRUE(NoneLinkedFrom(5));
    // Into the turning square from -x and out through +y; the end piece travels +y.
    EXPECT_EQ(Piece(2), 41);
    EXPECT_EQ(Piece(3), 30);
    EXPECT_EQ(Piece(4), 45);
    // The turning square has no direction; the square after it runs straight along +y, which is
    // side 0.
    EXPECT_EQ(r.m_Nodes[2].m_Direction, RROUTE_SIDE_END);
    EXPECT_EQ(r.m_Nodes[3].m_Direction, 0);
}

TEST_F(RouteTest, NoRouteLeadsBehindAFenceIntoAnotherNetworkOrOntoCoverAndStone)
{
    struct Case
    {
        const char* name;
        int edgeAt1, edgeAt2;
        bool wallBetween;
    };
    const Case cases[] = {
        {"fence", RSQUARE_EDGE_FENCE_FIRST + 1, 0, false},
        {"other network", 0, 0, true},
        {"cover", 0, RSQUARE_EDGE_COVER, false},
        {"stone", 0, RSQUARE_EDGE_STONE, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetUp runs again for each case because the walls, edges and Glimmets are written
        // straight into the level.
        SetUp();
        Floors(4, 1);
        At(0, 0)->m_Glimmet = RGLIMMET_GOLD;
        At(3, 0)->m_Glimmet = RGLIMMET_GOLD;
        // A fence sits on the square the route would have to leave, while cover and stone lie on
        // the target itself.
        At(1, 0)->m_Edge = c.edgeAt1;
        At(2, 0)->m_Edge = c.edgeAt2;
        if (c.wallBetween)
            At(1, 0)->m_Tile = RTILE_WALL;
        m_Level->BuildConnectivity();
        Build(0, 0, 2, 0);
        EXPECT_EQ(Route().m_Length, 0);
        EXPECT_EQ(Route().m_AlphaTarget, 0.0f);
        EXPECT_EQ(LinkedNodes(), 0);
    }

    // Nor to the start itself.
    SetUp();
    Row(3);
    // The same square twice gives length 0, not a route of one square.
    Build(0, 0, 0, 0);
    EXPECT_EQ(Route().m_Length, 0);
}

TEST_F(RouteTest, ALevelWithoutMovesShowsOnlyAStraightShot)
{
    Row(5);
    m_Level->m_LevelFlags = RROUTE_LEVEL_NO_MOVES;
    Build(0, 0, 2, 0);
    EXPECT_EQ(Route().m_Length, 3);
    for (int i = 0; i < 3; i++)
    {
        // The length and the move's range are still filled in, but none of its arrows is linked;
        // the shot is all there is to see.
        EXPECT_FALSE(Linked(i)) << i;
        EXPECT_TRUE(Linked(3 + i) && Shown(3 + i)) << i;
    }
    EXPECT_EQ(Route().m_MoveLast, 2);

    SetUp();
    Corner();
    m_Level->m_LevelFlags = RROUTE_LEVEL_NO_MOVES;
    Build(0, 0, 2, 2);
    // A cornered route has no shot to fall back on, so without moves nothing is left and both
    // ranges are empty.
    EXPECT_EQ(Route().m_Length, 0);
    EXPECT_EQ(LinkedNodes(), 0);
    EXPECT_EQ(Route().m_MoveLast, Route().m_MoveFirst);
    EXPECT_EQ(Route().m_ShootLast, Route().m_ShootFirst);
}

TEST_F(RouteTest, ALevelWithoutShotsOrAShotHeldBackShowsTheMoveAlone)
{
    for (bool suppress : {false, true})
    {
        SCOPED_TRACE(suppress);
        SetUp();
        Row(5);
        // The first pass bars shots through the level's flag, the second through the route's own
        // switch with the flag off. Both must end with the move shown and no shot linked.
        m_Level->m_LevelFlags = suppress ? 0 : RROUTE_LEVEL_NO_SHOTS;
        Route().m_SuppressShot = suppress;
        Build(0, 0, 2, 0);
        EXPECT_EQ(Route().m_Length, 3);
        for (int i = 0; i < 3; i++)
        {
            EXPECT_TRUE(Linked(i) && Shown(i)) << i;
            EXPECT_FALSE(Linked(3 + i)) << i;
        }
        // Held back, the shot's copies take the move's colour.
        EXPECT_EQ(Route().m_Nodes[4].m_Arrow.m_Colour.r, suppress ? 0.3f : 0.9f);
    }
}

TEST_F(RouteTest, AShorterRouteLeavesNothingOfTheLongerOneLinked)
{
    Row(8);
    Build(0, 0, 7, 0);
    // Eight squares give eight move nodes and eight shot nodes; the shorter route below needs 3 +
    // 3.
    EXPECT_EQ(LinkedNodes(), 8 + 8);
    Build(0, 0, 2, 0);
    EXPECT_EQ(LinkedNodes(), 6);
    EXPECT_TRUE(NoneLinkedFrom(6));

    // Faded out, every arrow unlinks itself and its shadow.
    Build(0, 0, 0, 0);
    for (int tick = 0; tick < 200 && m_Host.m_List.m_Head; tick++)
        m_Host.m_List.ProcessAll();
    EXPECT_EQ(LinkedNodes(), 0);
    for (const cRRouteNode& node : Route().m_Nodes)
        ASSERT_EQ(node.m_Shadow.m_Flags & RBOD_LINKED, 0u) << &node - Route().m_Nodes.begin();
}

TEST_F(RouteTest, ADirectionArrowMarksEveryEighthStraightNode)
{
    Row(26);
    Build(0, 0, 25, 0);
    for (int i = 0; i < 26; i++)
    {
        SCOPED_TRACE(i);
        // Index 24 is a multiple of eight too, but it lies right before the end at 25 and keeps
        // its ordinary piece.
        bool arrow = i == 8 || i == 16;
        EXPECT_EQ(Piece(i) == -2, arrow);
        if (arrow)
        {
            EXPECT_EQ(Route().m_Nodes[i].m_Shadow.m_Object, &m_Directions[1]);
        }
    }
}

namespace
{
    // 26 columns of floors fenced into one path: up the first, down the next, and so on.
    void Serpentine(RouteTest& t)
    {
        t.Floors(26, 26);
        for (int x = 0; x < 25; x++)
        {
            // Even columns open to the next one at y = 25 and odd ones at y = 0; the other squares
            // get a fence on side 1. The last column has no neighbour there and is left out.
            int joined = x % 2 == 0 ? 25 : 0;
            for (int y = 0; y < 26; y++)
                if (y != joined)
                    t.At(x, y)->m_Edge = RSQUARE_EDGE_FENCE_FIRST + 1;
        }
        t.At(0, 0)->m_Glimmet = RGLIMMET_GOLD;
        t.m_Level->BuildConnectivity();
    }

    // The square k steps along the serpentine from (0, 0).
    cRSquare* Along(RouteTest& t, int k)
    {
        // Odd columns run downwards: k = 598 gives column 23, r = 0 and so y = 25, while k = 599
        // gives y = 24.
        int x = k / 26, r = k % 26;
        return t.At(x, x % 2 == 0 ? r : 25 - r);
    }
}

TEST_F(RouteTest, ARouteOfSixHundredStepsIsReportedOnceAndALongerOneSilently)
{
    Serpentine(*this);
    EXPECT_EQ(m_Level->m_NetworkCount, 1);
    EXPECT_EQ(m_Level->m_ErrorCount, 0);
    LogCapture log;
    // 598 steps cover 599 squares, the longest route accepted here; the numbering still reaches
    // the last of the 26 * 26 = 676 squares.
    Route().Build(At(0, 0), Along(*this, 598));
    EXPECT_EQ(Route().m_Length, 599);
    EXPECT_EQ(Along(*this, 675)->m_RouteStep, 676);

    const std::string error = "Route too long increase RROUTE_LENGTH_MAX";
    // 600 squares are refused. Asking three times in a row must leave one message, as a caller may
    // repeat the same request each tick.
    for (int tick = 0; tick < 3; tick++)
        Route().Build(At(0, 0), Along(*this, 599));
    EXPECT_EQ(Route().m_Length, 0);
    std::string text = log.Text();
    size_t first = text.find(error);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(error, first + 1), std::string::npos);

    // Asked for again after another route, it is said again; one step further, never.
    Route().Build(At(0, 0), Along(*this, 600));
    Route().Build(At(0, 0), Along(*this, 600));
    EXPECT_EQ(Route().m_Length, 0);
    // The requests in between were for another target, so this one counts as new and brings the
    // second message. The log still holds the first, hence the search for exactly two.
    Route().Build(At(0, 0), Along(*this, 599));
    text = log.Text();
    first = text.find(error);
    size_t second = text.find(error, first + 1);
    EXPECT_NE(second, std::string::npos);
    EXPECT_EQ(text.find(error, second + 1), std::string::npos);
}
