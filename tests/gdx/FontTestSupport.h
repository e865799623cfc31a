#pragma once
// Font pictures drawn by the tests: a canvas with y counting up from the bottom row (as the
// font loader counts), and a complete font of plain rectangles whose every measure is
// known, so the loader's results can be checked against the layout that made them.

#include "gdx/font.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fontfixtures
{
    class FontPicture
    {
    public:
        FontPicture(int width, int height, int bits = 32)
            : m_Width(width), m_Height(height), m_Bits(bits), m_Pixels(size_t(width) * height * (bits / 8), 0)
        {
        }

        // Pixels [x, x + w) × [y, y + h), y from the bottom row up: white with that alpha.
        void Fill(int x, int y, int w, int h, uint8_t alpha = 255)
        {
            int bytes = m_Bits / 8;
            for (int py = y; py < y + h; py++)
                for (int px = x; px < x + w; px++)
                {
                    uint8_t* p = &m_Pixels[(size_t(py) * m_Width + px) * bytes];
                    p[0] = p[1] = p[2] = 255;
                    if (bytes == 4)
                        p[3] = alpha;
                }
        }

        void Save(const std::string& path) const
        {
            std::filesystem::path p(path);
            if (p.has_parent_path())
                std::filesystem::create_directories(p.parent_path());
            uint8_t header[18] = {0, 0, 2};
            header[12] = uint8_t(m_Width);
            header[13] = uint8_t(m_Width >> 8);
            header[14] = uint8_t(m_Height);
            header[15] = uint8_t(m_Height >> 8);
            header[16] = uint8_t(m_Bits);
            header[17] = m_Bits == 32 ? 8 : 0;
            FILE* file = fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            fwrite(header, 1, 18, file);
            fwrite(m_Pixels.data(), 1, m_Pixels.size(), file);
            fclose(file);
        }

        int m_Width, m_Height, m_Bits;
        std::vector<uint8_t> m_Pixels;
    };

    // One rectangle letter of the full font, as placed.
    struct PlacedLetter
    {
        int number;
        int left, baseline;       // solid left x and the row's baseline
        int width, above, below;  // solid width; rows at and above the baseline; rows below it
        int faintLeft;            // faint columns left of the solid part
    };

    // The full font: glyph numbers 0 to 86 (less 52) as solid rectangles, three rows of a
    // 256 × 128 picture, band 12. Glyph n is 2 + n % 3 pixels wide (advance 10, 11 or 12
    // with the letter spacing 8), 6 rows high on its baseline; 'l' stands 8 rows high, 'p'
    // reaches 2 rows below the baseline, and 'b' has a faint column at its left.
    const cRColour kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
    const int kFullSpacing = 8;
    const int kFullBand = 12;

    inline int FullWidth(int number) { return 2 + number % 3; }

    inline FontPicture FullFont(std::vector<PlacedLetter>* placed = nullptr)
    {
        FontPicture picture(256, 128);
        const int baselines[3] = {110, 86, 62};
        for (int b : baselines)
            picture.Fill(0, b, 2, 2);
        int row = 0, x = 5;
        for (int n = 0; n <= 86; n++)
        {
            if (n == RFONT_SPACE_GLYPH)
                continue;
            PlacedLetter letter = {n, 0, 0, FullWidth(n), 6, 0, 0};
            if (n == cRFont::GlyphIndex('l'))
                letter.above = 8;
            if (n == cRFont::GlyphIndex('p'))
                letter.below = 2;
            if (n == cRFont::GlyphIndex('b'))
                letter.faintLeft = 1;
            if (x + letter.faintLeft + letter.width > 250)
            {
                row++;
                x = 5;
            }
            letter.left = x + letter.faintLeft;
            letter.baseline = baselines[row];
            picture.Fill(x, letter.baseline, letter.faintLeft, 1, 1);
            picture.Fill(letter.left, letter.baseline - letter.below, letter.width, letter.above + letter.below);
            x = letter.left + letter.width + 2;
            if (placed)
                placed->push_back(letter);
        }
        return picture;
    }

    // The full font's advance of a character, from how the picture was drawn: glyph n is
    // 2 + n % 3 wide, characters without a letter are as wide as 'i', the colour switches 0.
    inline float Advance(char c)
    {
        int g = cRFont::GlyphIndex(c);
        if (g >= 100)
            return 0.0f;
        if (g == RFONT_SPACE_GLYPH || c == '|')
            g = cRFont::GlyphIndex('i');
        return float(FullWidth(g) + kFullSpacing);
    }

    inline float Width(const std::string& line)
    {
        float w = 0.0f;
        for (char c : line)
            w += Advance(c);
        return w;
    }

    // A fresh working folder, an empty texture table, no fonts, an empty queue and printing
    // on, for the life of the object.
    class FontState
    {
    public:
        FontState()
        {
            m_Before = std::filesystem::current_path();
            char pattern[] = "/tmp/qx-fonts-XXXXXX";
            m_Folder = mkdtemp(pattern);
            std::filesystem::current_path(m_Folder);
            TextureList.Init(GDX_TEXTURE_MAX);
            cRFont::ZeroCount();
            cRFont::ResetQueue();
            gPrintEnabled = 1;
        }
        ~FontState()
        {
            cRFont::ResetQueue();
            gPrintEnabled = 0;
            std::filesystem::current_path(m_Before);
            std::filesystem::remove_all(m_Folder);
        }

    private:
        std::filesystem::path m_Before;
        std::filesystem::path m_Folder;
    };

    // The full font saved and loaded with letter spacing 8; its font number.
    inline int LoadFullFont(int shadowOffset = 0, float advanceScale = 1.0f)
    {
        FullFont().Save("Full.tga");
        return cRFont::Load("Full.tga", shadowOffset, kFullSpacing, advanceScale);
    }

    class FontTest : public ::testing::Test
    {
    protected:
        FontState m_State;
    };
}
