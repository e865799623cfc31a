#pragma once
// The audio library the game's sound object drives: sample slots with a cap on
// simultaneous playbacks, channels with frequency, volume and pan, global sample and
// stream volumes, music streams decoded from memory, and a callback at the end of a
// stream. The game reaches it only through a table of functions it looks up at start
// (cAudioLibrary), so tests can put the recording fake in place of the real one.
//
// Handles are non-zero 32-bit numbers; 0 means none or failure. Every call is made from
// the main thread except the sync callbacks, which come from the library's own thread.

#include <cstdint>

typedef uint32_t AudioHandle;

// SetConfig options.
#define AUDIO_CONFIG_BUFFER 1          // stream buffer length in ms
#define AUDIO_CONFIG_GVOL_SAMPLE 4     // global sample volume 0..100
#define AUDIO_CONFIG_GVOL_STREAM 5     // global stream volume 0..100

// SampleLoad flags.
#define AUDIO_SAMPLE_SOFTWARE 0x10     // mixed by the library
#define AUDIO_SAMPLE_OVER_POS 0x20000  // at the cap, a new playback replaces the one playing longest

// ChannelSetFlags flag.
#define AUDIO_SAMPLE_LOOP 0x4

// ChannelSetSync types.
#define AUDIO_SYNC_END 0x2             // the stream has played to its end
#define AUDIO_SYNC_MIXTIME 0x80000000  // called from the mixing thread as it happens

// ChannelIsActive results.
#define AUDIO_ACTIVE_STOPPED 0
#define AUDIO_ACTIVE_PLAYING 1
#define AUDIO_ACTIVE_STALLED 2
#define AUDIO_ACTIVE_PAUSED 3

// ChannelSetAttributes: values that leave an attribute as it is.
#define AUDIO_KEEP_FREQUENCY -1
#define AUDIO_KEEP_VOLUME -1
#define AUDIO_KEEP_PAN -101

// Called with the sync, the channel, a detail word (0) and the user word given to
// ChannelSetSync. It runs on the library's thread with the library locked: it must not
// call back into the library, and it should do no more than set a flag.
typedef void (*AudioSyncProc)(AudioHandle sync, AudioHandle channel, uint32_t data, void* user);

struct cAudioSampleInfo
{
    uint32_t m_Frequency;   // the sample's own rate in Hz
    uint32_t m_Length;      // decoded length in bytes (16-bit samples)
    uint32_t m_MaxPlays;
    uint32_t m_Channels;    // 1 mono, 2 stereo
};

struct cAudioChannelInfo
{
    uint32_t m_Frequency;   // the sample rate of the data
    uint32_t m_Channels;
};

struct cAudioLibrary
{
    // Loads the library: false when it cannot be had (the game then runs mute).
    bool (*Load)();
    void (*Unload)();

    // Opens the output device (device 1 is the default one) at the given mix rate. The
    // window is the one the library may attach to; it may be null. False when no device
    // can be opened.
    bool (*Init)(int device, uint32_t frequency, uint32_t flags, void* window);
    bool (*SetConfig)(uint32_t option, uint32_t value);
    // Closes the device; every sample, channel and stream is gone afterwards.
    bool (*Free)();
    // Stops every channel and stream (Start does not bring them back).
    bool (*Stop)();
    // Resumes the output after Pause.
    bool (*Start)();
    // Holds the whole output: nothing plays or advances until Start.
    bool (*Pause)();
    // Refills the stream buffers now instead of waiting for the library's thread.
    bool (*Update)();

    // A sample from a file (memory false: file is a path) or from memory (file points at
    // length bytes, which may be freed afterwards). WAV, OGG and MP3 decode. maxPlays is
    // the cap on simultaneous playbacks (at least 1).
    AudioHandle (*SampleLoad)(bool memory, const void* file, uint32_t offset, uint32_t length,
                              uint32_t maxPlays, uint32_t flags);
    bool (*SampleFree)(AudioHandle sample);
    bool (*SampleGetInfo)(AudioHandle sample, cAudioSampleInfo* info);
    // A channel to play the sample on: a free one while the sample plays fewer than its
    // cap, else (with AUDIO_SAMPLE_OVER_POS) the sample's playback that has played
    // longest. onlyNew refuses to take a playing one. 0 when none can be had.
    AudioHandle (*SampleGetChannel)(AudioHandle sample, bool onlyNew);

    // Frequency in Hz, volume 0..100, pan -100 (left) .. 100 (right); the AUDIO_KEEP_
    // values leave one as it is. Works on sample channels and streams.
    bool (*ChannelSetAttributes)(AudioHandle channel, int frequency, int volume, int pan);
    // Starts or resumes a channel; restart plays it from its beginning.
    bool (*ChannelPlay)(AudioHandle channel, bool restart);
    bool (*ChannelStop)(AudioHandle channel);
    bool (*ChannelPause)(AudioHandle channel);
    uint32_t (*ChannelIsActive)(AudioHandle channel);   // AUDIO_ACTIVE_...
    bool (*ChannelSetFlags)(AudioHandle channel, uint32_t flags);
    // Only AUDIO_SYNC_END (with or without AUDIO_SYNC_MIXTIME) on a stream; returns the
    // sync's handle, 0 when it cannot be set.
    AudioHandle (*ChannelSetSync)(AudioHandle channel, uint32_t type, uint64_t param,
                                  AudioSyncProc proc, void* user);
    // After it returns the sync's callback is not running and will not run.
    bool (*ChannelRemoveSync)(AudioHandle channel, AudioHandle sync);
    // Bytes of 16-bit data played so far.
    uint64_t (*ChannelGetPosition)(AudioHandle channel);
    // Bytes of 16-bit data a stream holds from its start to its end; 0 for anything else.
    uint64_t (*ChannelGetLength)(AudioHandle channel);
    double (*ChannelBytes2Seconds)(AudioHandle channel, uint64_t bytes);
    bool (*ChannelGetInfo)(AudioHandle channel, cAudioChannelInfo* info);

    // A music stream decoded as it plays from a file image in memory (memory true; the
    // bytes must stay until StreamFree) or from a file. 0 when the data cannot be
    // decoded (MIDI cannot).
    AudioHandle (*StreamCreateFile)(bool memory, const void* file, uint64_t offset,
                                    uint64_t length, uint32_t flags);
    // Stops and frees the stream; its sync does not run afterwards.
    bool (*StreamFree)(AudioHandle stream);
};

// The library the game uses: OpenAL Soft unless a test chose another.
const cAudioLibrary* AudioGetLibrary();
// Tests choose the fake (or any table) here; null restores the real one.
void AudioUseLibrary(const cAudioLibrary* library);

// The real library: OpenAL Soft for output, libsndfile for decoding.
const cAudioLibrary* AudioOpenALLibrary();
// The recording fake of platform/audio/AudioFake.h.
const cAudioLibrary* AudioFakeLibrary();
