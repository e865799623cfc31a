// The script dialogs' text box as a table of key, typing, clipboard and pointer sequences:
// the text, caret, selection and first line each ends with, and whether its last step was
// taken or refused (the owner's beep). Characters are 6 pixels wide here.

#include "editor/RTextBox.h"

#include "platform/win/Win.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
    // The arguments are ignored, so a column's place is simply 6 times its number and the expected
    // carets can be worked out by hand.
    float SixPixels(char, int, float) { return 6.0f; }

    // The box stands away from 0,0 so that a pointer position taken without subtracting the box's
    // corner would land in the wrong cell.
    const float kX = 100.0f, kY = 50.0f;

    // One row of the table. Offsets are bytes into the text, and a line end counts as two: in
    // "ab\r\ncd" the 'c' is at 4.
    struct Case
    {
        const char* m_Name;
        const char* m_Start;
        int m_Caret;          // the caret put there before the steps
        // Counted in bytes, CR and LF included: with "abc" and a limit of 4, RET is refused
        // because it would make 5.
        int m_Limit;
        int m_Lines;
        bool m_ReadOnly;
        const char* m_Clipboard;
        // Steps, space separated: key names (L R U D H E PU PD BS DEL RET TAB ALL COPY CUT
        // PASTE), "S+" before one for Shift, "t:TEXT" typed, "i:TEXT" inserted ('|' a LF),
        // "click:COLUMN,ROW", "sclick:COLUMN,ROW" with Shift, "drag:COLUMN,ROW", "wheel:N".
        const char* m_Steps;
        const char* m_Text;
        // The selection lies between caret and anchor, and equal values mean there is none. "H
        // S+E" in "ab\r\ncdef" leaves the anchor at 4 and the caret at 8, which selects "cdef".
        int m_EndCaret, m_EndAnchor, m_FirstLine;
        // Just the last step is judged, so a step whose refusal matters has to stand at the end of
        // its row.
        bool m_LastTaken;
        const char* m_EndClipboard;   // null: not looked at
    };

    // Expected offsets come from counting bytes. The pasted "a\r\nb\r\ncd\te\r\nf" is 13 long: six
    // letters, one tab and three line ends of two. One wheel notch moves three lines, so wheel:-1
    // over six lines with two shown goes from 0 to 3, while wheel:-5 over three lines stops at 1.
    // The literal is split after \x80 because the 'd' would otherwise be read as one more hex
    // digit of the escape.
    const Case kCases[] = {
        {"TypedLinesEndInCrLf", "", 0, 100, 5, false, "", "t:ab RET t:c", "ab\r\nc", 5, 5, 0, true, nullptr},
        {"BackspaceTakesTheWholeLineEnd", "ab\r\ncd", 4, 100, 5, false, "", "BS", "abcd", 2, 2, 0, true, nullptr},
        {"DeleteTakesTheWholeLineEnd", "ab\r\ncd", 2, 100, 5, false, "", "DEL", "abcd", 2, 2, 0, true, nullptr},
        {"BackspaceAtTheStartChangesNothing", "ab", 0, 100, 5, false, "", "BS", "ab", 0, 0, 0, true, nullptr},
        {"ArrowsStepOverALineEndAtOnce", "ab\r\ncd", 4, 100, 5, false, "", "L R R", "ab\r\ncd", 5, 5, 0, true,
         nullptr},
        {"UpAndDownKeepTheColumn", "abcd\r\nx\r\nabcd", 3, 100, 5, false, "", "D D U U", "abcd\r\nx\r\nabcd", 3, 3, 0,
         true, nullptr},
        {"DownOnTheLastLineStays", "ab\r\ncd", 5, 100, 5, false, "", "D", "ab\r\ncd", 5, 5, 0, true, nullptr},
        {"HomeAndEndOfTheCaretsLine", "ab\r\ncdef", 6, 100, 5, false, "", "H S+E", "ab\r\ncdef", 8, 4, 0, true,
         nullptr},
        {"ShiftSelectsAndTypingReplaces", "hello", 0, 100, 5, false, "", "S+R S+R t:J", "Jllo", 1, 1, 0, true,
         nullptr},
        {"TabIsKept", "ab", 1, 100, 5, false, "", "TAB", "a\tb", 2, 2, 0, true, nullptr},
        {"CutThenPasteTwice", "abc", 0, 100, 5, false, "", "ALL CUT PASTE PASTE", "abcabc", 6, 6, 0, true, "abc"},
        {"CopyLeavesTheText", "one two", 0, 100, 5, false, "", "S+R S+R S+R COPY E", "one two", 7, 7, 0, true,
         "one"},
        {"PasteMakesCrLfAndDropsTheRest", "", 0, 100, 5, false, "a\nb\rc\x01\x80" "d\te\r\nf", "PASTE",
         "a\r\nb\r\ncd\te\r\nf", 13, 13, 0, true, nullptr},
        {"PastePastTheLimitIsRefusedWhole", "abc", 3, 5, 5, false, "def", "PASTE", "abc", 3, 3, 0, false, nullptr},
        {"PasteReplacingTheSelectionMayFill", "abc", 0, 5, 5, false, "wxyz", "S+R S+R PASTE", "wxyzc", 4, 4, 0,
         true, nullptr},
        {"TypingAtTheLimitIsRefused", "abc", 3, 3, 5, false, "", "t:d", "abc", 3, 3, 0, false, nullptr},
        {"ReturnNeedsRoomForBothBytes", "abc", 3, 4, 5, false, "", "RET", "abc", 3, 3, 0, false, nullptr},
        {"AnInsertPastTheLimitIsRefusedWhole", "abc", 1, 6, 5, false, "", "i:1|2", "abc", 1, 1, 0, false,
         nullptr},
        {"TheCaretScrollsTheView", "1\r\n2\r\n3\r\n4\r\n5", 0, 100, 3, false, "", "D D D", "1\r\n2\r\n3\r\n4\r\n5", 9,
         9, 1, true, nullptr},
        {"UpScrollsBack", "1\r\n2\r\n3\r\n4\r\n5", 12, 100, 3, false, "", "U U U U", "1\r\n2\r\n3\r\n4\r\n5", 0, 0,
         0, true, nullptr},
        {"PageDownMovesCaretAndView", "1\r\n2\r\n3\r\n4\r\n5\r\n6", 0, 100, 3, false, "", "PD",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6", 6, 6, 2, true, nullptr},
        // A change that leaves the text shorter than the view brings the view back into it.
        {"TypingOverAllOfALongTextShowsIt", "", 0, 100, 20, false, "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n",
         "PASTE ALL t:x", "x", 1, 1, 0, true, nullptr},
        {"InsertingOverAllOfALongTextShowsIt", "1\r\n2\r\n3\r\n4\r\n5", 12, 100, 2, false, "", "E ALL i:ab", "ab",
         2, 2, 0, true, nullptr},
        {"TheWheelScrollsWithoutTheCaret", "1\r\n2\r\n3\r\n4\r\n5\r\n6", 0, 100, 2, false, "", "wheel:-1",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6", 0, 0, 3, true, nullptr},
        {"TheWheelStopsAtTheLastPage", "1\r\n2\r\n3", 0, 100, 2, false, "", "wheel:-5", "1\r\n2\r\n3", 0, 0, 1,
         true, nullptr},
        {"AClickPutsTheCaret", "abcd\r\nefgh", 0, 100, 5, false, "", "click:2,1", "abcd\r\nefgh", 8, 8, 0, true,
         nullptr},
        {"AClickPastTheLineEndsAtItsEnd", "ab\r\ncdef", 0, 100, 5, false, "", "click:9,0", "ab\r\ncdef", 2, 2, 0,
         true, nullptr},
        {"AClickBelowTheTextEndsOnTheLastLine", "ab\r\ncd", 0, 100, 5, false, "", "click:1,4", "ab\r\ncd", 5, 5, 0,
         true, nullptr},
        {"ADragSelects", "abcd\r\nefgh", 0, 100, 5, false, "", "click:1,0 drag:3,1", "abcd\r\nefgh", 9, 1, 0, true,
         nullptr},
        {"AShiftClickExtends", "abcdef", 1, 100, 5, false, "", "sclick:4,0", "abcdef", 4, 1, 0, true, nullptr},
        {"ADragBelowScrollsDown", "1\r\n2\r\n3\r\n4", 0, 100, 2, false, "", "click:0,0 drag:0,2", "1\r\n2\r\n3\r\n4",
         6, 0, 1, true, nullptr},
        {"AReadOnlyBoxRefusesTyping", "abc", 0, 100, 5, true, "", "t:x", "abc", 0, 0, 0, false, nullptr},
        {"AReadOnlyBoxRefusesPaste", "abc", 0, 100, 5, true, "zz", "PASTE", "abc", 0, 0, 0, false, nullptr},
        {"AReadOnlyBoxMovesAndCopies", "abc", 0, 100, 5, true, "", "S+E COPY", "abc", 3, 0, 0, true, "abc"},
    };

    // GoogleTest finds this by argument lookup, so it must stay in the namespace of Case; without
    // it a failure would dump the struct's bytes.
    void PrintTo(const Case& c, std::ostream* out) { *out << c.m_Name; }

    int KeyCode(const std::string& name)
    {
        static const struct
        {
            const char* m_Name;
            int m_Key;
        } kKeys[] = {
            {"L", RTEXTBOX_KEY_LEFT},        {"R", RTEXTBOX_KEY_RIGHT},    {"U", RTEXTBOX_KEY_UP},
            {"D", RTEXTBOX_KEY_DOWN},        {"H", RTEXTBOX_KEY_HOME},     {"E", RTEXTBOX_KEY_END},
            {"PU", RTEXTBOX_KEY_PAGE_UP},    {"PD", RTEXTBOX_KEY_PAGE_DOWN}, {"BS", RTEXTBOX_KEY_BACKSPACE},
            {"DEL", RTEXTBOX_KEY_DELETE},    {"RET", RTEXTBOX_KEY_RETURN}, {"TAB", RTEXTBOX_KEY_TAB},
            {"ALL", RTEXTBOX_KEY_SELECT_ALL}, {"COPY", RTEXTBOX_KEY_COPY},  {"CUT", RTEXTBOX_KEY_CUT},
            {"PASTE", RTEXTBOX_KEY_PASTE},
        };
        for (const auto& key : kKeys)
            if (name == key.m_Name)
                return key.m_Key;
        // A non-fatal failure, since the ASSERT macros cannot be used in a function that returns a
        // value. The test is marked failed and the run goes on with key 0.
        ADD_FAILURE() << "no key " << name;
        return 0;
    }

    // The middle of a character cell of the box.
    void CellPoint(const std::string& at, float* x, float* y)
    {
        // The point lies one pixel inside the cell's left edge, nearer to that edge than to the
        // next one, so a click puts the caret before the character. "2,1" gives x = 100 + 2 + 12 +
        // 1 = 115 and the second row; in "abcd\r\nefgh" that is offset 6 + 2 = 8.
        const size_t comma = at.find(',');
        *x = kX + 2.0f + 6.0f * std::stof(at.substr(0, comma)) + 1.0f;
        *y = kY + RTEXTBOX_LINE_HEIGHT * std::stof(at.substr(comma + 1)) + 3.0f;
    }

    // The step's own result: false for a refused one.
    bool Apply(cRTextBox& box, const std::string& step)
    {
        float x = 0.0f, y = 0.0f;
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test. The prefixes are tried before the key names, which are what is left over.
        if (step.rfind("t:", 0) == 0)
            return box.Type(step.substr(2).c_str());
        if (step.rfind("i:", 0) == 0)
        {
            std::string text = step.substr(2);
            // Steps are split at white space, so a line feed could not be written in one directly.
            for (char& c : text)
                if (c == '|')
                    c = '\n';
            return box.Insert(text.c_str());
        }
        if (step.rfind("click:", 0) == 0 || step.rfind("sclick:", 0) == 0)
        {
            // Cutting after the colon serves both spellings, "click:" and "sclick:"; the first
            // letter then tells whether Shift is held.
            CellPoint(step.substr(step.find(':') + 1), &x, &y);
            // Pointer and wheel calls yield no result here, so such a step counts as taken.
            box.PointerDown(x, y, step[0] == 's');
            return true;
        }
        if (step.rfind("drag:", 0) == 0)
        {
            CellPoint(step.substr(5), &x, &y);
            box.PointerDrag(x, y);
            return true;
        }
        if (step.rfind("wheel:", 0) == 0)
        {
            box.Wheel(std::stoi(step.substr(6)));
            return true;
        }
        if (step.rfind("S+", 0) == 0)
            return box.Key(KeyCode(step.substr(2)), true);
        return box.Key(KeyCode(step), false);
    }

    // Makes CR, LF and tab visible, so that a failed comparison prints on one line and shows which
    // half of a line end is absent.
    std::string Shown(const std::string& text)
    {
        std::string out;
        for (char c : text)
            out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t")
                                                                                              : std::string(1, c);
        return out;
    }

    class TextBoxTest : public testing::TestWithParam<Case>
    {
    protected:
        // The switch holds for the whole process, so it is turned on before each case and off
        // again after it.
        void SetUp() override { WinUseOwnClipboard(true); }
        void TearDown() override { WinUseOwnClipboard(false); }
    };
}

TEST_P(TextBoxTest, EndsAsExpected)
{
    const Case& c = GetParam();
    // Larger than the highest limit in the table, 100, so a refusal comes from m_Limit and not
    // from the storage running out.
    std::vector<char> storage(256);
    cRTextBox box;
    box.Init(storage.data(), (int)storage.size(), c.m_Limit, c.m_Lines, c.m_ReadOnly);
    // Set before the text and the steps, because caret, clicks and scrolling all depend on the
    // character width.
    box.m_CharWidth = SixPixels;
    box.Place(kX, kY, 200.0f);
    box.SetText(c.m_Start);
    box.SetCaret(c.m_Caret, false);
    // Done for every row, even with an empty string, so that no row can paste what an earlier one
    // copied.
    WinSetClipboardText(c.m_Clipboard);

    std::istringstream steps(c.m_Steps);
    std::string step;
    // Overwritten by each step, so after the loop it holds the last step's result.
    bool taken = true;
    while (steps >> step)
        taken = Apply(box, step);

    EXPECT_EQ(Shown(box.Text()), Shown(c.m_Text));
    // The box's own count is held against the terminated string, which would show the two drifting
    // apart after an edit.
    EXPECT_EQ(box.Length(), (int)strlen(c.m_Text));
    EXPECT_EQ(box.m_Caret, c.m_EndCaret);
    EXPECT_EQ(box.m_Anchor, c.m_EndAnchor);
    EXPECT_EQ(box.m_FirstLine, c.m_FirstLine);
    EXPECT_EQ(taken, c.m_LastTaken);
    if (c.m_EndClipboard)
    {
        char clipboard[64];
        WinGetClipboardText(clipboard, sizeof clipboard);
        EXPECT_STREQ(clipboard, c.m_EndClipboard);
    }
}

// GoogleTest wants names that are unique and made of letters, digits and underscores; a new row's
// m_Name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Sequences, TextBoxTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.m_Name); });

// A long line scrolls sideways to keep the caret inside the box and back at its start.
TEST(TextBoxViewTest, ALongLineScrollsSideways)
{
    char storage[128];
    cRTextBox box;
    box.Init(storage, sizeof storage, 100, 3, false);
    box.m_CharWidth = SixPixels;
    box.Place(kX, kY, 64.0f);   // 10 characters fit
    // Twenty characters in a view of ten: with the caret after the last one, the first column
    // shown is 20 - 10 = 10.
    box.SetText("0123456789abcdefghij");
    box.Key(RTEXTBOX_KEY_END, false);
    EXPECT_EQ(box.m_FirstColumn, 10);
    box.Key(RTEXTBOX_KEY_HOME, false);
    EXPECT_EQ(box.m_FirstColumn, 0);
}

// A text longer than the limit is cut to it when set.
TEST(TextBoxViewTest, SetTextCutsToTheLimit)
{
    // The storage has room for all eight letters, so it is the limit of 4 that cuts the text.
    char storage[16];
    cRTextBox box;
    box.Init(storage, sizeof storage, 4, 3, false);
    box.SetText("abcdefgh");
    EXPECT_STREQ(box.Text(), "abcd");
    EXPECT_EQ(box.LineCount(), 1);
}
