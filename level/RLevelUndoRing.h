#pragma once
// The play screen's undo ring (play/RUndoRing.h) as the level reaches it. A better solution
// is stored with the level as it starts, never as the attempt left it: grading pushes the
// position reached, keeps where the ring stands, shows the level's start while the level
// is stored, then puts the ring back where it stood and shows that position again.

#include <cstdint>

// Where the ring stands; grading keeps these while it shows the level's start.
struct cRUndoPosition
{
    uint8_t m_FirstAction;      // set by the first action after the level start
    int32_t m_CountAtFirst;     // the snapshot count when it started
    int32_t m_Count;            // valid snapshots
    int32_t m_Next;             // the slot the next snapshot goes to
    uint8_t m_ActionStarted;    // an action started since the newest snapshot
};

class cRLevelUndoRing
{
public:
    cRLevelUndoRing() : m_Position{0, 0, 0, 0, 0} {}
    virtual ~cRLevelUndoRing() = default;

    // Records the grid as the newest snapshot.
    virtual void Push() = 0;
    // Shows the newest snapshot again without giving it up.
    virtual void Reapply() = 0;
    // Shows the level's start as it was first pushed; the ring is left as it stands.
    virtual void ShowStart() = 0;

    cRUndoPosition m_Position;
};
