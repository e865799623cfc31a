// The running game takes nothing from the heap once it runs: the game loaded from the
// shipped data, 600 ticks of the title scene behind the main menu, the moonscape's turn and
// 600 ticks of a level in play, each tick drawn as
// the main loop draws it on the fake device, with every allocation of the main thread
// counted after the first ticks.

#include "game/RGame.h"
#include "gdx/G0.h"
#include "gdx/font.h"
#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The sanitizers' allocator calls these on every allocation and release once installed;
// a build without them leaves the symbol null and the test has nothing to count with.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                          void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace
{
    thread_local bool tCounting = false;
    std::atomic<int> gAllocations{0};

    void CountAllocation(const volatile void*, size_t)
    {
        if (tCounting)
            gAllocations++;
    }

    void IgnoreRelease(const volatile void*) {}

    const int WARM_UP_TICKS = 60;
    const int TICKS = 600;

    class TickAllocationTest : public GameFixture
    {
    protected:
        static void SetUpTestSuite()
        {
            GameFixture::SetUpTestSuite();
            if (__sanitizer_install_malloc_and_free_hooks)
                __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreRelease);
        }
        void SetUp() override
        {
            if (!__sanitizer_install_malloc_and_free_hooks)
                GTEST_SKIP() << "counting allocations needs the sanitizers' allocator";
            GameFixture::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            // The counter sees what this thread allocates, and only while counting.
            gAllocations = 0;
            tCounting = true;
            free(malloc(16));
            tCounting = false;
            free(malloc(16));
            ASSERT_EQ(gAllocations.load(), 1);
            ASSERT_NO_FATAL_FAILURE(LoadShipped());
            GDX.LoadAllTextures();
            m_Game->AfterLoad();
        }
        void TearDown() override
        {
            tCounting = false;
            GameFixture::TearDown();
        }
        // Allocations in the ticks after the first, counted on this thread only: the
        // download and sound workers have heaps of their own to manage.
        static int AllocationsInTicks()
        {
            for (int i = 0; i < WARM_UP_TICKS; i++)
                TickAndDraw();
            gAllocations = 0;
            tCounting = true;
            for (int i = WARM_UP_TICKS; i < TICKS; i++)
                TickAndDraw();
            tCounting = false;
            return gAllocations.load();
        }
    };
}

TEST_F(TickAllocationTest, TheTitleSceneAllocatesNothingPerTick)
{
    // The intro and the splash load their pictures as they start; behind the main menu the
    // title scene runs on what they left.
    for (int i = 0; i < 3 * 60 * 60 && m_Game->m_Screen.GetState() != SCREEN_MAIN_MENU_RUN; i++)
        TickAndDraw();
    ASSERT_EQ(m_Game->m_Screen.GetState(), SCREEN_MAIN_MENU_RUN) << "the intro and the splash ended";
    EXPECT_EQ(AllocationsInTicks(), 0);
}

TEST_F(TickAllocationTest, ALevelInPlayAllocatesNothingPerTick)
{
    ASSERT_TRUE(m_Game->m_LevelSet.LoadSet(0, false));
    m_Game->m_Screen.m_CurrentLevel = 0;
    // The screen enters play as the level menu sends it there: the level starts on the next tick.
    m_Game->m_Screen.m_State = SCREEN_PLAY;
    // The moonscape comes first: the level starts once it has gone.
    for (int i = 0; i < 60 * 60 && (m_Game->m_Screen.GetState() != SCREEN_PLAY_RUN || m_Game->m_Moonscape.m_Active ||
                                    m_Game->m_PlayScreen.m_PlayState == RPLAY_START);
         i++)
        TickAndDraw();
    ASSERT_EQ(m_Game->m_Moonscape.m_Active, 0) << "the moonscape ended";
    int32_t processed = m_Game->m_PlayScreen.m_ProcessCounter;
    EXPECT_EQ(AllocationsInTicks(), 0);
    EXPECT_GT(m_Game->m_PlayScreen.m_ProcessCounter, processed) << "the level was played";
    m_Game->m_PlayScreen.LeaveLevel();
}

TEST_F(TickAllocationTest, TheMoonscapeAllocatesNothingPerTickOnceItsPictureIsMade)
{
    ASSERT_TRUE(m_Game->m_LevelSet.LoadSet(0, false));
    m_Game->m_Screen.m_CurrentLevel = 1;
    m_Game->m_Screen.m_State = SCREEN_PLAY;
    cRMoonscape& moon = m_Game->m_Moonscape;
    for (int i = 0; i < 600 && !(moon.m_Active && moon.m_MoonPictureStep == RMOON_REBUILD_NONE); i++)
        TickAndDraw();
    ASSERT_TRUE(moon.IsActive()) << "the moon is up";
    // Its stars, markers and captions were made as it started; its turn takes nothing more.
    TickAndDraw();
    gAllocations = 0;
    tCounting = true;
    int ticks = 0;
    for (; ticks < 100 && moon.IsActive(); ticks++)
        TickAndDraw();
    tCounting = false;
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(gAllocations.load(), 0);
}
