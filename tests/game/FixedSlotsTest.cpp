// The fixed slot list: every slot's picture, rectangle and texture flags, the entries that
// are shared and those that are not, and the kept texture entries.

#include "core/RFixedSlots.h"
#include "gdx/RSprite.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace
{
    // One slot and the file it shows whole, at offset 0 and scale 1, unless ExpectedSlots narrows
    // the rectangle later.
    struct cNamed
    {
        int m_Slot;
        const char* m_Name;
    };
    // The slots that show one whole picture, as the list names them.
    const cNamed NAMED[] = {
    {0, "Sprites/Debug.tga"},
    {1, "Sprites/Black.tga"},
    {2, "Sprites/White.tga"},
    {3, "Sprites/Overlay.tga"},
    {4, "Sprites/Toon.tga"},
    {7, "Sprites/Border.tga"},
    {8, "Sprites/BorderHollow.tga"},
    {9, "Sprites/Backdrop08.tga"},
    {10, "Sprites/Backdrop01.tga"},
    {11, "Sprites/Mouse.tga"},
    {12, "Sprites/MousePressL.tga"},
    {13, "Sprites/MousePressR.tga"},
    {14, "Sprites/MousePressC.tga"},
    {16, "Sprites/ERROR.tga"},
    {25, "Sprites/MoonGlow.tga"},
    {26, "Sprites/MoonAlias.tga"},
    {27, "Sprites/LoadingLevel.tga"},
    {29, "Sprites/Undo2.tga"},
    {30, "Sprites/StaryPattern.tga"},
    {31, "Sprites/StaryPatternStar.tga"},
    {32, "Sprites/StaryPatternEmpty.tga"},
    {33, "Sprites/Play2.tga"},
    {34, "Sprites/Exit2.tga"},
    {36, "Sprites/Stop2.tga"},
    {37, "Sprites/Thumb.tga"},
    {38, "Sprites/Options2.tga"},
    {64, "Sprites/Left2.tga"},
    {65, "Sprites/Right2.tga"},
    {66, "Sprites/Thumb.tga"},
    {67, "Sprites/Star.tga"},
    {68, "Sprites/StarFieldGold.tga"},
    {69, "Sprites/StarFieldSilver.tga"},
    {70, "Sprites/StarTail.tga"},
    {71, "Sprites/StarGold.tga"},
    {72, "Sprites/StarSilver.tga"},
    {90, "Sprites/StarDead.tga"},
    {91, "Sprites/MineExplode.tga"},
    {94, "GUI/Grey.tga"},
    {109, "Sprites/EnergySpark.tga"},
    {110, "Sprites/FlopsySpark.tga"},
    {116, "Sprites/Twinkle.tga"},
    {117, "Sprites/Ting.tga"},
    {141, "Sprites/QuandrelixTitle.tga"},
    {142, "Sprites/FungusCloud.tga"},
    {143, "Sprites/AntiFungusCloud.tga"},
    {144, "Sprites/ExploCloud.tga"},
    {145, "Sprites/MagnetCloud.tga"},
    {146, "Sprites/BabyCloud.tga"},
    {147, "Sprites/BorderVolume.tga"},
    {148, "Sprites/BorderVolumeLock.tga"},
    {150, "Sprites/BorderGlare.tga"},
    {151, "Sprites/BorderGlow.tga"},
    {152, "Sprites/Galaxy.tga"},
    {153, "Sprites/Blank.tga"},
    {154, "Sprites/EditorUp.tga"},
    {155, "Sprites/EditorDown.tga"},
    {156, "Sprites/EditorLeft.tga"},
    {157, "Sprites/EditorRight.tga"},
    {158, "Sprites/EditorRaise.tga"},
    {159, "Sprites/EditorLower.tga"},
    {160, "Sprites/EditorTick.tga"},
    {161, "Sprites/EditorCross.tga"},
    {162, "Sprites/TippleUp.tga"},
    {163, "Sprites/TippleDown.tga"},
    {164, "Sprites/TippleLeft.tga"},
    {165, "Sprites/TippleRight.tga"},
    {166, "Sprites/ScoreFade.tga"},
    {167, "Sprites/StarShine.tga"},
    {168, "Sprites/ScreenGlow.tga"},
    {169, "Sprites/EditorMenu.tga"},
    {170, "Sprites/EditorMenuLevelSet.tga"},
    {171, "Sprites/LevelSolution.tga"},
    {172, "Sprites/LevelSolutionPass.tga"},
    {173, "Sprites/LevelSolutionHint.tga"},
    {174, "Objects/Kelvaro/Shine.tga"},
    {175, "Sprites/BorderTitle.tga"},
    {176, "Sprites/PaletteEmpty.tga"},
    {177, "Sprites/PaletteWall.tga"},
    {178, "Sprites/PaletteFloor.tga"},
    {179, "Sprites/PaletteFloorcorner.tga"},
    {180, "Sprites/PaletteSlide.tga"},
    {181, "Sprites/PaletteSlidecorner.tga"},
    {182, "Sprites/PaletteRamp.tga"},
    {183, "Sprites/PaletteFence.tga"},
    {184, "Sprites/PaletteGold.tga"},
    {185, "Sprites/PaletteGoldhome.tga"},
    {186, "Sprites/PaletteSilver.tga"},
    {187, "Sprites/PaletteSilverhome.tga"},
    {188, "Sprites/PaletteGreen.tga"},
    {189, "Sprites/PaletteGreenhome.tga"},
    {190, "Sprites/PaletteBlue.tga"},
    {191, "Sprites/PaletteBlueHome.tga"},
    {192, "Sprites/PaletteCyan.tga"},
    {193, "Sprites/PaletteCyanhome.tga"},
    {194, "Sprites/PaletteBronze.tga"},
    {195, "Sprites/PaletteBronzehome.tga"},
    {196, "Sprites/PaletteFungus.tga"},
    {197, "Sprites/PaletteFungushome.tga"},
    {198, "Sprites/PaletteAntiFungus.tga"},
    {199, "Sprites/PaletteAntiFungushome.tga"},
    {200, "Sprites/PaletteMagnet.tga"},
    {201, "Sprites/PaletteMagnethome.tga"},
    {202, "Sprites/PaletteBaby.tga"},
    {203, "Sprites/PaletteBabyhome.tga"},
    {204, "Sprites/PaletteRed.tga"},
    {205, "Sprites/PaletteHouse.tga"},
    {206, "Sprites/PalettePurple.tga"},
    {207, "Sprites/PaletteMine.tga"},
    {208, "Sprites/PaletteStary.tga"},
    {209, "Sprites/PaletteGhost.tga"},
    {210, "Sprites/PaletteGhostHome.tga"},
    {211, "Sprites/PaletteFlob.tga"},
    {212, "Sprites/PaletteFlobHome.tga"},
    {213, "Sprites/PaletteEnergy.tga"},
    {214, "Sprites/PaletteIce.tga"},
    {215, "Sprites/PaletteShopHome.tga"},
    {216, "Sprites/PaletteVerezu.tga"},
    {217, "Sprites/PaletteVerezuHome.tga"},
    {218, "Sprites/PaletteOldy.tga"},
    {219, "Sprites/PaletteOldyHome.tga"},
    {220, "Sprites/PaletteOldette.tga"},
    {221, "Sprites/PaletteOldetteHome.tga"},
    {222, "Sprites/PaletteFlopsy.tga"},
    {248, "Sprites/ScriptQuestion.tga"},
    {249, "Sprites/ScriptQuote.tga"},
    {250, "Sprites/ScriptEmpty.tga"},
    {251, "Sprites/OrbGreen.tga"},
    {252, "Sprites/OrbPurple.tga"},
    {253, "Sprites/OrbBlue.tga"},
    {254, "Sprites/OrbRed.tga"},
    {255, "Sprites/OrbYellow.tga"},
    {256, "Sprites/OrbPink.tga"},
    {257, "Sprites/OrbStone.tga"},
    {258, "Sprites/OrbSnake.tga"},
    {259, "Sprites/OrbInvGreen.tga"},
    {260, "Sprites/OrbInvPurple.tga"},
    {261, "Sprites/OrbInvBlue.tga"},
    {262, "Sprites/OrbInvRed.tga"},
    {263, "Sprites/OrbInvYellow.tga"},
    {264, "Sprites/OrbInvPink.tga"},
    {265, "Sprites/OrbInvStone.tga"},
    {266, "Sprites/OrbInvSnake.tga"},
    {267, "Sprites/OrbNone.tga"},
    {268, "Sprites/PaletteHorizontal.tga"},
    {269, "Sprites/PaletteVertical.tga"},
    {270, "GUI/GUIBackdrop.tga"},
    {271, "GUI/GUIBlackhole.tga"},
    {272, "Sprites/VortexGold.tga"},
    {273, "Sprites/VortexSilver.tga"},
    {274, "Sprites/GlimmetBall.tga"},
    {275, "Sprites/CreditsGlow.tga"},
    {276, "Sprites/CameraGrid.tga"},
    {277, "Sprites/CameraGridMovie.tga"},
    {279, "Sprites/Smoke.tga"},
    {280, "Logos/Null.tga"},
    {286, "Sprites/ScriptOverlay.tga"},
    {287, "Sprites/ProfileSexVerezu.tga"},
    {288, "Sprites/ProfileSexVerezuBlink.tga"},
    {289, "Sprites/ProfileSexVerezuBall.tga"},
    {290, "Sprites/ProfileSexDeraz.tga"},
    {291, "Sprites/ProfileSexDerazBlink.tga"},
    {292, "Sprites/ProfileSexDerazBall.tga"},
    {293, "Data/RenderBackdrop.bmp"},
    {294, "Data/RenderBackdropArtistic.tga"},
    {296, "Sprites/ItemCollision.tga"},
    {297, "Sprites/CutScene.tga"},
    {298, "Sprites/Loading.tga"},    };

    // A cell of the shared picture "Sprites/Sprites3.tga", counted from 0 at the top left. The
    // size of a cell is not stored here; it follows from which of the two tables the entry is in.
    struct cCell
    {
        int m_Slot, m_Column, m_Row;
    };
    // Cells of a 16 by 16 grid, each 0.0625 wide and high. Slot 21 at column 5, row 1 starts at u
    // 0.3125, v 0.0625. Slots 17 and 20 name the same cell on purpose, as do 118 and 119.
    const cCell SMALL_CELLS[] = {
        {17, 2, 1},   {18, 4, 0},   {19, 3, 1},   {20, 2, 1},   {21, 5, 1},   {22, 6, 1},   {23, 6, 0},
        {24, 7, 0},   {118, 3, 0},  {119, 3, 0},  {120, 2, 0},  {121, 4, 15}, {122, 0, 14}, {123, 14, 14},
        {124, 10, 14}, {125, 9, 14}, {126, 13, 14}, {127, 12, 14}, {128, 8, 14}, {129, 7, 14}, {130, 6, 14},
        {131, 0, 15}, {132, 3, 14}, {133, 1, 14}, {134, 5, 14}, {135, 1, 15}, {136, 15, 14}, {137, 2, 15},
        {138, 3, 15}, {139, 4, 14}, {140, 11, 14}, {278, 7, 1}};
    // Cells of an 8 by 8 grid over the same picture, each 0.125 wide and high. The two grids do
    // not overlap: the small cells lie in columns 1 to 3 of row 0 and in row 7 of this grid, and
    // no entry here uses those.
    const cCell LARGE_CELLS[] = {
        {73, 1, 5},  {74, 2, 4},  {75, 3, 4},  {76, 4, 4},  {77, 0, 6},  {78, 0, 5},  {79, 3, 5},  {80, 1, 4},
        {81, 5, 5},  {82, 0, 4},  {83, 7, 4},  {84, 6, 4},  {85, 5, 4},  {86, 6, 5},  {87, 7, 5},  {88, 4, 5},
        {89, 2, 5},  {92, 0, 0},  {93, 0, 1},  {95, 3, 1},  {96, 2, 1},  {97, 2, 2},  {98, 1, 2},  {99, 3, 2},
        {100, 2, 3}, {101, 3, 3}, {102, 0, 2}, {103, 0, 3}, {104, 1, 1}, {105, 6, 2}, {106, 4, 2}, {107, 4, 3},
        {108, 4, 1}, {111, 1, 3}, {112, 5, 1}, {113, 5, 3}, {114, 5, 2}, {115, 6, 1}, {281, 4, 0}, {282, 5, 0},
        {283, 6, 0}, {284, 7, 0}, {285, 7, 1}};

    // Slots registered with one and the same flag value. The value replaces the default 0x400 and
    // is not added to it, so {0, 3, 7, 8} really stand for a registration with no flags.
    struct cFlags
    {
        std::set<int> m_Slots;
        uint32_t m_Flags;
    };
    // Both ends are included: Range(11, 14) holds the four slots 11, 12, 13 and 14.
    std::set<int> Range(int first, int last)
    {
        std::set<int> s;
        for (int i = first; i <= last; i++)
            s.insert(i);
        return s;
    }
    // The registrations that pass flags other than 0x400.
    const cFlags FLAG_EXCEPTIONS[] = {
        {{0, 3, 7, 8}, 0},
        {{1, 2}, 0x8000000},
        {{4, 150}, 0x1400},
        {{9, 10, 166}, 0x8000400},
        {Range(11, 14), 0x400400},
        {{17}, 0x8800400},
        {{26, 152, 298}, 0x800400},
        {[] {
             // Slot 30 is registered with the same flags as the thumbnails 39 to 62, so it joins
             // their range, making 25 slots in one entry.
             auto s = Range(39, 62);
             s.insert(30);
             return s;
         }(),
         0x2820C20},
        {{31, 32}, 0x2800420},
        {{37}, 0x420},
        {{64, 65}, 0x800200},
        {{66}, 0x800C20},
        {{141}, 0x2800C20},
        {{147, 148}, 0xC00400},
        {{280, 293}, 0x800000},
    };

    // What one slot should show. The defaults describe the common case, a whole picture registered
    // with 0x400, so that the tables need to list only what differs.
    struct cExpected
    {
        std::string m_Name;
        uint32_t m_Flags = 0x400;
        float m_U = 0, m_V = 0, m_Scale = 1;
    };

    // Slot number to what the list says it shows.
    std::map<int, cExpected> ExpectedSlots()
    {
        // The steps below build on each other: names and cells create the entries, then the flags
        // and the palette scale change entries that already exist. Indexing the map creates a
        // missing entry, so a wrong slot number in a later step would add a nameless one.
        std::map<int, cExpected> slots;
        for (const cNamed& n : NAMED)
            slots[n.m_Slot].m_Name = n.m_Name;
        // Slot 35 stands apart from the table because it is counted separately: it is the one slot
        // beyond the 303 of the list.
        slots[35].m_Name = "Sprites/Play2Purchase.tga";
        // 24 slots share this file name, yet each has a texture entry of its own; the thumbnail
        // test checks that.
        for (int s = 39; s <= 62; s++)
            slots[s].m_Name = "Sprites/Thumb.tga";
        // 25 numbered pictures fill slots 223 to 247, right after the named palette pictures.
        for (int n = 0; n <= 24; n++)
            slots[223 + n].m_Name = "Sprites/PaletteS" + std::to_string(n) + ".tga";
        // 12 numbered pictures fill slots 299 to 310; 310 is the last slot the list uses.
        for (int n = 0; n <= 11; n++)
            slots[299 + n].m_Name = "Objects/Item/SceneryGround" + std::to_string(n) + ".tga";
        // This assigns a whole new value and so sets the flags back to 0x400. It has to come
        // before the flag loop, or slot 17, which is in both tables, would lose its 0x8800400.
        for (const cCell& c : SMALL_CELLS)
            slots[c.m_Slot] = {"Sprites/Sprites3.tga", 0x400, c.m_Column * 0.0625f, c.m_Row * 0.0625f, 0.0625f};
        for (const cCell& c : LARGE_CELLS)
            slots[c.m_Slot] = {"Sprites/Sprites3.tga", 0x400, c.m_Column * 0.125f, c.m_Row * 0.125f, 0.125f};
        // Overwrites the flags rather than combining them: this map holds what each registration
        // passes, and the OR over shared entries is formed later, in the flag test.
        for (const cFlags& f : FLAG_EXCEPTIONS)
            for (int s : f.m_Slots)
                slots[s].m_Flags = f.m_Flags;
        // The editor's palette buttons show the top left 48 of their 64 pixels.
        for (int s = 176; s <= 247; s++)
            slots[s].m_Scale = 0.75f;
        // These two palette pictures lie outside the run 176 to 247 but are cut the same way: 48
        // of 64 pixels is a scale of 0.75, with the offset left at 0.
        for (int s : {268, 269})
            slots[s].m_Scale = 0.75f;
        return slots;
    }

    // Registers the whole list afresh for each test and keeps the result in two places the tests
    // compare: the global sprite references and the kept entries in m_Fixed.
    class FixedSlotsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The texture list and the sprite manager are globals shared by all tests, so both are
            // started again here; otherwise entries from an earlier test would upset the counts
            // and the sharing checks.
            TextureList.Init(GDX_TEXTURE_MAX);
            gSpriteManager.Init();
            // Zeroed so that a slot nobody registers reads as a null texture, which the tests for
            // empty slots rely on.
            memset(static_cast<void*>(gSpriteManager.m_References), 0, sizeof gSpriteManager.m_References);
            // Filled with ones so that registration cannot lean on its fields starting out as
            // null. The cast to void* tells the compiler that overwriting the object byte by byte
            // is intended.
            memset(static_cast<void*>(&m_Fixed), 0xFF, sizeof m_Fixed);
            // The halves go in this order because the second adds to what the first made; the list
            // is complete only after both.
            m_Fixed.RegisterFirst();
            m_Fixed.RegisterRest();
        }

        cRFixedTextures m_Fixed;
    };

    TEST_F(FixedSlotsTest, EverySlotShowsItsPictureAndRectangle)
    {
        std::map<int, cExpected> slots = ExpectedSlots();
        // The same number follows from the range: slots 0 to 310 are 311, less the 7 gaps 5, 6,
        // 15, 28, 63, 149 and 295, which leaves 304. A slot number typed twice in the tables would
        // make the map smaller.
        EXPECT_EQ(slots.size(), 304u);   // the 303 of the list and slot 35
        // Runs over every reference, not just the expected ones, so a picture registered into a
        // slot that should be empty is caught too.
        for (int s = 0; s < RSPRITE_REFERENCE_MAX; s++)
        {
            SCOPED_TRACE("slot " + std::to_string(s));
            const cRSpriteRef& r = gSpriteManager.m_References[s];
            auto found = slots.find(s);
            if (found == slots.end())
            {
                EXPECT_EQ(r.m_Texture, nullptr);
                continue;
            }
            // An ASSERT because the lines below read through the pointer; it ends the whole test
            // at the first missing slot, and the trace names that slot.
            ASSERT_NE(r.m_Texture, nullptr);
            const cExpected& e = found->second;
            EXPECT_STREQ(r.m_Texture->m_FileName, e.m_Name.c_str());
            EXPECT_FLOAT_EQ(r.m_UOffset, e.m_U);
            EXPECT_FLOAT_EQ(r.m_VOffset, e.m_V);
            // One expected scale serves both directions, since all cells and the palette cut are
            // square.
            EXPECT_FLOAT_EQ(r.m_UScale, e.m_Scale);
            EXPECT_FLOAT_EQ(r.m_VScale, e.m_Scale);
            EXPECT_EQ(r.m_Texture->m_FrameCount, 0);
        }
    }

    TEST_F(FixedSlotsTest, EmptySlotsStayEmpty)
    {
        // The gaps inside the used range, written out by hand so that this check does not depend
        // on the tables above.
        for (int s : {5, 6, 15, 28, 63, 149, 295})
            EXPECT_EQ(gSpriteManager.GetTexture(s), nullptr) << s;
        for (int s = RFIXED_SLOT_END; s < RSPRITE_REFERENCE_MAX; s++)
            EXPECT_EQ(gSpriteManager.GetTexture(s), nullptr) << s;
    }

    // An entry's flags are 0x400 and the OR of every registration that names it, plus the
    // extra flags the kept entries and the orbs get.
    TEST_F(FixedSlotsTest, EntryFlagsAreTheOrOfTheirRegistrations)
    {
        // Keyed by texture entry, not by slot, so slots that share an entry gather their flags in
        // one place, starting from 0.
        std::map<const cRTexture*, uint32_t> expected;
        // For the atlas, slot 17 passes 0x8800400 and the other cells 0x400, so every atlas slot
        // ends up with 0x8800400. Slot 0 passes 0 and still gets 0x400.
        for (const auto& [slot, e] : ExpectedSlots())
            expected[gSpriteManager.GetTexture(slot)] |= e.m_Flags | 0x400;
        // Slot 293 passes 0x800000, which this value already contains, so with 0x400 the entry
        // comes to 0x18A00400, the figure in the samples below.
        expected[m_Fixed.m_RenderedBackdrop] |= 0x18A00000;
        expected[m_Fixed.m_ArtisticBackdrop] |= 0x8A00000;
        // Sixteen slots, 251 to 266. Slot 267, the empty orb, is left out and keeps plain 0x400.
        for (int s = 251; s <= 266; s++)
            expected[gSpriteManager.GetTexture(s)] |= 0x4000000;
        for (const auto& [entry, flags] : expected)
            EXPECT_EQ(entry->m_Flags, flags) << entry->m_FileName << " of entry " << entry->m_Index;

        // Final flags written as plain numbers, so a mistake in the tables or in the OR above
        // cannot hide itself. Slot 132 shows sharing at work: it passes only 0x400 but carries the
        // flags of slot 17.
        struct
        {
            int m_Slot;
            uint32_t m_Flags;
        } const samples[] = {
            {0, 0x400},        {1, 0x8000400},     {4, 0x1400},       {9, 0x8000400},   {11, 0x400400},
            {17, 0x8800400},   {132, 0x8800400},   {30, 0x2820C20},   {37, 0x420},      {50, 0x2820C20},
            {66, 0x800C20},    {141, 0x2800C20},   {147, 0xC00400},   {280, 0x800400},  {293, 0x18A00400},
            {294, 0x8A00400},  {251, 0x4000400},   {266, 0x4000400},  {298, 0x800400},  {35, 0x400},
        };
        for (const auto& s : samples)
            EXPECT_EQ(gSpriteManager.GetTexture(s.m_Slot)->m_Flags, s.m_Flags) << "slot " << s.m_Slot;
    }

    TEST_F(FixedSlotsTest, ThumbnailSlotsHaveTwentySixEntriesAndTheRestShare)
    {
        std::set<const cRTexture*> thumbs;
        // The range also holds slots 38, 64 and 65, which show other pictures, and 63, which is
        // empty. What remains is 37, the 24 slots 39 to 62, and 66: 26 in all.
        for (int s = 37; s <= 66; s++)
            if (s == 37 || (s >= 39 && s <= 62) || s == 66)
                thumbs.insert(gSpriteManager.GetTexture(s));
        EXPECT_EQ(thumbs.size(), 26u);
        int named = 0;
        // Counting by file name over the whole list also finds an entry that no slot points to,
        // which the set of pointers above would miss.
        for (int i = 0; i < TextureList.m_Count; i++)
            named += strcmp(TextureList.m_Entries[i].m_FileName, "Sprites/Thumb.tga") == 0;
        EXPECT_EQ(named, 26);
        // Slot 37 registers first and makes the shared entry; none of the others use it.
        EXPECT_EQ(gSpriteManager.GetTexture(37)->m_Flags, 0x420u);

        // Every other repeated picture is one entry: the atlas, slots 17 and 20, 118 and 119.
        EXPECT_EQ(gSpriteManager.GetTexture(17), gSpriteManager.GetTexture(285));
        // Slot 73 is a cell of eighths and slot 17 one of sixteenths: the size of the cell must
        // not lead to a second copy of the atlas.
        EXPECT_EQ(gSpriteManager.GetTexture(17), gSpriteManager.GetTexture(73));
        // Both slots name cell (2, 1), so both should start at u 0.125, v 0.0625.
        const cRSpriteRef* a = gSpriteManager.Reference(17);
        const cRSpriteRef* b = gSpriteManager.Reference(20);
        EXPECT_EQ(a->m_UOffset, b->m_UOffset);
        EXPECT_EQ(a->m_VOffset, b->m_VOffset);
        EXPECT_EQ(gSpriteManager.Reference(118)->m_UOffset, gSpriteManager.Reference(119)->m_UOffset);
        // Goes through the texture list itself, so entries that belong to no slot, such as the
        // world textures, are held to one entry per file as well.
        std::set<std::string> names;
        for (int i = 0; i < TextureList.m_Count; i++)
        {
            std::string name = TextureList.m_Entries[i].m_FileName;
            if (name != "Sprites/Thumb.tga")
            {
                // insert reports false in second when the name is already in the set, which means
                // two entries for one file.
                EXPECT_TRUE(names.insert(name).second) << name << " has two entries";
            }
        }
    }

    // (0, 0) to (1, 1) inside a slot lands on offset + coordinate × scale of the picture.
    TEST_F(FixedSlotsTest, AtlasSlotsCoverTheirCell)
    {
        // Edges worked out by hand instead of through ExpectedSlots, so that swapped columns and
        // rows would show: slots 77 and 132 have different numbers for the two.
        struct
        {
            int m_Slot;
            float m_Left, m_Top, m_Right, m_Bottom;
        } const cases[] = {
            {77, 0.0f, 0.75f, 0.125f, 0.875f},         // cell (0, 6) of eighths
            {132, 0.1875f, 0.875f, 0.25f, 0.9375f},    // cell (3, 14) of sixteenths
            {136, 0.9375f, 0.875f, 1.0f, 0.9375f},     // the last column
            {92, 0.0f, 0.0f, 0.125f, 0.125f},
        };
        for (const auto& c : cases)
        {
            const cRSpriteRef* r = gSpriteManager.Reference(c.m_Slot);
            // The factors 0 and 1 are the slot's own left and right edge put into the formula. For
            // slot 136 in column 15, 0.9375 + 1 × 0.0625 gives 1.0, exactly the picture's edge.
            EXPECT_FLOAT_EQ(r->m_UOffset + 0 * r->m_UScale, c.m_Left) << c.m_Slot;
            EXPECT_FLOAT_EQ(r->m_VOffset + 0 * r->m_VScale, c.m_Top) << c.m_Slot;
            EXPECT_FLOAT_EQ(r->m_UOffset + 1 * r->m_UScale, c.m_Right) << c.m_Slot;
            EXPECT_FLOAT_EQ(r->m_VOffset + 1 * r->m_VScale, c.m_Bottom) << c.m_Slot;
        }
    }

    TEST_F(FixedSlotsTest, KeptEntriesAreTheOnesTheSlotsShow)
    {
        // The order is part of the check: entry w of m_World must hold the file at place w, so a
        // reordered registration fails even when every file is loaded.
        const char* world[] = {"Objects/World00/Env.tga",   "Objects/Universe/Hole.tga",
                               "Objects/World00/Floor.tga", "Objects/World00/Slide.tga",
                               "Objects/Universe/BasicsRamp.tga", "Objects/World00/Wall.tga",
                               "Objects/World00/WallA.tga", "Objects/World00/WallB.tga"};
        for (int w = 0; w < RFIXED_WORLD_TEXTURES; w++)
        {
            // Stops the test before a null entry is read on the next line.
            ASSERT_NE(m_Fixed.m_World[w], nullptr);
            EXPECT_STREQ(m_Fixed.m_World[w]->m_FileName, world[w]);
        }
        EXPECT_STREQ(m_Fixed.m_SightNot->m_FileName, "Objects/Universe/SightNot.tga");
        EXPECT_STREQ(m_Fixed.m_Sight->m_FileName, "Objects/Universe/Sight.tga");
        // The backdrop buffers are the entries of slots 9 and 10, made before the slots.
        EXPECT_EQ(m_Fixed.m_BackdropBuffer[0], gSpriteManager.GetTexture(9));
        EXPECT_EQ(m_Fixed.m_BackdropBuffer[1], gSpriteManager.GetTexture(10));
        // Entries are numbered in the order they are made, so a lower index than that of slot 0
        // shows that the buffer came first.
        EXPECT_LT(m_Fixed.m_BackdropBuffer[0]->m_Index, gSpriteManager.GetTexture(0)->m_Index);
        // The same two pointers receive the extra flags in the flag test, so they have to be the
        // entries of slots 293 and 294 and not separate copies.
        EXPECT_EQ(m_Fixed.m_RenderedBackdrop, gSpriteManager.GetTexture(293));
        EXPECT_EQ(m_Fixed.m_ArtisticBackdrop, gSpriteManager.GetTexture(294));
    }

    TEST_F(FixedSlotsTest, OrbPicturesGetTheirColourRows)
    {
        // The order matters, because the position gives both the slot and the colour row.
        const char* colours[] = {"Green", "Purple", "Blue", "Red", "Yellow", "Pink", "Stone", "Snake"};
        for (int orb = 0; orb < 8; orb++)
        {
            // Each colour has two pictures eight slots apart. For orb 2 they are slot 253,
            // "Sprites/OrbBlue.tga", and slot 261, "Sprites/OrbInvBlue.tga", and both get row 3.
            for (int slot : {251 + orb, 259 + orb})
            {
                const cRTexture* entry = gSpriteManager.GetTexture(slot);
                EXPECT_NE(strstr(entry->m_FileName, colours[orb]), nullptr) << slot;
                // Rows for the orbs run from 1 to 8; 0 is what an entry without a colour row
                // holds, as the check on slot 267 below shows.
                EXPECT_EQ(entry->m_ColourRow, orb + 1) << slot;
                EXPECT_TRUE(entry->m_Flags & 0x4000000) << slot;
            }
        }
        EXPECT_EQ(gSpriteManager.GetTexture(267)->m_ColourRow, 0);   // "Sprites/OrbNone.tga"
        EXPECT_FALSE(gSpriteManager.GetTexture(267)->m_Flags & 0x4000000);
    }

    // The loader reads the title logo between the two halves.
    TEST(FixedSlotsHalvesTest, FirstHalfEndsAtTheTitlePicture)
    {
        // Repeats the preparation by hand instead of using the fixture, because the fixture runs
        // both halves and the state between them could no longer be seen.
        TextureList.Init(GDX_TEXTURE_MAX);
        gSpriteManager.Init();
        memset(static_cast<void*>(gSpriteManager.m_References), 0, sizeof gSpriteManager.m_References);
        cRFixedTextures fixed;
        // Has to exist before the first registration, so that the messages of both halves are
        // caught for the check at the end.
        LogCapture log;
        fixed.RegisterFirst();
        // Slot 141 is the title picture and the last one of the first half. The loop below makes
        // sure that nothing after it is filled yet.
        EXPECT_NE(gSpriteManager.GetTexture(141), nullptr);
        for (int s = 142; s < RFIXED_SLOT_END; s++)
            EXPECT_EQ(gSpriteManager.GetTexture(s), nullptr) << s;
        fixed.RegisterRest();
        // Slot 310 is the last of the list, so finding it filled shows that the second half ran to
        // its end.
        EXPECT_NE(gSpriteManager.GetTexture(310), nullptr);
        // npos means the text was not found: neither half logged a "Too many" message.
        EXPECT_EQ(log.Text().find("Too many"), std::string::npos);
    }
}
