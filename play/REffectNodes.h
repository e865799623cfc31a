#pragma once
// Small nodes of the in-level effects that the grid's squares carry. For now the values
// the grid sets; their per-tick work comes with the effects themselves.

#include "game/RBod.h"

#include <cstdint>

// The fade over a square's home.
class cRFadeNode : public cRBodMatrix
{
public:
    cRFadeNode() : m_Value(0.0f) {}

    float m_Value;
};

// A square's script marker: it turns, and keeps the marker's script slot.
class cRCellActor : public cRBodMatrix
{
public:
    cRCellActor() : m_Angle(0.0f), m_AngleStep(0.0f), m_ScriptSlot(0) {}

    float m_Angle;
    float m_AngleStep;
    int32_t m_ScriptSlot;   // 1 to 24, 0 for none
};

class cRSquare;

// The stone-break effect. For now a break leaves the stone where it is and nothing is
// ever breaking; the chunks, the removal and the spreading come with the in-level effects.
class cRCellEffectB : public cRBodMatrix
{
public:
    static void StartBreak(cRSquare& square) { (void)square; }
    static bool AnyActive() { return false; }
};
