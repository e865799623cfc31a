#include "shell/RArchive.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RMusic.h"
#include "shell/RPictureReaders.h"
#include "shell/RSfx.h"
#include "shell/RTga.h"
#include "shell/RUnpack.h"
#include "platform/audio/Audio.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/datagen/DataGen.h"
#include "tools/datagen/Recipes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
    const std::string kManifest =
        (std::filesystem::path(__FILE__).parent_path() / "../../tools/GameData.manifest").lexically_normal().string();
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
                           "picture Sprites/Nosuch.tga\n"};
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
    struct Case
    {
        const char* m_Name;
        int m_Width, m_Height, m_Bits;
    };
    const Case cases[] = {
        {"Sprites/Loading.tga", 512, 512, 24},
        {"Sprites/QuandrelixTitle.tga", 512, 128, 32},
        {"Sprites/Debug.tga", 64, 64, 24},
        {"Objects/Font/Font00.tga", 512, 256, 32},
        {"Objects/Font/Font01.tga", 512, 512, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        std::string bytes = Entry(c.m_Name);
        ASSERT_TRUE(RShellCheckTga(bytes.data(), (uint32_t)bytes.size(), c.m_Name));
        const cRTga* tga = (const cRTga*)bytes.data();
        EXPECT_EQ(tga->Width(), c.m_Width);
        EXPECT_EQ(tga->Height(), c.m_Height);
        EXPECT_EQ(tga->Bits(), c.m_Bits);
    }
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
