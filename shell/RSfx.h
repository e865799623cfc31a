#pragma once
// The sound effects: every effect of the game is one row of gSfxTable, loaded once at
// start-up into the sample slots in table order, so effect n plays from slot n. gSfx
// plays them, adding a random pitch to the plain play.

#include "platform/audio/Audio.h"

#include <cstdint>

#define RSFX_EFFECTS 120
#define RSFX_FIRST_VOICES 3   // a sample's simultaneous playbacks: its extra voices + 3

struct cRSfxEntry
{
    const char* m_Name;       // empty in the row that ends the table
    int32_t m_Slot;           // -1 until loaded
    int32_t m_ExtraVoices;
};

// 120 effects and the empty end row.
extern cRSfxEntry gSfxTable[RSFX_EFFECTS + 1];

class cRSfx
{
public:
    // Loads every row up to the empty name into the next sample slot, logging
    // "Loading SFX: <name>". A missing file leaves its slot taken and silent.
    void LoadTable(cRSfxEntry* table);
    // At a random pitch of 27,000 up to (not including) 37,000 Hz, full volume, centred.
    void Play(int effect);
    void PlayPitch(int effect, int frequency);
    void PlayPitchVolume(int effect, int frequency, float volume);
    void Stop(AudioHandle channel);
};

extern cRSfx gSfx;
