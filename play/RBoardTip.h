#pragma once
// The board tip of tip levels: four buttons tilt the board so that every Glimmet that can
// slides one way. While its state is not 0 it culls the terrain itself.

#include "game/RBod.h"

#include <cstdint>

class cRBorder;
class cRPlayScreen;

#define RPLAY_TIP_ARROWS 4
#define RBOARDTIP_OFF 0
#define RBOARDTIP_IDLE 1
#define RBOARDTIP_TILTING 2

class cRBoardTip
{
public:
    // At level start: idle, its arrows shown and its four buttons made.
    void Init();
    // A tilt in that direction (0 up, 1 left, 2 right, 3 down).
    void StartTip(int direction);
    // A Glimmet resting in a curved corner leaves by the corner's other side.
    void DeflectAtCorner(int x, int y, int side, int tileA, int tileB);

    int32_t m_State;            // RBOARDTIP_...
    int32_t m_Direction;
    int32_t m_Midpoint;         // set once per tilt as it passes its middle
    cRBorder* m_Buttons[4];     // left, right, up, down
    cRBodMatrix m_Arrows[RPLAY_TIP_ARROWS];
    cRPlayScreen* m_Play;
};
