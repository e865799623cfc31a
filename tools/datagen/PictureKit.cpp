/*
 * Gives a repeating set of eight colours and paints a sky backdrop, a gradient with soft white
 * glows over it.
 */
#include "PictureKit.h"

#include <cmath>

cColour CrowdColour(int i)
{
    static const cColour kCrowd[] = {
        {0.20f, 0.45f, 1.00f, 1}, {0.25f, 0.85f, 0.30f, 1}, {1.00f, 0.45f, 0.75f, 1}, {0.65f, 0.30f, 0.95f, 1},
        {0.95f, 0.20f, 0.20f, 1}, {1.00f, 0.85f, 0.20f, 1}, {0.20f, 0.85f, 0.90f, 1}, {0.60f, 0.60f, 0.62f, 1},
    };
    // The remainder of a negative i can be negative, so 8 is added: -1 gives 7.
    return kCrowd[((i % 8) + 8) % 8];
}

void Sky(cCanvas& canvas, const cColour& top, const cColour& horizon)
{
    for (int y = 0; y < canvas.Height(); y++)
    {
        float t = float(y) / float(canvas.Height() - 1);
        // Squaring t keeps the top colour longer: halfway down only a quarter of the horizon is
        // mixed in.
        cColour c = Mix(top, horizon, t * t);
        for (int x = 0; x < canvas.Width(); x++)
            canvas.At(x, y) = c;
    }
    for (int i = 0; i < 9; i++)
    {
        float cx = std::fmod(float(i) * 173.0f + 40.0f, float(canvas.Width()));
        float cy = float(canvas.Height()) * (0.15f + 0.07f * float(i % 4));
        for (int k = 0; k < 4; k++)
            canvas.Glow(cx + float(k) * 22.0f, cy + float(k % 2) * 6.0f, 38.0f, {1, 1, 1, 0.35f}, 1.5f);
    }
}
