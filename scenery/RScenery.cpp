/*
 * Manages the level's scenery: a fixed pool of items and a fixed set of collision circles. AddItem
 * claims a free slot, gives it a mesh from the holders of its type, links it into the body list
 * behind a level anchor and places it; AddItemCircle can then reserve the room it takes, which
 * TestCircles checks. Clear frees the slots without touching the list, so items still linked have
 * to go through RemoveAll first, which skips slots already free.
 */
#include "scenery/RScenery.h"

#include "gdx/RObject.h"
#include "level/level.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"
#include "shell/RTga.h"

#include <cstring>

cRScenery::cRScenery()
{
    m_VeinCount = m_ShootCount = m_MossCount = m_BushCount = 0;
    m_TreesBuilt = m_TreesTried = 0;
    m_MoonRender = 0;
    for (cRUpgradeInfo& info : m_UpgradeInfo)
        info = {0, 1.0f};
    m_HueGroundTexture = nullptr;
    memset(m_KindTextures, 0, sizeof(m_KindTextures));
    memset(m_FlowerTextures, 0, sizeof(m_FlowerTextures));
    m_Collision = nullptr;
    memset(m_Circles, 0, sizeof(m_Circles));
    m_Links = {};
    for (cRSceneryItem& item : m_Items)
    {
        item.m_Active = 0;
        item.m_Type = 0;
        item.m_Phase = item.m_PhaseStep = 0.0f;
        item.m_RestMatrix.SetIdentity();
        item.m_Size = 1.0f;
        item.m_Rebuild = 0;
        item.m_CrownHeight = 0.0f;
        item.m_TreeTop = nullptr;
        item.m_BasePoint = {0.0f, 0.0f, 0.0f};
        // The item keeps a pointer back to this object, so a plain copy of the scenery would have
        // items pointing at the old one.
        item.m_Scenery = this;
    }
    memset(m_Leaves, 0, sizeof(m_Leaves));
    m_Ground = nullptr;
}

// --- the pool ------------------------------------------------------------------------------

void cRScenery::Clear()
{
    for (cRSceneryItem& item : m_Items)
    {
        item.m_Active = 0;
        item.m_TextureUOffset = item.m_TextureVOffset = 0.0f;
        item.m_TextureUDivisor = item.m_TextureVDivisor = 1.0f;
    }
    // These counters choose the next mesh holder for their types. Back at zero, the next level
    // shapes the same meshes again from the first holder.
    m_VeinCount = m_ShootCount = m_MossCount = m_BushCount = 0;
    m_TreesBuilt = m_TreesTried = 0;
    cRLevel* level = m_Links.m_Level;
    if (level && level->m_HasShopHome)
        level->RefreshShopHomes(m_UpgradeInfo[level->ShopOrb()].m_Model);
    ClearCollision();
    m_MoonRender = 0;
}

// Takes the active items off the list and frees their slots. The holder counters stay as they are,
// so used-up veins or trees become available again only through Clear.
void cRScenery::RemoveAll()
{
    for (cRSceneryItem& item : m_Items)
    {
        if (!item.m_Active)
            continue;
        item.m_Active = 0;
        if (m_Links.m_List)
            m_Links.m_List->Remove(&item);
    }
}

// The result indexes the level's m_Anchors, and AddItem links the item directly after that anchor,
// so this choice sets which group of the list it joins. Wheat, reeds, ripples and ground take the
// default, 2.
int cRScenery::AnchorOf(int type)
{
    switch (type)
    {
    case RITEM_VEIN:
    case RITEM_MOSS:
        return 1;
    case RITEM_ROCK:
    case RITEM_MUSHROOM:
    case RITEM_RIVER:
    case RITEM_TREE:
    case RITEM_SHOOT:
        return 3;
    case RITEM_FLOWER:
    case RITEM_SHRUB:
    case RITEM_BUSH:
        return 4;
    case RITEM_TREE_TOP:
    case RITEM_RAINBOW:
        return 5;
    case RITEM_BUSH_PATCH:
        return 6;
    default:
        return 2;
    }
}

// Gives null when the pool is full, a type has reached its limit or a shape could not be made. The
// slot becomes active only near the end, so a refused call leaves it free for the next one.
cRSceneryItem* cRScenery::AddItem(const cRVector& position, int type)
{
    cRSceneryItem* item = nullptr;
    for (cRSceneryItem& slot : m_Items)
        if (!slot.m_Active)
        {
            item = &slot;
            break;
        }
    if (!item)
        return nullptr;

    // The slot may carry values from an earlier item. This reset has to come before the shaping
    // below, because a tree's position is read back out of the matrix.
    item->m_Matrix.SetIdentity();
    item->m_Scale = 1.0f;
    item->m_Flags |= RBOD_ACTIVE;
    item->m_TextureUOffset = item->m_TextureVOffset = 0.0f;
    item->m_TextureUDivisor = item->m_TextureVDivisor = 1.0f;
    item->m_Rebuild = 0;
    item->m_Size = 1.0f;
    item->m_Colour.SetWhite();

    cRVector at = position;
    switch (type)
    {
    case RITEM_VEIN:
        if (m_VeinCount >= RSCENERY_VEINS)
            return nullptr;
        item->SetObject(m_VeinHolders[m_VeinCount].m_Object);
        if (!ShapeVein(item->m_Object))
            return nullptr;
        // Counted only once the shape is made, so a failed vein leaves its mesh to the next
        // attempt. Shoots and moss work the same way.
        m_VeinCount++;
        break;
    case RITEM_SHOOT:
        if (m_ShootCount >= RSCENERY_SHOOTS)
            return nullptr;
        item->SetObject(m_ShootHolders[m_ShootCount].m_Object);
        if (!ShapeShoot(item->m_Object, item))
            return nullptr;
        m_ShootCount++;
        break;
    case RITEM_MOSS:
        if (m_MossCount >= RSCENERY_MOSS)
            return nullptr;
        item->SetObject(m_MossHolders[m_MossCount].m_Object);
        if (!ShapeMoss(item->m_Object))
            return nullptr;
        m_MossCount++;
        break;
    case RITEM_BUSH:
        if (m_BushCount >= RSCENERY_BUSHES)
            return nullptr;
        // Counted at once, unlike the veins, since no result of ShapeBush is checked.
        item->SetObject(m_BushHolders[m_BushCount++].m_Object);
        ShapeBush(position, item->m_Object);
        break;
    case RITEM_TREE:
    {
        if (m_TreesTried >= RSCENERY_TREES)
            return nullptr;
        // Trees built never passes trees tried, so the holder is always one of the four.
        item->SetObject(m_TreeHolders[m_TreesBuilt].m_Object);
        // Failed tries count towards the limit too, while the holder follows the trees built. If
        // the first try fails, the second shapes holder 0 again but with index 1.
        int index = m_TreesTried++;
        if (!ShapeTree(item, index))
            return nullptr;
        // The tree stands where ShapeTree left the matrix, which replaces the position passed in.
        at = {item->m_Matrix.m[12], item->m_Matrix.m[13], item->m_Matrix.m[14]};
        m_TreesBuilt++;
        break;
    }
    case RITEM_TREE_TOP:
        // A top sits on the tree placed last; before any tree there is none to sit on.
        if (m_TreesTried <= 0)
            return nullptr;
        // The holders lie in blocks of TREE_NUMBER, one block per try: after two tries the block
        // starts at TREE_NUMBER, and the variant picks the entry within it.
        item->SetObject(m_TreeTopHolders[TREE_NUMBER * (m_TreesTried - 1) +
                                         RSceneryVariant(m_UpgradeInfo[8].m_Model) % TREE_NUMBER]
                            .m_Object);
        at = {item->m_Matrix.m[12], item->m_Matrix.m[13], item->m_Matrix.m[14]};
        break;
    case RITEM_MUSHROOM:
        item->SetObject(m_MushroomHolders[RSceneryVariant(m_UpgradeInfo[6].m_Model) % RSCENERY_SHAPES].m_Object);
        break;
    case RITEM_ROCK:
        item->SetObject(m_RockHolders[RSceneryVariant(m_UpgradeInfo[7].m_Model) % RSCENERY_SHAPES].m_Object);
        break;
    case RITEM_FLOWER:
        item->SetObject(m_FlowerHolders[RShellRandomInt(RSCENERY_FLOWERS)].m_Object);
        break;
    default:
        // A type outside the table gets no mesh but still takes a slot.
        item->SetObject(type >= 0 && type < RITEM_TYPES ? m_TypeHolders[type].m_Object : nullptr);
        break;
    }

    item->m_Active = 1;
    item->m_Type = type;
    if (m_Links.m_List && m_Links.m_Level)
        m_Links.m_List->AddAfter(item, &m_Links.m_Level->m_Anchors[AnchorOf(type)]);
    // Only the position in at survives from here; a rotation or scale that shaping put into the
    // matrix is dropped.
    item->m_Matrix.SetIdentity();
    item->m_Matrix.m[12] = at.x;
    item->m_Matrix.m[13] = at.y;
    item->m_Matrix.m[14] = at.z;
    // The types with a mesh shaped for the single item keep size 1. The others share meshes, and a
    // size of 0.6 plus a random part varies them.
    bool fixedSize = type == RITEM_VEIN || type == RITEM_SHOOT || type == RITEM_MOSS || type == RITEM_BUSH ||
                     type == RITEM_TREE;
    item->m_Size = fixedSize ? 1.0f : 0.6f + RShellRandomFloat(0.4f);
    return item;
}

// Free slots get the flag as well, and AddItem does not reset it itself, so this covers the whole
// pool and not just the items now in use.
void cRScenery::SetHidden(bool hidden)
{
    for (cRSceneryItem& item : m_Items)
    {
        if (hidden)
            item.m_Flags |= RBOD_HIDDEN;
        else
            item.m_Flags &= ~RBOD_HIDDEN;
    }
}

// --- collision -----------------------------------------------------------------------------

bool cRScenery::TestCircles(const cRVector& point, float radius) const
{
    // Circles fill from the front and are only cleared all together: the first free
    // entry ends the level's circles.
    for (const cRCollisionCircle& circle : m_Circles)
    {
        if (!circle.m_Active)
            return false;
        // Height counts too, so the circles act as spheres. Touching is not a hit: radii 0.5 and
        // 0.25 collide at distance 0.7 but not at 0.75.
        cRVector d = {point.x - circle.m_Centre.x, point.y - circle.m_Centre.y, point.z - circle.m_Centre.z};
        if (d.Length() < radius + circle.m_Radius)
            return true;
    }
    return false;
}

// The radius follows the item's final size, so this belongs after AddItem. A rock of size 0.8 and
// scale 1 gets 0.4, a tree of size 1 gets 2.
void cRScenery::AddItemCircle(const cRSceneryItem* item)
{
    if (!item)
        return;
    float factor;
    switch (item->m_Type)
    {
    case RITEM_ROCK:
        factor = 0.5f;
        break;
    case RITEM_SHRUB:
    case RITEM_REEDS:
        factor = 0.7f;
        break;
    case RITEM_MUSHROOM:
        factor = 0.8f;
        break;
    case RITEM_TREE:
        factor = 2.0f;
        break;
    default:
        // Other types, such as flowers and moss, leave no circle and so block nothing.
        return;
    }
    cRVector centre = {item->m_Matrix.m[12], item->m_Matrix.m[13], item->m_Matrix.m[14]};
    AddCircle(centre, item->m_Size * item->m_Scale * factor);
}

// Taking the first free entry keeps the used ones without gaps, which the early exit in
// TestCircles relies on. When all are taken, the new circle is silently dropped.
void cRScenery::AddCircle(const cRVector& centre, float radius)
{
    for (cRCollisionCircle& circle : m_Circles)
        if (!circle.m_Active)
        {
            circle.m_Active = 1;
            circle.m_Centre = centre;
            circle.m_Radius = radius;
            return;
        }
}

void cRScenery::ClearCollision()
{
    // The picture is optional; without it the circles are still cleared.
    if (m_Collision)
    {
        // Every pixel's colour bytes, and its alpha in a 32-bit picture.
        int bytes = m_Collision->Bits() / 8;
        // Widened before multiplying, so a large picture cannot overflow an int.
        size_t count = (size_t)m_Collision->Width() * (size_t)m_Collision->Height();
        uint8_t* pixel = m_Collision->Pixels();
        for (size_t i = 0; i < count; i++, pixel += bytes)
            memset(pixel, 0, bytes >= 4 ? 4 : 3);
    }
    for (cRCollisionCircle& circle : m_Circles)
        circle.m_Active = 0;
}
