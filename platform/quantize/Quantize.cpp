/*
 * Reduces a picture to a palette with libimagequant, swapping between the caller's blue-first
 * order and the library's red-first one on the way in and out. Each library object is released on
 * every path after its creation.
 */
#include "platform/quantize/Quantize.h"

#include <libimagequant.h>

#include <cstring>
#include <vector>

int QuantizePicture(const uint8_t* pixels, int width, int height, uint8_t* palette, uint8_t* indices)
{
    // Done before the first early return, so even a failed call leaves a defined palette.
    memset(palette, 0, QUANTIZE_COLOURS * 3);
    if (width <= 0 || height <= 0)
        return 0;
    const size_t count = size_t(width) * size_t(height);
    // The library reads red, green, blue, alpha; every pixel counts as opaque.
    std::vector<uint8_t> rgba(count * 4);
    for (size_t i = 0; i < count; i++)
    {
        rgba[i * 4 + 0] = pixels[i * 4 + 2];
        rgba[i * 4 + 1] = pixels[i * 4 + 1];
        rgba[i * 4 + 2] = pixels[i * 4 + 0];
        rgba[i * 4 + 3] = 255;
    }
    liq_attr* attr = liq_attr_create();
    if (!attr)
        return 0;
    int made = 0;
    liq_set_max_colors(attr, QUANTIZE_COLOURS);
    // The image refers to rgba without copying it, so the vector must outlive it.
    liq_image* image = liq_image_create_rgba(attr, rgba.data(), width, height, 0);
    liq_result* result = nullptr;
    if (image && liq_image_quantize(image, attr, &result) == LIQ_OK)
    {
        // Small pictures keep their edges: no dithering noise.
        liq_set_dithering_level(result, 0.0f);
        if (liq_write_remapped_image(result, image, indices, count) == LIQ_OK)
        {
            // Read after the remapping, which may still adjust the colours. The palette belongs to
            // result and is copied before that is destroyed.
            const liq_palette* colours = liq_get_palette(result);
            made = int(colours->count);
            for (int i = 0; i < made; i++)
            {
                palette[i * 3 + 0] = colours->entries[i].b;
                palette[i * 3 + 1] = colours->entries[i].g;
                palette[i * 3 + 2] = colours->entries[i].r;
            }
        }
        liq_result_destroy(result);
    }
    if (image)
        liq_image_destroy(image);
    liq_attr_destroy(attr);
    return made;
}
