/*
 * Runs the on-screen boxes that hold captions, sprites, sliders and buttons: it places them, reads
 * the pointer for them, eases their look and queues their drawing. InitText or InitSprite fills a
 * slot and links it into the host's node list, after which Process does one tick: fades and kills,
 * then Interact, Ease, Layout, DrawCaption and Draw. Input turns into event bits in the two flag
 * words, set at once or handed to the manager as a delayed click. The boxes share the manager's
 * input, printer, fade and pending click. Positions are in a 640 by 480 screen, and the steps are
 * per tick.
 */
#include "core/RBorder.h"

#include "core/RBorderManager.h"
#include "gdx/RSprite.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"
#include "shell/RString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#define RBORDER_PRESS_STEP 0.04902f   // 1/20.4: the press turn lasts about 20 ticks
// Added once a tick without the manager's divisor, so a full turn of 2 pi takes about 1508 ticks.
#define RBORDER_GLOW_STEP (1.0f / 240.0f)
// From clear to full in 27 ticks when the manager's divisor is 1, and in 54 when it is 2.
#define RBORDER_FADE_STEP (1.0f / 27.0f)
#define RBORDER_SCREEN_WIDTH 640.0f
#define RBORDER_SCREEN_HEIGHT 480.0f
#define RBORDER_SCREEN_CENTRE 320.0f

namespace
{
    // The palette the style table picks from; StyleColourValue turns an entry into numbers.
    enum StyleColour
    {
        COLOUR_NONE,     // left as the owner set it
        COLOUR_GOLD,
        COLOUR_YELLOW,
        COLOUR_SILVER,
        COLOUR_WHITE,
        COLOUR_TEAL,
        COLOUR_BLUE,
        COLOUR_CREAM,
        COLOUR_PLAYER,   // the tooltip frame, tinted after the current player's character
    };

    // One row of the look table. ApplyStyle finds a row by m_Code and not by its position, so
    // codes may have gaps and rows may stand in any order, but a code used twice would give the
    // first row.
    struct cBorderStyle
    {
        int m_Code;
        int m_Font;
        float m_Size;
        // The inset of the frame at rest. Hovering eases it to m_Margin, so a row with a margin
        // above its frame size swells under the pointer.
        float m_FrameSize;
        // Does double duty: the inset of a highlighted frame, and the distance Layout keeps
        // between the box and the screen edge.
        float m_Margin;
        // Extra space used by the Place methods. It adds to the margins there, so a negative gap
        // pulls neighbours closer together.
        float m_Gap;
        StyleColour m_TextColour;
        StyleColour m_FrameColour;
        // Goes into the frame colour's alpha, so it has no effect in a row whose frame colour is
        // COLOUR_NONE.
        float m_FrameAlpha;
        uint32_t m_Flags;
        uint32_t m_Flags2;
    };

    // Font 2 is a slot without a font: those styles show no caption.
    const cBorderStyle kStyles[] = {
        {0, 0, 0.7f, 16, 16, 5, COLOUR_GOLD, COLOUR_YELLOW, 1, 0, 0},
        {1, 0, 0.8f, 12, 20, -4, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {2, 0, 1.25f, 12, 20, 37, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {3, 0, 0.3f, 6, 9, 0, COLOUR_WHITE, COLOUR_NONE, 1, 0, 0},
        {4, 2, 1.25f, 8, 11, 18, COLOUR_WHITE, COLOUR_BLUE, 0.8f, 0, 0},
        {5, 0, 0.45f, 10, 13, 18, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {6, 0, 0.35f, 10, 13, 18, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {7, 0, 0.68f, 13, 18, -3, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {8, 0, 0.88f, 13, 18, -3, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {9, 0, 0.52f, 13, 18, -3, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {10, 0, 0.7f, 0, 0, 0, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {11, 1, 0.74f, 13, 18, -3, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {12, 0, 0.342857f, 10, 13, 23, COLOUR_CREAM, COLOUR_PLAYER, 1, 0, 0},
        {13, 0, 0.25f, 10, 13, 23, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {14, 0, 0.7f, 13, 18, 2, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {15, 0, 0.6f, 8, 12, -3, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {16, 0, 0.5f, 10, 17, -4, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {17, 0, 1.0f, 7, 10, 13, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {18, 0, 0.45f, 5, 9, -3, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {19, 0, 0.7f, 10, 18, -3, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {20, 2, 1.25f, 8, 11, 18, COLOUR_WHITE, COLOUR_BLUE, 0.8f, 0, 0},
        {21, 0, 0.8f, 8, 12, -3, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {22, 0, 1.1f, 7, 10, 3, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {23, 0, 0.72f, 7, 11, -2, COLOUR_GOLD, COLOUR_YELLOW, 1, 0, 0},
        {24, 0, 0.8f, 9, 13, -5, COLOUR_GOLD, COLOUR_YELLOW, 1, 0, 0},
        {25, 0, 0.8f, 9, 13, 0, COLOUR_GOLD, COLOUR_YELLOW, 1, 0, 0},
        {26, 0, 0.8f, 9, 13, 12, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {27, 2, 1.25f, 1, 11, 1, COLOUR_WHITE, COLOUR_WHITE, 0.8f, RBORDER_NO_FRAME, 0},
        {28, 0, 1.25f, 16, 20, 60, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {29, 0, 0.9f, 8, 12, -2, COLOUR_GOLD, COLOUR_YELLOW, 1, 0, 0},
        {30, 0, 1.08f, 9.6f, 14.4f, -2.4f, COLOUR_GOLD, COLOUR_YELLOW, 1, 0, 0},
        {31, 0, 1.1f, 12, 20, -4, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {32, 0, 0.9f, 8, 12, -2, COLOUR_GOLD, COLOUR_YELLOW, 1, 0, 0},
        {33, 0, 1.2f, 16, 24, 80, COLOUR_GOLD, COLOUR_YELLOW, 1, 0, 0},
        {34, 1, 1.3f, 16, 16, 5, COLOUR_WHITE, COLOUR_YELLOW, 1, RBORDER_NO_FRAME,
         RBORDER2_SHADOW | RBORDER2_BEAT_PULSE},
        {35, 0, 0.85f, 10, 18, -4, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {36, 0, 0.4f, 7, 7, 0, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {37, 0, 1.1f, 7, 10, 8, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {38, 0, 0.82f, 12, 20, -4, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {39, 0, 1.0f, 12, 20, -4, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {40, 0, 1.25f, 7, 10, 8, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {41, 0, 1.25f, 7, 10, 8, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {42, 0, 0.65f, 6, 8, 1, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {43, 0, 0.64f, 6, 10, 0, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {44, 0, 0.8f, 7, 10, 1, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {45, 0, 1.1f, 8, 12, 1, COLOUR_GOLD, COLOUR_YELLOW, 1, 0, 0},
        {46, 0, 0.4f, 8, 12, -1, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {47, 0, 0.72f, 9, 13, -2, COLOUR_GOLD, COLOUR_TEAL, 1, 0, 0},
        {48, 1, 1.0f, 11, 15, 0, COLOUR_WHITE, COLOUR_TEAL, 1, 0, 0},
        {50, 2, 2.0f, 8, 11, 18, COLOUR_WHITE, COLOUR_BLUE, 0.9f, 0, 0},
        {51, 0, 0.8f, 16, 16, 5, COLOUR_GOLD, COLOUR_YELLOW, 1, 0, 0},
        {52, 0, 0.4f, 4, 7, 0, COLOUR_WHITE, COLOUR_TEAL, 1, 0, 0},
        {53, 1, 0.7f, 12, 20, -4, COLOUR_YELLOW, COLOUR_TEAL, 1, 0, 0},
        {54, 0, 0.25f, 5, 8, -1, COLOUR_SILVER, COLOUR_TEAL, 1, 0, 0},
        {11111, 0, 1.25f, 12, 18, 2, COLOUR_GOLD, COLOUR_YELLOW, 1, 0, 0},
    };

    // Returns false for COLOUR_NONE, leaving the colour alone.
    bool StyleColourValue(StyleColour which, float alpha, int playerCharacter, cRColour* colour)
    {
        switch (which)
        {
        case COLOUR_NONE: return false;
        case COLOUR_GOLD: colour->SetRGBA(1.0f, 1.0f, 0.1835f, alpha); break;
        case COLOUR_YELLOW: colour->SetRGBA(0.8902f, 0.8902f, 0.1412f, alpha); break;
        case COLOUR_SILVER: colour->SetRGBA(0.6322f, 0.9075f, 0.8718f, alpha); break;
        case COLOUR_WHITE: colour->SetRGBA(1.0f, 1.0f, 1.0f, alpha); break;
        case COLOUR_TEAL: colour->SetRGBA(0.2118f, 0.6196f, 0.5922f, alpha); break;
        case COLOUR_BLUE: colour->SetRGBA(0.0f, 0.1f, 1.0f, alpha); break;
        case COLOUR_CREAM: colour->SetRGBA(1.0f, 1.0f, 0.8667f, alpha); break;
        // Character 0 gets a stronger yellow through less blue; the other characters share the
        // paler one.
        case COLOUR_PLAYER:
            colour->SetRGBA(0.7922f, 0.8157f, playerCharacter == 0 ? 0.1961f : 0.6667f, alpha);
            break;
        }
        return true;
    }
}

bool cRBorder::IsNone() const
{
    // The manager's m_None is recognised by its address alone. The Init, Place and text methods
    // turn back on it, so callers can use it without a test of their own.
    return this == &m_Manager->m_None;
}

void cRBorder::Link()
{
    m_Manager->m_Host->NodeList()->AddAfter(this, m_Manager);
}

void cRBorder::Free()
{
    // The OK button of a box killed while editing goes with it.
    if (m_Edit.m_OkButton)
        m_Manager->KillBorder(&m_Edit.m_OkButton);
    // The note shown while editing is killed along with the button, since this box holds the
    // pointers to both.
    if (m_Edit.m_Note)
        m_Manager->KillBorder(&m_Edit.m_Note);
    // m_Flags is the list node's own word, not m_BorderFlags. The test lets Free run on a box that
    // is no longer in the list.
    if (m_Flags & RBOD_LINKED)
        m_Manager->m_Host->NodeList()->Remove(this);
    CloseToolTip();
    // Clearing both words drops RBORDER_IN_USE along with any dying, fading or drag bit, so
    // nothing of the old box carries over to the slot's next use.
    m_BorderFlags = 0;
    m_BorderFlags2 = 0;
}

namespace
{
    constexpr float kPi = std::numbers::pi_v<float>;
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

    // The slot split of the frame pictures: corners, edges and the middle.
    const float kGridSplit[4] = {0.001f, 0.25f, 0.75f, 0.999f};

    // A 3 × 3 grid of a slot between the column edges xs and the row edges ys.
    void QueueGrid(const cRBorderPrint& print, int slot, const float xs[4], const float ys[4], const cRColour& colour,
                   int blend, bool skipCentre)
    {
        // Corners keep their size while edges and middle stretch. With xs of 90, 100, 300 and 310
        // the left column is 10 wide and shows the slot from 0.001 to 0.25, and the middle one
        // stretches 0.25 to 0.75 over 200.
        for (int row = 0; row < 3; row++)
            for (int column = 0; column < 3; column++)
            {
                if (skipCentre && row == 1 && column == 1)
                    continue;
                print.m_QueueSprite(slot, xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row],
                                    RBORDER_LAYER, colour, kGridSplit[column], kGridSplit[row], kGridSplit[column + 1],
                                    kGridSplit[row + 1], blend, 0.0f, 0);
            }
    }

    // The glow round a box, its corners the given size.
    void QueueGlow(const cRBorderPrint& print, float x, float y, float width, float height, float corner, float alpha)
    {
        // The corner size is laid outside the box, so a larger corner spreads the glow outward and
        // leaves the middle cell exactly on the box.
        const float xs[4] = {x - corner, x, x + width, x + width + corner};
        const float ys[4] = {y - corner, y, y + height, y + height + corner};
        QueueGrid(print, RBORDER_SLOT_GLOW, xs, ys, cRColour(1.0f, 1.0f, 1.0f, alpha), 17, false);
    }
}

int RBorderClickFrequency()
{
    // Varies the pitch so repeated clicks do not sound alike: a draw of 16384 gives 32000 and a
    // draw of 0 gives 27000.
    return (int)(32000.0f + (float)(Rrand() - 16384) * 0.30517578f);
}

int RBorderBeepFrequency()
{
    // As for the click but with half the spread: a draw of 16384 gives 20000 and a draw of 0 gives
    // 17500.
    return (int)(20000.0f + (float)(Rrand() - 16384) * 0.15258789f);
}

bool cRBorder::MouseOver() const
{
    const cRBorderManager* manager = m_Manager;
    const cRBorderInput& input = manager->m_Input;
    // These two come first and beat even RBORDER_ALWAYS_OVER: no box is under the pointer during a
    // ripple or while the pointer is hidden.
    if (manager->m_Host->RippleRunning() || !input.m_PointerVisible)
        return false;
    if (m_BorderFlags & RBORDER_ALWAYS_OVER)
        return true;
    // The fade must have reached exactly 1, so boxes do not react while the screen is still fading
    // in or out.
    if ((m_BorderFlags2 & RBORDER2_UNHOVERABLE) || manager->ClickPending() || manager->m_ClickCooldown > 0 ||
        manager->m_FadeAlpha != 1.0f)
        return false;
    float px = input.m_PointerX;
    float py = input.m_PointerY;
    // A circle replaces the rectangle altogether, so the drag and inset rules below do not apply
    // to it.
    if (m_BorderFlags & RBORDER_CIRCLE)
        return std::hypot(px - m_CircleX, py - m_CircleY) < m_CircleRadius;
    // A drag under way keeps the box hovered when the pointer slides off it, so the slider goes on
    // following the pointer.
    if ((m_BorderFlags & RBORDER_DRAGGING) || (m_BorderFlags2 & RBORDER2_RIGHT_DRAGGING))
        return true;
    // The hit inset trims the left and top edges only; right and bottom stay at the sprite's full
    // size.
    if (IsSprite())
        return m_ScreenX + m_SpriteHitInset < px && px < m_ScreenX + m_Width && m_ScreenY + m_SpriteHitInset < py &&
               py < m_ScreenY + m_Height;
    // The target inset is used, not the eased one, so the hit area changes at once. In style 1 the
    // pointer must come within 12 of the box to light a hover button but must go 20 away to leave
    // it, which stops flicker at the edge.
    float t = m_TargetInset;
    return m_ScreenX - t < px && px < m_ScreenX + m_Width + t && m_ScreenY - t < py && py < m_ScreenY + m_Height + t &&
           !manager->IsDragging();
}

void cRBorder::Process()
{
    cRBorderManager* manager = m_Manager;
    // A frozen manager stops the box entirely: it neither moves nor queues any drawing in this
    // tick.
    if (manager->m_Frozen)
        return;
    // The flags as the tick begins, so an event raised in this tick shows as a difference between
    // the two words.
    m_PreviousFlags = m_BorderFlags;
    m_PreviousFlags2 = m_BorderFlags2;
    // Has to be earned again each tick in Interact, so a hidden or fading box does not keep it.
    m_BorderFlags &= ~RBORDER_POINTER_OVER;
    // Scales the fades, the press turn and the easing. Wobble, glow phase and pulse step by whole
    // amounts regardless of it.
    float divisor = manager->m_Divisor;
    // Taken again here, before Interact reads the pointer, because DrawCaption may have changed
    // the box's position and size after the last Layout.
    if ((m_BorderFlags & RBORDER_SLIDER) || (m_BorderFlags2 & RBORDER2_RIGHT_SLIDER))
    {
        m_SliderLeft = m_X;
        m_SliderRight = m_X + m_Width;
        m_SliderTop = m_Y;
        m_SliderBottom = m_Y + m_Height;
    }
    m_OwnFade = std::clamp(m_OwnFade + m_OwnFadeSpeed / divisor, 0.0f, 1.0f);
    if (IsFree())
    {
        // Left linked when the walk would not let it go; it goes now.
        Free();
        return;
    }
    // A kill takes effect here, in the box's own tick. A box still on the manager's stack is
    // logged and then freed all the same.
    if (m_BorderFlags & RBORDER_DYING)
    {
        m_BorderFlags &= ~RBORDER_DYING;
        if (manager->m_Stack.Contains(this))
            RShellLog("*** BorderManager Error Can't Kill Border on Stack!\n");
        // Nothing after Free may use the box as live, hence the return straight after it.
        Free();
        return;
    }

    if (IsSprite())
    {
        // fmod keeps the sign of its first operand, so a negative wobble speed gives a negative
        // angle, which the next step lifts back into 0 to 2 pi.
        m_WobbleAngle = std::fmod(m_WobbleAngle + m_WobbleSpeed, kTwoPi);
        if (m_WobbleAngle < 0.0f)
            m_WobbleAngle += kTwoPi;
        // The small addition keeps a wobbling sprite's value off exactly 0 when the angle is 0,
        // while a sprite with no speed gets a plain 0 there.
        m_Wobble = std::sin(m_WobbleAngle) * 0.4188f + (m_WobbleSpeed != 0.0f ? 0.0001f : 0.0f);
    }
    if (m_BorderFlags2 & (RBORDER2_STAR | RBORDER2_FILM_STRIP))
    {
        m_GlowPhase += m_GlowStep;
        if (m_GlowPhase > kTwoPi)
            m_GlowPhase -= kTwoPi;
    }
    // A box on its way out takes no input. Whoever sets the flag must set a step as well, since
    // ResetCommon leaves it at 0 and the box would then never go. With a step of 0.25 and a
    // divisor of 1 the value is 1.0 after four ticks, which is not yet past the limit, and the
    // fifth frees the box.
    if (m_BorderFlags & RBORDER_FADING_OUT)
    {
        m_FadeKillValue += m_FadeKillStep / divisor;
        if (m_FadeKillValue > 1.0f)
        {
            Free();
            return;
        }
    }
    else if (m_BorderFlags & RBORDER_HIDDEN)
        return;
    else
        Interact();

    // Common part.
    if (m_BorderFlags & RBORDER_INACTIVE)
    {
        // Repeated each tick, so a box made inactive in the middle of a drag lets go and dims,
        // whatever Interact left behind.
        m_BorderFlags &= ~RBORDER_DRAGGING;
        m_BorderFlags2 &= ~RBORDER2_RIGHT_DRAGGING;
        SetHighlightLow();
    }
    // Locking ends a drag already under way; Interact refuses to start a new one.
    if (m_BorderFlags2 & RBORDER2_SLIDER_LOCKED)
    {
        m_BorderFlags &= ~RBORDER_DRAGGING;
        m_BorderFlags2 &= ~RBORDER2_RIGHT_DRAGGING;
    }
    Ease();
    if ((m_BorderFlags & RBORDER_TEXT_ENTRY) && manager->m_Input.m_PointerVisible)
        EditText();
    m_Sparkle.Process();
    ToolTipProcess();
    // A value of 0 means no turn is running, so a press is started by setting it above 0. The sine
    // carries the angle from 0 up to 0.5236, which is pi / 6, and back; past 1 the value returns
    // to 0 and the angle to exactly 0, which ends the queued turns.
    if (m_PressValue != 0.0f && m_PressStep != 0.0f)
    {
        m_PressValue += m_PressStep / divisor;
        if (m_PressValue > 1.0f)
            m_PressValue = 0.0f;
        m_PressAngle = std::sin(m_PressValue * kPi) * 0.5236f;
    }
    // Comes after all input and easing and before the drawing, which reads the screen position set
    // here.
    Layout();

    // Tested again because a hidden box that is fading out gets this far; other hidden boxes have
    // already returned.
    if (!(m_BorderFlags & RBORDER_HIDDEN))
    {
        // The caption goes first because it sets the width and height that Draw puts the frame
        // round.
        if (!IsSprite())
            DrawCaption();
        Draw();
    }
    // InitText starts this at 1, so pointer movement before or during the first full tick does not
    // count for a new box. A hidden box returns earlier and keeps its countdown until it is shown.
    if (m_CreationCountdown > 0)
    {
        m_CreationCountdown--;
        m_BorderFlags &= ~RBORDER_POINTER_MOVED;
    }
    // Kept for the comparison in the next tick's Interact, which reads the same input slot.
    m_PointerX = gInputSlots[0].m_PointerX;
    m_PointerY = gInputSlots[0].m_PointerY;
}

void cRBorder::Interact()
{
    cRBorderManager* manager = m_Manager;
    // While a click waits to be delivered no box reacts, so a second click cannot overtake it.
    if (manager->ClickPending())
        return;
    const cRBorderInput& input = manager->m_Input;
    // An inactive box still reports that the pointer is over it, but raises no click, drag or
    // sound.
    if (m_BorderFlags & RBORDER_INACTIVE)
    {
        m_ExtraTarget = 0.0f;
        if (MouseOver())
            m_BorderFlags |= RBORDER_POINTER_OVER;
        return;
    }
    if ((m_BorderFlags & RBORDER_LIT) || (m_BorderFlags2 & RBORDER2_FULL_BRIGHT))
        m_IdleBrightness = 1.0f;
    // Raised on any movement, wherever the pointer is. Outside the creation countdown the bit
    // stays set until someone else clears it.
    if ((m_BorderFlags & RBORDER_WATCH_POINTER) && m_CreationCountdown == 0 &&
        (gInputSlots[0].m_PointerX != m_PointerX || gInputSlots[0].m_PointerY != m_PointerY))
        m_BorderFlags |= RBORDER_POINTER_MOVED;

    // An instant box gets its event bit within this tick; others go through the manager, which
    // keeps one pending click for all boxes.
    auto click = [this, manager](uint32_t event) {
        if (m_BorderFlags & RBORDER_INSTANT)
            m_BorderFlags |= event;
        else
            manager->DelayClick(this, event, 0);
    };
    // The click sound belongs to hover boxes that are not silent. The tooltip closes either way
    // unless it is marked to stay.
    auto soundAndToolTip = [this, manager](bool sound) {
        if (sound && (m_BorderFlags & RBORDER_HOVER) && !(m_BorderFlags2 & RBORDER2_SILENT))
            manager->m_Host->PlaySound(RBORDER_SFX_CLICK, RBorderClickFrequency());
        if (!(m_ToolTip.m_Options & RTOOLTIP_KEEP_ON_CLICK))
            CloseToolTip();
    };

    // Shortcuts work without the pointer being over the box, but not during a screen fade or while
    // another click waits.
    if ((m_BorderFlags & RBORDER_HAS_SHORTCUT) && input.m_PointerVisible && !manager->ClickPending() &&
        manager->m_FadeState == RBORDER_FADE_IDLE)
    {
        // A box whose caption is exactly OK also answers to Return, whatever its own shortcut key
        // is. The match is case-sensitive.
        bool okByReturn = !IsSprite() && strcmp(m_Text, "OK") == 0 && input.m_Key == RKEY_RETURN;
        // The test against RKEY_NONE matters: without it a box with no shortcut key would fire in
        // each tick in which no key is pressed.
        if ((input.m_Key != RKEY_NONE && input.m_Key == m_ShortcutKey) || okByReturn)
        {
            CloseToolTip();
            manager->m_Host->PlaySound(RBORDER_SFX_HOVER, 0);
            click(RBORDER_CLICKED);
        }
    }

    if (MouseOver())
    {
        m_BorderFlags |= RBORDER_POINTER_OVER;
        // One routine serves both buttons, given the flag word and bit that hold the drag. The
        // press starts it, holding updates the value, and the release ends it with the value of
        // the last held tick.
        auto drag = [this, &input](uint32_t& word, uint32_t draggingBit, uint32_t button) {
            if ((input.m_Pressed & button) && !(m_BorderFlags2 & RBORDER2_SLIDER_LOCKED))
                word |= draggingBit;
            if (!(word & draggingBit))
                return;
            if (!(input.m_Held & button))
            {
                word &= ~draggingBit;
                return;
            }
            // With the slider from 100 to 300 and the pointer at 160 the value is 0.3; with 4
            // steps it becomes floor(1.2 + 0.5) / 4 = 0.25. A slider of no width gives 0 instead
            // of dividing by zero, and a pointer beyond either end is held to 0 or 1.
            float span = m_SliderRight - m_SliderLeft;
            float value = span > 0.0f ? (input.m_PointerX - m_SliderLeft) / span : 0.0f;
            value = std::clamp(value, 0.0f, 1.0f);
            if (m_SliderSteps != 0.0f)
                value = std::floor(value * m_SliderSteps + 0.5f) / m_SliderSteps;
            m_SliderValue = value;
        };
        if (m_BorderFlags & RBORDER_SLIDER)
            drag(m_BorderFlags, RBORDER_DRAGGING, RPAD_MOUSE_LEFT);
        if (m_BorderFlags2 & RBORDER2_RIGHT_SLIDER)
            drag(m_BorderFlags2, RBORDER2_RIGHT_DRAGGING, RPAD_MOUSE_RIGHT);
        // The sound only for a frame at rest, so sweeping across a row does not chatter.
        if ((m_BorderFlags & RBORDER_HOVER) && !(m_BorderFlags & RBORDER_LIT))
        {
            // A box still carrying RBORDER_SNAP is in its first tick, so one created under the
            // pointer lights up silently. RBORDER_LIT then keeps it silent until the pointer
            // leaves and returns.
            if (!(m_BorderFlags & RBORDER_SNAP) && std::fabs(m_FrameInset - m_FrameSize) < 0.9f)
                manager->m_Host->PlaySound(RBORDER_SFX_HOVER, 0);
            m_BorderFlags |= RBORDER_LIT;
        }
        if (m_BorderFlags & RBORDER_HOVER)
        {
            m_IdleBrightness = 1.0f;
            m_TargetInset = m_Margin;
        }
        if ((m_BorderFlags & RBORDER_CLICKABLE) && (input.m_Pressed & RPAD_MOUSE_LEFT))
        {
            // A text entry gets no RBORDER_CLICKED: its click is recorded in a bit of its own, and
            // an instant text entry raises neither.
            if (m_BorderFlags & RBORDER_INSTANT)
            {
                if (!(m_BorderFlags & RBORDER_TEXT_ENTRY))
                    m_BorderFlags |= RBORDER_CLICKED;
            }
            else if (m_BorderFlags & RBORDER_TEXT_ENTRY)
                m_BorderFlags2 |= RBORDER2_ENTRY_CLICKED;
            else
                manager->DelayClick(this, RBORDER_CLICKED, 0);
            soundAndToolTip(true);
        }
        if ((m_BorderFlags & RBORDER_RIGHT_CLICKABLE) && (input.m_Pressed & RPAD_MOUSE_RIGHT))
        {
            // RBORDER2_RIGHT_INSTANT speeds up the right button alone, so one box can have a
            // delayed left click and an immediate right one.
            if ((m_BorderFlags & RBORDER_INSTANT) || (m_BorderFlags2 & RBORDER2_RIGHT_INSTANT))
                m_BorderFlags |= RBORDER_RIGHT_CLICKED;
            else
                manager->DelayClick(this, RBORDER_RIGHT_CLICKED, 0);
            soundAndToolTip(true);
        }
        // Only the release is tested, so the button may have been pressed somewhere else. No sound
        // is played, but the tooltip still closes.
        if ((m_BorderFlags2 & RBORDER2_WANTS_RIGHT_RELEASE) && (input.m_Released & RPAD_MOUSE_RIGHT))
        {
            m_BorderFlags2 |= RBORDER2_RIGHT_RELEASED;
            soundAndToolTip(false);
        }
        // Wheel events are set directly and never wait in the manager, even for a box that is not
        // instant.
        if ((m_BorderFlags2 & RBORDER2_WANTS_WHEEL_UP) && input.m_Wheel > 0.0f)
        {
            m_BorderFlags2 |= RBORDER2_WHEEL_UP;
            soundAndToolTip(true);
        }
        if ((m_BorderFlags2 & RBORDER2_WANTS_WHEEL_DOWN) && input.m_Wheel < 0.0f)
        {
            m_BorderFlags2 |= RBORDER2_WHEEL_DOWN;
            soundAndToolTip(true);
        }
    }
    else
    {
        // A dragging box normally counts as hovered, so this is reached in mid-drag when MouseOver
        // was refused, for instance during a ripple. The drag survives that as long as its button
        // stays down.
        if (!(input.m_Held & RPAD_MOUSE_LEFT))
            m_BorderFlags &= ~RBORDER_DRAGGING;
        if (!(input.m_Held & RPAD_MOUSE_RIGHT))
            m_BorderFlags2 &= ~RBORDER2_RIGHT_DRAGGING;
        if (m_BorderFlags2 & RBORDER2_SLIDER_LOCKED)
        {
            m_BorderFlags &= ~RBORDER_DRAGGING;
            m_BorderFlags2 &= ~RBORDER2_RIGHT_DRAGGING;
        }
        if (m_BorderFlags & RBORDER_HOVER)
        {
            // A text entry keeps its highlight when the pointer leaves; other hover boxes fall
            // back to medium.
            if (!(m_BorderFlags & RBORDER_TEXT_ENTRY))
                SetHighlightMedium();
            // Clearing this lets the hover sound play again the next time the pointer arrives.
            m_BorderFlags &= ~RBORDER_LIT;
        }
    }
    // Placed last so that it overrides the medium highlight set just above.
    if (m_BorderFlags2 & RBORDER2_FULL_BRIGHT)
    {
        m_IdleBrightness = 1.0f;
        m_TargetInset = m_Margin;
    }
}

void cRBorder::Ease()
{
    // Lasts one tick: the box jumps to its targets instead of easing, so a new one does not grow
    // in from old values.
    if (m_BorderFlags & RBORDER_SNAP)
    {
        m_BorderFlags &= ~RBORDER_SNAP;
        m_Brightness = m_IdleBrightness;
        m_FrameInset = m_TargetInset;
        m_Extra = m_ExtraTarget;
        return;
    }
    // Each tick closes a tenth of the remaining distance. An inset going from 12 to 20 reads 12.8
    // and then 13.52, fast at first and slow near the end.
    float k = 0.1f / m_Manager->m_Divisor;
    m_Brightness += (m_IdleBrightness - m_Brightness) * k;
    m_FrameInset += (m_TargetInset - m_FrameInset) * k;
    m_Extra += (m_ExtraTarget - m_Extra) * k;
    // Ends the endless approach for this value alone; brightness and inset merely come close to
    // their targets.
    if (std::fabs(m_Extra - m_ExtraTarget) < 0.1f)
        m_Extra = m_ExtraTarget;
}

void cRBorder::DrawCaption()
{
    cRBorderHost* host = m_Manager->m_Host;
    const cRBorderPrint& print = m_Manager->m_Printer;
    // The caption grows with the frame and has scale 1 at rest. With a width of 100, a frame size
    // of 12 and an inset of 20 it is 140 / 124, about 1.13.
    float z = (2.0f * m_FrameInset + m_Width) / (2.0f * m_FrameSize + m_Width);
    // An empty caption in a style without frame size, such as style 10, divides 0 by 0; the scale
    // then falls back to 1.
    if (!std::isfinite(z))
        z = 1.0f;
    // Softens the host's beat to three tenths: a pulse of 1.5 scales the caption by 1.15.
    if (m_BorderFlags2 & RBORDER2_BEAT_PULSE)
        z *= (host->BeatPulse(0.5f) - 1.0f) * 0.3f + 1.0f;
    bool noFade = (m_BorderFlags2 & RBORDER2_NO_FADE) || (m_BorderFlags & RBORDER_PERMANENT);
    cRColour colour = m_TextColour.ScaledRGB(m_Brightness);
    colour.a = noFade ? 1.0f : m_Manager->m_FadeAlpha * m_OwnFade;
    // Greys the caption by lifting all channels to the brightest one, so an inactive gold turns to
    // a plain grey of the same strength.
    if (m_BorderFlags & RBORDER_INACTIVE)
        colour.r = colour.g = colour.b = std::fmax(colour.r, std::fmax(colour.g, colour.b));
    m_DrawnColour = colour;
    bool shadow = (m_BorderFlags2 & RBORDER2_SHADOW) != 0;
    // Half of the added height, taken off y so that the caption grows about its middle and not
    // downward from its top.
    float grow = (z * m_Height - m_Height) / 2.0f;
    float mx = 0.0f, my = 0.0f, mw = 0.0f, mh = 0.0f;
    // This pass takes the measure at the unscaled size; the second one, scaled by z, puts the text
    // on the screen.
    print.m_Print(m_Text, m_Font, m_Size, m_RequestX, m_RequestY - grow, &mx, &my, &mw, &mh, shadow, m_Alignment,
                  m_AlignX, RBORDER_LAYER, colour, true, false);
    print.m_QueueTurnOff(RBORDER_LAYER);
    // Unless left-aligned, the text is centred in the width the box had. A caption of 80 in a box
    // held at 100 by its sizing text moves 10 to the right.
    float x = m_RequestX;
    if (m_Alignment != RBORDER_ALIGN_LEFT)
        x -= (mw - m_Width) / 2.0f;
    float y = m_RequestY + (mh - m_Height) / 2.0f - grow;
    print.m_Print(m_Text, m_Font, m_Size * z, x, y, nullptr, nullptr, nullptr, nullptr, shadow, m_Alignment, m_AlignX,
                  RBORDER_LAYER, colour, false, (m_BorderFlags & RBORDER_FADE_BY_HEIGHT) != 0);
    if (m_PressAngle != 0.0f)
        print.m_QueueTurn(m_ScreenX + m_Width / 2.0f, m_ScreenY + m_Height / 2.0f, m_PressAngle, m_PressAngle,
                          RBORDER_LAYER);
    // From here the box has the size of the caption just measured, which Draw uses for the frame.
    m_X = mx;
    m_Y = my;
    m_Width = mw;
    m_Height = mh;
    // A sizing text fixes the box's size, so the frame stays still while the caption changes, as
    // with a running number. A centred one is laid round the middle of the shown caption.
    if (m_SizingTextWidth != 0.0f)
    {
        float sx = 0.0f, sy = 0.0f, sw = 0.0f, sh = 0.0f;
        print.m_Print(m_SizingText, m_Font, m_Size, m_RequestX, m_RequestY - grow, &sx, &sy, &sw, &sh, false,
                      m_Alignment, m_AlignX, RBORDER_LAYER, colour, true, false);
        if (m_Alignment == RBORDER_ALIGN_CENTRE)
        {
            sx = mx + (mw - sw) / 2.0f;
            sy = my + (mh - sh) / 2.0f;
        }
        m_X = sx;
        m_Y = sy;
        m_Height = sh;
        m_Width = m_SizingTextWidth;
    }
}

void cRBorder::Draw()
{
    cRBorderManager* manager = m_Manager;
    cRBorderHost* host = manager->m_Host;
    const cRBorderPrint& print = manager->m_Printer;
    // With printing off nothing is queued, and the pulse further down does not advance either.
    if (!gPrintEnabled || (m_BorderFlags & RBORDER_HIDDEN))
        return;
    print.m_QueueTurnOff(RBORDER_LAYER);
    bool noFade = (m_BorderFlags2 & RBORDER2_NO_FADE) || (m_BorderFlags & RBORDER_PERMANENT);
    float fade = manager->m_FadeAlpha;
    cRColour frame = m_FrameColour.ScaledRGB(m_Brightness);
    // The final factor limits even a full-strength frame to 0.72, so the background shows through.
    // RBORDER2_NO_FADE and RBORDER_PERMANENT drop the screen fade here but keep the box's own
    // fade.
    frame.a = m_FrameColour.a * m_Alpha * m_OwnFade * (noFade ? 1.0f : fade) * 0.72f;
    cRColour sprite = m_TextColour.ScaledRGB(m_Brightness);
    // Unlike the frame, a sprite that does not fade ignores its own fade and alpha as well.
    sprite.a = noFade ? m_TextColour.a : m_TextColour.a * m_Alpha * m_OwnFade * fade;

    const uint32_t buttonFlags = RBORDER_HOVER | RBORDER_CLICKABLE | RBORDER_RIGHT_CLICKABLE | RBORDER_SLIDER;
    const uint32_t buttonFlags2 = RBORDER2_RIGHT_SLIDER | RBORDER2_OWN_FRAME;
    // A box with nothing to press, drag or hover is passive and gets the hollow frame picture
    // instead of the solid one.
    bool passive = !(m_BorderFlags & buttonFlags) && !(m_BorderFlags2 & buttonFlags2);
    float bx = m_ScreenX, by = m_ScreenY, bw = m_Width, bh = m_Height;
    // The head draws one frame round the whole group, so its rectangle first grows to hold all the
    // members.
    if (m_BorderFlags2 & RBORDER2_GROUP_HEAD)
    {
        float right = bx + bw, bottom = by + bh;
        // Bounds the walk by the number of borders, so a chain that runs in a circle cannot hang
        // the game.
        int guard = 0;
        for (const cRBorder* member = m_GroupNext; member && guard < RGAME_BORDER_NUMBER;
             member = member->m_GroupNext, guard++)
        {
            // A member with a frame of its own needs room for it; the others count with their bare
            // box.
            float grow = (member->m_BorderFlags2 & RBORDER2_OWN_FRAME) ? member->m_FrameSize : 0.0f;
            bx = std::fmin(bx, member->m_ScreenX - grow);
            by = std::fmin(by, member->m_ScreenY - grow);
            right = std::fmax(right, member->m_ScreenX + member->m_Width + grow);
            bottom = std::fmax(bottom, member->m_ScreenY + member->m_Height + grow);
            // The frame round a group that holds a button is a panel, which covers what
            // lies behind the group, whatever the head itself is.
            if ((member->m_BorderFlags & buttonFlags) || (member->m_BorderFlags2 & buttonFlags2))
                passive = false;
        }
        bw = right - bx;
        bh = bottom - by;
        // The head's screen corner moves to that of the group and stays there until the next
        // Layout sets it again.
        m_ScreenX = bx;
        m_ScreenY = by;
    }
    float inset = m_FrameInset;

    // A value of 0 draws no bar at all, since the left cap would otherwise still show.
    if (((m_BorderFlags & RBORDER_SLIDER) || (m_BorderFlags2 & RBORDER2_RIGHT_SLIDER)) && m_SliderValue > 0.0f)
    {
        int slot = ((m_BorderFlags2 & RBORDER2_SLIDER_LOCKED) && !(m_BorderFlags & RBORDER_LOCKED_PLAIN))
                       ? RBORDER_SLOT_SLIDER_LOCKED
                       : RBORDER_SLOT_SLIDER;
        cRColour fill = (m_BorderFlags & RBORDER_INACTIVE) ? cRColour(0.5f, 0.5f, 0.5f, 0.8f)
                                                           : cRColour(1.0f, 1.0f, 1.0f, 1.0f);
        fill.a *= frame.a;
        float v = m_SliderValue;
        // The right cap shrinks with the value: a box 200 wide with an inset of 10 at 0.5 gets a
        // bar of 100 with a cap of 5. At 1 the bar ends flush with the frame.
        const float xs[4] = {bx - inset, bx, bx + bw * v, bx + bw * v + inset * v};
        const float ys[4] = {by - inset, by, by + bh, by + bh + inset};
        QueueGrid(print, slot, xs, ys, fill, 4, false);
    }

    if (IsSprite())
    {
        // Doubles the host's beat: a pulse of 1.1 scales the sprite by 1.2.
        float k = (m_BorderFlags2 & RBORDER2_BEAT_PULSE) ? (host->BeatPulse(1.0f) - 1.0f) * 2.0f + 1.0f : 1.0f;
        // How far the inset has grown past rest. A hovered sprite goes from 10 to 15, so g is 5
        // and a 64-wide sprite is drawn 74 wide, starting 5 further left.
        float g = inset - m_FrameSize;
        float w = 2.0f * g + m_SpriteExtraSize + m_SpriteWidth;
        float h = 2.0f * g + m_SpriteExtraSize + m_SpriteHeight;
        // The last term moves the corner by half of what the beat adds or removes, so the sprite
        // pulses about its centre.
        float x = bx - m_SpriteExtraSize / 2.0f - g + (1.0f - k) * w / 2.0f;
        float y = by - m_SpriteExtraSize / 2.0f - g + (1.0f - k) * h / 2.0f;
        print.m_QueueSprite(m_SpriteSlot, x, y, k * w, k * h, RBORDER_LAYER, sprite, 0.001f, 0.001f, 0.999f, 0.999f,
                            m_SpriteBlend, m_Wobble, 0);
        // The same picture in black, 2 larger on each side, so it shows as a soft rim.
        if (m_BorderFlags2 & RBORDER2_SHADOW)
            print.m_QueueSprite(m_SpriteSlot, x - 2.0f, y - 2.0f, k * w + 4.0f, k * h + 4.0f, RBORDER_LAYER,
                                cRColour(0.0f, 0.0f, 0.0f, fade * 0.2f), 0.001f, 0.001f, 0.999f, 0.999f, 2, m_Wobble,
                                0);
        m_DrawnColour = sprite;
    }

    // Group members leave their frame to the head. RBORDER2_OWN_FRAME overrides both that and
    // RBORDER_NO_FRAME.
    bool framed = !(m_BorderFlags & RBORDER_NO_FRAME) && !(m_BorderFlags2 & RBORDER2_GROUP_MEMBER);
    if (framed || (m_BorderFlags2 & RBORDER2_OWN_FRAME))
    {
        bool hollow = (m_BorderFlags2 & RBORDER2_HOLLOW) && !(m_BorderFlags2 & RBORDER2_OWN_FRAME);
        int slot = (passive || hollow) ? RBORDER_SLOT_HOLLOW : RBORDER_SLOT_FRAME;
        if (!(m_BorderFlags2 & (RBORDER2_NO_GLARE | RBORDER2_HOLLOW)))
        {
            // The shine is fixed to the screen and drifts slowly; it fades out toward the frame.
            float px = bx - 0.7f * inset + 2.0f;
            float py = by - 0.7f * inset + 2.0f;
            float pw = bw + 1.4f * inset - 3.0f;
            float ph = bh + 1.4f * inset - 4.0f;
            // The outer twentieth on each side is the band over which the shine fades.
            const float xs[4] = {px, px + pw * 0.05f, px + pw * 0.95f, px + pw};
            const float ys[4] = {py, py + ph * 0.05f, py + ph * 0.95f, py + ph};
            float a = frame.a;
            const cRColour clear(a, a, a, 0.0f);
            const cRColour panel(a, a, a, 0.97f * a);
            float offset = m_BackgroundOffset / 17.0f;
            // Picture coordinates come from the screen position, so the shine runs on from one box
            // to the next instead of starting again in each. The drift is eight times slower
            // across than down, and m_BackgroundOffset shifts a single box's share of the picture.
            auto u = [&](float x) { return x * 0.7f / 640.0f + manager->m_Drift * 0.125f + offset; };
            auto v = [&](float y) { return y * 0.7f / 480.0f + manager->m_Drift + offset; };
            // Takes grid corners, not cells: the four inner corners carry the colour and the
            // twelve outer ones are clear, so each outer cell blends from one to the other.
            auto colourAt = [&](int column, int row) -> const cRColour& {
                return (column == 1 || column == 2) && (row == 1 || row == 2) ? panel : clear;
            };
            for (int row = 0; row < 3; row++)
                for (int column = 0; column < 3; column++)
                    print.m_QueueGradientQuad(RBORDER_SLOT_GLARE, xs[column], ys[row], xs[column + 1] - xs[column],
                                              ys[row + 1] - ys[row], RBORDER_LAYER, colourAt(column, row),
                                              colourAt(column + 1, row), colourAt(column + 1, row + 1),
                                              colourAt(column, row + 1), u(xs[column]), v(ys[row]), u(xs[column + 1]),
                                              v(ys[row + 1]), 33, 0.0f, 0);
        }
        const float xs[4] = {bx - inset, bx, bx + bw, bx + bw + inset};
        const float ys[4] = {by - inset, by, by + bh, by + bh + inset};
        QueueGrid(print, slot, xs, ys, frame, 4, (m_BorderFlags2 & RBORDER2_HOLLOW) != 0);
        // The clicked box glows while its click waits. At timer 0 the glow has the size of the
        // inset and is strongest; at 1 it is 3.2 times as wide and has faded to nothing.
        if (manager->ClickPending() && manager->m_ClickBorder == this)
        {
            float timer = manager->m_ClickTimer;
            QueueGlow(print, bx, by, bw, bh, (timer * 2.2f + 1.0f) * inset,
                      (1.0f - timer) * 0.7f * fade * m_OwnFade * 0.5f);
        }
        // Runs only for a box that draws a frame. The glow swells to 2.2 insets halfway and
        // shrinks back, and once past 1 the value returns to 0, which ends it.
        if (m_PulseValue > 0.0f)
        {
            m_PulseValue += m_PulseStep;
            if (m_PulseValue > 1.0f)
                m_PulseValue = 0.0f;
            else
            {
                float s = std::sin(m_PulseValue * kPi);
                QueueGlow(print, bx, by, bw, bh, (s * 1.2f + 1.0f) * inset, s * 0.7f * fade * m_OwnFade * 0.5f);
            }
        }
    }

    m_OuterLeft = bx - inset / 2.0f;
    m_OuterTop = by - inset / 2.0f;
    m_OuterRight = bx + inset + bw;
    m_OuterBottom = by + inset + bh;
    // The decorations follow the frame at half its growth: an inset of 15 over a frame size of 10
    // gives 1.25, so the star is 56.25 across instead of 45. A style without a frame size stays at
    // 1, which avoids a division by zero.
    float grown = m_FrameSize > 0.0f ? (inset / m_FrameSize - 1.0f) * 0.5f + 1.0f : 1.0f;
    float cx = (m_OuterLeft + m_OuterRight) / 2.0f;
    float cy = (m_OuterTop + m_OuterBottom) / 2.0f;
    if (m_BorderFlags2 & RBORDER2_STAR)
    {
        float s = grown * 45.0f;
        print.m_QueueSprite(RBORDER_SLOT_STAR, cx - s / 2.0f, cy - s / 2.0f, s, s, RBORDER_LAYER,
                            cRColour(1.0f, 1.0f, 1.0f, frame.a * 0.8f), 0.0f, 0.0f, 1.0f, 1.0f, 17,
                            std::sin(m_GlowPhase) * 0.2094f + 0.00001f, 0);
    }
    if (m_BorderFlags2 & RBORDER2_FILM_STRIP)
    {
        float s = grown * 60.0f;
        print.m_QueueSprite(RBORDER_SLOT_FILM_STRIP, cx - s / 2.0f, cy - s / 2.0f, s, s, RBORDER_LAYER,
                            cRColour(1.0f, 1.0f, 1.0f, frame.a), 0.0f, 0.0f, 1.0f, 1.0f, 17, 0.0f, 0);
    }
    if (m_PressAngle != 0.0f)
        print.m_QueueTurn(m_ScreenX + m_Width / 2.0f, m_ScreenY + m_Height / 2.0f, m_PressAngle, m_PressAngle,
                          RBORDER_LAYER);
    // Covers the 640 by 480 screen with a spare pixel on each side. Its strength follows the
    // frame's alpha, so the darkening fades together with the box.
    if (m_BorderFlags2 & RBORDER2_DARKEN)
        print.m_QueueQuad(RBORDER_SLOT_BLACK, -1.0f, -1.0f, 642.0f, 482.0f, RBORDER_LAYER,
                          cRColour(1.0f, 1.0f, 1.0f, frame.a * 0.2f), 17, 0);
}

// Brings a reused slot to rest. Both Init methods call it, so settings such as a wrap width, a
// pulse or a wobble speed must be made after them.
void cRBorder::ResetCommon()
{
    m_PulseValue = 0.0f;
    m_PulseStep = 0.0f;
    m_PressValue = 0.0f;
    // The step is ready but the value of 0 keeps the turn idle until a press starts it.
    m_PressStep = RBORDER_PRESS_STEP;
    m_PressAngle = 0.0f;
    m_SpriteHitInset = 0.0f;
    m_WobbleAngle = 0.0f;
    m_Wobble = 0.0f;
    m_WobbleSpeed = 0.0f;
    m_OuterLeft = m_OuterTop = m_OuterRight = m_OuterBottom = 0.0f;
    m_GroupNext = nullptr;
    m_OwnFade = 1.0f;
    m_OwnFadeSpeed = 0.0f;
    // The star and film-strip decorations rock from a phase of their own.
    m_GlowPhase = RShellRandomSigned(std::numbers::pi_v<float>);
    m_GlowStep = RBORDER_GLOW_STEP;
    m_ExtraTarget = 0.0f;
    m_Extra = 0.0f;
    m_FadeKillValue = 0.0f;
    m_FadeKillStep = 0.0f;
    m_SizingTextWidth = 0.0f;
    m_WrapWidth = 0.0f;
    m_ToolTip.m_State = RTOOLTIP_IDLE;
    m_ToolTip.m_Options = 0;
    // The pointer is dropped without killing anything; closing a shown tooltip is left to
    // CloseToolTip, which Free calls.
    m_ToolTip.m_Border = nullptr;
    m_Sparkle.m_State = 0;
}

void cRBorder::ApplyStyle(int style)
{
    for (const cBorderStyle& s : kStyles)
    {
        if (s.m_Code != style)
            continue;
        int character = m_Manager->m_Host->PlayerCharacter();
        m_Font = s.m_Font;
        m_Size = s.m_Size;
        m_FrameSize = s.m_FrameSize;
        m_Margin = s.m_Margin;
        m_Gap = s.m_Gap;
        StyleColourValue(s.m_TextColour, 1.0f, character, &m_TextColour);
        StyleColourValue(s.m_FrameColour, s.m_FrameAlpha, character, &m_FrameColour);
        // Style flags are added to those already there, so InitText must assign the caller's flags
        // before it applies the style.
        m_BorderFlags |= s.m_Flags;
        m_BorderFlags2 |= s.m_Flags2;
        return;
    }
    // Reached when no row has the code; none of the style fields has been touched by then.
    RShellError("Unknown Border Type");
}

void cRBorder::InitText(uint32_t flags, uint32_t flags2, const char* text, int style, float x, float y,
                        int alignment, float alignX)
{
    if (IsNone())
        return;
    ResetCommon();
    m_Style = style;
    Link();
    // RBORDER_SNAP makes the first Ease jump to the targets.
    m_BorderFlags = flags | RBORDER_IN_USE | RBORDER_SNAP;
    m_BorderFlags2 = flags2;
    m_PreviousFlags = m_BorderFlags;
    m_PreviousFlags2 = m_BorderFlags2;
    ApplyStyle(style);
    m_DrawnColour = m_TextColour;
    m_SliderValue = 0.25f;
    m_SliderSteps = 0.0f;
    // Clears RBORDER_HIDDEN even when the caller passed it, so a caption box meant to start hidden
    // needs a Hide after this.
    Show();
    Rstrlcpy(m_Text, sizeof m_Text, text);
    m_RequestX = x;
    m_RequestY = y;
    if ((m_BorderFlags & RBORDER_LIT) || (m_BorderFlags2 & RBORDER2_FULL_BRIGHT))
        SetHighlightFull();
    else
        SetHighlightMedium();
    m_Brightness = m_IdleBrightness;
    // The highlight calls above may have aimed at the margin; a new box starts at its rest size
    // whichever was used.
    m_TargetInset = m_FrameSize;
    m_FrameInset = m_FrameSize;
    m_Alignment = alignment;
    m_AlignX = alignX;
    m_CreationCountdown = 1;
    m_PointerX = gInputSlots[0].m_PointerX;
    m_PointerY = gInputSlots[0].m_PointerY;
    // Measures the caption now, so the caller can place other boxes against this one before its
    // first tick.
    Layout();
    if (m_BorderFlags & RBORDER_HAS_SPARKLES)
        m_Sparkle.Start(this);
    if (m_BorderFlags2 & (RBORDER2_ORBIT_A | RBORDER2_ORBIT_B))
        m_Manager->m_OrbitRing.Start(this);
}

void cRBorder::InitSprite(uint32_t flags, uint32_t flags2, int spriteSlot, float x, float y, float alignX,
                          int blend)
{
    if (IsNone())
        return;
    Link();
    ResetCommon();
    m_CreationCountdown = 0;
    Rstrlcpy(m_SizingText, sizeof m_SizingText, "0");
    m_Font = 0;
    m_Size = 1.0f;
    // Sprites take no row from the style table; their frame size, margin and gap are fixed here.
    m_FrameSize = 10.0f;
    m_Margin = 15.0f;
    m_Gap = 20.0f;
    m_SpriteExtraSize = 0.0f;
    Show();
    // Assigned after Show, so RBORDER_HIDDEN passed in by the caller stays on, unlike in InitText.
    m_BorderFlags = flags | RBORDER_IN_USE | RBORDER_SPRITE | RBORDER_SNAP;
    m_BorderFlags2 = flags2;
    m_PreviousFlags = m_BorderFlags;
    m_PreviousFlags2 = m_BorderFlags2;
    m_Text[0] = 0;
    m_FrameColour.SetRGBA(0.2118f, 0.6196f, 0.5922f, 1.0f);
    m_TextColour.SetWhite();
    m_DrawnColour.SetWhite();
    m_IdleBrightness = 1.0f;
    m_Brightness = 1.0f;
    m_TargetInset = 10.0f;
    m_FrameInset = 10.0f;
    m_Alignment = RBORDER_ALIGN_NONE;
    m_AlignX = alignX;
    // m_X matters as much as the request here, because Layout reads a sprite's request back from
    // m_X.
    m_X = m_RequestX = x;
    m_Y = m_RequestY = y;
    m_SpriteSlot = spriteSlot;
    m_SpriteBlend = blend;
    // The slot's rectangle in pixels; nothing to show for an empty slot.
    const cRSpriteRef* reference = gSpriteManager.Reference(spriteSlot);
    m_SpriteWidth = 0.0f;
    m_SpriteHeight = 0.0f;
    if (reference && reference->m_Texture)
    {
        // The slot covers a part of its texture: a texture 256 wide with a scale of 0.25 gives a
        // sprite of 64.
        m_SpriteWidth = (float)reference->m_Texture->m_Width * reference->m_UScale;
        m_SpriteHeight = (float)reference->m_Texture->m_Height * reference->m_VScale;
    }
    m_Width = m_SpriteWidth;
    m_Height = m_SpriteHeight;
    Layout();
    m_PointerX = gInputSlots[0].m_PointerX;
    m_PointerY = gInputSlots[0].m_PointerY;
    if (m_BorderFlags & RBORDER_HAS_SPARKLES)
        m_Sparkle.Start(this);
}

// A space becomes a line break where the line up to the next word would pass the wrap
// width; a single word wider than it keeps its own line.
void cRBorder::WrapCaption()
{
    // Start of the line being measured. The breaks are written into m_Text itself, so a later
    // Layout finds them in place, and they stay even if the wrap width grows.
    char* line = m_Text;
    char* lastSpace = nullptr;
    for (char* at = m_Text;; at++)
    {
        // The character is kept because the text is cut off here for measuring and mended straight
        // after.
        const char end = *at;
        if (end != ' ' && end != '>' && end != 0)
            continue;
        *at = 0;
        const float width = m_Manager->m_Printer.m_TextWidth(line, m_Font, m_Size);
        *at = end;
        // The word just reached made the line too wide, so the break goes to the space before it.
        // With room for seven letters, a caption of three three-letter words breaks before the
        // third.
        if (width > m_WrapWidth && lastSpace)
        {
            *lastSpace = '>';
            line = lastSpace + 1;
        }
        if (end == 0)
            return;
        if (end == '>')
        {
            // An existing break starts a fresh line, and forgetting the space keeps a later
            // overflow from breaking the line before it.
            line = at + 1;
            lastSpace = nullptr;
        }
        else
            lastSpace = at;
    }
}

void cRBorder::Layout()
{
    if (IsNone())
        return;
    if (IsSprite())
    {
        // For a sprite m_X and m_Y lead and the request follows, the reverse of a caption.
        // Centring ignores m_AlignX.
        m_RequestX = m_X;
        m_RequestY = m_Y;
        if (m_Alignment == RBORDER_ALIGN_CENTRE)
            m_X = RBORDER_SCREEN_CENTRE - m_Width / 2.0f;
    }
    else
    {
        if (m_WrapWidth > 0.0f)
            WrapCaption();
        // A sizing text, when set, decides the box's size in place of the visible caption.
        const char* measured = m_SizingTextWidth != 0.0f ? m_SizingText : m_Text;
        m_Manager->m_Printer.m_Print(measured, m_Font, m_Size, m_RequestX, m_RequestY, &m_X, &m_Y, &m_Width, &m_Height,
                                     false, m_Alignment, m_AlignX, RBORDER_LAYER, m_TextColour, true, false);
    }

    float screenX = m_X;
    float screenY = m_Y;
    if (!(m_BorderFlags & RBORDER_FREE_POSITION))
    {
        // A box 100 wide with a margin of 20 at x 550 would reach 670, so it moves to 520. The
        // right edge is tested first, so a box wider than the screen runs off on the left.
        if (m_Width + m_Margin + m_X > RBORDER_SCREEN_WIDTH)
            screenX = RBORDER_SCREEN_WIDTH - m_Margin - m_Width;
        else if (m_X - m_Margin < 0.0f)
            screenX = m_Margin;
        // Only the top edge is kept on the screen: a tall caption may run below it.
        if (m_Margin + m_Y > RBORDER_SCREEN_HEIGHT)
            screenY = RBORDER_SCREEN_HEIGHT - m_Margin;
        else if (m_Y - m_Margin < 0.0f)
            screenY = m_Margin;
    }
    // The request follows the move, so the next layout lands in the same place.
    m_AlignX += screenX - m_X;
    m_RequestX += screenX - m_X;
    m_RequestY += screenY - m_Y;
    m_X = m_ScreenX = screenX;
    m_Y = m_ScreenY = screenY;

    if ((m_BorderFlags & RBORDER_SLIDER) || (m_BorderFlags2 & RBORDER2_RIGHT_SLIDER))
    {
        m_SliderLeft = m_X;
        m_SliderRight = m_X + m_Width;
        m_SliderTop = m_Y;
        m_SliderBottom = m_Y + m_Height;
    }
}

float cRBorder::LeftEdge() const
{
    // A centred box is placed by its offset from the screen's middle, as its m_RequestX need not
    // say where it is.
    if (m_Alignment == RBORDER_ALIGN_CENTRE)
        return RBORDER_SCREEN_CENTRE + m_AlignX - m_Width / 2.0f - m_Margin;
    return m_RequestX - m_Margin;
}

float cRBorder::RightEdge() const
{
    if (m_Alignment == RBORDER_ALIGN_CENTRE)
        return RBORDER_SCREEN_CENTRE + m_AlignX + m_Width / 2.0f + m_Margin;
    return m_RequestX + m_Width + m_Margin;
}

void cRBorder::PlaceBelow(const cRBorder* above)
{
    if (IsNone() || !above || above->IsNone())
        return;
    // Both boxes' gaps and margins count. Two style 1 captions, the upper at 100 and 30 high, give
    // 100 - 4 - 4 + 30 + 20 + 20 = 162.
    float y = above->m_RequestY + above->m_Gap + m_Gap + above->m_Height + above->m_Margin + m_Margin;
    // A sprite under a sprite is stacked by height and its own gap alone, without margins.
    if (!IsSprite())
        m_RequestY = y;
    else if (above->IsSprite())
        m_Y = m_RequestY = m_Gap + above->m_SpriteHeight + above->m_Y;
    else
        m_Y = m_RequestY = y;
    // Puts the new place into effect and may push the box back onto the screen, so it can end up
    // elsewhere than asked.
    Layout();
}

void cRBorder::PlaceRightOf(const cRBorder* left)
{
    if (IsNone() || !left || left->IsNone())
        return;
    // The left box's alignment decides which of its fields say where it is: the request when it
    // has none, the offset from the screen centre when it is aligned.
    int a = left->m_Alignment;
    if (IsSprite())
    {
        float x;
        if (a == RBORDER_ALIGN_NONE)
            x = left->m_Width + left->m_RequestX + m_Gap;
        else if (a == RBORDER_ALIGN_RIGHT)
            x = RBORDER_SCREEN_CENTRE + left->m_AlignX + left->m_Gap + left->m_Margin;
        else
            x = left->RightEdge();
        m_X = m_RequestX = x;
        m_Y = m_RequestY = left->m_RequestY;
    }
    else
    {
        float edge = a != RBORDER_ALIGN_NONE ? left->RightEdge()
                                             : left->m_RequestX + left->m_Gap + left->m_Width + left->m_Margin;
        if (m_Alignment != RBORDER_ALIGN_NONE)
        {
            // An aligned box is placed by its middle, counted from the screen centre. An edge of
            // 200, a margin of 20, a gap of -4 and a width of 100 give 200 + 20 - 4 + 50 - 320 =
            // -54.
            m_RequestX = 0.0f;
            m_AlignX = edge + m_Margin + m_Gap + m_Width / 2.0f - RBORDER_SCREEN_CENTRE;
        }
        else
            m_RequestX = edge + m_Gap + m_Margin;
        m_RequestY = left->m_RequestY;
    }
    Layout();
}

void cRBorder::PlaceLeftOf(const cRBorder* right)
{
    if (IsNone() || !right || right->IsNone())
        return;
    int a = right->m_Alignment;
    if (IsSprite())
    {
        // The sprite ends where the other's left edge, less the gap, begins.
        float x;
        if (a == RBORDER_ALIGN_NONE)
            x = right->m_RequestX - m_Gap - m_Width;
        else if (a == RBORDER_ALIGN_RIGHT)
            x = RBORDER_SCREEN_CENTRE + right->m_AlignX - right->m_Width - m_Width - right->m_Margin - right->m_Gap;
        else
            x = RBORDER_SCREEN_CENTRE + right->m_AlignX - right->m_Width / 2.0f - right->m_Margin - right->m_Gap -
                m_Width;
        m_X = m_RequestX = x;
        m_Y = m_RequestY = right->m_RequestY;
    }
    else
    {
        // An aligned right-hand box is taken as centred, so its left edge lies half its width
        // before its middle.
        float edge = a != RBORDER_ALIGN_NONE
                         ? RBORDER_SCREEN_CENTRE + right->m_AlignX - right->m_Width / 2.0f - right->m_Margin -
                               right->m_Gap
                         : right->m_RequestX - right->m_Margin - right->m_Gap;
        if (m_Alignment != RBORDER_ALIGN_NONE)
        {
            m_RequestX = 0.0f;
            // The mirror of PlaceRightOf: with an edge of 400, a margin of 20, a gap of -4 and a
            // width of 100 the offset is 400 - 66 - 320 = 14.
            m_AlignX = edge - (m_Margin + m_Gap + m_Width / 2.0f) - RBORDER_SCREEN_CENTRE;
        }
        else
            m_RequestX = edge - (m_Gap + m_Width + m_Margin);
        m_RequestY = right->m_RequestY;
    }
    Layout();
}

void cRBorder::CopyStyle(const cRBorder* other)
{
    if (IsNone() || !other || other->IsNone())
        return;
    // Only the look is copied. Flags, m_Style and the current insets stay as they are, and the
    // Layout at the end measures the caption again in the new font and size.
    m_Font = other->m_Font;
    m_Size = other->m_Size;
    m_FrameSize = other->m_FrameSize;
    m_Margin = other->m_Margin;
    m_Gap = other->m_Gap;
    m_TextColour = other->m_TextColour;
    m_FrameColour = other->m_FrameColour;
    Layout();
}

void cRBorder::SetText(const char* text)
{
    if (IsNone())
        return;
    // Sets the sizing text and not the visible caption: m_Text is untouched, and the box is from
    // now on as wide as this text.
    Rstrlcpy(m_SizingText, sizeof m_SizingText, text);
    m_SizingTextWidth = m_Manager->m_Printer.m_TextWidth(m_SizingText, m_Font, m_Size);
    Layout();
}

void cRBorder::AppendNumber(int number)
{
    if (IsNone())
        return;
    // Room for the longest int, which takes 11 characters and the closing zero.
    char digits[16];
    snprintf(digits, sizeof digits, "%d", number);
    size_t length = strlen(m_Text);
    // Bounded by what is left of m_Text, so a full caption loses digits rather than overrunning.
    // The box is measured again at its next Layout.
    Rstrlcpy(m_Text + length, sizeof m_Text - length, digits);
}

void cRBorder::SetShortcut(int keyCode)
{
    m_ShortcutKey = keyCode;
    // The flag alone also lets a box captioned OK answer to Return, even when keyCode is
    // RKEY_NONE.
    m_BorderFlags |= RBORDER_HAS_SHORTCUT;
}

void cRBorder::SetCircle(float centreX, float centreY, float radius)
{
    // Screen coordinates that do not follow the box, so the circle must be set again when the box
    // moves.
    m_CircleX = centreX;
    m_CircleY = centreY;
    m_CircleRadius = radius;
    m_BorderFlags |= RBORDER_CIRCLE;
}

void cRBorder::ScaleSize(float factor)
{
    // Lasts for a sprite, whose size Layout leaves alone; a caption's width and height are
    // measured afresh at the next Layout.
    m_Width *= factor;
    m_Height *= factor;
    m_SpriteWidth *= factor;
    m_SpriteHeight *= factor;
}

void cRBorder::SetHighlightLow()
{
    // The highlight methods set targets only; Ease brings the box there over the following ticks.
    m_IdleBrightness = 0.3f;
    m_TargetInset = m_FrameSize;
}

void cRBorder::SetHighlightMedium()
{
    m_IdleBrightness = 0.8f;
    m_TargetInset = m_FrameSize;
}

void cRBorder::SetHighlightFull()
{
    m_IdleBrightness = 1.0f;
    m_TargetInset = m_Margin;
}

void cRBorder::StartPulse()
{
    // Must start above 0, because Draw takes 0 as no pulse. It runs for about 39 drawn ticks, and
    // calling this again restarts it.
    m_PulseValue = 1.0f / 39.6f;
    m_PulseStep = 1.0f / 39.6f;
}

void cRBorder::Hide()
{
    if (m_BorderFlags & RBORDER_HIDDEN)
        return;
    m_Alpha = 0.0f;
    m_BorderFlags |= RBORDER_HIDDEN;
    // A hidden box no longer reaches its tooltip step in Process, so an open tooltip would be left
    // standing.
    CloseToolTip();
}

void cRBorder::Show()
{
    m_Alpha = 1.0f;
    m_BorderFlags &= ~RBORDER_HIDDEN;
}

void RBorderSetShown(cRBorder* border, bool shown)
{
    if (!border)
        return;
    if (shown)
        border->Show();
    else
        border->Hide();
}

void RBorderSetActive(cRBorder* border, bool active)
{
    if (!border)
        return;
    // Flips the flag alone; the dimming, the grey caption and the end of any drag follow in the
    // box's next tick.
    if (active)
        border->m_BorderFlags &= ~RBORDER_INACTIVE;
    else
        border->m_BorderFlags |= RBORDER_INACTIVE;
}

void RBorderShowBar(cRBorder* border, float share)
{
    if (!border)
        return;
    // A locked slider in the plain picture: drawn as the volume bars are, never dragged.
    border->m_BorderFlags |= RBORDER_SLIDER | RBORDER_LOCKED_PLAIN;
    border->m_BorderFlags2 |= RBORDER2_SLIDER_LOCKED;
    // A share of 0 leaves the bar out altogether, since Draw skips the fill for it.
    border->m_SliderValue = std::clamp(share, 0.0f, 1.0f);
}

void cRBorder::FadeIn()
{
    // Starts from clear whatever the fade was, so calling it on a visible box makes it vanish
    // first.
    m_OwnFade = 0.0f;
    m_OwnFadeSpeed = RBORDER_FADE_STEP;
}

void cRBorder::FadeOut()
{
    // Leaves the box linked and alive at 0; it is not killed when the fade ends.
    m_OwnFade = 1.0f;
    m_OwnFadeSpeed = -RBORDER_FADE_STEP;
}

void cRBorder::CloseToolTip()
{
    // While counting there is no tooltip box to kill yet. When idle nothing happens, so Free, Hide
    // and the click code can call this at any time.
    if (m_ToolTip.m_State == RTOOLTIP_COUNTING)
        m_ToolTip.m_State = RTOOLTIP_IDLE;
    else if (m_ToolTip.m_State == RTOOLTIP_SHOWN)
    {
        m_Manager->KillBorder(&m_ToolTip.m_Border);
        m_ToolTip.m_State = RTOOLTIP_IDLE;
    }
}
