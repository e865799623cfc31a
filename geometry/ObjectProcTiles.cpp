/*
 * Builds the top and side meshes of a level square. BuildBase lays out the common mesh, the top
 * functions give it heights, greys and UVs, and the corner, wall piece and ramp functions then
 * move chosen vertices by index. ObjectProcTile picks the combination for a kind and hides the
 * object that kind does not use. The index tables hold only while BuildBase keeps its vertex
 * order.
 */
#include "geometry/ObjectProcTiles.h"

#include "gdx/RObject.h"
#include "geometry/ObjectProc.h"

namespace
{
    const int BASE_FACES[5][4] = {{0, 1, 5, 4}, {0, 4, 6, 2}, {4, 5, 7, 6}, {5, 1, 3, 7}, {6, 7, 3, 2}};
    const float FLOOR_GREYS[8] = {0.4f, 0.4f, 0.4f, 0.4f, 0.8f, 0.7f, 0.7f, 0.7f};
    const float WALL_GREYS[8] = {0.2f, 0.3f, 0.4f, 0.5f, 1.0f, 0.75f, 0.75f, 0.75f};

    // Per direction, the vertices the corner modifiers move: columns 0, 2, 6 and 7 of the
    // corner table (rim corner, inner corner, the two inner corners beside it) and columns
    // 0 and 2 of the floor-corner table (inner corner, rim corner).
    const int WALL_CORNER[4][4] = {{0, 4, 6, 5}, {1, 5, 4, 7}, {3, 7, 6, 5}, {2, 6, 4, 7}};
    const int FLOOR_CORNER[4][2] = {{7, 3}, {6, 2}, {4, 0}, {5, 1}};
    // Turn about y per direction: d 1 leaves the ramp rising towards +x, d 2 turns it half round
    // towards -x, and 0 and 3 are the quarter turns between.
    const float RAMP_TURNS[4] = {4.712389f, 0.0f, OBJECTPROC_PI, 1.5707964f};

    float Sign(float t)
    {
        return t > 0.0f ? 1.0f : t < 0.0f ? -1.0f : 0.0f;
    }

    // Moves a vertex to (s sgn(x), y, s sgn(z)).
    void PullTo(cRVector& v, float s)
    {
        // A negative s carries the vertex across the middle: (0.5, 0.5) with s -0.2 ends at (-0.2,
        // -0.2).
        v.x = s * Sign(v.x);
        v.z = s * Sign(v.z);
    }

    // The 8-vertex, 5-face layout at rim height r and inner height c, greys set; the UVs
    // come later from ObjectProcPlanarUV.
    void BuildBase(cRObject* object, float r, float c, const float* greys, const char* texture)
    {
        cRTexture* entry = ObjectProcTexture(texture);
        object->AllocVertices(8);
        object->AllocFaceQuads(5);
        object->AllocColours();
        const cRVector at[8] = {{0.5f, r, 0.5f},    {-0.5f, r, 0.5f},    {0.5f, r, -0.5f},    {-0.5f, r, -0.5f},
                                {0.33f, c, 0.33f}, {-0.33f, c, 0.33f}, {0.33f, c, -0.33f}, {-0.33f, c, -0.33f}};
        for (int i = 0; i < 8; i++)
        {
            object->m_Vertices[i] = at[i];
            object->m_Colours[i].SetGrey(greys[i]);
        }
        for (int f = 0; f < 5; f++)
            ObjectProcSetFace(&object->m_Faces[f], BASE_FACES[f][0], BASE_FACES[f][1], BASE_FACES[f][2],
                              BASE_FACES[f][3], entry);
        object->m_Flags |= ROBJECT_COLOURS;
    }

    bool ValidDirection(int d)
    {
        return d >= 0 && d < 4;
    }
}

void ObjectProcFloorTop(cRObject* object, const char* texture, bool atlas)
{
    BuildBase(object, -0.1f, 0.0f, FLOOR_GREYS, texture);
    ObjectProcPlanarUV(object, 1, 1, atlas);
}

void ObjectProcRaisedTop(cRObject* object, const char* texture)
{
    BuildBase(object, 0.4f, 0.5f, FLOOR_GREYS, texture);
    ObjectProcPlanarUV(object, 1, 1, true);
}

void ObjectProcWallTop(cRObject* object, const char* texture)
{
    BuildBase(object, 0.4f, 0.5f, WALL_GREYS, texture);
    cRMatrix m;
    m.SetIdentity();
    m.RotateY(0.15356f);
    m.ScaleAxes(0.618047f);
    // Set after ScaleAxes so that it replaces the height factor 0.618: the inner square rises from
    // 0.5 to 0.5 * 1.618 = 0.809 while its half-width shrinks from 0.33 to about 0.204.
    m.m[5] = 1.618f;
    for (int i = 4; i < 8; i++)
        object->m_Vertices[i].Transform(m);
    ObjectProcPlanarUV(object, 1, 1, true);
}

void ObjectProcHoleQuad(cRObject* object, const char* texture)
{
    cRTexture* entry = ObjectProcTexture(texture);
    object->AllocVertices(4);
    object->AllocFaceQuads(1);
    object->AllocColours();
    const cRVector at[4] = {{0.5f, -0.1f, 0.5f}, {-0.5f, -0.1f, 0.5f}, {0.5f, -0.1f, -0.5f}, {-0.5f, -0.1f, -0.5f}};
    for (int i = 0; i < 4; i++)
        object->m_Vertices[i] = at[i];
    ObjectProcSetFace(&object->m_Faces[0], 0, 1, 3, 2, entry);
    ObjectProcSetUVs(&object->m_Faces[0], 0, 0, 1, 0, 1, 1, 0, 1);
}

void ObjectProcFloorCorner(int d, cRObject* object, const char* texture)
{
    ObjectProcFloorTop(object, texture, true);
    if (!ValidDirection(d))
        return;
    PullTo(object->m_Vertices[FLOOR_CORNER[d][0]], 0.1f);
    PullTo(object->m_Vertices[FLOOR_CORNER[d][1]], 0.2f);
}

// Fills the corner that ObjectProcFloorCorner cuts for the same d. For d 0 rim vertex 0 crosses to
// (-0.2, -0.2), the x and z that floor vertex 3 is pulled to, so the two outlines meet. A
// direction outside 0 to 3 leaves a full raised top.
void ObjectProcWallCorner(int d, cRObject* object, const char* wall, const char*, const char*)
{
    ObjectProcRaisedTop(object, wall);
    if (!ValidDirection(d))
        return;
    // All eight heights are above 0.1 here, so the rim drops to 0.2 and the inner vertices to
    // 0.25.
    for (int i = 0; i < 8; i++)
        if (object->m_Vertices[i].y > 0.1f)
            object->m_Vertices[i].y *= 0.5f;
    const int* column = WALL_CORNER[d];
    PullTo(object->m_Vertices[column[0]], -0.2f);
    PullTo(object->m_Vertices[column[1]], -0.3f);
    // The inner vertices beside the pulled one move straight above their rim vertices, n over n -
    // 4, so the top reaches the square's edge.
    for (int k = 2; k < 4; k++)
    {
        cRVector& inner = object->m_Vertices[column[k]];
        const cRVector& rim = object->m_Vertices[column[k] - 4];
        inner.x = rim.x;
        inner.z = rim.z;
    }
    // One inner vertex stays lighter, the one towards the filled corner: 7 at 0.7 for d 0, 4 at
    // 0.8 for d 2.
    for (int k = 0; k < 4; k++)
        object->m_Colours[column[k]].SetGrey(0.4f);
    // The inner square of an odd corner splits along the other diagonal.
    if (d & 1)
        ObjectProcTurnCorners(&object->m_Faces[2], false);
}

// Draws in the corner opposite to the one ObjectProcFloorCorner cuts for the same d: for d 0 rim
// vertex 0 goes from (0.5, 0.5) to (0.333, 0.333). Heights are kept.
void ObjectProcWallPiece(int d, cRObject* object, const char* wall, const char*, const char*)
{
    ObjectProcWallTop(object, wall);
    if (!ValidDirection(d))
        return;
    for (int k = 0; k < 2; k++)
    {
        cRVector& v = object->m_Vertices[WALL_CORNER[d][k]];
        v.x *= 0.666f;
        v.z *= 0.666f;
    }
}

void ObjectProcRamp(int d, cRObject* object)
{
    if (!ValidDirection(d) || object->m_VertexCount < 8)
        return;
    cRVector* v = object->m_Vertices;
    // Even vertices lie on the +x side before the turn. On a floor top the heights then run -0.1,
    // 0.075, 0.4, 0.4 from -x to +x. The rise is added, so a second call on the same mesh would
    // add it again.
    v[0].y += 0.5f;
    v[2].y += 0.5f;
    v[4].y += 0.4f;
    v[6].y += 0.4f;
    v[5].y += 0.075f;
    v[7].y += 0.075f;
    cRMatrix turn;
    turn.SetIdentity();
    turn.RotateY(RAMP_TURNS[d]);
    ObjectProcTransformVertices(object, turn);
    // Keep the texture's edge pixels off the seams between squares.
    for (int f = 0; f < object->m_FaceCount; f++)
        for (int k = 0; k < 4; k++)
            for (int j = 0; j < 2; j++)
            {
                float& uv = object->m_Faces[f].m_UV[k][j];
                if (uv == 0.0f)
                    uv = 0.05f;
                else if (uv == 1.0f)
                    uv = 0.95f;
            }
}

void ObjectProcTile(cRObject* top, cRObject* side, int kind, const char* hole, const char* floor, const char* slide,
                    const char* ramp, const char* wall, const char* wallA, const char* wallB)
{
    // Checked first because the chain below tests only upper bounds: kind -1 would land in the
    // branch for 4 to 7, kind 24 in the last one.
    if (kind < 0 || kind >= OBJECTPROC_TILE_KINDS)
        return;
    if (kind == 0)
    {
        ObjectProcHoleQuad(top, hole);
        top->m_BlendMode = OBJECTPROC_BLEND;
        ObjectProcHide(side);
    }
    else if (kind == 1)
    {
        ObjectProcFloorTop(top, floor, true);
        ObjectProcHide(side);
    }
    else if (kind == 2)
    {
        ObjectProcFloorTop(top, slide, true);
        // Follows the build, which allocates and greys the colours this call changes.
        ObjectProcSetVertexAlpha(top, 1.0f);
        ObjectProcHide(side);
    }
    else if (kind == 3)
    {
        ObjectProcHide(top);
        ObjectProcWallTop(side, wall);
    }
    else if (kind < 8)
    {
        // From 4 on, kinds come in runs of four with the direction as offset: 6 is direction 2 for
        // both meshes, 14 the ramp with direction 2.
        ObjectProcFloorCorner(kind - 4, top, floor);
        ObjectProcWallCorner(kind - 4, side, wall, wallA, wallB);
    }
    else if (kind < 12)
    {
        ObjectProcFloorCorner(kind - 8, top, slide);
        ObjectProcSetVertexAlpha(top, 1.0f);
        ObjectProcWallCorner(kind - 8, side, wall, wallA, wallB);
    }
    else if (kind < 16)
    {
        ObjectProcFloorTop(top, ramp, false);
        ObjectProcRamp(kind - 12, top);
        ObjectProcHide(side);
    }
    else if (kind < 20)
    {
        ObjectProcHide(top);
        ObjectProcWallPiece(kind - 16, side, wall, wallA, wallB);
    }
    else
    {
        ObjectProcFloorCorner(kind - 20, top, floor);
        ObjectProcHide(side);
    }
}
