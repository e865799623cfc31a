// The font loader's letter search on a picture from outside (checked as a TGA first, as
// the loader loads it).
#include "gdx/font.h"
#include "shell/RTga.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    if (!RShellCheckTga(bytes.empty() ? nullptr : bytes.data(), uint32_t(size), "Font.tga"))
        return 0;
    fuzz::TrackedBlocks blocks;
    static cRFontFace face;
    face = {};
    if (!cRFont::FindLetters(*reinterpret_cast<const cRTga*>(bytes.data()), "Font.tga", 1, &face))
        return 0;
    FUZZ_CHECK(face.m_GlyphCount >= 0 && face.m_GlyphCount <= RFONT_LETTERS_MAX);
    for (int g = 0; g < face.m_GlyphCount; g++)
    {
        const cRGlyph& glyph = face.m_Glyphs[g];
        // Every letter's box lies on the picture.
        FUZZ_CHECK(glyph.m_ULeft >= 0.0f && glyph.m_URight <= 1.0f && glyph.m_ULeft <= glyph.m_URight);
        FUZZ_CHECK(glyph.m_VTop >= 0.0f && glyph.m_VBottom <= 1.0f && std::isfinite(glyph.m_Advance));
    }
    return 0;
}
