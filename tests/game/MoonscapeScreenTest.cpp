// The moonscape between levels on the game loaded from the shipped data and the fake
// device: the moon picture made step by step on drawn ticks only and written to the working
// folder, the wait for the screen transition's capture, no moonscape in the editor's test
// play, its captions and orb markers by the kind of set, the stars a blank mask leaves no
// place for, and everything it showed gone at its end.

#include "screen/RMoonscape.h"

#include "core/RBorder.h"
#include "game/RGame.h"
#include "game/RRenderPort.h"
#include "gdx/G0.h"
#include "gdx/GTexture.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RTga.h"
#include "tests/support/GameFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    class MoonscapeScreenTest : public GameFixture
    {
    protected:
        void SetUp() override
        {
            GameFixture::SetUp();
            if (HasFatalFailure() || IsSkipped())
                return;
            ASSERT_NO_FATAL_FAILURE(LoadShipped());
            GDX.LoadAllTextures();
            m_Game->AfterLoad();
            GDX.m_Imports.RenderGame = RenderGameThroughGdx;
            // The frames held back after loading go by before any step waits for one.
            for (int frame = 0; frame <= RGAME_RENDER_HOLD_OFF; frame++)
                GDX.RenderFrame();
            ASSERT_TRUE(m_Game->m_LevelSet.LoadSet(0, false));
            m_Game->m_Screen.m_CurrentLevel = 1;
            cRPlayer& player = Player();
            player.m_Gold = 2;
            player.m_Silver = 3;
            gConfig.m_MotionBlur = 0;
            gConfig.m_Options &= ~ROPTION_MOTIONBLUR;
            gPrintEnabled = 1;
        }
        void TearDown() override
        {
            if (m_Game)
                Moon().Stop();
            gPrintEnabled = 0;
            GDX.m_SuppressPresent = 0;
            GameFixture::TearDown();
        }

        cRMoonscape& Moon() { return m_Game->m_Moonscape; }
        cRPlayer& Player() { return *m_Game->m_PlayerManager.GetCurrentPlayer(); }

        // One tick of the play screen's: the moonscape's step, the transition's and, on a
        // drawn tick, the frame.
        void Tick(bool drawn)
        {
            gPrintEnabled = drawn ? 1 : 0;
            cRFont::ResetQueue();
            Moon().Process();
            m_Game->m_Effect.Process();
            gSpriteManager.Process();
            if (drawn && GDX.RenderFrame())
                GDX.Present();
        }
        // Drawn ticks until the moon picture is made; false when it never was.
        bool FinishPicture()
        {
            for (int tick = 0; tick < 20 && Moon().m_MoonPictureStep != RMOON_REBUILD_NONE; tick++)
                Tick(true);
            return Moon().m_MoonPictureStep == RMOON_REBUILD_NONE;
        }
        static bool Shown(const cRBorder* border) { return border && !(border->m_BorderFlags & RBORDER_HIDDEN); }
        int VisibleMarkers()
        {
            int count = 0;
            for (const cRMoonMarker& marker : Moon().m_Markers)
                count += marker.m_Sprite && (marker.m_Sprite->m_Flags & RSPRITE_VISIBLE) ? 1 : 0;
            return count;
        }
    };
}

TEST_F(MoonscapeScreenTest, TheMoonPictureIsMadeOnDrawnTicksOnlyAndWrittenToTheWorkingFolder)
{
    RShellDeleteFile(RMOON_PICTURE_FILE);
    Moon().Start();
    ASSERT_TRUE(Moon().IsActive());
    // The transition is idle: the first step passed at once and frames are held back.
    EXPECT_EQ(Moon().m_MoonPictureStep, RMOON_REBUILD_SCENE);
    EXPECT_EQ(GDX.m_SuppressPresent, 1);

    const std::vector<bool> drawn = {false, false, true, false, true, false, true, false, true};
    const std::vector<int> want = {RMOON_REBUILD_CAMERA, RMOON_REBUILD_CAMERA, RMOON_REBUILD_GRAB,
                                   RMOON_REBUILD_GRAB,   RMOON_REBUILD_STORE,  RMOON_REBUILD_STORE,
                                   RMOON_REBUILD_END,    RMOON_REBUILD_END,    RMOON_REBUILD_NONE};
    std::vector<int> steps, suppressed, laidOut;
    for (bool frame : drawn)
    {
        Tick(frame);
        steps.push_back(Moon().m_MoonPictureStep);
        suppressed.push_back(GDX.m_SuppressPresent);
        laidOut.push_back(Moon().m_Running);
        if (Moon().m_MoonPictureStep != RMOON_REBUILD_NONE)
        {
            EXPECT_STREQ(GDX.m_MotionBlurOwner, RMOON_BLUR_OWNER);
        }
    }
    EXPECT_EQ(steps, want);
    for (size_t i = 0; i < suppressed.size(); i++)
        EXPECT_EQ(suppressed[i], i + 1 < suppressed.size() ? 1 : 0) << i;
    // The scenery is laid out for the moon from the scene step until the grab.
    EXPECT_EQ(laidOut, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0}));

    EXPECT_TRUE(RShellDiskFileExists(RMOON_PICTURE_FILE));
    EXPECT_STREQ(Moon().m_Texture->m_FileName, RMOON_PICTURE_FILE);
    // Read from the working folder only: an archived picture of the name never shows.
    EXPECT_TRUE(Moon().m_Texture->m_Flags & RTEXTURE_DISK);
    EXPECT_EQ(GDX.m_MotionBlurLock, 0);
    EXPECT_EQ(gConfig.m_MotionBlur, 0);
    EXPECT_FALSE(gConfig.m_Options & ROPTION_MOTIONBLUR);
    EXPECT_FALSE(Moon().m_Node.m_Flags & RBOD_HIDDEN);
}

TEST_F(MoonscapeScreenTest, ThePictureWaitsForTheTransitionsCapture)
{
    m_Game->m_Effect.m_State = REFFECT_CAPTURING;
    Moon().Start();
    for (int tick = 0; tick < 3; tick++)
    {
        Moon().Process();
        EXPECT_EQ(Moon().m_MoonPictureStep, RMOON_REBUILD_WAIT);
        EXPECT_EQ(GDX.m_SuppressPresent, 0);
    }
    m_Game->m_Effect.m_State = REFFECT_IDLE;
    Moon().Process();
    EXPECT_EQ(Moon().m_MoonPictureStep, RMOON_REBUILD_SCENE);
}

TEST_F(MoonscapeScreenTest, NothingStartsWhileTheEditorTestPlaysItsLevel)
{
    m_Game->m_Screen.m_EditorTest = 1;
    LogCapture log;
    Moon().Start();
    EXPECT_FALSE(Moon().IsActive());
    EXPECT_EQ(Moon().m_Active, 0);
    EXPECT_EQ(Moon().m_MoonPictureStep, RMOON_REBUILD_NONE);
    EXPECT_FALSE(Moon().m_Node.m_Flags & RBOD_LINKED);
    EXPECT_EQ(m_Game->m_DropIn.m_Active, 0);
    EXPECT_EQ(Moon().m_NameCaption, nullptr);
    EXPECT_EQ(log.Text().find("MoonStarCount"), std::string::npos);
}

TEST_F(MoonscapeScreenTest, TheMoonShowsForTwoSecondsAndEverythingGoesWithItsLeave)
{
    std::vector<uint8_t> view(sizeof(cRView));
    memcpy(view.data(), &m_Game->m_Views[RMOON_VIEW], sizeof(cRView));
    LogCapture log;
    Moon().SetLevelName("Second Steps");
    Moon().Start();
    EXPECT_NE(log.Text().find("MoonStarCount 5\n"), std::string::npos);
    EXPECT_TRUE(Moon().m_Node.m_Flags & RBOD_LINKED);
    EXPECT_EQ(m_Game->m_Views[RMOON_VIEW].m_Camera, &Moon().m_Camera);
    EXPECT_EQ(m_Game->m_DropIn.m_Active, 1);
    ASSERT_TRUE(FinishPicture());

    int ticks = 0;
    while (Moon().IsActive() && ticks < 400)
    {
        Tick(true);
        ticks++;
        if (ticks == 1)
        {
            EXPECT_STREQ(Moon().m_NameCaption->m_Text, "Second Steps");
            for (const cRBorder* caption :
                 {Moon().m_NameCaption, Moon().m_BonusCaption, Moon().m_StoryCaption, Moon().m_PointsCaption})
                EXPECT_TRUE(Shown(caption));
            EXPECT_EQ(VisibleMarkers(), RMOON_MARKERS);
            EXPECT_FALSE(m_Game->m_Screen.m_Pointer.IsVisible());
        }
    }
    // Two seconds of turn after the tick the picture was finished on, then the few ticks
    // of the leaving transition's capture; the level starts only after them.
    EXPECT_GE(ticks, 120);
    EXPECT_LE(ticks, 130);
    ASSERT_EQ(Moon().m_Active, 0);
    EXPECT_EQ(m_Game->m_Effect.m_State, REFFECT_RUNNING);
    EXPECT_EQ(memcmp(view.data(), &m_Game->m_Views[RMOON_VIEW], sizeof(cRView)), 0);
    EXPECT_FALSE(Moon().m_Node.m_Flags & RBOD_LINKED);
    EXPECT_EQ(m_Game->m_DropIn.m_Active, 0);
    for (cRBorder* caption : {Moon().m_NameCaption, Moon().m_BonusCaption, Moon().m_StoryCaption, Moon().m_PointsCaption})
        EXPECT_EQ(caption, nullptr);
    for (cRSprite* halo : Moon().m_Halos)
        EXPECT_EQ(halo, nullptr);
    for (const cRMoonMarker& marker : Moon().m_Markers)
        EXPECT_EQ(marker.m_Sprite, nullptr);
    for (const cRMoonStar& star : Moon().m_Stars)
        EXPECT_EQ(star.m_Sprite, nullptr);
    EXPECT_TRUE(m_Game->m_Screen.m_Pointer.IsVisible());
}

TEST_F(MoonscapeScreenTest, CaptionsAndMarkersFollowTheSetAndTheStoryCounter)
{
    cRLevelSet& sets = m_Game->m_LevelSet;
    const int user = sets.FindLevelSet("User");
    ASSERT_GE(user, RMOON_BUILTIN_SETS);
    struct Case
    {
        const char* name;
        int set;
        int solved, stories;
        bool storyShown;
        const char* story;
        int reached;
    };
    const Case cases[] = {
        {"a built-in set, one level to the story", 0, 7, 1, true, "Story in>1 Level", 0},
        {"a built-in set, the story unlocked", 0, 8, 1, true, "Story Level>Unlocked!", 1},
        {"a user set", user, 8, 1, false, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sets.LoadSet(c.set, false));
        Player().m_Solved = c.solved;
        Player().m_StoryCount = c.stories;
        Moon().Start();
        ASSERT_TRUE(FinishPicture());
        Tick(true);
        EXPECT_TRUE(Shown(Moon().m_NameCaption));
        EXPECT_TRUE(Shown(Moon().m_PointsCaption));
        EXPECT_EQ(Shown(Moon().m_BonusCaption), c.storyShown);
        EXPECT_EQ(Shown(Moon().m_StoryCaption), c.storyShown);
        EXPECT_EQ(VisibleMarkers(), c.storyShown ? RMOON_MARKERS : 0);
        if (c.story)
            EXPECT_STREQ(Moon().m_StoryCaption->m_Text, c.story);
        else
            EXPECT_EQ(Moon().m_PointsCaption->m_Text[0], '\'');
        EXPECT_EQ(Moon().m_StoryReached, c.reached);
        Moon().Stop();
    }
}

TEST_F(MoonscapeScreenTest, AMaskWithNoPlaceForStarsDropsThemWithOneWarning)
{
    cRTga* blank = RShellNewTga(16, 16, 32);
    ASSERT_NE(blank, nullptr);
    cRTga* mask = Moon().m_Mask;
    Moon().m_Mask = blank;
    LogCapture log;
    Moon().Start();
    Moon().m_Mask = mask;
    RShellFree(blank);
    for (const cRMoonStar& star : Moon().m_Stars)
        EXPECT_EQ(star.m_Sprite, nullptr);
    const std::string text = log.Text();
    const std::string warning = "5 of the moon's 5 stars found no place";
    const size_t at = text.find(warning);
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find("found no place", at + warning.size()), std::string::npos);
    EXPECT_TRUE(Moon().IsActive());
}

TEST_F(MoonscapeScreenTest, StoppedDuringThePictureItGivesTheMotionBlurBack)
{
    Moon().Start();
    Tick(false);
    ASSERT_EQ(Moon().m_MoonPictureStep, RMOON_REBUILD_CAMERA);
    EXPECT_EQ(GDX.m_MotionBlurLock, 1);
    Moon().Stop();
    EXPECT_EQ(Moon().m_MoonPictureStep, RMOON_REBUILD_NONE);
    EXPECT_EQ(Moon().m_Running, 0);
    EXPECT_EQ(GDX.m_MotionBlurLock, 0);
    EXPECT_EQ(gConfig.m_MotionBlur, 0);
    EXPECT_EQ(GDX.m_SuppressPresent, 0);
    EXPECT_FALSE(Moon().IsActive());
}

TEST_F(MoonscapeScreenTest, ALeaveWhoseTransitionCannotCaptureEndsAllTheSame)
{
    // Without its texture entry the transition's capture fails and it goes back to idle.
    cRTexture* texture = m_Game->m_Effect.m_Texture;
    m_Game->m_Effect.m_Texture = nullptr;
    Moon().Start();
    ASSERT_TRUE(FinishPicture());
    bool captured = false;
    int ticks = 0;
    while (Moon().m_Active && ticks < 400)
    {
        Tick(true);
        ticks++;
        captured |= m_Game->m_Effect.m_State == REFFECT_RUNNING;
    }
    m_Game->m_Effect.m_Texture = texture;
    EXPECT_FALSE(captured);
    EXPECT_EQ(Moon().m_Active, 0);
    EXPECT_LT(ticks, 130);
    EXPECT_FALSE(Moon().m_Node.m_Flags & RBOD_LINKED);
}

// The level titles stand where the moonscape's name does (y 24). Through a whole moonscape
// entered by a transition: the name never shows while the transition draws the screen
// before, nor in the frame the leaving transition takes as its picture, under which the
// next level's title comes; in between it shows.
TEST_F(MoonscapeScreenTest, TheNameNeverStandsOverAnotherScreensTitle)
{
    cREffect& effect = m_Game->m_Effect;
    Moon().SetLevelName("Second Steps");
    Moon().Start();
    ASSERT_TRUE(FinishPicture());
    // The level-complete screen's picture, still fading out.
    effect.m_State = REFFECT_RUNNING;
    effect.m_Progress = 0.0f;
    effect.m_Speed = 1.0f / 30.0f;
    effect.m_Ripple = 0;
    bool shownBefore = false, everShown = false, leaveCaptured = false;
    int ticks = 0;
    while (Moon().m_Active && ticks < 400)
    {
        const int stateBefore = effect.m_State;
        Tick(true);
        ticks++;
        if (!Moon().m_Active)
            break;
        const bool shown = Shown(Moon().m_NameCaption);
        if (shown)
        {
            EXPECT_EQ(effect.m_State, REFFECT_IDLE) << "tick " << ticks;
        }
        // The capture takes the frame the tick before drew.
        if (stateBefore == REFFECT_IDLE && effect.m_State != REFFECT_IDLE)
        {
            leaveCaptured = true;
            EXPECT_FALSE(shownBefore) << "the leaving picture holds the name, tick " << ticks;
        }
        everShown |= shown;
        shownBefore = shown;
    }
    EXPECT_TRUE(everShown);
    EXPECT_TRUE(leaveCaptured);
    EXPECT_EQ(Moon().m_Active, 0);
}
