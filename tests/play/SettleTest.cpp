/*
 * Checks how resting Glimmets are judged: which Reds form a group and pop, when the board counts
 * as still, and what a reset, a freeze and a celebration do to the ball records. The tests build
 * small boards from text rows, where a row's position is y and a cell's place in it is x. They
 * then write to the records directly to reach states that play would take long to produce. The Red
 * rule is driven by hand through two play screen calls, so its countdown moves only when a test
 * asks for it.
 */
#include "BoardTestSupport.h"

namespace
{
    class SettleTest : public BoardTest
    {
    protected:
        // The Red-group rule and countdown n times, as play state 6 runs them.
        void RedRule(int n)
        {
            for (int i = 0; i < n; i++)
            {
                // Marking comes before the countdown, so a group found in this round already loses
                // its first count in the same round.
                m_Play->FindRedGroups();
                m_Play->PopMarkedGlimmets();
            }
        }

        int Reds()
        {
            int reds = 0;
            // Counts by kind alone, so covered, moving and marked Reds are included until they are
            // really taken off the board.
            for (int x = 0; x < m_Level->m_Width; x++)
                for (int y = 0; y < m_Level->m_Depth; y++)
                    reds += At(x, y)->m_Glimmet == RGLIMMET_RED;
            return reds;
        }
    };
}

TEST_F(SettleTest, AnLOfRedsPopsOnTheFourthCallWithOneSound)
{
    ASSERT_TRUE(Board({"Fr Fr F", "F Fr F", "Fg F F"}));
    Build();
    // Three rounds bring the countdown to 1 with the Reds still on the board and no sound played;
    // the fourth removes them.
    RedRule(3);
    EXPECT_EQ(Reds(), 3);
    EXPECT_EQ(Ball(0, 0).m_ExplodeMark, RBALL_MARK_POP);
    EXPECT_EQ(Ball(1, 1).m_ExplodeCountdown, 1);
    EXPECT_EQ(Count(RBALL_SFX_POP), 0);
    RedRule(1);
    EXPECT_EQ(Reds(), 0);
    EXPECT_EQ(Count(RBALL_SFX_POP), 1);
    for (const cRSquare* s : {At(0, 0), At(1, 0), At(1, 1)})
    {
        EXPECT_EQ(s->m_Ball.m_State, RBALL_NONE);
        EXPECT_EQ(s->m_Ball.m_ExplodeMark, RBALL_MARK_NONE);
        // The countdown goes back to its full value with the pop, so the next Glimmet on this
        // square doesn't inherit a finished one.
        EXPECT_EQ(s->m_Ball.m_ExplodeCountdown, RBALL_POP_TICKS);
    }
    EXPECT_EQ(At(0, 2)->m_Glimmet, RGLIMMET_GOLD);
}

TEST_F(SettleTest, WhichRedsMakeAGroup)
{
    struct Case
    {
        const char* m_Name;
        std::vector<std::string> m_Rows;
        int m_Left;   // Reds left after ten rounds
    };
    // In the rows, r is a Red, x a cover and i a stone. Three touching Reds of the same standing
    // are enough, so "Fri Fri Fr F" splits into a pair and a single, and its three Reds stay.
    const Case cases[] = {
        {"a pair never pops", {"Fr Fr F F"}, 2},
        {"three in a row pop", {"Fr Fr Fr F"}, 0},
        {"a covered Red does not join", {"Fr Frx Fr F"}, 3},
        {"Reds on stones join only Reds on stones", {"Fri Fri Fr F"}, 3},
        {"three on stones pop", {"Fri Fri Fri F"}, 0},
        {"a diagonal does not touch", {"Fr F Fr", "F Fr F"}, 3},
        {"four in a square pop together", {"Fr Fr", "Fr Fr"}, 0},
        {"Glimmets of other kinds do not count", {"Fr Fv Fr Fr"}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // Starts afresh for each case, as boards and sound counts must not carry over from the one
        // before.
        SetUp();
        ASSERT_TRUE(Board(c.m_Rows));
        Build();
        // Ten rounds are well past the four that a pop needs, so Reds still there were never
        // marked.
        RedRule(10);
        EXPECT_EQ(Reds(), c.m_Left);
        // A group makes one sound however many Reds it has: the square of four also expects 1.
        EXPECT_EQ(Count(RBALL_SFX_POP), c.m_Left ? 0 : 1);
    }
}

TEST_F(SettleTest, AMarkedRedStaysMarkedWhenItsNeighboursMoveAway)
{
    ASSERT_TRUE(Board({"Fr Fr Fr"}));
    Build();
    RedRule(1);
    // Only a resting Red joins; moving ones stay out, marked ones stay in.
    Ball(2, 0).m_State = RBALL_ENTERING;
    // With the middle Red gone and the right one moving, no three resting Reds touch any longer.
    // The mark set in the first round must therefore carry the remaining two through three more
    // rounds, four in all.
    At(1, 0)->m_Glimmet = RGLIMMET_NONE;
    Ball(1, 0).m_State = RBALL_NONE;
    RedRule(3);
    EXPECT_EQ(Reds(), 0);
}

TEST_F(SettleTest, TheBoardMustBeStillForFiveTicksInARow)
{
    ASSERT_TRUE(Board({"Fg F Fv F"}));
    Build();
    // IsSettled does the counting itself, one per call, so no Tick is needed: four calls say no
    // and the fifth says yes.
    for (int i = 1; i <= 4; i++)
        EXPECT_FALSE(m_Play->IsSettled()) << i;
    EXPECT_TRUE(m_Play->IsSettled());

    // Anything moving starts the count again.
    Ball(2, 0).m_State = RBALL_ENTERING;
    EXPECT_FALSE(m_Play->IsSettled());
    // A single call that sees movement drops the whole count rather than pausing it, so five more
    // still calls are needed.
    EXPECT_EQ(m_Play->m_SettleCounter, 0);
    Ball(2, 0).m_State = RBALL_RESTING;
    for (int i = 1; i <= 4; i++)
        EXPECT_FALSE(m_Play->IsSettled()) << i;
    EXPECT_TRUE(m_Play->IsSettled());

    // A board where one Glimmet rests while another rolls is not settled.
    SetUp();
    ASSERT_TRUE(Board({"Fg F F F F Fv"}));
    Build();
    ASSERT_TRUE(Start(0, 0, 1, 4.0f));
    int ticks = 0;
    // One question per tick keeps the count in step with the game. The limit of 1000 ends the test
    // if the Glimmet never comes to rest.
    while (!m_Play->IsSettled())
    {
        Tick();
        ASSERT_LT(++ticks, 1000);
    }
    EXPECT_EQ(Row(), "...g.v");
    EXPECT_EQ(Ball(3, 0).m_State, RBALL_RESTING);
}

TEST_F(SettleTest, AResetPutsEveryRecordAtRest)
{
    ASSERT_TRUE(Board({"Fg Fv Fei F", "Fpx F F F"}));
    Build();
    // An odd value, so that finding it again in m_TickStamp proves the stamp was copied from this
    // counter.
    m_Play->m_ProcessCounter = 77;
    m_Play->m_SettleCounter = 3;
    m_Play->m_PatternMatched = 1;
    Ball(0, 0).m_RouteFilled = 1;
    At(0, 0)->AddLinkedCell(1, 0);
    // This record gets a value unlike its resting one in many fields, so a field the reset forgets
    // shows up below.
    cRBall& moving = Ball(1, 0);
    moving.m_State = RBALL_LEAVING;
    moving.m_Side = 1;
    moving.m_Action = RBALL_ACTION_MOVE;
    moving.m_Template = At(1, 0)->m_PathSegments[1];
    moving.m_Node = 1;
    moving.m_Distance = 0.3f;
    moving.m_Speed = 0.2f;
    moving.m_TargetSpeed = 6.0f;
    moving.m_SkipSpend = 1;
    moving.m_Rolling = 1;
    moving.m_ExplodeMark = RBALL_MARK_POP;
    moving.m_Charge = 0.5f;
    // A reservation on a square without a Glimmet: the reset must end it as RBALL_NONE, not as
    // resting.
    Ball(3, 0).m_State = RBALL_RESERVED;
    Ball(2, 0).m_Lift = 0.0f;

    m_Play->ResetGlimmets();
    for (int x = 0; x < 4; x++)
        for (int y = 0; y < 2; y++)
        {
            // The trace number packs both coordinates: 21 means square (2, 1).
            SCOPED_TRACE(x * 10 + y);
            const cRSquare* s = At(x, y);
            const cRBall& ball = s->m_Ball;
            EXPECT_EQ(ball.m_TickStamp, 77);
            EXPECT_EQ(ball.m_Charge, 0.0f);
            EXPECT_EQ(ball.m_ChargeRate, RBALL_CHARGE_RATE);
            EXPECT_EQ(ball.m_ExplodeMark, RBALL_MARK_NONE);
            EXPECT_EQ(ball.m_RouteFilled, 0);
            EXPECT_EQ(s->m_LinkedCount, 0);
            // An empty square is checked only for the shared fields above and for its state.
            if (!s->m_Glimmet)
            {
                EXPECT_EQ(ball.m_State, RBALL_NONE);
                continue;
            }
            EXPECT_EQ(ball.m_State, RBALL_RESTING);
            EXPECT_EQ(ball.m_Side, RBALL_NO_SIDE);
            EXPECT_EQ(ball.m_Template, nullptr);
            EXPECT_EQ(ball.m_Action, RBALL_ACTION_NONE);
            EXPECT_EQ(ball.m_Speed, 0.0f);
            EXPECT_EQ(ball.m_TargetSpeed, 0.0f);
            EXPECT_EQ(ball.m_Node, 0);
            EXPECT_EQ(ball.m_Distance, 0.0f);
            EXPECT_EQ(ball.m_SkipSpend, 0);
            EXPECT_EQ(ball.m_Rolling, 0);
            EXPECT_EQ(ball.m_FlightT, -1.0f);
            // Square (2, 0) stands on a stone and had its lift set to 0 above, so the reset must
            // work the lift out again from the edge. The matrix height has to follow it.
            float lift = s->m_Edge == RSQUARE_EDGE_STONE ? RBALL_STONE_LIFT : 0.0f;
            EXPECT_EQ(ball.m_Lift, lift);
            EXPECT_NEAR(ball.m_Matrix.m[13], RSQUARE_PATH_CENTRE_Y + lift, 1e-6f);
            EXPECT_NEAR(ball.m_Matrix.m[12], s->Position().x, 1e-6f);
        }
    EXPECT_EQ(m_Play->m_SettleCounter, 0);
    EXPECT_EQ(m_Play->m_PatternMatched, 0);
}

TEST_F(SettleTest, FreezeHoldsEveryGlimmetAndTheHopSparesRedsAndCoveredOnes)
{
    ASSERT_TRUE(Board({"Fg Fr Fvx Fe"}));
    Build();
    Ball(3, 0).m_State = RBALL_RESERVED;
    m_Play->CelebrateHop();
    // Only the plain Glimmet hops; the Red at x 1 and the covered one at x 2 keep hop kind 0.
    EXPECT_EQ(Ball(0, 0).m_Hop.m_Kind, RHOP_CELEBRATE);
    EXPECT_EQ(Ball(0, 0).m_Hop.m_Rebound, 1);
    EXPECT_EQ(Ball(1, 0).m_Hop.m_Kind, 0);
    EXPECT_EQ(Ball(2, 0).m_Hop.m_Kind, 0);

    Ball(0, 0).m_TargetSpeed = 3.0f;
    Ball(0, 0).m_State = RBALL_ENTERING;
    m_Play->FreezeGlimmets();
    EXPECT_EQ(Ball(0, 0).m_State, RBALL_HELD);
    EXPECT_EQ(Ball(0, 0).m_TargetSpeed, 0.0f);
    EXPECT_EQ(Ball(1, 0).m_State, RBALL_HELD);
    // Freezing passes over a reserved record and leaves its state as it was.
    EXPECT_EQ(Ball(3, 0).m_State, RBALL_RESERVED);
    // Held Glimmets do not move.
    for (int i = 0; i < 10; i++)
        Tick();
    EXPECT_EQ(Row(), "grve");
}
