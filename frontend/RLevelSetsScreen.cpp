/*
 * Runs the screen on which the player picks a level set, and the panel that fetches new sets.
 * Start builds the borders and ends in FillTab, which lists the tab's sets through ListTab, lays
 * one page of them out on a fixed pool of buttons and captions them with SetButtonCaption. Process
 * then polls the borders' clicked flags; while the panel is up it hands over to ProcessDownload,
 * which follows the worker's state in gDownload. Captions can load other sets, so m_StartSet
 * remembers the one to go back to. Leaving means Release before SetState, except for Options,
 * which keeps the borders.
 */
#include "frontend/RLevelSetsScreen.h"

#include "core/RBorder.h"
#include "core/RBorderManager.h"
#include "frontend/RFrontEnd.h"
#include "level/RLevelDownload.h"
#include "screen/ROverlay.h"
#include "screen/RScreen.h"
#include "shell/RLog.h"
#include "shell/RPlayer.h"
#include "shell/RRandom.h"
#include "shell/RString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#define RLEVELSETS_STYLE_TITLE 51
#define RLEVELSETS_STYLE_TEXT 52
#define RLEVELSETS_STYLE_BUTTON 16
#define RLEVELSETS_STYLE_SET 46
// ListTab measures names with these before a button holds them, so they have to follow
// RLEVELSETS_STYLE_SET; otherwise rows would break at the wrong place.
#define RLEVELSETS_SET_FONT 0            // the font and size of the set buttons' style
#define RLEVELSETS_SET_SIZE 0.4f
#define RLEVELSETS_SLOT_MARKER 290       // the marker's faces are slots 287 to 292
#define RLEVELSETS_SPRITE_BLEND 17
#define RLEVELSETS_KEY_ESC 11
#define RLEVELSETS_SFX_LINE 10
#define RLEVELSETS_SFX_DONE 14
#define RLEVELSETS_SCREEN_CENTRE 320.0f
#define RLEVELSETS_BOTTOM_Y 438.0f
#define RLEVELSETS_SCREEN_WIDTH 640.0f
#define RLEVELSETS_SCREEN_HEIGHT 480.0f
#define RLEVELSETS_DOWNLOAD_UPDATING 6   // the worker's state while it names a set it updates

namespace
{
    const uint32_t BUTTON = RBORDER_HOVER | RBORDER_CLICKABLE;
    const int kScenery = 35;
    const int kFirstStory = 32;

    const char* const kTabCaptions[RLEVELSETS_TABS] = {"Classic", "New", "My Levels", "Extra",
                                                       "Bonus",   "Story", "Scenery"};
    const char* const kTabLines[RLEVELSETS_TABS] = {
        "Classic levels with just Gold and Silver Glimmets",
        "New levels featuring lots of different Glimmets",
        "Levels created by you",
        "Download new levels created by other players",
        "One action bonus levels",
        "View story cut-scenes",
        "Alter the world you play in",
    };

    bool Clicked(const cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_CLICKED); }

    // How far a border's frame reaches round its box: to its margin while a hovered button
    // grows it, else its frame size.
    float Reach(const cRBorder* border)
    {
        return (border->m_BorderFlags & RBORDER_HOVER) ? border->m_Margin : border->m_FrameSize;
    }

    // Moves a border placed below another down until the grown frame of either, hovered,
    // stays clear of the other's: placed below a row of buttons, the spacing of the styles
    // leaves a pixel too little.
    void StandClearBelow(cRBorder* below, const cRBorder* above)
    {
        const float room = below->m_ScreenY - (above->m_ScreenY + above->m_Height);
        // One frame is taken as grown and the other at rest, both ways round, with one pixel over.
        // With margins of 6 and frames of 2, need is 9; a room of 7 moves the lower border down by
        // 2.
        const float need = std::max(Reach(above) + below->m_FrameSize, Reach(below) + above->m_FrameSize) + 1.0f;
        if (room >= need)
            return;
        below->m_RequestY += need - room;
        below->Layout();
    }

    // The built-in rows of the unpacked tabs; -1 for a set the tab does not show.
    int BuiltinRow(int tab, int set)
    {
        switch (tab)
        {
        case RLEVELSETS_CLASSIC:
            if (set == 0)
                return 0;
            // Set 0 has the first row to itself; the rest follow in fours: 1 to 4 give row 1, 5 to
            // 8 row 2, and 9 and 10 row 3.
            return set >= 1 && set <= 10 ? (set + 3) / 4 : -1;
        case RLEVELSETS_NEW:
            return set >= 16 && set <= 31 ? (set - 16) / 4 : -1;
        case RLEVELSETS_BONUS:
            return set >= 11 && set <= 15 ? (set - 11) / 3 : -1;
        case RLEVELSETS_STORY:
            return set >= kFirstStory && set <= 34 ? 0 : -1;
        case RLEVELSETS_SCENERY:
            return set == kScenery ? 0 : -1;
        default:
            return -1;
        }
    }

    // Index into the player's stored pages. Every tab but Extra gives 0, so callers ask IsPacked
    // first, or an unpacked tab would use the page of My Levels.
    int PageSlot(int tab) { return tab == RLEVELSETS_EXTRA ? 1 : 0; }
    // The packed tabs list sets beyond the built-in ones, whose number is not fixed, so their rows
    // are filled by width and spread over pages; the other tabs have fixed rows on page 0.
    bool IsPacked(int tab) { return tab == RLEVELSETS_MY_LEVELS || tab == RLEVELSETS_EXTRA; }
}

cRLevelSetsScreen::cRLevelSetsScreen()
{
    memset(static_cast<void*>(this), 0, sizeof(*this));
    m_NextState = SCREEN_LEVEL_CHOICE;
    m_ReturnState = SCREEN_LEVELSET_MANAGER;
    m_StartSet = -1;
}

cRPlayer* cRLevelSetsScreen::Player() const { return gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr; }

// --- building --------------------------------------------------------------------------

void cRLevelSetsScreen::OpenFromMenu(bool autoStart)
{
    // A visit to the Level Set Manager leaves the manager as the next state.
    m_NextState = SCREEN_LEVEL_CHOICE;
    if (autoStart && m_Links.m_AutoStart)
        *m_Links.m_AutoStart = 1;
}

// Builds the screen afresh: mode 0 is the chooser of the main menu, mode 1 the one opened for the
// Level Set Manager, with My Levels alone. Without a current player nothing is built. The border
// pointers are overwritten unchecked, so the borders of an earlier Start have to be released
// first.
void cRLevelSetsScreen::Start(int mode)
{
    cRBorderManager& borders = *m_Links.m_Borders;
    cRLevelSet& sets = *m_Links.m_LevelSet;
    cRPlayer* player = Player();
    if (!player)
        return;
    m_Mode = mode;
    m_StartSet = sets.m_CurrentSet;
    sets.m_Remembered = {&player->m_LastPlayed, &player->m_LastPlayedSet, player->m_LastPlayedName};
    if (m_Links.m_Dimmer)
        m_Links.m_Dimmer->Hide();
    if (mode == 0 && m_Links.m_TitleScene)
        m_Links.m_TitleScene->Start();
    m_Tab = player->m_ChooserTab;
    m_Page = 0;

    m_Title = borders.NewBorder(&m_Title);
    m_Title->InitText(0, 0, "Level Sets", RLEVELSETS_STYLE_TITLE, 0.0f, 8.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    // Each row stands below the one above, so no two frames meet however the fonts measure.
    for (int tab = 0; tab < RLEVELSETS_TABS; tab++)
    {
        m_Tabs[tab] = borders.NewBorder(&m_Tabs[tab]);
        m_Tabs[tab]->InitText(BUTTON, 0, kTabCaptions[tab], RLEVELSETS_STYLE_BUTTON, 0.0f, 0.0f, RBORDER_ALIGN_CENTRE,
                              0.0f);
        if (tab == 0)
            m_Tabs[tab]->PlaceBelow(m_Title);
        else if (tab == RLEVELSETS_BONUS)
        {
            m_Tabs[tab]->PlaceBelow(m_Tabs[0]);
            StandClearBelow(m_Tabs[tab], m_Tabs[0]);
        }
        else
            m_Tabs[tab]->PlaceRightOf(m_Tabs[tab - 1]);
    }
    borders.CentreRow(m_Tabs[0]);
    borders.CentreRow(m_Tabs[RLEVELSETS_BONUS]);
    m_Description = borders.NewBorder(&m_Description);
    m_Description->InitText(0, 0, kTabLines[0], RLEVELSETS_STYLE_TEXT, 0.0f, 0.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    // Over the title scene the small line reads only on a filled frame.
    m_Description->m_BorderFlags2 |= RBORDER2_OWN_FRAME;
    m_Description->PlaceBelow(m_Tabs[RLEVELSETS_BONUS]);
    StandClearBelow(m_Description, m_Tabs[RLEVELSETS_BONUS]);

    m_Previous = borders.NewBorder(&m_Previous);
    // The page and tab buttons stand in the bottom row between Options and Menu, below the
    // last row of sets and clear of the title scene's Glimmets.
    m_Previous->InitText(BUTTON, 0, "Previous", RLEVELSETS_STYLE_BUTTON, 0.0f, RLEVELSETS_BOTTOM_Y,
                         RBORDER_ALIGN_CENTRE, -125.0f);
    m_Previous->SetToolTip("Previous Levels", RTOOLTIP_NEAR, nullptr);
    m_Next = borders.NewBorder(&m_Next);
    m_Next->InitText(BUTTON, 0, "Next", RLEVELSETS_STYLE_BUTTON, 0.0f, RLEVELSETS_BOTTOM_Y, RBORDER_ALIGN_CENTRE,
                     140.0f);
    m_Next->SetToolTip("Next Levels", RTOOLTIP_NEAR, nullptr);
    m_Update = borders.NewBorder(&m_Update);
    m_Update->InitText(BUTTON, 0, "Update", RLEVELSETS_STYLE_BUTTON, 0.0f, RLEVELSETS_BOTTOM_Y, RBORDER_ALIGN_CENTRE,
                       0.0f);
    m_Update->SetToolTip("Check for new Level Sets", RTOOLTIP_NEAR, nullptr);
    m_EditLevels = borders.NewBorder(&m_EditLevels);
    m_EditLevels->InitText(BUTTON, 0, "Edit Levels", RLEVELSETS_STYLE_BUTTON, 0.0f, RLEVELSETS_BOTTOM_Y,
                           RBORDER_ALIGN_CENTRE, 0.0f);
    // Shown above: the locked button's hint says what opens the editor.
    m_EditLevels->SetToolTip("Edit and Create Levels", RTOOLTIP_ABOVE,
                             "The Editor will unlock when you have>100% perfect (been awarded 24 Gold Stars)>for "
                             "the Tutorial Level Set");

    if (mode == 1)
    {
        for (int tab = 0; tab < RLEVELSETS_TABS; tab++)
            if (tab != RLEVELSETS_MY_LEVELS)
                m_Tabs[tab]->Hide();
        m_Tab = RLEVELSETS_MY_LEVELS;
        player->m_ChooserTab = m_Tab;
    }

    m_Back = borders.NewBorder(&m_Back);
    m_Back->InitText(BUTTON, 0, mode == 1 ? "Back" : "Menu", RLEVELSETS_STYLE_BUTTON, 0.0f, RLEVELSETS_BOTTOM_Y,
                     RBORDER_ALIGN_CENTRE, 260.0f);
    m_Back->SetToolTip(mode == 1 ? "Back to>Level Set Manager" : "Back to>Main Menu", RTOOLTIP_NEAR, nullptr);
    m_Back->SetShortcut(RLEVELSETS_KEY_ESC);
    m_Options = borders.NewBorder(&m_Options);
    m_Options->InitText(BUTTON, 0, "Options", RLEVELSETS_STYLE_BUTTON, 0.0f, RLEVELSETS_BOTTOM_Y, RBORDER_ALIGN_CENTRE,
                        -240.0f);
    m_Options->SetToolTip("Change Game Settings", RTOOLTIP_NEAR, nullptr);

    for (int i = 0; i < RLEVELSETS_BUTTONS; i++)
    {
        m_Buttons[i] = borders.NewBorder(&m_Buttons[i]);
        m_Buttons[i]->InitText(BUTTON, 0, "", RLEVELSETS_STYLE_SET, 0.0f, 0.0f, RBORDER_ALIGN_CENTRE, 0.0f);
        // Placed under the description only to learn where the first row begins: m_FirstRowY is
        // read from button 0 below, and FillTab works out each row from it. The buttons stay
        // hidden, and -1 marks them as holding no set.
        m_Buttons[i]->PlaceBelow(m_Description);
        m_Buttons[i]->Hide();
        m_ButtonSets[i] = -1;
    }

    // Every tab's line is one line of the same font: the rows start below any of them.
    m_FirstRowY = m_Buttons[0] ? m_Buttons[0]->m_RequestY : 0.0f;

    m_Marker = borders.NewBorder(&m_Marker);
    m_Marker->InitSprite(RBORDER_NO_FRAME, 0, RLEVELSETS_SLOT_MARKER, 0.0f, 0.0f, 0.0f, RLEVELSETS_SPRITE_BLEND);
    m_Marker->ScaleSize(0.33f);
    m_Marker->SetToolTip("Last Level Set Played", RTOOLTIP_NEAR, nullptr);
    m_Marker->Hide();
    m_MarkerPulse = 0.0f;
    m_MarkerRate = 1.0f / 120.0f;

    m_PanelActive = 0;
    m_LineCount = 0;
    memset(m_Lines, 0, sizeof(m_Lines));
    m_PanelText = borders.NewBorder(&m_PanelText);
    m_PanelText->InitText(0, 0, "", RLEVELSETS_STYLE_TEXT, 0.0f, 150.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    // Sample text that gives the panel its full size while it is placed, eight breaks tall: the
    // button put beneath it then stays clear of a log of that height. A '>' starts a new line in
    // these texts.
    m_PanelText->SetText("WWWWWWWWWWWWWWWWW>>>>>>>>");
    m_PanelText->m_BorderFlags2 |= RBORDER2_OWN_FRAME;
    // Below the tab rows and their line, which stay in sight while it is up.
    m_PanelText->PlaceBelow(m_Description);
    StandClearBelow(m_PanelText, m_Description);
    m_PanelText->Hide();
    m_PanelButton = borders.NewBorder(&m_PanelButton);
    m_PanelButton->InitText(BUTTON, 0, "Cancel Update", RLEVELSETS_STYLE_BUTTON, 0.0f, 300.0f,
                            RBORDER_ALIGN_CENTRE, 0.0f);
    m_PanelButton->PlaceBelow(m_PanelText);
    StandClearBelow(m_PanelButton, m_PanelText);
    m_PanelButton->Hide();

    FillTab(m_Tab, true);
}

// Fills entries with the sets a tab shows, in set order, each with its row and page, and returns
// how many there are, at most capacity. Unpacked tabs take the row from BuiltinRow and leave the
// page at 0; packed tabs are filled like lines of text, row after row and page after page.
int cRLevelSetsScreen::ListTab(int tab, cRLevelSetsEntry* entries, int capacity)
{
    cRLevelSet& sets = *m_Links.m_LevelSet;
    int count = 0;
    int row = 0, page = 0, inRow = 0;
    float rowWidth = 0.0f;
    for (int set = 0; set < sets.m_FileCount && count < capacity; set++)
    {
        cRLevelSetsEntry entry = {set, 0, 0, 0.0f};
        if (!IsPacked(tab))
        {
            entry.m_Row = BuiltinRow(tab, set);
            if (entry.m_Row < 0)
                continue;
            entries[count++] = entry;
            continue;
        }
        if (set < RLEVELSET_BUILTIN_SETS)
            continue;
        const char* file = sets.m_FileNames[set];
        const bool downloaded = RShellStartsWithNoCase(file, "_W");
        // My Levels takes files whose name does not begin with '_', Extra those beginning with
        // '_W' in either case; another name beginning with '_' appears in neither.
        if (tab == RLEVELSETS_MY_LEVELS ? file[0] == '_' : !downloaded)
            continue;
        const cRBorderManager* borders = m_Links.m_Borders;
        // Only the names are added up, not the gaps and frames between buttons, so
        // RLEVELSETS_ROW_WIDTH has to leave room for those. Without a border manager the width is
        // 0 and rows break by count alone.
        entry.m_Width =
            borders ? borders->m_Printer.m_TextWidth(sets.GetDisplayName(set), RLEVELSETS_SET_FONT, RLEVELSETS_SET_SIZE)
                    : 0.0f;
        // A new row starts when this one has its full number of buttons or the name would not fit.
        // With a limit of 500, say, widths 300, 250 and 200 give one name on the first row and two
        // on the next, 250 + 200 being 450. The test of inRow lets a name wider than the limit
        // have a row of its own rather than leave an empty one before it.
        if (inRow > 0 && (inRow == RLEVELSETS_ROW_BUTTONS || rowWidth + entry.m_Width > RLEVELSETS_ROW_WIDTH))
        {
            row++;
            inRow = 0;
            rowWidth = 0.0f;
            if (row == RLEVELSETS_ROWS)
            {
                row = 0;
                page++;
            }
        }
        entry.m_Row = row;
        entry.m_Page = page;
        rowWidth += entry.m_Width;
        inRow++;
        entries[count++] = entry;
    }
    return count;
}

void cRLevelSetsScreen::FillTab(int tab, bool force)
{
    // A click on the tab already shown does nothing; Start and the page buttons pass force, since
    // they need the same tab laid out again.
    if (tab == m_Tab && !force)
        return;
    cRBorderManager& borders = *m_Links.m_Borders;
    cRLevelSet& sets = *m_Links.m_LevelSet;
    cRPlayer* player = Player();
    if (tab < 0 || tab >= RLEVELSETS_TABS)
        tab = 0;
    m_Tab = tab;
    for (int i = 0; i < RLEVELSETS_TABS; i++)
    {
        cRBorder* button = m_Tabs[i];
        if (!button)
            continue;
        button->m_TextColour = i == tab ? cRColour(1.0f, 1.0f, 0.18f, 1.0f) : cRColour(0.63f, 0.91f, 0.87f, 1.0f);
        button->SetToolTip(i == tab ? "" : kTabLines[i], RTOOLTIP_NEAR, nullptr);
    }
    if (m_Description)
    {
        Rstrlcpy(m_Description->m_Text, sizeof(m_Description->m_Text), kTabLines[tab]);
        m_Description->Layout();
    }
    // The marker comes back once a button of the new tab shows the last set played.
    for (cRBorder* border : {m_Next, m_Previous, m_Update, m_EditLevels, m_Marker})
        RBorderSetShown(border, false);
    if (!player)
        return;
    player->m_ChooserTab = tab;
    // A damaged player file may hold any page.
    m_Page = IsPacked(tab) ? player->m_ChooserPages[PageSlot(tab)] : 0;
    if (m_Page < 0)
        m_Page = 0;

    m_EntryCount = ListTab(tab, m_Entries, RLEVELSET_FILES_MAX);
    int lastPage = 0;
    for (int i = 0; i < m_EntryCount; i++)
        if (m_Entries[i].m_Page > lastPage)
            lastPage = m_Entries[i].m_Page;
    // The Next button and the player file can ask for a page past the end, and the tab may list
    // fewer sets than before; each case ends on the last page.
    if (m_Page > lastPage)
        m_Page = lastPage;

    for (int i = 0; i < RLEVELSETS_BUTTONS; i++)
    {
        RBorderSetShown(m_Buttons[i], false);
        m_ButtonSets[i] = -1;
    }
    // Counts the buttons used so far. m_Buttons and m_ButtonSets share their index, which is how
    // Process finds the set behind a click.
    int shown = 0;
    int previousRow = -1;
    cRBorder* rowHead = nullptr;
    for (int i = 0; i < m_EntryCount && shown < RLEVELSETS_BUTTONS; i++)
    {
        const cRLevelSetsEntry& entry = m_Entries[i];
        if (entry.m_Page != m_Page)
            continue;
        cRBorder* button = m_Buttons[shown];
        m_ButtonSets[shown] = entry.m_Set;
        // Counted up before the null test, so from here on this button is shown - 1 and its left
        // neighbour shown - 2.
        shown++;
        if (!button)
            continue;
        Rstrlcpy(button->m_Text, sizeof(button->m_Text), sets.GetDisplayName(entry.m_Set));
        button->m_RequestX = 0.0f;
        button->m_RequestY = m_FirstRowY + RLEVELSETS_ROW_STEP * entry.m_Row;
        button->Show();
        SetButtonCaption(m_Mode, 0, button, entry.m_Set);
        button->Layout();
        if (entry.m_Row != previousRow)
        {
            // Called with the first button of the row before, once that row is complete. The last
            // row has no successor, so it is centred after the loop.
            if (rowHead)
                borders.CentreRow(rowHead);
            // A row grows rightwards from the screen's left edge and is centred once full: grown
            // from the centre, its last buttons would be pushed back over their neighbours.
            button->m_AlignX = button->m_Width / 2.0f + button->m_Margin - RLEVELSETS_SCREEN_CENTRE;
            // For a width of 100 and a margin of 8, m_AlignX is now 50 + 8 - 320 = -262, which
            // puts the centre at 58 and the left edge at 8, so the grown frame just fits.
            button->Layout();
            rowHead = button;
            previousRow = entry.m_Row;
        }
        else
            button->PlaceRightOf(m_Buttons[shown - 2]);
    }
    if (rowHead)
        borders.CentreRow(rowHead);

    // Counting own sets loads them: the set the player had stays the current one.
    if (m_StartSet >= 0 && sets.m_CurrentSet != m_StartSet)
        sets.LoadSet(m_StartSet, false);

    // Packed pages hold fewer than 16 buttons: Next shows while any entry follows the page.
    bool later = false;
    for (int i = 0; i < m_EntryCount; i++)
        later |= m_Entries[i].m_Page > m_Page;
    RBorderSetShown(m_Previous, IsPacked(tab) && m_Page > 0);
    RBorderSetShown(m_Next, later);
    RBorderSetShown(m_Update, tab == RLEVELSETS_EXTRA && m_Mode == 0);
    RBorderSetShown(m_EditLevels, tab == RLEVELSETS_MY_LEVELS && m_Mode == 0);
    RBorderSetActive(m_EditLevels, player->m_EditorUnlocked == 1);
}

// --- captions --------------------------------------------------------------------------

cRSetProgress cRLevelSetsScreen::CountOwnSet(const uint8_t* progress, const uint8_t* secondFlags, int levels)
{
    // The tests below run from best to least, so a level counts once: a perfect one gives 2 star
    // points, a solved one 1, a passed one none, and all three count as solved. Levels past
    // RPLAYER_LEVELS are in m_Levels but in no other figure, as the loop stops there.
    cRSetProgress counted = {};
    counted.m_Levels = levels;
    for (int i = 0; i < levels && i < RPLAYER_LEVELS; i++)
    {
        // The bit 0x08 takes a level out of the perfect count. Four levels, one perfect, one
        // perfect with the bit, one solved and one passed, give 4 solved, 1 perfect of 3
        // perfectable and 3 star points.
        const bool perfectable = !(secondFlags[i] & 0x08);
        if (perfectable)
            counted.m_Perfectable++;
        const uint8_t byte = progress[i];
        if (byte & RPROGRESS_PERFECT)
        {
            counted.m_Solved++;
            if (perfectable)
            {
                counted.m_Perfect++;
                counted.m_StarPoints += 2;
            }
        }
        else if (byte & RPROGRESS_SOLVED)
        {
            counted.m_Solved++;
            counted.m_StarPoints++;
        }
        else if (byte & RPROGRESS_PASSED)
            counted.m_Solved++;
    }
    return counted;
}

// Writes the tooltip in one of three forms: sets 32 to 35 get a complete share only, other
// built-in sets a perfect share too, and the rest also an author and star points. The info text
// goes in for variant 1 when it is not empty. snprintf cuts a caption that is longer than size.
void cRLevelSetsScreen::FormatCaption(char* text, size_t size, int set, int variant, const char* name,
                                      const char* author, const char* info, const cRSetProgress& progress)
{
    const bool withInfo = variant == 1 && info && info[0];
    const int complete = progress.CompleteShare();
    const int perfect = progress.PerfectShare();
    if (set >= kFirstStory && set <= kScenery)
    {
        if (withInfo)
            snprintf(text, size, "%s levels>Cut-Scene>>%s>>%i%% Complete", name, info, complete);
        else
            snprintf(text, size, "%s levels>Cut-Scene>>%i%% Complete", name, complete);
    }
    else if (set >= 0 && set < RLEVELSET_BUILTIN_SETS)
    {
        if (withInfo)
            snprintf(text, size, "%s levels>>%s>>%i%% Complete>%i%% Perfect", name, info, complete, perfect);
        else
            snprintf(text, size, "%s levels>>%i%% Complete>%i%% Perfect", name, complete, perfect);
    }
    else
    {
        const char* points = progress.m_StarPoints == 1 ? "Star Point" : "Star Points";
        if (withInfo)
            snprintf(text, size, "%s levels>Designed by %s>>%s>>%i%% Complete>%i%% Perfect>>%i %s", name, author, info,
                     complete, perfect, progress.m_StarPoints, points);
        else
            snprintf(text, size, "%s levels>Designed by %s>>%i%% Complete>%i%% Perfect>>%i %s", name, author,
                     complete, perfect, progress.m_StarPoints, points);
    }
}

void cRLevelSetsScreen::SetButtonCaption(int mode, int variant, cRBorder* button, int set)
{
    cRLevelSet& sets = *m_Links.m_LevelSet;
    cRPlayer* player = Player();
    if (!button || !player)
        return;
    char name[RLEVELSET_NAME_MAX];
    Rstrlcpy(name, sizeof(name), sets.GetDisplayName(set));
    const int state = m_Links.m_Screen ? m_Links.m_Screen->GetState() : 0;
    if (state == SCREEN_LEVELSET_MANAGER || state == SCREEN_LEVELSET_MANAGER_RUN ||
        state == SCREEN_LEVEL_SETS_FROM_MANAGER || mode == 1)
    {
        button->SetToolTip(name, RTOOLTIP_NEAR, nullptr);
        return;
    }

    cRSetProgress progress = {};
    if (set >= 0 && set < RLEVELSET_BUILTIN_SETS && set != kScenery)
    {
        progress.m_Levels = sets.BuiltinLevelCount(set);
        progress.m_Solved = player->m_SolvedPerSet[set];
        progress.m_Perfect = player->m_PerfectPerSet[set];
        progress.m_Perfectable = progress.m_Levels;
    }
    else if (set == kScenery)
    {
        // LoadSet makes the shown set the current one; FillTab puts m_StartSet back after the last
        // button.
        sets.LoadSet(set, false);
        progress.m_Levels = sets.BuiltinLevelCount(set);
        progress.m_Perfectable = progress.m_Levels;
        // Level j is owned through m_Owned[j + 1], so row 0 stands for no level here and the loop
        // stops one short of RPLAYER_ORB_ROWS. Owning counts as both solved and perfect.
        for (int j = 0; j < progress.m_Levels && j + 1 < RPLAYER_ORB_ROWS; j++)
            if (player->m_Owned[j + 1])
                progress.m_Solved++;
        progress.m_Perfect = progress.m_Solved;
    }
    else
    {
        sets.LoadSet(set, false);
        // The progress is found by the file's stem, and has to be loaded before CountOwnSet reads
        // m_Progress. LoadedLevelCount must stay within RLEVELSET_LEVELS_MAX, the size of flags.
        player->LoadSetProgress(sets.GetFileStem(set));
        uint8_t flags[RLEVELSET_LEVELS_MAX] = {};
        const int levels = sets.LoadedLevelCount();
        for (int i = 0; i < levels; i++)
            flags[i] = sets.GetLevelSecondFlags(i);
        progress = CountOwnSet(player->m_Progress, flags, levels);
    }

    char caption[RLEVELSETS_CAPTION];
    FormatCaption(caption, sizeof(caption), set, variant, name, sets.GetAuthor(set), sets.GetInfoText(set), progress);
    button->SetToolTip(caption, RTOOLTIP_NEAR, nullptr);
    // A set without levels does not count as complete. Of ten perfectable levels, five solved fill
    // half the bar; all ten solved with three perfect fill 0.3 of it, and the name turns yellow.
    const bool complete = progress.m_Levels > 0 && progress.m_Solved == progress.m_Levels;
    // The bar: the complete share, or the perfect share of a complete set.
    RBorderShowBar(button, (complete ? progress.PerfectShare() : progress.CompleteShare()) / 100.0f);
    if (complete)
        button->m_TextColour.SetRGBA(1.0f, 1.0f, 0.18f, 1.0f);
    if (progress.m_Perfectable > 0 && progress.PerfectShare() == 100)
        button->m_FrameColour.SetRGBA(0.89f, 0.89f, 0.14f, 1.0f);
}

// Gives the borders that exist back to the manager. The callers leave the screen or call Start
// straight after, as nothing may touch the old borders again.
void cRLevelSetsScreen::Release()
{
    cRBorderManager& borders = *m_Links.m_Borders;
    for (cRBorder** border : {&m_Title, &m_Description, &m_Next, &m_Previous, &m_Update, &m_EditLevels, &m_Back,
                              &m_Options, &m_Marker, &m_PanelText, &m_PanelButton})
        if (*border)
            borders.KillBorder(border);
    for (cRBorder*& border : m_Tabs)
        if (border)
            borders.KillBorder(&border);
    for (cRBorder*& border : m_Buttons)
        if (border)
            borders.KillBorder(&border);
}

void cRLevelSetsScreen::ShowMarker(const cRBorder* button)
{
    if (!m_Marker || !button)
        return;
    // Beside the button where it covers no name: left of its frame, right of it, above or
    // below it; with no such place it stays hidden.
    const float w = m_Marker->m_Width, h = m_Marker->m_Height, margin = m_Marker->m_Margin;
    const float middle = button->m_ScreenY + (button->m_Height - h) / 2.0f;
    const float spots[][2] = {{button->LeftEdge() - w, middle},
                              {button->RightEdge(), middle},
                              {button->m_ScreenX, button->m_ScreenY - button->m_FrameInset - h},
                              {button->m_ScreenX, button->m_ScreenY + button->m_Height + button->m_FrameInset}};
    const auto clear = [&](float x, float y) {
        if (x < margin || x + w + margin > RLEVELSETS_SCREEN_WIDTH || y < margin || y + h > RLEVELSETS_SCREEN_HEIGHT)
            return false;
        // Two boxes overlap when each begins before the other ends, on both axes. The comparisons
        // are strict, so a marker that just touches a name's box is accepted. The button's own box
        // is tested too.
        for (const cRBorder* name : m_Buttons)
            if (name && !(name->m_BorderFlags & RBORDER_HIDDEN) && x < name->m_ScreenX + name->m_Width &&
                name->m_ScreenX < x + w && y < name->m_ScreenY + name->m_Height && name->m_ScreenY < y + h)
                return false;
        return true;
    };
    for (const auto& spot : spots)
        if (clear(spot[0], spot[1]))
        {
            m_Marker->m_X = m_Marker->m_RequestX = spot[0];
            m_Marker->m_Y = m_Marker->m_RequestY = spot[1];
            m_Marker->Layout();
            m_Marker->Show();
            return;
        }
    m_Marker->Hide();
}

// --- the tick --------------------------------------------------------------------------

void cRLevelSetsScreen::Process()
{
    cRScreen& screen = *m_Links.m_Screen;
    cRLevelSet& sets = *m_Links.m_LevelSet;
    cRPlayer* player = Player();
    if (!player)
        return;

    // m_MarkerPulse climbs to 1 and starts again just below 0, and the other face shows while it
    // is negative. A new rate is drawn each time: with Rrand() at 0 it is 1/420, which gives about
    // 17 calls of the other face and then 420 until the next.
    m_MarkerPulse += m_MarkerRate;
    if (m_MarkerPulse > 1.0f)
    {
        m_MarkerPulse = -0.04f;
        m_MarkerRate = 1.0f / ((7.0f - Rrand() * 0.00020141601f) * 60.0f);
    }
    if (m_Marker)
    {
        const int open = player->m_Character == 1 ? 288 : RLEVELSETS_SLOT_MARKER;
        m_Marker->m_SpriteSlot = m_MarkerPulse < 0.0f ? (player->m_Character == 1 ? open - 1 : open + 1) : open;
    }

    if (m_Links.m_TitleScene)
        m_Links.m_TitleScene->Process();
    if (m_PanelActive)
    {
        ProcessDownload();
        return;
    }

    for (int tab = 0; tab < RLEVELSETS_TABS; tab++)
        if (Clicked(m_Tabs[tab]))
        {
            // The flag is cleared because the tab stays on the screen: left set, it would count as
            // a new click on the next call.
            m_Tabs[tab]->m_BorderFlags &= ~RBORDER_CLICKED;
            FillTab(tab, false);
        }
    for (cRBorder* paging : {m_Next, m_Previous})
        if (Clicked(paging))
        {
            paging->m_BorderFlags &= ~RBORDER_CLICKED;
            const int page = m_Page + (paging == m_Next ? 1 : -1);
            // The wish is stored without a check against the last page; FillTab reads it back from
            // the player and limits it.
            if (IsPacked(m_Tab))
                player->m_ChooserPages[PageSlot(m_Tab)] = page < 0 ? 0 : page;
            FillTab(m_Tab, true);
        }

    if (Clicked(m_Update))
    {
        m_Update->m_BorderFlags &= ~RBORDER_CLICKED;
        StartDownload();
        m_PanelActive = 1;
        m_ResultShown = 0;
        m_SeenState = 0;
        m_LineCount = 0;
        memset(m_Lines, 0, sizeof(m_Lines));
        RBorderSetShown(m_PanelText, true);
        RBorderSetShown(m_PanelButton, true);
        if (m_PanelButton)
        {
            Rstrlcpy(m_PanelButton->m_Text, sizeof(m_PanelButton->m_Text), "Cancel");
            m_PanelButton->Layout();
        }
        m_Links.m_Borders->DeactivateAllBut3(m_Title, m_PanelText, m_PanelButton);
        m_ImportCount = 0;
        m_ImportedSets = 0;
        return;
    }
    if (Clicked(m_EditLevels))
    {
        Release();
        screen.SetState(SCREEN_EDITOR);
        m_Links.m_LevelSet->m_Host->SetEditorReturn(SCREEN_LEVEL_SETS);
        return;
    }
    if (Clicked(m_Back))
    {
        Release();
        screen.SetState(m_Mode == 1 ? m_ReturnState : SCREEN_MAIN_MENU);
        return;
    }
    if (Clicked(m_Options))
    {
        m_Options->m_BorderFlags &= ~RBORDER_CLICKED;
        if (m_Links.m_OptionsReturn)
            *m_Links.m_OptionsReturn = screen.GetState();
        screen.SetState(SCREEN_OPTIONS);
        return;
    }

    // An automatic start presses the first set button, and the loop below then acts as for a real
    // click. A button without a set is passed over there.
    if (m_Links.m_AutoStart && *m_Links.m_AutoStart == 1 && m_Buttons[0])
        m_Buttons[0]->m_BorderFlags |= RBORDER_CLICKED;

    for (int i = 0; i < RLEVELSETS_BUTTONS; i++)
    {
        cRBorder* button = m_Buttons[i];
        const int set = m_ButtonSets[i];
        if (!button || set < 0)
            continue;
        // The number alone is not enough, as it can belong to another set once files are added or
        // removed; the name has to match too.
        if (player->m_LastPlayed && player->m_LastPlayedSet == set && !(button->m_BorderFlags & RBORDER_HIDDEN) &&
            Rstriequal(player->m_LastPlayedName, sets.GetDisplayName(set)))
            ShowMarker(button);
        if (Clicked(button))
        {
            button->m_BorderFlags &= ~RBORDER_CLICKED;
            sets.LoadSet(set, false);
            // The buttons are gone after Release, so the function has to return instead of going
            // on with the loop.
            Release();
            screen.SetState(m_NextState);
            return;
        }
    }
}

// --- the Update panel ------------------------------------------------------------------

void cRLevelSetsScreen::DLPrint(const char* text, bool newLine)
{
    if (gDownload.m_Cancel)
        return;
    RShellLog("DLPrint %s\n", text);
    if (newLine || m_LineCount == 0)
    {
        // A full log drops its oldest line and frees the last; m_LineCount stays at
        // RLEVELSETS_LOG_LINES. Without newLine the text replaces the last line.
        if (m_LineCount == RLEVELSETS_LOG_LINES)
        {
            memmove(m_Lines[0], m_Lines[1], sizeof(m_Lines[0]) * (RLEVELSETS_LOG_LINES - 1));
            m_Lines[RLEVELSETS_LOG_LINES - 1][0] = 0;
        }
        else
            m_LineCount++;
    }
    Rstrlcpy(m_Lines[m_LineCount - 1], sizeof(m_Lines[0]), text);
    RebuildPanelText();
    if (m_Links.m_Borders)
        m_Links.m_Borders->m_Host->PlaySound(RLEVELSETS_SFX_LINE, 2000 + RShellRandomInt(301));
}

void cRLevelSetsScreen::RebuildPanelText()
{
    char* text = m_PanelBuffer;
    size_t used = 0;
    text[0] = 0;
    // snprintf returns the length the text needs, not what it wrote, so used is right only while
    // nothing is cut: m_PanelBuffer must hold every log line at full length.
    for (int i = 0; i < m_LineCount; i++)
        used += snprintf(text + used, sizeof(m_PanelBuffer) - used, "%s>", m_Lines[i]);
    if (!m_ResultShown)
    {
        static const int kDots[] = {2, 3, 4, 5, 6, 7, 0};
        const int tick = m_Links.m_Tick ? *m_Links.m_Tick : 0;
        // The dots change every 10 ticks and start again after 70: tick 45 gives index 4 and so 6
        // dots. A shown result ends them.
        const int dots = kDots[(tick / 10) % 7];
        for (int i = 0; i < dots && used + 1 < sizeof(m_PanelBuffer); i++)
            text[used++] = '.';
        text[used] = 0;
    }
    if (m_PanelText)
    {
        Rstrlcpy(m_PanelText->m_Text, sizeof(m_PanelText->m_Text), text);
        m_PanelText->Layout();
    }
}

// One step of the import of the fetched sets a call: a name is logged on the first call and
// imported on the fifth.
void cRLevelSetsScreen::ImportStep()
{
    // Takes the last fetched name, so the caller must see to it that m_FetchedCount is above 0.
    // The entry stays in the list until the call that imports it.
    const int remaining = gDownload.m_FetchedCount;
    const char* name = gDownload.m_Fetched[remaining - 1];
    m_ImportCount++;
    if (m_ImportCount == 1)
    {
        char line[RLEVELSETS_LOG_LINE];
        snprintf(line, sizeof(line), "Generating '%s' Thumbnails", name);
        DLPrint(line, true);
    }
    // The calls in between let the panel show the new line before the import begins.
    if (m_ImportCount < RLEVELSETS_IMPORT_CALL)
        return;
    m_ImportCount = 0;
    char plain[RDOWNLOAD_NAME_SIZE];
    Rstrlcpy(plain, sizeof(plain), name);
    // Taken off before the checks, so a name that is refused or fails to import is not tried again
    // and the next call goes on with the one before it.
    gDownload.m_FetchedCount = remaining - 1;

    // Only a name the worker itself would fetch becomes a path.
    char file[RDOWNLOAD_NAME_SIZE + 8];
    snprintf(file, sizeof(file), "%s.txt", plain);
    bool picture = false;
    if (!DownloadNameIsPlain(file, &picture) || picture)
    {
        RShellWarning("The downloaded level set name '%s' is not a plain name and is not imported", plain);
        return;
    }
    cRLevelSet& sets = *m_Links.m_LevelSet;
    char path[RSHELL_PATH_MAX];
    // For a name Maze the path is Levels/_WMaze.txt and the stem _WMaze; the _W is what puts the
    // set on the Extra tab. A failed import or a stem that is not found gives -1.
    snprintf(path, sizeof(path), "Levels/_W%s.txt", plain);
    char stem[RDOWNLOAD_NAME_SIZE + 4];
    snprintf(stem, sizeof(stem), "_W%s", plain);
    const int set = sets.ImportLevelSetText(path) ? sets.FindLevelSet(stem) : -1;
    if (set < 0)
    {
        // Named to the player: the text stays for the next Update to fetch again.
        char line[RLEVELSETS_LOG_LINE];
        snprintf(line, sizeof(line), "'%s' was not imported", plain);
        DLPrint(line, true);
        return;
    }
    m_ImportedSets++;
    if (m_Links.m_Host)
        m_Links.m_Host->CaptureThumbnails(set);
}

// Why files the server listed wait for the next Update, when they do.
void cRLevelSetsScreen::PrintStopped()
{
    const int stopped = gDownload.m_Stopped.load();
    if (stopped == RDOWNLOAD_STOPPED_NOT)
        return;
    DLPrint(stopped == RDOWNLOAD_STOPPED_TIME ? "The Update took too long and stopped:"
                                              : "Too many ground pictures for one Update:",
            true);
    DLPrint("the rest comes with the next Update.", true);
    DLPrint("", true);
}

// Follows the worker one state at a time. A message is printed on a change of state only, as
// m_SeenState holds the last one handled. States that leave result true end the run in a common
// tail that offers OK; ENDING takes the panel down and rebuilds the screen.
void cRLevelSetsScreen::ProcessDownload()
{
    cRBorderManager& borders = *m_Links.m_Borders;
    if (Clicked(m_PanelButton))
    {
        m_PanelButton->m_BorderFlags &= ~RBORDER_CLICKED;
        // The same button cancels while the run goes on and confirms once a result is shown. The
        // notice goes out before m_Cancel is set, because DLPrint is silent afterwards. Either way
        // m_Finished returns to 0.
        if (!m_ResultShown && !gDownload.m_Cancel)
        {
            DLPrint("Closing Connection Please Wait", true);
            gDownload.m_Cancel = 1;
            m_PanelButton->Hide();
        }
        gDownload.m_Finished = 0;
    }

    // Read once, so that the tests below judge the same state even if the worker moves on
    // meanwhile.
    const int state = gDownload.m_State;
    // Fetched sets are imported before the state is looked at. m_SeenState stays behind, so the
    // closing message comes only when the list is empty and m_ImportedSets has its final count.
    if (state == RDOWNLOAD_NEW_SETS && gDownload.m_FetchedCount > 0)
    {
        ImportStep();
        RebuildPanelText();
        return;
    }
    if (state != m_SeenState)
    {
        m_SeenState = state;
        bool result = true;
        switch (state)
        {
        case RDOWNLOAD_CONNECTING:
            DLPrint("Downloading New Level Sets", true);
            DLPrint("", true);
            DLPrint("Trying to connect to the Internet", true);
            result = false;
            break;
        case RDOWNLOAD_INDEX_OPEN:
            DLPrint("Connection Established", true);
            // The worker's state is answered with the matching GO state. m_SeenState follows, so
            // this screen's own write is not taken for news.
            gDownload.m_State = RDOWNLOAD_INDEX_GO;
            m_SeenState = RDOWNLOAD_INDEX_GO;
            result = false;
            break;
        case RDOWNLOAD_READING_INDEX:
            DLPrint("Checking for new Level Sets", true);
            DLPrint("", true);
            result = false;
            break;
        case RLEVELSETS_DOWNLOAD_UPDATING:
        case RDOWNLOAD_FETCHING_SET:
        {
            char line[RLEVELSETS_LOG_LINE];
            snprintf(line, sizeof(line), state == RLEVELSETS_DOWNLOAD_UPDATING ? "Updating Level Set '%s'" : "Downloading Level Set '%s'",
                     gDownload.m_CurrentName);
            DLPrint(line, true);
            result = false;
            break;
        }
        case RDOWNLOAD_FETCHING_PICTURE:
        {
            char line[RLEVELSETS_LOG_LINE];
            DLPrint("Downloading Ground Texture", true);
            snprintf(line, sizeof(line), "'%s'", gDownload.m_CurrentName);
            DLPrint(line, true);
            result = false;
            break;
        }
        case RDOWNLOAD_SAVED:
            DLPrint("", true);
            gDownload.m_State = RDOWNLOAD_SAVED_GO;
            m_SeenState = RDOWNLOAD_SAVED_GO;
            result = false;
            break;
        case RDOWNLOAD_NEW_SETS:
        {
            DLPrint("", true);
            DLPrint("Downloading Complete", true);
            DLPrint("", true);
            char line[RLEVELSETS_LOG_LINE];
            const int count = m_ImportedSets;
            snprintf(line, sizeof(line), count == 1 ? "You have %i new Level Set to Play" : "You have %i new Level Sets to Play",
                     count);
            DLPrint(line, true);
            PrintStopped();
            if (m_Links.m_Borders)
                m_Links.m_Borders->m_Host->PlaySound(RLEVELSETS_SFX_DONE, 0);
            DLPrint("Click'OK' to finish.", true);
            break;
        }
        case RDOWNLOAD_ENDING:
        {
            borders.ReactivateAll();
            RBorderSetShown(m_PanelText, false);
            RBorderSetShown(m_PanelButton, false);
            m_PanelActive = 0;
            Release();
            // The import made its sets current: the player's set comes back after the listing.
            cRLevelSet& sets = *m_Links.m_LevelSet;
            char stem[RLEVELSET_NAME_MAX];
            // The set is kept by its file stem, because FindSets lists the files anew and a number
            // may then stand for another set. An empty stem or one no longer found leaves the
            // current set alone.
            Rstrlcpy(stem, sizeof(stem), sets.GetFileStem(m_StartSet));
            sets.FindSets();
            const int set = stem[0] ? sets.FindLevelSet(stem) : -1;
            if (set >= 0 && set != sets.m_CurrentSet)
                sets.LoadSet(set, false);
            // Start reads m_CurrentSet into m_StartSet, so the player's set has to be back by now.
            // The return skips the tail, which belongs to the old panel.
            Start(m_Mode);
            return;
        }
        case RDOWNLOAD_NO_NEW_SETS:
            DLPrint("", true);
            PrintStopped();
            DLPrint("Click 'OK' to finish.", true);
            break;
        case RDOWNLOAD_NO_SESSION:
            DLPrint("", true);
            DLPrint("ERROR", true);
            DLPrint("Click'OK' to finish.", true);
            break;
        case RDOWNLOAD_NO_SERVER:
            DLPrint("", true);
            DLPrint("ERROR", true);
            DLPrint("Could not reach server. Try again later", true);
            DLPrint("Click'OK' to finish.", true);
            break;
        case RDOWNLOAD_FAILED:
            DLPrint("", true);
            DLPrint("ERROR", true);
            DLPrint("Download Failed. Possible reason", true);
            DLPrint("disconnected from server. Try again later.", true);
            DLPrint("Click'OK' to finish.", true);
            break;
        default:
            result = false;
            break;
        }
        if (result)
        {
            DLPrint("", true);
            if (m_PanelButton)
            {
                Rstrlcpy(m_PanelButton->m_Text, sizeof(m_PanelButton->m_Text), "OK");
                m_PanelButton->Layout();
                m_PanelButton->Show();
            }
            m_ResultShown = 1;
            // RDOWNLOAD_RESULT is marked as seen too, so the tail runs once. From here a click on
            // OK clears m_Finished, and the panel closes when the state turns to ENDING.
            gDownload.m_State = RDOWNLOAD_RESULT;
            m_SeenState = RDOWNLOAD_RESULT;
            gDownload.m_Finished = 1;
        }
    }
    RebuildPanelText();
}
