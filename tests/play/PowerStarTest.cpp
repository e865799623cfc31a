// Power stars: the flight that brings an orb, the shop homes' tour in angle order, the pool
// of eight, and the Glimmets that watch a star wherever they go.

#include "tests/play/BoardTestSupport.h"
#include "tests/support/LogCapture.h"

#include "gdx/RSprite.h"
#include "play/RPowerStar.h"
#include "scenery/ROrbInfo.h"
#include "shell/RMathsTables.h"

#include <algorithm>
#include <memory>

namespace
{
    // Gives each test a star pool of its own, bound to the level that BoardTest holds. Tests start
    // stars through PowerShoot or ActivateOrb, run them with Fly, and read the results from the
    // pool's slots, the captured log and the host's recorded calls and sounds.
    class PowerStarTest : public BoardTest
    {
    public:
        void SetUp() override
        {
            // Must come first: the pool below takes a plain pointer to m_Level, which stays owned
            // by the fixture.
            BoardTest::SetUp();
            m_Stars = std::make_unique<cRPowerStars>();
            m_Stars->m_Level = m_Level.get();
        }

        // Matches a whole recorded entry, so "orb 3" is not found in "orb 30". It tells neither
        // how often nor in what order calls came.
        bool Called(const std::string& call) const
        {
            return std::find(m_Host.m_Calls.begin(), m_Host.m_Calls.end(), call) != m_Host.m_Calls.end();
        }

        // Ticks until no star flies; the ticks taken, or -1 after the limit.
        int Fly(int limit = 2000)
        {
            // The tick comes before the check, so with no star flying the answer is 1, not 0 or
            // -1. A test that needs a real flight must check first that the star started.
            for (int tick = 1; tick <= limit; tick++)
            {
                Tick();
                if (!m_Stars->AnyActive())
                    return tick;
            }
            return -1;
        }

        std::unique_ptr<cRPowerStars> m_Stars;
    };
}

TEST_F(PowerStarTest, AShotStarBringsTheOrbAfterThreeSeconds)
{
    ASSERT_TRUE(Board({"Fg F F Fv"}));
    Build();
    LogCapture log;
    m_Stars->PowerShoot(*At(0, 0), *At(3, 0), 3);
    EXPECT_NE(log.Text().find("*** BANG 3****\n"), std::string::npos);
    // A reference to the pool's slot, not a copy: it stays usable after the flight, when the last
    // checks read the slot's cleared state.
    const cRPowerStar& star = m_Stars->m_Stars[0];
    ASSERT_EQ(star.m_State, RPOWERSTAR_SHOOTING);
    ASSERT_NE(star.m_Sprite, nullptr);
    EXPECT_EQ(star.m_Sprite->m_ReferenceSlot, cOrbInfo::Row(3).m_Icon);
    EXPECT_EQ(star.m_Sprite->m_Position.x, At(0, 0)->GlimmetPosition().x);
    // Three squares in 180 ticks, about 0.0167 a tick; the flight time below follows from the same
    // numbers, give or take one tick.
    EXPECT_NEAR(star.m_StepLength, 3.0f / 180.0f, 1e-6f);
    EXPECT_TRUE(star.m_Flags & RBOD_LINKED);

    EXPECT_NEAR(Fly(), 180, 1);
    EXPECT_TRUE(Called("orb 3"));
    EXPECT_EQ(Count(117), 1);
    EXPECT_EQ(Count(114), 1);
    EXPECT_FALSE(star.m_Flags & RBOD_LINKED);
    EXPECT_EQ(star.m_Sprite, nullptr);
}

TEST_F(PowerStarTest, AShotOfAnOrbTheTableHasNotFliesNowhere)
{
    ASSERT_TRUE(Board({"Fg F Fv"}));
    Build();
    for (int orb : {0, -1, 9, 1000})
    {
        // A new capture for each orb, so that a warning from the one before cannot satisfy this
        // check.
        LogCapture log;
        m_Stars->PowerShoot(*At(0, 0), *At(2, 0), orb);
        EXPECT_NE(log.Text().find("* WARNING *"), std::string::npos) << orb;
        EXPECT_FALSE(m_Stars->AnyActive()) << orb;
    }
}

TEST_F(PowerStarTest, ANinthStarIsRefused)
{
    ASSERT_TRUE(Board({"Fg F Fv"}));
    Build();
    // No tick runs between the shots, so none can land and free its slot before the pool is full.
    for (int i = 0; i < RPOWERSTAR_COUNT; i++)
        m_Stars->PowerShoot(*At(0, 0), *At(2, 0), 1);
    int sprites = 0;
    for (const cRPowerStar& star : m_Stars->m_Stars)
        sprites += star.m_State == RPOWERSTAR_SHOOTING && star.m_Sprite != nullptr;
    EXPECT_EQ(sprites, RPOWERSTAR_COUNT);
    // Starts only after the pool is filled: the shots that succeeded log their own BANG, which
    // would break the check that the refused one logs none.
    LogCapture log;
    m_Stars->PowerShoot(*At(0, 0), *At(2, 0), 1);
    EXPECT_NE(log.Text().find("Run out of Power Stars."), std::string::npos);
    EXPECT_EQ(log.Text().find("BANG"), std::string::npos) << "nothing shown";
    m_Stars->KillAll();
    EXPECT_FALSE(m_Stars->AnyActive());
}

TEST_F(PowerStarTest, WithoutShopHomesTheStarLeavesAndComesBack)
{
    ASSERT_TRUE(Board({"Fg F Fv"}));
    Build();
    m_Stars->ActivateOrb(At(0, 0), nullptr, 2);
    EXPECT_TRUE(Called("activate 2"));
    const cRPowerStar& star = m_Stars->m_Stars[0];
    ASSERT_EQ(star.m_State, RPOWERSTAR_TOURING);
    // With no shop home to visit, the tour is just its two ends, both the starting square.
    ASSERT_EQ(star.m_WaypointCount, 2);
    EXPECT_EQ(star.m_Waypoints[0].m_Square, At(0, 0));
    EXPECT_EQ(star.m_Waypoints[1].m_Square, At(0, 0));
    EXPECT_GT(Fly(), 0);

    // Neither square: only the player's mark.
    m_Host.m_Calls.clear();
    m_Stars->ActivateOrb(nullptr, nullptr, 4);
    EXPECT_TRUE(Called("activate 4"));
    EXPECT_FALSE(m_Stars->AnyActive());
}

TEST_F(PowerStarTest, TheTourVisitsTheShopHomesByTheirAngleRoundTheLevel)
{
    ASSERT_TRUE(Board({"F F F F F", "F F F F F", "F F Fg F F", "F F F F F", "F F F F F"}));
    // Listed neither by angle nor in scanning order, so the order checked below has to come from
    // the sort.
    const int homes[][2] = {{0, 0}, {4, 0}, {2, 4}, {4, 3}, {0, 2}, {1, 4}};
    for (const auto& h : homes)
        At(h[0], h[1])->m_Home = RHOME_SHOP;
    Build();
    m_Stars->ActivateOrb(At(2, 2), nullptr, 1);
    const cRPowerStar& star = m_Stars->m_Stars[0];
    ASSERT_EQ(star.m_WaypointCount, 2 + 6);
    EXPECT_EQ(star.m_Waypoints[0].m_Square, At(2, 2));
    EXPECT_EQ(star.m_Waypoints[7].m_Square, At(2, 2));
    for (int i = 1; i < 7; i++)
    {
        const cRSquare& square = *star.m_Waypoints[i].m_Square;
        EXPECT_EQ(square.m_Home, RHOME_SHOP);
        cRVector at = square.Position();
        EXPECT_EQ(star.m_Waypoints[i].m_Key, Ratan2(at.x, at.z));
        // Waypoint 0 is the starting square and takes no part in the sort, so the first pair
        // compared is 1 and 2. The six angles all differ, hence the strict comparison.
        if (i > 1)
        {
            EXPECT_GT(star.m_Waypoints[i].m_Key, star.m_Waypoints[i - 1].m_Key) << i;
        }
    }

    // Each shop home lights as the star reaches it, and the star comes back.
    EXPECT_GT(Fly(), 0);
    for (const auto& h : homes)
        EXPECT_EQ(At(h[0], h[1])->m_HomeNode.m_State, 1);
    // Eight waypoints make seven legs; the first begins at the starting square, which is no shop
    // home, leaving six.
    EXPECT_EQ(Count(113), 6) << "one for each leg begun at a shop home";
    EXPECT_EQ(At(2, 2)->m_HomeNode.m_State, 0);
}

TEST_F(PowerStarTest, ShopHomesOfEqualAngleKeepTheirScanningOrder)
{
    // Three shop homes on one line from the centre, and two on another.
    ASSERT_TRUE(Board({"F F F F F F F", "F F F F F F F", "F F F F F F F", "F F F Fg F F F", "F F F F F F F",
                       "F F F F F F F", "F F F F F F F"}));
    // (6, 6) is set before (5, 5), and (4, 4) before (3, 0), so the order of setting cannot pass
    // for the scanning order.
    const int homes[][2] = {{4, 4}, {6, 6}, {5, 5}, {3, 0}, {3, 1}};
    for (const auto& h : homes)
        At(h[0], h[1])->m_Home = RHOME_SHOP;
    Build();
    m_Stars->ActivateOrb(At(3, 3), nullptr, 1);
    const cRPowerStar& star = m_Stars->m_Stars[0];
    ASSERT_EQ(star.m_WaypointCount, 7);
    // Scanned x within y: (3, 0), (3, 1), then (4, 4), (5, 5), (6, 6).
    const cRSquare* expected[] = {At(3, 3), At(3, 0), At(3, 1), At(4, 4), At(5, 5), At(6, 6), At(3, 3)};
    // Which line comes first depends on how Ratan2 measures angles, so the test asks it and swaps
    // the two groups if needed. Within a group the order stays fixed, which a sort that reorders
    // equal keys would break.
    if (Ratan2(At(4, 4)->Position().x, At(4, 4)->Position().z) < Ratan2(At(3, 0)->Position().x, At(3, 0)->Position().z))
    {
        expected[1] = At(4, 4), expected[2] = At(5, 5), expected[3] = At(6, 6);
        expected[4] = At(3, 0), expected[5] = At(3, 1);
    }
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(star.m_Waypoints[i].m_Square, expected[i]) << i;
}

TEST_F(PowerStarTest, OfMoreThanThirtyShopHomesTheFirstThirtyAreVisited)
{
    std::vector<std::string> rows(6, "F F F F F F");
    rows[5] = "Fg F F F F F";
    ASSERT_TRUE(Board(rows));
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++)
            if (!(x == 0 && y == 5))
                At(x, y)->m_Home = RHOME_SHOP;
    // 35 squares are shop homes: only the first 30 scanned, x within y, are visited.
    Build();
    m_Stars->ActivateOrb(At(0, 5), nullptr, 1);
    const cRPowerStar& star = m_Stars->m_Stars[0];
    // Full: 30 shop homes plus the starting square at both ends.
    ASSERT_EQ(star.m_WaypointCount, RPOWERSTAR_WAYPOINTS);
    int visited[6][6] = {};
    for (int i = 0; i < star.m_WaypointCount; i++)
        visited[star.m_Waypoints[i].m_Square->m_X][star.m_Waypoints[i].m_Square->m_Y]++;
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++)
        {
            // Rows 0 to 4 hold 5 x 6 = 30 squares; the five shop homes of row 5 are the ones left
            // out.
            bool inFirst30 = y < 5;
            if (x == 0 && y == 5)
                EXPECT_EQ(visited[x][y], 2);
            else
                EXPECT_EQ(visited[x][y], inFirst30 ? 1 : 0) << x << " " << y;
        }
}

TEST_F(PowerStarTest, AWatcherKeepsWatchingWhenItMoves)
{
    ASSERT_TRUE(Board({"Fg F Fv F F F F F F F F F"}));
    // A shop home at the far end keeps the star in the air while the Silver Glimmet moves.
    At(11, 0)->m_Home = RHOME_SHOP;
    Build();
    Tick();   // the glows start, as at a level start
    m_Stars->ActivateOrb(At(0, 0), At(2, 0), 1);
    const cRPowerStar& star = m_Stars->m_Stars[0];
    EXPECT_EQ(Ball(0, 0).m_Glow.m_Eyes.m_LookTarget, &star.m_Matrix);
    EXPECT_EQ(Ball(2, 0).m_Glow.m_Eyes.m_LookTarget, &star.m_Matrix);
    ASSERT_TRUE(Start(2, 0, 1, 1.0f));
    // Stops as soon as the Glimmet is entering (3, 0), before it has settled there. If the 400
    // ticks run out first, the row check below fails.
    for (int i = 0; i < 400 && Ball(3, 0).m_State != RBALL_ENTERING; i++)
        Tick();
    ASSERT_EQ(Row(), "g..v........");
    ASSERT_TRUE(m_Stars->AnyActive());
    EXPECT_EQ(Ball(3, 0).m_Glow.m_Eyes.m_LookTarget, &star.m_Matrix);
    // The look target belongs to the square's ball, so the move must both hand it on and clear it
    // here.
    EXPECT_EQ(Ball(2, 0).m_Glow.m_Eyes.m_LookTarget, nullptr);

    // When the star is gone, nobody looks at it any more.
    EXPECT_GT(Fly(), 0);
    EXPECT_EQ(Ball(0, 0).m_Glow.m_Eyes.m_LookTarget, nullptr);
    EXPECT_EQ(Ball(3, 0).m_Glow.m_Eyes.m_LookTarget, nullptr);
}

TEST_F(PowerStarTest, EyesOnAGlimmetFollowItToItsNewSquare)
{
    ASSERT_TRUE(Board({"Fg F Fv F"}));
    Build();
    Ball(0, 0).m_Glow.LookAt(&Ball(2, 0).m_Matrix);
    // Called directly, with no move on the board: whoever looks at this ball's matrix is turned to
    // the matrix of the ball passed in.
    Ball(2, 0).RetargetLookers(Ball(3, 0));
    EXPECT_EQ(Ball(0, 0).m_Glow.m_Eyes.m_LookTarget, &Ball(3, 0).m_Matrix);
    // Shut eyes are left alone.
    Ball(0, 0).m_Glow.Shut(true);
    // The target stays on (3, 0) although (1, 0) is passed, because the only looker has its eyes
    // shut.
    Ball(3, 0).RetargetLookers(Ball(1, 0));
    EXPECT_EQ(Ball(0, 0).m_Glow.m_Eyes.m_LookTarget, &Ball(3, 0).m_Matrix);
}
