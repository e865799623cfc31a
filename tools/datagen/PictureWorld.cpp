/*
 * Appends the recipes for the world's pictures: a row holds an output path, a size and a function
 * that paints a canvas when it is run, so adding rows paints nothing. The drawing functions build
 * on a small base of hashed noise, cell patterns and colour mixing. Fixed seeds feed the hash, so
 * a recipe gives the same pixels on each run. Tables of looks supply colours and styles, and a
 * row's place in its table often sets its number or seed. The recipes share one piece of state,
 * the world atlases, which are painted at first use and then kept for the other pieces of that
 * world.
 */
#include "PictureKit.h"
#include "Recipes.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <string>
#include <memory>

// Pictures of models, world materials, scenery items and backdrops. Materials that a mesh
// repeats are drawn from noise that wraps at the picture's edges, so they tile.

namespace
{
    // Limits a value to 0..1. Most masks below rely on it: a distance is scaled so that it
    // overshoots both ends, and the cut at 0 and 1 leaves a flat inside, a flat outside and a
    // short soft edge between them.
    float Clamp(float v) { return std::min(1.0f, std::max(0.0f, v)); }
    // Eases t from 0 to 1 with no slope at either end, so neighbouring noise cells meet without a
    // visible crease. It expects t in 0..1; for example 0.25 gives 0.0625 * 2.5 = 0.156.
    float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
    // Floor rounds down, so the result is not negative even for negative input: -0.25 gives 0.75.
    // Patterns over u - v depend on this, as that difference is negative in half of the picture.
    float Fract(float v) { return v - std::floor(v); }

    // The source of all randomness here: the same cell and seed give the same bits, with no
    // generator state to keep. Changing a constant changes the noise-based pictures.
    uint32_t Hash(int x, int y, int seed)
    {
        // The sums are done unsigned because they are meant to overflow; unsigned wrapping is
        // defined, signed overflow is not. Negative coordinates convert to large unsigned values
        // and are still distinct.
        uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        // Folds the high bits into the low ones, since Random01 keeps just the low 24 bits.
        return h ^ (h >> 16);
    }

    // A float holds 24-bit integers exactly, so no rounding happens before the division. Both ends
    // can occur: the result may be 0 and it may be exactly 1, so code that turns it into an index
    // has to allow for 1.
    float Random01(int x, int y, int seed) { return float(Hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF); }

    // The remainder in C++ takes the sign of the left operand, so the period is added and the
    // remainder taken again: -1 with period 8 gives -1, then 7, then 7. The period must be
    // positive.
    int Wrap(int i, int period) { return ((i % period) + period) % period; }

    // Value noise repeating every period cells.
    float Noise(float x, float y, int period, int seed)
    {
        // Floor is needed here, as a plain cast rounds towards zero. At x = -0.25 the cell must be
        // -1 with a fraction of 0.75, not cell 0 with a negative fraction.
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
        // The corner numbers are wrapped before they are hashed. With period 8, x = 7.5 blends
        // corner 7 with corner 0, which is also what the left edge starts from, so the two edges
        // meet.
        float a = Random01(Wrap(x0, period), Wrap(y0, period), seed);
        float b = Random01(Wrap(x0 + 1, period), Wrap(y0, period), seed);
        float c = Random01(Wrap(x0, period), Wrap(y0 + 1, period), seed);
        float d = Random01(Wrap(x0 + 1, period), Wrap(y0 + 1, period), seed);
        // Blending along x and then y, multiplied out. With fx and fy both 1 the terms cancel down
        // to d, with both 0 they leave a, so the result stays within the range of the four
        // corners.
        return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
    }

    // Fractal noise over the unit square that tiles; u and v run from 0 to 1.
    float Fbm(float u, float v, int period, int octaves, int seed)
    {
        // total gathers the weights actually used, so the sum can be brought back to 0..1 whatever
        // the number of octaves. That number must be at least 1, or the last line divides zero by
        // zero.
        float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
        for (int o = 0; o < octaves; o++)
        {
            // The seed moves by 31 per octave so the finer layers do not repeat the corner values
            // of the coarse one.
            sum += amplitude * Noise(u * float(period), v * float(period), period, seed + o * 31);
            total += amplitude;
            amplitude *= 0.5f;
            // The same period serves as scale and as wrap length, so after doubling a layer still
            // spans a whole number of cells and tiles. Period 4 with 3 octaves uses 4, 8 and 16
            // cells with weights 0.5, 0.25 and 0.125, and total is 0.875.
            period *= 2;
        }
        return sum / total;
    }

    // The distance from (u, v) to the nearest and the second nearest of one random point per
    // cell of an n x n grid that wraps, in cells; *cell gets the nearest point's cell number.
    void Cells(float u, float v, int n, int seed, float* nearest, float* second, int* cell)
    {
        // From here on distances are in cells, not in picture widths, so the thresholds the
        // callers compare with scale with n.
        float x = u * float(n), y = v * float(n);
        int cx = int(std::floor(x)), cy = int(std::floor(y));
        *nearest = *second = 1e9f;
        // Looking at the point's own cell and its eight neighbours is the whole search. A point
        // two cells off is at least 1.15 cells away, because the jitter below keeps points 0.15
        // from their cell's border.
        for (int j = -1; j <= 1; j++)
            for (int i = -1; i <= 1; i++)
            {
                // The wrapped number picks the random values and the unwrapped one places the
                // point. A cell beyond the right edge is thus a copy of the first column moved
                // over by n, which is what makes the pattern tile.
                int gx = Wrap(cx + i, n), gy = Wrap(cy + j, n);
                // The jitter puts the point between 0.15 and 0.85 of its cell, so two points of
                // neighbouring cells keep at least 0.3 cells between them along the axis they
                // differ in.
                float px = float(cx + i) + 0.15f + 0.7f * Random01(gx, gy, seed);
                float py = float(cy + j) + 0.15f + 0.7f * Random01(gx, gy, seed + 7);
                float d = std::hypot(x - px, y - py);
                // A new nearest point pushes the old one down to second. The first candidate beats
                // the starting 1e9, so *cell is set on return; its number runs from 0 to n * n - 1
                // and is the same on both sides of a picture edge.
                if (d < *nearest)
                {
                    *second = *nearest;
                    *nearest = d;
                    *cell = gy * n + gx;
                }
                else if (d < *second)
                    *second = d;
            }
    }

    cColour Rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

    // The white takes over c's alpha, so the mix is between two colours of equal alpha and
    // lightening does not make a see-through colour denser.
    cColour Lighten(const cColour& c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }

    // Sets every pixel from its centre's (u, v) in 0..1.
    template <class F> void Paint(cCanvas& canvas, F colourAt)
    {
        // The result is written over the pixel, not blended, so an alpha from colourAt is stored
        // as it is and earlier drawing is lost. Pixel centres keep u and v strictly inside 0..1: a
        // width of 128 runs from 0.0039 to 0.9961, so floor(u * n) stays below n.
        for (int y = 0; y < canvas.Height(); y++)
            for (int x = 0; x < canvas.Width(); x++)
                canvas.At(x, y) = colourAt((float(x) + 0.5f) / float(canvas.Width()),
                                           (float(y) + 0.5f) / float(canvas.Height()));
    }

    // A plain copy of a rectangle of pixels.
    void Paste(cCanvas& target, const cCanvas& source, int x0, int y0)
    {
        // Overhang on the right and at the bottom is dropped. x0 and y0 have no such check and
        // must not be negative.
        for (int y = 0; y < source.Height(); y++)
            for (int x = 0; x < source.Width(); x++)
                if (x0 + x < target.Width() && y0 + y < target.Height())
                    target.At(x0 + x, y0 + y) = source.At(x, y);
    }

    // Light and shade of a ball seen from the front, lit from the top left: the brightness
    // factor and the highlight at (nx, ny) inside the unit disc.
    void BallLight(float nx, float ny, float* shade, float* highlight)
    {
        // The direction towards the light, close to unit length (its squares add up to 0.995), so
        // diffuse peaks near 1. y runs down the picture, so the negative ly means from above.
        const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
        // The height of the ball's surface over the disc, which is also the normal's part towards
        // the viewer. Points on or past the rim would give the root of a negative number; the
        // limit makes them 0.
        float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
        // Shade is a base light, this diffuse part and a faint lift at the rim; at the centre nz
        // is 1 and diffuse 0.7, giving 0.32 + 0.56 = 0.88. The highlight is the part of the
        // mirrored light that goes to the viewer, raised to a high power so that a small spot
        // remains.
        float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
        *shade = 0.32f + 0.80f * diffuse + 0.22f * (1.0f - nz) * (1.0f - nz);
        *highlight = std::pow(std::max(0.0f, 2.0f * diffuse * nz - lz), 20.0f);
    }

    // ---------------------------------------------------------------------------------------
    // Glimmet bodies: the dome's texture is projected along its axis, so the picture is the
    // body seen from above its pole, filling the square.

    enum eSkin
    {
        SKIN_PLAIN,
        SKIN_METAL,
        SKIN_SPOTS,
        SKIN_STARS,
        SKIN_MINE,
        SKIN_MAGNET,
        SKIN_GLOW,
        SKIN_SWIRL,
        SKIN_WRINKLES,
        SKIN_RINGS,
    };

    // One row of kBodies. The recipes refer to the rows instead of copying them, so the table has
    // to outlive them; as a namespace constant it does.
    struct cBodyLook
    {
        // Becomes the file name, with the universe folder before it and ".tga" after it.
        const char* m_Name;
        // m_Mark is the second colour, and what it paints depends on the skin: spots, stars, the
        // mine's lamp, half of the magnet or the lighter belly. The metal skin does not use it.
        cColour m_Body, m_Mark;
        eSkin m_Skin;
    };

    // A row's place sets its seed, which grows by 11 per row in AddWorldPictures. A row put in the
    // middle changes the grain of the bodies after it; one added at the end leaves the others as
    // they are.
    const cBodyLook kBodies[] = {
        {"Gold", Rgb(1.00f, 0.78f, 0.18f), Rgb(1.0f, 0.95f, 0.6f), SKIN_METAL},
        {"Silver", Rgb(0.78f, 0.80f, 0.86f), Rgb(1.0f, 1.0f, 1.0f), SKIN_METAL},
        {"Green", Rgb(0.25f, 0.80f, 0.30f), Rgb(0.6f, 1.0f, 0.5f), SKIN_PLAIN},
        {"Red", Rgb(0.92f, 0.18f, 0.18f), Rgb(1.0f, 0.6f, 0.5f), SKIN_PLAIN},
        {"Purple", Rgb(0.60f, 0.28f, 0.92f), Rgb(0.85f, 0.6f, 1.0f), SKIN_PLAIN},
        {"Blue", Rgb(0.20f, 0.45f, 1.00f), Rgb(0.6f, 0.8f, 1.0f), SKIN_PLAIN},
        {"Cyan", Rgb(0.18f, 0.85f, 0.90f), Rgb(0.7f, 1.0f, 1.0f), SKIN_PLAIN},
        {"Bronze", Rgb(0.78f, 0.48f, 0.22f), Rgb(1.0f, 0.8f, 0.5f), SKIN_METAL},
        {"Mine", Rgb(0.24f, 0.24f, 0.27f), Rgb(1.0f, 0.15f, 0.1f), SKIN_MINE},
        {"Fungus", Rgb(0.45f, 0.58f, 0.15f), Rgb(0.9f, 0.85f, 0.3f), SKIN_SPOTS},
        {"AntiFungus", Rgb(0.88f, 0.94f, 1.00f), Rgb(0.2f, 0.5f, 1.0f), SKIN_RINGS},
        {"Magnet", Rgb(0.88f, 0.15f, 0.15f), Rgb(0.82f, 0.84f, 0.9f), SKIN_MAGNET},
        {"Baby", Rgb(1.00f, 0.72f, 0.80f), Rgb(1.0f, 0.5f, 0.6f), SKIN_PLAIN},
        {"Stary", Rgb(0.10f, 0.10f, 0.38f), Rgb(1.0f, 0.95f, 0.6f), SKIN_STARS},
        {"Ghost", Rgb(0.86f, 0.90f, 1.00f), Rgb(0.6f, 0.7f, 1.0f), SKIN_GLOW},
        {"Energy", Rgb(1.00f, 0.88f, 0.25f), Rgb(1.0f, 1.0f, 0.9f), SKIN_GLOW},
        {"Flob", Rgb(0.50f, 0.72f, 0.32f), Rgb(0.3f, 0.45f, 0.15f), SKIN_SPOTS},
        {"Verezu", Rgb(1.00f, 0.55f, 0.15f), Rgb(1.0f, 0.85f, 0.4f), SKIN_SWIRL},
        {"Oldy", Rgb(0.70f, 0.64f, 0.55f), Rgb(0.5f, 0.44f, 0.36f), SKIN_WRINKLES},
        {"Oldette", Rgb(0.80f, 0.60f, 0.80f), Rgb(0.6f, 0.42f, 0.6f), SKIN_WRINKLES},
        {"Flopsy", Rgb(1.00f, 0.62f, 0.40f), Rgb(1.0f, 0.85f, 0.7f), SKIN_SPOTS},
    };

    // The skin's own colour at (nx, ny) of the unit disc, before light and shade.
    cColour SkinColour(const cBodyLook& look, float nx, float ny, int seed)
    {
        // The angle jumps from pi to -pi along the left side. The skins below multiply it by whole
        // numbers inside a sine, which has the same value on both sides of the jump, so no seam
        // shows.
        float r = std::hypot(nx, ny), angle = std::atan2(ny, nx);
        switch (look.m_Skin)
        {
        case SKIN_METAL:
        {
            // Three bands that wind outwards, as r shifts their phase. They darken the body colour
            // by little: even at full band the mix goes just halfway to a shade of 0.8.
            float band = 0.5f + 0.5f * std::sin(angle * 3.0f + r * 4.0f);
            return Mix(look.m_Body, Shade(look.m_Body, 0.8f), band * 0.5f);
        }
        case SKIN_SPOTS:
        {
            float nearest, second;
            int cell;
            // Moves the disc from -1..1 to the 0..1 square that Cells works on.
            Cells(nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, 5, seed, &nearest, &second, &cell);
            // A spot is full out to 0.24 cells from its point and gone at 0.32. The second factor
            // is one draw per cell, so a spot is there or missing as a whole, and about six cells
            // in ten have one.
            float spot = Clamp((0.32f - nearest) * 12.0f) * (Random01(cell, 1, seed) < 0.6f ? 1.0f : 0.0f);
            return Mix(look.m_Body, look.m_Mark, spot);
        }
        case SKIN_STARS:
        {
            float nearest, second;
            int cell;
            Cells(nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, 9, seed, &nearest, &second, &cell);
            // A finer grid and a smaller radius than the spots: full up to about 0.05 cells, gone
            // at 0.12. Each cell keeps its star here.
            float star = Clamp((0.12f - nearest) * 14.0f);
            return Mix(Mix(look.m_Body, Rgb(0.3f, 0.2f, 0.6f), 0.5f * (1.0f - r)), look.m_Mark, star);
        }
        case SKIN_MINE:
        {
            // The largest cover of the eight rivets is kept rather than their sum, so the value
            // stays in 0..1 without depending on how near the rivets are to one another.
            float rivets = 0.0f;
            for (int k = 0; k < 8; k++)
            {
                // Steps of 45 degrees on a circle at 0.7 of the radius.
                float a = float(k) * kPi / 4.0f;
                rivets = std::max(rivets, Clamp((0.08f - std::hypot(nx - 0.7f * std::cos(a), ny - 0.7f * std::sin(a))) * 30.0f));
            }
            cColour c = Mix(look.m_Body, Rgb(0.55f, 0.56f, 0.6f), rivets);
            // Mixed in after the rivets, so the lamp lies on top. It is full up to r = 0.125 and
            // ends at 0.25, well inside the rivets.
            float lamp = Clamp((0.25f - r) * 8.0f);
            return Mix(c, look.m_Mark, lamp);
        }
        case SKIN_MAGNET:
            // Two halves with a narrow soft border: the body colour up to nx = -0.05, the mark's
            // colour from about -0.017 on.
            return Mix(look.m_Body, look.m_Mark, Clamp((nx + 0.05f) * 30.0f));
        case SKIN_GLOW:
            // The core fades out at r = 0.71, and five rays vary its strength between 0.4 and 1.
            return Mix(look.m_Body, look.m_Mark, Clamp(1.0f - r * 1.4f) * (0.7f + 0.3f * std::sin(angle * 5.0f)));
        case SKIN_SWIRL:
            return Mix(look.m_Body, look.m_Mark, 0.5f + 0.5f * std::sin(angle * 3.0f + r * 9.0f));
        case SKIN_WRINKLES:
        {
            // The offset of 4 keeps the noise coordinates between 1 and 7, positive and far from
            // the wrap at 64. The noise bends the level lines, and the eighth power thins them to
            // narrow creases.
            float lines = std::pow(std::fabs(std::sin(ny * 14.0f + 2.0f * Noise(nx * 3 + 4, ny * 3 + 4, 64, seed))), 8.0f);
            return Mix(look.m_Body, look.m_Mark, lines * 0.7f);
        }
        case SKIN_RINGS:
            // A ring shows where the sine's size is above two thirds and is full where it reaches
            // 1, which gives soft-edged rings with plain body between them.
            return Mix(look.m_Body, look.m_Mark, Clamp(std::fabs(std::sin(r * 9.0f)) * 3.0f - 2.0f));
        // The other skins return inside the switch, so the code below it serves the plain skin
        // alone. The belly is centred at (-0.1, 0.35), below the middle, and fades out half a
        // radius from there.
        case SKIN_PLAIN:
            break;
        }
        // A soft lighter belly.
        return Mix(look.m_Body, look.m_Mark, 0.35f * Clamp(1.0f - std::hypot(nx + 0.1f, ny - 0.35f) * 2.0f));
    }

    void DrawBody(cCanvas& canvas, const cBodyLook& look, int seed)
    {
        int w = canvas.Width();
        Paint(canvas, [&](float u, float v) {
            float nx = u * 2.0f - 1.0f, ny = v * 2.0f - 1.0f;
            float r = std::hypot(nx, ny);
            // Beyond the rim the picture is never shown; the rim's colour carries on there.
            if (r > 0.98f)
            {
                // Pulls the point back onto the circle of radius 0.98 along its own direction. The
                // light and the skin then see a valid rim point, even in the picture's corners
                // where r reaches about 1.4.
                nx *= 0.98f / r;
                ny *= 0.98f / r;
            }
            float shade, highlight;
            BallLight(nx, ny, &shade, &highlight);
            // A brightness between 0.94 and 1.06. It is taken from u and v, not from the pulled-in
            // point, so the grain does not smear outwards beyond the rim.
            float grain = 0.94f + 0.12f * Fbm(u, v, 8, 3, seed);
            cColour c = Shade(SkinColour(look, nx, ny, seed), shade * grain);
            // The highlight is added after shading, so grain and shade do not dull it; metal gets
            // it at full strength, other skins at three quarters.
            float gloss = look.m_Skin == SKIN_METAL ? 1.0f : 0.75f;
            return Mix(c, {1, 1, 1, 1}, Clamp(highlight * gloss));
        });
        (void)w;
    }

    // ---------------------------------------------------------------------------------------
    // Homes: rings on the floor in their kind's colour. The decal shows the picture from a
    // tenth in on each side, so the ring stays inside that window.

    enum eHome
    {
        HOME_RING,
        HOME_FINAL,
        HOME_SHOP,
        HOME_SHOP_ON,
        HOME_SHOP_DEAD,
    };

    // One row of kHomes. As with the bodies, m_Name is the file name and the recipes hold
    // references to the rows.
    struct cHomeLook
    {
        const char* m_Name;
        cColour m_Colour;
        eHome m_Style;
    };

    const cHomeLook kHomes[] = {
        {"Home", Rgb(0.95f, 0.95f, 0.95f), HOME_RING},
        {"HomeGold", Rgb(1.00f, 0.80f, 0.20f), HOME_RING},
        {"HomeGreen", Rgb(0.30f, 0.90f, 0.35f), HOME_RING},
        {"HomeBlue", Rgb(0.25f, 0.50f, 1.00f), HOME_RING},
        {"HomeCyan", Rgb(0.20f, 0.90f, 0.95f), HOME_RING},
        {"HomeBronze", Rgb(0.85f, 0.52f, 0.25f), HOME_RING},
        {"HomeFungus", Rgb(0.55f, 0.70f, 0.15f), HOME_RING},
        {"HomeAntiFungus", Rgb(0.80f, 0.90f, 1.00f), HOME_RING},
        {"HomeMagnate", Rgb(0.95f, 0.20f, 0.20f), HOME_RING},
        {"HomeBaby", Rgb(1.00f, 0.70f, 0.82f), HOME_RING},
        {"HomeFinal", Rgb(1.00f, 0.85f, 0.30f), HOME_FINAL},
        {"HomeGhost", Rgb(0.85f, 0.90f, 1.00f), HOME_RING},
        {"HomeFlob", Rgb(0.50f, 0.75f, 0.30f), HOME_RING},
        {"HomeVerezu", Rgb(1.00f, 0.58f, 0.15f), HOME_RING},
        {"HomeOldy", Rgb(0.75f, 0.68f, 0.58f), HOME_RING},
        {"HomeOldette", Rgb(0.85f, 0.62f, 0.85f), HOME_RING},
        {"HomeShopOn", Rgb(1.00f, 0.90f, 0.40f), HOME_SHOP_ON},
        {"HomeShopDead", Rgb(0.45f, 0.45f, 0.48f), HOME_SHOP_DEAD},
        {"HomeShopOffGreen", Rgb(0.30f, 0.85f, 0.30f), HOME_SHOP},
        {"HomeShopOffPurple", Rgb(0.65f, 0.30f, 0.90f), HOME_SHOP},
        {"HomeShopOffBlue", Rgb(0.25f, 0.50f, 1.00f), HOME_SHOP},
        {"HomeShopOffRed", Rgb(0.95f, 0.25f, 0.20f), HOME_SHOP},
        {"HomeShopOffYellow", Rgb(1.00f, 0.90f, 0.20f), HOME_SHOP},
        {"HomeShopOffPink", Rgb(1.00f, 0.50f, 0.75f), HOME_SHOP},
        {"HomeShopOffStone", Rgb(0.62f, 0.62f, 0.64f), HOME_SHOP},
        {"HomeShopOffSnake", Rgb(0.45f, 0.75f, 0.20f), HOME_SHOP},
    };

    void DrawHome(cCanvas& canvas, const cHomeLook& look)
    {
        // Sizes are fractions of the width, and the centre is used for x and y alike, so the
        // canvas has to be square.
        float w = float(canvas.Width()), c = w / 2.0f;
        cColour colour = look.m_Colour;
        if (look.m_Style == HOME_SHOP_DEAD)
            colour.a = 0.6f;
        // A soft glow under the ring, the ring with a light inner edge, a faint floor inside.
        canvas.Glow(c, c, w * 0.40f, {colour.r, colour.g, colour.b, 0.45f * colour.a}, 1.2f);
        // The window described above ends at 0.40 of the width from the centre. The glow stops
        // there and the ring at 0.37; on 128 pixels that is 51.2 and 47.4.
        canvas.FillDisc(c, c, w * 0.27f, {colour.r, colour.g, colour.b, 0.22f * colour.a});
        // The darker ring is the widest of three. The next is narrower on both sides and leaves it
        // showing as two edges, and the last lays a light line just inside, so the order of the
        // calls matters.
        canvas.FillRing(c, c, w * 0.27f, w * 0.37f, Shade(colour, 0.75f));
        canvas.FillRing(c, c, w * 0.29f, w * 0.35f, colour);
        canvas.FillRing(c, c, w * 0.30f, w * 0.315f, Lighten(colour, 0.6f));
        switch (look.m_Style)
        {
        case HOME_FINAL:
            canvas.Star(c, c, w * 0.22f, w * 0.10f, 5, -kPi / 2.0f, Lighten(colour, 0.3f));
            canvas.Glow(c, c, w * 0.16f, {1, 1, 1, 0.7f}, 2.0f);
            // Eight small stars on the ring itself: 0.32 is the middle of the coloured part
            // between 0.29 and 0.35.
            for (int k = 0; k < 8; k++)
            {
                float a = float(k) * kPi / 4.0f;
                canvas.Star(c + std::cos(a) * w * 0.32f, c + std::sin(a) * w * 0.32f, w * 0.035f, w * 0.015f, 4, 0,
                            {1, 1, 0.9f, 1});
            }
            break;
        case HOME_SHOP:
        case HOME_SHOP_ON:
            // The orb on sale in the middle, on a small stand.
            canvas.FillDisc(c, c + w * 0.05f, w * 0.16f, {0, 0, 0, 0.3f});
            // Drawn over the shadow, which is centred a little lower and is slightly larger, so a
            // dark crescent remains visible below the orb.
            canvas.Sphere(c, c, w * 0.15f, colour);
            // The lit home is the unlit one with more on top. Both share the orb above, so a
            // change there shows in both.
            if (look.m_Style == HOME_SHOP_ON)
            {
                canvas.Glow(c, c, w * 0.30f, {1, 1, 0.8f, 0.6f}, 1.5f);
                canvas.Star(c + w * 0.08f, c - w * 0.08f, w * 0.07f, w * 0.02f, 4, 0, {1, 1, 1, 1});
            }
            break;
        case HOME_SHOP_DEAD:
            // A grey ball in place of one in the home's colour, with a dark stroke over it. The
            // ring around it was already drawn at the lower alpha set at the start.
            canvas.Sphere(c, c, w * 0.15f, Rgb(0.35f, 0.35f, 0.38f, 0.7f));
            canvas.Line(c - w * 0.12f, c - w * 0.02f, c + w * 0.10f, c + w * 0.04f, 2.0f, {0.15f, 0.15f, 0.15f, 0.8f});
            break;
        case HOME_RING:
            canvas.Glow(c - w * 0.10f, c - w * 0.10f, w * 0.08f, {1, 1, 1, 0.5f}, 2.0f);
            break;
        }
    }

    // ---------------------------------------------------------------------------------------
    // Route pieces. The board shows a piece's picture upside down (its top row along the
    // square's side 0), so a piece with no turn enters at the picture's top edge; the straight
    // pieces leave at the bottom, the corner at the left, the end piece stops in the middle.
    // Wide bands with a dark rim keep the route readable at the faint alpha it is
    // drawn with.

    const cColour kPathColour = Rgb(1.0f, 0.95f, 0.6f);
    const cColour kPathRim = {0.1f, 0.06f, 0.0f, 0.6f};

    // Three strokes along one line, widest first, so each later one leaves the edges of the one
    // before as a border. On 128 pixels they are 43.5, 33.3 and 10.2 wide. The corner piece in
    // DrawPath repeats these three fractions and must change along with them.
    void PathBand(cCanvas& canvas, float x0, float y0, float x1, float y1)
    {
        float w = float(canvas.Width());
        canvas.Line(x0, y0, x1, y1, w * 0.34f, kPathRim);
        canvas.Line(x0, y0, x1, y1, w * 0.26f, kPathColour);
        canvas.Line(x0, y0, x1, y1, w * 0.08f, {1, 1, 1, 1});
    }

    // A head whose tip is at tipY, pointing down the picture.
    void ArrowHead(cCanvas& canvas, float tipY, float size, const cColour& colour)
    {
        float c = float(canvas.Width()) / 2.0f;
        // The first pass draws the head enlarged in the rim's colour, the second the head itself,
        // so the rim shows all round.
        for (int k = 0; k < 2; k++)
        {
            float grow = k == 0 ? size * 0.12f : 0.0f;
            cColour col = k == 0 ? kPathRim : colour;
            // Rows half a pixel apart with strokes one pixel wide overlap, which leaves no gaps
            // between them.
            for (float y = tipY + grow; y > tipY - size - grow; y -= 0.5f)
            {
                // In the rim pass the first row lies grow below the tip, where half is -0.8 * grow
                // + grow, still above zero, so the rim's tip does not turn inside out. In the
                // colour pass grow is 0 and the head starts as a point.
                float half = (tipY - y) * 0.8f + grow;
                canvas.Line(c - half, y, c + half, y, 1.0f, col);
            }
        }
    }

    // kind is the place of the piece's name in the list in AddWorldPictures, so the two have to
    // keep the same order. A number outside 0..5 draws nothing.
    void DrawPath(cCanvas& canvas, int kind)
    {
        float w = float(canvas.Width()), c = w / 2.0f;
        switch (kind)
        {
        case 0:   // arrow: entering at the top, pointing onwards
            PathBand(canvas, c, 0, c, w * 0.6f);
            // The tip is at 0.88 and the head 0.42 long, so its base is at 0.46. The band runs on
            // to 0.6, and the head, drawn later, covers its end.
            ArrowHead(canvas, w * 0.88f, w * 0.42f, kPathColour);
            break;
        case 1:   // path: straight through with studs
            PathBand(canvas, c, 0, c, w);
            // Studs at 1/8, 3/8, 5/8 and 7/8 of the length. The half step left at both ends keeps
            // the spacing even where one straight piece follows another.
            for (int k = 0; k < 4; k++)
                canvas.FillDisc(c, w * (0.125f + 0.25f * float(k)), w * 0.05f, {1, 0.7f, 0.2f, 1});
            break;
        case 2:   // start: a disc, leaving at the top
            // The band begins at the middle and is drawn before the disc, which hides that end.
            PathBand(canvas, c, c, c, 0);
            canvas.FillDisc(c, c, w * 0.26f, kPathRim);
            canvas.Sphere(c, c, w * 0.22f, Rgb(0.35f, 0.9f, 0.35f));
            break;
        case 3:   // stop: arriving from the top into a target
            PathBand(canvas, c, 0, c, c);
            canvas.FillRing(c, c, w * 0.13f, w * 0.27f, kPathRim);
            canvas.FillRing(c, c, w * 0.15f, w * 0.25f, Rgb(0.95f, 0.25f, 0.2f));
            canvas.FillDisc(c, c, w * 0.10f, Rgb(1, 0.95f, 0.8f));
            break;
        case 4:   // corner: a quarter turn from the top edge to the left edge
            for (int layer = 0; layer < 3; layer++)
            {
                // The same widths as in PathBand, so that a corner and a straight piece meet with
                // equal borders.
                float width = w * (layer == 0 ? 0.34f : layer == 1 ? 0.26f : 0.08f);
                cColour col = layer == 0 ? kPathRim : layer == 1 ? kPathColour : cColour{1, 1, 1, 1};
                // The rings are centred on the picture's top left corner with a middle radius of
                // half the width. The quarter that falls inside the canvas crosses the top edge
                // and the left edge at their midpoints, where the straight band crosses too.
                canvas.FillRing(0, 0, c - width / 2, c + width / 2, col);
            }
            break;
        case 5:   // pointer arrow: a bold arrow pointing onwards
            canvas.Line(c, w * 0.05f, c, w * 0.55f, w * 0.26f, {0.05f, 0.1f, 0.3f, 0.6f});
            canvas.Line(c, w * 0.05f, c, w * 0.55f, w * 0.18f, Rgb(0.45f, 0.8f, 1.0f));
            ArrowHead(canvas, w * 0.88f, w * 0.42f, Rgb(0.45f, 0.8f, 1.0f));
            // Drawn after the head so that the white line runs on into it; the head's base is at
            // 0.46 and the line ends at 0.65.
            canvas.Line(c, w * 0.1f, c, w * 0.65f, w * 0.05f, {1, 1, 1, 0.9f});
            break;
        }
    }

    // ---------------------------------------------------------------------------------------
    // Cursor, highlight and marker quads over a square (u across x, v across z).

    void Brackets(cCanvas& canvas, const cColour& colour, float inset, float width)
    {
        // inset is a fraction of the picture while width is in pixels, so callers scale the width
        // themselves.
        float w = float(canvas.Width()), a = w * inset, b = w - a, l = w * 0.22f;
        const float corners[4][2] = {{a, a}, {b, a}, {a, b}, {b, b}};
        for (const auto& p : corners)
        {
            // The arms point inwards: a corner in the left half goes right, one in the right half
            // goes left, and the same holds up and down.
            float dx = p[0] < w / 2 ? l : -l, dy = p[1] < w / 2 ? l : -l;
            canvas.Line(p[0], p[1], p[0] + dx, p[1], width, colour);
            canvas.Line(p[0], p[1], p[0], p[1] + dy, width, colour);
        }
    }

    void GlowFrame(cCanvas& canvas, const cColour& colour, float alpha)
    {
        // One size serves both directions, so the canvas has to be square.
        int w = canvas.Width();
        for (int y = 0; y < w; y++)
            for (int x = 0; x < w; x++)
            {
                // The distance from the pixel's centre to the nearest of the four edges, as a
                // fraction of the width.
                float e = std::min(std::min(float(x) + 0.5f, float(w) - float(x) - 0.5f),
                                   std::min(float(y) + 0.5f, float(w) - float(y) - 0.5f)) / float(w);
                // The frame is gone at a fifth of the width and falls off as a square. On 128
                // pixels, 12.8 pixels in, e is 0.1 and a quarter of alpha is left.
                float a = alpha * std::pow(Clamp(1.0f - e * 5.0f), 2.0f);
                // Blended, not written, so the frame can be laid over earlier drawing, as
                // DrawHighlight does with its filled square.
                canvas.Blend(x, y, colour, a);
            }
    }

    void DrawSight(cCanvas& canvas, bool allowed)
    {
        float w = float(canvas.Width());
        cColour colour = allowed ? Rgb(1.0f, 1.0f, 0.7f) : Rgb(1.0f, 0.25f, 0.2f);
        GlowFrame(canvas, colour, 0.35f);
        // A wider dark set first and the coloured set over it at the same place, which gives the
        // brackets a dark outline on pale floors.
        Brackets(canvas, {0, 0, 0, 0.4f}, 0.10f, w * 0.09f);
        Brackets(canvas, colour, 0.10f, w * 0.06f);
        if (!allowed)
        {
            canvas.Line(w * 0.3f, w * 0.3f, w * 0.7f, w * 0.7f, w * 0.08f, colour);
            canvas.Line(w * 0.7f, w * 0.3f, w * 0.3f, w * 0.7f, w * 0.08f, colour);
        }
    }

    // Side 0 is the click target's pale frame. A hint's arrow points to the mouse button
    // it asks for, its frame green for the left button's move and red for the right
    // button's shot, filled faintly so it reads on any floor.
    void DrawHighlight(cCanvas& canvas, int side)
    {
        float w = float(canvas.Width()), c = w / 2;
        if (side == 0)
            GlowFrame(canvas, Rgb(0.7f, 0.9f, 1.0f), 0.55f);
        else
        {
            // A negative side is the left button, a positive one the right. The value is also used
            // as a factor below, so it should be -1 or 1.
            cColour colour = side < 0 ? Rgb(0.25f, 1.0f, 0.3f) : Rgb(1.0f, 0.25f, 0.2f);
            for (int y = 0; y < canvas.Width(); y++)
                for (int x = 0; x < canvas.Width(); x++)
                    canvas.Blend(x, y, colour, 0.3f);
            GlowFrame(canvas, colour, 0.95f);
            // Mirrors the arrow: the horizontal offsets are multiplied by s and the vertical ones
            // are not.
            float s = float(side);
            canvas.Line(c - s * w * 0.22f, c, c + s * w * 0.05f, c, w * 0.10f, {1, 1, 1, 0.9f});
            // Upright strokes build the head from its tip backwards. The tip is a quarter of the
            // width from the centre, and the strokes grow to 0.16 of the width on either side.
            for (float t = 0; t < w * 0.2f; t += 0.5f)
                canvas.Line(c + s * (w * 0.25f - t), c - t * 0.8f, c + s * (w * 0.25f - t), c + t * 0.8f, 1.0f,
                            {1, 1, 1, 0.9f});
            // Rounded corners: the marker is drawn blended, and its corners let the square show.
            float r = w * 0.1f;
            for (int y = 0; y < canvas.Width(); y++)
                for (int x = 0; x < canvas.Width(); x++)
                {
                    // dx is positive just within r of the left or right edge, and dy likewise at
                    // the top and bottom, so both are positive only in a corner square. On 128
                    // pixels r is 12.8, and pixel (0, 0) has dx = dy = 12.3, further than r from
                    // the arc's centre, so it is cleared. This overwrites pixels and therefore has
                    // to come last.
                    float dx = std::max(r - (float(x) + 0.5f), float(x) + 0.5f - (w - r));
                    float dy = std::max(r - (float(y) + 0.5f), float(y) + 0.5f - (w - r));
                    if (dx > 0 && dy > 0 && dx * dx + dy * dy > r * r)
                        canvas.At(x, y) = {0, 0, 0, 0};
                }
        }
    }

    // ---------------------------------------------------------------------------------------
    // Other models of the universe.

    void DrawArea(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
            // Alpha is 0.35 inside and rises to nearly 0.85 at the edge, over the outer fourteenth
            // of the picture.
            float a = 0.35f + 0.5f * Clamp(1.0f - e * 14.0f);
            return Rgb(0.45f, 0.75f, 1.0f, a);
        });
    }

    void DrawGlass(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            // The high power leaves thin diagonal lines where the sine is near its peaks and
            // almost nothing between them. The absolute value makes its lows count as well.
            float streak = std::pow(std::fabs(std::sin((u + v) * 7.0f)), 30.0f);
            float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
            float rim = Clamp(1.0f - e * 20.0f);
            return Rgb(0.75f + 0.25f * streak, 0.9f + 0.1f * streak, 1.0f, 0.22f + 0.45f * streak + 0.5f * rim);
        });
    }

    void DrawIce(cCanvas& canvas, bool ball)
    {
        Paint(canvas, [&](float u, float v) {
            float nearest, second;
            int cell;
            Cells(u, v, 4, 71, &nearest, &second, &cell);
            // Where the two nearest points are equally far away lies the border between two cells,
            // so a small difference marks a crack. It fades out once the difference reaches 1/14
            // of a cell.
            float crack = Clamp(1.0f - (second - nearest) * 14.0f);
            float frost = Fbm(u, v, 4, 4, 72);
            cColour c = Mix(Rgb(0.55f, 0.80f, 0.95f), Rgb(0.92f, 0.98f, 1.0f), frost);
            c = Mix(c, {1, 1, 1, 1}, crack * 0.8f);
            // The pane lets the scene through at 0.62 and is denser in its cracks, up to 0.92; the
            // ball is opaque. Alpha is set after the mixes, which would otherwise change it.
            c.a = ball ? 1.0f : 0.62f + 0.3f * crack;
            return c;
        });
    }

    void DrawMarble(cCanvas& canvas)
    {
        // The domes are blended over the backdrop: a clear glass with dense milky veins, so the
        // sky shows through wherever no vein runs.
        Paint(canvas, [&](float u, float v) {
            // The noise is added to the phase of the veins below and bends them by up to five of
            // their half waves, so they wander instead of running straight.
            float n = Fbm(u, v, 4, 5, 91);
            // From one edge to the other the phase grows by 6 or 4 half waves, whole numbers, and
            // the absolute sine repeats each half wave, so the veins meet at the edges. One minus
            // the sine turns its zeros into peaks, and the power narrows them.
            float vein = std::pow(1.0f - std::fabs(std::sin((u * 6.0f + v * 4.0f + n * 5.0f) * kPi)), 6.0f);
            cColour c = Mix(Rgb(0.55f, 0.55f, 0.62f), Rgb(0.97f, 0.96f, 0.94f), vein);
            // Below a vein strength of about 0.04 the glass is fully clear, and from 0.875 on it
            // is opaque.
            c.a = Clamp(vein * 1.2f - 0.05f);
            return c;
        });
    }

    void DrawHole(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            // r is 1 at the middle of an edge and more in the corners, where the limit below keeps
            // the shadow at zero alpha.
            float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
            return Rgb(0.02f, 0.02f, 0.06f, 0.45f * Clamp(1.0f - r));
        });
    }

    void DrawMineExplosion(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
            float angle = std::atan2(v - 0.5f, u - 0.5f);
            // The angle is mapped to 0..1, the span over which the noise wraps, so the two sides
            // of the angle's jump get the same value and no line shows on the left.
            float flame = Fbm(angle / (2 * kPi) + 0.5f, r * 0.5f, 8, 4, 17);
            // The noise decides how fast the heat drops along a direction. With flame 1 it is gone
            // at r = 0.71, with lower values further out, which makes the ragged tongues.
            float heat = Clamp(1.0f - r * (0.8f + 0.6f * flame));
            cColour c = Mix(Rgb(0.8f, 0.15f, 0.02f), Rgb(1.0f, 0.95f, 0.6f), heat * heat);
            c.a = Clamp(heat * 1.6f);
            return c;
        });
    }

    void DrawHomeShine(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            // The shine is zero at both sides and strongest in the middle. Together with v * v it
            // grows from nothing at the top to full strength at the bottom.
            float across = std::pow(std::sin(u * kPi), 3.0f);
            return Rgb(1.0f, 0.97f, 0.8f, across * v * v * 0.8f);
        });
    }

    void DrawSkirt(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            float nearest, second;
            int cell;
            Cells(u, v, 12, 33, &nearest, &second, &cell);
            // Brightness is drawn once per cell, from 0.4 to 1, so a star is even across its disc.
            // It goes into alpha while the colour stays white, which keeps a star's soft edge from
            // darkening.
            float star = Clamp((0.1f - nearest) * 12.0f) * (0.4f + 0.6f * Random01(cell, 3, 33));
            return Rgb(1.0f, 1.0f, 1.0f, star);
        });
    }

    void DrawTipple(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            // One wave along v, steepened by 4 and cut off: the first half is almost wholly the
            // pale colour and the second half the orange, with a short soft change where the sine
            // passes zero.
            float band = Clamp(std::sin(v * 2.0f * kPi) * 4.0f);
            (void)u;
            return Mix(Rgb(1.0f, 0.55f, 0.1f, 0.85f), Rgb(1.0f, 1.0f, 0.85f, 0.95f), band);
        });
    }

    void DrawWarp(cCanvas& canvas, const cColour& colour)
    {
        Paint(canvas, [&](float u, float v) {
            // v is compressed to a quarter, which stretches the noise into long streaks. The noise
            // then does not repeat along v, but the fade below brings alpha to zero at both ends,
            // so no join shows.
            float streak = Fbm(u, v * 0.25f, 16, 3, 55);
            // The cube pushes middling noise down and the factor lifts the peaks: 0.5 becomes
            // 0.375 while 0.7 becomes 1.03.
            streak = std::pow(streak, 3.0f) * 3.0f;
            float fade = std::sin(v * kPi);
            cColour c = Mix(colour, {1, 1, 1, 1}, Clamp(streak - 0.5f));
            c.a = Clamp(streak * fade);
            return c;
        });
    }

    void DrawCurbArena(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            // Four blocks with the values 0, 1, 0, 1. The number is even, so the last block
            // differs from the first one of the next repeat.
            float block = std::fmod(std::floor(u * 4.0f), 2.0f);
            // Darkest at both long edges and brightest in the middle, which makes a flat strip
            // look rounded.
            float round = 0.6f + 0.4f * std::sin(v * kPi);
            cColour c = block > 0.5f ? Rgb(0.95f, 0.78f, 0.25f) : Rgb(0.95f, 0.95f, 0.92f);
            return Shade(c, round * (0.9f + 0.2f * Fbm(u, v, 8, 3, 5)));
        });
    }

    void DrawFloorSegment(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
            cColour c = Mix(Rgb(0.35f, 0.3f, 0.55f), Rgb(0.55f, 0.5f, 0.8f), Fbm(u, v, 4, 4, 8));
            // A gold line around the picture 0.08 in from the edge, fading out 0.025 to either
            // side of its middle.
            c = Mix(c, Rgb(1.0f, 0.82f, 0.3f), Clamp(1.0f - std::fabs(e - 0.08f) * 40.0f));
            return c;
        });
    }

    // Diamond plate: the common ramp, the same whichever way it is turned.
    void DrawRamp(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            // Two diagonal coordinates, each 0 in the middle of its cell and reaching 0.5 at the
            // border. They change by whole numbers from edge to edge, so the plate tiles.
            float a = Fract((u + v) * 8.0f) - 0.5f, b = Fract((u - v) * 8.0f) - 0.5f;
            // Long along a and short along b; the next line swaps the two, and together they form
            // a cross. A ridge ends where the sum reaches 1 / 2.2 = 0.45, before the cell's border
            // at 0.5, so neighbouring studs do not touch.
            float ridge = Clamp(1.0f - (std::fabs(a) + std::fabs(b) * 3.0f) * 2.2f);
            float ridge2 = Clamp(1.0f - (std::fabs(b) + std::fabs(a) * 3.0f) * 2.2f);
            float bump = std::max(ridge, ridge2);
            cColour c = Mix(Rgb(0.55f, 0.58f, 0.64f), Rgb(0.85f, 0.88f, 0.92f), bump);
            return Shade(c, 0.9f + 0.2f * Fbm(u, v, 4, 3, 9));
        });
    }

    // ---------------------------------------------------------------------------------------
    // Worlds: each world's atlas "Env.tga" holds its floor, slide, wall, wall blocks, curb and
    // tentacle materials side by side; the game's cut reads them at fixed fractions of the
    // atlas, and the pieces are shipped as that cut makes them.

    constexpr int kAtlasSize = 512;
    // Sizes the table of looks and the store of atlases. The backdrops are counted separately,
    // with their own table and loop.
    constexpr int kWorlds = 15;

    enum eFloor
    {
        FLOOR_TILES,
        FLOOR_CHECKER,
        FLOOR_PLANKS,
        FLOOR_FLAGS,
    };

    // The materials of one world. WorldAtlas turns a row into pixels, and the row's index is the
    // world's number.
    struct cWorldLook
    {
        // On checkers the two floor colours alternate; on the other floors each tile, plank or
        // flag gets a random mix of them. The grout also fills the part of the atlas that no piece
        // covers.
        cColour m_FloorA, m_FloorB, m_Grout;
        eFloor m_Floor;
        // For planks it is the number of rows, and for flags the size of the cell grid. A checker
        // needs an even number, or two equal tiles meet where the picture repeats; the checkers
        // below use 8.
        int m_Tiles;   // across the floor picture
        cColour m_Slide, m_SlideStripe;
        cColour m_Wall, m_Mortar;
        cColour m_Accent;   // curbs and tentacles
        bool m_OneTexture;  // the cut copies the floor over the slide and the wall
    };

    // The index picks the output folder and the seed as well as the look, so moving a row moves
    // its world.
    const cWorldLook kWorldLooks[kWorlds] = {
        // 0 lavender garden; its pale stone wall is also every world's fence bar, which has
        // to stand out on any floor
        {Rgb(0.72f, 0.60f, 0.85f), Rgb(0.62f, 0.50f, 0.78f), Rgb(0.35f, 0.25f, 0.45f), FLOOR_TILES, 8,
         Rgb(0.55f, 0.85f, 0.55f), Rgb(0.85f, 1.0f, 0.8f), Rgb(0.92f, 0.88f, 0.80f), Rgb(0.42f, 0.35f, 0.30f),
         Rgb(0.6f, 0.9f, 0.5f), false},
        // 1 blue ice
        {Rgb(0.70f, 0.82f, 0.98f), Rgb(0.58f, 0.72f, 0.95f), Rgb(0.30f, 0.40f, 0.65f), FLOOR_CHECKER, 8,
         Rgb(0.80f, 0.95f, 1.0f), Rgb(1.0f, 1.0f, 1.0f), Rgb(0.35f, 0.45f, 0.75f), Rgb(0.20f, 0.25f, 0.45f),
         Rgb(0.5f, 0.7f, 1.0f), false},
        // 2 ember
        {Rgb(0.80f, 0.42f, 0.22f), Rgb(0.68f, 0.30f, 0.15f), Rgb(0.25f, 0.08f, 0.04f), FLOOR_FLAGS, 6,
         Rgb(1.0f, 0.70f, 0.20f), Rgb(1.0f, 0.95f, 0.5f), Rgb(0.45f, 0.20f, 0.15f), Rgb(0.15f, 0.05f, 0.05f),
         Rgb(1.0f, 0.4f, 0.1f), false},
        // 3 candy
        {Rgb(0.98f, 0.70f, 0.88f), Rgb(0.95f, 0.92f, 0.96f), Rgb(0.70f, 0.40f, 0.62f), FLOOR_CHECKER, 8,
         Rgb(0.70f, 0.50f, 0.95f), Rgb(1.0f, 0.8f, 1.0f), Rgb(0.85f, 0.40f, 0.70f), Rgb(0.55f, 0.20f, 0.45f),
         Rgb(1.0f, 0.5f, 0.8f), false},
        // 4 forest
        {Rgb(0.55f, 0.40f, 0.25f), Rgb(0.48f, 0.34f, 0.20f), Rgb(0.22f, 0.14f, 0.08f), FLOOR_PLANKS, 8,
         Rgb(0.45f, 0.80f, 0.35f), Rgb(0.75f, 1.0f, 0.55f), Rgb(0.30f, 0.45f, 0.22f), Rgb(0.15f, 0.22f, 0.10f),
         Rgb(0.3f, 0.8f, 0.3f), false},
        // 5 desert
        {Rgb(0.95f, 0.85f, 0.55f), Rgb(0.88f, 0.76f, 0.45f), Rgb(0.55f, 0.42f, 0.22f), FLOOR_FLAGS, 7,
         Rgb(1.0f, 0.92f, 0.40f), Rgb(1.0f, 1.0f, 0.8f), Rgb(0.80f, 0.62f, 0.35f), Rgb(0.50f, 0.36f, 0.18f),
         Rgb(0.9f, 0.8f, 0.2f), false},
        // 6 golden temple
        {Rgb(0.92f, 0.88f, 0.65f), Rgb(0.80f, 0.70f, 0.40f), Rgb(0.45f, 0.38f, 0.20f), FLOOR_TILES, 4,
         Rgb(0.95f, 0.80f, 0.30f), Rgb(1.0f, 0.97f, 0.7f), Rgb(0.70f, 0.62f, 0.45f), Rgb(0.40f, 0.34f, 0.22f),
         Rgb(0.95f, 0.85f, 0.3f), false},
        // 7 lagoon
        {Rgb(0.55f, 0.82f, 0.80f), Rgb(0.45f, 0.72f, 0.72f), Rgb(0.20f, 0.40f, 0.42f), FLOOR_TILES, 8,
         Rgb(0.30f, 0.70f, 0.90f), Rgb(0.75f, 0.95f, 1.0f), Rgb(0.25f, 0.55f, 0.58f), Rgb(0.12f, 0.30f, 0.32f),
         Rgb(0.2f, 0.8f, 0.8f), false},
        // 8 the first world: one material everywhere
        {Rgb(0.62f, 0.80f, 0.85f), Rgb(0.52f, 0.70f, 0.78f), Rgb(0.25f, 0.38f, 0.45f), FLOOR_TILES, 8,
         Rgb(0.62f, 0.80f, 0.85f), Rgb(0.52f, 0.70f, 0.78f), Rgb(0.62f, 0.80f, 0.85f), Rgb(0.25f, 0.38f, 0.45f),
         Rgb(0.3f, 0.75f, 0.75f), true},
        // 9 jungle
        {Rgb(0.45f, 0.58f, 0.30f), Rgb(0.38f, 0.50f, 0.25f), Rgb(0.18f, 0.24f, 0.10f), FLOOR_FLAGS, 6,
         Rgb(0.60f, 0.80f, 0.25f), Rgb(0.9f, 1.0f, 0.5f), Rgb(0.35f, 0.40f, 0.25f), Rgb(0.15f, 0.18f, 0.10f),
         Rgb(0.4f, 0.7f, 0.1f), false},
        // 10 autumn
        {Rgb(0.90f, 0.62f, 0.30f), Rgb(0.80f, 0.50f, 0.22f), Rgb(0.40f, 0.22f, 0.10f), FLOOR_PLANKS, 8,
         Rgb(0.95f, 0.75f, 0.25f), Rgb(1.0f, 0.95f, 0.6f), Rgb(0.60f, 0.35f, 0.20f), Rgb(0.30f, 0.16f, 0.08f),
         Rgb(0.97f, 0.6f, 0.15f), false},
        // 11 dusk
        {Rgb(0.72f, 0.52f, 0.80f), Rgb(0.95f, 0.70f, 0.40f), Rgb(0.35f, 0.20f, 0.40f), FLOOR_CHECKER, 8,
         Rgb(0.98f, 0.65f, 0.30f), Rgb(1.0f, 0.9f, 0.6f), Rgb(0.45f, 0.28f, 0.55f), Rgb(0.22f, 0.12f, 0.28f),
         Rgb(0.7f, 0.3f, 0.9f), false},
        // 12 night
        {Rgb(0.28f, 0.30f, 0.40f), Rgb(0.20f, 0.22f, 0.32f), Rgb(0.05f, 0.05f, 0.10f), FLOOR_TILES, 8,
         Rgb(0.30f, 0.85f, 0.40f), Rgb(0.7f, 1.0f, 0.75f), Rgb(0.22f, 0.24f, 0.32f), Rgb(0.06f, 0.06f, 0.10f),
         Rgb(0.3f, 0.95f, 0.4f), false},
        // 13 blossom
        {Rgb(0.95f, 0.78f, 0.92f), Rgb(0.80f, 0.82f, 1.00f), Rgb(0.50f, 0.40f, 0.62f), FLOOR_FLAGS, 6,
         Rgb(0.55f, 0.65f, 1.0f), Rgb(0.9f, 0.9f, 1.0f), Rgb(0.75f, 0.55f, 0.80f), Rgb(0.45f, 0.30f, 0.50f),
         Rgb(0.95f, 0.5f, 0.9f), false},
        // 14 red rock
        {Rgb(0.85f, 0.55f, 0.45f), Rgb(0.75f, 0.45f, 0.38f), Rgb(0.35f, 0.15f, 0.12f), FLOOR_TILES, 4,
         Rgb(0.95f, 0.45f, 0.35f), Rgb(1.0f, 0.8f, 0.6f), Rgb(0.60f, 0.30f, 0.25f), Rgb(0.28f, 0.10f, 0.08f),
         Rgb(0.95f, 0.45f, 0.35f), false},
    };

    // A raised tile with a bevel lit from the top left: fu, fv within the tile, edge in tile units.
    float Bevel(float fu, float fv, float edge)
    {
        float light = 1.0f;
        if (fu < edge || fv < edge)
            light = 1.18f;
        // Runs after the lit edges, so it has to look at them again: where a dark edge crosses a
        // lit one the two cancel to 1. With an edge of 0.06, a point at fu = 0.98 and fv = 0.5
        // gets 0.78.
        if (1.0f - fu < edge || 1.0f - fv < edge)
            light = fu < edge || fv < edge ? 1.0f : 0.78f;
        return light;
    }

    cColour FloorAt(const cWorldLook& look, float u, float v, int seed)
    {
        // A brightness between 0.88 and 1.12 shared by the floor kinds, from noise that wraps over
        // the piece.
        float grain = 0.88f + 0.24f * Fbm(u, v, 8, 4, seed);
        int n = look.m_Tiles;
        switch (look.m_Floor)
        {
        case FLOOR_PLANKS:
        {
            float row = std::floor(v * float(n));
            // One random shift per row, so the plank ends of neighbouring rows do not line up.
            float shift = Random01(int(row), 0, seed) ;
            float along = Fract(u * 2.0f + shift);
            float fv = Fract(v * float(n));
            // Two planks' length plus the shift can touch three planks in a row, numbered 0 to 2.
            // A step of four per row keeps the numbers of different rows apart.
            int plank = int(row) * 4 + int(std::floor(u * 2.0f + shift));
            cColour c = Mix(look.m_FloorA, look.m_FloorB, Random01(plank, 1, seed));
            float wood = 0.85f + 0.3f * Noise(u * 4.0f, v * 64.0f, 256, seed + 3);
            c = Shade(c, wood * grain * Bevel(along, fv, 0.02f));
            // The joint replaces the finished plank colour, so it has neither grain nor bevel.
            if (fv < 0.05f || along < 0.01f)
                c = look.m_Grout;
            return c;
        }
        case FLOOR_FLAGS:
        {
            float nearest, second;
            int cell;
            Cells(u, v, n, seed, &nearest, &second, &cell);
            cColour c = Mix(look.m_FloorA, look.m_FloorB, Random01(cell, 2, seed));
            // The gap is zero on the border between two flags and grows towards their middles, so
            // one number gives both the joint and the rounded edge.
            float gap = second - nearest;
            if (gap < 0.06f)
                return Shade(look.m_Grout, grain);
            // Just beyond the joint the flag is dimmed: the factor climbs from 0.91 at a gap of
            // 0.06 to 0.99 at 0.14, then rises slowly from 1.
            return Shade(c, grain * (gap < 0.14f ? 0.85f + gap : 1.0f + 0.1f * (gap - 0.14f)));
        }
        case FLOOR_TILES:
        case FLOOR_CHECKER:
            break;
        }
        float fu = Fract(u * float(n)), fv = Fract(v * float(n));
        int cx = int(std::floor(u * float(n))), cy = int(std::floor(v * float(n)));
        // Both cell numbers are zero or more here, so the remainder is 0 or 1. The plain tiles
        // hash their cell for a shade instead.
        cColour c = look.m_Floor == FLOOR_CHECKER ? ((cx + cy) % 2 ? look.m_FloorA : look.m_FloorB)
                                                  : Mix(look.m_FloorA, look.m_FloorB, Random01(cx, cy, seed));
        // Grout takes the left and top 4 percent of a tile; the joint on the other two sides
        // belongs to the next tile.
        if (fu < 0.04f || fv < 0.04f)
            return Shade(look.m_Grout, grain);
        // Stretches the part without grout back to 0..1, so that the bevel starts at the grout and
        // not beneath it.
        return Shade(c, grain * Bevel((fu - 0.04f) / 0.96f, (fv - 0.04f) / 0.96f, 0.06f));
    }

    cColour SlideAt(const cWorldLook& look, float u, float v, int seed)
    {
        // Four diagonal stripes per picture. Multiplying and shifting the sine makes them crisp:
        // they begin where it passes 0.5 and are full from 0.83.
        float stripe = Clamp(std::sin((u + v) * 2.0f * kPi * 4.0f) * 3.0f - 1.5f);
        float gloss = 0.92f + 0.16f * Fbm(u, v, 4, 3, seed);
        cColour c = Mix(look.m_Slide, look.m_SlideStripe, stripe * 0.6f);
        // Thin light lines across the other diagonal, left over by the very high power. They are
        // mixed in last so that the gloss does not dim them.
        float sheen = std::pow(std::fabs(std::sin((u - v) * kPi * 2.0f)), 40.0f);
        return Mix(Shade(c, gloss), {1, 1, 1, 1}, sheen * 0.35f);
    }

    cColour BricksAt(const cColour& brick, const cColour& mortar, float u, float v, int rows, int perRow, int seed)
    {
        float row = std::floor(v * float(rows));
        // Odd rows are moved by half a brick. The number of rows has to be even for the bond to
        // carry on where the picture repeats; the calls here use 8, 2 and 4.
        float shift = Wrap(int(row), 2) ? 0.5f : 0.0f;
        float bu = u * float(perRow) + shift;
        float fu = Fract(bu), fv = Fract(v * float(rows));
        // A brick cut by the picture's edge has to get one shade on both sides, so its number is
        // wrapped. With 4 bricks per row, row 1 at u = 0.95 gives bu = 4.45 and brick 0, the same
        // as u = 0.05 with bu = 0.7. The 64 keeps rows apart as long as a row has no more bricks
        // than that.
        int id = int(row) * 64 + Wrap(int(std::floor(bu)), perRow);
        float grain = 0.86f + 0.28f * Fbm(u, v, 8, 4, seed);
        if (fu < 0.05f || fv < 0.08f)
            return Shade(mortar, grain);
        cColour c = Shade(brick, (0.85f + 0.3f * Random01(id, 5, seed)) * grain);
        // The bevel works on the brick without its mortar, stretched back to 0..1 as in the tiles.
        return Shade(c, Bevel((fu - 0.05f) / 0.95f, (fv - 0.08f) / 0.92f, 0.07f));
    }

    cColour CurbAt(const cWorldLook& look, float u, float v)
    {
        float block = std::fmod(std::floor(u * 4.0f), 2.0f);
        cColour c = block > 0.5f ? look.m_Accent : Lighten(look.m_Accent, 0.7f);
        // From about 0.55 at the long edges up to 1.05 in the middle, a round look like that of
        // the arena's curb but with stronger shade.
        return Shade(c, 0.55f + 0.5f * std::sin(v * kPi));
    }

    // The tube runs along v (its base at the bottom, its tip at the top), round along u.
    cColour TentacleAt(const cColour& colour, float u, float v, int seed)
    {
        // Six ribs round the tube. Being a whole number, they meet where the picture's sides join.
        float ribs = 0.75f + 0.25f * std::sin(u * 2.0f * kPi * 6.0f);
        // v is 1 at the bottom, so the dark colour is at the base and the light one at the tip.
        cColour c = Mix(Shade(colour, 0.6f), Lighten(colour, 0.55f), 1.0f - v);
        c = Shade(c, ribs * (0.9f + 0.2f * Fbm(u, v, 4, 3, seed)));
        // The tip is the most see-through at about 0.35, and from v = 0.625 down the tube is
        // opaque.
        c.a = 0.35f + 0.65f * Clamp(v * 1.6f);
        return c;
    }

    // WorldAtlas picks the rows of the list below by index, from the floor at 0 to the last piece
    // at 6, so their order matters and not just their contents.
    struct cAtlasRect
    {
        const char* m_Piece;
        // Left, top, width and height. They are sums of halves, quarters and eighths, which floats
        // hold exactly, so on 512 pixels the edges land on whole pixels.
        float m_U, m_V, m_W, m_H;
    };

    // Where the cut finds each piece, in fractions of the atlas.
    const cAtlasRect kAtlasRects[] = {
        {"Floor", 0.0f, 0.0f, 0.5f, 0.5f},    {"Slide", 0.5f, 0.0f, 0.5f, 0.5f},
        {"Wall", 0.0f, 0.5f, 0.5f, 0.5f},     {"WallA", 0.5f, 0.5f, 0.25f, 0.25f},
        {"WallB", 0.75f, 0.5f, 0.25f, 0.25f}, {"Curb", 0.75f, 0.75f, 0.125f, 0.125f},
        {"Tenticle", 0.875f, 0.75f, 0.125f, 0.125f},
    };
    // Kept out of the list above, because AddWorldPictures writes one file per listed piece and
    // world, while the ramp is written once for all worlds.
    const cAtlasRect kRampRect = {"BasicsRamp", 0.5f, 0.75f, 0.25f, 0.25f};

    // The rectangle's first and past-the-last columns and rows of a picture of size n.
    void RectPixels(const cAtlasRect& rect, int n, int* x0, int* y0, int* x1, int* y1)
    {
        *x0 = int(float(n) * rect.m_U);
        *x1 = int(float(n) * (rect.m_U + rect.m_W));
        *y0 = int(rect.m_V * float(n));
        *y1 = int((rect.m_V + rect.m_H) * float(n));
    }

    // Has to equal the ramp rectangle's share of the atlas, 0.25 * 512 = 128, because the ramp is
    // pasted without scaling.
    constexpr int kRampSize = kAtlasSize / 4;

    // A piece of the atlas drawn by the function of (u, v) over the piece.
    template <class F> void AtlasPiece(cCanvas& atlas, const cAtlasRect& rect, F colourAt)
    {
        // u and v start again at 0 in the piece, so a material tiles within its own rectangle. The
        // atlas width stands for both directions, so the atlas has to be square.
        int x0, y0, x1, y1;
        RectPixels(rect, atlas.Width(), &x0, &y0, &x1, &y1);
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                atlas.At(x, y) = colourAt((float(x - x0) + 0.5f) / float(x1 - x0), (float(y - y0) + 0.5f) / float(y1 - y0));
    }

    // Returns the atlas of a world and paints it on the first request. The index is not checked
    // and must be from 0 to kWorlds - 1. The reference stays valid for later recipes, as a filled
    // slot is not replaced.
    const cCanvas& WorldAtlas(int world)
    {
        static std::array<std::unique_ptr<cCanvas>, kWorlds> atlases;
        if (atlases[size_t(world)])
            return *atlases[size_t(world)];
        const cWorldLook& look = kWorldLooks[world];
        // Worlds are 17 apart and the pieces add at most 5, so no two pieces of different worlds
        // start from the same seed.
        int seed = 1000 + world * 17;
        // The rectangles leave one area open, 128 by 64 pixels below the curb and the tentacle,
        // and it keeps this grout colour.
        auto atlas = std::make_unique<cCanvas>(kAtlasSize, kAtlasSize, look.m_Grout);
        // One function with one seed, so in a one-texture world the floor, slide and wall come out
        // pixel for pixel alike.
        auto floor = [&](float u, float v) { return FloorAt(look, u, v, seed); };
        AtlasPiece(*atlas, kAtlasRects[0], floor);
        if (look.m_OneTexture)
        {
            AtlasPiece(*atlas, kAtlasRects[1], floor);
            AtlasPiece(*atlas, kAtlasRects[2], floor);
        }
        else
        {
            AtlasPiece(*atlas, kAtlasRects[1], [&](float u, float v) { return SlideAt(look, u, v, seed + 1); });
            AtlasPiece(*atlas, kAtlasRects[2],
                       [&](float u, float v) { return BricksAt(look.m_Wall, look.m_Mortar, u, v, 8, 4, seed + 2); });
        }
        // The two wall blocks take the wall's colour, one lighter with large bricks and one darker
        // with low ones a full picture wide, so they stand out from the wall behind them.
        AtlasPiece(*atlas, kAtlasRects[3],
                   [&](float u, float v) { return BricksAt(Lighten(look.m_Wall, 0.15f), look.m_Mortar, u, v, 2, 2, seed + 3); });
        AtlasPiece(*atlas, kAtlasRects[4],
                   [&](float u, float v) { return BricksAt(Shade(look.m_Wall, 0.8f), look.m_Mortar, u, v, 4, 1, seed + 4); });
        AtlasPiece(*atlas, kAtlasRects[5], [&](float u, float v) { return CurbAt(look, u, v); });
        AtlasPiece(*atlas, kAtlasRects[6], [&](float u, float v) { return TentacleAt(look.m_Accent, u, v, seed + 5); });
        // The common ramp, pasted in as the game's cut pastes it.
        cCanvas ramp(kRampSize, kRampSize);
        DrawRamp(ramp);
        int x0, y0, x1, y1;
        RectPixels(kRampRect, kAtlasSize, &x0, &y0, &x1, &y1);
        Paste(*atlas, ramp, x0, y0);
        // The slot is filled after the painting is done. If an exception ends the painting early,
        // the slot stays empty and the next request starts afresh.
        atlases[size_t(world)] = std::move(atlas);
        return *atlases[size_t(world)];
    }

    // A piece cut from the atlas as the game cuts it: a pixel with no alpha turns black.
    void CutPiece(cCanvas& canvas, int world, const cAtlasRect& rect)
    {
        // The first piece of a world to be drawn pays for painting the whole atlas; the others
        // just copy from it.
        const cCanvas& atlas = WorldAtlas(world);
        int x0, y0, x1, y1;
        RectPixels(rect, atlas.Width(), &x0, &y0, &x1, &y1);
        for (int y = 0; y < canvas.Height(); y++)
            for (int x = 0; x < canvas.Width(); x++)
            {
                // Pixels are copied one to one, so the canvas must have the rectangle's size. The
                // recipes take their sizes from RectPixels for that reason.
                cColour c = atlas.At(x0 + x, y0 + y);
                // The test rounds alpha to 8 bits, so any alpha below half a step, about 0.002,
                // counts as none and its hidden colour is dropped.
                if (std::lround(c.a * 255.0f) == 0)
                    c = {0, 0, 0, 0};
                canvas.At(x, y) = c;
            }
    }

    // ---------------------------------------------------------------------------------------
    // Scenery items. Each kind has six looks, its variants; a look turns the kind's natural
    // colours by the variant's hue, saturation and brightness.

    struct cVariantTurn
    {
        float m_Hue;   // degrees
        float m_Saturation, m_Value;
    };

    // The first row changes nothing, so variant 0 shows the natural colours given in the drawing
    // functions.
    const cVariantTurn kVariantTurns[6] = {
        {0, 1.0f, 1.0f}, {-60, 1.1f, 1.0f}, {120, 0.7f, 1.1f}, {170, 0.9f, 1.05f}, {-35, 1.2f, 1.1f}, {210, 0.8f, 0.8f},
    };

    // The colour turned round the colour wheel by hue degrees, its saturation and brightness scaled.
    cColour TurnHsv(const cColour& c, float hue, float saturation, float value)
    {
        float mx = std::max(c.r, std::max(c.g, c.b)), mn = std::min(c.r, std::min(c.g, c.b));
        float d = mx - mn, h = 0.0f;
        // A grey has no hue and its spread would be a division by zero, so h stays 0 for it. Its
        // saturation is close to zero as well, which makes the turn harmless.
        if (d > 1e-5f)
            h = mx == c.r ? std::fmod((c.g - c.b) / d + 6.0f, 6.0f) : mx == c.g ? (c.b - c.r) / d + 2.0f : (c.r - c.g) / d + 4.0f;
        float s = mx > 0 ? d / mx : 0.0f, v = mx;
        // Adding 1 and taking the fraction brings turned hues back onto the wheel. Red (0) turned
        // by -60 gives -0.167 + 1 = 0.833, times 6 is 5, and the last case of the switch makes it
        // magenta.
        h = Fract((h * 60.0f + hue) / 360.0f + 1.0f) * 6.0f;
        s = Clamp(s * saturation);
        v = Clamp(v * value);
        // p is the weakest channel, v the strongest, and q and t are the ones falling and rising
        // within the current sixth of the wheel. The switch just hands them out.
        float f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (int(h) % 6)
        {
        case 0: return {v, t, p, c.a};
        case 1: return {q, v, p, c.a};
        case 2: return {p, v, t, c.a};
        case 3: return {p, q, v, c.a};
        case 4: return {t, p, v, c.a};
        default: return {v, p, q, c.a};
        }
    }

    cColour TurnColour(const cColour& c, int variant)
    {
        // The remainder lets a variant above 5 start over; a negative one would give a negative
        // index.
        const cVariantTurn& turn = kVariantTurns[variant % 6];
        return TurnHsv(c, turn.m_Hue, turn.m_Saturation, turn.m_Value);
    }

    // A leaf: an ellipse from (x, y) along the angle, light along its middle.
    void Leaf(cCanvas& canvas, float x, float y, float angle, float length, float width, const cColour& colour)
    {
        float ca = std::cos(angle), sa = std::sin(angle);
        // The leaf begins at (x, y) and reaches length from there at whatever angle, so a square
        // of this half size holds it; the extra two pixels allow for the rounding down and the
        // soft edge.
        int r = int(length) + 2;
        for (int py = int(y) - r; py <= int(y) + r; py++)
            for (int px = int(x) - r; px <= int(x) + r; px++)
            {
                float dx = float(px) + 0.5f - x, dy = float(py) + 0.5f - y;
                // Turns the pixel into the leaf's own axes: along runs from base to tip, and
                // across is the signed distance from the middle line.
                float along = dx * ca + dy * sa, across = -dx * sa + dy * ca;
                float t = along / length;
                if (t < 0.0f || t > 1.0f)
                    continue;
                // Zero at both ends and widest halfway along, where it is half of width.
                float half = width * std::sin(t * kPi) * 0.5f;
                // A soft edge one pixel wide, with half cover exactly on the outline.
                float cover = Clamp(half - std::fabs(across) + 0.5f);
                if (cover <= 0.0f)
                    continue;
                float vein = std::fabs(across) < 0.6f ? 1.25f : 1.0f;
                // Near the two ends half goes to zero. The floor of 0.5 keeps the division from
                // blowing up there.
                canvas.Blend(px, py, Shade(colour, (0.75f + 0.35f * (1.0f - std::fabs(across) / std::max(half, 0.5f))) * vein),
                             cover);
            }
    }

    void DrawRock(cCanvas& canvas, int variant)
    {
        cColour a = TurnColour(Rgb(0.55f, 0.52f, 0.48f), variant), b = TurnColour(Rgb(0.75f, 0.72f, 0.66f), variant);
        Paint(canvas, [&](float u, float v) {
            float n = Fbm(u, v, 4, 5, 300 + variant);
            float nearest, second;
            int cell;
            Cells(u, v, 5, 301 + variant, &nearest, &second, &cell);
            cColour c = Mix(a, b, n);
            // The rock's cells are flat patches with their own brightness, from 0.9 to 1.1, and
            // dark cracks where two patches meet.
            c = Shade(c, second - nearest < 0.05f ? 0.7f : 0.9f + 0.2f * Random01(cell, 0, variant));
            // A draw per step of 1/512, finer than the pixels of this picture, so specks are
            // single pixels, about three in a hundred.
            float speck = Random01(int(u * 512), int(v * 512), 302) > 0.97f ? 1.0f : 0.0f;
            return Mix(c, Lighten(b, 0.5f), speck * 0.5f);
        });
    }

    void DrawMushroom(cCanvas& canvas, int variant)
    {
        cColour cap = TurnColour(Rgb(0.85f, 0.15f, 0.12f), variant), stem = Rgb(0.95f, 0.9f, 0.78f);
        Paint(canvas, [&](float u, float v) {
            // The upper 60 percent is the cap and the rest the stem. The stem keeps its colour in
            // the six variants while the cap turns.
            if (v > 0.6f)
                return Shade(stem, 0.85f + 0.2f * Noise(u * 32.0f, v * 4.0f, 32, 310));
            float nearest, second;
            int cell;
            // Stretches the cap's part to a full unit square, so the spot pattern wraps within the
            // cap and not across the stem.
            Cells(u, v / 0.6f, 5, 311 + variant, &nearest, &second, &cell);
            float spot = Clamp((0.28f - nearest) * 10.0f);
            return Mix(Shade(cap, 0.85f + 0.25f * Fbm(u, v, 4, 3, 312)), Rgb(1, 0.98f, 0.92f), spot);
        });
    }

    // Water flowing along v, clearer towards the banks (u 0 and 1).
    void DrawRiver(cCanvas& canvas, int variant)
    {
        cColour deep = TurnColour(Rgb(0.12f, 0.45f, 0.75f), variant), shallow = TurnColour(Rgb(0.45f, 0.85f, 0.95f), variant);
        Paint(canvas, [&](float u, float v) {
            float waves = Fbm(u, v, 4, 4, 320 + variant);
            // Noise below 0.375 gives no glint at all, and the cube leaves bright points at the
            // highest values.
            float glint = std::pow(Clamp(Noise(u * 8.0f, v * 16.0f, 16, 321) * 1.6f - 0.6f), 3.0f);
            cColour c = Mix(deep, shallow, waves);
            c = Mix(c, {1, 1, 1, 1}, glint);
            // From 0.55 at the banks to 0.9 in the middle, so the ground shows through at the
            // sides.
            c.a = 0.55f + 0.35f * std::sin(u * kPi);
            return c;
        });
    }

    void DrawLeafCluster(cCanvas& canvas, int variant, int leaves, float size, int seed, const cColour& natural)
    {
        float w = float(canvas.Width());
        for (int k = 0; k < leaves; k++)
        {
            // The square root spreads the leaves evenly over the disc; without it they would crowd
            // at the centre. The disc's radius is 0.3 of the width.
            float a = Random01(k, 0, seed) * 2.0f * kPi, r = std::sqrt(Random01(k, 1, seed)) * w * 0.3f;
            float x = w / 2 + std::cos(a) * r, y = w / 2 + std::sin(a) * r;
            // Each leaf has its own brightness, so leaves lying over one another can be told
            // apart.
            cColour c = TurnColour(Shade(natural, 0.75f + 0.45f * Random01(k, 2, seed)), variant);
            Leaf(canvas, x, y, Random01(k, 3, seed) * 2.0f * kPi, w * size, w * size * 0.45f, c);
        }
    }

    void DrawBark(cCanvas& canvas, int variant)
    {
        cColour bark = TurnColour(Rgb(0.45f, 0.30f, 0.18f), variant);
        Paint(canvas, [&](float u, float v) {
            // A slower noise shifts the place where the groove noise is read, which bends the
            // lines so that they do not follow the grid.
            float grooves = Noise(u * 12.0f, v * 3.0f + Noise(u * 4.0f, v * 4.0f, 4, 331) * 2.0f, 12, 330 + variant);
            // Lines of equal noise become grooves, and the power below 1 broadens the ridges
            // between them.
            float ridge = std::pow(std::fabs(std::sin(grooves * kPi * 2.0f)), 0.6f);
            return Shade(bark, 0.55f + 0.6f * ridge);
        });
    }

    // A moss patch lies on the ground as one picture across its whole square: it thins out
    // to nothing before the square's edges, so no straight edge shows on the ground.
    void DrawMoss(cCanvas& canvas, int variant)
    {
        cColour moss = TurnColour(Rgb(0.35f, 0.60f, 0.18f), variant);
        Paint(canvas, [&](float u, float v) {
            float n = Fbm(u, v, 4, 5, 340 + variant);
            cColour c = Shade(moss, 0.7f + 0.6f * Noise(u * 64.0f, v * 64.0f, 64, 341));
            float edge = std::fmin(std::fmin(u, 1.0f - u), std::fmin(v, 1.0f - v));
            float r = std::hypot(u - 0.5f, v - 0.5f);
            // Three factors, and any of them can clear a pixel: the noise has to pass 0.42, the
            // square's edge fades in between 0.03 and 0.23, and the round limit fades out between
            // a radius of 0.35 and 0.5. The round one keeps the patch from looking square.
            c.a = Clamp((n - 0.42f) * 5.0f) * Smooth(Clamp((edge - 0.03f) / 0.2f)) * Smooth(Clamp((0.5f - r) / 0.15f));
            return c;
        });
    }

    // A stalk along v with rings at its joints.
    void DrawStalk(cCanvas& canvas, int variant, const cColour& natural, int seed)
    {
        cColour stalk = TurnColour(natural, variant);
        Paint(canvas, [&](float u, float v) {
            float stripes = 0.8f + 0.2f * std::sin(u * 2.0f * kPi * 8.0f);
            // Joints at v = 1/6, 1/2 and 5/6, half a section away from both ends, so stacked
            // copies keep an even spacing.
            float joint = Clamp(1.0f - std::fabs(Fract(v * 3.0f) - 0.5f) * 30.0f);
            return Shade(stalk, stripes * (1.0f - 0.3f * joint) * (0.9f + 0.2f * Fbm(u, v, 4, 3, seed)));
        });
    }

    // Stalks rising from the bottom edge with a head on each; the rest is clear.
    void DrawStems(cCanvas& canvas, int variant, int seed, const cColour& stem, const cColour& head, float headLength,
                   float headWidth)
    {
        float w = float(canvas.Width()), h = float(canvas.Height());
        for (int k = 0; k < 9; k++)
        {
            // Place, height and lean come from the seed alone, so the six variants have the same
            // stalks and differ in colour. The tops lie between 0.08 and 0.38 of the height.
            float x = w * (0.08f + 0.84f * Random01(k, 0, seed)), top = h * (0.08f + 0.3f * Random01(k, 1, seed));
            float lean = (Random01(k, 2, seed) - 0.5f) * w * 0.2f;
            canvas.Line(x, h, x + lean, top, 2.2f, TurnColour(stem, variant));
            // The head starts at the stalk's top and reaches down over it, with the light stripe
            // beside its middle drawn last.
            canvas.Line(x + lean * 0.98f, top, x + lean, top + h * headLength, w * headWidth, TurnColour(head, variant));
            canvas.Line(x + lean * 0.98f - 1, top + 2, x + lean - 1, top + h * headLength - 2, 1.2f,
                        Lighten(TurnColour(head, variant), 0.4f));
        }
    }

    void DrawShrub(cCanvas& canvas, int variant)
    {
        float w = float(canvas.Width()), c = w / 2;
        for (int k = 0; k < 14; k++)
        {
            // The leaves stand 0.45 radians apart and the random part is at most 0.3, so they stay
            // in order round the centre and no wide hole opens.
            float a = float(k) / 14.0f * 2.0f * kPi + Random01(k, 0, 350) * 0.3f;
            Leaf(canvas, c, c, a, w * 0.46f, w * 0.16f,
                 TurnColour(Shade(Rgb(0.30f, 0.62f, 0.25f), 0.8f + 0.3f * Random01(k, 1, 350)), variant));
        }
    }

    // A flower head seen from above: family 0 round petals, family 1 pointed ones.
    void DrawFlower(cCanvas& canvas, int family, int variant)
    {
        float w = float(canvas.Width()), c = w / 2;
        cColour petal = TurnColour(family == 0 ? Rgb(1.0f, 0.85f, 0.25f) : Rgb(0.95f, 0.35f, 0.55f), variant);
        int petals = family == 0 ? 12 : 6;
        for (int k = 0; k < petals; k++)
        {
            float a = float(k) / float(petals) * 2.0f * kPi;
            Leaf(canvas, c, c, a, w * 0.47f, family == 0 ? w * 0.2f : w * 0.3f, petal);
        }
        // Drawn after the petals, as it covers the point where they meet. The round family keeps
        // the same centre colour for each variant; the pointed family turns it along with the
        // petals.
        canvas.FillDisc(c, c, w * 0.13f, Shade(TurnColour(Rgb(0.9f, 0.55f, 0.1f), family == 0 ? 0 : variant), 0.8f));
        canvas.Glow(c - w * 0.03f, c - w * 0.03f, w * 0.08f, {1, 1, 0.8f, 0.7f}, 1.5f);
    }

    struct cGroundLook
    {
        cColour m_Low, m_High, m_Fleck;
        int m_Period;
        float m_Flecks;   // share of the picture in flecks
    };

    // The index is the ground's number in the file names and part of its seed. DrawGround uses it
    // without a check, so its callers keep to 0..11.
    const cGroundLook kGrounds[12] = {
        {Rgb(0.22f, 0.45f, 0.12f), Rgb(0.45f, 0.72f, 0.25f), Rgb(0.70f, 0.90f, 0.40f), 8, 0.06f},   // grass
        {Rgb(0.30f, 0.52f, 0.18f), Rgb(0.50f, 0.75f, 0.30f), Rgb(1.00f, 0.95f, 0.50f), 6, 0.03f},   // meadow
        {Rgb(0.78f, 0.68f, 0.45f), Rgb(0.95f, 0.88f, 0.65f), Rgb(1.00f, 1.00f, 0.90f), 8, 0.05f},   // sand
        {Rgb(0.78f, 0.84f, 0.92f), Rgb(0.98f, 0.99f, 1.00f), Rgb(0.70f, 0.80f, 1.00f), 6, 0.04f},   // snow
        {Rgb(0.35f, 0.24f, 0.14f), Rgb(0.55f, 0.40f, 0.25f), Rgb(0.70f, 0.60f, 0.45f), 8, 0.05f},   // earth
        {Rgb(0.35f, 0.38f, 0.30f), Rgb(0.55f, 0.60f, 0.45f), Rgb(0.40f, 0.65f, 0.25f), 4, 0.08f},   // mossy stone
        {Rgb(0.55f, 0.28f, 0.10f), Rgb(0.85f, 0.55f, 0.18f), Rgb(0.95f, 0.80f, 0.25f), 6, 0.08f},   // autumn leaves
        {Rgb(0.70f, 0.45f, 0.28f), Rgb(0.88f, 0.62f, 0.40f), Rgb(0.55f, 0.32f, 0.18f), 4, 0.04f},   // red desert
        {Rgb(0.15f, 0.42f, 0.15f), Rgb(0.30f, 0.62f, 0.25f), Rgb(0.95f, 0.95f, 0.95f), 8, 0.03f},   // clover
        {Rgb(0.45f, 0.43f, 0.40f), Rgb(0.68f, 0.66f, 0.62f), Rgb(0.85f, 0.83f, 0.80f), 16, 0.10f},  // pebbles
        {Rgb(0.12f, 0.10f, 0.10f), Rgb(0.30f, 0.26f, 0.25f), Rgb(1.00f, 0.45f, 0.10f), 6, 0.02f},   // ash
        {Rgb(0.40f, 0.30f, 0.55f), Rgb(0.60f, 0.50f, 0.80f), Rgb(0.95f, 0.80f, 1.00f), 6, 0.04f},   // lilac
    };

    void DrawGround(cCanvas& canvas, int variant)
    {
        const cGroundLook& look = kGrounds[variant];
        Paint(canvas, [&](float u, float v) {
            float n = Fbm(u, v, look.m_Period, 5, 360 + variant);
            cColour c = Mix(look.m_Low, look.m_High, n);
            float fleck = Noise(u * 128.0f, v * 128.0f, 128, 361 + variant);
            // With m_Flecks at 0.06 the limit is 0.76, and a fleck is at full strength from 0.88.
            // With 0 the limit would be 1, which the noise does not exceed, so the division by
            // zero below is not reached.
            if (fleck > 1.0f - look.m_Flecks * 4.0f)
                c = Mix(c, look.m_Fleck, Clamp((fleck - (1.0f - look.m_Flecks * 4.0f)) / (look.m_Flecks * 4.0f) * 2.0f));
            return c;
        });
    }

    void DrawRipple(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            float r = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
            // Three rings, at r = 1/6, 1/2 and 5/6, thinned by the power; the next line fades them
            // towards the edge.
            float ring = std::pow(std::fabs(std::sin(r * 3.0f * kPi)), 6.0f);
            return Rgb(0.9f, 0.97f, 1.0f, ring * Clamp(1.0f - r) * 0.8f);
        });
    }

    void DrawRainbow(cCanvas& canvas)
    {
        const cColour bands[] = {Rgb(1, 0.2f, 0.2f), Rgb(1, 0.6f, 0.1f), Rgb(1, 1, 0.2f),  Rgb(0.3f, 0.9f, 0.3f),
                                 Rgb(0.2f, 0.6f, 1), Rgb(0.4f, 0.3f, 0.9f), Rgb(0.7f, 0.3f, 0.9f)};
        Paint(canvas, [&](float u, float v) {
            // An arc standing on the bottom edge, four times as wide as it is tall.
            float x = (u - 0.5f) * 4.0f, y = 1.0f - v;
            float r = std::hypot(x, y * 1.0f);
            float t = (r - 1.15f) / 0.75f;
            if (t < 0.0f || t >= 1.0f)
                return cColour{1, 1, 1, 0};
            // The arc's thickness is cut into seven parts and each colour runs into the next. At t
            // = 0.5, f is 3.5, a half and half mix of bands 3 and 4. The last band has no
            // successor and mixes with itself.
            float f = t * 7.0f;
            int band = std::min(6, int(f));
            cColour c = Mix(bands[band], bands[std::min(6, band + 1)], Fract(f));
            // Soft at the inner and outer side of the arc, and fading out over the lowest sixth of
            // the height, where it meets the ground.
            c.a = 0.7f * std::sin(t * kPi) * Clamp(y * 6.0f);
            return c;
        });
    }

    // ---------------------------------------------------------------------------------------
    // The maker's stones of the intro: outline pictures scanned into a turned shape. White
    // is background, one black pixel the origin, any other colour the shape; the outline is
    // drawn hard-edged so no pixel between shape and background reads as either by chance.

    void DrawOutline(cCanvas& canvas, bool top)
    {
        int w = canvas.Width(), h = canvas.Height();
        const cColour white = {1, 1, 1, 1}, stone = Rgb(0.5f, 0.5f, 0.55f);
        Paint(canvas, [&](float, float) { return white; });
        // On 128 rows the origin is at row 96 for the top and row 32 for the base, so the shape
        // has most of the picture to spread in.
        int originY = top ? h * 3 / 4 : h / 4;
        for (int y = 0; y < h; y++)
        {
            // Half-widths in pixels of a dome above the origin, or a stepped base below it.
            float half = 0.0f;
            if (top && y < originY && y >= h / 8)
            {
                // t is 0 at the origin and 1 at the apex, so the half-width follows a quarter of
                // an ellipse from 0.42 of the width to nothing.
                float t = float(originY - y) / float(originY - h / 8);
                half = float(w) * 0.42f * std::sqrt(std::max(0.0f, 1.0f - t * t));
            }
            else if (!top && y > originY && y < h * 7 / 8)
            {
                float t = float(y - originY) / float(h * 7 / 8 - originY);
                // Three fixed widths, a wide collar, a narrower neck and a foot. Steps and not
                // slopes, so the sides stay on whole pixel columns.
                half = float(w) * (t < 0.3f ? 0.42f : t < 0.7f ? 0.30f : 0.40f);
            }
            for (int x = 0; x < w; x++)
                if (std::fabs(float(x) + 0.5f - float(w) / 2.0f) < half)
                    canvas.At(x, y) = stone;
        }
        // Both shapes leave out the origin's own row, so the black pixel has white around it in
        // that row. It is written last so that nothing covers it.
        canvas.At(w / 2, originY) = {0, 0, 0, 1};
    }

    void DrawStonePattern(cCanvas& canvas)
    {
        Paint(canvas, [&](float u, float v) {
            float n = Fbm(u, v, 4, 5, 400);
            cColour c = Mix(Rgb(0.45f, 0.42f, 0.52f), Rgb(0.75f, 0.72f, 0.82f), n);
            // Carved bands and a row of glyph-like notches that catch a golden light.
            float band = Clamp(1.0f - std::fabs(Fract(v * 6.0f) - 0.5f) * 12.0f);
            // The first factor sets 16 notches across, moved by half a notch in every other band;
            // the second limits them to a thin row a quarter of the way down the band. Multiplied,
            // they leave small marks.
            float notch = Clamp(1.0f - std::fabs(Fract(u * 16.0f + 0.5f * std::floor(v * 6.0f)) - 0.5f) * 8.0f) *
                          Clamp(1.0f - std::fabs(Fract(v * 6.0f) - 0.25f) * 14.0f);
            c = Shade(c, 1.0f - 0.35f * band);
            return Mix(c, Rgb(1.0f, 0.82f, 0.35f), notch * 0.8f);
        });
    }

    // The intro draws it black over the whole screen as its veil, so its ground is opaque:
    // a see-through pixel would let the scene behind show through the veil.
    void DrawShine(cCanvas& canvas)
    {
        float w = float(canvas.Width()), c = w / 2;
        // Covers the canvas with alpha 1 first; the glows and stars then go on top of it.
        canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), {0.10f, 0.08f, 0.16f, 1});
        canvas.Glow(c, c, w * 0.5f, {1, 0.95f, 0.8f, 0.8f}, 2.0f);
        canvas.Star(c, c, w * 0.48f, w * 0.04f, 4, 0, {1, 1, 1, 0.7f});
        canvas.Star(c, c, w * 0.30f, w * 0.03f, 4, kPi / 4, {1, 1, 0.9f, 0.5f});
        canvas.Glow(c, c, w * 0.15f, {1, 1, 1, 1}, 1.0f);
    }

    // ---------------------------------------------------------------------------------------
    // Backdrops: two copies of a picture turn slowly behind the world, tinted towards the
    // world's light colour, so the skies are light, soft and without a horizon.

    struct cSkyLook
    {
        cColour m_Deep, m_Light, m_Glow;
        int m_Period;   // of the clouds
        int m_Stars;
        int m_Arms;     // spiral arms; 0 for none
    };

    // Picked by the backdrop's number, which is also part of its seed. The loop that adds the
    // backdrops counts to 15 by itself and has to match this table.
    const cSkyLook kSkies[15] = {
        {Rgb(0.35f, 0.30f, 0.55f), Rgb(0.95f, 0.90f, 1.00f), Rgb(1.0f, 0.9f, 1.0f), 3, 80, 2},
        {Rgb(0.25f, 0.40f, 0.75f), Rgb(0.85f, 0.95f, 1.00f), Rgb(1.0f, 1.0f, 1.0f), 4, 40, 0},
        {Rgb(0.55f, 0.25f, 0.20f), Rgb(1.00f, 0.85f, 0.60f), Rgb(1.0f, 0.9f, 0.6f), 3, 30, 3},
        {Rgb(0.50f, 0.30f, 0.55f), Rgb(1.00f, 0.85f, 0.95f), Rgb(1.0f, 0.95f, 1.0f), 5, 60, 0},
        {Rgb(0.25f, 0.45f, 0.30f), Rgb(0.85f, 1.00f, 0.85f), Rgb(1.0f, 1.0f, 0.9f), 4, 20, 0},
        {Rgb(0.55f, 0.45f, 0.25f), Rgb(1.00f, 0.97f, 0.80f), Rgb(1.0f, 1.0f, 0.8f), 3, 20, 4},
        {Rgb(0.50f, 0.45f, 0.30f), Rgb(1.00f, 0.95f, 0.75f), Rgb(1.0f, 0.95f, 0.7f), 2, 40, 2},
        {Rgb(0.20f, 0.45f, 0.50f), Rgb(0.80f, 1.00f, 1.00f), Rgb(0.9f, 1.0f, 1.0f), 4, 50, 0},
        {Rgb(0.30f, 0.40f, 0.60f), Rgb(0.90f, 0.95f, 1.00f), Rgb(1.0f, 1.0f, 1.0f), 3, 120, 2},
        {Rgb(0.20f, 0.35f, 0.15f), Rgb(0.80f, 0.95f, 0.70f), Rgb(1.0f, 1.0f, 0.8f), 5, 30, 3},
        {Rgb(0.55f, 0.35f, 0.15f), Rgb(1.00f, 0.90f, 0.65f), Rgb(1.0f, 0.9f, 0.6f), 4, 30, 0},
        {Rgb(0.45f, 0.25f, 0.50f), Rgb(1.00f, 0.80f, 0.70f), Rgb(1.0f, 0.85f, 0.7f), 3, 70, 2},
        {Rgb(0.08f, 0.08f, 0.20f), Rgb(0.45f, 0.50f, 0.80f), Rgb(0.9f, 0.9f, 1.0f), 3, 250, 2},
        {Rgb(0.45f, 0.35f, 0.60f), Rgb(0.95f, 0.90f, 1.00f), Rgb(1.0f, 0.9f, 1.0f), 4, 90, 5},
        {Rgb(0.50f, 0.25f, 0.25f), Rgb(1.00f, 0.85f, 0.80f), Rgb(1.0f, 0.9f, 0.85f), 3, 40, 3},
    };

    void DrawBackdrop(cCanvas& canvas, int number)
    {
        const cSkyLook& look = kSkies[number];
        int seed = 500 + number * 13;
        Paint(canvas, [&](float u, float v) {
            float x = u - 0.5f, y = v - 0.5f, r = std::hypot(x, y);
            float cu = u, cv = v;
            if (look.m_Arms > 0)
            {
                // Clouds wound into arms round the middle.
                float a = std::atan2(y, x) + r * 9.0f;
                // The point is turned round the centre by an angle that grows with r, which winds
                // the clouds. In the corners r exceeds 0.5, so the turned point can leave the unit
                // square; the noise wraps, so it still has a value there.
                cu = 0.5f + std::cos(a) * r;
                cv = 0.5f + std::sin(a) * r;
            }
            float clouds = Fbm(cu, cv, look.m_Period, 5, seed);
            // Brightens the clouds along the arms and dims them between, down to a fifth. The
            // number of arms is whole, so the cosine is the same on both sides of the angle's
            // jump.
            if (look.m_Arms > 0)
                clouds = clouds * (0.6f + 0.4f * std::cos(std::atan2(y, x) * float(look.m_Arms) - r * 18.0f));
            cColour c = Mix(look.m_Deep, look.m_Light, Clamp(clouds * 1.3f - 0.1f));
            // The glow in the middle is gone at r = 0.38.
            c = Mix(c, look.m_Glow, Clamp(1.0f - r * 2.6f) * 0.6f);
            return c;
        });
        float w = float(canvas.Width());
        for (int k = 0; k < look.m_Stars; k++)
        {
            float x = Random01(k, 0, seed) * w, y = Random01(k, 1, seed) * w;
            // The fourth power makes large stars rare: a draw of 0.5 gives a size of 1.16, and the
            // rays below need a size above 2.5, which takes a draw above 0.88.
            float size = 1.0f + 2.5f * std::pow(Random01(k, 2, seed), 4.0f);
            canvas.Glow(x, y, size * 2.5f, {1, 1, 1, 0.85f}, 2.0f);
            if (size > 2.5f)
                canvas.Star(x, y, size * 3.0f, size * 0.3f, 4, 0, {1, 1, 1, 0.6f});
        }
    }

    // Gives 7 as "07". It holds for 0 to 99; from 100 on the first character would no longer be a
    // digit.
    std::string TwoDigits(int n)
    {
        return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
    }
}

// Adds to the end of rows and leaves what is there alone. The stored functions run later, so they
// copy loop numbers and refer just to namespace constants, not to locals of this call.
void AddWorldPictures(std::vector<cPictureRecipe>& rows)
{
    const std::string universe = "Objects/Universe/";
    int seed = 0;
    for (const cBodyLook& look : kBodies)
    {
        // Raised before use, so the first body has seed 11. The function below copies the seed,
        // since it changes in the next round, and refers to the row of the table, which stays.
        seed += 11;
        rows.push_back({universe + look.m_Name + ".tga", 128, 128,
                        [&look, seed](cCanvas& canvas, cDrawContext&) { DrawBody(canvas, look, seed); }});
    }
    for (const cHomeLook& look : kHomes)
        rows.push_back({universe + look.m_Name + ".tga", 128, 128,
                        [&look](cCanvas& canvas, cDrawContext&) { DrawHome(canvas, look); }});
    rows.push_back({universe + "Sight.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawSight(c, true); }});
    rows.push_back({universe + "SightNot.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawSight(c, false); }});
    rows.push_back({universe + "Highlight.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawHighlight(c, 0); }});
    rows.push_back({universe + "HighlightHintLeft.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawHighlight(c, -1); }});
    rows.push_back({universe + "HighlightHintRight.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawHighlight(c, 1); }});
    rows.push_back({universe + "Area.tga", 64, 64, [](cCanvas& c, cDrawContext&) { DrawArea(c); }});
    rows.push_back({universe + "Glass.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawGlass(c); }});
    rows.push_back({universe + "Ice.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawIce(c, false); }});
    rows.push_back({universe + "IceBall.tga", 64, 64, [](cCanvas& c, cDrawContext&) { DrawIce(c, true); }});
    rows.push_back({universe + "Marble.tga", 256, 256, [](cCanvas& c, cDrawContext&) { DrawMarble(c); }});
    rows.push_back({universe + "Hole.tga", 64, 64, [](cCanvas& c, cDrawContext&) { DrawHole(c); }});
    rows.push_back({universe + "MineExplo.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawMineExplosion(c); }});
    rows.push_back({universe + "HomeShine.tga", 64, 128, [](cCanvas& c, cDrawContext&) { DrawHomeShine(c); }});
    rows.push_back({universe + "Skirt.tga", 256, 256, [](cCanvas& c, cDrawContext&) { DrawSkirt(c); }});
    rows.push_back({universe + "Tipple.tga", 32, 64, [](cCanvas& c, cDrawContext&) { DrawTipple(c); }});
    rows.push_back({universe + "Warp.tga", 128, 256,
                    [](cCanvas& c, cDrawContext&) { DrawWarp(c, Rgb(0.3f, 0.6f, 1.0f)); }});
    rows.push_back({universe + "WarpBonus.tga", 128, 256,
                    [](cCanvas& c, cDrawContext&) { DrawWarp(c, Rgb(1.0f, 0.8f, 0.2f)); }});
    rows.push_back({universe + "CurbArena.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawCurbArena(c); }});
    rows.push_back({universe + "FloorS.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawFloorSegment(c); }});
    // Same function and size as the ramp inside the atlases, so this file matches the part pasted
    // there.
    rows.push_back({universe + "BasicsRamp.tga", kRampSize, kRampSize, [](cCanvas& c, cDrawContext&) { DrawRamp(c); }});

    // The place in this list is the kind that DrawPath switches on.
    const char* paths[] = {"Arrow", "Path", "Start", "Stop", "Corner", "PArrow"};
    for (int k = 0; k < 6; k++)
        rows.push_back({std::string("Objects/Path/") + paths[k] + ".tga", 128, 128,
                        [k](cCanvas& c, cDrawContext&) { DrawPath(c, k); }});

    for (int world = 0; world < kWorlds; world++)
    {
        std::string folder = "Objects/World" + TwoDigits(world) + "/";
        rows.push_back({folder + "Env.tga", kAtlasSize, kAtlasSize,
                        [world](cCanvas& c, cDrawContext&) { c = WorldAtlas(world); }});
        // The loop variable refers to the table itself, so the pointer taken below stays valid
        // after the loop has ended. The comparison with 0.5 is exact for a float, and it picks the
        // floor, slide and wall.
        for (const cAtlasRect& rect : kAtlasRects)
        {
            // A one-texture world's floor, slide and wall are one picture, as its cut leaves them.
            const cAtlasRect* source = kWorldLooks[world].m_OneTexture && rect.m_W == 0.5f ? &kAtlasRects[0] : &rect;
            int x0, y0, x1, y1;
            RectPixels(rect, kAtlasSize, &x0, &y0, &x1, &y1);
            // The size comes from the piece's own rectangle even if the pixels come from the
            // floor's; the three big pieces are equally large, so CutPiece stays inside its
            // source.
            rows.push_back({folder + rect.m_Piece + ".tga", x1 - x0, y1 - y0,
                            [world, source](cCanvas& c, cDrawContext&) { CutPiece(c, world, *source); }});
        }
    }

    const std::string item = "Objects/Item/";
    for (int variant = 0; variant < 6; variant++)
    {
        std::string n = std::to_string(variant);
        // A helper for this round of the loop: it refers to the locals around it and must not be
        // kept. The function it stores holds its own copy of draw.
        auto add = [&](const char* stem, int w, int h, std::function<void(cCanvas&)> draw) {
            rows.push_back({item + stem + n + ".tga", w, h, [draw](cCanvas& c, cDrawContext&) { draw(c); }});
        };
        add("Rock", 128, 128, [variant](cCanvas& c) { DrawRock(c, variant); });
        add("Mushroom", 128, 128, [variant](cCanvas& c) { DrawMushroom(c, variant); });
        add("River", 128, 256, [variant](cCanvas& c) { DrawRiver(c, variant); });
        add("TreeTop", 128, 128, [variant](cCanvas& c) {
            // The seed changes with the variant, so the crowns differ in shape as well as colour,
            // unlike the stems and shrubs.
            DrawLeafCluster(c, variant, 70, 0.16f, 370 + variant, Rgb(0.25f, 0.55f, 0.18f));
        });
        add("Tree", 128, 256, [variant](cCanvas& c) { DrawBark(c, variant); });
        add("Bush", 128, 128, [variant](cCanvas& c) {
            DrawLeafCluster(c, variant, 45, 0.22f, 380 + variant, Rgb(0.30f, 0.62f, 0.22f));
        });
        add("Moss", 128, 128, [variant](cCanvas& c) { DrawMoss(c, variant); });
        // Shoots and veins are one drawing with another colour and seed. The seed is fixed, so
        // their variants share one grain.
        add("Shoot", 64, 128, [variant](cCanvas& c) { DrawStalk(c, variant, Rgb(0.40f, 0.75f, 0.25f), 390); });
        add("Vein", 64, 128, [variant](cCanvas& c) { DrawStalk(c, variant, Rgb(0.50f, 0.35f, 0.22f), 391); });
        add("Reeds", 128, 128, [variant](cCanvas& c) {
            DrawStems(c, variant, 392, Rgb(0.35f, 0.55f, 0.20f), Rgb(0.45f, 0.28f, 0.15f), 0.22f, 0.06f);
        });
        add("Wheat", 128, 128, [variant](cCanvas& c) {
            DrawStems(c, variant, 393, Rgb(0.80f, 0.70f, 0.35f), Rgb(0.95f, 0.80f, 0.35f), 0.28f, 0.05f);
        });
        add("Shrub", 128, 128, [variant](cCanvas& c) { DrawShrub(c, variant); });
        for (int family = 0; family < 2; family++)
            rows.push_back({item + "Flower" + std::to_string(family) + n + ".tga", 128, 128,
                            [family, variant](cCanvas& c, cDrawContext&) { DrawFlower(c, family, variant); }});
    }
    for (int ground = 0; ground < 12; ground++)
    {
        std::string n = std::to_string(ground);
        rows.push_back({item + "Ground" + n + ".tga", 256, 256, [ground](cCanvas& c, cDrawContext&) { DrawGround(c, ground); }});
        // The editor's ground buttons show the same ground, small.
        rows.push_back({item + "SceneryGround" + n + ".tga", 64, 64,
                        [ground](cCanvas& c, cDrawContext&) { DrawGround(c, ground); }});
    }
    rows.push_back({item + "Ripple.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawRipple(c); }});
    rows.push_back({item + "Rainbow.tga", 256, 64, [](cCanvas& c, cDrawContext&) { DrawRainbow(c); }});
    // Cleared by the scenery before use: only its size matters.
    rows.push_back({item + "Collision.tga", 128, 128, [](cCanvas& c, cDrawContext&) {
                        Paint(c, [](float, float) { return cColour{0, 0, 0, 1}; });
                    }});

    for (int k = 0; k < 12; k++)
        rows.push_back({"Objects/Tenticle/Tenticle" + std::to_string(k) + ".tga", 64, 128, [k](cCanvas& c, cDrawContext&) {
                            // Twelve steps of 30 degrees go once round the colour wheel. The
                            // colour is passed on by reference below, which works because Paint
                            // finishes before this function returns.
                            cColour colour = TurnHsv(Rgb(0.95f, 0.35f, 0.45f), float(k) * 30.0f, 1.0f, 1.0f);
                            Paint(c, [&](float u, float v) { return TentacleAt(colour, u, v, 420 + k); });
                        }});

    const std::string kelvaro = "Objects/Kelvaro/";
    rows.push_back({kelvaro + "StoneTop.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawOutline(c, true); }});
    rows.push_back({kelvaro + "StoneBase.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawOutline(c, false); }});
    rows.push_back({kelvaro + "Pattern.tga", 256, 256, [](cCanvas& c, cDrawContext&) { DrawStonePattern(c); }});
    rows.push_back({kelvaro + "Shine.tga", 128, 128, [](cCanvas& c, cDrawContext&) { DrawShine(c); }});

    for (int number = 0; number < 15; number++)
        rows.push_back({"Sprites/Backdrop" + TwoDigits(number) + ".tga", 512, 512,
                        [number](cCanvas& c, cDrawContext&) { DrawBackdrop(c, number); }});
}
