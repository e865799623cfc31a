/*
 * Gives the letterbox overlay, the spin layer and the dimmer their start values: each progress
 * value at zero with its step beside it, and the two cameras set through one shared helper.
 */
#include "game/ROverlay.h"

#define ROVERLAY_FIELD_OF_VIEW 38.0f
#define ROVERLAY_TURN_STEP 0.00036547f   // 0.02094 degrees a tick

// The camera at the node's place, looking down its own z axis.
static void ResetCamera(cRCamera& camera)
{
    camera.SetFieldOfView(ROVERLAY_FIELD_OF_VIEW);
    camera.m_Matrix.SetIdentity();
    // The view is the inverse of the matrix, so it is worked out after the matrix is set.
    camera.m_View.SetRigidInverse(camera.m_Matrix);
}

void cROverlay::Reset()
{
    m_Angle = 0.0f;
    m_AngleStep = ROVERLAY_TURN_STEP;
    m_Phase = 0.0f;
    m_PhaseStep = 1.0f / 720.0f;
    m_StarFrame = 0.0f;
    m_StarFrameSpeed = 1.0f / 120.0f;
    m_Letterbox = 0.0f;
    m_LetterboxSpeed = 1.0f / 240.0f;
    m_Matrix.SetIdentity();
    ResetCamera(m_Camera);
    m_FadeIn = 0.0f;
    m_FadeInStep = 1.0f / 60.0f;
}

void cRSpinLayer::Reset()
{
    m_Angle = 0.0f;
    m_AngleStep = 0.0f;
    m_Matrix.SetIdentity();
    ResetCamera(m_Camera);
}

void cRDimmer::Reset()
{
    m_Step = 1.0f / 36.0f;
    m_Amount = 0.0f;
    m_State = 0;
    m_Strength = 1.0f;
}
