// Makes the fuzz targets' seed corpora with the game's own writers: the settings, player
// and progress saves, the packer and the unpacker, the picture writers of the data tools,
// the device's surface saver and the level encoder, each file stored as its target takes it.
//
//   qx_fuzz_seeds FOLDER      writes FOLDER/<target>/<seed> (target as in qx_fuzz_<target>)

#include "LevelFixtures.h"
#include "LevelSetBuild.h"
#include "LevelSetTool.h"
#include "gdx/GPictures.h"
#include "level/RLevelSet.h"
#include "level/RLevelText.h"
#include "platform/d3d/D3D.h"
#include "shell/Config.h"
#include "shell/RMemory.h"
#include "shell/RPlayer.h"
#include "shell/RScramble.h"
#include "shell/RString.h"
#include "shell/RTga.h"
#include "shell/RUnpack.h"
#include "tests/shell/ArchiveWriter.h"
#include "tools/datagen/Canvas.h"
#include "tools/datpack/DatPack.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;
    using Bytes = std::string;

    fs::path gOut;

    Bytes Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void Seed(const char* target, const std::string& name, const Bytes& bytes)
    {
        fs::create_directories(gOut / target);
        std::ofstream(gOut / target / name, std::ios::binary) << bytes;
    }

    Bytes Unscrambled(const fs::path& path)
    {
        Bytes bytes = Read(path);
        RShellScrambleBuffer(bytes.data(), uint32_t(bytes.size()));
        return bytes;
    }

    Bytes TgaBytes(const cRTga* picture)
    {
        return Bytes(reinterpret_cast<const char*>(picture), picture->Size());
    }

    // A small picture in stripes: something for a decoder to get wrong.
    cRTga* Stripes(int width, int height, int bits)
    {
        cRTga* picture = RShellNewTga(width, height, bits);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
            {
                uint8_t* p = picture->Pixels() + (size_t(y) * width + x) * (bits / 8);
                p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = uint8_t((x + y) * 8);
                if (bits == 32)
                    p[3] = uint8_t(x < width / 2 ? 255 : 64);
            }
        return picture;
    }

    cCanvas Painting(int width, int height, bool alpha)
    {
        cCanvas canvas(width, height, {0.1f, 0.2f, 0.3f, 1.0f});
        canvas.FillRect(1, 1, width / 2, height / 2, {0.9f, 0.5f, 0.1f, 1.0f});
        canvas.FillDisc(width * 0.7f, height * 0.6f, width * 0.25f, {0.2f, 0.9f, 0.4f, alpha ? 0.5f : 1.0f});
        if (alpha)
            canvas.ScaleAlpha(0.75f);
        return canvas;
    }

    void Pictures()
    {
        std::string error;
        struct
        {
            const char* name;
            int width, height;
            bool alpha;
        } paintings[] = {{"rgb", 8, 8, false}, {"rgba", 12, 7, true}, {"wide", 33, 3, false}};
        for (const auto& p : paintings)
        {
            cCanvas canvas = Painting(p.width, p.height, p.alpha);
            canvas.WritePng("seed.png", false, &error);
            Seed("Png", std::string(p.name) + ".png", Read("seed.png"));
            Seed("Texture", std::string(p.name) + ".png", Read("seed.png"));
            canvas.WriteJpeg("seed.jpg", 85, &error);
            Seed("Jpeg", std::string(p.name) + ".jpg", Read("seed.jpg"));
            Seed("Texture", std::string(p.name) + ".jpg", Read("seed.jpg"));
        }
        for (int bits : {24, 32})
        {
            cRTga* picture = Stripes(6, 5, bits);
            Seed("Tga", "stripes" + std::to_string(bits) + ".tga", TgaBytes(picture));
            Seed("Texture", "stripes" + std::to_string(bits) + ".tga", TgaBytes(picture));
            Seed("DataPicture", "moon-picture" + std::to_string(bits) + ".tga", "\x01" + TgaBytes(picture));
            Seed("LoadingPicture", "stripes" + std::to_string(bits) + ".tga", TgaBytes(picture));
            RShellFree(picture);
            // A palette picture of five palettes, rows 0 to 16, five colours 8 apart, read
            // for each palette the player may have chosen.
            cRTga* palette = Stripes(40, 20, bits);
            for (char number = 0; number < 5; number++)
                Seed("EditorPalette", "palette" + std::to_string(number) + "-" + std::to_string(bits) + ".tga",
                     std::string(1, number) + TgaBytes(palette));
            RShellFree(palette);
        }
        // A level picture slot: a 64 x 64 picture of 32 bits in its 16,402 bytes.
        cRTga* level = Stripes(64, 64, 32);
        Seed("LevelPicture", "stripes.tga", TgaBytes(level));
        RShellFree(level);
        // A loading picture of a quarter of the screen's size, within what a unit may hold.
        cRTga* quarter = Stripes(160, 120, 32);
        Seed("LoadingPicture", "quarter.tga", TgaBytes(quarter));
        RShellFree(quarter);
    }

    // The device's surface saver writes the BMP of a texture made from a TGA.
    void Bmps()
    {
        DXResetFakeSetup();
        DXSelectBackEnd(DXBACKEND_FAKE);
        cD3D* d3d = DXCreate(DX_SDK_VERSION);
        cDXPresentParameters parameters = {};
        parameters.m_BackBufferWidth = 64;
        parameters.m_BackBufferHeight = 48;
        parameters.m_Windowed = 1;
        cD3DDevice* device = nullptr;
        if (d3d->CreateDevice(0, DXDEVTYPE_HAL, nullptr, 0, &parameters, &device) != DX_OK)
            return;
        for (auto [width, height] : {std::pair{5, 3}, std::pair{8, 8}})
        {
            cRTga* picture = Stripes(width, height, 32);
            cD3DTexture* texture = nullptr;
            cD3DSurface* surface = nullptr;
            if (DXCreateTextureFromFileInMemoryEx(device, picture, picture->Size(), 1, 0, DXFMT_A8R8G8B8,
                                                  DXPOOL_MANAGED, 0, nullptr, &texture) == DX_OK &&
                texture->GetSurfaceLevel(0, &surface) == DX_OK &&
                DXSaveSurfaceToFile("seed.bmp", DXIFF_BMP, surface) == DX_OK)
            {
                std::string name = "stripes" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
                Seed("Bmp", name, Read("seed.bmp"));
                Seed("Texture", name, Read("seed.bmp"));
                // As the moon's frame, the rendered backdrop and the effect's frame.
                for (char file : {'\0', '\2', '\3'})
                    Seed("DataPicture", std::to_string(int(file)) + "-" + name, std::string(1, file) + Read("seed.bmp"));
            }
            if (surface)
                surface->Release();
            if (texture)
                texture->Release();
            RShellFree(picture);
        }
        device->Release();
        d3d->Release();
    }

    // Two row markers at the left edge and a few letters in each band.
    void Fonts()
    {
        cRTga* picture = RShellNewTga(40, 32, 32);
        auto fill = [&](int x0, int y0, int w, int h, uint8_t alpha) {
            for (int y = y0; y < y0 + h; y++)
                for (int x = x0; x < x0 + w; x++)
                    memset(picture->Pixels() + (size_t(y) * 40 + x) * 4, 255, 3),
                        picture->Pixels()[(size_t(y) * 40 + x) * 4 + 3] = alpha;
        };
        fill(0, 22, 2, 2, 255);
        fill(0, 6, 2, 2, 255);
        for (int i = 0; i < 5; i++)
        {
            fill(5 + 7 * i, 22, 3 + i % 2, 4 + i % 3, 255);
            fill(5 + 7 * i, 6 - i % 2, 4, 3 + i, 255);
            fill(4 + 7 * i, 21, 1, 1, 120);   // a soft edge outside the solid part
        }
        Seed("Font", "two-rows.tga", TgaBytes(picture));
        RShellFree(picture);

        // One row of wider letters, and a picture with no row marker at all.
        auto paint = [](cRTga* on, int width, int x0, int y0, int w, int h, uint8_t alpha) {
            for (int y = y0; y < y0 + h; y++)
                for (int x = x0; x < x0 + w; x++)
                {
                    uint8_t* pixel = on->Pixels() + (size_t(y) * width + x) * 4;
                    memset(pixel, 255, 3);
                    pixel[3] = alpha;
                }
        };
        cRTga* row = RShellNewTga(64, 16, 32);
        paint(row, 64, 0, 10, 2, 2, 255);
        for (int i = 0; i < 6; i++)
            paint(row, 64, 4 + 10 * i, 10 - i % 3, 6 + i % 3, 3 + i % 4, i % 2 ? 255 : 200);
        Seed("Font", "one-row.tga", TgaBytes(row));
        RShellFree(row);
        cRTga* bare = RShellNewTga(16, 16, 32);
        paint(bare, 16, 4, 4, 6, 6, 255);
        Seed("Font", "no-rows.tga", TgaBytes(bare));
        RShellFree(bare);
    }

    // Pixel shader texts: the shipped one, one of every instruction, and one that stops at
    // a line no shader has.
    void Shaders()
    {
        Seed("Shader", "tint.txt", "ps.1.1\r\ntex t0\r\nmul r0, t0, v0\r\nmul r0, r0, c0\r\n");
        Seed("Shader", "every.txt",
             "ps.1.4 // the newest\ndef c1, 0.5, 0.25, 1.0, 0.0\ntexcoord t1\ntex t0\nmov r1, t0\n"
             "add r0, r1, c1\nsub r0, r0, v1\nmad r0, r0, c1, v0\nlrp r0, c1, r0, t0\ndp3 r1, r0, t0\n"
             "dp4 r1, r0, c1\ncnd r0, r0.a, t0, v0 ; choose\n");
        Seed("Shader", "broken.txt", "ps.1.1\nmov r0, v0\nfly r0\n");
    }

    // Sounds: a short 16-bit mono WAV, as the game's sound effects are, and the same cut;
    // the music player gets the whole one.
    void Sounds()
    {
        Bytes wav;
        auto word = [&](uint32_t value, int bytes) {
            for (int i = 0; i < bytes; i++)
                wav += char(value >> (8 * i));
        };
        const uint32_t samples = 64;
        wav += "RIFF";
        word(36 + samples * 2, 4);
        wav += "WAVEfmt ";
        word(16, 4);
        word(1, 2);
        word(1, 2);
        word(22050, 4);
        word(44100, 4);
        word(2, 2);
        word(16, 2);
        wav += "data";
        word(samples * 2, 4);
        for (uint32_t i = 0; i < samples; i++)
            word(uint32_t(int16_t((i % 16) * 2000 - 16000)), 2);
        Seed("Sound", "beep.wav", wav);
        Seed("Sound", "cut.wav", wav.substr(0, 60));
        Seed("Music", "beep.wav", wav);
    }

    // Recorded runs: every kind of event, an editor session's borders, typing and waits, a
    // long run of points, and lines that do not read.
    void Recordings()
    {
        Seed("Recording", "every-kind.rec",
             "# a comment\n0 point 40 40.5\r\n\n3 square 2 0\n5 down left\n5 up middle\n9 key 22 down\n"
             "9 key 22 up\n12 down right\n12 up right\n");
        std::string points;
        for (int tick = 0; tick < 200; tick += 3)
            points += std::to_string(tick) + " point " + std::to_string(tick * 3 % 640) + " " +
                      std::to_string(tick * 7 % 480) + ".25\n";
        Seed("Recording", "editor-session.rec",
             "seed 12\n30 type fG\n+20 square 2 3\n+1 down left\n+6 up left\n+10 border #178\n+10 border Test\n"
             "+0 wait turn\n+30 key 28 down\n+4 key 28 up\n+0 wait screen 3\n+0 wait border Save\n"
             "+60 border Save\n+60 shot saved.bmp\n+10 end\n");
        Seed("Recording", "points.rec", points);
        Seed("Playback", "points.rec", points);
        Seed("Playback", "menu.rec",
             "seed 3\n0 point 320 240\n+5 border Options\n+1 down left\n+2 up left\n+0 wait screen 3\n"
             "+10 type abc\n+5 key 28 down\n+2 key 28 up\n+3 shot menu.bmp\n+5 square 1 1\n+0 wait turn\n+2 end\n");
        Seed("Playback", "own-files.rec",
             "0 shot Quandrelix2.dam\n+2 shot Players.dat\n+2 shot Quandrelix2.cfg\n+2 shot frame.png\n+2 end\n");
        Seed("Recording", "broken.rec", "0 point 1\n4 down sideways\n2 key 300 down\nx square 0 0\n");
    }

    void Names()
    {
        const std::pair<const char*, const char*> matches[] = {
            {"*.tga", "Floor.TGA"}, {"?ev*", "Levels"}, {"a*b*c", "aXbYc"}, {"*", ""}, {"**x?", "yyxz"}};
        int n = 0;
        for (auto [pattern, name] : matches)
            Seed("MatchName", "match" + std::to_string(n++), std::string(pattern) + '\0' + name);
        const char* outside[] = {"Set.txt", "Sub/Level.txt", "a\\b.txt", "./here", "../away", "C:\\x", "/root"};
        n = 0;
        for (const char* name : outside)
            Seed("OutsideName", "name" + std::to_string(n++), name);
        const char* indexes[] = {"\"Castle.txt\" 3\r\n\"Moon.jpg\" 1\r\n", "\"Moon.jpg\"",
                                 "\"../../a.jpg\" 1\n\"d/e.txt\" 2\n\"C:f.txt\" 1 2 3\n\"x.jar\"9", "<html>"};
        n = 0;
        for (const char* index : indexes)
            Seed("DownloadIndex", "index" + std::to_string(n++), index);
    }

    void Saves()
    {
        SetConfigDefaults(&gConfig);
        Rstrlcpy(gConfig.m_Players[1].m_Name, sizeof gConfig.m_Players[1].m_Name, "Tessa");
        gConfig.m_CurrentPlayer = 1;
        cRPlayerManager players;
        players.m_ProgressTable.Init();
        for (const char* stem : {"Garden", "Caves"})
        {
            cRProgressRow* row = players.m_ProgressTable.AddRow();
            row->m_Key = 7;
            Rstrlcpy(row->m_Name, sizeof row->m_Name, "Tessa");
            Rstrlcpy(row->m_Stem, sizeof row->m_Stem, stem);
            row->m_Progress[3] = RPROGRESS_SOLVED;
        }
        SaveConfig();
        Seed("Settings", "saved.cfg", Unscrambled(RCONFIG_FILE));
        Seed("Players", "saved.cfg", Unscrambled(RCONFIG_PLAYERS_FILE));
        Seed("Players", "reset.cfg", Bytes(4, '\0'));
        Seed("Progress", "saved.dat", Unscrambled(RPROGRESS_FILE));
        RShellFree(players.m_ProgressTable.m_Rows);
        players.m_ProgressTable.m_Rows = nullptr;

        const char* texts[] = {"a short save", "the settings of a level set\nover two lines\n"};
        int n = 0;
        for (const char* text : texts)
        {
            Seed("ScrambledRead", "into-buffer" + std::to_string(n), Bytes("\x01\x40\x00\x00\x00", 5) + text);
            Seed("ScrambledRead", "new-block" + std::to_string(n++), Bytes("\x00\x00\x00\x08\x00", 5) + text);
        }
    }

    // Published texts: the Tutorial as authored, and the fixture levels as the writer puts them.
    void LevelTexts()
    {
        Seed("LevelText", "tutorial.txt", Read(fs::path(QX_SOURCE_DIR) / "tools/levels/_0.txt"));
        cRToolLevelSet set;
        BeginSetImage(*set, "Castle", RLEVELSET_KIND_OWN);
        auto level = std::make_unique<cRLevelFile>();
        for (size_t index = 0; index < gLevelFixtures.size(); index++)
        {
            if (!BuildNamedFixture(gLevelFixtures[index].m_Name, *level))
                return;
            level->m_LevelID = int(index);
            Rstrlcpy(level->m_Scripts[1].m_Text, sizeof(level->m_Scripts[1].m_Text), "Wait 10\r\nStop\r\n");
            Rstrlcpy(level->m_Messages[0].m_Text, sizeof(level->m_Messages[0].m_Text), "Bring them home");
            level->Encode();
        }
        std::vector<char> text(RLEVELTEXT_SIZE_MAX);
        uint32_t length = set->WriteSetText(text.data(), uint32_t(text.size()));
        Seed("LevelText", "fixtures.txt", Bytes(text.data(), length));
    }

    // The packer makes the shipped archive; the unpacker the working one.
    void Archives()
    {
        std::string error;
        fs::create_directories("src/Sprites");
        fs::create_directories("src/Levels");
        Painting(8, 8, false).WriteJpeg("src/Sprites/Solid.jpg", 80, &error);
        Painting(8, 8, true).WritePng("src/Sprites/Mask.png", false, &error);
        Painting(4, 3, true).WritePng("src/Sprites/Clear.png", false, &error);
        std::ofstream("src/Levels/Readme.txt") << "read me";
        std::ofstream("src/Sounds.txt") << "click beep";
        std::ofstream("manifest.txt") << "2 Levels\n"
                                         "1 Levels/Readme.txt\n"
                                         "3 Sprites/Solid.tga Sprites/Solid.jpg\n"
                                         "4 Sprites/Glow.tga Sprites/Solid.jpg alpha=128\n"
                                         "4 Sprites/Star.tga Sprites/Solid.jpg mask=Sprites/Mask.png\n"
                                         "0 Sprites/Clear.tga Sprites/Clear.png\n"
                                         "0 Sounds.txt memory\n"
                                         "7 Data/Moon.tga size=40\n";
        if (!DatPack({"manifest.txt", "src", RUNPACK_SHIPPED_NAME, ""}, &error))
        {
            fprintf(stderr, "qx_fuzz_seeds: %s\n", error.c_str());
            return;
        }
        Bytes shipped = Read(RUNPACK_SHIPPED_NAME);
        DecodeDamBytes(shipped.data(), uint32_t(shipped.size()));
        Seed("Unpack", "packed.dam", shipped);

        // The archive check's shipped archive unpacked, whole, cut and with a lying index.
        {
            std::string check = SmallShippedArchive();
            EncodeDamBytes(check.data(), uint32_t(check.size()));
            std::ofstream("check.dam", std::ios::binary) << check;
            fs::remove("check.dat");
            if (RShellUnpackArchive("check.dam", "check.dat"))
            {
                std::string whole = ReadPlainArchive("check.dat");
                Seed("ArchiveCheck", "whole.dat", whole);
                Seed("ArchiveCheck", "cut.dat", whole.substr(0, whole.size() / 2));
                std::string lying = whole;
                PutWord(lying, DAT_HEADER_SIZE + 4, GetWord(lying, DAT_HEADER_SIZE + 4) + 4);
                Seed("ArchiveCheck", "lying.dat", lying);
            }
        }
        if (!RShellUnpackArchive(RUNPACK_SHIPPED_NAME, RUNPACK_WORKING_NAME))
            return;
        Bytes working = Read(RUNPACK_WORKING_NAME);
        RShellScrambleRange(working.data(), uint32_t(working.size()), 0);
        Seed("DatArchive", "unpacked.dat", working);

        // An archive of memory entries only, and one of no entries at all.
        std::ofstream("small.txt") << "0 Sounds.txt memory\n1 Levels/Readme.txt\n";
        std::ofstream("none.txt") << "";
        for (const char* manifest : {"small.txt", "none.txt"})
        {
            if (!DatPack({manifest, "src", "other.dam", ""}, &error))
                continue;
            fs::remove(RUNPACK_WORKING_NAME);
            if (!RShellUnpackArchive("other.dam", RUNPACK_WORKING_NAME))
                continue;
            working = Read(RUNPACK_WORKING_NAME);
            RShellScrambleRange(working.data(), uint32_t(working.size()), 0);
            Seed("DatArchive", std::string(manifest, strlen(manifest) - 4) + ".dat", working);
        }
    }

    // A set of the level-set target: found under a name (".qzt" added but with the first
    // byte's top bit), then six manager commands: copy the first level, the swap's key, swap
    // the second, sort, save, publish.
    Bytes NamedSet(const std::string& name, bool asIs, const Bytes& set)
    {
        return Bytes(1, char((name.size() - 1) | (asIs ? 0x80 : 0))) + name + Bytes("\x00\x44\x01\x60\x80\xa0", 6) + set;
    }

    // The level tool writes the fixture levels and the built-in sets with the game's encoder.
    void Levels()
    {
        if (WriteFixtureSet("Fixtures.qzt"))
        {
            Seed("LevelSet", "fixtures.qzt", NamedSet("Fuzz", false, Read("Fixtures.qzt")));
            Seed("LevelSet", "as-is.qzt", NamedSet("Moss.QZT", true, Read("Fixtures.qzt")));
        }
        fs::create_directories("Levels");
        if (WriteBuiltinSets("Levels"))
        {
            Seed("LevelSet", "empty.qzt", NamedSet("_WCastle", false, Read("Levels/_0.qzt")));
            Seed("LevelSet", "user.qzt", NamedSet("two words", false, Read("Levels/User.qzt")));
        }
        // A set found under a name, then four manager commands: copy, swap, save, publish;
        // the first byte's top values put it among more sets than the list takes.
        if (WriteFixtureSet("Fixtures.qzt"))
        {
            for (const std::string name : {"Moss.qzt", "_WCastle.qzt", "two words.qzt"})
                Seed("LevelFolder", name, std::string(1, char(name.size() - 1)) + name + "\x01\x22\xc0\xe0" +
                                              Read("Fixtures.qzt"));
            for (const std::string name : {"Moss.qzt", "_W~99999.qzt"})
                Seed("LevelFolder", "crowded " + name, std::string(1, char(240 + (name.size() - 1) % 40)) + name +
                                                           "\x01\x22\xc0\xe0" + Read("Fixtures.qzt"));
        }
        // The Tutorial as the build makes it: a copy of a built-in set, with its solutions.
        fs::create_directories("Built");
        if (RunBuildCommand({(fs::path(QX_SOURCE_DIR) / "tools/levels/_0.txt").string(), "Built"}) == 0)
            Seed("LevelSet", "tutorial.qzt", NamedSet("Tutorial", false, Read("Built/_0.qzt")));
        LevelToolStores();
        auto record = std::make_unique<cRLevelFile>();
        for (const cRLevelFixture& fixture : gLevelFixtures)
            if (BuildNamedFixture(fixture.m_Name, *record))
            {
                uint32_t length = record->EncodeStream();
                Seed("LevelRecord", std::string(fixture.m_Name) + ".lvl",
                     Bytes(reinterpret_cast<const char*>(gLevelFileStore), length));
                for (const cRScript& slot : record->m_Scripts)
                    if (slot.m_Text[0])
                        Seed("Script", std::string(fixture.m_Name) + std::to_string(&slot - record->m_Scripts),
                             slot.m_Text);
            }
        Seed("Script", "commands",
             "*Move(_G, +U);\r\nSay(_G, \"I like the abbot & his gold\");\r\nShoot1(1, 2, 3.5);\r\n"
             "Gosub(\"A\");\r\nLabel(\"A\");\r\nGlobalEqual(3, 0, \"A\");\r\nRun(2);\r\nReturn();\r\n"
             "Message(\"Hello %s>there\");\r\nWait(0.5);\r\nPowerShoot(_G, _S, 2);\r\nBirth(+L, _R);\r\n");
    }

    // Names as a player types them (after the byte that picks the new player's slot), and
    // the script editor's box opened on a script, then keys.
    void TypedTexts()
    {
        int count = 0;
        for (const char* typed : {"\x01Moss", "\x02  Fern Valley  ", "\x00Tamsin", "\x05OREN", "\x03a\"b", "\x04_5"})
            Seed("TypedName", "name" + std::to_string(count++), Bytes(typed, strlen(typed + 1) + 1));
        const Bytes script = "*Move(_G, +U);\r\nSay(_G, \"Hi\");\nWait(0.5);\r\r\n\tRun(2);\r\n";
        Seed("TextBoxText", "script", script + Bytes(1, '\0') + Bytes("\x00\x0d\x01\x05\x03\xff\x00\x09", 8));
    }

    // A web server's answers (after the buffer's two size bytes and the form byte): whole,
    // redirected, refused, lying about their length, chunked; and answers put together from
    // a status, headers and a body, whole and cut.
    void Answers()
    {
        const Bytes kept("\x01\x00", 2);
        const char* answers[] = {
            "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
            "HTTP/1.1 302 Found\r\nLocation: /Other.txt\r\nContent-Length: 0\r\n\r\n",
            "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found",
            "HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\ncut short",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
            "HTTP/1.0 200 OK\r\n\r\nuntil the close",
        };
        int n = 0;
        for (const char* answer : answers)
            Seed("HttpAnswer", "answer" + std::to_string(n++), kept + '\0' + answer);
        Seed("HttpAnswer", "built", kept + '\x01' + Bytes("\x00\x00", 2) + "Content-Type: text/plain\n\n\"Moss.txt\" 2\r\n");
        Seed("HttpAnswer", "built-cut", kept + '\x03' + Bytes("\x00\x00", 2) + "Server: x\n\n" + Bytes(300, 'b'));
        Seed("HttpAnswer", "small-buffer", Bytes("\x00\x03\x01\x00\x00", 5) + "\n\n" + "longer than three");
    }

    // Typed text: events of plain letters, of a character's bytes split between two
    // events, and a burst beyond what waits between reads, each step's length first.
    void TypedEvents()
    {
        Seed("SdlText", "letters", Bytes("\x05Hello\x81\x06 there\xbf", 15));
        Seed("SdlText", "split", Bytes("\x03" "a\xc3\xa9\x02\xa9" "b\x88", 8));
        Bytes burst;
        for (int event = 0; event < 12; event++)
            burst += '\x1f' + Bytes(31, char('a' + event));
        Seed("SdlText", "burst", burst + '\x85');
    }

    // The level generator's themes, as shipped.
    void LevelThemes()
    {
        for (const auto& entry : fs::directory_iterator(fs::path(QX_SOURCE_DIR) / "tools/levelgen"))
            if (entry.path().extension() == ".txt")
                Seed("LevelTheme", entry.path().filename().string(), Read(entry.path()));
    }
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: qx_fuzz_seeds FOLDER\n");
        return 1;
    }
    gOut = fs::absolute(argv[1]);
    fs::create_directories(gOut);
    char pattern[] = "/tmp/qx-fuzz-seeds-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    fs::current_path(pattern);
    Pictures();
    Bmps();
    Fonts();
    Recordings();
    Shaders();
    Sounds();
    Names();
    Saves();
    Archives();
    LevelTexts();
    Levels();
    TypedTexts();
    Answers();
    TypedEvents();
    LevelThemes();
    fs::current_path(gOut);
    fs::remove_all(pattern);
    return 0;
}
