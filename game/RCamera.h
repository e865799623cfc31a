#pragma once
// The camera node: where a view looks from and how wide. Its matrix (rows 0 to 2 the axes,
// row 3 the position) places it; it looks along its own z axis.

#include "game/RBod.h"

class cRCamera : public cRBodMatrix
{
public:
    cRMatrix m_View;          // the rigid inverse of m_Matrix
    float m_FieldOfView;      // degrees
    float m_TanHalfFov;       // tan(degrees × 0.5 × 0.01745)
};
