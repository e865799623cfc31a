#pragma once
// The screen's tint: a current colour that eases towards a target once per world update.

#include "shell/RMaths.h"

class cRScreenTint
{
public:
    void Clear()
    {
        m_Target.SetRGBA(0.0f, 0.0f, 0.0f, 0.0f);
        m_Current.SetRGBA(0.0f, 0.0f, 0.0f, 0.0f);
    }

    cRColour m_Target;
    cRColour m_Current;
};
