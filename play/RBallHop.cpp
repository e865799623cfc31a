// Hops and their voices, and the bob that turns the music beat into every halo's throb.

#include "level/RBallHop.h"

#include "level/level.h"
#include "play/RPlayScreen.h"
#include "shell/RMathsTables.h"
#include "shell/RMusic.h"
#include "shell/RRandom.h"

#include <cmath>

// Gives a Glimmet its vertical hop and the voice that goes with it, and turns the music's phase
// into a small pulse. SetKind stores a request in m_Kind while the hop is idle; the next Process
// swaps it for a launch speed and the airborne state, and later calls move the height until a
// landing makes it idle again. The bob is independent of the hops: its Process must run for
// m_Pulse to follow the beat, while BeatPulse reads the beat directly.
#define RHOP_SFX_EEEK0 11
#define RHOP_SFX_EEEK1 12
#define RHOP_SFX_VEREZU 54
#define RHOP_STILL 0.1f            // at most this vertical speed and height count as on the ground
#define RHOP_DAMPING 0.92f
#define RHOP_SIDEWAYS_DAMPING 0.9f
#define RBOB_RATE (1.0f / 60.0f)
#define RBOB_PULSE 0.1f
#define RBOB_TWO_PI 6.2831855f

int RBallVoice(int kind, int character)
{
    static const int kVoices[RGLIMMET_KINDS] = {RHOP_SFX_EEEK0, RHOP_SFX_EEEK1, 0, 0, 26, 35, 53, 39, 38, 40, 36,
                                                RHOP_SFX_EEEK0, 41, 42, 43, 45, 44, 46, 47, 48, 50, 49, 0, 55, 56, 57};
    // Kinds 2, 3 and 22 depend on the character, so they are settled before the table, where their
    // entries are only 0.
    if (kind == 2 || kind == 3)
        return character == 1 ? RHOP_SFX_VEREZU : RHOP_SFX_EEEK0;
    if (kind == 22)
        return character == 1 ? RHOP_SFX_EEEK0 : RHOP_SFX_VEREZU;
    // The check guards the table lookup; unknown kinds get the common voice.
    if (kind < 0 || kind >= RGLIMMET_KINDS)
        return RHOP_SFX_EEEK0;
    return kVoices[kind];
}

// Returns -1 for hops that make no sound, which SetKind tests before playing.
int RBallHopVoice(int kind, int hopKind, int character)
{
    switch (hopKind)
    {
    case RHOP_PUSHED:
    case RHOP_HOME:
    case RHOP_STARY: return kind == RGLIMMET_GOLD ? RHOP_SFX_EEEK1 : RHOP_SFX_EEEK0;
    case RHOP_BLUE:
    case RHOP_FLOAT: return RBallVoice(kind, character);
    default: return -1;
    }
}

void cRBallHop::Reset()
{
    m_Kind = RHOP_IDLE;
    m_Rebound = 0;
    m_Speed = 0.0f;
    m_OffsetX = 0.0f;
    m_Height = 0.0f;
    m_OffsetZ = 0.0f;
    m_Gravity = RHOP_GRAVITY;
}

void cRBallHop::SetKind(const cRPlayScreen& play, int glimmetKind, int hopKind, int rebound)
{
    if (m_Kind == RHOP_IDLE)
    {
        if (cRLevelHost* host = play.m_Level ? play.m_Level->m_Host : nullptr)
        {
            int voice = RBallHopVoice(glimmetKind, hopKind, host->PlayerCharacter());
            if (voice >= 0)
                host->PlaySound(host->PickSound(voice));
        }
        // The last landing's speed must have died down first. Landing at -0.2, the damping of 0.92
        // needs nine idle ticks to bring it to about 0.094, within the limit.
        if (std::fabs(m_Speed) <= RHOP_STILL && m_Height < RHOP_STILL)
            m_Kind = hopKind;
    }
    // Stored even when the hop is not accepted, so a Glimmet already in the air can still be given
    // a rebound.
    m_Rebound = rebound;
}

void cRBallHop::Process(const cRPlayScreen& play)
{
    switch (m_Kind)
    {
    case RHOP_IDLE:
        m_Gravity = RHOP_GRAVITY;
        m_Speed *= RHOP_DAMPING;
        break;
    case RHOP_AIRBORNE:
    {
        float divisor = play.m_Level ? play.m_Level->m_Host->SpeedDivisor() : 1.0f;
        if (divisor != 1.0f)
        {
            float f = 1.0f / divisor;
            m_Speed += RHOP_GRAVITY * f;
            m_Height += m_Speed * f;
        }
        else
        {
            // Speed changes before height, so gravity already counts in the first airborne tick.
            m_Speed += m_Gravity;
            m_Height += m_Speed;
        }
        if (m_Height < 0.0f)
        {
            if (m_Rebound)
            {
                // Cleared as it is used, so one request gives one rebound; the next landing ends
                // the hop.
                m_Rebound = 0;
                m_Speed *= RHOP_REBOUND;
            }
            else
                m_Kind = RHOP_IDLE;
            m_Height = 0.0f;
        }
        break;
    }
    // Any other kind is a waiting request. This tick only sets the launch; the height first
    // changes on the next call, in the airborne case.
    default:
    {
        float speed;
        switch (m_Kind)
        {
        case RHOP_HIGH: speed = 0.18f; break;
        case RHOP_PUSHED: speed = 0.04f; break;
        case RHOP_CELEBRATE: speed = 0.15f + RShellRandomFloat(0.08f); break;
        case RHOP_BUMP:
        case RHOP_HOME:
        case RHOP_FLOAT: speed = 0.05f; break;
        case RHOP_PURPLE: speed = 0.03f; break;
        case RHOP_BLUE: speed = play.m_Playback.m_On ? 0.1f : 0.2f; break;
        case RHOP_STARY: speed = 0.08f + RShellRandomFloat(0.04f); break;
        case RHOP_HINT:
        case RHOP_STONE: speed = 0.1f; break;
        case RHOP_GHOST:
        case RHOP_SCRIPT: speed = 0.15f; break;
        default: speed = 0.0f; break;
        }
        m_Gravity = m_Kind == RHOP_FLOAT ? RHOP_FLOAT_GRAVITY : RHOP_GRAVITY;
        m_Speed = speed;
        m_Height = 0.0f;
        m_Kind = RHOP_AIRBORNE;
        break;
    }
    }
    // Sideways offsets fade in every state, on the ground too: ten ticks leave about 35 percent.
    m_OffsetX *= RHOP_SIDEWAYS_DAMPING;
    m_OffsetZ *= RHOP_SIDEWAYS_DAMPING;
}

// --- the bob -----------------------------------------------------------------------------

void cRBob::Init()
{
    m_Phase = 0.0f;
    m_Rate = RBOB_RATE;
    m_Pulse[0] = m_Pulse[1] = 0.0f;
}

void cRBob::Process()
{
    float phase = m_Beat ? m_Beat->m_Phase : 0.0f;
    // A phase of 0.25 gives 0.1 and 0.75 gives -0.1. Without a beat the phase is 0 and so is the
    // pulse.
    m_Pulse[0] = m_Pulse[1] = RBOB_PULSE * Rsin(RBOB_TWO_PI * phase);
}

// The neutral value is 1, unlike the bob's 0, because callers measure it as a difference from 1.
// which goes unchecked into the beat's array.
float cRBob::BeatPulse(int which) const { return m_Beat ? m_Beat->m_Pulse[which] : 1.0f; }
