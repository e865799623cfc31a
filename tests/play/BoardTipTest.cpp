#include "BoardTestSupport.h"

#include "core/RMainLoop.h"
#include "play/RBoardTip.h"

namespace
{
    class BoardTipTest : public BoardTest
    {
    protected:
        void SetUp() override
        {
            BoardTest::SetUp();
            m_Play->m_BoardTip.m_Play = m_Play.get();
            m_Play->m_PlayState = RPLAY_INPUT;
            gMainLoop.m_GameSpeedFlag = false;
        }

        cRBoardTip& Tip() { return m_Play->m_BoardTip; }

        // The play screen's work at the tilt's middle, for a tip in that direction; the
        // Glimmets it started.
        int Roll(int direction)
        {
            Tip().m_State = RBOARDTIP_TILTING;
            Tip().m_Direction = direction;
            Tip().m_Midpoint = 1;
            int before = m_Level->m_Attempt.m_Actions;
            m_Play->HandleTips();
            int started = 0;
            for (int x = 0; x < m_Level->m_Width; x++)
                for (int y = 0; y < m_Level->m_Depth; y++)
                    started += Ball(x, y).m_State == RBALL_LEAVING;
            // A tip that moved anything counts one action.
            EXPECT_EQ(m_Level->m_Attempt.m_Actions - before, started ? 1 : 0);
            return started;
        }

        // The side a started Glimmet leaves by, or -1 while it rests.
        int LeavingSide(int x, int y)
        {
            const cRBall& ball = Ball(x, y);
            return ball.m_State == RBALL_LEAVING ? ball.m_Side : -1;
        }
    };

    // How far a point lies in front of the camera.
    float Depth(const cRMatrix& camera, const cRVector& point)
    {
        return (point.x - camera.m[12]) * camera.m[8] + (point.y - camera.m[13]) * camera.m[9] +
               (point.z - camera.m[14]) * camera.m[10];
    }
}

TEST_F(BoardTipTest, TheGlimmetsRollOnTheTwentyFourthTickAndTheTiltEndsIdle)
{
    ASSERT_TRUE(Board({"Fg F Fg F"}));
    Build();
    m_Level->m_LevelFlags |= RLEVEL_FLAG_BOARD_TIP;
    Tip().m_State = RBOARDTIP_IDLE;
    Tip().m_Step = RBOARDTIP_STEP;
    Tip().StartTip(RBOARDTIP_LEFT);
    EXPECT_EQ(Count(RBOARDTIP_SFX_START), 1);
    EXPECT_EQ(Tip().m_State, RBOARDTIP_TILTING);

    int midpoint = 0, idle = 0;
    for (int tick = 1; tick <= 80 && !idle; tick++)
    {
        Tip().Process();
        if (Tip().m_Midpoint && !midpoint)
        {
            midpoint = tick;
            // Both Glimmets with a free square at x + 1 start together.
            m_Play->HandleTips();
            EXPECT_EQ(Tip().m_Midpoint, 0);
        }
        if (Tip().m_State == RBOARDTIP_IDLE)
            idle = tick;
    }
    EXPECT_EQ(midpoint, 24);
    EXPECT_EQ(idle, 61);
    EXPECT_TRUE(gMainLoop.m_GameSpeedFlag);
    EXPECT_EQ(LeavingSide(0, 0), RBOARDTIP_LEFT);
    EXPECT_EQ(LeavingSide(2, 0), RBOARDTIP_LEFT);
    EXPECT_EQ(Ball(1, 0).m_State, RBALL_RESERVED);
    EXPECT_EQ(Ball(3, 0).m_State, RBALL_RESERVED);
    EXPECT_EQ(Ball(0, 0).m_TargetSpeed, 1.0f);
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_ACTION);
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 1);
    EXPECT_EQ(m_Level->m_Attempt.m_Work, 0);
}

TEST_F(BoardTipTest, AGlimmetBehindAnotherStaysAndATipThatMovesNothingStartsNothing)
{
    ASSERT_TRUE(Board({"Fg Fg F"}));
    Build();
    EXPECT_EQ(Roll(RBOARDTIP_LEFT), 1);
    EXPECT_EQ(LeavingSide(0, 0), -1);
    EXPECT_EQ(LeavingSide(1, 0), RBOARDTIP_LEFT);

    ASSERT_TRUE(Board({"F Fg"}));
    Build();
    m_Play->m_PlayState = RPLAY_INPUT;
    EXPECT_EQ(Roll(RBOARDTIP_LEFT), 0);
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_INPUT);
}

TEST_F(BoardTipTest, ACornerLetsItsGlimmetOutByItsOtherSide)
{
    // The Glimmet rests on the corner tile in the middle of a field of Floors; the side it
    // leaves by for each tip direction and each of the four corner tiles.
    const char* corners[4] = {"C0g", "C1g", "C2g", "C3g"};
    const int expected[RBOARDTIP_DIRECTIONS][4] = {
        {0, 0, 2, 1},   // up
        {1, 0, 3, 1},   // left
        {0, 2, 2, 3},   // right
        {1, 2, 3, 3},   // down
    };
    for (int direction = 0; direction < RBOARDTIP_DIRECTIONS; direction++)
        for (int corner = 0; corner < 4; corner++)
        {
            SCOPED_TRACE(std::string(corners[corner]) + " tipped " + std::to_string(direction));
            ASSERT_TRUE(Board({"F F F", std::string("F ") + corners[corner] + " F", "F F F"}));
            Build();
            EXPECT_EQ(Roll(direction), 1);
            EXPECT_EQ(LeavingSide(1, 1), expected[direction][corner]);
        }
}

TEST_F(BoardTipTest, TheCornerStepNeedsItsTileAndAnOpenSide)
{
    // Tile 6 opens to sides 2 and 3; a Silver stands on side 3.
    ASSERT_TRUE(Board({"F Fv F", "F C2g F", "F F F"}));
    Build();
    EXPECT_FALSE(Tip().DeflectAtCorner(1, 1, 2, 7, 11));
    EXPECT_FALSE(Tip().DeflectAtCorner(1, 1, 3, 6, 10));
    EXPECT_EQ(LeavingSide(1, 1), -1);
    EXPECT_TRUE(Tip().DeflectAtCorner(1, 1, 2, 6, 10));
    EXPECT_EQ(LeavingSide(1, 1), 2);
    EXPECT_EQ(Ball(0, 1).m_State, RBALL_RESERVED);
    EXPECT_FALSE(Tip().DeflectAtCorner(9, 9, 2, 6, 10));
}

TEST_F(BoardTipTest, TheArrowsGrowInOnlyOnTipLevelsAndSitOnTheMiddleCorner)
{
    ASSERT_TRUE(Board({"F F F F", "F F F F"}));
    Build();
    cRVector centre = cRBoardTip::BoardCentre(*m_Level);
    EXPECT_FLOAT_EQ(centre.x, -0.5f);
    EXPECT_FLOAT_EQ(centre.y, RBOARDTIP_ARROW_DROP);
    EXPECT_FLOAT_EQ(centre.z, -0.5f);
    m_Level->m_Width = 3;
    EXPECT_FLOAT_EQ(cRBoardTip::BoardCentre(*m_Level).x, 0.0f);
    m_Level->m_Width = 4;

    for (bool tipLevel : {false, true})
    {
        SCOPED_TRACE(tipLevel ? "tip level" : "other level");
        m_Level->m_LevelFlags = tipLevel ? RLEVEL_FLAG_BOARD_TIP : 0;
        Tip().Init();
        EXPECT_EQ(Tip().m_State, RBOARDTIP_IDLE);
        EXPECT_FLOAT_EQ(Tip().m_Arrows[0].m_Matrix.m[12], -0.5f);
        for (int tick = 0; tick < 200; tick++)
            Tip().Process();
        EXPECT_GT(Tip().m_Fade, 0.99f);
        for (const cRBodMatrix& arrow : Tip().m_Arrows)
        {
            EXPECT_EQ((arrow.m_Flags & RBOD_ACTIVE) != 0, tipLevel);
            EXPECT_NEAR(arrow.m_Scale, tipLevel ? (Tip().m_Fade - 0.4f) * 1.6666666f : 0.0f, 1e-6f);
        }
    }
    Tip().Kill();
    EXPECT_EQ(Tip().m_State, RBOARDTIP_OFF);
}

TEST_F(BoardTipTest, TheTiltLowersTheSideTippedTowardsAndEndsWhereItBegan)
{
    // A camera high over the board looking straight down.
    cRMatrix camera;
    camera.SetValues(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 10, 0, 1);
    cRVector centre = {0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(cRBoardTip::TiltCamera(camera, centre, RBOARDTIP_LEFT, 0.0f).IsEqual(camera));

    // Towards each side: the square on that side moves away from the camera.
    const cRVector towards[RBOARDTIP_DIRECTIONS] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}};
    for (int direction = 0; direction < RBOARDTIP_DIRECTIONS; direction++)
    {
        SCOPED_TRACE(direction);
        cRMatrix tilted = cRBoardTip::TiltCamera(camera, centre, direction, 0.5f);
        cRVector away = towards[direction];
        cRVector back = {-away.x, 0.0f, -away.z};
        EXPECT_GT(Depth(tilted, away), Depth(tilted, back) + 0.5f);
        // The board's centre stays where the camera looks.
        EXPECT_NEAR(Depth(tilted, centre), 10.0f, 1e-4f);
    }
}
