/*
 * Shows the settings as a modal page of buttons and sliders and writes changes straight into
 * gConfig and the current player. Start saves the state it borrows, builds the borders and runs
 * Process once; Process then runs each tick, first copying sliders and refreshing captions, then
 * handling clicks. Captions are always derived from the stored settings, so a click changes only
 * the setting and the text follows on a later tick. Leave removes the borders, restores the
 * borrowed state and saves the settings, and must follow Start once.
 */
#include "frontend/ROptionsScreen.h"

#include "core/RBorderManager.h"
#include "frontend/RFrontEnd.h"
#include "gdx/G0.h"
#include "gdx/GView.h"
#include "play/RPlayScreen.h"
#include "play/RSpeech.h"
#include "scenery/REarth.h"
#include "screen/ROverlay.h"
#include "screen/RScreen.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RMusic.h"
#include "shell/RPlayer.h"
#include "shell/RSfx.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>

#define ROPTIONS_TITLE_STYLE 34
#define ROPTIONS_STYLE 16
#define ROPTIONS_DIM 0.7f
#define ROPTIONS_STARFIELD_STEPS 100.0f
#define ROPTIONS_GAMESPEED_STEPS 5.0f
#define ROPTIONS_SOUND_SAMPLE 11
#define ROPTIONS_EYES_SOUND 14
// These row numbers are positions in ROWS and must move with it: Starfield is entry 1,
// Actions/Work 9 and Game Speed 10.
#define ROPTIONS_STARFIELD_ROW 1
#define ROPTIONS_ACTIONSWORK_ROW 9
#define ROPTIONS_GAMESPEED_ROW 10
#define ROPTIONS_REFLECTION_VIEW_A 4
#define ROPTIONS_REFLECTION_VIEW_B 5

namespace
{
    const uint32_t BUTTON = RBORDER_HOVER | RBORDER_CLICKABLE;
    const cRColour ON(1.0f, 1.0f, 0.1835f, 1.0f);
    const cRColour OFF(0.2118f, 0.6196f, 0.5922f, 1.0f);

    // One toggle or slider of the page. m_Start is only the caption the border is built with; m_On
    // or m_Off is null where UpdateRows or UpdateVolumes makes up the caption itself.
    struct cOptionRow
    {
        uint32_t m_Bit;
        const char* m_On;
        const char* m_Off;
        const char* m_Start;
        const char* m_ToolTip;
    };

    const cOptionRow ROWS[ROPTIONS_ROWS] = {
        {ROPTION_BACKDROP, "Backdrop On", "Backdrop Off", "Backdrop Off", "Toggle Backdrop Effect on or off."},
        {ROPTION_STARFIELD, "Starfield", "Starfield Off", "Starfield Off",
         "Click and drag to alter>the background stars."},
        {ROPTION_MOTIONBLUR, "Motion Blur On", "Motion Blur Off", "Motion Blur Off",
         "Toggle Motion Blur Effect on or off."},
        {ROPTION_REFLECTIONS, "Reflections On", "Reflections Off", "Reflections Off", "Toggle Reflections on or off."},
        {ROPTION_SKIRTING, "Skirting On", "Skirting Off", "Skirting Off", "Toggle Skirting on or off."},
        {ROPTION_CURBS, "Curbs On", "Curbs Off", "Curbs Off", "Toggle Curbs on or off.>Only applies to some levels."},
        {ROPTION_PETALS, nullptr, "Petals Off", "Petals Animating",
         "Toggle Petals on or off or animating>Only applies to some levels."},
        {ROPTION_EYES, "Eyes On", "Eyes Off", "Eyes Off", "Toggle Eyes"},
        {ROPTION_SPEECH, "Speech On", "Speech Off", "Speech Off", "Toggle Glimmets Talking"},
        {ROPTION_ACTIONSWORK, "Actions/Work On", "Actions/Work Off", "Actions/Work Off",
         "Toggle Actions/Work display panel on or off."},
        {ROPTION_GAMESPEED, nullptr, nullptr, "Game Speed 200%", "Click and drag to alter>the speed the Glimmets move."},
        {ROPTION_BACKDROP3D, nullptr, nullptr, "Rendered",
         "Switch between animating 3D, static 2D pre-rendered>and artistic backgrounds"},
    };

    // The rows line by line, each line centred.
    const int LINES[][4] = {{0, 1, -1}, {2, 3, -1}, {4, 5, 6, -1}, {7, 8, 11, -1}, {10, -1}, {9, -1}};

    // The first index is 0 for a window and 1 for full screen.
    const char* const SIZE_CAPTIONS[2][ROPTIONS_SIZES] = {{"Small", "Medium", "Large"}, {"Low", "Medium", "High"}};

    bool Take(cRBorder* border, uint32_t event)
    {
        if (!border || !(border->m_BorderFlags & event))
            return false;
        border->m_BorderFlags &= ~event;
        return true;
    }

    // True when the caption's words changed, and with them its width.
    bool SetCaption(cRBorder* border, const char* text, const cRColour& colour)
    {
        // The colour is set even when the words stay the same, and the result is then false
        // because the width has not changed.
        if (!border)
            return false;
        border->m_TextColour = colour;
        if (strcmp(border->m_Text, text) == 0)
            return false;
        Rstrlcpy(border->m_Text, sizeof border->m_Text, text);
        border->Layout();
        return true;
    }

    // The full-screen sizes the three buttons name.
    const int SIZE_MODES[ROPTIONS_SIZES][2] = {{640, 480}, {800, 600}, {1024, 768}};

    cRBorder* NewText(cRBorderManager& borders, cRBorder** owner, uint32_t flags, const char* text, int style, float y)
    {
        cRBorder* border = *owner = borders.NewBorder(owner);
        border->InitText(flags, 0, text, style, 0.0f, y, RBORDER_ALIGN_CENTRE, 0.0f);
        return border;
    }

    // Null when there is no player manager, so every use below has a fallback or is skipped.
    cRPlayer* Player() { return gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr; }

    void PlayEffect(int effect) { gSfx.Play(effect); }
}

// The slider's 0 to 1 becomes 100 to 200 percent, with fractions cut off: 0.5 gives 150.
int cROptionsScreen::GameSpeedPercent(float gameSpeed) { return 100 + int(gameSpeed * 100.0f); }

// Moves a setting to its next state. Petals go from off to still to animating and back to off; the
// last step also clears the animating byte, so the next round begins at still again. The backdrop
// goes from rendered (neither bit) to artistic to 3D and back to rendered. All other rows flip
// their bit.
void cROptionsScreen::ClickRow(uint32_t bit, uint32_t* options, uint8_t* petalsAnimating)
{
    if (bit == ROPTION_PETALS)
    {
        if (!(*options & ROPTION_PETALS))
            *options |= ROPTION_PETALS;
        else if (!*petalsAnimating)
            *petalsAnimating = 1;
        else
        {
            *petalsAnimating = 0;
            *options &= ~ROPTION_PETALS;
        }
    }
    else if (bit == ROPTION_BACKDROP3D)
    {
        if (*options & ROPTION_BACKDROP3D)
            *options &= ~(ROPTION_BACKDROP3D | ROPTION_BACKDROPARTISTIC);
        else if (*options & ROPTION_BACKDROPARTISTIC)
            *options = (*options | ROPTION_BACKDROP3D) & ~ROPTION_BACKDROPARTISTIC;
        else
            *options |= ROPTION_BACKDROPARTISTIC;
    }
    else
        *options ^= bit;
}

void cROptionsScreen::Start()
{
    cROptionsLinks& links = m_Links;
    cRBorderManager& borders = *links.m_Borders;
    cRScreen& screen = *links.m_Screen;
    // Read before the flag is cleared; Leave puts it back, as it does with the picking flag below.
    m_SavedGameSpeedFlag = *links.m_GameSpeedFlag ? 1 : 0;
    *links.m_GameSpeedFlag = false;
    links.m_Dimmer->Show(ROPTIONS_DIM);
    m_SavedPicking = screen.m_Picking ? 1 : 0;
    screen.m_Picking = false;
    // Comes before the first new border, so that the page is built on its own modal level. Leave
    // pops it.
    borders.PushModal();
    *links.m_WorldPaused = 1;

    NewText(borders, &m_Title, 0, "Options", ROPTIONS_TITLE_STYLE, 20.0f);

    NewText(borders, &m_FullScreen, BUTTON, "Full Screen Off", ROPTIONS_STYLE, 107.0f);
    m_FullScreen->PlaceBelow(m_Title);
    // PlaceBelow has already worked out the position, so after this shift Layout has to run again.
    m_FullScreen->m_RequestY -= 20.0f;
    m_FullScreen->Layout();
    m_FullScreen->SetToolTip("Toggle fullscreen mode", RTOOLTIP_NEAR, nullptr);
    static const char* const SIZE_TIPS[ROPTIONS_SIZES] = {"Low Resolution Full Screen Mode>640x480",
                                                           "Medium Resolution Full Screen Mode>800x600",
                                                           "High Resolution Full Screen Mode>1024x768"};
    cRBorder* left = m_FullScreen;
    for (int k = 0; k < ROPTIONS_SIZES; k++)
    {
        // Built with the full-screen captions whatever the mode; the Process call at the end of
        // Start puts in the right ones.
        NewText(borders, &m_Sizes[k], BUTTON, SIZE_CAPTIONS[1][k], ROPTIONS_STYLE, m_FullScreen->m_RequestY);
        m_Sizes[k]->SetToolTip(SIZE_TIPS[k], RTOOLTIP_NEAR, nullptr);
        m_Sizes[k]->PlaceRightOf(left);
        left = m_Sizes[k];
    }

    const uint32_t SLIDER = BUTTON | RBORDER_SLIDER;
    NewText(borders, &m_SoundSlider, SLIDER, "Sound Volume", ROPTIONS_STYLE, 0.0f);
    // Must hold the stored volume before Start ends: UpdateVolumes copies the slider back into
    // gConfig, so any other value here would overwrite the player's setting.
    m_SoundSlider->m_SliderValue = gConfig.m_SoundVolume;
    m_SoundSlider->SetToolTip("Click and drag to set the volume>of sound effects", RTOOLTIP_NEAR, nullptr);
    m_SoundSlider->PlaceBelow(m_FullScreen);
    NewText(borders, &m_MusicSlider, SLIDER, "Music Volume", ROPTIONS_STYLE, 0.0f);
    m_MusicSlider->m_SliderValue = gConfig.m_MusicVolume;
    m_MusicSlider->SetToolTip("Click and drag to set the volume>for the music", RTOOLTIP_NEAR, nullptr);
    m_MusicSlider->PlaceRightOf(m_SoundSlider);
    m_SoundSlider->m_TextColour = gConfig.m_SoundVolume == 0.0f ? OFF : ON;
    m_MusicSlider->m_TextColour = gConfig.m_MusicVolume == 0.0f ? OFF : ON;
    borders.CentreRow(m_SoundSlider);

    const cRPlayer* player = Player();
    for (int row = 0; row < ROPTIONS_ROWS; row++)
    {
        const bool slider = row == ROPTIONS_STARFIELD_ROW || row == ROPTIONS_GAMESPEED_ROW;
        cRBorder* border = NewText(borders, &m_Rows[row], slider ? SLIDER : BUTTON, ROWS[row].m_Start, ROPTIONS_STYLE,
                                   0.0f);
        border->m_TextColour.SetWhite();
        border->m_FrameColour = OFF;
        border->SetToolTip(ROWS[row].m_ToolTip, RTOOLTIP_NEAR, nullptr);
        if (row == ROPTIONS_STARFIELD_ROW)
        {
            // The player stores 0 to 100 and the slider works in 0 to 1, so 50 becomes 0.5.
            // UpdateRows multiplies by 100 on the way back.
            border->m_SliderValue = player ? player->m_StarField * 0.01f : 0.0f;
            border->m_SliderSteps = ROPTIONS_STARFIELD_STEPS;
            border->m_TextColour = ON;
        }
        else if (row == ROPTIONS_GAMESPEED_ROW)
        {
            border->m_SliderValue = player ? player->m_GameSpeed : 0.0f;
            border->m_SliderSteps = ROPTIONS_GAMESPEED_STEPS;
            border->m_TextColour = ON;
        }
    }
    NewText(borders, &m_Solutions, BUTTON, "Solutions Off", ROPTIONS_STYLE, 0.0f);
    m_Solutions->SetToolTip("Toggle Solution Button on or off.", RTOOLTIP_NEAR, nullptr);

    // Only now, because the layout returns at once while the Solutions button is missing; the OK
    // button then goes below the finished last line.
    LayOutLines();
    NewText(borders, &m_Ok, BUTTON, "OK", ROPTIONS_STYLE, 0.0f);
    m_Ok->m_TextColour = ON;
    m_Ok->SetShortcut(RKEY_ESCAPE);
    m_Ok->PlaceBelow(m_Solutions);
    // Brings captions, colours and the marked size up to date before the page is first seen.
    Process();
}

// Places each line of LINES under the first button of the line before, starting below the music
// slider, and strings the rest out to the right until the -1. For {4, 5, 6, -1}, Skirting goes
// below Motion Blur, Curbs right of Skirting and Petals right of Curbs. It can be run again at any
// time, and UpdateRows does so when a caption changes width.
void cROptionsScreen::LayOutLines()
{
    if (!m_MusicSlider || !m_Solutions)
        return;
    const cRBorder* above = m_MusicSlider;
    for (const int* line : LINES)
    {
        cRBorder* first = m_Rows[line[0]];
        if (!first)
            return;
        first->PlaceBelow(above);
        cRBorder* previous = first;
        for (int i = 1; line[i] >= 0 && m_Rows[line[i]]; i++)
        {
            m_Rows[line[i]]->PlaceRightOf(previous);
            previous = m_Rows[line[i]];
        }
        // Solutions is not in ROWS, so it is added by hand to the end of the Actions/Work line,
        // before that line is centred.
        if (line[0] == ROPTIONS_ACTIONSWORK_ROW)
            m_Solutions->PlaceRightOf(previous);
        m_Links.m_Borders->CentreRow(first);
        above = first;
    }
}

// Gives the index of the size button to highlight, or -1 for none. In full screen the stored
// choice counts only if it lies within the list of modes: choice 2 with two modes falls through to
// comparing the actual size, where 800 by 600 gives 1.
int cROptionsScreen::MarkedSize(bool fullScreen)
{
    if (!fullScreen)
        return gConfig.m_WindowSize;
    const int choice = gConfig.m_FullScreenChoice;
    if (choice >= 0 && choice < ROPTIONS_SIZES && choice < gConfig.m_FullScreenCount)
        return choice;
    // Without a list entry chosen (a display that offers no list of modes), the screen
    // shows the size in use.
    for (int k = 0; k < ROPTIONS_SIZES; k++)
        if (GDX.m_Width == SIZE_MODES[k][0] && GDX.m_Height == SIZE_MODES[k][1])
            return k;
    return -1;
}

// Writes captions from the stored volumes first and copies the sliders into the settings last, so
// a volume dragged to zero reads "Off" from the next tick.
void cROptionsScreen::UpdateVolumes()
{
    cROptionsLinks& links = m_Links;
    SetCaption(m_MusicSlider, gConfig.m_MusicVolume != 0.0f ? "Music Volume" : "Music Off",
               gConfig.m_MusicVolume != 0.0f ? ON : OFF);
    SetCaption(m_SoundSlider, gConfig.m_SoundVolume != 0.0f ? "Sound Volume" : "Sound Off",
               gConfig.m_SoundVolume != 0.0f ? ON : OFF);
    if (cRBorder* speed = m_Rows[ROPTIONS_GAMESPEED_ROW])
    {
        const cRPlayer* player = Player();
        char caption[32];
        snprintf(caption, sizeof caption, "Game Speed %i%%", GameSpeedPercent(player ? player->m_GameSpeed : 0.0f));
        // Passes the button's own colour back in, so only the words change.
        SetCaption(speed, caption, speed->m_TextColour);
    }
    if (!m_MusicSlider || !m_SoundSlider)
        return;
    // Music brought back from off starts on a track, not in one of the silences.
    if (gConfig.m_MusicVolume == 0.0f && m_MusicSlider->m_SliderValue > 0.0f)
    {
        cRMusicPlayer& music = *links.m_Music;
        // Limited to one round of the playlist, so the loop ends even if every entry is a pause.
        for (int tries = 0; tries < RMUSIC_PLAYLIST; tries++)
        {
            music.NextTrack();
            if (!music.CurrentTrack().m_Pause)
                break;
        }
        links.m_Beat->Stop();
    }
    // Must stay below the music test above, which recognises the return from silence by the old
    // stored volume still being 0 while the slider has moved.
    gConfig.m_MusicVolume = m_MusicSlider->m_SliderValue;
    gConfig.m_SoundVolume = m_SoundSlider->m_SliderValue;
}

void cROptionsScreen::UpdateRows()
{
    cRPlayer* player = Player();
    // A caption of another width lays its line out again, centred, so that none runs into
    // its neighbour.
    bool moved = false;
    // The |= always makes the call on its right, so each caption is updated even when an earlier
    // one has already changed; a || would skip it.
    if (player)
        moved |= SetCaption(m_Solutions, player->m_SolutionsButton == 1 ? "Solutions On" : "Solutions Off",
                            player->m_SolutionsButton == 1 ? ON : OFF);
    const uint32_t options = gConfig.m_Options;
    for (int row = 0; row < ROPTIONS_ROWS; row++)
    {
        cRBorder* border = m_Rows[row];
        if (!border)
            continue;
        const uint32_t bit = ROWS[row].m_Bit;
        // Copied on every tick, so the stars follow the slider while it is being dragged.
        if (bit == ROPTION_STARFIELD && player)
            player->m_StarField = border->m_SliderValue * 100.0f;
        if (bit == ROPTION_GAMESPEED)
        {
            if (player)
                player->m_GameSpeed = border->m_SliderValue;
            // The caption of this row is written by UpdateVolumes.
            continue;
        }
        // For Actions/Work this bit counts only without a player; otherwise the caption shows the
        // player's own setting.
        const bool on = (options & bit) != 0;
        if (bit == ROPTION_PETALS)
            moved |= SetCaption(border,
                                !on ? "Petals Off" : gConfig.m_PetalsAnimating ? "Petals Animating" : "Petals Still",
                                on ? ON : OFF);
        else if (bit == ROPTION_BACKDROP3D)
            moved |= SetCaption(border, on ? "3D World" : (options & ROPTION_BACKDROPARTISTIC) ? "Artistic" : "Rendered",
                                ON);
        else if (bit == ROPTION_ACTIONSWORK && player)
            moved |= SetCaption(border, player->m_ActionsAndWork ? ROWS[row].m_On : ROWS[row].m_Off,
                                player->m_ActionsAndWork ? ON : OFF);
        else
            moved |= SetCaption(border, on ? ROWS[row].m_On : ROWS[row].m_Off, on ? ON : OFF);
    }
    if (moved)
        LayOutLines();
}

// The settings keep what the renderer shows afterwards, so that the next start does not ask
// again for a mode that failed: a refused switch leaves the full-screen byte as it was, a
// refused size the index of the size still shown.
void cROptionsScreen::SwitchDisplay(bool fullScreen, int32_t previousIndex)
{
    // Refers to the setting of the mode asked for, which must already hold the wanted size, so
    // that restoring previousIndex below changes gConfig itself.
    int32_t& index = fullScreen ? gConfig.m_FullScreenChoice : gConfig.m_WindowSize;
    GDX.SetDisplayMode(fullScreen, false);
    // With no device there is nothing to compare the result with, so the wish is stored as it is.
    if (!GDX.m_Ready || !GDX.m_Device)
    {
        gConfig.m_FullScreen = fullScreen ? 1 : 0;
        return;
    }
    gConfig.m_FullScreen = GDX.m_FullScreen ? 1 : 0;
    // The mode did not change, so the size on screen says nothing about the index of the other
    // mode, and that is left alone.
    if ((GDX.m_FullScreen != 0) != fullScreen)
        return;
    int width = 0, height = 0;
    if (fullScreen)
        cGDX::ChosenMode(&width, &height);
    else
        cGDX::WindowedSize(&width, &height);
    // The mode is right but the size is not: the size was refused. If 2 was chosen while 1 was
    // shown, the setting goes back to 1.
    if (GDX.m_Width != width || GDX.m_Height != height)
        index = previousIndex;
}

// Carries out clicks on the display buttons and then lays out their row anew each tick, so that
// the sizes on offer follow the mode actually in use.
void cROptionsScreen::UpdateDisplay()
{
    const bool full = gConfig.m_FullScreen != 0;
    if (Take(m_FullScreen, RBORDER_CLICKED))
    {
        // Switching mode does not pick a new size, so the target mode's own index serves as the
        // one to fall back on.
        const int32_t index = full ? gConfig.m_WindowSize : gConfig.m_FullScreenChoice;
        SwitchDisplay(!full, index);
    }
    for (int k = 0; k < ROPTIONS_SIZES; k++)
    {
        if (!Take(m_Sizes[k], RBORDER_CLICKED))
            continue;
        // Read again for each button, because a switch made just before may have changed the mode.
        const bool nowFull = gConfig.m_FullScreen != 0;
        int32_t& index = nowFull ? gConfig.m_FullScreenChoice : gConfig.m_WindowSize;
        // The size already chosen causes no mode switch.
        if (index == k)
            continue;
        // Kept before the index is overwritten, so that SwitchDisplay can restore it.
        const int32_t previous = index;
        index = k;
        SwitchDisplay(nowFull, previous);
    }
    const bool nowFull = gConfig.m_FullScreen != 0;
    if (m_FullScreen)
    {
        SetCaption(m_FullScreen, nowFull ? "Full Screen On" : "Full Screen Off", nowFull ? ON : OFF);
        m_FullScreen->m_AlignX = -400.0f;
        m_FullScreen->Layout();
        cRBorder* left = m_FullScreen;
        // A hidden button does not become the left neighbour, so the next one shown closes the
        // gap.
        for (int k = 0; k < ROPTIONS_SIZES; k++)
        {
            cRBorder* size = m_Sizes[k];
            if (!size)
                continue;
            // A window the desktop cannot hold whole is not offered.
            if (!nowFull && !GDX.WindowSizeFits(k))
            {
                size->Hide();
                continue;
            }
            size->Show();
            size->PlaceRightOf(left);
            left = size;
        }
        m_Links.m_Borders->CentreRow(m_FullScreen);
    }
}

// Refreshes first and handles clicks afterwards. The display is updated before the sizes are
// marked, so the mark fits the mode just set.
void cROptionsScreen::Process()
{
    cROptionsLinks& links = m_Links;
    cRPointer& pointer = links.m_Screen->m_Pointer;
    pointer.Show(true, false);
    pointer.m_Alpha = pointer.m_AlphaTarget = 1.0f;
    links.m_TitleScene->Process();

    UpdateVolumes();
    UpdateRows();
    UpdateDisplay();
    if (Take(m_SoundSlider, RBORDER_CLICKED))
    {
        // The new volume is applied before the sample plays, so that the player hears the level
        // just chosen.
        ApplySoundAndDisplayOptions(links.m_OptionCopy);
        PlayEffect(ROPTIONS_SOUND_SAMPLE);
    }
    const bool full = gConfig.m_FullScreen != 0;
    const int32_t index = MarkedSize(full);
    // An index of -1 matches no button and leaves all three in the off colour. The result of
    // SetCaption is not needed, since UpdateDisplay lays out this row on every tick.
    for (int k = 0; k < ROPTIONS_SIZES; k++)
        SetCaption(m_Sizes[k], SIZE_CAPTIONS[full ? 1 : 0][k], k == index ? ON : OFF);

    if (Take(m_Ok, RBORDER_CLICKED))
    {
        // Leave comes before the change of state, and the return below it is needed because the
        // borders asked about further down have been killed.
        Leave();
        *links.m_WorldPaused = 0;
        const int32_t back = *links.m_ReturnState;
        links.m_Screen->SetState(back);
        // The menu went into RMENU_RUN_OPTIONS when it opened this page and would ignore its
        // buttons if it were not switched on again.
        if (back == SCREEN_MAIN_MENU_RUN && links.m_MainMenu)
            links.m_MainMenu->m_RunState = RMENU_RUN_ON;
        return;
    }

    cRPlayer* player = Player();
    // The click is taken off even without a player, so it cannot act later.
    if (Take(m_Solutions, RBORDER_CLICKED) && player)
        player->m_SolutionsButton = player->m_SolutionsButton == 1 ? 0 : 1;
    for (int row = 0; row < ROPTIONS_ROWS; row++)
        if (Take(m_Rows[row], RBORDER_CLICKED))
            RowClicked(row);
    ApplySoundAndDisplayOptions(links.m_OptionCopy);
}

// Changes the setting through ClickRow, applies the options and then does what the particular row
// needs beyond its bit. Captions are left to UpdateRows.
void cROptionsScreen::RowClicked(int row)
{
    cROptionsLinks& links = m_Links;
    const uint32_t bit = ROWS[row].m_Bit;
    // Has to be read before ClickRow. The step after rendered is always artistic, so this marks
    // the moment when a picture captured as rendered has to be made artistic.
    const bool wasRendered = !(gConfig.m_Options & (ROPTION_BACKDROP3D | ROPTION_BACKDROPARTISTIC));
    ClickRow(bit, &gConfig.m_Options, &gConfig.m_PetalsAnimating);
    const uint32_t options = gConfig.m_Options;
    const bool on = (options & bit) != 0;
    if (bit == ROPTION_BACKDROP3D && wasRendered && links.m_PlayScreen &&
        links.m_PlayScreen->m_Capture.m_Kind == RBACKDROP_KIND_RENDERED)
        links.m_PlayScreen->MakeArtisticBackdrop();
    ApplySoundAndDisplayOptions(links.m_OptionCopy);
    // Runs for every row, which does no harm because it only sets both views to what the
    // reflections bit already says.
    for (int view : {ROPTIONS_REFLECTION_VIEW_A, ROPTIONS_REFLECTION_VIEW_B})
        if (options & ROPTION_REFLECTIONS)
            links.m_Views[view].m_Flags |= RVIEW_ACTIVE;
        else
            links.m_Views[view].m_Flags &= ~RVIEW_ACTIVE;
    cRPlayer* player = Player();
    switch (bit)
    {
    // The motion blur setting is also held in a byte of its own, which is kept equal to the bit.
    case ROPTION_MOTIONBLUR: gConfig.m_MotionBlur = on ? 1 : 0; break;
    case ROPTION_EYES:
        if (on)
            PlayEffect(ROPTIONS_EYES_SOUND);
        break;
    case ROPTION_SPEECH:
        if (on && links.m_Speech)
            links.m_Speech->Say("Hi");
        break;
    case ROPTION_ACTIONSWORK:
        // The player's own setting is what the caption shows. Any value other than 1 becomes 1.
        if (player)
            player->m_ActionsAndWork = player->m_ActionsAndWork == 1 ? 0 : 1;
        break;
    case ROPTION_BACKDROP3D:
        // The earth is shown for the 3D backdrop only and hidden for both still ones.
        if (links.m_Earth)
            links.m_Earth->SetHidden(!on);
        break;
    default: break;
    }
}

// Undoes Start: restores the two saved flags, kills every border of the page, pops the modal level
// and saves the settings. Unpausing the world and changing the state are left to Process.
void cROptionsScreen::Leave()
{
    cROptionsLinks& links = m_Links;
    cRBorderManager& borders = *links.m_Borders;
    *links.m_GameSpeedFlag = m_SavedGameSpeedFlag != 0;
    // The dimmer stays up when the play screen below is in its result state.
    if (!links.m_PlayScreen || links.m_PlayScreen->m_PlayState != RPLAY_RESULT)
        links.m_Dimmer->Hide();
    // The list holds the addresses of the members, the same ones NewBorder was given, and a null
    // member is passed over.
    for (cRBorder** border : {&m_Title, &m_Ok, &m_FullScreen, &m_Sizes[0], &m_Sizes[1], &m_Sizes[2], &m_Solutions,
                              &m_SoundSlider, &m_MusicSlider})
        if (*border)
            borders.KillBorder(border);
    // The loop variable is a reference on purpose: with a copy, KillBorder would get the address
    // of a local instead of the slot in m_Rows.
    for (cRBorder*& border : m_Rows)
        if (border)
            borders.KillBorder(&border);
    // Comes after the kills, so the page's borders are gone before the level beneath returns.
    borders.PopModal();
    links.m_Screen->m_Picking = m_SavedPicking != 0;
    SaveConfig();
}
