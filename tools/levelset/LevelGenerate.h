#pragma once
// The level generator: random candidate boards made by the rules of a theme (a small text
// in tools/levelgen), the ones the build's board checks refuse dropped, the rest solved by
// the level solver through the play screen and kept when the search proved an optimum with
// Actions in the theme's range; the kept levels are written as published set text with
// their optimum stored as the solution. Also the set text made from kept levels.

#include "level/RLevelFile.h"

#include <cstdint>
#include <string>
#include <vector>

// What a theme scatters over a board, each as a chance per square.
enum eRThemeFeature
{
    RTHEME_WALL,
    RTHEME_HOLE,
    RTHEME_FENCE,
    RTHEME_RAMP,      // per square of the board: the chance of a raised terrace with ramps up to it
    RTHEME_SLIDE,
    RTHEME_CORNER,
    RTHEME_COVER,
    RTHEME_STONE,
    RTHEME_FEATURES
};

// Glimmets of one kind, each with a home of its own when m_Home is not 0; or, with m_Kind
// 0, homes of kind m_Home that no Glimmet of the rule brings.
struct cRThemePieces
{
    int m_Kind = 0;
    int m_Min = 0, m_Max = 0;
    int m_Home = 0;
};

struct cRLevelTheme
{
    std::string m_Name;
    int m_WidthMin = 0, m_WidthMax = 0, m_DepthMin = 0, m_DepthMax = 0;
    int m_World = 0;
    int m_LevelFlags = 0x31;    // the pictures and the Starry section, as every built-in level
    int m_Flags2 = 0;
    int m_ActionsMin = 1, m_ActionsMax = 10;
    int m_Boards = 20000;       // the solver's board limit per level
    std::vector<cRThemePieces> m_Pieces;
    float m_Density[RTHEME_FEATURES] = {};
    float m_Inline = 0.0f;      // the chance that a Glimmet and its home are laid as a push lane
    std::vector<std::string> m_First, m_Second;   // a level's name: one word of each
};

// Reads a theme from its text; false with "line N: what is wrong" in error.
bool ReadLevelTheme(const std::string& text, cRLevelTheme& theme, std::string& error);

// Candidate index of the seed made by the theme into the record: the same seed and index
// always make the same board. False when the theme's pieces do not fit the board drawn.
bool MakeCandidateLevel(const cRLevelTheme& theme, uint64_t seed, int index, cRLevelFile& level);

// levelset generate THEME SEED COUNT [--out PREFIX] [--max-boards N] [--keep]: COUNT
// candidates into the scratch set "Levels/Gen<SEED>.qzt", solved in one run of the game, the
// kept ones in PREFIX.txt; the scratch set is removed unless kept.
int RunGenerate(const std::vector<std::string>& arguments);
// levelset compose STEM INFO OUT TEXT...
int RunCompose(const std::vector<std::string>& arguments);
