#pragma once
// The scenery round a level: a pool of 2,000 items (flowers, rocks, wheat, shrubs, veins,
// moss, mushrooms, ripples, rivers, trees and their tops, reeds, bushes, the rainbow and
// shoots), the meshes each item type draws, the item kinds' textures with the upgrade
// each kind shows, and the collision picture and circles that keep placed items apart.
// One fixed member of the game; the meshes are built once at start-up, the pool is
// emptied and filled per level. Main thread only.

#include "scenery/ROrbInfo.h"
#include "shell/RBod.h"
#include "shell/RMaths.h"

#include <cstdint>

class cRAmbientSprites;
class cRCamera;
class cREarth;
class cRLevel;
class cRMoonscapeState;
class cRMusicBeat;
class cRScenery;
class cRLevelSet;
class cRObject;
class cRTexture;
class cRTga;
struct cGDXVertex;
class cRBodList;
class cRPlayer;

#define RSCENERY_ITEMS 2000
#define RSCENERY_CIRCLES 2000
#define RSCENERY_VEINS 10
#define RSCENERY_SHOOTS 60
#define RSCENERY_MOSS 10
#define RSCENERY_BUSHES 30
#define RSCENERY_TREES 4
#define TREE_NUMBER 6                 // tree-top meshes of each tree
#define RSCENERY_TREE_TOPS (RSCENERY_TREES * TREE_NUMBER)
#define RSCENERY_SHAPES 3             // rock and mushroom shapes
#define RSCENERY_FLOWERS 16
#define RSCENERY_COLLISION_FILE "Objects/Item/Collision.tga"
#define RSCENERY_BUSH_LEAVES 24       // leaves of a bush mesh
#define RSCENERY_MARGIN 12            // cells round the grid the generator walks
#define RSCENERY_REACH 23.0f          // cells farther from the centre get nothing
#define RSCENERY_DRAWS 100            // draws of a place before the item is given up

// Texture entry flags of the item kinds.
#define RSCENERY_TEXTURE_FLAGS 0x4000000u        // colour amount from the player
#define RSCENERY_TEXTURE_WRAP_FLAGS 0x4001000u   // the same, wrapped

// A variant from outside (a player file, a level set) as one of the six looks, before it
// picks a mesh.
inline int RSceneryVariant(int variant)
{
    return variant < 0 ? 0 : variant >= RORB_VARIANTS ? RORB_VARIANTS - 1 : variant;
}

// A player's upgrade value of an orb row (0, 0.5 or 1); row 0 is the upgrade level.
float RSceneryUpgradeValue(const cRPlayer* player, int row);

class cRSceneryItem : public cRBodMatrix
{
public:
    // The item's animation by its type, once per tick while it is linked.
    void Process() override;
    // Shows the item while a point on its rim can be seen, else leaves it out of the draw.
    void UpdateVisible();

    // --- bursts of rising sparkles when an upgrade rebuilds the item ---
    // count sparkles round the item up to height range above it.
    void SprinkleAround(float heightRange, int count);
    void SprinkleOverMesh();
    void SprinkleOverShoot();
    void SprinkleAroundBush();
    void SprinkleTree();

    int32_t m_Active;            // 1 while the slot holds an item
    int32_t m_Type;              // RITEM_...
    float m_Phase;               // animation phase and its step per tick
    float m_PhaseStep;
    cRMatrix m_RestMatrix;       // where the animation starts from every tick
    float m_Size;                // random size factor
    uint8_t m_Rebuild;           // the next tick builds the item again (a new upgrade)
    float m_CrownHeight;         // trees: the crown's height
    cRSceneryItem* m_TreeTop;    // trees: the top that sits on it
    cRVector m_BasePoint;        // shoots: the foot on the terrain
    cRScenery* m_Scenery;        // the scenery it belongs to

private:
    // The phase one step on (slowed with the game speed), wrapped back by period above it.
    void AdvancePhase(float period);
    // count sparkles in the box halfWidth to each side and height above the item.
    void SprinkleBox(float halfWidth, float height, int count);
    // count sparkles at random vertices of the mesh, moved by the matrix when given.
    void SprinkleVertices(const cRObject* mesh, const cRMatrix* matrix, int count, bool force);
    void SwayStalks();
    void SwayTree();
    void SwayShoot();
};

struct cRUpgradeInfo
{
    int32_t m_Model;             // the variant last applied to the row's item types
    float m_SizeFactor;
};

struct cRCollisionCircle
{
    int32_t m_Active;
    cRVector m_Centre;
    float m_Radius;
};

// What the scenery tells the screens above it; the play screen takes it.
class cRSceneryHost
{
public:
    // An upgrade was applied: the play screen counts it and keeps its play state to return to.
    virtual void UpgradeApplied() = 0;

protected:
    ~cRSceneryHost() = default;
};

// What the scenery reaches of the rest of the game; the game fills it in.
struct cRSceneryLinks
{
    cRBodList* m_List;
    cRLevel* m_Level;
    cREarth* m_Earth;
    cRSceneryHost* m_Host;             // null tells nobody
    cRLevelSet* m_LevelSet;
    const cRCamera* m_Camera;          // the screen camera
    const cRMusicBeat* m_Beat;
    const cRMoonscapeState* m_Moonscape;
    cRAmbientSprites* m_AmbientSprites;
};

// A bush leaf while the bush is shaped: its place and the key it is sorted by.
struct cRBushLeaf
{
    cRMatrix m_Matrix;
    float m_Size;
    float m_Key;                 // its distance from the camera on the ground plane
};

class cRScenery
{
public:
    cRScenery();

    // --- models (start-up) ---
    // Loads the collision picture, builds every item mesh and registers every kind texture.
    void LoadModels();
    // The texture entry of every item kind under its variant-0 picture, with its orb row.
    void RegisterKindTextures();

    // --- the pool ---
    // Frees every slot and starts the level's counts again.
    void Clear();
    // Unlinks every item in use and frees its slot.
    void RemoveAll();
    // A new item of the type at the position, or null: the pool is full, the kind has used
    // its meshes for this level, or a tree could not be shaped.
    cRSceneryItem* AddItem(const cRVector& position, int type);
    // Every slot, in use or not, hidden or shown.
    void SetHidden(bool hidden);

    // --- collision ---
    // True when the point lies closer than radius + a circle's own radius to its centre.
    bool TestCircles(const cRVector& point, float radius) const;
    void AddItemCircle(const cRSceneryItem* item);
    void AddCircle(const cRVector& centre, float radius);
    void ClearCollision();

    // --- upgrades ---
    // Applies one variant to one item type (refresh rebuilds the placed items, force
    // reloads an unchanged variant, noStore leaves the player's record and UpgradeInfo).
    void ApplyUpgrade(int type, int variant, bool refresh, bool force, bool noStore);
    // The orb row's item kinds, third to first, take the variant and are rebuilt.
    void ApplyOrbItems(int orb, int variant);
    // The level set's ground and every orb's variant from the current variant set.
    void ApplyUpgrades(bool noStore);
    // Writes the variant of the type's orb into variant set 1.
    void StoreVariant(int type, int variant);
    void RandomiseVariants();
    void KeepFixedVariants();
    void CopyFixedVariants();
    void RerollVariant(int row);
    // New random tints for the flower models.
    void TintFlowers();
    // One step of the ground hue cycle.
    void CycleGroundHue();

    // --- the scenery of a level ---
    // Fills the emptied pool round the level just built, on its built terrain.
    void Generate();
    // An item just placed in cell (x, y) grows by its open ground and its distance, takes
    // its collision circle, and a rock or mushroom grows a cluster.
    void GrowItem(cRSceneryItem* item, int x, int y);

    // --- shaping over the terrain: the shaped kinds' meshes rewritten in world space ---
    // Each is false when no place was found in RSCENERY_DRAWS draws; the item is then given up.
    bool ShapeVein(cRObject* mesh);
    bool ShapeShoot(cRObject* mesh, cRSceneryItem* item);
    bool ShapeMoss(cRObject* mesh);
    void ShapeBush(const cRVector& position, cRObject* mesh);
    // The k-th tree of the level: its place and crown height; false where it would stand
    // between the camera and the level.
    bool ShapeTree(cRSceneryItem* item, int k);
    // The leaves' sort order, farthest first.
    static int CompareLeaves(const cRBushLeaf& a, const cRBushLeaf& b);

    // --- sparkles ---
    void ScatterGroundSprites();
    void ScatterRiverSprites();
    // True when the point cannot be seen on the screen.
    bool IsOffScreen(const cRVector& point) const;
    // A rising sparkle at the point unless it lies on a square of the level or off screen.
    void Sparkle(const cRVector& point, bool force);

    // The terrain's vertices for a run of queries and paints: those a caller holds already,
    // or newly locked (own is then set). ReleaseGround(own) after.
    cGDXVertex* HoldGround(bool* own);
    void ReleaseGround(bool own);

    // The size factor of the type's orb row.
    float SizeFactor(int type) const;
    // The music's beat pulse, 1 without music.
    float Beat() const;

    // The mesh of the river surface, or null before the models are built.
    cRObject* RiverMesh() const { return m_TypeHolders[RITEM_RIVER].m_Object; }

    cRSceneryItem m_Items[RSCENERY_ITEMS];
    cRBod m_TypeHolders[RITEM_TYPES];
    cRBod m_VeinHolders[RSCENERY_VEINS];
    cRBod m_ShootHolders[RSCENERY_SHOOTS];
    cRBod m_MossHolders[RSCENERY_MOSS];
    cRBod m_BushHolders[RSCENERY_BUSHES];
    cRBod m_TreeHolders[RSCENERY_TREES];
    cRBod m_TreeTopHolders[RSCENERY_TREE_TOPS];
    cRBodMatrix m_MushroomHolders[RSCENERY_SHAPES];
    cRBodMatrix m_RockHolders[RSCENERY_SHAPES];
    cRBodMatrix m_FlowerHolders[RSCENERY_FLOWERS];
    int32_t m_VeinCount, m_ShootCount, m_MossCount, m_BushCount;
    int32_t m_TreesBuilt, m_TreesTried;
    uint8_t m_MoonRender;        // the moonscape renders the scenery: every visibility test passes
    cRUpgradeInfo m_UpgradeInfo[RORB_ROWS];
    cRTexture* m_HueGroundTexture;
    cRTexture* m_KindTextures[RITEM_TYPES];   // by item type; the ground's at RITEM_GROUND
    cRTexture* m_FlowerTextures[RSCENERY_FLOWERS];
    cRTga* m_Collision;          // null without the picture
    cRCollisionCircle m_Circles[RSCENERY_CIRCLES];
    cRSceneryLinks m_Links;
    cRBushLeaf m_Leaves[RSCENERY_BUSH_LEAVES];
    cGDXVertex* m_Ground;        // the terrain's vertices while the generator holds them locked

private:
    // Where an item of the type is linked: after this draw-order anchor.
    static int AnchorOf(int type);
    // The placed items of a type get their rebuild flag.
    void MarkRebuild(int type);
    // The generator's steps.
    void PlaceRivers();
    void PlaceRainbow();
    void PlaceTrees();
    cRSceneryItem* PlaceInCell(int x, int y, const cRVector& point);
    void GrowCluster(cRSceneryItem* item);
    // The terrain darkened round the item by its size.
    void Shade(const cRSceneryItem* item);
    // True when the point lies between the level and its camera.
    bool InFrontOfLevel(const cRVector& point) const;
};
