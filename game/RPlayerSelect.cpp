// The player-select screen, "Player Profiles": a row of borders per player slot (name,
// the two Glimmet pictures, Delete), the Menu button, a help line and the delete question.

#include "shell/RPlayer.h"

#include "core/RBorder.h"
#include "game/RGame.h"
#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"
#include "shell/RSfx.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>

#define RSELECT_STYLE_TITLE 1
// The rows' buttons: a hovered frame grows to its margin, and this style's margins keep it
// clear of the rows above and below.
#define RSELECT_STYLE_ROW 43
#define RSELECT_STYLE_BUTTON 16
#define RSELECT_STYLE_ANSWER 0      // the delete question's Yes and No, as the exit question's
// Small enough to end left of the Menu button below the middle of the screen.
#define RSELECT_STYLE_HELP 36
#define RSELECT_KEY_ESC 11
#define RSELECT_FIRST_ROW 62.0f
#define RSELECT_PICTURE_SCALE 0.32f
#define RSELECT_PICTURE_FRAME 4.0f
// Must match the name an empty slot stores in gConfig letter for letter: SelectNormal picks the
// "Empty Player Slot" tip by comparing against it, not by m_InUse.
#define RSELECT_EMPTY_NAME "- Empty -"

#define RSELECT_SOUND_FIRST_GLIMMET 11
#define RSELECT_SOUND_SECOND_GLIMMET 54

namespace
{
    const uint32_t BUTTON = RBORDER_HOVER | RBORDER_CLICKABLE;
    // The two characters' pictures, open and blinking.
    const int PICTURE_SLOTS[2] = {290, 287};
    const int BLINK_SLOTS[2] = {291, 288};

    const cRColour IN_USE_TEXT(1.0f, 1.0f, 0.184f, 1.0f);
    const cRColour EMPTY_TEXT(0.632f, 0.907f, 0.872f, 1.0f);
    const cRColour MARKED_FRAME(0.890f, 0.890f, 0.141f, 1.0f);
    const cRColour PLAIN_FRAME(0.212f, 0.620f, 0.592f, 1.0f);

    // There is no range check, so slot has to lie from 0 to RPLAYER_SLOTS - 1; that goes for
    // gConfig.m_CurrentPlayer too, which SelectNormal passes in.
    bool InUse(int slot) { return gConfig.m_Players[slot].m_InUse != 0; }

    // A picture with its frame stays within its name's row, so that it covers neither the row
    // above nor the one below: a thinner frame, and no taller than the name's box.
    void FitToRow(cRBorder* picture, const cRBorder* name)
    {
        picture->m_FrameSize = picture->m_FrameInset = picture->m_TargetInset = RSELECT_PICTURE_FRAME;
        picture->m_Margin = RSELECT_PICTURE_FRAME * 2.0f;
        // The room is the name's height with its frame, less the picture's own frame: a name 20
        // high with a frame of 8 gives 20 + 2 * (8 - 4) = 28, so a picture 40 high is scaled by
        // 0.7. A lower picture keeps its size, and a room of zero or less scales nothing.
        const float room = name->m_Height + 2.0f * (name->m_FrameSize - RSELECT_PICTURE_FRAME);
        if (picture->m_Height > room && room > 0.0f)
            picture->ScaleSize(room / picture->m_Height);
    }

    bool AnyInUse()
    {
        for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
            if (InUse(slot))
                return true;
        return false;
    }

    // Takes the event bit off the border; true when it was there.
    bool Take(cRBorder* border, uint32_t event)
    {
        // A null border counts as no event, so callers need no check of their own. Clearing the
        // bit makes an event count once.
        if (!border || !(border->m_BorderFlags & event))
            return false;
        border->m_BorderFlags &= ~event;
        return true;
    }

    // Works as Take does, but on the second flag word. The screen answers a pending click ahead of
    // the clicked bit: a name moves the marking, a Yes or No starts the question's fade.
    bool TakePending(cRBorder* border)
    {
        if (!border || !(border->m_BorderFlags2 & RBORDER2_CLICK_PENDING))
            return false;
        border->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
        return true;
    }

    // The layout is redone after the copy, as the old one was made for the old text.
    void SetCaption(cRBorder* border, const char* text)
    {
        if (!border)
            return;
        Rstrlcpy(border->m_Text, sizeof border->m_Text, text);
        border->Layout();
    }

    void Play(int effect) { gSfx.Play(gGame->PickSound(effect)); }

    void Show(cRBorder* border, bool shown)
    {
        if (!border)
            return;
        if (shown)
        {
            border->Show();
            border->FadeIn();
        }
        else
            border->Hide();
    }
}

// Only frame colours change here; callers set gConfig.m_CurrentPlayer themselves and have to keep
// the two in step. A slot out of range leaves all names plain.
void cRPlayerManager::MarkSlot(int slot)
{
    for (int s = 0; s < RPLAYER_SLOTS; s++)
        if (m_SlotName[s])
            m_SlotName[s]->m_FrameColour = s == slot ? MARKED_FRAME : PLAIN_FRAME;
}

// Stores the choice in gConfig and repaints both frames to match. The play screen does not hear of
// it here: FinishChoice passes the current player's character on.
void cRPlayerManager::ChooseCharacter(int slot, int character)
{
    gConfig.m_Players[slot].m_Character = character;
    for (int k = 0; k < 2; k++)
        if (m_SlotPicture[slot][k])
            m_SlotPicture[slot][k]->m_FrameColour = k == character ? MARKED_FRAME : PLAIN_FRAME;
}

// Builds the screen's borders up front, the delete question included, and hides what does not
// apply yet. Later ticks show, hide and recaption these same borders until Leave kills them.
void cRPlayerManager::StartSelect()
{
    cRBorderManager& borders = gGame->m_BorderManager;
    gGame->m_TitleScene.Start();
    m_SelectDialog = 0;
    // -1 means that no slot is being filled by the new-player panel.
    m_NewPlayerSlot = -1;

    m_SelectTitle = borders.NewBorder(&m_SelectTitle);
    m_SelectTitle->InitText(0, 0, "Player Profiles", RSELECT_STYLE_TITLE, 20.0f, 20.0f, RBORDER_ALIGN_NONE, 0.0f);
    m_SelectMenu = borders.NewBorder(&m_SelectMenu);
    m_SelectMenu->InitText(BUTTON, 0, "Menu", RSELECT_STYLE_BUTTON, 0.0f, 438.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    m_SelectMenu->SetToolTip("Back to>Main Menu", RTOOLTIP_NEAR, nullptr);
    m_SelectMenu->SetShortcut(RSELECT_KEY_ESC);

    cRBorder* above = nullptr;
    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
    {
        const cRPlayer& player = gConfig.m_Players[slot];
        cRBorder* name = m_SlotName[slot] = borders.NewBorder(&m_SlotName[slot]);
        name->InitText(BUTTON, 0, player.m_Name, RSELECT_STYLE_ROW, 0.0f, RSELECT_FIRST_ROW, RBORDER_ALIGN_NONE,
                       0.0f);
        name->SetText("Wwwwwww");
        // The text follows the slot every tick.
        name->SetToolTip("", RTOOLTIP_NEAR, nullptr);
        name->m_TextColour = InUse(slot) ? IN_USE_TEXT : EMPTY_TEXT;
        if (above)
            name->PlaceBelow(above);
        above = name;

        // Moves along the row: each picture, and then Delete, is placed right of the border made
        // before it.
        cRBorder* left = name;
        for (int k = 0; k < 2; k++)
        {
            cRBorder* picture = m_SlotPicture[slot][k] = borders.NewBorder(&m_SlotPicture[slot][k]);
            picture->InitSprite(BUTTON, 0, PICTURE_SLOTS[k], 0.0f, name->m_RequestY, 0.0f, 17);
            // The fixed scale comes first, because FitToRow measures the scaled height and can
            // only shrink it further.
            picture->ScaleSize(RSELECT_PICTURE_SCALE);
            FitToRow(picture, name);
            picture->SetToolTip("Switch players Glimmet", RTOOLTIP_NEAR, nullptr);
            picture->PlaceRightOf(left);
            left = picture;
            // Random starts with equal steps keep the pictures from blinking together at first; a
            // counter starting at 0 needs 120 ticks to reach 1.
            m_Blink[slot][k] = RShellRandomFloat(1.0f);
            m_BlinkStep[slot][k] = 1.0f / 120.0f;
        }
        // A stored value other than 1 becomes 0, in gConfig as well, so that one of the two
        // pictures is marked. Both pictures have to exist by now, since their frames are painted
        // here.
        ChooseCharacter(slot, player.m_Character == 1 ? 1 : 0);

        cRBorder* remove = m_SlotDelete[slot] = borders.NewBorder(&m_SlotDelete[slot]);
        remove->InitText(BUTTON, 0, "Delete", RSELECT_STYLE_ROW, 0.0f, name->m_RequestY, RBORDER_ALIGN_NONE, 0.0f);
        remove->SetToolTip("Delete this player", RTOOLTIP_NEAR, nullptr);
        remove->PlaceRightOf(left);
        // Hidden before the row is centred, so that an empty slot's name is centred by itself.
        if (!InUse(slot))
        {
            m_SlotPicture[slot][0]->Hide();
            m_SlotPicture[slot][1]->Hide();
            remove->Hide();
        }
        borders.CentreRow(name);
        // Once the row is centred: the pictures on the middle of the name.
        for (cRBorder* picture : m_SlotPicture[slot])
        {
            // A name at 62 and 20 high with a picture 28 high gives 62 + (20 - 28) / 2 = 58: the
            // picture sticks out by 4 above and below.
            picture->m_Y = picture->m_RequestY = name->m_Y + (name->m_Height - picture->m_Height) / 2.0f;
            picture->Layout();
        }
    }
    MarkSlot(gConfig.m_CurrentPlayer);

    const bool any = AnyInUse();
    m_SelectHelp = borders.NewBorder(&m_SelectHelp);
    m_SelectHelp->InitText(
        0, 0, any ? "Select a player or enter your name.>Right click a player to delete." : "Please enter your name.",
        RSELECT_STYLE_HELP, 20.0f, 415.0f, RBORDER_ALIGN_NONE, 0.0f);
    // The title scene moves behind the line: its filled frame keeps every letter readable.
    m_SelectHelp->m_BorderFlags2 |= RBORDER2_OWN_FRAME;

    m_SelectQuestion = borders.NewBorder(&m_SelectQuestion);
    // The caption is a filler; SelectNormal writes the player's name into it before the question
    // is shown.
    m_SelectQuestion->InitText(0, 0, "Are you sure you want to delete>Empty Slot?",
                               RSELECT_STYLE_TITLE, 20.0f, 200.0f, RBORDER_ALIGN_NONE, 0.0f);
    m_SelectYes = borders.NewBorder(&m_SelectYes);
    m_SelectYes->InitText(BUTTON, 0, "Yes", RSELECT_STYLE_ANSWER, 20.0f, 200.0f, RBORDER_ALIGN_NONE, 0.0f);
    m_SelectYes->PlaceBelow(m_SelectQuestion);
    m_SelectNo = borders.NewBorder(&m_SelectNo);
    m_SelectNo->InitText(BUTTON, 0, "No", RSELECT_STYLE_ANSWER, 20.0f, 200.0f, RBORDER_ALIGN_NONE, 0.0f);
    m_SelectNo->PlaceRightOf(m_SelectYes);
    borders.LinkGroup({m_SelectQuestion, m_SelectYes, m_SelectNo});
    // Inside the question's panel the two answers are buttons with frames of their own.
    for (cRBorder* border : {m_SelectYes, m_SelectNo})
        border->m_BorderFlags2 |= RBORDER2_OWN_FRAME;
    for (cRBorder* border : {m_SelectQuestion, m_SelectYes, m_SelectNo})
        border->Hide();

    // With nobody to choose, the first tick opens the new player for slot 0.
    if (!any && m_SlotName[0])
        m_SlotName[0]->m_BorderFlags |= RBORDER_CLICKED;
    borders.FadeIn();
}

// Runs on each tick without a delete question. Menu comes first, then pending name clicks,
// completed name clicks, Delete and the pictures. A branch that calls Leave returns at once,
// because the borders handled further down have been killed.
void cRPlayerManager::SelectNormal()
{
    cRBorderManager& borders = gGame->m_BorderManager;
    const bool current = InUse(gConfig.m_CurrentPlayer);
    // Menu leads out of the screen only with a current player in use; otherwise a click on it is
    // taken, logged and dropped.
    RBorderSetActive(m_SelectMenu, current);
    if (Take(m_SelectMenu, RBORDER_CLICKED))
    {
        if (current)
        {
            Leave();
            FinishChoice();
            return;
        }
        RShellLog("Peofile Invalid catch!\n");
    }

    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
        if (cRBorder* name = m_SlotName[slot])
        {
            name->m_TextColour = InUse(slot) ? IN_USE_TEXT : EMPTY_TEXT;
            // A chosen player fades the screen out and in around the click; an empty slot
            // opens at once.
            if (InUse(slot))
                name->m_BorderFlags |= RBORDER_CLICK_FADE;
            else
                name->m_BorderFlags &= ~RBORDER_CLICK_FADE;
        }

    const bool eyes = (gGame->m_OptionCopy & ROPTION_EYES) != 0;
    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
        for (int k = 0; k < 2; k++)
        {
            // The counter climbs past 1, drops to -0.04 and climbs again, and the closed picture
            // shows while it is below 0. With the eyes option off it still counts, but the open
            // picture stays.
            m_Blink[slot][k] += m_BlinkStep[slot][k];
            if (m_Blink[slot][k] > 1.0f)
            {
                m_Blink[slot][k] = -0.04f;
                // A new step for each round varies the pace: an Rrand() of 0 gives 7 * 60 = 420
                // ticks from 0 to 1, and 0.04 * 420 makes about 17 ticks with the eyes shut.
                // Larger values shorten both.
                m_BlinkStep[slot][k] = 1.0f / ((7.0f - Rrand() * 0.00020141601f) * 60.0f);
            }
            if (cRBorder* picture = m_SlotPicture[slot][k])
                picture->m_SpriteSlot = eyes && m_Blink[slot][k] < 0.0f ? BLINK_SLOTS[k] : PICTURE_SLOTS[k];
        }

    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
        if (cRBorder* name = m_SlotName[slot])
        {
            const char* playerName = gConfig.m_Players[slot].m_Name;
            char tip[RBORDER_TOOLTIP_TEXT_SIZE];
            if (name->m_BorderFlags & RBORDER_TEXT_ENTRY)
                Rstrlcpy(tip, sizeof tip, "Type in Players Name");
            else if (!strcmp(playerName, RSELECT_EMPTY_NAME))
                Rstrlcpy(tip, sizeof tip, "Empty Player Slot");
            else
                snprintf(tip, sizeof tip, "Select - %s", playerName);
            Rstrlcpy(name->m_ToolTip.m_Text, sizeof name->m_ToolTip.m_Text, tip);
        }

    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
        if (TakePending(m_SlotName[slot]))
        {
            MarkSlot(slot);
            // ProcessNewPlayer goes back to this slot on Cancel, so it has to be read before the
            // next line overwrites it.
            m_PreviousSlot = gConfig.m_CurrentPlayer;
            gConfig.m_CurrentPlayer = slot;
        }

    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
    {
        if (!Take(m_SlotName[slot], RBORDER_CLICKED))
            continue;
        if (InUse(slot))
        {
            // Leave and FinishChoice both work on the current player, so the slot is set before
            // either runs.
            gConfig.m_CurrentPlayer = slot;
            Leave();
            FinishChoice();
            return;
        }
        // The panel opens over this screen, whose borders stay alive behind it. ProcessNewPlayer
        // runs it from the end of this same tick, and CreatePlayer calls Leave once a name is
        // accepted.
        StartNewPlayer(slot, 0);
    }

    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
    {
        if (!Take(m_SlotDelete[slot], RBORDER_CLICKED))
            continue;
        MarkSlot(slot);
        // Held aside because the slot becomes current on the next line, while m_PreviousSlot is to
        // change only if the question really opens.
        const int before = gConfig.m_CurrentPlayer;
        gConfig.m_CurrentPlayer = slot;
        if (!InUse(slot) || (m_SlotName[slot] && (m_SlotName[slot]->m_BorderFlags & RBORDER_TEXT_ENTRY)))
            continue;
        // No leaves the current player as it was before the click.
        m_PreviousSlot = before;
        // This and the PushModal below are undone in SelectConfirm by ReactivateAll and PopModal,
        // on either answer.
        borders.DeactivateAllBut1(m_SelectTitle);
        // Greyed, the rows would show their captions through the question: they wait hidden
        // behind it, the title stays.
        borders.PushModal();
        m_SelectTitle->m_BorderFlags &= ~RBORDER_HIDDEN;
        // The fixed text takes 33 characters, so 48 beyond the name's size leaves space to spare;
        // snprintf would cut anything longer.
        char question[RPLAYER_NAME_SIZE + 48];
        snprintf(question, sizeof question, "Are you sure you want to delete>%s?", gConfig.m_Players[slot].m_Name);
        SetCaption(m_SelectQuestion, question);
        for (cRBorder* border : {m_SelectQuestion, m_SelectYes, m_SelectNo})
        {
            // The deactivation above spares only the title, so the question and its answers are
            // made active again.
            RBorderSetActive(border, true);
            Show(border, true);
        }
        // From the next tick ProcessSelect calls SelectConfirm, which works from m_DeleteSlot and,
        // on No, from m_PreviousSlot.
        m_SelectDialog = 1;
        m_DeleteSlot = slot;
        return;
    }

    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
        for (int k = 0; k < 2; k++)
            if (Take(m_SlotPicture[slot][k], RBORDER_CLICKED))
            {
                // A click on a picture also makes its slot the current one but, unlike a click on
                // a used name, does not leave the screen.
                ChooseCharacter(slot, k);
                Play(k == 0 ? RSELECT_SOUND_FIRST_GLIMMET : RSELECT_SOUND_SECOND_GLIMMET);
                MarkSlot(slot);
                gConfig.m_CurrentPlayer = slot;
            }

    // Rewritten every tick this method gets this far, so the line StartSelect put up gives way to
    // this one, and deleting the last player changes it.
    SetCaption(m_SelectHelp, AnyInUse() ? "Select a player or an empty slot." : "Please enter your name.");
}

// Takes the place of SelectNormal while the question is up. An answer comes in two stages: its
// pending click fades the question out, and its completed click does the work and sets
// m_SelectDialog back to 0.
void cRPlayerManager::SelectConfirm()
{
    cRBorderManager& borders = gGame->m_BorderManager;
    if (TakePending(m_SelectYes) || TakePending(m_SelectNo))
        for (cRBorder* border : {m_SelectQuestion, m_SelectYes, m_SelectNo})
            if (border)
                border->FadeOut();

    if (Take(m_SelectYes, RBORDER_CLICKED))
    {
        const int slot = m_DeleteSlot;
        cRPlayer& player = gConfig.m_Players[slot];
        // Popped before the row is changed, so that hiding the pictures and Delete comes after
        // whatever the pop brings back.
        borders.PopModal();
        // The rows are looked up by slot and name, so they go before Reset clears the player.
        m_ProgressTable.DeleteRows(slot, player.m_Name);
        SetCaption(m_SlotName[slot], RSELECT_EMPTY_NAME);
        player.Reset(slot);
        Show(m_SlotPicture[slot][0], false);
        Show(m_SlotPicture[slot][1], false);
        Show(m_SlotDelete[slot], false);
        // The empty name stands alone in the middle of its row, as at the screen's start.
        if (m_SlotName[slot])
            borders.CentreRow(m_SlotName[slot]);
        borders.ReactivateAll();
        for (cRBorder* border : {m_SelectQuestion, m_SelectYes, m_SelectNo})
            Show(border, false);
        SaveConfig();
        m_SelectDialog = 0;
        // Opening the question made the deleted slot current, so another has to be found.
        if (!InUse(gConfig.m_CurrentPlayer))
        {
            // Searches down from the last slot and stops at the first one in use: with slots 0 and
            // 1 left, slot 1 becomes current. With none left, slot 0's name is given a click,
            // which SelectNormal turns into the new-player panel on the next tick.
            int highest = -1;
            for (int s = RPLAYER_SLOTS - 1; s >= 0 && highest < 0; s--)
                if (InUse(s))
                    highest = s;
            if (highest >= 0)
            {
                gConfig.m_CurrentPlayer = highest;
                MarkSlot(highest);
            }
            else if (m_SlotName[0])
                m_SlotName[0]->m_BorderFlags |= RBORDER_CLICKED;
        }
    }
    else if (Take(m_SelectNo, RBORDER_CLICKED))
    {
        borders.PopModal();
        if (m_PreviousSlot >= 0 && m_PreviousSlot < RPLAYER_SLOTS)
        {
            // The Delete click had already made its slot current and marked it; both go back to
            // the player from before.
            gConfig.m_CurrentPlayer = m_PreviousSlot;
            MarkSlot(m_PreviousSlot);
        }
        borders.ReactivateAll();
        for (cRBorder* border : {m_SelectQuestion, m_SelectYes, m_SelectNo})
            Show(border, false);
        m_SelectDialog = 0;
    }
}

// One tick of the screen. The new-player panel comes last, so one opened by SelectNormal is
// processed in the same tick; without a panel that call returns at once.
void cRPlayerManager::ProcessSelect()
{
    gGame->m_TitleScene.Process();
    if (m_SelectDialog == 0)
        SelectNormal();
    else
        SelectConfirm();
    ProcessNewPlayer();
}

// Takes the screen down but does not change the screen state: callers go on to FinishChoice for
// that. gConfig.m_CurrentPlayer must already be the chosen slot, as the upgrade level and the
// greeting come from it.
void cRPlayerManager::Leave()
{
    cRGame& game = *gGame;
    cRBorderManager& borders = game.m_BorderManager;
    SaveConfig();
    for (cRBorder** border : {&m_SelectTitle, &m_SelectMenu, &m_SelectHelp, &m_SelectQuestion, &m_SelectYes,
                              &m_SelectNo})
        if (*border)
            borders.KillBorder(border);
    for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
        for (cRBorder** border : {&m_SlotName[slot], &m_SlotPicture[slot][0], &m_SlotPicture[slot][1],
                                  &m_SlotDelete[slot]})
            if (*border)
                borders.KillBorder(border);
    m_NewPlayerSlot = -1;
    game.m_Level.m_FadeMarker.Dismiss(0);
    borders.PopModal();
    // Brought up to date before the scenery applies its upgrades below, so that these follow the
    // player just chosen.
    GetCurrentPlayer()->UpdateUpgradeLevel();
    // The link is optional; left null, no reload is asked for.
    if (m_Links.m_RequestBrightnessReload)
        m_Links.m_RequestBrightnessReload();
    game.m_Scenery.ApplyUpgrades(false);
    Greet();
}

void cRPlayerManager::Greet()
{
    gGame->m_MainMenu.m_Greeting = 1;
    // "Hello " and the closing zero need 7 characters beyond the name, so 8 are enough.
    char text[RPLAYER_NAME_SIZE + 8];
    snprintf(text, sizeof text, "Hello %s", GetCurrentPlayer()->m_Name);
    gGame->m_Speech.Say(text);
}

// Shared end of choosing and creating a player. CreatePlayer also comes here without Leave when
// its panel was opened from another screen, so nothing here may rely on the select screen's
// borders.
void cRPlayerManager::FinishChoice()
{
    cRGame& game = *gGame;
    game.m_Screen.m_Tint.Flash(cRColour(0.8f, 0.8f, 0.8f, 0.2f));
    cRPlayer* player = GetCurrentPlayer();
    // Counted before the save, so that whatever it changes in the player is saved too.
    player->CountProgress(0);
    SaveConfig();
    game.m_PlayScreen.SetPlayerCharacter(player->m_Character);
    // From the select screen the main menu is entered from its start. Otherwise it goes straight
    // to its running state, and only its player button is refreshed for the new name.
    if (game.m_Screen.GetState() == SCREEN_PLAYER_SELECT_RUN)
        game.m_Screen.SetState(SCREEN_MAIN_MENU);
    else
    {
        game.m_MainMenu.RefreshPlayerButton();
        game.m_Screen.SetState(SCREEN_MAIN_MENU_RUN);
    }
}
