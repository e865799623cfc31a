// The level's curbs: straight rails along open edges, tilted rails between ramps side by
// side, and the corner pieces, end caps and ramp joints where they meet or end.

#include "level/level.h"

#include "geometry/ObjectProc.h"
#include "shell/RLog.h"

#include <cmath>
#include <new>

namespace
{
    const float kQuarter = OBJECTPROC_PI * 0.5f;

    // The sides a tile opens to straight curbs (0 +y, 1 +x, 2 −x, 3 −y).
    unsigned OpenSides(int tile)
    {
        switch (tile)
        {
        case RTILE_FLOOR:
        case RTILE_SLIDE:
            return 0xF;
        case 4:
        case 8:
            return 1 | 2;
        case 5:
        case 9:
            return 1 | 4;
        case 6:
        case 10:
            return 4 | 8;
        case 7:
        case 11:
            return 2 | 8;
        case 12:
        case 15:
            return 1 | 8;
        case 13:
        case 14:
            return 2 | 4;
        }
        return 0;
    }

    // The ramp curb's kind beside a ramp tile.
    int RampKind(int tile)
    {
        switch (tile)
        {
        case 15:
            return 4;
        case 12:
            return 5;
        case 14:
            return 6;
        default:
            return 7;
        }
    }

    bool SameEnds(const cRCurb& c, int x1, int y1, int x2, int y2)
    {
        // The squares on either side of an edge name its ends in opposite order: square (0, 0)
        // gives (1, 0) to (1, 1) for its side 1, square (1, 0) gives (1, 1) to (1, 0) for its side
        // 2. Both count as one edge.
        return (c.m_X1 == x1 && c.m_Y1 == y1 && c.m_X2 == x2 && c.m_Y2 == y2) ||
               (c.m_X1 == x2 && c.m_Y1 == y2 && c.m_X2 == x1 && c.m_Y2 == y1);
    }
}

void cRCurb::Init(bool editor)
{
    // Pool slots are used again by later builds, so state, scale and flag are all set here and not
    // left to the constructor.
    m_State = editor ? RCURB_SHOWN : RCURB_HIDDEN;
    m_Scale = editor ? 1.0f : 0.0f;
    if (editor)
        m_Flags |= RBOD_ACTIVE;
    else
        m_Flags &= ~RBOD_ACTIVE;
    m_GrowStep = RCURB_GROW_STEP;
}

// One tick of the cycle hidden, growing, shown, shrinking. At 1/30 a tick a rail takes about
// thirty ticks to reach full size. Rails stay active while they change size; joint pieces are
// active only when shown, so after a shrink they stay inactive through the next growth.
void cRCurb::Process()
{
    cRLevelHost& host = *m_Grid->m_Host;
    const bool editor = host.EditorActive();
    const bool on = (host.OptionWord() & RCURB_OPTION) != 0;
    const bool play = m_Grid->m_PlayFlag != 0;
    switch (m_State)
    {
    case RCURB_HIDDEN:
        // Rails wait here at scale 0; a joint piece keeps the scale 1 it was added with,
        // so it shows after its first growing tick.
        m_Flags &= ~RBOD_ACTIVE;
        if (on && play)
            m_State = RCURB_GROWING;
        break;

    case RCURB_GROWING:
        if (IsRail())
            m_Flags |= RBOD_ACTIVE;
        else
            m_Flags &= ~RBOD_ACTIVE;
        m_Scale += m_GrowStep;
        if (editor)
        {
            m_State = RCURB_SHOWN;
            m_Scale = 1.0f;
        }
        else if (!on || !play)
        {
            // The step above may have passed 1, so the shrink starts from full size at most.
            if (m_Scale > 1.0f)
                m_Scale = 1.0f;
            m_State = RCURB_SHRINKING;
        }
        else if (m_Scale > 1.0f)
        {
            m_State = RCURB_SHOWN;
            m_Scale = 1.0f;
        }
        break;

    case RCURB_SHRINKING:
        if (IsRail())
            m_Flags |= RBOD_ACTIVE;
        else
            m_Flags &= ~RBOD_ACTIVE;
        m_Scale -= m_GrowStep;
        if (editor)
        {
            m_State = RCURB_HIDDEN;
            m_Scale = 0.0f;
        }
        else if (on && play)
        {
            m_State = RCURB_GROWING;
            m_Scale = 0.0f;
        }
        else if (m_Scale < 0.0f)
        {
            m_State = RCURB_HIDDEN;
            m_Scale = 0.0f;
        }
        break;

    case RCURB_SHOWN:
        m_Scale = 1.0f;
        m_Flags |= RBOD_ACTIVE;
        if (!on || !play)
            m_State = RCURB_SHRINKING;
        break;
    }
}

// A new piece from the pool at a vertex position, or null when the pool is full.
static cRCurb* NewCurb(cRLevel& level, int kind, cRObject* mesh, int x1, int y1, int x2, int y2, int height)
{
    if (level.m_CurbCount >= RCURB_POOL)
        return nullptr;
    cRCurb& curb = level.m_Curbs[level.m_CurbCount];
    // The constructor runs once for a slot, the first time the count reaches it. BuildCurbs does
    // not lower m_CurbsBuilt when it starts over, so an old slot is filled in again rather than
    // constructed on top of its base class data.
    if (level.m_CurbCount == level.m_CurbsBuilt)
    {
        new (&curb) cRCurb();
        level.m_CurbsBuilt++;
    }
    curb.m_Grid = &level;
    curb.m_Kind = kind;
    curb.m_X1 = x1;
    curb.m_Y1 = y1;
    curb.m_X2 = x2;
    curb.m_Y2 = y2;
    curb.m_Level = height;
    curb.Init(level.m_Host->EditorActive());
    if (mesh)
        curb.SetObject(mesh);
    // A slot may still hold the turn of its former piece, and the callers' rotations build on what
    // is here.
    curb.m_Matrix.SetIdentity();
    if (++level.m_CurbCount >= RCURB_POOL)
        RShellError("Error Too Many Curbs\n");
    return &curb;
}

static void PlaceCurb(cRLevel& level, cRCurb& curb, float i, float j, float height)
{
    // Vertex coordinates are measured from the first square's centre. A rail from (3, 4) to (3, 5)
    // has its middle at i = 3, j = 4.5, so it stands at origin.x + 2.5 and origin.z + 4.
    const cRVector origin = level.m_Squares[0].Position();
    curb.m_Matrix.m[12] = origin.x + i - 0.5f;
    curb.m_Matrix.m[13] = origin.y + height * 0.5f;
    curb.m_Matrix.m[14] = origin.z + j - 0.5f;
    // A piece already in the list is moved without being added twice; with no node list it is
    // placed but not linked.
    if (!(curb.m_Flags & RBOD_LINKED))
        if (cRBodList* list = level.m_Host->NodeList())
            list->AddAfter(&curb, &level.m_Anchors[RANCHOR_WORLD]);
}

void cRLevel::AddCurb(int x1, int y1, int x2, int y2, int level)
{
    for (int n = 0; n < m_CurbCount; n++)
        if (m_Curbs[n].m_Kind == RCURBKIND_STRAIGHT && m_Curbs[n].m_Level == level && SameEnds(m_Curbs[n], x1, y1, x2, y2))
            return;
    cRCurb* curb = NewCurb(*this, RCURBKIND_STRAIGHT, m_Meshes.m_Curbs[RCURBMESH_STRAIGHT], x1, y1, x2, y2, level);
    if (!curb)
        return;
    if (y1 != y2)
        curb->m_Matrix.RotateY(kQuarter);
    PlaceCurb(*this, *curb, (x1 + x2) * 0.5f, (y1 + y2) * 0.5f, (float)level);
}

void cRLevel::AddRampCurb(int x1, int y1, int x2, int y2, int level, int rampTile)
{
    const int kind = RampKind(rampTile);
    for (int n = 0; n < m_CurbCount; n++)
        if (m_Curbs[n].m_Kind == kind && m_Curbs[n].m_Level == level && SameEnds(m_Curbs[n], x1, y1, x2, y2))
            return;
    cRCurb* curb = NewCurb(*this, kind, m_Meshes.m_Curbs[RCURBMESH_RAMP], x1, y1, x2, y2, level);
    if (!curb)
        return;
    // Turned like a straight curb, then tilted along the ramp about its own z axis and
    // stretched to the slope's length.
    if (y1 != y2)
        curb->m_Matrix.RotateY(kQuarter);
    curb->m_Matrix.RotateZ(rampTile == 15 || rampTile == 13 ? RCURB_RAMP_TILT : -RCURB_RAMP_TILT);
    // A ramp runs one unit along and half a world unit up, so its slope is sqrt(1 + 0.25), about
    // 1.118 long. The first three matrix values are the mesh's own x axis, so its thickness is
    // unchanged.
    const float stretch = std::sqrt(1.25f);
    for (int k = 0; k < 3; k++)
        curb->m_Matrix.m[k] *= stretch;
    // The rail's level is that of its low end, so its middle is half a level higher: level 2 gives
    // 2.5, or 1.25 world units.
    PlaceCurb(*this, *curb, (x1 + x2) * 0.5f, (y1 + y2) * 0.5f, (float)level + 0.5f);
}

// (a, b) is the shared vertex, (c, d) and (e, f) the far ends of the two rails. Rails in one line
// need no corner piece. Otherwise one runs along x and the other along y, and the pair of
// directions picks the turn: (2, 2) with ends (1, 2) and (2, 3) goes to −x and +y, which is turn
// 0.
void cRLevel::AddCornerCurb(int a, int b, int c, int d, int e, int f, int level)
{
    if ((a == c && c == e) || (b == d && d == f))
        return;
    cRCurb* curb = NewCurb(*this, RCURBKIND_CORNER, m_Meshes.m_Curbs[RCURBMESH_CORNER], a, b, a, b, level);
    if (!curb)
        return;
    const bool towardsMinusX = c < a || e < a;
    const bool towardsPlusY = d > b || f > b;
    float turn = OBJECTPROC_PI;
    if (towardsMinusX && towardsPlusY)
        turn = 0.0f;
    else if (towardsMinusX)
        turn = 3.0f * kQuarter;
    else if (towardsPlusY)
        turn = kQuarter;
    curb->m_Matrix.RotateY(turn);
    curb->m_Scale = 1.0f;
    PlaceCurb(*this, *curb, (float)a, (float)b, (float)level);
}

// (a, b) is the vertex and (c, d) the rail's other end. The type is either the kind of the rail
// that ends here or a peak or valley; a straight rail keeps the plain end cap.
void cRLevel::AddSpecialCurb(int a, int b, int c, int d, int level, int type)
{
    int kind = RCURBKIND_END;
    int mesh = RCURBMESH_END;
    int height = level;
    if (type >= RCURBKIND_RAMP_FIRST && type <= RCURBKIND_RAMP_LAST)
    {
        // The cap at the high end of the ramp's rail stands a level up.
        const bool high = type == 4 ? b < d : type == 5 ? d < b : type == 6 ? a < c : c < a;
        kind = RCURBKIND_RAMP_END;
        mesh = high ? RCURBMESH_HIGH_CAP : RCURBMESH_LOW_CAP;
        height = high ? level + 1 : level;
    }
    else if (type == RCURBKIND_PEAK)
    {
        kind = RCURBKIND_PEAK;
        mesh = RCURBMESH_PEAK;
        height = level + 1;
    }
    else if (type == RCURBKIND_VALLEY)
    {
        kind = RCURBKIND_VALLEY;
        mesh = RCURBMESH_VALLEY;
    }
    cRCurb* curb = NewCurb(*this, kind, m_Meshes.m_Curbs[mesh], a, b, c, d, height);
    if (!curb)
        return;
    // Turned by where the rail runs from the vertex: towards −x needs no turn, +y a quarter, +x a
    // half and −y three quarters.
    if (a < c)
        curb->m_Matrix.RotateY(OBJECTPROC_PI);
    else if (a == c && b < d)
        curb->m_Matrix.RotateY(kQuarter);
    else if (a == c && b > d)
        curb->m_Matrix.RotateY(3.0f * kQuarter);
    curb->m_Scale = 1.0f;
    PlaceCurb(*this, *curb, (float)a, (float)b, (float)height);
}

// Works in three passes: straight curbs along drops, ramp rails between matching ramps, then
// joints over the finished rails. It reads the side heights that CutLinks fills, so those must be
// up to date first.
void cRLevel::BuildCurbs()
{
    // Pieces of an earlier build leave the list with the count.
    for (int n = 0; n < m_CurbCount; n++)
        Unlink(m_Curbs[n]);
    m_CurbCount = 0;

    const int width = m_Width < RLEVEL_SIZE_MAX ? m_Width : RLEVEL_SIZE_MAX;
    const int depth = m_Depth < RLEVEL_SIZE_MAX ? m_Depth : RLEVEL_SIZE_MAX;
    for (int x = 0; x < width; x++)
        for (int y = 0; y < depth; y++)
        {
            const cRSquare& s = *Square(x, y);
            const unsigned open = OpenSides(s.m_Tile);
            for (int side = 0; side < RSQUARE_SIDES; side++)
            {
                if (!(open & (1u << side)) || s.m_Edge == RSQUARE_EDGE_FENCE_FIRST + side)
                    continue;
                const float h = s.m_SideHeights[side];
                const cRSquare* next = Neighbour(s, side);
                // A curb stands where the ground drops or ends. Between heights 1 and 0 the higher
                // square gets it at level 1, while the lower one sees 1 >= 0 and adds none.
                if (next && !next->IsEmpty() && next->m_SideHeights[3 - side] >= h)
                    continue;
                // Rounds down before the cast, so −0.5 goes to −1 and not 0.
                const int level = (int)std::floor(h);
                switch (side)
                {
                case 0:
                    AddCurb(x + 1, y + 1, x, y + 1, level);
                    break;
                case 1:
                    AddCurb(x + 1, y, x + 1, y + 1, level);
                    break;
                case 2:
                    AddCurb(x, y + 1, x, y, level);
                    break;
                default:
                    AddCurb(x + 1, y, x, y, level);
                    break;
                }
            }
        }

    for (int x = 0; x < width; x++)
        for (int y = 0; y < depth; y++)
        {
            const cRSquare& s = *Square(x, y);
            const int level = (int)std::floor(s.m_Height);
            if (s.m_Tile == 15 || s.m_Tile == 12)
            {
                // Looking back to the previous square finds each pair once. The rail lies on the
                // edge they share, along the climb.
                if (x > 0 && Square(x - 1, y)->m_Tile == s.m_Tile && Square(x - 1, y)->m_Height == s.m_Height)
                    AddRampCurb(x, y + 1, x, y, level, s.m_Tile);
            }
            else if (s.m_Tile == 14 || s.m_Tile == 13)
            {
                if (y > 0 && Square(x, y - 1)->m_Tile == s.m_Tile && Square(x, y - 1)->m_Height == s.m_Height)
                    AddRampCurb(x + 1, y, x, y, level, s.m_Tile);
            }
        }

    // Joints where rails meet or end; the pieces added here are not visited.
    const int rails = m_CurbCount;
    for (int n = 0; n < rails; n++)
    {
        const cRCurb& curb = m_Curbs[n];
        for (int end = 0; end < 2; end++)
        {
            const int vx = end == 0 ? curb.m_X1 : curb.m_X2, vy = end == 0 ? curb.m_Y1 : curb.m_Y2;
            const int ox = end == 0 ? curb.m_X2 : curb.m_X1, oy = end == 0 ? curb.m_Y2 : curb.m_Y1;
            bool met = false;
            for (int m = 0; m < rails; m++)
            {
                const cRCurb& other = m_Curbs[m];
                // Ramp rails carry the level of their low end, and only rails with equal levels
                // are joined.
                if (m == n || other.m_Level != curb.m_Level)
                    continue;
                const bool first = other.m_X1 == vx && other.m_Y1 == vy;
                if (!first && !(other.m_X2 == vx && other.m_Y2 == vy))
                    continue;
                // Set even when AddCornerCurb then finds the two in line and adds nothing, so a
                // straight run gets no end caps in its middle.
                met = true;
                const int jx = first ? other.m_X2 : other.m_X1, jy = first ? other.m_Y2 : other.m_Y1;
                const float midX = (curb.m_X1 + curb.m_X2) * 0.5f, midY = (curb.m_Y1 + curb.m_Y2) * 0.5f;
                const float otherX = (other.m_X1 + other.m_X2) * 0.5f, otherY = (other.m_Y1 + other.m_Y2) * 0.5f;
                const bool pairY = (curb.m_Kind == 4 || curb.m_Kind == 5) && (other.m_Kind == 4 || other.m_Kind == 5);
                const bool pairX = (curb.m_Kind == 6 || curb.m_Kind == 7) && (other.m_Kind == 6 || other.m_Kind == 7);
                if (pairY || pairX)
                {
                    // Kind 4 is high at its smaller y. If this rail's middle is at y 3.5 and the
                    // other's at 2.5, they meet at y 3, this rail's high end, hence a peak; the
                    // other way round is a valley. Both rails add a piece of their own, turned
                    // towards their own far end.
                    bool peak;
                    switch (curb.m_Kind)
                    {
                    case 4:
                        peak = midY > otherY;
                        break;
                    case 5:
                        peak = midY < otherY;
                        break;
                    case 6:
                        peak = midX > otherX;
                        break;
                    default:
                        peak = midX < otherX;
                        break;
                    }
                    AddSpecialCurb(vx, vy, ox, oy, curb.m_Level, peak ? RCURBKIND_PEAK : RCURBKIND_VALLEY);
                    continue;
                }
                // Becomes 1 where the vertex is the high end of the other rail's ramp: a kind 4
                // rail with ends at y 2 and 3 has its middle at 2.5, so vertex y 2 gives 1 and y 3
                // gives 0.
                int rise = 0;
                switch (other.m_Kind)
                {
                case 4:
                    rise = vy < otherY;
                    break;
                case 5:
                    rise = vy > otherY;
                    break;
                case 6:
                    rise = vx < otherX;
                    break;
                case 7:
                    rise = vx > otherX;
                    break;
                }
                AddCornerCurb(vx, vy, ox, oy, jx, jy, curb.m_Level + rise);
            }
            // The rail's own kind goes along as the type, which picks the plain, low or high cap.
            if (!met)
                AddSpecialCurb(vx, vy, ox, oy, curb.m_Level, curb.m_Kind);
        }
    }
}
