/*
 * Drives a music player and its beat against a fake audio library and checks what reaches that
 * library tick by tick. The fixture writes small playlist files into a temporary working folder.
 * Start() then initialises the player, syncs the music option and plays the kept track, and Tick()
 * advances beat and player together. Results are read from three places: the player and beat
 * fields, the globals gSound and gMusicPlaylist, and the calls recorded in gAudioFake. The globals
 * outlive a test, so the teardown has to put the playlist back. One test needs no fixture, because
 * it fills in the beat's pulses by hand.
 */
#include "platform/audio/AudioFake.h"
#include "shell/RMathsTables.h"
#include "shell/RMemory.h"
#include "shell/RMusic.h"
#include "shell/RSound.h"
#include "tests/shell/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    // Answers the player's questions about the game from plain fields, so a test changes the game
    // state by assigning to them between ticks.
    class FakeHost : public cRMusicHost
    {
    public:
        // Hands out the address of m_Track, so the player both reads the kept entry at Init and
        // writes the new one back through it. Null stands for a game without a player.
        int32_t* PlayerTrack() override { return m_HasPlayer ? &m_Track : nullptr; }
        bool PlayerInUse() override { return m_InUse; }
        float PlayerGameSpeed() override { return m_Speed; }
        uint8_t MusicOn() override { return m_MusicOn; }
        float MusicVolume() override { return m_Volume; }
        bool PrintEnabled() override { return m_Print; }
        bool WorldPaused() override { return m_Paused; }
        bool EditorOptionsShown() override { return m_EditorOptions; }

        int32_t m_Track = 0;
        bool m_HasPlayer = true;
        bool m_InUse = false;
        float m_Speed = 0.0f;
        uint8_t m_MusicOn = 1;
        float m_Volume = 0.6f;
        bool m_Print = true;
        bool m_Paused = false;
        bool m_EditorOptions = false;
    };

    // The player and the beat over the fake library, in a working folder that holds the
    // playlist's files.
    class MusicTest : public FakeSoundTest
    {
    protected:
        // Runs once for the suite, before SettledPulse() or a beat update needs the cosine.
        static void SetUpTestSuite() { RShellInitMaths(); }

        void SetUp() override
        {
            FakeSoundTest::SetUp();
            // Counted after the base setup, so that the matching check in TearDown sees just the
            // blocks this test and the player made.
            m_Blocks = gMemoryStack.m_Count;
            m_Before = std::filesystem::current_path();
            // mkdtemp writes the chosen name into its argument, so this has to be a writable array
            // and not a string literal.
            char pattern[] = "/tmp/qx-music-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_Folder = pattern;
            std::filesystem::current_path(m_Folder);
            std::filesystem::create_directories("Music");
            // Seven files serve twelve entries, as the pause entries share Silence2. Each file
            // holds "ID3 " and its own name, so a loaded length can be checked against the name:
            // "ID3 Legacy" gives 10 bytes.
            for (const char* name : {"Guitars", "Silence2", "Minimalist", "Slow", "Legacy", "Modern", "Bach"})
                std::ofstream(std::string("Music/") + name + ".mp3") << "ID3 " << name;
        }

        void TearDown() override
        {
            // The playlist is global and keeps its preloaded data after the player is gone. The
            // data is freed and the fields reset here, before the block count is compared, or each
            // test would start with the last one's entries.
            for (cRMusicTrack& track : gMusicPlaylist)
            {
                if (track.m_Data)
                    RShellFree(track.m_Data);
                track.m_Data = nullptr;
                track.m_Length = 0;
                track.m_Frequency = RMUSIC_TRACK_FREQUENCY;
            }
            EXPECT_EQ(gMemoryStack.m_Count, m_Blocks);
            // The working folder is left before it is removed, and relative paths mean the same
            // again for the next test.
            std::filesystem::current_path(m_Before);
            std::filesystem::remove_all(m_Folder);
            FakeSoundTest::TearDown();
        }

        // The order matters: Init reads the kept entry and preloads the files that RestartTrack
        // plays. SyncMusicOption takes over the host's setting without the usual easing, so a test
        // that starts with m_MusicOn at 0 finds the music paused after one update.
        void Start()
        {
            m_Player.Init(&m_Host, &m_Beat);
            m_Player.SyncMusicOption();
            m_Player.RestartTrack();
        }

        // One game tick: the beat first, then the player.
        void Tick()
        {
            m_Beat.Update(m_Player);
            m_Player.Update();
        }

        static std::string Playing()
        {
            return gSound.m_Music ? gSound.m_MusicName : "";
        }

        // The stream position counts bytes: four for each frame of 16-bit stereo. At 44100 Hz,
        // 0.56 seconds becomes 0.56 × 44100 × 4 = 98784. The fake's frequency must already be the
        // one the test wants.
        static void SetPosition(float seconds)
        {
            gAudioFake.m_StreamPosition = (uint64_t)llround(seconds * gAudioFake.m_StreamFrequency * 4.0);
        }

        FakeHost m_Host;
        cRMusicPlayer m_Player;
        cRMusicBeat m_Beat;
        int m_Blocks = 0;
        std::filesystem::path m_Before;
        std::filesystem::path m_Folder;
    };

    // The pulse at phase 0, where a gap brings the beat to rest: 1 − 0.03 × cos(0.0471), about
    // 0.970. It is the same formula the phase test checks, with the phase term gone.
    float SettledPulse()
    {
        return 1.0f - 0.03f * Rcos(0.04712389f);
    }
}

TEST_F(MusicTest, InitPreloadsThePlaylistAndPlaysNothing)
{
    m_Host.m_Track = 4;
    m_Player.Init(&m_Host, &m_Beat);
    EXPECT_EQ(m_Player.m_Current, 4);
    EXPECT_EQ(gMemoryStack.m_Count, m_Blocks + 12);   // the silence once per pause entry
    for (int i = 0; i < 12; i++)
    {
        EXPECT_NE(gMusicPlaylist[i].m_Data, nullptr) << i;
        EXPECT_EQ(gMusicPlaylist[i].m_Frequency, RMUSIC_TRACK_FREQUENCY) << i;
    }
    EXPECT_EQ(gMusicPlaylist[1].m_Length, 12u);   // "ID3 Silence2"
    // The array goes on past the twelve entries that are played, and index 12 is not preloaded.
    EXPECT_EQ(gMusicPlaylist[12].m_Data, nullptr);
    // Fade state 3 is steady at full level, 2 is fading out and 1 is fading in. The step of 1/60
    // for each update makes a whole fade last 60 updates.
    EXPECT_EQ(m_Player.m_FadeState, 3);
    EXPECT_EQ(m_Player.m_FadeLevel, 1.0f);
    EXPECT_FLOAT_EQ(m_Player.m_FadeStep, 1.0f / 60.0f);
    EXPECT_EQ(m_Player.m_NextTrackRequest.load(), 0);
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_STREAM_CREATE), 0);
    // A second start does not keep the first preload.
    m_Player.Init(&m_Host, &m_Beat);
    EXPECT_EQ(gMemoryStack.m_Count, m_Blocks + 12);
}

TEST_F(MusicTest, AKeptEntryOutsideThePlaylistStartsAtTheTop)
{
    // The first two cases are the ends of the valid range, 0 and 11. The next three lie outside
    // it, and the last has a valid 6 in the host but a null track pointer, so the 6 is not seen.
    const struct
    {
        int32_t m_Kept;
        bool m_HasPlayer;
        int32_t m_Start;
    } cases[] = {{0, true, 0}, {11, true, 11}, {12, true, 0}, {-1, true, 0}, {99999, true, 0}, {6, false, 0}};
    for (const auto& c : cases)
    {
        m_Host.m_Track = c.m_Kept;
        m_Host.m_HasPlayer = c.m_HasPlayer;
        m_Player.Init(&m_Host, &m_Beat);
        EXPECT_EQ(m_Player.m_Current, c.m_Start) << c.m_Kept;
        // Playing each case as well takes the chosen start through the playlist lookup, and in the
        // last case runs without a place to keep the track.
        m_Player.RestartTrack();
    }
}

TEST_F(MusicTest, RestartPlaysTheKeptTrackFromItsStart)
{
    m_Host.m_Track = 6;
    Start();
    EXPECT_EQ(Playing(), "Music/Legacy.mp3");
    EXPECT_EQ(m_Player.m_Current, 6);
    EXPECT_EQ(gMusicPlaylist[6].m_Frequency, 44100);
    const cAudioFakeCall* create = AudioFakeLast(AUDIO_FAKE_STREAM_CREATE);
    ASSERT_NE(create, nullptr);
    // The recorded argument is the byte count handed to the library, so it shows the stream was
    // made from the file of entry 6: 10 bytes.
    EXPECT_EQ(create->m_A, (int64_t)strlen("ID3 Legacy"));
    // The one sync is the end-of-stream callback that later asks for the next track.
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_SET_SYNC), 1);
}

TEST_F(MusicTest, ThePlaylistAlternatesTracksAndGapsAndWraps)
{
    // Even entries are tracks and odd entries are gaps. Twelve steps from entry 0 make a full
    // round, and the thirteenth shows that the round starts over.
    const struct
    {
        int32_t m_Entry;
        const char* m_Playing;   // empty for a gap
    } order[] = {{1, ""},  {2, "Music/Minimalist.mp3"}, {3, ""},  {4, "Music/Slow.mp3"}, {5, ""},
                 {6, "Music/Legacy.mp3"}, {7, ""}, {8, "Music/Modern.mp3"}, {9, ""}, {10, "Music/Bach.mp3"},
                 {11, ""}, {0, "Music/Guitars.mp3"}, {1, ""}};
    Start();
    EXPECT_EQ(Playing(), "Music/Guitars.mp3");
    int32_t kept = 0;
    for (const auto& step : order)
    {
        // Ends the gap the last step may have begun, so that m_GapState below reflects this step
        // alone.
        m_Beat.Stop();
        m_Player.NextTrack();
        EXPECT_EQ(m_Player.m_Current, step.m_Entry);
        EXPECT_EQ(Playing(), step.m_Playing) << step.m_Entry;
        bool gap = step.m_Playing[0] == 0;
        EXPECT_EQ(m_Beat.m_GapState, gap ? 1 : 0) << step.m_Entry;
        // The host keeps the last real track: moving from 2 into the gap at 3 leaves 2 there, and
        // a restart during the gap would begin with that track.
        if (!gap)
            kept = step.m_Entry;
        EXPECT_EQ(m_Host.m_Track, kept) << "a gap is never kept";
    }
}

TEST_F(MusicTest, TheEndOfTheLastTrackRunsTheGapAndThenTheFirstTrack)
{
    m_Host.m_Track = 10;
    Start();
    SetPosition(95.3f);
    for (int i = 0; i < 5; i++)
        Tick();
    // Makes sure the phases are away from rest. With nothing to settle, the count of settling
    // ticks below would prove nothing.
    ASSERT_GT(fabsf(m_Beat.m_Phase) + fabsf(m_Beat.m_HalfPhase) + fabsf(m_Beat.m_QuarterPhase), 0.03f);

    AudioFakeEndStream();   // from the library's thread
    // The callback comes from another thread and just raises this atomic request. The current
    // entry changes in the player's next update, which is why a Tick follows before m_Current is
    // read.
    EXPECT_EQ(m_Player.m_NextTrackRequest.load(), 1);
    Tick();
    EXPECT_EQ(m_Player.m_Current, 11);
    EXPECT_EQ(Playing(), "");
    EXPECT_EQ(m_Beat.m_GapState, 1);

    int settling = 0;
    // Gap state 1 brings the three phases back to rest and state 2 waits for the next track. The
    // limit of 1000 keeps a stuck gap from hanging the test.
    while (m_Beat.m_GapState == 1 && settling < 1000)
    {
        Tick();
        settling++;
    }
    ASSERT_EQ(m_Beat.m_GapState, 2);
    EXPECT_GT(settling, 10);
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(m_Beat.m_Pulse[k], SettledPulse(), 0.0005f) << k;

    int waiting = 0;
    while (Playing().empty() && waiting < 1000)
    {
        Tick();
        waiting++;
    }
    EXPECT_EQ(Playing(), "Music/Guitars.mp3");
    // The wait advances by 1/120 a tick, so it takes 120 ticks, with up to two more for rounding
    // and for the order of beat and player within a tick.
    EXPECT_GE(waiting, 120);
    EXPECT_LE(waiting, 122);
    EXPECT_EQ(m_Player.m_Current, 0);
    // The track starts within the tick that ends the wait, and the beat leaves its gap state on
    // the following one.
    Tick();
    EXPECT_EQ(m_Beat.m_GapState, 0);
    EXPECT_EQ(m_Host.m_Track, 0);
}

TEST_F(MusicTest, AGapWhoseTrackWillNotPlayAsksAgain)
{
    // Removed before Start(), because Init preloads the files and would otherwise still hold this
    // track in memory.
    std::filesystem::remove("Music/Minimalist.mp3");
    Start();
    m_Player.NextTrack();   // the gap before the missing track
    // The first tick at which each of the entries 0 to 3 was seen as current, or −1 if it was not
    // reached.
    int reached[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 1000 && Playing().empty(); i++)
    {
        Tick();
        if (m_Player.m_Current < 4 && reached[m_Player.m_Current] < 0)
            reached[m_Player.m_Current] = i;
    }
    // The missing track is stepped over after half the wait: its gap follows, then the
    // next track plays.
    ASSERT_GE(reached[2], 0);
    EXPECT_GE(reached[3] - reached[2], 60);
    EXPECT_LE(reached[3] - reached[2], 62);
    EXPECT_EQ(Playing(), "Music/Slow.mp3");
}

TEST_F(MusicTest, GameSpeedRaisesTheMusicFrequency)
{
    // The rate rises by a sixteenth of the game speed and the fraction is dropped: 22050 × (1 +
    // 0.6 / 16) = 22876.875 plays at 22876. At full speed 44100 becomes 46856.
    const struct
    {
        uint32_t m_Own;
        float m_Speed;
        int64_t m_Played;
    } cases[] = {{44100, 0.0f, 44100}, {44100, 1.0f, 46856}, {44100, 0.4f, 45202},
                 {22050, 0.6f, 22876}, {48000, 0.2f, 48600}};
    m_Host.m_InUse = true;
    for (const auto& c : cases)
    {
        // Set before Start(), since that is where the stream is created and its own rate is read.
        gAudioFake.m_StreamFrequency = c.m_Own;
        m_Host.m_Speed = c.m_Speed;
        Start();
        AudioFakeClearCalls();
        m_Player.Update();
        const cAudioFakeCall* set = AudioFakeLast(AUDIO_FAKE_SET_ATTRIBUTES);
        ASSERT_NE(set, nullptr) << c.m_Own << " " << c.m_Speed;
        EXPECT_EQ(set->m_A, c.m_Played) << c.m_Own << " " << c.m_Speed;
        EXPECT_EQ(set->m_B, 100);
        m_Player.Update();
        EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_SET_ATTRIBUTES), 1) << "set once while it holds";
    }
    // The speed is still 0.2 from the last case, but it counts only while the player is in use, so
    // the frequency is left alone.
    m_Host.m_InUse = false;
    Start();
    AudioFakeClearCalls();
    m_Player.Update();
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_SET_ATTRIBUTES), 0);
}

TEST_F(MusicTest, TheVolumeFollowsTheSettingTheFadeAndTheMusicOnLevel)
{
    // The percentage is setting × fade × cubed music-on level × 100, cut to a whole number. Easing
    // on at 0.5 gives 0.6 × 0.125 × 100 = 7.5, so 7.
    const struct
    {
        const char* m_Name;
        bool m_Print;
        bool m_Paused;
        bool m_EditorOptions;
        float m_Fade;
        float m_MusicOn;
        int64_t m_Percent;   // -1: the volume is left alone
    } cases[] = {
        {"steady", true, false, false, 1.0f, 1.0f, 60},
        {"half faded", true, false, false, 0.5f, 1.0f, 30},
        {"music easing on", true, false, false, 1.0f, 0.5f, 7},
        {"still loading", false, false, false, 1.0f, 1.0f, -1},
        {"menu over the world", true, true, false, 0.5f, 1.0f, -1},
        {"editor options", true, true, true, 0.5f, 1.0f, 30},
    };
    Start();
    for (const auto& c : cases)
    {
        m_Host.m_Print = c.m_Print;
        m_Host.m_Paused = c.m_Paused;
        m_Host.m_EditorOptions = c.m_EditorOptions;
        m_Player.m_FadeLevel = c.m_Fade;
        // Written directly because the option is on and its level already at 1, so the update uses
        // this cube as it stands. The fade level holds in the same way while the fade state is 3.
        m_Player.m_MusicOnCubed = c.m_MusicOn * c.m_MusicOn * c.m_MusicOn;
        AudioFakeClearCalls();
        m_Player.Update();
        const cAudioFakeCall* set = AudioFakeLast(AUDIO_FAKE_SET_CONFIG);
        if (c.m_Percent < 0)
            EXPECT_EQ(set, nullptr) << c.m_Name;
        else
        {
            ASSERT_NE(set, nullptr) << c.m_Name;
            EXPECT_EQ(set->m_A, AUDIO_CONFIG_GVOL_STREAM);
            EXPECT_EQ(set->m_B, c.m_Percent) << c.m_Name;
        }
    }
}

TEST_F(MusicTest, FadesOutAndInOverASecond)
{
    Start();
    m_Player.FadeIn();   // steady already: nothing changes
    EXPECT_EQ(m_Player.m_FadeState, 3);
    m_Player.FadeOut();
    EXPECT_EQ(m_Player.m_FadeState, 2);
    EXPECT_LT(m_Player.m_FadeStep, 0.0f);
    for (int i = 0; i < 30; i++)
        m_Player.Update();
    EXPECT_NEAR(m_Player.m_FadeLevel, 0.5f, 1e-4f);
    // Ten updates more than the fade needs: the level stops at exactly 0 and the state stays at 2
    // until FadeIn is called.
    for (int i = 0; i < 40; i++)
        m_Player.Update();
    EXPECT_EQ(m_Player.m_FadeLevel, 0.0f);
    EXPECT_EQ(m_Player.m_FadeState, 2);
    m_Player.FadeOut();
    EXPECT_EQ(m_Player.m_FadeState, 2);
    m_Player.FadeIn();
    EXPECT_EQ(m_Player.m_FadeState, 1);
    // After 59 steps the level is near 59/60 and still rising. Two more updates leave room for
    // single-precision rounding in the last step.
    for (int i = 0; i < 59; i++)
        m_Player.Update();
    EXPECT_EQ(m_Player.m_FadeState, 1);
    for (int i = 0; i < 2; i++)
        m_Player.Update();
    EXPECT_EQ(m_Player.m_FadeLevel, 1.0f);
    EXPECT_EQ(m_Player.m_FadeState, 3);
}

TEST_F(MusicTest, AFadeBackComesUpAgainAfterFadingOut)
{
    Start();
    // With this flag set, the end of the fade-out turns into a fade-in by itself and clears the
    // flag. Down and up take 60 updates each, hence 120 to 124 ticks.
    m_Player.m_FadeBack = 1;
    m_Player.FadeOut();
    int ticks = 0;
    while (m_Player.m_FadeState != 3 && ticks < 500)
    {
        m_Player.Update();
        ticks++;
    }
    EXPECT_EQ(m_Player.m_FadeState, 3);
    EXPECT_EQ(m_Player.m_FadeBack, 0);
    EXPECT_GE(ticks, 120);
    EXPECT_LE(ticks, 124);
}

TEST_F(MusicTest, TurningMusicOffEasesItOutThenPauses)
{
    Start();
    EXPECT_EQ(m_Player.m_MusicOnLevel, 1.0f);
    m_Host.m_MusicOn = 0;
    float last = 1.0f;
    // The level takes 24 updates to reach 0. The stream keeps playing through the first 23 and is
    // paused by the 24th, so the music is not cut off while it can still be heard.
    for (int i = 1; i < 24; i++)
    {
        m_Player.Update();
        EXPECT_LT(m_Player.m_MusicOnLevel, last) << i;
        last = m_Player.m_MusicOnLevel;
        EXPECT_NEAR(m_Player.m_MusicOnCubed, last * last * last, 1e-6f);
        EXPECT_EQ(gSound.IsMusicActive(), (uint32_t)AUDIO_ACTIVE_PLAYING) << i;
    }
    m_Player.Update();
    EXPECT_EQ(m_Player.m_MusicOnLevel, 0.0f);
    EXPECT_EQ(gSound.IsMusicActive(), (uint32_t)AUDIO_ACTIVE_PAUSED);
    m_Player.Update();
    // A later update with the music still off does not pause the stream a second time.
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PAUSE), 1);
}

TEST_F(MusicTest, TurningMusicOnResumesAtOnceAndEasesItIn)
{
    m_Host.m_MusicOn = 0;
    Start();
    m_Player.Update();
    EXPECT_EQ(gSound.IsMusicActive(), (uint32_t)AUDIO_ACTIVE_PAUSED);
    EXPECT_EQ(m_Player.m_MusicOnCubed, 0.0f);
    m_Host.m_MusicOn = 1;
    // The first update with the option on resumes the stream while its level is still near 0. This
    // is update 1 of the 24 that bring it back to full.
    m_Player.Update();
    EXPECT_EQ(gSound.IsMusicActive(), (uint32_t)AUDIO_ACTIVE_PLAYING);
    for (int i = 2; i < 24; i++)
    {
        m_Player.Update();
        EXPECT_LT(m_Player.m_MusicOnLevel, 1.0f) << i;
    }
    m_Player.Update();
    EXPECT_EQ(m_Player.m_MusicOnLevel, 1.0f);
    EXPECT_EQ(m_Player.m_MusicOnCubed, 1.0f);
}

TEST_F(MusicTest, MusicOffAtStartNeverSounds)
{
    m_Host.m_MusicOn = 0;
    Start();
    for (int i = 0; i < 3; i++)
        m_Player.Update();
    EXPECT_EQ(gAudioFake.m_Config[AUDIO_CONFIG_GVOL_STREAM], 0u);
    m_Player.NextTrack();
    m_Player.NextTrack();   // a new track starts paused again on the next tick
    m_Player.Update();
    EXPECT_EQ(gSound.IsMusicActive(), (uint32_t)AUDIO_ACTIVE_PAUSED);
}

TEST_F(MusicTest, TheBeatPhasesFollowThePositionAndTempo)
{
    // The heard position is moved 0.07 seconds ahead, turned into beats with bpm / 60, and wrapped
    // into −0.5 to just under 0.5. In the third case a quarter of 2.004 beats is 0.501, which
    // wraps to −0.499.
    const struct
    {
        int32_t m_Entry;
        float m_Seconds;       // the position heard
        float m_Phases[3];     // beat, half and quarter tempo
    } cases[] = {
        {0, 0.56f, {0.05f, -0.475f, 0.2625f}},     // 100 bpm: t = 0.63 s, 1.05 beats
        {0, 0.81f, {0.4667f, -0.2667f, 0.3667f}},   // t = 0.88 s, 1.4667 beats
        {4, 1.6f, {0.004f, 0.002f, -0.499f}},      // 72 bpm: t = 1.67 s, 2.004 beats
        {2, 0.0f, {0.105f, 0.0525f, 0.02625f}},    // 90 bpm: t = 0.07 s
        {8, 12.03f, {0.1667f, 0.0833f, 0.0417f}},  // 100 bpm: t = 12.1 s, 20.1667 beats
    };
    for (const auto& c : cases)
    {
        m_Host.m_Track = c.m_Entry;
        Start();
        SetPosition(c.m_Seconds);
        m_Beat.Update(m_Player);
        EXPECT_EQ(m_Beat.m_Tempo, gMusicPlaylist[c.m_Entry].m_Bpm);
        const float phases[3] = {m_Beat.m_Phase, m_Beat.m_HalfPhase, m_Beat.m_QuarterPhase};
        for (int k = 0; k < 3; k++)
        {
            EXPECT_NEAR(phases[k], c.m_Phases[k], 0.002f) << c.m_Seconds << " phase " << k;
            EXPECT_NEAR(m_Beat.m_Pulse[k], 1.0f - 0.03f * cosf(phases[k] * 6.2831855f + 0.04712389f), 1e-4f);
            EXPECT_GE(phases[k], -0.5f);
            EXPECT_LT(phases[k], 0.5f);
        }
    }
}

TEST_F(MusicTest, ThePulseSwingsThreePercentEitherWay)
{
    Start();
    float lowest = 2.0f;
    float highest = 0.0f;
    // Two seconds in steps of 10 ms cover more than three beats at 100 bpm, so both ends of the
    // swing are passed closely enough for the tolerance.
    for (int i = 0; i < 200; i++)
    {
        SetPosition(i * 0.01f);
        m_Beat.Update(m_Player);
        lowest = fminf(lowest, m_Beat.m_Pulse[0]);
        highest = fmaxf(highest, m_Beat.m_Pulse[0]);
    }
    EXPECT_NEAR(lowest, 0.97f, 0.001f);
    EXPECT_NEAR(highest, 1.03f, 0.001f);
}

TEST(MusicBeatTest, APulseRateTakesTheBeatsTempoAtOrBelowIt)
{
    cRMusicBeat beat;
    beat.m_Pulse[0] = 1.01f;
    beat.m_Pulse[1] = 1.02f;
    beat.m_Pulse[2] = 1.03f;
    // A rate of 1 or more takes the full-tempo pulse, 0.5 up to 1 the half-tempo pulse, and
    // anything lower the quarter-tempo pulse. The cases sit on both sides of each limit.
    const struct
    {
        float rate;
        float pulse;
    } cases[] = {{2.0f, 1.01f}, {1.0f, 1.01f}, {0.99f, 1.02f}, {0.5f, 1.02f}, {0.49f, 1.03f}, {0.0f, 1.03f}};
    for (const auto& c : cases)
        EXPECT_EQ(beat.PulseAt(c.rate), c.pulse) << "rate " << c.rate;
}

TEST_F(MusicTest, StoppingTheGapLeavesTheWaitingToTheOptionsScreen)
{
    Start();
    m_Player.NextTrack();
    EXPECT_EQ(m_Beat.m_GapState, 1);
    EXPECT_FLOAT_EQ(m_Beat.m_GapStep, 1.0f / 120.0f);
    m_Beat.Stop();
    // 400 ticks are more than three times the 120-tick wait, so a gap that was still running would
    // have moved on by then.
    for (int i = 0; i < 400; i++)
        Tick();
    EXPECT_EQ(Playing(), "");
    EXPECT_EQ(m_Player.m_Current, 1);
}

TEST_F(MusicTest, ThePlaylistPositionSurvivesARestart)
{
    Start();
    m_Player.NextTrack();
    m_Player.NextTrack();
    m_Player.NextTrack();
    m_Player.NextTrack();
    EXPECT_EQ(m_Host.m_Track, 4);
    // Ends the first player's stream, so that what plays afterwards was started by the second
    // player, which shares only the host and its kept entry.
    gSound.StopMusic();
    cRMusicPlayer later;
    cRMusicBeat laterBeat;
    later.Init(&m_Host, &laterBeat);
    later.SyncMusicOption();
    later.RestartTrack();
    EXPECT_EQ(Playing(), "Music/Slow.mp3");
}

// A recorded run (and every test run on the null device) steps its ticks on its own clock:
// there a track lasts its own length in ticks, even when the device has played it out at
// once, and the next one lasts its own length again.
TEST_F(MusicTest, InARecordedRunATrackLastsItsLengthInTicksWhateverTheDeviceDoes)
{
    int32_t ticks = 1000;
    RShellSetTickCounter(&ticks);
    // Set before Start(), because the end-of-stream sync is set or left out when the track starts.
    gSound.m_FollowTicks = 1;
    gAudioFake.m_StreamLength = 20 * 44100 * 4;   // 20 seconds of 16-bit stereo: 1,200 ticks
    Start();
    EXPECT_EQ(Playing(), "Music/Guitars.mp3");
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_SET_SYNC), 0) << "the device's end is not waited for";
    AudioFakeEndStream();
    int stayed = 0;
    while (m_Player.m_Current == 0 && stayed < 5000)
    {
        // The clock moves by hand, one step before each Tick. At 60 ticks a second, 3,528,000
        // bytes of stream last 20 seconds, or 1,200 ticks.
        ticks++;
        Tick();
        stayed++;
    }
    EXPECT_GE(stayed, 1200);
    EXPECT_LE(stayed, 1202);
    EXPECT_EQ(m_Player.m_Current, 1) << "the gap after the track";

    int waited = 0;
    while (Playing() != "Music/Minimalist.mp3" && waited < 5000)
    {
        ticks++;
        Tick();
        waited++;
    }
    ASSERT_EQ(Playing(), "Music/Minimalist.mp3");
    stayed = 0;
    while (m_Player.m_Current == 2 && stayed < 5000)
    {
        ticks++;
        Tick();
        stayed++;
    }
    EXPECT_GE(stayed, 1200);
    EXPECT_LE(stayed, 1202);
    // Puts back playing by the device's own end and withdraws the pointer to the local counter,
    // which does not outlive this test.
    gSound.m_FollowTicks = 0;
    RShellSetTickCounter(nullptr);
}
