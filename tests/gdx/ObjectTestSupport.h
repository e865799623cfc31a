#pragma once
// Small meshes for the object list and mesh tests, built the way the game's builders
// build them: vertices, faces, colours, with faces wound so that (c1 − c0) × (c2 − c0)
// points into the shape.

#include "gdx/GTexture.h"
#include "gdx/RObject.h"
#include "shell/RMemory.h"
#include "tests/support/TrackedMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

inline cRTexture MakeTexture(const char* name, uint32_t flags = 0)
{
    cRTexture t;
    memset(&t, 0, sizeof t);
    strcpy(t.m_FileName, name);
    t.m_Flags = flags;
    return t;
}

inline void SetFace(FaceQuad& f, int a, int b, int c, int d, cRTexture* texture)
{
    memset(&f, 0, sizeof f);
    f.m_Index[0] = a;
    f.m_Index[1] = b;
    f.m_Index[2] = c;
    f.m_Index[3] = d;
    f.m_Texture = texture;
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    memcpy(f.m_UV, uv, sizeof uv);
}

inline void SetTriangle(FaceQuad& f, int a, int b, int c, cRTexture* texture)
{
    SetFace(f, a, b, c, 0, texture);
    f.m_Flags = FACEQUAD_TRIANGLE;
}

// A cube of side 2 about the origin, four vertices of its own per face (as a textured
// cube has), so its corners are seams of three vertices each.
inline void BuildCube(cRObject& o, cRTexture* texture)
{
    o.Clear();
    o.AllocVertices(24);
    o.AllocFaceQuads(6);
    const float normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; f++)
    {
        cRVector n = {normals[f][0], normals[f][1], normals[f][2]};
        // Two axes across the face.
        cRVector s = n.x != 0 ? cRVector{0, 1, 0} : cRVector{1, 0, 0};
        cRVector t;
        t.Cross(n, s);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; k++)
            o.m_Vertices[f * 4 + k] = n.Vector3Add(s.Vector3Scale(corners[k][0])).Vector3Add(t.Vector3Scale(corners[k][1]));
        SetFace(o.m_Faces[f], f * 4, f * 4 + 1, f * 4 + 2, f * 4 + 3, texture);
        // Wind it so the cross product points inwards.
        cRVector a = o.m_Vertices[f * 4], b = o.m_Vertices[f * 4 + 1], c = o.m_Vertices[f * 4 + 2];
        cRVector cross;
        cross.Cross(b.Vector3Add(a.Vector3Scale(-1)), c.Vector3Add(a.Vector3Scale(-1)));
        if (cross.Dot(n) > 0)
            std::swap(o.m_Faces[f].m_Index[1], o.m_Faces[f].m_Index[3]);
    }
}

// A flat grid of w × h quads on the ground, one shared vertex per grid point. Without
// clear the object's arrays are reused, as when a level's mesh is built again.
inline void BuildGrid(cRObject& o, int w, int h, cRTexture* texture, bool clear = true)
{
    if (clear)
        o.Clear();
    o.AllocVertices((w + 1) * (h + 1));
    o.AllocFaceQuads(w * h);
    for (int z = 0; z <= h; z++)
        for (int x = 0; x <= w; x++)
            o.m_Vertices[z * (w + 1) + x] = {static_cast<float>(x), 0.0f, static_cast<float>(z)};
    for (int z = 0; z < h; z++)
        for (int x = 0; x < w; x++)
        {
            int a = z * (w + 1) + x;
            // (+x) × (+x +z) points down: the face is seen from above.
            FaceQuad& f = o.m_Faces[z * w + x];
            SetFace(f, a, a + 1, a + w + 2, a + w + 1, texture);
            const float uv[4][2] = {{x / float(w), z / float(h)},
                                    {(x + 1) / float(w), z / float(h)},
                                    {(x + 1) / float(w), (z + 1) / float(h)},
                                    {x / float(w), (z + 1) / float(h)}};
            memcpy(f.m_UV, uv, sizeof uv);
        }
}

inline void ExpectNear(const cRVector& got, const cRVector& want, float tolerance = 0.002f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}
