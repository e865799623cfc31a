#pragma once
// The scripting help: a panel of the game's window over the editor that shows
// "ScriptHelp.txt" in a read-only text box beside the script editor, closed with its
// "OK" button. It is opened by the script editor's "Help" button, and closed and opened
// again with the script editor. Its place is kept in the settings record.

#include "editor/RTextBox.h"

#include <cstdint>

class cRBorder;

#define RSCRIPTHELP_FILE "ScriptHelp.txt"
#define RSCRIPTHELP_TEXT_MAX 32768     // the help text's bytes with its zero
#define RSCRIPTHELP_LINES 9
#define RSCRIPTHELP_WIDTH 624.0f
#define RSCRIPTHELP_HEIGHT 136.0f
#define RSCRIPTHELP_DEFAULT_X 8.0f
#define RSCRIPTHELP_DEFAULT_Y 338.0f

// This tick's pointer as the panels read it.
struct cRScriptPointer
{
    float m_X, m_Y;
    bool m_Pressed;        // the left button went down this tick
    bool m_Held;
    bool m_Shift;
    float m_Wheel;         // above 0 up
};

// A panel dragged by its title: a press on the title takes hold, and while the button is
// held the panel's top-left follows the pointer at the offset it was taken at.
struct cRScriptDrag
{
    // Whether the panel is held this tick; (toX, toY) then its new top-left.
    bool Step(const cRBorder* title, const cRScriptPointer& pointer, float x, float y, float& toX, float& toY);

    uint8_t m_Dragging;      // the title is being dragged
    float m_DragX, m_DragY;  // the pointer's offset from the top-left while dragging
};

class cRScriptHelp
{
public:
    // Closes an open panel first (one panel stays), places it where it was left and
    // loads the text, its last two bytes left out; a missing file (the loader warns) or
    // one of fewer than three bytes shows an empty page.
    void Open();
    // Keeps the place in the settings record and kills the panel.
    void Close();
    bool IsOpen() const { return m_Open != 0; }
    // The OK button, the title drag and the pointer on the box; false once closed.
    void Step(const cRScriptPointer& pointer);
    // The panel's top-left moved to (x, y), kept on the screen.
    void MoveTo(float x, float y);

    cRTextBox m_Box;
    char m_Text[RSCRIPTHELP_TEXT_MAX];
    uint8_t m_Open;
    cRScriptDrag m_Drag;
    uint8_t m_Selecting;     // the left button went down on the box and is held
    float m_X, m_Y;          // the panel's top-left
    cRBorder* m_Panel;
    cRBorder* m_Title;
    cRBorder* m_Ok;

private:
    void Layout();
};

// The one scripting help panel of the game (the editor owns it), and whether it is open.
bool IsScriptHelpOpen();
