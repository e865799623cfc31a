#pragma once
// The screen camera's controller: each front-end screen has a pose the camera drifts to,
// a look-at point it turns towards and a slow orbit about a pivot. Its result is the first
// screen's own matrix, which places the screen camera.

#include "shell/RBod.h"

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
    // Orbits the pivot from the camera's pose as it stands; the main menu, the player
    // select and the level choice take their own pose at once.
    void StartOrbit(const cRVector& pivot);
    // Per tick: the field of view, the screen's pose, the orbit and the camera's matrix.
    void Process() override;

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
