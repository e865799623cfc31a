/*
 * Builds the one table that gives each picture its output name, its size and the function that
 * draws it, and looks rows up by name. The startup pictures drawn here go in first; the sprite,
 * world and screen families then append to the same vector. The table is made on first use and
 * kept for the rest of the run, so a row's address can be held. The drawing functions take their
 * measures from the canvas and paint back to front.
 */
#include "PictureKit.h"
#include "Recipes.h"

#include <cmath>

namespace
{
    void DrawDebug(cCanvas& canvas, cDrawContext& context)
    {
        // The parity of the two block numbers makes squares of 8 pixels: pixel (0, 0) gives 0 and
        // is dark, pixel (8, 0) gives 1 and is magenta.
        for (int y = 0; y < canvas.Height(); y++)
            for (int x = 0; x < canvas.Width(); x++)
                canvas.At(x, y) = ((x / 8 + y / 8) % 2) ? cColour{1, 0, 1, 1} : cColour{0.1f, 0.1f, 0.1f, 1};
        context.m_Bold->DrawCentred(canvas, "?", 40, canvas.Width() / 2, canvas.Height() / 2 + 14, {1, 1, 1, 1},
                                    {1, 1, 0.6f, 1});
    }

    void DrawLoading(cCanvas& canvas, cDrawContext& context)
    {
        Sky(canvas, {0.10f, 0.16f, 0.45f, 1}, {0.55f, 0.70f, 0.95f, 1});
        int w = canvas.Width(), h = canvas.Height();
        // A grassy hill with the crowd of Glimmets on it.
        for (int y = h * 3 / 4; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                float hill = float(h) * 0.75f - 18.0f * std::sin(float(x) / float(w) * kPi);
                if (float(y) > hill)
                    canvas.At(x, y) = Mix({0.25f, 0.60f, 0.20f, 1}, {0.10f, 0.30f, 0.08f, 1}, float(y - h * 3 / 4) / float(h / 4));
            }
        for (int i = 0; i < 8; i++)
        {
            // On a 512 picture the eight centres run from 61 to 452, about 56 apart, so balls of
            // radius 22 keep a gap of about 12.
            float cx = float(w) * (0.12f + 0.109f * float(i));
            float cy = float(h) * 0.74f - 18.0f * std::sin(cx / float(w) * kPi) - 20.0f;
            canvas.Sphere(cx, cy, 22.0f, CrowdColour(i));
        }
        // The dark copy goes down first, 3 pixels right and below, so that the coloured lettering
        // covers all but its edge.
        context.m_Bold->DrawCentred(canvas, "Quandrelix 2", 64, w / 2 + 3, h * 2 / 5 + 3, {0, 0, 0.2f, 0.6f},
                                    {0, 0, 0.2f, 0.6f});
        context.m_Bold->DrawCentred(canvas, "Quandrelix 2", 64, w / 2, h * 2 / 5, {1, 0.95f, 0.5f, 1},
                                    {1, 0.55f, 0.1f, 1});
        context.m_Book->DrawCentred(canvas, "Loading...", 26, w / 2, h * 2 / 5 + 48, {1, 1, 1, 1}, {0.85f, 0.9f, 1, 1});
    }

    // The title lettered on transparent: the menu repaints it by hue, so its colours are
    // a shaded ramp the repaint can turn. The menu bends the picture into an arch wider than
    // the screen, so the name keeps to the middle three quarters of it.
    void DrawTitle(cCanvas& canvas, cDrawContext& context)
    {
        int w = canvas.Width(), h = canvas.Height();
        const char* title = "Quandrelix 2";
        int size = 88;
        // On the 512 picture the limit is 384 pixels.
        while (context.m_Bold->Measure(title, size) > w * 3 / 4)
            size -= 2;
        int baseline = h * 3 / 4;
        // Four half-transparent copies, the furthest first, build up a solid-looking depth below
        // and to the right of the letters.
        for (int d = 4; d >= 1; d--)
            context.m_Bold->DrawCentred(canvas, title, size, w / 2 + d, baseline + d, {0.05f, 0.05f, 0.2f, 0.5f},
                                        {0.05f, 0.05f, 0.2f, 0.5f});
        context.m_Bold->DrawCentred(canvas, title, size, w / 2, baseline, {1.0f, 0.95f, 0.55f, 1},
                                    {0.95f, 0.35f, 0.10f, 1});
    }

    // The maker's logo: its name lettered over a night sky with a ring of coloured orbs.
    void DrawCompanyLogo(cCanvas& canvas, cDrawContext& context)
    {
        int w = canvas.Width(), h = canvas.Height();
        // A clear night: the day sky's clouds would stand white over the stars.
        for (int y = 0; y < h; y++)
        {
            // Dividing by h - 1 makes the last row exactly 1, so the height must be more than one.
            const float t = float(y) / float(h - 1);
            // Squaring t keeps the upper sky dark for longer: halfway down, the mix has moved by
            // just a quarter.
            const cColour c = Mix({0.02f, 0.02f, 0.08f, 1}, {0.10f, 0.08f, 0.25f, 1}, t * t);
            for (int x = 0; x < w; x++)
                canvas.At(x, y) = c;
        }
        for (int i = 0; i < 160; i++)
        {
            // Multiples wrapped by fmod scatter the stars without a random generator, so each run
            // gives the same picture. Star 6 on a 512 canvas has x = 583.86 - 512 = 71.86.
            float x = std::fmod(float(i) * 97.31f, float(w)), y = std::fmod(float(i) * 57.77f + float(i * i % 31), float(h));
            canvas.Glow(x, y, 2.0f + float(i % 3), {1, 1, 1, 0.8f}, 1.0f);
        }
        for (int i = 0; i < 8; i++)
        {
            float a = float(i) / 8.0f * 2.0f * kPi;
            canvas.Sphere(float(w) / 2 + std::cos(a) * 150.0f, float(h) * 0.42f + std::sin(a) * 150.0f, 26.0f, CrowdColour(i));
        }
        context.m_Bold->DrawCentred(canvas, "KELVARO", 72, w / 2, h * 42 / 100 + 10, {1, 1, 1, 1}, {0.75f, 0.8f, 1, 1});
        context.m_Book->DrawCentred(canvas, "GAMES", 40, w / 2, h * 42 / 100 + 56, {1, 0.85f, 0.4f, 1}, {1, 0.6f, 0.2f, 1});
    }
}

void AddStartupPictures(std::vector<cPictureRecipe>& rows)
{
    rows.push_back({"Sprites/Debug.tga", 64, 64, DrawDebug});
    rows.push_back({"Sprites/Loading.tga", 512, 512, DrawLoading});
    rows.push_back({"Sprites/QuandrelixTitle.tga", 512, 128, DrawTitle});
    rows.push_back({"Logos/CompanyLogo.jpg", 512, 512, DrawCompanyLogo});
}

const std::vector<cPictureRecipe>& PictureRecipes()
{
    // The lambda fills a local vector and the static takes it over, so no caller sees a half-built
    // table.
    static const std::vector<cPictureRecipe> rows = [] {
        std::vector<cPictureRecipe> made;
        AddStartupPictures(made);
        AddSpritePictures(made);
        AddWorldPictures(made);
        AddScreenPictures(made);
        return made;
    }();
    return rows;
}

// Compares whole names, case included, from the first row on, so the earlier of two equal names
// wins. An unknown name gives null, which the caller has to test.
const cPictureRecipe* FindPictureRecipe(const std::string& name)
{
    for (const cPictureRecipe& row : PictureRecipes())
        if (name == row.m_Name)
            return &row;
    return nullptr;
}
