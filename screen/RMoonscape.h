#pragma once
// The moonscape between level sets. For now the two values the scenery reads; the screen
// itself, and the moon picture it renders, come with the front end.

#include <cstdint>

class cRMoonscape
{
public:
    // The moon mesh comes with the moonscape itself.
    void Init() {}
    // The moonscape itself comes with the front end: it never shows, so a level starts at
    // once.
    void Start() {}
    void Process() {}
    void SetLevelName(const char* /*name*/) {}
    bool IsActive() const { return false; }

    uint8_t m_Running;           // not 0 while the moon screen is shown
    int32_t m_MoonPictureStep;   // 0 while no moon picture is being made
};
