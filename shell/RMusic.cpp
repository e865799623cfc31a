/*
 * Steps through a playlist and derives a visual pulse from the position of the playing track. Both
 * sides meet in one atomic flag: the end of a track or the beat's gap sets it, and the player's
 * Update takes it and calls NextTrack, which starts a track or hands a pause entry back to the
 * beat. Init must come first, because the other steps use the host and the beat without checking
 * them.
 */
#include "shell/RMusic.h"

#include "shell/RFile.h"
#include "shell/RMathsTables.h"
#include "shell/RMemory.h"
#include "shell/RSound.h"

#include <cmath>

#define RMUSIC_POSITION_LEAD 0.07f   // seconds: the beat is read slightly ahead of what is heard

// A pause entry needs a tempo as well, since 0 would end the playlist there; it repeats that of
// the track before it.
cRMusicTrack gMusicPlaylist[RMUSIC_PLAYLIST] = {
    {"Music/Guitars.mp3", 0, 100.0f, 0, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"Music/Silence2.mp3", 0, 100.0f, 1, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"Music/Minimalist.mp3", 0, 90.0f, 0, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"Music/Silence2.mp3", 0, 90.0f, 1, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"Music/Slow.mp3", 0, 72.0f, 0, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"Music/Silence2.mp3", 0, 72.0f, 1, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"Music/Legacy.mp3", 0, 85.0f, 0, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"Music/Silence2.mp3", 0, 85.0f, 1, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"Music/Modern.mp3", 0, 100.0f, 0, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"Music/Silence2.mp3", 0, 100.0f, 1, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"Music/Bach.mp3", 0, 100.0f, 0, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"Music/Silence2.mp3", 0, 100.0f, 1, nullptr, RMUSIC_TRACK_FREQUENCY},
    {"", 0, 0.0f, 0, nullptr, RMUSIC_TRACK_FREQUENCY},
};

namespace
{
    // The playlist entries before the end marker.
    int PlaylistLength()
    {
        int length = 0;
        while (gMusicPlaylist[length].m_Bpm != 0.0f)
            length++;
        return length;
    }

    // A fraction of a beat, -0.5..0.5, at the given tempo.
    float PhaseOf(float seconds, float bpm)
    {
        // At 100 beats a minute, 1.05 seconds are 1.75 beats; the nearest whole beat is 2, so the
        // result is -0.25, a quarter beat early.
        float beats = seconds * bpm / 60.0f;
        return beats - floorf(beats + 0.5f);
    }

    float PulseOf(float phase)
    {
        return 1.0f - 0.03f * Rcos(phase * 6.2831855f + 0.04712389f);
    }
}

cRMusicPlayer::cRMusicPlayer()
{
    m_NextTrackRequest.store(0);
    m_FadeLevel = 1.0f;
    m_FadeStep = RMUSIC_FADE_STEP;
    // In state 0 FadeIn works and FadeOut does nothing; in state 3, which Init sets, it is the
    // other way round.
    m_FadeState = 0;
    m_FadeBack = 0;
    m_MusicOnLevel = 0.0f;
    m_MusicOnStep = RMUSIC_MUSIC_ON_STEP;
    m_MusicOnCubed = 0.0f;
    m_Current = 0;
    m_Host = nullptr;
    m_Beat = nullptr;
}

void cRMusicPlayer::Init(cRMusicHost* host, cRMusicBeat* beat)
{
    m_Host = host;
    m_Beat = beat;
    // The kept entry comes from the player file: anything but a playlist entry starts at the top.
    int32_t* kept = m_Host->PlayerTrack();
    m_Current = kept && *kept >= 0 && *kept < PlaylistLength() ? *kept : 0;
    for (int i = 0; gMusicPlaylist[i].m_Bpm != 0.0f; i++)
    {
        cRMusicTrack& track = gMusicPlaylist[i];
        // A repeated Init releases the files of the one before, or their blocks would be lost.
        if (track.m_Data)
            RShellFree(track.m_Data);
        track.m_Data = RShellLoadFileAlloc(track.m_Name, &track.m_Length);
    }
    m_NextTrackRequest.store(0);
    m_FadeState = 3;
    m_FadeLevel = 1.0f;
    m_FadeStep = RMUSIC_FADE_STEP;
    m_FadeBack = 0;
    m_MusicOnLevel = 0.0f;
    m_MusicOnStep = RMUSIC_MUSIC_ON_STEP;
    m_MusicOnCubed = 0.0f;
}

void cRMusicPlayer::RestartTrack()
{
    // NextTrack looks at the entry after m_Current, so stepping back makes it pick the same one.
    // At entry 0 the index is -1 until NextTrack sets it.
    m_Current--;
    NextTrack();
}

void cRMusicPlayer::NextTrack()
{
    m_Current = gMusicPlaylist[m_Current + 1].m_Bpm == 0.0f ? 0 : m_Current + 1;
    gSound.StopMusic();
    cRMusicTrack& track = gMusicPlaylist[m_Current];
    if (track.m_Pause)
    {
        m_Beat->StartGap();
        return;
    }
    if (int32_t* kept = m_Host->PlayerTrack())
        *kept = m_Current;
    gSound.PlayMusic(track.m_Name, track.m_Data, track.m_Length, &m_NextTrackRequest);
    // Read after the start, as the base rate that Update speeds up.
    track.m_Frequency = gSound.GetMusicFrequency();
}

void cRMusicPlayer::SyncMusicOption()
{
    float level = m_Host->MusicOn() == 1 ? 1.0f : 0.0f;
    m_MusicOnLevel = level;
    m_MusicOnCubed = level;
    m_MusicOnStep = RMUSIC_MUSIC_ON_STEP;
}

void cRMusicPlayer::Update()
{
    if (m_Host->PlayerInUse())
    {
        // Full game speed adds a sixteenth: 22000 becomes 23375.
        int32_t f = CurrentTrack().m_Frequency;
        gSound.SetMusicFrequency(f + (int32_t)((float)(f / 16) * m_Host->PlayerGameSpeed()));
    }

    gSound.FollowMusicEnd();
    // Reading and clearing in one step keeps a request that another thread stores at this moment
    // from being lost.
    if (m_NextTrackRequest.exchange(0))
        NextTrack();

    if (m_Host->PrintEnabled() && (!m_Host->WorldPaused() || m_Host->EditorOptionsShown()))
        gSound.SetMusicVolume(m_Host->MusicVolume() * m_FadeLevel * m_MusicOnCubed);

    if (m_Host->MusicOn() == 0)
    {
        if (m_MusicOnLevel > 0.0f)
            m_MusicOnLevel -= m_MusicOnStep;
        if (m_MusicOnLevel <= 0.0f)
        {
            m_MusicOnLevel = 0.0f;
            // Repeated on every tick at zero, so a track that NextTrack started above is paused in
            // the same Update.
            gSound.PauseMusic();
        }
    }
    else if (m_MusicOnLevel < 1.0f)
    {
        m_MusicOnLevel += m_MusicOnStep;
        if (m_MusicOnLevel > 1.0f)
            m_MusicOnLevel = 1.0f;
        gSound.ResumeMusic();
    }
    // The cube makes the change sound more even: level 0.5 gives a factor of 0.125. The volume set
    // above uses it from the next tick on.
    m_MusicOnCubed = m_MusicOnLevel * m_MusicOnLevel * m_MusicOnLevel;

    if (m_FadeState == 1)
    {
        m_FadeLevel += m_FadeStep;
        if (m_FadeLevel >= 1.0f)
        {
            m_FadeLevel = 1.0f;
            m_FadeState = 3;
        }
    }
    else if (m_FadeState == 2)
    {
        // FadeOut made the step negative. At the bottom the state stays 2 and the level is clamped
        // to 0 each tick, until FadeIn or m_FadeBack turns it round.
        m_FadeLevel += m_FadeStep;
        if (m_FadeLevel < 0.0f)
        {
            m_FadeLevel = 0.0f;
            if (m_FadeBack)
            {
                m_FadeBack = 0;
                m_FadeState = 1;
                m_FadeStep = fabsf(m_FadeStep);
            }
        }
    }
}

void cRMusicPlayer::FadeIn()
{
    if (m_FadeState == 0 || m_FadeState == 2)
    {
        m_FadeState = 1;
        m_FadeStep = fabsf(m_FadeStep);
    }
}

void cRMusicPlayer::FadeOut()
{
    if (m_FadeState == 1 || m_FadeState == 3)
    {
        m_FadeState = 2;
        m_FadeStep = -fabsf(m_FadeStep);
    }
}

cRMusicBeat::cRMusicBeat()
{
    m_Phase = 0.0f;
    m_HalfPhase = 0.0f;
    m_QuarterPhase = 0.0f;
    m_Pulse[0] = m_Pulse[1] = m_Pulse[2] = 1.0f;
    m_Tempo = 0.0f;
    m_GapState = 0;
    m_GapProgress = 0.0f;
    m_GapStep = RMUSIC_GAP_STEP;
}

void cRMusicBeat::StartGap()
{
    m_GapState = 1;
    m_GapProgress = 0.0f;
    m_GapStep = RMUSIC_GAP_STEP;
}

void cRMusicBeat::Stop()
{
    m_GapState = 0;
}

void cRMusicBeat::Update(cRMusicPlayer& player)
{
    if (m_GapState == 1)
    {
        // From the widest phase, 0.5, settling below 0.01 takes 194 ticks.
        m_Phase *= 0.98f;
        m_HalfPhase *= 0.98f;
        m_QuarterPhase *= 0.98f;
        if (fabsf(m_Phase) < 0.01f && fabsf(m_HalfPhase) < 0.01f && fabsf(m_QuarterPhase) < 0.01f)
            m_GapState = 2;
    }
    else if (m_GapState == 2)
    {
        m_GapProgress += m_GapStep;
        if (m_GapProgress > 1.0f)
        {
            // Going back to 0.5 repeats the request about 60 ticks later if no music has started
            // by then, so a track that fails to play does not hold up the playlist.
            m_GapProgress = 0.5f;
            player.m_NextTrackRequest.store(1);
        }
        if (gSound.IsMusicActive() == AUDIO_ACTIVE_PLAYING)
            m_GapState = 0;
    }

    const cRMusicTrack& track = player.CurrentTrack();
    // During a pause entry the phases keep the values the gap left them.
    if (!track.m_Pause)
    {
        float seconds = gSound.GetMusicPosition() + RMUSIC_POSITION_LEAD;
        m_Tempo = track.m_Bpm;
        m_Phase = PhaseOf(seconds, m_Tempo);
        m_HalfPhase = PhaseOf(seconds, m_Tempo / 2.0f);
        m_QuarterPhase = PhaseOf(seconds, m_Tempo / 4.0f);
    }

    m_Pulse[0] = PulseOf(m_Phase);
    m_Pulse[1] = PulseOf(m_HalfPhase);
    m_Pulse[2] = PulseOf(m_QuarterPhase);
}
