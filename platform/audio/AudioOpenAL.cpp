// The real audio library: OpenAL Soft mixes, libsndfile decodes WAV, OGG and MP3.
// Samples are decoded whole into OpenAL buffers and played on a fixed pool of voices;
// a stream decodes into a ring of buffers that the library's own thread keeps full.
// One lock guards everything here; the sync callbacks run under it.

#include "platform/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#define AUDIO_SAMPLE_MAX 512
#define AUDIO_VOICE_MAX 64
#define AUDIO_STREAM_MAX 4
#define AUDIO_STREAM_BUFFERS 4
#define AUDIO_SAMPLE_BYTES_MAX (32u * 1024u * 1024u)   // more is no sound effect: a damaged file
#define AUDIO_DECODE_CHUNK 4096                         // frames read at a time when loading
#define AUDIO_THREAD_PERIOD_MS 10

namespace
{
    // A file image in memory that libsndfile reads through its virtual I/O.
    struct cMemoryFile
    {
        const uint8_t* m_Data;
        sf_count_t m_Length;
        sf_count_t m_Position;
    };

    sf_count_t MemoryLength(void* user)
    {
        return ((cMemoryFile*)user)->m_Length;
    }

    sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
    {
        cMemoryFile* file = (cMemoryFile*)user;
        sf_count_t base = whence == SEEK_CUR ? file->m_Position : whence == SEEK_END ? file->m_Length : 0;
        sf_count_t position = base + offset;
        if (position < 0 || position > file->m_Length)
            return -1;
        file->m_Position = position;
        return position;
    }

    sf_count_t MemoryRead(void* destination, sf_count_t count, void* user)
    {
        cMemoryFile* file = (cMemoryFile*)user;
        sf_count_t left = file->m_Length - file->m_Position;
        if (count > left)
            count = left;
        if (count <= 0)
            return 0;
        memcpy(destination, file->m_Data + file->m_Position, (size_t)count);
        file->m_Position += count;
        return count;
    }

    sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

    sf_count_t MemoryTell(void* user)
    {
        return ((cMemoryFile*)user)->m_Position;
    }

    SF_VIRTUAL_IO gMemoryIo = {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};

    struct cDecoder
    {
        SNDFILE* m_File;
        SF_INFO m_Info;
        cMemoryFile m_Memory;
    };

    // Opens a file image (memory) or a file for decoding into 16-bit frames. Only mono
    // and stereo data of a sane rate is taken.
    bool OpenDecoder(cDecoder& decoder, bool memory, const void* file, uint64_t offset, uint64_t length)
    {
        memset(&decoder, 0, sizeof decoder);
        if (!file)
            return false;
        if (memory)
        {
            if (length == 0 || offset >= length)
                return false;
            decoder.m_Memory = {(const uint8_t*)file + offset, (sf_count_t)(length - offset), 0};
            decoder.m_File = sf_open_virtual(&gMemoryIo, SFM_READ, &decoder.m_Info, &decoder.m_Memory);
        }
        else
        {
            if (offset != 0)
                return false;
            decoder.m_File = sf_open((const char*)file, SFM_READ, &decoder.m_Info);
        }
        if (!decoder.m_File)
            return false;
        if (decoder.m_Info.channels < 1 || decoder.m_Info.channels > 2 || decoder.m_Info.samplerate < 1000 ||
            decoder.m_Info.samplerate > 192000)
        {
            sf_close(decoder.m_File);
            decoder.m_File = nullptr;
            return false;
        }
        return true;
    }

    void CloseDecoder(cDecoder& decoder)
    {
        if (decoder.m_File)
            sf_close(decoder.m_File);
        decoder.m_File = nullptr;
    }

    ALenum FormatOf(int channels)
    {
        return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    }

    struct cSample
    {
        AudioHandle m_Handle;   // 0: the entry is free
        ALuint m_Buffer;
        uint32_t m_Frequency;
        uint32_t m_Length;
        uint32_t m_MaxPlays;
        uint32_t m_Channels;
        uint32_t m_Flags;
    };

    struct cVoice
    {
        ALuint m_Source;
        AudioHandle m_Handle;   // the channel handle of its current playback, 0 never used
        int m_Sample;           // index into the samples
        bool m_Claimed;         // handed out and not yet played: counts as busy
        uint64_t m_Started;     // order of the last claim or play: smaller has played longer
        int m_Volume;
    };

    enum eStreamState
    {
        STREAM_IDLE,      // created, never played
        STREAM_PLAYING,
        STREAM_PAUSED,
        STREAM_STOPPED,
        STREAM_ENDED,
    };

    struct cStream
    {
        AudioHandle m_Handle;   // 0: the entry is free
        ALuint m_Source;
        ALuint m_Buffers[AUDIO_STREAM_BUFFERS];
        uint32_t m_BufferFrames[AUDIO_STREAM_BUFFERS];
        bool m_BufferQueued[AUDIO_STREAM_BUFFERS];
        cDecoder m_Decoder;
        int16_t* m_Pcm;         // one buffer's worth of decoded frames
        uint32_t m_ChunkFrames;
        uint64_t m_FramesDone;  // frames of buffers already played and taken back
        eStreamState m_State;
        bool m_DecoderEnded;
        uint32_t m_Flags;
        int m_Volume;
        AudioHandle m_Sync;
        AudioSyncProc m_SyncProc;
        void* m_SyncUser;
    };

    std::mutex gLock;
    std::condition_variable gWake;
    std::thread gThread;
    bool gQuit = false;
    ALCdevice* gDevice = nullptr;
    ALCcontext* gContext = nullptr;
    LPALCDEVICEPAUSESOFT gDevicePause = nullptr;
    LPALCDEVICERESUMESOFT gDeviceResume = nullptr;
    uint32_t gNextHandle = 0;
    uint64_t gNextStart = 0;
    uint32_t gBufferMs = 500;
    int gSampleVolume = 100;
    int gStreamVolume = 100;
    int gVoiceCount = 0;
    cSample gSamples[AUDIO_SAMPLE_MAX];
    cVoice gVoices[AUDIO_VOICE_MAX];
    cStream gStreams[AUDIO_STREAM_MAX];

    AudioHandle NewHandle()
    {
        if (++gNextHandle == 0)
            gNextHandle = 1;
        return gNextHandle;
    }

    cSample* FindSample(AudioHandle handle)
    {
        if (handle == 0)
            return nullptr;
        for (cSample& sample : gSamples)
            if (sample.m_Handle == handle)
                return &sample;
        return nullptr;
    }

    cVoice* FindVoice(AudioHandle handle)
    {
        if (handle == 0)
            return nullptr;
        for (int i = 0; i < gVoiceCount; i++)
            if (gVoices[i].m_Handle == handle)
                return &gVoices[i];
        return nullptr;
    }

    cStream* FindStream(AudioHandle handle)
    {
        if (handle == 0)
            return nullptr;
        for (cStream& stream : gStreams)
            if (stream.m_Handle == handle)
                return &stream;
        return nullptr;
    }

    ALint SourceState(ALuint source)
    {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    bool VoiceBusy(const cVoice& voice)
    {
        if (voice.m_Handle == 0)
            return false;
        if (voice.m_Claimed)
            return true;
        ALint state = SourceState(voice.m_Source);
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    float Gain(int volume, int global)
    {
        return (float)volume / 100.0f * (float)global / 100.0f;
    }

    // Pan -100..100 as a place on a half circle in front of the listener.
    void SetPan(ALuint source, int pan)
    {
        float angle = (float)pan / 100.0f * 1.5707964f;
        alSource3f(source, AL_POSITION, sinf(angle), 0.0f, -cosf(angle));
    }

    void PrepareSource(ALuint source)
    {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcei(source, AL_LOOPING, AL_FALSE);
        alSourcef(source, AL_PITCH, 1.0f);
        SetPan(source, 0);
    }

    void ApplyAttributes(ALuint source, int frequency, uint32_t ownFrequency, int volume, int* keptVolume, int global,
                         int pan)
    {
        if (frequency > 0)
            alSourcef(source, AL_PITCH, (float)frequency / (float)ownFrequency);
        else if (frequency == 0)
            alSourcef(source, AL_PITCH, 1.0f);
        if (volume != AUDIO_KEEP_VOLUME)
        {
            *keptVolume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
            alSourcef(source, AL_GAIN, Gain(*keptVolume, global));
        }
        if (pan != AUDIO_KEEP_PAN)
            SetPan(source, pan < -100 ? -100 : pan > 100 ? 100 : pan);
    }

    // Decodes up to one buffer's worth; at the end of a looping stream it starts over.
    uint32_t DecodeChunk(cStream& stream)
    {
        uint32_t channels = (uint32_t)stream.m_Decoder.m_Info.channels;
        uint32_t got = 0;
        bool rewound = false;
        while (got < stream.m_ChunkFrames)
        {
            sf_count_t read = sf_readf_short(stream.m_Decoder.m_File, stream.m_Pcm + got * channels,
                                             stream.m_ChunkFrames - got);
            if (read > 0)
            {
                got += (uint32_t)read;
                rewound = false;
                continue;
            }
            if (!(stream.m_Flags & AUDIO_SAMPLE_LOOP) || rewound || sf_seek(stream.m_Decoder.m_File, 0, SEEK_SET) < 0)
                break;
            rewound = true;
        }
        return got;
    }

    void UnqueueAll(cStream& stream)
    {
        alSourceStop(stream.m_Source);
        alSourcei(stream.m_Source, AL_BUFFER, 0);
        for (int i = 0; i < AUDIO_STREAM_BUFFERS; i++)
            stream.m_BufferQueued[i] = false;
    }

    // Frames of the stream heard so far.
    uint64_t PlayedFrames(cStream& stream)
    {
        if (stream.m_State == STREAM_IDLE)
            return 0;
        ALint state = SourceState(stream.m_Source);
        if (state == AL_STOPPED || state == AL_INITIAL)
        {
            // Ran dry: everything still queued has been heard.
            uint64_t frames = stream.m_FramesDone;
            for (int i = 0; i < AUDIO_STREAM_BUFFERS; i++)
                if (stream.m_BufferQueued[i])
                    frames += stream.m_BufferFrames[i];
            return frames;
        }
        ALint offset = 0;
        alGetSourcei(stream.m_Source, AL_SAMPLE_OFFSET, &offset);
        return stream.m_FramesDone + (uint64_t)(offset > 0 ? offset : 0);
    }

    // Takes back played buffers, refills and queues them, restarts a source that ran dry
    // and reports the end. Runs under the lock.
    void FillStream(cStream& stream)
    {
        if (stream.m_State != STREAM_PLAYING)
            return;
        ALint processed = 0;
        alGetSourcei(stream.m_Source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0)
        {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(stream.m_Source, 1, &buffer);
            for (int i = 0; i < AUDIO_STREAM_BUFFERS; i++)
                if (stream.m_Buffers[i] == buffer && stream.m_BufferQueued[i])
                {
                    stream.m_BufferQueued[i] = false;
                    stream.m_FramesDone += stream.m_BufferFrames[i];
                }
        }
        for (int i = 0; i < AUDIO_STREAM_BUFFERS && !stream.m_DecoderEnded; i++)
        {
            if (stream.m_BufferQueued[i])
                continue;
            uint32_t frames = DecodeChunk(stream);
            if (frames == 0)
            {
                stream.m_DecoderEnded = true;
                break;
            }
            uint32_t channels = (uint32_t)stream.m_Decoder.m_Info.channels;
            alBufferData(stream.m_Buffers[i], FormatOf((int)channels), stream.m_Pcm,
                         (ALsizei)(frames * channels * sizeof(int16_t)), stream.m_Decoder.m_Info.samplerate);
            alSourceQueueBuffers(stream.m_Source, 1, &stream.m_Buffers[i]);
            stream.m_BufferFrames[i] = frames;
            stream.m_BufferQueued[i] = true;
        }
        ALint queued = 0;
        alGetSourcei(stream.m_Source, AL_BUFFERS_QUEUED, &queued);
        if (queued == 0)
        {
            if (stream.m_DecoderEnded)
            {
                stream.m_State = STREAM_ENDED;
                if (stream.m_SyncProc)
                    stream.m_SyncProc(stream.m_Sync, stream.m_Handle, 0, stream.m_SyncUser);
            }
            return;
        }
        if (SourceState(stream.m_Source) != AL_PLAYING)
            alSourcePlay(stream.m_Source);
    }

    void FillStreams()
    {
        for (cStream& stream : gStreams)
            if (stream.m_Handle)
                FillStream(stream);
    }

    void ThreadMain()
    {
        std::unique_lock<std::mutex> lock(gLock);
        while (!gQuit)
        {
            FillStreams();
            gWake.wait_for(lock, std::chrono::milliseconds(AUDIO_THREAD_PERIOD_MS));
        }
    }

    void StopStream(cStream& stream)
    {
        if (stream.m_State == STREAM_PLAYING || stream.m_State == STREAM_PAUSED)
        {
            uint64_t played = PlayedFrames(stream);
            UnqueueAll(stream);
            stream.m_FramesDone = played;
            stream.m_DecoderEnded = sf_seek(stream.m_Decoder.m_File, (sf_count_t)played, SEEK_SET) < 0;
            stream.m_State = STREAM_STOPPED;
        }
    }

    void FreeStream(cStream& stream)
    {
        UnqueueAll(stream);
        alDeleteSources(1, &stream.m_Source);
        alDeleteBuffers(AUDIO_STREAM_BUFFERS, stream.m_Buffers);
        CloseDecoder(stream.m_Decoder);
        free(stream.m_Pcm);
        memset(&stream, 0, sizeof stream);
    }

    void FreeSample(cSample& sample)
    {
        for (int i = 0; i < gVoiceCount; i++)
            if (gVoices[i].m_Handle && gSamples + gVoices[i].m_Sample == &sample)
            {
                alSourceStop(gVoices[i].m_Source);
                alSourcei(gVoices[i].m_Source, AL_BUFFER, 0);
                gVoices[i].m_Handle = 0;
                gVoices[i].m_Claimed = false;
            }
        alDeleteBuffers(1, &sample.m_Buffer);
        memset(&sample, 0, sizeof sample);
    }

    // ---- the library's functions ----

    bool Load() { return true; }
    void Unload() {}

    bool Init(int device, uint32_t frequency, uint32_t, void*)
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (gDevice || device != 1)
            return false;
        gDevice = alcOpenDevice(nullptr);
        if (!gDevice)
            return false;
        // No effect slots are used: voices without auxiliary sends take less of the library's memory.
        ALCint attributes[] = {ALC_FREQUENCY, (ALCint)frequency, ALC_MAX_AUXILIARY_SENDS, 0, 0};
        gContext = alcCreateContext(gDevice, attributes);
        if (!gContext || !alcMakeContextCurrent(gContext))
        {
            if (gContext)
                alcDestroyContext(gContext);
            alcCloseDevice(gDevice);
            gContext = nullptr;
            gDevice = nullptr;
            return false;
        }
        alDistanceModel(AL_NONE);
        if (alcIsExtensionPresent(gDevice, "ALC_SOFT_pause_device"))
        {
            gDevicePause = (LPALCDEVICEPAUSESOFT)alcGetProcAddress(gDevice, "alcDevicePauseSOFT");
            gDeviceResume = (LPALCDEVICERESUMESOFT)alcGetProcAddress(gDevice, "alcDeviceResumeSOFT");
        }
        alGetError();
        gVoiceCount = 0;
        while (gVoiceCount < AUDIO_VOICE_MAX)
        {
            cVoice& voice = gVoices[gVoiceCount];
            memset(&voice, 0, sizeof voice);
            alGenSources(1, &voice.m_Source);
            if (alGetError() != AL_NO_ERROR)
                break;
            PrepareSource(voice.m_Source);
            gVoiceCount++;
        }
        gBufferMs = 500;
        gSampleVolume = 100;
        gStreamVolume = 100;
        gQuit = false;
        gThread = std::thread(ThreadMain);
        return true;
    }

    bool SetConfig(uint32_t option, uint32_t value)
    {
        std::lock_guard<std::mutex> guard(gLock);
        switch (option)
        {
        case AUDIO_CONFIG_BUFFER:
            gBufferMs = value < 40 ? 40 : value > 5000 ? 5000 : value;
            return true;
        case AUDIO_CONFIG_GVOL_SAMPLE:
            gSampleVolume = value > 100 ? 100 : (int)value;
            if (gDevice)
                for (int i = 0; i < gVoiceCount; i++)
                    alSourcef(gVoices[i].m_Source, AL_GAIN, Gain(gVoices[i].m_Volume, gSampleVolume));
            return true;
        case AUDIO_CONFIG_GVOL_STREAM:
            gStreamVolume = value > 100 ? 100 : (int)value;
            for (cStream& stream : gStreams)
                if (stream.m_Handle)
                    alSourcef(stream.m_Source, AL_GAIN, Gain(stream.m_Volume, gStreamVolume));
            return true;
        default:
            return false;
        }
    }

    bool Free()
    {
        {
            std::lock_guard<std::mutex> guard(gLock);
            if (!gDevice)
                return false;
            gQuit = true;
        }
        gWake.notify_all();
        if (gThread.joinable())
            gThread.join();
        std::lock_guard<std::mutex> guard(gLock);
        for (cStream& stream : gStreams)
            if (stream.m_Handle)
                FreeStream(stream);
        for (cSample& sample : gSamples)
            if (sample.m_Handle)
                FreeSample(sample);
        for (int i = 0; i < gVoiceCount; i++)
            alDeleteSources(1, &gVoices[i].m_Source);
        gVoiceCount = 0;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(gContext);
        bool closed = alcCloseDevice(gDevice);
        gContext = nullptr;
        gDevice = nullptr;
        gDevicePause = nullptr;
        gDeviceResume = nullptr;
        return closed;
    }

    bool Stop()
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (!gDevice)
            return false;
        for (int i = 0; i < gVoiceCount; i++)
        {
            alSourceStop(gVoices[i].m_Source);
            gVoices[i].m_Claimed = false;
        }
        for (cStream& stream : gStreams)
            if (stream.m_Handle)
                StopStream(stream);
        return true;
    }

    bool Start()
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (!gDevice || !gDeviceResume)
            return false;
        gDeviceResume(gDevice);
        return true;
    }

    bool Pause()
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (!gDevice || !gDevicePause)
            return false;
        gDevicePause(gDevice);
        return true;
    }

    bool Update()
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (!gDevice)
            return false;
        FillStreams();
        return true;
    }

    AudioHandle SampleLoad(bool memory, const void* file, uint32_t offset, uint32_t length, uint32_t maxPlays,
                           uint32_t flags)
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (!gDevice || maxPlays < 1)
            return 0;
        cSample* sample = nullptr;
        for (cSample& entry : gSamples)
            if (entry.m_Handle == 0)
            {
                sample = &entry;
                break;
            }
        cDecoder decoder;
        if (!sample || !OpenDecoder(decoder, memory, file, offset, length))
            return 0;
        uint32_t channels = (uint32_t)decoder.m_Info.channels;
        uint32_t frameBytes = channels * (uint32_t)sizeof(int16_t);
        // The frame count in the header is not trusted: read until the data ends.
        int16_t* pcm = nullptr;
        uint32_t frames = 0;
        uint32_t capacity = 0;
        bool damaged = false;
        for (;;)
        {
            if (frames + AUDIO_DECODE_CHUNK > capacity)
            {
                capacity = capacity ? capacity * 2 : AUDIO_DECODE_CHUNK * 4;
                if ((uint64_t)capacity * frameBytes > AUDIO_SAMPLE_BYTES_MAX)
                {
                    damaged = true;
                    break;
                }
                int16_t* grown = (int16_t*)realloc(pcm, (size_t)capacity * frameBytes);
                if (!grown)
                {
                    damaged = true;
                    break;
                }
                pcm = grown;
            }
            sf_count_t read = sf_readf_short(decoder.m_File, pcm + (size_t)frames * channels, AUDIO_DECODE_CHUNK);
            if (read <= 0)
                break;
            frames += (uint32_t)read;
        }
        uint32_t rate = (uint32_t)decoder.m_Info.samplerate;
        CloseDecoder(decoder);
        if (damaged || frames == 0)
        {
            free(pcm);
            return 0;
        }
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() == AL_NO_ERROR)
            alBufferData(buffer, FormatOf((int)channels), pcm, (ALsizei)(frames * frameBytes), (ALsizei)rate);
        free(pcm);
        if (alGetError() != AL_NO_ERROR)
        {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        *sample = {NewHandle(), buffer, rate, frames * frameBytes, maxPlays, channels, flags};
        return sample->m_Handle;
    }

    bool SampleFree(AudioHandle handle)
    {
        std::lock_guard<std::mutex> guard(gLock);
        cSample* sample = FindSample(handle);
        if (!sample)
            return false;
        FreeSample(*sample);
        return true;
    }

    bool SampleGetInfo(AudioHandle handle, cAudioSampleInfo* info)
    {
        std::lock_guard<std::mutex> guard(gLock);
        cSample* sample = FindSample(handle);
        if (!sample || !info)
            return false;
        *info = {sample->m_Frequency, sample->m_Length, sample->m_MaxPlays, sample->m_Channels};
        return true;
    }

    AudioHandle SampleGetChannel(AudioHandle handle, bool onlyNew)
    {
        std::lock_guard<std::mutex> guard(gLock);
        cSample* sample = FindSample(handle);
        if (!sample || gVoiceCount == 0)
            return 0;
        int index = (int)(sample - gSamples);
        uint32_t playing = 0;
        cVoice* oldestOwn = nullptr;
        cVoice* idle = nullptr;
        cVoice* oldestAny = nullptr;
        for (int i = 0; i < gVoiceCount; i++)
        {
            cVoice& voice = gVoices[i];
            if (!VoiceBusy(voice))
            {
                if (!idle)
                    idle = &voice;
                continue;
            }
            if (!oldestAny || voice.m_Started < oldestAny->m_Started)
                oldestAny = &voice;
            if (voice.m_Sample == index)
            {
                playing++;
                if (!oldestOwn || voice.m_Started < oldestOwn->m_Started)
                    oldestOwn = &voice;
            }
        }
        cVoice* voice = nullptr;
        if (playing < sample->m_MaxPlays)
            voice = idle ? idle : onlyNew ? nullptr : oldestAny;   // every voice busy: the oldest gives way
        else if (!onlyNew && (sample->m_Flags & AUDIO_SAMPLE_OVER_POS))
            voice = oldestOwn;
        if (!voice)
            return 0;
        alSourceStop(voice->m_Source);
        alSourcei(voice->m_Source, AL_BUFFER, (ALint)sample->m_Buffer);
        PrepareSource(voice->m_Source);
        voice->m_Volume = 100;
        alSourcef(voice->m_Source, AL_GAIN, Gain(voice->m_Volume, gSampleVolume));
        voice->m_Handle = NewHandle();
        voice->m_Sample = index;
        voice->m_Claimed = true;
        voice->m_Started = ++gNextStart;
        return voice->m_Handle;
    }

    bool ChannelSetAttributes(AudioHandle channel, int frequency, int volume, int pan)
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (cVoice* voice = FindVoice(channel))
        {
            ApplyAttributes(voice->m_Source, frequency, gSamples[voice->m_Sample].m_Frequency, volume, &voice->m_Volume,
                            gSampleVolume, pan);
            return true;
        }
        if (cStream* stream = FindStream(channel))
        {
            ApplyAttributes(stream->m_Source, frequency, (uint32_t)stream->m_Decoder.m_Info.samplerate, volume,
                            &stream->m_Volume, gStreamVolume, pan);
            return true;
        }
        return false;
    }

    bool ChannelPlay(AudioHandle channel, bool restart)
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (cVoice* voice = FindVoice(channel))
        {
            if (restart || SourceState(voice->m_Source) != AL_PAUSED)
                alSourceRewind(voice->m_Source);
            alSourcePlay(voice->m_Source);
            voice->m_Claimed = false;
            voice->m_Started = ++gNextStart;
            return true;
        }
        cStream* stream = FindStream(channel);
        if (!stream)
            return false;
        if (stream->m_State == STREAM_PAUSED && !restart)
        {
            alSourcePlay(stream->m_Source);
            stream->m_State = STREAM_PLAYING;
            return true;
        }
        if (stream->m_State == STREAM_PLAYING && !restart)
            return true;
        UnqueueAll(*stream);
        if (restart || stream->m_State == STREAM_ENDED)
        {
            stream->m_FramesDone = 0;
            stream->m_DecoderEnded = sf_seek(stream->m_Decoder.m_File, 0, SEEK_SET) < 0;
        }
        stream->m_State = STREAM_PLAYING;
        FillStream(*stream);
        return true;
    }

    bool ChannelStop(AudioHandle channel)
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (cVoice* voice = FindVoice(channel))
        {
            alSourceStop(voice->m_Source);
            voice->m_Claimed = false;
            return true;
        }
        cStream* stream = FindStream(channel);
        if (!stream)
            return false;
        StopStream(*stream);
        return true;
    }

    bool ChannelPause(AudioHandle channel)
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (cVoice* voice = FindVoice(channel))
        {
            if (SourceState(voice->m_Source) != AL_PLAYING)
                return false;
            alSourcePause(voice->m_Source);
            return true;
        }
        cStream* stream = FindStream(channel);
        if (!stream || stream->m_State != STREAM_PLAYING)
            return false;
        alSourcePause(stream->m_Source);
        stream->m_State = STREAM_PAUSED;
        return true;
    }

    uint32_t ChannelIsActive(AudioHandle channel)
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (cVoice* voice = FindVoice(channel))
        {
            if (voice->m_Claimed)
                return AUDIO_ACTIVE_STOPPED;
            ALint state = SourceState(voice->m_Source);
            return state == AL_PLAYING ? AUDIO_ACTIVE_PLAYING : state == AL_PAUSED ? AUDIO_ACTIVE_PAUSED
                                                                                   : AUDIO_ACTIVE_STOPPED;
        }
        cStream* stream = FindStream(channel);
        if (!stream)
            return AUDIO_ACTIVE_STOPPED;
        if (stream->m_State == STREAM_PAUSED)
            return AUDIO_ACTIVE_PAUSED;
        if (stream->m_State != STREAM_PLAYING)
            return AUDIO_ACTIVE_STOPPED;
        return SourceState(stream->m_Source) == AL_PLAYING ? AUDIO_ACTIVE_PLAYING : AUDIO_ACTIVE_STALLED;
    }

    bool ChannelSetFlags(AudioHandle channel, uint32_t flags)
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (cStream* stream = FindStream(channel))
        {
            stream->m_Flags = flags;
            return true;
        }
        if (cVoice* voice = FindVoice(channel))
        {
            alSourcei(voice->m_Source, AL_LOOPING, (flags & AUDIO_SAMPLE_LOOP) ? AL_TRUE : AL_FALSE);
            return true;
        }
        return false;
    }

    AudioHandle ChannelSetSync(AudioHandle channel, uint32_t type, uint64_t, AudioSyncProc proc, void* user)
    {
        std::lock_guard<std::mutex> guard(gLock);
        cStream* stream = FindStream(channel);
        if (!stream || !proc || (type & ~AUDIO_SYNC_MIXTIME) != AUDIO_SYNC_END)
            return 0;
        stream->m_Sync = NewHandle();
        stream->m_SyncProc = proc;
        stream->m_SyncUser = user;
        return stream->m_Sync;
    }

    bool ChannelRemoveSync(AudioHandle channel, AudioHandle sync)
    {
        std::lock_guard<std::mutex> guard(gLock);
        cStream* stream = FindStream(channel);
        if (!stream || sync == 0 || stream->m_Sync != sync)
            return false;
        stream->m_Sync = 0;
        stream->m_SyncProc = nullptr;
        stream->m_SyncUser = nullptr;
        return true;
    }

    uint64_t ChannelGetPosition(AudioHandle channel)
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (cVoice* voice = FindVoice(channel))
        {
            ALint offset = 0;
            alGetSourcei(voice->m_Source, AL_BYTE_OFFSET, &offset);
            return offset > 0 ? (uint64_t)offset : 0;
        }
        cStream* stream = FindStream(channel);
        if (!stream)
            return 0;
        return PlayedFrames(*stream) * (uint64_t)stream->m_Decoder.m_Info.channels * sizeof(int16_t);
    }

    uint64_t ChannelGetLength(AudioHandle channel)
    {
        std::lock_guard<std::mutex> guard(gLock);
        cStream* stream = FindStream(channel);
        if (!stream || stream->m_Decoder.m_Info.frames <= 0)
            return 0;
        return (uint64_t)stream->m_Decoder.m_Info.frames * (uint64_t)stream->m_Decoder.m_Info.channels * sizeof(int16_t);
    }

    double ChannelBytes2Seconds(AudioHandle channel, uint64_t bytes)
    {
        std::lock_guard<std::mutex> guard(gLock);
        uint32_t rate = 0;
        uint32_t channels = 0;
        if (cVoice* voice = FindVoice(channel))
        {
            rate = gSamples[voice->m_Sample].m_Frequency;
            channels = gSamples[voice->m_Sample].m_Channels;
        }
        else if (cStream* stream = FindStream(channel))
        {
            rate = (uint32_t)stream->m_Decoder.m_Info.samplerate;
            channels = (uint32_t)stream->m_Decoder.m_Info.channels;
        }
        if (rate == 0)
            return -1.0;
        return (double)bytes / ((double)rate * channels * sizeof(int16_t));
    }

    bool ChannelGetInfo(AudioHandle channel, cAudioChannelInfo* info)
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (!info)
            return false;
        if (cVoice* voice = FindVoice(channel))
        {
            *info = {gSamples[voice->m_Sample].m_Frequency, gSamples[voice->m_Sample].m_Channels};
            return true;
        }
        if (cStream* stream = FindStream(channel))
        {
            *info = {(uint32_t)stream->m_Decoder.m_Info.samplerate, (uint32_t)stream->m_Decoder.m_Info.channels};
            return true;
        }
        return false;
    }

    AudioHandle StreamCreateFile(bool memory, const void* file, uint64_t offset, uint64_t length, uint32_t flags)
    {
        std::lock_guard<std::mutex> guard(gLock);
        if (!gDevice)
            return 0;
        cStream* stream = nullptr;
        for (cStream& entry : gStreams)
            if (entry.m_Handle == 0)
            {
                stream = &entry;
                break;
            }
        if (!stream)
            return 0;
        memset(stream, 0, sizeof *stream);
        if (!OpenDecoder(stream->m_Decoder, memory, file, offset, length))
            return 0;
        const SF_INFO& info = stream->m_Decoder.m_Info;
        stream->m_ChunkFrames = (uint32_t)((uint64_t)info.samplerate * gBufferMs / 1000 / AUDIO_STREAM_BUFFERS);
        if (stream->m_ChunkFrames < 1024)
            stream->m_ChunkFrames = 1024;
        stream->m_Pcm = (int16_t*)malloc((size_t)stream->m_ChunkFrames * info.channels * sizeof(int16_t));
        alGetError();
        alGenSources(1, &stream->m_Source);
        bool sourceMade = alGetError() == AL_NO_ERROR;
        alGenBuffers(AUDIO_STREAM_BUFFERS, stream->m_Buffers);
        bool buffersMade = alGetError() == AL_NO_ERROR;
        if (!stream->m_Pcm || !sourceMade || !buffersMade)
        {
            if (sourceMade)
                alDeleteSources(1, &stream->m_Source);
            if (buffersMade)
                alDeleteBuffers(AUDIO_STREAM_BUFFERS, stream->m_Buffers);
            CloseDecoder(stream->m_Decoder);
            free(stream->m_Pcm);
            memset(stream, 0, sizeof *stream);
            return 0;
        }
        PrepareSource(stream->m_Source);
        stream->m_Volume = 100;
        alSourcef(stream->m_Source, AL_GAIN, Gain(stream->m_Volume, gStreamVolume));
        stream->m_Flags = flags;
        stream->m_State = STREAM_IDLE;
        stream->m_Handle = NewHandle();
        return stream->m_Handle;
    }

    bool StreamFree(AudioHandle handle)
    {
        std::lock_guard<std::mutex> guard(gLock);
        cStream* stream = FindStream(handle);
        if (!stream)
            return false;
        FreeStream(*stream);
        return true;
    }

    const cAudioLibrary kOpenAL = {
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

    std::atomic<const cAudioLibrary*> gChosen{nullptr};
}

const cAudioLibrary* AudioOpenALLibrary()
{
    return &kOpenAL;
}

const cAudioLibrary* AudioGetLibrary()
{
    const cAudioLibrary* chosen = gChosen.load();
    return chosen ? chosen : &kOpenAL;
}

void AudioUseLibrary(const cAudioLibrary* library)
{
    gChosen.store(library);
}
