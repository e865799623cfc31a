// The scenery made round each level: two river surfaces, the rainbow, up to four trees
// with their tops and bushes, and then a random choice per cell round the grid of
// flowers, rocks, wheat, shrubs, veins, moss, mushrooms, reeds and shoots. Placed items
// darken the terrain under them and keep each other apart through the collision circles.

#include "scenery/RScenery.h"

#include "gdx/G0.h"
#include "gdx/RObject.h"
#include "geometry/ObjectProc.h"
#include "level/level.h"
#include "scenery/RAmbientSprites.h"
#include "scenery/REarth.h"
#include "shell/RPlayer.h"
#include "shell/RRandom.h"

#include <cmath>

#define RSCENERY_PI 3.1415927f
#define RSCENERY_OPEN_DISTANCE 16.0f   // items beyond it grow with their distance
#define RSCENERY_FRONT 0.6f            // points this far towards the camera lie in front of the level

namespace
{
    float RandomAngle() { return RShellRandomSigned(RSCENERY_PI); }

    // One cycle in 3 to 5 seconds.
    float PhaseStep() { return 1.0f / ((3.0f + RShellRandomFloat(2.0f)) * 60.0f); }

    cRVector Translation(const cRMatrix& m) { return {m.m[12], m.m[13], m.m[14]}; }

    void MoveTo(cRMatrix& m, const cRVector& p)
    {
        m.m[12] = p.x;
        m.m[13] = p.y;
        m.m[14] = p.z;
    }

    cRVector Normalised(cRVector v)
    {
        v.Normalise();
        return v;
    }

    int SolvedLevels()
    {
        // Without a player the count is 0, which all but shuts the gated flower draws in
        // PlaceInCell.
        cRPlayer* player = gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr;
        return player ? player->m_Solved : 0;
    }

    // A mushroom (or a rock of a cluster) turned to the centre and leaning back, a black
    // terrain vertex under it, its picture a little stretched.
    void LeanToTheCentre(cRSceneryItem* item, const cRVector& ground, cREarth* earth, cGDXVertex* vertices)
    {
        // The position must already be set, because LookAt turns the item from there. The tilt
        // follows the facing and lies between 22.5 and 45 degrees.
        item->m_Matrix.LookAt({0.0f, 0.0f, 0.0f});
        item->m_Matrix.RotateX(RShellRandomFloat(RSCENERY_PI / 8.0f) - RSCENERY_PI / 4.0f);
        earth->SetColourAt(ground, {0, 0, 0, 255}, vertices);
        item->m_TextureUOffset = item->m_TextureVOffset = 0.0f;
        item->m_TextureUDivisor = 1.0f + RShellRandomFloat(0.2f);
        item->m_TextureVDivisor = 1.0f + RShellRandomFloat(0.2f);
    }

    bool Grows(int type)
    {
        // These kinds are left out of the open-ground doubling. Veins, shoots and moss have meshes
        // shaped in world space, so the cell that drew them is not where they show; bushes and
        // trees do not come from PlaceInCell at all.
        return type != RITEM_VEIN && type != RITEM_SHOOT && type != RITEM_MOSS && type != RITEM_BUSH &&
               type != RITEM_TREE;
    }
}

float cRScenery::SizeFactor(int type) const
{
    int row = cOrbInfo::FindItemOrb(type);
    // Row 0 holds the upgrade level and not an orb, so only rows from 1 up carry a size factor.
    // Types without an orb row keep factor 1.
    return row > 0 && row < RORB_ROWS ? m_UpgradeInfo[row].m_SizeFactor : 1.0f;
}

void cRScenery::Shade(const cRSceneryItem* item)
{
    // Both values passed to Darken follow the orb's size factor: a factor of 1 gives an amount of
    // 0.6, a factor of 0.5 gives 0.45. m_Size is read as it stands at the call, so any later
    // growth does not widen the dark patch.
    float s = SizeFactor(item->m_Type);
    if (m_Links.m_Earth)
        m_Links.m_Earth->Darken(Translation(item->m_Matrix), s * item->m_Size, (s + 1.0f) * 0.3f, m_Ground);
}

bool cRScenery::InFrontOfLevel(const cRVector& point) const
{
    const cRMatrix& camera = m_Links.m_Level->m_Camera;
    // Back points against the camera's viewing axis. With unit vectors the product is the cosine
    // of the angle between them, and 0.6 is about 53 degrees. Only the direction from the world's
    // centre counts, not the distance.
    cRVector back = {-camera.m[8], -camera.m[9], -camera.m[10]};
    return Normalised(point).Dot(back) >= RSCENERY_FRONT;
}

void cRScenery::Generate()
{
    cRLevel* level = m_Links.m_Level;
    if (!level || !m_Links.m_Earth)
        return;
    level->FloodFromBorder();
    // The terrain stays locked through the whole placement; it is handed back once.
    bool own;
    // Keeping the vertices in m_Ground lets the placement steps, Shade and the shaping calls work
    // on one lock. HoldGround hands back a lock that a caller already has, and own records whether
    // this call took it.
    m_Ground = HoldGround(&own);
    PlaceRivers();
    if (level->m_Flags2 & RLEVEL_FLAG2_RAINBOW)
        PlaceRainbow();
    PlaceTrees();

    // Cells are one unit apart and counted from square (0, 0), also outside the grid. With that
    // square at (-4.5, 0, -4.5), cell (-12, -12) lies at (-16.5, 0, -16.5), 23.3 from the centre,
    // and is skipped as beyond the reach.
    const cRVector c00 = level->Square(0, 0)->Position();
    const int width = level->m_Width, depth = level->m_Depth;
    for (int y = -RSCENERY_MARGIN; y < depth + RSCENERY_MARGIN; y++)
        for (int x = -RSCENERY_MARGIN; x < width + RSCENERY_MARGIN; x++)
        {
            const cRVector point = {(float)x + c00.x, c00.y, (float)y + c00.z};
            if (point.Length() > RSCENERY_REACH)
                continue;
            // Nothing on the ring next to the grid, and inside it only on open ground.
            if (x >= -1 && x <= width && y >= -1 && y <= depth)
            {
                // The ring must be dropped before the next test, which asks the level for the
                // square and needs coordinates inside the grid.
                if (x == -1 || y == -1 || x == width || y == depth)
                    continue;
                if (level->Square(x, y)->m_Outside != 0)
                    continue;
            }
            // Null is a normal result: the cell drew nothing, its place was refused or no item was
            // to be had. The cell then stays bare, without a second draw.
            cRSceneryItem* item = PlaceInCell(x, y, point);
            if (item)
                GrowItem(item, x, y);
        }
    // The pointer is cleared along with the release, so that no later call takes vertices that are
    // no longer locked for held ones.
    m_Ground = nullptr;
    ReleaseGround(own);
}

void cRScenery::PlaceRivers()
{
    cRSceneryItem* a = AddItem({0.0f, 0.0f, 0.0f}, RITEM_RIVER);
    if (a)
    {
        a->m_Matrix.SetIdentity();
        a->m_Phase = 0.0f;
        // The phase wraps at 1, so this surface takes 2,160 ticks to move its picture once across,
        // against 1,440 for the second, at normal game speed.
        a->m_PhaseStep = 1.0f / 2160.0f;
        // The first surface is lowered a little so that the two do not lie in the same plane; the
        // second stays at height 0.
        a->m_Matrix.m[13] = -0.05f;
    }
    // The second surface flows the other way over the first.
    cRSceneryItem* b = AddItem({0.0f, 0.0f, 0.0f}, RITEM_RIVER);
    if (b)
    {
        b->m_Matrix.SetIdentity();
        b->m_Phase = 0.0f;
        b->m_PhaseStep = 1.0f / 1440.0f;
        b->m_TextureUDivisor = 0.77f;
        b->m_TextureVDivisor = -1.0f;
    }
}

void cRScenery::PlaceRainbow()
{
    cRLevel* level = m_Links.m_Level;
    cRSceneryItem* rainbow = AddItem({0.0f, 0.0f, 0.0f}, RITEM_RAINBOW);
    if (!rainbow)
        return;
    rainbow->m_Matrix.SetIdentity();
    // Levels of even width get the rainbow half a cell to the side. The position has to be in
    // place before LookAt, which turns the rainbow from there.
    MoveTo(rainbow->m_Matrix, {level->m_Width % 2 == 0 ? -0.5f : 0.0f, 0.5f, 0.0f});
    rainbow->m_Matrix.LookAt(Translation(level->m_Camera));
    // This is the scale Process works out for a beat of 1, so the rainbow has a fitting size
    // before its first tick.
    rainbow->m_Scale = (float)level->m_Width * 1.1f;
}

void cRScenery::PlaceTrees()
{
    for (int attempt = 0; attempt < RSCENERY_TREES; attempt++)
    {
        cRSceneryItem* tree = AddItem({0.0f, 0.0f, 0.0f}, RITEM_TREE);
        // AddItem also shapes the tree and returns null when its place is refused. The attempt is
        // spent all the same, so a level may end up with fewer than four trees.
        if (!tree)
            continue;
        tree->m_Phase = RandomAngle();
        tree->m_PhaseStep = PhaseStep();
        // The rest matrix is taken after AddItem has set the tree's place. SwayTree starts from it
        // every tick, so a later move of m_Matrix alone would be undone.
        tree->m_RestMatrix = tree->m_Matrix;
        Shade(tree);
        AddItemCircle(tree);
        const cRVector at = Translation(tree->m_Matrix);
        cRSceneryItem* top = AddItem(at, RITEM_TREE_TOP);
        if (top)
        {
            MoveTo(top->m_Matrix, {at.x, tree->m_CrownHeight, at.z});
            // The tree moves its top from now on; the top's own tick does nothing.
            tree->m_TreeTop = top;
            top->m_Matrix.RotateY(RandomAngle());
            // The light is taken from the top's place and a fixed height of 20. A top at x = 10, z
            // = 0 gives about (0.45, 0.89, 0). It is worked out after the random turn because the
            // next step rotates it by the top's matrix.
            cRVector light = Normalised({top->m_Matrix.m[12], 20.0f, top->m_Matrix.m[14]});
            light.Rotate(top->m_Matrix);
            if (top->m_Object)
                ObjectProcLightVertices(top->m_Object, light, 0.4f, 1.0f, cRColour(0.9f, 0.9f, 0.9f, 1.0f), true);
        }
        // The bush is tried even when the pool had no room for a top.
        cRSceneryItem* bush = AddItem(at, RITEM_BUSH);
        if (bush)
        {
            bush->m_Phase = RandomAngle();
            bush->m_PhaseStep = PhaseStep();
        }
    }
}

cRSceneryItem* cRScenery::PlaceInCell(int x, int y, const cRVector& cell)
{
    cRLevel* level = m_Links.m_Level;
    cREarth* earth = m_Links.m_Earth;
    cRAmbientSprites* motes = m_Links.m_AmbientSprites;
    const bool moon = m_MoonRender != 0;
    cRVector p = cell;
    cRSceneryItem* item = nullptr;

    int r = RShellRandomInt(20);
    switch (r)
    {
    // Eight of the 20 draws become a flower only by chance: with 36 levels solved about half of
    // them do, with 72 or more all of them. Draw 1 is a flower without this test, while 9 and 14
    // leave the cell bare.
    case 0:
    case 3:
    case 10:
    case 11:
    case 15:
    case 16:
    case 18:
    case 19:
        // The more levels solved, the more flowers.
        if ((float)SolvedLevels() / 72.0f < RShellRandomFloat(1.0f))
            return nullptr;
        r = 1;
        break;
    default:
        break;
    }

    switch (r)
    {
    case 1:
        earth->HeightAt(p, nullptr, m_Ground, nullptr);
        p.y += 0.2f;
        // The circles are tested before AddItem, so a refused place costs no slot of the pool.
        if (TestCircles(p, 1.0f) || !(item = AddItem(p, RITEM_FLOWER)))
            return nullptr;
        item->m_Phase = RandomAngle();
        // The step is between 1/300 and 1/180 of a unit per tick, before the game speed is
        // applied.
        item->m_PhaseStep = PhaseStep();
        item->m_Matrix.RotateY(RandomAngle());
        // The rest matrix is copied after the turn, so that it holds the flower's final facing.
        item->m_RestMatrix = item->m_Matrix;
        if (motes)
            motes->Add(RAMBIENT_HOVER, Translation(item->m_Matrix), false);
        Shade(item);
        break;
    case 2:
    {
        earth->HeightAt(p, nullptr, m_Ground, nullptr);
        p.y += 0.2f;
        // Rocks are not tested against the circles, so one may stand close to an earlier item. Its
        // own circle still counts for the tested kinds that come after it.
        if (!(item = AddItem(p, RITEM_ROCK)))
            return nullptr;
        item->m_Matrix.RotateY(RandomAngle());
        item->m_Matrix.RotateX(RShellRandomSigned(RSCENERY_PI / 6.0f));
        item->m_Matrix.m[0] = 1.0f + RShellRandomSigned(0.2f);
        item->m_Matrix.m[10] = 1.0f + RShellRandomSigned(0.2f);
        const float s = SizeFactor(RITEM_ROCK);
        earth->Darken(Translation(item->m_Matrix), s * item->m_Size * 2.5f, 0.9f, m_Ground);
        break;
    }
    case 4:
    case 5:
    case 13:
    {
        const int type = r == 4 ? RITEM_WHEAT : r == 5 ? RITEM_SHRUB : RITEM_REEDS;
        if (type == RITEM_REEDS)
        {
            // Reeds stand on the river, off the board.
            if (earth->m_RiverCount <= 0)
                return nullptr;
            const cRVector c00 = level->Square(0, 0)->Position();
            bool found = false;
            for (int draws = 0; draws < RSCENERY_DRAWS && !found; draws++)
            {
                // The cell only triggers the reeds; their place is a random river point. The
                // excluded rectangle reaches one unit past the outer squares: with square (0, 0)
                // at x = -4.5 and a width of 10, x from -5.5 to 5.5 is refused unless z lies
                // outside.
                p = earth->m_River[RShellRandomInt(earth->m_RiverCount)].m_Position;
                found = !(p.x > c00.x - 1.0f && p.x < c00.x + (float)level->m_Width && p.z > c00.z - 1.0f &&
                          p.z < c00.z + (float)level->m_Depth);
            }
            if (!found)
                return nullptr;
        }
        earth->HeightAt(p, nullptr, m_Ground, nullptr);
        p.y += type == RITEM_REEDS ? -0.1f : 0.1f;
        // Reeds 20 units or more from the centre are given up, not drawn again. The test is on the
        // squared distance, hence 400.
        if (type == RITEM_REEDS && p.x * p.x + p.z * p.z >= 400.0f)
            return nullptr;
        if (type != RITEM_REEDS && TestCircles(p, type == RITEM_WHEAT ? 2.0f : 1.4f))
            return nullptr;
        if (!(item = AddItem(p, type)))
            return nullptr;
        item->m_Phase = RandomAngle();
        item->m_PhaseStep = PhaseStep();
        // Shrubs turn by at most 22.5 degrees either way, the others by any angle. For wheat and
        // reeds the sway starts from the rest matrix copied next, so the turn has to come first.
        item->m_Matrix.RotateY(type == RITEM_SHRUB ? RShellRandomSigned(RSCENERY_PI / 8.0f) : RandomAngle());
        item->m_RestMatrix = item->m_Matrix;
        if (motes)
        {
            motes->Add(RAMBIENT_HOVER, Translation(item->m_Matrix), false);
            if (type != RITEM_SHRUB)
                motes->Add(RAMBIENT_HOVER, Translation(item->m_Matrix), false);
        }
        Shade(item);
        break;
    }
    case 6:
    case 7:
    case 17:
    {
        const int type = r == 6 ? RITEM_VEIN : r == 7 ? RITEM_MOSS : RITEM_SHOOT;
        // Their meshes are shaped in world space over the terrain: they draw in its place.
        if (!(item = AddItem({0.0f, 0.0f, 0.0f}, type)))
            return nullptr;
        item->m_Phase = RandomAngle();
        item->m_PhaseStep = PhaseStep();
        // The terrain's matrix replaces the one from AddItem, since the vertices were shaped
        // against the terrain. Only the shoot needs a rest matrix, as it is the only one of the
        // three that sways.
        item->m_Matrix = earth->m_GridNode.m_Matrix;
        if (type == RITEM_SHOOT)
            item->m_RestMatrix = item->m_Matrix;
        break;
    }
    case 8:
    case 12:
    {
        // Mushrooms stay off the board and out of the camera's way.
        if (!moon && x >= 0 && x <= level->m_Width && y >= 0 && y <= level->m_Depth)
            return nullptr;
        if (!moon && InFrontOfLevel(p))
            return nullptr;
        earth->HeightAt(p, nullptr, m_Ground, nullptr);
        // The foot is sunk 0.1 to 0.3 below the ground, which hides the lower edge once the
        // mushroom leans.
        p.y -= 0.1f + RShellRandomFloat(0.2f);
        if (TestCircles(p, 2.0f) || !(item = AddItem(p, RITEM_MUSHROOM)))
            return nullptr;
        LeanToTheCentre(item, p, earth, m_Ground);
        const float s = SizeFactor(RITEM_MUSHROOM);
        // The patch is far wider than that of other kinds, six times the size. Unlike in Shade,
        // the amount falls as the size factor rises: a factor of 1 gives 0.5, a factor of 0.5
        // gives 0.6.
        earth->Darken(Translation(item->m_Matrix), s * item->m_Size * 6.0f, 0.7f - s * 0.2f, m_Ground);
        break;
    }
    default:
        return nullptr;
    }
    return item;
}

void cRScenery::GrowItem(cRSceneryItem* item, int x, int y)
{
    cRLevel* level = m_Links.m_Level;
    // Out in open country items stand twice as large.
    int open = 0;
    // Neighbours outside the grid count as open, and they are checked first so that Square is
    // asked only for cells inside. Every cell beyond the bare ring thus reaches nine. The drawing
    // cell is what counts, even for reeds that stand elsewhere.
    for (int b = y - 1; b <= y + 1; b++)
        for (int a = x - 1; a <= x + 1; a++)
            open += !level->IsInside(a, b) || level->Square(a, b)->IsEmpty();
    if (open == 9 && Grows(item->m_Type))
        item->m_Size *= 2.0f;

    // Here the item's real position is used, not the cell. A rock 20 units out grows by (20 - 16)
    // * 0.5 + 1 = 3, and by 6 together with the doubling; a mushroom there grows by 2, or 4 in
    // all.
    const float r = Translation(item->m_Matrix).Length();
    if (r > RSCENERY_OPEN_DISTANCE)
    {
        switch (item->m_Type)
        {
        case RITEM_ROCK:
            item->m_Size *= (r - RSCENERY_OPEN_DISTANCE) * 0.5f + 1.0f;
            break;
        case RITEM_MUSHROOM:
        case RITEM_FLOWER:
        case RITEM_WHEAT:
        case RITEM_SHRUB:
        case RITEM_REEDS:
            item->m_Size *= (r - RSCENERY_OPEN_DISTANCE) * 0.25f + 1.0f;
            break;
        default:
            break;
        }
    }
    // The circle is added only after both growth steps, when the item's size is final.
    AddItemCircle(item);
    if (item->m_Type == RITEM_ROCK || item->m_Type == RITEM_MUSHROOM)
        GrowCluster(item);
}

void cRScenery::GrowCluster(cRSceneryItem* item)
{
    cRLevel* level = m_Links.m_Level;
    cREarth* earth = m_Links.m_Earth;
    const cRMatrix& camera = level->m_Camera;
    const bool moon = m_MoonRender != 0;
    const int type = item->m_Type;
    // With the bound redrawn from 0 to 3 at every test, the first try happens three times in four,
    // a second follows half the time and a third a quarter of the time. There are never more than
    // three.
    cRVector walk = Translation(item->m_Matrix);
    // The bound is drawn again at every test; every try counts, a dropped step too.
    for (int k = 0; k < RShellRandomInt(4); k++)
    {
        const float a = RandomAngle();
        // Each step goes one unit in a random direction across two of the camera's axes and starts
        // from the last point, so the cluster wanders off. HeightAt then puts the point back on
        // the terrain.
        walk.x += Rsin(a) * camera.m[0] + Rcos(a) * camera.m[8];
        walk.y += Rsin(a) * camera.m[1] + Rcos(a) * camera.m[9];
        walk.z += Rsin(a) * camera.m[2] + Rcos(a) * camera.m[10];
        earth->HeightAt(walk, nullptr, m_Ground, nullptr);
        // A step in front of the level places nothing, but the walk has moved and the next step
        // goes on from there.
        if (!moon && InFrontOfLevel(walk))
            continue;
        earth->HeightAt(walk, nullptr, m_Ground, nullptr);
        cRSceneryItem* next = AddItem(walk, type);
        // A full pool ends the cluster.
        if (!next)
            return;
        LeanToTheCentre(next, walk, earth, m_Ground);
        Shade(next);
        // The size from AddItem is replaced after Shade has used it, so the dark patch does not
        // follow this one. Cluster members do not pass through GrowItem: they neither grow with
        // distance nor start clusters of their own.
        next->m_Size = 0.5f + RShellRandomFloat(0.3f);
        AddItemCircle(next);
    }
}
