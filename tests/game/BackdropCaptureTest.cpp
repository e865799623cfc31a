// The backdrop capture at a level start: the order of its play states with nothing shown,
// the motion blur and views put back, the artistic picture, and the modal level it may
// take back.

#include "play/RPlayScreen.h"

#include "game/RGame.h"
#include "gdx/G0.h"
#include "gdx/font.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RTga.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace
{
    // A game started on the fake device from the shipped data, its play screen about to
    // capture the backdrop of a level that returns to play state 7.
    class BackdropCaptureTest : public GameFixture
    {
    protected:
        void SetUp() override
        {
            GameFixture::SetUp();
            if (HasFatalFailure())
                return;
            ASSERT_NO_FATAL_FAILURE(LoadShipped());
            GDX.LoadAllTextures();
            cRPlayScreen& play = Play();
            play.NoteEntryModalDepth();
            play.m_SavedPlayState = RPLAY_INTRO;
            play.m_BackdropRequests = 1;
            play.m_PlayState = RPLAY_BACKDROP_BEGIN;
            m_Game->m_Screen.m_Pointer.Show(true, true);
            gConfig.m_MotionBlur = 0;
            gConfig.m_Options &= ~ROPTION_MOTIONBLUR;
            gPrintEnabled = 1;
        }
        void TearDown() override
        {
            gPrintEnabled = 0;
            GDX.m_SuppressPresent = 0;
            GameFixture::TearDown();
        }

    public:
        using GameFixture::m_Game;   // the watches read the game
        cRPlayScreen& Play() { return m_Game->m_PlayScreen; }

        // Ticks of the capture until the play state leaves it, frames drawn on the ticks
        // drawn asks for; the play states run in order.
        std::vector<int> Capture(const std::vector<bool>& drawn = {})
        {
            std::vector<int> states;
            for (size_t tick = 0; tick < 40; tick++)
            {
                int state = Play().m_PlayState;
                if (state < RPLAY_BACKDROP_PREPARE || state > RPLAY_BACKDROP_BEGIN)
                    break;
                gPrintEnabled = tick < drawn.size() ? drawn[tick] : 1;
                Play().RunPlayState(state);
                states.push_back(state);
                m_Watch(*this);
            }
            gPrintEnabled = 1;
            return states;
        }

        void (*m_Watch)(BackdropCaptureTest&) = [](BackdropCaptureTest&) {};
    };
}

TEST_F(BackdropCaptureTest, TheStatesRunInOrderWithNothingPresentedAndTheHudAndPointerAway)
{
    static std::vector<int> suppressed, hud, pointer;
    suppressed.clear(), hud.clear(), pointer.clear();
    m_Watch = [](BackdropCaptureTest& t) {
        suppressed.push_back(GDX.m_SuppressPresent);
        hud.push_back(t.Play().m_HudSuspended);
        pointer.push_back(t.m_Game->m_Screen.m_Pointer.IsVisible());
    };
    // The camera step waits for a drawn tick; so does every step after it.
    std::vector<int> states = Capture({true, false, true, false, true, true, false, true, true});
    const std::vector<int> want = {RPLAY_BACKDROP_BEGIN,   RPLAY_BACKDROP_CAMERA,  RPLAY_BACKDROP_CAMERA,
                                   RPLAY_BACKDROP_GRAB,    RPLAY_BACKDROP_GRAB,    RPLAY_BACKDROP_RESTORE,
                                   RPLAY_BACKDROP_COUNT,   RPLAY_BACKDROP_COUNT,   RPLAY_BACKDROP_END};
    EXPECT_EQ(states, want);
    EXPECT_EQ(Play().m_PlayState, RPLAY_INTRO);
    // Frames are not presented from the first state to the last.
    for (size_t i = 0; i < suppressed.size(); i++)
        EXPECT_EQ(suppressed[i], i + 1 < suppressed.size() ? 1 : 0) << i;
    for (size_t i = 0; i + 1 < hud.size(); i++)
        EXPECT_EQ(hud[i], 1) << i;
    // The pointer is away until the restore step.
    for (size_t i = 0; i < 5; i++)
        EXPECT_FALSE(pointer[i]) << i;
    EXPECT_TRUE(m_Game->m_Screen.m_Pointer.IsVisible());
    EXPECT_EQ(Play().m_HudSuspended, 0);
    EXPECT_EQ(Play().m_CaptureBusy, 0);
    EXPECT_EQ(Play().m_BackdropRequests, 0);
    EXPECT_EQ(Play().m_Capture.m_Kind, RBACKDROP_KIND_RENDERED);
    EXPECT_EQ(Play().m_TitleSpoken, 1);
}

TEST_F(BackdropCaptureTest, MotionBlurIsBackAsItWasAfterTheCapture)
{
    for (bool before : {false, true})
    {
        SCOPED_TRACE(before);
        gConfig.m_MotionBlur = before;
        if (before)
            gConfig.m_Options |= ROPTION_MOTIONBLUR;
        else
            gConfig.m_Options &= ~ROPTION_MOTIONBLUR;
        Play().m_PlayState = RPLAY_BACKDROP_BEGIN;
        Play().RunPlayState(RPLAY_BACKDROP_BEGIN);
        EXPECT_EQ(gConfig.m_MotionBlur, 1);
        EXPECT_STREQ(GDX.m_MotionBlurOwner, "Render Backdrop");
        Capture();
        EXPECT_EQ(gConfig.m_MotionBlur, before);
        EXPECT_EQ((gConfig.m_Options & ROPTION_MOTIONBLUR) != 0, before);
        EXPECT_EQ(gConfig.m_MotionBlurOpacity, 1);
        EXPECT_EQ(GDX.m_MotionBlurLock, 0);
    }
    // Held by another owner, the capture goes on and leaves that owner's blur alone.
    GDX.SetMotionBlur(true, "Effect");
    Play().m_PlayState = RPLAY_BACKDROP_BEGIN;
    Capture();
    EXPECT_EQ(Play().m_PlayState, RPLAY_INTRO);
    EXPECT_EQ(GDX.m_MotionBlurLock, 1);
    EXPECT_STREQ(GDX.m_MotionBlurOwner, "Effect");
    EXPECT_EQ(gConfig.m_MotionBlur, 1);
}

TEST_F(BackdropCaptureTest, TheViewsAndTheViewBitsAreSwappedForTheCaptureAndPutBack)
{
    std::vector<cRView> views(m_Game->m_Views, m_Game->m_Views + RGAME_VIEWS);
    const uint32_t earth = m_Game->m_Earth.m_Flags, half = m_Game->m_Earth.m_FirstHalfNode.m_Flags;
    const uint32_t item = m_Game->m_Scenery.m_Items[1999].m_Flags;

    Play().SwapViews(true);
    const cRView* v = m_Game->m_Views;
    for (int k : {0, 1, 4, 5, 7})
        EXPECT_EQ(v[k].m_Flags & RVIEW_ACTIVE, 0u) << k;
    for (int k : {2, 3, 6})
        EXPECT_NE(v[k].m_Flags & RVIEW_ACTIVE, 0u) << k;
    EXPECT_EQ(v[6].m_Camera, views[1].m_Camera);
    EXPECT_EQ(v[6].m_Priority, views[1].m_Priority);
    EXPECT_EQ(v[6].m_SpriteLayer, 6);
    EXPECT_EQ(m_Game->m_Earth.m_Flags, earth ^ 0x42000000u);
    EXPECT_EQ(m_Game->m_Earth.m_FirstHalfNode.m_Flags, half ^ 0x42000000u);
    EXPECT_EQ(m_Game->m_Scenery.m_Items[1999].m_Flags, item ^ 0x42000000u);
    // A second swap changes nothing.
    Play().SwapViews(true);
    EXPECT_EQ(m_Game->m_Earth.m_Flags, earth ^ 0x42000000u);

    Play().SwapViews(false);
    for (int k = 0; k < RGAME_VIEWS; k++)
        EXPECT_EQ(memcmp(&m_Game->m_Views[k], &views[k], sizeof(cRView)), 0) << k;
    EXPECT_EQ(m_Game->m_Earth.m_Flags, earth);
    EXPECT_EQ(m_Game->m_Earth.m_FirstHalfNode.m_Flags, half);
    EXPECT_EQ(m_Game->m_Scenery.m_Items[1999].m_Flags, item);
    Play().SwapViews(false);
    EXPECT_EQ(m_Game->m_Earth.m_Flags, earth);
}

TEST_F(BackdropCaptureTest, TheArtisticBackdropIsMadeFromTheGrabAndAMissingGrabLeavesItAsItWas)
{
    m_Game->m_OptionCopy |= ROPTION_BACKDROPARTISTIC;
    // No frame has been drawn into the render texture: nothing is grabbed.
    RShellDeleteFile("Data/RenderBackdrop.bmp");
    Play().m_Capture.m_Kind = RBACKDROP_KIND_RENDERED;
    Capture();
    EXPECT_FALSE(RShellDiskFileExists("Data/RenderBackdropArtistic.tga"));
    EXPECT_EQ(Play().m_Capture.m_Kind, RBACKDROP_KIND_RENDERED);

    // A grabbed picture of 8 × 4 pixels, 24 bits, each row a different grey.
    const int w = 8, h = 4, stride = w * 3;
    std::vector<uint8_t> bmp(54 + stride * h, 0);
    bmp[0] = 'B', bmp[1] = 'M';
    auto word = [&](int at, uint32_t v) { memcpy(&bmp[at], &v, 4); };
    word(2, uint32_t(bmp.size())), word(10, 54), word(14, 40), word(18, w), word(22, h), word(34, stride * h);
    bmp[26] = 1, bmp[28] = 24;
    for (int i = 0; i < stride * h; i++)
        bmp[54 + i] = uint8_t(40 * (i / stride) + 3 * (i % stride));
    fs::create_directories("Data");
    std::ofstream("Data/RenderBackdrop.bmp", std::ios::binary).write((const char*)bmp.data(), bmp.size());
    Play().MakeArtisticBackdrop();
    EXPECT_EQ(Play().m_Capture.m_Kind, RBACKDROP_KIND_ARTISTIC);
    ASSERT_TRUE(RShellDiskFileExists("Data/RenderBackdropArtistic.tga"));
    // An uncompressed TGA of the grab's size: the header, then its pixels.
    std::ifstream in("Data/RenderBackdropArtistic.tga", std::ios::binary);
    std::vector<uint8_t> tga((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(tga.size(), size_t(RTGA_HEADER_SIZE));
    const cRTga& made = *reinterpret_cast<const cRTga*>(tga.data());
    EXPECT_EQ(made.Width(), w);
    EXPECT_EQ(made.Height(), h);
    EXPECT_EQ(tga.size(), size_t(RTGA_HEADER_SIZE + w * h * made.Bits() / 8));
    // Embossed and levelled: no longer the grab's rows of grey.
    std::set<uint32_t> colours;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            colours.insert(made.GetPixel(x, y));
    EXPECT_GT(colours.size(), 1u);

    // A damaged grab changes nothing of what was made.
    std::ofstream("Data/RenderBackdrop.bmp", std::ios::binary) << "BM not a picture";
    const auto written = fs::last_write_time("Data/RenderBackdropArtistic.tga");
    Play().m_Capture.m_Kind = RBACKDROP_KIND_RENDERED;
    Play().MakeArtisticBackdrop();
    EXPECT_EQ(Play().m_Capture.m_Kind, RBACKDROP_KIND_RENDERED);
    EXPECT_EQ(fs::last_write_time("Data/RenderBackdropArtistic.tga"), written);
}

TEST_F(BackdropCaptureTest, OnlyAModalLevelPushedSinceThePlayScreenWasEnteredIsPopped)
{
    struct Case
    {
        const char* m_Name;
        int m_AtEntry;      // levels pushed before the play screen was entered
        int m_Since;        // and after
        int m_After;        // levels left after the capture
    };
    const Case cases[] = {
        {"from the next level: nothing pushed", 0, 0, 0},
        {"from the level choice: its level stays", 1, 0, 1},
        {"one pushed during the level start is taken back", 0, 1, 0},
        {"only one level a capture", 1, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        cRBorderManager& borders = m_Game->m_BorderManager;
        borders.m_Stack.Clear();
        for (int i = 0; i < c.m_AtEntry; i++)
            borders.PushModal();
        Play().NoteEntryModalDepth();
        for (int i = 0; i < c.m_Since; i++)
            borders.PushModal();
        Play().m_PlayState = RPLAY_BACKDROP_BEGIN;
        Capture();
        EXPECT_EQ(borders.m_Stack.m_LevelCount, c.m_After);
        EXPECT_EQ(borders.m_Frozen, 0);
    }
}
