// The final home: when the last level of the game is solved the camera flies down onto it.

#include "play/RPlayNodes.h"

#include "gdx/REffect.h"
#include "gdx/RSprite.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "play/RSpriteBurst.h"
#include "shell/RRandom.h"
#include "shell/RSfx.h"

#include <cmath>

#define RFINAL_RATE (1.0f / 1200.0f)
#define RFINAL_BLEND_RATE (1.0f / 600.0f)
#define RFINAL_SFX_COMPLETE 14
#define RFINAL_GOLD_SLOT 77
#define RFINAL_SLOT 86
#define RFINAL_RING 1.4f
#define RFINAL_QUARTER 0.78539819f

// Sets up the flight that Process then advances a tick at a time. While m_Active is set a second
// call does nothing, so the saved camera and the timers are not overwritten half-way.
void cRFinalHomeEffect::Start(cRSquare& square)
{
    if (m_Active)
        return;
    cRPlayScreen& play = *m_Play;
    cRLevelHost* host = play.m_Level->m_Host;
    if (play.m_LoopingSound)
    {
        gSfx.Stop(AudioHandle(play.m_LoopingSound));
        play.m_LoopingSound = 0;
    }
    play.CelebrateHop();
    host->PlaySound(host->PickSound(RFINAL_SFX_COMPLETE));
    m_T = 0.0f;
    m_Rate = RFINAL_RATE;
    m_Square = &square;
    m_Active = 1;
    m_Done = 0;
    // Process blends from this copy rather than from the live camera, because it overwrites the
    // live one each tick.
    if (cRMatrix* camera = host->GameCamera())
        m_SavedCamera = *camera;
    m_Blend = 0.0f;
    m_BlendRate = RFINAL_BLEND_RATE;
}

void cRFinalHomeEffect::Process()
{
    if (!m_Active || !m_Play || !m_Square)
        return;
    cRLevelHost* host = m_Play->m_Level->m_Host;
    if (host->Frozen())
        return;
    cRSquare& square = *m_Square;
    cRMatrix target = square.m_Node.m_Matrix;
    // The target sinks from height 14 to 6 as m_T runs from 0 to 1. The blend is complete after
    // 600 ticks, when m_T is about 0.5 and the height 10; from then on the camera follows the
    // target down.
    target.m[13] = 14.0f - 8.0f * m_T;
    target.m[14] -= 0.2f;
    target.LookAt(square.Position());
    m_Blend = std::fmin(m_Blend + m_BlendRate, 1.0f);
    if (cRMatrix* camera = host->GameCamera())
        camera->Interpolate(m_SavedCamera, target, m_Blend);

    m_T += m_Rate;
    // m_T is held at 1, so later ticks come back here: the transition is started while none is
    // going on, and m_Done is set once it is running.
    if (m_T > 1.0f)
    {
        m_T = 1.0f;
        if (host->TransitionState() == REFFECT_IDLE)
            host->StartTransition();
        if (host->TransitionState() == REFFECT_RUNNING)
            m_Done = 1;
        return;
    }
    if (host->TickCounter() % 4)
        return;
    cRVector at = square.Position();
    // The ring rocks by up to 45 degrees either way, the spacing of its eight sprites.
    float s = std::sin(square.m_HomeNode.m_Angle) * 0.78525f;
    int slot = square.m_Glimmet == RGLIMMET_GOLD ? RFINAL_GOLD_SLOT : RFINAL_SLOT;
    for (int k = 0; k < 8; k++)
    {
        float angle = s + float(k) * RFINAL_QUARTER;
        cRSprite* sprite = RLevelSprite(slot, {at.x + std::sin(angle) * RFINAL_RING, at.y, at.z + std::cos(angle) * RFINAL_RING});
        sprite->m_Velocity = {0.0f, 0.1f, 0.0f};
        sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = 0.2f + RShellRandomFloat(0.4f);
        sprite->m_Colour.a = 0.5f;
        sprite->m_LifeStep = 0.00731f;
        sprite->m_Spin = RShellRandomSigned(0.05f);
    }
}
