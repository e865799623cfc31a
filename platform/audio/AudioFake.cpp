#include "platform/audio/AudioFake.h"

#include <cstdio>
#include <cstring>
#include <thread>

cAudioFake gAudioFake;

namespace
{
    AudioHandle gNextHandle = 0;

    AudioHandle NewHandle()
    {
        return ++gNextHandle;
    }

    void Record(eAudioFakeCall call, AudioHandle handle = 0, int64_t a = 0, int64_t b = 0, int64_t c = 0)
    {
        if (gAudioFake.m_CallCount < AUDIO_FAKE_CALL_MAX)
            gAudioFake.m_Calls[gAudioFake.m_CallCount++] = {call, handle, a, b, c};
    }

    cAudioFakeSample* FindSample(AudioHandle handle)
    {
        for (cAudioFakeSample& sample : gAudioFake.m_Samples)
            if (handle && sample.m_Handle == handle)
                return &sample;
        return nullptr;
    }

    bool IsStream(AudioHandle handle)
    {
        return handle && handle == gAudioFake.m_Stream;
    }

    bool Load() { return !gAudioFake.m_Missing; }
    void Unload() {}

    bool Init(int, uint32_t, uint32_t, void*)
    {
        Record(AUDIO_FAKE_INIT);
        if (gAudioFake.m_InitFails || gAudioFake.m_Ready)
            return false;
        gAudioFake.m_Ready = true;
        return true;
    }

    bool SetConfig(uint32_t option, uint32_t value)
    {
        Record(AUDIO_FAKE_SET_CONFIG, 0, option, value);
        if (option >= 8)
            return false;
        gAudioFake.m_Config[option] = value;
        return true;
    }

    bool Free()
    {
        Record(AUDIO_FAKE_FREE);
        gAudioFake.m_Ready = false;
        gAudioFake.m_Stream = 0;
        gAudioFake.m_SyncProc = nullptr;
        for (cAudioFakeSample& sample : gAudioFake.m_Samples)
            sample.m_Handle = 0;
        return !gAudioFake.m_FreeFails;
    }

    bool Stop()
    {
        Record(AUDIO_FAKE_STOP);
        if (gAudioFake.m_Stream)
            gAudioFake.m_StreamState = AUDIO_ACTIVE_STOPPED;
        return true;
    }

    bool Start()
    {
        Record(AUDIO_FAKE_START);
        return true;
    }

    bool Pause()
    {
        Record(AUDIO_FAKE_PAUSE);
        return true;
    }

    bool Update()
    {
        Record(AUDIO_FAKE_UPDATE);
        return true;
    }

    // From memory any bytes will do; from a file, the file must be there.
    bool Readable(bool memory, const void* file, uint32_t length)
    {
        if (!file)
            return false;
        if (memory)
            return length > 0;
        FILE* opened = fopen((const char*)file, "rb");
        if (opened)
            fclose(opened);
        return opened != nullptr;
    }

    AudioHandle SampleLoad(bool memory, const void* file, uint32_t, uint32_t length, uint32_t maxPlays, uint32_t flags)
    {
        AudioHandle handle = 0;
        if (gAudioFake.m_Ready && !gAudioFake.m_LoadFails && Readable(memory, file, length))
            for (cAudioFakeSample& sample : gAudioFake.m_Samples)
                if (sample.m_Handle == 0)
                {
                    handle = sample.m_Handle = NewHandle();
                    sample.m_MaxPlays = maxPlays;
                    break;
                }
        Record(AUDIO_FAKE_SAMPLE_LOAD, handle, memory, maxPlays, flags);
        return handle;
    }

    bool SampleFree(AudioHandle handle)
    {
        Record(AUDIO_FAKE_SAMPLE_FREE, handle);
        cAudioFakeSample* sample = FindSample(handle);
        if (!sample)
            return false;
        sample->m_Handle = 0;
        return true;
    }

    bool SampleGetInfo(AudioHandle handle, cAudioSampleInfo* info)
    {
        cAudioFakeSample* sample = FindSample(handle);
        if (!sample || !info)
            return false;
        *info = {gAudioFake.m_SampleFrequency, gAudioFake.m_SampleFrequency * 2, sample->m_MaxPlays, 1};
        return true;
    }

    AudioHandle SampleGetChannel(AudioHandle sample, bool)
    {
        AudioHandle channel = FindSample(sample) ? NewHandle() : 0;
        Record(AUDIO_FAKE_SAMPLE_GET_CHANNEL, channel, sample);
        return channel;
    }

    bool ChannelSetAttributes(AudioHandle channel, int frequency, int volume, int pan)
    {
        Record(AUDIO_FAKE_SET_ATTRIBUTES, channel, frequency, volume, pan);
        return channel != 0;
    }

    bool ChannelPlay(AudioHandle channel, bool restart)
    {
        Record(AUDIO_FAKE_CHANNEL_PLAY, channel, restart);
        if (IsStream(channel))
            gAudioFake.m_StreamState = AUDIO_ACTIVE_PLAYING;
        return channel != 0;
    }

    bool ChannelStop(AudioHandle channel)
    {
        Record(AUDIO_FAKE_CHANNEL_STOP, channel);
        if (IsStream(channel))
            gAudioFake.m_StreamState = AUDIO_ACTIVE_STOPPED;
        return channel != 0;
    }

    bool ChannelPause(AudioHandle channel)
    {
        Record(AUDIO_FAKE_CHANNEL_PAUSE, channel);
        if (!IsStream(channel))
            return false;
        gAudioFake.m_StreamState = AUDIO_ACTIVE_PAUSED;
        return true;
    }

    uint32_t ChannelIsActive(AudioHandle channel)
    {
        return IsStream(channel) ? gAudioFake.m_StreamState : AUDIO_ACTIVE_STOPPED;
    }

    bool ChannelSetFlags(AudioHandle channel, uint32_t flags)
    {
        Record(AUDIO_FAKE_SET_FLAGS, channel, flags);
        return channel != 0;
    }

    AudioHandle ChannelSetSync(AudioHandle channel, uint32_t type, uint64_t, AudioSyncProc proc, void* user)
    {
        Record(AUDIO_FAKE_SET_SYNC, channel, type);
        if (!IsStream(channel) || gAudioFake.m_SyncFails)
            return 0;
        gAudioFake.m_Sync = NewHandle();
        gAudioFake.m_SyncProc = proc;
        gAudioFake.m_SyncUser = user;
        return gAudioFake.m_Sync;
    }

    bool ChannelRemoveSync(AudioHandle channel, AudioHandle sync)
    {
        Record(AUDIO_FAKE_REMOVE_SYNC, channel, sync);
        if (!IsStream(channel) || sync != gAudioFake.m_Sync)
            return false;
        gAudioFake.m_Sync = 0;
        gAudioFake.m_SyncProc = nullptr;
        return true;
    }

    uint64_t ChannelGetPosition(AudioHandle channel)
    {
        return IsStream(channel) ? gAudioFake.m_StreamPosition : 0;
    }

    uint64_t ChannelGetLength(AudioHandle channel)
    {
        return IsStream(channel) ? gAudioFake.m_StreamLength : 0;
    }

    // The fake's streams are 16-bit stereo.
    double ChannelBytes2Seconds(AudioHandle channel, uint64_t bytes)
    {
        if (!IsStream(channel))
            return -1.0;
        return (double)bytes / (gAudioFake.m_StreamFrequency * 4.0);
    }

    bool ChannelGetInfo(AudioHandle channel, cAudioChannelInfo* info)
    {
        if (!IsStream(channel) || gAudioFake.m_InfoFails || !info)
            return false;
        *info = {gAudioFake.m_StreamFrequency, 2};
        return true;
    }

    // Like the real library, a MIDI file does not decode.
    AudioHandle StreamCreateFile(bool memory, const void* file, uint64_t, uint64_t length, uint32_t)
    {
        AudioHandle handle = 0;
        bool midi = memory && file && length >= 4 && memcmp(file, "MThd", 4) == 0;
        if (gAudioFake.m_Ready && file && length > 0 && !midi)
        {
            handle = gAudioFake.m_Stream = NewHandle();
            gAudioFake.m_StreamState = AUDIO_ACTIVE_STOPPED;
            gAudioFake.m_StreamPosition = 0;
        }
        Record(AUDIO_FAKE_STREAM_CREATE, handle, (int64_t)length);
        return handle;
    }

    bool StreamFree(AudioHandle stream)
    {
        Record(AUDIO_FAKE_STREAM_FREE, stream);
        if (!IsStream(stream))
            return false;
        gAudioFake.m_Stream = 0;
        gAudioFake.m_Sync = 0;
        gAudioFake.m_SyncProc = nullptr;
        return true;
    }

    const cAudioLibrary kFake = {
        Load,
        Unload,
        Init,
        SetConfig,
        Free,
        Stop,
        Start,
        Pause,
        Update,
        SampleLoad,
        SampleFree,
        SampleGetInfo,
        SampleGetChannel,
        ChannelSetAttributes,
        ChannelPlay,
        ChannelStop,
        ChannelPause,
        ChannelIsActive,
        ChannelSetFlags,
        ChannelSetSync,
        ChannelRemoveSync,
        ChannelGetPosition,
        ChannelGetLength,
        ChannelBytes2Seconds,
        ChannelGetInfo,
        StreamCreateFile,
        StreamFree,
    };
}

const cAudioLibrary* AudioFakeLibrary()
{
    return &kFake;
}

void AudioFakeReset()
{
    memset(&gAudioFake, 0, sizeof gAudioFake);
    gAudioFake.m_SampleFrequency = 22050;
    gAudioFake.m_StreamFrequency = 44100;
    gAudioFake.m_StreamState = AUDIO_ACTIVE_STOPPED;
}

void AudioFakeClearCalls()
{
    gAudioFake.m_CallCount = 0;
}

int AudioFakeCount(eAudioFakeCall call)
{
    int count = 0;
    for (int i = 0; i < gAudioFake.m_CallCount; i++)
        count += gAudioFake.m_Calls[i].m_Call == call;
    return count;
}

const cAudioFakeCall* AudioFakeLast(eAudioFakeCall call)
{
    for (int i = gAudioFake.m_CallCount - 1; i >= 0; i--)
        if (gAudioFake.m_Calls[i].m_Call == call)
            return &gAudioFake.m_Calls[i];
    return nullptr;
}

int AudioFakeLiveSamples()
{
    int live = 0;
    for (const cAudioFakeSample& sample : gAudioFake.m_Samples)
        live += sample.m_Handle != 0;
    return live;
}

void AudioFakeEndStream()
{
    if (!gAudioFake.m_Stream)
        return;
    gAudioFake.m_StreamState = AUDIO_ACTIVE_STOPPED;
    AudioSyncProc proc = gAudioFake.m_SyncProc;
    if (!proc)
        return;
    AudioHandle sync = gAudioFake.m_Sync;
    AudioHandle stream = gAudioFake.m_Stream;
    void* user = gAudioFake.m_SyncUser;
    std::thread mixer([=] { proc(sync, stream, 0, user); });
    mixer.join();
}
