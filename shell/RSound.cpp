/*
 * Keeps sound effects in numbered slots and plays one music stream, all through the function table
 * of the audio library. Effects enter by RShellLoadSound, which picks the slot, and play by
 * RShellPlaySound, which drops quick repeats and bad frequencies before gSound starts a channel.
 * Music comes from a memory image, and its end is reported through a flag raised either by the
 * library's callback or by FollowMusicEnd counting game ticks. m_Ready guards the library pointer:
 * it is set last in Init and cleared first in Free, and methods that use the library return early
 * while it is 0.
 */
#include "shell/RSound.h"

#include "shell/RArchive.h"
#include "shell/RFile.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RString.h"

#include <cstring>

cRSound gSound;
cRSoundSlot gSoundSlots[RSHELL_SOUND_MAX];
// Written for every load, even one that failed, so a silent slot can still be traced to its file.
char gSoundNames[RSHELL_SOUND_MAX][RSHELL_SOUND_NAME];
int32_t gSoundSlotCount;

namespace
{
    // Runs on the library's thread: only the request flag may be touched here.
    void MusicEnded(AudioHandle, AudioHandle, uint32_t, void* user)
    {
        // Once Free has cleared m_Ready, a late callback leaves the caller's flag alone.
        if (gSound.m_Ready.load())
            ((std::atomic<uint8_t>*)user)->store(1);
    }

    bool ValidSlot(int slot)
    {
        return slot >= 0 && slot < RSHELL_SOUND_MAX;
    }

    // The library takes whole percents.
    uint32_t Percent(float volume)
    {
        // Written as a negated test so that NaN also gives 0.
        if (!(volume > 0.0f))
            return 0;
        // Fractions are cut off, not rounded: 0.25 gives 25, and 0.005 gives 0.
        return volume >= 1.0f ? 100 : (uint32_t)(volume * 100.0f);
    }

    // At least one character must stand before the dot: "a.ogg" passes, ".ogg" does not. A "mid"
    // name passes here too, so whether it plays is decided by StreamCreateFile.
    bool IsMusicExtension(const char* name)
    {
        size_t length = strlen(name);
        if (length <= 4 || name[length - 4] != '.')
            return false;
        const char* extension = name + length - 3;
        return Rstriequal(extension, "mp3") || Rstriequal(extension, "ogg") || Rstriequal(extension, "mid");
    }
}

// Only resets the fields and releases nothing, so a live stream must already be gone, by StopMusic
// or with the library itself.
void cRSound::ClearMusic()
{
    m_Music = 0;
    m_MusicSync = 0;
    m_MusicName[0] = 0;
    m_MusicFrequency = -1;
    m_MusicPaused = 0;
    m_MusicSeconds = 0.0f;
    m_MusicEndRequest = nullptr;
}

// Each failure undoes just what had succeeded and leaves m_Library null with m_Ready at 0. Samples
// must be loaded after this, because LoadSample ignores calls until the device is ready.
// m_FollowTicks is not touched here.
bool cRSound::Init(void* window)
{
    ClearMusic();
    m_Ready.store(0);
    m_DevicePaused = 0;
    m_Library = AudioGetLibrary();
    if (!m_Library->Load())
    {
        m_Library = nullptr;
        RShellError("Can't initialize digital sound system");
        return false;
    }
    if (!m_Library->Init(1, 44100, 0, window))
    {
        m_Library->Unload();
        m_Library = nullptr;
        RShellError("Can't initialize digital sound system");
        return false;
    }
    m_SampleVolume = 1.0f;
    m_Library->SetConfig(AUDIO_CONFIG_BUFFER, 500);
    m_Ready.store(1);
    return true;
}

void cRSound::Free()
{
    if (!m_Ready.load())
        return;
    // Cleared before the library is shut down, so that the callback and the other methods stop
    // using it; a second Free returns at the test above.
    m_Ready.store(0);
    m_Library->Stop();
    if (!m_Library->Free())
        RShellError("Cannot Free BASS_Free()");
    m_Library->Unload();
    m_Library = nullptr;
    ClearMusic();
    // The library's samples are gone with it.
    for (cRSoundSlot& slot : gSoundSlots)
        slot.m_Sample = 0;
}

void cRSound::Stop()
{
    if (m_Ready.load())
        m_Library->Stop();
}

// m_DevicePaused makes repeated calls harmless, and Resume restarts the device only after a Pause
// made here.
void cRSound::Pause()
{
    if (m_Ready.load() && !m_DevicePaused)
    {
        m_Library->Pause();
        m_DevicePaused = 1;
    }
}

void cRSound::Resume()
{
    if (m_Ready.load() && m_DevicePaused)
    {
        m_Library->Start();
        m_DevicePaused = 0;
    }
}

// Sets the library's global level for samples. m_SampleVolume is a separate factor, applied per
// play in RShellPlaySound, and stays as it is.
void cRSound::SetSampleVolume(float volume)
{
    if (m_Ready.load())
        m_Library->SetConfig(AUDIO_CONFIG_GVOL_SAMPLE, Percent(volume));
}

void cRSound::SetMusicVolume(float volume)
{
    if (m_Ready.load())
        m_Library->SetConfig(AUDIO_CONFIG_GVOL_STREAM, Percent(volume));
}

void cRSound::LoadSample(const char* name, bool memory, const void* file, uint32_t length, int slot, int mostPlays)
{
    if (!m_Ready.load() || !ValidSlot(slot))
        return;
    cRSoundSlot& entry = gSoundSlots[slot];
    // A slot filled again (the last one, once the slots have run out) lets go of its sample.
    if (entry.m_Sample)
        m_Library->SampleFree(entry.m_Sample);
    // Everything is reset before the load, so a failed one leaves an empty slot instead of the old
    // sample's data.
    entry.m_Sample = 0;
    entry.m_Frequency = 0;
    entry.m_Length = 0;
    entry.m_LastStart = RSOUND_NEVER_STARTED;
    entry.m_RepeatCount = 0;
    entry.m_Sample = m_Library->SampleLoad(memory, file, 0, length, (uint32_t)(mostPlays < 1 ? 1 : mostPlays),
                                           AUDIO_SAMPLE_OVER_POS | AUDIO_SAMPLE_SOFTWARE);
    // If the information cannot be read, the frequency stays 0. A play at the sample's own rate
    // then falls below RSOUND_FREQUENCY_MIN in RShellPlaySound and is silent.
    cAudioSampleInfo info;
    if (entry.m_Sample && m_Library->SampleGetInfo(entry.m_Sample, &info))
    {
        entry.m_Frequency = (int32_t)info.m_Frequency;
        entry.m_Length = info.m_Length;
    }
    Rstrlcpy(entry.m_Name, sizeof entry.m_Name, name);
    if (entry.m_Sample)
        return;
    if (memory)
        RShellLog("***ERROR:Bass Sample Load Memory Fail\n");
    else
        RShellLog("Bass Sample Load Fail %s\n", name);
}

// When no matching disk path is found, the name is tried as given, and LoadSample logs the
// failure. The slot keeps the game's name, not the resolved path.
void cRSound::LoadSampleFile(const char* name, int slot, int mostPlays)
{
    // The game's names ('\' or '/', any case) as the disk has them.
    char path[RSHELL_PATH_MAX];
    if (!RShellResolveDiskPath(name, path, sizeof path))
        Rstrlcpy(path, sizeof path, name);
    LoadSample(name, false, path, 0, slot, mostPlays);
}

void cRSound::LoadSampleMemory(const char* name, const void* data, uint32_t length, int slot, int mostPlays)
{
    LoadSample(name, true, data, length, slot, mostPlays);
}

void cRSound::StartSample(int slot, float volume, int frequency, int pan)
{
    if (!m_Ready.load() || !ValidSlot(slot) || !gSoundSlots[slot].m_Sample)
        return;
    if (!(volume > 0.0f))
        return;
    if (volume > 1.0f)
        volume = 1.0f;
    AudioHandle channel = m_Library->SampleGetChannel(gSoundSlots[slot].m_Sample, false);
    if (!channel)
        return;
    // Set before the start, so the first moment already has the right pitch and volume.
    m_Library->ChannelSetAttributes(channel, frequency, (int)(volume * 100.0f), pan);
    m_Library->ChannelPlay(channel, true);
}

void cRSound::PlaySample(int slot, float volume)
{
    StartSample(slot, volume, AUDIO_KEEP_FREQUENCY, 0);
}

void cRSound::PlaySampleFreq(int slot, float volume, int frequency)
{
    StartSample(slot, volume, frequency, 0);
}

void cRSound::PlaySampleFreqPan(int slot, float volume, int frequency, int pan)
{
    StartSample(slot, volume, frequency, pan);
}

int cRSound::GetSampleFrequency(int slot) const
{
    return ValidSlot(slot) ? gSoundSlots[slot].m_Frequency : 0;
}

// Any earlier track is stopped first, even if the new one is then refused. Without an end request
// neither way of reporting the end is set up.
bool cRSound::PlayMusic(const char* name, const void* data, uint32_t length, std::atomic<uint8_t>* endRequest)
{
    RShellLog("Music %s\n", name);
    if (!m_Ready.load())
        return true;
    StopMusic();
    Rstrlcpy(m_MusicName, sizeof m_MusicName, name);
    if (!IsMusicExtension(name))
        return false;
    m_Music = m_Library->StreamCreateFile(true, data, 0, length, 0);
    if (!m_Music)
        return false;
    // Forgets the previous track's rate, so that SetMusicFrequency reaches the new stream even
    // when asked for the same value.
    m_MusicFrequency = -1;
    m_MusicStartTick = RShellTickCount();
    m_MusicSeconds = (float)m_Library->ChannelBytes2Seconds(m_Music, m_Library->ChannelGetLength(m_Music));
    m_MusicEndRequest = nullptr;
    if (endRequest)
    {
        m_Library->ChannelSetFlags(m_Music, 0);
        m_Library->ChannelPlay(m_Music, false);
        // A recorded run's ticks outpace or trail the device: there the track lasts its
        // length in ticks, and the device's end is not waited for.
        if (m_FollowTicks && m_MusicSeconds > 0.0f)
            m_MusicEndRequest = endRequest;
        else
        {
            m_MusicSync = m_Library->ChannelSetSync(m_Music, AUDIO_SYNC_MIXTIME | AUDIO_SYNC_END, 0, MusicEnded,
                                                    endRequest);
            if (!m_MusicSync)
                RShellError("Cannot setup Stream Callback");
        }
    }
    else
        m_Library->ChannelPlay(m_Music, false);
    return true;
}

void cRSound::StopMusic()
{
    if (!m_Ready.load() || !m_Music)
        return;
    // Only the music's own pause: a paused device stays paused until Resume.
    m_MusicPaused = 0;
    // The callback is removed before the stream is stopped and freed, so the old track cannot
    // raise the end request afterwards.
    if (m_MusicSync)
        m_Library->ChannelRemoveSync(m_Music, m_MusicSync);
    m_MusicSync = 0;
    m_Library->ChannelStop(m_Music);
    m_Library->StreamFree(m_Music);
    m_Music = 0;
    m_MusicEndRequest = nullptr;
    m_Library->Update();
    m_MusicName[0] = 0;
}

void cRSound::PauseMusic()
{
    if (m_Ready.load() && m_Music && m_MusicPaused != 1)
    {
        m_Library->ChannelPause(m_Music);
        m_MusicPaused = 1;
    }
}

void cRSound::ResumeMusic()
{
    if (m_Ready.load() && m_MusicPaused && m_Music)
    {
        m_Library->ChannelPlay(m_Music, false);
        m_MusicPaused = 0;
    }
}

uint32_t cRSound::IsMusicActive() const
{
    if (!m_Ready.load() || !m_Music)
        return AUDIO_ACTIVE_STOPPED;
    return m_Library->ChannelIsActive(m_Music);
}

float cRSound::GetMusicPosition() const
{
    if (!m_Ready.load() || !m_Music)
        return 0.0f;
    if (m_FollowTicks)
        return (float)(RShellTickCount() - m_MusicStartTick) * RSOUND_TICK_SECONDS;
    return (float)m_Library->ChannelBytes2Seconds(m_Music, m_Library->ChannelGetPosition(m_Music));
}

// The ticks must reach the full length: a 10 second track is still short at 600 ticks (9.9996 s)
// and ends at 601. The request is dropped once raised, so each track reports its end once. It is
// null when PlayMusic chose the library's callback.
void cRSound::FollowMusicEnd()
{
    if (!m_Ready.load() || !m_Music || !m_MusicEndRequest)
        return;
    if ((float)(RShellTickCount() - m_MusicStartTick) * RSOUND_TICK_SECONDS < m_MusicSeconds)
        return;
    m_MusicEndRequest->store(1);
    m_MusicEndRequest = nullptr;
}

int cRSound::GetMusicFrequency() const
{
    cAudioChannelInfo info;
    if (!m_Ready.load() || !m_Music || !m_Library->ChannelGetInfo(m_Music, &info))
        return RSOUND_MUSIC_FREQUENCY;
    return (int)info.m_Frequency;
}

// An unchanged rate is skipped, so this can be called repeatedly at no cost to the library. The
// channel itself stays at full volume; SetMusicVolume works on the global stream level.
void cRSound::SetMusicFrequency(int hz)
{
    if (!m_Ready.load() || !m_Music || hz == m_MusicFrequency)
        return;
    m_MusicFrequency = hz;
    m_Library->ChannelSetAttributes(m_Music, hz, 100, 0);
}

// A slot is used up even when the file is missing or the device is not ready, which keeps later
// sounds on their expected numbers.
int RShellLoadSound(const char* name, int mostPlays)
{
    int slot = gSoundSlotCount;
    if (RShellDatIsOpen())
    {
        uint32_t length = 0;
        void* bytes = RShellLoadFileAlloc(name, &length);
        if (bytes)
        {
            gSound.LoadSampleMemory(name, bytes, length, slot, mostPlays);
            // The bytes are freed as soon as the load returns, unlike a music image, which must
            // outlive its stream.
            RShellFree(bytes);
        }
        else
            RShellLog("Sfx File Missing %s\n", name);
    }
    else
        gSound.LoadSampleFile(name, slot, mostPlays);
    Rstrlcpy(gSoundNames[slot], sizeof gSoundNames[slot], name);
    gSoundSlotCount++;
    if (gSoundSlotCount >= RSHELL_SOUND_MAX)
    {
        // Stepping back keeps the next index inside the arrays: the 256th load fills slot 255, the
        // counter reaches 256 and returns to 255.
        gSoundSlotCount = RSHELL_SOUND_MAX - 1;
        RShellError("Run out of Sound slots increase RSHELL_SOUND_MAX in RShell");
        return RSHELL_SOUND_MAX - 1;
    }
    return slot;
}

void RShellPlaySound(int slot, float volume, int frequency, int pan)
{
    if (!ValidSlot(slot))
        return;
    cRSoundSlot& entry = gSoundSlots[slot];
    int32_t now = RShellTickCount();
    // A counter that went back (the loader resets it) is not a repeat.
    int64_t since = (int64_t)now - entry.m_LastStart;
    // The difference is taken in 64 bits because RSOUND_NEVER_STARTED would overflow 32: at tick
    // 100 it is 2,147,483,748, so a first play goes through. Swallowed plays do not move
    // m_LastStart, so an effect asked for on every tick from 100 starts at 100, then at 108.
    if (since >= 0 && since < RSOUND_REPEAT_TICKS)
    {
        entry.m_RepeatCount++;
        return;
    }
    // Recorded before the frequency test, so a play rejected there still counts as a start for the
    // next 8 ticks.
    entry.m_LastStart = now;
    entry.m_RepeatCount = 0;
    if (frequency == -1)
        frequency = entry.m_Frequency;
    if (frequency < RSOUND_FREQUENCY_MIN || frequency > RSOUND_FREQUENCY_MAX)
        return;
    volume *= gSound.m_SampleVolume;
    if (pan != 0)
        gSound.PlaySampleFreqPan(slot, volume, frequency, pan);
    else
        gSound.PlaySampleFreq(slot, volume, frequency);
}

void RShellStopSound(AudioHandle channel)
{
    if (gSound.m_Ready.load())
        gSound.m_Library->ChannelStop(channel);
}
