// The two font pictures the build renders, loaded the way the start-up loader loads them.

#include "gdx/font.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RTga.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace
{
    struct Font
    {
        const char* file;
        int shadow;
        float advanceScale;
    };
    const Font kFonts[2] = {{"Objects/Font/Font00.tga", 0, 1.0f}, {"Objects/Font/Font01.tga", 3, 0.94f}};

    class FontPicturesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Before = std::filesystem::current_path();
            std::filesystem::current_path(QX_BUILD_DATA);
            TextureList.Init(GDX_TEXTURE_MAX);
            cRFont::ZeroCount();
        }
        void TearDown() override { std::filesystem::current_path(m_Before); }

        std::filesystem::path m_Before;
    };

    const cRGlyph& G(const cRFontFace* face, char c) { return face->m_Glyphs[cRFont::GlyphIndex(c)]; }

    TEST_F(FontPicturesTest, BothPicturesAre32BitWithAlpha)
    {
        for (const Font& font : kFonts)
        {
            uint8_t header[18] = {};
            ASSERT_NE(RShellReadFile(font.file, header, 18), nullptr) << font.file;
            EXPECT_EQ(header[2], 2) << font.file;
            EXPECT_EQ(header[16], 32) << font.file;
            EXPECT_EQ(header[17] & 0x0F, 8) << font.file;
            EXPECT_EQ(header[17] & 0x20, 0) << font.file << ": rows from the bottom up";
        }
    }

    TEST_F(FontPicturesTest, EveryGlyphIsFoundInReadingOrder)
    {
        for (int f = 0; f < 2; f++)
        {
            SCOPED_TRACE(kFonts[f].file);
            LogCapture log;
            ASSERT_EQ(cRFont::Load(kFonts[f].file, kFonts[f].shadow, 4, kFonts[f].advanceScale), f);
            EXPECT_EQ(log.Text().find("Too many"), std::string::npos);
            const cRFontFace* face = cRFont::Face(f);
            ASSERT_NE(face->m_Texture, nullptr);
            uint8_t header[18] = {};
            RShellReadFile(kFonts[f].file, header, 18);
            int height = header[14] | header[15] << 8;

            // Numbers 0 to 90 less the space: one letter each, and nothing after.
            EXPECT_EQ(face->m_GlyphCount, 91);
            float lastBaseline = 1e9f, lastLeft = -1.0f;
            int rows = 0;
            for (int g = 0; g <= 90; g++)
            {
                if (g == RFONT_SPACE_GLYPH)
                    continue;
                const cRGlyph& glyph = face->m_Glyphs[g];
                EXPECT_GT(glyph.m_BoxWidth, 0.0f) << "glyph " << g;
                EXPECT_GT(glyph.m_Advance, 4.0f) << "glyph " << g;
                // Row by row from the top, left to right within a row.
                float baseline = std::round((1.0f - glyph.m_VTop) * float(height) - glyph.m_Top);
                if (baseline == lastBaseline)
                {
                    EXPECT_GT(glyph.m_ULeft, lastLeft) << "glyph " << g;
                }
                else
                {
                    EXPECT_LT(baseline, lastBaseline) << "glyph " << g;
                    rows++;
                }
                lastBaseline = baseline;
                lastLeft = glyph.m_ULeft;
            }
            EXPECT_GE(rows, 2);
            for (int g = 91; g < RFONT_LETTERS_MAX; g++)
                EXPECT_EQ(face->m_Glyphs[g].m_Advance, 0.0f) << "glyph " << g;
        }
    }

    TEST_F(FontPicturesTest, EachNumberHoldsTheLetterOfItsCharacter)
    {
        // Shapes that tell the letters apart: a wrong order or a letter split into two
        // blobs (the dot of an 'i') moves the numbers and breaks these.
        for (int f = 0; f < 2; f++)
        {
            SCOPED_TRACE(kFonts[f].file);
            ASSERT_EQ(cRFont::Load(kFonts[f].file, kFonts[f].shadow, 4, kFonts[f].advanceScale), f);
            const cRFontFace* face = cRFont::Face(f);
            float xHeight = G(face, 'x').m_SolidHeight;
            float lineHeight = face->m_LineHeight;
            for (char c : std::string("gjpqy,;"))
                EXPECT_GT(G(face, c).m_Descent, lineHeight * 0.1f) << c;
            for (char c : std::string("acemnorsuvwxzABCDEFGHIKLMNOPRSTUVWXYZ0123456789!?:%#&"))
                EXPECT_LE(std::fabs(G(face, c).m_Descent), 1.0f) << c;
            for (char c : std::string("-=*\"'"))
                EXPECT_LT(G(face, c).m_Descent, -2.0f) << c << " stands clear of the baseline";
            for (char c : std::string("bdfhklt!?ijABZ0123456789%"))
                EXPECT_GT(G(face, c).m_SolidHeight, xHeight * 1.2f) << c << ": taller than an 'x'";
            for (char c : std::string("ijl!|.,:;'"))
                EXPECT_LT(G(face, c).m_Advance, G(face, 'm').m_Advance * 0.6f) << c << " is narrow";
            EXPECT_GT(G(face, 'W').m_Advance, G(face, 'I').m_Advance * 2.0f);
            EXPECT_GT(G(face, '"').m_Advance, G(face, '\'').m_Advance);
            EXPECT_GT(G(face, ':').m_SolidHeight, G(face, '.').m_SolidHeight * 2.0f);
            EXPECT_GT(G(face, '/').m_Descent, 0.0f);
            EXPECT_GT(G(face, '(').m_Descent, 0.0f);
            // Space and '|' are as wide as 'i'.
            EXPECT_EQ(G(face, ' ').m_Advance, G(face, 'i').m_Advance);
            EXPECT_EQ(G(face, '|').m_Advance, G(face, 'i').m_Advance);
            EXPECT_GT(face->m_CapHeight, xHeight);
        }
    }

    TEST_F(FontPicturesTest, EveryCharacterTheInputTakesDrawsPixelsInBothFonts)
    {
        // The text boxes and the name entries take every printable character; all but the
        // line break '>', the colour code '^' and the colour switches have a letter.
        const std::string controls = ">^{}[]";
        for (int f = 0; f < 2; f++)
        {
            SCOPED_TRACE(kFonts[f].file);
            ASSERT_EQ(cRFont::Load(kFonts[f].file, kFonts[f].shadow, 4, kFonts[f].advanceScale), f);
            const cRFontFace* face = cRFont::Face(f);
            cRTga* picture = RShellLoadTga(kFonts[f].file);
            ASSERT_NE(picture, nullptr);
            const int width = picture->Width(), height = picture->Height();
            for (int c = 33; c <= 126; c++)
            {
                if (controls.find(char(c)) != std::string::npos)
                    continue;
                SCOPED_TRACE(std::string("character '") + char(c) + "'");
                const int number = cRFont::GlyphIndex(char(c));
                EXPECT_NE(number, RFONT_SPACE_GLYPH);
                const cRGlyph& glyph = face->m_Glyphs[number];
                EXPECT_GT(glyph.m_Advance, 2.0f);
                // The letter's rectangle of the picture (its rows from the bottom up) holds
                // solid pixels.
                const int left = int(glyph.m_ULeft * width), right = int(glyph.m_URight * width);
                const int top = int((1.0f - glyph.m_VTop) * height), bottom = int((1.0f - glyph.m_VBottom) * height);
                int solid = 0;
                for (int y = std::max(0, bottom); y <= std::min(height - 1, top); y++)
                    for (int x = std::max(0, left); x <= std::min(width - 1, right); x++)
                        solid += picture->Pixels()[(size_t(y) * width + x) * 4 + 3] >= 128;
                EXPECT_GE(solid, 3);
            }
            RShellFree(picture);
        }
    }

    TEST_F(FontPicturesTest, TheHeadingFontIsTheLarger)
    {
        ASSERT_EQ(cRFont::Load(kFonts[0].file, 0, 4, 1.0f), 0);
        ASSERT_EQ(cRFont::Load(kFonts[1].file, 3, 4, 0.94f), 1);
        const cRFontFace* body = cRFont::Face(0);
        const cRFontFace* heading = cRFont::Face(1);
        EXPECT_GT(heading->m_LineHeight, body->m_LineHeight * 1.2f);
        EXPECT_GT(heading->m_CapHeight, body->m_CapHeight * 1.2f);
        // The debug statistics print six lines of font 0 at size 0.3 from y 410 of the
        // 480-high screen.
        EXPECT_LE(6.0f * body->m_LineHeight * 0.3f, 70.0f);
    }

    TEST_F(FontPicturesTest, SmallTextsOfTheBodyFontAreEvenlySpaced)
    {
        // The pen steps by the whole part of advance x size; each letter's solid part is
        // drawn size x (advance - spacing) wide from it. At the quarter sizes the small
        // buttons use (the manager's commands at 0.25), the room left between one letter's
        // solid part and the next is the same for every pair: the whole spacing.
        ASSERT_EQ(cRFont::Load(kFonts[0].file, 0, 4, 1.0f), 0);
        const cRFontFace* face = cRFont::Face(0);
        const std::string texts[] = {"INSERT", "COPY", "DELETE", "Information about this Level Set", "Back 0",
                                     "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"};
        for (float size : {0.25f, 0.5f, 0.75f, 1.0f})
            for (const std::string& text : texts)
            {
                SCOPED_TRACE(text + " at " + std::to_string(size));
                for (size_t i = 0; i + 1 < text.size(); i++)
                {
                    const float advance = G(face, text[i]).m_Advance;
                    const float gap = std::floor(advance * size) - (advance - 4.0f) * size;
                    EXPECT_FLOAT_EQ(gap, 4.0f * size) << "after '" << text[i] << "'";
                }
            }
    }
}
