// The screen transition: its states, the capture with the motion blur it borrows, the fade
// curve and end, the ripple grid and its end, and what Draw queues.

#include "gdx/REffect.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "shell/RFile.h"
#include "shell/RMathsTables.h"
#include "tests/gdx/GdxFixture.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
    // The callbacks handed to the effect in SetUp capture nothing, so they report through these
    // globals: the two counters record pointer calls, and gMoonStep is the step the effect is
    // told. SetUp zeroes all three for every test.
    int gShown, gHidden, gMoonStep;

    // The grid is stored column by column, so an index is column * REFFECT_GRID + row. Columns and
    // rows run from 0 to 32, which puts the middle of the screen at column 16, row 16.
    const int CENTRE_POINT = 16 * REFFECT_GRID + 16;

    class EffectTest : public GdxFixture
    {
    protected:
        // Order matters here. The working directory moves to a fresh folder before anything
        // touches a file, because the capture is written to the relative path Data/Effect.bmp.
        void SetUp() override
        {
            GdxFixture::SetUp();
            m_Before = std::filesystem::current_path();
            // mkdtemp overwrites the X characters in place, so this must be a writable array and
            // not a pointer to a literal.
            char pattern[] = "/tmp/qx-effect-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_Folder = pattern;
            std::filesystem::current_path(m_Folder);
            RShellInitMaths();
            StartDevice();
            TextureList.Init(GDX_TEXTURE_MAX);
            gSpriteManager.Init();
            // The sprite manager is a global that outlives a single test, so references left by an
            // earlier one are wiped. The cast to void* tells the compiler that the bytewise clear
            // is intended.
            memset(static_cast<void*>(gSpriteManager.m_References), 0, sizeof gSpriteManager.m_References);
            gSpriteManager.AddReferenceEx("Sprites/Black.tga", 1, 0x8000000, 0, 0, 1, 1);
            gShown = gHidden = gMoonStep = 0;
            // Must come before SetImports, since clearing the effect afterwards would wipe the
            // callbacks as well.
            memset(static_cast<void*>(&m_Effect), 0, sizeof m_Effect);
            cEffectImports imports = {};
            imports.ShowPointer = [](bool visible) { (visible ? gShown : gHidden)++; };
            imports.MoonPictureStep = [] { return gMoonStep; };
            m_Effect.SetImports(imports);
            m_Effect.Init();
            // Runs after m_Effect.Init, so the capture slot registered there is already in place
            // when the textures are loaded.
            GDX.LoadAllTextures();
            // A requested capture stays pending while this is 0, so without it no test would get
            // past REFFECT_CAPTURE_REQUESTED.
            gPrintEnabled = 1;
            cRFont::ResetQueue();
        }
        // Leaves the temporary folder before deleting it, so that the process is not left in a
        // directory that no longer exists, and puts the global print flag back to 0.
        void TearDown() override
        {
            gPrintEnabled = 0;
            std::filesystem::current_path(m_Before);
            std::filesystem::remove_all(m_Folder);
            GdxFixture::TearDown();
        }
        // A transition past its capture, as if the grab had worked.
        void Running(bool ripple)
        {
            if (ripple)
                m_Effect.StartRipple();
            else
                m_Effect.Start();
            // Forcing the state skips the two Process calls a real capture takes. The start also
            // set m_SuppressPresent, which has to be cleared too, or Process would not advance the
            // transition.
            m_Effect.m_State = REFFECT_RUNNING;
            GDX.m_SuppressPresent = 0;
        }
        // Ticks of Process until the effect is idle (at most limit).
        int TicksToIdle(int limit)
        {
            for (int tick = 1; tick <= limit; tick++)
            {
                m_Effect.Process();
                if (m_Effect.m_State == REFFECT_IDLE)
                    return tick;
            }
            return -1;
        }
        // Empties the queue first, so the count covers one Draw only. The entries stay queued
        // after the return, which lets a test read them through cRFont::Entry, counting from 0.
        int Queued()
        {
            cRFont::ResetQueue();
            m_Effect.Draw();
            return cRFont::QueueCount();
        }

        cREffect m_Effect;
        std::filesystem::path m_Before, m_Folder;
    };

    TEST_F(EffectTest, InitRegistersTheCaptureSlot)
    {
        const cRSpriteRef* slot = gSpriteManager.Reference(REFFECT_SLOT);
        // An assert rather than an expect, because the lines below dereference the texture.
        ASSERT_NE(slot->m_Texture, nullptr);
        EXPECT_STREQ(slot->m_Texture->m_FileName, "Data/Effect.bmp");
        EXPECT_EQ(slot->m_Texture, m_Effect.m_Texture);
        EXPECT_EQ(slot->m_Texture->m_Flags, 0x18A00400u);
        EXPECT_EQ(slot->m_UScale, 1.0f);
        EXPECT_EQ(slot->m_VScale, 1.0f);
        EXPECT_EQ(m_Effect.m_State, REFFECT_IDLE);
    }

    TEST_F(EffectTest, ASecondStartLeavesTheFirstTransitionAlone)
    {
        m_Effect.Start();
        EXPECT_EQ(m_Effect.m_State, REFFECT_CAPTURE_REQUESTED);
        EXPECT_EQ(GDX.m_SuppressPresent, 1);
        EXPECT_FLOAT_EQ(m_Effect.m_Speed, 1.0f / 54.0f);
        // A running state with progress at 0.5 is something a fresh start would not leave behind,
        // so any restart shows up in the checks below.
        m_Effect.m_State = REFFECT_RUNNING;
        m_Effect.m_Progress = 0.5f;
        // StartRipple is tried as well because it could change the kind of transition without
        // restarting it; m_Ripple staying 0 rules that out.
        for (auto start : {&cREffect::Start, &cREffect::StartRipple})
        {
            (m_Effect.*start)();
            EXPECT_EQ(m_Effect.m_State, REFFECT_RUNNING);
            EXPECT_EQ(m_Effect.m_Progress, 0.5f);
            EXPECT_EQ(m_Effect.m_Ripple, 0);
        }
    }

    TEST_F(EffectTest, TheCaptureWaitsForADrawnTick)
    {
        m_Effect.Start();
        // With printing off, any number of ticks must leave the request pending and the motion
        // blur lock untaken. The first tick with printing on moves it forward.
        gPrintEnabled = 0;
        m_Effect.Process();
        m_Effect.Process();
        EXPECT_EQ(m_Effect.m_State, REFFECT_CAPTURE_REQUESTED);
        EXPECT_EQ(GDX.m_MotionBlurLock, 0);
        gPrintEnabled = 1;
        m_Effect.Process();
        EXPECT_EQ(m_Effect.m_State, REFFECT_CAPTURING);
    }

    // The capture borrows motion blur for one frame and gives back the player's setting.
    TEST_F(EffectTest, CaptureBorrowsMotionBlurAndGivesItBack)
    {
        struct
        {
            bool m_Ripple;
            uint8_t m_PlayerBlur;
        } const cases[] = {{false, 0}, {false, 1}, {true, 0}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_Ripple ? "ripple" : "fade") + " blur " + std::to_string(c.m_PlayerBlur));
            gShown = gHidden = 0;
            gConfig.m_MotionBlur = c.m_PlayerBlur;
            // ROPTION_EYES is an unrelated bit, set in every case to show that borrowing and
            // giving back change the motion blur bit alone.
            gConfig.m_Options = c.m_PlayerBlur ? ROPTION_MOTIONBLUR | ROPTION_EYES : ROPTION_EYES;
            // 3 differs from both the 0 expected during the capture and the 1 expected after it,
            // so each of those checks proves that a value was written.
            gConfig.m_MotionBlurOpacity = 3;
            c.m_Ripple ? m_Effect.StartRipple() : m_Effect.Start();
            // The first tick after a start takes the motion blur lock and turns the blur on. The
            // picture itself is grabbed by the next tick.
            m_Effect.Process();
            EXPECT_EQ(m_Effect.m_State, REFFECT_CAPTURING);
            EXPECT_STREQ(GDX.m_MotionBlurOwner, "Effect");
            EXPECT_EQ(gConfig.m_MotionBlur, 1);
            EXPECT_TRUE(gConfig.m_Options & ROPTION_MOTIONBLUR);
            EXPECT_EQ(gConfig.m_MotionBlurOpacity, 0);
            // Only the fade hides the pointer, and it shows it again after the grab; the ripple
            // leaves it alone.
            EXPECT_EQ(gHidden, c.m_Ripple ? 0 : 1);

            // The frame between the two ticks goes into the render texture.
            GDX.BeginRenderTexture(false);
            GDX.ComposeRenderTexture();
            // The second tick grabs the composed frame, saves it and hands back the lock, the
            // settings and presentation before the transition starts running.
            m_Effect.Process();
            EXPECT_EQ(m_Effect.m_State, REFFECT_RUNNING);
            EXPECT_TRUE(std::filesystem::exists("Data/Effect.bmp"));
            EXPECT_EQ(GDX.m_MotionBlurLock, 0);
            EXPECT_EQ(gConfig.m_MotionBlur, c.m_PlayerBlur);
            EXPECT_EQ((gConfig.m_Options & ROPTION_MOTIONBLUR) != 0, c.m_PlayerBlur != 0);
            EXPECT_TRUE(gConfig.m_Options & ROPTION_EYES);
            EXPECT_EQ(gConfig.m_MotionBlurOpacity, 1);
            EXPECT_EQ(GDX.m_SuppressPresent, 0);
            EXPECT_EQ(gShown, c.m_Ripple ? 0 : 1);
            GDX.DropRenderTexture();
            // A start is ignored while a transition is running, so the next case needs the effect
            // idle again.
            m_Effect.m_State = REFFECT_IDLE;
        }
    }

    // Without a captured picture there is nothing to fade: the transition ends at once and
    // everything it borrowed is given back. An old picture is never shown instead.
    TEST_F(EffectTest, AFailedGrabSkipsTheTransition)
    {
        std::filesystem::create_directories("Data");
        // A stale file at the capture path makes sure that its mere existence is not taken for a
        // successful grab.
        std::ofstream("Data/Effect.bmp") << "an old capture";
        gConfig.m_MotionBlur = 0;
        m_Effect.Start();
        m_Effect.Process();
        LogCapture log;
        m_Effect.Process();   // no frame went into a render texture
        EXPECT_NE(log.Text().find("Screen Grab from 0 Surface."), std::string::npos);
        EXPECT_EQ(m_Effect.m_State, REFFECT_IDLE);
        EXPECT_EQ(GDX.m_SuppressPresent, 0);
        EXPECT_EQ(GDX.m_MotionBlurLock, 0);
        EXPECT_EQ(gConfig.m_MotionBlur, 0);
        EXPECT_EQ(gShown, 1);
        EXPECT_EQ(Queued(), 0);
        // A new transition can start.
        m_Effect.Start();
        EXPECT_EQ(m_Effect.m_State, REFFECT_CAPTURE_REQUESTED);
    }

    // Someone else holds motion blur: the capture goes on in their render texture and leaves
    // their lock and settings as they were.
    TEST_F(EffectTest, ARefusedMotionBlurIsNotReleasedByTheEffect)
    {
        GDX.SetMotionBlur(true, "Thumbnail");
        // 2 is neither the 0 the effect sets when it borrows the blur nor the 1 it leaves
        // afterwards, so a change by the effect would be noticed.
        gConfig.m_MotionBlurOpacity = 2;
        m_Effect.Start();
        LogCapture log;
        m_Effect.Process();
        EXPECT_NE(log.Text().find("Attempt to alter locked Motion Blur Flag. New Effect    Old Thumbnail"),
                  std::string::npos);
        // The grab needs only a composed render texture, whoever holds the lock, so the transition
        // still reaches its running state.
        GDX.BeginRenderTexture(false);
        GDX.ComposeRenderTexture();
        m_Effect.Process();
        EXPECT_EQ(m_Effect.m_State, REFFECT_RUNNING);
        // The effect may release only a lock it obtained itself. Releasing regardless would switch
        // the blur off under its holder.
        EXPECT_EQ(GDX.m_MotionBlurLock, 1);
        EXPECT_STREQ(GDX.m_MotionBlurOwner, "Thumbnail");
        EXPECT_EQ(gConfig.m_MotionBlur, 1);
        EXPECT_TRUE(gConfig.m_Options & ROPTION_MOTIONBLUR);
        EXPECT_EQ(gConfig.m_MotionBlurOpacity, 2);
        GDX.DropRenderTexture();
    }

    // 1/54 added up in single precision is still just below 1 after 54 ticks.
    TEST_F(EffectTest, TheFadeEndsOnTheTickProgressPassesOne)
    {
        Running(false);
        for (int tick = 1; tick <= 54; tick++)
            m_Effect.Process();
        EXPECT_EQ(m_Effect.m_State, REFFECT_RUNNING);
        EXPECT_LT(m_Effect.m_Progress, 1.0f);
        EXPECT_GT(m_Effect.m_Progress, 0.9999f);
        m_Effect.Process();
        EXPECT_EQ(m_Effect.m_State, REFFECT_IDLE);
        // The exact comparison shows that progress is clamped: 55 steps of 1/54 would otherwise
        // give about 1.0185.
        EXPECT_EQ(m_Effect.m_Progress, 1.0f);
        EXPECT_EQ(Queued(), 0);
    }

    TEST_F(EffectTest, NothingRunsWhilePresentationIsSuppressed)
    {
        Running(false);
        // Set after Running, which clears the flag. While it is set, a tick leaves progress at 0
        // even though the state is running.
        GDX.m_SuppressPresent = 1;
        m_Effect.Process();
        EXPECT_EQ(m_Effect.m_Progress, 0.0f);
        Running(true);
        m_Effect.m_State = REFFECT_RUNNING;
        GDX.m_SuppressPresent = 1;
        m_Effect.Process();
        EXPECT_EQ(m_Effect.m_Time, 0.0f);
    }

    // Alpha 1 − clamp(progress × 1.2 − 0.1): opaque for the first twelfth, gone at eleven twelfths.
    TEST_F(EffectTest, FadeQuadAlphaFollowsTheCurve)
    {
        // For example, 0.25 gives 0.25 × 1.2 − 0.1 = 0.2, so alpha is 0.8. Progress 0 gives −0.1
        // and progress 1 gives 1.1, which exercise the clamp at both ends.
        struct
        {
            float m_Progress, m_Alpha;
        } const cases[] = {
            {0.0f, 1.0f}, {1.0f / 12, 1.0f}, {0.25f, 0.8f}, {0.5f, 0.5f}, {11.0f / 12, 0.0f}, {1.0f, 0.0f},
        };
        Running(false);
        for (const auto& c : cases)
        {
            m_Effect.m_Progress = c.m_Progress;
            // Draw works from m_Progress directly, so no tick is needed between cases. The quad is
            // queued even at alpha 0, because the state is still running.
            ASSERT_EQ(Queued(), 1);
            const cRPrintEntry& e = cRFont::Entry(0);
            EXPECT_NEAR(e.m_Colour1.a, c.m_Alpha, 1e-5f) << c.m_Progress;
            EXPECT_EQ(e.m_Colour1.r, 1.0f);
            EXPECT_EQ(e.m_SpriteSlot, REFFECT_SLOT);
            EXPECT_EQ(e.m_Blend, 17);
            EXPECT_EQ(e.m_Kind & RFONT_LAYER_MASK, 0x01000000u);
            EXPECT_FLOAT_EQ(e.m_Corner1.x, -0.5f);
            EXPECT_FLOAT_EQ(e.m_Corner1.y, -0.5f);
            EXPECT_FLOAT_EQ(e.m_Width, 640.0f);
            EXPECT_FLOAT_EQ(e.m_Height, 480.0f);
        }
    }

    TEST_F(EffectTest, NoFadeQuadWhileTheMoonPictureIsRendered)
    {
        Running(false);
        struct
        {
            // Only steps 3 and 4 hold the quad back; 2 and 5 check the neighbours on either side.
            int m_Step, m_Quads;
        } const cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 1}};
        for (const auto& c : cases)
        {
            gMoonStep = c.m_Step;
            EXPECT_EQ(Queued(), c.m_Quads) << "step " << c.m_Step;
        }
    }

    TEST_F(EffectTest, GridCornerAndCentrePoints)
    {
        m_Effect.BuildGrid();
        const cREffectPoint& corner = m_Effect.m_Grid[0];
        EXPECT_FLOAT_EQ(corner.m_Position.x, -320.0f);
        EXPECT_FLOAT_EQ(corner.m_Position.y, -240.0f);
        // The distance from the centre is sqrt(320² + 240²) = 400, plus 0.01. The same 0.01 is the
        // whole radius of the centre point, which therefore never has a radius of zero.
        EXPECT_NEAR(corner.m_Radius, 400.01f, 1e-3f);
        EXPECT_FLOAT_EQ(corner.m_U, 0.0f);
        const cREffectPoint& last = m_Effect.m_Grid[REFFECT_POINTS - 1];
        EXPECT_FLOAT_EQ(last.m_Position.x, 320.0f);
        EXPECT_FLOAT_EQ(last.m_Position.y, 240.0f);
        EXPECT_FLOAT_EQ(last.m_U, 1.0f);
        EXPECT_FLOAT_EQ(last.m_V, 1.0f);
        // Cells are 20 by 15 units, so column 32 gives x = −320 + 640 and row 16 gives y = −240 +
        // 240.
        const cREffectPoint& right = m_Effect.m_Grid[32 * REFFECT_GRID + 16];   // (320, 0)
        // The angle is measured so that x = r sin(angle): at π/2 the sine is 1 and x is the full
        // radius.
        EXPECT_NEAR(right.m_StartAngle, static_cast<float>(M_PI / 2), 1e-3f);

        // A copy, as is the corner below, so stepping them leaves m_Grid untouched.
        cREffectPoint centre = m_Effect.m_Grid[CENTRE_POINT];
        EXPECT_FLOAT_EQ(centre.m_Radius, 0.01f);
        EXPECT_FLOAT_EQ(centre.m_U, 0.5f);
        // The centre sets off on the first tick, the corner only after a second.
        centre.Step(1.0f);
        EXPECT_GT(centre.m_Progress, 0.0f);
        cREffectPoint far = corner;
        for (int t = 1; t <= 60; t++)
        {
            far.Step(static_cast<float>(t));
            ASSERT_EQ(far.m_Progress, 0.0f) << t;
            ASSERT_NEAR(far.m_Position.x, -320.0f, 0.05f) << t;   // r sin(start angle), by the table
        }
        far.Step(61.0f);
        EXPECT_GT(far.m_Progress, 0.0f);
    }

    // The ripple ends on the tick on which its last point (the corners, farthest out)
    // arrives, and nothing of it is queued from that tick on.
    TEST_F(EffectTest, TheRippleEndsWhenTheLastPointArrives)
    {
        Running(true);
        int tick = 0;
        // The limit of 1000 ends the loop if the ripple never finishes; the tick check below then
        // fails instead of the test hanging.
        while (m_Effect.m_State == REFFECT_RUNNING && tick < 1000)
        {
            tick++;
            m_Effect.Process();
            if (m_Effect.m_State == REFFECT_RUNNING)
            {
                ASSERT_LT(m_Effect.m_FadeAmount, 1.0f) << tick;
                ASSERT_EQ(Queued(), 32 * 32 + 1) << tick;
            }
        }
        EXPECT_EQ(tick, 181);
        // Points closer in arrive earlier and must then stay at exactly 1 until the corners catch
        // up.
        for (const cREffectPoint& p : m_Effect.m_Grid)
            EXPECT_EQ(p.m_Progress, 1.0f);
        EXPECT_NEAR(m_Effect.m_FadeAmount, 1.0f, 1e-4f);
        EXPECT_EQ(Queued(), 0);
    }

    TEST_F(EffectTest, RippleQueuesItsCellsThenTheBlackQuad)
    {
        Running(true);
        // By 70 ticks even the corners have set off, since they wait 60, and the end at tick 181
        // is still far away. The cell is thus compared with moved points, not with the grid at
        // rest.
        for (int t = 0; t < 70; t++)
            m_Effect.Process();
        ASSERT_EQ(Queued(), 32 * 32 + 1);
        float fade = m_Effect.m_FadeAmount;
        EXPECT_GT(fade, 0.0f);
        // The first cell: points (0, 0), (1, 0), (1, 1), (0, 1).
        const cRPrintEntry& cell = cRFont::Entry(0);
        const cREffectPoint* g = m_Effect.m_Grid;
        EXPECT_EQ(cell.m_SpriteSlot, REFFECT_SLOT);
        EXPECT_EQ(cell.m_Blend, 17);
        // Grid positions are centred on (0, 0) while the queue counts from the top left, hence the
        // shift by half of 640 and 480. A corner at rest, (−320, −240), would land on (0, 0).
        EXPECT_FLOAT_EQ(cell.m_Corner1.x, g[0].m_Position.x + 320.0f);
        EXPECT_FLOAT_EQ(cell.m_Corner1.y, g[0].m_Position.y + 240.0f);
        // The corners go round the cell: one column on is REFFECT_GRID entries further, one row
        // down is the next entry.
        EXPECT_FLOAT_EQ(cell.m_Corner2.x, g[REFFECT_GRID].m_Position.x + 320.0f);
        EXPECT_FLOAT_EQ(cell.m_Corner3.y, g[REFFECT_GRID + 1].m_Position.y + 240.0f);
        EXPECT_FLOAT_EQ(cell.m_Corner4.x, g[1].m_Position.x + 320.0f);
        EXPECT_FLOAT_EQ(cell.m_U0, 0.0f);
        EXPECT_FLOAT_EQ(cell.m_V0, 0.0f);
        // Texture coordinates stay fixed to the cell while its corners move, which is what
        // distorts the picture.
        EXPECT_FLOAT_EQ(cell.m_U1, 1.0f / 32);
        EXPECT_FLOAT_EQ(cell.m_V1, 1.0f / 32);
        EXPECT_FLOAT_EQ(cell.m_Colour1.a, 1.0f - fade);
        // The last cell ends at the bottom-right point.
        const cRPrintEntry& lastCell = cRFont::Entry(32 * 32 - 1);
        EXPECT_FLOAT_EQ(lastCell.m_U1, 1.0f);
        EXPECT_FLOAT_EQ(lastCell.m_V1, 1.0f);
        // Queued last, so drawn first: under the cells and over all the screens queue later.
        const cRPrintEntry& black = cRFont::Entry(32 * 32);
        EXPECT_EQ(black.m_SpriteSlot, REFFECT_BLACK_SLOT);
        EXPECT_EQ(black.m_Blend, 0);
        EXPECT_EQ(black.m_Colour1.r, 0.0f);
        // The black quad stays opaque; the picture darkens because the cells above it lose alpha.
        EXPECT_EQ(black.m_Colour1.a, 1.0f);
        EXPECT_FLOAT_EQ(black.m_Corner1.x, 0.0f);
        EXPECT_FLOAT_EQ(black.m_Width, 640.0f);
    }

    TEST_F(EffectTest, IdleAndCapturingDrawNothing)
    {
        // The three checks cover idle, capture requested and capturing, in that order. The single
        // tick between the last two is enough because printing is enabled.
        EXPECT_EQ(Queued(), 0);
        m_Effect.Start();
        EXPECT_EQ(Queued(), 0);
        m_Effect.Process();
        EXPECT_EQ(Queued(), 0);
    }
}
