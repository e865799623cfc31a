/*
 * Plays short one-row boards and checks how Glimmets gain speed, spend strength, cross squares and
 * come to rest. A test writes the row as text, edits squares if needed, calls Build, sets a
 * Glimmet off with Start, and runs Tick or Settle before comparing Row. A crossing hands the
 * Glimmet from one square's record to the next, so the ball to look at changes on the way. Where
 * an exact state is needed, the tests fill in a record by hand and call its step directly. A
 * second board in the same test needs SetUp first.
 */
#include "BoardTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
    class GlimmetMotionTest : public BoardTest
    {
    };
}

TEST_F(GlimmetMotionTest, SpeedEasesBySlowThenFastRateAndStaysInItsBand)
{
    struct Case
    {
        float m_Target, m_Speed, m_Expected;
    };
    // The values fit a wanted speed of 0.016 times the target, approached by 0.03 of the gap and
    // then by 0.12 of what remains. For 8 that is 0.128: first 0.00384, then 0.00384 + 0.12 *
    // 0.12416 = 0.0187392. Slowing from 0.1 to 0 gives 0.1 * 0.97 * 0.88 = 0.08536.
    const Case cases[] = {
        {8.0f, 0.0f, 0.0187392f},   // 0.00384 by the slow rate, then the fast rate joins in
        {1.0f, 0.0f, 0.006f},       // 0.00048 is close enough to skip the fast rate; held at the floor
        {0.0f, 0.1f, 0.0853600f},   // slowing down eases too
        {100.0f, 0.29f, 0.3f},      // never faster than 0.3
    };
    for (const Case& c : cases)
    {
        cRBall ball;
        ball.m_TargetSpeed = c.m_Target;
        ball.m_Speed = c.m_Speed;
        ball.EaseSpeed();
        EXPECT_NEAR(ball.m_Speed, c.m_Expected, 1e-7f) << c.m_Target << " from " << c.m_Speed;
    }

    // A move of strength 8 gets that speed in its first tick.
    ASSERT_TRUE(Board({"Fg F F"}));
    Build();
    ASSERT_TRUE(Start(0, 0, 1, 8.0f));
    Tick();
    EXPECT_NEAR(Ball(0, 0).m_Speed, 0.0187392f, 1e-7f);
    // The distance equals the speed because the tick eases the speed first and then moves by the
    // new value.
    EXPECT_NEAR(Ball(0, 0).m_Distance, 0.0187392f, 1e-7f);
    // Starts above the top speed of 0.3, so the first moving tick replaces it.
    float lowest = 1.0f;
    while (Ball(2, 0).m_State != RBALL_RESTING || At(2, 0)->m_Glimmet == RGLIMMET_NONE)
    {
        Tick();
        for (int x = 0; x < 3; x++)
            if (Ball(x, 0).m_State == RBALL_LEAVING || Ball(x, 0).m_State == RBALL_ENTERING)
                lowest = std::min(lowest, Ball(x, 0).m_Speed);
        ASSERT_LT(m_Play->m_ProcessCounter, 1000);
    }
    EXPECT_GE(lowest, RBALL_SPEED_MIN);
}

TEST_F(GlimmetMotionTest, FloorsCostTwoAndSlidesNothing)
{
    struct Case
    {
        const char* m_Row;
        float m_Target;
        const char* m_Expected;
    };
    // Each floor takes 2 as the Glimmet goes on from it, the starting square excepted. With 4 it
    // pays at x 1 and x 2 and stops in x 3; with 2 it pays at x 1 and stops in x 2.
    const Case cases[] = {
        // A strength of 4 pays for two floor squares; the third is entered with nothing left.
        {"Fg F F F F F", 4.0f, "...g.."},
        {"Fg F F F F F", 2.0f, "..g..."},
        // Slides take nothing: the Glimmet runs to the floor beyond them.
        {"Fg S S S F F F", 2.0f, ".....g."},
        // Over the last square's free side it stops with a thud.
        {"Fg F F", 9.0f, "..g"},
    };
    for (const Case& c : cases)
    {
        // A fresh fixture for each row, so nothing of the board before carries over.
        SetUp();
        ASSERT_TRUE(Board({c.m_Row}));
        Build();
        ASSERT_TRUE(Start(0, 0, 1, c.m_Target));
        ASSERT_GT(Settle(), 0) << c.m_Row;
        EXPECT_EQ(Row(), c.m_Expected) << c.m_Row << " with " << c.m_Target;
    }
}

TEST_F(GlimmetMotionTest, AnUphillRunOutRollsBackIntoItsSquare)
{
    // The ramp at x 2 rises towards +x onto the raised floor.
    ASSERT_TRUE(Board({"Fg F R1 F1 F1"}));
    Build();
    ASSERT_TRUE(Start(0, 0, 1, 2.0f));
    ASSERT_GT(Settle(), 0);
    // The 2 are spent on the floor at x 1, so the ramp is entered with nothing left and the
    // Glimmet comes back down. The ramp's record must be free again, and the resting one must hold
    // no path.
    EXPECT_EQ(Row(), ".g...");
    EXPECT_EQ(Ball(2, 0).m_State, RBALL_NONE);
    EXPECT_EQ(Ball(1, 0).m_Template, nullptr);

    // With strength to spare it climbs onto the raised floor.
    SetUp();
    ASSERT_TRUE(Board({"Fg F R1 F1 F1"}));
    Build();
    ASSERT_TRUE(Start(0, 0, 1, 5.0f));
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(Row(), "...g.");
}

TEST_F(GlimmetMotionTest, AFlobLeavesACopyOnlyFromAFloor)
{
    ASSERT_TRUE(Board({"Fo F F"}));
    Build();
    ASSERT_TRUE(Start(0, 0, 1, 1.0f));
    // The square ahead gets its Glimmet at the handover, which is also when the copy appears
    // behind, so the loop stops in time to see it small.
    while (At(1, 0)->m_Glimmet == RGLIMMET_NONE)
        Tick();
    // The one left behind rests at once and grows back from 0.3.
    EXPECT_EQ(Ball(0, 0).m_State, RBALL_RESTING);
    EXPECT_LT(Ball(0, 0).m_Size, 0.35f);
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(Row(), "oo.");
    EXPECT_GT(Ball(0, 0).m_Size, 0.3f);

    SetUp();
    ASSERT_TRUE(Board({"So F F"}));
    Build();
    ASSERT_TRUE(Start(0, 0, 1, 1.0f));
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(Row(), ".o.");
}

TEST_F(GlimmetMotionTest, AnEnergyGlimmetOnARampSlidesAfterSixTicksOfCharging)
{
    ASSERT_TRUE(Board({"F R1j F1"}));
    Build();
    // The charge grows by 1/6 a tick: 5/6 after the fifth, full on the sixth, when it leaves by
    // side 2 towards the lower floor. That square is reserved in the same tick.
    for (int tick = 1; tick <= 5; tick++)
    {
        Tick();
        EXPECT_EQ(Ball(1, 0).m_State, RBALL_RESTING) << tick;
        EXPECT_NEAR(Ball(1, 0).m_Charge, tick / 6.0f, 1e-6f);
        EXPECT_FALSE(m_Play->IsSettled()) << "charging is not at rest";
    }
    Tick();
    EXPECT_EQ(Ball(1, 0).m_State, RBALL_LEAVING);
    EXPECT_EQ(Ball(1, 0).m_Side, 2);
    EXPECT_EQ(Ball(0, 0).m_State, RBALL_RESERVED);
    EXPECT_EQ(Count(RBALL_SFX_FALL), 1);
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(Row(), "j..");

    // Any other Glimmet slides down at once.
    SetUp();
    ASSERT_TRUE(Board({"F R1v F1"}));
    Build();
    Tick();
    EXPECT_EQ(Ball(1, 0).m_State, RBALL_LEAVING);
}

TEST_F(GlimmetMotionTest, AMarkedRedIsNotSlid)
{
    LogCapture log;
    ASSERT_TRUE(Board({"F R1r F1"}));
    Build();
    // Marked before the first Tick, since an unmarked Glimmet on a ramp would already leave in it.
    Ball(1, 0).m_ExplodeMark = RBALL_MARK_POP;
    Tick();
    EXPECT_EQ(Ball(1, 0).m_State, RBALL_RESTING);
    EXPECT_NE(log.Text().find("Explo Ball on ramp\n"), std::string::npos);
}

TEST_F(GlimmetMotionTest, AnEnteringGlimmetAtNodeZeroIsPlacedAtNodeOne)
{
    LogCapture log;
    ASSERT_TRUE(Board({"Fg F"}));
    Build();
    cRBall& ball = Ball(0, 0);
    ball.m_State = RBALL_ENTERING;
    ball.m_Template = At(0, 0)->m_PathSegments[1];
    // An entering Glimmet starts at the template's last node and works inwards, so node 0 is out
    // of its range. With distance 0 it lies right on node 1, which is the side point of this flat
    // square.
    ball.m_Node = 0;
    ball.m_Distance = 0.0f;
    ball.PlaceOnPath();
    EXPECT_EQ(ball.m_Node, 1);
    EXPECT_NE(log.Text().find("Path Node Error Move_in\n"), std::string::npos);
    cRVector side = ball.m_Template->Last();
    EXPECT_NEAR(ball.m_Matrix.m[12], At(0, 0)->Position().x + side.x, 1e-6f);
    EXPECT_NEAR(ball.m_Matrix.m[14], At(0, 0)->Position().z + side.z, 1e-6f);
}

TEST_F(GlimmetMotionTest, ANodePastItsTemplateIsReportedAndPlacedAtTheEnd)
{
    LogCapture log;
    ASSERT_TRUE(Board({"Fg1 F1"}));
    Build();
    cRBall& ball = Ball(0, 0);
    ball.m_State = RBALL_LEAVING;
    ball.m_Template = At(0, 0)->m_PathSegments[1];
    // m_Count is one past the last node. The ball is placed at the template's end instead, with
    // 0.5 added for the square's one level of height.
    ball.m_Node = ball.m_Template->m_Count;
    ball.m_Distance = 0.0f;
    ball.PlaceOnPath();
    EXPECT_NE(log.Text().find("Path Problem?\n"), std::string::npos);
    cRVector side = ball.m_Template->Last();
    EXPECT_NEAR(ball.m_Matrix.m[12], At(0, 0)->Position().x + side.x, 1e-6f);
    EXPECT_NEAR(ball.m_Matrix.m[13], side.y + 0.5f, 1e-6f);
}

TEST_F(GlimmetMotionTest, NextSideFollowsTheTile)
{
    struct Case
    {
        int m_Tile, m_Entry, m_Exit;
    };
    // Sides 0 and 3 face each other, as do 1 and 2, and 4 means that there is no way on. A floor
    // leads straight across, a wall sends back to the entry side, and tile 4 joins sides 0 and 1
    // but stops entries from 2 and 3.
    const Case cases[] = {
        {RTILE_FLOOR, 2, 1},  {RTILE_FLOOR, 0, 3},  {RTILE_SLIDE, 3, 0}, {RTILE_WALL, 2, 2}, {RTILE_EMPTY, 1, 1},
        {4, 0, 1},            {4, 1, 0},            {4, 2, 4},           {4, 3, 4},         {5, 0, 2},
        {5, 2, 0},            {5, 1, 4},            {6, 2, 3},           {6, 3, 2},         {6, 0, 4},
        {7, 1, 3},            {7, 3, 1},            {7, 2, 4},           {8, 1, 0},         {9, 2, 0},
        {10, 3, 2},           {11, 1, 3},           {12, 3, 0},          {13, 2, 1},        {16, 2, 2},
        {21, 1, 2},           {24, 1, 1},
    };
    for (const Case& c : cases)
    {
        cRSquare square;
        square.m_Tile = c.m_Tile;
        // Linking the square to itself on all sides leaves the tile as the one thing that decides
        // the exit.
        for (cRSquare*& link : square.m_Links)
            link = &square;
        cRBall& ball = square.m_Ball;
        ball.m_Side = c.m_Entry;
        ball.NextSide();
        EXPECT_EQ(ball.m_Side, c.m_Exit) << "tile " << c.m_Tile << " entry " << c.m_Entry;
        EXPECT_EQ(square.ExitSide(c.m_Entry), c.m_Exit) << "tile " << c.m_Tile << " entry " << c.m_Entry;
        // Without the link on the way out it stops.
        for (cRSquare*& link : square.m_Links)
            link = nullptr;
        // An exit of 4 is a stop already, and turning back is left out of the missing link rule.
        if (c.m_Exit != 4 && c.m_Exit != c.m_Entry)
        {
            EXPECT_EQ(square.ExitSide(c.m_Entry), 4) << "tile " << c.m_Tile;
        }
    }
}

TEST_F(GlimmetMotionTest, AMoveFollowsItsRouteAndStopsAtItsEnd)
{
    ASSERT_TRUE(Board({"Fg F F F F"}));
    Build();
    // The length counts both ends: x 0, 1 and 2. A strength of 8 would otherwise carry the Glimmet
    // to the end of the row, so stopping at x 2 is the route's doing.
    m_Level->m_Route.Build(At(0, 0), At(2, 0));
    ASSERT_EQ(m_Level->m_Route.m_Length, 3);
    ASSERT_TRUE(Start(0, 0, 1, 8.0f));
    cRBall& ball = Ball(0, 0);
    ball.m_Action = RBALL_ACTION_MOVE;
    ball.m_RouteIndex = m_Level->m_Route.m_MoveFirst;
    ball.m_RouteEnd = m_Level->m_Route.m_MoveLast;
    ball.m_Route = &m_Level->m_Route;
    ASSERT_GT(Settle(), 0);
    // A move spends nothing on the way and stops dead at the target.
    EXPECT_EQ(Row(), "..g..");
    EXPECT_EQ(Ball(2, 0).m_Action, RBALL_ACTION_NONE);
    EXPECT_EQ(Count(RBALL_SFX_THUD), 0);
}

TEST_F(GlimmetMotionTest, AShotSpendsItsStrengthOnlyPastTheEndOfItsRange)
{
    ASSERT_TRUE(Board({"Fg F F F F F F"}));
    Build();
    m_Level->m_Route.Build(At(0, 0), At(2, 0));
    ASSERT_EQ(m_Level->m_Route.ShootCount(), 3);
    ASSERT_TRUE(Start(0, 0, 1, 4.0f));
    cRBall& ball = Ball(0, 0);
    ball.m_Action = RBALL_ACTION_SHOOT;
    ball.m_RouteIndex = m_Level->m_Route.m_ShootFirst;
    ball.m_RouteEnd = m_Level->m_Route.m_ShootLast;
    ball.m_Route = &m_Level->m_Route;
    while (At(2, 0)->m_Glimmet == RGLIMMET_NONE)
        Tick();
    // Still the full 4 after crossing x 1, so nothing was spent within the range. Then x 2 and x 3
    // take 2 each and it stops in x 4.
    EXPECT_EQ(Ball(2, 0).m_TargetSpeed, 4.0f);
    // From the target on it pays like any Glimmet: 4 takes it two squares further.
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(Row(), "....g..");
}

TEST_F(GlimmetMotionTest, ARecordHandedIntoASquareLaterInTheWalkMovesOnceThatTick)
{
    // The walk runs from the last square to the first, so x 2 comes after x 3.
    ASSERT_TRUE(Board({"F F F Fg"}));
    Build();
    Tick();
    ASSERT_TRUE(Start(3, 0, 2, 8.0f));
    cRBall& from = Ball(3, 0);
    // Half a square is 0.5, so a step of about 0.1 from 0.45 crosses the side with about 0.05 to
    // spare. The exact check uses the new speed, as the tick eases it first.
    from.m_Distance = 0.45f;
    from.m_Speed = 0.1f;
    Tick();
    cRBall& to = Ball(2, 0);
    ASSERT_EQ(to.m_State, RBALL_ENTERING);
    EXPECT_EQ(from.m_State, RBALL_NONE);
    EXPECT_EQ(At(2, 0)->m_Glimmet, RGLIMMET_GOLD);
    EXPECT_EQ(At(3, 0)->m_Glimmet, RGLIMMET_NONE);
    // Only the overshoot past the side: it was not moved again in its new square.
    EXPECT_NEAR(to.m_Distance, 0.45f + to.m_Speed - 0.5f, 1e-6f);
    EXPECT_EQ(to.m_Node, to.m_Template->m_Count - 1);
    // The stamp holds the current tick, which marks the record as already moved when the walk
    // reaches its new square.
    EXPECT_EQ(to.m_TickStamp, m_Play->m_ProcessCounter);
    EXPECT_TRUE(to.m_Rolling);
    EXPECT_TRUE(to.m_Arriving);

    // The next tick moves it on by its speed.
    float distance = to.m_Distance;
    Tick();
    EXPECT_NEAR(to.m_Distance, distance + to.m_Speed, 1e-6f);
}

TEST_F(GlimmetMotionTest, TheSelectionFollowsTheGlimmet)
{
    ASSERT_TRUE(Board({"Fg F F"}));
    Build();
    m_Play->m_SelectedSquare = At(0, 0);
    ASSERT_TRUE(Start(0, 0, 1, 3.0f));
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(Row(), "..g");
    // The selection has to pass on at each crossing, or it would be left on the empty starting
    // square.
    EXPECT_EQ(m_Play->m_SelectedSquare, At(2, 0));
}

TEST_F(GlimmetMotionTest, ACrossingBetweenRaisedSquaresStaysAtTheirHeight)
{
    ASSERT_TRUE(Board({"Fg2 F2 F2"}));
    Build();
    EXPECT_NEAR(Ball(0, 0).m_Matrix.m[13], 1.0f + RSQUARE_PATH_CENTRE_Y, 1e-6f);
    ASSERT_TRUE(Start(0, 0, 1, 6.0f));
    int moving = 0;
    for (int tick = 0; tick < 600 && !m_Play->IsSettled(); tick++)
    {
        Tick();
        for (int x = 0; x < 3; x++)
        {
            const cRBall& ball = Ball(x, 0);
            if (ball.m_State != RBALL_LEAVING && ball.m_State != RBALL_ENTERING)
                continue;
            moving++;
            ASSERT_GE(ball.m_Matrix.m[13], 1.0f) << "tick " << tick << " x " << x;
            EXPECT_NEAR(ball.m_Matrix.m[13], 1.0f + RSQUARE_PATH_CENTRE_Y, 1e-5f);
        }
    }
    // Makes sure that the height checks really ran on a moving Glimmet.
    EXPECT_GT(moving, 10);
    EXPECT_EQ(Row(), "..g");
}

TEST_F(GlimmetMotionTest, AGlimmetOnAStoneIsLiftedAndItsHomeGreetsItOnArrival)
{
    ASSERT_TRUE(Board({"Fvi Fg F"}));
    At(2, 0)->m_Home = 2;
    Build();
    // The lift is there straight after Build, before any Tick.
    EXPECT_EQ(Ball(0, 0).m_Lift, RBALL_STONE_LIFT);
    EXPECT_NEAR(Ball(0, 0).m_Matrix.m[13], RSQUARE_PATH_CENTRE_Y + RBALL_STONE_LIFT, 1e-6f);
    ASSERT_TRUE(Start(1, 0, 1, 1.0f));
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(Row(), "v.g");
    EXPECT_EQ(Count(RBALL_SFX_HOME), 1);
    // Gold's voice of the home hop.
    EXPECT_EQ(Count(12), 1);
    // The target is checked, not the value, which takes many ticks to climb.
    EXPECT_EQ(Ball(2, 0).m_Glow.m_Target, RBALL_GLOW_ON);
}

TEST_F(GlimmetMotionTest, ARisingCopyRisesAndIsGoneAfterItsTime)
{
    ASSERT_TRUE(Board({"Fr F"}));
    Build();
    cRBall& copy = Ball(0, 0);
    copy.m_State = RBALL_EFFECT;
    copy.m_EffectT = 0.0f;
    copy.m_EffectRate = 1.0f / 240.0f;
    copy.m_EffectVelocity = {0.0f, 0.1f, 0.0f};
    float start = copy.m_Matrix.m[13];
    int ticks = 0;
    while (copy.m_State == RBALL_EFFECT && ticks < 1000)
    {
        Tick();
        ticks++;
        if (ticks == 10)
        {
            // Ten ticks at 0.1 make 1.0, so the copy rises evenly, without gravity.
            EXPECT_NEAR(copy.m_Matrix.m[13], start + 1.0f, 1e-4f);
        }
    }
    // At 1/240 a tick the copy is still there after 240 ticks and goes on the next. It must then
    // be unlinked as well.
    EXPECT_EQ(ticks, 241);
    EXPECT_EQ(copy.m_State, RBALL_NONE);
    EXPECT_EQ(copy.m_Flags & RBOD_LINKED, 0u);
}
