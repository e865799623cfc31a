// The editor's area tools on the game: the size rule that keeps a level centred, the
// marked area's corners through the shifts, raising by button and wheel, the fill and the
// target box of a copy and a turn.

#include "tests/game/EditorFixture.h"

#include <string>

namespace
{
    class EditorAreaTest : public EditorFixture
    {
    protected:
        // A row 0 of that many squares: '#' a Wall, '.' empty.
        void Row(const std::string& squares)
        {
            Size((int)squares.size(), 1);
            for (int x = 0; x < (int)squares.size(); x++)
                Level().Square(x, 0)->m_Tile = squares[x] == '#' ? RTILE_WALL : RTILE_EMPTY;
        }
        std::string RowText()
        {
            std::string text;
            for (int x = 0; x < Level().m_Width; x++)
                text += Level().Square(x, 0)->m_Tile ? '#' : '.';
            return text;
        }
    };
}

TEST_F(EditorAreaTest, TheSizeRuleKeepsTheContentsCentred)
{
    struct Case
    {
        const char* before;
        bool grow;
        const char* after;
    };
    const Case cases[] = {
        // Both edges full: a shift towards +x only when the new width is odd.
        {"#########", true, "#########."},
        {"##########", true, ".##########"},
        // Only the last column empty: the shift leaves one on each side.
        {"#######.", true, ".#######."},
        // Only the first column empty: the new column goes after it.
        {".#######", true, ".#######."},
        // Both edges empty: odd new width shifts, even does not.
        {".##.", true, "..##."},
        {"..#..", true, "..#..."},
        // Shrinking drops an empty first column by shifting towards -x first.
        {".###.###", false, "###.###"},
        // An empty last column simply goes.
        {"#######.", false, "#######"},
        // Both edges full: an odd width shifts and loses the first column.
        {"#.#####.#", false, ".#####.#"},
        {"#.####.#", false, "#.####."},
        // At the limits nothing changes.
        {"###", false, "###"},
        {"########################", true, "########################"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.before) + (c.grow ? " grown" : " shrunk"));
        Row(c.before);
        MarkArea(1, 0, 2, 0);
        const bool limit = std::string(c.before) == c.after;
        Editor().ResizeLevel(false, c.grow);
        if (!limit)
            Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
        EXPECT_EQ(RowText(), c.after);
        // A size change clears the marked area; a click at the limit keeps it.
        EXPECT_EQ(Screen().m_AreaState, limit ? SCREEN_AREA_FINISHED : SCREEN_AREA_READY);
    }
}

TEST_F(EditorAreaTest, TheDepthFollowsTheSameRuleWithRows)
{
    Size(1, 8);
    for (int y = 0; y < 7; y++)
        Level().Square(0, y)->m_Tile = RTILE_WALL;
    Editor().ResizeLevel(true, true);
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    EXPECT_EQ(Level().m_Depth, 9);
    EXPECT_EQ(Level().Square(0, 0)->m_Tile, RTILE_EMPTY);
    EXPECT_EQ(Level().Square(0, 7)->m_Tile, RTILE_WALL);
    EXPECT_EQ(Level().Square(0, 8)->m_Tile, RTILE_EMPTY);
    Click(Editor().m_Depth, true);
    EXPECT_EQ(Level().m_Depth, 8);
    EXPECT_EQ(Text(Editor().m_Depth), "D 08");
}

TEST_F(EditorAreaTest, TheAreaMovesWithItsContentsAndIsClearedWhenItLeavesTheLevel)
{
    Size(8, 8);
    // ← three times from the right edge: x2 stays at the edge while x1 follows.
    MarkArea(5, 2, 7, 3);
    const int expectedX1[] = {6, 7};
    for (int x1 : expectedX1)
    {
        Click(Editor().m_Arrows[0]);
        ASSERT_EQ(Screen().m_AreaState, SCREEN_AREA_FINISHED);
        EXPECT_EQ(Screen().m_AreaStartColumn, x1);
        EXPECT_EQ(Screen().m_AreaEndColumn, 7);
    }
    Click(Editor().m_Arrows[0]);
    EXPECT_EQ(Screen().m_AreaState, SCREEN_AREA_READY);

    // → and ↓ at the other edges: the low corner stays at 0.
    MarkArea(0, 0, 1, 1);
    Click(Editor().m_Arrows[1]);
    EXPECT_EQ(Screen().m_AreaStartColumn, 0);
    EXPECT_EQ(Screen().m_AreaEndColumn, 0);
    Click(Editor().m_Arrows[3]);
    EXPECT_EQ(Screen().m_AreaStartRow, 0);
    EXPECT_EQ(Screen().m_AreaEndRow, 0);
    ASSERT_EQ(Screen().m_AreaState, SCREEN_AREA_FINISHED);
    Click(Editor().m_Arrows[1]);
    EXPECT_EQ(Screen().m_AreaState, SCREEN_AREA_READY);

    // ↑ moves the contents with the area.
    Level().Square(3, 3)->m_Tile = RTILE_WALL;
    MarkArea(3, 3, 3, 3);
    Click(Editor().m_Arrows[2]);
    EXPECT_EQ(Level().Square(3, 4)->m_Tile, RTILE_WALL);
    EXPECT_EQ(Level().Square(3, 3)->m_Tile, RTILE_EMPTY);
    EXPECT_EQ(Screen().m_AreaStartRow, 4);
}

TEST_F(EditorAreaTest, RaisingWorksOnTheAreaTheSquareUnderThePointerOrTheWholeLevel)
{
    Size(4, 4);
    cREditorInput wheel = {};
    wheel.m_Wheel = 1.0f;

    MarkArea(0, 0, 1, 0);
    Click(Editor().m_Raise);
    EXPECT_EQ(Level().Square(0, 0)->m_Height, 1.0f);
    EXPECT_EQ(Level().Square(1, 0)->m_Height, 1.0f);
    EXPECT_EQ(Level().Square(2, 0)->m_Height, 0.0f);
    EXPECT_EQ(Screen().m_AreaState, SCREEN_AREA_FINISHED);

    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    Pick(3, 3);
    Step(wheel);
    EXPECT_EQ(Level().Square(3, 3)->m_Height, 1.0f);
    EXPECT_EQ(Level().Square(3, 2)->m_Height, 0.0f);

    // Off the level the wheel raises every square; backwards it lowers them, never below 0.
    Step(wheel);
    for (int x = 0; x < 4; x++)
        for (int y = 0; y < 4; y++)
            EXPECT_EQ(Level().Square(x, y)->m_Height, (x == 3 && y == 3) || (y == 0 && x < 2) ? 2.0f : 1.0f);
    wheel.m_Wheel = -1.0f;
    Step(wheel);
    Step(wheel);
    EXPECT_EQ(Level().Square(2, 2)->m_Height, 0.0f);
    EXPECT_EQ(Level().Square(0, 0)->m_Height, 0.0f);

    // With an area marked the wheel raises the area, not the square under the pointer.
    MarkArea(2, 2, 3, 2);
    Pick(0, 0);
    wheel.m_Wheel = 1.0f;
    Step(wheel);
    EXPECT_EQ(Level().Square(2, 2)->m_Height, 1.0f);
    EXPECT_EQ(Level().Square(3, 2)->m_Height, 1.0f);
    EXPECT_EQ(Level().Square(0, 0)->m_Height, 0.0f);
    EXPECT_EQ(Screen().m_AreaState, SCREEN_AREA_FINISHED);
}

TEST_F(EditorAreaTest, FillWithTheRampTurnsRampsAndLaysItOnEverythingElse)
{
    Size(4, 4);
    Level().Square(1, 1)->m_Tile = 12;
    Level().Square(2, 1)->m_Tile = RTILE_FLOOR;
    Level().Square(3, 3)->m_Tile = RTILE_FLOOR;
    Editor().m_Brush = REDITOR_BRUSH_RAMP;
    Editor().m_Preview.m_Variant = 12;
    MarkArea(1, 1, 2, 2);
    Click(Editor().m_Fill);
    EXPECT_EQ(Level().Square(1, 1)->m_Tile, 14);
    for (auto [x, y] : {std::pair{2, 1}, {1, 2}, {2, 2}})
        EXPECT_EQ(Level().Square(x, y)->m_Tile, 12) << x << ", " << y;
    EXPECT_EQ(Level().Square(3, 3)->m_Tile, RTILE_FLOOR);
    EXPECT_EQ(Level().Square(0, 0)->m_Tile, RTILE_EMPTY);
}

TEST_F(EditorAreaTest, TheTargetBoxShowsWhereACopyOrATurnLands)
{
    Size(8, 8);
    Level().Square(1, 1)->m_Tile = RTILE_WALL;
    MarkArea(1, 1, 3, 2);
    const cRBodMatrix& box = Screen().m_SecondLayer;
    struct Case
    {
        bool ctrl, alt;
        float dx, dz;
    };
    for (const Case& c : {Case{true, false, -2.0f, -1.0f}, Case{false, true, 1.0f, -2.0f}})
    {
        SCOPED_TRACE(c.ctrl ? "copy" : "turn");
        Pick(6, 6);
        cREditorInput input = {};
        input.m_Ctrl = c.ctrl;
        input.m_Alt = c.alt;
        Step(input);
        ASSERT_TRUE(box.m_Flags & RBOD_ACTIVE);
        const cRVector at = Level().Square(6, 6)->Position();
        EXPECT_FLOAT_EQ(box.m_Matrix.m[12], at.x + c.dx);
        EXPECT_FLOAT_EQ(box.m_Matrix.m[14], at.z + c.dz);
        EXPECT_NEAR(box.m_Matrix.m[0], c.alt ? 0.0f : 1.0f, 0.01f);
    }
    // The press copies: the corner (x2, y2) lands on the square.
    Pick(6, 6);
    cREditorInput press = Ctrl();
    press.m_Pressed = true;
    press.m_Held = true;
    Step(press);
    EXPECT_EQ(Level().Square(4, 5)->m_Tile, RTILE_WALL);
    EXPECT_EQ(Level().Square(1, 1)->m_Tile, RTILE_WALL);
    // Without CTRL or ALT, or with no square under the pointer, the box is gone.
    Pick(6, 6);
    Step();
    EXPECT_FALSE(box.m_Flags & RBOD_ACTIVE);
    Screen().m_Picked = nullptr;
    Step(Ctrl());
    EXPECT_FALSE(box.m_Flags & RBOD_ACTIVE);
}
