// The completion test that ends a level, and the counts of what is still missing.

#include "play/RPlayScreen.h"

bool cRPlayScreen::IsLevelComplete() { return false; }
void cRPlayScreen::UpdateCompletion(bool /*snap*/) { m_CompletionFraction = 0.0f; }
int cRPlayScreen::TestStaryFormation() { return -1; }

bool cRPlayScreen::EffectBallsIdle() const
{
    for (const cRBall& ball : m_EffectBalls)
        if (ball.m_State != RBALL_NONE)
            return false;
    return true;
}
