// The editor's tools for more than one square: the level's width and depth, the shifts and
// flips of the level or the marked area, raising and lowering, the fill and the copy and
// quarter turn of the marked area onto another place.

#include "editor/REditor.h"

#include "level/level.h"
#include "play/RPlayWorld.h"

#include <algorithm>

#define REDITOR_SOUND_UP 1
#define REDITOR_SOUND_DOWN 2
#define REDITOR_SOUND_FILL 3
#define REDITOR_SIZE_MIN 3
#define REDITOR_SIZE_MAX 24
#define REDITOR_TURN_ANGLE -1.5705f

namespace
{
    bool Clicked(cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_CLICKED); }
    bool RightClicked(cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_RIGHT_CLICKED); }
    void ClearClicks(cRBorder* border)
    {
        if (border)
            border->m_BorderFlags &= ~(RBORDER_CLICKED | RBORDER_RIGHT_CLICKED);
    }

    bool AreaMarked(const cRScreen& screen) { return screen.m_AreaState == SCREEN_AREA_FINISHED; }

    void HideBoxes(cRScreen& screen)
    {
        screen.m_AreaState = SCREEN_AREA_READY;
        screen.m_Area.m_Flags &= ~RBOD_ACTIVE;
        screen.m_SecondLayer.m_Flags &= ~RBOD_ACTIVE;
    }

    // Whether every square of column x (or, for depth, row x) is empty.
    bool EdgeEmpty(cRLevel& level, bool depth, int at)
    {
        const int across = depth ? level.m_Width : level.m_Depth;
        for (int i = 0; i < across; i++)
            if (!(depth ? level.Square(i, at) : level.Square(at, i))->IsEmpty())
                return false;
        return true;
    }
}

// Growing puts the new empty column on the side that has none, and alternates sides when
// both or neither have one; shrinking drops an empty edge column when there is one. The
// grid's shifts work on the whole grid here: the marked area is cleared first.
void cREditor::ResizeLevel(bool depth, bool grow)
{
    cRScreen& screen = gPlayWorld->m_Screen;
    cRLevel& level = *m_Level;
    int32_t& size = depth ? level.m_Depth : level.m_Width;
    if (grow ? size >= REDITOR_SIZE_MAX : size <= REDITOR_SIZE_MIN)
        return;
    HideBoxes(screen);
    const bool lastEmpty = EdgeEmpty(level, depth, size - 1);
    const bool firstEmpty = EdgeEmpty(level, depth, 0);
    bool shift;
    if (grow)
    {
        size++;
        shift = lastEmpty == firstEmpty ? size % 2 == 1 : lastEmpty;
        if (shift)
            depth ? level.ShiftPlusY() : level.ShiftPlusX();
        PlaySound(REDITOR_SOUND_UP);
    }
    else
    {
        shift = lastEmpty == firstEmpty ? size % 2 == 1 : firstEmpty;
        if (shift)
            depth ? level.ShiftMinusY() : level.ShiftMinusX();
        size--;
        PlaySound(REDITOR_SOUND_DOWN);
    }
    m_Refresh = REDITOR_REFRESH_EDIT;
}

void cREditor::ProcessAreaTools()
{
    cRScreen& screen = gPlayWorld->m_Screen;
    cRLevel& level = *m_Level;

    for (int axis = 0; axis < 2; axis++)
    {
        cRBorder* label = axis ? m_Depth : m_Width;
        if (Clicked(label) || RightClicked(label))
        {
            const bool grow = Clicked(label);
            ClearClicks(label);
            ResizeLevel(axis == 1, grow);
        }
    }

    // The shifts move the marked area's corners with its contents; an area that has left
    // the level is cleared.
    for (int i = 0; i < 4; i++)
    {
        cRBorder* arrow = m_Arrows[i];
        if (!Clicked(arrow))
            continue;
        ClearClicks(arrow);
        const bool area = AreaMarked(screen);
        int32_t& low = i < 2 ? screen.m_AreaStartColumn : screen.m_AreaStartRow;
        int32_t& high = i < 2 ? screen.m_AreaEndColumn : screen.m_AreaEndRow;
        const int size = i < 2 ? level.m_Width : level.m_Depth;
        const bool plus = i == 0 || i == 2;
        if (i == 0)
            level.ShiftPlusX();
        else if (i == 1)
            level.ShiftMinusX();
        else if (i == 2)
            level.ShiftPlusY();
        else
            level.ShiftMinusY();
        m_Refresh = REDITOR_REFRESH_EDIT;
        if (area && plus)
        {
            low++;
            high++;
            if (high >= size)
                high = size - 1;
            m_Refresh = low >= size ? REDITOR_REFRESH_EDIT : REDITOR_REFRESH_KEEP_AREA;
        }
        else if (area)
        {
            low--;
            high--;
            if (low < 0)
                low = 0;
            m_Refresh = high < 0 ? REDITOR_REFRESH_EDIT : REDITOR_REFRESH_KEEP_AREA;
        }
        PlaySound(plus ? REDITOR_SOUND_UP : REDITOR_SOUND_DOWN);
    }

    for (int pair = 0; pair < 2; pair++)
    {
        cRBorder* a = m_Arrows[2 * pair];
        cRBorder* b = m_Arrows[2 * pair + 1];
        if (!RightClicked(a) && !RightClicked(b))
            continue;
        ClearClicks(a);
        ClearClicks(b);
        if (pair == 0)
            level.MirrorX();
        else
            level.MirrorY();
        m_Refresh = AreaMarked(screen) ? REDITOR_REFRESH_KEEP_AREA : REDITOR_REFRESH_EDIT;
        PlaySound(REDITOR_SOUND_UP);
    }

    // The wheel edits only while clicks on the level would: not under a panel or an entry.
    const float wheel = m_Preview.m_PaintingEnabled ? m_Input.m_Wheel : 0.0f;
    for (int step : {1, -1})
    {
        cRBorder* button = step > 0 ? m_Raise : m_Lower;
        const bool clicked = Clicked(button);
        ClearClicks(button);
        if (!clicked && !(step > 0 ? wheel > 0.0f : wheel < 0.0f))
            continue;
        if (AreaMarked(screen))
        {
            level.RaiseCells(screen.m_AreaStartColumn, screen.m_AreaStartRow, screen.m_AreaEndColumn,
                             screen.m_AreaEndRow, (float)step);
            PlaySound(step > 0 ? REDITOR_SOUND_UP : REDITOR_SOUND_DOWN);
        }
        else if (screen.m_Picked)
        {
            level.RaiseCells(screen.m_PickedColumn, screen.m_PickedRow, screen.m_PickedColumn, screen.m_PickedRow,
                             (float)step);
            PlaySound(REDITOR_SOUND_UP);
        }
        else
            level.RaiseCells(0, 0, level.m_Width - 1, level.m_Depth - 1, (float)step);
        m_Refresh = REDITOR_REFRESH_KEEP_AREA;
    }
}

// Corner and ramp brushes turn on a press: the fill presses on every square it paints.
void cREditor::Fill()
{
    const cRScreen& screen = gPlayWorld->m_Screen;
    cRLevel& level = *m_Level;
    m_Input.m_Pressed = true;
    int x1 = 0, y1 = 0, x2 = level.m_Width - 1, y2 = level.m_Depth - 1;
    if (AreaMarked(screen))
    {
        x1 = std::min(screen.m_AreaStartColumn, screen.m_AreaEndColumn);
        x2 = std::max(screen.m_AreaStartColumn, screen.m_AreaEndColumn);
        y1 = std::min(screen.m_AreaStartRow, screen.m_AreaEndRow);
        y2 = std::max(screen.m_AreaStartRow, screen.m_AreaEndRow);
    }
    for (int x = x1; x <= x2; x++)
        for (int y = y1; y <= y2; y++)
            if (level.IsInside(x, y))
                PaintCell(*level.Square(x, y));
    PlaySound(REDITOR_SOUND_FILL);
    m_Refresh = REDITOR_REFRESH_KEEP_AREA;
}

// The square under the pointer is the corner (x2, y2) of the copy or the turn.
bool cREditor::CopyOrTurnArea()
{
    cRScreen& screen = gPlayWorld->m_Screen;
    cRBodMatrix& box = screen.m_SecondLayer;
    cRSquare* square = screen.m_Picked;
    const bool copy = m_Input.m_Ctrl && AreaMarked(screen);
    const bool turn = !copy && m_Input.m_Alt && AreaMarked(screen);
    if ((!copy && !turn) || !square)
    {
        box.m_Flags &= ~RBOD_ACTIVE;
        return false;
    }
    const int w = screen.m_AreaEndColumn - screen.m_AreaStartColumn;
    const int h = screen.m_AreaEndRow - screen.m_AreaStartRow;
    const cRVector at = square->Position();
    box.m_Matrix.ResetRotation();
    if (turn)
        box.m_Matrix.RotateY(REDITOR_TURN_ANGLE);
    box.m_Matrix.m[12] = at.x + (copy ? -w : h);
    box.m_Matrix.m[13] = screen.m_Area.m_Matrix.m[13];
    box.m_Matrix.m[14] = at.z - (copy ? h : w);
    box.m_Flags |= RBOD_ACTIVE;
    if (!m_Input.m_Pressed)
        return false;
    const int x = screen.m_PickedColumn, y = screen.m_PickedRow;
    if (copy)
        m_Level->CopyRegionTo(x, y);
    else
        m_Level->RotateRegion(x, y);
    PlaySound(REDITOR_SOUND_FILL);
    RefreshLabels(REDITOR_REFRESH_KEEP_AREA);
    return true;
}
