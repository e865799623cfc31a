/*
 * Fills objects with ground grids, round shapes and single quads, in one of two forms. Face meshes
 * get their arrays from Allocate and carry UVs per face corner, so a closed shape can reuse its
 * first vertices. Strips carry UVs per vertex and are written between ObjectProcBeginStrip and
 * ObjectProcEndStrip while their buffers are locked. Both grids pass StartGrid before they load a
 * height picture or allocate anything. The light pass comes later and overwrites the vertex
 * colours of an uploaded mesh that has normals.
 */
#include "geometry/ObjectProcGrids.h"

#include "gdx/G0.h"
#include "gdx/GBufferPool.h"
#include "gdx/RObject.h"
#include "geometry/ObjectProc.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RTga.h"

#include <cstring>

namespace
{
    const uint32_t WHITE = 0xFFFFFFFFu;

    // The grey levels of a height picture, read as the grid's vertices ask for them.
    class cHeightPicture
    {
    public:
        // Loads and checks the picture; without one (or with one that cannot be read as a
        // picture) every grey is 0.
        cHeightPicture(const char* fileName, int columns, int rows) : m_Picture(nullptr)
        {
            if (!fileName)
                return;
            // A file that cannot be loaded leaves m_Picture null without a warning, and the grid
            // comes out flat at its base height.
            uint32_t length = 0;
            void* data = RShellLoadFileAlloc(fileName, &length);
            if (!data)
                return;
            if (!RShellCheckTga(data, length, fileName))
            {
                RShellWarning("Height picture %s unusable: the grid is built flat", fileName);
                RShellFree(data);
                return;
            }
            // From here the object owns the loaded block and reads it in place; the destructor
            // frees it.
            m_Picture = static_cast<cRTga*>(data);
            m_Width = m_Picture->Width();
            m_Height = m_Picture->Height();
            m_Bytes = m_Picture->Bits() / 8;
            // The division is by the number of grid points, one more than the columns, so the last
            // point still falls inside the picture. A width of 64 with 31 columns gives a step of
            // 2, and point 31 reads pixel 62.
            m_StepX = static_cast<float>(m_Width) / static_cast<float>(columns + 1);
            m_StepZ = static_cast<float>(m_Height) / static_cast<float>(rows + 1);
        }
        ~cHeightPicture()
        {
            if (m_Picture)
                RShellFree(m_Picture);
        }
        // A copy would free the same picture a second time.
        cHeightPicture(const cHeightPicture&) = delete;
        cHeightPicture& operator=(const cHeightPicture&) = delete;

        // The grey 0 to 1 under grid point (c, r); the picture is read mirrored in x.
        float Grey(int c, int r, bool cube) const
        {
            if (!m_Picture)
                return 0.0f;
            int i = Clamp(static_cast<int>(c * m_StepX), m_Width - 1);
            int j = Clamp(static_cast<int>(r * m_StepZ), m_Height - 1);
            // This is pixel Width − 1 − i of row j. In a picture 64 wide, i = 0 and j = 0 give
            // pixel 63, and i = 63 gives pixel 0.
            const uint8_t* p = m_Picture->Pixels() + (static_cast<size_t>(j + 1) * m_Width - i - 1) * m_Bytes;
            // The mean of the first three bytes; a fourth byte in a 32-bit picture is not read.
            // Cubing keeps 0 and 1 but pushes the middle down: 0.5 becomes 0.125.
            float g = (p[0] + p[1] + p[2]) / 255.0f / 3.0f;
            return cube ? g * g * g : g;
        }

    private:
        static int Clamp(int v, int high) { return v < 0 ? 0 : v > high ? high : v; }

        cRTga* m_Picture;
        int m_Width = 0, m_Height = 0, m_Bytes = 0;
        float m_StepX = 0, m_StepZ = 0;
    };

    // The checks both grids share: at least one column and one row, a real size, and no
    // more vertices than 16-bit indices reach.
    bool GridFits(int columns, int rows, float sizeX, float sizeZ)
    {
        // Written as "not above 0" so that a size that is not a number is refused as well. Rows
        // need no test here because RowsFor never gives less than 1.
        if (columns < 1 || !(sizeX > 0.0f) || !(sizeZ > 0.0f))
        {
            RShellError("Height grid of %i columns over %g x %g cannot be built", columns, sizeX, sizeZ);
            return false;
        }
        // The product is taken in 64 bits, so a huge grid cannot overflow into a small number and
        // pass.
        if (static_cast<int64_t>(columns + 1) * (rows + 1) > GDX_MESH_VERTEX_MAX)
        {
            RShellError("Run out of grid vertices - %i x %i is more than %i (GDX_MESH_VERTEX_MAX)", columns + 1,
                        rows + 1, GDX_MESH_VERTEX_MAX);
            return false;
        }
        return true;
    }

    // Rows from a ratio of sizes; a grid always has at least one.
    int RowsFor(float rows)
    {
        int n = static_cast<int>(rows);
        return n < 1 ? 1 : n;
    }

    // A grid that fits gets its grid fields and its texture entry.
    bool StartGrid(cRObject* object, int columns, int rows, float sizeX, float sizeZ, const char* texture,
                   cRTexture** entry)
    {
        // The check comes first, so a refused grid leaves the object's grid fields and the texture
        // table as they were.
        if (!GridFits(columns, rows, sizeX, sizeZ))
            return false;
        *entry = ObjectProcTexture(texture);
        object->m_GridColumns = columns;
        object->m_GridRows = rows;
        object->m_GridWidth = sizeX;
        object->m_GridDepth = sizeZ;
        return true;
    }

    void Allocate(cRObject* object, int vertices, int faces)
    {
        object->AllocVertices(vertices);
        object->AllocFaceQuads(faces);
        object->AllocColours();
    }

    cGDXVertex StripVertex(const cRVector& p, float u, float v)
    {
        // Strip vertices start opaque white; ObjectProcLightVertices can replace that colour
        // later.
        return {p.x, p.y, p.z, WHITE, u, v};
    }

    // A tube of rings 0 to rings of sides + 1 vertices as one strip of bands, the point of
    // vertex j of ring i from point(i, j); u runs round it, v from 1 at ring 0 to 0.
    template <typename Point>
    void BuildTube(cRObject* object, int sides, int rings, const char* texture, Point point)
    {
        if (sides < 1 || rings < 1)
            return;
        cRTexture* entry = ObjectProcTexture(texture);
        object->m_GridColumns = sides;
        object->m_GridRows = rings;
        cGDXVertex* vertices;
        uint16_t* indices;
        if (!ObjectProcBeginStrip(object, (rings + 1) * (sides + 1), rings * (sides + 2) * 2, &vertices, &indices))
            return;
        for (int i = 0; i <= rings; i++)
            for (int j = 0; j <= sides; j++)
                vertices[i * (sides + 1) + j] =
                    StripVertex(point(i, j), static_cast<float>(j) / sides, 1.0f - static_cast<float>(i) / rings);
        ObjectProcWriteBands(indices, rings, sides);
        ObjectProcEndStrip(object, entry);
    }
}

void ObjectProcHeightGrid(cRObject* object, float base, float scale, float sizeX, float sizeZ, int columns,
                          float uvScale, const char* texture, const char* heightPicture, bool cube)
{
    // Bad sizes skip the division and fall back to one row; StartGrid then refuses them. For 12
    // columns over 32 by 32 this gives 12 rows, so 169 vertices and 144 faces.
    int rows = columns >= 1 && sizeX > 0.0f ? RowsFor(static_cast<float>(columns) * sizeZ / sizeX) : 1;
    cRTexture* entry;
    if (!StartGrid(object, columns, rows, sizeX, sizeZ, texture, &entry))
        return;
    cHeightPicture heights(heightPicture, columns, rows);

    int row = columns + 1;
    Allocate(object, row * (rows + 1), rows * columns);
    object->m_Flags |= ROBJECT_COLOURS;
    for (int r = 0; r <= rows; r++)
        for (int c = 0; c <= columns; c++)
        {
            cRVector& v = object->m_Vertices[r * row + c];
            // Points run from minus half the size to plus half: with 12 columns over 32, c = 3
            // lies at 8 − 16 = −8.
            v.x = c * sizeX / columns - sizeX / 2.0f;
            v.z = r * sizeZ / rows - sizeZ / 2.0f;
            // The far edge matches the near one, so grids can be laid end to end.
            v.y = r == rows ? object->m_Vertices[c].y : base + scale * heights.Grey(c, r, cube);
        }

    int f = 0;
    for (int c = 0; c < columns; c++)
        for (int r = 0; r < rows; r++)
        {
            // With 12 columns, c = 2 and r = 1 give k = 15 and the corners 15, 16, 29 and 28.
            int k = row * r + c;
            FaceQuad* face = &object->m_Faces[f++];
            ObjectProcSetFace(face, k, k + 1, k + columns + 2, k + columns + 1, entry);
            float u0 = static_cast<float>(c) / columns * uvScale, u1 = static_cast<float>(c + 1) / columns * uvScale;
            float v0 = static_cast<float>(r) / rows * uvScale, v1 = static_cast<float>(r + 1) / rows * uvScale;
            ObjectProcSetUVs(face, u0, v0, u1, v0, u1, v1, u0, v1);
        }
}

void ObjectProcGroundGrid(cRObject* object, float base, float scale, float sizeX, float sizeZ, int columns, float,
                          const char* texture, const char* heightPicture, bool cube)
{
    int rows = 1;
    // For 10 columns, sizes of 20 by 40 and of 40 by 20 both give 20 rows.
    if (columns >= 1 && sizeX > 0.0f && sizeZ > 0.0f)
        rows = RowsFor(sizeZ > sizeX ? static_cast<float>(columns) * sizeZ / sizeX
                                     : static_cast<float>(columns) * sizeX / sizeZ);
    cRTexture* entry;
    if (!StartGrid(object, columns, rows, sizeX, sizeZ, texture, &entry))
        return;
    // The picture is loaded before the strip is begun, so no buffer stays locked during file
    // access.
    cHeightPicture heights(heightPicture, columns, rows);

    int row = columns + 1;
    cGDXVertex* vertices;
    uint16_t* indices;
    if (!ObjectProcBeginStrip(object, row * (rows + 1), rows * (columns + 2) * 2, &vertices, &indices))
        return;
    for (int r = 0; r <= rows; r++)
        for (int c = 0; c <= columns; c++)
        {
            cRVector p = {c * sizeX / columns - sizeX / 2.0f, base + scale * heights.Grey(c, r, cube),
                          r * sizeZ / rows - sizeZ / 2.0f};
            vertices[r * row + c] =
                StripVertex(p, static_cast<float>(c) / columns, static_cast<float>(r) / rows);
        }
    // Each row of grid points serves as one ring, so the band count is the number of rows. The
    // indices written must match the number asked for above: 12 by 12 squares need 12 × 14 × 2 =
    // 336.
    ObjectProcWriteBands(indices, rows, columns);
    ObjectProcEndStrip(object, entry);
}

void ObjectProcSkirt(cRObject* object, const char* texture)
{
    // With scale 0 and no picture, every height is the base, 0.1 below the floor tops.
    ObjectProcHeightGrid(object, -0.1f, 0.0f, 32.0f, 32.0f, 12, 1.0f, texture, nullptr, false);
}

// Inner points have even indices and outer points odd ones. The angle starts at +z and turns
// towards +x.
void ObjectProcFloorRing(cRObject* object, int segments, float innerRadius, float outerRadius, const char* texture)
{
    int n = segments;
    if (n < 1)
        return;
    cRTexture* entry = ObjectProcTexture(texture);
    Allocate(object, 2 * n, n);
    for (int i = 0; i < n; i++)
    {
        float theta = OBJECTPROC_TWO_PI * i / n;
        float s = Rsin(theta), c = Rcos(theta);
        object->m_Vertices[2 * i] = {innerRadius * s, 0.0f, innerRadius * c};
        object->m_Vertices[2 * i + 1] = {outerRadius * s, 0.0f, outerRadius * c};
    }
    for (int i = 0; i < n; i++)
    {
        // The last segment wraps round to the first pair of vertices. With n = 8, segment 7 uses
        // 1, 15, 14 and 0; no seam copy is needed because the UVs belong to the face.
        int next = (i + 1) % n;
        FaceQuad* face = &object->m_Faces[i];
        ObjectProcSetFace(face, 2 * next + 1, 2 * i + 1, 2 * i, 2 * next, entry);
        ObjectProcSetUVs(face, 1, 1, 0, 1, 0, 0, 1, 0);
    }
}

void ObjectProcCylinder(cRObject* object, int segments, float height, float radius, const char* texture)
{
    int n = segments;
    if (n < 1)
        return;
    cRTexture* entry = ObjectProcTexture(texture);
    Allocate(object, 2 * n + 2, n);
    for (int i = 0; i <= n; i++)
    {
        float theta = OBJECTPROC_TWO_PI * i / n;
        float x = radius * Rsin(theta), z = radius * Rcos(theta);
        object->m_Vertices[2 * i] = {x, height, z};
        object->m_Vertices[2 * i + 1] = {x, 0.0f, z};
    }
    for (int j = 0; j < n; j++)
    {
        FaceQuad* face = &object->m_Faces[j];
        // The corners are next bottom, this bottom, this top, next top. There is no wrap: with n =
        // 6, the last face uses 13, 11, 10 and 12, where 12 and 13 are the repeated seam.
        ObjectProcSetFace(face, 2 * j + 3, 2 * j + 1, 2 * j, 2 * j + 2, entry);
        float u0 = static_cast<float>(j) / n, u1 = static_cast<float>(j + 1) / n;
        ObjectProcSetUVs(face, u1, 0, u0, 0, u0, 1, u1, 1);
    }
}

// Each segment owns three vertices: its top edge point, its bottom point and a copy of the lid's
// centre. Sides take the even faces and lid pieces the odd ones.
void ObjectProcColumn(cRObject* object, int segments, float height, float radius, const char* texture)
{
    int n = segments;
    if (n < 1)
        return;
    cRTexture* entry = ObjectProcTexture(texture);
    Allocate(object, 3 * n, 2 * n);
    for (int i = 0; i < n; i++)
    {
        float theta = OBJECTPROC_TWO_PI * i / n;
        float x = radius * Rsin(theta), z = radius * Rcos(theta);
        object->m_Vertices[3 * i] = {x, height, z};
        object->m_Vertices[3 * i + 1] = {x, 0.0f, z};
        object->m_Vertices[3 * i + 2] = {0.0f, height, 0.0f};
    }
    for (int i = 0; i < n; i++)
    {
        int next = (i + 1) % n;
        float u0 = static_cast<float>(i) / n, u1 = static_cast<float>(i + 1) / n;
        FaceQuad* side = &object->m_Faces[2 * i];
        // With n = 8, the last side uses 1, 22, 21 and 0. Its u still ends at 1 although vertex 0
        // began at 0, since each face holds its own UVs.
        ObjectProcSetFace(side, 3 * next + 1, 3 * i + 1, 3 * i, 3 * next, entry);
        ObjectProcSetUVs(side, u1, 0, u0, 0, u0, 12, u1, 12);
        FaceQuad* lid = &object->m_Faces[2 * i + 1];
        ObjectProcSetFace(lid, 3 * next, 3 * i, 3 * i + 2, 3 * next + 2, entry);
        // The rim keeps v = 12 from the top of the side, so the texture carries on over the edge
        // and runs back to 0 at the centre.
        ObjectProcSetUVs(lid, u1, 12, u0, 12, u0, 0, u1, 0);
    }
}

void ObjectProcFlatQuad(cRObject* object, const char* texture)
{
    cRTexture* entry = ObjectProcTexture(texture);
    Allocate(object, 4, 1);
    object->m_Flags |= ROBJECT_COLOURS;
    const cRVector at[4] = {{0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}};
    const float greys[4] = {0.8f, 0.7f, 0.7f, 0.7f};
    for (int i = 0; i < 4; i++)
    {
        object->m_Vertices[i] = at[i];
        object->m_Colours[i].SetGrey(greys[i]);
    }
    // The vertices are stored in two rows, so the face swaps the last two to go round the outline;
    // in the order 0, 1, 2, 3 its edges would cross.
    ObjectProcSetFace(&object->m_Faces[0], 0, 1, 3, 2, entry);
    ObjectProcSetUVs(&object->m_Faces[0], 0, 1, 1, 1, 1, 0, 0, 0);
}

void ObjectProcMineExplosion(cRObject* object, const char* texture)
{
    ObjectProcFlatQuad(object, texture);
    object->m_BlendMode = OBJECTPROC_BLEND;
    // The flags are added rather than assigned, which keeps the colour flag the flat quad has just
    // set.
    object->m_Flags |= OBJECTPROC_EFFECT_FLAGS;
}

void ObjectProcHomeShine(cRObject* object, const char* texture)
{
    cRTexture* entry = ObjectProcTexture(texture);
    cGDXVertex* vertices;
    uint16_t* indices;
    if (!ObjectProcBeginStrip(object, 4, 4, &vertices, &indices))
        return;
    // Vertices alternate between foot and top, so the plain order 0 to 3 already forms the strip,
    // with v = 1 at the foot and 0 at the top.
    vertices[0] = StripVertex({0.6f, 0.0f, 0.0f}, 0, 1);
    vertices[1] = StripVertex({15.6f, 30.0f, 0.0f}, 0, 0);
    vertices[2] = StripVertex({-0.6f, 0.0f, 0.0f}, 1, 1);
    vertices[3] = StripVertex({14.4f, 30.0f, 0.0f}, 1, 0);
    for (int i = 0; i < 4; i++)
        indices[i] = static_cast<uint16_t>(i);
    ObjectProcEndStrip(object, entry);
}

void ObjectProcTube(cRObject* object, int sides, int rings, float length, float radius, const char* texture)
{
    BuildTube(object, sides, rings, texture, [&](int i, int j) {
        float theta = OBJECTPROC_TWO_PI * j / sides;
        // The minus sign makes the points turn from +z towards −x, the opposite way to the
        // cylinder's.
        return cRVector{-radius * Rsin(theta), length * i / rings, radius * Rcos(theta)};
    });
}

void ObjectProcStripTube(cRObject* object, float startY, float length, float radius, int sides, int rings, int,
                         const char* texture)
{
    BuildTube(object, sides, rings, texture, [&](int o, int j) {
        float a = OBJECTPROC_TWO_PI * j / sides - OBJECTPROC_PI;
        float c = Rcos(a), s = Rsin(a);
        // The squares of (c + s) and (c − s) add up to 2, which is where the √2 in the radius
        // comes from. For radius 1 the seam, at c = −1 and s = 0, lies at x = −1, z = 1.
        return cRVector{radius * (c + s), startY + length * o / rings, -radius * (c - s)};
    });
}

// Normal i must belong to buffer vertex i. The direction points the way the light travels and
// should have unit length, as the contrast step expects d between 0 and 1. Old colours are not
// read, so the pass can be repeated with new settings.
void ObjectProcLightVertices(cRObject* object, const cRVector& direction, float ambient, float alpha,
                             const cRColour& colour, bool twoSided)
{
    cDXVertexBuffer* buffer = object->m_VertexBuffer;
    if (!object->m_Normals || !buffer)
        return;
    void* data = nullptr;
    if (DX_FAILED(buffer->Lock(&data)) || !data)
        return;
    // The smallest of the three counts bounds the loop, so it neither writes past the buffer nor
    // reads past the normals.
    int count = object->m_BufferVertexCount < buffer->m_Count ? object->m_BufferVertexCount : buffer->m_Count;
    if (count > object->m_NormalCapacity)
        count = object->m_NormalCapacity;
    cGDXVertex* vertices = static_cast<cGDXVertex*>(data);
    for (int i = 0; i < count; i++)
    {
        float d = -direction.Dot(object->m_Normals[i]);
        if (d < 0.0f)
            d = twoSided ? -d : 0.0f;
        // This sharpens the contrast around 0.5: d below about 0.14 ends at 0 and above about 0.86
        // at 1. With ambient 0.3, d = 0.8 gives e = 0.92 and f = 0.944, while d = 0.1 gives e = 0
        // and f = 0.3.
        float e = (d - 0.5f) * 1.4f + 0.5f;
        e = e < 0.0f ? 0.0f : e > 1.0f ? 1.0f : e;
        float f = e * (1.0f - ambient) + ambient;
        cRColour32 lit;
        lit.SetRGBA(f * colour.r, f * colour.g, f * colour.b, alpha);
        // Just the colour bytes are replaced; position and UVs in the locked buffer stay.
        memcpy(&vertices[i].m_Colour, &lit, sizeof lit);
    }
    buffer->Unlock();
}
