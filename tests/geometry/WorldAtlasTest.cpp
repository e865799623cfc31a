/*
 * Cuts a world's atlas picture into separate texture files and checks the results pixel by pixel.
 * A cut first pastes the shared ramp picture into the atlas and saves it, then writes each piece
 * as a 32-bit file beside it. The tests write small pictures into a temporary working folder,
 * because the cutter works with relative paths, and then read the files back. Others cover the
 * start-up pass over the worlds, inputs that must leave everything untouched, and a real atlas
 * from the shipped archive.
 */
#include "geometry/WorldAtlas.h"

#include "shell/RArchive.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RTga.h"
#include "tests/geometry/TgaFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShippedData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // A fresh working folder per test, every tracked block swept afterwards.
    class WorldAtlasTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Before = fs::current_path();
            // mkdtemp replaces the X characters in place, so this must be a writable array and not
            // a pointer to a literal.
            char pattern[] = "/tmp/qx-atlas-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_Folder = pattern;
            // The relative Objects paths now resolve inside the temporary folder.
            fs::current_path(m_Folder);
            // The previous mark is saved before a new one is set, so that TearDown can put it back
            // after freeing what this test allocated.
            m_Mark = gMemoryStack.m_Mark;
            RShellSetMemoryMark();
            // Counted last, so that only blocks the test body leaves behind make a difference.
            m_Blocks = gMemoryStack.m_Count;
        }
        void TearDown() override
        {
            // The count has to be compared before the sweep, which would free leftover blocks and
            // hide them.
            EXPECT_EQ(gMemoryStack.m_Count, m_Blocks) << "the cut keeps no memory";
            RShellFreeToMark();
            gMemoryStack.m_Mark = m_Mark;
            // The process leaves the folder before it is deleted; otherwise its working folder
            // would no longer exist.
            fs::current_path(m_Before);
            fs::remove_all(m_Folder);
        }

        fs::path m_Before, m_Folder;
        int m_Mark = 0, m_Blocks = 0;
        LogCapture m_Log;
    };

    // The end column and row are exclusive. On 9 columns the cuts at 1/2, 3/4 and 7/8 are 4.5,
    // 6.75 and 7.875, which become 4, 6 and 7. On 7 rows they are 3.5, 5.25 and 6.125, which
    // become 3, 5 and 6.
    struct cPieceCase
    {
        const char* m_Name;
        int x0, x1, y0, y1;   // columns and rows from the top on a 9 x 7 atlas
    };
    // Every edge is the truncated fraction of the odd size.
    const cPieceCase PIECES_9X7[] = {
        {"Floor.tga", 0, 4, 0, 3}, {"Slide.tga", 4, 9, 0, 3}, {"Wall.tga", 0, 4, 3, 7},
        {"WallA.tga", 4, 6, 3, 5}, {"WallB.tga", 6, 9, 3, 5}, {"Curb.tga", 6, 7, 5, 6},
        {"Tenticle.tga", 7, 9, 5, 6},
    };
}

TEST_F(WorldAtlasTest, EachPieceHoldsItsTruncatedRectangleAt32BitsWhateverTheAtlasDepth)
{
    // Both depths must give the same kind of piece, though a 24-bit atlas has no alpha to copy.
    for (int bits : {32, 24})
    {
        SCOPED_TRACE(bits);
        cTgaFile atlas = MakeTgaFile(9, 7, bits);
        WriteTgaFile("Objects/World03/Env.tga", atlas);
        // A ramp too small for its 2 x 1 rectangle: only column 4 of row 5 takes it.
        cTgaFile ramp = MakeTgaFile(1, 1, 32);
        // Four different values reveal swapped channels. The alpha of 9 must not reach the atlas,
        // where a pasted pixel becomes opaque.
        ramp.At(0, 0)[0] = 1;
        ramp.At(0, 0)[1] = 2;
        ramp.At(0, 0)[2] = 3;
        ramp.At(0, 0)[3] = 9;
        WriteTgaFile("Objects/Universe/BasicsRamp.tga", ramp);
        // The expected atlas is the original with one pixel replaced, so a paste that touches more
        // than that pixel fails.
        cTgaFile pasted = atlas;
        pasted.At(4, 5)[0] = 1;
        pasted.At(4, 5)[1] = 2;
        pasted.At(4, 5)[2] = 3;
        // At 24 bits a pixel has three bytes, and a fourth write would land in the next pixel.
        if (bits == 32)
            pasted.At(4, 5)[3] = 255;

        ObjectProcBuildWorldTga("Objects/World03/", false);

        EXPECT_EQ(ReadFileBytes("Objects/World03/Env.tga"), pasted.m_Bytes) << "the atlas is saved with the ramp in it";
        for (const cPieceCase& c : PIECES_9X7)
        {
            SCOPED_TRACE(c.m_Name);
            cTgaFile piece = ReadTgaFile(fs::path("Objects/World03") / c.m_Name);
            ASSERT_EQ(piece.m_Bits, 32);
            ASSERT_EQ(piece.m_Width, c.x1 - c.x0);
            ASSERT_EQ(piece.m_Height, c.y1 - c.y0);
            // A TGA header takes 18 bytes, followed by four bytes for each pixel. Any trailing
            // data would fail here.
            ASSERT_EQ(piece.m_Bytes.size(), 18u + size_t(piece.m_Width * piece.m_Height * 4));
            for (int y = c.y0; y < c.y1; y++)
                for (int x = c.x0; x < c.x1; x++)
                {
                    // The atlas coordinates are shifted by the corner of the piece, so its first
                    // pixel is compared with (x0, y0).
                    const uint8_t* want = pasted.At(x, y);
                    const uint8_t* got = piece.At(x - c.x0, y - c.y0);
                    EXPECT_EQ(got[0], want[0]) << x << "," << y;
                    EXPECT_EQ(got[1], want[1]) << x << "," << y;
                    EXPECT_EQ(got[2], want[2]) << x << "," << y;
                    // Alpha is copied from a 32-bit atlas and filled with 255 for a 24-bit one.
                    EXPECT_EQ(got[3], bits == 32 ? want[3] : 255) << x << "," << y;
                }
        }
        // Clears the files away, so that the second depth cannot pass on pieces from the first.
        fs::remove_all("Objects");
    }
    EXPECT_NE(m_Log.Text().find("ObjectProcBuildWorldTga Objects/World03/\n"), std::string::npos);
}

TEST_F(WorldAtlasTest, APixelWithoutAlphaIsCutBlackAndAPastedOneTurnsBlackAndOpaque)
{
    cTgaFile atlas = MakeTgaFile(16, 16, 32);
    // At 16 x 16 the curb covers columns and rows 12 and 13, so this becomes its pixel (0, 0).
    atlas.At(12, 12)[3] = 0;   // inside the curb
    WriteTgaFile("Objects/World01/Env.tga", atlas);
    cTgaFile ramp = MakeTgaFile(4, 4, 32);
    ramp.At(1, 2)[3] = 0;
    WriteTgaFile("Objects/Universe/BasicsRamp.tga", ramp);

    ObjectProcBuildWorldTga("Objects/World01/", false);

    cTgaFile curb = ReadTgaFile("Objects/World01/Curb.tga");
    ASSERT_EQ(curb.m_Width, 2);
    const uint8_t* cut = curb.At(0, 0);
    // The colour is cleared along with the alpha, although the source pixel still had one.
    EXPECT_EQ((std::vector<int>{cut[0], cut[1], cut[2], cut[3]}), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_NE(curb.At(1, 0)[0], 0) << "its neighbour keeps its colour";
    cTgaFile saved = ReadTgaFile("Objects/World01/Env.tga");
    // The ramp rectangle starts at column 8, row 12, so ramp pixel (1, 2) lands at (9, 14). It
    // turns black like a cut pixel, but its alpha becomes 255.
    const uint8_t* p = saved.At(8 + 1, 12 + 2);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0, 0, 0, 255}));
}

TEST_F(WorldAtlasTest, TheStartCutsEveryWorldOnceAndWorldEightEndsWithOnePictureThreeTimes)
{
    for (int world = 0; world < WORLDATLAS_WORLDS; world++)
    {
        char name[64];
        snprintf(name, sizeof name, "Objects/World%02i/Env.tga", world);
        // Each world gets its own width, so a piece cut from the wrong atlas can be told by its
        // size.
        WriteTgaFile(name, MakeTgaFile(8 + world, 8, 32));
    }
    WriteTgaFile("Objects/Universe/BasicsRamp.tga", MakeTgaFile(2, 2, 24));

    // True means that the pieces were missing and have been cut.
    EXPECT_TRUE(ObjectProcBuildWorldTgas());

    auto piece = [](int world, const char* name) {
        char path[64];
        snprintf(path, sizeof path, "Objects/World%02i/%s", world, name);
        return ReadFileBytes(path);
    };
    for (int world = 0; world < WORLDATLAS_WORLDS; world++)
    {
        SCOPED_TRACE(world);
        std::vector<uint8_t> floor = piece(world, "Floor.tga");
        // The floor is half the width, cut off to a whole number, by half of 8 rows. For world 1
        // that is 4 x 4 pixels of four bytes, 64 bytes after the header.
        ASSERT_EQ(floor.size(), 18u + size_t((8 + world) / 2 * 4 * 4));
        // In this world the floor picture also replaces the slide and the wall, so all three files
        // are identical.
        if (world == WORLDATLAS_ONE_TEXTURE_WORLD)
        {
            EXPECT_EQ(piece(world, "Slide.tga"), floor);
            EXPECT_EQ(piece(world, "Wall.tga"), floor);
        }
        else
        {
            EXPECT_NE(piece(world, "Slide.tga"), floor);
            EXPECT_NE(piece(world, "Wall.tga"), floor);
        }
    }
    EXPECT_FALSE(fs::exists("Objects/World13")) << "worlds past 12 are not cut";

    // Later starts find the pieces, whatever the letter case the check asks in.
    fs::remove("Objects/World01/Floor.tga");
    // False means nothing was cut. The removed floor stays missing, so the check does not look for
    // each single piece.
    EXPECT_FALSE(ObjectProcBuildWorldTgas());
    EXPECT_FALSE(fs::exists("Objects/World01/Floor.tga"));
}

TEST_F(WorldAtlasTest, AMissingOrDamagedAtlasOrRampCutsNothingForItsWorld)
{
    struct cCase
    {
        const char* m_What;
        // Whether each of the two source files is written at all.
        bool m_Atlas, m_Ramp;
        int m_AtlasBits;
        size_t m_CutTo;   // bytes of the atlas file kept; 0 keeps all
        const char* m_Warning;
    };
    // The short atlas keeps 118 of its 18 + 16 * 16 * 4 = 1042 bytes: a whole header with too few
    // pixels behind it.
    const cCase cases[] = {
        {"no atlas", false, true, 32, 0, "Cannot find file"},
        {"no ramp", true, false, 32, 0, "Cannot find file"},
        {"short atlas", true, true, 32, 18 + 100, "cut short"},
        {"16-bit atlas", true, true, 16, 0, "unusable header"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_What);
        // Needed even when no atlas is written, as the directory iterator below throws if the
        // folder is missing.
        fs::create_directories("Objects/World05");
        if (c.m_Atlas)
        {
            cTgaFile atlas = MakeTgaFile(16, 16, 32);
            // Byte 16 of a TGA header is the number of bits per pixel. Only the header is altered;
            // the pixels stay as they were.
            atlas.m_Bytes[16] = uint8_t(c.m_AtlasBits);
            if (c.m_CutTo)
                atlas.m_Bytes.resize(c.m_CutTo);
            WriteTgaFile("Objects/World05/Env.tga", atlas);
        }
        if (c.m_Ramp)
            WriteTgaFile("Objects/Universe/BasicsRamp.tga", MakeTgaFile(4, 4, 32));
        // Read after any damage has been done, so the comparison is with the file the cutter
        // really got.
        std::vector<uint8_t> before = ReadFileBytes("Objects/World05/Env.tga");

        ObjectProcBuildWorldTga("Objects/World05/", false);

        int files = 0;
        // Anything besides the atlas counts, including a piece under an unexpected name.
        for (const auto& entry : fs::directory_iterator("Objects/World05"))
            files += entry.path().filename() != "Env.tga";
        EXPECT_EQ(files, 0);
        EXPECT_EQ(ReadFileBytes("Objects/World05/Env.tga"), before) << "the atlas is left as it was";
        EXPECT_NE(m_Log.Text().find(c.m_Warning), std::string::npos);
        // Also removes the ramp, which would otherwise still be there for the case that has to run
        // without one.
        fs::remove_all("Objects");
    }
}

TEST_F(WorldAtlasTest, AShippedAtlasCutsIntoTheShippedPictures)
{
    ASSERT_TRUE(OpenShippedArchive());
    // Copies an entry into a vector and frees the loaded block at once, which keeps the memory
    // count checked in TearDown level. A failed load gives an empty vector.
    auto entry = [](const std::string& path) {
        uint32_t length = 0;
        uint8_t* bytes = static_cast<uint8_t*>(RShellLoadFileAlloc(path.c_str(), &length));
        std::vector<uint8_t> out(bytes, bytes + length);
        if (bytes)
            RShellFree(bytes);
        return out;
    };
    std::vector<uint8_t> atlas = entry("Objects/World02/Env.tga");
    ASSERT_GT(atlas.size(), 18u);
    // Spoil the ramp's corner of the atlas entry, so only the paste can bring it back.
    std::vector<uint8_t> spoilt = atlas;
    const cRTga* picture = reinterpret_cast<const cRTga*>(atlas.data());
    int width = picture->Width(), height = picture->Height(), step = picture->Bits() / 8;
    // The file stores its rows from the bottom up, so the first quarter of the rows is the bottom
    // quarter of the picture, where the ramp goes.
    for (int row = 0; row < height / 4; row++)
        for (int x = width / 2; x < width * 3 / 4; x++)
            spoilt[18 + size_t((row * width + x) * step)] ^= 0x55;
    // The size is unchanged, so the spoilt atlas fits over its own entry.
    ASSERT_TRUE(RShellSaveFile("Objects/World02/Env.tga", spoilt.data(), uint32_t(spoilt.size()), true, false));
    // The shipped pieces, spoilt too.
    const char* const names[] = {"Floor.tga", "Slide.tga", "Wall.tga", "WallA.tga", "WallB.tga", "Curb.tga", "Tenticle.tga"};
    std::vector<std::vector<uint8_t>> pieces;
    for (const char* name : names)
    {
        std::string path = std::string("Objects/World02/") + name;
        pieces.push_back(entry(path));
        // Filler of the same length replaces each piece, so one that the cut fails to write cannot
        // pass for a good one.
        std::vector<uint8_t> junk(pieces.back().size(), 0x5A);
        ASSERT_TRUE(RShellSaveFile(path.c_str(), junk.data(), uint32_t(junk.size()), true, false));
    }

    ObjectProcBuildWorldTga("Objects/World02/", false);

    EXPECT_EQ(entry("Objects/World02/Env.tga"), atlas) << "the atlas is saved in place with its ramp";
    // A 32-bit piece that does not fit its shipped 24-bit entry goes to the disk; the others
    // are written over their entries.
    for (size_t k = 0; k < pieces.size(); k++)
    {
        const char* name = names[k];
        SCOPED_TRACE(name);
        const std::vector<uint8_t>& bytes = pieces[k];
        // The header is read through a cast below, so the bytes must first pass as a usable TGA.
        ASSERT_TRUE(RShellCheckTga(bytes.data(), uint32_t(bytes.size()), name));
        cTgaFile shipped;
        shipped.m_Bytes = bytes;
        shipped.m_Width = reinterpret_cast<const cRTga*>(bytes.data())->Width();
        shipped.m_Height = reinterpret_cast<const cRTga*>(bytes.data())->Height();
        shipped.m_Bits = reinterpret_cast<const cRTga*>(bytes.data())->Bits();
        fs::path disk = fs::path("Objects/World02") / name;
        cTgaFile cut;
        // A cut piece is found in one of two places: as a file on disk if it was too big for its
        // entry, otherwise inside the archive.
        if (fs::exists(disk))
            cut = ReadTgaFile(disk);
        else
        {
            cut.m_Bytes = entry(disk.string());
            ASSERT_GT(cut.m_Bytes.size(), 18u);
            // Width and height are stored low byte first in header bytes 12 to 15, and the depth
            // in byte 16.
            cut.m_Width = cut.m_Bytes[12] | cut.m_Bytes[13] << 8;
            cut.m_Height = cut.m_Bytes[14] | cut.m_Bytes[15] << 8;
            cut.m_Bits = cut.m_Bytes[16];
        }
        // A file on disk must exist exactly when the shipped entry is smaller than the 32-bit cut.
        EXPECT_EQ(fs::exists(disk), bytes.size() < cut.m_Bytes.size());
        ASSERT_EQ(cut.m_Bits, 32);
        ASSERT_EQ(cut.m_Width, shipped.m_Width);
        ASSERT_EQ(cut.m_Height, shipped.m_Height);
        // Differences are counted and reported once, since an expectation per pixel could flood
        // the output.
        int wrong = 0;
        for (int y = 0; y < cut.m_Height; y++)
            for (int x = 0; x < cut.m_Width; x++)
            {
                const uint8_t* a = cut.At(x, y);
                const uint8_t* b = shipped.At(x, y);
                // A shipped 24-bit picture has no alpha to compare, so the cut must hold 255
                // there.
                uint8_t alpha = shipped.m_Bits == 32 ? b[3] : 255;
                wrong += a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != alpha;
            }
        EXPECT_EQ(wrong, 0);
    }
    // Closes the archive opened at the top, so that later tests do not find its entries.
    RShellCloseDat();
}
