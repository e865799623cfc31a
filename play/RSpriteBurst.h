#pragma once
// A burst of level sprites round a point: debris of a blast or a break, each sprite placed
// at random within the spread, sized at random between the two sizes and dying at the rate.

#include "shell/RMaths.h"

class cRSprite;

void RSpriteBurst(int slot, const cRVector& at, int count, float spread, float sizeMin, float sizeMax, float lifeRate);
// One level sprite of the slot at the point, with the defaults; the caller fills in the rest.
cRSprite* RLevelSprite(int slot, const cRVector& at);
