#pragma once
// The music: cRMusicPlayer walks a fixed playlist of six tracks, each followed by a short
// silence, fades the music in and out, eases it off and on with the music option, plays
// it faster at higher game speeds and keeps the playlist position in the current
// player's profile. cRMusicBeat turns the playing position and the track's tempo into
// three pulse factors near 1 that the visuals scale things by. Both belong to the game
// object and are updated once per tick, the beat first.

#include <atomic>
#include <cstdint>

#define RMUSIC_PLAYLIST 13        // twelve entries and the end marker
#define RMUSIC_NAME 512
#define RMUSIC_TRACK_FREQUENCY 22000   // an entry's rate until it has played
#define RMUSIC_FADE_STEP (1.0f / 60.0f)
#define RMUSIC_MUSIC_ON_STEP (1.0f / 24.0f)
#define RMUSIC_GAP_STEP (1.0f / 120.0f)

struct cRMusicTrack
{
    char m_Name[RMUSIC_NAME];
    uint32_t m_Length;     // of the preloaded file
    float m_Bpm;           // 0 marks the end of the playlist
    int32_t m_Pause;       // 1: nothing plays, the beat gap runs instead
    void* m_Data;          // the preloaded file (tracked), null when it was missing
    int32_t m_Frequency;   // the stream's own rate once played
};

extern cRMusicTrack gMusicPlaylist[RMUSIC_PLAYLIST];

// What the music player reads of the settings, the current player and the game.
class cRMusicHost
{
public:
    // The current player's kept playlist entry; null without a current player.
    virtual int32_t* PlayerTrack() = 0;
    // The current player's slot is in use, and its game speed 0..1.
    virtual bool PlayerInUse() = 0;
    virtual float PlayerGameSpeed() = 0;
    // The settings' music-on byte (1 plays, 0 silences) and music volume 0..1.
    virtual uint8_t MusicOn() = 0;
    virtual float MusicVolume() = 0;
    // The game has finished loading and draws this tick.
    virtual bool PrintEnabled() = 0;
    // A menu or dialog stands over the world; the editor options screen is that menu.
    virtual bool WorldPaused() = 0;
    virtual bool EditorOptionsShown() = 0;

protected:
    ~cRMusicHost() = default;
};

class cRMusicBeat;

class cRMusicPlayer
{
public:
    cRMusicPlayer();
    // Starts at the entry the current player keeps (entry 0 when it is not a playlist
    // entry) and preloads every file of the playlist. Nothing plays yet.
    void Init(cRMusicHost* host, cRMusicBeat* beat);
    // Plays the current entry from its start.
    void RestartTrack();
    // On to the next entry (after the last, the first): a track plays and becomes the
    // player's kept entry; a pause entry starts the beat gap.
    void NextTrack();
    // The music-on level jumps to the settings' option.
    void SyncMusicOption();
    void Update();
    void FadeIn();
    void FadeOut();

    const cRMusicTrack& CurrentTrack() const { return gMusicPlaylist[m_Current]; }

    // Set by the end of a track (on the audio library's thread) or by the beat gap;
    // Update takes it.
    std::atomic<uint8_t> m_NextTrackRequest;
    float m_FadeLevel;      // the music volume factor
    float m_FadeStep;       // per tick
    int32_t m_FadeState;    // 1 fading in, 2 fading out, 3 steady, 0 before any fade
    uint8_t m_FadeBack;     // after fading out, fade in again
    float m_MusicOnLevel;   // follows the music option, 0..1
    float m_MusicOnStep;
    float m_MusicOnCubed;   // what the volume is scaled by
    int32_t m_Current;      // the playlist entry
    cRMusicHost* m_Host;
    cRMusicBeat* m_Beat;
};

class cRMusicBeat
{
public:
    cRMusicBeat();
    // While a pause entry runs: the pulse settles, then after a wait the next track is asked for.
    void StartGap();
    void Stop();
    void Update(cRMusicPlayer& player);
    // The pulse at the beat rate times the factor: at the beat, at half or at a quarter of the tempo.
    float PulseAt(float rateFactor) const { return m_Pulse[rateFactor >= 1.0f ? 0 : rateFactor >= 0.5f ? 1 : 2]; }

    float m_Phase;          // fractions of a beat, -0.5..0.5
    float m_HalfPhase;      // of a beat at half the tempo
    float m_QuarterPhase;
    float m_Pulse[3];       // near 1: beat, half and quarter tempo
    float m_Tempo;          // the current track's beats per minute
    int32_t m_GapState;     // 0 none, 1 settling, 2 waiting
    float m_GapProgress;
    float m_GapStep;
};
