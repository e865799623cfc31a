// The play screen's rules on a headless board: the completion test and counts, the undo
// ring with its wrap and pinned start, and the player's actions (selection, action start,
// undo) with a screen whose pointer and buttons the test sets.

#include "BoardTestSupport.h"

#include "core/RBorder.h"
#include "core/RMousePoll.h"
#include "gdx/font.h"
#include "screen/RScreen.h"
#include "shell/RInput.h"

namespace
{
    class PlayScreenTest : public BoardTest
    {
    protected:
        void SetUp() override
        {
            BoardTest::SetUp();
            m_Screen = std::make_unique<cRScreen>();
            m_Mouse = {};
            m_Screen->m_Mouse = &m_Mouse;
            m_Play->m_Screen = m_Screen.get();
            m_Undo = std::make_unique<cRBorder>();
            m_Play->m_Hud.m_Undo = m_Undo.get();
        }

        void Home(int x, int y, int home) { At(x, y)->m_Home = home; }
        // A fresh board: the painter leaves the homes of the board before.
        bool NewBoard(const std::vector<std::string>& rows)
        {
            for (cRSquare& s : m_Level->m_Squares)
                s.m_Home = 0;
            return Board(rows);
        }

        // The built board as the level's start: the ring's one snapshot, no action counted.
        void FromTheStart()
        {
            m_Play->m_UndoRing.Clear();
            m_Play->m_UndoRing.Push();
            m_Level->m_Attempt.Clear();
        }

        // The left or right button pressed this tick with the pointer over (x, y).
        void Press(uint32_t button, int x, int y)
        {
            m_Mouse.m_Pressed = button;
            m_Screen->m_Picked = At(x, y);
        }

        // One tick of play state 2's work with the press, released afterwards.
        void PressInPlay(uint32_t button, int x, int y)
        {
            Press(button, x, y);
            m_Play->m_PlayState = RPLAY_INPUT;
            m_Play->InputStep();
            m_Mouse.m_Pressed = 0;
        }

        // The board runs until it settles, and the settle is recorded as play state 6
        // records it.
        void SettleAndRecord()
        {
            ASSERT_GT(Settle(), 0);
            m_Play->m_PlayState = RPLAY_INPUT;
            m_Play->m_UndoRing.Push();
        }

        void ClickUndo()
        {
            m_Undo->m_BorderFlags |= RBORDER_CLICKED;
            m_Play->HandleUndoAndRestart();
        }

        std::unique_ptr<cRScreen> m_Screen;
        cRMouseState m_Mouse;
        std::unique_ptr<cRBorder> m_Undo;
    };
}

// --- the completion test ---------------------------------------------------------------

TEST_F(PlayScreenTest, WhenALevelIsComplete)
{
    struct Case
    {
        const char* m_Name;
        std::vector<std::string> m_Rows;
        std::vector<std::array<int, 3>> m_Homes;   // x, y, home
        bool m_Complete;
    };
    const Case cases[] = {
        {"Gold Glimmets and nothing to do are never done", {"Fg F Fg"}, {}, false},
        {"a Gold Glimmet at rest on its home", {"Fg F F"}, {{0, 0, 2}}, true},
        {"the Gold Leader satisfies a Gold Home too", {"FG F F"}, {{0, 0, 2}}, true},
        {"a Gold Home left empty", {"Fg F F"}, {{2, 0, 2}}, false},
        {"a Gold Glimmet on its home under a stone", {"Fgi F F"}, {{0, 0, 2}}, false},
        {"a Silver Glimmet on a Gold Home", {"Fv F F"}, {{0, 0, 2}}, false},
        {"a Silver Glimmet on a Silver Home", {"Fv F F"}, {{0, 0, 1}}, true},
        {"a lone Red keeps the level open", {"Fr F F"}, {}, false},
        {"a Mine left keeps the level open", {"Fm Fg F"}, {{1, 0, 2}}, false},
        {"an Energy Glimmet left keeps the level open", {"Fj Fg F"}, {{1, 0, 2}}, false},
        {"a board emptied of every Glimmet", {"F F F"}, {}, true},
        {"four Flobs and three Flob Homes", {"Fo Fo Fo Fo"}, {{0, 0, 13}, {1, 0, 13}, {2, 0, 13}}, false},
        {"a shop home level ends on a Gold Home", {"Fg Fv F"}, {{0, 0, 2}, {2, 0, 1}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        ASSERT_TRUE(NewBoard(c.m_Rows));
        for (const auto& home : c.m_Homes)
            Home(home[0], home[1], home[2]);
        Build();
        m_Level->m_HasShopHome = 0;
        EXPECT_EQ(m_Play->IsLevelComplete(), c.m_Complete);
    }
}

TEST_F(PlayScreenTest, AShopHomeLevelEndsAsSoonAsAGoldHomeHoldsTheGoldGlimmet)
{
    ASSERT_TRUE(NewBoard({"Fg Fv F"}));
    Home(0, 0, 2);
    Home(2, 0, 1);   // unsatisfied, and still the level ends
    Build();
    m_Level->m_HasShopHome = 1;
    EXPECT_TRUE(m_Play->IsLevelComplete());
}

TEST_F(PlayScreenTest, ALevelWhoseGlimmetsAllWentEndsOnlyOnceTheLastEffectBallIsDone)
{
    ASSERT_TRUE(NewBoard({"Fr F F"}));
    Build();
    m_Level->m_RedCount = 1;
    At(0, 0)->m_Ball.m_ExplodeMark = RBALL_MARK_POP;   // marked to pop: it counts as gone
    m_Play->ResetEffectBalls();
    EXPECT_TRUE(m_Play->IsLevelComplete());
    m_Play->m_EffectBalls.NextFree()->m_State = RBALL_EFFECT;
    EXPECT_FALSE(m_Play->IsLevelComplete());
    m_Play->ResetEffectBalls();
}

TEST_F(PlayScreenTest, AStaryFormationCelebratesOnceAndCompletesTheLevel)
{
    ASSERT_TRUE(NewBoard({"Fs Fs F"}));
    Build();
    m_Level->m_StaryCount = 2;
    // Listed from the last x down: (1, 0) then (0, 0), one step back in x.
    m_Level->m_StarryStepCount = 1;
    m_Level->m_StarrySteps[0][0] = -1;
    m_Level->m_StarrySteps[0][1] = 0;
    EXPECT_TRUE(m_Play->IsLevelComplete());
    EXPECT_EQ(m_Play->m_PatternMatched, 1);
    EXPECT_EQ(Count(47), 2);
    EXPECT_TRUE(m_Play->IsLevelComplete());
    EXPECT_EQ(Count(47), 2);

    m_Level->m_StarrySteps[0][0] = 1;   // the other way round does not match
    EXPECT_FALSE(m_Play->IsLevelComplete());
    EXPECT_EQ(m_Play->m_PatternMatched, 0);
}

TEST_F(PlayScreenTest, AFinalHomeHoldingASilverGlimmetEndsTheLevelOnlyWhenItsEffectIsDone)
{
    ASSERT_TRUE(NewBoard({"Fv F F"}));
    Home(0, 0, RHOME_FINAL);
    Build();
    EXPECT_FALSE(m_Play->IsLevelComplete());
    EXPECT_EQ(m_Play->m_FinalHome.m_Active, 1);
    m_Play->m_FinalHome.m_Done = 1;
    EXPECT_TRUE(m_Play->IsLevelComplete());
}

// --- the completion counts -------------------------------------------------------------

TEST_F(PlayScreenTest, TheCountsListWhatIsMissing)
{
    cRBorder title{};
    m_Play->m_Hud.m_Title = &title;
    snprintf(m_Play->m_Hud.m_LevelTitle, sizeof m_Play->m_Hud.m_LevelTitle, "Set - Level>Designed by Me");
    const uint8_t print = gPrintEnabled;
    gPrintEnabled = 1;

    ASSERT_TRUE(NewBoard({"Fg Fg F Fm"}));
    Home(0, 0, 2);
    Home(2, 0, 2);
    Build();
    m_Level->m_MineCount = 2;   // one already gone
    m_Play->UpdateCompletion(true);
    // Goals: two Mines and two Gold Homes; done: one Mine gone and one home held.
    EXPECT_FLOAT_EQ(m_Play->m_CompletionFraction, 0.5f);
    EXPECT_FLOAT_EQ(m_Play->m_CompletionShown, 0.5f);
    EXPECT_STREQ(title.m_ToolTip.m_Text, "Set - Level>Designed by Me>>Completed 50%>1 of 2 Deraz>1 of 2 Mine");
    m_Play->m_Character = 1;
    m_Play->UpdateCompletion(true);
    EXPECT_STREQ(title.m_ToolTip.m_Text, "Set - Level>Designed by Me>>Completed 50%>1 of 2 Verezu>1 of 2 Mine");

    ASSERT_TRUE(NewBoard({"Fo Fo Fo Fo"}));
    Home(0, 0, 13);
    Home(1, 0, 13);
    Home(2, 0, 13);
    Build();
    m_Level->m_MineCount = 0;
    m_Play->UpdateCompletion(false);
    EXPECT_FLOAT_EQ(m_Play->m_CompletionFraction, 0.0f);
    EXPECT_STREQ(title.m_ToolTip.m_Text, "Set - Level>Designed by Me>>Completed 0%>1 too many Flob");
    // Not snapped: the bar eases towards the fraction.
    EXPECT_NEAR(m_Play->m_CompletionShown, 0.5f * 0.94f, 1e-5f);

    m_Play->m_Hud.m_Title = nullptr;
    m_Play->UpdateCompletion(false);
    EXPECT_FLOAT_EQ(m_Play->m_CompletionFraction, 1.0f);
    gPrintEnabled = print;
}

// --- the undo ring ---------------------------------------------------------------------

TEST_F(PlayScreenTest, AnUnchangedGridDropsItsSnapshotAndTheActionThatMadeIt)
{
    ASSERT_TRUE(NewBoard({"Fg F F"}));
    Build();
    FromTheStart();
    cRUndoRing& ring = m_Play->m_UndoRing;
    m_Level->m_Attempt.PushMove(0, 0, 1, 0, 0, 1);
    ring.MarkFirstAction();
    ring.Push();
    EXPECT_EQ(ring.m_Position.m_Count, 1);
    EXPECT_EQ(ring.m_Position.m_Next, 1);
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 0);
    EXPECT_EQ(m_Level->m_Attempt.m_Work, 0);
}

// After a real move has settled and been recorded, the board may settle again with no action
// of its own (a trigger script that only stopped): that snapshot is dropped, the move stays.
TEST_F(PlayScreenTest, ASettleWithoutAnActionOfItsOwnKeepsThePlayersMove)
{
    struct Case
    {
        const char* what;
        bool actionStarted;   // an action started after the move's snapshot
        bool boardChanged;
        int snapshots;
        int actions;
    };
    const Case cases[] = {
        {"a second settle with no action", false, false, 2, 1},
        {"an action that changed nothing", true, false, 2, 1},
        {"an action that moved the Gold on", true, true, 3, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(NewBoard({"Fg F F"}));
        Build();
        FromTheStart();
        cRUndoRing& ring = m_Play->m_UndoRing;
        // The player's move to (1, 0), settled and recorded.
        m_Level->m_Attempt.PushMove(0, 0, 1, 0, 0, 1);
        ring.MarkFirstAction();
        At(0, 0)->m_Glimmet = RGLIMMET_NONE;
        At(1, 0)->m_Glimmet = RGLIMMET_GOLD;
        ring.Push();
        ASSERT_EQ(ring.m_Position.m_Count, 2);
        if (c.actionStarted)
        {
            m_Level->m_Attempt.PushMove(1, 0, 2, 0, 0, 1);
            ring.MarkFirstAction();
        }
        if (c.boardChanged)
        {
            At(1, 0)->m_Glimmet = RGLIMMET_NONE;
            At(2, 0)->m_Glimmet = RGLIMMET_GOLD;
        }
        ring.Push();
        EXPECT_EQ(ring.m_Position.m_Count, c.snapshots);
        EXPECT_EQ(m_Level->m_Attempt.m_Actions, c.actions);
    }
}

TEST_F(PlayScreenTest, TheRingWrapsAndRestartGoesToTheOldestHeldWhileGradingGetsThePinnedStart)
{
    ASSERT_TRUE(NewBoard({"Fg F F"}));
    Build();
    cRUndoRing& ring = m_Play->m_UndoRing;
    ring.Clear();
    auto place = [&](int x) {
        for (int n = 0; n < 3; n++)
            At(n, 0)->m_Glimmet = n == x ? RGLIMMET_GOLD : RGLIMMET_NONE;
    };
    for (int n = 0; n < RUNDO_SNAPSHOTS - 1; n++)
    {
        place(n % 2);
        ring.Push();
    }
    EXPECT_EQ(ring.m_Position.m_Next, 4999);
    // The push into slot 4,999 compares it with slot 4,998: unchanged, it is dropped.
    ring.Push();
    EXPECT_EQ(ring.m_Position.m_Next, 4999);
    EXPECT_EQ(ring.m_Position.m_Count, 4999);
    place(2);
    ring.Push();
    EXPECT_EQ(ring.m_Position.m_Next, 0);
    EXPECT_EQ(ring.m_Position.m_Count, RUNDO_SNAPSHOTS);
    place(1);
    ring.Push();   // overwrites slot 0, the level's start
    EXPECT_EQ(ring.m_Position.m_Next, 1);
    EXPECT_EQ(ring.m_Position.m_Count, RUNDO_SNAPSHOTS);

    ring.ShowStart();
    EXPECT_EQ(Row(), "g..");
    EXPECT_EQ(ring.m_Position.m_Count, RUNDO_SNAPSHOTS);
    ring.Reapply();
    EXPECT_EQ(Row(), ".g.");
    ring.RestartLevel();
    // Slot 1 holds the second position pushed, not the start.
    EXPECT_EQ(Row(), ".g.");
    EXPECT_EQ(ring.m_Position.m_Count, 1);
    EXPECT_EQ(ring.m_Position.m_Next, 2);
}

TEST_F(PlayScreenTest, RestartTakesAwayAStoneItsSnapshotLacks)
{
    ASSERT_TRUE(NewBoard({"Fg F F"}));
    Build();
    cRUndoRing& ring = m_Play->m_UndoRing;
    ring.Clear();
    ring.Push();
    cRSquare& s = *At(2, 0);
    s.m_Edge = RSQUARE_EDGE_STONE;
    if (!(s.m_Fence.m_Flags & RBOD_LINKED))
        m_Host.m_List.AddAfter(&s.m_Fence, &m_Level->m_Anchors[RANCHOR_STONES]);
    s.m_Fence.m_Flags |= RBOD_ACTIVE;
    ring.RestartLevel();
    EXPECT_EQ(s.m_Edge, RSQUARE_EDGE_NONE);
    EXPECT_FALSE(s.m_Fence.m_Flags & RBOD_LINKED);
    EXPECT_FALSE(s.m_Fence.m_Flags & RBOD_ACTIVE);

    // A stone the snapshot holds comes back linked and shown.
    s.m_Edge = RSQUARE_EDGE_STONE;
    ring.Clear();
    ring.Push();
    s.m_Edge = RSQUARE_EDGE_NONE;
    ring.RestartLevel();
    EXPECT_EQ(s.m_Edge, RSQUARE_EDGE_STONE);
    EXPECT_TRUE(s.m_Fence.m_Flags & RBOD_LINKED);
    EXPECT_TRUE(s.m_Fence.m_Flags & RBOD_ACTIVE);
}

TEST_F(PlayScreenTest, UndoDownToTheStartSelectsTheGoldLeader)
{
    ASSERT_TRUE(NewBoard({"Fg F FG"}));
    Build();
    cRUndoRing& ring = m_Play->m_UndoRing;
    ring.Clear();
    ring.Push();
    m_Play->m_SelectedSquare = At(0, 0);
    ring.Undo();
    EXPECT_EQ(m_Play->m_SelectedSquare, At(2, 0));
    EXPECT_EQ(ring.m_Position.m_Count, 1);
}

// --- the player's actions --------------------------------------------------------------

TEST_F(PlayScreenTest, AutoSelectTakesTheFirstMatchOfItsPasses)
{
    struct Case
    {
        const char* m_Name;
        std::vector<std::string> m_Rows;
        int m_X, m_Y;   // the chosen square; -1 keeps the selection
    };
    const Case cases[] = {
        {"the Gold Leader wherever it is", {"Fg F F", "F FG F", "F F F"}, 1, 1},
        {"a Gold Glimmet that can move on the first row", {"F F Fg", "F F F", "Fg F F"}, 2, 0},
        {"then on the last row", {"W F W", "F F F", "F Fg F"}, 1, 2},
        {"a Gold Glimmet boxed in is passed over", {"Fg Fv F", "Fv F F", "F F Fg"}, 2, 2},
        {"on a 1-deep level the row is tried once", {"Fv Fg Fv F"}, -1, -1},
        {"the first column, y from 0 up", {"W W W", "Fg F W", "W W W"}, 0, 1},
        {"nothing of the player's can move", {"Fg Fv", "Fv Fv"}, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        ASSERT_TRUE(NewBoard(c.m_Rows));
        Build();
        m_Play->m_SelectedSquare = nullptr;
        m_Play->AutoSelectBall();
        EXPECT_EQ(m_Play->m_SelectedSquare, c.m_X < 0 ? nullptr : At(c.m_X, c.m_Y));
    }
}

TEST_F(PlayScreenTest, SelectionTakesThePlayersGlimmetsAndRefusesCoveredOnes)
{
    ASSERT_TRUE(NewBoard({"Fg Fgx Fv Fi"}));
    Build();
    m_Play->m_SelectedSquare = nullptr;
    Press(RPAD_MOUSE_LEFT, 1, 0);
    m_Play->HandleSelection();
    EXPECT_EQ(m_Play->m_SelectedSquare, nullptr);
    EXPECT_EQ(Count(21), 1);
    Press(RPAD_MOUSE_LEFT, 3, 0);
    m_Play->HandleSelection();
    EXPECT_EQ(Count(52), 1);
    Press(RPAD_MOUSE_LEFT, 2, 0);
    m_Play->HandleSelection();
    EXPECT_EQ(m_Play->m_SelectedSquare, nullptr);
    EXPECT_EQ(Ball(2, 0).m_Hop.m_Kind, 8);
    Press(RPAD_MOUSE_LEFT, 0, 0);
    m_Play->HandleSelection();
    EXPECT_EQ(m_Play->m_SelectedSquare, At(0, 0));
}

TEST_F(PlayScreenTest, AMoveCountsItsActionAndWorkAndUndoTakesItBack)
{
    ASSERT_TRUE(NewBoard({"Fg F F"}));
    Home(2, 0, 2);
    Build();
    FromTheStart();
    cRUndoRing& ring = m_Play->m_UndoRing;
    m_Play->m_SelectedSquare = At(0, 0);

    PressInPlay(RPAD_MOUSE_LEFT | RPAD_MOUSE_RIGHT, 2, 0);   // both buttons: the move wins
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_ACTION);
    EXPECT_EQ(Ball(0, 0).m_Action, RBALL_ACTION_MOVE);
    EXPECT_FLOAT_EQ(Ball(0, 0).m_TargetSpeed, 8.0f);
    EXPECT_EQ(Count(2), 1);
    SettleAndRecord();
    EXPECT_EQ(Row(), "..g");
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 1);
    EXPECT_EQ(m_Level->m_Attempt.m_Work, 2);
    EXPECT_TRUE(m_Play->IsLevelComplete());
    EXPECT_EQ(ring.m_Position.m_Count, 2);

    // Undo in play state 2: two steps back (the settled position and the one before), one
    // action popped, and the restored grid waits to settle again.
    ClickUndo();
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_WAIT);
    EXPECT_EQ(Row(), "g..");
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 0);
    EXPECT_EQ(m_Level->m_Attempt.m_Work, 0);
    EXPECT_EQ(ring.m_Position.m_Count, 1);
    EXPECT_EQ(Count(9), 1);
    SettleAndRecord();
    EXPECT_EQ(ring.m_Position.m_Count, 1);   // the start again, dropped as unchanged
}

TEST_F(PlayScreenTest, UndoWhileTheActionMovesIsOneStepAndOnePop)
{
    ASSERT_TRUE(NewBoard({"Fg F F F F F F F"}));
    Build();
    FromTheStart();
    cRUndoRing& ring = m_Play->m_UndoRing;
    m_Play->m_SelectedSquare = At(0, 0);
    PressInPlay(RPAD_MOUSE_LEFT, 7, 0);
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 1);
    Tick();
    m_Play->m_PlayState = RPLAY_WAIT;
    ClickUndo();
    EXPECT_EQ(ring.m_Position.m_Count, 1);
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 0);
    SettleAndRecord();
    EXPECT_EQ(Row(), "g.......");
}

TEST_F(PlayScreenTest, AShotRunsTwiceItsRangeAndAnEmptyShotRangeIsRefused)
{
    ASSERT_TRUE(NewBoard({"Fg F F F"}));
    Build();
    FromTheStart();
    m_Play->m_SelectedSquare = At(0, 0);
    PressInPlay(RPAD_MOUSE_RIGHT, 3, 0);
    const cRRoute& route = m_Level->m_Route;
    ASSERT_EQ(m_Play->m_PlayState, RPLAY_ACTION);
    EXPECT_EQ(Ball(0, 0).m_Action, RBALL_ACTION_SHOOT);
    EXPECT_FLOAT_EQ(Ball(0, 0).m_TargetSpeed, 2.0f * float(route.m_ShootLast - route.m_ShootFirst));
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 1);
    EXPECT_EQ(Count(1), 1);

    // With shots not allowed a right press starts nothing; an empty square refuses.
    ASSERT_TRUE(NewBoard({"Fg F F F"}));
    Build();
    m_Level->m_LevelFlags |= RROUTE_LEVEL_NO_SHOTS;
    m_Level->m_Attempt.Clear();
    m_Play->m_SelectedSquare = At(0, 0);
    m_Host.m_Sounds.clear();
    PressInPlay(RPAD_MOUSE_RIGHT, 3, 0);
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_INPUT);
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 0);
}

// --- the automatic play's screen grab ---------------------------------------------------

TEST(PlayScreenShotTest, SetAndLevelNamesBecomePlainNameParts)
{
    const char* const cases[][2] = {
        {"Castle", "Castle"},
        {"../../etc/passwd", "______etc_passwd"},
        {"a\\b:c", "a_b_c"},
        {"Level 1.5", "Level 1.5"},
        {"x..", "x__"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        char out[64];
        RPlayPlainNamePart(c[0], out, sizeof out);
        EXPECT_STREQ(out, c[1]) << c[0];
    }
    char small[4];
    RPlayPlainNamePart("abcdef", small, sizeof small);
    EXPECT_STREQ(small, "abc");
}
