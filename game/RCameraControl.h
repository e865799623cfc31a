#pragma once
// The screen camera's controller: orbit, zoom and drift of the screen's placement. Its
// record and reset so far; its per-tick work comes with the scene's camera poses.

#include "game/RBod.h"

#include <cstdint>

class cRCameraControl : public cRBod
{
public:
    cRCameraControl() : m_Mode(0), m_OrbitAngle(0.0f), m_OrbitRotation(0.0f), m_OrbitSpeed(0.0f) {}

    // Idle, the orbit stopped where it stands at no angle.
    void Reset()
    {
        m_Mode = 0;
        m_OrbitAngle = 0.0f;
        m_OrbitRotation = 0.0f;
        m_OrbitSpeed = 0.0f;
    }

    cRMatrix m_Pose;            // current pose
    cRMatrix m_TargetPose;      // its translation is the target camera position
    int32_t m_Mode;             // 0 idle, 2 orbiting
    float m_OrbitAngle;
    float m_OrbitRotation;      // the angle actually applied
    float m_OrbitSpeed;         // per tick
    cRVector m_Pivot;           // the point the orbit turns about
    cRVector m_LookAt;
    cRVector m_LookAtTarget;
};
