/*
 * Finds the shortest way between two squares by spreading step counts from the start and walking
 * back from the target along falling counts, one pooled node to a square. Nodes 0 to n - 1 form
 * the move range, and those from n on repeat its first straight stretch as the shoot range; Build
 * lays both, then the level flags decide which stays in view. The arrows copy the route's eased
 * alpha and unlink themselves once faded, so hiding only lowers the alpha's target. Attach must
 * run before a route is built, since linking goes through the level.
 */
#include "level/RRoute.h"

#include "level/level.h"
#include "shell/RLog.h"

// Arrow pieces by [in side][out side][slope]; in side 4 is the start square, out side 4
// the target. 0: no piece for that way through a square.
static const uint8_t kSegmentPieces[5][5][3] = {
    {{0, 0, 0}, {37, 0, 0}, {38, 0, 0}, {25, 27, 29}, {1, 5, 9}},
    {{39, 0, 0}, {0, 0, 0}, {26, 28, 36}, {40, 0, 0}, {2, 6, 10}},
    {{41, 0, 0}, {31, 32, 33}, {0, 0, 0}, {42, 0, 0}, {3, 7, 11}},
    {{30, 34, 35}, {43, 0, 0}, {44, 0, 0}, {0, 0, 0}, {4, 8, 12}},
    {{13, 17, 21}, {14, 18, 22}, {15, 19, 23}, {16, 20, 24}, {0, 0, 0}},
};
// End pieces on the target by [the direction travelled into it][slope].
static const uint8_t kEndPieces[4][3] = {{45, 46, 47}, {48, 49, 50}, {51, 52, 53}, {54, 55, 56}};

// Floods depth first and keeps the smallest count: a square first reached with 5 and later with 3
// is lowered and spread from again. A call that brings no lower count ends at once, which also
// stops the recursion. The counts must be reset to RROUTE_UNREACHED beforehand.
void cRSquare::FillRouteSteps(int n)
{
    if (n >= m_RouteStep || m_Edge == RSQUARE_EDGE_STONE)
        return;
    m_RouteStep = n;
    for (int side = 0; side < RSQUARE_SIDES; side++)
    {
        // Occupied squares are not entered, so a target with a Glimmet on it stays unreached. The
        // start's own Glimmet does not matter, as only neighbours are asked.
        cRSquare* other = m_Links[side];
        if (other && !m_Fences[side] && other->m_Glimmet == RGLIMMET_NONE)
            other->FillRouteSteps(n + 1);
    }
}

void cRSmoothedValue::Process()
{
    // Closes 15% of the gap per call: from 0 towards 0.4 the alpha goes 0.06, 0.111 and so on,
    // without overshooting.
    m_Route->m_Alpha += (m_Route->m_AlphaTarget - m_Route->m_Alpha) * RROUTE_EASE;
}

void cRRouteMarker::Process()
{
    cRBodList* list = m_Route->m_Level->m_Host->NodeList();
    // The piece's own alpha is tested before the route's is copied, so a piece coloured below 0.01
    // leaves the list even while the route fades in; the next Build that uses it links it again.
    if (m_Colour.a < 0.01f)
    {
        if (list)
        {
            list->Remove(this);
            if (m_Shadow->m_Flags & RBOD_LINKED)
                list->Remove(m_Shadow);
        }
        return;
    }
    if ((m_Flags & RBOD_ACTIVE) && m_Colour.a != m_Route->m_Alpha)
    {
        m_Colour.a = m_Route->m_Alpha;
        m_Shadow->m_Colour = m_Colour.ScaledRGB(0.5f);
    }
}

cRRoute::cRRoute()
{
    m_Alpha = 0.0f;
    m_AlphaTarget = 0.0f;
    m_Length = 0;
    m_ShootFirst = m_ShootLast = 0;
    m_MoveFirst = m_MoveLast = 0;
    m_LastIndex = 0;
    m_Target = nullptr;
    m_SuppressShot = 0;
    m_Level = nullptr;
    m_AskedStart = nullptr;
    m_AskedTarget = nullptr;
    // The first node is read for the move's first step before any route was built.
    BuildNodes(1);
}

void cRRoute::BuildNodes(int count)
{
    // Nodes built earlier are left as they are. The arrow keeps the address of the shadow in its
    // own node, so a node must stay where it was built.
    while (m_Nodes.m_Built < count)
    {
        cRRouteNode& node = *m_Nodes.BuildNext();
        node.m_OutSide = RROUTE_SIDE_END;
        node.m_Slope = 0;
        node.m_Direction = RROUTE_SIDE_END;
        node.m_Square = nullptr;
        node.m_Arrow.m_Route = this;
        node.m_Arrow.m_Shadow = &node.m_Shadow;
        node.m_Arrow.m_Flags &= ~RBOD_ACTIVE;
        node.m_Shadow.m_Flags &= ~RBOD_ACTIVE;
    }
}

void cRRoute::Attach(cRLevel* level)
{
    m_Level = level;
    m_Header.m_Route = this;
}

void cRRoute::Unlink(cRRouteNode& node)
{
    cRBodList* list = m_Level->m_Host->NodeList();
    if (list && (node.m_Arrow.m_Flags & RBOD_LINKED))
        list->Remove(&node.m_Arrow);
    if (list && (node.m_Shadow.m_Flags & RBOD_LINKED))
        list->Remove(&node.m_Shadow);
    node.m_Arrow.m_Flags &= ~RBOD_ACTIVE;
    node.m_Shadow.m_Flags &= ~RBOD_ACTIVE;
}

void cRRoute::SetVisible(cRRouteNode& node, bool visible)
{
    if (visible)
    {
        node.m_Arrow.m_Flags |= RBOD_ACTIVE;
        node.m_Shadow.m_Flags |= RBOD_ACTIVE;
    }
    else
    {
        node.m_Arrow.m_Flags &= ~RBOD_ACTIVE;
        node.m_Shadow.m_Flags &= ~RBOD_ACTIVE;
    }
}

// A piece already linked keeps its place in the list and its anchor is ignored, so building every
// tick does not link it twice.
void cRRoute::LinkNode(cRRouteNode& node, cRBod* arrowAnchor, cRBod* shadowAnchor)
{
    cRBodList* list = m_Level->m_Host->NodeList();
    if (!list)
        return;
    if (!(node.m_Arrow.m_Flags & RBOD_LINKED))
        list->AddAfter(&node.m_Arrow, arrowAnchor);
    if (!(node.m_Shadow.m_Flags & RBOD_LINKED))
        list->AddAfter(&node.m_Shadow, shadowAnchor);
}

void cRRoute::SetMeshes(cRRouteNode& node, cRObject* arrow, cRObject* shadow)
{
    if (arrow)
        node.m_Arrow.SetObject(arrow);
    if (shadow)
        node.m_Shadow.SetObject(shadow);
}

void cRRoute::HideFrom(int first)
{
    for (int i = first < 0 ? 0 : first; i < m_Nodes.m_Built; i++)
        Unlink(m_Nodes[i]);
}

void cRRoute::UnlinkNode(int index)
{
    if (index >= 0 && index < m_Nodes.m_Built)
        Unlink(m_Nodes[index]);
}

void cRRoute::UnlinkRange()
{
    for (int i = m_ShootFirst; i <= m_ShootLast && i < m_Nodes.m_Built; i++)
        Unlink(m_Nodes[i]);
}

void cRRoute::UnlinkSecondRange()
{
    for (int i = m_MoveFirst; i <= m_MoveLast && i < m_Nodes.m_Built; i++)
        Unlink(m_Nodes[i]);
}

void cRRoute::HideSecondRange()
{
    for (int i = m_MoveFirst; i <= m_MoveLast && i < m_Nodes.m_Built; i++)
        SetVisible(m_Nodes[i], false);
}

void cRRoute::ShowSecondRange()
{
    for (int i = m_MoveFirst; i <= m_MoveLast && i < m_Nodes.m_Built; i++)
        SetVisible(m_Nodes[i], true);
}

void cRRoute::Hide()
{
    // The pieces stay linked and fade: from 0.4 the alpha falls below 0.01 after 23 steps of
    // easing. The ranges and m_Target keep their last values.
    m_Length = 0;
    m_AlphaTarget = 0.0f;
    m_LastIndex = 0;
}

// The climb across a square from its entry side to its exit side: 0 level, 1 up a unit,
// 2 down.
static int SlopeOf(const cRSquare& square, int in, int out)
{
    // Sides 0 and 3 face each other, as do 1 and 2. Even a turn is measured along one such axis,
    // with 0 and 3 going first: in 1, out 3 compares sides 0 and 3.
    int first, second;
    if (in == 0 || out == 3)
        first = 0, second = 3;
    else if (in == 3 || out == 0)
        first = 3, second = 0;
    else if (in == 1 || out == 2)
        first = 1, second = 2;
    else
        first = 2, second = 1;
    // Entry height minus exit height, so a climb is negative: in at 2, out at 3 gives -1 and slope
    // 1. Any other difference counts as down.
    float rise = square.m_SideHeights[first] - square.m_SideHeights[second];
    if (rise == 0.0f)
        return 0;
    return rise == -1.0f ? 1 : 2;
}

void cRRoute::Build(cRSquare* start, cRSquare* target)
{
    // The play screen asks for the same route tick after tick: what is wrong with it is
    // said once, until another route is asked for.
    bool fresh = start != m_AskedStart || target != m_AskedTarget;
    m_AskedStart = start;
    m_AskedTarget = target;

    if (!start || !target || start == target || start->m_Network != target->m_Network ||
        target->m_Edge == RSQUARE_EDGE_COVER || target->m_Edge == RSQUARE_EDGE_STONE)
    {
        Hide();
        return;
    }

    cRLevel& level = *m_Level;
    // The counts are reused while the start keeps its flag. A fill from another start clears the
    // flag on the whole grid, since the counts then belong to that start. A changed fence or
    // Glimmet affects the route only after the flag is cleared.
    if (!start->m_Ball.m_RouteFilled)
    {
        for (int x = 0; x < level.m_Width; x++)
            for (int y = 0; y < level.m_Depth; y++)
            {
                cRSquare* square = level.Square(x, y);
                square->m_RouteStep = RROUTE_UNREACHED;
                square->m_Ball.m_RouteFilled = 0;
            }
        start->FillRouteSteps(1);
        start->m_Ball.m_RouteFilled = 1;
    }

    int steps = target->m_RouteStep;
    if (steps > RROUTE_LENGTH_MAX)
    {
        Hide();
        return;
    }
    if (steps == RROUTE_LENGTH_MAX)
    {
        if (fresh)
            RShellError("Route too long increase RROUTE_LENGTH_MAX");
        Hide();
        return;
    }

    // At most 599 here, so the two ranges ask for no more than 1199 of the pool's 1200 nodes.
    int n = steps;
    // The move range and, behind it, the shoot range's copy of its straight start and end.
    BuildNodes(2 * n + 1);
    m_AlphaTarget = RROUTE_ALPHA;
    m_Length = n;
    m_MoveFirst = 0;
    m_MoveLast = n - 1;
    const cRLevelMeshes& meshes = level.m_Meshes;
    cRSquare* square = target;
    int previousIn = RROUTE_SIDE_END;
    // Node g takes the square with count g + 1, so the walk looks for a neighbour with count g and
    // ends with the start in node 0.
    for (int g = n - 1; g >= 0; g--)
    {
        cRRouteNode& node = m_Nodes[g];
        // Neighbours touch with facing sides: if the following square is entered by its side 0,
        // this one is left by side 3.
        int out = square == target ? RROUTE_SIDE_END : 3 - previousIn;
        int in = RROUTE_SIDE_END;
        cRSquare* next = nullptr;
        if (square->m_RouteStep != 1)
        {
            static const int kSearch[RSQUARE_SIDES] = {0, 3, 1, 2};
            for (int side : kSearch)
            {
                cRSquare* other = square->m_Links[side];
                if (other && !square->m_Fences[side] && other->m_RouteStep == g)
                {
                    in = side;
                    next = other;
                    break;
                }
            }
        }
        int slope = SlopeOf(*square, in, out);
        int piece = kSegmentPieces[in][out][slope];
        // Turns have a piece only on level squares: in 0, out 1 is piece 37 at slope 0 and none at
        // slope 1 or 2.
        if (piece == 0)
        {
            if (fresh)
                RShellLog("Missing Path segment I=%i O=%i L=%i", in, out, slope);
        }
        else
        {
            LinkNode(node, &level.m_Anchors[RANCHOR_ROUTE], &level.m_Anchors[RANCHOR_SHADOWS]);
            SetVisible(node, true);
            node.m_Direction = (in != RROUTE_SIDE_END && out != RROUTE_SIDE_END && in == 3 - out && slope == 0)
                                   ? out
                                   : RROUTE_SIDE_END;
            // Entering by side 0 is travelling towards side 3, hence 3 - in. The in side cannot be
            // 4 here, because in 4 with out 4 has no piece.
            if (square == target)
                piece = kEndPieces[3 - in][slope];
            SetMeshes(node, meshes.m_RouteArrows[piece], meshes.m_RouteShadows[piece]);
            node.m_Square = square;
            node.m_Arrow.m_Matrix = square->m_Node.m_Matrix;
            node.m_Arrow.m_Matrix.m[13] += square->m_Height * 0.5f;
            node.m_Arrow.m_Colour.SetRGBA(0.3f, 0.9f, 0.1f, m_Alpha);
            node.m_OutSide = out;
            node.m_Slope = slope;
        }
        if (!next)
            break;
        square = next;
        previousIn = in;
    }

    // A fixed arrow shows the way on long straight stretches.
    int passed = 0;
    // Only straight level nodes are counted, and the last three squares get no arrow. On a
    // straight level route of 12 squares the start is skipped, nodes 1 to 7 pass and node 8 gets
    // the arrow.
    for (int i = 0; i <= n - 4; i++)
    {
        cRRouteNode& node = m_Nodes[i];
        if (node.m_Direction == RROUTE_SIDE_END)
            continue;
        if (passed < RROUTE_DIRECTION_EVERY)
        {
            passed++;
            continue;
        }
        SetMeshes(node, meshes.m_DirectionArrows[node.m_Direction], meshes.m_DirectionArrows[node.m_Direction]);
        passed = 0;
    }

    // The shoot range: the straight stretch out of the start, ending where it turns.
    int firstOut = m_Nodes[0].m_OutSide;
    if (firstOut >= RROUTE_SIDE_END)
    {
        // The walk back never reached the start: steps from another fill.
        Hide();
        return;
    }
    cRColour shot = m_SuppressShot ? cRColour(0.3f, 0.9f, 0.1f, m_Alpha) : cRColour(0.9f, 0.1f, 0.3f, m_Alpha);
    m_ShootFirst = n;
    int i = 0;
    // Stops at the target at the latest, whose out side is 4. The copies are linked behind node
    // 0's pieces, so the move range has to be laid first.
    for (; i < n && m_Nodes[i].m_OutSide == firstOut; i++)
    {
        cRRouteNode& from = m_Nodes[i];
        cRRouteNode& copy = m_Nodes[n + i];
        LinkNode(copy, &m_Nodes[0].m_Arrow, &m_Nodes[0].m_Shadow);
        SetVisible(copy, true);
        SetMeshes(copy, from.m_Arrow.m_Object, from.m_Shadow.m_Object);
        copy.m_Arrow.m_Matrix = from.m_Arrow.m_Matrix;
        copy.m_OutSide = from.m_OutSide;
        copy.m_Slope = from.m_Slope;
        copy.m_Direction = from.m_Direction;
        copy.m_Square = target;
        copy.m_Arrow.m_Colour = shot;
    }
    {
        // Node i is the turning square or the target. Its copy gets the piece for coming straight
        // in and stopping: firstOut 3 on a level square reads [0][4][0], piece 1.
        const cRRouteNode& end = m_Nodes[i];
        cRRouteNode& close = m_Nodes[n + i];
        LinkNode(close, &m_Nodes[0].m_Arrow, &m_Nodes[0].m_Shadow);
        SetVisible(close, true);
        int piece = kSegmentPieces[3 - firstOut][RROUTE_SIDE_END][end.m_Slope];
        SetMeshes(close, meshes.m_RouteArrows[piece], meshes.m_RouteShadows[piece]);
        close.m_Arrow.m_Matrix = end.m_Arrow.m_Matrix;
        close.m_Arrow.m_Colour = shot;
        close.m_OutSide = end.m_OutSide;
        close.m_Slope = end.m_Slope;
        close.m_Direction = end.m_Direction;
        close.m_Square = target;
    }
    m_ShootLast = n + i;

    // Shadows a little down the light, at half the arrow's colour.
    cRVector light = level.m_Host->LightDirection();
    light.y = 0.0f;
    light.Normalise();
    light = light.Vector3Scale(0.05f);
    for (int k = 0; k <= n + i; k++)
    {
        cRRouteNode& node = m_Nodes[k];
        node.m_Shadow.m_Flags |= RBOD_ACTIVE;
        node.m_Shadow.m_Matrix = node.m_Arrow.m_Matrix;
        node.m_Shadow.m_Matrix.m[12] -= light.x;
        node.m_Shadow.m_Matrix.m[13] -= 0.005f;
        node.m_Shadow.m_Matrix.m[14] -= light.z;
        node.m_Shadow.m_Colour = node.m_Arrow.m_Colour.ScaledRGB(0.5f);
    }

    // The level's rules: which of the two ranges a player may use is the one shown.
    int shootExtent = m_ShootLast - m_ShootFirst;
    if (level.m_LevelFlags & RROUTE_LEVEL_NO_MOVES)
    {
        if (shootExtent != m_MoveLast - m_MoveFirst)
        {
            // Unlinking comes before the range is cut short, or the nodes past its new end would
            // stay linked.
            UnlinkRange();
            m_Length = 0;
            m_ShootLast = m_ShootFirst;
            shootExtent = 0;
        }
        UnlinkSecondRange();
        m_MoveLast = m_MoveFirst + shootExtent;
    }
    if ((level.m_LevelFlags & RROUTE_LEVEL_NO_SHOTS) || m_SuppressShot)
        UnlinkRange();
    else if (shootExtent == m_MoveLast - m_MoveFirst)
        HideSecondRange();
    else
    {
        UnlinkRange();
        m_ShootLast = m_ShootFirst;
    }

    // Counts from i because m_ShootLast may have been cut above. This takes out the nodes left
    // over from a longer route.
    HideFrom(n + i + 1);
    m_LastIndex = n - 1;
    m_Target = target;
}
