#include "core/RFixedSlots.h"
#include "frontend/RTitleLogo.h"
#include "gdx/GTexture.h"
#include "gdx/RSprite.h"
#include "platform/audio/Audio.h"
#include "shell/RArchive.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RMusic.h"
#include "shell/RPictureFilters.h"
#include "shell/RPictureReaders.h"
#include "shell/RSfx.h"
#include "shell/RTga.h"
#include "shell/RUnpack.h"
#include "tests/gdx/GdxFixture.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/datagen/DataGen.h"
#include "tools/datagen/Recipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
    // From the source folder: a compiler cache may leave __FILE__ relative, and the fixtures
    // work in folders of their own.
    const std::string kManifest = std::string(QX_SOURCE_DIR) + "/tools/GameData.manifest";
    const char* kArchive = QX_BUILD_DATA "/Quandrelix2.dam";
    const char* kMade = QX_BUILD_DATA "/../gamedata";

    std::vector<cDataEntry> Manifest()
    {
        std::vector<cDataEntry> entries;
        std::string error;
        EXPECT_TRUE(ReadDataManifest(kManifest, &entries, &error)) << error;
        return entries;
    }

    std::set<std::string> ManifestNames()
    {
        std::set<std::string> names;
        for (const cDataEntry& entry : Manifest())
            names.insert(entry.m_Name);
        return names;
    }

    bool IsTga(const std::string& name)
    {
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".tga") == 0;
    }
}

TEST(GameDataManifest, ListsEverySoundEffectAndTrackOfThePlaylist)
{
    std::set<std::string> names = ManifestNames();
    int effects = 0;
    for (const cRSfxEntry* row = gSfxTable; row->m_Name[0]; row++, effects++)
        EXPECT_TRUE(names.count(row->m_Name)) << row->m_Name;
    EXPECT_EQ(effects, RSFX_EFFECTS);
    int tracks = 0;
    for (const cRMusicTrack* track = gMusicPlaylist; track->m_Name[0]; track++, tracks++)
        EXPECT_TRUE(names.count(track->m_Name)) << track->m_Name;
    EXPECT_EQ(tracks, 12);
    for (const char* name : {"Objects/Font/Font00.tga", "Objects/Font/Font01.tga", "Sprites/Loading.tga",
                             "Logos/CompanyLogo.jpg", "Sprites/QuandrelixTitle.tga", "Sprites/Debug.tga"})
        EXPECT_TRUE(names.count(name)) << name;
}

TEST(GameDataManifest, EveryPictureRecipeIsListedOnceAndDrawnOnce)
{
    std::set<std::string> pictures;
    for (const cDataEntry& entry : Manifest())
        if (entry.m_Kind == "picture")
            pictures.insert(entry.m_Name);
    std::set<std::string> drawn;
    for (const cPictureRecipe& recipe : PictureRecipes())
    {
        EXPECT_TRUE(drawn.insert(recipe.m_Name).second) << recipe.m_Name << " has two recipes";
        EXPECT_TRUE(pictures.count(recipe.m_Name)) << recipe.m_Name << " is drawn but not listed";
    }
    for (const std::string& name : pictures)
        EXPECT_TRUE(drawn.count(name)) << name << " is listed but has no recipe";
}

TEST(GameDataManifest, RefusesBadLines)
{
    struct Case
    {
        const char* m_Text;
        const char* m_Error;
    };
    const Case cases[] = {
        {"sfx sfx/click.wav\nsound sfx/pop.wav\n", "line 2: unknown kind \"sound\""},
        {"sfx sfx/click.wav\n\nsfx sfx/click.wav\n", "line 3: sfx/click.wav is listed twice"},
        {"  # nothing\nmusic\n", "line 2: no name"},
    };
    std::string path = testing::TempDir() + "qx-datagen-manifest.txt";
    for (const Case& c : cases)
    {
        {
            std::ofstream out(path);
            out << c.m_Text;
        }
        std::vector<cDataEntry> entries;
        std::string error;
        EXPECT_FALSE(ReadDataManifest(path, &entries, &error)) << c.m_Text;
        EXPECT_NE(error.find(c.m_Error), std::string::npos) << error;
    }
    std::vector<cDataEntry> entries;
    std::string error;
    EXPECT_FALSE(ReadDataManifest(path + ".none", &entries, &error));
    std::remove(path.c_str());
}

TEST(GameDataManifest, AKnownNameWithoutARecipeFailsTheBuild)
{
    std::string folder = testing::TempDir() + "qx-datagen-out";
    std::string path = folder + ".txt";
    const char* cases[] = {"sfx sfx/nosuch.wav\n", "speech sfx/nosuch.wav\n", "music Music/Nosuch.mp3\n",
                           "picture Sprites/Nosuch.tga\n", "text Source/Nosuch.txt\n"};
    for (const char* text : cases)
    {
        {
            std::ofstream out(path);
            out << text;
        }
        std::string error;
        cDataGenOptions options{path, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", QX_BUILD_DATA, folder,
                                folder + "/Pack.manifest"};
        EXPECT_FALSE(DataGen(options, &error)) << text;
        EXPECT_NE(error.find("osuch"), std::string::npos) << error;
    }
    std::filesystem::remove_all(folder);
    std::remove(path.c_str());
}

namespace
{
    // The build's archive unpacked as the game does, opened as the game's archive.
    class GameDataTest : public TempFolderTest
    {
    protected:
        void SetUp() override
        {
            TempFolderTest::SetUp();
            m_Blocks = gMemoryStack.m_Count;
            ASSERT_TRUE(RShellUnpackArchive(kArchive, "Quandrelix2.dat"));
            ASSERT_TRUE(RShellOpenDat("Quandrelix2.dat"));
        }
        void TearDown() override
        {
            RShellCloseDat();
            EXPECT_EQ(gMemoryStack.m_Count, m_Blocks);
            TempFolderTest::TearDown();
        }
        static std::string Entry(const std::string& name)
        {
            uint32_t length = 0;
            void* bytes = RShellLoadFileAlloc(name.c_str(), &length);
            if (!bytes)
                return "";
            std::string out((const char*)bytes, length);
            RShellFree(bytes);
            return out;
        }
        // A shipped TGA's size and depth (24 opaque, 32 with alpha).
        struct cShape
        {
            const char* m_Name;
            int m_Width, m_Height, m_Bits;
        };
        static void ExpectShapes(const std::vector<cShape>& shapes)
        {
            for (const cShape& c : shapes)
            {
                SCOPED_TRACE(c.m_Name);
                std::string bytes = Entry(c.m_Name);
                ASSERT_TRUE(RShellCheckTga(bytes.data(), (uint32_t)bytes.size(), c.m_Name));
                const cRTga* tga = (const cRTga*)bytes.data();
                EXPECT_EQ(tga->Width(), c.m_Width);
                EXPECT_EQ(tga->Height(), c.m_Height);
                EXPECT_EQ(tga->Bits(), c.m_Bits);
            }
        }
        int m_Blocks = 0;
    };
}

TEST_F(GameDataTest, EveryFileUnpacksToWhatWasMade)
{
    for (const cDataEntry& entry : Manifest())
    {
        SCOPED_TRACE(entry.m_Name);
        std::string bytes = Entry(entry.m_Name);
        ASSERT_FALSE(bytes.empty());
        if (!IsTga(entry.m_Name))
        {
            EXPECT_EQ(bytes, ReadRaw(std::string(kMade) + "/" + entry.m_Name));
            continue;
        }
        // A picture comes back as a TGA of the PNG's pixels, bottom row first, B G R (A).
        ASSERT_TRUE(RShellCheckTga(bytes.data(), (uint32_t)bytes.size(), entry.m_Name.c_str()));
        const cRTga* tga = (const cRTga*)bytes.data();
        std::string png = ReadRaw(std::string(kMade) + "/" + entry.m_Name + ".png");
        unsigned char* rows = nullptr;
        int width = 0, height = 0, channels = 0;
        ASSERT_EQ(RShellDecodePng(png.data(), (uint32_t)png.size(), "png", &rows, &width, &height, &channels), 1);
        EXPECT_EQ(tga->Width(), width);
        EXPECT_EQ(tga->Height(), height);
        EXPECT_EQ(tga->Bits(), channels * 8);
        int wrong = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                const unsigned char* p = rows + ((size_t)y * width + x) * channels;
                const uint8_t* t = tga->Pixels() + ((size_t)(height - 1 - y) * width + x) * channels;
                if (t[0] != p[2] || t[1] != p[1] || t[2] != p[0] || (channels == 4 && t[3] != p[3]))
                    wrong++;
            }
        EXPECT_EQ(wrong, 0);
        free(rows);
    }
}

TEST_F(GameDataTest, PicturesHaveThePowerOfTwoSizesTheGameDraws)
{
    std::vector<cShape> cases = {
        {"Sprites/Loading.tga", 512, 512, 24},
        {"Sprites/QuandrelixTitle.tga", 512, 128, 32},
        {"Sprites/Debug.tga", 64, 64, 24},
        {"Objects/Font/Font00.tga", 512, 256, 32},
        {"Objects/Font/Font01.tga", 512, 512, 32},
    };
    ExpectShapes(cases);
    // The loading picture is keyed on opaque green: none of its pixels may be that colour.
    std::string loading = Entry("Sprites/Loading.tga");
    const cRTga* tga = (const cRTga*)loading.data();
    int green = 0;
    for (int y = 0; y < tga->Height(); y++)
        for (int x = 0; x < tga->Width(); x++)
            green += (tga->GetPixel(x, y) & 0xFFFFFF) == 0x00FF00;
    EXPECT_EQ(green, 0);
    // The splash is skipped for a logo of 5,000 bytes or less.
    std::string logo = Entry("Logos/CompanyLogo.jpg");
    EXPECT_GT(logo.size(), 5000u);
    int width = 0, height = 0;
    EXPECT_TRUE(RShellReadJpegSizeInMemory(logo.data(), (uint32_t)logo.size(), "logo", &width, &height));
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 512);
}

namespace
{
    class GameSoundTest : public GameDataTest
    {
    protected:
        void SetUp() override
        {
            GameDataTest::SetUp();
            setenv("ALSOFT_DRIVERS", "null", 0);
            m_Audio = AudioOpenALLibrary();
            ASSERT_TRUE(m_Audio->Load());
            ASSERT_TRUE(m_Audio->Init(1, 44100, 0, nullptr));
        }
        void TearDown() override
        {
            EXPECT_TRUE(m_Audio->Free());
            m_Audio->Unload();
            GameDataTest::TearDown();
        }
        const cAudioLibrary* m_Audio = nullptr;
    };
}

TEST_F(GameSoundTest, EveryEffectDecodesAt32000HzAndEveryTrackStreams)
{
    for (const cRSfxEntry* row = gSfxTable; row->m_Name[0]; row++)
    {
        SCOPED_TRACE(row->m_Name);
        std::string bytes = Entry(row->m_Name);
        AudioHandle sample = m_Audio->SampleLoad(true, bytes.data(), 0, (uint32_t)bytes.size(), 3, 0);
        ASSERT_NE(sample, 0u);
        cAudioSampleInfo info{};
        ASSERT_TRUE(m_Audio->SampleGetInfo(sample, &info));
        EXPECT_EQ(info.m_Frequency, 32000u);
        EXPECT_EQ(info.m_Channels, 1u);
        // Long enough to hear, short enough for an effect.
        EXPECT_GT(info.m_Length, 32000u * 2 / 100);
        EXPECT_LT(info.m_Length, 32000u * 2 * 3);
        m_Audio->SampleFree(sample);
    }
    std::set<std::string> seen;
    for (const cRMusicTrack* track = gMusicPlaylist; track->m_Name[0]; track++)
    {
        if (!seen.insert(track->m_Name).second)
            continue;
        SCOPED_TRACE(track->m_Name);
        std::string bytes = Entry(track->m_Name);
        AudioHandle stream = m_Audio->StreamCreateFile(true, bytes.data(), 0, bytes.size(), 0);
        ASSERT_NE(stream, 0u);
        cAudioChannelInfo info{};
        EXPECT_TRUE(m_Audio->ChannelGetInfo(stream, &info));
        EXPECT_EQ(info.m_Channels, 2u);
        m_Audio->StreamFree(stream);
    }
}

namespace
{
    // Every picture the fixed slots and the kept texture entries name, as the start-up
    // loader registers them, with the texture entry of the first slot naming each.
    struct cSlotPicture
    {
        std::string m_Name;
        const cRTexture* m_Entry;
        std::vector<int> m_Slots;
    };

    std::map<std::string, cSlotPicture> SlotPictures()
    {
        TextureList.Init(GDX_TEXTURE_MAX);
        gSpriteManager.Init();
        memset(static_cast<void*>(gSpriteManager.m_References), 0, sizeof gSpriteManager.m_References);
        cRFixedTextures fixed;
        fixed.RegisterFirst();
        fixed.RegisterRest();
        std::map<std::string, cSlotPicture> pictures;
        auto add = [&](const cRTexture* entry, int slot) {
            cSlotPicture& p = pictures[entry->m_FileName];
            if (!p.m_Entry)
                p = {entry->m_FileName, entry, {}};
            if (slot >= 0)
                p.m_Slots.push_back(slot);
        };
        for (int slot = 0; slot < RFIXED_SLOT_END; slot++)
            if (const cRTexture* entry = gSpriteManager.GetTexture(slot))
                add(entry, slot);
        for (const cRTexture* entry : fixed.m_World)
            add(entry, -1);
        for (const cRTexture* entry : {fixed.m_BackdropBuffer[0], fixed.m_BackdropBuffer[1], fixed.m_SightNot,
                                       fixed.m_Sight, fixed.m_RenderedBackdrop, fixed.m_ArtisticBackdrop})
            add(entry, -1);
        return pictures;
    }

    // Pictures the game writes itself and looks for on the disk only.
    bool FromDiskOnly(const cSlotPicture& p) { return p.m_Entry->m_Flags & RTEXTURE_DISK; }

    bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }
}

TEST(GameDataManifest, ListsEveryPictureOfTheFixedSlots)
{
    std::set<std::string> names = ManifestNames();
    std::map<std::string, cSlotPicture> pictures = SlotPictures();
    EXPECT_GT(pictures.size(), 190u);
    for (const auto& [name, picture] : pictures)
    {
        if (FromDiskOnly(picture))
            EXPECT_FALSE(names.count(name)) << name << " is written by the game, not shipped";
        else
            EXPECT_TRUE(names.count(name)) << name;
    }
    EXPECT_TRUE(FromDiskOnly(pictures.at("Data/RenderBackdrop.bmp")));
    EXPECT_TRUE(FromDiskOnly(pictures.at("Data/RenderBackdropArtistic.tga")));
}

// Every shipped picture the slots name (the test above finds any that is missing).
TEST_F(GameDataTest, FixedSlotPicturesLoadAsTheSlotsDrawThem)
{
    std::set<std::string> shipped = ManifestNames();
    for (const auto& [name, picture] : SlotPictures())
    {
        if (FromDiskOnly(picture) || !shipped.count(name))
            continue;
        SCOPED_TRACE(name);
        std::string bytes = Entry(name);
        ASSERT_TRUE(RShellCheckTga(bytes.data(), (uint32_t)bytes.size(), name.c_str()));
        const cRTga* tga = (const cRTga*)bytes.data();
        EXPECT_TRUE(PowerOfTwo(tga->Width()) && PowerOfTwo(tga->Height())) << tga->Width() << " x " << tga->Height();
        // A picture without alpha is keyed on opaque black when it becomes a texture: a black
        // pixel of it would be a hole.
        if (tga->Bits() == 24)
        {
            int black = 0;
            for (int y = 0; y < tga->Height(); y++)
                for (int x = 0; x < tga->Width(); x++)
                    black += tga->GetPixel(x, y) == 0xFF000000u;
            EXPECT_EQ(black, 0);
        }
    }
}

// The title logo cycles the hues of its picture through a table of 4,000 colours: the
// picture's drawn pixels (alpha not 0) must not need more.
TEST_F(GameDataTest, TheTitlePictureFitsTheLogosColourTable)
{
    std::string title = Entry("Sprites/QuandrelixTitle.tga");
    ASSERT_TRUE(RShellCheckTga(title.data(), (uint32_t)title.size(), "title"));
    const cRTga* tga = (const cRTga*)title.data();
    std::set<uint32_t> colours;
    for (int y = 0; y < tga->Height(); y++)
        for (int x = 0; x < tga->Width(); x++)
            if (const uint32_t pixel = tga->GetPixel(x, y); pixel >> 24)
                colours.insert(pixel & 0xFFFFFF);
    EXPECT_GT(colours.size(), 100u) << "the letters are shaded";
    EXPECT_LE(colours.size(), size_t(RTITLE_LOGO_COLOURS));
}

TEST_F(GameDataTest, SpritePicturesHaveTheSizeAndAlphaTheGameNeeds)
{
    std::vector<cShape> cases = {
        // The atlas the cell slots cut into sixteenths and eighths.
        {"Sprites/Sprites3.tga", 512, 512, 32},
        // The pointer and its pressed states, blended over the screen.
        {"Sprites/Mouse.tga", 64, 64, 32},
        {"Sprites/MousePressL.tga", 64, 64, 32},
        {"Sprites/MousePressR.tga", 64, 64, 32},
        {"Sprites/MousePressC.tga", 64, 64, 32},
        // Level thumbnails are drawn into these at the thumbnail's size with alpha.
        {"Sprites/Thumb.tga", 64, 64, 32},
        // The Starry pattern is painted from its two cell pictures, all with alpha.
        {"Sprites/StaryPattern.tga", 128, 128, 32},
        {"Sprites/StaryPatternStar.tga", 64, 64, 32},
        {"Sprites/StaryPatternEmpty.tga", 64, 64, 32},
        // The screen's edge glow: the strips take the outer 2.5% of it, 12 pixels here.
        {"Sprites/ScreenGlow.tga", 512, 512, 32},
        {"Sprites/Border.tga", 128, 128, 32},
        {"Sprites/BorderHollow.tga", 128, 128, 32},
        // The tip buttons stand 57 apart, each in a frame 10 wider on every side.
        {"Sprites/TippleUp.tga", 32, 32, 32},
        {"Sprites/TippleDown.tga", 32, 32, 32},
        {"Sprites/TippleLeft.tga", 32, 32, 32},
        {"Sprites/TippleRight.tga", 32, 32, 32},
        {"Sprites/Black.tga", 64, 64, 24},
        {"Sprites/White.tga", 64, 64, 24},
    };
    ExpectShapes(cases);
    // Inside, both frames are a dark backing the captions read on: the button's solid, the
    // passive caption's lighter, so that what lies behind it shows dimmed.
    std::string filledBytes = Entry("Sprites/Border.tga");
    std::string hollowBytes = Entry("Sprites/BorderHollow.tga");
    const cRTga* filled = (const cRTga*)filledBytes.data();
    const cRTga* hollow = (const cRTga*)hollowBytes.data();
    for (int y = 40; y < 88; y += 4)
        for (int x = 40; x < 88; x += 4)
        {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const uint32_t solid = filled->GetPixel(x, y), light = hollow->GetPixel(x, y);
            EXPECT_EQ(solid >> 24, 255u);
            EXPECT_GE(light >> 24, 96u);
            EXPECT_LE(light >> 24, 192u);
            for (int shift = 0; shift < 24; shift += 8)
            {
                EXPECT_LE((solid >> shift) & 0xff, 48u);
                EXPECT_LE((light >> shift) & 0xff, 48u);
            }
        }
}

// The game draws the pointer 48 pixels wide, 6 up and left of the mouse: the arrow's tip,
// 8 pixels into the 64-pixel picture, is where the mouse is.
TEST_F(GameDataTest, ThePointersTipIsWhereTheMouseIs)
{
    for (const char* name : {"Sprites/Mouse.tga", "Sprites/MousePressL.tga", "Sprites/MousePressR.tga",
                             "Sprites/MousePressC.tga"})
    {
        SCOPED_TRACE(name);
        std::string bytes = Entry(name);
        const cRTga* tga = (const cRTga*)bytes.data();
        ASSERT_EQ(tga->Width(), 64);
        int left = 64, top = 64;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                if ((tga->GetPixel(x, 63 - y) >> 24) > 128)
                    left = std::min(left, x), top = std::min(top, y);
        EXPECT_GE(left, 4);
        EXPECT_LE(left, 9);
        EXPECT_GE(top, 2);
        EXPECT_LE(top, 9);
        // The tip itself is drawn, in a light colour.
        uint32_t tip = tga->GetPixel(9, 63 - 10);
        EXPECT_GT(tip >> 24, 200u);
        EXPECT_GT(std::max({(tip >> 16) & 0xFF, (tip >> 8) & 0xFF, tip & 0xFF}), 200u);
    }
}

// Every cell a slot shows holds a picture, and none reaches its neighbours: the border
// pixels of each cell are clear.
TEST_F(GameDataTest, EveryAtlasCellASlotShowsIsDrawnInsideItsCell)
{
    std::string bytes = Entry("Sprites/Sprites3.tga");
    ASSERT_TRUE(RShellCheckTga(bytes.data(), (uint32_t)bytes.size(), "atlas"));
    const cRTga* tga = (const cRTga*)bytes.data();
    SlotPictures();
    int cells = 0;
    for (int slot = 0; slot < RFIXED_SLOT_END; slot++)
    {
        const cRSpriteRef& r = gSpriteManager.m_References[slot];
        if (!r.m_Texture || strcmp(r.m_Texture->m_FileName, "Sprites/Sprites3.tga") != 0)
            continue;
        SCOPED_TRACE("slot " + std::to_string(slot));
        cells++;
        int x0 = (int)std::lround(r.m_UOffset * tga->Width()), y0 = (int)std::lround(r.m_VOffset * tga->Height());
        int size = (int)std::lround(r.m_UScale * tga->Width());
        int drawn = 0, edge = 0;
        for (int y = y0; y < y0 + size; y++)
            for (int x = x0; x < x0 + size; x++)
            {
                uint32_t alpha = tga->GetPixel(x, tga->Height() - 1 - y) >> 24;
                drawn += alpha > 64;
                if (x == x0 || y == y0 || x == x0 + size - 1 || y == y0 + size - 1)
                    edge += alpha != 0;
            }
        EXPECT_GT(drawn, size * size / 16);
        EXPECT_EQ(edge, 0);
    }
    EXPECT_EQ(cells, 75);
}

namespace
{
    // The names the credits and bank screens preload, with the credits' own title.
    const char* const kSparkPictures[] = {
        "Sprites/CreditsTitle.tga", "Sprites/Credits0.tga",  "Sprites/Credits1.tga",  "Sprites/Credits2.tga",
        "Sprites/Credits3.tga",     "Sprites/Credits4.tga",  "Sprites/Credits5.tga",  "Sprites/Credits6.tga",
        "Sprites/Credits7.tga",     "Sprites/Credits8.tga",  "Sprites/Credits9.tga",  "Sprites/Credits10.tga",
        "Sprites/CreditsStar.tga",  "Sprites/CreditsStarSilver.tga",
    };
}

TEST_F(GameDataTest, ScreenPicturesHaveTheSizesAndDepthsTheirReadersTake)
{
    std::vector<cShape> cases = {
        {"Sprites/ThumbAlpha.tga", 64, 64, 32},
        {"Sprites/EditorPalette.tga", 64, 32, 24},
        {"Sprites/MoonMask.tga", 256, 256, 24},
    };
    for (const char* name : kSparkPictures)
        cases.push_back({name, 128, 128, 32});
    ExpectShapes(cases);
}

TEST_F(GameDataTest, TheCreditsPicturesAreShapesOnAClearGroundThatTheSparksCanDraw)
{
    for (const char* name : kSparkPictures)
    {
        SCOPED_TRACE(name);
        std::string bytes = Entry(name);
        ASSERT_TRUE(RShellCheckTga(bytes.data(), (uint32_t)bytes.size(), name));
        const cRTga* tga = (const cRTga*)bytes.data();
        // A spark is made for each pixel whose alpha is above 32.
        int sparks = 0;
        for (int y = 0; y < tga->Height(); y++)
            for (int x = 0; x < tga->Width(); x++)
                sparks += (tga->GetPixel(x, y) >> 24) > 32;
        int all = tga->Width() * tga->Height();
        EXPECT_GT(sparks, all / 8) << "too faint to make out";
        EXPECT_LT(sparks, all * 7 / 8) << "no clear ground round the shape";
        for (int corner = 0; corner < 4; corner++)
            EXPECT_EQ(tga->GetPixel((corner % 2) * (tga->Width() - 1), (corner / 2) * (tga->Height() - 1)) >> 24, 0u);
    }
}

// The title's domes are drawn blended over the backdrop: their marble is mostly clear glass,
// with veins dense enough to read as marble.
TEST_F(GameDataTest, TheDomeMarbleIsMostlyClearWithDenseVeins)
{
    const char* name = "Objects/Universe/Marble.tga";
    std::string bytes = Entry(name);
    ASSERT_TRUE(RShellCheckTga(bytes.data(), (uint32_t)bytes.size(), name));
    const cRTga* tga = (const cRTga*)bytes.data();
    ASSERT_EQ(tga->Bits(), 32);
    int clear = 0, veins = 0;
    for (int y = 0; y < tga->Height(); y++)
        for (int x = 0; x < tga->Width(); x++)
        {
            const uint32_t alpha = tga->GetPixel(x, y) >> 24;
            clear += alpha < 64;
            veins += alpha > 128;
        }
    const int all = tga->Width() * tga->Height();
    EXPECT_GT(clear, all / 2) << "the backdrop would not show through";
    EXPECT_GT(veins, all / 20) << "too few veins to read as marble";
}

TEST_F(GameDataTest, TheThumbnailMaskShapesAThumbnailWithItsOutline)
{
    cRTga* source = RShellNewTga(640, 480, 32);
    ASSERT_NE(source, nullptr);
    for (int i = 0; i < 640 * 480; i++)
    {
        uint8_t* p = source->Pixels() + size_t(i) * 4;
        p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255;
    }
    cRTga* thumbnail = RShellNewTga(64, 64, 32);
    ASSERT_NE(thumbnail, nullptr);
    LogCapture log;
    RShellMakeThumbnail(thumbnail, source);
    EXPECT_EQ(log.Text().find("WARNING"), std::string::npos) << log.Text();
    EXPECT_EQ(thumbnail->GetPixel(32, 32), 0xFD3264C8u) << "the capture's colour, alpha capped at 253";
    EXPECT_EQ(thumbnail->GetPixel(0, 0), 0u) << "the corners are cut off";
    EXPECT_EQ(thumbnail->GetPixel(63, 63), 0u);
    // Every edge of the shape gets the outline, so none of it reaches the picture's border.
    for (int i = 0; i < 64; i++)
        for (uint32_t edge : {thumbnail->GetPixel(i, 0), thumbnail->GetPixel(i, 63), thumbnail->GetPixel(0, i),
                              thumbnail->GetPixel(63, i)})
            EXPECT_TRUE(edge == 0 || edge == 0x78010101u) << i;
    EXPECT_EQ(thumbnail->GetPixel(32, 1), 0x78010101u) << "the outline under the bottom edge";
    RShellFree(thumbnail);
    RShellFree(source);
}

TEST_F(GameDataTest, TheEditorPalettesGiveFiveDistinctButtonColoursEach)
{
    std::string bytes = Entry("Sprites/EditorPalette.tga");
    ASSERT_TRUE(RShellCheckTga(bytes.data(), (uint32_t)bytes.size(), "palette"));
    const cRTga* tga = (const cRTga*)bytes.data();
    std::set<std::vector<uint32_t>> palettes;
    for (int palette = 0; palette < 5; palette++)
    {
        SCOPED_TRACE(palette);
        std::vector<uint32_t> colours;
        for (int column = 0; column < 40; column += 8)
        {
            // The editor reads the bytes at 18 + (width × row + column) × bits / 8.
            const uint8_t* p = (const uint8_t*)bytes.data() + 18 + (tga->Width() * 4 * palette + column) * 3;
            uint32_t colour = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            EXPECT_NE(colour & 0xFFFFFF, 0u) << column;
            EXPECT_EQ(std::count(colours.begin(), colours.end(), colour), 0) << column;
            colours.push_back(colour);
        }
        EXPECT_TRUE(palettes.insert(colours).second) << "the same as an earlier palette";
    }
}

TEST_F(GameDataTest, TheMoonMaskLetsStarsOnlyOntoTheMoon)
{
    std::string bytes = Entry("Sprites/MoonMask.tga");
    ASSERT_TRUE(RShellCheckTga(bytes.data(), (uint32_t)bytes.size(), "mask"));
    const cRTga* tga = (const cRTga*)bytes.data();
    auto red = [&](int sx, int sy) { return (tga->GetPixel(sx * tga->Width() / 640, sy * tga->Height() / 480) >> 16) & 0xFF; };
    // Screen points: the moon's centre and inside its edge, the corners and beside the moon.
    const int on[][2] = {{320, 240}, {320, 100}, {180, 240}, {460, 240}, {320, 390}};
    const int off[][2] = {{0, 0}, {639, 479}, {40, 240}, {600, 240}, {320, 10}, {320, 470}};
    for (const auto& p : on)
        EXPECT_EQ(red(p[0], p[1]), 255u) << p[0] << "," << p[1];
    for (const auto& p : off)
        EXPECT_LT(red(p[0], p[1]), 255u) << p[0] << "," << p[1];
}

TEST_F(GameDataTest, ShippedTextsEndInTheLineEndTheirReadersCutOff)
{
    std::set<std::string> texts;
    for (const cDataEntry& entry : Manifest())
        if (entry.m_Kind == "text")
            texts.insert(entry.m_Name);
    for (const cTextRecipe& recipe : TextRecipes())
        EXPECT_TRUE(texts.count(recipe.m_Name)) << recipe.m_Name << " is written but not listed";
    EXPECT_TRUE(texts.count("Source/PixelShaderTest.txt"));
    EXPECT_TRUE(texts.count("ScriptHelp.txt"));
    for (const std::string& name : texts)
    {
        SCOPED_TRACE(name);
        std::string text = Entry(name);
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        // Every line break is CR LF, and the game's texts hold no bytes above 127.
        for (size_t i = 0; i < text.size(); i++)
        {
            EXPECT_LT((unsigned char)text[i], 128u) << i;
            if (text[i] == '\n')
            {
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << i;
            }
        }
    }
}

namespace
{
    // The renderer started on the recording device, with the shipped archive as its data
    // and no shader text on the disk.
    class ShippedShaderTest : public GdxFixture
    {
    protected:
        void SetUp() override
        {
            GdxFixture::SetUp();
            std::filesystem::remove("Source/PixelShaderTest.txt");
            ASSERT_TRUE(RShellUnpackArchive(kArchive, "Quandrelix2.dat"));
            ASSERT_TRUE(RShellOpenDat("Quandrelix2.dat"));
        }
        void TearDown() override
        {
            RShellCloseDat();
            GdxFixture::TearDown();
        }
    };
}

TEST_F(ShippedShaderTest, TheShippedPixelShaderAssemblesAndCarriesTheTint)
{
    LogCapture log;
    StartDevice();
    EXPECT_EQ(log.Text().find("not usable"), std::string::npos) << log.Text();
    EXPECT_TRUE(GDX.m_PixelShaders);
    EXPECT_NE(m_Fake->m_PixelShader, 0u);
    GDX.SetTint(cRColour(0.5f, 0.25f, 1.0f, 1.0f), false);
    EXPECT_EQ(m_Fake->m_PixelConstants[0][1], 0.25f);
}

namespace
{
    // A picture of the archive read back as the game reads it; empty when missing or damaged.
    class PictureEntry
    {
    public:
        explicit PictureEntry(const std::string& name)
        {
            uint32_t length = 0;
            void* bytes = RShellLoadFileAlloc(name.c_str(), &length);
            if (!bytes)
                return;
            m_Bytes.assign((const char*)bytes, length);
            RShellFree(bytes);
            if (!RShellCheckTga(m_Bytes.data(), (uint32_t)m_Bytes.size(), name.c_str()))
                m_Bytes.clear();
        }
        bool Ok() const { return !m_Bytes.empty(); }
        const cRTga* Tga() const { return (const cRTga*)m_Bytes.data(); }
        int Width() const { return Tga()->Width(); }
        int Height() const { return Tga()->Height(); }
        // (x, y) with y counted from the top, as 0xAARRGGBB.
        uint32_t At(int x, int y) const { return Tga()->GetPixel(x, Height() - 1 - y); }

    private:
        std::string m_Bytes;
    };

    std::string WorldFolder(int world)
    {
        char folder[32];
        snprintf(folder, sizeof folder, "Objects/World%02i/", world);
        return folder;
    }
}

TEST_F(GameDataTest, EachWorldAtlasHoldsThePiecesItsCutReads)
{
    struct Piece
    {
        const char* m_Name;
        float m_U, m_V, m_W, m_H;
        int m_Size;   // of a 512 x 512 atlas
    };
    const Piece pieces[] = {
        {"Floor", 0, 0, 0.5f, 0.5f, 256},           {"Slide", 0.5f, 0, 0.5f, 0.5f, 256},
        {"Wall", 0, 0.5f, 0.5f, 0.5f, 256},         {"WallA", 0.5f, 0.5f, 0.25f, 0.25f, 128},
        {"WallB", 0.75f, 0.5f, 0.25f, 0.25f, 128},  {"Curb", 0.75f, 0.75f, 0.125f, 0.125f, 64},
        {"Tenticle", 0.875f, 0.75f, 0.125f, 0.125f, 64},
    };
    PictureEntry ramp("Objects/Universe/BasicsRamp.tga");
    ASSERT_TRUE(ramp.Ok());
    // Every world a level can name has its atlas and pieces, not only those the game cuts.
    for (int world = 0; world < 15; world++)
    {
        SCOPED_TRACE(world);
        std::string folder = WorldFolder(world);
        PictureEntry atlas(folder + "Env.tga");
        ASSERT_TRUE(atlas.Ok());
        ASSERT_EQ(atlas.Width(), 512);
        ASSERT_EQ(atlas.Height(), 512);
        // The shared ramp sits in its quarter, as the cut pastes it.
        ASSERT_EQ(ramp.Width(), 128);
        ASSERT_EQ(ramp.Height(), 128);
        int wrongRamp = 0;
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 128; x++)
                wrongRamp += atlas.At(256 + x, 384 + y) != ramp.At(x, y);
        EXPECT_EQ(wrongRamp, 0);
        for (const Piece& piece : pieces)
        {
            SCOPED_TRACE(piece.m_Name);
            PictureEntry cut(folder + piece.m_Name + ".tga");
            ASSERT_TRUE(cut.Ok());
            int x0 = int(512 * piece.m_U), x1 = int(512 * (piece.m_U + piece.m_W));
            int y0 = int(piece.m_V * 512), y1 = int((piece.m_V + piece.m_H) * 512);
            ASSERT_EQ(cut.Width(), piece.m_Size);
            ASSERT_EQ(cut.Width(), x1 - x0);
            ASSERT_EQ(cut.Height(), y1 - y0);
            // World 8 is cut with one texture: its slide and wall are its floor.
            bool one = world == 8 && piece.m_W == 0.5f;
            int sx = one ? 0 : x0, sy = one ? 0 : y0;
            int wrong = 0;
            for (int y = 0; y < cut.Height(); y++)
                for (int x = 0; x < cut.Width(); x++)
                    wrong += cut.At(x, y) != atlas.At(sx + x, sy + y);
            EXPECT_EQ(wrong, 0);
        }
        // The other worlds' slides are a material of their own.
        if (world != 8)
        {
            int differ = 0;
            for (int y = 0; y < 256; y += 16)
                for (int x = 0; x < 256; x += 16)
                    differ += atlas.At(x, y) != atlas.At(256 + x, y);
            EXPECT_GT(differ, 100);
        }
    }
}

TEST_F(GameDataTest, BlendedModelPicturesFadeOutAndSolidOnesAreOpaque)
{
    // Decals, markers and glows are drawn blended: they need clear pixels as well as
    // pixels that show. Materials the game draws solid are opaque, and so is the shine the
    // intro draws black over the whole screen.
    const char* blended[] = {
        "Objects/Universe/Home.tga",          "Objects/Universe/HomeGold.tga",
        "Objects/Universe/HomeFinal.tga",     "Objects/Universe/HomeShopOn.tga",
        "Objects/Universe/HomeShopOffSnake.tga", "Objects/Universe/HomeShopDead.tga",
        "Objects/Universe/Sight.tga",         "Objects/Universe/SightNot.tga",
        "Objects/Universe/HighlightHintLeft.tga", "Objects/Universe/MineExplo.tga",
        "Objects/Universe/HomeShine.tga",     "Objects/Universe/Warp.tga",
        "Objects/Path/Arrow.tga",             "Objects/Path/Corner.tga",
        "Objects/Path/Stop.tga",              "Objects/Path/PArrow.tga",
        "Objects/Universe/Marble.tga",
    };
    for (const char* name : blended)
    {
        SCOPED_TRACE(name);
        PictureEntry picture(name);
        ASSERT_TRUE(picture.Ok());
        EXPECT_EQ(picture.Tga()->Bits(), 32);
        int clear = 0, shown = 0;
        for (int y = 0; y < picture.Height(); y++)
            for (int x = 0; x < picture.Width(); x++)
            {
                uint32_t alpha = picture.At(x, y) >> 24;
                clear += alpha == 0;
                shown += alpha > 200;
            }
        EXPECT_GT(clear, 0);
        EXPECT_GT(shown, 0);
    }
    const char* solid[] = {"Objects/Universe/Gold.tga", "Objects/Universe/Mine.tga", "Objects/Universe/Flopsy.tga",
                           "Objects/Universe/BasicsRamp.tga", "Objects/World03/Floor.tga",
                           "Objects/World03/Wall.tga", "Objects/Kelvaro/Shine.tga"};
    for (const char* name : solid)
    {
        SCOPED_TRACE(name);
        PictureEntry picture(name);
        ASSERT_TRUE(picture.Ok());
        EXPECT_EQ(picture.Tga()->Bits(), 24);
    }
}

// A moss patch lays its picture once over its whole square of ground: every variant thins
// out to nothing along the picture's edges (no straight seam on the ground) and shows moss
// in the middle.
TEST_F(GameDataTest, MossPatchesFadeOutBeforeTheirEdges)
{
    for (int variant = 0; variant < 6; variant++)
    {
        const std::string name = "Objects/Item/Moss" + std::to_string(variant) + ".tga";
        SCOPED_TRACE(name);
        PictureEntry picture(name.c_str());
        ASSERT_TRUE(picture.Ok());
        const int w = picture.Width(), h = picture.Height();
        uint32_t edgeMost = 0;
        int shown = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                const uint32_t alpha = picture.At(x, y) >> 24;
                const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
                if (edge < w / 32)
                    edgeMost = std::max(edgeMost, alpha);
                else if (edge > w / 4)
                    shown += alpha > 128;
            }
        EXPECT_LE(edgeMost, 8u);
        EXPECT_GT(shown, w * h / 50);
    }
}

TEST_F(GameDataTest, RoutePiecesEnterAtTheEdgeTheBoardTurnsToTheirWayIn)
{
    // The board shows a route picture with its top row along side 0 of the square, and the
    // piece tables turn it from there: every piece comes in at the top, the corner goes on
    // at the left, the straight ones go on at the bottom, the start and end pieces stop in
    // the middle, and the heads point down the picture (a head drawn the other way points
    // back at the Glimmet on the board).
    struct Piece
    {
        const char* m_Name;
        bool m_Top, m_Bottom, m_Left, m_Right, m_Middle;
        bool m_Head;
    };
    const Piece pieces[] = {
        {"Objects/Path/Arrow.tga", true, false, false, false, true, true},
        {"Objects/Path/PArrow.tga", true, false, false, false, true, true},
        {"Objects/Path/Path.tga", true, true, false, false, true, false},
        {"Objects/Path/Start.tga", true, false, false, false, true, false},
        {"Objects/Path/Stop.tga", true, false, false, false, true, false},
        {"Objects/Path/Corner.tga", true, false, true, false, false, false},
    };
    for (const Piece& piece : pieces)
    {
        SCOPED_TRACE(piece.m_Name);
        PictureEntry picture(piece.m_Name);
        ASSERT_TRUE(picture.Ok());
        const int w = picture.Width(), h = picture.Height();
        auto shown = [&](int x, int y) { return (picture.At(x, y) >> 24) > 200; };
        EXPECT_EQ(shown(w / 2, 1), piece.m_Top);
        EXPECT_EQ(shown(w / 2, h - 2), piece.m_Bottom);
        EXPECT_EQ(shown(1, h / 2), piece.m_Left);
        EXPECT_EQ(shown(w - 2, h / 2), piece.m_Right);
        EXPECT_EQ(shown(w / 2, h / 2), piece.m_Middle);
        if (!piece.m_Head)
            continue;
        // Widest below the middle, narrowing to the tip near the bottom; the shaft above.
        auto across = [&](int y) {
            int n = 0;
            for (int x = 0; x < w; x++)
                n += shown(x, y);
            return n;
        };
        const int shaft = across(h * 3 / 10), head = across(h * 6 / 10), tip = across(h * 86 / 100);
        EXPECT_GT(head, shaft);
        EXPECT_GT(shaft, tip);
        EXPECT_GT(tip, 0);
    }
}

TEST_F(GameDataTest, EveryVariantTheSceneryAndTheScreensLoadIsThere)
{
    // The names the game builds from a number at run time, with every number it can use.
    struct Family
    {
        const char* m_Stem;   // the name up to the number
        int m_Count;
        bool m_TwoDigits;
        int m_Width, m_Height;   // 0 where the game takes any size
    };
    const Family families[] = {
        {"Objects/Item/Rock", 6, false, 0, 0},     {"Objects/Item/Mushroom", 6, false, 0, 0},
        {"Objects/Item/River", 6, false, 0, 0},    {"Objects/Item/TreeTop", 6, false, 0, 0},
        {"Objects/Item/Tree", 6, false, 0, 0},     {"Objects/Item/Bush", 6, false, 0, 0},
        {"Objects/Item/Moss", 6, false, 0, 0},     {"Objects/Item/Shoot", 6, false, 0, 0},
        {"Objects/Item/Vein", 6, false, 0, 0},     {"Objects/Item/Reeds", 6, false, 0, 0},
        {"Objects/Item/Wheat", 6, false, 0, 0},    {"Objects/Item/Shrub", 6, false, 0, 0},
        {"Objects/Item/Flower0", 6, false, 0, 0},  {"Objects/Item/Flower1", 6, false, 0, 0},
        {"Objects/Item/Ground", 12, false, 0, 0},  {"Objects/Item/SceneryGround", 12, false, 64, 64},
        {"Objects/Tenticle/Tenticle", 12, false, 0, 0}, {"Sprites/Backdrop", 15, true, 512, 512},
    };
    for (const Family& family : families)
        for (int n = 0; n < family.m_Count; n++)
        {
            std::string name = std::string(family.m_Stem) + (family.m_TwoDigits && n < 10 ? "0" : "") +
                               std::to_string(n) + ".tga";
            SCOPED_TRACE(name);
            PictureEntry picture(name);
            ASSERT_TRUE(picture.Ok());
            if (family.m_Width)
            {
                EXPECT_EQ(picture.Width(), family.m_Width);
                EXPECT_EQ(picture.Height(), family.m_Height);
            }
        }
    // A variant past the last is not shipped, so a wrong count shows here.
    EXPECT_FALSE(RShellFileExists("Objects/Item/Rock6.tga", false));
    EXPECT_FALSE(RShellFileExists("Sprites/Backdrop15.tga", false));
}

TEST_F(GameDataTest, TheStoneOutlinesScanIntoOneShapeAboutOneOrigin)
{
    for (const char* name : {"Objects/Kelvaro/StoneTop.tga", "Objects/Kelvaro/StoneBase.tga"})
    {
        SCOPED_TRACE(name);
        PictureEntry picture(name);
        ASSERT_TRUE(picture.Ok());
        int origins = 0, originX = -1, originY = -1, firstRow = -1, lastRow = -1, rowsWithShape = 0;
        for (int y = 0; y < picture.Height(); y++)
        {
            int left = -1, right = -1, runs = 0;
            bool inShape = false;
            for (int x = 0; x < picture.Width(); x++)
            {
                uint32_t p = picture.At(x, y);
                bool black = p == 0xFF000000u, white = p == 0xFFFFFFFFu;
                if (black)
                {
                    origins++;
                    originX = x;
                    originY = y;
                }
                bool shape = !black && !white;
                if (shape && !inShape)
                    runs++;
                inShape = shape;
                if (shape)
                {
                    if (left < 0)
                        left = x;
                    right = x;
                }
            }
            if (left < 0)
                continue;
            // Each row is one span, so the scan's left and right edges are the outline's.
            EXPECT_EQ(runs, 1) << "row " << y;
            // A shape row's centre is the turning axis: it stays on the origin's column.
            EXPECT_NEAR((left + right) / 2.0, picture.Width() / 2.0, 1.0) << "row " << y;
            if (firstRow < 0)
                firstRow = y;
            lastRow = y;
            rowsWithShape++;
        }
        EXPECT_EQ(origins, 1);
        EXPECT_EQ(originX, picture.Width() / 2);
        // The rows of the shape are one run from its top to its bottom, clear of the origin.
        EXPECT_EQ(rowsWithShape, lastRow - firstRow + 1);
        EXPECT_GT(rowsWithShape, picture.Height() / 3);
        EXPECT_TRUE(originY < firstRow || originY > lastRow);
    }
    // The stone top rises above its origin, the base hangs below it.
    PictureEntry top("Objects/Kelvaro/StoneTop.tga"), base("Objects/Kelvaro/StoneBase.tga");
    EXPECT_NE(top.At(top.Width() / 2, top.Height() / 2), 0xFFFFFFFFu);
    EXPECT_EQ(top.At(top.Width() / 2, top.Height() - 2), 0xFFFFFFFFu);
    EXPECT_EQ(base.At(base.Width() / 2, 2), 0xFFFFFFFFu);
    EXPECT_NE(base.At(base.Width() / 2, base.Height() / 2), 0xFFFFFFFFu);
}
