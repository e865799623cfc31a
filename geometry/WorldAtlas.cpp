#include "geometry/WorldAtlas.h"

#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RTga.h"

#include <cstdio>

namespace
{
    const char* const RAMP_PICTURE = "Objects/Universe/BasicsRamp.tga";

    // A piece of the atlas: its file name after the world's folder and its rectangle.
    struct cAtlasPiece
    {
        const char* m_Name;
        float m_U, m_V, m_W, m_H;
    };

    // In the order they are cut; Slide and Wall come last, the one-texture worlds skip
    // their rectangles.
    const cAtlasPiece PIECES[] = {
        {"Curb.tga", 0.75f, 0.75f, 0.125f, 0.125f}, {"Tenticle.tga", 0.875f, 0.75f, 0.125f, 0.125f},
        {"WallA.tga", 0.5f, 0.5f, 0.25f, 0.25f},    {"WallB.tga", 0.75f, 0.5f, 0.25f, 0.25f},
        {"Floor.tga", 0.0f, 0.0f, 0.5f, 0.5f},      {"Slide.tga", 0.5f, 0.0f, 0.5f, 0.5f},
        {"Wall.tga", 0.0f, 0.5f, 0.5f, 0.5f},
    };
    const int FIRST_OWN_PIECE = 5;   // Slide: the first piece a one-texture world does not cut

    // The columns x0 to x1 and rows (from the top) y0 to y1 of a rectangle on a picture of
    // width × height, kept inside the picture.
    struct cPixelRect
    {
        int x0, x1, y0, y1;
    };

    int Clamp(int value, int limit) { return value < 0 ? 0 : value > limit ? limit : value; }

    cPixelRect RectOf(int width, int height, float u, float v, float w, float h)
    {
        cPixelRect r;
        r.x0 = Clamp(int(float(width) * u), width);
        r.x1 = Clamp(int(float(width) * (u + w)), width);
        r.y0 = Clamp(int(v * float(height)), height);
        r.y1 = Clamp(int((v + h) * float(height)), height);
        if (r.x1 < r.x0)
            r.x1 = r.x0;
        if (r.y1 < r.y0)
            r.y1 = r.y0;
        return r;
    }

    // Blue, green, red and alpha of a stored pixel; a 32-bit pixel without alpha is black.
    void ReadPixel(const cRTga* picture, int index, uint8_t out[4])
    {
        int step = picture->Bits() / 8;
        const uint8_t* p = picture->Pixels() + size_t(index) * size_t(step);
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = step == 4 ? p[3] : 255;
        if (step == 4 && p[3] == 0)
            out[0] = out[1] = out[2] = 0;
    }

    bool JoinName(char* out, size_t size, const char* folder, const char* name)
    {
        int n = snprintf(out, size, "%s%s", folder, name);
        if (n < 0 || size_t(n) >= size)
        {
            RShellError("World folder name too long: %s", folder);
            return false;
        }
        return true;
    }
}

bool CopyTgaRect(const cRTga* source, cRTga* target, uint32_t capacity, float u, float v, float w, float h)
{
    int width = source->Width(), height = source->Height();
    cPixelRect r = RectOf(width, height, u, v, w, h);
    int pieceWidth = r.x1 - r.x0, pieceHeight = r.y1 - r.y0;
    uint64_t needed = RTGA_HEADER_SIZE + uint64_t(pieceWidth) * uint64_t(pieceHeight) * 4;
    if (needed > capacity)
    {
        RShellError("No room for a %i x %i piece of a picture", pieceWidth, pieceHeight);
        return false;
    }
    target->InitHeader(pieceWidth, pieceHeight, 32);
    uint8_t* out = target->Pixels();
    for (int i = r.x0; i < r.x1; i++)
        for (int j = r.y0; j < r.y1; j++)
        {
            uint8_t pixel[4];
            ReadPixel(source, i + width * (height - 1 - j), pixel);
            int row = pieceHeight - 1 - (j - r.y0);
            uint8_t* p = out + (size_t(row) * size_t(pieceWidth) + size_t(i - r.x0)) * 4;
            p[0] = pixel[0];
            p[1] = pixel[1];
            p[2] = pixel[2];
            p[3] = pixel[3];
        }
    return true;
}

void PasteTgaRect(cRTga* target, const cRTga* source, float u, float v, float w, float h)
{
    int width = target->Width(), height = target->Height();
    int step = target->Bits() / 8;
    int sourceWidth = source->Width(), sourceHeight = source->Height();
    cPixelRect r = RectOf(width, height, u, v, w, h);
    for (int i = r.x0; i < r.x1 && i - r.x0 < sourceWidth; i++)
        for (int j = r.y0; j < r.y1 && j - r.y0 < sourceHeight; j++)
        {
            uint8_t pixel[4];
            ReadPixel(source, (i - r.x0) + sourceWidth * (sourceHeight - 1 - (j - r.y0)), pixel);
            uint8_t* p = target->Pixels() + (size_t(i) + size_t(width) * size_t(height - 1 - j)) * size_t(step);
            p[0] = pixel[0];
            p[1] = pixel[1];
            p[2] = pixel[2];
            if (step == 4)
                p[3] = 255;
        }
}

void ObjectProcBuildWorldTga(const char* folder, bool oneTexture)
{
    RShellLog("ObjectProcBuildWorldTga %s\n", folder);
    char name[RSHELL_PATH_MAX];
    if (!JoinName(name, sizeof name, folder, "Env.tga"))
        return;
    // The loads report a missing or damaged picture; without all three nothing is cut.
    cRTga* atlas = RShellLoadTga(name);
    cRTga* scratch = atlas ? RShellLoadTga(name) : nullptr;
    cRTga* ramp = scratch ? RShellLoadTga(RAMP_PICTURE) : nullptr;
    if (!ramp)
    {
        if (atlas)
            RShellFree(atlas);
        if (scratch)
            RShellFree(scratch);
        return;
    }
    // Every piece fits the scratch copy: at most half the atlas each way at 4 bytes a pixel.
    uint32_t scratchRoom = scratch->Size();

    PasteTgaRect(atlas, ramp, 0.5f, 0.75f, 0.25f, 0.25f);
    RShellFree(ramp);
    RShellSaveFile(name, atlas, atlas->Size(), true, false);

    int cut = oneTexture ? FIRST_OWN_PIECE : int(sizeof PIECES / sizeof PIECES[0]);
    for (int k = 0; k < cut; k++)
    {
        const cAtlasPiece& piece = PIECES[k];
        if (!JoinName(name, sizeof name, folder, piece.m_Name) ||
            !CopyTgaRect(atlas, scratch, scratchRoom, piece.m_U, piece.m_V, piece.m_W, piece.m_H))
            continue;
        RShellSaveFile(name, scratch, scratch->Size(), true, false);
    }
    // The scratch still holds the floor.
    for (int k = cut; k < int(sizeof PIECES / sizeof PIECES[0]); k++)
        if (JoinName(name, sizeof name, folder, PIECES[k].m_Name))
            RShellSaveFile(name, scratch, scratch->Size(), true, false);

    RShellFree(scratch);
    RShellFree(atlas);
}

bool ObjectProcBuildWorldTgas()
{
    if (RShellFileExists("Objects/World00/Floor.Tga", false))
        return false;
    for (int world = 0; world < WORLDATLAS_WORLDS; world++)
    {
        char folder[32];
        snprintf(folder, sizeof folder, "Objects/World%02i/", world);
        ObjectProcBuildWorldTga(folder, world == WORLDATLAS_ONE_TEXTURE_WORLD);
    }
    return true;
}
