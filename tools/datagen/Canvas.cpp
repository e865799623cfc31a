/*
 * Draws pictures in memory as float RGBA pixels and writes them out as PNG or JPEG. The shape
 * methods work out how much of each pixel near the shape is covered and hand that to Blend, which
 * mixes the colour in and drops pixels outside the picture. Lettering takes its coverage from
 * FreeType glyphs and ends in the same Blend. Order matters, since a later shape lies over an
 * earlier one. Colours become bytes only when a file is written.
 */
#include "Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
    uint8_t Byte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }
    // Coverage of a soft edge: 1 inside, 0 one pixel outside.
    float Edge(float distanceInside) { return Clamp01(distanceInside + 0.5f); }
}

cColour Mix(const cColour& a, const cColour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

cColour Shade(const cColour& c, float factor)
{
    return {Clamp01(c.r * factor), Clamp01(c.g * factor), Clamp01(c.b * factor), c.a};
}

cCanvas::cCanvas(int width, int height, cColour fill)
    : m_Width(width), m_Height(height), m_Pixels(size_t(width) * size_t(height), fill)
{
}

void cCanvas::Blend(int x, int y, const cColour& c, float coverage)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    float a = Clamp01(c.a * coverage);
    if (a <= 0.0f)
        return;
    cColour& d = At(x, y);
    // Colours are stored without alpha multiplied in, so each is weighted by its own alpha and the
    // sum divided by the new one. Half-covered white over opaque black gives outA 1 and grey 0.5;
    // over an empty pixel outA is 0.5 and the colour stays pure white, with no dark fringe.
    float outA = a + d.a * (1.0f - a);
    if (outA <= 0.0f)
        return;
    d.r = (c.r * a + d.r * d.a * (1.0f - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1.0f - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1.0f - a)) / outA;
    d.a = outA;
}

// x1 and y1 are left out, so 0 to 10 fills ten pixels; an empty or reversed rectangle draws
// nothing.
void cCanvas::FillRect(int x0, int y0, int x1, int y1, const cColour& c)
{
    for (int y = std::max(0, y0); y < std::min(m_Height, y1); y++)
        for (int x = std::max(0, x0); x < std::min(m_Width, x1); x++)
            Blend(x, y, c, 1.0f);
}

void cCanvas::FillDisc(float cx, float cy, float radius, const cColour& c)
{
    // A negative inner radius means no hole. With 0, a pixel right at the centre would get only
    // half coverage.
    FillRing(cx, cy, -1.0f, radius, c);
}

void cCanvas::FillRing(float cx, float cy, float inner, float outer, const cColour& c)
{
    int x0 = int(std::floor(cx - outer - 1)), x1 = int(std::ceil(cx + outer + 1));
    int y0 = int(std::floor(cy - outer - 1)), y1 = int(std::ceil(cy + outer + 1));
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
        {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Edge gives 0.5 on a radius and reaches 0 half a pixel beyond it: with radii 10 and
            // 14, d 14.25 gives the smaller of 1 and 0.25.
            float cover = std::min(Edge(outer - d), inner < 0 ? 1.0f : Edge(d - inner));
            if (cover > 0.0f)
                Blend(x, y, c, cover);
        }
}

void cCanvas::Line(float x0, float y0, float x1, float y1, float width, const cColour& c)
{
    float dx = x1 - x0, dy = y1 - y0;
    // The floor keeps a line of no length from dividing by zero; it draws a round dot.
    float length2 = std::max(1e-6f, dx * dx + dy * dy);
    int bx0 = int(std::floor(std::min(x0, x1) - width)), bx1 = int(std::ceil(std::max(x0, x1) + width));
    int by0 = int(std::floor(std::min(y0, y1) - width)), by1 = int(std::ceil(std::max(y0, y1) + width));
    for (int y = by0; y <= by1; y++)
        for (int x = bx0; x <= bx1; x++)
        {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // t is the place of the nearest point on the segment, 0 at the start and 1 at the end.
            // Clamping it makes pixels past an end measure to that end, which gives round caps.
            float t = Clamp01((px * dx + py * dy) / length2);
            float d = std::hypot(px - t * dx, py - t * dy);
            float cover = Edge(width * 0.5f - d);
            if (cover > 0.0f)
                Blend(x, y, c, cover);
        }
}

void cCanvas::Sphere(float cx, float cy, float radius, const cColour& body)
{
    // Light from the top left and a little in front.
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    int x0 = int(std::floor(cx - radius - 1)), x1 = int(std::ceil(cx + radius + 1));
    int y0 = int(std::floor(cy - radius - 1)), y1 = int(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
        {
            float nx = (x + 0.5f - cx) / radius, ny = (y + 0.5f - cy) / radius;
            float r2 = nx * nx + ny * ny;
            float cover = Edge((1.0f - std::sqrt(r2)) * radius);
            if (cover <= 0.0f)
                continue;
            // Soft-edge pixels can lie slightly outside the sphere, where r2 is above 1; without
            // the floor the root would give NaN.
            float nz = std::sqrt(std::max(0.0f, 1.0f - r2));
            float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
            float rim = 0.25f * std::pow(1.0f - nz, 2.0f);
            // The base is the z part of the light mirrored about the normal, so the highlight
            // peaks where light is reflected straight at the viewer; the high power keeps it
            // small.
            float highlight = std::pow(std::max(0.0f, 2.0f * diffuse * nz - lz), 24.0f);
            cColour c = Shade(body, 0.30f + 0.85f * diffuse + rim);
            c = Mix(c, {1, 1, 1, 1}, Clamp01(highlight * 0.9f));
            // Mixing with white also pulled alpha towards 1, so the body's own alpha is put back.
            c.a = body.a;
            Blend(x, y, c, cover);
        }
}

void cCanvas::Glow(float cx, float cy, float radius, const cColour& c, float power)
{
    int x0 = int(std::floor(cx - radius)), x1 = int(std::ceil(cx + radius));
    int y0 = int(std::floor(cy - radius)), y1 = int(std::ceil(cy + radius));
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
        {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            // Outside the radius 1 - d is negative, and a fractional power of it would be NaN.
            // Halfway out with power 2 the coverage is 0.25.
            if (d < 1.0f)
                Blend(x, y, c, std::pow(1.0f - d, power));
        }
}

void cCanvas::Star(float cx, float cy, float outer, float inner, int points, float turn, const cColour& c)
{
    const float pi = 3.14159265f;
    int x0 = int(std::floor(cx - outer - 1)), x1 = int(std::ceil(cx + outer + 1));
    int y0 = int(std::floor(cy - outer - 1)), y1 = int(std::ceil(cy + outer + 1));
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
        {
            float px = x + 0.5f - cx, py = y + 0.5f - cy;
            float d = std::hypot(px, py);
            float angle = std::atan2(py, px) - turn;
            // The edge's radius at this angle: straight lines between tips and notches.
            float sector = 2.0f * pi / float(points);
            // fmod keeps the sign of a negative angle, so a sector is added and the remainder
            // taken again. With 5 points a sector is 72 degrees: -18 becomes 54, f is 0.75, t 0.5,
            // and the edge lies midway between inner and outer.
            float f = std::fmod(std::fmod(angle, sector) + sector, sector) / sector;
            float t = std::fabs(f - 0.5f) * 2.0f;   // 1 at a tip, 0 at a notch
            float edge = inner + (outer - inner) * t;
            float cover = Edge(edge - d);
            if (cover > 0.0f)
                Blend(x, y, c, cover);
        }
}

void cCanvas::ScaleAlpha(float factor)
{
    for (cColour& p : m_Pixels)
        p.a = Clamp01(p.a * factor);
}

bool cCanvas::Opaque() const
{
    // Tests the byte that would be written, so an alpha of 0.999 counts as opaque.
    return std::all_of(m_Pixels.begin(), m_Pixels.end(), [](const cColour& p) { return Byte(p.a) == 255; });
}

bool cCanvas::WritePng(const std::string& path, bool forceRgb, std::string* error) const
{
    bool rgb = forceRgb || Opaque();
    int channels = rgb ? 3 : 4;
    // Allocated before the setjmp below, so a jump back from libpng cannot skip its destructor.
    std::vector<uint8_t> row(size_t(m_Width) * size_t(channels));
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
    {
        *error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports a failure in a later call by jumping back to here. When a struct could not be
    // made, the test stops before png_jmpbuf can be given a null pointer.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        fclose(file);
        *error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, file);
    // Each row as the difference from the one above: the game unpacks every picture on its
    // first start, and this filter costs the least there while packing smaller than the
    // library's choice of filter per row.
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    // All the picture data in one chunk, which the game inflates where it lies.
    png_set_compression_buffer_size(png, (size_t(m_Width) * size_t(channels) + 1) * size_t(m_Height) + 1024);
    png_set_IHDR(png, info, png_uint_32(m_Width), png_uint_32(m_Height), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < m_Height; y++)
    {
        for (int x = 0; x < m_Width; x++)
        {
            const cColour& p = At(x, y);
            uint8_t* out = &row[size_t(x) * size_t(channels)];
            out[0] = Byte(p.r);
            out[1] = Byte(p.g);
            out[2] = Byte(p.b);
            if (!rgb)
                out[3] = Byte(p.a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (fclose(file) != 0)
    {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool cCanvas::WriteJpeg(const std::string& path, int quality, std::string* error) const
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
    {
        *error = "cannot write " + path;
        return false;
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(m_Width);
    cinfo.image_height = JDIMENSION(m_Height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before this call; the quality
    // comes after it, since the defaults would replace it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(m_Width) * 3);
    // jpeg_write_scanlines moves next_scanline on, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        int y = int(cinfo.next_scanline);
        for (int x = 0; x < m_Width; x++)
        {
            const cColour& p = At(x, y);
            row[size_t(x) * 3 + 0] = Byte(p.r);
            row[size_t(x) * 3 + 1] = Byte(p.g);
            row[size_t(x) * 3 + 2] = Byte(p.b);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (fclose(file) != 0)
    {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// Failure leaves m_Face null and the reason in m_Error. Measure and Draw use the face untested, so
// Ok has to be checked first. A started library is kept even when the font fails, for the
// destructor to close.
cLettering::cLettering(const std::string& fontPath)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        m_Error = "cannot start FreeType";
        return;
    }
    m_Library = library;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0)
    {
        m_Error = "cannot open the font " + fontPath;
        return;
    }
    m_Face = face;
}

cLettering::~cLettering()
{
    // The face belongs to the library, so it has to go first.
    if (m_Face)
        FT_Done_Face(FT_Face(m_Face));
    if (m_Library)
        FT_Done_FreeType(FT_Library(m_Library));
}

int cLettering::Measure(const char* text, int pixelSize)
{
    FT_Face face = FT_Face(m_Face);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    // Advances are in 64ths of a pixel; the sum is cut to whole pixels only at the end, so 2016
    // gives 31. Each byte is taken as one character code, and one that fails to load adds nothing.
    long width = 0;
    for (const char* c = text; *c; c++)
        if (FT_Load_Char(face, FT_ULong((unsigned char)*c), FT_LOAD_DEFAULT) == 0)
            width += face->glyph->advance.x;
    return int(width >> 6);
}

void cLettering::Draw(cCanvas& canvas, const char* text, int pixelSize, int x, int baseline, const cColour& top,
                      const cColour& bottom)
{
    FT_Face face = FT_Face(m_Face);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    float ascent = float(face->size->metrics.ascender >> 6);
    long pen = long(x) << 6;
    for (const char* c = text; *c; c++)
    {
        if (FT_Load_Char(face, FT_ULong((unsigned char)*c), FT_LOAD_RENDER) != 0)
            continue;
        FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        int left = int(pen >> 6) + glyph->bitmap_left;
        int topRow = baseline - glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; row++)
            for (unsigned col = 0; col < bitmap.width; col++)
            {
                float cover = bitmap.buffer[row * unsigned(bitmap.pitch) + col] / 255.0f;
                int py = topRow + int(row);
                // 0 at one ascent above the baseline, 1 at the baseline: with baseline 100 and
                // ascent 40, row 80 gives 0.5. Parts below the baseline keep the bottom colour.
                float t = Clamp01((float(py) - (float(baseline) - ascent)) / ascent);
                canvas.Blend(left + int(col), py, Mix(top, bottom, t), cover);
            }
        pen += glyph->advance.x;
    }
}

void cLettering::DrawCentred(cCanvas& canvas, const char* text, int pixelSize, int cx, int baseline,
                             const cColour& top, const cColour& bottom)
{
    Draw(canvas, text, pixelSize, cx - Measure(text, pixelSize) / 2, baseline, top, bottom);
}
