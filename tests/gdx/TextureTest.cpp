// The texture table and its loader on the fake device: registration, name rewriting, the
// loader's choices for each kind of picture and flag, and binding.

#include "gdx/GTexture.h"
#include "gdx/RSprite.h"
#include "shell/Config.h"
#include "shell/RPlayer.h"
#include "tests/gdx/GdxFixture.h"
#include "tests/shell/PictureFixtures.h"

#include <string>

namespace
{
    // Gives each test an empty texture table and a debug picture on disk. It leaves the device
    // unstarted, so a test can first change the caps or the texture memory in gDXFakeSetup and
    // then call StartDevice itself.
    class TextureTest : public GdxFixture
    {
    protected:
        void SetUp() override
        {
            GdxFixture::SetUp();
            TextureList.Init(GDX_TEXTURE_MAX);
            gSpriteManager.Init();
            // The stand-in for missing pictures: 8 × 8 magenta.
            WriteTga(GDX_DEBUG_TEXTURE, 8, 8, 32, [](int, int) { return 0xFFFF00FFu; });
        }
        static void Write(const std::string& name, const fixtures::Bytes& bytes)
        {
            std::filesystem::path p(name);
            // A bare name such as "L.tga" has an empty parent path, and there is no folder to
            // create for it.
            if (p.has_parent_path())
                std::filesystem::create_directories(p.parent_path());
            std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        // A TGA file of pixel(x, stored row) words B, G, R, A.
        static void WriteTga(const std::string& name, int w, int h, int bits, const std::function<uint32_t(int, int)>& pixel)
        {
            // The picture is one block with its header in front, so Size() bytes from its start
            // make the whole file. The block belongs to this helper and is freed once written.
            cRTga* t = fixtures::MakeTga(w, h, bits, pixel);
            const uint8_t* b = reinterpret_cast<const uint8_t*>(t);
            Write(name, fixtures::Bytes(b, b + t->Size()));
            RShellFree(t);
        }
        // The device texture sits in a table of its own under the entry's index. The slot is null
        // after a release, so tests check it before they read texels.
        cD3DTexture* Slot(const cRTexture* e) { return GDX.m_TextureSlots[e->m_Index]; }
        // Reads one texel of the top level as a 32-bit word, taking four bytes a texel and rows
        // without padding. In a texture 4 wide, texel (1, 1) starts at byte (1 * 4 + 1) * 4 = 20.
        // The slot must not be null.
        uint32_t Texel(const cRTexture* e, int x, int y)
        {
            cD3DTexture* t = Slot(e);
            uint32_t v;
            memcpy(&v, t->m_Pixels[0] + (size_t(y) * t->m_Width + x) * 4, 4);
            return v;
        }
        // Takes a texture 8 wide with a magenta corner for the debug picture, so no test picture
        // that should count as loaded may look like that.
        bool IsDebugPicture(const cRTexture* e) { return Slot(e) && Slot(e)->m_Width == 8 && Texel(e, 0, 0) == 0xFFFF00FF; }
    };
}

// Add returns an existing entry only if the name matches in full, case included, and the flags
// don't hold RTEXTURE_OWN. Any other request makes a new entry at the end of the table.
TEST_F(TextureTest, AddSharesAnEntryByNameSumAndCaseBlindPrefix)
{
    cRTexture* floor = TextureList.Add("Objects/World00/Floor.tga", nullptr, RTEXTURE_WRAP);
    struct
    {
        const char* m_Name;
        uint32_t m_Flags;
        bool m_Same;
    } cases[] = {
        {"Objects/World00/Floor.tga", RTEXTURE_HELD, true},
        {"OBJECTS/WORLD00/FLOOR.TGA", 0, false},     // the sums differ
        {"objects/world00/floor.tga", 0, false},
        {"Objects/World00/Floor", 0, false},          // a prefix, but another sum
        {"Objects/World00/Floor.tga", RTEXTURE_OWN, false},
    };
    // Starts at 1 because of the floor entry. The four rows that don't match take indexes 1 to 4,
    // which gives the 5 entries checked after the loop.
    int count = TextureList.m_Count;
    for (const auto& c : cases)
    {
        cRTexture* e = TextureList.Add(c.m_Name, nullptr, c.m_Flags);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e == floor, c.m_Same) << c.m_Name << " flags " << c.m_Flags;
        if (!c.m_Same)
        {
            EXPECT_EQ(e->m_Index, count++);
            // Add puts RTEXTURE_REGISTERED on top of the flags the caller passed.
            EXPECT_EQ(e->m_Flags, c.m_Flags | RTEXTURE_REGISTERED);
            EXPECT_EQ(e->m_MipLevels, 1);
            EXPECT_EQ(e->m_LastAmount, -1.0f);
        }
    }
    // A shared entry gathers the flags of its requests: WRAP from the first, HELD from the
    // matching row. The OWN of the last row went to a separate entry.
    EXPECT_EQ(floor->m_Flags, RTEXTURE_WRAP | RTEXTURE_HELD | RTEXTURE_REGISTERED);
    EXPECT_EQ(TextureList.m_Count, 5);

    LogCapture log;
    // Leaves room for a single entry. The table starts over, so the floor pointer must not be used
    // from here on.
    TextureList.Init(1);
    cRTexture* first = TextureList.Add("A.tga", nullptr, 0);
    EXPECT_EQ(TextureList.Add("A.tga", nullptr, 0), first) << "a match needs no room";
    // A full table gives null and a log message, and the count stays as it was. Callers have to be
    // ready for the null.
    EXPECT_EQ(TextureList.Add("B.tga", nullptr, 0), nullptr);
    EXPECT_NE(log.Text().find("Too many Texture References - Increase TextureList.Init(MAX) in g0 (GDX_TEXTURE_MAX 1000)"),
              std::string::npos);
    EXPECT_EQ(TextureList.m_Count, 1);
}

// Each star in the pattern stands for one arbitrary character, so "World**" finds World00 as well
// as World01. Letters must match in case, which is why the name with "world00" is left alone.
TEST_F(TextureTest, ReplaceInNamesRewritesWhereThePatternLastMatchesAndReloadsThose)
{
    StartDevice();
    const char* names[] = {"Objects/World00/Floor.tga", "Objects/World00/Wall.tga", "Sprites/Other.tga",
                           "objects/world00/Lower.tga", "World00/World01.tga"};
    for (const char* n : names)
    {
        TextureList.Add(n, nullptr, RTEXTURE_LEVELS);
        WriteTga(n, 4, 4, 32, [](int, int) { return 0xFF808080u; });
    }
    // The only file under a new name, and 2 × 2 where the old ones are 4 × 4. A width of 2
    // therefore proves that the entry was read from the new file.
    WriteTga("Objects/World07/Floor.tga", 2, 2, 32, [](int, int) { return 0xFF808080u; });
    GDX.LoadAllTextures();

    LogCapture log;
    TextureList.ReplaceInNames("World**", "World07");
    const char* expected[] = {"Objects/World07/Floor.tga", "Objects/World07/Wall.tga", "Sprites/Other.tga",
                              "objects/world00/Lower.tga", "World00/World07.tga"};   // the last match
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(TextureList.m_Entries[i].m_FileName, expected[i]);
    // Exactly the rewritten entries were loaded again.
    std::string text = log.Text();
    EXPECT_EQ(TextureList.m_Entries[0].m_Width, 2) << "loaded from the new file";
    // No file exists under this new name, so the missing file message shows that a reload was
    // tried.
    EXPECT_NE(text.find("Texture File Missing using Debug.tga (Objects/World07/Wall.tga)"), std::string::npos);
    EXPECT_NE(text.find("Texture File Missing using Debug.tga (World00/World07.tga)"), std::string::npos);
    // A loaded entry leaves its name in the log here only when its file is missing or it is
    // skipped as unchanged, so these two checks look for either trace of a needless load.
    EXPECT_EQ(text.find("Other.tga"), std::string::npos);
    EXPECT_EQ(text.find("Lower.tga"), std::string::npos);
}

// The replacement is written over the name from the start of the match, and nothing is moved or
// cut. "Sky" on "World00" replaces three characters and leaves "ld00", while "Other2.tga" is one
// character longer than its match and extends the name.
TEST_F(TextureTest, ReplaceInNamesWritesOverTheRestAndNeverPastTheName)
{
    StartDevice();
    // 120 letters and the 7 of "World00" fill the name up to the place of its closing zero.
    // "World07-longer" can therefore write only its first 7 characters.
    std::string full = std::string(GDX_TEXTURE_NAME - 8, 'a') + "World00";   // 127 characters
    struct
    {
        std::string m_Name;
        const char* m_Pattern;
        const char* m_Replacement;
        std::string m_Result;
    } cases[] = {
        {"Objects/World00/Floor.tga", "World00", "Sky", "Objects/Skyld00/Floor.tga"},
        {"Sprites/Other.tga", "Other.tga", "Other2.tga", "Sprites/Other2.tga"},
        {full, "World00", "World07-longer", std::string(GDX_TEXTURE_NAME - 8, 'a') + "World07"},
        {"Short.tga", "Much longer than the name", "x", "Short.tga"},
    };
    for (const auto& c : cases)
    {
        // Empties the table, so the name under test is entry 0 in each round.
        TextureList.Init(GDX_TEXTURE_MAX);
        // There are no files behind these names. The flag keeps them from being loaded, as only
        // the rewriting matters here.
        TextureList.Add(c.m_Name.c_str(), nullptr, RTEXTURE_NO_LOAD);
        GDX.LoadAllTextures();
        TextureList.ReplaceInNames(c.m_Pattern, c.m_Replacement);
        EXPECT_EQ(std::string(TextureList.m_Entries[0].m_FileName), c.m_Result) << c.m_Name;
    }
}

// Three things depend on the kind of picture and the flags: whether the key colour becomes clear,
// whether the entry is marked as having alpha, and which memory pool the texture lives in.
TEST_F(TextureTest, TheLoaderPicksKeyLevelsAndUsageByKindAndFlags)
{
    // Must be set before the device starts. The rows with RTEXTURE_DYNAMIC expect the default
    // pool, the others the managed one.
    gDXFakeSetup.m_Caps.m_Caps2 = DXCAPS2_DYNAMICTEXTURES;
    StartDevice();
    // Pixel (0, top row) is the key colour of its depth; the rest mid grey.
    WriteTga("P/A32.tga", 4, 4, 32, [](int x, int y) { return x == 0 && y == 3 ? 0x00FFFFFFu : 0xFF808080u; });
    // TGA and BMP rows are stored from the bottom up, so the top row of four is y == 3. The PNG
    // below counts from the top and uses y == 0.
    WriteTga("P/B24.tga", 4, 4, 24, [](int x, int y) { return x == 0 && y == 3 ? 0x000000u : 0x808080u; });
    Write("P/C.bmp", fixtures::MakeBmp(4, 4, 24, [](int x, int y) { return x == 0 && y == 3 ? 0u : 0x808080u; }));
    // This function is called for each channel, with c == 3 for alpha. The corner becomes white
    // with alpha 0, the same key as in the 32-bit TGA.
    Write("P/D.png", fixtures::MakePng(4, 4, {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, false, {}, 0},
                                       [](int x, int y, int c) { return x == 0 && y == 0 ? (c == 3 ? 0u : 255u) : (c == 3 ? 255u : 128u); }));
    Write("P/E.jpg", fixtures::MakeJpeg(8, 8, 3, [](int, int) { return 0x808080u; }));
    // The key is white with alpha 0 at 32 bits and black at 24 bits, and it normally ends as
    // 0x00000000. Dynamic entries keep the picture's own value: 0x00FFFFFF from the 32-bit file,
    // and 0xFF000000 from the 24-bit one, which gets full alpha. The alpha mark follows the
    // picture's depth and not whether a key was applied.
    struct
    {
        const char* m_Name;
        uint32_t m_Flags;
        uint32_t m_TopLeft;   // texel (0, 0)
        bool m_Alpha;
        int32_t m_Pool;
    } cases[] = {
        {"P/A32.tga", RTEXTURE_LEVELS, 0x00000000, true, DXPOOL_MANAGED},
        {"P/B24.tga", RTEXTURE_LEVELS, 0x00000000, false, DXPOOL_MANAGED},
        {"P/C.bmp", RTEXTURE_LEVELS, 0x00000000, false, DXPOOL_MANAGED},
        {"P/D.png", RTEXTURE_LEVELS, 0x00000000, true, DXPOOL_MANAGED},
        {"P/A32.tga", RTEXTURE_LEVELS | RTEXTURE_DYNAMIC | RTEXTURE_OWN, 0x00FFFFFF, true, DXPOOL_DEFAULT},
        {"P/B24.tga", RTEXTURE_LEVELS | RTEXTURE_DYNAMIC | RTEXTURE_OWN, 0xFF000000, false, DXPOOL_DEFAULT},
    };
    // The last two rows repeat names from above. RTEXTURE_OWN gives them their own entries, so
    // that row i is also table entry i.
    for (const auto& c : cases)
        TextureList.Add(c.m_Name, nullptr, c.m_Flags);
    cRTexture* jpeg = TextureList.Add("P/E.jpg", nullptr, RTEXTURE_LEVELS);
    GDX.LoadAllTextures();
    for (int i = 0; i < int(std::size(cases)); i++)
    {
        const auto& c = cases[i];
        cRTexture* e = &TextureList.m_Entries[i];
        ASSERT_NE(Slot(e), nullptr) << c.m_Name;
        EXPECT_EQ(Texel(e, 0, 0), c.m_TopLeft) << c.m_Name << " flags " << std::hex << c.m_Flags;
        // Alpha is masked out, and the grey must come through unchanged, since RTEXTURE_LEVELS
        // alone applies no correction.
        EXPECT_EQ(Texel(e, 1, 1) & 0xFFFFFF, 0x808080u) << c.m_Name << ": no levels with the plain preset";
        EXPECT_EQ((e->m_Flags & RTEXTURE_ALPHA) != 0, c.m_Alpha) << c.m_Name;
        EXPECT_EQ(Slot(e)->m_Pool, c.m_Pool) << c.m_Name;
        EXPECT_EQ(e->m_Width, 4);
        EXPECT_EQ(e->m_Loaded, 255);
    }
    // Only the size and the missing alpha mark are checked, because lossy JPEG coding doesn't
    // promise exact texels.
    EXPECT_EQ(jpeg->m_Width, 8);
    EXPECT_FALSE(jpeg->m_Flags & RTEXTURE_ALPHA);
}

// Without RTEXTURE_LEVELS an entry gets the strong preset of the first row. With it the picture
// stays as it is, unless FAINT or NOISY asks for a preset of its own.
TEST_F(TextureTest, LevelPresetsFollowTheFlags)
{
    StartDevice();
    WriteTga("L.tga", 2, 2, 24, [](int, int) { return 0x808080u; });
    // m_Changed tells whether mid grey comes out different. Even the faint preset, an offset of
    // 1/255, has to move it.
    struct
    {
        uint32_t m_Flags;
        float m_Levels[3];
        bool m_Changed;
    } cases[] = {
        {0, {0.1f, 1.3f, 0.0f}, true},
        {RTEXTURE_LEVELS | RTEXTURE_FAINT, {1.0f / 255.0f, 1.0f, 0.0f}, true},
        {RTEXTURE_LEVELS | RTEXTURE_NOISY, {0.0f, 1.2f, 0.2f}, true},
        {RTEXTURE_LEVELS, {0.0f, 1.0f, 0.0f}, false},
    };
    // All four rows load the same file, so each needs RTEXTURE_OWN to get an entry with its own
    // levels.
    for (const auto& c : cases)
        TextureList.Add("L.tga", nullptr, c.m_Flags | RTEXTURE_OWN);
    GDX.LoadAllTextures();
    for (int i = 0; i < int(std::size(cases)); i++)
    {
        cRTexture* e = &TextureList.m_Entries[i];
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(e->m_LastLevels[k], cases[i].m_Levels[k]) << "flags " << std::hex << cases[i].m_Flags;
        EXPECT_EQ((Texel(e, 0, 0) & 0xFFFFFF) != 0x808080u, cases[i].m_Changed) << std::hex << cases[i].m_Flags;
    }
}

// With the values set here, rows 1 to 7 come out at twice the upgrade value one place below the
// row. Row 3 reads value 2, which is 0.5, and gives 1.0. Row 4 reads value 3, which is 1.0, and
// gives 2.0. Neighbouring values differ, so reading one place too high or too low would show.
TEST_F(TextureTest, ColourAmountsReadTheUpgradeValueBelowTheirRow)
{
    StartDevice();
    WriteTga("Orb.tga", 2, 2, 24, [](int, int) { return 0x808080u; });
    cRPlayerManager players;
    // gConfig outlives the test, so the slot and the first player are saved here and put back at
    // the end. The checks in between are EXPECT and not ASSERT, since an ASSERT that failed would
    // return before the restore.
    int savedSlot = gConfig.m_CurrentPlayer;
    cRPlayer saved = gConfig.m_Players[0];
    gConfig.m_CurrentPlayer = 0;
    cRPlayer& player = gConfig.m_Players[0];
    player.m_TypeFactor = 2.0f;
    player.m_UpgradeLevel = 0.25f;
    player.m_ProgressFactor = 0.5f;
    // Upgrade values 0, 2, 4 and 6 are exactly one half.
    for (int i = 0; i < RPLAYER_UPGRADES; i++)
        player.m_UpgradeValues[i] = i % 2 == 0 ? 0.5f : 1.0f;
    const float expected[] = {0.5f, 1.0f, 2.0f, 1.0f, 2.0f, 1.0f, 2.0f, 1.0f, 2.0f, 2.0f};
    // The row has to be set before the load, because the amount is worked out while loading.
    for (int row = 0; row < int(std::size(expected)); row++)
        TextureList.Add("Orb.tga", nullptr, RTEXTURE_COLOUR | RTEXTURE_OWN)->m_ColourRow = row;
    GDX.LoadAllTextures();
    for (int row = 0; row < int(std::size(expected)); row++)
        EXPECT_FLOAT_EQ(TextureList.m_Entries[row].m_LastAmount, expected[row]) << "colour row " << row;
    gConfig.m_Players[0] = saved;
    gConfig.m_CurrentPlayer = savedSlot;
}

TEST_F(TextureTest, AnUnchangedEntryIsSkippedUnlessForcedOrDynamic)
{
    StartDevice();
    WriteTga("S.tga", 2, 2, 32, [](int, int) { return 0xFF808080u; });
    cRTexture* plain = TextureList.Add("S.tga", nullptr, 0);
    cRTexture* dynamic = TextureList.Add("S.tga", nullptr, RTEXTURE_OWN | RTEXTURE_DYNAMIC);
    // The first load fills in what later loads compare against. Without it the first case would
    // have nothing to skip.
    GDX.LoadAllTextures();
    struct
    {
        cRTexture* m_Entry;
        bool m_Force;
        bool m_Skipped;
    } cases[] = {{plain, false, true}, {plain, true, false}, {plain, false, true}, {dynamic, false, false}};
    // The order matters: the third case shows that a forced load doesn't stick, and the next plain
    // request is skipped again.
    for (const auto& c : cases)
    {
        LogCapture log;
        m_Fake->ClearCounts();
        // The result is true for a skipped load as well, so only the log and the count of created
        // textures tell the two apart.
        EXPECT_TRUE(GDX.LoadTexture(c.m_Entry->m_Index, "S.tga", c.m_Force));
        bool skipped = log.Text().find("Texture Load Skipped due to no changes S.tga\n") != std::string::npos;
        EXPECT_EQ(skipped, c.m_Skipped) << "entry " << c.m_Entry->m_Index << " force " << c.m_Force;
        EXPECT_EQ(m_Fake->m_Calls[DXCALL_CREATETEXTURE], c.m_Skipped ? 0 : 1);
    }
    // Force doesn't help an empty name. The call fails and the entry keeps the name it had.
    EXPECT_FALSE(GDX.LoadTexture(plain->m_Index, "", true)) << "an empty name does nothing";
    EXPECT_STREQ(plain->m_FileName, "S.tga");
}

TEST_F(TextureTest, ShortOfTextureMemoryLargePicturesLoadAtHalfSizeButReportTheirOwn)
{
    // Has to be set before StartDevice. The ASSERT after it makes sure the device really counts as
    // short of memory, since the sizes below would mean nothing otherwise.
    gDXFakeSetup.m_TextureMemory = 150u << 20;
    StartDevice();
    ASSERT_TRUE(GDX.m_LowTextureMemory);
    WriteTga("Big.tga", 256, 256, 32, [](int, int) { return 0xFF808080u; });
    WriteTga("Small.tga", 64, 64, 32, [](int, int) { return 0xFF808080u; });
    // m_Texture is the width on the device and m_Reported the size kept in the entry. Big.tga is
    // stored 128 wide but still reports 256, so code that works with the entry's size doesn't
    // notice. RTEXTURE_FULL_SIZE prevents the halving, and a picture of 64 is left alone.
    struct
    {
        const char* m_Name;
        uint32_t m_Flags;
        uint32_t m_Texture;
        int32_t m_Reported;
    } cases[] = {
        {"Big.tga", 0, 128, 256},
        {"Big.tga", RTEXTURE_FULL_SIZE | RTEXTURE_OWN, 256, 256},
        {"Small.tga", 0, 64, 64},
    };
    for (const auto& c : cases)
        TextureList.Add(c.m_Name, nullptr, c.m_Flags);
    LogCapture log;
    GDX.LoadAllTextures();
    for (int i = 0; i < int(std::size(cases)); i++)
    {
        cRTexture* e = &TextureList.m_Entries[i];
        EXPECT_EQ(Slot(e)->m_Width, cases[i].m_Texture) << cases[i].m_Name << " " << cases[i].m_Flags;
        EXPECT_EQ(e->m_Width, cases[i].m_Reported);
        EXPECT_EQ(e->m_Height, cases[i].m_Reported);
    }
    EXPECT_NE(log.Text().find("Degrading Texture Big.tga\n"), std::string::npos);
}

TEST_F(TextureTest, MissingAndDamagedPicturesShowTheDebugPicture)
{
    StartDevice();
    WriteTga("Good.tga", 2, 2, 32, [](int, int) { return 0xFF808080u; });
    fixtures::Bytes cut = fixtures::ReadFile("Good.tga");
    // The header stays whole and promises 16 bytes of pixels, but the file ends three bytes early.
    cut.resize(cut.size() - 3);
    Write("Cut.tga", cut);
    fixtures::Bytes png = fixtures::MakePng(8, 8, {PNG_COLOR_TYPE_RGB, 8, false, {}, {}, false, {}, 0},
                                            [](int, int, int) { return 100u; });
    png.resize(png.size() / 2);
    Write("Cut.png", png);
    // A missing file and a damaged one end with the same debug picture but not the same result:
    // false when there was no file, true when the file was there but couldn't be decoded.
    struct
    {
        const char* m_Name;
        bool m_Result;
        const char* m_Message;
    } cases[] = {
        {"Nowhere.tga", false, "Texture File Missing using Debug.tga (Nowhere.tga)"},
        {"Cut.tga", true, "Failed to Create DirectX Texture Cut.tga"},
        {"Cut.png", true, "Failed to Create DirectX Texture Cut.png"},
    };
    for (const auto& c : cases)
        TextureList.Add(c.m_Name, nullptr, 0);
    GDX.LoadAllTextures();
    for (int i = 0; i < int(std::size(cases)); i++)
    {
        LogCapture log;
        cRTexture* e = &TextureList.m_Entries[i];
        // Loaded a second time, by force, so that the messages of this entry alone land in this
        // round's log.
        EXPECT_EQ(GDX.LoadTexture(i, cases[i].m_Name, true), cases[i].m_Result) << cases[i].m_Name;
        std::string text = log.Text();
        EXPECT_NE(text.find(cases[i].m_Message), std::string::npos) << text;
        EXPECT_NE(text.find("WARNING"), std::string::npos) << cases[i].m_Name;
        EXPECT_TRUE(IsDebugPicture(e)) << cases[i].m_Name;
    }
    EXPECT_FALSE(TextureList.Add("Name only", nullptr, RTEXTURE_NO_LOAD) == nullptr);
    // An entry marked RTEXTURE_NO_LOAD is registered like any other, but loading it gives false.
    EXPECT_FALSE(GDX.LoadTextureEntry(TextureList.m_Count - 1));
}

// One flag decides both directions, and the others are ignored. The rows fix the order as WRAP_U,
// WRAP_V, WRAP, MIRROR: WRAP_V with WRAP_U wraps only U, and WRAP_V with WRAP and MIRROR wraps
// only V.
TEST_F(TextureTest, AddressModesFollowTheFirstFlagInOrder)
{
    StartDevice();
    GDX.LoadAllTextures();
    struct
    {
        uint32_t m_Flags;
        uint32_t m_U, m_V;
    } cases[] = {
        {0, DXTADDRESS_CLAMP, DXTADDRESS_CLAMP},
        {RTEXTURE_WRAP_U, DXTADDRESS_WRAP, DXTADDRESS_CLAMP},
        {RTEXTURE_WRAP_V, DXTADDRESS_CLAMP, DXTADDRESS_WRAP},
        {RTEXTURE_WRAP, DXTADDRESS_WRAP, DXTADDRESS_WRAP},
        {RTEXTURE_MIRROR, DXTADDRESS_MIRROR, DXTADDRESS_MIRROR},
        {RTEXTURE_WRAP_V | RTEXTURE_WRAP_U, DXTADDRESS_WRAP, DXTADDRESS_CLAMP},
        {RTEXTURE_WRAP_V | RTEXTURE_WRAP | RTEXTURE_MIRROR, DXTADDRESS_CLAMP, DXTADDRESS_WRAP},
        {RTEXTURE_MIRROR | RTEXTURE_WRAP, DXTADDRESS_WRAP, DXTADDRESS_WRAP},
    };
    for (const auto& c : cases)
    {
        // The entry lives on the stack and never enters the table, so its flags can be anything
        // without an Add.
        cRTexture e = {};
        e.m_Flags = c.m_Flags;
        e.m_Index = GDX_TEXTURE_MAX;   // no device texture: only the states matter here
        GDX.SetTexture(&e, true);
        EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_ADDRESSU], c.m_U) << std::hex << c.m_Flags;
        EXPECT_EQ(m_Fake->m_StageStates[0][DXTSS_ADDRESSV], c.m_V) << std::hex << c.m_Flags;
    }
}

// RTEXTURE_HELD keeps the decoded picture in memory beside the device texture. Code can change
// that copy, upload it again and get it back after the device has lost its textures.
TEST_F(TextureTest, AHeldPictureIsCopiedInTopRowLastAndSurvivesARelease)
{
    StartDevice();
    WriteTga("Held.tga", 2, 2, 32, [](int, int y) { return y == 0 ? 0xFF0000FFu : 0xFFFF0000u; });
    cRTexture* e = TextureList.Add("Held.tga", nullptr, RTEXTURE_HELD | RTEXTURE_UPLOAD | RTEXTURE_DYNAMIC);
    GDX.LoadAllTextures();
    ASSERT_NE(e->m_Image, nullptr);
    // The picture changes in memory: its first stored row (the bottom) becomes green.
    uint8_t* p = e->m_Image->Pixels();
    // The bytes are in the order B, G, R, A, so they read back as the word 0xFF00FF00. The length
    // is given because the text holds zero bytes.
    for (int x = 0; x < 2; x++)
        memcpy(p + x * 4, "\x00\xFF\x00\xFF", 4);
    GDX.UploadTextureImage(e->m_Index);
    EXPECT_EQ(Texel(e, 0, 1), 0xFF00FF00u) << "the picture's first row is the texture's last";
    // The other row wasn't touched and keeps the colour from the file.
    EXPECT_EQ(Texel(e, 0, 0), 0xFFFF0000u);

    GDX.ReleaseAllTextures();
    EXPECT_EQ(Slot(e), nullptr);
    EXPECT_NE(e->m_Image, nullptr) << "kept for the reload";
    EXPECT_STREQ(e->m_LastName, "");
    GDX.ReloadAllTextures();
    ASSERT_NE(Slot(e), nullptr);
    // The file still has 0xFF0000FF in this row, so the green proves that the reload used the
    // picture in memory and not the disk.
    EXPECT_EQ(Texel(e, 0, 1), 0xFF00FF00u);
}
