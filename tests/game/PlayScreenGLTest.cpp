// The play screen as a player sees it, on the real GL device after a full load on the shipped
// data, the Tutorial's first level in play: the panels that open over the level stand in
// front of the board and of a Glimmet under them, the level-complete panel stands centred
// with its "Actions" in front, no Glimmet's eye stands over a letter of that panel or of the
// Bank, the Tutorial-complete message is dimmed behind with its OK under its middle, and the
// frames shown between Continue and the next level go from the old level to the moonscape to
// the new level, never back.

#include "game/RGame.h"

#include "game/RRenderPort.h"
#include "level/RBallGlow.h"
#include "level/RSolution.h"
#include "play/RLevelComplete.h"
#include "play/RLevelEnd.h"
#include "play/RPlayScreen.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RPointer.h"
#include "shell/RString.h"
#include "tests/game/ShippedGLFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
    // A rectangle of the 640 x 480 screen.
    struct cBox
    {
        float m_Left, m_Top, m_Right, m_Bottom;
    };

    // The box round borders, their frames counted.
    cBox BoxRound(std::initializer_list<cRBorder*> borders)
    {
        cBox box = {640.0f, 480.0f, 0.0f, 0.0f};
        for (const cRBorder* b : borders)
        {
            box.m_Left = std::min(box.m_Left, b->m_ScreenX - b->m_FrameInset);
            box.m_Top = std::min(box.m_Top, b->m_ScreenY - b->m_FrameInset);
            box.m_Right = std::max(box.m_Right, b->m_ScreenX + b->m_Width + b->m_FrameInset);
            box.m_Bottom = std::max(box.m_Bottom, b->m_ScreenY + b->m_Height + b->m_FrameInset);
        }
        return box;
    }

    float CentreX(const cRBorder* b) { return b->m_ScreenX + b->m_Width / 2.0f; }

    // A frame cut down to every fourth pixel each way, for telling whole scenes apart.
    struct cThumb
    {
        std::vector<int> m_Pixels;
        double DistanceTo(const cThumb& other) const
        {
            double sum = 0.0;
            for (size_t i = 0; i < m_Pixels.size(); i++)
                sum += std::abs(m_Pixels[i] - other.m_Pixels[i]);
            return sum / (double)std::max<size_t>(m_Pixels.size(), 1);
        }
    };

    class PlayScreenGLTest : public ShippedGLFixture
    {
    protected:
        void SetUp() override
        {
            ShippedGLFixture::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            // A player who has seen the once-only tips, so that none opens by itself.
            cRPlayer& player = gConfig.m_Players[0];
            player.m_InUse = 1;
            Rstrlcpy(player.m_Name, sizeof player.m_Name, "Ann");
            player.m_TipsShown[RPLAYER_TIP_UNDO] = 1;
            player.m_TipsShown[RPLAYER_TIP_HINT] = 1;
            gConfig.m_CurrentPlayer = 0;
            // Frames are drawn as the main loop draws them, reloads and all.
            GDX.m_Imports.RenderGame = RenderGameThroughGdx;
        }

        cRPlayScreen& Play() { return m_Game->m_PlayScreen; }

        // The eyes on, as a first start has them.
        void UseEyes()
        {
            gConfig.m_Options |= RGLOW_OPTION_EYES;
            m_Game->CopyOptions();
        }
        cRLevelComplete& Panel() { return Play().m_End.m_Panel; }

        // The Tutorial's first level, built and waiting for the player's first action.
        void StartFirstLevel() { StartLevel(0, 0); }

        void StartLevel(int set, int index)
        {
            ASSERT_TRUE(m_Game->m_LevelSet.LoadSet(set, false));
            m_Game->m_Screen.m_CurrentLevel = index;
            m_Game->m_Screen.SetState(SCREEN_PLAY);
            for (int i = 0; i < 1200 && Play().m_PlayState != RPLAY_INPUT; i++)
                Run(1);
            ASSERT_EQ(Play().m_PlayState, RPLAY_INPUT);
            Run(30);
        }

        // The level solved as its stored solution solves it (PERFECT), its panel faded in.
        void SolveAsStored()
        {
            cRLevel& level = m_Game->m_Level;
            level.m_Attempt = level.m_Solution;
            Play().m_PlayState = RPLAY_SOLVED;
            for (int i = 0; i < 10 && Play().m_PlayState != RPLAY_RESULT; i++)
                Run(1);
            ASSERT_EQ(Play().m_PlayState, RPLAY_RESULT);
            Run(90);
        }

        // The frame of the last tick as the main loop draws it.
        void Draw()
        {
            m_Game->m_RenderHoldOff = 0;
            EXPECT_TRUE(GDX.RenderFrame());
            m_Width = GDX.m_Width;
            m_Height = GDX.m_Height;
        }

        // The frame drawn last (B, G, R, A, rows from the top).
        std::vector<uint8_t> ReadBack()
        {
            std::vector<uint8_t> pixels((size_t)m_Width * m_Height * 4, 0);
            EXPECT_EQ(GDX.m_Device->ReadBackBuffer(0, 0, m_Width, m_Height, pixels.data()), DX_OK);
            return pixels;
        }

        std::vector<uint8_t> Frame()
        {
            Draw();
            return ReadBack();
        }

        cThumb Thumb(const std::vector<uint8_t>& pixels) const
        {
            cThumb thumb;
            for (int y = 0; y < m_Height; y += 4)
                for (int x = 0; x < m_Width; x += 4)
                    for (int c = 0; c < 3; c++)
                        thumb.m_Pixels.push_back(pixels[((size_t)y * m_Width + x) * 4 + c]);
            return thumb;
        }

        // Where the level's Glimmet stands on the screen.
        void GlimmetOnScreen(float* x, float* y)
        {
            cRLevel& level = m_Game->m_Level;
            const cRBall* ball = nullptr;
            for (int sx = 0; sx < level.m_Width && !ball; sx++)
                for (int sy = 0; sy < level.m_Depth && !ball; sy++)
                    if (level.Square(sx, sy)->m_Glimmet != RGLIMMET_NONE)
                        ball = &level.Square(sx, sy)->m_Ball;
            ASSERT_NE(ball, nullptr);
            const cRVector at = {ball->m_Matrix.m[12], ball->m_Matrix.m[13], ball->m_Matrix.m[14]};
            ASSERT_TRUE(RShellWorldToScreen(at, x, y, m_Game->m_Views[1].m_Camera));
        }

        // The borders moved together so that the middle of their box stands over the
        // level's Glimmet.
        void OverTheGlimmet(std::initializer_list<cRBorder*> borders)
        {
            float x = 0.0f, y = 0.0f;
            ASSERT_NO_FATAL_FAILURE(GlimmetOnScreen(&x, &y));
            const cBox box = BoxRound(borders);
            const float dx = x - (box.m_Left + box.m_Right) / 2.0f, dy = y - (box.m_Top + box.m_Bottom) / 2.0f;
            for (cRBorder* b : borders)
            {
                b->m_RequestX += dx;
                b->m_RequestY += dy;
                b->Layout();
            }
            Run(2);
        }

        // In the borders' box the captions read as they do over nothing: the frame as drawn
        // against the same tick's 2D pass alone (its 3D views off). Strokes over the scene
        // (where the next tick without the borders shows something) must be there, or the
        // test would look at nothing.
        void ExpectInFront(std::initializer_list<cRBorder*> borders)
        {
            const cBox box = BoxRound(borders);
            Run(1);
            const std::vector<uint8_t> shown = Frame();
            cRView saved[RGAME_VIEWS];
            std::copy(m_Game->m_Views, m_Game->m_Views + RGAME_VIEWS, saved);
            for (int v = 1; v < RGAME_VIEWS; v++)
                m_Game->m_Views[v].m_Flags &= ~RVIEW_ACTIVE;
            const std::vector<uint8_t> only2D = Frame();
            std::copy(saved, saved + RGAME_VIEWS, m_Game->m_Views);
            for (cRBorder* b : borders)
                b->Hide();
            Run(1);
            const std::vector<uint8_t> scene = Frame();
            for (cRBorder* b : borders)
                b->Show();

            const float sx = m_Width / 640.0f, sy = m_Height / 480.0f;
            int strokes = 0, overScene = 0, lost = 0;
            for (int y = std::max(0, int(box.m_Top * sy)); y < std::min(m_Height, int(box.m_Bottom * sy)); y++)
                for (int x = std::max(0, int(box.m_Left * sx)); x < std::min(m_Width, int(box.m_Right * sx)); x++)
                {
                    const size_t i = ((size_t)y * m_Width + x) * 4;
                    auto apart = [i](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
                        return std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
                    };
                    // A caption's stroke: bright in the 2D pass, as a yellow caption at rest is.
                    if (only2D[i] + only2D[i + 1] + only2D[i + 2] <= 400)
                        continue;
                    strokes++;
                    overScene += apart(scene, only2D) > 96;
                    lost += apart(shown, only2D) > 96;
                }
            EXPECT_GT(overScene, 20) << "the captions stand over the scene";
            EXPECT_LE(lost * 50, strokes) << lost << " of " << strokes << " strokes are covered by the scene";
        }

        // Every eye sprite of the pool, shown or not, open or shut.
        static std::vector<cRSprite*> Eyes()
        {
            std::vector<cRSprite*> eyes;
            for (int layer = 0; layer < RSPRITE_LAYERS; layer++)
                for (cRSprite* s = gSpriteManager.m_LayerHeads[layer]; s; s = s->m_Next)
                    if ((s->m_Flags & RSPRITE_IN_USE) &&
                        (s->m_ReferenceSlot == RGLOW_LEFT_EYE_SLOT || s->m_ReferenceSlot == RGLOW_RIGHT_EYE_SLOT ||
                         s->m_ReferenceSlot == RGLOW_SHUT_EYE_SLOT))
                        eyes.push_back(s);
            return eyes;
        }

        // Where the first shown eye stands on the 640 x 480 screen.
        void FirstEyeOnScreen(float* x, float* y)
        {
            for (cRSprite* eye : Eyes())
            {
                if (!(eye->m_Flags & RSPRITE_VISIBLE))
                    continue;
                cRVector at = eye->m_Position;
                if ((eye->m_Flags & RSPRITE_PARENT) && eye->m_ParentMatrix)
                    at.Transform(*eye->m_ParentMatrix);
                if (RShellWorldToScreen(at, x, y, m_Game->m_Views[1].m_Camera))
                    return;
            }
            FAIL() << "no eye on the screen";
        }

        // The border moved so that its middle stands over an eye.
        void OverAnEye(cRBorder* border)
        {
            float x = 0.0f, y = 0.0f;
            ASSERT_NO_FATAL_FAILURE(FirstEyeOnScreen(&x, &y));
            border->m_RequestX += x - (border->m_ScreenX + border->m_Width / 2.0f);
            border->m_RequestY += y - (border->m_ScreenY + border->m_Height / 2.0f);
            border->Layout();
            Run(2);
        }

        // In the border's box: the frame as shown, the same tick without the eyes, and its
        // 2D pass alone. The eyes must change the box (they stand under it), but not one
        // pixel of a letter (in the 2D pass alone as bright as the caption's strokes are).
        void ExpectNoEyeOverALetter(const cRBorder* border)
        {
            Run(1);
            const std::vector<uint8_t> shown = Frame();
            const std::vector<cRSprite*> eyes = Eyes();
            std::vector<uint32_t> flags;
            for (cRSprite* eye : eyes)
            {
                flags.push_back(eye->m_Flags);
                eye->m_Flags &= ~RSPRITE_VISIBLE;
            }
            const std::vector<uint8_t> withoutEyes = Frame();
            for (size_t i = 0; i < eyes.size(); i++)
                eyes[i]->m_Flags = flags[i];
            cRView saved[RGAME_VIEWS];
            std::copy(m_Game->m_Views, m_Game->m_Views + RGAME_VIEWS, saved);
            for (int v = 1; v < RGAME_VIEWS; v++)
                m_Game->m_Views[v].m_Flags &= ~RVIEW_ACTIVE;
            const std::vector<uint8_t> only2D = Frame();
            std::copy(saved, saved + RGAME_VIEWS, m_Game->m_Views);

            const float sx = m_Width / 640.0f, sy = m_Height / 480.0f;
            const int top = std::max(0, int(border->m_ScreenY * sy));
            const int bottom = std::min(m_Height, int((border->m_ScreenY + border->m_Height) * sy));
            const int left = std::max(0, int(border->m_ScreenX * sx));
            const int right = std::min(m_Width, int((border->m_ScreenX + border->m_Width) * sx));
            auto at = [this](int x, int y) { return ((size_t)y * m_Width + x) * 4; };
            auto brightness = [](const std::vector<uint8_t>& p, size_t i) { return p[i] + p[i + 1] + p[i + 2]; };
            int brightest = 0;
            for (int y = top; y < bottom; y++)
                for (int x = left; x < right; x++)
                    brightest = std::max(brightest, brightness(only2D, at(x, y)));
            int eyePixels = 0, letters = 0, covered = 0;
            for (int y = top; y < bottom; y++)
                for (int x = left; x < right; x++)
                {
                    const size_t i = at(x, y);
                    const int apart = std::abs(shown[i] - withoutEyes[i]) + std::abs(shown[i + 1] - withoutEyes[i + 1]) +
                                      std::abs(shown[i + 2] - withoutEyes[i + 2]);
                    eyePixels += apart > 60;
                    if (brightness(only2D, i) * 10 < brightest * 9)
                        continue;
                    letters++;
                    covered += apart > 24;
                }
            EXPECT_GT(eyePixels, 20) << "an eye stands under \"" << border->m_Text << "\"";
            EXPECT_GT(letters, 40) << "the letters of \"" << border->m_Text << "\"";
            EXPECT_EQ(covered, 0) << covered << " of " << letters << " letter pixels show an eye";
        }
    };

    // A suite of its own: its frames take long on a loaded machine, beside the others.
    class LevelRoadGLTest : public PlayScreenGLTest
    {
    };
}

// Each panel (the options over the middle of the screen, the others moved there) stands over
// the level's Glimmet: the 2D pass comes after the board, so no square, Glimmet or eye
// covers what the panel says.
TEST_F(PlayScreenGLTest, PanelsOverTheLevelStandInFrontOfTheBoardAndItsGlimmet)
{
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(StartFirstLevel());
    cRLevelComplete& panel = Panel();
    {
        SCOPED_TRACE("the Undo Tip");
        Play().OpenTipPanel("Undo Tip", "If you want to restart>the level. Right click the>Undo button.");
        Run(60);
        ASSERT_NO_FATAL_FAILURE(OverTheGlimmet({panel.m_TipTitle, panel.m_TipText, panel.m_TipOk}));
        ExpectInFront({panel.m_TipTitle, panel.m_TipText, panel.m_TipOk});
        Play().CloseTipPanel();
        Run(60);
    }
    {
        SCOPED_TRACE("the restart question");
        Play().OpenRestartScreen();
        Run(60);
        cRRestartScreen& restart = m_Game->m_RestartScreen;
        ASSERT_NE(restart.m_Question, nullptr);
        ASSERT_NO_FATAL_FAILURE(OverTheGlimmet({restart.m_Question, restart.m_Restart, restart.m_Continue}));
        ExpectInFront({restart.m_Question, restart.m_Restart, restart.m_Continue});
        restart.Close();
        Run(60);
    }
    {
        SCOPED_TRACE("the options opened in play");
        m_Game->m_OptionsReturnState = m_Game->m_Screen.GetState();
        m_Game->m_Screen.SetState(SCREEN_OPTIONS);
        Run(60);
        cROptionsScreen& options = m_Game->m_OptionsScreen;
        ASSERT_NE(options.m_Solutions, nullptr);
        ASSERT_NE(options.m_SoundSlider, nullptr);
        ASSERT_NE(options.m_MusicSlider, nullptr);
        ExpectInFront({options.m_Solutions, options.m_SoundSlider, options.m_MusicSlider});
        options.m_Ok->m_BorderFlags |= RBORDER_CLICKED;
        for (int i = 0; i < 120 && Play().m_PlayState != RPLAY_INPUT; i++)
            Run(1);
        ASSERT_EQ(Play().m_PlayState, RPLAY_INPUT);
        Run(60);
    }
    {
        SCOPED_TRACE("the level-complete panel");
        ASSERT_NO_FATAL_FAILURE(SolveAsStored());
        ExpectInFront({panel.m_Title, panel.m_ActionsBorder, panel.m_WorkBorder, panel.m_Result, panel.m_Total});
    }
}

// A bought hint, shown by resting the pointer on the Solution button, lays a green marker
// on the square the stored solution's first move goes to: the pixels round that square's
// middle turn green while the pulse lasts.
TEST_F(PlayScreenGLTest, ABoughtHintPutsAGreenMarkerOnItsTargetSquare)
{
    if (IsSkipped())
        return;
    gConfig.m_Players[0].m_SolutionsButton = 1;
    ASSERT_NO_FATAL_FAILURE(StartFirstLevel());
    CurrentProgress(*Play().m_Game) |= RPROGRESS_HINT;
    cRLevel& level = m_Game->m_Level;
    ASSERT_GE(level.m_Solution.m_Actions, 1);
    const uint32_t word = level.m_Solution.m_Words[0];
    ASSERT_FALSE(word & RSOLUTION_SHOT) << "the first stored action of the Tutorial is a move";
    const int toX = int((word >> RSOLUTION_TO_X_SHIFT) & RSOLUTION_COORDINATE_MASK);
    const int toY = int((word >> RSOLUTION_TO_Y_SHIFT) & RSOLUTION_COORDINATE_MASK);
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(RShellWorldToScreen(level.Square(toX, toY)->Position(), &x, &y, m_Game->m_Views[1].m_Camera));

    // The pixels of a small box round the square's middle, as the player sees them.
    auto box = [&](const std::vector<uint8_t>& pixels) {
        std::vector<const uint8_t*> out;
        const float sx = m_Width / 640.0f, sy = m_Height / 480.0f;
        for (int py = int((y - 6.0f) * sy); py <= int((y + 6.0f) * sy); py++)
            for (int px = int((x - 6.0f) * sx); px <= int((x + 6.0f) * sx); px++)
                if (px >= 0 && py >= 0 && px < m_Width && py < m_Height)
                    out.push_back(&pixels[((size_t)py * m_Width + px) * 4]);
        return out;
    };
    gInputSlots[0].m_PointerX = 320.0f;
    gInputSlots[0].m_PointerY = 240.0f;
    Run(2);
    const std::vector<uint8_t> before = Frame();

    ASSERT_NE(Play().m_Hud.m_Solution, nullptr);
    gInputSlots[0].m_PointerX = 40.0f;
    gInputSlots[0].m_PointerY = 440.0f;
    bool pulsing = false;
    for (int i = 0; i < 30 && !pulsing; i++)
    {
        Run(1);
        for (const cRSquareMarker& marker : m_Game->m_SquareMarkers.m_Markers)
            pulsing = pulsing || (marker.m_State == 1 && marker.m_Square == level.Square(toX, toY));
    }
    ASSERT_TRUE(pulsing) << "no marker on the hint's square";
    Run(3);
    const std::vector<uint8_t> shown = Frame();

    const std::vector<const uint8_t*> was = box(before), is = box(shown);
    ASSERT_FALSE(is.empty());
    int changed = 0, greener = 0;
    for (size_t i = 0; i < is.size(); i++)
    {
        const int dr = is[i][2] - was[i][2], dg = is[i][1] - was[i][1], db = is[i][0] - was[i][0];
        changed += std::abs(dr) + std::abs(dg) + std::abs(db) > 30;
        greener += dg > dr + 15 && dg > db + 15;
    }
    EXPECT_GE(changed * 2, (int)is.size()) << changed << " of " << is.size() << " pixels changed";
    EXPECT_GE(greener * 2, (int)is.size()) << greener << " of " << is.size() << " pixels turned green";
}

// Every button and caption of the play screen stands whole on the 640 x 480 screen and clear
// of its glowing edge (12 wide on each side): the HUD's corner buttons, the level's title and
// message, a tip level's four tip buttons, and the level-complete panel's buttons.
TEST_F(PlayScreenGLTest, EveryButtonStandsWholeInsideTheGlowingEdge)
{
    if (IsSkipped())
        return;
    gConfig.m_Players[0].m_SolutionsButton = 1;
    // A border's frame counts where it draws one.
    auto expectInside = [](const cRBorder* border, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_NE(border, nullptr);
        const float frame = (border->m_BorderFlags & RBORDER_NO_FRAME) ? 0.0f : border->m_FrameInset;
        EXPECT_GE(border->m_ScreenX - frame, 12.0f);
        EXPECT_GE(border->m_ScreenY - frame, 12.0f);
        EXPECT_LE(border->m_ScreenX + border->m_Width + frame, 628.0f);
        EXPECT_LE(border->m_ScreenY + border->m_Height + frame, 468.0f);
    };
    ASSERT_NO_FATAL_FAILURE(StartFirstLevel());
    const cRPlayHud& hud = Play().m_Hud;
    expectInside(hud.m_Undo, "Undo");
    expectInside(hud.m_Exit, "Exit");
    expectInside(hud.m_Solution, "Solution");
    expectInside(hud.m_Options, "Options");
    expectInside(hud.m_ActionsWork, "Actions/Work");
    expectInside(hud.m_Title, "the title");
    ASSERT_NE(hud.m_Messages[0], nullptr) << "the first Tutorial level has a message";
    expectInside(hud.m_Messages[0], "the level's message");
    // The message stands under the title, its frame clear of the title's, centred on the screen.
    EXPECT_GE(hud.m_Messages[0]->m_ScreenY - hud.m_Messages[0]->m_FrameInset,
              hud.m_Title->m_ScreenY + hud.m_Title->m_Height + hud.m_Title->m_FrameInset);
    EXPECT_NEAR(CentreX(hud.m_Messages[0]), 320.0f, 8.0f);

    // Six silver stars' worth of golds: the two stars of this first solve reach the next
    // progress step, which unlocks a bonus level, so "Play Bonus" stands in the main
    // button's place.
    cRPlayer& player = gConfig.m_Players[0];
    player.m_Gold = 3;
    player.m_Silver = 0;
    ASSERT_NO_FATAL_FAILURE(SolveAsStored());
    const cRLevelComplete& panel = Panel();
    ASSERT_NE(panel.m_Bonus, nullptr) << "the solve reached the next progress step";
    EXPECT_TRUE(panel.m_Main->m_BorderFlags & RBORDER_HIDDEN);
    expectInside(panel.m_Bonus, "Play Bonus");
    expectInside(panel.m_Main, "the panel's main button");
    expectInside(panel.m_Replay, "Replay");
    expectInside(panel.m_TryAgain, "Try Again");
    EXPECT_NEAR(CentreX(panel.m_Bonus), 320.0f, 2.0f);
}

TEST_F(PlayScreenGLTest, TheTipButtonsStandWholeInsideTheGlowingEdge)
{
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(StartLevel(11, 13));
    ASSERT_TRUE(m_Game->m_Level.m_LevelFlags & RLEVEL_FLAG_BOARD_TIP) << "Cracker is a tip level";
    cRBorder* const* buttons = Play().m_BoardTip.m_Buttons;
    for (int k = 0; k < RBOARDTIP_DIRECTIONS; k++)
    {
        SCOPED_TRACE(k);
        const cRBorder* b = buttons[k];
        ASSERT_NE(b, nullptr);
        EXPECT_GE(b->m_ScreenX, 12.0f);
        EXPECT_LE(b->m_ScreenX + b->m_Width, 628.0f);
        EXPECT_LE(b->m_ScreenY + b->m_Height, 468.0f);
    }
    // Each button's frame stands clear of its neighbours' in the cross.
    for (int a = 0; a < RBOARDTIP_DIRECTIONS; a++)
        for (int b = a + 1; b < RBOARDTIP_DIRECTIONS; b++)
        {
            SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
            const cBox one = BoxRound({buttons[a]}), two = BoxRound({buttons[b]});
            const bool apart = one.m_Right <= two.m_Left || two.m_Right <= one.m_Left || one.m_Bottom <= two.m_Top ||
                               two.m_Bottom <= one.m_Top;
            EXPECT_TRUE(apart) << one.m_Left << "," << one.m_Top << " " << one.m_Right << "," << one.m_Bottom << " / "
                               << two.m_Left << "," << two.m_Top << " " << two.m_Right << "," << two.m_Bottom;
        }
}

// An unsolved level's title is teal over its frame and completion bar, drawn over the
// garden: its letters stand out from what is behind them (a contrast of at least 3 between
// the teal and the middle of the backing's brightnesses).
TEST_F(PlayScreenGLTest, TheTealLevelTitleReadsOnItsBacking)
{
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(StartLevel(11, 13));
    const cRBorder* title = Play().m_Hud.m_Title;
    ASSERT_NE(title, nullptr);
    ASSERT_NEAR(title->m_TextColour.g, 0.620f, 0.01f) << "Cracker is not solved yet: its title is teal";
    Run(60);
    const std::vector<uint8_t> shown = Frame();
    auto light = [](int b, int g, int r) {
        auto linear = [](int c) {
            const double v = c / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    };
    const double teal = light(151, 158, 54);
    const float sx = m_Width / 640.0f, sy = m_Height / 480.0f;
    std::vector<double> backing;
    int letters = 0;
    for (int y = int(title->m_ScreenY * sy); y < int((title->m_ScreenY + title->m_Height) * sy); y++)
        for (int x = int(title->m_ScreenX * sx); x < int((title->m_ScreenX + title->m_Width) * sx); x++)
        {
            const size_t i = ((size_t)y * m_Width + x) * 4;
            const int b = shown[i], g = shown[i + 1], r = shown[i + 2];
            if (std::abs(r - 54) + std::abs(g - 158) + std::abs(b - 151) < 40)
                letters++;
            else
                backing.push_back(light(b, g, r));
        }
    ASSERT_GT(letters, 50) << "the title's letters are drawn";
    ASSERT_FALSE(backing.empty());
    std::nth_element(backing.begin(), backing.begin() + backing.size() / 2, backing.end());
    const double middle = backing[backing.size() / 2];
    EXPECT_GE((teal + 0.05) / (middle + 0.05), 3.0) << "backing's middle brightness " << middle;
}

// The panel is centred on the screen as the Actions and Work pair is, the buttons below it,
// and "Actions 1" reads in front of the Glimmet's eyes under it.
TEST_F(PlayScreenGLTest, TheLevelCompletePanelStandsCentredWithItsActionsInFront)
{
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(StartFirstLevel());
    ASSERT_NO_FATAL_FAILURE(SolveAsStored());
    cRLevelComplete& panel = Panel();
    for (cRBorder* border : {panel.m_Title, panel.m_ActionsBorder, panel.m_WorkBorder, panel.m_Result, panel.m_Total,
                             panel.m_Main, panel.m_Replay, panel.m_TryAgain})
        ASSERT_NE(border, nullptr);
    EXPECT_STREQ(panel.m_ActionsBorder->m_Text, "Actions 1");
    EXPECT_STREQ(panel.m_Result->m_Text, "PERFECT!");
    const float pairCentre = (panel.m_ActionsBorder->m_ScreenX + panel.m_WorkBorder->m_ScreenX +
                              panel.m_WorkBorder->m_Width) / 2.0f;
    EXPECT_NEAR(pairCentre, 320.0f, 2.0f);
    for (const cRBorder* border : {panel.m_Title, panel.m_Result, panel.m_Total, panel.m_Main})
    {
        SCOPED_TRACE(border->m_Text);
        EXPECT_NEAR(CentreX(border), 320.0f, 2.0f);
    }
    const float rowCentre = (panel.m_Replay->m_ScreenX + panel.m_TryAgain->m_ScreenX + panel.m_TryAgain->m_Width) / 2.0f;
    EXPECT_NEAR(rowCentre, 320.0f, 2.0f);
    // Top to bottom: the title, Actions, the result, the total, the main button, the row.
    EXPECT_LT(panel.m_Title->m_ScreenY, panel.m_ActionsBorder->m_ScreenY);
    EXPECT_LT(panel.m_ActionsBorder->m_ScreenY, panel.m_Result->m_ScreenY);
    EXPECT_LT(panel.m_Result->m_ScreenY, panel.m_Total->m_ScreenY);
    EXPECT_LT(panel.m_Total->m_ScreenY, panel.m_Main->m_ScreenY);
    EXPECT_LT(panel.m_Main->m_ScreenY, panel.m_Replay->m_ScreenY);
    for (const cRBorder* border : {panel.m_Title, panel.m_Main, panel.m_Replay, panel.m_TryAgain})
    {
        SCOPED_TRACE(border->m_Text);
        EXPECT_GE(border->m_ScreenX - border->m_FrameInset, 0.0f);
        EXPECT_LE(border->m_ScreenX + border->m_Width + border->m_FrameInset, 640.0f);
        EXPECT_LE(border->m_ScreenY + border->m_Height + border->m_FrameInset, 480.0f);
    }

    ASSERT_NO_FATAL_FAILURE(OverTheGlimmet({panel.m_ActionsBorder}));
    ExpectInFront({panel.m_ActionsBorder});
}

// Every frame the main loop presents from the Continue click until the next level waits for
// the player, told apart by its likeness to the old level taken down, the moonscape and the
// new level built: they come in that order, the old level never after the moonscape or the
// new one, with motion blur off and on.
TEST_F(LevelRoadGLTest, FromContinueTheOldLevelTheMoonscapeAndTheNewLevelFollowInOrder)
{
    if (IsSkipped())
        return;
    for (int blur : {0, 1})
    {
        SCOPED_TRACE(blur ? "motion blur on" : "motion blur off");
        gConfig.m_MotionBlur = blur;
        ASSERT_NO_FATAL_FAILURE(StartFirstLevel());
        ASSERT_NO_FATAL_FAILURE(SolveAsStored());
        ASSERT_NE(Panel().m_Main, nullptr);
        Panel().m_Main->m_BorderFlags |= RBORDER_CLICKED;

        std::vector<cThumb> shown;
        int oldLevel = -1, moonscape = -1;
        bool suppressedYet = false;
        for (int tick = 0; tick < 1200; tick++)
        {
            Run(1);
            GDX.Update();
            Draw();
            if (GDX.m_SuppressPresent)
            {
                suppressedYet = true;
                continue;
            }
            shown.push_back(Thumb(ReadBack()));
            // The old level taken down, before the first picture is taken; the moonscape
            // whole, with no transition over it.
            if (!suppressedYet)
                oldLevel = (int)shown.size() - 1;
            if (m_Game->m_Moonscape.m_Active && m_Game->m_Effect.m_State == REFFECT_IDLE)
                moonscape = (int)shown.size() - 1;
            if (Play().m_PlayState == RPLAY_INPUT && m_Game->m_Effect.m_State == REFFECT_IDLE)
                break;
        }
        ASSERT_EQ(Play().m_PlayState, RPLAY_INPUT);
        ASSERT_GE(oldLevel, 0);
        ASSERT_GT(moonscape, oldLevel);
        const cThumb references[3] = {shown[oldLevel], shown[moonscape], shown.back()};
        ASSERT_GT(references[0].DistanceTo(references[2]), 10.0) << "the two levels look alike";
        int last = 0, back = -1, from = 0;
        for (size_t i = 0; i < shown.size(); i++)
        {
            int nearest = 0;
            for (int r = 1; r < 3; r++)
                if (shown[i].DistanceTo(references[r]) < shown[i].DistanceTo(references[nearest]))
                    nearest = r;
            if (nearest < last && back < 0)
            {
                back = (int)i;
                from = last;
            }
            last = std::max(last, nearest);
        }
        EXPECT_EQ(back, -1) << "presented frame " << back << " of " << shown.size() << " goes back from "
                            << (from == 2 ? "the new level" : "the moonscape");
        EXPECT_EQ(last, 2);
        Play().LeaveLevel();
        Run(2);
    }
}

// The eyes are sprites of the 3D views, drawn before the 2D pass: with a caption moved right
// over a pair of eyes, not one of its letters shows an eye.
TEST_F(PlayScreenGLTest, NoEyeStandsOverALetterOfTheLevelCompletePanel)
{
    if (IsSkipped())
        return;
    UseEyes();
    ASSERT_NO_FATAL_FAILURE(StartFirstLevel());
    ASSERT_NO_FATAL_FAILURE(SolveAsStored());
    cRLevelComplete& panel = Panel();
    for (cRBorder* border : {panel.m_ActionsBorder, panel.m_Result, panel.m_Total})
    {
        ASSERT_NE(border, nullptr);
        SCOPED_TRACE(border->m_Text);
        ASSERT_NO_FATAL_FAILURE(OverAnEye(border));
        ExpectNoEyeOverALetter(border);
    }
}

TEST_F(PlayScreenGLTest, NoEyeStandsOverALetterOfTheBank)
{
    if (IsSkipped())
        return;
    UseEyes();
    m_Game->m_Screen.SetState(SCREEN_MAIN_MENU);
    Run(1);
    m_Game->m_TitleLogo.m_DropState = RTITLE_DROP_LANDED;
    Run(60);
    m_Game->m_Screen.SetState(SCREEN_BANK);
    Run(150);
    cRBorder* account = m_Game->m_Bank.m_Account;
    ASSERT_NE(account, nullptr);
    ASSERT_NO_FATAL_FAILURE(OverAnEye(account));
    ExpectNoEyeOverALetter(account);
}

// The message's lines stand over the board: the dimmer darkens what is behind them, and OK
// stands under their middle.
TEST_F(PlayScreenGLTest, TheTutorialCompleteMessageIsDimmedBehindWithItsOkUnderItsMiddle)
{
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(StartFirstLevel());
    Play().ShowTutorialComplete();
    Run(90);
    cRLevelComplete& panel = Panel();
    ASSERT_NE(panel.m_TutorialText, nullptr);
    ASSERT_NE(panel.m_TutorialOk, nullptr);
    EXPECT_GE(m_Game->m_Dimmer.m_Amount, 0.5f);
    const cRBorder* body = panel.m_TutorialText;
    const cRBorder* ok = panel.m_TutorialOk;
    EXPECT_NEAR(ok->m_ScreenX + ok->m_Width / 2.0f, body->m_ScreenX + body->m_Width / 2.0f, 1.5f);
    EXPECT_GT(ok->m_ScreenY, body->m_ScreenY + body->m_Height);
}
