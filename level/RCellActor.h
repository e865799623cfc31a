#pragma once
// A square's script trigger marker: the square's marker node. It keeps the rocking of the
// floating marker sprite, and for the orb triggers the orb's sparkles, going; the square
// holds the sprite and its copy of the marker's script slot.
//
// The node lives with the square that holds it; its rocking and its trigger's ring are
// gameplay's, in play/RCellActor.cpp.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRSquare;

#define RCELLACTOR_ORB_FIRST 4          // trigger types 4 to 11 float an orb
#define RCELLACTOR_ORB_LAST 11
#define RCELLACTOR_ROCK 0.05f           // the sprite's rocking either way
#define RCELLACTOR_ORB_SCALE 0.7f

class cRCellActor : public cRBodMatrix
{
public:
    cRCellActor() : m_Angle(0.0f), m_AngleStep(0.0f), m_ScriptSlot(0), m_Square(nullptr) {}

    // Per tick: rocks the marker sprite and throws an orb trigger's sparkle.
    void Process() override;

    float m_Angle;
    float m_AngleStep;
    int32_t m_ScriptSlot;   // 1 to 24, 0 for none
    cRSquare* m_Square;     // the square whose marker this is
};

// The ring of 48 sparks a trigger throws when it fires, with sound 112; the sprite is the
// star's for trigger types 1 and 2 and the orb's for the others.
void ThrowTriggerRing(cRSquare& square, int triggerType);
