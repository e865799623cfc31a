#include "gdx/font.h"
#include "tests/gdx/FontTestSupport.h"

#include <gtest/gtest.h>

using namespace fontfixtures;

namespace
{
    using FontLoadTest = FontTest;

    TEST(GlyphIndexTest, EveryCharacterHasItsNumber)
    {
        struct Case
        {
            char c;
            int glyph;
        };
        const Case cases[] = {
            {'a', 0},   {'z', 25},  {'A', 26},  {'Z', 51},  {' ', 52},  {'0', 53},  {'9', 62},  {'"', 63},
            {':', 65},  {'(', 66},  {')', 67},  {'!', 68},  {'@', 69},  {'#', 70},  {'$', 71},  {'%', 72},
            {'?', 73},  {'&', 74},  {'*', 75},  {'+', 76},  {'=', 77},  {'-', 78},  {'/', 79},  {'\\', 80},
            {',', 81},  {'.', 82},  {'\'', 83}, {'|', 84},  {';', 86},  {'{', 100}, {'}', 101}, {'[', 102},
            {']', 104}, {'_', 87},  {'<', 88},  {'`', 89},  {'~', 90},  {'^', 52},  {'>', 52},  {'\t', 52},
            {char(0xE9), 52}, {0, 52},
        };
        for (const Case& c : cases)
            EXPECT_EQ(cRFont::GlyphIndex(c.c), c.glyph) << "character " << int(c.c);
    }

    TEST_F(FontLoadTest, LettersAreNumberedInReadingOrderAndMeasuredFromThePicture)
    {
        std::vector<PlacedLetter> placed;
        FullFont(&placed).Save("Objects/Font/Full.tga");
        ASSERT_EQ(cRFont::Load("Objects/Font/Full.tga", 3, kFullSpacing, 0.94f), 0);
        ASSERT_EQ(cRFont::FontCount(), 1);
        const cRFontFace* face = cRFont::Face(0);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->m_GlyphCount, 87);
        EXPECT_EQ(face->m_ShadowOffset, 3);
        EXPECT_FLOAT_EQ(face->m_AdvanceScale, 0.94f);
        ASSERT_NE(face->m_Texture, nullptr);
        EXPECT_STREQ(face->m_Texture->m_FileName, "Objects/Font/Full.tga");

        ASSERT_EQ(placed.size(), 86u);
        for (const PlacedLetter& p : placed)
        {
            if (p.number == cRFont::GlyphIndex('|'))
                continue;   // measured like 'i', below
            const cRGlyph& g = face->m_Glyphs[p.number];
            SCOPED_TRACE("glyph " + std::to_string(p.number));
            int boxLeft = p.left - p.faintLeft, boxRight = p.left + p.width - 1;
            int boxBottom = p.baseline - p.below, boxTop = p.baseline + p.above - 1;
            EXPECT_FLOAT_EQ(g.m_Advance, float(p.width + kFullSpacing));
            EXPECT_FLOAT_EQ(g.m_SolidHeight, float(p.above + p.below));
            EXPECT_FLOAT_EQ(g.m_Descent, float(p.below));
            EXPECT_FLOAT_EQ(g.m_LeftOffset, float(p.faintLeft));
            EXPECT_FLOAT_EQ(g.m_Top, float(p.above - 1));
            EXPECT_FLOAT_EQ(g.m_BoxWidth, float(boxRight - boxLeft));
            EXPECT_FLOAT_EQ(g.m_BoxHeight, float(boxTop - boxBottom));
            EXPECT_FLOAT_EQ(g.m_ULeft, boxLeft / 256.0f);
            EXPECT_FLOAT_EQ(g.m_URight, boxRight / 256.0f);
            EXPECT_FLOAT_EQ(g.m_VBottom, 1.0f - boxBottom / 128.0f);
            EXPECT_FLOAT_EQ(g.m_VTop, 1.0f - boxTop / 128.0f);
        }

        // Space and '|' take the width, height and descent of 'i'; space shows nothing.
        const cRGlyph& i = face->m_Glyphs[cRFont::GlyphIndex('i')];
        for (char c : {' ', '|'})
        {
            const cRGlyph& g = face->m_Glyphs[cRFont::GlyphIndex(c)];
            EXPECT_FLOAT_EQ(g.m_Advance, i.m_Advance) << c;
            EXPECT_FLOAT_EQ(g.m_SolidHeight, i.m_SolidHeight) << c;
            EXPECT_FLOAT_EQ(g.m_Descent, i.m_Descent) << c;
        }
        const cRGlyph& space = face->m_Glyphs[RFONT_SPACE_GLYPH];
        EXPECT_EQ(space.m_BoxWidth, 0.0f);
        EXPECT_EQ(space.m_ULeft, space.m_URight);
        EXPECT_GT(face->m_Glyphs[cRFont::GlyphIndex('|')].m_URight, face->m_Glyphs[cRFont::GlyphIndex('|')].m_ULeft);
        // The colour switches have no letters, so they take no room.
        for (char c : {'{', '}', '[', ']'})
            EXPECT_EQ(face->m_Glyphs[cRFont::GlyphIndex(c)].m_Advance, 0.0f) << c;

        // 'l' reaches 7 rows above the baseline and 'p' 2 below; the tallest letters are 8.
        EXPECT_FLOAT_EQ(face->m_LineHeight, 9.0f);
        EXPECT_FLOAT_EQ(face->m_CapHeight, 6.0f);
    }

    TEST_F(FontLoadTest, TheBandAndTheSolidPartDecideWhichBlobsAreLetters)
    {
        // Rows at baselines 50 and 30: band 10. Row 0 holds, left to right: a letter, one
        // whose solid part reaches 10 rows above the baseline (out), one reaching 9 (in),
        // one whose faint tail reaches far below (in: faint pixels do not count), one whose
        // solid part reaches 10 below (out), and a letter touching the band's inner edge.
        FontPicture picture(64, 64);
        picture.Fill(0, 50, 2, 2);
        picture.Fill(0, 30, 2, 2);
        picture.Fill(4, 50, 2, 3);       // glyph 0
        picture.Fill(8, 50, 2, 11);      // rows 50..60: top 60 = baseline + 10, out
        picture.Fill(12, 50, 2, 10);     // rows 50..59: in, glyph 1
        picture.Fill(16, 50, 2, 3);      // glyph 2 with a faint tail down to row 35
        picture.Fill(16, 35, 1, 15, 1);
        picture.Fill(20, 40, 2, 5);      // rows 40..44: bottom 40 = baseline - 10, out
        picture.Fill(24, 41, 2, 3);      // rows 41..43: in, glyph 3
        picture.Fill(4, 30, 3, 3);       // row 1: glyph 4
        picture.Save("Band.tga");
        ASSERT_EQ(cRFont::Load("Band.tga", 0, 1, 1.0f), 0);
        const cRFontFace* face = cRFont::Face(0);
        EXPECT_EQ(face->m_GlyphCount, 5);
        struct Case
        {
            int glyph;
            float uLeft, descent, top;
        };
        const Case cases[] = {
            {0, 4 / 64.0f, 0, 2}, {1, 12 / 64.0f, 0, 9}, {2, 16 / 64.0f, 0, 2}, {3, 24 / 64.0f, 9, -7},
            {4, 4 / 64.0f, 0, 2},
        };
        for (const Case& c : cases)
        {
            const cRGlyph& g = face->m_Glyphs[c.glyph];
            EXPECT_FLOAT_EQ(g.m_ULeft, c.uLeft) << "glyph " << c.glyph;
            EXPECT_FLOAT_EQ(g.m_Descent, c.descent) << "glyph " << c.glyph;
            EXPECT_FLOAT_EQ(g.m_Top, c.top) << "glyph " << c.glyph;
        }
        // The faint tail belongs to glyph 2's box but not to its solid part.
        EXPECT_FLOAT_EQ(face->m_Glyphs[2].m_BoxHeight, 52.0f - 35.0f);
        EXPECT_FLOAT_EQ(face->m_Glyphs[2].m_SolidHeight, 3.0f);
        EXPECT_FLOAT_EQ(face->m_Glyphs[2].m_Advance, 3.0f);
    }

    TEST_F(FontLoadTest, ALetterMustStartAfterAnEmptyColumnPastTheLastSolidPart)
    {
        // The search takes the nearest blob whose solid part starts at least one empty
        // column after the last letter's solid part; faint pixels do not count.
        FontPicture picture(64, 64);
        picture.Fill(0, 50, 2, 2);
        picture.Fill(0, 30, 2, 2);
        picture.Fill(4, 50, 3, 3);                 // glyph 0, solid right x 6
        picture.Fill(7, 51, 1, 1, 1);              // faint: part of glyph 0's box only
        picture.Fill(7, 54, 2, 3);                 // solid left 7, no empty column: skipped
        picture.Fill(13, 50, 2, 6);                // glyph 2: nearer than 10 to what follows 1
        picture.Fill(10, 50, 2, 3);                // glyph 1
        picture.Fill(17, 48, 2, 5);                // glyph 3
        picture.Save("Gaps.tga");
        ASSERT_EQ(cRFont::Load("Gaps.tga", 0, 0, 1.0f), 0);
        const cRFontFace* face = cRFont::Face(0);
        EXPECT_EQ(face->m_GlyphCount, 4);
        const float lefts[] = {4, 10, 13, 17};
        for (int g = 0; g < 4; g++)
            EXPECT_FLOAT_EQ(face->m_Glyphs[g].m_ULeft, lefts[g] / 64.0f) << g;
        EXPECT_FLOAT_EQ(face->m_Glyphs[0].m_BoxWidth, 3.0f);   // 4..7 with the faint pixel
        EXPECT_FLOAT_EQ(face->m_Glyphs[0].m_Advance, 3.0f);    // solid 4..6
    }

    TEST_F(FontLoadTest, NumberFiftyTwoIsNeverTakenFromThePicture)
    {
        // 60 letters in three rows: after 51 ('Z') comes 53 ('0').
        FontPicture picture(128, 64);
        const int baselines[3] = {54, 38, 22};
        for (int b : baselines)
            picture.Fill(0, b, 2, 2);
        for (int n = 0; n < 60; n++)
            picture.Fill(4 + (n % 20) * 5, baselines[n / 20], 1 + n % 2, 3);
        picture.Save("Many.tga");
        ASSERT_EQ(cRFont::Load("Many.tga", 0, 2, 1.0f), 0);
        const cRFontFace* face = cRFont::Face(0);
        EXPECT_EQ(face->m_GlyphCount, 61);
        EXPECT_FLOAT_EQ(face->m_Glyphs[51].m_ULeft, (4 + 11 * 5) / 128.0f);   // the 52nd letter
        EXPECT_FLOAT_EQ(face->m_Glyphs[53].m_ULeft, (4 + 12 * 5) / 128.0f);   // the 53rd
        EXPECT_FLOAT_EQ(face->m_Glyphs[60].m_ULeft, (4 + 19 * 5) / 128.0f);
        // 52 is the space: the width of 'i' (letter 8, 1 pixel wide) and no picture.
        EXPECT_FLOAT_EQ(face->m_Glyphs[52].m_Advance, 3.0f);
        EXPECT_EQ(face->m_Glyphs[52].m_BoxHeight, 0.0f);
    }

    TEST_F(FontLoadTest, MoreBlobsThanLetterSlotsAreRefused)
    {
        struct Case
        {
            int blobs;
            bool loads;
        };
        const Case cases[] = {{128, true}, {129, false}, {400, false}};
        for (const Case& c : cases)
        {
            cRFont::ZeroCount();
            // Two markers, then the rest as dots in row 0.
            FontPicture picture(1024, 32);
            picture.Fill(0, 20, 2, 2);
            picture.Fill(0, 4, 2, 2);
            for (int i = 0; i < c.blobs - 2; i++)
                picture.Fill(4 + i * 2, 20, 1, 1);
            picture.Save("Dots.tga");
            LogCapture log;
            int font = cRFont::Load("Dots.tga", 0, 0, 1.0f);
            SCOPED_TRACE(c.blobs);
            EXPECT_EQ(font, 0);
            EXPECT_EQ(cRFont::FontCount(), c.loads ? 1 : 0);
            bool reported = log.Text().find("Too many letters in font Dots.tga. Increase RFONT_LETTERS_MAX(128)") !=
                            std::string::npos;
            EXPECT_EQ(reported, !c.loads);
            if (c.loads)
            {
                EXPECT_EQ(cRFont::Face(0)->m_GlyphCount, 127);   // 126 letters, 52 skipped
            }
        }
    }

    TEST_F(FontLoadTest, AFourthFontIsRefusedAndTheThreeStay)
    {
        FullFont().Save("Full.tga");
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(cRFont::Load("Full.tga", i, kFullSpacing, 1.0f), i);
        LogCapture log;
        EXPECT_EQ(cRFont::Load("Full.tga", 9, kFullSpacing, 1.0f), 0);
        EXPECT_NE(log.Text().find("Too many Fonts RFONT_FONT_MAX in font"), std::string::npos);
        EXPECT_EQ(cRFont::FontCount(), 3);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(cRFont::Face(i)->m_ShadowOffset, i);
        EXPECT_EQ(cRFont::Face(3), nullptr);
        EXPECT_EQ(cRFont::Face(-1), nullptr);
        // The three fonts share the picture's one texture entry.
        EXPECT_EQ(TextureList.m_Count, 1);
    }

    TEST_F(FontLoadTest, AMissingOrDamagedPictureGivesAFontThatPrintsNothing)
    {
        FILE* file = fopen("Cut.tga", "wb");
        const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 8};
        fwrite(header, 1, 18, file);
        fclose(file);
        FullFont().Save("Full.tga");
        LogCapture log;
        EXPECT_EQ(cRFont::Load("Missing.tga", 0, 4, 1.0f), 0);
        EXPECT_EQ(cRFont::Load("Cut.tga", 0, 4, 1.0f), 1);
        EXPECT_EQ(cRFont::Load("Full.tga", 0, kFullSpacing, 1.0f), 2);   // keeps its number
        EXPECT_NE(log.Text().find("Missing.tga"), std::string::npos);
        EXPECT_NE(log.Text().find("Cut.tga"), std::string::npos);
        for (int font : {0, 1})
        {
            EXPECT_EQ(cRFont::Face(font)->m_Texture, nullptr);
            EXPECT_EQ(cRFont::TextWidth("Hello", font, 1.0f), 0.0f);
        }
        EXPECT_GT(cRFont::TextWidth("Hello", 2, 1.0f), 0.0f);
    }

    TEST_F(FontLoadTest, APictureLargerThanAnyFontIsRefusedBeforeItIsSearched)
    {
        // The search once sized its stack in 32 bits: 32,768 x 32,768 wrapped it to nothing.
        for (auto [width, height] : {std::pair{4097, 2}, std::pair{2, 4097}})
        {
            cRFont::ZeroCount();
            FontPicture picture(width, height);
            picture.Fill(0, 0, 2, 2);
            picture.Save("Huge.tga");
            LogCapture log;
            EXPECT_EQ(cRFont::Load("Huge.tga", 0, 0, 1.0f), 0);
            EXPECT_EQ(cRFont::FontCount(), 0);
            EXPECT_NE(log.Text().find("Font Huge.tga is " + std::to_string(width) + " x " + std::to_string(height) +
                                      ", larger than a font picture may be (4096 x 4096)"),
                      std::string::npos);
        }
    }

    TEST_F(FontLoadTest, APictureWithoutTwoRowMarkersIsRefused)
    {
        struct Case
        {
            const char* what;
            void (*draw)(FontPicture&);
        };
        const Case cases[] = {
            {"empty", [](FontPicture&) {}},
            {"one row", [](FontPicture& p) { p.Fill(0, 20, 2, 2), p.Fill(4, 20, 3, 3); }},
            {"faint markers", [](FontPicture& p) { p.Fill(0, 20, 2, 2, 100), p.Fill(0, 4, 2, 2, 100); }},
            {"24-bit", nullptr},   // every pixel is a letter: one blob
        };
        for (const Case& c : cases)
        {
            cRFont::ZeroCount();
            FontPicture picture(32, 32, c.draw ? 32 : 24);
            if (c.draw)
                c.draw(picture);
            picture.Save("Rows.tga");
            LogCapture log;
            EXPECT_EQ(cRFont::Load("Rows.tga", 0, 0, 1.0f), 0) << c.what;
            EXPECT_EQ(cRFont::FontCount(), 0) << c.what;
            EXPECT_NE(log.Text().find("Font Rows.tga has no row markers"), std::string::npos) << c.what;
        }
    }
}
