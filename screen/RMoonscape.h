#pragma once
// The moonscape between level sets, on the record of it the scenery reads. The screen
// itself, and the moon picture it renders, come with the front end.

#include "scenery/RMoonscapeState.h"

class cRMoonscape : public cRMoonscapeState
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
};
