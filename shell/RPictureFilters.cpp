/*
 * Changes Targa pictures in memory: resizing, level thumbnails, levels, relief, hue, saturation
 * and colouring from an HSV table. The functions work independently on packed pixels stored blue,
 * green, red and, at 32 bits, alpha, and share the helpers that address pixels and bring results
 * into byte range. Working copies come from the tracked allocator and are released before the
 * function returns. Resizing differs from the rest in that it replaces the picture, so its caller
 * must go on with the returned pointer.
 */
#include "shell/RPictureFilters.h"

#include "shell/RHsv.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Every sample channel is capped here before it is averaged.
    const int kChannelCap = 253;

    // The callers touch three or more channels per pixel, which other depths do not have. After a
    // false they leave without changing anything.
    bool TrueColour(const cRTga* picture, const char* filter)
    {
        if (picture->Bits() == 24 || picture->Bits() == 32)
            return true;
        RShellError("%s needs a 24- or 32-bit picture, not %i bits", filter, picture->Bits());
        return false;
    }

    // Rows follow each other without padding. The coordinates are not checked here, so callers
    // keep them inside the picture.
    uint8_t* PixelAt(cRTga* picture, int x, int y)
    {
        return picture->Pixels() + (size_t(y) * picture->Width() + x) * (picture->Bits() / 8);
    }

    const uint8_t* PixelAt(const cRTga* picture, int x, int y)
    {
        return picture->Pixels() + (size_t(y) * picture->Width() + x) * (picture->Bits() / 8);
    }

    uint8_t ClampByte(long value) { return uint8_t(std::clamp(value, 0L, 255L)); }

    uint8_t RoundByte(double value) { return ClampByte(std::lround(value)); }

    // Drops the fraction where RoundByte rounds: 254.6 gives 254 here and 255 there. Clamping
    // comes before the cast, because casting a double outside the byte range is undefined.
    uint8_t TruncateByte(double value) { return uint8_t(std::clamp(value, 0.0, 255.0)); }

    size_t PixelCount(const cRTga* picture) { return size_t(picture->Width()) * picture->Height(); }
}

// Averages a box of source pixels for each new pixel. On success the old picture is freed; on
// failure it is returned unchanged, so the result is the caller's picture either way.
cRTga* RShellResizeImage(cRTga* picture, int width, int height)
{
    if (!TrueColour(picture, "Resizing"))
        return picture;
    cRTga* resized = RShellNewTga(width, height, picture->Bits());
    if (!resized)
    {
        RShellError("Cannot resize a picture of %i x %i to %i x %i", picture->Width(), picture->Height(), width, height);
        return picture;
    }
    int sourceWidth = picture->Width();
    int sourceHeight = picture->Height();
    int channels = picture->Bits() / 8;
    float sx = float(sourceWidth) / float(width);
    float sy = float(sourceHeight) / float(height);
    // Shrinking 100 columns to 40 gives a step of 2.5 and a box of 2. Enlarging gives a step below
    // 1, and the box of 1 then copies single pixels.
    int boxWidth = std::max(1, int(sx));
    int boxHeight = std::max(1, int(sy));
    // Wide sums: a box of a 4096 x 4096 picture shrunk to one pixel passes 2^31.
    int64_t samples = int64_t(boxWidth) * boxHeight;
    for (int i = 0; i < width; i++)
    {
        int cx = int(std::min(float(i) * sx, float(sourceWidth - 1)));
        for (int j = 0; j < height; j++)
        {
            int cy = int(std::min(sy / 2 + float(j) * sy, float(sourceHeight - 1)));
            int64_t sums[4] = {0, 0, 0, 0};
            for (int k = 0; k < boxWidth; k++)
                for (int n = 0; n < boxHeight; n++)
                {
                    // A box that reaches over the edge repeats the last row or column, so the
                    // sample count stays right. With 8 rows shrunk to 2, the second box starts at
                    // row 6 and reads 6, 7, 7, 7.
                    const uint8_t* p = PixelAt(picture, std::min(cx + k, sourceWidth - 1), std::min(cy + n, sourceHeight - 1));
                    for (int c = 0; c < channels; c++)
                        sums[c] += std::min(int(p[c]), kChannelCap);
                }
            uint8_t* out = PixelAt(resized, i, j);
            for (int c = 0; c < channels; c++)
                out[c] = uint8_t(sums[c] / samples);
        }
    }
    RShellFree(picture);
    return resized;
}

// Samples a centred part of the source, takes the alpha from the mask picture and then draws an
// outline around the shape. All checks and allocations come before the first write, so a refusal
// leaves the thumbnail as it was.
void RShellMakeThumbnail(cRTga* thumbnail, const cRTga* source)
{
    RShellLog("Grab Tga\n");
    if (thumbnail->Bits() != 32)
    {
        RShellError("A thumbnail must be a 32-bit picture, not %i bits", thumbnail->Bits());
        return;
    }
    if (!TrueColour(source, "The thumbnail"))
        return;
    int tw = thumbnail->Width();
    int th = thumbnail->Height();
    cRTga* mask = RShellLoadTga(RSHELL_THUMB_MASK);
    if (mask && (mask->Bits() != 32 || mask->Width() != tw || mask->Height() != th))
    {
        RShellWarning("%s must be a 32-bit picture of %i x %i", RSHELL_THUMB_MASK, tw, th);
        RShellFree(mask);
        mask = nullptr;
    }
    // Without a usable mask no outline is allocated, so the one test below covers both failures.
    cRTga* outline = mask ? RShellNewTga(tw, th, 32) : nullptr;
    if (!outline)
    {
        RShellWarning("No level thumbnail made: its mask %s cannot be used", RSHELL_THUMB_MASK);
        RShellFree(mask);
        return;
    }

    int sourceWidth = source->Width();
    int sourceHeight = source->Height();
    float d = float(sourceHeight) / float(th);
    // A capture smaller than the thumbnail still gives every pixel one sample.
    int box = std::max(1, int(d));
    // For a 640 x 480 source and a thumbnail 120 high, d is 4 and the first sample is at column
    // 82, row 2: the middle of the first 4 x 4 cell of the centred square, which starts at column
    // 80.
    float startX = float(sourceWidth - sourceHeight + d) / 2;
    float startY = d / 2;
    // Wide captures are squeezed towards their centre so the level keeps its proportions.
    float aspect = float(sourceWidth) / float(sourceHeight);
    int halfWidth = sourceWidth / 2;
    for (int i = 0; i < tw; i++)
    {
        int e = int(std::clamp(startX + float(i) * d, 0.0f, float(sourceWidth - 1)));
        for (int j = 0; j < th; j++)
        {
            int f = int(std::clamp(startY + float(j) * d, 0.0f, float(sourceHeight - 1)));
            int sums[3] = {0, 0, 0};
            for (int k = 0; k < box; k++)
            {
                // At 4:3 the factor aspect * 0.75 is 1 and columns stay put. At 16:9 it is 1.33,
                // so a sample 300 columns from the centre is read 400 columns away.
                int column = int(float(halfWidth) + aspect * float(e + k - halfWidth) * 0.75f);
                column = std::clamp(column, 0, sourceWidth - 1);
                for (int n = 0; n < box; n++)
                {
                    // Source and thumbnail rows are both counted from the last one, so the picture
                    // is not turned over.
                    int row = std::clamp(sourceHeight - 1 - (f + n), 0, sourceHeight - 1);
                    const uint8_t* p = PixelAt(source, column, row);
                    for (int c = 0; c < 3; c++)
                        sums[c] += std::min(int(p[c]), kChannelCap);
                }
            }
            uint8_t* out = PixelAt(thumbnail, i, th - 1 - j);
            int blue = std::clamp(sums[0] / (box * box), 0, kChannelCap);
            int green = std::clamp(sums[1] / (box * box), 0, kChannelCap);
            int red = std::clamp(sums[2] / (box * box), 0, kChannelCap);
            // A pixel whose averages are all 0 counts as background and becomes fully transparent,
            // whatever the mask says.
            if (blue > 0 || green > 0 || red > 0)
            {
                out[0] = uint8_t(blue);
                out[1] = uint8_t(green);
                out[2] = uint8_t(red);
                out[3] = uint8_t(std::min(int(PixelAt(mask, i, th - 1 - j)[3]), kChannelCap));
            }
            else
                memset(out, 0, 4);
        }
    }

    // Outline: the transparent pixels touching the shape, judged on the picture as it was
    // before any of them changed.
    memcpy(outline->Pixels(), thumbnail->Pixels(), PixelCount(thumbnail) * 4);
    for (int y = 0; y < th; y++)
        for (int x = 0; x < tw; x++)
        {
            if (PixelAt(outline, x, y)[3] != 0)
                continue;
            // Diagonal neighbours do not count. The copy is needed because a new outline pixel has
            // alpha 120 and, read back, would count as shape and spread the outline further.
            bool touches = (x > 0 && PixelAt(outline, x - 1, y)[3] != 0) ||
                           (y > 0 && PixelAt(outline, x, y - 1)[3] != 0) ||
                           (x < tw - 1 && PixelAt(outline, x + 1, y)[3] != 0) ||
                           (y < th - 1 && PixelAt(outline, x, y + 1)[3] != 0);
            if (touches)
            {
                uint8_t* out = PixelAt(thumbnail, x, y);
                out[0] = out[1] = out[2] = 1;
                out[3] = 120;
            }
        }
    RShellFree(outline);
    RShellFree(mask);
}

void RShellImageLevels(cRTga* picture, float brightness, float contrast, float noise, uint8_t mask)
{
    if (!TrueColour(picture, "The levels filter"))
        return;
    uint8_t table[256];
    for (int i = 0; i < 256; i++)
    {
        // 0.4 is the pivot of the contrast. With brightness 0 and contrast 1.5, byte 102 (0.4)
        // stays 102 and byte 204 (0.8) becomes 255.
        float v = (float(i) * 0.003921569f + brightness - 0.4f) * contrast + 0.4f;
        // The mask clears bits of the result; 0xF0 leaves 16 levels per channel.
        table[i] = uint8_t(mask & RoundByte(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    size_t count = PixelCount(picture);
    uint8_t* p = picture->Pixels();
    // Without alpha every byte is a colour, so the table runs straight over them; noise is not
    // applied at this depth.
    if (picture->Bits() == 24)
    {
        for (size_t i = 0; i < count * 3; i++)
            p[i] = table[p[i]];
        return;
    }
    int noiseRange = int(noise * 255.0f);
    for (size_t i = 0; i < count; i++, p += 4)
    {
        if (p[3] == 0)
            continue;
        for (int c = 0; c < 3; c++)
            p[c] = table[p[c]];
        if (noise != 0)
        {
            // One shift for all three channels makes the grain vary in brightness rather than in
            // colour.
            int e = RShellRandomInt(noiseRange);
            for (int c = 0; c < 3; c++)
                p[c] = ClampByte(long(p[c]) + e);
        }
    }
}

void RShellEmbossImage(cRTga* picture)
{
    if (!TrueColour(picture, "The relief filter"))
        return;
    uint32_t size = picture->Size();
    cRTga* copy = static_cast<cRTga*>(RShellAlloc(size, "NOT GIVEN"));
    if (!copy)
        return;
    // The copy takes the picture's head as well as its pixels, since PixelAt asks it for its width
    // and depth. Reading from the picture itself would mix in the row above, which is already
    // changed.
    memcpy(copy, picture, size);
    // The outermost pixels lack a diagonal neighbour and stay as they are.
    for (int y = 1; y < picture->Height() - 1; y++)
        for (int x = 1; x < picture->Width() - 1; x++)
        {
            const uint8_t* centre = PixelAt(copy, x, y);
            const uint8_t* lit = PixelAt(copy, x + 1, y - 1);
            const uint8_t* shaded = PixelAt(copy, x - 1, y + 1);
            uint8_t* out = PixelAt(picture, x, y);
            // Equal neighbours cancel out and leave the centre as it was. With centre 100, lit 140
            // and shaded 60 the result is 140.
            for (int c = 0; c < 3; c++)
                out[c] = ClampByte((2L * centre[c] + lit[c] - shaded[c]) / 2);
        }
    RShellFree(copy);
}

void RShellHueShiftImage(cRTga* picture, double degrees)
{
    if (!TrueColour(picture, "The hue filter"))
        return;
    size_t count = PixelCount(picture);
    int step = picture->Bits() / 8;
    uint8_t* p = picture->Pixels();
    for (size_t i = 0; i < count; i++, p += step)
    {
        double h, s, v;
        RShellRgbToHsv(p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, h, s, v);
        // One turn is corrected at most, so degrees should lie between -360 and 360: 300 + 90
        // gives 30.
        h += degrees;
        if (h >= 360)
            h -= 360;
        else if (h < 0)
            h += 360;
        double r, g, b;
        RShellHsvToRgb(r, g, b, h, s, v);
        p[0] = RoundByte(b * 255);
        p[1] = RoundByte(g * 255);
        p[2] = RoundByte(r * 255);
    }
}

void RShellSaturateImage(cRTga* picture, float amount)
{
    if (amount == 1.0f || !TrueColour(picture, "The saturation filter"))
        return;
    size_t count = PixelCount(picture);
    int step = picture->Bits() / 8;
    uint8_t* p = picture->Pixels();
    for (size_t i = 0; i < count; i++, p += step)
    {
        if (step == 4 && p[3] == 0)
            continue;
        // Channels move towards or away from the largest one, which itself stays. Amount 0.5 turns
        // 200, 100, 50 into 200, 150, 125; amount 0 gives a grey of 200.
        int m = std::max({p[0], p[1], p[2]});
        for (int c = 0; c < 3; c++)
            p[c] = RoundByte(m + double(amount) * (p[c] - m));
    }
}

// Walks an index list alongside the pixels: a negative entry skips that many pixels, any other
// names the table row that colours one pixel. Alpha is not touched.
void RShellApplyHsvTgaIndex(int phase, const int16_t* index, const double* table, cRTga* picture, double offset,
                            double spread)
{
    size_t count = PixelCount(picture);
    if (picture->Bits() != 32 || count == 0)
        return;
    int width = picture->Width();
    size_t p = 0;
    int x = 0;
    // The end value is tested before the sign, so it is not taken for a skip or a row.
    for (int position = 0; index[position] != RSHELL_HSV_INDEX_END; position++)
    {
        int entry = index[position];
        if (entry < 0)
        {
            p += size_t(-entry);
            // A skip may cross rows: at column 8 of 10, entry -5 leads to column 3.
            x = (x - entry) % width;
            continue;
        }
        if (p >= count)
            return;
        // The phase is matched against the place in the list, skips included, so a call recolours
        // about a quarter of the entries and phases 0 to 3 together cover them all.
        if ((position & 3) == phase)
        {
            const double* row = table + 4 * entry;
            double hue = row[1] + offset + x * spread / width;
            // Brings any number of turns into one: -30 becomes 330 and 750 becomes 30.
            hue -= 360.0 * std::floor(hue / 360.0);
            double r, g, b;
            RShellHsvToRgb(r, g, b, hue, row[2], row[3]);
            uint8_t* out = picture->Pixels() + p * 4;
            out[0] = TruncateByte(b * 255);
            out[1] = TruncateByte(g * 255);
            out[2] = TruncateByte(r * 255);
        }
        // Pixels left to another phase are counted too, or the list and the picture would drift
        // apart.
        p++;
        if (++x >= width)
            x = 0;
    }
}
