// Every panel that opens over the editor or the Level Set Manager, opened, worked and
// closed: afterwards each widget of the screen under it answers clicks as it did before
// (active, shown), so no panel leaves a dead screen behind it.

#include "editor/REditor.h"
#include "editor/REditorOptions.h"

#include "game/RGame.h"
#include "level/RLevelMail.h"
#include "platform/win/Win.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "tests/game/EditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
    // Works panels by setting click, key and text flags, running ticks and comparing the inactive
    // and hidden bits of live widgets with a snapshot. WidgetStates takes the snapshot before a
    // panel opens, a case's function opens the panel and usually closes it, and ExpectStatesBack
    // compares afterwards. Both fixtures offer Press and Tick, one stepping the editor and the
    // other the manager, with FreeDying after each step. Cases in a table share one screen, so
    // each must leave it fit for the next. A masked state of 0 means active and shown.
    const uint32_t kState = RBORDER_INACTIVE | RBORDER_HIDDEN;

    // The state of every live widget: whether it is active and shown.
    std::map<const cRBorder*, uint32_t> WidgetStates(const cRBorderManager& borders)
    {
        std::map<const cRBorder*, uint32_t> states;
        // The key is the border's address in m_Borders, so it names a slot: the later comparison
        // only makes sense while that slot still holds the same widget.
        for (const cRBorder& border : borders.m_Borders)
            if (border.IsLive() && !(border.m_BorderFlags & RBORDER_DYING))
                states[&border] = border.m_BorderFlags & kState;
        return states;
    }

    // Each widget live before and after has the state it had; none keeps the mark of an
    // earlier deactivation, which the next reactivation would take for its own.
    // The editor's Undo is made inactive and active again every tick, as the undo steps allow.
    void ExpectStatesBack(const cRBorderManager& borders, const std::map<const cRBorder*, uint32_t>& before,
                          const cRBorder* own = nullptr)
    {
        int answering = 0;
        for (const auto& [border, state] : before)
        {
            // A widget freed during the case has no state left to compare. The exempt one is
            // skipped here only; the second loop still checks its mark.
            if (!border->IsLive() || border == own)
                continue;
            EXPECT_EQ(border->m_BorderFlags & kState, state) << '"' << border->m_Text << '"';
            // Counts by the state in the snapshot, not the present one, so a widget left dead
            // still counts here and is reported by the line above.
            answering += state == 0;
        }
        // Runs over the manager's borders rather than the snapshot, so widgets made during the
        // case are checked as well.
        for (const cRBorder& border : borders.m_Borders)
        {
            if (border.IsLive())
            {
                EXPECT_FALSE(border.m_BorderFlags & RBORDER_WAS_INACTIVE) << '"' << border.m_Text << '"';
            }
        }
        // Keeps the comparison from passing on nothing: at least 11 of the widgets compared must
        // have been active and shown beforehand.
        EXPECT_GT(answering, 10);
    }

    class PanelsOverEditorTest : public EditorFixture
    {
    protected:
        void SetUp() override
        {
            EditorFixture::SetUp();
            WinUseOwnClipboard(true);
        }
        void TearDown() override
        {
            // Undone in the reverse order of SetUp, so the setting does not outlast the test.
            WinUseOwnClipboard(false);
            EditorFixture::TearDown();
        }
        cRScriptEditor& Script() { return Editor().m_ScriptEditor; }
        void Tick(const cREditorInput& input = {})
        {
            Step(input);
            FreeDying();
        }
        // Sets the click flag directly, with no pointer position involved, and the tick that
        // follows handles it. On a null border the assertion leaves only this helper; the calling
        // case goes on with its next step.
        void Press(cRBorder* border, bool right = false)
        {
            ASSERT_NE(border, nullptr);
            border->m_BorderFlags |= right ? RBORDER_RIGHT_CLICKED : RBORDER_CLICKED;
            Tick();
        }
        // The key lasts for one tick: the input is a local, and the next plain Tick passes an
        // empty one.
        void Key(int code)
        {
            cREditorInput input = {};
            input.m_Key = code;
            Tick(input);
        }
    };
}

TEST_F(PanelsOverEditorTest, AfterEveryPanelTheEditorsButtonsAnswerAgain)
{
    cREditor& editor = Editor();
    cRPlayer& player = *Player();
    struct Case
    {
        const char* panel;
        // Runs when called, not when the table is built, so a button pointer is read at the moment
        // of its press, after the panel has opened. A failed assertion inside leaves only this
        // function, and the checks after it still run.
        std::function<void()> work;   // opens the panel, works it and closes it
    };
    const Case cases[] = {
        {"help, OK", [&] { Press(editor.m_Help); Press(editor.m_HelpOk); }},
        {"help, Next, OK", [&] { Press(editor.m_Help); Press(editor.m_HelpNext); Press(editor.m_HelpOk); }},
        {"help, Next, Previous, OK",
         [&] {
             Press(editor.m_Help);
             Press(editor.m_HelpNext);
             Press(editor.m_HelpPrevious);
             Press(editor.m_HelpOk);
         }},
        {"help, Next, Previous, Next, OK",
         [&] {
             Press(editor.m_Help);
             Press(editor.m_HelpNext);
             Press(editor.m_HelpPrevious);
             Press(editor.m_HelpNext);
             Press(editor.m_HelpOk);
         }},
        {"welcome, OK",
         [&] {
             // With this at 0 the next tick has to open the help panel by itself, with no button
             // pressed.
             player.m_Editor16886 = 0;
             Tick();
             ASSERT_TRUE(Shown(editor.m_HelpPanel));
             Press(editor.m_HelpOk);
         }},
        {"tips, Next Tip, Previous Tip, toggle twice, OK",
         [&] {
             player.m_EditorOption16980 = 1;
             editor.m_ShowTip = 1;
             Tick();
             ASSERT_TRUE(Shown(editor.m_TipText));
             Press(editor.m_NextTip);
             Press(editor.m_PreviousTip);
             Press(editor.m_TipsToggle);
             // The second press makes the number even, so the toggle ends where it began.
             Press(editor.m_TipsToggle);
             Press(editor.m_TipOk);
             // Put back because the cases share one player, and the later ones must not meet the
             // tips.
             player.m_EditorOption16980 = 0;
         }},
        {"nothing to test, OK",
         [&] {
             Level().Square(2, 2)->m_Tile = RTILE_FLOOR;
             Press(editor.m_Test);
             ASSERT_TRUE(Shown(editor.m_HelpPanel));
             Press(editor.m_HelpOk);
         }},
        {"level name typed",
         [&] {
             Press(editor.m_LevelName);
             ASSERT_TRUE(editor.m_LevelName->m_BorderFlags & RBORDER_TEXT_ENTRY);
             // Ends the typing by hand: the entry flag is swapped for the finished flag, which the
             // next tick picks up. The text itself is not touched.
             editor.m_LevelName->m_BorderFlags &= ~RBORDER_TEXT_ENTRY;
             editor.m_LevelName->m_BorderFlags |= RBORDER_TEXT_FINISHED;
             Tick();
         }},
        {"message editor, Escape",
         [&] {
             Press(editor.m_Message, true);
             ASSERT_EQ(editor.m_EditingMessage, 1);
             Key(RKEY_ESCAPE);
         }},
        {"camera placement, Escape",
         [&] {
             Press(editor.m_Camera);
             ASSERT_EQ(editor.m_View.m_Mode, 1);
             // Escape goes into the view's own input here, not through Key, and the rest of that
             // input is cleared first so that nothing else is acted on.
             editor.m_View.m_Input = {};
             editor.m_View.m_Input.m_Key = RKEY_ESCAPE;
             Tick();
         }},
        {"script editor, OK",
         [&] {
             editor.OpenScriptEditor(2);
             ASSERT_TRUE(Script().IsOpen());
             Press(Script().m_Ok);
         }},
        {"script editor, close box",
         [&] {
             editor.OpenScriptEditor(2);
             Press(Script().m_CloseBox);
         }},
        {"script editor, scripting help, its OK, OK",
         [&] {
             editor.OpenScriptEditor(1);
             Press(Script().m_HelpButton);
             ASSERT_TRUE(Script().m_Help.IsOpen());
             Press(Script().m_Help.m_Ok);
             EXPECT_FALSE(Script().m_Help.IsOpen());
             Press(Script().m_Ok);
         }},
        {"script editor with its help, OK",
         [&] {
             // The help is still open when OK is pressed, so this one press has to take down both.
             editor.OpenScriptEditor(1);
             Press(Script().m_HelpButton);
             Press(Script().m_Ok);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.panel);
        // The script help opens with its editor when it was left open: each case starts alike.
        gConfig.m_ScriptEditorSelectionByte = 0;
        const auto before = WidgetStates(m_Game->m_BorderManager);
        c.work();
        EXPECT_FALSE(Script().IsOpen());
        // Painting on the preview is no widget flag, so the snapshot would not show it left off.
        EXPECT_EQ(editor.m_Preview.m_PaintingEnabled, 1);
        ExpectStatesBack(m_Game->m_BorderManager, before, editor.m_Undo);
        // And the editor goes on: the next level opens from its number button.
        const int level = Level().m_CurrentLevel;
        // The left click goes one level on and the right click one back, for example 3 to 4 to 3,
        // so the next case starts on the same level. The set needs a level after the current one.
        Press(editor.m_LevelNumber);
        EXPECT_EQ(Level().m_CurrentLevel, level + 1);
        Press(editor.m_LevelNumber, true);
        EXPECT_EQ(Level().m_CurrentLevel, level);
    }
}

namespace
{
    class PanelsOverManagerTest : public EditorGameFixture
    {
    protected:
        void SetUp() override
        {
            EditorGameFixture::SetUp();
            // A fatal failure in the base set-up returns only from that function, so it has to be
            // asked for here before its game is used.
            if (HasFatalFailure())
                return;
            ASSERT_NO_FATAL_FAILURE(MakeSet("Moss", 2, 6));
            // Borders present so far are cleared before the manager starts, so that they do not
            // end up in the snapshots.
            Sets().KillAllBorders();
            FreeDying();
            ASSERT_TRUE(Sets().LoadSet(Sets().FindLevelSet("Moss"), false));
            Screen().SetState(SCREEN_LEVELSET_MANAGER_RUN);
            Sets().StartManager(RLEVELCHOICE_MANAGER);
            // One tick before any snapshot, so that the states compared are those of a manager
            // already running.
            Tick();
        }
        void Tick()
        {
            Sets().ProcessManager();
            FreeDying();
        }
        void Press(cRBorder* border)
        {
            ASSERT_NE(border, nullptr);
            border->m_BorderFlags |= RBORDER_CLICKED;
            Tick();
        }
    };
}

TEST_F(PanelsOverManagerTest, AfterEveryPanelTheManagersButtonsAnswerAgain)
{
    cRLevelSet& sets = Sets();
    cREditorOptions& options = m_Game->m_EditorOptions;
    struct Case
    {
        const char* panel;
        std::function<void()> work;
    };
    // The delete and publish questions are answered No, so the set is still there for the cases
    // that follow.
    const Case cases[] = {
        {"help, OK", [&] { Press(sets.m_Help); ASSERT_TRUE(Shown(sets.m_HelpPanel)); Press(sets.m_HelpOk); }},
        {"delete, No", [&] { Press(sets.m_Delete); ASSERT_TRUE(Shown(sets.m_DeleteNo)); Press(sets.m_DeleteNo); }},
        {"publish, No", [&] { Press(sets.m_Publish); ASSERT_TRUE(Shown(sets.m_PublishNo)); Press(sets.m_PublishNo); }},
        {"information typed",
         [&] {
             Press(sets.m_Info);
             ASSERT_TRUE(sets.m_Info->m_BorderFlags & RBORDER_TEXT_ENTRY);
             sets.m_Info->m_BorderFlags &= ~RBORDER_TEXT_ENTRY;
             sets.m_Info->m_BorderFlags |= RBORDER_TEXT_FINISHED;
             Tick();
         }},
        {"editor options, OK",
         [&] {
             Press(sets.m_EditorOptions);
             ASSERT_EQ(Screen().GetState(), SCREEN_EDITOR_OPTIONS);
             // Tick runs only the manager, so nothing else acts on the new screen state: the test
             // itself moves it on, starts the options and processes their OK.
             Screen().SetState(SCREEN_EDITOR_OPTIONS_RUN);
             options.Start();
             options.m_Ok->m_BorderFlags |= RBORDER_CLICKED;
             options.Process();
             FreeDying();
             ASSERT_EQ(Screen().GetState(), SCREEN_LEVELSET_MANAGER_RUN);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.panel);
        const auto before = WidgetStates(m_Game->m_BorderManager);
        c.work();
        ExpectStatesBack(m_Game->m_BorderManager, before);
    }
}

// Each dialog of the manager reads alone: the screen under it waits hidden, so none of its
// captions shows through, while the dialog's own parts are shown and answer, its text on a
// filled frame; closed, the screen is back as it was.
TEST_F(PanelsOverManagerTest, EachDialogStandsAloneOverTheHiddenScreen)
{
    cRLevelSet& sets = Sets();
    struct Case
    {
        const char* dialog;
        std::function<void()> open;
        // Unlike the open function, these pointers are copied when the table is built, so the
        // widgets must exist before their dialog opens and stay in place through the earlier
        // cases. The error dialog, whose close builds the screen anew, therefore comes last.
        std::vector<cRBorder*> parts;   // the text first
        cRBorder* close;                // null: its close builds the screen anew
    };
    const Case cases[] = {
        {"help", [&] { Press(sets.m_Help); }, {sets.m_HelpPanel, sets.m_HelpOk}, sets.m_HelpOk},
        {"delete", [&] { Press(sets.m_Delete); }, {sets.m_DeleteQuestion, sets.m_DeleteYes, sets.m_DeleteNo},
         sets.m_DeleteNo},
        {"publish", [&] { Press(sets.m_Publish); }, {sets.m_PublishQuestion, sets.m_PublishYes, sets.m_PublishNo},
         sets.m_PublishNo},
        {"mail not sent",
         [&] {
             gMailFailed = 1;
             Tick();
         },
         {sets.m_MailFailed, sets.m_MailOk}, sets.m_MailOk},
        {"error", [&] { sets.ShowError("A Level Set with that name already exists"); },
         {sets.m_ErrorPanel, sets.m_ErrorOk}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        const auto before = WidgetStates(m_Game->m_BorderManager);
        c.open();
        for (const cRBorder* part : c.parts)
        {
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(Shown(part)) << '"' << part->m_Text << '"';
            EXPECT_FALSE(part->m_BorderFlags & RBORDER_INACTIVE) << '"' << part->m_Text << '"';
        }
        // Looks at the first part only, which is why the text must lead the list.
        EXPECT_TRUE(c.parts[0]->m_BorderFlags2 & RBORDER2_OWN_FRAME);
        for (const cRBorder& border : m_Game->m_BorderManager.m_Borders)
        {
            // Permanent borders are exempt, as they may stay shown beside a dialog.
            if (!border.IsLive() || (border.m_BorderFlags & (RBORDER_DYING | RBORDER_PERMANENT)) ||
                std::find(c.parts.begin(), c.parts.end(), &border) != c.parts.end())
                continue;
            EXPECT_TRUE(border.m_BorderFlags & RBORDER_HIDDEN) << '"' << border.m_Text << '"';
        }
        // A tick later nothing of the screen has come back through it.
        Tick();
        EXPECT_FALSE(Shown(sets.m_PreviousArrow) || Shown(sets.m_NextArrow));
        if (!c.close)
        {
            // The rebuilt screen has new widgets, so the snapshot no longer applies and only the
            // empty stack is checked. The button is read afresh from the set.
            Press(sets.m_ErrorOk);
            EXPECT_EQ(m_Game->m_BorderManager.m_Stack.m_LevelCount, 0);
            continue;
        }
        Press(c.close);
        EXPECT_EQ(m_Game->m_BorderManager.m_Stack.m_LevelCount, 0);
        ExpectStatesBack(m_Game->m_BorderManager, before);
    }
}
