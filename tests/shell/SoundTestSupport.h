#pragma once
// The game's sound object on the recording fake library, started and ready, with the
// game's tick counter in the test's hands.

#include "platform/audio/AudioFake.h"
#include "shell/RInput.h"
#include "shell/RSound.h"

#include <gtest/gtest.h>

#include <cstring>

class FakeSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AudioFakeReset();
        AudioUseLibrary(AudioFakeLibrary());
        memset(gSoundSlots, 0, sizeof gSoundSlots);
        gSoundSlotCount = 0;
        m_Tick = 0;
        RShellSetTickCounter(&m_Tick);
        ASSERT_TRUE(gSound.Init(nullptr));
        AudioFakeClearCalls();
    }

    void TearDown() override
    {
        gSound.Free();
        RShellSetTickCounter(nullptr);
        AudioUseLibrary(nullptr);
    }

    // A sample in the slot, as a load from memory leaves it.
    static void Fill(int slot, int mostPlays = 4)
    {
        static const char kBytes[] = "RIFF";
        gSound.LoadSampleMemory("sfx/test.wav", kBytes, sizeof kBytes, slot, mostPlays);
    }

    int32_t m_Tick;
};
