/*
 * Builds the flat pictures laid over a square, and the glass cover, by filling an object's
 * vertices and faces in place. The one-quad shapes start from BuildQuad, which returns a reference
 * into the object's face array; the caller then sets that face's UVs and may move one edge up or
 * down. The edge tables rest on BuildQuad's vertex order, so the two must change together.
 */
#include "geometry/ObjectProcMarkers.h"

#include "gdx/G0.h"
#include "gdx/RObject.h"
#include "geometry/ObjectProc.h"
#include "shell/RLog.h"

namespace
{
    // Turns of the arrow picture by first side (rows) and second side (columns); -1 has no
    // turn and is reported.
    const int ARROW_TURNS[6][5] = {
        {-1, 0, 3, 0, 0}, {0, -1, 1, 1, 1}, {3, 3, -1, 2, 3}, {2, 1, 2, -1, 2}, {0, 1, 3, 2, 0}, {2, 3, 1, 0, 0},
    };

    // The values index EDGE_VERTICES and the array in OppositeEdge, so this order and both arrays
    // belong together.
    enum
    {
        EDGE_NONE = -1,
        EDGE_PLUS_Z,
        EDGE_MINUS_Z,
        EDGE_PLUS_X,
        EDGE_MINUS_X
    };
    const int EDGE_VERTICES[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};

    // The edge a rising piece lifts; a falling one lifts the opposite edge.
    int RisingEdge(int first, int second)
    {
        switch (first)
        {
        case 0:
            return EDGE_MINUS_Z;
        case 1:
            return EDGE_MINUS_X;
        case 2:
            return EDGE_PLUS_X;
        case 3:
            return EDGE_PLUS_Z;
        case 4:
        // From sides 4 and 5 the second side decides: second 1 lifts the +x edge. Second 4 has no
        // edge, so a sloped piece from 4 to 4 is reported although its flat form has a turn of 0.
        case 5:
        {
            const int edges[4] = {EDGE_PLUS_Z, EDGE_PLUS_X, EDGE_MINUS_X, EDGE_MINUS_Z};
            return second >= 0 && second < 4 ? edges[second] : EDGE_NONE;
        }
        default:
            return EDGE_NONE;
        }
    }

    int OppositeEdge(int edge)
    {
        const int opposite[4] = {EDGE_MINUS_Z, EDGE_PLUS_Z, EDGE_MINUS_X, EDGE_PLUS_X};
        return edge == EDGE_NONE ? EDGE_NONE : opposite[edge];
    }

    // The common quad at height y, half-width h, white, one face (0, 1, 3, 2).
    FaceQuad& BuildQuad(cRObject* object, const char* texture, float y, float h)
    {
        cRTexture* entry = ObjectProcTexture(texture);
        object->AllocVertices(4);
        object->AllocFaceQuads(1);
        object->AllocColours();
        const cRVector at[4] = {{h, y, h}, {-h, y, h}, {h, y, -h}, {-h, y, -h}};
        for (int i = 0; i < 4; i++)
            object->m_Vertices[i] = at[i];
        // Corners run round the rim, so vertex 3 comes before 2; UV arguments follow this order.
        ObjectProcSetFace(&object->m_Faces[0], 0, 1, 3, 2, entry);
        return object->m_Faces[0];
    }

    // Each corner takes u = x + 0.5, v = z + 0.5 of its vertex.
    void MapFromAbove(const cRObject* object, FaceQuad& face)
    {
        for (int k = 0; k < 4; k++)
        {
            const cRVector& v = object->m_Vertices[face.m_Index[k]];
            face.m_UV[k][0] = v.x + 0.5f;
            face.m_UV[k][1] = v.z + 0.5f;
        }
    }
}

void ObjectProcHomeDecal(cRObject* object, const char* texture, float size)
{
    FaceQuad& face = BuildQuad(object, texture, 0.01f, size / 2.0f);
    ObjectProcSetUVs(&face, 0.1f, 0.1f, 0.9f, 0.1f, 0.9f, 0.9f, 0.1f, 0.9f);
    object->m_Flags |= ROBJECT_ALPHA_ONLY;
}

// Turn and lift are worked out apart, so a pair can fail one and still get the other. For sides 0
// and 2 with slope 1 the table gives 3 turns and RisingEdge the -z edge, so vertices 2 and 3 go
// from 0.03 to 0.53; slope 2 lifts 0 and 1 instead.
void ObjectProcPathArrow(cRObject* object, int firstSide, int secondSide, int slope, const char* texture)
{
    FaceQuad& face = BuildQuad(object, texture, 0.03f, 0.5f);
    ObjectProcSetUVs(&face, 0, 1, 1, 1, 1, 0, 0, 0);

    int turns = -1;
    if (secondSide >= 0 && secondSide < 5)
    {
        if (firstSide >= 0 && firstSide < 6)
            turns = ARROW_TURNS[firstSide][secondSide];
        else if (firstSide > 5 && secondSide == 4)
            turns = 0;
    }
    if (turns < 0)
        RShellError("Object proc error in Path");
    // A reported pair still has -1 here, so the loop does not run and the picture stays unturned.
    for (int i = 0; i < turns; i++)
        face.RotateUVs();

    if (slope != 1 && slope != 2)
        return;
    int edge = firstSide < 0 ? EDGE_NONE : RisingEdge(firstSide, secondSide);
    if (slope == 2)
        edge = OppositeEdge(edge);
    if (edge == EDGE_NONE)
    {
        RShellError(slope == 1 ? "Object proc error in RPLEVEL_UP" : "Object proc error in RPLEVEL_DOWN");
        return;
    }
    for (int k = 0; k < 2; k++)
        object->m_Vertices[EDGE_VERTICES[edge][k]].y += 0.5f;
}

void ObjectProcSightQuad(cRObject* object, const char* texture, int type)
{
    FaceQuad& face = BuildQuad(object, texture, 0.6f, 0.5f);
    const int lowered[5] = {EDGE_NONE, EDGE_PLUS_Z, EDGE_MINUS_Z, EDGE_PLUS_X, EDGE_MINUS_X};
    int edge = type >= 1 && type <= 4 ? lowered[type] : EDGE_NONE;
    if (edge != EDGE_NONE)
        for (int k = 0; k < 2; k++)
            object->m_Vertices[EDGE_VERTICES[edge][k]].y = 0.1f;
    // The mapping reads only x and z, so a lowered edge keeps the UVs of a flat quad: vertex 0
    // gets (1, 1), vertex 3 (0, 0).
    MapFromAbove(object, face);
}

void ObjectProcAreaQuad(cRObject* object, const char* texture)
{
    FaceQuad& face = BuildQuad(object, texture, 0.4f, 0.5f);
    ObjectProcSetUVs(&face, 0, 1, 1, 1, 1, 0, 0, 0);
    // Without the tint shader the area is drawn faint instead.
    if (!GDX.m_PixelShaders)
        for (int i = 0; i < 4; i++)
            object->m_Colours[i].a = 102;
}

void ObjectProcGlassRoof(cRObject* object, const char* texture)
{
    cRTexture* entry = ObjectProcTexture(texture);
    object->AllocVertices(5);
    object->AllocFaceQuads(2);
    object->AllocColours();
    const cRVector at[5] = {{0.5f, 1.13f, 0.5f}, {-0.5f, 1.13f, 0.5f}, {0.5f, 1.13f, -0.5f}, {-0.5f, 1.13f, -0.5f},
                            {0.0f, 1.23f, 0.0f}};
    for (int i = 0; i < 5; i++)
        object->m_Vertices[i] = at[i];
    // Each face starts at the apex: 2, 0, 1 cover the +x and +z slopes, 1, 3, 2 the -x and -z
    // ones. The apex maps to (0.5, 0.5), the middle of the picture.
    ObjectProcSetFace(&object->m_Faces[0], 4, 2, 0, 1, entry);
    ObjectProcSetFace(&object->m_Faces[1], 4, 1, 3, 2, entry);
    MapFromAbove(object, object->m_Faces[0]);
    MapFromAbove(object, object->m_Faces[1]);
}
