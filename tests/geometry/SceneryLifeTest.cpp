// The scenery of a level: its generation round the grid on a built terrain, the shaping of
// the kinds with a mesh per item, the items' animation each tick, and the motes and
// sparkles over it.

#include "scenery/RAmbientSprites.h"
#include "scenery/REarth.h"
#include "scenery/RScenery.h"

#include "gdx/GBufferPool.h"
#include "gdx/RSprite.h"
#include "tests/geometry/GeometryFixture.h"
#include "tests/geometry/LandscapeFixture.h"
#include "tests/support/Pi.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace
{

    // The game's value for rand that makes RShellRandomSigned(m) give f × m.
    int Signed(float f) { return (int)std::lround(16384.0f + f * 16384.0f); }

    class SceneryLifeTest : public LandscapeFixture
    {
    protected:
        void SetUp() override
        {
            LandscapeFixture::SetUp();
            m_Scenery = &m_Game->m_Scenery;
            m_Earth = &m_Game->m_Earth;
            m_Motes = &m_Game->m_AmbientSprites;
            m_Player = gPlayerManager->GetCurrentPlayer();
            m_Player->m_Solved = 0;
            gSpriteManager.Init();
            MakeFloors(8, 8);
            m_Earth->BuildGrids();
            m_Earth->Allocate();
            m_Scenery->LoadModels();
            // The level camera behind the level, looking at it from +z.
            SetLevelCamera({0.0f, 12.0f, 30.0f});
            // As a level starts: the pool emptied, the terrain built (its river adds the
            // ripples), the motes reset.
            m_Scenery->Clear();
            m_Earth->AddToScene();
            m_Earth->Build();
            m_Motes->Reset();
        }
        void TearDown() override
        {
            RShellSetRandSource(nullptr);
            m_Motes->Release();
            m_Scenery->RemoveAll();
            m_Earth->RemoveFromScene();
            LandscapeFixture::TearDown();
        }

        // The pool without the river's ripples.
        void EmptyPool()
        {
            m_Scenery->RemoveAll();
            m_Scenery->Clear();
        }

        void SetLevelCamera(const cRVector& at)
        {
            cRMatrix& m = m_Level->m_Camera;
            m.SetIdentity();
            m.m[12] = at.x;
            m.m[13] = at.y;
            m.m[14] = at.z;
            m.LookAt({0.0f, 0.0f, 0.0f});
        }

        // The screen camera at the origin looking along +z, a quarter turn wide (f = 240).
        void StraightCamera()
        {
            cRCamera& camera = m_Game->m_Screen.m_Camera;
            camera.m_Matrix.SetIdentity();
            camera.m_View.SetIdentity();
            camera.m_TanHalfFov = 1.0f;
        }

        void Script(std::vector<int> values)
        {
            gScriptedRand = {};
            gScriptedRand.m_Values = std::move(values);
            RShellSetRandSource(ScriptedRandSource);
        }

        std::vector<const cRSceneryItem*> Items(int type) const
        {
            std::vector<const cRSceneryItem*> out;
            for (const cRSceneryItem& item : m_Scenery->m_Items)
                if (item.m_Active && item.m_Type == type)
                    out.push_back(&item);
            return out;
        }

        int ActiveMotes(int kind) const
        {
            int n = 0;
            for (const cRAmbientSlot& slot : m_Motes->m_Slots)
                n += slot.m_Active && slot.m_Kind == kind;
            return n;
        }

        static cRVector At(const cRMatrix& m) { return {m.m[12], m.m[13], m.m[14]}; }

        // Whether the point lies over the level's grid or the ring of cells next to it.
        bool NearTheBoard(const cRVector& p) const
        {
            const cRVector c00 = m_Level->Square(0, 0)->Position();
            return p.x > c00.x - 1.5f && p.x < c00.x + m_Level->m_Width + 0.5f && p.z > c00.z - 1.5f &&
                   p.z < c00.z + m_Level->m_Depth + 0.5f;
        }

        bool OnTheBoard(const cRVector& p) const
        {
            const cRVector c00 = m_Level->Square(0, 0)->Position();
            return p.x > c00.x - 0.5f && p.x < c00.x + m_Level->m_Width - 0.5f && p.z > c00.z - 0.5f &&
                   p.z < c00.z + m_Level->m_Depth - 0.5f;
        }

        static const cGDXVertex* MeshVertices(const cRObject* mesh)
        {
            return reinterpret_cast<const cGDXVertex*>(mesh->m_VertexBuffer->m_Buffer->m_Data);
        }

        cRScenery* m_Scenery = nullptr;
        cREarth* m_Earth = nullptr;
        cRAmbientSprites* m_Motes = nullptr;
        cRPlayer* m_Player = nullptr;
    };
}

// --- generation --------------------------------------------------------------------------

TEST_F(SceneryLifeTest, AnEightByEightLevelOfFloorsGetsItsScenery)
{
    m_Level->m_Flags2 |= RLEVEL_FLAG2_RAINBOW;
    m_Scenery->Generate();
    EXPECT_EQ(Count(m_Log.Text(), "List"), 0);
    EXPECT_FALSE(Items(RITEM_RIPPLE).empty()) << "the river's ripples stay";
    // The terrain was held locked through the placement and is handed back.
    EXPECT_FALSE(m_Earth->m_GridNode.m_Object->m_VertexBuffer->m_Buffer->m_Locked);
    EXPECT_EQ(m_Scenery->m_Ground, nullptr);

    EXPECT_EQ(Items(RITEM_RIVER).size(), 2u);
    std::set<int> kinds;
    for (const cRSceneryItem& item : m_Scenery->m_Items)
        if (item.m_Active)
            kinds.insert(item.m_Type);
    EXPECT_GE(kinds.size(), 5u);
    EXPECT_EQ(Items(RITEM_RAINBOW).size(), 1u);
    EXPECT_EQ(At(Items(RITEM_RAINBOW)[0]->m_Matrix).x, -0.5f) << "an even width";
    EXPECT_FALSE(Items(RITEM_TREE).empty());

    // Nothing grows on the board (nor, but for reeds on the river, on the ring round it), and
    // plants have motes beside them.
    int plants = 0;
    for (int type : {RITEM_FLOWER, RITEM_WHEAT, RITEM_SHRUB, RITEM_REEDS})
        for (const cRSceneryItem* item : Items(type))
        {
            SCOPED_TRACE(type);
            const cRVector p = At(item->m_Matrix);
            EXPECT_FALSE(type == RITEM_REEDS ? OnTheBoard(p) : NearTheBoard(p)) << p.x << ", " << p.z;
            EXPECT_LE(cRVector({p.x, 0.0f, p.z}).Length(), RSCENERY_REACH + 1.0f);
            plants++;
        }
    EXPECT_GT(plants, 0);
    const int motes = ActiveMotes(RAMBIENT_HOVER);
    EXPECT_GT(motes, 0);
    for (const cRAmbientSlot& slot : m_Motes->m_Slots)
    {
        if (!slot.m_Active)
            continue;
        bool beside = false;
        for (const cRSceneryItem& item : m_Scenery->m_Items)
        {
            const cRVector p = At(item.m_Matrix);
            const float dy = slot.m_Base.y - p.y;
            beside |= item.m_Active && slot.m_Base.x == p.x && slot.m_Base.z == p.z && dy >= 0.4f && dy < 1.0f;
        }
        EXPECT_TRUE(beside) << slot.m_Base.x << ", " << slot.m_Base.z;
    }
}

TEST_F(SceneryLifeTest, FlowersAreTriedOnOneOrNineDrawsInTwentyBySolvedLevels)
{
    struct Case
    {
        int draw, solved;
        bool flowers;
    } cases[] = {
        {1000, 0, false},   // r = 0 without solved levels: nothing
        {1000, 72, true},   // r = 0 with all 72 solved: a flower
        {2000, 0, true},    // r = 1: a flower whatever was solved
        {2000, 72, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.draw << " " << c.solved);
        m_Scenery->RemoveAll();
        m_Scenery->Clear();
        m_Motes->Reset();
        m_Player->m_Solved = c.solved;
        Script({c.draw});
        m_Scenery->Generate();
        EXPECT_EQ(!Items(RITEM_FLOWER).empty(), c.flowers);
        EXPECT_TRUE(Items(RITEM_ROCK).empty());
    }
}

TEST_F(SceneryLifeTest, AFullyTiledGridKeepsItsPlantsOutsideTheRingAndTheRainbowCentresOnOddWidths)
{
    MakeFloors(7, 7);
    m_Level->m_Flags2 |= RLEVEL_FLAG2_RAINBOW;
    m_Scenery->RemoveAll();
    m_Scenery->Clear();
    m_Earth->Build();
    m_Scenery->Generate();
    EXPECT_EQ(At(Items(RITEM_RAINBOW)[0]->m_Matrix).x, 0.0f);
    EXPECT_EQ(Items(RITEM_RAINBOW)[0]->m_Scale, 7.0f * 1.1f);
    for (int type : {RITEM_FLOWER, RITEM_WHEAT, RITEM_SHRUB, RITEM_REEDS})
        for (const cRSceneryItem* item : Items(type))
            EXPECT_FALSE(type == RITEM_REEDS ? OnTheBoard(At(item->m_Matrix)) : NearTheBoard(At(item->m_Matrix)))
                << type;
}

TEST_F(SceneryLifeTest, ARockInOpenCountryAtEighteenGrowsFourTimes)
{
    // No cluster: the bound drawn is 0.
    Script({0});
    cRSceneryItem* rock = m_Scenery->AddItem({18.0f, 0.0f, 0.0f}, RITEM_ROCK);
    ASSERT_NE(rock, nullptr);
    rock->m_Size = 0.8f;
    m_Scenery->GrowItem(rock, 30, 30);
    EXPECT_FLOAT_EQ(rock->m_Size, 0.8f * 2.0f * 2.0f);
    EXPECT_EQ(Items(RITEM_ROCK).size(), 1u);
    EXPECT_TRUE(m_Scenery->m_Circles[0].m_Active);
    // A flower there grows by a quarter of the distance past 16; a vein keeps its size.
    cRSceneryItem* flower = m_Scenery->AddItem({18.0f, 0.0f, 0.0f}, RITEM_FLOWER);
    flower->m_Size = 0.8f;
    m_Scenery->GrowItem(flower, 30, 30);
    EXPECT_FLOAT_EQ(flower->m_Size, 0.8f * 2.0f * 1.5f);
}

TEST_F(SceneryLifeTest, TheClusterAfterARockEndsWhenThePoolIsFull)
{
    EmptyPool();
    for (int i = 0; i < RSCENERY_ITEMS - 1; i++)
        ASSERT_NE(m_Scenery->AddItem({20.0f, 0.0f, 0.0f}, RITEM_WHEAT), nullptr);
    Script({32767});   // a bound of 3 at every test
    cRSceneryItem* rock = m_Scenery->AddItem({-18.0f, 0.0f, -18.0f}, RITEM_ROCK);
    ASSERT_NE(rock, nullptr);
    const int before = gScriptedRand.m_Draws;
    m_Scenery->GrowItem(rock, -30, -30);
    // The bound and one step's angle: the full pool ended the cluster at its first item.
    EXPECT_EQ(gScriptedRand.m_Draws - before, 2);
}

// --- shaping -------------------------------------------------------------------------------

TEST_F(SceneryLifeTest, ShootsOfAPlayerWithoutSolvedLevelsHaveNoBudOrLobes)
{
    // The widest ring of each shoot against its foot ring: without solved levels the
    // stalk only tapers; with all 72 solved the bud swells.
    auto widest = [&](int solved) {
        m_Scenery->RemoveAll();
        m_Scenery->Clear();
        m_Player->m_Solved = solved;
        cRSceneryItem* shoot = m_Scenery->AddItem({0.0f, 0.0f, 0.0f}, RITEM_SHOOT);
        EXPECT_NE(shoot, nullptr);
        const cRObject* mesh = shoot->m_Object;
        const int a = mesh->m_GridColumns, b = mesh->m_GridRows;
        const cGDXVertex* v = MeshVertices(mesh);
        float widths[64] = {};
        for (int i = 0; i <= b; i++)
        {
            cRVector centre = {0, 0, 0};
            for (int j = 0; j < a; j++)
                centre = centre.Vector3Add({v[i * (a + 1) + j].x, 0.0f, v[i * (a + 1) + j].z});
            centre = centre.Vector3Scale(1.0f / (float)a);
            for (int j = 0; j < a; j++)
                widths[i] = std::max(widths[i], cRVector({v[i * (a + 1) + j].x - centre.x, 0.0f,
                                                          v[i * (a + 1) + j].z - centre.z})
                                                    .Length());
        }
        // The foot stands off the board, on the terrain, as the item's base point.
        EXPECT_FALSE(NearTheBoard(shoot->m_BasePoint));
        return *std::max_element(widths + 1, widths + b) / widths[0];
    };
    EXPECT_LE(widest(0), 1.0f + 1e-4f);
    EXPECT_GT(widest(72), 1.5f);
}

TEST_F(SceneryLifeTest, TreesStandRoundTheLevelAwayFromTheCamera)
{
    // The camera straight behind the level and near it: no least distance applies.
    SetLevelCamera({0.0f, 5.0f, 4.0f});
    Script({16384});   // no jitter, the middle of every range
    cRSceneryItem* first = m_Scenery->AddItem({0, 0, 0}, RITEM_TREE);
    cRSceneryItem* second = m_Scenery->AddItem({0, 0, 0}, RITEM_TREE);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const cRVector p0 = At(first->m_Matrix), p1 = At(second->m_Matrix);
    EXPECT_NEAR(std::atan2(p0.x, p0.z), 5.0f * kPi / 8.0f, 1e-3f);
    EXPECT_NEAR(std::atan2(p1.x, p1.z), 7.0f * kPi / 8.0f, 1e-3f);
    const float d0 = cRVector({p0.x, 0, p0.z}).Length(), d1 = cRVector({p1.x, 0, p1.z}).Length();
    EXPECT_NEAR(d0, 4.0f + 4.0f + 1.0f, 1e-3f);
    EXPECT_NEAR(d1, d0 * 1.2f, 1e-3f);
    EXPECT_NEAR(first->m_CrownHeight, 9.5f, 1e-4f);
    EXPECT_EQ(m_Scenery->m_TreesBuilt, 2);
}

TEST_F(SceneryLifeTest, ARefusedTreeChangesNothing)
{
    EmptyPool();
    // With the moonscape running the first tree aims straight at the camera.
    m_Game->m_Moonscape.m_Running = 1;
    Script({16384});
    cRObject* trunk = m_Scenery->m_TreeHolders[0].m_Object;
    std::vector<cGDXVertex> before(MeshVertices(trunk), MeshVertices(trunk) + trunk->m_BufferVertexCount);
    const cGDXVertex* ground = MeshVertices(m_Earth->m_GridNode.m_Object);
    const size_t groundCount = (size_t)m_Earth->m_GridNode.m_Object->m_BufferVertexCount;
    std::vector<cGDXVertex> terrain(ground, ground + groundCount);
    m_Scenery->m_Items[0].m_CrownHeight = 0.0f;

    EXPECT_EQ(m_Scenery->AddItem({0, 0, 0}, RITEM_TREE), nullptr);
    EXPECT_EQ(m_Scenery->m_TreesTried, 1);
    EXPECT_EQ(m_Scenery->m_TreesBuilt, 0);
    EXPECT_FALSE(m_Scenery->m_Items[0].m_Active);
    EXPECT_EQ(m_Scenery->m_Items[0].m_CrownHeight, 0.0f);
    EXPECT_EQ(memcmp(before.data(), MeshVertices(trunk), before.size() * sizeof(cGDXVertex)), 0);
    EXPECT_EQ(memcmp(terrain.data(), ground, groundCount * sizeof(cGDXVertex)), 0);
}

TEST_F(SceneryLifeTest, TheSixthMossPatchHasItsPictureMirroredInU)
{
    std::vector<cRSceneryItem*> patches;
    for (int i = 0; i < 6; i++)
        patches.push_back(m_Scenery->AddItem({0, 0, 0}, RITEM_MOSS));
    for (int k : {0, 5})
    {
        SCOPED_TRACE(k);
        ASSERT_NE(patches[k], nullptr);
        const cRObject* mesh = patches[k]->m_Object;
        const int a = mesh->m_GridColumns;
        const cGDXVertex* v = MeshVertices(mesh);
        EXPECT_FLOAT_EQ(v[0].u, k == 5 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(v[a].u, k == 5 ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(v[0].v, 0.0f) << "v is not mirrored";
        // The patch lies just over the terrain vertices under it.
        const cRObject* grid = m_Earth->m_GridNode.m_Object;
        const cGDXVertex* ground = MeshVertices(grid);
        const cGDXVertex* under = std::find_if(ground, ground + grid->m_BufferVertexCount,
                                               [&](const cGDXVertex& g) { return g.x == v[a].x && g.z == v[a].z; });
        ASSERT_NE(under, ground + grid->m_BufferVertexCount);
        EXPECT_FLOAT_EQ(v[a].y, under->y + 0.05f);
        EXPECT_EQ(v[a].m_Colour, under->m_Colour);
    }
    EXPECT_EQ(Count(m_Log.Text(), "Moss Error!"), 0);
}

// A strip index past the patch's vertices is reported in the words of the log as they stand,
// and the shaping goes on.
TEST_F(SceneryLifeTest, AMossStripIndexPastItsVerticesIsReported)
{
    cRSceneryItem* patch = m_Scenery->AddItem({0, 0, 0}, RITEM_MOSS);
    ASSERT_NE(patch, nullptr);
    cRObject* mesh = patch->m_Object;
    cDXIndexBuffer* strip = mesh->m_StripBuffer ? mesh->m_StripBuffer : mesh->m_IndexBuffer;
    ASSERT_NE(strip, nullptr);
    ASSERT_GT(mesh->m_StripIndexCount, 0);
    void* data = nullptr;
    ASSERT_FALSE(DX_FAILED(strip->Lock(&data)));
    static_cast<uint16_t*>(data)[0] = 0xFFFF;
    strip->Unlock();
    const int before = Count(m_Log.Text(), "**Moss Error!**\n");
    m_Scenery->ShapeMoss(mesh);
    EXPECT_EQ(Count(m_Log.Text(), "**Moss Error!**\n"), before + 1);
}

TEST_F(SceneryLifeTest, AVeinThatWouldCrossTheBoardIsBegunAgain)
{
    // The first start at the centre, on the board; the second 12 out on +z, running
    // straight along x.
    Script({16384, 16384, 16384, 16384, Signed(12.0f / 20.0f), 16384});
    cRSceneryItem* vein = m_Scenery->AddItem({0, 0, 0}, RITEM_VEIN);
    ASSERT_NE(vein, nullptr);
    const cRObject* mesh = vein->m_Object;
    const cGDXVertex* v = MeshVertices(mesh);
    const int count = (mesh->m_GridColumns + 1) * (mesh->m_GridRows + 1);
    for (int i = 0; i < count; i++)
    {
        EXPECT_NEAR(v[i].z, 12.0f, 0.35f) << i;
        EXPECT_FALSE(NearTheBoard({v[i].x, 0.0f, v[i].z})) << i;
    }
    // A vein that finds no place in its draws is given up and its mesh stays for the next.
    Script({16384});
    EXPECT_EQ(m_Scenery->AddItem({0, 0, 0}, RITEM_VEIN), nullptr);
    EXPECT_EQ(m_Scenery->m_VeinCount, 1);
}

// --- animation -----------------------------------------------------------------------------

TEST_F(SceneryLifeTest, TheScreenTestCountsTheEdgesAsOff)
{
    StraightCamera();
    struct Case
    {
        cRVector point;
        bool off;
    } cases[] = {{{0, 0, 3}, false},  {{4, 0, 3}, true},     {{3.99f, 0, 3}, false}, {{-4, 0, 3}, true},
                 {{0, -3, 3}, true},  {{0, -2.99f, 3}, false}, {{0, 0, -1}, true},     {{0, 0, 0}, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << ", " << c.point.z);
        EXPECT_EQ(m_Scenery->IsOffScreen(c.point), c.off);
    }
    // The moon picture sees everything, behind the camera too.
    m_Scenery->m_MoonRender = 1;
    EXPECT_FALSE(m_Scenery->IsOffScreen({0, 0, -5}));

    // An item whose four rim points all fall off screen leaves the draw.
    m_Scenery->m_MoonRender = 0;
    cRSceneryItem* rock = m_Scenery->AddItem({0, 0, -5}, RITEM_ROCK);
    rock->Process();
    EXPECT_FALSE(rock->m_Flags & RBOD_ACTIVE);
    rock->m_Matrix.m[14] = 5.0f;
    rock->Process();
    EXPECT_TRUE(rock->m_Flags & RBOD_ACTIVE);
}

TEST_F(SceneryLifeTest, FlowersAndTheRainbowKeepTheBeat)
{
    StraightCamera();
    cRSceneryItem* flower = m_Scenery->AddItem({0, 0, 5}, RITEM_FLOWER);
    flower->m_Size = 0.7f;
    for (float beat : {1.1f, 1.0f})
    {
        m_Game->m_MusicBeat.m_Pulse[2] = beat;
        flower->Process();
        EXPECT_NEAR(flower->m_Matrix.m[5], beat == 1.0f ? 1.0f : 1.646f, 1e-5f);
        EXPECT_FLOAT_EQ(flower->m_Scale, 0.7f);
    }
    m_Game->m_Screen.m_Camera.m_Matrix.m[14] = -10.0f;
    cRSceneryItem* rainbow = m_Scenery->AddItem({0, 0.5f, 0}, RITEM_RAINBOW);
    m_Game->m_MusicBeat.m_Pulse[2] = 1.1f;
    rainbow->Process();
    EXPECT_TRUE(rainbow->m_Flags & RBOD_ACTIVE);
    EXPECT_NEAR(rainbow->m_Scale, 0.98f * 8.0f * 1.1f, 1e-4f);
    // Hidden while the moonscape makes its picture.
    m_Game->m_Moonscape.m_MoonPictureStep = 2;
    rainbow->Process();
    EXPECT_FALSE(rainbow->m_Flags & RBOD_ACTIVE);
    m_Game->m_Moonscape.m_MoonPictureStep = 0;
    rainbow->Process();
    EXPECT_TRUE(rainbow->m_Flags & RBOD_ACTIVE);
}

TEST_F(SceneryLifeTest, TreesStepTheirPhaseTwiceAndWheatBendsAboutItsFoot)
{
    cRSceneryItem* tree = m_Scenery->AddItem({0, 0, 0}, RITEM_TREE);
    ASSERT_NE(tree, nullptr);
    tree->m_RestMatrix = tree->m_Matrix;
    tree->m_Phase = 0.0f;
    tree->m_PhaseStep = 0.01f;
    tree->Process();
    EXPECT_NEAR(tree->m_Phase, 0.02f, 1e-6f);
    EXPECT_NEAR(tree->m_TextureUOffset, std::sin(0.02f) * 0.02f, 1e-5f);

    cRSceneryItem* wheat = m_Scenery->AddItem({2.0f, 0.3f, 5.0f}, RITEM_WHEAT);
    wheat->m_RestMatrix = wheat->m_Matrix;
    wheat->m_Phase = kPi / 2.0f - 0.001f;
    wheat->m_PhaseStep = 0.001f;
    wheat->Process();
    const cRVector foot = cRVector{0, 0, 0}.Transformed(wheat->m_Matrix);
    EXPECT_NEAR(foot.x, 2.0f, 1e-5f);
    EXPECT_NEAR(foot.y, 0.3f, 1e-5f);
    EXPECT_NEAR(foot.z, 5.0f, 1e-5f);
    const cRVector top = cRVector{0, 1, 0}.Transformed(wheat->m_Matrix);
    EXPECT_NEAR(top.x, 2.0f + 0.35f, 1e-3f);
    EXPECT_NEAR(top.y, 1.3f, 1e-5f);
}

TEST_F(SceneryLifeTest, ARebuildBurstsOnce)
{
    m_Scenery->m_MoonRender = 1;   // every point on screen
    cRSceneryItem* rock = m_Scenery->AddItem({10.0f, 0.0f, 10.0f}, RITEM_ROCK);
    rock->m_Rebuild = 1;
    rock->Process();
    EXPECT_EQ(ActiveMotes(RAMBIENT_RISE), 10);
    EXPECT_EQ(rock->m_Rebuild, 0);
    rock->Process();
    EXPECT_EQ(ActiveMotes(RAMBIENT_RISE), 10);
}

// --- motes and sparkles --------------------------------------------------------------------

TEST_F(SceneryLifeTest, MotesAreMadeWithinTwentyUnitsUnlessForced)
{
    struct Case
    {
        cRVector point;
        bool force, made;
    } cases[] = {{{0, 0, 20.0f}, false, true},
                 {{0, 0, 20.001f}, false, false},
                 {{0, 0, 50.0f}, true, true},
                 {{12.0f, 0, 16.0f}, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.point.z);
        m_Motes->Release();
        m_Motes->Add(RAMBIENT_HOVER, c.point, c.force);
        EXPECT_EQ(m_Motes->m_Slots[0].m_Active, c.made ? 1 : 0);
        if (!c.made)
            continue;
        const cRAmbientSlot& slot = m_Motes->m_Slots[0];
        ASSERT_NE(slot.m_Sprite, nullptr);
        EXPECT_EQ(slot.m_Sprite->m_Flags & RAMBIENT_HOVER_FLAGS, RAMBIENT_HOVER_FLAGS);
        EXPECT_EQ(slot.m_Sprite->m_BlendMode, 10);
        EXPECT_GE(slot.m_Sprite->m_ReferenceSlot, 281);
        EXPECT_LE(slot.m_Sprite->m_ReferenceSlot, 285);
        EXPECT_GE(slot.m_Base.y, 0.4f);
        EXPECT_LT(slot.m_Base.y, 1.0f);
    }
    // A full pool takes nothing more, of either kind.
    for (int i = 0; i < RAMBIENT_SLOTS; i++)
        m_Motes->Add(RAMBIENT_HOVER, {0, 0, 0}, false);
    EXPECT_EQ(ActiveMotes(RAMBIENT_HOVER), RAMBIENT_SLOTS);
    m_Motes->Add(RAMBIENT_RISE, {0, 0, 0}, true);
    EXPECT_EQ(ActiveMotes(RAMBIENT_RISE), 0);
}

TEST_F(SceneryLifeTest, SparklesNeverStartOnSquaresOrOffScreen)
{
    StraightCamera();
    const cRVector square = m_Level->Square(3, 6)->Position();   // in front of the camera
    struct Case
    {
        cRVector point;
        bool made;
    } cases[] = {
        {{square.x, 0.0f, 5.0f}, true},                  // beyond the grid's far edge
        {{square.x + 0.2f, 0.0f, square.z}, false},      // on a floor
        {{0.0f, 0.0f, -6.0f}, false},                    // behind the camera
        {{30.0f, 0.0f, 5.0f}, false},                    // off the side of the screen
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.z);
        m_Motes->Release();
        m_Scenery->Sparkle(c.point, false);
        EXPECT_EQ(ActiveMotes(RAMBIENT_RISE), c.made ? 1 : 0);
    }
    // An empty square is open ground.
    m_Motes->Release();
    m_Level->Square(3, 6)->m_Tile = RTILE_EMPTY;
    m_Scenery->Sparkle({square.x + 0.2f, 0.0f, square.z}, false);
    EXPECT_EQ(ActiveMotes(RAMBIENT_RISE), 1);
}

TEST_F(SceneryLifeTest, ReleaseKillsOnlySpritesStillAlive)
{
    m_Motes->Add(RAMBIENT_HOVER, {1, 0, 1}, false);
    m_Motes->Add(RAMBIENT_HOVER, {2, 0, 2}, false);
    cRSprite* alive = m_Motes->m_Slots[1].m_Sprite;
    m_Motes->m_Slots[0].m_Sprite->Kill(nullptr);
    EXPECT_EQ(m_Motes->m_Slots[0].m_Sprite, nullptr);
    m_Motes->Release();
    EXPECT_FALSE(m_Motes->m_Slots[0].m_Active || m_Motes->m_Slots[1].m_Active);
    EXPECT_EQ(m_Motes->m_Slots[1].m_Sprite, nullptr);
    EXPECT_FALSE(alive->m_Flags & RSPRITE_IN_USE);
    EXPECT_EQ(Count(m_Log.Text(), "Sprite Kill"), 0);
    // Reset frees the slots and leaves the sprites alone.
    m_Motes->Add(RAMBIENT_HOVER, {1, 0, 1}, false);
    cRSprite* kept = m_Motes->m_Slots[0].m_Sprite;
    m_Motes->Reset();
    EXPECT_FALSE(m_Motes->m_Slots[0].m_Active);
    EXPECT_TRUE(kept->m_Flags & RSPRITE_IN_USE);
    kept->Kill(&m_Motes->m_Slots[0].m_Sprite);
}

TEST_F(SceneryLifeTest, ARisingSparkleRisesSlowlyAndIsGoneAfterThreeSeconds)
{
    // Every draw 0: the lowest rise, no drift, and no wait before it shows.
    Script({0});
    m_Motes->Add(RAMBIENT_RISE, {3.0f, 1.0f, 4.0f}, false);
    cRSprite* sprite = m_Motes->m_Slots[0].m_Sprite;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->m_Flags & RAMBIENT_RISE_FLAGS, RAMBIENT_RISE_FLAGS);
    EXPECT_EQ(sprite->m_DelayStep, 0.0f);
    EXPECT_EQ(sprite->m_Position.y, 1.0f) << "not raised";
    EXPECT_FLOAT_EQ(sprite->m_StartSize, 0.4f);
    EXPECT_FLOAT_EQ(sprite->m_Velocity.x, -0.01f);
    EXPECT_FLOAT_EQ(sprite->m_Velocity.y, 0.003f);
    gSpriteManager.Process();   // its first tick: it starts to age after it
    EXPECT_NEAR(sprite->m_Position.y, 1.003f, 1e-6f);
    int ticks = 0;
    while (m_Motes->m_Slots[0].m_Sprite && ticks < 400)
    {
        gSpriteManager.Process();
        ticks++;
    }
    EXPECT_GE(ticks, 180);
    EXPECT_LE(ticks, 181);
}

TEST_F(SceneryLifeTest, TheGroundAndTheRiverScatterSparklesOverTheTerrain)
{
    m_Scenery->m_MoonRender = 1;
    m_Scenery->ScatterRiverSprites();
    const int river = ActiveMotes(RAMBIENT_RISE);
    EXPECT_GT(river, 0);
    EXPECT_LE(river, 300);
    m_Scenery->ScatterGroundSprites();
    EXPECT_GT(ActiveMotes(RAMBIENT_RISE), river);
    for (const cRAmbientSlot& slot : m_Motes->m_Slots)
        if (slot.m_Active)
        {
            const cRVector p = slot.m_Sprite->m_Position;
            cRSquare* square = m_Level->CellAtPosition(p);
            EXPECT_TRUE(!square || square->IsEmpty());
        }
}

TEST_F(SceneryLifeTest, WithItsModelsEachShapedKindStopsAtItsCap)
{
    EmptyPool();
    struct Case
    {
        int type, cap;
    } cases[] = {{RITEM_VEIN, 10}, {RITEM_MOSS, 10}, {RITEM_BUSH, 30}, {RITEM_SHOOT, 60}, {RITEM_TREE, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        for (int i = 0; i < c.cap; i++)
            ASSERT_NE(m_Scenery->AddItem({12.0f, 0.0f, 0.0f}, c.type), nullptr) << i;
        EXPECT_EQ(m_Scenery->AddItem({12.0f, 0.0f, 0.0f}, c.type), nullptr);
    }
    // Each shaped item draws a mesh of its own.
    std::set<const cRObject*> meshes;
    for (const cRSceneryItem& item : m_Scenery->m_Items)
    {
        if (item.m_Active)
        {
            EXPECT_TRUE(meshes.insert(item.m_Object).second);
        }
    }
}
