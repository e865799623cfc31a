#pragma once
// What the scenery and the screens read of the moonscape between level sets: whether its
// screen is up and whether it is making its moon picture. The moonscape screen itself
// (screen/RMoonscape.h) is built on this record.

#include <cstdint>

class cRMoonscapeState
{
public:
    uint8_t m_Running;           // not 0 while the moon screen is shown
    int32_t m_MoonPictureStep;   // 0 while no moon picture is being made
};
