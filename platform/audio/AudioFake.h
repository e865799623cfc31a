#pragma once
// The recording fake of the audio library, for tests: it decodes nothing and plays
// nothing, answers what the test set in gAudioFake and keeps every call that changes
// something. Choose it with AudioUseLibrary(AudioFakeLibrary()).

#include "platform/audio/Audio.h"

#define AUDIO_FAKE_CALL_MAX 4096
#define AUDIO_FAKE_SAMPLE_MAX 512

enum eAudioFakeCall
{
    AUDIO_FAKE_INIT,
    AUDIO_FAKE_SET_CONFIG,          // a option, b value
    AUDIO_FAKE_FREE,
    AUDIO_FAKE_STOP,
    AUDIO_FAKE_START,
    AUDIO_FAKE_PAUSE,
    AUDIO_FAKE_UPDATE,
    AUDIO_FAKE_SAMPLE_LOAD,         // handle the new sample, a memory, b max plays, c flags
    AUDIO_FAKE_SAMPLE_FREE,         // handle the sample
    AUDIO_FAKE_SAMPLE_GET_CHANNEL,  // handle the channel, a the sample
    AUDIO_FAKE_SET_ATTRIBUTES,      // handle the channel, a frequency, b volume, c pan
    AUDIO_FAKE_CHANNEL_PLAY,        // handle the channel, a restart
    AUDIO_FAKE_CHANNEL_STOP,
    AUDIO_FAKE_CHANNEL_PAUSE,
    AUDIO_FAKE_SET_FLAGS,           // a flags
    AUDIO_FAKE_SET_SYNC,            // handle the channel, a type
    AUDIO_FAKE_REMOVE_SYNC,         // handle the channel, a the sync
    AUDIO_FAKE_STREAM_CREATE,       // handle the new stream, a length
    AUDIO_FAKE_STREAM_FREE,
};

struct cAudioFakeCall
{
    eAudioFakeCall m_Call;
    AudioHandle m_Handle;
    int64_t m_A;
    int64_t m_B;
    int64_t m_C;
};

struct cAudioFakeSample
{
    AudioHandle m_Handle;   // 0 when free
    uint32_t m_MaxPlays;
};

struct cAudioFake
{
    // Set by the test.
    bool m_Missing;              // Load fails
    bool m_InitFails;
    bool m_FreeFails;
    bool m_LoadFails;            // every SampleLoad fails
    bool m_SyncFails;
    bool m_InfoFails;            // ChannelGetInfo fails
    uint32_t m_SampleFrequency;  // the rate every sample reports (22,050)
    uint32_t m_StreamFrequency;  // the rate every stream reports (44,100)
    uint64_t m_StreamPosition;   // bytes played, what ChannelGetPosition answers for the stream
    uint64_t m_StreamLength;     // bytes in all, what ChannelGetLength answers (0)
    uint32_t m_StreamState;      // AUDIO_ACTIVE_..., set by Play, Pause and Stop; a test may end it

    // Seen by the test.
    bool m_Ready;
    uint32_t m_Config[8];        // last value of each SetConfig option
    AudioHandle m_Stream;        // the live stream, 0 none
    AudioHandle m_Sync;
    AudioSyncProc m_SyncProc;
    void* m_SyncUser;
    cAudioFakeSample m_Samples[AUDIO_FAKE_SAMPLE_MAX];
    int m_CallCount;
    cAudioFakeCall m_Calls[AUDIO_FAKE_CALL_MAX];
};

extern cAudioFake gAudioFake;

// Forgets everything and sets the defaults above.
void AudioFakeReset();
// Forgets the calls only.
void AudioFakeClearCalls();
int AudioFakeCount(eAudioFakeCall call);
// The newest call of that kind, null when there was none.
const cAudioFakeCall* AudioFakeLast(eAudioFakeCall call);
// Samples loaded and not yet freed.
int AudioFakeLiveSamples();
// Ends the live stream: it stops, and its end sync runs on another thread, as the real
// library's does; returns once the sync has run.
void AudioFakeEndStream();
