/*
 * Drives gSound and the RShell sound functions against a fake audio library that records its calls
 * and can be told to fail. The tests go from starting the device through playing and loading slots
 * to music, and end with loading by name from the archive or the disk. Most follow one pattern:
 * fill a slot or start a track, clear the recorded calls, act, then compare the calls with what is
 * expected. Time is a tick counter that the tests set, since both the limit on repeated effects
 * and the music position can depend on it.
 */
#include "platform/audio/AudioFake.h"
#include "shell/RArchive.h"
#include "shell/RInput.h"
#include "shell/RMemory.h"
#include "shell/RSound.h"
#include "tests/shell/ArchiveWriter.h"
#include "tests/shell/SoundTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    class SoundTest : public FakeSoundTest
    {
    };

    // Every playback the fake saw since the last clear, as (frequency, volume, pan).
    std::vector<std::vector<int64_t>> Played()
    {
        // Built from the calls that set attributes, not from the ones that start a channel. A call
        // of SetMusicFrequency() therefore shows up here as well, while starting a track does not.
        std::vector<std::vector<int64_t>> played;
        for (int i = 0; i < gAudioFake.m_CallCount; i++)
            if (gAudioFake.m_Calls[i].m_Call == AUDIO_FAKE_SET_ATTRIBUTES)
                played.push_back({gAudioFake.m_Calls[i].m_A, gAudioFake.m_Calls[i].m_B, gAudioFake.m_Calls[i].m_C});
        return played;
    }

    // The fake does not decode, so these bytes pass as a tune. Where sizeof gives the length, the
    // closing zero is counted too.
    const char kTune[] = "ID3 not really a tune";
}

// ---- the device ----

struct StartCase
{
    const char* m_Name;
    bool m_Missing;
    // With the library missing nothing can be called; with no device the failed start itself is
    // the one call.
    int m_CallsSeen;   // what reached the library
};

// GoogleTest finds this by the type of its argument and uses it to describe a failing case. It has
// to stay in the namespace of StartCase, or the raw bytes would be printed instead.
void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.m_Name;
}

// Built on the plain parameterised test and not on FakeSoundTest, so that the test itself makes
// the first, failing call of Init().
class SoundStartTest : public ::testing::TestWithParam<StartCase>
{
protected:
    void SetUp() override
    {
        AudioFakeReset();
        AudioUseLibrary(AudioFakeLibrary());
    }
    void TearDown() override { AudioUseLibrary(nullptr); }
};

TEST_P(SoundStartTest, AFailedStartReportsOnceAndEveryOperationReturnsAtOnce)
{
    gAudioFake.m_Missing = GetParam().m_Missing;
    gAudioFake.m_InitFails = true;
    LogCapture log;
    EXPECT_FALSE(gSound.Init(nullptr));
    EXPECT_EQ(log.Text(), "***** ERROR ***** Can't initialize digital sound system\n");
    EXPECT_EQ(gSound.m_Ready.load(), 0);

    std::atomic<uint8_t> request{0};
    gSound.Pause();
    gSound.Resume();
    gSound.SetSampleVolume(1.0f);
    gSound.SetMusicVolume(1.0f);
    gSound.LoadSampleMemory("sfx/click.wav", kTune, sizeof kTune, 0, 3);
    gSound.PlaySample(0, 1.0f);
    RShellPlaySound(0, 1.0f, 30000, 0);
    // Without a device PlayMusic() still logs the name and returns true, so a caller does not take
    // the silence for a bad track. The request is not needed for that.
    EXPECT_TRUE(gSound.PlayMusic("Music/Guitars.mp3", kTune, sizeof kTune, &request));
    gSound.PauseMusic();
    gSound.ResumeMusic();
    gSound.SetMusicFrequency(30000);
    EXPECT_EQ(gSound.IsMusicActive(), 0u);
    EXPECT_EQ(gSound.GetMusicPosition(), 0.0f);
    // 22500 is the answer whenever the real rate can't be had; MusicFrequencyAndPosition meets it
    // again with no track and with a failed query.
    EXPECT_EQ(gSound.GetMusicFrequency(), 22500);
    gSound.StopMusic();
    gSound.Stop();
    gSound.Free();
    RShellStopSound(1);
    // The count covers the whole sequence above, so a single operation that got past the ready
    // check would raise it.
    EXPECT_EQ(gAudioFake.m_CallCount, GetParam().m_CallsSeen);
    EXPECT_EQ(log.Text(), "***** ERROR ***** Can't initialize digital sound system\nMusic Music/Guitars.mp3\n");
}

INSTANTIATE_TEST_SUITE_P(Failures, SoundStartTest,
                         ::testing::Values(StartCase{"LibraryMissing", true, 0}, StartCase{"NoDevice", false, 1}),
                         [](const auto& info) { return std::string(info.param.m_Name); });

TEST_F(SoundTest, AStartSetsTheBufferAndTheSampleFactor)
{
    // The fixture has already set up the sound, so the fake is wiped and the start made again. The
    // factor of 0.25 left from before must not survive it.
    AudioFakeReset();
    AudioUseLibrary(AudioFakeLibrary());
    gSound.m_SampleVolume = 0.25f;
    ASSERT_TRUE(gSound.Init(nullptr));
    EXPECT_EQ(gSound.m_Ready.load(), 1);
    EXPECT_EQ(gSound.m_SampleVolume, 1.0f);
    EXPECT_EQ(gAudioFake.m_Config[AUDIO_CONFIG_BUFFER], 500u);
    EXPECT_EQ(gSound.m_Music, 0u);
    // -1 stands for no rate set yet, so the first SetMusicFrequency() of a track differs from it
    // and gets through.
    EXPECT_EQ(gSound.m_MusicFrequency, -1);
}

TEST_F(SoundTest, AFailedFreeIsReported)
{
    gAudioFake.m_FreeFails = true;
    LogCapture log;
    gSound.Free();
    EXPECT_EQ(log.Text(), "***** ERROR ***** Cannot Free BASS_Free()\n");
    // The device counts as gone even though the library refused to free it. That is why the second
    // Free() returns without another call.
    EXPECT_EQ(gSound.m_Ready.load(), 0);
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_STOP), 1);
    gSound.Free();
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_FREE), 1);
}

TEST_F(SoundTest, PauseAndResumeFollowTheFocusOnce)
{
    // Nothing has been paused yet, so this must not start the device; the count of starts below is
    // still 0.
    gSound.Resume();
    gSound.Pause();
    gSound.Pause();
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_PAUSE), 1);
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_START), 0);
    gSound.Resume();
    gSound.Resume();
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_START), 1);
}

TEST_F(SoundTest, GlobalVolumesAreWholePercents)
{
    // The volume is limited to 0 to 1 and then cut, not rounded, to a percentage: 0.999 gives 99,
    // 1.7 gives 100 and -0.2 gives 0.
    const struct
    {
        float m_Volume;
        uint32_t m_Percent;
    } cases[] = {{0.5f, 50}, {1.0f, 100}, {0.999f, 99}, {0.0f, 0}, {1.7f, 100}, {-0.2f, 0}};
    for (const auto& c : cases)
    {
        gSound.SetSampleVolume(c.m_Volume);
        EXPECT_EQ(gAudioFake.m_Config[AUDIO_CONFIG_GVOL_SAMPLE], c.m_Percent) << c.m_Volume;
        gSound.SetMusicVolume(c.m_Volume);
        EXPECT_EQ(gAudioFake.m_Config[AUDIO_CONFIG_GVOL_STREAM], c.m_Percent) << c.m_Volume;
    }
}

// ---- playing the slots ----

struct PlayCase
{
    float m_Volume;
    int m_Frequency;
    int m_Pan;
    bool m_Plays;
    // The three played values are compared only when m_Plays is true; the dropped cases leave them
    // at 0.
    int m_PlayedFrequency;
    int m_PlayedVolume;
    int m_PlayedPan;
};

void PrintTo(const PlayCase& c, std::ostream* out)
{
    *out << "volume " << c.m_Volume << " frequency " << c.m_Frequency << " pan " << c.m_Pan;
}

// FakeSoundTest is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second test base.
class SoundPlayTest : public FakeSoundTest, public ::testing::WithParamInterface<PlayCase>
{
};

TEST_P(SoundPlayTest, VolumeFrequencyAndPanReachTheChannel)
{
    const PlayCase& c = GetParam();
    Fill(3);
    // Loading the slot made calls of its own, which must not be counted as part of the play.
    AudioFakeClearCalls();
    RShellPlaySound(3, c.m_Volume, c.m_Frequency, c.m_Pan);
    if (!c.m_Plays)
    {
        EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PLAY), 0);
        // A dropped play is turned away before a channel is asked for, so it can't take one from a
        // sound that is still running.
        EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_SAMPLE_GET_CHANNEL), 0);
        return;
    }
    std::vector<std::vector<int64_t>> expected = {{c.m_PlayedFrequency, c.m_PlayedVolume, c.m_PlayedPan}};
    EXPECT_EQ(Played(), expected);
    const cAudioFakeCall* play = AudioFakeLast(AUDIO_FAKE_CHANNEL_PLAY);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->m_A, 1);   // from the start
    // The channel that is started has to be the one the sample just handed out.
    EXPECT_EQ(play->m_Handle, AudioFakeLast(AUDIO_FAKE_SAMPLE_GET_CHANNEL)->m_Handle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundPlayTest,
    ::testing::Values(PlayCase{0.5f, -1, 0, true, 22050, 50, 0},        // the slot's own frequency
                      PlayCase{1.0f, 30000, 0, true, 30000, 100, 0},
                      PlayCase{1.0f, 1000, 0, true, 1000, 100, 0},      // both bounds play
                      PlayCase{1.0f, 90000, 0, true, 90000, 100, 0},
                      PlayCase{1.0f, 999, 0, false, 0, 0, 0},
                      PlayCase{1.0f, 90001, 0, false, 0, 0, 0},
                      PlayCase{1.0f, 95000, 0, false, 0, 0, 0},
                      PlayCase{0.0f, 30000, 0, false, 0, 0, 0},
                      PlayCase{-0.5f, 30000, 0, false, 0, 0, 0},
                      PlayCase{2.5f, 30000, 0, true, 30000, 100, 0},    // above 1 counts as 1
                      PlayCase{0.333f, 30000, -60, true, 30000, 33, -60},
                      PlayCase{0.8f, -1, 100, true, 22050, 80, 100}));

TEST_F(SoundTest, TheSampleFactorScalesEveryEffect)
{
    Fill(0);
    // The factor is set directly, since SetSampleVolume() changes the library's global volume
    // instead. The volume passed on is 1.0 * 0.5, so 50 percent.
    gSound.m_SampleVolume = 0.5f;
    AudioFakeClearCalls();
    RShellPlaySound(0, 1.0f, -1, 0);
    std::vector<std::vector<int64_t>> expected = {{22050, 50, 0}};
    EXPECT_EQ(Played(), expected);
}

TEST_F(SoundTest, AnEffectStartsAgainOnlyAfterEightTicks)
{
    // The distance is measured from the last start, not from the last call: with 0, 7, 8 the call
    // at 7 is dropped, but 8 is eight ticks after 0 and plays. A start sets the repeat count back
    // to 0. A tick lower than the last one, as in 500 then 2, counts as a start, or the slot would
    // stay silent until the counter caught up.
    const struct
    {
        const char* m_Name;
        std::vector<int32_t> m_Ticks;
        int m_Starts;
        int m_Repeats;   // the slot's count after the last call
    } cases[] = {
        {"consecutive ticks", {20, 21}, 1, 1},
        {"eight apart", {0, 8}, 2, 0},
        {"the same tick", {40, 40, 40}, 1, 2},
        {"seven then eight", {0, 7, 8}, 2, 0},
        {"first play in the first ticks", {3}, 1, 0},
        {"counter reset by the loader", {500, 2}, 2, 0},
    };
    for (const auto& c : cases)
    {
        // Filling the slot again makes it forget its last start, so the cases do not affect one
        // another.
        Fill(7);
        AudioFakeClearCalls();
        for (int32_t tick : c.m_Ticks)
        {
            m_Tick = tick;
            RShellPlaySound(7, 1.0f, 30000, 0);
        }
        EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PLAY), c.m_Starts) << c.m_Name;
        EXPECT_EQ(gSoundSlots[7].m_RepeatCount, c.m_Repeats) << c.m_Name;
    }
}

TEST_F(SoundTest, ADroppedFrequencyStillCountsAsAStart)
{
    Fill(2);
    m_Tick = 10;
    // 95000 is above the 90000 limit and makes no sound, yet tick 10 is noted as a start. The call
    // at tick 11 has a good frequency but falls within the eight ticks.
    RShellPlaySound(2, 1.0f, 95000, 0);
    m_Tick = 11;
    RShellPlaySound(2, 1.0f, 30000, 0);
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PLAY), 0);
    EXPECT_EQ(gSoundSlots[2].m_RepeatCount, 1);
}

TEST_F(SoundTest, SlotsThatHoldNothingPlayNothing)
{
    Fill(0);
    // Slot 1 is now a slot whose load failed, while slot 9 has not been filled at all. The other
    // numbers lie outside 0 to 255 and must be refused before the slots are read. Slot 0 does hold
    // a sample, so a bad number mapped onto it would be noticed.
    gAudioFake.m_LoadFails = true;
    Fill(1);
    AudioFakeClearCalls();
    for (int slot : {-1, 1, 9, 256, 100000})
        RShellPlaySound(slot, 1.0f, 30000, 0);
    gSound.PlaySample(-5, 1.0f);
    gSound.PlaySampleFreqPan(400, 1.0f, 30000, 10);
    EXPECT_EQ(gAudioFake.m_CallCount, 0);
}

TEST_F(SoundTest, PlaySampleKeepsTheFrequency)
{
    Fill(4);
    AudioFakeClearCalls();
    gSound.PlaySample(4, 0.25f);
    // PlaySample() leaves the rate to the library with AUDIO_KEEP_FREQUENCY, whereas
    // RShellPlaySound() with -1 looks up the slot's own rate and passes that.
    std::vector<std::vector<int64_t>> expected = {{AUDIO_KEEP_FREQUENCY, 25, 0}};
    EXPECT_EQ(Played(), expected);
}

TEST_F(SoundTest, StopSoundStopsThatChannel)
{
    // The number is the handle of a playing channel and is passed through as it is; it is not a
    // slot, so it may be above 255.
    RShellStopSound(1234);
    const cAudioFakeCall* stop = AudioFakeLast(AUDIO_FAKE_CHANNEL_STOP);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->m_Handle, 1234u);
}

// ---- loading the slots ----

TEST_F(SoundTest, ALoadFillsTheSlotFromTheSample)
{
    // Set before the load, because the slot takes its rate from the sample at that moment.
    gAudioFake.m_SampleFrequency = 11025;
    Fill(9, 6);
    const cAudioFakeCall* load = AudioFakeLast(AUDIO_FAKE_SAMPLE_LOAD);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->m_A, 1);   // from memory
    EXPECT_EQ(load->m_B, 6);   // most plays
    EXPECT_EQ(load->m_C, AUDIO_SAMPLE_OVER_POS | AUDIO_SAMPLE_SOFTWARE);
    EXPECT_EQ(gSoundSlots[9].m_Sample, load->m_Handle);
    EXPECT_EQ(gSound.GetSampleFrequency(9), 11025);
    EXPECT_EQ(gSoundSlots[9].m_Length, 22050u);
    EXPECT_STREQ(gSoundSlots[9].m_Name, "sfx/test.wav");
}

TEST_F(SoundTest, FillingASlotAgainFreesItsOldSample)
{
    Fill(255);
    // Kept before the second fill overwrites it. The slot holds the only handle to its sample, so
    // a refill that did not free it first would leak the sample.
    AudioHandle old = gSoundSlots[255].m_Sample;
    Fill(255);
    EXPECT_EQ(AudioFakeLiveSamples(), 1);
    const cAudioFakeCall* freed = AudioFakeLast(AUDIO_FAKE_SAMPLE_FREE);
    ASSERT_NE(freed, nullptr);
    EXPECT_EQ(freed->m_Handle, old);
    EXPECT_NE(gSoundSlots[255].m_Sample, old);
}

TEST_F(SoundTest, AReloadedSlotPlaysAtOnce)
{
    Fill(6);
    m_Tick = 50;
    RShellPlaySound(6, 1.0f, 30000, 0);
    Fill(6);
    // One tick after the last play would normally be a repeat, but the refill cleared the slot's
    // timing, so the new sample is heard.
    m_Tick = 51;
    RShellPlaySound(6, 1.0f, 30000, 0);
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PLAY), 2);
}

TEST_F(SoundTest, FailedLoadsAreLoggedAndLeaveTheSlotEmpty)
{
    gAudioFake.m_LoadFails = true;
    LogCapture log;
    Fill(12);
    gSound.LoadSampleFile("sfx/nothere.wav", 13, 3);
    // Only the load from a file names what failed; the load from memory logs a fixed text. Both
    // leave handle 0, which marks an empty slot, and the rate of such a slot reads as 0.
    EXPECT_EQ(log.Text(), "***ERROR:Bass Sample Load Memory Fail\nBass Sample Load Fail sfx/nothere.wav\n");
    EXPECT_EQ(gSoundSlots[12].m_Sample, 0u);
    EXPECT_EQ(gSoundSlots[13].m_Sample, 0u);
    EXPECT_EQ(gSound.GetSampleFrequency(13), 0);
}

TEST_F(SoundTest, AFileLoadFindsTheNameWhateverItsCase)
{
    std::filesystem::path before = std::filesystem::current_path();
    // A writable array, because mkdtemp() replaces the X characters in place with the name it
    // made.
    char pattern[] = "/tmp/qx-sound-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::filesystem::current_path(pattern);
    std::filesystem::create_directories("SFX");
    std::ofstream("SFX/Click.WAV") << "RIFF";
    // The lookup takes a backslash for a separator and ignores case in both the folder and the
    // file name. The slot still keeps the name as it was given, not as it was found on the disk.
    gSound.LoadSampleFile("sfx\\click.wav", 0, 11);
    gSound.LoadSampleFile("sfx/clack.wav", 1, 11);
    // Restored before the checks and before the folder is deleted, so the process is not left in a
    // folder that no longer exists.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(pattern);
    EXPECT_NE(gSoundSlots[0].m_Sample, 0u);
    EXPECT_STREQ(gSoundSlots[0].m_Name, "sfx\\click.wav");
    EXPECT_EQ(gSoundSlots[1].m_Sample, 0u);
}

// ---- music ----

struct MusicNameCase
{
    const char* m_Name;
    const char* m_Bytes;
    bool m_Plays;
};

void PrintTo(const MusicNameCase& c, std::ostream* out)
{
    *out << c.m_Name;
}

class MusicNameTest : public FakeSoundTest, public ::testing::WithParamInterface<MusicNameCase>
{
};

TEST_P(MusicNameTest, OnlyMp3OggAndMidiNamesMakeAStream)
{
    const MusicNameCase& c = GetParam();
    // The length here leaves out the closing zero, unlike the sizeof used with kTune elsewhere.
    EXPECT_EQ(gSound.PlayMusic(c.m_Name, c.m_Bytes, (uint32_t)strlen(c.m_Bytes), nullptr), c.m_Plays) << c.m_Name;
    EXPECT_EQ(gSound.m_Music != 0, c.m_Plays);
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PLAY), c.m_Plays ? 1 : 0);
}

// The last four characters decide, dot included and in upper or lower case, and a name has to come
// before them: a.ogg plays, .ogg does not. A name as short as abc has to be refused before those
// four characters are looked at.
INSTANTIATE_TEST_SUITE_P(
    Names, MusicNameTest,
    ::testing::Values(MusicNameCase{"Music/Guitars.mp3", kTune, true}, MusicNameCase{"Music/Slow.OGG", kTune, true},
                      MusicNameCase{"Music/Bach.Mp3", kTune, true}, MusicNameCase{"a.ogg", kTune, true},
                      MusicNameCase{"Music/Song.wav", kTune, false}, MusicNameCase{"abc", kTune, false},
                      MusicNameCase{".ogg", kTune, false}, MusicNameCase{"Music/mp3", kTune, false},
                      MusicNameCase{"Music/Songmp3x", kTune, false},
                      // No MIDI decoder: the stream fails as it does without the add-on.
                      MusicNameCase{"Music/Tune.mid", "MThd\6", false}, MusicNameCase{"Music/Empty.mp3", "", false}));

TEST_F(SoundTest, MusicWithAnEndRequestIsToldWhenItEnds)
{
    // An atomic, so that the callback at the end of the stream may set it from another thread than
    // the one that reads it. PlayMusic() keeps only the address, so it has to outlive the sync.
    std::atomic<uint8_t> request{0};
    ASSERT_TRUE(gSound.PlayMusic("Music/Guitars.mp3", kTune, sizeof kTune, &request));
    const cAudioFakeCall* flags = AudioFakeLast(AUDIO_FAKE_SET_FLAGS);
    const cAudioFakeCall* sync = AudioFakeLast(AUDIO_FAKE_SET_SYNC);
    ASSERT_NE(flags, nullptr);
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(flags->m_A, 0);   // no looping
    EXPECT_EQ(sync->m_A, (int64_t)(AUDIO_SYNC_MIXTIME | AUDIO_SYNC_END));
    // A track is started without the restart flag, whereas an effect is played with 1.
    EXPECT_EQ(AudioFakeLast(AUDIO_FAKE_CHANNEL_PLAY)->m_A, 0);
    EXPECT_EQ(request.load(), 0);
    AudioFakeEndStream();
    EXPECT_EQ(request.load(), 1);
}

TEST_F(SoundTest, MusicWithoutAnEndRequestSetsNoSync)
{
    ASSERT_TRUE(gSound.PlayMusic("Music/Guitars.mp3", kTune, sizeof kTune, nullptr));
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_SET_SYNC), 0);
    // With nobody to tell about the end, the stream keeps the flags it was created with.
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_SET_FLAGS), 0);
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PLAY), 1);
}

TEST_F(SoundTest, AFailedSyncIsReportedAndTheMusicPlaysOn)
{
    gAudioFake.m_SyncFails = true;
    std::atomic<uint8_t> request{0};
    LogCapture log;
    // The missing callback does not count as a failure to play: the result is still true, but the
    // request will not be set when this track ends.
    EXPECT_TRUE(gSound.PlayMusic("Music/Guitars.mp3", kTune, sizeof kTune, &request));
    EXPECT_EQ(log.Text(), "Music Music/Guitars.mp3\n***** ERROR ***** Cannot setup Stream Callback\n");
    EXPECT_EQ(gSound.IsMusicActive(), (uint32_t)AUDIO_ACTIVE_PLAYING);
}

TEST_F(SoundTest, TheEndOfTheStreamIsIgnoredOnceTheDeviceIsNotReady)
{
    std::atomic<uint8_t> request{0};
    ASSERT_TRUE(gSound.PlayMusic("Music/Guitars.mp3", kTune, sizeof kTune, &request));
    gSound.m_Ready.store(0);
    AudioFakeEndStream();
    // Set back to 1, since Free() and the other operations return at once while it is 0.
    gSound.m_Ready.store(1);
    EXPECT_EQ(request.load(), 0);
}

TEST_F(SoundTest, StoppingTheMusicFreesTheStreamAndItsSync)
{
    std::atomic<uint8_t> request{0};
    ASSERT_TRUE(gSound.PlayMusic("Music/Guitars.mp3", kTune, sizeof kTune, &request));
    EXPECT_STREQ(gSound.m_MusicName, "Music/Guitars.mp3");
    AudioHandle stream = gSound.m_Music;
    // From here the recorded calls are those of StopMusic() alone, so they can be checked by
    // position.
    AudioFakeClearCalls();
    gSound.StopMusic();
    ASSERT_EQ(gAudioFake.m_CallCount, 4);
    // With the sync taken off first, no end can be reported while the stream is being stopped and
    // freed. The free comes after the stop because the handle is no good afterwards.
    EXPECT_EQ(gAudioFake.m_Calls[0].m_Call, AUDIO_FAKE_REMOVE_SYNC);
    EXPECT_EQ(gAudioFake.m_Calls[1].m_Call, AUDIO_FAKE_CHANNEL_STOP);
    EXPECT_EQ(gAudioFake.m_Calls[2].m_Call, AUDIO_FAKE_STREAM_FREE);
    EXPECT_EQ(gAudioFake.m_Calls[2].m_Handle, stream);
    EXPECT_EQ(gAudioFake.m_Calls[3].m_Call, AUDIO_FAKE_UPDATE);
    EXPECT_EQ(gSound.m_Music, 0u);
    EXPECT_STREQ(gSound.m_MusicName, "");
    gSound.StopMusic();
    // With no stream held, a second stop makes no calls.
    EXPECT_EQ(gAudioFake.m_CallCount, 4);
    // A new track stops the old one first.
    ASSERT_TRUE(gSound.PlayMusic("Music/Slow.mp3", kTune, sizeof kTune, &request));
    ASSERT_TRUE(gSound.PlayMusic("Music/Legacy.mp3", kTune, sizeof kTune, &request));
    // One stream was freed by StopMusic() above and one by Legacy replacing Slow.
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_STREAM_FREE), 2);
    EXPECT_STREQ(gSound.m_MusicName, "Music/Legacy.mp3");
}

TEST_F(SoundTest, ANewTrackDoesNotForgetThatTheDeviceIsPaused)
{
    ASSERT_TRUE(gSound.PlayMusic("Music/Guitars.mp3", kTune, sizeof kTune, nullptr));
    gSound.Pause();
    gSound.StopMusic();
    ASSERT_TRUE(gSound.PlayMusic("Music/Slow.mp3", kTune, sizeof kTune, nullptr));
    // If stopping or starting a track cleared the paused state, this call would do nothing and the
    // device would stay paused with the new track on it.
    gSound.Resume();
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_START), 1);
}

TEST_F(SoundTest, MusicPausesAndResumesOnce)
{
    gSound.PauseMusic();
    gSound.ResumeMusic();
    EXPECT_EQ(gAudioFake.m_CallCount, 0);
    ASSERT_TRUE(gSound.PlayMusic("Music/Guitars.mp3", kTune, sizeof kTune, nullptr));
    AudioFakeClearCalls();
    // The track is already playing, so this makes no call; the single start counted below belongs
    // to the resume after the pause.
    gSound.ResumeMusic();
    gSound.PauseMusic();
    gSound.PauseMusic();
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PAUSE), 1);
    EXPECT_EQ(gSound.IsMusicActive(), (uint32_t)AUDIO_ACTIVE_PAUSED);
    gSound.ResumeMusic();
    gSound.ResumeMusic();
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_CHANNEL_PLAY), 1);
    // 0 means the track goes on from where it was paused instead of starting over.
    EXPECT_EQ(AudioFakeLast(AUDIO_FAKE_CHANNEL_PLAY)->m_A, 0);
    EXPECT_EQ(gSound.IsMusicActive(), (uint32_t)AUDIO_ACTIVE_PLAYING);
}

TEST_F(SoundTest, MusicFrequencyAndPosition)
{
    EXPECT_EQ(gSound.GetMusicFrequency(), 22500);
    // Without a track there is no channel to set, and the rate is not kept for the next one
    // either.
    gSound.SetMusicFrequency(30000);
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_SET_ATTRIBUTES), 0);
    ASSERT_TRUE(gSound.PlayMusic("Music/Guitars.mp3", kTune, sizeof kTune, nullptr));
    EXPECT_EQ(gSound.GetMusicFrequency(), 44100);
    gAudioFake.m_InfoFails = true;
    EXPECT_EQ(gSound.GetMusicFrequency(), 22500);
    // The same rate twice reaches the library once, because the last rate set is remembered and
    // compared.
    gSound.SetMusicFrequency(46856);
    gSound.SetMusicFrequency(46856);
    std::vector<std::vector<int64_t>> expected = {{46856, 100, 0}};
    EXPECT_EQ(Played(), expected);
    // A new track forgets the rate it was set to.
    ASSERT_TRUE(gSound.PlayMusic("Music/Slow.mp3", kTune, sizeof kTune, nullptr));
    gSound.SetMusicFrequency(46856);
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_SET_ATTRIBUTES), 2);
    // Two seconds at 44,100 frames of 4 bytes: 352,800 / 176,400 = 2. The track was set to 46856
    // just before, and the position does not take that into account.
    gAudioFake.m_StreamPosition = 44100 * 4 * 2;
    EXPECT_FLOAT_EQ(gSound.GetMusicPosition(), 2.0f);
}

// A recorded run's beat follows the ticks since the stream started, not the device's
// position, which runs on whatever the machine manages.
TEST_F(SoundTest, MusicFollowingTheTicksIgnoresTheDevicePosition)
{
    // Starting the track notes tick 500 as its zero point, so the position begins at 0 although
    // the device already reports 7 seconds.
    int32_t ticks = 500;
    RShellSetTickCounter(&ticks);
    gSound.m_FollowTicks = 1;
    ASSERT_TRUE(gSound.PlayMusic("Music/Guitars.mp3", kTune, sizeof kTune, nullptr));
    gAudioFake.m_StreamPosition = 44100 * 4 * 7;
    EXPECT_FLOAT_EQ(gSound.GetMusicPosition(), 0.0f);
    ticks += 120;
    // A tick counts as 0.016666 seconds, so 120 ticks make 1.99992, which is why the check allows
    // a small difference from a round 2.
    EXPECT_NEAR(gSound.GetMusicPosition(), 120 * 0.016666f, 1e-4f);
    gSound.m_FollowTicks = 0;
    EXPECT_FLOAT_EQ(gSound.GetMusicPosition(), 7.0f);
    // The counter is read through a pointer to a local variable, so the pointer has to be dropped
    // before the test returns.
    RShellSetTickCounter(nullptr);
}

// ---- loading by name into the next slot ----

namespace
{
    // Gives each test an empty folder as its current one, since the archive and the loose files
    // are opened by relative names. TearDown() undoes this in reverse: it closes the archive,
    // leaves the folder, deletes it and only then lets the base class finish.
    class SoundLoadTest : public FakeSoundTest
    {
    protected:
        void SetUp() override
        {
            FakeSoundTest::SetUp();
            m_Before = std::filesystem::current_path();
            char pattern[] = "/tmp/qx-sounds-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_Folder = pattern;
            std::filesystem::current_path(m_Folder);
        }
        void TearDown() override
        {
            RShellCloseDat();
            std::filesystem::current_path(m_Before);
            std::filesystem::remove_all(m_Folder);
            FakeSoundTest::TearDown();
        }

        std::filesystem::path m_Before;
        std::filesystem::path m_Folder;
    };
}

TEST_F(SoundLoadTest, WithTheArchiveTheBytesAreLoadedAndFreed)
{
    WriteScrambledArchive("Quandrelix2.dat", BuildPlainArchive({{"SFX\\CLICK.WAV", "RIFF-click"}}));
    ASSERT_TRUE(RShellOpenDat("Quandrelix2.dat"));
    // Counted after the archive is open, so blocks it holds itself do not matter. The same count
    // after the loads shows that the buffer for the file's bytes was given back.
    int blocks = gMemoryStack.m_Count;
    LogCapture log;
    EXPECT_EQ(RShellLoadSound("sfx/click.wav", 11), 0);
    // A missing file still uses up a number and keeps its name, so the sounds loaded after it stay
    // at the slots their callers expect. It does not reach the library, which sees one load in
    // all.
    EXPECT_EQ(RShellLoadSound("sfx/missing.wav", 4), 1);
    EXPECT_EQ(gSoundSlotCount, 2);
    EXPECT_EQ(gMemoryStack.m_Count, blocks);
    const cAudioFakeCall* load = AudioFakeLast(AUDIO_FAKE_SAMPLE_LOAD);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->m_A, 1);   // from memory
    EXPECT_EQ(load->m_B, 11);
    EXPECT_EQ(AudioFakeCount(AUDIO_FAKE_SAMPLE_LOAD), 1);
    EXPECT_NE(gSoundSlots[0].m_Sample, 0u);
    EXPECT_EQ(gSoundSlots[1].m_Sample, 0u);
    EXPECT_STREQ(gSoundNames[0], "sfx/click.wav");
    EXPECT_STREQ(gSoundNames[1], "sfx/missing.wav");
    EXPECT_NE(log.Text().find("Sfx File Missing sfx/missing.wav\n"), std::string::npos);
}

TEST_F(SoundLoadTest, WithoutTheArchiveTheFileIsLoadedFromTheDisk)
{
    std::filesystem::create_directories("Sfx");
    std::ofstream("Sfx/Thud.wav") << "RIFF";
    // With no archive open, the library is given a file instead of bytes. The name differs from
    // the one on the disk in case and separator and is still found.
    EXPECT_EQ(RShellLoadSound("SFX\\thud.WAV", 4), 0);
    const cAudioFakeCall* load = AudioFakeLast(AUDIO_FAKE_SAMPLE_LOAD);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->m_A, 0);   // from the file
    EXPECT_NE(gSoundSlots[0].m_Sample, 0u);
}

TEST_F(SoundLoadTest, The256thLoadRunsOutAndLaterOnesReuseTheLastSlot)
{
    std::ofstream("pop.wav") << "RIFF";
    LogCapture log;
    // These fill slots 0 to 254 without a complaint; the next load gets the last slot, 255,
    // together with the error.
    for (int i = 0; i < 255; i++)
        ASSERT_EQ(RShellLoadSound("pop.wav", 4), i);
    EXPECT_EQ(log.Text().find("ERROR"), std::string::npos);
    EXPECT_EQ(RShellLoadSound("pop.wav", 4), 255);
    // The count stops at 255 instead of going to 256, so later loads land on slot 255 again and do
    // not write past the end of the slots.
    EXPECT_EQ(gSoundSlotCount, 255);
    const std::string ranOut = "***** ERROR ***** Run out of Sound slots increase RSHELL_SOUND_MAX in RShell\n";
    EXPECT_NE(log.Text().find(ranOut), std::string::npos);
    AudioHandle last = gSoundSlots[255].m_Sample;
    EXPECT_EQ(RShellLoadSound("pop.wav", 4), 255);
    // The last slot now holds a different sample. 255 samples in the slots below and this one make
    // the 256 still alive.
    EXPECT_NE(gSoundSlots[255].m_Sample, last);
    EXPECT_EQ(AudioFakeLiveSamples(), 256);   // the replaced sample was let go
}
