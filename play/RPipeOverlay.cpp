// The pipe overlay: cutting the squares' side templates into pipe points, their mesh and
// the fade.

#include "play/RPipeOverlay.h"

#include "gdx/RObject.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"

#define RPIPE_EASE 0.03f
#define RPIPE_OUT 0.05f           // a fading overlay below this is gone
#define RPIPE_REARMED_ALPHA 0.5f
#define RPIPE_SHOWN_ALPHA 0.7f
#define RPIPE_MESH_FLAGS (ROBJECT_NO_CULL | ROBJECT_NO_DEPTH_WRITE | ROBJECT_WHOLE | ROBJECT_NO_FOG)

namespace
{
    // A walk along a template's polyline: the node and how far past it.
    struct cRWalk
    {
        const cRPathTemplate* m_Template;
        int m_Node;
        float m_Along;

        // The point reached after going length further; past the last node the remainder
        // runs on along the last segment's direction.
        cRVector Advance(float length)
        {
            const cRPathTemplate& t = *m_Template;
            m_Along += length;
            while (m_Node < t.m_Count - 2 && m_Along > t.m_Nodes[m_Node].m_Length)
            {
                m_Along -= t.m_Nodes[m_Node].m_Length;
                m_Node++;
            }
            if (t.m_Count < 2)
                return t.m_Nodes[0].m_Point;
            const cRPathNode& node = t.m_Nodes[m_Node];
            return node.m_Point.Vector3Add(node.m_Direction.Vector3Scale(m_Along));
        }
    };
}

cRPipeOverlay::cRPipeOverlay() : m_Count(0), m_Options(nullptr)
{
    RShellClearMemory(m_Points, sizeof m_Points);
    Reset();
}

void cRPipeOverlay::Reset()
{
    // Past the count every point is still clear: clearing only those in use leaves the
    // pages no level's pipes reached unbacked.
    for (int n = 0; n < m_Count; n++)
        m_Points[n] = {};
    m_Count = 0;
    m_Thickness = RPIPE_THICKNESS;
    m_Pieces = RPIPE_PIECES;
    m_HeightOffset = RPIPE_HEIGHT;
    m_Alpha = m_TargetAlpha = 0.0f;
    m_State = RPIPE_HIDDEN;
}

void cRPipeOverlay::Build(cRLevel& level)
{
    Reset();
    bool tooLong = false;
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            cRSquare& square = *level.Square(x, y);
            // A square outside every network keeps an empty range, not one of another level.
            square.m_FirstPipePoint = square.m_EndPipePoint = m_Count;
            if (square.m_Network == -1)
                continue;
            cRVector origin = square.Position();
            origin.y += square.m_Height * 0.5f;
            for (int side = 0; side < RSQUARE_SIDES; side++)
            {
                const cRPathTemplate* path = square.m_PathSegments[side];
                if (!path || path->m_Count < 1)
                    continue;
                int opposite = RSQUARE_SIDES - 1 - side;
                int kept = m_Pieces;
                if (square.m_Fences[side])
                {
                    // A fenced side ends short of its fence, and shows nothing when the
                    // Glimmet could not come back the other way either.
                    if (square.m_Fences[opposite] || !square.m_PathSegments[opposite])
                        continue;
                    kept = m_Pieces - 1;
                }
                cRWalk walk = {path, 0, 0.0f};
                float piece = path->m_Length / float(m_Pieces);
                cRVector from = path->m_Nodes[0].m_Point;
                for (int k = 0; k < kept; k++)
                {
                    cRVector to = walk.Advance(piece);
                    if (m_Count >= RPIPE_POINTS)
                    {
                        if (!tooLong)
                            RShellError("Pipe too long");
                        tooLong = true;
                        break;
                    }
                    cRPipePoint& point = m_Points[m_Count++];
                    point.m_Type = k == 0 ? RPIPE_FIRST : k == m_Pieces - 1 ? RPIPE_LAST : RPIPE_MIDDLE;
                    point.m_Start = origin.Vector3Add(from);
                    point.m_End = origin.Vector3Add(to);
                    point.m_Square = &square;
                    point.m_Side = side;
                    from = to;
                }
            }
            square.m_EndPipePoint = m_Count;
        }
    BuildMesh(level);
}

// One flat quad along every piece, the overlay's thickness wide and its height offset low.
void cRPipeOverlay::BuildMesh(cRLevel& level)
{
    cRObject* mesh = m_Object;
    if (!mesh || m_Count == 0)
        return;
    mesh->AllocVertices(RPIPE_POINTS * 4);
    mesh->AllocFaceQuads(RPIPE_POINTS);
    mesh->m_Flags |= RPIPE_MESH_FLAGS;
    float half = m_Thickness * 0.5f;
    for (int n = 0; n < m_Count; n++)
    {
        const cRPipePoint& point = m_Points[n];
        cRVector along = point.m_End.Vector3Add(point.m_Start.Vector3Scale(-1.0f));
        cRVector across = {along.z, 0.0f, -along.x};
        if (across.Normalise() == 0.0f)
            across = {half, 0.0f, 0.0f};
        else
            across = across.Vector3Scale(half);
        cRVector* v = &mesh->m_Vertices[n * 4];
        const cRVector ends[2] = {{point.m_Start.x, point.m_Start.y + m_HeightOffset, point.m_Start.z},
                                  {point.m_End.x, point.m_End.y + m_HeightOffset, point.m_End.z}};
        v[0] = ends[0].Vector3Add(across);
        v[1] = ends[1].Vector3Add(across);
        v[2] = ends[1].Vector3Add(across.Vector3Scale(-1.0f));
        v[3] = ends[0].Vector3Add(across.Vector3Scale(-1.0f));
        FaceQuad& face = mesh->m_Faces[n];
        face = {};
        for (int c = 0; c < 4; c++)
        {
            face.m_Index[c] = uint16_t(n * 4 + c);
            mesh->m_Colours[n * 4 + c].SetWhite();
        }
    }
    mesh->m_VertexCount = m_Count * 4;
    mesh->m_FaceCount = m_Count;
    mesh->GroupFacesByTexture();
    mesh->ComputeBounds();
    level.m_Host->UploadMesh(mesh);
}

void cRPipeOverlay::Show(bool shown)
{
    if (shown)
        m_Flags |= RBOD_ACTIVE;
    else
        m_Flags &= ~RBOD_ACTIVE;
}

void cRPipeOverlay::Process()
{
    bool paths = m_Options && (*m_Options & RPIPE_OPTION);
    switch (m_State)
    {
    case RPIPE_HIDDEN:
        Show(false);
        if (paths)
        {
            m_State = RPIPE_SHOWN;
            m_TargetAlpha = RPIPE_REARMED_ALPHA;
            Show(true);
        }
        break;
    case RPIPE_FADING_OUT:
        m_Alpha += (m_TargetAlpha - m_Alpha) * RPIPE_EASE;
        if (m_Alpha <= RPIPE_OUT)
        {
            m_Alpha = 0.0f;
            m_State = RPIPE_HIDDEN;
            Show(false);
        }
        if (paths)
        {
            m_State = RPIPE_SHOWN;
            m_TargetAlpha = RPIPE_SHOWN_ALPHA;
            Show(true);
        }
        break;
    case RPIPE_SHOWN:
        Show(true);
        m_Alpha += (m_TargetAlpha - m_Alpha) * RPIPE_EASE;
        if (!paths)
        {
            m_State = RPIPE_FADING_OUT;
            m_TargetAlpha = 0.0f;
        }
        break;
    case RPIPE_OFF: Show(false); break;
    case RPIPE_REARM:
        // The paths show after every level intro, whatever the setting; leaving the options
        // screen puts the setting back and they fade out, to stay out.
        if (m_Options)
            *m_Options |= RPIPE_OPTION;
        m_State = RPIPE_HIDDEN;
        break;
    default: break;
    }
    m_Colour.a = m_Alpha;
}
