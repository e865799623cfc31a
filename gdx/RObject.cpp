/*
 * Builds, measures and edits meshes that live first in CPU arrays and later in vertex and index
 * buffers. Builders size the arrays through the Alloc methods and fill them; BuildObjects then
 * walks the list and runs bounds, texture runs, normals and edges before GDX uploads or clones
 * each mesh. ROBJECT_UPLOADED decides where a later colour or alpha change is written: the locked
 * vertex buffer once set, the colour array before that. ROBJECT_RELEASED says the arrays are gone,
 * and the methods that depend on them test it first and return. The cRBod methods at the end move
 * an object's vertices in place.
 */
#include "gdx/RObject.h"

#include "gdx/G0.h"
#include "gdx/GTexture.h"
#include "gdx/RLoadingScreen.h"
#include "shell/RBod.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// As a global it starts zeroed, so m_Max is 0 and Add hands out the spare until Init has run.
cRObjectList ObjectList;

namespace
{
    // The tracked allocator leaves the pages nothing writes unbacked, so room reserved and
    // never filled (the world buffers, the pipe overlay) costs nothing.
    template <class tItem> tItem* AllocItems(int count, const char* tag)
    {
        // Cast to uint32_t, a count of -1 would become a request for 4294967295 items.
        if (count < 0)
            count = 0;
        // No constructor runs on the items. The tallies in ComputeNormals and ComputeStripNormals
        // are counted up without being cleared first, so they rely on the allocator returning
        // zeroed memory.
        return static_cast<tItem*>(RShellAlloc(static_cast<uint32_t>(count) * sizeof(tItem), tag));
    }

    // The comparison is exact. AddEdge uses it to match vertices by place instead of by index, so
    // duplicates made for texturing still count as one corner.
    bool SamePosition(const cRVector& a, const cRVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

    cRVector Minus(const cRVector& a, const cRVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

    // Normalised (b − a) × (c − a); zero for a degenerate triangle.
    cRVector TriangleNormal(const cRVector& a, const cRVector& b, const cRVector& c)
    {
        cRVector n;
        n.Cross(Minus(b, a), Minus(c, a));
        n.Normalise();
        return n;
    }

    // Both normals of every pair become the normalised sum of the two, so vertices that
    // were duplicated for texturing shade as one.
    void WeldPair(cRVector* normals, int i, int k)
    {
        // The result is stored at once, so a later pair that shares a vertex builds on the value
        // already welded.
        cRVector sum = normals[i].Vector3Add(normals[k]);
        sum.Normalise();
        normals[i] = sum;
        normals[k] = sum;
    }

    // Rounds to the nearest step: 0.5 gives 127.5 and so 128. Nothing clamps the value, so callers
    // must keep alpha within 0 to 1.
    uint8_t AlphaByte(float alpha) { return static_cast<uint8_t>(std::lround(alpha * 255.0f)); }

    // The vertices in the uploaded buffer, locked; unlock with the buffer's Unlock. Null
    // when the object has none.
    cGDXVertex* LockBufferVertices(cRObject& object, int* count)
    {
        *count = 0;
        // The count is already 0 on the early returns, so callers can run their loops untested and
        // need the pointer only to decide whether to unlock.
        if (!object.m_VertexBuffer)
            return nullptr;
        void* data = nullptr;
        if (DX_FAILED(object.m_VertexBuffer->Lock(&data)) || !data)
            return nullptr;
        *count = object.m_BufferVertexCount < object.m_VertexBuffer->m_Count ? object.m_BufferVertexCount
                                                                              : object.m_VertexBuffer->m_Count;
        return static_cast<cGDXVertex*>(data);
    }
}

// --- faces ------------------------------------------------------------------------------

void FaceQuad::RotateUVs()
{
    // The first pass of the loop overwrites corner 0, so its pair is kept aside for corner 3. Four
    // calls bring the original mapping back.
    float u = m_UV[0][0], v = m_UV[0][1];
    for (int k = 0; k < 3; k++)
    {
        m_UV[k][0] = m_UV[k + 1][0];
        m_UV[k][1] = m_UV[k + 1][1];
    }
    m_UV[3][0] = u;
    m_UV[3][1] = v;
}

// --- allocation -------------------------------------------------------------------------

void cRObject::Clear()
{
    // Zero bytes stand for "none" in each field, which lets records come straight from raw
    // allocator memory. A virtual method or a member with its own constructor would break this.
    memset(this, 0, sizeof *this);
    m_Colour.SetWhite();
}

void cRObject::FreeArray(void* block)
{
    if (block)
        RShellFree(block);
}

void cRObject::Free()
{
    // Pointers, counts and capacities keep their old values here, so the caller has to reset them
    // before the object is used again, as ReleaseArrays does field by field and cRObjectList::Add
    // does with Clear.
    for (void* block : {static_cast<void*>(m_Vertices), static_cast<void*>(m_Normals), static_cast<void*>(m_Colours),
                        static_cast<void*>(m_UVs), static_cast<void*>(m_Faces), static_cast<void*>(m_FaceNormals),
                        static_cast<void*>(m_GroupEnds), static_cast<void*>(m_Edges),
                        static_cast<void*>(m_StripIndices)})
        FreeArray(block);
}

void cRObject::ReleaseArrays()
{
    // Before the upload the arrays are the only copy of the mesh.
    if (!IsUploaded())
    {
        RShellError("Object arrays released before upload");
        return;
    }
    Free();
    // Free left these dangling. ComputeStripNormals does not test ROBJECT_RELEASED and may still
    // ask EnsureNormals for an array, which must then find null and not the freed block.
    m_Vertices = m_Normals = m_FaceNormals = nullptr;
    m_Colours = nullptr;
    m_UVs = nullptr;
    m_Faces = nullptr;
    m_GroupEnds = nullptr;
    m_Edges = nullptr;
    m_StripIndices = nullptr;
    m_VertexCapacity = m_NormalCapacity = m_FaceCapacity = m_FaceNormalCapacity = 0;
    // The edge count goes with its array. The strip index count stays because ComputeStripNormals
    // still reads it to walk the strip buffer.
    m_GroupCapacity = m_EdgeCapacity = m_EdgeCount = 0;
    m_Flags = (m_Flags & ~(ROBJECT_COLOURS | ROBJECT_UVS)) | ROBJECT_RELEASED;
}

bool cRObject::Released(const char* reader) const
{
    if (!(m_Flags & ROBJECT_RELEASED))
        return false;
    RShellError("%s: Object arrays released after upload", reader);
    return true;
}

void cRObject::AllocVertices(int n)
{
    if (Released("AllocVertices"))
        return;
    // The count can grow here but not shrink: with capacity 100 and count 60, n = 80 gives 80
    // while n = 40 leaves 60. CopyFrom therefore sets the count itself afterwards.
    if (m_Vertices && m_VertexCapacity >= n)
    {
        if (m_VertexCount < n)
            m_VertexCount = n;
        return;
    }
    if (m_Vertices)
    {
        RShellError("Reallocation of Vertices impending\n");
        FreeArray(m_Vertices);
    }
    // The count has to be set before AllocColours, which sizes its array by it.
    m_VertexCount = m_VertexCapacity = n;
    m_Vertices = AllocItems<cRVector>(n, "Object Vertex List");
    AllocColours();
}

void cRObject::AllocColours()
{
    if (Released("AllocColours"))
        return;
    m_Flags |= ROBJECT_COLOURS;
    // No capacity is kept for colours, so each call replaces the block with one that fits the
    // present vertex count. CopyFrom calls this again once its count is final for that reason.
    FreeArray(m_Colours);
    m_Colours = AllocItems<cRColour32>(m_VertexCount, "Object Vertex Colours List");
    for (int i = 0; i < m_VertexCount; i++)
        m_Colours[i].SetWhite();
}

void cRObject::EnsureNormals(int count)
{
    // The array only grows, and old normals are not carried over; both compute methods reset every
    // entry they use. The count is the vertex array's for ComputeNormals but the buffer's for
    // ComputeStripNormals.
    if (m_Normals && m_NormalCapacity >= count)
        return;
    FreeArray(m_Normals);
    m_Normals = AllocItems<cRVector>(count, "Object Vertex Normals List");
    m_NormalCapacity = count;
}

void cRObject::AllocNormals()
{
    if (Released("AllocNormals"))
        return;
    EnsureNormals(m_VertexCount);
}

void cRObject::AllocUVs()
{
    if (Released("AllocUVs"))
        return;
    m_Flags |= ROBJECT_UVS;
    FreeArray(m_UVs);
    m_UVs = AllocItems<cRObjectUV>(m_VertexCount, "Object UVs List");
}

void cRObject::AllocFaceQuads(int n)
{
    if (Released("AllocFaceQuads"))
        return;
    // The block and its capacity stay. The face count of 0 tells the next call that the block
    // holds stale faces, which it then zeroes.
    if (n <= 0)
    {
        m_FaceCount = 0;
        return;
    }
    if (m_FaceCapacity > 0 && m_FaceCapacity < n)
    {
        RShellError("Reallocation of FaceQuads impending\n");
        FreeArray(m_Faces);
        // Null sends the larger size through the same branch as a first allocation.
        m_Faces = nullptr;
        m_FaceCapacity = 0;
        m_FaceCount = 0;
    }
    if (!m_Faces)
    {
        m_Faces = AllocItems<FaceQuad>(n, "Object FaceQuad List");
        m_FaceCapacity = n;
    }
    else if (m_FaceCount == 0)
        memset(m_Faces, 0, sizeof(FaceQuad) * n);   // an emptied array starts again as new
    // A reused array that was not emptied keeps its contents: going from 12 faces to 8 leaves
    // faces 0 to 7 alone, and going back to 12 brings the old 8 to 11 into use again.
    m_FaceCount = n;
}

void cRObject::AllocTextureGroups(int n)
{
    // The old ends need not be saved, since GroupFacesByTexture writes each entry after this call.
    if (m_GroupEnds && n > m_GroupCapacity)
    {
        RShellError("Fixed FaceQuadTextureGroupsNumber too small");
        FreeArray(m_GroupEnds);
        m_GroupEnds = nullptr;
    }
    if (!m_GroupEnds)
    {
        m_GroupEnds = AllocItems<int32_t>(n, "Object FaceQuad Texture Groups");
        m_GroupCapacity = n;
    }
    m_GroupCount = n;
}

void cRObject::AllocStripIndex(int n)
{
    m_Flags |= ROBJECT_STRIP;
    FreeArray(m_StripIndices);
    m_StripIndices = AllocItems<uint16_t>(n, "Object Triangle strip Index.");
    m_StripIndexCount = n;
}

void cRObject::AllocEdges(int n)
{
    if (!m_Edges || m_EdgeCapacity < n)
    {
        FreeArray(m_Edges);
        m_Edges = AllocItems<cRObjectEdge>(n, "Object Edges");
        m_EdgeCapacity = n;
    }
    m_EdgeCount = n;
}

void cRObject::EnsureFaceNormals()
{
    if (m_FaceNormals && m_FaceNormalCapacity >= m_FaceCount)
        return;
    FreeArray(m_FaceNormals);
    // Triangle t of face f sits at 2f + t, the number BuildEdges passes to AddEdge. The capacity
    // counts faces, not vectors: 100 faces take 200 vectors and store 100.
    m_FaceNormals = AllocItems<cRVector>(m_FaceCount * 2, "Object Face Normals");
    m_FaceNormalCapacity = m_FaceCount;
}

// --- bounds -----------------------------------------------------------------------------

void cRObject::StartBounds()
{
    // The box starts inside out so that the first vertex sets both corners. With no vertices it
    // stays that way, which callers can recognise by a minimum above the maximum.
    m_BoxMin = {1e10f, 1e10f, 1e10f};
    m_BoxMax = {-1e10f, -1e10f, -1e10f};
    m_Radius = 0.0f;
    m_GroundRadius = 0.0f;
}

void cRObject::WidenBounds(const cRVector& v)
{
    if (v.x < m_BoxMin.x) m_BoxMin.x = v.x;
    if (v.y < m_BoxMin.y) m_BoxMin.y = v.y;
    if (v.z < m_BoxMin.z) m_BoxMin.z = v.z;
    if (v.x > m_BoxMax.x) m_BoxMax.x = v.x;
    if (v.y > m_BoxMax.y) m_BoxMax.y = v.y;
    if (v.z > m_BoxMax.z) m_BoxMax.z = v.z;
    // A vertex at (3, 4, 0) has length 5 but ground length 3, so a tall thin mesh gets a small
    // ground radius.
    float length = v.Length();
    if (length > m_Radius)
        m_Radius = length;
    float ground = v.LengthXZ();
    if (ground > m_GroundRadius)
        m_GroundRadius = ground;
}

void cRObject::EndBounds()
{
    // For an object without vertices the two extremes cancel and the centre is the origin.
    m_Centre = m_BoxMin.Vector3Add(m_BoxMax).Vector3Scale(0.5f);
}

void cRObject::ComputeBounds()
{
    if (Released("ComputeBounds"))
        return;
    StartBounds();
    for (int i = 0; i < m_VertexCount; i++)
        WidenBounds(m_Vertices[i]);
    EndBounds();
}

void cRObject::ComputeBufferBounds()
{
    // There is no Released test because the positions come from the vertex buffer, which outlives
    // the arrays. If the lock fails the count is 0 and the bounds stay those of an empty object.
    StartBounds();
    int count = 0;
    cGDXVertex* vertices = LockBufferVertices(*this, &count);
    for (int i = 0; i < count; i++)
        WidenBounds({vertices[i].x, vertices[i].y, vertices[i].z});
    if (vertices)
        m_VertexBuffer->Unlock();
    EndBounds();
}

// --- texture runs -----------------------------------------------------------------------

void cRObject::GroupFacesByTexture()
{
    if (Released("GroupFacesByTexture"))
        return;
    // The first pass only counts the boundaries so that the array can be sized; the second stores
    // them. Textures A A B B A have boundaries at faces 2 and 4 and give the ends 2, 4, 5. Faces
    // are not sorted, so A forms two groups.
    for (int pass = 0; pass < 2; pass++)
    {
        int boundaries = 0;
        cRTexture* run = m_FaceCount > 0 ? m_Faces[0].m_Texture : nullptr;
        for (int f = 0; f < m_FaceCount; f++)
        {
            FaceQuad& face = m_Faces[f];
            if (m_Flags & ROBJECT_MARK_FACES)
            {
                // Marking happens in both passes, which is harmless as it only sets bits.
                face.m_Flags |= FACEQUAD_MARKED;
                if (face.m_Texture)
                    face.m_Texture->m_Flags |= RTEXTURE_HELD;
            }
            // If face 0 itself carries FACEQUAD_NEW_GROUP, group 0 is empty and ends at 0.
            if (face.m_Texture != run || (face.m_Flags & FACEQUAD_NEW_GROUP))
            {
                if (pass == 1)
                    m_GroupEnds[boundaries] = f;
                boundaries++;
                run = face.m_Texture;
            }
        }
        // The last run has no boundary after it, hence one entry more than was counted, closed at
        // the face count. An object without faces gets a single group ending at 0.
        if (pass == 0)
            AllocTextureGroups(boundaries + 1);
        else
            m_GroupEnds[boundaries] = m_FaceCount;
    }
}

// --- normals and edges ------------------------------------------------------------------

void cRObject::ComputeNormals()
{
    if (Released("ComputeNormals"))
        return;
    AllocNormals();
    EnsureFaceNormals();

    // Vertices that sit on one another, counted, then collected.
    int pairCount = 0;
    int32_t* pairs = nullptr;
    // Each sweep compares every vertex with all later ones, so the cost grows with the square of
    // the count: 1000 vertices mean 499500 comparisons per sweep.
    for (int sweep = 0; sweep < 2; sweep++)
    {
        int found = 0;
        for (int i = 0; i < m_VertexCount; i++)
            for (int k = i + 1; k < m_VertexCount; k++)
            {
                cRVector d = Minus(m_Vertices[i], m_Vertices[k]);
                // Squared distances avoid a square root. Vertices closer than 0.01 units are
                // paired, a looser test than the exact one AddEdge uses.
                if (d.Dot(d) < 0.01f * 0.01f)
                {
                    if (sweep == 1)
                    {
                        pairs[found * 2] = i;
                        pairs[found * 2 + 1] = k;
                    }
                    found++;
                }
            }
        if (sweep == 0)
        {
            pairCount = found;
            // Leaving here keeps pairs null, which the weld loop and the free at the end allow
            // for.
            if (pairCount == 0)
                break;
            pairs = AllocItems<int32_t>(pairCount * 2, "Object Normal Pairs");
        }
    }

    int32_t* tally = AllocItems<int32_t>(m_VertexCount, "Object Normal Tally");
    for (int i = 0; i < m_VertexCount; i++)
        m_Normals[i] = {0.0f, 0.0f, 0.0f};

    for (int f = 0; f < m_FaceCount; f++)
    {
        const FaceQuad& face = m_Faces[f];
        cRVector* faceNormals = m_FaceNormals + f * 2;
        // The array may be left over from an earlier build. Clearing both slots leaves a zero
        // normal for a triangle's unused second half and for a rejected face, and AddEdge skips
        // zero normals.
        faceNormals[0] = faceNormals[1] = {0.0f, 0.0f, 0.0f};
        int corners = face.IsTriangle() ? 3 : 4;
        bool valid = true;
        // Only the corners in use are checked; a triangle's fourth index may hold anything.
        for (int c = 0; c < corners; c++)
            if (face.m_Index[c] >= m_VertexCount)
                valid = false;
        if (!valid)
        {
            RShellError("Invalid Face Vertex Index");
            continue;
        }
        const uint16_t* c = face.m_Index;
        faceNormals[0] = TriangleNormal(m_Vertices[c[0]], m_Vertices[c[1]], m_Vertices[c[2]]);
        if (corners == 4)
        {
            faceNormals[1] = TriangleNormal(m_Vertices[c[0]], m_Vertices[c[2]], m_Vertices[c[3]]);
            // Corners 0 and 2 lie on the diagonal and collect both triangle normals, corners 1 and
            // 3 just one. The normals have unit length, so a large triangle weighs no more than a
            // small one.
            for (int k : {0, 2, 3})
            {
                m_Normals[c[k]] = m_Normals[c[k]].Vector3Add(faceNormals[1]);
                tally[c[k]]++;
            }
        }
        for (int k : {0, 1, 2})
        {
            m_Normals[c[k]] = m_Normals[c[k]].Vector3Add(faceNormals[0]);
            tally[c[k]]++;
        }
    }

    // The faces wind so that their cross products point inwards.
    for (int i = 0; i < m_VertexCount; i++)
    {
        if (tally[i] == 0)
        {
            m_Normals[i] = {0.0f, 1.0f, 0.0f};   // no face uses it
            continue;
        }
        cRVector n = m_Normals[i].Divided(static_cast<float>(tally[i]));
        n.Normalise();
        // Only the vertex normals are turned outwards. The face normals keep their inward sense,
        // and the crease test in AddEdge depends on it.
        m_Normals[i] = n.Vector3Scale(-1.0f);
    }

    // Welding after the normalising keeps the number of faces around either vertex from weighting
    // the sum.
    for (int p = 0; p < pairCount; p++)
        WeldPair(m_Normals, pairs[p * 2], pairs[p * 2 + 1]);

    RShellFree(tally);
    if (pairs)
        RShellFree(pairs);
}

// Enters one directed edge of a triangle. The first triangle on an edge opens an entry; the
// second, running the other way, closes it, and the entry then stays only if it is a crease or the
// object is ROBJECT_WHOLE.
bool cRObject::AddEdge(cRObjectEdge* edges, int& count, int room, int a, int b, int triangle, int face)
{
    const cRVector& normal = m_FaceNormals[triangle];
    // Face normals are either unit or zero, so any limit between the two separates them; 0.9
    // leaves room for rounding.
    if (normal.Dot(normal) < 0.9f * 0.9f)
        return true;   // degenerate

    const cRVector& pa = m_Vertices[a];
    const cRVector& pb = m_Vertices[b];
    for (int i = 0; i < count; i++)
    {
        cRObjectEdge& edge = edges[i];
        // Neighbours with the same winding run along their common edge in opposite directions, so
        // the new edge's end must lie on the stored start and its start on the stored end. If
        // vertices 4 and 5 duplicate 0 and 1, edge 5 to 4 closes edge 0 to 1.
        if (!SamePosition(m_Vertices[edge.m_Vertex[0]], pb) || !SamePosition(m_Vertices[edge.m_Vertex[1]], pa))
            continue;
        if (edge.m_State != ROBJECT_EDGE_OPEN)
            return true;   // a third triangle on one edge
        edge.m_State = ROBJECT_EDGE_SHARED;
        edge.m_Triangle[1] = triangle;
        if (m_Flags & ROBJECT_WHOLE)
            return true;
        cRVector c;
        // The cross product of two unit normals is as long as the sine of their angle, so 0.05
        // drops bends below about 3 degrees. The sign along the edge tells ridge from valley. On a
        // box with inward normals (0, 0, -1) and (0, 1, 0) and edge direction (-1, 0, 0), the
        // cross is (1, 0, 0) and the dot -1, so the protruding edge is kept.
        c.Cross(m_FaceNormals[edge.m_Triangle[0]], normal);
        if (c.Dot(c) > 0.05f * 0.05f && c.Dot(edge.m_Direction) <= 0.002f)
            return true;   // a crease of the sense the outline draws
        // A flat or opposite bend leaves the list, which also frees its place for later edges.
        // With 5 entries and i = 2, the last 2 move down.
        memmove(&edges[i], &edges[i + 1], sizeof(cRObjectEdge) * (count - i - 1));
        count--;
        return true;
    }

    // Tested after the search, so a full list can still close edges it already holds.
    if (count >= room)
        return false;
    cRObjectEdge& edge = edges[count++];
    // An edge that finds no partner remains open in the finished list with -1 as its second
    // triangle, so readers must check m_State before using that number as an index.
    edge.m_State = ROBJECT_EDGE_OPEN;
    edge.m_Vertex[0] = a;
    edge.m_Vertex[1] = b;
    edge.m_Triangle[0] = triangle;
    edge.m_Triangle[1] = -1;
    edge.m_Direction = Minus(pb, pa);
    edge.m_Length = edge.m_Direction.Normalise();
    edge.m_Face = face;
    return true;
}

void cRObject::BuildEdges()
{
    if (Released("BuildEdges"))
        return;
    if (!m_FaceNormals || m_FaceNormalCapacity < m_FaceCount)
    {
        // Without the face normals of ComputeNormals there are no creases to find.
        AllocEdges(0);
        return;
    }
    // Each face offers at most six edges.
    int room = m_FaceCount * 6 < ROBJECT_EDGE_SCRATCH_MAX ? m_FaceCount * 6 : ROBJECT_EDGE_SCRATCH_MAX;
    // A quad offers three edges per triangle, counting its diagonal twice. 100 faces get room for
    // 600 entries; from 8334 faces on the cap of 50000 applies.
    cRObjectEdge* scratch = AllocItems<cRObjectEdge>(room, "Object Edges Scratch");
    int count = 0;
    bool roomLeft = true;
    for (int f = 0; f < m_FaceCount; f++)
    {
        const FaceQuad& face = m_Faces[f];
        const uint16_t* c = face.m_Index;
        int corners = face.IsTriangle() ? 3 : 4;
        bool valid = true;
        for (int k = 0; k < corners; k++)
            if (c[k] >= m_VertexCount)
                valid = false;
        if (!valid)
            continue;   // reported by ComputeNormals
        // The edges follow the winding of the triangle, which the reversed match in AddEdge needs.
        // The &= form still makes each call after one has failed, so later edges can close entries
        // already stored.
        roomLeft &= AddEdge(scratch, count, room, c[0], c[1], f * 2, f);
        roomLeft &= AddEdge(scratch, count, room, c[2], c[0], f * 2, f);
        roomLeft &= AddEdge(scratch, count, room, c[1], c[2], f * 2, f);
        if (corners == 4)
        {
            // This is the diagonal, reversed from the first triangle's 2 to 0, so it closes that
            // entry. A flat quad thereby loses its diagonal unless the object is ROBJECT_WHOLE.
            roomLeft &= AddEdge(scratch, count, room, c[0], c[2], f * 2 + 1, f);
            roomLeft &= AddEdge(scratch, count, room, c[3], c[0], f * 2 + 1, f);
            roomLeft &= AddEdge(scratch, count, room, c[2], c[3], f * 2 + 1, f);
        }
    }
    if (!roomLeft)
        RShellError("Run out of Object Edges - Increase ROBJECT_EDGE_SCRATCH_MAX (%i)", ROBJECT_EDGE_SCRATCH_MAX);
    // The kept array is sized only now, when the flat edges have gone, and takes just the entries
    // that survived.
    AllocEdges(count);
    memcpy(m_Edges, scratch, sizeof(cRObjectEdge) * count);
    RShellFree(scratch);
}

// Works from the locked buffers alone, so it also serves an object whose arrays were released. The
// result goes to m_Normals; the buffer itself is not changed.
void cRObject::ComputeStripNormals()
{
    int count = 0;
    cGDXVertex* v = LockBufferVertices(*this, &count);
    if (!v)
        return;
    void* indexData = nullptr;
    // Without a readable strip the count stays 0, no triangle is walked and each normal ends up
    // pointing straight up.
    int stripCount = 0;
    if (m_StripBuffer && !DX_FAILED(m_StripBuffer->Lock(&indexData)) && indexData)
        stripCount = m_StripIndexCount < m_StripBuffer->m_Count ? m_StripIndexCount : m_StripBuffer->m_Count;
    const uint16_t* s = static_cast<const uint16_t*>(indexData);

    EnsureNormals(count);
    int32_t* tally = AllocItems<int32_t>(count, "Object Strip Normal Tally");
    for (int i = 0; i < count; i++)
        m_Normals[i] = {0.0f, 0.0f, 0.0f};

    int outOfRange = 0;
    // Each index from the third on completes a triangle, so 5 indices give 3. Writing the test as
    // p + 2 keeps it right for strips shorter than three.
    for (int p = 0; p + 2 < stripCount; p++)
    {
        int a = s[p], b = s[p + 1], c = s[p + 2];
        // Skipped triangles still advance p, so the parity used for the winding below stays in
        // step.
        if (a == b || b == c || a == c)
            continue;   // a join between strips
        if (a >= count || b >= count || c >= count)
        {
            outOfRange++;
            continue;
        }
        cRVector n = TriangleNormal({v[a].x, v[a].y, v[a].z}, {v[b].x, v[b].y, v[b].z}, {v[c].x, v[c].y, v[c].z});
        // Even triangles are turned outwards as in ComputeNormals; odd ones wind the other way and
        // already point out.
        if ((p & 1) == 0)
            n = n.Vector3Scale(-1.0f);   // the strip's winding alternates
        for (int k : {a, b, c})
        {
            m_Normals[k] = m_Normals[k].Vector3Add(n);
            tally[k]++;
        }
    }
    if (outOfRange)
        RShellError("Strip index out of range (%i triangles)", outOfRange);

    for (int i = 0; i < count; i++)
    {
        // The tally only tells used vertices from unused ones here; normalising the sum makes a
        // division needless.
        if (tally[i] == 0)
            m_Normals[i] = {0.0f, 1.0f, 0.0f};
        else
            m_Normals[i].Normalise();
    }
    // Only exactly equal positions are welded. This must come before the unlock, since v points
    // into the locked buffer.
    for (int i = 0; i < count; i++)
        for (int k = i + 1; k < count; k++)
            if (v[i].x == v[k].x && v[i].y == v[k].y && v[i].z == v[k].z)
                WeldPair(m_Normals, i, k);

    m_VertexBuffer->Unlock();
    if (indexData)
        m_StripBuffer->Unlock();
    RShellFree(tally);
}

// --- changes ----------------------------------------------------------------------------

void cRObject::SetColour(const cRColour& colour)
{
    // An unchanged colour returns before the buffer is locked and rewritten.
    if (colour.r == m_Colour.r && colour.g == m_Colour.g && colour.b == m_Colour.b && colour.a == m_Colour.a)
        return;
    if (m_Flags & ROBJECT_ALPHA_ONLY)
    {
        SetAlpha(colour.a);
        return;
    }
    m_Colour = colour;
    cRColour32 c32;
    c32.SetFromColour(colour);
    // An object with neither an uploaded buffer nor a colour array only remembers the colour in
    // m_Colour.
    if (IsUploaded())
    {
        int count = 0;
        cGDXVertex* vertices = LockBufferVertices(*this, &count);
        for (int i = 0; i < count; i++)
            memcpy(&vertices[i].m_Colour, &c32, 4);
        if (vertices)
            m_VertexBuffer->Unlock();
    }
    else if (m_Colours)
    {
        for (int i = 0; i < m_VertexCount; i++)
            m_Colours[i] = c32;
    }
}

void cRObject::SetAlpha(float alpha)
{
    m_Colour.a = alpha;
    // In the buffer alpha is the top byte of the colour: 0xFF336699 at alpha 0.5 becomes
    // 0x80336699, the other three bytes staying as they are.
    uint8_t a = AlphaByte(alpha);
    if (IsUploaded())
    {
        int count = 0;
        cGDXVertex* vertices = LockBufferVertices(*this, &count);
        for (int i = 0; i < count; i++)
            vertices[i].m_Colour = (vertices[i].m_Colour & 0x00FFFFFFu) | (static_cast<uint32_t>(a) << 24);
        if (vertices)
            m_VertexBuffer->Unlock();
    }
    else if (m_Colours)
    {
        for (int i = 0; i < m_VertexCount; i++)
            m_Colours[i].a = a;
    }
}

void cRObject::SetTexture(cRTexture* texture)
{
    // BuildObjects skips objects without vertices, so there is no uploaded mesh to retexture.
    if (m_VertexCount > 0)
        GDX.SetObjectTexture(this, texture);
}

void cRObject::CopyFrom(const cRObject& src)
{
    // Both sides need their arrays: the source to be read, the target to be refilled.
    if (src.Released("CopyFrom") || Released("CopyFrom"))
        return;
    // The copy owns none of src's normals, UVs, strip or buffers, so it must not claim them.
    m_Flags = src.m_Flags & ~(ROBJECT_UPLOADED | ROBJECT_STRIP | ROBJECT_UVS);
    m_BlendMode = src.m_BlendMode;
    m_GridWidth = src.m_GridWidth;
    m_GridDepth = src.m_GridDepth;
    AllocVertices(src.m_VertexCount);
    m_VertexCount = src.m_VertexCount;
    AllocFaceQuads(src.m_FaceCount);
    // A reused target may hold a colour array of another size, so it is made afresh for the new
    // count. If src has no colours, the copy stays white.
    AllocColours();
    if (src.m_VertexCount > 0)
        memcpy(m_Vertices, src.m_Vertices, sizeof(cRVector) * src.m_VertexCount);
    if (src.m_Colours && src.m_VertexCount > 0)
        memcpy(m_Colours, src.m_Colours, sizeof(cRColour32) * src.m_VertexCount);
    // Faces are copied with their texture pointers, so both objects refer to the same textures.
    if (src.m_FaceCount > 0)
        memcpy(m_Faces, src.m_Faces, sizeof(FaceQuad) * src.m_FaceCount);
}

// --- the list ---------------------------------------------------------------------------

void cRObjectList::Init(int max)
{
    if (max < 0)
        max = 0;
    m_Objects = static_cast<cRObject*>(RShellAlloc(static_cast<uint32_t>(max) * sizeof(cRObject), "Object List"));
    // A failed allocation leaves room for none, and Add then falls back to the spare instead of
    // writing through null.
    m_Max = m_Objects ? max : 0;
    m_Count = 0;
    // Add clears each object as it hands it out; until then the records are the system's
    // untouched pages, and the thousands start-up never reaches take no memory.
    m_Spare.Clear();
}

cRObject* cRObjectList::Add(const char* name)
{
    (void)name;
    if (m_Count >= m_Max)
    {
        RShellError("Too many Objects - Increase ObjectList.Init(MAX) in G0");
        // Every overflowing call gets this same object, so what the previous holder built in it is
        // freed first. A pointer to the spare is good only until the next overflow.
        m_Spare.Free();
        m_Spare.Clear();
        return &m_Spare;
    }
    // The block never moves or grows, so pointers handed out earlier stay valid until Init runs
    // again.
    cRObject* object = &m_Objects[m_Count++];
    object->Clear();
    return object;
}

void cRObjectList::BuildObjects()
{
    RShellLog("Build Objects Start\n");
    for (int i = 0; i < m_Count; i++)
    {
        // The loading screen is served at objects 0, 32, 64 and so on, which keeps it going
        // through a long build.
        if (i % 32 == 0)
            gLoadingScreen.Pump();
        cRObject& object = m_Objects[i];
        if (object.m_VertexCount == 0)
            continue;
        if (object.m_Flags & ROBJECT_BOUNDS)
        {
            if (object.IsUploaded())
                object.ComputeBufferBounds();
            else
                object.ComputeBounds();
        }
        // Grouping reads the face array and prepares the runs, so it comes before the upload; an
        // object uploaded earlier keeps the groups it has.
        if (!object.IsUploaded())
            object.GroupFacesByTexture();
        if (object.m_Flags & ROBJECT_OUTLINED)
        {
            // BuildEdges needs the face normals that ComputeNormals leaves behind; without them it
            // would produce an empty list.
            object.ComputeNormals();
            object.BuildEdges();
        }
        if (!object.IsUploaded())
        {
            if (object.m_Source)
                GDX.CloneObjectBuffers(&object, object.m_Source);
            else
                GDX.UploadObject(&object);
        }
    }
    RShellLog("Build Objects End\n");
}

// --- placements baked by nodes ----------------------------------------------------------

void cRBod::TransformObject(const cRMatrix& m)
{
    // Tested here as well as in the call below, so that normals are not turned when the vertices
    // cannot be moved.
    if (m_Object && m_Object->Released("TransformObject"))
        return;
    TransformObjectVertices(m);
    if (!m_Object || !m_Object->m_Normals)
        return;
    // The normal array may be shorter than the vertex list when vertices were added after it was
    // made.
    int count = m_Object->m_VertexCount < m_Object->m_NormalCapacity ? m_Object->m_VertexCount
                                                                     : m_Object->m_NormalCapacity;
    for (int i = 0; i < count; i++)
    {
        m_Object->m_Normals[i].Rotate(m);
        // A matrix that scales would otherwise leave the normals at another length than 1.
        m_Object->m_Normals[i].Normalise();
    }
}

// Changes the arrays only: an uploaded buffer keeps its old positions, and the bounds must be
// computed again if they are needed.
void cRBod::TransformObjectVertices(const cRMatrix& m)
{
    if (!m_Object || m_Object->Released("TransformObjectVertices"))
        return;
    for (int i = 0; i < m_Object->m_VertexCount; i++)
        m_Object->m_Vertices[i].Transform(m);
}

// The counterpart for uploaded meshes moves the positions in the buffer and leaves the arrays and
// bounds alone. Each call adds to the one before, as the original positions are not kept.
void cRBod::TransformBufferVertices(const cRMatrix& m)
{
    if (!m_Object || !m_Object->m_VertexBuffer)
        return;
    void* data = nullptr;
    if (DX_FAILED(m_Object->m_VertexBuffer->Lock(&data)) || !data)
        return;
    cGDXVertex* v = static_cast<cGDXVertex*>(data);
    int count = m_Object->m_VertexCount < m_Object->m_VertexBuffer->m_Count ? m_Object->m_VertexCount
                                                                             : m_Object->m_VertexBuffer->m_Count;
    for (int i = 0; i < count; i++)
    {
        // The whole point is transformed before x is written back, because each new coordinate can
        // depend on all three old ones.
        cRVector p = cRVector{v[i].x, v[i].y, v[i].z}.Transformed(m);
        v[i].x = p.x;
        v[i].y = p.y;
        v[i].z = p.z;
    }
    m_Object->m_VertexBuffer->Unlock();
}

void cRBodMatrix::BakeTransform()
{
    // m_Matrix keeps its value, so a second call would move the vertices again. Normals are not
    // turned on this path.
    TransformObjectVertices(m_Matrix);
}
