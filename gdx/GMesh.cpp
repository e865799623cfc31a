/*
 * Turns a mesh of triangles and quads into device buffers and draws them. UploadObject splits mesh
 * vertices whose face corners disagree on texture coordinates, lists the triangles group by group,
 * may join them into one strip, and then copies the result from scratch memory into pooled
 * records. DrawObject reads those records and the per-group arrays, so an object has to be
 * uploaded or cloned first, and it finishes with DrawSilhouette for the outline. A clone has its
 * own vertices and outline but draws from the index and strip records of its source.
 */
#include "gdx/G0.h"

#include "gdx/GTexture.h"
#include "gdx/RLoadingScreen.h"
#include "gdx/RObject.h"
#include "gdx/RSprite.h"
#include "platform/strip/Strip.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"

#include <cmath>
#include <cstring>

namespace
{
    // One vertex of the uploaded buffer while it is being built.
    struct cRemapEntry
    {
        // Position and texture coordinates together identify an entry; v is held already flipped,
        // as 1 - v of the face.
        cRVector m_Position;
        cRColour32 m_Colour;
        float u, v;
        int32_t m_Source;   // the mesh vertex it came from; -1 while unused
    };

    // The upload's scratch: the split vertices and the triangle list.
    struct cUpload
    {
        // m_RemapCount is the number of buffer vertices so far and m_RemapRoom the size of
        // m_Remap. m_Indices holds numbers into m_Remap, so reordering one means rewriting the
        // other.
        cRObject* m_Object;
        cRemapEntry* m_Remap;
        int m_RemapCount, m_RemapRoom;
        bool m_Full;              // reported once per upload
        uint16_t* m_Indices;
        int m_IndexCount;
    };

    // A mesh without colours gets white vertices.
    cRColour32 CornerColour(const cRObject& object, int vertex)
    {
        cRColour32 c;
        if ((object.m_Flags & ROBJECT_COLOURS) && object.m_Colours)
            c = object.m_Colours[vertex];
        else
            c.SetWhite();
        return c;
    }

    // The comparison is exact and leaves out colour and source. Two mesh vertices at the same
    // place with the same coordinates can therefore share one entry, which keeps the colour of the
    // first.
    bool Matches(const cRemapEntry& e, const cRVector& p, float u, float v)
    {
        return e.m_Position.x == p.x && e.m_Position.y == p.y && e.m_Position.z == p.z && e.u == u && e.v == v;
    }

    // The buffer vertex of a face corner: mesh vertex i with texture coordinates (u, v).
    uint16_t LookUpCorner(cUpload& up, int i, float u, float v)
    {
        const cRObject& object = *up.m_Object;
        // Returning 0 keeps the index list complete: the triangle is still written, with buffer
        // vertex 0 at this corner.
        if (i >= object.m_VertexCount)
        {
            RShellError("VertexRef out of Range");
            return 0;
        }
        float flippedV = 1.0f - v;
        bool whole = (object.m_Flags & ROBJECT_WHOLE) != 0;
        // A whole mesh keeps its numbering, so the vertex placed by PlaceOwnVertices is used
        // whatever coordinates this corner has.
        if (whole && up.m_Remap[i].m_Source == i)
            return static_cast<uint16_t>(i);
        const cRVector& p = object.m_Vertices[i];
        // Two quads that share an edge need 6 entries if their coordinates agree along it and 8 if
        // they do not. An unused entry consists of 0xFF bytes, which read as floats are NaN and
        // equal nothing, so it cannot be matched by accident.
        for (int k = up.m_RemapCount - 1; k >= 0; k--)
        {
            const cRemapEntry& e = up.m_Remap[k];
            if (Matches(e, p, u, flippedV) && (!whole || e.m_Source == i))
                return static_cast<uint16_t>(k);
        }
        // Once the table is full, corners that need a new entry fall back to vertex 0, while
        // corners that match an existing one still get it.
        if (up.m_RemapCount >= up.m_RemapRoom)
        {
            if (!up.m_Full)
                RShellError("Run out of Object vertices - one mesh draws at most %i (GDX_MESH_VERTEX_MAX)",
                            GDX_MESH_VERTEX_MAX);
            up.m_Full = true;
            return 0;
        }
        cRemapEntry& e = up.m_Remap[up.m_RemapCount];
        e.m_Position = p;
        e.u = u;
        e.v = flippedV;
        e.m_Colour = CornerColour(object, i);
        e.m_Source = i;
        return static_cast<uint16_t>(up.m_RemapCount++);
    }

    // Meshes that keep their numbering get every vertex at its own place first, with the
    // texture coordinates of the first corner that names it.
    void PlaceOwnVertices(cUpload& up)
    {
        const cRObject& object = *up.m_Object;
        for (int f = 0; f < object.m_FaceCount; f++)
        {
            // A large mesh takes a while, so the loading screen is served at every 32nd face.
            if (f % 32 == 0)
                gLoadingScreen.Pump();
            const FaceQuad& face = object.m_Faces[f];
            int corners = face.IsTriangle() ? 3 : 4;
            for (int c = 0; c < corners; c++)
            {
                int i = face.m_Index[c];
                // The first corner that names a vertex decides its texture coordinates; later ones
                // leave it as it is.
                if (i >= object.m_VertexCount || up.m_Remap[i].m_Source == i)
                    continue;   // out of range is reported by the look-up
                cRemapEntry& e = up.m_Remap[i];
                e.m_Position = object.m_Vertices[i];
                e.u = face.m_UV[c][0];
                e.v = 1.0f - face.m_UV[c][1];
                e.m_Colour = CornerColour(object, i);
                e.m_Source = i;
            }
        }
        // The count covers vertices that no face names as well, so split copies are added behind
        // the mesh's own numbers and cannot take one of them.
        up.m_RemapCount = object.m_VertexCount;
    }

    void EmitTriangles(cUpload& up)
    {
        cRObject& object = *up.m_Object;
        int start = 0;
        for (int g = 0; g < object.m_GroupCount; g++)
        {
            // m_GroupEnds holds the face after the last one of each group, and a group starts
            // where the previous one ended: ends 10 and 25 mean faces 0 to 9 and 10 to 24. An end
            // that is too large or runs backwards is pulled into range, so no face is listed twice
            // and the index scratch suffices.
            int end = object.m_GroupEnds[g];
            if (end > object.m_FaceCount)
                end = object.m_FaceCount;
            if (end < start)
                end = start;
            // The first face gives the texture for its whole group, so the faces must already be
            // sorted by texture. An empty group gets null, which DrawObject skips.
            object.m_GroupTextures[g] = end > start ? object.m_Faces[start].m_Texture : nullptr;
            object.m_GroupFirstIndex[g] = up.m_IndexCount;
            int triangles = 0;
            for (int f = start; f < end; f++)
            {
                const FaceQuad& face = object.m_Faces[f];
                uint16_t c0 = LookUpCorner(up, face.m_Index[0], face.m_UV[0][0], face.m_UV[0][1]);
                uint16_t c1 = LookUpCorner(up, face.m_Index[1], face.m_UV[1][0], face.m_UV[1][1]);
                uint16_t c2 = LookUpCorner(up, face.m_Index[2], face.m_UV[2][0], face.m_UV[2][1]);
                uint16_t* out = up.m_Indices + up.m_IndexCount;
                out[0] = c0;
                out[1] = c1;
                out[2] = c2;
                up.m_IndexCount += 3;
                triangles++;
                if (!face.IsTriangle())
                {
                    // A quad becomes two triangles that share the diagonal from corner 0 to corner
                    // 2: 0, 1, 2 and 0, 2, 3. That is 6 indices and 2 primitives.
                    uint16_t c3 = LookUpCorner(up, face.m_Index[3], face.m_UV[3][0], face.m_UV[3][1]);
                    out[3] = c0;
                    out[4] = c2;
                    out[5] = c3;
                    up.m_IndexCount += 3;
                    triangles++;
                }
            }
            object.m_GroupPrimitives[g] = triangles;
            start = end;
        }
    }

    // One stitched strip of the whole list, its vertices renumbered along it.
    void MakeStrip(cUpload& up)
    {
        cRObject& object = *up.m_Object;
        cStripGroup* groups = nullptr;
        uint16_t groupCount = 0;
        // If no strips can be made, the triangle list is left as it was and the mesh is drawn from
        // that.
        if (!GenerateStrips(up.m_Indices, up.m_IndexCount, &groups, &groupCount, false))
            return;
        cStripGroup* remapped = nullptr;
        // Just a result in one piece is used, since the object has room for a single strip and
        // draws it with one call.
        if (groupCount == 1 && RemapIndices(groups, groupCount, up.m_RemapCount, &remapped))
        {
            object.AllocStripIndex(static_cast<int>(groups[0].m_IndexCount));
            // New number of every old buffer vertex.
            uint16_t* renumber = static_cast<uint16_t*>(RShellAlloc(up.m_RemapCount * 2u, "Remap Numbers"));
            // Entries are moved within the same table, so they are read from a copy. If the strip
            // starts 5, 2, 7 and is renumbered 0, 1, 2, entry 5 goes to place 0, whose old content
            // may still be needed further on.
            cRemapEntry* copy = static_cast<cRemapEntry*>(
                RShellAlloc(up.m_RemapCount * static_cast<uint32_t>(sizeof(cRemapEntry)), "Remap VertexBuffer"));
            memcpy(copy, up.m_Remap, up.m_RemapCount * sizeof(cRemapEntry));
            for (uint32_t j = 0; j < groups[0].m_IndexCount; j++)
            {
                up.m_Remap[remapped[0].m_Indices[j]] = copy[groups[0].m_Indices[j]];
                renumber[groups[0].m_Indices[j]] = remapped[0].m_Indices[j];
                object.m_StripIndices[j] = remapped[0].m_Indices[j];
            }
            // The triangle list follows the new numbering, so the index buffer still
            // describes the vertex buffer.
            for (int k = 0; k < up.m_IndexCount; k++)
                up.m_Indices[k] = renumber[up.m_Indices[k]];
            // After its first two indices, a strip makes one triangle per index: 6 indices give 4.
            // Triangles without area that join the pieces are counted too.
            object.m_GroupPrimitives[0] = object.m_StripIndexCount - 2;
            RShellFree(copy);
            RShellFree(renumber);
        }
        FreeStripGroups(remapped, groupCount);
        FreeStripGroups(groups, groupCount);
    }

    // A record that has room for count is kept (a rebuilt mesh reuses its records); any
    // other is handed back and a new one taken.
    cDXVertexBuffer* KeepOrAcquireVertices(cDXVertexBuffer* record, int count, bool dynamic)
    {
        // The overflow dummy is not kept, so a rebuilt mesh tries again for a real record. A kept
        // record may be larger than count, so its m_Count is not the number of vertices in use.
        if (record && record != &GDX.m_VertexBuffers.m_Dummy && record->m_Count >= count &&
            ((record->m_Flags & DXBUFFER_DYNAMIC) != 0) == dynamic)
            return record;
        // Handing the old record back first makes it available to the Acquire that follows.
        if (record)
            record->Release();
        return GDX.m_VertexBuffers.Acquire(count, GDX_VERTEX_FORMAT, dynamic);
    }

    cDXIndexBuffer* KeepOrAcquireIndices(cDXIndexBuffer* record, int count)
    {
        // Index records must match the count exactly, unlike vertex records; a mesh with a
        // different number of triangles takes a new one.
        if (record && record != &GDX.m_IndexBuffers.m_Dummy && record->m_Count == count)
            return record;
        if (record)
            record->Release();
        return GDX.m_IndexBuffers.Acquire(count, false);
    }

    // The buffer must have room for count indices, as the copy is not limited to the record's
    // size.
    void WriteIndices(cDXIndexBuffer* buffer, const uint16_t* indices, int count)
    {
        void* data = nullptr;
        if (DX_FAILED(buffer->Lock(&data)) || !data)
            return;
        memcpy(data, indices, static_cast<size_t>(count) * 2);
        buffer->Unlock();
    }

    // The three per-group arrays of the renderer, room for the object's group capacity.
    void EnsureGroupArrays(cRObject& object, int capacity)
    {
        // The three arrays are allocated and freed together, so one pointer and one capacity speak
        // for all of them. What they held is lost on either path, so callers fill them afterwards.
        if (object.m_GroupFirstIndex && object.m_UploadGroupCapacity >= capacity)
        {
            memset(object.m_GroupFirstIndex, 0, sizeof(int32_t) * object.m_UploadGroupCapacity);
            memset(object.m_GroupTextures, 0, sizeof(cRTexture*) * object.m_UploadGroupCapacity);
            memset(object.m_GroupPrimitives, 0, sizeof(int32_t) * object.m_UploadGroupCapacity);
            return;
        }
        if (object.m_GroupFirstIndex)
        {
            RShellFree(object.m_GroupFirstIndex);
            RShellFree(object.m_GroupTextures);
            RShellFree(object.m_GroupPrimitives);
        }
        uint32_t n = static_cast<uint32_t>(capacity < 0 ? 0 : capacity);
        object.m_GroupFirstIndex = static_cast<int32_t*>(RShellAlloc(n * sizeof(int32_t), "DX TextureGroups"));
        object.m_GroupTextures =
            static_cast<cRTexture**>(RShellAlloc(n * sizeof(cRTexture*), "DX TextureGroupsTexture Ref"));
        object.m_GroupPrimitives =
            static_cast<int32_t*>(RShellAlloc(n * sizeof(int32_t), "DX TextureGroupsTexture Primcount"));
        object.m_UploadGroupCapacity = static_cast<int32_t>(n);
    }
}

void cGDX::UploadObject(cRObject* object)
{
    if (object->Released("UploadObject"))
        return;
    if (object->m_Flags & ROBJECT_DEBUG)
        RShellLog("!");
    // The per-group arrays are sized by the capacity, and the group loops run up to the count.
    if (object->m_GroupCount > object->m_GroupCapacity)
        object->m_GroupCount = object->m_GroupCapacity;
    // Such a mesh gets its group arrays but no buffers; at zero vertices DrawObject skips it too.
    if (object->m_VertexCount == 0 || object->m_VertexCount > GDX_MESH_VERTEX_MAX)
    {
        if (object->m_VertexCount > GDX_MESH_VERTEX_MAX)
            RShellError("Run out of Object vertices - one mesh draws at most %i (GDX_MESH_VERTEX_MAX)",
                        GDX_MESH_VERTEX_MAX);
        EnsureGroupArrays(*object, object->m_GroupCapacity);
        return;
    }

    // A mesh uploaded before is built again: the strip made then no longer fits it.
    if (object->IsUploaded())
        object->m_Flags &= ~ROBJECT_STRIP;
    object->m_Flags |= ROBJECT_UPLOADED;
    EnsureGroupArrays(*object, object->m_GroupCapacity);

    // Every corner adds at most one vertex to those the mesh has, up to what 16-bit
    // indices reach.
    cUpload up = {};
    up.m_Object = object;
    // A box of 8 vertices and 6 quads gets 8 + 4 * 6 = 32 entries. The sum is made in 64 bits so
    // that it cannot overflow before it is limited.
    int64_t room = static_cast<int64_t>(object->m_VertexCount) + 4 * static_cast<int64_t>(object->m_FaceCount);
    up.m_RemapRoom = static_cast<int>(room < GDX_MESH_VERTEX_MAX ? room : GDX_MESH_VERTEX_MAX);
    uint32_t remapBytes = static_cast<uint32_t>(up.m_RemapRoom) * sizeof(cRemapEntry);
    up.m_Remap = static_cast<cRemapEntry*>(RShellAlloc(remapBytes, "Remap Table"));
    // Bytes of 0xFF make m_Source -1, the mark of an unused entry, and turn the floats into NaN,
    // which LookUpCorner cannot match.
    memset(up.m_Remap, 0xFF, remapBytes);
    // Room for 8 indices of 2 bytes per face; a quad writes 6 and a triangle 3.
    up.m_Indices = static_cast<uint16_t*>(RShellAlloc(static_cast<uint32_t>(object->m_FaceCount) * 8u * 2u,
                                                      "Index Scratch"));

    // This has to run before EmitTriangles. Otherwise the look-up would number vertices in order
    // of use, and a whole mesh or a ready-made strip would lose its own numbering.
    if (object->m_Flags & (ROBJECT_WHOLE | ROBJECT_STRIP))
        PlaceOwnVertices(up);
    EmitTriangles(up);

    // The count stays right after MakeStrip, which reorders the entries without adding any.
    object->m_BufferVertexCount = up.m_RemapCount;
    // Stitching joins separate strips into one, which MakeStrip depends on because it uses a
    // result of a single group.
    SetStitchStrips(true);
    if (object->m_Flags & ROBJECT_STRIP)
    {
        // The strip came with the object and is drawn as one piece by group 0: it starts at index
        // 0, and n indices make n - 2 triangles. This replaces the list values that EmitTriangles
        // stored for that group.
        if (object->m_GroupCount > 0)
        {
            object->m_GroupFirstIndex[0] = 0;
            object->m_GroupPrimitives[0] = object->m_StripIndexCount - 2;
        }
    }
    else if (!(object->m_Flags & ROBJECT_WHOLE) && object->m_GroupCount == 1 && object->m_VertexCount > 8)
        MakeStrip(up);

    // A mesh without faces still gets buffers, so an uploaded object always has them.
    int bufferVertices = up.m_RemapCount > 0 ? up.m_RemapCount : 1;
    // From here on the scratch is copied out. It must not happen earlier, because MakeStrip may
    // have reordered vertices and indices together.
    object->m_VertexBuffer = KeepOrAcquireVertices(object->m_VertexBuffer, bufferVertices, false);
    object->m_IndexCount = up.m_IndexCount;
    object->m_IndexBuffer = KeepOrAcquireIndices(object->m_IndexBuffer, up.m_IndexCount);

    void* data = nullptr;
    if (!DX_FAILED(object->m_VertexBuffer->Lock(&data)) && data)
    {
        cGDXVertex* out = static_cast<cGDXVertex*>(data);
        // Just the entries in use are written; a kept record can be larger, and its tail keeps old
        // data that no index points to.
        for (int i = 0; i < up.m_RemapCount; i++)
        {
            const cRemapEntry& e = up.m_Remap[i];
            out[i].x = e.m_Position.x;
            out[i].y = e.m_Position.y;
            out[i].z = e.m_Position.z;
            memcpy(&out[i].m_Colour, &e.m_Colour, 4);
            out[i].u = e.u;
            out[i].v = e.v;
        }
        object->m_VertexBuffer->Unlock();
    }
    WriteIndices(object->m_IndexBuffer, up.m_Indices, up.m_IndexCount);

    // The outline buffer is reserved but not filled; DrawSilhouette writes it while drawing.
    if (object->m_Flags & ROBJECT_OUTLINED)
        object->m_OutlineBuffer = KeepOrAcquireIndices(object->m_OutlineBuffer, up.m_IndexCount);
    if (object->m_Flags & ROBJECT_STRIP)
    {
        object->m_StripBuffer = KeepOrAcquireIndices(object->m_StripBuffer, object->m_StripIndexCount);
        WriteIndices(object->m_StripBuffer, object->m_StripIndices, object->m_StripIndexCount);
    }

    RShellFree(up.m_Indices);
    RShellFree(up.m_Remap);
}

void cGDX::CloneObjectBuffers(cRObject* object, cRObject* source)
{
    // The group arrays and buffers of the source are read below, so it has to be uploaded before
    // it is cloned.
    if (!source->IsUploaded() || !source->m_VertexBuffer)
    {
        // Nothing to copy yet: the copy would share buffers that do not exist.
        RShellError("Clone of an Object that is not uploaded");
        return;
    }
    object->m_Flags = source->m_Flags;
    object->m_GroupCount = source->m_GroupCount;
    // Sized by the source's upload capacity, so the three copies below, which have that length,
    // fit.
    EnsureGroupArrays(*object, source->m_UploadGroupCapacity);
    int groups = source->m_UploadGroupCapacity;
    memcpy(object->m_GroupFirstIndex, source->m_GroupFirstIndex, sizeof(int32_t) * groups);
    memcpy(object->m_GroupTextures, source->m_GroupTextures, sizeof(cRTexture*) * groups);
    memcpy(object->m_GroupPrimitives, source->m_GroupPrimitives, sizeof(int32_t) * groups);

    object->m_BufferVertexCount = source->m_BufferVertexCount;
    // Whole and dynamic clones get a dynamic buffer. Its contents do not survive a device reset,
    // after which the pool makes it again filled with zeros.
    bool dynamic = (object->m_Flags & (ROBJECT_WHOLE | ROBJECT_DYNAMIC)) != 0;
    // A kept record is cleared too: a clone starts from zeroed vertices.
    object->m_VertexBuffer = KeepOrAcquireVertices(object->m_VertexBuffer, object->m_BufferVertexCount, dynamic);
    void* data = nullptr;
    if (!DX_FAILED(object->m_VertexBuffer->Lock(&data)) && data)
    {
        // Clears the record's full capacity, which in a kept record may exceed the vertex count of
        // this clone.
        memset(data, 0, static_cast<size_t>(object->m_VertexBuffer->m_Count) * sizeof(cGDXVertex));
        object->m_VertexBuffer->Unlock();
    }
    // The pointer is shared and the indices are not copied, so the source's index record must stay
    // in use as long as the clone is drawn. The same holds for the strip buffer below.
    object->m_IndexBuffer = source->m_IndexBuffer;
    object->m_IndexCount = source->m_IndexCount;
    // The outline buffer is the clone's own: a second clone keeps or hands back the first's.
    if (object->m_Flags & ROBJECT_OUTLINED)
        object->m_OutlineBuffer = KeepOrAcquireIndices(object->m_OutlineBuffer, object->m_IndexCount);
    if (source->m_Flags & ROBJECT_STRIP)
    {
        object->m_StripBuffer = source->m_StripBuffer;
        object->m_StripIndexCount = source->m_StripIndexCount;
    }
}

void cGDX::SetObjectTexture(cRObject* object, cRTexture* texture)
{
    if (!object->IsUploaded() || !object->m_GroupTextures)
        return;
    // Groups without faces get the texture too, but their primitive count of 0 still keeps them
    // from being drawn. The next UploadObject takes the textures from the faces again.
    for (int g = 0; g < object->m_UploadGroupCapacity; g++)
        object->m_GroupTextures[g] = texture;
}

void cGDX::DrawObject(cRObject* object, const cRMatrix& matrix, float scale, float uOffset, float vOffset,
                      float uSize, float vSize, const cRColour& colour, int pass)
{
    if (!object->IsUploaded() || (object->m_Flags & ROBJECT_HIDDEN) || object->m_VertexCount == 0 ||
        !object->m_VertexBuffer)
        return;
    if (object->m_Flags & ROBJECT_DEBUG)
        RShellLog("!");

    SetTint(colour, false);
    // Without pixel shaders the colour is passed on to the object itself, and just when one of its
    // four components differs from the current one, so an unchanged colour costs nothing here.
    if (!m_PixelShaders && (colour.r != object->m_Colour.r || colour.g != object->m_Colour.g ||
                            colour.b != object->m_Colour.b || colour.a != object->m_Colour.a))
        object->SetColour(colour);

    // The scale is applied to a copy and to the three axis rows alone. Row 3, the position, is
    // left out, so a scale of 2 doubles the object about its own origin without moving it.
    cRMatrix world = matrix;
    if (scale != 1.0f)
        for (int row = 0; row < 3; row++)
            for (int k = 0; k < 3; k++)
                world.m[row * 4 + k] *= scale;
    if (DX_FAILED(m_Device->SetTransform(DXTS_WORLD, world.m)))
        ReportFailure();

    // Fog needs three things: the object allows it, the import exists, and the import says yes.
    // The result replaces the state BeginView set.
    bool fog = !(object->m_Flags & ROBJECT_NO_FOG) && m_Imports.FogOn && m_Imports.FogOn();
    SetRenderState(DXRS_FOGENABLE, fog ? 1 : 0);
    // ROBJECT_NO_CULL wins over ROBJECT_CULL_CW; with neither flag, counter-clockwise faces are
    // culled.
    uint32_t cull = (object->m_Flags & ROBJECT_NO_CULL) ? DXCULL_NONE
                    : (object->m_Flags & ROBJECT_CULL_CW) ? DXCULL_CW
                                                           : DXCULL_CCW;
    SetRenderState(DXRS_CULLMODE, cull);
    SetRenderState(DXRS_ZWRITEENABLE, (object->m_Flags & ROBJECT_NO_DEPTH_WRITE) ? 0 : 1);
    SetRenderState(DXRS_ZENABLE, (object->m_Flags & ROBJECT_NO_DEPTH_TEST) ? 0 : 1);

    bool strip = (object->m_Flags & ROBJECT_STRIP) != 0;
    cDXIndexBuffer* indices = strip ? object->m_StripBuffer : object->m_IndexBuffer;
    if (!indices || !indices->m_Buffer || !object->m_VertexBuffer->m_Buffer)
        return;   // lost with the device; nothing to draw from
    // Both limits are needed, as the group count can change after the upload while the arrays keep
    // the size they had then.
    for (int g = 0; g < object->m_GroupCount && g < object->m_UploadGroupCapacity; g++)
    {
        cRTexture* texture = object->m_GroupTextures[g];
        int primitives = object->m_GroupPrimitives[g];
        if (!texture || primitives <= 0)
            continue;
        // In pass 1 a group is drawn if its texture's alpha flag agrees with the view: opaque
        // groups in a normal view, alpha groups in a late one. Other pass values draw both kinds
        // at once.
        bool alpha = (texture->m_Flags & RTEXTURE_ALPHA) != 0;
        // A late node draws its opaque groups in the normal pass and the rest late.
        if (pass == 1 && alpha != (m_LatePass != 0))
            continue;

        SetTexture(texture, false);
        if (object->m_Flags & ROBJECT_SCROLLING)
        {
            cRMatrix t;
            t.SetIdentity();
            // The matrix gives u / uSize + uOffset and v / vSize + 1 - vOffset; for two
            // coordinates the offsets sit in the third row. With uSize 2 and uOffset 0.25, u = 0.5
            // becomes 0.25 + 0.25 = 0.5. Neither size may be zero.
            t.m[0] = 1.0f / uSize;
            t.m[5] = 1.0f / vSize;
            t.m[8] = uOffset;
            t.m[9] = 1.0f - vOffset;
            if (DX_FAILED(m_Device->SetTransform(DXTS_TEXTURE0, t.m)))
                ReportFailure();
            SetTextureStageState(0, DXTSS_TEXTURETRANSFORMFLAGS, DXTTFF_COUNT2);
        }
        else
            SetTextureStageState(0, DXTSS_TEXTURETRANSFORMFLAGS, DXTTFF_DISABLE);
        SetBlendMode(object->m_BlendMode);

        // Each call runs only if the one before succeeded, so a failure skips the draw and is
        // reported once per group.
        DXRESULT r = m_Device->SetStreamSource(0, object->m_VertexBuffer->m_Buffer, sizeof(cGDXVertex));
        if (!DX_FAILED(r))
            r = m_Device->SetVertexShader(GDX_VERTEX_FORMAT);
        if (!DX_FAILED(r))
            r = m_Device->SetIndices(indices->m_Buffer, 0);
        if (!DX_FAILED(r))
            r = m_Device->DrawIndexedPrimitive(strip ? DXPT_TRIANGLESTRIP : DXPT_TRIANGLELIST, 0,
                                               object->m_BufferVertexCount, object->m_GroupFirstIndex[g],
                                               primitives);
        if (DX_FAILED(r))
            ReportFailure();
        if (!strip && primitives > 32768)
            RShellLog("** Error too many Primitives **\n");
        gFrameStats.m_Primitives += primitives;
        gFrameStats.m_DrawCalls++;
    }
    // The outline comes last and relies on the world transform set above. A return further up,
    // such as for a hidden object, skips it as well.
    DrawSilhouette(object, matrix);
}

void cGDX::DrawSilhouette(cRObject* object, const cRMatrix& matrix)
{
    if (!(object->m_Flags & ROBJECT_OUTLINED) || !object->m_OutlineBuffer || !object->m_OutlineBuffer->m_Buffer ||
        !object->m_FaceNormals || !object->m_VertexBuffer->m_Buffer)
        return;

    // The eye in the object's own space.
    cRMatrix inverse;
    inverse.SetRigidInverse(matrix);
    // The object's position is subtracted first, so only its rotation is left to undo. The normals
    // can then be used as stored, without turning each one into world space.
    cRVector eye = {m_CameraMatrix.m[12] - matrix.m[12], m_CameraMatrix.m[13] - matrix.m[13],
                    m_CameraMatrix.m[14] - matrix.m[14]};
    eye.Rotate(inverse);

    if (DX_FAILED(m_Device->SetIndices(object->m_OutlineBuffer->m_Buffer, 0)) ||
        DX_FAILED(m_Device->SetStreamSource(0, object->m_VertexBuffer->m_Buffer, sizeof(cGDXVertex))))
    {
        ReportFailure();
        return;
    }

    int n = object->m_VertexCount;
    int buffered = object->m_BufferVertexCount;
    int outlineRoom = object->m_OutlineBuffer->m_Count;
    for (int i = 0; i < object->m_EdgeCount; i++)
    {
        const cRObjectEdge& edge = object->m_Edges[i];
        // An outline needs a face on both sides of the edge, so edges in another state are passed
        // over. A face counts as up to two triangles, which is why the triangle numbers are
        // checked against twice the normal capacity.
        if (edge.m_State != ROBJECT_EDGE_SHARED || edge.m_Face >= object->m_FaceCount ||
            edge.m_Triangle[0] >= object->m_FaceNormalCapacity * 2 ||
            edge.m_Triangle[1] >= object->m_FaceNormalCapacity * 2)
            continue;
        int a = edge.m_Vertex[0], b = edge.m_Vertex[1];
        // Vector from the edge's first vertex to the eye, written as eye + (-1 * vertex).
        cRVector toEye = eye.Vector3Add(object->m_Vertices[a].Vector3Scale(-1.0f));
        float side1 = toEye.Dot(object->m_FaceNormals[edge.m_Triangle[0]]);
        float side2 = toEye.Dot(object->m_FaceNormals[edge.m_Triangle[1]]);
        // The edge is on the outline when one triangle faces the eye and the other faces away,
        // which makes the product negative: 0.5 * -0.3 = -0.15 is drawn, 0.5 * 0.4 = 0.2 is not.
        // The small limit also lets in triangles seen nearly edge-on, such as 0.05 * 0.1 = 0.005.
        if (side1 * side2 >= 0.01f)
            continue;
        // The second line joins the copies at N and beyond, where the mesh has them.
        int lines = 0;
        if (a < buffered && b < buffered && outlineRoom >= 2)
            lines = (a + n < buffered && b + n < buffered && outlineRoom >= 4) ? 2 : 1;
        if (lines == 0)
            continue;

        void* data = nullptr;
        if (DX_FAILED(object->m_OutlineBuffer->Lock(&data)) || !data)
            continue;
        // Every edge overwrites the start of the same buffer and is drawn before the next one is
        // written, so 4 indices are enough for a mesh of any size. The price is one lock and one
        // draw call per outline edge.
        uint16_t* out = static_cast<uint16_t*>(data);
        out[0] = static_cast<uint16_t>(a);
        out[1] = static_cast<uint16_t>(b);
        if (lines == 2)
        {
            out[2] = static_cast<uint16_t>(a + n);
            out[3] = static_cast<uint16_t>(b + n);
        }
        // The buffer has to be unlocked before the draw below reads from it.
        object->m_OutlineBuffer->Unlock();

        SetTexture(gSpriteManager.GetTexture(4), false);
        SetBlendMode(17);
        if (DX_FAILED(m_Device->DrawIndexedPrimitive(DXPT_LINELIST, 0, buffered, 0, lines)))
            ReportFailure();
        gFrameStats.m_Primitives += lines;
        gFrameStats.m_DrawCalls++;
    }
}
