#include "shell/RMemory.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    // Each test allocates above a mark of its own and sweeps back to it.
    class MemoryStackTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_SavedMark = gMemoryStack.m_Mark;
            m_Base = gMemoryStack.m_Count;
            RShellSetMemoryMark();
        }
        void TearDown() override
        {
            RShellFreeToMark();
            gMemoryStack.m_Mark = m_SavedMark;
        }
        void* BlockAt(int i) const { return gMemoryStack.m_Entries[m_Base + i].m_Block; }

        int m_SavedMark = 0;
        int m_Base = 0;
    };
}

namespace
{
    const uint8_t kFront[8] = {0xDE, 0xAD, 0xBA, 0xBE, 0xDE, 0xAD, 0xBA, 0xFF};
    const uint8_t kBack[8] = {0xFF, 0xAD, 0xBA, 0xBE, 0xDE, 0xAD, 0xBA, 0xBE};

    // Lengths either side of where blocks start to be mappings of their own.
    const uint32_t kLengths[] = {5, 3 * 4096 + 5, RSHELL_MEMORY_MAP_MIN - 17, RSHELL_MEMORY_MAP_MIN - 16, RSHELL_MEMORY_MAP_MIN + 3,
                                 3u << 20};

    size_t NonZero(const uint8_t* p, uint32_t length)
    {
        size_t count = 0;
        for (uint32_t i = 0; i < length; i++)
            count += p[i] != 0;
        return count;
    }
}

TEST_F(MemoryStackTest, AllocationIsZeroedBetweenGuards)
{
    for (uint32_t length : kLengths)
    {
        SCOPED_TRACE(length);
        uint8_t* p = static_cast<uint8_t*>(RShellAlloc(length, "NOT GIVEN"));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(memcmp(p - 8, kFront, 8), 0);
        EXPECT_EQ(NonZero(p, length), 0u);
        EXPECT_EQ(memcmp(p + length, kBack, 8), 0);
        EXPECT_EQ(gMemoryStack.m_Count, m_Base + 1);
        EXPECT_EQ(gMemoryStack.m_Entries[m_Base].m_Size, length + 16);
        RShellFree(p);
    }
}

// A block freed after use hands nothing of what it held to the next one, heap block or
// mapping, and the whole of the new block can be written.
TEST_F(MemoryStackTest, ABlockAfterAFreedOneIsClearAgain)
{
    for (uint32_t length : kLengths)
    {
        SCOPED_TRACE(length);
        for (int round = 0; round < 2; round++)
        {
            uint8_t* p = static_cast<uint8_t*>(RShellAlloc(length, "again"));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(NonZero(p, length), 0u) << round;
            memset(p, 0x5A, length);
            RShellFree(p);
            EXPECT_EQ(gMemoryStack.m_Count, m_Base);
        }
    }
}

TEST_F(MemoryStackTest, ZeroLengthBlockIsOnlyGuards)
{
    void* p = RShellAlloc(0, "NOT GIVEN");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gMemoryStack.FindSize(static_cast<uint8_t*>(p) - 8), 16u);
    RShellFree(p);
    EXPECT_EQ(gMemoryStack.m_Count, m_Base);
}

TEST_F(MemoryStackTest, FreeingNewestAndOldestKeepsOrder)
{
    void* a = RShellAlloc(1, "a");
    void* b = RShellAlloc(2, "b");
    void* c = RShellAlloc(3, "c");
    void* d = RShellAlloc(4, "d");
    auto block = [](void* p) { return static_cast<uint8_t*>(p) - 8; };

    RShellFree(d);
    ASSERT_EQ(gMemoryStack.m_Count, m_Base + 3);
    EXPECT_EQ(BlockAt(0), block(a));
    EXPECT_EQ(BlockAt(2), block(c));

    RShellFree(a);
    ASSERT_EQ(gMemoryStack.m_Count, m_Base + 2);
    EXPECT_EQ(BlockAt(0), block(b));
    EXPECT_EQ(BlockAt(1), block(c));
    EXPECT_EQ(gMemoryStack.m_Entries[m_Base].m_Size, 18u);
}

TEST_F(MemoryStackTest, FreeToMarkFreesOnlyWhatCameAfterIt)
{
    void* kept = RShellAlloc(8, "kept");
    RShellSetMemoryMark();
    for (int i = 0; i < 10; i++)
        RShellAlloc(i, "swept");
    RShellFreeToMark();
    EXPECT_EQ(gMemoryStack.m_Count, m_Base + 1);
    EXPECT_EQ(BlockAt(0), static_cast<uint8_t*>(kept) - 8);
    gMemoryStack.m_Mark = m_Base;
}

TEST_F(MemoryStackTest, FreeingAnUnknownAddressReleasesNothing)
{
    LogCapture log;
    void* p = RShellAlloc(4, "once");
    RShellFree(p);
    RShellFree(p);   // a second free must not reach the system allocator again
    EXPECT_EQ(gMemoryStack.m_Count, m_Base);
    EXPECT_NE(log.Text().find("***** ERROR ***** Cannot find Memory Size\n"), std::string::npos);
}

TEST_F(MemoryStackTest, FullStackRecordsNothingBeyondItsTable)
{
    std::vector<void*> blocks;
    while (gMemoryStack.m_Count < RSHELL_MEMORY_STACK_MAX)
        blocks.push_back(RShellAlloc(1, "filler"));
    cRMemoryEntry last = gMemoryStack.m_Entries[RSHELL_MEMORY_STACK_MAX - 1];

    LogCapture log;
    void* extra = RShellAlloc(1, "one too many");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(gMemoryStack.m_Count, RSHELL_MEMORY_STACK_MAX);
    EXPECT_EQ(gMemoryStack.m_Entries[RSHELL_MEMORY_STACK_MAX - 1].m_Block, last.m_Block);
    EXPECT_NE(log.Text().find("***** ERROR ***** Memory Stack Full\n"), std::string::npos);
    free(static_cast<uint8_t*>(extra) - 8);   // the stack never knew it
}

TEST_F(MemoryStackTest, LengthsWhoseBlockWouldPass4GBAreRefused)
{
    // A 32-bit sum of these and the guards wraps to a few bytes.
    for (uint32_t length : {RSHELL_MEMORY_LENGTH_MAX + 1, 0xFFFFFFF8u, 0xFFFFFFFFu})
    {
        LogCapture log;
        EXPECT_EQ(RShellAlloc(length, "too long"), nullptr) << length;
        EXPECT_EQ(gMemoryStack.m_Count, m_Base) << length;
        EXPECT_NE(log.Text().find("***** ERROR ***** Not enough memory\n\n"), std::string::npos) << length;
    }
}

// Clearing is memset's, whatever the start and length against the page boundaries; the
// bytes either side stay.
TEST(ClearMemoryTest, ClearsExactlyTheBytesAskedFor)
{
    const size_t PAGE = 4096;
    struct
    {
        size_t m_Offset, m_Length;
    } cases[] = {{0, 0}, {0, 1}, {1, 100}, {PAGE - 1, 2}, {0, PAGE}, {7, PAGE}, {PAGE, 3 * PAGE},
                 {5, 3 * PAGE + 9}, {PAGE - 3, 2 * PAGE + 6}};
    std::vector<uint8_t> store(8 * PAGE);
    uint8_t* base = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(store.data()) + PAGE - 1) & ~(PAGE - 1));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Offset);
        SCOPED_TRACE(c.m_Length);
        memset(base, 0xA5, 6 * PAGE);
        // One page of the span already clear, as the system's pages are.
        if (c.m_Length > 2 * PAGE)
            memset(base + PAGE, 0, PAGE);
        base[c.m_Offset + c.m_Length / 2] = 0x5A;
        RShellClearMemory(base + c.m_Offset, c.m_Length);
        size_t wrong = 0;
        for (size_t i = 0; i < 6 * PAGE; i++)
        {
            bool inside = i >= c.m_Offset && i < c.m_Offset + c.m_Length;
            uint8_t left = i == c.m_Offset + c.m_Length / 2 ? 0x5A : 0xA5;
            wrong += base[i] != (inside ? 0 : left);
        }
        EXPECT_EQ(wrong, 0u);
    }
}

namespace
{
    long ResidentKb()
    {
        FILE* f = fopen("/proc/self/statm", "r");
        long pages = 0, resident = 0;
        if (f)
        {
            if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            fclose(f);
        }
        return resident * 4;
    }
}

// Clearing takes no memory and gives back what the bytes held: fresh pages from the system
// stay unbacked (even where reading a page would back it), and pages that held something
// are handed back cleared.
TEST(ClearMemoryTest, ClearedPagesTakeNoMemory)
{
    const size_t LENGTH = 64u << 20;
    for (bool written : {false, true})
    {
        SCOPED_TRACE(written ? "written" : "fresh");
        uint8_t* block = static_cast<uint8_t*>(calloc(1, LENGTH));
        ASSERT_NE(block, nullptr);
        if (written)
            memset(block, 0x5A, LENGTH);
        block[LENGTH / 2] = 1;
        long before = ResidentKb();
        RShellClearMemory(block, LENGTH);
        long grown = ResidentKb() - before;
        EXPECT_EQ(block[LENGTH / 2], 0);
        EXPECT_EQ(block[LENGTH - 1], 0);
        if (written)
            EXPECT_LT(grown, -56 * 1024) << "clearing kept the pages";
        else
            EXPECT_LT(grown, 8 * 1024) << "clearing made the block resident";
        free(block);
    }
}
