/*
 * Turns an object into a ready triangle strip in GPU buffers. Begin claims or reuses the buffers,
 * sets up one texture group and leaves both buffers locked. The caller then writes the vertices
 * and fills the indices, for instance band by band with StripMeshBand, and End unlocks. The
 * written pointers are valid only between the two calls.
 */
#include "geometry/StripMesh.h"

#include "gdx/G0.h"
#include "gdx/GBufferPool.h"
#include "gdx/RObject.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"

#include <cstring>

bool cRStripMesh::Begin(cRObject* object, int vertices, int indices, cRTexture* texture)
{
    m_Object = object;
    m_Vertices = nullptr;
    m_Indices = nullptr;
    // A refused size leaves the object untouched, since this test comes before the first write to
    // it.
    if (vertices < 1 || vertices > GDX_MESH_VERTEX_MAX || indices < 2)
    {
        RShellError("Strip mesh of %i vertices and %i indices cannot be drawn", vertices, indices);
        return false;
    }
    object->m_Flags |= ROBJECT_UPLOADED | ROBJECT_STRIP;
    object->m_VertexCount = vertices;
    object->m_BufferVertexCount = vertices;

    cDXVertexBuffer* vb = object->m_VertexBuffer;
    // The pool's dummy counts as no buffer, so it is swapped for a real one here.
    if (!vb || vb == &GDX.m_VertexBuffers.m_Dummy || vb->m_Count < vertices || vb->m_Format != GDX_VERTEX_FORMAT)
    {
        if (vb)
            vb->Release();
        vb = GDX.m_VertexBuffers.Acquire(vertices, GDX_VERTEX_FORMAT, false);
    }
    object->m_VertexBuffer = vb;
    cDXIndexBuffer* ib = object->m_StripBuffer;
    if (!ib || ib == &GDX.m_IndexBuffers.m_Dummy || ib->m_Count < indices)
    {
        if (ib)
            ib->Release();
        ib = GDX.m_IndexBuffers.Acquire(indices, false);
    }
    object->m_StripBuffer = ib;
    object->m_IndexBuffer = ib;
    object->m_StripIndexCount = indices;
    object->m_IndexCount = indices;

    if (!object->m_GroupFirstIndex || object->m_UploadGroupCapacity < 1)
    {
        object->m_GroupFirstIndex = static_cast<int32_t*>(RShellAlloc(sizeof(int32_t), "DX TextureGroups"));
        object->m_GroupTextures = static_cast<cRTexture**>(RShellAlloc(sizeof(cRTexture*), "DX TextureGroupsTexture Ref"));
        object->m_GroupPrimitives =
            static_cast<int32_t*>(RShellAlloc(sizeof(int32_t), "DX TextureGroupsTexture Primcount"));
        object->m_UploadGroupCapacity = 1;
    }
    object->m_GroupCount = 1;
    object->m_GroupFirstIndex[0] = 0;
    object->m_GroupTextures[0] = texture;
    // A strip of n indices makes n - 2 triangles, zero-area ones included. A band of 4 steps has
    // 12 indices and so 10 primitives, of which 8 show.
    object->m_GroupPrimitives[0] = indices - 2;

    void* vertexData = nullptr;
    void* indexData = nullptr;
    if (DX_FAILED(vb->Lock(&vertexData)) || !vertexData)
        return false;
    if (DX_FAILED(ib->Lock(&indexData)) || !indexData)
    {
        vb->Unlock();
        return false;
    }
    m_Vertices = static_cast<cGDXVertex*>(vertexData);
    m_Indices = static_cast<uint16_t*>(indexData);
    return true;
}

// The pointers are set only once both locks have succeeded, so End after a failed Begin unlocks
// nothing.
void cRStripMesh::End()
{
    if (m_Indices)
        m_Object->m_StripBuffer->Unlock();
    if (m_Vertices)
        m_Object->m_VertexBuffer->Unlock();
    m_Vertices = nullptr;
    m_Indices = nullptr;
}

int StripMeshBand(uint16_t* out, int lower, int upper, int steps)
{
    int n = 0;
    out[n++] = static_cast<uint16_t>(lower);
    for (int j = 0; j <= steps; j++)
    {
        out[n++] = static_cast<uint16_t>(lower + j);
        out[n++] = static_cast<uint16_t>(upper + j);
    }
    // The total is always even, so the next band starts on the same winding.
    out[n++] = static_cast<uint16_t>(upper + steps);
    return n;
}

uint32_t StripMeshGrey(float level)
{
    cRColour32 c;
    c.SetGrey(level);
    uint32_t bits;
    memcpy(&bits, &c, 4);
    return bits;
}
