// The editor's whole-grid edits: shifts, mirrors, the quarter turn, the region copy,
// raising and lowering, and the editor's own undo stack of grid snapshots.

#include "level/level.h"

#include "shell/RString.h"

#include <cstring>

namespace
{

// The six codes an edit moves with a square.
struct cREditSquare
{
    int32_t m_Tile;
    int32_t m_Glimmet;
    int32_t m_Edge;
    int32_t m_Home;
    int32_t m_Marker;
    float m_Height;
};

// One undo snapshot: every square of the 26 × 26 array, x outer, then the level's flags,
// size and name.
struct cREditSnapshot
{
    cREditSquare m_Squares[RLEVEL_SQUARES];
    int32_t m_LevelFlags;
    int32_t m_Flags2;
    int32_t m_ShopOrb;
    int32_t m_Width;
    int32_t m_Depth;
    char m_Name[RLEVEL_NAME];
};
// 676 squares of 24 bytes make 16,224 and the five numbers add 20, which leaves 256 bytes for the
// name. A new field changes this sum and the size of the whole undo stack.
static_assert(sizeof(cREditSnapshot) == 16500);

// Static: 1,999 snapshots are about 33 MB, and the region clipboard serves the turn and the copy.
cREditSnapshot gEditUndo[RLEVEL_UNDO_MAX];
cREditSquare gRegionClipboard[RLEVEL_SQUARES];

// The values follow the field order of cREditSquare, so reordering the fields there means
// reordering them here.
cREditSquare Take(const cRSquare& square)
{
    return {square.m_Tile, square.m_Glimmet, square.m_Edge, square.m_Home, square.m_Marker, square.m_Height};
}

// Writes the six codes and leaves the rest of the square alone. The grid edits below therefore
// finish with PlaceCellModels(1) once all their squares are written.
void Put(cRSquare& square, const cREditSquare& codes)
{
    square.m_Tile = codes.m_Tile;
    square.m_Glimmet = codes.m_Glimmet;
    square.m_Edge = codes.m_Edge;
    square.m_Home = codes.m_Home;
    square.m_Marker = codes.m_Marker;
    square.m_Height = codes.m_Height;
}

void Vacate(cRSquare& square)
{
    Put(square, {RTILE_EMPTY, 0, 0, 0, RMARKER_NONE, 0.0f});
}

// Heights are compared exactly, so even a tiny change of height makes two squares differ and earns
// a new snapshot.
bool SameSquare(const cREditSquare& a, const cREditSquare& b)
{
    return a.m_Tile == b.m_Tile && a.m_Glimmet == b.m_Glimmet && a.m_Edge == b.m_Edge && a.m_Home == b.m_Home &&
           a.m_Marker == b.m_Marker && a.m_Height == b.m_Height;
}

int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

// Code pairs swapped by a mirror, each list ended by 0.
const int gMirrorXTiles[] = {4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 0};
// Read in pairs: 4 with 7, 5 with 6, 12 with 15. Codes absent from a list, such as 13 and 14 here,
// stay as they are.
const int gMirrorYTiles[] = {4, 7, 5, 6, 8, 11, 9, 10, 12, 15, 16, 19, 17, 18, 20, 23, 21, 22, 0};
const int gMirrorXEdges[] = {3, 4, 0};
const int gMirrorYEdges[] = {2, 5, 0};

// Looks on both sides of each pair, so the same mirror applied twice gives the first code back.
// With the Y edges, 2 becomes 5, 5 becomes 2 and 3 stays 3.
int Swapped(const int* pairs, int code)
{
    for (; pairs[0]; pairs += 2)
    {
        if (code == pairs[0])
            return pairs[1];
        if (code == pairs[1])
            return pairs[0];
    }
    return code;
}

// A quarter turn of a square's oriented codes.
int TurnedTile(int tile)
{
    // Each row lists its codes in turning order, which is not always numeric: 12 becomes 14, then
    // 15, then 13, then 12 again.
    static const int cycles[][4] = {{4, 5, 6, 7}, {8, 9, 10, 11}, {12, 14, 15, 13}, {16, 17, 18, 19}, {20, 21, 22, 23}};
    for (const auto& cycle : cycles)
        for (int i = 0; i < 4; i++)
            if (tile == cycle[i])
                return cycle[(i + 1) % 4];
    return tile;
}

// The four edge codes form one cycle, 2 to 4 to 5 to 3 and back to 2, so four turns restore them.
int TurnedEdge(int edge)
{
    switch (edge)
    {
    case 2: return 4;
    case 3: return 2;
    case 4: return 5;
    case 5: return 3;
    default: return edge;
    }
}

void SwapSquares(cRSquare& a, cRSquare& b)
{
    cREditSquare codes = Take(a);
    Put(a, Take(b));
    Put(b, codes);
}

// A mirror's remapping of the oriented codes over the area.
void RemapArea(cRLevel& level, int x1, int y1, int x2, int y2, const int* tiles, const int* edges)
{
    // Visits each square once, the middle column or row of an odd area included: it takes no part
    // in the swaps, but its codes still have to be mirrored.
    for (int x = x1; x <= x2; x++)
        for (int y = y1; y <= y2; y++)
        {
            cRSquare* square = level.Square(x, y);
            square->m_Tile = Swapped(tiles, square->m_Tile);
            square->m_Edge = Swapped(edges, square->m_Edge);
        }
}

// Copies the area into the region clipboard, then writes each square (x1 + k, y1 + i) of it
// where place says, with the codes place leaves; targets outside the level are skipped.
template <class Place> void PlaceRegion(cRLevel& level, int x1, int y1, int x2, int y2, Place place)
{
    // The whole source is saved before the first write, so a target that overlaps it cannot feed
    // overwritten squares back in.
    for (int x = x1; x <= x2; x++)
        for (int y = y1; y <= y2; y++)
            gRegionClipboard[x * RLEVEL_SIZE_MAX + y] = Take(*level.Square(x, y));
    int w = x2 - x1;
    int h = y2 - y1;
    for (int i = 0; i <= h; i++)
        for (int k = 0; k <= w; k++)
        {
            // A copy, so place can turn the codes without changing the clipboard.
            cREditSquare codes = gRegionClipboard[(x1 + k) * RLEVEL_SIZE_MAX + y1 + i];
            int x, y;
            place(k, i, w, h, &x, &y, &codes);
            if (level.IsInside(x, y))
                Put(*level.Square(x, y), codes);
        }
}

}   // namespace

// Gives the area an edit works on, both ends included. levelSize matters only when nothing is
// marked: in a level 20 wide the mirrors then get columns 0 to 19, the other edits 0 to 25.
void cRLevel::EditArea(int* x1, int* y1, int* x2, int* y2, bool levelSize)
{
    int ax1, ay1, ax2, ay2;
    if (m_Host->MarkedArea(&ax1, &ay1, &ax2, &ay2))
    {
        // Held in order and inside the grid, however the area was dragged out.
        *x1 = Clamp(ax1 < ax2 ? ax1 : ax2, 0, RLEVEL_SIZE_MAX - 1);
        *x2 = Clamp(ax1 < ax2 ? ax2 : ax1, 0, RLEVEL_SIZE_MAX - 1);
        *y1 = Clamp(ay1 < ay2 ? ay1 : ay2, 0, RLEVEL_SIZE_MAX - 1);
        *y2 = Clamp(ay1 < ay2 ? ay2 : ay1, 0, RLEVEL_SIZE_MAX - 1);
        return;
    }
    *x1 = 0;
    *y1 = 0;
    *x2 = levelSize ? m_Width - 1 : RLEVEL_SIZE_MAX - 1;
    *y2 = levelSize ? m_Depth - 1 : RLEVEL_SIZE_MAX - 1;
}

// Goes from the low column up, so each column is read before its neighbour lands on it. Columns 3
// to 5 end up in 2 to 4, overwriting column 2 outside the area, and column 5 is emptied.
void cRLevel::ShiftMinusX()
{
    int x1, y1, x2, y2;
    EditArea(&x1, &y1, &x2, &y2, false);
    // Column 0 has nowhere to go, so an area that starts there loses its first column.
    for (int x = x1 > 1 ? x1 : 1; x <= x2; x++)
        for (int y = y1; y <= y2; y++)
            Put(*Square(x - 1, y), Take(*Square(x, y)));
    for (int y = y1; y <= y2; y++)
        Vacate(*Square(x2, y));
    PlaceCellModels(1);
}

// Goes from the high column down; the other way round, column x1 would be copied through the whole
// area.
void cRLevel::ShiftPlusX()
{
    int x1, y1, x2, y2;
    EditArea(&x1, &y1, &x2, &y2, false);
    // Makes room for the write to x + 1: in a level 26 wide, an area reaching column 25 is moved
    // only up to column 24, and the old column 25 is overwritten.
    if (x2 + 1 >= m_Width)
        x2--;
    for (int x = x2; x >= x1; x--)
        for (int y = y1; y <= y2; y++)
            Put(*Square(x + 1, y), Take(*Square(x, y)));
    for (int y = y1; y <= y2; y++)
        Vacate(*Square(x1, y));
    PlaceCellModels(1);
}

// Works on rows as ShiftMinusX does on columns: the first row lands on y1 - 1, outside the area,
// or is lost when it is row 0.
void cRLevel::ShiftMinusY()
{
    int x1, y1, x2, y2;
    EditArea(&x1, &y1, &x2, &y2, false);
    for (int y = y1 > 1 ? y1 : 1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            Put(*Square(x, y - 1), Take(*Square(x, y)));
    for (int x = x1; x <= x2; x++)
        Vacate(*Square(x, y2));
    PlaceCellModels(1);
}

// Takes the rows from y2 down, for the same reason ShiftPlusX takes its columns backwards, and
// pulls y2 in when the next row would lie past the depth.
void cRLevel::ShiftPlusY()
{
    int x1, y1, x2, y2;
    EditArea(&x1, &y1, &x2, &y2, false);
    if (y2 + 1 >= m_Depth)
        y2--;
    for (int y = y2; y >= y1; y--)
        for (int x = x1; x <= x2; x++)
            Put(*Square(x, y + 1), Take(*Square(x, y)));
    for (int x = x1; x <= x2; x++)
        Vacate(*Square(x, y1));
    PlaceCellModels(1);
}

void cRLevel::MirrorX()
{
    int x1, y1, x2, y2;
    EditArea(&x1, &y1, &x2, &y2, true);
    // Half the width, rounded down: five columns make two swaps and leave the middle one in place.
    for (int y = y1; y <= y2; y++)
        for (int i = 0; i < (x2 - x1 + 1) / 2; i++)
            SwapSquares(*Square(x1 + i, y), *Square(x2 - i, y));
    RemapArea(*this, x1, y1, x2, y2, gMirrorXTiles, gMirrorXEdges);
    PlaceCellModels(1);
}

// Swaps rows around the middle of the area, then remaps with the Y lists, which pair different
// codes from the X lists.
void cRLevel::MirrorY()
{
    int x1, y1, x2, y2;
    EditArea(&x1, &y1, &x2, &y2, true);
    for (int x = x1; x <= x2; x++)
        for (int i = 0; i < (y2 - y1 + 1) / 2; i++)
            SwapSquares(*Square(x, y1 + i), *Square(x, y2 - i));
    RemapArea(*this, x1, y1, x2, y2, gMirrorYTiles, gMirrorYEdges);
    PlaceCellModels(1);
}

// An area 3 wide and 2 deep (w = 2, h = 1) turned onto (10, 10) fills columns 10 to 11 and rows 8
// to 10; its first corner goes to (11, 8).
void cRLevel::RotateRegion(int targetX, int targetY)
{
    int x1, y1, x2, y2;
    EditArea(&x1, &y1, &x2, &y2, false);
    // Square (x1 + k, y1 + i) goes to (tx + h - i, ty - w + k): the corner (x2, y2) lands on
    // the target.
    PlaceRegion(*this, x1, y1, x2, y2, [&](int k, int i, int w, int h, int* x, int* y, cREditSquare* codes) {
        *x = targetX + h - i;
        *y = targetY - w + k;
        // Only tiles and edges have codes that change with direction; the other four move
        // unchanged.
        codes->m_Tile = TurnedTile(codes->m_Tile);
        codes->m_Edge = TurnedEdge(codes->m_Edge);
    });
    PlaceCellModels(1);
}

// The far corner lands on the target: an area 3 wide and 2 deep copied to (10, 10) fills columns 8
// to 10 and rows 9 to 10. The source stays, except where the copy covers it.
void cRLevel::CopyRegionTo(int targetX, int targetY)
{
    int x1, y1, x2, y2;
    EditArea(&x1, &y1, &x2, &y2, false);
    PlaceRegion(*this, x1, y1, x2, y2, [&](int k, int i, int w, int h, int* x, int* y, cREditSquare*) {
        *x = targetX - w + k;
        *y = targetY - h + i;
    });
    PlaceCellModels(1);
}

// Takes its corners in any order and ignores the marked area. Each height is limited by itself, so
// lowering hills to 0 and raising them again does not bring their differences back.
void cRLevel::RaiseCells(int x1, int y1, int x2, int y2, float step)
{
    int left = Clamp(x1 < x2 ? x1 : x2, 0, RLEVEL_SIZE_MAX - 1);
    int right = Clamp(x1 < x2 ? x2 : x1, 0, RLEVEL_SIZE_MAX - 1);
    int front = Clamp(y1 < y2 ? y1 : y2, 0, RLEVEL_SIZE_MAX - 1);
    int back = Clamp(y1 < y2 ? y2 : y1, 0, RLEVEL_SIZE_MAX - 1);
    for (int x = left; x <= right; x++)
        for (int y = front; y <= back; y++)
        {
            cRSquare* square = Square(x, y);
            float height = square->m_Height + step;
            square->m_Height = height < 0.0f ? 0.0f : height > RSQUARE_HEIGHT_MAX ? RSQUARE_HEIGHT_MAX : height;
        }
    PlaceCellModels(1);
}

// --- the undo stack ----------------------------------------------------------------------

void cRLevel::PushUndo()
{
    // A full stack gives up its oldest snapshot: the others move down one place and the last slot
    // becomes free.
    if (m_UndoCount >= RLEVEL_UNDO_MAX)
    {
        memmove(&gEditUndo[0], &gEditUndo[1], sizeof(cREditSnapshot) * (RLEVEL_UNDO_MAX - 1));
        m_UndoCount = RLEVEL_UNDO_MAX - 1;
    }
    // Filled in before it is known to be needed; the slot belongs to the stack only once
    // m_UndoCount goes up.
    cREditSnapshot& snapshot = gEditUndo[m_UndoCount];
    for (int i = 0; i < RLEVEL_SQUARES; i++)
        snapshot.m_Squares[i] = Take(m_Squares[i]);
    snapshot.m_LevelFlags = m_LevelFlags;
    snapshot.m_Flags2 = m_Flags2;
    snapshot.m_ShopOrb = m_ShopOrb;
    snapshot.m_Width = m_Width;
    snapshot.m_Depth = m_Depth;
    Rstrlcpy(snapshot.m_Name, sizeof(snapshot.m_Name), m_Name);

    if (m_UndoCount > 0)
    {
        const cREditSnapshot& newest = gEditUndo[m_UndoCount - 1];
        bool same = newest.m_LevelFlags == snapshot.m_LevelFlags && newest.m_Flags2 == snapshot.m_Flags2 &&
                    newest.m_ShopOrb == snapshot.m_ShopOrb && newest.m_Width == snapshot.m_Width &&
                    newest.m_Depth == snapshot.m_Depth && Rstriequal(newest.m_Name, snapshot.m_Name);
        for (int i = 0; same && i < RLEVEL_SQUARES; i++)
            same = SameSquare(newest.m_Squares[i], snapshot.m_Squares[i]);
        if (same)
        {
            // Nothing is added, but the grid is known to equal the newest snapshot again, so the
            // next PopUndo has to go back two.
            m_UndoTop = m_UndoCount;
            return;
        }
    }
    m_UndoFlag = m_UndoCount == 0;
    m_UndoCount++;
    m_UndoTop = m_UndoCount;
}

// After pushes of A, B and C with the grid still at C, the first pop steps over C and restores B.
// The count is then 1 and the top still 3, so the next pop takes one step and restores A.
void cRLevel::PopUndo()
{
    if (m_UndoCount <= 0)
        return;
    // When the newest snapshot is the grid as it stands, the one before it is the undo.
    int steps = m_UndoCount == m_UndoTop ? 2 : 1;
    for (int step = 0; step < steps; step++)
    {
        m_UndoCount--;
        const cREditSnapshot& snapshot = gEditUndo[m_UndoCount];
        for (int i = 0; i < RLEVEL_SQUARES; i++)
            Put(m_Squares[i], snapshot.m_Squares[i]);
        m_LevelFlags = snapshot.m_LevelFlags;
        m_Flags2 = snapshot.m_Flags2;
        m_ShopOrb = snapshot.m_ShopOrb;
        m_Width = snapshot.m_Width;
        m_Depth = snapshot.m_Depth;
        Rstrlcpy(m_Name, sizeof(m_Name), snapshot.m_Name);
        if (m_UndoCount == 0)
        {
            // The first snapshot is never given up.
            m_UndoCount = 1;
            m_UndoFlag = 1;
        }
    }
    PlaceCellModels(1);
}

// Only the count is reset; old snapshots stay in memory out of reach until PushUndo writes over
// them.
void cRLevel::ClearUndo()
{
    m_UndoCount = 0;
    m_UndoFlag = 0;
}
