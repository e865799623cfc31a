#pragma once
// Drawing pieces that several families of pictures share.

#include "Canvas.h"

constexpr float kPi = 3.14159265f;

// The colours of the crowd of Glimmets the splash pictures show (eight of them).
cColour CrowdColour(int i);

// A sky from the top colour to the horizon colour with a few soft clouds.
void Sky(cCanvas& canvas, const cColour& top, const cColour& horizon);
