// Blue jumps and flights, the flight's arc, trains, Mine blasts, stone breaks, markers and
// the final home, on the headless board.

#include "tests/play/BoardTestSupport.h"

#include "gdx/RSprite.h"
#include "play/REffectNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
    // Fixture for things that leave their square: flights, effect balls, blasts, breaking stones
    // and markers. Tests often call Board and Build again without SetUp, so the host's recorded
    // sounds add up across the boards of one test.
    class FlightTest : public BoardTest
    {
    protected:
        void SetUp() override
        {
            BoardTest::SetUp();
            // The sprite manager is a global that outlives each test, so it starts fresh here. The
            // trail sprite test counts the sprites in one of its layers.
            gSpriteManager.Init();
            m_Breaks = std::make_unique<cRStoneBreaks>();
            // The play screen gets a plain pointer; the fixture owns the breaks and keeps them for
            // the whole test.
            m_Play->m_StoneBreaks = m_Breaks.get();
        }
        void TearDown() override
        {
            // The pooled balls and the breaks are let go first, while the base fixture's level and
            // node list still stand.
            m_Play->ReleaseFlyingBalls();
            m_Play->ReleaseEffectBalls();
            m_Breaks->Reset();
            BoardTest::TearDown();
        }

        // A Blue standing at its centre with the strength, heading by side.
        void JumpFrom(int x, int y, int side, float strength)
        {
            // Calls Jump directly on a resting Glimmet, with no roll before it. Side and strength
            // must be set first, because the jump takes its heading and reach from the ball
            // itself.
            cRBall& blue = Ball(x, y);
            blue.m_Side = side;
            blue.m_TargetSpeed = strength;
            blue.Jump();
        }

        // The first pool ball in flight, or null when the jump did not take off. The ball stays in
        // the pool of m_Play, so a test can keep the pointer and watch its state change while
        // ticking.
        cRBall* Flight()
        {
            for (cRBall& ball : m_Play->m_FlyingBalls)
                if (ball.m_State == RBALL_FLYING)
                    return &ball;
            return nullptr;
        }

        std::unique_ptr<cRStoneBreaks> m_Breaks;
    };

    // The Blue tries four squares ahead and then nearer ones. In the third case squares 2, 3 and 4
    // hold Silvers, so it comes down on square 1.
    TEST_F(FlightTest, BlueLandsFourAheadOrNearerOrOnTheEdge)
    {
        struct Case
        {
            std::vector<std::string> row;
            float strength;
            const char* after;
        };
        const Case cases[] = {
            {{"Fb F F F F F F F"}, 8, "....b..."},   // four ahead
            {{"Fb F F F Fv F F F"}, 8, "...bv..."},  // three when four is taken
            {{"Fb F Fv Fv Fv F F F"}, 8, ".bvvv..."},
            {{"Fb F F"}, 8, "..b"},                  // at the edge, two units a square lost
            {{"Fb W F F F F"}, 2, "b....."},          // a wall one ahead: it stays
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.row[0]);
            ASSERT_TRUE(Board(c.row));
            Build();
            JumpFrom(0, 0, 1, c.strength);
            EXPECT_GT(Settle(), 0);
            EXPECT_EQ(Row(), std::string(c.after));
            // The row alone is not enough: a landing square already holds the kind while its
            // flight is still under way.
            EXPECT_TRUE(m_Play->NoBallInFlight());
        }
    }

    // An occupied square four ahead can still be a target when a Green stands there. The flight
    // touches down on square 4, the Green hops, and the same pool ball flies on to 4 + 4 = 8.
    TEST_F(FlightTest, BlueOnAGreenMakesItHopAndJumpsOn)
    {
        ASSERT_TRUE(Board({"Fb F F F Fe F F F F F"}));
        Build();
        JumpFrom(0, 0, 1, 8);
        cRBall* flight = Flight();
        ASSERT_NE(flight, nullptr);
        EXPECT_EQ(flight->m_LandingMode, RFLIGHT_BLOCKER);
        EXPECT_EQ(flight->m_FlightTarget, At(4, 0));
        // Stops on the very tick the target changes, because HopAsked only recognises a hop that
        // is still waiting or has not yet risen. The limit of 200 keeps a flight that never goes
        // on from hanging the test.
        for (int i = 0; i < 200 && flight->m_FlightTarget == At(4, 0); i++)
            Tick();
        EXPECT_TRUE(HopAsked(Ball(4, 0).m_Hop, RHOP_BUMP, 0.05f));
        EXPECT_EQ(flight->m_FlightTarget, At(8, 0));
        EXPECT_GT(Settle(), 0);
        EXPECT_EQ(Row(), "....e...b.");
    }

    TEST_F(FlightTest, ArcClearsAWallAndStartsHighOnACover)
    {
        // The same jump over floor and over a tall wall.
        float peaks[2];
        for (int wall = 0; wall < 2; wall++)
        {
            ASSERT_TRUE(Board({wall ? "Fb W5 F F F" : "Fb F F F F"}));
            Build();
            JumpFrom(0, 0, 1, 8);
            cRBall* flight = Flight();
            ASSERT_NE(flight, nullptr);
            float peak = -1.0f;
            while (flight->m_State == RBALL_FLYING)
            {
                Tick();
                // Turns the world x back into a column. The board is five wide, so column 0 lies
                // at -2 and adding 5 / 2 = 2 gives 0; the half rounds to the nearest square and
                // the clamp keeps At on the board.
                float x = flight->m_Matrix.m[12] + float(m_Level->m_Width / 2);
                int sx = int(x + 0.5f);
                const cRSquare& under = *At(std::clamp(sx, 0, 4), 0);
                // A height unit is half a world unit and a wall adds another half, so W5 tops out
                // at 5 * 0.5 + 0.5 = 3.0.
                float ground = under.m_Height * 0.5f + (under.m_Tile == RTILE_WALL ? 0.5f : 0.0f);
                // The state is asked again because the tick may just have landed the ball. Squares
                // with ground 0 are skipped, so over plain floor only the peak is recorded.
                if (flight->m_State == RBALL_FLYING && ground > 0.0f)
                {
                    // The lowest point of the Glimmet may dip 0.25 into the ground below it, with
                    // 0.02 more as tolerance.
                    EXPECT_GE(flight->m_Matrix.m[13] - RPATH_GLIMMET_RADIUS, ground - 0.25f - 0.02f);
                }
                peak = std::max(peak, flight->m_Matrix.m[13]);
            }
            peaks[wall] = peak;
            m_Play->ReleaseFlyingBalls();
        }
        EXPECT_GT(peaks[1], peaks[0]);

        // A flight going on from a covered square starts 1.47 above its floor.
        ASSERT_TRUE(Board({"Fx2 F F F F F"}));
        Build();
        // Sets up a pool ball by hand as if it had touched down on the covered square, so that
        // Launch is tested without a first jump. Height 2 puts the floor at 1.0.
        cRBall& ball = m_Play->m_FlyingBalls[0];
        ball.m_Square = At(0, 0);
        ball.m_TargetSpeed = 6;
        ball.m_State = RBALL_FLYING;
        ASSERT_TRUE(ball.Launch(*At(3, 0), RFLIGHT_FREE));
        EXPECT_NEAR(ball.m_Matrix.m[13], 1.0f + 1.47f, 1e-5f);
        // No time, no flight.
        ball.m_TargetSpeed = 0;
        EXPECT_FALSE(ball.Launch(*At(3, 0), RFLIGHT_FREE));
        // Launch refused, so the slot is given back by hand; a state other than RBALL_NONE would
        // keep it taken.
        ball.m_State = RBALL_NONE;
    }

    TEST_F(FlightTest, FullFlyingPoolLeavesTheBlueWhereItIs)
    {
        ASSERT_TRUE(Board({"Fb F F F F F"}));
        Build();
        int taken = 0;
        // NextFree goes by the state alone, so marking each ball as flying uses up the pool until
        // it returns null.
        for (cRBall* ball; (ball = m_Play->m_FlyingBalls.NextFree()); taken++)
            ball->m_State = RBALL_FLYING;
        EXPECT_EQ(taken, RPLAY_POOL_BALLS);
        JumpFrom(0, 0, 1, 8);
        // With no free ball the jump must change nothing: the kind stays on its square and the
        // record stays at rest, so the Glimmet is neither lost nor doubled.
        EXPECT_EQ(Row(), "b.....");
        EXPECT_EQ(Ball(0, 0).m_State, RBALL_RESTING);
        for (cRBall& ball : m_Play->m_FlyingBalls)
            ball.m_State = RBALL_NONE;
    }

    TEST_F(FlightTest, EffectBallRisesAndFreesItself)
    {
        ASSERT_TRUE(Board({"Fr F"}));
        Build();
        m_Play->SpawnEffectBall(Ball(0, 0));
        cRBall& e = m_Play->m_EffectBalls[0];
        ASSERT_EQ(e.m_State, RBALL_EFFECT);
        EXPECT_FALSE(m_Play->EffectBallsDone());
        float y = e.m_Matrix.m[13];
        Tick();
        EXPECT_NEAR(e.m_Matrix.m[13] - y, 0.1f, 1e-5f);
        // The ball must end by itself within 400 ticks, and it must leave the node list as well as
        // clear its state.
        for (int i = 0; i < 400 && e.m_State; i++)
            Tick();
        EXPECT_EQ(e.m_State, RBALL_NONE);
        EXPECT_EQ(e.m_Flags & RBOD_LINKED, 0u);
        EXPECT_TRUE(m_Play->EffectBallsDone());
    }

    TEST_F(FlightTest, TrailSpritesOnlyWhenBuiltVisibleAndNotPurple)
    {
        ASSERT_TRUE(Board({"Fg Fp"}));
        Build();
        // Counts the sprites of layer 1 before and after one call, so each check sees only what
        // that call added, whatever earlier calls left in the list.
        auto made = [&](int x, int kind) {
            int before = 0, after = 0;
            for (cRSprite* s = gSpriteManager.m_LayerHeads[1]; s; s = s->m_Next)
                before++;
            Ball(x, 0).EmitTrailSprite(kind, 1.0f);
            for (cRSprite* s = gSpriteManager.m_LayerHeads[1]; s; s = s->m_Next)
                after++;
            return after - before;
        };
        EXPECT_EQ(made(0, 2), 0);   // the option is off
        // From here the option stays on and each refusal is tested alone: frozen and appearing are
        // each switched back off before the next step. Kind 5 is the Purple and kind 2 the Gold.
        m_Host.m_Options = 0x40000;
        EXPECT_EQ(made(0, 2), 1);
        EXPECT_EQ(made(1, 5), 0);
        m_Host.m_Frozen = true;
        EXPECT_EQ(made(0, 2), 0);
        m_Host.m_Frozen = false;
        m_Level->m_AppearActive = 1;
        EXPECT_EQ(made(0, 2), 0);
        m_Level->m_AppearActive = 0;
    }

    TEST_F(FlightTest, CyanDragsTheLineBehindItUpToAFence)
    {
        // The fence is on side 1 of square 1, between the second and third Cyan. It cuts the line
        // there, so only squares 2 and 3 move, to 4 and 5.
        const std::vector<std::string> boards[] = {{"Fc Fc Fc Fc F F F F"}, {"Fc Fc> Fc Fc F F F F"}};
        // All four move on together; behind the fence the back two stay.
        const char* after[] = {"..cccc..", "cc..cc.."};
        for (int b = 0; b < 2; b++)
        {
            SCOPED_TRACE(b);
            ASSERT_TRUE(Board(boards[b]));
            Build();
            ASSERT_TRUE(Start(3, 0, 1, 3));
            // Start sends off only the front Glimmet, so the train behind it has to be marked by
            // hand.
            Ball(3, 0).MarkTrain();
            EXPECT_GT(Settle(), 0);
            EXPECT_EQ(Row(), after[b]);
        }
    }

    TEST_F(FlightTest, MineSplitsFamiliesKnocksAndSetsOffMines)
    {
        // Family of three above, of two below: both split and only the first side's piece
        // (side 0, +y) comes out.
        ASSERT_TRUE(Board({"F Fw F", "F Fm F", "F FY F"}));
        Build();
        Ball(1, 1).m_TargetSpeed = 4;
        // Explode does its work within the call, so the squares are checked without a tick. Row y
        // = 0 is written first and side 0 is +y, so the Family of two at y = 2 is the first one
        // reached.
        Ball(1, 1).m_Ring.Explode(Ball(1, 1), 4);
        EXPECT_EQ(At(1, 2)->m_Glimmet, RGLIMMET_FAMILY_ONE);
        EXPECT_EQ(At(1, 0)->m_Glimmet, RGLIMMET_FAMILY_TWO);
        EXPECT_EQ(At(1, 1)->m_Glimmet, RGLIMMET_FAMILY_ONE);   // the piece of two springs to one
        EXPECT_EQ(Count(RBALL_SFX_BLAST), 1);

        // A resting Mine beside goes off in the same tick; a Silver is knocked away.
        ASSERT_TRUE(Board({"F Fm Fm Fv F F F"}));
        Build();
        Ball(1, 0).m_Ring.Explode(Ball(1, 0), 4);
        EXPECT_EQ(At(0, 0)->m_Glimmet, RGLIMMET_NAMELESS);   // a shard thrown into the empty square
        EXPECT_EQ(At(2, 0)->m_Glimmet, RGLIMMET_NONE);
        EXPECT_EQ(Ball(2, 0).m_Ring.m_State, 1);
        // One blast from the first board and two from this one, since the sounds are not cleared
        // in between.
        EXPECT_EQ(Count(RBALL_SFX_BLAST), 3);
        EXPECT_EQ(Ball(3, 0).m_State, RBALL_ENTERING);
        // m_Side names the side it came in from: the blast drives it towards x + 1, so it enters
        // from side 2.
        EXPECT_EQ(Ball(3, 0).m_Side, 2);
        EXPECT_GT(Settle(), 0);
        // The shards popped once they rested, the Silver rolled on away from the blast.
        std::string row = Row();
        EXPECT_EQ(row.find('q'), std::string::npos) << row;
        EXPECT_EQ(row.find('m'), std::string::npos) << row;
        EXPECT_GT(row.find('v'), 3u) << row;
    }

    TEST_F(FlightTest, AMineExplodesOnASquareWhoseLastBlastWasCutShortByTheLevelLeaving)
    {
        ASSERT_TRUE(Board({"F Fm F"}));
        Build();
        Ball(1, 0).m_Ring.Explode(Ball(1, 0), 4);
        ASSERT_EQ(Ball(1, 0).m_Ring.m_State, 1);
        // The level is taken down while the ring still swells; the next has a Mine there too.
        m_Level->UnlinkCellNodes();
        ASSERT_TRUE(Board({"F Fm F"}));
        Build();
        Ball(1, 0).m_Ring.Explode(Ball(1, 0), 4);
        EXPECT_EQ(At(1, 0)->m_Glimmet, RGLIMMET_NONE);
        EXPECT_EQ(Count(RBALL_SFX_BLAST), 2);
    }

    TEST_F(FlightTest, StonesBreakInTurnAndStopAtASteps)
    {
        ASSERT_TRUE(Board({"Fi Fi Fi Fi2 F"}));
        Build();
        cRCellEffectB::StartBreak(*At(0, 0));
        int gone[4] = {-1, -1, -1, -1};
        for (int tick = 1; tick <= 100; tick++)
        {
            Tick();
            // Notes the first tick on which each stone is gone; -1 means it still stands. A
            // hundred ticks leave ample room for three breaks 12 ticks apart.
            for (int x = 0; x < 4; x++)
                if (gone[x] < 0 && At(x, 0)->m_Edge == RSQUARE_EDGE_NONE)
                    gone[x] = tick;
        }
        EXPECT_GT(gone[0], 0);
        EXPECT_EQ(gone[1] - gone[0], 12);
        EXPECT_EQ(gone[2] - gone[1], 12);
        EXPECT_EQ(gone[3], -1);   // two height units higher
        EXPECT_EQ(At(3, 0)->m_Edge, RSQUARE_EDGE_STONE);
        EXPECT_FALSE(m_Breaks->AnyActive());
    }

    TEST_F(FlightTest, BreakUnderAGlimmetOnItsHomeGreetsIt)
    {
        ASSERT_TRUE(Board({"Fgi F"}));
        // Home 2 matches the Gold's kind, so this Glimmet already stands on its own home while the
        // stone is still there.
        At(0, 0)->m_Home = 2;
        Build();
        cRCellEffectB::StartBreak(*At(0, 0));
        EXPECT_TRUE(m_Breaks->AnyActive());
        // A running break alone keeps the board from settling, although no Glimmet is rolling.
        EXPECT_FALSE(m_Play->IsSettled());
        for (int i = 0; i < 20; i++)
            Tick();
        EXPECT_EQ(Count(RBALL_SFX_HOME), 1);
        // The stone's hop is still under way, so the home's is not taken; the home's
        // burst lights its glow decal.
        EXPECT_EQ(At(0, 0)->m_HomeFade.m_State, 1);
    }

    TEST_F(FlightTest, EveryInLevelEffectStandsStillWhileTheGameIsFrozen)
    {
        ASSERT_TRUE(Board({"Fgi F"}));
        At(0, 0)->m_Home = 2;
        Build();
        cRCellEffectB::StartBreak(*At(0, 0));
        // The break is over: its chunks fly and the greeted home's glow fades.
        for (int i = 0; i < 20; i++)
            Tick();
        const cRCellEffectA* chunk = nullptr;
        for (const cRCellEffectA& c : m_Breaks->m_Chunks)
            if (c.m_State == 1)
                chunk = &c;
        ASSERT_NE(chunk, nullptr);
        const cRFadeNode& fade = At(0, 0)->m_HomeFade;
        ASSERT_EQ(fade.m_State, 1);
        // The values are read through functions so that the same list can be sampled before,
        // during and after the freeze.
        struct
        {
            const char* what;
            std::function<float()> value;
        } nodes[] = {
            {"chunk", [&] { return chunk->m_T; }},
            {"chunk height", [&] { return chunk->m_Matrix.m[13]; }},
            {"home fade", [&] { return fade.m_T; }},
        };
        std::vector<float> before;
        for (const auto& n : nodes)
            before.push_back(n.value());
        m_Host.m_Frozen = true;
        for (int i = 0; i < 10; i++)
            Tick();
        // Compared exactly, not nearly: a frozen node must not write at all. The single tick
        // afterwards must change every value, which shows that these nodes were truly running.
        for (size_t k = 0; k < before.size(); k++)
            EXPECT_EQ(nodes[k].value(), before[k]) << nodes[k].what;
        m_Host.m_Frozen = false;
        Tick();
        for (size_t k = 0; k < before.size(); k++)
            EXPECT_NE(nodes[k].value(), before[k]) << nodes[k].what << " goes on";
    }

    TEST_F(FlightTest, BusyPoolsRefuseMore)
    {
        ASSERT_TRUE(Board({"Fi F"}));
        Build();
        while (cRCellEffectB* b = m_Breaks->m_Breaks.NextFree())
            b->m_State = 1;
        cRCellEffectB::StartBreak(*At(0, 0));
        // With no free break the stone is left whole, so a refused start does not remove the edge.
        EXPECT_EQ(At(0, 0)->m_Edge, RSQUARE_EDGE_STONE);
        m_Breaks->Clear();

        auto markers = std::make_unique<cRSquareMarkers>();
        for (int i = 0; i < REFFECT_MARKERS; i++)
            markers->Add(*At(1, 0), 0);
        for (const cRSquareMarker& m : markers->m_Markers)
            EXPECT_EQ(m.m_State, 1);
        // A marker too many is dropped and does not take over a running one, so every marker still
        // points at square 1.
        markers->Add(*At(0, 0), 1);
        for (const cRSquareMarker& m : markers->m_Markers)
            EXPECT_EQ(m.m_Square, At(1, 0));
        // Each pulses once, over 24 ticks.
        for (int i = 0; i < 25; i++)
            Tick();
        for (const cRSquareMarker& m : markers->m_Markers)
        {
            EXPECT_EQ(m.m_State, 0);
            EXPECT_EQ(m.m_Flags & RBOD_LINKED, 0u);
        }
    }

    TEST_F(FlightTest, FinalHomeIsDoneOnlyOnceTheFadeRuns)
    {
        ASSERT_TRUE(Board({"Fg F"}));
        Build();
        cRFinalHomeEffect& home = m_Play->m_FinalHome;
        home.Start(*At(0, 0));
        EXPECT_EQ(Count(14), 1);
        // A second Start while the effect runs is ignored; it keeps its first square.
        home.Start(*At(1, 0));
        EXPECT_EQ(home.m_Square, At(0, 0));
        // Process is called directly and not through Tick, so only this effect advances.
        for (int i = 0; i < 1201; i++)
            home.Process();
        EXPECT_FLOAT_EQ(home.m_T, 1.0f);
        EXPECT_FALSE(m_Play->IsSettled());
        // Reaching the end of its time does not finish the effect. It asks for the transition
        // exactly once and then waits: at transition state 3 it is still not done, at 4 it is.
        EXPECT_EQ(home.m_Done, 0);
        EXPECT_EQ(m_Host.m_Transitions, 1);
        m_Host.m_Transition = 3;
        home.Process();
        EXPECT_EQ(home.m_Done, 0);
        m_Host.m_Transition = 4;
        home.Process();
        EXPECT_EQ(home.m_Done, 1);
        home.Stop();
        home.m_T = 0.0f;
    }
}
