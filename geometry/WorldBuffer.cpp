/*
 * Merges the objects of many matrix nodes into one world mesh and writes it out as quads that draw
 * with a single atlas texture. Objects are appended at the world's vertex and face counts, which
 * all steps share, so the counts must be cleared before the first append. Vertices have to be
 * merged before faces are simplified, because duplicate faces are recognised by their vertex
 * indices alone. The final write needs a world that is already uploaded and fills its locked
 * buffers from the arrays in memory.
 */
#include "geometry/WorldBuffer.h"

#include "core/RFixedSlots.h"
#include "gdx/G0.h"
#include "gdx/GBufferPool.h"
#include "gdx/RObject.h"
#include "shell/RBod.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace
{
    // Where each of the seven tile textures lies in the atlas, in the order of the fixed
    // entries after the atlas itself.
    struct cAtlasRect
    {
        float m_U, m_V, m_Size;
    };
    // Rectangle i belongs to fixed.m_World[i + 1], so both orders must change together.
    const cAtlasRect TILE_RECTS[RFIXED_WORLD_TEXTURES - 1] = {
        {0.75f, 0.75f, 0.25f},   // Hole
        {0.0f, 0.0f, 0.5f},      // Floor
        {0.5f, 0.0f, 0.5f},      // Slide
        {0.5f, 0.75f, 0.25f},    // BasicsRamp
        {0.0f, 0.5f, 0.5f},      // Wall
        {0.5f, 0.5f, 0.25f},     // WallA
        {0.75f, 0.5f, 0.25f},    // WallB
    };
    const int FLOOR_RECT = 1;

    uint32_t ColourBits(const cRColour32& c)
    {
        uint32_t bits;
        memcpy(&bits, &c, 4);
        return bits;
    }

    // Bits of a coordinate as the comparison sees it: -0 and 0 are one value.
    uint32_t CoordinateBits(float f)
    {
        // Adding 0 turns -0 into +0. SameVertex treats the two as equal, so they must hash alike
        // too, or the search could start at another slot and miss the match.
        f += 0.0f;
        uint32_t bits;
        memcpy(&bits, &f, 4);
        return bits;
    }

    // The match is exact, without tolerance, and includes the colour: two vertices at one place
    // with different colours stay separate.
    bool SameVertex(const cRObject& world, int a, int b)
    {
        const cRVector& p = world.m_Vertices[a];
        const cRVector& q = world.m_Vertices[b];
        return p.x == q.x && p.z == q.z && p.y == q.y &&
               ColourBits(world.m_Colours[a]) == ColourBits(world.m_Colours[b]);
    }

    uint32_t VertexHash(const cRObject& world, int i)
    {
        const cRVector& p = world.m_Vertices[i];
        uint32_t h = 2166136261u;
        for (uint32_t word : {CoordinateBits(p.x), CoordinateBits(p.y), CoordinateBits(p.z), ColourBits(world.m_Colours[i])})
        {
            h ^= word;
            h *= 16777619u;
            // Folds high bits into the low ones, because the table picks its slot from the low
            // bits only.
            h ^= h >> 15;
        }
        return h;
    }

    // A face's four indices in order, so faces on the same vertices compare equal.
    struct cFaceKey
    {
        uint16_t m_Index[4];
        int32_t m_Face;
    };

    // The face number breaks ties, which gives a total order, so the result does not depend on how
    // the sort treats equal keys.
    bool KeyLess(const cFaceKey& a, const cFaceKey& b)
    {
        for (int k = 0; k < 4; k++)
            if (a.m_Index[k] != b.m_Index[k])
                return a.m_Index[k] < b.m_Index[k];
        return a.m_Face < b.m_Face;
    }

    // Leaves m_Face out, as it differs for each key and no two would ever match.
    bool SameKey(const cFaceKey& a, const cFaceKey& b) { return memcmp(a.m_Index, b.m_Index, sizeof a.m_Index) == 0; }
}

void ObjectProcWorldBuffer(int, cRObject* object)
{
    object->AllocVertices(WORLDBUFFER_VERTEX_MAX);
    object->AllocFaceQuads(WORLDBUFFER_FACE_MAX);
    object->AllocColours();
    object->AllocTextureGroups(WORLDBUFFER_GROUP_MAX);
}

void ReleaseWorldBufferPages(cRObject* world)
{
    if (world->Released("ReleaseWorldBufferPages"))
        return;
    // Counts that still equal the capacities are taken as the sign of a buffer not yet filled.
    // After ClearWorldBuffer has set them to 0 the call is refused and the pages are kept.
    if (world->m_VertexCount != world->m_VertexCapacity || world->m_FaceCount != world->m_FaceCapacity)
    {
        RShellError("World buffer released after it was filled");
        return;
    }
    RShellReleasePages(world->m_Vertices, sizeof(cRVector) * static_cast<size_t>(world->m_VertexCapacity));
    RShellReleasePages(world->m_Faces, sizeof(FaceQuad) * static_cast<size_t>(world->m_FaceCapacity));
}

// Only the counts go back to 0. The arrays stay allocated and the next appends overwrite them from
// the start.
void ClearWorldBuffer(cRObject* world)
{
    world->m_VertexCount = 0;
    world->m_FaceCount = 0;
}

void AppendObjectToWorld(int useSecond, cRObject* world, cRBodMatrix* node)
{
    // Only the low byte decides, so 256 counts as false.
    bool second = (useSecond & 0xFF) != 0;
    const cRObject* source = second ? node->m_SecondObject : node->m_Object;
    if (!source || source->Released("AppendObjectToWorld") || world->Released("AppendObjectToWorld"))
        return;
    if (source->m_VertexCount <= 0 || !source->m_Vertices)
        return;
    float du = second ? 0.0f : node->m_TextureUOffset;
    float dv = second ? 0.0f : node->m_TextureVOffset;

    int n = world->m_VertexCount, m = world->m_FaceCount;
    int vertices = n + source->m_VertexCount;
    int faces = m + (source->m_Faces ? source->m_FaceCount : 0);
    // With a capacity of 1000 and 990 vertices held, an object of 10 is reported but still
    // appended, while one of 11 is reported and dropped whole. Nothing has been written by then,
    // so the world stays as it was.
    if (vertices >= world->m_VertexCapacity)
        RShellError("Object Vertex Buffer Overflow %i", vertices);
    if (faces >= world->m_FaceCapacity)
        RShellError("Object Facequads Buffer Overflow %i", faces);
    // Reaching a capacity is reported; passing one would write past the arrays.
    if (vertices > world->m_VertexCapacity || faces > world->m_FaceCapacity)
        return;

    // Only the translation of the matrix is used; a rotation or scale in the node does not reach
    // the world mesh.
    const float* t = node->m_Matrix.m + 12;
    for (int i = 0; i < source->m_VertexCount; i++)
    {
        const cRVector& p = source->m_Vertices[i];
        world->m_Vertices[n + i] = {p.x + t[0], p.y + t[1], p.z + t[2]};
        if (source->m_Colours)
            world->m_Colours[n + i] = source->m_Colours[i];
        else
            world->m_Colours[n + i].SetWhite();
    }

    bool wallBlock = (source->m_Flags & (ROBJECT_SCROLLING | ROBJECT_WALL)) == (ROBJECT_SCROLLING | ROBJECT_WALL);
    for (int k = 0; k < faces - m; k++)
    {
        const FaceQuad& from = source->m_Faces[k];
        FaceQuad& to = world->m_Faces[m + k];
        to.m_Flags = from.m_Flags;
        to.m_Texture = from.m_Texture;
        for (int c = 0; c < 4; c++)
        {
            // Indices move up by the vertices already there: index 2 of an object appended at 100
            // becomes 102. They are 16 bits wide, so the world must stay within 65536 vertices.
            to.m_Index[c] = static_cast<uint16_t>(from.m_Index[c] + n);
            float u = from.m_UV[c][0], v = from.m_UV[c][1];
            if (from.m_Flags & FACEQUAD_ATLAS)
            {
                u += du;
                v += dv;
            }
            else if (wallBlock)
            {
                // Wall blocks are scaled before they are shifted, so the node's divisors must not
                // be 0 here. With a divisor of 4 and an offset of 0.25, u = 1 becomes 0.5. For v,
                // the edge at 1 is the fixed point: it lands exactly on dv whatever the divisor.
                // Faces of neither kind keep their coordinates.
                u = u / node->m_TextureUDivisor + du;
                v = (v - 1.0f) / node->m_TextureVDivisor + dv;
            }
            to.m_UV[c][0] = u;
            to.m_UV[c][1] = v;
        }
    }
    world->m_VertexCount = vertices;
    world->m_FaceCount = faces;
}

void SimplifyWorldVertices(cRObject* world)
{
    if (world->Released("SimplifyWorldVertices"))
        return;
    RShellLog("Simplify World Vertices Start\n");
    int n = world->m_VertexCount;
    int pairs = 0;
    if (n > 0)
    {
        int32_t* target = static_cast<int32_t*>(RShellAlloc(uint32_t(n) * 4u, "Simplify World Merge Target"));
        int32_t* newIndex = static_cast<int32_t*>(RShellAlloc(uint32_t(n) * 4u, "Simplify World New Index"));
        // Equal vertices are found through a hash of their values instead of testing every
        // pair; the first of equal vertices is the one the others merge into, as a pairwise
        // scan from the start would find.
        uint32_t slots = 1;
        // A power of two lets a mask replace the modulo, and at least twice as many slots as
        // vertices guarantees an empty one to end each probe. Five vertices get 16 slots.
        while (slots < uint32_t(n) * 2u)
            slots <<= 1;
        int32_t* table = static_cast<int32_t*>(RShellAlloc(slots * 4u, "Simplify World Hash"));
        for (uint32_t s = 0; s < slots; s++)
            table[s] = -1;
        for (int i = 0; i < n; i++)
        {
            target[i] = -1;
            uint32_t s = VertexHash(*world, i) & (slots - 1);
            while (table[s] >= 0)
            {
                if (SameVertex(*world, table[s], i))
                {
                    target[i] = table[s];
                    break;
                }
                s = (s + 1) & (slots - 1);
            }
            // Only first occurrences enter the table, so a target is never itself a merged vertex.
            if (target[i] < 0)
                table[s] = i;
        }
        RShellFree(table);

        // Compacts in place, which works because i - pairs never runs ahead of i. A target always
        // lies before i, so its new index is already known. For vertices A, B, A, C the new
        // indices are 0, 1, 0, 2 and pairs ends at 1.
        for (int i = 0; i < n; i++)
        {
            if (target[i] < 0)
            {
                newIndex[i] = i - pairs;
                world->m_Vertices[i - pairs] = world->m_Vertices[i];
                world->m_Colours[i - pairs] = world->m_Colours[i];
            }
            else
            {
                newIndex[i] = newIndex[target[i]];
                pairs++;
            }
        }
        // An index at or past n has no entry in newIndex and is left as it is.
        for (int f = 0; f < world->m_FaceCount; f++)
            for (uint16_t& index : world->m_Faces[f].m_Index)
                if (index < n)
                    index = static_cast<uint16_t>(newIndex[index]);
        RShellFree(newIndex);
        RShellFree(target);
    }
    RShellLog("Simplify World Vertices End\n");
    RShellLog("Vertex pairs %i\n", pairs);
}

void SimplifyWorldFaces(cRObject* world)
{
    if (world->Released("SimplifyWorldFaces"))
        return;
    RShellLog("Simplify World Faces Start\n");
    int m = world->m_FaceCount;
    // Appended faces bring their source's flags along, so the mark is cleared before this pass
    // uses it for its own result.
    for (int f = 0; f < m; f++)
        world->m_Faces[f].m_Flags &= ~FACEQUAD_REMOVED;
    int removed = 0;
    if (m > 0)
    {
        // Faces on the same four vertices, in whatever corner order, sort next to each
        // other; every face of a run of two or more goes.
        cFaceKey* keys = static_cast<cFaceKey*>(RShellAlloc(uint32_t(m) * sizeof(cFaceKey), "Simplify World Faces"));
        for (int f = 0; f < m; f++)
        {
            memcpy(keys[f].m_Index, world->m_Faces[f].m_Index, sizeof keys[f].m_Index);
            // Corner order must not matter: 7, 4, 5, 6 and 4, 5, 6, 7 both become 4, 5, 6, 7. Only
            // the key is sorted; the face keeps its own order.
            std::sort(keys[f].m_Index, keys[f].m_Index + 4);
            keys[f].m_Face = f;
        }
        std::sort(keys, keys + m, KeyLess);
        for (int start = 0; start < m;)
        {
            int end = start + 1;
            while (end < m && SameKey(keys[start], keys[end]))
                end++;
            if (end - start > 1)
                for (int k = start; k < end; k++)
                    world->m_Faces[keys[k].m_Face].m_Flags |= FACEQUAD_REMOVED;
            start = end;
        }
        RShellFree(keys);

        // Closes the gaps while keeping the order of the remaining faces. If face 1 of three goes,
        // face 2 moves to slot 1 and the count becomes 2.
        int kept = 0;
        for (int f = 0; f < m; f++)
        {
            if (world->m_Faces[f].m_Flags & FACEQUAD_REMOVED)
                removed++;
            else if (kept++ != f)
                world->m_Faces[kept - 1] = world->m_Faces[f];
        }
        world->m_FaceCount = kept;
    }
    RShellLog("Simplify World Faces End\n");
    RShellLog("Faces Removed %i\n", removed);
}

// Groups faces by texture, in the order the textures first appear, by swapping each match to the
// end of the current run. Textures A, B, A, C, B become A, A, B, C, B and then A, A, B, B, C. The
// swaps may reorder faces within a texture.
void SortWorldFacesByTexture(cRObject* world)
{
    if (world->Released("SortWorldFacesByTexture"))
        return;
    int m = world->m_FaceCount;
    for (int i = 0; i < m;)
    {
        cRTexture* texture = world->m_Faces[i].m_Texture;
        int k = i + 1;
        for (int j = i + 1; j < m; j++)
        {
            if (world->m_Faces[j].m_Texture != texture)
                continue;
            if (j != k)
                std::swap(world->m_Faces[j], world->m_Faces[k]);
            k++;
        }
        i = k;
    }
}

// Gives each face four vertices of its own, because the atlas coordinates belong to the face and
// not to the shared vertex. Both locks must succeed before anything is written, and a failed
// second lock gives back the first.
void WriteWorldAtlasQuads(cRObject* world, float depth, const cRFixedTextures& fixed)
{
    if (world->Released("WriteWorldAtlasQuads"))
        return;
    cDXVertexBuffer* vertexBuffer = world->m_VertexBuffer;
    cDXIndexBuffer* indexBuffer = world->m_IndexBuffer;
    if (!world->IsUploaded() || !vertexBuffer || !indexBuffer || !world->m_GroupTextures ||
        world->m_UploadGroupCapacity < 1)
    {
        RShellError("World buffer written before it was uploaded");
        return;
    }
    void* vertexData = nullptr;
    void* indexData = nullptr;
    if (DX_FAILED(vertexBuffer->Lock(&vertexData)) || !vertexData)
        return;
    if (DX_FAILED(indexBuffer->Lock(&indexData)) || !indexData)
    {
        vertexBuffer->Unlock();
        return;
    }
    cGDXVertex* out = static_cast<cGDXVertex*>(vertexData);
    uint16_t* indices = static_cast<uint16_t*>(indexData);
    // Never past either buffer, whatever the world's counts say.
    int vertexRoom = vertexBuffer->m_Count;
    int indexRoom = indexBuffer->m_Count;

    int o = 0, written = 0;
    // Kept across faces on purpose of the fallback: a face with an unknown texture is reported and
    // takes the rectangle of the last known one, or the floor if there was none.
    const cAtlasRect* rect = &TILE_RECTS[FLOOR_RECT];
    for (int f = 0; f < world->m_FaceCount; f++)
    {
        if (o + 4 > vertexRoom || written + 6 > indexRoom)
            break;
        const FaceQuad& face = world->m_Faces[f];
        int tile = 0;
        while (tile < RFIXED_WORLD_TEXTURES - 1 && face.m_Texture != fixed.m_World[tile + 1])
            tile++;
        // The null test matters because a face without a texture could otherwise match an empty
        // fixed entry.
        if (tile < RFIXED_WORLD_TEXTURES - 1 && face.m_Texture)
            rect = &TILE_RECTS[tile];
        else
            RShellError("Unknown Tile Texture %s", face.m_Texture ? face.m_Texture->m_FileName : "(none)");

        // One texel of a 1024-wide atlas in from each side, so filtering stays in the tile.
        float uFrom = rect->m_U + 1.0f / 1024.0f;
        float vFrom = rect->m_V + 1.0f / 1024.0f;
        // The floor tile is 512 of 1024 texels wide, so u from 0 to 1 runs from texel 1 to texel
        // 511.
        float size = rect->m_Size - 1.0f / 512.0f;
        // Moves atlas faces by 1 / depth of a tile, so depth must not be 0 for them; a depth of 4
        // gives a quarter tile.
        float shift = (face.m_Flags & FACEQUAD_ATLAS) ? 1.0f / depth : 0.0f;
        for (int k = 0; k < 4; k++)
        {
            cGDXVertex& v = out[o + k];
            int index = face.m_Index[k];
            // Checked against the capacity, which is the real length of the arrays. An index
            // beyond it yields a white vertex at the origin instead of a read past the end.
            if (index < world->m_VertexCapacity)
            {
                const cRVector& p = world->m_Vertices[index];
                v.x = p.x;
                v.y = p.y;
                v.z = p.z;
                memcpy(&v.m_Colour, &world->m_Colours[index], 4);
            }
            else
            {
                v.x = v.y = v.z = 0.0f;
                v.m_Colour = 0xFFFFFFFFu;
            }
            v.u = face.m_UV[k][0] * size + uFrom;
            // Face coordinates count v upwards, the atlas downwards, hence the flip. Nothing wraps
            // here: a result outside 0 to 1 before scaling lands in a neighbouring tile.
            v.v = ((1.0f - face.m_UV[k][1]) + shift) * size + vFrom;
        }
        // Splits the quad along the diagonal from corner 0 to corner 2. The second quad starts at
        // vertex 4 and gets 4, 5, 6, 4, 6, 7.
        const int QUAD[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; k++)
            indices[written + k] = static_cast<uint16_t>(o + QUAD[k]);
        written += 6;
        o += 4;
        // Tested after the quad is counted, so the one that passes the limit is still drawn and
        // the faces after it are left out.
        if (o > WORLDBUFFER_ATLAS_VERTEX_LIMIT)
            break;
    }
    indexBuffer->Unlock();
    vertexBuffer->Unlock();

    world->m_BufferVertexCount = o;
    world->m_GroupCount = 1;
    world->m_GroupFirstIndex[0] = 0;
    world->m_GroupTextures[0] = fixed.m_World[0];
    // Four vertices make two triangles, so 100 faces give 400 vertices and 200 primitives.
    world->m_GroupPrimitives[0] = o / 2;
}
