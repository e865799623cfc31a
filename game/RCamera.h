#pragma once
// The camera node: where a view looks from and how wide.

#include "shell/RMaths.h"

class cRCamera
{
public:
    cRMatrix m_Matrix;        // rows 0 to 2 the axes, row 3 the position
    cRMatrix m_View;          // the rigid inverse of m_Matrix
    float m_FieldOfView;      // degrees
    float m_TanHalfFov;       // tan(degrees × 0.5 × 0.01745)
};
