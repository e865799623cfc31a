// The 2D print queue of the font module: fixed entries and text bytes, emptied by two
// assignments each tick.

#include "gdx/font.h"

#include "shell/RLog.h"

uint8_t gPrintEnabled;

namespace
{
    cRPrintEntry gEntries[RFONT_PRINT_MAX];
    int32_t gCount;
    char gTextBuffer[RFONT_TEXT_BUFFER];
    char* gTextPosition = gTextBuffer;
    char* const gTextEnd = gTextBuffer + RFONT_TEXT_BUFFER;
}

void cRFont::ResetQueue()
{
    gCount = 0;
    gTextPosition = gTextBuffer;
}

int cRFont::QueueCount() { return gCount; }

const cRPrintEntry& cRFont::Entry(int index) { return gEntries[index]; }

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
    cRPrintEntry* entry = NewEntry(false);
    if (!entry)
        return;
    // A text that does not fit with its zero closes the buffer for the rest of the tick.
    char* write = gTextPosition;
    for (const char* c = text; *c; c++)
    {
        if (write + 1 >= gTextEnd)
        {
            gTextPosition = gTextEnd;
            return;
        }
        *write++ = *c;
    }
    if (write >= gTextEnd)
    {
        gTextPosition = gTextEnd;
        return;
    }
    *write++ = 0;
    entry->m_Kind = layer | RFONT_KIND_TEXT;
    entry->m_Corner1 = {x, y, 0.0f};
    entry->m_Shadow = shadow;
    entry->m_Font = font;
    entry->m_Size = size;
    entry->m_Text = gTextPosition;
    entry->m_Alignment = alignment;
    entry->m_AlignX = alignX;
    entry->m_Colour1 = colour;
    entry->m_Blend = RFONT_TEXT_BLEND;
    gTextPosition = write;
    gCount++;
}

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
