// The undo ring's snapshots and the grid brought back from them.

#include "play/RUndoRing.h"

#include "level/RBall.h"
#include "level/RLevelHost.h"
#include "play/REffectNodes.h"
#include "play/RPlayScreen.h"
#include "shell/RBod.h"
#include "shell/RLog.h"

#include <cstring>

// The snapshots themselves stay in memory; a count of 0 marks them as unused, and the next Push
// takes a new start snapshot.
void cRUndoRing::Clear()
{
    m_Position = {0, 0, 0, 0, 0};
    m_StartHeld = 0;
}

void cRUndoRing::MarkFirstAction()
{
    // Set on every call and used up by the next Push, whereas the count below is noted only for
    // the first action after Clear.
    m_Position.m_ActionStarted = 1;
    if (m_Position.m_FirstAction)
        return;
    m_Position.m_FirstAction = 1;
    m_Position.m_CountAtFirst = m_Position.m_Count;
}

// Writes a change of selection into the newest snapshot instead of pushing a new one.
void cRUndoRing::SetSelected(const cRSquare& square)
{
    if (m_Position.m_Count <= 0)
        return;
    cRUndoSnapshot& newest = m_Snapshots[Before(m_Position.m_Next)];
    newest.m_SelectedX = square.m_X;
    newest.m_SelectedY = square.m_Y;
}

void cRUndoRing::Record(cRUndoSnapshot& snapshot)
{
    cRLevel& level = *m_Play->m_Level;
    const cRSquare* selected = m_Play->m_SelectedSquare;
    snapshot.m_SelectedX = selected ? selected->m_X : -1;
    snapshot.m_SelectedY = selected ? selected->m_Y : -1;
    // Runs over the squares in storage order, which must match the x * RLEVEL_SIZE_MAX + y index
    // in RestoreSquare. Kinds and edges must fit a byte.
    for (int at = 0; at < RUNDO_SQUARES; at++)
    {
        snapshot.m_Kinds[at] = (uint8_t)level.m_Squares[at].m_Glimmet;
        snapshot.m_Edges[at] = (uint8_t)level.m_Squares[at].m_Edge;
    }
}

// m_Next is the slot to be written, so the newest snapshot lies just before it. In a full ring
// that slot holds the oldest one, which is overwritten while the count stays at its limit.
void cRUndoRing::Push()
{
    cRUndoPosition& p = m_Position;
    const bool actionStarted = p.m_ActionStarted != 0;
    p.m_ActionStarted = 0;
    if (p.m_Count < RUNDO_SNAPSHOTS)
        p.m_Count++;
    Record(m_Snapshots[p.m_Next]);
    if (!m_StartHeld)
    {
        // Kept outside the ring, so the first snapshot after Clear survives when the ring wraps
        // round.
        m_Start = m_Snapshots[p.m_Next];
        m_StartHeld = 1;
    }
    p.m_Next = (p.m_Next + 1) % RUNDO_SNAPSHOTS;
    if (p.m_Count <= 1)
        return;

    const cRUndoSnapshot& newer = m_Snapshots[Before(p.m_Next)];
    const cRUndoSnapshot& older = m_Snapshots[Before(p.m_Next, 2)];
    // An older snapshot without a selection matches any newer one, so selecting a square for the
    // first time doesn't count as a change.
    const bool sameSelection = (newer.m_SelectedX == older.m_SelectedX && newer.m_SelectedY == older.m_SelectedY) ||
                               older.m_SelectedX == -1 || older.m_SelectedY == -1;
    if (sameSelection && memcmp(newer.m_Kinds, older.m_Kinds, sizeof newer.m_Kinds) == 0 &&
        memcmp(newer.m_Edges, older.m_Edges, sizeof newer.m_Edges) == 0)
    {
        // Nothing changed: the action that led here counts for nothing. A settle with no
        // action of its own (a trigger script that only stopped) leaves the player's be.
        p.m_Next = Before(p.m_Next);
        // Right for a full ring too: the oldest snapshot was overwritten by the one now dropped,
        // so one fewer remains.
        p.m_Count--;
        if (actionStarted)
            m_Play->m_Level->m_Attempt.PopMove();
    }
}

void cRUndoRing::Undo()
{
    cRUndoPosition& p = m_Position;
    p.m_Count--;
    p.m_Next = Before(p.m_Next);
    // The last snapshot can't be used up: Restore shows it and then sets the count back to 1.
    if (p.m_Count <= 0)
    {
        p.m_Count = 0;
        cRLevel& level = *m_Play->m_Level;
        for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
            for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
                if (level.Square(x, y)->m_Glimmet == RGLIMMET_LEADER)
                    m_Play->m_SelectedSquare = level.Square(x, y);
        // With -1 here, ShowSnapshot keeps the leader's square chosen above instead of a stored
        // selection.
        m_Snapshots[p.m_Next].m_SelectedX = -1;
        m_Snapshots[p.m_Next].m_SelectedY = -1;
    }
    Restore();
}

void cRUndoRing::RestoreSquare(cRSquare& square, const cRUndoSnapshot& snapshot, bool selectLeader)
{
    cRLevel& level = *m_Play->m_Level;
    cRBodList* list = level.m_Host->NodeList();
    const int at = square.m_X * RLEVEL_SIZE_MAX + square.m_Y;
    const int kind = snapshot.m_Kinds[at], edge = snapshot.m_Edges[at];
    cRBall& ball = square.m_Ball;
    // Squares whose kind already matches keep their ball's state untouched.
    if (kind != square.m_Glimmet)
    {
        square.m_Glimmet = kind;
        if (kind == RGLIMMET_NONE)
        {
            ball.m_Glow.Stop();
            ball.m_State = RBALL_NONE;
        }
        else
        {
            ball.m_State = RBALL_RESTING;
            ball.PlaceOnPath();
        }
    }
    // Outside the block above, so on a restart the leader is selected even if it stands where it
    // already stood.
    if (selectLeader && kind == RGLIMMET_LEADER)
        m_Play->m_SelectedSquare = &square;

    if (edge != square.m_Edge)
    {
        cRBodMatrix& stone = square.m_Fence;
        if (edge == RSQUARE_EDGE_STONE)
        {
            // A breaking stone still has its node in the list, so going back to stone only needs
            // the edge value; adding the node again would link it twice.
            if (square.m_Edge != RSQUARE_EDGE_BREAKING)
            {
                // Reported when the stone is linked already; it stays as it was.
                if (list)
                    list->AddAfter(&stone, &level.m_Anchors[RANCHOR_STONES]);
                stone.m_Flags |= RBOD_ACTIVE;
            }
        }
        else
        {
            // A stone the snapshot lacks goes, on a restart as on an undo.
            RShellLog("Remove Ice\n");
            if (list)
                list->Remove(&stone);
            stone.m_Flags &= ~RBOD_ACTIVE;
        }
        square.m_Edge = edge;
    }
    level.ShowGlimmetModel(square);
}

void cRUndoRing::ShowSnapshot(const cRUndoSnapshot& snapshot, bool restart)
{
    cRPlayScreen& play = *m_Play;
    cRLevel& level = *play.m_Level;
    if (play.m_StoneBreaks)
        play.m_StoneBreaks->Clear();
    // With restart set, the selection comes from the leader's square found in this loop; otherwise
    // from the stored coordinates below, and a stored -1 leaves the current selection alone.
    for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
            RestoreSquare(*level.Square(x, y), snapshot, restart);
    if (!restart && snapshot.m_SelectedX != -1 && snapshot.m_SelectedY != -1)
        play.m_SelectedSquare = level.Square(snapshot.m_SelectedX, snapshot.m_SelectedY);
    play.ResetGlimmets();
    play.FlashTint();
}

void cRUndoRing::Restore()
{
    cRUndoPosition& p = m_Position;
    ShowSnapshot(m_Snapshots[p.m_Next], false);
    // Puts the first snapshot back as held, so the next Push writes after it and compares against
    // it.
    if (p.m_Count == 0)
    {
        p.m_Count = 1;
        p.m_Next = (p.m_Next + 1) % RUNDO_SNAPSHOTS;
    }
    m_Play->ReleaseEffectBalls();
    m_Play->ClearGroupMarks();
    m_Play->ReleaseFlyingBalls();
}

void cRUndoRing::RestartLevel()
{
    cRUndoPosition& p = m_Position;
    if (p.m_Count <= 0)
        return;
    // Steps back over every held snapshot to the oldest. With 5 held and m_Next at 5 that is slot
    // 0, and the ring goes on with a count of 1 and m_Next at 1.
    p.m_Next = Before(p.m_Next, p.m_Count);
    p.m_Count = 0;
    ShowSnapshot(m_Snapshots[p.m_Next], true);
    p.m_Count = 1;
    p.m_Next = (p.m_Next + 1) % RUNDO_SNAPSHOTS;
}

// Restore steps a ring of one snapshot on again by itself, so the newest is shown here
// directly: the count and the next slot stay exactly as they were.
void cRUndoRing::Reapply()
{
    // With nothing held, the slot before m_Next has no valid snapshot to show.
    if (m_Position.m_Count <= 0)
        return;
    ShowSnapshot(m_Snapshots[Before(m_Position.m_Next)], false);
    m_Play->ReleaseEffectBalls();
    m_Play->ClearGroupMarks();
    m_Play->ReleaseFlyingBalls();
}

void cRUndoRing::ShowStart()
{
    // Uses the separate start copy and leaves the ring's count and next slot alone, unlike
    // RestartLevel, which cuts the ring back to its oldest snapshot.
    if (m_StartHeld)
        ShowSnapshot(m_Start, true);
}
