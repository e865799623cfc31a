/*
 * Draws the thumbnail mask, the editor's button palettes, the moon mask and the pictures of the
 * credits, and appends a row for each to the recipe table. Faces and stars come from two helpers
 * that scale with a radius; the other shapes are painted straight onto the canvas, back to front,
 * so the order of the calls decides what covers what. Several functions use fixed coordinates,
 * which tie them to the sizes given in the rows at the end. None of them letters any text, so the
 * drawing context goes unused.
 */
#include "PictureKit.h"
#include "Recipes.h"

#include <algorithm>
#include <cmath>

// Pictures of the front-end, editor and other screens' own pictures.
namespace
{
    float Clamp01(float v)
    {
        return std::min(1.0f, std::max(0.0f, v));
    }

    // A Glimmet's face: its body with two eyes looking up a little and a smile.
    void Glimmet(cCanvas& canvas, float cx, float cy, float r, const cColour& body)
    {
        // Every later part is a fraction of r, so the face keeps its proportions at any size.
        canvas.Sphere(cx, cy, r, body);
        for (int side = -1; side <= 1; side += 2)
        {
            // The side is -1 and then 1, which mirrors the eyes. With r = 42 they stand 15.1
            // pixels either side of the middle and 7.6 above it.
            float ex = cx + float(side) * 0.36f * r, ey = cy - 0.18f * r;
            canvas.FillDisc(ex, ey, 0.22f * r, {1, 1, 1, 1});
            // The pupils move outwards with the side, while the glints on the next line move left
            // on both eyes, as if lit from one place.
            canvas.FillDisc(ex + float(side) * 0.03f * r, ey - 0.04f * r, 0.11f * r, {0.05f, 0.05f, 0.1f, 1});
            canvas.FillDisc(ex - 0.04f * r, ey - 0.09f * r, 0.04f * r, {1, 1, 1, 1});
        }
        const int steps = 12;
        for (int i = 0; i < steps; i++)
        {
            // The arc runs from 36 to 144 degrees. As y grows downwards, that is the lower part of
            // the ellipse, which makes a smile. Each piece ends at the angle where the next
            // begins, so the twelve lines join.
            float a0 = kPi * (0.2f + 0.6f * float(i) / steps), a1 = kPi * (0.2f + 0.6f * float(i + 1) / steps);
            canvas.Line(cx + std::cos(a0) * 0.45f * r, cy + 0.15f * r + std::sin(a0) * 0.35f * r,
                        cx + std::cos(a1) * 0.45f * r, cy + 0.15f * r + std::sin(a1) * 0.35f * r, 0.07f * r,
                        Shade(body, 0.35f));
        }
    }

    // A five-pointed star with a lighter star inside it for a raised look.
    void RaisedStar(cCanvas& canvas, float cx, float cy, float outer, const cColour& c)
    {
        // The layers go from back to front: glow, dark star, the star itself a little higher and
        // smaller, then the highlight. The upward shift leaves more of the dark star showing
        // below, which gives the raised look.
        canvas.Glow(cx, cy, outer * 1.1f, {c.r, c.g, c.b, 0.5f}, 2.0f);
        canvas.Star(cx, cy, outer, outer * 0.42f, 5, 0, Shade(c, 0.7f));
        canvas.Star(cx, cy - outer * 0.04f, outer * 0.82f, outer * 0.34f, 5, 0, c);
        canvas.Star(cx - outer * 0.08f, cy - outer * 0.12f, outer * 0.35f, outer * 0.15f, 5, 0,
                    Mix(c, {1, 1, 1, 1}, 0.6f));
    }

    const cColour kGold = {1.0f, 0.80f, 0.20f, 1};
    const cColour kSilver = {0.80f, 0.84f, 0.90f, 1};

    // The level thumbnail's mask: a rounded square whose alpha shapes the thumbnail, with
    // a clear margin where the game draws the outline.
    void DrawThumbAlpha(cCanvas& canvas, cDrawContext&)
    {
        // These numbers belong to a 64-pixel picture: 31.5 is the middle of pixels 0 to 63, and a
        // half-width of 29.5 puts the edge on pixels 2 and 61.
        const float half = 29.5f, radius = 10.0f, centre = 31.5f;
        for (int y = 0; y < canvas.Height(); y++)
            for (int x = 0; x < canvas.Width(); x++)
            {
                // Measures how far the pixel lies beyond the inner square of half-width 19.5, and
                // gives zero within it. Along a side one of the two distances is zero, so the edge
                // is straight; in a corner both count and the edge is round.
                float qx = std::max(std::fabs(float(x) - centre) - (half - radius), 0.0f);
                float qy = std::max(std::fabs(float(y) - centre) - (half - radius), 0.0f);
                float outside = std::sqrt(qx * qx + qy * qy) - radius;
                // Fades over one pixel across the edge. On the middle row pixel 1 is 1 outside and
                // gets 0, pixel 2 is on the edge and gets 0.5, and pixel 3 gets 1.
                canvas.At(x, y) = {1, 1, 1, Clamp01(0.5f - outside)};
            }
    }

    // The editor's five button palettes: palette n fills stored rows 4n to 4n + 3, and its
    // colour for button slot c fills columns 8c to 8c + 7.
    void DrawEditorPalette(cCanvas& canvas, cDrawContext&)
    {
        static const cColour kPalettes[5][5] = {
            {{0.21f, 0.62f, 0.59f, 1}, {0.25f, 0.45f, 0.85f, 1}, {0.95f, 0.55f, 0.15f, 1}, {0.60f, 0.35f, 0.85f, 1},
             {0.30f, 0.72f, 0.30f, 1}},
            {{0.85f, 0.30f, 0.25f, 1}, {0.95f, 0.60f, 0.20f, 1}, {0.88f, 0.78f, 0.25f, 1}, {0.85f, 0.40f, 0.60f, 1},
             {0.60f, 0.40f, 0.25f, 1}},
            {{0.20f, 0.30f, 0.70f, 1}, {0.20f, 0.68f, 0.85f, 1}, {0.50f, 0.40f, 0.90f, 1}, {0.60f, 0.82f, 0.95f, 1},
             {0.15f, 0.55f, 0.50f, 1}},
            {{0.62f, 0.85f, 0.74f, 1}, {0.74f, 0.74f, 0.95f, 1}, {0.98f, 0.80f, 0.62f, 1}, {0.95f, 0.70f, 0.82f, 1},
             {0.80f, 0.92f, 0.60f, 1}},
            {{0.55f, 0.55f, 0.58f, 1}, {0.40f, 0.40f, 0.45f, 1}, {0.75f, 0.75f, 0.78f, 1}, {0.95f, 0.80f, 0.20f, 1},
             {0.30f, 0.60f, 0.85f, 1}},
        };
        int h = canvas.Height();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < canvas.Width(); x++)
            {
                // Rows are counted from the canvas's last one up: with a height of 32, y = 31 is
                // in palette 0 and y = 12 in palette 4. The top 12 rows and the columns from 40 on
                // fall outside the table and take the dark filler.
                int palette = (h - 1 - y) / 4, slot = x / 8;
                canvas.At(x, y) = palette < 5 && slot < 5 ? kPalettes[palette][slot] : cColour{0.12f, 0.12f, 0.14f, 1};
            }
    }

    // Where the moonscape's stars may land: the moon's disc as it stands in the middle of
    // the 640 × 480 screen, white (red 255) on black, stretched to the picture.
    void DrawMoonMask(cCanvas& canvas, cDrawContext&)
    {
        const float radius = 160.0f;
        // One picture pixel covers 2.5 × 1.875 screen units at 256 × 256. The round moon is
        // therefore an ellipse here, 64 pixels to each side and about 85 up and down, and turns
        // round again when stretched to the screen.
        float sx = 640.0f / float(canvas.Width()), sy = 480.0f / float(canvas.Height());
        for (int y = 0; y < canvas.Height(); y++)
            for (int x = 0; x < canvas.Width(); x++)
            {
                // Takes the pixel's centre to screen units and measures it from the middle of the
                // screen.
                float dx = (float(x) + 0.5f) * sx - 320.0f, dy = (float(y) + 0.5f) * sy - 240.0f;
                // The fade lies wholly inside the disc: 0 at the radius and full white one picture
                // pixel (sx units) further in, so the mask does not reach past the moon's edge.
                float inside = Clamp01((radius - std::sqrt(dx * dx + dy * dy)) / sx);
                canvas.At(x, y) = {inside, inside, inside, 1};
            }
    }

    // The credits' pictures are drawn in sparks, one per opaque pixel, so each is a bold
    // shape on a clear ground with no lettering (the sparks may show it mirrored).
    void DrawCreditsTitle(cCanvas& canvas, cDrawContext&)
    {
        // The half-width serves as the middle in both directions, so the picture has to be square.
        float c = float(canvas.Width()) / 2;
        for (int i = 0; i < 8; i++)
        {
            float a = float(i) / 8.0f * 2.0f * kPi;
            // The orbs reach 46 + 11 = 57 pixels from the middle, within the 64 there are. Their
            // inner edge at 35 leaves room for the star of radius 30.
            canvas.Sphere(c + std::cos(a) * 46.0f, c + std::sin(a) * 46.0f, 11.0f, CrowdColour(i));
        }
        RaisedStar(canvas, c, c + 2, 30.0f, kGold);
    }

    // Programming, graphics, music and levels: a screen of code, a paint palette, two
    // notes and a little level with a Glimmet on it.
    void DrawCreditsMaker(cCanvas& canvas, cDrawContext&)
    {
        // Each of the four crafts keeps to its own 64 × 64 quarter: the screen at the top left,
        // the paints at the top right, the notes at the bottom left and the level at the bottom
        // right.
        canvas.FillRect(8, 10, 56, 46, {0.30f, 0.32f, 0.38f, 1});
        canvas.FillRect(12, 14, 52, 42, {0.10f, 0.18f, 0.45f, 1});
        const cColour code[] = {{0.5f, 1, 0.5f, 1}, {1, 1, 1, 1}, {1, 0.8f, 0.3f, 1}, {0.5f, 0.8f, 1, 1}};
        // Odd lines are indented by 6, and (i * 7) % 13 gives 0, 7, 1 and 8, so the right ends
        // fall at 36, 43, 37 and 44, ragged like real code.
        for (int i = 0; i < 4; i++)
            canvas.FillRect(16 + (i % 2) * 6, 18 + i * 6, 36 + (i * 7) % 13, 21 + i * 6, code[i]);
        canvas.FillRect(28, 46, 36, 52, {0.30f, 0.32f, 0.38f, 1});
        canvas.FillRect(20, 52, 44, 56, {0.30f, 0.32f, 0.38f, 1});

        canvas.FillDisc(96, 32, 24, {0.85f, 0.65f, 0.40f, 1});
        canvas.FillDisc(104, 42, 5, {0.60f, 0.42f, 0.22f, 1});
        const cColour paints[] = {{1, 0.2f, 0.2f, 1}, {1, 0.85f, 0.1f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.2f, 0.5f, 1, 1},
                                  {0.8f, 0.3f, 0.9f, 1}};
        for (int i = 0; i < 5; i++)
        {
            // The paints go from the left over the top to the right (0.9 to 2.02 half turns),
            // which leaves the lower right free for the thumb hole.
            float a = kPi * (0.9f + 0.28f * float(i));
            canvas.FillDisc(96 + std::cos(a) * 14.0f, 32 + std::sin(a) * 14.0f, 5.0f, paints[i]);
        }

        const cColour ink = {0.95f, 0.55f, 0.85f, 1};
        canvas.FillDisc(16, 110, 7, ink);
        canvas.FillDisc(42, 104, 7, ink);
        // Each stem rises from the right edge of its note's head, and the second note stands 6
        // higher than the first. The beam climbs by the same 6 to meet both stems.
        canvas.Line(22, 110, 22, 78, 3, ink);
        canvas.Line(48, 104, 48, 72, 3, ink);
        canvas.Line(22, 79, 48, 73, 6, ink);

        for (int row = 0; row < 3; row++)
            for (int col = 0; col < 3; col++)
            {
                // Tiles are placed every 16 pixels, coloured by the parity of row and column. The
                // ring then lands on the first tile and the Glimmet on the middle one.
                int x = 72 + col * 16, y = 72 + row * 16;
                canvas.FillRect(x, y, x + 15, y + 15,
                                (row + col) % 2 ? cColour{0.30f, 0.62f, 0.25f, 1} : cColour{0.40f, 0.75f, 0.32f, 1});
            }
        canvas.FillRing(80, 80, 4, 7, {1, 0.85f, 0.2f, 1});
        canvas.Sphere(96, 96, 7, CrowdColour(0));
    }

    // The testers: Glimmets with a magnifying glass, a tick and a star.
    void DrawTesterLens(cCanvas& canvas, cDrawContext&)
    {
        // The handle comes before the glass and its rim, so that they cover the end where it
        // joins. The glass is half transparent and lets the face show through.
        Glimmet(canvas, 56, 58, 42, CrowdColour(0));
        canvas.Line(100, 104, 118, 122, 8, {0.45f, 0.30f, 0.15f, 1});
        canvas.FillDisc(92, 96, 16, {0.75f, 0.90f, 1, 0.5f});
        canvas.FillRing(92, 96, 14, 19, {0.80f, 0.80f, 0.85f, 1});
    }

    void DrawTesterTick(cCanvas& canvas, cDrawContext&)
    {
        Glimmet(canvas, 60, 56, 42, CrowdColour(1));
        const cColour tick = {1, 1, 1, 1};
        // The wide white strokes go down first as an outline. The green ones are thinner and lie a
        // little higher, so that more white shows below them.
        canvas.Line(80, 104, 94, 118, 9, tick);
        canvas.Line(94, 118, 120, 84, 9, tick);
        canvas.Line(82, 102, 94, 114, 5, {0.2f, 0.85f, 0.3f, 1});
        canvas.Line(94, 114, 117, 85, 5, {0.2f, 0.85f, 0.3f, 1});
    }

    void DrawTesterStar(cCanvas& canvas, cDrawContext&)
    {
        Glimmet(canvas, 58, 60, 42, CrowdColour(3));
        RaisedStar(canvas, 100, 30, 22, kGold);
    }

    // The publisher's emblem: a ring of coloured orbs round a bright core.
    void DrawPublisherEmblem(cCanvas& canvas, cDrawContext&)
    {
        float c = float(canvas.Width()) / 2;
        canvas.Glow(c, c, 40, {0.6f, 0.7f, 1, 0.8f}, 1.5f);
        canvas.Sphere(c, c, 24, {0.85f, 0.90f, 1.0f, 1});
        for (int i = 0; i < 8; i++)
        {
            // Taking off a quarter turn puts the first orb at the top. The orbs reach 47 + 12 = 59
            // pixels from the middle, and their inner edge at 35 stays clear of the core's 24.
            float a = float(i) / 8.0f * 2.0f * kPi - kPi / 2;
            canvas.Sphere(c + std::cos(a) * 47.0f, c + std::sin(a) * 47.0f, 12.0f, CrowdColour(i));
        }
    }

    // Published round the world: a globe with its lines of latitude and longitude.
    void DrawPublisherGlobe(cCanvas& canvas, cDrawContext&)
    {
        const float c = 64, r = 54;
        canvas.Sphere(c, c, r, {0.20f, 0.45f, 0.90f, 1});
        // Each patch is an offset from the centre and a radius. All of them stay within the
        // globe's 54; the widest reach is the first one's, 29.7 + 16 = 45.7.
        const float land[][3] = {{-20, -22, 16}, {-8, -10, 12}, {22, 6, 18}, {14, 24, 11}, {-26, 22, 9}};
        for (const auto& l : land)
            canvas.FillDisc(c + l[0], c + l[1], l[2], {0.30f, 0.72f, 0.30f, 0.9f});
        const cColour line = {0.85f, 0.95f, 1, 0.8f};
        for (int k = -2; k <= 2; k++)
        {
            float y = c + float(k) * r * 0.36f;
            // Half the width of the globe at this height, by Pythagoras: for k = 2 the line is
            // 38.9 from the middle and runs 37.5 to each side. The max keeps the root defined if
            // the spacing is ever widened past the radius.
            float w = std::sqrt(std::max(0.0f, r * r - (y - c) * (y - c)));
            canvas.Line(c - w, y, c + w, y, 1.5f, line);
        }
        for (int k = -2; k <= 2; k++)
        {
            // Each line of longitude is half an ellipse from pole to pole. The sign of k picks the
            // side and its size the bulge: 0 gives the straight middle line, 1 a bulge of 21.6
            // pixels, 2 one of 43.2.
            float squash = float(k) * 0.4f;
            for (int i = 0; i < 24; i++)
            {
                float a0 = kPi * float(i) / 24.0f - kPi / 2, a1 = kPi * float(i + 1) / 24.0f - kPi / 2;
                canvas.Line(c + squash * r * std::cos(a0), c + r * std::sin(a0),
                            c + squash * r * std::cos(a1), c + r * std::sin(a1), 1.5f, line);
            }
        }
        canvas.Glow(c - 20, c - 22, 20, {1, 1, 1, 0.4f}, 2.0f);
    }

    // Special thanks: a heart, a flower and a rainbow.
    void DrawThanksHeart(cCanvas& canvas, cDrawContext&)
    {
        for (int y = 0; y < canvas.Height(); y++)
            for (int x = 0; x < canvas.Width(); x++)
            {
                // Sets the origin at pixel (64, 60) with 50 pixels to the unit and v pointing up,
                // as the heart formula expects.
                float u = (float(x) - 64) / 50.0f, v = (60 - float(y)) / 50.0f;
                // The formula is zero on the heart's outline and negative inside. On the middle
                // column u is 0 and the heart runs from v = 1 to v = -1, pixels 10 to 110.
                float f = std::pow(u * u + v * v - 1, 3.0f) - u * u * v * v * v;
                if (f > 0)
                    continue;
                // The light is centred up and to the left, at pixel (44, 35), and fades with
                // distance. It is squared below to keep the bright spot small.
                float light = Clamp01(1.0f - std::sqrt((u + 0.4f) * (u + 0.4f) + (v - 0.5f) * (v - 0.5f)) * 0.6f);
                canvas.At(x, y) = Mix({0.75f, 0.05f, 0.15f, 1}, {1, 0.55f, 0.6f, 1}, light * light);
            }
    }

    void DrawThanksFlower(cCanvas& canvas, cDrawContext&)
    {
        // The stem and leaves go first and the yellow middle last. The petals reach in to 11
        // pixels from the centre, so the middle of radius 16 covers their inner ends.
        canvas.Line(64, 70, 64, 124, 5, {0.20f, 0.60f, 0.20f, 1});
        canvas.FillDisc(50, 104, 9, {0.25f, 0.70f, 0.25f, 1});
        canvas.FillDisc(78, 96, 9, {0.25f, 0.70f, 0.25f, 1});
        for (int i = 0; i < 8; i++)
        {
            float a = float(i) / 8.0f * 2.0f * kPi;
            canvas.Sphere(64 + std::cos(a) * 26.0f, 46 + std::sin(a) * 26.0f, 15, {1.0f, 0.45f, 0.75f, 1});
        }
        canvas.Sphere(64, 46, 16, {1.0f, 0.85f, 0.20f, 1});
    }

    void DrawThanksRainbow(cCanvas& canvas, cDrawContext&)
    {
        const cColour bands[] = {{0.95f, 0.2f, 0.2f, 1}, {1, 0.6f, 0.1f, 1},   {1, 0.9f, 0.2f, 1},
                                 {0.3f, 0.8f, 0.3f, 1},  {0.2f, 0.5f, 1, 1},   {0.6f, 0.3f, 0.9f, 1}};
        for (int y = 0; y < 96; y++)
            for (int x = 0; x < canvas.Width(); x++)
            {
                float d = std::hypot(float(x) - 64, float(y) - 96);
                // Bands are 6 pixels wide, counted inwards from radius 60: a distance of 57 gives
                // band 0 and one of 27 gives band 5.
                int band = int((60 - d) / 6);
                // The test on d is needed as well as the one on band, because the cast rounds
                // towards zero: a distance of 63 gives -0.5, which would turn into band 0.
                if (d <= 60 && band >= 0 && band < 6)
                    canvas.At(x, y) = bands[band];
            }
        // Three white puffs at each side, 36 to 54 pixels from the middle with a radius of 11,
        // cover the rainbow's feet, which stand between 24 and 60.
        for (int side = -1; side <= 1; side += 2)
            for (int i = 0; i < 3; i++)
                canvas.FillDisc(64 + float(side) * (36 + float(i) * 9), 98 - float(i % 2) * 5, 11,
                                {1, 1, 1, 1});
    }

    // The player's own character closes the credits: Deraz in gold, Verezu in pink with a
    // flower.
    void DrawDeraz(cCanvas& canvas, cDrawContext&)
    {
        // The glow is wider than the face and goes first, so that it shows as a halo round it.
        canvas.Glow(64, 66, 62, {1, 0.9f, 0.4f, 0.5f}, 2.0f);
        Glimmet(canvas, 64, 66, 48, kGold);
    }

    void DrawVerezu(cCanvas& canvas, cDrawContext&)
    {
        canvas.Glow(64, 70, 58, {1, 0.6f, 0.8f, 0.5f}, 2.0f);
        Glimmet(canvas, 64, 70, 46, {1.0f, 0.50f, 0.75f, 1});
        for (int i = 0; i < 5; i++)
        {
            // Five petals stand evenly round (90, 28), and the yellow disc drawn after them covers
            // the place where they meet.
            float a = float(i) / 5.0f * 2.0f * kPi;
            canvas.FillDisc(90 + std::cos(a) * 8.0f, 28 + std::sin(a) * 8.0f, 7, {1, 1, 1, 1});
        }
        canvas.FillDisc(90, 28, 5, {1, 0.85f, 0.2f, 1});
    }

    // The bank's stars, drawn in sparks when every level has a gold star, or a star.
    void DrawBankGold(cCanvas& canvas, cDrawContext&)
    {
        RaisedStar(canvas, 64, 66, 58, kGold);
    }

    void DrawBankSilver(cCanvas& canvas, cDrawContext&)
    {
        RaisedStar(canvas, 64, 66, 58, kSilver);
    }
}

void AddScreenPictures(std::vector<cPictureRecipe>& rows)
{
    // The sizes matter to the drawing: the functions with fixed coordinates fit these rows and no
    // others. The numbers in the credits' names do not follow the order of the rows, so look a
    // picture up by its name.
    rows.push_back({"Sprites/ThumbAlpha.tga", 64, 64, DrawThumbAlpha});
    rows.push_back({"Sprites/EditorPalette.tga", 64, 32, DrawEditorPalette});
    rows.push_back({"Sprites/MoonMask.tga", 256, 256, DrawMoonMask});
    rows.push_back({"Sprites/CreditsTitle.tga", 128, 128, DrawCreditsTitle});
    rows.push_back({"Sprites/Credits0.tga", 128, 128, DrawCreditsMaker});
    rows.push_back({"Sprites/Credits4.tga", 128, 128, DrawTesterLens});
    rows.push_back({"Sprites/Credits5.tga", 128, 128, DrawTesterTick});
    rows.push_back({"Sprites/Credits6.tga", 128, 128, DrawTesterStar});
    rows.push_back({"Sprites/Credits1.tga", 128, 128, DrawPublisherEmblem});
    rows.push_back({"Sprites/Credits3.tga", 128, 128, DrawPublisherGlobe});
    rows.push_back({"Sprites/Credits8.tga", 128, 128, DrawThanksHeart});
    rows.push_back({"Sprites/Credits9.tga", 128, 128, DrawThanksFlower});
    rows.push_back({"Sprites/Credits10.tga", 128, 128, DrawThanksRainbow});
    rows.push_back({"Sprites/Credits2.tga", 128, 128, DrawDeraz});
    rows.push_back({"Sprites/Credits7.tga", 128, 128, DrawVerezu});
    rows.push_back({"Sprites/CreditsStar.tga", 128, 128, DrawBankGold});
    rows.push_back({"Sprites/CreditsStarSilver.tga", 128, 128, DrawBankSilver});
}
