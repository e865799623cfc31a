/*
 * Builds, places and bends a fixed pool of waving tubes. Init makes the meshes once; PlaceOnEdges
 * or StartRing then takes records from the front of the pool, links their nodes and sets the
 * shared placed, active and count fields, which KillAll clears again. On its first tick while
 * shown, a tentacle runs a reach to its end to lay its ring matrices; later ticks only fade it,
 * advance its wave and bend the chosen mesh along those matrices. The links must be set before
 * placing, since the node list, level and camera are read through them.
 */
#include "play/RTentacles.h"

#include "core/RMainLoop.h"
#include "gdx/G0.h"
#include "gdx/GTexture.h"
#include "gdx/RObject.h"
#include "gdx/font.h"
#include "geometry/ObjectProc.h"
#include "level/RLevelHost.h"
#include "level/level.h"
#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"

#include <cstdio>
#include <initializer_list>

// Init builds the meshes with this radius; Start then sets RTENTICLE_RADIUS, and Reshape writes
// the vertex positions anew.
#define RTENTICLE_BUILD_RADIUS 0.8f
#define RTENTICLE_RADIUS 0.5f
#define RTENTICLE_LENGTH 10.0f
#define RTENTICLE_FADE_RATE 0.0075757573f     // 132 ticks from 0 to 1
// Must stay smaller than one fade step: otherwise a growing tentacle's gain from 0 would be
// snapped away again every tick.
#define RTENTICLE_FADE_SNAP 1e-4f
#define RTENTICLE_PHASE_STEP 0.0016666667f    // one wave in 600 ticks
#define RTENTICLE_REACH_SPEED 0.12f
#define RTENTICLE_REACH_DROP -0.06f
// Turns the fall into a rise after 14 steps: -0.06 + 14 * 0.0043333 = 0.0007. The ring's stronger
// pull needs 12.
#define RTENTICLE_REACH_PULL 0.0043333f
#define RTENTICLE_RING_SPEED 1.05f
#define RTENTICLE_RING_PULL 0.0052f
#define RTENTICLE_REACH_SLOWING 0.8f          // past this progress the reach slows
#define RTENTICLE_REACH_DAMPING 0.86f
#define RTENTICLE_WAVE 0.4f
#define RTENTICLE_RING_ANGLE 0.2617994f       // 15 degrees
#define RTENTICLE_RING_RADIUS 6.0f
#define RTENTICLE_RING_HEIGHT -1.5f
#define RTENTICLE_PI 3.1415927f

// --- one reach ---------------------------------------------------------------------------

void cRTenticleReach::Start(const cRVector& base, const cRVector& offset)
{
    m_Active = 1;
    m_Progress = 0.0f;
    // Around 60 steps make a whole reach. The random term changes the number of steps and with it
    // the length and bend of the curve.
    m_Rate = 1.0f / ((1.0f + RShellRandomSigned(0.1f)) * 60.0f);
    m_NextRing = 0;
    // The height is dropped before normalising, so the curve heads away from the world's origin in
    // the ground plane, however high the base is.
    cRVector out = {base.x, 0.0f, base.z};
    out.Normalise();
    float speed = RTENTICLE_REACH_SPEED;
    m_Pull = RTENTICLE_REACH_PULL;
    if (m_Owner->m_Set->m_RingMode)
    {
        speed *= RTENTICLE_RING_SPEED;
        m_Pull = RTENTICLE_RING_PULL;
    }
    m_Velocity = {out.x * speed, RTENTICLE_REACH_DROP, out.z * speed};
    m_Position = base.Vector3Add(offset);
    m_Position.y -= 0.5f;
}

bool cRTenticleReach::Step()
{
    if (!m_Active)
        return false;
    cRTenticle& owner = *m_Owner;
    m_Progress += m_Rate;
    int reached = int(m_Progress * RTENTICLE_RINGS);
    // Ring k is laid once progress reaches k/12, before this step's move, so ring 0 sits on the
    // start point. The loop fills every matrix even if one step crosses several twelfths. The
    // second bound matters at progress 1.0, where reached is 12, one past the last matrix.
    for (; m_NextRing <= reached && m_NextRing < RTENTICLE_RINGS; m_NextRing++)
    {
        cRMatrix& ring = owner.m_RingMatrices[m_NextRing];
        ring.m[12] = m_Position.x, ring.m[13] = m_Position.y, ring.m[14] = m_Position.z;
        ring.LookAlong(m_Velocity);
    }
    // The pull below is still added in full, so the end of the curve turns steeper as the outward
    // speed dies away.
    if (m_Progress > RTENTICLE_REACH_SLOWING)
        m_Velocity = m_Velocity.Vector3Scale(RTENTICLE_REACH_DAMPING);
    m_Position = m_Position.Vector3Add(m_Velocity);
    m_Velocity.y += m_Pull;

    // A curve that runs over the level would poke through it: that tentacle goes. The
    // title scene's ring stands round whatever level is loaded behind it.
    cRLevel* level = owner.m_Set->m_Links.m_Level;
    if (level && !(level->m_Host && level->m_Host->TitleSceneRunning()))
    {
        cRSquare* square = level->CellAtPosition(m_Position);
        // The tentacle's own square is exempt because the curve starts over it; a null square
        // counts as clear.
        if (square && square != owner.m_Square && !square->IsEmpty())
        {
            m_Active = 0;
            owner.Free();
            return false;
        }
    }
    if (m_Progress >= 1.0f)
    {
        // Ring 11 was laid at 11/12 of the way. Moving it to the end point lets the tube use the
        // whole path; its axes stay as they were.
        cRMatrix& last = owner.m_RingMatrices[RTENTICLE_RINGS - 1];
        last.m[12] = m_Position.x, last.m[13] = m_Position.y, last.m[14] = m_Position.z;
        m_Active = 0;
        return false;
    }
    return true;
}

// --- one tentacle ------------------------------------------------------------------------

void cRTenticle::Start(const cRVector* target)
{
    m_Offset = target ? *target : cRVector{0.0f, 0.0f, 0.0f};
    m_State = 1;
    // Not drawn until Process has laid the curve and raised the fade above 0.
    m_Flags &= ~RBOD_ACTIVE;
    m_Fade = 0.0f;
    m_FadeRate = RTENTICLE_FADE_RATE;
    m_Phase = 0.0f;
    m_PhaseStep = RTENTICLE_PHASE_STEP;
    m_Shade = 0.72f + RShellRandomFloat(0.2f);
    m_Radius = RTENTICLE_RADIUS;
    // The curve is only requested here. Process lays it, and by then the caller has set m_Square
    // or the fixed position in m_Matrix, which this method doesn't touch.
    m_PendingReaches = 1;
    for (cRTenticleReach& reach : m_Reaches)
    {
        reach.m_Active = 0;
        reach.m_Progress = reach.m_Rate = 0.0f;
        reach.m_Position = reach.m_Velocity = {0.0f, 0.0f, 0.0f};
        reach.m_Pull = 0.0f;
        reach.m_NextRing = 0;
        reach.m_Owner = this;
    }
    for (cRMatrix& ring : m_RingMatrices)
        ring.SetIdentity();
    // Forces a first Reshape even when the animation is off, as the meshes may still hold the
    // shape of an earlier placing.
    m_Built = 0;
}

cRVector cRTenticle::Base() const
{
    cRVector at = m_Square ? m_Square->Position() : cRVector{m_Matrix.m[12], m_Matrix.m[13], m_Matrix.m[14]};
    return at.Vector3Add(m_Offset);
}

bool cRTenticle::IsReaching() const
{
    for (const cRTenticleReach& reach : m_Reaches)
        if (reach.m_Active)
            return true;
    return false;
}

bool cRTenticle::StartReach()
{
    cRVector base = m_Square ? m_Square->Position() : cRVector{m_Matrix.m[12], m_Matrix.m[13], m_Matrix.m[14]};
    // Each reach runs to its end inside the loop, so its slot is free again for the next. All
    // reaches write the same ring matrices, so a later one lays over an earlier one.
    for (; m_PendingReaches > 0; m_PendingReaches--)
    {
        cRTenticleReach* reach = nullptr;
        for (cRTenticleReach& r : m_Reaches)
            if (!r.m_Active)
            {
                reach = &r;
                break;
            }
        if (!reach)
            break;
        reach->Start(base, m_Offset);
        while (reach->Step())
            ;
        // Step returns false both for a normal end and for a freed tentacle; only the state tells
        // them apart.
        if (m_State == 0)
            return false;
    }
    m_PendingReaches = 0;
    return true;
}

// The meshes stay for the next placing. The set's m_Count is not lowered, so it still includes
// tentacles freed by their own curve.
void cRTenticle::Free()
{
    if ((m_Flags & RBOD_LINKED) && m_Set->m_Links.m_List)
        m_Set->m_Links.m_List->Remove(this);
    m_State = 0;
    m_PendingReaches = 0;
    m_Flags &= ~RBOD_ACTIVE;
}

// The order matters: the base must be known before the curve is laid, and the curve, fade and wave
// before Reshape reads them. A tentacle freed while laying its curve must go no further.
void cRTenticle::Process()
{
    cRTenticles& set = *m_Set;
    if (set.m_Hidden || m_State != 1)
        return;
    cRVector base = Base();
    m_Matrix.m[12] = base.x, m_Matrix.m[13] = base.y, m_Matrix.m[14] = base.z;
    if (m_PendingReaches > 0 && !StartReach())
        return;

    const float divisor = GameSpeedDivisor();
    cRLevel* level = set.m_Links.m_Level;
    // When one of these fails the fade runs backwards, but the record stays placed and linked, so
    // the tentacle can grow again later.
    bool growing = (gConfig.m_Options & ROPTION_PETALS) && set.m_Placed &&
                   (set.m_RingMode || (level && level->m_TenticleType != 0));
    float step = m_FadeRate / divisor;
    m_Fade += growing ? step : -step;
    // 132 steps make a whole fade: the rounding left after them is no fade at all.
    m_Fade = m_Fade < RTENTICLE_FADE_SNAP ? 0.0f : m_Fade > 1.0f - RTENTICLE_FADE_SNAP ? 1.0f : m_Fade;
    if (m_Fade == 0.0f)
    {
        m_Flags &= ~RBOD_ACTIVE;
        return;
    }
    m_Flags |= RBOD_ACTIVE;
    // With 50 placed the full tube is drawn, with 51 the light one. Both follow the same ring
    // matrices, so switching needs no new curve.
    bool light = set.m_Count > RTENTICLE_FULL_MESH_MAX;
    cRObject* mesh = light ? m_Light : m_Full;
    SetObject(mesh);

    m_Phase += m_PhaseStep / divisor;
    // Reshape turns the phase into a full circle, so taking off 1 makes no jump in the wave.
    if (m_Phase > 1.0f)
        m_Phase -= 1.0f;

    // A fully grown level tentacle with the animation off keeps its last shape and saves the
    // vertex writes. Its shading then no longer follows the camera.
    bool still = m_Fade == 1.0f && !gConfig.m_PetalsAnimating && !set.m_RingMode && m_Built;
    if (gPrintEnabled && !still)
        Reshape(mesh, light ? RTENTICLE_LIGHT_SIDES : RTENTICLE_SIDES);
}

void cRTenticle::Reshape(cRObject* mesh, int sides)
{
    if (!mesh || !mesh->m_VertexBuffer)
        return;
    const int rings = RTENTICLE_RINGS;
    const int ringSize = sides + 1;
    // One ring more than there are matrices and one vertex more per ring for the seam: 13 * 13 =
    // 169 for the full tube, 13 * 7 = 91 for the light one. A smaller buffer would be overrun
    // below.
    if (mesh->m_VertexBuffer->m_Count < (rings + 1) * ringSize)
        return;
    void* data = nullptr;
    // A failed lock leaves m_Built alone, so a tube not yet bent is tried again on a later tick.
    if (DX_FAILED(mesh->m_VertexBuffer->Lock(&data)) || !data)
        return;
    cGDXVertex* vertices = static_cast<cGDXVertex*>(data);

    const cRVector base = {m_Matrix.m[12], m_Matrix.m[13], m_Matrix.m[14]};
    const cRMatrix* camera = m_Set->m_Links.m_Camera;
    const cRVector eye = camera ? cRVector{camera->m[12], camera->m[13], camera->m[14]} : base;
    // Moves the ring centres out of the base as the fade rises: at fade 0.5 growth is 0.707, so
    // each centre is about 71 percent of the way to its matrix.
    const float growth = Rsin(m_Fade * RTENTICLE_PI * 0.5f);
    const float thickness = m_Radius * (m_Set->m_RingMode ? 2.0f : 3.0f);
    const float phase = m_Phase * OBJECTPROC_TWO_PI;
    for (int k = 0; k <= rings; k++)
    {
        // k runs to 12 but the matrices end at 11, so the last two rings share one.
        const cRMatrix& ring = m_RingMatrices[k < rings - 1 ? k : rings - 1];
        const cRVector axisX = {ring.m[0], ring.m[1], ring.m[2]};
        const cRVector axisY = {ring.m[4], ring.m[5], ring.m[6]};
        // Falls from 1 at the base to 0 at ring 11. Ring 12 would give 1 - 12/11 = -0.09, hence
        // the clamp.
        float e = 1.0f - float(k) / float(rings - 1);
        if (e < 0.0f)
            e = 0.0f;
        // The wave grows towards the tip and runs up the tube.
        float w = float(k) * 3.0f * RTENTICLE_PI / float(rings) + phase;
        float sway = RTENTICLE_WAVE * (1.0f - e);
        cRVector centre = {ring.m[12] * growth + base.x * (1.0f - growth), ring.m[13] * growth + base.y * (1.0f - growth),
                           ring.m[14] * growth + base.z * (1.0f - growth)};
        centre = centre.Vector3Add(axisX.Vector3Scale(Rsin(w) * sway)).Vector3Add(axisY.Vector3Scale(Rcos(w) * sway));
        // The sine is near 0 at both ends, which closes the tube there. At ring 5, e is 0.545 and
        // a level tentacle gets about 0.99 * 0.5 * 3 = 1.48.
        float radius = Rsin(e * RTENTICLE_PI) * thickness;
        cRVector toEye = eye.Vector3Add(centre.Vector3Scale(-1.0f));
        toEye.Normalise();
        for (int j = 0; j < ringSize; j++)
        {
            // The last j comes round to the angle of the first, closing the tube with a vertex of
            // its own.
            float a = OBJECTPROC_TWO_PI * float(j) / float(sides);
            cRVector out = axisX.Vector3Scale(Rcos(a)).Vector3Add(axisY.Vector3Scale(Rsin(a)));
            cRVector at = centre.Vector3Add(out.Vector3Scale(radius));
            // A side turned from the eye gets grey 0 and so alpha 0, which hides it. With d at 0.8
            // and a full fade, grey is 204 and alpha int(102.5) = 102, giving 0x66CCCCCC.
            float d = out.Dot(toEye) * m_Shade;
            int grey = int(255.0f * (d > 0.0f ? (d < 1.0f ? d : 1.0f) : 0.0f) + 0.5f);
            int alpha = int(float(grey) * m_Fade * 0.5f + 0.5f);
            cGDXVertex& v = vertices[k * ringSize + j];
            v.x = at.x, v.y = at.y, v.z = at.z;
            v.m_Colour = uint32_t(alpha) << 24 | uint32_t(grey) << 16 | uint32_t(grey) << 8 | uint32_t(grey);
        }
    }
    mesh->m_VertexBuffer->Unlock();
    m_Built = 1;
}

// --- the set -----------------------------------------------------------------------------

void cRTenticles::Init()
{
    m_Hidden = 0;
    m_Placed = 0;
    m_Active = 0;
    m_RingMode = 0;
    m_Count = 0;
    m_LevelTexture = ObjectProcTexture(RTENTICLE_LEVEL_TEXTURE);
    for (int i = 0; i < RTENTICLE_TEXTURES; i++)
    {
        char name[64];
        snprintf(name, sizeof name, RTENTICLE_RING_TEXTURE, i);
        m_RingTextures[i] = ObjectProcTexture(name);
    }
    for (int i = 0; i < RTENTICLE_MAX; i++)
    {
        cRTenticle& t = m_Tenticles[i];
        t.m_Set = this;
        t.m_Index = i;
        t.m_State = 0;
        t.m_Sides = RTENTICLE_SIDES;
        t.m_Rings = RTENTICLE_RINGS;
        t.m_Radius = RTENTICLE_BUILD_RADIUS;
        t.m_Square = nullptr;
        t.m_PendingReaches = 0;
        t.m_Fade = 0.0f;
        t.m_Flags = (t.m_Flags & ~RBOD_ACTIVE) | RBOD_LATE;
        t.m_Matrix.SetIdentity();
        const int sides[2] = {RTENTICLE_SIDES, RTENTICLE_LIGHT_SIDES};
        cRObject* meshes[2];
        for (int m = 0; m < 2; m++)
        {
            // Every call adds two meshes per tentacle to the global list, 400 in all, so this
            // belongs to start-up only.
            cRObject* mesh = ObjectList.Add("Tenticle");
            ObjectProcStripTube(mesh, 0.0f, RTENTICLE_LENGTH, RTENTICLE_BUILD_RADIUS, sides[m], RTENTICLE_RINGS, 0,
                                RTENTICLE_LEVEL_TEXTURE);
            // See-through, seen from both sides, drawn in the late pass.
            mesh->m_Flags |= ROBJECT_NO_CULL | ROBJECT_NO_DEPTH_WRITE;
            mesh->m_BlendMode = OBJECTPROC_BLEND;
            meshes[m] = mesh;
        }
        t.m_Full = meshes[0];
        t.m_Light = meshes[1];
        t.SetObject(t.m_Full);
    }
}

void cRTenticles::HideAll()
{
    // Process returns at once while this is set, so no tick turns the active bits back on, and
    // fade and wave stand still.
    m_Hidden = 1;
    for (cRTenticle& t : m_Tenticles)
        t.m_Flags &= ~RBOD_ACTIVE;
}

void cRTenticles::ShowAll()
{
    m_Hidden = 0;
    for (cRTenticle& t : m_Tenticles)
        if (t.m_State == 1 && t.m_Fade > 0.0f)
            t.m_Flags |= RBOD_ACTIVE;
}

void cRTenticles::KillAll()
{
    if (!m_Active)
        return;
    for (cRTenticle& t : m_Tenticles)
        if (t.m_State == 1)
            t.Free();
    // This is what lets PlaceOnEdges run again; ClearPlaced alone does not.
    m_Active = 0;
    m_Placed = 0;
    m_Count = 0;
}

// A node already linked keeps its place, so none is inserted twice. Without a node to follow, a
// level tentacle goes to the head.
void cRTenticles::Link(cRTenticle& tenticle, bool atHead)
{
    cRBodList* list = m_Links.m_List;
    if (!list || (tenticle.m_Flags & RBOD_LINKED))
        return;
    if (atHead || !m_Links.m_After)
        list->Add(&tenticle);
    else
        list->AddAfter(&tenticle, m_Links.m_After);
}

// Needs a loaded level. Empty squares never qualify; type 1 takes walls, 2 the other squares, 3
// both, and other types none.
bool cRTenticles::IsCandidate(int x, int y) const
{
    cRLevel& level = *m_Links.m_Level;
    const cRSquare& square = *level.Square(x, y);
    if (square.IsEmpty())
        return false;
    switch (level.m_TenticleType)
    {
    case 1:
        return square.IsWall();
    case 2:
        return !square.IsWall();
    case 3:
        return true;
    default:
        return false;
    }
}

// Looks outwards from the square along the grid lines; one line with only empty squares up to the
// grid's edge is enough. On a 10 by 10 level, (2, 5) has offsets -3 and 0, so it looks both ways
// in y but only towards lower x.
bool cRTenticles::IsOnOutline(int x, int y) const
{
    cRLevel& level = *m_Links.m_Level;
    const int worldX = x - level.m_Width / 2, worldZ = y - level.m_Depth / 2;
    auto clear = [&](int fromX, int fromY, int stepX, int stepY) {
        for (int cx = fromX + stepX, cy = fromY + stepY; level.IsInside(cx, cy); cx += stepX, cy += stepY)
            if (!level.Square(cx, cy)->IsEmpty())
                return false;
        return true;
    };
    return (worldZ <= 0 && clear(x, y, 0, -1)) || (worldZ >= 0 && clear(x, y, 0, 1)) ||
           (worldX >= 0 && clear(x, y, 1, 0)) || (worldX <= 0 && clear(x, y, -1, 0));
}

void cRTenticles::PlaceOnEdges()
{
    if (m_Active || !m_Links.m_Level)
        return;
    m_RingMode = 0;
    m_Count = 0;
    cRLevel& level = *m_Links.m_Level;
    for (int x = 0; x < level.m_Width && m_Count < RTENTICLE_MAX; x++)
        for (int y = level.m_Depth - 1; y >= 0 && m_Count < RTENTICLE_MAX; y--)
        {
            if (!IsCandidate(x, y) || !IsOnOutline(x, y))
                continue;
            cRTenticle& t = m_Tenticles[m_Count++];
            Link(t, false);
            t.Start(nullptr);
            t.m_Square = level.Square(x, y);
            // Both meshes may still wear a ring picture from an earlier title scene.
            for (cRObject* mesh : {t.m_Full, t.m_Light})
                mesh->SetTexture(m_LevelTexture);
        }
    RShellLog("Tenticle Number %i(%i)\n", m_Count, RTENTICLE_MAX);
    // Set even if no square qualified, so later calls return early until KillAll.
    m_Active = 1;
    m_Placed = 1;
}

void cRTenticles::StartRing()
{
    // Set before the early return, so tentacles already placed also take on the ring's thickness
    // and constant reshaping.
    m_RingMode = 1;
    if (m_Placed)
        return;
    for (int i = 0; i < RTENTICLE_RING_COUNT; i++)
    {
        cRTenticle& t = m_Tenticles[i];
        Link(t, true);
        t.Start(nullptr);
        t.m_Square = nullptr;
        float theta = float(i) * RTENTICLE_RING_ANGLE;
        float r = RTENTICLE_RING_RADIUS + RShellRandomSigned(1.0f);
        t.m_Matrix.SetIdentity();
        // The two sums put the tentacle at r times the square root of 2 from the centre, about 8.5
        // for r = 6. 24 steps of 15 degrees close the circle.
        t.m_Matrix.m[12] = r * (Rcos(theta) + Rsin(theta));
        t.m_Matrix.m[13] = RTENTICLE_RING_HEIGHT;
        t.m_Matrix.m[14] = r * (Rcos(theta) - Rsin(theta));
        // Overrides the 0 from Start, so the ring appears fully grown instead of fading in.
        t.m_Fade = 1.0f;
        for (cRObject* mesh : {t.m_Full, t.m_Light})
            mesh->SetTexture(m_RingTextures[i % RTENTICLE_TEXTURES]);
    }
    m_Count = RTENTICLE_RING_COUNT;
    m_Active = 1;
    m_Placed = 1;
}
