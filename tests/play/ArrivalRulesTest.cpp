#include "BoardTestSupport.h"

namespace
{
    class ArrivalRulesTest : public BoardTest
    {
    };

    struct ArrivalCase
    {
        const char* m_Name;
        const char* m_Row;
        int m_Side;          // the Glimmet on x 0 or 1 (whichever holds one first) leaves by it; -1 none
        float m_Target;
        const char* m_Expected;
        int m_Sound;         // played exactly m_Times; -1 checks none
        int m_Times;
    };

    const ArrivalCase kCases[] = {
        {"a push stops the pusher and sends the other on", "Fg F F Fv F F", 1, 8.0f, "..g..v", RBALL_SFX_THUD, 1},
        {"Green sends the pusher back", "F Fg F Fe F F F", 1, 6.0f, "g.....e", -1, 0},
        {"Energy pushed sends the pusher back stronger", "F F F Fg F Fj", 1, 2.0f, "..g...", -1, 0},
        {"Energy pushing gives the other its strength", "Fj F Fv F F F", 1, 2.0f, "....v.", -1, 0},
        {"a Green Fungate converts a Red one", "Fu F Fa F F F", 1, 4.0f, ".u..u.", -1, 0},
        {"a Red Fungate converts a Green one", "Fa F Fu F F F", 1, 4.0f, ".a..a.", -1, 0},
        {"a covered fungate converts the mover", "Fu F Fax F F F", 1, 4.0f, ".a..a.", -1, 0},
        {"two covered fungates stay as they are", "Fu Fx Fax F F F", 1, 4.0f, ".u..a.", -1, 0},
        {"two Families of one make one of two that rolls on", "Fy F Fy F F F F", 1, 4.0f, "....Y..", -1, 0},
        {"a covered Family of one is taken by the mover", "Fy F Fyx F F F F", 1, 4.0f, "...Y...", -1, 0},
        {"two Families of two make one of three", "FY F FY F F F F", 1, 4.0f, "....w..", -1, 0},
        {"a magnet pulls over an empty square", "F Fv F Fn", -1, 0.0f, "..vn", -1, 0},
        {"a magnet does not pull past a Glimmet", "F Fv Fe Fn", -1, 0.0f, ".ven", -1, 0},
        {"a Ghost flees downhill from a Glimmet above it", "F R1h Fv1", -1, 0.0f, "h.v", RBALL_SFX_GHOST, 1},
        {"a Ghost alone only slides", "F R1h F1", -1, 0.0f, "h..", RBALL_SFX_GHOST, 0},
        {"a fence stops", "Fg F> F F", 1, 8.0f, ".g..", -1, 0},
        {"a stone ahead stops the mover with a thud", "Fg F Fi F", 1, 8.0f, ".g..", RBALL_SFX_THUD, 1},
        {"a Purple is pushed but never rolls", "Fg F Fp F F", 1, 8.0f, ".gp..", -1, 0},
        // The blast knocks the Glimmet beside it away to the end of the row.
        {"a Mine stopped hard explodes", "Fm F Fv F F", 1, 8.0f, "....v", RBALL_SFX_BLAST, 1},
        {"a Mine pushed hard explodes", "Fg F Fm F F", 1, 8.0f, "g....", RBALL_SFX_BLAST, 1},
        {"a Mine does not explode on an Energy Glimmet", "Fmx F Fj F F", 1, 4.0f, "m....", RBALL_SFX_BLAST, 0},
        {"a Mine does not explode under a cover", "Fm Fx Fv F", 1, 8.0f, ".m.v", RBALL_SFX_BLAST, 0},
        {"a gentle Mine only stops", "Fm F Fv F F", 1, 3.0f, ".m.v.", RBALL_SFX_BLAST, 0},
    };
}

TEST_F(ArrivalRulesTest, TheRulesOnTinyBoards)
{
    for (const ArrivalCase& c : kCases)
    {
        SCOPED_TRACE(c.m_Name);
        SetUp();
        ASSERT_TRUE(Board({c.m_Row}));
        Build();
        if (c.m_Side >= 0)
        {
            int x = At(0, 0)->m_Glimmet ? 0 : 1;
            while (!At(x, 0)->m_Glimmet)
                x++;
            ASSERT_TRUE(Start(x, 0, c.m_Side, c.m_Target));
        }
        ASSERT_GT(Settle(), 0);
        EXPECT_EQ(Row(), c.m_Expected);
        if (c.m_Sound >= 0)
        {
            EXPECT_EQ(Count(c.m_Sound), c.m_Times);
        }
    }
}

TEST_F(ArrivalRulesTest, APushHandsOverExactlyTheSpeedAndTargetSpeed)
{
    ASSERT_TRUE(Board({"Fg F F Fv F F"}));
    Build();
    ASSERT_TRUE(Start(0, 0, 1, 8.0f));
    float target = 0.0f;
    while (Ball(3, 0).m_State == RBALL_RESTING)
    {
        target = Ball(2, 0).m_TargetSpeed;
        Tick();
        ASSERT_LT(m_Play->m_ProcessCounter, 600);
    }
    const cRBall& pusher = Ball(2, 0);
    const cRBall& pushed = Ball(3, 0);
    EXPECT_EQ(target, 5.0f);
    EXPECT_EQ(pushed.m_State, RBALL_ENTERING);
    EXPECT_EQ(pushed.m_TargetSpeed, target);
    EXPECT_EQ(pushed.m_Speed, pusher.m_Speed);
    // It starts from its own centre, as if it had just come in from the pusher's side.
    EXPECT_EQ(pushed.m_Template, s_Paths->Get(RPATH_STILL, 0));
    EXPECT_EQ(pushed.m_Node, 1);
    EXPECT_EQ(pushed.m_Distance, 0.0f);
    EXPECT_EQ(pushed.m_Side, 2);
    EXPECT_EQ(pusher.m_State, RBALL_RESTING);
    EXPECT_EQ(pusher.m_TargetSpeed, 0.0f);
    EXPECT_TRUE(HopAsked(pusher.m_Hop, RHOP_PUSHED, 0.04f));
    EXPECT_TRUE(HopAsked(pushed.m_Hop, RHOP_PUSHED, 0.04f));
    // The rolling pusher clangs; the mover flag passes to the pushed one's square.
    EXPECT_EQ(Count(RBALL_SFX_SLIDE_PUSH), 1);
    EXPECT_EQ(At(3, 0)->m_Dissolve, 1);
    EXPECT_EQ(At(2, 0)->m_Dissolve, 0);
}

TEST_F(ArrivalRulesTest, BothWaysAnEnergyGlimmetAddsTwo)
{
    // Pushed: the pusher turns back with two more.
    ASSERT_TRUE(Board({"F F F Fg F Fj"}));
    Build();
    ASSERT_TRUE(Start(3, 0, 1, 2.0f));
    while (At(5, 0)->m_Glimmet)
        Tick();
    EXPECT_EQ(Ball(4, 0).m_State, RBALL_ENTERING);
    // 1 left, 2 more, and this centre is not paid for.
    EXPECT_EQ(Ball(4, 0).m_TargetSpeed, 3.0f);
    EXPECT_EQ(Ball(4, 0).m_Side, 1);
    EXPECT_EQ(Ball(5, 0).m_State, RBALL_NONE);

    // Pushing: the other takes the strength and two more, and the Energy Glimmet is gone.
    SetUp();
    ASSERT_TRUE(Board({"Fj F Fv F F F"}));
    Build();
    ASSERT_TRUE(Start(0, 0, 1, 2.0f));
    while (Ball(2, 0).m_State == RBALL_RESTING)
        Tick();
    EXPECT_EQ(Ball(2, 0).m_TargetSpeed, 3.0f);
    EXPECT_EQ(At(1, 0)->m_Glimmet, RGLIMMET_NONE);
    EXPECT_EQ(Ball(1, 0).m_State, RBALL_NONE);
}

TEST_F(ArrivalRulesTest, TwoPurplesThatTouchedInThisMotionDoNotPushAgain)
{
    ASSERT_TRUE(Board({"Fp Fp F"}));
    Build();
    cRBall& mover = Ball(0, 0);
    mover.m_TargetSpeed = 5.0f;
    bool wentOn = false;
    At(1, 0)->AddLinkedCell(0, 0);
    EXPECT_TRUE(mover.Push(*At(1, 0), 1, wentOn));
    EXPECT_EQ(Ball(1, 0).m_State, RBALL_RESTING);
    EXPECT_EQ(At(1, 0)->m_LinkedCount, 1);

    At(1, 0)->ClearLinkedCells();
    EXPECT_TRUE(mover.Push(*At(1, 0), 1, wentOn));
    EXPECT_FALSE(wentOn);
    EXPECT_EQ(Ball(1, 0).m_State, RBALL_ENTERING);
    EXPECT_EQ(Ball(1, 0).m_TargetSpeed, 5.0f);
    EXPECT_TRUE(At(1, 0)->HasLinkedCell(0, 0));
    EXPECT_TRUE(At(0, 0)->HasLinkedCell(1, 0));

    // A block of Purples passes a push round and comes to rest where it stood.
    SetUp();
    ASSERT_TRUE(Board({"Fg F Fp Fp", "F F Fp Fp"}));
    Build();
    ASSERT_TRUE(Start(0, 0, 1, 30.0f));
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(Row(0), ".gpp");
    EXPECT_EQ(Row(1), "..pp");
}

TEST_F(ArrivalRulesTest, AMagnetPullsFromTwoSquaresAwayUntilItsNeighbourRests)
{
    ASSERT_TRUE(Board({"F F Fv F Fn"}));
    Build();
    Ball(4, 0).MagnetPull();
    EXPECT_EQ(Ball(2, 0).m_State, RBALL_ENTERING);
    EXPECT_EQ(Ball(2, 0).m_TargetSpeed, 2.0f);
    EXPECT_NEAR(Ball(2, 0).m_Speed, 0.032f, 1e-6f);
    EXPECT_TRUE(Ball(2, 0).m_MagnetPull);
    EXPECT_EQ(Ball(2, 0).m_Side, 2);
    ASSERT_GT(Settle(), 0);
    EXPECT_EQ(Row(), "...vn");
}

TEST_F(ArrivalRulesTest, RandomBoardsKeepEveryRecordInStepWithItsSquare)
{
    // Boards of every tile, kind, edge and a little height, rolled from a free side: whatever
    // happens, a square holds a kind exactly while its record is neither empty nor reserved.
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    static const char* kTiles[] = {"F", "F", "F", "S", "S", "W", "R0", "R1", "R2", "R3", "C0", "C1", "C2", "C3"};
    int rolled = 0, settled = 0;
    for (int board = 0; board < 200; board++)
    {
        SCOPED_TRACE(board);
        SetUp();
        std::vector<std::string> rows;
        for (int y = 0; y < 5; y++)
        {
            std::string row;
            for (int x = 0; x < 6; x++)
            {
                std::string token = kTiles[next(14)];
                if (next(board % 2 ? 2 : 4) == 0)
                    token += kGlimmetLetters[1 + next(21)];
                int edge = next(12);
                if (edge == 0)
                    token += 'x';
                else if (edge == 1)
                    token += 'i';
                else if (edge == 2)
                    token += "^><_"[next(4)];
                token += char('0' + next(2));
                row += token + " ";
            }
            rows.push_back(row);
        }
        ASSERT_TRUE(Board(rows));
        Build();
        for (int tries = 0; tries < 20; tries++)
        {
            int x = next(6), y = next(5);
            if (Start(x, y, next(4), float(next(12))))
            {
                rolled++;
                break;
            }
        }
        for (int tick = 0; tick < 2000; tick++)
        {
            Tick();
            for (int x = 0; x < 6; x++)
                for (int y = 0; y < 5; y++)
                {
                    const cRSquare* s = At(x, y);
                    bool held = s->m_Ball.m_State != RBALL_NONE && s->m_Ball.m_State != RBALL_RESERVED;
                    // A Blue's landing square holds its kind while the flight is on its way.
                    if (s->m_Ball.m_State == RBALL_RESERVED && s->m_Glimmet == 8)
                        for (const cRBall& f : m_Play->m_FlyingBalls)
                            held = held || (f.m_State == RBALL_FLYING && f.m_FlightTarget == s &&
                                            f.m_LandingMode == RFLIGHT_FREE);
                    ASSERT_EQ(s->m_Glimmet != RGLIMMET_NONE, held)
                        << x << " " << y << " tick " << tick << " state " << s->m_Ball.m_State;
                }
            if (m_Play->IsSettled())
            {
                settled++;
                break;
            }
        }
    }
    EXPECT_GT(rolled, 70);
    // Some never come to rest: a Glimmet rocking in a valley between two ramps, or pulled
    // off a ramp by a magnet and sliding back.
    EXPECT_GT(settled, 160);
}
