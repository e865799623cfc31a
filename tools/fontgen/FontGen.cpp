#include "FontGen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstdlib>

const char gFontGenOrder[FONTGEN_GLYPHS] = {
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v',
    'w', 'x', 'y', 'z', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R',
    'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '"',
    FONTGEN_PLACEHOLDER, ':', '(', ')', '!', '@', '#', '$', '%', '?', '&', '*', '+', '=', '-', '/', '\\', ',',
    '.', '\'', '|', FONTGEN_PLACEHOLDER, ';', '_', '<', '`', '~',
};

namespace
{
    const int kFaint = 1;         // alpha of the pixels that tie a letter's pieces together
    const int kGap = 3;           // empty columns between letters
    const int kMarkerSize = 2;    // row markers are squares at the left edge
    const int kLeft = kMarkerSize + kGap;
    const int kEdge = 2;          // empty rows above the first band and below the last

    // One letter's alpha values, top row first.
    struct Letter
    {
        int width = 0, height = 0;
        int top = 0;   // how many pixels row 0 stands above the baseline's first row
        std::vector<uint8_t> alpha;
        uint8_t& At(int x, int y) { return alpha[size_t(y) * size_t(width) + size_t(x)]; }
    };

    // Coverage to alpha: half coverage and more is full, so every stroke has a full-alpha
    // core the loader measures; the soft edge keeps the rest.
    uint8_t CoverageAlpha(int coverage) { return uint8_t(std::min(255, coverage * 2)); }

    // Labels the 4-connected pieces of the non-zero pixels; returns how many there are.
    int LabelPieces(Letter& letter, std::vector<int>& label)
    {
        label.assign(letter.alpha.size(), -1);
        int pieces = 0;
        std::vector<int> stack;
        for (int start = 0; start < int(letter.alpha.size()); start++)
        {
            if (!letter.alpha[size_t(start)] || label[size_t(start)] >= 0)
                continue;
            label[size_t(start)] = pieces;
            stack.push_back(start);
            while (!stack.empty())
            {
                int at = stack.back();
                stack.pop_back();
                int x = at % letter.width, y = at / letter.width;
                const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& n : next)
                {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= letter.width || n[1] >= letter.height)
                        continue;
                    int i = n[1] * letter.width + n[0];
                    if (letter.alpha[size_t(i)] && label[size_t(i)] < 0)
                    {
                        label[size_t(i)] = pieces;
                        stack.push_back(i);
                    }
                }
            }
            pieces++;
        }
        return pieces;
    }

    // Ties every piece to the first one with a faint path between their nearest pixels, so
    // the loader finds the letter as one region.
    void JoinPieces(Letter& letter)
    {
        std::vector<int> label;
        while (LabelPieces(letter, label) > 1)
        {
            int bestDistance = INT_MAX, from = 0, to = 0;
            for (int a = 0; a < int(label.size()); a++)
            {
                if (label[size_t(a)] != 0)
                    continue;
                for (int b = 0; b < int(label.size()); b++)
                {
                    if (label[size_t(b)] <= 0)
                        continue;
                    int d = abs(a % letter.width - b % letter.width) + abs(a / letter.width - b / letter.width);
                    if (d < bestDistance)
                    {
                        bestDistance = d;
                        from = a;
                        to = b;
                    }
                }
            }
            int x = from % letter.width, y = from / letter.width;
            int toX = to % letter.width, toY = to / letter.width;
            while (x != toX)
            {
                x += x < toX ? 1 : -1;
                if (!letter.At(x, y))
                    letter.At(x, y) = kFaint;
            }
            while (y != toY)
            {
                y += y < toY ? 1 : -1;
                if (!letter.At(x, y))
                    letter.At(x, y) = kFaint;
            }
        }
    }

    // The loader's texture rectangle ends one pixel short of the box's top row and right
    // column; a faint row and column there keep the whole letter on screen.
    void AddFaintEdge(Letter& letter)
    {
        Letter grown;
        grown.width = letter.width + 1;
        grown.height = letter.height + 1;
        grown.top = letter.top + 1;
        grown.alpha.assign(size_t(grown.width) * size_t(grown.height), 0);
        for (int y = 0; y < letter.height; y++)
            for (int x = 0; x < letter.width; x++)
                grown.At(x, y + 1) = letter.At(x, y);
        for (int x = 0; x < grown.width; x++)
            grown.At(x, 0) = kFaint;
        for (int y = 0; y < grown.height; y++)
            grown.At(grown.width - 1, y) = kFaint;
        letter = grown;
    }

    // Cuts the empty rows and columns off a rendered bitmap.
    bool Crop(Letter& letter)
    {
        int left = letter.width, right = -1, top = letter.height, bottom = -1;
        for (int y = 0; y < letter.height; y++)
            for (int x = 0; x < letter.width; x++)
                if (letter.At(x, y))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0)
            return false;
        Letter cut;
        cut.width = right - left + 1;
        cut.height = bottom - top + 1;
        cut.top = letter.top - top;
        cut.alpha.resize(size_t(cut.width) * size_t(cut.height));
        for (int y = 0; y < cut.height; y++)
            for (int x = 0; x < cut.width; x++)
                cut.At(x, y) = letter.At(left + x, top + y);
        letter = cut;
        return true;
    }

    bool RenderLetter(FT_Face face, char c, int pixelSize, Letter* letter, std::string* error)
    {
        if (c == FONTGEN_PLACEHOLDER)
        {
            // A small square on the baseline: never printed, it only holds its number.
            int side = std::max(2, pixelSize / 8);
            letter->width = letter->height = side;
            letter->top = side - 1;
            letter->alpha.assign(size_t(side) * size_t(side), 255);
            return true;
        }
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(static_cast<unsigned char>(c)));
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
        {
            *error = std::string("the font has no usable letter '") + c + "'";
            return false;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        letter->width = int(bitmap.width);
        letter->height = int(bitmap.rows);
        letter->top = face->glyph->bitmap_top - 1;
        letter->alpha.assign(size_t(letter->width) * size_t(letter->height), 0);
        for (int y = 0; y < letter->height; y++)
            for (int x = 0; x < letter->width; x++)
                letter->At(x, y) = CoverageAlpha(bitmap.buffer[y * bitmap.pitch + x]);
        if (!Crop(*letter))
        {
            *error = std::string("letter '") + c + "' renders empty";
            return false;
        }
        return true;
    }

    // The box of the full-alpha pixels, the part the loader measures a letter by; false when
    // there is none.
    struct Solid
    {
        int left, right, top, bottom;
        bool SameRows(const Solid& other) const { return top == other.top && bottom == other.bottom; }
    };
    bool FindSolid(const Letter& letter, Solid* solid)
    {
        *solid = {letter.width, -1, letter.height, -1};
        for (int y = 0; y < letter.height; y++)
            for (int x = 0; x < letter.width; x++)
                if (letter.alpha[size_t(y) * size_t(letter.width) + size_t(x)] == 255)
                {
                    solid->left = std::min(solid->left, x);
                    solid->right = std::max(solid->right, x);
                    solid->top = std::min(solid->top, y);
                    solid->bottom = std::max(solid->bottom, y);
                }
        return solid->right >= 0;
    }

    // The strongest soft pixel of column x within the solid rows made full, so the solid
    // part reaches it. The faint right column (AddFaintEdge) counts as soft: the loader's
    // texture rectangle leaves it out, so a full pixel there is measured and not drawn.
    bool WidenTo(Letter& letter, const Solid& solid, int x)
    {
        if (x < 0 || x >= letter.width)
            return false;
        const int weakest = x == letter.width - 1 ? kFaint : kFaint + 1;
        int best = -1;
        for (int y = solid.top; y <= solid.bottom; y++)
        {
            uint8_t a = letter.At(x, y);
            if (a >= weakest && (best < 0 || a > letter.At(x, best)))
                best = y;
        }
        if (best < 0)
            return false;
        letter.At(x, best) = 255;
        return true;
    }

    // Column x's full pixels a step below full: drawn the same, no longer measured.
    void NarrowFrom(Letter& letter, int x)
    {
        for (int y = 0; y < letter.height; y++)
            if (letter.At(x, y) == 255)
                letter.At(x, y) = 254;
    }

    // Widens (columns > 0) or narrows the solid part by that many columns, right and left in
    // turn; false, the letter as it was, when its edges or its full rows do not allow it.
    bool ResizeSolid(Letter& letter, int columns)
    {
        const Letter before = letter;
        Solid solid, after;
        FindSolid(letter, &solid);
        bool done = columns > 0 || solid.right - solid.left + 1 > -columns;
        for (int step = 0; done && step < std::abs(columns); step++)
        {
            int& right = solid.right;
            int& left = solid.left;
            if (columns < 0)
                NarrowFrom(letter, step % 2 == 0 ? right-- : left++);
            else if (step % 2 == 0 ? WidenTo(letter, solid, right + 1) : WidenTo(letter, solid, left - 1))
                step % 2 == 0 ? right++ : left--;
            else if (step % 2 == 0 ? WidenTo(letter, solid, left - 1) : WidenTo(letter, solid, right + 1))
                step % 2 == 0 ? left-- : right++;
            else
                done = false;
        }
        if (done && FindSolid(letter, &after) && after.SameRows(solid))
            return true;
        letter = before;
        return false;
    }

    // The pen moves by the whole part of advance x size, so an advance that is not a whole
    // number of pixels at the size drawn loses its fraction: at the small sizes every letter
    // lost up to a pixel of its four-pixel spacing, and a text's gaps ran from a quarter
    // pixel to a whole one. The solid part is made as much wider or narrower (by at most
    // two columns; a letter that allows neither keeps its own) as gives an advance (solid width + letter spacing) of a whole number of
    // kAdvanceStep pixels, so at every quarter size each letter steps by whole pixels and
    // keeps its whole spacing. The full rows stay: the loader's heights and bands do not move.
    const int kAdvanceStep = 4;
    const int kLetterSpacing = 4;   // the spacing the loader is given for both fonts
    void SnapAdvance(Letter& letter)
    {
        Solid solid;
        if (!FindSolid(letter, &solid))
            return;
        const int over = (solid.right - solid.left + 1 + kLetterSpacing) % kAdvanceStep;
        if (over == 0)
            return;
        if (over * 2 >= kAdvanceStep && ResizeSolid(letter, kAdvanceStep - over))
            return;
        if (over * 2 <= kAdvanceStep)
            ResizeSolid(letter, -over);
    }

    void Put(cFontGenPicture& picture, int x, int y, uint8_t alpha)
    {
        uint8_t* p = &picture.m_Pixels[(size_t(y) * size_t(picture.m_Width) + size_t(x)) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = alpha;
    }
}

bool FontGenRender(const std::string& fontPath, int pixelSize, cFontGenPicture* picture, std::string* error)
{
    FT_Library library;
    if (FT_Init_FreeType(&library))
    {
        *error = "FreeType does not start";
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face))
    {
        *error = "cannot open the font " + fontPath;
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));

    std::vector<Letter> letters(FONTGEN_GLYPHS);
    bool ok = true;
    for (int i = 0; i < FONTGEN_GLYPHS && ok; i++)
    {
        ok = RenderLetter(face, gFontGenOrder[i], pixelSize, &letters[size_t(i)], error);
        if (ok)
        {
            JoinPieces(letters[size_t(i)]);
            AddFaintEdge(letters[size_t(i)]);
            if (gFontGenOrder[i] != FONTGEN_PLACEHOLDER)
                SnapAdvance(letters[size_t(i)]);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok)
        return false;

    // Half a row pitch reaches a pixel past every letter's box above and below its
    // baseline, so the full-alpha parts stay inside their band and the rows never touch;
    // no more, so the letters of the body font fit a 512 x 256 picture.
    int above = 0, below = 0;
    for (const Letter& letter : letters)
    {
        above = std::max(above, letter.top + 1);
        below = std::max(below, letter.height - letter.top - 1);
    }
    int band = std::max(above, below) + 1;
    int pitch = 2 * band;

    // The narrowest power-of-two picture that is at least as wide as it is high.
    for (int width = 128;; width *= 2)
    {
        int rows = 1, x = kLeft;
        for (const Letter& letter : letters)
        {
            if (x + letter.width > width)
            {
                rows++;
                x = kLeft;
            }
            x += letter.width + kGap;
        }
        int height = 1;
        while (height < rows * pitch + 2 * kEdge)
            height *= 2;
        if (height <= width)
        {
            picture->m_Width = width;
            picture->m_Height = height;
            picture->m_Rows = rows;
            break;
        }
    }

    picture->m_Pixels.assign(size_t(picture->m_Width) * size_t(picture->m_Height) * 4, 0);
    int row = 0, x = kLeft;
    int baseline = picture->m_Height - kEdge - band;
    for (int r = 0; r < picture->m_Rows; r++)
        for (int my = 0; my < kMarkerSize; my++)
            for (int mx = 0; mx < kMarkerSize; mx++)
                Put(*picture, mx, baseline - r * pitch + my, 255);
    for (Letter& letter : letters)
    {
        if (x + letter.width > picture->m_Width)
        {
            row++;
            x = kLeft;
        }
        int rowBaseline = baseline - row * pitch;
        for (int y = 0; y < letter.height; y++)
            for (int lx = 0; lx < letter.width; lx++)
                if (letter.At(lx, y))
                    Put(*picture, x + lx, rowBaseline + letter.top - y, letter.At(lx, y));
        x += letter.width + kGap;
    }
    return true;
}

std::vector<uint8_t> FontGenTgaBytes(const cFontGenPicture& picture)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = uint8_t(picture.m_Width);
    bytes[13] = uint8_t(picture.m_Width >> 8);
    bytes[14] = uint8_t(picture.m_Height);
    bytes[15] = uint8_t(picture.m_Height >> 8);
    bytes[16] = 32;
    bytes[17] = 8;
    bytes.insert(bytes.end(), picture.m_Pixels.begin(), picture.m_Pixels.end());
    return bytes;
}
