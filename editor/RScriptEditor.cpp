/*
 * Runs a modal panel that edits the text and trigger settings of one script slot. Open takes the
 * target and the fields and builds the borders and text boxes; after that ReadInput fills m_Input
 * and Step acts on it: buttons first, then the help, the pointer, the keys and last the line
 * numbers and help line. Edits stay in m_Box and m_Fields until Ok writes them into the level,
 * while Close alone drops them. The guest, the list choice, the panel's place and whether the help
 * was open live in gConfig, so they outlast the panel.
 */
#include "editor/RScriptEditor.h"

#include "core/RBorderManager.h"
#include "core/RMousePoll.h"
#include "editor/RScriptPanel.h"
#include "level/RLevelSet.h"
#include "level/RScriptLanguage.h"
#include "level/level.h"
#include "platform/win/Win.h"
#include "play/RPlayWorld.h"
#include "play/RScriptEngine.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Spacing of the snippet buttons, multiplied by kSnippetPlaces in Layout. The last entry, column 2
// and row 12, lands at x + 346 + 184 and y + 22 + 162 = y + 184, just above the setting rows that
// begin at y + 204.
#define RSCRIPTEDIT_SNIPPET_COLUMN 92.0f
#define RSCRIPTEDIT_SNIPPET_ROW 13.5f
#define RSCRIPTEDIT_LIST_COLUMN 100.0f
#define RSCRIPTEDIT_LIST_ROW 13.0f
#define RSCRIPTEDIT_TRIGGERS 4
#define RSCRIPTEDIT_ACTIVATORS 3
#define RSCRIPTEDIT_EVENTS 3
// SnippetText compares and skips exactly two characters for this token, so a token of another
// length needs those numbers changed as well.
#define RSCRIPTEDIT_GUEST_TOKEN "_X"
// Size of the array Layout fills: ten named buttons, 34 snippets and 20 list items make 64. A new
// named button in Layout's list needs the 10 raised, or the array overflows.
#define RSCRIPTEDIT_BUTTONS (10 + RSCRIPTEDIT_SNIPPET_BUTTONS + RSCRIPTEDIT_MORE_SNIPPETS)

// Where the settings record keeps the panel's choices besides its place.
#define RSCRIPTEDIT_SNIPPET_WORD 11    // the word of the placement that holds the list's choice

// The offsets count from behind the inserted CR LF. Message(""); has 12 characters, 14 with the
// line end, so -5 puts the caret at 9, between the quotes; -2 leaves it at the end of the command.
// Counting from the end keeps the caret right when the token for _X is shorter than two
// characters, as with marker 3. The order must match kSnippetPlaces.
const cRScriptSnippet gScriptSnippetButtons[RSCRIPTEDIT_SNIPPET_BUTTONS] = {
    {"Message(\"\");", "Message(\"\");", -5},
    {"Wait(0.5);", "Wait(0.5);", -2},
    {"Wait(1);", "Wait(1);", -2},
    {"Complete(1);", "Complete();", -4},
    {"Say(_G,\"\");", "Say(_G,\"\");", -5},
    {"Say(_S,\"\");", "Say(_S,\"\");", -5},
    {"Say(_X,\"\");", "Say(_X,\"\");", -5},
    {"Move(_G,);", "Move(_G,);", -4},
    {"Move(_S,);", "Move(_S,);", -4},
    {"Move(_X,);", "Move(_X,);", -4},
    {"Shoot(_G,);", "Shoot(_G,);", -4},
    {"Shoot(_S,);", "Shoot(_S,);", -4},
    {"Shoot(_X,);", "Shoot(_X,);", -4},
    {"LookAt(_G,);", "LookAt(_G,);", -4},
    {"LookAt(_S,);", "LookAt(_S,);", -4},
    {"LookAt(_X,);", "LookAt(_X,);", -4},
    {"LookAt(_G,_S);", "LookAt(_G,_S);", -2},
    {"LookAt(_S,_G);", "LookAt(_S,_G);", -2},
    {"LookAt(_G,_X);", "LookAt(_G,_X);", -4},
    {"LookAt(_S,_X);", "LookAt(_S,_X);", -4},
    {"LookAt(_X,_G);", "LookAt(_X,_G);", -7},
    {"LookAt(_X,_S);", "LookAt(_X,_S);", -7},
    {"LookCamera(_G);", "LookCamera(_G);", -2},
    {"LookCamera(_S);", "LookCamera(_S);", -2},
    {"LookCamera(_X,);", "LookCamera(_X);", -4},
    {"Hop(_G);", "Hop(_G);", -4},
    {"Hop(_S);", "Hop(_S);", -4},
    {"Hop(_X);", "Hop(_X);", -4},
    {"Spin(_G);", "Spin(_G);", -4},
    {"Spin(_S);", "Spin(_S);", -4},
    {"Spin(_X);", "Spin(_X);", -4},
    {"Bulge(_G);", "Bulge(_G);", -4},
    {"Bulge(_S);", "Bulge(_S);", -4},
    {"Bulge(_X);", "Bulge(_X);", -4},
};

// These are inserted as they stand, without the guest's token. GlobalEqual(,,""); is 18
// characters, 20 with its line end, so -8 puts the caret at 12, right after the opening bracket
// where the first argument goes.
const cRScriptSnippet gScriptMoreSnippets[RSCRIPTEDIT_MORE_SNIPPETS] = {
    {"Happy(,);", "Happy(,);", -5},
    {"Sleep();", "Sleep();", -4},
    {"Stop();", "Stop();", -2},
    {"Label(\"\");", "Label(\"\");", -5},
    {"Goto(\"\");", "Goto(\"\");", -5},
    {"Gosub(\"\");", "Gosub(\"\");", -5},
    {"Return();", "Return();", -2},
    {"GlobalInc();", "GlobalInc();", -4},
    {"GlobalEqual(,,\"\");", "GlobalEqual(,,\"\");", -8},
    {"StarPointEqual(,\"\");", "StarPointEqual(,\"\");", -7},
    {"StarPointGreater(,\"\");", "StarPointGreater(,\"\");", -7},
    {"Run();", "Run();", -4},
    {"ToLevel();", "ToLevel();", -4},
    {"Background();", "Background();", -2},
    {"Foreground();", "Foreground();", -2},
    {"PlayVerezu(\"\");", "PlayVerezu(\"\");", -5},
    {"Kill();", "Kill();", -4},
    {"Birth(,);", "Birth(,);", -5},
    {"Eek();", "Eek();", -4},
    {"Smoke();", "Smoke();", -4},
};

// Indexed by the same guest number as gScriptGuestTokens, so both tables must keep one order; the
// token at the front of a name is the one that gets inserted.
const char* const gScriptGuestNames[RSCRIPTEDIT_GUEST_KINDS] = {
    "_O - Old Glimmet", "_K - Old Verezu", "_V - Green", "_B - Blue",   "_R - Match",      "_F - Flopsy",
    "_Y - Family",      "_M - Magnate",    "_* - Starry", "_N - Mine",  "_J - Energy",     "_C - Cyan",
    "_Z - Bronze",      "_H - Ghost",      "_U - Fungus", "_A - Red Fungus", "_L - Flob",
};

const char* const gScriptGuestTokens[RSCRIPTEDIT_GUEST_KINDS] = {
    "_O", "_K", "_V", "_B", "_R", "_F", "_Y", "_M", "_*", "_N", "_J", "_C", "_Z", "_H", "_U", "_A", "_L",
};

namespace
{
    // Set by Open and cleared by Close; IsScriptEditorOpen tests it for null, so code without
    // access to the editor object can ask.
    const cRScriptEditor* gOpenEditor = nullptr;

    // The position in each of these three lists is the value stored in the slot, so reordering one
    // would change the meaning of scripts already saved.
    const char* const kTriggers[RSCRIPTEDIT_TRIGGERS] = {"Marker", "Question Mark", "Speech Quotes", "Automatic"};
    const char* const kActivators[RSCRIPTEDIT_ACTIVATORS] = {"Deraz", "Verezu", "Any Glimmet"};
    const char* const kEvents[RSCRIPTEDIT_EVENTS] = {"Any", "Move In", "Rest"};
    const char* const kVariables = "Text Variables:  %s Player Name   %g Verezu   %P She   %p she\r\n"
                                   "%H him   %h him   %J Her   %j her   %D Goddess   %d goddess\r\n"
                                   "%K Her(His)   %k her(his)   %i Star Points";

    // Column and row of each snippet button: the _G commands, the _S ones, the guest's.
    const struct
    {
        // One place for each entry of gScriptSnippetButtons, in the same order: entry 3, the
        // Complete command, stands alone on row 1.
        int8_t m_Column, m_Row;
    } kSnippetPlaces[RSCRIPTEDIT_SNIPPET_BUTTONS] = {
        {0, 0},  {1, 0},  {2, 0},  {0, 1},  {0, 2},  {1, 2},  {2, 2},  {0, 3},  {1, 3},  {2, 3},  {0, 4},  {1, 4},
        {2, 4},  {0, 5},  {1, 5},  {2, 5},  {0, 6},  {1, 6},  {0, 7},  {1, 7},  {0, 8},  {1, 8},  {0, 9},  {1, 9},
        {2, 9},  {0, 10}, {1, 10}, {2, 10}, {0, 11}, {1, 11}, {2, 11}, {0, 12}, {1, 12}, {2, 12},
    };

    // The editing keys, by the key that makes them.
    const struct
    {
        // m_Code is the input system's key code, m_Key the code cRTextBox::Key takes. Two codes
        // may give the same editing key, as both Enter keys do.
        int m_Code;
        int m_Key;
    } kEditKeys[] = {
        {INPUT_KEY_LEFT, RTEXTBOX_KEY_LEFT},         {INPUT_KEY_RIGHT, RTEXTBOX_KEY_RIGHT},
        {INPUT_KEY_UP, RTEXTBOX_KEY_UP},             {INPUT_KEY_DOWN, RTEXTBOX_KEY_DOWN},
        {INPUT_KEY_HOME, RTEXTBOX_KEY_HOME},         {INPUT_KEY_END, RTEXTBOX_KEY_END},
        {INPUT_KEY_PRIOR, RTEXTBOX_KEY_PAGE_UP},     {INPUT_KEY_NEXT, RTEXTBOX_KEY_PAGE_DOWN},
        {INPUT_KEY_BACKSPACE, RTEXTBOX_KEY_BACKSPACE}, {INPUT_KEY_DELETE, RTEXTBOX_KEY_DELETE},
        {INPUT_KEY_RETURN, RTEXTBOX_KEY_RETURN},     {INPUT_KEY_NUMPADENTER, RTEXTBOX_KEY_RETURN},
        {INPUT_KEY_TAB, RTEXTBOX_KEY_TAB},
    };
    const struct
    {
        // Read only while Ctrl is held; ReadInput drops the typed text in that case, so the letter
        // of a shortcut does not reach the box too.
        int m_Code;
        int m_Key;
    } kCtrlKeys[] = {
        {INPUT_KEY_A, RTEXTBOX_KEY_SELECT_ALL},
        {INPUT_KEY_C, RTEXTBOX_KEY_COPY},
        {INPUT_KEY_X, RTEXTBOX_KEY_CUT},
        {INPUT_KEY_V, RTEXTBOX_KEY_PASTE},
    };

    // Gives the name of a stored value, or its number when the list has none: trigger 7 shows as
    // "7". The result may point into scratch, so it must be used before scratch is written again.
    const char* Named(const char* const* names, int count, int value, char* scratch, size_t size)
    {
        if (value >= 0 && value < count)
            return names[value];
        snprintf(scratch, size, "%i", value);
        return scratch;
    }

    // The next value of a list, an unknown stored value going to the first.
    int Cycle(int value, int count, int step)
    {
        // Checked before stepping, because the remainder below could give a meaningless or
        // negative index for a value outside the list.
        if (value < 0 || value >= count)
            return 0;
        // Adding count first keeps a backward step from going negative: from 0 of 4, step -1 gives
        // (0 - 1 + 4) % 4 = 3.
        return (value + step + count) % count;
    }

    // The choice is kept in the settings themselves, so it carries over from one opening to the
    // next and has no copy in the editor.
    int GuestIndex() { return gConfig.m_ScriptEditorSelection; }
    int SnippetIndex() { return gConfig.m_ScriptEditorPlacement[RSCRIPTEDIT_SNIPPET_WORD]; }
}

bool IsScriptEditorOpen()
{
    return gOpenEditor != nullptr;
}

// --- opening and closing -------------------------------------------------------------------

void cRScriptEditor::Open(const cRScriptTarget& target, const char* text, const cRScriptFields& fields)
{
    // Close first saves the place and takes down the old borders and the modal level; building
    // over an open panel would lose the pointers to them.
    if (m_Open)
        Close();
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    // Close pops this level again, so every way out of the panel has to go through Close.
    borders.PushModal();
    m_Open = 1;
    gOpenEditor = this;
    m_Target = target;
    m_Fields = fields;
    m_Drag.m_Dragging = m_Selecting = m_ListOpen = 0;
    // No first line, caret or length is -1, so the first RefreshLineNumbers fills both the numbers
    // and the help line.
    m_ShownFirstLine = m_ShownCaret = m_ShownLength = -1;

    // A damaged settings file may name a guest or a snippet the lists do not have.
    if (GuestIndex() < 0 || GuestIndex() >= RSCRIPTEDIT_GUESTS)
        gConfig.m_ScriptEditorSelection = 0;
    // ShowFields indexes gScriptMoreSnippets with this value unchecked, so it has to be put in
    // range before the first call.
    if (SnippetIndex() < 0 || SnippetIndex() >= RSCRIPTEDIT_MORE_SNIPPETS)
        gConfig.m_ScriptEditorPlacement[RSCRIPTEDIT_SNIPPET_WORD] = 0;

    m_Box.Init(m_Text, sizeof m_Text, RSCRIPTEDIT_TEXT_MAX, RSCRIPTEDIT_LINES, false);
    m_Box.SetText(text);
    m_Box.m_Focused = 1;
    // StepKeys uses m_Focus without a null test, so it must point to a box from the start.
    m_Focus = &m_Box;
    m_Numbers.Init(m_NumbersText, sizeof m_NumbersText, sizeof m_NumbersText - 1, RSCRIPTEDIT_LINES, true);
    m_HelpLine.Init(m_HelpLineText, sizeof m_HelpLineText, sizeof m_HelpLineText - 1, 2, true);
    m_Variables.Init(m_VariablesText, sizeof m_VariablesText, sizeof m_VariablesText - 1, 3, true);
    m_Variables.SetText(kVariables);

    char title[32];
    snprintf(title, sizeof title, "Script Editor %i", target.m_Slot);
    ScriptPanelBorder(borders, &m_Panel, RSCRIPTEDIT_WIDTH, RSCRIPTEDIT_HEIGHT);
    ScriptPanelLabel(borders, &m_Title, title, false);
    ScriptPanelLabel(borders, &m_CloseBox, "X", true);
    m_CloseBox->SetToolTip("close without keeping the changes", RTOOLTIP_BELOW, nullptr);
    ScriptPanelLabel(borders, &m_Ok, "OK", true);
    m_Ok->SetToolTip("keep the script", RTOOLTIP_ABOVE, nullptr);
    ScriptPanelLabel(borders, &m_HelpButton, "Help", true);
    for (int i = 0; i < RSCRIPTEDIT_SNIPPET_BUTTONS; i++)
        ScriptPanelLabel(borders, &m_Snippets[i], gScriptSnippetButtons[i].m_Caption, true, true);
    // Made with empty captions here; ShowFields writes the real ones from the fields and the
    // settings.
    for (cRBorder** border : {&m_Guest, &m_MoreSnippets, &m_Trigger, &m_Activator, &m_Event, &m_Persist,
                              &m_Background})
        ScriptPanelLabel(borders, border, "", true);
    // The list items exist only while the list is open. CloseList kills whatever is not null here,
    // so no leftover pointer may remain.
    for (cRBorder*& item : m_ListItems)
        item = nullptr;

    cRBodList& nodes = gPlayWorld->m_BodList;
    for (cRTextBox* box : {&m_Variables, &m_HelpLine, &m_Numbers, &m_Box})
        nodes.AddAfter(box, &borders);

    // The default place holds until a first Close has stored one in the settings; MoveTo clamps
    // either.
    float x = RSCRIPTEDIT_DEFAULT_X, y = RSCRIPTEDIT_DEFAULT_Y;
    if (gConfig.m_ScriptEditorPlaced)
    {
        x = (float)gConfig.m_ScriptEditorPlacement[0];
        y = (float)gConfig.m_ScriptEditorPlacement[1];
    }
    ShowFields();
    MoveTo(x, y);
    // Comes after MoveTo, since the wrapping of the help line reads the width of a box that Layout
    // places.
    RefreshLineNumbers();

    if (gConfig.m_ScriptEditorSelectionByte)
        m_Help.Open();
}

void cRScriptEditor::Ok()
{
    if (!m_Open)
        return;
    cRLevel& level = gPlayWorld->m_Level;
    // The load count is compared too, so that a second load of the same level does not receive
    // text written for the first.
    const bool same = m_Target.m_Set == gPlayWorld->m_LevelSet.m_CurrentSet &&
                      m_Target.m_Level == level.m_CurrentLevel && m_Target.m_LoadCount == level.m_LoadCount;
    if (same && m_Target.m_Slot >= 0 && m_Target.m_Slot < RSCRIPTEDIT_SLOTS)
    {
        cRScript& slot = level.m_File.m_Scripts[m_Target.m_Slot];
        // The box holds at most 4999 characters, so the closing zero falls at index 4999 at the
        // latest.
        memcpy(slot.m_Text, m_Box.Text(), (size_t)m_Box.Length());
        slot.m_Text[m_Box.Length()] = 0;
        slot.m_Values[RSCRIPT_VALUE_TRIGGER] = m_Fields.m_Trigger;
        // The panel has one trigger choice for two stored values, so after OK they are equal
        // whatever the slot held before.
        slot.m_Values[RSCRIPT_VALUE_ORB] = m_Fields.m_Trigger;
        // Anything other than 1 is stored as 0, which agrees with the "Off" that ShowFields shows
        // for it. The trigger, activator and event are written unchanged, even when the lists have
        // no name for them.
        slot.m_Values[RSCRIPT_VALUE_PERSIST] = m_Fields.m_Persist == 1 ? 1 : 0;
        slot.m_Values[RSCRIPT_VALUE_ACTIVATOR] = m_Fields.m_Activator;
        slot.m_Values[RSCRIPT_VALUE_BACKGROUND] = m_Fields.m_Background == 1 ? 1 : 0;
        slot.m_Values[RSCRIPT_VALUE_EVENT] = m_Fields.m_Event;
    }
    else
        RShellWarning("Script %i was not kept: the editor holds another level now", m_Target.m_Slot);
    // The panel closes in both cases; when the slot was not written, the warning is the only sign
    // of it.
    Close();
}

void cRScriptEditor::Close()
{
    if (!m_Open)
        return;
    // Stored as whole numbers, so a fraction left over from a drag is cut off.
    gConfig.m_ScriptEditorPlacement[0] = (int32_t)m_X;
    gConfig.m_ScriptEditorPlacement[1] = (int32_t)m_Y;
    gConfig.m_ScriptEditorPlaced = 1;
    // Must be read before the help is closed on the next line, or the settings would record it as
    // closed each time.
    gConfig.m_ScriptEditorSelectionByte = m_Help.IsOpen() ? 1 : 0;
    m_Help.Close();
    // Has to run before KillBorders: it makes the snippet buttons visible again and so needs them
    // to exist.
    CloseList();
    KillBorders();
    cRBodList& nodes = gPlayWorld->m_BodList;
    // Unlinks the boxes from the world's list, which Open put them in; they are members of the
    // editor and are not destroyed here. A box that is not linked is passed over.
    for (cRTextBox* box : {&m_Variables, &m_HelpLine, &m_Numbers, &m_Box})
        if (box->m_Flags & RBOD_LINKED)
            nodes.Remove(box);
    gPlayWorld->m_BorderManager.PopModal();
    m_Open = 0;
    gOpenEditor = nullptr;
}

// Kills the borders that last as long as the panel. The list items are not among them; CloseList
// must have dealt with those before.
void cRScriptEditor::KillBorders()
{
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    for (cRBorder** border : {&m_Panel, &m_Title, &m_CloseBox, &m_Ok, &m_HelpButton, &m_Trigger, &m_Activator,
                              &m_Event, &m_Persist, &m_Background, &m_Guest, &m_MoreSnippets})
        if (*border)
            borders.KillBorder(border);
    for (cRBorder*& border : m_Snippets)
        if (border)
            borders.KillBorder(&border);
}

// --- layout ----------------------------------------------------------------------------------

void cRScriptEditor::MoveTo(float x, float y)
{
    // Keeps the whole panel on the screen, whether the position comes from the settings or from a
    // drag.
    m_X = std::clamp(x, 0.0f, RSCRIPTPANEL_SCREEN_WIDTH - RSCRIPTEDIT_WIDTH);
    m_Y = std::clamp(y, 0.0f, RSCRIPTPANEL_SCREEN_HEIGHT - RSCRIPTEDIT_HEIGHT);
    Layout();
}

// Places everything from m_X and m_Y, so it can be run again after a move or after the list's
// borders are made. The offsets in it are relative to the panel's upper left corner.
void cRScriptEditor::Layout()
{
    const float x = m_X, y = m_Y;
    ScriptPanelPlace(m_Panel, x, y);
    ScriptPanelPlace(m_Title, x + 8.0f, y + 3.0f);
    if (m_CloseBox)
        ScriptPanelPlace(m_CloseBox, x + RSCRIPTEDIT_WIDTH - m_CloseBox->m_Width - 6.0f, y + 3.0f);
    // The numbers and the script box share the same top and the same count of lines, which keeps
    // each number beside its line.
    m_Numbers.Place(x + 6.0f, y + 22.0f, 28.0f);
    m_Box.Place(x + 36.0f, y + 22.0f, 300.0f);
    m_HelpLine.Place(x + 6.0f, y + 248.0f, 330.0f);
    ScriptPanelPlace(m_Ok, x + 160.0f, y + RSCRIPTEDIT_HEIGHT - 20.0f);
    if (m_HelpButton)
        ScriptPanelPlace(m_HelpButton, x + RSCRIPTEDIT_WIDTH - m_HelpButton->m_Width - 8.0f,
                         y + RSCRIPTEDIT_HEIGHT - 20.0f);
    for (int i = 0; i < RSCRIPTEDIT_SNIPPET_BUTTONS; i++)
        ScriptPanelPlace(m_Snippets[i], x + 346.0f + kSnippetPlaces[i].m_Column * RSCRIPTEDIT_SNIPPET_COLUMN,
                         y + 22.0f + kSnippetPlaces[i].m_Row * RSCRIPTEDIT_SNIPPET_ROW);
    // Seven rows 15 apart, from y + 204 to y + 294, inside the panel's height of 328.
    float row = y + 204.0f;
    for (cRBorder* border : {m_Guest, m_MoreSnippets, m_Trigger, m_Activator, m_Event, m_Persist, m_Background})
    {
        ScriptPanelPlace(border, x + 346.0f, row);
        row += 15.0f;
    }
    m_Variables.Place(x + 6.0f, y + 272.0f, 330.0f);
    // Ten items to a column: item 13 goes to column 1, row 3, at x + 446 and y + 61.
    for (int i = 0; i < RSCRIPTEDIT_MORE_SNIPPETS; i++)
        ScriptPanelPlace(m_ListItems[i], x + 346.0f + (i / 10) * RSCRIPTEDIT_LIST_COLUMN,
                         y + 22.0f + (i % 10) * RSCRIPTEDIT_LIST_ROW);

    // Every button of the panel, so that none reaches into another's place.
    cRBorder* buttons[RSCRIPTEDIT_BUTTONS];
    int count = 0;
    for (cRBorder* border : {m_CloseBox, m_Ok, m_HelpButton, m_Guest, m_MoreSnippets, m_Trigger, m_Activator,
                             m_Event, m_Persist, m_Background})
        buttons[count++] = border;
    for (cRBorder* border : m_Snippets)
        buttons[count++] = border;
    for (cRBorder* border : m_ListItems)
        buttons[count++] = border;
    // Works on the places set above, so it has to come last.
    ScriptPanelSeparate(buttons, count);
}

// Rewrites the captions from m_Fields and the settings. Whoever changes one of these values must
// call it afterwards, as SetGuest, SetMoreSnippet and StepButtons do.
void cRScriptEditor::ShowFields()
{
    char text[96], scratch[16];
    snprintf(text, sizeof text, "Trigger type: %s",
             Named(kTriggers, RSCRIPTEDIT_TRIGGERS, m_Fields.m_Trigger, scratch, sizeof scratch));
    ScriptPanelCaption(m_Trigger, text);
    snprintf(text, sizeof text, "What activates script: %s",
             Named(kActivators, RSCRIPTEDIT_ACTIVATORS, m_Fields.m_Activator, scratch, sizeof scratch));
    ScriptPanelCaption(m_Activator, text);
    snprintf(text, sizeof text, "Event: %s", Named(kEvents, RSCRIPTEDIT_EVENTS, m_Fields.m_Event, scratch, sizeof scratch));
    ScriptPanelCaption(m_Event, text);
    ScriptPanelCaption(m_Persist, m_Fields.m_Persist == 1 ? "Persist: On" : "Persist: Off");
    ScriptPanelCaption(m_Background, m_Fields.m_Background == 1 ? "Background: On" : "Background: Off");
    const int guest = GuestIndex();
    // Guests from 17 on are markers counted from 1: guest 17 shows as marker 1 and guest 40 as
    // marker 24.
    if (guest < RSCRIPTEDIT_GUEST_KINDS)
        snprintf(text, sizeof text, "Select Guest (X): %s", gScriptGuestNames[guest]);
    else
        snprintf(text, sizeof text, "Select Guest (X): %i - Marker", guest - RSCRIPTEDIT_GUEST_KINDS + 1);
    ScriptPanelCaption(m_Guest, text);
    snprintf(text, sizeof text, "More: %s", gScriptMoreSnippets[SnippetIndex()].m_Caption);
    ScriptPanelCaption(m_MoreSnippets, text);
}

void cRScriptEditor::SetGuest(int guest)
{
    // Holds at the ends of the list; going round from one end to the other is done by StepButtons
    // before the call.
    gConfig.m_ScriptEditorSelection = std::clamp(guest, 0, RSCRIPTEDIT_GUESTS - 1);
    ShowFields();
}

// Remembers the choice and shows it in the "More" caption; inserting the snippet is left to the
// caller.
void cRScriptEditor::SetMoreSnippet(int index)
{
    gConfig.m_ScriptEditorPlacement[RSCRIPTEDIT_SNIPPET_WORD] = std::clamp(index, 0, RSCRIPTEDIT_MORE_SNIPPETS - 1);
    ShowFields();
}

// Makes the list's borders anew for each opening. StepButtons calls it only while the list is
// closed. The closing Layout call is needed to give the new borders their places.
void cRScriptEditor::OpenList()
{
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    for (int i = 0; i < RSCRIPTEDIT_MORE_SNIPPETS; i++)
        ScriptPanelLabel(borders, &m_ListItems[i], gScriptMoreSnippets[i].m_Caption, true);
    // The list stands where the snippet buttons do.
    for (cRBorder* button : m_Snippets)
        RBorderSetShown(button, false);
    m_ListOpen = 1;
    Layout();
}

// Close calls this whether or not the list is open, so null items are skipped.
void cRScriptEditor::CloseList()
{
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    for (cRBorder*& item : m_ListItems)
        if (item)
            borders.KillBorder(&item);
    for (cRBorder* button : m_Snippets)
        RBorderSetShown(button, true);
    m_ListOpen = 0;
}

// --- snippets and help -------------------------------------------------------------------------

void cRScriptEditor::SnippetText(const cRScriptSnippet& snippet, char* out, int size) const
{
    // Copies the text with each _X replaced: Move(_X,); becomes Move(_V,); for guest 2 and
    // Move(3,); for guest 19, since 19 - 17 + 1 = 3.
    const int guest = GuestIndex();
    char marker[8];
    // The first kind's token stands in when the guest number is out of range.
    const char* token = gScriptGuestTokens[0];
    if (guest >= 0 && guest < RSCRIPTEDIT_GUEST_KINDS)
        token = gScriptGuestTokens[guest];
    else if (guest >= RSCRIPTEDIT_GUEST_KINDS && guest < RSCRIPTEDIT_GUESTS)
    {
        snprintf(marker, sizeof marker, "%i", guest - RSCRIPTEDIT_GUEST_KINDS + 1);
        token = marker;
    }
    int length = 0;
    // Stops one short of size to leave room for the zero; a text that does not fit is cut off.
    for (const char* c = snippet.m_Inserts; *c && length < size - 1;)
    {
        if (strncmp(c, RSCRIPTEDIT_GUEST_TOKEN, 2) == 0)
        {
            for (const char* t = token; *t && length < size - 1; t++)
                out[length++] = *t;
            c += 2;
        }
        else
            out[length++] = *c++;
    }
    out[length] = 0;
}

bool cRScriptEditor::InsertSnippet(const char* text, int caretOffset)
{
    // Gives the script box the keys, even if the help had them, so that typing goes on at the new
    // caret.
    m_Focus = &m_Box;
    m_Box.m_Focused = 1;
    const char* all = m_Box.Text();
    const int length = m_Box.Length();
    // The start of the line after the selection's start.
    int at = length;
    // Looks for the line end from the selection's start and steps over CR and LF. With the caret
    // at 3 in a first line Stop(); the CR is at 7 and the snippet goes in at 9. Without a line end
    // ahead it goes to the end of the text.
    if (const char* cr = (const char*)memchr(all + m_Box.SelectionStart(), '\r',
                                             (size_t)(length - m_Box.SelectionStart())))
    {
        at = (int)(cr - all) + 1;
        if (at < length && all[at] == '\n')
            at++;
    }
    // A line break is put in front only at the end of the text and only when the last character is
    // above a space; after a line end the snippet already starts a line of its own.
    const bool breakFirst = at == length && length > 0 && all[length - 1] >= '!';

    // The four extra bytes hold the two possible line ends: 255 characters, 4 for these and the
    // zero make 260.
    char snippet[RSCRIPTEDIT_SNIPPET_MAX + 4];
    snprintf(snippet, sizeof snippet, "%s%s\r\n", breakFirst ? "\r\n" : "", text);
    // Tested before the caret, text or clipboard is touched, so a refusal leaves all three as they
    // were.
    if (length + (int)strlen(snippet) > RSCRIPTEDIT_TEXT_MAX)
    {
        Beep();
        return false;
    }
    m_Box.SetCaret(at, false);
    // The clipboard keeps the snippet afterwards, as it would after a paste of it.
    WinSetClipboardText(snippet + (breakFirst ? 2 : 0));
    m_Box.Insert(snippet);
    m_Box.SetCaret(m_Box.m_Caret + caretOffset, false);
    m_Box.ScrollToCaret();
    RefreshLineNumbers();
    return true;
}

const char* cRScriptEditor::KeywordHelp() const
{
    // Goes back to the start of the caret's line and takes the letters found there, so anywhere in
    // Wait(0.5); the word looked up is Wait.
    const char* text = m_Box.Text();
    int start = m_Box.SelectionStart();
    while (start > 0 && text[start - 1] != '\r' && text[start - 1] != '\n')
        start--;
    char word[64];
    int length = 0;
    // Ends at the first character that is not a letter, including the zero at the end of the text,
    // and after 63 letters at most.
    while (length < (int)sizeof word - 1 && ((text[start + length] >= 'a' && text[start + length] <= 'z') ||
                                             (text[start + length] >= 'A' && text[start + length] <= 'Z')))
    {
        word[length] = text[start + length];
        length++;
    }
    word[length] = 0;
    const int id = gPlayWorld->m_ScriptEngine.FindCommandInText(word, false);
    // Covers an unknown word as well as a command that has no help text.
    if (id <= 0 || id >= RSCRIPT_ID_COUNT || !gScriptHelp[id])
        return RSCRIPTEDIT_VOID;
    return gScriptHelp[id];
}

// Step calls this every tick, so both parts compare with what was last shown and leave the boxes
// alone when nothing changed.
void cRScriptEditor::RefreshLineNumbers()
{
    const int first = m_Box.m_FirstLine;
    if (first != m_ShownFirstLine)
    {
        m_ShownFirstLine = first;
        // The lines are counted from 1, as the script errors count them.
        char numbers[sizeof m_NumbersText];
        // The buffer has six bytes a line, for CR LF and four digits. That is enough, as 4999
        // characters cannot make five-digit line numbers.
        int length = 0;
        for (int n = first + 1; n <= first + RSCRIPTEDIT_LINES; n++)
            length += snprintf(numbers + length, sizeof numbers - (size_t)length, n == first + 1 ? "%i" : "\r\n%i", n);
        m_Numbers.SetText(numbers);
    }
    // The help depends on the caret's line, so it is looked up again when the caret has moved or
    // the text has changed length.
    if (m_Box.m_Caret == m_ShownCaret && m_Box.Length() == m_ShownLength)
        return;
    m_ShownCaret = m_Box.m_Caret;
    m_ShownLength = m_Box.Length();

    // The help line wrapped at spaces onto the two lines of its box.
    const char* help = KeywordHelp();
    char wrapped[sizeof m_HelpLineText];
    const float room = m_HelpLine.m_Width - 4.0f;
    int length = 0, lastSpace = -1;
    float width = 0.0f;
    for (const char* c = help; *c && length < (int)sizeof wrapped - 2; c++)
    {
        // Without a width function every character counts as 0 wide, and the text stays on one
        // line.
        const float w = m_HelpLine.m_CharWidth ? m_HelpLine.m_CharWidth(*c, RTEXTBOX_FONT, m_HelpLine.m_Size) : 0.0f;
        if (*c == ' ')
            lastSpace = length;
        if (width + w > room && lastSpace > 0)
        {
            // The space becomes the line end; what came after it starts the new line.
            memmove(wrapped + lastSpace + 2, wrapped + lastSpace + 1, (size_t)(length - lastSpace - 1));
            wrapped[lastSpace] = '\r';
            wrapped[lastSpace + 1] = '\n';
            length++;
            width = 0.0f;
            for (int i = lastSpace + 2; i < length; i++)
                width += m_HelpLine.m_CharWidth(wrapped[i], RTEXTBOX_FONT, m_HelpLine.m_Size);
            lastSpace = -1;
        }
        wrapped[length++] = *c;
        width += w;
    }
    wrapped[length] = 0;
    m_HelpLine.SetText(wrapped);
}

void cRScriptEditor::Beep()
{
    gPlayWorld->m_BorderHost.PlaySound(RBORDER_SFX_BEEP, RBorderBeepFrequency());
}

// --- one tick ------------------------------------------------------------------------------

void cRScriptEditor::ReadInput()
{
    // Gathers the whole tick's input in m_Input, which is all that Step's pointer and key handling
    // reads; it must run before Step.
    cRScriptEditorInput& input = m_Input;
    const cRMouseState& mouse = gPlayWorld->m_MousePoll[0].m_State;
    input.m_Pointer.m_X = mouse.m_X;
    input.m_Pointer.m_Y = mouse.m_Y;
    input.m_Pointer.m_Pressed = (mouse.m_Pressed & RMOUSE_LEFT) != 0;
    input.m_Pointer.m_Held = (mouse.m_Held & RMOUSE_LEFT) != 0;
    input.m_Pointer.m_Wheel = mouse.m_Wheel;
    input.m_RightPressed = (mouse.m_Pressed & RMOUSE_RIGHT) != 0;
    input.m_Ctrl = RShellKeyDown(INPUT_KEY_LCONTROL) || RShellKeyDown(INPUT_KEY_RCONTROL);
    input.m_Shift = RShellKeyDown(INPUT_KEY_LSHIFT) || RShellKeyDown(INPUT_KEY_RSHIFT);
    input.m_Pointer.m_Shift = input.m_Shift;
    input.m_KeyCount = 0;
    // Keys pressed in the same tick are queued in the order of the table, not of pressing, and
    // those past the eighth are dropped.
    for (const auto& key : kEditKeys)
        if (RShellKeyPressed(key.m_Code) && input.m_KeyCount < RSCRIPTEDIT_KEYS_MAX)
            input.m_Keys[input.m_KeyCount++] = key.m_Key;
    if (input.m_Ctrl)
        for (const auto& key : kCtrlKeys)
            if (RShellKeyPressed(key.m_Code) && input.m_KeyCount < RSCRIPTEDIT_KEYS_MAX)
                input.m_Keys[input.m_KeyCount++] = key.m_Key;
    Rstrlcpy(input.m_Typed, sizeof input.m_Typed, input.m_Ctrl ? "" : RShellTypedText());
}

void cRScriptEditor::Step()
{
    if (!m_Open)
        return;
    // The buttons come first because OK and the close box end the panel. The second test of m_Open
    // then keeps the rest of the tick off borders that are gone.
    StepButtons();
    if (!m_Open)
        return;
    // Must precede StepPointer, which reads from m_Help.m_Selecting whether this press landed in
    // the help's box.
    m_Help.Step(m_Input.m_Pointer);
    StepPointer();
    StepKeys();
    // Last, so that the numbers and the help line show this tick's edits and scrolling.
    RefreshLineNumbers();
}

void cRScriptEditor::StepButtons()
{
    if (ScriptPanelClicked(m_Ok))
    {
        Ok();
        return;
    }
    if (ScriptPanelClicked(m_CloseBox))
    {
        Close();
        return;
    }
    if (ScriptPanelClicked(m_HelpButton))
        m_Help.Open();

    // Left clicks step the lists forwards, right clicks back.
    auto step = [](cRBorder* border) {
        // Gives 1 for a left click, -1 for a right click and 0 for none; Cycle and the guest
        // choice take it as their step.
        return ScriptPanelClicked(border) ? 1 : ScriptPanelRightClicked(border) ? -1 : 0;
    };
    const int trigger = step(m_Trigger), activator = step(m_Activator), event = step(m_Event);
    const bool persist = step(m_Persist) != 0, background = step(m_Background) != 0;
    if (trigger)
        m_Fields.m_Trigger = Cycle(m_Fields.m_Trigger, RSCRIPTEDIT_TRIGGERS, trigger);
    if (activator)
        m_Fields.m_Activator = Cycle(m_Fields.m_Activator, RSCRIPTEDIT_ACTIVATORS, activator);
    if (event)
        m_Fields.m_Event = Cycle(m_Fields.m_Event, RSCRIPTEDIT_EVENTS, event);
    // Either button flips the setting, and any stored value other than 1 counts as off and turns
    // to 1.
    if (persist)
        m_Fields.m_Persist = m_Fields.m_Persist == 1 ? 0 : 1;
    if (background)
        m_Fields.m_Background = m_Fields.m_Background == 1 ? 0 : 1;
    if (trigger || activator || event || persist || background)
        ShowFields();

    int guestStep = step(m_Guest);
    // The wheel over the guest button replaces a click's step: turning up goes to the previous
    // guest, down to the next.
    if (m_Input.m_Pointer.m_Wheel != 0.0f && ScriptPanelOver(m_Guest, m_Input.m_Pointer.m_X, m_Input.m_Pointer.m_Y))
        guestStep = m_Input.m_Pointer.m_Wheel > 0.0f ? -1 : 1;
    // Goes round at the ends: from guest 0 a step of -1 gives (0 - 1 + 41) % 41 = 40, the last
    // marker.
    if (guestStep)
        SetGuest((GuestIndex() + guestStep + RSCRIPTEDIT_GUESTS) % RSCRIPTEDIT_GUESTS);

    if (ScriptPanelClicked(m_MoreSnippets) || ScriptPanelRightClicked(m_MoreSnippets))
    {
        if (m_ListOpen)
            CloseList();
        else
            OpenList();
    }
    for (int i = 0; i < RSCRIPTEDIT_MORE_SNIPPETS; i++)
        if (ScriptPanelClicked(m_ListItems[i]) || ScriptPanelRightClicked(m_ListItems[i]))
        {
            // Closing kills the very borders this loop tests, so the loop works on with the index
            // alone and then breaks off.
            CloseList();
            SetMoreSnippet(i);
            InsertSnippet(gScriptMoreSnippets[i].m_Inserts, gScriptMoreSnippets[i].m_Offset);
            break;
        }
    for (int i = 0; i < RSCRIPTEDIT_SNIPPET_BUTTONS; i++)
        if (ScriptPanelClicked(m_Snippets[i]) || ScriptPanelRightClicked(m_Snippets[i]))
        {
            char text[RSCRIPTEDIT_SNIPPET_MAX];
            SnippetText(gScriptSnippetButtons[i], text, sizeof text);
            InsertSnippet(text, gScriptSnippetButtons[i].m_Offset);
        }
}

void cRScriptEditor::StepPointer()
{
    const cRScriptPointer& pointer = m_Input.m_Pointer;
    float x, y;
    // Dragging the title moves the panel; MoveTo clamps the result and lays everything out again.
    if (m_Drag.Step(m_Title, pointer, m_X, m_Y, x, y))
        MoveTo(x, y);

    // A press on a box gives it the keys; a press on the help's box took them there.
    cRTextBox* help = m_Help.IsOpen() ? &m_Help.m_Box : nullptr;
    if (pointer.m_Pressed && help && m_Help.m_Selecting)
        m_Focus = help;
    // A press inside the box starts a selection, which then follows the pointer while the button
    // is held, even outside the box. Releasing the button ends it.
    if (pointer.m_Pressed && m_Box.Contains(pointer.m_X, pointer.m_Y))
    {
        m_Box.PointerDown(pointer.m_X, pointer.m_Y, pointer.m_Shift);
        m_Focus = &m_Box;
        m_Selecting = 1;
    }
    else if (m_Selecting && pointer.m_Held)
        m_Box.PointerDrag(pointer.m_X, pointer.m_Y);
    else
        m_Selecting = 0;
    // Catches the case where the help was closed while it had the keys: they fall back to the
    // script box.
    if (m_Focus != &m_Box && m_Focus != help)
        m_Focus = &m_Box;
    // Set again each tick from m_Focus, so that at most one of the two boxes counts as focused.
    m_Box.m_Focused = m_Focus == &m_Box ? 1 : 0;
    if (help)
        help->m_Focused = m_Focus == help ? 1 : 0;
    // The wheel scrolls the script box when the pointer is over it, whichever box has the keys.
    if (pointer.m_Wheel != 0.0f && m_Box.Contains(pointer.m_X, pointer.m_Y))
        m_Box.Wheel(pointer.m_Wheel > 0.0f ? 1 : -1);
}

void cRScriptEditor::StepKeys()
{
    // Editing keys are carried out before the typed text of the same tick. A key or text the
    // focused box refuses gives the beep.
    for (int i = 0; i < m_Input.m_KeyCount; i++)
        if (!m_Focus->Key(m_Input.m_Keys[i], m_Input.m_Shift))
            Beep();
    if (m_Input.m_Typed[0] && !m_Focus->Type(m_Input.m_Typed))
        Beep();
}
