// Which squares a Glimmet can travel between, by which path template it leaves each
// square by each side, where fences stand and which groups of connected squares hold
// Glimmets. Every stage walks the squares inside the grid, x outer and y inner.

#include "level/RPathSet.h"
#include "level/level.h"
#include "shell/RLog.h"

// The sides each tile kind opens, as bits 1 << side.
static int OpenSides(int tile)
{
    // The side opposite s is 3 - s throughout. 0xC is bits 2 and 3, so tiles 6 and 10 open sides 2
    // and 3, while ramps 12 to 15 open two opposite sides, 0x9 or 0x6. An unlisted tile opens
    // nothing and so gets no links.
    switch (tile)
    {
    case 1: case 2: case 20: case 21: case 22: case 23: return 0xF;
    case 4: case 8: return 0x3;
    case 5: case 9: return 0x5;
    case 6: case 10: return 0xC;
    case 7: case 11: return 0xA;
    case 12: case 15: return 0x9;
    case 13: case 14: return 0x6;
    default: return 0;
    }
}

// The edge code of a fence on each side.
static int FenceEdge(int side)
{
    return RSQUARE_EDGE_FENCE_FIRST + side;
}

// The stages depend on this order. Links are set, made mutual and cut at height steps before the
// flood reads them. TestPaths needs the side heights that CutLinks fills, and TestPathEnds
// compares segments of both squares of a link, so it has to wait until the whole grid has its
// segments.
void cRLevel::BuildConnectivity()
{
    m_ErrorCount = 0;
    ClearErrorMarks();
    ClearLinks();
    SetLinks();
    JoinLinks();
    CutLinks();
    FindNetworks();
    TestNetworks();
    TestPaths();
    TestPathEnds();
    // The level stays playable as computed; only the fences wait for paths that meet.
    if (m_ErrorCount > 0)
    {
        RShellError("Errors in TestPaths");
        return;
    }
    BuildFences();
}

void cRLevel::CountLinkError(int x, int y)
{
    m_ErrorCount++;
    cRSquare* square = Square(x, y);
    square->m_ErrorMark = RLEVEL_ERROR_MARK;
    square->m_ErrorStep = RLEVEL_ERROR_MARK;
}

void cRLevel::ClearErrorMarks()
{
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
            Square(x, y)->m_ErrorMark = 0.0f;
}

void cRLevel::ClearLinks()
{
    m_NetworkCount = 0;
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* square = Square(x, y);
            for (int side = 0; side < RSQUARE_SIDES; side++)
                square->m_Links[side] = nullptr;
            square->m_Network = -1;
            square->m_Visited = 0;
        }
}

void cRLevel::SetLinks()
{
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* square = Square(x, y);
            int open = OpenSides(square->m_Tile);
            for (int side = 0; side < RSQUARE_SIDES; side++)
                if (open & (1 << side))
                    square->m_Links[side] = Neighbour(*square, side);
        }
}

void cRLevel::JoinLinks()
{
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* square = Square(x, y);
            for (int side = 0; side < RSQUARE_SIDES; side++)
            {
                cRSquare* other = square->m_Links[side];
                // Keeps a link when the neighbour links back through the opposite side. The order
                // of clearing does not matter, because a mutual pair passes from both ends and a
                // one-way link has no partner to lose.
                if (other && other->m_Links[3 - side] != square)
                    square->m_Links[side] = nullptr;
            }
        }
}

void cRLevel::CutLinks()
{
    // The side heights of the whole grid must be filled before the next pass, which reads those of
    // neighbours as well.
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* square = Square(x, y);
            for (int side = 0; side < RSQUARE_SIDES; side++)
                square->m_SideHeights[side] = square->m_Height;
            // A ramp's high side is one unit up, towards the side it rises to.
            static const int kRampHighSide[4] = {0, 1, 2, 3};
            if (square->IsRamp())
                square->m_SideHeights[kRampHighSide[square->m_Tile - RTILE_RAMP_FIRST]] += 1.0f;
        }
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* square = Square(x, y);
            for (int side = 0; side < RSQUARE_SIDES; side++)
            {
                cRSquare* other = square->m_Links[side];
                // The two sides of a shared edge must be equally high, compared exactly. A ramp of
                // height 0 has 1 on its high side and 0 on its low one, so it links upwards to a
                // flat square of height 1 and downwards to one of height 0.
                if (other && other->m_SideHeights[3 - side] != square->m_SideHeights[side])
                {
                    // Both directions go together, which keeps links mutual for the flood and the
                    // path tests.
                    other->m_Links[3 - side] = nullptr;
                    square->m_Links[side] = nullptr;
                }
            }
        }
}

// Floods from this square through links with no fence across them, listing the squares on the
// level's stack for FindNetworks to number. Links are mutual and the fence test gives the same
// answer from both squares, so a group comes out the same whichever of its squares starts the
// flood.
void cRSquare::MarkNetwork(cRLevel& level)
{
    cRSquare* square = this;
    // The last side is followed by going round again rather than by a call: the order of
    // visiting is the same and the depth of calls stays a third lower.
    for (;;)
    {
        if (square->m_Visited)
            return;
        if (level.m_NetworkStackCount < RLEVEL_SQUARES)
            level.m_NetworkStack[level.m_NetworkStackCount++] = square;
        square->m_Visited = 1;
        cRSquare* last = nullptr;
        for (int side = 0; side < RSQUARE_SIDES; side++)
        {
            cRSquare* other = square->m_Links[side];
            // A fence may be recorded on either square of the edge, so both are asked. The link
            // itself stays, as BuildFences needs it later.
            if (!other || square->m_Edge == FenceEdge(side) || other->m_Edge == FenceEdge(3 - side))
                continue;
            if (side == 3)
                last = other;
            else
                other->MarkNetwork(level);
        }
        if (!last)
            return;
        square = last;
    }
}

void cRLevel::FindNetworks()
{
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* square = Square(x, y);
            if (square->m_Network != -1)
                continue;
            m_NetworkStackCount = 0;
            square->MarkNetwork(*this);
            // A lone square keeps its visited flag, so later floods stop at it.
            if (m_NetworkStackCount > 1)
            {
                for (int i = 0; i < m_NetworkStackCount; i++)
                {
                    m_NetworkStack[i]->m_Network = m_NetworkCount;
                    m_NetworkStack[i]->m_Visited = 0;
                }
                m_NetworkCount++;
            }
        }
}

// A network with no Glimmet other than nameless ones is dissolved. The other numbers and
// m_NetworkCount stay as they are: with three networks and number 1 alone alive, the squares of 0
// and 2 go back to -1 and the count is still 3.
void cRLevel::TestNetworks()
{
    for (int n = 0; n < m_NetworkCount; n++)
    {
        bool alive = false;
        for (int x = 0; x < m_Width && !alive; x++)
            for (int y = 0; y < m_Depth && !alive; y++)
            {
                const cRSquare* square = Square(x, y);
                alive = square->m_Network == n && square->m_Glimmet != RGLIMMET_NONE &&
                        square->m_Glimmet != RGLIMMET_NAMELESS;
            }
        if (alive)
            continue;
        for (int x = 0; x < m_Width; x++)
            for (int y = 0; y < m_Depth; y++)
                if (Square(x, y)->m_Network == n)
                    Square(x, y)->m_Network = -1;
    }
}

// The arc a corner tile takes out through a side: the mirrored arc on one side of each
// corner, the plain one on the other.
static int CornerGroup(int tile, int side)
{
    // Folds the corner tiles onto 4 to 7, which open the same sides: 10 becomes (10 - 4) % 4 + 4 =
    // 6, mirrored through side 3 and plain through side 2.
    int corner = (tile - RTILE_FLOOR_CORNER_FIRST) % 4 + RTILE_FLOOR_CORNER_FIRST;
    bool mirror = (side == 0 && corner == 4) || (side == 1 && corner == 7) || (side == 2 && corner == 5) ||
                  (side == 3 && corner == 6);
    return mirror ? RPATH_ARC_MIRROR : RPATH_ARC;
}

void cRLevel::TestPaths()
{
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* square = Square(x, y);
            square->m_PathCentre = {0.0f, RSQUARE_PATH_CENTRE_Y, 0.0f};
            for (int s = 0; s < RSQUARE_SIDES; s++)
            {
                int o = 3 - s;
                square->m_PathSegments[s] = nullptr;
                cRSquare* n = square->m_Links[s];
                if (!n)
                    continue;
                // True when the neighbour is a ramp climbing away from this square: its far side,
                // s, is higher than the side o that faces back.
                bool risesAway = n->m_SideHeights[s] > n->m_SideHeights[o];
                int group = -1;
                int tile = square->m_Tile;
                if (square->IsFlat())
                    group = risesAway ? RPATH_STRAIGHT_SHORT : RPATH_STRAIGHT;
                else if (tile >= RTILE_FLOOR_CORNER_FIRST && tile <= RTILE_SLIDE_CORNER_LAST)
                {
                    group = CornerGroup(tile, s);
                    if (n->m_SideHeights[s] == n->m_SideHeights[o] + 1.0f)
                        group = group == RPATH_ARC_MIRROR ? RPATH_ARC_MIRROR_SHORT : RPATH_ARC_SHORT;
                }
                else if (square->IsRamp())
                {
                    // First the way out over the high side. The low side is at m_Height, so a
                    // neighbour of another height can link there only as a ramp with its high side
                    // facing back, such as 2 here and 1 there. At equal heights the neighbour is
                    // either level or a ramp starting upwards.
                    if (square->m_SideHeights[s] >= square->m_SideHeights[o])
                        group = risesAway ? RPATH_RAMP_UP_RAMP : RPATH_RAMP_CREST;
                    else if (n->m_Height != square->m_Height)
                        group = RPATH_RAMP_DOWN_RAMP;
                    else
                        group = risesAway ? RPATH_RAMP_VALLEY : RPATH_RAMP_DOWN_FLAT;
                }
                // Without a path set the segments stay null, so TestPathEnds finds no errors and
                // BuildFences marks no fences.
                if (group < 0 || !m_PathSet)
                    continue;
                square->m_PathSegments[s] = m_PathSet->Get(group, s);
                square->m_PathCentre = square->m_PathSegments[s]->First();
            }
        }
}

void cRLevel::TestPathEnds()
{
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* square = Square(x, y);
            for (int s = 0; s < RSQUARE_SIDES; s++)
            {
                const cRPathTemplate* mine = square->m_PathSegments[s];
                if (!mine)
                    continue;
                cRVector here = GridToWorld(x, y);
                // Template points are relative to the square, and one height unit is half a world
                // unit.
                cRVector end = {mine->Last().x + here.x, mine->Last().y + here.y + square->m_Height * 0.5f,
                                mine->Last().z + here.z};
                // A link always has its twin; a neighbour without a way back has no end to
                // meet, and its end counts as far away.
                cRSquare* n = square->m_Links[s];
                const cRPathTemplate* theirs = n ? n->m_PathSegments[3 - s] : nullptr;
                bool meet = false;
                if (theirs)
                {
                    cRVector there = GridToWorld(n->m_X, n->m_Y);
                    cRVector other = {theirs->Last().x + there.x, theirs->Last().y + there.y + n->m_Height * 0.5f,
                                      theirs->Last().z + there.z};
                    cRVector gap = {end.x - other.x, end.y - other.y, end.z - other.z};
                    // A gap of exactly RLEVEL_PATH_MEET still counts as meeting. Links are tested
                    // from both squares, so a gap between two existing paths adds two errors.
                    meet = !(gap.Length() > RLEVEL_PATH_MEET);
                }
                if (!meet)
                    CountLinkError(x, y);
            }
        }
}

void cRLevel::BuildFences()
{
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* square = Square(x, y);
            if (square->m_Edge < RSQUARE_EDGE_FENCE_FIRST || square->m_Edge > RSQUARE_EDGE_FENCE_LAST)
                continue;
            int side = square->m_Edge - RSQUARE_EDGE_FENCE_FIRST;
            cRSquare* other = square->m_Links[side];
            // A fence on an edge that lost its link or has no path gets no mark.
            if (!other || !square->m_PathSegments[side])
                continue;
            square->m_Fences[side] = 1;
            other->m_Fences[3 - side] = 1;
        }
}
