// The script editor and scripting help panels over the editor of the game loaded from the
// shipped data: what each snippet inserts and where the caret lands, the help line, OK
// writing the slot back while the close box and a reopen do not, the editor's level
// changes, the slot's limit, damaged settings, the line numbers, and the help's page,
// place and single panel.

#include "editor/REditor.h"

#include "game/RGame.h"
#include "platform/win/Win.h"
#include "play/RScriptEngine.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RString.h"
#include "tests/game/EditorFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    // Drives the script editor panel and its help panel inside a running level editor and checks
    // what reaches the text box, the level's script slot and the saved settings. SetUp makes a
    // three-level set, selects its first level and starts the editor. The tests then fill a slot,
    // open the panel on it and feed input through Step, which runs one editor tick. Input arrives
    // as flags set on borders, as typed text or keys, or as a pointer. The panel edits its own
    // copy of the slot, so text has to be in the slot before OpenScriptEditor, and edits reach it
    // through OK.
    class ScriptEditorTest : public EditorGameFixture
    {
    protected:
        void SetUp() override
        {
            EditorGameFixture::SetUp();
            // A fatal assertion in the base SetUp only returns from that function, so without this
            // check the lines below would go on with a game that may not exist.
            if (HasFatalFailure())
                return;
            SkipWelcomeAndTips(gConfig.m_Players[0]);
            // gConfig is global and the panel stores its place and selections there, so these are
            // cleared to make each test start from the default place and the first entries.
            gConfig.m_ScriptEditorPlaced = 0;
            gConfig.m_ScriptHelpPlaced = 0;
            gConfig.m_ScriptEditorSelectionByte = 0;
            gConfig.m_ScriptEditorSelection = 0;
            gConfig.m_ScriptEditorPlacement[11] = 0;
            // The snippet test reads the clipboard back. TearDown turns this off again.
            WinUseOwnClipboard(true);
            ASSERT_NO_FATAL_FAILURE(MakeSet("Mine", 3));
            Position(Sets().FindLevelSet("Mine"), 1, "Mine");
            Editor().m_ReturnState = SCREEN_MAIN_MENU;
            m_Game->m_Screen.SetState(SCREEN_EDITOR_RUN);
            Editor().Start();
            Step();
        }
        void TearDown() override
        {
            // TearDown also runs when SetUp stopped early, so both the game and an active editor
            // are checked before leaving.
            if (m_Game && m_Game->m_Editor.m_Active)
                Leave();
            WinUseOwnClipboard(false);
            EditorGameFixture::TearDown();
        }

        cRScriptEditor& Panel() { return m_Game->m_Editor.m_ScriptEditor; }
        // Looks the slot up in the current level record on each call, so after a reload it shows
        // the new record's text and not the old one's.
        cRScript& Slot(int k) { return Level().m_File.m_Scripts[k]; }

        // One editor tick with this input for the panels.
        void Step(const cRScriptEditorInput& input = {})
        {
            // The editor's own input is emptied so that only the panel's input and the border
            // flags act in this tick.
            Editor().m_Input = {};
            Panel().m_Input = input;
            Editor().Step();
            FreeDying();
        }
        // Marks the border as clicked without moving any pointer, then runs the tick that answers
        // it. The null check returns from Click alone, so the calling test carries on after the
        // failure is recorded.
        void Click(cRBorder* border, bool right = false)
        {
            ASSERT_NE(border, nullptr);
            border->m_BorderFlags |= right ? RBORDER_RIGHT_CLICKED : RBORDER_CLICKED;
            Step();
        }
        void Type(const char* text)
        {
            cRScriptEditorInput input = {};
            Rstrlcpy(input.m_Typed, sizeof input.m_Typed, text);
            Step(input);
        }
        // Sends one key in a tick of its own, so a sequence of calls is handled strictly in order.
        void Key(int key)
        {
            cRScriptEditorInput input = {};
            input.m_KeyCount = 1;
            input.m_Keys[0] = key;
            Step(input);
        }
        void SetSlot(int k, const char* text, int trigger = 0)
        {
            Rstrlcpy(Slot(k).m_Text, sizeof Slot(k).m_Text, text);
            for (int& value : Slot(k).m_Values)
                value = 0;
            // The trigger is kept in two values that must agree. The OK test starts both at 1 and
            // expects both to be 2 after one click.
            Slot(k).m_Values[RSCRIPT_VALUE_TRIGGER] = Slot(k).m_Values[RSCRIPT_VALUE_ORB] = trigger;
        }
        int LiveBorders(const char* caption)
        {
            int count = 0;
            // Borders that are no longer live are passed over, so a count of 1 after a reopen
            // shows that the earlier panel's title is gone.
            for (const cRBorder& border : m_Game->m_BorderManager.m_Borders)
                if (border.IsLive() && strcmp(border.m_Text, caption) == 0)
                    count++;
            return count;
        }
        int SnippetButton(const char* caption)
        {
            for (int i = 0; i < RSCRIPTEDIT_SNIPPET_BUTTONS; i++)
                if (strcmp(gScriptSnippetButtons[i].m_Caption, caption) == 0)
                    return i;
            // An unknown caption fails the test but still returns a valid index, so the caller can
            // index the button array.
            ADD_FAILURE() << "no snippet " << caption;
            return 0;
        }
        std::string BoxText() { return Panel().m_Box.Text(); }

    };
}

TEST_F(ScriptEditorTest, EachSnippetGoesOnALineOfItsOwnWithTheCaretWhereTheArgumentGoes)
{
    struct Case
    {
        const char* what;
        const char* start;
        // The caret is an offset in characters, with CR and LF counting as one each.
        int caret;
        int guest;
        const char* button;   // null: the list's snippet
        int listIndex;
        const char* text;
        // For "Wait(1);" and its line end the text is 10 long, so 2 back is offset 8, just after
        // the semicolon. For "Complete();" it is 13 long, so 4 back is offset 9, between the
        // parentheses.
        int endCaret;         // counted back from the end of the text
    };
    // The guest index picks what replaces _X. Indices 0, 8 and 16 give _O, _* and _L, while from
    // 17 on the marker's number is the index less 16: 17 gives 1, 28 gives 12 and 40 gives 24. A
    // _G or _S already in the caption stays as it is.
    const Case cases[] = {
        {"an empty script starts on the first line", "", 0, 0, "Wait(1);", 0, "Wait(1);\r\n", 2},
        {"a last line without its end gets one first", "Wait(1);", 0, 0, "Wait(1);", 0, "Wait(1);\r\nWait(1);\r\n", 2},
        {"a last line ending in a space is not broken", "Stop(); ", 8, 0, "Wait(0.5);", 0, "Stop(); Wait(0.5);\r\n",
         2},
        {"below the caret's line, not at the caret", "Aa\r\nBb", 1, 0, "Message(\"\");", 0,
         "Aa\r\nMessage(\"\");\r\nBb", 7},
        {"Complete inserts no argument", "", 0, 0, "Complete(1);", 0, "Complete();\r\n", 4},
        {"the 24th marker as guest", "", 0, 40, "Say(_X,\"\");", 0, "Say(24,\"\");\r\n", 5},
        {"the first guest kind", "", 0, 0, "Move(_X,);", 0, "Move(_O,);\r\n", 4},
        {"a guest first and _G second", "", 0, 16, "LookAt(_X,_G);", 0, "LookAt(_L,_G);\r\n", 7},
        {"the guest second", "", 0, 8, "LookAt(_S,_X);", 0, "LookAt(_S,_*);\r\n", 4},
        {"LookCamera of a guest takes it as its only argument", "", 0, 17, "LookCamera(_X,);", 0,
         "LookCamera(1);\r\n", 4},
        {"a marker guest of two digits in Hop", "", 0, 28, "Hop(_X);", 0, "Hop(12);\r\n", 4},
        {"the list's GlobalEqual", "", 0, 0, nullptr, 8, "GlobalEqual(,,\"\");\r\n", 8},
        {"the list's last", "X", 0, 0, nullptr, 19, "X\r\nSmoke();\r\n", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The guest and the slot's text are set before the panel opens, because opening checks the
        // selection and copies the text into the box.
        gConfig.m_ScriptEditorSelection = c.guest;
        SetSlot(2, c.start);
        Editor().OpenScriptEditor(2);
        ASSERT_TRUE(Panel().IsOpen());
        Panel().m_Box.SetCaret(c.caret, false);
        if (c.button)
            Click(Panel().m_Snippets[SnippetButton(c.button)]);
        else
        {
            // The list takes two ticks: one click opens it, and a second on an item inserts the
            // snippet, closes the list and stores the item's index in the settings.
            Click(Panel().m_MoreSnippets);
            ASSERT_TRUE(Panel().m_ListOpen);
            Click(Panel().m_ListItems[c.listIndex]);
            EXPECT_FALSE(Panel().m_ListOpen);
            EXPECT_EQ(gConfig.m_ScriptEditorPlacement[11], c.listIndex);
        }
        EXPECT_EQ(BoxText(), c.text);
        EXPECT_EQ(Panel().m_Box.m_Caret, (int)strlen(c.text) - c.endCaret);
        // The clipboard keeps the snippet, without a line end put before it.
        char clipboard[256];
        WinGetClipboardText(clipboard, sizeof clipboard);
        EXPECT_NE(std::string(c.text).find(clipboard), std::string::npos) << clipboard;
        // The search above would also accept a leading line end, since the expected text of a case
        // such as "X" has one before the snippet. The first character is therefore checked by
        // itself.
        EXPECT_NE(clipboard[0], '\r');
        // Closing without OK drops the text, and the next case fills slot 2 again before opening.
        Click(Panel().m_CloseBox);
    }
}

TEST_F(ScriptEditorTest, TheHelpLineNamesTheCommandThatStartsTheCaretsLine)
{
    SetSlot(1, "Hello there\r\nWait(1);");
    Editor().OpenScriptEditor(1);
    Panel().m_Box.SetCaret(3, false);
    EXPECT_STREQ(Panel().KeywordHelp(), "Void.");
    // The first line takes 11 characters and its line end 2, so the second starts at 13 and offset
    // 16 lies inside "Wait".
    Panel().m_Box.SetCaret(16, false);
    const int wait = m_Game->m_ScriptEngine.FindCommandInText("Wait", false);
    // Makes sure the command was found before its index is used on the help table.
    ASSERT_GT(wait, 0);
    EXPECT_STREQ(Panel().KeywordHelp(), gScriptHelp[wait]);
    // The box shows it once the tick has looked.
    Step();
    EXPECT_NE(std::string(Panel().m_HelpLine.Text()), "Void.");
}

TEST_F(ScriptEditorTest, OkWritesTheSlotBackAndTheCloseBoxAndAReopenDoNot)
{
    SetSlot(5, "Stop();", 1);
    Slot(5).m_Values[RSCRIPT_VALUE_PERSIST] = 7;   // not 1: shown off, written back 0

    // The close box.
    Editor().OpenScriptEditor(5);
    EXPECT_EQ(Panel().m_Title ? std::string(Panel().m_Title->m_Text) : "", "Script Editor 5");
    Type("xyz");
    // Changes the trigger in the panel's fields only. The slot still holds 1 after the close box.
    Click(Panel().m_Trigger);
    Click(Panel().m_CloseBox);
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_FALSE(IsScriptEditorOpen());
    EXPECT_STREQ(Slot(5).m_Text, "Stop();");
    EXPECT_EQ(Slot(5).m_Values[RSCRIPT_VALUE_TRIGGER], 1);

    // A reopen while open drops what the first one had.
    Editor().OpenScriptEditor(5);
    Type("abc");
    Editor().OpenScriptEditor(5);
    EXPECT_EQ(BoxText(), "Stop();");
    EXPECT_STREQ(Slot(5).m_Text, "Stop();");
    EXPECT_EQ(LiveBorders("Script Editor 5"), 1);

    // OK.
    Panel().m_Box.SetCaret(7, false);
    Key(RTEXTBOX_KEY_RETURN);
    Type("Wait(1);");
    Click(Panel().m_Trigger);            // Question Mark to Speech Quotes
    // A right click steps backwards, and from 0 it wraps round to the last choice, 2.
    Click(Panel().m_Activator, true);    // Deraz back to Any Glimmet
    Click(Panel().m_Event);
    Click(Panel().m_Background);
    Click(Panel().m_Ok);
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_STREQ(Slot(5).m_Text, "Stop();\r\nWait(1);");
    EXPECT_EQ(Slot(5).m_Values[RSCRIPT_VALUE_TRIGGER], 2);
    EXPECT_EQ(Slot(5).m_Values[RSCRIPT_VALUE_ORB], 2);
    EXPECT_EQ(Slot(5).m_Values[RSCRIPT_VALUE_ACTIVATOR], 2);
    EXPECT_EQ(Slot(5).m_Values[RSCRIPT_VALUE_EVENT], 1);
    EXPECT_EQ(Slot(5).m_Values[RSCRIPT_VALUE_PERSIST], 0);
    EXPECT_EQ(Slot(5).m_Values[RSCRIPT_VALUE_BACKGROUND], 1);
    // The editor is back: its borders shown and painting on.
    EXPECT_FALSE(Editor().m_Exit->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 1);
}

TEST_F(ScriptEditorTest, WhileOpenTheEditorsButtonsAndPaintingRest)
{
    Editor().OpenScriptEditor(3);
    EXPECT_TRUE(Editor().m_Exit->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_EQ(Editor().m_Preview.m_PaintingEnabled, 0);
    const int level = Level().m_CurrentLevel;
    // The flag is set on the button although it is hidden, to show that the editor ignores its
    // level button while the panel is open.
    Editor().m_LevelNumber->m_BorderFlags |= RBORDER_CLICKED;
    Step();
    EXPECT_EQ(Level().m_CurrentLevel, level);
    EXPECT_TRUE(Panel().IsOpen());
}

TEST_F(ScriptEditorTest, OkWritesNothingOnceTheGridHoldsAnotherLoad)
{
    SetSlot(4, "Kept();");
    Editor().OpenScriptEditor(4);
    Type("Lost");
    // The level loaded again under the panel: the record is another one now.
    Level().LoadLevel();
    // Gives the reloaded record a text of its own, so that a write from the stale panel would
    // show.
    SetSlot(4, "Other();");
    Click(Panel().m_Ok);
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_STREQ(Slot(4).m_Text, "Other();");

    // A change of level through the editor closes the panel without writing.
    Editor().OpenScriptEditor(4);
    Type("Lost");
    // Stop is called directly and not through a tick, so the dying borders have to be freed by
    // hand on the next line.
    Editor().Stop();
    FreeDying();
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_STREQ(Slot(4).m_Text, "Other();");
}

TEST_F(ScriptEditorTest, TheSlotHoldsAtMost4999Characters)
{
    // A damaged slot without its zero.
    memset(Slot(6).m_Text, 'a', sizeof Slot(6).m_Text);
    Editor().OpenScriptEditor(6);
    EXPECT_EQ(Panel().m_Box.Length(), RSCRIPTEDIT_TEXT_MAX);
    Type("b");
    EXPECT_EQ(Panel().m_Box.Length(), RSCRIPTEDIT_TEXT_MAX);
    // A snippet that would pass the limit is refused whole.
    Panel().m_Box.Key(RTEXTBOX_KEY_SELECT_ALL, false);
    // End drops the selection and leaves the caret after the last character, so each Backspace
    // below removes one character and not the whole text.
    Panel().m_Box.Key(RTEXTBOX_KEY_END, false);
    Key(RTEXTBOX_KEY_BACKSPACE);
    Key(RTEXTBOX_KEY_BACKSPACE);
    Key(RTEXTBOX_KEY_BACKSPACE);
    // There is room for 3 characters and the snippet alone needs 8. It must go in whole or not at
    // all, so the length stays at the limit less 3.
    EXPECT_FALSE(Panel().InsertSnippet("Wait(1);", -2));
    EXPECT_EQ(Panel().m_Box.Length(), RSCRIPTEDIT_TEXT_MAX - 3);
    Click(Panel().m_Ok);
    // The bounded length also proves that OK wrote a terminator: the slot was filled with 'a' to
    // its last byte, so without one the count would be the full array size.
    EXPECT_EQ(strnlen(Slot(6).m_Text, sizeof Slot(6).m_Text), (size_t)RSCRIPTEDIT_TEXT_MAX - 3);
}

TEST_F(ScriptEditorTest, DamagedSettingsSelectTheFirstEntriesAndAPlaceOnTheScreen)
{
    struct Case
    {
        int guest, snippet, x, y;
        int wantGuest, wantSnippet;
    };
    // Guests run from 0 to 40 and list snippets from 0 to 19. The first case is one past both ends
    // and the second one below, and each falls back to 0. The third sits on the upper limits and
    // must be kept.
    const Case cases[] = {{41, 20, 9999, -50, 0, 0}, {-1, -1, -300, 900, 0, 0}, {40, 19, 10, 20, 40, 19}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "guest " << c.guest << " snippet " << c.snippet);
        gConfig.m_ScriptEditorSelection = c.guest;
        gConfig.m_ScriptEditorPlacement[11] = c.snippet;
        gConfig.m_ScriptEditorPlacement[0] = c.x;
        gConfig.m_ScriptEditorPlacement[1] = c.y;
        // SetUp cleared this flag, and with it clear the panel opens at its default place, so the
        // stored x and y would go untested.
        gConfig.m_ScriptEditorPlaced = 1;
        Editor().OpenScriptEditor(0);
        EXPECT_EQ(gConfig.m_ScriptEditorSelection, c.wantGuest);
        EXPECT_EQ(gConfig.m_ScriptEditorPlacement[11], c.wantSnippet);
        EXPECT_GE(Panel().m_X, 0.0f);
        EXPECT_GE(Panel().m_Y, 0.0f);
        // The whole panel has to fit the 640 by 480 virtual screen, not just its top left corner.
        EXPECT_LE(Panel().m_X + RSCRIPTEDIT_WIDTH, 640.0f);
        EXPECT_LE(Panel().m_Y + RSCRIPTEDIT_HEIGHT, 480.0f);
        Click(Panel().m_CloseBox);
    }
}

TEST_F(ScriptEditorTest, TheLineNumbersCountFromOneAndFollowTheView)
{
    std::string text;
    for (int i = 0; i < 40; i++)
        text += "Stop();\r\n";
    SetSlot(7, text.c_str());
    Editor().OpenScriptEditor(7);
    EXPECT_EQ(std::string(Panel().m_Numbers.Text()).substr(0, 5), "1\r\n2\r");
    for (int i = 0; i < 24; i++)
        Key(RTEXTBOX_KEY_DOWN);
    // The view shows 20 lines. After 24 steps down the caret is on line index 24, so the view has
    // scrolled until index 5 is on top.
    EXPECT_EQ(Panel().m_Box.m_FirstLine, 5);
    const std::string numbers = Panel().m_Numbers.Text();
    EXPECT_EQ(numbers.substr(0, 3), "6\r\n");
    // Index 5 is numbered 6, and 20 lines on from there the last number is 25. No line end follows
    // it.
    EXPECT_EQ(numbers.substr(numbers.size() - 2), "25");
}

TEST_F(ScriptEditorTest, ThePanelFollowsItsDraggedTitleAndKeepsThePlace)
{
    Editor().OpenScriptEditor(0);
    // A point 4 units inside the title, taken once before the drag, because the title moves along
    // with the panel.
    const float x = Panel().m_Title->m_ScreenX + 4.0f, y = Panel().m_Title->m_ScreenY + 4.0f;
    cRScriptEditorInput input = {};
    input.m_Pointer = {x, y, true, true, false, 0.0f};
    Step(input);
    // The press flag is now off while the button stays down, so this tick is a drag of 60 units
    // downwards and not a second press.
    input.m_Pointer = {x + 0.0f, y + 60.0f, false, true, false, 0.0f};
    Step(input);
    EXPECT_FLOAT_EQ(Panel().m_Y, RSCRIPTEDIT_DEFAULT_Y + 60.0f);
    EXPECT_FLOAT_EQ(Panel().m_Box.m_Y, Panel().m_Y + 22.0f);
    // The close box throws the text away but not the place: the reopened panel stands where it was
    // dragged.
    Click(Panel().m_CloseBox);
    Editor().OpenScriptEditor(0);
    EXPECT_FLOAT_EQ(Panel().m_Y, RSCRIPTEDIT_DEFAULT_Y + 60.0f);
}

TEST_F(ScriptEditorTest, TheHelpShowsItsFileButTheLastTwoBytesAndKeepsItsPlace)
{
    Editor().OpenScriptEditor(0);
    Click(Panel().m_HelpButton);
    ASSERT_TRUE(IsScriptHelpOpen());
    uint32_t length = 0;
    void* file = RShellLoadFileAlloc(RSCRIPTHELP_FILE, &length);
    ASSERT_NE(file, nullptr);
    // The length is unsigned, so a file shorter than two bytes would make the subtraction below
    // wrap round to a huge count.
    ASSERT_GT(length, 2u);
    EXPECT_EQ(std::string(Panel().m_Help.m_Box.Text()), std::string((const char*)file, length - 2));
    RShellFree(file);

    // Two opens keep one panel, where the first was left.
    Panel().m_Help.MoveTo(12.0f, 300.0f);
    Click(Panel().m_HelpButton);
    EXPECT_EQ(LiveBorders("Quandrelix Scripting Help"), 1);
    EXPECT_FLOAT_EQ(Panel().m_Help.m_X, 12.0f);
    EXPECT_FLOAT_EQ(Panel().m_Help.m_Y, 300.0f);

    // Its OK closes it alone; open again, it closes and reopens with the editor.
    Click(Panel().m_Help.m_Ok);
    EXPECT_FALSE(IsScriptHelpOpen());
    EXPECT_TRUE(Panel().IsOpen());
    Click(Panel().m_HelpButton);
    // Closing the editor takes the open help down with it, and the next open brings it back at the
    // same place. After the help's own OK it stays closed until its button is clicked.
    Click(Panel().m_CloseBox);
    EXPECT_FALSE(IsScriptHelpOpen());
    EXPECT_EQ(LiveBorders("Quandrelix Scripting Help"), 0);
    Editor().OpenScriptEditor(0);
    EXPECT_TRUE(IsScriptHelpOpen());
    EXPECT_FLOAT_EQ(Panel().m_Help.m_Y, 300.0f);
}

TEST_F(ScriptEditorTest, AMissingOrTinyHelpFileShowsAnEmptyPage)
{
    // Without the archive the help comes from the working folder.
    RShellCloseDat();
    // The cast gives the list a single element type. A bare nullptr beside string literals would
    // not let the compiler deduce one.
    for (const char* content : {static_cast<const char*>(nullptr), "x", "xy", "xyz"})
    {
        SCOPED_TRACE(content ? content : "missing");
        std::remove(RSCRIPTHELP_FILE);
        if (content)
            std::ofstream(RSCRIPTHELP_FILE, std::ios::binary) << content;
        Panel().m_Help.Open();
        // Two bytes are always cut off, so "xyz" shows "x", while a missing file or one of one or
        // two bytes shows nothing.
        EXPECT_EQ(std::string(Panel().m_Help.m_Box.Text()), content && strlen(content) > 2 ? "x" : "");
        Panel().m_Help.Close();
    }
    std::remove(RSCRIPTHELP_FILE);
}

TEST_F(ScriptEditorTest, KeysAndTypedTextEditTheFocusedBox)
{
    SetSlot(8, "");
    Editor().OpenScriptEditor(8);
    Type("Wait(1);");
    Key(RTEXTBOX_KEY_RETURN);
    Type("Stop();");
    // Home goes to the start of the caret's line, not of the text, so Delete takes the S of "Stop"
    // on the second line.
    Key(RTEXTBOX_KEY_HOME);
    Key(RTEXTBOX_KEY_DELETE);
    EXPECT_EQ(BoxText(), "Wait(1);\r\ntop();");
    // The help's box takes the keys once clicked; it is read-only.
    Click(Panel().m_HelpButton);
    cRTextBox& help = Panel().m_Help.m_Box;
    cRScriptEditorInput input = {};
    input.m_Pointer = {help.m_X + 5.0f, help.m_Y + 3.0f, true, true, false, 0.0f};
    Step(input);
    EXPECT_EQ(Panel().m_Focus, &help);
    Type("zz");
    // The typed text went to the focused help box, which refuses it, and must not spill into the
    // script.
    EXPECT_EQ(BoxText(), "Wait(1);\r\ntop();");
    Click(Panel().m_Ok);
    EXPECT_STREQ(Slot(8).m_Text, "Wait(1);\r\ntop();");
}

// A player's click, by the pointer over the panel: each setting row, snippet button and
// the gaps between them answer for one thing at most, however closely they are packed.
TEST_F(ScriptEditorTest, OneClickChangesOneSetting)
{
    // The slot is empty, so any CR LF later found in the box was put there by a snippet.
    SetSlot(4, "");
    cRPointer& pointer = Screen().m_Pointer;
    pointer.Show(true, true);
    cRMouseState& mouse = m_Game->m_MousePoll[0].m_State;
    // The order matters: the bodies are processed first and see the press, the press is then
    // cleared so that it lasts one tick, and the editor's step answers the clicks that resulted.
    auto tick = [&] {
        m_Game->m_BodList.ProcessAll();
        mouse.m_Pressed = 0;
        Step();
    };
    // A reading of everything one click on the panel can change, apart from the script text, which
    // clickAt counts by its line ends.
    struct Counts
    {
        cRScriptFields fields;
        int guest;
        bool list;
    };
    auto counts = [&] {
        return Counts{Panel().m_Fields, gConfig.m_ScriptEditorSelection, Panel().m_ListOpen != 0};
    };
    // What changed between two readings: each field, the guest and the list.
    auto changes = [](const Counts& a, const Counts& b) {
        return int(a.fields.m_Trigger != b.fields.m_Trigger) + int(a.fields.m_Activator != b.fields.m_Activator) +
               int(a.fields.m_Event != b.fields.m_Event) + int(a.fields.m_Persist != b.fields.m_Persist) +
               int(a.fields.m_Background != b.fields.m_Background) + int(a.guest != b.guest) +
               int(a.list != b.list);
    };
    // Opens the panel afresh, rests the pointer on (x, y), presses, and counts what changed;
    // a snippet that went in twice counts twice.
    auto clickAt = [&](float x, float y) {
        // A click on the guest row changes this saved setting, so it is put back before each spot.
        gConfig.m_ScriptEditorSelection = 0;
        Editor().OpenScriptEditor(4);
        // Waits until the borders have faded in fully, with a limit of 100 ticks so that a fade
        // that never ends cannot hang the test.
        for (int i = 0; i < 100 && m_Game->m_BorderManager.m_FadeAlpha != 1.0f; i++)
            tick();
        // The pointer and the polled mouse state are given the same position, so that they agree
        // on where the click falls.
        pointer.m_X = mouse.m_X = x;
        pointer.m_Y = mouse.m_Y = y;
        for (int i = 0; i < 3; i++)
            tick();
        // Read after the pointer has rested and just before the press, so that only the press
        // itself can make a difference.
        const Counts before = counts();
        mouse.m_Pressed = RPAD_MOUSE_LEFT;
        tick();
        int changed = changes(before, counts());
        // Each snippet goes in on a line of its own that ends in CR LF.
        const std::string text = BoxText();
        // The search resumes 2 characters on, past the CR LF just found. One inserted snippet adds
        // 1 and a double insertion adds 2, which fails either check below.
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            changed++;
        Click(Panel().m_CloseBox);
        return changed;
    };

    cRScriptEditor& panel = Panel();
    Editor().OpenScriptEditor(4);
    // Listed in the order they are stacked, because the loop below treats two neighbours in this
    // array as neighbours on the screen.
    const cRBorder* rows[] = {panel.m_Guest, panel.m_MoreSnippets, panel.m_Trigger, panel.m_Activator,
                              panel.m_Event,  panel.m_Persist,      panel.m_Background};
    struct Spot
    {
        float x, y;
        bool onOne;   // the pointer is on a button: exactly one thing changes
    };
    // Positions are copied out as plain numbers, because the panel is closed and opened again for
    // each spot and the border pointers would not outlast that.
    std::vector<Spot> spots;
    for (size_t i = 0; i < std::size(rows); i++)
    {
        const cRBorder& row = *rows[i];
        spots.push_back({row.m_ScreenX + 4.0f, row.m_ScreenY + row.m_Height / 2.0f, true});
        if (i + 1 < std::size(rows))
        {
            // Between two rows, where the reach of both meets.
            const float gap = (row.m_ScreenY + row.m_Height + rows[i + 1]->m_ScreenY) / 2.0f;
            for (float dy : {-2.0f, 0.0f, 2.0f})
                spots.push_back({row.m_ScreenX + 4.0f, gap + dy, false});
        }
    }
    // Two snippet buttons side by side and two above each other.
    const cRBorder& left = *panel.m_Snippets[SnippetButton("LookCamera(_G);")];
    const cRBorder& right = *panel.m_Snippets[SnippetButton("LookCamera(_S);")];
    const cRBorder& below = *panel.m_Snippets[SnippetButton("Hop(_G);")];
    const float middleY = left.m_ScreenY + left.m_Height / 2.0f;
    // Walks from 3 units inside the left button's right edge to 3 units inside the right button,
    // crossing the gap in steps of 3. The next loop does the same downwards in steps of 2.
    for (float x = left.m_ScreenX + left.m_Width - 3.0f; x <= right.m_ScreenX + 3.0f; x += 3.0f)
        spots.push_back({x, middleY, false});
    for (float y = left.m_ScreenY + left.m_Height - 3.0f; y <= below.m_ScreenY + 3.0f; y += 2.0f)
        spots.push_back({left.m_ScreenX + 6.0f, y, false});
    Click(panel.m_CloseBox);

    for (const Spot& spot : spots)
    {
        SCOPED_TRACE(testing::Message() << "pointer at " << spot.x << ", " << spot.y);
        const int changed = clickAt(spot.x, spot.y);
        // A spot between two buttons may belong to neither, so no change is accepted there, but
        // two changes would mean that both had answered.
        if (spot.onOne)
            EXPECT_EQ(changed, 1);
        else
            EXPECT_LE(changed, 1);
    }
}
