#pragma once
// The hint display and the playback of a solution. A bought hint flashes the first action
// of the level's stored optimum; a playback feeds a list's actions one by one into the
// player's own action start, at most one every 48 ticks and each after the last settled.

#include "level/RSolution.h"

#include <cstdint>

#define RHINT_RATE (1.0f / 12.0f)
#define RHINT_HOVER_FLASHES 4
#define RHINT_HOVER_VALUE 0.99f
// Twelve steps of 1/12 come a hair short of 1 in floats; a flash is due within this of it.
#define RHINT_DUE_MARGIN 1.0e-5f
#define RHINT_HOP 10
#define RHINT_MARKER_MOVE 1           // green: move there
#define RHINT_MARKER_SHOOT 2          // red: shoot there
#define RHINT_SFX 59
#define RHINT_PITCH 44000
#define RPLAYBACK_RATE (1.0f / 48.0f)
#define RPLAYBACK_POINTER_ALPHA 0.32f
#define RPLAYBACK_STOP_SLOT 36        // the solution button during a playback: "Sprites/Stop2.tga"

struct cRPlayback
{
    uint8_t m_WatchRequest;       // a playback was asked for from the level-complete panel
    uint8_t m_On;                 // a solution is being played back
    uint8_t m_StepNow;            // the playback timer fired this tick
    cRSolution* m_List;           // the list played back
    int32_t m_Index;
    float m_Timer;
    float m_Rate;
    int32_t m_TipDirection;
    int32_t m_TipIndex;           // the word a tip was last started for, -1 none
    uint8_t m_StartRequest;       // set by the star shop when a solution was bought
    // The hint: hover flag, flashes, value and rate.
    uint8_t m_HintHover;
    int32_t m_HintFlashes;
    float m_HintValue;
    float m_HintRate;
    // What Replay plays back: the attempt as the level ended. The attempt itself fills
    // again as the actions are replayed, so it cannot be played from.
    cRSolution m_Replay;
};

// One tick of the hint's value while it may show; true when a flash is due now.
bool AdvanceHint(cRPlayback& playback);
// Whether word w can be played on a level of that size: the from and to squares inside.
bool PlaybackWordFits(uint32_t word, int width, int depth);
