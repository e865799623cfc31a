#pragma once
// The play screen. For now the flag the player progress raises; the screen itself comes
// with gameplay.

#include <cstdint>

class cRPlayScreen
{
public:
    uint8_t m_NextStep;   // a progress step would be reached by the stars just won
};
