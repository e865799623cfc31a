#include "core/RBorderManager.h"
#include "frontend/RFrontEnd.h"
#include "frontend/RLogoScreen.h"
#include "frontend/RTitleLogo.h"
#include "screen/RScreen.h"
#include "shell/RInput.h"
#include "tests/gdx/FontTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace
{
    class LogoScreenTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Borders = std::make_unique<cRBorderManager>();
            m_Scene.Clear();
            m_Logo.ResetDrop();
            m_Splash.m_Links = {&m_Screen, &m_Scene, &m_Logo, m_Borders.get(), &m_Developer};
            m_Screen.m_State = SCREEN_LOGO;
            gInputSlots[0].m_Buttons = 0;
        }
        void TearDown() override { gInputSlots[0].m_Buttons = 0; }

        static void WritePicture(uint32_t size)
        {
            std::ofstream out("Company.jpg", std::ios::binary);
            out << std::string(size, 'x');
        }

        // Ticks until the phase changes or the limit is reached; the ticks taken.
        int RunPhase(int limit)
        {
            const int phase = m_Splash.m_Phase;
            int ticks = 0;
            while (m_Splash.m_Phase == phase && ticks < limit)
            {
                m_Splash.Process();
                ticks++;
            }
            return ticks;
        }

        fontfixtures::FontState m_Fonts;
        cRScreen m_Screen;
        cRTitleScene m_Scene{};
        cRTitleLogo m_Logo{};
        std::unique_ptr<cRBorderManager> m_Borders;
        bool m_Developer = false;
        cRLogoScreen m_Splash{};
    };

    // A missing or small picture skips to the main menu and drops the logo; 5,000 bytes
    // and more show the splash.
    TEST_F(LogoScreenTest, PictureSizeDecidesWhetherTheSplashShows)
    {
        const struct
        {
            int size;   // -1: no file
            bool shown;
        } cases[] = {{-1, false}, {0, false}, {4999, false}, {5000, true}, {36672, true}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.size);
            std::remove("Company.jpg");
            if (c.size >= 0)
                WritePicture(uint32_t(c.size));
            m_Screen.m_State = SCREEN_LOGO;
            m_Splash.m_Phase = RLOGO_DONE;
            m_Logo.ResetDrop();
            m_Splash.Start("Company.jpg");
            EXPECT_EQ(m_Screen.m_State, c.shown ? SCREEN_LOGO : SCREEN_MAIN_MENU);
            EXPECT_EQ(m_Splash.m_Phase, c.shown ? RLOGO_FADE_IN : RLOGO_DONE);
            EXPECT_EQ(m_Logo.m_DropState, c.shown ? RTITLE_DROP_WAITING : RTITLE_DROP_FALLING);
            EXPECT_EQ(m_Splash.m_OkButton, nullptr);
        }
    }

    // Fade in, hold and fade out take 85 ticks each, then the main menu starts.
    TEST_F(LogoScreenTest, ThreePhasesThenTheMainMenu)
    {
        WritePicture(5000);
        m_Splash.Start("Company.jpg");
        const int phases[] = {RLOGO_FADE_IN, RLOGO_HOLD, RLOGO_FADE_OUT};
        for (int phase : phases)
        {
            SCOPED_TRACE(phase);
            ASSERT_EQ(m_Splash.m_Phase, phase);
            EXPECT_EQ(RunPhase(200), 85);
            EXPECT_EQ(m_Screen.m_State, phase == RLOGO_FADE_OUT ? SCREEN_MAIN_MENU : SCREEN_LOGO);
        }
        EXPECT_EQ(m_Splash.m_Phase, RLOGO_DONE);
    }

    // A mouse button does not shorten the fade-in; in the hold a click, or a button held
    // down, ends it at once.
    TEST_F(LogoScreenTest, ClickEndsOnlyTheHold)
    {
        for (bool held : {false, true})
        {
            SCOPED_TRACE(held ? "held" : "clicked");
            WritePicture(6000);
            m_Splash.Start("Company.jpg");
            gInputSlots[0].m_Buttons = RPAD_MOUSE_LEFT;
            EXPECT_EQ(RunPhase(200), 85);
            ASSERT_EQ(m_Splash.m_Phase, RLOGO_HOLD);
            m_Splash.Process();
            if (!held)
                gInputSlots[0].m_Buttons = 0;
            EXPECT_LE(RunPhase(200), 2);
            EXPECT_EQ(m_Splash.m_Phase, RLOGO_FADE_OUT);
            EXPECT_FLOAT_EQ(m_Splash.m_Alpha, 1.0f);
        }
    }

    // In developer mode the hold lasts until "OK"; a click alone does not end it.
    TEST_F(LogoScreenTest, DeveloperHoldIgnoresClicks)
    {
        WritePicture(6000);
        m_Splash.Start("Company.jpg");
        m_Developer = true;
        m_Splash.m_Phase = RLOGO_HOLD;
        gInputSlots[0].m_Buttons = RPAD_MOUSE_LEFT;
        EXPECT_EQ(RunPhase(300), 300);
        EXPECT_EQ(m_Splash.m_Phase, RLOGO_HOLD);
    }

    // The wipe: at alpha 0.5 fading in the centre shows whole and the corners not at all;
    // fading out the centre goes first.
    TEST_F(LogoScreenTest, WipeRevealsAndRemovesFromTheCentre)
    {
        const struct
        {
            int phase;
            float alpha;
            float centre, corner;
        } cases[] = {
            {RLOGO_FADE_IN, 0.5f, 1.0f, 0.0f},
            {RLOGO_FADE_IN, 1.0f, 1.0f, 1.0f},
            {RLOGO_FADE_IN, 0.0f, 0.0f, 0.0f},
            {RLOGO_FADE_OUT, 0.5f, 0.0f, 1.0f},
            {RLOGO_FADE_OUT, 1.0f, 1.0f, 1.0f},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.phase << " " << c.alpha);
            m_Splash.m_Phase = c.phase;
            m_Splash.m_Alpha = c.alpha;
            EXPECT_NEAR(m_Splash.GridAlpha(8, 8), c.centre, 1e-4);
            EXPECT_NEAR(m_Splash.GridAlpha(0, 0), c.corner, 1e-4);
            EXPECT_NEAR(m_Splash.GridAlpha(16, 16), c.corner, 1e-4);
            EXPECT_NEAR(m_Splash.GridAlpha(0, 16), c.corner, 1e-4);
        }
    }

    // Only the quads the wipe has reached are queued: none before it starts, all of them
    // once it is done, and part of the grid on the way (the centre first fading in, the
    // corners last fading out). Until it leaves, the picture lies on a black screen, queued
    // after it; the leaving wipe uncovers the scene.
    TEST_F(LogoScreenTest, TheWipeQueuesOnlyTheQuadsItHasReached)
    {
        const struct
        {
            int phase;
            float alpha;
            int least, most;
            int black;
        } cases[] = {
            {RLOGO_FADE_IN, 0.0f, 0, 0, 1},
            {RLOGO_FADE_IN, 0.25f, 1, RLOGO_GRID * RLOGO_GRID - 1, 1},
            {RLOGO_HOLD, 1.0f, RLOGO_GRID * RLOGO_GRID, RLOGO_GRID * RLOGO_GRID, 1},
            {RLOGO_FADE_OUT, 0.25f, 1, RLOGO_GRID * RLOGO_GRID - 1, 0},
            {RLOGO_FADE_OUT, 0.0f, 0, 0, 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.phase << " " << c.alpha);
            m_Splash.m_Phase = c.phase;
            m_Splash.m_Alpha = c.alpha;
            m_Splash.m_Slot = RLOGO_SLOT;
            cRFont::ResetQueue();
            m_Splash.Draw();
            EXPECT_GE(cRFont::QueueCount(), c.least + c.black);
            EXPECT_LE(cRFont::QueueCount(), c.most + c.black);
            // Every quad left out has four clear corners.
            int queued = 0;
            for (int i = 0; i < RLOGO_GRID; i++)
                for (int j = 0; j < RLOGO_GRID; j++)
                    if (m_Splash.GridAlpha(i, j) > 0.0f || m_Splash.GridAlpha(i + 1, j) > 0.0f ||
                        m_Splash.GridAlpha(i + 1, j + 1) > 0.0f || m_Splash.GridAlpha(i, j + 1) > 0.0f)
                        queued++;
            EXPECT_EQ(cRFont::QueueCount(), queued + c.black);
            if (c.black)
            {
                const cRPrintEntry& last = cRFont::Entry(cRFont::QueueCount() - 1);
                EXPECT_EQ(last.m_SpriteSlot, RLOGO_BLACK_SLOT) << "the black screen, under the picture";
            }
        }
        cRFont::ResetQueue();
    }
}
