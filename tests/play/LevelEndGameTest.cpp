// The level end, the level-complete panel, the star shop and the playback on a game
// without loading: the borders on the fake border host, one player in slot 0, a working
// folder of its own for the settings they save, and a small level in the game's grid.

#include "tests/play/HudTestSupport.h"
#include "tests/support/LogCapture.h"

#include "gdx/font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
    class LevelEndGameTest : public HudTest
    {
    protected:
        void SetUp() override
        {
            m_Before = std::filesystem::current_path();
            char pattern[] = "/tmp/qx-end-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_Folder = pattern;
            std::filesystem::current_path(m_Folder);
            HudTest::SetUp();
            if (HasFatalFailure())
                return;
            // Set 3 (Scholar) of 24 levels, its level 4 played.
            m_Game->m_LevelSet.m_CurrentSet = 3;
            for (int& count : m_Game->m_LevelSet.m_BuiltinLevelCounts)
                count = 24;
            m_Game->m_Screen.m_CurrentLevel = 4;
            m_Header[RLEVELSET_HEADER_LEVEL_COUNT] = 24;
            m_Game->m_LevelSet.m_SetImage = m_Header;
            Row3();
        }

        void TearDown() override
        {
            HudTest::TearDown();
            std::filesystem::current_path(m_Before);
            std::filesystem::remove_all(m_Folder);
        }

        // 3 x 1 Floors, the Gold at (0, 0); its stored solution the move to (2, 0).
        void Row3()
        {
            cRLevel& level = m_Game->m_Level;
            level.m_Width = 3;
            level.m_Depth = 1;
            for (int x = 0; x < 3; x++)
            {
                level.Square(x, 0)->m_Tile = RTILE_FLOOR;
                level.Square(x, 0)->m_Glimmet = RGLIMMET_NONE;
                level.Square(x, 0)->m_X = x;
                level.Square(x, 0)->m_Y = 0;
            }
            level.Square(0, 0)->m_Glimmet = RGLIMMET_GOLD;
            level.m_Solution.Clear();
            level.m_Solution.PushMove(0, 0, 2, 0, 0, 2);
            level.m_Solution.m_HasSolution = 1;
            level.m_Attempt.Clear();
        }

        // The player's progress in the set as the progress table keeps it: the byte of
        // the level played, and perfect levels 10 onwards for two star points each.
        void StoreProgress(uint8_t played, int perfectLevels = 0)
        {
            Player().m_Progress[4] = played;
            for (int level = 10; level < 10 + perfectLevels; level++)
                Player().m_Progress[level] = RPROGRESS_SOLVED | RPROGRESS_PERFECT;
            m_Game->m_PlayerManager.m_ProgressTable.StoreCurrent("_3");
            Player().CountProgress(3);
        }
        // The panel of a level solved in 16 actions of work 16 where the optimum takes 10
        // actions of work 20.
        void BuildPanelWorseThanTheOptimum()
        {
            cRLevel& level = m_Game->m_Level;
            level.m_Solution.m_Actions = 10;
            level.m_Solution.m_Work = 20;
            for (int i = 0; i < 16; i++)
                level.m_Attempt.PushMove(0, 0, 1, 0, 0, 1);
            level.m_GradeResult = RGRADE_WORSE;
            StoreProgress(RPROGRESS_SOLVED);
            m_Play->BuildLevelComplete();
        }
        uint8_t& Progress() { return Player().m_Progress[4]; }
        cRLevelComplete& Panel() { return m_Play->m_End.m_Panel; }
        cRStarShop& Shop() { return m_Play->m_End.m_Shop; }

        static void Click(cRBorder* border)
        {
            ASSERT_NE(border, nullptr);
            border->m_BorderFlags |= RBORDER_CLICKED;
        }
        static bool Inactive(const cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_INACTIVE); }

        uint8_t m_Header[RLEVELSET_HEADER_SIZE] = {};   // the loaded set's header: its level count
        std::filesystem::path m_Before, m_Folder;
    };
}

TEST_F(LevelEndGameTest, WithTwoStarPointsTheShopSellsOnlyTheHint)
{
    Player().m_StarPoints = 2;
    m_Play->m_PlayState = RPLAY_INPUT;
    m_Play->BuildStarShop();
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_STAR_SHOP);
    EXPECT_FALSE(m_Game->m_Screen.m_Picking);
    EXPECT_TRUE(Shown(Shop().m_Hint));
    EXPECT_FALSE(Inactive(Shop().m_Hint));
    EXPECT_TRUE(Inactive(Shop().m_Solution));
    EXPECT_TRUE(Inactive(Shop().m_SolutionAndPass));
    const char* noPoints = "You don't have enough Star Points>Complete Levels to earn more points";
    EXPECT_STREQ(Shop().m_Solution->m_ToolTip.m_SecondText, noPoints);
    EXPECT_STREQ(Shop().m_SolutionAndPass->m_ToolTip.m_SecondText, noPoints);
    EXPECT_STREQ(Shop().m_Total->m_Text, "Total Star Points {2[");
    // The total stands under "Leave Shop".
    EXPECT_GT(Shop().m_Total->m_RequestY, Shop().m_Leave->m_RequestY);

    Click(Shop().m_Leave);
    m_Play->ProcessStarShop();
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_INPUT);
    EXPECT_EQ(Shop().m_Hint, nullptr);
    EXPECT_EQ(Shop().m_Total, nullptr);
    EXPECT_TRUE(m_Game->m_Screen.m_Picking);
    EXPECT_EQ(Progress(), 0);
}

// A player reads what each offer gives, or why it cannot be bought, by resting the pointer
// on it: each tooltip comes after two seconds and stands on the screen.
TEST_F(LevelEndGameTest, TheShopsTooltipsShowWhileThePointerRestsOnItsOffers)
{
    Player().m_StarPoints = 2;
    m_Play->m_PlayState = RPLAY_INPUT;
    m_Play->BuildStarShop();
    const char* noPoints = "You don't have enough Star Points>Complete Levels to earn more points";
    struct Case
    {
        cRBorder* cRStarShop::*m_Border;
        const char* m_Text;
    };
    const Case cases[] = {
        {&cRStarShop::m_Title, "Use your stars to purchase Solutions or>Level Passes"},
        {&cRStarShop::m_Hint, "You will be shown the first>action in the optimum solution."},
        {&cRStarShop::m_Solution, noPoints},
        {&cRStarShop::m_SolutionAndPass, noPoints},
        {&cRStarShop::m_Leave, "Go back to playing the game"},
        {&cRStarShop::m_Total, "Your Star Points Total"},
    };
    TickBorders(60);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Text);
        cRBorder* owner = Shop().*c.m_Border;
        ASSERT_NE(owner, nullptr);
        m_Host.m_Input.m_PointerX = owner->m_ScreenX + owner->m_Width / 2;
        m_Host.m_Input.m_PointerY = owner->m_ScreenY + owner->m_Height / 2;
        TickBorders(130);
        const cRBorder* tip = owner->m_ToolTip.m_Border;
        ASSERT_NE(tip, nullptr) << "no tooltip after two seconds";
        EXPECT_STREQ(tip->m_Text, c.m_Text);
        EXPECT_GE(tip->m_ScreenY, 0.0f);
        EXPECT_LE(tip->m_ScreenY + tip->m_Height, 480.0f);
        // Away from the shop it fades and goes.
        m_Host.m_Input.m_PointerX = m_Host.m_Input.m_PointerY = 5.0f;
        TickBorders(30);
        EXPECT_EQ(owner->m_ToolTip.m_Border, nullptr);
    }
    m_Play->CloseStarShop();
}

TEST_F(LevelEndGameTest, ABoughtHintFlashesAndIsNotOfferedAgain)
{
    Player().m_StarPoints = 4;
    m_Play->m_PlayState = RPLAY_INPUT;
    m_Play->BuildStarShop();
    Click(Shop().m_Hint);
    m_Play->ProcessStarShop();
    EXPECT_EQ(Progress(), RPROGRESS_HINT);
    EXPECT_EQ(m_Play->m_Playback.m_HintFlashes, 4);
    EXPECT_FLOAT_EQ(m_Play->m_Playback.m_HintValue, 0.99f);
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_INPUT);
    EXPECT_FALSE(m_Play->m_Playback.m_StartRequest);

    m_Play->BuildStarShop();
    EXPECT_FALSE(Shown(Shop().m_Hint));
    EXPECT_STREQ(Shop().m_Hint->m_Text, "Purchase Solution");
    m_Play->CloseStarShop();
}

TEST_F(LevelEndGameTest, BuyingTheSolutionCostsThreePointsAndAsksForItsPlayback)
{
    StoreProgress(0, 5);
    const int before = Player().m_StarPoints;
    ASSERT_EQ(before, 10);
    m_Play->m_PlayState = RPLAY_INPUT;
    m_Play->BuildStarShop();
    Click(Shop().m_Solution);
    m_Play->ProcessStarShop();
    EXPECT_EQ(Progress() & RPROGRESS_SOLUTION, RPROGRESS_SOLUTION);
    EXPECT_EQ(Player().m_StarPoints, before - 3);
    EXPECT_TRUE(m_Play->m_Playback.m_StartRequest);
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_INPUT);

    // The request starts the stored solution in play state 2, counted from none.
    m_Play->m_Level->m_Attempt.PushMove(0, 0, 1, 0, 0, 1);
    m_Play->AskForPlayback();
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_DEMO_START);
    m_Play->ProcessDemoStart();
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_DEMO_STEP);
    EXPECT_EQ(m_Play->m_Playback.m_List, &m_Game->m_Level.m_Solution);
    EXPECT_EQ(m_Game->m_Level.m_Attempt.m_Actions, 0);
}

TEST_F(LevelEndGameTest, ThePanelComparesTheAttemptWithTheOptimum)
{
    BuildPanelWorseThanTheOptimum();
    EXPECT_STREQ(Panel().m_Result->m_Text, "Optimum Actions 10");
    EXPECT_STREQ(Panel().m_Total->m_Text, "Total Star Points 1");
    EXPECT_EQ(Panel().m_CommentKind, RCOMMENT_FAR);
    EXPECT_STREQ(Panel().m_ActionsBorder->m_Text, "Actions 16");
    EXPECT_STREQ(Panel().m_WorkBorder->m_Text, "Work 16");
    EXPECT_TRUE(Shown(Panel().m_WorkBorder));
    EXPECT_STREQ(Panel().m_Main->m_Text, "Continue");
    EXPECT_STREQ(Panel().m_Main->m_ToolTip.m_Text, "Play the next level");
    EXPECT_FALSE(m_Play->m_End.m_PassNeeded);
    EXPECT_TRUE(Shown(Panel().m_Replay));
    EXPECT_TRUE(Shown(Panel().m_TryAgain));
    m_Play->KillLevelComplete();
    EXPECT_EQ(Panel().m_Title, nullptr);
    EXPECT_EQ(Panel().m_Main, nullptr);
}

// Every line and button of the panel explains itself while the pointer rests on it, those
// at the foot of the screen too; with a bonus level unlocked the title and its button say so.
TEST_F(LevelEndGameTest, ThePanelsTooltipsShowWhileThePointerRestsOnThem)
{
    BuildPanelWorseThanTheOptimum();
    TickBorders(60);
    const struct
    {
        cRBorder* owner;
        const char* text;
    } cases[] = {
        {Panel().m_ActionsBorder, "Total number of MOVES and SHOOTS"},
        {Panel().m_WorkBorder, "Total of MOVE distances and SHOOT strengths"},
        {Panel().m_Result, "The optimum solution uses less>Moves and Shoots"},
        {Panel().m_Total, "0 Golds & 1 Silver>0 Solutions, 0 Passes>& 0 Hints"},
        {Panel().m_Main, "Play the next level"},
        {Panel().m_Replay, "Watch Your Solution"},
        {Panel().m_TryAgain, "Play this level again"},
    };
    for (const auto& c : cases)
        ExpectToolTipWhileResting(c.owner, c.text);
    m_Play->KillLevelComplete();

    m_Play->m_End.m_BonusUnlocked = 1;
    m_Play->BuildLevelComplete();
    TickBorders(60);
    ExpectToolTipWhileResting(Panel().m_Title, "Play New Bonus Level");
    ExpectToolTipWhileResting(Panel().m_Bonus, "Play New Bonus Level");
    m_Play->KillLevelComplete();
}

// The panel comes up under the pointer that made the last move: the line under it keeps its
// tooltip (which would stand over the star-point total) until the pointer has left it once.
TEST_F(LevelEndGameTest, ALineThatComesUpUnderThePointerWaitsForThePointerToLeaveIt)
{
    BuildPanelWorseThanTheOptimum();
    const cRBorder* result = Panel().m_Result;
    ASSERT_NE(result, nullptr);
    const float x = result->m_ScreenX + result->m_Width / 2.0f, y = result->m_ScreenY + result->m_Height / 2.0f;
    m_Play->KillLevelComplete();
    m_Host.m_Input.m_PointerX = x;
    m_Host.m_Input.m_PointerY = y;
    m_Play->BuildLevelComplete();
    ASSERT_NE(Panel().m_Result, nullptr);
    TickBorders(130);
    EXPECT_EQ(Panel().m_Result->m_ToolTip.m_Border, nullptr) << "a tip nobody pointed at";
    m_Host.m_Input.m_PointerX = m_Host.m_Input.m_PointerY = 2.0f;
    TickBorders(5);
    ExpectToolTipWhileResting(Panel().m_Result, "The optimum solution uses less>Moves and Shoots");
    m_Play->KillLevelComplete();
}

TEST_F(LevelEndGameTest, OnATipLevelThePanelShowsNoWorkAndAnUnsolvedLevelOffersAPass)
{
    cRLevel& level = m_Game->m_Level;
    level.m_LevelFlags |= RLEVEL_FLAG_BOARD_TIP;
    level.m_Attempt.PushMarker(1);
    level.m_GradeResult = RGRADE_EQUAL;
    level.m_Solution.m_Actions = 1;
    level.m_Solution.m_Work = 0;
    // One silver level: one star point.
    Player().m_Progress[12] = RPROGRESS_SOLVED;
    StoreProgress(0);
    ASSERT_EQ(Player().m_StarPoints, 1);
    m_Play->BuildLevelComplete();
    EXPECT_FALSE(Shown(Panel().m_WorkBorder));
    EXPECT_STREQ(Panel().m_Result->m_Text, "PERFECT!");
    EXPECT_TRUE(Panel().m_Perfect);
    EXPECT_TRUE(m_Play->m_End.m_PassNeeded);
    EXPECT_STREQ(Panel().m_Main->m_Text, "Purchase Pass for>2 Star Points");
    EXPECT_TRUE(Inactive(Panel().m_Main));
}

TEST_F(LevelEndGameTest, APassBoughtOnThePanelMarksTheLevelAndGoesOn)
{
    StoreProgress(0, 3);
    m_Game->m_Level.m_GradeResult = RGRADE_FIRST;
    m_Play->BuildLevelComplete();
    ASSERT_TRUE(m_Play->m_End.m_PassNeeded);
    EXPECT_STREQ(Panel().m_Main->m_Text, "Purchase Pass for>{2] Star Points");
    Click(Panel().m_Main);
    m_Play->m_PlayState = RPLAY_RESULT;
    m_Play->ProcessResult();
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_LEAVE);
    EXPECT_EQ(Progress() & RPROGRESS_PASSED, RPROGRESS_PASSED);
    EXPECT_EQ(Player().m_Passes, 1);
    EXPECT_EQ(Player().m_StarPoints, 4);
    EXPECT_EQ(Panel().m_Main, nullptr);
}

TEST_F(LevelEndGameTest, ReplayPlaysACopyOfTheAttemptWhichCountsEachActionOnce)
{
    cRLevel& level = m_Game->m_Level;
    level.m_Attempt.PushMove(0, 0, 1, 0, 0, 1);
    level.m_Attempt.PushMove(1, 0, 2, 0, 0, 1);
    level.m_Attempt.m_HasSolution = 1;
    level.m_GradeResult = RGRADE_WORSE;
    m_Play->BuildLevelComplete();
    Click(Panel().m_Replay);
    m_Play->ProcessResult();
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_LEAVE);
    EXPECT_TRUE(m_Play->m_End.m_ReplayRequest);
    EXPECT_TRUE(m_Play->m_Playback.m_WatchRequest);
    const cRSolution* list = m_Play->m_Playback.m_List;
    ASSERT_EQ(list, &m_Play->m_Playback.m_Replay);

    // The watched start empties the attempt; the copy keeps the actions to play.
    m_Play->ProcessDemoStart();
    EXPECT_EQ(level.m_Attempt.m_Actions, 0);
    EXPECT_EQ(list->m_Actions, 2);
    EXPECT_EQ(list->m_Words[1], level.m_Attempt.m_Words[1]);
}

TEST_F(LevelEndGameTest, TryAgainEmptiesTheAttempt)
{
    m_Game->m_Level.m_Attempt.PushMove(0, 0, 1, 0, 0, 1);
    m_Game->m_Level.m_GradeResult = RGRADE_WORSE;
    m_Play->BuildLevelComplete();
    Click(Panel().m_TryAgain);
    m_Play->ProcessResult();
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_LEAVE);
    EXPECT_TRUE(m_Play->m_End.m_ReplayRequest);
    EXPECT_FALSE(m_Play->m_Playback.m_WatchRequest);
    EXPECT_EQ(m_Game->m_Level.m_Attempt.m_Actions, 0);
}

TEST_F(LevelEndGameTest, ACutSceneRecordsItsResultAndSkipsThePanel)
{
    m_Game->m_Level.m_Flags2 |= RLEVEL_FLAG2_CUT_SCENE;
    m_Play->m_PlayState = RPLAY_SOLVED;
    m_Play->ProcessSolved();
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_LEAVE);
    EXPECT_EQ(Panel().m_Title, nullptr);
    EXPECT_EQ(Progress(), RPROGRESS_SOLVED | RPROGRESS_PERFECT);
}

TEST_F(LevelEndGameTest, APlayedLevelIsGradedRecordedAndShownWithThePanel)
{
    cRLevel& level = m_Game->m_Level;
    level.m_Attempt.PushMove(0, 0, 2, 0, 0, 2);
    m_Play->m_PlayState = RPLAY_SOLVED;
    m_Play->ProcessSolved();
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_RESULT);
    EXPECT_EQ(level.m_GradeResult, RGRADE_EQUAL);
    EXPECT_EQ(Progress(), RPROGRESS_SOLVED | RPROGRESS_PERFECT);
    EXPECT_STREQ(Panel().m_Result->m_Text, "PERFECT!");
    EXPECT_EQ(m_Game->m_StarPopup.m_Kind, 0);

    // A playback's completion counts as seen, not solved.
    m_Play->KillLevelComplete();
    m_Game->m_Screen.m_CurrentLevel = 5;
    m_Play->m_Playback.m_On = 1;
    m_Play->m_PlayState = RPLAY_SOLVED;
    m_Play->ProcessSolved();
    EXPECT_EQ(Player().m_Progress[5], RPROGRESS_MARKED);
    EXPECT_EQ(Panel().m_Result, nullptr);
}

TEST_F(LevelEndGameTest, AFirstWordOnAnEmptySquareIsReportedAndDropped)
{
    cRLevel& level = m_Game->m_Level;
    level.m_Solution.Clear();
    level.m_Solution.PushMove(1, 0, 2, 0, 0, 1);
    level.m_Solution.m_HasSolution = 1;
    m_Play->ProcessDemoStart();
    LogCapture log;
    EXPECT_FALSE(m_Play->FeedPlayback());
    EXPECT_NE(log.Text().find("Solution Invalid"), std::string::npos);
    EXPECT_EQ(level.m_Solution.m_HasSolution, 0);
    EXPECT_FALSE(m_Play->m_Playback.m_On);
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_INPUT);
    EXPECT_TRUE(m_Game->m_Screen.m_Picking);
}

TEST_F(LevelEndGameTest, AWordPastTheListAndATipThatMovedNothingEndThePlayback)
{
    cRLevel& level = m_Game->m_Level;
    m_Play->ProcessDemoStart();
    EXPECT_TRUE(m_Play->FeedPlayback());
    EXPECT_EQ(m_Play->m_SelectedSquare, level.Square(0, 0));
    EXPECT_EQ(m_Game->m_Screen.m_Picked, level.Square(2, 0));
    m_Play->m_Playback.m_Index = 1;
    {
        LogCapture log;
        EXPECT_FALSE(m_Play->FeedPlayback());
    }

    level.m_LevelFlags |= RLEVEL_FLAG_BOARD_TIP;
    level.m_Solution.Clear();
    level.m_Solution.PushMarker(RBOARDTIP_LEFT);
    level.m_Solution.m_HasSolution = 1;
    m_Play->m_BoardTip.m_State = RBOARDTIP_IDLE;
    m_Play->m_PlayState = RPLAY_DEMO_START;
    m_Play->ProcessDemoStart();
    // Until the step the tip waits; on it the tip starts.
    EXPECT_TRUE(m_Play->FeedPlayback());
    EXPECT_TRUE(m_Play->FeedPlayback());
    EXPECT_EQ(m_Play->m_Playback.m_TipDirection, RBOARDTIP_LEFT);
    m_Play->m_Playback.m_StepNow = 1;
    EXPECT_TRUE(m_Play->FeedPlayback());
    m_Play->m_Playback.m_StepNow = 0;
    m_Play->m_BoardTip.m_State = RBOARDTIP_TILTING;
    EXPECT_TRUE(m_Play->FeedPlayback());
    // The tip ran and came back idle with the same word still to play.
    m_Play->m_BoardTip.m_State = RBOARDTIP_IDLE;
    LogCapture log;
    EXPECT_FALSE(m_Play->FeedPlayback());
    EXPECT_NE(log.Text().find("Solution Invalid"), std::string::npos);
}

TEST_F(LevelEndGameTest, APlaybackStepsAtMostOnceEveryFortyEightTicks)
{
    m_Play->ProcessDemoStart();
    std::vector<int> steps;
    for (int tick = 1; tick <= 150; tick++)
    {
        m_Play->ProcessDemoStep();
        if (m_Play->m_Playback.m_StepNow)
            steps.push_back(tick);
    }
    EXPECT_EQ(steps, (std::vector<int>{48, 96, 144}));
}

TEST_F(LevelEndGameTest, ABoughtHintShowsFourFlashesOnlyBeforeTheFirstSettledAction)
{
    Progress() = RPROGRESS_HINT;
    Player().m_TipsShown[RPLAYER_TIP_HINT] = 1;   // its tip seen
    m_Play->m_Playback.m_HintRate = RHINT_RATE;
    m_Play->m_Playback.m_HintFlashes = RHINT_HOVER_FLASHES;
    m_Play->m_Playback.m_HintValue = RHINT_HOVER_VALUE;
    m_Play->m_PlayState = RPLAY_INPUT;
    m_Play->m_UndoRing.m_Position.m_Count = 1;
    cRBall& gold = m_Game->m_Level.Square(0, 0)->m_Ball;
    std::vector<int> flashes;
    for (int tick = 0; tick < 80; tick++)
    {
        gold.m_Hop.m_Kind = 0;
        m_Play->ProcessHint();
        if (gold.m_Hop.m_Kind == RHINT_HOP)
            flashes.push_back(tick);
    }
    EXPECT_EQ(flashes, (std::vector<int>{0, 12, 24, 36}));

    // Once an action has settled the ring holds three positions: no more flashes.
    m_Play->m_Playback.m_HintFlashes = RHINT_HOVER_FLASHES;
    m_Play->m_Playback.m_HintValue = RHINT_HOVER_VALUE;
    m_Play->m_UndoRing.m_Position.m_Count = 3;
    gold.m_Hop.m_Kind = 0;
    for (int tick = 0; tick < 40; tick++)
        m_Play->ProcessHint();
    EXPECT_EQ(gold.m_Hop.m_Kind, 0);
}

// After the result the title wears the colours a level of its new progress starts with.
TEST_F(LevelEndGameTest, AfterTheResultTheTitleTakesTheLevelStartsColours)
{
    m_Play->BuildHud();
    cRBorder* title = m_Play->m_Hud.m_Title;
    ASSERT_NE(title, nullptr);
    cRLevel& level = m_Game->m_Level;
    level.m_CurrentLevel = m_Game->m_Screen.m_CurrentLevel;   // as the level start gives it
    struct
    {
        int moves;
        uint8_t progress;
    } cases[] = {{1, RPROGRESS_SOLVED | RPROGRESS_PERFECT}, {2, RPROGRESS_SOLVED}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.moves);
        Progress() = 0;
        level.m_Attempt.Clear();
        for (int move = 0; move < k.moves; move++)
            level.m_Attempt.PushMove(0, 0, 2, 0, 0, 2);
        m_Play->m_PlayState = RPLAY_SOLVED;
        m_Play->ProcessSolved();
        ASSERT_EQ(Progress() & (RPROGRESS_SOLVED | RPROGRESS_PERFECT), k.progress);
        const cRColour text = title->m_TextColour, frame = title->m_FrameColour;
        m_Play->KillLevelComplete();
        m_Play->SetTitleToolTip();
        auto same = [](const cRColour& a, const cRColour& b)
        { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
        EXPECT_TRUE(same(text, title->m_TextColour)) << "text";
        EXPECT_TRUE(same(frame, title->m_FrameColour)) << "frame";
    }
}

// Through the play screen's ticks: a transition whose grab fails (here no Data folder to
// write its picture to) leaves the level end to go on without the picture.
TEST_F(LevelEndGameTest, TheLevelEndGoesOnWhenTheTransitionsGrabFails)
{
    const uint8_t print = gPrintEnabled;
    gPrintEnabled = 1;
    m_Game->m_Level.m_AppearActive = 0;
    m_Play->m_PlayState = RPLAY_NEXT;
    m_Play->m_End.m_TransitionStarted = 0;
    for (int tick = 0; tick < 20 && m_Play->m_PlayState == RPLAY_NEXT; tick++)
    {
        m_Play->Process();
        m_Game->m_Effect.Process();
    }
    gPrintEnabled = print;
    EXPECT_EQ(m_Play->m_End.m_TransitionStarted, 1);
    EXPECT_NE(m_Play->m_PlayState, RPLAY_NEXT);
    EXPECT_EQ(m_Game->m_Effect.m_State, REFFECT_IDLE);
}

// A Gold settling on a lit shop home takes the level's shop orb: the player's byte of it is
// cleared, the orb's scenery takes the variant that home offers, and the player is saved.
TEST_F(LevelEndGameTest, AGoldOnALitShopHomeClaimsTheLevelsShopOrb)
{
    const int orb = 3;   // roots: veins and shoots
    cRLevel& level = m_Game->m_Level;
    level.m_ShopOrb = orb;
    cRSquare& home = *level.Square(2, 0);
    home.m_Home = RHOME_SHOP;
    home.m_HomeNode.m_State = 1;
    home.m_HomeNode.m_ShopIndex = 2;
    Player().m_Owned[orb] = 1;
    ASSERT_FALSE(std::filesystem::exists(RCONFIG_PLAYERS_FILE));
    home.m_Glimmet = RGLIMMET_GOLD;
    home.m_Ball.m_Square = &home;
    home.m_Ball.m_Arriving = 1;
    home.m_Ball.Settle(false);
    EXPECT_EQ(Player().m_Owned[orb], 0);
    EXPECT_EQ(m_Game->m_Scenery.m_UpgradeInfo[orb].m_Model, 2);
    EXPECT_EQ(Player().GetUpgrades()[orb], 2);
    EXPECT_TRUE(std::filesystem::exists(RCONFIG_PLAYERS_FILE));

    // An unlit home claims nothing.
    Player().m_Owned[orb] = 1;
    home.m_HomeNode.m_State = 0;
    home.m_Ball.m_Arriving = 1;
    home.m_Ball.Settle(false);
    EXPECT_EQ(Player().m_Owned[orb], 1);
}
