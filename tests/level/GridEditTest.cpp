// The editor's whole-grid edits and its undo stack.

#include "GridTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class GridEditTest : public LevelTest
{
protected:
    // Every square of the array gets codes that say where it started: tile and Glimmet
    // by column and row, the home by both.
    void PaintByPosition()
    {
        for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
            for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
            {
                cRSquare* square = m_Level->Square(x, y);
                square->m_Tile = RTILE_FLOOR;
                square->m_Glimmet = x;
                square->m_Home = y;
                square->m_Marker = 1 + (x + y) % 24;
                square->m_Edge = 0;
                square->m_Height = (float)((x + y) % 6);
            }
    }
    static bool Vacated(const cRSquare& square)
    {
        return square.m_Tile == RTILE_EMPTY && square.m_Glimmet == 0 && square.m_Edge == 0 && square.m_Home == 0 &&
               square.m_Marker == RMARKER_NONE && square.m_Height == 0.0f;
    }
    void MarkArea(int x1, int y1, int x2, int y2)
    {
        m_Host.m_AreaMarked = true;
        m_Host.m_Area[0] = x1;
        m_Host.m_Area[1] = y1;
        m_Host.m_Area[2] = x2;
        m_Host.m_Area[3] = y2;
    }
};

TEST_F(GridEditTest, ShiftsOfTheWholeGrid)
{
    m_Level->m_Width = 26;
    m_Level->m_Depth = 26;
    PaintByPosition();
    m_Level->ShiftMinusX();
    for (int x = 0; x < 25; x++)
        EXPECT_EQ(m_Level->Square(x, 3)->m_Glimmet, x + 1);
    for (int y = 0; y < 26; y++)
        EXPECT_TRUE(Vacated(*m_Level->Square(25, y))) << y;

    PaintByPosition();
    m_Level->ShiftPlusX();
    for (int x = 1; x < 26; x++)
        EXPECT_EQ(m_Level->Square(x, 3)->m_Glimmet, x - 1);
    for (int y = 0; y < 26; y++)
        EXPECT_TRUE(Vacated(*m_Level->Square(0, y))) << y;

    PaintByPosition();
    m_Level->ShiftMinusY();
    for (int y = 0; y < 25; y++)
        EXPECT_EQ(m_Level->Square(4, y)->m_Home, y + 1);
    EXPECT_TRUE(Vacated(*m_Level->Square(4, 25)));

    PaintByPosition();
    m_Level->ShiftPlusY();
    for (int y = 1; y < 26; y++)
        EXPECT_EQ(m_Level->Square(4, y)->m_Home, y - 1);
    EXPECT_TRUE(Vacated(*m_Level->Square(4, 0)));
}

TEST_F(GridEditTest, ShiftsOfAMarkedArea)
{
    m_Level->m_Width = 8;
    m_Level->m_Depth = 8;
    PaintByPosition();
    MarkArea(2, 1, 5, 2);
    m_Level->ShiftMinusX();
    EXPECT_EQ(m_Level->Square(1, 1)->m_Glimmet, 2);   // column 2 moved onto column 1
    EXPECT_EQ(m_Level->Square(4, 2)->m_Glimmet, 5);
    EXPECT_TRUE(Vacated(*m_Level->Square(5, 1)));
    EXPECT_EQ(m_Level->Square(1, 3)->m_Glimmet, 1);   // rows outside stay
    EXPECT_EQ(m_Level->Square(5, 3)->m_Glimmet, 5);

    // At the level's last column the area loses its last column to stay inside.
    PaintByPosition();
    MarkArea(4, 0, 7, 0);
    m_Level->ShiftPlusX();
    EXPECT_EQ(m_Level->Square(7, 0)->m_Glimmet, 6);
    EXPECT_EQ(m_Level->Square(5, 0)->m_Glimmet, 4);
    EXPECT_TRUE(Vacated(*m_Level->Square(4, 0)));
    // Beyond the level the placement after the edit clears the tile and the Glimmet and
    // leaves the marker.
    EXPECT_EQ(m_Level->Square(8, 0)->m_Glimmet, 0);
    EXPECT_EQ(m_Level->Square(8, 0)->m_Marker, 9);
}

TEST_F(GridEditTest, MirrorsSwapAndRemapTheOrientedCodes)
{
    struct
    {
        bool m_X;
        int m_Tile, m_Mirrored;
    } tiles[] = {
        {true, 4, 5}, {true, 6, 7}, {true, 8, 9},   {true, 11, 10}, {true, 13, 14}, {true, 12, 12},
        {true, 16, 17}, {true, 19, 18}, {true, 20, 21}, {true, 23, 22}, {true, 1, 1},
        {false, 4, 7}, {false, 5, 6}, {false, 8, 11}, {false, 10, 9}, {false, 12, 15}, {false, 13, 13},
        {false, 16, 19}, {false, 17, 18}, {false, 20, 23}, {false, 22, 21},
    };
    struct
    {
        bool m_X;
        int m_Edge, m_Mirrored;
    } edges[] = {{true, 3, 4}, {true, 4, 3}, {true, 2, 2}, {true, 7, 7}, {false, 2, 5}, {false, 5, 2}, {false, 3, 3}};

    m_Level->m_Width = 8;
    m_Level->m_Depth = 8;
    for (const auto& test : tiles)
    {
        // The middle of a 3-wide area stays in place, its codes remapped all the same.
        MarkArea(2, 2, 4, 4);
        m_Level->Square(3, 3)->m_Tile = test.m_Tile;
        // The placement after the edit refits a wall corner to its open sides, so its
        // neighbours open the sides it names; mirrored with it they name the mirrored corner.
        static const bool kOpen[4][4] = {{true, true, false, false}, {true, false, true, false},
                                         {false, false, true, true}, {false, true, false, true}};
        const bool corner = test.m_Tile >= RTILE_WALL_CORNER_FIRST && test.m_Tile <= RTILE_WALL_CORNER_LAST;
        for (int side = 0; side < RSQUARE_SIDES; side++)
            m_Level->Neighbour(*m_Level->Square(3, 3), side)->m_Tile =
                corner && !kOpen[test.m_Tile - RTILE_WALL_CORNER_FIRST][side] ? RTILE_FLOOR : RTILE_EMPTY;
        if (test.m_X)
            m_Level->MirrorX();
        else
            m_Level->MirrorY();
        EXPECT_EQ(m_Level->Square(3, 3)->m_Tile, test.m_Mirrored) << test.m_Tile << (test.m_X ? " x" : " y");
    }
    for (const auto& test : edges)
    {
        MarkArea(2, 2, 4, 4);
        m_Level->Square(3, 3)->m_Edge = test.m_Edge;
        if (test.m_X)
            m_Level->MirrorX();
        else
            m_Level->MirrorY();
        EXPECT_EQ(m_Level->Square(3, 3)->m_Edge, test.m_Mirrored) << test.m_Edge << (test.m_X ? " x" : " y");
    }

    // Without an area the level's own columns are mirrored.
    m_Host.m_AreaMarked = false;
    PaintByPosition();
    m_Level->Square(0, 5)->m_Tile = 4;
    m_Level->MirrorX();
    EXPECT_EQ(m_Level->Square(7, 5)->m_Glimmet, 0);
    EXPECT_EQ(m_Level->Square(7, 5)->m_Tile, 5);
    EXPECT_EQ(m_Level->Square(0, 5)->m_Glimmet, 7);
    EXPECT_EQ(m_Level->Square(8, 5)->m_Glimmet, 0);   // cleared by the placement, not mirrored
    EXPECT_EQ(m_Level->Square(8, 5)->m_Marker, 14);
}

TEST_F(GridEditTest, QuarterTurnsAndTheRegionCopy)
{
    m_Level->m_Width = 10;
    m_Level->m_Depth = 10;
    PaintByPosition();
    m_Level->Square(2, 3)->m_Tile = 4;
    m_Level->Square(2, 3)->m_Edge = 2;
    m_Level->Square(4, 5)->m_Tile = 12;
    m_Level->Square(3, 4)->m_Edge = 3;

    // Turning (2, 3)-(4, 5) onto (2, 5): the corner (4, 5) lands on the target.
    MarkArea(2, 3, 4, 5);
    m_Level->RotateRegion(2, 5);
    EXPECT_EQ(m_Level->Square(2, 5)->m_Glimmet, 4);
    EXPECT_EQ(m_Level->Square(2, 5)->m_Home, 5);
    EXPECT_EQ(m_Level->Square(2, 5)->m_Tile, 14);   // 12 turns to 14
    EXPECT_EQ(m_Level->Square(4, 3)->m_Glimmet, 2); // (2, 3) goes to (2 + 2 - 0, 5 - 2 + 0)
    EXPECT_EQ(m_Level->Square(4, 3)->m_Tile, 5);
    EXPECT_EQ(m_Level->Square(4, 3)->m_Edge, 4);
    EXPECT_EQ(m_Level->Square(3, 4)->m_Edge, 2);    // the middle turns in place: 3 to 2

    // Four turns give back every code.
    PaintByPosition();
    m_Level->Square(2, 3)->m_Tile = 9;
    m_Level->Square(3, 5)->m_Tile = 21;
    m_Level->Square(4, 4)->m_Edge = 5;
    m_Level->Square(3, 3)->m_Tile = 17;
    // As the editor leaves it: placed, so the wall among floors is a plain wall again.
    m_Level->PlaceCellModels(1);
    std::vector<int> before;
    for (int i = 0; i < RLEVEL_SQUARES; i++)
    {
        const cRSquare& square = m_Level->m_Squares[i];
        before.insert(before.end(), {square.m_Tile, square.m_Glimmet, square.m_Edge, square.m_Home, square.m_Marker,
                                     (int)square.m_Height});
    }
    for (int turn = 0; turn < 4; turn++)
        m_Level->RotateRegion(2, 5);
    std::vector<int> after;
    for (int i = 0; i < RLEVEL_SQUARES; i++)
    {
        const cRSquare& square = m_Level->m_Squares[i];
        after.insert(after.end(), {square.m_Tile, square.m_Glimmet, square.m_Edge, square.m_Home, square.m_Marker,
                                   (int)square.m_Height});
    }
    EXPECT_EQ(after, before);

    // A copy puts the area's far corner on the target and skips what falls outside.
    PaintByPosition();
    MarkArea(1, 1, 3, 2);
    m_Level->Square(3, 2)->m_Tile = 6;
    m_Level->CopyRegionTo(9, 9);
    EXPECT_EQ(m_Level->Square(9, 9)->m_Glimmet, 3);
    EXPECT_EQ(m_Level->Square(9, 9)->m_Home, 2);
    EXPECT_EQ(m_Level->Square(9, 9)->m_Tile, 6);    // no remapping
    EXPECT_EQ(m_Level->Square(7, 8)->m_Glimmet, 1);
    EXPECT_EQ(m_Level->Square(7, 8)->m_Home, 1);
    m_Level->CopyRegionTo(0, 0);                    // only the far corner lands inside
    EXPECT_EQ(m_Level->Square(0, 0)->m_Glimmet, 3);
    EXPECT_EQ(m_Level->Square(0, 0)->m_Home, 2);
}

TEST_F(GridEditTest, RaisingClampsTheHeight)
{
    m_Level->m_Width = 8;
    m_Level->m_Depth = 8;
    m_Level->Square(2, 2)->m_Height = 4.5f;
    m_Level->Square(3, 3)->m_Height = 1.0f;
    m_Level->Square(4, 4)->m_Height = 0.5f;
    m_Level->RaiseCells(3, 3, 2, 2, 1.0f);          // corners in either order
    EXPECT_EQ(m_Level->Square(2, 2)->m_Height, 5.0f);
    EXPECT_EQ(m_Level->Square(3, 3)->m_Height, 2.0f);
    EXPECT_EQ(m_Level->Square(2, 3)->m_Height, 1.0f);
    EXPECT_EQ(m_Level->Square(4, 4)->m_Height, 0.5f);
    m_Level->RaiseCells(4, 4, 4, 4, -2.0f);
    EXPECT_EQ(m_Level->Square(4, 4)->m_Height, 0.0f);
}

TEST_F(GridEditTest, UndoStack)
{
    m_Level->ClearUndo();
    m_Level->m_Width = 8;
    m_Level->m_Depth = 8;
    m_Level->Square(1, 1)->m_Tile = RTILE_FLOOR;
    m_Level->PushUndo();
    EXPECT_EQ(m_Level->m_UndoCount, 1);
    EXPECT_EQ(m_Level->m_UndoFlag, 1);
    m_Level->PushUndo();                             // nothing changed
    EXPECT_EQ(m_Level->m_UndoCount, 1);

    m_Level->Square(1, 1)->m_Tile = RTILE_WALL;
    m_Level->PushUndo();
    EXPECT_EQ(m_Level->m_UndoCount, 2);
    EXPECT_EQ(m_Level->m_UndoFlag, 0);
    strcpy(m_Level->m_Name, "LEVEL NAME");
    m_Level->PushUndo();                             // a name differing in case only
    EXPECT_EQ(m_Level->m_UndoCount, 2);

    m_Level->Square(1, 1)->m_Height = 2.5f;
    m_Level->m_Width = 9;
    m_Level->PushUndo();
    EXPECT_EQ(m_Level->m_UndoCount, 3);
    m_Level->PopUndo();                              // right after a push: the state before the edit
    EXPECT_EQ(m_Level->Square(1, 1)->m_Tile, RTILE_WALL);
    EXPECT_EQ(m_Level->Square(1, 1)->m_Height, 0.0f);
    EXPECT_EQ(m_Level->m_Width, 8);
    m_Level->PopUndo();
    EXPECT_EQ(m_Level->Square(1, 1)->m_Tile, RTILE_FLOOR);
    EXPECT_EQ(m_Level->m_UndoFlag, 1);
    m_Level->PopUndo();                              // the first snapshot is never given up
    EXPECT_EQ(m_Level->m_UndoCount, 1);
    EXPECT_EQ(m_Level->Square(1, 1)->m_Tile, RTILE_FLOOR);
}

TEST_F(GridEditTest, AFullUndoStackDropsItsOldestSnapshot)
{
    m_Level->ClearUndo();
    m_Level->m_Width = 26;
    m_Level->m_Depth = 26;
    // Snapshot n holds the number n in square (n mod 26, n / 26)'s Glimmet.
    for (int n = 0; n <= RLEVEL_UNDO_MAX; n++)
    {
        m_Level->Square(n % 26, (n / 26) % 26)->m_Glimmet = 1 + n % 25;
        m_Level->PushUndo();
    }
    EXPECT_EQ(m_Level->m_UndoCount, RLEVEL_UNDO_MAX);
    for (int n = 0; n < RLEVEL_UNDO_MAX + 5; n++)
        m_Level->PopUndo();
    // The base is now what the second push recorded: square (0, 0) painted, (1, 0) too.
    EXPECT_EQ(m_Level->m_UndoCount, 1);
    EXPECT_EQ(m_Level->Square(0, 0)->m_Glimmet, 1);
    EXPECT_EQ(m_Level->Square(1, 0)->m_Glimmet, 2);
    EXPECT_EQ(m_Level->Square(2, 0)->m_Glimmet, 0);
}

}   // namespace
