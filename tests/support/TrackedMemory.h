#pragma once
// Every tracked block a test makes is swept when it ends: a whole test program runs in one
// process, and the memory stack holds RSHELL_MEMORY_STACK_MAX blocks.

#include "shell/RMemory.h"

class TrackedMemory
{
public:
    TrackedMemory()
    {
        m_SavedMark = gMemoryStack.m_Mark;
        RShellSetMemoryMark();
    }
    ~TrackedMemory()
    {
        RShellFreeToMark();
        gMemoryStack.m_Mark = m_SavedMark;
    }

private:
    int m_SavedMark;
};
