// The level grid's outside marks and the square under a world point.

#include "level/level.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    // Rows of the picture are grid rows (y), characters are columns (x): '.' empty,
    // '#' floor, 'W' wall, 'C' a wall corner (16).
    std::unique_ptr<cRLevel> LevelOf(const std::vector<std::string>& rows)
    {
        // Only the size and the tile codes are filled in; no models are placed and no connectivity
        // is built, so the tests rest on these alone.
        auto level = std::make_unique<cRLevel>();
        level->m_Depth = (int)rows.size();
        // The first row sets the width, so there must be at least one row and none may be shorter
        // than it.
        level->m_Width = (int)rows[0].size();
        for (int y = 0; y < level->m_Depth; y++)
            for (int x = 0; x < level->m_Width; x++)
            {
                const char c = rows[y][x];
                level->Square(x, y)->m_Tile = c == '#' ? RTILE_FLOOR : c == 'W' ? RTILE_WALL : c == 'C' ? 16 : RTILE_EMPTY;
            }
        return level;
    }

    // '0' reachable ground, '-' the rest, in the picture's layout.
    std::vector<std::string> Marks(cRLevel& level)
    {
        std::vector<std::string> out;
        for (int y = 0; y < level.m_Depth; y++)
        {
            std::string row;
            // Any mark other than 0 becomes '-', so a failed comparison prints as pictures.
            for (int x = 0; x < level.m_Width; x++)
                row += level.Square(x, y)->m_Outside == 0 ? '0' : '-';
            out.push_back(row);
        }
        return out;
    }
}

// In the ring of floors each grid corner is cut off from the others by the rim, so the flood has
// to start from all of them. Walls have no rim, so the hole inside their ring stays unmarked only
// because the flood can't pass them.
TEST(FloodTest, OnlyEmptyGroundReachableFromTheBorderAndClearOfTheFloorsIsMarked)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> grid, marks;
    } cases[] = {
        {"a floor in an open field keeps a rim of its four neighbours",
         {".......", ".......", "...#...", ".......", "......."},
         {"0000000", "000-000", "00---00", "000-000", "0000000"}},
        {"a hole inside a ring of floors is not reached; the diagonal corners stay clear",
         {"......", ".####.", ".#..#.", ".####.", "......"},
         {"0----0", "------", "------", "------", "0----0"}},
        {"walls are not solid for the rim but still block the flood",
         {"......", ".WWWW.", ".W..W.", ".WWWW.", "......"},
         {"000000", "0----0", "0----0", "0----0", "000000"}},
        {"a wall corner counts as a wall",
         {"....", ".C..", "...."},
         {"0000", "0-00", "0000"}},
        {"ground reached only through a gap in the walls",
         {"WWWWW", "W...W", "W.W.W", "W...W", "WW.WW", "....."},
         {"-----", "-000-", "-0-0-", "-000-", "--0--", "00000"}},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto level = LevelOf(c.grid);
        level->FloodFromBorder();
        EXPECT_EQ(Marks(*level), c.marks);
    }
}

TEST(FloodTest, TheSquareUnderAPointCountsWholeSquaresFromTheGridsLowerEdges)
{
    auto level = LevelOf({"####", "####", "####"});
    // Square (0, 0) stands at (-1.5, 0, -1): the grid reaches from x -2 to 2 and z -1.5 to 1.5.
    for (int x = 0; x < 4; x++)
        for (int y = 0; y < 3; y++)
        {
            // Positions are set by hand, as no placement has run: elements 12 and 14 are x and z,
            // and y stays 0.
            cRMatrix& m = level->Square(x, y)->m_Node.m_Matrix;
            m.SetIdentity();
            m.m[12] = -1.5f + (float)x;
            m.m[14] = -1.0f + (float)y;
        }
    struct Case
    {
        // Lower edges belong to the grid and upper ones don't. For x 0.1, z 0: 0.1 + 2 = 2.1 gives
        // column 2 and 0 + 1.5 gives row 1. At x 2.0 the column would be 4, past the last.
        float x, z;
        int column, row;   // -1: none
    } cases[] = {
        {-1.5f, -1.0f, 0, 0}, {1.9f, 1.4f, 3, 2}, {0.1f, 0.0f, 2, 1}, {2.0f, 0.0f, -1, -1},
        {0.0f, 1.5f, -1, -1}, {-2.0f, -1.5f, 0, 0}, {-3.5f, 0.0f, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        // The squares stand at y 0 and the point at 7, so the height must play no part.
        cRSquare* square = level->CellAtPosition({c.x, 7.0f, c.z});
        // Handled apart so that Square() is not asked for column -1.
        if (c.column < 0)
            EXPECT_EQ(square, nullptr);
        else
            EXPECT_EQ(square, level->Square(c.column, c.row));
    }
}
