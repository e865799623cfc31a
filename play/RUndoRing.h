#pragma once
// The play screen's undo ring: the positions the player has reached, so that Undo steps
// back one action at a time and Restart returns to the oldest position held. A snapshot is
// taken at the level start and every time the Glimmets settle after an action; one that
// shows no change is dropped with the action that produced it. Beyond 5,000 the oldest are
// overwritten, so the level's start is also kept apart: grading stores the level from it.

#include "level/RLevelUndoRing.h"
#include "level/level.h"

#include <cstdint>

class cRPlayScreen;

#define RUNDO_SNAPSHOTS 5000
#define RUNDO_SQUARES (RLEVEL_SIZE_MAX * RLEVEL_SIZE_MAX)

// One settled position: the selected square and every square's Glimmet kind and edge, by
// x × 26 + y. Nothing else is kept: every Glimmet is put at rest when it comes back.
struct cRUndoSnapshot
{
    int32_t m_SelectedX;        // -1 for none
    int32_t m_SelectedY;
    uint8_t m_Kinds[RUNDO_SQUARES];
    uint8_t m_Edges[RUNDO_SQUARES];
};

static_assert(sizeof(cRUndoSnapshot) == 1360);

class cRUndoRing : public cRLevelUndoRing
{
public:
    cRUndoRing() : m_StartHeld(0), m_Play(nullptr) {}

    // Empty, and no first action.
    void Clear();
    // Notes an action started: the snapshot count at the first after the level start, and
    // that one started since the newest snapshot.
    void MarkFirstAction();
    // The newest snapshot remembers the square as the selected one.
    void SetSelected(const cRSquare& square);
    // Records the grid as the newest snapshot; the first after Clear is also kept as the
    // level's start. An unchanged grid drops the snapshot, and the attempt's newest action
    // when one started since the snapshot before.
    void Push() override;
    // Steps back one snapshot and shows the one now newest.
    void Undo();
    // Shows the snapshot at the next slot.
    void Restore();
    // Shows the oldest position held and keeps only it.
    virtual void RestartLevel();
    // Shows the newest snapshot again without giving it up.
    void Reapply() override;
    // Shows the level's start as it was first pushed, whatever the ring has overwritten
    // since; the ring itself is left as it stands.
    void ShowStart() override;

    // The slot before the given one, round the ring.
    static int Before(int slot, int steps = 1)
    {
        return ((slot - steps) % RUNDO_SNAPSHOTS + RUNDO_SNAPSHOTS) % RUNDO_SNAPSHOTS;
    }

    cRUndoSnapshot m_Snapshots[RUNDO_SNAPSHOTS];
    cRUndoSnapshot m_Start;     // the level's start, pinned
    uint8_t m_StartHeld;
    cRPlayScreen* m_Play;       // whose grid and Glimmets the snapshots are of

private:
    void Record(cRUndoSnapshot& snapshot);
    // One square's kind, and its edge with the stone node; restart picks the Gold Leader.
    void RestoreSquare(cRSquare& square, const cRUndoSnapshot& snapshot, bool selectLeader);
    void ShowSnapshot(const cRUndoSnapshot& snapshot, bool restart);
};
