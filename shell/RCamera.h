#pragma once
// The camera node: where a view looks from and how wide. Its matrix (rows 0 to 2 the axes,
// row 3 the position) places it; it looks along its own z axis.

#include "shell/RBod.h"

#include <cmath>

// The game's degrees-to-radians factor, a little under π/180; fields of view are tuned to it.
#define RCAMERA_DEGREES 0.01745f

class cRCamera : public cRBodMatrix
{
public:
    void SetFieldOfView(float degrees)
    {
        m_FieldOfView = degrees;
        m_TanHalfFov = std::tan(degrees * 0.5f * RCAMERA_DEGREES);
    }

    cRMatrix m_View;          // the rigid inverse of m_Matrix
    float m_FieldOfView;      // degrees
    float m_TanHalfFov;       // tan(degrees × 0.5 × 0.01745)
};
