#pragma once
// A multi-line text box of the script dialogs: a window of some lines onto a text the owner
// stores, with a caret, a selection, line ends as CR LF and the clipboard. The owner hands
// it this tick's keys, typed characters and pointer; the box's own node draws it, through
// the print queue's text path for pages so that a full box leaves the queue's text
// buffer to the rest of the screen. Main thread only; nothing is allocated.

#include "shell/RBod.h"

#include <cstdint>

#define RTEXTBOX_LINE_HEIGHT 11.0f   // pixels from one line to the next
#define RTEXTBOX_DRAW_MAX 256        // characters of one drawn line
#define RTEXTBOX_TAB_SPACES 4        // a tab is drawn as this many spaces
#define RTEXTBOX_WHEEL_LINES 3
#define RTEXTBOX_FONT 0

// The editing keys the owner hands in.
#define RTEXTBOX_KEY_LEFT 1
#define RTEXTBOX_KEY_RIGHT 2
#define RTEXTBOX_KEY_UP 3
#define RTEXTBOX_KEY_DOWN 4
#define RTEXTBOX_KEY_HOME 5
#define RTEXTBOX_KEY_END 6
#define RTEXTBOX_KEY_PAGE_UP 7
#define RTEXTBOX_KEY_PAGE_DOWN 8
#define RTEXTBOX_KEY_BACKSPACE 9
#define RTEXTBOX_KEY_DELETE 10
#define RTEXTBOX_KEY_RETURN 11
#define RTEXTBOX_KEY_TAB 12
#define RTEXTBOX_KEY_SELECT_ALL 13
#define RTEXTBOX_KEY_COPY 14
#define RTEXTBOX_KEY_CUT 15
#define RTEXTBOX_KEY_PASTE 16

// The width of one character as drawn, in pixels.
typedef float (*tTextBoxCharWidth)(char c, int font, float size);

class cRTextBox : public cRBod
{
public:
    // The box edits storage (capacity bytes) and keeps at most limit characters in it
    // (limit < capacity); lines is how many it shows. Empty, caret at 0, not linked.
    void Init(char* storage, int capacity, int limit, int lines, bool readOnly);
    // Top-left and width on the 640 × 480 screen; the height is the lines'.
    void Place(float x, float y, float width);
    // The text cut to the limit, caret and view at its start.
    void SetText(const char* text);
    const char* Text() const { return m_Text; }
    int Length() const { return m_Length; }

    // The drawing, once per tick while linked.
    void Process() override;

    // One editing key; false when it was refused (the owner beeps). A read-only box
    // moves, selects and copies only.
    bool Key(int key, bool shift);
    // Characters typed: printable ones replace the selection. False when refused whole.
    bool Type(const char* text);
    // A text put in place of the selection, its line ends made CR LF and everything but
    // printable ASCII and tabs dropped; refused whole, false, when the box would pass its
    // limit. The caret ends after it.
    bool Insert(const char* text);
    bool Paste();
    void Copy() const;

    // The pointer: a press puts the caret there (Shift extends the selection), a drag
    // with the button held extends it, the wheel scrolls (positive up).
    bool Contains(float x, float y) const;
    void PointerDown(float x, float y, bool shift);
    void PointerDrag(float x, float y);
    void Wheel(int notches);

    // The caret to an offset (kept off the inside of a CR LF); extend keeps the anchor.
    void SetCaret(int offset, bool extend);
    void ScrollToCaret();
    int OffsetAt(float x, float y) const;

    int LineCount() const;
    int LineOf(int offset) const;
    int LineStart(int line) const;
    // The offset of the line's first line-end character (or the text's end).
    int LineEnd(int line) const;
    int SelectionStart() const { return m_Caret < m_Anchor ? m_Caret : m_Anchor; }
    int SelectionEnd() const { return m_Caret < m_Anchor ? m_Anchor : m_Caret; }
    bool HasSelection() const { return m_Caret != m_Anchor; }
    float Height() const { return m_Lines * RTEXTBOX_LINE_HEIGHT; }

    char* m_Text;
    int32_t m_Capacity;
    int32_t m_Limit;
    int32_t m_Length;
    int32_t m_Caret;
    int32_t m_Anchor;         // the other end of the selection
    int32_t m_GoalColumn;     // kept by up and down moves, -1 none
    int32_t m_FirstLine;      // the top line shown
    int32_t m_FirstColumn;    // the first character shown of every line
    int32_t m_Lines;
    uint8_t m_ReadOnly;
    uint8_t m_Focused;        // draws the caret
    int32_t m_Blink;          // ticks of the caret's blink
    float m_X, m_Y, m_Width;
    float m_Size;             // the font size that makes a line RTEXTBOX_LINE_HEIGHT high
    tTextBoxCharWidth m_CharWidth;

private:
    // Replaces the selection with count characters; false, unchanged, past the limit.
    bool Replace(const char* text, int count);
    void Delete(int from, int to);
    // The caret after a change of the text, and the view moved to it.
    void CaretAfterChange(int offset);
    int LineEndLength(int offset) const;
    int ColumnOf(int offset) const;
    int OffsetOfColumn(int line, int column) const;
    float CharWidth(char c) const;
    void MoveLines(int lines, bool shift);
    void DrawLine(int line, float y) const;
};

// The glyph advance of the game's font, as the printer steps its pen.
float RTextBoxFontCharWidth(char c, int font, float size);
