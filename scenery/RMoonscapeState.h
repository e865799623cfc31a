#pragma once
// What the scenery and the screens read of the moonscape between levels: whether the
// scenery is being laid out for its moon picture and which step of that picture it is on.
// The moonscape itself (screen/RMoonscape.h) is built on this record.

#include <cstdint>

class cRMoonscapeState
{
public:
    uint8_t m_Running;           // not 0 from the moon picture's scenery until its grab
    int32_t m_MoonPictureStep;   // 0 while no moon picture is being made
};
