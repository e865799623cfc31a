#pragma once
// Level records made from a short description, shared by the tests and the levelset
// tool. A level is given as the published text writes it: grid rows from the back row
// (y = depth - 1) to the front, each row's squares from x = width - 1 down to 0, a square
// as six letters (tile, Glimmet, home, edge and marker as 'a' + code, the marker 246 for
// none as 'W', then the height as a digit) or "....." when it has no tile; solution words
// as "0cDcH0" (shot bit, from x, from y, to x, to y, tip direction).

#include "level/RLevelFile.h"

#include <string>
#include <vector>

struct cRFixtureMessage
{
    int m_Type;
    float m_X, m_Y;
    std::string m_Text;
};

struct cRFixtureScript
{
    int m_Slot;
    int m_Values[RLEVELFILE_SCRIPT_VALUES];
    std::string m_Text;
};

struct cRLevelRecipe
{
    std::string m_Name = "Fixture";
    int m_Width = 1, m_Depth = 1;
    std::vector<std::string> m_Rows;       // none: every square plain Floor
    std::vector<std::string> m_Solution;   // none: no stored solution
    int m_Work = 0;
    int m_LevelFlags = 0;                 // or-ed into the record's own
    int m_Flags2 = 0;                     // or-ed into the record's second flag word
    std::string m_Solver;
    std::vector<cRFixtureMessage> m_Messages;   // messages 0, 1, ... in order
    std::vector<cRFixtureScript> m_Scripts;
    int m_TenticleType = 1;                // which outline squares grow tentacles
};

// The record for the description: an empty level (blank pictures, default camera) with
// the description's size, squares, solution, messages and scripts. False, with the
// reason in error, when the description does not read.
bool BuildFixtureLevel(const cRLevelRecipe& recipe, cRLevelFile& level, std::string& error);

// The solution word a six-character text stands for; false when it does not read.
bool ReadSolutionWord(const std::string& text, uint32_t& word);

// The named fixture levels, each named after what it shows.
struct cRLevelFixture
{
    const char* m_Name;
    cRLevelRecipe (*m_Describe)();
};
extern const std::vector<cRLevelFixture> gLevelFixtures;
// The cut-scene fixtures, a list of their own: the others fill a whole set.
extern const std::vector<cRLevelFixture> gCutSceneFixtures;
// Levels whose start or scripts act of their own while the player plays, a list of their own.
extern const std::vector<cRLevelFixture> gActingFixtures;
// The fixture of that name in any list; null when there is none.
const cRLevelFixture* FindFixture(const std::string& name);
// Builds a named fixture; false when there is none of that name.
bool BuildNamedFixture(const std::string& name, cRLevelFile& level);
