#include "shell/RPointer.h"

cRPointerSlot gPointerSlots[2];
uint8_t gCursorInside = 0;
