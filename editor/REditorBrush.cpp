/*
 * Keeps the editor's current brush, a number that stands for a tile, an edge, a Glimmet, a home or
 * a script marker, and applies it to the level. Buttons, keys, the next and previous cycle or a
 * pick from a square set m_Brush, and for shaped tiles m_Preview.m_Variant; ShowBrush then swaps
 * the preview models and the caption to match. PaintCell reads the same two values together with
 * the state in m_Input and changes one square. Lookup functions translate between brush numbers
 * and what a square stores, in both directions, so the two sides must agree.
 */
#include "editor/REditor.h"

#include "core/RBorder.h"
#include "level/level.h"
#include "play/RPlayWorld.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RString.h"

#include <cctype>
#include <cmath>

#define REDITOR_NONE_CAPTION "Empty>'SPACE'"
// The preview's place in front of the camera: (-7.55, 5.6, 20) × 0.77 along its axes.
#define REDITOR_PREVIEW_RIGHT -5.8135f
#define REDITOR_PREVIEW_UP 4.312f
#define REDITOR_PREVIEW_FORWARD 15.4f
#define REDITOR_PREVIEW_COVER_DROP 0.616f
#define REDITOR_PREVIEW_LEAN 0.6f         // radians the pieces lean back about the view's first axis

namespace
{
    // Indexed by brush number, so the order is tied to the case numbers in the functions below:
    // entry 8 is Gold and BrushGlimmet(8) gives gold. Entry 49, between Flopsy and Script 1, is
    // null, and BrushCaption passes that null on.
    const char* const kCaptions[REDITOR_BRUSHES] = {
        "Empty>'SPACE'", "Wall>'W'", "Floor>'F'", "Floor Corner>'FF'", "Slide>'S'", "Slide Corner>'SS'", "Ramp>'R'",
        "Fence>'T'", "Gold>'G'", "Gold Home>'GG'", "Silver>'V'", "Silver Home>'VV'", "Green>'E'", "Green Home>'EE'",
        "Blue>'B'", "Blue Home>'BB'", "Cyan>'C'", "Cyan Home>'CC'", "Bronze>'Z'", "Bronze Home>'ZZ'",
        "Green Fungate>'U'", "Green Fungate Home>'UU'", "Red Fungate>'A'", "Red Fungate Home>'AA'", "Magnate>'N'",
        "Magnate Home>'NN'", "Family>'Y'", "Family>'YY'", "Family>'YYY'", "Family Home>'YYYY'", "Red>'D'",
        "Cover>'X'", "Purple>'P'", "Mine>'M'", "Stary>'8'", "Stone>'I'", "Ghost>'H'", "Ghost Home>'HH'",
        "Energy>'J'", "Flob>'O'", "Flob Home>'OO'", "Scenery>'Z'", "Verezu>'L'", "Verezu Home>'LL'", "Oldy>'Q'",
        "Oldie Home>'QQ'", "Oldette>'K'", "Oldette Home>'KK'", "Flopsy>'1'", nullptr, "Script 1", "Script 2",
        "Script 3", "Script 4", "Script 5", "Script 6", "Script 7", "Script 8", "Script 9", "Script 10", "Script 11",
        "Script 12", "Script 13", "Script 14", "Script 15", "Script 16", "Script 17", "Script 18", "Script 19",
        "Script 20", "Script 21", "Script 22", "Script 23", "Script 24"};

    // The Glimmet kind a brush places, 0 for a brush that places none.
    int BrushGlimmet(int brush)
    {
        // Some numbers cross over and must match GlimmetBrush in reverse: brush 26 gives kind 16
        // and brush 27 gives kind 15. RGLIMMET_LEADER has no case, because PaintCell makes a
        // leader from the gold brush with CTRL.
        switch (brush)
        {
        case 8: return RGLIMMET_GOLD;
        case 10: return 1;
        case 12: return 4;
        case 14: return 8;
        case 16: return 7;
        case 18: return 9;
        case 20: return 12;
        case 22: return 13;
        case 24: return 14;
        case 26: return 16;
        case 27: return 15;
        case 28: return 17;
        case 30: return 6;
        case 32: return 5;
        case 33: return 10;
        case 34: return 18;
        case 36: return 19;
        case 38: return 20;
        case 39: return 21;
        case 42: return 22;
        case 44: return 23;
        case 46: return 24;
        case 48: return 25;
        default: return 0;
        }
    }

    // The home a brush places, 0 for a brush that places none.
    int BrushHome(int brush)
    {
        switch (brush)
        {
        case 9: return 2;
        case 11: return 1;
        case 13: return 3;
        case 15: return 4;
        case 17: return 5;
        case 19: return 6;
        case 21: return 7;
        case 23: return 8;
        case 25: return 9;
        case 29: return 10;
        case 37: return 12;
        case 40: return 13;
        case 41: return RHOME_SHOP;
        case 43: return 15;
        case 45: return 16;
        case 47: return 17;
        default: return 0;
        }
    }

    // The brush of a home, of a Glimmet kind and of a tile; -1 for none.
    int HomeBrush(int home)
    {
        static const int8_t kBrushes[RHOME_KINDS] = {-1, 11, 9, 13, 15, 17, 19, 21, 23, 25, 29, -1, 37, 40, 41, 43, 45, 47};
        return home > 0 && home < RHOME_KINDS ? kBrushes[home] : -1;
    }

    int GlimmetBrush(int kind)
    {
        // The reverse of BrushGlimmet, indexed by kind. Kinds 2 and 3 both give brush 8, so two
        // kinds are picked up as the gold brush; kind 11 has no brush.
        static const int8_t kBrushes[RGLIMMET_KINDS] = {-1, 10, 8,  8,  12, 32, 30, 16, 14, 18, 33, -1, 20,
                                                        22, 24, 27, 26, 28, 34, 36, 38, 39, 42, 44, 46, 48};
        return kind > 0 && kind < RGLIMMET_KINDS ? kBrushes[kind] : -1;
    }

    int TileBrush(int tile)
    {
        if (tile == RTILE_EMPTY)
            return REDITOR_BRUSH_EMPTY;
        if (tile == RTILE_SLIDE)
            return REDITOR_BRUSH_SLIDE;
        if (tile == RTILE_WALL || (tile >= RTILE_WALL_CORNER_FIRST && tile <= RTILE_WALL_CORNER_LAST))
            return REDITOR_BRUSH_WALL;
        if (tile >= RTILE_FLOOR_CORNER_FIRST && tile <= RTILE_FLOOR_CORNER_LAST)
            return REDITOR_BRUSH_FLOOR_CORNER;
        if (tile >= RTILE_SLIDE_CORNER_FIRST && tile <= RTILE_SLIDE_CORNER_LAST)
            return REDITOR_BRUSH_SLIDE_CORNER;
        if (tile >= RTILE_RAMP_FIRST && tile <= RTILE_RAMP_LAST)
            return REDITOR_BRUSH_RAMP;
        // Open corners count as floor: picking one gives the plain floor brush, although
        // PickFromSquare still stores the exact tile as the variant.
        if (tile == RTILE_FLOOR || (tile >= RTILE_OPEN_CORNER_FIRST && tile <= RTILE_OPEN_CORNER_LAST))
            return REDITOR_BRUSH_FLOOR;
        return -1;
    }

    bool OnWallOrNothing(int tile)
    {
        return tile == RTILE_EMPTY || tile == RTILE_WALL || (tile >= RTILE_WALL_CORNER_FIRST && tile <= RTILE_WALL_CORNER_LAST);
    }

    // A corner brush pressed again turns the corner a quarter; the first press lays the variant.
    int TurnedTile(int tile, int first, int variant, const int (&next)[4])
    {
        // The table is indexed by the offset within the family but holds full tile numbers. For
        // the floor corners, tile 5 has offset 1 and next[1] is 6.
        if (tile >= first && tile < first + 4)
            return next[tile - first];
        return variant;
    }

    // The shape variant a brush chosen from the cycle or a key starts with.
    void ArriveAt(int brush, int32_t* variant)
    {
        // The same start tiles stand in the button table's rows for these three brushes. Other
        // brushes leave the variant as it was, since neither PaintCell nor ShowBrush reads it for
        // them.
        if (brush == REDITOR_BRUSH_RAMP)
            *variant = 12;
        else if (brush == REDITOR_BRUSH_FLOOR_CORNER)
            *variant = 7;
        else if (brush == REDITOR_BRUSH_SLIDE_CORNER)
            *variant = 11;
    }
}

const char* cREditor::BrushCaption(int brush)
{
    if (brush < 0 || brush >= REDITOR_BRUSHES)
        return REDITOR_NONE_CAPTION;
    return kCaptions[brush];
}

// --- choosing ------------------------------------------------------------------------------

void cREditor::NextBrush()
{
    m_Brush = m_Brush + 1 > REDITOR_BRUSH_LAST ? 0 : m_Brush + 1;
    ArriveAt(m_Brush, &m_Preview.m_Variant);
    ShowBrush();
}

void cREditor::PreviousBrush()
{
    // Brush 0, or a negative one, is first moved to REDITOR_BRUSHES so that the decrement lands on
    // the last entry of the table.
    if (m_Brush <= 0)
        m_Brush = REDITOR_BRUSHES;
    m_Brush--;
    ArriveAt(m_Brush, &m_Preview.m_Variant);
    ShowBrush();
}

void cREditor::ChooseButtonBrush(const cREditorBrushButton& row)
{
    // One button serves the three Family sizes. Pressing it again steps 26, 27, 28; from 28
    // neither test matches, so the row's own 26 comes back. The Family home has its own row and is
    // not part of this cycle.
    int brush = row.m_Brush;
    if (brush == REDITOR_BRUSH_FAMILY && m_Brush == REDITOR_BRUSH_FAMILY)
        brush = REDITOR_BRUSH_FAMILY + 1;
    else if (brush == REDITOR_BRUSH_FAMILY && m_Brush == REDITOR_BRUSH_FAMILY + 1)
        brush = REDITOR_BRUSH_FAMILY + 2;
    m_Brush = brush;
    m_Preview.m_Variant = row.m_Variant;
    ShowBrush();
    if (row.m_Brush == REDITOR_BRUSH_WALL && m_Input.m_Ctrl)
    {
        AutoWalls();
        RefreshLabels(REDITOR_REFRESH_EDIT);
    }
}

void cREditor::KeyBrush(int key)
{
    // A Glimmet's key toggles between it and its home.
    static const int kPairs[][3] = {{'g', 8, 9},   {'v', 10, 11}, {'e', 12, 13}, {'b', 14, 15}, {'c', 16, 17},
                                    {'z', 18, 19}, {'u', 20, 21}, {'a', 22, 23}, {'n', 24, 25}, {'l', 42, 43},
                                    {'q', 44, 45}, {'k', 46, 47}, {'h', 36, 37}};
    static const int kSingles[][2] = {{' ', 0},  {'w', 1},  {'t', 7},  {'x', 31}, {'i', 35}, {'p', 32},
                                      {'m', 33}, {'d', 30}, {'j', 38}, {'1', 48}, {'8', 34}};
    // The range test comes before tolower, so a key code outside printable ASCII is dropped, and
    // capitals then choose the same brush as small letters.
    if (key < 32 || key > 126)
        return;
    key = tolower(key);
    int brush = -1;
    for (const auto& single : kSingles)
        if (key == single[0])
            brush = single[1];
    // The second brush of a pair is chosen just while the first is held: g gives 8 from elsewhere,
    // then 9, then 8 again.
    for (const auto& pair : kPairs)
        if (key == pair[0])
            brush = m_Brush == pair[1] ? pair[2] : pair[1];
    switch (key)
    {
    case 'f':
        brush = m_Brush == REDITOR_BRUSH_FLOOR ? REDITOR_BRUSH_FLOOR_CORNER : REDITOR_BRUSH_FLOOR;
        break;
    case 's':
        brush = m_Brush == REDITOR_BRUSH_SLIDE ? REDITOR_BRUSH_SLIDE_CORNER : REDITOR_BRUSH_SLIDE;
        break;
    case 'r':
        brush = REDITOR_BRUSH_RAMP;
        break;
    case 'o':
        brush = m_Brush == 39 ? 40 : 39;
        break;
    case 'y':
        // The key walks on into the home, 26, 27, 28, 29 and back to 26, where the palette button
        // stays among the three sizes.
        brush = m_Brush >= REDITOR_BRUSH_FAMILY && m_Brush < REDITOR_BRUSH_FAMILY_HOME ? m_Brush + 1 : REDITOR_BRUSH_FAMILY;
        break;
    default:
        break;
    }
    if (brush < 0)
        return;
    m_Brush = brush;
    ArriveAt(brush, &m_Preview.m_Variant);
    ShowBrush();
}

// --- painting ------------------------------------------------------------------------------

void cREditor::PaintCell(cRSquare& s)
{
    if (!m_Preview.m_PaintingEnabled || m_Input.m_OverWidget || m_Input.m_ClickPending)
        return;
    const bool ctrl = m_Input.m_Ctrl;
    // CTRL changes squares that already have a tile and leaves empty ones alone. AutoWalls
    // therefore clears m_Ctrl before it calls here, since its targets are empty squares.
    if (ctrl && s.m_Tile == RTILE_EMPTY)
        return;
    const bool pressed = m_Input.m_Pressed;
    const int brush = m_Brush;
    // The marker is not among the items: the floor brush clears it separately, and the empty, wall
    // and slide brushes leave it on the square.
    auto clearItems = [&s] { s.m_Glimmet = s.m_Edge = s.m_Home = 0; };

    switch (brush)
    {
    case REDITOR_BRUSH_EMPTY:
        s.m_Tile = RTILE_EMPTY;
        clearItems();
        return;
    case REDITOR_BRUSH_WALL:
        s.m_Tile = RTILE_WALL;
        clearItems();
        return;
    case REDITOR_BRUSH_FLOOR:
        s.m_Tile = RTILE_FLOOR;
        if (!ctrl)
        {
            s.m_Marker = RMARKER_NONE;
            clearItems();
        }
        return;
    case REDITOR_BRUSH_SLIDE:
        s.m_Tile = RTILE_SLIDE;
        if (!ctrl)
            clearItems();
        return;
    case REDITOR_BRUSH_FLOOR_CORNER:
    case REDITOR_BRUSH_SLIDE_CORNER:
    {
        static const int kFloor[4] = {5, 6, 7, 4};
        static const int kSlide[4] = {9, 10, 11, 8};
        // The tile changes just while m_Pressed is set; a call without it leaves the shape alone
        // and goes on to the items. A floor corner 7 becomes 4 under its own brush, while a plain
        // floor becomes m_Variant.
        if (pressed)
            s.m_Tile = brush == REDITOR_BRUSH_FLOOR_CORNER
                           ? TurnedTile(s.m_Tile, RTILE_FLOOR_CORNER_FIRST, m_Preview.m_Variant, kFloor)
                           : TurnedTile(s.m_Tile, RTILE_SLIDE_CORNER_FIRST, m_Preview.m_Variant, kSlide);
        if (!ctrl)
            clearItems();
        return;
    }
    case REDITOR_BRUSH_RAMP:
    {
        // Ramps turn out of number order: 12 goes to 14, 14 to 15, 15 to 13 and 13 back to 12.
        static const int kRamp[4] = {14, 12, 15, 13};
        if (pressed)
            s.m_Tile = TurnedTile(s.m_Tile, RTILE_RAMP_FIRST, m_Preview.m_Variant, kRamp);
        // A ramp carries no home, cover or stone, with or without CTRL, which matches the refusals
        // in those brushes' own branches. A fence may stay.
        s.m_Home = 0;
        if (s.m_Edge == RSQUARE_EDGE_COVER || s.m_Edge == RSQUARE_EDGE_STONE)
            s.m_Edge = RSQUARE_EDGE_NONE;
        if (!ctrl)
            s.m_Glimmet = RGLIMMET_NONE;
        return;
    }
    case REDITOR_BRUSH_FENCE:
    {
        const bool fenced = s.m_Edge >= RSQUARE_EDGE_FENCE_FIRST && s.m_Edge <= RSQUARE_EDGE_FENCE_LAST;
        if (ctrl)
        {
            if (fenced)
            {
                s.m_Edge = RSQUARE_EDGE_NONE;
                m_DragArmed = 0;
            }
            return;
        }
        if (OnWallOrNothing(s.m_Tile) || (s.m_Tile >= RTILE_OPEN_CORNER_FIRST && s.m_Tile <= RTILE_OPEN_CORNER_LAST))
            return;
        m_DragArmed = 0;
        // Fence, cover and stone share the one m_Edge value. The fence gives way to the other two,
        // but they do overwrite a fence.
        if (s.m_Edge == RSQUARE_EDGE_COVER || s.m_Edge == RSQUARE_EDGE_STONE)
            return;
        const int t = s.m_Tile, e = s.m_Edge;
        if (e < RSQUARE_EDGE_NONE || e > RSQUARE_EDGE_FENCE_LAST || t > RTILE_RAMP_LAST)
            return;
        if (t == RTILE_FLOOR || t == RTILE_SLIDE)
        {
            // Starting from no fence, repeated presses give edge 2, 4, 5, 3 and then 2 again.
            static const int kRound[6] = {2, 2, 4, 2, 5, 3};   // by edge 0 to 5
            s.m_Edge = kRound[e];
        }
        else if (t >= RTILE_RAMP_FIRST && t <= RTILE_RAMP_LAST)
        {
            // The ramp's direction alone decides the side: ramp 12 takes edge 5, ramp 15 takes
            // edge 2, and pressing again changes nothing.
            static const int kRampFence[4] = {5, 4, 3, 2};
            s.m_Edge = kRampFence[t - RTILE_RAMP_FIRST];
        }
        else
        {
            // A corner's fence stands on one of its two open sides.
            static const int kCorner[4][2] = {{3, 2}, {2, 4}, {4, 5}, {5, 3}};   // {from, to}; else the first
            // Modulo 4 lets the slide corners share the floor corners' table, as their numbers
            // follow on directly. Tiles 4 and 8 both use {3, 2}: the first press gives 3, the next
            // 2, then 3 again.
            const int* pair = kCorner[(t - RTILE_FLOOR_CORNER_FIRST) % 4];
            s.m_Edge = e == pair[0] ? pair[1] : pair[0];
        }
        return;
    }
    case REDITOR_BRUSH_COVER:
    case REDITOR_BRUSH_STONE:
    {
        if (!(s.m_Tile == RTILE_FLOOR || s.m_Tile == RTILE_SLIDE ||
              (s.m_Tile >= RTILE_FLOOR_CORNER_FIRST && s.m_Tile <= RTILE_SLIDE_CORNER_LAST)))
            return;
        const int edge = brush == REDITOR_BRUSH_COVER ? RSQUARE_EDGE_COVER : RSQUARE_EDGE_STONE;
        s.m_Edge = s.m_Edge == edge ? RSQUARE_EDGE_NONE : edge;
        m_DragArmed = 0;
        return;
    }
    default:
        break;
    }

    if (const int kind = BrushGlimmet(brush))
    {
        m_DragArmed = 0;
        if (OnWallOrNothing(s.m_Tile))
            return;
        const int held = s.m_Glimmet;
        if (held == RGLIMMET_NAMELESS || held < 0 || held >= RGLIMMET_KINDS)
            return;
        if (brush == REDITOR_BRUSH_GOLD)
        {
            if (ctrl)
            {
                // Keeps the level to one leader: an earlier one turns back to plain gold before
                // this square takes the part. Set first, the new leader would be undone by the
                // same scan.
                for (int x = 0; x < m_Level->m_Width; x++)
                    for (int y = 0; y < m_Level->m_Depth; y++)
                        if (m_Level->Square(x, y)->m_Glimmet == RGLIMMET_LEADER)
                            m_Level->Square(x, y)->m_Glimmet = RGLIMMET_GOLD;
                s.m_Glimmet = RGLIMMET_LEADER;
            }
            else if (held == RGLIMMET_GOLD || held == RGLIMMET_LEADER)
            {
                s.m_Glimmet = RGLIMMET_NONE;
                return;
            }
            else
                s.m_Glimmet = RGLIMMET_GOLD;
            s.m_Ball.m_State = RBALL_FROZEN;
            return;
        }
        if (held == kind)
        {
            s.m_Glimmet = RGLIMMET_NONE;
            return;
        }
        s.m_Glimmet = kind;
        s.m_Ball.m_State = RBALL_FROZEN;
        if (!(s.m_Ball.m_Flags & RBOD_LINKED))
            RShellError("No ball");
        return;
    }

    if (const int home = BrushHome(brush))
    {
        // Cleared even when the tile then refuses the home, as with the Glimmets. The cover and
        // stone brushes clear it after their tile test instead.
        m_DragArmed = 0;
        if (OnWallOrNothing(s.m_Tile) || (s.m_Tile >= RTILE_RAMP_FIRST && s.m_Tile <= RTILE_RAMP_LAST))
            return;
        s.m_Home = s.m_Home == home ? 0 : home;
        return;
    }

    if (brush >= REDITOR_BRUSH_MARKER_FIRST && brush <= REDITOR_BRUSH_LAST)
    {
        const int marker = brush - REDITOR_BRUSH_SCRIPT;
        m_DragArmed = 0;
        if (s.m_Marker == marker)
        {
            s.m_Marker = RMARKER_NONE;
            RShellLog("Script off\n");
            return;
        }
        // Called before the square takes the marker, not after, so the new mark stands whatever
        // the call removes from the level.
        m_Level->ClearMarker(marker);
        s.m_Marker = marker;
        RShellLog("Script on\n");
    }
}

// Copies one layer of the square to the brush. m_PickCounter says which layer: 0 marker or home, 1
// edge, 2 Glimmet, 3 tile. Repeated picks on one square walk down the layers and wrap round, while
// another square starts again at 0.
void cREditor::PickFromSquare(cRSquare& s)
{
    if (!m_Preview.m_PaintingEnabled)
        return;
    m_Level->HideEmptyCellParts();
    m_Level->ShowEmptyCellParts();
    int& counter = m_Preview.m_PickCounter;
    counter = &s == m_Preview.m_LastPicked ? (counter + 1) % 4 : 0;

    const bool marked = s.m_Marker >= 1 && s.m_Marker <= RMARKER_LAST;
    // Empty layers are skipped in order, and the tile ends the search. On a floor with just a
    // Glimmet the counter runs 0, 1, 2 and gives the Glimmet; the next pick has 3 and gives the
    // floor; the third gives the Glimmet again.
    if (counter == 0 && s.m_Home == 0 && !marked)
        counter = 1;
    if (counter == 1 && s.m_Edge == RSQUARE_EDGE_NONE)
        counter = 2;
    if (counter == 2 && s.m_Glimmet == RGLIMMET_NONE)
        counter = 3;

    int brush = -1;
    if (counter == 0)
    {
        if (marked)
        {
            brush = REDITOR_BRUSH_SCRIPT + s.m_Marker;
            if (m_Input.m_Ctrl)
                OpenScriptEditor(s.m_Marker);
        }
        else
            brush = HomeBrush(s.m_Home);
    }
    // If the chosen layer gave no brush, as home 11 does, the search drops to the next layer down
    // instead of stopping.
    if (brush < 0 && counter < 2)
    {
        if (s.m_Edge >= RSQUARE_EDGE_FENCE_FIRST && s.m_Edge <= RSQUARE_EDGE_FENCE_LAST)
            brush = REDITOR_BRUSH_FENCE;
        else if (s.m_Edge == RSQUARE_EDGE_COVER)
            brush = REDITOR_BRUSH_COVER;
        else if (s.m_Edge == RSQUARE_EDGE_STONE)
            brush = REDITOR_BRUSH_STONE;
    }
    if (brush < 0 && counter < 3)
        brush = GlimmetBrush(s.m_Glimmet);
    if (brush < 0)
    {
        brush = TileBrush(s.m_Tile);
        // Corners and ramps are picked with their exact shape, so the next paste lays the same
        // turn that was copied.
        if (brush >= 0)
            m_Preview.m_Variant = s.m_Tile;
    }
    if (brush >= 0)
        m_Brush = brush;
    ShowBrush();
    m_Preview.m_LastPicked = &s;
}

// Puts walls round the floors of the level: an empty square becomes a wall if one of its eight
// neighbours is neither empty nor a wall. Walls laid earlier in the scan do not count, so the
// border stays one square thick.
void cREditor::AutoWalls()
{
    m_Brush = REDITOR_BRUSH_WALL;
    m_Preview.m_Variant = 1;
    ShowBrush();
    // PaintCell refuses empty squares while CTRL is set, and CTRL is held when the Wall button
    // starts this.
    m_Input.m_Ctrl = false;
    cRLevel& level = *m_Level;
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            cRSquare& square = *level.Square(x, y);
            if (!square.IsEmpty())
                continue;
            bool beside = false;
            // Both loops stop at the first hit: beside is overwritten for each neighbour, so going
            // on could lose the answer.
            for (int dx = -1; dx <= 1 && !beside; dx++)
                for (int dy = -1; dy <= 1 && !beside; dy++)
                {
                    if ((dx == 0 && dy == 0) || !level.IsInside(x + dx, y + dy))
                        continue;
                    const cRSquare& other = *level.Square(x + dx, y + dy);
                    beside = !other.IsEmpty() && !other.IsWall();
                }
            if (beside)
                PaintCell(square);
        }
}

// --- the preview ---------------------------------------------------------------------------

void cREditor::ShowBrush()
{
    // While painting is off the models and the caption stay as they are. Code that closes a panel
    // has to set m_PaintingEnabled before it calls here.
    if (!m_Preview.m_PaintingEnabled)
        return;
    cRBodMatrix* models = m_Preview.m_Models;
    for (int i = 0; i < REDITOR_PREVIEW_MODELS; i++)
        models[i].m_Flags &= ~RBOD_ACTIVE;
    const int brush = m_Brush;
    // REDITOR_BRUSH_SCRIPT is left out of the copy, so the caption already displayed stays up for
    // it.
    if (m_BrushName && brush != REDITOR_BRUSH_SCRIPT)
        Rstrlcpy(m_BrushName->m_Text, sizeof(m_BrushName->m_Text), BrushCaption(brush));

    const cRLevelMeshes* meshes = m_Level ? &m_Level->m_Meshes : nullptr;
    auto show = [&models](int model, cRObject* mesh) {
        if (!mesh)
            return;
        models[model].SetObject(mesh);
        models[model].m_Flags |= RBOD_ACTIVE;
    };
    if (meshes && brush >= 0 && brush < REDITOR_BRUSHES)
    {
        int tile = -1;
        if (brush == REDITOR_BRUSH_WALL)
            tile = RTILE_WALL;
        else if (brush == REDITOR_BRUSH_FLOOR)
            tile = RTILE_FLOOR;
        else if (brush == REDITOR_BRUSH_SLIDE)
            tile = RTILE_SLIDE;
        else if (brush == REDITOR_BRUSH_FLOOR_CORNER || brush == REDITOR_BRUSH_SLIDE_CORNER || brush == REDITOR_BRUSH_RAMP)
            tile = m_Preview.m_Variant;
        if (tile > RTILE_EMPTY && tile < RTILE_KINDS)
        {
            show(REDITOR_MODEL_TOP, meshes->m_TileTops[tile]);
            show(REDITOR_MODEL_SIDE, meshes->m_TileSides[tile]);
            if (brush == REDITOR_BRUSH_RAMP && tile >= RTILE_RAMP_FIRST && tile <= RTILE_RAMP_LAST)
                show(REDITOR_MODEL_RAMP_PIECE, meshes->m_Columns[RCOLUMN_RAMP_TOP + tile - RTILE_RAMP_FIRST]);
        }
        if (brush == REDITOR_BRUSH_FENCE)
            show(REDITOR_MODEL_FENCE, meshes->m_Fences[0]);
        if (brush == REDITOR_BRUSH_COVER)
            show(REDITOR_MODEL_COVER, meshes->m_Cover);
        // The stone borrows the cover's model slot, as one brush shows at a time; the lower
        // position in Process still applies to the cover alone.
        if (brush == REDITOR_BRUSH_STONE)
            show(REDITOR_MODEL_COVER, meshes->m_Stone);
        const int look = cRLevel::GlimmetLook(BrushGlimmet(brush));
        if (look >= 0)
            show(REDITOR_MODEL_GLIMMET, meshes->m_Glimmets[look]);
        if (const int home = BrushHome(brush))
            show(REDITOR_MODEL_HOME, meshes->m_Homes[home]);
        if (brush >= REDITOR_BRUSH_MARKER_FIRST)
            show(REDITOR_MODEL_MARKER, meshes->m_Markers[brush - REDITOR_BRUSH_MARKER_FIRST]);
    }
    m_Preview.Process();
    if (m_BrushName)
    {
        m_BrushName->m_WrapWidth = REDITOR_BRUSH_NAME_WRAP;
        m_BrushName->Layout();
    }
}

// Hangs the preview in front of the camera. The place is built from the camera's own axes, so the
// pieces keep their spot on the screen when the view moves, provided this runs again afterwards.
void cRBrushPreview::Process()
{
    if (!m_PaintingEnabled)
    {
        for (cRBodMatrix& model : m_Models)
            model.m_Flags &= ~RBOD_ACTIVE;
        return;
    }
    if (!gPlayWorld)
        return;
    const cRMatrix& camera = gPlayWorld->m_Screen.m_Matrix;
    cRVector right = {camera.m[0], camera.m[1], camera.m[2]};
    cRVector up = {camera.m[4], camera.m[5], camera.m[6]};
    cRVector forward = {camera.m[8], camera.m[9], camera.m[10]};
    float drop = m_Editor && m_Editor->m_Brush == REDITOR_BRUSH_COVER ? REDITOR_PREVIEW_COVER_DROP : 0.0f;
    m_Matrix = camera;
    for (int i = 0; i < 3; i++)
    {
        const float r = i == 0 ? right.x : i == 1 ? right.y : right.z;
        const float u = i == 0 ? up.x : i == 1 ? up.y : up.z;
        const float f = i == 0 ? forward.x : i == 1 ? forward.y : forward.z;
        m_Matrix.m[12 + i] = camera.m[12 + i] + REDITOR_PREVIEW_RIGHT * r + (REDITOR_PREVIEW_UP - drop) * u +
                             REDITOR_PREVIEW_FORWARD * f;
    }
    // Seen square to the view, a tile top, a home ring or a fence would show only its edge:
    // the pieces lean back toward the viewer, as the level below is seen from above.
    const float c = std::cos(REDITOR_PREVIEW_LEAN), s = std::sin(REDITOR_PREVIEW_LEAN);
    for (int i = 0; i < 3; i++)
    {
        // Both old values are read before either is written. With cos 0.6 = 0.825 and sin 0.6 =
        // 0.565, up becomes 0.825 up - 0.565 forward; the right axis and the position do not
        // change.
        const float u = m_Matrix.m[4 + i], f = m_Matrix.m[8 + i];
        m_Matrix.m[4 + i] = c * u - s * f;
        m_Matrix.m[8 + i] = s * u + c * f;
    }
    for (cRBodMatrix& model : m_Models)
        model.m_Matrix = m_Matrix;
    cRBodMatrix& glimmet = m_Models[REDITOR_MODEL_GLIMMET];
    // The Glimmet does not lean with the rest: it faces straight back along the camera's untilted
    // forward axis.
    cRVector back = {-forward.x, -forward.y, -forward.z};
    const cRVector at = {m_Matrix.m[12], m_Matrix.m[13], m_Matrix.m[14]};
    glimmet.m_Matrix.SetIdentity();
    glimmet.m_Matrix.LookAlong(back);
    glimmet.m_Matrix.m[12] = at.x;
    glimmet.m_Matrix.m[13] = at.y;
    glimmet.m_Matrix.m[14] = at.z;
}

void cRBrushPreview::LinkNodes()
{
    if (!gPlayWorld)
        return;
    cRBodList& list = gPlayWorld->m_BodList;
    // The preview goes in first, because the models are inserted after it.
    list.Add(this);
    for (cRBodMatrix& model : m_Models)
        list.AddAfter(&model, this);
}

void cRBrushPreview::UnlinkNodes()
{
    if (!gPlayWorld)
        return;
    cRBodList& list = gPlayWorld->m_BodList;
    for (cRBodMatrix& model : m_Models)
        if (model.m_Flags & RBOD_LINKED)
            list.Remove(&model);
    list.Remove(this);
}
