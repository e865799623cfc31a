/*
 * Exercises the pooled sprite manager by making sprites, running ticks and reading the records and
 * lists directly. A reference slot names a texture and its rectangle; NewSprite takes a record
 * from the free list, links it into a layer and copies its look from the slot; Process then moves,
 * ages or ends it, and Kill returns the record and clears the owner's pointer. The manager and the
 * texture list are globals, so the fixture sets them up afresh for each test, and many
 * table-driven tests call Init again for each case. The last tests copy pictures over the one a
 * slot holds and check single pixels.
 */
#include "gdx/RSprite.h"
#include "shell/RMemory.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace
{

// The manager gets the functions Paused and Factor, not values, so a test can change these two
// variables between ticks and the next Process sees the change.
bool gPaused;
float gFactor = 1.0f;
bool Paused() { return gPaused; }
float Factor() { return gFactor; }

// Every sprite in a layer list, head first.
std::vector<cRSprite*> Layer(int layer)
{
    // Follows m_Next alone, so a broken back link does not show here; tests that care check
    // m_Previous themselves.
    std::vector<cRSprite*> list;
    for (cRSprite* s = gSpriteManager.m_LayerHeads[layer]; s; s = s->m_Next)
        list.push_back(s);
    return list;
}

// Counts by walking the lists rather than by asking the manager, so a sprite lost from its layer
// or linked twice changes the result. The dummy is in no layer and does not count.
int InUse()
{
    int count = 0;
    for (int layer = 0; layer < RSPRITE_LAYERS; layer++)
        count += static_cast<int>(Layer(layer).size());
    return count;
}

int FreeCount() { return gSpriteManager.FreeCount(); }

// Compares addresses and never reads through the argument. A record that has been handed out again
// counts as alive, even if the caller meant its earlier life.
bool Alive(const cRSprite* sprite)
{
    for (int layer = 0; layer < RSPRITE_LAYERS; layer++)
        for (cRSprite* s : Layer(layer))
            if (s == sprite)
                return true;
    return false;
}

class SpriteTest : public ::testing::Test
{
protected:
    // Runs once before a suite's first test, not before each test. ReferenceImageTest inherits it,
    // so it runs once for that suite as well.
    static void SetUpTestSuite() { RShellInitMaths(); }

    void SetUp() override
    {
        // These outlive a test, so a pause or a speed left by the one before must be undone here.
        gPaused = false;
        gFactor = 1.0f;
        TextureList.Init(GDX_TEXTURE_MAX);
        gSpriteManager.Init();
        gSpriteManager.SetImports({Paused, Factor});
        // Tests register slots of their own, and others expect certain slots, such as 3 and 77, to
        // be empty. The clearing has to come before slot 2 is registered below.
        for (int slot = 0; slot < RSPRITE_REFERENCE_MAX; slot++)
            gSpriteManager.m_References[slot] = {};
        // Slot 2 is the plain, unanimated reference that Still and most tests use. It covers the
        // whole picture, and registering it needs a texture list that is already initialised.
        gSpriteManager.AddReference("Sprites/White.tga", 2, 0.0f, 0.0f, 1.0f, 1.0f);
    }

    // Takes the two functions out again, so the global manager does not keep calling into this
    // fixture's state after the test.
    void TearDown() override { gSpriteManager.SetImports({}); }

    // A sprite at rest in the air that only its life or delay ends.
    cRSprite* Still(int layer = 0, cRSprite** owner = nullptr)
    {
        // The sprite remembers the address of the owner's pointer, and the caller stores the
        // sprite in it afterwards. Kill writes null through that address, so the pointer must stay
        // in place for as long as the sprite lives.
        cRSprite* s = gSpriteManager.NewSprite(layer, 2, owner);
        if (owner)
            *owner = s;
        // With no gravity and a height of 5, far above the default floor of -1000, the sprite
        // cannot end by crossing the floor unless a test changes these values.
        s->m_Position = {0.0f, 5.0f, 0.0f};
        s->m_Gravity = 0.0f;
        return s;
    }

    // n ticks of the pool, as the game's tick runs them.
    void Ticks(int n)
    {
        for (int i = 0; i < n; i++)
            gSpriteManager.Process();
    }
};

TEST_F(SpriteTest, TheTwelveThousandFirstSpriteIsTheDummyAndChangesNoList)
{
    // Dealing the sprites out by i % RSPRITE_LAYERS gives each layer an equal share, which the
    // size check on layer 3 at the end counts on.
    std::vector<cRSprite*> made;
    for (int i = 0; i < RSPRITE_MAX; i++)
        made.push_back(gSpriteManager.NewSprite(i % RSPRITE_LAYERS, 2, nullptr));
    for (cRSprite* s : made)
        ASSERT_NE(s, &gSpriteManager.m_Dummy);
    EXPECT_EQ(InUse(), RSPRITE_MAX);
    EXPECT_EQ(gSpriteManager.m_FreeHead, nullptr);

    cRSprite* owner = nullptr;
    // Capturing starts only now, so the empty text speaks for the failed request alone.
    LogCapture log;
    cRSprite* dummy = gSpriteManager.NewSprite(3, 2, &owner);
    EXPECT_EQ(dummy, &gSpriteManager.m_Dummy);
    EXPECT_EQ(log.Text(), "") << "running out of sprites is silent";
    owner = dummy;
    // A caller may treat the dummy like a real sprite. Even with every flag bit set, its Kill must
    // not unlink anything from a layer or push the dummy on the free list; it only clears the
    // owner's pointer.
    dummy->m_Position = {1.0f, 2.0f, 3.0f};
    dummy->m_Flags = 0xFFFFFFFF;
    dummy->m_LifeStep = 5.0f;
    dummy->Kill(&owner);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(InUse(), RSPRITE_MAX);
    EXPECT_EQ(gSpriteManager.m_FreeHead, nullptr);
    EXPECT_EQ(Layer(3).size(), static_cast<size_t>(RSPRITE_MAX / RSPRITE_LAYERS));

    // A sprite that dies makes room again.
    made[7]->Kill(nullptr);
    EXPECT_EQ(gSpriteManager.NewSprite(0, 2, nullptr), made[7]);
}

// The pool hands out records it never used only when no dead sprite is left, so it writes
// no more of its records than were ever alive at once; the order stays that of one free list
// of every record from sprite 0, the dead pushed on its front.
TEST_F(SpriteTest, SpritesComeInTheOrderOfAFreeListOfEveryRecordFromSpriteZero)
{
    std::deque<int> model;
    for (int i = 0; i < RSPRITE_MAX; i++)
        model.push_back(i);
    std::vector<cRSprite*> alive;
    std::vector<bool> everUsed(RSPRITE_MAX);
    uint32_t seed = 12345;
    for (int step = 0; step < 3000; step++)
    {
        // A fixed seed and unsigned wraparound give the same sequence on each run, so a failing
        // step number can be reproduced.
        seed = seed * 1103515245u + 12345u;
        // About two steps in three make a sprite and one kills, so the pool grows by roughly a
        // thousand over the run while dead records keep coming back into use. The higher bits
        // decide, because the low bits of such a generator repeat quickly.
        if (alive.empty() || (seed >> 16) % 3 != 0)
        {
            cRSprite* s = gSpriteManager.NewSprite(int(seed % RSPRITE_LAYERS), 2, nullptr);
            ASSERT_EQ(s - gSpriteManager.m_Sprites, model.front()) << "step " << step;
            // A record keeps the fourth corner its last owner set; a never used one has none.
            EXPECT_EQ(s->m_FourthCorner, everUsed[size_t(model.front())] ? 0.5f : 1.0f) << "step " << step;
            // Marks the record as used. NewSprite leaves this field alone, so 0.5 on a later visit
            // proves a reused record and 1.0 one that was never handed out.
            s->m_FourthCorner = 0.5f;
            everUsed[size_t(model.front())] = true;
            model.pop_front();
            alive.push_back(s);
        }
        else
        {
            size_t k = (seed >> 8) % alive.size();
            // The index goes on the front of the model just as Kill puts the record on the front
            // of the free list, so the next sprite made must be this one.
            model.push_front(int(alive[k] - gSpriteManager.m_Sprites));
            alive[k]->Kill(nullptr);
            alive.erase(alive.begin() + long(k));
        }
    }
    EXPECT_EQ(FreeCount(), int(model.size()));
    EXPECT_EQ(InUse(), int(alive.size()));

    // Made empty again, the records handed out before are free ones: a stray kill of one
    // changes nothing, and sprite 0 comes first with the defaults.
    cRSprite* used = alive.back();
    gSpriteManager.Init();
    EXPECT_EQ(FreeCount(), RSPRITE_MAX);
    // This pointer was alive when Init ran and never went through Kill. If Init left its record
    // looking alive, this call would unlink it from a list that no longer holds it and count it
    // free twice.
    used->Kill(nullptr);
    EXPECT_EQ(FreeCount(), RSPRITE_MAX);
    EXPECT_EQ(InUse(), 0);
    cRSprite* first = gSpriteManager.NewSprite(0, 2, nullptr);
    EXPECT_EQ(first, &gSpriteManager.m_Sprites[0]);
    EXPECT_EQ(first->m_FourthCorner, 1.0f);
    EXPECT_EQ(gSpriteManager.NewSprite(0, 2, nullptr), &gSpriteManager.m_Sprites[1]);
}

TEST_F(SpriteTest, ANewSpriteOnABusyLayerIsSecond)
{
    cRSprite* first = gSpriteManager.NewSprite(4, 2, nullptr);
    cRSprite* second = gSpriteManager.NewSprite(4, 2, nullptr);
    cRSprite* third = gSpriteManager.NewSprite(4, 2, nullptr);
    // A new sprite is linked behind the head and never replaces it. The layer grows from first, to
    // first and second, to first, third and second, so the newest is always in second place.
    EXPECT_EQ(Layer(4), (std::vector<cRSprite*>{first, third, second}));
    EXPECT_EQ(first, &gSpriteManager.m_Sprites[0]) << "the free list starts at sprite 0";
    EXPECT_EQ(second, &gSpriteManager.m_Sprites[1]);
    EXPECT_EQ(third->m_Previous, first);
    EXPECT_EQ(second->m_Previous, third);

    // Unlinking from the head, the middle and the end keeps the list whole.
    third->Kill(nullptr);
    EXPECT_EQ(Layer(4), (std::vector<cRSprite*>{first, second}));
    first->Kill(nullptr);
    EXPECT_EQ(Layer(4), (std::vector<cRSprite*>{second}));
    EXPECT_EQ(second->m_Previous, nullptr);
    second->Kill(nullptr);
    EXPECT_TRUE(Layer(4).empty());
    EXPECT_EQ(FreeCount(), RSPRITE_MAX);
    EXPECT_EQ(gSpriteManager.m_FreeHead, second) << "the dead go to the front of the free list";
}

TEST_F(SpriteTest, ANewSpriteHasTheDefaults)
{
    // Fills a record with values unlike the defaults and kills it. The free list gives back the
    // last dead record first, so the next NewSprite gets this one and any value it fails to reset
    // shows up.
    cRSprite* old = gSpriteManager.NewSprite(0, 2, nullptr);
    old->m_FourthCorner = 0.25f;
    old->m_Velocity = {1, 1, 1};
    old->m_Colour = {0.1f, 0.2f, 0.3f, 0.4f};
    old->m_Frame = 3;
    old->m_Bounced = 1;
    old->Kill(nullptr);

    cRSprite* owner = nullptr;
    cRSprite* s = gSpriteManager.NewSprite(6, 2, &owner);
    ASSERT_EQ(s, old);
    EXPECT_EQ(s->m_Flags, RSPRITE_DEFAULT_FLAGS | RSPRITE_LAYER_BIT(6));
    EXPECT_EQ(s->m_Layer, 6);
    EXPECT_EQ(s->m_OwnerSlot, &owner);
    // Kills by owner id look at this tag, so a fresh sprite must not carry over the one from its
    // record's last life.
    EXPECT_EQ(s->m_OwnerId, -1);
    EXPECT_EQ(s->m_BlendMode, 17);
    EXPECT_EQ(s->m_Colour.r + s->m_Colour.g + s->m_Colour.b + s->m_Colour.a, 4.0f);
    EXPECT_EQ(s->m_Velocity.x + s->m_Velocity.y + s->m_Velocity.z, 0.0f);
    EXPECT_EQ(s->m_Gravity, -0.013f);
    EXPECT_EQ(s->m_Floor, -1000.0f);
    EXPECT_EQ(s->m_Frame, 0);
    EXPECT_EQ(s->m_FrameStep, 1);
    EXPECT_EQ(s->m_Bounced, 0);
    EXPECT_EQ(s->m_FourthCorner, 0.25f) << "the defaults leave the fourth corner alone";
    EXPECT_EQ(gSpriteManager.m_Sprites[5].m_FourthCorner, 1.0f) << "an untouched record draws a whole quad";
    EXPECT_EQ(s->m_Texture, gSpriteManager.GetTexture(2));
    EXPECT_EQ(s->m_ReferenceSlot, 2);
    EXPECT_EQ(s->m_AnimationSlot, 2);
    EXPECT_EQ(s->m_UScale, 1.0f);
    EXPECT_FALSE(s->m_Flags & RSPRITE_ANIMATED);
}

TEST_F(SpriteTest, LifeEndsTheSpriteOnTheTickItPassesOne)
{
    struct Case
    {
        const char* name;
        float lifeStep;
        int diesOnTick;   // 0: never
    };
    // The first tick leaves life alone. With a step of 0.125, tick 2 gives 0.125, tick 9 exactly
    // 1.0, which still lives, and tick 10 gives 1.125 and ends it. Eighths and halves are exact in
    // binary, so rounding cannot hide the difference between reaching 1 and passing it.
    const Case cases[] = {
        {"eighths reach exactly 1 and die one tick later", 0.125f, 10},
        {"halves", 0.5f, 4},
        {"a step past 1 at once", 2.0f, 2},
        {"a negative step dies below 0", -0.1f, 2},
        {"no step lives on", 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gSpriteManager.Init();
        cRSprite* owner = nullptr;
        cRSprite* s = Still(0, &owner);
        s->m_LifeStep = c.lifeStep;
        int died = 0;
        for (int tick = 1; tick <= 20 && !died; tick++)
        {
            Ticks(1);
            // Kill clears the owner's pointer, so the test learns of the death without asking the
            // record.
            if (!owner)
                died = tick;
        }
        EXPECT_EQ(died, c.diesOnTick);
        EXPECT_EQ(Alive(s), c.diesOnTick == 0);
        if (died)
        {
            // A dead record stays readable because it is part of the pool. Life ends at exactly 1
            // even for the negative step that left the range below 0.
            EXPECT_EQ(s->m_Life, 1.0f);
            EXPECT_EQ(s->m_OwnerSlot, nullptr);
        }
    }
}

TEST_F(SpriteTest, AnImmortalSpriteFreezesWhenItsLifeEnds)
{
    // An animation takes its frames from consecutive texture entries, so Anim1 must be added
    // straight after Anim0.
    TextureList.Add("Sprites/Anim0.tga", nullptr, RTEXTURE_ANIMATED);
    TextureList.Add("Sprites/Anim1.tga", nullptr, 0);
    gSpriteManager.AddReferenceEx("Sprites/Anim0.tga", 40, RTEXTURE_ANIMATED, 0, 0, 1, 1);
    cRTexture* anim = gSpriteManager.GetTexture(40);
    // Must be set after the registration, which clears the frame count, and before NewSprite,
    // which copies count and rate into the sprite.
    anim->m_FrameCount = 2;
    anim->m_FrameRate = 2.0f;

    cRSprite* s = gSpriteManager.NewSprite(1, 40, nullptr);
    s->m_Flags |= RSPRITE_IMMORTAL;
    s->m_LifeStep = 0.5f;
    s->m_Velocity = {0.1f, 0.0f, 0.0f};
    s->m_Gravity = 0.0f;
    s->m_Position = {0, 0, 0};
    Ticks(3);   // the skipped tick, then 0.5 and 1.0
    // Life is exactly 1 here. The next tick would carry it past 1, and already on that tick the
    // sprite must neither move nor change frame.
    float x = s->m_Position.x;
    int frame = s->m_Frame;
    Ticks(5);
    EXPECT_TRUE(Alive(s));
    EXPECT_EQ(s->m_Life, 1.0f);
    EXPECT_EQ(s->m_Position.x, x) << "no more motion";
    EXPECT_EQ(s->m_Frame, frame) << "no more animation";
}

TEST_F(SpriteTest, ADelayedSpriteAppearsOnTheTickAfterItsDelayPassesOne)
{
    struct Case
    {
        float delayStep, factor;
        int firstShown;
    };
    // The speed factor divides the step: 0.5 at factor 2 adds 0.25 a tick, so after the skipped
    // first tick the delay reaches 1.0 on tick 5 and passes it on tick 6, the same as a step of
    // 0.25 at factor 1.
    const Case cases[] = {
        {0.5f, 1.0f, 4},    // skipped, 0.5, 1.0 (still waiting), 1.5
        {0.25f, 1.0f, 6},
        {0.5f, 2.0f, 6},    // the game speed slows the delay
        {0.0f, 1.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "delay step " << c.delayStep << " factor " << c.factor);
        gSpriteManager.Init();
        gFactor = c.factor;
        cRSprite* s = Still();
        s->m_DelayStep = c.delayStep;
        int shown = 0;
        for (int tick = 1; tick <= 20 && !shown; tick++)
        {
            Ticks(1);
            if (!(s->m_Flags & RSPRITE_WAITING))
                shown = tick;
        }
        EXPECT_EQ(shown, c.firstShown);
        // The step is cleared once the sprite shows, so the delay does not run a second time.
        EXPECT_EQ(s->m_DelayStep, 0.0f);
        if (c.delayStep > 0.0f)
        {
            EXPECT_GT(s->m_Delay, 1.0f) << "the delay is not clamped";
        }
    }
}

TEST_F(SpriteTest, TheFirstTickMovesButLeavesLifeAlone)
{
    cRSprite* s = gSpriteManager.NewSprite(0, 2, nullptr);
    s->m_Position = {0, 0, 0};
    s->m_Velocity = {1.0f, 0.5f, 0.0f};
    s->m_LifeStep = 0.1f;
    s->m_StartSize = 2.0f;
    s->m_EndSize = 4.0f;
    Ticks(1);
    EXPECT_EQ(s->m_Life, 0.0f);
    EXPECT_FALSE(s->m_Flags & RSPRITE_NEW);
    // The move uses the velocity from before this tick's gravity: y rises by the full 0.5, and
    // only then does the velocity drop by 0.013.
    EXPECT_EQ(s->m_Position.x, 1.0f);
    EXPECT_EQ(s->m_Position.y, 0.5f);
    EXPECT_EQ(s->m_Velocity.y, 0.5f - 0.013f);
    EXPECT_EQ(s->m_Size, 2.0f);
    Ticks(1);
    EXPECT_FLOAT_EQ(s->m_Life, 0.1f);
    // Size runs from start to end along life: 2 + (4 - 2) * 0.1 = 2.2. On the first tick life was
    // still 0, hence the plain start size.
    EXPECT_FLOAT_EQ(s->m_Size, 2.2f);
    EXPECT_EQ(s->m_PreviousPosition.x, 1.0f);
    EXPECT_EQ(s->m_Position.x, 2.0f);
}

TEST_F(SpriteTest, TheGameSpeedDividesOnlyMotionSpinDelayAndOrbit)
{
    struct Case
    {
        const char* name;
        float (*measure)(cRSprite* s);   // after one tick past the first
        bool divided;
    };
    const Case cases[] = {
        {"position by velocity", [](cRSprite* s) { return s->m_Position.x; }, true},
        {"angle by spin", [](cRSprite* s) { return s->m_Angle; }, true},
        {"delay by its step", [](cRSprite* s) { return s->m_Delay; }, true},
        {"orbit by its step", [](cRSprite* s) { return s->m_Position.z; }, true},
        {"vertical velocity by gravity", [](cRSprite* s) { return s->m_Velocity.y; }, false},
        {"life by its step", [](cRSprite* s) { return s->m_Life; }, false},
        {"frame timer by the frame rate", [](cRSprite* s) { return s->m_FrameTimer; }, false},
    };
    // One row for each factor and one column for each case. The sevens here and in the loops must
    // follow the number of cases.
    float results[2][7];
    const float factors[2] = {1.0f, 3.0f};
    for (int f = 0; f < 2; f++)
    {
        gSpriteManager.Init();
        gFactor = factors[f];
        for (int i = 0; i < 7; i++)
        {
            // Each measure gets a sprite of its own. The earlier ones keep ticking along with it,
            // but their results have already been stored.
            cRSprite* s = gSpriteManager.NewSprite(0, 2, nullptr);
            s->m_Position = {0, 100, 0};
            s->m_Velocity = {0.3f, 0, 0};
            s->m_Spin = 0.3f;
            // The steps of 0.3 keep the delay, life and frame timer below 1 over two ticks, so
            // each is read before it ends, clamps or starts again.
            s->m_DelayStep = 0.3f;
            s->m_LifeStep = 0.3f;
            s->m_Flags |= RSPRITE_ANIMATED;
            s->m_FrameCount = 1;
            s->m_FrameRate = 0.3f;
            // Index 3 is the orbit case. Its velocity is zero and it starts at x 1 from a pivot at
            // the origin, so nothing but the orbit can change z.
            if (i == 3)
            {
                s->m_Velocity = {0, 0, 0};
                s->m_Position = {1, 100, 0};
                s->m_Pivot = {0, 0, 0};
                s->m_OrbitStep = 0.3f;
                s->m_Flags |= RSPRITE_ORBIT;
            }
            Ticks(2);
            results[f][i] = cases[i].measure(s);
        }
    }
    for (int i = 0; i < 7; i++)
    {
        SCOPED_TRACE(cases[i].name);
        if (cases[i].divided)
            EXPECT_NE(results[0][i], results[1][i]);
        else
            EXPECT_FLOAT_EQ(results[0][i], results[1][i]);
    }
    EXPECT_FLOAT_EQ(results[1][0], 0.2f) << "two moves of 0.3 / 3";
    EXPECT_FLOAT_EQ(results[1][1], 0.2f);
    EXPECT_FLOAT_EQ(results[1][2], 0.1f) << "the first tick leaves the delay alone";
}

TEST_F(SpriteTest, ABouncingSpriteAlwaysLeavesTheFloorWithTheSameVelocity)
{
    cRSprite* s = gSpriteManager.NewSprite(0, 2, nullptr);
    s->m_Flags |= RSPRITE_BOUNCE;
    s->m_Floor = 0.0f;
    s->m_Position = {0, 1.0f, 0};
    // Only the first hit is recorded, as that speed sets all the later bounces.
    float falling = 0.0f;   // the vertical velocity used by the last move
    std::vector<float> leaving;
    for (int tick = 0; tick < 400; tick++)
    {
        float before = s->m_Velocity.y;
        float heightBefore = s->m_Position.y;
        Ticks(1);
        ASSERT_TRUE(Alive(s));
        // A change from falling or resting to rising within one tick is the bounce. From height 1
        // with gravity 0.013, the first comes on tick 13: the move at -0.156 would end just below
        // the floor, so the height stays as it was and the velocity becomes +0.156.
        if (s->m_Velocity.y > 0.0f && before <= 0.0f)
        {
            if (leaving.empty())
                falling = before;
            leaving.push_back(s->m_Velocity.y);
            EXPECT_EQ(s->m_Position.y, heightBefore) << "the move into the floor is undone";
        }
        EXPECT_GE(s->m_Position.y, 0.0f);
    }
    ASSERT_GE(leaving.size(), 3u);
    EXPECT_EQ(leaving[0], -falling) << "bounces back with the speed it hit the floor";
    // The sprite stores its first bounce speed and uses it again on later hits, whatever speed it
    // then arrives with. Without that, step-sized differences in the falls would make the bounces
    // drift.
    EXPECT_EQ(s->m_BounceVelocity, leaving[0]);
    EXPECT_EQ(s->m_Bounced, 1);
    for (float v : leaving)
        EXPECT_EQ(v, leaving[0]);
}

TEST_F(SpriteTest, CrossingTheFloorOrTheCeilingKills)
{
    struct Case
    {
        uint32_t flags;
        float y, velocity, floor;
        bool dies;
    };
    // One tick moves the sprite from 0.5 to -0.5 or 1.5. With RSPRITE_CEILING the value in m_Floor
    // is an upper limit: 1.5 over a ceiling of 1 kills, while -0.5 does not. Adding RSPRITE_BOUNCE
    // keeps the sprite alive at the ceiling.
    const Case cases[] = {
        {0, 0.5f, -1.0f, 0.0f, true},
        {0, 0.5f, 1.0f, 0.0f, false},
        {RSPRITE_CEILING, 0.5f, 1.0f, 1.0f, true},
        {RSPRITE_CEILING, 0.5f, -1.0f, 1.0f, false},
        {RSPRITE_CEILING | RSPRITE_BOUNCE, 0.5f, 1.0f, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " velocity " << c.velocity);
        gSpriteManager.Init();
        cRSprite* owner = nullptr;
        cRSprite* s = Still(0, &owner);
        s->m_Flags |= c.flags;
        s->m_Position.y = c.y;
        s->m_Velocity.y = c.velocity;
        s->m_Floor = c.floor;
        Ticks(1);
        EXPECT_EQ(owner == nullptr, c.dies);
        EXPECT_EQ(Alive(s), !c.dies);
    }
}

TEST_F(SpriteTest, AnimationsStepThroughTheEntriesAfterTheSlot)
{
    struct Case
    {
        uint32_t textureFlags;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {RTEXTURE_ANIMATED, {0, 1, 2, 3, 0, 1}},
        {RTEXTURE_ANIMATED | RTEXTURE_BACKWARDS, {0, 3, 2, 1, 0, 3}},
    };
    for (const Case& c : cases)
    {
        TextureList.Init(GDX_TEXTURE_MAX);
        gSpriteManager.Init();
        const char* names[4] = {"Sprites/Spin0.tga", "Sprites/Spin1.tga", "Sprites/Spin2.tga", "Sprites/Spin3.tga"};
        // Keeps the first frame off the start of the texture list, so the check below also proves
        // that frames count from the slot's own entry. The four frames are then added side by
        // side.
        TextureList.Add("Sprites/Other.tga", nullptr, 0);
        for (const char* name : names)
            TextureList.Add(name, nullptr, 0);
        gSpriteManager.AddReferenceEx(names[0], 50, c.textureFlags, 0.5f, 0.25f, 0.5f, 0.25f);
        cRTexture* first = gSpriteManager.GetTexture(50);
        // Set between registration, which clears the frame count, and NewSprite, which copies
        // these values.
        first->m_FrameCount = 4;
        first->m_FrameRate = 2.0f;   // the timer passes 1 on every tick

        cRSprite* s = gSpriteManager.NewSprite(0, 50, nullptr);
        s->m_Gravity = 0.0f;
        EXPECT_TRUE(s->m_Flags & RSPRITE_ANIMATED);
        EXPECT_EQ(!!(s->m_Flags & RSPRITE_BACKWARDS), !!(c.textureFlags & RTEXTURE_BACKWARDS));
        EXPECT_EQ(s->m_FrameStep, (c.textureFlags & RTEXTURE_BACKWARDS) ? -1 : 1);
        EXPECT_EQ(s->m_FrameRate, 2.0f);
        EXPECT_EQ(s->m_FrameCount, 4);
        std::vector<int> seen = {s->m_Frame};
        for (size_t i = 1; i < c.frames.size(); i++)
        {
            // Animation steps on the very first tick too, unlike life. Backwards, frame 0 wraps to
            // 3 and then counts down.
            Ticks(1);
            seen.push_back(s->m_Frame);
            EXPECT_EQ(s->m_Texture, &TextureList.m_Entries[first->m_Index + s->m_Frame]);
            EXPECT_EQ(s->m_UOffset, 0.5f);
            EXPECT_EQ(s->m_VScale, 0.25f);
        }
        EXPECT_EQ(seen, c.frames);
    }
}

TEST_F(SpriteTest, AnAnimationWithNoFramesStaysOnItsFirst)
{
    TextureList.Add("Sprites/Last.tga", nullptr, 0);
    gSpriteManager.AddReferenceEx("Sprites/Last.tga", 60, RTEXTURE_ANIMATED | RTEXTURE_BACKWARDS, 0, 0, 1, 1);
    cRTexture* entry = gSpriteManager.GetTexture(60);
    entry->m_FrameRate = 2.0f;   // a frame count nobody set: 0
    // The slot's texture is the last entry in use, so a step forward would run past the list and a
    // step back would show another picture. With a count of 0 the sprite must do neither.
    ASSERT_EQ(entry->m_Index, TextureList.m_Count - 1);
    cRSprite* s = gSpriteManager.NewSprite(0, 60, nullptr);
    s->m_Gravity = 0.0f;
    for (int tick = 0; tick < 5; tick++)
    {
        Ticks(1);
        EXPECT_EQ(s->m_Texture, entry);
    }
}

TEST_F(SpriteTest, KillByOwnerIdKillsTaggedSpritesOnEveryLayer)
{
    cRSprite* owners[6] = {};
    for (int i = 0; i < 6; i++)
    {
        // The address of the array element is the owner slot, so a kill clears the element itself.
        owners[i] = Still(i, &owners[i]);
        owners[i]->m_OwnerId = i % 2 ? 5 : 7;
    }
    // Copies the pointers first, since the kill sets the owners' elements to null and Alive needs
    // the old addresses.
    cRSprite* tagged[3] = {owners[1], owners[3], owners[5]};
    gSpriteManager.KillByOwnerId(5);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(owners[i] == nullptr, i % 2 == 1) << "sprite " << i;
    for (cRSprite* s : tagged)
        EXPECT_FALSE(Alive(s));
    EXPECT_EQ(InUse(), 3);
}

TEST_F(SpriteTest, KillMarkedEndsTheLevelsSprites)
{
    cRSprite* level = nullptr;
    cRSprite* menu = nullptr;
    Still(2, &level)->m_Flags |= RSPRITE_LEVEL;
    Still(2, &menu);
    gSpriteManager.KillMarked();
    EXPECT_EQ(level, nullptr);
    EXPECT_NE(menu, nullptr);
    EXPECT_EQ(InUse(), 1);
}

TEST_F(SpriteTest, TheLevelsSpritesHoldStillWhileTheWorldIsPaused)
{
    cRSprite* level = gSpriteManager.NewSprite(0, 2, nullptr);
    cRSprite* menu = gSpriteManager.NewSprite(0, 2, nullptr);
    level->m_Flags |= RSPRITE_LEVEL;
    for (cRSprite* s : {level, menu})
    {
        s->m_Position = {0, 0, 0};
        s->m_Velocity = {1, 0, 0};
        s->m_Gravity = 0.0f;
        s->m_LifeStep = 0.01f;
    }
    gPaused = true;
    Ticks(3);
    EXPECT_EQ(level->m_Position.x, 0.0f);
    // RSPRITE_NEW is cleared by a sprite's first real tick. It survives the pause, so after it the
    // sprite still gets its one tick without ageing, which the life of 0 at the end confirms.
    EXPECT_TRUE(level->m_Flags & RSPRITE_NEW) << "not even its first tick ran";
    EXPECT_EQ(menu->m_Position.x, 3.0f);
    gPaused = false;
    Ticks(1);
    EXPECT_EQ(level->m_Position.x, 1.0f);
    EXPECT_EQ(level->m_Life, 0.0f);
}

TEST_F(SpriteTest, KillReportsPointersThatDisagree)
{
    struct Case
    {
        const char* name;
        bool otherP, otherOwner;
        const char* message;
    };
    // Kill compares the sprite with the pointer it was handed and with the pointer in its owner
    // slot. Each mismatch has its own message, but the kill goes ahead regardless.
    const Case cases[] = {
        {"both agree", false, false, nullptr},
        {"p points elsewhere", true, false, "Sprite Kill Orig Sprite Wrong"},
        {"the owner points elsewhere", false, true, "Sprite Kill Owner Sprite Wrong"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gSpriteManager.Init();
        cRSprite* owner = nullptr;
        cRSprite* s = Still(0, &owner);
        cRSprite* other = Still(1);
        cRSprite* p = c.otherP ? other : s;
        if (c.otherOwner)
            owner = other;
        // Starts after the sprites are made, so only what Kill logs is compared.
        LogCapture log;
        s->Kill(&p);
        std::string text = log.Text();
        if (c.message)
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        else
            EXPECT_EQ(text, "");
        // Both pointers are cleared even when they named the other sprite, and that sprite stays
        // alive: Kill ends the sprite it is called on, not the one the pointer shows.
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(owner, nullptr);
        EXPECT_FALSE(Alive(s));
        EXPECT_TRUE(Alive(other));
    }
}

TEST_F(SpriteTest, ASecondKillOfADeadSpriteLeavesTheListsAlone)
{
    cRSprite* owner = nullptr;
    cRSprite* s = Still(0, &owner);
    s->Kill(nullptr);
    // The owner makes a new sprite in the same pointer, which gets the same record back.
    cRSprite* again = Still(0, &owner);
    cRSprite* stray = Still(0);
    // The same address now stands for a new sprite. Kill can ignore a record that is dead, but a
    // stale pointer to a record in use again would end its new owner's sprite, so the second kill
    // below goes to the stray instead.
    ASSERT_EQ(again, s);
    stray->Kill(nullptr);
    stray->Kill(nullptr);
    EXPECT_EQ(owner, again);
    EXPECT_EQ(Layer(0), std::vector<cRSprite*>{again});
    EXPECT_EQ(FreeCount(), RSPRITE_MAX - 1);
}

TEST_F(SpriteTest, TheOwnerOfTheDummySeesItDie)
{
    // Fills the pool with sprites that never age, so no record comes free during the tick below
    // and the later requests still get the dummy.
    for (int i = 0; i < RSPRITE_MAX; i++)
        Still(0)->m_LifeStep = 0.0f;
    cRSprite* first = nullptr;
    cRSprite* second = nullptr;
    first = gSpriteManager.NewSprite(0, 2, &first);
    ASSERT_EQ(first, &gSpriteManager.m_Dummy);
    // There is one dummy for all callers. Handing it out again first clears the previous owner's
    // pointer, so two owners never believe they hold it at once.
    second = gSpriteManager.NewSprite(0, 2, &second);
    EXPECT_EQ(first, nullptr) << "the dummy went on to another owner";
    EXPECT_EQ(second, &gSpriteManager.m_Dummy);
    Ticks(1);
    EXPECT_EQ(second, nullptr) << "the tick's update ends the dummy";

    // Kills by tag and by level reach the dummy's owner too.
    cRSprite* tagged = nullptr;
    tagged = gSpriteManager.NewSprite(0, 2, &tagged);
    tagged->m_OwnerId = 9;
    gSpriteManager.KillByOwnerId(9);
    EXPECT_EQ(tagged, nullptr);
    cRSprite* level = nullptr;
    level = gSpriteManager.NewSprite(0, 2, &level);
    level->m_Flags |= RSPRITE_LEVEL;
    gSpriteManager.KillMarked();
    EXPECT_EQ(level, nullptr);
}

TEST_F(SpriteTest, ASpriteMayDieDuringItsOwnUpdate)
{
    // Sized once and never grown: the sprites hold the addresses of its elements, and a
    // reallocation would leave them pointing at freed memory.
    std::vector<cRSprite*> owners(50, nullptr);
    for (int i = 0; i < 50; i++)
    {
        // Spreading over three layers makes dying and surviving sprites alternate within each
        // list. On tick 2 every second one moves to the free list while Process is walking, and
        // the walk must still reach the rest of the layer.
        owners[i] = Still(i % 3, &owners[i]);
        owners[i]->m_LifeStep = i % 2 ? 2.0f : 0.0f;
    }
    Ticks(2);
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(owners[i] == nullptr, i % 2 == 1) << i;
    EXPECT_EQ(InUse(), 25);
    EXPECT_EQ(FreeCount(), RSPRITE_MAX - 25);
}

TEST_F(SpriteTest, SetRotationOrbitsThePivot)
{
    const float quarter = 1.5707964f;
    cRSprite* s = gSpriteManager.NewSprite(0, 2, nullptr);
    s->m_Position = {2.0f, 3.0f, 0.0f};
    s->m_Gravity = 0.0f;
    // The first three arguments are the pivot, then the turn for each tick, then an extra angle.
    // The offset (1, 0) from the pivot becomes (0, -1) at once, giving x 1 and z -1. The pivot's
    // height of 7 has no effect on y.
    s->SetRotation(1.0f, 7.0f, 0.0f, quarter, 0.0f);
    EXPECT_TRUE(s->m_Flags & RSPRITE_ORBIT);
    // RotY turns +x towards −z.
    EXPECT_NEAR(s->m_Position.x, 1.0f, 1e-3f);
    EXPECT_EQ(s->m_Position.y, 3.0f);
    EXPECT_NEAR(s->m_Position.z, -1.0f, 1e-3f);
    // A second quarter turn takes the offset to (-1, 0), which is x 0 and z 0.
    Ticks(1);
    EXPECT_NEAR(s->m_Position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(s->m_Position.z, 0.0f, 1e-3f);

    cRSprite* extra = gSpriteManager.NewSprite(0, 2, nullptr);
    extra->m_Position = {1.0f, 0.0f, 0.0f};
    // A quarter plus an extra quarter is half a turn, so x goes from 1 to -1 in the call itself.
    // The extra is used once and is not added to m_OrbitStep.
    extra->SetRotation(0, 0, 0, quarter, quarter);
    EXPECT_NEAR(extra->m_Position.x, -1.0f, 1e-3f) << "the first turn adds the extra angle";
    EXPECT_NEAR(extra->m_Position.z, 0.0f, 1e-3f);
    EXPECT_EQ(extra->m_OrbitStep, quarter);
}

TEST_F(SpriteTest, ReferencesShareTexturesAndRefuseSlotsPastTheTable)
{
    gSpriteManager.AddReferenceEx("Sprites/Sprites3.tga", 17, 0x8800400, 0.125f, 0.0625f, 0.0625f, 0.0625f);
    // The same file in a second slot finds the entry already there. The flags of both
    // registrations are combined on the shared texture, while each slot keeps its own rectangle.
    gSpriteManager.AddReferenceEx("Sprites/Sprites3.tga", 73, 0x20, 0.125f, 0.625f, 0.125f, 0.125f);
    cRTexture* atlas = gSpriteManager.GetTexture(17);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(gSpriteManager.GetTexture(73), atlas);
    EXPECT_EQ(atlas->m_Flags, 0x8800400u | 0x20u);
    EXPECT_EQ(gSpriteManager.GetTextureIndex(73), atlas->m_Index);
    EXPECT_EQ(gSpriteManager.m_References[73].m_VOffset, 0.625f);

    atlas->m_FrameCount = 6;
    gSpriteManager.AddReference("Sprites/Sprites3.tga", 74, 0, 0, 1, 1);
    EXPECT_EQ(atlas->m_FrameCount, 0) << "registering clears the frame count";

    // Slot 499 is the last valid one and the neighbour of 500, so a write one past the end would
    // be most likely noticed in the checks around it. The entry count shows that a refused
    // reference adds no texture either.
    cRSpriteRef before = gSpriteManager.m_References[RSPRITE_REFERENCE_MAX - 1];
    int entries = TextureList.m_Count;
    for (int slot : {500, 501, -1})
    {
        // A new capture for each slot makes every refusal log its own message.
        LogCapture log;
        gSpriteManager.AddReference("Sprites/Far.tga", slot, 0, 0, 1, 1);
        EXPECT_NE(log.Text().find("Too many Sprite References - Increase RSPRITE_REFERENCE_MAX(500) in RSprite"),
                  std::string::npos);
    }
    EXPECT_EQ(memcmp(&before, &gSpriteManager.m_References[RSPRITE_REFERENCE_MAX - 1], sizeof before), 0);
    EXPECT_EQ(TextureList.m_Count, entries);

    EXPECT_EQ(gSpriteManager.GetTexture(3), nullptr) << "an empty slot";
    EXPECT_EQ(gSpriteManager.GetTextureIndex(500), -1);
    EXPECT_EQ(gSpriteManager.GetImage(499), nullptr);
}

TEST_F(SpriteTest, SetReferenceShowsAFrameOfTheSlot)
{
    // A frame number counts entries from the slot's texture, so these three must be added one
    // after another.
    TextureList.Add("Sprites/Eye0.tga", nullptr, 0);
    TextureList.Add("Sprites/Eye1.tga", nullptr, 0);
    TextureList.Add("Sprites/Eye2.tga", nullptr, 0);
    gSpriteManager.AddReference("Sprites/Eye0.tga", 90, 0.0f, 0.5f, 0.5f, 0.5f);
    cRSprite* s = gSpriteManager.NewSprite(0, 2, nullptr);
    s->SetReference(90, 2);
    EXPECT_EQ(s->m_ReferenceSlot, 90);
    EXPECT_STREQ(s->m_Texture->m_FileName, "Sprites/Eye2.tga");
    EXPECT_EQ(s->m_VOffset, 0.5f);
    EXPECT_EQ(s->m_UScale, 0.5f);
    s->SetReference(90, 0);
    EXPECT_STREQ(s->m_Texture->m_FileName, "Sprites/Eye0.tga");
    // A frame past the list falls back to the slot's first picture.
    s->SetReference(90, 50);
    EXPECT_STREQ(s->m_Texture->m_FileName, "Sprites/Eye0.tga") << "no entry that far: the slot's own";
}


// Pictures for SetReferenceImage: a tracked picture whose pixel i is the four bytes given.
cRTga* Picture(int width, int height, int bits, std::vector<uint32_t> pixels = {})
{
    // Each pixel copies the low bytes of its value: four at 32 bits, three at 24, where the top
    // byte is dropped. The caller must free the result with RShellFree.
    cRTga* picture = RShellNewTga(width, height, bits);
    for (size_t i = 0; i < pixels.size(); i++)
        memcpy(picture->Pixels() + i * (bits / 8), &pixels[i], bits / 8);
    return picture;
}

uint32_t PixelAt(const cRTga* picture, int i)
{
    // Starts at zero so that a 24-bit pixel, which fills only three bytes, compares equal to a
    // value such as 0x303030.
    uint32_t p = 0;
    memcpy(&p, picture->Pixels() + i * (picture->Bits() / 8), picture->Bits() / 8);
    return p;
}

// Gives slot 39 a 2 by 2 picture of 32 bits whose four pixels all differ, so a change to any of
// them shows. The fixture owns this picture and every one passed through Keep, and frees them
// itself.
class ReferenceImageTest : public SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        gSpriteManager.AddReferenceEx("Sprites/Thumb.tga", 39, 0x2820C20, 0, 0, 1, 1);
        m_Held = Picture(2, 2, 32, {0x11111111, 0x22222222, 0x33333333, 0x44444444});
        gSpriteManager.GetTexture(39)->m_Image = m_Held;
    }
    void TearDown() override
    {
        for (cRTga* p : m_Free)
            RShellFree(p);
        RShellFree(m_Held);
        SpriteTest::TearDown();
    }
    cRTga* Keep(cRTga* p)
    {
        m_Free.push_back(p);
        return p;
    }

    cRTga* m_Held = nullptr;
    std::vector<cRTga*> m_Free;
};

TEST_F(ReferenceImageTest, ThePictureIsCopiedOverTheHeldOne)
{
    cRTga* picture = Keep(Picture(2, 2, 32, {0xFF000102, 0xFF030405, 0xFF060708, 0xFF090A0B}));
    gSpriteManager.SetReferenceImage(39, picture, nullptr, false);
    // The contents are copied into the held picture and the pointer stays the same, so the source
    // still belongs to the test.
    EXPECT_EQ(gSpriteManager.GetImage(39), m_Held);
    EXPECT_EQ(memcmp(m_Held, picture, picture->Size()), 0);
}

TEST_F(ReferenceImageTest, WhatDoesNotFitIsRefused)
{
    struct Case
    {
        const char* name;
        int slot, width, height, bits;
        const char* warning;
    };
    // The held picture has room for 4 pixels of 4 bytes. 3 by 2 needs 6 pixels and 1 by 5 needs 5,
    // so both are refused, the second although it is narrower.
    const Case cases[] = {
        {"wider", 39, 3, 2, 32, "does not fit sprite reference 39"},
        {"taller", 39, 1, 5, 32, "does not fit sprite reference 39"},
        {"a slot without a picture", 2, 1, 1, 32, "Sprite reference 2 holds no picture"},
        {"an empty slot", 77, 1, 1, 32, "Sprite reference 77 holds no picture"},
        {"a slot past the table", 500, 1, 1, 32, "Sprite reference 500 holds no picture"},
    };
    // A byte copy of the whole held picture, header included, to prove that a refusal changes
    // nothing.
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(m_Held), reinterpret_cast<uint8_t*>(m_Held) + m_Held->Size());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cRTga* picture = Keep(Picture(c.width, c.height, c.bits));
        LogCapture log;
        gSpriteManager.SetReferenceImage(c.slot, picture, nullptr, true);
        EXPECT_NE(log.Text().find(c.warning), std::string::npos) << log.Text();
        EXPECT_EQ(memcmp(m_Held, before.data(), before.size()), 0);
    }
    // A smaller picture fits.
    cRTga* small = Keep(Picture(1, 2, 32, {0xFF010203, 0xFF040506}));
    gSpriteManager.SetReferenceImage(39, small, nullptr, false);
    // The copy replaces the dimensions as well as the pixels. At a width of 1, pixel 1 is the
    // second row.
    EXPECT_EQ(m_Held->Width(), 1);
    EXPECT_EQ(PixelAt(m_Held, 1), 0xFF040506u);
}

TEST_F(ReferenceImageTest, TheBackgroundShowsWhereThePictureIsClear)
{
    struct Case
    {
        const char* name;
        int width, height;
        std::vector<uint32_t> background;
        std::vector<uint32_t> expected;
    };
    const std::vector<uint32_t> picture = {0xFF0000AA, 0x000000BB, 0x000000CC, 0x800000DD};
    // Only an alpha of 0 lets the background through; 0x80 stays as it is and is not blended.
    // Positions match by column and row, not by index: in the 1 by 3 case, picture pixel 2 is
    // column 0 of row 1 and takes the background's second pixel, while pixel 1 lies outside and
    // stays clear.
    const Case cases[] = {
        {"the same size", 2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004},
         {0xFF0000AA, 0xFF000002, 0xFF000003, 0x800000DD}},
        {"wider and lower: only the common pixels", 3, 1, {0xFF000001, 0xFF000002, 0xFF000009},
         {0xFF0000AA, 0xFF000002, 0x000000CC, 0x800000DD}},
        {"narrower and taller", 1, 3, {0xFF000001, 0xFF000005, 0xFF000006},
         {0xFF0000AA, 0x000000BB, 0xFF000005, 0x800000DD}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cRTga* p = Keep(Picture(2, 2, 32, picture));
        cRTga* background = Keep(Picture(c.width, c.height, 32, c.background));
        gSpriteManager.SetReferenceImage(39, p, background, false);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(PixelAt(m_Held, i), c.expected[i]) << "pixel " << i;
    }
}

TEST_F(ReferenceImageTest, GreyTakesTheLargestChannel)
{
    struct Case
    {
        int bits;
        std::vector<uint32_t> pixels, expected;
    };
    // The largest of the three colour bytes fills all three and alpha is kept: 0x80102030 has 0x30
    // as its largest, giving 0x80303030. A clear pixel is greyed too. The 24-bit case also shows
    // that the held picture takes over the source's depth.
    const Case cases[] = {
        {32, {0x80102030, 0x00FF0001, 0xFF0A0B0C, 0x01000000}, {0x80303030, 0x00FFFFFF, 0xFF0C0C0C, 0x01000000}},
        {24, {0x102030, 0x400001, 0x0A0B0C, 0x000000}, {0x303030, 0x404040, 0x0C0C0C, 0x000000}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        cRTga* p = Keep(Picture(2, 2, c.bits, c.pixels));
        gSpriteManager.SetReferenceImage(39, p, nullptr, true);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(PixelAt(m_Held, i), c.expected[i]) << "pixel " << i;
    }
}

}   // namespace
