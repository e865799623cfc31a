#pragma once
// The capture of the level's backdrop picture while the level is shown.

#include <cstdint>

struct cRBackdropCapture
{
    int32_t m_Kind;             // 1 artistic, 2 rendered
};
