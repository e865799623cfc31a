/*
 * Edits the faces and vertices of an object in place and builds objects that are a single triangle
 * strip. For a strip, ObjectProcBeginStrip provides the buffers and locks them, the caller writes
 * vertices and indices through the returned pointers, and ObjectProcEndStrip unlocks them and sets
 * up the one texture group. ObjectProcWriteBands can write the indices for stacked rings of
 * vertices in between. Some of the other functions work on the object's own arrays, which are
 * separate from an uploaded buffer.
 */
#include "geometry/ObjectProc.h"

#include "gdx/G0.h"
#include "gdx/GBufferPool.h"
#include "gdx/GTexture.h"
#include "gdx/RObject.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"

#include <cmath>
#include <cstring>

cRObject* ObjectProcHide(cRObject* object)
{
    object->m_Flags |= ROBJECT_HIDDEN;
    return object;
}

// Lays the texture flat over x and z for the faces that are nearly level. With atlas set, a and b
// divide the texture into cells and must not be 0; otherwise they are not used.
void ObjectProcPlanarUV(cRObject* object, int a, int b, bool atlas)
{
    if (object->m_VertexCount == 0 || !object->m_Vertices)
        return;
    float su = atlas ? 1.0f / static_cast<float>(a) : 1.0f;
    float sv = atlas ? 1.0f / static_cast<float>(b) : 1.0f;
    for (int f = 0; f < object->m_FaceCount; f++)
    {
        FaceQuad& face = object->m_Faces[f];
        bool inside = true;
        // A face with a corner past the vertex array is left as it is; this must be known before
        // the heights are read.
        for (int k = 0; k < 4; k++)
            if (face.m_Index[k] >= object->m_VertexCount)
                inside = false;
        if (!inside)
            continue;
        float y0 = object->m_Vertices[face.m_Index[0]].y;
        float y1 = object->m_Vertices[face.m_Index[1]].y;
        float y2 = object->m_Vertices[face.m_Index[2]].y;
        // The steeper of the two neighbouring edges 0-1 and 1-2 decides. Heights 0, 0 and 0.6 skip
        // the face, while a rise of exactly 0.5 still counts as level.
        float rise = fabsf(y1 - y2) > fabsf(y0 - y1) ? fabsf(y1 - y2) : fabsf(y0 - y1);
        if (rise > 0.5f)
            continue;
        if (atlas)
            face.m_Flags |= FACEQUAD_ATLAS;
        for (int k = 0; k < 4; k++)
        {
            const cRVector& p = object->m_Vertices[face.m_Index[k]];
            // Positions from -0.5 to 0.5 become 0 to 1, with u running against x. For x 0.25 and z
            // -0.25 in a 4 by 2 atlas, u is 0.25 × 0.25 = 0.0625 and v is 0.5 × 0.25 = 0.125.
            face.m_UV[k][0] = su * (0.5f - p.x);
            face.m_UV[k][1] = sv * (p.z + 0.5f);
        }
    }
}

void ObjectProcStretchToSize(cRObject* object, const cRVector& size)
{
    float x = size.x + 0.5f;
    float z = size.z + 0.5f;
    if (object->IsUploaded())
    {
        cDXVertexBuffer* buffer = object->m_VertexBuffer;
        void* data = nullptr;
        if (!buffer || DX_FAILED(buffer->Lock(&data)) || !data)
            return;
        // The object's count and the buffer's may differ; the smaller one keeps the loop inside
        // both.
        int count = object->m_BufferVertexCount < buffer->m_Count ? object->m_BufferVertexCount : buffer->m_Count;
        cGDXVertex* vertices = static_cast<cGDXVertex*>(data);
        for (int i = 0; i < count; i++)
        {
            if (vertices[i].x > 0.0f)
                vertices[i].x = x;
            if (vertices[i].z > 0.0f)
                vertices[i].z = z;
        }
        buffer->Unlock();
        return;
    }
    for (int i = 0; i < object->m_VertexCount; i++)
    {
        if (object->m_Vertices[i].x > 0.0f)
            object->m_Vertices[i].x = x;
        if (object->m_Vertices[i].z > 0.0f)
            object->m_Vertices[i].z = z;
    }
}

// SetRGBA is used only to turn alpha into its byte form; the black beside it is dropped and the
// vertex colours stay.
void ObjectProcSetVertexAlpha(cRObject* object, float alpha)
{
    if (!object->m_Colours)
        return;
    cRColour32 byte;
    byte.SetRGBA(0.0f, 0.0f, 0.0f, alpha);
    for (int i = 0; i < object->m_VertexCount; i++)
        object->m_Colours[i].a = byte.a;
}

cRTexture* ObjectProcTexture(const char* fileName)
{
    if (!fileName)
        return nullptr;
    return TextureList.Add(fileName, nullptr, 0);
}

// Clears the whole face first, so set flags and texture coordinates after this call. Corner
// numbers are cut to 16 bits and must lie within 0 to 65535.
void ObjectProcSetFace(FaceQuad* face, int a, int b, int c, int d, cRTexture* texture)
{
    memset(face, 0, sizeof *face);
    face->m_Index[0] = static_cast<uint16_t>(a);
    face->m_Index[1] = static_cast<uint16_t>(b);
    face->m_Index[2] = static_cast<uint16_t>(c);
    face->m_Index[3] = static_cast<uint16_t>(d);
    face->m_Texture = texture;
}

void ObjectProcSetUVs(FaceQuad* face, float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3)
{
    const float uv[4][2] = {{u0, v0}, {u1, v1}, {u2, v2}, {u3, v3}};
    memcpy(face->m_UV, uv, sizeof uv);
}

// Corners 4, 5, 6, 7 become 5, 6, 7, 4, which keeps the winding. Without uvsToo the texture
// coordinates stay in their places, so vertex 5 takes those that vertex 4 had.
void ObjectProcTurnCorners(FaceQuad* face, bool uvsToo)
{
    uint16_t first = face->m_Index[0];
    for (int k = 0; k < 3; k++)
        face->m_Index[k] = face->m_Index[k + 1];
    face->m_Index[3] = first;
    if (uvsToo)
        face->RotateUVs();
}

void ObjectProcTransformVertices(cRObject* object, const cRMatrix& m)
{
    for (int i = 0; i < object->m_VertexCount; i++)
        object->m_Vertices[i].Transform(m);
}

bool ObjectProcBeginStrip(cRObject* object, int vertices, int indices, cGDXVertex** vertexOut, uint16_t** indexOut)
{
    *vertexOut = nullptr;
    *indexOut = nullptr;
    // Three indices make the smallest strip, one triangle. On refusal the counts are zeroed, no
    // buffer is locked, and ObjectProcEndStrip must not be called.
    if (vertices < 1 || vertices > GDX_MESH_VERTEX_MAX || indices < 3)
    {
        RShellError("Run out of strip vertices - one strip mesh holds 1 to %i (GDX_MESH_VERTEX_MAX), not %i",
                    GDX_MESH_VERTEX_MAX, vertices);
        object->m_VertexCount = object->m_BufferVertexCount = 0;
        object->m_IndexCount = object->m_StripIndexCount = 0;
        object->m_GroupCount = 0;
        return false;
    }
    object->m_Flags |= ROBJECT_UPLOADED | ROBJECT_STRIP;
    object->m_VertexCount = vertices;
    object->m_BufferVertexCount = vertices;

    cDXVertexBufferPool& vertexPool = GDX.m_VertexBuffers;
    cDXVertexBuffer* vb = object->m_VertexBuffer;
    // A buffer is kept only when count and format match exactly. The pool's m_Dummy counts as no
    // buffer, so the pool is asked again.
    if (!vb || vb == &vertexPool.m_Dummy || vb->m_Count != vertices || vb->m_Format != GDX_VERTEX_FORMAT)
    {
        if (vb)
            vb->Release();
        vb = vertexPool.Acquire(vertices, GDX_VERTEX_FORMAT, false);
    }
    object->m_VertexBuffer = vb;

    // The strip's indices are the object's only index buffer: both draw fields name it.
    cDXIndexBufferPool& indexPool = GDX.m_IndexBuffers;
    cDXIndexBuffer* ib = object->m_StripBuffer;
    if (!ib || ib == &indexPool.m_Dummy || ib->m_Count != indices)
    {
        if (ib)
            ib->Release();
        // The two fields often name the same buffer, as set below; the comparison keeps it from
        // being released twice.
        if (object->m_IndexBuffer && object->m_IndexBuffer != ib)
            object->m_IndexBuffer->Release();
        ib = indexPool.Acquire(indices, false);
    }
    object->m_StripBuffer = object->m_IndexBuffer = ib;
    object->m_StripIndexCount = object->m_IndexCount = indices;

    void* vertexData = nullptr;
    void* indexData = nullptr;
    vb->Lock(&vertexData);
    ib->Lock(&indexData);
    *vertexOut = static_cast<cGDXVertex*>(vertexData);
    *indexOut = static_cast<uint16_t*>(indexData);
    return true;
}

void ObjectProcEndStrip(cRObject* object, cRTexture* texture)
{
    // Room for one group is enough, so existing arrays are reused and only missing or empty ones
    // are allocated anew.
    if (!object->m_GroupFirstIndex || object->m_UploadGroupCapacity < 1)
    {
        if (object->m_GroupFirstIndex)
        {
            RShellFree(object->m_GroupFirstIndex);
            RShellFree(object->m_GroupTextures);
            RShellFree(object->m_GroupPrimitives);
        }
        object->m_GroupFirstIndex = static_cast<int32_t*>(RShellAlloc(sizeof(int32_t), "DX TextureGroups"));
        object->m_GroupTextures = static_cast<cRTexture**>(RShellAlloc(sizeof(cRTexture*), "DX TextureGroupsTexture Ref"));
        object->m_GroupPrimitives = static_cast<int32_t*>(RShellAlloc(sizeof(int32_t), "DX TextureGroupsTexture Primcount"));
        object->m_UploadGroupCapacity = 1;
    }
    object->m_GroupFirstIndex[0] = 0;
    object->m_GroupTextures[0] = texture;
    // In a strip each index after the first two adds a triangle: 10 indices draw 8.
    object->m_GroupPrimitives[0] = object->m_StripIndexCount - 2;
    object->m_GroupCount = 1;
    object->m_VertexBuffer->Unlock();
    object->m_StripBuffer->Unlock();
}

// Expects bands + 1 rings of ringSize + 1 vertices each, numbered from 0 one ring after another.
// Writes bands × (2 × ringSize + 4) indices and returns that number; the caller's buffer must have
// the room.
int ObjectProcWriteBands(uint16_t* indices, int bands, int ringSize)
{
    int n = 0;
    int ring = ringSize + 1;
    for (int band = 0; band < bands; band++)
    {
        int lower = band * ring;
        int upper = lower + ring;
        // The first and last index of a band are doubled, which joins the bands by triangles
        // without area. With ringSize 2, band 0 is 0 0 3 1 4 2 5 5 and band 1 is 3 3 6 4 7 5 8 8;
        // the even length keeps the winding the same in each band.
        indices[n++] = static_cast<uint16_t>(lower);
        for (int j = 0; j <= ringSize; j++)
        {
            indices[n++] = static_cast<uint16_t>(lower + j);
            indices[n++] = static_cast<uint16_t>(upper + j);
        }
        indices[n++] = static_cast<uint16_t>(upper + ringSize);
    }
    return n;
}
