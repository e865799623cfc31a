// The play screen's HUD: the seven borders as they are built, the title's fit, the Undo
// enable rule, the solution button from the level start to the first settled action and
// back by undo, the Actions/Work text and visibility, the level kinds that hide buttons,
// the level messages, the attract demo's way out and the lines of praise.

#include "tests/play/HudTestSupport.h"

#include "gdx/font.h"
#include "shell/RRandom.h"
#include "shell/RString.h"

#include <string>

namespace
{
    // Each test sets the state the HUD reads (level, player options, undo ring, play state, script
    // and playback flags) by writing the fields directly, then calls one HUD step and looks at the
    // borders' flags, texts and places. ProcessHud is the step used most: it turns that state into
    // which buttons show and which can be clicked. Build comes before the level-start helper and
    // before reads of m_Hud's borders, because it fills the pointers they use. Several tests keep
    // one HUD through a table of cases, so a row also checks that the HUD leaves the state of the
    // row before.
    class PlayHudTest : public HudTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture goes first, since the lines below already use m_Game and Player().
            HudTest::SetUp();
            cRLevel& level = m_Game->m_Level;
            // "Short" is 35 pixels wide at the 0.7 title scale (5 characters of 10 pixels), far
            // below the 400 limit, so the title is not shrunk unless a test gives a longer name.
            Rstrlcpy(level.m_Name, sizeof level.m_Name, "Short");
            Rstrlcpy(level.m_Author, sizeof level.m_Author, "Ann");
            // Both player options start switched on. Tests that need one off clear it themselves,
            // so a hidden button is otherwise due to the state under test.
            Player().m_SolutionsButton = 1;
            Player().m_ActionsAndWork = 1;
        }

        // Level flags and the demo flag that shape the borders have to be set before this call. A
        // failed ASSERT_NE returns from this helper only; the calling test goes on.
        void Build()
        {
            m_Play->BuildHud();
            ASSERT_NE(m_Play->m_Hud.m_Undo, nullptr);
        }

        // Stores the optimum that the HUD prints in brackets and names in the solution tooltip.
        // Clearing m_HasSolution alone is enough to take it away again; the other fields may stay
        // filled.
        void StoreSolution(int actions, int work)
        {
            cRSolution& stored = m_Game->m_Level.m_Solution;
            stored.m_HasSolution = 1;
            stored.m_Actions = actions;
            stored.m_Work = work;
            Rstrlcpy(stored.m_Solver, sizeof stored.m_Solver, "Bea");
        }

        // Where the undo ring stands: its count, and the count when the first action began
        // (0: no action yet).
        void Ring(int count, int countAtFirst)
        {
            cRUndoPosition& ring = m_Play->m_UndoRing.m_Position;
            ring.m_Count = count;
            // The flag follows from the second argument. Ring(1, 0) is the level start with
            // nothing done; Ring(2, 1) is one settled action that began when the count was 1.
            ring.m_FirstAction = countAtFirst > 0;
            ring.m_CountAtFirst = countAtFirst;
        }

        // The player's own counts, as opposed to the stored optimum. No action is played, so a
        // test has to keep these in step with Ring by hand.
        void Attempt(int actions, int work)
        {
            m_Game->m_Level.m_Attempt.m_Actions = actions;
            m_Game->m_Level.m_Attempt.m_Work = work;
        }

        // The HUD's part of the level start, in the play screen's order.
        void StartLevelHud()
        {
            m_Play->FitTitle(RHUD_TITLE_SCALE);
            m_Play->SetSolutionToolTip();
            // Reads the level's message slots, so a test that wants messages fills them before
            // calling this helper.
            m_Play->BuildLevelMessages();
            m_Play->SetTitleToolTip();
        }

        // Accepts two states only: all three mouse flags set and not inactive, or none of them
        // set, not lit and inactive. A mixture, such as clickable but inactive, fails the test
        // here, whatever the caller expected.
        bool UndoEnabled() const
        {
            const uint32_t flags = m_Play->m_Hud.m_Undo->m_BorderFlags;
            // The right button counts too, because a right click on Undo restarts the level.
            const uint32_t enable = RBORDER_HOVER | RBORDER_CLICKABLE | RBORDER_RIGHT_CLICKABLE;
            const bool on = (flags & enable) == enable && !(flags & RBORDER_INACTIVE);
            const bool off = !(flags & (enable | RBORDER_LIT)) && (flags & RBORDER_INACTIVE);
            // EXPECT_TRUE records the failure and goes on, so a value is still returned; the flags
            // are printed in hexadecimal.
            EXPECT_TRUE(on || off) << std::hex << flags;
            return on;
        }
    };
}

TEST_F(PlayHudTest, TheSevenBordersAreBuiltInOrderAsTheTableGivesThem)
{
    Build();
    const cRPlayHud& hud = m_Play->m_Hud;
    struct
    {
        const cRBorder* border;
        // Compared through a mask: a border may carry further flags without failing, but none of
        // these may be missing.
        uint32_t flags;       // of those the table gives
        int slot;             // -1 for a text border
        float x, y;
        const char* tip;
        uint32_t tipOptions;
        int key;
    } cases[] = {
        {hud.m_Title, 0x900002, -1, 0.0f, 28.0f, "Level by Information", 2, 0},
        {hud.m_Exit, 0x20400814, 34, 538.0f, 12.0f, "Exit", 2, RKEY_ESCAPE},
        {hud.m_Undo, 0x20400800, 29, 12.0f, 12.0f, "'u' or Left Mouse - Undo>Right Mouse - Restart", 2, 'u'},
        {hud.m_Solution, 0x20400814, 35, 12.0f, 378.0f, "", 0, 0},
        {hud.m_Pattern, 0x20000802, 30, 17.0f, 344.0f,
         "You need to get the Starry>Glimmets into this formation>anywhere on the level.", 4, 0},
        {hud.m_ActionsWork, 0x2, -1, 22.0f, 420.0f, "Actions/Work>(Optimum)", 4, 0},
        {hud.m_Options, 0x20410814, 38, 538.0f, 378.0f, "Options", 4, 0},
    };
    // Starts below the lowest index, so that a first border in slot 0 still counts as greater.
    int previous = -1;
    for (const auto& k : cases)
    {
        ASSERT_NE(k.border, nullptr) << k.tip;
        EXPECT_EQ(k.border->m_BorderFlags & k.flags, k.flags) << k.tip;
        EXPECT_GT(m_Game->m_BorderManager.SlotIndex(k.border), previous) << "built in the table's order";
        previous = m_Game->m_BorderManager.SlotIndex(k.border);
        // Sprite borders are checked on their final position. A text border is checked on its
        // requested y only; the x in its row is not compared.
        if (k.slot >= 0)
        {
            EXPECT_EQ(k.border->m_SpriteSlot, k.slot) << k.tip;
            EXPECT_EQ(k.border->m_X, k.x) << k.tip;
            EXPECT_EQ(k.border->m_Y, k.y) << k.tip;
        }
        else
            EXPECT_EQ(k.border->m_RequestY, k.y) << k.tip;
        EXPECT_STREQ(k.border->m_ToolTip.m_Text, k.tip);
        // Only the low five bits of the options are compared; higher bits may hold anything.
        EXPECT_EQ(k.border->m_ToolTip.m_Options & 0x1f, k.tipOptions) << k.tip;
        if (k.key)
        {
            EXPECT_EQ(k.border->m_ShortcutKey, k.key) << k.tip;
        }
    }
    EXPECT_EQ(hud.m_Title->m_BorderFlags2 & 0x8000, 0x8000u);
    EXPECT_STREQ(hud.m_Title->m_Text, "Short");
    EXPECT_STREQ(hud.m_Undo->m_ToolTip.m_SecondText, "There are no actions to undo.");
    // The round buttons: their circles and a third of their size.
    EXPECT_TRUE(hud.m_Undo->m_BorderFlags & RBORDER_CIRCLE);
    // The circle's centre lies 45 in from the button's corner: 12 + 45 = 57 across for Undo, and
    // 378 + 45 = 423 down for Options.
    EXPECT_EQ(hud.m_Undo->m_CircleX, 57.0f);
    EXPECT_EQ(hud.m_Options->m_CircleY, 423.0f);
    EXPECT_EQ(hud.m_Exit->m_CircleRadius, 35.0f);
    EXPECT_EQ(hud.m_Exit->m_Margin, 15.0f);
    EXPECT_FLOAT_EQ(hud.m_Pattern->m_TextColour.a, 0.4f);
    EXPECT_FALSE(Shown(hud.m_Solution));
    EXPECT_FALSE(Shown(hud.m_ActionsWork));
    EXPECT_FALSE(Shown(hud.m_Pattern)) << "no Stary Glimmet on the level";
    // This text comes from BuildHud alone: the test has set no attempt and has not called
    // FillActionsWork.
    EXPECT_STREQ(hud.m_ActionsWork->m_Text, "12/23");

    m_Play->ReleaseHud();
    // hud is a reference to m_Play's own struct, so the cleared pointers are visible through it.
    EXPECT_EQ(hud.m_Title, nullptr);
    EXPECT_EQ(hud.m_Options, nullptr);
}

TEST_F(PlayHudTest, TipLevelsCountActionsOnlyAndStaryLevelsShowThePattern)
{
    // Set ahead of Build, because BuildHud itself chooses the text, the tooltip and whether the
    // pattern shows.
    m_Game->m_Level.m_LevelFlags = RLEVEL_FLAG_BOARD_TIP;
    m_Game->m_Level.m_HasStary = 1;
    m_Game->m_Level.m_StarryStepCount = 2;
    Build();
    EXPECT_STREQ(m_Play->m_Hud.m_ActionsWork->m_Text, "12");
    EXPECT_STREQ(m_Play->m_Hud.m_ActionsWork->m_ToolTip.m_Text, "Actions>(Optimum)");
    EXPECT_TRUE(Shown(m_Play->m_Hud.m_Pattern));
}

TEST_F(PlayHudTest, TheTitleShrinksInStepsOfAHundredthAndAHalfUntilItFits)
{
    // 10 pixels a character at scale 1: 40 characters fit at 1.0, 57 at 0.7.
    struct
    {
        int characters;
        // The expected scales lie on steps of 0.05 below 0.7. 60 characters need 420 pixels at 0.7
        // and 390 at 0.65; 90 need 405 at 0.45 and 360 at 0.40; 200 need exactly 400 at 0.20,
        // which still fits.
        float scale;
    } cases[] = {{57, 0.7f}, {60, 0.65f}, {90, 0.40f}, {200, 0.20f}};
    Build();
    for (const auto& k : cases)
    {
        cRBorder* title = m_Play->m_Hud.m_Title;
        std::string name(k.characters, 'x');
        // The long text goes into the border and not into the level's name, because FitTitle
        // measures what the title holds at that moment.
        Rstrlcpy(title->m_Text, sizeof title->m_Text, name.c_str());
        m_Play->FitTitle(RHUD_TITLE_SCALE);
        EXPECT_NEAR(title->m_Size, k.scale, 1e-4f) << k.characters;
        EXPECT_LE(title->m_Width, 400.0f) << k.characters;
    }
}

TEST_F(PlayHudTest, UndoIsOfferedOnlyWhenThereIsSomethingToTakeBack)
{
    Build();
    // The ring's count means different things by state. While waiting for input a count of 1 is
    // only the level start, so 2 are needed; while things move a count of 1 is already enough. A
    // playback or a script lifts the need for a count, and the playback row lifts the undo lock
    // too, but the completion fade refuses even then.
    struct
    {
        int count, state;
        uint8_t lock, finalHome, tipPanel, playback, script;
        bool enabled;
        const char* why;
    } cases[] = {
        {0, RPLAY_INPUT, 0, 0, 0, 0, 0, false, "an empty ring"},
        {1, RPLAY_INPUT, 0, 0, 0, 0, 0, false, "right after the level start"},
        {1, RPLAY_WAIT, 0, 0, 0, 0, 0, true, "the first action still moving"},
        {2, RPLAY_INPUT, 0, 0, 0, 0, 0, true, "one settled action"},
        {2, RPLAY_COMPLETE_FADE, 0, 0, 0, 0, 0, false, "the completion fade"},
        {2, RPLAY_SOLVED, 0, 0, 0, 0, 0, false, "the result being recorded"},
        {2, RPLAY_INPUT, 1, 0, 0, 0, 0, false, "the undo lock before the first settle"},
        {2, RPLAY_INPUT, 0, 1, 0, 0, 0, false, "the final-home effect"},
        {2, RPLAY_INPUT, 0, 0, 1, 0, 0, false, "the tip panel"},
        {0, RPLAY_INPUT, 1, 0, 0, 1, 0, true, "a playback is stopped by it"},
        {0, RPLAY_WAIT, 0, 0, 0, 0, 1, true, "a script is stopped by it"},
        {5, RPLAY_COMPLETE_FADE, 0, 0, 0, 1, 0, false, "a playback that completed"},
    };
    for (const auto& k : cases)
    {
        // The second argument stays 0 in all rows: the enable rule gives these answers without the
        // first-action mark.
        Ring(k.count, 0);
        m_Play->m_PlayState = k.state;
        m_Play->m_UndoLock = k.lock;
        m_Play->m_FinalHome.m_Active = k.finalHome;
        m_Play->m_TipPanelOpen = k.tipPanel;
        m_Play->m_Playback.m_On = k.playback;
        m_Game->m_ScriptEngine.m_Running = k.script;
        // The HUD is kept from row to row, so the button has to switch both on and off again as
        // the rows change.
        m_Play->ProcessHud();
        EXPECT_EQ(UndoEnabled(), k.enabled) << k.why;
    }
}

TEST_F(PlayHudTest, TheSolutionButtonGoesAtTheFirstSettleAndComesBackByUndo)
{
    StoreSolution(1, 2);
    Build();
    const cRPlayHud& hud = m_Play->m_Hud;
    // The rows "undone once, settling" and "undone to the start, settling" have the same play
    // state, count and first-action mark. Only the attempt's action count, 1 against 0, tells them
    // apart, so that is what brings the button back. The first-action mark stays set after the
    // undo and cannot decide it. In each row exactly one of the button and the counts is shown.
    struct
    {
        const char* step;
        int state, count, countAtFirst, actions;
        bool solution, counts;
    } steps[] = {
        {"waiting at the start", RPLAY_INPUT, 1, 0, 0, true, false},
        {"the first action moves", RPLAY_WAIT, 1, 1, 1, false, true},
        {"it has settled", RPLAY_INPUT, 2, 1, 1, false, true},
        {"a second action moves", RPLAY_WAIT, 2, 1, 2, false, true},
        {"settled again", RPLAY_INPUT, 3, 1, 2, false, true},
        {"undone once, settling", RPLAY_WAIT, 1, 1, 1, false, true},
        {"settled one action in", RPLAY_INPUT, 2, 1, 1, false, true},
        {"undone to the start, settling", RPLAY_WAIT, 1, 1, 0, true, false},
        {"back at the start", RPLAY_INPUT, 1, 1, 0, true, false},
    };
    for (const auto& k : steps)
    {
        m_Play->m_PlayState = k.state;
        Ring(k.count, k.countAtFirst);
        // The work value is only a filler that goes to 0 together with the actions.
        Attempt(k.actions, 2 * k.actions);
        m_Play->ProcessHud();
        EXPECT_EQ(Shown(hud.m_Solution), k.solution) << k.step;
        EXPECT_EQ(Shown(hud.m_ActionsWork), k.counts) << k.step;
    }
    // Hiding the button and bringing it back leaves its picture as it was for a level not yet
    // bought.
    EXPECT_EQ(hud.m_Solution->m_SpriteSlot, RHUD_SLOT_PURCHASE);
}

TEST_F(PlayHudTest, TheSolutionButtonNeedsAStoredSolutionAndThePlayersOption)
{
    Build();
    const cRPlayHud& hud = m_Play->m_Hud;
    m_Play->m_PlayState = RPLAY_INPUT;
    Ring(1, 0);
    m_Play->ProcessHud();
    EXPECT_FALSE(Shown(hud.m_Solution)) << "no stored solution";
    // The player's option alone makes the counts wait, even though there is no solution to offer
    // in their place.
    EXPECT_FALSE(Shown(hud.m_ActionsWork)) << "with the Solutions option the counts wait for an action";

    StoreSolution(3, 9);
    // The solution is stored by now, so the option is the one thing left that can hide the button.
    Player().m_SolutionsButton = 0;
    m_Play->ProcessHud();
    EXPECT_FALSE(Shown(hud.m_Solution)) << "the player switched it off";

    // Watching the solution the button stays while the Glimmets move, the counts hidden.
    Player().m_SolutionsButton = 1;
    m_Play->m_Playback.m_WatchRequest = 1;
    m_Play->m_PlayState = RPLAY_WAIT;
    // One action made and another moving would normally hide the button and show the counts; the
    // watch request turns both round.
    Ring(2, 1);
    Attempt(1, 3);
    m_Play->ProcessHud();
    EXPECT_TRUE(Shown(hud.m_Solution));
    EXPECT_FALSE(Shown(hud.m_ActionsWork));

    // Bought or perfect levels and the Tutorial show the plain picture.
    m_Play->m_Playback.m_WatchRequest = 0;
    m_Play->m_PlayState = RPLAY_INPUT;
    Ring(1, 0);
    Attempt(0, 0);
    // Entry 0 of the progress is the one the HUD reads for the level loaded here.
    Player().m_Progress[0] = RHUD_PROGRESS_BOUGHT;
    m_Play->ProcessHud();
    EXPECT_EQ(hud.m_Solution->m_SpriteSlot, RHUD_SLOT_PLAY);
    // Back to 0, so that the tutorial set alone accounts for the plain picture in the next check.
    Player().m_Progress[0] = 0;
    m_Game->m_LevelSet.m_CurrentSet = RHUD_SET_TUTORIAL;
    m_Play->ProcessHud();
    EXPECT_EQ(hud.m_Solution->m_SpriteSlot, RHUD_SLOT_PLAY);

    // The tip panel hides it.
    m_Play->m_TipPanelOpen = 1;
    m_Play->ProcessHud();
    EXPECT_FALSE(Shown(hud.m_Solution));
}

TEST_F(PlayHudTest, LevelKindsThatHideTheButtons)
{
    StoreSolution(1, 2);
    Build();
    const cRPlayHud& hud = m_Play->m_Hud;
    cRLevel& level = m_Game->m_Level;
    // An action under way is a state in which Undo and the counts would show, so when they are
    // hidden it is the kind of level that hides them.
    m_Play->m_PlayState = RPLAY_WAIT;
    Ring(2, 1);
    Attempt(1, 2);

    level.m_HasShopHome = 1;
    m_Play->ProcessHud();
    EXPECT_FALSE(Shown(hud.m_Undo)) << "a shop home level";
    EXPECT_FALSE(Shown(hud.m_Solution));
    EXPECT_FALSE(Shown(hud.m_ActionsWork));
    level.m_HasShopHome = 0;

    // A cut-scene level: without a script the Undo button is left as it stands.
    level.m_Flags2 = 0x08;
    // A running script hides Undo on this kind of level. The checks after it use both starting
    // states, hidden and shown by hand, since only the two together prove that ProcessHud leaves
    // the button alone once the script has stopped.
    m_Game->m_ScriptEngine.m_Running = 1;
    m_Play->ProcessHud();
    EXPECT_FALSE(Shown(hud.m_Undo));
    m_Game->m_ScriptEngine.m_Running = 0;
    m_Play->ProcessHud();
    EXPECT_FALSE(Shown(hud.m_Undo));
    EXPECT_FALSE(Shown(hud.m_ActionsWork));
    // Shown from outside; the next ProcessHud must not hide it again.
    hud.m_Undo->Show();
    m_Play->ProcessHud();
    EXPECT_TRUE(Shown(hud.m_Undo));
    level.m_Flags2 = 0;

    // Other levels: none once the level is done, Undo back otherwise.
    m_Play->m_LevelDone = 1;
    m_Play->ProcessHud();
    EXPECT_FALSE(Shown(hud.m_Undo));
    EXPECT_FALSE(Shown(hud.m_ActionsWork));
    // Play state, ring and attempt are still those of an action under way, so clearing this one
    // flag is enough to bring both back.
    m_Play->m_LevelDone = 0;
    m_Play->ProcessHud();
    EXPECT_TRUE(Shown(hud.m_Undo));
    EXPECT_TRUE(Shown(hud.m_ActionsWork));
}

TEST_F(PlayHudTest, TheFinaleOffersItsSolutionOnlyOnPerfectLevels)
{
    StoreSolution(4, 11);
    Build();
    cRBorder* solution = m_Play->m_Hud.m_Solution;
    // Chosen after Build: the finale rule is applied by the level start and by ProcessHud, not
    // when the borders are made.
    m_Game->m_LevelSet.m_CurrentSet = RHUD_SET_FINALE;
    StartLevelHud();
    EXPECT_TRUE(solution->m_BorderFlags & RBORDER_INACTIVE);
    EXPECT_STREQ(solution->m_ToolTip.m_Text, "Solution by Bea> Actions 4 Work 11");
    EXPECT_STREQ(solution->m_ToolTip.m_SecondText,
                 "Sorry but solutions are not available>for purchase for 'Final' Levels.");
    EXPECT_EQ(solution->m_ToolTip.m_Options & 0x1f, 0x10u);
    // ProcessHud lifts the inactive flag by itself when the progress changes, without another
    // level start.
    Player().m_Progress[0] = RHUD_PROGRESS_PERFECT;
    m_Play->ProcessHud();
    EXPECT_FALSE(solution->m_BorderFlags & RBORDER_INACTIVE);
    m_Game->m_LevelSet.m_CurrentSet = 2;
    // With the progress back at 0 only the set differs from the refused case above, so this shows
    // that the refusal belongs to the finale.
    Player().m_Progress[0] = 0;
    m_Play->ProcessHud();
    EXPECT_FALSE(solution->m_BorderFlags & RBORDER_INACTIVE);

    // Tip levels name no Work; without a stored solution there is no tooltip text.
    m_Game->m_Level.m_LevelFlags = RLEVEL_FLAG_BOARD_TIP;
    StartLevelHud();
    EXPECT_STREQ(solution->m_ToolTip.m_Text, "Solution by Bea> Actions 4");
    m_Game->m_Level.m_Solution.m_HasSolution = 0;
    StartLevelHud();
    EXPECT_STREQ(solution->m_ToolTip.m_Text, "");
}

TEST_F(PlayHudTest, TheActionsWorkText)
{
    Build();
    // The text is built from up to three parts: the attempt, the pending work as "(+4)", and on a
    // new line, marked by ">", the stored optimum in brackets. A tip level drops the work
    // everywhere, the pending part included, so 3/7 with 4 pending gives just "3".
    struct
    {
        bool tip, stored;
        int pending;
        const char* text;
    } cases[] = {
        {false, false, 0, "3/7"},
        {false, false, 4, "3/7 (+4)"},
        {false, true, 0, "3/7>(2/5)"},
        {false, true, 4, "3/7 (+4)>(2/5)"},
        {true, false, 4, "3"},
        {true, true, 0, "3>(2)"},
    };
    Attempt(3, 7);
    for (const auto& k : cases)
    {
        m_Game->m_Level.m_LevelFlags = k.tip ? RLEVEL_FLAG_BOARD_TIP : 0;
        // A solution stored by an earlier row would otherwise still be there and add its bracket
        // line.
        m_Game->m_Level.m_Solution.m_HasSolution = 0;
        if (k.stored)
            StoreSolution(2, 5);
        // Written straight into the HUD, since FillActionsWork is called on its own here, without
        // ProcessHud.
        m_Play->m_Hud.m_PendingWork = k.pending;
        m_Play->FillActionsWork();
        EXPECT_STREQ(m_Play->m_Hud.m_ActionsWork->m_Text, k.text);
    }
    // The box follows the text: its widest line "(2)".
    EXPECT_FLOAT_EQ(m_Play->m_Hud.m_ActionsWork->m_Width, 3 * 10.0f * 0.35f);
}

TEST_F(PlayHudTest, TheCountsHideDuringPlaybackTheDemoAndWhenSwitchedOff)
{
    Build();
    const cRBorder* counts = m_Play->m_Hud.m_ActionsWork;
    m_Play->m_PlayState = RPLAY_WAIT;
    // The first action is moving. The counts show in this state, and each switch below is set
    // alone and then put back, so each hides them by itself.
    Ring(1, 1);
    Attempt(1, 2);
    m_Play->ProcessHud();
    EXPECT_TRUE(Shown(counts));
    m_Play->m_Playback.m_On = 1;
    m_Play->ProcessHud();
    EXPECT_FALSE(Shown(counts)) << "a playback";
    m_Play->m_Playback.m_On = 0;
    Player().m_ActionsAndWork = 0;
    m_Play->ProcessHud();
    EXPECT_FALSE(Shown(counts)) << "the player's option";
    Player().m_ActionsAndWork = 1;
    m_Play->m_PlayState = RPLAY_SOLVED;
    m_Play->ProcessHud();
    EXPECT_FALSE(Shown(counts)) << "past play";
    // Before the first action the counts wait for it while the solution button is offered.
    m_Play->m_PlayState = RPLAY_INPUT;
    Ring(1, 0);
    Attempt(0, 0);
    m_Play->ProcessHud();
    EXPECT_FALSE(Shown(counts));
    // With the Solutions option off there is no button to wait for, so the counts show even before
    // the first action.
    Player().m_SolutionsButton = 0;
    m_Play->ProcessHud();
    EXPECT_TRUE(Shown(counts));
}

TEST_F(PlayHudTest, TheLevelStartColoursTheTitleByProgressAndSetsTheButtonsOut)
{
    Build();
    cRPlayHud& hud = m_Play->m_Hud;
    // Two colour channels tell the three states apart: solving the level changes the frame's blue,
    // and a perfect result changes the text's green as well.
    struct
    {
        uint8_t progress;
        float textGreen, frameBlue;
    } cases[] = {{0, 0.620f, 0.872f}, {RHUD_PROGRESS_SOLVED, 0.620f, 0.184f}, {RHUD_PROGRESS_PERFECT, 0.890f, 0.184f}};
    for (const auto& k : cases)
    {
        Player().m_Progress[0] = k.progress;
        StartLevelHud();
        EXPECT_FLOAT_EQ(hud.m_Title->m_TextColour.g, k.textGreen) << (int)k.progress;
        EXPECT_FLOAT_EQ(hud.m_Title->m_FrameColour.b, k.frameBlue) << (int)k.progress;
    }

    Rstrlcpy(m_Game->m_Level.m_Name, sizeof m_Game->m_Level.m_Name, std::string(60, 'n').c_str());
    // Left-overs of an earlier level, put there for the level start to clear: the flag on Exit and
    // the visible counts.
    hud.m_Exit->m_BorderFlags2 |= RBORDER2_UNHOVERABLE;
    hud.m_ActionsWork->Show();
    // Gives the solution button the stop picture even though no solution is stored and the button
    // itself stays hidden.
    m_Play->m_Playback.m_WatchRequest = 1;
    StartLevelHud();
    EXPECT_STREQ(hud.m_Title->m_Text, m_Game->m_Level.m_Name);
    EXPECT_NEAR(hud.m_Title->m_Size, 0.65f, 1e-4f) << "from 0.7 down until it fits";
    EXPECT_TRUE(Shown(hud.m_Undo));
    EXPECT_FALSE(Shown(hud.m_Solution));
    EXPECT_FALSE(Shown(hud.m_ActionsWork));
    EXPECT_EQ(hud.m_Solution->m_SpriteSlot, RHUD_SLOT_STOP) << "a solution is to be watched";
    // The progress is still the last one of the loop above, the perfect one.
    m_Play->RestoreSolutionPicture();
    EXPECT_EQ(hud.m_Solution->m_SpriteSlot, RHUD_SLOT_PLAY) << "the level is perfect";
    m_Game->m_Screen.m_EditorTest = 1;
    // Without progress the picture would be the purchase one, as the last check shows; the
    // editor's test play overrides that.
    Player().m_Progress[0] = 0;
    m_Play->RestoreSolutionPicture();
    EXPECT_EQ(hud.m_Solution->m_SpriteSlot, RHUD_SLOT_PLAY) << "the editor's test play";
    m_Game->m_Screen.m_EditorTest = 0;
    m_Play->RestoreSolutionPicture();
    EXPECT_EQ(hud.m_Solution->m_SpriteSlot, RHUD_SLOT_PURCHASE);
    EXPECT_FALSE(hud.m_Exit->m_BorderFlags2 & RBORDER2_UNHOVERABLE);
    EXPECT_STREQ(hud.m_ActionsWork->m_ToolTip.m_Text, "Actions/Work>(Optimum)");
}

TEST_F(PlayHudTest, TheIntroWaitsForItsOkOrForTheAutomaticPlay)
{
    Build();
    cRLevelMessageNode& intro = m_Game->m_Level.m_Messages[RPLAY_INTRO_MESSAGE_SLOT];
    // A slot left without a type gets no border, so this has to be set before the level start
    // reads the messages.
    intro.m_Type = 1;
    Rstrlcpy(intro.m_Text, sizeof intro.m_Text, "Hello");
    StartLevelHud();
    cRPlayHud& hud = m_Play->m_Hud;
    ASSERT_NE(hud.m_IntroOk, nullptr);
    EXPECT_FALSE(m_Play->IntroMessageConfirmed());
    // The click is simulated by its flag; the borders are not ticked in this test.
    hud.m_IntroOk->m_BorderFlags |= RBORDER_CLICKED;
    EXPECT_TRUE(m_Play->IntroMessageConfirmed());
    // Cleared again, otherwise the click would confirm the message and hide what the automatic
    // play does.
    hud.m_IntroOk->m_BorderFlags &= ~RBORDER_CLICKED;

    // The automatic play goes on once the GUI and the button have faded in.
    m_Game->m_AutoPlay = 1;
    m_Game->m_BorderManager.m_FadeValue = 1.0f;
    // Both fades must be complete: the manager's is already 1.0, and the button's own 0.5 is
    // enough to hold the message.
    hud.m_IntroOk->m_OwnFade = 0.5f;
    EXPECT_FALSE(m_Play->IntroMessageConfirmed());
    hud.m_IntroOk->m_OwnFade = 1.0f;
    EXPECT_TRUE(m_Play->IntroMessageConfirmed());

    // Takes down both intro borders and clears their pointers, so m_IntroOk must not be used after
    // this.
    m_Play->CloseIntroMessage();
    EXPECT_EQ(m_Play->m_Hud.m_IntroUp, 0);
    EXPECT_EQ(hud.m_IntroOk, nullptr);
    EXPECT_EQ(hud.m_IntroText, nullptr);
    EXPECT_FALSE(hud.m_Options->m_BorderFlags & RBORDER_INACTIVE) << "the HUD is active again";
    EXPECT_EQ(m_Game->m_Dimmer.m_State, 3) << "the dimmer falls";
}

// Through the play screen's own ticks: the intro message holds the level in play state 14
// with only itself, the title and Exit active, until its OK closes it.
TEST_F(PlayHudTest, TheIntroMessageHoldsTheLevelUntilItsOk)
{
    Build();
    cRLevelMessageNode& intro = m_Game->m_Level.m_Messages[RPLAY_INTRO_MESSAGE_SLOT];
    intro.m_Type = 1;
    Rstrlcpy(intro.m_Text, sizeof intro.m_Text, "Hello");
    StartLevelHud();
    cRPlayHud& hud = m_Play->m_Hud;
    ASSERT_NE(hud.m_IntroOk, nullptr);
    // With this at zero the first Process goes straight on from RPLAY_INTRO to the message.
    m_Game->m_Level.m_AppearActive = 0;
    m_Play->m_PlayState = RPLAY_INTRO;
    // The first tick enters the message state; the two after it show that the state holds while
    // nothing is clicked.
    for (int tick = 0; tick < 3; tick++)
    {
        TickBorders();
        m_Play->Process();
        EXPECT_EQ(m_Play->m_PlayState, RPLAY_INTRO_MESSAGE) << tick;
        EXPECT_TRUE(m_Game->m_ScriptHost.IntroMessage()) << tick;
        EXPECT_TRUE(hud.m_Options->m_BorderFlags & RBORDER_INACTIVE) << tick;
    }
    // One Process is enough to see the click, close the message and move on to the next play
    // state.
    hud.m_IntroOk->m_BorderFlags |= RBORDER_CLICKED;
    m_Play->Process();
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_SHOW_HUD);
    EXPECT_EQ(hud.m_IntroOk, nullptr);
    EXPECT_FALSE(m_Game->m_ScriptHost.IntroMessage());
    EXPECT_FALSE(hud.m_Options->m_BorderFlags & RBORDER_INACTIVE);
}

// The completion counts start from the title the level start filled.
TEST_F(PlayHudTest, TheTitlesCountsKeepTheSetLevelAndAuthor)
{
    Build();
    StartLevelHud();
    // A global switch, so it is saved and put back for the tests that run after this one.
    const uint8_t print = gPrintEnabled;
    gPrintEnabled = 1;
    m_Play->UpdateCompletion(true);
    gPrintEnabled = print;
    const std::string expected = std::string(m_Game->m_LevelSet.GetDisplayName(1)) + " - Short>Designed by Ann>>";
    // Only the beginning is compared, because UpdateCompletion adds its counts after the second
    // line.
    EXPECT_EQ(std::string(m_Play->m_Hud.m_Title->m_ToolTip.m_Text).substr(0, expected.size()), expected);
}

TEST_F(PlayHudTest, TheLevelMessagesAndTheIntroMessage)
{
    Build();
    cRLevel& level = m_Game->m_Level;
    // Slots 0 and 3 are ordinary messages placed by their own coordinates. Slot 5 is the intro and
    // slot 6 the praise, both given 0, 0 as they are not placed from here.
    struct
    {
        int slot, type, x, y;
        const char* text;
    } messages[] = {{0, 1, 30, 60, "Push the Gold"}, {3, 2, 200, 300, "Mind the Ice"},
                    {5, 1, 0, 0, "Welcome>to the level"}, {6, 1, 0, 0, "Well pushed"}};
    for (const auto& m : messages)
    {
        level.m_Messages[m.slot].m_Type = m.type;
        level.m_Messages[m.slot].m_X = m.x;
        level.m_Messages[m.slot].m_Y = m.y;
        Rstrlcpy(level.m_Messages[m.slot].m_Text, sizeof level.m_Messages[m.slot].m_Text, m.text);
    }
    StartLevelHud();
    cRPlayHud& hud = m_Play->m_Hud;
    // Slot 5 is among the empty ones although it has text: the intro gets its own pair of borders
    // instead.
    for (int slot : {1, 2, 4, 5})
        EXPECT_EQ(hud.m_Messages[slot], nullptr) << slot;
    ASSERT_NE(hud.m_Messages[0], nullptr);
    ASSERT_NE(hud.m_Messages[3], nullptr);
    EXPECT_STREQ(hud.m_Messages[3]->m_Text, "Mind the Ice");
    EXPECT_EQ(hud.m_Messages[3]->m_RequestX, 200.0f);
    EXPECT_EQ(hud.m_Messages[3]->m_RequestY, 300.0f);
    // Built but hidden, until ShowHudButtons brings the messages in.
    EXPECT_FALSE(Shown(hud.m_Messages[0]));
    EXPECT_EQ(hud.m_Messages[0]->m_BorderFlags2 & 0x20000000u, 0x20000000u);

    // The intro waits for OK over a dimmed level; only it, the title and Exit stay active.
    EXPECT_EQ(m_Play->m_Hud.m_IntroUp, 1);
    ASSERT_NE(hud.m_IntroText, nullptr);
    ASSERT_NE(hud.m_IntroOk, nullptr);
    EXPECT_STREQ(hud.m_IntroText->m_Text, "Welcome>to the level");
    // A fixed height, although the slot's own y is 0.
    EXPECT_EQ(hud.m_IntroText->m_RequestY, 110.0f);
    EXPECT_GT(hud.m_IntroOk->m_RequestY, hud.m_IntroText->m_RequestY);
    EXPECT_EQ(hud.m_IntroOk->m_ShortcutKey, RKEY_ESCAPE);
    EXPECT_FLOAT_EQ(hud.m_IntroOk->m_FrameColour.b, 0.184f);
    EXPECT_FLOAT_EQ(m_Game->m_Dimmer.m_Strength, 0.5f);
    EXPECT_FALSE(hud.m_IntroOk->m_BorderFlags & RBORDER_INACTIVE);
    EXPECT_FALSE(hud.m_Title->m_BorderFlags & RBORDER_INACTIVE);
    EXPECT_FALSE(hud.m_Exit->m_BorderFlags & RBORDER_INACTIVE);
    EXPECT_TRUE(hud.m_Options->m_BorderFlags & RBORDER_INACTIVE);
    EXPECT_TRUE(hud.m_Messages[0]->m_BorderFlags & RBORDER_INACTIVE);

    // Slots 0 to 4 come with the HUD buttons, fading in, and go while a script runs.
    m_Play->ShowHudButtons();
    EXPECT_TRUE(Shown(hud.m_Messages[0]));
    EXPECT_TRUE(hud.m_Messages[0]->m_BorderFlags & RBORDER_LIT);
    // The sign of the speed gives the direction: above zero the message fades in, below zero out,
    // and zero leaves it still.
    EXPECT_GT(hud.m_Messages[3]->m_OwnFadeSpeed, 0.0f);
    EXPECT_FALSE(Shown(hud.m_Messages[6])) << "the praise is never shown";
    m_Play->HideHudButtons();
    EXPECT_LT(hud.m_Messages[3]->m_OwnFadeSpeed, 0.0f);
    EXPECT_EQ(hud.m_Messages[6]->m_OwnFadeSpeed, 0.0f);
}

TEST_F(PlayHudTest, TheAttractDemoCannotBeClickedAndAnyKeyButtonOrMoveLeavesIt)
{
    // A message that would get a border in normal play, so that the missing border below can be
    // put down to the demo.
    m_Game->m_Level.m_Messages[0].m_Type = 1;
    struct
    {
        const char* what;
        uint32_t held;
        bool key;
        bool moved;
    } ways[] = {{"a key", 0, true, false},
                {"the left button", RMOUSE_LEFT, false, false},
                {"the middle button", RMOUSE_MIDDLE, false, false},
                {"the pointer moving", 0, false, true}};
    for (const auto& k : ways)
    {
        // Set again on each pass, since leaving the demo clears it, and before Build, which makes
        // the blank borders because of it.
        m_Game->m_Screen.m_Demo = true;
        m_Game->m_Screen.m_State = SCREEN_PLAY_RUN;
        m_Play->m_PlayState = RPLAY_WAIT;
        // Leaving the level may take every border down: a HUD of its own each time.
        Build();
        const cRPlayHud& hud = m_Play->m_Hud;
        for (const cRBorder* border :
             {hud.m_Title, hud.m_Undo, hud.m_Solution, hud.m_Pattern, hud.m_ActionsWork, hud.m_Options})
        {
            EXPECT_FALSE(Shown(border)) << "blank and hidden";
            // One comparison for two facts: the inactive flag is set and the clickable flag is
            // not.
            EXPECT_EQ(border->m_BorderFlags & (RBORDER_INACTIVE | RBORDER_CLICKABLE), RBORDER_INACTIVE);
        }
        EXPECT_TRUE(Shown(hud.m_Exit));
        EXPECT_FALSE(hud.m_Exit->m_BorderFlags & RBORDER_CLICKABLE);
        EXPECT_STREQ(hud.m_Exit->m_ToolTip.m_Text, "Stop Demo");
        StartLevelHud();
        EXPECT_EQ(hud.m_Messages[0], nullptr) << "the demo shows no messages";

        TickBorders(2);
        // Without input the demo goes on, so the later result is due to the one input of this
        // pass.
        EXPECT_FALSE(m_Play->ProcessHud()) << "nothing touched";
        m_Game->m_MousePoll[0].m_State.m_Held = k.held;
        if (k.key)
        {
            gKeyCurrent[INPUT_KEY_HOME] = INPUT_HELD;
            // Reads the keyboard state again after the change, so that the HUD can notice the key;
            // the same call at the end of the pass drops it.
            RShellGetKey(true);
        }
        if (k.moved)
        {
            gInputSlots[0].m_PointerX += 5.0f;
            // The pointer was moved in the input slot only; the borders have to be ticked for the
            // move to reach them.
            TickBorders();
        }
        // A true result means the level has been left. The borders in hud may be gone by then, so
        // the checks below look at the game and the play state only.
        EXPECT_TRUE(m_Play->ProcessHud()) << k.what;
        EXPECT_EQ(m_Game->m_Screen.GetState(), SCREEN_MAIN_MENU) << k.what;
        EXPECT_FALSE(m_Game->m_Screen.m_Demo) << k.what;
        EXPECT_EQ(m_Play->m_PlayState, 0) << "the level is left: " << k.what;
        // Held button, key and pointer are put back, or the next pass would leave the demo before
        // its own input came.
        m_Game->m_MousePoll[0].m_State.m_Held = 0;
        gKeyCurrent[INPUT_KEY_HOME] = 0;
        RShellGetKey(true);
        gInputSlots[0].m_PointerX = 320.0f;
    }
}

TEST_F(PlayHudTest, TheBoardDoesNotReactUnderTheButtonsAndTheHudFollowsTheFadesAgain)
{
    Build();
    cRPlayHud& hud = m_Play->m_Hud;
    EXPECT_FALSE(m_Play->PointerOverHudButton());
    // The flag is set by hand and no border tick follows that could work it out again from the
    // pointer.
    hud.m_Options->m_BorderFlags |= RBORDER_POINTER_OVER;
    EXPECT_TRUE(m_Play->PointerOverHudButton());
    hud.m_Options->m_BorderFlags &= ~RBORDER_POINTER_OVER;
    hud.m_Title->m_BorderFlags |= RBORDER_POINTER_OVER;
    EXPECT_FALSE(m_Play->PointerOverHudButton()) << "the title is no button";

    // Holds all seven borders out of the screen fade. ProcessHud lets them go only when the fade
    // has reached 1.0 and the intro message is down, so the checks below withhold one condition at
    // a time.
    m_Play->HoldHudThroughFade();
    for (cRBorder* border : {hud.m_Title, hud.m_Undo, hud.m_Solution, hud.m_Pattern, hud.m_ActionsWork,
                             hud.m_Exit, hud.m_Options})
        EXPECT_TRUE(border->m_BorderFlags2 & RBORDER2_NO_FADE);
    m_Game->m_BorderManager.m_FadeValue = 0.5f;
    m_Play->ProcessHud();
    EXPECT_TRUE(hud.m_Undo->m_BorderFlags2 & RBORDER2_NO_FADE) << "still fading";
    m_Game->m_BorderManager.m_FadeValue = 1.0f;
    m_Play->m_Hud.m_IntroUp = 1;
    m_Play->ProcessHud();
    EXPECT_TRUE(hud.m_Undo->m_BorderFlags2 & RBORDER2_NO_FADE) << "the intro message is up";
    m_Play->m_Hud.m_IntroUp = 0;
    m_Play->ProcessHud();
    for (cRBorder* border : {hud.m_Title, hud.m_Undo, hud.m_Solution, hud.m_Pattern, hud.m_ActionsWork,
                             hud.m_Exit, hud.m_Options})
        EXPECT_FALSE(border->m_BorderFlags2 & RBORDER2_NO_FADE);
}

TEST_F(PlayHudTest, TheTitleSpeaksTheLevelsNameAndCarriesItsMakers)
{
    Build();
    cRGame& game = *m_Game;
    game.m_Speech.Clear();
    // A press alone must not speak the name; the pointer has to be over the title as well.
    game.m_MousePoll[0].m_State.m_Pressed = RMOUSE_LEFT;
    m_Play->ProcessHud();
    EXPECT_FALSE(game.m_Speech.IsSpeaking()) << "the pointer is elsewhere";
    m_Play->m_Hud.m_Title->m_BorderFlags |= RBORDER_POINTER_OVER;
    m_Play->ProcessHud();
    EXPECT_TRUE(game.m_Speech.IsSpeaking());
    EXPECT_STREQ(game.m_Speech.m_Sentence, "Short ");
    // A name being spoken is not started again.
    Rstrlcpy(game.m_Level.m_Name, sizeof game.m_Level.m_Name, "Other");
    m_Play->ProcessHud();
    EXPECT_STREQ(game.m_Speech.m_Sentence, "Short ");
    // Put back for the tooltip check below, which expects "Short".
    Rstrlcpy(game.m_Level.m_Name, sizeof game.m_Level.m_Name, "Short");
    game.m_MousePoll[0].m_State.m_Pressed = 0;

    StartLevelHud();
    std::string expected = std::string(game.m_LevelSet.GetDisplayName(1)) + " - Short>Designed by Ann";
    EXPECT_EQ(std::string(m_Play->m_Hud.m_LevelTitle), expected);
    EXPECT_STREQ(m_Play->m_Hud.m_Title->m_ToolTip.m_Text, m_Play->m_Hud.m_LevelTitle);
}

namespace
{
    // The random source is a plain function, so the value it returns has to live outside the test
    // that chooses it.
    int gDraw;
    int FixedDraw() { return gDraw; }
}

TEST_F(PlayHudTest, ALineOfPraiseFromTheKindsTableOrTheLevelsOwn)
{
    // The lowest and the highest draw have to reach both ends of each table. Kinds 1 and 2 give
    // the same lines at both ends, and so do 3 and 4; kind 0 gives the same line for either draw.
    struct
    {
        int kind;
        const char* first;
        const char* last;
    } cases[] = {{0, "That's the way to do it", "That's the way to do it"},
                 {1, "Brilliantly done", "Gold star performance"},
                 {2, "Brilliantly done", "Gold star performance"},
                 {3, "Well Done", "Room for improvement"},
                 {4, "Well Done", "Room for improvement"},
                 {5, "That's you that is", "Is this vanity?"},
                 {6, "Wow, you beat my best", "11 out of 10!"}};
    RShellSetRandSource(FixedDraw);
    for (const auto& k : cases)
    {
        gDraw = 0;
        EXPECT_STREQ(m_Play->PickResultComment(k.kind), k.first) << k.kind;
        gDraw = RRANDOM_MAX;
        EXPECT_STREQ(m_Play->PickResultComment(k.kind), k.last) << "never the empty end: " << k.kind;
    }
    EXPECT_STREQ(m_Play->PickResultComment(7), "") << "no table of that kind";
    EXPECT_STREQ(m_Play->PickResultComment(-1), "");

    // The empty string ends the list and is not one of the choices, so three lines can be drawn
    // here.
    const char* const own[] = {"One", "Two", "Three", ""};
    gDraw = 16384;
    EXPECT_STREQ(m_Play->PickResultComment(own), "Two");
    gDraw = RRANDOM_MAX;
    EXPECT_STREQ(m_Play->PickResultComment(own), "Three");
    // A list that holds nothing but its end gives back an empty string, whatever the draw.
    const char* const empty[] = {""};
    EXPECT_STREQ(m_Play->PickResultComment(empty), "");

    // The level's own praise in its seventh message wins over every table.
    cRLevelMessage& praise = m_Game->m_Level.m_File.m_Messages[RPLAY_PRAISE_MESSAGE_SLOT];
    // Set in the level's file data, not in the m_Messages nodes that the message tests fill. The
    // type counts as well as the text: with type 2 further down the same text is passed over and
    // the table is used again.
    praise.m_Type = RPLAY_PRAISE_TYPE;
    Rstrlcpy(praise.m_Text, sizeof praise.m_Text, "Nicely shoved");
    EXPECT_STREQ(m_Play->PickResultComment(3), "Nicely shoved");
    EXPECT_STREQ(m_Play->PickResultComment(own), "Nicely shoved");
    praise.m_Type = 2;
    EXPECT_STREQ(m_Play->PickResultComment(0), "That's the way to do it");
    // Takes the fixed source out again, so that later tests do not draw from gDraw.
    RShellSetRandSource(nullptr);
}

// The four tip buttons at the foot of the board say which way each tips the level, their
// tooltips above them where the screen has room.
TEST_F(PlayHudTest, TheBoardTipButtonsTooltipsShowWhileThePointerRestsOnThem)
{
    // The texture is local to this test. The global sprite table points at it meanwhile, so the
    // old references must be back before the test ends.
    cRTexture picture;
    picture.m_Width = picture.m_Height = 96;
    cRSpriteRef saved[RBOARDTIP_DIRECTIONS];
    for (int k = 0; k < RBOARDTIP_DIRECTIONS; k++)
    {
        saved[k] = gSpriteManager.m_References[162 + k];
        // The four references from 162 on are lent the same picture, one for each direction.
        gSpriteManager.m_References[162 + k] = {&picture, 0.5f, 0.5f, 0.5f, 0.5f};
    }
    cRBoardTip& tip = m_Play->m_BoardTip;
    tip.Init();
    // Gives the new buttons time to settle before the pointer is rested on them.
    TickBorders(60);
    const char* const texts[RBOARDTIP_DIRECTIONS] = {"Tip Left", "Tip right", "Tip up", "Tip down"};
    for (int k = 0; k < RBOARDTIP_DIRECTIONS; k++)
        ExpectToolTipWhileResting(tip.m_Buttons[k], texts[k]);
    // The buttons go first, and only then the picture they were given.
    tip.Kill();
    for (int k = 0; k < RBOARDTIP_DIRECTIONS; k++)
        gSpriteManager.m_References[162 + k] = saved[k];
}
