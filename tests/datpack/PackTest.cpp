/*
 * Tests the data archive round trip: a manifest and a folder of sources are packed into the
 * shipped archive, that is unpacked into the working archive, and files are then loaded by name
 * from the open result. The fixture runs these steps in a temporary folder and holds the block
 * count that shows leaked memory. Some tests decode the shipped bytes, change words in the header
 * or index and encode them again, so that the unpacker meets one chosen fault at a time. Others
 * feed the packer bad manifests, order files or command lines and check that the message fits and
 * no output appears. Packing must come before unpacking, and unpacking before opening.
 */
#include "shell/RArchive.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RTga.h"
#include "shell/RUnpack.h"
#include "tests/shell/ArchiveWriter.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/shell/PictureFixtures.h"
#include "tests/support/LogCapture.h"
#include "tools/datpack/DatPack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/resource.h>
#include <functional>
#include <string>
#include <vector>

namespace
{
    using fixtures::MakeJpeg;
    using fixtures::MakePng;
    using fixtures::PngLayout;

    const PngLayout kRgb = {PNG_COLOR_TYPE_RGB, 8, false, {}, {}, false, {}, 0};
    const PngLayout kRgba = {PNG_COLOR_TYPE_RGBA, 8, false, {}, {}, false, {}, 0};

    // Builds the string from the iterator range, so zero bytes inside a picture are kept and the
    // full length survives.
    std::string Text(const fixtures::Bytes& bytes)
    {
        return std::string(bytes.begin(), bytes.end());
    }

    // Red sits in the lowest byte: Rgb(200, 100, 30) gives 0x1E64C8. The expected values of the
    // unpacking test have blue lowest instead, so the same colour appears there as 0xC8641E.
    uint32_t Rgb(int r, int g, int b)
    {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
    }

    // A JPEG of two flat halves: rows from the top in the first colour, the rest in the second.
    std::string TwoToneJpeg(int width, int height, uint32_t top, uint32_t bottom)
    {
        return Text(MakeJpeg(width, height, 3, [=](int, int y) { return y < height / 2 ? top : bottom; }));
    }

    // One index row, as far as the tests look at it. Offsets and sizes are in bytes, and m_Offset
    // counts from the start of the archive.
    struct cIndexRow
    {
        std::string m_Name;
        uint32_t m_Offset;
        uint32_t m_Size;
        uint8_t m_Usage;
        uint8_t m_Alpha;
        uint32_t m_Memory;
    };

    // The index of an archive held plain (decoded or unscrambled).
    std::vector<cIndexRow> Index(const std::string& plain)
    {
        // Nothing here checks bounds, so the caller must pass an archive whose header and index
        // are whole. The entry count is the word at byte 8.
        std::vector<cIndexRow> rows;
        uint32_t count = GetWord(plain, 8);
        for (uint32_t i = 0; i < count; i++)
        {
            // Rows have a fixed size and follow the header directly, so row i is found without
            // reading the ones before it.
            size_t row = DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * i;
            // The first word of a row is the position of its name, counted from the start of the
            // archive. The name is read up to its terminating zero, which is why c_str() is used
            // here.
            rows.push_back({plain.c_str() + GetWord(plain, row), GetWord(plain, row + 4), GetWord(plain, row + 12),
                            (uint8_t)plain[row + DAT_USAGE_OFFSET], (uint8_t)plain[row + 21],
                            GetWord(plain, row + 24)});
        }
        return rows;
    }

    // Keeps the order of the rows, so comparing the result with a list checks the layout as well
    // as the names.
    std::vector<std::string> Names(const std::vector<cIndexRow>& rows)
    {
        std::vector<std::string> names;
        for (const cIndexRow& row : rows)
            names.push_back(row.m_Name);
        return names;
    }

    // The pictures of most tests: one of each kind the unpacker decodes.
    const char* kPictureManifest = "# pictures\n"
                                   "3 Sprites/Solid.tga Sprites/TwoTone.jpg\n"
                                   "4 Sprites/Glow.tga Sprites/TwoTone.jpg alpha=128   # constant alpha\n"
                                   "4 Sprites/Star.tga Sprites/TwoTone.jpg mask=Sprites/StarAlpha.png\n"
                                   "0 Sprites/Flat.tga Sprites/Flat.png\n"
                                   "1 Sprites/Clear.tga Sprites/Clear.png\n";

    // Each test gets its own folder and must leave gMemoryStack with as many blocks as it found
    // there.
    class PackTest : public TempFolderTest
    {
    protected:
        void SetUp() override
        {
            TempFolderTest::SetUp();
            m_Blocks = gMemoryStack.m_Count;
        }
        void TearDown() override
        {
            // Closing comes before the count is compared, because an archive that a test left open
            // may still hold blocks. Tests can therefore end without closing it.
            RShellCloseDat();
            // gDat outlives the test, so the flag is cleared here even when a failed assertion
            // left the test early. Otherwise the next test would start with recording on.
            gDat.m_RecordOrder = false;
            EXPECT_EQ(gMemoryStack.m_Count, m_Blocks);
            TempFolderTest::TearDown();
        }

        // Writes the manifest anew on each call and returns the packer's result without judging
        // it, so tests of refusals can read the error. The paths are relative to the test's
        // folder.
        bool Pack(const std::string& manifest, std::string* error, const std::string& order = "")
        {
            WriteRaw("manifest.txt", manifest);
            return DatPack({"manifest.txt", "src", "Quandrelix2.dam", order}, error);
        }
        // ASSERT_TRUE leaves only the function it stands in, which must return void. After a
        // failure here the calling test goes on, so callers check the unpacking that follows for
        // themselves.
        void PackOrFail(const std::string& manifest, const std::string& order = "")
        {
            std::string error;
            ASSERT_TRUE(Pack(manifest, &error, order)) << error;
        }
        // Decodes a copy in memory; the file on disk stays encoded. The result can be passed to
        // Index, or edited and handed to WriteShipped.
        static std::string Shipped()
        {
            std::string bytes = ReadRaw("Quandrelix2.dam");
            DecodeDamBytes(bytes.data(), (uint32_t)bytes.size());
            return bytes;
        }
        // Encoding works in place, so the argument is taken by value and the caller keeps its
        // plain text.
        static void WriteShipped(std::string plain)
        {
            EncodeDamBytes(plain.data(), (uint32_t)plain.size());
            WriteRaw("Quandrelix2.dam", plain);
        }
        static bool Unpack()
        {
            return RShellUnpackArchive("Quandrelix2.dam", "Quandrelix2.dat");
        }
        // Gives a recognisable text when the load returns null, so a missing file shows up clearly
        // in a failed comparison.
        static std::string Loaded(const char* name)
        {
            uint32_t length = 0;
            void* data = RShellLoadFileAlloc(name, &length);
            if (!data)
                return "<missing>";
            // The bytes are copied with their length before the block is freed. Without the free,
            // the block count in TearDown would no longer match.
            std::string bytes(static_cast<char*>(data), length);
            RShellFree(data);
            return bytes;
        }
        // Packs, unpacks and opens the working archive.
        void Install(const std::string& manifest)
        {
            PackOrFail(manifest);
            ASSERT_TRUE(Unpack());
            RShellOpenDat("Quandrelix2.dat");
            ASSERT_TRUE(RShellDatIsOpen());
        }

        // The picture sources of kPictureManifest.
        static void WritePictureSources()
        {
            // With a height of 16 the colours change at row 8: rows 0 to 7 are orange, rows 8 to
            // 15 blue.
            WriteRaw("src/Sprites/TwoTone.jpg", TwoToneJpeg(16, 16, Rgb(200, 100, 30), Rgb(30, 90, 220)));
            // The alpha picture's alpha counts up from its top left corner.
            WriteRaw("src/Sprites/StarAlpha.png",
                     Text(MakePng(16, 16, kRgba, [](int x, int y, int c) { return c == 3 ? y * 16 + x : 7u; })));
            // All 18 samples differ, so a swapped channel, row or column cannot go unnoticed. For
            // example x=2, y=1 holds 106, 116, 126 as red, green, blue.
            WriteRaw("src/Sprites/Flat.png",
                     Text(MakePng(3, 2, kRgb, [](int x, int y, int c) { return 10 * c + 3 * x + 100 * y; })));
            // The colours match those of Flat.png, and alpha runs 50, 51, 52 in the top row and
            // 60, 61, 62 in the bottom one.
            WriteRaw("src/Sprites/Clear.png", Text(MakePng(3, 2, kRgba, [](int x, int y, int c) {
                         return c == 3 ? 50 + x + 10 * y : 10 * c + 3 * x + 100 * y;
                     })));
        }

        // The number of blocks in gMemoryStack at the start of the test, against which leaks are
        // measured.
        int m_Blocks = 0;
    };
}

// Compares every unpacked picture with a formula for its source instead of a stored file. The PNG
// pictures must match exactly, while JPEG colours may be off by up to 16 per channel. Together the
// cases cover constant alpha, alpha from a companion, alpha from the picture itself, and none.
TEST_F(PackTest, PicturesUnpackBottomRowFirstInBlueGreenRed)
{
    WritePictureSources();
    Install(kPictureManifest);

    // Expected B, G, R, A of pixel x of source row y (from the top), and how near a lossy
    // picture must come; a lossy picture's halves blur into each other where they meet.
    struct Case
    {
        const char* name;
        int width, height, bits, tolerance;
        std::function<uint32_t(int, int)> source;
    } cases[] = {
        {"Sprites/Solid.tga", 16, 16, 24, 16, [](int, int y) { return y < 8 ? 0xC8641Eu : 0x1E5ADCu; }},
        {"Sprites/Glow.tga", 16, 16, 32, 16, [](int, int y) { return y < 8 ? 0x80C8641Eu : 0x801E5ADCu; }},
        {"Sprites/Star.tga", 16, 16, 32, 16,
         [](int x, int y) { return uint32_t(y * 16 + x) << 24 | (y < 8 ? 0xC8641Eu : 0x1E5ADCu); }},
        {"Sprites/Flat.tga", 3, 2, 24, 0,
         [](int x, int y) { return uint32_t(3 * x + 100 * y) << 16 | uint32_t(10 + 3 * x + 100 * y) << 8 |
                                   uint32_t(20 + 3 * x + 100 * y); }},
        {"Sprites/Clear.tga", 3, 2, 32, 0,
         [](int x, int y) { return uint32_t(50 + x + 10 * y) << 24 | uint32_t(3 * x + 100 * y) << 16 |
                                   uint32_t(10 + 3 * x + 100 * y) << 8 | uint32_t(20 + 3 * x + 100 * y); }},
    };
    for (const Case& c : cases)
    {
        std::string bytes = Loaded(c.name);
        // The header must be there before its fields are read through the cast below.
        ASSERT_GE(bytes.size(), (size_t)RTGA_HEADER_SIZE) << c.name;
        const cRTga* picture = reinterpret_cast<const cRTga*>(bytes.data());
        EXPECT_EQ(picture->Width(), c.width) << c.name;
        EXPECT_EQ(picture->Height(), c.height) << c.name;
        EXPECT_EQ(picture->Bits(), c.bits) << c.name;
        // Stops the test unless the size implied by the header is the size loaded; the pixel loop
        // relies on this to stay within the bytes.
        ASSERT_EQ(bytes.size(), picture->Size()) << c.name;
        EXPECT_EQ(RShellCheckTga(bytes.data(), (uint32_t)bytes.size(), c.name), true);
        int step = c.bits / 8;
        // Wrong channels are counted and reported once per picture, so a flipped image gives one
        // failure and not hundreds.
        int wrong = 0;
        for (int row = 0; row < c.height; row++)
            for (int x = 0; x < c.width; x++)
            {
                // Skips rows 7 and 8 of the 16-row pictures, the two beside the colour change.
                // Pictures with no tolerance are compared in full.
                if (c.tolerance > 0 && (row == c.height / 2 - 1 || row == c.height / 2))
                    continue;
                // Stored row 0 is the source's bottom row.
                uint32_t want = c.source(x, c.height - 1 - row);
                // Rows lie end to end with no padding, even for the 3-pixel picture whose rows
                // take 9 bytes.
                const uint8_t* got = picture->Pixels() + (size_t(row) * c.width + x) * step;
                for (int k = 0; k < step; k++)
                {
                    // Byte k of the expected word belongs to byte k of the pixel. In Flat.tga,
                    // stored row 0 at x=1 is source row 1, so the bytes must be 123, 113, 103.
                    int expected = (want >> (8 * k)) & 0xFF;
                    int tolerance = k == 3 ? 0 : c.tolerance;   // alpha is never lossy
                    if (std::abs(got[k] - expected) > tolerance)
                        wrong++;
                }
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

// Packs each usage the packer accepts except that of plain disk pictures alone, then checks three
// views of the result: loading by name, the tree on disk, and the raw index of the working
// archive.
TEST_F(PackTest, EntriesFoldersAndDiskFilesUnpackInPlaceWithValidOffsets)
{
    WritePictureSources();
    WriteRaw("src/Sounds/Click.wav", "RIFF click");
    WriteRaw("src/Levels/Readme.txt", "read me");
    WriteRaw("src/Source/Shader.txt", "ps.1.1");
    Install(std::string(kPictureManifest) +
            "2 Levels\n"
            "1 Levels/Readme.txt\n"
            "0 Sounds/Click.wav\n"
            "0 Source/Shader.txt memory\n"
            "7 Data/Moon.tga size=40\n");

    EXPECT_EQ(Loaded("Sounds/Click.wav"), "RIFF click");
    // The lookup must treat upper and lower case, and both kinds of slash, as the same, since the
    // manifest writes Source/Shader.txt.
    EXPECT_EQ(Loaded("SOURCE\\SHADER.TXT"), "ps.1.1");
    EXPECT_EQ(Loaded("Levels/Readme.txt"), "read me");
    // A usage 7 entry has a row and a size in the index, but does not count as an existing file.
    EXPECT_FALSE(RShellFileExists("Data/Moon.tga", false));
    // Nothing but the archives, the sources, the folder and the disk file: no leftovers.
    std::vector<std::string> tree = Tree();
    tree.erase(std::remove_if(tree.begin(), tree.end(), [](const std::string& n) { return n.rfind("src", 0) == 0; }),
               tree.end());
    // Usage 1 entries land on disk under their upper-case names, and a picture among them is
    // already converted to TGA. SPRITES appears although no manifest line asks for that folder.
    EXPECT_EQ(tree, (std::vector<std::string>{"LEVELS", "LEVELS/README.TXT", "Quandrelix2.dam", "Quandrelix2.dat",
                                              "SPRITES", "SPRITES/CLEAR.TGA", "manifest.txt"}));
    EXPECT_EQ(ReadRaw("LEVELS/README.TXT"), "read me");

    std::string working = ReadPlainArchive("Quandrelix2.dat");
    std::string shipped = Shipped();
    // The first 8 bytes are the stamp by which a later start can tell that the working archive is
    // up to date.
    EXPECT_EQ(working.substr(0, 8), shipped.substr(0, 8)) << "the working archive carries the shipped stamp";
    std::vector<cIndexRow> rows = Index(working);
    // Ten manifest lines give eleven rows, because mask= adds a row for the companion.
    ASSERT_EQ(rows.size(), 11u);
    // The companion stands directly after its picture, and the folder's name is empty once
    // unpacked.
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"SPRITES\\SOLID.TGA", "SPRITES\\GLOW.TGA",
                                                     "SPRITES\\STAR.TGA", "SPRITES\\STARALPHA.PNG",
                                                     "SPRITES\\FLAT.TGA", "SPRITES\\CLEAR.TGA", "",
                                                     "LEVELS\\README.TXT", "SOUNDS\\CLICK.WAV",
                                                     "SOURCE\\SHADER.TXT", "DATA\\MOON.TGA"}));
    uint32_t headerLength = GetWord(working, 20);
    // Starting from the header length also proves that the first entry does not lie inside the
    // header or index. Gaps between entries are allowed, overlaps are not.
    uint32_t end = headerLength;
    for (const cIndexRow& row : rows)
    {
        EXPECT_GE(row.m_Offset, end) << row.m_Name << ": entries follow each other without overlap";
        EXPECT_LE(row.m_Offset + row.m_Size, working.size()) << row.m_Name;
        end = row.m_Offset + row.m_Size;
    }
    EXPECT_EQ(rows[3].m_Usage, DAT_USAGE_ALPHA_MASK);
    // The companion's alpha is now part of the star's pixels, so its row stays but holds no data.
    EXPECT_EQ(rows[3].m_Size, 0u);
    EXPECT_EQ(rows[1].m_Alpha, 128);
    EXPECT_EQ(rows[9].m_Memory, 1u);
    EXPECT_EQ(rows[10].m_Usage, DAT_USAGE_FILL);
    EXPECT_EQ(rows[10].m_Size, 40u);
    // The largest pictures are 16 × 16 with 4 bytes a pixel, which makes 18 + 1024 = 1042 bytes
    // with the header.
    EXPECT_GE(GetWord(working, 16), 18u + 16 * 16 * 4) << "the largest entry after unpacking";
}

// UnpackArchive is used here and not Unpack, because it is the call that compares stamps and may
// leave the working archive as it is.
TEST_F(PackTest, AnUnchangedStampIsNotUnpackedAgainAndANewOneIs)
{
    WriteRaw("src/A.txt", "first");
    PackOrFail("0 A.txt\n");
    std::string firstShipped = ReadRaw("Quandrelix2.dam");
    PackOrFail("0 A.txt\n");
    EXPECT_EQ(ReadRaw("Quandrelix2.dam"), firstShipped) << "the same content packs to the same archive";

    UnpackArchive();
    RShellOpenDat("Quandrelix2.dat");
    EXPECT_EQ(Loaded("A.txt"), "first");
    // The archive is closed before its file is read, changed and written back underneath it.
    RShellCloseDat();

    // A working archive marked by hand shows whether it was made again.
    std::string marked = ReadRaw("Quandrelix2.dat");
    // Changes only the last byte, far from the stamp in the first 8, so the archive still counts
    // as current. Making it again would undo the mark.
    marked.back() ^= 0x55;
    WriteRaw("Quandrelix2.dat", marked);
    UnpackArchive();
    EXPECT_EQ(ReadRaw("Quandrelix2.dat"), marked);

    WriteRaw("src/A.txt", "second");
    PackOrFail("0 A.txt\n");
    // Both archives are compared in plain form. The working one still has the old stamp at this
    // point, which is what makes the next call unpack.
    EXPECT_NE(Shipped().substr(0, 8), ReadPlainArchive("Quandrelix2.dat").substr(0, 8));
    UnpackArchive();
    RShellOpenDat("Quandrelix2.dat");
    EXPECT_EQ(Loaded("A.txt"), "second");
}

// A file already on disk wins over the packed one, while a missing neighbour is still written.
TEST_F(PackTest, AnExistingDiskFileIsKept)
{
    WriteRaw("src/Levels/Set.txt", "shipped set");
    WriteRaw("src/Levels/New.txt", "new set");
    WriteRaw("Levels/Set.txt", "the player's set");
    PackOrFail("2 Levels\n1 Levels/Set.txt\n1 Levels/New.txt\n");
    ASSERT_TRUE(Unpack());
    EXPECT_EQ(ReadRaw("Levels/Set.txt"), "the player's set");
    // The new file goes into the existing Levels folder with that folder's spelling, but its own
    // name is written in upper case.
    EXPECT_EQ(ReadRaw("Levels/NEW.TXT"), "new set");
    RShellOpenDat("Quandrelix2.dat");
    EXPECT_EQ(Loaded("Levels/Set.txt"), "the player's set") << "usage-1 entries load from the disk";
}

// Each case spoils one thing in a good archive. The unpacker must then fail with the fitting
// reason, keep the old working archive byte for byte, remove its partial file and free its memory.
TEST_F(PackTest, DamagedShippedArchivesAreReportedAndLeaveTheWorkingArchiveAlone)
{
    WritePictureSources();
    WriteRaw("src/Levels/Readme.txt", "read me");
    PackOrFail(std::string(kPictureManifest) + "2 Levels\n1 Levels/Readme.txt\n");
    std::string good = Shipped();
    ASSERT_TRUE(Unpack());
    std::string oldWorking = ReadRaw("Quandrelix2.dat");
    std::vector<cIndexRow> rows = Index(good);
    size_t entries = rows.size();
    // Byte position of index row i, for patching its words. There are eight rows here: 0 to 5 are
    // the pictures with the star's companion at 3, 6 is the folder and 7 the disk file.
    auto row = [&](size_t i) { return DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * i; };

    struct Case
    {
        const char* what;
        // Part of the expected log text, searched for anywhere in the message.
        const char* reason;
        // Works on the decoded bytes; WriteShipped encodes them afterwards.
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"cut inside the header", "too short", [](std::string& a) { a.resize(10); }},
        {"cut inside the index", "the index does not fit", [&](std::string& a) { a.resize(row(entries) - 5); }},
        {"cut inside the last entry", "an entry lies outside the file's data",
         [&](std::string& a) { a.resize(a.size() - 3); }},
        {"no entries", "the index does not fit", [](std::string& a) { PutWord(a, 8, 0); }},
        {"more entries than the index holds", "the index does not fit",
         [](std::string& a) { PutWord(a, 8, 0x01000000); }},
        {"a header longer than the file", "the index does not fit",
         [](std::string& a) { PutWord(a, 20, (uint32_t)a.size() + 1); }},
        {"a data offset past the end", "an entry lies outside the file's data",
         [&](std::string& a) { PutWord(a, row(4) + 4, (uint32_t)a.size()); }},
        {"a size past the end", "an entry lies outside the file's data",
         [&](std::string& a) { PutWord(a, row(0) + 12, 0x7FFFFFFF); }},
        {"a name outside the index", "a name lies outside the index",
         [&](std::string& a) { PutWord(a, row(2), 0xFFFFFF00); }},
        // Unpacking clears a folder's name: one in the stamp made the game unpack at every start.
        {"a folder name in the stamp", "a name lies outside the index",
         [&](std::string& a) { PutWord(a, row(entries - 2), 0); }},
        {"a name inside the index", "a name lies outside the index",
         [&](std::string& a) { PutWord(a, row(1), (uint32_t)row(1)); }},
        {"a largest entry smaller than a picture", "a picture is larger than the archive's largest-entry size",
         [](std::string& a) { PutWord(a, 16, 0); }},
        {"an impossible largest entry", "largest-entry size is impossible",
         [](std::string& a) { PutWord(a, 16, 0xFFFFFFFF); }},
        {"a JPEG that is not one", "a picture cannot be read", [&](std::string& a) { a[rows[0].m_Offset] = 'X'; }},
        {"a PNG that is not one", "a picture cannot be read", [&](std::string& a) { a[rows[4].m_Offset + 1] = 'X'; }},
        {"a JPEG cut short", "a picture cannot be read", [&](std::string& a) { PutWord(a, row(0) + 12, 200); }},
        {"a companion of another size", "an alpha companion is not a PNG with alpha",
         [&](std::string& a) {
             // The 3 × 2 RGBA picture stands in for the star's 16 × 16 alpha.
             PutWord(a, row(3) + 4, rows[5].m_Offset);
             // The size has to move together with the offset. The row then points at a whole,
             // readable PNG with alpha, and only its dimensions can be the reason for refusal.
             PutWord(a, row(3) + 12, rows[5].m_Size);
         }},
        {"a disk file that leaves the working folder", "a file or folder name leaves the working folder",
         [&](std::string& a) { a.replace(GetWord(a, row(entries - 1)), 3, "..\\"); }},
    };
    for (const Case& c : cases)
    {
        // Every case starts from a fresh copy, so faults do not add up.
        std::string damaged = good;
        c.damage(damaged);
        WriteShipped(damaged);
        // Created inside the loop so that a reason logged by an earlier case cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_FALSE(Unpack()) << c.what;
        std::string text = log.Text();
        EXPECT_NE(text.find("Cannot unpack the data archive Quandrelix2.dam: "), std::string::npos) << c.what;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
        // Compared as a plain truth value, so a failure does not print two whole binary archives.
        EXPECT_TRUE(ReadRaw("Quandrelix2.dat") == oldWorking) << c.what;
        EXPECT_FALSE(std::filesystem::exists("Quandrelix2.dat.part")) << c.what;
        EXPECT_EQ(gMemoryStack.m_Count, m_Blocks) << c.what;
    }

    // Without an old working archive, none is made.
    std::filesystem::remove("Quandrelix2.dat");
    // With the old archive gone, this covers a first start with a damaged shipped archive, where
    // there is nothing to fall back on.
    std::string cut = good.substr(0, good.size() / 2);
    WriteShipped(cut);
    LogCapture log;
    UnpackArchive();
    EXPECT_FALSE(std::filesystem::exists("Quandrelix2.dat"));
    EXPECT_FALSE(std::filesystem::exists("Quandrelix2.dat.part"));
}

TEST_F(PackTest, ALargestEntryWordFarAboveThePicturesCostsNoMemory)
{
    // The word once sized the unpacking buffer: this one asked for 4 GB and zeroed it.
    WritePictureSources();
    PackOrFail(kPictureManifest);
    std::string shipped = Shipped();
    // 0xFFFFF000 is 4 GB less 4 KB. It passes the check that refuses 0xFFFFFFFF, so unpacking must
    // succeed without reserving that much.
    PutWord(shipped, 16, 0xFFFFF000u);
    WriteShipped(shipped);
    // Taken after packing, so the packer's own memory is already part of the starting peak.
    rusage before;
    getrusage(RUSAGE_SELF, &before);
    ASSERT_TRUE(Unpack());
    rusage after;
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is the highest use so far and never falls, so the difference is what unpacking
    // added. The limit of 256 × 1024 kilobytes is 256 MB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kilobytes more at the peak";
    RShellOpenDat("Quandrelix2.dat");
    EXPECT_EQ(Loaded("Sprites/Star.tga").size(), 18u + 16 * 16 * 4);
    EXPECT_EQ(Loaded("Sprites/Flat.tga").size(), 18u + 3 * 2 * 3);
}

// Records which entries are loaded, writes the order file, and packs the same manifest with it.
// Loading afterwards shows that moving the entries did not break the link between a picture and
// its companion.
TEST_F(PackTest, ABuildOrderRunLaysTheNextArchiveOutInFirstUseOrder)
{
    WritePictureSources();
    WriteRaw("src/A.txt", "a");
    WriteRaw("src/B.txt", "b");
    const std::string manifest = std::string(kPictureManifest) + "0 A.txt\n0 B.txt\n";
    PackOrFail(manifest);
    ASSERT_TRUE(Unpack());
    // Switched on before the archive is opened, so that the very first load is recorded.
    gDat.m_RecordOrder = true;
    RShellOpenDat("Quandrelix2.dat");
    ASSERT_TRUE(RShellDatIsOpen());
    for (const char* name : {"B.txt", "Sprites/Star.tga", "Sprites/Flat.tga", "B.txt"})
        Loaded(name);
    // Runs while the archive is still open and its record is at hand. The next packing reads the
    // resulting DatOrder.bin.
    ReorderArchive();
    RShellCloseDat();
    gDat.m_RecordOrder = false;

    PackOrFail(manifest, "DatOrder.bin");
    // B.txt was loaded twice but takes only its first place. The star brings its companion along,
    // and entries that were never loaded follow in manifest order.
    EXPECT_EQ(Names(Index(Shipped())),
              (std::vector<std::string>{"B.TXT", "SPRITES\\STAR.TGA", "SPRITES\\STARALPHA.PNG", "SPRITES\\FLAT.TGA",
                                        "SPRITES\\SOLID.TGA", "SPRITES\\GLOW.TGA", "SPRITES\\CLEAR.TGA", "A.TXT"}));
    ASSERT_TRUE(Unpack());
    RShellOpenDat("Quandrelix2.dat");
    std::string star = Loaded("Sprites/Star.tga");
    ASSERT_EQ(star.size(), 18u + 16 * 16 * 4);
    // The first stored pixel is the source's bottom left one, x=0, y=15, so its alpha is 15 × 16 +
    // 0 = 240. The cast matters because a signed char would read that as -16.
    EXPECT_EQ((uint8_t)star[18 + 3], 15 * 16) << "the companion still gives its picture's alpha";
    EXPECT_EQ(Loaded("A.txt"), "a");
}

// The manifest makes three entries: 0 the star, 1 its companion, 2 A.txt. An order file must name
// each of them once and keep 1 directly behind 0.
TEST_F(PackTest, OrderFilesFromAnotherArchiveAreRefused)
{
    WritePictureSources();
    WriteRaw("src/A.txt", "a");
    struct Case
    {
        const char* what;
        // The second value of a row is the entry's number in manifest order. The last case asks
        // for 1, 0, 2, which puts the companion before its picture.
        std::vector<cRDatBuildOrder> rows;
        const char* message;
    } cases[] = {
        {"too few rows", {{0, 0}}, "recorded from another archive"},
        {"an entry twice", {{0, 0}, {1, 0}, {-1, 2}}, "names an entry twice"},
        {"an entry that does not exist", {{0, 0}, {1, 1}, {-1, 9}}, "does not exist"},
        {"a companion apart from its picture", {{0, 1}, {1, 0}, {-1, 2}}, "from its picture"},
    };
    for (const Case& c : cases)
    {
        // The order file is written as the bare rows in memory layout, so its length alone tells
        // how many there are.
        WriteRaw("order.bin", std::string(reinterpret_cast<const char*>(c.rows.data()),
                                          c.rows.size() * sizeof(cRDatBuildOrder)));
        std::string error;
        EXPECT_FALSE(Pack("4 Sprites/Star.tga Sprites/TwoTone.jpg mask=Sprites/StarAlpha.png\n0 A.txt\n", &error,
                          "order.bin"))
            << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // No packing succeeds in this test, so an archive found here could only come from a
        // refused run.
        EXPECT_FALSE(std::filesystem::exists("Quandrelix2.dam")) << c.what;
    }
}

// Each faulty line is the only fault in an otherwise good manifest, so the message must come from
// that line.
TEST_F(PackTest, ManifestFaultsNameTheirLineAndWriteNothing)
{
    WritePictureSources();
    WriteRaw("src/A.txt", "a");
    WriteRaw("src/NotAPicture.jpg", "plain text");
    struct Case
    {
        std::string line;
        const char* message;
    } cases[] = {
        {"5 A.txt", "unknown usage '5'"},
        {"6 A.txt", "unknown usage '6'"},
        {"x A.txt", "unknown usage 'x'"},
        {"0", "bad name ''"},
        {"0 ../A.txt", "bad name '../A.txt'"},
        {"0 /A.txt", "bad name '/A.txt'"},
        {"0 src//A.txt", "bad name"},
        {"0 C:A.txt", "bad name"},
        {"0 " + std::string(130, 'a'), "bad name"},
        {"0 B.txt", "cannot read src/B.txt"},
        {"3 A.txt", "usages 3 and 4 are pictures"},
        {"0 A.txt alpha=3", "alpha= and mask= belong to usage 4"},
        {"4 S.tga Sprites/TwoTone.jpg alpha=300", "alpha must be 0 to 255"},
        {"0 A.txt size=4", "size= belongs to usage 7"},
        {"0 A.txt colour=red", "unknown field 'colour=red'"},
        {"0 A.txt A.txt extra", "unknown field 'extra'"},
        {"2 Levels A.txt", "a folder takes no source"},
        {"3 S.tga NotAPicture.jpg", "NotAPicture.jpg is not a JPEG"},
        {"0 S.tga NotAPicture.jpg", "NotAPicture.jpg is not a PNG"},
        {"4 S.tga Sprites/TwoTone.jpg mask=Sprites/Flat.png", "is not a PNG with an alpha channel"},
        {"4 S.tga Sprites/TwoTone.jpg mask=Sprites/Clear.png", "is not the size of its picture"},
        {"4 S.tga Sprites/TwoTone.jpg mask=Sprites/Clear.tga", "must not begin with TGA"},
        {"0 a.TXT A.txt", "is packed twice"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        // The faulty line is the fourth: a comment, an empty line and a good entry come first.
        // Comments and empty lines therefore have to be counted for the number to be right. The
        // good entry also serves the last case, where a.TXT clashes with A.txt because case is
        // ignored.
        EXPECT_FALSE(Pack("# a comment line\n\n0 A.txt\n" + c.line + "\n", &error)) << c.line;
        EXPECT_NE(error.find("manifest.txt:4: "), std::string::npos) << c.line << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
        EXPECT_FALSE(std::filesystem::exists("Quandrelix2.dam")) << c.line;
    }

    std::string error;
    EXPECT_FALSE(Pack("# nothing\n", &error));
    EXPECT_NE(error.find("names no entry"), std::string::npos) << error;
    // Calls DatPack directly, since Pack would write a manifest first.
    EXPECT_FALSE(DatPack({"none.txt", "src", "Quandrelix2.dam", ""}, &error));
    EXPECT_NE(error.find("cannot read the manifest none.txt"), std::string::npos) << error;
}

TEST_F(PackTest, TheCommandLinePacksOrExplainsItself)
{
    WriteRaw("src/A.txt", "a");
    WriteRaw("manifest.txt", "0 A.txt\n");
    std::vector<std::string> good = {"datpack", "manifest.txt", "src", "out.dam"};
    std::vector<std::string> shortLine = {"datpack", "manifest.txt", "src"};
    std::vector<std::string> badOrder = {"datpack", "-order", "none.bin", "manifest.txt", "src", "out.dam"};
    // The words are taken by value because argv points into their storage; the copies live until
    // DatPackMain returns.
    auto run = [](std::vector<std::string> words) {
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        return DatPackMain((int)argv.size(), argv.data());
    };
    // One capture spans both failing runs, so the usage text and the order file's error are looked
    // for in the same output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(shortLine), 1);
    EXPECT_EQ(run(badOrder), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("usage: datpack [-order DatOrder.bin] MANIFEST FOLDER OUTPUT"), std::string::npos) << said;
    EXPECT_NE(said.find("datpack: none.bin: cannot read the order file"), std::string::npos) << said;
    // Has to be checked before the good run, which creates this file.
    EXPECT_FALSE(std::filesystem::exists("out.dam"));
    EXPECT_EQ(run(good), 0);
    EXPECT_TRUE(std::filesystem::exists("out.dam"));
    // A successful run must not leave its temporary file beside the output.
    EXPECT_FALSE(std::filesystem::exists("out.dam.tmp"));
}
