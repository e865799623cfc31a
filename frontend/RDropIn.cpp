// The warp column the moonscape drops in: it fades in as it falls, lands with a sound at two
// seconds and ends after four.

#include "frontend/RFrontEnd.h"

#include "gdx/G0.h"
#include "gdx/RObject.h"
#include "shell/RRandom.h"

#include <algorithm>

void cRDropIn::Start(int model)
{
    // A Start during a fall must not link the node twice; it just begins the fall again from the
    // top.
    if (m_List && !(m_Flags & RBOD_LINKED))
        m_List->AddAfter(this, m_Anchor);
    m_Model = model;
    m_Active = 1;
    m_Progress = 0.0f;
    m_ProgressStep = RDROPIN_STEP;
    m_Matrix.SetIdentity();
    m_Height = RDROPIN_HEIGHT;
    m_Matrix.m[13] = m_Height;
    m_HeightStep = RDROPIN_HEIGHT_STEP;
    m_Alpha = 0.0f;
    m_Colour.a = 0.0f;
    m_Flags = (m_Flags & ~RBOD_VIEW_MASK) | RBOD_VIEW(RDROPIN_VIEW);
    m_Matrix.RotateY(RShellRandomSigned(3.1415927f));
    cRTexture* texture = model == RDROPIN_BONUS ? m_WarpBonus : m_Warp;
    if (m_Object && texture)
        GDX.SetObjectTexture(m_Object, texture);
}

void cRDropIn::Process()
{
    if ((m_Paused && *m_Paused) || !m_Active)
        return;
    // The column is opaque at progress 0.5, after 120 ticks, which is also when it lands: 20 - 120
    // * 0.15 = 2.
    m_Alpha = std::min(2.0f * m_Progress, 1.0f);
    m_Colour.a = m_Alpha;
    // Comparing the height before and after the step plays the sound in one tick only, without
    // relying on the float sum hitting 2 exactly.
    if (m_Height > RDROPIN_LANDING && m_Height + m_HeightStep <= RDROPIN_LANDING && m_PlaySound)
        m_PlaySound(RDROPIN_LANDING_SOUND);
    m_Progress += m_ProgressStep;
    if (m_Progress > 1.0f)
    {
        Stop();
        return;
    }
    m_Height += m_HeightStep;
    m_Matrix.m[13] = m_Height;
}

void cRDropIn::Stop()
{
    if (!m_Active)
        return;
    m_Active = 0;
    if (m_List && (m_Flags & RBOD_LINKED))
        m_List->Remove(this);
}
