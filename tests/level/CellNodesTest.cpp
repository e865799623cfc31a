/*
 * Checks the build-up and leaving effects of a level's squares, the error marker and its sparkles,
 * the order of the squares' parts in the host's node list, and the sway of a home. The tests drive
 * the level by hand: one call of UpdateAppearEffect, Apply or Process stands for one tick, at 60
 * ticks a second, and the matrices, flags and sprite counts are read back afterwards. A test that
 * wants a certain appear type sets it before InitAppearEffects. The sprite manager and the random
 * source are global, so the tests that use them clear or restore them.
 */
#include "GridTestSupport.h"
#include "gdx/RSprite.h"
#include "shell/RRandom.h"

namespace
{
    class CellNodesTest : public LevelTest
    {
    public:
        // Ticks of the level's build-up until it ends.
        int RunBuildUp()
        {
            // The records have to be set up before the effect is started. The cap of 10000 ticks
            // turns an effect that never ends into a failed expectation instead of a hang.
            m_Level->InitAppearEffects();
            m_Level->StartAppearEffect();
            int ticks = 0;
            while (m_Level->m_AppearActive && ticks < 10000)
            {
                m_Level->UpdateAppearEffect();
                ticks++;
                // Keeps the tick of the first sound only. The count has already gone up, so a
                // sound made by the first update is noted as tick 1.
                if (!m_Host.m_Sounds.empty() && m_SoundTick < 0)
                    m_SoundTick = ticks;
            }
            return ticks;
        }

        static int SpritesOnLayer(int layer)
        {
            int count = 0;
            for (cRSprite* s = gSpriteManager.m_LayerHeads[layer]; s; s = s->m_Next)
                count++;
            return count;
        }

        // -1 means no sound heard yet. SetUp does not put it back, so a test that runs a second
        // build-up has to do so itself.
        int m_SoundTick = -1;
    };

    // The rate is the share of an effect done in one tick, so 1 / rate is its length in ticks: a
    // rate of 1/180 gives 180 ticks, or 3 seconds.
    float Seconds(float rate) { return 1.0f / rate / 60.0f; }

    const int SCREEN_PLAY_STATE = 5;
}

TEST_F(CellNodesTest, TheBuildUpLastsAsLongAsItsSlowestSquare)
{
    // The expected times fit 2.01 seconds plus 1/24 for each step from the corner at the highest x
    // and y 0, and one 24th more. Square (0, 25) is 25 + 25 steps away: 2.01 + 51/24 = 4.135
    // seconds, about 248 ticks. As that is more than three seconds, the level's own rate is
    // stretched to match.
    Floors(26, 26);
    EXPECT_NEAR(RunBuildUp(), 4.135f * 60.0f, 1.0f);
    EXPECT_NEAR(Seconds(m_Level->m_AppearRate), 4.135f, 1e-3f);
    EXPECT_NEAR(Seconds(At(0, 25)->m_Appear[0].m_Rate), 4.135f, 1e-3f);
    // The closing sound, once, two seconds before the end.
    EXPECT_EQ(m_Host.m_Sounds, std::vector<int>{RAPPEAR_SOUND});
    EXPECT_NEAR(m_SoundTick, 2.135f * 60.0f, 1.0f);

    // On a small level every square settles sooner than the level's own three seconds.
    SetUp();
    // Without this the tick of the first run's sound would be kept and compared with the 60
    // expected below.
    m_SoundTick = -1;
    Floors(8, 8);
    EXPECT_NEAR(RunBuildUp(), 180, 1);
    EXPECT_EQ(m_Level->m_AppearRate, RAPPEAR_RATE);
    // In an 8 by 8 level square (7, 0) is the starting corner and waits 1/24, while (0, 7) is 14
    // steps off and waits 15/24. That makes 2.635 seconds at most, so the level keeps its 180
    // ticks and the sound falls at 180 - 120 = 60.
    EXPECT_NEAR(Seconds(At(7, 0)->m_Appear[0].m_Rate), 2.01f + 1.0f / 24.0f, 1e-3f);
    EXPECT_NEAR(Seconds(At(0, 7)->m_Appear[0].m_Rate), 2.01f + 15.0f / 24.0f, 1e-3f);
    EXPECT_NEAR(Seconds(At(0, 7)->m_Appear[4].m_Rate), 2.01f + 15.0f / 24.0f, 1e-3f);
    EXPECT_EQ(m_Host.m_Sounds, std::vector<int>{RAPPEAR_SOUND});
    EXPECT_NEAR(m_SoundTick, 60, 1);

    // In the editor's test play it is over in the first tick.
    SetUp();
    m_Host.m_TestPlay = true;
    Floors(26, 26);
    EXPECT_EQ(RunBuildUp(), 1);
}

TEST_F(CellNodesTest, ASquareLeavingStandsStillThenShrinksAndRisesAway)
{
    Floors(3, 3);
    m_Level->LinkAnchors();
    m_Level->LinkCellNodes();
    cRSquare* s = At(1, 1);
    // Nothing here places the models, so the top is marked as seen by hand; the effect moves only
    // the parts that are.
    s->m_Top.m_Flags |= RBOD_ACTIVE;
    s->m_Top.m_Matrix.m[13] = 0.5f;
    m_Level->m_AppearType = RAPPEAR_LEAVE;
    m_Level->InitAppearEffects();
    cRAppearRecord& record = s->m_Appear[0];
    // Taken after the set-up and before the first Apply, as the place the top has to hold while it
    // waits.
    const cRMatrix saved = s->m_Top.m_Matrix;
    for (int tick = 1; tick <= 18; tick++)
    {
        record.Apply();
        ASSERT_NEAR(s->m_Top.m_Matrix.m[13], saved.m[13], 1e-3f) << tick;
        ASSERT_NEAR(s->m_Top.m_Matrix.m[12], saved.m[12], 1e-3f) << tick;
        ASSERT_EQ(s->m_Top.m_Scale, 1.0f) << tick;
    }
    // 108 is the 18 ticks of waiting plus 90, about half of the 180 or so ticks of movement.
    for (int tick = 19; tick <= 108; tick++)
        record.Apply();
    EXPECT_GT(s->m_Top.m_Matrix.m[13], 3.0f);
    EXPECT_LT(s->m_Top.m_Scale, 0.6f);
    int tick = 108;
    // A record's progress is back at 0 when it has run out, which is how the end is found. The
    // total is near 18 + 180 = 198 ticks; the limit of 1000 only stops an endless loop.
    while (record.m_Progress != 0.0f && tick < 1000)
    {
        record.Apply();
        tick++;
    }
    EXPECT_NEAR(tick, 198, 2);
    EXPECT_GT(s->m_Top.m_Matrix.m[13], 14.0f);
    // Parts unseen are left where they are.
    EXPECT_TRUE(s->m_HomeNode.m_Matrix.IsEqual(s->m_AppearSaved[3]));
}

TEST_F(CellNodesTest, TheEditorsBuildUpPutsEveryPartInPlaceAtOnce)
{
    Floors(3, 3);
    m_Level->LinkAnchors();
    m_Level->LinkCellNodes();
    cRSquare* s = At(2, 0);
    s->m_Top.m_Flags |= RBOD_ACTIVE;
    // A scale left over from an effect that was broken off. The editor's set-up has to bring it
    // back to 1 with no tick run at all.
    s->m_Top.m_Scale = 0.2f;
    s->m_Columns[2].m_Flags |= RBOD_ACTIVE;
    const cRMatrix top = s->m_Top.m_Matrix;
    m_Level->m_AppearType = RAPPEAR_EDITOR;
    m_Level->InitAppearEffects();
    EXPECT_TRUE(s->m_Top.m_Matrix.IsEqual(top));
    EXPECT_EQ(s->m_Top.m_Scale, 1.0f);
    // A progress of 0 in each record means that nothing is left to play.
    for (const cRAppearRecord& record : s->m_Appear)
        EXPECT_EQ(record.m_Progress, 0.0f);
}

TEST_F(CellNodesTest, ASquareShowsItsErrorMarkerAndSparklesUnlessItIsEmpty)
{
    gSpriteManager.Init();
    Floors(2, 1);
    // The empty square gets a link error as well, so that the marker can be seen to stay undrawn
    // there and its counter to stay untouched.
    Paint(1, 0, RTILE_EMPTY);
    for (int x = 0; x < 2; x++)
        m_Level->CountLinkError(x, 0);
    m_Level->m_AppearType = RAPPEAR_PLAY;
    m_Level->InitAppearEffects();
    m_Level->StartAppearEffect();

    At(1, 0)->m_Node.Process();
    EXPECT_EQ(SpritesOnLayer(RCELL_SPRITE_LAYER), 0);
    EXPECT_EQ(At(1, 0)->m_ErrorMark, RLEVEL_ERROR_MARK);

    // While the host is frozen a tick draws nothing, not even for a square that has its marker.
    m_Host.m_Frozen = true;
    At(0, 0)->m_Node.Process();
    EXPECT_EQ(SpritesOnLayer(RCELL_SPRITE_LAYER), 0);
    m_Host.m_Frozen = false;

    // The marker shows for 600 ticks, one sprite a tick. The draws say yes to every
    // chance of a sparkle.
    RShellSetRandSource([] { return 0; });
    int ticks = 0;
    while (At(0, 0)->m_ErrorMark != 0.0f && ticks < 1000)
    {
        // No sprite is stepped in this loop, so the sprites pile up. Each tick has to add the
        // marker at least; a sparkle may come on top of it.
        int before = SpritesOnLayer(RCELL_SPRITE_LAYER);
        At(0, 0)->m_Node.Process();
        ASSERT_GE(SpritesOnLayer(RCELL_SPRITE_LAYER), before + 1);
        ticks++;
    }
    RShellSetRandSource(nullptr);
    EXPECT_NEAR(ticks, 600, 1);
    // Meanwhile the build-up carried the square's parts home, with a sparkle now and then.
    EXPECT_EQ(At(0, 0)->m_Appear[0].m_Progress, 0.0f);
    int sparkles = 0;
    // The layer holds marker sprites too, so sparkles are told apart by their slot. With each
    // chance taken there is one for each tick of the build-up: square (0, 0) of two waits 2/24,
    // and 2.09 seconds are about 125 ticks.
    for (cRSprite* s = gSpriteManager.m_LayerHeads[RCELL_SPRITE_LAYER]; s; s = s->m_Next)
        sparkles += s->m_ReferenceSlot == RCELL_SPARKLE_SLOT;
    EXPECT_NEAR(sparkles, 2.09f * 60.0f, 2.0f);

    // Emptied first so that the count is that of the burst alone, and again afterwards so that no
    // sprite is left for the next test.
    gSpriteManager.Init();
    At(0, 0)->BurstParticles();
    EXPECT_EQ(SpritesOnLayer(RCELL_SPRITE_LAYER), RCELL_BURST_SPRITES);
    gSpriteManager.Init();
}

TEST_F(CellNodesTest, ASquaresPartsAreLinkedRightAfterTheirAnchors)
{
    Floors(2, 1);
    // Set before the parts are linked, because the edge decides the group: a stone's fence node
    // goes after the stones' anchor and not after the fences'.
    At(1, 0)->m_Edge = RSQUARE_EDGE_STONE;
    m_Level->LinkAnchors();
    // The groups run in the start-up order, group 10 first.
    const int order[RLEVEL_ANCHORS] = {10, 18, 12, 13, 11, 16, 15, 14, 9, 19, 8, 3, 0, 7, 1, 2, 5, 4, 6, 17};
    cRBod* node = m_Host.m_List.m_Head;
    for (int group : order)
    {
        ASSERT_EQ(node, &m_Level->m_Anchors[group]) << group;
        node = node->m_Next;
    }
    EXPECT_EQ(node, nullptr);
    EXPECT_TRUE(m_Level->m_Anchors[9].m_Flags & RBOD_CLEAR_DEPTH);

    m_Level->LinkCellNodes();
    cRSquare& last = m_Level->m_Squares[RLEVEL_SQUARES - 1];
    cRSquare& first = m_Level->m_Squares[0];
    // Each square goes in right after the anchor, so the last square's parts come first.
    cRBod* expected[] = {&last.m_Ball, &last.m_Side, &last.m_Top, &last.m_Node};
    node = m_Level->m_Anchors[RANCHOR_CELLS].m_Next;
    for (cRBod* part : expected)
    {
        EXPECT_EQ(node, part);
        node = node->m_Next;
    }
    int between = 0;
    // Four parts for each square, seen or not, lie between the two anchors: node, top, side and
    // ball.
    for (node = m_Level->m_Anchors[RANCHOR_CELLS].m_Next; node != &m_Level->m_Anchors[RANCHOR_STONES];
         node = node->m_Next)
        between++;
    EXPECT_EQ(between, 4 * RLEVEL_SQUARES);
    // The first square is linked first and pushed back by the others, so its parts end up last in
    // their groups. Its fence therefore stands just before the cells' anchor.
    EXPECT_EQ(m_Level->m_Anchors[RANCHOR_CELLS].m_Prev, &first.m_Fence);
    EXPECT_EQ(first.m_Node.m_Next, &m_Level->m_Anchors[RANCHOR_STONES]);
    EXPECT_EQ(m_Level->m_Anchors[RANCHOR_STONES].m_Next, &At(1, 0)->m_Fence);
    EXPECT_EQ(m_Level->m_Anchors[RANCHOR_HOMES].m_Next, &last.m_HomeNode);
    EXPECT_EQ(m_Level->m_Anchors[RANCHOR_MARKERS].m_Next, &last.m_MarkerNode);
    EXPECT_EQ(m_Level->m_Anchors[RANCHOR_FENCES].m_Next, &last.m_Fence);

    // Unlinked again, only the anchors are left.
    m_Level->UnlinkCellNodes();
    int count = 0;
    for (node = m_Host.m_List.m_Head; node; node = node->m_Next)
        count++;
    EXPECT_EQ(count, RLEVEL_ANCHORS);
    // Unlinking also clears the active flag, so a part is not taken as seen when it is linked
    // again.
    EXPECT_EQ(first.m_Top.m_Flags & (RBOD_LINKED | RBOD_ACTIVE), 0u);
}

TEST_F(CellNodesTest, AHomeSwaysRoundTheHeadingAndAnOpenShopHomeSparkles)
{
    gSpriteManager.Init();
    Floors(3, 3);
    m_Level->Reset();
    cRSquare* s = Paint(1, 1, RTILE_FLOOR);
    s->m_Home = RHOME_SHOP;
    cRSkyNode& home = s->m_HomeNode;
    home.m_Matrix.m[12] = 4.0f;
    home.m_Angle = 1.2f;
    m_Host.m_Heading = 0.5f;
    m_Host.m_Phase = 0.25f;

    struct Case
    {
        int state;
        bool frozen;
        float step;
        bool turns;
    };
    // One case turns; each of the others changes a single condition: the screen state, the freeze
    // or a step of 0.
    const Case cases[] = {
        {SCREEN_PLAY_STATE, false, RSQUARE_HOME_TURN, true},
        {3, false, RSQUARE_HOME_TURN, false},
        {4, false, RSQUARE_HOME_TURN, false},
        {7, false, RSQUARE_HOME_TURN, false},
        {8, false, RSQUARE_HOME_TURN, false},
        {SCREEN_PLAY_STATE, true, RSQUARE_HOME_TURN, false},
        {SCREEN_PLAY_STATE, false, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state * 10 + c.frozen);
        // The matrix and angle are put back for each case, since the turning case alters both.
        home.m_Matrix.SetIdentity();
        home.m_Matrix.m[12] = 4.0f;
        home.m_Angle = 1.2f;
        home.m_AngleStep = c.step;
        m_Host.m_State = c.state;
        m_Host.m_Frozen = c.frozen;
        home.Process();
        if (!c.turns)
        {
            EXPECT_EQ(home.m_Angle, 1.2f);
            EXPECT_EQ(home.m_Matrix.m[0], 1.0f);
            continue;
        }
        cRMatrix expected;
        expected.SetIdentity();
        // The turn uses the angle from before the tick: 0.5 + 0.26175 * sin(1.2) is about 0.744.
        // Only then is the angle taken from the host's phase, a quarter of a full turn, for the
        // next tick.
        expected.RotateY(0.5f + 0.26175f * Rsin(1.2f));
        for (int k = 0; k < 11; k++)
            EXPECT_NEAR(home.m_Matrix.m[k], expected.m[k], 1e-6f) << k;
        EXPECT_EQ(home.m_Matrix.m[12], 4.0f);
        EXPECT_NEAR(home.m_Angle, 0.25f * 2.0f * 3.14159265f, 1e-5f);
    }
    m_Host.m_Frozen = false;
    m_Host.m_State = SCREEN_PLAY_STATE;
    home.m_AngleStep = RSQUARE_HOME_TURN;
    EXPECT_EQ(SpritesOnLayer(RCELL_SPRITE_LAYER), 0);

    // Open and offering an orb, one tick in ten sends up a sparkle of that orb.
    RShellSetRandSource([] { return 0; });
    home.m_State = 1;
    // The orb is level data: none, or a number outside the orb rows, sparkles nothing.
    for (int orb : {0, -1, 9, 1000})
    {
        home.m_Orb = orb;
        home.Process();
        EXPECT_EQ(SpritesOnLayer(RCELL_SPRITE_LAYER), 0) << orb;
    }
    home.m_Orb = 3;
    home.m_Matrix.m[13] = 2.0f;
    home.Process();
    // Put back before the assertion below, which would leave the test early if it failed.
    RShellSetRandSource(nullptr);
    ASSERT_EQ(SpritesOnLayer(RCELL_SPRITE_LAYER), 1);
    const cRSprite* sparkle = gSpriteManager.m_LayerHeads[RCELL_SPRITE_LAYER];
    EXPECT_EQ(sparkle->m_ReferenceSlot, 253);
    EXPECT_EQ(sparkle->m_Velocity.y, 0.02f);
    // Two seconds from 0.6 to nothing at half alpha, added light, stopped half a unit below.
    EXPECT_FLOAT_EQ(sparkle->m_LifeStep, 1.0f / 120.0f);
    EXPECT_FLOAT_EQ(sparkle->m_StartSize, 0.6f);
    EXPECT_EQ(sparkle->m_EndSize, 0.0f);
    EXPECT_FLOAT_EQ(sparkle->m_Colour.a, 0.5f);
    EXPECT_EQ(sparkle->m_Gravity, 0.0f);
    EXPECT_EQ(sparkle->m_BlendMode, 17);
    EXPECT_FLOAT_EQ(sparkle->m_Floor, 1.5f);
    const uint32_t flags = RSPRITE_LEVEL | RSPRITE_NO_DEPTH_WRITE | RSPRITE_ORBIT;
    EXPECT_EQ(sparkle->m_Flags & flags, flags);
    // The lowest draws: turned by -pi, spinning one way in two seconds, born half a unit
    // from the home along the sway's direction (a quarter beat: along x), then turned once
    // about the home by the circling step.
    EXPECT_FLOAT_EQ(sparkle->m_Angle, -3.14159265f);
    EXPECT_FLOAT_EQ(sparkle->m_Spin, -2.0f * 3.14159265f / 120.0f);
    EXPECT_FLOAT_EQ(sparkle->m_OrbitStep, 0.01745f);
    EXPECT_EQ(sparkle->m_Pivot.x, 4.0f);
    EXPECT_EQ(sparkle->m_Pivot.y, 2.0f);
    // Born at x 3.5 and z 0, the sparkle has already been turned once by 0.01745 about the pivot,
    // which leaves x just above 3.5 and z near 0.0087.
    EXPECT_NEAR(sparkle->m_Position.x, 4.0f - 0.5f * Rcos(0.01745f), 1e-5f);
    EXPECT_EQ(sparkle->m_Position.y, 2.0f);
    EXPECT_NEAR(sparkle->m_Position.z, 0.5f * Rsin(0.01745f), 1e-5f);
    gSpriteManager.Init();
}
