#include "shell/RMemory.h"

#include "shell/RLog.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/mman.h>

cRMemoryStack gMemoryStack;

namespace
{
    std::mutex gMemoryLock;

    const uint8_t kGuardFront[RSHELL_MEMORY_GUARD] = {0xDE, 0xAD, 0xBA, 0xBE, 0xDE, 0xAD, 0xBA, 0xFF};
    const uint8_t kGuardBack[RSHELL_MEMORY_GUARD] = {0xFF, 0xAD, 0xBA, 0xBE, 0xDE, 0xAD, 0xBA, 0xBE};

    // Cleared without backing what nobody writes. The heap clears a block by hand when it
    // hands out memory it had before, which backs every page of it: a block of a few pages
    // has its whole pages handed back to the system instead, and a long one is a mapping of
    // its own, which comes cleared and unbacked. (The heap's own limit for mapping is no
    // help: it rises past any mapped block once one is freed.)
    uint8_t* NewBlock(uint64_t size)
    {
        const uint64_t PAGES = 2 * 4096;
        if (size < PAGES)
            return static_cast<uint8_t*>(calloc(1, size));
        if (size < RSHELL_MEMORY_MAP_MIN)
        {
            void* block = malloc(size);
            if (block)
                RShellClearMemory(block, size);
            return static_cast<uint8_t*>(block);
        }
        void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return block == MAP_FAILED ? nullptr : static_cast<uint8_t*>(block);
    }

    void DeleteBlock(void* block, uint32_t size)
    {
        if (size < RSHELL_MEMORY_MAP_MIN)
            free(block);
        else
            munmap(block, size);
    }

    int FindEntry(const cRMemoryStack& stack, void* block)
    {
        for (int i = 0; i < stack.m_Count; i++)
            if (stack.m_Entries[i].m_Block == block)
                return i;
        return -1;
    }
}

bool cRMemoryStack::Push(const char* tag, void* block, uint32_t size)
{
    (void)tag;
    if (m_Count >= RSHELL_MEMORY_STACK_MAX)
    {
        RShellError("Memory Stack Full");
        return false;
    }
    m_Entries[m_Count].m_Block = block;
    m_Entries[m_Count].m_Size = size;
    m_Count++;
    return true;
}

uint32_t cRMemoryStack::FindSize(void* block) const
{
    int index = FindEntry(*this, block);
    if (index < 0)
    {
        RShellError("Cannot find Memory Size");
        return 0;
    }
    return m_Entries[index].m_Size;
}

int cRMemoryStack::Remove(void* block)
{
    int index = FindEntry(*this, block);
    if (index < 0)
        return m_Count;
    memmove(&m_Entries[index], &m_Entries[index + 1], (m_Count - index - 1) * sizeof(cRMemoryEntry));
    m_Count--;
    return m_Count;
}

void* RShellAlloc(uint32_t length, const char* tag)
{
    // The sum is taken wide: near 4 GB a 32-bit sum wraps to a few bytes, and the guards
    // and the zero fill would run past the block. The stack records sizes in 32 bits, so
    // a length whose block would not fit there is refused like one the system cannot serve.
    uint64_t size = (uint64_t)length + 2 * RSHELL_MEMORY_GUARD;
    uint8_t* block = length <= RSHELL_MEMORY_LENGTH_MAX ? NewBlock(size) : nullptr;
    if (!block)
    {
        RShellError("Not enough memory\n\n");
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(gMemoryLock);
        // A block the full stack cannot record still serves its caller; it is simply
        // never freed.
        gMemoryStack.Push(tag, block, (uint32_t)size);
    }
    memcpy(block, kGuardFront, RSHELL_MEMORY_GUARD);
    memcpy(block + RSHELL_MEMORY_GUARD + length, kGuardBack, RSHELL_MEMORY_GUARD);
    return block + RSHELL_MEMORY_GUARD;
}

void RShellClearMemory(void* address, size_t length)
{
    const size_t PAGE = 4096;
    uint8_t* p = static_cast<uint8_t*>(address);
    uint8_t* end = p + length;
    // The part before the first page boundary and after the last are cleared outright.
    uint8_t* first = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + PAGE - 1) & ~(PAGE - 1));
    uint8_t* last = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(end) & ~(PAGE - 1));
    if (first >= last)
    {
        memset(p, 0, length);
        return;
    }
    memset(p, 0, first - p);
    memset(last, 0, end - last);
    // The whole pages go back to the system, which hands them out cleared when next used.
    // Not even read: some systems back every page that is read, not only those written.
    if (madvise(first, last - first, MADV_DONTNEED) != 0)
        memset(first, 0, last - first);
}

void RShellReleasePages(void* address, size_t length)
{
    const uintptr_t PAGE = 4096;
    uintptr_t first = (reinterpret_cast<uintptr_t>(address) + PAGE - 1) & ~(PAGE - 1);
    uintptr_t last = (reinterpret_cast<uintptr_t>(address) + length) & ~(PAGE - 1);
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void RShellFree(void* address)
{
    if (!address)
        return;
    void* block = static_cast<uint8_t*>(address) - RSHELL_MEMORY_GUARD;
    std::lock_guard<std::mutex> lock(gMemoryLock);
    // Releasing a block the stack does not hold would be a double or foreign free.
    uint32_t size = gMemoryStack.FindSize(block);
    if (size == 0)
        return;
    gMemoryStack.Remove(block);
    DeleteBlock(block, size);
}

void RShellSetMemoryMark()
{
    std::lock_guard<std::mutex> lock(gMemoryLock);
    gMemoryStack.m_Mark = gMemoryStack.m_Count;
}

void RShellFreeToMark()
{
    for (;;)
    {
        void* address;
        {
            std::lock_guard<std::mutex> lock(gMemoryLock);
            if (gMemoryStack.m_Count <= gMemoryStack.m_Mark)
                return;
            address = static_cast<uint8_t*>(gMemoryStack.m_Entries[gMemoryStack.m_Count - 1].m_Block) + RSHELL_MEMORY_GUARD;
        }
        RShellFree(address);
    }
}
