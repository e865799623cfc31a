// How Glimmets look: the glow's pictures and strength, the eyes, a Flopsy's feet, hops and
// their voices, the bursts, births and removals.

#include "tests/play/BoardTestSupport.h"
#include "tests/support/LogCapture.h"

#include "gdx/RSprite.h"
#include "level/RBallGlow.h"
#include "level/RBallHop.h"

#include <cmath>

namespace
{
    // Sprites in use on the layer showing the slot (any slot for -1).
    int CountSprites(int slot, int layer = RGLOW_LAYER)
    {
        // A negative slot makes the comparison true for each sprite, so the whole layer is
        // counted, hidden sprites included.
        int n = 0;
        for (const cRSprite* s = gSpriteManager.m_LayerHeads[layer]; s; s = s->m_Next)
            n += slot < 0 || s->m_ReferenceSlot == slot;
        return n;
    }

    const cRSprite* FirstSprite(int slot)
    {
        for (const cRSprite* s = gSpriteManager.m_LayerHeads[RGLOW_LAYER]; s; s = s->m_Next)
            if (s->m_ReferenceSlot == slot)
                return s;
        return nullptr;
    }

    class GlimmetLooksTest : public BoardTest
    {
    public:
        // One Glimmet of the kind resting on a floor beside an empty one.
        cRBall& Lone(int kind, uint32_t options = 0)
        {
            // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
            // must return a ball. The kind is written into the square before Build, so it needs no
            // letter in the row, and the options are in place before the first Tick.
            EXPECT_TRUE(Board({"F F"}));
            At(0, 0)->m_Glimmet = kind;
            m_Host.m_Options = options;
            Build();
            Tick();
            return Ball(0, 0);
        }
    };
}

// --- the glow ------------------------------------------------------------------------------

TEST_F(GlimmetLooksTest, EveryKindShowsItsBodyAndHaloForEitherCharacter)
{
    // The pairs are indexed by the character number, 0 or 1. Kinds 2 and 22 mirror each other:
    // kind 2 has body 92 and halo 17 for Deraz but 112 and 21 for Verezu, and kind 22 the reverse.
    struct
    {
        int kind;
        int body[2];   // Deraz, Verezu
        int halo[2];
        float factor;
    } const cases[] = {
        {1, {93, 93}, {17, 17}, 1.0f},    {2, {92, 112}, {17, 21}, 1.0f},   {3, {92, 112}, {17, 21}, 1.0f},
        {4, {95, 95}, {17, 17}, 1.0f},    {5, {97, 97}, {17, 17}, 1.0f},    {6, {99, 99}, {17, 17}, 1.33f},
        {7, {100, 100}, {17, 17}, 1.0f},  {8, {96, 96}, {17, 17}, 1.7f},    {9, {101, 101}, {17, 17}, 1.0f},
        {10, {98, 98}, {17, 17}, 1.2f},   {11, {98, 98}, {17, 17}, 1.2f},   {12, {102, 102}, {17, 17}, 1.0f},
        {13, {103, 103}, {17, 17}, 1.0f}, {14, {104, 104}, {17, 17}, 1.0f}, {15, {111, 111}, {18, 18}, 1.0f},
        {16, {111, 111}, {18, 18}, 1.0f}, {17, {111, 111}, {18, 18}, 1.0f}, {18, {105, 105}, {17, 17}, 1.4f},
        {19, {106, 106}, {19, 19}, 1.0f}, {20, {108, 108}, {17, 17}, 1.0f}, {21, {107, 107}, {17, 17}, 1.0f},
        {22, {112, 92}, {21, 17}, 1.0f},  {23, {113, 113}, {22, 22}, 1.0f}, {24, {114, 114}, {23, 23}, 1.0f},
        {25, {115, 115}, {24, 24}, 1.0f},
    };
    for (const auto& c : cases)
        for (int character = 0; character < 2; character++)
        {
            cRGlowPictures p;
            ASSERT_TRUE(RBallGlowPictures(c.kind, character, p)) << c.kind;
            EXPECT_EQ(p.m_Body, c.body[character]) << "kind " << c.kind << " character " << character;
            EXPECT_EQ(p.m_Halo, c.halo[character]) << "kind " << c.kind << " character " << character;
            EXPECT_EQ(p.m_BodyFactor, c.factor) << c.kind;
            EXPECT_EQ(p.m_HaloFactor, c.kind == 18 ? 0.8f : 1.0f) << c.kind;
        }
    cRGlowPictures p;
    // Kinds run from 1 to 25. The numbers just outside are refused with false, unlike the voices,
    // which fall back to 11.
    EXPECT_FALSE(RBallGlowPictures(0, 0, p));
    EXPECT_FALSE(RBallGlowPictures(26, 0, p));

    // The sprites show them: a Gold Glimmet for a Verezu player.
    m_Host.m_Character = 1;
    cRBall& gold = Lone(RGLIMMET_GOLD);
    ASSERT_NE(gold.m_Glow.m_Body, nullptr);
    EXPECT_EQ(gold.m_Glow.m_Body->m_ReferenceSlot, 112);
    EXPECT_EQ(gold.m_Glow.m_Halo->m_ReferenceSlot, 21);
}

TEST_F(GlimmetLooksTest, AMatchingHomeGlowsUpToExactlyOnOnAndAStoneNever)
{
    // The squares separate the conditions: a Gold on a Gold's home, the same on a stone, and a
    // Silver on a square given no home. The first alone may glow.
    ASSERT_TRUE(Board({"Fg Fgi Fv"}));
    At(0, 0)->m_Home = 2;
    At(1, 0)->m_Home = 2;
    Build();
    float last = 0.0f;
    for (int i = 0; i < 400; i++)
    {
        Tick();
        // The value may not fall from one tick to the next. The exact comparison after the loop
        // also needs the climb to be cut at RGLOW_ON, as plain steps could overshoot it.
        EXPECT_GE(Ball(0, 0).m_Glow.m_Value, last);
        last = Ball(0, 0).m_Glow.m_Value;
        EXPECT_EQ(Ball(1, 0).m_Glow.m_Value, 0.0f);
        EXPECT_EQ(Ball(2, 0).m_Glow.m_Value, 0.0f);
    }
    EXPECT_EQ(Ball(0, 0).m_Glow.m_Value, RGLOW_ON);
    // The halo brightens with it.
    EXPECT_NEAR(Ball(0, 0).m_Glow.m_Halo->m_Colour.r, RGLOW_ON / 3.0f + 0.8f, 1e-6f);
    EXPECT_NEAR(Ball(1, 0).m_Glow.m_Halo->m_Colour.r, 0.8f, 1e-6f);
}

TEST_F(GlimmetLooksTest, StartingAnAliveGlowLogsAndKeepsItsSprites)
{
    cRBall& ball = Lone(RGLIMMET_SILVER, RGLOW_OPTION_EYES);
    const cRSprite* halo = ball.m_Glow.m_Halo;
    const cRSprite* body = ball.m_Glow.m_Body;
    ASSERT_NE(halo, nullptr);
    // Counting the whole layer would reveal a second set of sprites made by the repeated Start,
    // even if the glow's pointers were unchanged.
    int before = CountSprites(-1);
    EXPECT_EQ(before, 4) << "halo, body and two eyes";
    LogCapture log;
    ball.m_Glow.Start(RGLIMMET_SILVER);
    EXPECT_NE(log.Text().find("Glow Error Already Alive"), std::string::npos);
    EXPECT_EQ(ball.m_Glow.m_Halo, halo);
    EXPECT_EQ(ball.m_Glow.m_Body, body);
    EXPECT_EQ(CountSprites(-1), before);

    ball.m_Glow.Stop();
    EXPECT_EQ(CountSprites(-1), 0);
    EXPECT_EQ(ball.m_Glow.m_Value, 0.0f);
    EXPECT_EQ(ball.m_Glow.m_Halo, nullptr);
}

TEST_F(GlimmetLooksTest, LeavingALevelTakesItsGlowsAndTheNextStartsThemAfresh)
{
    cRBall& ball = Lone(RGLIMMET_SILVER, RGLOW_OPTION_EYES);
    ASSERT_EQ(CountSprites(-1), 4);
    // The level's sprites are killed when it is left; the next level's load empties the grid.
    gSpriteManager.KillMarked();
    // KillMarked is called on the sprite manager, not on the glow, yet the glow's body pointer is
    // null afterwards, so it can't refer to a sprite that is gone.
    EXPECT_EQ(CountSprites(-1), 0);
    EXPECT_EQ(ball.m_Glow.m_Body, nullptr);
    // Reset leaves the glow not alive. Without that the next Start would log that it is already
    // alive and keep its sprites, of which none are left. The ball reference is used again below,
    // so Reset has to leave the records where they are.
    m_Level->Reset();
    EXPECT_FALSE(ball.m_Glow.m_Alive);
    LogCapture log;
    ball.m_Glow.Start(RGLIMMET_GOLD);
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(CountSprites(-1), 4);
}

TEST_F(GlimmetLooksTest, WithTheEyesOffNothingOfTheEyesRuns)
{
    cRBall& ball = Lone(RGLIMMET_SILVER);
    // The sprites of the eyes exist even with the option off, just not visible. A last tick of -1
    // and a blink time of 0 after 100 ticks show that their step was skipped, not run unseen.
    const cRBallEyes& eyes = ball.m_Glow.m_Eyes;
    for (int i = 0; i < 100; i++)
        Tick();
    ASSERT_NE(eyes.m_Sprites[0], nullptr);
    EXPECT_FALSE(eyes.m_Sprites[0]->m_Flags & RSPRITE_VISIBLE);
    EXPECT_FALSE(eyes.m_Sprites[1]->m_Flags & RSPRITE_VISIBLE);
    EXPECT_EQ(eyes.m_LastTick, -1);
    EXPECT_EQ(eyes.m_BlinkT, 0.0f);

    // The option can change during play: one Tick shows the sprites made earlier, stamps the tick
    // and moves the blink on, without a new Start.
    m_Host.m_Options = RGLOW_OPTION_EYES;
    Tick();
    EXPECT_TRUE(eyes.m_Sprites[0]->m_Flags & RSPRITE_VISIBLE);
    EXPECT_EQ(eyes.m_LastTick, m_Host.m_Tick);
    EXPECT_GT(eyes.m_BlinkT, 0.0f);
    // Resting, they turn to look at the camera (looking along +z): in front of the
    // Glimmet, one each side of it.
    for (int i = 0; i < 200; i++)
        Tick();
    // The matrix keeps the position in m[12], m[13] and m[14]. For a camera looking along +z a
    // smaller z is nearer, so the eyes must lie below the ball's z, with their middle on its x.
    EXPECT_LT(eyes.m_Sprites[0]->m_Position.z, ball.m_Matrix.m[14]);
    EXPECT_NEAR((eyes.m_Sprites[0]->m_Position.x + eyes.m_Sprites[1]->m_Position.x) * 0.5f, ball.m_Matrix.m[12], 0.02f);
    EXPECT_GT(std::fabs(eyes.m_Sprites[0]->m_Position.x - eyes.m_Sprites[1]->m_Position.x), 0.4f);
    EXPECT_NEAR(eyes.m_Sprites[0]->m_Size, RGLOW_EYE_SIZE * ball.m_Size, 1e-5f);
}

TEST_F(GlimmetLooksTest, AHiddenGlimmetShowsNoneOfItsSpritesUntilShownAgain)
{
    cRBall& ball = Lone(RGLIMMET_SILVER, RGLOW_OPTION_EYES);
    cRBallGlow& glow = ball.m_Glow;
    // These pointers are taken once and read after each change, so hiding has to work through the
    // visible flag. Killing and remaking the sprites would leave them stale.
    const cRSprite* sprites[] = {glow.m_Halo, glow.m_Body, glow.m_Eyes.m_Sprites[0], glow.m_Eyes.m_Sprites[1]};
    glow.SetHidden(true);
    Tick();
    for (const cRSprite* sprite : sprites)
        EXPECT_FALSE(sprite->m_Flags & RSPRITE_VISIBLE);
    glow.SetHidden(false);
    Tick();
    for (const cRSprite* sprite : sprites)
        EXPECT_TRUE(sprite->m_Flags & RSPRITE_VISIBLE);

    // With the 3D option the model shows instead of the body.
    m_Host.m_Options |= RGLOW_OPTION_MODELS;
    // The option swaps the body alone: it loses its visible flag while RBOD_ACTIVE turns on for
    // the ball's model, and the halo stays.
    Tick();
    EXPECT_FALSE(glow.m_Body->m_Flags & RSPRITE_VISIBLE);
    EXPECT_TRUE(glow.m_Halo->m_Flags & RSPRITE_VISIBLE);
    EXPECT_TRUE(ball.m_Flags & RBOD_ACTIVE);
    m_Host.m_Options &= ~RGLOW_OPTION_MODELS;
    Tick();
    EXPECT_TRUE(glow.m_Body->m_Flags & RSPRITE_VISIBLE);
    EXPECT_FALSE(ball.m_Flags & RBOD_ACTIVE);
}

TEST_F(GlimmetLooksTest, ABlinkShutsTheEyesForSixTicks)
{
    cRBall& ball = Lone(RGLIMMET_SILVER, RGLOW_OPTION_EYES);
    const cRBallEyes& eyes = ball.m_Glow.m_Eyes;
    ball.m_Glow.Blink();
    // Twenty ticks hold the whole blink, so the number of shut ticks is its length and the open
    // pictures must be back at the end.
    int shut = 0;
    for (int i = 0; i < 20; i++)
    {
        Tick();
        bool closed = eyes.m_Sprites[0]->m_ReferenceSlot == RGLOW_SHUT_EYE_SLOT;
        EXPECT_EQ(closed, eyes.m_Sprites[1]->m_ReferenceSlot == RGLOW_SHUT_EYE_SLOT);
        shut += closed;
    }
    EXPECT_EQ(shut, 6);
    EXPECT_EQ(eyes.m_Sprites[0]->m_ReferenceSlot, RGLOW_LEFT_EYE_SLOT);
    EXPECT_EQ(eyes.m_Sprites[1]->m_ReferenceSlot, RGLOW_RIGHT_EYE_SLOT);
    EXPECT_GT(eyes.m_BlinkRate, 0.0f);

    // Shut eyes stay shut through their blinks until opened.
    ball.m_Glow.Shut(true);
    for (int i = 0; i < 1200; i++)
    {
        Tick();
        ASSERT_EQ(eyes.m_Sprites[0]->m_ReferenceSlot, RGLOW_SHUT_EYE_SLOT) << i;
    }
    ball.m_Glow.Shut(false);
    Tick();
    EXPECT_EQ(eyes.m_Sprites[0]->m_ReferenceSlot, RGLOW_LEFT_EYE_SLOT);
}

TEST_F(GlimmetLooksTest, AFlopsyHasFeetAndBouncesAsItCrosses)
{
    ASSERT_TRUE(Board({"F F F"}));
    At(0, 0)->m_Glimmet = RGLOW_FLOPSY;
    m_Host.m_Options = RGLOW_OPTION_EYES;
    Build();
    Tick();
    cRBallGlow& glow = Ball(0, 0).m_Glow;
    EXPECT_TRUE(glow.m_HasFeet);
    EXPECT_EQ(CountSprites(RGLOW_FOOT_SLOT), RGLOW_FEET);
    EXPECT_EQ(glow.m_Body->m_Position.y, Ball(0, 0).m_Matrix.m[13]) << "no bounce at rest";

    ASSERT_TRUE(Start(0, 0, 1, 2.0f));
    float highest = 0.0f;
    for (int i = 0; i < 200 && !m_Play->IsSettled(); i++)
    {
        Tick();
        // All three squares are looked at each tick, because the crossing Glimmet passes from one
        // square's record to the next; the states pick out the record holding it.
        for (int x = 0; x < 3; x++)
        {
            const cRBall& ball = Ball(x, 0);
            if (ball.m_State == RBALL_LEAVING || ball.m_State == RBALL_ENTERING)
            {
                float lift = ball.m_Glow.m_Body->m_Position.y - ball.m_Matrix.m[13];
                EXPECT_GE(lift, 0.0f);
                // The limit is 0.6 * 0.8 = 0.48 above the ball's own height. A body that never
                // bounced would meet both limits, hence the check of the highest lift after the
                // loop.
                EXPECT_LE(lift, 0.6f * 0.8f + 1e-5f);
                highest = std::fmax(highest, lift);
            }
        }
    }
    EXPECT_GT(highest, 0.4f) << "near the side it bounces nearly 0.48 high";
    EXPECT_EQ(CountSprites(RGLOW_FOOT_SLOT), RGLOW_FEET) << "the feet went with it";
}

// --- hops -------------------------------------------------------------------------------

TEST_F(GlimmetLooksTest, AHopAskedInTheAirIsIgnoredButVoiced)
{
    ASSERT_TRUE(Board({"Fg"}));
    Build();
    cRBallHop hop;
    // Height alone puts an idle hop in the air, and below a speed without height does the same.
    // Both times the voice sounds although the kind stays idle.
    hop.m_Height = 0.2f;
    hop.SetKind(*m_Play, RGLIMMET_GOLD, RHOP_PUSHED, 0);
    EXPECT_EQ(hop.m_Kind, RHOP_IDLE);
    EXPECT_EQ(Count(12), 1) << "a Gold Glimmet's push voice";
    hop.m_Height = 0.0f;
    hop.m_Speed = -0.15f;
    hop.SetKind(*m_Play, RGLIMMET_SILVER, RHOP_HOME, 1);
    EXPECT_EQ(hop.m_Kind, RHOP_IDLE);
    EXPECT_EQ(hop.m_Rebound, 1) << "the rebound flag is kept in any case";
    EXPECT_EQ(Count(11), 1);

    // Airborne: neither voice nor hop.
    hop.Reset();
    // After Reset the hop is accepted and voiced, which makes the second 11. Process turns it into
    // RHOP_AIRBORNE, and a request in that state is dropped without a voice, so the count stays at
    // 2.
    hop.SetKind(*m_Play, RGLIMMET_SILVER, RHOP_PUSHED, 0);
    hop.Process(*m_Play);
    ASSERT_EQ(hop.m_Kind, RHOP_AIRBORNE);
    hop.SetKind(*m_Play, RGLIMMET_SILVER, RHOP_PUSHED, 0);
    EXPECT_EQ(hop.m_Kind, RHOP_AIRBORNE);
    EXPECT_EQ(Count(11), 2);
}

TEST_F(GlimmetLooksTest, AReboundBouncesOnceAtSixTenthsOfItsLandingSpeed)
{
    ASSERT_TRUE(Board({"Fv"}));
    Build();
    cRBallHop hop;
    hop.SetKind(*m_Play, RGLIMMET_SILVER, RHOP_HIGH, 1);
    hop.Process(*m_Play);
    // The first Process call launches at the full speed, with no gravity taken off yet.
    EXPECT_EQ(hop.m_Speed, 0.18f);
    int landings = 0;
    float before = 0.0f;
    for (int i = 0; i < 200 && hop.m_Kind == RHOP_AIRBORNE; i++)
    {
        // Works out the landing speed before Process runs, since after a landing the hop already
        // holds the rebound speed.
        float speed = hop.m_Speed + RHOP_GRAVITY;
        hop.Process(*m_Play);
        if (hop.m_Height == 0.0f)
        {
            landings++;
            if (landings == 1)
            {
                before = speed;
                EXPECT_FLOAT_EQ(hop.m_Speed, speed * RHOP_REBOUND);
                EXPECT_EQ(hop.m_Kind, RHOP_AIRBORNE);
            }
        }
    }
    EXPECT_LT(before, 0.0f);
    // The first landing bounces and the second ends the hop, with the rebound flag used up by
    // then.
    EXPECT_EQ(landings, 2);
    EXPECT_EQ(hop.m_Kind, RHOP_IDLE);
    EXPECT_EQ(hop.m_Rebound, 0);
}

TEST_F(GlimmetLooksTest, TheFloatHopRisesSlowly)
{
    ASSERT_TRUE(Board({"Fv"}));
    Build();
    // Returns the Process calls from launch to landing, not counting the launch, and hands out the
    // gravity through the pointer. Both kinds leave at 0.05, so the weaker gravity accounts for 30
    // ticks instead of 7.
    auto airborne = [&](int kind, float* gravity) {
        cRBallHop hop;
        hop.SetKind(*m_Play, RGLIMMET_SILVER, kind, 0);
        int ticks = 0;
        hop.Process(*m_Play);
        *gravity = hop.m_Gravity;
        EXPECT_EQ(hop.m_Speed, 0.05f) << kind;
        while (hop.m_Kind == RHOP_AIRBORNE && ticks < 1000)
            hop.Process(*m_Play), ticks++;
        return ticks;
    };
    float gravity;
    int slow = airborne(RHOP_FLOAT, &gravity);
    EXPECT_EQ(gravity, RHOP_FLOAT_GRAVITY);
    int quick = airborne(RHOP_BUMP, &gravity);
    EXPECT_EQ(gravity, RHOP_GRAVITY);
    EXPECT_EQ(quick, 7);
    EXPECT_EQ(slow, 30);
}

TEST_F(GlimmetLooksTest, EveryKindHasItsVoiceForEitherCharacter)
{
    // Kind, the voice for Deraz and for Verezu.
    const int cases[][3] = {{1, 12, 12},  {2, 11, 54},  {3, 11, 54},  {4, 26, 26},  {5, 35, 35},  {6, 53, 53},
                            {7, 39, 39},  {8, 38, 38},  {9, 40, 40},  {10, 36, 36}, {11, 11, 11}, {12, 41, 41},
                            {13, 42, 42}, {14, 43, 43}, {15, 45, 45}, {16, 44, 44}, {17, 46, 46}, {18, 47, 47},
                            {19, 48, 48}, {20, 50, 50}, {21, 49, 49}, {22, 54, 11}, {23, 55, 55}, {24, 56, 56},
                            {25, 57, 57}, {0, 11, 11},  {26, 11, 11}};
    // Blue and float hops use the Glimmet's own voice, so one table serves all three checks, read
    // at column 1 + character. Kinds 0 and 26 are not refused but get 11.
    for (const auto& c : cases)
        for (int character = 0; character < 2; character++)
        {
            EXPECT_EQ(RBallVoice(c[0], character), c[1 + character]) << c[0];
            EXPECT_EQ(RBallHopVoice(c[0], RHOP_BLUE, character), c[1 + character]) << c[0];
            EXPECT_EQ(RBallHopVoice(c[0], RHOP_FLOAT, character), c[1 + character]) << c[0];
        }
    // These hops have a rule of their own for Gold: 12 for Verezu too, where the table has 54 for
    // kind 2.
    for (int hop : {RHOP_PUSHED, RHOP_HOME, RHOP_STARY})
    {
        EXPECT_EQ(RBallHopVoice(RGLIMMET_GOLD, hop, 1), 12);
        EXPECT_EQ(RBallHopVoice(RGLIMMET_SILVER, hop, 0), 11);
        EXPECT_EQ(RBallHopVoice(22, hop, 1), 11);
    }
    for (int hop : {RHOP_HIGH, RHOP_CELEBRATE, RHOP_BUMP, RHOP_PURPLE, RHOP_HINT, RHOP_STONE, RHOP_GHOST, RHOP_SCRIPT})
        EXPECT_EQ(RBallHopVoice(RGLIMMET_GOLD, hop, 0), -1) << hop;
}

// --- bursts -------------------------------------------------------------------------------

TEST_F(GlimmetLooksTest, PushSparksGrowWithTheStrength)
{
    // Target speed, sparks, their start and end sizes (n = speed / 2 cut to 0..10, l = n / 10).
    struct
    {
        // n is a whole number: 11.9 / 2 gives 5, so l = 0.5 and the sizes are 0.1 + 0.3 * 0.5 =
        // 0.25 and 0.2 + 0.7 * 0.5 = 0.55. At 12, n = 6 gives 0.28 and 0.62, and the sparks
        // double. From 20 on n stays at 10.
        float strength;
        int sparks;
        float start, end;
    } const cases[] = {
        {0.0f, 12, 0.1f, 0.2f}, {1.0f, 12, 0.1f, 0.2f},  {11.9f, 12, 0.25f, 0.55f}, {12.0f, 24, 0.28f, 0.62f},
        {19.9f, 24, 0.37f, 0.83f}, {20.0f, 24, 0.4f, 0.9f}, {300.0f, 24, 0.4f, 0.9f},
    };
    ASSERT_TRUE(Board({"Fv Fg"}));
    Build();
    Tick();
    cRBall& striker = Ball(0, 0);
    for (const auto& c : cases)
    {
        // Emptying the manager leaves this case's sparks alone in the count. The striker is at
        // rest, so its arriving flag is set by hand.
        gSpriteManager.Init();
        striker.m_Arriving = 1;
        striker.PushBurst(Ball(1, 0), c.strength);
        EXPECT_EQ(CountSprites(117), c.sparks) << c.strength;
        const cRSprite* spark = FirstSprite(117);
        ASSERT_NE(spark, nullptr);
        EXPECT_NEAR(spark->m_StartSize, c.start, 1e-5f) << c.strength;
        EXPECT_NEAR(spark->m_EndSize, c.end, 1e-5f) << c.strength;
        // Across the line between the two: no part of the velocity along it.
        EXPECT_NEAR(spark->m_Velocity.x, 0.0f, 1e-6f);
    }
    gSpriteManager.Init();
    striker.m_Arriving = 0;
    striker.PushBurst(Ball(1, 0), 12.0f);
    EXPECT_EQ(CountSprites(117), 0) << "only an arriving Glimmet strikes sparks";
}

TEST_F(GlimmetLooksTest, HomeBurstsShowTheKindsPicture)
{
    ASSERT_TRUE(Board({"Fq F"}));
    Build();
    Tick();
    // The tick before made the shard pop. Init removes that burst, and the square, now empty, is
    // given a new kind by hand.
    gSpriteManager.Init();
    At(0, 0)->m_Glimmet = RGLIMMET_NAMELESS;
    LogCapture log;
    // A kind without a home picture logs its number and falls back to picture 77. The same call
    // starts the square's fade at a rate of 1/180, so 180 steps lead from 0 to 1.
    Ball(0, 0).CreateHomeMarkers();
    EXPECT_EQ(CountSprites(77), 12);
    EXPECT_NE(log.Text().find("Unknown Home Type 11\n"), std::string::npos);
    EXPECT_EQ(At(0, 0)->m_HomeFade.m_State, 1);
    EXPECT_NEAR(At(0, 0)->m_HomeFade.m_Rate, 1.0f / 180.0f, 1e-7f);

    // Verezu's Gold Glimmets rise in picture 80, without spinning.
    gSpriteManager.Init();
    m_Host.m_Character = 1;
    At(0, 0)->m_Glimmet = RGLIMMET_GOLD;
    Ball(0, 0).CreateHomeMarkers();
    EXPECT_EQ(CountSprites(80), 12);
    EXPECT_EQ(FirstSprite(80)->m_Spin, 0.0f);
    EXPECT_EQ(RBallHomeBurstSlot(22, 1), 77);
    EXPECT_EQ(RBallHomeBurstSlot(22, 0), 80);
    EXPECT_EQ(RBallHomeBurstSlot(2, 0), 77);
}

// --- births and removals ------------------------------------------------------------------

TEST_F(GlimmetLooksTest, ObjectCodesGiveBirthToTheirKinds)
{
    // Pairs of object code and kind. Codes 234 and 247 share kind 4, and codes that stand for no
    // kind, such as 0, -1 and 1000, fall back to 2.
    const int cases[][2] = {{225, 21}, {226, 20}, {227, 19}, {228, 5},  {229, 6},  {230, 13}, {231, 12},
                            {232, 9},  {233, 7},  {234, 4},  {247, 4},  {235, 10}, {236, 18}, {237, 25},
                            {238, 17}, {239, 14}, {240, 8},  {241, 24}, {248, 23}, {249, 22}, {250, 2},
                            {242, 2},  {0, 2},    {-1, 2},   {1000, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(RBallBirthKind(c[0]), c[1]) << c[0];

    // By kind: one no Glimmet has is born Gold.
    ASSERT_TRUE(Board({"F F F"}));
    Build();
    Ball(0, 0).BirthOfKind(RGLOW_FLOPSY);
    Ball(1, 0).BirthOfKind(0);
    Ball(2, 0).BirthOfKind(RGLIMMET_KINDS);
    EXPECT_EQ(Row(), "#gg");
    EXPECT_EQ(At(0, 0)->m_Glimmet, RGLOW_FLOPSY);
    EXPECT_TRUE(Ball(0, 0).m_Glow.m_HasFeet);
}

TEST_F(GlimmetLooksTest, ABirthOnAnOccupiedSquareChangesNothing)
{
    ASSERT_TRUE(Board({"Fv F"}));
    Build();
    Tick();
    cRBall& ball = Ball(0, 0);
    const cRSprite* body = ball.m_Glow.m_Body;
    LogCapture log;
    // Code 228 would give kind 5. The whole log is compared, so the error must be the one thing
    // written, and the unchanged body pointer shows that the glow was not restarted.
    ball.Birth(228);
    EXPECT_EQ(log.Text(), "*Birth Error*\n");
    EXPECT_EQ(At(0, 0)->m_Glimmet, RGLIMMET_SILVER);
    EXPECT_EQ(ball.m_State, RBALL_RESTING);
    EXPECT_EQ(ball.m_Glow.m_Body, body);
}

TEST_F(GlimmetLooksTest, ABornGlimmetStandsOnItsStoneAtOnceAndRestsWithoutGreeting)
{
    ASSERT_TRUE(Board({"Fi F"}));
    // Home numbers are not kind numbers: a Blue is kind 8, born from code 240, while its home is
    // 4. The match matters, as a greeting would otherwise not be due at all.
    At(1, 0)->m_Home = 4;   // a Blue's
    Build();
    Tick();
    cRBall& stone = Ball(0, 0);
    stone.Birth(228);
    EXPECT_EQ(At(0, 0)->m_Glimmet, RGLIMMET_PURPLE);
    // Birth itself places the ball at the stone's height, before any Tick. It leaves the state at
    // entering, and one Tick brings it to rest there.
    EXPECT_EQ(stone.m_State, RBALL_ENTERING);
    EXPECT_TRUE(stone.m_Glow.m_Alive);
    EXPECT_NEAR(stone.m_Matrix.m[13], RSQUARE_PATH_CENTRE_Y + RBALL_STONE_LIFT, 1e-6f);

    cRBall& home = Ball(1, 0);
    home.Birth(240);
    EXPECT_EQ(At(1, 0)->m_Glimmet, RGLIMMET_BLUE);
    Tick();
    EXPECT_EQ(stone.m_State, RBALL_RESTING);
    EXPECT_NEAR(stone.m_Matrix.m[13], RSQUARE_PATH_CENTRE_Y + RBALL_STONE_LIFT, 1e-6f);
    EXPECT_EQ(home.m_State, RBALL_RESTING);
    // Sound, hop, fade and burst are checked one by one, as any of them could slip through alone.
    EXPECT_EQ(Count(RBALL_SFX_HOME), 0);
    EXPECT_EQ(home.m_Hop.m_Kind, RHOP_IDLE);
    EXPECT_EQ(At(1, 0)->m_HomeFade.m_State, 0);
    EXPECT_EQ(CountSprites(73), 0) << "no Blue home burst";
}

TEST_F(GlimmetLooksTest, KillRemovesTheGlimmetWithTheBurstsOfItsKind)
{
    ASSERT_TRUE(Board({"Fw Fv F"}));
    At(2, 0)->m_Glimmet = RGLOW_FLOPSY;
    Build();
    Tick();
    Ball(0, 0).Kill();
    EXPECT_EQ(Count(116), 1);
    EXPECT_EQ(CountSprites(146), 40);
    EXPECT_EQ(At(0, 0)->m_Glimmet, RGLIMMET_NONE);
    EXPECT_EQ(Ball(0, 0).m_State, RBALL_NONE);
    EXPECT_FALSE(Ball(0, 0).m_Glow.m_Alive);

    // Counted beforehand, because the first burst is still on the layer. A fall of exactly 4 rules
    // out a new burst, and the eyes count although the option is off, since their sprites exist
    // hidden.
    size_t sounds = m_Host.m_Sounds.size();
    int sprites = CountSprites(-1);
    Ball(1, 0).Kill();
    EXPECT_EQ(m_Host.m_Sounds.size(), sounds) << "a Silver goes silently";
    EXPECT_EQ(CountSprites(-1), sprites - 4) << "its own halo, body and eyes go with it";
    EXPECT_EQ(At(1, 0)->m_Glimmet, RGLIMMET_NONE);

    Ball(2, 0).Kill();
    EXPECT_EQ(Count(115), 1);
    EXPECT_EQ(CountSprites(110), 20);
}

TEST_F(GlimmetLooksTest, AShardComingToRestPops)
{
    ASSERT_TRUE(Board({"Fq F"}));
    Build();
    Tick();
    // One Tick is enough, as the shard is at rest from the start. It goes like a killed Glimmet,
    // leaving an empty square and a stopped glow, with sound 37 and two bursts.
    EXPECT_EQ(At(0, 0)->m_Glimmet, RGLIMMET_NONE);
    EXPECT_EQ(Count(37), 1);
    EXPECT_EQ(CountSprites(98), 8);
    EXPECT_EQ(CountSprites(91), 2);
    EXPECT_FALSE(Ball(0, 0).m_Glow.m_Alive);
}
