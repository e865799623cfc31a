/*
 * Makes bursts of level sprites from the sprite manager, with RLevelSprite giving both kinds their
 * flags, place and white colour. RSpriteBurst scatters the starting places by the spread, while
 * RGlimmetBurst starts its sprites at the one point and lets the spread scale their velocity. No
 * owner pointer is passed for the sprites, so nothing here follows them once they are made.
 */
#include "play/RSpriteBurst.h"

#include "gdx/RSprite.h"
#include "shell/RRandom.h"

#define RBURST_LAYER 1
#define RBURST_FLAGS (RSPRITE_LEVEL | RSPRITE_FADE | RSPRITE_NO_DEPTH_WRITE)

cRSprite* RLevelSprite(int slot, const cRVector& at)
{
    cRSprite* sprite = gSpriteManager.NewSprite(RBURST_LAYER, slot, nullptr);
    sprite->m_Flags |= RBURST_FLAGS;
    sprite->m_Position = at;
    sprite->m_PreviousPosition = at;
    sprite->m_Colour.SetWhite();
    return sprite;
}

void RSpriteBurst(int slot, const cRVector& at, int count, float spread, float sizeMin, float sizeMax, float lifeRate)
{
    for (int i = 0; i < count; i++)
    {
        cRVector p = {at.x + RShellRandomSigned(spread), at.y + RShellRandomSigned(spread), at.z + RShellRandomSigned(spread)};
        cRSprite* sprite = RLevelSprite(slot, p);
        sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = sizeMin + RShellRandomFloat(sizeMax - sizeMin);
        sprite->m_LifeStep = lifeRate;
        sprite->m_Spin = RShellRandomSigned(0.05f);
    }
}

#define RBURST_DRIFT 0.015f
#define RBURST_LIFT 0.02f
#define RBURST_ALPHA 0.5f
#define RBURST_FLOOR -0.5f
#define RBURST_PI 3.1415927f
#define RBURST_TWO_PI 6.2831855f

cRSprite* RGlimmetBurstSprite(const cRGlimmetBurst& burst, const cRVector& at)
{
    cRSprite* sprite = RLevelSprite(burst.m_Slot, at);
    float spread = burst.m_Spread;
    // With a spread of 2 and a rise of 0.01, the upward velocity lies between 0.02 and 0.06.
    sprite->m_Velocity = {RShellRandomSigned(RBURST_DRIFT) * spread,
                          (RShellRandomFloat(RBURST_LIFT) + burst.m_Rise) * spread,
                          RShellRandomSigned(RBURST_DRIFT) * spread};
    sprite->m_Gravity = 0.0f;
    sprite->m_StartSize = sprite->m_Size = burst.m_StartSize;
    sprite->m_EndSize = burst.m_EndSize;
    sprite->m_Colour.a = RBURST_ALPHA;
    sprite->m_LifeStep = burst.m_LifeRate;
    sprite->m_DelayStep = burst.m_FadeInRate;
    sprite->m_Angle = RShellRandomSigned(RBURST_PI);
    // The angle has to be set before this, as its sign picks the direction of a burst's own spin.
    // The default spin is positive whatever the angle, between 2π/720 and 2π/480, about 0.0087 to
    // 0.0131.
    if (burst.m_Spin != 0.0f)
        sprite->m_Spin = sprite->m_Angle < 0.0f ? -burst.m_Spin : burst.m_Spin;
    else
        sprite->m_Spin = RBURST_TWO_PI / ((8.0f + RShellRandomFloat(4.0f)) * 60.0f);
    sprite->m_Floor = RBURST_FLOOR;
    return sprite;
}

void RGlimmetBurst(const cRGlimmetBurst& burst, const cRVector& at)
{
    for (int i = 0; i < burst.m_Count; i++)
        RGlimmetBurstSprite(burst, at);
}
