// The game shell's two screens on a game without loading: the exit dialog (its question,
// Esc, the wait for the fade transition's picture, where leaving a level goes, "No") and
// the player-select screen (the first player, taken names, deleting, the Menu button).

#include "game/RGame.h"

#include "platform/input/Input.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RString.h"
#include "tests/game/ScreensFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
    class ShellScreensTest : public ScreensFixture
    {
    protected:
        void OpenExitDialog(int mode)
        {
            cRExitDialog& dialog = m_Game->m_ExitDialog;
            dialog.m_Mode = mode;
            dialog.m_ReturnState = SCREEN_PLAY_RUN;
            dialog.m_ButtonHeight = 260.0f;
            m_Game->m_WorldPaused = 1;
            m_Game->m_Screen.SetState(SCREEN_EXIT_DIALOG);
            Tick();
        }
    };
}

// The level sets' reach into the game: every live border killed, the dimmer faded out by an
// emptied level record.
TEST_F(ShellScreensTest, TheLevelSetsKillTheBordersAndFadeTheDimmer)
{
    cRBorderManager& borders = m_Game->m_BorderManager;
    cRBorder* border = nullptr;
    border = borders.NewBorder(&border);
    ASSERT_NE(border, nullptr);
    m_Game->m_LevelSet.KillAllBorders();
    EXPECT_EQ(border, nullptr);

    // The records store into the game's set once the game has loaded.
    cRLevelSet* previous = gLevelSets;
    gLevelSets = &m_Game->m_LevelSet;
    m_Game->m_Dimmer.Show(0.5f);
    ASSERT_NE(m_Game->m_Dimmer.m_State, 3);
    m_Game->m_LevelSet.m_WorkLevel.Reset();
    EXPECT_EQ(m_Game->m_Dimmer.m_State, 3) << "falling";
    gLevelSets = previous;
}

TEST_F(ShellScreensTest, TheQuestionOfEachModeAndItsButtons)
{
    struct
    {
        int mode;
        const char* question;
        float y;
        const char* yesTip;
        bool esc;
    } cases[] = {{REXIT_LEAVE_GAME, "Do you want to leave?", 220.0f, "Exit to Windows", false},
                 {REXIT_LEAVE_LEVEL, "Do you want to leave>this level?", 150.0f, "Exit Level", true},
                 {REXIT_SKIP_CUTSCENE, "Do you want to skip>through this cutscene?", 150.0f, "Exit Level", true}};
    for (auto& k : cases)
    {
        OpenExitDialog(k.mode);
        const cRExitDialog& dialog = m_Game->m_ExitDialog;
        ASSERT_NE(dialog.m_Question, nullptr);
        ASSERT_NE(dialog.m_Yes, nullptr);
        ASSERT_NE(dialog.m_No, nullptr);
        EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_EXIT_DIALOG_RUN);
        EXPECT_STREQ(dialog.m_Question->m_Text, k.question);
        EXPECT_EQ(dialog.m_Question->m_RequestY, k.y);
        EXPECT_STREQ(dialog.m_Yes->m_ToolTip.m_Text, k.yesTip);
        EXPECT_STREQ(dialog.m_No->m_ToolTip.m_Text, "Continue Playing");
        EXPECT_EQ((dialog.m_Yes->m_BorderFlags & RBORDER_HAS_SHORTCUT) != 0, k.esc) << k.mode;
        EXPECT_GT(dialog.m_No->m_ScreenX, dialog.m_Yes->m_ScreenX);
        EXPECT_EQ(m_Game->m_Screen.m_Pointer.m_AlphaTarget, 1.0f);
        m_Game->m_ExitDialog.Release();
        EXPECT_EQ(dialog.m_Yes, nullptr);
        EXPECT_EQ(dialog.m_Question, nullptr);
    }
}

TEST_F(ShellScreensTest, EscIsYesAndYesWaitsForTheFadedPicture)
{
    AddPlayer(0, "Ann");
    gConfig.m_Players[0].m_SolvedPerSet[0] = 2;
    OpenExitDialog(REXIT_LEAVE_LEVEL);
    // Held over the borders' first tick after their creation; shortcuts need the pointer.
    m_Game->m_Screen.m_Pointer.Show(true, true);
    gKeyCurrent[INPUT_KEY_ESCAPE] = INPUT_HELD;
    RShellGetKey(true);
    Tick(2);
    ClearKeys();
    // The click arrives once the manager applies it.
    cREffect& effect = m_Game->m_Effect;
    for (int i = 0; i < 40 && effect.m_State == REFFECT_IDLE; i++)
        Tick();
    ASSERT_EQ(effect.m_State, REFFECT_CAPTURE_REQUESTED) << "Esc clicked Yes and started the transition";
    Tick(5);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_EXIT_DIALOG_RUN) << "the level stays until the picture is up";
    EXPECT_EQ(m_Game->m_WorldPaused, 1);

    effect.m_State = REFFECT_RUNNING;
    Tick();
    EXPECT_EQ(m_Game->m_ExitDialog.m_Yes, nullptr);
    EXPECT_EQ(m_Game->m_WorldPaused, 0);
    // Ann has solved levels of the first set: the level choice (which runs at once), with
    // the title scene behind it turning the camera round the arena.
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_LEVEL_CHOICE_RUN);
    EXPECT_TRUE(m_Game->m_TitleScene.m_Running);
    EXPECT_EQ(m_Game->m_Screen.m_CameraControl.m_Mode, 2);
}

TEST_F(ShellScreensTest, WhereLeavingALevelGoes)
{
    struct
    {
        uint8_t testPlay;
        int solved;
        int state;
    } cases[] = {{1, 5, SCREEN_EDITOR}, {0, 0, SCREEN_MAIN_MENU_RUN}, {0, 1, SCREEN_LEVEL_CHOICE_RUN}};
    // The states entered, the editor's start among them: until the editor is built it hands
    // straight back to its return state.
    static std::vector<int> entered;
    m_Game->m_Screen.m_StateWatch = [](void*, int state) { entered.push_back(state); };
    for (auto& k : cases)
    {
        entered.clear();
        gConfig.m_Players[0].m_SolvedPerSet[0] = k.solved;
        m_Game->m_EditorTestPlay = k.testPlay;
        m_Game->m_StarPopup.Start(0);
        OpenExitDialog(REXIT_LEAVE_LEVEL);
        m_Game->m_ExitDialog.m_Yes->m_BorderFlags |= RBORDER_CLICKED;
        Tick();
        ASSERT_EQ(m_Game->m_Effect.m_State, REFFECT_CAPTURE_REQUESTED);
        // A capture that fails leaves the transition idle: the level is left all the same.
        m_Game->m_Effect.m_State = REFFECT_IDLE;
        Tick();
        if (k.testPlay)
            EXPECT_NE(std::find(entered.begin(), entered.end(), SCREEN_EDITOR), entered.end());
        else
            EXPECT_EQ(m_Game->m_Screen.GetState(), k.state) << k.solved;
        EXPECT_EQ(m_Game->m_EditorTestPlay, 0);
        EXPECT_EQ(m_Game->m_WorldPaused, 0);
        if (k.testPlay)
        {
            EXPECT_EQ(m_Game->m_StarPopup.m_State, 0) << "the star popup closes";
        }
        m_Game->m_Screen.SetState(SCREEN_NONE);
    }
}

TEST_F(ShellScreensTest, NoGoesBackAndInTheLeaveGameDialogPlaysItsSound)
{
    Fill(14);
    m_Game->m_OptionCopy = ROPTION_EYES;   // every effect plays, 14 among them
    OpenExitDialog(REXIT_LEAVE_GAME);
    m_Game->m_ExitDialog.m_No->m_BorderFlags |= RBORDER_CLICKED;
    AudioFakeClearCalls();
    m_Tick += 100;
    Tick();
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PLAY), 1);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_PLAY_RUN);
    EXPECT_EQ(m_Game->m_WorldPaused, 0);
    EXPECT_EQ(m_Game->m_ExitDialog.m_No, nullptr);

    // "Yes" in the leave-game dialog ends the game once the menu has faded out for two
    // seconds and its ripple is over.
    m_Game->m_MainMenu.m_RunState = RMENU_RUN_ON;   // the question stands over the menu
    OpenExitDialog(REXIT_LEAVE_GAME);
    m_Game->m_ExitDialog.m_Yes->m_BorderFlags |= RBORDER_CLICKED;
    m_Game->m_ExitCode = 0;
    Tick();
    EXPECT_EQ(m_Game->m_ExitCode, 0);
    EXPECT_EQ(m_Game->m_MainMenu.m_Leaving, 1);
    int ticks = 1;
    for (; ticks < 200 && m_Game->m_ExitCode == 0; ticks++)
    {
        m_Game->m_Effect.m_State = REFFECT_IDLE;   // no frame here for the ripple to capture
        Tick();
    }
    EXPECT_EQ(m_Game->m_ExitCode, 1);
    EXPECT_GE(ticks, 120);
}

// --- the player-select screen ----------------------------------------------------------

TEST_F(ShellScreensTest, WithNoPlayerTheFirstTickOpensTheNewPlayerForSlotZero)
{
    m_Game->m_Screen.SetState(SCREEN_PLAYER_SELECT);
    Tick();
    cRPlayerManager& players = m_Game->m_PlayerManager;
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_PLAYER_SELECT_RUN);
    EXPECT_EQ(players.m_NewPlayerSlot, 0);
    EXPECT_EQ(players.m_NewPlayerRun, 1);
    ASSERT_NE(players.m_NameBox, nullptr);
    EXPECT_TRUE(players.m_NameBox->m_BorderFlags & RBORDER_TEXT_ENTRY);
    EXPECT_STREQ(players.m_SelectTitle->m_Text, "Player Profiles");
    EXPECT_STREQ(players.m_SelectHelp->m_Text, "Please enter your name.");
    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
    {
        EXPECT_TRUE(players.m_SlotDelete[slot]->m_BorderFlags & RBORDER_HIDDEN) << slot;
        EXPECT_TRUE(players.m_SlotPicture[slot][1]->m_BorderFlags & RBORDER_HIDDEN) << slot;
    }
    // The Menu button cannot leave while the current slot is empty.
    EXPECT_TRUE(players.m_SelectMenu->m_BorderFlags & RBORDER_INACTIVE);
    players.m_SelectMenu->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_PLAYER_SELECT_RUN);

    // A name typed in goes into the record, bounded by its field, and leaves for the menu.
    const std::string longName(60, 'Q');
    Type(players.m_NameBox, longName.c_str());
    Tick();
    const cRPlayer& player = gConfig.m_Players[0];
    EXPECT_EQ(player.m_InUse, 1);
    EXPECT_EQ(std::string(player.m_Name), longName.substr(0, RPLAYER_NAME_SIZE - 1));
    EXPECT_EQ(player.m_Character, 0) << "Deraz, unless Verezu was chosen";
    EXPECT_EQ(players.m_SlotName[0], nullptr) << "the screen's borders are killed";
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_MAIN_MENU_RUN) << "the main menu started in the same tick";
    EXPECT_STREQ(m_Game->m_Speech.m_Sentence, ("Hello " + longName.substr(0, RPLAYER_NAME_SIZE - 1) + " ").c_str());
    EXPECT_EQ(m_Game->m_MainMenu.m_Greeting, 1);
}

TEST_F(ShellScreensTest, ANameAnotherSlotUsesInAnyCaseKeepsTheEntryOpen)
{
    AddPlayer(3, "Marta");
    gConfig.m_CurrentPlayer = 3;
    Fill(21);
    m_Game->m_OptionCopy = ROPTION_EYES;
    m_Game->m_Screen.SetState(SCREEN_PLAYER_SELECT);
    Tick();
    cRPlayerManager& players = m_Game->m_PlayerManager;
    EXPECT_STREQ(players.m_SelectHelp->m_Text, "Select a player or an empty slot.");
    EXPECT_FALSE(players.m_SelectMenu->m_BorderFlags & RBORDER_INACTIVE);
    EXPECT_STREQ(players.m_SlotName[3]->m_ToolTip.m_Text, "Select - Marta");
    EXPECT_STREQ(players.m_SlotName[1]->m_ToolTip.m_Text, "Empty Player Slot");

    players.m_SlotName[1]->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    ASSERT_NE(players.m_NameBox, nullptr);
    EXPECT_EQ(players.m_NewPlayerSlot, 1);
    Type(players.m_NameBox, "mARTA");
    AudioFakeClearCalls();
    m_Tick += 100;
    Tick();
    EXPECT_EQ(gConfig.m_Players[1].m_InUse, 0);
    EXPECT_TRUE(players.m_NameBox->m_BorderFlags & RBORDER_TEXT_ENTRY) << "typing goes on";
    EXPECT_STREQ(players.m_NameBox->m_ToolTip.m_Text, "That player already exists, please choose another name.");
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PLAY), 1) << "sound 21";
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_PLAYER_SELECT_RUN);
}

TEST_F(ShellScreensTest, DeletingTheCurrentPlayerMakesTheHighestRemainingCurrent)
{
    AddPlayer(1, "Bo");
    AddPlayer(4, "Cy");
    AddPlayer(6, "Di");
    gConfig.m_CurrentPlayer = 6;
    m_Game->m_Screen.SetState(SCREEN_PLAYER_SELECT);
    Tick();
    cRPlayerManager& players = m_Game->m_PlayerManager;
    EXPECT_EQ(players.m_SlotName[6]->m_FrameColour.b, 0.141f) << "the current slot is marked";

    players.m_SlotDelete[6]->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    ASSERT_EQ(players.m_SelectDialog, 1);
    EXPECT_STREQ(players.m_SelectQuestion->m_Text, "Are you sure you want to delete>Di?");
    EXPECT_FALSE(players.m_SelectYes->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_TRUE(players.m_SlotName[1]->m_BorderFlags & RBORDER_INACTIVE);

    // "No" keeps the player.
    players.m_SelectNo->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(players.m_SelectDialog, 0);
    EXPECT_EQ(gConfig.m_Players[6].m_InUse, 1);
    EXPECT_FALSE(players.m_SlotName[1]->m_BorderFlags & RBORDER_INACTIVE);

    players.m_SlotDelete[6]->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    players.m_SelectYes->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(gConfig.m_Players[6].m_InUse, 0);
    EXPECT_STREQ(gConfig.m_Players[6].m_Name, "- Empty -");
    EXPECT_STREQ(players.m_SlotName[6]->m_Text, "- Empty -");
    EXPECT_TRUE(players.m_SlotDelete[6]->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_EQ(gConfig.m_CurrentPlayer, 4);
    EXPECT_TRUE(std::filesystem::exists(RCONFIG_PLAYERS_FILE)) << "the settings are saved";

    // The two Glimmet pictures choose the character.
    players.m_SlotPicture[1][1]->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(gConfig.m_Players[1].m_Character, 1);
    EXPECT_EQ(gConfig.m_CurrentPlayer, 1);
    EXPECT_EQ(players.m_SlotPicture[1][1]->m_FrameColour.b, 0.141f);
    EXPECT_EQ(players.m_SlotPicture[1][0]->m_FrameColour.b, 0.592f);

    // Choosing a player leaves for the main menu with that player current.
    players.m_SlotName[4]->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(gConfig.m_CurrentPlayer, 4);
    EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_MAIN_MENU_RUN);
}

// Delete on another player than the current one: the rows wait hidden behind the question,
// No gives back the player who was current before the click, with its mark, and Yes leaves
// the emptied name alone in the middle of its row.
TEST_F(ShellScreensTest, NoToTheDeleteQuestionChangesNothingAndYesCentresTheEmptyName)
{
    GiveBordersSizes({});
    AddPlayer(2, "Bo");
    AddPlayer(5, "Cy");
    gConfig.m_CurrentPlayer = 2;
    m_Game->m_Screen.SetState(SCREEN_PLAYER_SELECT);
    Tick();
    cRPlayerManager& players = m_Game->m_PlayerManager;
    const float marked = players.m_SlotName[2]->m_FrameColour.b;

    players.m_SlotDelete[5]->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    ASSERT_EQ(players.m_SelectDialog, 1);
    for (cRBorder* row : {players.m_SlotName[2], players.m_SlotName[5], players.m_SlotDelete[5], players.m_SelectHelp,
                          players.m_SelectMenu})
        EXPECT_TRUE(row->m_BorderFlags & RBORDER_HIDDEN) << row->m_Text << " shows through the question";
    for (cRBorder* shown : {players.m_SelectTitle, players.m_SelectQuestion, players.m_SelectYes, players.m_SelectNo})
        EXPECT_FALSE(shown->m_BorderFlags & RBORDER_HIDDEN) << shown->m_Text;

    players.m_SelectNo->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(players.m_SelectDialog, 0);
    EXPECT_EQ(gConfig.m_CurrentPlayer, 2) << "No leaves the current player as it was";
    EXPECT_EQ(players.m_SlotName[2]->m_FrameColour.b, marked);
    EXPECT_NE(players.m_SlotName[5]->m_FrameColour.b, marked);
    for (cRBorder* row : {players.m_SlotName[2], players.m_SlotName[5], players.m_SlotDelete[5], players.m_SelectHelp,
                          players.m_SelectMenu})
        EXPECT_FALSE(row->m_BorderFlags & (RBORDER_HIDDEN | RBORDER_INACTIVE)) << row->m_Text;

    players.m_SlotDelete[5]->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    players.m_SelectYes->m_BorderFlags |= RBORDER_CLICKED;
    Tick();
    EXPECT_EQ(gConfig.m_Players[5].m_InUse, 0);
    const cRBorder& emptied = *players.m_SlotName[5];
    EXPECT_FALSE(emptied.m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_NEAR(emptied.LeftEdge() + emptied.RightEdge(), 640.0f, 2.0f) << "the empty name stands centred";
    EXPECT_TRUE(players.m_SlotPicture[5][0]->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_TRUE(players.m_SlotDelete[5]->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_FALSE(players.m_SlotDelete[2]->m_BorderFlags & RBORDER_HIDDEN);
}

// The dialog's buttons say where they lead while the pointer rests on them.
TEST_F(ShellScreensTest, TheExitDialogsTooltipsShowWhileThePointerRestsOnItsButtons)
{
    GiveBordersSizes({});
    AddPlayer(0, "Ann");
    const struct
    {
        int mode;
        const char* yesTip;
    } cases[] = {{REXIT_LEAVE_GAME, "Exit to Windows"}, {REXIT_LEAVE_LEVEL, "Exit Level"}};
    for (const auto& c : cases)
    {
        OpenExitDialog(c.mode);
        Tick(60);
        const cRExitDialog& dialog = m_Game->m_ExitDialog;
        ExpectToolTipWhileResting(dialog.m_Yes, c.yesTip);
        ExpectToolTipWhileResting(dialog.m_No, "Continue Playing");
        m_Game->m_ExitDialog.Release();
    }
}

// Every part of a player's row and the Menu button explain themselves, the last row's too.
TEST_F(ShellScreensTest, ThePlayerSelectsTooltipsShowWhileThePointerRestsOnThem)
{
    GiveBordersSizes({290, 287, 291, 288});
    AddPlayer(0, "Ann");
    AddPlayer(7, "Zed");
    m_Game->m_Screen.SetState(SCREEN_PLAYER_SELECT);
    Tick(60);
    const cRPlayerManager& players = m_Game->m_PlayerManager;
    const struct
    {
        cRBorder* owner;
        const char* text;
    } cases[] = {
        {players.m_SelectMenu, "Back to>Main Menu"},
        {players.m_SlotName[0], "Select - Ann"},
        {players.m_SlotName[3], "Empty Player Slot"},
        {players.m_SlotPicture[7][1], "Switch players Glimmet"},
        {players.m_SlotDelete[7], "Delete this player"},
    };
    for (const auto& c : cases)
        ExpectToolTipWhileResting(c.owner, c.text);
}
