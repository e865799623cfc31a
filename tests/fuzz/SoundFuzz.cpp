// A sound effect and a music file from outside, loaded from memory as the game loads the
// archive's sounds and music (on the null output device): the sample into a slot and
// played, the music as OGG and as MP3 streamed, stepped and stopped. The slot's rate is
// one a sample can have, and every stream and sample is let go again.
#include "shell/RSound.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

namespace
{
    bool gStarted = false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    gStarted = gSound.Init(nullptr);
    // The library's thread must be ended before the process is.
    if (gStarted)
        atexit([] { gSound.Free(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!gStarted)
        return 0;
    gSound.LoadSampleMemory("Sounds/Fuzz.wav", data, uint32_t(size), 0, 2);
    if (gSoundSlots[0].m_Sample)
    {
        int frequency = gSound.GetSampleFrequency(0);
        FUZZ_CHECK(frequency > 0);
        gSound.PlaySampleFreqPan(0, 0.5f, RSOUND_FREQUENCY_MIN, -100);
        gSound.PlaySample(0, 1.0f);
    }
    for (const char* name : {"Music/Fuzz.ogg", "Music/Fuzz.mp3"})
    {
        std::atomic<uint8_t> ended{0};
        if (gSound.PlayMusic(name, data, uint32_t(size), &ended))
        {
            FUZZ_CHECK(gSound.GetMusicFrequency() > 0);
            gSound.SetMusicFrequency(RSOUND_MUSIC_FREQUENCY);
            FUZZ_CHECK(gSound.GetMusicPosition() >= 0.0f);
        }
        gSound.StopMusic();
        FUZZ_CHECK(gSound.IsMusicActive() == 0);
    }
    gSound.Stop();
    // An empty load lets the slot's sample go, so nothing of this input outlives it.
    gSound.LoadSampleMemory("Sounds/None.wav", data, 0, 0, 2);
    FUZZ_CHECK(!gSoundSlots[0].m_Sample);
    return 0;
}
