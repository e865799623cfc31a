#pragma once
// The levelset tool: level-set files made and read with the game's own level code.
// Commands live in one table; a new command is a function and a row.

#include "level/RLevelSet.h"

#include <memory>
#include <string>
#include <vector>

struct cRLevelSetCommand
{
    const char* m_Name;
    const char* m_Arguments;     // for the usage text
    const char* m_Summary;
    int m_ArgumentCount;         // after the command's name; -n for at least n
    int (*m_Run)(const std::vector<std::string>& arguments);
};
extern const std::vector<cRLevelSetCommand> gLevelSetCommands;

// Runs the command line (argv[1] the command); the process's exit code.
int RunLevelSetTool(int argc, char** argv);

// The game's two level stores, allocated once for the tool or a test.
void LevelToolStores();

// A level-set object of its own for a tool or a test, the one the level records store
// into while it lives (the game's own lives inside the game object). Allocates the stores.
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
    std::unique_ptr<cRLevelSet> m_Set;
    cRLevelSet* m_Previous;
};

// Starts an empty set image in the set object: name, kind, nothing else.
void BeginSetImage(cRLevelSet& set, const char* name, int kind);
// Loads a set file from any path into the set object, as LoadSet does; false when it
// could not be loaded.
bool LoadSetFromPath(cRLevelSet& set, const std::string& path, bool headerOnly);

// Writes the empty built-in sets "_0.qzt" to "_35.qzt" and "User.qzt" into the folder;
// false when one could not be written.
bool WriteBuiltinSets(const std::string& folder);
// Writes every named fixture level into one set file; false when it could not be written.
bool WriteFixtureSet(const std::string& path);
