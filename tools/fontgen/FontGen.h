#pragma once
// Renders one of the game's bitmap font pictures from an outline font. The picture is
// what the game's font loader reads: white letters on transparent black, 32-bit, rows from
// the bottom up; down the left edge one small marker blob per text row whose bottom is the
// row's baseline; then the letters in glyph-number order, row by row, left to right, each
// one connected blob (pieces such as the dot of an 'i' are tied on with pixels of alpha
// 1), apart from its neighbours, and with its full-alpha part inside half a row pitch of
// its baseline.

#include <cstdint>
#include <string>
#include <vector>

#define FONTGEN_GLYPHS 90        // glyph numbers 0 to 90 less 52, which is not in the picture
#define FONTGEN_PLACEHOLDER 0    // a glyph number that no character uses

// The characters in picture order; FONTGEN_PLACEHOLDER where the picture holds a blob
// that no character prints.
extern const char gFontGenOrder[FONTGEN_GLYPHS];

struct cFontGenPicture
{
    int m_Width = 0, m_Height = 0;
    std::vector<uint8_t> m_Pixels;   // B, G, R, A, bottom row first
    int m_Rows = 0;
};

// Renders the picture from the font file at pixelSize pixels per em, or fills error and
// returns false.
bool FontGenRender(const std::string& fontPath, int pixelSize, cFontGenPicture* picture, std::string* error);

// The picture as an uncompressed 32-bit TGA file (bottom-up, 8 alpha bits).
std::vector<uint8_t> FontGenTgaBytes(const cFontGenPicture& picture);
