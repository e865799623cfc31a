// Drawing the print queue on the recording fake device: what reaches the 2D quad batch.

#include "gdx/G0.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "tests/gdx/FontTestSupport.h"
#include "tests/gdx/GdxFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using namespace fontfixtures;

namespace
{
    // Queues print entries through cRFont, flushes them for one view and reads the resulting quads
    // back from the vertex buffer of the 2D batch. A flush walks the queue from the last entry to
    // the first, so turn and shift entries act on what was queued before them, and a later entry
    // is drawn earlier. Flushing does not empty the queue, so tests with several cases call
    // ResetQueue between them. The turn and shift states in GDX outlive a flush as well, which is
    // why SetUp zeroes them.
    const uint32_t kLayer = 0x01000000;
    const uint32_t kView = 0x01000008;   // view 0 with the print-queue bit

    // One drawn quad as the batch holds it.
    struct Quad
    {
        float left, top, right, bottom;   // of its corners
        float u0, v0, u1, v1;             // of corner 1 and corner 3
        uint32_t colour;                  // corner 1's, 0xAARRGGBB
        uint32_t bottomColour;            // corner 3's
    };

    class PrintDrawTest : public GdxFixture
    {
    protected:
        static void SetUpTestSuite() { RShellInitMaths(); }

        void SetUp() override
        {
            GdxFixture::SetUp();
            StartDevice();
            m_State.emplace();
            gSpriteManager.Init();
            ASSERT_EQ(LoadFullFont(), 0);
            // Slots 5 and 6 share the font's texture, so quads and letters stay in one batch.
            gSpriteManager.AddReference("Full.tga", 5, 0.0f, 0.0f, 1.0f, 1.0f);
            // The last four numbers are left, top, width and height of the slot's part: u from
            // 0.25 to 0.25 + 0.5 = 0.75, v from 0.5 to 0.75.
            gSpriteManager.AddReference("Full.tga", 6, 0.25f, 0.5f, 0.5f, 0.25f);
            GDX.m_Turn = {};
            GDX.m_Shift = {};
        }

        void TearDown() override
        {
            // Released before the base fixture is torn down, in the reverse order of SetUp.
            m_State.reset();
            GdxFixture::TearDown();
        }

        // Flushes the queue for a view and returns the quads it drew, in drawing order.
        std::vector<Quad> Flush(uint32_t viewFlags = kView)
        {
            GDX.Begin2DBatch();
            cRFont::Flush(viewFlags);
            const cGDXBatch& b = GDX.m_Batches[GDX_BATCH_2D];
            EXPECT_LE(b.m_Count, GDX_BATCH_QUADS) << "these tests read one batch";
            // Kept for the tests that ask which texture was drawn, and taken before the closing
            // flush command below.
            m_Texture = b.m_Texture;
            std::vector<Quad> quads;
            const cGDXVertex* v = reinterpret_cast<const cGDXVertex*>(GDX.m_BatchVertices[GDX_BATCH_2D]->m_Buffer->m_Data);
            for (int q = 0; q < b.m_Count; q++, v += 4)
            {
                // The box starts as the single point of corner 1 and is widened by the other
                // three, so it holds whichever corner is leftmost or topmost. Texture coordinates
                // and colours come from the opposite corners 1 and 3.
                Quad quad = {v[0].x, v[0].y, v[0].x, v[0].y, v[0].u, v[0].v, v[2].u, v[2].v, v[0].m_Colour, v[2].m_Colour};
                for (int i = 1; i < 4; i++)
                {
                    quad.left = std::min(quad.left, v[i].x);
                    quad.right = std::max(quad.right, v[i].x);
                    quad.top = std::min(quad.top, v[i].y);
                    quad.bottom = std::max(quad.bottom, v[i].y);
                }
                quads.push_back(quad);
            }
            // Ends the batch only after its vertices have been copied into quads, so the next call
            // begins with nothing pending.
            cGDXQuad end = {};
            end.m_Command = GDX_BATCH_FLUSH;
            GDX.DrawQuad(end);
            return quads;
        }

        // An optional, so that it is constructed in SetUp once the device has started, and not
        // together with the fixture.
        std::optional<FontState> m_State;
        cRTexture* m_Texture = nullptr;
    };

    TEST_F(PrintDrawTest, TheFirstQueuedItemIsDrawnLastSoItEndsOnTop)
    {
        cRFont::QueueQuad(5, 0, 0, 10, 10, kLayer, kWhite, 17, 0);     // A
        cRFont::QueueQuad(5, 100, 0, 10, 10, kLayer, kWhite, 17, 0);   // B
        std::vector<Quad> quads = Flush();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(quads[0].left, 100.0f) << "B first";
        EXPECT_EQ(quads[1].left, 0.0f) << "A over it";
        // The queue is not used up: the next view or frame draws it again.
        EXPECT_EQ(Flush().size(), 2u);
        EXPECT_EQ(cRFont::QueueCount(), 2);
    }

    TEST_F(PrintDrawTest, ATurnGovernsTheItemsQueuedBeforeIt)
    {
        // Queued first so that it runs last. The flush meets the quad at 300, then the turn, then
        // the quad at 100, then this entry; without it the turn would still be on after the flush.
        cRFont::QueueTurnOff(kLayer);
        cRFont::QueueQuad(5, 100, 50, 100, 40, kLayer, kWhite, 17, 0);
        // The cosine of a third of pi is 0.5, so the quad from 100 to 200 shrinks about x 150 from
        // 50 to 25 on either side: 125 to 175.
        cRFont::QueueTurn(150, 0, std::numbers::pi_v<float> / 3, 0, kLayer);
        cRFont::QueueQuad(5, 300, 50, 100, 40, kLayer, kWhite, 17, 0);
        std::vector<Quad> quads = Flush();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0].left, 300.0f) << "queued after the turn: not turned";
        EXPECT_FLOAT_EQ(quads[0].right, 400.0f);
        EXPECT_NEAR(quads[1].left, 125.0f, 0.05f) << "half as wide about x 150";
        EXPECT_NEAR(quads[1].right, 175.0f, 0.05f);
        EXPECT_FLOAT_EQ(quads[1].top, 50.0f) << "the height stays";
        EXPECT_FLOAT_EQ(quads[1].bottom, 90.0f);
        EXPECT_EQ(GDX.m_Turn.m_On, 0) << "the last entry drawn turned it off";
    }

    TEST_F(PrintDrawTest, AShiftMovesTheAxisAlignedQuadsBeforeIt)
    {
        // Walked backwards, the flush sets the shift of 7, draws the free quad at 0 unmoved, draws
        // the other quad at 10 + 7 = 17 and switches the shift off here.
        cRFont::QueueShiftOff(kLayer);
        cRFont::QueueQuad(5, 10, 10, 10, 10, kLayer, kWhite, 17, 0);
        cRFont::QueueQuadCorners(5, 0, 0, 5, 0, 5, 5, 0, 5, 0, 0, kLayer, kWhite, 0, 0, 1, 1, 17, 0, 0);
        cRFont::QueueShiftX(7, kLayer);
        std::vector<Quad> quads = Flush();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0].left, 0.0f) << "a free quad is never shifted";
        EXPECT_FLOAT_EQ(quads[1].left, 17.0f);
        EXPECT_EQ(GDX.m_Shift.m_On, 0);
        // The state stays as the last flushed state entry left it.
        cRFont::ResetQueue();
        cRFont::QueueShiftX(3, kLayer);
        Flush();
        EXPECT_EQ(GDX.m_Shift.m_On, 1);
        EXPECT_FLOAT_EQ(GDX.m_Shift.m_X, 3.0f);
    }

    TEST_F(PrintDrawTest, AViewDrawsOnlyTheEntriesOfItsLayers)
    {
        struct Case
        {
            uint32_t view;
            size_t drawn;
        };
        cRFont::QueueQuad(5, 0, 0, 10, 10, 0x01000000, kWhite, 17, 0);
        cRFont::QueueQuad(5, 0, 0, 10, 10, 0x03000000, kWhite, 17, 0);
        cRFont::QueueQuad(5, 0, 0, 10, 10, 0x00000000, kWhite, 17, 0);
        // An entry is drawn when its layer bits and the view's have one in common in the top byte:
        // 0x03 meets views 0x01 and 0x02, and layer 0 meets none. The low byte selects nothing, so
        // 0xFF alone draws no quad, and 0xFF000000 draws two without the print-queue bit.
        const Case cases[] = {{0x01000008, 2}, {0x02000008, 1}, {0x04000008, 0}, {0x000000FF, 0}, {0xFF000000, 2}};
        for (const Case& c : cases)
            EXPECT_EQ(Flush(c.view).size(), c.drawn) << std::hex << c.view;
        // State entries obey the mask too.
        cRFont::ResetQueue();
        cRFont::QueueShiftX(9, 0x02000000);
        Flush(0x01000008);
        EXPECT_EQ(GDX.m_Shift.m_On, 0);
    }

    TEST_F(PrintDrawTest, LettersArePlacedFromTheirBoxesOnTheBaseline)
    {
        cRFont::QueueText("ab", 0, 2.0f, 10.0f, 20.0f, 0, 0, kLayer, kWhite, false);
        std::vector<Quad> quads = Flush();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(m_Texture, cRFont::Face(0)->m_Texture);
        // The glyph table is indexed by letter position and not by character code: 0 is 'a' and 1
        // is 'b'.
        const cRGlyph& a = cRFont::Face(0)->m_Glyphs[0];
        const cRGlyph& b = cRFont::Face(0)->m_Glyphs[1];
        // The baseline is 2 × cap height (6) below y; 'a' reaches 5 rows above it.
        EXPECT_FLOAT_EQ(quads[0].left, 10.0f);
        EXPECT_FLOAT_EQ(quads[0].top, 20.0f + 12.0f - 10.0f);
        EXPECT_FLOAT_EQ(quads[0].right, 10.0f + 2 * a.m_BoxWidth);
        EXPECT_FLOAT_EQ(quads[0].bottom, 22.0f + 2 * a.m_BoxHeight);
        EXPECT_FLOAT_EQ(quads[0].u0, a.m_ULeft);
        EXPECT_FLOAT_EQ(quads[0].v0, a.m_VTop);
        EXPECT_FLOAT_EQ(quads[0].u1, a.m_URight);
        EXPECT_FLOAT_EQ(quads[0].v1, a.m_VBottom);
        // 'b' starts 2 × 10 further, its faint column one scaled pixel left of its pen.
        EXPECT_FLOAT_EQ(quads[1].left, 30.0f - 2.0f);
        EXPECT_FLOAT_EQ(quads[1].u0, b.m_ULeft);
        EXPECT_EQ(quads[0].colour, 0xFFFFFFFFu);
        EXPECT_EQ(quads[0].bottomColour, 0xFFFFFFFFu) << "blend 17: one colour";
    }

    TEST_F(PrintDrawTest, ThePenMovesByWholePixels)
    {
        // At size 0.55 'a' advances 5.5: the pen takes 5.
        cRFont::QueueText("aaa", 0, 0.55f, 0.0f, 0.0f, 0, 0, kLayer, kWhite, false);
        std::vector<Quad> quads = Flush();
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_FLOAT_EQ(quads[1].left, 5.0f);
        // The fraction is dropped at each letter and not carried on: 5 + 5 = 10, where the exact
        // sum of 11 would put the third letter one pixel further right.
        EXPECT_FLOAT_EQ(quads[2].left, 10.0f);
    }

    TEST_F(PrintDrawTest, ColourSwitchesColourTheLetterAfterThemAndTakeNoRoom)
    {
        const cRColour rose = {0.8f, 0.4f, 0.2f, 0.6f};
        // Four characters act as switches: '{' to gold, ']' back to the text's own colour, '[' to
        // teal and '}' to white. With those and the spaces drawing nothing, six quads remain. A
        // switch replaces red, green and blue but keeps the text's alpha.
        cRFont::QueueText("Pa {2] s[t}u", 0, 1.0f, 0.0f, 0.0f, 0, 0, kLayer, rose, false);
        std::vector<Quad> quads = Flush();
        cRColour32 c;
        c.SetFromColour(rose);
        uint32_t own = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        uint32_t alpha = own & 0xFF000000u;
        const uint32_t gold = alpha | 0xFFFF2F, teal = alpha | 0x369E97, white = alpha | 0xFFFFFF;
        const uint32_t expected[] = {own, own, gold, own, teal, white};   // P a 2 s t u
        ASSERT_EQ(quads.size(), 6u);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(quads[i].colour, expected[i]) << "letter " << i << std::hex << " " << quads[i].colour;
        // '2' starts where "Pa " ends; 's' where "Pa 2 " ends.
        EXPECT_FLOAT_EQ(quads[2].left, Width("Pa "));
        EXPECT_FLOAT_EQ(quads[3].left, Width("Pa 2 "));
    }

    TEST_F(PrintDrawTest, AlignedTextIsPlacedAgainstTheScreenCentre)
    {
        struct Case
        {
            int alignment;
            // Offset from the screen centre, here x 320, used only by the aligned cases. With a
            // width of 100, centred text starts at 320 − 50 = 270, left-aligned at 320 − 20 = 300,
            // and right-aligned ends at 330 and so starts at 230. Unaligned text ignores the 50
            // and keeps its x of 33.
            float alignX, left;
        };
        // "aaaaaaaaaa" is 100 wide.
        const Case cases[] = {{RFONT_ALIGN_NONE, 50.0f, 33.0f},
                              {RFONT_ALIGN_CENTRE, 0.0f, 270.0f},
                              {RFONT_ALIGN_LEFT, -20.0f, 300.0f},
                              {RFONT_ALIGN_RIGHT, 10.0f, 230.0f}};
        for (const Case& c : cases)
        {
            cRFont::ResetQueue();
            float x = 0;
            cRFont::Print("aaaaaaaaaa", 0, 1.0f, 33.0f, 0.0f, &x, nullptr, nullptr, nullptr, false, c.alignment,
                          c.alignX, kLayer, kWhite, false, false);
            std::vector<Quad> quads = Flush();
            ASSERT_EQ(quads.size(), 10u);
            EXPECT_FLOAT_EQ(quads[0].left, c.left) << c.alignment;
            EXPECT_FLOAT_EQ(x, c.left) << "the measured x is where it is drawn";
        }
    }

    TEST_F(PrintDrawTest, OnlyAFontWithAShadowDrawsOneUnderEveryLetter)
    {
        // The same font picture under a second name gives a font that differs in its shadow
        // setting. It must get index 1, because the cases name fonts by number.
        FullFont().Save("Shadow.tga");
        ASSERT_EQ(cRFont::Load("Shadow.tga", 3, kFullSpacing, 1.0f), 1);
        struct Case
        {
            int font;
            bool shadow;
            size_t quads;
        };
        // "a b" has two visible letters, and the space draws nothing. Only a font with a shadow
        // together with a request for one doubles the two quads to four.
        const Case cases[] = {{1, true, 4}, {1, false, 2}, {0, true, 2}, {0, false, 2}};
        const cRColour colour = {0.5f, 1.0f, 1.0f, 0.5f};
        for (const Case& c : cases)
        {
            cRFont::ResetQueue();
            cRFont::QueueText("a b", c.font, 2.0f, 10.0f, 10.0f, 0, 0, kLayer, colour, c.shadow);
            std::vector<Quad> quads = Flush();
            ASSERT_EQ(quads.size(), c.quads) << c.font << c.shadow;
            if (c.quads == 4)
            {
                // Shadow then letter; the shadow 3 pixels right and down, whatever the size.
                EXPECT_FLOAT_EQ(quads[0].left, quads[1].left + 3.0f);
                EXPECT_FLOAT_EQ(quads[0].top, quads[1].top + 3.0f);
                // Half alpha times 0.8 is 0.4, and 0.4 × 255 = 102 is the only byte set, since the
                // shadow ignores the text's red, green and blue.
                EXPECT_EQ(quads[0].colour, uint32_t(std::lround(0.4f * 255)) << 24) << "black at 0.8 × alpha";
                EXPECT_EQ(quads[1].colour, 0x80 << 24 | 0x80FFFFu);
                EXPECT_FLOAT_EQ(quads[2].left, quads[3].left + 3.0f);
            }
        }
    }

    TEST_F(PrintDrawTest, AFontWithoutAPictureDrawsNothing)
    {
        // A font whose picture cannot be found still takes its index, so text may be queued with
        // it and simply yields no quads.
        ASSERT_EQ(cRFont::Load("Missing.tga", 0, 4, 1.0f), 1);
        cRFont::QueueText("abc", 1, 1.0f, 0, 0, 0, 0, kLayer, kWhite, false);
        cRFont::QueueText("abc", 2, 1.0f, 0, 0, 0, 0, kLayer, kWhite, false);   // no font 2
        EXPECT_TRUE(Flush().empty());
    }

    TEST_F(PrintDrawTest, SpriteQuadsShowTheirPartOfTheSlotsRectangle)
    {
        // Slot 6 shows u 0.25 to 0.75 and v 0.5 to 0.75.
        cRFont::QueueSprite(6, 0, 0, 20, 20, kLayer, kWhite, 0.5f, 0.0f, 1.0f, 1.0f, 17, 0.0f, 0);
        cRFont::QueueQuad(6, 0, 0, 20, 20, kLayer, kWhite, 17, 0);
        ASSERT_EQ(cRFont::QueueCount(), 2);
        // QueueSprite takes fractions of the slot's part and resolves them when queuing: u runs
        // from 0.25 + 0.5 × 0.5 = 0.5 to 0.25 + 1 × 0.5 = 0.75. The entry therefore holds final
        // texture coordinates before any flush.
        const cRPrintEntry& sprite = cRFont::Entry(0);
        EXPECT_FLOAT_EQ(sprite.m_U0, 0.5f);
        EXPECT_FLOAT_EQ(sprite.m_U1, 0.75f);
        EXPECT_FLOAT_EQ(sprite.m_V0, 0.5f);
        EXPECT_FLOAT_EQ(sprite.m_V1, 0.75f);
        std::vector<Quad> quads = Flush();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0].u0, 0.0f) << "QueueQuad shows the whole texture";
        EXPECT_FLOAT_EQ(quads[0].u1, 1.0f);
        EXPECT_FLOAT_EQ(quads[1].u0, 0.5f);
        EXPECT_FLOAT_EQ(quads[1].v1, 0.75f);
    }

    TEST_F(PrintDrawTest, GradientQuadsCarryFourCornerColours)
    {
        const cRColour c1 = {1, 0, 0, 1}, c2 = {0, 1, 0, 1}, c3 = {0, 0, 1, 1}, c4 = {1, 1, 1, 0};
        cRFont::QueueGradientQuad(5, 0, 0, 10, 10, kLayer, c1, c2, c3, c4, 0, 0, 1, 1, 17, 0, 0);
        ASSERT_EQ(cRFont::QueueCount(), 1);
        // One field carries both the layer, in the top byte, and the sort of entry, in the low
        // bits.
        EXPECT_EQ(cRFont::Entry(0).m_Kind, kLayer | 0x06);
        std::vector<Quad> quads = Flush();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].colour, 0xFFFF0000u);
        EXPECT_EQ(quads[0].bottomColour, 0xFF0000FFu);
    }

    TEST_F(PrintDrawTest, ZeroSizedQuadsAreDroppedButFreeQuadsAlwaysQueue)
    {
        LogCapture log;
        cRFont::QueueQuad(5, 0, 0, 0, 10, kLayer, kWhite, 17, 0);
        cRFont::QueueSprite(5, 0, 0, 10, 0, kLayer, kWhite, 0, 0, 1, 1, 17, 0, 0);
        cRFont::QueueGradientQuad(5, 0, 0, 0, 0, kLayer, kWhite, kWhite, kWhite, kWhite, 0, 0, 1, 1, 17, 0, 0);
        EXPECT_EQ(cRFont::QueueCount(), 0);
        // All four corners lie on one point, yet the entry is queued: this call has no width or
        // height to test. The three calls above drop theirs without a report.
        cRFont::QueueQuadCorners(5, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, kLayer, kWhite, 0, 0, 1, 1, 17, 0, 0);
        EXPECT_EQ(cRFont::QueueCount(), 1);
        EXPECT_EQ(log.Text(), "");
    }

    TEST_F(PrintDrawTest, AFrameDrawsTheEntryThatManyPlacesAfterTheSlotsTexture)
    {
        cRTexture* second = TextureList.Add("Second.tga", nullptr, 0);
        cRTexture* third = TextureList.Add("Third.tga", nullptr, 0);
        // A frame is added to the index of the slot's texture, so the two textures must directly
        // follow the font's in the table for frames 1 and 2 to reach them.
        ASSERT_EQ(third->m_Index, cRFont::Face(0)->m_Texture->m_Index + 2);
        struct Case
        {
            int frame;
            cRTexture* drawn;
        };
        const Case cases[] = {{0, cRFont::Face(0)->m_Texture}, {1, second}, {2, third}};
        for (const Case& c : cases)
        {
            cRFont::ResetQueue();
            cRFont::QueueQuad(5, 0, 0, 10, 10, kLayer, kWhite, 17, c.frame);
            ASSERT_EQ(Flush().size(), 1u);
            EXPECT_EQ(m_Texture, c.drawn) << c.frame;
        }
    }

    TEST_F(PrintDrawTest, AFramePastTheTextureTableOrAnUnknownSlotIsRefused)
    {
        struct Case
        {
            int slot, frame;
            const char* message;
        };
        // Nothing has been added after the font's texture here, so even frame 1 of slot 5 runs
        // past the table. Slots are valid from 0 to 499, so RSPRITE_REFERENCE_MAX itself is the
        // first one refused.
        const Case cases[] = {
            {5, 1, "frame 1 of sprite slot 5 is past the texture table"},
            {5, -1, "frame -1 of sprite slot 5 is past the texture table"},
            {5, 100000, "frame 100000 of sprite slot 5"},
            {7, 1, "frame 1 of sprite slot 7"},   // a slot without a texture has no frames
            {-1, 0, "there is no sprite slot -1"},
            {RSPRITE_REFERENCE_MAX, 0, "there is no sprite slot 500"},
        };
        for (const Case& c : cases)
        {
            cRFont::ResetQueue();
            LogCapture log;
            cRFont::QueueQuad(c.slot, 0, 0, 10, 10, kLayer, kWhite, 17, c.frame);
            cRFont::QueueSprite(c.slot, 0, 0, 10, 10, kLayer, kWhite, 0, 0, 1, 1, 17, 0, c.frame);
            cRFont::QueueQuadCorners(c.slot, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, kLayer, kWhite, 0, 0, 1, 1, 17, 0, c.frame);
            EXPECT_EQ(cRFont::QueueCount(), 0) << c.message;
            EXPECT_NE(log.Text().find(c.message), std::string::npos) << log.Text();
        }
    }

    TEST_F(PrintDrawTest, QuadEntriesReportAFullQueue)
    {
        // Turn-off entries fill the queue to its last place; the log is captured only afterwards,
        // so it holds the reports of the five calls below and no others.
        for (int i = 0; i < RFONT_PRINT_MAX; i++)
            cRFont::QueueTurnOff(kLayer);
        LogCapture log;
        cRFont::QueueQuad(5, 0, 0, 10, 10, kLayer, kWhite, 17, 0);
        cRFont::QueueQuad(5, 0, 0, 0, 10, kLayer, kWhite, 17, 0);   // zero size: checked after the count
        cRFont::QueueSprite(5, 0, 0, 10, 10, kLayer, kWhite, 0, 0, 1, 1, 17, 0, 0);
        cRFont::QueueGradientQuad(5, 0, 0, 10, 10, kLayer, kWhite, kWhite, kWhite, kWhite, 0, 0, 1, 1, 17, 0, 0);
        cRFont::QueueQuadCorners(5, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, kLayer, kWhite, 0, 0, 1, 1, 17, 0, 0);
        std::string text = log.Text();
        // Searching on from at + 1 finds the next report, so each of the five refused calls counts
        // once, including the zero-sized quad that would be dropped silently while there is room.
        int reports = 0;
        for (size_t at = text.find("Font print buffer overflow"); at != std::string::npos;
             at = text.find("Font print buffer overflow", at + 1))
            reports++;
        EXPECT_EQ(reports, 5);
        EXPECT_EQ(cRFont::QueueCount(), RFONT_PRINT_MAX);
    }
}
