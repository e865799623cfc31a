// The script commands: the squares their arguments name, the actor slots, the scripted
// move and shot, speech and its colours, levels, orbs and the looks.

#include "tests/play/ScriptTestSupport.h"

#include <algorithm>

namespace
{

// Drives script commands on small boards and reads the effects back. A test lays out squares with
// Floors, Paint or Board, gives script text to Run and moves the engine on with Steps; what the
// commands did then shows in the engine's slots and globals, in the balls, and in the call texts
// recorded in m_Script.m_Calls. A GlobalInc placed after a command tells whether the script got
// past it, and on which tick. Where one function is the subject, such as FindSquare, RunActorSlot
// or ScriptShoot, the test calls it directly without a script.
class ScriptCommandsTest : public ScriptTest
{
public:
    bool Has(const std::string& call) const
    {
        // Whole texts are compared, so "activate 5 from" is not met by "activate 5 from other" and
        // the two can be checked apart.
        return std::find(m_Script.m_Calls.begin(), m_Script.m_Calls.end(), call) != m_Script.m_Calls.end();
    }
};

TEST_F(ScriptCommandsTest, FindSquareByDirectionCodeAndMarker)
{
    Floors(3, 2);
    Paint(1, 1, RTILE_FLOOR, 0.0f, RGLIMMET_LEADER);
    Paint(2, 0, RTILE_FLOOR, 0.0f, RGLIMMET_RED);
    At(0, 1)->m_Marker = 6;
    m_Engine->m_Running = 1;

    struct cCase
    {
        int m_Code;
        int m_FromX, m_FromY;   // -1: no relative square
        int m_X, m_Y;           // -1: none
    };
    // A direction that would leave the board gives the starting square back: plus y from (1, 1) on
    // a board two squares high stays at (1, 1). With no starting square the direction gives (0,
    // 0). Marker 6 is found because it was put on (0, 1); 7 is on no square and fails.
    const cCase cases[] = {
        {RSCRIPT_NEIGHBOUR_PLUS_Y, 1, 0, 1, 1},  {RSCRIPT_NEIGHBOUR_PLUS_Y, 1, 1, 1, 1},
        {RSCRIPT_NEIGHBOUR_MINUS_Y, 1, 1, 1, 0}, {RSCRIPT_NEIGHBOUR_MINUS_Y, 1, 0, 1, 0},
        {RSCRIPT_NEIGHBOUR_PLUS_X, 1, 0, 2, 0},  {RSCRIPT_NEIGHBOUR_PLUS_X, 2, 0, 2, 0},
        {RSCRIPT_NEIGHBOUR_MINUS_X, 1, 0, 0, 0}, {RSCRIPT_NEIGHBOUR_MINUS_X, 0, 1, 0, 1},
        {RSCRIPT_NEIGHBOUR_PLUS_Y, -1, -1, 0, 0}, {RSCRIPT_PLAYER_GLIMMET, -1, -1, 1, 1},
        {229, -1, -1, 2, 0},                      {6, -1, -1, 0, 1},
        {230, -1, -1, -1, -1},                    {RMARKER_NONE, -1, -1, -1, -1},
        {7, -1, -1, -1, -1},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_Code) + " from " + std::to_string(c.m_FromX) + "," + std::to_string(c.m_FromY));
        // A failed lookup clears m_Running, so both flags are set afresh or one case would decide
        // the next.
        m_Engine->m_Running = 1;
        m_Engine->m_StopAfter = 0;
        LogCapture log;
        // A negative m_FromX alone means no starting square; m_FromY is not looked at then.
        cRSquare* from = c.m_FromX < 0 ? nullptr : At(c.m_FromX, c.m_FromY);
        cRSquare* found = m_Engine->FindSquare(c.m_Code, from);
        if (c.m_X < 0)
        {
            EXPECT_EQ(found, nullptr);
            EXPECT_NE(log.Text().find("Cannot find Script Reference"), std::string::npos);
            EXPECT_EQ(m_Engine->m_Running, 0);
        }
        else
        {
            EXPECT_EQ(found, At(c.m_X, c.m_Y));
            EXPECT_EQ(m_Engine->m_StopAfter, 0);
        }
    }
}

TEST_F(ScriptCommandsTest, MoveUpAddsOneActionAndHoldsTheScriptUntilItRests)
{
    ASSERT_TRUE(Board({"F F F", "Fg F F", "F F F"}));
    Build();
    // The state is set to input by hand so that the change to RPLAY_ACTION below can only come
    // from the move.
    m_Play->m_PlayState = RPLAY_INPUT;
    Run("Move(_G, +U);\r\nGlobalInc(0);\r\n");
    Steps(1);
    EXPECT_TRUE(Has("move 0"));
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 1);
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_ACTION);
    EXPECT_EQ(m_Engine->m_Slots[0].m_Action, RSCRIPT_ACT_MOVING);
    EXPECT_EQ(std::count(m_Host.m_Sounds.begin(), m_Host.m_Sounds.end(), 2), 1);

    // The limit of 300 ticks makes a script that hangs fail the checks below instead of looping
    // for ever.
    for (int tick = 0; tick < 300 && m_Engine->m_Globals[0] == 0; tick++)
    {
        Tick();
        // The test does the play screen's part here. Slot 0 keeps its moving action through
        // RPLAY_ACTION and RPLAY_WAIT, so without the return to input GlobalInc would not be
        // reached.
        if (m_Play->IsSettled())
            m_Play->m_PlayState = RPLAY_INPUT;
        Steps(1);
    }
    // The Glimmet began in the middle row, y 1, so +U raises y by one.
    EXPECT_EQ(Row(2), "g..");
    EXPECT_EQ(m_Level->m_Attempt.m_Work, 1);
    EXPECT_EQ(m_Engine->m_Globals[0], 1) << "the script goes on once the move is over";
}

TEST_F(ScriptCommandsTest, ShootLeavesTheMoveListAlone)
{
    ASSERT_TRUE(Board({"Fg F F F"}));
    Build();
    m_Play->m_PlayState = RPLAY_INPUT;
    Run("Shoot(_G, +L, 3);\r\n");
    Steps(1);
    EXPECT_TRUE(Has("shoot 0"));
    // Unlike a scripted move, which counts one action, a shot leaves the count at 0.
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 0);
    EXPECT_EQ(Ball(0, 0).m_State, RBALL_ENTERING);
    // The script's speed argument of 3 ends up as a target speed of 6, not 3.
    EXPECT_FLOAT_EQ(Ball(0, 0).m_TargetSpeed, 6.0f);
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_ACTION);
    EXPECT_EQ(std::count(m_Host.m_Sounds.begin(), m_Host.m_Sounds.end(), 1), 1);
}

TEST_F(ScriptCommandsTest, ShotSideFollowsTheTargetAndTurnsWhereTheTileIsClosed)
{
    struct cCase
    {
        int m_Tile;
        int m_TargetX, m_TargetY;
        int m_Side;
    };
    // The side is the one it sets off as if it had come in by: the far side from the target.
    const cCase cases[] = {
        {RTILE_FLOOR, 2, 1, 2}, {RTILE_FLOOR, 0, 1, 1}, {RTILE_FLOOR, 1, 2, 3}, {RTILE_FLOOR, 1, 0, 0},
        {RTILE_FLOOR, 2, 2, 3},   // y decides over x
        {RTILE_FLOOR_CORNER_FIRST, 0, 1, 1},   // the corner joins sides 0 and 1: the shot turns round
        {RTILE_FLOOR_CORNER_FIRST, 2, 1, 1},
    };
    // The shooter stands at (1, 1). A target at (2, 1) gives side 2, but one at (2, 2) differs in
    // y as well and gives 3. On the corner tile the target (2, 1) would again ask for side 2,
    // which is closed there, so the ball gets side 1.
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_Tile) + " to " + std::to_string(c.m_TargetX) + "," + std::to_string(c.m_TargetY));
        Floors(3, 3);
        Paint(1, 1, c.m_Tile, 0.0f, RGLIMMET_GOLD);
        Build();
        // Called directly because the table needs targets such as (2, 2), given as squares and not
        // as script directions.
        m_Play->ScriptShoot(At(1, 1), At(c.m_TargetX, c.m_TargetY), 2.0f);
        EXPECT_EQ(Ball(1, 1).m_Side, c.m_Side);
        // The path piece must belong to the side finally chosen, after any turn, or the ball would
        // set off along a different path from the one its side says.
        EXPECT_EQ(Ball(1, 1).m_Template, At(1, 1)->m_PathSegments[c.m_Side]);
    }
}

// A shot flies towards its target, whatever lies behind the shooter: +L names x + 1, +R x - 1.
TEST_F(ScriptCommandsTest, AShotEndsOnTheTargetsSide)
{
    struct cCase
    {
        const char* m_Script;
        bool m_TowardsPlusX;
    };
    const cCase cases[] = {{"Shoot(_G, +L, 2);\r\n", true}, {"Shoot(_G, +R, 2);\r\n", false}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_Script);
        // The Glimmet starts at x 3 with free squares on both sides, so where it comes to rest
        // tells which way it went.
        ASSERT_TRUE(Board({"F F F Fg F F F F"}));
        Build();
        m_Play->m_PlayState = RPLAY_INPUT;
        Run(c.m_Script);
        Steps(1);
        ASSERT_TRUE(Has("shoot 0"));
        ASSERT_GT(Settle(), 0);
        const std::string row = Row(0);
        // A row has one character per square, so the position of 'g' is its x and can be compared
        // with the starting 3.
        const size_t at = row.find('g');
        ASSERT_NE(at, std::string::npos) << row;
        if (c.m_TowardsPlusX)
            EXPECT_GT(at, 3u) << row;
        else
            EXPECT_LT(at, 3u) << row;
    }
}

// A scripted move starts as the player's does: the route's pending Work and the Glimmet's
// look target go.
TEST_F(ScriptCommandsTest, MoveClearsThePendingWorkAndTheLook)
{
    ASSERT_TRUE(Board({"F F F", "Fg F F", "F F F"}));
    Build();
    m_Play->m_PlayState = RPLAY_INPUT;
    // A value other than 0 is needed here, or the check for 0 below would pass without the move
    // clearing anything.
    m_Play->m_Hud.m_PendingWork = 3;
    // What the matrix holds does not matter, only that its address is not null. It stays in scope
    // while the eyes may still point to it.
    const cRMatrix star{};
    Ball(0, 1).m_Glow.LookAt(&star);
    Run("Move(_G, +U);\r\n");
    Steps(1);
    ASSERT_EQ(m_Play->m_PlayState, RPLAY_ACTION);
    EXPECT_EQ(m_Play->m_Hud.m_PendingWork, 0);
    EXPECT_EQ(Ball(0, 1).m_Glow.m_Eyes.m_LookTarget, nullptr);
}

TEST_F(ScriptCommandsTest, MoveAndShootReleaseSlotZeroOnlyWhenPlayIsBackAndSlotOneAtOnce)
{
    struct cCase
    {
        int m_Slot;
        int m_Action;
        int m_State;
        int m_After;
    };
    // Slot 0 is let go in RPLAY_INPUT and RPLAY_DEMO_STEP and held in RPLAY_ACTION and RPLAY_WAIT.
    // Slot 1 is tried in RPLAY_ACTION, the state that holds slot 0, to show that it does not wait
    // for play.
    const cCase cases[] = {
        {0, RSCRIPT_ACT_MOVING, RPLAY_ACTION, RSCRIPT_ACT_MOVING},
        {0, RSCRIPT_ACT_MOVING, RPLAY_WAIT, RSCRIPT_ACT_MOVING},
        {0, RSCRIPT_ACT_MOVING, RPLAY_INPUT, RSCRIPT_ACT_NONE},
        {0, RSCRIPT_ACT_MOVING, RPLAY_DEMO_STEP, RSCRIPT_ACT_NONE},
        {0, RSCRIPT_ACT_SHOOTING, RPLAY_ACTION, RSCRIPT_ACT_SHOOTING},
        {0, RSCRIPT_ACT_SHOOTING, RPLAY_INPUT, RSCRIPT_ACT_NONE},
        {1, RSCRIPT_ACT_MOVING1, RPLAY_ACTION, RSCRIPT_ACT_NONE},
        {1, RSCRIPT_ACT_SHOOTING1, RPLAY_ACTION, RSCRIPT_ACT_NONE},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_Action) + " in " + std::to_string(c.m_State));
        // The action is written straight into the slot, so a single RunActorSlot call shows the
        // release rule with no move or board behind it.
        m_Engine->m_Slots[c.m_Slot].m_Action = c.m_Action;
        m_Play->m_PlayState = c.m_State;
        m_Engine->RunActorSlot(c.m_Slot);
        EXPECT_EQ(m_Engine->m_Slots[c.m_Slot].m_Action, c.m_After);
    }
}

TEST_F(ScriptCommandsTest, Move1RunsOnSlotOne)
{
    ASSERT_TRUE(Board({"Fg F F", "F F F"}));
    Build();
    Run("Move1(_G, +L);\r\nGlobalInc(0);\r\n");
    Steps(1);
    EXPECT_TRUE(Has("move 1"));
    // Slot 0 stays free, so a later command that uses it is not held up by this move.
    EXPECT_EQ(m_Engine->m_Slots[0].m_Action, RSCRIPT_ACT_NONE);
    EXPECT_EQ(m_Engine->m_Slots[1].m_Action, RSCRIPT_ACT_MOVING1);
    Steps(1);
    EXPECT_EQ(m_Engine->m_Slots[1].m_Action, RSCRIPT_ACT_NONE) << "cleared on its first run after the start";
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_ACTION) << "whatever the play state";
    // The slot was freed on the second tick, and the script gets to its next command on the third.
    Steps(1);
    EXPECT_EQ(m_Engine->m_Globals[0], 1);
}

TEST_F(ScriptCommandsTest, MoveWithoutARouteIsAnError)
{
    // From (0, 0), +L names (1, 0), which is the W square itself, so no route can end there.
    ASSERT_TRUE(Board({"Fg W F"}));
    Build();
    LogCapture log;
    // The 3 is the script number that the error text has to repeat.
    Run("Move(_G, +L);\r\n", 3);
    Steps(1);
    EXPECT_NE(log.Text().find("Script Error: Move to no route found\nCommand:Move\nScript:3"), std::string::npos)
        << log.Text();
    // A move that fails must leave the slot free and the action uncounted, as though the command
    // had not been given.
    EXPECT_EQ(m_Engine->m_Slots[0].m_Action, RSCRIPT_ACT_NONE);
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 0);
    EXPECT_EQ(Ball(0, 0).m_State, RBALL_RESTING);
}

TEST_F(ScriptCommandsTest, MissingGlimmetNamesTheArgumentAsWritten)
{
    // Both markers are on empty squares, so the squares are found and the error is about the
    // Glimmet. It names marker 4, not the square (1, 0) that carries it.
    Floors(3, 1);
    At(1, 0)->m_Marker = 4;
    At(2, 0)->m_Marker = 5;
    LogCapture log;
    Run("Move(4, 5);\r\n", 3);
    Steps(1);
    EXPECT_NE(log.Text().find("Script Error: Missing Glimmet at 4\nCommand:Move"), std::string::npos) << log.Text();
    LogCapture shot;
    Run("Shoot1(5, 4, 2);\r\n", 3);
    Steps(1);
    EXPECT_NE(shot.Text().find("Script Error: Missing Glimmet at 5\nCommand:Shoot1"), std::string::npos) << shot.Text();
}

TEST_F(ScriptCommandsTest, ActionsOnASquareWithoutAGlimmetDoNothing)
{
    Floors(3, 1);
    Paint(0, 0, RTILE_FLOOR, 0.0f, RGLIMMET_GOLD);
    At(1, 0)->m_Marker = 4;
    m_Play->m_PlayState = RPLAY_INPUT;
    // Marker 4 is on an empty square. Where Move would stop with an error, these commands pass
    // over it and the script reaches GlobalInc.
    Run("Hop(4);\r\nKill(4);\r\nLookAt(4, _G);\r\nEek(4);\r\nSpin(4);\r\nBulge(4);\r\nLookCamera(4);\r\n"
        "LookOff(4);\r\nHappy(4, 0.5);\r\nSleep(4, 1);\r\nShoot(_G, _G, 2);\r\nGlobalInc(0);\r\n");
    Steps(30);
    EXPECT_EQ(m_Engine->m_Globals[0], 1);
    EXPECT_TRUE(m_Script.m_Calls.size() >= 1);
    // The texts allowed here come from a script's start and end, so any other one means that a
    // command acted on the empty square.
    for (const std::string& call : m_Script.m_Calls)
        EXPECT_TRUE(call == "hide hud" || call == "letterbox off" || call == "end stars") << call;
    EXPECT_EQ(Ball(0, 0).m_State, RBALL_NONE) << "a shot at its own square does not start";

    // With a Glimmet there, each look reaches the host once.
    m_Script.m_Calls.clear();
    Paint(1, 0, RTILE_FLOOR, 0.0f, RGLIMMET_RED);
    Run("Kill(4);\r\nLookAt(4, _G);\r\nEek(4);\r\nSpin(4);\r\nBulge(4);\r\nLookCamera(4);\r\nLookOff(4);\r\n"
        "Happy(4, 0.25);\r\nSleep(4, 1);\r\nBirth(5, _R);\r\n");
    // Setting marker 5 after Run is early enough, because the reference is looked up when Birth
    // runs, not when the text is read.
    At(2, 0)->m_Marker = 5;
    Steps(30);
    for (const char* call : {"kill 1,0", "look at 1,0 0,0", "eek 1,0", "spin 1,0", "bulge 1,0", "look camera 1,0",
                             "look off 1,0", "happy 0.250000 1,0", "sleep 1,0", "birth 6 2,0"})
        EXPECT_TRUE(Has(call)) << call;
}

TEST_F(ScriptCommandsTest, BirthKindComesFromTheObjectCode)
{
    Floors(2, 1);
    At(1, 0)->m_Marker = 3;
    // Spelling out std::pair in the first element is enough: the list's type is deduced from it
    // and the other braces convert. Codes 250 and 17 both give kind 2.
    for (auto [code, kind] : {std::pair{229, 6}, {225, 21}, {249, 22}, {250, 2}, {17, 2}, {247, 4}})
    {
        SCOPED_TRACE(code);
        // Without this the "birth 2 1,0" left by code 250 would satisfy the check for code 17.
        m_Script.m_Calls.clear();
        char text[64];
        snprintf(text, sizeof text, "Birth(3, %d);\r\n", code);
        Run(text);
        Steps(2);
        EXPECT_TRUE(Has("birth " + std::to_string(kind) + " 1,0"));
    }
}

TEST_F(ScriptCommandsTest, SayStartsTheBabbleAndTheBubble)
{
    Floors(2, 1);
    Paint(0, 0, RTILE_FLOOR, 0.0f, RGLIMMET_GOLD);
    Paint(1, 0, RTILE_FLOOR, 0.0f, 23);
    FakeBorderHost host;
    auto borders = std::make_unique<cRBorderManager>();
    host.Attach(*borders);
    host.m_List.Add(borders.get());
    borders->Init();
    // The script host gets a plain pointer while the test owns the manager, so the pointer has to
    // be taken back before the test ends.
    m_Script.m_Borders = borders.get();
    Player().m_Character = 1;

    Run("Say(_O, \"Old news\");\r\nGlobalInc(0);\r\n");
    Steps(1);
    // The speech takes the sentence with a space added at its end, while the bubble shows the text
    // as written.
    EXPECT_STREQ(m_Script.m_Speech.m_Sentence, "Old news ");
    EXPECT_EQ(m_Script.m_Speech.m_Pitch, -5000);
    ASSERT_NE(m_Engine->m_Bubble, nullptr);
    EXPECT_STREQ(m_Engine->m_Bubble->m_Text, "Old news");
    EXPECT_FALSE(m_Engine->m_Bubble->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_FLOAT_EQ(m_Engine->m_Bubble->m_TextColour.r, 0.7f);
    EXPECT_EQ(At(1, 0)->m_Ball.m_Hop.m_Kind, RSCRIPT_HOP_TALK);

    // Ten seconds unless the player ends it, which cannot be before half a second.
    m_Script.m_Pressed = true;
    // At 1/60 second a tick, 29 ticks make 0.483 seconds, too early for the press to count. Two
    // more make 0.517, and the line ends.
    Steps(29);
    EXPECT_EQ(CurrentId(), RSCRIPT_SAY);
    Steps(2);
    EXPECT_EQ(m_Engine->m_Globals[0], 1);
    EXPECT_TRUE(m_Engine->m_Bubble->m_BorderFlags & RBORDER_HIDDEN);
    EXPECT_FALSE(m_Script.m_Speech.IsSpeaking()) << "ending early clears the speech";

    m_Script.m_Pressed = false;
    Run("Say(_G, \"Hi\");\r\nGlobalInc(1);\r\n");
    // 598 ticks make 9.97 seconds, just under the full ten. The five ticks after the loop take the
    // line past its end and on to GlobalInc.
    for (int tick = 0; tick < 598; tick++)
        Steps(1);
    EXPECT_EQ(m_Engine->m_Globals[1], 0);
    Steps(5);
    EXPECT_EQ(m_Engine->m_Globals[1], 1);
    EXPECT_EQ(m_Script.m_Speech.m_Pitch, 5000) << "the player's own Glimmet speaks high for Verezu";

    // The skip flag says nothing.
    m_Engine->m_Skip = 1;
    // The sentence of the last Say would otherwise still be there and hide whether the skipped one
    // was spoken.
    m_Script.m_Speech.Clear();
    Run("Say(_G, \"Skipped\");\r\nGlobalInc(2);\r\n");
    Steps(2);
    EXPECT_EQ(m_Engine->m_Globals[2], 1);
    EXPECT_STREQ(m_Script.m_Speech.m_Sentence, "");
    // Stop comes first because it lets go of the bubble while the manager still exists; after that
    // the host's pointer can go.
    m_Engine->Stop();
    m_Script.m_Borders = nullptr;
}

TEST_F(ScriptCommandsTest, SpeechColourAndVoiceByKind)
{
    struct cCase
    {
        int m_Kind;
        int m_Character;
        float m_Colour[4];
        int m_Pitch;
    };
    // Kinds 2 and 22 change with the character: kind 2 speaks at pitch 0 for character 0 and at
    // 5000 for character 1, and kind 22 the other way round.
    const cCase cases[] = {
        {2, 0, {0.9f, 0.8f, 0.0f, 1.0f}, 0},     {2, 1, {1.0f, 0.0f, 0.0f, 1.0f}, 5000},
        {3, 1, {1.0f, 0.0f, 0.0f, 1.0f}, 5000},  {22, 0, {1.0f, 0.0f, 0.0f, 1.0f}, 5000},
        {22, 1, {1.0f, 1.0f, 0.0f, 1.0f}, 0},    {19, 0, {0.8f, 0.8f, 0.8f, 0.5f}, 5000},
        {24, 0, {0.7f, 0.7f, 0.7f, 1.0f}, -5000}, {11, 0, {0.6321568f, 0.907451f, 0.8717647f, 1.0f}, 0},
        {25, 0, {1.0f, 0.5f, 0.6f, 1.0f}, 5000},  {15, 0, {0.6321568f, 0.907451f, 0.8717647f, 1.0f}, 0},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_Kind) + " " + std::to_string(c.m_Character));
        Player().m_Character = c.m_Character;
        float rgba[4];
        m_Engine->SpeechColour(c.m_Kind, rgba);
        for (int i = 0; i < 4; i++)
            EXPECT_FLOAT_EQ(rgba[i], c.m_Colour[i]);
        EXPECT_EQ(m_Engine->VoicePitch(c.m_Kind), c.m_Pitch);
    }
}

TEST_F(ScriptCommandsTest, ToLevelAsksForTheLevelOfTheSet)
{
    Run("ToLevel(1);\r\n");
    Steps(2);
    EXPECT_EQ(m_Engine->m_LevelJump, 1);
    // Scripts count levels from 1 and the request counts from 0, so ToLevel(1) asks for 0 and
    // ToLevel(24) for 23.
    EXPECT_EQ(m_Engine->m_JumpLevel, 0);
    EXPECT_STREQ(m_Engine->m_JumpStem, "Story");
    Run("ToLevel(24);\r\n");
    EXPECT_EQ(m_Engine->m_LevelJump, 0) << "a start clears the request";
    Steps(2);
    EXPECT_EQ(m_Engine->m_JumpLevel, 23);
}

TEST_F(ScriptCommandsTest, OrbCommandsReachTheStarsAndThePlayer)
{
    Floors(3, 1);
    Paint(0, 0, RTILE_FLOOR, 0.0f, RGLIMMET_GOLD);
    Paint(2, 0, RTILE_FLOOR, 0.0f, 22);
    m_Level->m_ShopOrb = 5;
    m_Script.m_StarFlying = true;
    // The power 2.7 is rounded, not cut, and reaches the host as 3. The two ActivateOrb lines
    // differ in their second argument: 0 gives no other square, _S does.
    Run("PowerShoot(_G, _S, 2.7);\r\nActivateOrb(_G, 0);\r\nActivateOrb(_G, _S);\r\nOrbLock(1);\r\n"
        "ColourStart();\r\nSmoke(_G);\r\nGlobalInc(0);\r\n");
    // Five ticks would be enough to leave PowerShoot if nothing held it, so the check shows that
    // the flying star does.
    Steps(5);
    EXPECT_TRUE(Has("power star 3 0,0 2,0"));
    EXPECT_EQ(CurrentId(), RSCRIPT_POWER_SHOOT) << "the script waits while a star flies";
    m_Script.m_StarFlying = false;
    Steps(20);
    EXPECT_TRUE(Has("activate 5 from"));
    EXPECT_TRUE(Has("activate 5 from other"));
    EXPECT_EQ(m_Engine->m_OrbLock, 1);
    EXPECT_EQ(Player().m_UpgradeBase, Player().m_Solved);
    EXPECT_EQ(m_Engine->m_Globals[0], 1);

    // Orb gives the orb of the running slot's reference.
    cRScript& slot = Slot(0, "Orb();\r\n", {5, 5, 0, 0, 1, 0});
    Player().m_UpgradeValues[3] = 0.0f;
    // The slot is started directly so that Orb works from the values given to it just above.
    m_Engine->Start(&slot, 0);
    Steps(2);
    EXPECT_EQ(std::count(m_Script.m_Sounds.begin(), m_Script.m_Sounds.end(), RSCRIPT_SFX_ORB), 1);
    EXPECT_TRUE(Has("brightness"));
}

// A shop orb of 0 is a valid one: ActivateOrb sends it round like any other, with no error.
TEST_F(ScriptCommandsTest, ActivateOrbTakesAShopOrbOfZero)
{
    Floors(3, 1);
    Paint(0, 0, RTILE_FLOOR, 0.0f, RGLIMMET_GOLD);
    m_Level->m_ShopOrb = 0;
    LogCapture log;
    Run("ActivateOrb(_G, 0);\r\nGlobalInc(0);\r\n");
    Steps(5);
    EXPECT_TRUE(Has("activate 0 from"));
    EXPECT_EQ(log.Text().find("Script Error"), std::string::npos) << log.Text();
    EXPECT_EQ(m_Engine->m_Globals[0], 1) << "the script goes on";
}

}   // namespace

namespace
{

TEST_F(ScriptCommandsTest, SplitFamilyIntoAnEmptySquare)
{
    struct cCase
    {
        const char* m_Row;
        const char* m_After;
    };
    const cCase cases[] = {
        {"F Fw", "YY"},     // a family of three leaves two and gives two
        {"F FY", "yy"},     // a family of two gives a single one
        {"F Fg", ".g"},     // no family: nothing
        {"Fg Fw", "gw"},    // the square holds a Glimmet: nothing
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_Row);
        // The board is laid out anew for each case, as a split changes both squares.
        ASSERT_TRUE(Board({c.m_Row}));
        Build();
        At(0, 0)->m_Marker = 1;
        // The argument names the square that receives, not the family; the family is found on the
        // square beside it.
        Run("SplitFamily(1);\r\n");
        Steps(2);
        std::string row = Row();
        // In the last two cases nothing enters the square, so there is no new ball to check.
        if (row[0] != '.' && row[0] != 'g')
        {
            EXPECT_EQ(Ball(0, 0).m_State, RBALL_ENTERING);
            // The new ball comes out of a split and not over an edge, so it has no side and starts
            // at node 1.
            EXPECT_EQ(Ball(0, 0).m_Side, RBALL_NO_SIDE);
            EXPECT_EQ(Ball(0, 0).m_Node, 1);
        }
        EXPECT_EQ(row, c.m_After);
    }
}

}   // namespace
