// What sits on top of the plain border: the text box, the tooltip and the sparkles.

#include "core/RBorder.h"

#include "core/RBorderManager.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"
#include "shell/RString.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#define REDIT_MAX_LENGTH (RBORDER_EDIT_AREA - 2)   // room for the caret and the end
// Added to m_Blink on each EditText call that goes on editing; the caret flips once the sum passes
// 1, which takes twelve or thirteen calls.
#define REDIT_BLINK_STEP (1.0f / 12.0f)
// With m_Divisor at 1 the pointer has to rest on the border for about 120 ToolTipProcess calls
// before the tooltip shows; a divisor of 2 doubles that.
#define RTOOLTIP_RATE (1.0f / 120.0f)
#define RTOOLTIP_FADE_STEP (1.0f / 12.0f)
#define RTOOLTIP_STYLE 12
#define RTOOLTIP_NEAR_SPLIT_Y 320.0f   // lower on the screen a near tooltip goes above its owner
#define RTOOLTIP_SCREEN_NO_SECOND_TEXT 20

namespace
{
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

    // A caption stores a line break as '>'. EditKey inserts that character and EditText counts it
    // without going through here, so a different mark has to be changed in all three places.
    bool IsLineBreak(char c) { return c == '>'; }

    // Gives the index of the first character of the cursor's line: in "ab>cd" a cursor at 4 gives
    // 3, and one at 1 gives 0.
    int LineStart(const char* text, int cursor)
    {
        while (cursor > 0 && !IsLineBreak(text[cursor - 1]))
            cursor--;
        return cursor;
    }

    // Gives the index of the '>' that closes the cursor's line, or length on the last line, so the
    // result may point at the terminating zero.
    int LineEnd(const char* text, int length, int cursor)
    {
        while (cursor < length && !IsLineBreak(text[cursor]))
            cursor++;
        return cursor;
    }

    // Opens a gap at the index by moving the tail together with its terminating zero, hence the +
    // 1. There is no bounds check here: the caller compares the length with m_MaxLength first.
    void Insert(char* text, int* length, int at, char c)
    {
        memmove(text + at + 1, text + at, (size_t)(*length - at + 1));
        text[at] = c;
        (*length)++;
    }

    // Closes the gap over one character; the length - at bytes moved include the terminating zero.
    // The index has to be below length, which EditKey checks before each call.
    void Erase(char* text, int* length, int at)
    {
        memmove(text + at, text + at + 1, (size_t)(*length - at));
        (*length)--;
    }

    bool IsWordChar(char c) { return c != ' ' && !IsLineBreak(c); }
}

// --- text entry ---

void cRBorder::StartEdit(int maxLength, const char* defaultText, uint32_t options, uint32_t options2, float maxWidth,
                         int maxLines)
{
    // Prepares three copies of the text beside the visible caption: the default for an empty
    // finish, the start for Escape, and the plain text without its caret that EditText works on.
    if (IsNone())
        return;
    m_Edit.m_Options = options;
    m_Edit.m_Options2 = options2;
    m_Edit.m_MaxWidth = maxWidth;
    m_Edit.m_MaxLines = maxLines;
    // Limits what may be typed, not what is there already: a starting text longer than m_MaxLength
    // stays whole, and EditKey then refuses further characters until it is shorter.
    m_Edit.m_MaxLength = std::clamp(maxLength, 0, REDIT_MAX_LENGTH);
    Rstrlcpy(m_Text + REDIT_DEFAULT, RBORDER_EDIT_AREA, defaultText ? defaultText : "");
    // The caption may be longer than an area: the text is cut to what the box can hold.
    m_Text[REDIT_MAX_LENGTH] = 0;
    Rstrlcpy(m_Text + REDIT_START, RBORDER_EDIT_AREA, m_Text);
    Rstrlcpy(m_Text + REDIT_PLAIN_TEXT, RBORDER_EDIT_AREA, m_Text);
    int length = (int)strlen(m_Text);
    m_Edit.m_Cursor = length;
    m_Edit.m_Length = length;
    // The caret starts behind the last character. The cut above leaves the two bytes needed for it
    // and the new terminating zero.
    m_Text[length] = '|';
    m_Text[length + 1] = 0;
    m_Edit.m_CaretVisible = 1;
    m_Edit.m_Blink = 0.0f;
    m_Edit.m_BlinkStep = REDIT_BLINK_STEP;
    // The box must be laid out before the OK button is placed, because PlaceOkButton reads its
    // position and width.
    Layout();
    if (options & (REDIT_OK_RIGHT | REDIT_OK_LEFT))
    {
        // A box whose editing is started again may still have its button, so that one goes before
        // the handle is reused.
        if (m_Edit.m_OkButton)
            m_Manager->KillBorder(&m_Edit.m_OkButton);
        m_Edit.m_OkButton = m_Manager->NewBorder(&m_Edit.m_OkButton);
        // The position is provisional: a button on the left needs its own width, which is known
        // after its text is set. PlaceOkButton then puts it beside the box.
        m_Edit.m_OkButton->InitText(RBORDER_HOVER | RBORDER_CLICKABLE, 0, "OK", m_Style, 0.0f, 0.0f,
                                    RBORDER_ALIGN_NONE, 0.0f);
        PlaceOkButton();
    }
}

// Runs at the start and again on each editing step, so the button follows the box as typing
// changes its width. With box x 100, width 200 and both margins 8, the right side gives 316; on
// the left a button 30 wide lands at 46. If both sides are asked for, the right one wins.
void cRBorder::PlaceOkButton()
{
    cRBorder* ok = m_Edit.m_OkButton;
    if (!ok || ok->IsNone())
        return;
    ok->m_RequestY = m_RequestY;
    if (m_Edit.m_Options & REDIT_OK_RIGHT)
        ok->m_RequestX = m_X + m_Width + m_Margin + ok->m_Margin;
    else
        ok->m_RequestX = m_X - ok->m_Width - m_Margin - 2.0f * ok->m_Margin;
    ok->Layout();
}

// Puts one line under the box saying how many letters fit. While the note exists further refusals
// keep it; EditText removes it when a key is taken or the editing finishes.
void cRBorder::ShowEditNote()
{
    if (m_Edit.m_Note)
        return;
    char note[64];
    if (m_Edit.m_Options & REDIT_SINGLE_LINE)
        snprintf(note, sizeof note, "Names are at most %d letters", m_Edit.m_MaxLength);
    else
        snprintf(note, sizeof note, "At most %d letters fit here", m_Edit.m_MaxLength);
    cRBorder* border = m_Manager->NewBorder(&m_Edit.m_Note);
    m_Edit.m_Note = border;
    // The x given here is replaced below, since centring needs the note's own width. A note 260
    // wide under a box at 100 that is 200 wide moves to 70.
    border->InitText(RBORDER_NO_FRAME, RBORDER2_UNHOVERABLE, note, m_Style, m_X, m_Y + m_Height + 2.0f * m_Margin,
                     RBORDER_ALIGN_NONE, 0.0f);
    // Centred under the box.
    border->m_RequestX = m_X + (m_Width - border->m_Width) / 2.0f;
    border->Layout();
}

// Applies one key to the caller's plain text and knows nothing of the caret character. The cursor
// stays within 0 and length. The cases work on the local c, which is stored after the switch, so a
// case has to break and not return.
void cRBorder::EditKey(int key, char* text, int* length, int* cursor, bool ctrl)
{
    uint32_t options = m_Edit.m_Options;
    int c = *cursor;
    switch (key)
    {
    case RKEY_CTRL_RETURN:
        // A refused line break beeps but does not set m_Refused, so it brings up no note.
        if ((options & (REDIT_NO_SPACES | REDIT_NAME | REDIT_SINGLE_LINE)) || *length >= m_Edit.m_MaxLength)
            m_Manager->m_Host->PlaySound(RBORDER_SFX_BEEP, RBorderBeepFrequency());
        else
            Insert(text, length, c++, '>');
        break;
    case RKEY_LEFT:
        if (c > 0)
            c--;
        // After the single step left, Ctrl skips separators and then goes to the start of the
        // word: in "ab cd" a cursor at 5 goes to 3, and from 3 to 0.
        if (ctrl)
        {
            while (c > 0 && !IsWordChar(text[c]))
                c--;
            while (c > 0 && IsWordChar(text[c - 1]))
                c--;
        }
        break;
    case RKEY_RIGHT:
        // Ctrl passes the rest of the word and the separators after it, so it stops at the start
        // of the next word: in "ab cd" from 0 to 3.
        if (ctrl)
        {
            while (c < *length && IsWordChar(text[c]))
                c++;
            while (c < *length && !IsWordChar(text[c]))
                c++;
        }
        else if (c < *length)
            c++;
        break;
    case RKEY_UP:
    case RKEY_DOWN:
    {
        // Up and down keep the column where the other line is long enough. In "abcd>ef" a cursor
        // at 7 is column 2 of the second line, and up takes it to 2.
        int start = LineStart(text, c);
        int column = c - start;
        int target;
        if (key == RKEY_UP)
        {
            // On the first line there is nowhere to go up to, and the cursor stays.
            if (start == 0)
                break;
            target = LineStart(text, start - 1);
        }
        else
        {
            int end = LineEnd(text, *length, c);
            // The line ends with the text, so this is the last line and down does nothing.
            if (end >= *length)
                break;
            target = end + 1;
        }
        // A shorter line stops the cursor at its end: in "abcd>ef" down from 3 would reach 8 and
        // is held at 7.
        c = std::min(target + column, LineEnd(text, *length, target));
        break;
    }
    case RKEY_END: c = LineEnd(text, *length, c); break;
    case RKEY_HOME: c = LineStart(text, c); break;
    case RKEY_BACKSPACE:
    case RKEY_DELETE:
        // With Ctrl either key empties the whole text.
        if (ctrl)
        {
            text[0] = 0;
            *length = 0;
            c = 0;
        }
        else if (key == RKEY_BACKSPACE && c > 0)
            Erase(text, length, --c);
        else if (key == RKEY_DELETE && c < *length)
            Erase(text, length, c);
        break;
    case RKEY_NONE:
    case RKEY_RETURN:
    case RKEY_ESCAPE:
    case RKEY_F1:
    case RKEY_PAGE_DOWN:
    case RKEY_PAGE_UP:
        // No editing action; they are not characters either.
        break;
    default:
        // The length is tested before the filters below, so a full text beeps even for a character
        // that the options would have dropped silently.
        if (*length >= m_Edit.m_MaxLength)
        {
            // Refused, not cut: the player hears it, reads why under the box and the log says so.
            m_Manager->m_Host->PlaySound(RBORDER_SFX_BEEP, RBorderBeepFrequency());
            RShellWarning("The text can hold at most %d characters; '%c' was not taken", m_Edit.m_MaxLength, key);
            m_Edit.m_Refused = 1;
            break;
        }
        if (key == ' ' && (options & REDIT_NO_SPACES))
            break;
        if ((key == ',' || key == '.' || key == '\\') && (options & REDIT_NAME))
            break;
        Insert(text, length, c++, (char)key);
        break;
    }
    *cursor = c;
}

// One editing step: fetch the plain text, turn clicks and Escape into Return, then either finish
// or apply the key, undo what does not fit, and write the caption back with its caret. The plain
// copy in m_Text carries the text from one call to the next.
void cRBorder::EditText()
{
    cRBorderManager* manager = m_Manager;
    // While a click is pending the key is not handled and the caret stands still.
    if (manager->ClickPending())
        return;
    const cRBorderInput& input = manager->m_Input;
    uint32_t options = m_Edit.m_Options;
    int key = input.m_Key;

    // The text without its caret, and as it was for an undo.
    char text[RBORDER_EDIT_AREA];
    char before[RBORDER_EDIT_AREA];
    Rstrlcpy(text, sizeof text, m_Text + REDIT_PLAIN_TEXT);
    int length = (int)strlen(text);
    int cursor = std::clamp(m_Edit.m_Cursor, 0, length);
    memcpy(before, text, (size_t)length + 1);
    int cursorBefore = cursor;
    // Kept so that the width limit below can tell a key that widened the box from one that
    // narrowed it.
    float widthBefore = m_Width;

    // A click on the box itself counts as Return. Both flags are cleared so that the same click is
    // not taken again on the next call.
    if ((m_BorderFlags & RBORDER_CLICKED) || (m_BorderFlags2 & RBORDER2_ENTRY_CLICKED))
    {
        m_BorderFlags &= ~RBORDER_CLICKED;
        m_BorderFlags2 &= ~RBORDER2_ENTRY_CLICKED;
        key = RKEY_RETURN;
    }
    if (m_Edit.m_OkButton && !m_Edit.m_OkButton->IsNone())
    {
        PlaceOkButton();
        if (m_Edit.m_OkButton->m_BorderFlags & RBORDER_CLICKED)
        {
            m_Edit.m_OkButton->m_BorderFlags &= ~RBORDER_CLICKED;
            key = RKEY_RETURN;
        }
    }
    // Escape brings back the starting text and then runs as Return, so it finishes the entry too.
    // With REDIT2_KEEP_ON_RETURN the text is restored and editing goes on.
    if (key == RKEY_ESCAPE)
    {
        cursor = 0;
        Rstrlcpy(text, sizeof text, m_Text + REDIT_START);
        length = (int)strlen(text);
        key = RKEY_RETURN;
    }
    if (options & REDIT_PLAIN)
    {
        // Escape has already become Return at this point, so this filter lets it through.
        bool taken = isalnum(key) || key == ' ' || (key >= RKEY_BACKSPACE && key <= RKEY_RETURN) || key == RKEY_END ||
                     key == RKEY_HOME || key == RKEY_PAGE_DOWN || key == RKEY_PAGE_UP;
        if (!taken)
            key = RKEY_NONE;
    }

    if (key == RKEY_RETURN && !(m_Edit.m_Options2 & REDIT2_KEEP_ON_RETURN))
    {
        if (length == 0 && (options & REDIT_NOT_EMPTY))
        {
            // Refused: the text and caret as they were, and editing goes on.
            Rstrlcpy(text, sizeof text, before);
            length = (int)strlen(text);
            cursor = cursorBefore;
        }
        else
        {
            // An empty text that is allowed finishes as the default given to StartEdit.
            if (length == 0)
                Rstrlcpy(text, sizeof text, m_Text + REDIT_DEFAULT);
            // The finished caption is written without a caret. The return below matters for this:
            // going on to writeCaption would put one back.
            Rstrlcpy(m_Text, RBORDER_EDIT_AREA, text);
            Rstrlcpy(m_Text + REDIT_PLAIN_TEXT, RBORDER_EDIT_AREA, text);
            // Measured again because the default may have taken the place of the typed text.
            m_Edit.m_Length = (int)strlen(text);
            m_Edit.m_Cursor = m_Edit.m_Length;
            manager->DelayClick(this, RBORDER_TEXT_FINISHED, 0);
            Layout();
            if (m_Edit.m_OkButton)
                manager->KillBorder(&m_Edit.m_OkButton);
            if (m_Edit.m_Note)
                manager->KillBorder(&m_Edit.m_Note);
            m_BorderFlags &= ~RBORDER_TEXT_ENTRY;
            return;
        }
    }
    else
    {
        // Cleared before each key, so that afterwards it speaks for this key alone.
        m_Edit.m_Refused = 0;
        EditKey(key, text, &length, &cursor, (input.m_Held & RPAD_CTRL) != 0);
        // The line saying why stays until a key is taken.
        if (m_Edit.m_Refused)
            ShowEditNote();
        else if (key != RKEY_NONE && m_Edit.m_Note)
            manager->KillBorder(&m_Edit.m_Note);
    }

    // A name cannot begin with spaces. They are cut off and the cursor moves along: "  Bo" with
    // the cursor at 3 becomes "Bo" with the cursor at 1.
    if (options & REDIT_NAME)
    {
        int spaces = 0;
        while (spaces < length && text[spaces] == ' ')
            spaces++;
        if (spaces > 0)
        {
            memmove(text, text + spaces, (size_t)(length - spaces + 1));
            length -= spaces;
            cursor = std::max(0, cursor - spaces);
        }
    }

    // Joins the text before the cursor, the caret and the rest: "abc" with the cursor at 1 shows
    // as "a|bc". In the dark half of the blink a space stands in for the caret. The captures are
    // references, so after an undo it writes the restored text.
    auto writeCaption = [this, &text, &length, &cursor]() {
        memcpy(m_Text, text, (size_t)cursor);
        m_Text[cursor] = m_Edit.m_CaretVisible ? '|' : ' ';
        memcpy(m_Text + cursor + 1, text + cursor, (size_t)(length - cursor) + 1);
        Layout();
    };
    // The limits below compare m_Width, so the new text must be laid out before they are tested.
    writeCaption();

    if (strcmp(text, before) != 0)
    {
        bool undo = false;
        // A box that is already too wide still accepts keys that make it no wider; otherwise the
        // player could not delete the surplus. A limit of 0 means none.
        if (m_Edit.m_MaxWidth != 0.0f && m_Width > m_Edit.m_MaxWidth && m_Width > widthBefore)
        {
            RShellLog("Width Max %f\n", (double)m_Width);
            undo = true;
        }
        else if (m_Edit.m_MaxLines != -1 && (int)std::count(text, text + length, '>') > m_Edit.m_MaxLines)
        {
            // The limit counts line breaks, not lines: a value of 2 lets through two breaks and so
            // three lines. -1 turns it off.
            RShellLog("New line max %f\n", (double)m_Edit.m_MaxLines);
            undo = true;
        }
        if (undo)
        {
            memcpy(text, before, sizeof before);
            length = (int)strlen(text);
            cursor = cursorBefore;
            manager->m_Host->PlaySound(RBORDER_SFX_BEEP, RBorderBeepFrequency());
            // Lays the old text out again, since m_Width still belongs to the rejected one.
            writeCaption();
        }
    }

    m_Edit.m_Blink += m_Edit.m_BlinkStep;
    if (m_Edit.m_Blink > 1.0f)
    {
        m_Edit.m_Blink = 0.0f;
        m_Edit.m_CaretVisible = !m_Edit.m_CaretVisible;
    }
    if (options & REDIT_NAME)
    {
        // Each letter after a space becomes a capital and the others small, so "rED bALL" turns
        // into "Red Ball". The cast to unsigned char is needed because toupper and tolower do not
        // accept negative values.
        bool wordStart = true;
        for (int i = 0; i < length; i++)
        {
            unsigned char c = (unsigned char)text[i];
            text[i] = (char)(wordStart ? toupper(c) : tolower(c));
            wordStart = c == ' ';
        }
    }
    m_Edit.m_Cursor = cursor;
    m_Edit.m_Length = length;
    Rstrlcpy(m_Text + REDIT_PLAIN_TEXT, RBORDER_EDIT_AREA, text);
    // Written a second time so that the changed capitals and the new blink state show.
    writeCaption();
}

// --- tooltips ---

void cRBorder::SetToolTip(const char* text, uint32_t options, const char* secondText)
{
    if (IsNone())
        return;
    // A tooltip still on screen has the old text, so it goes before the state starts over.
    CloseToolTip();
    m_ToolTip.m_State = RTOOLTIP_IDLE;
    m_ToolTip.m_Timer = 0.0f;
    m_ToolTip.m_Rate = RTOOLTIP_RATE;
    m_ToolTip.m_Options = options;
    m_ToolTip.m_Owner = this;
    Rstrlcpy(m_ToolTip.m_Text, sizeof m_ToolTip.m_Text, text ? text : "");
    m_ToolTip.m_SecondText[0] = 0;
    if (secondText)
    {
        m_ToolTip.m_Options |= RTOOLTIP_SECOND_TEXT;
        Rstrlcpy(m_ToolTip.m_SecondText, sizeof m_ToolTip.m_SecondText, secondText);
    }
}

// Keeps a pointer that already rests on the border from starting the count; it has to leave and
// come back. A tooltip that is showing is left alone.
void cRBorder::HoldToolTipUntilLeft()
{
    if (IsNone() || m_ToolTip.m_State == RTOOLTIP_SHOWN)
        return;
    m_ToolTip.m_State = RTOOLTIP_AWAIT_LEAVE;
    m_ToolTip.m_Timer = 0.0f;
}

// Fills the timer instead of showing the tooltip itself. The next ToolTipProcess call shows it if
// the pointer is over the border, and otherwise drops back to idle.
void cRBorder::ShowToolTipNow()
{
    if (m_ToolTip.m_State != RTOOLTIP_IDLE && m_ToolTip.m_State != RTOOLTIP_COUNTING)
        return;
    m_ToolTip.m_Timer = 1.0f;
    m_ToolTip.m_State = RTOOLTIP_COUNTING;
    m_Manager->m_ClickCooldown = 0;
}

void cRBorder::ShowToolTip()
{
    cRBorderManager* manager = m_Manager;
    cRBorderToolTip& tip = m_ToolTip;
    bool inactive = (m_BorderFlags & RBORDER_INACTIVE) && !(m_BorderFlags & RBORDER_WAS_INACTIVE);
    const char* text = tip.m_Text;
    if (inactive)
    {
        // An inactive border has something to say only through its second text. Without one the
        // timer restarts while the state stays at counting, so the check comes round again after a
        // full wait.
        if (!(tip.m_Options & RTOOLTIP_SECOND_TEXT) || manager->m_Host->ScreenState() == RTOOLTIP_SCREEN_NO_SECOND_TEXT)
        {
            tip.m_Timer = 0.0f;
            return;
        }
        text = tip.m_SecondText;
        manager->m_Host->PlaySound(RBORDER_SFX_CLICK, RBorderBeepFrequency());
    }
    if (!text[0])
    {
        tip.m_Timer = 0.0f;
        return;
    }
    tip.m_State = RTOOLTIP_SHOWN;
    manager->m_Host->CountToolTipShown();
    if (tip.m_Border)
    {
        RShellError("Tool tip overload");
        return;
    }
    cRBorder* border = manager->NewBorder(&tip.m_Border);
    tip.m_Border = border;
    uint32_t options = tip.m_Options;
    // The owner's middle decides: at y 300 with height 60 it lies at 330, past the split, so the
    // tooltip goes above.
    if (options & RTOOLTIP_NEAR)
        options |= m_RequestY + m_Height / 2.0f < RTOOLTIP_NEAR_SPLIT_Y ? RTOOLTIP_BELOW : RTOOLTIP_ABOVE;
    bool atOwnerX = (options & (RTOOLTIP_BELOW_LEFT | RTOOLTIP_ABOVE_LEFT)) &&
                    !(options & (RTOOLTIP_AT_POINTER | RTOOLTIP_BELOW | RTOOLTIP_ABOVE));
    // Centre positions are measured from x 320. An unaligned border at x 100 with width 80 has its
    // centre at 140, which gives -180.
    float centre;
    switch (m_Alignment)
    {
    case RBORDER_ALIGN_CENTRE: centre = m_AlignX; break;
    case RBORDER_ALIGN_RIGHT: centre = m_AlignX - m_Width / 2.0f; break;
    case RBORDER_ALIGN_LEFT: centre = m_AlignX + m_Width / 2.0f; break;
    default: centre = m_Width / 2.0f + m_RequestX - 320.0f; break;
    }
    int alignment = atOwnerX ? RBORDER_ALIGN_NONE : RBORDER_ALIGN_CENTRE;
    float x = atOwnerX ? m_RequestX : 0.0f;
    float alignX = atOwnerX ? 0.0f : centre;
    // The text is set before the y is chosen, because a tooltip above its owner needs its own
    // height.
    border->InitText(RBORDER_LIT, RBORDER2_OWN_FRAME, text, RTOOLTIP_STYLE, x, 0.0f, alignment, alignX);
    if (options & RTOOLTIP_AT_POINTER)
        border->m_RequestY = manager->m_Input.m_PointerY + 64.0f;
    else if (options & (RTOOLTIP_ABOVE | RTOOLTIP_ABOVE_LEFT))
        border->m_RequestY = m_RequestY - m_FrameInset - border->m_Height - border->m_FrameInset;
    else
        border->m_RequestY = m_RequestY + m_Height + m_FrameInset + border->m_FrameInset;
    border->m_OwnFade = 0.0f;
    border->m_OwnFadeSpeed = RTOOLTIP_FADE_STEP;
    // A sprite without a frame is corrected by its hit inset: up for RTOOLTIP_BELOW and down for
    // the other placements, which brings a tooltip above or below closer to the owner.
    if (IsSprite() && (m_BorderFlags & RBORDER_NO_FRAME))
        border->m_RequestY += (options & RTOOLTIP_BELOW) ? -m_SpriteHitInset : m_SpriteHitInset;
    border->Layout();
}

// Runs the tooltip's states: idle until the pointer arrives, counting while it rests, shown until
// it leaves and the fade ends, then idle again. The state set by HoldToolTipUntilLeft leads back
// to idle once the pointer is gone.
void cRBorder::ToolTipProcess()
{
    cRBorderToolTip& tip = m_ToolTip;
    // Without a place the tooltip never shows.
    if (!(tip.m_Options & RTOOLTIP_PLACES))
        return;
    const cRBorderInput& input = m_Manager->m_Input;
    bool over = (m_BorderFlags & RBORDER_POINTER_OVER) != 0;
    switch (tip.m_State)
    {
    case RTOOLTIP_IDLE:
        if (over)
        {
            tip.m_Timer = 0.0f;
            tip.m_State = RTOOLTIP_COUNTING;
        }
        break;
    case RTOOLTIP_COUNTING:
    {
        if (!over)
        {
            tip.m_State = RTOOLTIP_IDLE;
            break;
        }
        bool inactive = (m_BorderFlags & RBORDER_INACTIVE) && !(m_BorderFlags & RBORDER_WAS_INACTIVE);
        // A middle press, or a left press on a border that does not react to clicks, shows the
        // tooltip at once.
        if ((input.m_Pressed & RPAD_MOUSE_MIDDLE) ||
            ((input.m_Pressed & RPAD_MOUSE_LEFT) && (inactive || !(m_BorderFlags & RBORDER_CLICKABLE))))
            tip.m_Timer = 1.0f;
        tip.m_Timer += tip.m_Rate / m_Manager->m_Divisor;
        if (tip.m_Timer >= 1.0f)
            ShowToolTip();
        break;
    }
    case RTOOLTIP_AWAIT_LEAVE:
        if (!over)
            tip.m_State = RTOOLTIP_IDLE;
        break;
    case RTOOLTIP_SHOWN:
        if (over || !tip.m_Border)
            break;
        // Fades out at twice the stored speed, about six calls from full with a divisor of 1. If
        // the pointer comes back in time the tooltip is kept.
        tip.m_Border->m_OwnFade -= 2.0f * tip.m_Border->m_OwnFadeSpeed / m_Manager->m_Divisor;
        if (tip.m_Border->m_OwnFade < 0.0f)
        {
            m_Manager->KillBorder(&tip.m_Border);
            tip.m_State = RTOOLTIP_IDLE;
        }
        break;
    }
}

// --- sparkles ---

namespace
{
    // Taking Rrand() as 0 to 32767, this is the timer step for a wait of 180 to 240 Process calls.
    float SparkleWait() { return 1.0f / (((float)Rrand() / 32768.0f + 3.0f) * 60.0f); }
}

void cRBorderSparkle::Start(cRBorder* border)
{
    // One sparkle for each 1024 units of area, within the limits: a border of 256 by 32 asks for
    // 8.
    m_Count = std::clamp((int)(border->m_Width * border->m_Height / 1024.0f), 2, RBORDER_SPARKLES);
    m_State = 1;
    for (cRSparkle& sparkle : m_Sparkles)
    {
        sparkle.m_Owner = border;
        sparkle.m_State = 1;
        sparkle.m_Size = 0.0f;
        sparkle.m_TargetSize = 0.0f;
        sparkle.m_Angle = 0.0f;
        sparkle.m_Spin = 0.0f;
        // Random starting points and steps, for waits of up to 240 calls, keep the sparkles from
        // appearing together.
        sparkle.m_Timer = (float)Rrand() / 32768.0f;
        sparkle.m_TimerStep = 1.0f / (((float)Rrand() * 3.0f / 32768.0f + 1.0f) * 60.0f);
    }
}

// Each sparkle waits in state 1, grows in state 2, shrinks in state 4 and waits again. The owner
// pointer is followed on each call, so the border has to outlive its sparkles.
void cRBorderSparkle::Process()
{
    if (m_State != 1)
        return;
    for (int i = 0; i < m_Count; i++)
    {
        cRSparkle& sparkle = m_Sparkles[i];
        cRBorder* border = sparkle.m_Owner;
        cRBorderManager* manager = border->m_Manager;
        // fmod keeps the sign of the angle, so a negative one is lifted by a full turn to stay
        // within 0 and two pi.
        sparkle.m_Angle = std::fmod(sparkle.m_Angle + sparkle.m_Spin, kTwoPi);
        if (sparkle.m_Angle < 0.0f)
            sparkle.m_Angle += kTwoPi;
        bool drawn = false;
        switch (sparkle.m_State)
        {
        case 1:
            // On an unlit or inactive border the wait stands still, while sparkles already visible
            // run to their end.
            if (!(border->m_BorderFlags & RBORDER_LIT) || (border->m_BorderFlags & RBORDER_INACTIVE))
                break;
            sparkle.m_Timer += sparkle.m_TimerStep;
            if (sparkle.m_Timer > 1.0f)
            {
                sparkle.m_State = 2;
                sparkle.m_Size = 0.0f;
                sparkle.m_TargetSize = 0.9f;
                sparkle.m_Angle = (float)(Rrand() - 16384) * 0.0001917476f;
                float s = (float)(Rrand() - 16384) / 16384.0f;
                // s lies between -1 and 1, so a full turn takes 240 to 360 calls, in either
                // direction.
                sparkle.m_Spin = kTwoPi / ((s + 5.0f) * 60.0f) * (Rrand() & 1 ? 1.0f : -1.0f);
                sparkle.m_Timer = 0.0f;
                sparkle.m_TimerStep = 1.0f;
                // Picks a point in the middle 80 percent: for a border at x 50 with width 200,
                // between 70 and 230. The point is absolute and does not move with the border
                // afterwards.
                sparkle.m_X = (float)Rrand() * 0.8f * border->m_Width / 32768.0f + border->m_X + 0.1f * border->m_Width;
                sparkle.m_Y =
                    (float)Rrand() * 0.8f * border->m_Height / 32768.0f + border->m_Y + 0.1f * border->m_Height;
                // Sizes spread evenly around 18, from 0 to almost 36.
                sparkle.m_PixelSize = (float)(Rrand() - 16384) * 0.0010986328f + 18.0f;
            }
            break;
        case 2:
            // Covers a tenth of the remaining way per call, so growing to 0.9 takes 43 calls
            // before the 0.01 test passes.
            sparkle.m_Size += (sparkle.m_TargetSize - sparkle.m_Size) * 0.1f;
            if (std::fabs(sparkle.m_Size - sparkle.m_TargetSize) < 0.01f)
            {
                sparkle.m_TargetSize = 0.0f;
                sparkle.m_State = 4;
            }
            drawn = true;
            break;
        case 4:
            sparkle.m_Size += (sparkle.m_TargetSize - sparkle.m_Size) * 0.1f;
            drawn = true;
            if (std::fabs(sparkle.m_Size - sparkle.m_TargetSize) < 0.01f)
            {
                sparkle.m_State = 1;
                sparkle.m_Size = 0.0f;
                sparkle.m_Timer = 0.0f;
                sparkle.m_TimerStep = SparkleWait();
            }
            break;
        }
        if (!drawn || !gPrintEnabled)
            continue;
        cRColour colour = border->m_FrameColour;
        colour.a = border->m_FrameColour.a * sparkle.m_Size * 0.72f * manager->m_FadeAlpha * border->m_OwnFade;
        float a = sparkle.m_PixelSize * sparkle.m_Size;
        // Two copies share one centre, the first at half size. The larger one turns the other way
        // at double speed; as the factor is whole, wrapping the angle causes no jump.
        manager->m_Printer.m_QueueSprite(RBORDER_SLOT_TWINKLE, sparkle.m_X - a / 4.0f, sparkle.m_Y - a / 4.0f, a / 2.0f,
                                         a / 2.0f, RBORDER_LAYER, colour, 0.0f, 0.0f, 1.0f, 1.0f, 10, sparkle.m_Angle,
                                         0);
        manager->m_Printer.m_QueueSprite(RBORDER_SLOT_TWINKLE, sparkle.m_X - a / 2.0f, sparkle.m_Y - a / 2.0f, a, a,
                                         RBORDER_LAYER, colour, 0.0f, 0.0f, 1.0f, 1.0f, 10, -2.0f * sparkle.m_Angle, 0);
    }
}
