#include "frontend/RFrontEnd.h"
#include "gdx/GTexture.h"
#include "gdx/RSprite.h"
#include "level/RBallGlow.h"
#include "level/RBallHop.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "screen/RScreen.h"
#include "shell/RMaths.h"
#include "shell/RMusic.h"
#include "tests/shell/SoundTestSupport.h"
#include "tests/support/NullHosts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    // The game as the creatures' glows see it through the stage's level.
    class GlowHost : public cRNullLevelHost
    {
    public:
        uint32_t OptionWord() override { return m_Options; }
        int32_t TickCounter() override { return m_Tick; }

        uint32_t m_Options = RGLOW_OPTION_EYES;
        int32_t m_Tick = 0;
    };

    class TitleSceneTest : public FakeSoundTest
    {
    protected:
        static void SetUpTestSuite() { RShellInitMaths(); }
        void SetUp() override
        {
            FakeSoundTest::SetUp();
            TextureList.Init(GDX_TEXTURE_MAX);
            gSpriteManager.Init();
            for (int slot = 0; slot < 60; slot++)
                Fill(slot);
            m_Play = std::make_unique<cRPlayScreen>();
            m_Play->m_Character = 0;
            m_Level = std::make_unique<cRLevel>();
            m_Level->m_Host = &m_Host;
            m_Scene = std::make_unique<cRTitleScene>();
            m_Scene->Clear();
            m_Scene->m_Stage.m_Node.m_Level = m_Level.get();
            m_Scene->m_Links = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &m_Beat, nullptr};
            m_Scene->Init(1);
            m_Scene->m_Links.m_PlayScreen = m_Play.get();
        }

        // The effect of the last sample started; -1 for none.
        static int LastEffect()
        {
            const cAudioFakeCall* call = AudioFakeLast(AUDIO_FAKE_SAMPLE_GET_CHANNEL);
            if (!call)
                return -1;
            for (int slot = 0; slot < 60; slot++)
                if (gSoundSlots[slot].m_Sample == AudioHandle(call->m_A))
                    return slot;
            return -1;
        }

        static int Sparkles()
        {
            int count = 0;
            for (int layer = 0; layer < RSPRITE_LAYERS; layer++)
                for (cRSprite* s = gSpriteManager.m_LayerHeads[layer]; s; s = s->m_Next)
                    count += s->m_OwnerId == RTITLE_SPARKLE_OWNER;
            return count;
        }

        // One tick of the scene at the four-beat phase.
        void Tick(float phase)
        {
            m_Beat.m_QuarterPhase = phase;
            m_Scene->Process();
            m_Tick += 10;
        }

        // One tick of a creature's own, as the node list runs it.
        void TickCreature(cRTitleGlimmet& node)
        {
            m_Host.m_Tick++;
            node.Process();
        }

        static bool Visible(const cRSprite* sprite) { return sprite && (sprite->m_Flags & RSPRITE_VISIBLE); }

        // The sprites in use on the layer.
        static int CountSprites(int layer)
        {
            int n = 0;
            for (const cRSprite* s = gSpriteManager.m_LayerHeads[layer]; s; s = s->m_Next)
                n++;
            return n;
        }

        cRMusicBeat m_Beat;
        GlowHost m_Host;
        std::unique_ptr<cRLevel> m_Level;
        std::unique_ptr<cRPlayScreen> m_Play;
        std::unique_ptr<cRTitleScene> m_Scene;
    };

    TEST_F(TitleSceneTest, ModesSetTheFrontRowsDanceWeights)
    {
        const float weights[6][5][2] = {
            {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1}},
            {{1, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 1}}, {{1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}},
            {{1, 0}, {1, 1}, {1, 1}, {1, 1}, {0, 1}}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
        };
        for (int mode = 0; mode < 6; mode++)
        {
            SCOPED_TRACE(mode);
            m_Scene->m_Beat = 1;
            m_Scene->SetMode(mode);
            EXPECT_EQ(m_Scene->m_Mode, mode);
            EXPECT_EQ(m_Scene->m_Beat, 0);
            for (int i = 0; i < 5; i++)
                for (const cRTitleGlimmet& node : m_Scene->m_Creatures[i])
                {
                    EXPECT_EQ(node.m_DanceWeight[0], weights[mode][i][0]) << i;
                    EXPECT_EQ(node.m_DanceWeight[1], weights[mode][i][1]) << i;
                }
        }
        // Any other mode changes only the mode.
        m_Scene->SetMode(7);
        EXPECT_EQ(m_Scene->m_Mode, 7);
        EXPECT_EQ(m_Scene->m_Creatures[2][0].m_DanceWeight[0], 1.0f);
    }

    // Rising through zero is the first half's beat; wrapping from +π to −π the second's,
    // the angle lowered by 2π for that tick.
    TEST_F(TitleSceneTest, BeatAcrossZeroAndTheWrap)
    {
        const float pi = float(M_PI);
        const struct
        {
            float from, to;       // four-beat phases
            int beat, half;
            float angle;
        } cases[] = {
            {-0.1f, 0.1f, 1, 0, 0.2f * pi},
            {0.1f, 0.2f, 0, -1, 0.4f * pi},
            {0.45f, -0.45f, 1, 1, -0.9f * pi - 2.0f * pi},
            {-0.45f, -0.4f, 0, -1, -0.8f * pi},
            {-0.2f, 0.0f, 1, 0, 0.0f},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
            m_Scene->m_BeatHalf = 5;
            m_Scene->FollowBeat(c.from);
            m_Scene->m_Beat = 0;
            m_Scene->m_BeatHalf = -1;
            m_Scene->FollowBeat(c.to);
            EXPECT_EQ(m_Scene->m_Beat, c.beat);
            EXPECT_EQ(m_Scene->m_BeatHalf, c.half);
            EXPECT_NEAR(m_Scene->m_BeatAngle, c.angle, 1e-4);
        }
    }

    // A requested mode waits for the tick after a beat.
    TEST_F(TitleSceneTest, RequestedModeWaitsForTheBeat)
    {
        m_Scene->m_Running = 1;
        m_Scene->SetMode(1);
        Tick(-0.3f);
        m_Scene->RequestMode(3);
        Tick(-0.2f);
        Tick(-0.1f);
        EXPECT_EQ(m_Scene->m_Mode, 1);
        Tick(0.05f);   // the beat
        EXPECT_EQ(m_Scene->m_Mode, 1);
        Tick(0.1f);    // the tick after it
        EXPECT_EQ(m_Scene->m_Mode, 3);
        EXPECT_EQ(m_Scene->m_Creatures[2][0].m_DanceWeight[1], 1.0f);
    }

    TEST_F(TitleSceneTest, RingPlacement)
    {
        const float b = std::atan2(0.49f, 7.2f);
        const float pi = float(M_PI);
        const struct
        {
            int creature;
            float angle, radius, scale;
        } cases[] = {
            {5, 0.0f, 7.2f, 1.0f},
            {6, pi / 6.0f, 7.2f, 1.0f},
            {8, pi / 2.0f - b, 7.2f, 1.0f},
            {14, 9.0f * pi / 6.0f, 7.2f, 1.5f},
            {19, 3.0f * pi / 2.0f - 2.5f * b, 7.2f, 0.5f},
            {20, 3.0f * pi / 2.0f + 3.0f * b, 7.2f, 1.0f},
            {21, 0.0f, 4.2f, 1.0f},
            {22, pi, 4.2f, 1.0f},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.creature);
            for (const cRTitleGlimmet& node : m_Scene->m_Creatures[c.creature])
            {
                EXPECT_NEAR(node.m_Position.x, std::sin(c.angle) * c.radius, 1e-4);
                EXPECT_NEAR(node.m_Position.z, std::cos(c.angle) * c.radius, 1e-4);
                EXPECT_FLOAT_EQ(node.m_Position.y, 0.54f);
                EXPECT_FLOAT_EQ(node.m_Scale, c.scale);
                EXPECT_EQ(node.m_Mode, RTITLE_RING);
                EXPECT_EQ(node.m_Standing, 1);
            }
            const cRTitleGlimmet& creature = m_Scene->m_Creatures[c.creature][0];
            EXPECT_NEAR(creature.m_Matrix.m[12], creature.m_Position.x, 1e-4);
            EXPECT_NEAR(creature.m_Matrix.m[13], 0.5f, 1e-4);
            EXPECT_EQ(m_Scene->m_Creatures[c.creature][1].m_Partner, &creature);
        }
        // The front row hangs from its pivots.
        for (int i = 0; i < 5; i++)
        {
            const cRTitleGlimmet& node = m_Scene->m_Creatures[i][0];
            EXPECT_EQ(node.m_Mode, RTITLE_DANCING);
            EXPECT_FLOAT_EQ(node.m_Pivot.x, 2.0f - i);
            EXPECT_FLOAT_EQ(node.m_Pivot.y, 2.59f);
        }
    }

    // The pendulum and the reflection: a swing moves the creature sideways and up; its
    // reflection stands as far below the floor.
    TEST_F(TitleSceneTest, PendulumAndReflection)
    {
        cRTitleGlimmet& node = m_Scene->m_Creatures[0][0];
        cRTitleGlimmet& mirror = m_Scene->m_Creatures[0][1];
        for (float swing : {0.0f, 0.5f, -1.0f})
        {
            SCOPED_TRACE(swing);
            node.m_Swing = swing;
            node.Place();
            mirror.Place();
            const float turn = std::sin(swing) * 1.047f;
            EXPECT_NEAR(node.m_Matrix.m[12], 2.0f + 2.0f * std::sin(turn), 1e-4);
            EXPECT_NEAR(node.m_Matrix.m[13], 2.59f - 2.0f * std::cos(turn), 1e-4);
            EXPECT_NEAR(mirror.m_Matrix.m[12], node.m_Matrix.m[12], 1e-4);
            EXPECT_NEAR(mirror.m_Matrix.m[13], -node.m_Matrix.m[13] - 0.01f, 1e-4);
        }
    }

    // Of two creatures on the ray the nearer is hit; one beside the ray by more than 0.49
    // times its scale is missed.
    TEST_F(TitleSceneTest, ClickPicksTheNearerCreature)
    {
        auto put = [&](int creature, float x, float y, float z) {
            cRMatrix& m = m_Scene->m_Creatures[creature][0].m_Matrix;
            m.m[12] = x;
            m.m[13] = y;
            m.m[14] = z;
        };
        for (int c = 0; c < RTITLE_CREATURES; c++)
            put(c, 100.0f, 100.0f, 100.0f);
        const cRVector from = {0.0f, 0.0f, 10.0f}, to = {0.0f, 0.0f, -90.0f};
        EXPECT_EQ(m_Scene->PickCreature(from, to), -1);
        put(3, 0.0f, 0.3f, 0.0f);
        put(7, 0.2f, 0.0f, 4.0f);
        EXPECT_EQ(m_Scene->PickCreature(from, to), 7);
        put(7, 0.2f, 0.0f, -4.0f);
        EXPECT_EQ(m_Scene->PickCreature(from, to), 3);
        put(19, 0.0f, 0.0f, 5.0f);    // scale 0.5: 0.3 away is a miss
        put(19, 0.3f, 0.0f, 5.0f);
        EXPECT_EQ(m_Scene->PickCreature(from, to), 3);
        put(14, 0.6f, 0.0f, 6.0f);    // scale 1.5: 0.6 away is a hit
        EXPECT_EQ(m_Scene->PickCreature(from, to), 14);
        // Behind the camera does not count.
        put(14, 0.0f, 0.0f, 12.0f);
        EXPECT_EQ(m_Scene->PickCreature(from, to), 3);
    }

    // A click lights the creature, starts a hop unless one runs, and plays its voice by
    // kind and the player's character.
    TEST_F(TitleSceneTest, ClickedCreatureSpeaks)
    {
        const struct
        {
            int kind, character, voice;
        } cases[] = {
            {1, 0, 12},  {2, 0, 11},  {2, 1, 54},  {3, 1, 54},  {3, 0, 11},  {4, 0, 26},
            {6, 1, 53},  {9, 0, 40},  {12, 0, 41}, {18, 0, 47}, {20, 0, 50}, {21, 0, 49},
            {22, 0, 54}, {22, 1, 11}, {23, 0, 55}, {25, 1, 57}, {11, 0, 11}, {40, 0, 11},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " character " << c.character);
            cRTitleGlimmet& node = m_Scene->m_Creatures[9][0];
            node.m_Kind = c.kind;
            node.m_Lit = 0;
            node.m_Hop.Reset();
            m_Play->m_Character = c.character;
            AudioFakeClearCalls();
            m_Scene->ClickCreature(9);
            m_Tick += 10;
            EXPECT_EQ(LastEffect(), c.voice);
            EXPECT_EQ(node.m_Lit, 1);
            EXPECT_EQ(node.m_Hop.m_Kind, RHOP_CELEBRATE);
        }
        // Already hopping: the hop goes on, the voice plays.
        cRTitleGlimmet& node = m_Scene->m_Creatures[9][0];
        node.m_Hop.m_Kind = RHOP_AIRBORNE;
        AudioFakeClearCalls();
        m_Scene->ClickCreature(9);
        EXPECT_EQ(node.m_Hop.m_Kind, RHOP_AIRBORNE);
        EXPECT_NE(LastEffect(), -1);
    }

    // All 23 lit: the jingle once, then 24 sparkles every tick, on and on.
    TEST_F(TitleSceneTest, AllLitJingleOnceThenSparkles)
    {
        m_Scene->m_Running = 1;
        for (int c = 0; c < RTITLE_CREATURES - 1; c++)
            m_Scene->m_Creatures[c][0].m_Lit = 1;
        Tick(0.1f);
        EXPECT_EQ(m_Scene->m_AllLit, 0);
        EXPECT_EQ(Sparkles(), 0);
        m_Scene->m_Creatures[RTITLE_CREATURES - 1][0].m_Lit = 1;
        AudioFakeClearCalls();
        Tick(0.1f);
        EXPECT_EQ(m_Scene->m_AllLit, 1);
        EXPECT_EQ(LastEffect(), 14);
        EXPECT_EQ(Sparkles(), 24);
        AudioFakeClearCalls();
        Tick(0.1f);
        Tick(0.1f);
        EXPECT_EQ(LastEffect(), -1);
        EXPECT_EQ(Sparkles(), 72);
        m_Scene->Stop();
        EXPECT_EQ(Sparkles(), 0);
    }

    // While hidden nothing moves; Show lets it go on.
    TEST_F(TitleSceneTest, HiddenSceneStandsStill)
    {
        m_Scene->m_Running = 1;
        m_Scene->m_CurbFade = 0.5f;
        m_Scene->Hide();
        Tick(0.1f);
        EXPECT_FLOAT_EQ(m_Scene->m_CurbFade, 0.5f);
        EXPECT_EQ(m_Scene->m_Creatures[0][0].m_Flags & RBOD_ACTIVE, 0u);
        m_Scene->Show();
        Tick(0.1f);
        EXPECT_LT(m_Scene->m_CurbFade, 0.5f);
        EXPECT_NE(m_Scene->m_Creatures[0][0].m_Flags & RBOD_ACTIVE, 0u);
    }

    // A creature shows its kind's body and halo and two eyes on the scene's layer, its
    // reflection on the reflection layer; still, it gives them back.
    TEST_F(TitleSceneTest, CreaturesGlowWithEyesAndHalo)
    {
        cRTitleGlimmet& creature = m_Scene->m_Creatures[6][0];
        cRTitleGlimmet& mirror = m_Scene->m_Creatures[6][1];
        creature.m_Kind = mirror.m_Kind = RGLIMMET_GREEN;
        TickCreature(creature);
        TickCreature(mirror);
        ASSERT_EQ(creature.m_Glow.m_Alive, 1);
        ASSERT_EQ(mirror.m_Glow.m_Alive, 1);
        EXPECT_EQ(CountSprites(RGLOW_LAYER), 4) << "halo, body and two eyes";
        EXPECT_EQ(CountSprites(RGLOW_LAYER_A), 4);
        ASSERT_NE(creature.m_Glow.m_Body, nullptr);
        EXPECT_EQ(creature.m_Glow.m_Body->m_ReferenceSlot, 95);
        EXPECT_EQ(creature.m_Glow.m_Halo->m_ReferenceSlot, RGLOW_HALO_SLOT);
        for (const cRSprite* sprite : {creature.m_Glow.m_Body, creature.m_Glow.m_Halo, creature.m_Glow.m_Eyes.m_Sprites[0],
                                       creature.m_Glow.m_Eyes.m_Sprites[1]})
            EXPECT_TRUE(Visible(sprite));
        // The body stands where the creature does, the sphere hidden behind the sprites.
        EXPECT_FLOAT_EQ(creature.m_Glow.m_Body->m_Position.x, creature.m_Matrix.m[12]);
        EXPECT_FLOAT_EQ(creature.m_Glow.m_Body->m_Position.y, creature.m_Matrix.m[13]);
        EXPECT_EQ(creature.m_Flags & RBOD_ACTIVE, 0u);
        EXPECT_LT(mirror.m_Glow.m_Body->m_Position.y, 0.0f);

        creature.m_Mode = RTITLE_STILL;
        TickCreature(creature);
        EXPECT_EQ(creature.m_Glow.m_Alive, 0);
        EXPECT_EQ(CountSprites(RGLOW_LAYER), 0);
        EXPECT_EQ(CountSprites(RGLOW_LAYER_A), 4);
    }

    // With 3D balls the sphere shows instead of the body picture; without eyes the eye
    // sprites stay hidden.
    TEST_F(TitleSceneTest, OptionsChooseSphereAndEyes)
    {
        const struct
        {
            uint32_t options;
            bool body, eyes, sphere;
        } cases[] = {
            {RGLOW_OPTION_EYES, true, true, false},
            {0, true, false, false},
            {RGLOW_OPTION_MODELS | RGLOW_OPTION_EYES, false, true, true},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.options);
            m_Host.m_Options = c.options;
            cRTitleGlimmet& creature = m_Scene->m_Creatures[7][0];
            creature.m_Kind = RGLIMMET_SILVER;
            creature.m_Glow.Stop();
            TickCreature(creature);
            EXPECT_EQ(Visible(creature.m_Glow.m_Body), c.body);
            EXPECT_TRUE(Visible(creature.m_Glow.m_Halo));
            EXPECT_EQ(Visible(creature.m_Glow.m_Eyes.m_Sprites[0]), c.eyes);
            EXPECT_EQ(Visible(creature.m_Glow.m_Eyes.m_Sprites[1]), c.eyes);
            EXPECT_EQ((creature.m_Flags & RBOD_ACTIVE) != 0, c.sphere);
        }
    }

    // Hidden for a capture the creatures leave the picture at once and stand still; shown,
    // they come back on their next tick. Stop gives every sprite back.
    TEST_F(TitleSceneTest, HideTakesTheGlowsOffAtOnceAndStopFreesThem)
    {
        for (cRTitleGlimmet(&pair)[2] : m_Scene->m_Creatures)
            for (cRTitleGlimmet& node : pair)
            {
                node.m_Kind = RGLIMMET_SILVER;
                TickCreature(node);
            }
        EXPECT_EQ(CountSprites(RGLOW_LAYER), 4 * RTITLE_CREATURES);
        cRTitleGlimmet& creature = m_Scene->m_Creatures[12][0];
        m_Scene->Hide();
        const cRVector before = creature.m_Glow.m_Body->m_Position;
        creature.m_Hop.m_Height = 1.0f;
        TickCreature(creature);
        for (const cRSprite* sprite : {creature.m_Glow.m_Body, creature.m_Glow.m_Halo, creature.m_Glow.m_Eyes.m_Sprites[0],
                                       creature.m_Glow.m_Eyes.m_Sprites[1]})
            EXPECT_FALSE(Visible(sprite));
        EXPECT_FLOAT_EQ(creature.m_Glow.m_Body->m_Position.y, before.y);
        m_Scene->Show();
        TickCreature(creature);
        EXPECT_TRUE(Visible(creature.m_Glow.m_Body));
        EXPECT_TRUE(Visible(creature.m_Glow.m_Eyes.m_Sprites[0]));

        cRBodList list;
        m_Scene->m_Links.m_List = &list;
        m_Scene->m_Running = 1;
        m_Scene->Stop();
        EXPECT_EQ(CountSprites(RGLOW_LAYER), 0);
        EXPECT_EQ(CountSprites(RGLOW_LAYER_A), 0);
    }

    // A glow whose sprites the pool took back (a level's sprites killed) starts again.
    TEST_F(TitleSceneTest, GlowLostToThePoolStartsAgain)
    {
        cRTitleGlimmet& creature = m_Scene->m_Creatures[8][0];
        creature.m_Kind = RGLIMMET_SILVER;
        TickCreature(creature);
        gSpriteManager.KillMarked();
        ASSERT_EQ(creature.m_Glow.m_Body, nullptr);
        TickCreature(creature);
        ASSERT_NE(creature.m_Glow.m_Body, nullptr);
        EXPECT_TRUE(Visible(creature.m_Glow.m_Body));
        EXPECT_EQ(CountSprites(RGLOW_LAYER), 4);
    }

    // The ring looks at the front row in the first beat half, at the camera's start in the
    // second, and at the moving camera while it hops.
    TEST_F(TitleSceneTest, RingEyesFollowTheBeatHalf)
    {
        auto screen = std::make_unique<cRScreen>();
        screen->m_Camera.m_Matrix.SetIdentity();
        screen->m_Camera.m_Matrix.m[12] = 3.0f;
        screen->m_Camera.m_Matrix.m[13] = 5.0f;
        screen->m_Camera.m_Matrix.m[14] = 9.0f;
        m_Scene->m_Links.m_Screen = screen.get();
        m_Scene->m_Running = 1;
        Tick(0.1f);
        cRTitleGlimmet& creature = m_Scene->m_Creatures[10][0];
        creature.m_Kind = RGLIMMET_SILVER;
        const cRVector cameraStart = m_Scene->m_LookTargets[1];
        const struct
        {
            int half;
            bool hopping;
            cRVector target;
        } cases[] = {
            {0, false, m_Scene->m_LookTargets[0]},
            {0, true, m_Scene->m_LookTargets[0]},
            {1, false, cameraStart},
            {1, true, {3.0f, 5.0f, 9.0f}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "half " << c.half << " hopping " << c.hopping);
            m_Scene->m_BeatHalf = c.half;
            creature.m_Hop.m_Kind = c.hopping ? RHOP_AIRBORNE : RHOP_IDLE;
            creature.m_Hop.m_Speed = creature.m_Hop.m_Height = 0.0f;
            creature.m_Glow.m_Eyes.m_Snap = 1;
            TickCreature(creature);
            creature.m_Hop.m_Kind = c.hopping ? RHOP_AIRBORNE : RHOP_IDLE;
            ASSERT_NE(creature.m_LookTarget, nullptr);
            EXPECT_FLOAT_EQ(creature.m_LookTarget->x, c.target.x);
            EXPECT_FLOAT_EQ(creature.m_LookTarget->y, c.target.y);
            EXPECT_FLOAT_EQ(creature.m_LookTarget->z, c.target.z);
            // The eyes turn to it: their forward axis points from the creature at the target.
            cRVector to = {c.target.x - creature.m_Matrix.m[12], c.target.y - creature.m_Matrix.m[13],
                           c.target.z - creature.m_Matrix.m[14]};
            to.Normalise();
            const float* eye = creature.m_Glow.m_Eyes.m_Matrix.m;
            EXPECT_GT(eye[8] * to.x + eye[9] * to.y + eye[10] * to.z, 0.999f);
        }
    }

    // Mode 6 looks at the point under the pointer mirrored (640 − x, 240 − y), 500 behind
    // the camera: the pointer's side is kept, and the eyes look back past the viewer, level
    // with the camera while the pointer is at the top.
    TEST_F(TitleSceneTest, MirroredModeLooksAtTheMirroredPointer)
    {
        auto screen = std::make_unique<cRScreen>();
        screen->m_Camera.m_Matrix.SetIdentity();
        screen->m_Camera.SetFieldOfView(90.0f);
        m_Scene->m_Links.m_Screen = screen.get();
        cRTitleGlimmet& preview = m_Scene->m_Creatures[0][0];
        preview.m_Mode = RTITLE_MIRRORED;
        preview.m_Kind = RGLIMMET_GOLD;
        const struct
        {
            float x, y;           // the pointer
            cRVector direction;   // of the looked-at point from the camera, unnormalised
        } cases[] = {
            {320.0f, 0.0f, {0.0f, 0.0f, -1.0f}},
            {320.0f, 240.0f, {0.0f, -1.0f, -1.0f}},
            {560.0f, 0.0f, {-1.0f, 0.0f, -1.0f}},
            {80.0f, 480.0f, {1.0f, -2.0f, -1.0f}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
            screen->m_Pointer.m_X = c.x;
            screen->m_Pointer.m_Y = c.y;
            TickCreature(preview);
            ASSERT_EQ(preview.m_LookTarget, &preview.m_MirrorPoint);
            cRVector expected = c.direction;
            expected.Normalise();
            const cRVector& at = preview.m_MirrorPoint;
            EXPECT_NEAR(at.x, expected.x * 500.0f, 0.2f);
            EXPECT_NEAR(at.y, expected.y * 500.0f, 0.2f);
            EXPECT_NEAR(at.z, expected.z * 500.0f, 0.2f);
        }
        // It stays where it stands, at its hop's height.
        preview.m_Hop.m_Kind = RHOP_IDLE;
        preview.m_Matrix.m[12] = -0.8f;
        preview.m_Hop.m_Height = 0.25f;
        preview.Place();
        EXPECT_FLOAT_EQ(preview.m_Matrix.m[12], -0.8f);
        EXPECT_FLOAT_EQ(preview.m_Matrix.m[13], 0.25f);
    }
}
