// The main menu, the options screen and the new-player screen on a game without loading:
// the player button's words, the menu's clicks, idle timer, logo and leaving, the options'
// rows, sliders and return, and the new player's name and character.

#include "game/RGame.h"

#include "core/RMainLoop.h"
#include "gdx/G0.h"
#include "platform/input/Input.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RString.h"
#include "tests/game/ScreensFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    // Tests here go straight to a screen by its state instead of playing through the program.
    // These two helpers cover what many of them share: a menu that is ready for clicks, and Esc
    // with the wait that follows it.
    class FrontEndScreensTest : public ScreensFixture
    {
    protected:
        // The menu up with its logo landed, as after the intro.
        void OpenMenu()
        {
            // This has to be set before the menu's first tick. Left alone, that tick starts the
            // logo falling, and while it falls the menu ignores clicks on the logo and holds back
            // the new-player screen.
            m_Game->m_TitleLogo.m_DropState = RTITLE_DROP_LANDED;
            m_Game->m_Screen.SetState(SCREEN_MAIN_MENU);
            Tick();
        }

        // Esc held over a tick, then the delayed click's wait.
        void PressEscape(int until)
        {
            m_Game->m_Screen.m_Pointer.Show(true, true);
            gKeyCurrent[INPUT_KEY_ESCAPE] = INPUT_HELD;
            RShellGetKey(true);
            Tick(2);
            // The key is let go before the wait, so the screen that opens does not find Esc still
            // held.
            ClearKeys();
            // The state is checked before each tick, so nothing runs on once the wanted screen is
            // up. After 40 ticks the loop gives up without reporting it, so the caller has to
            // check the state itself.
            for (int i = 0; i < 40 && m_Game->m_Screen.GetState() != until; i++)
                Tick();
        }
    };

    // Everything not set here stays zero, m_Stars included: it is a separate field from
    // m_StarPoints, and a test about all gold has to fill it in itself. The name is fixed because
    // the expected texts spell it out.
    cRPlayer Player(int starPoints, int silver, int gold)
    {
        cRPlayer player = {};
        Rstrlcpy(player.m_Name, sizeof player.m_Name, "Ann");
        player.m_StarPoints = starPoints;
        player.m_Silver = silver;
        player.m_Gold = gold;
        return player;
    }
}

// --- the main menu ---------------------------------------------------------------------

TEST(MainMenuWords, TheCaptionCountsStarPointsInTheSingularOnlyForOne)
{
    // Zero takes the plural, so a rule of "more than one" would fail on the first row with "0
    // Star".
    const struct
    {
        int points;
        const char* caption;
    } cases[] = {{0, "Ann - 0 Stars"}, {1, "Ann - 1 Star"}, {2, "Ann - 2 Stars"}};
    for (const auto& c : cases)
    {
        char text[64];
        cRMainMenu::PlayerCaption(Player(c.points, 0, 0), text, sizeof text);
        EXPECT_STREQ(text, c.caption);
    }
}

// The rows fit a score of one per silver and two per gold, out of two per level. With 100 levels,
// 3 silver and 1 gold, the score is 5: 5 of 200 is 2.5 %, shown as 2 %, and the next multiple of 8
// is 3 away. With 1000 levels, 479 gold and 1 silver make 959: 47.95 % is shown as 47 %, and 960
// is 1 away.
TEST(MainMenuWords, TheToolTipShowsTheShareTheStarsAndTheNextBonus)
{
    const char* head = "Left click to change player>>Ann>";
    const struct
    {
        // Silver stands before gold here although the text names gold first: {100, 3, 1} reads "(1
        // Gold & 3 Silver)".
        int levels, silver, gold;
        const char* tail;
    } cases[] = {
        // Truncated toward zero, and any progress at all is at least 1 %.
        {100, 1, 0, "Completed 1%>Star Points 0>(0 Gold & 1 Silver)>Bonus Level in 7"},
        {100, 3, 1, "Completed 2%>Star Points 0>(1 Gold & 3 Silver)>Bonus Level in 3"},
        {100, 0, 0, "Completed 0%>Star Points 0>(0 Gold & 0 Silver)>Bonus Level in 8"},
        // A multiple of 8 is 8 away from the next bonus level, never 0.
        {10, 0, 4, "Completed 40%>Star Points 0>(4 Gold & 0 Silver)>Bonus Level in 8"},
        {1000, 1, 479, "Completed 47%>Star Points 0>(479 Gold & 1 Silver)>Bonus Level in 1"},
        // From a progress score of 120 there is no bonus level left to name.
        {1000, 0, 480, "Completed 48%>Star Points 0>(480 Gold & 0 Silver)"},
        // Built-in sets holding no level: nothing to complete, and no division by zero.
        {0, 2, 0, "Completed 0%>Star Points 0>(0 Gold & 2 Silver)>Bonus Level in 6"},
    };
    for (const auto& c : cases)
    {
        // The buffer has the size of a real tooltip's text, so a line too long for the game would
        // be cut here as well and fail the comparison.
        char text[RBORDER_TOOLTIP_TEXT_SIZE];
        cRMainMenu::PlayerToolTip(Player(0, c.silver, c.gold), c.levels, text, sizeof text);
        EXPECT_EQ(std::string(text), std::string(head) + c.tail) << c.levels << " " << c.silver << " " << c.gold;
    }
}

// All gold is worth two stars a level: 200 stars cover 100 levels, while 101 levels would need
// 202.
TEST(MainMenuWords, AllGoldNeedsEveryBuiltInLevelAndSomeLevels)
{
    cRPlayer player = Player(0, 0, 0);
    player.m_Stars = 200;
    EXPECT_TRUE(cRMainMenu::AllGold(player, 100));
    EXPECT_FALSE(cRMainMenu::AllGold(player, 101));
    // With no levels the need is 2 x 0 = 0 stars, which a new player already has, so the count of
    // levels must be tested on its own.
    player.m_Stars = 0;
    EXPECT_FALSE(cRMainMenu::AllGold(player, 0)) << "a new player is not all gold in sets with no level";
}

TEST_F(FrontEndScreensTest, WithoutAPlayerTheNewPlayerScreenOpensOnceTheLogoLands)
{
    m_Game->m_Screen.SetState(SCREEN_MAIN_MENU);
    Tick();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_MAIN_MENU_RUN);
    EXPECT_EQ(m_Game->m_TitleLogo.m_DropState, RTITLE_DROP_FALLING) << "the menu starts the drop";
    // Three ticks are far too few for the logo to land by itself, so the menu must still be
    // waiting.
    Tick(3);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_MAIN_MENU_RUN) << "not before the logo has landed";
    // Landing is set by hand, and one tick later the new-player screen must be up. That shows the
    // drop was the one thing holding it back.
    m_Game->m_TitleLogo.m_DropState = RTITLE_DROP_LANDED;
    Tick();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_NEW_PLAYER_RUN);
    EXPECT_EQ(m_Game->m_MainMenu.m_Greeting, 0) << "nobody to greet";
    cRPlayerManager& players = m_Game->m_PlayerManager;
    EXPECT_EQ(players.m_NewPlayerSlot, 0);
    ASSERT_NE(players.m_NewCancel, nullptr);
    // The button is made and then hidden rather than left out, so code that reaches for
    // m_NewCancel still finds a border.
    EXPECT_TRUE(players.m_NewCancel->m_BorderFlags & RBORDER_HIDDEN) << "the first player cannot be cancelled";
    EXPECT_TRUE(players.m_NewOk->m_BorderFlags & RBORDER_INACTIVE) << "no name yet";
}

TEST_F(FrontEndScreensTest, TheLockedEditorSaysWhatOpensIt)
{
    AddPlayer(0, "Ann");
    OpenMenu();
    cRBorder* editor = m_Game->m_MainMenu.m_Editor;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->m_BorderFlags & RBORDER_INACTIVE) << "a new player's editor is locked";
    // A tooltip without a place never shows: the hint would never be seen.
    EXPECT_TRUE(editor->m_ToolTip.m_Options & RTOOLTIP_PLACES);
    EXPECT_STREQ(editor->m_ToolTip.m_SecondText, "The Editor will unlock once you have>played through the Tutorial levels");
}

TEST_F(FrontEndScreensTest, EscClicksExitAndOpensTheExitQuestion)
{
    AddPlayer(0, "Ann");
    OpenMenu();
    ASSERT_NE(m_Game->m_MainMenu.m_Exit, nullptr);
    PressEscape(SCREEN_EXIT_DIALOG_RUN);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_EXIT_DIALOG_RUN);
    EXPECT_EQ(m_Game->m_ExitDialog.m_Mode, REXIT_LEAVE_GAME);
    // The state to return to is the running one. SCREEN_MAIN_MENU would start the menu afresh,
    // while its buttons are still there behind the question.
    EXPECT_EQ(m_Game->m_ExitDialog.m_ReturnState, SCREEN_MAIN_MENU_RUN);
    cRBorder* bank = m_Game->m_MainMenu.m_Bank;
    ASSERT_NE(bank, nullptr) << "the menu's buttons stay";
    // They wait greyed and hidden behind the question, and come back as they were.
    EXPECT_TRUE(bank->m_BorderFlags & RBORDER_INACTIVE);
    EXPECT_TRUE(bank->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_FALSE(m_Game->m_ExitDialog.m_Question->m_BorderFlags & RBORDER_HIDDEN);
    // The dialog is released directly instead of being answered, so that what is tested is the
    // giving back of the flags and not what an answer does.
    m_Game->m_ExitDialog.Release();
    EXPECT_FALSE(bank->m_BorderFlags & (RBORDER_INACTIVE | RBORDER_HIDDEN));
}

TEST_F(FrontEndScreensTest, LeavingFadesForTwoSecondsThenEndsTheGame)
{
    AddPlayer(0, "Ann");
    OpenMenu();
    cRMainMenu& menu = m_Game->m_MainMenu;
    menu.BeginLeave();
    EXPECT_EQ(menu.m_Leaving, 1);
    m_Game->m_Effect.m_State = REFFECT_IDLE;   // the ripple has no picture to capture here
    // Two seconds are 120 steps at 60 a second. The checks stand at 110 and 130 steps, clear of
    // the limit on both sides, so one step more or less in the count does not matter.
    for (int i = 0; i < 110; i++)
        menu.Process();
    EXPECT_EQ(m_Game->m_ExitCode, 0);
    for (int i = 0; i < 20; i++)
        menu.Process();
    EXPECT_EQ(m_Game->m_ExitCode, 1);
    // The fade must stop at full. Ten steps past the end, at 1/120 a step, it would otherwise
    // stand near 1.08.
    EXPECT_FLOAT_EQ(menu.m_LeaveFade, 1.0f);
}

TEST_F(FrontEndScreensTest, TheIdleLimitIsThirtySecondsAndTwentyAfterADemo)
{
    AddPlayer(0, "Ann");
    OpenMenu();
    cRMainMenu& menu = m_Game->m_MainMenu;
    // The timer counts up to 1 in equal steps, one a tick: 30 seconds of 60 ticks make 1800 steps.
    // The 20 seconds after a demo make 1200, so the limit is changed through the step and not
    // through the value reached.
    EXPECT_FLOAT_EQ(menu.m_IdleStep, 1.0f / 1800.0f);
    const float opened = menu.m_IdleTimer;
    // The timer is compared with its value just after opening, because the tick inside OpenMenu
    // may already have counted.
    Tick(10);
    EXPECT_NEAR(menu.m_IdleTimer - opened, 10.0f / 1800.0f, 1e-5f);
    // A pointer movement, flagged on Play, starts the count again.
    menu.m_Play->m_BorderFlags |= RBORDER_POINTER_MOVED;
    Tick();
    EXPECT_NEAR(menu.m_IdleTimer, 0.0f, 1e-5f);

    // Back from a demo only the logo shows and the limit is 20 s, until something is touched.
    menu.Close();
    // The flag is raised between closing the menu and starting it again, since it is the start
    // that chooses the shorter limit and hides the buttons.
    m_Game->m_Screen.m_Demo = true;
    m_Game->m_Screen.SetState(SCREEN_MAIN_MENU);
    Tick();
    EXPECT_FLOAT_EQ(menu.m_IdleStep, 1.0f / 1200.0f);
    EXPECT_TRUE(menu.m_Play->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_FALSE(menu.m_LogoBorder->m_BorderFlags & RBORDER_HIDDEN);
    // A held key counts as touching something. The demo flag, the limit and the hidden buttons
    // must all turn back within the one tick that sees it.
    gKeyCurrent[INPUT_KEY_HOME] = INPUT_HELD;
    RShellGetKey(true);
    Tick();
    ClearKeys();
    EXPECT_FALSE(m_Game->m_Screen.m_Demo);
    EXPECT_FLOAT_EQ(menu.m_IdleStep, 1.0f / 1800.0f);
    EXPECT_FALSE(menu.m_Play->m_BorderFlags & RBORDER_HIDDEN) << "the buttons come back";
}

TEST_F(FrontEndScreensTest, TheLogoReplaysTheIntroOnlyOnceItHasLanded)
{
    AddPlayer(0, "Ann");
    m_Game->m_Screen.SetState(SCREEN_MAIN_MENU);
    Tick();
    cRMainMenu& menu = m_Game->m_MainMenu;
    ASSERT_NE(menu.m_LogoBorder, nullptr);
    // Raising the flag on the border stands for a click, without moving the pointer or needing the
    // border's place on the screen. Other tests here press buttons the same way.
    menu.m_LogoBorder->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_MAIN_MENU_RUN) << "still dropping";
    // The menu has to take the flag down even when it refuses the click. If it stayed up, the
    // intro would start by itself as soon as the logo landed.
    EXPECT_FALSE(menu.m_LogoBorder->m_BorderFlags & RBORDER_CLICKED) << "the early click is dropped";
    m_Game->m_TitleLogo.m_DropState = RTITLE_DROP_LANDED;
    menu.m_LogoBorder->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_INTRO_RUN);
}

TEST_F(FrontEndScreensTest, PlayHandsTheChooserTheLevelChoiceAfterAVisitToTheManager)
{
    AddPlayer(0, "Ann");
    OpenMenu();
    // The Level Set Manager's caption sends the chooser back to the manager.
    m_Game->m_LevelSetsScreen.m_NextState = SCREEN_LEVELSET_MANAGER;
    cRMainMenu& menu = m_Game->m_MainMenu;
    ASSERT_NE(menu.m_Play, nullptr);
    menu.m_Play->m_BorderFlags |= RBORDER_CLICKED;
    // The menu is stepped alone, without a whole tick. A tick can carry a new screen from its
    // opening state to its running one, as it does for the options, and the state the menu itself
    // set could no longer be read.
    m_Game->m_MainMenu.Process();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_LEVEL_SETS);
    // The manager's own return state must not outlast the visit: unless Play sets it again,
    // choosing a set to play would lead back to the manager.
    EXPECT_EQ(m_Game->m_LevelSetsScreen.m_NextState, SCREEN_LEVEL_CHOICE);
}

// The new-player screen draws view 6 last, over the borders; the intro replayed after it
// needs the view back before the 2D pass, and a scene stopped leaves the view off.
TEST_F(FrontEndScreensTest, TheNewPlayerScreenGivesViewSixItsPriorityBack)
{
    cRView& view = m_Game->m_Views[6];
    // The starting value differs from the -1 the new-player screen uses, so the check after
    // closing can tell a priority given back from one left as the screen set it.
    view.m_Priority = 1;
    m_Game->m_Screen.SetState(SCREEN_NEW_PLAYER);
    Tick();
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_NEW_PLAYER_RUN);
    EXPECT_EQ(view.m_Priority, -1) << "the previews over the panel";
    // The typed name is taken within the next tick, which also closes the screen. The record is
    // asserted first, because the priority means nothing while the screen is still up.
    Type(m_Game->m_PlayerManager.m_NameBox, "Ann");
    Tick();
    ASSERT_EQ(gConfig.m_Players[0].m_InUse, 1);
    EXPECT_EQ(view.m_Priority, 1);

    // The opening intro's Menu button, hidden and faded out as its leave left it.
    cRIntro& intro = m_Game->m_Intro;
    intro.m_Menu = m_Game->m_BorderManager.NewBorder(&intro.m_Menu);
    intro.m_Menu->InitText(RBORDER_HOVER | RBORDER_CLICKABLE, 0, "Menu", 16, 0.0f, 438.0f, RBORDER_ALIGN_CENTRE, 260.0f);
    intro.m_Menu->Hide();
    intro.m_Menu->m_OwnFade = 0.0f;
    m_Game->m_Screen.SetState(SCREEN_INTRO_REPLAY);
    Tick();
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_INTRO_RUN);
    EXPECT_TRUE(view.m_Flags & RVIEW_ACTIVE);
    // The lower number is drawn later: -1 put view 6 over the borders. For the intro it must be
    // above view 0's number, or the 3D would cover the text.
    EXPECT_GT(view.m_Priority, m_Game->m_Views[0].m_Priority) << "the intro's 3D under its text and buttons";
    // These ticks give the button time to fade in from 0. Showing it again is not enough: with its
    // own fade left at 0 it would be unhidden and still invisible.
    Tick(30);
    ASSERT_NE(intro.m_Menu, nullptr);
    EXPECT_FALSE(intro.m_Menu->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_FLOAT_EQ(intro.m_Menu->m_OwnFade, 1.0f) << "the replay's Menu button is seen";

    m_Game->m_TitleScene.Stop();
    EXPECT_FALSE(view.m_Flags & RVIEW_ACTIVE);
}

TEST_F(FrontEndScreensTest, WatchingADemoLeavesThePlayersUpgradeTypeAsItWas)
{
    AddPlayer(0, "Ann");
    OpenMenu();
    cRPlayer& player = gConfig.m_Players[0];
    // Starting from a known type 0 makes the change visible: the demo must turn it to 1, and the
    // menu must bring back 0.
    player.SetUpgradeType(0);
    cRMainMenu& menu = m_Game->m_MainMenu;
    // The timer is already past its limit of 1, so the next tick starts the demo without 1800
    // ticks of waiting.
    menu.m_IdleTimer = 1.5f;
    m_Game->m_Effect.m_State = REFFECT_RUNNING;   // the capture is done
    Tick();
    EXPECT_TRUE(m_Game->m_Screen.m_Demo);
    EXPECT_EQ(m_Game->m_Screen.m_DemoRan, 1);
    EXPECT_EQ(player.GetUpgradeType(), 1) << "the demo plays with the other scenery";
    EXPECT_EQ(m_Game->m_Screen.m_DemoLevel, 0);

    // The demo ends: the menu starts again and gives the record its own type back.
    m_Game->m_Screen.SetState(SCREEN_MAIN_MENU);
    Tick();
    EXPECT_EQ(player.GetUpgradeType(), 0);
    // The mark goes down in the same menu start that gives the type back, so one demo leads to one
    // return.
    EXPECT_EQ(m_Game->m_Screen.m_DemoRan, 0);
}

// --- the options screen ------------------------------------------------------------------

TEST(OptionRows, PetalsAndTheBackdropKindStepThroughThreeStates)
{
    // From off with the byte clear, the first click sets the bit, the second sets the byte, and
    // the third clears the bit.
    uint32_t options = 0;
    uint8_t animating = 0;
    const char* petals[] = {"still", "animating", "off"};
    for (const char* expected : petals)
    {
        cROptionsScreen::ClickRow(ROPTION_PETALS, &options, &animating);
        // Off is judged by the bit alone, whatever the byte holds. Still and animating have the
        // bit set and differ in the byte only.
        const char* got = !(options & ROPTION_PETALS) ? "off" : animating ? "animating" : "still";
        EXPECT_STREQ(got, expected);
    }
    // Stored off with the animating byte set: Off, Animating, Off.
    options = 0;
    animating = 1;
    cROptionsScreen::ClickRow(ROPTION_PETALS, &options, &animating);
    EXPECT_TRUE(options & ROPTION_PETALS);
    EXPECT_EQ(animating, 1);
    cROptionsScreen::ClickRow(ROPTION_PETALS, &options, &animating);
    EXPECT_FALSE(options & ROPTION_PETALS);

    uint32_t backdrop = 0x1000;   // a bit the screen neither shows nor changes
    // A last kind of 0 means that neither bit is set. Comparing the whole word also shows that
    // each click clears the bit of the kind before: the second must leave 3D without artistic.
    const uint32_t kinds[] = {ROPTION_BACKDROPARTISTIC, ROPTION_BACKDROP3D, 0};
    for (uint32_t kind : kinds)
    {
        cROptionsScreen::ClickRow(ROPTION_BACKDROP3D, &backdrop, &animating);
        EXPECT_EQ(backdrop, 0x1000u | kind);
    }
    cROptionsScreen::ClickRow(ROPTION_STARFIELD, &backdrop, &animating);
    EXPECT_EQ(backdrop, 0x1000u | ROPTION_STARFIELD) << "a slider's row flips its bit too";
}

TEST(OptionRows, GameSpeedShowsOneHundredToTwoHundredPercent)
{
    // The speed adds its share to 100, so 0.4 gives 100 + 40 = 140. The value 0.5 lies between the
    // steps of a fifth and must not be pulled to 140 or 160.
    const struct
    {
        float speed;
        int percent;
    } cases[] = {{0.0f, 100}, {0.2f, 120}, {0.4f, 140}, {0.5f, 150}, {0.6f, 160}, {0.8f, 180}, {1.0f, 200}};
    for (const auto& c : cases)
        EXPECT_EQ(cROptionsScreen::GameSpeedPercent(c.speed), c.percent) << c.speed;
}

TEST_F(FrontEndScreensTest, OptionsOverTheMenuChangeRowsAndOkSavesAndSetsTheMenuRunning)
{
    AddPlayer(0, "Ann");
    OpenMenu();
    cRMainMenu& menu = m_Game->m_MainMenu;
    menu.m_Options->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_OPTIONS_RUN);
    // The menu is not closed for the options. It waits in a run state of its own, which OK must
    // set back to on.
    EXPECT_EQ(menu.m_RunState, RMENU_RUN_OPTIONS);
    EXPECT_EQ(m_Game->m_WorldPaused, 1);
    cROptionsScreen& options = m_Game->m_OptionsScreen;
    cRPlayer& player = gConfig.m_Players[0];

    // Actions/Work flips the option bit and the player's byte together.
    const uint32_t before = gConfig.m_Options;
    player.m_ActionsAndWork = 0;
    options.m_Rows[9]->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    // The exclusive or leaves just the bits that changed, so this holds whichever way the option
    // stood before, and it fails if the click touches another option.
    EXPECT_EQ(gConfig.m_Options ^ before, (uint32_t)ROPTION_ACTIONSWORK);
    EXPECT_EQ(player.m_ActionsAndWork, 1);
    Tick();   // the captions follow at the start of the next tick
    EXPECT_STREQ(options.m_Rows[9]->m_Text, "Actions/Work On");
    EXPECT_EQ(m_Game->m_OptionCopy, gConfig.m_Options) << "applied at once";

    // A stored game speed between the slider's steps shows as it is.
    options.m_Rows[10]->m_SliderValue = 0.5f;
    // The first tick takes the slider's value into the settings, and the second writes the caption
    // from it, the same delay as for Actions/Work above.
    Tick(2);
    EXPECT_STREQ(options.m_Rows[10]->m_Text, "Game Speed 150%");

    // Esc presses OK: the settings are written and the menu runs again.
    std::filesystem::remove(RCONFIG_FILE);
    PressEscape(SCREEN_MAIN_MENU_RUN);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_MAIN_MENU_RUN);
    EXPECT_EQ(menu.m_RunState, RMENU_RUN_ON);
    EXPECT_EQ(m_Game->m_WorldPaused, 0);
    // The file was removed just before Esc, so finding it here shows that leaving the screen wrote
    // it.
    EXPECT_TRUE(std::filesystem::exists(RCONFIG_FILE));
    EXPECT_EQ(options.m_Ok, nullptr) << "the screen's borders are killed";
}

// Each setting says what it does while the pointer rests on it, the long lines and the
// bottom rows included.
TEST_F(FrontEndScreensTest, TheOptionsTooltipsShowWhileThePointerRestsOnThem)
{
    GiveBordersSizes({});
    AddPlayer(0, "Ann");
    OpenMenu();
    m_Game->m_MainMenu.m_Options->m_BorderFlags |= RBORDER_CLICKED;
    Tick(60);
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_OPTIONS_RUN);
    const cROptionsScreen& options = m_Game->m_OptionsScreen;
    const struct
    {
        cRBorder* owner;
        const char* text;
    } cases[] = {
        {options.m_FullScreen, "Toggle fullscreen mode"},
        {options.m_Sizes[2], "High Resolution Full Screen Mode>1024x768"},
        {options.m_SoundSlider, "Click and drag to set the volume>of sound effects"},
        {options.m_MusicSlider, "Click and drag to set the volume>for the music"},
        {options.m_Rows[11], "Switch between animating 3D, static 2D pre-rendered>and artistic backgrounds"},
        {options.m_Rows[9], "Toggle Actions/Work display panel on or off."},
        {options.m_Solutions, "Toggle Solution Button on or off."},
    };
    for (const auto& c : cases)
        ExpectToolTipWhileResting(c.owner, c.text);
}

// Whatever the captions read, the option buttons of a line stand side by side: no frame runs
// into another's.
TEST_F(FrontEndScreensTest, NoTwoOptionButtonsOverlapWhateverTheirCaptions)
{
    GiveBordersSizes({});
    AddPlayer(0, "Ann");
    OpenMenu();
    m_Game->m_MainMenu.m_Options->m_BorderFlags |= RBORDER_CLICKED;
    Tick(2);
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_OPTIONS_RUN);
    const cROptionsScreen& options = m_Game->m_OptionsScreen;
    const uint32_t rows = 0xFFF;
    // A caption's width changes with its state, and petals have three of them. The cases mix long
    // and short captions on the same lines instead of trying every combination.
    const struct
    {
        const char* name;
        uint32_t options;
        uint8_t animating, actionsWork, solutions;
    } cases[] = {
        {"all off", 0, 0, 0, 0},
        {"all on, petals animating, 3D world", rows, 1, 1, 1},
        {"all on, petals still", rows, 0, 1, 1},
        {"petals animating, curbs on, artistic", ROPTION_PETALS | ROPTION_CURBS | ROPTION_BACKDROPARTISTIC, 1, 0, 1},
        {"petals animating, the rest off", ROPTION_PETALS, 1, 0, 0},
        {"the default word", 0xC75FB, 0, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The settings are changed directly, not by clicks. Captions are made from them at the
        // start of a tick, so the screen must tick before anything is measured.
        gConfig.m_Options = c.options;
        gConfig.m_PetalsAnimating = c.animating;
        gConfig.m_Players[0].m_ActionsAndWork = c.actionsWork;
        gConfig.m_Players[0].m_SolutionsButton = c.solutions;
        Tick(2);
        std::vector<const cRBorder*> buttons = {options.m_FullScreen, options.m_Solutions, options.m_SoundSlider,
                                                options.m_MusicSlider, options.m_Ok};
        for (const cRBorder* size : options.m_Sizes)
            buttons.push_back(size);
        for (const cRBorder* row : options.m_Rows)
            buttons.push_back(row);
        // The frames of one line, from the left edge of one's frame to the right of it.
        for (size_t i = 0; i < buttons.size(); i++)
            for (size_t j = i + 1; j < buttons.size(); j++)
            {
                const cRBorder& a = *buttons[i];
                const cRBorder& b = *buttons[j];
                // Borders share a line only when their requested heights are exactly equal. A
                // button moved by a fraction would form a line of its own and be compared with
                // nothing.
                if (a.m_RequestY != b.m_RequestY)
                    continue;
                // The margin leads from the border's edge to its content, and the frame reaches
                // out from there by its inset on both sides. With an edge at 100, a margin of 10,
                // an inset of 4 and a width of 80, the frame runs from 106 to 194.
                const float aLeft = a.LeftEdge() + a.m_Margin - a.m_FrameInset;
                const float bLeft = b.LeftEdge() + b.m_Margin - b.m_FrameInset;
                const float aRight = aLeft + a.m_Width + 2.0f * a.m_FrameInset;
                const float bRight = bLeft + b.m_Width + 2.0f * b.m_FrameInset;
                // Frames may touch: one ending at 194 and the next beginning at 194 still pass.
                // Both orders are tried, because the list is not sorted from left to right.
                EXPECT_TRUE(aRight <= bLeft || bRight <= aLeft) << "\"" << a.m_Text << "\" and \"" << b.m_Text << "\"";
            }
        // And each line of option rows stands in the middle of the screen.
        for (const cRBorder* first : {options.m_Rows[0], options.m_Rows[2], options.m_Rows[4], options.m_Rows[7],
                                      options.m_Rows[9]})
        {
            // The bounds start at the wrong ends of a screen 640 wide, so the first border found
            // replaces both.
            float left = 640.0f, right = 0.0f;
            for (const cRBorder* b : buttons)
                if (b->m_RequestY == first->m_RequestY)
                {
                    left = std::min(left, b->LeftEdge());
                    right = std::max(right, b->RightEdge());
                }
            // A centred line has equal space on both sides, so its two edges add up to the width:
            // 120 and 520 make 640. A tolerance of 2 on the sum lets the middle be off by 1.
            EXPECT_NEAR(left + right, 640.0f, 2.0f) << "the line of \"" << first->m_Text << "\"";
        }
    }
}

// The size marked is the one in use: a window's size, the chosen full-screen mode, or, with
// no mode of the list chosen, the size the display shows.
TEST_F(FrontEndScreensTest, TheSizeInUseIsMarkedFullScreenAndWindowed)
{
    // The display's size is global, so it is put back at the end. The checks in the loop are
    // EXPECTs, which do not leave the test early, so that restoring is reached even after a
    // failure.
    const int width = GDX.m_Width, height = GDX.m_Height;
    const struct
    {
        const char* name;
        bool full;
        // Here choice is an index into a list of count modes, and marked is the index of a size
        // button, or -1 for none. Choice 1 with count 0 lies past the list, so the shown 800 x 600
        // decides and marks button 1. In a window the window size alone decides, whatever choice
        // and display say.
        int windowSize, choice, count, width, height, marked;
    } cases[] = {
        {"a small window", false, 0, 1, 3, 1024, 768, 0},
        {"a large window", false, 2, 1, 3, 640, 480, 2},
        {"the medium mode of three", true, 0, 1, 3, 800, 600, 1},
        {"no list of modes, 1024 x 768 shown", true, 1, -1, 0, 1024, 768, 2},
        {"a choice past an empty list, 800 x 600 shown", true, 1, 1, 0, 800, 600, 1},
        {"no list and a size of no button", true, 1, -1, 0, 1280, 1024, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gConfig.m_WindowSize = c.windowSize;
        gConfig.m_FullScreenChoice = c.choice;
        gConfig.m_FullScreenCount = c.count;
        GDX.m_Width = c.width;
        GDX.m_Height = c.height;
        EXPECT_EQ(cROptionsScreen::MarkedSize(c.full), c.marked);
    }
    GDX.m_Width = width;
    GDX.m_Height = height;
}

TEST_F(FrontEndScreensTest, OptionsOverAnotherScreenOnlyGiveItsStateBack)
{
    AddPlayer(0, "Ann");
    // The menu is off before the options open, so OK must not switch it on. Doing so would set the
    // menu running behind the pause screen.
    m_Game->m_MainMenu.m_RunState = RMENU_RUN_OFF;
    m_Game->m_OptionsReturnState = SCREEN_PAUSE_RUN;
    m_Game->m_Screen.SetState(SCREEN_OPTIONS);
    Tick();
    m_Game->m_OptionsScreen.m_Ok->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_PAUSE_RUN);
    EXPECT_EQ(m_Game->m_MainMenu.m_RunState, RMENU_RUN_OFF);
}

TEST_F(FrontEndScreensTest, MusicRaisedFromOffStartsOnATrackNotASilence)
{
    AddPlayer(0, "Ann");
    gConfig.m_MusicVolume = 0.0f;
    cRMusicPlayer& music = m_Game->m_MusicPlayer;
    music.m_Host = &m_Game->m_MusicHost;
    music.m_Beat = &m_Game->m_MusicBeat;
    // The player stands on the first track and the next entry is a silence. Moving on by one would
    // leave the music unheard after the slider is raised, so the start has to pass over that
    // entry.
    music.m_Current = 0;
    ASSERT_TRUE(gMusicPlaylist[1].m_Pause) << "a silence follows the first track";
    m_Game->m_OptionsReturnState = SCREEN_MAIN_MENU_RUN;
    m_Game->m_Screen.SetState(SCREEN_OPTIONS);
    Tick();
    EXPECT_STREQ(m_Game->m_OptionsScreen.m_MusicSlider->m_Text, "Music Off");
    m_Game->m_OptionsScreen.m_MusicSlider->m_SliderValue = 0.5f;
    Tick();
    EXPECT_FALSE(music.CurrentTrack().m_Pause);
    EXPECT_FLOAT_EQ(gConfig.m_MusicVolume, 0.5f);
    // The volume is stored in the tick that sees the slider, while the caption follows one tick
    // later.
    Tick();
    EXPECT_STREQ(m_Game->m_OptionsScreen.m_MusicSlider->m_Text, "Music Volume");
}

// --- the new-player screen ---------------------------------------------------------------

TEST_F(FrontEndScreensTest, ANewPlayersNameMustBeFreeNotEmptyAndNotSpaceLed)
{
    // Marta holds slot 2, so her name is refused for slot 0 but accepted for slot 2 itself. "Marta
    // Two" passes because whole names are compared and not their beginnings, and because a space
    // is refused only in front.
    AddPlayer(2, "Marta");
    const struct
    {
        const char* name;
        int slot;
        bool acceptable;
    } cases[] = {
        {"", 0, false},
        {" Bo", 0, false},
        {"mARTA", 0, false},   // another slot's name in another case
        {"Marta", 2, true},    // the slot being filled is not compared with itself
        {"Bo", 0, true},
        {"Marta Two", 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cRPlayerManager::NameAcceptable(c.name, c.slot), c.acceptable) << "'" << c.name << "'";
}

// On the first start the new player learns what each part of the screen is for, and the
// inactive OK says what it waits for.
TEST_F(FrontEndScreensTest, TheNewPlayersTooltipsShowWhileThePointerRestsOnThem)
{
    GiveBordersSizes({153});
    // No player has been added, so the menu goes on to the new-player screen by itself, as on a
    // first start.
    OpenMenu();
    Tick(60);
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_NEW_PLAYER_RUN);
    const cRPlayerManager& screen = m_Game->m_PlayerManager;
    const struct
    {
        cRBorder* owner;
        const char* text;
    } cases[] = {
        {screen.m_Deraz, "Deraz"},
        {screen.m_Verezu, "Verezu"},
        {screen.m_NameBox, "Enter your name."},
        {screen.m_NewOk, "Please type in your name."},
    };
    for (const auto& c : cases)
        ExpectToolTipWhileResting(c.owner, c.text);
}

TEST_F(FrontEndScreensTest, ReturnOnAnEmptyOrSpaceLedNameIsRefusedLikeOk)
{
    // The existing player sits in slot 3 and is the current one. The new record must go into the
    // free slot 0, and the current player must change to it.
    AddPlayer(3, "Marta");
    gConfig.m_CurrentPlayer = 3;
    Fill(21);
    m_Game->m_OptionCopy = ROPTION_EYES;
    m_Game->m_Screen.SetState(SCREEN_NEW_PLAYER);
    Tick();
    cRPlayerManager& players = m_Game->m_PlayerManager;
    ASSERT_NE(players.m_NameBox, nullptr);
    EXPECT_EQ(players.m_NameBox->m_Edit.m_MaxLength, 20) << "a 21st character is not taken";
    EXPECT_TRUE(players.m_NameBox->m_Edit.m_Options & REDIT_PLAIN) << "letters, digits and spaces only";
    EXPECT_FALSE(players.m_NewCancel->m_BorderFlags & RBORDER_HIDDEN) << "another player exists";
    for (const char* name : {"", " Bo"})
    {
        Type(players.m_NameBox, name);
        // The calls are cleared after the typing, so the count below covers only the tick that
        // refuses the name and must be exactly one on each pass.
        AudioFakeClearCalls();
        m_Tick += 100;
        Tick();
        EXPECT_EQ(gConfig.m_Players[0].m_InUse, 0) << "'" << name << "'";
        EXPECT_TRUE(players.m_NameBox->m_BorderFlags & RBORDER_TEXT_ENTRY) << "entry goes on";
        EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PLAY), 1) << "sound 21";
        EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_NEW_PLAYER_RUN);
    }
    // The same box takes a good name after two refusals, without the screen being opened again.
    Type(players.m_NameBox, "Bo");
    Tick();
    EXPECT_EQ(gConfig.m_Players[0].m_InUse, 1);
    EXPECT_STREQ(gConfig.m_Players[0].m_Name, "Bo");
    EXPECT_EQ(gConfig.m_CurrentPlayer, 0);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_MAIN_MENU_RUN);
}

TEST_F(FrontEndScreensTest, ThePreviewsFollowTheChosenCharacterAndTheRecordKeepsIt)
{
    m_Game->m_Screen.SetState(SCREEN_NEW_PLAYER);
    Tick();
    cRPlayerManager& players = m_Game->m_PlayerManager;
    cRTitleGlimmet* previews = m_Game->m_NewPlayerPreviews;
    // The index of a preview is not the character's number: Verezu is preview 0 but is stored as
    // character 1. Choosing a character swaps the kinds 2 and 22 between the two previews, and 2
    // marks the chosen one.
    EXPECT_EQ(previews[1].m_Kind, 2) << "Deraz's preview is the player's own";
    EXPECT_EQ(previews[0].m_Kind, 22);
    players.m_Verezu->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(previews[0].m_Kind, 2);
    EXPECT_EQ(previews[1].m_Kind, 22);
    EXPECT_NE(previews[0].m_Hop.m_Kind, RHOP_IDLE) << "the chosen one hops";
    EXPECT_EQ(m_Game->m_PlayScreen.m_Character, 1);
    EXPECT_FLOAT_EQ(players.m_Verezu->m_FrameColour.r, 0.8902f) << "Verezu gold";
    EXPECT_FLOAT_EQ(players.m_Deraz->m_FrameColour.r, 0.2118f) << "Deraz teal";
    Type(players.m_NameBox, "Cy");
    Tick();
    // The character was chosen before the name was typed, so finishing the entry must keep that
    // choice and not fall back to the default.
    EXPECT_EQ(gConfig.m_Players[0].m_Character, 1) << "also when finished with Return";
    // The previews belong to the game and outlive the screen, so closing it has to unlink them.
    // Left linked, they would stay among the nodes of the screens that follow.
    EXPECT_FALSE(previews[0].m_Flags & RBOD_LINKED) << "the previews leave the node list";
}
