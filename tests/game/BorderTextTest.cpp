/*
 * Feeds an editable text box one key a tick and checks what comes of it: the text, the caret, the
 * beeps, the note under a full box, the OK button and the end of the editing. Box() builds a
 * caption and starts editing on it, Type() puts keys into the host's input and ticks, and the
 * tests then read EditedText(), m_Edit and the flags. The table tests kill their box and tick
 * before the next row, because the rows share the one m_Box pointer. Line breaks inside the text
 * are written as '>'.
 */
#include "core/RBorderManager.h"

#include "tests/game/BorderTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // One key a tick; a key above 0xff is that key with Ctrl held.
    constexpr int CTRL = 0x100;

    class TextBoxTest : public BorderFixture
    {
    public:
        void SetUp() override
        {
            BorderFixture::SetUp();
            SettleFade();
            // Away from the boxes, so no click lands on them.
            m_Host.m_Input.m_PointerX = 5.0f;
            m_Host.m_Input.m_PointerY = 470.0f;
        }

        // Text() has to come first, as StartEdit() works on the border it puts into m_Box and
        // takes the caption as the starting text, with the caret behind it. By default 40 letters
        // fit, -1 sets no limit on line breaks and 0 sets none on the width. "Player" is the text
        // that Return fills in when the box is empty.
        cRBorder* Box(const char* caption, uint32_t options, int maxLength = 40, int maxLines = -1,
                      float maxWidth = 0.0f)
        {
            Text(&m_Box, caption, 1, 100, 100, RBORDER_CLICKABLE | RBORDER_TEXT_ENTRY);
            m_Box->StartEdit(maxLength, "Player", options, 0, maxWidth, maxLines);
            return m_Box;
        }

        // Splits each code into the low byte for m_Key and bit 0x100 for the held pad: 'a' | CTRL
        // is 0x161 and gives key 0x61 with RPAD_CTRL. Key codes must fit in 8 bits, or the mask
        // would cut them. Each key needs its own Tick(), since the next one overwrites m_Key.
        void Type(const std::vector<int>& keys)
        {
            for (int key : keys)
            {
                m_Host.m_Input.m_Key = key & 0xff;
                m_Host.m_Input.m_Held = (key & CTRL) ? RPAD_CTRL : 0;
                Tick();
            }
            m_Host.m_Input.m_Held = 0;
        }

        // The cast keeps letters above 0x7f positive. As a signed char, 0xE9 would become -23,
        // whose bit 0x100 is set, and Type() would take it for a Ctrl key.
        static std::vector<int> Keys(const char* text)
        {
            std::vector<int> keys;
            for (const char* c = text; *c; c++)
                keys.push_back((unsigned char)*c);
            return keys;
        }

        // m_Sounds keeps growing as the host plays, so a test that expects an exact count clears
        // it before building its box.
        int Beeps() const
        {
            int count = 0;
            for (auto& [effect, frequency] : m_Host.m_Sounds)
                count += effect == RBORDER_SFX_BEEP;
            return count;
        }

        cRBorder* m_Box = nullptr;
    };

    TEST_F(TextBoxTest, KeystrokeScriptsGiveTheirTextAndCaret)
    {
        // The caret starts behind the last letter, and up and down go by column. In "abcd>ef>ghij"
        // it starts at 12, column 4 of a line that begins at 8; up goes to the line that begins at
        // 5, which has only 2 letters, so it stops at 7. From column 2 the same key gives 5 + 2 =
        // 7 and then 0 + 2 = 2.
        struct Case
        {
            const char* m_Name;
            const char* m_Start;
            uint32_t m_Options;
            int m_MaxLength;
            std::vector<int> m_Keys;
            const char* m_Text;
            // Counts the characters before the caret, '>' included, so it runs from 0 to the
            // length of the text. For "ad" with left, b, c it goes 2, 1, 2, 3.
            int m_Cursor;
        } cases[] = {
            {"name case", "", REDIT_NAME, 40, Keys(" bob smith"), "Bob Smith", 9},
            {"name case lowers", "", REDIT_NAME, 40, Keys("mcDONALD jr"), "Mcdonald Jr", 11},
            {"name refuses , . \\", "", REDIT_NAME, 40, Keys("a,b.c\\d"), "Abcd", 4},
            {"no spaces", "", REDIT_NO_SPACES, 40, Keys("a b c"), "abc", 3},
            {"plain refuses signs", "", REDIT_PLAIN, 40, Keys("ab!?c 1"), "abc 1", 5},
            {"maximum length", "", 0, 3, Keys("abcdef"), "abc", 3},
            {"typed at the caret", "ad", 0, 40, {RKEY_LEFT, 'b', 'c'}, "abcd", 3},
            {"backspace and delete", "abcd", 0, 40, {RKEY_LEFT, RKEY_LEFT, RKEY_BACKSPACE, RKEY_DELETE}, "ad", 1},
            {"ctrl backspace clears", "abcd", 0, 40, {RKEY_BACKSPACE | CTRL}, "", 0},
            {"ctrl delete clears", "abcd", 0, 40, {RKEY_HOME, RKEY_DELETE | CTRL}, "", 0},
            {"left stops at 0", "ab", 0, 40, {RKEY_LEFT, RKEY_LEFT, RKEY_LEFT}, "ab", 0},
            {"right stops at the end", "ab", 0, 40, {RKEY_RIGHT}, "ab", 2},
            {"word left", "one two three", 0, 40, {RKEY_LEFT | CTRL}, "one two three", 8},
            {"word left twice", "one two three", 0, 40, {RKEY_LEFT | CTRL, RKEY_LEFT | CTRL}, "one two three", 4},
            {"word right", "one two three", 0, 40, {RKEY_HOME, RKEY_RIGHT | CTRL}, "one two three", 4},
            {"word right to the end", "one two", 0, 40, {RKEY_LEFT, RKEY_RIGHT | CTRL}, "one two", 7},
            {"up to a shorter line", "abcd>ef>ghij", 0, 40, {RKEY_UP}, "abcd>ef>ghij", 7},
            {"up keeps the column", "abcd>ef>ghij", 0, 40, {RKEY_LEFT, RKEY_LEFT, RKEY_UP, RKEY_UP},
             "abcd>ef>ghij", 2},
            {"up on the first line", "abcd>ef", 0, 40, {RKEY_UP, RKEY_UP, RKEY_UP}, "abcd>ef", 2},
            {"down keeps the column", "abcd>ef>ghij", 0, 40, {RKEY_HOME, RKEY_UP, RKEY_UP, RKEY_RIGHT, RKEY_DOWN,
             RKEY_DOWN}, "abcd>ef>ghij", 9},
            {"down on the last line", "ab>cd", 0, 40, {RKEY_DOWN}, "ab>cd", 5},
            {"home and end of the line", "ab>cdef>g", 0, 40, {RKEY_UP, RKEY_HOME}, "ab>cdef>g", 3},
            {"end of the line", "ab>cdef>g", 0, 40, {RKEY_UP, RKEY_HOME, RKEY_END}, "ab>cdef>g", 7},
            {"ctrl return breaks the line", "ab", 0, 40, {RKEY_CTRL_RETURN, 'c'}, "ab>c", 4},
            {"no break on one line", "ab", REDIT_SINGLE_LINE, 40, {RKEY_CTRL_RETURN}, "ab", 2},
            {"keys without an edit", "ab", 0, 40, {RKEY_F1, RKEY_PAGE_UP, RKEY_PAGE_DOWN}, "ab", 2},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            Box(c.m_Start, c.m_Options, c.m_MaxLength);
            Type(c.m_Keys);
            EXPECT_STREQ(m_Box->EditedText(), c.m_Text);
            EXPECT_EQ(m_Box->m_Edit.m_Cursor, c.m_Cursor);
            EXPECT_TRUE(m_Box->m_BorderFlags & RBORDER_TEXT_ENTRY);
            // The caption shows the text with the caret (or its blank) at the cursor.
            std::string caption = m_Box->m_Text;
            // The caret takes up one character, so "abc" shows as four. This must be an ASSERT:
            // with a shorter caption the index below could lie past its end.
            ASSERT_EQ(caption.size(), strlen(c.m_Text) + 1);
            EXPECT_TRUE(caption[(size_t)c.m_Cursor] == '|' || caption[(size_t)c.m_Cursor] == ' ');
            m_Manager->KillBorder(&m_Box);
            Tick();
        }
    }

    TEST_F(TextBoxTest, EditsPastTheLinesOrTheWidthAreUndoneWithABeep)
    {
        struct Case
        {
            // Counts breaks, not lines: 0 keeps the text on one line, 1 allows two lines, and -1
            // sets no limit.
            int m_MaxLines;
            // Compared with the text as it would be after the key. With 36, "abc|" is 32 wide and
            // stays; d would make it 40 and is taken back, and e and f meet the same text again,
            // which gives three beeps.
            float m_MaxWidth;
            std::vector<int> m_Keys;
            const char* m_Text;
            const char* m_Message;
            int m_Beeps;
        } cases[] = {
            {0, 0.0f, {RKEY_CTRL_RETURN}, "ab", "New line max 0.000000\n", 1},
            {1, 0.0f, {RKEY_CTRL_RETURN, 'c', RKEY_CTRL_RETURN}, "ab>c", "New line max 1.000000\n", 1},
            {-1, 0.0f, {RKEY_CTRL_RETURN, RKEY_CTRL_RETURN}, "ab>>", nullptr, 0},
            // 8 pixels a letter in style 1, the caret included: "abcd|" is 40 wide.
            {-1, 36.0f, Keys("cdef"), "abc", "Width Max 40.000000\n", 3},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Text);
            LogCapture log;
            m_Host.m_Sounds.clear();
            Box("ab", 0, 40, c.m_MaxLines, c.m_MaxWidth);
            Type(c.m_Keys);
            EXPECT_STREQ(m_Box->EditedText(), c.m_Text);
            EXPECT_EQ(Beeps(), c.m_Beeps);
            for (auto& [effect, frequency] : m_Host.m_Sounds)
            {
                EXPECT_GE(frequency, 17500);
                EXPECT_LT(frequency, 22500);
            }
            if (c.m_Message)
            {
                EXPECT_NE(log.Text().find(c.m_Message), std::string::npos);
            }
            m_Manager->KillBorder(&m_Box);
            Tick();
        }
    }

    TEST_F(TextBoxTest, AKeyRefusedByAFullBoxIsExplainedUnderTheBoxUntilTheNextKey)
    {
        struct Case
        {
            uint32_t m_Options;
            int m_MaxLength;
            const char* m_Note;
            bool m_Centred;   // false: wider than the box, it is kept inside the screen
        } cases[] = {
            {REDIT_SINGLE_LINE, 31, "Names are at most 31 letters", true},
            {REDIT_PLAIN | REDIT_SINGLE_LINE, 31, "Names are at most 31 letters", true},
            {0, 3, "At most 3 letters fit here", false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Note);
            LogCapture log;
            m_Host.m_Sounds.clear();
            Box("", c.m_Options, c.m_MaxLength);
            Type(Keys(std::string((size_t)c.m_MaxLength, 'a').c_str()));
            EXPECT_EQ(m_Box->m_Edit.m_Note, nullptr);
            EXPECT_EQ(Beeps(), 0);

            Type(Keys("b"));
            EXPECT_EQ(strlen(m_Box->EditedText()), (size_t)c.m_MaxLength);
            EXPECT_EQ(Beeps(), 1);
            EXPECT_NE(log.Text().find("'b' was not taken"), std::string::npos);
            cRBorder* note = m_Box->m_Edit.m_Note;
            ASSERT_NE(note, nullptr);
            EXPECT_STREQ(note->m_Text, c.m_Note);
            // Below the box, centred on it, inside the screen and never under the pointer.
            EXPECT_GE(note->m_ScreenY, m_Box->m_ScreenY + m_Box->m_Height);
            // Allows a gap of less than one box height and four margins under the box. With a
            // height of 20 and a margin of 4, the note's top must lie at least 20 and less than 56
            // below the box's top.
            EXPECT_LT(note->m_ScreenY, m_Box->m_ScreenY + 2.0f * m_Box->m_Height + 4.0f * m_Box->m_Margin);
            EXPECT_GE(note->m_ScreenX, 0.0f);
            if (c.m_Centred)
                EXPECT_NEAR(note->m_ScreenX + note->m_Width / 2.0f, m_Box->m_ScreenX + m_Box->m_Width / 2.0f, 1.0f);
            EXPECT_TRUE(note->m_BorderFlags2 & RBORDER2_UNHOVERABLE);

            // A tick without a key keeps it; a second refused key keeps the one line.
            Tick();
            Type(Keys("c"));
            // Comparing the pointers shows that the second refusal reused the note instead of
            // putting another one up.
            EXPECT_EQ(m_Box->m_Edit.m_Note, note);
            EXPECT_EQ(Beeps(), 2);

            // The next key that is taken takes the line away.
            Type({RKEY_BACKSPACE});
            EXPECT_EQ(m_Box->m_Edit.m_Note, nullptr);
            Tick();
            EXPECT_TRUE(note->IsFree());
            m_Manager->KillBorder(&m_Box);
            Tick();
        }

        // Finishing the text, or the box killed, takes a shown line along.
        for (bool finish : {true, false})
        {
            SCOPED_TRACE(finish ? "finished" : "killed");
            Box("abc", REDIT_SINGLE_LINE, 3);
            Type(Keys("d"));
            cRBorder* note = m_Box->m_Edit.m_Note;
            ASSERT_NE(note, nullptr);
            if (finish)
            {
                Type({RKEY_RETURN});
                EXPECT_FALSE(m_Box->m_BorderFlags & RBORDER_TEXT_ENTRY);
                EXPECT_EQ(m_Box->m_Edit.m_Note, nullptr);
            }
            m_Manager->KillBorder(&m_Box);
            Tick();
            Tick();
            EXPECT_TRUE(note->IsFree());
        }
    }

    TEST_F(TextBoxTest, ReturnAndEscapeEndTheEditing)
    {
        struct Case
        {
            const char* m_Name;
            const char* m_Start;
            uint32_t m_Options;
            std::vector<int> m_Keys;
            bool m_Finished;
            // What is left in the box: Return on an empty text puts in the default given by Box(),
            // and Escape drops the typed c and d for the text the editing began with.
            const char* m_Text;
        } cases[] = {
            {"return", "ab", 0, {'c', RKEY_RETURN}, true, "abc"},
            {"empty gets the default", "ab", 0, {RKEY_BACKSPACE | CTRL, RKEY_RETURN}, true, "Player"},
            {"empty refused", "ab", REDIT_NOT_EMPTY, {RKEY_BACKSPACE | CTRL, RKEY_RETURN}, false, ""},
            {"escape restores", "ab", 0, {'c', 'd', RKEY_ESCAPE}, true, "ab"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            Box(c.m_Start, c.m_Options);
            Type(c.m_Keys);
            EXPECT_STREQ(m_Box->EditedText(), c.m_Text);
            EXPECT_EQ((m_Box->m_BorderFlags & RBORDER_TEXT_ENTRY) == 0, c.m_Finished);
            if (c.m_Finished)
            {
                // The caption has lost its caret; the owner hears of it after the delayed click.
                EXPECT_STREQ(m_Box->m_Text, c.m_Text);
                EXPECT_FALSE(m_Box->m_BorderFlags & RBORDER_TEXT_FINISHED);
                // RBORDER_TEXT_FINISHED comes only after a delay; 20 ticks are an upper limit for
                // it, not its exact length.
                for (int i = 0; i < 20; i++)
                    Tick();
                EXPECT_TRUE(m_Box->m_BorderFlags & RBORDER_TEXT_FINISHED);
            }
            m_Manager->KillBorder(&m_Box);
            for (int i = 0; i < 5; i++)
                Tick();
        }
    }

    TEST_F(TextBoxTest, AnOkButtonBesideTheBoxEndsTheEditingAndGoesWithIt)
    {
        Box("ab", REDIT_OK_RIGHT);
        cRBorder* ok = m_Box->m_Edit.m_OkButton;
        ASSERT_NE(ok, nullptr);
        EXPECT_STREQ(ok->m_Text, "OK");
        Type(Keys("cd"));
        EXPECT_GT(ok->m_ScreenX, m_Box->m_ScreenX + m_Box->m_Width);
        EXPECT_EQ(ok->m_RequestY, m_Box->m_RequestY);
        ok->m_BorderFlags |= RBORDER_CLICKED;
        Tick();
        EXPECT_FALSE(m_Box->m_BorderFlags & RBORDER_TEXT_ENTRY);
        EXPECT_STREQ(m_Box->EditedText(), "abcd");
        EXPECT_EQ(m_Box->m_Edit.m_OkButton, nullptr);
        Tick();
        EXPECT_TRUE(ok->IsFree());

        // A box killed while editing takes its button along.
        m_Manager->KillBorder(&m_Box);
        Tick();
        Box("ab", REDIT_OK_LEFT);
        ok = m_Box->m_Edit.m_OkButton;
        ASSERT_NE(ok, nullptr);
        // No tick lies between Box() and this check, so the button has to be in its place as soon
        // as StartEdit() returns.
        EXPECT_LT(ok->m_ScreenX + ok->m_Width, m_Box->m_ScreenX);
        m_Manager->KillBorder(&m_Box);
        Tick();
        Tick();
        EXPECT_TRUE(ok->IsFree());
    }

    TEST_F(TextBoxTest, LongCaptionsAndLengthsAreCutToTheBox)
    {
        std::string caption(4000, 'x');
        Text(&m_Box, caption.c_str(), 1, 100, 100, RBORDER_CLICKABLE | RBORDER_TEXT_ENTRY);
        m_Box->StartEdit(5000, "Player", 0, 0, 0.0f, -1);
        // RBORDER_EDIT_AREA has to hold the letters, one caret and the terminator. That leaves
        // RBORDER_EDIT_AREA - 2 for the letters, however many were asked for.
        EXPECT_EQ(m_Box->m_Edit.m_MaxLength, RBORDER_EDIT_AREA - 2);
        EXPECT_EQ(strlen(m_Box->EditedText()), (size_t)(RBORDER_EDIT_AREA - 2));
        EXPECT_EQ(strlen(m_Box->m_Text), (size_t)(RBORDER_EDIT_AREA - 1));
        Type(Keys("yy"));
        EXPECT_EQ(strlen(m_Box->EditedText()), (size_t)(RBORDER_EDIT_AREA - 2));
        // The default text lies in the same m_Text buffer, so it shows whether the caption or the
        // typed letters ran over into it.
        EXPECT_STREQ(m_Box->m_Text + REDIT_DEFAULT, "Player");
    }

    TEST_F(TextBoxTest, TheCaretBlinksAndNothingIsTypedWhileAClickWaits)
    {
        Box("ab", 0);
        std::string seen;
        for (int i = 0; i < 30; i++)
        {
            Tick();
            // Index 2 is the caret's place behind "ab". The 30 ticks must be long enough to meet
            // both the caret and its blank.
            seen += m_Box->m_Text[2];
        }
        EXPECT_NE(seen.find('|'), std::string::npos);
        EXPECT_NE(seen.find(' '), std::string::npos);

        cRBorder* other = nullptr;
        Text(&other, "Other", 1, 300, 300);
        // The click waits on another border, and still the box takes no keys: a pending click
        // holds back typing wherever it is aimed. It has to last through both ticks of Type().
        m_Manager->DelayClick(other, RBORDER_CLICKED, 0);
        Type(Keys("cd"));
        EXPECT_STREQ(m_Box->EditedText(), "ab");
    }
}
