// Shaping the kinds that have one mesh per item over the terrain: the vein winding over
// the ground, the moss patch lying on it, the shoot growing from a free spot, the bush's
// leaves standing round their place and the trees standing round the level. Each rewrites
// its mesh's uploaded vertices in place, in world space; nothing is built per level.

#include "scenery/RScenery.h"

#include "gdx/G0.h"
#include "gdx/GBufferPool.h"
#include "gdx/RObject.h"
#include "geometry/ObjectProc.h"
#include "level/level.h"
#include "scenery/REarth.h"
#include "scenery/RMoonscapeState.h"
#include "shell/RCamera.h"
#include "shell/RLog.h"
#include "shell/RPlayer.h"
#include "shell/RRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define RSCENERY_PI 3.1415927f
#define RSCENERY_TWO_PI 6.2831855f
#define RSCENERY_VEIN_REACH 20.0f       // a vein reaching farther is begun again
#define RSCENERY_FLAT_TOLERANCE 0.0001f // heights this near the flattened height lie under squares

namespace
{
    // The vertices of an uploaded mesh, locked, and how many; null without a buffer.
    cGDXVertex* LockMesh(cRObject* mesh, int* count)
    {
        *count = 0;
        // Starting from null lets one test cover a lock that fails as well as one that succeeds
        // but hands back no memory.
        void* data = nullptr;
        if (!mesh || !mesh->m_VertexBuffer || DX_FAILED(mesh->m_VertexBuffer->Lock(&data)) || !data)
            return nullptr;
        // The smaller of the mesh's vertex count and the buffer's size, so that loops bounded by
        // it stay inside the locked memory.
        int room = (int)mesh->m_VertexBuffer->m_Count;
        *count = mesh->m_BufferVertexCount < room ? mesh->m_BufferVertexCount : room;
        return static_cast<cGDXVertex*>(data);
    }

    // A shaped mesh of (a + 1) × (b + 1) vertices, locked, with the terrain and the level
    // it is shaped over.
    struct cRGridMesh
    {
        // Vertex j of row i is v[i * (a + 1) + j]. A non-null v means the buffer is locked and the
        // holder of this struct has to unlock it.
        cGDXVertex* v;
        int a, b, count;
        cREarth* earth;
        cRLevel* level;
    };

    // The mesh locked when it holds all its vertices and the terrain and the level are
    // there; else v is null, nothing locked and nothing to shape.
    cRGridMesh LockGridMesh(cRObject* mesh, const cRSceneryLinks& links)
    {
        // The terrain and level pointers are copied before they are tested, so they may be null
        // while v is null; callers test v before using either.
        cRGridMesh grid = {nullptr, 0, 0, 0, links.m_Earth, links.m_Level};
        cGDXVertex* v = LockMesh(mesh, &grid.count);
        if (!v)
            return grid;
        grid.a = mesh->m_GridColumns;
        grid.b = mesh->m_GridRows;
        // The grid has one more vertex than cells each way: a = 6 and b = 48 need 7 × 49 = 343
        // vertices, and a smaller count is refused.
        if (grid.a < 1 || grid.b < 1 || (grid.a + 1) * (grid.b + 1) > grid.count || !grid.earth || !grid.level)
        {
            // Unlocked here because the caller sees a null v and returns without unlocking.
            mesh->m_VertexBuffer->Unlock();
            return grid;
        }
        grid.v = v;
        return grid;
    }

    cRVector PositionOf(const cGDXVertex& v) { return {v.x, v.y, v.z}; }

    void SetPosition(cGDXVertex& v, const cRVector& p)
    {
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
    }

    // The four bytes are copied as they lie, with no conversion, so cRColour32 has to keep the
    // byte order of the vertex's packed colour.
    void SetColour(cGDXVertex& v, const cRColour32& c) { memcpy(&v.m_Colour, &c, sizeof c); }

    cRVector Normalised(cRVector v)
    {
        v.Normalise();
        return v;
    }

    float Clamp(float v, float low, float high) { return v < low ? low : v > high ? high : v; }

    // Matrices here keep their translation in elements 12 to 14 and their x and y axes from
    // elements 0 and 4.
    cRVector Translation(const cRMatrix& m) { return {m.m[12], m.m[13], m.m[14]}; }

    int SolvedLevels()
    {
        // With no player manager or no current player the count is 0, which gives shoots their
        // earliest growth.
        cRPlayer* player = gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr;
        return player ? player->m_Solved : 0;
    }

    // (x, z) turned by angle about y, as cRMatrix::RotateY turns the axes.
    cRVector TurnedAboutY(const cRVector& v, float angle)
    {
        // Rotate turns a vector in place, so the work is done on a copy and the caller's vector
        // stays as it was.
        cRVector out = v;
        return out.Rotate(cRMatrix::TurnY(angle));
    }
}

// --- the terrain held for a run of queries ----------------------------------------------

cGDXVertex* cRScenery::HoldGround(bool* own)
{
    *own = false;
    // When the terrain is already held for a longer run, that pointer is handed out and own stays
    // false, so the inner user does not unlock it under the outer one. Without a terrain there is
    // nothing to lock.
    if (m_Ground || !m_Links.m_Earth)
        return m_Ground;
    // The caller owns the lock only when this call obtained it; a failed lock returns null with
    // own false, and ReleaseGround then does nothing.
    cGDXVertex* ground = m_Links.m_Earth->LockGrid();
    *own = ground != nullptr;
    return ground;
}

// Takes the flag that HoldGround filled in. Pair the two on every path out of a function, after
// the last use of the ground pointer.
void cRScenery::ReleaseGround(bool own)
{
    if (own)
        m_Links.m_Earth->UnlockGrid();
}

// --- veins -----------------------------------------------------------------------------------

bool cRScenery::ShapeVein(cRObject* mesh)
{
    // Here b counts the steps along the vein and a the steps across its arch. A mesh with nothing
    // to shape returns true; false is kept for running out of attempts.
    const auto [v, a, b, count, earth, level] = LockGridMesh(mesh, m_Links);
    if (!v)
        return true;
    bool own;
    cGDXVertex* ground = HoldGround(&own);
    // A 12 by 8 level gives a reach of 22. Starts may therefore fall beyond the vein limit, and
    // such an attempt is dropped at its first point.
    const float reach = (float)std::max(level->m_Width + 10, level->m_Depth + 10);
    bool placed = false;
    for (int attempt = 0; attempt < RSCENERY_DRAWS && !placed; attempt++)
    {
        const float angle = RShellRandomSigned(RSCENERY_PI);
        const float rho = RShellRandomSigned(reach + 2.0f);
        cRVector p = {Rsin(angle) * rho, 0.0f, Rcos(angle) * rho};
        // The first step is at right angles to the line from the origin to the start, so the vein
        // sets off round the level rather than straight towards or away from it.
        cRVector step = TurnedAboutY(Normalised(p), RSCENERY_PI / 2.0f).Vector3Scale(0.1f + RShellRandomFloat(0.2f));
        placed = true;
        for (int i = 0; i <= b; i++)
        {
            // w runs from 0.2π at the first ring through π in the middle to 1.8π at the last. In
            // the middle g is 0 and h is the full 0.3; next to the ends g is near 0.9 and h near
            // 0.055.
            const float w = ((float)i * RSCENERY_TWO_PI / (float)b - RSCENERY_PI) * 0.8f + RSCENERY_PI;
            float h = 0.0f;
            // Both end rings keep h at 0, which draws all their vertices together into one point
            // and closes the vein.
            if (i > 0 && i < b)
            {
                const float g = 0.5f + 0.5f * Rcos(w);
                h = (1.0f - g * g) * 0.3f;
            }
            cRVector side;
            side.Cross(step, {0.0f, 1.0f, 0.0f});
            side.Normalise();
            for (int j = 0; j <= a; j++)
            {
                // t sweeps half a circle: its cosine spreads the points sideways and its sine
                // lifts them, so the arch stands on the ground with its edges at ground height.
                const float t = (float)j * RSCENERY_PI / (float)a;
                cRVector point = p.Vector3Add(side.Vector3Scale(Rcos(t) * h));
                cRColour32 colour;
                // This fills in the height of the ground and its colour at the point; the vein's
                // own colour is made from that colour below.
                earth->InterpolatedHeightAt(point, nullptr, ground, &colour);
                // A vein never crosses the board: begun again where it would. The flattened
                // height alone misses squares whose heights the smoothing moved.
                cRSquare* square = level->CellAtPosition(point);
                const bool onBoard = (square && !square->IsEmpty()) ||
                                     std::fabs(point.y - REARTH_FLAT_HEIGHT) < RSCENERY_FLAT_TOLERANCE;
                if (onBoard || point.Length() > RSCENERY_VEIN_REACH)
                {
                    // Clearing the flag also ends the ring loop below, and the next attempt starts
                    // again from the first vertex, overwriting what this one wrote.
                    placed = false;
                    break;
                }
                // The arch is added only after the board test, because that test compares the bare
                // ground height with the flattened one.
                point.y += 0.4f * h * Rsin(t);
                // The first factor is 0.2 at the edges and 1 at the crown; the second swings
                // between 0.6 and 1 along the length.
                const float shade = (0.2f + 0.8f * Rsin(t)) * (0.8f + 0.2f * Rsin(8.0f * w));
                // The brightened channel is capped before it is shaded: a ground red of 230
                // becomes 255, and a shade of 0.16 then gives 40. Without the cap the byte could
                // overflow.
                colour.r = (uint8_t)(std::min(colour.r + 50, 255) * shade);
                colour.g = (uint8_t)(std::min(colour.g + 50, 255) * shade);
                colour.b = (uint8_t)(std::min(colour.b + 50, 255) * shade);
                cGDXVertex& vertex = v[i * (a + 1) + j];
                SetPosition(vertex, point);
                SetColour(vertex, colour);
            }
            if (!placed)
                break;
            // Each ring turns the heading by at most 15 degrees either way, so the vein winds
            // without sharp corners.
            step = TurnedAboutY(step, RShellRandomSigned(RSCENERY_PI / 12.0f));
            // Only x and z advance; p.y stays 0 because the height is looked up afresh for every
            // point.
            p.x += step.x;
            p.z += step.z;
        }
    }
    // The ground is darkened only once a whole vein has been accepted, so abandoned attempts leave
    // no marks, and the vein's colours are sampled before its own shadow is laid.
    if (placed)
        for (int i = 0; i < (a + 1) * (b + 1); i++)
            earth->Darken(PositionOf(v[i]), 0.5f, 0.8f, ground);
    ReleaseGround(own);
    mesh->m_VertexBuffer->Unlock();
    return placed;
}

// --- shoots ----------------------------------------------------------------------------------

bool cRScenery::ShapeShoot(cRObject* mesh, cRSceneryItem* item)
{
    const auto [v, a, b, count, earth, level] = LockGridMesh(mesh, m_Links);
    if (!v)
        return true;

    // Three stages of growth with the levels solved: the stalk, the bud, its lobes.
    const float g = Clamp((float)SolvedLevels() / 72.0f + RShellRandomSigned(0.1f), 0.05f, 1.0f);
    // The three stages follow one another as g rises by thirds. At g = 0.5 the stalk is complete
    // (s1 = 1), the bud about half grown (s2 ≈ 0.5) and the lobes not begun (s3 = 0).
    const float s1 = std::min(3.003003f * g, 1.0f);
    const float s2 = Clamp((g - 0.333f) * 3.003003f, 0.0f, 1.0f);
    const float s3 = Clamp((g - 0.666f) * 3.003003f, 0.0f, 1.0f);
    // At g = 0.5 the height falls between 0.9 and 1.5; at g = 1 between 1.2 and 1.8.
    const float height = (RShellRandomFloat(1.0f) + g + 1.0f) * s1 * 0.6f;
    const float r0 = (0.1f + RShellRandomFloat(0.1f)) * 0.6f;

    // The foot: off the board and clear of the placed items.
    const float halfWidth = (float)level->m_Width / 2.0f, halfDepth = (float)level->m_Depth / 2.0f;
    cRVector foot = {0.0f, 0.0f, 0.0f};
    bool found = false;
    // The draws are counted in the inner loop, so the one limit bounds both loops together.
    for (int draws = 0; draws < RSCENERY_DRAWS && !found;)
    {
        do
        {
            foot.x = RShellRandomSigned(halfWidth + 6.0f);
            foot.z = RShellRandomSigned(halfDepth + 6.0f);
            draws++;
        } while (std::fabs(foot.x) < halfWidth + 1.5f && std::fabs(foot.z) < halfDepth + 1.5f &&
                 draws < RSCENERY_DRAWS);
        foot.y = 0.0f;
        // The board test is repeated because the inner loop also ends when the draws run out,
        // possibly with the foot still on the board.
        found = !(std::fabs(foot.x) < halfWidth + 1.5f && std::fabs(foot.z) < halfDepth + 1.5f) &&
                !TestCircles(foot, 1.4f);
    }
    if (!found)
    {
        // The terrain is not held yet at this point, so the mesh is the only thing to unlock.
        mesh->m_VertexBuffer->Unlock();
        return false;
    }
    bool own;
    cGDXVertex* ground = HoldGround(&own);
    earth->InterpolatedHeightAt(foot, nullptr, ground, nullptr);
    // Recorded after the height query, so the item's base point lies on the terrain.
    item->m_BasePoint = foot;

    // The random lean of the shoot's top. Each ring is turned part of the way from upright to
    // this, which curves the stalk.
    cRMatrix tip;
    tip.SetIdentity();
    tip.RotateX(RShellRandomSigned(RSCENERY_PI / 2.0f));
    tip.RotateY(RShellRandomSigned(RSCENERY_PI / 4.0f));
    tip.RotateZ(RShellRandomSigned(RSCENERY_PI / 4.0f));
    // The share of the length below the bud: 1 while s2 is 0, falling to 0.8 when the bud is fully
    // grown.
    const float bud = 1.0f - 0.2f * s2;
    cRMatrix identity;
    identity.SetIdentity();
    for (int i = 0; i <= b; i++)
    {
        const float d = (float)i / (float)b;
        // The cube keeps the radius almost constant low down (0.98 of r0 at d = 0.5) and brings it
        // to 0 at d = 1, closing the top.
        float r = Rcos(d * d * d * RSCENERY_PI / 2.0f) * r0;
        float bend;
        // While s2 is 0, bud is 1 and d never exceeds it, so the division by 1 - bud below is not
        // reached with a zero divisor.
        const bool inBud = d > bud;
        if (inBud)
        {
            const float e = (d - bud) / (1.0f - bud);
            // The bud swells in its middle and returns to the plain radius at both ends; with s2
            // and s3 both 1 the middle is 8 times as wide.
            r *= Rsin(e * RSCENERY_PI) * (s3 + s2) * 3.5f + 1.0f;
            bend = s2 * (1.0f - bud) * e + bud;
        }
        else
            bend = d / bud;
        cRMatrix ring;
        ring.SetIdentity();
        ring.Interpolate(identity, tip, bend);
        const cRVector centre = foot.Vector3Add(cRVector{0.0f, bend * height, 0.0f}.Rotate(ring));
        for (int j = 0; j <= a; j++)
        {
            const float q = (float)j * RSCENERY_TWO_PI / (float)a;
            // Four lobes round the bud, a taper below it.
            const float radius = inBud ? (Rsin(4.0f * q) * s3 * 1.8f + 2.0f) * r * 0.5f : (1.0f - d) * r;
            // The point is built upright at its height above the foot and then turned about the
            // foot, so the whole ring swings over with the lean.
            cRVector local = {-Rsin(q) * radius, bend * height, Rcos(q) * radius};
            cRVector point = foot.Vector3Add(local.Rotate(ring));
            const float dx = point.x - centre.x, dz = point.z - centre.z;
            // Points droop the farther they stand out sideways from the ring's centre, so wide
            // lobes hang at their rims while the thin stalk hardly changes.
            point.y -= Rsin(0.349f * Rsqrt(dx * dx + dz * dz));
            cGDXVertex& vertex = v[i * (a + 1) + j];
            SetPosition(vertex, point);
            vertex.m_Colour = 0xFFFFFFFFu;
            vertex.u = (float)j / (float)a;
            // Until the lobes begin, v runs only from 1 to 0.5 up the shoot; with s3 at 1 it runs
            // from 1 to 0, taking in the whole picture.
            vertex.v = 1.0f - (s3 + 1.0f) * 0.5f * d;
        }
    }
    mesh->m_VertexBuffer->Unlock();
    // The normals are worked out from the finished positions, and the lighting below comes after
    // them.
    mesh->ComputeStripNormals();
    // The direction points level from the foot towards the middle of the board and is then raised.
    // The foot is off the board, so the vector being normalised is not zero.
    cRVector light = Normalised({-foot.x, 0.0f, -foot.z});
    light.y = 0.7f;
    ObjectProcLightVertices(mesh, Normalised(light), 0.4f, 1.0f, cRColour(0.8f, 0.8f, 0.8f, 1.0f), false);
    earth->Darken(foot, 1.0f, 0.7f, ground);
    ReleaseGround(own);
    return true;
}

// --- moss ------------------------------------------------------------------------------------

bool cRScenery::ShapeMoss(cRObject* mesh)
{
    const auto [v, a, b, count, earth, level] = LockGridMesh(mesh, m_Links);
    if (!v)
        return true;
    cDXIndexBuffer* strip = mesh->m_StripBuffer ? mesh->m_StripBuffer : mesh->m_IndexBuffer;
    void* data = nullptr;
    if (strip && !DX_FAILED(strip->Lock(&data)) && data)
    {
        const uint16_t* indices = static_cast<const uint16_t*>(data);
        // Checks only the indices that are both in the buffer and in use by the mesh. A bad index
        // is logged and shaping carries on.
        const int n = std::min((int)strip->m_Count, (int)mesh->m_StripIndexCount);
        for (int i = 0; i < n; i++)
            if (indices[i] >= count)
                RShellLog("**Moss Error!**\n");
        strip->Unlock();
    }

    // A place whose whole patch lies on the terrain.
    const int columns = earth->GridColumns(), rows = earth->GridRows();
    const int m = std::max(level->m_Width / 2, level->m_Depth / 2);
    int column = 0, row = 0;
    bool found = false;
    for (int draws = 0; draws < RSCENERY_DRAWS && !found; draws++)
    {
        const float rho = RShellRandomSigned((float)(m + 6));
        const float angle = RShellRandomSigned(RSCENERY_PI);
        cRVector point = {Rsin(angle) * rho, 0.0f, Rcos(angle) * rho};
        // The patch covers vertices column to column + a, and a terrain row has columns + 1 of
        // them. With 64 columns and a = 16, column 48 still fits and 49 does not.
        found = earth->GridIndexAt(point, &column, &row) && column >= 0 && row >= 0 && column + a <= columns &&
                row + b <= rows;
        if (!found)
            RShellLog("Bush Warning\n");
    }
    bool own = false;
    // The terrain is locked only for a place that was found, so the null test below covers both a
    // failed search and a failed lock.
    cGDXVertex* ground = found ? HoldGround(&own) : nullptr;
    if (!ground)
    {
        ReleaseGround(own);
        mesh->m_VertexBuffer->Unlock();
        return false;
    }
    const int stride = columns + 1;
    for (int k = 0; k <= b; k++)
        for (int i = 0; i <= a; i++)
        {
            const cGDXVertex& under = ground[(column + i) + (row + k) * stride];
            cGDXVertex& vertex = v[k * (a + 1) + i];
            // The patch takes the terrain's own vertices, so it follows every slope exactly; the
            // 0.05 lift keeps the two surfaces from lying in the same plane and flickering.
            SetPosition(vertex, {under.x, under.y + 0.05f, under.z});
            vertex.m_Colour = under.m_Colour;
        }
    ReleaseGround(own);

    // u and v by the distance walked along the rows and the columns.
    for (int k = 0; k <= b; k++)
    {
        // One pass adds up the row's length and a second divides the distance walked by it, so the
        // picture does not stretch on slopes.
        float length = 0.0f;
        for (int i = 1; i <= a; i++)
            length += PositionOf(v[k * (a + 1) + i]).Vector3Add(PositionOf(v[k * (a + 1) + i - 1]).Vector3Scale(-1.0f)).Length();
        float walked = 0.0f;
        for (int i = 0; i <= a; i++)
        {
            if (i > 0)
                walked += PositionOf(v[k * (a + 1) + i]).Vector3Add(PositionOf(v[k * (a + 1) + i - 1]).Vector3Scale(-1.0f)).Length();
            // Steps of length 1 and 3 give u = 0, 0.25 and 1. The last column is set to exactly 1
            // whatever the rounding, and a row of no length falls back to even spacing.
            v[k * (a + 1) + i].u = i == a || length <= 0.0f ? (float)i / (float)a : walked / length;
        }
    }
    for (int i = 0; i <= a; i++)
    {
        float length = 0.0f;
        for (int k = 1; k <= b; k++)
            length += PositionOf(v[k * (a + 1) + i]).Vector3Add(PositionOf(v[(k - 1) * (a + 1) + i]).Vector3Scale(-1.0f)).Length();
        float walked = 0.0f;
        for (int k = 0; k <= b; k++)
        {
            if (k > 0)
                walked += PositionOf(v[k * (a + 1) + i]).Vector3Add(PositionOf(v[(k - 1) * (a + 1) + i]).Vector3Scale(-1.0f)).Length();
            v[k * (a + 1) + i].v = k == b || length <= 0.0f ? (float)k / (float)b : walked / length;
        }
    }
    // Patches in turn mirror their picture, so that neighbours do not repeat it.
    const int mirror = m_MossCount % 4;
    for (int i = 0; i < (a + 1) * (b + 1); i++)
    {
        // The remainder picks one of four forms: 0 leaves the picture alone, 1 flips u, 2 flips
        // both and 3 flips v.
        if (mirror == 1 || mirror == 2)
            v[i].u = 1.0f - v[i].u;
        if (mirror == 2 || mirror == 3)
            v[i].v = 1.0f - v[i].v;
    }
    mesh->m_VertexBuffer->Unlock();
    return true;
}

// --- bushes ----------------------------------------------------------------------------------

int cRScenery::CompareLeaves(const cRBushLeaf& a, const cRBushLeaf& b)
{
    // A negative result puts a first, which happens when a has the larger key: keys 10 and 9.5
    // give -50. The cast drops differences under 0.01, which then compare as equal.
    return (int)((b.m_Key - a.m_Key) * 100.0f);
}

void cRScenery::ShapeBush(const cRVector& position, cRObject* mesh)
{
    cREarth* earth = m_Links.m_Earth;
    int count = 0;
    cGDXVertex* v = LockMesh(mesh, &count);
    if (!v)
        return;
    // Each leaf takes four vertices, so 96 vertices allow 24 leaves; the last limit keeps k inside
    // the leaf array.
    const int leaves = std::min(std::min(mesh->m_GridColumns, count / 4), RSCENERY_BUSH_LEAVES);
    const cRVector camera = m_Links.m_Camera ? Translation(m_Links.m_Camera->m_Matrix) : cRVector{0.0f, 0.0f, 0.0f};
    bool own;
    cGDXVertex* ground = HoldGround(&own);
    for (int k = 0; k < leaves; k++)
    {
        // The leaf array is working space shared by all bushes: each call refills it, and only the
        // uploaded vertices keep a bush's shape.
        cRBushLeaf& leaf = m_Leaves[k];
        leaf.m_Size = 1.0f + RShellRandomFloat(1.0f);
        const float spread = 1.0f + RShellRandomFloat(1.0f);
        const float dx = RShellRandomSigned(spread);
        const float dz = RShellRandomSigned(spread);
        leaf.m_Matrix.SetIdentity();
        leaf.m_Matrix.m[12] = position.x + dx;
        leaf.m_Matrix.m[13] = position.y;
        leaf.m_Matrix.m[14] = position.z + dz;
        // The translation is set before the leaf is turned to the camera, and the small tilt comes
        // after, so that it is about the leaf's own facing axis.
        leaf.m_Matrix.LookAt(camera);
        leaf.m_Matrix.RotateZ(RShellRandomSigned(RSCENERY_PI / 12.0f));
        cRVector place = Translation(leaf.m_Matrix);
        if (earth)
            earth->HeightAt(place, nullptr, ground, nullptr);
        // The terrain height replaces the given one; without a terrain the leaf stays at
        // position.y.
        leaf.m_Matrix.m[13] = place.y;
        const float kx = place.x - camera.x, kz = place.z - camera.z;
        leaf.m_Key = Rsqrt(kx * kx + kz * kz);
    }
    // The blended leaves draw back to front as the camera stood when they were placed.
    std::stable_sort(m_Leaves, m_Leaves + leaves,
                     [](const cRBushLeaf& a, const cRBushLeaf& b) { return CompareLeaves(a, b) < 0; });
    // Vertices are written in sorted order, so the quads' fixed order in the buffer is also their
    // order from far to near.
    for (int k = 0; k < leaves; k++)
    {
        const cRBushLeaf& leaf = m_Leaves[k];
        const cRVector place = Translation(leaf.m_Matrix);
        const cRVector x = cRVector{leaf.m_Matrix.m[0], leaf.m_Matrix.m[1], leaf.m_Matrix.m[2]}.Vector3Scale(leaf.m_Size);
        // The y axis is doubled because the quad stands on its lower edge while x reaches out both
        // ways: size 1.5 gives a square 3 wide and 3 high.
        const cRVector y =
            cRVector{leaf.m_Matrix.m[4], leaf.m_Matrix.m[5], leaf.m_Matrix.m[6]}.Vector3Scale(2.0f * leaf.m_Size);
        const cRVector corners[4] = {place.Vector3Add(x).Vector3Add(y), place.Vector3Add(x.Vector3Scale(-1.0f)).Vector3Add(y),
                                     place.Vector3Add(x), place.Vector3Add(x.Vector3Scale(-1.0f))};
        // One grey for the whole leaf, from 102 to 255, so neighbouring leaves can be told apart.
        const uint8_t grey = (uint8_t)lrintf((0.7f + RShellRandomSigned(0.3f)) * 255.0f);
        for (int c = 0; c < 4; c++)
        {
            // Only the fade's alpha is kept: far leaves fade out in their own grey.
            cRColour32 colour = {255, 255, 255, 255};
            if (earth)
                earth->FadeVertex(corners[c], &colour);
            colour.r = colour.g = colour.b = grey;
            SetPosition(v[4 * k + c], corners[c]);
            SetColour(v[4 * k + c], colour);
        }
    }
    ReleaseGround(own);
    mesh->m_VertexBuffer->Unlock();
}

// --- trees -----------------------------------------------------------------------------------

bool cRScenery::ShapeTree(cRSceneryItem* item, int k)
{
    cRLevel* level = m_Links.m_Level;
    cREarth* earth = m_Links.m_Earth;
    cRObject* mesh = item->m_Object;
    // Without its mesh a tree has nothing to stand.
    if (!mesh || !level)
        return false;
    // This is the level's stored camera matrix, not the linked camera that the bush leaves face.
    const cRVector camera = Translation(level->m_Camera);
    float d = std::max((float)level->m_Width / 2.0f, (float)level->m_Depth / 2.0f) + 4.0f + RShellRandomFloat(2.0f);
    const float jitter = RShellRandomSigned(0.1047f);
    const bool moon = m_Links.m_Moonscape && m_Links.m_Moonscape->m_Running;
    // On the moon the trees stand a quarter turn apart. Otherwise, measured from the camera's
    // bearing and before jitter, trees 0 to 3 stand at 112.5, 157.5, 202.5 and 247.5 degrees,
    // evenly about the far side of the level.
    const float angle = moon ? (float)k * RSCENERY_PI / 2.0f + jitter
                             : std::atan2(camera.x, camera.z) + 5.0f * RSCENERY_PI / 8.0f +
                                   (float)k * RSCENERY_PI / 4.0f + jitter;
    if (k & 1)
        d *= 1.2f;
    // With the camera 15 out, least is 18, and a tree drawn at 12 is moved to 19. The cap of 24
    // stops a distant camera from pushing the trees ever farther away.
    const float least = std::min(Rsqrt(camera.x * camera.x + camera.z * camera.z) + 3.0f, 24.0f);
    if (d < least)
        d = least + 1.0f;
    const cRVector place = {Rsin(angle) * d, 0.0f, Rcos(angle) * d};
    // The matrix moves the tree in x and z only; the terrain height goes into the vertices. It is
    // written before the camera test, so a refused tree has it changed too.
    item->m_Matrix.SetIdentity();
    item->m_Matrix.m[12] = place.x;
    item->m_Matrix.m[14] = place.z;
    // Not between the camera and the level.
    if (Normalised(place).Dot(Normalised({camera.x, 0.0f, camera.z})) > 0.7f)
        return false;
    item->m_CrownHeight = 8.0f + RShellRandomFloat(3.0f);

    int count = 0;
    cGDXVertex* v = LockMesh(mesh, &count);
    const int a = mesh->m_GridColumns, b = mesh->m_GridRows;
    if (!v || a < 1 || b < 1 || (a + 1) * (b + 1) > count)
    {
        if (v)
            mesh->m_VertexBuffer->Unlock();
        // The tree counts as placed even though its mesh could not be shaped, since its matrix and
        // crown height are already set.
        return true;
    }
    bool own;
    cGDXVertex* ground = HoldGround(&own);
    cRMatrix bendMatrix;
    bendMatrix.SetIdentity();
    float base = 0.0f;
    for (int i = 0; i <= b; i++)
    {
        // The rings turn steadily by 60 degrees in all from the foot to the top.
        const float twist = (float)i * RSCENERY_TWO_PI / (6.0f * (float)b);
        if (i == 0)
        {
            // The foot: three lobes spread wide, standing on the terrain.
            const float radius = 0.9f + RShellRandomFloat(0.6f);
            float highest = -1.0e30f;
            for (int j = 0; j < a; j++)
            {
                const float q = (float)j * RSCENERY_TWO_PI / (float)a + twist;
                // The bracket runs from 0.2 between the lobes to 1 at their tips, so the tips
                // reach between about 1.7 and 2.8 from the trunk's axis.
                const float r = ((Rsin(3.0f * q) + 1.0f) * 0.4f + 0.2f) * radius * 0.63f * 3.0f;
                cRVector local = {Rsin(q) * r, 0.0f, Rcos(q) * r};
                cRVector world = place.Vector3Add(local);
                if (earth)
                {
                    earth->InterpolatedHeightAt(world, nullptr, ground, nullptr);
                    earth->Darken(world, 0.6f, 0.7f, ground);
                }
                // The world height serves as the local one because the item's matrix has no height
                // of its own.
                local.y = world.y + 0.1f;
                highest = std::max(highest, local.y);
                SetPosition(v[j], local);
                v[j].m_Colour = 0xFFFFFFFFu;
            }
            // Measured from the highest foot vertex, so on a slope the upper rings still clear the
            // ground on the uphill side.
            base = highest + 0.4f;
        }
        else
        {
            const float radius = i == b ? 0.0f : (0.3f + RShellRandomSigned(0.1f)) * 0.63f;
            const float wobble = 0.05f * (float)i * 3.0f / (float)b;
            // The loop stops short of the seam vertex, which is copied from the first one below; a
            // random shift of its own would tear the trunk open.
            for (int j = 0; j < a; j++)
            {
                const float q = (float)j * RSCENERY_TWO_PI / (float)a + twist;
                cRVector local = {Rsin(q) * radius, base + (float)i * item->m_CrownHeight / (float)b, Rcos(q) * radius};
                local.x += RShellRandomSigned(1.0f) * wobble;
                local.y += RShellRandomSigned(1.0f) * wobble;
                local.z += RShellRandomSigned(1.0f) * wobble;
                // Every other vertex of the top ring drops by up to 0.6, leaving the tip jagged.
                if (i == b && (j & 1))
                    local.y -= 3.0f * RShellRandomFloat(0.2f);
                local.Rotate(bendMatrix);
                cGDXVertex& vertex = v[i * (a + 1) + j];
                SetPosition(vertex, local);
                vertex.m_Colour = 0xFFFFFFFFu;
            }
        }
        // The seam: the ring's last vertex on its first.
        SetPosition(v[i * (a + 1) + a], PositionOf(v[i * (a + 1)]));
        v[i * (a + 1) + a].m_Colour = 0xFFFFFFFFu;
        // The small turns add up from ring to ring, so the trunk bends gradually. The foot is
        // shaped before the first turn and stays where the terrain put it.
        bendMatrix.RotateY(RShellRandomSigned(0.0349f));
        bendMatrix.RotateX(RShellRandomSigned(0.0349f));
    }
    ReleaseGround(own);
    mesh->m_VertexBuffer->Unlock();
    mesh->ComputeStripNormals();
    cRVector light = Normalised(place);
    light.Rotate(item->m_Matrix);
    ObjectProcLightVertices(mesh, light, 0.4f, 1.0f, cRColour(0.8f, 0.8f, 0.8f, 1.0f), false);
    return true;
}
