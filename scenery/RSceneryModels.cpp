// The scenery's models: every mesh the item types draw, built once at start-up, and the
// texture entries of the item kinds.

#include "scenery/RScenery.h"

#include "gdx/GTexture.h"
#include "gdx/RObject.h"
#include "geometry/ObjectProc.h"
#include "geometry/ObjectScan.h"
#include "geometry/SceneryMeshes.h"
#include "shell/RRandom.h"
#include "shell/RTga.h"

#include <cstdio>

namespace
{
    struct cKindTexture
    {
        int m_Type;
        const char* m_Name;   // variant 0
        uint32_t m_Flags;
    };

    // In the order the entries are registered.
    const cKindTexture KIND_TEXTURES[] = {
        {RITEM_SHRUB, "Objects/Item/Shrub0.tga", RSCENERY_TEXTURE_FLAGS},
        {RITEM_RIVER, "Objects/Item/River0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_MOSS, "Objects/Item/Moss0.tga", RSCENERY_TEXTURE_FLAGS},
        {RITEM_BUSH, "Objects/Item/Bush0.tga", RSCENERY_TEXTURE_FLAGS},
        {RITEM_TREE, "Objects/Item/Tree0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_TREE_TOP, "Objects/Item/TreeTop0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_VEIN, "Objects/Item/Vein0.tga", RSCENERY_TEXTURE_FLAGS},
        {RITEM_SHOOT, "Objects/Item/Shoot0.tga", RSCENERY_TEXTURE_FLAGS},
        {RITEM_MUSHROOM, "Objects/Item/Mushroom0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_ROCK, "Objects/Item/Rock0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_WHEAT, "Objects/Item/Wheat0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_REEDS, "Objects/Item/Reeds0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_GROUND, "Objects/Item/Ground0.tga", RSCENERY_TEXTURE_FLAGS},
    };

    // The draw flags the models are given after their builders.
    const uint32_t TWO_SIDED = ROBJECT_NO_CULL;
    const uint32_t NO_DEPTH_WRITE = ROBJECT_NO_DEPTH_WRITE;
    const uint32_t TEXTURE_TRANSFORM = ROBJECT_SCROLLING;
    const uint32_t BOUNDS = ROBJECT_BOUNDS;

    // A new mesh of the object list, held by the holder.
    cRObject* NewMesh(cRBod& holder)
    {
        cRObject* mesh = ObjectList.Add("");
        holder.SetObject(mesh);
        return mesh;
    }

    // Sets one set of draw flags and clears another, and gives the blend mode.
    void Finish(cRObject* mesh, uint32_t set, uint32_t clear, int blend)
    {
        mesh->m_Flags = (mesh->m_Flags & ~clear) | set;
        mesh->m_BlendMode = blend;
    }

    cRVector Direction(float x, float y, float z)
    {
        cRVector v = {x, y, z};
        v.Normalise();
        return v;
    }
}

void cRScenery::LoadModels()
{
    m_Collision = RShellLoadTga(RSCENERY_COLLISION_FILE);
    ClearCollision();
    for (cRUpgradeInfo& info : m_UpgradeInfo)
        info = {0, 1.0f};

    // The item types in rising order, so the random draws of the builders come in one order.
    for (int k = 0; k < RSCENERY_FLOWERS; k++)
    {
        char name[GDX_TEXTURE_NAME];
        snprintf(name, sizeof name, "Objects/Item/Flower%i0.tga", k % 2);
        cRObject* mesh = NewMesh(m_FlowerHolders[k]);
        float rimGrey = 0.7f + RShellRandomFloat(0.3f);
        ObjectProcFan(mesh, 12, 0.1f, 0.4f, name, rimGrey);
        Finish(mesh, TWO_SIDED | NO_DEPTH_WRITE | BOUNDS, 0, 17);
        float g = 0.5f + RShellRandomFloat(0.5f);
        mesh->SetColour(cRColour(g, g, g, 1.0f));
    }
    for (int k = 0; k < RSCENERY_SHAPES; k++)
    {
        cRBodMatrix& holder = m_RockHolders[k];
        cRObject* mesh = NewMesh(holder);
        ObjectProcLatitudeSphere(mesh, 0.6f, 12, "Objects/Item/Rock0.tga", 0.1f * (float)k);
        for (int lump = 0; lump < 4; lump++)
            ObjectProcRoundTreeTop(mesh, 0.3f + RShellRandomFloat(0.3f));
        holder.TransformBufferVertices(cRMatrix::Scaling(0.5f, 2.2f, 0.5f));
        holder.TransformBufferVertices(cRMatrix::Scaling(1.0f, 0.5f, 1.0f));
        Finish(mesh, TEXTURE_TRANSFORM | BOUNDS, NO_DEPTH_WRITE, 0);
        mesh->ComputeStripNormals();
        ObjectProcLightVertices(mesh, Direction(40.0f, 120.0f, 0.0f), 0.4f, 1.0f, cRColour(0.8f, 0.8f, 0.8f, 1.0f),
                                false);
    }
    {
        // The bush patch: a flat square sunk below the ground.
        cRBod& holder = m_TypeHolders[RITEM_BUSH_PATCH];
        cRObject* mesh = NewMesh(holder);
        ObjectProcHeightGrid(mesh, 0.0f, 0.0f, 8.0f, 8.0f, 1, 1.0f, "Objects/Item/Bush0.tga", nullptr, false);
        cRMatrix down;
        down.SetDiagonal(1.0f);
        down.m[13] = -4.0f;
        holder.TransformObjectVertices(down);
        Finish(mesh, TWO_SIDED | NO_DEPTH_WRITE, 0, 17);
    }
    {
        cRObject* mesh = NewMesh(m_TypeHolders[RITEM_WHEAT]);
        ObjectProcCrossedQuads(1.27385f, mesh, 2.0f, 1.0f, "Objects/Item/Wheat0.tga");
        Finish(mesh, TWO_SIDED | NO_DEPTH_WRITE | BOUNDS, 0, 17);
    }
    {
        cRObject* mesh = NewMesh(m_TypeHolders[RITEM_SHRUB]);
        ObjectProcFanStack(mesh, 3, 8, 2.0f, 1.2f, "Objects/Item/Shrub0.tga", 1.0f);
        Finish(mesh, TWO_SIDED | BOUNDS, NO_DEPTH_WRITE, 17);
    }
    // Veins, moss, bushes and shoots get one mesh per item, shaped where the item is placed.
    for (cRBod& holder : m_VeinHolders)
    {
        cRObject* mesh = NewMesh(holder);
        ObjectProcVein(mesh, 6, 48, 1.0f, "Objects/Item/Vein0.tga");
        Finish(mesh, TEXTURE_TRANSFORM | NO_DEPTH_WRITE, 0, 0);
    }
    for (cRBod& holder : m_MossHolders)
    {
        cRObject* mesh = NewMesh(holder);
        ObjectProcGroundGrid(mesh, 0.0f, 0.0f, 4.0f, 4.0f, 16, 1.0f, "Objects/Item/Moss0.tga", nullptr, false);
        Finish(mesh, TWO_SIDED | NO_DEPTH_WRITE, TEXTURE_TRANSFORM, 17);
    }
    {
        // Three mushroom shapes on one shared stem; the cap is squashed and lifted onto the
        // stem in its holder before the two strips are merged into the holder's shape.
        cRObject* stem = ObjectList.Add("");
        ObjectProcMushroomStem(stem, 1.0f, 0.13f, 12, "Objects/Item/Mushroom0.tga", 0.01f);
        for (int k = 0; k < RSCENERY_SHAPES; k++)
        {
            cRBodMatrix& holder = m_MushroomHolders[k];
            cRObject* cap = NewMesh(holder);
            ObjectProcMushroomCap(cap, 1.1f, 24, "Objects/Item/Mushroom0.tga", 0.02f, k);
            cRMatrix onStem = cRMatrix::Scaling(1.0f, 0.5f, 1.0f);
            onStem.m[13] = 1.0f;
            holder.TransformBufferVertices(onStem);
            cRObject* mesh = NewMesh(holder);
            ObjectProcMergeStrips(mesh, stem, cap);
            Finish(mesh, TEXTURE_TRANSFORM | BOUNDS, NO_DEPTH_WRITE, 0);
            mesh->ComputeStripNormals();
            ObjectProcLightVertices(mesh, Direction(40.0f, 30.0f, 0.0f), 0.4f, 1.0f, cRColour(0.7f, 0.7f, 0.7f, 1.0f),
                                    false);
        }
    }
    {
        // The ripple: a strip of water whose ends fade out.
        cRObject* mesh = NewMesh(m_TypeHolders[RITEM_RIPPLE]);
        ObjectProcGroundGrid(mesh, 0.0f, 0.0f, 1.0f, 2.0f, 1, 1.0f, "Objects/Item/Ripple.tga", nullptr, false);
        ObjectProcClearCornerAlpha(mesh);
        Finish(mesh, TWO_SIDED | TEXTURE_TRANSFORM | NO_DEPTH_WRITE | BOUNDS, 0, 17);
    }
    {
        // The river surface, which the terrain lays along each level's river.
        cRObject* mesh = NewMesh(m_TypeHolders[RITEM_RIVER]);
        ObjectProcRibbon(mesh, 1.0f, 100.0f, 100, 4.0f, "Objects/Item/River0.tga");
        Finish(mesh, TWO_SIDED | TEXTURE_TRANSFORM | NO_DEPTH_WRITE | BOUNDS, 0, 17);
    }
    // The trees: one tall trunk and three smaller ones, each followed by its six tops.
    for (int t = 0; t < RSCENERY_TREES; t++)
    {
        cRObject* trunk = NewMesh(m_TreeHolders[t]);
        if (t == 0)
            ObjectProcTreeTrunk(trunk, 2.4f, 44.0f, 48, 8, 1.0f, "Objects/Item/Tree0.tga");
        else
            ObjectProcTreeTrunk(trunk, 1.4f, 24.0f, 48, 8, 1.0f, "Objects/Item/Tree0.tga");
        Finish(trunk, ROBJECT_CULL_CW, TEXTURE_TRANSFORM | NO_DEPTH_WRITE, 0);
        for (int k = 0; k < TREE_NUMBER; k++)
        {
            cRObject* top = NewMesh(m_TreeTopHolders[TREE_NUMBER * t + k]);
            ObjectProcTreeTop(top, 64, "Objects/Item/TreeTop0.tga");
            Finish(top, TWO_SIDED, TEXTURE_TRANSFORM | ROBJECT_NO_DEPTH_TEST, 17);
        }
    }
    {
        cRObject* mesh = NewMesh(m_TypeHolders[RITEM_REEDS]);
        ObjectProcCrossedQuads(0.5933f, mesh, 2.0f, 1.0f, "Objects/Item/Reeds0.tga");
        Finish(mesh, TWO_SIDED | NO_DEPTH_WRITE | BOUNDS, 0, 17);
    }
    for (cRBod& holder : m_BushHolders)
    {
        cRObject* mesh = NewMesh(holder);
        ObjectProcLeafQuads(mesh, 24, "Objects/Item/Bush0.tga");
        Finish(mesh, TWO_SIDED, TEXTURE_TRANSFORM | NO_DEPTH_WRITE, 17);
    }
    {
        // The rainbow: a ground grid stood upright.
        cRBod& holder = m_TypeHolders[RITEM_RAINBOW];
        cRObject* mesh = NewMesh(holder);
        ObjectProcGroundGrid(mesh, 0.0f, 8.0f, 2.0f, 1.0f, 1, 1.0f, "Objects/Item/Rainbow.tga", nullptr, false);
        cRMatrix stand;
        stand.SetDiagonal(1.0f);
        stand.RotateX(1.5705f);
        stand.m[13] = 0.5f;
        holder.TransformBufferVertices(stand);
        Finish(mesh, TWO_SIDED | NO_DEPTH_WRITE | ROBJECT_NO_DEPTH_TEST, 0, 17);
    }
    for (cRBod& holder : m_ShootHolders)
    {
        cRObject* mesh = NewMesh(holder);
        ObjectProcShoot(mesh, 48, 12, 1.0f, "Objects/Item/Shoot0.tga");
        Finish(mesh, 0, 0, 0);
    }

    RegisterKindTextures();
}

void cRScenery::RegisterKindTextures()
{
    for (const cKindTexture& kind : KIND_TEXTURES)
    {
        cRTexture* entry = TextureList.Add(kind.m_Name, nullptr, kind.m_Flags);
        m_KindTextures[kind.m_Type] = entry;
        if (entry)
            entry->m_ColourRow = kind.m_Type == RITEM_GROUND ? 0 : cOrbInfo::ConvertItemToOrb(kind.m_Type);
    }
    for (int k = 0; k < RSCENERY_FLOWERS; k++)
    {
        char name[GDX_TEXTURE_NAME];
        snprintf(name, sizeof name, "Objects/Item/Flower%i0.tga", k % 2);
        cRTexture* entry = TextureList.Add(name, nullptr, RSCENERY_TEXTURE_FLAGS);
        m_FlowerTextures[k] = entry;
        if (entry)
            entry->m_ColourRow = cOrbInfo::ConvertItemToOrb(RITEM_FLOWER);
    }
}
