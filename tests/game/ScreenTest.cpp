/*
 * Drives the screen state machine cRScreen one update at a time and compares what it calls and
 * changes with tables of expected results. A recording host supplies the level, the options and a
 * table of fake screens; each call is written down by name, and a hook hung on a name lets a test
 * change the state in the middle of an update. Fixtures build on one another: the base one makes a
 * fresh machine, the picking one adds a 6 by 6 level and a fixed camera, and the area one adds the
 * editor state and a stretchable quad. A test sets the state, the mouse or the level first, then
 * runs an update through Tick, then reads the recorded calls and the machine's public fields.
 * Loops over cases call SetUp again where a case must not inherit the machine of the one before.
 */
#include "screen/RScreen.h"

#include "core/RMousePoll.h"
#include "gdx/RObject.h"
#include "level/level.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Declared ahead because a screen holds a pointer to the recorder, while the recorder holds
    // its screens by value and so needs their full type first. The two method bodies that use the
    // recorder therefore come after both classes.
    class RecordingScreens;

    // One screen of the table: its start and run are written down by their names.
    class RecordingScreen : public cRScreenHandler
    {
    public:
        RecordingScreen(RecordingScreens* calls, const char* start, bool withArgument, const char* process)
            : m_Calls(calls), m_StartName(start), m_WithArgument(withArgument), m_ProcessName(process)
        {
        }
        void Start(int argument) override;
        void Process() override;

        // Not owned: it points back at the recorder that holds this screen as a member, so the two
        // live and die together.
        RecordingScreens* m_Calls;
        std::string m_StartName;
        // Set for starts whose argument matters to the tests; it is then added to the recorded
        // name, so argument 1 gives "IntroStart 1". With false the argument is dropped and the
        // bare name is recorded, whatever was passed.
        bool m_WithArgument;
        std::string m_ProcessName;
    };

    // The host and a table of screens that write down every operation the machine calls,
    // and do whatever a test hangs on an operation's name.
    class RecordingScreens : public cRScreenHost
    {
    public:
        cRLevel* Level() override { return m_Level; }
        uint32_t OptionCopy() override { return m_Options; }

        // The game's table, each screen under the names of the operations it stands for.
        void Register(cRScreen& screen)
        {
            struct Entry
            {
                // A start state and its run state are put down side by side because both slots get
                // the same screen object; which of its two methods is called is up to the machine.
                int start;
                int run;
                RecordingScreen* screen;
            };
            // Some screens stand in two rows. The level choice and its alternative share one
            // object but have separate run states, while the two ways into the level sets, and
            // likewise the two intros, share the run state as well. For those the second row
            // writes the same pointer into the run slot again, which changes nothing.
            const Entry table[] = {
                {SCREEN_MAIN_MENU, SCREEN_MAIN_MENU_RUN, &m_MainMenu},
                {SCREEN_EDITOR, SCREEN_EDITOR_RUN, &m_Editor},
                {SCREEN_PLAY, SCREEN_PLAY_RUN, &m_Play},
                {SCREEN_GAME_THUMBNAIL, SCREEN_GAME_THUMBNAIL_RUN, &m_GroundCapture},
                {SCREEN_LEVELSET_MANAGER, SCREEN_LEVELSET_MANAGER_RUN, &m_Manager},
                {SCREEN_LEVEL_CHOICE, SCREEN_LEVEL_CHOICE_RUN, &m_LevelChoice},
                {SCREEN_LEVEL_CHOICE_ALT, SCREEN_LEVEL_CHOICE_ALT_RUN, &m_LevelChoice},
                {SCREEN_PLAYER_SELECT, SCREEN_PLAYER_SELECT_RUN, &m_PlayerSelect},
                {SCREEN_NEW_PLAYER, SCREEN_NEW_PLAYER_RUN, &m_NewPlayer},
                {SCREEN_OPTIONS, SCREEN_OPTIONS_RUN, &m_OptionsScreen},
                {SCREEN_EXIT_DIALOG, SCREEN_EXIT_DIALOG_RUN, &m_ExitDialog},
                {SCREEN_LOGO, SCREEN_LOGO_RUN, &m_Logo},
                {SCREEN_LEVEL_SETS, SCREEN_LEVEL_SETS_RUN, &m_LevelSets},
                {SCREEN_LEVEL_SETS_FROM_MANAGER, SCREEN_LEVEL_SETS_RUN, &m_LevelSets},
                {SCREEN_PAUSE, SCREEN_PAUSE_RUN, &m_Pause},
                {SCREEN_RESTART_LEVEL, SCREEN_RESTART_LEVEL_RUN, &m_Restart},
                {SCREEN_GAME_COMPLETE, SCREEN_GAME_COMPLETE_RUN, &m_Finale},
                {SCREEN_CREDITS, SCREEN_CREDITS_RUN, &m_Credits},
                {SCREEN_BANK, SCREEN_BANK_RUN, &m_Bank},
                {SCREEN_INTRO, SCREEN_INTRO_RUN, &m_Intro},
                {SCREEN_INTRO_REPLAY, SCREEN_INTRO_RUN, &m_Intro},
                {SCREEN_EDITOR_OPTIONS, SCREEN_EDITOR_OPTIONS_RUN, &m_EditorOptions},
                {SCREEN_LEVEL_THUMBNAIL, SCREEN_LEVEL_THUMBNAIL_RUN, &m_Thumbnails},
            };
            for (const Entry& entry : table)
            {
                // The table keeps plain pointers to members of this host, so the host has to stay
                // in place and outlive its use by the machine.
                screen.SetScreen(entry.start, entry.screen);
                screen.SetScreen(entry.run, entry.screen);
            }
        }

        void BorderManagerFadeIn() override { Call("BorderManagerFadeIn"); }
        void BorderManagerPushModal() override { Call("BorderManagerPushModal"); }
        bool BorderManagerClickPending() override { return m_ClickPending; }
        void BackdropSetState(int state) override { Call("BackdropSetState " + std::to_string(state)); }
        // Hands out the host's own node, so a test can set its flags beforehand and read
        // afterwards what the machine did to them.
        cRBod* OutlineNode() override { return &m_Starry; }
        int BoardTipState() override { return m_TipState; }
        bool PointerOverBoardTip() override { return m_OverTip; }
        void BoardTipProcess() override { Call("BoardTipProcess"); }

        // The name is recorded before its hook runs, so calls caused by the hook come later in the
        // list than the call that triggered them. Names must match exactly, with the argument
        // included: a hook on "PlayerManagerStartNewPlayer" alone would not fire, because the
        // recorded call ends in " 0".
        void Call(const std::string& name)
        {
            m_Calls.push_back(name);
            auto hook = m_On.find(name);
            if (hook != m_On.end())
            {
                // A hook runs once unless it puts itself back.
                std::function<void()> action = hook->second;
                // Erased before the call, not after it: the action may hang a new hook on the same
                // name, and a later erase would remove that one. The copy taken above keeps the
                // function alive once its entry in the map is gone.
                m_On.erase(hook);
                action();
            }
        }

        std::vector<std::string> m_Calls;
        // Hooks are not cleared by the fixture's SetUp. One that never fired stays here until
        // another is stored under its name.
        std::map<std::string, std::function<void()>> m_On;
        // Owned by the test that sets it; null means no level, which is how the tests of the state
        // table run.
        cRLevel* m_Level = nullptr;
        // High detail is the default, and the marker heights in the picking tests depend on it.
        // SetUp does not restore this value, so a test that loops over options has to write it for
        // each case.
        uint32_t m_Options = ROPTION_HIGHDETAIL;
        int m_TipState = 0;
        bool m_OverTip = false;
        bool m_ClickPending = false;
        cRBod m_Starry;

        // Passing this from a member initializer works because the screen's constructor just
        // stores the pointer and calls nothing through it.
        RecordingScreen m_MainMenu{this, "MainMenuStart", false, "MainMenuProcess"};
        RecordingScreen m_Editor{this, "EditorStart", false, "EditorProcess"};
        RecordingScreen m_Play{this, "PlayScreenEnter", false, "PlayScreenProcess"};
        RecordingScreen m_GroundCapture{this, "GameThumbnailStart", false, "GameThumbnailProcess"};
        RecordingScreen m_Manager{this, "LevelSetStartManager", true, "LevelSetProcessManager"};
        // Records the same start name as the manager above, so the argument is what tells them
        // apart in the expected calls: 0 for the manager, 1 for the level choice and 2 for its
        // alternative.
        RecordingScreen m_LevelChoice{this, "LevelSetStartManager", true, "LevelSetProcessLevelChoice"};
        RecordingScreen m_PlayerSelect{this, "PlayerManagerStartSelect", false, "PlayerManagerProcessSelect"};
        RecordingScreen m_NewPlayer{this, "PlayerManagerStartNewPlayer", true, "PlayerManagerProcessNewPlayer"};
        RecordingScreen m_OptionsScreen{this, "OptionsScreenStart", false, "OptionsScreenProcess"};
        RecordingScreen m_ExitDialog{this, "ExitDialogStart", false, "ExitDialogProcess"};
        RecordingScreen m_Logo{this, "LogoScreenStart", false, "LogoScreenProcess"};
        RecordingScreen m_LevelSets{this, "LevelSetsScreenStart", true, "LevelSetsScreenProcess"};
        RecordingScreen m_Pause{this, "PauseScreenBuild", false, "PauseScreenProcess"};
        RecordingScreen m_Restart{this, "RestartScreenBuild", false, "RestartScreenProcess"};
        RecordingScreen m_Finale{this, "FinaleBuild", false, "FinaleProcess"};
        RecordingScreen m_Credits{this, "CreditsStart", false, "CreditsProcess"};
        RecordingScreen m_Bank{this, "BankStart", false, "BankProcess"};
        RecordingScreen m_Intro{this, "IntroStart", true, "IntroProcess"};
        RecordingScreen m_EditorOptions{this, "EditorOptionsStart", false, "EditorOptionsProcess"};
        RecordingScreen m_Thumbnails{this, "ThumbnailStart", true, "ThumbnailProcess"};
    };

    void RecordingScreen::Start(int argument)
    {
        m_Calls->Call(m_WithArgument ? m_StartName + " " + std::to_string(argument) : m_StartName);
    }

    void RecordingScreen::Process() { m_Calls->Call(m_ProcessName); }

    using Calls = std::vector<std::string>;

    class ScreenTest : public ::testing::Test
    {
    public:
        // Being static and inherited, this also runs once ahead of the suites built on the derived
        // fixtures.
        static void SetUpTestSuite() { RShellInitMaths(); }

        // Also called by hand inside the case loops, as the framework makes one fixture per test
        // and not per table row. It renews the machine and the mouse but leaves the recorder's
        // level, options, hooks and node flags as they were.
        void SetUp() override
        {
            m_Screen = std::make_unique<cRScreen>();
            m_Screen->SetHost(&m_Screens);
            m_Screens.Register(*m_Screen);
            m_Mouse = {};
            m_Mouse.m_X = 320.0f;
            m_Mouse.m_Y = 240.0f;
            // The machine reads the fixture's own struct through this pointer, so a test moves the
            // mouse or presses a button by writing to m_Mouse between updates.
            m_Screen->m_Mouse = &m_Mouse;
        }

        // One world update; the operations it called, the board tip's process (always the
        // last, once) left out.
        Calls Tick()
        {
            // SetUp leaves old calls in the list, so it is emptied here to make the result cover
            // this update alone.
            m_Screens.m_Calls.clear();
            m_Screen->Process();
            Calls calls = m_Screens.m_Calls;
            EXPECT_FALSE(calls.empty());
            // A failed EXPECT does not leave the function, and back() on an empty vector is
            // undefined, hence the plain return.
            if (calls.empty())
                return calls;
            EXPECT_EQ(calls.back(), "BoardTipProcess");
            // With the last entry gone, the loop below proves that the board tip was processed
            // exactly once, not merely that it came last.
            calls.pop_back();
            for (const std::string& call : calls)
                EXPECT_NE(call, "BoardTipProcess");
            return calls;
        }

        std::unique_ptr<cRScreen> m_Screen;
        RecordingScreens m_Screens;
        cRMouseState m_Mouse;
    };
}

// --- the state table ---------------------------------------------------------------------

TEST_F(ScreenTest, EveryStateRunsItsOperationsInTheTickTheTableGives)
{
    // A row is read as two updates. SCREEN_PAUSE, for example, must record just "PauseScreenBuild"
    // in the first, be in state 30 after it, and record "PauseScreenProcess" in the second.
    // SCREEN_EXIT_DIALOG differs: its start and its first run fall into the same update.
    struct Case
    {
        int state;
        Calls firstTick;
        // Mostly given as a plain number, so the table also pins the numeric values of the run
        // states and not just the names of the constants.
        int stateAfter;
        Calls secondTick;
    };
    const Case cases[] = {
        {SCREEN_MAIN_MENU_RUN, {"MainMenuProcess"}, 0, {"MainMenuProcess"}},
        {SCREEN_MAIN_MENU, {"MainMenuStart", "MainMenuProcess"}, 0, {"MainMenuProcess"}},
        {SCREEN_NONE, {}, 2, {}},
        {SCREEN_EDITOR_RUN, {"EditorProcess"}, 3, {"EditorProcess"}},
        {SCREEN_EDITOR, {"EditorStart", "EditorProcess"}, 3, {"EditorProcess"}},
        {SCREEN_PLAY_RUN, {"PlayScreenProcess"}, 5, {"PlayScreenProcess"}},
        {SCREEN_PLAY, {"PlayScreenEnter", "PlayScreenProcess"}, 5, {"PlayScreenProcess"}},
        {SCREEN_GAME_THUMBNAIL_RUN, {"GameThumbnailProcess"}, 7, {"GameThumbnailProcess"}},
        {SCREEN_GAME_THUMBNAIL, {"BorderManagerPushModal", "BackdropSetState 2", "GameThumbnailProcess"}, 7,
         {"GameThumbnailProcess"}},
        {SCREEN_LEVELSET_MANAGER, {"LevelSetStartManager 0", "LevelSetProcessManager"}, 10,
         {"LevelSetProcessManager"}},
        {SCREEN_LEVELSET_MANAGER_RUN, {"LevelSetProcessManager"}, 10, {"LevelSetProcessManager"}},
        {SCREEN_LEVEL_CHOICE, {"LevelSetStartManager 1", "LevelSetProcessLevelChoice"}, 12,
         {"LevelSetProcessLevelChoice"}},
        {SCREEN_LEVEL_CHOICE_RUN, {"LevelSetProcessLevelChoice"}, 12, {"LevelSetProcessLevelChoice"}},
        {SCREEN_LEVEL_CHOICE_ALT, {"LevelSetStartManager 2", "LevelSetProcessLevelChoice"}, 35,
         {"LevelSetProcessLevelChoice"}},
        {SCREEN_LEVEL_CHOICE_ALT_RUN, {"LevelSetProcessLevelChoice"}, 35, {"LevelSetProcessLevelChoice"}},
        {SCREEN_FADE_TO_LEVEL_CHOICE, {"BorderManagerFadeIn"}, 11,
         {"LevelSetStartManager 1", "LevelSetProcessLevelChoice"}},
        {14, {}, 11, {"LevelSetStartManager 1", "LevelSetProcessLevelChoice"}},
        {SCREEN_PLAYER_SELECT, {"PlayerManagerStartSelect", "PlayerManagerProcessSelect"}, 16,
         {"PlayerManagerProcessSelect"}},
        {SCREEN_PLAYER_SELECT_RUN, {"PlayerManagerProcessSelect"}, 16, {"PlayerManagerProcessSelect"}},
        {SCREEN_OPTIONS, {"OptionsScreenStart", "OptionsScreenProcess"}, 18, {"OptionsScreenProcess"}},
        {SCREEN_OPTIONS_RUN, {"OptionsScreenProcess"}, 18, {"OptionsScreenProcess"}},
        {SCREEN_EXIT_DIALOG, {"ExitDialogStart", "ExitDialogProcess"}, 20, {"ExitDialogProcess"}},
        {SCREEN_EXIT_DIALOG_RUN, {"ExitDialogProcess"}, 20, {"ExitDialogProcess"}},
        {SCREEN_LOGO, {"LogoScreenStart", "LogoScreenProcess"}, 24, {"LogoScreenProcess"}},
        {SCREEN_LOGO_RUN, {"LogoScreenProcess"}, 24, {"LogoScreenProcess"}},
        {SCREEN_LEVEL_SETS, {"LevelSetsScreenStart 0", "LevelSetsScreenProcess"}, 26, {"LevelSetsScreenProcess"}},
        {SCREEN_LEVEL_SETS_RUN, {"LevelSetsScreenProcess"}, 26, {"LevelSetsScreenProcess"}},
        {SCREEN_PAUSE, {"PauseScreenBuild"}, 30, {"PauseScreenProcess"}},
        {SCREEN_PAUSE_RUN, {"PauseScreenProcess"}, 30, {"PauseScreenProcess"}},
        {SCREEN_RESTART_LEVEL, {"RestartScreenBuild", "RestartScreenProcess"}, 32, {"RestartScreenProcess"}},
        {SCREEN_RESTART_LEVEL_RUN, {"RestartScreenProcess"}, 32, {"RestartScreenProcess"}},
        {SCREEN_LEVEL_SETS_FROM_MANAGER, {"LevelSetsScreenStart 1", "LevelSetsScreenProcess"}, 26,
         {"LevelSetsScreenProcess"}},
        {SCREEN_GAME_COMPLETE, {"FinaleBuild", "FinaleProcess"}, 38, {"FinaleProcess"}},
        {SCREEN_GAME_COMPLETE_RUN, {"FinaleProcess"}, 38, {"FinaleProcess"}},
        {SCREEN_CREDITS, {"CreditsStart", "CreditsProcess"}, 40, {"CreditsProcess"}},
        {SCREEN_CREDITS_RUN, {"CreditsProcess"}, 40, {"CreditsProcess"}},
        {SCREEN_BANK, {"BankStart", "BankProcess"}, 42, {"BankProcess"}},
        {SCREEN_BANK_RUN, {"BankProcess"}, 42, {"BankProcess"}},
        {SCREEN_INTRO, {"IntroStart 0", "IntroProcess"}, 45, {"IntroProcess"}},
        {SCREEN_INTRO_REPLAY, {"IntroStart 1", "IntroProcess", "IntroProcess"}, 45, {"IntroProcess"}},
        {SCREEN_INTRO_RUN, {"IntroProcess"}, 45, {"IntroProcess"}},
        {SCREEN_EDITOR_OPTIONS, {"EditorOptionsStart", "EditorOptionsProcess"}, 49, {"EditorOptionsProcess"}},
        {SCREEN_EDITOR_OPTIONS_RUN, {"EditorOptionsProcess"}, 49, {"EditorOptionsProcess"}},
        // The capture of every built-in set sets its own run state and comes back to the
        // main menu; without one the menu starts at once.
        {SCREEN_LEVEL_THUMBNAIL, {"ThumbnailStart 0"}, 1, {"MainMenuStart", "MainMenuProcess"}},
        {SCREEN_LEVEL_THUMBNAIL_RUN, {"ThumbnailProcess"}, 51, {"ThumbnailProcess"}},
        {SCREEN_NEW_PLAYER, {"PlayerManagerStartNewPlayer 0", "PlayerManagerProcessNewPlayer"}, 53,
         {"PlayerManagerProcessNewPlayer"}},
        {SCREEN_NEW_PLAYER_RUN, {"PlayerManagerProcessNewPlayer"}, 53, {"PlayerManagerProcessNewPlayer"}},
        // Unused numbers and numbers outside the table show nothing and stay.
        {21, {}, 21, {}},
        {22, {}, 22, {}},
        {27, {}, 27, {}},
        {28, {}, 28, {}},
        {36, {}, 36, {}},
        {46, {}, 46, {}},
        {47, {}, 47, {}},
        {54, {}, 54, {}},
        {-1, {}, -1, {}},
        {1000, {}, 1000, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        // A new machine for each row; otherwise the state and flags left by the previous row would
        // take part in this one.
        SetUp();
        m_Screen->SetState(c.state);
        EXPECT_EQ(Tick(), c.firstTick);
        EXPECT_EQ(m_Screen->GetState(), c.stateAfter);
        EXPECT_EQ(Tick(), c.secondTick);
        // The flag asks for another pass within the same update. It has to be down once the update
        // is over, or the next one would begin with a request nobody made.
        EXPECT_FALSE(m_Screen->m_ReRun);
    }
}

// A hook plays the part of a screen that calls SetState while it is being started or run. What
// happens then depends on whether the machine writes the run state before or after the start:
// written before, the screen's choice survives; written after, the choice is lost.
TEST_F(ScreenTest, ScreensThatChangeTheStateHaveTheNewStateRunInTheSameTick)
{
    struct Case
    {
        const char* name;
        int state;
        const char* hook;   // the operation that sets the new state
        int newState;
        Calls firstTick;
        int stateAfter;
        Calls secondTick;
    };
    // Traced for the row "a next-tick start overwritten": the pause is built, the hook asks for
    // SCREEN_PLAY, then the machine writes run state 30 over it. The re-run request is still up,
    // so "PauseScreenProcess" follows in the same update, although a pause without a hook would
    // wait for the next one.
    const Case cases[] = {
        {"a run that sets another state", SCREEN_PLAY_RUN, "PlayScreenProcess", SCREEN_EXIT_DIALOG,
         {"PlayScreenProcess", "ExitDialogStart", "ExitDialogProcess"}, 20, {"ExitDialogProcess"}},
        {"a run that sets a run state", SCREEN_PAUSE_RUN, "PauseScreenProcess", SCREEN_PLAY_RUN,
         {"PauseScreenProcess", "PlayScreenProcess"}, 5, {"PlayScreenProcess"}},
        // A start that sets its run state first runs it anyway, then the state it set.
        {"a start with its run state set first", SCREEN_EDITOR, "EditorStart", SCREEN_OPTIONS,
         {"EditorStart", "EditorProcess", "OptionsScreenStart", "OptionsScreenProcess"}, 18,
         {"OptionsScreenProcess"}},
        {"the new player's start", SCREEN_NEW_PLAYER, "PlayerManagerStartNewPlayer 0", SCREEN_MAIN_MENU,
         {"PlayerManagerStartNewPlayer 0", "PlayerManagerProcessNewPlayer", "MainMenuStart", "MainMenuProcess"},
         0, {"MainMenuProcess"}},
        // Any other start has its state overwritten by its run state, which then runs
        // once more through the re-run flag.
        {"a start overwritten by its run state", SCREEN_EXIT_DIALOG, "ExitDialogStart", SCREEN_MAIN_MENU,
         {"ExitDialogStart", "ExitDialogProcess", "ExitDialogProcess"}, 20, {"ExitDialogProcess"}},
        {"a next-tick start overwritten", SCREEN_PAUSE, "PauseScreenBuild", SCREEN_PLAY,
         {"PauseScreenBuild", "PauseScreenProcess"}, 30, {"PauseScreenProcess"}},
        // The splash may move on at once: that state then starts next tick.
        {"the splash moving on", SCREEN_LOGO, "LogoScreenStart", SCREEN_MAIN_MENU,
         {"LogoScreenStart"}, 1, {"MainMenuStart", "MainMenuProcess"}},
        {"an intro that ends in its first tick", SCREEN_INTRO, "IntroProcess", SCREEN_MAIN_MENU,
         {"IntroStart 0", "IntroProcess", "MainMenuStart", "MainMenuProcess"}, 0, {"MainMenuProcess"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        // Copied into a local so that the lambda holds its own value and does not depend on the
        // loop's reference.
        int newState = c.newState;
        cRScreen* screen = m_Screen.get();
        // The hook fires once and is then gone, so the second update shows the machine without
        // interference.
        m_Screens.m_On[c.hook] = [screen, newState] { screen->SetState(newState); };
        m_Screen->SetState(c.state);
        EXPECT_EQ(Tick(), c.firstTick);
        EXPECT_EQ(m_Screen->GetState(), c.stateAfter);
        EXPECT_EQ(Tick(), c.secondTick);
    }
}

// The main menu may write the state without SetState; the new state still runs at once.
TEST_F(ScreenTest, TheMainMenuWritingTheStateDirectlyRunsTheNewStateAtOnce)
{
    // Writing m_State leaves out whatever SetState does besides, such as asking for a re-run. The
    // expected calls show that the machine must notice the changed state by itself after the main
    // menu's run.
    cRScreen* screen = m_Screen.get();
    m_Screens.m_On["MainMenuProcess"] = [screen] { screen->m_State = SCREEN_PLAYER_SELECT; };
    m_Screen->SetState(SCREEN_MAIN_MENU_RUN);
    EXPECT_EQ(Tick(), (Calls{"MainMenuProcess", "PlayerManagerStartSelect", "PlayerManagerProcessSelect"}));
    EXPECT_EQ(m_Screen->GetState(), SCREEN_PLAYER_SELECT_RUN);

    // Any other run state written directly waits for the next tick.
    m_Screens.m_On["PlayerManagerProcessSelect"] = [screen] { screen->m_State = SCREEN_OPTIONS; };
    // The new state is written during this update, yet nothing of it may be recorded before the
    // next. This pins the difference from the main menu, which got its successor started at once.
    EXPECT_EQ(Tick(), (Calls{"PlayerManagerProcessSelect"}));
    EXPECT_EQ(Tick(), (Calls{"OptionsScreenStart", "OptionsScreenProcess"}));
}

// A screen opened over another remembers where it was called from and sets that state
// again when it closes: the caller goes on with its run operation, not its start.
TEST_F(ScreenTest, ScreensOpenedOverAnotherReturnToTheStateThatOpenedThem)
{
    // Each caller is paired with each screen that can open over it, 4 times 5 combinations. For
    // the play screen and the pause the updates are: "PlayScreenProcess" and "PauseScreenBuild";
    // then "PauseScreenProcess" and "PlayScreenProcess"; then "PlayScreenProcess" alone.
    struct Screen
    {
        int run;
        const char* process;
    };
    const Screen callers[] = {
        {SCREEN_MAIN_MENU_RUN, "MainMenuProcess"},
        {SCREEN_EDITOR_RUN, "EditorProcess"},
        {SCREEN_PLAY_RUN, "PlayScreenProcess"},
        {SCREEN_LEVEL_CHOICE_RUN, "LevelSetProcessLevelChoice"},
    };
    struct Over
    {
        int start;
        Calls opening;        // in the tick the caller opens it
        const char* process;  // the operation that closes it in the next tick
    };
    const Over overs[] = {
        {SCREEN_OPTIONS, {"OptionsScreenStart", "OptionsScreenProcess"}, "OptionsScreenProcess"},
        {SCREEN_EXIT_DIALOG, {"ExitDialogStart", "ExitDialogProcess"}, "ExitDialogProcess"},
        {SCREEN_PAUSE, {"PauseScreenBuild"}, "PauseScreenProcess"},
        {SCREEN_EDITOR_OPTIONS, {"EditorOptionsStart", "EditorOptionsProcess"}, "EditorOptionsProcess"},
        {SCREEN_LEVEL_SETS, {"LevelSetsScreenStart 0", "LevelSetsScreenProcess"}, "LevelSetsScreenProcess"},
    };
    for (const Screen& caller : callers)
        for (const Over& over : overs)
        {
            SCOPED_TRACE(std::string(caller.process) + " opens " + std::to_string(over.start));
            SetUp();
            cRScreen* screen = m_Screen.get();
            // Starts at -1, which is no caller's state, so the check below also proves that the
            // hook ran. Both hooks hold a reference to this local and must fire before the pass
            // ends, which the first two updates see to.
            int returnState = -1;
            int start = over.start;
            m_Screens.m_On[caller.process] = [screen, &returnState, start] {
                returnState = screen->GetState();
                screen->SetState(start);
            };
            m_Screen->SetState(caller.run);
            Calls opening = {caller.process};
            opening.insert(opening.end(), over.opening.begin(), over.opening.end());
            EXPECT_EQ(Tick(), opening);
            EXPECT_EQ(returnState, caller.run);

            // Hung up only after the opening update. Most of the screens opened here already run
            // once in that update, and an earlier hook would close them at once.
            m_Screens.m_On[over.process] = [screen, &returnState] { screen->SetState(returnState); };
            EXPECT_EQ(Tick(), (Calls{over.process, caller.process}));
            EXPECT_EQ(m_Screen->GetState(), caller.run);
            // A third update shows that the return was clean: the caller goes on running and its
            // start is not recorded.
            EXPECT_EQ(Tick(), (Calls{caller.process}));
        }
}

// --- what the start states do besides their screens ----------------------------------------

TEST_F(ScreenTest, StartStatesSetThePointerPickingMarkerAndArea)
{
    // SHOWN_EASED means the target alpha is 1 while the current alpha is still 0, so the pointer
    // will fade in. HIDDEN_AT_ONCE means both are 0, with no fade left to run.
    enum Pointer
    {
        UNCHANGED,
        SHOWN_EASED,
        HIDDEN_AT_ONCE
    };
    struct Case
    {
        int state;
        Pointer pointer;
        bool picking;
        // True demands that the picked square is null afterwards. False makes no demand at all, as
        // the check is then skipped.
        bool pickedCleared;
        bool markerShown;
        int area;   // -1 unchanged
    };
    const Case cases[] = {
        {SCREEN_MAIN_MENU, UNCHANGED, false, true, false, -1},
        {SCREEN_EDITOR, SHOWN_EASED, true, false, true, SCREEN_AREA_READY},
        {SCREEN_PLAY, SHOWN_EASED, false, false, false, SCREEN_AREA_OFF},
        {SCREEN_GAME_THUMBNAIL, HIDDEN_AT_ONCE, false, true, false, -1},
        {SCREEN_PLAYER_SELECT, SHOWN_EASED, false, true, false, -1},
        {SCREEN_NEW_PLAYER, SHOWN_EASED, false, true, false, -1},
    };
    cRSquare square;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        SetUp();
        // The fields are preset to the opposite of what the case expects, so a start state that
        // forgets to write one is caught. The pointer begins visible for the case that hides it
        // and hidden for the others.
        bool wasVisible = c.pointer == HIDDEN_AT_ONCE;
        m_Screen->m_Pointer.m_Visible = wasVisible;
        m_Screen->m_Pointer.m_Alpha = m_Screen->m_Pointer.m_AlphaTarget = wasVisible ? 1.0f : 0.0f;
        m_Screen->m_Picking = !c.picking;
        // Any address other than null will do here; it lets the test see whether the start state
        // cleared the pointer.
        m_Screen->m_Picked = &square;
        // None of the listed start states is expected to set this value, so finding it afterwards
        // means the area was left alone.
        m_Screen->m_AreaState = SCREEN_AREA_FINISHED;
        // The editor's start sees the machine's own changes already made; picking (with no
        // level here) hides the marker again after it.
        bool markerAtStart = false;
        cRScreen* screen = m_Screen.get();
        // Stored anew on each pass, also for states that never start the editor. This replaces the
        // hook left from the pass before, which refers to a local variable that no longer exists.
        m_Screens.m_On["EditorStart"] = [screen, &markerAtStart] {
            markerAtStart = screen->m_Picking && (screen->m_Marker.m_Flags & RBOD_ACTIVE) && screen->m_Marker.m_Switch;
        };
        m_Screen->SetState(c.state);
        m_Screens.m_Calls.clear();
        m_Screen->Process();

        switch (c.pointer)
        {
        case UNCHANGED:
            EXPECT_FALSE(m_Screen->m_Pointer.IsVisible());
            break;
        case SHOWN_EASED:
            EXPECT_TRUE(m_Screen->m_Pointer.IsVisible());
            EXPECT_EQ(m_Screen->m_Pointer.m_AlphaTarget, 1.0f);
            EXPECT_EQ(m_Screen->m_Pointer.m_Alpha, 0.0f);
            break;
        case HIDDEN_AT_ONCE:
            EXPECT_FALSE(m_Screen->m_Pointer.IsVisible());
            EXPECT_EQ(m_Screen->m_Pointer.m_AlphaTarget, 0.0f);
            EXPECT_EQ(m_Screen->m_Pointer.m_Alpha, 0.0f);
            break;
        }
        EXPECT_EQ(m_Screen->m_Picking, c.picking);
        if (c.pickedCleared)
        {
            EXPECT_EQ(m_Screen->m_Picked, nullptr);
        }
        // After a full update the editor's marker is hidden again for want of a level, so the
        // editor is judged by what its start saw and the others by what is left at the end.
        if (c.state == SCREEN_EDITOR)
        {
            EXPECT_TRUE(markerAtStart);
        }
        else
        {
            EXPECT_EQ((m_Screen->m_Marker.m_Flags & RBOD_ACTIVE) != 0, c.markerShown);
            EXPECT_EQ(m_Screen->m_Marker.m_Switch != 0, c.markerShown);
        }
        EXPECT_EQ(m_Screen->m_AreaState, c.area < 0 ? SCREEN_AREA_FINISHED : c.area);
    }
}

TEST_F(ScreenTest, TheGameThumbnailClearsTheTintAndHidesTheStarryPattern)
{
    // Target and current colour get different non-zero values, so that clearing just one of the
    // two would still fail.
    m_Screen->m_Tint.m_Target.SetRGBA(1, 1, 1, 0);
    m_Screen->m_Tint.m_Current.SetRGBA(0.5f, 0.5f, 0.5f, 0.5f);
    m_Screens.m_Starry.m_Flags |= RBOD_ACTIVE;
    m_Screen->SetState(SCREEN_GAME_THUMBNAIL);
    Tick();
    EXPECT_EQ(m_Screens.m_Starry.m_Flags & RBOD_ACTIVE, 0u);
    const cRColour& target = m_Screen->m_Tint.m_Target;
    const cRColour& current = m_Screen->m_Tint.m_Current;
    // One sum stands in for four checks, which works as long as no component is negative.
    EXPECT_EQ(target.r + target.g + target.b + target.a, 0.0f);
    EXPECT_EQ(current.r + current.g + current.b + current.a, 0.0f);
}

TEST_F(ScreenTest, AVisiblePointerFollowsTheMouseAndAHiddenOneStays)
{
    m_Screen->SetState(SCREEN_NONE);
    m_Mouse.m_X = 100;
    m_Mouse.m_Y = 50;
    // Values far from the mouse at (100, 50), so a hidden pointer that was moved anyway would show
    // at once.
    m_Screen->m_Pointer.m_X = 7;
    m_Screen->m_Pointer.m_Y = 8;
    Tick();
    EXPECT_EQ(m_Screen->m_Pointer.m_X, 7);
    EXPECT_EQ(m_Screen->m_Pointer.m_Y, 8);

    m_Screen->m_Pointer.Show(true, true);
    Tick();
    EXPECT_EQ(m_Screen->m_Pointer.m_X, 100);
    EXPECT_EQ(m_Screen->m_Pointer.m_Y, 50);
}

// Without screens the machine still runs every state and shows nothing.
// With an empty table every state runs and shows nothing; each but SCREEN_NONE is said once,
// and a state of the table once however often it comes up.
TEST_F(ScreenTest, WithoutScreensEveryStateRunsAndIsLoggedOnce)
{
    // A machine of its own that never went through Register; the host still answers, but the table
    // has no screens.
    cRScreen screen;
    screen.SetHost(&m_Screens);
    LogCapture log;
    // The loop takes SCREEN_STATE_MAX + 3 numbers, from one below the table to one above it.
    // Leaving out 2, 8, 13 and 14, which must not be reported, gives SCREEN_STATE_MAX - 1 lines,
    // the same as the sum checked below.
    for (int state = -1; state <= SCREEN_STATE_MAX + 1; state++)
    {
        screen.SetState(state);
        screen.Process();
        screen.Process();
    }
    // The second round stays within the table, since being reported just once over the whole run
    // is claimed for table states alone.
    for (int state = 0; state <= SCREEN_STATE_MAX; state++)
    {
        screen.SetState(state);
        screen.Process();
    }
    EXPECT_EQ(screen.m_Marker.m_Flags & RBOD_ACTIVE, 0u);
    // 8 runs its run state's screen alone, and 13 and 14 only lead to the level choice.
    EXPECT_EQ(log.Count("has no screen"), SCREEN_STATE_MAX + 2 - 3);
    for (int state : {8, 13, 14})
        EXPECT_EQ(log.Count("Screen state " + std::to_string(state) + " has"), 0);
    // The word "has" after the number matters: without it the search for state 2 would also find
    // 20 to 29.
    EXPECT_EQ(log.Count("Screen state 2 has"), 0);
    EXPECT_EQ(log.Count("Screen state -1 has no screen"), 1);
}

// --- the camera ----------------------------------------------------------------------------

TEST_F(ScreenTest, TheCameraFollowsTheScreenAndIsKeptRelativeToTheLevel)
{
    // Owned by the test, while the host gets a bare pointer to it. Both matrices receive a
    // rotation and a translation, so a product taken in the wrong order or a missing inverse would
    // not cancel out.
    auto level = std::make_unique<cRLevel>();
    m_Screens.m_Level = level.get();
    m_Screen->SetState(SCREEN_NONE);
    m_Screen->m_Matrix.SetIdentity();
    m_Screen->m_Matrix.RotateX(0.6f);
    m_Screen->m_Matrix.RotateWorldY(1.1f);
    m_Screen->m_Matrix.m[12] = 4;
    m_Screen->m_Matrix.m[13] = 5;
    m_Screen->m_Matrix.m[14] = 6;
    level->m_Placement.SetIdentity();
    level->m_Placement.RotateY(0.4f);
    level->m_Placement.m[12] = 1;
    level->m_Placement.m[13] = 2;
    level->m_Placement.m[14] = 3;
    Tick();

    EXPECT_TRUE(m_Screen->m_Camera.m_Matrix.IsEqual(m_Screen->m_Matrix));
    cRMatrix product = m_Screen->m_Camera.m_View;
    // The view has to undo the camera's matrix, so their product must be the identity. In the
    // loop, k % 5 == 0 picks the diagonal elements 0, 5, 10 and 15.
    product.Multiply(m_Screen->m_Camera.m_Matrix);
    for (int k = 0; k < 16; k++)
        EXPECT_NEAR(product.m[k], k % 5 == 0 ? 1.0f : 0.0f, 1e-4f) << k;

    // Seen through the camera, what the level-relative camera carries lies where the
    // level's inverse placement puts it, wherever the camera goes.
    cRMatrix seen = m_Screen->m_LevelCamera;
    seen.Multiply(m_Screen->m_Camera.m_View);
    cRMatrix inverse;
    // A rigid inverse handles rotation and translation only; the placement built above has no
    // scale, so it qualifies.
    inverse.SetRigidInverse(level->m_Placement);
    for (int k = 0; k < 16; k++)
        EXPECT_NEAR(seen.m[k], inverse.m[k], 1e-4f) << k;
    // A rotation keeps lengths, so the inverse's translation is as long as the placement's own: 1
    // + 4 + 9 = 14. This guards the comparison above against an inverse that is wrong in the same
    // way on both sides.
    EXPECT_NEAR(inverse.m[12] * inverse.m[12] + inverse.m[13] * inverse.m[13] + inverse.m[14] * inverse.m[14], 14.0f,
                1e-3f);
}

// --- picking -------------------------------------------------------------------------------

namespace
{
    // The first three rows are the camera's axes and the last is its position, about 9.48 above
    // the floor. The third row is the viewing direction, down and towards larger z, so the middle
    // of the picture meets the floor near x -0.01, z 0.61.
    const cRMatrix kStartPose = {{1, 0, 0, 0, 0, 0.511386f, 0.859351f, 0, 0, -0.859351f, 0.511386f, 0, -0.0093f,
                                  9.47555f, -5.03221f, 1}};

    class PickingTest : public ScreenTest
    {
    public:
        void SetUp() override
        {
            // Has to come first, because it creates the machine whose fields are filled in below.
            ScreenTest::SetUp();
            m_Level = std::make_unique<cRLevel>();
            // The board is 6 by 6, but the loop below gives every square of the array a floor
            // tile. A square beyond the board is therefore refused for its position and not for
            // being empty.
            m_Level->m_Width = 6;
            m_Level->m_Depth = 6;
            // Square (column, row) at (column, 0, row): columns run along x, rows along z.
            for (int column = 0; column < RLEVEL_SIZE_MAX; column++)
                for (int row = 0; row < RLEVEL_SIZE_MAX; row++)
                {
                    cRSquare* square = m_Level->Square(column, row);
                    square->m_Node.m_Matrix.m[12] = (float)column;
                    square->m_Node.m_Matrix.m[14] = (float)row;
                    square->m_Tile = RTILE_FLOOR;
                }
            m_Screens.m_Level = m_Level.get();
            m_Screen->m_Matrix = kStartPose;
            // The update copies the machine's matrix into the camera. Setting both makes the first
            // pick use this pose no matter which of the two steps comes first.
            m_Screen->m_Camera.m_Matrix = kStartPose;
            m_Screen->SetState(SCREEN_PLAY_RUN);
            m_Screen->m_Picking = true;
            m_Screen->m_Marker.m_Flags |= RBOD_LATE;
            // The markers get separate mesh objects, so a test can tell by address which one was
            // chosen.
            for (int i = 0; i < SCREEN_MARKER_MESHES; i++)
                m_Screen->m_MarkerMeshes[i] = &m_Meshes[i];
        }

        // Puts the mouse where the pointer ray passes through the point.
        void AimAt(const cRVector& point)
        {
            // Runs the projection forwards: the dot products with the three axes give the point in
            // camera space, and dividing by the depth z gives pixels around the centre (320, 240).
            // The point (2, 0, 3) has camera coordinates of about (2.01, 2.06, 12.25), which puts
            // the mouse near (207.4, 124.8). The point must lie in front of the camera, as z
            // divides and a zero or negative depth gives no usable position.
            const float* m = kStartPose.m;
            cRVector d = {point.x - m[12], point.y - m[13], point.z - m[14]};
            float x = d.x * m[0] + d.y * m[1] + d.z * m[2];
            float y = d.x * m[4] + d.y * m[5] + d.z * m[6];
            float z = d.x * m[8] + d.y * m[9] + d.z * m[10];
            m_Mouse.m_X = 320.0f - x * 686.2535f / z;
            m_Mouse.m_Y = 240.0f - y * 686.2535f / z;
        }

        cRSquare* Square(int column, int row) { return m_Level->Square(column, row); }

        // The picked square as "column,row", or "none".
        std::string Picked()
        {
            cRSquare* picked = m_Screen->m_Picked;
            if (!picked)
                return "none";
            // Squares are stored column by column, so the pointer's distance from the start of the
            // array divides into column and row. The machine keeps both numbers beside the
            // pointer, and they are checked here to agree with it.
            int index = (int)(picked - m_Level->m_Squares);
            EXPECT_EQ(m_Screen->m_PickedColumn, index / RLEVEL_SIZE_MAX);
            EXPECT_EQ(m_Screen->m_PickedRow, index % RLEVEL_SIZE_MAX);
            return std::to_string(index / RLEVEL_SIZE_MAX) + "," + std::to_string(index % RLEVEL_SIZE_MAX);
        }

        bool MarkerShown() { return (m_Screen->m_Marker.m_Flags & RBOD_ACTIVE) != 0; }
        cRVector MarkerAt()
        {
            const float* m = m_Screen->m_Marker.m_Matrix.m;
            return {m[12], m[13], m[14]};
        }

        std::unique_ptr<cRLevel> m_Level;
        cRObject m_Meshes[SCREEN_MARKER_MESHES] = {};
    };
}

TEST_F(PickingTest, TheFloorUnderThePointerIsPicked)
{
    struct Case
    {
        cRVector aim;
        const char* picked;
    };
    // Squares are centred on whole numbers and reach half a unit to each side. So x 2.4 belongs to
    // column 2 and z 0.6 to row 1, while x -0.6 falls before column 0 and z 5.6 past row 5, the
    // last one.
    const Case cases[] = {
        {{0, 0, 0}, "0,0"},
        {{2, 0, 3}, "2,3"},
        {{5.4f, 0, 5.4f}, "5,5"},
        {{2.4f, 0, 0.6f}, "2,1"},
        {{1.6f, 0, 0.4f}, "2,0"},
        {{-0.6f, 0, 2}, "none"},
        {{3, 0, 5.6f}, "none"},
        {{30, 0, 30}, "none"},
    };
    // The rows share one machine, so a "none" that follows a hit also shows that the old pick is
    // dropped.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.picked);
        AimAt(c.aim);
        Tick();
        EXPECT_EQ(Picked(), c.picked);
        EXPECT_EQ(MarkerShown(), std::string(c.picked) != "none");
    }
}

TEST_F(PickingTest, ATallSquareInFrontHidesTheFloorBehindIt)
{
    // The ray to (2, 0, 3) crosses the top of (2, 2) at height 2 first.
    AimAt({2, 0, 3});
    Tick();
    EXPECT_EQ(Picked(), "2,3");
    // The height counts in half units, so 4 puts the top at 2. At height 1.5 the same ray is at
    // about x 1.68, z 1.73, which is inside square (2, 2), so that square now hides the floor
    // aimed at.
    Square(2, 2)->m_Height = 4;
    Tick();
    EXPECT_EQ(Picked(), "2,2");
    // Its sides count too, every half unit down from the top.
    Square(2, 2)->m_Height = 5;
    // The top is now at 2.5, and the ray passes over this square's edge at z 1.5 at a height of
    // about 0.64. It meets the side and never the top.
    AimAt({2, 0.5f, 1.6f});
    Tick();
    EXPECT_EQ(Picked(), "2,2");
}

TEST_F(PickingTest, EmptySquaresArePickedOnlyInTheEditor)
{
    Square(3, 3)->m_Tile = RTILE_EMPTY;
    AimAt({3, 0, 3});
    Tick();
    EXPECT_EQ(Picked(), "none");
    EXPECT_FALSE(MarkerShown());

    // Mouse, camera and tile stay as they were, so the different result can come from the state
    // alone.
    m_Screen->m_State = SCREEN_EDITOR_RUN;
    Tick();
    EXPECT_EQ(Picked(), "3,3");
    EXPECT_TRUE(MarkerShown());
}

TEST_F(PickingTest, AGlimmetNearTheRayBeatsANearerFloor)
{
    // (2, 2) stands tall in front of the Glimmet of (2, 3).
    Square(2, 2)->m_Height = 4;
    // The ball is given a position of its own, as picking a Glimmet goes by the ball's place and
    // not by the square's.
    Square(2, 3)->m_Ball.m_Matrix.m[12] = 2;
    Square(2, 3)->m_Ball.m_Matrix.m[13] = 0.3f;
    Square(2, 3)->m_Ball.m_Matrix.m[14] = 3;
    struct Case
    {
        int kind;
        float aside;   // how far the ray passes the Glimmet, along x
        const char* picked;
    };
    // A miss of 0.25 still counts and one of 0.4 no longer does, so the limit lies between the
    // two. With kind 0 there is no Glimmet, and the tall square in front wins although the ball's
    // position is still set.
    const Case cases[] = {
        {1, 0.0f, "2,3"},
        {5, 0.0f, "2,3"},
        {1, 0.25f, "2,3"},
        {1, -0.25f, "2,3"},
        {1, 0.4f, "2,2"},
        {0, 0.0f, "2,2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.aside));
        Square(2, 3)->m_Glimmet = c.kind;
        AimAt({2 + c.aside, 0.3f, 3});
        Tick();
        EXPECT_EQ(Picked(), c.picked);
    }
}

TEST_F(PickingTest, TheNearestOfTwoGlimmetsOnTheRayIsPicked)
{
    // Both stand on the ray to (2, 0, 4), one at (2, 0, 4) and one halfway to the camera.
    cRVector far = {2, 0, 4};
    cRVector origin = {kStartPose.m[12], kStartPose.m[13], kStartPose.m[14]};
    // The midpoint lies exactly on the ray, about 4.7 above the floor and far from square (5, 5),
    // which owns the ball. The expected pick is thus decided by where the ball is, while the
    // result names its square.
    cRVector near = {(far.x + origin.x) * 0.5f, (far.y + origin.y) * 0.5f, (far.z + origin.z) * 0.5f};
    Square(2, 4)->m_Glimmet = 1;
    Square(2, 4)->m_Ball.m_Matrix.m[12] = far.x;
    Square(2, 4)->m_Ball.m_Matrix.m[13] = far.y;
    Square(2, 4)->m_Ball.m_Matrix.m[14] = far.z;
    Square(5, 5)->m_Glimmet = 1;
    Square(5, 5)->m_Ball.m_Matrix.m[12] = near.x;
    Square(5, 5)->m_Ball.m_Matrix.m[13] = near.y;
    Square(5, 5)->m_Ball.m_Matrix.m[14] = near.z;
    AimAt(far);
    Tick();
    EXPECT_EQ(Picked(), "5,5");
    // A Glimmet behind the camera is not on the ray.
    Square(5, 5)->m_Ball.m_Matrix.m[12] = 2 * origin.x - far.x;
    Square(5, 5)->m_Ball.m_Matrix.m[13] = 2 * origin.y - far.y;
    Square(5, 5)->m_Ball.m_Matrix.m[14] = 2 * origin.z - far.z;
    // The point 2 * origin - far is the far ball mirrored through the camera. It lies on the same
    // straight line at the same distance, so nothing but its direction from the camera can rule it
    // out.
    Tick();
    EXPECT_EQ(Picked(), "2,4");
}

TEST_F(PickingTest, APointerOverNothingHidesTheMarker)
{
    AimAt({2, 0, 2});
    Tick();
    // Makes sure the marker was up before the pointer moves away; otherwise finding it hidden
    // later would prove nothing.
    ASSERT_TRUE(MarkerShown());
    // Above the horizon the ray rises: no floor lies ahead of the camera.
    m_Mouse.m_X = 320;
    m_Mouse.m_Y = 0;
    Tick();
    EXPECT_EQ(Picked(), "none");
    EXPECT_FALSE(MarkerShown());
    EXPECT_EQ(m_Screen->m_Marker.m_Switch, 0);

    // Picking off hides it too.
    AimAt({2, 0, 2});
    Tick();
    ASSERT_TRUE(MarkerShown());
    // The mouse still rests on a square that can be picked, so this flag is the single reason for
    // the marker to vanish.
    m_Screen->m_Picking = false;
    Tick();
    EXPECT_FALSE(MarkerShown());
}

// The floor the ray would meet behind the camera is not under the pointer.
TEST_F(PickingTest, ACameraLookingUpPicksNothingBelowIt)
{
    // The third row makes the camera look straight up from height 3 above the middle of the board.
    // Extended backwards, the three rays below would meet the floor well inside the board, so a
    // pick that ignores the sign of the distance would find a square.
    cRMatrix up = {{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 2.5f, 3, 2.5f, 1}};
    m_Screen->m_Matrix = up;
    m_Screen->m_Camera.m_Matrix = up;
    struct Case
    {
        float x, y;
    };
    const Case cases[] = {{320, 240}, {300, 200}, {400, 300}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        m_Mouse.m_X = c.x;
        m_Mouse.m_Y = c.y;
        Tick();
        EXPECT_EQ(Picked(), "none");
        EXPECT_FALSE(MarkerShown());
    }
}

TEST_F(PickingTest, TheMarkerSitsAtTheHeightOfThePickedTile)
{
    struct Case
    {
        int tile;
        float height;
        int edge;
        uint32_t options;
        float y;
        int mesh;
    };
    // With high detail the marker lies at height * 0.5 - 0.45: a slide of height 2 gives 0.55.
    // Walls and tiles 12 to 16 lie half a unit higher, so a wall of height 2 gives 1.05. A stone
    // edge adds 0.4 to the floor, and high detail switched off adds 0.1. Tiles 12 to 15 each take
    // a mesh of their own, the rest use mesh 0.
    const Case cases[] = {
        {RTILE_FLOOR, 0, 0, ROPTION_HIGHDETAIL, -0.45f, 0},
        {RTILE_FLOOR, 0, 0, 0, -0.35f, 0},
        {RTILE_SLIDE, 2, 0, ROPTION_HIGHDETAIL, 0.55f, 0},
        {RTILE_WALL, 2, 0, ROPTION_HIGHDETAIL, 1.05f, 0},
        {RTILE_WALL, 2, 0, 0, 1.15f, 0},
        {4, 1, 0, ROPTION_HIGHDETAIL, 0.05f, 0},
        {7, 1, 0, ROPTION_HIGHDETAIL, 0.05f, 0},
        {8, 1, 0, ROPTION_HIGHDETAIL, 0.05f, 0},
        {11, 1, 0, ROPTION_HIGHDETAIL, 0.05f, 0},
        {12, 1, 0, ROPTION_HIGHDETAIL, 0.55f, 2},
        {13, 1, 0, ROPTION_HIGHDETAIL, 0.55f, 4},
        {14, 1, 0, ROPTION_HIGHDETAIL, 0.55f, 3},
        {15, 1, 0, ROPTION_HIGHDETAIL, 0.55f, 1},
        {16, 0, 0, ROPTION_HIGHDETAIL, 0.05f, 0},
        {RTILE_FLOOR, 0, RSQUARE_EDGE_STONE, ROPTION_HIGHDETAIL, -0.05f, 0},
        {RTILE_FLOOR, 0, RSQUARE_EDGE_STONE, 0, 0.05f, 0},
        {RTILE_WALL, 0, 6, ROPTION_HIGHDETAIL, 0.05f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.tile) + " height " + std::to_string(c.height));
        // Each field the result depends on is written for each row, which is why this loop needs
        // no SetUp.
        Square(3, 2)->m_Tile = c.tile;
        Square(3, 2)->m_Height = c.height;
        Square(3, 2)->m_Edge = c.edge;
        m_Screens.m_Options = c.options;
        // Aims at the centre of the square's top, half the stored height, because the ray to its
        // foot would meet a raised square elsewhere.
        AimAt({3, c.height * 0.5f, 2});
        Tick();
        // An ASSERT, since the marker's position means nothing if another square was picked.
        ASSERT_EQ(Picked(), "3,2");
        cRVector at = MarkerAt();
        EXPECT_EQ(at.x, 3);
        EXPECT_NEAR(at.y, c.y, 1e-5f);
        EXPECT_EQ(at.z, 2);
        EXPECT_EQ(m_Screen->m_Marker.m_Object, &m_Meshes[c.mesh]);
        EXPECT_TRUE(m_Screen->m_Marker.m_Flags & RBOD_DRAWABLE);
    }

    // On a Glimmet the marker sits on the square's top as well.
    Square(3, 2)->m_Tile = RTILE_FLOOR;
    Square(3, 2)->m_Height = 2;
    Square(3, 2)->m_Edge = 0;
    Square(3, 2)->m_Glimmet = 2;
    Square(3, 2)->m_Ball.m_Matrix.m[12] = 3;
    Square(3, 2)->m_Ball.m_Matrix.m[13] = 1.3f;
    Square(3, 2)->m_Ball.m_Matrix.m[14] = 2;
    m_Screens.m_Options = ROPTION_HIGHDETAIL;
    AimAt({3, 1.3f, 2});
    Tick();
    ASSERT_EQ(Picked(), "3,2");
    // The top at 1 less 0.45 gives 0.55; the ball's own height of 1.3 has no part in it.
    EXPECT_NEAR(MarkerAt().y, 0.55f, 1e-5f);
}

TEST_F(PickingTest, TheBoardTipAndAWaitingClickHideTheMarker)
{
    struct Case
    {
        bool tipInUse;
        int tipState;
        bool overTip;
        bool clickPending;
        bool shown;
    };
    // Without the level's flag neither the tip nor a waiting click has an effect. With it, tip
    // state 0 leaves the marker up, state 1 hides it while the pointer is over the tip, and state
    // 2 hides it wherever the pointer is. A waiting click hides it even in state 0.
    const Case cases[] = {
        {false, 0, false, false, true},
        {false, 2, true, true, true},
        {true, 0, false, false, true},
        {true, 0, true, false, true},
        {true, 1, false, false, true},
        {true, 1, true, false, false},
        {true, 2, false, false, false},
        {true, 0, false, true, false},
    };
    AimAt({2, 0, 2});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.tipInUse) + std::to_string(c.tipState) + std::to_string(c.overTip) +
                     std::to_string(c.clickPending));
        m_Level->m_LevelFlags = c.tipInUse ? RLEVEL_FLAG_BOARD_TIP : 0;
        m_Screens.m_TipState = c.tipState;
        m_Screens.m_OverTip = c.overTip;
        m_Screens.m_ClickPending = c.clickPending;
        Tick();
        // The pick itself has to survive in all rows; hiding the marker must not lose the square
        // under the pointer.
        EXPECT_EQ(Picked(), "2,2");
        EXPECT_EQ(MarkerShown(), c.shown);
    }
}

TEST_F(PickingTest, RoundBallsDrawTheMarkerInTheNormalPass)
{
    // The fixture sets the late flag, so the first update shows that it is kept while the option
    // is off and the second that the option takes it away.
    AimAt({2, 0, 2});
    Tick();
    EXPECT_TRUE(m_Screen->m_Marker.m_Flags & RBOD_LATE);
    m_Screens.m_Options |= ROPTION_3DBALLS;
    Tick();
    EXPECT_FALSE(m_Screen->m_Marker.m_Flags & RBOD_LATE);
}

// --- the area drag -------------------------------------------------------------------------

namespace
{
    class AreaTest : public PickingTest
    {
    public:
        void SetUp() override
        {
            PickingTest::SetUp();
            // The state is written directly to its run value, so no start runs that would set the
            // area or the marker over again.
            m_Screen->m_State = SCREEN_EDITOR_RUN;
            m_Screen->m_AreaState = SCREEN_AREA_READY;
            // A unit quad from -0.5 to 0.5, as the area mesh is built.
            m_Quad.m_VertexCount = 4;
            // The mesh borrows the fixture's array, and the drag stretches these vertices in
            // place. They have to be reset for each case, or a new drag would begin with the last
            // rectangle.
            m_Quad.m_Vertices = m_Corners;
            m_Corners[0] = {-0.5f, 0.4f, -0.5f};
            m_Corners[1] = {0.5f, 0.4f, -0.5f};
            m_Corners[2] = {0.5f, 0.4f, 0.5f};
            m_Corners[3] = {-0.5f, 0.4f, 0.5f};
            m_Screen->m_Area.SetObject(&m_Quad);
            // Cleared after the mesh is attached, so an active area seen later must come from the
            // drag.
            m_Screen->m_Area.m_Flags &= ~RBOD_ACTIVE;
        }

        // One tick with the pointer over a square and the given buttons.
        void Over(int row, int column, uint32_t held, uint32_t before)
        {
            // Parameters come as row, column, whereas Square takes column, row. Aiming at the top
            // keeps the pointer on the intended square when it is raised.
            AimAt({(float)column, Square(column, row)->m_Height * 0.5f, (float)row});
            m_Mouse.m_Held = held;
            // Pressed and released are the changes between the two button sets. Going from shift
            // to shift and left gives pressed = left and released = nothing; going back gives the
            // reverse.
            m_Mouse.m_Pressed = held & ~before;
            m_Mouse.m_Released = before & ~held;
            Tick();
        }

        std::string Corners()
        {
            // Row before column, the other way round from Picked.
            return std::to_string(m_Screen->m_AreaStartRow) + "," + std::to_string(m_Screen->m_AreaStartColumn) +
                   " to " + std::to_string(m_Screen->m_AreaEndRow) + "," + std::to_string(m_Screen->m_AreaEndColumn);
        }

        cRObject m_Quad = {};
        cRVector m_Corners[4];
    };

    const uint32_t kShift = RPAD_KEY_SHIFT;
    const uint32_t kLeft = RPAD_MOUSE_LEFT;
}

TEST_F(AreaTest, DraggingWithShiftSelectsTheRowsAndColumnsBetweenTheCorners)
{
    struct Case
    {
        int fromRow, fromColumn, toRow, toColumn;
        const char* dragging;   // the corners while the button is held
        const char* finished;   // sorted after the release
    };
    // The drags run in all four diagonal directions, plus one on a single square. While dragging,
    // the corners keep the order in which they were set; sorting happens on release, for rows and
    // columns separately, so 3,0 to 1,4 becomes 1,0 to 3,4.
    const Case cases[] = {
        {2, 5, 0, 1, "2,5 to 0,1", "0,1 to 2,5"},
        {0, 1, 2, 5, "0,1 to 2,5", "0,1 to 2,5"},
        {3, 0, 1, 4, "3,0 to 1,4", "1,0 to 3,4"},
        {1, 4, 3, 0, "1,4 to 3,0", "1,0 to 3,4"},
        {4, 4, 4, 4, "4,4 to 4,4", "4,4 to 4,4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dragging);
        SetUp();
        Over(c.fromRow, c.fromColumn, kShift | kLeft, kShift);
        EXPECT_EQ(m_Screen->m_AreaState, SCREEN_AREA_DRAGGING);
        EXPECT_TRUE(m_Screen->m_Area.m_Flags & RBOD_ACTIVE);
        // An update halfway makes the rectangle change size during the drag, which shows that it
        // is worked out afresh and not added to.
        Over((c.fromRow + c.toRow) / 2, (c.fromColumn + c.toColumn) / 2, kShift | kLeft, kShift | kLeft);
        Over(c.toRow, c.toColumn, kShift | kLeft, kShift | kLeft);
        EXPECT_EQ(m_Screen->m_AreaState, SCREEN_AREA_DRAGGING);
        EXPECT_EQ(Corners(), c.dragging);
        Over(c.toRow, c.toColumn, kShift, kShift | kLeft);
        EXPECT_EQ(m_Screen->m_AreaState, SCREEN_AREA_FINISHED);
        EXPECT_EQ(Corners(), c.finished);

        // The rectangle covers both corners and everything between.
        int rows = c.fromRow > c.toRow ? c.fromRow - c.toRow : c.toRow - c.fromRow;
        int columns = c.fromColumn > c.toColumn ? c.fromColumn - c.toColumn : c.toColumn - c.fromColumn;
        float left = (float)(c.fromColumn < c.toColumn ? c.fromColumn : c.toColumn);
        float near = (float)(c.fromRow < c.toRow ? c.fromRow : c.toRow);
        // The node sits on the smaller column and row, and the vertices stretch away from it. For
        // 2,5 to 0,1 the node is at x 1 and the vertices run from -0.5 to 4.5, which covers x 0.5
        // to 5.5, the full width of columns 1 to 5.
        EXPECT_EQ(m_Screen->m_Area.m_Matrix.m[12], left);
        EXPECT_EQ(m_Screen->m_Area.m_Matrix.m[14], near);
        for (const cRVector& corner : m_Corners)
        {
            EXPECT_TRUE(corner.x == -0.5f || corner.x == columns + 0.5f) << corner.x;
            EXPECT_TRUE(corner.z == -0.5f || corner.z == rows + 0.5f) << corner.z;
            EXPECT_EQ(corner.y, 0.4f);
        }
        // The loop above accepts either end for each vertex, so a quad that collapsed to its near
        // edge would pass it. These two checks pin the far corner.
        EXPECT_EQ(m_Corners[2].x, columns + 0.5f);
        EXPECT_EQ(m_Corners[2].z, rows + 0.5f);

        // Moving on without the button leaves the finished area alone.
        Over(5, 5, 0, kShift);
        EXPECT_EQ(Corners(), c.finished);
        EXPECT_EQ(m_Screen->m_AreaState, SCREEN_AREA_FINISHED);
    }
}

TEST_F(AreaTest, TheAreaLiesAtTheHigherCornersTop)
{
    // Tops are at 2 * 0.5 = 1 and 3 * 0.5 = 1.5. The second square is column 3, row 4, which the
    // call to Over below names as 4, 3.
    Square(1, 1)->m_Height = 2;
    Square(3, 4)->m_Height = 3;
    Over(1, 1, kShift | kLeft, kShift);
    Over(4, 3, kShift | kLeft, kShift | kLeft);
    EXPECT_EQ(m_Screen->m_Area.m_Matrix.m[13], 1.5f);
    // The release sorts the corners, and the height must come through that unchanged.
    Over(4, 3, kShift, kShift | kLeft);
    EXPECT_EQ(m_Screen->m_Area.m_Matrix.m[13], 1.5f);
}

TEST_F(AreaTest, NoAreaStartsWithoutShiftOrOutsideTheEditor)
{
    Over(2, 2, kLeft, 0);
    EXPECT_EQ(m_Screen->m_AreaState, SCREEN_AREA_READY);
    EXPECT_FALSE(m_Screen->m_Area.m_Flags & RBOD_ACTIVE);

    // Shift alone, or a button held from before, starts nothing.
    Over(2, 2, kShift, 0);
    // Left was already down before, so just shift counts as pressed. A drag needs a fresh press of
    // the button, not merely both held together.
    Over(2, 3, kShift | kLeft, kLeft);
    EXPECT_EQ(m_Screen->m_AreaState, SCREEN_AREA_READY);

    // The play screen has no areas.
    m_Screen->m_AreaState = SCREEN_AREA_OFF;
    Over(2, 2, kShift | kLeft, kShift);
    EXPECT_EQ(m_Screen->m_AreaState, SCREEN_AREA_OFF);
    EXPECT_FALSE(m_Screen->m_Area.m_Flags & RBOD_ACTIVE);

    // A press over no square starts nothing either.
    m_Screen->m_AreaState = SCREEN_AREA_READY;
    AimAt({30, 0, 30});
    // The mouse is filled in by hand because Over always aims at a square of the board.
    m_Mouse.m_Held = kShift | kLeft;
    m_Mouse.m_Pressed = kLeft;
    Tick();
    EXPECT_EQ(m_Screen->m_AreaState, SCREEN_AREA_READY);
}

TEST_F(AreaTest, ReleasingOffTheBoardStillFinishesTheArea)
{
    Over(3, 4, kShift | kLeft, kShift);
    Over(1, 2, kShift | kLeft, kShift | kLeft);
    // With the pointer far off the board there is no square to take as the end, so the corner from
    // the update before has to stand: 3,4 to 1,2 is sorted into 1,2 to 3,4.
    AimAt({30, 0, 30});
    m_Mouse.m_Held = kShift;
    m_Mouse.m_Pressed = 0;
    m_Mouse.m_Released = kLeft;
    Tick();
    EXPECT_EQ(m_Screen->m_AreaState, SCREEN_AREA_FINISHED);
    EXPECT_EQ(Corners(), "1,2 to 3,4");
}

// --- states without a screen ---------------------------------------------------------------

TEST_F(ScreenTest, AStateWithoutAScreenShowsNothingAndIsLoggedOnce)
{
    struct Case
    {
        const char* name;
        int state;
        int stateAfter;
        const char* error;   // null: nothing logged
    };
    const Case cases[] = {
        {"a screen the game left out", SCREEN_CREDITS, SCREEN_CREDITS_RUN, "Screen state 39 has no screen"},
        {"an unused number", 21, 21, "Screen state 21 has no screen"},
        {"the old full-screen confirmation", 27, 27, "Screen state 27 has no screen"},
        {"a number outside the table", 1000, 1000, "Screen state 1000 has no screen"},
        {"the state that shows nothing", SCREEN_NONE, SCREEN_NONE, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        // Both slots are emptied, because the start state and the run state look up their screens
        // separately.
        m_Screen->SetScreen(SCREEN_CREDITS, nullptr);
        m_Screen->SetScreen(SCREEN_CREDITS_RUN, nullptr);
        // Made inside the loop, so the counts below belong to one case alone.
        LogCapture log;
        m_Screen->SetState(c.state);
        // Three updates in the same state, against one expected line, show that the report is not
        // repeated while the state lasts.
        for (int tick = 0; tick < 3; tick++)
            EXPECT_EQ(Tick(), Calls{});
        EXPECT_EQ(m_Screen->GetState(), c.stateAfter);
        if (c.error)
        {
            EXPECT_EQ(log.Count(c.error), 1);
            // A state that stays put is reported once. The credits move from 39 to their run
            // state, which has no screen either, so two errors appear, one for each number.
            EXPECT_EQ(log.Count("***** ERROR *****"), c.stateAfter == c.state ? 1 : 2);
        }
        else
            EXPECT_EQ(log.Count("ERROR"), 0);
    }
}
