#pragma once
// The script editor: a panel of the game's window over the level editor in which one of a
// level's 32 script slots is written. A 20-line text box with its line numbers, buttons
// and a list that insert ready-made commands on a line of their own, a guest chooser for
// the commands that name another Glimmet or a marker, the slot's trigger settings, the
// help line of the command under the caret, and the scripting help beside it. It is modal:
// the editor's borders, painting and keys rest while it is open. OK writes the slot back,
// the close box leaves it as it was.

#include "editor/RScriptHelp.h"
#include "editor/RTextBox.h"

#include <cstdint>

class cRBorder;

#define RSCRIPTEDIT_TEXT_MAX 4999      // the characters a slot holds before its zero
#define RSCRIPTEDIT_LINES 20
#define RSCRIPTEDIT_SLOTS 32
#define RSCRIPTEDIT_GUESTS 41          // 17 Glimmet kinds, then markers 1 to 24
#define RSCRIPTEDIT_GUEST_KINDS 17
#define RSCRIPTEDIT_MORE_SNIPPETS 20
#define RSCRIPTEDIT_SNIPPET_BUTTONS 34
#define RSCRIPTEDIT_SNIPPET_MAX 256
#define RSCRIPTEDIT_KEYS_MAX 8         // editing keys read in one tick
#define RSCRIPTEDIT_WIDTH 624.0f
#define RSCRIPTEDIT_HEIGHT 328.0f
#define RSCRIPTEDIT_DEFAULT_X 8.0f
#define RSCRIPTEDIT_DEFAULT_Y 4.0f
#define RSCRIPTEDIT_VOID "Void."

// Which level and slot the panel was opened on: OK writes only while the grid still holds
// that level (the same set, level index and load).
struct cRScriptTarget
{
    int32_t m_Set;
    int32_t m_Level;
    int32_t m_LoadCount;
    int32_t m_Slot;
};

// The slot's fields as the panel edits them.
struct cRScriptFields
{
    int32_t m_Trigger;     // 0 "Marker" to 3 "Automatic"; another stored value is kept
    int32_t m_Persist;
    int32_t m_Activator;   // 0 "Deraz" to 2 "Any Glimmet"
    int32_t m_Background;
    int32_t m_Event;       // 0 "Any" to 2 "Rest"
};

// What the panels read of this tick's input.
struct cRScriptEditorInput
{
    cRScriptPointer m_Pointer;
    bool m_RightPressed;
    bool m_Ctrl;
    bool m_Shift;
    int32_t m_KeyCount;
    int32_t m_Keys[RSCRIPTEDIT_KEYS_MAX];   // RTEXTBOX_KEY_...
    char m_Typed[64];
};

// A snippet: the caption or list text, what it inserts ("_X" stands for the guest's
// token) and where the caret ends, counted back from the end of the inserted text and its
// CR LF.
struct cRScriptSnippet
{
    const char* m_Caption;
    const char* m_Inserts;
    int32_t m_Offset;
};

class cRScriptEditor
{
public:
    // Closes an open panel without writing, then opens on the slot's text and fields.
    // The scripting help opens with it when it was open when the panel last closed.
    void Open(const cRScriptTarget& target, const char* text, const cRScriptFields& fields);
    // OK: the text and the fields into the slot, when the grid still holds the level.
    void Ok();
    // Closes without writing; the help closes too, the settings keep whether it was open.
    void Close();
    bool IsOpen() const { return m_Open != 0; }

    // This tick's input from the keyboard, the typed text and the mouse.
    void ReadInput();
    // One tick on m_Input.
    void Step();

    // A snippet on a line of its own below the caret's line; refused whole, with the beep,
    // when the box would pass its limit.
    bool InsertSnippet(const char* text, int caretOffset);
    // The snippet button's text with the chosen guest's token.
    void SnippetText(const cRScriptSnippet& snippet, char* out, int size) const;
    // The help line of the command that starts the caret's line, or "Void.".
    const char* KeywordHelp() const;
    void RefreshLineNumbers();
    void SetGuest(int guest);
    void SetMoreSnippet(int index);

    cRTextBox m_Box;
    cRTextBox m_Numbers;
    cRTextBox m_HelpLine;
    cRTextBox m_Variables;       // the text variables a quoted text may hold
    cRScriptHelp m_Help;
    cRTextBox* m_Focus;          // the box the keys go to
    char m_Text[RSCRIPTEDIT_TEXT_MAX + 1];
    char m_NumbersText[RSCRIPTEDIT_LINES * 6 + 1];
    char m_HelpLineText[512];
    char m_VariablesText[256];
    cRScriptTarget m_Target;
    cRScriptFields m_Fields;
    cRScriptEditorInput m_Input;
    uint8_t m_Open;
    cRScriptDrag m_Drag;
    uint8_t m_Selecting;
    uint8_t m_ListOpen;          // the list of more snippets is shown
    int32_t m_ShownFirstLine;    // the line numbers as last drawn; -1 none
    int32_t m_ShownCaret;        // the caret the help line was found for
    int32_t m_ShownLength;
    float m_X, m_Y;

    cRBorder* m_Panel;
    cRBorder* m_Title;
    cRBorder* m_CloseBox;
    cRBorder* m_Ok;
    cRBorder* m_HelpButton;
    cRBorder* m_Trigger;
    cRBorder* m_Activator;
    cRBorder* m_Event;
    cRBorder* m_Persist;
    cRBorder* m_Background;
    cRBorder* m_Guest;
    cRBorder* m_MoreSnippets;
    cRBorder* m_Snippets[RSCRIPTEDIT_SNIPPET_BUTTONS];
    cRBorder* m_ListItems[RSCRIPTEDIT_MORE_SNIPPETS];

    void MoveTo(float x, float y);

private:
    void Layout();
    void ShowFields();
    void OpenList();
    void CloseList();
    void Beep();
    void StepPointer();
    void StepKeys();
    void StepButtons();
    void KillBorders();
};

// The snippet buttons, in the order of their borders, and the list of more snippets.
extern const cRScriptSnippet gScriptSnippetButtons[RSCRIPTEDIT_SNIPPET_BUTTONS];
extern const cRScriptSnippet gScriptMoreSnippets[RSCRIPTEDIT_MORE_SNIPPETS];
// The guest list's names and the tokens the guests insert.
extern const char* const gScriptGuestNames[RSCRIPTEDIT_GUEST_KINDS];
extern const char* const gScriptGuestTokens[RSCRIPTEDIT_GUEST_KINDS];

// True while the script editor panel is open.
bool IsScriptEditorOpen();
