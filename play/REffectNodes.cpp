// The in-level effect nodes: stone breaks and their chunks, square markers.

#include "play/REffectNodes.h"

#include "gdx/G0.h"
#include "gdx/RObject.h"
#include "gdx/RSprite.h"
#include "level/RBall.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "play/RSpriteBurst.h"
#include "shell/RRandom.h"

#include <algorithm>
#include <cmath>

// Runs the short effects tied to a square: stone that breaks and spreads to its neighbours, the
// chunks it throws, and markers that shrink and fade. Starting an effect takes a free node from a
// pool, fills it and links it into the host's node list; its Process then carries it to the end,
// sets m_State back to 0 and unlinks it. A break goes from StartBreak through Burst to the bare
// square and then starts the stone beside it, so one call can clear a whole connected patch.
#define REFFECT_BREAK_RATE (1.0f / 12.0f)
#define REFFECT_BURST_AT 0.1f          // the break's burst goes off when t first reaches this
#define REFFECT_CHUNK_RATE (1.0f / 120.0f)
#define REFFECT_CHUNK_FALL 0.00065f
#define REFFECT_CHUNK_TURN 0.026175f
#define REFFECT_CHUNK_FLOOR -0.3f      // a chunk fallen below this is gone
#define REFFECT_MARKER_RATE (1.0f / 24.0f)
#define REFFECT_DEBRIS_SLOT 98
#define REFFECT_SFX_ICE 51
#define REFFECT_HALF_PI 1.5707964f
#define REFFECT_TWO_PI 6.2831855f

namespace
{
    cRBodList* ListOf(cRLevel* level) { return level ? level->m_Host->NodeList() : nullptr; }

    // The linked flag is tested first, so a node that was never added, or has already left, can be
    // passed without harm to the list.
    void LeaveList(cRBod& node, cRBodList* list)
    {
        if (list && (node.m_Flags & RBOD_LINKED))
            list->Remove(&node);
    }

    // An effect without a square counts as not frozen and runs on.
    bool Frozen(const cRSquare* square) { return square && square->m_Node.m_Level->m_Host->Frozen(); }
}

// --- stone breaks ------------------------------------------------------------------------

void cRCellEffectB::StartBreak(cRSquare& square)
{
    cRPlayScreen* play = square.m_Node.m_Level->m_PlayScreen;
    if (play && play->m_StoneBreaks)
        play->m_StoneBreaks->StartBreak(square);
}

void cRStoneBreaks::StartBreak(cRSquare& square)
{
    // Only whole stone starts. The edge turns to breaking below, so a square reached from two
    // neighbours breaks once.
    if (square.m_Edge != RSQUARE_EDGE_STONE)
        return;
    cRCellEffectB* node = m_Breaks.NextFree();
    // With no free node the stone simply stays whole, and nothing here tries again.
    if (!node)
        return;
    node->m_Pool = this;
    node->m_State = 1;
    node->m_T = 0.0f;
    node->m_Rate = REFFECT_BREAK_RATE;
    node->m_Square = &square;
    square.m_Edge = RSQUARE_EDGE_BREAKING;
    if (square.m_Glimmet)
        square.m_Ball.Hop(RHOP_STONE);
    cRLevelHost* host = square.m_Node.m_Level->m_Host;
    host->PlaySound(host->PickSound(REFFECT_SFX_ICE));
    if (cRBodList* list = host->NodeList())
        list->Add(node);
}

bool cRStoneBreaks::AnyActive() const
{
    for (const cRCellEffectB& b : m_Breaks)
        if (b.m_State)
            return true;
    return false;
}

// Ends all breaks and chunks and unlinks them. The list is reached through each node's square, so
// the squares and their level must still exist.
void cRStoneBreaks::Reset()
{
    for (cRCellEffectB& b : m_Breaks)
    {
        if (b.m_State && b.m_Square)
            LeaveList(b, ListOf(b.m_Square->m_Node.m_Level));
        b.m_State = 0;
    }
    for (cRCellEffectA& chunk : m_Chunks)
    {
        if (chunk.m_State && chunk.m_Square)
            LeaveList(chunk, ListOf(chunk.m_Square->m_Node.m_Level));
        chunk.m_State = 0;
    }
}

// Frees the nodes without touching squares or lists, so it does not need either to be alive; nodes
// still linked stay linked.
void cRStoneBreaks::Clear()
{
    for (cRCellEffectB& b : m_Breaks)
        b.m_State = 0;
    for (cRCellEffectA& chunk : m_Chunks)
        chunk.m_State = 0;
}

void cRCellEffectB::Process()
{
    if (m_State != 1 || !m_Square || Frozen(m_Square))
        return;
    cRSquare& square = *m_Square;
    cRLevel& level = *square.m_Node.m_Level;
    // Taken before the step so that the burst goes off once, on the crossing. At 1/12 a tick, t is
    // 0.083 after the first tick and 0.167 after the second, which is the one that bursts.
    bool burst = m_T < REFFECT_BURST_AT;
    m_T += m_Rate;
    if (burst && m_T >= REFFECT_BURST_AT)
        Burst();
    // Twelve steps of 1/12 end the break on its twelfth tick, whatever the rounding.
    if (m_T < 1.0f - 1e-5f)
        return;

    // The edge is cleared before the ball hops and settles, so that whatever looks at the square
    // then finds it free of stone.
    square.m_Edge = RSQUARE_EDGE_NONE;
    LeaveList(square.m_Fence, level.m_Host->NodeList());
    square.m_Fence.m_Flags &= ~RBOD_ACTIVE;
    cRBall& ball = square.m_Ball;
    if (square.m_Glimmet)
    {
        ball.Hop(RHOP_STONE);
        // A Glimmet that stood on the stone now stands on its square: on its home it
        // greets it as if it had just arrived.
        if (ball.m_State == RBALL_RESTING)
        {
            ball.m_Arriving = 1;
            ball.Settle(false);
        }
    }
    static const int kSpread[RSQUARE_SIDES] = {2, 3, 1, 0};   // −x, −y, +x, +y
    // Each break spreads only when it ends, so the wave moves on one square every twelve ticks. A
    // step of 2 or more in height stops it.
    for (int side : kSpread)
        if (cRSquare* next = level.Neighbour(square, side);
            next && next->m_Edge == RSQUARE_EDGE_STONE && std::fabs(next->m_Height - square.m_Height) < 2.0f)
            m_Pool->StartBreak(*next);
    m_State = 0;
    LeaveList(*this, level.m_Host->NodeList());
}

// Debris and up to four chunks fly off the stone.
void cRCellEffectB::Burst()
{
    cRSquare& square = *m_Square;
    cRLevel& level = *square.m_Node.m_Level;
    cRVector at = square.Position();
    float raise = square.m_Height * 0.5f;
    cRVector debris = {at.x, at.y + 0.2f + raise, at.z};
    RSpriteBurst(REFFECT_DEBRIS_SLOT, debris, 10, 0.5f, 0.2f, 0.4f, 0.00731f);

    // One random start angle is shared by all the chunks, which then lie a quarter turn apart
    // around the stone.
    float a = RShellRandomFloat(REFFECT_TWO_PI);
    bool held = square.m_Glimmet != RGLIMMET_NONE;
    cRCellEffectA* free = nullptr;
    // The search goes on from the last chunk taken. When the pool runs out the break goes on with
    // fewer chunks.
    for (int k = 0; k < REFFECT_CHUNK_MESHES && (free = m_Pool->m_Chunks.NextFree(free)); k++)
    {
        cRCellEffectA& chunk = *free;
        chunk.m_Pool = m_Pool;
        chunk.m_State = 1;
        chunk.m_Square = &square;
        chunk.m_Matrix.SetIdentity();
        chunk.m_Matrix.RotateX(RShellRandomFloat(REFFECT_TWO_PI));
        chunk.m_Matrix.RotateY(RShellRandomFloat(REFFECT_TWO_PI));
        float angle = a + float(k) * REFFECT_HALF_PI;
        chunk.m_Matrix.m[12] = at.x + std::sin(angle) * 0.3f;
        chunk.m_Matrix.m[13] = at.y + raise + 0.2f;
        chunk.m_Matrix.m[14] = at.z + std::cos(angle) * 0.3f;
        chunk.m_Velocity = {RShellRandomSigned(0.008f), 0.01f + RShellRandomFloat(0.03f), RShellRandomSigned(0.008f)};
        // Under a Glimmet the chunks leave twice as fast sideways and with the lowest upward
        // speed, 0.01 instead of up to 0.04.
        if (held)
            chunk.m_Velocity = {chunk.m_Velocity.x * 2.0f, 0.01f, chunk.m_Velocity.z * 2.0f};
        chunk.m_T = 0.0f;
        chunk.m_Rate = REFFECT_CHUNK_RATE;
        chunk.m_Scale = 0.6f + RShellRandomFloat(0.4f);
        chunk.m_Colour.SetWhite();
        if (cRObject* mesh = m_Pool->m_ChunkMeshes[k])
        {
            chunk.SetObject(mesh);
            chunk.m_Flags |= RBOD_ACTIVE | RBOD_OWN_MATRIX;
        }
        if (cRBodList* list = level.m_Host->NodeList())
            list->AddAfter(&chunk, &level.m_Anchors[REFFECT_ANCHOR]);
    }
}

// A chunk lasts until t passes 1, about 120 ticks at factor 1, or until it falls below the floor,
// whichever comes first.
void cRCellEffectA::Process()
{
    if (m_State != 1 || Frozen(m_Square))
        return;
    const float factor = gSpriteManager.SpeedFactor();
    m_T += m_Rate / factor;
    if (GDX.m_ChunkFade)
        m_Colour.a = 1.0f - m_T;
    if (m_T <= 1.0f && m_Matrix.m[13] >= REFFECT_CHUNK_FLOOR)
    {
        m_Matrix.m[12] += m_Velocity.x / factor;
        m_Matrix.m[13] += m_Velocity.y / factor;
        m_Matrix.m[14] += m_Velocity.z / factor;
        m_Matrix.RotateY(REFFECT_CHUNK_TURN / factor);
        m_Velocity.y -= REFFECT_CHUNK_FALL;
        return;
    }
    m_State = 0;
    m_Flags &= ~RBOD_ACTIVE;
    LeaveList(*this, m_Square ? ListOf(m_Square->m_Node.m_Level) : nullptr);
}

// --- square markers ----------------------------------------------------------------------

cRSquareMarkers::cRSquareMarkers() : m_Meshes{}, m_MeshHeights{} {}

// Puts a marker on the square, or does nothing when all are in use. The square's matrix is copied,
// so the marker keeps its own place from then on.
void cRSquareMarkers::Add(cRSquare& square, int kind)
{
    cRSquareMarker* marker = nullptr;
    for (cRSquareMarker& m : m_Markers)
        if (m.m_State == 0)
        {
            marker = &m;
            break;
        }
    if (!marker)
        return;
    cRLevel& level = *square.m_Node.m_Level;
    marker->m_State = 1;
    marker->m_Square = &square;
    marker->m_Level = &level;
    marker->m_Matrix = square.m_Node.m_Matrix;
    marker->m_T = 0.0f;
    marker->m_Rate = REFFECT_MARKER_RATE;
    if (cRBodList* list = level.m_Host->NodeList())
        list->AddAfter(marker, &level.m_Anchors[REFFECT_ANCHOR]);
    int tile = square.m_Tile;
    bool low = (tile >= RTILE_EMPTY && tile <= RTILE_SLIDE) || (tile >= RTILE_FLOOR_CORNER_FIRST && tile <= RTILE_SLIDE_CORNER_LAST);
    // Low tiles take the marker 0.4 down, others 0.1 up, and each unit of height adds a half. A
    // low tile of height 2 gives -0.4 + 1.0 = 0.6.
    marker->m_Matrix.m[13] += (low ? -0.4f : 0.1f) + square.m_Height * 0.5f;
    // Must follow the offset, because Process works out y from m_Start on every tick.
    marker->m_Start = marker->m_Matrix;
    marker->m_Flags |= RBOD_ACTIVE;
    if (kind < 0 || kind >= REFFECT_MARKER_KINDS)
        kind = 0;
    int shape = square.SightType();
    marker->m_Height = m_MeshHeights[kind][shape];
    if (cRObject* mesh = m_Meshes[kind][shape])
    {
        marker->SetObject(mesh);
        marker->m_Flags |= RBOD_OWN_MATRIX;
    }
}

// Records the mesh with its highest vertex. It has to run before Add, which copies that height
// into the marker; the mesh must not be null, and kind and shape must lie within the tables.
void cRSquareMarkers::SetMesh(int kind, int shape, cRObject* mesh)
{
    float top = mesh->m_VertexCount > 0 ? mesh->m_Vertices[0].y : 0.0f;
    for (int i = 1; i < mesh->m_VertexCount; i++)
        top = std::max(top, mesh->m_Vertices[i].y);
    m_Meshes[kind][shape] = mesh;
    m_MeshHeights[kind][shape] = top;
}

void cRSquareMarkers::Reset()
{
    for (cRSquareMarker& m : m_Markers)
        m.m_State = 0;
}

void cRSquareMarker::Process()
{
    if (m_State != 1 || Frozen(m_Square))
        return;
    float scale = 1.0f - m_T * 0.5f;
    m_Scale = scale;
    // Raised by what the scaling takes off, so the top stays level while the marker shrinks to
    // half. With height 1 and t 0.5 the scale is 0.75: the base rises 0.25 and the top is still at
    // 1.
    m_Matrix.m[13] = m_Start.m[13] + (1.0f - scale) * m_Height;
    m_Colour.a = 1.0f - m_T;
    m_T += m_Rate;
    if (m_T <= 1.0f)
        return;
    m_State = 0;
    m_Flags &= ~RBOD_ACTIVE;
    LeaveList(*this, ListOf(m_Level));
}
