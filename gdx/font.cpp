/*
 * Turns a font picture into a table of letter measures, then measures, queues and draws text with
 * it. Load clears the next free face, finds the letters by flood fill, numbers them row by row to
 * match GlyphIndex, and raises the shared font count last; FaceOf hands out only faces below that
 * count. Print cuts a text into lines and passes them to QueueText, and DrawTextEntry later turns
 * a queued line into quads. Both take the width of a line from TextWidth.
 */
#include "gdx/font.h"

#include "gdx/G0.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RTga.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
    // Faces below this number are loaded; it is also the number the next font gets.
    int32_t gFontCount;
    cRFontFace gFaces[RFONT_FONT_MAX];

    // Search grid cells: letter pixels not yet reached, and everything else. A reached
    // pixel holds its region's number, below both.
    const uint8_t kUnvisited = 255;
    const uint8_t kBackground = 254;
    // Regions are numbered from 0. A limit of 254 would still give 253 at most and stay clear of
    // both marks; with 255 the last letter would look like background.
    static_assert(RFONT_LETTERS_MAX <= kBackground);

    // One blob of touching letter pixels, with y counted up from the picture's bottom row. The
    // edges are inclusive: left 10 and right 17 cover 8 columns.
    struct cRegion
    {
        int left, right, bottom, top;                        // the box of all its pixels
        // Not set while solid is false, so test solid before reading these.
        int solidLeft, solidRight, solidBottom, solidTop;    // of its full-alpha pixels
        bool solid;                                          // it has any
    };

    // A picture without alpha counts as full-alpha everywhere. With 32 bits a pixel is four bytes
    // and alpha is the last of them.
    bool IsSolid(const cRTga& picture, int x, int y)
    {
        if (picture.Bits() < 32)
            return true;
        return picture.Pixels()[(size_t(y) * size_t(picture.Width()) + size_t(x)) * 4 + 3] == 255;
    }

    // Marks the 4-connected region of unvisited cells from (x, y) with its number and grows
    // its box. stack holds width × height cells: each cell is pushed at most once.
    void FloodFill(uint8_t* grid, int32_t* stack, int width, int height, int x, int y, uint8_t number,
                   cRegion& region)
    {
        int count = 0;
        grid[y * width + x] = number;
        stack[count++] = y * width + x;
        while (count > 0)
        {
            int cell = stack[--count];
            int cx = cell % width, cy = cell / width;
            region.left = std::min(region.left, cx);
            region.right = std::max(region.right, cx);
            region.bottom = std::min(region.bottom, cy);
            region.top = std::max(region.top, cy);
            // A neighbour outside the picture becomes -1. The column tests are needed because
            // cells run on from row to row: at width 8, cell 16 is (0, 2) and cell 15 is (7, 1),
            // which does not touch it.
            const int next[4] = {cx > 0 ? cell - 1 : -1, cx < width - 1 ? cell + 1 : -1, cy > 0 ? cell - width : -1,
                                 cy < height - 1 ? cell + width : -1};
            for (int n : next)
            {
                if (n < 0 || grid[n] != kUnvisited)
                    continue;
                // Marked when pushed, not when popped. Otherwise two neighbours could both push
                // this cell and the stack could outgrow its width × height cells.
                grid[n] = number;
                stack[count++] = n;
            }
        }
    }

    void FindSolidPart(const cRTga& picture, cRegion& region)
    {
        region.solid = false;
        for (int y = region.bottom; y <= region.top; y++)
            for (int x = region.left; x <= region.right; x++)
                if (IsSolid(picture, x, y))
                {
                    if (!region.solid)
                    {
                        // The first hit sets all four edges, which hold nothing usable before it;
                        // later hits only widen them.
                        region.solidLeft = region.solidRight = x;
                        region.solidBottom = region.solidTop = y;
                        region.solid = true;
                    }
                    region.solidLeft = std::min(region.solidLeft, x);
                    region.solidRight = std::max(region.solidRight, x);
                    region.solidBottom = std::min(region.solidBottom, y);
                    region.solidTop = std::max(region.solidTop, y);
                }
    }

    // Every blob of the picture in scan order: columns from the left, each from the top
    // down. False (reported) when there are more than RFONT_LETTERS_MAX.
    bool FindRegions(const cRTga& picture, const char* fileName, cRegion* regions, int* countOut)
    {
        // Bounded by RFONT_PICTURE_MAX, so the cells and the stack's bytes fit their words.
        int width = picture.Width(), height = picture.Height();
        uint32_t cells = uint32_t(width) * uint32_t(height);
        uint8_t* grid = static_cast<uint8_t*>(RShellAlloc(cells, "Font search grid"));
        int32_t* stack = static_cast<int32_t*>(RShellAlloc(uint32_t(sizeof(int32_t) * uint64_t(cells)), "Font search stack"));
        // If either allocation fails, the loops below are skipped, the block that was obtained is
        // still freed, and the count is 0.
        bool ok = grid && stack;
        if (ok)
        {
            const uint8_t* pixels = picture.Pixels();
            // A pixel that is not fully transparent belongs to a letter, so soft edges are part of
            // its box. Without alpha the whole picture becomes one blob, which BuildFace turns
            // down for want of a second row marker.
            for (uint32_t i = 0; i < cells; i++)
                grid[i] = picture.Bits() < 32 || pixels[size_t(i) * 4 + 3] != 0 ? kUnvisited : kBackground;
        }
        int count = 0;
        for (int x = 0; ok && x < width; x++)
            for (int y = height - 1; ok && y >= 0; y--)
            {
                if (grid[y * width + x] != kUnvisited)
                    continue;
                // Tested before the new blob is stored, because regions has room for exactly
                // RFONT_LETTERS_MAX.
                if (count == RFONT_LETTERS_MAX)
                {
                    RShellError("Too many letters in font %s. Increase RFONT_LETTERS_MAX(%i)", fileName,
                                RFONT_LETTERS_MAX);
                    ok = false;
                    break;
                }
                cRegion& region = regions[count];
                // The box starts inside out, so the first cell that FloodFill pops replaces all
                // four edges.
                region.left = width;
                region.right = 0;
                region.bottom = height;
                region.top = 0;
                FloodFill(grid, stack, width, height, x, y, uint8_t(count), region);
                FindSolidPart(picture, region);
                count++;
            }
        if (grid)
            RShellFree(grid);
        if (stack)
            RShellFree(stack);
        *countOut = count;
        return ok;
    }

    // Finds the letters row by row and fills the face's glyphs. False (reported) when the
    // picture has no two row markers to measure a row band from.
    bool BuildFace(const cRTga& picture, const char* fileName, int letterSpacing, cRFontFace& face)
    {
        // Must come before FindRegions, which relies on this limit: 4096 × 4096 is 16,777,216
        // cells, and at four bytes each the stack takes 67,108,864 bytes.
        if (picture.Width() > RFONT_PICTURE_MAX || picture.Height() > RFONT_PICTURE_MAX)
        {
            RShellWarning("Font %s is %i x %i, larger than a font picture may be (%i x %i)", fileName,
                          picture.Width(), picture.Height(), RFONT_PICTURE_MAX, RFONT_PICTURE_MAX);
            return false;
        }
        cRegion regions[RFONT_LETTERS_MAX];
        int count = 0;
        if (!FindRegions(picture, fileName, regions, &count))
            return false;

        // The markers come first, from the top row down.
        int rows = 1;
        // The scan goes column by column and top down, so blobs at the left edge get the lowest
        // numbers. The run of markers ends at the first blob that is not solid or whose solid
        // bottom is not below the one before it.
        while (rows < count && regions[rows].solid && regions[rows - 1].solid &&
               regions[rows].solidBottom < regions[rows - 1].solidBottom)
            rows++;
        if (count < 2 || rows < 2 || !regions[0].solid)
        {
            RShellWarning("Font %s has no row markers at its left edge", fileName);
            return false;
        }
        // Half the distance between the first two baselines. With markers at 200 and 160 the band
        // is 20, and the top row takes blobs whose solid part lies wholly within 181 to 219.
        int band = (regions[0].solidBottom - regions[1].solidBottom) / 2;

        int width = picture.Width(), height = picture.Height();
        int largestDescent = 0, largestAscent = 0;
        for (int row = 0; row < rows && face.m_GlyphCount < RFONT_LETTERS_MAX; row++)
        {
            int baseline = regions[row].solidBottom;
            int after = regions[row].solidRight + 1;
            // Takes the nearest blob to the right of the last one until none is left. Each pick
            // moves after further right, so the loop ends.
            for (;;)
            {
                int best = -1, bestGap = width;
                for (int i = 0; i < count; i++)
                {
                    const cRegion& r = regions[i];
                    if (!r.solid || r.solidBottom <= baseline - band || r.solidBottom >= baseline + band ||
                        r.solidTop <= baseline - band || r.solidTop >= baseline + band)
                        continue;
                    int gap = r.solidLeft - after;
                    // The letter just taken, and those left of it, have a gap below zero and
                    // cannot be picked again. With a last solid column of 10, after is 11 and a
                    // blob starting at 12 has gap 1.
                    if (gap > 0 && gap < bestGap)
                    {
                        best = i;
                        bestGap = gap;
                    }
                }
                if (best < 0 || face.m_GlyphCount >= RFONT_LETTERS_MAX)
                    break;
                const cRegion& r = regions[best];
                cRGlyph& glyph = face.m_Glyphs[face.m_GlyphCount];
                // Rows count up from the bottom but V counts down from the top, hence the 1 -
                // below. In a picture 256 high, a box top at 192 gives V 0.25.
                glyph.m_ULeft = float(r.left) / float(width);
                glyph.m_URight = float(r.right) / float(width);
                glyph.m_VBottom = 1.0f - float(r.bottom) / float(height);
                glyph.m_VTop = 1.0f - float(r.top) / float(height);
                // The solid edges are inclusive, so the width needs + 1: columns 10 to 17 with a
                // spacing of 2 advance by 10.
                glyph.m_Advance = float(r.solidRight - r.solidLeft + 1 + letterSpacing);
                glyph.m_SolidHeight = float(r.solidTop - r.solidBottom + 1);
                glyph.m_Descent = float(baseline - r.solidBottom);
                glyph.m_LeftOffset = float(r.solidLeft - r.left);
                glyph.m_Top = float(r.top - baseline);
                // No + 1 here: the box runs from first to last pixel position, the same span as
                // the texture coordinates above. A blob one pixel wide therefore has width 0, and
                // DrawTextEntry skips it.
                glyph.m_BoxWidth = float(r.right - r.left);
                glyph.m_BoxHeight = float(r.top - r.bottom);
                largestDescent = std::max(largestDescent, baseline - r.solidBottom);
                largestAscent = std::max(largestAscent, r.solidTop - baseline);
                face.m_GlyphCount++;
                // The picture has no blob for the space, so its number is passed over. The 52
                // letters fill 0 to 51 and the next blob, the digit 0, gets 53.
                if (face.m_GlyphCount == RFONT_SPACE_GLYPH)
                    face.m_GlyphCount++;
                after = r.solidRight + 1;
            }
        }

        // Space (and so every character without a letter) and '|' are as wide as 'i'.
        const cRGlyph& i = face.m_Glyphs[cRFont::GlyphIndex('i')];
        cRGlyph& space = face.m_Glyphs[RFONT_SPACE_GLYPH];
        memset(&space, 0, sizeof space);
        cRGlyph& bar = face.m_Glyphs[cRFont::GlyphIndex('|')];
        // Only the measures are replaced. The bar keeps the box and texture place found for it,
        // while the cleared space has no box to draw.
        for (cRGlyph* g : {&space, &bar})
        {
            g->m_Advance = i.m_Advance;
            g->m_SolidHeight = i.m_SolidHeight;
            g->m_Descent = i.m_Descent;
        }

        face.m_LineHeight = float(largestDescent + largestAscent);
        float tallest = 0.0f;
        for (int g = 0; g < face.m_GlyphCount; g++)
            tallest = std::max(tallest, face.m_Glyphs[g].m_SolidHeight);
        // A tallest letter of 30 and a largest descent of 8 give 22. DrawTextEntry adds this to
        // the top of a line to reach its baseline.
        face.m_CapHeight = tallest - float(largestDescent);
        return true;
    }

    const cRFontFace* FaceOf(int font) { return font >= 0 && font < gFontCount ? &gFaces[font] : nullptr; }

    // Where a line of that width starts.
    float AlignedLeft(int alignment, float x, float alignX, float width)
    {
        // With alignX 10 and width 100 the line starts at 280 centred, 330 left and 230 right. The
        // caller's x counts only without alignment.
        switch (alignment)
        {
        case RFONT_ALIGN_CENTRE: return 320.0f + alignX - width * 0.5f;
        case RFONT_ALIGN_LEFT: return 320.0f + alignX;
        case RFONT_ALIGN_RIGHT: return 320.0f + alignX - width;
        default: return x;
        }
    }

    // The colour a '^' code letter switches to; false for letters without one.
    bool CodeColour(char code, cRColour& colour)
    {
        // Alpha is left alone, so a coloured line keeps its transparency, and an unknown letter
        // changes nothing.
        switch (code)
        {
        case 'G': colour.r = 1.0f, colour.g = 1.0f, colour.b = 0.1835f; return true;
        case 'g': colour.r = 0.8902f, colour.g = 0.8902f, colour.b = 0.1412f; return true;
        case 'S': colour.r = 0.6322f, colour.g = 0.9075f, colour.b = 0.8718f; return true;
        case 's': colour.r = 0.2118f, colour.g = 0.6196f, colour.b = 0.5922f; return true;
        default: return false;
        }
    }
}

// The faces themselves stay in memory but can no longer be looked up; the next Load clears and
// refills the first one.
void cRFont::ZeroCount() { gFontCount = 0; }

// The letters are added from the face's current m_GlyphCount on, so hand in a zeroed face, as Load
// does. The texture, shadow offset and advance scale are not touched.
bool cRFont::FindLetters(const cRTga& picture, const char* fileName, int letterSpacing, cRFontFace* face)
{
    return BuildFace(picture, fileName, letterSpacing, *face);
}

int cRFont::FontCount() { return gFontCount; }

const cRFontFace* cRFont::Face(int font) { return FaceOf(font); }

// The numbers are the reading order of the letters in the picture, so a change here needs the same
// change in the font pictures.
int cRFont::GlyphIndex(char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= 'A' && c <= 'Z')
        return 26 + c - 'A';
    if (c >= '0' && c <= '9')
        return 53 + c - '0';
    // The position in this string gives the number: '(' is 66 and '|' is 84. Since ';' has 86,
    // only one more sign fits at the end before the numbers collide.
    static const char kSigns[] = ":()!@#$%?&*+=-/\\,.'|";   // 65 onward
    // strchr also finds the closing zero of the string, so a zero character would come out as 85
    // instead of the space.
    if (c != 0)
        if (const char* at = strchr(kSigns, c))
            return 65 + int(at - kSigns);
    switch (c)
    {
    case '"': return 63;
    case ';': return 86;
    // Typed names and scripts hold these too; the picture has them after ';'.
    case '_': return 87;
    case '<': return 88;
    case '`': return 89;
    case '~': return 90;
    case '{': return 100;
    case '}': return 101;
    case '[': return 102;
    case ']': return 104;
    default: return RFONT_SPACE_GLYPH;
    }
}

int cRFont::Load(const char* fileName, int shadowOffset, int letterSpacing, float advanceScale)
{
    if (gFontCount >= RFONT_FONT_MAX)
    {
        RShellError("Too many Fonts RFONT_FONT_MAX in font");
        return 0;
    }
    cRFontFace& face = gFaces[gFontCount];
    // Clears what an earlier font or a failed load left here; BuildFace counts up from zero and
    // expects unused glyphs to be zero.
    memset(&face, 0, sizeof face);
    face.m_ShadowOffset = shadowOffset;
    face.m_AdvanceScale = advanceScale;

    cRTga* picture = RShellLoadTga(fileName);
    if (picture)
    {
        bool built = FindLetters(*picture, fileName, letterSpacing, &face);
        // The face holds only numbers worked out from the picture, no pointer into it, so the
        // picture can go now.
        RShellFree(picture);
        if (!built)
        {
            memset(&face, 0, sizeof face);
            return 0;
        }
        // Reached only when the letters were found, so a refused picture adds no texture.
        face.m_Texture = TextureList.Add(fileName, nullptr, 0);
    }
    // Raised last: until here FaceOf does not give out the new face, and a refused picture leaves
    // its place to the next font.
    return gFontCount++;
}

// Every character except '>' is measured as a glyph, '^' codes included, so Print strips those
// before it calls this.
float cRFont::TextWidth(const char* text, int font, float size)
{
    const cRFontFace* face = FaceOf(font);
    if (!face)
        return 0.0f;
    float widest = 0.0f, width = 0.0f;
    for (const char* c = text; *c; c++)
    {
        if (*c == '>')
        {
            widest = std::max(widest, width);
            width = 0.0f;
            continue;
        }
        width += face->m_Glyphs[GlyphIndex(*c)].m_Advance * face->m_AdvanceScale * size;
    }
    return std::max(widest, width);
}

void cRFont::Print(const char* text, int font, float size, float x, float y, float* xOut, float* yOut,
                   float* widthOut, float* heightOut, bool shadow, int alignment, float alignX, uint32_t layer,
                   const cRColour& colour, bool measureOnly, bool fadeByHeight)
{
    const cRFontFace* face = FaceOf(font);
    float lineHeight = face ? face->m_LineHeight : 0.0f;
    float capHeight = face ? face->m_CapHeight : 0.0f;

    cRColour current = colour;
    char line[RFONT_LINE_MAX];
    int length = 0;
    int lines = 0;
    float lineY = y;
    float right = x;
    bool digitsOnly = true;

    for (const char* c = text;; c++)
    {
        if (*c == '^')
        {
            c++;
            if (*c == 0)
                break;
            if (*c < '0' || *c > '9')
                digitsOnly = false;
            // The line is queued only at its end, with the colour then in force, so a code in the
            // middle also colours the characters before it.
            if (!measureOnly)
                CodeColour(*c, current);
            continue;
        }
        if (*c == '>' || *c == 0)
        {
            line[length] = 0;
            // An empty line queues nothing but still takes its height: in "a>>b" the b stands two
            // line heights below the a.
            if (length > 0)
            {
                right = std::max(right, x + TextWidth(line, font, size));
                if (!measureOnly)
                {
                    cRColour drawn = current;
                    if (fadeByHeight)
                    {
                        // Measures the middle of the capitals from y 240. With size 1 and cap
                        // height 20, a line at y 230 gives t = 0 and full alpha, y 110 gives -0.5
                        // and about 0.71, and y -10 gives -1 and 0. The result replaces the
                        // caller's alpha.
                        float t = std::clamp((size * capHeight * 0.5f + lineY - 240.0f) / 240.0f, -1.0f, 1.0f);
                        drawn.a = std::sin((t + 1.0f) * std::numbers::pi_v<float> * 0.5f);
                    }
                    QueueText(line, font, size, x, lineY, alignment, alignX, layer, drawn, shadow);
                }
            }
            lines++;
            lineY += lineHeight * size;
            length = 0;
            if (*c == 0)
                break;
        }
        else if (length < RFONT_LINE_MAX - 1)
            line[length++] = *c;
        if (*c < '0' || *c > '9')
            digitsOnly = false;
    }

    // right starts at x and only grows, so a text without characters gives width 0.
    float width = std::floor(right - x);
    if (widthOut)
        *widthOut = width;
    if (xOut)
        *xOut = std::floor(AlignedLeft(alignment, x, alignX, width));
    if (yOut)
        *yOut = std::floor(y);
    // With cap height 20, line height 30 and size 2, "12" gives 40 and "ab" gives 60. The closing
    // zero leaves the loop before the digit test, so an empty text counts as digits.
    if (heightOut)
        *heightOut = std::floor(digitsOnly ? capHeight * size : float(lines) * lineHeight * size);
}

void cRFont::DrawTextEntry(const cRPrintEntry& entry)
{
    const cRFontFace* face = FaceOf(entry.m_Font);
    if (!face || !face->m_Texture)
        return;
    float s = entry.m_Size;
    float pen = entry.m_Corner1.x;
    // The entry keeps only the alignment, so the line is measured again here and its stored x is
    // not used.
    if (entry.m_Alignment != RFONT_ALIGN_NONE)
        pen = AlignedLeft(entry.m_Alignment, pen, entry.m_AlignX, TextWidth(entry.m_Text, entry.m_Font, s));
    float baseline = entry.m_Corner1.y + s * face->m_CapHeight;

    cRColour current = entry.m_Colour1;
    cRColour shadow;
    cGDXQuad quad = {};
    quad.m_Flags = entry.m_Kind;
    quad.m_Texture = face->m_Texture;
    quad.m_BlendMode = RFONT_TEXT_BLEND;
    quad.m_Command = GDX_BATCH_ADD;
    for (const char* c = entry.m_Text; *c; c++)
    {
        int g = GlyphIndex(*c);
        const cRGlyph& glyph = face->m_Glyphs[g];
        switch (g)
        {
        case 100: current.r = 1.0f, current.g = 1.0f, current.b = 0.1835f; break;
        case 101: current.r = 1.0f, current.g = 1.0f, current.b = 1.0f; break;
        case 102: current.r = 0.2118f, current.g = 0.6196f, current.b = 0.5922f; break;
        case 104:
            current.r = entry.m_Colour1.r, current.g = entry.m_Colour1.g, current.b = entry.m_Colour1.b;
            break;
        case RFONT_SPACE_GLYPH: break;
        default:
            // A box without width would be taken for a free quad: such letters show nothing.
            if (glyph.m_BoxWidth <= 0.0f || glyph.m_BoxHeight <= 0.0f)
                break;
            // Moves the box left by its soft edge so that the solid part starts at the pen. Screen
            // y grows downward, so the height above the baseline is subtracted.
            quad.m_Corners[0] = {pen - s * glyph.m_LeftOffset, baseline - s * glyph.m_Top};
            quad.m_Width = s * glyph.m_BoxWidth;
            quad.m_Height = s * glyph.m_BoxHeight;
            quad.m_U0 = glyph.m_ULeft;
            quad.m_V0 = glyph.m_VTop;
            quad.m_U1 = glyph.m_URight;
            quad.m_V1 = glyph.m_VBottom;
            // Drawn before the letter so that the letter covers it. The offset is in pixels and
            // does not grow with the text size; a letter at alpha 0.5 gets a shadow at 0.4.
            if (entry.m_Shadow && face->m_ShadowOffset > 0)
            {
                shadow = {0.0f, 0.0f, 0.0f, current.a * 0.8f};
                cGDXQuad under = quad;
                under.m_Corners[0].x += float(face->m_ShadowOffset);
                under.m_Corners[0].y += float(face->m_ShadowOffset);
                under.m_Colours[0] = &shadow;
                GDX.DrawQuad(under);
            }
            quad.m_Colours[0] = &current;
            GDX.DrawQuad(quad);
            break;
        }
        // The pen moves by whole pixels: an advance of 13 at scale 1 and size 0.75 is 9.75 and
        // moves it by 9. The colour signs take no room as long as the picture's letters stop
        // before number 100.
        pen += std::trunc(glyph.m_Advance * face->m_AdvanceScale * s);
    }
}
