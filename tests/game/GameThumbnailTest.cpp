// The editor's capture of its level's two ground pictures: the camera straight above the
// level, the steps that only drawn ticks count, and the editor handed back as it was.

#include "game/RGame.h"

#include "gdx/G0.h"
#include "gdx/font.h"
#include "screen/RScreen.h"
#include "shell/Config.h"
#include "tests/support/TrackedMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // Builds a game on default settings, without loading its data, and steps the ground capture by
    // calling its Process directly. The settings are global, so they are saved first and put back
    // once the game is gone.
    class GameThumbnailTest : public ::testing::Test
    {
    protected:
        // The game's tracked blocks go when the test ends.
        TrackedMemory m_Memory;

        void SetUp() override
        {
            RShellInitMaths();
            m_SavedConfig = gConfig;
            SetConfigDefaults(&gConfig);
            ASSERT_TRUE(CreateGame());
            m_Game = gGame;
        }
        void TearDown() override
        {
            // These switches are global and outlive the game. A test that stops in mid-capture
            // would leave presenting suppressed and the blur held under the capture's owner name.
            gPrintEnabled = 0;
            GDX.m_SuppressPresent = 0;
            GDX.SetMotionBlur(false, RGAMETHUMB_BLUR_OWNER);
            DeleteGame();
            gConfig = m_SavedConfig;
        }
        void Tick(bool drawn)
        {
            gPrintEnabled = drawn ? 1 : 0;
            m_Game->m_GameThumbnail.Process();
        }

        cRGame* m_Game = nullptr;
        cConfig m_SavedConfig;
    };
}

TEST_F(GameThumbnailTest, TheCameraLooksStraightDownOnTheMiddleOfTheGrid)
{
    struct Case
    {
        int width, depth;
        float height, x, z;
    };
    // Half the larger side plus one, times 2.9086678; an even side moves the camera half a
    // square back along it.
    const Case cases[] = {
        {26, 26, 39.267f, -0.5f, -0.51f},
        {5, 4, 8.726f, 0.0f, -0.51f},
        {4, 5, 8.726f, -0.5f, -0.01f},
        {1, 1, 2.909f, 0.0f, -0.01f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.depth);
        cRGameThumbnail& capture = m_Game->m_GameThumbnail;
        capture.PlaceCamera(c.width, c.depth);
        EXPECT_NEAR(capture.m_Matrix.m[13], c.height, 0.001f);
        EXPECT_NEAR(capture.m_Matrix.m[12], c.x, 0.0001f);
        EXPECT_NEAR(capture.m_Matrix.m[14], c.z, 0.0001f);
        // Its viewing axis is vertical.
        EXPECT_NEAR(std::fabs(capture.m_Matrix.m[9]), 1.0f, 0.001f);
    }
}

TEST_F(GameThumbnailTest, OnlyDrawnTicksStepTheCaptureWhichEndsOnTheSixth)
{
    cRGame& game = *m_Game;
    game.m_Level.m_Width = 5;
    game.m_Level.m_Depth = 4;
    // The brush and the camera height get values of their own here, so that the checks after the
    // capture can tell restored from reset.
    game.m_Editor.m_Brush = 12;
    game.m_Screen.m_Matrix.SetIdentity();
    game.m_Screen.m_Matrix.m[13] = 7.0f;
    game.m_Level.StartGroundCapture();
    cRGameThumbnail& capture = game.m_GameThumbnail;
    ASSERT_EQ(capture.m_Running, 1);
    EXPECT_EQ(GDX.m_SuppressPresent, 1);

    // An undrawn tick right after the start must move neither the step nor the timer.
    Tick(false);
    EXPECT_EQ(capture.m_Step, RGAMETHUMB_FIRST_STEP);
    EXPECT_EQ(capture.m_Timer, 0.0f);
    // Each drawn tick is followed by an undrawn one, so a step counted on both would show at once.
    // Five drawn ticks leave the capture still running.
    for (int drawn = 1; drawn <= 5; drawn++)
    {
        Tick(true);
        Tick(false);
        EXPECT_EQ(capture.m_Step, RGAMETHUMB_FIRST_STEP + drawn);
        EXPECT_EQ(capture.m_Running, 1);
    }
    // During the capture the screen looks through the capture's camera; 5 x 4 gives 3 times
    // 2.9086678 = 8.726.
    EXPECT_NEAR(game.m_Screen.m_Matrix.m[13], 8.726f, 0.001f);
    Tick(true);
    EXPECT_EQ(capture.m_Running, 0);
    // Six drawn ticks bring the timer to 1.5, an average of 0.25 a tick, with the undrawn ones
    // adding nothing.
    EXPECT_FLOAT_EQ(capture.m_Timer, 1.5f);

    // The editor as it was, with its level's pictures laid into the ground.
    EXPECT_EQ(game.m_Screen.GetState(), SCREEN_EDITOR_RUN);
    EXPECT_EQ(game.m_Screen.m_Matrix.m[13], 7.0f);
    EXPECT_EQ(game.m_Editor.m_Brush, 12);
    EXPECT_EQ(game.m_Editor.m_StateWord, REDITOR_STATE_CAPTURED);
    EXPECT_EQ(game.m_Editor.m_CellModelLook, 0);
    EXPECT_EQ(game.m_BorderManager.m_Frozen, 0);
    EXPECT_EQ(GDX.m_SuppressPresent, 0);
    EXPECT_EQ(game.m_RenderHoldOff, 1);
    EXPECT_TRUE(game.m_Screen.m_Picking);
    EXPECT_TRUE(game.m_Screen.m_Pointer.IsVisible());
    EXPECT_FALSE(game.m_LevelHost.CapturingThumbnail());

    // Nothing more happens once it has ended.
    Tick(true);
    EXPECT_EQ(capture.m_Step, RGAMETHUMB_LAST_STEP);
}

// Both pictures start as 40, then the second half of B becomes 90. With no frame grabbed A keeps
// its pixels, while B is cleared to 0 wherever it equals A and keeps its 90s.
TEST_F(GameThumbnailTest, WithoutAFrameToGrabThePicturesStayAndBLosesWhatItSharesWithA)
{
    cRGame& game = *m_Game;
    cRLevel& level = game.m_Level;
    // The headers set the size and the 32 bits a pixel, so they come before the pixel pointers are
    // taken and account for the 4 in the byte count.
    level.m_Pictures[0]->InitHeader(RLEVEL_PICTURE_SIZE, RLEVEL_PICTURE_SIZE, 32);
    level.m_Pictures[1]->InitHeader(RLEVEL_PICTURE_SIZE, RLEVEL_PICTURE_SIZE, 32);
    uint8_t* a = level.m_Pictures[0]->Pixels();
    uint8_t* b = level.m_Pictures[1]->Pixels();
    const int bytes = RLEVEL_PICTURE_SIZE * RLEVEL_PICTURE_SIZE * 4;
    memset(a, 40, bytes);
    memset(b, 40, bytes);
    // The second half of B differs from A.
    memset(b + bytes / 2, 90, bytes / 2);
    level.StartGroundCapture();
    for (int drawn = 0; drawn < 6; drawn++)
        Tick(true);
    ASSERT_EQ(game.m_GameThumbnail.m_Running, 0);
    EXPECT_EQ(a[0], 40);
    EXPECT_EQ(a[bytes - 1], 40);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[bytes / 2 - 1], 0);
    EXPECT_EQ(b[bytes / 2], 90);
    EXPECT_EQ(b[bytes - 1], 90);
}

// Blur is on during the capture in each case; what differs is the end. It returns to the player's
// setting, and stays on where the editor holds its own.
TEST_F(GameThumbnailTest, ThePlayersMotionBlurComesBackUnlessTheEditorHoldsItsOwn)
{
    struct Case
    {
        const char* name;
        uint8_t blur;
        uint8_t own;
        uint8_t blurAfter;
    };
    const Case cases[] = {
        {"off", 0, 0, 0},
        {"on", 1, 0, 1},
        {"the editor's own", 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cRGame& game = *m_Game;
        gConfig.m_MotionBlur = c.blur;
        gConfig.m_Options = c.blur ? ROPTION_MOTIONBLUR : 0;
        game.m_Editor.m_OwnMotionBlur = c.own;
        game.m_Level.StartGroundCapture();
        // The capture draws through the render texture.
        EXPECT_EQ(gConfig.m_MotionBlur, 1);
        for (int drawn = 0; drawn < 6; drawn++)
            Tick(true);
        EXPECT_EQ(gConfig.m_MotionBlur, c.blurAfter);
        EXPECT_EQ((gConfig.m_Options & ROPTION_MOTIONBLUR) != 0, c.blurAfter != 0);
        // Clears the blur that a case may have left on, so the next one starts from its own
        // settings.
        GDX.SetMotionBlur(false, "test");
    }
}
