// The real audio library on OpenAL Soft's silent null device: sounds made here are
// decoded through libsndfile and played, streamed to their end and called back.

#include "platform/audio/Audio.h"
#include "shell/RSound.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    // A growing file in memory for libsndfile to write into.
    struct cGrowingFile
    {
        std::vector<uint8_t> m_Bytes;
        // The offset of the next read or write, shared by the callbacks below. A seek may put it
        // past the end; the next write then fills the gap with zeros.
        sf_count_t m_Position = 0;
    };

    sf_count_t GrowLength(void* user) { return (sf_count_t)((cGrowingFile*)user)->m_Bytes.size(); }

    // SEEK_SET is the case left over, with base 0. In a file of 100 bytes at position 10, +4 from
    // the current place gives 14 and -4 from the end gives 96.
    sf_count_t GrowSeek(sf_count_t offset, int whence, void* user)
    {
        cGrowingFile* file = (cGrowingFile*)user;
        sf_count_t base = whence == SEEK_CUR ? file->m_Position : whence == SEEK_END ? GrowLength(user) : 0;
        file->m_Position = base + offset;
        return file->m_Position;
    }

    // Reads less than asked near the end: with 100 bytes, position 90 and a count of 20, ten bytes
    // are copied and 10 is returned. At or past the end the result is 0.
    sf_count_t GrowRead(void* destination, sf_count_t count, void* user)
    {
        cGrowingFile* file = (cGrowingFile*)user;
        sf_count_t left = GrowLength(user) - file->m_Position;
        if (count > left)
            count = left < 0 ? 0 : left;
        memcpy(destination, file->m_Bytes.data() + file->m_Position, (size_t)count);
        file->m_Position += count;
        return count;
    }

    // Writes over what is there and grows the vector only for the part that sticks out: 20 bytes
    // at position 90 of 100 make it 110 long. Overwriting matters because libsndfile goes back to
    // the WAV header to fill in the sizes.
    sf_count_t GrowWrite(const void* source, sf_count_t count, void* user)
    {
        cGrowingFile* file = (cGrowingFile*)user;
        if ((size_t)(file->m_Position + count) > file->m_Bytes.size())
            file->m_Bytes.resize((size_t)(file->m_Position + count));
        memcpy(file->m_Bytes.data() + file->m_Position, source, (size_t)count);
        file->m_Position += count;
        return count;
    }

    sf_count_t GrowTell(void* user) { return ((cGrowingFile*)user)->m_Position; }

    // A tone of the given length and channels (the same in each), encoded in the given format.
    std::vector<uint8_t> MakeTone(int format, int rate, double seconds, int channels = 1)
    {
        // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell. The last argument
        // of sf_open_virtual comes back to each of them as user.
        SF_VIRTUAL_IO io = {GrowLength, GrowSeek, GrowRead, GrowWrite, GrowTell};
        cGrowingFile file;
        SF_INFO info = {};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
        // There is no handle to ask after a failed open, so the error is fetched with a null one.
        // The empty result lets the caller notice the failure.
        EXPECT_NE(out, nullptr) << sf_strerror(nullptr);
        if (!out)
            return {};
        // A frame holds one value for each channel: 0.5 seconds at 22050 give 11025 frames, and
        // twice as many values in stereo.
        size_t frames = (size_t)(rate * seconds);
        std::vector<short> pcm(frames * channels);
        // The integer division gives all channels of a frame the same point in time: in stereo,
        // values 6 and 7 both belong to frame 3. The peak of 8000 stays well inside the range of a
        // short.
        for (size_t i = 0; i < pcm.size(); i++)
            pcm[i] = (short)(8000.0 * sin(double(i / channels) * 2.0 * M_PI * 440.0 / rate));
        sf_writef_short(out, pcm.data(), (sf_count_t)frames);
        // Closing flushes the encoder and completes the header through the callbacks, so the bytes
        // may be taken only after it, and the file object must still exist here.
        sf_close(out);
        return file.m_Bytes;
    }

    // The container and the coding inside it are separate parts of a libsndfile format and are
    // combined with a bitwise or.
    const int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

    // Waits (at most ten seconds, so a fault cannot hang the run) until done() holds.
    template <typename Done> bool Eventually(Done done)
    {
        // The steady clock is not moved by changes to the system time. The condition is tested
        // before the deadline, so one that already holds returns at once.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Counts calls in the integer that user points to. It must be atomic, since the library calls
    // this from a thread of its own while the test reads it.
    void RaiseFlag(AudioHandle, AudioHandle, uint32_t, void* user)
    {
        ((std::atomic<int>*)user)->fetch_add(1);
    }

    class AudioTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Must come before Init, which opens the device. The last argument 0 keeps a driver
            // already chosen in the environment.
            setenv("ALSOFT_DRIVERS", "null", 0);
            m_Audio = AudioOpenALLibrary();
            ASSERT_TRUE(m_Audio->Load());
            ASSERT_TRUE(m_Audio->Init(1, 44100, 0, nullptr));
        }
        void TearDown() override
        {
            // Free has to succeed, so a test built on this fixture must not free the library
            // itself. The device tests further down do so and therefore stand outside it.
            EXPECT_TRUE(m_Audio->Free());
            m_Audio->Unload();
        }

        const cAudioLibrary* m_Audio = nullptr;
    };
}

struct DecodeCase
{
    const char* m_Name;
    int m_Format;
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// DecodeCase. Without it a failure would show the raw bytes of the case.
void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.m_Name;
}

class AudioDecodeTest : public AudioTest, public ::testing::WithParamInterface<DecodeCase>
{
};

TEST_P(AudioDecodeTest, DecodesFromMemoryAndPlays)
{
    // 11025 mono frames of 16 bits decode to 22050 bytes, which is the lower bound checked below.
    // The upper bound leaves 8192 bytes, or 4096 frames, for padding.
    std::vector<uint8_t> tone = MakeTone(GetParam().m_Format, 22050, 0.5);
    ASSERT_FALSE(tone.empty());
    AudioHandle sample = m_Audio->SampleLoad(true, tone.data(), 0, (uint32_t)tone.size(), 3,
                                             AUDIO_SAMPLE_OVER_POS | AUDIO_SAMPLE_SOFTWARE);
    ASSERT_NE(sample, 0u);
    cAudioSampleInfo info;
    ASSERT_TRUE(m_Audio->SampleGetInfo(sample, &info));
    EXPECT_EQ(info.m_Frequency, 22050u);
    EXPECT_EQ(info.m_Channels, 1u);
    EXPECT_EQ(info.m_MaxPlays, 3u);
    // Lossy coders pad a little at either end.
    EXPECT_GE(info.m_Length, 22050u);
    EXPECT_LE(info.m_Length, 22050u + 8192u);

    AudioHandle channel = m_Audio->SampleGetChannel(sample, false);
    ASSERT_NE(channel, 0u);
    EXPECT_TRUE(m_Audio->ChannelSetAttributes(channel, 30000, 50, -40));
    EXPECT_TRUE(m_Audio->ChannelPlay(channel, true));
    EXPECT_EQ(m_Audio->ChannelIsActive(channel), (uint32_t)AUDIO_ACTIVE_PLAYING);
    EXPECT_TRUE(m_Audio->ChannelStop(channel));
    EXPECT_EQ(m_Audio->ChannelIsActive(channel), (uint32_t)AUDIO_ACTIVE_STOPPED);
    EXPECT_TRUE(m_Audio->SampleFree(sample));
    // The handle is dead after SampleFree, and asking about it fails instead of giving the old
    // values.
    EXPECT_FALSE(m_Audio->SampleGetInfo(sample, &info));
}

// The last argument names each case by its format, so a test ends in "/Wav" and not in "/0". Such
// names must be unique and may not contain spaces.
INSTANTIATE_TEST_SUITE_P(Formats, AudioDecodeTest,
                         ::testing::Values(DecodeCase{"Wav", kWav}, DecodeCase{"Ogg", kOgg}, DecodeCase{"Mp3", kMp3}),
                         [](const auto& info) { return std::string(info.param.m_Name); });

TEST_F(AudioTest, LoadsASampleFromAFile)
{
    std::vector<uint8_t> tone = MakeTone(kWav, 11025, 0.1);
    char path[] = "/tmp/qx-sample-XXXXXX";
    // mkstemp writes the final name over the X's, so the path must be an array that can be changed
    // and not a pointer to a literal.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, tone.data(), tone.size()), (ssize_t)tone.size());
    close(fd);
    AudioHandle sample = m_Audio->SampleLoad(false, path, 0, 0, 1, AUDIO_SAMPLE_OVER_POS);
    // Removed before the result is checked, so a failed load leaves no file behind. The checks
    // that follow also show that the sample no longer needs its file.
    unlink(path);
    ASSERT_NE(sample, 0u);
    cAudioSampleInfo info;
    ASSERT_TRUE(m_Audio->SampleGetInfo(sample, &info));
    EXPECT_EQ(info.m_Frequency, 11025u);
    // The length is in bytes: 1102.5 frames are cut to 1102, just as MakeTone does, and at two
    // bytes each that is 2204.
    EXPECT_EQ(info.m_Length, 2u * (uint32_t)(11025 * 0.1));
    EXPECT_EQ(m_Audio->SampleLoad(false, "/tmp/qx-no-such-sound.wav", 0, 0, 1, 0), 0u);
}

TEST_F(AudioTest, DataThatIsNoSoundIsRefused)
{
    // The lengths are given because the data contains zero bytes, at which a string made from the
    // bare literal would end.
    const std::string cases[] = {
        std::string("MThd\0\0\0\6\0\1\0\1\0\x60MTrk", 18),   // MIDI has no decoder
        std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 20),   // a damaged WAV
        std::string(300, '\x55'),
    };
    // Samples and streams are opened by separate calls, so each input has to be refused by both.
    for (const std::string& bytes : cases)
    {
        EXPECT_EQ(m_Audio->SampleLoad(true, bytes.data(), 0, (uint32_t)bytes.size(), 1, 0), 0u);
        EXPECT_EQ(m_Audio->StreamCreateFile(true, bytes.data(), 0, bytes.size(), 0), 0u);
    }
    // A null pointer is refused although a length comes with it, and below a good sound is refused
    // when its length is given as 0.
    EXPECT_EQ(m_Audio->SampleLoad(true, nullptr, 0, 100, 1, 0), 0u);
    std::vector<uint8_t> tone = MakeTone(kWav, 22050, 0.1);
    EXPECT_EQ(m_Audio->SampleLoad(true, tone.data(), 0, 0, 1, 0), 0u);
}

TEST_F(AudioTest, ANewPlaybackAtTheCapReplacesTheOneThatPlayedLongest)
{
    // Five seconds are far longer than the test takes, so no playback ends by itself and frees a
    // place. The sample allows two at once.
    std::vector<uint8_t> tone = MakeTone(kWav, 8000, 5.0);
    AudioHandle sample = m_Audio->SampleLoad(true, tone.data(), 0, (uint32_t)tone.size(), 2,
                                             AUDIO_SAMPLE_OVER_POS | AUDIO_SAMPLE_SOFTWARE);
    ASSERT_NE(sample, 0u);
    AudioHandle first = m_Audio->SampleGetChannel(sample, false);
    ASSERT_TRUE(m_Audio->ChannelPlay(first, true));
    AudioHandle second = m_Audio->SampleGetChannel(sample, false);
    ASSERT_TRUE(m_Audio->ChannelPlay(second, true));
    EXPECT_NE(first, second);

    // With true the call may only hand out an unused place, and at the cap it returns 0 and
    // disturbs nothing. With false, as below, it takes the place of the first playback, the older
    // of the two.
    EXPECT_EQ(m_Audio->SampleGetChannel(sample, true), 0u);   // only new ones: none left
    AudioHandle third = m_Audio->SampleGetChannel(sample, false);
    ASSERT_NE(third, 0u);
    ASSERT_TRUE(m_Audio->ChannelPlay(third, true));
    EXPECT_EQ(m_Audio->ChannelIsActive(first), (uint32_t)AUDIO_ACTIVE_STOPPED);
    EXPECT_EQ(m_Audio->ChannelIsActive(second), (uint32_t)AUDIO_ACTIVE_PLAYING);
    EXPECT_EQ(m_Audio->ChannelIsActive(third), (uint32_t)AUDIO_ACTIVE_PLAYING);
    // Stopping the replaced playback's handle leaves the new one alone.
    EXPECT_FALSE(m_Audio->ChannelStop(first));
    EXPECT_EQ(m_Audio->ChannelIsActive(third), (uint32_t)AUDIO_ACTIVE_PLAYING);

    // Without the replacing flag the cap simply refuses.
    AudioHandle capped = m_Audio->SampleLoad(true, tone.data(), 0, (uint32_t)tone.size(), 1, 0);
    // A cap of 1 and no flags: the one playback is kept and the next request gets 0, even with
    // false.
    ASSERT_TRUE(m_Audio->ChannelPlay(m_Audio->SampleGetChannel(capped, false), true));
    EXPECT_EQ(m_Audio->SampleGetChannel(capped, false), 0u);
}

// The context is made with room for the voices and the streams only: all of them play at
// once, a stereo stream among them.
TEST_F(AudioTest, SixtyFourPlaybacksAndFourStreamsPlayTogether)
{
    // The tone must still be sounding when the last check runs, after 64 playbacks and four
    // streams have been started.
    std::vector<uint8_t> tone = MakeTone(kWav, 8000, 5.0);
    AudioHandle sample = m_Audio->SampleLoad(true, tone.data(), 0, (uint32_t)tone.size(), 64, 0);
    ASSERT_NE(sample, 0u);
    std::vector<AudioHandle> playing;
    for (int i = 0; i < 64; i++)
    {
        AudioHandle channel = m_Audio->SampleGetChannel(sample, true);
        ASSERT_NE(channel, 0u) << i;
        ASSERT_TRUE(m_Audio->ChannelPlay(channel, true)) << i;
        playing.push_back(channel);
    }
    std::vector<uint8_t> tune = MakeTone(kOgg, 22050, 2.0);
    std::vector<uint8_t> stereo = MakeTone(kOgg, 22050, 2.0, 2);
    for (int i = 0; i < 4; i++)
    {
        // Only the first stream is stereo. The reference names one of the two vectors above
        // without copying it, and both outlive the loop.
        const std::vector<uint8_t>& file = i == 0 ? stereo : tune;
        AudioHandle stream = m_Audio->StreamCreateFile(true, file.data(), 0, file.size(), 0);
        ASSERT_NE(stream, 0u) << i;
        ASSERT_TRUE(m_Audio->ChannelPlay(stream, false)) << i;
        EXPECT_EQ(m_Audio->ChannelIsActive(stream), (uint32_t)AUDIO_ACTIVE_PLAYING) << i;
    }
    // Checked again after the streams have started, to show that none of them took a voice from a
    // playback.
    for (AudioHandle channel : playing)
        EXPECT_EQ(m_Audio->ChannelIsActive(channel), (uint32_t)AUDIO_ACTIVE_PLAYING);
}

TEST_F(AudioTest, AStreamPlaysToItsEndAndCallsBackFromTheLibrarysThread)
{
    std::vector<uint8_t> tune = MakeTone(kOgg, 22050, 0.3);
    AudioHandle stream = m_Audio->StreamCreateFile(true, tune.data(), 0, tune.size(), 0);
    ASSERT_NE(stream, 0u);
    cAudioChannelInfo info;
    ASSERT_TRUE(m_Audio->ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.m_Frequency, 22050u);
    EXPECT_EQ(info.m_Channels, 1u);
    EXPECT_EQ(m_Audio->ChannelGetPosition(stream), 0u);

    std::atomic<int> ended{0};
    // Static because the callback is a plain function pointer: a lambda that captured a local
    // could not be converted to it.
    static std::atomic<std::thread::id> caller;
    AudioSyncProc proc = [](AudioHandle sync, AudioHandle channel, uint32_t data, void* user) {
        caller.store(std::this_thread::get_id());
        RaiseFlag(sync, channel, data, user);
    };
    EXPECT_TRUE(m_Audio->ChannelSetFlags(stream, 0));
    ASSERT_TRUE(m_Audio->ChannelPlay(stream, false));
    EXPECT_NE(m_Audio->ChannelSetSync(stream, AUDIO_SYNC_MIXTIME | AUDIO_SYNC_END, 0, proc, &ended), 0u);
    // The callback runs at the end of the tune at the earliest, so the test has to wait for it;
    // the checks below rely on that.
    ASSERT_TRUE(Eventually([&] { return ended.load() > 0; }));
    EXPECT_EQ(ended.load(), 1);
    EXPECT_NE(caller.load(), std::this_thread::get_id());
    EXPECT_EQ(m_Audio->ChannelIsActive(stream), (uint32_t)AUDIO_ACTIVE_STOPPED);
    // The position stays at the end after the stream stops, so it converts to about the tune's 0.3
    // seconds. The tolerance covers the coder's padding.
    double seconds = m_Audio->ChannelBytes2Seconds(stream, m_Audio->ChannelGetPosition(stream));
    EXPECT_NEAR(seconds, 0.3, 0.1);
    EXPECT_TRUE(m_Audio->StreamFree(stream));
    // A freed stream reads as stopped, so asking about an old handle is no error.
    EXPECT_EQ(m_Audio->ChannelIsActive(stream), (uint32_t)AUDIO_ACTIVE_STOPPED);
}

TEST_F(AudioTest, ARemovedSyncIsNotCalled)
{
    std::vector<uint8_t> tune = MakeTone(kOgg, 22050, 0.2);
    AudioHandle stream = m_Audio->StreamCreateFile(true, tune.data(), 0, tune.size(), 0);
    std::atomic<int> ended{0};
    ASSERT_TRUE(m_Audio->ChannelPlay(stream, false));
    AudioHandle sync = m_Audio->ChannelSetSync(stream, AUDIO_SYNC_END, 0, RaiseFlag, &ended);
    ASSERT_NE(sync, 0u);
    // Removed while the tune is still playing. The wait for the stop then makes the count of 0
    // meaningful, as the end has really been reached without a call.
    EXPECT_TRUE(m_Audio->ChannelRemoveSync(stream, sync));
    ASSERT_TRUE(Eventually([&] { return m_Audio->ChannelIsActive(stream) == AUDIO_ACTIVE_STOPPED; }));
    EXPECT_EQ(ended.load(), 0);
    EXPECT_EQ(m_Audio->ChannelSetSync(stream, 0x1, 0, RaiseFlag, &ended), 0u);   // only the end is offered
}

TEST_F(AudioTest, APausedStreamHoldsItsPlaceAndResumes)
{
    std::vector<uint8_t> tune = MakeTone(kMp3, 22050, 3.0);
    AudioHandle stream = m_Audio->StreamCreateFile(true, tune.data(), 0, tune.size(), 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(m_Audio->ChannelPlay(stream, false));
    // Waits until the stream has moved, since a position held at 0 would not tell a pause from a
    // stream that never started.
    ASSERT_TRUE(Eventually([&] { return m_Audio->ChannelGetPosition(stream) > 0; }));
    ASSERT_TRUE(m_Audio->ChannelPause(stream));
    EXPECT_EQ(m_Audio->ChannelIsActive(stream), (uint32_t)AUDIO_ACTIVE_PAUSED);
    uint64_t held = m_Audio->ChannelGetPosition(stream);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Two readings 50 milliseconds apart must be equal, which shows that the position itself
    // stands still and not just the reported state.
    EXPECT_EQ(m_Audio->ChannelGetPosition(stream), held);
    ASSERT_TRUE(m_Audio->ChannelPlay(stream, false));
    EXPECT_EQ(m_Audio->ChannelIsActive(stream), (uint32_t)AUDIO_ACTIVE_PLAYING);
    ASSERT_TRUE(Eventually([&] { return m_Audio->ChannelGetPosition(stream) > held; }));
    // A stop keeps the place too; playing again goes on from it.
    ASSERT_TRUE(m_Audio->ChannelStop(stream));
    uint64_t stopped = m_Audio->ChannelGetPosition(stream);
    EXPECT_GE(stopped, held);
    EXPECT_EQ(m_Audio->ChannelIsActive(stream), (uint32_t)AUDIO_ACTIVE_STOPPED);
    ASSERT_TRUE(m_Audio->ChannelPlay(stream, false));
    // At least, not equal: the stream may have moved on between the call to play and this reading.
    // A restart from the beginning would give a smaller value.
    EXPECT_GE(m_Audio->ChannelGetPosition(stream), stopped);
    EXPECT_TRUE(m_Audio->ChannelSetAttributes(stream, 44100, 100, 0));
    // These four act on the whole library and take no handle. The last one must also stop the
    // stream that is playing.
    EXPECT_TRUE(m_Audio->Pause());
    EXPECT_TRUE(m_Audio->Start());
    EXPECT_TRUE(m_Audio->Update());
    EXPECT_TRUE(m_Audio->Stop());
    EXPECT_EQ(m_Audio->ChannelIsActive(stream), (uint32_t)AUDIO_ACTIVE_STOPPED);
}

TEST_F(AudioTest, VolumesAndBufferLengthAreTaken)
{
    EXPECT_TRUE(m_Audio->SetConfig(AUDIO_CONFIG_BUFFER, 500));
    EXPECT_TRUE(m_Audio->SetConfig(AUDIO_CONFIG_GVOL_SAMPLE, 40));
    EXPECT_TRUE(m_Audio->SetConfig(AUDIO_CONFIG_GVOL_STREAM, 70));
    // An option the library does not know is refused instead of being ignored.
    EXPECT_FALSE(m_Audio->SetConfig(99, 1));
}

TEST(AudioDeviceTest, SecondInitAndUseAfterFreeFail)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    const cAudioLibrary* audio = AudioOpenALLibrary();
    ASSERT_TRUE(audio->Init(1, 44100, 0, nullptr));
    // The refused second Init must leave the first one working, which the sample loaded next
    // proves.
    EXPECT_FALSE(audio->Init(1, 44100, 0, nullptr));
    std::vector<uint8_t> tone = MakeTone(kWav, 22050, 0.1);
    AudioHandle sample = audio->SampleLoad(true, tone.data(), 0, (uint32_t)tone.size(), 1, 0);
    EXPECT_NE(sample, 0u);
    EXPECT_TRUE(audio->Free());
    EXPECT_FALSE(audio->Free());
    // After Free each call fails with 0 or false, also for the sample handle that was valid
    // before.
    EXPECT_EQ(audio->SampleLoad(true, tone.data(), 0, (uint32_t)tone.size(), 1, 0), 0u);
    EXPECT_EQ(audio->SampleGetChannel(sample, false), 0u);
    EXPECT_EQ(audio->StreamCreateFile(true, tone.data(), 0, tone.size(), 0), 0u);
    EXPECT_FALSE(audio->Pause());
}

TEST(AudioDeviceTest, TheGameStartsOnTheSilentDevice)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    AudioUseLibrary(nullptr);
    LogCapture log;
    cRSound& sound = gSound;
    ASSERT_TRUE(sound.Init(nullptr));
    // The capture was set up before Init, so an empty text means that the start logged nothing.
    EXPECT_EQ(log.Text(), "");
    std::vector<uint8_t> tune = MakeTone(kOgg, 32000, 0.2);
    // The flag is raised while this thread only polls it, so it is atomic. It must also live until
    // the music is stopped.
    std::atomic<uint8_t> request{0};
    EXPECT_TRUE(sound.PlayMusic("Music/Tune.ogg", tune.data(), (uint32_t)tune.size(), &request));
    // The frequency is the tune's own; 32000 differs from the 44100 used to open the device
    // elsewhere in these tests, so the two cannot be confused.
    EXPECT_EQ(sound.GetMusicFrequency(), 32000);
    ASSERT_TRUE(Eventually([&] { return request.load() == 1; }));
    sound.StopMusic();
    sound.Stop();
    sound.Free();
    // gSound is shared by the whole program, so it has to be left shut down for whatever test
    // comes next.
    EXPECT_EQ(sound.m_Ready.load(), 0);
}

// Without any output the game goes on mute. A fresh process, because the library reads
// its driver list once.
TEST(AudioDeviceDeathTest, NoDeviceGivesTheErrorAndAMuteGame)
{
    // In this style the child starts the test program anew instead of going on from a fork, so no
    // earlier test has made the library read its driver list.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // What the child sees does not reach the parent, so all the conditions are folded into its
    // exit code: 0 only if Init failed, PlayMusic still returned true, the error was logged and
    // the frequency is the default.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            AudioUseLibrary(nullptr);
            LogCapture log;
            cRSound& sound = gSound;
            bool started = sound.Init(nullptr);
            bool quiet = sound.PlayMusic("Music/Tune.ogg", "x", 1, nullptr);
            sound.PlaySample(0, 1.0f);
            sound.Free();
            bool told = log.Text().find("***** ERROR ***** Can't initialize digital sound system\n") !=
                        std::string::npos;
            _exit(!started && quiet && told && sound.GetMusicFrequency() == RSOUND_MUSIC_FREQUENCY ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
