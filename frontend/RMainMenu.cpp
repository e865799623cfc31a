// The main menu over the title scene: its buttons, the player's progress on the player
// button, the attract demo when nobody touches the game and the fade out of the game.

#include "frontend/RFrontEnd.h"

#include "core/RBorderManager.h"
#include "core/RMainLoop.h"
#include "frontend/RTitleLogo.h"
#include "gdx/G0.h"
#include "gdx/REffect.h"
#include "level/RLevelSet.h"
#include "scenery/RScenery.h"
#include "screen/ROverlay.h"
#include "screen/RScreen.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RMusic.h"
#include "shell/RPlayer.h"
#include "shell/RPointer.h"
#include "shell/RRandom.h"
#include "shell/RSfx.h"
#include "shell/RString.h"

#include <cstdio>

#define RMENU_LOGO_SLOT 175
#define RMENU_BUTTON_STYLE 1
#define RMENU_IDLE_STEP (1.0f / 1800.0f)        // 30 seconds untouched start a demo
// With 1800 ticks taken as 30 seconds this is 20 seconds, used while the menu comes back between
// two demos.
#define RMENU_IDLE_STEP_AFTER_DEMO (1.0f / 1200.0f)
#define RMENU_LEAVE_STEP (1.0f / 120.0f)
#define RMENU_MAX_BUTTON_WIDTH 600.0f
#define RMENU_LOGO_SOUND 24
#define RMENU_BONUS_LIMIT 120                   // from this progress score no bonus level is left
#define RMENU_DEMO_SET 0                        // the Tutorial
#define RMENU_DEMO_LEVEL 0
#define RMENU_DEMO_UPGRADE_TYPE 1

namespace
{
    const uint32_t BUTTON = RBORDER_HOVER | RBORDER_CLICKABLE;
    const cRColour TEAL(0.2118f, 0.6196f, 0.5922f, 1.0f);
    const cRColour YELLOW(1.0f, 1.0f, 0.1835f, 1.0f);
    const cRColour GOLD_FRAME(0.8902f, 0.8902f, 0.1412f, 1.0f);
    const cRColour FLASH(0.8f, 0.8f, 0.8f, 0.2f);

    bool AnyPlayer()
    {
        for (const cRPlayer& player : gConfig.m_Players)
            if (player.m_InUse)
                return true;
        return false;
    }

    // Can be null, so each caller checks the result before using it.
    cRPlayer* Current() { return gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr; }

    // Takes the event bit off the border; true when it was there.
    bool Take(cRBorder* border, uint32_t event)
    {
        if (!border || !(border->m_BorderFlags & event))
            return false;
        border->m_BorderFlags &= ~event;
        return true;
    }

    // Only looks at the bit; whoever acts on it has to clear it.
    bool Pending(const cRBorder* border)
    {
        return border && (border->m_BorderFlags2 & RBORDER2_CLICK_PENDING);
    }

    // The owner's address goes to the border manager and the owner is set in the same statement.
    // The x of 0 is provisional: buttons get their final place from the PlaceRightOf, PlaceBelow
    // and CentreRow calls made afterwards.
    cRBorder* NewButton(cRBorderManager& borders, cRBorder** owner, const char* caption, float y,
                        const char* toolTip, const char* secondToolTip)
    {
        cRBorder* border = *owner = borders.NewBorder(owner);
        border->InitText(BUTTON, 0, caption, RMENU_BUTTON_STYLE, 0.0f, y, RBORDER_ALIGN_CENTRE, 0.0f);
        border->m_TextColour.SetWhite();
        border->SetToolTip(toolTip, RTOOLTIP_NEAR, secondToolTip);
        return border;
    }

    // Silver counts one, gold two: the share of every built-in level won gold.
    int StarShare(const cRPlayer& player) { return player.m_Silver + 2 * player.m_Gold; }
}

// One star reads "1 Star", any other count "Stars", 0 included. Text too long for the buffer is
// cut and still terminated.
void cRMainMenu::PlayerCaption(const cRPlayer& player, char* text, int size)
{
    snprintf(text, size, player.m_StarPoints == 1 ? "%s - %i Star" : "%s - %i Stars", player.m_Name,
             player.m_StarPoints);
}

// Works out the percentage from gold counted double. With 100 built-in levels, 10 gold and 5
// silver make a share of 25, so 25 * 100 / 200 gives 12%, rounded down. A first silver would round
// down to 0%, so a share above zero shows at least 1%.
void cRMainMenu::PlayerToolTip(const cRPlayer& player, int builtinLevels, char* text, int size)
{
    const int share = StarShare(player);
    // Sets that hold no level have nothing to complete.
    int completed = builtinLevels > 0 ? share * 100 / (2 * builtinLevels) : 0;
    if (completed == 0 && share > 0 && builtinLevels > 0)
        completed = 1;
    // Runs from 8 down to 1 and is never 0: a share of 25 leaves 7 to go, and a share of 24 starts
    // again at 8.
    const int bonusIn = 8 - share % 8;
    if (player.ProgressScore(0) < RMENU_BONUS_LIMIT)
        snprintf(text, size,
                 "Left click to change player>>%s>Completed %i%%>Star Points %i>(%i Gold & %i Silver)>Bonus Level in %i",
                 player.m_Name, completed, player.m_StarPoints, player.m_Gold, player.m_Silver, bonusIn);
    else
        snprintf(text, size, "Left click to change player>>%s>Completed %i%%>Star Points %i>(%i Gold & %i Silver)",
                 player.m_Name, completed, player.m_StarPoints, player.m_Gold, player.m_Silver);
}

bool cRMainMenu::AllGold(const cRPlayer& player, int builtinLevels)
{
    // Without the first test, a player with no stars would count as all gold when there are no
    // built-in levels, since 0 == 0.
    return builtinLevels > 0 && player.m_Stars == 2 * builtinLevels;
}

// Moves the current player to the lowest slot in use when the current slot is empty. With no slot
// in use the index stays as it is, and Process sends the game to the new-player screen once the
// logo has landed.
void cRMainMenu::RepairPlayerSlot()
{
    if (gConfig.m_Players[gConfig.m_CurrentPlayer].m_InUse)
        return;
    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
        if (gConfig.m_Players[slot].m_InUse)
        {
            gConfig.m_CurrentPlayer = slot;
            return;
        }
}

// Every border but the logo hidden behind a modal level, the logo shown.
void cRMainMenu::HideAllButLogo()
{
    cRBorderManager& borders = *m_Links.m_Borders;
    if (m_LogoBorder)
        m_LogoBorder->Hide();
    borders.PushModal();
    if (m_LogoBorder)
        m_LogoBorder->Show();
}

// Sets the menu up each time it is entered. The order matters: the player slot is repaired before
// any use of the current player, what a demo changed is put back before levels are counted and
// captions written, and the buttons exist before the all-gold look is applied to one of them.
void cRMainMenu::Start()
{
    cRMainMenuLinks& links = m_Links;
    cRScreen& screen = *links.m_Screen;
    cRBorderManager& borders = *links.m_Borders;
    m_RunState = RMENU_RUN_ON;
    m_Leaving = 0;
    RepairPlayerSlot();
    links.m_TitleScene->Start();
    // m_DemoRan says there is something to put back and is used up here. m_Demo is separate: it
    // can still be set further down, where it selects the bare menu with the logo alone.
    if (screen.m_DemoRan)
    {
        screen.m_DemoRan = 0;
        links.m_LevelSet->LoadSet(screen.m_DemoSavedSet, false);
        // The demo borrowed the player's upgrade type; the saved record keeps its own.
        if (cRPlayer* player = Current())
            player->SetUpgradeType(m_DemoUpgradeType);
    }

    // Close keeps the logo border through a demo, so it may already exist here; it is built only
    // when the pointer is null.
    if (!m_LogoBorder)
    {
        m_LogoBorder = borders.NewBorder(&m_LogoBorder);
        m_LogoBorder->InitSprite(RBORDER_CLICKABLE | RBORDER_LIT, 0, RMENU_LOGO_SLOT, 80.0f, 20.0f, 0.0f, 17);
        m_LogoBorder->m_Alignment = RBORDER_ALIGN_CENTRE;
        m_LogoBorder->m_TextColour = cRColour(0.0f, 0.0f, 0.0f, 0.0f);
        m_LogoBorder->m_FrameColour = cRColour(0.0f, 0.0f, 0.0f, 0.0f);
        m_LogoBorder->m_Margin = -24.0f;
        m_LogoBorder->m_SpriteHitInset = 30.0f;
        m_LogoBorder->ScaleSize(7.2f);
        m_LogoBorder->Layout();
    }
    if (m_FromIntro)
    {
        m_LogoBorder->m_BorderFlags2 |= RBORDER2_NO_FADE;
        m_FromIntro = 0;
    }

    BuildButtons();

    cRPlayer* player = Current();
    const int builtin = links.m_LevelSet->CountBuiltinLevels();
    m_AllGold = player && AllGold(*player, builtin) ? 1 : 0;
    // The pulse and the sparkle start only here. RefreshPlayerStatus sets the same colours later
    // without starting them again.
    if (m_AllGold && m_PlayerButton)
    {
        m_PlayerButton->m_TextColour = YELLOW;
        m_PlayerButton->m_FrameColour = GOLD_FRAME;
        m_PlayerButton->StartPulse();
        m_PlayerButton->m_Sparkle.Start(m_PlayerButton);
    }

    m_IdleTimer = 0.0f;
    if (screen.m_Demo)
    {
        // The menu is back from a demo that nobody interrupted, so the buttons stay hidden until
        // Process sees a key or mouse button.
        m_IdleStep = RMENU_IDLE_STEP_AFTER_DEMO;
        HideAllButLogo();
    }
    else
    {
        m_IdleStep = RMENU_IDLE_STEP;
        m_LogoBorder->Process();
    }
    if (links.m_TitleLogo->m_DropState == RTITLE_DROP_WAITING)
        HideAllButLogo();
    else if (borders.m_FadeValue < 1.0f)
        borders.FadeIn();
    RefreshPlayerStatus();
}

// Builds each row from left to right, because PlaceRightOf needs the left neighbour in place, and
// centres a row only when it is complete. The player button starts with empty text and is filled
// at the end by RefreshPlayerButton.
void cRMainMenu::BuildButtons()
{
    cRBorderManager& borders = *m_Links.m_Borders;
    NewButton(borders, &m_Play, "Play", 170.0f, "Play Quandrelix", nullptr);
    m_Play->m_BorderFlags |= RBORDER_WATCH_POINTER;
    NewButton(borders, &m_Options, "Options", 170.0f, "Change Game Settings", nullptr);
    m_Options->PlaceRightOf(m_Play);
    NewButton(borders, &m_Editor, "Editor", 170.0f, "Edit and Create Levels",
              "The Editor will unlock once you have>played through the Tutorial levels");
    m_Editor->PlaceRightOf(m_Options);
    // The locked button's hint is how a new player learns what opens the editor: it needs a
    // place to show.
    m_Editor->m_ToolTip.m_Options |= RTOOLTIP_BELOW;
    m_Editor->m_FrameColour = TEAL;
    m_Editor->m_TextColour = YELLOW;
    SetEditorLock();
    NewButton(borders, &m_PlayerButton, "", 170.0f, "", nullptr);
    m_PlayerButton->PlaceBelow(m_Play);
    NewButton(borders, &m_Bank, "Bank", 390.0f, "Bank", nullptr);
    m_Bank->SetShortcut(RKEY_ESCAPE);
    NewButton(borders, &m_Credits, "Credits", 390.0f, "Credits", nullptr);
    m_Credits->PlaceRightOf(m_Bank);
    m_Credits->SetShortcut(RKEY_ESCAPE);
    NewButton(borders, &m_Exit, "Exit", 390.0f, "Exit Quandrelix 2", nullptr);
    m_Exit->PlaceRightOf(m_Credits);
    m_Exit->SetShortcut(RKEY_ESCAPE);
    borders.CentreRow(m_Play);
    borders.CentreRow(m_Bank);
    // Comes before the refresh below, which builds the button's text from the player's star
    // counts.
    if (cRPlayer* player = Current())
        player->CountProgress(0);
    RefreshPlayerButton();
}

// Sets the inactive bit both ways, so it can be called again after a change of player. Having no
// player counts as locked.
void cRMainMenu::SetEditorLock()
{
    const cRPlayer* player = Current();
    if (!m_Editor)
        return;
    if (player && player->m_EditorUnlocked)
        m_Editor->m_BorderFlags &= ~RBORDER_INACTIVE;
    else
        m_Editor->m_BorderFlags |= RBORDER_INACTIVE;
}

namespace
{
    // The caption and tooltip of the player button, its text shrunk until it fits.
    void FillPlayerButton(cRBorder* button, const cRPlayer& player, int builtinLevels)
    {
        // The extra 32 bytes hold what PlayerCaption puts after the name: " - ", a number of at
        // most 11 characters, " Stars" and the end mark come to 21.
        char text[RPLAYER_NAME_SIZE + 32];
        cRMainMenu::PlayerCaption(player, text, sizeof text);
        Rstrlcpy(button->m_Text, sizeof button->m_Text, text);
        button->Layout();
        // Layout measures the width anew for each smaller size. The lower limit on the size ends
        // the loop even if the text never gets narrow enough.
        while (button->m_Width > RMENU_MAX_BUTTON_WIDTH && button->m_Size > 0.05f)
        {
            button->m_Size -= 0.05f;
            button->Layout();
        }
        char tip[RBORDER_TOOLTIP_TEXT_SIZE];
        cRMainMenu::PlayerToolTip(player, builtinLevels, tip, sizeof tip);
        Rstrlcpy(button->m_ToolTip.m_Text, sizeof button->m_ToolTip.m_Text, tip);
    }
}

// For a caption that may have changed: a new text has a new width, so the button is placed under
// Play again, and the editor lock is checked because it belongs to the player too.
void cRMainMenu::RefreshPlayerButton()
{
    const cRPlayer* player = Current();
    if (!m_PlayerButton || !player)
        return;
    FillPlayerButton(m_PlayerButton, *player, m_Links.m_LevelSet->CountBuiltinLevels());
    m_PlayerButton->PlaceBelow(m_Play);
    SetEditorLock();
}

// Renews the text and the all-gold flag but, unlike RefreshPlayerButton, moves nothing and leaves
// the editor lock alone. Does nothing without a player or before the button is built.
void cRMainMenu::RefreshPlayerStatus()
{
    const cRPlayer* player = Current();
    if (!m_PlayerButton || !player)
        return;
    const int builtin = m_Links.m_LevelSet->CountBuiltinLevels();
    FillPlayerButton(m_PlayerButton, *player, builtin);
    m_AllGold = AllGold(*player, builtin) ? 1 : 0;
    if (m_AllGold)
    {
        m_PlayerButton->m_TextColour = YELLOW;
        m_PlayerButton->m_FrameColour = GOLD_FRAME;
    }
}

// Takes the menu down. With the run state off, Process stops before it reaches the buttons. For a
// demo the logo is marked permanent ahead of KillAll and its pointer is kept for the next Start;
// otherwise the pointer is cleared so that Start builds a new one. The demo flag must therefore be
// set before the call.
void cRMainMenu::Close()
{
    cRBorderManager& borders = *m_Links.m_Borders;
    const bool demo = m_Links.m_Screen->m_Demo;
    m_RunState = RMENU_RUN_OFF;
    if (m_LogoBorder)
    {
        if (demo)
            m_LogoBorder->m_BorderFlags |= RBORDER_PERMANENT;
        else
            m_LogoBorder->m_BorderFlags &= ~RBORDER_PERMANENT;
    }
    borders.PopModal();
    borders.KillAll();
    if (!demo)
        m_LogoBorder = nullptr;
}

// Starts the fade out of the game once; further calls do nothing, so the fade cannot be set back
// to its beginning. From here on Process runs only LeaveStep for the menu.
void cRMainMenu::BeginLeave()
{
    if (m_Leaving)
        return;
    m_Leaving = 1;
    m_LeaveFade = 0.0f;
    m_LeaveStep = RMENU_LEAVE_STEP;
    m_Links.m_Effect->StartRipple();
    m_Links.m_Music->FadeOut();
    if (m_LogoBorder)
    {
        m_LogoBorder->m_BorderFlags |= RBORDER_PERMANENT;
        m_LogoBorder->m_BorderFlags2 |= RBORDER2_NO_FADE;
    }
}

// Fades the pointer out over about 120 ticks. After that the fade is held at 1 and the test below
// repeats each tick until the effect is idle.
void cRMainMenu::LeaveStep()
{
    cRPointer& pointer = m_Links.m_Screen->m_Pointer;
    pointer.m_Alpha = pointer.m_AlphaTarget = 1.0f - m_LeaveFade;
    m_LeaveFade += m_LeaveStep;
    if (m_LeaveFade <= 1.0f)
        return;
    m_LeaveFade = 1.0f;
    // Only a 0 is replaced, so an exit code set elsewhere is kept.
    if (m_ExitCode && *m_ExitCode == 0 && m_Links.m_Effect->m_State == REFFECT_IDLE)
        *m_ExitCode = 1;
}

// Works over several ticks. The idle timer stays above 1, so Process keeps calling this: the first
// call starts the effect, later ones return until it is running, and then the switch to the demo
// is made in one go.
void cRMainMenu::StartDemo()
{
    cRMainMenuLinks& links = m_Links;
    cRScreen& screen = *links.m_Screen;
    cREffect& effect = *links.m_Effect;
    if (effect.m_State == REFFECT_IDLE)
    {
        effect.Start();
        return;
    }
    if (effect.m_State != REFFECT_RUNNING)
        return;
    links.m_Scenery->CycleGroundHue();
    if (cRPlayer* player = Current())
    {
        // Saved before it is overwritten; Start gives it back to the player when the menu returns.
        m_DemoUpgradeType = player->GetUpgradeType();
        player->SetUpgradeType(RMENU_DEMO_UPGRADE_TYPE);
    }
    GDX.ReloadBrightnessTextures();
    screen.m_DemoRan = 1;
    // Has to be read before LoadSet below changes the current set.
    screen.m_DemoSavedSet = links.m_LevelSet->CurrentSetIndex();
    screen.SetState(SCREEN_PLAY);
    screen.m_Tint.Flash(FLASH);
    // Set ahead of Close at the end, which looks at this flag to decide whether the logo survives.
    screen.m_Demo = true;
    screen.m_DemoTimer = 0.0f;
    screen.m_DemoStep = RMENU_IDLE_STEP;
    links.m_LevelSet->LoadSet(RMENU_DEMO_SET, false);
    screen.m_DemoLevel = RMENU_DEMO_LEVEL;
    links.m_TitleScene->Stop();
    if (m_LogoBorder)
        m_LogoBorder->CloseToolTip();
    Close();
}

// Runs one tick of the menu through a row of gates: logo drop, player check, leaving, idle time,
// then clicks. Each gate that hands the screen over returns, because Close has by then killed the
// buttons the later code would ask.
void cRMainMenu::Process()
{
    cRMainMenuLinks& links = m_Links;
    cRScreen& screen = *links.m_Screen;
    cRTitleLogo& logo = *links.m_TitleLogo;
    if (logo.m_DropState == RTITLE_DROP_WAITING)
        logo.StartDrop();
    const bool landed = logo.m_DropState == RTITLE_DROP_LANDED;
    if (landed)
    {
        // The menu never runs without a player.
        if (!AnyPlayer())
        {
            screen.SetState(SCREEN_NEW_PLAYER);
            return;
        }
        if (!screen.m_Pointer.IsVisible())
            screen.m_Pointer.Show(true, false);
        if (!m_Greeting && gPlayerManager)
        {
            gPlayerManager->Greet();
            m_Greeting = 1;
        }
    }
    // The checks above run even when the menu is off; everything from here on needs it open.
    if (m_RunState == RMENU_RUN_OFF)
        return;
    if (m_Leaving)
    {
        LeaveStep();
        return;
    }
    cRBorderManager& borders = *links.m_Borders;
    // Ends the protection Close or BeginLeave gave the logo, now that the menu is fully faded in,
    // so that a later KillAll can take it.
    if (borders.m_FadeValue >= 1.0f && m_LogoBorder)
        m_LogoBorder->m_BorderFlags &= ~RBORDER_PERMANENT;
    links.m_TitleScene->Process();
    // The scene behind keeps moving, but idle time and buttons wait while options or the exit
    // question is in front.
    if (m_RunState != RMENU_RUN_ON || screen.GetState() != SCREEN_MAIN_MENU_RUN)
        return;

    m_IdleTimer += m_IdleStep;
    if (gMainLoop.m_Debug)
    {
        const int key = RShellGetKey(false);
        if (key == 'G' || key == 'g')
            *links.m_AutoPlay = 1;
        if (key == 'C' || key == 'c')
            gRandomPointer = 1;
    }
    // Tested before any input, so once the time has run out the clicks of this tick and the
    // following ones are not looked at.
    if (m_IdleTimer > 1.0f)
    {
        StartDemo();
        return;
    }

    if (screen.m_Demo)
    {
        const bool button = (gInputSlots[0].m_Buttons & (RPAD_MOUSE_LEFT | RPAD_MOUSE_RIGHT | RPAD_MOUSE_MIDDLE)) != 0;
        if (RShellGetKey(false) != RKEY_NONE || button)
        {
            // Takes off the modal level that HideAllButLogo pushed in Start, which brings the
            // buttons back, and returns to the longer idle time.
            borders.PopModal();
            screen.m_Demo = false;
            m_IdleTimer = 0.0f;
            m_IdleStep = RMENU_IDLE_STEP;
        }
    }

    if (m_LogoBorder)
    {
        if (!landed)
        {
            // Clicks on the falling logo are thrown away, so that none is left over to act once it
            // has landed.
            m_LogoBorder->m_BorderFlags &= ~RBORDER_CLICKED;
            m_LogoBorder->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
        }
        else
        {
            if (Pending(m_LogoBorder))
            {
                m_LogoBorder->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
                m_LogoBorder->m_BorderFlags2 |= RBORDER2_NO_FADE;
                // The scaling spreads the pitch up to 5000 either way: a random value of 0 gives
                // 27000, 16384 gives 32000 and 32767 gives 36999. The pending bit is already
                // cleared, so one click sounds once.
                gSfx.PlayPitch(RMENU_LOGO_SOUND, 32000 + int((Rrand() - 16384) * 0.30517578125f));
            }
            if (Take(m_LogoBorder, RBORDER_CLICKED))
            {
                Close();
                screen.SetState(SCREEN_INTRO_REPLAY);
                screen.m_Tint.Flash(FLASH);
                return;
            }
        }
    }

    // Play alone is built with RBORDER_WATCH_POINTER; its pointer event starts the idle count
    // over.
    if (Take(m_Play, RBORDER_POINTER_MOVED))
        m_IdleTimer = 0.0f;

    char stem[RPLAYER_STEM_SIZE];
    // The host is asked last, so the return is not taken while the overlay is still fading or an
    // effect is running.
    if (links.m_FadeOverlay->m_FadeIn >= 1.0f && links.m_Effect->m_State == REFFECT_IDLE &&
        links.m_Host->TakeEditorReturn(stem, sizeof stem))
    {
        // Stands in for a click: the chain below finds the bit in this same tick and opens the
        // editor again.
        if (m_Editor)
            m_Editor->m_BorderFlags |= RBORDER_CLICKED;
        const int set = links.m_LevelSet->FindLevelSet(stem);
        // An unknown name gives a negative index and leaves the loaded set as it is.
        if (set >= 0)
            links.m_LevelSet->LoadSet(set, false);
        screen.m_CurrentLevel = 0;
    }

    const bool autoPlay = *links.m_AutoPlay != 0;
    if (Pending(m_Play) || autoPlay)
    {
        if (m_Play)
            m_Play->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
    }
    for (cRBorder* border : {m_Play, m_PlayerButton, m_Credits, m_Bank})
        if (Pending(border) && m_LogoBorder)
            m_LogoBorder->m_BorderFlags2 &= ~RBORDER2_NO_FADE;

    cRPlayer* player = Current();
    // The chain acts on one button a tick, and the first in this order wins. The debug key's
    // auto-play counts as a click on Play.
    if (Take(m_Play, RBORDER_CLICKED) || autoPlay)
    {
        Close();
        // True only for a player who has solved nothing in set 0, the Tutorial; without a player
        // it is false.
        links.m_Host->OpenLevelSets(player && player->m_SolvedPerSet[0] == 0);
        screen.SetState(SCREEN_LEVEL_SETS);
        screen.m_Tint.Flash(FLASH);
    }
    else if (Take(m_Editor, RBORDER_CLICKED))
    {
        Close();
        screen.m_CameraControl.Reset();
        screen.SetState(SCREEN_EDITOR);
        screen.m_Tint.Flash(FLASH);
        links.m_Host->OpenEditor();
    }
    else if (Take(m_PlayerButton, RBORDER_CLICKED))
    {
        Close();
        screen.SetState(SCREEN_PLAYER_SELECT);
        screen.m_Tint.Flash(FLASH);
    }
    else if (Take(m_Exit, RBORDER_CLICKED))
    {
        // The menu's buttons stay under the question.
        links.m_Host->OpenExitDialog(screen.GetState(), m_Exit->m_RequestY);
        // Comes after OpenExitDialog, which is given GetState while that still names the menu. The
        // run state stays on, so the state test near the top of Process is what holds the menu
        // back meanwhile.
        screen.SetState(SCREEN_EXIT_DIALOG);
    }
    else if (Take(m_Credits, RBORDER_CLICKED))
    {
        Close();
        screen.SetState(SCREEN_CREDITS);
        screen.m_Tint.Flash(FLASH);
    }
    else if (Take(m_Bank, RBORDER_CLICKED))
    {
        Close();
        screen.SetState(SCREEN_BANK);
        screen.m_Tint.Flash(FLASH);
    }
    else if (Take(m_Options, RBORDER_CLICKED))
    {
        // Keeps the menu from handling its buttons while options are open; the options screen sets
        // it back to RMENU_RUN_ON when its OK is clicked.
        m_RunState = RMENU_RUN_OPTIONS;
        links.m_Host->OpenOptions(screen.GetState());
        screen.SetState(SCREEN_OPTIONS);
    }
}
