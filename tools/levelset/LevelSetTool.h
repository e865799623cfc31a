#pragma once
// The levelset tool: level-set files made and read with the game's own level code.
// Commands live in one table; a new command is a function and a row.

#include "game/RGameHosts.h"
#include "level/RLevelSet.h"
#include "play/RScriptEngine.h"
#include "shell/RBod.h"
#include "shell/RTimer.h"
#include "tests/support/NullHosts.h"

#include <memory>
#include <string>
#include <vector>

#define RLEVELSET_SETTLE_TICKS 6000   // a board that has not settled by then never will

class cRPlayer;

struct cRLevelSetCommand
{
    const char* m_Name;
    const char* m_Arguments;     // for the usage text
    const char* m_Summary;
    int m_ArgumentCount;         // after the command's name; -n for at least n
    int (*m_Run)(const std::vector<std::string>& arguments);
    int m_OptionalCount = 0;     // more arguments it takes all together or not at all
};
extern const std::vector<cRLevelSetCommand> gLevelSetCommands;

// Runs the command line (argv[1] the command); the process's exit code.
int RunLevelSetTool(int argc, char** argv);

// The game's two level stores, allocated once for the tool or a test.
void LevelToolStores();

// A level-set object of its own for a tool or a test, the one the level records store
// into while it lives (the game's own lives inside the game object). Allocates the stores;
// the set answers to a host with no game behind it until the user gives its own.
class cRToolLevelSet
{
public:
    cRToolLevelSet();
    ~cRToolLevelSet();
    cRToolLevelSet(const cRToolLevelSet&) = delete;
    cRToolLevelSet& operator=(const cRToolLevelSet&) = delete;

    cRLevelSet* operator->() { return m_Set.get(); }
    cRLevelSet& operator*() { return *m_Set; }

private:
    cRNullLevelSetHost m_Host;
    std::unique_ptr<cRLevelSet> m_Set;
    cRLevelSet* m_Previous;
};

class cRLevel;
class cRPathSet;

// The grid's view of a game that is not there: a node list for the route and the anchors,
// the script parser, and the editor's flag, which turns the final-level rule off; nothing
// is drawn or played. Outside the editor the final level is laid out as a player with no
// results meets it: of the loaded set's levels none is won, so the rule takes every Gold
// and Silver it counts.
class cRToolLevelHost : public cRNullLevelHost
{
public:
    cRBodList* NodeList() override { return &m_List; }
    cRScriptEngine* ScriptEngine() override { return m_Engine; }
    bool EditorActive() override { return m_Editor; }
    int LevelCount() override;

    cRBodList m_List;
    cRScriptEngine* m_Engine = nullptr;
    bool m_Editor = false;
};

// A level grid of its own for a tool or a test, with the game's path templates and its
// anchors linked, as the game has it after start-up.
class cRToolLevel
{
public:
    cRToolLevel();
    ~cRToolLevel();
    cRToolLevel(const cRToolLevel&) = delete;
    cRToolLevel& operator=(const cRToolLevel&) = delete;

    cRLevel* operator->() { return m_Level.get(); }
    cRLevel& operator*() { return *m_Level; }

    cRToolLevelHost m_Host;

private:
    cRNullScriptHost m_ScriptHost;
    std::unique_ptr<cRPathSet> m_Paths;
    std::unique_ptr<cRScriptEngine> m_Engine;
    std::unique_ptr<cRLevel> m_Level;
};

class cRPlayScreen;
class cRStoneBreaks;

// The play screen's board rules on a tool grid while it lives: its Glimmets at rest and
// linked to a play screen that waits, as after a move (play state 6), for the board to settle.
class cRToolBoard
{
public:
    explicit cRToolBoard(cRToolLevel& grid);
    ~cRToolBoard();
    cRToolBoard(const cRToolBoard&) = delete;
    cRToolBoard& operator=(const cRToolBoard&) = delete;

    // Ticks the board until it has settled, at most RLEVELSET_SETTLE_TICKS ticks: the ticks
    // it took, 0 when it did not settle.
    int Settle();

private:
    cRToolLevel& m_Grid;
    std::unique_ptr<cRPlayScreen> m_Play;
    std::unique_ptr<cRStoneBreaks> m_Breaks;
};

// The level of the loaded set a command line names, by index or by name (letter case
// ignored); -1 after an error when there is none.
int FindSetLevel(cRLevelSet& set, const std::string& level);
// The listed set whose file stem is the name, letter case aside; -1 when none is.
int FindSetByStem(const cRLevelSet& sets, const std::string& stem);
// The player in slot 0, made new under the name when the slot is free, chosen as the current
// player and its character given to the play screen.
cRPlayer& ToolPlayer(const char* name);
// For a headless run through the play screen: the tool's player, who has seen the once-only
// tips so that no panel waits, and the set with the stem loaded; its levels first to last,
// all of them or the one a command line names. False, the error printed, when either is missing.
bool LoadToolSet(const char* player, const std::string& stem, const std::string& level, int& first, int& last);
// The play screen entered on a level of the loaded set, as the level choice enters it.
void EnterToolLevel(int level);
// The clock of a headless run: every reading is a tick later, so each pass of the loop runs
// one tick and one frame, and nothing waits.
extern const cRClockSource kToolStepClock;
// The replay and the solver go from level to level without the moonscape between them:
// once the play screen has started it, it is ended at once.
void SkipToolMoonscape();

// The scripts' view of the game as in play, but read on as the automatic play reads on (each
// line and message as soon as it may end), and with every error counted and printed instead
// of shown in a box that nobody would answer. The replay and the solver play through it.
class cRToolScriptHost : public cRGameScriptHost
{
public:
    bool AutoPlay() override { return true; }
    void ErrorBox(const char* caption, const char* text) override;

    int m_Errors = 0;
};
// Loads level index of the loaded set into the grid as the game does and builds its links,
// networks and path segments; false when it did not decode.
bool FillToolLevel(cRLevel& grid, int level);

// Starts an empty set image in the set object: name, kind, nothing else.
void BeginSetImage(cRLevelSet& set, const char* name, int kind);
// Loads a set file from any path into the set object, as LoadSet does; false when it
// could not be loaded.
bool LoadSetFromPath(cRLevelSet& set, const std::string& path, bool headerOnly);

// Writes the empty built-in sets "_0.qzt" to "_35.qzt" and "User.qzt" into the folder;
// false when one could not be written.
bool WriteBuiltinSets(const std::string& folder);
// Writes the fixture levels of those names, or with none every fixture of the main list,
// into one set file; false when a name is no fixture's or the set could not be written.
bool WriteFixtureSet(const std::string& path, const std::vector<std::string>& names = {});
