#pragma once
// The play screen's nodes and models that start-up makes once: the spare ball of every
// Glimmet kind, the bob with the home models, the mine explosion, the final-home effect,
// the pipe overlay (the star field and the tentacles have headers of their own). For now
// their records and start-up operations; what they do per tick comes with gameplay.

#include "level/RBall.h"
#include "play/RPipeOverlay.h"
#include "play/RStarField.h"
#include "play/RTentacles.h"
#include "shell/RBod.h"

#include <cstdint>

class cRTexture;

#define RPLAY_SPARE_BALLS 24
#define RPLAY_HOMES 19
#define RPLAY_STAR_FIELD_STARS 100

// The spare ball of a Glimmet kind, shown where a Glimmet of that kind is needed away from
// the grid.
class cRSpareBall : public cRBodMatrix
{
public:
    int32_t m_Motion[3];
    cRBallHop m_Hop;
};

class cRMusicBeat;

// The homes' gentle bob, and the music beat's throb every halo follows; it holds the home
// models and the home shine.
class cRBob : public cRBod
{
public:
    // The bob starts again at phase 0, without a pulse.
    void Init();
    void Process() override;
    // The music beat's pulse (0 the beat, 1 half the tempo), near 1; 1 without music.
    float BeatPulse(int which) const;

    float m_Phase = 0.0f;
    float m_Rate = 0.0f;
    float m_Pulse[2] = {0.0f, 0.0f};    // the halos' throb
    const cRMusicBeat* m_Beat = nullptr;   // the game's; null without music
    cRBodMatrix m_Homes[RPLAY_HOMES];   // by home index
    cRBodMatrix m_Shine;                // the home glow decal's mesh
    cRTexture* m_ShopOffTexture;        // the shop homes' "off" picture, coloured by the shop orb
};

class cRPlayScreen;
class cRSquare;

// When the last level of the game is solved the camera flies down onto the final home over
// 20 seconds, sparkles rising round it, and a fade ends the flight.
class cRFinalHomeEffect : public cRBod
{
public:
    cRFinalHomeEffect()
        : m_Active(0), m_Square(nullptr), m_T(0.0f), m_Rate(0.0f), m_Done(0), m_Blend(0.0f), m_BlendRate(0.0f),
          m_Play(nullptr)
    {
    }

    void Process() override;
    void Start(cRSquare& square);
    void Stop() { m_Active = 0; }

    uint8_t m_Active;
    cRSquare* m_Square;
    float m_T, m_Rate;
    uint8_t m_Done;          // the fade has begun: the finale may follow
    cRMatrix m_SavedCamera;
    float m_Blend, m_BlendRate;
    cRPlayScreen* m_Play;
};
