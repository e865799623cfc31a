/*
 * Runs a modal column of buttons whose settings live in the current player's record. Start pauses
 * the world, saves the picking flag, makes the other widgets inactive and builds the buttons.
 * Process takes the clicks, writes the record and passes the change on to the editor, its host or
 * the level set. OK calls Leave, which removes the buttons, undoes Start's changes to the widgets
 * and the screen, and saves the settings.
 */
#include "editor/REditorOptions.h"

#include "core/RBorder.h"
#include "core/RBorderManager.h"
#include "editor/REditor.h"
#include "level/RLevelSet.h"
#include "play/RPlayWorld.h"
#include "screen/ROverlay.h"
#include "screen/RScreen.h"
#include "shell/Config.h"
#include "shell/RPlayer.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>

#define REDITOROPTIONS_DIM 0.3f
#define REDITOROPTIONS_TITLE_STYLE 34
#define REDITOROPTIONS_STYLE 16

namespace
{
    const uint32_t BUTTON = RBORDER_HOVER | RBORDER_CLICKABLE;
    const cRColour kOn(1.0f, 1.0f, 0.1835f, 1.0f);
    const cRColour kOff(0.6322f, 0.9075f, 0.8718f, 1.0f);

    cRPlayer* Player() { return gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr; }

    // Uses the event up: the flag is cleared as it is read, so one click acts once. A missing
    // border counts as not clicked.
    bool Take(cRBorder* border, uint32_t event)
    {
        if (!border || !(border->m_BorderFlags & event))
            return false;
        border->m_BorderFlags &= ~event;
        return true;
    }

    // Stores the border in the caller's member and also returns it, so that a colour can be set on
    // the same statement. Without a widget above, it keeps its start position.
    cRBorder* NewButton(cRBorderManager& borders, cRBorder** owner, uint32_t flags, const char* text,
                        const cRBorder* above, const char* tip)
    {
        cRBorder* border = *owner = borders.NewBorder(owner);
        border->InitText(flags, 0, text, REDITOROPTIONS_STYLE, 0.0f, 107.0f, RBORDER_ALIGN_CENTRE, 0.0f);
        if (above)
            border->PlaceBelow(above);
        border->SetToolTip(tip, RTOOLTIP_NEAR, nullptr);
        return border;
    }

    // A toggle's caption and colour by its byte.
    void ShowToggle(cRBorder* border, bool on, const char* onText, const char* offText)
    {
        if (!border)
            return;
        const char* text = on ? onText : offText;
        // The colour is set before the early return. Buttons are built with their off caption, so
        // an option that is off would otherwise keep the default colour.
        border->m_TextColour = on ? kOn : kOff;
        if (strcmp(border->m_Text, text) == 0)
            return;
        Rstrlcpy(border->m_Text, sizeof(border->m_Text), text);
        border->Layout();
    }
}

// Wraps at the ends rather than by remainder: with five palettes, 4 + 1 gives 0 and 0 - 1 gives 4.
int cREditorOptions::StepPalette(int palette, int step)
{
    palette += step;
    if (palette >= REDITOR_PALETTES)
        return 0;
    if (palette < 0)
        return REDITOR_PALETTES - 1;
    return palette;
}

void cREditorOptions::Start()
{
    cRPlayWorld& game = *gPlayWorld;
    cRBorderManager& borders = game.m_BorderManager;
    const cRPlayer* player = Player();
    game.m_Dimmer.Show(REDITOROPTIONS_DIM);
    m_SavedPicking = game.m_Screen.m_Picking ? 1 : 0;
    game.m_Screen.m_Picking = false;
    // Has to come before the new buttons are made, or they would be switched off with the rest.
    borders.DeactivateAll();
    // The manager's own widgets stand where these go; they wait hidden behind the dimmer.
    borders.PushModal();
    // Leave does not clear this; Process does so itself after OK.
    game.m_WorldPaused = 1;

    m_Title = borders.NewBorder(&m_Title);
    m_Title->InitText(RBORDER_LIT, 0, "Editor Options", REDITOROPTIONS_TITLE_STYLE, 2.0f, 20.0f,
                      RBORDER_ALIGN_CENTRE, 0.0f);
    // The captions are provisional. Tips, Music and Skirting take the player's settings at the end
    // of Start, the first two buttons in Process.
    NewButton(borders, &m_Sounds, BUTTON, "SFX Off", m_Title, "Toggle editor sounds effects");
    NewButton(borders, &m_Palette, BUTTON | RBORDER_RIGHT_CLICKABLE, "GUI Palette 0", m_Sounds,
              "Change Editor Button Colours")
        ->m_TextColour = kOn;
    NewButton(borders, &m_Tips, BUTTON, "Tips Off", m_Palette,
              "Toggle Editor Tips when starting>the Editor from the Main Menu");
    NewButton(borders, &m_Music, BUTTON, "Music Off", m_Tips, "Toggle Music playing in Editor");
    NewButton(borders, &m_Skirting, BUTTON, "Skirting Off", m_Music,
              "Toggle Skirting in Editor>faster update on slow machines");
    NewButton(borders, &m_Ok, BUTTON | RBORDER_CLICK_FADE, "OK", m_Skirting, "Return to Level Set Manager")
        ->m_TextColour = kOn;
    if (player)
    {
        ShowToggle(m_Tips, player->m_EditorOption16980 == 1, "Tips On", "Tips Off");
        ShowToggle(m_Music, player->m_EditorOption16988 != 0, "Music On", "Music Off");
        ShowToggle(m_Skirting, player->m_EditorOption16989 != 0, "Skirting On", "Skirting Off");
    }
}

void cREditorOptions::Process()
{
    cRPlayWorld& game = *gPlayWorld;
    cRPlayer* player = Player();
    if (!player)
        return;
    cREditor& editor = *m_Editor;

    if (Take(m_Sounds, RBORDER_CLICKED))
        player->m_EditorOption16972 = player->m_EditorOption16972 != 0 ? 0 : 1;
    ShowToggle(m_Sounds, player->m_EditorOption16972 != 0, "SFX On", "SFX Off");

    // Both clicks are consumed; if they arrive in one pass, the right click wins.
    int step = Take(m_Palette, RBORDER_CLICKED) ? 1 : 0;
    if (Take(m_Palette, RBORDER_RIGHT_CLICKED))
        step = -1;
    if (step)
    {
        // A number from a damaged record steps from palette 0, the one it was shown as.
        const int shown = player->m_EditorOption16976 >= 0 && player->m_EditorOption16976 < REDITOR_PALETTES
                              ? player->m_EditorOption16976
                              : 0;
        player->m_EditorOption16976 = StepPalette(shown, step);
        editor.LoadGuiPalette(editor.m_Palette);
        game.m_LevelSet.RecolourManagerButtons();
    }
    if (m_Palette)
    {
        char caption[32];
        // Twelve characters of text and at most eleven for the number fit in 32.
        snprintf(caption, sizeof(caption), "GUI Palette %i", player->m_EditorOption16976);
        if (strcmp(caption, m_Palette->m_Text) != 0)
        {
            Rstrlcpy(m_Palette->m_Text, sizeof(m_Palette->m_Text), caption);
            m_Palette->Layout();
        }
    }

    if (Take(m_Tips, RBORDER_CLICKED))
    {
        player->m_EditorOption16980 = player->m_EditorOption16980 != 0 ? 0 : 1;
        // The editor's copy follows at once, and ProcessHelp reads it to decide whether a tip
        // opens.
        editor.m_ShowTip = player->m_EditorOption16980;
        ShowToggle(m_Tips, player->m_EditorOption16980 == 1, "Tips On", "Tips Off");
    }
    if (Take(m_Music, RBORDER_CLICKED))
    {
        const bool on = player->m_EditorOption16988 == 0;
        player->m_EditorOption16988 = on ? 1 : 0;
        ShowToggle(m_Music, on, "Music On", "Music Off");
        if (on)
            editor.m_Host->FadeMusicIn();
        else
            editor.m_Host->FadeMusicOut();
    }
    if (Take(m_Skirting, RBORDER_CLICKED))
    {
        player->m_EditorOption16989 = player->m_EditorOption16989 != 0 ? 0 : 1;
        ShowToggle(m_Skirting, player->m_EditorOption16989 != 0, "Skirting On", "Skirting Off");
    }

    if (Take(m_Ok, RBORDER_CLICKED))
    {
        // Comes last, because Leave kills the buttons that the code above reads.
        Leave();
        game.m_WorldPaused = 0;
        game.m_Screen.SetState(m_ReturnState);
    }
}

void cREditorOptions::Leave()
{
    cRPlayWorld& game = *gPlayWorld;
    cRBorderManager& borders = game.m_BorderManager;
    for (cRBorder** border : {&m_Title, &m_Sounds, &m_Palette, &m_Tips, &m_Music, &m_Skirting, &m_Ok})
        if (*border)
            borders.KillBorder(border);
    game.m_Dimmer.Hide();
    borders.PopModal();
    borders.ReactivateAll();
    game.m_Screen.m_Picking = m_SavedPicking != 0;
    game.m_Screen.SetState(m_ReturnState);
    SaveConfig();
}
