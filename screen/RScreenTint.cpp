/*
 * Eases a current colour towards a target; Flash replaces the current colour and repeated Step
 * calls fade it out.
 */
#include "screen/RScreenTint.h"

void cRScreenTint::Init(cRColour* pair)
{
    m_Pair = pair;
    m_Target.SetRGBA(1.0f, 1.0f, 1.0f, 0.0f);
    m_Current.SetRGBA(1.0f, 1.0f, 1.0f, 0.0f);
}

void cRScreenTint::Step()
{
    m_Current.r += (m_Target.r - m_Current.r) * RSCREENTINT_EASE;
    m_Current.g += (m_Target.g - m_Current.g) * RSCREENTINT_EASE;
    m_Current.b += (m_Target.b - m_Current.b) * RSCREENTINT_EASE;
    // After a flash with alpha 1, alpha goes to 0.855, then about 0.731.
    m_Current.a += (m_Target.a - m_Current.a) * RSCREENTINT_EASE;
}

void cRScreenTint::Flash(const cRColour& colour)
{
    m_Current = colour;
    m_Target.SetRGBA(1.0f, 1.0f, 1.0f, 0.0f);
}
