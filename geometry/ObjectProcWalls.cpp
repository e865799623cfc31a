/*
 * Builds the sides of wall blocks and the curb pieces, and offers two mesh operations, joining two
 * meshes and shading one by height. Blocks start as a box, are reshaped by variant and then get
 * faces and textures from SetFaces. Curbs place copies of a rounded section along a line, round an
 * end, through a bend or round a ring, and join neighbouring copies with quads; the index step
 * from copy to copy in the face loops is therefore the number of section points, and both must
 * change together.
 */
#include "geometry/ObjectProcWalls.h"

#include "gdx/RObject.h"
#include "geometry/ObjectProc.h"
#include "shell/RMemory.h"

#include <cstring>
#include <initializer_list>

namespace
{
    const float EDGE_UV_LOW = 0.0125f;
    const float EDGE_UV_HIGH = 0.9875f;
    const float PROFILE_STEP = 0.5235988f;   // 30 degrees
    const float HALF_PI = 1.5707964f;

    // The box corners shared by both blocks: bottom 0 to 3, top 4 to 7.
    void BoxVertices(cRObject* object, float bottom, float top)
    {
        const float corners[4][2] = {{0.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
        // i & 3 gives bottom vertex i and top vertex i + 4 the same corner, a pairing that
        // LowerSide, CutCorner and the face tables count on.
        for (int i = 0; i < 8; i++)
            object->m_Vertices[i] = {corners[i & 3][0], i < 4 ? bottom : top, corners[i & 3][1]};
    }

    // Variants 1 to 4: the top pair of one side brought down to the bottom.
    void LowerSide(cRObject* object, int variant, float bottom)
    {
        // Sides in variant order: -z, -x, +x, +z. The box becomes a wedge, and the face on the
        // lowered side is left without height.
        const int pairs[4][2] = {{6, 7}, {5, 7}, {4, 6}, {4, 5}};
        for (int k = 0; k < 2; k++)
            object->m_Vertices[pairs[variant - 1][k]].y = bottom;
    }

    // Variants 5 to 8: one upright edge (bottom vertex i, top vertex i + 4) moved in to
    // (±cut, ±cut) on its own side.
    void CutCorner(cRObject* object, int variant, float cut)
    {
        // Variants 5 to 8 take vertices 0 to 3. The sign comes from the vertex itself: variant 6
        // with a cut of 0.333 moves vertex 1 from (-0.5, 0.5) to (-0.333, 0.333).
        int i = variant - 5;
        for (int v : {i, i + 4})
        {
            cRVector& p = object->m_Vertices[v];
            p.x = p.x > 0 ? cut : -cut;
            p.z = p.z > 0 ? cut : -cut;
        }
    }

    void EdgeUVs(FaceQuad* face)
    {
        ObjectProcSetUVs(face, EDGE_UV_LOW, EDGE_UV_HIGH, EDGE_UV_HIGH, EDGE_UV_HIGH, EDGE_UV_HIGH, EDGE_UV_LOW,
                         EDGE_UV_LOW, EDGE_UV_LOW);
    }

    void SetFaces(cRObject* object, const int (*corners)[4], cRTexture* const* textures, int count)
    {
        for (int f = 0; f < count; f++)
        {
            FaceQuad* face = &object->m_Faces[f];
            ObjectProcSetFace(face, corners[f][0], corners[f][1], corners[f][2], corners[f][3], textures[f]);
            EdgeUVs(face);
        }
    }

    // The curb's section at profile angle g: (y, z) = (0.168 sin g - 0.084, 0.084 cos g).
    float ProfileY(float g)
    {
        // Climbs from -0.084 at 0 degrees through 0 at 30 to 0.084 at 90, and is back at -0.084 by
        // 180.
        return 0.168f * Rsin(g) - 0.084f;
    }

    void Allocate(cRObject* object, int vertices, int faces)
    {
        object->AllocVertices(vertices);
        object->AllocFaceQuads(faces);
        object->AllocColours();
    }

    // An end cap swept by step radians per sweep step.
    void BuildCap(cRObject* object, const char* texture, float step)
    {
        cRTexture* entry = ObjectProcTexture(texture);
        Allocate(object, 20, 12);
        // Five sweep steps of four points each, from the crest at 90 degrees (w 0) to the base at
        // 180 (w -0.084). The size of w is the distance from the upright axis, so the crest points
        // of all steps fall together, while the base ring starts on the -z side and sweeps towards
        // +x.
        for (int k = 0; k < 5; k++)
            for (int e = 0; e < 4; e++)
            {
                float f = e * PROFILE_STEP + HALF_PI;
                float a = k * step;
                float w = 0.084f * Rcos(f);
                object->m_Vertices[4 * k + e] = {-Rsin(a) * w, ProfileY(f), w * Rcos(a)};
                if (e == 3)
                    object->m_Colours[4 * k + e].a = 0;
            }
        int n = 0;
        for (int c = 0; c < 3; c++)
            for (int d = 0; d < 4; d++)
            {
                int e = c + 4 * d;
                FaceQuad* face = &object->m_Faces[n++];
                ObjectProcSetFace(face, e, e + 1, e + 5, e + 4, entry);
                // v runs from 0.5 at the crest to 1 at the base, as in the second half of
                // ObjectProcCurbStraight, so a cap carries on that piece's mapping.
                float v0 = 0.5f + c / 6.0f, v1 = 0.5f + (c + 1) / 6.0f;
                ObjectProcSetUVs(face, 0.5f, v0, 0.5f, v1, 0.5f, v1, 0.5f, v0);
            }
    }

    // The four turns of a bend about z: -α to +α in steps of 2α / 3.
    float BendTurn(int k)
    {
        float alpha = Ratan2(0.5f, 1.0f);
        // k 0 to 3 gives -α, -α/3, α/3 and α, symmetric about the unturned section.
        return -alpha + k * (2.0f * alpha / 3.0f);
    }

    cRVector Bend(float y, float z, int k)
    {
        cRMatrix m;
        m.SetIdentity();
        // The turn is about the z axis, so z is kept and a point with y near 0 hardly moves. That
        // is the case at section angles 30 and 150 degrees, where ProfileY is about 0: the copies
        // hinge there and fan out above and below.
        m.RotateZ(BendTurn(k));
        cRVector p = {0.0f, y, z};
        return p.Transform(m);
    }

    float BendEdge()
    {
        // About 0.171, half the sine of 0.349 radians. Both sweeps use it as the v at section
        // angle 30 degrees.
        return 0.5f * Rsin(0.349f);
    }
}

// Makes four side faces, with no top or bottom. Variants outside 1 to 8 and 10 to 13 leave the
// full box. The shapes fit the tile tops: 5 to 8 cut to the 0.333 of ObjectProcWallPiece, and 10
// to 13 put the post under the pulled rim corner of ObjectProcWallCorner, also at height 0.2. The
// order differs from the tile directions: variants 10, 11, 12 and 13 go with directions 0, 1, 3
// and 2.
void ObjectProcWallBlock(int variant, cRObject* object, const char* textureA, const char* textureB)
{
    cRTexture* a = ObjectProcTexture(textureA);
    cRTexture* b = ObjectProcTexture(textureB);
    Allocate(object, 8, 4);
    object->m_Flags |= ROBJECT_COLOURS | ROBJECT_WALL;
    // The bottom must stay exactly -0.1 here and in LowerSide, because the closing loop finds
    // bottom corners by comparing y with that value.
    BoxVertices(object, -0.1f, 0.4f);
    for (int i = 0; i < 8; i++)
        object->m_Colours[i].SetGrey(0.7f);

    if (variant >= 1 && variant <= 4)
        LowerSide(object, variant, -0.1f);
    else if (variant >= 5 && variant <= 8)
        CutCorner(object, variant, 0.333f);

    // Faces go +z, -x, -z, +x. Each row starts with its two bottom vertices, which EdgeUVs gives
    // the high v.
    const int corners[4][4] = {{0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
    cRTexture* textures[4] = {a, b, a, b};
    if (variant >= 10 && variant <= 13)
    {
        // An inner corner: a low post pulled in towards the middle, its two faces in the
        // other textures and darker where it meets the square.
        const float moves[4][2] = {{-0.2f, -0.2f}, {0.2f, -0.2f}, {-0.2f, 0.2f}, {0.2f, 0.2f}};
        int i = variant - 10;
        for (int v : {i, i + 4})
        {
            object->m_Vertices[v].x = moves[i][0];
            object->m_Vertices[v].z = moves[i][1];
            object->m_Colours[v].SetGrey(0.5f);
        }
        for (int v = 4; v < 8; v++)
            object->m_Vertices[v].y = 0.2f;
        // The faces that change texture are the two sharing the moved vertex: for variant 10,
        // vertex 0 belongs to faces 0 and 3.
        switch (variant)
        {
        case 10:
            textures[0] = b;
            textures[3] = a;
            break;
        case 11:
            textures[0] = b;
            textures[1] = a;
            break;
        case 12:
            textures[2] = b;
            textures[3] = a;
            break;
        default:
            textures[1] = a;
            textures[2] = b;
            break;
        }
    }
    SetFaces(object, corners, textures, 4);
    // A lowered top corner reads the texture's bottom row.
    for (int f = 0; f < 4; f++)
        for (int k = 0; k < 4; k++)
            if (object->m_Vertices[object->m_Faces[f].m_Index[k]].y == -0.1f)
                object->m_Faces[f].m_UV[k][1] = EDGE_UV_HIGH;
}

// Same scheme as ObjectProcWallBlock, but from 0 to 0.5, with a cut of 0.3, no post variants and
// no ROBJECT_WALL flag. Variants outside 1 to 8 leave the full box.
void ObjectProcLowWallBlock(int variant, cRObject* object, const char* textureA, const char* textureB)
{
    cRTexture* a = ObjectProcTexture(textureA);
    cRTexture* b = ObjectProcTexture(textureB);
    Allocate(object, 8, 4);
    object->m_Flags |= ROBJECT_COLOURS;
    BoxVertices(object, 0.0f, 0.5f);
    for (int i = 0; i < 8; i++)
        object->m_Colours[i].SetGrey(0.7f);
    if (variant >= 1 && variant <= 4)
        LowerSide(object, variant, 0.0f);
    else if (variant >= 5 && variant <= 8)
        CutCorner(object, variant, 0.3f);
    const int corners[4][4] = {{0, 1, 5, 4}, {0, 4, 6, 2}, {5, 1, 3, 7}, {6, 7, 3, 2}};
    cRTexture* const textures[4] = {a, b, b, a};
    SetFaces(object, corners, textures, 4);
}

void ObjectProcCurbStraight(cRObject* object, const char* texture, int)
{
    cRTexture* entry = ObjectProcTexture(texture);
    Allocate(object, 14, 6);
    // Two copies of the section, at x -0.5 and 0.5, with seven points 30 degrees apart; the base
    // points at both ends get alpha 0 so the curb fades out there.
    for (int b = 0; b < 2; b++)
        for (int d = 0; d < 7; d++)
        {
            float g = d * PROFILE_STEP;
            object->m_Vertices[7 * b + d] = {b - 0.5f, ProfileY(g), 0.084f * Rcos(g)};
            if (d == 0 || d == 6)
                object->m_Colours[7 * b + d].a = 0;
        }
    for (int c = 0; c < 6; c++)
    {
        FaceQuad* face = &object->m_Faces[c];
        ObjectProcSetFace(face, c, c + 1, c + 8, c + 7, entry);
        float v0 = c / 6.0f, v1 = (c + 1) / 6.0f;
        ObjectProcSetUVs(face, 0.5f, v0, 0.5f, v1, 0.5f, v1, 0.5f, v0);
    }
}

void ObjectProcCurbArc22(cRObject* object, const char* texture, int)
{
    // Four steps of 22.5 degrees make a quarter turn.
    BuildCap(object, texture, 0.3926991f);
}

void ObjectProcCurbArc45(cRObject* object, const char* texture, int)
{
    // Four steps of 45 degrees make a half turn.
    BuildCap(object, texture, 0.7853982f);
}

void ObjectProcCurbSweepA(cRObject* object, const char* texture, int)
{
    cRTexture* entry = ObjectProcTexture(texture);
    Allocate(object, 20, 12);
    // Covers the upper section, 30 to 150 degrees, at the four turns of the bend. z is negated, so
    // the points run from -z to +z, opposite to ObjectProcCurbSweepB.
    for (int k = 0; k < 4; k++)
        for (int j = 0; j < 5; j++)
        {
            float g = (j + 1) * 0.5235f;
            object->m_Vertices[5 * k + j] = Bend(ProfileY(g), -0.084f * Rcos(g), k);
            if (j == 0 || j == 4)
                object->m_Colours[5 * k + j].a = 0;
        }
    float s = BendEdge();
    int n = 0;
    for (int j = 0; j < 4; j++)
        for (int k = 0; k < 3; k++)
        {
            int a = j + 5 * k;
            FaceQuad* face = &object->m_Faces[n++];
            ObjectProcSetFace(face, a, a + 1, a + 6, a + 5, entry);
            // v runs from s to 1 - s in four equal parts of about 0.1645: strip 0 reads about
            // 0.171 to 0.335.
            float v0 = s + j * (1.0f - 2.0f * s) / 4.0f, v1 = s + (j + 1) * (1.0f - 2.0f * s) / 4.0f;
            ObjectProcSetUVs(face, 0, v0, 0, v1, 0, v1, 0, v0);
        }
}

void ObjectProcCurbSweepB(cRObject* object, const char* texture, int)
{
    cRTexture* entry = ObjectProcTexture(texture);
    Allocate(object, 16, 9);
    // Takes the parts of the section that ObjectProcCurbSweepA leaves out, below 30 and above 150
    // degrees, and one strip across between them.
    const float angles[4] = {0.0f, 0.5235f, 2.6175f, 3.141f};
    for (int k = 0; k < 4; k++)
        for (int e = 0; e < 4; e++)
        {
            float g = angles[e];
            object->m_Vertices[4 * k + e] = Bend(ProfileY(g), 0.084f * Rcos(g), k);
            if (e == 0 || e == 3)
                object->m_Colours[4 * k + e].a = 0;
        }
    float s = BendEdge();
    const float starts[3] = {0.0f, s, 1.0f + s};
    const float spans[3] = {s, 0.0f, s};
    int n = 0;
    for (int b = 0; b < 3; b++)
        for (int k = 0; k < 3; k++)
        {
            int o = 4 * k + b;
            FaceQuad* face = &object->m_Faces[n++];
            ObjectProcSetFace(face, o, o + 1, o + 5, o + 4, entry);
            float t = starts[b], f = starts[b] + spans[b];
            ObjectProcSetUVs(face, 0, t, 0, f, 0, f, 0, t);
        }
}

void ObjectProcCurbArena(cRObject* object, const char* texture)
{
    cRTexture* entry = ObjectProcTexture(texture);
    Allocate(object, 903, 768);
    // 129 copies for 128 segments: the last turn, 128 * 0.049087387, is a full circle and lands on
    // copy 0. Having its own vertices lets u reach 1 there instead of jumping back to 0. This
    // gives 129 * 7 = 903 vertices and 128 * 6 = 768 faces.
    for (int b = 0; b <= 128; b++)
    {
        cRMatrix m;
        m.SetIdentity();
        m.RotateY(b * 0.049087387f);
        for (int d = 0; d < 7; d++)
        {
            float e = d * (OBJECTPROC_PI / 6.0f);
            // The section is centred on radius 9.6, so the ring spans about 9.49 to 9.71 and rises
            // from 0 to 0.1092.
            cRVector p = {0.0f, 0.1092f * Rsin(e), 0.1092f * Rcos(e) + 9.6f};
            object->m_Vertices[7 * b + d] = p.Transform(m);
        }
    }
    int n = 0;
    for (int c = 0; c < 6; c++)
        for (int d = 0; d < 128; d++)
        {
            int e = c + 7 * d;
            FaceQuad* face = &object->m_Faces[n++];
            ObjectProcSetFace(face, e, e + 1, e + 8, e + 7, entry);
            float u0 = d / 128.0f, u1 = (d + 1) / 128.0f, v0 = c / 6.0f, v1 = (c + 1) / 6.0f;
            ObjectProcSetUVs(face, u0, v0, u0, v1, u1, v1, u1, v0);
        }
}

// The first mesh decides about colours: without its ROBJECT_COLOURS flag the second one's colours
// are dropped; with it, a part that has no colours gets white. No other source flag is passed on
// to the target.
void ObjectProcMergeMeshes(cRObject* target, const cRObject* first, const cRObject* second)
{
    int firstVertices = first->m_VertexCount, secondVertices = second->m_VertexCount;
    int firstFaces = first->m_FaceCount, secondFaces = second->m_FaceCount;
    int vertices = firstVertices + secondVertices;
    int faces = firstFaces + secondFaces;
    bool colours = (first->m_Flags & ROBJECT_COLOURS) != 0;

    // Copies first, so the target may be one of its own sources.
    uint32_t vertexBytes = static_cast<uint32_t>(vertices) * sizeof(cRVector);
    uint32_t colourBytes = static_cast<uint32_t>(vertices) * sizeof(cRColour32);
    uint32_t faceBytes = static_cast<uint32_t>(faces) * sizeof(FaceQuad);
    // The extra byte keeps the request above zero for empty meshes. If a block cannot be had, the
    // others are freed and the target stays as it was.
    cRVector* v = static_cast<cRVector*>(RShellAlloc(vertexBytes + 1, "Merge Vertices"));
    cRColour32* c = static_cast<cRColour32*>(RShellAlloc(colourBytes + 1, "Merge Colours"));
    FaceQuad* f = static_cast<FaceQuad*>(RShellAlloc(faceBytes + 1, "Merge FaceQuads"));
    if (!v || !c || !f)
    {
        for (void* block : {static_cast<void*>(v), static_cast<void*>(c), static_cast<void*>(f)})
            if (block)
                RShellFree(block);
        return;
    }
    const cRObject* parts[2] = {first, second};
    int at = 0;
    for (const cRObject* part : parts)
        for (int i = 0; i < part->m_VertexCount; i++, at++)
        {
            v[at] = part->m_Vertices[i];
            if (colours && part->m_Colours)
                c[at] = part->m_Colours[i];
            else
                c[at].SetWhite();
        }
    if (firstFaces > 0)
        memcpy(f, first->m_Faces, static_cast<size_t>(firstFaces) * sizeof(FaceQuad));
    for (int i = 0; i < secondFaces; i++)
    {
        f[firstFaces + i] = second->m_Faces[i];
        // The second mesh's vertices follow the first's, so its indices shift: with 8 vertices in
        // the first, index 3 becomes 11. Indices are 16 bits wide, so the joined mesh has to stay
        // within 65536 vertices.
        for (int k = 0; k < 4; k++)
            f[firstFaces + i].m_Index[k] = static_cast<uint16_t>(f[firstFaces + i].m_Index[k] + firstVertices);
    }

    target->AllocVertices(vertices);
    target->m_VertexCount = vertices;
    target->AllocFaceQuads(faces);
    target->AllocColours();
    if (vertices > 0)
        memcpy(target->m_Vertices, v, vertexBytes);
    if (colours)
    {
        target->m_Flags |= ROBJECT_COLOURS;
        if (vertices > 0)
            memcpy(target->m_Colours, c, colourBytes);
    }
    if (faces > 0)
        memcpy(target->m_Faces, f, faceBytes);
    RShellFree(f);
    RShellFree(c);
    RShellFree(v);
}

// Writes grey 0 at the lowest vertex and 1 at the highest, linear between: with heights -0.1, 0
// and 0.4 the middle one gets 0.1 / 0.5 = 0.2. Greys set earlier are replaced; an object without
// colours is left alone.
void ObjectProcShadeByHeight(cRObject* object)
{
    if (!object->m_Colours)
        return;
    float lowest = 100000.0f, highest = -100000.0f;
    for (int i = 0; i < object->m_VertexCount; i++)
    {
        float y = object->m_Vertices[i].y;
        if (y < lowest)
            lowest = y;
        if (y > highest)
            highest = y;
    }
    float span = highest - lowest;
    for (int i = 0; i < object->m_VertexCount; i++)
    {
        // A flat mesh has no height to shade by: it stays fully lit.
        float grey = span > 0.0f ? (object->m_Vertices[i].y - lowest) / span : 1.0f;
        object->m_Colours[i].SetGrey(grey);
    }
}
