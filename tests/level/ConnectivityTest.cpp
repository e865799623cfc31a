/*
 * Paints small tile grids, runs BuildConnectivity() on them and checks the links, path templates,
 * network numbers and fences it leaves on the squares. Cases are pairs of functions, one painting
 * and one checking, run in turn on the same fixture. Sides are numbered 0 for +y, 1 for +x, 2 for
 * -x and 3 for -y, so a side and its opposite add up to 3. The last test swaps in a path set with
 * one bent template, then builds again with the shared one.
 */
#include "GridTestSupport.h"
#include "tests/support/LogCapture.h"

#include <functional>

namespace
{
    class ConnectivityTest : public LevelTest
    {
    public:
        bool Linked(int x, int y, int side) { return At(x, y)->m_Links[side] != nullptr; }
        int Network(int x, int y) { return At(x, y)->m_Network; }
        // Templates lie four to a group, so the pointer's index divided by 4 gives the RPATH_
        // number: indices 4 to 7 all give 1. -1 stands for a side without a segment. The
        // subtraction holds only for templates out of s_Paths, so a level using another cRPathSet
        // can't be asked this way.
        int Group(int x, int y, int side)
        {
            const cRPathTemplate* t = At(x, y)->m_PathSegments[side];
            return t ? int(t - s_Paths->m_Templates) / 4 : -1;
        }
    };
}

TEST_F(ConnectivityTest, LinksNetworksPathsAndFencesFollowTheTiles)
{
    struct Case
    {
        const char* name;
        std::function<void(ConnectivityTest&)> paint;
        std::function<void(ConnectivityTest&)> check;
    };
    const Case cases[] = {
        {"a floor on the border links inwards only",
         [](ConnectivityTest& t) {
             t.Size(2, 1);
             // After the tile come the height, the Glimmet and the edge code.
             t.Paint(0, 0, RTILE_FLOOR, 0, RGLIMMET_GOLD);
             t.Paint(1, 0, RTILE_FLOOR);
         },
         [](ConnectivityTest& t) {
             EXPECT_TRUE(t.Linked(0, 0, 1));
             EXPECT_FALSE(t.Linked(0, 0, 0) || t.Linked(0, 0, 2) || t.Linked(0, 0, 3));
             EXPECT_EQ(t.Group(0, 0, 1), RPATH_STRAIGHT);
             EXPECT_EQ(t.Group(0, 0, 0), -1);
             // The sides facing off the grid have no segment, and that is not an error.
             EXPECT_EQ(t.m_Level->m_ErrorCount, 0);
             // Only (0, 0) holds a Glimmet; (1, 0) gets the same number through the link.
             EXPECT_EQ(t.Network(0, 0), 0);
             EXPECT_EQ(t.Network(1, 0), 0);
             EXPECT_EQ(t.m_Level->m_NetworkCount, 1);
         }},
        {"a corner open away from a floor is not linked to it",
         [](ConnectivityTest& t) {
             t.Size(2, 1);
             t.Paint(0, 0, RTILE_FLOOR);
             t.Paint(1, 0, 4);
         },
         [](ConnectivityTest& t) {
             EXPECT_FALSE(t.Linked(0, 0, 1));
             EXPECT_FALSE(t.Linked(1, 0, 2));
         }},
        {"a corner open towards a floor is",
         [](ConnectivityTest& t) {
             t.Size(2, 2);
             t.Paint(0, 0, RTILE_FLOOR);
             // Tile 5 opens to -x and +y, so it joins the floor at (0, 0) to the one at (1, 1).
             t.Paint(1, 0, 5);
             t.Paint(1, 1, RTILE_FLOOR);
         },
         [](ConnectivityTest& t) {
             EXPECT_TRUE(t.Linked(0, 0, 1));
             EXPECT_TRUE(t.Linked(1, 0, 2));
             EXPECT_TRUE(t.Linked(1, 0, 0));
             // A bend takes one segment for each open side, the second a mirror of the first. They
             // meet on the diagonal between -x and +y, where x equals -z.
             EXPECT_EQ(t.Group(1, 0, 0), RPATH_ARC);
             EXPECT_EQ(t.Group(1, 0, 2), RPATH_ARC_MIRROR);
             // The rest point is the arc's middle, shared by both halves.
             EXPECT_NEAR(t.At(1, 0)->m_PathCentre.x, -t.At(1, 0)->m_PathCentre.z, 1e-4f);
             EXPECT_EQ(t.m_Level->m_ErrorCount, 0);
         }},
        {"floors of different heights are not linked",
         [](ConnectivityTest& t) {
             t.Size(2, 1);
             t.Paint(0, 0, RTILE_FLOOR, 1);
             t.Paint(1, 0, RTILE_FLOOR, 2);
         },
         [](ConnectivityTest& t) { EXPECT_FALSE(t.Linked(0, 0, 1) || t.Linked(1, 0, 2)); }},
        {"a ramp climbs to a floor one unit up",
         [](ConnectivityTest& t) {
             t.Size(2, 1);
             // A ramp's height is that of its foot: painted at 0, it reaches 1 on its +x side and
             // so meets the floor at height 1.
             t.Paint(0, 0, RTILE_RAMP_FIRST + 1, 0);
             t.Paint(1, 0, RTILE_FLOOR, 1);
         },
         [](ConnectivityTest& t) {
             EXPECT_TRUE(t.Linked(1, 0, 2));
             EXPECT_TRUE(t.Linked(0, 0, 1));
             EXPECT_EQ(t.At(0, 0)->m_SideHeights[1], 1.0f);
             EXPECT_EQ(t.Group(0, 0, 1), RPATH_RAMP_CREST);
             EXPECT_EQ(t.Group(1, 0, 2), RPATH_STRAIGHT);
             EXPECT_EQ(t.m_Level->m_ErrorCount, 0);
         }},
        {"floors without a Glimmet, or with only the nameless kind, hold no network",
         [](ConnectivityTest& t) {
             t.Size(5, 1);
             t.Paint(0, 0, RTILE_FLOOR);
             t.Paint(1, 0, RTILE_FLOOR);
             t.Paint(2, 0, RTILE_WALL);
             t.Paint(3, 0, RTILE_FLOOR, 0, RGLIMMET_NAMELESS);
             t.Paint(4, 0, RTILE_FLOOR);
         },
         [](ConnectivityTest& t) {
             for (int x = 0; x < 5; x++)
                 EXPECT_EQ(t.Network(x, 0), -1) << x;
             // The wall parts the floors into two runs and both are counted, though every square
             // reads -1. The count is therefore no proof that a square holds a network.
             EXPECT_EQ(t.m_Level->m_NetworkCount, 2);
         }},
        {"a lone floor among walls keeps no network",
         [](ConnectivityTest& t) {
             t.Size(3, 3);
             for (int x = 0; x < 3; x++)
                 for (int y = 0; y < 3; y++)
                     t.Paint(x, y, RTILE_WALL);
             t.Paint(1, 1, RTILE_FLOOR, 0, RGLIMMET_GOLD);
         },
         [](ConnectivityTest& t) {
             // The gold Glimmet rules out a missing one as the reason for -1: here the floor has
             // no linked neighbour.
             EXPECT_EQ(t.Network(1, 1), -1);
             EXPECT_EQ(t.At(1, 1)->m_Visited, 1);
             EXPECT_EQ(t.m_Level->m_NetworkCount, 0);
         }},
        {"a fence keeps the link, blocks both sides and splits the network",
         [](ConnectivityTest& t) {
             t.Size(4, 1);
             t.Paint(0, 0, RTILE_FLOOR, 0, RGLIMMET_GOLD);
             t.Paint(1, 0, RTILE_FLOOR, 0, 0, RSQUARE_EDGE_FENCE_FIRST + 1);
             t.Paint(2, 0, RTILE_FLOOR);
             // Each side of the fence has its own gold Glimmet, so both halves keep a number once
             // they are split.
             t.Paint(3, 0, RTILE_FLOOR, 0, RGLIMMET_GOLD);
         },
         [](ConnectivityTest& t) {
             EXPECT_TRUE(t.Linked(1, 0, 1));
             // The edge code is painted on (1, 0) alone, yet the fence must stand on both squares
             // that share the side.
             EXPECT_EQ(t.At(1, 0)->m_Fences[1], 1);
             EXPECT_EQ(t.At(2, 0)->m_Fences[2], 1);
             EXPECT_EQ(t.At(0, 0)->m_Fences[1], 0);
             EXPECT_EQ(t.Network(0, 0), t.Network(1, 0));
             EXPECT_EQ(t.Network(2, 0), t.Network(3, 0));
             EXPECT_NE(t.Network(0, 0), t.Network(2, 0));
             // The checks above would also pass if one half had lost its network and read -1.
             EXPECT_GE(t.Network(0, 0), 0);
             EXPECT_GE(t.Network(2, 0), 0);
         }},
        {"a fenced pair joined round the fence stays one network",
         [](ConnectivityTest& t) {
             t.Floors(2, 2);
             t.Paint(0, 0, RTILE_FLOOR, 0, RGLIMMET_GOLD, RSQUARE_EDGE_FENCE_FIRST + 1);
         },
         [](ConnectivityTest& t) {
             EXPECT_EQ(t.At(0, 0)->m_Fences[1], 1);
             // The way round is (0, 0), (0, 1), (1, 1), (1, 0), so the fence cuts one link but not
             // the network.
             EXPECT_EQ(t.Network(1, 0), t.Network(0, 0));
             EXPECT_EQ(t.m_Level->m_NetworkCount, 1);
         }},
        {"a ramp down onto the next ramp down",
         [](ConnectivityTest& t) {
             t.Size(1, 3);
             // Foot at 1 here, top of the next ramp at 0 + 1 = 1, and that ramp's foot at 0 meets
             // the floor: both joints are level.
             t.Paint(0, 0, RTILE_RAMP_FIRST + 3, 1, RGLIMMET_GOLD);   // rises towards -y
             t.Paint(0, 1, RTILE_RAMP_FIRST + 3, 0);
             t.Paint(0, 2, RTILE_FLOOR, 0);
         },
         [](ConnectivityTest& t) {
             EXPECT_TRUE(t.Linked(0, 0, 0));
             EXPECT_EQ(t.Group(0, 0, 0), RPATH_RAMP_DOWN_RAMP);
             EXPECT_EQ(t.Group(0, 1, 3), RPATH_RAMP_UP_RAMP);
             EXPECT_EQ(t.Group(0, 1, 0), RPATH_RAMP_DOWN_FLAT);
             // A floor at a ramp's foot gets the short straight, while one at a ramp's top gets
             // the full one.
             EXPECT_EQ(t.Group(0, 2, 3), RPATH_STRAIGHT_SHORT);
             EXPECT_EQ(t.m_Level->m_ErrorCount, 0);
             EXPECT_EQ(t.Network(0, 2), 0);
         }},
        {"a valley and a peak",
         [](ConnectivityTest& t) {
             t.Size(1, 4);
             t.Paint(0, 0, RTILE_RAMP_FIRST + 3, 0);   // falls towards +y
             t.Paint(0, 1, RTILE_RAMP_FIRST, 0);       // rises towards +y
             t.Paint(0, 2, RTILE_RAMP_FIRST + 3, 0);
             t.Paint(0, 3, RTILE_FLOOR, 0);
         },
         [](ConnectivityTest& t) {
             // Squares 0 and 1 meet at their feet, height 0, and squares 1 and 2 at their tops,
             // height 1. Both squares of a joint get the same group.
             EXPECT_EQ(t.Group(0, 0, 0), RPATH_RAMP_VALLEY);
             EXPECT_EQ(t.Group(0, 1, 3), RPATH_RAMP_VALLEY);
             EXPECT_EQ(t.Group(0, 1, 0), RPATH_RAMP_CREST);
             EXPECT_EQ(t.Group(0, 2, 3), RPATH_RAMP_CREST);
             EXPECT_EQ(t.m_Level->m_ErrorCount, 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // gtest calls SetUp() once for the whole test, but the cases share one fixture, so it is
        // called again before each of them.
        SetUp();
        c.paint(*this);
        m_Level->BuildConnectivity();
        c.check(*this);
    }
}

TEST_F(ConnectivityTest, PathEndsThatDoNotMeetAreCountedMarkedAndLeaveTheFencesUnbuilt)
{
    // A straight template bent short of its side: its end no longer meets its neighbour's.
    cRPathSet bent;
    bent.Build();
    // The side lies 0.5 from the square's centre, so an end at 0.3 leaves a gap of 0.2.
    bent.Get(RPATH_STRAIGHT, 1)->m_Nodes[1].m_Point.x = 0.3f;
    m_Level->m_PathSet = &bent;
    Size(3, 1);
    Paint(0, 0, RTILE_FLOOR, 0, RGLIMMET_GOLD, RSQUARE_EDGE_FENCE_FIRST + 1);
    Paint(1, 0, RTILE_FLOOR);
    Paint(2, 0, RTILE_FLOOR);
    // Has to exist before the build, or the message would be missed.
    LogCapture log;
    m_Level->BuildConnectivity();

    EXPECT_NE(log.Text().find("***** ERROR ***** Errors in TestPaths\n"), std::string::npos);
    // Each square leaving by +x and each entered from it through -x counts once.
    EXPECT_EQ(m_Level->m_ErrorCount, 4);
    // Squares 0 and 1 leave by +x and squares 1 and 2 are entered through -x, 2 + 2 = 4. The
    // middle square counts twice, and no square escapes the mark.
    for (int x = 0; x < 3; x++)
    {
        EXPECT_EQ(At(x, 0)->m_ErrorMark, RLEVEL_ERROR_MARK) << x;
        EXPECT_EQ(At(x, 0)->m_ErrorStep, RLEVEL_ERROR_MARK) << x;
    }
    // The fence was painted on (0, 0), but path errors keep it from being set on either square.
    EXPECT_EQ(At(0, 0)->m_Fences[1], 0);
    EXPECT_EQ(At(1, 0)->m_Fences[2], 0);
    // Links and segments stay as computed: the level stays playable.
    EXPECT_TRUE(Linked(0, 0, 1));
    // Compared by pointer, since Group() measures from s_Paths and this template belongs to bent.
    EXPECT_EQ(At(1, 0)->m_PathSegments[1], bent.Get(RPATH_STRAIGHT, 1));

    // Built again with sound paths, the marks go and the fence stands.
    m_Level->m_PathSet = s_Paths;
    // The count starts afresh with each build instead of adding to the earlier 4. Going back to
    // s_Paths also matters because bent is a local that ends with this test, before the fixture
    // does.
    m_Level->BuildConnectivity();
    EXPECT_EQ(m_Level->m_ErrorCount, 0);
    EXPECT_EQ(At(0, 0)->m_ErrorMark, 0.0f);
    EXPECT_EQ(At(0, 0)->m_Fences[1], 1);
}
