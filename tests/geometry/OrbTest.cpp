// The orb table's lookups, the scenery upgrades on the current player's record and the
// kind textures, the ground hue cycle and the orb ring.

#include "scenery/ROrbInfo.h"
#include "scenery/RScenery.h"

#include "gdx/font.h"
#include "shell/Config.h"

#include "tests/geometry/LandscapeFixture.h"

#include <cmath>

namespace
{
    // Gives each test a scenery whose kind textures are registered and loaded, and a current
    // player at upgrade type 0. The tests apply upgrades through m_Scenery and then look at
    // texture file names, the player's record and the log.
    class OrbTest : public LandscapeFixture
    {
    protected:
        void SetUp() override
        {
            LandscapeFixture::SetUp();
            m_Scenery = &m_Game->m_Scenery;
            // Registered first, so that the load that follows takes in the kind textures.
            m_Scenery->RegisterKindTextures();
            GDX.LoadAllTextures();
            m_Player = gPlayerManager->GetCurrentPlayer();
            m_Player->SetUpgradeType(0);
            // Matches none of the variants applied here, so the first ground upgrade of a test is
            // not taken for a repeat.
            gConfig.m_GroundVariant = -1;
        }

        const char* KindName(int type) { return m_Scenery->m_KindTextures[type]->m_FileName; }
        // The log so far. Tests count messages before and after a call and compare, because
        // earlier messages stay in the text.
        std::string Errors() { return m_Log.Text(); }

        cRScenery* m_Scenery = nullptr;
        cRPlayer* m_Player = nullptr;
    };
}

TEST_F(OrbTest, TheLookupsFindTheFirstMatchingRowOrReportAndFallBack)
{
    // Item type → orb row; -1: reported, row 0.
    const int itemRows[RITEM_TYPES] = {0, 4, 7, -1, 1, 2, 3, 1, 6, -1, -1, 5, 8, 5, 8, 8, -1, 3};
    for (int type = 0; type < RITEM_TYPES; type++)
    {
        SCOPED_TRACE(type);
        const int errors = Count(Errors(), "Unknown Item to Orb");
        // Several types share a row, such as types 4 and 7 on row 1. Row 0 is both a real answer,
        // for type 0, and the fallback, so only the message count below tells them apart.
        EXPECT_EQ(cOrbInfo::ConvertItemToOrb(type), itemRows[type] < 0 ? 0 : itemRows[type]);
        EXPECT_EQ(Count(Errors(), "Unknown Item to Orb") - errors, itemRows[type] < 0 ? 1 : 0);
    }
    // Script number → orb row and icon; -1: reported, row 1 and icon 16.
    struct Case
    {
        int ref, row, icon;
    } refs[] = {{0, 0, 16}, {1, -1, 16}, {2, -1, 16}, {3, -1, 16}, {4, 1, 251}, {7, 4, 254}, {11, 8, 258}, {12, -1, 16}};
    for (const Case& c : refs)
    {
        SCOPED_TRACE(c.ref);
        const int errors = Count(Errors(), "Unknown Orb Info Script Ref");
        // In the rows listed as found from script number 4 on, the row is the number less 3 and
        // the icon is 250 plus the row: 7 gives row 4 and icon 254.
        EXPECT_EQ(cOrbInfo::ConvertScriptRefToOrb(c.ref), c.row < 0 ? 1 : c.row);
        EXPECT_EQ(cOrbInfo::ConvertScriptRefToSprite(c.ref), c.icon);
        // Two reports for an unknown number, one from each of the two lookups. Number 0 shares
        // icon 16 with the unknown ones but must log nothing.
        EXPECT_EQ(Count(Errors(), "Unknown Orb Info Script Ref") - errors, c.row < 0 ? 2 : 0);
    }
    EXPECT_STREQ(gOrbInfo[5].m_Name, "Scenery - River & Reeds");
    EXPECT_STREQ(gOrbInfo[7].m_ShopTexture, "Objects/Universe/HomeShopOffStone.tga");
    EXPECT_EQ(gOrbInfo[8].m_InverseIcon, 266);
    // The kind textures carry their orb rows; the ground has row 0.
    EXPECT_EQ(m_Scenery->m_KindTextures[RITEM_REEDS]->m_ColourRow, 5);
    EXPECT_EQ(m_Scenery->m_KindTextures[RITEM_GROUND]->m_ColourRow, 0);
    EXPECT_EQ(m_Scenery->m_FlowerTextures[3]->m_ColourRow, 4);
    EXPECT_STREQ(m_Scenery->m_FlowerTextures[3]->m_FileName, "Objects/Item/Flower10.tga");
}

TEST_F(OrbTest, AVariantAppliedTwiceReloadsOnceButCountsTwice)
{
    // As used in these tests, the fourth argument forces a reload and the fifth applies the
    // variant without storing it.
    m_Scenery->ApplyUpgrade(RITEM_ROCK, 3, false, false, false);
    EXPECT_STREQ(KindName(RITEM_ROCK), "Objects/Item/Rock3.tga");
    // Rocks belong to orb row 7, which indexes both the upgrade table and the player's variants.
    EXPECT_EQ(m_Scenery->m_UpgradeInfo[7].m_Model, 3);
    EXPECT_EQ(m_Player->m_VariantSet1[7], 3);
    EXPECT_EQ(m_Player->GetUpgradeType(), 0);
    // Marks the entry: a reload writes the file name back, so a surviving mark shows that the
    // second call loaded nothing.
    strcpy(m_Scenery->m_KindTextures[RITEM_ROCK]->m_FileName, "untouched");
    m_Scenery->ApplyUpgrade(RITEM_ROCK, 3, false, false, false);
    EXPECT_STREQ(KindName(RITEM_ROCK), "untouched");
    // The counter rises on both calls, even though the second left the texture alone.
    EXPECT_EQ(m_Game->m_PlayScreen.m_UpgradeCounter, 2);
    // Forced, the same variant loads again.
    m_Scenery->ApplyUpgrade(RITEM_ROCK, 3, false, true, false);
    EXPECT_STREQ(KindName(RITEM_ROCK), "Objects/Item/Rock3.tga");
    // Flowers reload all sixteen entries, even and odd models in two families.
    m_Scenery->ApplyUpgrade(RITEM_FLOWER, 5, false, false, false);
    EXPECT_STREQ(m_Scenery->m_FlowerTextures[0]->m_FileName, "Objects/Item/Flower05.tga");
    EXPECT_STREQ(m_Scenery->m_FlowerTextures[15]->m_FileName, "Objects/Item/Flower15.tga");
    EXPECT_EQ(Count(Errors(), "ERROR"), 0) << Errors();
}

TEST_F(OrbTest, WithoutStoringNeitherTheRecordNorTheModelChanges)
{
    // Differs from both the variant applied below and the model's 0, so a stray store would show.
    m_Player->m_VariantSet1[2] = 1;
    m_Game->m_PlayScreen.m_PlayState = 14;
    m_Scenery->ApplyUpgrade(RITEM_SHRUB, 4, false, false, true);
    EXPECT_STREQ(KindName(RITEM_SHRUB), "Objects/Item/Shrub4.tga");
    EXPECT_EQ(m_Scenery->m_UpgradeInfo[2].m_Model, 0);
    EXPECT_EQ(m_Player->m_VariantSet1[2], 1);
    // The current play state is saved even when the variant is not stored.
    EXPECT_EQ(m_Game->m_PlayScreen.m_SavedPlayState, 14);
    // So the next call with the same variant applies it again.
    strcpy(m_Scenery->m_KindTextures[RITEM_SHRUB]->m_FileName, "untouched");
    // The remembered model is still 0, so variant 4 does not count as a repeat and the mark is
    // overwritten without forcing.
    m_Scenery->ApplyUpgrade(RITEM_SHRUB, 4, false, false, true);
    EXPECT_STREQ(KindName(RITEM_SHRUB), "Objects/Item/Shrub4.tga");
}

TEST_F(OrbTest, TypesWithoutAnOrbRowAreReportedOnlyWhenStored)
{
    struct Case
    {
        int type;
        bool noStore;
        int unknownUpgrade;
    } cases[] = {{RITEM_RAINBOW, false, 1}, {RITEM_RAINBOW, true, 0}, {RITEM_GROUND, false, 0},
                 {RITEM_BUSH_PATCH, false, 1}, {RITEM_RIPPLE, true, 0}};
    // The ground passes in silence because row 0 is its real row. The failing types must give the
    // upgrade's own message and not the one from the item lookup.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const std::string before = Errors();
        m_Scenery->ApplyUpgrade(c.type, 2, false, false, c.noStore);
        // Only the text added by this call, so earlier rounds do not count.
        const std::string after = Errors().substr(before.size());
        EXPECT_EQ(Count(after, "Unknown upgrade"), c.unknownUpgrade);
        EXPECT_EQ(Count(after, "Unknown Item to Orb"), 0);
    }
    // The ground's variant went to row 0 and its picture; the same variant as the
    // remembered one with no custom ground does nothing.
    EXPECT_EQ(m_Scenery->m_UpgradeInfo[0].m_Model, 2);
    EXPECT_STREQ(KindName(RITEM_GROUND), "Objects/Item/Ground2.tga");
    // For the ground, this setting decides what counts as a repeat: the table row still holds
    // model 2, yet variant 4 is skipped.
    gConfig.m_GroundVariant = 4;
    strcpy(m_Scenery->m_KindTextures[RITEM_GROUND]->m_FileName, "untouched");
    m_Scenery->ApplyUpgrade(RITEM_GROUND, 4, false, false, false);
    EXPECT_STREQ(KindName(RITEM_GROUND), "untouched");
    // Every row of the player's set applies without a message.
    const std::string before = Errors();
    m_Scenery->ApplyUpgrades(false);
    EXPECT_EQ(Count(Errors().substr(before.size()), "ERROR"), 0) << Errors();
}

TEST_F(OrbTest, ACustomGroundLoadsOnlyFromTheCustomLevelsFolder)
{
    // Without this the level's path would not be used and the numbered ground picture would load.
    m_Level->m_CustomGround = 1;
    struct Case
    {
        const char* path;
        const char* loaded;
        bool disk;
    } cases[] = {
        {"Levels/Custom/MyGround.tga", "Levels/Custom/MyGround.tga", true},
        {"levels\\custom\\Mine.png", "levels\\custom\\Mine.png", true},
        {"Levels/Custom/../../Quandrelix2.dat", "Objects/Item/Ground1.tga", false},
        {"/etc/passwd", "Objects/Item/Ground1.tga", false},
        {"Levels/Other/Ground.tga", "Objects/Item/Ground1.tga", false},
        {"Levels/Custom/", "Objects/Item/Ground1.tga", false},
    };
    // The folder is matched whatever the case or the direction of the slashes. A path that climbs
    // out with two dots, lies elsewhere or has no file name falls back to Ground1.tga, as the
    // calls ask for variant 1.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        strcpy(m_Level->m_CustomGroundPath, c.path);
        const int warnings = Count(Errors(), "WARNING");
        // The variant is 1 in every round, so with a custom ground a repeated variant must still
        // load.
        m_Scenery->ApplyUpgrade(RITEM_GROUND, 1, false, false, false);
        EXPECT_STREQ(KindName(RITEM_GROUND), c.loaded);
        EXPECT_EQ((m_Scenery->m_KindTextures[RITEM_GROUND]->m_Flags & RTEXTURE_DISK) != 0, c.disk);
        // A refused path must add at least one warning. For an accepted one the bound is -1, so
        // its warnings are not tested.
        EXPECT_GT(Count(Errors(), "WARNING"), c.disk ? -1 : warnings);
    }
    // A name longer than a texture entry holds would be cut into another file's name.
    for (size_t length : {127u, 128u, 200u})
    {
        SCOPED_TRACE(length);
        // The folder takes 14 characters and the extension 4, hence the 18. Length 127 therefore
        // means 109 letters, and is the longest name expected to load.
        std::string path = "Levels/Custom/" + std::string(length - 18, 'g') + ".tga";
        strcpy(m_Level->m_CustomGroundPath, path.c_str());
        m_Scenery->ApplyUpgrade(RITEM_GROUND, 1, false, false, false);
        EXPECT_STREQ(KindName(RITEM_GROUND), length < 128 ? path.c_str() : "Objects/Item/Ground1.tga");
    }
}

TEST_F(OrbTest, TreeTopsTakeTheirTreesMeshForTheVariant)
{
    cRObject meshes[RSCENERY_TREE_TOPS];
    for (int k = 0; k < RSCENERY_TREE_TOPS; k++)
        m_Scenery->m_TreeTopHolders[k].SetObject(&meshes[k]);
    for (int k = 0; k < RSCENERY_TREES; k++)
    {
        // Set before each AddItem so that the new top belongs to tree k, as if that tree had just
        // been tried.
        m_Scenery->m_TreesTried = k + 1;
        ASSERT_NE(m_Scenery->AddItem({0, 0, 0}, RITEM_TREE_TOP), nullptr);
    }
    // The third argument carries the change to items already placed: they get the new mesh and are
    // marked for a rebuild.
    m_Scenery->ApplyUpgrade(RITEM_TREE_TOP, 2, true, false, false);
    int k = 0;
    const int expected[] = {2, 8, 14, 20};
    // Compares by position in the pool, so this relies on the tops sitting there in the order they
    // were added.
    for (const cRSceneryItem& item : m_Scenery->m_Items)
        if (item.m_Active && item.m_Type == RITEM_TREE_TOP)
        {
            // Each tree has six meshes in a row, so tree k with variant 2 uses mesh 6k + 2: 2, 8,
            // 14 and 20.
            EXPECT_EQ(item.m_Object, &meshes[expected[k]]) << k;
            EXPECT_EQ(item.m_Rebuild, 1);
            k++;
        }
    EXPECT_EQ(k, 4);
    EXPECT_EQ(Count(Errors(), "UpgradeInfo[cOrbInfo::ConvertItemToOrb(iType)].Model%TREE_NUMBER 2\n"), 4);
    // A rock variant of 4 shows rock shape 1 on every rock, placed before or after.
    cRObject rocks[RSCENERY_SHAPES];
    for (int s = 0; s < RSCENERY_SHAPES; s++)
        m_Scenery->m_RockHolders[s].SetObject(&rocks[s]);
    cRSceneryItem* before = m_Scenery->AddItem({1, 0, 1}, RITEM_ROCK);
    m_Scenery->ApplyUpgrade(RITEM_ROCK, 4, true, false, false);
    EXPECT_EQ(before->m_Object, &rocks[1]);
    // A rock added after the upgrade must take its shape from the stored variant, not from the
    // pass over placed items.
    EXPECT_EQ(m_Scenery->AddItem({2, 0, 1}, RITEM_ROCK)->m_Object, &rocks[1]);
    // The items point at meshes and rocks that live only in this test, so they are removed before
    // those go out of scope.
    m_Scenery->RemoveAll();
}

TEST_F(OrbTest, VariantChoiceFollowsTheOwnedAndRandomFlags)
{
    for (int row = 0; row < RORB_ROWS; row++)
    {
        // The two sets differ in every row, since row % 6 can't equal 5 - row % 6. That tells a
        // copied value from a kept one: row 4 starts with 4 and 1.
        m_Player->m_VariantSet0[row] = row % 6;
        m_Player->m_VariantSet1[row] = 5 - row % 6;
        m_Player->m_Owned[row] = row % 3 != 0;
        m_Player->m_RandomFlags[row] = row % 2;
    }
    m_Scenery->RandomiseVariants();
    for (int row = 0; row < RORB_ROWS; row++)
    {
        SCOPED_TRACE(row);
        // A row is drawn anew when it is not owned or is flagged random. Rows 2, 4 and 8 are owned
        // and even, so they keep their variant.
        const bool chosen = !m_Player->m_Owned[row] || m_Player->m_RandomFlags[row];
        if (chosen)
            EXPECT_NE(m_Player->m_VariantSet0[row], row % 6);
        else
            EXPECT_EQ(m_Player->m_VariantSet0[row], row % 6);
        EXPECT_GE(m_Player->m_VariantSet0[row], 0);
        EXPECT_LT(m_Player->m_VariantSet0[row], 6);
    }
    m_Scenery->CopyFixedVariants();
    for (int row = 0; row < RORB_ROWS; row++)
    {
        // Just the rows that the random pass left alone take the fixed variant: row 4 goes from 4
        // to 1.
        if (m_Player->m_Owned[row] && !m_Player->m_RandomFlags[row])
        {
            EXPECT_EQ(m_Player->m_VariantSet0[row], 5 - row % 6) << row;
        }
    }
    EXPECT_EQ(m_Player->GetUpgradeType(), 0);
    m_Player->m_VariantSet0[3] = 0;
    // A single reroll leaves variant 0 as it is, unlike RandomiseVariants above, which must move
    // row 0 off its 0.
    m_Scenery->RerollVariant(3);
    EXPECT_EQ(m_Player->m_VariantSet0[3], 0);
    m_Player->m_VariantSet0[3] = 2;
    m_Scenery->RerollVariant(3);
    EXPECT_NE(m_Player->m_VariantSet0[3], 2);
}

TEST_F(OrbTest, TheGroundHueRunsDownFromSixtyAndBack)
{
    // The cycle writes its hue into this texture, so it must be set before the call.
    m_Scenery->m_HueGroundTexture = m_Scenery->m_KindTextures[RITEM_GROUND];
    struct Case
    {
        double from, to, hue;
    } cases[] = {{235.0, 0.0, 60.0}, {-10.0, 0.0, 60.0}, {110.0, 120.0, 300.0}, {50.0, 60.0, 360.0},
                 {230.0, 240.0, 60.0}, {170.0, 180.0, 360.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        m_Player->m_GroundHue.m_Hue = c.from;
        GDX.m_TintReload = 0;
        // Each call adds 10 and returns to 0 only past 240: 230 gives 240, while 235 gives 0. The
        // hue drops from 60 by the distance to the nearer end of that range and wraps below 1, so
        // 60 gives 360 and 120 gives 300, after which it climbs back to 60.
        m_Scenery->CycleGroundHue();
        EXPECT_EQ(m_Player->m_GroundHue.m_Hue, c.to);
        EXPECT_EQ(m_Scenery->m_HueGroundTexture->m_Hue[0], c.hue);
        EXPECT_EQ(GDX.m_TintReload, 1);
    }
}

TEST_F(OrbTest, FlowersAreGreyWithoutTheOrbAndTintedBlueWithIt)
{
    cRObject flowers[RSCENERY_FLOWERS];
    for (int k = 0; k < RSCENERY_FLOWERS; k++)
    {
        flowers[k].Clear();
        m_Scenery->m_FlowerHolders[k].SetObject(&flowers[k]);
    }
    // The values are stored one place before their row, so index 3 is the flowers' row 4.
    m_Player->m_UpgradeValues[3] = 0.0f;
    m_Scenery->TintFlowers();
    for (const cRObject& flower : flowers)
    {
        EXPECT_EQ(flower.m_Colour.b, flower.m_Colour.r);
        EXPECT_GE(flower.m_Colour.g, 0.5f);
    }
    m_Player->m_UpgradeValues[3] = 1.0f;
    int bluer = 0;
    m_Scenery->TintFlowers();
    for (const cRObject& flower : flowers)
    {
        EXPECT_GE(flower.m_Colour.b, flower.m_Colour.r);
        EXPECT_LE(flower.m_Colour.b, 1.0f);
        bluer += flower.m_Colour.b > flower.m_Colour.r;
    }
    // The loop also accepts blue equal to red, so this count makes sure that the tint reached more
    // than eight flowers.
    EXPECT_GT(bluer, 8);
}

TEST_F(OrbTest, TheOrbRingSlidesInWithTheLetterboxAndShowsOwnedOrbs)
{
    cRScriptEngine& engine = m_Game->m_ScriptEngine;
    engine.Init();
    m_Level->m_Flags2 = RLEVEL_FLAG2_ORB_RING;
    m_Game->m_LevelSet.m_CurrentSet = 3;
    // Row 6 has no value and must be missing from the ring. Row 2 has only half, which is still
    // enough to be shown.
    for (int row = 1; row < RORB_ROWS; row++)
        m_Player->m_UpgradeValues[row - 1] = row == 6 ? 0.0f : row == 2 ? 0.5f : 1.0f;
    gPrintEnabled = 1;
    struct Case
    {
        float letterbox;
        float alpha, radius;
    } cases[] = {{0.5f, 0.0f, 332.0f}, {1.0f, 1.0f, 296.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.letterbox);
        // The queue is emptied each round so that the count covers a single draw.
        cRFont::ResetQueue();
        m_Game->m_Overlay[0].m_Letterbox = c.letterbox;
        const float phase = engine.m_OrbRingAngle;
        engine.DrawOrbRing();
        EXPECT_FLOAT_EQ(engine.m_OrbRingAngle, phase + RSCRIPT_ORB_RING_STEP);
        ASSERT_EQ(cRFont::QueueCount(), 7);   // the orb of row 6 is not owned
        const int rows[] = {1, 2, 3, 4, 5, 7, 8};
        // Steps of 9 degrees, one for each row listed above. The first four lie round the left
        // side and the rest round the right, and the jump from 17 to 21 leaves the place of the
        // missing row 6 empty at 19.
        const int steps[] = {-3, -1, 1, 3, 17, 21, 23};
        for (int e = 0; e < 7; e++)
        {
            const cRPrintEntry& entry = cRFont::Entry(e);
            const float a = (float)steps[e] * 3.1415927f / 20.0f;
            EXPECT_EQ(entry.m_SpriteSlot, 258 + rows[e]);
            // The corner is the orb's centre less half its width of 56.56. Row 3 at step 1 with
            // radius 296 is centred near (27.6, 286.3), so its corner is near (-0.6, 258.0). The
            // ring's angle takes no part in the expected place, though it has just advanced.
            EXPECT_NEAR(entry.m_Corner1.x, 320.0f - std::cos(a) * c.radius - 28.28f, 1e-3f);
            EXPECT_NEAR(entry.m_Corner1.y, 240.0f + std::sin(a) * c.radius - 28.28f, 1e-3f);
            EXPECT_FLOAT_EQ(entry.m_Width, 56.56f);
            EXPECT_FLOAT_EQ(entry.m_Colour1.a, c.alpha);
            EXPECT_EQ(entry.m_Blend, 17);
        }
    }
    // Outside the built-in sets the ring turns but shows nothing.
    cRFont::ResetQueue();
    m_Game->m_LevelSet.m_CurrentSet = 36;
    const float phase = engine.m_OrbRingAngle;
    engine.DrawOrbRing();
    EXPECT_EQ(cRFont::QueueCount(), 0);
    EXPECT_GT(engine.m_OrbRingAngle, phase);
    // With the letterbox open and no script asking, nothing at all.
    m_Game->m_Overlay[0].m_Letterbox = 0.0f;
    engine.DrawOrbRing();
    // Still one step past the phase read before the previous call, so this last call did not turn
    // the ring.
    EXPECT_FLOAT_EQ(engine.m_OrbRingAngle, phase + RSCRIPT_ORB_RING_STEP);
    gPrintEnabled = 0;
}
