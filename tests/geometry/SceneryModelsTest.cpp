// The scenery's models: every holder's mesh with its draw flags and blend mode, the shapes
// the models bend into place, the kinds' texture entries and the collision picture.

#include "scenery/RScenery.h"

#include "gdx/GTexture.h"
#include "shell/RMemory.h"
#include "tests/geometry/LandscapeFixture.h"
#include "tests/geometry/TgaFiles.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace
{
    // Every mesh the models make: 16 flowers, 3 rocks, the bush patch, wheat, shrub, 10 veins,
    // 10 moss, a stem with three caps and three mushrooms, ripple, river, 4 trees with 24
    // tops, reeds, 30 bushes, rainbow and 60 shoots.
    const int MODEL_MESHES = 171;

    // Starts inside out, with the lower corner at FLT_MAX and the upper at -FLT_MAX, so the first
    // point widened in becomes both corners. A mesh without vertices leaves it that way, and its
    // extents, max minus min, come out negative.
    struct cBox
    {
        cRVector m_Min = {FLT_MAX, FLT_MAX, FLT_MAX};
        cRVector m_Max = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        // Each point is tried against both corners. An else between the two would leave the upper
        // corner unset after the first point.
        void Widen(float x, float y, float z)
        {
            m_Min = {std::min(m_Min.x, x), std::min(m_Min.y, y), std::min(m_Min.z, z)};
            m_Max = {std::max(m_Max.x, x), std::max(m_Max.y, y), std::max(m_Max.z, z)};
        }
    };

    // The box of an uploaded mesh's buffer, or of a face mesh's vertex array.
    cBox BoxOf(const cRObject* mesh)
    {
        // The positions are those the mesh stores. No holder matrix is applied, so the limits in
        // the tests are in model space.
        cBox box;
        if (mesh->IsUploaded())
        {
            // The buffer's data has no vertex type of its own. The cast requires it to be laid out
            // as cGDXVertex and to hold at least m_VertexCount of them.
            const cGDXVertex* v = reinterpret_cast<const cGDXVertex*>(mesh->m_VertexBuffer->m_Buffer->m_Data);
            for (int i = 0; i < mesh->m_VertexCount; i++)
                box.Widen(v[i].x, v[i].y, v[i].z);
        }
        else
            for (int i = 0; i < mesh->m_VertexCount; i++)
                box.Widen(mesh->m_Vertices[i].x, mesh->m_Vertices[i].y, mesh->m_Vertices[i].z);
        return box;
    }

    // Points at the scenery inside the fixture's game and leaves loading to each test, so that a
    // test can plant upgrade values or a picture file before Load.
    class SceneryModelsTest : public LandscapeFixture
    {
    protected:
        void SetUp() override
        {
            LandscapeFixture::SetUp();
            m_Scenery = &m_Game->m_Scenery;
        }
        // RemoveAll takes the items out of the draw list, so it runs while the base fixture still
        // stands.
        void TearDown() override
        {
            m_Scenery->RemoveAll();
            LandscapeFixture::TearDown();
        }

        // Notes the size of ObjectList just before loading, so that the growth afterwards counts
        // the models' meshes and not those already there.
        void Load()
        {
            m_Before = ObjectList.m_Count;
            m_Scenery->LoadModels();
        }

        cRScenery* m_Scenery = nullptr;
        int m_Before = 0;
    };
}

TEST_F(SceneryModelsTest, EveryHolderGetsItsMeshWithItsKindsFlagsAndBlend)
{
    // Values other than the expected 0 and 1 are planted in one entry, so the loop below proves
    // that LoadModels resets the entries and did not just find them unset.
    m_Scenery->m_UpgradeInfo[3] = {4, 2.0f};
    Load();
    // The table below reaches 167 of the 171 meshes. The other four are the mushroom stem and the
    // three caps, which are counted but have no row of their own.
    EXPECT_EQ(ObjectList.m_Count - m_Before, MODEL_MESHES);
    for (const cRUpgradeInfo& info : m_Scenery->m_UpgradeInfo)
    {
        EXPECT_EQ(info.m_Model, 0);
        EXPECT_EQ(info.m_SizeFactor, 1.0f);
    }

    const uint32_t twoSided = ROBJECT_NO_CULL, noWrite = ROBJECT_NO_DEPTH_WRITE, transform = ROBJECT_SCROLLING,
                   bounds = ROBJECT_BOUNDS, noTest = ROBJECT_NO_DEPTH_TEST, reversed = ROBJECT_CULL_CW;
    // One row describes a run of holders. They are either cRBod or the larger cRBodMatrix, yet all
    // are passed as cRBod pointers, so each row carries the real element size as its stride.
    struct Case
    {
        const char* what;
        cRBod* holders;
        int count;
        size_t stride;
        // A flag named in neither mask is left unchecked. The shoot row has 0 in both, so its flag
        // tests hold for any flags and its blend mode and mesh are what count.
        uint32_t on, off;   // flags the mesh has, flags it has not
        int blend;
    } cases[] = {
        {"flower", m_Scenery->m_FlowerHolders, RSCENERY_FLOWERS, sizeof(cRBodMatrix), twoSided | noWrite | bounds, 0,
         17},
        {"rock", m_Scenery->m_RockHolders, RSCENERY_SHAPES, sizeof(cRBodMatrix), transform | bounds,
         noWrite | twoSided, 0},
        {"bush patch", &m_Scenery->m_TypeHolders[RITEM_BUSH_PATCH], 1, sizeof(cRBod), twoSided | noWrite, 0, 17},
        {"wheat", &m_Scenery->m_TypeHolders[RITEM_WHEAT], 1, sizeof(cRBod), twoSided | noWrite | bounds, 0, 17},
        {"shrub", &m_Scenery->m_TypeHolders[RITEM_SHRUB], 1, sizeof(cRBod), twoSided | bounds, noWrite, 17},
        {"vein", m_Scenery->m_VeinHolders, RSCENERY_VEINS, sizeof(cRBod), transform | noWrite, twoSided, 0},
        {"moss", m_Scenery->m_MossHolders, RSCENERY_MOSS, sizeof(cRBod), twoSided | noWrite, transform, 17},
        {"mushroom", m_Scenery->m_MushroomHolders, RSCENERY_SHAPES, sizeof(cRBodMatrix), transform | bounds,
         noWrite | twoSided, 0},
        {"ripple", &m_Scenery->m_TypeHolders[RITEM_RIPPLE], 1, sizeof(cRBod),
         twoSided | transform | noWrite | bounds, 0, 17},
        {"river", &m_Scenery->m_TypeHolders[RITEM_RIVER], 1, sizeof(cRBod), twoSided | transform | noWrite | bounds,
         0, 17},
        {"tree", m_Scenery->m_TreeHolders, RSCENERY_TREES, sizeof(cRBod), reversed, transform | noWrite | twoSided,
         0},
        {"tree top", m_Scenery->m_TreeTopHolders, RSCENERY_TREE_TOPS, sizeof(cRBod), twoSided, transform | noTest,
         17},
        {"reeds", &m_Scenery->m_TypeHolders[RITEM_REEDS], 1, sizeof(cRBod), twoSided | noWrite | bounds, 0, 17},
        {"bush", m_Scenery->m_BushHolders, RSCENERY_BUSHES, sizeof(cRBod), twoSided, transform | noWrite, 17},
        {"rainbow", &m_Scenery->m_TypeHolders[RITEM_RAINBOW], 1, sizeof(cRBod), twoSided | noWrite | noTest, 0, 17},
        {"shoot", m_Scenery->m_ShootHolders, RSCENERY_SHOOTS, sizeof(cRBod), 0, 0, 0},
    };
    // Kept across the whole table and not per kind, so a mesh shared between, say, a bush and a
    // shoot is caught as well.
    std::vector<const cRObject*> seen;
    for (const Case& c : cases)
        for (int k = 0; k < c.count; k++)
        {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(k));
            // Steps in bytes, since holders[k] would advance by sizeof(cRBod). Rock 2 lies 2 *
            // sizeof(cRBodMatrix) bytes after the first.
            const cRBod* holder = reinterpret_cast<const cRBod*>(reinterpret_cast<const char*>(c.holders) + k * c.stride);
            const cRObject* mesh = holder->m_Object;
            ASSERT_NE(mesh, nullptr);
            EXPECT_TRUE(holder->m_Flags & RBOD_DRAWABLE);
            // Masking first and comparing with the whole mask demands all the wanted flags. A
            // plain test for non-zero would pass with one of them.
            EXPECT_EQ(mesh->m_Flags & c.on, c.on);
            EXPECT_EQ(mesh->m_Flags & c.off, 0u);
            EXPECT_EQ(mesh->m_BlendMode, c.blend);
            EXPECT_GT(mesh->m_VertexCount, 0);
            // One mesh per holder: the shaped kinds rewrite theirs per item.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), mesh), 0);
            seen.push_back(mesh);
        }
    // Types without a shared mesh keep their holders empty.
    for (int type : {RITEM_FLOWER, RITEM_ROCK, RITEM_VEIN, RITEM_MOSS, RITEM_MUSHROOM, RITEM_GROUND, RITEM_TREE,
                     RITEM_BUSH, RITEM_TREE_TOP, RITEM_SHOOT})
        EXPECT_EQ(m_Scenery->m_TypeHolders[type].m_Object, nullptr) << type;
    EXPECT_EQ(m_Scenery->RiverMesh(), m_Scenery->m_TypeHolders[RITEM_RIVER].m_Object);
    EXPECT_EQ(Count(m_Log.Text(), "Run out"), 0);
}

TEST_F(SceneryModelsTest, TheModelsAreBentIntoPlace)
{
    Load();
    // The bush patch lies 4 below the ground, the rainbow stands upright on it.
    cBox patch = BoxOf(m_Scenery->m_TypeHolders[RITEM_BUSH_PATCH].m_Object);
    // Lowest and highest point share one height, so the patch is a flat sheet, 8 wide by the check
    // below.
    EXPECT_FLOAT_EQ(patch.m_Min.y, -4.0f);
    EXPECT_FLOAT_EQ(patch.m_Max.y, -4.0f);
    EXPECT_NEAR(patch.m_Max.x - patch.m_Min.x, 8.0f, 1e-4f);
    cBox rainbow = BoxOf(m_Scenery->m_TypeHolders[RITEM_RAINBOW].m_Object);
    EXPECT_NEAR(rainbow.m_Min.y, 0.0f, 2e-3f);
    EXPECT_NEAR(rainbow.m_Max.y, 1.0f, 2e-3f);
    // No depth along z, with a height of 1 and a width of 2, makes the rainbow a flat upright
    // card.
    EXPECT_NEAR(rainbow.m_Max.z - rainbow.m_Min.z, 0.0f, 2e-3f);
    EXPECT_NEAR(rainbow.m_Max.x - rainbow.m_Min.x, 2.0f, 1e-4f);
    // The first tree is the tall one.
    float tall = BoxOf(m_Scenery->m_TreeHolders[0].m_Object).m_Max.y;
    // Starts at 1 because tree 0 is the measure: the others must stay below 70 percent of its top.
    for (int t = 1; t < RSCENERY_TREES; t++)
        EXPECT_LT(BoxOf(m_Scenery->m_TreeHolders[t].m_Object).m_Max.y, tall * 0.7f) << t;
    // Rocks are squashed to 1.1 times their height against half their width.
    for (const cRBodMatrix& rock : m_Scenery->m_RockHolders)
    {
        cBox box = BoxOf(rock.m_Object);
        // Checks the proportion that results and no exact size: the height must exceed the width
        // along x.
        EXPECT_GT(box.m_Max.y - box.m_Min.y, box.m_Max.x - box.m_Min.x);
        EXPECT_NE(rock.m_Object->m_Normals, nullptr);
    }
    // A mushroom is its stem followed by its cap, lifted onto the stem and lit.
    for (const cRBodMatrix& mushroom : m_Scenery->m_MushroomHolders)
    {
        const cRObject* mesh = mushroom.m_Object;
        EXPECT_TRUE(mesh->m_Flags & ROBJECT_STRIP);
        // A strip of n indices draws n - 2 triangles, so 10 indices would give 8. Equality here
        // means that group 0 spans the stem and the cap together.
        EXPECT_EQ(mesh->m_GroupPrimitives[0], mesh->m_IndexCount - 2);
        cBox box = BoxOf(mesh);
        EXPECT_GT(box.m_Max.y, 1.0f);
        // The limit works out at 1 + 1.1 * 0.5 * 1.2 = 1.66, so the cap's top must lie between 1
        // and 1.66.
        EXPECT_LT(box.m_Max.y, 1.0f + 1.1f * 0.5f * 1.2f);
        EXPECT_NE(mesh->m_Normals, nullptr);
    }
    // Flowers are tinted grey, 0.5 up to 1.
    for (const cRBodMatrix& flower : m_Scenery->m_FlowerHolders)
    {
        const cRColour& c = flower.m_Object->m_Colour;
        EXPECT_TRUE(c.r >= 0.5f && c.r < 1.0f) << c.r;
        // Exact comparison is meant: grey needs one value in the three channels, not three close
        // ones.
        EXPECT_EQ(c.g, c.r);
        EXPECT_EQ(c.b, c.r);
    }
}

TEST_F(SceneryModelsTest, EachKindsTextureCarriesItsOrbRow)
{
    Load();
    // The flags are a minimum. A row with 0x4000000 also passes when the entry has 0x1000 set,
    // while a row with 0x4001000 needs both bits.
    struct Case
    {
        int type;
        const char* name;
        uint32_t flags;
    } cases[] = {{RITEM_SHRUB, "Objects/Item/Shrub0.tga", 0x4000000},
                 {RITEM_RIVER, "Objects/Item/River0.tga", 0x4001000},
                 {RITEM_MOSS, "Objects/Item/Moss0.tga", 0x4000000},
                 {RITEM_BUSH, "Objects/Item/Bush0.tga", 0x4000000},
                 {RITEM_TREE, "Objects/Item/Tree0.tga", 0x4001000},
                 {RITEM_TREE_TOP, "Objects/Item/TreeTop0.tga", 0x4001000},
                 {RITEM_VEIN, "Objects/Item/Vein0.tga", 0x4000000},
                 {RITEM_SHOOT, "Objects/Item/Shoot0.tga", 0x4000000},
                 {RITEM_MUSHROOM, "Objects/Item/Mushroom0.tga", 0x4001000},
                 {RITEM_ROCK, "Objects/Item/Rock0.tga", 0x4001000},
                 {RITEM_WHEAT, "Objects/Item/Wheat0.tga", 0x4001000},
                 {RITEM_REEDS, "Objects/Item/Reeds0.tga", 0x4001000},
                 {RITEM_GROUND, "Objects/Item/Ground0.tga", 0x4000000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const cRTexture* entry = m_Scenery->m_KindTextures[c.type];
        // Ends the whole test, not just this row, because the lines below read through the
        // pointer.
        ASSERT_NE(entry, nullptr);
        EXPECT_STRCASEEQ(entry->m_FileName, c.name);
        EXPECT_EQ(entry->m_Flags & c.flags, c.flags);
        // The expected row comes from the same conversion the orbs use, so no row numbers are
        // repeated here. The ground is the exception and keeps row 0.
        EXPECT_EQ(entry->m_ColourRow, c.type == RITEM_GROUND ? 0 : cOrbInfo::ConvertItemToOrb(c.type));
    }
    // The models draw with the kinds' entries: the builders registered the same names.
    EXPECT_EQ(m_Scenery->m_TreeHolders[0].m_Object->m_GroupTextures[0], m_Scenery->m_KindTextures[RITEM_TREE]);
    for (int k = 0; k < RSCENERY_FLOWERS; k++)
    {
        const cRTexture* entry = m_Scenery->m_FlowerTextures[k];
        ASSERT_NE(entry, nullptr);
        // The two pictures alternate: holders 0, 2, 4 take Flower00 and holders 1, 3, 5 take
        // Flower10. Both carry the flower's colour row.
        EXPECT_STRCASEEQ(entry->m_FileName, k % 2 ? "Objects/Item/Flower10.tga" : "Objects/Item/Flower00.tga");
        EXPECT_EQ(entry->m_ColourRow, cOrbInfo::ConvertItemToOrb(RITEM_FLOWER));
        // A flower's texture is found on its faces, whereas the tree above has it in its group
        // list.
        EXPECT_EQ(m_Scenery->m_FlowerHolders[k].m_Object->m_Faces[0].m_Texture, entry);
    }
}

TEST_F(SceneryModelsTest, TheCollisionPictureIsClearedAndMayBeMissing)
{
    // Without the picture the models still load and clearing touches only the circles.
    Load();
    EXPECT_EQ(m_Scenery->m_Collision, nullptr);
    EXPECT_NE(m_Scenery->m_TypeHolders[RITEM_RAINBOW].m_Object, nullptr);
    // The first circle takes entry 0, which is why that entry is looked at after clearing.
    m_Scenery->AddCircle({1, 0, 1}, 1.0f);
    m_Scenery->ClearCollision();
    EXPECT_FALSE(m_Scenery->m_Circles[0].m_Active);
}

TEST_F(SceneryModelsTest, TheCollisionPictureLoadsClearedInBothDepths)
{
    // The 32-bit picture loses its alpha too; the models take the 24-bit one.
    WriteTgaFile(RSCENERY_COLLISION_FILE, MakeWhiteTgaFile(5, 3, 32));
    // Loaded directly and not through LoadModels, so that ClearCollision is tested by itself on
    // four bytes per pixel.
    m_Scenery->m_Collision = RShellLoadTga(RSCENERY_COLLISION_FILE);
    ASSERT_NE(m_Scenery->m_Collision, nullptr);
    m_Scenery->ClearCollision();
    const uint8_t* pixels = m_Scenery->m_Collision->Pixels();
    // The picture was written white, alpha included, so 5 * 3 * 4 = 60 zero bytes can come only
    // from the clearing.
    EXPECT_EQ(std::count(pixels, pixels + 5 * 3 * 4, 0), 5 * 3 * 4);
    // This picture was loaded by the test, which releases it before Load puts another in
    // m_Collision.
    RShellFree(m_Scenery->m_Collision);

    // Replaces the file under the same name. The new width of 7 tells this picture from the 5 wide
    // one.
    WriteTgaFile(RSCENERY_COLLISION_FILE, MakeWhiteTgaFile(7, 2, 24));
    Load();
    ASSERT_NE(m_Scenery->m_Collision, nullptr);
    EXPECT_EQ(m_Scenery->m_Collision->Width(), 7);
    pixels = m_Scenery->m_Collision->Pixels();
    // Nothing calls ClearCollision after Load here, so the 7 * 2 * 3 = 42 zero bytes show that
    // loading clears the picture itself.
    EXPECT_EQ(std::count(pixels, pixels + 7 * 2 * 3, 0), 7 * 2 * 3);
}

TEST_F(SceneryModelsTest, ItemsDrawTheModelsTheirVariantsPick)
{
    // Must come before the variants are set, since loading puts each m_Model back to 0.
    Load();
    m_Scenery->Clear();
    // Rock variant 4 uses rock shape 1; the second tree's top with variant 5 is mesh 6 + 5.
    m_Scenery->m_UpgradeInfo[7].m_Model = 4;
    m_Scenery->m_UpgradeInfo[6].m_Model = 2;
    m_Scenery->m_UpgradeInfo[8].m_Model = 5;
    // The three rocks share one mesh, because the variant picks it. Kinds shaped per item, such as
    // veins, take the next holder each time instead.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(m_Scenery->AddItem({(float)i, 0, 5}, RITEM_ROCK)->m_Object, m_Scenery->m_RockHolders[1].m_Object);
    EXPECT_EQ(m_Scenery->AddItem({0, 0, 6}, RITEM_MUSHROOM)->m_Object, m_Scenery->m_MushroomHolders[2].m_Object);
    // A top belongs to the tree tried last, so both trees must be added first. After one tree the
    // same variant would pick mesh 5, and before any tree there would be no top.
    ASSERT_NE(m_Scenery->AddItem({0, 0, 8}, RITEM_TREE), nullptr);
    ASSERT_NE(m_Scenery->AddItem({0, 0, -8}, RITEM_TREE), nullptr);
    EXPECT_EQ(m_Scenery->AddItem({0, 0, 0}, RITEM_TREE_TOP)->m_Object, m_Scenery->m_TreeTopHolders[11].m_Object);
    // Wheat has a single mesh in its type holder, so no variant enters into it.
    EXPECT_EQ(m_Scenery->AddItem({0, 0, 0}, RITEM_WHEAT)->m_Object, m_Scenery->m_TypeHolders[RITEM_WHEAT].m_Object);
}
