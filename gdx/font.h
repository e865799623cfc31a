#pragma once
// The bitmap fonts and the 2D print queue. A font is one picture in which the letters are
// blobs on a transparent background, in text rows marked by a blob at the left edge; the
// letters are found at load time in reading order, so no glyph table is stored anywhere.
//
// Every 2D element of a tick (texts, HUD pictures, fades, border frames) is recorded in the
// print queue and drawn later by the render pass, once per view that shows 2D items. The
// queue is drawn from the last entry to the first, so the first-queued item ends on top; a
// turn or shift entry governs the items queued before it. Nothing is queued while
// gPrintEnabled is 0 (ticks run only to catch up). Main thread only.
//
// Text: '>' breaks a line, '^' and a letter changes the colour of the line it stands in and
// of the lines after it ('^G' gold, '^g' dark gold, '^S' light teal, '^s' teal); inside a
// drawn line '{' switches to gold, '}' to white, '[' to teal and ']' back to the text's own
// colour, taking no room.

#include "gdx/GTexture.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRSpriteRef;

#define RFONT_FONT_MAX 3
#define RFONT_LETTERS_MAX 128
#define RFONT_PICTURE_MAX 4096   // the widest and tallest font picture the loader searches
#define RFONT_PRINT_MAX 2048
#define RFONT_TEXT_BUFFER 2048   // the characters of a tick's texts, each with its zero
#define RFONT_LINE_MAX 1024      // one printed line with its zero; longer lines are cut
#define RFONT_PAGE_BUFFER 16384  // the characters of a tick's text-box pages, each line with its zero

#define RFONT_SPACE_GLYPH 52     // space, and every character without a letter of its own
#define RFONT_TEXT_BLEND 17

// Kinds of print entries: the low bits of the kind-and-layer word. The top byte is the
// layer mask, one bit per view (view k is bit 24 + k).
#define RFONT_KIND_TEXT 0x01
#define RFONT_KIND_QUAD 0x02
#define RFONT_KIND_CORNER_COLOURS 0x04   // with RFONT_KIND_QUAD: four corner colours
#define RFONT_KIND_TURN_ON 0x08
#define RFONT_KIND_TURN_OFF 0x10
#define RFONT_KIND_SHIFT_ON 0x20
#define RFONT_KIND_SHIFT_OFF 0x40
#define RFONT_LAYER_MASK 0xFF000000u

// Text alignment: 0 draws from x; the others are measured against 320 + alignment x.
#define RFONT_ALIGN_NONE 0
#define RFONT_ALIGN_CENTRE 1
#define RFONT_ALIGN_LEFT 2
#define RFONT_ALIGN_RIGHT 3

// One letter, in pixels at size 1. The box is the bounding box of all its pixels, the
// solid part that of its full-alpha pixels; y counts up from the picture's bottom row.
class cRGlyph
{
public:
    float m_ULeft, m_VBottom, m_URight, m_VTop;   // the box in the texture
    float m_Advance;        // solid width + the font's letter spacing
    float m_SolidHeight;
    float m_Descent;        // how far the solid part reaches below the baseline
    float m_LeftOffset;     // solid left - box left
    float m_Top;            // how far the box reaches above the baseline
    float m_BoxWidth, m_BoxHeight;
};

class cRFontFace
{
public:
    int32_t m_GlyphCount;   // one more than the highest glyph number found
    cRGlyph m_Glyphs[RFONT_LETTERS_MAX];   // numbers that got no letter stay all zero
    cRTexture* m_Texture;   // null: the font has no picture and prints nothing
    float m_LineHeight;     // from one line to the next: largest descent + largest ascent
    float m_CapHeight;      // from the top of a line to its baseline
    float m_AdvanceScale;
    int32_t m_ShadowOffset; // pixels right and down; 0 = no shadow
};

// One queued item; which fields count depends on the kind.
class cRPrintEntry
{
public:
    uint32_t m_Kind;        // the kind bits ORed into the caller's layer word
    cRVector m_Corner1;     // top-left corner; a turn's centre; a shift's offset in x
    cRVector m_Corner2;     // a turn's angles in x (horizontal) and y (vertical)
    cRVector m_Corner3;
    cRVector m_Corner4;
    uint8_t m_Shadow;
    int32_t m_Font;
    float m_Size;
    const char* m_Text;     // in the queue's text buffer: one line, zero-terminated
    int32_t m_Alignment;
    float m_AlignX;
    int32_t m_SpriteSlot;
    int32_t m_Frame;        // the texture drawn is this many entries after the slot's
    float m_Width, m_Height;
    float m_U0, m_V0, m_U1, m_V1;
    cRColour m_Colour1, m_Colour2, m_Colour3, m_Colour4;
    int32_t m_Blend;
    float m_Angle;
};

// Owned by the main loop: 1 only for the tick whose results will be rendered.
extern uint8_t gPrintEnabled;

class cRFont
{
public:
    // --- fonts ---
    static void ZeroCount();
    // Loads a font picture and finds its letters; returns the new font's number. More than
    // RFONT_LETTERS_MAX blobs, or a picture without two row markers, is reported and gives
    // 0 with nothing counted. A missing or damaged picture counts as a font that prints
    // nothing, so the fonts after it keep their numbers.
    static int Load(const char* fileName, int shadowOffset, int letterSpacing, float advanceScale);
    // Finds the letters of a font picture (name only for the messages) and fills the
    // face's glyphs and measures; false, reported, for a picture wider or taller than
    // RFONT_PICTURE_MAX, with more than RFONT_LETTERS_MAX blobs or without two row markers.
    static bool FindLetters(const cRTga& picture, const char* fileName, int letterSpacing, cRFontFace* face);
    static int GlyphIndex(char c);
    // Null for a number outside the loaded fonts.
    static const cRFontFace* Face(int font);
    static int FontCount();

    // Width in virtual-screen pixels of the widest '>'-separated line.
    static float TextWidth(const char* text, int font, float size);
    // Splits the text at '>', applies the '^' colour codes and queues one text entry per
    // line (nothing when measureOnly). The out values may each be null; they receive the
    // text's x, y, width and height in whole pixels, the same whether queued or measured.
    // fadeByHeight fades lines out toward the top and bottom edges of the screen.
    static void Print(const char* text, int font, float size, float x, float y, float* xOut, float* yOut,
                      float* widthOut, float* heightOut, bool shadow, int alignment, float alignX, uint32_t layer,
                      const cRColour& colour, bool measureOnly, bool fadeByHeight);
    // Draws a text entry glyph by glyph into the 2D quad batch, with the font's drop
    // shadow when the entry asks for it; the flush calls it.
    static void DrawTextEntry(const cRPrintEntry& entry);

    // --- the print queue ---
    // Empties the queue; the main loop calls it at the start of every tick.
    static void ResetQueue();
    // One text line (up to its first zero). Dropped silently when the queue or the text
    // buffer is full; once a text did not fit, the buffer stays closed for the tick.
    static void QueueText(const char* text, int font, float size, float x, float y, int alignment, float alignX,
                          uint32_t layer, const cRColour& colour, bool shadow);
    // As QueueText, the characters kept in a buffer of their own: the pages of the text
    // boxes would otherwise take the whole text buffer from the rest of the screen.
    static void QueuePageText(const char* text, int font, float size, float x, float y, uint32_t layer,
                              const cRColour& colour);
    // Turn: every quad drawn after this entry (queued before it) has its corners pulled
    // toward (cx, cy) by cos(ax) across and cos(ay) up and down.
    static void QueueTurn(float cx, float cy, float ax, float ay, uint32_t layer);
    static void QueueTurnOff(uint32_t layer);
    // Shift: dx is added to the x of the axis-aligned quads drawn after this entry.
    static void QueueShiftX(float dx, uint32_t layer);
    static void QueueShiftOff(uint32_t layer);
    // Quads show the texture of a fixed sprite slot, or with frame n the n-th texture-table
    // entry after it. A slot that does not exist, or a frame past the table's end, is
    // refused with a warning. Axis-aligned quads of width or height 0 are dropped silently.
    // QueueQuad shows the whole texture, untouched by the slot's rectangle.
    static void QueueQuad(int slot, float x, float y, float width, float height, uint32_t layer,
                          const cRColour& colour, int blend, int frame);
    // Part of the slot's rectangle: u, v (0, 0) to (1, 1) is the whole rectangle. A
    // non-zero angle turns the quad about its middle.
    static void QueueSprite(int slot, float x, float y, float width, float height, uint32_t layer,
                            const cRColour& colour, float u0, float v0, float u1, float v1, int blend, float angle,
                            int frame);
    // As QueueSprite, with colours 1 to 4 on the top-left, top-right, bottom-right and
    // bottom-left corners.
    static void QueueGradientQuad(int slot, float x, float y, float width, float height, uint32_t layer,
                                  const cRColour& colour1, const cRColour& colour2, const cRColour& colour3,
                                  const cRColour& colour4, float u0, float v0, float u1, float v1, int blend,
                                  float angle, int frame);
    // A free quad through four corners in the quad batch's order (top-left, top-right,
    // bottom-right, bottom-left for an upright quad); never turned or shifted. The two values
    // after the corners are not used.
    static void QueueQuadCorners(int slot, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                 float y4, float unused1, float unused2, uint32_t layer, const cRColour& colour,
                                 float u0, float v0, float u1, float v1, int blend, float angle, int frame);

    // Draws the queue for one view, from the last entry to the first, keeping the entries
    // whose layer mask meets the view flags' top byte. Between the 2D pass's begin and end;
    // the queue stays as it is for the next view or frame.
    static void Flush(uint32_t viewFlags);

    static int QueueCount();
    static const cRPrintEntry& Entry(int index);   // 0 to QueueCount() - 1

private:
    static cRPrintEntry* NewEntry(bool report);
    static void QueueLine(const char* text, char** position, char* end, int font, float size, float x, float y,
                          int alignment, float alignX, uint32_t layer, const cRColour& colour, bool shadow);
    static cRPrintEntry* NewQuad(int slot, int frame, uint32_t kind, const cRSpriteRef** reference);
    static void DrawQuadEntry(const cRPrintEntry& entry);
};
