/*
 * Bends a flat square grid into half an ellipsoid and, when a second texture name is given, adds
 * the mirrored half to close it. Vertices are written first because the planar UVs of the faces
 * are worked out from them. Both halves are joined through one set of rim indices, so moving a rim
 * vertex later moves both sides together. The jitter and the ice block change the vertex array of
 * a mesh that has already been built.
 */
#include "geometry/ObjectProcBalls.h"

#include "gdx/RObject.h"
#include "geometry/ObjectProc.h"
#include "shell/RRandom.h"

namespace
{
    // Grid point (col, r) lies on the grid's outer ring, which becomes the rim.
    bool OnRim(int col, int r, int n)
    {
        return col == 0 || r == 0 || col == n || r == n;
    }
}

void ObjectProcSphere(cRObject* object, float radius, int segments, const char* texture, const char* secondTexture,
                      bool planar)
{
    ObjectProcEllipsoid(object, radius, radius, radius, segments, texture, secondTexture, planar);
}

// Fewer than one segment leaves the object untouched. Indices are 16 bits wide, so a closed ball
// can have at most 180 segments (2 × 181² = 65522 vertices) and a single dome 255.
void ObjectProcEllipsoid(cRObject* object, float a, float b, float c, int segments, const char* texture,
                         const char* secondTexture, bool planar)
{
    int n = segments;
    if (n < 1)
        return;
    cRTexture* upperTexture = ObjectProcTexture(texture);
    cRTexture* lowerTexture = ObjectProcTexture(secondTexture);
    int halves = secondTexture ? 2 : 1;
    int row = n + 1;
    int perHalf = row * row;
    int faces = n * n;
    object->AllocVertices(halves * perHalf);
    object->AllocFaceQuads(halves * faces);
    object->AllocColours();

    float t = static_cast<float>(n) / 2.0f;
    for (int r = 0; r <= n; r++)
        for (int col = 0; col <= n; col++)
        {
            float dc = fabsf(static_cast<float>(col) - t);
            float dr = fabsf(static_cast<float>(r) - t);
            // The larger of the two distances makes square rings of the grid into round rings of
            // the dome. With n = 4, t is 2: the centre has d = 0 and lands on the pole, the edge
            // has d = 2, a quarter turn, and lands on the rim. An odd n has no centre point, so
            // the dome ends in a flat quad instead.
            float d = dc > dr ? dc : dr;
            float theta = 1.5707964f * d / t;
            float s = Rcos(theta);
            float w = Rsqrt(1.0f - s * s);
            float phi = Ratan2(1.0f - 2.0f * col / n, 2.0f * r / n - 1.0f);
            cRVector& v = object->m_Vertices[r * row + col];
            v = {a * Rsin(phi) * w, b * Rcos(phi) * w, c * s};
            if (halves == 2)
                object->m_Vertices[perHalf + r * row + col] = {v.x, v.y, -v.z};
        }

    // The UV of grid point (gc, gr) as the upper faces give it.
    auto gridUV = [&](int gc, int gr, float* uv) {
        if (planar)
        {
            const cRVector& v = object->m_Vertices[gr * row + gc];
            uv[0] = (v.x / a + 1.0f) * 0.5f;
            uv[1] = (v.y / b + 1.0f) * 0.5f;
        }
        else
        {
            uv[0] = static_cast<float>(gc) / n;
            uv[1] = static_cast<float>(gr) / n;
        }
    };

    int f = 0;
    for (int col = 0; col < n; col++)
        for (int r = 0; r < n; r++, f++)
        {
            int e = col + row * r;
            FaceQuad& upper = object->m_Faces[f];
            // With n = 4, col 1 and r 2, e is 11 and the corners are 11, 12, 17 and 16.
            ObjectProcSetFace(&upper, e, e + 1, e + n + 2, e + n + 1, upperTexture);
            const int points[4][2] = {{col, r}, {col + 1, r}, {col + 1, r + 1}, {col, r + 1}};
            for (int k = 0; k < 4; k++)
                gridUV(points[k][0], points[k][1], upper.m_UV[k]);
            // Quads on the anti-diagonal split the other way, so the dome stays round.
            if (col == n - 1 - r)
                ObjectProcTurnCorners(&upper, true);
            if (halves == 1)
                continue;

            // The lower face winds the other way and shares the rim with the upper half.
            FaceQuad& lower = object->m_Faces[faces + f];
            ObjectProcSetFace(&lower, 0, 0, 0, 0, lowerTexture);
            const int mirrored[4][2] = {{col + 1, r}, {col, r}, {col, r + 1}, {col + 1, r + 1}};
            for (int k = 0; k < 4; k++)
            {
                int gc = mirrored[k][0], gr = mirrored[k][1];
                int index = gr * row + gc;
                if (OnRim(gc, gr, n))
                {
                    // The lower grid's own rim copies stay unreferenced, which keeps the plain
                    // perHalf offset valid for every inner point.
                    lower.m_Index[k] = static_cast<uint16_t>(index);
                    gridUV(gc, gr, lower.m_UV[k]);
                }
                else
                {
                    const cRVector& v = object->m_Vertices[perHalf + index];
                    lower.m_Index[k] = static_cast<uint16_t>(perHalf + index);
                    lower.m_UV[k][0] = (v.x / a + 1.0f) * 0.5f;
                    lower.m_UV[k][1] = (v.y / b + 1.0f) * 0.5f;
                }
            }
            // Starting from col + 1 puts corners 0 and 2 on the opposite diagonal to the upper
            // face's, so here the quads with col equal to r need the turn.
            if (col == r)
                ObjectProcTurnCorners(&lower, true);
        }
}

// Faces that share a vertex stay joined, since the vertex itself moves. Each call adds to the
// displacement already there, and the order of the draws decides which axis gets which random
// number.
void ObjectProcJitterVertices(cRObject* object, float amount)
{
    for (int i = 0; i < object->m_VertexCount; i++)
    {
        cRVector& v = object->m_Vertices[i];
        v.z += RShellRandomSigned(amount);
        v.y += RShellRandomSigned(amount);
        v.x += RShellRandomSigned(amount);
    }
}

void ObjectProcIceBlock(cRObject* object, const char* texture)
{
    ObjectProcFloorTop(object, texture, true);
    cRMatrix m;
    // The last four values are the translation row, applied after the scaling: a corner at (0.5,
    // 0, 0.5) ends at (0.55, 0.5, 0.55).
    m.SetValues(1.1f, 0, 0, 0, 0, 6.0f, 0, 0, 0, 0, 1.1f, 0, 0, 0.5f, 0, 1);
    ObjectProcTransformVertices(object, m);
}
