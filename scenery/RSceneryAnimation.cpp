// The scenery items' life every tick: sizing, the on-screen test, the pulse with the music
// beat, the sway of stalks, trees and shoots, the flowing water and the rainbow turned to
// the camera; and the bursts of rising sparkles when an upgrade rebuilds an item, the
// ground or the river.

#include "scenery/RScenery.h"

#include "core/RMainLoop.h"
#include "gdx/G0.h"
#include "gdx/GBufferPool.h"
#include "gdx/RObject.h"
#include "level/level.h"
#include "scenery/RAmbientSprites.h"
#include "scenery/REarth.h"
#include "scenery/RMoonscapeState.h"
#include "shell/RCamera.h"
#include "shell/RMusic.h"
#include "shell/RRandom.h"

#define RSCENERY_PI 3.1415927f
#define RSCENERY_TWO_PI 6.2831855f
#define RSCENERY_SHOOT_PERIOD 25.132742f   // 8π: the shoot's twist turns at a quarter of its bend
#define RSCENERY_SCREEN_WIDTH 640.0f
#define RSCENERY_SCREEN_HEIGHT 480.0f

namespace
{
    cRVector Translation(const cRMatrix& m) { return {m.m[12], m.m[13], m.m[14]}; }

    cRMatrix Shear(float s)
    {
        cRMatrix m;
        m.SetShearXY(s);
        return m;
    }

    // Where the camera projects the point on the 640 × 480 screen; false behind it.
    bool Project(const cRCamera& camera, const cRVector& point, float* x, float* y)
    {
        // The camera's view matrix turns the point into camera space, where z is the depth. The
        // test on z comes before the divisions below, so neither a zero nor a negative depth
        // reaches them. On false, x and y stay unset, and OnScreen reads them only after a true
        // result.
        const cRVector q = point.Transformed(camera.m_View);
        if (q.z <= 0.0f)
            return false;
        // f is the distance in pixels at which the half height of 240 fills half the view angle. A
        // point with q.y = q.z * m_TanHalfFov lands on y = 240 - 240 = 0, the top edge. The same f
        // serves both axes, so the picture is not stretched.
        const float f = 240.0f / camera.m_TanHalfFov;
        *x = 320.0f - q.x * f / q.z;
        *y = 240.0f - q.y * f / q.z;
        return true;
    }

    bool OnScreen(const cRCamera& camera, const cRVector& point)
    {
        // The bounds are strict: a point exactly on an edge counts as off the screen. Terrain or
        // items standing in front of the point are not considered.
        float x, y;
        return Project(camera, point, &x, &y) && x > 0.0f && x < RSCENERY_SCREEN_WIDTH && y > 0.0f &&
               y < RSCENERY_SCREEN_HEIGHT;
    }
}

// --- the shared values ---------------------------------------------------------------------

float cRScenery::Beat() const
{
    // A beat of 1 is the resting value: the formulas in Process are built on beat - 1 or 1 - beat,
    // so without music the items keep their plain size.
    return m_Links.m_Beat ? m_Links.m_Beat->m_Pulse[2] : 1.0f;
}

bool cRScenery::IsOffScreen(const cRVector& point) const
{
    // The moon picture sees everything; so does a scenery without a camera.
    if (m_MoonRender || !m_Links.m_Camera)
        return false;
    return !OnScreen(*m_Links.m_Camera, point);
}

void cRScenery::Sparkle(const cRVector& point, bool force)
{
    // Never on the level's own squares.
    cRSquare* square = m_Links.m_Level ? m_Links.m_Level->CellAtPosition(point) : nullptr;
    // A null square means the point has no cell of the level under it, and an empty square counts
    // as free ground too. Both go on to the screen test.
    if (square && !square->IsEmpty())
        return;
    if (IsOffScreen(point) || !m_Links.m_AmbientSprites)
        return;
    m_Links.m_AmbientSprites->Add(RAMBIENT_RISE, point, force);
}

// --- the item's tick -----------------------------------------------------------------------

void cRSceneryItem::UpdateVisible()
{
    const cRScenery& scenery = *m_Scenery;
    const cRCamera* camera = scenery.m_Links.m_Camera;
    if (scenery.m_MoonRender || !camera)
    {
        m_Flags |= RBOD_ACTIVE;
        return;
    }
    // m_Scale must be up to date here, which is why Process sets it before calling this. Without a
    // mesh the radius is 0 and all four samples fall on the item's own position.
    const float r = (m_Object ? m_Object->m_Radius : 0.0f) * m_Scale;
    const cRVector at = Translation(m_Matrix);
    for (int k = 0; k < 4; k++)
    {
        // The angles 0, 90, 180 and 270 degrees give points on the horizontal rim at +z, +x, -z
        // and -x. The first one on the screen settles it.
        const float a = (float)k * RSCENERY_PI / 2.0f;
        if (OnScreen(*camera, {at.x + Rsin(a) * r, at.y, at.z + Rcos(a) * r}))
        {
            m_Flags |= RBOD_ACTIVE;
            return;
        }
    }
    m_Flags &= ~RBOD_ACTIVE;
}

void cRSceneryItem::AdvancePhase(float period)
{
    // One subtraction is enough to wrap as long as a step is smaller than the period. There is no
    // lower wrap: a phase that starts negative, as a random angle may, simply climbs through zero
    // first.
    m_Phase += m_PhaseStep / GameSpeedDivisor();
    if (m_Phase > period)
        m_Phase -= period;
}

void cRSceneryItem::SwayStalks()
{
    // The stalks bend about their own foot.
    const float y = m_Matrix.m[13];
    // Starting from m_RestMatrix every tick keeps the bend from adding up. The height is taken out
    // before the shear and put back after it, so the shear has no effect at the foot's height and
    // grows above it.
    m_Matrix = m_RestMatrix;
    m_Matrix.Multiply(cRMatrix::Translation(0.0f, -y, 0.0f));
    m_Matrix.Multiply(Shear(Rsin(m_Phase) * 0.35f));
    m_Matrix.Multiply(cRMatrix::Translation(0.0f, y, 0.0f));
}

void cRSceneryItem::SwayTree()
{
    const float y = m_Matrix.m[13];
    cRMatrix sway = cRMatrix::Translation(0.0f, y, 0.0f);
    sway.Multiply(Shear(Rsin(m_Phase) * 0.01f));
    sway.Multiply(cRMatrix::Translation(0.0f, -y, 0.0f));
    m_Matrix = m_RestMatrix;
    m_Matrix.Multiply(sway);
    // The top follows the crown.
    if (m_TreeTop)
    {
        // The top's position passes through the same sway matrix as the trunk, so the two lean
        // together. Only the three position entries are written, which leaves the top the turn it
        // was given when it was placed.
        cRVector top = Translation(m_Matrix);
        top.y = m_CrownHeight - 3.0f;
        top.Transform(sway);
        top.y += y;
        m_TreeTop->m_Matrix.m[12] = top.x;
        m_TreeTop->m_Matrix.m[13] = top.y;
        m_TreeTop->m_Matrix.m[14] = top.z;
    }
}

void cRSceneryItem::SwayShoot()
{
    // The shoot twists and bends about its foot.
    const cRVector& foot = m_BasePoint;
    // The foot comes from m_BasePoint and not from the matrix, because the shoot's mesh holds
    // world positions and its matrix is the terrain's, which says nothing of where the shoot
    // stands.
    m_Matrix = m_RestMatrix;
    m_Matrix.Multiply(cRMatrix::Translation(-foot.x, -foot.y, -foot.z));
    cRMatrix twist;
    twist.SetIdentity();
    // The twist reaches about 15 degrees to either side (0.26175 radians).
    twist.RotateY(Rsin(m_Phase / 4.0f) * 0.26175f);
    m_Matrix.Multiply(twist);
    m_Matrix.Multiply(Shear(Rsin(m_Phase) * 0.35f));
    m_Matrix.Multiply(cRMatrix::Translation(foot.x, foot.y, foot.z));
}

void cRSceneryItem::Process()
{
    cRScenery& scenery = *m_Scenery;
    const float s = scenery.SizeFactor(m_Type);
    const float beat = scenery.Beat();
    // The flag is copied and cleared before the switch, so one upgrade gives one burst, and it is
    // also used up for types whose case ignores it.
    const bool rebuild = m_Rebuild != 0;
    m_Rebuild = 0;
    switch (m_Type)
    {
    case RITEM_FLOWER:
        m_Scale = s * m_Size;
        // The entry is set outright, not multiplied, so the stretch cannot build up over ticks. A
        // beat of 1 gives height 1, a beat of 1.1 gives 1.646.
        m_Matrix.m[5] = 1.0f + (beat - 1.0f) * 6.46f;
        UpdateVisible();
        if (rebuild)
            SprinkleAround(m_Scale * 1.5f, 3);
        break;
    case RITEM_ROCK:
        m_Scale = s * m_Size;
        UpdateVisible();
        if (rebuild)
        {
            // Rocks have no rest matrix to return to, so each upgrade adds a further turn of up to
            // 22.5 degrees either way to the last one.
            m_Matrix.RotateY(RShellRandomSigned(RSCENERY_PI / 8.0f));
            SprinkleAround(m_Scale * 1.5f, 10);
        }
        break;
    case RITEM_BUSH_PATCH:
        m_TextureUOffset = m_Phase;
        break;
    case RITEM_WHEAT:
    case RITEM_REEDS:
        m_Scale = s * m_Size;
        UpdateVisible();
        if (rebuild)
            SprinkleAround(m_Scale * 1.5f, 20);
        // SwayStalks rebuilds the matrix from m_RestMatrix, so a random turn of m_Matrix like the
        // rock's would be lost here in the same tick.
        AdvancePhase(RSCENERY_TWO_PI);
        SwayStalks();
        break;
    case RITEM_SHRUB:
        m_Scale = s * m_Size;
        UpdateVisible();
        if (rebuild)
        {
            m_Matrix.RotateY(RShellRandomSigned(RSCENERY_PI / 8.0f));
            SprinkleAround(0.0f, 20);
        }
        break;
    case RITEM_VEIN:
        if (rebuild)
            SprinkleOverMesh();
        AdvancePhase(RSCENERY_TWO_PI);
        m_TextureUOffset = Rsin(m_Phase) * 0.02f;
        break;
    case RITEM_MOSS:
        if (rebuild)
            SprinkleOverMesh();
        break;
    case RITEM_MUSHROOM:
        // The pulse swells the whole mushroom slightly: a beat of 1.5 gives a factor of 1.08.
        m_Scale = s * m_Size * ((beat - 1.0f) * 0.16f + 1.0f);
        UpdateVisible();
        if (rebuild)
        {
            m_Matrix.RotateY(RShellRandomSigned(RSCENERY_PI / 8.0f));
            SprinkleAround(m_Scale * 1.5f, 20);
        }
        break;
    case RITEM_RIPPLE:
        UpdateVisible();
        AdvancePhase(RSCENERY_PI);
        // Over a period of π the offset runs from 2 to -2. The wrap jumps it back by four whole
        // units, which shows the same place of a repeating picture.
        m_TextureVOffset = 2.0f * Rcos(m_Phase);
        // A ripple stays shown while its phase runs.
        m_Flags |= RBOD_ACTIVE;
        break;
    case RITEM_RIVER:
        // The phase is itself the offset, so it wraps at 1, one whole width of the picture, and
        // the flow shows no jump on a repeating picture.
        AdvancePhase(1.0f);
        m_TextureUOffset = m_Phase;
        break;
    case RITEM_TREE:
        if (rebuild)
            SprinkleTree();
        // The phase is stepped twice in a tick, once before the sway and once before the picture
        // offset. A change to m_PhaseStep therefore counts double for trees.
        AdvancePhase(RSCENERY_TWO_PI);
        SwayTree();
        AdvancePhase(RSCENERY_TWO_PI);
        m_TextureUOffset = Rsin(m_Phase) * 0.02f;
        break;
    case RITEM_BUSH:
        if (rebuild)
            SprinkleAroundBush();
        break;
    case RITEM_RAINBOW:
    {
        const cRMoonscapeState* moonscape = scenery.m_Links.m_Moonscape;
        if (moonscape && moonscape->m_MoonPictureStep != 0)
            m_Flags &= ~RBOD_ACTIVE;
        else
            m_Flags |= RBOD_ACTIVE;
        if (scenery.m_Links.m_Camera)
            m_Matrix.LookAt(Translation(scenery.m_Links.m_Camera->m_Matrix));
        const int width = scenery.m_Links.m_Level ? scenery.m_Links.m_Level->m_Width : 0;
        // The rainbow shrinks as the beat rises. With a level 10 wide, a beat of 1 gives scale 11
        // and a beat of 1.5 gives 9.9. Without a level the scale is 0.
        m_Scale = (1.0f + (1.0f - beat) * 0.2f) * (float)width * 1.1f;
        break;
    }
    case RITEM_SHOOT:
        if (rebuild)
            SprinkleOverShoot();
        // Wrapping at 2π would break the twist: the sine of a quarter of the phase would leap from
        // 1 to 0. After 8π both the bend and the twist are back at their start.
        AdvancePhase(RSCENERY_SHOOT_PERIOD);
        SwayShoot();
        break;
    default:
        // A tree top is moved by its tree.
        break;
    }
}

// --- bursts ----------------------------------------------------------------------------------

void cRSceneryItem::SprinkleBox(float halfWidth, float height, int count)
{
    // The box lies along the world axes and ignores the item's turn. Sparkle drops points on the
    // level or off the screen, so count is an upper limit.
    const cRVector at = Translation(m_Matrix);
    for (int i = 0; i < count; i++)
    {
        cRVector offset;
        offset.z = RShellRandomSigned(halfWidth);
        offset.y = RShellRandomFloat(height);
        offset.x = RShellRandomSigned(halfWidth);
        m_Scenery->Sparkle(at.Vector3Add(offset), false);
    }
}

void cRSceneryItem::SprinkleAround(float heightRange, int count)
{
    SprinkleBox((m_Object ? m_Object->m_GroundRadius : 0.0f) * m_Scale * 0.5f, heightRange, count);
}

void cRSceneryItem::SprinkleVertices(const cRObject* mesh, const cRMatrix* matrix, int count, bool force)
{
    void* data = nullptr;
    if (!mesh || !mesh->m_VertexBuffer || DX_FAILED(mesh->m_VertexBuffer->Lock(&data)) || !data)
        return;
    // The smaller of the two counts bounds the random index, so it stays inside both the used
    // vertices and the buffer.
    const int room = (int)mesh->m_VertexBuffer->m_Count;
    const int vertices = mesh->m_BufferVertexCount < room ? mesh->m_BufferVertexCount : room;
    const cGDXVertex* v = static_cast<const cGDXVertex*>(data);
    // The test on vertices keeps an empty mesh from asking for a random index out of zero, yet
    // still lets the buffer be unlocked below.
    for (int i = 0; vertices > 0 && i < count; i++)
    {
        const cGDXVertex& vertex = v[RShellRandomInt(vertices)];
        cRVector point = {vertex.x, vertex.y, vertex.z};
        if (matrix)
            point.Transform(*matrix);
        m_Scenery->Sparkle(point, force);
    }
    mesh->m_VertexBuffer->Unlock();
}

void cRSceneryItem::SprinkleOverMesh()
{
    // These meshes hold world positions.
    SprinkleVertices(m_Object, nullptr, 40, false);
}

void cRSceneryItem::SprinkleOverShoot()
{
    SprinkleVertices(m_Object, nullptr, 5, false);
}

void cRSceneryItem::SprinkleAroundBush()
{
    SprinkleBox(3.0f, 2.0f, 40);
}

void cRSceneryItem::SprinkleTree()
{
    // Trunk and top are each moved by their own matrix, since their meshes do not hold world
    // positions. Process calls this before SwayTree, so the sparkles use last tick's sway.
    SprinkleVertices(m_Object, &m_Matrix, 30, true);
    if (m_TreeTop)
        SprinkleVertices(m_TreeTop->m_Object, &m_TreeTop->m_Matrix, 80, true);
}

void cRScenery::ScatterGroundSprites()
{
    cREarth* earth = m_Links.m_Earth;
    if (!earth)
        return;
    bool own;
    // The terrain is held once for all the height queries instead of being locked for each. Should
    // a caller hold it already, own comes back false and the release leaves that lock alone.
    cGDXVertex* ground = HoldGround(&own);
    for (int i = 0; i < 1000; i++)
    {
        cRVector point;
        point.z = RShellRandomSigned(20.0f);
        point.x = RShellRandomSigned(20.0f);
        earth->HeightAt(point, nullptr, ground, nullptr);
        point.y += 0.2f;
        Sparkle(point, false);
    }
    ReleaseGround(own);
}

void cRScenery::ScatterRiverSprites()
{
    cREarth* earth = m_Links.m_Earth;
    if (!earth || earth->m_RiverCount <= 0 || !earth->m_River)
        return;
    bool own;
    cGDXVertex* ground = HoldGround(&own);
    for (int i = 0; i < 300; i++)
    {
        // The river point is copied, so setting its height below does not alter the earth's own
        // river. The guard above makes sure there is at least one point to draw from.
        cRVector point = earth->m_River[RShellRandomInt(earth->m_RiverCount)].m_Position;
        earth->HeightAt(point, nullptr, ground, nullptr);
        point.y += 0.5f;
        Sparkle(point, false);
    }
    ReleaseGround(own);
}
