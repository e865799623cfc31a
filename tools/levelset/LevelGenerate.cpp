/*
 * Turns a theme text and a seed into random puzzle boards, has the game's solver play them and
 * keeps those whose solution lies in the theme's range of Actions; a second command merges solved
 * level texts into one set. Levels pass through one global set image: m_LevelID picks the slot,
 * Encode fills it, and the checks then read that slot. Boards are drawn from one seeded stream of
 * numbers, so the order of the draws is part of the result. The solver's run needs the level
 * stores released, so candidates travel through a scratch file that is loaded again afterwards.
 */
#include "LevelGenerate.h"

#include "LevelSetBuild.h"
#include "LevelSetTool.h"
#include "LevelSolve.h"
#include "level/RLevelSet.h"
#include "level/RLevelText.h"
#include "level/RSolution.h"
#include "level/level.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RString.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>

#define RGENERATE_AUTHOR "Kelvaro Games"
#define RGENERATE_UNLOCKED 6          // the levels of a built-in set open from the start
#define RGENERATE_DIFFICULTY_MAX 9
// Pattern cells are indexed as row * 6 + column, so this is both the number of rows and the step
// from one row to the next.
#define RGENERATE_STARRY_SIDE 6
#define RGENERATE_FLOB 21            // the Flob, which leaves a Flob behind on a floor

namespace
{
    // A word's position here becomes the index into the theme's m_Density, which
    // MakeCandidateLevel reads through the RTHEME_ constants. The order must therefore match those
    // constants.
    const char* const kFeatureNames[RTHEME_FEATURES] = {"wall", "hole", "fence", "ramp", "slide", "corner", "cover", "stone"};

    // splitmix64: small, and the same numbers on every machine and library.
    class cRGenerateRandom
    {
    public:
        // Zero is as good a seed as any other, because Next adds its step to the state before
        // mixing.
        explicit cRGenerateRandom(uint64_t seed) : m_State(seed) {}

        // The state only moves on by a fixed odd step, so it passes through all 2^64 values before
        // it repeats; the shifts and multiplications work on a copy and never feed back.
        uint64_t Next()
        {
            uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        }
        // low to high, both included
        int Range(int low, int high) { return high <= low ? low : low + int(Next() % uint64_t(high - low + 1)); }
        // The top 24 bits fit a float exactly, which gives a multiple of 2^-24 from 0 up to but
        // not including 1. A chance of 0 therefore never passes and a chance of 1 always does, yet
        // both still use up a number of the stream.
        bool Chance(float p) { return float(Next() >> 40) * (1.0f / float(1 << 24)) < p; }

    private:
        // Each call to Next moves this on, while Range leaves it alone when high is not above low.
        // A theme with a fixed count or size thus uses fewer numbers than one with a real range,
        // and its later draws differ.
        uint64_t m_State;
    };

    // --- the theme text -----------------------------------------------------------------

    bool ReadInt(const std::string& word, int low, int high, int& value)
    {
        if (word.empty() || word.size() > 10)
            return false;
        char* end = nullptr;
        // Base 0 takes 0x1f as hexadecimal and a leading zero as octal, so 010 reads as 8.
        long read = strtol(word.c_str(), &end, 0);
        // Anything left after the number refuses the word: 08 fails because 8 is no octal digit
        // and reading stops in front of it. The value is left unchanged on refusal.
        if (*end || read < low || read > high)
            return false;
        value = int(read);
        return true;
    }

    // Unlike ReadInt, this writes value before it is tested, so a refused word still changes it. A
    // word such as nan is refused too, since it fails both comparisons.
    bool ReadChance(const std::string& word, float& value)
    {
        if (word.empty() || word.size() > 12)
            return false;
        char* end = nullptr;
        value = strtof(word.c_str(), &end);
        return !*end && value >= 0.0f && value <= 1.0f;
    }

    // Reads values[0..] as a low and a high number within low..high, low not above high.
    bool ReadRange(const std::vector<std::string>& values, size_t at, int low, int high, int& min, int& max)
    {
        // Both values must exist, so callers test the number of words first. On false, min and max
        // may already have been written.
        return ReadInt(values[at], low, high, min) && ReadInt(values[at + 1], low, high, max) && min <= max;
    }

    // A level's name is two words and a space: each word at most this long.
    const size_t kWordMax = (RLEVELFILE_NAME_SIZE - 2) / 2;

    // --- the board ------------------------------------------------------------------------

    bool Standable(const cRLevelFile& level, int x, int y)
    {
        // Squares are stored column by column with a fixed step of the largest side, whatever the
        // size of the board.
        int i = x * RLEVELFILE_SIZE_MAX + y, tile = level.m_Tiles[i];
        bool floor = tile == RTILE_FLOOR || tile == RTILE_SLIDE ||
                     (tile >= RTILE_FLOOR_CORNER_FIRST && tile <= RTILE_SLIDE_CORNER_LAST);
        // A stone takes up its square, so no piece drawn at random lands there. LayLane can still
        // run over one, since it clears the edges of its lane.
        return floor && level.m_Edges[i] != RSQUARE_EDGE_STONE;
    }

    // Ramps count as solid. Holes and walls do not: they get no edge feature, and RaiseTerrace
    // turns them into floor where a ramp has to lead onto them.
    bool Solid(int tile) { return tile != RTILE_EMPTY && tile != RTILE_WALL; }

    // A raised terrace on one side of the board, one step up, reached by ramps from the row
    // below it.
    void RaiseTerrace(cRLevelFile& level, cRGenerateRandom& random)
    {
        // Side 0 is the edge at high y, 1 at high x, 2 at low x and 3 at low y. The same number is
        // added to the first ramp tile below, so this order has to stay in step with the order of
        // the ramp tiles.
        int side = random.Range(0, 3);
        bool alongY = side == 0 || side == 3;
        int length = alongY ? level.m_SizeY : level.m_SizeX;
        int across = alongY ? level.m_SizeX : level.m_SizeY;
        // A terrace needs one row for itself and one for its ramps.
        if (length < 2)
            return;
        // Stopping at length - 1 leaves a row for the ramps. On side 0 of a board 5 deep, 2 rows
        // raise y 4 and y 3, and the ramps stand at y 2.
        int rows = random.Range(1, length - 1);    // the terrace's depth from its edge of the board
        auto square = [&](int along, int over, int& x, int& y) {
            // along counts from the terrace's edge of the board inwards
            int a = side == 0 || side == 1 ? length - 1 - along : along;
            x = alongY ? over : a;
            y = alongY ? a : over;
        };
        for (int along = 0; along < rows; along++)
            for (int over = 0; over < across; over++)
            {
                int x, y;
                square(along, over, x, y);
                // Holes and walls are raised as well, so one that later becomes floor already has
                // the terrace's height.
                level.Height(x, y) = 1;
            }
        // the ramps stand on the row in front of the terrace and rise towards it
        int ramps = 0;
        for (int over = 0; over < across; over++)
        {
            // The last square gets a ramp when no earlier one did, so a terrace has at least one.
            // The chance is tested first, which draws one number per square in either case.
            if (!(random.Chance(0.4f) || (over == across - 1 && ramps == 0)))
                continue;
            int x, y, hx, hy;
            square(rows, over, x, y);
            square(rows - 1, over, hx, hy);
            // The ramp replaces whatever was there, a hole or a wall included.
            level.Tile(x, y) = uint8_t(RTILE_RAMP_FIRST + side);
            // The square the ramp rises to must be one that can be stood on.
            if (!Solid(level.Tile(hx, hy)))
                level.Tile(hx, hy) = RTILE_FLOOR;
            level.Edge(x, y) = RSQUARE_EDGE_NONE;
            ramps++;
        }
    }

    // A connected shape of count cells in the 6 x 6 pattern.
    void MakeStarryPattern(cRLevelFile& level, int count, cRGenerateRandom& random)
    {
        // Cleared before the count is looked at, so a board without Stary Glimmets carries an
        // empty pattern.
        memset(level.m_StaryPattern, 0, sizeof(level.m_StaryPattern));
        if (count <= 0)
            return;
        int side = RGENERATE_STARRY_SIDE, placed = 1;
        level.m_StaryPattern[random.Range(0, side * side - 1)] = 1;
        const int steps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        // A draw that hits a taken cell or one without a neighbour is simply lost and counts as a
        // try. The limit also ends the loop for a count above 36, which the pattern cannot hold;
        // it then has fewer cells than asked for.
        for (int tries = 0; placed < count && tries < 1000; tries++)
        {
            int cell = random.Range(0, side * side - 1), r = cell / side, c = cell % side;
            if (level.m_StaryPattern[cell])
                continue;
            bool touches = false;
            for (const auto& step : steps)
            {
                int rr = r + step[0], cc = c + step[1];
                // Row and column are tested apart because neighbours in memory need not touch:
                // cells 5 and 6 are the end of row 0 and the start of row 1.
                touches |= rr >= 0 && rr < side && cc >= 0 && cc < side && level.m_StaryPattern[rr * side + cc];
            }
            if (touches)
            {
                level.m_StaryPattern[cell] = 1;
                placed++;
            }
        }
    }

    // A free square that passes the test, drawn at random; false when there is none.
    template <typename Test>
    bool DrawSquare(const cRLevelFile& level, cRGenerateRandom& random, Test test, int& x, int& y)
    {
        // Listing the squares first gives each the same chance and settles the draw with at most
        // one number, where drawing until one fits could go on for long on a crowded board.
        std::vector<int> free;
        for (int sx = 0; sx < level.m_SizeX; sx++)
            for (int sy = 0; sy < level.m_SizeY; sy++)
                if (test(sx, sy))
                    free.push_back(sx * RLEVELFILE_SIZE_MAX + sy);
        // x and y are left as they were when nothing passes the test.
        if (free.empty())
            return false;
        int pick = free[random.Range(0, int(free.size()) - 1)];
        // Undoes the packing above: with a side of 26, x 3 and y 4 are stored as 82, and 82 / 26
        // is 3 with 4 left over.
        x = pick / RLEVELFILE_SIZE_MAX;
        y = pick % RLEVELFILE_SIZE_MAX;
        return true;
    }

    // A push lane: two squares of run-up, the Glimmet, then one to three squares to its home,
    // in a straight line of plain floor at one height; the run-up and the way kept free of
    // other Glimmets. For Reds, which have no home, two more Reds stand side by side at the
    // lane's end, the last beside the lane or beyond it, so that one push makes a group of
    // three. False when no lane fits in a few tries.
    // Stary Glimmets are laid two or three to a lane the same way; formation then holds the
    // squares they stand on after the push.
    template <typename FreeGlimmet, typename FreeHome>
    bool LayLane(cRLevelFile& level, cRGenerateRandom& random, std::vector<bool>& reserved, const cRThemePieces& pieces,
                 int members, FreeGlimmet freeForGlimmet, FreeHome freeForHome,
                 std::vector<std::pair<int, int>>& formation)
    {
        const int steps[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
        // Pieces without a home are laid as a group of two or three, and the caller must then pass
        // that number in members. With a home, members is 0 and is not used.
        const bool trio = !pieces.m_Home;
        // Tests the square for the third member. Holes, walls and edges pass, because the square
        // is made plain further down; ramps, another height and squares that hold a piece do not.
        auto plain = [&level](int x, int y, int height) {
            return x >= 0 && x < level.m_SizeX && y >= 0 && y < level.m_SizeY && level.Height(x, y) == height &&
                   !level.Glimmet(x, y) && !level.Home(x, y) &&
                   (level.Tile(x, y) < RTILE_RAMP_FIRST || level.Tile(x, y) > RTILE_RAMP_LAST);
        };
        // Neither the board nor reserved is changed until a try fits, so a failed call leaves both
        // as they were. Only the random stream has moved on.
        for (int tries = 0; tries < 200; tries++)
        {
            int gx = random.Range(0, level.m_SizeX - 1), gy = random.Range(0, level.m_SizeY - 1);
            const int* d = steps[random.Range(0, 3)];
            // The number of squares from the Glimmet to the lane's end. A group needs at least 2:
            // the pushed Glimmet moves to square 1 and there meets the one waiting at square 2,
            // while with 1 they would touch from the start.
            int reach = trio ? random.Range(2, 3) : random.Range(1, 3);
            int end = reach;
            if (!freeForGlimmet(gx, gy))
                continue;
            // The third Red: beside the lane's end, or beyond it.
            int tx = 0, ty = 0;
            if (trio && members == 2)
            {
                // With two members there is no third square. Pointing it at the lane's end makes
                // the writes below repeat the second member's square without further effect.
                tx = gx + reach * d[0];
                ty = gy + reach * d[1];
            }
            else if (trio)
            {
                const int* side = steps[random.Range(0, 3)];
                tx = gx + reach * d[0] + side[0];
                ty = gy + reach * d[1] + side[1];
                // From (3,2) in direction (0,1) with reach 2, the lane ends at (3,4). A side step
                // of (1,0) puts the third at (4,4), one along the lane puts it at (3,5), and one
                // back would give (3,3), where the pushed Glimmet comes to rest, so that is
                // refused.
                bool along = side[0] == d[0] && side[1] == d[1];
                bool back = side[0] == -d[0] && side[1] == -d[1];
                if (back || !plain(tx, ty, level.Height(gx, gy)))
                    continue;
                // A third member beyond the end makes the lane one square longer, so that square
                // is checked and cleared with the others.
                end += along;
            }
            bool fits = true;
            // Squares -2 and -1 are the run-up behind the Glimmet.
            for (int k = -2; k <= end && fits; k++)
            {
                int x = gx + k * d[0], y = gy + k * d[1];
                // The bounds come first so that nothing is read outside the board. Square 0 has
                // passed freeForGlimmet already. The home's square may be a hole, a wall or a
                // stone, since it is made floor below; the other squares must hold no home.
                fits = x >= 0 && x < level.m_SizeX && y >= 0 && y < level.m_SizeY && level.Height(x, y) == level.Height(gx, gy) &&
                       (k == 0 || (!level.Glimmet(x, y) && (k == reach && !trio ? freeForHome(x, y) || !Standable(level, x, y)
                                                                                 : !level.Home(x, y))));
                // x and y may lie outside the board once fits is false, so the tile is not looked
                // up then.
                int tile = fits ? level.Tile(x, y) : 0;
                fits = fits && (tile < RTILE_RAMP_FIRST || tile > RTILE_RAMP_LAST);
            }
            if (!fits)
                continue;
            for (int k = -2; k <= end; k++)
            {
                int x = gx + k * d[0], y = gy + k * d[1];
                // Slides stay, while holes, walls and corners on the lane become plain floor.
                if (level.Tile(x, y) != RTILE_SLIDE)
                    level.Tile(x, y) = RTILE_FLOOR;
                level.Edge(x, y) = RSQUARE_EDGE_NONE;
                // The Glimmet's own square needs no mark, since the Glimmet on it already refuses
                // others. The marks keep only later Glimmets away: a home may still be drawn on
                // the lane, and another lane may cross it.
                if (k != 0)
                    reserved[x * RLEVELFILE_SIZE_MAX + y] = true;
            }
            level.Glimmet(gx, gy) = uint8_t(pieces.m_Kind);
            if (trio)
            {
                // These are the squares held after the push, not before it: the first member is
                // counted at reach - 1, beside the second. From (3,2) in direction (0,1) with
                // reach 2 that gives (3,3) and (3,4).
                formation = {{gx + (reach - 1) * d[0], gy + (reach - 1) * d[1]}, {gx + reach * d[0], gy + reach * d[1]}};
                if (members == 3)
                    formation.push_back({tx, ty});
                level.Glimmet(gx + reach * d[0], gy + reach * d[1]) = uint8_t(pieces.m_Kind);
                if (level.Tile(tx, ty) != RTILE_SLIDE)
                    level.Tile(tx, ty) = RTILE_FLOOR;
                level.Edge(tx, ty) = RSQUARE_EDGE_NONE;
                level.Glimmet(tx, ty) = uint8_t(pieces.m_Kind);
            }
            else
                level.Home(gx + reach * d[0], gy + reach * d[1]) = uint8_t(pieces.m_Home);
            // A Flob pushed off a floor leaves a Flob behind: a home of its own for that one.
            if (pieces.m_Kind == RGENERATE_FLOB && level.Tile(gx, gy) != RTILE_SLIDE)
                level.Home(gx, gy) = uint8_t(pieces.m_Home);
            return true;
        }
        return false;
    }

    // FNV-1a over the size, the squares and the Stary pattern. Name, flags, world and solution are
    // left out, so levels that differ only in those count as the same board; a mirrored or turned
    // board normally counts as another.
    uint64_t BoardHash(const cRLevelFile& level)
    {
        uint64_t hash = 14695981039346656037ull;
        auto mix = [&hash](uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
        // The size goes in first, so boards of 2 x 3 and 3 x 2 with the same run of squares still
        // differ.
        mix(uint8_t(level.m_SizeX));
        mix(uint8_t(level.m_SizeY));
        for (int x = 0; x < level.m_SizeX; x++)
            for (int y = 0; y < level.m_SizeY; y++)
            {
                int i = x * RLEVELFILE_SIZE_MAX + y;
                mix(level.m_Tiles[i]);
                mix(level.m_Glimmets[i]);
                mix(level.m_Homes[i]);
                mix(level.m_Edges[i]);
                mix(level.m_Heights[i]);
            }
        for (uint8_t cell : level.m_StaryPattern)
            mix(cell);
        return hash;
    }

    // --- files ------------------------------------------------------------------------------

    bool ReadWholeFile(const std::string& path, std::string& text)
    {
        uint32_t size = 0;
        char* data = static_cast<char*>(RShellLoadFileAlloc(path.c_str(), &size));
        if (!data)
            return false;
        // The length comes from the loader, so the text need not end in a zero byte.
        text.assign(data, size);
        RShellFree(data);
        return true;
    }

    // The game's run allocates the level stores itself and frees them at its end.
    void ReleaseToolStores()
    {
        // The set image goes with the stores, so whatever is still needed must have been saved to
        // a file by now. The pointers are nulled so that nothing goes on using the freed memory.
        RShellFree(gLevelSet);
        gLevelSet = nullptr;
        RShellFree(gLevelFileStore);
        gLevelFileStore = nullptr;
    }

    void PutHeaderText(uint8_t* field, size_t size, const std::string& text)
    {
        // The whole field is cleared, so a shorter text leaves no bytes of an older one behind its
        // end. A text that does not fit is cut.
        memset(field, 0, size);
        Rstrlcpy(reinterpret_cast<char*>(field), size, text.c_str());
    }

    // The levels, in order, as a built-in set named name written by the game's publish
    // writer to path, with the line ends the texts in tools/levels keep. False when it could
    // not be written.
    bool WriteLevelsText(const std::string& path, const std::string& name, const std::string& info,
                         std::vector<std::unique_ptr<cRLevelFile>>& levels)
    {
        cRToolLevelSet set;
        // This has to come before the header fields are filled, since they are written straight
        // into the image it begins.
        BeginSetImage(*set, name.c_str(), RLEVELSET_KIND_BUILTIN);
        PutHeaderText(gLevelSet + RLEVELSET_HEADER_AUTHOR, RLEVELSET_HEADER_AUTHOR_SIZE, RGENERATE_AUTHOR);
        PutHeaderText(gLevelSet + RLEVELSET_HEADER_INFO, RLEVELSET_HEADER_INFO_SIZE, info);
        gLevelSet[RLEVELSET_HEADER_UNLOCKED] = RGENERATE_UNLOCKED;
        for (size_t i = 0; i < levels.size(); i++)
        {
            // The place in the list becomes the slot, and any earlier m_LevelID is overwritten.
            levels[i]->m_LevelID = int(i);
            if (!levels[i]->Encode())
                return false;
        }
        std::vector<char> text(RLEVELTEXT_SIZE_MAX);
        uint32_t length = set->WriteSetText(text.data(), uint32_t(text.size()));
        // A length of 0 is the writer's sign of failure, so no file is written.
        if (!length)
            return false;
        std::string bare;
        bare.reserve(length);
        for (uint32_t i = 0; i < length; i++)
            if (text[i] != '\r')
                bare += text[i];
        return RShellSaveFile(path.c_str(), bare.data(), uint32_t(bare.size()), false, false);
    }

    // --- the command line --------------------------------------------------------------

    bool ReadSeed(const std::string& text, uint64_t& seed)
    {
        // Nineteen digits always fit 64 bits, whose largest value has twenty, so the conversion
        // cannot overflow. Allowing digits only also refuses a sign, which strtoull would accept,
        // and keeps the text fit for the file names made from it.
        if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        seed = strtoull(text.c_str(), nullptr, 10);
        return true;
    }

    // The options after the fixed arguments, each a name and a value; false after an error.
    bool ReadOptions(const std::vector<std::string>& arguments, size_t first, std::string& out, int& boards, bool& keep)
    {
        for (size_t i = first; i < arguments.size(); i += 2)
        {
            if (arguments[i] == "--keep")
            {
                keep = true;
                // --keep takes no value, so stepping back one here and on two in the loop moves on
                // by a single word: from 3 to 2 to 4.
                i--;
                continue;
            }
            if (i + 1 >= arguments.size())
            {
                RShellError("Option %s wants a value", arguments[i].c_str());
                return false;
            }
            const std::string& value = arguments[i + 1];
            if (arguments[i] == "--out")
                out = value;
            else if (arguments[i] == "--max-boards")
            {
                if (!ReadInt(value, 1, 100000000, boards))
                {
                    RShellError("Not a board count: %s", value.c_str());
                    return false;
                }
            }
            else
            {
                RShellError("Unknown option %s", arguments[i].c_str());
                return false;
            }
        }
        return true;
    }

    // One candidate written into a scratch set.
    struct cRCandidate
    {
        // The number given to MakeCandidateLevel, which with the theme and seed makes this board
        // again. It runs ahead of the slot once a candidate is left out: if index 1 is refused,
        // index 2 goes into slot 1.
        int m_Index;
        // Equal to the candidate's place in the list, which is how RunGenerate finds it again from
        // a solver report.
        int m_Slot;
        cRSolveResult m_Result;
        // Set once the solver has reported on this slot, whether or not it found a solution;
        // m_Result.m_Solved tells that.
        bool m_Solved = false;
    };

    double Seconds(std::chrono::steady_clock::time_point since)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }
}

// Each line is a key word and its values. Repeated glimmet, home, first and second lines add to
// their lists, while any other repeated line replaces the earlier value. The theme is reset at the
// start and may be left half filled when the text is refused.
bool ReadLevelTheme(const std::string& text, cRLevelTheme& theme, std::string& error)
{
    theme = cRLevelTheme();
    bool sized = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Returns false itself, so that a branch can fill in the error and leave in one statement.
    auto refuse = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line))
    {
        number++;
        // A # ends the line wherever it stands, even inside a word.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string key, word;
        std::vector<std::string> values;
        // Blank and comment lines are skipped here, after they were counted, so the line numbers
        // in errors agree with the file.
        if (!(words >> key))
            continue;
        while (words >> word)
            values.push_back(word);
        // Each branch calls this before it touches values, which is what keeps the indexes below
        // within the list.
        auto wants = [&](size_t low, size_t high) { return values.size() >= low && values.size() <= high; };

        if (key == "name")
        {
            if (!wants(1, 1) || values[0].size() > 24)
                return refuse("name wants one word of at most 24 letters");
            theme.m_Name = values[0];
        }
        else if (key == "size")
        {
            if (!wants(4, 4) || !ReadRange(values, 0, 1, RLEVELFILE_SIZE_MAX, theme.m_WidthMin, theme.m_WidthMax) ||
                !ReadRange(values, 2, 1, RLEVELFILE_SIZE_MAX, theme.m_DepthMin, theme.m_DepthMax))
                return refuse("size wants the least and most width, then depth, 1 to 26");
            sized = true;
        }
        else if (key == "world")
        {
            if (!wants(1, 1) || !ReadInt(values[0], 0, RLEVELFILE_WORLD_MAX, theme.m_World))
                return refuse("world wants a world from 0 to 14");
        }
        else if (key == "flags" || key == "flags2")
        {
            if (!wants(1, 1) || !ReadInt(values[0], 0, 255, key == "flags" ? theme.m_LevelFlags : theme.m_Flags2))
                return refuse(key + " wants a number from 0 to 0xff");
        }
        else if (key == "actions")
        {
            if (!wants(2, 2) || !ReadRange(values, 0, 1, RSOLUTION_MOVES_MAX, theme.m_ActionsMin, theme.m_ActionsMax))
                return refuse("actions wants the least and most Actions to keep");
        }
        else if (key == "boards")
        {
            if (!wants(1, 1) || !ReadInt(values[0], 1, 100000000, theme.m_Boards))
                return refuse("boards wants the solver's board limit");
        }
        else if (key == "glimmet" || key == "home")
        {
            cRThemePieces pieces;
            bool glimmet = key == "glimmet";
            // The home comes last because it may be missing: "glimmet 5 2 3 4" is two or three of
            // kind 5, each with a home 4. In "home 4 1 2" the counts stand in the same two places,
            // so one ReadRange serves both.
            bool read = glimmet ? wants(3, 4) && ReadInt(values[0], 1, RLEVELFILE_GLIMMET_MAX, pieces.m_Kind) &&
                                      (values.size() < 4 || ReadInt(values[3], 1, RLEVELFILE_HOME_MAX, pieces.m_Home))
                                : wants(3, 3) && ReadInt(values[0], 1, RLEVELFILE_HOME_MAX, pieces.m_Home);
            if (!read || !ReadRange(values, 1, 0, RLEVELFILE_SQUARES, pieces.m_Min, pieces.m_Max))
                return refuse(glimmet ? "glimmet wants a kind 1 to 25, the least and most count, and maybe a home 1 to 17"
                                      : "home wants a home 1 to 17 and the least and most count");
            theme.m_Pieces.push_back(pieces);
        }
        else if (key == "inline")
        {
            if (!wants(1, 1) || !ReadChance(values[0], theme.m_Inline))
                return refuse("inline wants a chance from 0 to 1");
        }
        else if (key == "first" || key == "second")
        {
            if (values.empty())
                return refuse(key + " wants name words");
            for (const std::string& value : values)
                if (value.size() > kWordMax)
                    return refuse("name word " + value + " is longer than " + std::to_string(kWordMax) + " letters");
            std::vector<std::string>& list = key == "first" ? theme.m_First : theme.m_Second;
            // Added to the end, so a long list of name words can be spread over several lines.
            list.insert(list.end(), values.begin(), values.end());
        }
        else
        {
            // The comparison is between texts, since key is a std::string. The distance from the
            // start of the array is the index of the density to set.
            const char* const* feature = std::find(kFeatureNames, kFeatureNames + RTHEME_FEATURES, key);
            if (feature == kFeatureNames + RTHEME_FEATURES)
                return refuse("unknown word " + key);
            if (!wants(1, 1) || !ReadChance(values[0], theme.m_Density[feature - kFeatureNames]))
                return refuse(key + " wants a chance from 0 to 1");
        }
    }
    number++;
    if (theme.m_Name.empty())
        return refuse("no name");
    if (!sized)
        return refuse("no size");
    // A theme with only home lines has nothing to push and is refused.
    if (std::none_of(theme.m_Pieces.begin(), theme.m_Pieces.end(), [](const cRThemePieces& p) { return p.m_Kind != 0; }))
        return refuse("no glimmet");
    if (theme.m_First.empty() || theme.m_Second.empty())
        return refuse("no first or second name words");
    return true;
}

// Draws size, name, tiles, terrace, edges and pieces in that order from a stream of its own, so a
// candidate does not depend on those made before it. A draw added anywhere changes what follows
// it. False means a piece found no free square, and the level is then half made.
bool MakeCandidateLevel(const cRLevelTheme& theme, uint64_t seed, int index, cRLevelFile& level)
{
    // Seed and index are multiplied by different constants before they are joined, so seed 1 with
    // index 2 does not start where seed 2 with index 1 does.
    cRGenerateRandom random(seed * 0x100000001B3ull ^ uint64_t(index) * 0x9E3779B97F4A7C15ull);
    level.Reset();
    level.m_SizeX = random.Range(theme.m_WidthMin, theme.m_WidthMax);
    level.m_SizeY = random.Range(theme.m_DepthMin, theme.m_DepthMax);
    // The camera depends on the width, so the size has to be drawn first.
    RLevelDefaultCamera(level.m_SizeX, level.m_CameraPos);
    level.BlankPictures();
    memset(level.m_MorePictures, 0, sizeof(level.m_MorePictures));
    memset(level.m_PatternTail, 0, sizeof(level.m_PatternTail));
    memset(&level.m_Solution, 0, sizeof(level.m_Solution));
    level.m_Scramble = 0;
    level.m_TenticleType = 1;
    level.m_TextureWorld = theme.m_World;
    // Only a starting value; RunCompose grades the levels it chooses by their place in the set.
    level.m_Difficulty = 1;
    level.m_LevelFlags = theme.m_LevelFlags;
    level.m_Flags2 = theme.m_Flags2;
    Rstrlcpy(level.m_Author, sizeof(level.m_Author), RGENERATE_AUTHOR);
    std::string name = theme.m_First[random.Range(0, int(theme.m_First.size()) - 1)] + " " +
                       theme.m_Second[random.Range(0, int(theme.m_Second.size()) - 1)];
    Rstrlcpy(level.m_Name, sizeof(level.m_Name), name.c_str());

    const float* density = theme.m_Density;
    for (int x = 0; x < level.m_SizeX; x++)
        for (int y = 0; y < level.m_SizeY; y++)
        {
            level.ClearSquare(x, y);
            // Each chance applies only to squares the ones before it left over: with hole 0.1 and
            // wall 0.2, a tenth of the squares are holes and 0.9 * 0.2 = 0.18 are walls.
            if (random.Chance(density[RTHEME_HOLE]))
                continue;
            uint8_t tile = RTILE_FLOOR;
            if (random.Chance(density[RTHEME_WALL]))
                tile = RTILE_WALL;
            else if (random.Chance(density[RTHEME_CORNER]))
                tile = uint8_t(RTILE_FLOOR_CORNER_FIRST + random.Range(0, 3));
            // The shift keeps the corner's direction, so floor corners and slide corners must be
            // numbered in the same order.
            if (tile != RTILE_WALL && random.Chance(density[RTHEME_SLIDE]))
                tile = tile == RTILE_FLOOR ? RTILE_SLIDE : uint8_t(tile + RTILE_SLIDE_CORNER_FIRST - RTILE_FLOOR_CORNER_FIRST);
            level.Tile(x, y) = tile;
        }
    int area = level.m_SizeX * level.m_SizeY;
    // The ramp density is per square but decides about one terrace for the whole board, so it
    // grows with the area: 0.02 on 6 x 5 squares gives 0.6. The terrace comes before edges and
    // pieces, because edges skip its ramps and lanes depend on its heights.
    if (density[RTHEME_RAMP] > 0.0f && random.Chance(std::min(1.0f, density[RTHEME_RAMP] * float(area))))
        RaiseTerrace(level, random);
    for (int x = 0; x < level.m_SizeX; x++)
        for (int y = 0; y < level.m_SizeY; y++)
        {
            int tile = level.Tile(x, y);
            // Holes, walls and ramps get no edge feature.
            if (!Solid(tile) || (tile >= RTILE_RAMP_FIRST && tile <= RTILE_RAMP_LAST))
                continue;
            // A square has one edge value, so the first chance that passes wins: a cover is tried
            // only where no fence was set, and a stone only where neither was.
            if (random.Chance(density[RTHEME_FENCE]))
                level.Edge(x, y) = uint8_t(RSQUARE_EDGE_FENCE_FIRST + random.Range(0, 3));
            else if (random.Chance(density[RTHEME_COVER]))
                level.Edge(x, y) = RSQUARE_EDGE_COVER;
            else if (random.Chance(density[RTHEME_STONE]))
                level.Edge(x, y) = RSQUARE_EDGE_STONE;
        }

    // The pieces: each Glimmet on a free square, its home on another.
    std::vector<bool> reserved(RLEVELFILE_SQUARES, false);   // lanes kept clear of Glimmets
    // Looks at the level and the reserved marks as they are at each call, so pieces placed in the
    // meantime count.
    auto freeForGlimmet = [&](int x, int y) {
        return Standable(level, x, y) && !level.Glimmet(x, y) && !level.Home(x, y) &&
               !reserved[x * RLEVELFILE_SIZE_MAX + y];
    };
    auto freeForHome = [&level](int x, int y) {
        return Standable(level, x, y) && !level.Glimmet(x, y) && !level.Home(x, y);
    };
    // Counts the Stary Glimmets on the board, while formation gathers the squares that lanes have
    // planned for them. The pattern at the end depends on whether the two agree.
    int starry = 0;
    std::vector<std::pair<int, int>> formation;
    // Pieces are placed in the theme's order, so the first ones find the most room.
    for (const cRThemePieces& pieces : theme.m_Pieces)
    {
        int count = random.Range(pieces.m_Min, pieces.m_Max);
        for (int n = 0; n < count; n++)
        {
            int x = 0, y = 0;
            // Reds three to a lane, Stary Glimmets two or three.
            int members = 0;
            // Reds go into lanes only while three are left: of 5, at most one lane is laid and the
            // other two are placed singly.
            if (pieces.m_Kind == RGLIMMET_RED && !pieces.m_Home && n + 3 <= count)
                members = 3;
            // With every lane laid, 5 Starys go as 3 and then 2, and 4 go as 3 and then a single
            // one.
            if (pieces.m_Kind == RGLIMMET_STARY && !pieces.m_Home && n + 2 <= count)
                members = std::min(3, count - n);
            std::vector<std::pair<int, int>> laid;
            // The chance is drawn only for pieces that could have a lane. When none fits, the
            // piece falls through and is placed singly.
            if ((pieces.m_Home || members) && pieces.m_Kind && random.Chance(theme.m_Inline) &&
                LayLane(level, random, reserved, pieces, members, freeForGlimmet, freeForHome, laid))
            {
                // The loop adds one itself, so a lane of three moves on by three in all. A lane
                // with a home counts as one.
                n += members ? members - 1 : 0;
                if (pieces.m_Kind == RGLIMMET_STARY)
                {
                    starry += members;
                    formation.insert(formation.end(), laid.begin(), laid.end());
                }
                continue;
            }
            // A kind of 0 comes from a home line, which places a home without a Glimmet.
            if (pieces.m_Kind)
            {
                if (!DrawSquare(level, random, freeForGlimmet, x, y))
                    return false;
                level.Glimmet(x, y) = uint8_t(pieces.m_Kind);
                starry += pieces.m_Kind == RGLIMMET_STARY;
            }
            if (pieces.m_Home)
            {
                // In line with its Glimmet when a lane did not fit.
                int gx = x, gy = y;
                // DrawSquare writes x and y, so the test compares with copies of the Glimmet's
                // square. Only the row or column has to match; what lies between the two is not
                // looked at.
                auto inLine = [&](int hx, int hy) { return (hx == gx || hy == gy) && freeForHome(hx, hy); };
                bool placed = pieces.m_Kind && theme.m_Inline > 0.0f && DrawSquare(level, random, inLine, x, y);
                // Any free square will do when none is in line. With none at all the whole
                // candidate is given up.
                if (!placed && !DrawSquare(level, random, freeForHome, x, y))
                    return false;
                level.Home(x, y) = uint8_t(pieces.m_Home);
            }
        }
    }
    // A formation laid for the Stary Glimmets is the pattern they must make; the pattern's
    // rows follow x and its columns y, both falling.
    if (starry > 0 && int(formation.size()) == starry)
    {
        memset(level.m_StaryPattern, 0, sizeof(level.m_StaryPattern));
        int topX = 0, topY = 0;
        for (const auto& square : formation)
        {
            topX = std::max(topX, square.first);
            topY = std::max(topY, square.second);
        }
        for (const auto& square : formation)
        {
            // Squares (3,3), (3,4) and (4,4) have their top at x 4 and y 4, so they become row 1
            // column 1, row 1 column 0 and row 0 column 0, which are cells 7, 6 and 0.
            int row = topX - square.first, column = topY - square.second;
            if (row < RGENERATE_STARRY_SIDE && column < RGENERATE_STARRY_SIDE)
                level.m_StaryPattern[row * RGENERATE_STARRY_SIDE + column] = 1;
        }
    }
    else
        MakeStarryPattern(level, starry, random);
    return true;
}

// Makes the candidates, solves them in one run of the game, then stores and writes the good ones.
// The caller must pass at least three arguments: theme file, seed and candidate count. Returns 1
// on an error, or when no candidate was accepted or reported on; a run that keeps no level still
// returns 0.
int RunGenerate(const std::vector<std::string>& arguments)
{
    auto started = std::chrono::steady_clock::now();
    cRLevelTheme theme;
    std::string text, error;
    if (!ReadWholeFile(arguments[0], text))
    {
        RShellError("No theme %s", arguments[0].c_str());
        return 1;
    }
    if (!ReadLevelTheme(text, theme, error))
    {
        RShellError("%s: %s", arguments[0].c_str(), error.c_str());
        return 1;
    }
    uint64_t seed = 0;
    int count = 0;
    // One scratch set holds the candidates.
    if (!ReadSeed(arguments[1], seed) || !ReadInt(arguments[2], 1, RLEVELSET_LEVELS_MAX, count))
    {
        RShellError("Not a seed and a candidate count of 1 to 24: %s %s", arguments[1].c_str(), arguments[2].c_str());
        return 1;
    }
    // For a theme named moss and seed 12 this gives moss-12, written later as moss-12.txt, unless
    // --out names another.
    std::string out = theme.m_Name + "-" + arguments[1];
    int boards = theme.m_Boards;
    bool keep = false;
    if (!ReadOptions(arguments, 3, out, boards, keep))
        return 1;

    // The candidates into a scratch set of the working folder's Levels.
    std::vector<cRCandidate> candidates;
    const std::string stem = "Gen" + arguments[1];
    const std::string scratch = "Levels/" + stem + ".qzt";
    int refused = 0, repeated = 0;
    {
        // The set lives only in this block, so it is gone before the stores are released below.
        cRToolLevelSet set;
        BeginSetImage(*set, stem.c_str(), RLEVELSET_KIND_OWN);
        auto level = std::make_unique<cRLevelFile>();
        std::set<uint64_t> boardsMade;
        for (int index = 0; index < count; index++)
        {
            // The next slot is the number accepted so far, which keeps the slots without gaps.
            int slot = int(candidates.size());
            if (!MakeCandidateLevel(theme, seed, index, *level))
            {
                refused++;
                continue;
            }
            // The hash is noted before the board is checked, so a second copy of a refused board
            // counts as repeated and not as refused.
            if (!boardsMade.insert(BoardHash(*level)).second)
            {
                repeated++;
                continue;
            }
            level->m_LevelID = slot;
            if (!level->Encode())
                return 1;
            // A refused candidate's slot goes to the next one.
            if (!CheckAuthoredBoard(slot, error))
            {
                refused++;
                continue;
            }
            candidates.push_back({index, slot, {}});
        }
        printf("candidates %d refused %d repeated %d\n", int(candidates.size()), refused, repeated);
        fflush(stdout);
        if (candidates.empty())
            return 1;
        // When the last board encoded was refused, no later one took its slot and it still sits
        // behind the accepted levels. With slots 0 to 4 accepted, slot 5 is removed, so that the
        // solver does not play it.
        if (set->LoadedLevelCount() > int(candidates.size()))
            set->DeleteLevel(int(candidates.size()));
        if (!RShellSaveFile(scratch.c_str(), set->m_SetImage, set->ImageLength(), false, false))
        {
            RShellError("Scratch set %s not written", scratch.c_str());
            return 1;
        }
    }

    // The scratch set solved in one run of the game.
    ReleaseToolStores();
    cRSolveLimits limits;
    // A longer solution would be dropped below, so the solver need not search beyond the theme's
    // upper limit.
    limits.m_MaxActions = theme.m_ActionsMax;
    limits.m_MaxBoards = boards;
    int status = SolveLevels(stem, 0, -1, limits, [&](const cRSolveResult& result) {
        // The level number indexes the candidates, so a report for any other level is ignored.
        if (result.m_Level < 0 || result.m_Level >= int(candidates.size()))
            return;
        // A level that never reached the player's turn may come back under an earlier
        // level's slot: the first report of a slot stands.
        cRCandidate& candidate = candidates[result.m_Level];
        if (candidate.m_Solved)
            return;
        candidate.m_Result = result;
        candidate.m_Solved = true;
        printf("candidate %d %s %s actions %d work %d boards %d%s\n", candidate.m_Index, result.m_Name.c_str(),
               result.m_Solved ? "solved" : "unsolved", result.m_Actions, result.m_Work, result.m_Boards,
               result.m_Exhaustive ? " exhaustive" : "");
        // Shows each result at once even when the output goes to a file or a pipe, as the run can
        // take long.
        fflush(stdout);
    });
    // A candidate that never reaches the player's turn (Reds that pop as it starts) fails the
    // run but is only left out; the run fails when nothing was solved at all.
    bool reported = std::any_of(candidates.begin(), candidates.end(), [](const cRCandidate& c) { return c.m_Solved; });
    if (status != 0)
        RShellWarning("The solver's run on %s ended with %d", stem.c_str(), status);
    if (!reported)
    {
        if (!keep)
            RShellDeleteFile(scratch.c_str());
        return 1;
    }

    // The kept levels, their optimum stored as their solution.
    std::vector<std::unique_ptr<cRLevelFile>> kept;
    {
        // The stores were released for the solver's run, so the boards are read back from the
        // scratch file, each still in its candidate's slot.
        cRToolLevelSet set;
        if (!LoadSetFromPath(*set, scratch, false))
            return 1;
        for (const cRCandidate& candidate : candidates)
        {
            const cRSolveResult& result = candidate.m_Result;
            // The limits on words and work come from the stored record. The test of the word count
            // is also what keeps the copy into m_Words within its array.
            if (!candidate.m_Solved || !result.m_Solved || !result.m_Exhaustive ||
                result.m_Actions < theme.m_ActionsMin || result.m_Actions > theme.m_ActionsMax ||
                result.m_Words.size() > RLEVELFILE_SOLUTION_WORDS || result.m_Work > RSOLUTION_STORED_WORK_MAX)
                continue;
            auto level = std::make_unique<cRLevelFile>();
            level->CopyFrom(set->m_Slots[candidate.m_Slot]);
            cRLevelSolution& solution = level->m_Solution;
            level->m_SolutionFlag = 1;
            // Count and work are stored in the spread form of SpreadBits7. Reading them needs the
            // reverse, as RunCompose does with PackBits7 when it sorts.
            solution.m_CountWord = SpreadBits7(uint32_t(result.m_Words.size()));
            solution.m_Work = uint16_t(SpreadBits7(uint32_t(result.m_Work)));
            solution.m_Zero = 0;
            Rstrlcpy(solution.m_Solver, sizeof(solution.m_Solver), RGENERATE_AUTHOR);
            std::copy(result.m_Words.begin(), result.m_Words.end(), solution.m_Words);
            kept.push_back(std::move(level));
        }
        // Each kept level passes the build's checks with its solution, in the scratch set's slot.
        for (size_t i = 0; i < kept.size();)
        {
            std::string error;
            // All of them take turns in slot 0, overwriting the scratch set. That does no harm, as
            // the kept levels are copies, and WriteLevelsText numbers them afresh.
            kept[i]->m_LevelID = 0;
            if (kept[i]->Encode() && CheckAuthoredLevel(0, error))
            {
                i++;
                continue;
            }
            printf("left out %s: %s\n", kept[i]->m_Name, error.c_str());
            kept.erase(kept.begin() + long(i));
        }
    }
    if (!keep)
        RShellDeleteFile(scratch.c_str());

    // The kept levels as a published text.
    const std::string path = out + ".txt";
    // With nothing kept no file is written, and an older text of the same name stays as it is.
    if (!kept.empty() &&
        !WriteLevelsText(path, theme.m_Name, "Generated from " + theme.m_Name + ", seed " + arguments[1], kept))
    {
        RShellError("Level text %s not written", path.c_str());
        return 1;
    }
    if (!kept.empty())
        printf("wrote %s\n", path.c_str());
    printf("kept %d of %d candidates in %.1f s\n", int(kept.size()), count, Seconds(started));
    return 0;
}

// Gathers the solved levels of several texts, keeps the hardest and writes them as one set. The
// arguments are the set's stem, its info, the output path and then the texts; the caller must pass
// at least the first three.
int RunCompose(const std::vector<std::string>& arguments)
{
    const std::string& stem = arguments[0];
    const std::string& info = arguments[1];
    const std::string& out = arguments[2];
    // Refused here because PutHeaderText would cut a longer text without a word. The sizes include
    // the ending zero.
    if (stem.size() >= RLEVELSET_HEADER_NAME_SIZE || info.size() >= RLEVELSET_HEADER_INFO_SIZE)
    {
        RShellError("A set stem is at most %d letters and its info at most %d", RLEVELSET_HEADER_NAME_SIZE - 1,
                    RLEVELSET_HEADER_INFO_SIZE - 1);
        return 1;
    }
    // Every solved level of the texts, each board once.
    std::vector<std::unique_ptr<cRLevelFile>> levels;
    std::set<uint64_t> boards;
    for (size_t t = 3; t < arguments.size(); t++)
    {
        // Each text is built in a set of its own that ends with this turn of the loop, so the
        // levels wanted are copied out before then.
        cRToolLevelSet set;
        if (!set->BuildBuiltinSet(arguments[t].c_str()))
        {
            RShellError("%s: refused", arguments[t].c_str());
            return 1;
        }
        for (int level = 0; level < set->LoadedLevelCount(); level++)
        {
            const cRLevelFile& record = set->m_Slots[level];
            // The board is noted last, only for levels that have a solution. An unsolved copy
            // therefore does not shut out a solved copy of the same board in a later text.
            if (!record.m_SolutionFlag || record.MoveCount() < 1 || !boards.insert(BoardHash(record)).second)
                continue;
            // What the build would refuse stays out.
            std::string error;
            if (!CheckAuthoredLevel(level, error))
            {
                RShellWarning("%s: level %d \"%s\" left out: %s", arguments[t].c_str(), level, record.m_Name,
                              error.c_str());
                continue;
            }
            levels.push_back(std::make_unique<cRLevelFile>());
            levels.back()->CopyFrom(record);
        }
    }
    if (levels.empty())
    {
        RShellError("No solved levels to make %s of", out.c_str());
        return 1;
    }
    // Sorted by Actions and then by work, which is unpacked first because the stored form is
    // spread. Levels equal in both keep the order of the texts.
    std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) {
        int actionsA = a->MoveCount(), actionsB = b->MoveCount();
        return actionsA != actionsB ? actionsA < actionsB
                                    : PackBits7(a->m_Solution.m_Work) < PackBits7(b->m_Solution.m_Work);
    });
    // The 24 hardest, easiest first: a set's levels should ask for some planning.
    std::vector<std::unique_ptr<cRLevelFile>> chosen;
    // The sort puts the easiest first, so the hardest are at the end: of 30 levels, 6 to 29 are
    // taken.
    size_t count = std::min<size_t>(levels.size(), RLEVELSET_LEVELS_MAX);
    for (size_t i = levels.size() - count; i < levels.size(); i++)
        chosen.push_back(std::move(levels[i]));
    if (count < RLEVELSET_LEVELS_MAX)
        RShellWarning("Only %d levels for %s", int(count), out.c_str());
    std::set<std::string> names;
    for (size_t i = 0; i < chosen.size(); i++)
    {
        cRLevelFile& level = *chosen[i];
        // Spreads 1 to 9 over a full set of 24: places 0 to 2 get 1, place 3 gets 1 + 27 / 24 = 2,
        // and place 23 gets 1 + 207 / 24 = 9. A smaller set stops lower, one of 12 at 5.
        level.m_Difficulty = 1 + int(i * RGENERATE_DIFFICULTY_MAX / RLEVELSET_LEVELS_MAX);
        // A name met before gets the first free numeral after it.
        const std::string base = level.m_Name;
        std::string name = base;
        static const std::string kNumerals[] = {" II", " III", " IV", " V", " VI", " VII", " VIII", " IX", " X"};
        for (const std::string& numeral : kNumerals)
        {
            // The first turn tests the bare name and later turns the numeral added before. A third
            // level of one name finds the name and its II taken and becomes III.
            if (names.count(name) == 0)
                break;
            name = base;
            // The name is shortened to leave room for the numeral; otherwise the copy into m_Name
            // could cut off the very part that tells two levels apart.
            name.resize(std::min(name.size(), size_t(RLEVELFILE_NAME_SIZE - 1) - numeral.size()));
            name += numeral;
        }
        names.insert(name);
        Rstrlcpy(level.m_Name, sizeof(level.m_Name), name.c_str());
    }
    // The order of chosen becomes the order of the set's levels, easiest first.
    if (!WriteLevelsText(out, stem, info, chosen))
    {
        RShellError("Level text %s not written", out.c_str());
        return 1;
    }
    printf("wrote %s levels %d\n", out.c_str(), int(chosen.size()));
    return 0;
}
