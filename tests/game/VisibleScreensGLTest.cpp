// The front end as a player sees it, on the real GL device after a full load on the shipped
// data, each frame read back twice, with and without the thing under test: the frames must
// differ where that thing stands (the new player's picture buttons and previews, the
// credits' pictures) and must not where it should not be seen (the main menu's captions
// under the new-player panel, the intro's logo border in the corner of the menu).

#include "game/RGame.h"

#include "core/RMainLoop.h"
#include "game/RRenderPort.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "shell/Config.h"
#include "shell/RString.h"
#include "tests/game/ShippedGLFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
    // A rectangle of the 640 x 480 screen.
    struct cBox
    {
        float m_Left, m_Top, m_Right, m_Bottom;
    };

    cBox BoxOf(const cRBorder* border, float grow = 0.0f)
    {
        return {border->m_ScreenX - grow, border->m_ScreenY - grow, border->m_ScreenX + border->m_Width + grow,
                border->m_ScreenY + border->m_Height + grow};
    }

    class FrontEndGLTest : public ShippedGLFixture
    {
    protected:
        // A player in slot 0, the current one, as a returning player has.
        static cRPlayer& UsePlayerAnn()
        {
            cRPlayer& player = gConfig.m_Players[0];
            player.m_InUse = 1;
            Rstrlcpy(player.m_Name, sizeof player.m_Name, "Ann");
            gConfig.m_CurrentPlayer = 0;
            return player;
        }

        // Runs until the screen state is reached, at most ticks long.
        bool RunUntil(int state, int ticks)
        {
            for (int i = 0; i < ticks && m_Game->m_Screen.GetState() != state; i++)
                Run(1);
            return m_Game->m_Screen.GetState() == state;
        }

        std::vector<uint8_t> Frame()
        {
            std::vector<uint8_t> pixels;
            ReadFrame(pixels);
            return pixels;
        }

        // The pixels of a box of the screen, scaled to the back buffer, for which test holds.
        template <typename tTest>
        int Count(const std::vector<uint8_t>& pixels, const cBox& box, tTest test) const
        {
            const float sx = m_Width / 640.0f, sy = m_Height / 480.0f;
            int count = 0;
            for (int y = int(box.m_Top * sy); y < int(box.m_Bottom * sy); y++)
                for (int x = int(box.m_Left * sx); x < int(box.m_Right * sx); x++)
                    if (x >= 0 && y >= 0 && x < m_Width && y < m_Height &&
                        test(&pixels[((size_t)y * m_Width + x) * 4], x / sx, y / sy))
                        count++;
            return count;
        }

        // Pixels of the box that differ between two frames by more than a shade.
        int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const cBox& box) const
        {
            return Count(a, box, [&](const uint8_t* p, float, float) {
                const uint8_t* q = &b[p - a.data()];
                return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
            });
        }

        static int Area(const cBox& box) { return int((box.m_Right - box.m_Left) * (box.m_Bottom - box.m_Top)); }

        // The 3D views off: what is left is the 2D pass over a cleared frame, which does
        // not move from one tick to the next.
        void Only2D()
        {
            for (int view = 1; view < RVIEW_MAX; view++)
                m_Game->m_Views[view].m_Flags &= ~RVIEW_ACTIVE;
        }

        // The main menu with the title logo landed and the borders faded in.
        void OpenTheMenuWithItsLogoLanded()
        {
            m_Game->m_Screen.SetState(SCREEN_MAIN_MENU);
            Run(1);
            m_Game->m_TitleLogo.m_DropState = RTITLE_DROP_LANDED;
            Run(80);
        }

        // The new-player screen over the main menu, as a first start opens it, faded in.
        void OpenNewPlayerOverTheMenu()
        {
            m_Game->m_Screen.SetState(SCREEN_MAIN_MENU);
            Run(1);
            m_Game->m_TitleLogo.m_DropState = RTITLE_DROP_LANDED;
            ASSERT_TRUE(RunUntil(SCREEN_NEW_PLAYER_RUN, 20));
            Run(80);
        }
    };
}

TEST_F(FrontEndGLTest, TheNewPlayersPictureButtonsAndPreviewsAreDrawn)
{
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(OpenNewPlayerOverTheMenu());
    cRPlayerManager& players = m_Game->m_PlayerManager;
    ASSERT_NE(players.m_Deraz, nullptr);
    ASSERT_NE(players.m_Verezu, nullptr);
    const cBox deraz = BoxOf(players.m_Deraz), verezu = BoxOf(players.m_Verezu);
    const std::vector<uint8_t> shown = Frame();

    // The creatures: view 6 turned off for one frame of the same tick.
    cRView& view = m_Game->m_Views[6];
    view.m_Flags &= ~RVIEW_ACTIVE;
    const std::vector<uint8_t> withoutPreviews = Frame();
    view.m_Flags |= RVIEW_ACTIVE;
    for (const cBox& box : {deraz, verezu})
        EXPECT_GT(Differing(shown, withoutPreviews, box), Area(box) / 4)
            << "a preview stands in its button at " << box.m_Left << ", " << box.m_Top;

    // The buttons: their own frames, gold round the chosen one, teal round the other.
    Only2D();
    Run(1);
    const std::vector<uint8_t> buttons = Frame();
    players.m_Deraz->Hide();
    players.m_Verezu->Hide();
    Run(1);
    const std::vector<uint8_t> withoutButtons = Frame();
    for (const cRBorder* button : {players.m_Deraz, players.m_Verezu})
    {
        const cBox ring = BoxOf(button, button->m_FrameSize);
        EXPECT_GT(Differing(buttons, withoutButtons, ring), Area(ring) / 10)
            << "the frame of the button at " << ring.m_Left << ", " << ring.m_Top;
    }
}

TEST_F(FrontEndGLTest, NoMainMenuButtonShowsThroughTheNewPlayerPanel)
{
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(OpenNewPlayerOverTheMenu());
    Only2D();
    Run(1);
    const std::vector<uint8_t> shown = Frame();
    cRMainMenu& menu = m_Game->m_MainMenu;
    cRPlayerManager& players = m_Game->m_PlayerManager;
    ASSERT_NE(menu.m_Credits, nullptr);
    // What the menu's buttons add under the panel: the same tick without them.
    for (cRBorder* button : {menu.m_Play, menu.m_Options, menu.m_Editor, menu.m_PlayerButton, menu.m_Bank,
                             menu.m_Credits, menu.m_Exit})
        if (button)
            button->Hide();
    Run(1);
    const std::vector<uint8_t> withoutMenu = Frame();
    const cBox panel = BoxOf(players.m_NewTitle);
    ASSERT_NE(players.m_NewOk, nullptr);
    const cBox ok = BoxOf(players.m_NewOk, players.m_NewOk->m_FrameInset);
    for (const cRBorder* button : {menu.m_Play, menu.m_Options, menu.m_Editor, menu.m_PlayerButton, menu.m_Bank,
                                   menu.m_Credits, menu.m_Exit})
    {
        if (!button)
            continue;
        const cBox box = BoxOf(button);
        // Inside the panel's frame round the group (its head stores the group's top-left).
        const cBox inside = {std::max(box.m_Left, panel.m_Left), std::max(box.m_Top, panel.m_Top), box.m_Right,
                             box.m_Bottom};
        const int seen = Count(shown, inside, [&](const uint8_t* p, float x, float y) {
            const bool onOk = x >= ok.m_Left && x < ok.m_Right && y >= ok.m_Top && y < ok.m_Bottom;
            // A caption lights what lies under it, even greyed under the panel; the menu
            // waits hidden, so not even a shade of its captions is left.
            const uint8_t* q = &withoutMenu[p - shown.data()];
            return !onOk && (p[0] - q[0]) + (p[1] - q[1]) + (p[2] - q[2]) > 60;
        });
        EXPECT_LT(seen, Area(box) / 50) << "\"" << button->m_Text << "\" shows through the panel";
    }
}

TEST_F(FrontEndGLTest, TheIntrosLogoBorderLeavesTheMenusTopLeftCornerAlone)
{
    if (IsSkipped())
        return;
    UsePlayerAnn();
    // The opening intro leaves its logo border alive for the title logo.
    m_Game->m_Screen.SetState(SCREEN_INTRO);
    Run(2);
    ASSERT_NE(m_Game->m_Intro.m_LogoBorder, nullptr);
    OpenTheMenuWithItsLogoLanded();
    ASSERT_NE(m_Game->m_Intro.m_LogoBorder, nullptr);
    Only2D();
    Run(1);
    const std::vector<uint8_t> shown = Frame();
    m_Game->m_Intro.m_LogoBorder->Hide();
    Run(1);
    const std::vector<uint8_t> without = Frame();
    const cBox corner = {0.0f, 0.0f, 80.0f, 80.0f};
    EXPECT_EQ(Differing(shown, without, corner), 0);
}

TEST_F(FrontEndGLTest, TheCreditsShowTheirPictures)
{
    if (IsSkipped())
        return;
    UsePlayerAnn();
    m_Game->m_Screen.SetState(SCREEN_CREDITS);
    // The first picture has gathered: two seconds' wait, the line, two more, then a second
    // of sparks.
    Run(420);
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_CREDITS_RUN);
    ASSERT_TRUE(m_Game->m_Credits.m_HasPicture);
    const std::vector<uint8_t> shown = Frame();
    m_Game->m_Views[6].m_Flags |= RVIEW_NO_SPRITES;
    const std::vector<uint8_t> without = Frame();
    const cBox middle = {160.0f, 80.0f, 480.0f, 360.0f};
    EXPECT_GT(Differing(shown, without, middle), Area(middle) / 20) << "the sparks of the picture";
}

// Laid out in the generated fonts: the bank's last line, the total, stays on the screen below
// the title, and a player's character pictures stay within their row of Player Profiles.
TEST_F(FrontEndGLTest, TheBanksTotalAndTheProfilesPicturesStayWhole)
{
    if (IsSkipped())
        return;
    UsePlayerAnn();
    m_Game->m_Screen.SetState(SCREEN_BANK);
    Run(2);
    const cRBorder* account = m_Game->m_Bank.m_Account;
    ASSERT_NE(account, nullptr);
    EXPECT_LE(account->m_Y + account->m_Height, 480.0f) << account->m_Text;
    EXPECT_GE(account->m_Y, 0.0f);
    const cRBorder* title = m_Game->m_Bank.m_Title;
    ASSERT_NE(title, nullptr);
    EXPECT_GT(account->m_ScreenY - account->m_FrameSize, title->m_ScreenY + title->m_Height)
        << "the account's frame runs into the title";
    m_Game->m_Bank.Leave();

    m_Game->m_Screen.SetState(SCREEN_PLAYER_SELECT);
    Run(2);
    const cRPlayerManager& players = m_Game->m_PlayerManager;
    const cRBorder* below = players.m_SlotName[1];
    ASSERT_NE(below, nullptr);
    const float belowTop = below->m_ScreenY - below->m_FrameInset;
    for (const cRBorder* picture : players.m_SlotPicture[0])
    {
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->m_BorderFlags & RBORDER_HIDDEN);
        EXPECT_LE(picture->m_ScreenY + picture->m_Height + picture->m_FrameInset, belowTop)
            << "the picture reaches into the next row";
        const cRBorder* name = players.m_SlotName[0];
        EXPECT_GE(picture->m_ScreenY - picture->m_FrameInset, name->m_ScreenY - name->m_FrameInset - 1.0f)
            << "the picture reaches into the row above";
    }
}

// The logo's click replays the intro: its area is the arch's, above every button, so a click
// on a button (a locked one too) or beside the buttons is never the logo's.
TEST_F(FrontEndGLTest, TheLogosClickAreaStaysAboveTheButtons)
{
    if (IsSkipped())
        return;
    UsePlayerAnn();
    OpenTheMenuWithItsLogoLanded();
    const cRMainMenu& menu = m_Game->m_MainMenu;
    const cRBorder* logo = menu.m_LogoBorder;
    ASSERT_NE(logo, nullptr);
    const float logoBottom = logo->m_ScreenY + logo->m_Height;
    EXPECT_GT(logo->m_Height, 60.0f) << "the logo still takes clicks on the arch";
    for (const cRBorder* button : {menu.m_Play, menu.m_Editor, menu.m_Options, menu.m_PlayerButton, menu.m_Exit,
                                   menu.m_Credits, menu.m_Bank})
    {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->m_Text);
        EXPECT_LT(logoBottom, button->m_ScreenY);
    }
    EXPECT_LT(logoBottom, 240.0f) << "the lower half of the screen is not the logo's";
}

// The intro replayed from the menu: its black veil hides the pattern, and the title logo, the
// Menu button and the story stand over it.
TEST_F(FrontEndGLTest, TheReplayedIntroShowsTheLogoAndTheMenuOverItsVeil)
{
    if (IsSkipped())
        return;
    UsePlayerAnn();
    // The logo drops in with the menu and comes to rest at the top of the screen.
    m_Game->m_Screen.SetState(SCREEN_MAIN_MENU);
    for (int i = 0; i < 600 && m_Game->m_TitleLogo.m_DropState != RTITLE_DROP_LANDED; i++)
        Run(1);
    ASSERT_EQ(m_Game->m_TitleLogo.m_DropState, RTITLE_DROP_LANDED);
    Run(120);
    // A click on the logo: the menu closes and the intro plays again.
    m_Game->m_MainMenu.Close();
    m_Game->m_Screen.SetState(SCREEN_INTRO_REPLAY);
    // The screen has faded in and the veil is black.
    ASSERT_TRUE(RunUntil(SCREEN_INTRO_RUN, 5));
    Run(200);
    cRIntro& intro = m_Game->m_Intro;
    ASSERT_FLOAT_EQ(intro.m_ScreenFade, 1.0f);
    ASSERT_NE(intro.m_LogoBorder, nullptr);
    ASSERT_NE(intro.m_Menu, nullptr);
    const std::vector<uint8_t> shown = Frame();
    intro.m_LogoBorder->Hide();
    intro.m_Menu->Hide();
    Run(1);
    const std::vector<uint8_t> without = Frame();

    // The middle of the arch, above the story's lines.
    const cBox logo = {240.0f, 40.0f, 400.0f, 110.0f};
    EXPECT_GT(Differing(shown, without, logo), Area(logo) / 8) << "the title logo";
    const cBox menu = BoxOf(intro.m_Menu);
    EXPECT_GT(Differing(shown, without, menu), Area(menu) / 8) << "the Menu button";
    // Without them the veil leaves that part of the screen black: the pattern and the title
    // scene do not show through.
    const int lit = Count(without, logo, [](const uint8_t* p, float, float) { return p[0] + p[1] + p[2] > 48; });
    EXPECT_LT(lit, Area(logo) / 50) << "the scene shows through the veil";
}

// The opening intro shows its words alone over the veil: the title logo, waiting above the
// screen with the ends of its arch reaching into the top corners, stays under it.
TEST_F(FrontEndGLTest, TheOpeningIntroShowsOnlyItsWordsOverTheVeil)
{
    if (IsSkipped())
        return;
    m_Game->m_Screen.SetState(SCREEN_INTRO);
    Run(100);
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_INTRO_RUN);
    cRIntro& intro = m_Game->m_Intro;
    ASSERT_NE(intro.m_LogoBorder, nullptr);
    ASSERT_EQ(m_Game->m_TitleLogo.m_DropState, RTITLE_DROP_WAITING);
    const std::vector<uint8_t> shown = Frame();
    const cBox words = {200.0f, 50.0f, 440.0f, 110.0f};
    const int lit = Count(shown, words, [](const uint8_t* p, float, float) { return p[0] + p[1] + p[2] > 300; });
    EXPECT_GT(lit, Area(words) / 50) << "the intro's words";
    for (const cBox& corner : {cBox{0.0f, 0.0f, 120.0f, 60.0f}, cBox{520.0f, 0.0f, 640.0f, 60.0f}})
    {
        // Inside the screen's glowing edge.
        const cBox inside = {corner.m_Left + 14.0f, corner.m_Top + 12.0f, corner.m_Right - 14.0f, corner.m_Bottom};
        EXPECT_EQ(Count(shown, inside, [](const uint8_t* p, float, float) { return p[0] + p[1] + p[2] > 48; }), 0)
            << "something shows through the veil at " << inside.m_Left << ", " << inside.m_Top;
    }
}

// The chooser's head: the title, the two rows of tabs, the tab's line and the first row of
// sets stand one below the other, and no frame meets another, in the generated fonts: at rest,
// nor the grown frame of a button under the pointer.
TEST_F(FrontEndGLTest, TheChoosersTitleTabsLineAndSetsKeepTheirFramesApart)
{
    if (IsSkipped())
        return;
    cRPlayer& player = UsePlayerAnn();
    cRLevelSetsScreen& chooser = m_Game->m_LevelSetsScreen;
    for (int tab : {RLEVELSETS_CLASSIC, RLEVELSETS_NEW})
    {
        SCOPED_TRACE(tab);
        player.m_ChooserTab = tab;
        m_Game->m_Screen.SetState(SCREEN_LEVEL_SETS);
        Run(30);
        ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_LEVEL_SETS_RUN);
        std::vector<const cRBorder*> shown = {chooser.m_Title, chooser.m_Description};
        for (const cRBorder* border : chooser.m_Tabs)
            shown.push_back(border);
        for (const cRBorder* border : chooser.m_Buttons)
            if (border && !(border->m_BorderFlags & RBORDER_HIDDEN))
                shown.push_back(border);
        ASSERT_GT(shown.size(), 9u) << "the tab shows its sets";
        for (size_t a = 0; a < shown.size(); a++)
            for (size_t b = a + 1; b < shown.size(); b++)
            {
                ASSERT_NE(shown[a], nullptr);
                ASSERT_NE(shown[b], nullptr);
                // At rest, then each of the two hovered, its frame grown to its margin.
                for (int hovered = 0; hovered < 3; hovered++)
                {
                    const cRBorder* grown = hovered == 1 ? shown[a] : hovered == 2 ? shown[b] : nullptr;
                    if (grown && !(grown->m_BorderFlags & RBORDER_HOVER))
                        continue;
                    auto reach = [&](const cRBorder* border) {
                        return border == grown ? border->m_Margin : border->m_FrameSize;
                    };
                    const cBox p = BoxOf(shown[a], reach(shown[a])), q = BoxOf(shown[b], reach(shown[b]));
                    const bool meet = p.m_Left <= q.m_Right && q.m_Left <= p.m_Right && p.m_Top <= q.m_Bottom &&
                                      q.m_Top <= p.m_Bottom;
                    EXPECT_FALSE(meet) << "\"" << shown[a]->m_Text << "\" at " << p.m_Left << ", " << p.m_Top
                                       << " meets \"" << shown[b]->m_Text << "\" at " << q.m_Left << ", "
                                       << q.m_Top << (grown ? " with one hovered" : "");
                }
            }
        // The last row of a full page stays above the paging buttons.
        const cRBorder* next = chooser.m_Next;
        ASSERT_NE(next, nullptr);
        const float lastRow = chooser.m_FirstRowY + RLEVELSETS_ROW_STEP * (RLEVELSETS_ROWS - 1);
        const cRBorder* set = chooser.m_Buttons[0];
        EXPECT_LT(lastRow + set->m_Height + set->m_FrameSize, next->m_ScreenY - next->m_FrameSize);
        chooser.Release();
    }
}

// A bar's caption is printed over the bar's fill: the moonscape's full captions, the Options
// screen's volumes and the level's title in play. In each of the caption colours they use the
// letters stand out from the fill under them.
TEST_F(FrontEndGLTest, ACaptionReadsOnItsBarsFill)
{
    if (IsSkipped())
        return;
    UsePlayerAnn();
    OpenTheMenuWithItsLogoLanded();
    Only2D();
    struct cCase
    {
        const char* m_Name;
        cRColour m_Text;
    };
    const cCase cases[] = {
        {"silver", cRColour(0.6322f, 0.9075f, 0.8718f, 1.0f)},
        {"pale", cRColour(1.0f, 1.0f, 0.88f, 1.0f)},
        {"yellow", cRColour(1.0f, 1.0f, 0.1835f, 1.0f)},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        cRBorder* bar = m_Game->m_BorderManager.NewBorder(&bar);
        ASSERT_NE(bar, nullptr);
        // Between the player button and the bottom row, where the menu leaves the screen bare.
        bar->InitText(RBORDER_SLIDER | RBORDER_LOCKED_PLAIN, RBORDER2_SLIDER_LOCKED, "Star Points 2", 16, 0.0f, 300.0f,
                      RBORDER_ALIGN_CENTRE, 0.0f);
        bar->SetText("Star Points 2");
        bar->m_TextColour = c.m_Text;
        bar->m_SliderValue = 1.0f;
        Run(2);
        const std::vector<uint8_t> shown = Frame();
        // The same bar and fill without its letters.
        bar->m_Text[0] = 0;
        Run(1);
        const std::vector<uint8_t> without = Frame();
        const cBox box = BoxOf(bar);
        const int letters = Count(shown, box, [&](const uint8_t* p, float, float) {
            const uint8_t* q = &without[p - shown.data()];
            return (p[0] - q[0]) + (p[1] - q[1]) + (p[2] - q[2]) > 150;
        });
        EXPECT_GT(letters, Area(box) / 20) << "the letters over the fill";
        m_Game->m_BorderManager.KillBorder(&bar);
        Run(1);
    }
}

// Player Profiles: a hovered button's frame grows to its margin. Grown, it stays clear of the
// frames of the rows above and below, so a row under the pointer touches neither and the
// pointer lies over one row at a time; the help line stays clear of the Menu button.
TEST_F(FrontEndGLTest, APlayerProfilesButtonUnderThePointerStaysInItsRow)
{
    if (IsSkipped())
        return;
    UsePlayerAnn();
    // Players in use show their pictures and Delete in their rows; the others only a name.
    for (int slot : {1, 3})
    {
        gConfig.m_Players[slot].m_InUse = 1;
        Rstrlcpy(gConfig.m_Players[slot].m_Name, sizeof gConfig.m_Players[slot].m_Name, slot == 1 ? "Bob" : "Cy");
    }
    m_Game->m_Screen.SetState(SCREEN_PLAYER_SELECT);
    Run(2);
    const cRPlayerManager& players = m_Game->m_PlayerManager;
    auto row = [&](int slot) {
        std::vector<const cRBorder*> shown;
        for (const cRBorder* border : {players.m_SlotName[slot], players.m_SlotPicture[slot][0],
                                       players.m_SlotPicture[slot][1], players.m_SlotDelete[slot]})
            if (border && !(border->m_BorderFlags & RBORDER_HIDDEN))
                shown.push_back(border);
        return shown;
    };
    auto meet = [](const cBox& p, const cBox& q) {
        return p.m_Left <= q.m_Right && q.m_Left <= p.m_Right && p.m_Top <= q.m_Bottom && q.m_Top <= p.m_Bottom;
    };
    // One border hovered, the other at rest, each way round.
    auto expectApart = [&](const cRBorder* a, const cRBorder* b) {
        for (int turn = 0; turn < 2; turn++)
        {
            const cRBorder* hovered = turn ? b : a;
            const cRBorder* still = turn ? a : b;
            if (!(hovered->m_BorderFlags & RBORDER_HOVER))
                continue;
            const cBox grown = BoxOf(hovered, hovered->m_Margin), rest = BoxOf(still, still->m_FrameSize);
            EXPECT_FALSE(meet(grown, rest)) << "\"" << hovered->m_Text << "\" hovered at " << grown.m_Left << ", "
                                            << grown.m_Top << " meets \"" << still->m_Text << "\" at " << rest.m_Left
                                            << ", " << rest.m_Top;
        }
    };
    for (int slot = 0; slot + 1 < RPLAYER_SLOTS; slot++)
    {
        SCOPED_TRACE(slot);
        const std::vector<const cRBorder*> upper = row(slot), lower = row(slot + 1);
        ASSERT_FALSE(upper.empty());
        ASSERT_FALSE(lower.empty());
        for (const cRBorder* a : upper)
            for (const cRBorder* b : lower)
                expectApart(a, b);
    }
    ASSERT_NE(players.m_SelectHelp, nullptr);
    ASSERT_NE(players.m_SelectMenu, nullptr);
    expectApart(players.m_SelectMenu, players.m_SelectHelp);
}
