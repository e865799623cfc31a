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
