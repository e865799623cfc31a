#pragma once
// A burst of level sprites round a point: debris of a blast or a break, each sprite placed
// at random within the spread, sized at random between the two sizes and dying at the rate.

#include "shell/RMaths.h"

class cRSprite;

void RSpriteBurst(int slot, const cRVector& at, int count, float spread, float sizeMin, float sizeMax, float lifeRate);
// One level sprite of the slot at the point, with the defaults; the caller fills in the rest.
cRSprite* RLevelSprite(int slot, const cRVector& at);

// A burst of Glimmet sprites, all made at once at a point and left to the pool. Unless a
// burst says otherwise each flies off at random (x and z within ±0.015, y 0 to 0.02, then
// the rise added, all times the spread), at alpha 0.5, turned at random and spinning one
// turn per 8 to 12 seconds, and dies below height −0.5.
struct cRGlimmetBurst
{
    int m_Slot;
    int m_Count;
    float m_Spread;
    float m_Rise;
    float m_StartSize, m_EndSize;
    float m_LifeRate;
    float m_FadeInRate;      // 0: shown at once
    float m_Spin;            // 0: the default spin; else this much a tick, signed as the angle
};
// Sprites made round at; the pool's dummy stands in for any the pool has no room for.
void RGlimmetBurst(const cRGlimmetBurst& burst, const cRVector& at);
// A default burst sprite round at with the burst's velocity; the caller adds the rest.
cRSprite* RGlimmetBurstSprite(const cRGlimmetBurst& burst, const cRVector& at);
