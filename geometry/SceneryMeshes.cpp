/*
 * Builds the meshes of plants, ribbons, stems and balls, and reshapes some of them afterwards. The
 * strip builders share one path: cStrip::Begin hands out vertex and index memory, the builder
 * fills both, and End closes the mesh with the texture kept from Begin. The fans instead fill the
 * object's own vertex, face and colour arrays. Later steps, such as those of the tree tops and the
 * moon, reopen the uploaded vertices through LockVertices and so need a finished strip. Several
 * builders draw from the shell's random generator, which makes the order of the draws part of the
 * result.
 */
#include "geometry/SceneryMeshes.h"

#include "gdx/G0.h"
#include "gdx/GBufferPool.h"
#include "gdx/GTexture.h"
#include "gdx/RObject.h"
#include "geometry/ObjectProc.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RRandom.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
    const float PI = OBJECTPROC_PI;
    const float TWO_PI = OBJECTPROC_TWO_PI;

    // Packs a grey into a 32-bit vertex colour; the bytes are copied as they lie in memory, so the
    // layout stays that of cRColour32.
    uint32_t Grey(float level)
    {
        cRColour32 c;
        c.SetGrey(level);
        uint32_t bits;
        memcpy(&bits, &c, 4);
        return bits;
    }

    // A strip mesh being written: the shared Begin and End with the texture kept between.
    struct cStrip
    {
        cRObject* m_Object = nullptr;
        cRTexture* m_Texture = nullptr;
        cGDXVertex* m_Vertices = nullptr;
        uint16_t* m_Indices = nullptr;

        // On false there is no memory to fill, and the callers return without calling End.
        bool Begin(cRObject* object, int vertices, int indices, cRTexture* texture)
        {
            m_Object = object;
            m_Texture = texture;
            return ObjectProcBeginStrip(object, vertices, indices, &m_Vertices, &m_Indices);
        }
        void End() { ObjectProcEndStrip(m_Object, m_Texture); }
    };

    // Quad q of a strip of separate quads: its corners 0 and 3 doubled so that the quads
    // join by degenerate triangles.
    void WriteQuadIndices(uint16_t* out, int q)
    {
        // Quads 0 and 1 give 0 0 1 2 3 3 4 4 5 6 7 7. Six indices are an even number, so each quad
        // starts on the same parity and all of them face the same way.
        const int QUAD[6] = {0, 0, 1, 2, 3, 3};
        for (int k = 0; k < 6; k++)
            out[6 * q + k] = static_cast<uint16_t>(4 * q + QUAD[k]);
    }

    // w is the texture's v coordinate, since the name v is taken by the vertex.
    void SetVertex(cGDXVertex& v, const cRVector& p, uint32_t colour, float u, float w)
    {
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        v.m_Colour = colour;
        v.u = u;
        v.v = w;
    }

    cRVector PositionOf(const cGDXVertex& v) { return {v.x, v.y, v.z}; }

    void SetPosition(cGDXVertex& v, const cRVector& p)
    {
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
    }

    // The ball layout of the sphere and the cap: the top pole, rings 0 to n - 2 of n + 1
    // vertices, the bottom pole.
    int RingVertex(int n, int ring, int k) { return 1 + ring * (n + 1) + k; }
    // This is also the last vertex, so a ball has one more than this number: n 8 has 7 rings of 9
    // vertices at 1 to 63 and the pole at 64.
    int BottomPole(int n) { return (n + 1) * (n - 1) + 1; }

    // A fan round the top pole, the bands between the rings and a fan to the bottom pole,
    // all as one strip.
    void WriteBallIndices(uint16_t* out, int n)
    {
        // For n 8 the top fan takes 20 indices, the 6 bands 120 and the bottom fan 20. That makes
        // 160, the 2n(n + 2) which BeginBall asks for; a change to one of the parts has to change
        // that number too.
        int i = 0;
        out[i++] = 0;
        out[i++] = 0;
        for (int k = 0; k < n; k++)
        {
            // Going back to the pole after each ring vertex makes every second triangle
            // degenerate, so the real ones, (1, 0, 2), (2, 0, 3) and so on, all turn the same way.
            out[i++] = static_cast<uint16_t>(k + 1);
            out[i++] = 0;
        }
        out[i++] = static_cast<uint16_t>(n + 1);
        out[i++] = static_cast<uint16_t>(n + 1);
        // The rings start after the top pole.
        int bands = ObjectProcWriteBands(out + i, n - 2, n);
        for (int k = 0; k < bands; k++)
            out[i + k]++;
        i += bands;
        // One less than the last ring's first vertex: 54 for n 8, whose last ring is 55 to 63.
        int base = (n - 2) * (n + 1);
        uint16_t bottom = static_cast<uint16_t>(BottomPole(n));
        out[i++] = static_cast<uint16_t>(base + 1);
        out[i++] = static_cast<uint16_t>(base + 1);
        for (int k = 0; k < n; k++)
        {
            out[i++] = bottom;
            out[i++] = static_cast<uint16_t>(base + k + 2);
        }
        out[i++] = bottom;
        out[i++] = bottom;
    }

    // Begins a ball of n segments with its normal array and its strip written: its vertices
    // to fill, or null.
    cGDXVertex* BeginBall(cStrip& strip, cRObject* object, int n, const char* texture)
    {
        // Three segments give two rings and one band between them, the least this layout can hold.
        if (n < 3)
        {
            RShellError("Sphere of %i segments", n);
            return nullptr;
        }
        if (!strip.Begin(object, BottomPole(n) + 1, 2 * n * (n + 2), ObjectProcTexture(texture)))
            return nullptr;
        object->AllocNormals();
        WriteBallIndices(strip.m_Indices, n);
        return strip.m_Vertices;
    }

    // Every ring's last vertex back on its first.
    void CloseRings(cGDXVertex* v, int n)
    {
        // The first and last vertex of a ring get separate jitter, so without this the seam would
        // gape. Only positions are copied; colours and texture coordinates keep their own values.
        for (int r = 0; r <= n - 2; r++)
            SetPosition(v[RingVertex(n, r, n)], PositionOf(v[RingVertex(n, r, 0)]));
    }

    cRVector Normalised(const cRVector& p)
    {
        cRVector n = p;
        n.Normalise();
        return n;
    }

    // A face mesh of fans one after another: fan f has its centre at vertex f (n + 1), its
    // rim at height rim + rise × f and its texture turned by turn × f.
    void BuildFans(cRObject* object, int levels, int n, float rim, float rise, float r, const char* texture,
                   float grey, float turn)
    {
        if (levels < 1 || n < 1)
            return;
        cRTexture* entry = ObjectProcTexture(texture);
        // A fan is n + 1 vertices and n triangles: 2 levels of 8 make 18 vertices and 16 faces.
        // Neighbouring triangles can share rim vertices because the texture coordinates sit in the
        // faces.
        object->AllocVertices(levels * (n + 1));
        object->AllocFaceQuads(levels * n);
        object->AllocColours();
        for (int f = 0; f < levels; f++)
        {
            int base = f * (n + 1);
            float y = rim + rise * float(f);
            // The centres all stay at height 0 while the rims move by rise, so each fan is a cone
            // of its own steepness, and a rim at 0 gives a flat disc.
            object->m_Vertices[base] = {0.0f, 0.0f, 0.0f};
            object->m_Colours[base].SetGrey(0.7f);
            for (int i = 0; i < n; i++)
            {
                float theta = TWO_PI * float(i) / float(n);
                object->m_Vertices[base + 1 + i] = {-r * Rsin(theta), y, r * Rcos(theta)};
                object->m_Colours[base + 1 + i].SetGrey(grey);
            }
            for (int i = 0; i < n; i++)
            {
                FaceQuad& face = object->m_Faces[f * n + i];
                face.m_Flags = FACEQUAD_TRIANGLE;
                face.m_Texture = entry;
                face.m_Index[0] = static_cast<uint16_t>(base);
                face.m_Index[1] = static_cast<uint16_t>(base + 1 + i);
                // The modulo closes the fan on its first rim vertex: with n 8, triangle 7 joins
                // rim vertices 7 and 0.
                face.m_Index[2] = static_cast<uint16_t>(base + 1 + (i + 1) % n);
                face.m_Index[3] = static_cast<uint16_t>(base);
                // The rim maps to a circle of radius 0.707, touching the texture's corners.
                float a = TWO_PI * float(i) / float(n) + turn * float(f);
                float b = TWO_PI * float(i + 1) / float(n) + turn * float(f);
                face.m_UV[0][0] = 0.5f;
                face.m_UV[0][1] = 0.5f;
                face.m_UV[1][0] = 0.5f - 0.707f * Rsin(a);
                face.m_UV[1][1] = 0.5f + 0.707f * Rcos(a);
                face.m_UV[2][0] = 0.5f - 0.707f * Rsin(b);
                face.m_UV[2][1] = 0.5f + 0.707f * Rcos(b);
            }
        }
    }

    // The vertices of an uploaded mesh, locked; null when it has none.
    cGDXVertex* LockVertices(cRObject* object, int* count)
    {
        *count = 0;
        void* data = nullptr;
        if (!object->IsUploaded() || !object->m_VertexBuffer || DX_FAILED(object->m_VertexBuffer->Lock(&data)) || !data)
            return nullptr;
        // The smaller count keeps callers inside the buffer. After a non-null result the caller
        // has to unlock m_VertexBuffer itself.
        int room = object->m_VertexBuffer->m_Count;
        *count = object->m_BufferVertexCount < room ? object->m_BufferVertexCount : room;
        return static_cast<cGDXVertex*>(data);
    }
}

void ObjectProcFan(cRObject* object, int segments, float height, float radius, const char* texture, float grey)
{
    BuildFans(object, 1, segments, height, 0.0f, radius, texture, grey, 0.0f);
}

void ObjectProcFanStack(cRObject* object, int levels, int segments, float height, float radius, const char* texture,
                        float grey)
{
    // The rims start at 0 and stop one step short of height: 4 levels over 2.0 put them at 0, 0.5,
    // 1.0 and 1.5. Each fan's texture is turned 0.349 radians, about 20 degrees, past that of the
    // previous one. The test also keeps the division from a zero.
    if (levels > 0)
        BuildFans(object, levels, segments, 0.0f, height / float(levels), radius, texture, grey, 0.349f);
}

void ObjectProcRibbon(cRObject* object, float width, float length, int segments, float, const char* texture)
{
    object->m_GridColumns = 1;
    object->m_GridRows = segments;
    object->m_GridWidth = width;
    object->m_GridDepth = length;
    if (segments < 1)
        return;
    int n = segments;
    cStrip strip;
    if (!strip.Begin(object, 2 * n + 2, 2 * n + 2, ObjectProcTexture(texture)))
        return;
    // Two vertices a row, centred on the origin: a ribbon 6 long with 3 segments has rows at z -3,
    // -1, 1 and 3, where v is 0, 1/3, 2/3 and 1.
    for (int m = 0; m <= n; m++)
        for (int h = 0; h < 2; h++)
            SetVertex(strip.m_Vertices[2 * m + h],
                      {width * float(h) - width / 2.0f, 0.0f, float(m) * length / float(n) - length / 2.0f}, 0xFFFFFFFFu,
                      float(h), float(m) / float(n));
    strip.m_Indices[0] = 0;
    for (int i = 0; i < 2 * n; i++)
        strip.m_Indices[1 + i] = static_cast<uint16_t>(i);
    strip.m_Indices[2 * n + 1] = static_cast<uint16_t>(2 * n - 1);
    strip.End();
}

void ObjectProcCrossedQuads(float tilt, cRObject* object, float width, float height, const char* texture)
{
    cStrip strip;
    if (!strip.Begin(object, 24, 36, ObjectProcTexture(texture)))
        return;
    const float UV[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 6; i++)
    {
        cRMatrix m;
        m.SetIdentity();
        // i % 3 gives the angles +tilt, 0 and -tilt, and i / 3 the two sets a quarter turn apart:
        // quad 5 has -tilt and the turn. The lower corners lie on the axis of the tilt, so they
        // stay on the ground.
        m.RotateX(-float(i % 3 - 1) * tilt);
        m.RotateWorldY(float(i / 3) * (PI / 2.0f));
        const cRVector corners[4] = {{-width / 2, 0, 0}, {-width / 2, height, 0}, {width / 2, 0, 0}, {width / 2, height, 0}};
        for (int k = 0; k < 4; k++)
        {
            // Corners 0 and 2 stand on the ground, 1 and 3 at the top.
            float grey = (k & 1) ? 0.8f + RShellRandomFloat(0.2f) : 0.2f + RShellRandomFloat(0.2f);
            SetVertex(strip.m_Vertices[4 * i + k], corners[k].Transformed(m), Grey(grey), UV[k][0], UV[k][1]);
        }
        WriteQuadIndices(strip.m_Indices, i);
    }
    strip.End();
}

void ObjectProcLatitudeSphere(cRObject* object, float radius, int n, const char* texture, float jitter)
{
    cStrip strip;
    cGDXVertex* v = BeginBall(strip, object, n, texture);
    if (!v)
        return;
    cRVector* normals = object->m_Normals;
    SetVertex(v[0], {0.0f, radius, 0.0f}, 0xFFFFFFFFu, 0.5f, 0.5f);
    normals[0] = {0.0f, 1.0f, 0.0f};
    SetVertex(v[BottomPole(n)], {0.0f, -radius, 0.0f}, 0xFFFFFFFFu, 0.5f, 0.5f);
    normals[BottomPole(n)] = {0.0f, -1.0f, 0.0f};
    for (int r = 0; r <= n - 2; r++)
    {
        // With n + 1 as the divisor the rings end well short of the bottom pole: n 8 puts them at
        // 20, 40 and so on up to 140 degrees from the top.
        float h = float(r + 1) * PI / float(n + 1);
        // The last ring lies on the axis: the lowest band closes as a shallow cone.
        float factor = r == n - 2 ? 0.0f : Rsin(h);
        for (int k = 0; k <= n; k++)
        {
            float phi = TWO_PI * float(k) / float(n);
            cRVector p = {radius * Rsin(phi) * factor, radius * Rcos(h), radius * Rcos(phi) * factor};
            // Taken before the jitter, so the normals stay those of a smooth ball however rough
            // the surface gets. A jitter of 0 draws no random numbers.
            cRVector normal = Normalised(p);
            if (jitter != 0.0f)
                p = p.Vector3Add(normal.Vector3Scale(RShellRandomSigned(radius * jitter)));
            int i = RingVertex(n, r, k);
            // A polar projection centred on the top pole (0.19894367 = 0.625 / pi).
            SetVertex(v[i], p, 0xFFFFFFFFu, 0.5f + 0.19894367f * h * Rsin(phi), 0.5f + 0.19894367f * h * Rcos(phi));
            normals[i] = normal;
        }
    }
    CloseRings(v, n);
    strip.End();
}

// Starts from the ball's layout, turns the lower rings up to form an underside and then shapes the
// cap by type: 1 is narrow and steep, 2 has a wavy edge, other values keep the round form. The
// normals are taken before jitter and shaping, so they don't follow either.
void ObjectProcMushroomCap(cRObject* object, float radius, int n, const char* texture, float jitter, int type)
{
    cStrip strip;
    cGDXVertex* v = BeginBall(strip, object, n, texture);
    if (!v)
        return;
    cRVector* normals = object->m_Normals;
    SetVertex(v[0], {0.0f, radius, 0.0f}, 0xFFFFFFFFu, 0.25f, 0.25f);
    SetVertex(v[BottomPole(n)], {0.0f, -radius, 0.0f}, Grey(0.2f), 0.25f, 0.75f);
    // The first ring of the underside: for n 8 that is ring 4, at 100 degrees, just past the
    // equator.
    int underside = n / 2;
    for (int r = 0; r <= n - 2; r++)
    {
        float h = float(r + 1) * PI / float(n + 1);
        for (int k = 0; k <= n; k++)
        {
            float phi = TWO_PI * float(k) / float(n);
            cRVector p = {radius * Rsin(phi) * Rsin(h), radius * Rcos(h), radius * Rcos(phi) * Rsin(h)};
            float grey;
            if (r >= underside)
            {
                // Folded up inside the cap.
                p.y *= -0.5f;
                grey = 0.5f + RShellRandomFloat(0.3f);
            }
            else
                grey = 0.7f + RShellRandomFloat(0.3f);
            // Three waves round each ring, strongest near the equator where Rsin(h) is largest.
            // Their height is absolute and does not grow with the radius.
            p.y += 0.2f * Rsin(h) * Rsin(3.0f * phi);
            cRVector normal = Normalised(p);
            if (jitter != 0.0f)
                p = p.Vector3Add(normal.Vector3Scale(RShellRandomSigned(jitter * radius)));
            float u, w;
            // Ring underside itself still takes the top's picture, a circle about (0.25, 0.25),
            // and the rings after it one about (0.25, 0.75). From n 5 on, the change falls into
            // the band that is closed up after this loop, so no visible triangle there stretches
            // from one picture to the other.
            if (r > underside)
            {
                u = 0.25f + Rsin(phi) * (h - PI / 2.0f) / TWO_PI;
                w = 0.75f + Rcos(phi) * (h - PI / 2.0f) / TWO_PI;
            }
            else
            {
                u = 0.25f + Rsin(phi) * h / TWO_PI;
                w = 0.25f + Rcos(phi) * h / TWO_PI;
            }
            float rho = Rsqrt(p.x * p.x + p.z * p.z);
            if (type == 1)
            {
                // The height falls by 0.8 for each unit of distance from the axis, measured before
                // x and z are narrowed.
                p.y -= 0.8f * rho;
                p.x *= 0.7f;
                p.z *= 0.7f;
            }
            else if (type == 2)
            {
                // The square leaves the middle nearly alone and bends the edge: at q 1 the height
                // changes by between +0.3 and -0.7 of the radius, three times round.
                float q = rho / radius;
                p.y += q * q * (0.5f * Rsin(3.0f * phi) - 0.2f) * radius;
            }
            int i = RingVertex(n, r, k);
            SetVertex(v[i], p, Grey(grey), u, w);
            normals[i] = normal;
        }
        // The seam vertex drew a grey of its own, so it takes that of vertex 0; CloseRings mends
        // positions only.
        v[RingVertex(n, r, n)].m_Colour = v[RingVertex(n, r, 0)].m_Colour;
    }
    // The rim is a sharp fold between the top and the underside.
    if (underside + 1 <= n - 2)
        for (int k = 0; k <= n; k++)
            SetPosition(v[RingVertex(n, underside + 1, k)], PositionOf(v[RingVertex(n, underside, k)]));
    CloseRings(v, n);
    normals[0] = {0.0f, 1.0f, 0.0f};
    normals[BottomPole(n)] = {0.0f, 1.0f, 0.0f};
    strip.End();
    cRColour grey(0.8f, 0.8f, 0.8f, 0.8f);
    // Lighting comes last, once the strip is ended and the normals of both poles have been set.
    ObjectProcLightVertices(object, Normalised({-40.0f, -90.0f, 0.0f}), 0.4f, 1.0f, grey, false);
}

void ObjectProcMushroomStem(cRObject* object, float height, float radius, int segments, const char* texture, float)
{
    int n = segments;
    if (n < 1)
        return;
    cStrip strip;
    if (!strip.Begin(object, 2 * n + 2, 2 * n + 4, ObjectProcTexture(texture)))
        return;
    // The stem reaches a quarter of its height below 0: height 2 runs from -0.5 with grey 0.3 up
    // to 2 with grey 0.8.
    const float Y[2] = {-0.25f * height, height}, GREY[2] = {0.3f, 0.8f}, V[2] = {0.5f, 1.0f};
    for (int ring = 0; ring < 2; ring++)
        for (int k = 0; k <= n; k++)
        {
            // Column n stands where column 0 does but has u 1 instead of 0; sharing one vertex
            // would run the whole texture backwards across the last face.
            float phi = TWO_PI * float(k) / float(n);
            SetVertex(strip.m_Vertices[ring * (n + 1) + k], {-radius * Rsin(phi), Y[ring], radius * Rcos(phi)},
                      Grey(GREY[ring]), float(k) / float(n), V[ring]);
        }
    ObjectProcWriteBands(strip.m_Indices, 1, n);
    strip.End();
}

void ObjectProcVein(cRObject* object, int columns, int rows, float textureLength, const char* texture)
{
    // One draw for the whole vein, made ahead of the checks, so even a rejected call uses up a
    // random number.
    float warmth = 0.7f + RShellRandomFloat(0.3f);
    object->m_GridColumns = columns;
    object->m_GridRows = rows;
    if (columns < 1 || rows < 1)
        return;
    cStrip strip;
    if (!strip.Begin(object, (columns + 1) * (rows + 1), rows * (columns + 2) * 2, ObjectProcTexture(texture)))
        return;
    for (int f = 0; f <= rows; f++)
        for (int h = 0; h <= columns; h++)
        {
            // Dark at the two long edges, bright along the middle.
            float level = Rsin(PI * float(h) / float(columns));
            cRColour32 c;
            c.r = c.g = static_cast<uint8_t>(lrintf(255.0f * level));
            // Less blue than red and green tints the vein yellow: a warmth of 0.8 gives 255, 255,
            // 204 along the middle.
            c.b = static_cast<uint8_t>(lrintf(255.0f * level * warmth));
            c.a = 255;
            uint32_t colour;
            memcpy(&colour, &c, 4);
            // The vein is 2 wide and 12 long whatever the counts; textureLength only sets how far
            // u runs along it, while v goes across.
            SetVertex(strip.m_Vertices[f * (columns + 1) + h],
                      {2.0f * float(h) / float(columns) - 1.0f, 0.0f, 12.0f * float(f) / float(rows)}, colour,
                      float(f) * textureLength / float(rows), float(h) / float(columns));
        }
    ObjectProcWriteBands(strip.m_Indices, rows, columns);
    strip.End();
}

void ObjectProcShoot(cRObject* object, int sides, int rings, float, const char* texture)
{
    // The tube's two measures are fixed here, and the unnamed parameter has no effect.
    ObjectProcTube(object, sides, rings, 3.0f, 0.3f, texture);
}

void ObjectProcClearCornerAlpha(cRObject* object)
{
    int count = 0;
    cGDXVertex* v = LockVertices(object, &count);
    if (!v)
        return;
    // In a mesh of separate four-vertex quads these are the first two corners of quads 0 and 1.
    // The mask keeps the colour and takes the alpha to 0, and the count test lets shorter meshes
    // through.
    for (int i : {0, 1, 4, 5})
        if (i < count)
            v[i].m_Colour &= 0x00FFFFFFu;
    object->m_VertexBuffer->Unlock();
}

void ObjectProcLeafQuads(cRObject* object, int quads, const char* texture)
{
    object->m_GridColumns = quads;
    if (quads < 1)
        return;
    cStrip strip;
    if (!strip.Begin(object, 4 * quads, 6 * quads, ObjectProcTexture(texture)))
        return;
    const float CORNERS[4][2] = {{0.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    const float UV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < quads; i++)
    {
        // Flat unit squares one above another, quad i at height i. ObjectProcTreeTop keeps their
        // indices and texture coordinates and replaces positions and colours.
        for (int k = 0; k < 4; k++)
            SetVertex(strip.m_Vertices[4 * i + k], {CORNERS[k][0], float(i), CORNERS[k][1]}, 0xFFFFFFFFu, UV[k][0],
                      UV[k][1]);
        WriteQuadIndices(strip.m_Indices, i);
    }
    strip.End();
}

void ObjectProcTreeTop(cRObject* object, int leaves, const char* texture)
{
    ObjectProcLeafQuads(object, leaves, texture);
    int count = 0;
    cGDXVertex* v = LockVertices(object, &count);
    if (!v)
        return;
    // Only quads with all four vertices inside the buffer are placed.
    for (int i = 0; i < leaves && 4 * i + 3 < count; i++)
    {
        float theta = RShellRandomSigned(PI);
        float s = RShellRandomSigned(3.0f) + 1.0f;
        // Leaves above 3 aim at a point straight below their own and hang down; the others aim 0.7
        // out and 0.4 down, about 30 degrees below level.
        float reach = s > 3.0f ? 0.0f : 0.7f;
        // A frame at the leaf's stalk whose z axis points outwards and down.
        cRMatrix m;
        m.SetIdentity();
        // The position has to be in the matrix before LookAt, which is passed only the target.
        m.m[12] = 0.0f;
        m.m[13] = s + 0.4f;
        m.m[14] = 0.0f;
        m.LookAt({reach * Rsin(theta), s, reach * Rcos(theta)});
        m.RotateZ(RShellRandomSigned(0.2617994f));
        float size = 3.0f + RShellRandomFloat(2.0f);
        cRVector x = {m.m[0], m.m[1], m.m[2]}, z = {m.m[8], m.m[9], m.m[10]}, p = {m.m[12], m.m[13], m.m[14]};
        cRVector across = x.Vector3Scale(size / 2.0f);
        // The leaf starts one step along z and is as wide as size: with unit axes, size 4 gives 4
        // across and 3 from stalk to tip.
        cRVector tip = p.Vector3Add(z.Vector3Scale(size)), stalk = p.Vector3Add(z);
        uint32_t light = Grey(0.6f + RShellRandomFloat(0.4f));
        uint32_t dark = Grey(0.2f + RShellRandomFloat(0.2f));
        SetPosition(v[4 * i], tip.Vector3Add(across));
        SetPosition(v[4 * i + 1], tip.Vector3Add(across.Vector3Scale(-1.0f)));
        SetPosition(v[4 * i + 2], stalk.Vector3Add(across));
        SetPosition(v[4 * i + 3], stalk.Vector3Add(across.Vector3Scale(-1.0f)));
        v[4 * i].m_Colour = v[4 * i + 1].m_Colour = light;
        v[4 * i + 2].m_Colour = v[4 * i + 3].m_Colour = dark;
    }
    object->m_VertexBuffer->Unlock();
    // Needed because the quads no longer lie flat; ObjectProcRoundTreeTop moves vertices along
    // these normals.
    object->ComputeStripNormals();
}

void ObjectProcRoundTreeTop(cRObject* object, float radius)
{
    int count = 0;
    cGDXVertex* v = LockVertices(object, &count);
    if (!v)
        return;
    object->m_VertexBuffer->Unlock();
    // Each vertex is moved along its own normal, so a mesh with too few is reported and left as it
    // is.
    if (count < 1 || !object->m_Normals || object->m_NormalCapacity < count)
    {
        RShellError("Round tree top of a mesh without normals");
        return;
    }
    cRVector* points = static_cast<cRVector*>(RShellAlloc(uint32_t(count) * sizeof(cRVector), "Treetop points"));
    for (int i = 0; i < count; i++)
        points[i] = PositionOf(v[i]);
    object->ComputeBufferBounds();
    v = LockVertices(object, &count);
    if (!v)
    {
        // The second lock can fail as well, and the copy has to be freed on this way out too.
        RShellFree(points);
        return;
    }
    cRVector centre = {0.0f, 0.0f, 0.0f};
    // The centre is about the mean of three vertices picked at random, possibly the same one more
    // than once; a centre below 0 is then mirrored above it.
    for (int k = 0; k < 3; k++)
        centre = centre.Vector3Add(points[RShellRandomInt(count)]);
    centre = centre.Vector3Scale(0.333f);
    centre.y = std::fabs(centre.y);
    for (int i = 0; i < count; i++)
    {
        const cRVector& n = object->m_Normals[i];
        cRVector d = points[i].Vector3Add(centre.Vector3Scale(-1.0f));
        float distance2 = d.Dot(d);
        float a = n.Dot(n);
        // Vertices at or beyond the radius stay where they are. A zero normal gives no direction
        // and would make the divisor 2a zero.
        if (Rsqrt(distance2) >= radius || a == 0.0f)
            continue;
        float b = n.Dot(d);
        float root = Rsqrt(b * b - 4.0f * a * (distance2 - radius * radius));
        float t1 = (root - b) / (2.0f * a), t2 = (-b - root) / (2.0f * a);
        // Inside the radius, distance2 - radius * radius is negative, which makes root larger than
        // b in size: t1 is positive, t2 negative, and the vertex moves forwards along its normal.
        float t = t1 > 0.0f ? t1 : t2 > 0.0f ? t2 : 0.0f;
        if (t != 0.0f)
            SetPosition(v[i], points[i].Vector3Add(n.Vector3Scale(t)));
    }
    object->m_VertexBuffer->Unlock();
    RShellFree(points);
}

void ObjectProcTreeTrunk(cRObject* object, float radius, float height, int sides, int rings, float repeats,
                         const char* texture)
{
    object->m_GridColumns = sides;
    object->m_GridRows = rings;
    if (sides < 1 || rings < 1)
        return;
    cStrip strip;
    if (!strip.Begin(object, (rings + 1) * (sides + 1), rings * (sides + 2) * 2, ObjectProcTexture(texture)))
        return;
    object->AllocNormals();
    for (int l = 0; l <= rings; l++)
    {
        // Cosine times sine is half the sine of 2m, so the radius swings twice over the height:
        // with 4 rings the factors are 1.1665, 0.8335, 1.1665, 0.8335 and 1.1665. With 1 or 2
        // rings every sample falls on a peak and the trunk comes out straight.
        float m = TWO_PI * float(l) / float(rings) + PI / 4.0f;
        float t = (Rcos(m) * Rsin(m) * 0.333f + 1.0f) * radius;   // a gentle bulge
        float y = float(l) * height / float(rings);
        for (int j = 0; j <= sides; j++)
        {
            float w = TWO_PI * float(j) / float(sides);
            // v is 1 at the foot and 0 at the top; the extra column at the seam carries u on to
            // repeats.
            SetVertex(strip.m_Vertices[l * (sides + 1) + j], {t * Rsin(w), y, t * Rcos(w)}, 0xFFFFFFFFu,
                      float(j) * repeats / float(sides), 1.0f - float(l) / float(rings));
        }
    }
    ObjectProcWriteBands(strip.m_Indices, rings, sides);
    strip.End();
}

void ObjectProcMoon(cRObject* object, const char* texture)
{
    // 64 segments make 4097 vertices, well within the reach of 16-bit indices.
    ObjectProcLatitudeSphere(object, 10.0f, 64, texture, 0.0f);
    cRColour grey(0.8f, 0.8f, 0.8f, 0.8f);
    ObjectProcLightVertices(object, Normalised({0.0f, -10.0f, 40.0f}), 0.0f, 1.0f, grey, false);
    int count = 0;
    cGDXVertex* v = LockVertices(object, &count);
    if (!v)
        return;
    // Draws u in towards the middle of the picture: 0.9 becomes 0.8 and 0.5 stays.
    for (int i = 0; i < count; i++)
        v[i].u = (v[i].u - 0.5f) * 0.75f + 0.5f;
    object->m_VertexBuffer->Unlock();
}
