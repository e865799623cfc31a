// The player-select screen and the exit dialog on the real GL device after a full load on
// the shipped data: the frame read back holds their captions in the generated fonts, over
// the scene behind them.

#include "game/RGame.h"

#include "core/RMainLoop.h"
#include "game/RRenderPort.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "shell/Config.h"
#include "shell/RString.h"
#include "tests/game/ShippedGLFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
    class ShellScreensGLTest : public ShippedGLFixture
    {
    protected:
        void Frame() { ReadFrame(m_Pixels); }

        // Pixels inside a border's box (virtual-screen units) whose colour is near the
        // text colour; the box is scaled to the back buffer.
        int TextPixels(const cRBorder* border, const cRColour& text)
        {
            const float sx = m_Width / 640.0f, sy = m_Height / 480.0f;
            int count = 0;
            for (int y = (int)(border->m_ScreenY * sy); y < (int)((border->m_ScreenY + border->m_Height) * sy); y++)
                for (int x = (int)(border->m_ScreenX * sx); x < (int)((border->m_ScreenX + border->m_Width) * sx); x++)
                {
                    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
                        continue;
                    const uint8_t* p = &m_Pixels[((size_t)y * m_Width + x) * 4];
                    if (std::abs(p[2] - text.r * 255) < 60 && std::abs(p[1] - text.g * 255) < 60 &&
                        std::abs(p[0] - text.b * 255) < 60)
                        count++;
                }
            return count;
        }

        int Colours() const
        {
            std::set<uint32_t> seen;
            for (size_t i = 0; i < m_Pixels.size(); i += 4)
                seen.insert(m_Pixels[i] | m_Pixels[i + 1] << 8 | m_Pixels[i + 2] << 16);
            return (int)seen.size();
        }

        std::vector<uint8_t> m_Pixels;
    };

    const cRColour GOLD(1.0f, 1.0f, 0.1835f, 1.0f);
    const cRColour EMPTY(0.632f, 0.907f, 0.872f, 1.0f);
}

TEST_F(ShellScreensGLTest, ThePlayerSelectRowsAreDrawnInTheFontsOverTheScene)
{
    if (IsSkipped())
        return;
    cRPlayer& player = gConfig.m_Players[0];
    player.m_InUse = 1;
    Rstrlcpy(player.m_Name, sizeof player.m_Name, "Wilhelmina");
    gConfig.m_CurrentPlayer = 0;
    m_Game->m_Screen.SetState(SCREEN_PLAYER_SELECT);
    Run(80);   // the loading picture's fade and the borders' fade-in are over
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_PLAYER_SELECT_RUN);
    Frame();

    const cRPlayerManager& players = m_Game->m_PlayerManager;
    ASSERT_NE(players.m_SlotName[0], nullptr);
    ASSERT_NE(players.m_SlotName[1], nullptr);
    EXPECT_GT(TextPixels(players.m_SlotName[0], GOLD), 20) << "the player's name in its in-use colour";
    EXPECT_GT(TextPixels(players.m_SlotName[1], EMPTY), 20) << "an empty slot in its own colour";
    EXPECT_GT(TextPixels(players.m_SelectTitle, GOLD), 20) << "Player Profiles";
    EXPECT_GT(Colours(), 200) << "the backdrop and the arena behind the rows";
}

TEST_F(ShellScreensGLTest, TheExitDialogsQuestionAndButtonsAreDrawn)
{
    if (IsSkipped())
        return;
    cRExitDialog& dialog = m_Game->m_ExitDialog;
    dialog.m_Mode = REXIT_LEAVE_GAME;
    dialog.m_ReturnState = SCREEN_MAIN_MENU_RUN;
    dialog.m_ButtonHeight = 260.0f;
    m_Game->m_Screen.SetState(SCREEN_EXIT_DIALOG);
    Run(80);
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_EXIT_DIALOG_RUN);
    Frame();
    ASSERT_NE(dialog.m_Question, nullptr);
    EXPECT_GT(TextPixels(dialog.m_Question, GOLD), 20) << "Do you want to leave?";
    EXPECT_GT(TextPixels(dialog.m_Yes, GOLD), 5) << "Yes";
    EXPECT_GT(TextPixels(dialog.m_No, GOLD), 5) << "No";
    EXPECT_GT(Colours(), 200);
}
