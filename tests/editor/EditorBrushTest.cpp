// The editor's brushes on a grid of their own: what painting one square writes into its
// codes and whether the drag stays armed, picking a brush from a square, the brush cycle,
// the keys, the Family button and the walls made round a level.

#include "editor/REditor.h"

#include "tests/level/GridTestSupport.h"
#include "shell/RInput.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // The order of the members matters, because the tables below fill this struct by position: {1,
    // 4, 6, 3, 5} is tile 1, glimmet 4, edge 6, home 3, marker 5.
    struct Codes
    {
        int tile, glimmet, edge, home, marker;
    };

    // All five codes are compared, so a brush that writes the right tile but also disturbs, say,
    // the home fails its row.
    bool operator==(const Codes& a, const Codes& b)
    {
        return a.tile == b.tile && a.glimmet == b.glimmet && a.edge == b.edge && a.home == b.home &&
               a.marker == b.marker;
    }

    // GoogleTest picks this up when EXPECT_EQ fails and prints the codes by name. Without it the
    // message would show raw bytes.
    std::ostream& operator<<(std::ostream& out, const Codes& c)
    {
        return out << "{tile " << c.tile << ", glimmet " << c.glimmet << ", edge " << c.edge << ", home " << c.home
                   << ", marker " << c.marker << "}";
    }

    const int N = RMARKER_NONE;

    class EditorBrushTest : public LevelTest
    {
    protected:
        // The base set-up runs first because the level comes from it. The editor and its preview
        // are then wired by hand with plain pointers: the fixture keeps the level, and the preview
        // points back at the editor that holds it.
        void SetUp() override
        {
            LevelTest::SetUp();
            Size(8, 8);
            m_Editor = std::make_unique<cREditor>();
            m_Editor->m_Level = m_Level.get();
            m_Editor->m_Preview.m_Editor = m_Editor.get();
            m_Editor->m_Preview.m_PaintingEnabled = 1;
            // With no marker on the 8 by 8 grid at the start, a marker found later comes from the
            // test's own Set or from a paint.
            for (int x = 0; x < 8; x++)
                for (int y = 0; y < 8; y++)
                    m_Level->Square(x, y)->m_Marker = N;
        }

        // Writes the codes straight into the square, past the editor's rules, so a test can start
        // from states such as two Gold Leaders at once. The square's ball record is left as it
        // was.
        void Set(cRSquare& s, const Codes& c)
        {
            s.m_Tile = c.tile;
            s.m_Glimmet = c.glimmet;
            s.m_Edge = c.edge;
            s.m_Home = c.home;
            s.m_Marker = c.marker;
        }
        static Codes Get(const cRSquare& s) { return {s.m_Tile, s.m_Glimmet, s.m_Edge, s.m_Home, s.m_Marker}; }

        // Sets the fields directly instead of choosing the brush through the editor, so no default
        // variant is filled in and a test controls exactly what PaintCell sees.
        void Brush(int brush, int variant = 0)
        {
            m_Editor->m_Brush = brush;
            m_Editor->m_Preview.m_Variant = variant;
        }
        // One paint of the square with the left button pressed this tick, or dragged over it.
        void PaintAt(cRSquare& s, bool pressed, bool ctrl = false)
        {
            // The whole input is reset so that a button or CTRL from an earlier paint can't leak
            // into this one.
            m_Editor->m_Input = {};
            m_Editor->m_Input.m_Pressed = pressed;
            m_Editor->m_Input.m_Ctrl = ctrl;
            // Armed again before each paint, so its value afterwards tells what this one paint
            // did: still set if the brush left it alone, 0 if it disarmed the drag.
            m_Editor->m_DragArmed = 1;
            m_Editor->PaintCell(s);
        }

        std::unique_ptr<cREditor> m_Editor;
    };
}

// Each row is one independent paint. A brush that lays tiles is expected to leave the drag armed
// so it can run on over more squares, while a placed or removed item disarms it.
TEST_F(EditorBrushTest, EachBrushWritesItsCodesAndArmsOrDisarmsTheDrag)
{
    struct Case
    {
        const char* what;
        int brush, variant;
        bool ctrl, pressed;
        Codes before, after;
        // The drag state expected after the paint. False doesn't imply a change: Green pressed on
        // a Wall leaves the codes alone and still disarms.
        bool armed;
    };
    // A shape brush lays its variant on a foreign tile, but a press on its own kind turns it: with
    // Floor Corner and variant 7, tile 1 becomes 7, tile 7 wraps to 4 and tile 6 becomes 7. Slide
    // Corner does the same in 8 to 11, so tile 5 counts as foreign and becomes 11. Item brushes
    // toggle: Green on glimmet 0 or 8 gives 4, and on 4 gives 0.
    const Case cases[] = {
        {"Empty clears all but the marker", 0, 0, false, true, {1, 4, 6, 3, 5}, {0, 0, 0, 0, 5}, true},
        {"Wall clears all but the marker", 1, 0, false, true, {1, 4, 6, 3, 5}, {3, 0, 0, 0, 5}, true},
        {"Floor clears the marker too", 2, 0, false, true, {2, 4, 3, 3, 5}, {1, 0, 0, 0, N}, true},
        {"Floor with CTRL keeps the items", 2, 0, true, true, {2, 4, 3, 3, 5}, {1, 4, 3, 3, 5}, true},
        {"Slide keeps the marker", 4, 0, false, false, {1, 4, 3, 3, 5}, {2, 0, 0, 0, 5}, true},
        {"Slide with CTRL keeps the items", 4, 0, true, false, {1, 4, 3, 3, 5}, {2, 4, 3, 3, 5}, true},
        {"Floor Corner lays its variant", 3, 7, false, true, {1, 0, 0, 0, N}, {7, 0, 0, 0, N}, true},
        {"Floor Corner turns 7 to 4", 3, 7, false, true, {7, 0, 0, 0, N}, {4, 0, 0, 0, N}, true},
        {"Floor Corner turns 6 to 7", 3, 7, false, true, {6, 0, 0, 0, N}, {7, 0, 0, 0, N}, true},
        {"Floor Corner dragged keeps the tile, clears the Glimmet", 3, 7, false, false, {1, 4, 0, 0, N},
         {1, 0, 0, 0, N}, true},
        {"Slide Corner turns 11 to 8", 5, 11, false, true, {11, 0, 0, 0, N}, {8, 0, 0, 0, N}, true},
        {"Slide Corner on a Floor Corner lays its variant", 5, 11, false, true, {5, 0, 0, 0, N}, {11, 0, 0, 0, N},
         true},
        {"Ramp lays its variant", 6, 12, false, true, {1, 4, 0, 3, N}, {12, 0, 0, 0, N}, true},
        {"Ramp turns 12 to 14", 6, 12, false, true, {12, 0, 0, 0, N}, {14, 0, 0, 0, N}, true},
        {"Ramp turns 13 to 12", 6, 12, false, true, {13, 0, 0, 0, N}, {12, 0, 0, 0, N}, true},
        {"Ramp drops a cover, keeps a fence", 6, 12, false, false, {12, 0, 6, 0, N}, {12, 0, 0, 0, N}, true},
        {"Ramp keeps a fence", 6, 12, false, false, {12, 0, 3, 0, N}, {12, 0, 3, 0, N}, true},
        {"Ramp with CTRL keeps the Glimmet", 6, 12, true, true, {1, 4, 0, 0, N}, {12, 4, 0, 0, N}, true},
        {"Fence turns round a Floor from none", 7, 0, false, true, {1, 0, 0, 0, N}, {1, 0, 2, 0, N}, false},
        {"Fence turns 5 to 3 on a Slide", 7, 0, false, true, {2, 0, 5, 0, N}, {2, 0, 3, 0, N}, false},
        {"Fence stands on a Ramp's fixed side", 7, 0, false, true, {13, 0, 0, 0, N}, {13, 0, 4, 0, N}, false},
        {"Fence on corner 4 goes from 3 to 2", 7, 0, false, true, {4, 0, 3, 0, N}, {4, 0, 2, 0, N}, false},
        {"Fence on corner 8 goes to 3", 7, 0, false, true, {8, 0, 4, 0, N}, {8, 0, 3, 0, N}, false},
        {"Fence on corner 9 goes from 2 to 4", 7, 0, false, true, {9, 0, 2, 0, N}, {9, 0, 4, 0, N}, false},
        {"Fence on corner 7 goes to 5", 7, 0, false, true, {7, 0, 0, 0, N}, {7, 0, 5, 0, N}, false},
        {"Fence never replaces a Cover", 7, 0, false, true, {1, 0, 6, 0, N}, {1, 0, 6, 0, N}, false},
        {"Fence on a Wall does nothing and keeps the drag", 7, 0, false, false, {3, 0, 0, 0, N}, {3, 0, 0, 0, N},
         true},
        {"Fence with CTRL removes a fence", 7, 0, true, true, {1, 0, 4, 0, N}, {1, 0, 0, 0, N}, false},
        {"Fence with CTRL keeps a Stone and the drag", 7, 0, true, false, {1, 0, 7, 0, N}, {1, 0, 7, 0, N}, true},
        {"Cover on a Floor", 31, 0, false, true, {1, 0, 0, 0, N}, {1, 0, 6, 0, N}, false},
        {"Cover on a Cover takes it off", 31, 0, false, true, {1, 0, 6, 0, N}, {1, 0, 0, 0, N}, false},
        {"Stone replaces a fence on a Slide Corner", 35, 0, false, true, {9, 0, 3, 0, N}, {9, 0, 7, 0, N}, false},
        {"Cover on a Ramp does nothing", 31, 0, false, false, {12, 0, 0, 0, N}, {12, 0, 0, 0, N}, true},
        {"Green on a Floor", 12, 0, false, true, {1, 0, 0, 0, N}, {1, 4, 0, 0, N}, false},
        {"Green on a Green takes it off", 12, 0, false, true, {1, 4, 0, 0, N}, {1, 0, 0, 0, N}, false},
        {"Green replaces a Blue", 12, 0, false, true, {1, 8, 0, 0, N}, {1, 4, 0, 0, N}, false},
        {"Green leaves kind 11 alone", 12, 0, false, true, {1, 11, 0, 0, N}, {1, 11, 0, 0, N}, false},
        {"Green on a Wall does nothing", 12, 0, false, true, {3, 0, 0, 0, N}, {3, 0, 0, 0, N}, false},
        {"Green on a wall corner does nothing", 12, 0, false, true, {17, 0, 0, 0, N}, {17, 0, 0, 0, N}, false},
        {"Green on a Ramp", 12, 0, false, true, {14, 0, 0, 0, N}, {14, 4, 0, 0, N}, false},
        {"Family of three", 28, 0, false, true, {1, 0, 0, 0, N}, {1, 17, 0, 0, N}, false},
        {"Gold on a Silver", 8, 0, false, true, {1, 1, 0, 0, N}, {1, 2, 0, 0, N}, false},
        {"Gold on a Gold takes it off", 8, 0, false, true, {1, 2, 0, 0, N}, {1, 0, 0, 0, N}, false},
        {"Gold on the Gold Leader takes it off", 8, 0, false, true, {1, 3, 0, 0, N}, {1, 0, 0, 0, N}, false},
        {"Gold with CTRL makes the Leader", 8, 0, true, true, {1, 2, 0, 0, N}, {1, 3, 0, 0, N}, false},
        {"Green Home on a Floor", 13, 0, false, true, {1, 0, 0, 0, N}, {1, 0, 0, 3, N}, false},
        {"Green Home on a Green Home takes it off", 13, 0, false, true, {1, 0, 0, 3, N}, {1, 0, 0, 0, N}, false},
        {"Green Home replaces a Gold Home", 13, 0, false, true, {2, 0, 0, 2, N}, {2, 0, 0, 3, N}, false},
        {"A home on a Ramp does nothing", 13, 0, false, true, {12, 0, 0, 0, N}, {12, 0, 0, 0, N}, false},
        {"Scenery places the shop home", 41, 0, false, true, {1, 0, 0, 0, N}, {1, 0, 0, RHOME_SHOP, N}, false},
        {"Marker 5 on any tile", 54, 0, false, true, {0, 0, 0, 0, N}, {0, 0, 0, 0, 5}, false},
        {"Marker 5 on marker 5 takes it off", 54, 0, false, true, {1, 0, 0, 0, 5}, {1, 0, 0, 0, N}, false},
        {"The script button's brush paints nothing", 49, 0, false, true, {1, 4, 3, 3, 5}, {1, 4, 3, 3, 5}, true},
        {"No brush paints nothing", REDITOR_BRUSH_NONE, 0, false, true, {1, 4, 3, 3, 5}, {1, 4, 3, 3, 5}, true},
        {"A brush past the table paints nothing", 74, 0, false, true, {1, 4, 3, 3, 5}, {1, 4, 3, 3, 5}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One square serves every row. That works because Set overwrites all five codes before
        // each paint.
        cRSquare& s = *At(3, 3);
        Set(s, c.before);
        Brush(c.brush, c.variant);
        PaintAt(s, c.pressed, c.ctrl);
        EXPECT_EQ(Get(s), c.after);
        EXPECT_EQ(m_Editor->m_DragArmed != 0, c.armed);
    }
}

TEST_F(EditorBrushTest, APaintedGlimmetRestsAndAnUnlinkedRecordIsReported)
{
    cRSquare& s = *At(2, 2);
    Set(s, {1, 0, 0, 0, N});
    // Set doesn't touch the ball, so its state is put to a known value here. Otherwise
    // RBALL_FROZEN below might be left over instead of coming from the paint.
    s.m_Ball.m_State = RBALL_NONE;
    Brush(12);
    // Has to exist before the paint, or the message would be logged with nothing capturing it.
    LogCapture log;
    PaintAt(s, true);
    EXPECT_EQ(s.m_Glimmet, 4);
    EXPECT_EQ(s.m_Ball.m_State, RBALL_FROZEN);
    EXPECT_NE(log.Text().find("No ball"), std::string::npos);
}

// Unlike the single paints above, the square isn't reset between steps, so each result is the
// start of the next paint and a wrong turn throws off the rest of the row.
TEST_F(EditorBrushTest, RepeatedPressesAndDragsFollowTheirCycles)
{
    struct Case
    {
        const char* what;
        int brush, variant;
        Codes start;
        bool pressed;
        std::vector<int> values;   // the tile, or for the Fence the edge, after each paint
    };
    // The Fence row goes through edges 0, 2, 4, 5, 3 and back to 2, so the fifth press closes the
    // ring. The Ramp order is 12, 14, 15, 13, 12, not numeric. The last row drags: a Slide Corner
    // brush passing over tile 2 leaves it 2 both times instead of laying 11.
    const Case cases[] = {
        {"Floor Corner pressed three times on a Floor", 3, 7, {1, 0, 0, 0, N}, true, {7, 4, 5}},
        {"Fence pressed five times on a Floor", 7, 0, {1, 0, 0, 0, N}, true, {2, 4, 5, 3, 2}},
        {"Ramp pressed round", 6, 12, {12, 0, 0, 0, N}, true, {14, 15, 13, 12}},
        {"Slide Corner dragged leaves a Slide", 5, 11, {2, 0, 0, 0, N}, false, {2, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cRSquare& s = *At(1, 1);
        Set(s, c.start);
        Brush(c.brush, c.variant);
        for (int value : c.values)
        {
            PaintAt(s, c.pressed);
            // The Fence turns the edge and leaves the tile alone, so its row is checked against
            // another code than the shape brushes.
            EXPECT_EQ(c.brush == REDITOR_BRUSH_FENCE ? s.m_Edge : s.m_Tile, value);
        }
    }
}

TEST_F(EditorBrushTest, WithCtrlAnEmptySquareTakesNoBrush)
{
    // Starts at the no-brush value so that it is covered along with the real brushes.
    for (int brush = REDITOR_BRUSH_NONE; brush < REDITOR_BRUSHES; brush++)
    {
        SCOPED_TRACE(brush);
        cRSquare& s = *At(4, 4);
        Set(s, {0, 0, 0, 0, N});
        // Variant 12 is a Ramp shape, given to every brush alike. It doesn't matter here, since
        // nothing may be laid.
        Brush(brush, 12);
        PaintAt(s, true, true);
        // The extra parentheses are needed: the preprocessor would otherwise split the braced list
        // at its commas and pass too many arguments to the macro.
        EXPECT_EQ(Get(s), (Codes{0, 0, 0, 0, N}));
    }
}

TEST_F(EditorBrushTest, TheLeaderStandsOnOneSquareAndAMarkerOnOne)
{
    // Two Leaders are set up on purpose, one of them also holding marker 7. Making a third must
    // turn both back to Gold, so the editor can't stop its search at the first one it finds.
    Set(*At(0, 0), {1, 3, 0, 0, 7});
    Set(*At(5, 5), {1, 3, 0, 0, N});
    Set(*At(2, 6), {1, 0, 0, 0, N});
    Brush(REDITOR_BRUSH_GOLD);
    PaintAt(*At(2, 6), true, true);
    int leaders = 0;
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++)
            leaders += At(x, y)->m_Glimmet == RGLIMMET_LEADER;
    EXPECT_EQ(leaders, 1);
    EXPECT_EQ(At(2, 6)->m_Glimmet, RGLIMMET_LEADER);
    EXPECT_EQ(At(0, 0)->m_Glimmet, RGLIMMET_GOLD);
    EXPECT_EQ(At(5, 5)->m_Glimmet, RGLIMMET_GOLD);

    // Marker brushes run in order from marker 1, so the first plus 6 paints marker 7. Painting it
    // at (2, 6) must take it away from (0, 0).
    Brush(REDITOR_BRUSH_MARKER_FIRST + 6);
    PaintAt(*At(2, 6), true);
    EXPECT_EQ(At(2, 6)->m_Marker, 7);
    EXPECT_EQ(At(0, 0)->m_Marker, N);
}

// Successive picks go through what the square holds and skip what is absent, with the tile last,
// then start over. In the first row marker 3 gives brush 52, edge 3 the Fence 7, glimmet 4 Green
// 12 and tile 1 Floor 2, then 52 again.
TEST_F(EditorBrushTest, RightClicksOnOneSquareCycleItsItems)
{
    struct Case
    {
        const char* what;
        Codes codes;
        std::vector<int> brushes;
    };
    // Several codes can share a brush: the Gold Leader, glimmet 3, gives the Gold brush 8, and
    // wall corner 18 gives the Wall brush 1. Kind 11 has no brush to pick, so the cycle passes
    // over it to the tile.
    const Case cases[] = {
        {"marker, fence, Glimmet, tile and round again", {1, 4, 3, 0, 3}, {52, 7, 12, 2, 52}},
        {"home, cover, Gold Leader, Slide Corner", {8, 3, 6, 15, N}, {43, 31, 8, 5}},
        {"a bare Ramp gives the Ramp each time", {13, 0, 0, 0, N}, {6, 6}},
        {"Stone and a wall corner", {18, 0, 7, 0, N}, {35, 1, 35}},
        {"a Glimmet of kind 11 gives its tile", {1, 11, 0, 0, N}, {2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cRSquare& s = *At(6, 1);
        Set(s, c.codes);
        // All rows use the same square, so without this the next row would carry on in the cycle
        // of the one before.
        m_Editor->m_Preview.m_LastPicked = nullptr;
        m_Editor->m_Input = {};
        for (int brush : c.brushes)
        {
            m_Editor->PickFromSquare(s);
            EXPECT_EQ(m_Editor->m_Brush, brush);
        }
    }
    // The tile picked becomes the shape variant the corner brushes lay.
    Set(*At(6, 1), {10, 0, 0, 0, N});
    m_Editor->m_Preview.m_LastPicked = nullptr;
    m_Editor->PickFromSquare(*At(6, 1));
    EXPECT_EQ(m_Editor->m_Brush, REDITOR_BRUSH_SLIDE_CORNER);
    EXPECT_EQ(m_Editor->m_Preview.m_Variant, 10);
    // Another square starts the cycle again.
    Set(*At(6, 2), {1, 4, 3, 0, 3});
    // This pick just moves the last picked square away from (6, 1); its own result isn't checked.
    m_Editor->PickFromSquare(*At(6, 2));
    m_Editor->PickFromSquare(*At(6, 1));
    EXPECT_EQ(m_Editor->m_Brush, REDITOR_BRUSH_SLIDE_CORNER);
}

TEST_F(EditorBrushTest, TheBrushCycleWrapsAndStartsTheShapesWithTheirVariants)
{
    struct Case
    {
        int from;
        bool next;
        int brush, variant;
    };
    // Brushes 0 to 73 form a ring, so stepping back from 0 gives 73. The shapes get the same
    // starting variant from either side: Floor Corner has 7 whether reached from 2 or from 4. A
    // variant of -1 means the step must leave the field as it was.
    const Case cases[] = {{0, false, 73, -1}, {73, true, 0, -1},  {2, true, 3, 7},   {4, true, 5, 11},
                          {5, true, 6, 12},   {7, false, 6, 12},  {4, false, 3, 7},  {6, false, 5, 11},
                          {-1, true, 0, -1},  {49, true, 50, -1}, {50, false, 49, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << (c.next ? " next" : " previous"));
        // No shape has variant -1, so a value that is still -1 afterwards shows that the step
        // didn't write it.
        Brush(c.from, -1);
        if (c.next)
            m_Editor->NextBrush();
        else
            m_Editor->PreviousBrush();
        EXPECT_EQ(m_Editor->m_Brush, c.brush);
        EXPECT_EQ(m_Editor->m_Preview.m_Variant, c.variant);
    }
}

TEST_F(EditorBrushTest, KeysChooseBrushesAndTogglePairs)
{
    struct Case
    {
        int from;
        int key;
        int brush, variant;
    };
    // Upper and lower case act alike. A key for a pair goes to its first brush from elsewhere and
    // to the other when pressed again: 'f' leads from 0 to 2, then 3, then back to 2. 'y' goes
    // round four brushes, 26 to 29. The Ramp has no partner, so 'r' stays on 6, and keys without a
    // brush change nothing.
    const Case cases[] = {
        {5, ' ', 0, -1},  {0, 'f', 2, -1},  {2, 'f', 3, 7},   {3, 'f', 2, -1},  {0, 's', 4, -1},  {4, 'S', 5, 11},
        {0, 'w', 1, -1},  {0, 'r', 6, 12},  {6, 'r', 6, 12},  {0, 't', 7, -1},  {0, 'x', 31, -1}, {0, 'i', 35, -1},
        {0, 'p', 32, -1}, {0, 'm', 33, -1}, {0, 'd', 30, -1}, {0, 'j', 38, -1}, {0, '1', 48, -1}, {0, '8', 34, -1},
        {0, 'o', 39, -1}, {39, 'o', 40, -1}, {40, 'o', 39, -1}, {0, 'y', 26, -1}, {26, 'y', 27, -1},
        {27, 'y', 28, -1}, {28, 'y', 29, -1}, {29, 'y', 26, -1}, {0, 'g', 8, -1}, {8, 'G', 9, -1}, {9, 'g', 8, -1},
        {10, 'v', 11, -1}, {0, 'e', 12, -1}, {14, 'b', 15, -1}, {16, 'c', 17, -1}, {18, 'z', 19, -1},
        {20, 'u', 21, -1}, {22, 'a', 23, -1}, {24, 'n', 25, -1}, {42, 'l', 43, -1}, {44, 'q', 45, -1},
        {46, 'k', 47, -1}, {36, 'h', 37, -1}, {12, '?', 12, -1}, {12, RKEY_RETURN, 12, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        Brush(c.from, -1);
        m_Editor->KeyBrush(c.key);
        EXPECT_EQ(m_Editor->m_Brush, c.brush);
        EXPECT_EQ(m_Editor->m_Preview.m_Variant, c.variant);
    }
}

TEST_F(EditorBrushTest, TheFamilyButtonCyclesItsSizesAndTheRowGivesItsVariant)
{
    const cREditorBrushButton& family = gEditorBrushButtons[0][28];
    // The row is found by its position in the table, so the test stops here if another button sits
    // there; the checks below would mean nothing.
    ASSERT_EQ(family.m_Brush, REDITOR_BRUSH_FAMILY);
    Brush(0);
    // The button goes round three sizes and returns from 28 to 26, whereas the 'y' key goes on to
    // 29.
    for (int brush : {26, 27, 28, 26})
    {
        m_Editor->ChooseButtonBrush(family);
        EXPECT_EQ(m_Editor->m_Brush, brush);
    }
    const cREditorBrushButton& ramp = gEditorBrushButtons[1][6];
    // Brush(0) above left the variant at 0, so the 12 checked below must come from choosing this
    // row.
    m_Editor->ChooseButtonBrush(ramp);
    EXPECT_EQ(m_Editor->m_Brush, REDITOR_BRUSH_RAMP);
    EXPECT_EQ(m_Editor->m_Preview.m_Variant, 12);
}

TEST_F(EditorBrushTest, BothButtonTablesHoldEveryButtonBrushOnce)
{
    for (const auto& table : gEditorBrushButtons)
    {
        // Counted afresh for each table, so a button missing from one can't be made up for by a
        // double in the other. The count is indexed by the row's brush, which must therefore lie
        // from 0 to below REDITOR_BRUSHES.
        std::vector<int> seen(REDITOR_BRUSHES, 0);
        for (const cREditorBrushButton& row : table)
            seen[row.m_Brush]++;
        for (int brush = 0; brush <= 48; brush++)
        {
            SCOPED_TRACE(brush);
            // No button for the families of two and three or the shop home.
            EXPECT_EQ(seen[brush], brush == 27 || brush == 28 || brush == 41 ? 0 : 1);
        }
    }
}

TEST_F(EditorBrushTest, AutoWallsCloseTheLevelRoundItsTilesEvenWithCtrlHeld)
{
    // The level shrinks after the editor was wired to it. Squares beyond the new size can still be
    // reached through At, which the check outside the level relies on.
    Size(4, 3);
    for (int x = 0; x < 4; x++)
        for (int y = 0; y < 3; y++)
            Set(*At(x, y), {0, 0, 0, 0, N});
    Set(*At(0, 0), {1, 0, 0, 0, N});
    Set(*At(3, 2), {3, 0, 0, 0, N});
    Set(*At(5, 0), {1, 0, 0, 0, N});   // outside the level: no walls round it
    m_Editor->m_Input = {};
    // An empty square takes no brush while CTRL is held, so walls can appear only if AutoWalls
    // drops CTRL first. The checks at the end expect it to stay dropped and the Wall brush to stay
    // chosen.
    m_Editor->m_Input.m_Ctrl = true;
    m_Editor->AutoWalls();
    // The Floor at (0, 0) gets walls on its three neighbours, the diagonal one included. The Wall
    // at (3, 2) gets none, since a wall doesn't need closing in.
    const char* expected[3] = {"FWEE", "WWEE", "EEEW"};   // by row, x from 0
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++)
        {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const char want = expected[y][x];
            EXPECT_EQ(At(x, y)->m_Tile, want == 'F' ? RTILE_FLOOR : want == 'W' ? RTILE_WALL : RTILE_EMPTY);
        }
    EXPECT_EQ(m_Editor->m_Brush, REDITOR_BRUSH_WALL);
    EXPECT_FALSE(m_Editor->m_Input.m_Ctrl);
    // This square touches the Floor at (5, 0), so it would have become a wall if tiles outside the
    // level counted.
    EXPECT_EQ(At(4, 0)->m_Tile, RTILE_EMPTY);
}

TEST(EditorTextTest, NumbersGoIntoTheLabelsDigits)
{
    struct Case
    {
        const char* text;
        int n;
        const char* result;
    };
    // The first run of digits is overwritten in place and keeps its length: a short number is
    // padded with zeros, a long one loses its leading digits, so 123 in two places gives 23 and 12
    // in one gives 2. Later digits stay, as the 9 in "M 0 of 9" does, and a text without digits is
    // unchanged.
    const Case cases[] = {{"L 24", 10, "L 10"}, {"L 24", 3, "L 03"},   {"W 24", 3, "W 03"},
                          {"L 24", 123, "L 23"}, {"World 10", 5, "World 05"}, {"Diff", 4, "Diff"},
                          {"D 8x", 12, "D 2x"},  {"M 0 of 9", 6, "M 6 of 9"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A writable copy is needed because the function changes the text where it stands, and the
        // table holds string literals.
        char text[32];
        snprintf(text, sizeof(text), "%s", c.text);
        cREditor::SetNumberInText(text, c.n);
        EXPECT_STREQ(text, c.result);
    }
}

TEST(EditorTextTest, TileFamilies)
{
    struct Case
    {
        int a, b;
        bool same;
    };
    // Tiles 20 and 23 count as Floor, 16 and 19 as Wall, whichever side they are passed on.
    // Corners match just their own shape, so 4 and 5 differ. Being equal isn't enough either: 24
    // doesn't match itself.
    const Case cases[] = {{1, 1, true},   {1, 20, true},  {23, 1, true},   {1, 2, false},  {3, 16, true},
                          {19, 3, true},  {3, 1, false},  {16, 20, false}, {4, 4, true},   {4, 5, false},
                          {12, 12, true}, {24, 24, false}, {0, 0, true},   {2, 2, true},   {20, 3, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(cREditor::IsSameTileFamily(c.a, c.b), c.same);
    }
}
