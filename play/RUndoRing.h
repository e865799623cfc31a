#pragma once
// The play screen's undo ring of settled positions. For now what grading asks of it, so
// that a better solution is stored with the level in its start position: its position
// fields and three operations. The snapshots, undo and restart come with undo itself.

#include <cstdint>

// Where the ring stands; grading keeps these while it shows the level's start.
struct cRUndoPosition
{
    uint8_t m_FirstAction;      // set by the first action after the level start
    int32_t m_CountAtFirst;     // the snapshot count when it started
    int32_t m_Count;            // valid snapshots
    int32_t m_Next;             // the slot the next snapshot goes to
};

class cRUndoRing
{
public:
    cRUndoRing() : m_Position{0, 0, 0, 0} {}
    virtual ~cRUndoRing() = default;

    // Records the grid as the newest snapshot.
    virtual void Push() {}
    // Shows the oldest position held: the level's start.
    virtual void RestartLevel() {}
    // Shows the newest snapshot again without giving it up.
    virtual void Reapply() {}

    cRUndoPosition m_Position;
};
