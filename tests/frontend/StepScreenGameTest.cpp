// The credits and the bank as the game's screen states run them: the credits turn their
// first picture into sparks and say how many points it gave, and Esc, the key of their Menu
// button, takes either screen back to the main menu.

#include "frontend/RStepScreen.h"
#include "gdx/RSprite.h"
#include "shell/RTga.h"
#include "tests/play/HudTestSupport.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace
{
    class StepScreenGameTest : public HudTest
    {
    protected:
        // Esc held over the borders' first ticks, then the leave list's fades; true once
        // the screen set the main menu's state (whose start runs in the same tick).
        bool EscapeToTheMainMenu()
        {
            for (int i = 0; i < 600; i++)
            {
                if (i < 3)
                    Press(RKEY_ESCAPE);
                TickScreens();
                const int state = m_Game->m_Screen.GetState();
                if (state == SCREEN_MAIN_MENU || state == SCREEN_MAIN_MENU_RUN)
                    return true;
            }
            return false;
        }
    };
}

TEST_F(StepScreenGameTest, CreditsMapTheirPictureAndEscLeavesCreditsAndBank)
{
    // The first credits picture: 4 × 2 pixels, three of them drawn.
    std::vector<uint8_t> picture(RTGA_HEADER_SIZE, 0);
    picture[2] = 2;
    picture[12] = 4;
    picture[14] = 2;
    picture[16] = 32;
    picture[17] = 8;
    for (int p = 0; p < 8; p++)
        for (uint8_t byte : {uint8_t(40), uint8_t(80), uint8_t(120), uint8_t(p < 3 ? 255 : 0)})
            picture.push_back(byte);
    gSpriteManager.Init();
    cRCredits& credits = m_Game->m_Credits;
    credits.PreloadTgas();
    for (int n = 0; n < credits.m_PreloadCount; n++)
        if (std::string(credits.m_Preload[n].m_Name) == "Sprites/Credits0.tga")
        {
            credits.m_Preload[n].m_Data = picture.data();
            credits.m_Preload[n].m_Length = uint32_t(picture.size());
        }

    LogCapture log;
    m_Game->m_Screen.SetState(SCREEN_CREDITS);
    for (int i = 0; i < 600 && log.Text().find("Credits TGA MapNumber") == std::string::npos; i++)
        TickScreens();
    EXPECT_NE(log.Text().find("Credits TGA MapNumber 3\n"), std::string::npos) << log.Text();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_CREDITS_RUN);
    EXPECT_TRUE(EscapeToTheMainMenu()) << "the credits stayed in state " << m_Game->m_Screen.GetState();
    EXPECT_EQ(credits.m_Menu, nullptr);
    EXPECT_EQ(credits.m_HasPicture, 0);

    // The bank of a player with two gold stars and a silver one: its stars fade out over
    // four seconds as it leaves.
    Player().m_Gold = 2;
    Player().m_Silver = 1;
    m_Game->m_Screen.SetState(SCREEN_BANK);
    TickScreens(30);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_BANK_RUN);
    EXPECT_TRUE(EscapeToTheMainMenu()) << "the bank stayed in state " << m_Game->m_Screen.GetState();
    EXPECT_EQ(m_Game->m_Bank.m_Account, nullptr);
    int fading = 0;
    for (const cRBankStar& star : m_Game->m_Bank.m_Stars)
        fading += star.m_Sprite && star.m_Sprite->m_LifeStep == 1.0f / 240.0f;
    EXPECT_EQ(fading, 3);
}

// The Menu button at the foot of the credits, the bank and the intro seen again from the
// menu (the first intro shows no pointer) says where it leads, above it where the screen
// has room.
TEST_F(StepScreenGameTest, TheMenuButtonsTooltipShowsWhileThePointerRestsOnIt)
{
    const struct
    {
        int state;
        cRStepScreen* screen;
    } cases[] = {{SCREEN_CREDITS, &m_Game->m_Credits}, {SCREEN_BANK, &m_Game->m_Bank}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        m_Game->m_Screen.SetState(c.state);
        TickScreens(30);
        ExpectToolTipWhileResting(c.screen->m_Menu, "Back to>Main Menu");
        EXPECT_TRUE(EscapeToTheMainMenu());
    }
    m_Game->m_Screen.SetState(SCREEN_INTRO_REPLAY);
    TickScreens(30);
    ExpectToolTipWhileResting(m_Game->m_Intro.m_Menu, "Back to>Main Menu");
}
