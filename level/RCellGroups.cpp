// Linked-cell lists, which let Glimmets that stick together remember their group, and the
// Starry pattern: the shape the level's Stary Glimmets must form, as the steps the
// completion test follows and as the little picture that shows it.

#include "level/level.h"
#include "shell/RLog.h"

#include <cmath>
#include <cstring>

// A cell already listed, or one arriving when the list is full, is dropped without a report, so
// the list stays free of duplicates and in order of first insertion. Coordinates are kept as bytes
// and must lie in 0 to 255.
void cRSquare::AddLinkedCell(int x, int y)
{
    if (HasLinkedCell(x, y) || m_LinkedCount >= RSQUARE_LINKED_CELLS)
        return;
    m_LinkedCells[m_LinkedCount][0] = uint8_t(x);
    m_LinkedCells[m_LinkedCount][1] = uint8_t(y);
    m_LinkedCount++;
}

bool cRSquare::HasLinkedCell(int x, int y) const
{
    for (int i = 0; i < m_LinkedCount; i++)
        if (m_LinkedCells[i][0] == x && m_LinkedCells[i][1] == y)
            return true;
    return false;
}

// Leaves both squares with the same list: this square takes in the other's cells, then its result
// is copied back over the other's. With m_Dissolve at 1 the joined group is then collected and
// emptied.
void cRSquare::MergeLinkedCells(cRSquare& other, cRLevel& level)
{
    for (int i = 0; i < other.m_LinkedCount; i++)
        AddLinkedCell(other.m_LinkedCells[i][0], other.m_LinkedCells[i][1]);
    // Merging a square with itself adds nothing, and memcpy must not be given overlapping ranges.
    if (&other != this)
    {
        other.m_LinkedCount = m_LinkedCount;
        memcpy(other.m_LinkedCells, m_LinkedCells, sizeof(m_LinkedCells[0]) * m_LinkedCount);
    }
    if (m_Dissolve != 1)
        return;
    // The level's one scratch square collects the group, so it has to be emptied of any earlier
    // use first.
    cRSquare& gathered = level.m_Scratch;
    gathered.ClearLinkedCells();
    other.GatherLinkedGroup(gathered, level);
    for (int i = 0; i < gathered.m_LinkedCount; i++)
    {
        int x = gathered.m_LinkedCells[i][0], y = gathered.m_LinkedCells[i][1];
        if (x < RLEVEL_SIZE_MAX && y < RLEVEL_SIZE_MAX)
            level.Square(x, y)->ClearLinkedCells();
    }
}

// Walks depth first through the squares named in the lists, adding their cells to gather and
// emptying each list on the way. gather must not be a square the walk can reach.
void cRSquare::GatherLinkedGroup(cRSquare& gather, cRLevel& level)
{
    // The count is saved because the member is zeroed before the second loop, which still reads
    // the entries left in the array. If A lists B and B lists A, the walk returns to A, finds its
    // count 0 and stops.
    int count = m_LinkedCount;
    for (int i = 0; i < count; i++)
        gather.AddLinkedCell(m_LinkedCells[i][0], m_LinkedCells[i][1]);
    // Emptied before going on, so a cycle of lists ends here.
    m_LinkedCount = 0;
    for (int i = 0; i < count; i++)
    {
        int x = m_LinkedCells[i][0], y = m_LinkedCells[i][1];
        if (x >= RLEVEL_SIZE_MAX || y >= RLEVEL_SIZE_MAX)
            continue;
        cRSquare* next = level.Square(x, y);
        if (next->m_LinkedCount > 0)
            next->GatherLinkedGroup(gather, level);
    }
}

void cRLevel::ClearAllLinkedCells()
{
    for (cRSquare& square : m_Squares)
    {
        square.m_LinkedCount = 0;
        square.m_Dissolve = 0;
    }
}

// --- the Starry pattern --------------------------------------------------------------------

static bool TrueColour(const cRTga* picture)
{
    return picture->Bits() == 24 || picture->Bits() == 32;
}

// Pixel (x, y) of a 24- or 32-bit picture as bytes B, G, R, A: a 32-bit pixel with no
// alpha is transparent black, a 24-bit one fully opaque.
static void ReadPixel(const cRTga* picture, int x, int y, uint8_t out[4])
{
    int bytes = picture->Bits() / 8;
    const uint8_t* p = picture->Pixels() + (size_t(picture->Width()) * y + x) * bytes;
    if (bytes == 4 && p[3] == 0)
    {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    out[3] = bytes == 4 ? p[3] : 255;
}

// The steps are finished before any picture is looked up, so they are valid even when the drawing
// below is given up.
void cRLevel::BuildStarryPattern()
{
    int stars = 0;
    int previousRow = 0, previousColumn = 0;
    int r0 = RSTARRY_SIZE, r1 = -1, c0 = RSTARRY_SIZE, c1 = -1;
    for (int row = 0; row < RSTARRY_SIZE; row++)
        for (int column = 0; column < RSTARRY_SIZE; column++)
        {
            if (GetStarryCell(row, column) != 1)
                continue;
            if (stars > 0)
            {
                // Each step is the earlier star less the later one in row order: stars at (1,2)
                // and then (2,1) give the step (-1,1).
                m_StarrySteps[stars - 1][0] = previousRow - row;
                m_StarrySteps[stars - 1][1] = previousColumn - column;
            }
            previousRow = row;
            previousColumn = column;
            stars++;
            r0 = row < r0 ? row : r0;
            r1 = row > r1 ? row : r1;
            c0 = column < c0 ? column : c0;
            c1 = column > c1 ? column : c1;
        }
    // One star gives 0 steps and an empty pattern gives -1.
    m_StarryStepCount = stars - 1;

    cRTga* picture = m_Host->SpriteImage(RSTARRY_PICTURE_SLOT);
    if (!picture)
        return;
    cRTga* star = m_Host->SpriteImage(RSTARRY_STAR_SLOT);
    cRTga* empty = m_Host->SpriteImage(RSTARRY_EMPTY_SLOT);
    if (!TrueColour(picture) || (stars > 0 && (!star || !empty || !TrueColour(star) || !TrueColour(empty))))
    {
        RShellWarning("StaryPattern pictures must have 24 or 32 bits a pixel");
        return;
    }
    int width = picture->Width(), height = picture->Height();
    int bytes = picture->Bits() / 8;
    memset(picture->Pixels(), 0, size_t(width) * height * bytes);

    if (stars > 0)
    {
        int size = r1 - r0 + 1 > c1 - c0 + 1 ? r1 - r0 + 1 : c1 - c0 + 1;
        RShellLog("StaryPattern Size %i\n", size);
        // The box sits centred in a square of size × size cells.
        float e = float(r1 - r0 + 1 - size) / 2.0f;
        float f = float(c1 - c0 + 1 - size) / 2.0f;
        for (int py = 0; py < height; py++)
            for (int px = 0; px < width; px++)
            {
                // Rows run along the picture's width and columns up its height, so the last pixel
                // line shows the lowest column.
                float rowAt = float(r0) + e + float(px) * float(size) / float(width);
                float columnAt = float(c0) + f + float(height - 1 - py) * float(size) / float(height);
                // floorf keeps a position such as -0.5 in row -1, outside the box; a plain cast
                // would put it in row 0.
                int row = (int)floorf(rowAt);
                int column = (int)floorf(columnAt);
                uint8_t* out = picture->Pixels() + (size_t(width) * py + px) * bytes;
                if (row < r0 || row > r1 || column < c0 || column > c1)
                    continue;
                const cRTga* tile = GetStarryCell(row, column) == 1 ? star : empty;
                // Each tile is read within its own size, whatever the other's.
                int tx = (int)((rowAt - float(row)) * float(star->Width()));
                int ty = (int)((columnAt - float(column)) * float(star->Height()));
                tx = tx < 0 ? 0 : (tx >= tile->Width() ? tile->Width() - 1 : tx);
                ty = ty < 0 ? 0 : (ty >= tile->Height() ? tile->Height() - 1 : ty);
                uint8_t pixel[4];
                ReadPixel(tile, tx, ty, pixel);
                // A 24-bit picture takes only the three colour bytes, so transparent tile pixels
                // turn black there.
                memcpy(out, pixel, bytes);
            }
    }
    // Also reached without stars, so that the blanked picture replaces the previous pattern.
    m_Host->UploadSpriteImage(RSTARRY_PICTURE_SLOT);
}
