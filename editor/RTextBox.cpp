/*
 * Edits and draws a text that lies flat in the owner's storage. No table of lines is kept: the
 * line functions scan from the start of the text each time, and caret and anchor are offsets into
 * it. Keys, typing and pasting change the text through Replace, Insert or Delete, which end by
 * setting the caret and scrolling to it. Process draws the lines in view. Init must come before
 * any other use.
 */
#include "editor/RTextBox.h"

#include "core/RBorder.h"
#include "gdx/font.h"
#include "platform/win/Win.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define RTEXTBOX_SLOT_BLACK 1
#define RTEXTBOX_SLOT_WHITE 2
#define RTEXTBOX_INSET 2.0f          // pixels between the box's left edge and its text
#define RTEXTBOX_BLINK_TICKS 30
#define RTEXTBOX_BLEND 17

namespace
{
    const cRColour kText(0.92f, 0.96f, 0.95f, 1.0f);
    const cRColour kBackground(1.0f, 1.0f, 1.0f, 0.7f);
    const cRColour kSelection(0.2118f, 0.6196f, 0.5922f, 0.75f);
    const cRColour kCaret(1.0f, 1.0f, 0.1835f, 1.0f);

    // What the clipboard hands over or is given: the most it holds.
    char gClipboardText[WIN_CLIPBOARD_MAX];

    bool Printable(char c) { return c >= 32 && c <= 126; }

    // The font's colour switches take no room and draw nothing: in a box they are spaces.
    bool ColourSwitch(char c) { return c == '{' || c == '}' || c == '[' || c == ']'; }

    // The length text takes once filtered: CR LF, a lone CR and a lone LF each become CR LF,
    // tabs and printable characters stay, the rest goes. Counting stops past most.
    int FilteredLength(const char* text, int most)
    {
        int count = 0;
        // Past most the count is only known to be too large, which is enough for Insert to refuse.
        // An a, a line feed and a b count 4, since the line feed becomes two characters.
        for (const char* c = text; *c && count <= most; c++)
        {
            if (*c == '\r')
            {
                count += 2;
                if (c[1] == '\n')
                    c++;
            }
            else if (*c == '\n')
                count += 2;
            else if (*c == '\t' || Printable(*c))
                count++;
        }
        return count;
    }
}

float RTextBoxFontCharWidth(char c, int font, float size)
{
    const cRFontFace* face = cRFont::Face(font);
    if (!face)
        return 0.0f;
    return std::trunc(face->m_Glyphs[cRFont::GlyphIndex(c)].m_Advance * face->m_AdvanceScale * size);
}

void cRTextBox::Init(char* storage, int capacity, int limit, int lines, bool readOnly)
{
    m_Text = storage;
    m_Capacity = capacity;
    // One byte stays free for the closing zero, whatever limit is asked for.
    m_Limit = std::min(limit, capacity - 1);
    m_Lines = lines;
    m_ReadOnly = readOnly ? 1 : 0;
    m_Focused = 0;
    m_CharWidth = RTextBoxFontCharWidth;
    const cRFontFace* face = cRFont::Face(RTEXTBOX_FONT);
    // One pixel of the line height is left as space: a face 40 units high gets size 10 / 40 =
    // 0.25. Without a usable face the size falls back to 0.3.
    m_Size = face && face->m_LineHeight > 0.0f ? (RTEXTBOX_LINE_HEIGHT - 1.0f) / face->m_LineHeight : 0.3f;
    m_X = m_Y = 0.0f;
    m_Width = 100.0f;
    // Writes a zero into the storage, so the pointer and the limit have to be set by now.
    SetText("");
}

void cRTextBox::Place(float x, float y, float width)
{
    m_X = x;
    m_Y = y;
    m_Width = width;
}

void cRTextBox::SetText(const char* text)
{
    // The text may already stand in the box's own storage.
    const size_t length = strnlen(text, (size_t)m_Limit);
    // Nothing is filtered here, so lone CRs or LFs can stay in the text, and a cut at the limit
    // can split a CR LF.
    memmove(m_Text, text, length);
    m_Length = (int)length;
    m_Text[m_Length] = 0;
    m_Caret = m_Anchor = 0;
    m_GoalColumn = -1;
    m_FirstLine = m_FirstColumn = 0;
    m_Blink = 0;
}

// --- lines -------------------------------------------------------------------------------

int cRTextBox::LineEndLength(int offset) const
{
    // Gives 2 for CR LF, 1 for a lone CR or LF, and 0 for other characters or an offset outside
    // the text, so callers can use it both as a test and as a step.
    if (offset < 0 || offset >= m_Length)
        return 0;
    if (m_Text[offset] == '\r')
        return offset + 1 < m_Length && m_Text[offset + 1] == '\n' ? 2 : 1;
    return m_Text[offset] == '\n' ? 1 : 0;
}

int cRTextBox::LineCount() const
{
    // An empty text has one line, and a text that ends in a line end has an empty last one.
    int lines = 1;
    for (int i = 0; i < m_Length;)
    {
        const int end = LineEndLength(i);
        lines += end ? 1 : 0;
        i += end ? end : 1;
    }
    return lines;
}

int cRTextBox::LineOf(int offset) const
{
    int line = 0;
    for (int i = 0; i < offset && i < m_Length;)
    {
        const int end = LineEndLength(i);
        if (end && i + end <= offset)
            line++;
        i += end ? end : 1;
    }
    return line;
}

int cRTextBox::LineStart(int line) const
{
    int i = 0;
    for (int l = 0; l < line; l++)
    {
        while (i < m_Length && !LineEndLength(i))
            i++;
        if (i >= m_Length)
            return m_Length;
        i += LineEndLength(i);
    }
    return i;
}

int cRTextBox::LineEnd(int line) const
{
    int i = LineStart(line);
    while (i < m_Length && !LineEndLength(i))
        i++;
    return i;
}

int cRTextBox::ColumnOf(int offset) const
{
    return offset - LineStart(LineOf(offset));
}

int cRTextBox::OffsetOfColumn(int line, int column) const
{
    // A column past the end of a shorter line lands on that line's end.
    return std::min(LineStart(line) + column, LineEnd(line));
}

// --- editing -----------------------------------------------------------------------------

void cRTextBox::SetCaret(int offset, bool extend)
{
    // Callers may pass an offset just outside the text, as the left key does with -1 at the start.
    offset = std::clamp(offset, 0, m_Length);
    if (offset > 0 && offset < m_Length && m_Text[offset - 1] == '\r' && m_Text[offset] == '\n')
        offset--;
    m_Caret = offset;
    if (!extend)
        m_Anchor = offset;
    m_Blink = 0;
}

bool cRTextBox::Replace(const char* text, int count)
{
    const int start = SelectionStart(), end = SelectionEnd();
    const int length = m_Length - (end - start) + count;
    // The limit is tested before the text is touched. With 10 characters, 3 selected and 2 coming
    // in, the new length is 9.
    if (length > m_Limit)
        return false;
    // The tail moves first to open the gap, with memmove because its old and new place can
    // overlap. The incoming text must not lie in this storage, as the move could overwrite it.
    memmove(m_Text + start + count, m_Text + end, (size_t)(m_Length - end));
    memcpy(m_Text + start, text, (size_t)count);
    m_Length = length;
    m_Text[m_Length] = 0;
    CaretAfterChange(start + count);
    return true;
}

void cRTextBox::Delete(int from, int to)
{
    memmove(m_Text + from, m_Text + to, (size_t)(m_Length - to));
    m_Length -= to - from;
    m_Text[m_Length] = 0;
    CaretAfterChange(from);
}

void cRTextBox::CaretAfterChange(int offset)
{
    // A shorter text can end above the view: the view follows the caret into it.
    SetCaret(offset, false);
    ScrollToCaret();
}

bool cRTextBox::Insert(const char* text)
{
    const int start = SelectionStart(), end = SelectionEnd();
    // The selection's characters count as free: with a limit of 10, a length of 9 and 3 selected,
    // 4 fit.
    const int room = m_Limit - (m_Length - (end - start));
    const int count = FilteredLength(text, room);
    if (count > room)
        return false;
    memmove(m_Text + start + count, m_Text + end, (size_t)(m_Length - end));
    char* write = m_Text + start;
    // This loop has to keep and expand the same characters as FilteredLength, or the copy would
    // not fill the gap exactly.
    for (const char* c = text; *c; c++)
    {
        if (*c == '\r' || *c == '\n')
        {
            *write++ = '\r';
            *write++ = '\n';
            if (*c == '\r' && c[1] == '\n')
                c++;
        }
        else if (*c == '\t' || Printable(*c))
            *write++ = *c;
    }
    m_Length = m_Length - (end - start) + count;
    m_Text[m_Length] = 0;
    CaretAfterChange(start + count);
    return true;
}

bool cRTextBox::Type(const char* text)
{
    if (m_ReadOnly)
        return false;
    // One unprintable character refuses the whole text before anything changes; tabs and line ends
    // come in through Key or Insert.
    for (const char* c = text; *c; c++)
        if (!Printable(*c))
            return false;
    return Insert(text);
}

bool cRTextBox::Paste()
{
    if (m_ReadOnly)
        return false;
    WinGetClipboardText(gClipboardText, sizeof gClipboardText);
    return Insert(gClipboardText);
}

void cRTextBox::Copy() const
{
    const int start = SelectionStart();
    const int count = std::min(SelectionEnd() - start, (int)sizeof gClipboardText - 1);
    if (count <= 0)
        return;
    memcpy(gClipboardText, m_Text + start, (size_t)count);
    gClipboardText[count] = 0;
    WinSetClipboardText(gClipboardText);
}

void cRTextBox::MoveLines(int lines, bool shift)
{
    const int line = LineOf(m_Caret);
    // The goal column outlives short lines: going down from column 12 through a line of 5
    // characters puts the caret at 5 and then at 12 again.
    const int column = m_GoalColumn >= 0 ? m_GoalColumn : ColumnOf(m_Caret);
    const int target = std::clamp(line + lines, 0, LineCount() - 1);
    SetCaret(OffsetOfColumn(target, column), shift);
    m_GoalColumn = column;
}

bool cRTextBox::Key(int key, bool shift)
{
    const bool editing = !m_ReadOnly;
    // Every key drops the goal column except the vertical moves, which put it back before
    // MoveLines reads it.
    const int goal = m_GoalColumn;
    m_GoalColumn = -1;
    bool done = true;
    switch (key)
    {
    case RTEXTBOX_KEY_LEFT:
        if (HasSelection() && !shift)
            SetCaret(SelectionStart(), false);
        else if (m_Caret >= 2 && m_Text[m_Caret - 2] == '\r' && m_Text[m_Caret - 1] == '\n')
            SetCaret(m_Caret - 2, shift);
        else
            SetCaret(m_Caret - 1, shift);
        break;
    case RTEXTBOX_KEY_RIGHT:
        // The step has to cover both characters of a CR LF: a step of one would end between them,
        // and SetCaret would put the caret back where it was.
        if (HasSelection() && !shift)
            SetCaret(SelectionEnd(), false);
        else
            SetCaret(m_Caret + std::max(1, LineEndLength(m_Caret)), shift);
        break;
    case RTEXTBOX_KEY_UP:
    case RTEXTBOX_KEY_DOWN:
        m_GoalColumn = goal;
        MoveLines(key == RTEXTBOX_KEY_UP ? -1 : 1, shift);
        break;
    case RTEXTBOX_KEY_PAGE_UP:
    case RTEXTBOX_KEY_PAGE_DOWN:
    {
        // One line of the old page stays in view: a box of 9 lines moves by 8.
        const int page = std::max(1, m_Lines - 1) * (key == RTEXTBOX_KEY_PAGE_UP ? -1 : 1);
        m_GoalColumn = goal;
        // The view moves by the page too, so a caret in view keeps its row until an end of the
        // text is met.
        m_FirstLine = std::clamp(m_FirstLine + page, 0, std::max(0, LineCount() - m_Lines));
        MoveLines(page, shift);
        break;
    }
    case RTEXTBOX_KEY_HOME:
        SetCaret(LineStart(LineOf(m_Caret)), shift);
        break;
    case RTEXTBOX_KEY_END:
        SetCaret(LineEnd(LineOf(m_Caret)), shift);
        break;
    case RTEXTBOX_KEY_BACKSPACE:
        if (!editing)
            done = false;
        else if (HasSelection())
            Delete(SelectionStart(), SelectionEnd());
        else if (m_Caret >= 2 && m_Text[m_Caret - 2] == '\r' && m_Text[m_Caret - 1] == '\n')
            Delete(m_Caret - 2, m_Caret);
        else if (m_Caret > 0)
            Delete(m_Caret - 1, m_Caret);
        break;
    case RTEXTBOX_KEY_DELETE:
        if (!editing)
            done = false;
        else if (HasSelection())
            Delete(SelectionStart(), SelectionEnd());
        else if (m_Caret < m_Length)
            Delete(m_Caret, m_Caret + std::max(1, LineEndLength(m_Caret)));
        break;
    case RTEXTBOX_KEY_RETURN:
        done = editing && Replace("\r\n", 2);
        break;
    case RTEXTBOX_KEY_TAB:
        done = editing && Replace("\t", 1);
        break;
    case RTEXTBOX_KEY_SELECT_ALL:
        m_Anchor = 0;
        m_Caret = m_Length;
        break;
    case RTEXTBOX_KEY_COPY:
        Copy();
        break;
    case RTEXTBOX_KEY_CUT:
        if (!editing)
            done = false;
        else if (HasSelection())
        {
            Copy();
            Delete(SelectionStart(), SelectionEnd());
        }
        break;
    case RTEXTBOX_KEY_PASTE:
        done = Paste();
        break;
    default:
        done = false;
        break;
    }
    // Runs for refused keys as well, so a view moved away by the wheel returns to the caret.
    ScrollToCaret();
    return done;
}

// --- view and pointer --------------------------------------------------------------------

float cRTextBox::CharWidth(char c) const
{
    if (!m_CharWidth)
        return 0.0f;
    // A tab has a fixed width and does not run on to a tab stop; DrawLine puts out the same number
    // of spaces.
    if (c == '\t')
        return RTEXTBOX_TAB_SPACES * m_CharWidth(' ', RTEXTBOX_FONT, m_Size);
    return m_CharWidth(ColourSwitch(c) ? ' ' : c, RTEXTBOX_FONT, m_Size);
}

void cRTextBox::ScrollToCaret()
{
    const int line = LineOf(m_Caret);
    if (line < m_FirstLine)
        m_FirstLine = line;
    else if (line >= m_FirstLine + m_Lines)
        m_FirstLine = line - m_Lines + 1;

    const int start = LineStart(line);
    const int column = m_Caret - start;
    if (column < m_FirstColumn)
        m_FirstColumn = column;
    const float room = m_Width - 2.0f * RTEXTBOX_INSET;
    // Drops characters on the left until the rest up to the caret fits. With 604 pixels of room
    // and 7 for each character, a caret at column 100 keeps 86 of them and makes the first column
    // 14. The second test ends the loop even when the room is negative.
    for (;;)
    {
        float width = 0.0f;
        for (int i = start + m_FirstColumn; i < m_Caret; i++)
            width += CharWidth(m_Text[i]);
        if (width <= room || m_FirstColumn >= column)
            break;
        m_FirstColumn++;
    }
}

bool cRTextBox::Contains(float x, float y) const
{
    return x >= m_X && x < m_X + m_Width && y >= m_Y && y < m_Y + Height();
}

int cRTextBox::OffsetAt(float x, float y) const
{
    // Uses floor and not a plain cast, so a pointer just above the box gives row -1 and not 0, and
    // a drag there moves up a line.
    const int row = (int)std::floor((y - m_Y) / RTEXTBOX_LINE_HEIGHT);
    const int line = std::clamp(m_FirstLine + row, 0, LineCount() - 1);
    const int start = LineStart(line), end = LineEnd(line);
    float pen = m_X + RTEXTBOX_INSET;
    for (int i = std::min(start + m_FirstColumn, end); i < end; i++)
    {
        const float width = CharWidth(m_Text[i]);
        // The left half of a character puts the caret before it, the right half after it.
        if (x < pen + width / 2.0f)
            return i;
        pen += width;
    }
    return end;
}

void cRTextBox::PointerDown(float x, float y, bool shift)
{
    m_Focused = 1;
    m_GoalColumn = -1;
    SetCaret(OffsetAt(x, y), shift);
}

void cRTextBox::PointerDrag(float x, float y)
{
    SetCaret(OffsetAt(x, y), true);
    // A pointer held just below the box reaches the next hidden line at each call, so the view
    // keeps scrolling until the text ends.
    ScrollToCaret();
}

void cRTextBox::Wheel(int notches)
{
    m_FirstLine = std::clamp(m_FirstLine - notches * RTEXTBOX_WHEEL_LINES, 0, std::max(0, LineCount() - m_Lines));
}

// --- drawing -------------------------------------------------------------------------------

void cRTextBox::DrawLine(int line, float y) const
{
    const int start = LineStart(line), end = LineEnd(line);
    const float room = m_Width - 2.0f * RTEXTBOX_INSET;
    char drawn[RTEXTBOX_DRAW_MAX + 1];
    int count = 0;
    float width = 0.0f, selectLeft = -1.0f, selectRight = -1.0f, caretX = -1.0f;
    const int selectStart = SelectionStart(), selectEnd = SelectionEnd();
    const cRFontFace* face = cRFont::Face(RTEXTBOX_FONT);
    const float baseline = y + std::round(m_Size * (face ? face->m_CapHeight : RTEXTBOX_LINE_HEIGHT - 2.0f)) + 1.0f;
    int i = std::min(start + m_FirstColumn, end);
    for (; i < end && count < RTEXTBOX_DRAW_MAX; i++)
    {
        const float w = CharWidth(m_Text[i]);
        // A character that would not fit whole is left out, and the drawn line ends there.
        if (width + w > room)
            break;
        if (i == m_Caret)
            caretX = width;
        if (i >= selectStart && i < selectEnd)
        {
            if (selectLeft < 0.0f)
                selectLeft = width;
            selectRight = width + w;
        }
        if (m_Text[i] == '\t')
            for (int s = 0; s < RTEXTBOX_TAB_SPACES && count < RTEXTBOX_DRAW_MAX; s++)
                drawn[count++] = ' ';
        else if (m_Text[i] == '_')
        {
            // The font has no underscore: a line under the space it takes.
            drawn[count++] = ' ';
            cRFont::QueueQuad(RTEXTBOX_SLOT_WHITE, m_X + RTEXTBOX_INSET + width, baseline, w, 1.5f, RBORDER_LAYER,
                              kText, RTEXTBOX_BLEND, 0);
        }
        else
            drawn[count++] = ColourSwitch(m_Text[i]) ? ' ' : m_Text[i];
        width += w;
    }
    // The loop does not visit the position after the last drawn character, which is where the
    // caret stands at a line's end.
    if (i == m_Caret && caretX < 0.0f)
        caretX = width;
    drawn[count] = 0;

    const float left = m_X + RTEXTBOX_INSET;
    // The caret shows for ticks 0 to 29 of the blink and is hidden for 30 to 59.
    if (m_Focused && caretX >= 0.0f && (m_Blink / RTEXTBOX_BLINK_TICKS) % 2 == 0)
        cRFont::QueueQuad(RTEXTBOX_SLOT_WHITE, left + caretX, y, 1.0f, RTEXTBOX_LINE_HEIGHT, RBORDER_LAYER, kCaret,
                          RTEXTBOX_BLEND, 0);
    if (count)
        cRFont::QueuePageText(drawn, RTEXTBOX_FONT, m_Size, left, y, RBORDER_LAYER, kText);
    if (selectLeft >= 0.0f)
        cRFont::QueueQuad(RTEXTBOX_SLOT_WHITE, left + selectLeft, y, selectRight - selectLeft, RTEXTBOX_LINE_HEIGHT,
                          RBORDER_LAYER, kSelection, RTEXTBOX_BLEND, 0);
}

void cRTextBox::Process()
{
    m_Blink++;
    if (!gPrintEnabled)
        return;
    const int lines = LineCount();
    // Stops early when fewer lines are left than the box can show.
    for (int row = 0; row < m_Lines && m_FirstLine + row < lines; row++)
        DrawLine(m_FirstLine + row, m_Y + row * RTEXTBOX_LINE_HEIGHT);
    cRFont::QueueQuad(RTEXTBOX_SLOT_BLACK, m_X, m_Y, m_Width, Height(), RBORDER_LAYER, kBackground, RTEXTBOX_BLEND, 0);
}
