/*
 * Drives borders through whole ticks on a fake host and checks what the player would see, hear and
 * click. A test makes a border with the fixture's Text, sets pointer, buttons or keys on
 * m_Host.m_Input, calls Tick, and then reads the border's flags and the sounds and draw entries
 * the host recorded. The recordings pile up over ticks, so tests that look at drawing clear
 * m_Host.m_Queue just before the tick they examine. Tests that loop over a table of cases kill
 * their borders and tick again, so that the next case starts clean. The last test watches the
 * manager's ring of stars, which lives and leaves with the border that started it.
 */
#include "core/RBorderManager.h"

#include "tests/game/BorderTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
    // Lets the opening fade finish before each test, because the hit test refuses every ordinary
    // border while the manager's m_FadeAlpha is below 1, and hovers and clicks would then do
    // nothing.
    class BorderTickTest : public BorderFixture
    {
    public:
        void SetUp() override
        {
            BorderFixture::SetUp();
            SettleFade();
        }

        // m_Pressed is replaced, while m_Held gathers buttons and keeps them. A test that needs
        // the button released must set m_Held to 0 itself.
        void Press(uint32_t buttons)
        {
            m_Host.m_Input.m_Pressed = buttons;
            m_Host.m_Input.m_Held |= buttons;
        }

        void PointerAt(float x, float y)
        {
            m_Host.m_Input.m_PointerX = x;
            m_Host.m_Input.m_PointerY = y;
        }

        // Counts since m_Sounds was last cleared, not per tick, so a result that stays at 1 proves
        // no second sound was played in between.
        int Sounds(int effect) const
        {
            int count = 0;
            for (auto& [e, frequency] : m_Host.m_Sounds)
                count += e == effect;
            return count;
        }

        // Keeps the order of the queue, so the pieces of a frame can be picked by index: 0 is the
        // first corner, 4 the middle, 8 the last corner. A negative slot matches any slot.
        std::vector<RecordedEntry> Entries(RecordedEntry::Kind kind, int slot = -1) const
        {
            std::vector<RecordedEntry> found;
            for (const RecordedEntry& e : m_Host.m_Queue)
                if (e.m_Kind == kind && (slot < 0 || e.m_Slot == slot))
                    found.push_back(e);
            return found;
        }
    };

    // "Play" in style 1 is 32 × 20 pixels at (304, 230): the pointer at (320, 240) is over it.
    TEST_F(BorderTickTest, AHoverButtonSoundsOnceBrightensGrowsAndTurnsWhenPressed)
    {
        // Each case walks one button through rest, hover, a quick leave and return, and a press.
        // The only difference between the cases is RBORDER_INSTANT, which removes the wait between
        // press and click.
        struct Case
        {
            uint32_t m_Flags;
            int m_ClickTick;   // ticks after the press at which the owner sees the click
        } cases[] = {{RBORDER_HOVER | RBORDER_CLICKABLE, 14}, {RBORDER_INSTANT | RBORDER_HOVER | RBORDER_CLICKABLE, 0}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Flags);
            m_Host.m_Sounds.clear();
            PointerAt(5, 5);
            cRBorder* play = nullptr;
            Text(&play, "Play", 1, 304, 230, c.m_Flags);
            for (int i = 0; i < 5; i++)
                Tick();
            // 0.8 is the brightness at rest. Lit, the button climbs to 1.0 over the ticks below
            // while its frame inset grows to m_Margin.
            EXPECT_NEAR(play->m_Brightness, 0.8f, 0.01f);
            PointerAt(320, 240);
            for (int i = 0; i < 60; i++)
                Tick();
            EXPECT_EQ(Sounds(RBORDER_SFX_HOVER), 1);
            EXPECT_TRUE(play->m_BorderFlags & RBORDER_LIT);
            EXPECT_NEAR(play->m_Brightness, 1.0f, 0.01f);
            EXPECT_NEAR(play->m_FrameInset, play->m_Margin, 0.1f);
            // Off and straight back: the frame has not settled, so no second sound.
            PointerAt(5, 5);
            // One tick off the button is enough to drop RBORDER_LIT but too short for the frame to
            // shrink back, and that keeps the hover sound from playing again.
            Tick();
            EXPECT_FALSE(play->m_BorderFlags & RBORDER_LIT);
            PointerAt(320, 240);
            Tick();
            EXPECT_EQ(Sounds(RBORDER_SFX_HOVER), 1);

            Press(RPAD_MOUSE_LEFT);
            Tick();
            // The sound comes in the tick of the press itself, even for the button whose click is
            // reported 14 ticks later.
            ASSERT_EQ(Sounds(RBORDER_SFX_CLICK), 1);
            for (auto& [effect, frequency] : m_Host.m_Sounds)
                if (effect == RBORDER_SFX_CLICK)
                {
                    // The playback frequency may vary from click to click, so the check takes a
                    // range: 27000 is allowed, 37000 is not.
                    EXPECT_GE(frequency, 27000);
                    EXPECT_LT(frequency, 37000);
                }
            // An instant button already shows the click after the press tick, which gives 0 and
            // skips the loop. Otherwise the loop counts ticks until the flag appears, and 30 ticks
            // without it leave -1.
            int seen = (play->m_BorderFlags & RBORDER_CLICKED) ? 0 : -1;
            float widest = 0.0f;
            for (int tick = 1; tick <= 30 && seen < 0; tick++)
            {
                Tick();
                widest = std::fmax(widest, std::fabs(play->m_PressAngle));
                if (play->m_BorderFlags & RBORDER_CLICKED)
                    seen = tick;
            }
            EXPECT_EQ(seen, c.m_ClickTick);
            // Only the delayed click leaves time for the turn. For the instant button the loop
            // never ran, so widest is still 0.
            if (c.m_ClickTick > 0)
            {
                EXPECT_GT(widest, 0.5f);
                // 0.5236 is π/6 rounded up in the fourth place, so a swing that just reaches π/6
                // still passes.
                EXPECT_LE(widest, 0.5236f);
            }
            m_Manager->KillBorder(&play);
            for (int i = 0; i < 10; i++)
                Tick();
            // Press left the mouse button in m_Held, and without this the next case would begin
            // with it still down.
            m_Host.m_Input.m_Held = 0;
        }
    }

    // Return works as a click when the caption is exactly "OK" and the button has a shortcut set.
    // "OKAY" does not count, nor does "OK" without a shortcut. The shortcut key itself works under
    // any caption.
    TEST_F(BorderTickTest, TheShortcutKeyAndReturnOnAnOkButtonClick)
    {
        struct Case
        {
            const char* m_Caption;
            bool m_HasShortcut;
            int m_Key;
            bool m_Clicked;
        } cases[] = {
            {"Go", true, 'g', true},
            {"Go", true, 'h', false},
            {"Go", true, RKEY_RETURN, false},
            {"OK", true, RKEY_RETURN, true},
            {"OK", false, RKEY_RETURN, false},
            {"OKAY", true, RKEY_RETURN, false},
        };
        PointerAt(5, 5);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_Caption) + " " + std::to_string(c.m_Key));
            cRBorder* button = nullptr;
            Text(&button, c.m_Caption, 1, 300, 300, RBORDER_INSTANT | RBORDER_CLICKABLE);
            if (c.m_HasShortcut)
                button->SetShortcut('g');
            // The button gets one tick of life before the key arrives. It is RBORDER_INSTANT, so
            // the click can be read right after the next tick.
            Tick();
            m_Host.m_Input.m_Key = c.m_Key;
            Tick();
            EXPECT_EQ((button->m_BorderFlags & RBORDER_CLICKED) != 0, c.m_Clicked);
            m_Manager->KillBorder(&button);
            Tick();
        }
    }

    // Presses near the left end of the track, drags to a share of its width and reads the value
    // while the button is still held. In the second case 0.7 × 4 + 0.5 is 3.3, whose whole part 3
    // gives 3 / 4 = 0.75.
    TEST_F(BorderTickTest, ASliderFollowsThePointerAndSnapsToItsSteps)
    {
        struct Case
        {
            // The number of steps the track is divided into. With 0 the value follows the pointer
            // without snapping.
            float m_Steps;
            float m_At;          // share of the track the pointer is dragged to
            bool m_Locked;
            float m_Value;
        } cases[] = {
            {4, 0.6f, false, 0.5f},   // whole part of 0.6 × 4 + 0.5 is 2
            {4, 0.7f, false, 0.75f},
            {0, 0.6f, false, 0.6f},
            {0, 1.5f, false, 1.0f},   // dragged past the end while held
            {4, 0.6f, true, 0.25f},   // locked: the value stays
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_At);
            cRBorder* slider = nullptr;
            Text(&slider, "MMMMMMMMMM", 1, 200, 200, RBORDER_SLIDER, c.m_Locked ? RBORDER2_SLIDER_LOCKED : 0);
            slider->m_SliderSteps = c.m_Steps;
            Tick();
            float left = slider->m_SliderLeft;
            float width = slider->m_SliderRight - slider->m_SliderLeft;
            // Ten characters of 8 pixels. The share times this width places the pointer, so 0.6
            // puts it 48 pixels from the left end.
            ASSERT_EQ(width, 80.0f);
            // One pixel inside the track, because the drag has to begin on the slider. After that
            // the pointer may leave it, as the 1.5 case does by going to 120 pixels.
            PointerAt(left + 1, 205);
            Press(RPAD_MOUSE_LEFT);
            Tick();
            // A locked slider never enters the drag, which is why it keeps the 0.25 it had before
            // the press; the test sets no value of its own.
            EXPECT_EQ((slider->m_BorderFlags & RBORDER_DRAGGING) != 0, !c.m_Locked);
            PointerAt(left + width * c.m_At, 205);
            Tick();
            Tick();
            EXPECT_FLOAT_EQ(slider->m_SliderValue, c.m_Value);
            // Letting go ends the drag at the next tick, not at once, so the flag is read after
            // one more Tick.
            m_Host.m_Input.m_Held = 0;
            Tick();
            EXPECT_FALSE(slider->m_BorderFlags & RBORDER_DRAGGING);
            m_Manager->KillBorder(&slider);
            Tick();
        }
    }

    // Between a press and its delayed click the manager remembers the pressed border in
    // m_ClickBorder. Until that click is delivered, hovering or pressing another border must
    // change nothing.
    TEST_F(BorderTickTest, WhileAClickWaitsNoOtherBorderLightsOrTakesClicks)
    {
        cRBorder* first = nullptr;
        cRBorder* second = nullptr;
        Text(&first, "First", 1, 100, 100, RBORDER_HOVER | RBORDER_CLICKABLE);
        Text(&second, "Second", 1, 300, 300, RBORDER_HOVER | RBORDER_CLICKABLE);
        Tick();
        PointerAt(110, 105);
        Tick();
        Press(RPAD_MOUSE_LEFT);
        Tick();
        // The rest of the test means something only while the click is waiting, so this stops it
        // if the press did not land on the first button.
        ASSERT_TRUE(m_Manager->ClickPending());
        m_Host.m_Input.m_Held = 0;
        PointerAt(310, 305);
        // Five ticks fit well inside the 14 that a button with these flags waits for its click, so
        // every press here falls into the waiting time.
        for (int i = 0; i < 5; i++)
        {
            Press(RPAD_MOUSE_LEFT);
            Tick();
            EXPECT_FALSE(second->m_BorderFlags & (RBORDER_POINTER_OVER | RBORDER_LIT));
        }
        EXPECT_EQ(m_Manager->m_ClickBorder, first);
    }

    // The pointer is not moved here. The border is placed where the fixture's pointer already
    // rests, since these events go to the border under it.
    TEST_F(BorderTickTest, WheelAndRightButtonEventsOnlyForTheBorderThatAsks)
    {
        struct Case
        {
            uint32_t m_Flags, m_Flags2;
            // Above 0 is a turn up, below 0 a turn down. The second case turns down over a border
            // that asked for up, and must report nothing.
            float m_Wheel;
            uint32_t m_Released;
            uint32_t m_Event2;
        } cases[] = {
            {0, RBORDER2_WANTS_WHEEL_UP, 1.0f, 0, RBORDER2_WHEEL_UP},
            {0, RBORDER2_WANTS_WHEEL_UP, -1.0f, 0, 0},
            {0, RBORDER2_WANTS_WHEEL_DOWN, -1.0f, 0, RBORDER2_WHEEL_DOWN},
            {0, RBORDER2_WANTS_RIGHT_RELEASE, 0.0f, RPAD_MOUSE_RIGHT, RBORDER2_RIGHT_RELEASED},
            {0, 0, 1.0f, RPAD_MOUSE_RIGHT, 0},
        };
        for (const Case& c : cases)
        {
            cRBorder* border = nullptr;
            Text(&border, "Wheel", 1, 300, 230, c.m_Flags, c.m_Flags2);
            Tick();
            m_Host.m_Input.m_Wheel = c.m_Wheel;
            m_Host.m_Input.m_Released = c.m_Released;
            Tick();
            // m_BorderFlags2 also holds the RBORDER2_WANTS flags the border was made with, so the
            // mask keeps just the three event bits for the comparison.
            EXPECT_EQ(border->m_BorderFlags2 & (RBORDER2_WHEEL_UP | RBORDER2_WHEEL_DOWN | RBORDER2_RIGHT_RELEASED),
                      c.m_Event2);
            m_Manager->KillBorder(&border);
            Tick();
        }
    }

    // Each condition is switched on alone and taken back before the next, so a refusal can have
    // one cause only.
    TEST_F(BorderTickTest, TheHitTestRefusesDuringTheRippleAFadeOrAHiddenPointer)
    {
        cRBorder* border = nullptr;
        Text(&border, "Here", 1, 300, 230);
        Tick();
        EXPECT_TRUE(border->MouseOver());
        m_Host.m_Ripple = true;
        EXPECT_FALSE(border->MouseOver());
        m_Host.m_Ripple = false;
        // MouseOver is called directly with no tick in between, so the test changes the manager's
        // own m_Input instead of the host's.
        m_Manager->m_Input.m_PointerVisible = 0;
        EXPECT_FALSE(border->MouseOver());
        m_Manager->m_Input.m_PointerVisible = 1;
        // The fade must be complete: 0.99 is already enough to refuse the pointer.
        m_Manager->m_FadeAlpha = 0.99f;
        EXPECT_FALSE(border->MouseOver());
        // This flag overrules the fade, which is still at 0.99 here.
        border->m_BorderFlags |= RBORDER_ALWAYS_OVER;
        EXPECT_TRUE(border->MouseOver());
        m_Manager->m_FadeAlpha = 1.0f;
        border->m_BorderFlags &= ~RBORDER_ALWAYS_OVER;
        // Once a circle is set it replaces the box, so the pointer misses although it is still
        // over the caption. The second circle, centred on (325, 245), is about 7.1 pixels from the
        // pointer at (320, 240) and so within its radius of 10.
        border->SetCircle(0, 0, 10);
        EXPECT_FALSE(border->MouseOver());
        border->SetCircle(325, 245, 10);
        EXPECT_TRUE(border->MouseOver());
    }

    TEST_F(BorderTickTest, ACaptionIsQueuedOverItsFrameAndPanel)
    {
        PointerAt(5, 5);
        cRBorder* button = nullptr;
        Text(&button, "Start", 1, 200, 200, RBORDER_CLICKABLE);
        Tick();
        // The first tick's entries are dropped and the second tick is examined, so each piece is
        // counted once.
        m_Host.m_Queue.clear();
        Tick();
        auto text = Entries(RecordedEntry::TEXT);
        auto glare = Entries(RecordedEntry::GRADIENT, RBORDER_SLOT_GLARE);
        auto frame = Entries(RecordedEntry::SPRITE, RBORDER_SLOT_FRAME);
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0].m_Text, "Start");
        EXPECT_EQ(text[0].m_Layer, RBORDER_LAYER);
        ASSERT_EQ(glare.size(), 9u);
        ASSERT_EQ(frame.size(), 9u);
        // The caption comes before the frame in the queue, so it is drawn on top.
        auto firstOf = [this](RecordedEntry::Kind kind) {
            for (size_t i = 0; i < m_Host.m_Queue.size(); i++)
                if (m_Host.m_Queue[i].m_Kind == kind)
                    return i;
            // A kind that was never queued counts as coming after everything, so a missing caption
            // fails the comparisons below.
            return m_Host.m_Queue.size();
        };
        EXPECT_LT(firstOf(RecordedEntry::TEXT), firstOf(RecordedEntry::GRADIENT));
        EXPECT_LT(firstOf(RecordedEntry::TEXT), firstOf(RecordedEntry::SPRITE));
        for (const RecordedEntry& e : glare)
        {
            EXPECT_EQ(e.m_Blend, 33);
            EXPECT_EQ(e.m_Layer, RBORDER_LAYER);
        }
        // The middle panel carries the shine on every corner, the corner pieces only inside.
        float a = button->m_FrameColour.a * 0.72f;
        // The nine pieces come row by row, so index 4 is the middle one. Its four corners share
        // one strength, 0.97 of the frame's alpha.
        const RecordedEntry& middle = glare[4];
        for (const cRColour& corner : middle.m_Corners)
            EXPECT_NEAR(corner.a, 0.97f * a, 1e-4f);
        // Corner 0 of the first piece is its outer corner and corner 2 the one that touches the
        // middle panel, so the shine runs out to nothing at the edge.
        EXPECT_EQ(glare[0].m_Corners[0].a, 0.0f);
        EXPECT_NEAR(glare[0].m_Corners[2].a, 0.97f * a, 1e-4f);
        // The frame runs from an inset outside the box to an inset past it.
        float inset = button->m_FrameInset;
        // The whole frame is two insets wider than the box. With an inset of 6, a box from 200 to
        // 240 would have its frame from 194 to 246.
        EXPECT_FLOAT_EQ(frame[0].m_X, button->m_ScreenX - inset);
        EXPECT_FLOAT_EQ(frame[8].m_X + frame[8].m_Width, button->m_ScreenX + button->m_Width + inset);
        // The picture is read from 0.001 to 0.999, a hair inside its edges.
        EXPECT_FLOAT_EQ(frame[0].m_U0, 0.001f);
        EXPECT_FLOAT_EQ(frame[8].m_U1, 0.999f);
        for (const RecordedEntry& e : frame)
        {
            EXPECT_EQ(e.m_Blend, 4);
            EXPECT_NEAR(e.m_Colour.a, a, 1e-5f);
        }
    }

    // A clickable border gets the filled picture and a plain one the hollow picture.
    // RBORDER2_HOLLOW forces the hollow picture with one piece fewer and no glare, and
    // RBORDER2_OWN_FRAME brings back a frame that RBORDER_NO_FRAME had removed.
    TEST_F(BorderTickTest, FramePictureAndPiecesFollowTheKindOfBorder)
    {
        struct Case
        {
            uint32_t m_Flags, m_Flags2;
            int m_FrameSlot;
            size_t m_Pieces;
            size_t m_Glare;
        } cases[] = {
            {RBORDER_CLICKABLE, 0, RBORDER_SLOT_FRAME, 9, 9},
            {0, 0, RBORDER_SLOT_HOLLOW, 9, 9},
            {RBORDER_CLICKABLE, RBORDER2_HOLLOW, RBORDER_SLOT_HOLLOW, 8, 0},
            {RBORDER_CLICKABLE, RBORDER2_NO_GLARE, RBORDER_SLOT_FRAME, 9, 0},
            {RBORDER_NO_FRAME, 0, -1, 0, 0},
            {RBORDER_NO_FRAME, RBORDER2_OWN_FRAME, RBORDER_SLOT_FRAME, 9, 9},
        };
        PointerAt(5, 5);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Flags | c.m_Flags2);
            cRBorder* border = nullptr;
            Text(&border, "Frame", 1, 200, 200, c.m_Flags, c.m_Flags2);
            Tick();
            m_Host.m_Queue.clear();
            Tick();
            // Adding up both pictures and then checking the expected one shows that no piece came
            // from the wrong picture.
            size_t frames = Entries(RecordedEntry::SPRITE, RBORDER_SLOT_FRAME).size() +
                            Entries(RecordedEntry::SPRITE, RBORDER_SLOT_HOLLOW).size();
            EXPECT_EQ(frames, c.m_Pieces);
            // The -1 of the frameless case must not reach Entries, which would take it as any slot
            // and count every sprite.
            if (c.m_FrameSlot >= 0)
            {
                EXPECT_EQ(Entries(RecordedEntry::SPRITE, c.m_FrameSlot).size(), c.m_Pieces);
            }
            EXPECT_EQ(Entries(RecordedEntry::GRADIENT, RBORDER_SLOT_GLARE).size(), c.m_Glare);
            m_Manager->KillBorder(&border);
            Tick();
        }
    }

    // The locked picture replaces the usual one unless RBORDER_LOCKED_PLAIN is set as well, and a
    // value of 0 queues no fill at all.
    TEST_F(BorderTickTest, ASliderFillEndsAtItsValue)
    {
        struct Case
        {
            float m_Value;
            uint32_t m_Flags, m_Flags2;
            int m_Slot;
        } cases[] = {
            {0.5f, RBORDER_SLIDER, 0, RBORDER_SLOT_SLIDER},
            {0.25f, RBORDER_SLIDER, RBORDER2_SLIDER_LOCKED, RBORDER_SLOT_SLIDER_LOCKED},
            {0.25f, RBORDER_SLIDER | RBORDER_LOCKED_PLAIN, RBORDER2_SLIDER_LOCKED, RBORDER_SLOT_SLIDER},
            {0.0f, RBORDER_SLIDER, 0, -1},
        };
        PointerAt(5, 5);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Value);
            cRBorder* slider = nullptr;
            Text(&slider, "MMMMMMMMMM", 1, 200, 200, c.m_Flags, c.m_Flags2);
            // Written straight into the border with the pointer far away, so no drag takes part
            // and the drawing alone is tested.
            slider->m_SliderValue = c.m_Value;
            Tick();
            m_Host.m_Queue.clear();
            Tick();
            size_t fills = Entries(RecordedEntry::SPRITE, RBORDER_SLOT_SLIDER).size() +
                           Entries(RecordedEntry::SPRITE, RBORDER_SLOT_SLIDER_LOCKED).size();
            if (c.m_Slot < 0)
            {
                EXPECT_EQ(fills, 0u);
            }
            else
            {
                auto fill = Entries(RecordedEntry::SPRITE, c.m_Slot);
                ASSERT_EQ(fill.size(), 9u);
                float inset = slider->m_FrameInset;
                // Piece 1 is the middle of the top row, and its right end marks the value: at 0.25
                // the fill stops 20 pixels into the 80 pixel track.
                EXPECT_FLOAT_EQ(fill[1].m_X + fill[1].m_Width, slider->m_ScreenX + 80.0f * c.m_Value);
                // The end piece past that mark shrinks with the value too, so a low value gets a
                // narrow end: at 0.25 it is a quarter of the inset wide.
                EXPECT_FLOAT_EQ(fill[2].m_Width, inset * c.m_Value);
                EXPECT_EQ(fill[0].m_Blend, 4);
            }
            m_Manager->KillBorder(&slider);
            Tick();
        }
    }

    // A set button's progress: the bar is drawn to its share in the plain picture, a press
    // on it clicks the button and moves no bar, and a share outside 0 to 1 is held to it.
    TEST_F(BorderTickTest, AProgressBarShowsItsShareAndTheButtonStillClicks)
    {
        // The share is limited before it is stored: 1.7 is drawn and kept as 1.0, and -0.5 as 0.0,
        // which queues no fill.
        struct Case
        {
            float m_Share;
            float m_Drawn;       // the share the fill ends at; 0 for no fill
        } cases[] = {{0.33f, 0.33f}, {1.0f, 1.0f}, {1.7f, 1.0f}, {-0.5f, 0.0f}, {0.0f, 0.0f}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Share);
            PointerAt(5, 5);
            cRBorder* button = nullptr;
            Text(&button, "MMMMMMMMMM", 1, 200, 200, RBORDER_HOVER | RBORDER_CLICKABLE);
            RBorderShowBar(button, c.m_Share);
            Tick();
            m_Host.m_Queue.clear();
            Tick();
            auto fill = Entries(RecordedEntry::SPRITE, RBORDER_SLOT_SLIDER);
            EXPECT_TRUE(Entries(RecordedEntry::SPRITE, RBORDER_SLOT_SLIDER_LOCKED).empty());
            if (c.m_Drawn == 0.0f)
                EXPECT_TRUE(fill.empty());
            else
            {
                ASSERT_EQ(fill.size(), 9u);
                // For a share of 0.33 the fill ends 26.4 pixels into the button's 80.
                EXPECT_FLOAT_EQ(fill[1].m_X + fill[1].m_Width, button->m_ScreenX + 80.0f * c.m_Drawn);
            }

            PointerAt(button->m_ScreenX + 2, button->m_ScreenY + 5);
            Tick();
            Press(RPAD_MOUSE_LEFT);
            Tick();
            // The pointer travels to 70 of 80 pixels with the mouse button still held. A real
            // slider would follow to 0.875, so an unchanged value at the end shows that the bar
            // cannot be dragged.
            PointerAt(button->m_ScreenX + 70, button->m_ScreenY + 5);
            bool clicked = false;
            // The button is not RBORDER_INSTANT, so its click arrives some ticks after the press.
            // Thirty ticks are more than the wait needs.
            for (int tick = 0; tick < 30 && !clicked; tick++)
            {
                Tick();
                clicked = (button->m_BorderFlags & RBORDER_CLICKED) != 0;
            }
            EXPECT_TRUE(clicked);
            EXPECT_FALSE(button->m_BorderFlags & RBORDER_DRAGGING);
            EXPECT_FLOAT_EQ(button->m_SliderValue, c.m_Drawn);
            m_Host.m_Input.m_Held = 0;
            m_Manager->KillBorder(&button);
            for (int i = 0; i < 10; i++)
                Tick();
        }
    }

    TEST_F(BorderTickTest, AnInactiveGoldCaptionIsGreyAtItsStrongestChannel)
    {
        cRBorder* label = nullptr;
        Text(&label, "Gold", 1, 200, 200, RBORDER_INACTIVE);
        // Brightness moves towards its target over many ticks, so the test lets it come down to
        // the 0.3 of an inactive border before it reads the colour.
        for (int i = 0; i < 40; i++)
            Tick();
        m_Host.m_Queue.clear();
        Tick();
        auto text = Entries(RecordedEntry::TEXT);
        ASSERT_EQ(text.size(), 1u);
        EXPECT_NEAR(label->m_Brightness, 0.3f, 0.01f);
        // Grey takes the strongest channel times the brightness: 1 × 0.3 for gold, and the same
        // number then goes into green and blue.
        EXPECT_FLOAT_EQ(text[0].m_Colour.r, label->m_Brightness);   // gold's red is 1
        EXPECT_FLOAT_EQ(text[0].m_Colour.g, text[0].m_Colour.r);
        EXPECT_FLOAT_EQ(text[0].m_Colour.b, text[0].m_Colour.r);
    }

    // Nine hollow pieces in all means that one border draws the frame for the whole group and the
    // others draw none.
    TEST_F(BorderTickTest, AGroupShowsOneFrameRoundAllItsMembers)
    {
        PointerAt(5, 5);
        cRBorder* a = nullptr;
        cRBorder* b = nullptr;
        cRBorder* c = nullptr;
        Text(&a, "One", 1, 100, 100);
        Text(&b, "Two", 1, 100, 150);
        Text(&c, "Three", 1, 200, 200);
        m_Manager->LinkGroup({a, b, c});
        Tick();
        m_Host.m_Queue.clear();
        Tick();
        auto frame = Entries(RecordedEntry::SPRITE, RBORDER_SLOT_HOLLOW);
        ASSERT_EQ(frame.size(), 9u);
        // The inset is that of the first border in the list, and it is used on all four sides,
        // also at the far corner that belongs to the third border.
        float inset = a->m_FrameInset;
        EXPECT_FLOAT_EQ(frame[0].m_X, 100.0f - inset);
        EXPECT_FLOAT_EQ(frame[0].m_Y, 100.0f - inset);
        EXPECT_FLOAT_EQ(frame[8].m_X + frame[8].m_Width, c->m_ScreenX + c->m_Width + inset);
        EXPECT_FLOAT_EQ(frame[8].m_Y + frame[8].m_Height, c->m_ScreenY + c->m_Height + inset);
    }

    // A dialog's question heads its group: the frame round the group and its buttons is the
    // filled panel, which covers the screen's borders behind the dialog.
    TEST_F(BorderTickTest, AGroupHoldingAButtonIsFramedAsAPanel)
    {
        PointerAt(5, 5);
        cRBorder* question = nullptr;
        cRBorder* yes = nullptr;
        Text(&question, "Leave?", 1, 100, 100);
        Text(&yes, "Yes", 1, 100, 150, RBORDER_HOVER | RBORDER_CLICKABLE);
        m_Manager->LinkGroup({question, yes});
        Tick();
        m_Host.m_Queue.clear();
        Tick();
        // Alone, the question would get the hollow picture, since it cannot be clicked. The button
        // in its group is what changes the choice.
        EXPECT_TRUE(Entries(RecordedEntry::SPRITE, RBORDER_SLOT_HOLLOW).empty());
        auto frame = Entries(RecordedEntry::SPRITE, RBORDER_SLOT_FRAME);
        ASSERT_EQ(frame.size(), 9u) << "one frame, the head's, round both";
        EXPECT_FLOAT_EQ(frame[0].m_X, 100.0f - question->m_FrameInset);
    }

    TEST_F(BorderTickTest, NothingIsDrawnInATickThatWillNotBeShown)
    {
        cRBorder* border = nullptr;
        Text(&border, "Quiet", 1, 200, 200, RBORDER_CLICKABLE, RBORDER2_DARKEN);
        Tick();
        m_Host.m_Queue.clear();
        // The border still ticks while printing is off but queues no pieces. Switching it back on
        // is enough for the next tick to draw again, with no other call.
        gPrintEnabled = 0;
        Tick();
        EXPECT_TRUE(Entries(RecordedEntry::SPRITE).empty());
        EXPECT_TRUE(Entries(RecordedEntry::GRADIENT).empty());
        gPrintEnabled = 1;
        Tick();
        auto darken = Entries(RecordedEntry::QUAD, RBORDER_SLOT_BLACK);
        ASSERT_EQ(darken.size(), 1u);
        // Queued last, so it lies under everything of the border.
        EXPECT_EQ(m_Host.m_Queue.back().m_Kind, RecordedEntry::QUAD);
        EXPECT_FLOAT_EQ(darken[0].m_Width, 642.0f);
    }

    // Each push hides what is showing at that moment and remembers it under its own level, and a
    // pop shows just those borders again. RBORDER_PERMANENT ones stay visible throughout.
    TEST_F(BorderTickTest, PushAndPopHideAndShowByLevel)
    {
        cRBorder* back = nullptr;
        cRBorder* keep = nullptr;
        cRBorder* first = nullptr;
        cRBorder* second = nullptr;
        Text(&back, "Back", 1, 10, 10);
        Text(&keep, "Keep", 1, 10, 50, RBORDER_PERMANENT);
        EXPECT_EQ(m_Manager->PushModal(), 1);
        EXPECT_TRUE(back->m_BorderFlags & RBORDER_HIDDEN);
        EXPECT_FALSE(keep->m_BorderFlags & RBORDER_HIDDEN);
        Text(&first, "First", 1, 10, 100);
        // The result is the new depth. This push hides "First", while "Back" stays in the care of
        // the first level.
        EXPECT_EQ(m_Manager->PushModal(), 2);
        EXPECT_TRUE(first->m_BorderFlags & RBORDER_HIDDEN);
        Text(&second, "Second", 1, 10, 150);
        m_Manager->PopModal();
        EXPECT_FALSE(first->m_BorderFlags & RBORDER_HIDDEN);
        // "Back" was hidden by the first push, so it has to wait for the second pop.
        EXPECT_TRUE(back->m_BorderFlags & RBORDER_HIDDEN);
        EXPECT_FALSE(second->m_BorderFlags & RBORDER_HIDDEN);   // the dialog's own
        m_Manager->PopModal();
        EXPECT_FALSE(back->m_BorderFlags & RBORDER_HIDDEN);
        EXPECT_EQ(m_Manager->m_Stack.m_EntryCount, 0);
        // One pop too many must leave the level count at 0 and not take it below.
        m_Manager->PopModal();
        EXPECT_EQ(m_Manager->m_Stack.m_LevelCount, 0);
    }

    // Pushes with more visible borders than the stack can remember. A border is hidden only if it
    // got an entry, because a pop could not bring back one that was never noted.
    TEST_F(BorderTickTest, APushBeyondTheStackLeavesTheRestShownAndSaysSo)
    {
        LogCapture log;
        // Sized once at the start, because each border is given the address of its element.
        // Growing the vector later would move the elements and leave those addresses stale.
        std::vector<cRBorder*> owners(250, nullptr);
        for (int i = 0; i < 250; i++)
            Text(&owners[i], "B", 1, 10, 10);
        m_Manager->PushModal();
        int hidden = 0;
        for (cRBorder* b : owners)
            hidden += (b->m_BorderFlags & RBORDER_HIDDEN) != 0;
        // This needs more borders than the stack has entries, so raising RBORDER_STACK_MAX to 250
        // or above means making more borders here as well.
        EXPECT_EQ(hidden, RBORDER_STACK_MAX);
        EXPECT_NE(log.Text().find("Run out of Modal Stack entries - Increase RBORDER_STACK_MAX"), std::string::npos);
        m_Manager->PopModal();
        for (cRBorder* b : owners)
            EXPECT_FALSE(b->m_BorderFlags & RBORDER_HIDDEN);
    }

    // In these cases the count goes from 2 for small sprites to 3, and even 200 × 200 gets no more
    // than 3.
    TEST_F(BorderTickTest, SparkleCountFollowsTheSizeAndTheyTwinkleOnlyWhileLit)
    {
        struct Case
        {
            int m_Width, m_Height;
            int m_Count;
        } cases[] = {{40, 20, 2}, {100, 40, 3}, {200, 200, 3}, {10, 10, 2}};
        PointerAt(5, 5);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Width);
            // The slot's size is set before InitSprite, which works out the sparkle count from it
            // straight away; the count is checked with no tick in between.
            SetSlot(40, c.m_Width, c.m_Height);
            cRBorder* border = m_Manager->NewBorder(&border);
            border->InitSprite(RBORDER_HAS_SPARKLES, 0, 40, 100, 100, 0, 4);
            EXPECT_EQ(border->m_Sparkle.m_State, 1);
            EXPECT_EQ(border->m_Sparkle.m_Count, c.m_Count);
            m_Host.m_Queue.clear();
            for (int i = 0; i < 300; i++)
                Tick();
            // The sparkles are switched on from the start, yet 300 ticks without RBORDER_LIT draw
            // none of them.
            EXPECT_TRUE(Entries(RecordedEntry::SPRITE, RBORDER_SLOT_TWINKLE).empty());
            border->m_BorderFlags |= RBORDER_LIT;
            for (int i = 0; i < 300; i++)
                Tick();
            auto twinkles = Entries(RecordedEntry::SPRITE, RBORDER_SLOT_TWINKLE);
            ASSERT_FALSE(twinkles.empty());
            for (const RecordedEntry& e : twinkles)
            {
                EXPECT_EQ(e.m_Blend, 10);
                // The centre of a twinkle has to lie within the sprite's width, while its edges
                // may reach past it.
                EXPECT_GE(e.m_X + e.m_Width / 2, 100.0f);
                EXPECT_LE(e.m_X + e.m_Width / 2, 100.0f + c.m_Width);
            }
            m_Manager->KillBorder(&border);
            Tick();
        }
    }

    // Follows m_State and the tip's own fade tick by tick, from the wait through the fade in to
    // the fade out after the pointer leaves.
    TEST_F(BorderTickTest, ATooltipShowsAboveAfterTwoSecondsAndFadesBothWays)
    {
        cRBorder* owner = nullptr;
        Text(&owner, "Help", 1, 300, 230, RBORDER_HOVER | RBORDER_CLICKABLE);
        owner->SetToolTip("Explains", RTOOLTIP_ABOVE, nullptr);
        Tick();
        int shownAt = -1;
        for (int tick = 1; tick <= 200 && shownAt < 0; tick++)
        {
            Tick();
            if (owner->m_ToolTip.m_State == RTOOLTIP_SHOWN)
                shownAt = tick;
        }
        // Two seconds come to 120 ticks, with one tick of tolerance for where the count begins.
        EXPECT_NEAR(shownAt, 120, 1);
        EXPECT_EQ(m_Host.m_ToolTipsShown, 1);
        // Kept in a local pointer because the owner's pointer is cleared when the tip goes, and
        // the last check still has to look at that border.
        cRBorder* tip = owner->m_ToolTip.m_Border;
        ASSERT_NE(tip, nullptr);
        EXPECT_STREQ(tip->m_Text, "Explains");
        // Screen y grows downwards, so the tip lies above when its lower edge has a smaller y than
        // the owner's upper edge.
        EXPECT_LT(tip->m_ScreenY + tip->m_Height, owner->m_ScreenY);
        int opaqueAt = -1;
        for (int tick = 1; tick <= 30 && opaqueAt < 0; tick++)
        {
            Tick();
            if (tip->m_OwnFade >= 1.0f)
                opaqueAt = tick;
        }
        // Twelve ticks for the full fade is a step of about 1/12 per tick, and the way out takes
        // about as long.
        EXPECT_NEAR(opaqueAt, 12, 1);
        PointerAt(5, 5);
        int goneAt = -1;
        for (int tick = 1; tick <= 30 && goneAt < 0; tick++)
        {
            Tick();
            if (owner->m_ToolTip.m_State == RTOOLTIP_IDLE)
                goneAt = tick;
        }
        EXPECT_NEAR(goneAt, 12, 2);
        EXPECT_EQ(owner->m_ToolTip.m_Border, nullptr);
        // The owner lets go of the tip first, and the border is free for reuse only after one more
        // tick.
        Tick();
        EXPECT_TRUE(tip->IsFree());
    }

    // A press on the third tick either brings the tip at once, when the border does not take that
    // button as a click, or counts as the border's own click.
    TEST_F(BorderTickTest, TooltipsWithoutAPlaceOrOnClicksBehaveAsAsked)
    {
        struct Case
        {
            uint32_t m_Options;
            uint32_t m_Press;       // pressed on the third tick
            uint32_t m_Flags;
            // In the fourth case the click on tick 3 restarts the count of 120, which gives 123
            // and a range of 122 to 124. With RTOOLTIP_KEEP_ON_CLICK the click leaves the count
            // alone, so the range starts at 120.
            int m_First, m_Last;    // the tick it shows in, or -1 for never
        } cases[] = {
            {RTOOLTIP_KEEP_ON_CLICK, 0, 0, -1, -1},                       // no place: nothing
            {RTOOLTIP_BELOW, RPAD_MOUSE_MIDDLE, 0, 3, 3},                 // due at once
            {RTOOLTIP_BELOW, RPAD_MOUSE_LEFT, 0, 3, 3},                   // not left-clickable
            // The click closes it and the count starts again.
            {RTOOLTIP_BELOW, RPAD_MOUSE_LEFT, RBORDER_INSTANT | RBORDER_CLICKABLE, 122, 124},
            {RTOOLTIP_BELOW | RTOOLTIP_KEEP_ON_CLICK, RPAD_MOUSE_LEFT, RBORDER_INSTANT | RBORDER_CLICKABLE, 120, 122},
            {RTOOLTIP_AT_POINTER, 0, 0, 120, 122},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_Options);
            cRBorder* owner = nullptr;
            Text(&owner, "Help", 1, 300, 230, c.m_Flags);
            owner->SetToolTip("Explains", c.m_Options, nullptr);
            int shownAt = -1;
            // The loop runs to tick 125, just past the latest tick any case allows.
            for (int tick = 1; tick <= 125 && shownAt < 0; tick++)
            {
                if (tick == 3)
                    Press(c.m_Press);
                Tick();
                m_Host.m_Input.m_Held = 0;
                if (owner->m_ToolTip.m_State == RTOOLTIP_SHOWN)
                    shownAt = tick;
            }
            // Both limits are -1 for the case that shows nothing, so together they hold only if
            // shownAt was never set.
            EXPECT_GE(shownAt, c.m_First);
            EXPECT_LE(shownAt, c.m_Last);
            if (c.m_First < 0)
            {
                EXPECT_EQ(owner->m_ToolTip.m_Border, nullptr);
            }
            if (c.m_Options & RTOOLTIP_AT_POINTER)
            {
                ASSERT_NE(owner->m_ToolTip.m_Border, nullptr);
                // The pointer rests at y 240, and the tip is asked for 64 pixels below it.
                EXPECT_FLOAT_EQ(owner->m_ToolTip.m_Border->m_RequestY, 240.0f + 64.0f);
            }
            // KillAll takes the tip along with its owner, and the two ticks let both go before the
            // next case makes its border.
            m_Manager->KillAll();
            Tick();
            Tick();
        }
    }

    // The first text never appears for an inactive owner. Without a second text nothing is shown,
    // and a screen state of 20 holds back even the second one.
    TEST_F(BorderTickTest, AnInactiveOwnerShowsItsSecondTextOrNothing)
    {
        struct Case
        {
            const char* m_Second;
            int m_ScreenState;
            const char* m_Shown;   // null: nothing
        } cases[] = {
            {"Locked for now", 0, "Locked for now"},
            {"Locked for now", 20, nullptr},
            {nullptr, 0, nullptr},
        };
        for (const Case& c : cases)
        {
            m_Host.m_ScreenState = c.m_ScreenState;
            cRBorder* owner = nullptr;
            Text(&owner, "Help", 1, 300, 230, RBORDER_INACTIVE);
            owner->SetToolTip("Explains", RTOOLTIP_BELOW, c.m_Second);
            // Skips the wait of two seconds, so two ticks are enough to tell whether a tip
            // appears.
            owner->ShowToolTipNow();
            Tick();
            Tick();
            if (c.m_Shown)
            {
                ASSERT_NE(owner->m_ToolTip.m_Border, nullptr);
                EXPECT_STREQ(owner->m_ToolTip.m_Border->m_Text, c.m_Shown);
            }
            else
                EXPECT_EQ(owner->m_ToolTip.m_Border, nullptr);
            m_Manager->KillAll();
            Tick();
            Tick();
        }
    }
}

namespace
{
    using OrbitRingTest = BorderFixture;

    // Follows the ring from its start with the border, through the flight outwards, to the end
    // after the border is killed. This suite uses BorderFixture directly, so SettleFade is not
    // called first.
    TEST_F(OrbitRingTest, OneStarPerLevelFliesOutAndLeavesWhenItsBorderGoes)
    {
        // Set before the border is made, because making it starts the ring, and the items are
        // checked before any tick. The four values give four items.
        m_Host.m_Progress = {0x02, 0x01, 0x00, 0x03};
        m_Host.m_CurrentLevel = 1;
        cRBorder* title = nullptr;
        Text(&title, "Levels", 1, 200, 200, 0, RBORDER2_ORBIT_A);
        cROrbitRing& ring = m_Manager->m_OrbitRing;
        EXPECT_EQ(ring.m_State, RORBIT_RUNNING);
        ASSERT_EQ(ring.m_ItemCount, 4);
        EXPECT_TRUE(Linked(&ring));
        // One sprite per level, in the order of m_Progress. 0x02 and 0x03 both give 77, so the
        // 0x01 bit makes no difference once 0x02 is set.
        const int slots[] = {77, 86, 90, 77};
        for (int i = 0; i < 4; i++)
        {
            EXPECT_EQ(ring.m_Items[i].m_SpriteSlot, slots[i]);
            // Only the star of m_CurrentLevel, index 1 here, pulses.
            EXPECT_EQ(ring.m_Items[i].m_PulseAmount, i == 1 ? 10.0f : 0.0f);
            EXPECT_EQ(ring.m_Items[i].m_Owner, title);
        }
        for (int i = 0; i < 150; i++)
            Tick();
        // After 150 ticks the star has all but reached its orbit, which is wider than it is high,
        // so the two radii are checked separately.
        EXPECT_NEAR(ring.m_Items[0].m_RadiusX, 300.8f, 0.5f);
        EXPECT_NEAR(ring.m_Items[0].m_RadiusY, 139.2f, 0.5f);
        m_Host.m_Queue.clear();
        Tick();
        int stars = 0, shines = 0;
        for (const RecordedEntry& e : m_Host.m_Queue)
        {
            stars += e.m_Kind == RecordedEntry::SPRITE && (e.m_Slot == 77 || e.m_Slot == 86 || e.m_Slot == 90);
            // Every star is drawn with a second sprite from slot 167, which makes four of each in
            // one tick.
            shines += e.m_Kind == RecordedEntry::SPRITE && e.m_Slot == 167;
        }
        EXPECT_EQ(stars, 4);
        EXPECT_EQ(shines, 4);

        // The change shows at once, without a tick: the stars give up their owner, which is going
        // away, and get a target radius far outside the orbit, 516.48 against about 301.
        m_Manager->KillBorder(&title);
        EXPECT_EQ(ring.m_State, RORBIT_LEAVING);
        EXPECT_EQ(ring.m_Items[0].m_Owner, nullptr);
        EXPECT_FLOAT_EQ(ring.m_Items[0].m_TargetRadiusX, 516.48f);
        int offAt = -1;
        for (int tick = 1; tick <= 200 && offAt < 0; tick++)
        {
            Tick();
            if (ring.m_State == RORBIT_OFF)
                offAt = tick;
        }
        EXPECT_NEAR(offAt, 120, 2);
        // Once it is off, the ring takes itself out of the tick list, so the last tick below must
        // queue no shine.
        EXPECT_FALSE(Linked(&ring));
        m_Host.m_Queue.clear();
        Tick();
        for (const RecordedEntry& e : m_Host.m_Queue)
            EXPECT_NE(e.m_Slot, 167);
    }
}
