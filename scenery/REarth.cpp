/*
 * Shapes, colours and draws the ground round the level, with its river. BuildGrids makes the
 * meshes, Allocate the side arrays once the grid has a vertex buffer, and Build then sculpts
 * heights, light, shadows, river and texture in a fixed order, each pass working on what the
 * earlier ones left in the vertices. Two half nodes draw the result, sharing the grid's vertices
 * and splitting its triangle strip. Process lets Cull cut off-screen triangles from that strip
 * once the camera rests and put them back when it moves. Vertex methods take an already locked
 * pointer, or lock for themselves when given null.
 */
#include "scenery/REarth.h"

#include "gdx/G0.h"
#include "gdx/GBufferPool.h"
#include "gdx/RObject.h"
#include "gdx/font.h"
#include "geometry/ObjectProc.h"
#include "geometry/ObjectProcGrids.h"
#include "level/level.h"
#include "scenery/ROrbInfo.h"
#include "scenery/RScenery.h"
#include "shell/RCamera.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RRandom.h"

#include <cstring>
#include <initializer_list>

#define REARTH_PI 3.1415927f

namespace
{
    // An uploaded strip mesh draws its one texture group from its strip buffer.
    cDXIndexBuffer* StripBuffer(const cRObject* mesh)
    {
        return mesh->m_StripBuffer ? mesh->m_StripBuffer : mesh->m_IndexBuffer;
    }

    // A strip of n triangles has n + 2 indices, so the count is read back from the primitives of
    // group 0; a mesh without groups counts as 0.
    int StripCount(const cRObject* mesh)
    {
        return mesh->m_GroupPrimitives && mesh->m_GroupCount > 0 ? mesh->m_GroupPrimitives[0] + 2 : 0;
    }

    // The inverse of StripCount: 10 indices are stored as 8 triangles. Two indices or fewer make
    // no triangle and store 0 rather than a negative count.
    void SetStripCount(cRObject* mesh, int count)
    {
        mesh->m_IndexCount = count;
        if (mesh->m_GroupPrimitives && mesh->m_GroupCount > 0)
        {
            mesh->m_GroupFirstIndex[0] = 0;
            mesh->m_GroupPrimitives[0] = count > 2 ? count - 2 : 0;
        }
    }

    // Null means nothing was locked, so a caller must unlock only after a pointer came back.
    uint16_t* LockIndices(cDXIndexBuffer* buffer)
    {
        void* data = nullptr;
        if (!buffer || DX_FAILED(buffer->Lock(&data)))
            return nullptr;
        return static_cast<uint16_t*>(data);
    }

    cRVector Position(const cGDXVertex& v)
    {
        return {v.x, v.y, v.z};
    }

    // The smaller of the two, with b first held at 0 or above: 200 and 300 give 200, 200 and -5
    // give 0. It lets callers pass computed values that have left the byte range.
    uint8_t Min8(uint8_t a, int b)
    {
        return b < a ? (uint8_t)(b < 0 ? 0 : b) : a;
    }
}

cREarth::cREarth()
{
    m_InScene = 0;
    m_Hidden = 0;
    m_Allocated = 0;
    m_RiverCount = 0;
    m_River = nullptr;
    m_RiverMap = nullptr;
    m_ClipFlags = nullptr;
    m_Culled = 0;
    m_CullCamera.SetIdentity();
    m_CullFieldOfView = 0.0f;
    m_SplitMark = REARTH_SPLIT_MARK;
    m_StripStore = nullptr;
    m_StripCount = 0;
    m_Links = {};
}

// --- life cycle ----------------------------------------------------------------------------

void cREarth::BuildGrids()
{
    cRObject* grid = ObjectList.Add("");
    m_GridNode.SetObject(grid);
    ObjectProcGroundGrid(grid, -4.0f, 0.0f, 52.0f, 52.0f, 208, 0.25f, "Objects/Item/Ground0.tga", nullptr, false);
    // The ground picture's entry as the terrain shows it: coloured by the player, wrapped.
    cRTexture* ground = TextureList.Add("Objects/Item/Ground0.tga", nullptr, RSCENERY_TEXTURE_WRAP_FLAGS);
    if (ground)
        ground->m_ColourRow = 0;
    grid->m_Flags |= ROBJECT_SCROLLING | ROBJECT_BOUNDS;
    grid->m_BlendMode = 17;
    grid->AllocNormals();
    // The halves are built half as deep, 26 against 52. Their own vertices are dropped when
    // SplitStrip points them at the grid's buffer; what they keep is their strip buffer, whose
    // size limits the share of the strip each can take.
    for (cRBodMatrix* node : {&m_FirstHalfNode, &m_SecondHalfNode})
    {
        cRObject* half = ObjectList.Add("");
        node->SetObject(half);
        ObjectProcGroundGrid(half, -4.0f, 0.0f, 52.0f, 26.0f, 104, 0.25f, "Objects/Item/Ground0.tga", nullptr, false);
        half->m_Flags |= ROBJECT_SCROLLING | ROBJECT_BOUNDS;
        half->m_BlendMode = 17;
    }
}

void cREarth::Allocate()
{
    // Needs the grid's vertex buffer, since the arrays are sized from it. Without one m_Allocated
    // stays 0, and Build and Cull then return at once.
    cRObject* grid = Grid();
    if (!grid || !grid->m_VertexBuffer)
        return;
    const uint32_t vertices = (uint32_t)grid->m_BufferVertexCount;
    const cDXIndexBuffer* strip = StripBuffer(grid);
    const uint32_t indices = strip ? (uint32_t)strip->m_Count : 0;
    grid->ComputeBufferBounds();
    m_ClipFlags = static_cast<uint32_t*>(RShellAlloc(vertices * sizeof(uint32_t), "Earth Clip"));
    m_RiverMap = static_cast<int32_t*>(RShellAlloc(vertices * sizeof(int32_t), "Earth River Map"));
    // Sized to the strip buffer's full capacity, so whatever strip the grid holds fits when Cull
    // saves it.
    m_StripStore = static_cast<uint16_t*>(RShellAlloc(indices * sizeof(uint16_t), "Earth Strip Store"));
    m_River = static_cast<cRRiverPoint*>(RShellAlloc(RIVERDATA_MAX * sizeof(cRRiverPoint), "Earth River"));
    m_StripCount = StripCount(grid);
    m_Culled = 0;
    m_Hidden = 0;
    m_Allocated = 1;
}

void cREarth::AddToScene()
{
    m_InScene = 1;
    // A strip cut for an earlier camera must not be shown on return, and SetHidden passes the
    // remembered state on to the nodes and the scenery again.
    RestoreStrip();
    SetHidden(m_Hidden != 0);
    m_Flags &= ~RBOD_ACTIVE;
    // The whole grid stays inactive because the two halves draw its triangles.
    m_GridNode.m_Flags &= ~RBOD_ACTIVE;
    m_FirstHalfNode.m_Flags |= RBOD_ACTIVE;
    m_SecondHalfNode.m_Flags |= RBOD_ACTIVE;
    // Each node goes in directly behind the anchor, so adding them in reverse gives the order
    // this, first half, second half. The linked flag keeps a second call from inserting them
    // twice.
    if (!(m_Flags & RBOD_LINKED) && m_Links.m_List && m_Links.m_Level)
    {
        cRBod* anchor = &m_Links.m_Level->m_TerrainAnchor;
        m_Links.m_List->AddAfter(&m_SecondHalfNode, anchor);
        m_Links.m_List->AddAfter(&m_FirstHalfNode, anchor);
        m_Links.m_List->AddAfter(this, anchor);
    }
    // A half draws a changing share of the full grid's vertices, and SplitStrip does not update
    // the object's own bounds, so they can't be used to decide whether it is in view.
    for (cRBodMatrix* node : {&m_FirstHalfNode, &m_SecondHalfNode})
        if (node->m_Object)
            node->m_Object->m_Flags |= ROBJECT_NO_CULL;
}

void cREarth::RemoveFromScene()
{
    // Makes a repeated call harmless: the nodes are taken out of the list once per AddToScene.
    if (!m_InScene)
        return;
    m_InScene = 0;
    if (m_Culled)
        RestoreStrip();
    if (!m_Links.m_List)
        return;
    m_Links.m_List->Remove(this);
    m_Links.m_List->Remove(&m_FirstHalfNode);
    m_Links.m_List->Remove(&m_SecondHalfNode);
}

void cREarth::SetHidden(bool hidden)
{
    m_Hidden = hidden ? 1 : 0;
    for (cRBodMatrix* node : {&m_FirstHalfNode, &m_SecondHalfNode})
    {
        if (hidden)
            node->m_Flags |= RBOD_HIDDEN;
        else
            node->m_Flags &= ~RBOD_HIDDEN;
    }
    if (m_Links.m_Scenery)
        m_Links.m_Scenery->SetHidden(hidden);
}

void cREarth::Process()
{
    // A null state pointer counts as not idle, just as a null tip state below counts as 0 and
    // allows culling.
    if (m_Links.m_ScreenState && *m_Links.m_ScreenState == REARTH_SCREEN_STATE_IDLE)
        return;
    if (!m_Links.m_BoardTipState || *m_Links.m_BoardTipState == 0)
        Cull();
    for (cRBodMatrix* node : {&m_FirstHalfNode, &m_SecondHalfNode})
        node->m_TextureUDivisor = node->m_TextureVDivisor = 1.0f;
}

// --- the strip -----------------------------------------------------------------------------

int cREarth::CutStrip(const uint16_t* full, int count, const uint32_t* clip, uint16_t* out, int capacity)
{
    // Copies a triangle strip without its hidden stretches. A triangle is dropped only if its
    // three corners are all marked in clip, so one that reaches into the picture stays. Returns
    // the indices written, or -1 when out is too small, in which case out holds a partial strip.
    // The two arrays must not overlap, as the output can run ahead of the input.
    if (count < 3)
    {
        if (count > capacity)
            return -1;
        memcpy(out, full, sizeof(uint16_t) * (size_t)(count > 0 ? count : 0));
        return count > 0 ? count : 0;
    }
    if (capacity < 2)
        return -1;
    int n = 0;
    // The first two indices go in unconditionally, since they make no triangle alone; if the strip
    // begins hidden, the stitching turns them into triangles without area.
    out[n++] = full[0];
    out[n++] = full[1];
    bool inRun = false;
    for (int t = 2; t < count; t++)
    {
        const uint16_t a = full[t - 2], b = full[t - 1], c = full[t];
        // With indices 0 to 7 and corners 2 to 5 marked, 2 3 4 and 3 4 5 are dropped and the
        // output is 0 1 2 3 3 4 4 5 6 7. The doubled 3 and 4 make triangles without area that
        // bridge the gap. Ten indices replace eight here: a cut pays off on longer hidden runs.
        if (clip[a] && clip[b] && clip[c])
        {
            if (!inRun)
            {
                inRun = true;
                // Doubling the last index closes the visible part. It is done once per run, and
                // not at all if the strip already ends in a pair.
                if (out[n - 1] != out[n - 2])
                {
                    if (n >= capacity)
                        return -1;
                    out[n] = out[n - 1];
                    n++;
                }
            }
            continue;
        }
        if (!inRun)
        {
            if (n >= capacity)
                return -1;
            out[n++] = c;
            continue;
        }
        // The first triangle after a hidden run starts the strip afresh.
        inRun = false;
        // Room for the whole restart is checked in one go, before anything of it is written.
        if (n + 5 > capacity)
            return -1;
        if (out[n - 1] != out[n - 2])
        {
            out[n] = out[n - 1];
            n++;
        }
        out[n++] = a;
        out[n++] = a;
        out[n++] = b;
        out[n++] = c;
    }
    return n;
}

void cREarth::Cull()
{
    // Works as a two-state switch. A moved camera restores the full strip and is remembered; the
    // next tick with the same camera makes the cut; further still ticks return early. So a moving
    // view always has the whole ground, and the cost of projecting the vertices is paid once per
    // rest.
    cRObject* grid = Grid();
    if (!m_InScene || !gPrintEnabled || !m_Allocated || !grid || !m_Links.m_Camera)
        return;
    const cRCamera& camera = *m_Links.m_Camera;
    // Both must match: zooming changes what is in view without touching the matrix.
    const bool still = camera.m_Matrix.IsEqual(m_CullCamera) && camera.m_FieldOfView == m_CullFieldOfView;
    if (m_Culled || !still)
    {
        if (still)
            return;
        RestoreStrip();
        m_CullCamera = camera.m_Matrix;
        m_CullFieldOfView = camera.m_FieldOfView;
        return;
    }

    // The camera has stood still for a tick: cut what lies wholly off screen.
    cRMatrix view = camera.m_Matrix;
    view.InvertRigid();
    // Scale for a 640 × 480 picture. With a half angle of 45 degrees the tangent is 1 and s is
    // 240, so a vertex with p.y equal to p.z lands on y = 0, the top edge.
    const float s = 240.0f / camera.m_TanHalfFov;
    bool locked = false;
    cGDXVertex* vertices = Lock(nullptr, &locked);
    if (!vertices)
        return;
    for (int i = 0; i < grid->m_BufferVertexCount; i++)
    {
        cRVector p = Position(vertices[i]).Transformed(view);
        bool seen = false;
        // Points at or behind the eye are never seen; the test also keeps the division below away
        // from zero.
        if (p.z > 0.0f)
        {
            float x = 320.0f - p.x * s / p.z;
            float y = 240.0f - p.y * s / p.z;
            seen = x >= 0.0f && x <= 640.0f && y >= 0.0f && y <= 480.0f;
        }
        m_ClipFlags[i] = seen ? 0 : 1;
    }
    Unlock(locked);

    cDXIndexBuffer* buffer = StripBuffer(grid);
    uint16_t* strip = LockIndices(buffer);
    if (!strip)
        return;
    const int full = StripCount(grid);
    // Saved before the buffer is overwritten: CutStrip reads from this copy, and RestoreStrip
    // later puts it back.
    memcpy(m_StripStore, strip, sizeof(uint16_t) * (size_t)full);
    m_StripCount = full;
    int count = CutStrip(m_StripStore, full, m_ClipFlags, strip, buffer->m_Count);
    if (count < 0)
    {
        // Stitching over many short runs can cost more than it saves: keep the whole strip.
        memcpy(strip, m_StripStore, sizeof(uint16_t) * (size_t)full);
        count = full;
    }
    buffer->Unlock();
    // Set even when the whole strip was kept, so a still camera does not repeat the failed cut
    // every tick. The buffer is unlocked by now because SplitStrip locks it again.
    m_Culled = 1;
    SetStripCount(grid, count);
    SplitStrip();
}

void cREarth::RestoreStrip()
{
    if (!m_Culled)
        return;
    m_Culled = 0;
    cRObject* grid = Grid();
    cDXIndexBuffer* buffer = grid ? StripBuffer(grid) : nullptr;
    uint16_t* strip = LockIndices(buffer);
    if (!strip)
        return;
    memcpy(strip, m_StripStore, sizeof(uint16_t) * (size_t)m_StripCount);
    buffer->Unlock();
    SetStripCount(grid, m_StripCount);
    // The halves hold copies of their parts of the strip, so restoring the grid alone would leave
    // the picture cut.
    SplitStrip();
}

// The count must already fit the mesh's strip buffer: nothing here checks it. SplitStrip limits
// both shares before calling.
void cREarth::WriteStrip(cRObject* mesh, const uint16_t* indices, int count)
{
    cDXIndexBuffer* buffer = StripBuffer(mesh);
    uint16_t* out = LockIndices(buffer);
    if (!out)
        return;
    memcpy(out, indices, sizeof(uint16_t) * (size_t)count);
    buffer->Unlock();
    SetStripCount(mesh, count);
}

void cREarth::SplitStrip()
{
    cRObject* grid = Grid();
    cRObject* first = m_FirstHalfNode.m_Object;
    cRObject* second = m_SecondHalfNode.m_Object;
    if (!grid || !first || !second || !StripBuffer(first) || !StripBuffer(second))
        return;
    // The indices number the full grid's vertices, so both halves must draw from its buffer and
    // carry its counts.
    for (cRObject* half : {first, second})
    {
        half->m_VertexBuffer = grid->m_VertexBuffer;
        half->m_BufferVertexCount = grid->m_BufferVertexCount;
        half->m_VertexCount = grid->m_VertexCount;
    }
    cDXIndexBuffer* buffer = StripBuffer(grid);
    const uint16_t* strip = LockIndices(buffer);
    if (!strip)
        return;
    const int count = StripCount(grid);
    const int firstRoom = StripBuffer(first)->m_Count;
    const int secondRoom = StripBuffer(second)->m_Count;

    // The first half ends on the first stitching pair from the overlap on, so no
    // triangle is lost between the halves; it never outgrows its own buffer.
    int end = m_SplitMark - REARTH_SPLIT_OVERLAP;
    if (end > count)
        end = count;
    if (end > firstRoom)
        end = firstRoom;
    while (end < count && end < firstRoom)
    {
        if (end >= m_SplitMark)
            RShellLog("Strip Split Error - increase Overlap\n");
        end++;
        // The pair stays with the first half. For a strip 2 3 3 4 4 5 the cut falls after the
        // second 3, and the triangles lost across it, 3 3 4 and 3 4 4, have no area.
        if (end >= 2 && strip[end - 1] == strip[end - 2])
            break;
    }
    int rest = count - end;
    // What exceeds the second buffer is left off the end of the strip, so that part of the ground
    // is not drawn.
    if (rest > secondRoom)
    {
        RShellError("Run out of terrain strip indices - the second half holds %i", secondRoom);
        rest = secondRoom;
    }
    WriteStrip(first, strip, end);
    WriteStrip(second, strip + end, rest);
    buffer->Unlock();
}

// --- queries and paints --------------------------------------------------------------------

cGDXVertex* cREarth::Lock(cGDXVertex* vertices, bool* locked)
{
    *locked = false;
    // A pointer passed in means the caller holds the lock. It is used as it is and locked stays
    // false, so the matching Unlock leaves the buffer to its owner; passes making thousands of
    // changes thus lock once.
    if (vertices)
        return vertices;
    cRObject* grid = Grid();
    void* data = nullptr;
    if (!grid || !grid->m_VertexBuffer || DX_FAILED(grid->m_VertexBuffer->Lock(&data)) || !data)
        return nullptr;
    *locked = true;
    return static_cast<cGDXVertex*>(data);
}

void cREarth::Unlock(bool locked)
{
    if (locked)
        Grid()->m_VertexBuffer->Unlock();
}

cGDXVertex* cREarth::LockGrid()
{
    // The flag is dropped, so the caller has to pair a non-null result with UnlockGrid.
    bool locked;
    return Lock(nullptr, &locked);
}

void cREarth::UnlockGrid()
{
    if (Grid() && Grid()->m_VertexBuffer)
        Grid()->m_VertexBuffer->Unlock();
}

int cREarth::GridColumns() const
{
    // Counts cells, not vertices: a row has one vertex more, which is why strides here are columns
    // + 1.
    return Grid() ? Grid()->m_GridColumns : 0;
}

int cREarth::GridRows() const
{
    return Grid() ? Grid()->m_GridRows : 0;
}

bool cREarth::GridIndexAt(cRVector& point, int* column, int* row) const
{
    const cRObject* grid = Grid();
    // On the box's maximum is still inside: it maps to the last column or row. Written so
    // that NaN fails the test.
    if (!grid || !(point.x >= grid->m_BoxMin.x && point.x <= grid->m_BoxMax.x && point.z >= grid->m_BoxMin.z &&
                   point.z <= grid->m_BoxMax.z))
    {
        *column = 0;
        *row = 0;
        point.y = 0.0f;
        return false;
    }
    // Truncation picks the cell's low corner, not the nearest vertex. With 208 columns on a box
    // from -26 to 26, x = 0.3 gives 208 × 26.3 / 52 = 105.2, so 105; x = 26 gives 208, which is
    // still a valid vertex column.
    const int n = grid->m_GridColumns;
    const int m = grid->m_GridRows;
    *column = (int)((float)n * (point.x - grid->m_BoxMin.x) / (grid->m_BoxMax.x - grid->m_BoxMin.x));
    *row = (int)((float)m * (point.z - grid->m_BoxMin.z) / (grid->m_BoxMax.z - grid->m_BoxMin.z));
    return true;
}

int cREarth::VertexAt(const cRVector& point) const
{
    // A copy, because GridIndexAt zeroes the height of a point off the grid.
    cRVector p = point;
    int column, row;
    if (!GridIndexAt(p, &column, &row))
        return -1;
    return column + row * (Grid()->m_GridColumns + 1);
}

bool cREarth::HeightAt(cRVector& point, cRVector* normal, cGDXVertex* vertices, cRColour32* colour)
{
    // Takes the height, normal and colour of the one vertex VertexAt finds, without blending. Off
    // the grid, or if the lock fails, it answers with flat ground: height 0, normal up, colour 0
    // and false.
    int index = VertexAt(point);
    bool locked = false;
    cGDXVertex* v = index >= 0 ? Lock(vertices, &locked) : nullptr;
    if (!v)
    {
        point.y = 0.0f;
        if (normal)
            *normal = {0.0f, 1.0f, 0.0f};
        if (colour)
            *colour = {0, 0, 0, 0};
        return false;
    }
    point.y = v[index].y;
    if (normal)
        *normal = Grid()->m_Normals ? Grid()->m_Normals[index] : cRVector{0.0f, 1.0f, 0.0f};
    if (colour)
        memcpy(colour, &v[index].m_Colour, sizeof(*colour));
    Unlock(locked);
    return true;
}

bool cREarth::InterpolatedHeightAt(cRVector& point, cRVector* normal, cGDXVertex* vertices, cRColour32* colour)
{
    cRVector p = point;
    int i, k;
    const cRObject* grid = Grid();
    bool locked = false;
    cGDXVertex* v = nullptr;
    // Blending needs the next column and row as well, so points near the far edges are refused and
    // get the flat answer.
    if (GridIndexAt(p, &i, &k) && i < grid->m_GridColumns - 2 && k < grid->m_GridRows - 2)
        v = Lock(vertices, &locked);
    if (!v)
    {
        point.y = 0.0f;
        if (normal)
            *normal = {0.0f, 1.0f, 0.0f};
        if (colour)
            *colour = {0, 0, 0, 0};
        return false;
    }
    const int stride = grid->m_GridColumns + 1;
    const cGDXVertex& a = v[i + k * stride];
    const cGDXVertex& b = v[i + 1 + k * stride];
    const cGDXVertex& c = v[i + (k + 1) * stride];
    const cGDXVertex& d = v[i + 1 + (k + 1) * stride];
    // Blends along x on the near and far edges, then along z between them. Corner heights 0 and 1
    // near, 2 and 3 far, with fx 0.5 and fz 0.25, give 0.5 and 2.5 and so 1.0.
    const float fx = (point.x - a.x) / (b.x - a.x);
    const float fz = (point.z - a.z) / (c.z - a.z);
    const float near = a.y + (b.y - a.y) * fx;
    const float far = c.y + (d.y - c.y) * fx;
    point.y = near + (far - near) * fz;
    // The height is blended but the rest is not: the normal is straight up and the colour is that
    // of corner a.
    if (normal)
        *normal = {0.0f, 1.0f, 0.0f};
    if (colour)
        memcpy(colour, &a.m_Colour, sizeof(*colour));
    Unlock(locked);
    return true;
}

// The shared frame of SetHeightDarken and SetColourAt: finds the one vertex, locks if needed,
// applies the change and unlocks. A point off the grid changes nothing.
void cREarth::ChangeVertexAt(const cRVector& point, const cRColour32& colour, cGDXVertex* vertices,
                             void (*change)(cGDXVertex& vertex, const cRVector& point, const cRColour32& colour))
{
    int index = VertexAt(point);
    bool locked = false;
    cGDXVertex* v = index >= 0 ? Lock(vertices, &locked) : nullptr;
    if (!v)
        return;
    change(v[index], point, colour);
    Unlock(locked);
}

void cREarth::SetHeightDarken(const cRVector& point, const cRColour32& colour, cGDXVertex* vertices)
{
    // The height is replaced outright, while the colour can only go down, channel by channel.
    // White therefore leaves the colour as it was, and AddRiver passes it to set a height alone.
    ChangeVertexAt(point, colour, vertices, [](cGDXVertex& vertex, const cRVector& p, const cRColour32& colour) {
        vertex.y = p.y;
        cRColour32 c;
        memcpy(&c, &vertex.m_Colour, sizeof c);
        c.b = Min8(c.b, colour.b);
        c.g = Min8(c.g, colour.g);
        c.r = Min8(c.r, colour.r);
        c.a = Min8(c.a, colour.a);
        memcpy(&vertex.m_Colour, &c, sizeof c);
    });
}

void cREarth::SetColourAt(const cRVector& point, const cRColour32& colour, cGDXVertex* vertices)
{
    // Alpha is left alone because FadeVertex keeps the fade towards the rim in it; the river banks
    // are tinted after that fade.
    ChangeVertexAt(point, colour, vertices, [](cGDXVertex& vertex, const cRVector&, const cRColour32& colour) {
        cRColour32 c;
        memcpy(&c, &vertex.m_Colour, sizeof c);
        c.b = colour.b;
        c.g = colour.g;
        c.r = colour.r;
        memcpy(&vertex.m_Colour, &c, sizeof c);
    });
}

void cREarth::Darken(const cRVector& point, float radius, float strength, cGDXVertex* vertices)
{
    DarkenRGB(point, radius, strength, strength, strength, vertices);
}

// Calls visit for the vertices round a centre with a weight that falls smoothly from 1 in the
// middle to 0 at the radius. Both radius and centre are in grid cells, and a radius of 0 or less
// does nothing. A larger inset keeps the patch off the last columns and rows.
template <typename Visit>
void cREarth::VisitRoundPatch(int column, int row, int radius, int inset, cGDXVertex* vertices, Visit visit)
{
    if (radius <= 0)
        return;
    bool locked = false;
    cGDXVertex* v = Lock(vertices, &locked);
    if (!v)
        return;
    const cRObject* grid = Grid();
    const int stride = grid->m_GridColumns + 1;
    for (int k = row - radius; k < row + radius; k++)
        for (int i = column - radius; i < column + radius; i++)
        {
            if (i < 0 || k < 0 || i > grid->m_GridColumns - inset || k > grid->m_GridRows - inset)
                continue;
            // With radius 4, a vertex 2 cells away has d = 0.5 and weight 0.5. Corners of the
            // square beyond the radius are held at d = 1 and visited with weight 0, and since the
            // far edges would get 0 too, the loops can stop short of them.
            float d = Rsqrt((float)((i - column) * (i - column) + (k - row) * (k - row))) / (float)radius;
            if (d > 1.0f)
                d = 1.0f;
            visit(v[i + k * stride], (Rcos(d * REARTH_PI) + 1.0f) * 0.5f);
        }
    Unlock(locked);
}

void cREarth::DarkenRGB(const cRVector& point, float radius, float red, float green, float blue,
                        cGDXVertex* vertices)
{
    // The radius is scaled by 8 into cells: 2 covers 16, and 0.4 covers 3 after truncation.
    // Strength 0.7 caps the middle vertex at (1 - 0.7) × 255, which is 76. Being a cap and not a
    // factor, overlapping patches keep the darkest value instead of adding up to black.
    cRVector p = point;
    int i0, k0;
    if (!GridIndexAt(p, &i0, &k0))
        return;
    // The darkening reaches neither the last column nor the last row.
    VisitRoundPatch(i0, k0, (int)(radius * 8.0f), 1, vertices, [&](cGDXVertex& vertex, float e) {
        cRColour32 c;
        memcpy(&c, &vertex.m_Colour, sizeof c);
        c.r = Min8(c.r, (int)((1.0f - e * red) * 255.0f));
        c.g = Min8(c.g, (int)((1.0f - e * green) * 255.0f));
        c.b = Min8(c.b, (int)((1.0f - e * blue) * 255.0f));
        memcpy(&vertex.m_Colour, &c, sizeof c);
    });
}

void cREarth::AddBump(int column, int row, int radius, float height, cGDXVertex* vertices)
{
    // Heights add up where bumps overlap, and a negative height makes a dent.
    VisitRoundPatch(column, row, radius, 0, vertices, [&](cGDXVertex& vertex, float e) { vertex.y += height * e; });
}

void cREarth::FadeVertex(const cRVector& position, cRColour32* colour) const
{
    // Distance includes height. From the rim to the box's maximum x the limit falls from 255 to 0:
    // halfway it is 128, which caps red, green and blue and is stored as the alpha. Inside the rim
    // the colour is untouched.
    const float distance = position.Length();
    if (distance <= REARTH_RIM)
        return;
    const cRObject* grid = Grid();
    const float reach = (grid ? grid->m_BoxMax.x : 26.0f) - REARTH_RIM;
    float f = (distance - REARTH_RIM) / reach;
    if (f > 1.0f)
        f = 1.0f;
    const int n = (int)lrintf((1.0f - f) * 255.0f);
    colour->r = Min8(colour->r, n);
    colour->g = Min8(colour->g, n);
    colour->b = Min8(colour->b, n);
    colour->a = (uint8_t)n;
}

// --- building ------------------------------------------------------------------------------

void cREarth::Build()
{
    // Needs Allocate to have run and a level to be linked, or it does nothing. The order of the
    // passes matters: heights come before the normals taken from them, light before the shadows
    // that cap it, the river before the fade and the smoothing, and the texture last, since it
    // measures the final surface.
    cRObject* grid = Grid();
    cRLevel* level = m_Links.m_Level;
    if (!m_Allocated || !grid || !level)
        return;
    level->FloodFromBorder();
    bool locked = false;
    cGDXVertex* v = Lock(nullptr, &locked);
    if (!v)
        return;
    const int n = grid->m_GridColumns;
    const int m = grid->m_GridRows;
    const int stride = n + 1;

    // Sloping down away from the centre.
    for (int k = 0; k <= m; k++)
        for (int i = 0; i <= n; i++)
        {
            const float di = (float)(i - n / 2), dk = (float)(k - m / 2);
            cGDXVertex& vertex = v[i + k * stride];
            const float jitter = RShellRandomFloat(0.02f);
            // Distance is counted in cells: the middle starts near 0.5, and 104 cells out the
            // ground lies near 0.5 - 104 / 36, about -2.4. The jitter roughens it slightly.
            vertex.y = 0.5f - (jitter + Rsqrt(dk * dk + di * di) / 36.0f);
            vertex.m_Colour = 0xFFFFFFFFu;
        }
    // Hills, then bumps and dents; the draws in the order of the arguments.
    for (int h = 0; h < 200; h++)
    {
        // C++ leaves the order in which arguments are evaluated open, so each draw gets its own
        // statement; otherwise the same random sequence could give different hills.
        int column = RShellRandomInt(n);
        int row = RShellRandomInt(m);
        int radius = RShellRandomInt(20) + 12;
        float height = RShellRandomFloat(0.1f) + 0.1f;
        AddBump(column, row, radius, height, v);
    }
    for (int h = 0; h < 2000; h++)
    {
        int column = RShellRandomInt(n);
        int row = RShellRandomInt(m);
        int radius = RShellRandomInt(5) + 2;
        float height = RShellRandomSigned(0.6f);
        AddBump(column, row, radius, height, v);
    }

    m_Matrix.SetIdentity();
    level->FloodFromBorder();
    // Follows the bumps, which would otherwise push the ground up under the squares again.
    Flatten(v);
    ComputeNormals(v);
    // The lighting is given the mesh and not the locked pointer, so the lock is released for it
    // and taken again afterwards.
    Unlock(locked);

    // The cosine of a quarter turn is zero, so the light comes along x and downwards with
    // practically no z part.
    cRVector light = {-40.0f, -30.0f, -40.0f * Rcos(REARTH_PI / 2.0f)};
    light.Normalise();
    ObjectProcLightVertices(grid, light, 0.4f, 1.0f, cRColour(1.0f, 1.0f, 1.0f, 1.0f), false);

    v = Lock(nullptr, &locked);
    if (!v)
        return;
    // The squares' shadows fall towards -x and -z.
    for (int a = 0; a < level->m_Width && a < RLEVEL_SIZE_MAX; a++)
        for (int b = 0; b < level->m_Depth && b < RLEVEL_SIZE_MAX; b++)
        {
            cRSquare* square = level->Square(a, b);
            if (square->IsEmpty())
                continue;
            cRVector at = square->Position();
            at.x -= 0.3f;
            at.z -= 0.3f;
            Darken(at, 2.0f, 0.7f, v);
        }
    // The river darkens its banks by capping, so it works on the lit and shadowed colours; its bed
    // must also be in place before heights are smoothed.
    AddRiver(v);
    for (int i = 0; i < grid->m_BufferVertexCount; i++)
    {
        cRColour32 c;
        memcpy(&c, &v[i].m_Colour, sizeof c);
        // The same limit as in FadeVertex, tested first to save writing back vertices that would
        // not change.
        if (Position(v[i]).Length() <= REARTH_RIM)
            continue;
        FadeVertex(Position(v[i]), &c);
        memcpy(&v[i].m_Colour, &c, sizeof c);
    }
    // Softens the steps left by the flattened squares and the carved bed.
    Smooth(v);
    Unlock(locked);

    // Called after the unlock because it takes its own lock. It relies on the points AddRiver has
    // just stored.
    if (m_Links.m_Scenery)
        TintRiverBanks(m_Links.m_Scenery->m_UpgradeInfo[cOrbInfo::ConvertItemToOrb(RITEM_RIVER)].m_Model);

    // Shifts the ground by a quarter of a 0.25 cell and puts it 0.003 below the level's ground
    // height. Both halves need the same matrix, as they draw parts of one surface and would
    // otherwise part at the seam.
    m_GridNode.m_Matrix.SetIdentity();
    m_GridNode.m_Matrix.m[12] = -0.0625f;
    m_GridNode.m_Matrix.m[13] = level->m_GroundHeight - 0.003f;
    m_GridNode.m_Matrix.m[14] = 0.0625f;
    m_FirstHalfNode.m_Matrix = m_GridNode.m_Matrix;
    m_SecondHalfNode.m_Matrix = m_GridNode.m_Matrix;

    v = Lock(nullptr, &locked);
    if (v)
    {
        MapTexture(v);
        Unlock(locked);
    }
    // Without it the halves would keep the vertices they were built with until the first cull.
    SplitStrip();
}

void cREarth::Flatten(cGDXVertex* v)
{
    // Presses the grid level and black under each square that is not empty, taking squares as one
    // unit wide and one unit apart, counted from the position of square 0, 0.
    cRLevel* level = m_Links.m_Level;
    const cRObject* grid = Grid();
    const int n = grid->m_GridColumns;
    const int m = grid->m_GridRows;
    const float cellX = (grid->m_BoxMax.x - grid->m_BoxMin.x) / (float)n;
    const float cellZ = (grid->m_BoxMax.z - grid->m_BoxMin.z) / (float)m;
    const cRVector origin = level->Square(0, 0)->Position();
    auto clamp = [](int value, int top) { return value < 0 ? 0 : value > top ? top : value; };
    for (int a = 0; a < level->m_Width && a < RLEVEL_SIZE_MAX; a++)
        for (int b = 0; b < level->m_Depth && b < RLEVEL_SIZE_MAX; b++)
        {
            if (level->Square(a, b)->IsEmpty())
                continue;
            const float cx = origin.x + (float)a, cz = origin.z + (float)b;
            // With 0.25 cells and a box from -26, a square centred on x = 0 covers columns 102 to
            // 106. Both ends are included, so neighbouring squares share a border column and no
            // gap stays between them. The clamp keeps squares near the edge from indexing outside
            // the grid.
            const int i0 = clamp((int)((cx - 0.5f - grid->m_BoxMin.x) / cellX), n);
            const int i1 = clamp((int)((cx + 0.5f - grid->m_BoxMin.x) / cellX), n);
            const int k0 = clamp((int)((cz - 0.5f - grid->m_BoxMin.z) / cellZ), m);
            const int k1 = clamp((int)((cz + 0.5f - grid->m_BoxMin.z) / cellZ), m);
            for (int k = k0; k <= k1; k++)
                for (int i = i0; i <= i1; i++)
                {
                    cGDXVertex& vertex = v[i + k * (n + 1)];
                    vertex.y = REARTH_FLAT_HEIGHT;
                    vertex.m_Colour = 0xFF000000u;
                }
        }
}

void cREarth::ComputeNormals(cGDXVertex* v)
{
    cRObject* grid = Grid();
    if (!grid->m_Normals)
        return;
    const int n = grid->m_GridColumns;
    const int m = grid->m_GridRows;
    const int stride = n + 1;
    // The quadrants round a vertex, each by its two edges: +z × +x points up on flat ground.
    const int quadrants[4][4] = {{0, 1, 1, 0}, {-1, 0, 0, 1}, {0, -1, -1, 0}, {1, 0, 0, -1}};
    for (int k = 0; k <= m; k++)
        for (int i = 0; i <= n; i++)
        {
            const cRVector p = Position(v[i + k * stride]);
            cRVector sum = {0.0f, 0.0f, 0.0f};
            for (const int* q : quadrants)
            {
                const int ai = i + q[0], ak = k + q[1], bi = i + q[2], bk = k + q[3];
                // Vertices on the edge use the quadrants that exist: two along a side, one at a
                // corner.
                if (ai < 0 || ai > n || ak < 0 || ak > m || bi < 0 || bi > n || bk < 0 || bk > m)
                    continue;
                cRVector ea = Position(v[ai + ak * stride]).Vector3Add(p.Vector3Scale(-1.0f));
                cRVector eb = Position(v[bi + bk * stride]).Vector3Add(p.Vector3Scale(-1.0f));
                cRVector normal;
                normal.Cross(ea, eb);
                // Made unit length before adding, so a steep quadrant counts no more than a flat
                // one.
                normal.Normalise();
                sum = sum.Vector3Add(normal);
            }
            sum.Normalise();
            grid->m_Normals[i + k * stride] = sum;
        }
}

void cREarth::Smooth(cGDXVertex* v)
{
    const cRObject* grid = Grid();
    const int n = grid->m_GridColumns;
    const int m = grid->m_GridRows;
    const int s = n + 1;
    // The first row and column and the last two of each keep their heights, so the neighbours read
    // below always exist.
    for (int k = 1; k <= m - 2; k++)
        for (int i = 1; i <= n - 2; i++)
        {
            const int c = i + k * s;
            const float around = v[c - 1].y + v[c + 1].y + v[c - s].y + v[c + s].y + v[c - s - 1].y + v[c - s + 1].y +
                                 v[c + s - 1].y + v[c + s + 1].y;
            // Half the weight is the vertex's own and half its eight neighbours', so level ground
            // keeps its height. The pass works in place: neighbours to the left and in the row
            // before have been smoothed already, so the scan order is part of the result.
            v[c].y = (8.0f * v[c].y + around) / 16.0f;
        }
}

void cREarth::MapTexture(cGDXVertex* v)
{
    const cRObject* grid = Grid();
    const int n = grid->m_GridColumns;
    const int m = grid->m_GridRows;
    const int s = n + 1;
    // Length along the surface, with height counted at a quarter, so that slopes stretch the
    // picture less than flat spacing would but don't use it up at full length.
    auto step = [](const cGDXVertex& a, const cGDXVertex& b) {
        cRVector d = {b.x - a.x, (b.y - a.y) * 0.25f, b.z - a.z};
        return d.Length();
    };
    // u along each column, v along each row, in proportion to the length walked.
    for (int i = 0; i <= n; i++)
    {
        // The first loop finds the whole length and the second hands out shares of it, so each
        // line runs from 0 to 4 whatever its hills. On even ground the middle vertex gets 2.
        float total = 0.0f;
        for (int k = 1; k <= m; k++)
            total += step(v[i + (k - 1) * s], v[i + k * s]);
        float walked = 0.0f;
        v[i].u = 0.0f;
        for (int k = 1; k <= m; k++)
        {
            walked += step(v[i + (k - 1) * s], v[i + k * s]);
            v[i + k * s].u = total > 0.0f ? 4.0f * walked / total : 0.0f;
        }
    }
    for (int k = 0; k <= m; k++)
    {
        float total = 0.0f;
        for (int i = 1; i <= n; i++)
            total += step(v[i - 1 + k * s], v[i + k * s]);
        float walked = 0.0f;
        v[k * s].v = 0.0f;
        for (int i = 1; i <= n; i++)
        {
            walked += step(v[i - 1 + k * s], v[i + k * s]);
            v[i + k * s].v = total > 0.0f ? 4.0f * walked / total : 0.0f;
        }
    }
    // A swirl about the centre.
    float swirl = RShellRandomFloat(60.0f) + 40.0f;
    if (RShellRandomInt(2) == 1)
        swirl = -swirl;
    const float turn = RShellRandomSigned(REARTH_PI);
    for (int i = 0; i < grid->m_BufferVertexCount; i++)
    {
        // The angle grows with distance from the centre, which twists the picture instead of just
        // turning it. At 26 units with a swirl of 40 it gains 0.65 × pi, or 117 degrees.
        const float a = Rsqrt(v[i].x * v[i].x + v[i].z * v[i].z) * REARTH_PI / swirl + turn;
        const float sa = Rsin(a), ca = Rcos(a);
        // Both old values are read first, since each new one needs both. The pivot 2, 2 is the
        // middle of the 0 to 4 range.
        const float u = v[i].u, w = v[i].v;
        v[i].u = 2.0f + ca * (w - 2.0f) + sa * (u - 2.0f);
        v[i].v = 2.0f + ca * (u - 2.0f) - sa * (w - 2.0f);
    }
}

// --- the river -----------------------------------------------------------------------------

void cREarth::StoreRiverPoint(int column, int row, const cRColour32& colour, const cRVector& position, float across)
{
    // m_RiverMap gives the index of a vertex's point in m_River, or -1 for none; AddRiver resets
    // it before the walk.
    const int index = column + row * (Grid()->m_GridColumns + 1);
    const int known = m_RiverMap[index];
    if (known >= 0)
    {
        // One point per vertex: the deeper bed wins.
        if (position.y < m_River[known].m_Position.y)
            m_River[known].m_Position.y = position.y;
        return;
    }
    // There is no check for room here: AddRiver ends the walk as soon as the count reaches
    // RIVERDATA_MAX.
    cRRiverPoint& point = m_River[m_RiverCount];
    point.m_Column = column;
    point.m_Row = row;
    point.m_Colour = colour;
    point.m_Position = position;
    point.m_Across = across;
    m_RiverMap[index] = m_RiverCount++;
}

// Walks a wandering line in from a random corner of the grid. Each step stores a cross-section of
// bed points, and at intervals the middle adds a pair of vertices to the water surface and perhaps
// a ripple. The ground itself is changed after the walk, so the heights read on the way are still
// those from before the river.
void cREarth::AddRiver(cGDXVertex* v)
{
    const cRObject* grid = Grid();
    cRScenery* scenery = m_Links.m_Scenery;
    cRLevel* level = m_Links.m_Level;
    const int corner = RShellRandomInt(4);
    // Corner 1 is at maximum x, 2 at maximum z, 3 at both and 0 at neither; the step is mirrored
    // with it so that the walk starts inwards.
    const bool mirrorX = corner == 1 || corner == 3;
    const bool mirrorZ = corner == 2 || corner == 3;
    cRVector position = {mirrorX ? grid->m_BoxMax.x : grid->m_BoxMin.x, -1.0f,
                         mirrorZ ? grid->m_BoxMax.z : grid->m_BoxMin.z};
    cRVector step = {mirrorX ? -0.05f : 0.05f, 0.0f, mirrorZ ? -0.05f : 0.05f};
    float heading = 0.0f;
    m_RiverCount = 0;
    for (int i = 0; i < grid->m_BufferVertexCount; i++)
        m_RiverMap[i] = -1;

    cRObject* river = scenery ? scenery->RiverMesh() : nullptr;
    cGDXVertex* surface = nullptr;
    int segmentRoom = 0;
    if (river && river->m_VertexBuffer)
    {
        void* data = nullptr;
        if (!DX_FAILED(river->m_VertexBuffer->Lock(&data)) && data)
        {
            surface = static_cast<cGDXVertex*>(data);
            segmentRoom = river->m_GridRows;
            // A segment takes two vertices, so the limit keeps the writes below inside the buffer
            // even when the mesh claims more rows.
            if (segmentRoom * 2 > river->m_BufferVertexCount)
                segmentRoom = river->m_BufferVertexCount / 2;
        }
    }
    int segments = 0;
    cRVector lastMiddle = {0.0f, 0.0f, 0.0f};
    const float reach = 3.0f;
    bool full = false;

    // Ends after REARTH_RIVER_STEPS steps, on passing 3 units beyond the box, or when the point
    // store is full.
    for (int walked = 0; walked < REARTH_RIVER_STEPS && !full; walked++)
    {
        if (position.x < grid->m_BoxMin.x - reach || position.x > grid->m_BoxMax.x + reach ||
            position.z < grid->m_BoxMin.z - reach || position.z > grid->m_BoxMax.z + reach)
            break;
        position = position.Vector3Add(step);
        cRVector along = step;
        along.Normalise();
        cRVector across;
        across.Cross(along, cRVector{0.0f, 1.0f, 0.0f});
        // Measured from the middle to one bank: the sine moves it between 1.0 and 2.2, so the
        // river widens and narrows as heading grows.
        const float width = (Rsin(heading) * 0.3f + 0.8f) * 2.0f;

        for (int j = 0; j <= 16; j++)
        {
            // Seventeen points from bank to bank: depth is 0 at j = 0 and 16 and -1 at j = 8.
            const float depth = -Rsin((float)j * REARTH_PI / 16.0f);
            cRVector p = position.Vector3Add(across.Vector3Scale(((float)j / 8.0f - 1.0f) * width));
            cRVector probe = p;
            int column, row;
            const bool onGrid = GridIndexAt(probe, &column, &row);
            cRVector ground = p;
            InterpolatedHeightAt(ground, nullptr, v, nullptr);
            // Ground above 0 is ignored, so the river cuts through hills instead of climbing them:
            // in the middle, ground at 0.3 gives -1, ground at -0.5 gives -1.5.
            p.y = depth + (ground.y < 0.0f ? ground.y : 0.0f);
            cRColour32 colour;
            colour.b = 255;
            colour.g = colour.r = (uint8_t)lrintf((1.0f + depth) * 255.0f);
            colour.a = 255;
            // A point off the grid lies on no vertex: there is nothing to carve.
            if (onGrid)
            {
                StoreRiverPoint(column, row, colour, p, (float)j / 16.0f);
                // The store is full: the river ends here.
                if (m_RiverCount >= RIVERDATA_MAX)
                {
                    RShellError("RIVERDATA_MAX overflow");
                    full = true;
                    break;
                }
            }
            // Ripples and water surface are made from the middle point alone.
            if (j != 8)
                continue;

            const int chance = RShellRandomInt(12);
            if (chance == 0 && p.LengthXZ() < REARTH_RIM && scenery)
            {
                cRSceneryItem* ripple = scenery->AddItem(p, RITEM_RIPPLE);
                if (ripple)
                {
                    ripple->m_Matrix.LookAlong(step);
                    ripple->m_Scale = 2.0f;
                    ripple->m_Phase = RShellRandomFloat(REARTH_PI);
                    ripple->m_PhaseStep = 0.004166667f;
                    // Set after LookAlong and 0.04 above the water, whose surface lies 0.6 over
                    // the bed.
                    ripple->m_Matrix.m[13] = p.y + 0.64f;
                }
            }
            cRVector gap = p.Vector3Add(lastMiddle.Vector3Scale(-1.0f));
            // The first pair is placed at once, later ones after more than 0.8 from the last. A
            // step is about 0.07 long, so on an even bed that is every twelfth step.
            if (surface && segments < segmentRoom && (segments == 0 || gap.Length() > 0.8f))
            {
                const cRVector side = across.Vector3Scale(width * 0.7f);
                for (int e = 0; e < 2; e++)
                {
                    cGDXVertex& out = surface[segments * 2 + e];
                    // The water reaches 0.7 of the way from the middle to each bank. With the bed
                    // at -1 its height is -0.4.
                    cRVector at = e == 0 ? p.Vector3Add(side) : p.Vector3Add(side.Vector3Scale(-1.0f));
                    out.x = at.x;
                    out.y = p.y + 0.6f;
                    out.z = at.z;
                    cRColour32 white;
                    white.SetWhite();
                    FadeVertex({out.x, out.y, out.z}, &white);
                    memcpy(&out.m_Colour, &white, sizeof white);
                    out.u = (float)(segments + e) / 24.0f;
                    out.v = (float)e;
                }
                if (scenery)
                    scenery->AddCircle(p, 2.0f);
                lastMiddle = p;
                segments++;
            }
        }

        heading += RShellRandomFloat(REARTH_PI / 32.0f);
        // A level whose ShopOrb is not 0 gets the smaller turn and so a straighter river.
        const float turn = RShellRandomSigned(level && level->ShopOrb() != 0 ? 0.0189f : 0.0476f);
        const float c = Rcos(turn), s = Rsin(turn);
        // Turning the step about the vertical keeps its length, so points stay evenly spaced
        // however the river bends.
        step = {step.x * c + step.z * s, 0.0f, step.z * c - step.x * s};
    }

    RShellLog("River Index %i\n", m_RiverCount);
    if (river)
    {
        // Two vertices per segment form a strip: 10 segments give 18 triangles. Fewer than two
        // segments give 0, which also clears a count left by an earlier river.
        const int triangles = 2 * segments - 2;
        if (river->m_GroupPrimitives && river->m_GroupCount > 0)
            river->m_GroupPrimitives[0] = triangles > 0 ? triangles : 0;
    }

    cRColour32 white;
    white.SetWhite();
    for (int i = 0; i < m_RiverCount; i++)
    {
        cRRiverPoint& point = m_River[i];
        point.m_Colour = white;
        // White leaves the colour to Darken and sets the bed height alone. Darken then caps the
        // surroundings with a strength from 0.7 at one bank to 0.53 at the other, so one side
        // looks deeper in shadow.
        SetHeightDarken(point.m_Position, white, v);
        Darken(point.m_Position, 0.4f, 0.7f - point.m_Across * 0.17f, v);
    }
    if (surface)
        river->m_VertexBuffer->Unlock();
}

void cREarth::TintRiverBanks(int variant)
{
    // Recolours the river's vertices by handing their brightest and darkest channels out anew. As
    // each vertex has one stored point, none is tinted twice.
    bool locked = false;
    cGDXVertex* v = Lock(nullptr, &locked);
    if (!v)
        return;
    for (int i = 0; i < m_RiverCount; i++)
    {
        // A copy, because HeightAt overwrites the height of the point it is given.
        cRVector at = m_River[i].m_Position;
        cRColour32 c;
        if (!HeightAt(at, nullptr, v, &c))
            continue;
        // For red 200, green 120 and blue 90, hi is 200 and lo is 90, and variant 1 gives 90, 200,
        // 90. A grey vertex has equal ends and stays grey.
        const uint8_t hi = c.b > c.g ? (c.b > c.r ? c.b : c.r) : (c.g > c.r ? c.g : c.r);
        const uint8_t lo = c.b < c.g ? (c.b < c.r ? c.b : c.r) : (c.g < c.r ? c.g : c.r);
        // (red, green, blue) by variant.
        const uint8_t looks[6][3] = {{hi, lo, lo}, {lo, hi, lo}, {lo, lo, hi}, {hi, hi, lo}, {hi, lo, hi}, {lo, hi, hi}};
        // A variant outside 0 to 5 leaves the banks as they are and keeps the table from being
        // read out of range.
        if (variant < 0 || variant >= 6)
            continue;
        c.r = looks[variant][0];
        c.g = looks[variant][1];
        c.b = looks[variant][2];
        SetColourAt(m_River[i].m_Position, c, v);
    }
    Unlock(locked);
}
