#pragma once
// Operations shared by the mesh builders; each takes the mesh first.

#include "shell/RMaths.h"

class cRObject;

// Stretches a unit mesh (one reaching from -0.5 to 0.5) to reach from -0.5 to size + 0.5:
// every vertex with x above 0 gets x = size.x + 0.5, every one with z above 0 gets
// z = size.z + 0.5; y stays. An uploaded mesh is changed in its vertex buffer, another one
// in its vertex array.
void ObjectProcStretchToSize(cRObject* object, const cRVector& size);
