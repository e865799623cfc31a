#pragma once
// Borders: every button, label, slider, picture and text box of every screen. A border is
// one slot of the border manager's fixed pool (RBorderManager.h) and a process node linked
// directly after the manager's own node. A screen takes a slot, fills it in as a text
// border of one of the styles below or as a sprite border showing a fixed sprite slot,
// places it on the 640 × 480 screen and then reads its event bits every tick.
//
// Events are the contract with the owners: the border raises RBORDER_CLICKED,
// RBORDER_RIGHT_CLICKED, RBORDER_TEXT_FINISHED, RBORDER2_WHEEL_UP, RBORDER2_WHEEL_DOWN
// and RBORDER2_RIGHT_RELEASED; the owner tests its bit each tick, acts, and clears it (it
// may also set RBORDER_CLICKED itself to simulate a click). Main thread only.

#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRBorderManager;

#define RBORDER_TEXT_SIZE 4096       // the caption; a text box uses it as four areas
#define RBORDER_EDIT_AREA 1024       // one area of a text box
#define RBORDER_SIZING_TEXT_SIZE 128
#define RBORDER_TOOLTIP_TEXT_SIZE 1024
#define RBORDER_SPARKLES 3

#define RBORDER_LAYER 0x01000000u    // the print layer of everything the borders queue

// The fixed sprite slots the borders draw with.
#define RBORDER_SLOT_BLACK 1
#define RBORDER_SLOT_FRAME 7          // "Sprites/Border.tga"
#define RBORDER_SLOT_HOLLOW 8         // "Sprites/BorderHollow.tga"
#define RBORDER_SLOT_STAR 77          // a star of "Sprites/Sprites3.tga"
#define RBORDER_SLOT_TWINKLE 116      // "Sprites/Twinkle.tga"
#define RBORDER_SLOT_SLIDER 147       // "Sprites/BorderVolume.tga"
#define RBORDER_SLOT_SLIDER_LOCKED 148   // "Sprites/BorderVolumeLock.tga"
#define RBORDER_SLOT_GLARE 150        // "Sprites/BorderGlare.tga"
#define RBORDER_SLOT_GLOW 151         // "Sprites/BorderGlow.tga"
#define RBORDER_SLOT_FILM_STRIP 297   // "Sprites/CutScene.tga"

// Sound effects.
#define RBORDER_SFX_HOVER 0
#define RBORDER_SFX_BEEP 21           // a refused key
#define RBORDER_SFX_CLICK 24

// 27,000 to 37,000 Hz for the click; 17,500 to 22,500 for the refusal beep.
int RBorderClickFrequency();
int RBorderBeepFrequency();

// Flags. Owners set the first group at creation; the border sets and clears the rest.
#define RBORDER_IN_USE 0x00000001
#define RBORDER_LIT 0x00000002           // full brightness; set while a hover-lit border is hovered
#define RBORDER_HOVER 0x00000004         // lights up on hover, with the hover and click sounds
#define RBORDER_CIRCLE 0x00000008        // circular hit area
#define RBORDER_CLICKABLE 0x00000010
#define RBORDER_CLICKED 0x00000020       // EVENT: left click or shortcut key
#define RBORDER_RIGHT_CLICKABLE 0x00000040
#define RBORDER_RIGHT_CLICKED 0x00000080 // EVENT
#define RBORDER_FADE_BY_HEIGHT 0x00000100   // caption lines fade toward the screen's top and bottom
#define RBORDER_DYING 0x00000200         // killed; its next tick frees it
#define RBORDER_FADING_OUT 0x00000400    // no interaction; freed when its fade-kill value passes 1
#define RBORDER_SPRITE 0x00000800
#define RBORDER_HIDDEN 0x00001000        // not processed, drawn or hit
#define RBORDER_TEXT_ENTRY 0x00002000
#define RBORDER_TEXT_FINISHED 0x00004000 // EVENT: text entry finished
#define RBORDER_INACTIVE 0x00008000      // greyed, no clicks
#define RBORDER_CLICK_FADE 0x00010000    // a click fades every border out and back in
#define RBORDER_POINTER_OVER 0x00020000  // STATE this tick
#define RBORDER_SNAP 0x00040000          // the next tick sets the eased values to their targets
#define RBORDER_HAS_SHORTCUT 0x00080000
#define RBORDER_SLIDER 0x00100000        // dragged with the left button
#define RBORDER_DRAGGING 0x00200000      // STATE
#define RBORDER_NO_FRAME 0x00400000
#define RBORDER_LOCKED_PLAIN 0x00800000  // a locked slider keeps the plain slider picture
#define RBORDER_INSTANT 0x01000000       // clicks are applied at once, not delayed
#define RBORDER_WATCH_POINTER 0x02000000
#define RBORDER_POINTER_MOVED 0x04000000 // STATE since creation
#define RBORDER_HAS_SPARKLES 0x08000000
#define RBORDER_PERMANENT 0x10000000     // survives KillAll and the modal stack, ignores the global fade
#define RBORDER_FREE_POSITION 0x20000000 // not clamped into the screen
#define RBORDER_ALWAYS_OVER 0x40000000
#define RBORDER_WAS_INACTIVE 0x80000000u // inactive already before DeactivateAll

// Second flags word.
#define RBORDER2_NO_FADE 0x00000001      // ignores the global fade, makes no press turn
#define RBORDER2_CLICK_BLACK 0x00000002  // a click fades the borders and the screen to black and back
#define RBORDER2_UNHOVERABLE 0x00000004  // never under the pointer; a delayed click on it is cancelled
#define RBORDER2_ENTRY_CLICKED 0x00000008   // EVENT: text box clicked
#define RBORDER2_SILENT 0x00000010
#define RBORDER2_CLICK_PENDING 0x00000020   // STATE a delayed click waits on it
#define RBORDER2_RIGHT_INSTANT 0x00000040
#define RBORDER2_DARKEN 0x00000080       // darkens the whole screen behind it
#define RBORDER2_NO_GLARE 0x00000100
#define RBORDER2_WANTS_WHEEL_UP 0x00000200
#define RBORDER2_WHEEL_UP 0x00000400     // EVENT
#define RBORDER2_WANTS_WHEEL_DOWN 0x00000800
#define RBORDER2_WHEEL_DOWN 0x00001000   // EVENT
#define RBORDER2_RIGHT_SLIDER 0x00002000
#define RBORDER2_RIGHT_DRAGGING 0x00004000  // STATE
#define RBORDER2_SLIDER_LOCKED 0x00008000
#define RBORDER2_WANTS_RIGHT_RELEASE 0x00010000
#define RBORDER2_RIGHT_RELEASED 0x00020000  // EVENT
#define RBORDER2_BEAT_PULSE 0x00040000
#define RBORDER2_FULL_BRIGHT 0x00080000
#define RBORDER2_SHADOW 0x00100000
#define RBORDER2_HOLLOW 0x00800000
#define RBORDER2_STAR 0x01000000         // rocking star decoration
#define RBORDER2_ORBIT_A 0x02000000      // either starts the orbit ring of level stars
#define RBORDER2_ORBIT_B 0x04000000
#define RBORDER2_GROUP_HEAD 0x08000000   // draws one frame round its linked group
#define RBORDER2_GROUP_MEMBER 0x10000000 // draws no frame of its own
#define RBORDER2_OWN_FRAME 0x20000000
#define RBORDER2_FILM_STRIP 0x40000000
#define RBORDER2_RIPPLE 0x80000000u      // a click also starts the screen-ripple transition

// Text alignment of the caption, as the font printer takes it.
#define RBORDER_ALIGN_NONE 0
#define RBORDER_ALIGN_CENTRE 1
#define RBORDER_ALIGN_LEFT 2
#define RBORDER_ALIGN_RIGHT 3

// Text box options.
#define REDIT_NO_SPACES 0x01         // no spaces, no line breaks
#define REDIT_NAME 0x02              // a name: no ',', '.' or backslash, no line breaks, words capitalised
#define REDIT_OK_RIGHT 0x04          // an OK button right of the box
#define REDIT_OK_LEFT 0x08           // an OK button left of the box
#define REDIT_NOT_EMPTY 0x20         // Return on an empty text is refused
#define REDIT_SINGLE_LINE 0x40
#define REDIT_PLAIN 0x80             // only letters, digits, space and the editing keys
#define REDIT2_KEEP_ON_RETURN 0x00400000

#define REDIT_TEXT 0                 // the areas of the caption a text box uses
#define REDIT_START (RBORDER_EDIT_AREA)
#define REDIT_DEFAULT (2 * RBORDER_EDIT_AREA)
#define REDIT_PLAIN_TEXT (3 * RBORDER_EDIT_AREA)

// Tooltip options: where it shows (none of the first five: nowhere), and more.
#define RTOOLTIP_AT_POINTER 0x01
#define RTOOLTIP_BELOW 0x02
#define RTOOLTIP_ABOVE 0x04
#define RTOOLTIP_BELOW_LEFT 0x08
#define RTOOLTIP_ABOVE_LEFT 0x10
#define RTOOLTIP_KEEP_ON_CLICK 0x20
#define RTOOLTIP_SECOND_TEXT 0x40
// Below the owner in the upper part of the screen, above it in the lower part, so that the
// text stays on the screen: the menus' buttons, whose place the screen leaves open.
#define RTOOLTIP_NEAR 0x80
#define RTOOLTIP_PLACES 0x9f

// Tooltip states.
#define RTOOLTIP_IDLE 1
#define RTOOLTIP_COUNTING 2
#define RTOOLTIP_SHOWN 3
#define RTOOLTIP_AWAIT_LEAVE 4       // counts only once the pointer has been off the border

class cRBorder;

// The delayed help text a border can carry.
class cRBorderToolTip
{
public:
    int32_t m_State;              // RTOOLTIP_...
    uint32_t m_Options;
    float m_Timer;
    float m_Rate;                 // per tick
    cRBorder* m_Owner;
    cRBorder* m_Border;           // the tooltip's own border while shown, or null
    // Last, to run on into the border's own text: together the texts span whole pages that
    // stay unbacked in the slots no caption has used.
    char m_Text[RBORDER_TOOLTIP_TEXT_SIZE];
    char m_SecondText[RBORDER_TOOLTIP_TEXT_SIZE];   // shown instead while the owner is inactive
};

// One twinkle inside a border.
class cRSparkle
{
public:
    int32_t m_State;              // 1 waiting, 2 growing, 4 shrinking
    float m_Timer, m_TimerStep;
    float m_Size, m_TargetSize;
    float m_Angle, m_Spin;
    float m_X, m_Y;
    float m_PixelSize;
    cRBorder* m_Owner;
};

class cRBorderSparkle
{
public:
    // 2 sparkles for a border under 2,048 square pixels, else 3, each waiting a random while.
    void Start(cRBorder* border);
    // Per tick: they grow and shrink again only while the border is lit and active.
    void Process();

    cRSparkle m_Sparkles[RBORDER_SPARKLES];
    int32_t m_State;              // 0 off, 1 on
    int32_t m_Count;              // 2 or 3
};

// What a text box keeps while RBORDER_TEXT_ENTRY is set; the texts themselves are the four
// areas of the caption.
class cRBorderEdit
{
public:
    cRBorder* m_OkButton;         // or null
    cRBorder* m_Note;             // the line under the box saying why a key was refused; or null
    uint8_t m_Refused;            // this tick's key was refused: the box is full
    int32_t m_Cursor;             // index of the caret character
    int32_t m_CaretVisible;
    float m_Blink, m_BlinkStep;
    uint32_t m_Options, m_Options2;
    int32_t m_Length;             // characters without the caret
    int32_t m_MaxLength;
    float m_MaxWidth;             // 0 = none
    int32_t m_MaxLines;           // -1 = none
};

class cRBorder : public cRBod
{
public:
    // The tick: frees a killed border (unlinks it, closes its tooltip, both flag words 0)
    // and frees a free slot that is still linked; a live one reacts to the pointer, the
    // buttons, the wheel and its shortcut, raises its events, eases its looks and queues its
    // caption and drawing. Nothing while the manager is frozen.
    void Process() override;
    // Whether the pointer is over the border and may act on it.
    bool MouseOver() const;
    // Queues the frame, panel, sprite and decorations (not the caption).
    void Draw();

    // --- text entry (the owner sets RBORDER_TEXT_ENTRY) ---
    // The caption becomes the edited text; the maximum length is at most 1,022 characters
    // and the texts are cut to 1,023.
    void StartEdit(int maxLength, const char* defaultText, uint32_t options, uint32_t options2, float maxWidth,
                   int maxLines);
    // Per tick, from Process: this tick's key edits the text.
    void EditText();
    // A key refused because the box is full: a line under the box says so until the next key.
    void ShowEditNote();
    // The text being edited without its caret; what the owner reads once it is finished.
    const char* EditedText() const { return m_Text + REDIT_PLAIN_TEXT; }

    // --- tooltips ---
    // Idle, timer 0; a second text (or null) is shown while the border is inactive.
    void SetToolTip(const char* text, uint32_t options, const char* secondText);
    void ShowToolTipNow();
    // A border that appears under the resting pointer waits for the pointer to come to it:
    // no tip nobody pointed at covers what stands below it.
    void HoldToolTipUntilLeft();
    // Per tick, from Process.
    void ToolTipProcess();

    // --- creation (on a slot taken with cRBorderManager::NewBorder) ---
    // A text border of a style; x and y are the request, measured against alignment x for
    // an aligned caption. An unknown style is reported and leaves the font, size, spacing
    // and colours as they were.
    void InitText(uint32_t flags, uint32_t flags2, const char* text, int style, float x, float y, int alignment,
                  float alignX);
    // A sprite border showing a fixed sprite slot at its rectangle's size.
    void InitSprite(uint32_t flags, uint32_t flags2, int spriteSlot, float x, float y, float alignX, int blend);

    // --- layout ---
    // Measures the caption (or the sizing text) and clamps the box into the screen,
    // carrying the move into the request. Every change of text, place or style ends with it.
    void Layout();
    void PlaceBelow(const cRBorder* above);
    void PlaceRightOf(const cRBorder* left);
    void PlaceLeftOf(const cRBorder* right);
    // Left and right edge used by the placing, margin included.
    float LeftEdge() const;
    float RightEdge() const;

    // --- style, text and looks ---
    void CopyStyle(const cRBorder* other);
    // The box takes the size of this text (cut at 127 characters) while the caption drawn
    // stays; an empty text lets the caption size the box again.
    void SetText(const char* text);
    // Appends the decimal digits of the number to the caption, without laying out.
    void AppendNumber(int number);
    void SetShortcut(int keyCode);
    void SetCircle(float centreX, float centreY, float radius);
    void ScaleSize(float factor);
    void SetHighlightLow();      // idle brightness 0.3, frame at rest
    void SetHighlightMedium();   // 0.8, frame at rest
    void SetHighlightFull();     // 1.0, frame grown to the margin
    void StartPulse();
    void Hide();
    void Show();
    void FadeIn();
    void FadeOut();

    // A counting tooltip goes back to idle; a shown one has its border killed.
    void CloseToolTip();

    bool IsSprite() const { return (m_BorderFlags & RBORDER_SPRITE) != 0; }
    bool IsFree() const { return m_BorderFlags == 0 && m_BorderFlags2 == 0; }
    // In use and neither dying nor fading out to be freed.
    bool IsLive() const { return !IsFree() && !(m_BorderFlags & (RBORDER_DYING | RBORDER_FADING_OUT)); }
    // The manager's stand-in handed out when the pool is full; every init, place and text
    // operation on it does nothing.
    bool IsNone() const;

    // The record. Node flags: RBOD_LINKED while in the node list.
    float m_PressValue, m_PressStep, m_PressAngle;   // the turn of the whole border after a click
    float m_OuterLeft, m_OuterTop, m_OuterRight, m_OuterBottom;   // round the frame, kept by the drawing
    cRBorder** m_OwnerSlot;       // the owner's pointer, nulled when the border is killed
    float m_Alpha;                // 1 shown, 0 hidden
    int32_t m_Style;
    float m_SpriteHitInset;       // pixels of a sprite's left and top edge that do not count
    cRBorder* m_GroupNext;
    cRBorderSparkle m_Sparkle;
    char m_SizingText[RBORDER_SIZING_TEXT_SIZE];
    float m_SizingTextWidth;      // 0 = the caption sizes the box
    float m_WrapWidth;            // 0 = none; else the layout breaks the caption at spaces into lines this wide
    float m_SliderValue;          // 0 to 1
    float m_SliderLeft, m_SliderRight, m_SliderTop, m_SliderBottom;
    float m_SliderSteps;          // 0 = continuous
    int32_t m_ShortcutKey;
    int32_t m_CreationTick;
    uint32_t m_BorderFlags;       // RBORDER_... (m_Flags is the node's own word)
    uint32_t m_BorderFlags2;      // RBORDER2_...
    uint32_t m_PreviousFlags, m_PreviousFlags2;   // as they were at the start of the tick
    cRColour m_FrameColour;       // the style's second colour
    cRColour m_TextColour;        // the style's first colour; owners overwrite it
    cRColour m_DrawnColour;       // the text colour as last drawn
    float m_IdleBrightness, m_Brightness;
    float m_FrameSize;            // corner size of the frame
    float m_Margin;               // kept to the screen edge and between placed borders
    float m_TargetInset, m_FrameInset;
    float m_ExtraTarget, m_Extra;
    float m_X, m_Y;               // laid-out top-left of the caption box
    float m_ScreenX, m_ScreenY;   // the same after clamping
    float m_Width, m_Height;
    float m_SpriteWidth, m_SpriteHeight;
    float m_WobbleAngle, m_Wobble, m_WobbleSpeed;
    float m_SpriteExtraSize;
    int32_t m_Alignment;          // RBORDER_ALIGN_...
    float m_AlignX;               // reference x relative to the screen centre
    float m_FadeKillValue, m_FadeKillStep;
    float m_Gap;                  // extra spacing of the placing; may be negative
    int32_t m_SpriteSlot;
    int32_t m_SpriteBlend;
    float m_OwnFade, m_OwnFadeSpeed;
    int32_t m_CreationCountdown;
    float m_PointerX, m_PointerY; // raw pointer at creation, then at the end of each tick
    cRBorder* m_Self;
    cRBorderToolTip m_ToolTip;    // its texts run on into the caption's
    char m_Text[RBORDER_TEXT_SIZE];
    int32_t m_Font;
    float m_Size;
    float m_RequestX, m_RequestY; // asked for, before alignment and clamping
    cRBorderEdit m_Edit;
    float m_PulseValue, m_PulseStep;
    float m_GlowPhase, m_GlowStep;
    float m_CircleX, m_CircleY, m_CircleRadius;   // the circular hit area
    float m_BackgroundOffset;     // 0 to 16, shifts the panel's pattern
    cRBorderManager* m_Manager;

    // The slot becomes free at once: unlinked (when linked), tooltip closed, both flag
    // words 0. A dying border's tick and the kill of a border never linked use it.
    void Free();

private:
    void Interact();
    void Ease();
    void DrawCaption();
    void EditKey(int key, char* text, int* length, int* cursor, bool ctrl);
    void PlaceOkButton();
    void ShowToolTip();
    void Link();
    void ApplyStyle(int style);
    void ResetCommon();
    void WrapCaption();
};

// Shown or hidden, active or greyed out, as a flag says; a screen passes the borders it did
// not build as null, and those are left alone.
void RBorderSetShown(cRBorder* border, bool shown);
void RBorderSetActive(cRBorder* border, bool active);
// A bar across the border filled to the share (0 to 1) that the pointer cannot drag: a
// button's progress. Its clicks stay as they were; a share of 0 draws no bar.
void RBorderShowBar(cRBorder* border, float share);
