#pragma once
// The level solver: a search over the boards a level can reach, each action started through
// the play screen's own action start and ticked until the Glimmets settle, so that what it
// finds is what a player's clicks would do. One board is one undo snapshot; the search takes
// the cheapest board first by Actions, then Work, so the first completion is the optimum.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct cRSolveLimits
{
    int m_MaxActions = 12;      // no board further than this many actions from the start
    int m_MaxBoards = 20000;    // boards expanded before the search gives up
};

struct cRSolveResult
{
    int m_Level = -1;           // the level's slot in its set
    std::string m_Name;
    bool m_Tips = false;        // a tip level: the words are tips
    bool m_Solved = false;
    bool m_Exhaustive = false;  // every board within the limits was searched: no cheaper solution exists
    int m_Actions = 0;
    int m_Work = 0;
    std::vector<uint32_t> m_Words;   // the solution, as a level's solution list holds it
    std::vector<int> m_Costs;
    int m_Boards = 0;           // boards expanded
    int m_Tried = 0;            // actions played
    int m_Ticks = 0;            // game ticks the level's search took, its starts included
};

// Solves levels first to last of the set with that stem in the working folder's Levels (-1
// for last: to the set's end), one after another in one run of the game on the fake device;
// report is called after each. The exit code of the game's run.
int SolveLevels(const std::string& set, int first, int last, const cRSolveLimits& limits,
                const std::function<void(const cRSolveResult&)>& report);

// levelset solve SET LEVEL [--max-actions N] [--max-boards N]
int RunSolve(const std::vector<std::string>& arguments);
