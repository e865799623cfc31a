/*
 * Turns an outline picture into half of a round body and joins two such halves into one mesh. The
 * scan looks for the origin pixel, records the left and right edge of the shape in every row, then
 * samples those rows at even steps and lays half an ellipse of vertices across each. The merge
 * works on strips that are already built: it locks both sources, copies their vertices and indices
 * into a new strip and carries their normals over, so both scans have to be finished before it.
 */
#include "geometry/ObjectScan.h"

#include "gdx/G0.h"
#include "gdx/GBufferPool.h"
#include "gdx/GTexture.h"
#include "gdx/RObject.h"
#include "geometry/ObjectProc.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RTga.h"

#include <cmath>
#include <cstring>

namespace
{
    const float PI = OBJECTPROC_PI;

    // One row of the outline: where its shape starts and ends.
    struct cScanRow
    {
        // First and last shape column, both inclusive; a row without shape holds zeros.
        float m_Left, m_Right, m_Unused;
    };

    bool IsOrigin(uint32_t pixel) { return pixel == 0xFF000000u; }

    bool IsShape(uint32_t pixel)
    {
        // GetPixel reads every pixel of alpha 0 as 0: neither background value.
        if (pixel == 0)
            return true;
        // The alpha is masked off for the white test only: 0x80FFFFFF is still background, while
        // black is background just when opaque, so 0x80000000 is shape.
        uint32_t colour = pixel & 0xFFFFFFu;
        return colour != 0xFFFFFFu && !IsOrigin(pixel);
    }

    // The vertices and indices a strip of its own.
    struct cStripView
    {
        const cGDXVertex* m_Vertices;
        const uint16_t* m_Indices;
        int m_VertexCount, m_IndexCount;
    };

    // On success both buffers stay locked and the view's pointers hold until UnlockStrip, which
    // the caller owes.
    bool LockStrip(cRObject* object, cStripView* view)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        if (!object->IsUploaded() || !(object->m_Flags & ROBJECT_STRIP) || !object->m_VertexBuffer ||
            !object->m_StripBuffer || DX_FAILED(object->m_VertexBuffer->Lock(&vertices)) || !vertices)
            return false;
        if (DX_FAILED(object->m_StripBuffer->Lock(&indices)) || !indices)
        {
            // The vertex buffer is already locked here, and no caller unlocks after a failure.
            object->m_VertexBuffer->Unlock();
            return false;
        }
        view->m_Vertices = static_cast<const cGDXVertex*>(vertices);
        view->m_Indices = static_cast<const uint16_t*>(indices);
        int vertexRoom = object->m_VertexBuffer->m_Count;
        int indexRoom = object->m_StripBuffer->m_Count;
        // The smaller of the mesh's count and the buffer's room, so that the merge never copies
        // past a buffer's end: 60 vertices noted for a buffer of 50 give 50.
        view->m_VertexCount = object->m_BufferVertexCount < vertexRoom ? object->m_BufferVertexCount : vertexRoom;
        view->m_IndexCount = object->m_StripIndexCount < indexRoom ? object->m_StripIndexCount : indexRoom;
        return true;
    }

    void UnlockStrip(cRObject* object)
    {
        object->m_StripBuffer->Unlock();
        object->m_VertexBuffer->Unlock();
    }
}

void ObjectProcTgaScan(cRObject* object, const char* outline, const char* texture, float size, int segments,
                       int rings, bool mirror)
{
    object->m_GridColumns = segments;
    object->m_GridRows = rings;
    // Both counts are divisors further down, so zero has to stop here.
    if (segments < 1 || rings < 1)
    {
        RShellError("Scanned mesh of %i segments and %i rings", segments, rings);
        return;
    }
    cRTexture* entry = ObjectProcTexture(texture);
    cGDXVertex* out = nullptr;
    uint16_t* indices = nullptr;
    // Every band takes segments + 2 pairs of indices: 4 rings of 8 segments need 45 vertices and
    // 80 indices.
    if (!ObjectProcBeginStrip(object, (rings + 1) * (segments + 1), rings * (segments + 2) * 2, &out, &indices))
        return;

    // A missing or damaged picture is reported by the loader and scans as an empty one.
    cRTga* picture = RShellLoadTga(outline);
    int width = picture ? picture->Width() : 0;
    int height = picture ? picture->Height() : 0;
    float scale = height > 0 ? size / float(height) : 0.0f;

    int originX = -1, originY = -1;
    for (int y = height - 1; y >= 0 && originX < 0; y--)
        for (int x = 0; x < width; x++)
            if (IsOrigin(picture->GetPixel(x, y)))
            {
                originX = x;
                originY = y;
                break;
            }
    if (originX < 0)
    {
        if (picture)
            RShellError("No Origin (Black (0,0,0)) in %s", outline);
        originX = width;
        originY = -1;
    }

    cScanRow* table = nullptr;
    int top = -1, bottom = -1;
    if (height > 0)
    {
        table = static_cast<cScanRow*>(RShellAlloc(uint32_t(height) * sizeof(cScanRow), "Tga Proc Scan"));
        for (int y = height - 1; y >= 0; y--)
        {
            cScanRow& row = table[y];
            row = {0.0f, 0.0f, 0.0f};
            int left = 0;
            while (left < width && !IsShape(picture->GetPixel(left, y)))
                left++;
            if (left == width)
                continue;
            int right = width - 1;
            while (right > left && !IsShape(picture->GetPixel(right, y)))
                right--;
            row.m_Left = float(left);
            row.m_Right = float(right);
            // Rows are visited from the highest y down, so the first one with shape is the top and
            // the last one seen stays as the bottom.
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0 && picture)
        RShellError("No Shape in %s", outline);

    // The rings step from top to bottom in whole rows, both ends included: top 90, bottom 10 and 4
    // rings read rows 90, 70, 50, 30 and 10.
    for (int r = 0; r <= rings; r++)
    {
        // Without shape every ring reads an empty row: the point the origin gives.
        int stored = top < 0 ? 0 : top - r * (top - bottom) / rings;
        cScanRow row = top < 0 ? cScanRow{0.0f, 0.0f, 0.0f} : table[stored];
        // Edges 20 and 60 with the origin at column 40 give centre 0 and half 20, so x runs from
        // -20 to 20 and the depth peaks at 14.4, all times scale.
        float centre = (row.m_Left + row.m_Right) * 0.5f - float(originX);
        float half = (row.m_Right - row.m_Left) * 0.5f;
        float y = float(stored - originY);
        for (int j = 0; j <= segments; j++)
        {
            float a = float(j) * PI / float(segments);
            float z = -half * Rsin(a);
            if (mirror)
                z = -z;
            cGDXVertex& v = out[r * (segments + 1) + j];
            v.x = -(half * Rcos(a) + centre) * scale;
            v.y = y * scale;
            v.z = -z * OBJECTSCAN_DEPTH * scale;
            v.m_Colour = 0xFFFFFFFFu;
            // u goes from the row's right edge at j 0 to its middle at the last segment: from 60
            // down to 40, over the width, for edges 20 and 60.
            v.u = width > 0 ? (centre + float(originX) + half * std::fabs(a - PI) / PI) / float(width) : 0.0f;
            v.v = height > 0 ? float(stored) / float(height) : 0.0f;
        }
    }
    ObjectProcWriteBands(indices, rings, segments);
    ObjectProcEndStrip(object, entry);

    if (table)
        RShellFree(table);
    if (picture)
        RShellFree(picture);
    object->ComputeStripNormals();
}

void ObjectProcMergeStrips(cRObject* target, cRObject* first, cRObject* second)
{
    cStripView a, b;
    if (!LockStrip(first, &a))
    {
        RShellError("Merge of a mesh that is not a strip");
        return;
    }
    if (!LockStrip(second, &b))
    {
        UnlockStrip(first);
        RShellError("Merge of a mesh that is not a strip");
        return;
    }
    cRTexture* texture = first->m_UploadGroupCapacity > 0 ? first->m_GroupTextures[0] : nullptr;
    int indexCount = a.m_IndexCount + b.m_IndexCount + 2;
    cGDXVertex* vertices = nullptr;
    uint16_t* out = nullptr;
    // The stitch reads first's last index and second's first one, so neither strip may be empty.
    if (a.m_IndexCount < 1 || b.m_IndexCount < 1 ||
        !ObjectProcBeginStrip(target, a.m_VertexCount + b.m_VertexCount, indexCount, &vertices, &out))
    {
        UnlockStrip(second);
        UnlockStrip(first);
        return;
    }

    // first decides whether normals are written here at all; a vertex of either mesh that lacks
    // one gets a normal pointing straight up.
    if (first->m_Normals)
    {
        target->AllocNormals();
        for (int i = 0; i < a.m_VertexCount + b.m_VertexCount; i++)
        {
            const cRObject* from = i < a.m_VertexCount ? first : second;
            int k = i < a.m_VertexCount ? i : i - a.m_VertexCount;
            bool has = from->m_Normals && k < from->m_NormalCapacity;
            target->m_Normals[i] = has ? from->m_Normals[k] : cRVector{0.0f, 1.0f, 0.0f};
        }
    }

    memcpy(vertices, a.m_Vertices, sizeof(cGDXVertex) * size_t(a.m_VertexCount));
    memcpy(vertices + a.m_VertexCount, b.m_Vertices, sizeof(cGDXVertex) * size_t(b.m_VertexCount));
    memcpy(out, a.m_Indices, 2 * size_t(a.m_IndexCount));
    int n = a.m_IndexCount;
    // The raised indices have 16 bits, so the two meshes together must stay within 65536 vertices.
    uint16_t offset = static_cast<uint16_t>(a.m_VertexCount);
    // Repeating one index on each side leaves only triangles without area at the joint: a strip
    // ending in 9 and one starting at vertex 10 give 9, 9, 10, 10. The second strip starts two
    // places after the first ends, so its faces keep their side when first's index count is even,
    // as a scan's is.
    out[n++] = a.m_Indices[a.m_IndexCount - 1];
    out[n++] = static_cast<uint16_t>(b.m_Indices[0] + offset);
    for (int i = 0; i < b.m_IndexCount; i++)
        out[n++] = static_cast<uint16_t>(b.m_Indices[i] + offset);
    ObjectProcEndStrip(target, texture);
    UnlockStrip(second);
    UnlockStrip(first);
}
