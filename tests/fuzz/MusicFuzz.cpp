// A music file from outside as every track of the playlist, played by the game's music
// player from memory as the game plays it: preloaded, started, stepped through fades, the
// music option and game speed, on to the next tracks and pauses. The playlist position,
// the fades and the beat's pulses stay in their ranges.
#include "shell/RMusic.h"
#include "shell/RSound.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
    class FuzzMusicHost : public cRMusicHost
    {
    public:
        int32_t* PlayerTrack() override { return &m_Track; }
        bool PlayerInUse() override { return true; }
        float PlayerGameSpeed() override { return m_Speed; }
        uint8_t MusicOn() override { return m_On; }
        float MusicVolume() override { return 0.5f; }
        bool PrintEnabled() override { return true; }
        bool WorldPaused() override { return false; }
        bool EditorOptionsShown() override { return false; }

        int32_t m_Track = 0;
        float m_Speed = 0.0f;
        uint8_t m_On = 1;
    };

    FuzzMusicHost gHost;
    cRMusicPlayer* gPlayer;
    cRMusicBeat* gBeat;
    bool gStarted = false;

    int PlaylistLength()
    {
        int length = 0;
        while (gMusicPlaylist[length].m_Bpm != 0.0f)
            length++;
        return length;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    std::filesystem::create_directories("Music");
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    gStarted = gSound.Init(nullptr);
    // The library's thread must be ended before the process is.
    if (gStarted)
        atexit([] { gSound.Free(); });
    gPlayer = new cRMusicPlayer;
    gBeat = new cRMusicBeat;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int i = 0; i < PlaylistLength(); i++)
        fuzz::WriteFile(gMusicPlaylist[i].m_Name, data, size);
    gHost.m_Track = int32_t(size % 16) - 2;   // now and then no playlist entry at all
    gHost.m_Speed = float(size % 5) / 4.0f;
    gHost.m_On = 1;
    gPlayer->Init(&gHost, gBeat);
    FUZZ_CHECK(gPlayer->m_Current >= 0 && gPlayer->m_Current < PlaylistLength());
    gPlayer->RestartTrack();
    gPlayer->FadeIn();
    for (int tick = 0; tick < 240; tick++)
    {
        if (tick == 60)
            gPlayer->FadeOut();
        if (tick == 90)
            gHost.m_On = 0;
        if (tick == 120)
        {
            gHost.m_On = 1;
            gPlayer->NextTrack();
        }
        if (tick == 180)
            gPlayer->m_NextTrackRequest = 1;
        gBeat->Update(*gPlayer);
        gPlayer->Update();
        FUZZ_CHECK(gPlayer->m_Current >= 0 && gPlayer->m_Current < PlaylistLength());
        FUZZ_CHECK(gPlayer->m_FadeLevel >= 0.0f && gPlayer->m_FadeLevel <= 1.0f);
        FUZZ_CHECK(gPlayer->m_MusicOnLevel >= 0.0f && gPlayer->m_MusicOnLevel <= 1.0f);
        for (float pulse : gBeat->m_Pulse)
            FUZZ_CHECK(std::isfinite(pulse));
    }
    gSound.StopMusic();
    gBeat->Stop();
    return 0;
}
