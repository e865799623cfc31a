// The script runner: square triggers, starting and stopping, the pace of the held
// commands, the flow commands, the no-wait mark and the error report.

#include "LevelFixtures.h"
#include "tests/play/ScriptTestSupport.h"

#include <algorithm>

namespace
{

// Exercises the script runner from trigger to end. FireSquareTrigger starts a square's script if
// the activator, the event and the trigger's own state allow it; Steps then takes the script
// through its start, its commands and its end, and m_Running tells whether it is still going. Real
// arrivals need Tick as well, because the board's movement is what fires the trigger there. The
// later fixture class loads whole levels and combines both in PlayTick.
class ScriptEngineTest : public ScriptTest
{
public:
    // A 3 × 1 row of Floors with marker 1 on (2, 0) carrying slot 1.
    cRSquare& TriggerSquare(int kind, std::vector<int> values, const char* text = "GlobalInc(0);\r\n")
    {
        Floors(3, 1);
        cRSquare& square = *At(2, 0);
        square.m_Glimmet = kind;
        square.m_Marker = 1;
        *square.m_Script = Slot(1, text, values);
        return square;
    }

    bool Has(const std::string& call) const
    {
        // A match anywhere in the record counts, so a test that looks for an absence has to clear
        // the record between two scripts.
        return std::find(m_Script.m_Calls.begin(), m_Script.m_Calls.end(), call) != m_Script.m_Calls.end();
    }
};

TEST_F(ScriptEngineTest, ActivatorDecidesWhichGlimmetFires)
{
    struct cCase
    {
        int m_Activator;
        int m_Kind;
        bool m_Fires;
    };
    // Activator 0 takes GOLD and LEADER but not 22 or 4, activator 1 takes 22 but not GOLD, and
    // activator 2 takes the three kinds tried with it. Activators 3 and 4 want 23 and 24, and each
    // refuses the other's.
    const cCase cases[] = {
        {0, RGLIMMET_GOLD, true}, {0, RGLIMMET_LEADER, true}, {0, 22, false}, {0, 4, false},
        {1, 22, true},            {1, RGLIMMET_GOLD, false},  {2, 4, true},   {2, 22, true},
        {2, RGLIMMET_GOLD, true}, {3, 23, true},              {3, 24, false}, {4, 24, true},
        {4, 23, false},           {3, RGLIMMET_GOLD, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_Activator) + " " + std::to_string(c.m_Kind));
        // A script left running by the last case would block this one, because no trigger fires
        // while one runs.
        m_Engine->m_Running = 0;
        cRSquare& square = TriggerSquare(c.m_Kind, {1, 1, 0, c.m_Activator, 1, 0});
        m_Engine->FireSquareTrigger(square, RSCRIPT_EVENT_REST);
        EXPECT_EQ(m_Engine->m_Running != 0, c.m_Fires);
        if (c.m_Fires)
        {
            // The number is the slot that the square's marker names, here 1.
            EXPECT_EQ(m_Engine->m_ScriptNumber, 1);
            EXPECT_EQ(square.m_Script->m_Values[RSCRIPT_VALUE_TRIGGER], 0) << "a trigger that does not persist is cleared";
        }
        else
            EXPECT_EQ(square.m_Script->m_Values[RSCRIPT_VALUE_TRIGGER], 1);
    }
}

TEST_F(ScriptEngineTest, EventDecidesOnEnteringOrResting)
{
    struct cCase
    {
        int m_Event;
        int m_Fired;
        bool m_Fires;
    };
    const cCase cases[] = {
        {0, RSCRIPT_EVENT_ENTER, true}, {0, RSCRIPT_EVENT_REST, true},  {1, RSCRIPT_EVENT_ENTER, true},
        {1, RSCRIPT_EVENT_REST, false}, {2, RSCRIPT_EVENT_ENTER, false}, {2, RSCRIPT_EVENT_REST, true},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_Event) + " " + std::to_string(c.m_Fired));
        m_Engine->m_Running = 0;
        // GOLD with activator 0 is a pair that fires, so the event alone decides the result.
        cRSquare& square = TriggerSquare(RGLIMMET_GOLD, {1, 1, 0, 0, 1, c.m_Event});
        m_Engine->FireSquareTrigger(square, c.m_Fired);
        EXPECT_EQ(m_Engine->m_Running != 0, c.m_Fires);
    }
}

TEST_F(ScriptEngineTest, TriggerFiresOnlyWhenItMay)
{
    // A trigger type outside 1 to 11, the intro message, and a script already running.
    cRSquare& square = TriggerSquare(RGLIMMET_GOLD, {12, 12, 0, 0, 1, 0});
    m_Engine->FireSquareTrigger(square, RSCRIPT_EVENT_REST);
    EXPECT_EQ(m_Engine->m_Running, 0);

    // With a valid type in place again, the intro message is the one thing left that can stop the
    // trigger.
    square.m_Script->m_Values[RSCRIPT_VALUE_TRIGGER] = 1;
    m_Script.m_Intro = true;
    m_Engine->FireSquareTrigger(square, RSCRIPT_EVENT_REST);
    EXPECT_EQ(m_Engine->m_Running, 0);
    m_Script.m_Intro = false;

    // Wait(5) keeps script 7 running past the call below.
    Run("Wait(5);\r\n", 7);
    m_Engine->FireSquareTrigger(square, RSCRIPT_EVENT_REST);
    EXPECT_EQ(m_Engine->m_ScriptNumber, 7) << "no trigger fires while a script runs";
    // A refused trigger is not used up, so it can still fire once the running script is over.
    EXPECT_EQ(square.m_Script->m_Values[RSCRIPT_VALUE_TRIGGER], 1);
}

TEST_F(ScriptEngineTest, PersistingTriggerFiresOncePerArrival)
{
    Floors(3, 1);
    Paint(0, 0, RTILE_FLOOR, 0.0f, RGLIMMET_GOLD);
    cRSquare& marked = *At(2, 0);
    marked.m_Marker = 1;
    *marked.m_Script = Slot(1, "GlobalInc(4);\r\n", {1, 1, 1, 0, 1, 2});
    Build();

    // The Glimmet rolls onto the marked square and rests there, tick after tick.
    Ball(0, 0).m_Arriving = 0;
    // The move is started on the board itself, so no other script is running when the Glimmet
    // arrives.
    ASSERT_TRUE(m_Play->ScriptMove(At(0, 0), &marked));
    int fired = 0;
    for (int tick = 0; tick < 600; tick++)
    {
        // Tick moves the board and fires the trigger, while the script it starts does not advance
        // until Steps is called.
        Tick();
        if (m_Engine->m_Running)
        {
            fired++;
            // Three steps finish the script inside this tick. If it went on running it would block
            // further firing by itself, and the count would prove nothing about resting.
            Steps(3);
            EXPECT_EQ(m_Engine->m_Running, 0);
        }
    }
    EXPECT_EQ(Row(), "..g");
    EXPECT_EQ(fired, 1) << "resting on does not fire it again";
    EXPECT_EQ(m_Engine->m_Globals[4], 1);
    EXPECT_EQ(marked.m_Script->m_Values[RSCRIPT_VALUE_TRIGGER], 1) << "a persisting trigger keeps its marker";

    // Arriving again fires it again.
    marked.m_Ball.m_Arriving = 1;
    // With the arrival flag raised by hand, the call counts as a new arrival; it is this flag that
    // lets a persisting trigger fire once more.
    m_Engine->FireSquareTrigger(marked, RSCRIPT_EVENT_REST);
    EXPECT_EQ(m_Engine->m_Running, 1);
}

// The arrival flag stays up on every tick of entering, and the script fired on the first
// tick is over long before the Glimmet reaches the centre: still one firing for one pass.
TEST_F(ScriptEngineTest, APersistingTriggerFiresOnceForOnePassWhateverItsEvent)
{
    struct
    {
        int event;   // 0 enter or rest, 1 enter only, 2 rest only
        int fires;
    } cases[] = {{0, 1}, {1, 1}, {2, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.event);
        Floors(4, 1);
        Paint(0, 0, RTILE_FLOOR, 0.0f, RGLIMMET_GOLD);
        // The marked square lies between the start at x 0 and the goal at x 3, so the Glimmet
        // passes over it without resting. That is why the event for resting only expects no
        // firing.
        cRSquare& marked = *At(1, 0);
        marked.m_Marker = 1;
        *marked.m_Script = Slot(1, "GlobalInc(4);\r\n", {1, 1, 1, 0, 1, c.event});
        Build();
        // Globals are kept from one script to the next, so the count must go back to 0 for each
        // case.
        m_Engine->m_Globals[4] = 0;
        Ball(0, 0).m_Arriving = 0;
        ASSERT_TRUE(m_Play->ScriptMove(At(0, 0), At(3, 0)));
        int fired = 0;
        for (int tick = 0; tick < 600; tick++)
        {
            Tick();
            if (m_Engine->m_Running)
            {
                fired++;
                // The script is finished at once so that a second firing during the same pass
                // would not be held back by a running script.
                Steps(3);
            }
        }
        EXPECT_EQ(fired, c.fires);
        EXPECT_EQ(m_Engine->m_Globals[4], c.fires);
    }
}

TEST_F(ScriptEngineTest, StartShowsTheLetterboxUnlessInTheBackground)
{
    // The fifth value is 0, which makes this a foreground script.
    cRScript& foreground = Slot(3, "Stop();\r\n", {1, 1, 0, 0, 0, 0});
    m_Script.m_Letterbox = 0.0f;
    m_Engine->Start(&foreground, 3);
    EXPECT_TRUE(Has("letterbox on"));
    EXPECT_TRUE(Has("hide hud"));
    Steps(5);
    EXPECT_EQ(CurrentId(), RSCRIPT_START) << "a foreground script waits for the letterbox";
    // The letterbox need not reach 1: 0.95 is far enough for the script to leave its start.
    m_Script.m_Letterbox = 0.95f;
    // The state is set to input so that the change to RPLAY_WAIT at the script's end can be seen.
    m_Play->m_PlayState = RPLAY_INPUT;
    Steps(2);
    EXPECT_EQ(m_Engine->m_Running, 0);
    EXPECT_TRUE(Has("letterbox off"));
    EXPECT_TRUE(Has("show hud")) << "a square's script brings the level messages back";
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_WAIT) << "the board settles after a square's script";

    // The first script has already recorded "letterbox on" and "show hud", and both absence checks
    // below would find them.
    m_Script.m_Calls.clear();
    Run("Stop();\r\n", 0);
    EXPECT_FALSE(Has("letterbox on"));
    m_Play->m_PlayState = RPLAY_INPUT;
    Steps(3);
    EXPECT_EQ(m_Engine->m_Running, 0);
    EXPECT_FALSE(Has("show hud")) << "the start script leaves the level messages alone";
    EXPECT_EQ(m_Play->m_PlayState, RPLAY_INPUT);
}

TEST_F(ScriptEngineTest, SquareScriptWaitsForTheBoardToBeBuilt)
{
    Floors(1, 1);
    m_Script.m_Built = false;
    Run("GlobalInc(0);\r\n", 2);
    Steps(5);
    EXPECT_EQ(m_Engine->m_Globals[0], 0);
    // Text and board are the same as before and only the script number differs: 2 waited for the
    // build-up, 0 does not.
    Run("GlobalInc(0);\r\n", 0);
    Steps(1);
    EXPECT_EQ(m_Engine->m_Globals[0], 1) << "the start script runs during the build-up";
}

TEST_F(ScriptEngineTest, WaitOfOneSecondLastsSixtyOneTicks)
{
    Run("Wait(1);\r\nGlobalInc(0);\r\n");
    // The first tick is spent on reaching the Wait, so it is left out of the count.
    Steps(1);
    ASSERT_EQ(CurrentId(), RSCRIPT_WAIT);
    int ticks = 0;
    // The limit of 1000 ends the loop if the Wait does not, and the count of 61 then fails.
    while (CurrentId() == RSCRIPT_WAIT && ticks < 1000)
    {
        Steps(1);
        ticks++;
    }
    EXPECT_EQ(ticks, 61) << "1/60 a tick must pass 1 in single precision";
    // No step is made between the loop and this check: the tick that ends a Wait also runs the
    // command after it.
    EXPECT_EQ(m_Engine->m_Globals[0], 1);
}

TEST_F(ScriptEngineTest, WaitOfNoTimeOrLessEndsAtOnce)
{
    for (const char* text : {"Wait(0);\r\nGlobalInc(0);\r\n", "Wait(-2);\r\nGlobalInc(0);\r\n"})
    {
        SCOPED_TRACE(text);
        // Both texts raise the same global, so the first would otherwise pass the test for the
        // second.
        m_Engine->m_Globals[0] = 0;
        Run(text);
        Steps(2);
        EXPECT_EQ(m_Engine->m_Globals[0], 1);
    }
}

TEST_F(ScriptEngineTest, SkipFlagEndsWaitsAtOnce)
{
    m_Engine->m_Skip = 1;
    // A hundred seconds would be some 6000 ticks; with the flag up, one tick reaches the Wait and
    // the next gets past it.
    Run("Wait(100);\r\nGlobalInc(0);\r\n");
    Steps(2);
    EXPECT_EQ(m_Engine->m_Globals[0], 1);
}

TEST_F(ScriptEngineTest, GosubKeepsOneReturnPoint)
{
    m_Engine->Parse("Label(\"X\");\r\nGosub(\"X\");\r\nGosub(\"X\");\r\nReturn();\r\nReturn();\r\n");
    // Parse does not start anything, so the flag is raised by hand to let the last check see it
    // fall.
    m_Engine->m_Running = 1;
    // The first command of the text is at index 1, not 0, so the two Gosubs are at 2 and 3.
    cRScriptInstruction* first = &m_Engine->m_Instructions[2];
    cRScriptInstruction* second = &m_Engine->m_Instructions[3];
    ASSERT_EQ(first->m_Id, RSCRIPT_GOSUB);
    m_Engine->m_Current = first;
    m_Engine->Gosub("x");
    EXPECT_EQ(m_Engine->m_Current, &m_Engine->m_Instructions[1]) << "labels match without regard to case";
    m_Engine->m_Current = second;
    m_Engine->Gosub("X");
    // Return goes back to the Gosub itself, not to the command behind it; the runner then steps on
    // from there, so the subroutine is not entered again.
    m_Engine->Return();
    EXPECT_EQ(m_Engine->m_Current, second) << "the second Gosub replaced the first";
    LogCapture log;
    // The first Return used up the one return point, so a second one is an error and stops the
    // script.
    m_Engine->Return();
    EXPECT_NE(log.Text().find("Return without Gosub"), std::string::npos);
    EXPECT_EQ(m_Engine->m_Running, 0);
}

TEST_F(ScriptEngineTest, FlowThroughLabels)
{
    // Goto to a missing label goes on after the Goto; a Gosub comes back after itself.
    Run("Goto(\"Nowhere\");\r\nGlobalInc(1);\r\nGosub(\"Sub\");\r\nGlobalInc(2);\r\nStop();\r\n"
        "Label(\"Sub\");\r\nGlobalInc(3);\r\nReturn();\r\n");
    // The Stop ahead of the label keeps the script from running into the subroutine a second time,
    // which would raise global 3 to 2.
    Steps(20);
    EXPECT_EQ(m_Engine->m_Running, 0);
    EXPECT_EQ(m_Engine->m_Globals[1], 1);
    EXPECT_EQ(m_Engine->m_Globals[2], 1);
    EXPECT_EQ(m_Engine->m_Globals[3], 1);

    Player().m_StarPoints = 10;
    Player().m_Character = 1;
    // With 10 points, StarPointEqual jumps and global 5 stays 0. StarPointGreater does not, since
    // 10 is not greater than 10, so global 6 becomes 1. Character 1 makes PlayVerezu jump over
    // global 7, and the 1 now in global 6 makes GlobalEqual jump over global 8.
    Run("StarPointEqual(10, \"A\");\r\nGlobalInc(5);\r\nLabel(\"A\");\r\nStarPointGreater(10, \"B\");\r\n"
        "GlobalInc(6);\r\nLabel(\"B\");\r\nPlayVerezu(\"C\");\r\nGlobalInc(7);\r\nLabel(\"C\");\r\n"
        "GlobalEqual(6, 1, \"D\");\r\nGlobalInc(8);\r\nLabel(\"D\");\r\n");
    Steps(30);
    EXPECT_EQ(m_Engine->m_Globals[5], 0);
    EXPECT_EQ(m_Engine->m_Globals[6], 1);
    EXPECT_EQ(m_Engine->m_Globals[7], 0);
    EXPECT_EQ(m_Engine->m_Globals[8], 0);
}

TEST_F(ScriptEngineTest, NoWaitChainsRunInOneTick)
{
    // The star before a command lets the next one run in the same tick. Two starred commands and
    // the unstarred one after them make up the first tick, and the last waits for the second.
    Run("*GlobalInc(0);\r\n*GlobalInc(0);\r\nGlobalInc(1);\r\nGlobalInc(2);\r\n");
    Steps(1);
    EXPECT_EQ(m_Engine->m_Globals[0], 2);
    EXPECT_EQ(m_Engine->m_Globals[1], 1);
    EXPECT_EQ(m_Engine->m_Globals[2], 0) << "an instant command's successor comes on the next tick";
    Steps(1);
    EXPECT_EQ(m_Engine->m_Globals[2], 1);

    // A marked action runs while the script goes on to the next command.
    Floors(2, 1);
    Paint(0, 0, RTILE_FLOOR, 0.0f, RGLIMMET_GOLD);
    Run("*Hop(_G);\r\nWait(10);\r\n");
    // After one tick the script is already at the Wait while the hop it started is still going on.
    Steps(1);
    EXPECT_EQ(CurrentId(), RSCRIPT_WAIT);
    EXPECT_EQ(Ball(0, 0).m_Hop.m_Kind, RSCRIPT_HOP_TALK);
}

TEST_F(ScriptEngineTest, GlobalsSurviveRun)
{
    Slot(2, "GlobalInc(3);\r\n", {0, 0, 0, 0, 1, 0});
    Run("GlobalInc(3);\r\nRun(2);\r\n");
    // Three ticks bring the first script to its Run command and over to slot 2, whose own
    // GlobalInc may still be to come.
    Steps(3);
    EXPECT_EQ(m_Engine->m_ScriptNumber, 2);
    EXPECT_EQ(m_Engine->m_Running, 1);
    Steps(3);
    // One is from the first script and one from slot 2, so changing scripts did not clear the
    // global.
    EXPECT_EQ(m_Engine->m_Globals[3], 2);
    EXPECT_EQ(m_Engine->m_Running, 0);
    m_Engine->Init();
    EXPECT_EQ(m_Engine->m_Globals[3], 0) << "a level start clears them";
}

TEST_F(ScriptEngineTest, CompleteSetsTheRequest)
{
    Run("Complete(1);\r\n");
    Steps(2);
    EXPECT_EQ(m_Engine->m_CompletionRequest, 1);
    Run("Complete(0);\r\n");
    EXPECT_EQ(m_Engine->m_CompletionRequest, 0) << "a start clears it";
    Steps(2);
    // In the request 0 means that nothing was asked, so Complete(0) has to be passed on as another
    // value, 2.
    EXPECT_EQ(m_Engine->m_CompletionRequest, 2);
}

// Every error kind's text, raised by a script.
TEST_F(ScriptEngineTest, EachErrorNamesScriptCommandAndLine)
{
    struct cCase
    {
        const char* m_Script;
        const char* m_Text;
    };
    const cCase cases[] = {
        {"Move(7, +U);\r\n", "Script Error: Cannot find Script Reference\nCommand:Move\nScript:9\nLine:1"},
        {"\r\nFrob(1);\r\n", "Script Error: Unknown Command\nCommand: Frob\nScript:9\nLine:2"},
        {"Move(\r\n5);\r\n", "Script Error: Missing Integer Parameter\nCommand:Move\nScript:9\nLine:1"},
        {"Move(_V, +U);\r\n", "Script Error: Cannot find Script Reference\nCommand:Move\nScript:9\nLine:1"},
        {"Move(_G, 1);\r\n", "Script Error: Move to location blocked\nCommand:Move\nScript:9\nLine:1"},
        {"Return();\r\n", "Script Error: Return without Gosub\nCommand:Return\nScript:9\nLine:1"},
        {"ToLevel(25);\r\n", "Script Error: ToLevel() Level does not exist\nCommand:ToLevel\nScript:9\nLine:1"},
        {"ToLevel(0);\r\n", "Script Error: ToLevel() Level does not exist\nCommand:ToLevel\nScript:9\nLine:1"},
        {"GlobalInc(32);\r\n",
         "Script Error: Global variable index out of range ( 0 to 31)\nCommand:GlobalInc\nScript:9\nLine:1"},
        {"GlobalEqual(-1, 0, \"A\");\r\n",
         "Script Error: Global variable index out of range ( 0 to 31)\nCommand:GlobalEqual\nScript:9\nLine:1"},
        {"Happy(_G, 1.5);\r\n", "Script Error: Value out of range\nCommand:Happy\nScript:9\nLine:1"},
        {"Sleep(_G, 2);\r\n", "Script Error: Value out of range\nCommand:Sleep\nScript:9\nLine:1"},
        {"Run(32);\r\n", "Script Error: Value out of range\nCommand:Run\nScript:9\nLine:1"},
        {"Run(-1);\r\n", "Script Error: Value out of range\nCommand:Run\nScript:9\nLine:1"},
        {"PowerShoot(_G, 1, 8);\r\n", "Script Error: Value out of range\nCommand:PowerShoot\nScript:9\nLine:1"},
        {"PowerShoot(_G, 1, -1);\r\n", "Script Error: Value out of range\nCommand:PowerShoot\nScript:9\nLine:1"},
        {"PowerShoot(_G, 1, 444444444444444444444);\r\n",
         "Script Error: Value out of range\nCommand:PowerShoot\nScript:9\nLine:1"},
        {"ActivateOrb(7, 0);\r\n", "Script Error: Cannot find Script Reference\nCommand:ActivateOrb\nScript:9\nLine:1"},
        {"Move(246, +U);\r\n", "Script Error: Cannot find Script Reference\nCommand:Move\nScript:9\nLine:1"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_Script);
        Floors(3, 1);
        Paint(0, 0, RTILE_FLOOR, 0.0f, RGLIMMET_GOLD);
        // Paint returns the square it painted, so the marker goes on the red Glimmet's own square.
        Paint(2, 0, RTILE_FLOOR, 0.0f, RGLIMMET_RED)->m_Marker = 1;
        m_Level->m_ShopOrb = 0;
        // The boxes add up over the cases, and the check below expects exactly one for this
        // script.
        m_Script.m_Boxes.clear();
        m_Script.m_BoxTexts.clear();
        LogCapture log;
        Run(c.m_Script, 9);
        Steps(4);
        EXPECT_EQ(m_Engine->m_Running, 0);
        EXPECT_NE(log.Text().find(c.m_Text), std::string::npos) << log.Text();
        ASSERT_EQ(m_Script.m_Boxes.size(), 1u);
        EXPECT_EQ(m_Script.m_Boxes[0], "Error in Script 9");
        // The box shows the whole text, so equality is asked for here, while the log may hold
        // other lines around it.
        EXPECT_EQ(m_Script.m_BoxTexts[0], c.m_Text);
    }
    EXPECT_EQ(At(0, 0)->m_Glimmet, RGLIMMET_GOLD) << "the blocked move left the Glimmet where it was";
}

TEST_F(ScriptEngineTest, BrokenScriptShowsOneBox)
{
    LogCapture log;
    Run("Frob(1);\r\nGrub(2);\r\nGlobalInc(99);\r\n", 4);
    // Reading goes on after the first unknown command, which is how Grub gets into the log as
    // well, but the box is shown for the first error alone.
    Steps(3);
    EXPECT_EQ(m_Script.m_Boxes.size(), 1u);
    std::string text = log.Text();
    EXPECT_NE(text.find("Command: Frob"), std::string::npos);
    EXPECT_NE(text.find("Command: Grub"), std::string::npos) << "the rest goes to the log";
    EXPECT_EQ(m_Engine->m_Running, 0);

    // The next start may show its own.
    Run("GlobalInc(99);\r\n", 4);
    Steps(2);
    // The list was not cleared, so the second box shows that a new start allows a message again.
    EXPECT_EQ(m_Script.m_Boxes.size(), 2u);
}

TEST_F(ScriptEngineTest, GroundTextureIsLookedUpOnlyForAPlainName)
{
    struct cCase
    {
        const char* m_Script;
        // Tells whether the host is asked for the file at all. A name with a path in it, or an
        // empty one, must fail before that.
        bool m_Asks;
        bool m_Error;
    };
    const cCase cases[] = {
        {"CustomGround(\"Moss.tga\");\r\n", true, false},
        {"CustomGround(\"Gone.tga\");\r\n", true, true},
        {"CustomGround(\"../Quandrelix2.dat\");\r\n", false, true},
        {"CustomGround(\"Sub/Moss.tga\");\r\n", false, true},
        {"CustomGround(\"C:\\\\Moss.tga\");\r\n", false, true},
        {"CustomGround(\"\");\r\n", false, true},
    };
    // This is the one file the host knows, so Gone.tga is asked for and then reported as an error,
    // while Moss.tga passes.
    m_Script.m_Existing = "Levels/Custom/Moss.tga";
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_Script);
        // The names asked for in an earlier case would make a refused name look as if it had been
        // looked up.
        m_Script.m_Asked.clear();
        LogCapture log;
        Run(c.m_Script, 6);
        Steps(2);
        EXPECT_EQ(!m_Script.m_Asked.empty(), c.m_Asks);
        const std::string text = log.Text();
        EXPECT_EQ(text.find("Script Error: Ground Texture (") != std::string::npos, c.m_Error) << text;
        if (c.m_Error)
        {
            EXPECT_NE(text.find("\\Levels\\Custom\\"), std::string::npos);
        }
    }
}

TEST_F(ScriptEngineTest, StartReplacesTheBordersAnErrorLeft)
{
    FakeBorderHost host;
    auto manager = std::make_unique<cRBorderManager>();
    cRBorderManager& borders = *manager;
    host.Attach(borders);
    host.m_List.Add(&borders);
    borders.Init();
    m_Script.m_Borders = &borders;
    LogCapture log;
    // Three borders stay live after the loop. If a start did not replace those of the script
    // before, 400 runs would leave 1200.
    for (int i = 0; i < 400; i++)
    {
        Run("GlobalInc(40);\r\n", 5);
        Steps(1);
        // The manager gets its turn after each script, as borders that were given up are dealt
        // with in its own processing.
        host.m_List.ProcessAll();
    }
    EXPECT_EQ(log.Text().find("Run out of Borders"), std::string::npos);
    int live = 0;
    for (const cRBorder& border : borders.m_Borders)
        live += border.IsLive() ? 1 : 0;
    EXPECT_EQ(live, 3);

    // The message waits for its OK button.
    Run("Message(\"Hello there\");\r\nGlobalInc(0);\r\n", 0);
    // The extra ticks show that the Message holds the script: GlobalInc has not run while the
    // button is untouched.
    Steps(3);
    ASSERT_NE(m_Engine->m_MessageText, nullptr);
    EXPECT_STREQ(m_Engine->m_MessageText->m_Text, "Hello there");
    EXPECT_EQ(m_Engine->m_Globals[0], 0);
    // Setting the flag stands in for a click, and the next tick lets the script go on.
    m_Engine->m_MessageOk->m_BorderFlags |= RBORDER_CLICKED;
    Steps(1);
    EXPECT_EQ(m_Engine->m_Globals[0], 1);
    // Once answered, the message is hidden but its borders are kept; Stop is what lets them go.
    EXPECT_TRUE(m_Engine->m_MessageText->m_BorderFlags & RBORDER_HIDDEN);
    m_Engine->Stop();
    EXPECT_EQ(m_Engine->m_MessageText, nullptr);
    EXPECT_EQ(m_Engine->m_Bubble, nullptr);
    // The manager belongs to this test and goes with it, so the host must not keep the pointer.
    m_Script.m_Borders = nullptr;
}

TEST_F(ScriptEngineTest, LevelStartRunsSlotZeroInTheBackground)
{
    Floors(1, 1);
    Slot(0, "GlobalInc(2);\r\n", {0, 0, 0, 0, 0, 0});
    // The old 5 must be gone before the script runs: the result below is 1, where a kept value
    // would give 6.
    m_Engine->m_Globals[2] = 5;
    m_Engine->m_Skip = 1;
    m_Engine->StartLevelScript();
    EXPECT_EQ(m_Engine->m_Skip, 0);
    // The slot was given as a foreground script with 0, and the level start turns it into a
    // background one before starting it.
    EXPECT_EQ(m_Level->m_File.m_Scripts[0].m_Values[RSCRIPT_VALUE_BACKGROUND], 1);
    EXPECT_FALSE(Has("letterbox on"));
    Steps(2);
    EXPECT_EQ(m_Engine->m_Globals[2], 1);
}

}   // namespace

namespace
{

// The level tool's two script fixtures, brought onto the board as the level load and the
// cell placement would leave them, played through their stored solution.
class ScriptFixtureTest : public ScriptTest
{
public:
    // Builds the level in a fixed order: tiles, Glimmets and markers first, then the scripts, then
    // each marked square's copy of its script, and Build at the end when the squares are complete.
    void Load(const char* name)
    {
        auto file = std::make_unique<cRLevelFile>();
        // The cast to a plain pointer keeps the compiler from warning about clearing a class type
        // byte by byte.
        memset(static_cast<void*>(file.get()), 0, sizeof(cRLevelFile));
        // A failed ASSERT leaves Load but not the test that called it.
        ASSERT_TRUE(BuildNamedFixture(name, *file));
        Size(file->m_SizeX, file->m_SizeY);
        for (int x = 0; x < file->m_SizeX; x++)
            for (int y = 0; y < file->m_SizeY; y++)
            {
                cRSquare* square = Paint(x, y, file->Tile(x, y), 0.0f, file->Glimmet(x, y));
                square->m_Marker = file->Marker(x, y);
            }
        // This has to come before the next loop, which takes each square's script from the level's
        // own table.
        memcpy(m_Level->m_File.m_Scripts, file->m_Scripts, sizeof(file->m_Scripts));
        // Markers outside 1 to RMARKER_LAST have no slot to copy and are passed over.
        for (int x = 0; x < file->m_SizeX; x++)
            for (int y = 0; y < file->m_SizeY; y++)
                if (At(x, y)->m_Marker >= 1 && At(x, y)->m_Marker <= RMARKER_LAST)
                    *At(x, y)->m_Script = m_Level->m_File.m_Scripts[At(x, y)->m_Marker];
        m_Solution = file->m_Solution.m_Words[0];
        Build();
    }

    // The play screen's share of a tick: the board, the script and its slots, the babble.
    void PlayTick()
    {
        Tick();
        // Input comes back when the board has settled and no script is running; while one runs,
        // the state is left to it.
        if (m_Play->m_PlayState == RPLAY_WAIT && !m_Engine->m_Running && m_Play->IsSettled())
            m_Play->m_PlayState = RPLAY_INPUT;
        Steps(1);
        m_Script.m_Speech.Process();
    }

    // The first word of the stored solution, which holds the four coordinates of one move side by
    // side.
    uint32_t m_Solution = 0;
};

TEST_F(ScriptFixtureTest, TriggerOnRestSpeaksAndCompletes)
{
    Load("script-trigger");
    // Speech is switched on because the last two checks look for the babble in the log.
    gConfig.m_Options |= ROPTION_SPEECH;
    m_Engine->StartLevelScript();
    m_Play->m_PlayState = RPLAY_INPUT;
    // Takes one coordinate out of the packed word: shifted down to the lowest bits, then masked to
    // cut off its neighbours.
    auto part = [&](int shift) { return int((m_Solution >> shift) & RSOLUTION_COORDINATE_MASK); };
    ASSERT_TRUE(m_Play->ScriptMove(At(part(RSOLUTION_FROM_X_SHIFT), part(RSOLUTION_FROM_Y_SHIFT)),
                                   At(part(RSOLUTION_TO_X_SHIFT), part(RSOLUTION_TO_Y_SHIFT))));
    LogCapture log;
    // The loop ends as soon as the script asks for completion; the limit turns a script that hangs
    // into a failed check.
    for (int tick = 0; tick < 2000 && m_Engine->m_CompletionRequest == 0; tick++)
        PlayTick();
    EXPECT_EQ(m_Engine->m_CompletionRequest, 1);
    EXPECT_EQ(m_Engine->m_ScriptNumber, 1);
    EXPECT_EQ(m_Level->m_Attempt.m_Actions, 1);
    EXPECT_EQ(m_Level->m_Attempt.m_Work, 2);
    // This trigger does not persist, so firing has cleared it in the square's copy.
    EXPECT_EQ(At(2, 0)->m_Script->m_Values[RSCRIPT_VALUE_TRIGGER], 0);
    EXPECT_NE(log.Text().find("-ll"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("-t-a-m-s-i-n"), std::string::npos) << log.Text();
}

TEST_F(ScriptFixtureTest, BrokenStartScriptLeavesTheLevelPlayable)
{
    Load("script-error");
    LogCapture log;
    m_Engine->StartLevelScript();
    m_Play->m_PlayState = RPLAY_INPUT;
    // Two ticks are enough for the start script to reach its bad index and stop.
    Steps(2);
    EXPECT_NE(log.Text().find("Global variable index out of range ( 0 to 31)\nCommand:GlobalInc\nScript:0\nLine:1"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(m_Engine->m_Running, 0);
    // The move comes after the error on purpose: the failed script must leave neither the engine
    // nor the board in a state that refuses it.
    ASSERT_TRUE(m_Play->ScriptMove(At(0, 0), At(2, 0)));
    for (int tick = 0; tick < 2000 && !m_Play->IsSettled(); tick++)
        PlayTick();
    EXPECT_EQ(Row(), "..g");
}

}   // namespace

namespace
{

TEST_F(ScriptEngineTest, NoWaitLoopEndsTheTick)
{
    // Both commands in the loop are starred, so neither of them gives the tick back and the runner
    // has to break off by itself.
    Run("Label(\"A\");\r\n*GlobalInc(0);\r\n*Goto(\"A\");\r\n");
    Steps(1);
    Steps(1);
    // More than 1 shows that the loop went round within the two ticks, and less than 10 that a
    // tick takes just a few rounds.
    EXPECT_GT(m_Engine->m_Globals[0], 1);
    EXPECT_LT(m_Engine->m_Globals[0], 10) << "the loop gives the tick back";
    // Breaking off ends the tick and not the script, which goes on looping on the next one.
    EXPECT_EQ(m_Engine->m_Running, 1);
}

}   // namespace
