#pragma once
// Filters that change a picture in memory before it becomes a texture, and the level
// thumbnail cut from a screen capture. All work in place on a 24- or 32-bit cRTga unless
// said otherwise; a picture of another depth is refused with an error and left alone.

#include "shell/RTga.h"

#include <cstdint>

#define RSHELL_THUMB_MASK "Sprites/ThumbAlpha.tga"
#define RSHELL_HSV_INDEX_END (-32768)   // ends the index of RShellApplyHsvTgaIndex

// A new picture of width × height and the same bits, each pixel the box average of the
// source pixels it covers (every channel capped at 253 first); the source is freed. The
// rows sampled start half a box up. A size larger than the source's picks single pixels.
// When the new picture cannot be made the error is reported and the source comes back.
cRTga* RShellResizeImage(cRTga* picture, int width, int height);

// Fills a 32-bit thumbnail (cleared by RShellInitTga) from a captured picture: the centre
// square of the capture averaged down, shaped by the alpha of the mask picture
// RSHELL_THUMB_MASK (32 bits, the thumbnail's size), and outlined: transparent pixels
// next to a shown one become (1, 1, 1) with alpha 120. Logs "Grab Tga\n". Without a usable
// mask the thumbnail is left as it was, with a warning.
void RShellMakeThumbnail(cRTga* thumbnail, const cRTga* source);

// The tone curve: each colour channel i becomes
// mask AND round(clamp((i / 255 + brightness − 0.4) × contrast + 0.4, 0, 1) × 255).
// In 32-bit pictures only pixels with alpha are changed, and a noise above 0 adds one
// random amount below noise × 255 to each such pixel's three channels.
void RShellImageLevels(cRTga* picture, float brightness, float contrast, float noise, uint8_t mask);

// Relief: each inner pixel's colour channels become (2 × itself + the pixel right and
// below − the pixel left and above) / 2, clamped; alpha and the border stay.
void RShellEmbossImage(cRTga* picture);

// Turns every pixel's hue by degrees; greys stay grey.
void RShellHueShiftImage(cRTga* picture, double degrees);

// Moves each colour channel towards the pixel's largest one: 1 leaves the picture, 0 makes
// it grey. In 32-bit pictures only pixels with alpha are changed.
void RShellSaturateImage(cRTga* picture, float amount);

// Repaints a quarter of the pixels a colour index lists (those whose entry position mod 4
// is phase), from the colour table's rows of four doubles (unused, hue, saturation,
// value), the hue turned by offset plus spread across the picture's width. An entry −n
// skips n pixels; the index ends with RSHELL_HSV_INDEX_END. The phases 0 to 3 in turn
// repaint every listed pixel once. Runs every frame, so it is silent: a picture that is not
// 32-bit is left alone, and the walk stops at the picture's last pixel.
void RShellApplyHsvTgaIndex(int phase, const int16_t* index, const double* table, cRTga* picture, double offset,
                            double spread);
