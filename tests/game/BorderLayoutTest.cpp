/*
 * Checks how a border looks, where it sits and how large it is right after it is set up or moved.
 * A border comes from Text, or from NewBorder followed by InitText or InitSprite, and the tests
 * then read its fields back. The style feeds the layout: the size scales the width of the text,
 * while margin and gap set the distance to the screen edge and to neighbours. The fixture's host
 * supplies the tick and the character and records which texts were measured. Positions are pixels
 * on a screen 640 wide.
 */
#include "core/RBorder.h"

#include "tests/game/BorderTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{
    using BorderStyleTest = BorderFixture;

    // InitText applies the style's numbers to the border. Colours are compared by channels that
    // tell them apart: gold and yellow text differ in blue (0.1835 against 0.1412), yellow and
    // teal frames in green (0.8902 against 0.6196).
    TEST_F(BorderStyleTest, StylesSetFontSpacingAndColours)
    {
        struct Case
        {
            int m_Style;
            int m_Font;
            float m_Size, m_FrameSize, m_Margin, m_Gap;
            cRColour m_Text, m_Frame;
        };
        const cRColour gold(1.0f, 1.0f, 0.1835f, 1.0f);
        const cRColour yellow(0.8902f, 0.8902f, 0.1412f, 1.0f);
        const cRColour silver(0.6322f, 0.9075f, 0.8718f, 1.0f);
        const cRColour teal(0.2118f, 0.6196f, 0.5922f, 1.0f);
        const cRColour white(1.0f, 1.0f, 1.0f, 1.0f);
        // Styles 4 and 50 share font, frame size, margin and gap, and part in size (1.25 against
        // 2) and frame alpha (0.8 against 0.9), so mixing up these two rows fails on those fields.
        const Case cases[] = {
            {0, 0, 0.7f, 16, 16, 5, gold, yellow},
            {1, 0, 0.8f, 12, 20, -4, gold, teal},
            {4, 2, 1.25f, 8, 11, 18, white, {0.0f, 0.1f, 1.0f, 0.8f}},
            {11, 1, 0.74f, 13, 18, -3, gold, teal},
            {27, 2, 1.25f, 1, 11, 1, white, {1.0f, 1.0f, 1.0f, 0.8f}},
            {30, 0, 1.08f, 9.6f, 14.4f, -2.4f, gold, yellow},
            {50, 2, 2.0f, 8, 11, 18, white, {0.0f, 0.1f, 1.0f, 0.9f}},
            {53, 1, 0.7f, 12, 20, -4, yellow, teal},
            {54, 0, 0.25f, 5, 8, -1, silver, teal},
            {11111, 0, 1.25f, 12, 18, 2, gold, yellow},
        };
        for (const Case& c : cases)
        {
            // Names the style in a failure message, since the rows share the same assertions.
            SCOPED_TRACE(c.m_Style);
            cRBorder* b = nullptr;
            Text(&b, "Style", c.m_Style, 100, 100);
            EXPECT_EQ(b->m_Style, c.m_Style);
            EXPECT_EQ(b->m_Font, c.m_Font);
            EXPECT_FLOAT_EQ(b->m_Size, c.m_Size);
            EXPECT_FLOAT_EQ(b->m_FrameSize, c.m_FrameSize);
            EXPECT_FLOAT_EQ(b->m_Margin, c.m_Margin);
            EXPECT_FLOAT_EQ(b->m_Gap, c.m_Gap);
            EXPECT_FLOAT_EQ(b->m_TextColour.r, c.m_Text.r);
            EXPECT_FLOAT_EQ(b->m_TextColour.b, c.m_Text.b);
            EXPECT_FLOAT_EQ(b->m_TextColour.a, 1.0f);
            EXPECT_FLOAT_EQ(b->m_FrameColour.g, c.m_Frame.g);
            EXPECT_FLOAT_EQ(b->m_FrameColour.b, c.m_Frame.b);
            EXPECT_FLOAT_EQ(b->m_FrameColour.a, c.m_Frame.a);
            EXPECT_FLOAT_EQ(b->m_DrawnColour.r, b->m_TextColour.r);
            // The kill nulls b at once, but the slot stays taken until a tick. The next row is
            // therefore built in another slot and cannot inherit this row's looks.
            m_Manager->KillBorder(&b);
        }
    }

    // A style can bring flag bits of its own, which are joined with the caller's instead of
    // replacing them. Style 34 adds RBORDER_NO_FRAME to the first word and the shadow and beat
    // pulse bits to the second.
    TEST_F(BorderStyleTest, StylesWithExtraBitsAndOwnerOrPlayerColours)
    {
        cRBorder* b = nullptr;
        Text(&b, "Big", 34, 100, 100, RBORDER_CLICKABLE, RBORDER2_SILENT);
        // Masked, because InitText also sets RBORDER_IN_USE and RBORDER_SNAP in this word. The
        // second word gets no such extras and is compared whole.
        EXPECT_EQ(b->m_BorderFlags & (RBORDER_NO_FRAME | RBORDER_CLICKABLE), (uint32_t)(RBORDER_NO_FRAME | RBORDER_CLICKABLE));
        EXPECT_EQ(b->m_BorderFlags2, (uint32_t)(RBORDER2_SHADOW | RBORDER2_BEAT_PULSE | RBORDER2_SILENT));

        // Style 3 leaves the frame colour to the owner.
        cRBorder* owned = m_Manager->NewBorder(&owned);
        // The owner's colour must be in place before InitText runs, which then has to leave it as
        // it is.
        owned->m_FrameColour.SetRGBA(0.1f, 0.2f, 0.3f, 0.4f);
        owned->InitText(0, 0, "Own", 3, 100, 100, 0, 0);
        EXPECT_FLOAT_EQ(owned->m_FrameColour.g, 0.2f);
        EXPECT_FLOAT_EQ(owned->m_FrameColour.a, 0.4f);

        // The tooltip frame follows the current player's character.
        for (int character : {0, 1})
        {
            // The character is read while the style is applied, so it is set before Text. Both
            // tips share red 0.7922; blue tells them apart.
            m_Host.m_Character = character;
            cRBorder* tip = nullptr;
            Text(&tip, "Tip", 12, 100, 100);
            EXPECT_FLOAT_EQ(tip->m_FrameColour.r, 0.7922f);
            EXPECT_FLOAT_EQ(tip->m_FrameColour.b, character == 0 ? 0.1961f : 0.6667f);
            EXPECT_FLOAT_EQ(tip->m_TextColour.b, 0.8667f);
        }
    }

    // An unknown style is logged, and the border goes on with the looks it already has. The
    // numbers probe the edges of the known ones: 49 is just below 50, 55 just above 54, 11112 just
    // above 11111, and -1 is negative.
    TEST_F(BorderStyleTest, UnknownStylesAreReportedAndLeaveTheLooksAlone)
    {
        for (int style : {49, 60, -1, 55, 11112})
        {
            SCOPED_TRACE(style);
            // A new capture for each style, so that the message from an earlier round cannot
            // satisfy this round's search.
            LogCapture log;
            cRBorder* b = m_Manager->NewBorder(&b);
            // Set between NewBorder and InitText, so that a default written by InitText would show
            // up in the checks below.
            b->m_Font = 1;
            b->m_Size = 0.5f;
            b->m_FrameSize = 7.0f;
            b->m_Margin = 9.0f;
            b->m_Gap = 3.0f;
            b->m_TextColour.SetRGBA(0.1f, 0.2f, 0.3f, 1.0f);
            b->m_FrameColour.SetRGBA(0.4f, 0.5f, 0.6f, 1.0f);
            b->InitText(0, 0, "Odd", style, 100, 100, 0, 0);
            EXPECT_NE(log.Text().find("***** ERROR ***** Unknown Border Type\n"), std::string::npos);
            EXPECT_EQ(b->m_Font, 1);
            EXPECT_FLOAT_EQ(b->m_Size, 0.5f);
            EXPECT_FLOAT_EQ(b->m_Margin, 9.0f);
            EXPECT_FLOAT_EQ(b->m_Gap, 3.0f);
            EXPECT_FLOAT_EQ(b->m_TextColour.g, 0.2f);
            EXPECT_FLOAT_EQ(b->m_FrameColour.b, 0.6f);
            // The border still works: it is linked and laid out with what it has.
            EXPECT_TRUE(Linked(b));
            // Three letters at 10 pixels times the kept size 0.5 give 15, so the layout did run
            // and used the old size.
            EXPECT_FLOAT_EQ(b->m_Width, 3 * 10.0f * 0.5f);
            m_Manager->KillBorder(&b);
            Tick();
        }
    }

    using BorderCreationTest = BorderFixture;

    // A new border starts with its current values equal to its targets: brightness at the idle
    // level, inset at the target inset. It has nothing to animate towards on its first tick.
    TEST_F(BorderCreationTest, ATextBorderStartsSnappedAtItsStyleWithItsCreationState)
    {
        // Tick and pointer position are copied into the border when it is created, so they have to
        // be set before Text.
        m_Host.m_Tick = 77;
        gInputSlots[0].m_PointerX = 12.0f;
        gInputSlots[0].m_PointerY = 34.0f;
        struct Case
        {
            uint32_t m_Flags, m_Flags2;
            float m_Idle;
        };
        // Idle brightness is 0.8 by default; RBORDER_LIT in the first word or RBORDER2_FULL_BRIGHT
        // in the second is enough to raise it to 1.
        const Case cases[] = {{0, 0, 0.8f}, {RBORDER_LIT, 0, 1.0f}, {0, RBORDER2_FULL_BRIGHT, 1.0f}};
        for (const Case& c : cases)
        {
            cRBorder* b = nullptr;
            Text(&b, "Start", 1, 100, 100, c.m_Flags | RBORDER_SLIDER, c.m_Flags2);
            // Compared whole: InitText adds the in-use and snap bits to what the caller passed,
            // and no others.
            EXPECT_EQ(b->m_BorderFlags, c.m_Flags | RBORDER_SLIDER | RBORDER_IN_USE | RBORDER_SNAP);
            // With both words equal, comparing them on the first tick finds no bit that has just
            // changed.
            EXPECT_EQ(b->m_PreviousFlags, b->m_BorderFlags);
            EXPECT_EQ(b->m_BorderFlags2, c.m_Flags2);
            EXPECT_FLOAT_EQ(b->m_IdleBrightness, c.m_Idle);
            EXPECT_FLOAT_EQ(b->m_Brightness, c.m_Idle);
            // Style 1 has frame size 12, and the inset begins there, not at zero.
            EXPECT_FLOAT_EQ(b->m_TargetInset, 12.0f);
            EXPECT_FLOAT_EQ(b->m_FrameInset, 12.0f);
            EXPECT_EQ(b->m_CreationTick, 77);
            EXPECT_EQ(b->m_CreationCountdown, 1);
            EXPECT_EQ(b->m_PointerX, 12.0f);
            EXPECT_EQ(b->m_PointerY, 34.0f);
            EXPECT_FLOAT_EQ(b->m_SliderValue, 0.25f);
            EXPECT_EQ(b->m_Alpha, 1.0f);
            EXPECT_EQ(b->m_OwnFade, 1.0f);
            EXPECT_EQ(b->m_ToolTip.m_State, RTOOLTIP_IDLE);
            EXPECT_STREQ(b->m_Text, "Start");
            EXPECT_FLOAT_EQ(b->m_GlowStep, 1.0f / 240.0f);
            // Only the range is checked, so the test does not depend on where in its cycle the
            // glow starts.
            EXPECT_LE(std::fabs(b->m_GlowPhase), std::numbers::pi_v<float>);
            // The slider's track is the laid-out box.
            EXPECT_FLOAT_EQ(b->m_SliderLeft, 100.0f);
            // Five letters of 8 pixels make the box 40 wide, so the track runs from 100 to 140.
            // One line is 20 high, which puts the bottom at 120.
            EXPECT_FLOAT_EQ(b->m_SliderRight, 140.0f);
            EXPECT_FLOAT_EQ(b->m_SliderBottom, 120.0f);
        }
    }

    // InitSprite takes the size from the picture in the slot instead of measuring text, so SetSlot
    // has to come first.
    TEST_F(BorderCreationTest, ASpriteBorderTakesItsSlotsSizeAndCentresWhenAligned)
    {
        SetSlot(40, 64, 32);
        cRBorder* b = m_Manager->NewBorder(&b);
        b->InitSprite(RBORDER_CLICKABLE, RBORDER2_SILENT, 40, 100, 200, 7.0f, 4);
        EXPECT_TRUE(Linked(b));
        EXPECT_EQ(b->m_BorderFlags, (uint32_t)(RBORDER_CLICKABLE | RBORDER_IN_USE | RBORDER_SPRITE | RBORDER_SNAP));
        EXPECT_EQ(b->m_BorderFlags2, (uint32_t)RBORDER2_SILENT);
        EXPECT_EQ(b->m_Width, 64.0f);
        EXPECT_EQ(b->m_SpriteWidth, 64.0f);
        EXPECT_EQ(b->m_Height, 32.0f);
        EXPECT_EQ(b->m_SpriteSlot, 40);
        EXPECT_EQ(b->m_SpriteBlend, 4);
        // The offset 7 is stored although alignment is off, and x stays at the requested 100.
        EXPECT_EQ(b->m_AlignX, 7.0f);
        EXPECT_EQ(b->m_Alignment, RBORDER_ALIGN_NONE);
        EXPECT_EQ(b->m_X, 100.0f);
        EXPECT_EQ(b->m_Y, 200.0f);
        EXPECT_EQ(b->m_CreationCountdown, 0);
        EXPECT_STREQ(b->m_SizingText, "0");
        EXPECT_EQ(b->m_SizingTextWidth, 0.0f);
        EXPECT_STREQ(b->m_Text, "");
        EXPECT_FLOAT_EQ(b->m_FrameColour.g, 0.6196f);
        EXPECT_EQ(b->m_Margin, 15.0f);
        EXPECT_EQ(b->m_Gap, 20.0f);
        EXPECT_EQ(b->m_FrameInset, 10.0f);
        // No caption to measure.
        EXPECT_TRUE(m_Host.m_Measured.empty());

        b->m_Alignment = RBORDER_ALIGN_CENTRE;
        // A changed alignment takes effect at the next Layout. Centred, x is 320 minus half of 64,
        // so 288. The stored offset 7 is not added here, whereas the centred text border in the
        // clamping test does use its offset.
        b->Layout();
        EXPECT_EQ(b->m_X, 320.0f - 32.0f);

        // Slots without a texture, or outside the table, show nothing and take no room.
        for (int slot : {41, -1, RSPRITE_REFERENCE_MAX})
        {
            cRBorder* empty = m_Manager->NewBorder(&empty);
            // The values -1 and RSPRITE_REFERENCE_MAX lie just outside the two ends of the table,
            // so the slot needs a range check before it serves as an index.
            empty->InitSprite(0, 0, slot, 100, 200, 0, 4);
            EXPECT_EQ(empty->m_Width, 0.0f);
            EXPECT_EQ(empty->m_Height, 0.0f);
        }
    }

    using BorderLayoutTest = BorderFixture;

    // Layout keeps a box its margin away from the side edges and moves the requested position
    // along with it. Eight letters at 12.5 are 100 wide, so the largest x is 640 - 20 - 100 = 520,
    // and a request for 600 is moved by -80. RBORDER_FREE_POSITION switches this off.
    TEST_F(BorderLayoutTest, ClampingKeepsTheBoxOnScreenAndMovesTheRequestWithIt)
    {
        struct Case
        {
            const char* m_Name;
            const char* m_Text;
            int m_Style;
            float m_X, m_Y;
            uint32_t m_Flags;
            int m_Alignment;
            float m_AlignX;
            float m_ScreenX, m_ScreenY;
        };
        // Style 2: 12.5 pixels a character, margin 20; style 1: 8 pixels, 20 a line, margin 20.
        const Case cases[] = {
            {"past the right edge", "ABCDEFGH", 2, 600, 100, 0, 0, 0, 520, 100},
            {"past the left edge", "AB", 1, 5, 100, 0, 0, 0, 20, 100},
            {"two lines near the bottom", "AB>CD", 1, 100, 470, 0, 0, 0, 100, 460},
            {"above the top", "AB", 1, 100, 5, 0, 0, 0, 100, 20},
            {"centred past the right", "ABCDEFGH", 2, 0, 100, 0, RBORDER_ALIGN_CENTRE, 300, 520, 100},
            {"free position", "ABCDEFGH", 2, 600, 470, RBORDER_FREE_POSITION, 0, 0, 600, 470},
            {"inside", "AB", 1, 300, 200, 0, 0, 0, 300, 200},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            cRBorder* b = nullptr;
            Text(&b, c.m_Text, c.m_Style, c.m_X, c.m_Y, c.m_Flags, 0, c.m_Alignment, c.m_AlignX);
            EXPECT_EQ(b->m_ScreenX, c.m_ScreenX);
            EXPECT_EQ(b->m_ScreenY, c.m_ScreenY);
            EXPECT_EQ(b->m_X, c.m_ScreenX);
            EXPECT_EQ(b->m_Y, c.m_ScreenY);
            // The distance the clamp pushed the box sideways. Centred with offset 300, the box
            // would start at 320 + 300 - 50 = 570 and is pushed to 520, so moveX is -50. The
            // offset becomes 250, and 320 + 250 - 50 gives 520 again at the next Layout.
            float moveX = b->m_ScreenX - (c.m_Alignment ? 320.0f + c.m_AlignX - b->m_Width / 2.0f : c.m_X);
            EXPECT_EQ(b->m_RequestX, c.m_X + moveX);
            // The offset moves even when the border is not aligned: the first case ends with an
            // offset of -80.
            EXPECT_EQ(b->m_AlignX, c.m_AlignX + moveX);
            EXPECT_EQ(b->m_RequestY, c.m_ScreenY);
            // Laid out again, it stays where it is.
            b->Layout();
            EXPECT_EQ(b->m_ScreenX, c.m_ScreenX);
            EXPECT_EQ(b->m_ScreenY, c.m_ScreenY);
            m_Manager->KillBorder(&b);
        }
    }

    // PlaceBelow sets the row from the other border and leaves the requested x alone. Which
    // margins and gaps count depends on whether a text border is involved.
    TEST_F(BorderLayoutTest, PlaceBelowStacksByHeightMarginsAndGaps)
    {
        SetSlot(9, 40, 30);
        cRBorder* top = nullptr;
        cRBorder* below = nullptr;
        Text(&top, "Top", 1, 100, 100);
        Text(&below, "Below", 1, 300, 300);
        // The sums below build on this height, so the test stops here if it is different.
        ASSERT_EQ(top->m_Height, 20.0f);
        below->PlaceBelow(top);
        // 52 is the upper border's height 20, both margins (20 + 20) and both gaps (-4 - 4).
        EXPECT_EQ(below->m_RequestY, 100.0f + 52.0f);
        EXPECT_EQ(below->m_Y, 152.0f);
        EXPECT_EQ(below->m_RequestX, 300.0f);

        cRBorder* picture = m_Manager->NewBorder(&picture);
        picture->InitSprite(0, 0, 9, 50, 50, 0, 4);
        cRBorder* second = m_Manager->NewBorder(&second);
        second->InitSprite(0, 0, 9, 50, 400, 0, 4);
        second->PlaceBelow(picture);
        // Between two sprites the margins of 15 are left out: 50 plus height 30 plus a single gap
        // of 20 gives 100.
        EXPECT_EQ(second->m_Y, 50.0f + 30.0f + 20.0f);
        EXPECT_EQ(second->m_RequestY, second->m_Y);

        // A sprite under a text border and a text border under a sprite use the text sum.
        second->PlaceBelow(top);
        // The upper border's gap, height and margin come first, then the sprite's gap and margin,
        // which gives 171.
        EXPECT_EQ(second->m_Y, 100.0f + (-4.0f) + 20.0f + 20.0f + 20.0f + 15.0f);
        below->PlaceBelow(picture);
        // The same sum with the roles swapped. The height is now the sprite's 30, as the sprite is
        // the upper one, and the result is 131.
        EXPECT_EQ(below->m_RequestY, 50.0f + 20.0f + (-4.0f) + 30.0f + 15.0f + 20.0f);
    }

    // The moved border takes over the other's row. Distances are measured between the boxes, so
    // alignment of either border must not leak into them beyond the one exception noted below.
    TEST_F(BorderLayoutTest, PlaceBesideKeepsTheRowAndLeavesTheGapBetweenTheBoxes)
    {
        // Style 1 boxes sit margin + margin + gap + gap = 32 pixels apart (margin 20, gap -4).
        struct Case
        {
            int m_OtherAlignment;
            int m_ThisAlignment;
        };
        const Case cases[] = {{0, 0}, {0, RBORDER_ALIGN_CENTRE}, {RBORDER_ALIGN_CENTRE, 0},
                              {RBORDER_ALIGN_CENTRE, RBORDER_ALIGN_CENTRE}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.m_OtherAlignment << " " << c.m_ThisAlignment);
            cRBorder* other = nullptr;
            cRBorder* b = nullptr;
            // An aligned border gets its x from the alignment: six letters of 8 are 48 wide, so it
            // starts at 320 - 24 = 296 instead of 280.
            Text(&other, "Middle", 1, c.m_OtherAlignment ? 0 : 280, 200, 0, 0, c.m_OtherAlignment, 0);
            Text(&b, "Side", 1, 10, 10, 0, 0, c.m_ThisAlignment, -200);
            b->PlaceRightOf(other);
            EXPECT_EQ(b->m_RequestY, 200.0f);
            EXPECT_EQ(b->m_Y, 200.0f);
            // Right of an aligned border the other's gap is not counted.
            EXPECT_FLOAT_EQ(b->m_X - (other->m_X + other->m_Width), c.m_OtherAlignment ? 36.0f : 32.0f);
            // Called on a border that already sits on the right, so the place must be worked out
            // from the other border, not from where this one was. On the left both gaps count in
            // all four cases.
            b->PlaceLeftOf(other);
            EXPECT_EQ(b->m_RequestY, 200.0f);
            EXPECT_FLOAT_EQ(other->m_X - (b->m_X + b->m_Width), 32.0f);
            // Runs while other and b are still in scope, because a kill writes null through the
            // addresses of the owners' variables.
            m_Manager->KillAll();
            Tick();
        }
    }

    // Checks the row and the side for a sprite, not the exact distance. The comparisons are
    // strict, so the boxes may not even touch.
    TEST_F(BorderLayoutTest, ASpritePlacedBesideATextBorderEndsUpOnThatSide)
    {
        SetSlot(9, 40, 30);
        for (int alignment : {RBORDER_ALIGN_NONE, RBORDER_ALIGN_CENTRE, RBORDER_ALIGN_RIGHT})
        {
            SCOPED_TRACE(alignment);
            cRBorder* other = nullptr;
            Text(&other, "Middle", 1, alignment ? 0 : 280, 200, 0, 0, alignment, alignment == RBORDER_ALIGN_RIGHT ? 30 : 0);
            cRBorder* sprite = m_Manager->NewBorder(&sprite);
            sprite->InitSprite(0, 0, 9, 10, 10, 0, 4);
            sprite->PlaceLeftOf(other);
            EXPECT_EQ(sprite->m_Y, 200.0f);
            EXPECT_LT(sprite->m_X + sprite->m_Width, other->m_X);
            sprite->PlaceRightOf(other);
            EXPECT_EQ(sprite->m_Y, 200.0f);
            EXPECT_GT(sprite->m_X, other->m_X + other->m_Width);
            m_Manager->KillAll();
            Tick();
        }
    }

    // CentreRow moves the visible borders that share a row by one common shift, so their spacing
    // stays as it was.
    TEST_F(BorderLayoutTest, CentreRowLeavesEqualSpaceLeftAndRightOfTheRow)
    {
        cRBorder* first = nullptr;
        cRBorder* middle = nullptr;
        cRBorder* last = nullptr;
        cRBorder* hidden = nullptr;
        cRBorder* elsewhere = nullptr;
        Text(&first, "Yes", 1, 40, 300);
        Text(&middle, "Maybe", 1, 0, 0, 0, 0, RBORDER_ALIGN_CENTRE, 0);
        Text(&last, "No way", 1, 0, 0);
        Text(&hidden, "Hidden", 1, 0, 300);
        Text(&elsewhere, "Other", 1, 40, 100);
        // The row is built off centre. The boxes are 24, 40 and 48 wide and start at 40, 96 and
        // 172: the first distance is 32, the second 36 because the middle one is aligned. The row
        // ends at 220.
        middle->PlaceRightOf(first);
        last->PlaceRightOf(middle);
        // It has the same y as the row, so being hidden is what must keep it out of the shift.
        hidden->Hide();
        float before[] = {first->m_X, middle->m_X, last->m_X};
        float hiddenX = hidden->m_X;
        float elsewhereX = elsewhere->m_X;

        // The row is named by its middle border here and by its first one further down; both must
        // lead to the same row.
        m_Manager->CentreRow(middle);
        float shift = first->m_X - before[0];
        EXPECT_GT(shift, 0.0f);
        // The shift is a whole number of pixels, which is why the two sides may differ by up to
        // one pixel below.
        EXPECT_EQ(shift, std::floor(shift));
        EXPECT_EQ(middle->m_X - before[1], shift);
        EXPECT_EQ(last->m_X - before[2], shift);
        float leftSpace = first->LeftEdge();
        float rightSpace = 640.0f - last->RightEdge();
        EXPECT_LE(std::fabs(leftSpace - rightSpace), 1.0f);
        EXPECT_EQ(hidden->m_X, hiddenX);
        EXPECT_EQ(elsewhere->m_X, elsewhereX);

        // Centred already: nothing moves.
        m_Manager->CentreRow(first);
        EXPECT_EQ(first->m_X, before[0] + shift);
    }

    // LinkGroup chains the borders through m_GroupNext in the order given, marks the first as head
    // and the rest as members, and ends the chain with null.
    TEST_F(BorderLayoutTest, LinkGroupMakesAHeadAndMembers)
    {
        cRBorder* a = nullptr;
        cRBorder* b = nullptr;
        cRBorder* c = nullptr;
        cRBorder* alone = nullptr;
        Text(&a, "A", 1, 10, 10);
        Text(&b, "B", 1, 10, 60);
        Text(&c, "C", 1, 10, 110);
        Text(&alone, "D", 1, 10, 160);
        m_Manager->LinkGroup({a, b, c});
        EXPECT_EQ(a->m_GroupNext, b);
        EXPECT_EQ(b->m_GroupNext, c);
        EXPECT_EQ(c->m_GroupNext, nullptr);
        EXPECT_EQ(a->m_BorderFlags2, (uint32_t)RBORDER2_GROUP_HEAD);
        EXPECT_EQ(b->m_BorderFlags2, (uint32_t)RBORDER2_GROUP_MEMBER);
        EXPECT_EQ(c->m_BorderFlags2, (uint32_t)RBORDER2_GROUP_MEMBER);
        m_Manager->LinkGroup({alone});
        // A group of one gets no head: its border is marked as a member with nothing after it.
        EXPECT_EQ(alone->m_BorderFlags2, (uint32_t)RBORDER2_GROUP_MEMBER);
        EXPECT_EQ(alone->m_GroupNext, nullptr);
    }

    using BorderTextTest = BorderFixture;

    // SetText changes the text the box is measured by and lays the border out again; the caption
    // in m_Text stays as it was.
    TEST_F(BorderTextTest, TheSizingTextSizesTheBoxWhileTheCaptionStays)
    {
        cRBorder* b = nullptr;
        Text(&b, "OK", 1, 100, 100);
        EXPECT_EQ(b->m_Width, 16.0f);
        b->SetText("Cancel later");
        EXPECT_EQ(b->m_Width, 96.0f);
        EXPECT_EQ(b->m_SizingTextWidth, 96.0f);
        EXPECT_STREQ(b->m_Text, "OK");
        EXPECT_EQ(m_Host.m_Measured.back(), "Cancel later");
        b->SetText("");
        EXPECT_EQ(b->m_SizingTextWidth, 0.0f);
        // An empty sizing text gives the width back to the caption: two letters of 8 pixels.
        EXPECT_EQ(b->m_Width, 16.0f);

        std::string longText(200, 'w');
        b->SetText(longText.c_str());
        // The text is cut to leave room for the terminator. Of 200 letters 127 remain, and the
        // width follows the cut text.
        EXPECT_EQ(strlen(b->m_SizingText), (size_t)RBORDER_SIZING_TEXT_SIZE - 1);
        EXPECT_EQ(b->m_Width, 127 * 8.0f);
    }

    // Layout turns a space into the line break mark '>' where the next word would pass the wrap
    // width. It edits m_Text in place, so a second Layout meets the breaks already made.
    TEST_F(BorderTextTest, AWrapWidthBreaksTheCaptionAtItsSpaces)
    {
        // Eight pixels a letter: ten letters to the line of 80.
        struct Case
        {
            const char* m_Text;
            float m_Wrap;
            const char* m_Laid;
        };
        // "three four" is exactly 80 pixels, so a line may fill the width completely. A word of
        // fourteen letters has no space to break at and stays whole, an existing '>' starts a new
        // line count, and a width of 0 turns wrapping off.
        const Case cases[] = {
            {"one two three four", 80, "one two>three four"},
            {"one two three four", 0, "one two three four"},
            {"abcdefghijklmn op", 80, "abcdefghijklmn>op"},
            {"one>two three four five", 80, "one>two three>four five"},
            {"a b c d e f g h i j k", 80, "a b c d e>f g h i j>k"},
            {"", 80, ""},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Text);
            cRBorder* b = nullptr;
            Text(&b, c.m_Text, 1, 100, 100);
            // Text has already laid the border out without wrapping, so the new width needs a
            // Layout of its own.
            b->m_WrapWidth = c.m_Wrap;
            b->Layout();
            EXPECT_STREQ(b->m_Text, c.m_Laid);
            // Laid out again, it stays.
            b->Layout();
            EXPECT_STREQ(b->m_Text, c.m_Laid);
            m_Manager->KillBorder(&b);
        }
        // A new border starts without a wrap width.
        cRBorder* b = nullptr;
        Text(&b, "one two three four", 1, 100, 100);
        EXPECT_EQ(b->m_WrapWidth, 0.0f);
    }

    // The digits go to the end of the caption. Zero still yields one digit, and the zero at the
    // end of 120 is kept.
    TEST_F(BorderTextTest, AppendNumberAddsItsDigitsWithinTheCaption)
    {
        struct Case
        {
            int m_Number;
            const char* m_Expected;
        };
        const Case cases[] = {{0, "Score 0"}, {120, "Score 120"}, {7, "Score 7"}, {9999999, "Score 9999999"}};
        for (const Case& c : cases)
        {
            cRBorder* b = nullptr;
            Text(&b, "Score ", 1, 100, 100);
            float width = b->m_Width;
            b->AppendNumber(c.m_Number);
            EXPECT_STREQ(b->m_Text, c.m_Expected);
            EXPECT_EQ(b->m_Width, width);   // not laid out
            m_Manager->KillBorder(&b);
        }

        // Leaves five free places, as the last one belongs to the terminator. Of 1234567 the
        // leading digits 12345 fit and 67 is dropped.
        std::string full(RBORDER_TEXT_SIZE - 6, 'a');
        cRBorder* b = nullptr;
        Text(&b, full.c_str(), 1, 100, 100, RBORDER_FREE_POSITION);
        b->AppendNumber(1234567);
        EXPECT_EQ(strlen(b->m_Text), (size_t)RBORDER_TEXT_SIZE - 1);
        EXPECT_EQ(std::string(b->m_Text).substr(full.size()), "12345");

        // A caption longer than the field is cut to it.
        std::string tooLong(RBORDER_TEXT_SIZE + 100, 'z');
        cRBorder* cut = nullptr;
        Text(&cut, tooLong.c_str(), 1, 100, 100, RBORDER_FREE_POSITION);
        EXPECT_EQ(strlen(cut->m_Text), (size_t)RBORDER_TEXT_SIZE - 1);
    }

    // CopyStyle takes over font, size, spacing and text colour and lays the border out itself, so
    // the caller needs no Layout.
    TEST_F(BorderTextTest, CopyStyleTakesTheLooksAndLaysOut)
    {
        cRBorder* big = nullptr;
        cRBorder* small = nullptr;
        Text(&big, "Big", 2, 100, 100);
        Text(&small, "Small", 54, 100, 200);
        small->CopyStyle(big);
        EXPECT_EQ(small->m_Font, big->m_Font);
        EXPECT_EQ(small->m_Size, 1.25f);
        EXPECT_EQ(small->m_Margin, 20.0f);
        EXPECT_EQ(small->m_Gap, 37.0f);
        EXPECT_FLOAT_EQ(small->m_TextColour.g, big->m_TextColour.g);
        // Five letters at 12.5 pixels make 62.5; at the size 0.25 of style 54 they took 12.5.
        EXPECT_FLOAT_EQ(small->m_Width, 5 * 12.5f);
    }

    TEST_F(BorderTextTest, HidingCountsAsLeavingForTheTooltip)
    {
        cRBorder* owner = nullptr;
        Text(&owner, "Owner", 1, 100, 100);
        // The field inside the parent is the tip's owner variable, so killing the tip nulls that
        // field.
        Text(&owner->m_ToolTip.m_Border, "Help", 12, 100, 150);
        // Kept aside because Hide empties the field.
        cRBorder* tip = owner->m_ToolTip.m_Border;
        owner->m_ToolTip.m_State = RTOOLTIP_SHOWN;
        owner->Hide();
        EXPECT_EQ(owner->m_Alpha, 0.0f);
        EXPECT_TRUE(owner->m_BorderFlags & RBORDER_HIDDEN);
        EXPECT_EQ(owner->m_ToolTip.m_State, RTOOLTIP_IDLE);
        EXPECT_EQ(owner->m_ToolTip.m_Border, nullptr);
        EXPECT_TRUE(tip->m_BorderFlags & RBORDER_DYING);
        owner->Show();
        EXPECT_EQ(owner->m_Alpha, 1.0f);
        EXPECT_EQ(owner->m_BorderFlags & RBORDER_HIDDEN, 0u);

        // While counting there is no tip border to kill, so the state is all that has to be reset.
        owner->m_ToolTip.m_State = RTOOLTIP_COUNTING;
        owner->Hide();
        EXPECT_EQ(owner->m_ToolTip.m_State, RTOOLTIP_IDLE);
    }
}
