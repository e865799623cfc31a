/*
 * Draws the sprite atlas, the buttons, frames, effects, editor pictures, orbs, faces and mouse
 * pointers, and appends a row for each to the recipe table. Soft-edged shapes at the top serve the
 * rest of the code, and one entry per Glimmet kind gives its colour and look to the atlas and the
 * palette alike. The Add functions draw nothing themselves: they store lambdas that run later,
 * when a picture is made. Such a lambda has to copy the local values it needs or refer to tables
 * that last for the whole run.
 */
#include "PictureKit.h"
#include "Recipes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// Pictures of the fixed sprite slots and the GUI pictures they name. Sprites are drawn
// light on transparent so the game's colours and blends tint them; icons sit on a button.
namespace
{
    using cPoint = std::pair<float, float>;

    float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
    // An S-shaped step from 0 at e0 to 1 at e1, level at both ends and clamped beyond them. A
    // quarter of the way gives 0.16 and halfway gives 0.5. The two limits must differ, as their
    // difference is the divisor.
    float Smooth(float e0, float e1, float v)
    {
        float t = Clamp01((v - e0) / (e1 - e0));
        return t * t * (3.0f - 2.0f * t);
    }
    // Takes the colour by value, so the caller's constant stays as it is. The alpha is replaced,
    // not multiplied: the ghost's colour with its 0.75 comes back with just the value asked for.
    cColour WithAlpha(cColour c, float a)
    {
        c.a = a;
        return c;
    }

    const cColour kWhite = {1, 1, 1, 1};
    const cColour kBlack = {0, 0, 0, 1};
    const cColour kInk = {0.08f, 0.08f, 0.16f, 1};

    // A filled polygon with a soft edge one pixel wide (even-odd rule).
    void FillPolygon(cCanvas& canvas, const std::vector<cPoint>& p, const cColour& c)
    {
        // The bounds start crossed, so that the first point sets all four. With no points they
        // stay crossed and the pixel loops below do not run.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const cPoint& q : p)
        {
            x0 = std::min(x0, q.first), x1 = std::max(x1, q.first);
            y0 = std::min(y0, q.second), y1 = std::max(y1, q.second);
        }
        // The box is one pixel larger on each side, because the soft edge reaches past the
        // outline.
        for (int y = int(std::floor(y0 - 1)); y <= int(std::ceil(y1 + 1)); y++)
            for (int x = int(std::floor(x0 - 1)); x <= int(std::ceil(x1 + 1)); x++)
            {
                float px = x + 0.5f, py = y + 0.5f;
                bool inside = false;
                float nearest = 1e9f;
                // Index j trails i by one and starts at the last point, so the closing edge is
                // included and callers do not repeat the first point.
                for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
                {
                    float ax = p[j].first, ay = p[j].second, bx = p[i].first, by = p[i].second;
                    // Counts the edges that a ray to the right of the pixel's centre crosses; an
                    // odd count means inside. An edge qualifies when its ends lie on different
                    // sides of the ray, which also leaves out level edges, so ay - by cannot be
                    // zero here.
                    if ((by > py) != (ay > py) && px < (ax - bx) * (py - by) / (ay - by) + bx)
                        inside = !inside;
                    float dx = bx - ax, dy = by - ay;
                    // The place along the edge nearest to the pixel, held between its two ends.
                    // The small minimum keeps two equal neighbouring points from causing a
                    // division by zero.
                    float t = Clamp01(((px - ax) * dx + (py - ay) * dy) / std::max(1e-6f, dx * dx + dy * dy));
                    nearest = std::min(nearest, std::hypot(px - ax - t * dx, py - ay - t * dy));
                }
                // Turns the distance to the outline into coverage: 0.5 on the line itself, 1 from
                // half a pixel inside and 0 from half a pixel outside.
                float cover = Clamp01((inside ? nearest : -nearest) + 0.5f);
                if (cover > 0.0f)
                    canvas.Blend(x, y, c, cover);
            }
    }

    // A star with straight edges between its tips and notches; turn is the first tip's angle.
    void StarShape(cCanvas& canvas, float cx, float cy, float outer, float inner, int points, float turn,
                   const cColour& c)
    {
        // The corners alternate between the outer and the inner radius, so a star with 5 points
        // has 10 corners, 36 degrees apart. As y grows downwards, a turn of -kPi / 2 sets the
        // first tip at the top.
        std::vector<cPoint> p;
        for (int i = 0; i < points * 2; i++)
        {
            float r = i % 2 ? inner : outer, a = turn + float(i) * kPi / float(points);
            p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
        }
        FillPolygon(canvas, p, c);
    }

    // A rectangle with round corners and a soft edge.
    void RoundRect(cCanvas& canvas, float x0, float y0, float x1, float y1, float r, const cColour& c)
    {
        // The loops run past the rectangle so that they also meet the pixels of the soft edge.
        for (int y = int(y0) - 1; y <= int(y1) + 1; y++)
            for (int x = int(x0) - 1; x <= int(x1) + 1; x++)
            {
                float px = x + 0.5f, py = y + 0.5f;
                // The distance beyond an inner box that is r smaller on every side. The radius
                // must not be more than half the shorter side, or that box turns negative and the
                // shape is no longer a rounded rectangle.
                float qx = std::max(std::fabs(px - (x0 + x1) * 0.5f) - ((x1 - x0) * 0.5f - r), 0.0f);
                float qy = std::max(std::fabs(py - (y0 + y1) * 0.5f) - ((y1 - y0) * 0.5f - r), 0.0f);
                // For a rectangle from 2 to 62 with r = 10, the pixel centre 61.5 lies 9.5 beyond
                // the inner box and gets full cover, while 62.5 lies 10.5 beyond it and gets none.
                float cover = Clamp01(r - std::hypot(qx, qy) + 0.5f);
                if (cover > 0.0f)
                    canvas.Blend(x, y, c, cover);
            }
    }

    // A rectangle filled with a vertical gradient.
    void GradientRect(cCanvas& canvas, int x0, int y0, int x1, int y1, const cColour& top, const cColour& bottom)
    {
        for (int y = y0; y < y1; y++)
        {
            // The last row is y1 - 1, as the end is exclusive, so the divisor is one less than the
            // height and that row gets exactly the bottom colour. The minimum of 1 lets a
            // rectangle of a single row take the top colour.
            cColour c = Mix(top, bottom, float(y - y0) / float(std::max(1, y1 - y0 - 1)));
            for (int x = x0; x < x1; x++)
                canvas.Blend(x, y, c, 1.0f);
        }
    }

    // An arrow pointing along the angle (0 right, pi/2 down), centred on (cx, cy).
    void Arrow(cCanvas& canvas, float cx, float cy, float length, float angle, const cColour& c)
    {
        // The outline of an arrow of length 1 that points right: the tip at 0.5, the tail at -0.5,
        // a head 0.84 wide and a shaft 0.36 wide.
        const cPoint shape[] = {{0.5f, 0.0f}, {0.0f, -0.42f}, {0.0f, -0.18f}, {-0.5f, -0.18f},
                                {-0.5f, 0.18f}, {0.0f, 0.18f}, {0.0f, 0.42f}};
        std::vector<cPoint> p;
        float ca = std::cos(angle), sa = std::sin(angle);
        // Turns each corner by the angle, then scales it and moves it to the centre. At a quarter
        // turn the tip (0.5, 0) goes to (0, 0.5), which is down on the canvas.
        for (const cPoint& s : shape)
            p.push_back({cx + (s.first * ca - s.second * sa) * length, cy + (s.first * sa + s.second * ca) * length});
        FillPolygon(canvas, p, c);
    }

    // Arrow with a dark outline behind it.
    void OutlinedArrow(cCanvas& canvas, float cx, float cy, float length, float angle, const cColour& c)
    {
        // Three arrows from back to front: a shadow moved right and down, an ink one 8 percent
        // longer, and the coloured one. For a length of 40 the ink shows 1.6 pixels beyond the
        // tip.
        Arrow(canvas, cx + 1.5f, cy + 2.0f, length * 1.08f, angle, WithAlpha(kInk, 0.55f));
        Arrow(canvas, cx, cy, length * 1.08f, angle, kInk);
        Arrow(canvas, cx, cy, length, angle, c);
    }

    void Tick(cCanvas& canvas, float cx, float cy, float s, const cColour& c)
    {
        // The two strokes share the low corner at (cx - 0.1 s, cy + 0.28 s), so they have to be
        // changed together.
        canvas.Line(cx - 0.35f * s, cy, cx - 0.1f * s, cy + 0.28f * s, 0.16f * s, c);
        canvas.Line(cx - 0.1f * s, cy + 0.28f * s, cx + 0.38f * s, cy - 0.3f * s, 0.16f * s, c);
    }

    void Cross(cCanvas& canvas, float cx, float cy, float s, const cColour& c)
    {
        canvas.Line(cx - 0.3f * s, cy - 0.3f * s, cx + 0.3f * s, cy + 0.3f * s, 0.16f * s, c);
        canvas.Line(cx - 0.3f * s, cy + 0.3f * s, cx + 0.3f * s, cy - 0.3f * s, 0.16f * s, c);
    }

    // A text that fits the width, centred.
    void Caption(cCanvas& canvas, cLettering* font, const char* text, int size, float cx, float baseline, int width,
                 const cColour& top, const cColour& bottom)
    {
        // Goes down a size at a time until the text fits, but no further than 6, so a very long
        // text can still come out wider than asked.
        while (size > 6 && font->Measure(text, size) > width)
            size--;
        // The shadow lies one pixel right and below and has to go first. Positions are cut to
        // whole pixels for the lettering.
        font->DrawCentred(canvas, text, size, int(cx) + 1, int(baseline) + 1, WithAlpha(kInk, 0.6f),
                          WithAlpha(kInk, 0.6f));
        font->DrawCentred(canvas, text, size, int(cx), int(baseline), top, bottom);
    }

    // ---- The Glimmets ---------------------------------------------------------------

    enum eLook
    {
        // The looks fall into two groups in Body. Mine, family, ghost and flob replace the plain
        // ball with a shape of their own; the others get the ball and then a mark on it, apart
        // from this one, which adds no mark.
        LOOK_PLAIN,
        LOOK_MINE,
        LOOK_SPOTS,
        LOOK_MAGNET,
        LOOK_FAMILY,
        LOOK_STARY,
        LOOK_GHOST,
        LOOK_ENERGY,
        LOOK_FLOB,
        LOOK_OLD,
        LOOK_FEET,
        LOOK_CROWN,
    };

    // What tells one kind from another in a picture. The tables below hold pointers to these
    // constants, and one place compares the address, so a kind must not be copied where its
    // identity matters.
    struct cKind
    {
        const char* m_Name;   // as the palette pictures spell it
        // The alpha counts too: it goes with the colour into the shapes, so a kind with an alpha
        // below 1 can show what lies behind it.
        cColour m_Colour;
        eLook m_Look;
    };

    const cKind kSilver = {"Silver", {0.80f, 0.83f, 0.90f, 1}, LOOK_PLAIN};
    const cKind kGold = {"Gold", {1.00f, 0.76f, 0.12f, 1}, LOOK_PLAIN};
    // Shares its name with the kind above but has its own colour and a crown, so the name alone
    // does not identify a kind.
    const cKind kGoldVerezu = {"Gold", {1.00f, 0.62f, 0.30f, 1}, LOOK_CROWN};
    const cKind kGreen = {"Green", {0.25f, 0.85f, 0.30f, 1}, LOOK_PLAIN};
    const cKind kPurple = {"Purple", {0.62f, 0.30f, 0.95f, 1}, LOOK_PLAIN};
    const cKind kRed = {"Red", {0.95f, 0.18f, 0.18f, 1}, LOOK_PLAIN};
    const cKind kCyan = {"Cyan", {0.20f, 0.88f, 0.92f, 1}, LOOK_PLAIN};
    const cKind kBlue = {"Blue", {0.22f, 0.42f, 1.00f, 1}, LOOK_PLAIN};
    const cKind kBronze = {"Bronze", {0.80f, 0.50f, 0.22f, 1}, LOOK_PLAIN};
    const cKind kMine = {"Mine", {0.32f, 0.32f, 0.36f, 1}, LOOK_MINE};
    const cKind kFungus = {"Fungus", {0.55f, 0.90f, 0.20f, 1}, LOOK_SPOTS};
    const cKind kAntiFungus = {"AntiFungus", {0.92f, 0.30f, 0.38f, 1}, LOOK_SPOTS};
    const cKind kMagnet = {"Magnet", {0.88f, 0.28f, 0.72f, 1}, LOOK_MAGNET};
    const cKind kFamily = {"Baby", {1.00f, 0.62f, 0.36f, 1}, LOOK_FAMILY};
    const cKind kStary = {"Stary", {1.00f, 0.95f, 0.62f, 1}, LOOK_STARY};
    // The one kind whose colour is not opaque; its body polygon is blended at 0.75.
    const cKind kGhost = {"Ghost", {0.86f, 0.92f, 1.00f, 0.75f}, LOOK_GHOST};
    const cKind kEnergy = {"Energy", {1.00f, 0.92f, 0.20f, 1}, LOOK_ENERGY};
    const cKind kFlob = {"Flob", {0.96f, 0.50f, 0.78f, 1}, LOOK_FLOB};
    const cKind kVerezu = {"Verezu", {0.96f, 0.56f, 0.62f, 1}, LOOK_CROWN};
    const cKind kOldy = {"Oldy", {0.62f, 0.56f, 0.50f, 1}, LOOK_OLD};
    const cKind kOldette = {"Oldette", {0.80f, 0.66f, 0.92f, 1}, LOOK_OLD};
    const cKind kFlopsy = {"Flopsy", {1.00f, 0.76f, 0.46f, 1}, LOOK_FEET};

    // Eyes looking slightly to the viewer's right.
    void Eyes(cCanvas& canvas, float cx, float cy, float r, bool shut)
    {
        // All sizes are fractions of r, so a caller can fit the eyes to a smaller ball by passing
        // that ball's radius.
        for (float side : {-1.0f, 1.0f})
        {
            float ex = cx + side * 0.32f * r, ey = cy - 0.12f * r;
            if (shut)
            {
                // A shut eye is a short, slightly tilted line. The thickness has a floor of 1.5
                // pixels, which takes over below a radius of about 21, so the line stays visible
                // on small faces.
                canvas.Line(ex - 0.15f * r, ey, ex + 0.15f * r, ey + 0.03f * r, std::max(1.5f, 0.07f * r), kInk);
                continue;
            }
            // White, pupil and glint, in that order. The pupil moves right on both eyes and not
            // outwards, so that they look the same way.
            canvas.FillDisc(ex, ey, 0.2f * r, kWhite);
            canvas.FillDisc(ex + 0.05f * r, ey + 0.02f * r, 0.1f * r, kInk);
            canvas.FillDisc(ex + 0.01f * r, ey - 0.04f * r, 0.035f * r, kWhite);
        }
    }

    // A Glimmet's body: a lit sphere in the kind's colour with the kind's own marks.
    void Body(cCanvas& canvas, float cx, float cy, float r, const cKind& kind, bool eyes)
    {
        const cColour& c = kind.m_Colour;
        // The kinds handled here build the whole figure and return. The others fall through to the
        // ball below and to the second switch, which draws on top of it.
        switch (kind.m_Look)
        {
        case LOOK_MINE:
            // Eight spikes, 45 degrees apart, are drawn from the centre out. The ball of 0.9 r
            // then covers their inner part and leaves just the tips.
            for (int k = 0; k < 8; k++)
            {
                float a = float(k) * kPi / 4.0f;
                canvas.Line(cx, cy, cx + std::cos(a) * r, cy + std::sin(a) * r, r * 0.16f,
                            {0.25f, 0.25f, 0.28f, 1});
            }
            canvas.Sphere(cx, cy, r * 0.9f, c);
            canvas.Glow(cx, cy - r * 0.2f, r * 0.3f, {1.0f, 0.25f, 0.1f, 1}, 1.2f);
            // Returns without looking at the eyes flag, so a mine has no face even when the caller
            // asks for eyes.
            return;
        case LOOK_FAMILY:
            // Two small balls stand at the bottom and a slightly larger one above them is drawn
            // last, so it is in front. It alone gets the eyes, scaled to its own radius.
            canvas.Sphere(cx - r * 0.45f, cy + r * 0.3f, r * 0.5f, c);
            canvas.Sphere(cx + r * 0.45f, cy + r * 0.3f, r * 0.5f, Shade(c, 0.92f));
            canvas.Sphere(cx, cy - r * 0.35f, r * 0.55f, c);
            if (eyes)
                Eyes(canvas, cx, cy - r * 0.35f, r * 0.55f, false);
            return;
        case LOOK_GHOST:
        {
            // A faint halo goes first; WithAlpha sets its strength without regard to the kind's
            // own alpha.
            canvas.Glow(cx, cy, r * 1.1f, WithAlpha(c, 0.5f), 1.5f);
            std::vector<cPoint> p;
            for (int k = 0; k <= 16; k++)
            {
                // Seventeen points go from the left side over the top to the right side, half a
                // circle of 0.85 r.
                float a = kPi + float(k) / 16.0f * kPi;
                p.push_back({cx + std::cos(a) * r * 0.85f, cy + std::sin(a) * r * 0.85f});
            }
            for (int k = 0; k <= 12; k++)
            {
                // The hem then goes back from right to left, so that the outline closes without
                // crossing itself.
                float x = cx + r * 0.85f - float(k) / 12.0f * r * 1.7f;
                // The sine of k quarter turns gives 0, 1, 0, -1 in turn, so the twelve steps make
                // three waves, each 0.15 r deep.
                p.push_back({x, cy + r * 0.7f + std::sin(float(k) * kPi / 2.0f) * r * 0.15f});
            }
            // Body and hem are one polygon, so the half-transparent colour is laid down once and
            // shows no seam.
            FillPolygon(canvas, p, c);
            if (eyes)
                for (float side : {-1.0f, 1.0f})
                    canvas.FillDisc(cx + side * 0.3f * r, cy - 0.1f * r, 0.14f * r, {0.15f, 0.2f, 0.45f, 1});
            return;
        }
        case LOOK_FLOB:
        {
            // A large ball set a little low, with two unequal blobs at its foot. The eyes follow
            // the large ball's centre and radius.
            canvas.Sphere(cx, cy + r * 0.15f, r * 0.85f, c);
            canvas.Sphere(cx - r * 0.55f, cy + r * 0.6f, r * 0.3f, c);
            canvas.Sphere(cx + r * 0.6f, cy + r * 0.55f, r * 0.28f, c);
            if (eyes)
                Eyes(canvas, cx, cy + r * 0.1f, r * 0.85f, false);
            return;
        }
        default:
            break;
        }
        // Here the switch has let through the kinds that share the plain ball.
        canvas.Sphere(cx, cy, r, c);
        switch (kind.m_Look)
        {
        case LOOK_SPOTS:
            for (int k = 0; k < 5; k++)
            {
                // Five steps of 1.3 radians come to 6.5, close to the full turn of 6.28, so the
                // spots spread nearly evenly while the start at 0.6 keeps them off the axes.
                float a = 0.6f + float(k) * 1.3f;
                canvas.FillDisc(cx + std::cos(a) * r * 0.55f, cy + std::sin(a) * r * 0.55f + r * 0.1f, r * 0.12f,
                                WithAlpha(Shade(c, 0.55f), 0.8f));
            }
            break;
        case LOOK_MAGNET:
            // A horseshoe magnet: the bend at the bottom, red poles at the top.
            for (int k = 0; k <= 12; k++)
            {
                // Thirteen overlapping discs trace the lower half circle. Their radius of 0.09 r
                // gives the same thickness as the legs of 0.18 r, so the bend runs into them
                // without a step.
                float a = kPi * float(k) / 12.0f;
                canvas.FillDisc(cx + std::cos(a) * r * 0.3f, cy + r * 0.25f + std::sin(a) * r * 0.3f, r * 0.09f,
                                {0.9f, 0.9f, 0.95f, 1});
            }
            for (float side : {-1.0f, 1.0f})
            {
                // Each leg is two strokes that meet at cy - 0.05 r: a pale one from the bend up,
                // and the red pole above it.
                canvas.Line(cx + side * r * 0.3f, cy + r * 0.25f, cx + side * r * 0.3f, cy - r * 0.05f, r * 0.18f,
                            {0.9f, 0.9f, 0.95f, 1});
                canvas.Line(cx + side * r * 0.3f, cy - r * 0.05f, cx + side * r * 0.3f, cy - r * 0.2f, r * 0.18f,
                            {0.95f, 0.2f, 0.2f, 1});
            }
            break;
        case LOOK_STARY:
            // The star sits 0.4 r below the middle, under the eyes that come later.
            StarShape(canvas, cx, cy + r * 0.4f, r * 0.3f, r * 0.13f, 5, -kPi / 2, {1.0f, 0.55f, 0.1f, 1});
            break;
        case LOOK_ENERGY:
        {
            // The bolt's corners in units of r, with y downwards. The loop below lifts them by a
            // quarter of r, so the bolt runs from 0.1 r above the middle to 0.6 r below it.
            const cPoint bolt[] = {{0.1f, 0.15f}, {-0.2f, 0.5f}, {0.0f, 0.5f}, {-0.15f, 0.85f},
                                   {0.25f, 0.42f}, {0.05f, 0.42f}, {0.2f, 0.15f}};
            std::vector<cPoint> p;
            for (const cPoint& b : bolt)
                p.push_back({cx + b.first * r, cy + b.second * r - r * 0.25f});
            FillPolygon(canvas, p, {1.0f, 1.0f, 1.0f, 0.95f});
            break;
        }
        case LOOK_OLD:
            // One pale bar under the eyes marks both of the old kinds, which differ just in
            // colour.
            canvas.Line(cx - r * 0.45f, cy + r * 0.3f, cx + r * 0.45f, cy + r * 0.3f, r * 0.12f,
                        {0.95f, 0.95f, 0.95f, 0.9f});
            break;
        case LOOK_FEET:
            // The feet are centred about 0.9 r from the middle with a radius of 0.2 r, so they
            // stick out a little past the ball.
            for (float side : {-1.0f, 1.0f})
                canvas.FillDisc(cx + side * r * 0.45f, cy + r * 0.78f, r * 0.2f, Shade(c, 0.7f));
            break;
        case LOOK_CROWN:
            // The crown's middle tip reaches 1.1 r above the centre. A caller has to leave that
            // much room over the body, or the tip is cut off.
            FillPolygon(canvas,
                        {{cx - r * 0.4f, cy - r * 0.7f}, {cx - r * 0.45f, cy - r * 1.05f}, {cx - r * 0.2f, cy - r * 0.85f},
                         {cx, cy - r * 1.1f}, {cx + r * 0.2f, cy - r * 0.85f}, {cx + r * 0.45f, cy - r * 1.05f},
                         {cx + r * 0.4f, cy - r * 0.7f}},
                        {1.0f, 0.85f, 0.3f, 1});
            break;
        default:
            break;
        }
        // The eyes come last so that no mark covers them.
        if (eyes)
            Eyes(canvas, cx, cy, r, false);
    }

    // A home: a glowing ring in the kind's colour.
    void Home(cCanvas& canvas, float cx, float cy, float r, const cColour& c)
    {
        canvas.Glow(cx, cy, r * 1.25f, WithAlpha(c, 0.55f), 1.6f);
        // A dark ring first and a narrower coloured one over it: the dark shows as a thin rim on
        // both the inner and the outer side. The light ring after them makes a shine along the
        // band.
        canvas.FillRing(cx, cy, r * 0.62f, r, Shade(c, 0.55f));
        canvas.FillRing(cx, cy, r * 0.66f, r * 0.94f, c);
        canvas.FillRing(cx, cy, r * 0.74f, r * 0.82f, WithAlpha(Mix(c, kWhite, 0.6f), 0.8f));
    }

    // A burst star in the colour: a glow, a star and a white core.
    void BurstStar(cCanvas& canvas, float cx, float cy, float r, const cColour& c)
    {
        // Glow, star, lighter inner star and white core are laid on top of one another, so the
        // burst gets brighter towards the middle. Both stars have their first tip at the top.
        canvas.Glow(cx, cy, r, WithAlpha(c, 0.7f), 2.0f);
        StarShape(canvas, cx, cy, r * 0.82f, r * 0.34f, 5, -kPi / 2, c);
        StarShape(canvas, cx, cy, r * 0.55f, r * 0.24f, 5, -kPi / 2, Mix(c, kWhite, 0.35f));
        canvas.Glow(cx, cy, r * 0.3f, kWhite, 1.5f);
    }

    // A soft four-pointed twinkle.
    void Twinkle(cCanvas& canvas, float cx, float cy, float r, const cColour& c)
    {
        canvas.Glow(cx, cy, r * 0.6f, WithAlpha(c, 0.8f), 2.0f);
        // Two thin stars of four points make the twinkle. The second is half as long and turned by
        // an eighth of a turn, so its rays stand between those of the first.
        StarShape(canvas, cx, cy, r, r * 0.12f, 4, 0.0f, WithAlpha(c, 0.9f));
        StarShape(canvas, cx, cy, r * 0.5f, r * 0.08f, 4, kPi / 4, WithAlpha(kWhite, 0.7f));
        canvas.Glow(cx, cy, r * 0.25f, kWhite, 1.0f);
    }

    // ---- The sprite atlas -----------------------------------------------------------

    // Draws into the cell (column, row) of an atlas cut into cells × cells squares.
    template <typename tDraw>
    void InCell(cCanvas& atlas, int cells, int column, int row, tDraw draw)
    {
        // A 512 atlas gives cells of 64 pixels for a grid of 8 and of 32 for a grid of 16. The
        // width has to divide evenly, or a strip stays empty at the right.
        int size = atlas.Width() / cells;
        // The cell is drawn on a canvas of its own, so that a glow which reaches too far is cut at
        // the border and does not spill into a neighbour.
        cCanvas cell(size, size);
        // The callback gets the cell's centre and half its side, so the same drawing fits both
        // sizes of cell.
        draw(cell, float(size) * 0.5f, float(size) * 0.5f, float(size) * 0.5f);
        // The copy replaces the atlas pixels, transparent ones included. If two entries named the
        // same place, just the later one would remain.
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                atlas.At(column * size + x, row * size + y) = cell.At(x, y);
    }

    struct cBodyCell
    {
        // The place is counted in cells, not pixels, and the size of the grid is not stored here.
        // The bodies and bursts are read on the grid of 8, the trails on the grid of 16.
        int m_Column, m_Row;
        // Points to one of the kinds above, which last for the whole run. The bursts and trails
        // use its colour alone and ignore its look.
        const cKind* m_Kind;
    };
    // Bodies stand in rows 0 to 3 of the grid of 8. Each entry has a place of its own, and the
    // bursts below take rows 4 to 6, so neither overwrites the other.
    const cBodyCell kBodyCells[] = {
        {0, 0, &kGold},    {0, 1, &kSilver}, {3, 1, &kGreen},  {2, 1, &kBlue},       {2, 2, &kPurple},
        {1, 2, &kMine},    {3, 2, &kRed},    {2, 3, &kCyan},   {3, 3, &kBronze},     {0, 2, &kFungus},
        {0, 3, &kAntiFungus}, {1, 1, &kMagnet}, {6, 2, &kStary}, {4, 2, &kGhost}, {4, 3, &kFlob},
        {4, 1, &kEnergy},  {1, 3, &kFamily}, {5, 1, &kGoldVerezu}, {5, 3, &kOldy}, {5, 2, &kOldette},
        {6, 1, &kFlopsy},
    };
    // The home arrival bursts; the gold and silver ones are the game's gold and silver stars.
    const cBodyCell kBurstCells[] = {
        {1, 5, &kBlue},  {2, 4, &kBronze}, {3, 4, &kCyan},   {4, 4, &kFamily}, {0, 6, &kGold},    {0, 5, &kGreen},
        {3, 5, &kMagnet}, {1, 4, &kGoldVerezu}, {5, 5, &kOldy}, {0, 4, &kOldette}, {7, 4, &kMine}, {6, 4, &kPurple},
        {5, 4, &kRed},   {6, 5, &kSilver}, {7, 5, &kStary}, {4, 5, &kGhost}, {2, 5, &kFlob},
    };
    // The trails a moving Glimmet leaves, on the small cells.
    const cBodyCell kTrailCells[] = {
        {4, 15, &kGold},   {0, 14, &kSilver}, {14, 14, &kBlue},  {10, 14, &kRed},     {9, 14, &kGreen},
        {13, 14, &kCyan},  {12, 14, &kBronze}, {8, 14, &kFungus}, {7, 14, &kAntiFungus}, {6, 14, &kMagnet},
        {0, 15, &kVerezu}, {3, 14, &kOldy},   {1, 14, &kOldette}, {5, 14, &kFlopsy}, {1, 15, &kStary},
        {15, 14, &kGhost}, {2, 15, &kFlob},   {3, 15, &kEnergy}, {4, 14, &kFamily}, {11, 14, &kMine},
    };
    // A halo needs just a tint, so it holds a colour of its own and no kind.
    struct cHaloCell
    {
        int m_Column, m_Row;
        cColour m_Colour;
    };
    // These are places on the grid of 16. Columns 2 to 7 of its rows 0 and 1 make up the large
    // cells 1 to 3 of the top row, which no body or mote uses; the eyes share this strip.
    const cHaloCell kHaloCells[] = {
        {2, 1, {1.0f, 1.0f, 1.0f, 1}},    {4, 0, {1.0f, 0.80f, 0.55f, 1}}, {3, 1, {0.75f, 0.85f, 1.0f, 1}},
        {5, 1, {1.0f, 0.70f, 0.78f, 1}},  {6, 1, {0.90f, 0.82f, 0.70f, 1}}, {6, 0, {0.88f, 0.76f, 1.0f, 1}},
        {7, 0, {1.0f, 0.85f, 0.60f, 1}},
    };
    struct cMoteCell
    {
        int m_Column, m_Row;
        cColour m_Colour;
        // The number of rays of the star: four or six in the table below.
        int m_Points;
    };
    // These are large cells at the right end of rows 0 and 1, beside the bodies and not over them.
    const cMoteCell kMoteCells[] = {
        {4, 0, {1.0f, 0.9f, 0.5f, 1}, 4}, {5, 0, {0.6f, 0.9f, 1.0f, 1}, 4}, {6, 0, {1.0f, 0.6f, 0.9f, 1}, 6},
        {7, 0, {0.7f, 1.0f, 0.6f, 1}, 4}, {7, 1, {1.0f, 1.0f, 1.0f, 1}, 6},
    };

    void DrawAtlas(cCanvas& atlas, cDrawContext&)
    {
        for (const cBodyCell& b : kBodyCells)
            InCell(atlas, 8, b.m_Column, b.m_Row, [&](cCanvas& c, float x, float y, float h) {
                // The bodies are drawn without eyes, which have cells of their own further down.
                // In a cell of 64 the radius is 25 and the centre lies 2 pixels low, so a crown
                // that reaches 27.5 up still fits.
                Body(c, x, y + h * 0.06f, h * 0.78f, *b.m_Kind, false);
            });
        // Every burst has the same shape, and the kind gives just the colour. The radius is a
        // little less than half the cell, which keeps the tips within it.
        for (const cBodyCell& b : kBurstCells)
            InCell(atlas, 8, b.m_Column, b.m_Row,
                   [&](cCanvas& c, float x, float y, float h) { BurstStar(c, x, y, h * 0.96f, b.m_Kind->m_Colour); });
        for (const cMoteCell& m : kMoteCells)
            InCell(atlas, 8, m.m_Column, m.m_Row, [&](cCanvas& c, float x, float y, float h) {
                c.Glow(x, y, h * 0.7f, WithAlpha(m.m_Colour, 0.6f), 2.0f);
                // An inner radius of a tenth against 0.9 for the tips makes needle-thin rays. The
                // white glow after it brightens their crossing.
                StarShape(c, x, y, h * 0.9f, h * 0.1f, m.m_Points, 0.0f, WithAlpha(m.m_Colour, 0.85f));
                c.Glow(x, y, h * 0.3f, kWhite, 1.2f);
            });
        // From here on the places are on the grid of 16, so h is 16 pixels and not 32. Passing the
        // wrong grid would draw over the large cells.
        for (const cHaloCell& g : kHaloCells)
            InCell(atlas, 16, g.m_Column, g.m_Row, [&](cCanvas& c, float x, float y, float h) {
                c.Glow(x, y, h * 0.9f, WithAlpha(g.m_Colour, 0.9f), 1.4f);
                c.FillRing(x, y, h * 0.72f, h * 0.8f, WithAlpha(g.m_Colour, 0.35f));
            });
        for (const cBodyCell& t : kTrailCells)
            InCell(atlas, 16, t.m_Column, t.m_Row, [&](cCanvas& c, float x, float y, float h) {
                // A wide glow in the kind's colour with a smaller one over it, mixed 60 percent
                // towards white, so that the trail looks hot in the middle.
                c.Glow(x, y, h * 0.9f, WithAlpha(t.m_Kind->m_Colour, 0.9f), 1.2f);
                c.Glow(x, y, h * 0.45f, WithAlpha(Mix(t.m_Kind->m_Colour, kWhite, 0.6f), 0.9f), 1.0f);
            });
        // The eyes: open twice (both eyes share the cell) and shut.
        InCell(atlas, 16, 3, 0, [](cCanvas& c, float x, float y, float h) {
            // The open eye: white, a grey rim, the pupil to the right and slightly low, and a
            // glint on top. Unlike Eyes, it is a single eye that fills the cell.
            c.FillDisc(x, y, h * 0.9f, kWhite);
            c.FillRing(x, y, h * 0.82f, h * 0.92f, {0.3f, 0.3f, 0.4f, 1});
            c.FillDisc(x + h * 0.15f, y + h * 0.08f, h * 0.45f, kInk);
            c.FillDisc(x, y - h * 0.12f, h * 0.15f, kWhite);
        });
        InCell(atlas, 16, 2, 0, [](cCanvas& c, float x, float y, float h) {
            // The shut eye has the same disc and rim as the open one, so the two can be swapped
            // without a change of outline. A skin tone replaces the white, and a thick line stands
            // for the lashes.
            c.FillDisc(x, y, h * 0.9f, {0.95f, 0.85f, 0.75f, 1});
            c.FillRing(x, y, h * 0.82f, h * 0.92f, {0.3f, 0.3f, 0.4f, 1});
            c.Line(x - h * 0.6f, y + h * 0.05f, x + h * 0.6f, y + h * 0.05f, h * 0.22f, kInk);
        });
        InCell(atlas, 16, 7, 1, [](cCanvas& c, float x, float y, float h) {
            c.Sphere(x, y + h * 0.1f, h * 0.75f, {1.0f, 0.6f, 0.3f, 1});
        });
    }

    // ---- Plain pictures --------------------------------------------------------------

    void Fill(cCanvas& canvas, const cColour& c)
    {
        // Pixels are assigned and not blended, so an opaque colour and a fully clear one are both
        // stored as given.
        for (int y = 0; y < canvas.Height(); y++)
            for (int x = 0; x < canvas.Width(); x++)
                canvas.At(x, y) = c;
    }

    // A soft glow over the picture (transparent at the edge).
    void GlowPicture(cCanvas& canvas, const cColour& c, float power)
    {
        // Half the width serves as the centre in both directions and as the radius, so the picture
        // has to be square.
        float h = float(canvas.Width()) * 0.5f;
        canvas.Glow(h, h, h, c, power);
    }

    // A puff of cloud: overlapping soft blobs in the colour.
    void Cloud(cCanvas& canvas, const cColour& c)
    {
        float h = float(canvas.Width()) * 0.5f;
        // Each blob is an offset from the middle and a radius, in units of half the width. The
        // furthest reach is about 0.85, so the cloud does not touch the picture's edge.
        const float blobs[][3] = {{0, 0.05f, 0.62f},  {-0.35f, 0.15f, 0.45f}, {0.35f, 0.12f, 0.48f},
                                  {-0.15f, -0.28f, 0.45f}, {0.2f, -0.25f, 0.42f}};
        // All the base blobs go down before any highlight, so that no blob covers the highlight of
        // its neighbour.
        for (const auto& b : blobs)
            canvas.Glow(h + b[0] * h, h + b[1] * h, b[2] * h, WithAlpha(c, 0.75f), 0.8f);
        // The second pass uses the same blobs at 0.6 of their size, paler and moved up and to the
        // left, as if lit from there.
        for (const auto& b : blobs)
            canvas.Glow(h + b[0] * h - 0.06f * h, h + b[1] * h - 0.08f * h, b[2] * h * 0.6f,
                        WithAlpha(Mix(c, kWhite, 0.5f), 0.35f), 1.2f);
    }

    // The nine-slice frames: the outer quarter holds the corners and edges.
    void Frame(cCanvas& canvas, bool filled)
    {
        // The sizes are fractions of the width, so the frame keeps its look at another picture
        // size, provided it is square.
        float s = float(canvas.Width());
        // The panel is dark and as solid as the frame's colour lets it be, so that every
        // caption reads on it over any backdrop, the HUD's teal among them; the frame colour
        // tints it. A passive caption's frame has a lighter backing: what lies behind it is
        // dimmed under its letters, not hidden.
        RoundRect(canvas, s * 0.08f, s * 0.08f, s * 0.92f, s * 0.92f, s * 0.16f,
                  {0.1f, 0.1f, 0.1f, filled ? 1.0f : 0.6f});
        RoundRect(canvas, s * 0.04f, s * 0.04f, s * 0.96f, s * 0.96f, s * 0.2f, {1, 1, 1, 0.0f});
        for (int y = 0; y < canvas.Height(); y++)
            for (int x = 0; x < canvas.Width(); x++)
            {
                float px = x + 0.5f, py = y + 0.5f;
                float r = s * 0.2f;
                // The band is measured from an outer edge 0.46 s from the middle. The dark panel
                // ends at 0.42 s, so the band covers the panel's edge and leaves no gap between
                // them.
                float qx = std::max(std::fabs(px - s * 0.5f) - (s * 0.46f - r), 0.0f);
                float qy = std::max(std::fabs(py - s * 0.5f) - (s * 0.46f - r), 0.0f);
                float d = r - std::hypot(qx, qy);   // inside distance from the outer edge
                // The first factor fades the band in over the outer edge, the second fades it out
                // at a depth of 0.09 s. On a picture of 128 that is 11.5 pixels: full at a depth
                // of 5, nothing from about 12 on.
                float band = Clamp01(d + 0.5f) * Clamp01(s * 0.09f - d + 0.5f);
                if (band <= 0.0f)
                    continue;
                // Grey falls from nearly 1 at the top to 0.75 at the bottom. Having no hue of its
                // own, it lets the frame take a tint cleanly.
                float light = 0.75f + 0.25f * (1.0f - py / s);
                canvas.Blend(x, y, {light, light, light, 1}, band);
            }
    }

    // A round button with the icon drawn by icon(canvas, cx, cy, size).
    template <typename tIcon>
    void RoundButton(cCanvas& canvas, const cColour& c, tIcon icon)
    {
        float h = float(canvas.Width()) * 0.5f;
        // The shadow is a glow set 6 percent low. The dark disc of 0.86 h then leaves a rim round
        // the ball of 0.8 h.
        canvas.Glow(h, h + h * 0.06f, h, WithAlpha(kInk, 0.5f), 1.5f);
        canvas.FillDisc(h, h, h * 0.86f, Shade(c, 0.5f));
        canvas.Sphere(h, h, h * 0.8f, c);
        // The icon gets the centre twice over as h and h, and h again as its scale. Its parts
        // should stay within 0.8 h, the radius of the ball.
        icon(canvas, h, h, h);
    }

    // The editor's square buttons and palette tiles.
    void Tile(cCanvas& canvas, const cColour& c)
    {
        float s = float(canvas.Width());
        // On a picture of 64 the shadow ends at 63.5 and the rim at 62, so a strip of 1.5 pixels
        // shows below the button.
        RoundRect(canvas, 1, 2, s - 1, s - 0.5f, s * 0.16f, WithAlpha(kInk, 0.6f));
        RoundRect(canvas, 1, 1, s - 1, s - 2, s * 0.16f, Shade(c, 0.6f));
        // The face stops 4 short of the bottom against 3 at the other sides, which makes the lower
        // rim thicker and the button look raised. The pale sheen after it covers the upper part.
        RoundRect(canvas, 3, 3, s - 3, s - 4, s * 0.13f, c);
        RoundRect(canvas, 5, 4, s - 5, s * 0.45f, s * 0.1f, {1, 1, 1, 0.18f});
    }

    const cColour kPanel = {0.20f, 0.26f, 0.42f, 1};

    // ---- The mouse pointer -----------------------------------------------------------

    // The arrow's tip at (8, 8) of 64: the game draws it 48 wide, 6 up and left of the pointer.
    void Pointer(cCanvas& canvas, int pressed)
    {
        // All the numbers below are laid out for a picture 64 wide, and k scales them to the real
        // width.
        float k = float(canvas.Width()) / 64.0f;
        // Corners are given relative to the arrow's tip; the 8 added here leaves room for the
        // outline above and to the left of it.
        auto at = [&](float x, float y) { return cPoint{(8.0f + x) * k, (8.0f + y) * k}; };
        std::vector<cPoint> arrow = {at(0, 0), at(0, 40), at(10, 31), at(17, 46), at(24, 43), at(17, 29), at(30, 29)};
        std::vector<cPoint> shadow;
        for (const cPoint& p : arrow)
            shadow.push_back({p.first + 2.5f * k, p.second + 3.0f * k});
        FillPolygon(canvas, shadow, {0, 0, 0, 0.35f});
        // The outline is a larger arrow with its own corners, filled before the pale one. When a
        // corner of the arrow moves, the matching one here has to move with it.
        std::vector<cPoint> outline = {at(-2.5f, -4.5f), at(-2.5f, 45.5f), at(9.5f, 35.5f), at(15.5f, 49.5f),
                                       at(28, 44.5f), at(22, 31.5f), at(36.5f, 31.5f)};
        FillPolygon(canvas, outline, kInk);
        FillPolygon(canvas, arrow, {1.0f, 0.96f, 0.80f, 1});
        FillPolygon(canvas, {at(2, 5), at(2, 30), at(14, 22)}, {1, 1, 1, 0.6f});
        // Zero means that no button is held, and the plain arrow is complete at this point.
        if (pressed == 0)
            return;
        // Which button is held: a coloured glow at the tip and a lit button on a small mouse.
        static const cColour kPressed[] = {{}, {1.0f, 0.55f, 0.15f, 1}, {0.25f, 0.6f, 1.0f, 1}, {0.35f, 0.9f, 0.35f, 1}};
        // The value indexes the table directly, so it must be from 1 to 3 here: left, right,
        // middle. Entry 0 is a filler that keeps the numbers in step.
        const cColour& c = kPressed[pressed];
        canvas.Glow(8 * k, 8 * k, 10 * k, WithAlpha(c, 0.9f), 1.2f);
        float mx = 48 * k, my = 46 * k;
        RoundRect(canvas, mx - 9 * k, my - 12 * k, mx + 9 * k, my + 13 * k, 8 * k, kInk);
        RoundRect(canvas, mx - 7.5f * k, my - 10.5f * k, mx + 7.5f * k, my + 11.5f * k, 7 * k, {0.9f, 0.9f, 0.95f, 1});
        // Left lights the half from mx - 7.5 to mx, right the half from mx to mx + 7.5. For the
        // middle button both ends are then replaced by a strip 5 wide about the centre line.
        float x0 = pressed == 2 ? mx : mx - 7.5f * k, x1 = pressed == 1 ? mx : mx + 7.5f * k;
        if (pressed == 3)
            x0 = mx - 2.5f * k, x1 = mx + 2.5f * k;
        RoundRect(canvas, x0, my - 10.5f * k, x1, my - 1 * k, 2.5f * k, c);
        // The dividing lines come after the lit button so that its colour does not hide them.
        canvas.Line(mx, my - 10.5f * k, mx, my - 1 * k, 1.2f * k, kInk);
        canvas.Line(mx - 7.5f * k, my - 1 * k, mx + 7.5f * k, my - 1 * k, 1.2f * k, kInk);
    }

    // ---- The recipes -----------------------------------------------------------------

    void AddButtons(std::vector<cPictureRecipe>& rows)
    {
        // The stored lambdas capture by value, so each row carries its own copy of the colours and
        // the icon and can run after this function has returned.
        const cColour blue = {0.25f, 0.5f, 0.95f, 1}, green = {0.3f, 0.8f, 0.35f, 1}, red = {0.9f, 0.3f, 0.25f, 1};
        const cColour gold = {1.0f, 0.75f, 0.2f, 1};
        auto play = [](cCanvas& c, float x, float y, float h) {
            // The triangle reaches 0.42 to the right but 0.25 to the left. Its centre of gravity
            // then lies almost on the middle of the button, where equal reaches would make it look
            // off centre.
            FillPolygon(c, {{x - h * 0.25f, y - h * 0.38f}, {x + h * 0.42f, y}, {x - h * 0.25f, y + h * 0.38f}}, kWhite);
        };
        // The play screen's round buttons are drawn at 0.35 of their size: 256 across, they fill
        // their 70-wide hit circles.
        rows.push_back({"Sprites/Play2.tga", 256, 256, [=](cCanvas& c, cDrawContext&) { RoundButton(c, green, play); }});
        rows.push_back({"Sprites/Play2Purchase.tga", 256, 256, [=](cCanvas& c, cDrawContext&) {
                            RoundButton(c, gold, play);
                            // A gold coin overlaps the upper right of the button, at about (200,
                            // 56) of 256, with a star drawn on it afterwards.
                            c.Sphere(float(c.Width()) * 0.78f, float(c.Width()) * 0.22f, float(c.Width()) * 0.16f,
                                     {1.0f, 0.85f, 0.3f, 1});
                            StarShape(c, float(c.Width()) * 0.78f, float(c.Width()) * 0.22f, float(c.Width()) * 0.1f,
                                   float(c.Width()) * 0.04f, 5, -kPi / 2, {0.8f, 0.45f, 0.05f, 1});
                        }});
        rows.push_back({"Sprites/Stop2.tga", 256, 256, [=](cCanvas& c, cDrawContext&) {
                            RoundButton(c, red, [](cCanvas& k, float x, float y, float h) {
                                RoundRect(k, x - h * 0.3f, y - h * 0.3f, x + h * 0.3f, y + h * 0.3f, h * 0.06f, kWhite);
                            });
                        }});
        rows.push_back({"Sprites/Exit2.tga", 256, 256, [=](cCanvas& c, cDrawContext&) {
                            RoundButton(c, red, [](cCanvas& k, float x, float y, float h) { Cross(k, x, y, h, kWhite); });
                        }});
        rows.push_back({"Sprites/Undo2.tga", 256, 256, [=](cCanvas& c, cDrawContext&) {
                            RoundButton(c, blue, [](cCanvas& k, float x, float y, float h) {
                                for (int i = 0; i <= 24; i++)
                                {
                                    // Twenty-five overlapping discs make a thick arc from 0.9 to
                                    // 2.1 half turns, which goes over the top from the left side
                                    // to the right.
                                    float a = kPi * (0.9f + 1.2f * float(i) / 24.0f);
                                    k.FillDisc(x + std::cos(a) * h * 0.35f, y + h * 0.08f + std::sin(a) * h * 0.35f,
                                               h * 0.09f, kWhite);
                                }
                                // The arrow head sits at the left end of the arc and points down,
                                // so the whole reads as a turn back to the left.
                                Arrow(k, x - h * 0.33f, y + h * 0.25f, h * 0.45f, kPi * 0.5f, kWhite);
                            });
                        }});
        rows.push_back({"Sprites/Options2.tga", 256, 256, [=](cCanvas& c, cDrawContext&) {
                            RoundButton(c, blue, [](cCanvas& k, float x, float y, float h) {
                                // The gear is a star of eight blunt teeth with a disc of the same
                                // 0.36 h as its notches.
                                StarShape(k, x, y, h * 0.48f, h * 0.36f, 8, 0.0f, kWhite);
                                k.FillDisc(x, y, h * 0.36f, kWhite);
                                // The hole is painted and not cut out. Its colour repeats the
                                // value of blue, since this inner lambda captures nothing, so a
                                // change to blue has to be made here too.
                                k.FillDisc(x, y, h * 0.15f, {0.25f, 0.5f, 0.95f, 1});
                            });
                        }});
        for (int side = 0; side < 2; side++)
            rows.push_back({side ? "Sprites/Right2.tga" : "Sprites/Left2.tga", 128, 128,
                            [=](cCanvas& c, cDrawContext&) {
                                // The lambda keeps its own copy of side: 0 gives the left arrow,
                                // turned by half a turn, and 1 the right one.
                                RoundButton(c, blue, [=](cCanvas& k, float x, float y, float h) {
                                    Arrow(k, x, y, h * 0.9f, side ? 0.0f : kPi, kWhite);
                                });
                            }});
    }

    void AddBorders(std::vector<cPictureRecipe>& rows)
    {
        // The two frames have the same outline and band. The flag changes just the strength of the
        // dark backing, 1 here and 0.6 for the hollow one.
        rows.push_back({"Sprites/Border.tga", 128, 128, [](cCanvas& c, cDrawContext&) { Frame(c, true); }});
        rows.push_back({"Sprites/BorderHollow.tga", 128, 128, [](cCanvas& c, cDrawContext&) { Frame(c, false); }});
        // The slider fills: a bar across the middle, rounded at the ends. The caption is
        // printed over it in the pale, silver and yellow of the border styles and in the
        // HUD's teal (the level title's completion bar), so the bar is a deep colour those
        // read on.
        for (int lock = 0; lock < 2; lock++)
            rows.push_back({lock ? "Sprites/BorderVolumeLock.tga" : "Sprites/BorderVolume.tga", 64, 64,
                            [=](cCanvas& c, cDrawContext&) {
                                float s = float(c.Width());
                                cColour top = lock ? cColour{0.7f, 0.36f, 0.12f, 0.95f} : cColour{0.05f, 0.2f, 0.36f, 0.95f};
                                cColour low = lock ? cColour{0.45f, 0.16f, 0.04f, 0.95f} : cColour{0.02f, 0.08f, 0.2f, 0.95f};
                                // The gradient goes on a canvas of its own, because the target is
                                // needed at the same time as the mask of the rounded shape.
                                cCanvas bar(c.Width(), c.Height());
                                GradientRect(bar, 0, 0, c.Width(), c.Height(), top, low);
                                // This white shape serves for its alpha alone; the loop below
                                // replaces its colour. It has to be drawn before the loop reads
                                // it.
                                RoundRect(c, s * 0.06f, s * 0.06f, s * 0.94f, s * 0.94f, s * 0.2f, kWhite);
                                for (int y = 0; y < c.Height(); y++)
                                    for (int x = 0; x < c.Width(); x++)
                                    {
                                        cColour b = bar.At(x, y);
                                        // The locked bar gets diagonal stripes: x + y is constant
                                        // along a diagonal, and every second group of 8 is
                                        // darkened.
                                        if (lock && ((x + y) / 8) % 2)
                                            b = Shade(b, 0.8f);
                                        // Multiplying the alphas keeps the soft edge: 0.95 inside
                                        // the bar, less along its border, and 0 where the mask is
                                        // empty.
                                        b.a *= c.At(x, y).a;
                                        c.At(x, y) = b;
                                    }
                            }});
        // The glare panel tiles across the screen: soft diagonal streaks that wrap. It is added
        // by its colour squared, so a faint shine needs dim colours.
        rows.push_back({"Sprites/BorderGlare.tga", 128, 128, [](cCanvas& c, cDrawContext&) {
                            float s = float(c.Width());
                            for (int y = 0; y < c.Height(); y++)
                                for (int x = 0; x < c.Width(); x++)
                                {
                                    // Moving by a whole width adds one full turn to u and to v,
                                    // across as well as down, so the tiles meet without a seam.
                                    // Any factor on u or v has to be a whole number, such as the 3
                                    // below, for this to hold.
                                    float u = float(x + y) / s * 2.0f * kPi;
                                    float v = float(x - y) / s * 2.0f * kPi;
                                    // The three waves add up to at most 0.45 either way, so l
                                    // stays between 0.1 and 1.
                                    float l = 0.55f + 0.25f * std::sin(u) + 0.12f * std::sin(3.0f * u + 1.0f) +
                                              0.08f * std::sin(v);
                                    c.At(x, y) = {0.3f * l, 0.32f * l, 0.36f * l, Clamp01(l * 0.55f)};
                                }
                        }});
        rows.push_back({"Sprites/BorderGlow.tga", 128, 128, [](cCanvas& c, cDrawContext&) {
                            float s = float(c.Width());
                            for (int y = 0; y < c.Height(); y++)
                                for (int x = 0; x < c.Width(); x++)
                                {
                                    float px = x + 0.5f, py = y + 0.5f;
                                    float r = s * 0.25f;
                                    float qx = std::max(std::fabs(px - s * 0.5f) - (s * 0.5f - r), 0.0f);
                                    float qy = std::max(std::fabs(py - s * 0.5f) - (s * 0.5f - r), 0.0f);
                                    // Zero within the inner square of half the width, and 1 on the
                                    // outer edge. In the corners the quotient passes 1, and
                                    // without the clamp pow would get a negative base and give no
                                    // number.
                                    float d = Clamp01(std::hypot(qx, qy) / r);
                                    c.At(x, y) = {1.0f, 1.0f, 0.9f, std::pow(1.0f - d, 1.5f)};
                                }
                        }});
        // The main menu scales the logo's border by 7.2 from the picture's size: 64 x 16 makes
        // it the arch's own area (461 x 115 under the title), clear of the menu's buttons.
        rows.push_back({"Sprites/BorderTitle.tga", 64, 16, [](cCanvas& c, cDrawContext&) {
                            float w = float(c.Width()), h = float(c.Height());
                            // Shadow, rim and face, each inset by whole pixels. Since the menu
                            // enlarges the picture 7.2 times, a single pixel here is about 7 on
                            // the screen.
                            RoundRect(c, 1, 2, w - 1, h - 1, h * 0.4f, WithAlpha(kInk, 0.5f));
                            RoundRect(c, 1, 1, w - 2, h - 2, h * 0.4f, {0.95f, 0.65f, 0.15f, 1});
                            RoundRect(c, 2, 2, w - 3, h - 3, h * 0.32f, {1.0f, 0.85f, 0.35f, 1});
                        }});
    }

    // ---- Stars, sparks, clouds and glows -----------------------------------------------

    void AddEffects(std::vector<cPictureRecipe>& rows)
    {
        // The popup's silver star is steel: the silver result's pale caption stands over it.
        const cColour gold = {1.0f, 0.78f, 0.2f, 1}, silver = {0.82f, 0.86f, 0.95f, 1};
        const cColour steel = {0.50f, 0.55f, 0.66f, 1};
        auto star = [](const cColour& c) {
            // The parameter is a reference, often to a temporary, so the returned lambda has to
            // copy the colour: it runs long after the call has ended.
            return [=](cCanvas& k, cDrawContext&) {
                float h = float(k.Width()) * 0.5f;
                // Glow, shadow, dark rim, face and a small glint. The offsets of 1 to 4 pixels are
                // not scaled and suit the 128 pictures below.
                k.Glow(h, h, h, WithAlpha(c, 0.45f), 2.2f);
                StarShape(k, h + 2, h + 3, h * 0.82f, h * 0.36f, 5, -kPi / 2, WithAlpha(Shade(c, 0.35f), 0.6f));
                StarShape(k, h, h, h * 0.82f, h * 0.36f, 5, -kPi / 2, Shade(c, 0.75f));
                StarShape(k, h - 1, h - 1, h * 0.68f, h * 0.28f, 5, -kPi / 2, c);
                StarShape(k, h - 3, h - 4, h * 0.3f, h * 0.12f, 5, -kPi / 2, WithAlpha(kWhite, 0.55f));
            };
        };
        rows.push_back({"Sprites/Star.tga", 128, 128, star({1.0f, 0.9f, 0.35f, 1})});
        rows.push_back({"Sprites/StarGold.tga", 128, 128, star(gold)});
        rows.push_back({"Sprites/StarSilver.tga", 128, 128, star(steel)});
        rows.push_back({"Sprites/StarDead.tga", 128, 128, star({0.38f, 0.38f, 0.42f, 1})});
        // The centre and radius are fixed numbers for a picture of 64: the rays end 2 pixels short
        // of its edge.
        rows.push_back({"Sprites/StarFieldGold.tga", 64, 64,
                        [=](cCanvas& c, cDrawContext&) { Twinkle(c, 32, 32, 30, gold); }});
        rows.push_back({"Sprites/StarFieldSilver.tga", 64, 64,
                        [=](cCanvas& c, cDrawContext&) { Twinkle(c, 32, 32, 30, silver); }});
        rows.push_back({"Sprites/Twinkle.tga", 64, 64,
                        [](cCanvas& c, cDrawContext&) { Twinkle(c, 32, 32, 31, {1.0f, 1.0f, 0.9f, 1}); }});
        rows.push_back({"Sprites/StarTail.tga", 128, 128, [](cCanvas& c, cDrawContext&) {
                            // A comet's tail streaming to the left from a bright head at the right.
                            for (int i = 0; i < 40; i++)
                            {
                                // t goes from 0 at the head to exactly 1 at the last of the forty
                                // glows. Over that way the centre moves from 108 to 12, the radius
                                // shrinks from 18 to 5.4 and the alpha drops from 0.25 to 0.
                                float t = float(i) / 39.0f;
                                c.Glow(108.0f - t * 96.0f, 64.0f, 18.0f * (1.0f - 0.7f * t), {1.0f, 0.9f, 0.6f, 0.25f * (1.0f - t)},
                                       1.5f);
                            }
                            // The head is drawn after the tail, so that it stays white where the
                            // two overlap.
                            c.Glow(108, 64, 18, kWhite, 1.2f);
                        }});
        rows.push_back({"Sprites/StarShine.tga", 128, 128, [](cCanvas& c, cDrawContext&) {
                            // Rays round a soft centre.
                            for (int y = 0; y < c.Height(); y++)
                                for (int x = 0; x < c.Width(); x++)
                                {
                                    float dx = x + 0.5f - 64.0f, dy = y + 0.5f - 64.0f;
                                    // The distance is in units of the half-width, with the middle
                                    // fixed at 64 for a picture of 128.
                                    float d = std::hypot(dx, dy) / 64.0f;
                                    // Beyond the circle the pixel stays clear. The test also keeps
                                    // the base of the power below from going negative.
                                    if (d >= 1.0f)
                                        continue;
                                    float a = std::atan2(dy, dx);
                                    // Twelve rays. The factor has to be a whole number: the angle
                                    // jumps from half a turn to minus half a turn at the left, and
                                    // the cosine then matches on both sides.
                                    float rays = 0.5f + 0.5f * std::cos(a * 12.0f);
                                    // Squaring the wave narrows the rays. A third of the light
                                    // stays between them, and the whole fades to nothing at the
                                    // rim.
                                    float v = std::pow(1.0f - d, 2.0f) * (0.35f + 0.65f * rays * rays);
                                    c.Blend(x, y, {1.0f, 0.95f, 0.75f, 1}, v);
                                }
                        }});
        rows.push_back({"Sprites/EnergySpark.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            c.Glow(32, 32, 31, {1.0f, 0.9f, 0.2f, 0.8f}, 2.0f);
                            for (int k = 0; k < 3; k++)
                            {
                                // Steps of 2.1 radians are about a third of a turn, so the three
                                // streaks spread evenly, and 0.3 tilts them off the axes.
                                float a = float(k) * 2.1f + 0.3f;
                                c.Line(32, 32, 32 + std::cos(a) * 26, 32 + std::sin(a) * 26, 3, {1.0f, 1.0f, 0.7f, 0.9f});
                            }
                            c.Glow(32, 32, 12, kWhite, 1.0f);
                        }});
        rows.push_back({"Sprites/FlopsySpark.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            Twinkle(c, 32, 32, 30, {1.0f, 0.65f, 0.35f, 1});
                        }});
        rows.push_back({"Sprites/Ting.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            c.Glow(32, 32, 30, {0.9f, 0.95f, 1.0f, 0.5f}, 2.0f);
                            c.FillRing(32, 32, 8, 12, {1, 1, 1, 0.9f});
                            c.Glow(32, 32, 8, kWhite, 1.0f);
                        }});
        rows.push_back({"Sprites/MineExplode.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            c.Glow(32, 32, 31, {1.0f, 0.45f, 0.1f, 0.9f}, 1.6f);
                            // A dark fragment of uneven outline stands over the orange glow, and
                            // the yellow glow after it makes one side look red-hot.
                            FillPolygon(c, {{14, 22}, {30, 10}, {50, 20}, {46, 44}, {26, 52}, {12, 38}},
                                        {0.35f, 0.3f, 0.3f, 1});
                            c.Glow(34, 28, 14, {1.0f, 0.9f, 0.4f, 0.9f}, 1.2f);
                        }});
        rows.push_back({"Sprites/Smoke.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            // Two smaller, paler glows off the middle break up the round shape, so
                            // the puff does not look like a ball.
                            c.Glow(32, 32, 31, {0.75f, 0.75f, 0.78f, 0.7f}, 1.3f);
                            c.Glow(26, 27, 16, {0.9f, 0.9f, 0.92f, 0.4f}, 1.2f);
                            c.Glow(39, 36, 14, {0.85f, 0.85f, 0.88f, 0.35f}, 1.2f);
                        }});
        // Name and colour of a cloud picture; all of them share the shapes in Cloud.
        struct cCloud
        {
            const char* m_Name;
            cColour m_Colour;
        };
        const cCloud clouds[] = {
            {"Sprites/FungusCloud.tga", {0.45f, 0.9f, 0.3f, 1}},     {"Sprites/AntiFungusCloud.tga", {0.95f, 0.3f, 0.35f, 1}},
            {"Sprites/ExploCloud.tga", {1.0f, 0.55f, 0.15f, 1}},     {"Sprites/MagnetCloud.tga", {0.7f, 0.45f, 1.0f, 1}},
            {"Sprites/BabyCloud.tga", {1.0f, 0.7f, 0.8f, 1}},
        };
        // The loop variable refers to a local array that is gone when the recipe runs. Capturing
        // by value copies the entry, and the name in it points to a literal that lasts.
        for (const cCloud& cloud : clouds)
            rows.push_back({cloud.m_Name, 128, 128, [=](cCanvas& c, cDrawContext&) { Cloud(c, cloud.m_Colour); }});
        struct cGlow
        {
            const char* m_Name;
            // One number for both sides, because GlowPicture needs a square.
            int m_Size;
            cColour m_Colour;
            float m_Power;
        };
        const cGlow glows[] = {
            {"Sprites/MoonGlow.tga", 256, {1.0f, 0.97f, 0.8f, 0.9f}, 2.2f},
            {"Sprites/CreditsGlow.tga", 128, {1.0f, 0.9f, 0.6f, 0.9f}, 1.8f},
        };
        for (const cGlow& g : glows)
            rows.push_back({g.m_Name, g.m_Size, g.m_Size,
                            [=](cCanvas& c, cDrawContext&) { GlowPicture(c, g.m_Colour, g.m_Power); }});
        rows.push_back({"Sprites/MoonAlias.tga", 256, 256, [](cCanvas& c, cDrawContext&) {
                            // The moon's disc with a few soft craters.
                            c.Glow(128, 128, 127, {1.0f, 0.97f, 0.85f, 0.4f}, 3.0f);
                            c.FillDisc(128, 128, 100, {0.93f, 0.92f, 0.86f, 1});
                            // Each crater is a centre and a radius in pixels, all well within the
                            // disc of radius 100.
                            const float craters[][3] = {{96, 100, 18}, {150, 86, 12}, {140, 150, 24}, {92, 160, 10}};
                            for (const auto& k : craters)
                                c.FillDisc(k[0], k[1], k[2], {0.78f, 0.77f, 0.72f, 0.8f});
                        }});
        rows.push_back({"Sprites/GlimmetBall.tga", 128, 128, [](cCanvas& c, cDrawContext&) {
                            // The halo reaches 63 of the 64 pixels there are, and the ball with
                            // its eyes is drawn over it.
                            c.Glow(64, 64, 63, {1.0f, 0.9f, 0.5f, 0.5f}, 2.0f);
                            Body(c, 64, 64, 44, kGold, true);
                        }});
        for (int silver = 0; silver < 2; silver++)
            rows.push_back({silver ? "Sprites/VortexSilver.tga" : "Sprites/VortexGold.tga", 128, 128,
                            [=](cCanvas& c, cDrawContext&) {
                                cColour tint = silver ? cColour{0.8f, 0.85f, 1.0f, 1} : cColour{1.0f, 0.78f, 0.25f, 1};
                                for (int y = 0; y < c.Height(); y++)
                                    for (int x = 0; x < c.Width(); x++)
                                    {
                                        float dx = x + 0.5f - 64.0f, dy = y + 0.5f - 64.0f;
                                        float d = std::hypot(dx, dy) / 64.0f;
                                        if (d >= 1.0f)
                                            continue;
                                        // Three arms, as the angle is multiplied by 3, a whole
                                        // number that avoids a seam. Adding 9 d twists each arm by
                                        // 9 radians of phase on its way to the rim.
                                        float arms = 0.5f + 0.5f * std::sin(std::atan2(dy, dx) * 3.0f + d * 9.0f);
                                        // The colour goes to white towards the middle. The arms
                                        // change the strength between 0.3 and 1, so the gaps
                                        // between them do not quite vanish.
                                        c.Blend(x, y, Mix(tint, kWhite, 1.0f - d), std::pow(1.0f - d, 1.2f) * (0.3f + 0.7f * arms));
                                    }
                            }});
        rows.push_back({"Sprites/ScoreFade.tga", 256, 256, [](cCanvas& c, cDrawContext&) {
                            // The scene behind a result panel darkened, the rim the most: the
                            // panel in the middle stands in front of the board, not among it,
                            // and a strong dimmer hides what lies under it nearly whole.
                            for (int y = 0; y < c.Height(); y++)
                                for (int x = 0; x < c.Width(); x++)
                                {
                                    float d = std::hypot(x + 0.5f - 128.0f, y + 0.5f - 128.0f) / 128.0f;
                                    // The alpha is 0.9 up to a fifth of the half-width and rises
                                    // to 1 at the rim. The corners lie up to 1.41 out, where
                                    // Smooth holds the value at 1.
                                    c.At(x, y) = {0.02f, 0.02f, 0.08f, 0.9f + 0.1f * Smooth(0.2f, 1.0f, d)};
                                }
                        }});
        rows.push_back({"Sprites/ScreenGlow.tga", 512, 512, [](cCanvas& c, cDrawContext&) {
                            // A glow along the four edges, 12 pixels deep as the game draws the strips.
                            for (int y = 0; y < c.Height(); y++)
                                for (int x = 0; x < c.Width(); x++)
                                {
                                    // The distance in pixels to the nearest of the four edges, 0
                                    // on the border pixels themselves.
                                    float d = float(std::min(std::min(x, y), std::min(c.Width() - 1 - x, c.Height() - 1 - y)));
                                    // From 1 on the border to 0 at a distance of 12; at 6 it is
                                    // 0.35. The clamp keeps the base of the power from going
                                    // negative further in.
                                    float a = std::pow(Clamp01(1.0f - d / 12.0f), 1.5f);
                                    c.At(x, y) = {0.6f, 0.8f, 1.0f, a};
                                }
                        }});
        rows.push_back({"Sprites/ScriptOverlay.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            // Clear at the top fading into the black bar; the game stretches row 0.9 for the bars.
                            for (int y = 0; y < c.Height(); y++)
                                for (int x = 0; x < c.Width(); x++)
                                {
                                    float v = (y + 0.5f) / float(c.Height());
                                    // A bell-shaped stripe about the middle row, which falls to a
                                    // third of its strength 0.08 of the height away, about 5
                                    // pixels.
                                    float glow = std::exp(-std::pow((v - 0.5f) / 0.08f, 2.0f));
                                    // The colour is the golden stripe and black elsewhere. The
                                    // alpha is full from 0.6 down, so at 0.9, where the stripe has
                                    // died out, the picture is solid black.
                                    c.At(x, y) = {0.9f * glow, 0.75f * glow, 0.3f * glow, Smooth(0.0f, 0.6f, v)};
                                }
                        }});
        rows.push_back({"Sprites/Galaxy.tga", 512, 512, [](cCanvas& c, cDrawContext&) {
                            // A spiral galaxy on the night; the menu turns it behind the backdrop.
                            for (int y = 0; y < c.Height(); y++)
                                for (int x = 0; x < c.Width(); x++)
                                {
                                    float dx = (x + 0.5f - 256.0f) / 256.0f, dy = (y + 0.5f - 256.0f) / 256.0f;
                                    float d = std::hypot(dx, dy);
                                    float a = std::atan2(dy, dx);
                                    // Two arms, wound backwards by 7 radians of phase per
                                    // half-width. The cube makes the arms narrow and the space
                                    // between them wide.
                                    float arms = std::pow(0.5f + 0.5f * std::cos(2.0f * a - 7.0f * d), 3.0f);
                                    // The arms fade with distance, with a quarter of the light
                                    // left between them, and the second term adds a small bright
                                    // core. Near the middle the sum can pass 1, so it is clamped
                                    // where it is used.
                                    float light = std::exp(-d * 3.0f) * (0.25f + 0.75f * arms) + std::exp(-d * d * 60.0f);
                                    // The sky darkens outwards. In the corners d goes up to 1.41,
                                    // hence the clamp.
                                    cColour sky = Mix({0.05f, 0.03f, 0.14f, 1}, {0.01f, 0.01f, 0.04f, 1}, Clamp01(d));
                                    c.At(x, y) = Mix(sky, Mix({0.55f, 0.45f, 1.0f, 1}, {1.0f, 0.95f, 0.8f, 1}, Clamp01(1.0f - d * 2)),
                                                     Clamp01(light));
                                }
                            for (int i = 0; i < 260; i++)
                            {
                                // The wrapped multiples scatter the stars in the same way on every
                                // run, and i * i % 97 breaks up the slanting lines they would
                                // form. Star 4 has x = 550.04 - 512 = 38.04.
                                float x = std::fmod(float(i) * 137.51f, 512.0f), y = std::fmod(float(i) * 71.13f + float(i * i % 97), 512.0f);
                                c.Glow(x, y, 1.5f + float(i % 3), {1, 1, 1, 0.8f}, 1.0f);
                            }
                        }});
        rows.push_back({"GUI/GUIBlackhole.tga", 256, 256, [](cCanvas& c, cDrawContext&) {
                            for (int y = 0; y < c.Height(); y++)
                                for (int x = 0; x < c.Width(); x++)
                                {
                                    float dx = x + 0.5f - 128.0f, dy = y + 0.5f - 128.0f;
                                    float d = std::hypot(dx, dy) / 128.0f;
                                    if (d >= 1.0f)
                                        continue;
                                    // Four arms that wind tighter and tighter towards the middle,
                                    // because d is in the divisor. The 0.15 keeps the quotient
                                    // finite at the centre, where it is 80.
                                    float swirl = 0.5f + 0.5f * std::sin(std::atan2(dy, dx) * 4.0f + 12.0f / (d + 0.15f));
                                    // A bright ring at 0.42 of the radius, strongest there and
                                    // falling off on both sides.
                                    float ring = std::exp(-std::pow((d - 0.42f) / 0.18f, 2.0f));
                                    cColour col = Mix({0.35f, 0.15f, 0.6f, 1}, {1.0f, 0.7f, 0.9f, 1}, ring * swirl);
                                    // The hole is opaque up to 0.3, so nothing shows through it.
                                    // Outside, the fading swirl and the ring add up and may pass
                                    // 1, which the clamp on the blend takes care of.
                                    float alpha = d < 0.3f ? 1.0f : std::pow(1.0f - d, 0.8f) * (0.5f + 0.5f * swirl) + ring * 0.4f;
                                    // Pure black up to 0.2, then back to the swirl's own colour by
                                    // 0.3, so that the hole has no hard colour step at its edge.
                                    if (d < 0.3f)
                                        col = Mix(kBlack, col, Smooth(0.2f, 0.3f, d));
                                    c.Blend(x, y, col, Clamp01(alpha));
                                }
                        }});
    }

    // ---- The plain pictures ------------------------------------------------------------

    void AddPlain(std::vector<cPictureRecipe>& rows)
    {
        // A picture of one colour throughout; the alpha is part of that colour, as the blank one
        // needs.
        struct cPlain
        {
            const char* m_Name;
            cColour m_Colour;
        };
        // Opaque pictures are keyed on pure black when loaded, so the black ones are a shade above it.
        const cColour black = {1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f, 1};
        const cPlain plains[] = {
            {"Sprites/Black.tga", black},
            {"Sprites/White.tga", {1, 1, 1, 1}},
            {"GUI/Grey.tga", {0.5f, 0.5f, 0.5f, 1}},
            {"Logos/Null.tga", black},
            {"Sprites/Blank.tga", {0, 0, 0, 0}},
        };
        for (const cPlain& p : plains)
            rows.push_back({p.m_Name, 64, 64, [=](cCanvas& c, cDrawContext&) { Fill(c, p.m_Colour); }});
        rows.push_back({"Sprites/Overlay.tga", 128, 128, [](cCanvas& c, cDrawContext&) {
                            // A vignette: clear in the middle, darker towards the corners.
                            for (int y = 0; y < c.Height(); y++)
                                for (int x = 0; x < c.Width(); x++)
                                {
                                    // 90.5 is half the diagonal of 128, so d is about 1 in the
                                    // very corners.
                                    float d = std::hypot(x + 0.5f - 64.0f, y + 0.5f - 64.0f) / 90.5f;
                                    // Clear up to 0.4 of the way, about 36 pixels from the middle,
                                    // then darker up to an alpha of 0.8 in the corners.
                                    c.At(x, y) = {0, 0, 0.05f, Smooth(0.4f, 1.0f, d) * 0.8f};
                                }
                        }});
        rows.push_back({"Sprites/Toon.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            // The cartoon shading ramp: three bands from dark to light along u.
                            for (int y = 0; y < c.Height(); y++)
                                for (int x = 0; x < c.Width(); x++)
                                {
                                    float u = (x + 0.5f) / 64.0f;
                                    // Hard steps and no blending between them: on 64 columns the
                                    // dark band takes 0 to 21, the middle one 22 to 47 and the
                                    // light one the last 16.
                                    float v = u < 0.35f ? 0.45f : u < 0.75f ? 0.75f : 1.0f;
                                    c.At(x, y) = {v, v, v, 1};
                                }
                        }});
        rows.push_back({"GUI/GUIBackdrop.tga", 256, 256, [](cCanvas& c, cDrawContext&) {
                            Sky(c, {0.08f, 0.12f, 0.35f, 1}, {0.30f, 0.45f, 0.80f, 1});
                        }});
        rows.push_back({"Sprites/Thumb.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            // Stands in until a level's thumbnail is drawn into it.
                            RoundRect(c, 2, 2, 62, 62, 10, {0.25f, 0.3f, 0.5f, 0.85f});
                            RoundRect(c, 5, 5, 59, 59, 8, {0.45f, 0.55f, 0.85f, 0.85f});
                            // The ball uses the colour of the gold kind directly and so follows
                            // any change to it.
                            c.Sphere(32, 34, 14, kGold.m_Colour);
                        }});
        rows.push_back({"Sprites/ERROR.tga", 64, 64, [](cCanvas& c, cDrawContext& context) {
                            c.Glow(32, 32, 31, {1.0f, 0.2f, 0.1f, 0.6f}, 1.5f);
                            c.Sphere(32, 32, 22, {0.95f, 0.15f, 0.1f, 1});
                            context.m_Bold->DrawCentred(c, "!", 32, 32, 44, kWhite, {1.0f, 0.9f, 0.8f, 1});
                        }});
        rows.push_back({"Sprites/LoadingLevel.tga", 256, 64, [](cCanvas& c, cDrawContext& context) {
                            RoundRect(c, 2, 4, 254, 60, 22, {0.1f, 0.12f, 0.3f, 0.8f});
                            // The width of 230 keeps the text within the plate, which is 252 wide;
                            // Caption makes the letters smaller if they would not fit.
                            Caption(c, context.m_Bold, "Loading level", 30, 128, 43, 230, {1.0f, 0.95f, 0.6f, 1},
                                    {1.0f, 0.6f, 0.2f, 1});
                        }});
        rows.push_back({"Sprites/ItemCollision.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            RoundRect(c, 4, 4, 60, 60, 8, {1.0f, 0.2f, 0.15f, 0.35f});
                            Cross(c, 32, 32, 44, {1.0f, 0.25f, 0.2f, 0.9f});
                        }});
        rows.push_back({"Sprites/CutScene.tga", 128, 128, [](cCanvas& c, cDrawContext&) {
                            // A strip of film.
                            RoundRect(c, 8, 28, 120, 100, 6, {0.12f, 0.12f, 0.14f, 0.95f});
                            // Seven holes, 15.5 apart and 8 wide, run from 13 to 114 within the
                            // strip's 8 to 120. The two rows stand in the margins above and below
                            // the pictures.
                            for (int i = 0; i < 7; i++)
                                for (float y : {33.0f, 89.0f})
                                    RoundRect(c, 13.0f + float(i) * 15.5f, y, 21.0f + float(i) * 15.5f, y + 6, 1.5f,
                                              {0.9f, 0.9f, 0.9f, 1});
                            // Three frames, 30 wide and 35 apart: 14 to 44, 49 to 79 and 84 to
                            // 114.
                            for (int i = 0; i < 3; i++)
                                RoundRect(c, 14.0f + float(i) * 35.0f, 44, 44.0f + float(i) * 35.0f, 84, 3,
                                          {0.55f, 0.7f, 0.95f, 1});
                        }});
        for (int movie = 0; movie < 2; movie++)
            rows.push_back({movie ? "Sprites/CameraGridMovie.tga" : "Sprites/CameraGrid.tga", 256, 256,
                            [=](cCanvas& c, cDrawContext&) {
                                // Thirds to frame the shot; the movie grid adds the wide-screen bands.
                                const cColour line = {1, 1, 1, 0.55f};
                                // A third and two thirds of 256, each used for one upright and one
                                // level line.
                                for (float t : {85.33f, 170.67f})
                                {
                                    c.Line(t, 0, t, 256, 2, line);
                                    c.Line(0, t, 256, t, 2, line);
                                }
                                c.FillRing(128, 128, 6, 8, line);
                                if (movie)
                                {
                                    // The bands take 32 rows at the top and at the bottom and
                                    // leave 192 of the 256 clear between them.
                                    c.FillRect(0, 0, 256, 32, {0, 0, 0, 0.6f});
                                    c.FillRect(0, 224, 256, 256, {0, 0, 0, 0.6f});
                                }
                                RoundRect(c, 0, 0, 256, 3, 1, line);
                                RoundRect(c, 0, 253, 256, 256, 1, line);
                            }});
        rows.push_back({"Sprites/EditorMenu.tga", 512, 512, [](cCanvas& c, cDrawContext&) {
                            // The editor's panels over the screen: a bar behind the three button
                            // rows along the top (the screen's first 90 of 480) and the palette
                            // column at the right (the screen is 640 wide, 555 on). Their edges
                            // fade out: a hard line would run through the buttons beside them.
                            GradientRect(c, 0, 0, 512, 88, {0.15f, 0.2f, 0.4f, 0.75f}, {0.1f, 0.14f, 0.3f, 0.6f});
                            // Begins with the colour and alpha at which the bar above ends and
                            // fades to nothing over 12 rows. It stops at column 436, where the
                            // palette column goes on down.
                            GradientRect(c, 0, 88, 436, 100, {0.1f, 0.14f, 0.3f, 0.6f}, {0.1f, 0.14f, 0.3f, 0.0f});
                            GradientRect(c, 436, 88, 512, 512, {0.1f, 0.14f, 0.3f, 0.6f}, {0.08f, 0.1f, 0.25f, 0.7f});
                            // A fade to the left made of eight strips one pixel wide. Their
                            // strength climbs from 1/9 at column 428 to 8/9 at 435, and the
                            // palette column at 436 is the full step.
                            for (int x = 428; x < 436; x++)
                                GradientRect(c, x, 100, x + 1, 512, {0.1f, 0.14f, 0.3f, 0.6f * float(x - 427) / 9.0f},
                                             {0.08f, 0.1f, 0.25f, 0.7f * float(x - 427) / 9.0f});
                        }});
        rows.push_back({"Sprites/EditorMenuLevelSet.tga", 512, 512, [](cCanvas& c, cDrawContext&) {
                            // The manager's title bar and its bottom row, their edges fading out:
                            // a hard line would run through the title and the buttons.
                            GradientRect(c, 0, 0, 512, 56, {0.35f, 0.18f, 0.4f, 0.75f}, {0.25f, 0.1f, 0.3f, 0.6f});
                            // Takes up the bar's lower colour and runs it out to clear over 12
                            // rows.
                            GradientRect(c, 0, 56, 512, 68, {0.25f, 0.1f, 0.3f, 0.6f}, {0.25f, 0.1f, 0.3f, 0.0f});
                            // The same fade upside down: clear at row 444 and 0.6 at 456, where
                            // the bottom bar takes over with the same colour.
                            GradientRect(c, 0, 444, 512, 456, {0.25f, 0.1f, 0.3f, 0.0f}, {0.25f, 0.1f, 0.3f, 0.6f});
                            GradientRect(c, 0, 456, 512, 512, {0.25f, 0.1f, 0.3f, 0.6f}, {0.35f, 0.18f, 0.4f, 0.75f});
                        }});
        // The Starry pattern: the game paints the pattern picture from a star cell and an empty cell.
        rows.push_back({"Sprites/StaryPattern.tga", 128, 128, [](cCanvas& c, cDrawContext&) {
                            // A grid of 6 by 6 cells, 18 wide and 20.7 apart. The last one ends at
                            // 123.5, within the 128.
                            for (int y = 0; y < 6; y++)
                                for (int x = 0; x < 6; x++)
                                    RoundRect(c, 2.0f + float(x) * 20.7f, 2.0f + float(y) * 20.7f, 20.0f + float(x) * 20.7f,
                                              20.0f + float(y) * 20.7f, 3, {0.3f, 0.35f, 0.6f, 0.6f});
                        }});
        rows.push_back({"Sprites/StaryPatternStar.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            // The star cell and the empty one have the same plate size and
                            // corners, so they line up when mixed in one pattern. The empty one is
                            // fainter and has a hollow.
                            RoundRect(c, 2, 2, 62, 62, 8, {0.25f, 0.3f, 0.6f, 0.8f});
                            c.Glow(32, 32, 30, {1.0f, 0.9f, 0.4f, 0.6f}, 2.0f);
                            StarShape(c, 32, 33, 26, 11, 5, -kPi / 2, {1.0f, 0.85f, 0.25f, 1});
                        }});
        rows.push_back({"Sprites/StaryPatternEmpty.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            RoundRect(c, 2, 2, 62, 62, 8, {0.25f, 0.3f, 0.6f, 0.5f});
                            RoundRect(c, 8, 8, 56, 56, 6, {0.1f, 0.12f, 0.3f, 0.5f});
                        }});
    }

    // ---- The editor's buttons, palette and script icons ----------------------------------

    void AddEditor(std::vector<cPictureRecipe>& rows)
    {
        struct cArrowButton
        {
            const char* m_Name;
            // The direction in radians, as Arrow takes it: 0 is right and a positive quarter turn
            // is down.
            float m_Angle;
        };
        const cArrowButton arrows[] = {
            {"Sprites/EditorUp.tga", -kPi / 2}, {"Sprites/EditorDown.tga", kPi / 2},
            {"Sprites/EditorLeft.tga", kPi},    {"Sprites/EditorRight.tga", 0.0f},
        };
        for (const cArrowButton& a : arrows)
            rows.push_back({a.m_Name, 64, 64, [=](cCanvas& c, cDrawContext&) {
                                Tile(c, kPanel);
                                // The tile is opaque enough to stand on its own, so the arrow with
                                // its outline goes over it and stays clear of the rim: a length of
                                // 40 in a tile of 64.
                                OutlinedArrow(c, 32, 32, 40, a.m_Angle, {0.95f, 0.95f, 1.0f, 1});
                            }});
        // Raise and lower: a block with an arrow up or down beside it.
        for (int lower = 0; lower < 2; lower++)
            rows.push_back({lower ? "Sprites/EditorLower.tga" : "Sprites/EditorRaise.tga", 64, 64,
                            [=](cCanvas& c, cDrawContext&) {
                                Tile(c, kPanel);
                                // Both blocks stand on row 52. The raised one begins at row 28 and
                                // is 24 high, the lowered one at 40 and is 12 high.
                                GradientRect(c, 12, lower ? 40 : 28, 34, 52, {0.6f, 0.85f, 0.5f, 1}, {0.3f, 0.55f, 0.25f, 1});
                                OutlinedArrow(c, 44, 30, 30, lower ? kPi / 2 : -kPi / 2,
                                              lower ? cColour{1.0f, 0.6f, 0.4f, 1} : cColour{0.6f, 1.0f, 0.6f, 1});
                            }});
        rows.push_back({"Sprites/EditorTick.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            Tile(c, kPanel);
                            Tick(c, 32, 32, 44, {0.4f, 1.0f, 0.45f, 1});
                        }});
        rows.push_back({"Sprites/EditorCross.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            Tile(c, kPanel);
                            Cross(c, 32, 32, 44, {1.0f, 0.4f, 0.35f, 1});
                        }});
        // The tip buttons: bright arrows without a button of their own. They stand 57 apart
        // in a cross, each in a frame 10 wider on every side, so the picture is 32 across and
        // the frames keep a gap between them.
        for (const cArrowButton& a : {cArrowButton{"Sprites/TippleUp.tga", -kPi / 2}, cArrowButton{"Sprites/TippleDown.tga", kPi / 2},
                                      cArrowButton{"Sprites/TippleLeft.tga", kPi}, cArrowButton{"Sprites/TippleRight.tga", 0.0f}})
            rows.push_back({a.m_Name, 32, 32, [=](cCanvas& c, cDrawContext&) {
                                c.Glow(16, 16, 15.5f, {1.0f, 0.85f, 0.3f, 0.45f}, 1.5f);
                                // With its outline the arrow is about 25 long, so it and its
                                // shadow just stay within the 32 pixels.
                                OutlinedArrow(c, 16, 16, 23, a.m_Angle, {1.0f, 0.82f, 0.25f, 1});
                            }});
        // The solution markers: a play mark, a passed tick and a hint's light bulb.
        rows.push_back({"Sprites/LevelSolution.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            RoundButton(c, {0.3f, 0.6f, 1.0f, 1}, [](cCanvas& k, float x, float y, float h) {
                                FillPolygon(k, {{x - h * 0.22f, y - h * 0.35f}, {x + h * 0.38f, y}, {x - h * 0.22f, y + h * 0.35f}},
                                            kWhite);
                            });
                        }});
        rows.push_back({"Sprites/LevelSolutionPass.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            RoundButton(c, {0.3f, 0.8f, 0.35f, 1},
                                        [](cCanvas& k, float x, float y, float h) { Tick(k, x, y, h * 1.2f, kWhite); });
                        }});
        rows.push_back({"Sprites/LevelSolutionHint.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            RoundButton(c, {1.0f, 0.7f, 0.2f, 1}, [](cCanvas& k, float x, float y, float h) {
                                // The glow and the bulb share a centre slightly above the middle,
                                // which makes room for the socket below.
                                k.Glow(x, y - h * 0.15f, h * 0.6f, {1, 1, 0.8f, 0.7f}, 1.5f);
                                k.FillDisc(x, y - h * 0.15f, h * 0.3f, {1.0f, 1.0f, 0.85f, 1});
                                // FillRect takes whole pixels, so the edges are cut down by the
                                // casts: with h = 32 the socket covers columns 27 to 36 and rows
                                // 35 to 44.
                                k.FillRect(int(x - h * 0.15f), int(y + h * 0.12f), int(x + h * 0.15f), int(y + h * 0.4f),
                                           {0.75f, 0.75f, 0.8f, 1});
                            });
                        }});
        // The script icons: speech bubbles.
        struct cBubble
        {
            const char* m_Name;
            const char* m_Text;
        };
        for (const cBubble& b : {cBubble{"Sprites/ScriptQuestion.tga", "?"}, cBubble{"Sprites/ScriptQuote.tga", "\""},
                                 cBubble{"Sprites/ScriptEmpty.tga", ""}})
            rows.push_back({b.m_Name, 64, 64, [=](cCanvas& c, cDrawContext& context) {
                                // The tail and the bubble are drawn in ink first and then slightly
                                // smaller in white. Each time the tail goes before the bubble,
                                // which hides the place where they join.
                                FillPolygon(c, {{18, 44}, {14, 60}, {32, 46}}, kInk);
                                RoundRect(c, 3, 5, 61, 49, 16, kInk);
                                FillPolygon(c, {{20, 42}, {17, 56}, {31, 44}}, kWhite);
                                RoundRect(c, 5, 7, 59, 47, 14, kWhite);
                                if (b.m_Text[0])
                                    context.m_Bold->DrawCentred(c, b.m_Text, 32, 32, 40, {0.2f, 0.35f, 0.8f, 1},
                                                                {0.1f, 0.2f, 0.5f, 1});
                            }});
    }

    // What a palette brush paints.
    enum eBrush
    {
        // The first two brushes take their picture from a Glimmet kind; the rest are tiles with
        // colours of their own.
        BRUSH_GLIMMET,
        BRUSH_HOME,
        BRUSH_EMPTY,
        BRUSH_WALL,
        BRUSH_FLOOR,
        BRUSH_FLOOR_CORNER,
        BRUSH_SLIDE,
        BRUSH_SLIDE_CORNER,
        BRUSH_RAMP,
        BRUSH_FENCE,
        BRUSH_COVER,
        BRUSH_STONE,
    };

    struct cPaletteIcon
    {
        const char* m_Name;
        eBrush m_Brush;
        // Read for the Glimmet and home brushes, which follow it without a test, so it must not be
        // null for them. For the tiles it is null.
        const cKind* m_Kind;
    };

    const cColour kFloorColour = {0.45f, 0.75f, 0.35f, 1};
    const cColour kSlideColour = {0.55f, 0.8f, 1.0f, 1};

    // A square of floor seen from above, with a bevel.
    void FloorSquare(cCanvas& c, float x0, float y0, float x1, float y1, const cColour& col)
    {
        // A dark square with the coloured one on it. The face ends 3 above the bottom against 2 at
        // the other sides, so the lower edge looks thicker, like the side of a slab.
        RoundRect(c, x0, y0, x1, y1, 3, Shade(col, 0.6f));
        RoundRect(c, x0 + 2, y0 + 2, x1 - 2, y1 - 3, 2, col);
        RoundRect(c, x0 + 3, y0 + 3, x1 - 3, y0 + (y1 - y0) * 0.35f, 2, WithAlpha(kWhite, 0.25f));
    }

    // The quarter-circle curve of a corner tile.
    void CornerSquare(cCanvas& c, const cColour& col, bool wall)
    {
        for (int y = 10; y < 54; y++)
            for (int x = 10; x < 54; x++)
            {
                // The distance from the lower left corner of the square at (10, 54). The radius of
                // 44 equals the side, so the curve runs from the upper left corner to the lower
                // right one.
                float d = std::hypot(x + 0.5f - 10.0f, y + 0.5f - 54.0f);
                // The outer 3 pixels form a dark rim, and inside it the colour gets slightly paler
                // towards the corner. Pixels are taken whole, so the curve gets no soft edge here.
                if (d < 44.0f)
                    c.Blend(x, y, d > 41.0f ? Shade(col, 0.6f) : Mix(col, kWhite, 0.15f * (1.0f - d / 44.0f)), 1.0f);
                else if (wall)
                    c.Blend(x, y, {0.7f, 0.5f, 0.4f, 1}, 1.0f);
            }
    }

    void PaletteIcon(cCanvas& c, cDrawContext&, const cPaletteIcon& icon)
    {
        // The tile goes first for every brush. The pictures then keep roughly to the square from
        // 10 to 54, so that the tile's rim stays visible.
        Tile(c, kPanel);
        switch (icon.m_Brush)
        {
        case BRUSH_GLIMMET:
            // A radius of 19 leaves room for a crown: it reaches 21 above the centre at 33, to row
            // 12.
            Body(c, 32, 33, 19, *icon.m_Kind, true);
            break;
        case BRUSH_HOME:
            // Home takes a colour and no look, so the homes of all kinds have the same shape.
            Home(c, 32, 32, 22, icon.m_Kind->m_Colour);
            break;
        case BRUSH_EMPTY:
            RoundRect(c, 10, 10, 54, 54, 4, {0.04f, 0.04f, 0.1f, 1});
            c.Glow(32, 32, 20, {0.2f, 0.25f, 0.5f, 0.5f}, 1.5f);
            break;
        case BRUSH_WALL:
            GradientRect(c, 10, 12, 54, 52, {0.85f, 0.55f, 0.45f, 1}, {0.6f, 0.35f, 0.3f, 1});
            // Each course is 10 rows high and begins with a level joint one pixel thick.
            for (int row = 0; row < 4; row++)
            {
                c.FillRect(10, 12 + row * 10, 54, 13 + row * 10, {0.35f, 0.2f, 0.18f, 1});
                for (int k = 0; k < 3; k++)
                {
                    // Odd courses move their upright joints by 7, about half a brick: 10, 25 and
                    // 40 in one course, 17, 32 and 47 in the next.
                    int x = 10 + (row % 2) * 7 + k * 15;
                    c.FillRect(x, 12 + row * 10, x + 1, 22 + row * 10, {0.35f, 0.2f, 0.18f, 1});
                }
            }
            break;
        case BRUSH_FLOOR:
            FloorSquare(c, 10, 10, 54, 54, kFloorColour);
            break;
        case BRUSH_SLIDE:
            FloorSquare(c, 10, 10, 54, 54, kSlideColour);
            // Three slanting streaks, 10 apart, tell the slide from the plain floor, which is the
            // same square in another colour.
            for (int k = 0; k < 3; k++)
                c.Line(16.0f + float(k) * 10.0f, 46, 30.0f + float(k) * 10.0f, 18, 2.5f, WithAlpha(kWhite, 0.7f));
            break;
        case BRUSH_FLOOR_CORNER:
            // The flag fills what lies outside the curve with the wall's colour. The slide's
            // corner passes false and leaves the tile showing there.
            CornerSquare(c, kFloorColour, true);
            break;
        case BRUSH_SLIDE_CORNER:
            CornerSquare(c, kSlideColour, false);
            break;
        case BRUSH_RAMP:
            // A dark triangle with a slightly smaller bright one on it, so that an edge shows all
            // round, the ramp rising to the right.
            FillPolygon(c, {{8, 52}, {56, 52}, {56, 16}}, Shade(kFloorColour, 0.7f));
            FillPolygon(c, {{12, 50}, {54, 50}, {54, 21}}, kFloorColour);
            break;
        case BRUSH_FENCE:
            // The three posts go first and the two rails after them, so the rails run across the
            // front.
            for (int k = 0; k < 3; k++)
                RoundRect(c, 12.0f + float(k) * 16.0f, 16, 20.0f + float(k) * 16.0f, 52, 2, {0.75f, 0.5f, 0.25f, 1});
            c.FillRect(9, 24, 55, 29, {0.9f, 0.65f, 0.35f, 1});
            c.FillRect(9, 38, 55, 43, {0.9f, 0.65f, 0.35f, 1});
            break;
        case BRUSH_COVER:
            // The cover: a little roof over the square.
            FloorSquare(c, 14, 30, 50, 54, kFloorColour);
            FillPolygon(c, {{8, 34}, {32, 12}, {56, 34}}, {0.85f, 0.3f, 0.25f, 1});
            FillPolygon(c, {{14, 32}, {32, 16}, {50, 32}}, {0.95f, 0.45f, 0.35f, 1});
            break;
        case BRUSH_STONE:
            // The stone is one uneven shape, and the paler one after it stands for its lit upper
            // face.
            FillPolygon(c, {{12, 44}, {18, 22}, {34, 14}, {50, 22}, {54, 42}, {40, 52}, {22, 52}},
                        {0.55f, 0.58f, 0.65f, 1});
            FillPolygon(c, {{20, 26}, {34, 18}, {46, 25}, {32, 30}}, {0.75f, 0.78f, 0.85f, 1});
            break;
        }
    }

    // These two entries serve as homes, so just their colour reaches a picture; the look is filled
    // in because the type asks for it.
    const cKind kShop = {"ShopHome", {1.0f, 0.85f, 0.3f, 1}, LOOK_PLAIN};
    const cKind kFamilyHome = {"Babyhome", {1.0f, 0.62f, 0.36f, 1}, LOOK_PLAIN};

    // One entry for each palette picture. The recipes keep references into this table, so it has
    // to last for the whole run. A few names differ from their brush: House is drawn as the cover
    // and Ice as the stone.
    const cPaletteIcon kPaletteIcons[] = {
        {"Sprites/PaletteEmpty.tga", BRUSH_EMPTY, nullptr},
        {"Sprites/PaletteWall.tga", BRUSH_WALL, nullptr},
        {"Sprites/PaletteFloor.tga", BRUSH_FLOOR, nullptr},
        {"Sprites/PaletteFloorcorner.tga", BRUSH_FLOOR_CORNER, nullptr},
        {"Sprites/PaletteSlide.tga", BRUSH_SLIDE, nullptr},
        {"Sprites/PaletteSlidecorner.tga", BRUSH_SLIDE_CORNER, nullptr},
        {"Sprites/PaletteRamp.tga", BRUSH_RAMP, nullptr},
        {"Sprites/PaletteFence.tga", BRUSH_FENCE, nullptr},
        {"Sprites/PaletteHouse.tga", BRUSH_COVER, nullptr},
        {"Sprites/PaletteIce.tga", BRUSH_STONE, nullptr},
        {"Sprites/PaletteGold.tga", BRUSH_GLIMMET, &kGold},
        {"Sprites/PaletteGoldhome.tga", BRUSH_HOME, &kGold},
        {"Sprites/PaletteSilver.tga", BRUSH_GLIMMET, &kSilver},
        {"Sprites/PaletteSilverhome.tga", BRUSH_HOME, &kSilver},
        {"Sprites/PaletteGreen.tga", BRUSH_GLIMMET, &kGreen},
        {"Sprites/PaletteGreenhome.tga", BRUSH_HOME, &kGreen},
        {"Sprites/PaletteBlue.tga", BRUSH_GLIMMET, &kBlue},
        {"Sprites/PaletteBlueHome.tga", BRUSH_HOME, &kBlue},
        {"Sprites/PaletteCyan.tga", BRUSH_GLIMMET, &kCyan},
        {"Sprites/PaletteCyanhome.tga", BRUSH_HOME, &kCyan},
        {"Sprites/PaletteBronze.tga", BRUSH_GLIMMET, &kBronze},
        {"Sprites/PaletteBronzehome.tga", BRUSH_HOME, &kBronze},
        {"Sprites/PaletteFungus.tga", BRUSH_GLIMMET, &kFungus},
        {"Sprites/PaletteFungushome.tga", BRUSH_HOME, &kFungus},
        {"Sprites/PaletteAntiFungus.tga", BRUSH_GLIMMET, &kAntiFungus},
        {"Sprites/PaletteAntiFungushome.tga", BRUSH_HOME, &kAntiFungus},
        {"Sprites/PaletteMagnet.tga", BRUSH_GLIMMET, &kMagnet},
        {"Sprites/PaletteMagnethome.tga", BRUSH_HOME, &kMagnet},
        {"Sprites/PaletteBaby.tga", BRUSH_GLIMMET, &kFamily},
        {"Sprites/PaletteBabyhome.tga", BRUSH_HOME, &kFamilyHome},
        {"Sprites/PaletteRed.tga", BRUSH_GLIMMET, &kRed},
        {"Sprites/PalettePurple.tga", BRUSH_GLIMMET, &kPurple},
        {"Sprites/PaletteMine.tga", BRUSH_GLIMMET, &kMine},
        {"Sprites/PaletteStary.tga", BRUSH_GLIMMET, &kStary},
        {"Sprites/PaletteGhost.tga", BRUSH_GLIMMET, &kGhost},
        {"Sprites/PaletteGhostHome.tga", BRUSH_HOME, &kGhost},
        {"Sprites/PaletteFlob.tga", BRUSH_GLIMMET, &kFlob},
        {"Sprites/PaletteFlobHome.tga", BRUSH_HOME, &kFlob},
        {"Sprites/PaletteEnergy.tga", BRUSH_GLIMMET, &kEnergy},
        {"Sprites/PaletteShopHome.tga", BRUSH_HOME, &kShop},
        {"Sprites/PaletteVerezu.tga", BRUSH_GLIMMET, &kVerezu},
        {"Sprites/PaletteVerezuHome.tga", BRUSH_HOME, &kVerezu},
        {"Sprites/PaletteOldy.tga", BRUSH_GLIMMET, &kOldy},
        {"Sprites/PaletteOldyHome.tga", BRUSH_HOME, &kOldy},
        {"Sprites/PaletteOldette.tga", BRUSH_GLIMMET, &kOldette},
        {"Sprites/PaletteOldetteHome.tga", BRUSH_HOME, &kOldette},
        {"Sprites/PaletteFlopsy.tga", BRUSH_GLIMMET, &kFlopsy},
    };

    // The palette's buttons show the top left 48 pixels of their 64 (the game's slot table):
    // each is drawn on 64 and averaged down into that corner.
    const int kPaletteSide = 64;
    // The side of the corner that the buttons show. The drawing shrinks from 64 to this size, so a
    // detail of 4 pixels ends up 3 wide.
    const int kPaletteShown = 48;

    void AverageDown(const cCanvas& from, cCanvas& to)
    {
        // How many source pixels make one shown pixel: 64 / 48, or 1.33.
        const float step = float(from.Width()) / float(kPaletteShown);
        // This loop has to finish the shown corner before the one at the end, which copies the
        // corner's last row and column outwards.
        for (int y = 0; y < kPaletteShown; y++)
            for (int x = 0; x < kPaletteShown; x++)
            {
                cColour sum = {0, 0, 0, 0};
                float weight = 0.0f;
                // Covers each source row that the shown pixel touches. The 0.999 rounds the end up
                // without adding a row when it is whole already: pixel 1 spans 1.33 to 2.67 and
                // takes rows 1 and 2, pixel 2 spans 2.67 to 4 and takes 2 and 3.
                for (int v = int(y * step); v < int((y + 1) * step + 0.999f) && v < from.Height(); v++)
                    for (int u = int(x * step); u < int((x + 1) * step + 0.999f) && u < from.Width(); u++)
                    {
                        const cColour& p = from.At(u, v);
                        // Colours are weighted by their alpha, so that clear pixels do not darken
                        // the edge of a shape.
                        sum.r += p.r * p.a;
                        sum.g += p.g * p.a;
                        sum.b += p.b * p.a;
                        sum.a += p.a;
                        // Counts every source pixel, clear ones too, because the alpha is a plain
                        // average. A pixel on a boundary counts in full for both of its
                        // neighbours.
                        weight += 1.0f;
                    }
                cColour& out = to.At(x, y);
                // Dividing by the summed alpha undoes the weighting: one opaque red pixel among
                // three clear ones gives full red with an alpha of 0.25. When all are clear the
                // sum is 0, and the test avoids the division.
                out = sum.a > 0.0f ? cColour{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / weight}
                                   : cColour{0, 0, 0, 0};
            }
        // The rest repeats the last row and column, so that filtering at the corner's edge
        // blends with the picture and not with what lies beyond it.
        for (int y = 0; y < to.Height(); y++)
            for (int x = 0; x < to.Width(); x++)
                if (x >= kPaletteShown || y >= kPaletteShown)
                    to.At(x, y) = to.At(std::min(x, kPaletteShown - 1), std::min(y, kPaletteShown - 1));
    }

    // Wraps a drawing made for 64 pixels in a recipe that shrinks it into the shown corner. The
    // drawing is captured by value, since the recipe outlives this call.
    template <typename Draw>
    cPictureRecipe PaletteButton(const std::string& name, Draw draw)
    {
        return {name, kPaletteSide, kPaletteSide, [draw](cCanvas& c, cDrawContext& context) {
                    // A second canvas is needed: AverageDown reads source pixels that it would
                    // already have overwritten if both were the same.
                    cCanvas drawn(kPaletteSide, kPaletteSide);
                    draw(drawn, context);
                    AverageDown(drawn, c);
                }};
    }

    void AddPalette(std::vector<cPictureRecipe>& rows)
    {
        // The reference capture holds because icon is an entry of the table above and not a local
        // copy.
        for (const cPaletteIcon& icon : kPaletteIcons)
            rows.push_back(PaletteButton(icon.m_Name, [&icon](cCanvas& c, cDrawContext& context) { PaletteIcon(c, context, icon); }));
        // The script markers: a scroll with its number; 0 is the level's own script.
        for (int n = 0; n <= 24; n++)
            rows.push_back(PaletteButton("Sprites/PaletteS" + std::to_string(n) + ".tga", [n](cCanvas& c, cDrawContext& context) {
                                // The loop makes 25 markers, numbered 0 to 24, and the number goes
                                // into the file name as well as onto the scroll.
                                Tile(c, {0.45f, 0.3f, 0.55f, 1});
                                RoundRect(c, 10, 12, 54, 52, 5, {0.98f, 0.92f, 0.75f, 1});
                                // The two rolls are 8 high and centred on the upper and lower edge
                                // of the sheet, a little wider than it, so that they cover its
                                // ends.
                                for (float y : {12.0f, 52.0f})
                                    RoundRect(c, 7, y - 4, 57, y + 4, 4, {0.85f, 0.72f, 0.5f, 1});
                                // The string has to stay alive in this variable while Caption
                                // reads its characters. Number 0 is lettered S.
                                std::string text = n ? std::to_string(n) : "S";
                                // The limit of 40 keeps two digits within the sheet of 44, at a
                                // smaller size if need be.
                                Caption(c, context.m_Bold, text.c_str(), 26, 32, 42, 40, {0.35f, 0.15f, 0.5f, 1},
                                        {0.2f, 0.08f, 0.3f, 1});
                            }));
        // The panel switches: a screen with the palette along the bottom or down the side.
        for (int vertical = 0; vertical < 2; vertical++)
            rows.push_back(PaletteButton(vertical ? "Sprites/PaletteVertical.tga" : "Sprites/PaletteHorizontal.tga",
                            [=](cCanvas& c, cDrawContext&) {
                                Tile(c, kPanel);
                                RoundRect(c, 10, 14, 54, 50, 3, {0.85f, 0.9f, 1.0f, 1});
                                RoundRect(c, 12, 16, 52, 48, 2, {0.2f, 0.3f, 0.6f, 1});
                                // Four chips stand down the right side of the little screen, or
                                // five along its bottom. Both rows are 7 apart with chips 5 long,
                                // which leaves gaps of 2.
                                if (vertical)
                                    for (int k = 0; k < 4; k++)
                                        RoundRect(c, 42, 19.0f + float(k) * 7.0f, 49, 24.0f + float(k) * 7.0f, 1, {1.0f, 0.8f, 0.3f, 1});
                                else
                                    for (int k = 0; k < 5; k++)
                                        RoundRect(c, 15.0f + float(k) * 7.0f, 39, 20.0f + float(k) * 7.0f, 45, 1, {1.0f, 0.8f, 0.3f, 1});
                            }));
    }

    // ---- The orbs and the character faces -----------------------------------------------

    void AddOrbs(std::vector<cPictureRecipe>& rows)
    {
        struct cOrb
        {
            // A word for the file name, in spite of what it is called; the colour that is painted
            // is m_Body.
            const char* m_Colour;
            cColour m_Body;
        };
        const cOrb orbs[] = {
            {"Green", {0.3f, 0.85f, 0.35f, 1}}, {"Purple", {0.62f, 0.3f, 0.95f, 1}}, {"Blue", {0.25f, 0.45f, 1.0f, 1}},
            {"Red", {0.95f, 0.2f, 0.2f, 1}},    {"Yellow", {1.0f, 0.88f, 0.2f, 1}},  {"Pink", {1.0f, 0.5f, 0.75f, 1}},
            {"Stone", {0.6f, 0.6f, 0.62f, 1}},  {"Snake", {0.45f, 0.7f, 0.2f, 1}},
        };
        for (const cOrb& orb : orbs)
        {
            // The name is put together as a string, and each entry makes two rows: for Green they
            // are OrbGreen and OrbInvGreen.
            rows.push_back({std::string("Sprites/Orb") + orb.m_Colour + ".tga", 64, 64, [=](cCanvas& c, cDrawContext&) {
                                c.Glow(32, 32, 31, WithAlpha(orb.m_Body, 0.5f), 2.0f);
                                c.Sphere(32, 32, 24, orb.m_Body);
                            }});
            // The inverted orb: a hollow ring of the colour round a dark middle.
            rows.push_back({std::string("Sprites/OrbInv") + orb.m_Colour + ".tga", 64, 64, [=](cCanvas& c, cDrawContext&) {
                                // A dark disc of 16 on the ball of 24 leaves a ring 8 wide. The
                                // glow of 14 stays within the dark part and gives it some of the
                                // colour back.
                                c.Sphere(32, 32, 24, orb.m_Body);
                                c.FillDisc(32, 32, 16, Shade(orb.m_Body, 0.25f));
                                c.Glow(32, 32, 14, WithAlpha(orb.m_Body, 0.6f), 1.0f);
                            }});
        }
        rows.push_back({"Sprites/OrbNone.tga", 64, 64, [](cCanvas& c, cDrawContext&) {
                            // The ring begins at radius 20, where the faint disc ends, so the two
                            // meet without a gap.
                            c.FillRing(32, 32, 20, 24, {0.6f, 0.6f, 0.65f, 0.8f});
                            c.FillDisc(32, 32, 20, {0.1f, 0.1f, 0.15f, 0.4f});
                        }});
        // The two characters: Verezu in rose, Deraz in gold; a blink and a plain ball each.
        struct cFace
        {
            const char* m_Name;
            // Its colour is used, and its address decides below whether the face gets cheeks.
            const cKind* m_Kind;
            int m_Face;   // 0 open eyes, 1 shut, 2 the ball alone
        };
        const cFace faces[] = {
            {"Sprites/ProfileSexVerezu.tga", &kVerezu, 0}, {"Sprites/ProfileSexVerezuBlink.tga", &kVerezu, 1},
            {"Sprites/ProfileSexVerezuBall.tga", &kVerezu, 2}, {"Sprites/ProfileSexDeraz.tga", &kGold, 0},
            {"Sprites/ProfileSexDerazBlink.tga", &kGold, 1},   {"Sprites/ProfileSexDerazBall.tga", &kGold, 2},
        };
        // 64 pixels: the screens scale them to a third, a badge on a button's corner (the
        // chooser's last-played marker) or a picture within a row of Player Profiles.
        for (const cFace& f : faces)
            rows.push_back({f.m_Name, 64, 64, [=](cCanvas& c, cDrawContext&) {
                                c.Glow(32, 32, 31.5f, WithAlpha(f.m_Kind->m_Colour, 0.45f), 2.0f);
                                // The ball is drawn directly and not through Body, so the crown
                                // that goes with Verezu's look is left out here.
                                c.Sphere(32, 33, 23, f.m_Kind->m_Colour);
                                // The plain ball stops before the face. It has the same glow,
                                // place and size as the other two pictures, so they can be
                                // exchanged without a jump.
                                if (f.m_Face == 2)
                                    return;
                                Eyes(c, 32, 33, 23, f.m_Face == 1);
                                for (int i = 0; i <= 16; i++)
                                {
                                    // Seventeen small dots follow the lower part of an ellipse,
                                    // from 36 to 144 degrees, which makes a thin smile.
                                    float a = kPi * (0.2f + 0.6f * float(i) / 16.0f);
                                    c.FillDisc(32 + std::cos(a) * 9, 38 + std::sin(a) * 6, 1.1f, kInk);
                                }
                                // Compares addresses, not colours: another kind with the same
                                // colour would get no cheeks.
                                if (f.m_Kind == &kVerezu)
                                    for (float side : {-1.0f, 1.0f})
                                        c.FillDisc(32 + side * 15, 40, 3.5f, {1.0f, 0.4f, 0.5f, 0.5f});
                            }});
    }
}

// Calls the Add functions one after another on the caller's vector, which keeps the rows already
// in it. No function depends on the rows of another, so their order matters just for names that
// occur twice.
void AddSpritePictures(std::vector<cPictureRecipe>& rows)
{
    // The atlas has to be square and its side a multiple of 16, as it is cut into cells of 1/8 and
    // 1/16 of its width.
    rows.push_back({"Sprites/Sprites3.tga", 512, 512, DrawAtlas});
    AddButtons(rows);
    AddBorders(rows);
    AddEffects(rows);
    AddPlain(rows);
    AddEditor(rows);
    AddPalette(rows);
    AddOrbs(rows);
    for (int pressed = 0; pressed < 4; pressed++)
    {
        // The names follow the numbers that Pointer expects: 0 none, 1 left, 2 right, 3 middle.
        // The two lists have to be kept in the same order.
        static const char* const kNames[] = {"Sprites/Mouse.tga", "Sprites/MousePressL.tga", "Sprites/MousePressR.tga",
                                             "Sprites/MousePressC.tga"};
        // The number is captured by value, so each of the four rows keeps the state it was made
        // for.
        rows.push_back({kNames[pressed], 64, 64, [=](cCanvas& c, cDrawContext&) { Pointer(c, pressed); }});
    }
}
