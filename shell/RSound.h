#pragma once
// All sound of the game: the one audio object gSound over the audio library, the
// numbered sample slots that hold the sound effects, and the one music stream played
// from a file image in memory. When the library cannot start, every operation quietly
// does nothing and the game runs mute.

#include "platform/audio/Audio.h"

#include <atomic>
#include <cstdint>

#define RSHELL_SOUND_MAX 256
#define RSHELL_SOUND_NAME 128
#define RSOUND_MUSIC_NAME 512
#define RSOUND_REPEAT_TICKS 8           // an effect started this recently is not started again
#define RSOUND_FREQUENCY_MIN 1000
#define RSOUND_FREQUENCY_MAX 90000
#define RSOUND_MUSIC_FREQUENCY 22500    // what the music frequency reads without a stream
#define RSOUND_NEVER_STARTED INT32_MIN  // a slot's last start before its first play
#define RSOUND_TICK_SECONDS (16666.0f / 1000000.0f)   // a game tick, for music that follows the ticks

struct cRSoundSlot
{
    AudioHandle m_Sample;    // 0: empty (never loaded, or its file was missing)
    int32_t m_Frequency;     // the sample's own rate in Hz
    char m_Name[RSHELL_SOUND_NAME];
    int32_t m_LastStart;     // game tick of the last start
    int32_t m_RepeatCount;   // plays swallowed since then
    uint32_t m_Length;
};

extern cRSoundSlot gSoundSlots[RSHELL_SOUND_MAX];
extern char gSoundNames[RSHELL_SOUND_MAX][RSHELL_SOUND_NAME];
extern int32_t gSoundSlotCount;   // the next slot RShellLoadSound fills; RShellInit sets 0

class cRSound
{
public:
    // Device. Init looks up the library and opens the output ("Can't initialize digital
    // sound system" and false when it cannot); the window may be null.
    bool Init(void* window);
    void Free();                         // closes the device and lets go of the library
    void Stop();                         // stops every sound (shutdown)
    void Pause();                        // holds all output (the window lost the focus)
    void Resume();
    void SetSampleVolume(float volume);  // 0..1, every effect
    void SetMusicVolume(float volume);   // 0..1, the music

    // Sample slots. mostPlays caps the slot's simultaneous playbacks; a new one then
    // replaces the one that has played longest. A slot that held a sample frees it first.
    void LoadSampleFile(const char* name, int slot, int mostPlays);
    void LoadSampleMemory(const char* name, const void* data, uint32_t length, int slot, int mostPlays);
    // Volume 0..1 (0 or below plays nothing, above 1 counts as 1), frequency in Hz, pan
    // -100..100. PlaySample keeps the sample's own frequency.
    void PlaySample(int slot, float volume);
    void PlaySampleFreq(int slot, float volume, int frequency);
    void PlaySampleFreqPan(int slot, float volume, int frequency, int pan);
    int GetSampleFrequency(int slot) const;

    // Music. PlayMusic plays an MP3 or OGG file image (the bytes stay the caller's and
    // must outlive the stream); MIDI and other extensions are refused (false). With an
    // end request, that flag is set from the library's thread when the music has played
    // to its end. True when a stream plays, and when the device is not ready.
    bool PlayMusic(const char* name, const void* data, uint32_t length, std::atomic<uint8_t>* endRequest);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    uint32_t IsMusicActive() const;      // AUDIO_ACTIVE_...: 1 while playing, 0 without a stream
    // Seconds played; while m_FollowTicks, the game ticks since the stream started instead,
    // so that a recorded run sees the same beat however the device plays.
    float GetMusicPosition() const;
    // Once a tick: while m_FollowTicks the music ends by the ticks too, when they have
    // covered its length, and not when the device has played it.
    void FollowMusicEnd();
    int GetMusicFrequency() const;       // the stream's sample rate, 22,500 without one
    void SetMusicFrequency(int hz);      // plays the stream at another rate (faster or slower)

    std::atomic<uint8_t> m_Ready;        // read by the end callback on the library's thread
    float m_SampleVolume;                // multiplies every effect volume
    uint8_t m_DevicePaused;
    uint8_t m_MusicPaused;
    int32_t m_MusicFrequency;            // the rate last set, -1 unknown
    uint8_t m_FollowTicks;
    int32_t m_MusicStartTick;            // RShellTickCount when the stream started
    float m_MusicSeconds;                // the stream's length, 0 unknown
    std::atomic<uint8_t>* m_MusicEndRequest;   // raised by FollowMusicEnd
    AudioHandle m_Music;
    AudioHandle m_MusicSync;
    char m_MusicName[RSOUND_MUSIC_NAME];
    const cAudioLibrary* m_Library;

private:
    void LoadSample(const char* name, bool memory, const void* file, uint32_t length, int slot, int mostPlays);
    void StartSample(int slot, float volume, int frequency, int pan);
    void ClearMusic();
};

extern cRSound gSound;

// Loads a sound into the next slot: its bytes through the file layer while the data
// archive is open ("Sfx File Missing %s\n" and an empty slot when it is not found),
// else straight from the file. Returns the slot. The 256th load reports "Run out of
// Sound slots increase RSHELL_SOUND_MAX in RShell"; it and every later one fill slot 255.
int RShellLoadSound(const char* name, int mostPlays);

// Plays a slot: -1 (an effect never loaded) plays nothing; a slot started fewer than 8
// game ticks ago (RShellTickCount) is not started again; frequency -1 takes the slot's
// own, and one outside 1,000..90,000 Hz plays nothing; pan 0 is the centre.
void RShellPlaySound(int slot, float volume, int frequency, int pan);

// Stops one playback (a channel handle).
void RShellStopSound(AudioHandle channel);
