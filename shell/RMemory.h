#pragma once
// The tracked allocator: every long-lived heap block of the game comes from here, is
// zero-filled, sits between two guard words and is recorded on one fixed stack, so that
// shutdown can free whatever lies above the start mark in one sweep, newest first.
// Safe to call from a worker thread while the main thread uses it.

#include <cstddef>
#include <cstdint>

#define RSHELL_MEMORY_STACK_MAX 15000
#define RSHELL_MEMORY_GUARD 8   // guard bytes before and after the caller's bytes
#define RSHELL_MEMORY_LENGTH_MAX (0xFFFFFFFFu - 2 * RSHELL_MEMORY_GUARD)   // the longest block the stack can record
#define RSHELL_MEMORY_MAP_MIN 0x10000   // a block this long or longer, guards included, is mapped from the system

struct cRMemoryEntry
{
    void* m_Block;     // start of the block as the system handed it out
    uint32_t m_Size;   // requested length + both guards
};

class cRMemoryStack
{
public:
    int m_Count;   // entries in use, oldest first
    int m_Mark;    // the count when the mark was set
    cRMemoryEntry m_Entries[RSHELL_MEMORY_STACK_MAX];

    // Records a block at the top; a full stack reports "Memory Stack Full" and records nothing.
    // The tag only documents the caller. Returns false when the block was not recorded.
    bool Push(const char* tag, void* block, uint32_t size);
    // The recorded size of a block, oldest entry first; 0 and "Cannot find Memory Size"
    // when the block is not on the stack.
    uint32_t FindSize(void* block) const;
    // Removes the entry, closing the gap; returns the new count.
    int Remove(void* block);
};

extern cRMemoryStack gMemoryStack;

// length zero-filled bytes between guards; null after "Not enough memory" when the
// system has none or length is above RSHELL_MEMORY_LENGTH_MAX. The pages of a block that
// nothing has written take no memory; a block of RSHELL_MEMORY_MAP_MIN bytes or more is a
// mapping of its own, whose pages go back to the system when it is freed.
void* RShellAlloc(uint32_t length, const char* tag);
// Frees a block RShellAlloc returned. An address the stack does not hold is reported and
// nothing is released.
void RShellFree(void* address);
// Clears length bytes as memset does, but hands every whole page inside them back to the
// system, which reads them as cleared: they stay unbacked until used, where clearing them
// by hand would make each page resident. For the program's own private memory (heap,
// stack, zero-started globals), as RShellReleasePages.
void RShellClearMemory(void* address, size_t length);
// Hands the whole pages inside the bytes back to the system; they read as cleared when
// next used. For tables of the program's own memory that are done with for a long while.
void RShellReleasePages(void* address, size_t length);
void RShellSetMemoryMark();
// Frees every block allocated since the mark, newest first.
void RShellFreeToMark();
