// The level generator's themes and candidate boards: the theme reader names the line that
// is wrong, every shipped theme reads, and a seed makes the same boards every time.

#include "tests/level/LevelTestSupport.h"

#include "LevelGenerate.h"
#include "LevelSetBuild.h"
#include "level/RLevelSet.h"
#include "level/level.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
    const char kTheme[] = "# a small theme\n"
                          "name Tiny\n"
                          "size 4 5 3 4\n"
                          "world 5   # the world\n"
                          "flags 0x31\n"
                          "flags2 4\n"
                          "actions 2 6\n"
                          "boards 500\n"
                          "glimmet 2 1 2 2\n"
                          "glimmet 18 2 3\n"
                          "home 1 0 1\n"
                          "\n"
                          "wall 0.1\n"
                          "hole 0.05\n"
                          "fence 0.05\n"
                          "ramp 0.1\n"
                          "slide 0.1\n"
                          "corner 0.1\n"
                          "cover 0.05\n"
                          "stone 0.05\n"
                          "first Tiny Small\n"
                          "second Room\n"
                          "inline 1\n";

    // The theme with line `line` (from 1) replaced.
    std::string WithLine(int line, const std::string& text)
    {
        std::istringstream in(kTheme);
        std::string out, read;
        for (int number = 1; std::getline(in, read); number++)
            out += (number == line ? text : read) + "\n";
        return out;
    }

    // The board as one string, for comparing: five characters for each square inside the level's
    // size, one for each plane, then the pattern cells. A 4 by 3 board gives 60 characters before
    // the pattern.
    std::string Squares(const cRLevelFile& level)
    {
        std::string planes;
        for (int x = 0; x < level.m_SizeX; x++)
            for (int y = 0; y < level.m_SizeY; y++)
            {
                // The planes are stored column by column with a fixed stride, whatever the level's
                // own size, so the square above (x, y) is the next entry and the next column
                // starts RLEVELFILE_SIZE_MAX further on.
                int i = x * RLEVELFILE_SIZE_MAX + y;
                for (const uint8_t* plane : {level.m_Tiles, level.m_Glimmets, level.m_Homes, level.m_Edges, level.m_Heights})
                    planes += char('a' + plane[i]);
            }
        // The length is given because the cells may be zero, and a zero would otherwise end the
        // string early.
        return planes + std::string(reinterpret_cast<const char*>(level.m_StaryPattern), RLEVELFILE_STARRY_CELLS);
    }
}

TEST(LevelTheme, AGoodThemeReadsWhole)
{
    cRLevelTheme theme;
    std::string error;
    ASSERT_TRUE(ReadLevelTheme(kTheme, theme, error)) << error;
    EXPECT_EQ(theme.m_Name, "Tiny");
    EXPECT_EQ(theme.m_WidthMin, 4);
    EXPECT_EQ(theme.m_WidthMax, 5);
    EXPECT_EQ(theme.m_DepthMin, 3);
    EXPECT_EQ(theme.m_DepthMax, 4);
    EXPECT_EQ(theme.m_World, 5);
    EXPECT_EQ(theme.m_LevelFlags, 0x31);
    EXPECT_EQ(theme.m_Flags2, 4);
    EXPECT_EQ(theme.m_ActionsMin, 2);
    EXPECT_EQ(theme.m_ActionsMax, 6);
    EXPECT_EQ(theme.m_Boards, 500);
    // Both glimmet lines and the home line end up in one list, in the order of the text.
    ASSERT_EQ(theme.m_Pieces.size(), 3u);
    EXPECT_EQ(theme.m_Pieces[0].m_Kind, 2);
    // The numbers of a glimmet line are kind, least count, greatest count and home, so 2 1 2 2 is
    // one or two of kind 2, each with home 2.
    EXPECT_EQ(theme.m_Pieces[0].m_Home, 2);
    EXPECT_EQ(theme.m_Pieces[1].m_Kind, 18);
    // The fourth number may be left out, which means no home.
    EXPECT_EQ(theme.m_Pieces[1].m_Home, 0);
    EXPECT_EQ(theme.m_Pieces[1].m_Max, 3);
    // A home line becomes a piece without a Glimmet: kind 0, with the line's first number as its
    // home.
    EXPECT_EQ(theme.m_Pieces[2].m_Kind, 0);
    EXPECT_EQ(theme.m_Pieces[2].m_Home, 1);
    EXPECT_FLOAT_EQ(theme.m_Density[RTHEME_WALL], 0.1f);
    EXPECT_FLOAT_EQ(theme.m_Density[RTHEME_RAMP], 0.1f);
    EXPECT_FLOAT_EQ(theme.m_Density[RTHEME_STONE], 0.05f);
    EXPECT_EQ(theme.m_First, (std::vector<std::string>{"Tiny", "Small"}));
    EXPECT_EQ(theme.m_Second, (std::vector<std::string>{"Room"}));
    EXPECT_FLOAT_EQ(theme.m_Inline, 1.0f);
}

// Each case spoils one line of a theme that otherwise reads, so the line number in the error can
// be checked against the line that was changed.
TEST(LevelTheme, EachBrokenLineIsNamed)
{
    struct Case
    {
        int line;             // of kTheme, replaced by text
        const char* text;
        const char* named;    // the start of the error
    };
    // The bad values lie just outside a limit, name a least above a greatest, give too few or too
    // many numbers, or are no number at all. A size of 27 is one more than the widest board, and
    // 1.5 and -0.1 fall outside a density's range of 0 to 1.
    const Case cases[] = {
        {2, "name", "line 2: name wants"},
        {2, "name A B", "line 2: name wants"},
        {3, "size 3 2 2 3", "line 3: size wants"},
        {3, "size 0 4 2 3", "line 3: size wants"},
        {3, "size 3 27 2 3", "line 3: size wants"},
        {3, "size 3 4 2", "line 3: size wants"},
        {4, "world 15", "line 4: world wants"},
        {4, "world five", "line 4: world wants"},
        {5, "flags 0x100", "line 5: flags wants"},
        {6, "flags2 -1", "line 6: flags2 wants"},
        {7, "actions 0 6", "line 7: actions wants"},
        {7, "actions 6 2", "line 7: actions wants"},
        {8, "boards 0", "line 8: boards wants"},
        {9, "glimmet 26 1 2", "line 9: glimmet wants"},
        {9, "glimmet 2 1 2 18", "line 9: glimmet wants"},
        {9, "glimmet 2 2 1", "line 9: glimmet wants"},
        {9, "glimmet 2 1", "line 9: glimmet wants"},
        {11, "home 0 1 1", "line 11: home wants"},
        {11, "home 1 1 1 1", "line 11: home wants"},
        {13, "wall 1.5", "line 13: wall wants"},
        {14, "hole -0.1", "line 14: hole wants"},
        {15, "fence x", "line 15: fence wants"},
        {16, "ramp", "line 16: ramp wants"},
        {13, "walls 0.1", "line 13: unknown word walls"},
        {21, "first", "line 21: first wants"},
        {23, "inline 1.01", "line 23: inline wants"},
        {22, "second Incomprehensibly", "line 22: name word Incomprehensibly is longer"},
        // What a theme lacks is named at the line after its end.
        {2, "", "line 24: no name"},
        {3, "", "line 24: no size"},
        {21, "", "line 24: no first or second"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        cRLevelTheme theme;
        std::string error;
        EXPECT_FALSE(ReadLevelTheme(WithLine(c.line, c.text), theme, error));
        // A search from the end that may start no later than position 0 can match just at the
        // beginning, so this asks whether the error starts with the given words and leaves the
        // rest of it free.
        EXPECT_EQ(error.rfind(c.named, 0), 0u) << error;
    }
    // No Glimmets at all.
    std::string none = kTheme;
    for (const char* line : {"glimmet 2 1 2 2\n", "glimmet 18 2 3\n"})
        none.erase(none.find(line), strlen(line));
    cRLevelTheme theme;
    std::string error;
    EXPECT_FALSE(ReadLevelTheme(none, theme, error));
    EXPECT_EQ(error, "line 22: no glimmet");
}

TEST(LevelTheme, EveryShippedThemeReads)
{
    int themes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QX_SOURCE_DIR) + "/tools/levelgen"))
    {
        // Files of other kinds may lie beside the themes and are not read as such.
        if (entry.path().extension() != ".txt")
            continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        cRLevelTheme theme;
        std::string error;
        EXPECT_TRUE(ReadLevelTheme(text.str(), theme, error)) << error;
        themes++;
    }
    // A folder without themes would run no check in the loop, so at least one must have been
    // found.
    EXPECT_GT(themes, 0);
}

// A board may depend on the theme, the seed and the index, and on nothing else. That lets a single
// candidate be made again by its index without making those before it.
TEST(LevelCandidates, ASeedMakesTheSameBoardsAndAnotherSeedOthers)
{
    cRLevelTheme theme;
    std::string error;
    ASSERT_TRUE(ReadLevelTheme(kTheme, theme, error)) << error;
    auto level = NewLevel();
    std::vector<std::string> first, again, other;
    for (int index = 0; index < 12; index++)
    {
        bool made = MakeCandidateLevel(theme, 7, index, *level);
        // An index that gives no board is recorded as a dash, so the lists stay aligned by index
        // and a refusal must be repeated just as a board must.
        first.push_back(made ? Squares(*level) + level->m_Name : "-");
    }
    // The second pass runs backwards into the same level object, and each result goes in at the
    // front to restore the order. A generator that carried random state from call to call, or left
    // squares of the last board behind, would give another list.
    for (int index = 11; index >= 0; index--)
    {
        bool made = MakeCandidateLevel(theme, 7, index, *level);
        again.insert(again.begin(), made ? Squares(*level) + level->m_Name : "-");
    }
    for (int index = 0; index < 12; index++)
    {
        bool made = MakeCandidateLevel(theme, 8, index, *level);
        other.push_back(made ? Squares(*level) + level->m_Name : "-");
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // Two indexes under one seed must differ as well, or the index would have no part in the
    // result.
    EXPECT_NE(first[0], first[1]);
}

TEST(LevelCandidates, BoardsKeepToTheTheme)
{
    cRLevelTheme theme;
    std::string error;
    ASSERT_TRUE(ReadLevelTheme(kTheme, theme, error)) << error;
    auto level = NewLevel();
    // These run over all the boards, for traits that a single board may lack; the counts that must
    // hold on each board are started anew inside the loop.
    int terraces = 0, made = 0, homes = 0, homesInLine = 0;
    for (int index = 0; index < 200; index++)
    {
        SCOPED_TRACE(index);
        // The generator may fail to fit the pieces, and the level then holds no board to judge.
        // The total of made boards is checked at the end so that skipping cannot hide a failure.
        if (!MakeCandidateLevel(theme, 3, index, *level))
            continue;
        made++;
        EXPECT_GE(level->m_SizeX, 4);
        EXPECT_LE(level->m_SizeX, 5);
        EXPECT_GE(level->m_SizeY, 3);
        EXPECT_LE(level->m_SizeY, 4);
        EXPECT_EQ(level->m_TextureWorld, 5);
        EXPECT_STREQ(level->m_Author, "Kelvaro Games");
        // A candidate is a board without a stored solution.
        EXPECT_FALSE(level->m_SolutionFlag);
        int golds = 0, goldHomes = 0, stary = 0, pattern = 0, silverHomes = 0;
        for (int x = 0; x < level->m_SizeX; x++)
            for (int y = 0; y < level->m_SizeY; y++)
            {
                int glimmet = level->Glimmet(x, y), home = level->Home(x, y), tile = level->Tile(x, y);
                // A comparison adds 1 when it holds and 0 when it does not.
                golds += glimmet == RGLIMMET_GOLD;
                stary += glimmet == RGLIMMET_STARY;
                goldHomes += home == 2;
                silverHomes += home == 1;
                terraces += level->Height(x, y) > 0;
                if (glimmet || home)
                {
                    // on a square that holds it: no wall, hole, ramp or stone, and no Glimmet on a home
                    EXPECT_TRUE(tile == RTILE_FLOOR || tile == RTILE_SLIDE ||
                                (tile >= RTILE_FLOOR_CORNER_FIRST && tile <= RTILE_SLIDE_CORNER_LAST))
                        << tile;
                    EXPECT_NE(level->Edge(x, y), RSQUARE_EDGE_STONE);
                    EXPECT_FALSE(glimmet && home);
                }
            }
        // A Gold Home is in the row or column of a Gold (unless neither lane nor line fitted).
        for (int x = 0; x < level->m_SizeX; x++)
            for (int y = 0; y < level->m_SizeY; y++)
                if (level->Home(x, y) == 2)
                {
                    bool inLine = false;
                    // One loop walks the row and the column together up to the largest size, and
                    // the size test comes first in each half so that no square outside the board
                    // is read. On a board 5 by 4, k = 4 still looks along the row but no longer
                    // along the column.
                    for (int k = 0; k < RLEVELFILE_SIZE_MAX; k++)
                        inLine |= (k < level->m_SizeX && level->Glimmet(k, y) == RGLIMMET_GOLD) ||
                                  (k < level->m_SizeY && level->Glimmet(x, k) == RGLIMMET_GOLD);
                    homes++;
                    homesInLine += inLine;
                }
        for (uint8_t cell : level->m_StaryPattern)
            pattern += cell;
        // The bounds are those of the theme: one or two Golds with a home each, two or three
        // Starys, and at most one loose home of kind 1.
        EXPECT_GE(golds, 1);
        EXPECT_LE(golds, 2);
        EXPECT_EQ(goldHomes, golds);
        EXPECT_LE(silverHomes, 1);
        EXPECT_GE(stary, 2);
        EXPECT_LE(stary, 3);
        // The pattern has as many cells set as there are Starys on the board, so three Starys go
        // with a sum of 3.
        EXPECT_EQ(pattern, stary);
    }
    EXPECT_GT(terraces, 0);
    // More than three quarters of the 200 indexes must give a board.
    EXPECT_GT(made, 150);
    // Over nine tenths of the homes must be in line, worked out in whole numbers: of 100 homes, 91
    // are enough and 90 are not. With no homes at all it fails, as 0 is not greater than 0.
    EXPECT_GT(homesInLine * 10, homes * 9);
}

TEST(LevelCandidates, PiecesThatDoNotFitAreRefused)
{
    cRLevelTheme theme;
    std::string error;
    // The reader accepts a board of one square, since the size itself is in range. Whether the
    // pieces fit is found out when a board is made.
    ASSERT_TRUE(ReadLevelTheme(WithLine(3, "size 1 1 1 1"), theme, error)) << error;
    auto level = NewLevel();
    // A Gold and its home cannot share the only square.
    EXPECT_FALSE(MakeCandidateLevel(theme, 1, 0, *level));
}

TEST(LevelCandidates, AGoldOnARowWithItsHomePassesTheBoardChecks)
{
    cRLevelTheme theme;
    std::string error;
    // A theme needs no more than these entries. The board is one row of three squares, so the Gold
    // and its home share a line wherever they are put.
    ASSERT_TRUE(ReadLevelTheme("name Row\nsize 3 3 1 1\nglimmet 2 1 1 2\nfirst A\nsecond Row\n", theme, error)) << error;
    cRToolLevelSet set;
    // The set has to be begun before Encode, which is not handed one, as the board check is not
    // either.
    BeginSetImage(*set, "Row", RLEVELSET_KIND_OWN);
    auto level = NewLevel();
    ASSERT_TRUE(MakeCandidateLevel(theme, 1, 0, *level));
    // The level's name is a word of the first list and a word of the second with a space between;
    // with one word in each there is a single possible name.
    EXPECT_STREQ(level->m_Name, "A Row");
    // The ID chooses the slot that Encode fills, and the check below is asked about slot 0.
    level->m_LevelID = 0;
    ASSERT_TRUE(level->Encode());
    // The board check leaves the solution out, which a candidate does not have yet; the full level
    // check would refuse this level for that.
    EXPECT_TRUE(CheckAuthoredBoard(0, error)) << error;
    // Without a goal the board check refuses it.
    ASSERT_TRUE(ReadLevelTheme("name Row\nsize 3 3 1 1\nglimmet 2 1 1\nfirst A\nsecond Row\n", theme, error)) << error;
    ASSERT_TRUE(MakeCandidateLevel(theme, 1, 0, *level));
    ASSERT_TRUE(level->Encode());
    EXPECT_FALSE(CheckAuthoredBoard(0, error));
    EXPECT_NE(error.find("no goal"), std::string::npos) << error;
}

// Three Reds must be laid nearly joined, so that a short push completes the group, but never
// joined already.
TEST(LevelCandidates, RedsAreLaidThreeToALaneThatOnePushCloses)
{
    cRLevelTheme theme;
    std::string error;
    ASSERT_TRUE(ReadLevelTheme("name Reds\nsize 6 6 6 6\nglimmet 6 3 3\nglimmet 2 1 1\ninline 1\nfirst A\nsecond B\n", theme,
                               error))
        << error;
    auto level = NewLevel();
    for (int index = 0; index < 50; index++)
    {
        SCOPED_TRACE(index);
        ASSERT_TRUE(MakeCandidateLevel(theme, 9, index, *level));
        std::vector<std::pair<int, int>> reds;
        for (int x = 0; x < level->m_SizeX; x++)
            for (int y = 0; y < level->m_SizeY; y++)
                if (level->Glimmet(x, y) == RGLIMMET_RED)
                    reds.push_back({x, y});
        // The pair loops below index three Reds, so another count has to stop the test here.
        ASSERT_EQ(reds.size(), 3u);
        // Two Reds side by side, the third one or two squares from one of them in a line:
        // one push closes the gap into a group of three.
        auto apart = [](std::pair<int, int> a, std::pair<int, int> b) {
            // The distance in steps along the grid, so 1 means side by side and a diagonal
            // neighbour is 2.
            return abs(a.first - b.first) + abs(a.second - b.second);
        };
        auto inLine = [](std::pair<int, int> a, std::pair<int, int> b) { return a.first == b.first || a.second == b.second; };
        int touching = 0, pushable = 0;
        for (int a = 0; a < 3; a++)
            for (int b = a + 1; b < 3; b++)
            {
                touching += apart(reds[a], reds[b]) == 1;
                // In a line, a distance of 2 leaves one square between the pair and 3 leaves two.
                pushable += inLine(reds[a], reds[b]) && (apart(reds[a], reds[b]) == 2 || apart(reds[a], reds[b]) == 3);
            }
        // Reds at x 0, 1 and 3 of a row are 1, 2 and 3 apart, which gives one touching pair and
        // two pushable ones. If the third is in line with just one of the two, a single pushable
        // pair is left, hence at least one. Three Reds already joined would have two touching
        // pairs and fail.
        EXPECT_TRUE(touching == 1 && pushable >= 1) << touching << " " << pushable;
    }
}
