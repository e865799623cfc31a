// The skirt round the playfield: the template grid raised under the occupied squares,
// the slope from them down into the ground kept as the skirt mesh, tinted by the world.

#include "level/level.h"

#include "gdx/RObject.h"
#include "shell/RLog.h"

namespace
{
    const float kWorldColours[RLEVEL_WORLDS][3] = {
        {0.5f, 0.9f, 0.5f}, {0.5f, 0.5f, 0.9f}, {0.9f, 0.5f, 0.0f}, {0.3f, 0.3f, 0.8f}, {0.9f, 0.9f, 0.5f},
        {0.6f, 0.2f, 0.8f}, {0.5f, 0.5f, 0.5f}, {0.6f, 0.6f, 0.4f}, {0.4f, 0.5f, 0.9f}, {0.3f, 0.8f, 0.3f},
        {0.6f, 0.6f, 0.8f}, {0.6f, 0.0f, 0.9f}, {0.2f, 0.9f, 0.3f}, {0.9f, 0.5f, 0.9f}, {0.9f, 0.5f, 0.4f},
    };

    // Cuts towards zero and then clamps, so -0.7 gives 0 and 3.9 gives 3. The upper limit n is
    // included because a row of n quads has n + 1 vertices.
    int Bound(float value, int n)
    {
        int k = (int)value;
        return k < 0 ? 0 : k > n ? n : k;
    }
}

// Writes three floats from 0 to 1. An unknown world is reported and gets row 6, a mid grey, so the
// caller has a colour either way.
void cRLevel::SkirtColour(float* rgb)
{
    int world = m_World;
    if (world < 0 || world >= RLEVEL_WORLDS)
    {
        RShellError("Unknown World Number for Skirt Colour");
        world = 6;
    }
    for (int k = 0; k < 3; k++)
        rgb[k] = kWorldColours[world][k];
}

void cRLevel::BuildSkirt()
{
    if (!m_Overlay)
        return;
    cRBodMatrix* ground = &m_Overlay->m_Ground;
    cRBodMatrix* skirt = m_Overlay;
    if (!ground->m_Object || !skirt->m_Object)
        return;
    cRObject& grid = *ground->m_Object;
    cRObject& out = *skirt->m_Object;
    const int n = grid.m_GridColumns;
    const int row = n + 1;
    // The indexing below needs a square grid with row * row vertices. The skirt takes at most the
    // grid's own vertices and faces, so room for those counts is enough.
    if (n < 1 || grid.m_GridRows != n || grid.m_VertexCount != row * row || !grid.m_Colours || !out.m_Vertices ||
        out.m_VertexCapacity < grid.m_VertexCount || out.m_FaceCapacity < grid.m_FaceCount || !out.m_Colours)
        return;

    for (int v = 0; v < grid.m_VertexCount; v++)
    {
        grid.m_Vertices[v].y = -2.0f;
        grid.m_Colours[v].SetGrey(0.1f);
        grid.m_Colours[v].a = 0;
    }
    // The rotation is reset first, or each rebuild would add another quarter turn.
    ground->m_Matrix.ResetRotation();
    ground->m_Matrix.RotateY(-1.5708f);

    float rgb[3];
    SkirtColour(rgb);
    cRColour32 colour;
    colour.r = uint8_t(rgb[0] * 255.0f);
    colour.g = uint8_t(rgb[1] * 255.0f);
    colour.b = uint8_t(rgb[2] * 255.0f);
    colour.a = 255;
    const float a = (grid.m_Vertices[n].x - grid.m_Vertices[0].x) / float(n);
    const float h = float(n) * a / 2.0f;
    const float gx = ground->m_Matrix.m[12], gz = ground->m_Matrix.m[14];
    for (int x = 0; x < m_Width && x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < m_Depth && y < RLEVEL_SIZE_MAX; y++)
        {
            const cRSquare& s = *Square(x, y);
            if (s.IsEmpty())
                continue;
            const cRVector at = s.Position();
            // After the quarter turn k runs along world z and j against world x, which is why j is
            // subtracted from n. With a = 0.5, n = 52 and the ground at 0, a square at x 2, z 2
            // covers k 29 to 31 and j 21 to 23.
            const int k0 = Bound((at.z - 0.5f - (gz - h)) / a, n), k1 = Bound((at.z + 0.5f - (gz - h)) / a, n);
            const int j0 = n - Bound((at.x + 0.5f - (gx - h)) / a, n), j1 = n - Bound((at.x - 0.5f - (gx - h)) / a, n);
            for (int j = j0; j <= j1; j++)
                for (int k = k0; k <= k1; k++)
                {
                    float dx = 0.0f, dz = 0.0f;
                    // Tiles 16 to 19 each have a different corner pulled inwards, by shifting the
                    // two edges that meet there more the nearer they come to it. For tile 17 with
                    // j 21 to 23, the x shift along k1 is 0, -0.05 and -0.10.
                    switch (s.m_Tile)
                    {
                    case 16:
                        dx = k == k1 ? -0.05f * float(1 + j1 - j) : 0.0f;
                        dz = j == j0 ? 0.05f * float(k - k0) : 0.0f;
                        break;
                    case 17:
                        dx = k == k1 ? -0.05f * float(j - j0) : 0.0f;
                        dz = j == j1 ? -0.05f * float(k - k0) : 0.0f;
                        break;
                    case 18:
                        dx = k == k0 ? 0.05f * float(j - j0) : 0.0f;
                        dz = j == j1 ? 0.05f * float(k - k1) : 0.0f;
                        break;
                    case 19:
                        dx = k == k0 ? -0.05f * float(j - j1) : 0.0f;
                        dz = j == j0 ? -0.05f * float(k - k1) : 0.0f;
                        break;
                    }
                    // Neighbouring squares share their border vertices; the position is set and
                    // not added to, so the later square's shift stands.
                    cRVector& v = grid.m_Vertices[j * row + k];
                    v.y = -0.025f;
                    v.x = -13.0f + float(k) * a + dx;
                    v.z = -13.0f + float(j) * a + dz;
                    grid.m_Colours[j * row + k] = colour;
                }
        }

    // Raised vertices all get the same height, so the exact comparison with top below is reliable.
    // With no occupied square top stays -2 and no face is kept.
    float top = -2.0f;
    for (int v = 0; v < grid.m_VertexCount; v++)
        if (grid.m_Vertices[v].y > top)
            top = grid.m_Vertices[v].y;

    // The slope stays: quads with a raised corner that are not raised all over.
    int32_t* remap = m_SkirtRemap;
    for (int v = 0; v < grid.m_VertexCount; v++)
        remap[v] = -1;
    int faces = 0;
    for (int f = 0; f < grid.m_FaceCount; f++)
    {
        const FaceQuad& face = grid.m_Faces[f];
        int raised = 0, flat = 0;
        for (int c = 0; c < 4; c++)
        {
            const float y = grid.m_Vertices[face.m_Index[c]].y;
            raised += y > -1.0f;
            flat += y == top;
        }
        // Corners at -0.025, -0.025, -2 and -2 give raised 2 and flat 2, so the quad is kept. Four
        // at -2 or four at -0.025 are dropped.
        if (raised == 0 || flat == 4)
            continue;
        for (int c = 0; c < 4; c++)
            remap[face.m_Index[c]] = 0;
        out.m_Faces[faces++] = face;
    }
    int vertices = 0;
    // Numbers the marked vertices without gaps: if 3, 7 and 8 are in use they become 0, 1 and 2.
    // The faces still hold grid indices until the loop after this one.
    for (int v = 0; v < grid.m_VertexCount; v++)
        if (remap[v] == 0)
        {
            remap[v] = vertices;
            out.m_Vertices[vertices] = grid.m_Vertices[v];
            out.m_Colours[vertices] = grid.m_Colours[v];
            if (out.m_UVs && grid.m_UVs)
                out.m_UVs[vertices] = grid.m_UVs[v];
            vertices++;
        }
    for (int f = 0; f < faces; f++)
        for (int c = 0; c < 4; c++)
            out.m_Faces[f].m_Index[c] = uint16_t(remap[out.m_Faces[f].m_Index[c]]);
    out.m_VertexCount = vertices;
    out.m_FaceCount = faces;
    out.GroupFacesByTexture();
    out.ComputeBounds();
    m_Host->UploadMesh(&out);

    // The copied vertices are in the ground's own space, so the skirt needs the same matrix; only
    // its height is then set, just under the outline.
    skirt->m_Matrix = ground->m_Matrix;
    skirt->m_Matrix.m[13] = m_OutlineNode.m_Matrix.m[13] - 0.003f;
}
