#pragma once
// A picture being drawn: RGBA in 0..1 floats, row 0 at the top. The drawing helpers blend
// over what is there, so a recipe builds a picture layer by layer.

#include <cstdint>
#include <string>
#include <vector>

struct cColour
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

cColour Mix(const cColour& a, const cColour& b, float t);
cColour Shade(const cColour& c, float factor);   // RGB times factor, alpha kept

class cCanvas
{
public:
    cCanvas(int width, int height, cColour fill = {0, 0, 0, 0});

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    cColour& At(int x, int y) { return m_Pixels[size_t(y) * size_t(m_Width) + size_t(x)]; }
    const cColour& At(int x, int y) const { return m_Pixels[size_t(y) * size_t(m_Width) + size_t(x)]; }

    // c over the pixel with the coverage 0..1 (outside pixels are ignored).
    void Blend(int x, int y, const cColour& c, float coverage);
    void FillRect(int x0, int y0, int x1, int y1, const cColour& c);
    // A disc with a soft edge one pixel wide.
    void FillDisc(float cx, float cy, float radius, const cColour& c);
    // A ring between two radii with soft edges.
    void FillRing(float cx, float cy, float inner, float outer, const cColour& c);
    void Line(float x0, float y0, float x1, float y1, float width, const cColour& c);
    // A sphere lit from the top left: body colour with light and shade, a highlight.
    void Sphere(float cx, float cy, float radius, const cColour& body);
    // A round glow fading as (1 - d)^power from the centre.
    void Glow(float cx, float cy, float radius, const cColour& c, float power);
    // A star of the given points with soft edges.
    void Star(float cx, float cy, float outer, float inner, int points, float turn, const cColour& c);
    // Every pixel's alpha times the value.
    void ScaleAlpha(float factor);

    // True when every pixel's alpha is 1.
    bool Opaque() const;
    // PNG (RGB when opaque or forceRgb, else RGBA) or baseline JPEG of the RGB.
    bool WritePng(const std::string& path, bool forceRgb, std::string* error) const;
    bool WriteJpeg(const std::string& path, int quality, std::string* error) const;

private:
    int m_Width, m_Height;
    std::vector<cColour> m_Pixels;
};

// Letters text through FreeType; the pen starts at (x, baseline).
class cLettering
{
public:
    explicit cLettering(const std::string& fontPath);
    ~cLettering();
    cLettering(const cLettering&) = delete;
    cLettering& operator=(const cLettering&) = delete;

    bool Ok() const { return m_Face != nullptr; }
    const std::string& Error() const { return m_Error; }
    // Width in pixels of the text at the size.
    int Measure(const char* text, int pixelSize);
    // The text's coverage in the colour; a vertical gradient to the second colour from
    // top to bottom of the letters when given.
    void Draw(cCanvas& canvas, const char* text, int pixelSize, int x, int baseline, const cColour& top,
              const cColour& bottom);
    // The same, centred on cx.
    void DrawCentred(cCanvas& canvas, const char* text, int pixelSize, int cx, int baseline, const cColour& top,
                     const cColour& bottom);

private:
    void* m_Library = nullptr;
    void* m_Face = nullptr;
    std::string m_Error;
};
