// The 2D print queue of the font module: fixed entries and text bytes, emptied by two
// assignments each tick.

#include "gdx/font.h"

#include "gdx/G0.h"
#include "gdx/RSprite.h"
#include "shell/RLog.h"

// While this is zero NewEntry hands out nothing, so each Queue call returns without a report and
// the queue stays as it was.
uint8_t gPrintEnabled;

namespace
{
    // Entries 0 to gCount - 1 are waiting. Slots are reused without being cleared, so a field that
    // a Queue function does not write still holds what an earlier entry left there.
    cRPrintEntry gEntries[RFONT_PRINT_MAX];
    int32_t gCount;
    // Text entries point into this buffer instead of owning their text, so the bytes must stay put
    // until the queue has been flushed for the last time before a reset.
    char gTextBuffer[RFONT_TEXT_BUFFER];
    char* gTextPosition = gTextBuffer;
    char* const gTextEnd = gTextBuffer + RFONT_TEXT_BUFFER;
    // Page text has its own buffer, so a page that runs out of room does not close the buffer of
    // the ordinary text, nor the other way round.
    char gPageBuffer[RFONT_PAGE_BUFFER];
    char* gPagePosition = gPageBuffer;
    char* const gPageEnd = gPageBuffer + RFONT_PAGE_BUFFER;
}

// Nothing is wiped: the counter and both write positions go back to the start. A text pointer
// taken from an old entry is stale from here on, because the next text overwrites the same bytes.
// This also reopens a buffer that an overlong text closed.
void cRFont::ResetQueue()
{
    gCount = 0;
    gTextPosition = gTextBuffer;
    gPagePosition = gPageBuffer;
}

int cRFont::QueueCount() { return gCount; }

// The index is not checked; it must lie in 0 to QueueCount() - 1.
const cRPrintEntry& cRFont::Entry(int index) { return gEntries[index]; }

// Returns the slot at gCount without claiming it. The caller fills it and then raises gCount
// itself, so a caller that gives up halfway leaves the queue unchanged. The report flag matters
// only for a full queue; a disabled queue is silent either way.
cRPrintEntry* cRFont::NewEntry(bool report)
{
    if (!gPrintEnabled)
        return nullptr;
    if (gCount >= RFONT_PRINT_MAX)
    {
        if (report)
            RShellError("Font print buffer overflow Increase RFONT_PRINT_MAX in font");
        return nullptr;
    }
    return &gEntries[gCount];
}

void cRFont::QueueText(const char* text, int font, float size, float x, float y, int alignment, float alignX,
                       uint32_t layer, const cRColour& colour, bool shadow)
{
    QueueLine(text, &gTextPosition, gTextEnd, font, size, x, y, alignment, alignX, layer, colour, shadow);
}

void cRFont::QueuePageText(const char* text, int font, float size, float x, float y, uint32_t layer,
                           const cRColour& colour)
{
    QueueLine(text, &gPagePosition, gPageEnd, font, size, x, y, RFONT_ALIGN_NONE, 0.0f, layer, colour, false);
}

// Copies the text behind *position and queues an entry pointing at the copy. The position moves on
// only after the whole text and its zero are stored, and gCount is raised last, so a text that
// fails leaves no entry behind. The text must not be null.
void cRFont::QueueLine(const char* text, char** position, char* end, int font, float size, float x, float y,
                       int alignment, float alignX, uint32_t layer, const cRColour& colour, bool shadow)
{
    cRPrintEntry* entry = NewEntry(false);
    if (!entry)
        return;
    // A text that does not fit with its zero closes the buffer for the rest of the tick.
    char* write = *position;
    for (const char* c = text; *c; c++)
    {
        // One byte is kept back for the zero. With 4 bytes left, "abc" fits exactly; for "abcd"
        // the fourth letter finds write + 1 equal to end and the text is dropped whole, not cut.
        if (write + 1 >= end)
        {
            *position = end;
            return;
        }
        *write++ = *c;
    }
    // Only an empty text can get here with no room, when the buffer was already closed; for longer
    // texts the test in the loop has kept a byte free.
    if (write >= end)
    {
        *position = end;
        return;
    }
    *write++ = 0;
    entry->m_Kind = layer | RFONT_KIND_TEXT;
    entry->m_Corner1 = {x, y, 0.0f};
    entry->m_Shadow = shadow;
    entry->m_Font = font;
    entry->m_Size = size;
    // Still the start of the copy, since *position has not been moved past it yet.
    entry->m_Text = *position;
    entry->m_Alignment = alignment;
    entry->m_AlignX = alignX;
    entry->m_Colour1 = colour;
    entry->m_Blend = RFONT_TEXT_BLEND;
    *position = write;
    gCount++;
}

// The entry has no fields of its own for a turn: corner 1 carries the centre and corner 2 the two
// angles, and Flush unpacks them the same way. Because Flush runs from the last entry to the
// first, a turn acts on quads queued before it, back to the matching turn-off, which therefore has
// to be queued first.
void cRFont::QueueTurn(float cx, float cy, float ax, float ay, uint32_t layer)
{
    cRPrintEntry* entry = NewEntry(true);
    if (!entry)
        return;
    entry->m_Kind = layer | RFONT_KIND_TURN_ON;
    entry->m_Corner1 = {cx, cy, 0.0f};
    entry->m_Corner2 = {ax, ay, 0.0f};
    gCount++;
}

void cRFont::QueueTurnOff(uint32_t layer)
{
    cRPrintEntry* entry = NewEntry(true);
    if (!entry)
        return;
    entry->m_Kind = layer | RFONT_KIND_TURN_OFF;
    gCount++;
}

// The shift travels in the x of corner 1. As with a turn, it reaches the entries queued before it,
// so QueueShiftOff comes first and this call last.
void cRFont::QueueShiftX(float dx, uint32_t layer)
{
    cRPrintEntry* entry = NewEntry(true);
    if (!entry)
        return;
    entry->m_Kind = layer | RFONT_KIND_SHIFT_ON;
    entry->m_Corner1 = {dx, 0.0f, 0.0f};
    gCount++;
}

void cRFont::QueueShiftOff(uint32_t layer)
{
    cRPrintEntry* entry = NewEntry(true);
    if (!entry)
        return;
    entry->m_Kind = layer | RFONT_KIND_SHIFT_OFF;
    gCount++;
}

// Prepares the part common to the quad kinds but does not count the entry; the caller does that
// once the rest is filled in. When it returns null the reference may not have been written, so
// callers test the entry before they touch the reference.
cRPrintEntry* cRFont::NewQuad(int slot, int frame, uint32_t kind, const cRSpriteRef** reference)
{
    cRPrintEntry* entry = NewEntry(true);
    if (!entry)
        return nullptr;
    *reference = gSpriteManager.Reference(slot);
    if (!*reference)
    {
        RShellWarning("Print queue: there is no sprite slot %i", slot);
        return nullptr;
    }
    // Frame n draws the n-th texture-table entry after the slot's own: it must exist.
    if (frame != 0)
    {
        // A slot whose texture has index 40 draws frame 3 from table entry 43, which must be below
        // m_Count. A slot without a texture gives -1, so it accepts frame 0 only.
        const cRTexture* texture = (*reference)->m_Texture;
        int index = texture ? texture->m_Index + frame : -1;
        if (index < 0 || index >= TextureList.m_Count)
        {
            RShellWarning("Print queue: frame %i of sprite slot %i is past the texture table", frame, slot);
            return nullptr;
        }
    }
    entry->m_Kind = kind;
    entry->m_SpriteSlot = slot;
    entry->m_Frame = frame;
    return entry;
}

void cRFont::QueueQuad(int slot, float x, float y, float width, float height, uint32_t layer,
                       const cRColour& colour, int blend, int frame)
{
    // An empty quad is skipped, since DrawQuad would take a width of 0 as the sign of a free quad
    // and read corners 2 to 4, which are not set here. When the queue is full the size is not
    // looked at, so the call goes on to NewEntry and the overflow is reported.
    if (!gPrintEnabled || (gCount < RFONT_PRINT_MAX && (width == 0.0f || height == 0.0f)))
        return;
    const cRSpriteRef* reference;
    cRPrintEntry* entry = NewQuad(slot, frame, layer | RFONT_KIND_QUAD, &reference);
    if (!entry)
        return;
    entry->m_Corner1 = {x, y, 0.0f};
    entry->m_Width = width;
    entry->m_Height = height;
    // The whole texture is used, not the slot's rectangle within it; the reference only proves
    // that the slot exists.
    entry->m_U0 = entry->m_V0 = 0.0f;
    entry->m_U1 = entry->m_V1 = 1.0f;
    entry->m_Colour1 = colour;
    entry->m_Blend = blend;
    entry->m_Angle = 0.0f;
    gCount++;
}

namespace
{
    // u and v inside the slot's rectangle.
    void MapToSlot(cRPrintEntry& entry, const cRSpriteRef& r, float u0, float v0, float u1, float v1)
    {
        // A slot with offset 0.5 and scale 0.25 turns u 0 to 1 into 0.5 to 0.75.
        entry.m_U0 = r.m_UOffset + u0 * r.m_UScale;
        entry.m_V0 = r.m_VOffset + v0 * r.m_VScale;
        entry.m_U1 = r.m_UOffset + u1 * r.m_UScale;
        entry.m_V1 = r.m_VOffset + v1 * r.m_VScale;
    }
}

void cRFont::QueueSprite(int slot, float x, float y, float width, float height, uint32_t layer,
                         const cRColour& colour, float u0, float v0, float u1, float v1, int blend, float angle,
                         int frame)
{
    if (!gPrintEnabled || (gCount < RFONT_PRINT_MAX && (width == 0.0f || height == 0.0f)))
        return;
    const cRSpriteRef* reference;
    cRPrintEntry* entry = NewQuad(slot, frame, layer | RFONT_KIND_QUAD, &reference);
    if (!entry)
        return;
    entry->m_Corner1 = {x, y, 0.0f};
    entry->m_Width = width;
    entry->m_Height = height;
    MapToSlot(*entry, *reference, u0, v0, u1, v1);
    entry->m_Colour1 = colour;
    entry->m_Blend = blend;
    entry->m_Angle = angle;
    gCount++;
}

// The four colours take effect only at angle 0. DrawQuad colours a turned quad from colour 1
// alone.
void cRFont::QueueGradientQuad(int slot, float x, float y, float width, float height, uint32_t layer,
                               const cRColour& colour1, const cRColour& colour2, const cRColour& colour3,
                               const cRColour& colour4, float u0, float v0, float u1, float v1, int blend,
                               float angle, int frame)
{
    if (!gPrintEnabled || (gCount < RFONT_PRINT_MAX && (width == 0.0f || height == 0.0f)))
        return;
    const cRSpriteRef* reference;
    cRPrintEntry* entry = NewQuad(slot, frame, layer | RFONT_KIND_QUAD | RFONT_KIND_CORNER_COLOURS, &reference);
    if (!entry)
        return;
    entry->m_Corner1 = {x, y, 0.0f};
    entry->m_Width = width;
    entry->m_Height = height;
    MapToSlot(*entry, *reference, u0, v0, u1, v1);
    entry->m_Colour1 = colour1;
    entry->m_Colour2 = colour2;
    entry->m_Colour3 = colour3;
    entry->m_Colour4 = colour4;
    entry->m_Blend = blend;
    entry->m_Angle = angle;
    gCount++;
}

// The two unnamed floats are ignored. The corners are used as given only while angle is 0.
void cRFont::QueueQuadCorners(int slot, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                              float y4, float, float, uint32_t layer, const cRColour& colour, float u0, float v0,
                              float u1, float v1, int blend, float angle, int frame)
{
    const cRSpriteRef* reference;
    cRPrintEntry* entry = NewQuad(slot, frame, layer | RFONT_KIND_QUAD, &reference);
    if (!entry)
        return;
    entry->m_Corner1 = {x1, y1, 0.0f};
    entry->m_Corner2 = {x2, y2, 0.0f};
    entry->m_Corner3 = {x3, y3, 0.0f};
    entry->m_Corner4 = {x4, y4, 0.0f};
    // A width of 0 tells DrawQuad to take the four corners instead of building them from a size.
    entry->m_Width = entry->m_Height = 0.0f;
    MapToSlot(*entry, *reference, u0, v0, u1, v1);
    entry->m_Colour1 = colour;
    entry->m_Blend = blend;
    entry->m_Angle = angle;
    gCount++;
}

// The quad borrows pointers to the entry's colours, which is fine because DrawQuad converts them
// before it returns. The entry's kind is passed on whole as the quad's flags, so the
// corner-colours bit has to be the same in both sets of constants.
void cRFont::DrawQuadEntry(const cRPrintEntry& entry)
{
    cGDXQuad quad;
    quad.m_Flags = entry.m_Kind;
    // The frame was checked against the table when the entry was queued.
    const cRTexture* base = gSpriteManager.GetTexture(entry.m_SpriteSlot);
    quad.m_Texture = base ? &TextureList.m_Entries[base->m_Index + entry.m_Frame] : nullptr;
    quad.m_Corners[0] = {entry.m_Corner1.x, entry.m_Corner1.y};
    quad.m_Corners[1] = {entry.m_Corner2.x, entry.m_Corner2.y};
    quad.m_Corners[2] = {entry.m_Corner3.x, entry.m_Corner3.y};
    quad.m_Corners[3] = {entry.m_Corner4.x, entry.m_Corner4.y};
    quad.m_Width = entry.m_Width;
    quad.m_Height = entry.m_Height;
    quad.m_U0 = entry.m_U0;
    quad.m_V0 = entry.m_V0;
    quad.m_U1 = entry.m_U1;
    quad.m_V1 = entry.m_V1;
    quad.m_Colours[0] = &entry.m_Colour1;
    quad.m_Colours[1] = &entry.m_Colour2;
    quad.m_Colours[2] = &entry.m_Colour3;
    quad.m_Colours[3] = &entry.m_Colour4;
    quad.m_BlendMode = entry.m_Blend;
    quad.m_Angle = entry.m_Angle;
    quad.m_Command = GDX_BATCH_ADD;
    GDX.DrawQuad(quad);
}

// Draws the entries of the chosen layers from the last queued to the first, so what was queued
// first is drawn last. The queue is not emptied: Flush can be called again for other layers, and
// only ResetQueue starts afresh. Turn and shift are left in GDX as the last such entry set them.
void cRFont::Flush(uint32_t viewFlags)
{
    for (int i = gCount - 1; i >= 0; i--)
    {
        const cRPrintEntry& entry = gEntries[i];
        // An entry passes when at least one of its layer bits is also in viewFlags; turns and
        // shifts are filtered too, so they need the layer of the quads they are meant for.
        if (!(entry.m_Kind & viewFlags & RFONT_LAYER_MASK))
            continue;
        if (entry.m_Kind & RFONT_KIND_TURN_ON)
            GDX.m_Turn = {1, entry.m_Corner1.x, entry.m_Corner1.y, entry.m_Corner2.x, entry.m_Corner2.y};
        else if (entry.m_Kind & RFONT_KIND_TURN_OFF)
            GDX.m_Turn.m_On = 0;
        else if (entry.m_Kind & RFONT_KIND_SHIFT_ON)
            GDX.m_Shift = {1, entry.m_Corner1.x};
        else if (entry.m_Kind & RFONT_KIND_SHIFT_OFF)
            GDX.m_Shift.m_On = 0;
        else if (entry.m_Kind & RFONT_KIND_TEXT)
            DrawTextEntry(entry);
        else
            DrawQuadEntry(entry);
    }
}
