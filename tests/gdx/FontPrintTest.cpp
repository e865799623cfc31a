/*
 * Checks how cRFont measures text and how printing turns it into queue entries, split at '>' and
 * coloured, aligned and faded on the way. The fixture loads one drawn font as number 0, and its
 * Print wrapper hands back the four out values, so a test can compare those with the entries read
 * through QueueCount and Entry. The queue belongs to cRFont, not to a call: entries pile up until
 * ResetQueue, which is why loops that look at entries reset it before each case.
 */
#include "gdx/font.h"
#include "tests/gdx/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace fontfixtures;

namespace
{
    // At size 1: 7 rows above the baseline for 'l' plus 2 below for 'p' make 9. FontLoadTest
    // measures the same two heights from the picture.
    const float kLineHeight = 9.0f;
    const float kCapHeight = 6.0f;
    // Alpha is deliberately not 1: a colour code that overwrote alpha with 1 would otherwise go
    // unnoticed, and so would a fade that multiplied it instead of replacing it.
    const cRColour kDimWhite = {1.0f, 1.0f, 1.0f, 0.75f};

    struct Out
    {
        // Starting at -1 exposes an out value that Print never wrote, since several cases expect
        // plain zeros.
        float x = -1, y = -1, width = -1, height = -1;
        // Compares floats exactly, so expected values must be whole numbers or come from the same
        // arithmetic as Print's.
        bool operator==(const Out&) const = default;
    };

    class FontPrintTest : public FontTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up comes first, so that the font loaded next gets number 0, which the
            // wrapper prints with. A failed ASSERT here keeps the test body from running.
            FontTest::SetUp();
            ASSERT_EQ(LoadFullFont(), 0);
        }

        // Fixes the font, the kind, the colour and the missing shadow; a test that needs others
        // calls cRFont::Print itself.
        Out Print(const char* text, float size = 1.0f, float x = 0.0f, float y = 0.0f, int alignment = 0,
                  float alignX = 0.0f, bool measureOnly = false, bool fade = false)
        {
            Out out;
            cRFont::Print(text, 0, size, x, y, &out.x, &out.y, &out.width, &out.height, false, alignment, alignX,
                          0x01000000, kDimWhite, measureOnly, fade);
            return out;
        }
    };

    TEST_F(FontPrintTest, TextWidthIsTheWidestLine)
    {
        struct Case
        {
            const char* text;
            float size;
            float width;
        };
        const Case cases[] = {
            {"", 1.0f, 0.0f},
            {">>", 1.0f, 0.0f},
            {"ab>c", 1.0f, Width("ab")},
            {"a>bcd", 1.0f, Width("bcd")},
            {"a>bcd>", 2.0f, 2.0f * Width("bcd")},
            {"ab", 0.5f, 0.5f * Width("ab")},
            {"a b\t", 1.0f, Width("ab") + 2.0f * Width("i")},  // unknown characters are 'i' wide
            {"a^Gb", 1.0f, Width("a^Gb")},                    // codes count here: Print strips them
            {"{2] Stars", 1.0f, Width("2 Stars")},            // the colour switches take no room
            {"|", 1.0f, Width("i")},
        };
        for (const Case& c : cases)
            EXPECT_FLOAT_EQ(cRFont::TextWidth(c.text, 0, c.size), c.width) << c.text;
        // A number past the last font or below 0 gives width 0 instead of reading a face that does
        // not exist.
        EXPECT_EQ(cRFont::TextWidth("abc", 1, 1.0f), 0.0f) << "no font 1";
        EXPECT_EQ(cRFont::TextWidth("abc", -1, 1.0f), 0.0f);
    }

    TEST_F(FontPrintTest, TheAdvanceScaleNarrowsEveryLetter)
    {
        FullFont().Save("Narrow.tga");
        ASSERT_EQ(cRFont::Load("Narrow.tga", 3, kFullSpacing, 0.94f), 1);
        // "Hello" is the wider line; both the font's 0.94 and the size multiply its width.
        EXPECT_FLOAT_EQ(cRFont::TextWidth("Hello>you", 1, 2.0f), Width("Hello") * 0.94f * 2.0f);
    }

    TEST_F(FontPrintTest, LinesAreQueuedOneBelowTheOther)
    {
        // The empty middle line gets no entry but still takes its height: "Two" starts at 50 + 2 x
        // 9 x 2 = 86, and the whole text is 3 x 18 = 54 high.
        Out out = Print("One>>Two", 2.0f, 100.0f, 50.0f);
        ASSERT_EQ(cRFont::QueueCount(), 2);
        EXPECT_STREQ(cRFont::Entry(0).m_Text, "One");
        EXPECT_STREQ(cRFont::Entry(1).m_Text, "Two");
        EXPECT_FLOAT_EQ(cRFont::Entry(0).m_Corner1.y, 50.0f);
        EXPECT_FLOAT_EQ(cRFont::Entry(1).m_Corner1.y, 50.0f + 2 * kLineHeight * 2.0f);
        EXPECT_FLOAT_EQ(cRFont::Entry(1).m_Corner1.x, 100.0f);
        EXPECT_EQ(out, (Out{100.0f, 50.0f, std::floor(2.0f * Width("One")), 3 * kLineHeight * 2.0f}));
    }

    TEST_F(FontPrintTest, ATextEntryCarriesWhatItWasPrintedWith)
    {
        const cRColour colour = {0.1f, 0.2f, 0.3f, 0.4f};
        // Called directly because the wrapper cannot pass a shadow, another kind or a colour.
        cRFont::Print("Hi", 0, 1.5f, 12.5f, 40.25f, nullptr, nullptr, nullptr, nullptr, true, 3, -15.0f, 0x02000000,
                      colour, false, false);
        ASSERT_EQ(cRFont::QueueCount(), 1);
        const cRPrintEntry& e = cRFont::Entry(0);
        // The caller's kind bits are kept and the text flag is added to them.
        EXPECT_EQ(e.m_Kind, 0x02000000u | RFONT_KIND_TEXT);
        EXPECT_EQ(e.m_Font, 0);
        EXPECT_FLOAT_EQ(e.m_Size, 1.5f);
        // The entry holds position and alignment as given: x stays 12.5 although alignment 3 is
        // set, while the out x would be aligned and rounded down.
        EXPECT_FLOAT_EQ(e.m_Corner1.x, 12.5f);
        EXPECT_FLOAT_EQ(e.m_Corner1.y, 40.25f);
        EXPECT_EQ(e.m_Alignment, 3);
        EXPECT_FLOAT_EQ(e.m_AlignX, -15.0f);
        EXPECT_EQ(e.m_Shadow, 1);
        EXPECT_EQ(e.m_Blend, RFONT_TEXT_BLEND);
        EXPECT_FLOAT_EQ(e.m_Colour1.r, 0.1f);
        EXPECT_FLOAT_EQ(e.m_Colour1.a, 0.4f);
    }

    TEST_F(FontPrintTest, TheHeightIsTheCapHeightForDigitsAlone)
    {
        struct Case
        {
            const char* text;
            float height;   // at size 2
        };
        // One character that is not a digit switches from the cap height to line height times
        // lines: "123" gives 6 x 2 = 12, "12a" gives 18 and "12>34" gives 36. The empty text has
        // no such character, so it counts as digits alone.
        const Case cases[] = {
            {"123", kCapHeight * 2},
            {"", kCapHeight * 2},
            {"^G100", kLineHeight * 2},        // the code's letter is not a digit
            {"12a", kLineHeight * 2},
            {"12>34", 2 * kLineHeight * 2},    // '>' is not a digit either
            {"1 2", kLineHeight * 2},
            {"^5", kCapHeight * 2},            // a digit as code letter keeps the mark
        };
        // The queue is not reset here because only the returned height is read.
        for (const Case& c : cases)
            EXPECT_FLOAT_EQ(Print(c.text, 2.0f).height, c.height) << c.text;
    }

    TEST_F(FontPrintTest, ColourCodesColourTheirLineAndTheLinesAfter)
    {
        // The code stands in mid-line, yet a line is one entry with one colour, so "Score " turns
        // gold too.
        Print("Score ^G100");
        ASSERT_EQ(cRFont::QueueCount(), 1);
        EXPECT_STREQ(cRFont::Entry(0).m_Text, "Score 100");
        const cRColour& gold = cRFont::Entry(0).m_Colour1;
        EXPECT_FLOAT_EQ(gold.r, 1.0f);
        EXPECT_FLOAT_EQ(gold.g, 1.0f);
        EXPECT_FLOAT_EQ(gold.b, 0.1835f);
        EXPECT_FLOAT_EQ(gold.a, kDimWhite.a) << "alpha stays";

        cRFont::ResetQueue();
        // Upper and lower case are different codes: ^S and ^s give different colours, as do ^G and
        // ^g. The unknown ^q is still removed from the text.
        Print("plain>^Slight>still^q>^gdark>^steal");
        struct Line
        {
            const char* text;
            float r, g, b;
        };
        const Line lines[] = {
            {"plain", 1.0f, 1.0f, 1.0f},
            {"light", 0.6322f, 0.9075f, 0.8718f},
            {"still", 0.6322f, 0.9075f, 0.8718f},   // an unknown code changes nothing
            {"dark", 0.8902f, 0.8902f, 0.1412f},
            {"teal", 0.2118f, 0.6196f, 0.5922f},
        };
        ASSERT_EQ(cRFont::QueueCount(), 5);
        for (int i = 0; i < 5; i++)
        {
            const cRPrintEntry& e = cRFont::Entry(i);
            EXPECT_STREQ(e.m_Text, lines[i].text);
            EXPECT_FLOAT_EQ(e.m_Colour1.r, lines[i].r) << lines[i].text;
            EXPECT_FLOAT_EQ(e.m_Colour1.g, lines[i].g) << lines[i].text;
            EXPECT_FLOAT_EQ(e.m_Colour1.b, lines[i].b) << lines[i].text;
            EXPECT_FLOAT_EQ(e.m_Colour1.a, kDimWhite.a) << lines[i].text;
        }
    }

    TEST_F(FontPrintTest, ACaretAtTheEndStopsPrintingThere)
    {
        struct Case
        {
            const char* text;
            int entries;
            Out out;
        };
        // A caret with no letter after it drops the line it stands in, and the out values cover
        // only the lines finished before it: "ab>cde^" keeps "ab", 9 high, and "ab^" keeps
        // nothing. "^" alone has met no character that is not a digit, so it reports the cap
        // height.
        const Case cases[] = {
            {"ab^", 0, {0, 0, 0, kLineHeight * 0}},
            {"ab>cde^", 1, {0, 0, std::floor(Width("ab")), kLineHeight}},
            {"^", 0, {0, 0, 0, kCapHeight}},
        };
        for (const Case& c : cases)
        {
            cRFont::ResetQueue();
            Out out = Print(c.text);
            EXPECT_EQ(cRFont::QueueCount(), c.entries) << c.text;
            EXPECT_EQ(out, c.out) << c.text;
        }
    }

    TEST_F(FontPrintTest, AlignmentPlacesTheOutXAgainstTheScreenCentre)
    {
        // "aaaaaaaaaa" is 100 wide.
        ASSERT_FLOAT_EQ(Width("aaaaaaaaaa"), 100.0f);
        struct Case
        {
            int alignment;
            float x, alignX, xOut;
        };
        // With alignment, x is ignored and alignX counts from 320. Centre: 320 + 5.5 - 50 = 275.5,
        // rounded down to 275. Left: 320 + 10 = 330. Right: 320 - 20 - 100 = 200. Without
        // alignment alignX is ignored. A result left of the screen, such as -50, is not clamped.
        const Case cases[] = {
            {RFONT_ALIGN_NONE, 33.7f, 50.0f, 33.0f},   {RFONT_ALIGN_CENTRE, 0.0f, 0.0f, 270.0f},
            {RFONT_ALIGN_CENTRE, 0.0f, 5.5f, 275.0f},  {RFONT_ALIGN_LEFT, 99.0f, 10.0f, 330.0f},
            {RFONT_ALIGN_RIGHT, 0.0f, -20.0f, 200.0f}, {RFONT_ALIGN_CENTRE, 0.0f, -320.0f, -50.0f},
        };
        for (const Case& c : cases)
        {
            Out out = Print("aaaaaaaaaa", 1.0f, c.x, 10.9f, c.alignment, c.alignX);
            EXPECT_FLOAT_EQ(out.x, c.xOut) << c.alignment << " " << c.alignX;
            EXPECT_FLOAT_EQ(out.y, 10.0f);
            EXPECT_FLOAT_EQ(out.width, 100.0f);
        }
        // A centred text of odd width uses the rounded width: 33 wide, 320 - 16.5.
        EXPECT_FLOAT_EQ(Print("bcd", 1.0f, 0.0f, 0.0f, RFONT_ALIGN_CENTRE).x, std::floor(320.0f - 16.5f));
    }

    TEST_F(FontPrintTest, MeasuringGivesWhatPrintingGivesAndQueuesNothing)
    {
        struct Case
        {
            const char* text;
            float size, x, y;
            int alignment;
            float alignX;
        };
        const Case cases[] = {
            {"One>>Two", 2.0f, 100.0f, 50.0f, 0, 0.0f}, {"Score ^G100", 0.7f, 3.3f, 7.7f, 1, 12.0f},
            {"123", 1.25f, 0.0f, 0.0f, 3, -40.0f},      {"", 1.0f, 5.0f, 5.0f, 2, 0.0f},
            {"ab>cde^", 0.3f, 1.0f, 2.0f, 1, 0.0f},     {"Pass {2] Stars>ok", 0.45f, 9.0f, 9.0f, 0, 0.0f},
        };
        for (const Case& c : cases)
        {
            cRFont::ResetQueue();
            Out measured = Print(c.text, c.size, c.x, c.y, c.alignment, c.alignX, true);
            EXPECT_EQ(cRFont::QueueCount(), 0) << c.text;
            Out printed = Print(c.text, c.size, c.x, c.y, c.alignment, c.alignX, false);
            // Exact equality holds only if both modes run through the same steps, including the
            // early stop at a closing caret.
            EXPECT_EQ(measured, printed) << c.text;
        }
        // Any out value may be left out.
        cRFont::Print("abc", 0, 1.0f, 0, 0, nullptr, nullptr, nullptr, nullptr, false, 0, 0, 0, kDimWhite, true, false);
    }

    TEST_F(FontPrintTest, FadeByHeightFadesLinesTowardTheScreenEdges)
    {
        // t = (size × cap height × 0.5 + y - 240) / 240, clamped; alpha = sin((t + 1) π/2).
        struct Case
        {
            float y, alpha;
        };
        // Half the cap height is 3, so y 237 gives t = 0 and alpha 1, y 117 gives t = -0.5 and
        // about 0.707, and y -3 gives t = -1 and 0. The last two lie beyond the clamp; unclamped,
        // the sine would swing back from 0.
        const Case cases[] = {
            {237.0f, 1.0f}, {117.0f, std::sin(0.25f * 3.14159265f)}, {357.0f, std::sin(0.75f * 3.14159265f)},
            {-3.0f, 0.0f},  {-500.0f, 0.0f}, {1000.0f, 0.0f},
        };
        for (const Case& c : cases)
        {
            cRFont::ResetQueue();
            Print("a", 1.0f, 0.0f, c.y, 0, 0.0f, false, true);
            ASSERT_EQ(cRFont::QueueCount(), 1);
            EXPECT_NEAR(cRFont::Entry(0).m_Colour1.a, c.alpha, 1e-5f) << c.y;
            EXPECT_FLOAT_EQ(cRFont::Entry(0).m_Colour1.r, 1.0f);
        }
        // Each line by its own height: the second line of 9 px lies 9 lower.
        cRFont::ResetQueue();
        Print("a>a", 1.0f, 0.0f, 228.0f, 0, 0.0f, false, true);
        ASSERT_EQ(cRFont::QueueCount(), 2);
        // The first line has t = (3 + 228 - 240) / 240 = -9/240; the second, at y 237, has t = 0
        // and full alpha.
        EXPECT_NEAR(cRFont::Entry(0).m_Colour1.a, std::sin((1.0f - 9.0f / 240.0f) * 3.14159265f / 2), 1e-5f);
        EXPECT_NEAR(cRFont::Entry(1).m_Colour1.a, 1.0f, 1e-5f);
    }

    TEST_F(FontPrintTest, ALineLongerThanTheLineBufferIsCut)
    {
        std::string text(3000, 'a');
        text += ">bc";
        Out out = Print(text.c_str());
        ASSERT_EQ(cRFont::QueueCount(), 2);
        // One place of the buffer is left for the terminator. The rest of the long line is dropped
        // up to '>', not carried into another entry, so the text still counts two lines.
        EXPECT_EQ(std::string(cRFont::Entry(0).m_Text), std::string(RFONT_LINE_MAX - 1, 'a'));
        EXPECT_STREQ(cRFont::Entry(1).m_Text, "bc");
        EXPECT_FLOAT_EQ(out.width, (RFONT_LINE_MAX - 1) * Advance('a'));
        EXPECT_FLOAT_EQ(out.height, 2 * kLineHeight);
    }

    TEST_F(FontPrintTest, AFontWithoutLettersMeasuresNothing)
    {
        Out out;
        // Only font 0 is loaded, so number 2 has no face: position passes through, width and
        // height are written as 0.
        cRFont::Print("abc>def", 2, 1.0f, 10.0f, 20.0f, &out.x, &out.y, &out.width, &out.height, false, 0, 0,
                      0x01000000, kDimWhite, false, false);
        EXPECT_EQ(out, (Out{10.0f, 20.0f, 0.0f, 0.0f}));
        EXPECT_EQ(cRFont::QueueCount(), 2) << "queued all the same; drawing shows nothing";
    }
}
