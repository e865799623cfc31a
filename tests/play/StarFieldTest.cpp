// The background star field: its four states under the player's amount, the stars' light
// along their way, their new start past 35 units and the screens that must not show them.

#include "play/RStarField.h"

#include "gdx/RSprite.h"
#include "gdx/RThumbnail.h"
#include "scenery/REarth.h"
#include "shell/Config.h"
#include "shell/RMaths.h"
#include "shell/RMemory.h"
#include "shell/RPlayer.h"
#include "tests/gdx/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    // Sets up a star field with the objects it watches. The field gets pointers to the fixture's
    // own members, so a test changes the screen, the editor or the overlay simply by writing to
    // them, even after Init.
    class StarFieldTest : public ::testing::Test
    {
    protected:
        // Once for the suite, before a star's bearing is worked out.
        static void SetUpTestSuite() { RShellInitMaths(); }
        void SetUp() override
        {
            m_Memory = std::make_unique<TrackedMemory>();
            gSpriteManager.Init();
            m_Manager = std::make_unique<cRPlayerManager>();
            SetConfigDefaults(&gConfig);
            m_Overlay.m_Matrix.SetIdentity();
            // Moves the overlay one unit along x, so a spawn point that ignored the overlay would
            // be noticed.
            m_Overlay.m_Matrix.m[12] = 1.0f;
            m_Earth = std::make_unique<cREarth>();
            m_Thumbnail = std::make_unique<cRThumbnail>();
            m_Thumbnail->m_State = RTHUMBNAIL_IDLE;
            m_Field = std::make_unique<cRStarField>();
            m_Field->SetLinks({&m_Overlay, m_Earth.get(), &m_EditorState, m_Thumbnail.get(), &m_ScreenState});
        }
        void TearDown() override
        {
            // The reverse of the order in SetUp, so the field goes while the manager and the
            // tracked memory are still there.
            m_Field.reset();
            m_Manager.reset();
            m_Memory.reset();
        }

    public:
        // Public, as are the members below, because the lambdas in the hiding test reach them
        // through a StarFieldTest reference. The amount belongs to the current player, not to the
        // field.
        static void SetAmount(float amount) { gConfig.m_Players[gConfig.m_CurrentPlayer].m_StarField = amount; }
        int VisibleStars() const
        {
            int n = 0;
            // A star without a sprite counts as not visible, so this also works while the field is
            // off.
            for (int i = 0; i < m_Field->m_Count; i++)
                if (const cRSprite* s = m_Field->m_Stars[i].m_Sprite)
                    n += (s->m_Flags & RSPRITE_VISIBLE) != 0;
            return n;
        }
        int LiveSprites() const
        {
            int n = 0;
            for (int i = 0; i < m_Field->m_Count; i++)
                n += m_Field->m_Stars[i].m_Sprite != nullptr;
            return n;
        }

        std::unique_ptr<TrackedMemory> m_Memory;
        std::unique_ptr<cRPlayerManager> m_Manager;
        std::unique_ptr<cREarth> m_Earth;
        std::unique_ptr<cRThumbnail> m_Thumbnail;
        std::unique_ptr<cRStarField> m_Field;
        cRBodMatrix m_Overlay;
        uint8_t m_EditorState = 0;
        int32_t m_ScreenState = 5;
    };
}

TEST_F(StarFieldTest, AnAmountOfZeroLeavesTheFieldOffAndRaisingItFadesTheStarsInOver48Ticks)
{
    SetAmount(0.0f);
    m_Field->Init(100);
    EXPECT_EQ(m_Field->m_State, RSTARFIELD_OFF);
    EXPECT_EQ(LiveSprites(), 0);
    m_Field->Process();
    EXPECT_EQ(m_Field->m_State, RSTARFIELD_OFF);

    SetAmount(100.0f);
    // This first call only changes the state and makes the sprites. The fade is counted from the
    // next one.
    m_Field->Process();
    EXPECT_EQ(m_Field->m_State, RSTARFIELD_FADING_IN);
    EXPECT_EQ(LiveSprites(), 100);
    int ticks = 0;
    // The limit of 100 keeps a fade that never ends from hanging the test.
    while (m_Field->m_State == RSTARFIELD_FADING_IN && ticks < 100)
    {
        m_Field->Process();
        ticks++;
    }
    EXPECT_EQ(m_Field->m_State, RSTARFIELD_ON);
    EXPECT_NEAR(ticks, 48, 1);

    // Back to 0: it fades out the same way and lets its sprites go.
    SetAmount(0.0f);
    m_Field->Process();
    EXPECT_EQ(m_Field->m_State, RSTARFIELD_FADING_OUT);
    // Raised again while fading out, it turns round.
    SetAmount(30.0f);
    // A single call turns the fade round, without first passing through the off state.
    m_Field->Process();
    EXPECT_EQ(m_Field->m_State, RSTARFIELD_FADING_IN);
    SetAmount(0.0f);
    // Sixty calls are enough for a whole fade of about 48, so running out of them means the field
    // never went off.
    for (int i = 0; i < 60 && m_Field->m_State != RSTARFIELD_OFF; i++)
        m_Field->Process();
    EXPECT_EQ(m_Field->m_State, RSTARFIELD_OFF);
    // Off means no sprites are held, not just that they are invisible.
    EXPECT_EQ(LiveSprites(), 0);
}

TEST_F(StarFieldTest, AStarIsDarkUntilItHasTravelledTwoUnitsAndStartsAgainPast35)
{
    SetAmount(50.0f);
    m_Field->Init(8);
    // Init with an amount above 0 starts fully on; the fade belongs to changes made later.
    ASSERT_EQ(m_Field->m_State, RSTARFIELD_ON);
    const cRVector spawn = m_Field->SpawnPoint();
    // The x of 1 comes from the overlay's shift in SetUp.
    EXPECT_EQ(spawn.x, 1.0f);
    EXPECT_EQ(spawn.z, 60.0f);
    cRStar& star = m_Field->m_Stars[3];
    // Each update first adds 1.35 × speed (amount 50); then alpha = (d − 2) × brightness
    // × 0.011428571 × 50 × 0.02, never below 0.
    for (float before : {0.0f, 1.0f, 1.9f, 20.0f, 34.8f})
    {
        SCOPED_TRACE(before);
        star.m_Travelled = before;
        // With brightness 1 and an amount of 50 the factors 50 × 0.02 cancel to 1, leaving just (d
        // − 2) × 0.011428571. At d = 20.1 that is about 0.207.
        star.m_Brightness = 1.0f;
        m_Field->Update(1.0f);
        // Read back after the update because speeds differ: between 0.03 and 0.09 a step is about
        // 0.04 to 0.12. A start of 1.9 may thus end on either side of 2, while 34.8 stays under
        // 35.
        float d = star.m_Travelled;
        ASSERT_NEAR(d, before + 1.35f * star.m_Speed, 1e-4f);
        EXPECT_NEAR(star.m_Sprite->m_Colour.a, d < 2.0f ? 0.0f : (d - 2.0f) * 0.011428571f, 1e-5f);
    }
    // Past 35 it starts again at the spawn point, dark.
    star.m_Travelled = 35.0f;
    // The step is added first, so a star standing exactly at 35 goes past it and starts again in
    // this same update.
    m_Field->Update(1.0f);
    EXPECT_EQ(star.m_Travelled, 0.0f);
    EXPECT_EQ(star.m_Position.z, spawn.z);
    EXPECT_EQ(star.m_Sprite->m_Colour.a, 0.0f);
    EXPECT_EQ(star.m_Sprite->m_Position.z, spawn.z);

    // However bright, a star never passes 1.
    star.m_Travelled = 34.0f;
    star.m_Brightness = 2.0f;
    // Unclamped, the light would be about 32 × 2 × 0.011428571 × 100 × 0.02 = 1.46, so the 1 below
    // can only come from the limit.
    SetAmount(100.0f);
    m_Field->Update(1.0f);
    EXPECT_EQ(star.m_Sprite->m_Colour.a, 1.0f);
}

TEST_F(StarFieldTest, TheStarsAreBuiltFromTheSpawnPointOutwardsOnEveryBearing)
{
    SetAmount(50.0f);
    m_Field->Init(4);
    for (int i = 0; i < 4; i++)
    {
        const cRStar& star = m_Field->m_Stars[i];
        // The small tolerances allow for rounding at the ends of the range, 0.03 to 0.09.
        EXPECT_GE(star.m_Speed, 0.03f - 1e-5f);
        EXPECT_LT(star.m_Speed, 0.09f + 1e-5f);
        EXPECT_GE(star.m_Size, 0.9f);
        EXPECT_LT(star.m_Size, 3.1f);
        EXPECT_NEAR(star.m_Direction.z, 0.0f, 1e-6f);
        // Moved as far as it has travelled along its own bearing.
        cRVector from = m_Field->SpawnPoint();
        // Measured in x and y only, which is enough because the direction has no z part.
        float dx = star.m_Position.x - from.x, dy = star.m_Position.y - from.y;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), star.m_Travelled, 1e-3f);
        const cRSprite& sprite = *star.m_Sprite;
        EXPECT_EQ(sprite.m_Layer, 2);
        // Masks both layer bits, so the test fails if bit 1 is still set beside bit 2.
        EXPECT_EQ(sprite.m_Flags & (RSPRITE_LAYER_BIT(1) | RSPRITE_LAYER_BIT(2)), RSPRITE_LAYER_BIT(2));
        EXPECT_NE(sprite.m_Flags & RSPRITE_NO_DEPTH_TEST, 0u);
        EXPECT_TRUE(sprite.m_ReferenceSlot == 68 || sprite.m_ReferenceSlot == 69);
    }
    // Star 1 of 4 heads along +x (θ = π/2), star 2 down (θ = π).
    EXPECT_GT(m_Field->m_Stars[1].m_Direction.x, 0.0f);
    EXPECT_LT(m_Field->m_Stars[2].m_Direction.y, 0.0f);
}

TEST_F(StarFieldTest, TheStarsAreHiddenWhereTheyMustNotShow)
{
    SetAmount(50.0f);
    m_Field->Init(10);
    m_Field->Update(1.0f);
    // Shows that the stars are visible to begin with; otherwise the zeros below would prove
    // nothing.
    ASSERT_EQ(VisibleStars(), 10);
    struct Case
    {
        const char* m_Name;
        // A plain function pointer is enough because the lambdas capture nothing and get the
        // fixture as their argument.
        void (*m_Set)(StarFieldTest&);
    };
    const Case cases[] = {
        {"the game thumbnail", [](StarFieldTest& t) { t.m_ScreenState = 7; }},
        {"the editor's thumbnail", [](StarFieldTest& t) { t.m_EditorState = 1; }},
        {"a level thumbnail", [](StarFieldTest& t) { t.m_Thumbnail->m_State = 2; }},
        {"the captured backdrop over the hidden terrain", [](StarFieldTest& t) {
             // This case sets two things together: the terrain hidden, and its first half node
             // active and linked.
             t.m_Earth->m_Hidden = 1;
             t.m_Earth->m_FirstHalfNode.m_Flags |= RBOD_ACTIVE | RBOD_LINKED;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        c.m_Set(*this);
        m_Field->Update(1.0f);
        EXPECT_EQ(VisibleStars(), 0);
        // Puts back what the cases changed. The node's flags stay set, so clearing m_Hidden alone
        // must bring the stars back.
        m_ScreenState = 5;
        m_EditorState = 0;
        m_Thumbnail->m_State = RTHUMBNAIL_IDLE;
        m_Earth->m_Hidden = 0;
        m_Field->Update(1.0f);
        EXPECT_EQ(VisibleStars(), 10);
    }
}
