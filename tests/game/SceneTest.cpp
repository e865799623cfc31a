// The scene round every screen: the overlays on the print queue (fade-in, screen edge,
// star frame, letterbox bars, dimmer, star popup), the backdrop's choice of picture,
// cross-fade, visibility and drift, the screen camera's orbit and the level's camera swing.

#include "game/RGame.h"

#include "core/RMainLoop.h"
#include "gdx/GTexture.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "shell/Config.h"
#include "tests/support/TrackedMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    // Every fixed sprite slot the scene draws has a picture, so the queue takes its quads.
    class SceneFixture : public ::testing::Test
    {
    protected:
        // The game's tracked blocks go when the test ends.
        TrackedMemory m_Memory;

        // Points the sprite slots at one test texture, after saving each reference, and empties
        // the shared print queue. Tests then draw and count the queue's entries by slot. The
        // globals changed here are put back in TearDown, so later tests see them as they were.
        void SetUp() override
        {
            RShellInitMaths();
            m_SavedOptions = gConfig.m_Options;
            m_SavedBlur = gConfig.m_MotionBlur;
            // Motion blur changes how dark the dimmer is, so it starts off and a test that needs
            // it turns it on.
            gConfig.m_MotionBlur = 0;
            for (int slot : {1, 9, 10, 71, 72, 77, 86, 152, 166, 167, 168, 169, 170, 286, 293, 294, 298})
            {
                // The old reference must be saved before the next line overwrites it.
                m_Saved.push_back({slot, gSpriteManager.m_References[slot]});
                gSpriteManager.m_References[slot] = {&m_Texture, 0.0f, 0.0f, 1.0f, 1.0f};
            }
            m_Texture.m_Width = m_Texture.m_Height = 64;
            cRFont::ResetQueue();
            gPrintEnabled = 1;
        }
        // Runs for tests with and without a game. The references go back here because they point
        // to m_Texture, which ends with the fixture.
        void TearDown() override
        {
            cRFont::ResetQueue();
            gPrintEnabled = 0;
            for (auto& saved : m_Saved)
                gSpriteManager.m_References[saved.first] = saved.second;
            gConfig.m_Options = m_SavedOptions;
            gConfig.m_MotionBlur = m_SavedBlur;
            // The game speed test sets this global, and later tests count ticks at the normal
            // pace.
            gMainLoop.m_GameSpeedFlag = 0;
            DeleteGame();
        }

        // Gives copies in queue order, so the index tells which quad was queued first and the
        // entries stay usable after ResetQueue.
        std::vector<cRPrintEntry> EntriesOf(int slot)
        {
            std::vector<cRPrintEntry> found;
            for (int i = 0; i < cRFont::QueueCount(); i++)
                if (cRFont::Entry(i).m_SpriteSlot == slot)
                    found.push_back(cRFont::Entry(i));
            return found;
        }

        cRTexture m_Texture = {};
        std::vector<std::pair<int, cRSpriteRef>> m_Saved;
        uint32_t m_SavedOptions = 0;
        uint8_t m_SavedBlur = 0;
    };

    class OverlayTest : public SceneFixture
    {
    protected:
        void SetUp() override
        {
            SceneFixture::SetUp();
            m_Overlay.Reset();
            // At 1 the loading picture is no longer queued, which keeps it out of the other
            // overlay tests.
            m_Overlay.m_FadeIn = 1.0f;   // the loading picture long gone
        }
        cROverlay m_Overlay;
    };

    // Ticks of Process until the amount stops changing at an end.
    template <typename F> int TicksUntil(cROverlay& overlay, F done)
    {
        // The condition is checked before each tick, so an amount already at its end gives 0. The
        // limit of 1000 stops a stuck amount from hanging the test, and the callers' ranges then
        // fail.
        int ticks = 0;
        while (!done() && ticks < 1000)
        {
            overlay.Process();
            ticks++;
        }
        return ticks;
    }
}

// Draw moves the fade on by 1/60 before it uses it, so the first picture has an alpha of 59/60 and
// not 1. The glow doesn't depend on the fade and is queued by each Draw.
TEST_F(OverlayTest, TheFirstSecondFadesTheLoadingPictureAndTheScreenEdgeGlowsEveryTick)
{
    m_Overlay.m_FadeIn = 0.0f;
    m_Overlay.Draw();
    auto loading = EntriesOf(298);
    ASSERT_EQ(loading.size(), 1u);
    EXPECT_NEAR(loading[0].m_Colour1.a, 1.0f - 1.0f / 60.0f, 1e-6f);
    EXPECT_EQ(loading[0].m_Width, 640.0f);
    EXPECT_EQ(loading[0].m_Kind & 0xFF000000u, 0x1000000u);

    // Sixty steps of 1/60, give or take the last bit of the sum.
    for (int i = 0; i < 60; i++)
        m_Overlay.Draw();
    // Empties the queue after the sixty draws, so what follows is the output of a single Draw.
    cRFont::ResetQueue();
    m_Overlay.Draw();
    EXPECT_TRUE(EntriesOf(298).empty()) << "after a second the loading picture is gone";

    auto glow = EntriesOf(168);
    ASSERT_EQ(glow.size(), 4u);
    struct
    {
        // Four strips 12 pixels wide make a frame. The texture parts match the screen: 12 / 640 =
        // 0.01875 across and 12 / 480 = 0.025 down. The side strips start at y 12 and are 456
        // high, 480 less both ends, so the corners aren't drawn twice.
        float x, y, w, h, u0, v0, u1, v1;
    } strips[] = {{0, 0, 640, 12, 0, 0, 1, 0.025f},
                  {0, 468, 640, 12, 0, 0.975f, 1, 1},
                  {0, 12, 12, 456, 0, 0.025f, 0.01875f, 0.975f},
                  {628, 12, 12, 456, 0.98125f, 0.025f, 1, 0.975f}};
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(glow[i].m_Corner1.x, strips[i].x) << i;
        EXPECT_EQ(glow[i].m_Corner1.y, strips[i].y) << i;
        EXPECT_EQ(glow[i].m_Width, strips[i].w) << i;
        EXPECT_EQ(glow[i].m_Height, strips[i].h) << i;
        EXPECT_FLOAT_EQ(glow[i].m_U0, strips[i].u0) << i;
        EXPECT_FLOAT_EQ(glow[i].m_V0, strips[i].v0) << i;
        EXPECT_FLOAT_EQ(glow[i].m_U1, strips[i].u1) << i;
        EXPECT_FLOAT_EQ(glow[i].m_V1, strips[i].v1) << i;
        EXPECT_EQ(glow[i].m_Blend, 17);
    }
    EXPECT_TRUE(EntriesOf(86).empty()) << "no star frame at amount 0";
}

// Twelve steps with one star on each edge make 48. The steps are 640 / 12 = 53.33333 across and
// 480 / 12 = 40 down, walking clockwise: right along the top, down, left along the bottom and up.
TEST_F(OverlayTest, StarFramePositionsAtPhaseZero)
{
    // Half of the star's width of 75.41333; taking it off centres the star on its point.
    const float c = 37.70667f;
    struct
    {
        float amount;
        int style, slot;
    } cases[] = {{1.0f, 0, 86}, {0.5f, 3, 77}};
    for (auto& k : cases)
    {
        cRFont::ResetQueue();
        // The start comes before the amount is set, because from 0 it adds a first step of its
        // own.
        m_Overlay.StartStarFrame(k.style);
        m_Overlay.m_StarFrame = k.amount;
        m_Overlay.m_Phase = 0.0f;
        m_Overlay.Draw();
        auto stars = EntriesOf(k.slot);
        ASSERT_EQ(stars.size(), 48u) << k.slot;
        // How far the frame is still pushed out of the screen. At amount 1 it is 0; at 0.5 it is
        // 37.70667, which puts the top stars at y -75.41333, a whole star height above the screen.
        const float o = (1.0f - k.amount) * 75.41333f;
        for (int i = 0; i < 12; i++)
        {
            // The four stars of a step stand next to each other in the queue: top, right, bottom,
            // left.
            const cRPrintEntry* step = &stars[i * 4];
            const float expected[4][2] = {{53.33333f * i - c, -o - c},
                                          {640.0f + o - c, 40.0f * i - c},
                                          {640.0f - 53.33333f * i - c, 480.0f + o - c},
                                          {-o - c, 480.0f - 40.0f * i - c}};
            for (int e = 0; e < 4; e++)
            {
                EXPECT_NEAR(step[e].m_Corner1.x, expected[e][0], 1e-3f) << "step " << i << " edge " << e;
                EXPECT_NEAR(step[e].m_Corner1.y, expected[e][1], 1e-3f) << "step " << i << " edge " << e;
                EXPECT_NEAR(step[e].m_Width, 75.41333f, 1e-4f);
                // The alpha tops out at 0.7 and follows the amount, so the half-open frame has
                // 0.35.
                EXPECT_NEAR(step[e].m_Colour1.a, 0.7f * k.amount, 1e-6f);
            }
        }
    }

    // The moon picture being rendered hides the frame.
    ASSERT_TRUE(CreateGame());
    gGame->m_Moonscape.m_MoonPictureStep = 1;
    cRFont::ResetQueue();
    m_Overlay.Draw();
    EXPECT_TRUE(EntriesOf(86).empty() && EntriesOf(77).empty());
}

// Start and stop set the sign of the speed and leave a partly open amount alone, so reversing
// midway doesn't jump. From 0 the start takes the first step itself, because Process leaves an
// amount of exactly 0 at rest.
TEST_F(OverlayTest, AStartBetweenTheEndsOnlyTurnsTheDirection)
{
    m_Overlay.m_StarFrame = 0.5f;
    m_Overlay.StopStarFrame();
    m_Overlay.StartStarFrame(0);
    EXPECT_EQ(m_Overlay.m_StarFrame, 0.5f);
    EXPECT_FLOAT_EQ(m_Overlay.m_StarFrameSpeed, 1.0f / 240.0f);
    // Clearing puts the amount back to 0, so the next start counts as a new one and adds its first
    // 1/240.
    m_Overlay.ClearStarFrame();
    m_Overlay.StartStarFrame(0);
    EXPECT_FLOAT_EQ(m_Overlay.m_StarFrame, 1.0f / 240.0f);

    m_Overlay.m_Letterbox = 0.25f;
    m_Overlay.StopLetterbox();
    m_Overlay.StartLetterbox();
    EXPECT_EQ(m_Overlay.m_Letterbox, 0.25f);
    EXPECT_FLOAT_EQ(m_Overlay.m_LetterboxSpeed, 1.0f / 72.0f);
    m_Overlay.ClearLetterbox();
    // Clearing also stops the movement; without that the bars would still have a direction with no
    // start.
    EXPECT_EQ(m_Overlay.m_LetterboxSpeed, 0.0f);
    m_Overlay.StartLetterbox();
    EXPECT_FLOAT_EQ(m_Overlay.m_Letterbox, 1.0f / 72.0f);

    // An amount of exactly 0 stays there until a start.
    cROverlay still;
    still.Reset();
    for (int i = 0; i < 10; i++)
        still.Process();
    EXPECT_EQ(still.m_StarFrame, 0.0f);
    EXPECT_EQ(still.m_Letterbox, 0.0f);
}

// The steps are 1/72 and 1/240. Their float sums may end just under or over 1, which is why the
// counts are ranges of a tick or so.
TEST_F(OverlayTest, TheLetterboxTakes72TicksEachWayAndTheStarFrame240)
{
    struct
    {
        float* amount;
        void (cROverlay::*start)();
        void (cROverlay::*stop)();
        int ticks;
    } cases[] = {{&m_Overlay.m_Letterbox, &cROverlay::StartLetterbox, &cROverlay::StopLetterbox, 72}};
    for (auto& k : cases)
    {
        (m_Overlay.*k.start)();
        // The start is the first tick's growth.
        int opening = 1 + TicksUntil(m_Overlay, [&] { return *k.amount >= 1.0f; });
        EXPECT_GE(opening, k.ticks - 1);
        EXPECT_LE(opening, k.ticks + 1);
        (m_Overlay.*k.stop)();
        int closing = TicksUntil(m_Overlay, [&] { return *k.amount <= 0.0f; });
        // Closing gets no first step from the stop, so it takes the full 72 ticks, or one more if
        // rounding leaves a small rest.
        EXPECT_GE(closing, k.ticks);
        EXPECT_LE(closing, k.ticks + 1);
    }

    m_Overlay.StartStarFrame(0);
    int opening = 1 + TicksUntil(m_Overlay, [&] { return m_Overlay.m_StarFrame >= 1.0f; });
    EXPECT_GE(opening, 239);
    EXPECT_LE(opening, 241);
    m_Overlay.StopStarFrame();
    int closing = TicksUntil(m_Overlay, [&] { return m_Overlay.m_StarFrame <= 0.0f; });
    EXPECT_GE(closing, 240);
    EXPECT_LE(closing, 241);
}

// With the flag on and the player's speed at 1, a tick moves a third as far. The start's own first
// step isn't slowed: the letterbox stands at 1/72 + 1/216, about 0.0185, after one Process.
TEST_F(OverlayTest, GameSpeedOneMakesPacedStepsAThird)
{
    ASSERT_TRUE(CreateGame());
    gPlayerManager->GetCurrentPlayer()->m_GameSpeed = 1.0f;
    gMainLoop.m_GameSpeedFlag = 1;
    m_Overlay.StartLetterbox();
    m_Overlay.StartStarFrame(0);
    m_Overlay.Process();
    EXPECT_NEAR(m_Overlay.m_Phase, 1.0f / 720.0f / 3.0f, 1e-7f);
    EXPECT_NEAR(m_Overlay.m_Letterbox, 1.0f / 72.0f + 1.0f / 72.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(m_Overlay.m_StarFrame, 1.0f / 240.0f + 1.0f / 240.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(m_Overlay.m_Angle, 0.00036547f / 3.0f, 1e-8f);
    // The node and its camera turn together.
    EXPECT_FLOAT_EQ(m_Overlay.m_Camera.m_Matrix.m[0], std::cos(m_Overlay.m_Angle));
    EXPECT_EQ(m_Overlay.m_Camera.m_Matrix.m[1], m_Overlay.m_Matrix.m[1]);

    // Three times the ticks: the same real time as without the flag.
    cROverlay paced;
    paced.Reset();
    paced.StartLetterbox();
    int ticks = 1 + TicksUntil(paced, [&] { return paced.m_Letterbox >= 1.0f; });
    // One tick for the start and 71/72 at 1/216 a tick give about 214, a little less than 3 * 72
    // because the first step counts as three; the range leaves room for rounding.
    EXPECT_GE(ticks, 3 * 72 - 4);
    EXPECT_LE(ticks, 3 * 72 + 1);
}

// The glows overlap the screen side of the bars by 6 pixels: the top one starts at 72 - 6 = 66 and
// the bottom one at 480 - 75 - 6 = 399. The bottom bar fills 405 to 480.
TEST_F(OverlayTest, TheLetterboxBarsAre72And75HighWhenOpen)
{
    m_Overlay.m_Letterbox = 1.0f;
    m_Overlay.DrawLetterbox();
    auto bars = EntriesOf(286);
    ASSERT_EQ(bars.size(), 4u);
    // Top glow upside down, bottom glow, then the two bars of one stretched line.
    EXPECT_EQ(bars[0].m_Corner1.y, 66.0f);
    // Top and bottom of the picture are exchanged, so one glow picture serves both bars.
    EXPECT_EQ(bars[0].m_V0, 1.0f);
    EXPECT_EQ(bars[0].m_V1, 0.0f);
    EXPECT_EQ(bars[1].m_Corner1.y, 480.0f - 75.0f - 6.0f);
    EXPECT_EQ(bars[2].m_Corner1.y, 0.0f);
    EXPECT_EQ(bars[2].m_Height, 72.0f);
    EXPECT_EQ(bars[2].m_Blend, 0);
    // Both ends use the same texture row, which stretches a single line over the whole bar.
    EXPECT_FLOAT_EQ(bars[2].m_V0, 0.9f);
    EXPECT_FLOAT_EQ(bars[2].m_V1, 0.9f);
    EXPECT_EQ(bars[3].m_Corner1.y, 405.0f);
    EXPECT_EQ(bars[3].m_Height, 75.0f);
    EXPECT_EQ(bars[3].m_Blend, 0);

    cRFont::ResetQueue();
    m_Overlay.m_Letterbox = 0.0f;
    m_Overlay.DrawLetterbox();
    EXPECT_EQ(cRFont::QueueCount(), 0);
}

// The states run 0 off, 1 rising, 2 shown, 3 falling, with 1/36 a tick. Show and Hide change the
// state but keep the amount, so a turn midway goes on from the present darkness.
TEST_F(SceneFixture, TheDimmerTurnsRoundFromWhereItStands)
{
    cRDimmer dimmer;
    dimmer.Reset();
    dimmer.Show(0.8f);
    EXPECT_EQ(dimmer.m_State, 1);
    for (int i = 0; i < 10; i++)
        dimmer.Process();
    const float risen = dimmer.m_Amount;
    EXPECT_NEAR(risen, 10.0f / 36.0f, 1e-5f);
    auto quads = EntriesOf(166);
    // Each Process queues one quad while the dimmer is on, so ten ticks leave ten and the last has
    // the newest alpha: 0.8 * 10/36, about 0.222.
    ASSERT_EQ(quads.size(), 10u);
    EXPECT_NEAR(quads.back().m_Colour1.a, 0.8f * risen, 1e-5f);
    // The quad begins one pixel outside the screen and is 642 wide, so it also reaches a pixel
    // past the right edge.
    EXPECT_EQ(quads.back().m_Corner1.x, -1.0f);
    EXPECT_EQ(quads.back().m_Width, 642.0f);
    EXPECT_EQ(quads.back().m_Height, 642.0f);

    // Hide while rising falls from the current amount.
    dimmer.Hide();
    EXPECT_EQ(dimmer.m_State, 3);
    EXPECT_EQ(dimmer.m_Amount, risen);
    dimmer.Process();
    const float fallen = dimmer.m_Amount;
    EXPECT_NEAR(fallen, risen - 1.0f / 36.0f, 1e-6f);
    // Show while falling rises again from there.
    dimmer.Show(1.0f);
    EXPECT_EQ(dimmer.m_State, 1);
    EXPECT_EQ(dimmer.m_Amount, fallen);

    // Forty ticks are more than the 36 a full rise needs, so the dimmer is at its end whatever it
    // started from.
    for (int i = 0; i < 40; i++)
        dimmer.Process();
    EXPECT_EQ(dimmer.m_State, 2);
    dimmer.Hide();
    EXPECT_EQ(dimmer.m_Amount, 1.0f);
    for (int i = 0; i < 40; i++)
        dimmer.Process();
    EXPECT_EQ(dimmer.m_State, 0);
    cRFont::ResetQueue();
    dimmer.Process();
    dimmer.Hide();
    EXPECT_EQ(dimmer.m_State, 0) << "hiding an off dimmer leaves it off";
    EXPECT_EQ(cRFont::QueueCount(), 0);

    // Under motion blur it is half as dark.
    gConfig.m_MotionBlur = 1;
    dimmer.Show(1.0f);
    // Sets the shown state by hand to get past the rise; that state draws at full strength, so the
    // 0.5 comes from the blur alone.
    dimmer.m_State = 2;
    dimmer.Process();
    EXPECT_EQ(EntriesOf(166).back().m_Colour1.a, 0.5f);
}

// After Start the popup waits in state 1 without moving on or drawing until SetTarget gives it a
// border. Closing it while it waits ends it at once; closing it once it has a border makes it
// shrink first.
TEST_F(SceneFixture, AStarPopupWithoutItsBorderDrawsNothing)
{
    cRStarPopup popup = {};
    popup.Start(1);
    EXPECT_EQ(popup.m_Slot, 72);
    for (int i = 0; i < 30; i++)
        popup.Process();
    EXPECT_EQ(popup.m_State, 1);
    EXPECT_EQ(popup.m_Progress, 0.0f);
    EXPECT_EQ(cRFont::QueueCount(), 0);
    popup.Close();
    EXPECT_EQ(popup.m_State, 0);

    // With its border it grows into the four corners and the middle.
    popup.Start(0);
    EXPECT_EQ(popup.m_Slot, 71);
    cRBorder border = {};
    border.m_BorderFlags2 = RBORDER2_NO_FADE;
    popup.SetTarget(&border);
    EXPECT_EQ(popup.m_State, 2);
    // The first tick puts the progress at 1/60, which is the alpha checked below.
    popup.Process();
    auto stars = EntriesOf(71);
    ASSERT_EQ(stars.size(), 5u);
    ASSERT_EQ(EntriesOf(167).size(), 1u);
    // Worked through: 80/60 + 40 = 41.333, times 1.414 is about 58.445. The next line takes a
    // twentieth of what lies above 40, which gives about 40.92 and a corner star about 81.84 wide.
    const float size = (80.0f / 60.0f + 40.0f) * 1.414f;
    const float m = 40.0f + (size - 40.0f) * 0.05f;
    EXPECT_NEAR(stars[0].m_Corner1.x, -m, 1e-4f);
    EXPECT_NEAR(stars[0].m_Width, 2.0f * m, 1e-4f);
    EXPECT_NEAR(stars[4].m_Corner1.x, 320.0f - m * 0.5f, 1e-4f);
    EXPECT_NEAR(stars[0].m_Colour1.a, 1.0f / 60.0f, 1e-6f);
    // Closed, it shrinks away and ends.
    popup.Close();
    // The limit ends the loop if the popup fails to close, and the state check after it then
    // fails.
    for (int i = 0; i < 200 && popup.m_State != 0; i++)
        popup.Process();
    EXPECT_EQ(popup.m_State, 0);
}

// --- the backdrop ------------------------------------------------------------------------

namespace
{
    class BackdropTest : public SceneFixture
    {
    protected:
        // Makes a game with the backdrop option on in both the saved options and the game's own
        // copy, then resets the backdrop. The fade test clears just the copy, and that is enough
        // to start fading out.
        void SetUp() override
        {
            SceneFixture::SetUp();
            ASSERT_TRUE(CreateGame());
            m_Backdrop = &gGame->m_Backdrop;
            gConfig.m_Options = ROPTION_BACKDROP;
            gGame->m_OptionCopy = ROPTION_BACKDROP;
            m_Backdrop->Reset(0);
        }
        cRBackdrop* m_Backdrop = nullptr;
    };
}

// Calls the choice of picture directly, without a game. The fallback of -7 isn't in the table, so
// a built-in set that wrongly fell back would be seen.
TEST(BackdropChoiceTest, EveryBuiltInSetHasItsPicture)
{
    const int pictures[RLEVELSET_BUILTIN_SETS] = {8,  1,  0,  1,  7,  4,  4,  5,  5,  6, 6, 2, 2, 2, 2, 2, 3, 9,
                                                  8,  8,  10, 10, 10, 11, 12, 12, 13, 7, 8, 12, 4, 14, 2, 3, 4, 2};
    for (int set = 0; set < RLEVELSET_BUILTIN_SETS; set++)
        EXPECT_EQ(cRBackdrop::PictureForSet(set, nullptr, -7), pictures[set]) << set;

    // Another set's file carries its own signed number at byte 260; no set gives the fallback.
    uint8_t header[300] = {};
    // Negative, to show that the two bytes are read as signed; as an unsigned number they would be
    // 65533.
    const int16_t own = -3;
    memcpy(header + 260, &own, 2);
    // Sets 0 to 35 are in the table above, so 36 is the first whose picture comes from its file. A
    // set beyond the table without a file, or a negative set even with one, gives the fallback.
    EXPECT_EQ(cRBackdrop::PictureForSet(36, header, 5), -3);
    EXPECT_EQ(cRBackdrop::PictureForSet(400, nullptr, 5), 5);
    EXPECT_EQ(cRBackdrop::PictureForSet(-1, header, 6), 6);
}

// A new picture goes into the other buffer and turns the cross-fade f into 1 - f: 0.3, then 0.7,
// then 0.3 again. Both values draw at a brightness of 0.4, so a change in the middle of a fade
// causes no jump in brightness.
TEST_F(BackdropTest, TheSamePictureStartsNoCrossFadeAndTwoChangesMirrorTheAmount)
{
    cRLevelSet& sets = gGame->m_LevelSet;
    sets.m_CurrentSet = 0;   // picture 8, already shown
    m_Backdrop->m_CrossFade = 0.3f;
    // Set 0 has picture 8, the one on show, so neither the buffer nor the fade may change.
    m_Backdrop->SelectForLevelSet(0);
    EXPECT_EQ(m_Backdrop->m_Buffer, 0);
    EXPECT_EQ(m_Backdrop->m_CrossFade, 0.3f);

    sets.m_CurrentSet = 2;
    m_Backdrop->SelectForLevelSet(0);
    EXPECT_EQ(m_Backdrop->m_Picture, 0);
    EXPECT_EQ(m_Backdrop->m_Buffer, 1);
    EXPECT_FLOAT_EQ(m_Backdrop->m_CrossFade, 0.7f);
    sets.m_CurrentSet = 1;
    m_Backdrop->SelectForLevelSet(0);
    EXPECT_EQ(m_Backdrop->m_Picture, 1);
    EXPECT_EQ(m_Backdrop->m_Buffer, 0);
    EXPECT_FLOAT_EQ(m_Backdrop->m_CrossFade, 0.3f);

    // A set file's number above 14 flips the buffer and loads nothing.
    static uint8_t image[300];
    const int16_t number = 15;
    memcpy(image + 260, &number, 2);
    // The game's pointer is swapped for this one call and put back straight after it, before the
    // checks, so that the test's array doesn't stay in the level set.
    uint8_t* saved = sets.m_SetImage;
    sets.m_SetImage = image;
    sets.m_CurrentSet = 40;
    m_Backdrop->SelectForLevelSet(0);
    sets.m_SetImage = saved;
    EXPECT_EQ(m_Backdrop->m_Picture, 15);
    EXPECT_EQ(m_Backdrop->m_Buffer, 1);
}

// The picture's brightness is |2f - 1|. Below 0.5 the older picture darkens, at 0.5 it is black,
// and above that the newer one brightens. So 0.25 shows slot 10 at 1 - 0.5 = 0.5, and 0.75 shows
// slot 9 at 1.5 - 1 = 0.5.
TEST_F(BackdropTest, TheCrossFadeDimsThroughBlackFromTheOlderToTheNewerPicture)
{
    gGame->m_Screen.m_State = SCREEN_MAIN_MENU_RUN;
    struct
    {
        float fade;
        int slot;
        float scale;
    } cases[] = {{1.0f, 9, 1.0f}, {0.25f, 10, 0.5f}, {0.75f, 9, 0.5f}};
    for (auto& k : cases)
    {
        cRFont::ResetQueue();
        m_Backdrop->m_CrossFade = k.fade;
        // Set again for each case, so the expected red is 1 * 0.72 times the scale, 0.36 at half
        // brightness.
        m_Backdrop->m_Colour2 = cRColour(1.0f, 0.5f, 0.25f, 1.0f);
        m_Backdrop->Draw();
        auto pictures = EntriesOf(k.slot);
        // The picture is queued twice: first a copy turned left to right, from u 0.9 to 0.1, and
        // then the main one.
        ASSERT_EQ(pictures.size(), 2u) << k.fade;
        EXPECT_EQ(pictures[0].m_Blend, 7);
        EXPECT_FLOAT_EQ(pictures[0].m_U0, 0.9f);
        EXPECT_FLOAT_EQ(pictures[0].m_U1, 0.1f);
        EXPECT_EQ(pictures[1].m_Blend, 17);
        // With a width of 800 this runs from -80 to 720, which centres it on the 640-wide screen.
        EXPECT_EQ(pictures[1].m_Corner1.x, -80.0f);
        EXPECT_EQ(pictures[1].m_Corner1.y, -160.0f);
        EXPECT_EQ(pictures[1].m_Width, 800.0f);
        EXPECT_NEAR(pictures[1].m_Colour1.r, 0.72f * k.scale, 1e-5f) << k.fade;
        EXPECT_EQ(pictures[1].m_Kind & 0xFF000000u, 0x8000000u);
        EXPECT_TRUE(EntriesOf(152).empty()) << "fully visible: no galaxy";
    }

    // Half visible, the galaxy shows under it; black shows only black.
    cRFont::ResetQueue();
    m_Backdrop->m_Visibility = 0.5f;
    m_Backdrop->Draw();
    EXPECT_EQ(EntriesOf(152).size(), 1u);
    cRFont::ResetQueue();
    m_Backdrop->m_State = RBACKDROP_BLACK;
    m_Backdrop->Draw();
    // Black replaces the pictures and the galaxy, so a single quad is left even at half
    // visibility.
    ASSERT_EQ(cRFont::QueueCount(), 1);
    EXPECT_EQ(cRFont::Entry(0).m_SpriteSlot, 1);
}

// A change of direction costs one tick in which just the state changes; the visibility moves by
// 1/48 from the tick after. This is why ten more ticks give 10/48, and why the amount is untouched
// right after the option goes off.
TEST_F(BackdropTest, TheOptionTurnedOffWhileFadingInReversesWithoutAJump)
{
    gGame->m_Screen.m_State = SCREEN_MAIN_MENU_RUN;
    m_Backdrop->m_State = RBACKDROP_OFF;
    m_Backdrop->Process();
    EXPECT_EQ(m_Backdrop->m_State, RBACKDROP_FADING_IN);
    for (int i = 0; i < 10; i++)
        m_Backdrop->Process();
    const float shown = m_Backdrop->m_Visibility;
    EXPECT_NEAR(shown, 10.0f / 48.0f, 1e-5f);
    gGame->m_OptionCopy = 0;
    m_Backdrop->Process();
    EXPECT_EQ(m_Backdrop->m_State, RBACKDROP_FADING_OUT);
    EXPECT_EQ(m_Backdrop->m_Visibility, shown);
    m_Backdrop->Process();
    EXPECT_NEAR(m_Backdrop->m_Visibility, shown - 1.0f / 48.0f, 1e-6f);
    // About nine steps are left to fall, so twenty are enough to reach off, with the visibility
    // ending at exactly 0.
    for (int i = 0; i < 20; i++)
        m_Backdrop->Process();
    EXPECT_EQ(m_Backdrop->m_State, RBACKDROP_OFF);
    EXPECT_EQ(m_Backdrop->m_Visibility, 0.0f);

    // The level-set manager fades six times a second.
    gGame->m_OptionCopy = ROPTION_BACKDROP;
    gGame->m_Screen.m_State = SCREEN_LEVELSET_MANAGER_RUN;
    m_Backdrop->Process();
    EXPECT_FLOAT_EQ(m_Backdrop->m_CrossFadeStep, 1.0f / 6.0f);
    EXPECT_EQ(EntriesOf(170).size(), 1u);
}

// In the editor Process still queues its picture but moves neither angles nor tints. On other
// screens one tick turns them and moves the blend by 1/32400.
TEST_F(BackdropTest, TheEditorFreezesTheTurnsAndTheTints)
{
    m_Backdrop->Snap(4);
    gGame->m_Screen.m_State = SCREEN_EDITOR_RUN;
    // A full copy, so each value can be compared with how it stood before the tick.
    const cRBackdrop before = *m_Backdrop;
    m_Backdrop->Process();
    EXPECT_EQ(m_Backdrop->m_AngleA, before.m_AngleA);
    EXPECT_EQ(m_Backdrop->m_AngleB, before.m_AngleB);
    EXPECT_EQ(m_Backdrop->m_AngleC, before.m_AngleC);
    EXPECT_EQ(m_Backdrop->m_Blend1, before.m_Blend1);
    EXPECT_EQ(m_Backdrop->m_Colour2.g, before.m_Colour2.g);
    EXPECT_EQ(EntriesOf(169).size(), 1u) << "the editor's menu picture";

    // Elsewhere they turn and drift towards world 4's green.
    gGame->m_Screen.m_State = SCREEN_MAIN_MENU_RUN;
    m_Backdrop->Process();
    EXPECT_FLOAT_EQ(m_Backdrop->m_AngleB, 0.00058178f);
    EXPECT_FLOAT_EQ(m_Backdrop->m_Blend2, 1.0f / 32400.0f);
    EXPECT_GT(m_Backdrop->m_Colour2.g, before.m_Colour2.g);
    // The drift changes the colours but keeps these alphas.
    EXPECT_EQ(m_Backdrop->m_Colour1.a, 0.5f);
    EXPECT_EQ(m_Backdrop->m_Colour2.a, 1.0f);

    m_Backdrop->m_Disabled = 1;
    const float angle = m_Backdrop->m_AngleB;
    m_Backdrop->Process();
    EXPECT_EQ(m_Backdrop->m_AngleB, angle);
}

// --- the screen camera ---------------------------------------------------------------------

TEST_F(SceneFixture, StartOrbitFromTheMainMenuTakesItsPoseAtOnce)
{
    ASSERT_TRUE(CreateGame());
    cRScreen& screen = gGame->m_Screen;
    cRCameraControl& control = screen.m_CameraControl;
    screen.m_Matrix.SetIdentity();
    screen.m_Matrix.m[14] = 50.0f;
    screen.m_State = SCREEN_MAIN_MENU;
    control.StartOrbit({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(control.m_Mode, 2);
    // At pi / 600 a tick, a full turn takes 1200 ticks.
    EXPECT_FLOAT_EQ(control.m_OrbitSpeed, 3.1415927f / 600.0f);
    EXPECT_EQ(control.m_Pose.m[12], 0.0f);
    EXPECT_EQ(control.m_Pose.m[13], 2.9f);
    EXPECT_EQ(control.m_Pose.m[14], 12.0f);
    EXPECT_EQ(control.m_LookAt.y, 8.0f);
    EXPECT_EQ(control.m_TargetPose.m[14], 12.0f);
    EXPECT_EQ(control.m_LookAtTarget.x, 0.2f);

    // In the main menu it drifts to its pose and orbits.
    screen.m_State = SCREEN_MAIN_MENU_RUN;
    control.Process();
    // Two steps' worth after the start and a single Process.
    EXPECT_FLOAT_EQ(control.m_OrbitAngle, 2.0f * 3.1415927f / 600.0f);
    EXPECT_EQ(control.m_LookAtTarget.y, 2.0f);
    // The look-at height goes from 8 towards 2: 8 - 6 * 0.02 = 7.88.
    EXPECT_NEAR(control.m_LookAt.y, 8.0f - 6.0f * 0.02f, 1e-5f);

    // Paused without the title's mode it stands; the letterbox narrows the view.
    gGame->m_WorldPaused = 1;
    gGame->m_Overlay[0].m_Letterbox = 1.0f;
    const float angle = control.m_OrbitAngle;
    const cRMatrix pose = screen.m_Matrix;
    control.Process();
    EXPECT_EQ(control.m_OrbitAngle, angle);
    EXPECT_TRUE(screen.m_Matrix.IsEqual(pose));
    // The field of view still follows the letterbox while the camera is paused; fully open bars
    // give 35.
    EXPECT_EQ(screen.m_Camera.m_FieldOfView, 35.0f);
}

// The intro's jump flag makes the next Process set the pose outright, and that Process clears it,
// so it works once. On the player select the same pose eases, from 40 towards 20: 39.6 after one
// tick.
TEST_F(SceneFixture, TheIntroJumpsToItsPoseAndThePlayerSelectDrifts)
{
    ASSERT_TRUE(CreateGame());
    cRScreen& screen = gGame->m_Screen;
    cRCameraControl& control = screen.m_CameraControl;
    screen.m_Matrix.SetIdentity();
    screen.m_State = SCREEN_INTRO_RUN;
    control.StartOrbit({0.0f, 0.0f, 0.0f});
    gGame->m_Intro.m_Jump = 1;
    control.Process();
    EXPECT_EQ(gGame->m_Intro.m_Jump, 0);
    EXPECT_EQ(control.m_Pose.m[13], 12.0f);
    EXPECT_EQ(control.m_Pose.m[14], 40.0f);
    EXPECT_EQ(control.m_LookAt.y, 10.0f);

    screen.m_State = SCREEN_PLAYER_SELECT_RUN;
    control.Process();
    EXPECT_NEAR(control.m_Pose.m[14], 40.0f + (20.0f - 40.0f) * 0.02f, 1e-3f);
    // The orbit turns the output about the pivot.
    const float turn = control.m_OrbitRotation;
    EXPECT_GT(turn, 0.0f);
    // The turn goes into the screen's matrix alone. The pose stays unturned, so easing and orbit
    // don't disturb each other.
    EXPECT_NE(screen.m_Matrix.m[12], control.m_Pose.m[12]);
}

// The swing holds the camera back by up to 4 along its own z, tilts it about x and lets both go
// over a quarter of a sine wave. The value starts at 1/192 and is back at 0 once the swing is
// over.
TEST_F(SceneFixture, TheLevelsSwingEndsAfter192Ticks)
{
    ASSERT_TRUE(CreateGame());
    cRLevel& level = gGame->m_Level;
    cRScreen& screen = gGame->m_Screen;
    level.m_Camera.SetIdentity();
    level.m_Camera.m[12] = 1.0f;
    level.m_Camera.m[13] = 8.0f;
    level.m_Camera.m[14] = -10.0f;
    screen.m_State = SCREEN_PLAY_RUN;
    level.StartCameraSwing();

    level.UpdateCameraSwing();
    // About 0.992 on the first tick, so the expected z is about -10 - 3.967 = -13.967.
    const float back = 1.0f - std::sin(1.5707964f * (1.0f / 192.0f));
    // The game's sine is a table's, good to a few thousandths.
    EXPECT_NEAR(screen.m_Matrix.m[14], -10.0f - back * 4.0f, 3e-3f) << "held back along the camera's z";
    EXPECT_NEAR(screen.m_Matrix.m[13], 8.0f, 1e-5f);
    EXPECT_LT(screen.m_Matrix.m[5], 1.0f) << "tilted about x";
    int ticks = 1;
    // Stops at 400 ticks if the value doesn't return to 0, and the range below then fails.
    while (level.m_SwingValue > 0.0f && ticks < 400)
    {
        level.UpdateCameraSwing();
        ticks++;
    }
    EXPECT_GE(ticks, 191);
    EXPECT_LE(ticks, 192);
    level.UpdateCameraSwing();
    // With the swing over, the update passes the level's camera on exactly, with no offset or tilt
    // left.
    EXPECT_TRUE(screen.m_Matrix.IsEqual(level.m_Camera));

    // Outside a played level, or in the editor, the swing is dropped.
    level.StartCameraSwing();
    screen.m_State = SCREEN_EDITOR_RUN;
    level.UpdateCameraSwing();
    EXPECT_EQ(level.m_SwingValue, 0.0f);
    EXPECT_EQ(level.m_SwingDepth, 0.0f);
    // Paused, nothing moves.
    level.StartCameraSwing();
    gGame->m_WorldPaused = 1;
    level.UpdateCameraSwing();
    // Still the value that the start gave it, so a paused update takes no step.
    EXPECT_EQ(level.m_SwingValue, RLEVEL_SWING_STEP);
}
