#pragma once
// The screen's tint: a current colour that eases towards a target once per world update.

#include "shell/RMaths.h"

#define RSCREENTINT_EASE 0.145f   // share of the way to the target per world update

class cRScreenTint
{
public:
    // Keeps the colour pair and starts at (1, 1, 1, 0).
    void Init(cRColour* pair);
    void Clear()
    {
        m_Target.SetRGBA(0.0f, 0.0f, 0.0f, 0.0f);
        m_Current.SetRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    }
    void Step();
    // Shows the colour now and lets it fade out.
    void Flash(const cRColour& colour);

    cRColour* m_Pair;
    cRColour m_Target;
    cRColour m_Current;
};
