// The scenery item pool: the per-level caps of the shaped kinds and the trees, the draw
// order anchors, the collision circles and hiding.

#include "scenery/RScenery.h"

#include "tests/geometry/LandscapeFixture.h"

namespace
{
    class SceneryPoolTest : public LandscapeFixture
    {
    protected:
        void SetUp() override
        {
            LandscapeFixture::SetUp();
            m_Scenery = &m_Game->m_Scenery;
            for (cRBod& holder : m_Scenery->m_TreeHolders)
                holder.SetObject(&m_Mesh);
            m_Scenery->Clear();
        }
        void TearDown() override
        {
            m_Scenery->RemoveAll();
            LandscapeFixture::TearDown();
        }

        int Added(int type, int tries)
        {
            int made = 0;
            for (int i = 0; i < tries; i++)
                made += m_Scenery->AddItem({(float)i, 0.0f, 2.0f}, type) != nullptr;
            return made;
        }

        cRScenery* m_Scenery = nullptr;
        cRObject m_Mesh = {};
    };
}

TEST_F(SceneryPoolTest, EachShapedKindAndTheTreesHaveTheirLevelsCap)
{
    struct Case
    {
        int type, cap;
    } cases[] = {{RITEM_VEIN, 10}, {RITEM_MOSS, 10}, {RITEM_BUSH, 30}, {RITEM_SHOOT, 60}, {RITEM_TREE, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Added(c.type, c.cap + 3), c.cap);
    }
    // The holders are handed out in turn, one mesh per item.
    EXPECT_EQ(m_Scenery->m_VeinCount, 10);
    // Clear starts the counts again.
    m_Scenery->RemoveAll();
    m_Scenery->Clear();
    EXPECT_EQ(Added(RITEM_VEIN, 1), 1);
    EXPECT_EQ(Added(RITEM_FLOWER, 50), 50);
}

TEST_F(SceneryPoolTest, AFailedTreeStillCountsAsTried)
{
    // The second tree has no mesh and cannot be shaped.
    m_Scenery->m_TreeHolders[1].m_Object = nullptr;
    EXPECT_NE(m_Scenery->AddItem({1, 0, 1}, RITEM_TREE), nullptr);
    EXPECT_EQ(m_Scenery->AddItem({2, 0, 1}, RITEM_TREE), nullptr);
    EXPECT_EQ(m_Scenery->m_TreesTried, 2);
    EXPECT_EQ(m_Scenery->m_TreesBuilt, 1);
    // The next tree takes the same holder again; only two more tries are left.
    m_Scenery->m_TreeHolders[1].SetObject(&m_Mesh);
    EXPECT_EQ(Added(RITEM_TREE, 5), 2);
    EXPECT_EQ(m_Scenery->m_TreesTried, 4);
    EXPECT_EQ(m_Scenery->m_TreesBuilt, 3);
    // A top sits on the tree tried last: tree 3's meshes 18 to 23.
    cRObject tops[RSCENERY_TREE_TOPS];
    for (int k = 0; k < RSCENERY_TREE_TOPS; k++)
        m_Scenery->m_TreeTopHolders[k].SetObject(&tops[k]);
    m_Scenery->m_UpgradeInfo[8].m_Model = 5;
    EXPECT_EQ(m_Scenery->AddItem({0, 0, 0}, RITEM_TREE_TOP)->m_Object, &tops[23]);
    // Before any tree there is no top, and a variant out of range still picks a mesh.
    m_Scenery->RemoveAll();
    m_Scenery->Clear();
    EXPECT_EQ(m_Scenery->AddItem({0, 0, 0}, RITEM_TREE_TOP), nullptr);
    m_Scenery->AddItem({0, 0, 0}, RITEM_TREE);
    m_Scenery->m_UpgradeInfo[8].m_Model = -7;
    EXPECT_EQ(m_Scenery->AddItem({0, 0, 0}, RITEM_TREE_TOP)->m_Object, &tops[0]);
    m_Scenery->m_UpgradeInfo[7].m_Model = 99;
    EXPECT_NE(m_Scenery->AddItem({0, 0, 0}, RITEM_ROCK), nullptr);
}

TEST_F(SceneryPoolTest, ItemsLinkAfterTheirKindsAnchorAndLeaveTogether)
{
    struct Case
    {
        int type, anchor;
    } cases[] = {{RITEM_VEIN, 1},      {RITEM_MOSS, 1},     {RITEM_WHEAT, 2}, {RITEM_RIPPLE, 2},
                 {RITEM_REEDS, 2},     {RITEM_ROCK, 3},     {RITEM_MUSHROOM, 3}, {RITEM_RIVER, 3},
                 {RITEM_TREE, 3},      {RITEM_SHOOT, 3},    {RITEM_FLOWER, 4}, {RITEM_SHRUB, 4},
                 {RITEM_BUSH, 4},      {RITEM_TREE_TOP, 5}, {RITEM_RAINBOW, 5}, {RITEM_BUSH_PATCH, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        cRSceneryItem* item = m_Scenery->AddItem({3.0f, 0.5f, -2.0f}, c.type);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(m_Level->m_Anchors[c.anchor].m_Next, item);
        // A tree stands where its shaping put it, round the level; a top at the origin until
        // the generator moves it.
        if (c.type == RITEM_TREE)
            EXPECT_GT(cRVector({item->m_Matrix.m[12], 0.0f, item->m_Matrix.m[14]}).Length(), 7.0f);
        else
        {
            const bool top = c.type == RITEM_TREE_TOP;
            EXPECT_EQ(item->m_Matrix.m[12], top ? 0.0f : 3.0f);
            EXPECT_EQ(item->m_Matrix.m[14], top ? 0.0f : -2.0f);
        }
        const bool fixed = c.type == RITEM_VEIN || c.type == RITEM_MOSS || c.type == RITEM_TREE ||
                           c.type == RITEM_SHOOT || c.type == RITEM_BUSH;
        if (fixed)
            EXPECT_EQ(item->m_Size, 1.0f);
        else
            EXPECT_TRUE(item->m_Size >= 0.6f && item->m_Size < 1.0f) << item->m_Size;
    }
    m_Scenery->RemoveAll();
    for (const cRSceneryItem& item : m_Scenery->m_Items)
        EXPECT_FALSE(item.m_Active || (item.m_Flags & RBOD_LINKED));
    EXPECT_EQ(Count(m_Log.Text(), "List"), 0);
}

TEST_F(SceneryPoolTest, AFullPoolGivesNone)
{
    for (int i = 0; i < RSCENERY_ITEMS; i++)
        ASSERT_NE(m_Scenery->AddItem({0, 0, 0}, RITEM_WHEAT), nullptr) << i;
    EXPECT_EQ(m_Scenery->AddItem({0, 0, 0}, RITEM_WHEAT), nullptr);
    m_Scenery->m_Items[77].m_Active = 0;
    m_List->Remove(&m_Scenery->m_Items[77]);
    EXPECT_EQ(m_Scenery->AddItem({0, 0, 0}, RITEM_ROCK), &m_Scenery->m_Items[77]);
}

TEST_F(SceneryPoolTest, TheCircleTestEndsAtTheFirstFreeEntry)
{
    for (int i = 0; i < 5; i++)
        m_Scenery->AddCircle({(float)i * 10.0f, 0.0f, 0.0f}, 1.0f);
    // A circle behind a free entry is not seen.
    m_Scenery->m_Circles[6] = {1, {100.0f, 0.0f, 0.0f}, 5.0f};
    struct Case
    {
        cRVector point;
        float radius;
        bool hit;
    } cases[] = {{{0.5f, 0, 0}, 0.0f, true},  {{21.9f, 0, 0}, 1.0f, true}, {{22.0f, 0, 0}, 1.0f, false},
                 {{45.0f, 0, 0}, 0.0f, false}, {{100.0f, 0, 0}, 1.0f, false}, {{5.0f, 3.0f, 0}, 0.5f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.point.x);
        EXPECT_EQ(m_Scenery->TestCircles(c.point, c.radius), c.hit);
    }
    // Items get circles by kind: rocks half their size, trees twice it, wheat none.
    m_Scenery->ClearCollision();
    cRSceneryItem* rock = m_Scenery->AddItem({1, 0, 1}, RITEM_ROCK);
    rock->m_Scale = 2.0f;
    m_Scenery->AddItemCircle(rock);
    m_Scenery->AddItemCircle(m_Scenery->AddItem({4, 0, 4}, RITEM_TREE));
    m_Scenery->AddItemCircle(m_Scenery->AddItem({9, 0, 9}, RITEM_WHEAT));
    m_Scenery->AddItemCircle(nullptr);
    EXPECT_FLOAT_EQ(m_Scenery->m_Circles[0].m_Radius, rock->m_Size);
    EXPECT_FLOAT_EQ(m_Scenery->m_Circles[1].m_Radius, 2.0f);
    EXPECT_FALSE(m_Scenery->m_Circles[2].m_Active);
}

TEST_F(SceneryPoolTest, HidingMarksFreeSlotsSoLaterItemsStartHidden)
{
    cRSceneryItem* before = m_Scenery->AddItem({0, 0, 0}, RITEM_REEDS);
    m_Scenery->SetHidden(true);
    EXPECT_TRUE(before->m_Flags & RBOD_HIDDEN);
    cRSceneryItem* after = m_Scenery->AddItem({0, 0, 0}, RITEM_REEDS);
    EXPECT_TRUE(after->m_Flags & RBOD_HIDDEN);
    EXPECT_TRUE(m_Scenery->m_Items[RSCENERY_ITEMS - 1].m_Flags & RBOD_HIDDEN);
    m_Scenery->SetHidden(false);
    EXPECT_FALSE(after->m_Flags & RBOD_HIDDEN);
}
