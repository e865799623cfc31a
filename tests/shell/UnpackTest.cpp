/*
 * Exercises the step that turns the shipped archive, Quandrelix2.dam, into the working archive the
 * game opens, Quandrelix2.dat, along with the byte code, the picture-name rule and the sort that
 * support it. The archive tests write files under relative names in the current folder, ask
 * ArchiveNeedsUnpack or run UnpackArchive, then compare the result with plain bytes. The two
 * archives are stored differently, one through EncodeDamBytes and the other through the scrambler,
 * so their helpers cannot be swapped. UnpackArchive returns nullptr when it succeeds or has
 * nothing to unpack, and otherwise a text giving the reason. The open archive and the recording
 * flag live in the global gDat.
 */
#include "shell/RArchive.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RUnpack.h"
#include "tests/shell/ArchiveWriter.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
    class UnpackTest : public TempFolderTest
    {
    protected:
        // The open archive and the recording flag are global and outlive the fixture object.
        // Without this reset the next test would start with this test's archive open, or with its
        // loads being recorded.
        void TearDown() override
        {
            RShellCloseDat();
            gDat.m_RecordOrder = false;
            TempFolderTest::TearDown();
        }
    };

    // A shipped archive's first 24 bytes with the given stamp, as stored.
    std::string ShippedHeader(uint32_t first, uint32_t second)
    {
        // Every word but the stamp stays zero, the entry count at byte 8 included, so this is a
        // bare header with no entries behind it.
        std::string bytes(DAT_HEADER_SIZE, '\0');
        PutWord(bytes, 0, first);
        PutWord(bytes, 4, second);
        EncodeDamBytes(bytes.data(), (uint32_t)bytes.size());
        return bytes;
    }

    // A working archive's first 24 bytes with the given stamp, as stored.
    std::string WorkingHeader(uint32_t first, uint32_t second)
    {
        std::string bytes(DAT_HEADER_SIZE, '\0');
        PutWord(bytes, 0, first);
        PutWord(bytes, 4, second);
        RShellScrambleRange(bytes.data(), (uint32_t)bytes.size(), 0);
        return bytes;
    }
}

// The set keeps one copy of each code, so a size of 256 proves that no two byte values share one.
// That is what makes exact decoding possible.
TEST(DamEncodingTest, EveryByteValueHasItsOwnCodeAndDecodesBack)
{
    std::vector<uint8_t> bytes(256);
    for (int i = 0; i < 256; i++)
        bytes[i] = (uint8_t)i;
    EncodeDamBytes(bytes.data(), 256);
    EXPECT_EQ(std::set<uint8_t>(bytes.begin(), bytes.end()).size(), 256u);
    // A few values may encode to themselves, up to 7 of the 256; an encoding that did nothing
    // would leave all 256 unchanged.
    int unchanged = 0;
    for (int i = 0; i < 256; i++)
        unchanged += bytes[i] == i;
    EXPECT_LT(unchanged, 8) << "the encoding hides the bytes";
    DecodeDamBytes(bytes.data(), 256);
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(bytes[i], i);
}

// Sixty-four equal bytes must give sixty-four equal codes. Tests below rely on this when they
// encode a whole archive and then cut it: the bytes that are kept still decode the same.
TEST(DamEncodingTest, CodesDoNotDependOnPosition)
{
    uint8_t run[64];
    memset(run, 0x41, sizeof run);
    EncodeDamBytes(run, sizeof run);
    for (uint8_t b : run)
        EXPECT_EQ(b, run[0]);
}

// The kind depends on the usage as well as the name: A.TGA is a picture with usage 4 but not with
// usage 8 or DAT_USAGE_FILL. The base name is cut at the first '.' whatever the kind turns out to
// be.
TEST(FileKindTest, PicturesAreNamesWhoseExtensionBeginsWithTga)
{
    struct Case
    {
        const char* name;
        int usage;
        int kind;
        const char* base;
    } cases[] = {
        {"SPRITES\\DEBUG.TGA", 0, 1, "SPRITES\\DEBUG"},
        {"sprites/debug.tga", 3, 1, "sprites/debug"},
        {"A.TgA", 4, 1, "A"},
        {"A.TGAX", 1, 1, "A"},          // only the start of the extension counts
        {"A.B.TGA", 0, 0, "A"},         // the first '.' starts the extension
        {"A.TG", 0, 0, "A"},
        {"A.TXT", 0, 0, "A"},
        {"TGA", 0, 0, "TGA"},
        {"", 0, 0, ""},
        {"A.TGA", DAT_USAGE_FILL, 0, "A"},
        {"A.TGA", 8, 0, "A"},
        {"A.TGA", DAT_USAGE_ALPHA_MASK, 1, "A"},
    };
    for (const Case& c : cases)
    {
        // Filled beforehand so that a call which leaves the buffer alone shows up, above all for
        // the empty name, whose base must become an empty string.
        char base[64] = "untouched";
        EXPECT_EQ(FileKind(c.name, base, sizeof base, c.usage), c.kind) << c.name << " usage " << c.usage;
        EXPECT_STREQ(base, c.base) << c.name;
        // A caller that wants only the kind may pass no buffer, and must get the same answer.
        EXPECT_EQ(FileKind(c.name, nullptr, 0, c.usage), c.kind) << c.name;
    }
    // Four bytes hold three characters and the terminator, so LONGNAME is cut to LON instead of
    // running past the end.
    char small[4];
    FileKind("LONGNAME.TGA", small, sizeof small, 0);
    EXPECT_STREQ(small, "LON");
}

// Equal stamps are needed but are not enough: in the fourth case both stamps are 1, 2, yet the
// working archive is a bare header and has to be made again. Without a shipped archive the answer
// is false even when the working one is missing too, since there is nothing to unpack from.
TEST_F(UnpackTest, UnpackingIsNeededWhenTheStampsDifferOrTheWorkingArchiveIsMissing)
{
    struct Case
    {
        const char* what;
        std::string shipped;   // empty: no file
        std::string working;
        bool needed;
    } cases[] = {
        {"no shipped archive", "", WorkingHeader(1, 2), false},
        {"no shipped archive and no working one", "", "", false},
        {"no working archive", ShippedHeader(1, 2), "", true},
        {"the same stamp, but the working archive holds nothing more", ShippedHeader(1, 2), WorkingHeader(1, 2), true},
        {"the first word differs", ShippedHeader(9, 2), WorkingHeader(1, 2), true},
        {"the second word differs", ShippedHeader(1, 9), WorkingHeader(1, 2), true},
        {"a shipped archive too short for a stamp", ShippedHeader(1, 2).substr(0, 5), WorkingHeader(1, 2), true},
        {"a working archive too short for a stamp", ShippedHeader(1, 2), WorkingHeader(1, 2).substr(0, 5), true},
    };
    for (const Case& c : cases)
    {
        // Files from the case before would otherwise stand in for the ones this case leaves out.
        // Removing a file that does not exist is not an error.
        std::filesystem::remove("Quandrelix2.dam");
        std::filesystem::remove("Quandrelix2.dat");
        if (!c.shipped.empty())
            WriteRaw("Quandrelix2.dam", c.shipped);
        if (!c.working.empty())
            WriteRaw("Quandrelix2.dat", c.working);
        EXPECT_EQ(ArchiveNeedsUnpack("Quandrelix2.dam", "Quandrelix2.dat"), c.needed) << c.what;
    }
}

namespace
{
    // A small shipped archive and what unpacking it makes.
    class WholeArchiveTest : public UnpackTest
    {
    protected:
        // The plain archive is encoded as a whole, written and unpacked once. If unpacking fails
        // here, the fatal assertion keeps the test body from running on an empty m_Working.
        void SetUp() override
        {
            UnpackTest::SetUp();
            m_Shipped = SmallShippedArchive();
            EncodeDamBytes(m_Shipped.data(), (uint32_t)m_Shipped.size());
            WriteRaw("Quandrelix2.dam", m_Shipped);
            ASSERT_EQ(UnpackArchive(), nullptr);
            m_Working = ReadPlainArchive("Quandrelix2.dat");
        }

        // Holds the encoded bytes after SetUp, unlike m_Working, so a prefix of it can go straight
        // to disk as a cut archive.
        std::string m_Shipped;
        std::string m_Working;   // unscrambled
    };
}

// Every kind of damage leaves the shipped archive alone, so unpacking again must both notice the
// damage and give back exactly the bytes of the first unpacking.
TEST_F(WholeArchiveTest, AWorkingArchiveThatDoesNotReadWholeIsUnpackedAgain)
{
    ASSERT_FALSE(ArchiveNeedsUnpack("Quandrelix2.dam", "Quandrelix2.dat"));
    // The index follows the header in rows of 32 bytes, with the name's position at byte 0 of a
    // row, the data's position at 4 and the length at 12. With a 24-byte header, the data position
    // of entry 2 is at 24 + 64 + 4 = 92.
    const uint32_t rows = DAT_HEADER_SIZE;
    struct Case
    {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"cut in half", [](std::string& a) { a.resize(a.size() / 2); }},
        {"cut by one byte", [](std::string& a) { a.pop_back(); }},
        {"one byte more", [](std::string& a) { a.push_back('x'); }},
        {"an entry moved", [&](std::string& a) { PutWord(a, rows + 32 * 2 + 4, GetWord(a, rows + 32 * 2 + 4) + 4); }},
        {"an entry grown", [&](std::string& a) { PutWord(a, rows + 32 * 4 + 12, 9); }},
        {"an entry shrunk", [&](std::string& a) { PutWord(a, rows + 32 * 0 + 12, 3); }},
        {"a name moved", [&](std::string& a) { PutWord(a, rows + 32 * 3, GetWord(a, rows + 32 * 3) + 1); }},
        {"a name changed", [&](std::string& a) { a[GetWord(a, rows)] ^= 0x20; }},
        {"a folder's name left", [&](std::string& a) { a[GetWord(a, rows + 32 * 1)] = 'S'; }},
        {"a usage changed", [&](std::string& a) { a[rows + 32 * 0 + DAT_USAGE_OFFSET] = DAT_USAGE_DISK_FILE; }},
        {"the entry count changed", [](std::string& a) { PutWord(a, 8, 4); }},
        {"the header block's length changed", [](std::string& a) { PutWord(a, 20, GetWord(a, 20) - 1); }},
        {"the largest-entry size changed", [](std::string& a) { PutWord(a, 16, 1); }},
        {"a memory-copy word changed", [&](std::string& a) { PutWord(a, rows + 32 * 4 + 24, 1); }},
        {"only the header left", [](std::string& a) { a.resize(DAT_HEADER_SIZE); }},
        {"empty", [](std::string& a) { a.clear(); }},
    };
    for (const Case& c : cases)
    {
        // Damage is done to a fresh plain copy and scrambled afterwards, so each case changes just
        // the field it names and no damage carries over to the next.
        std::string damaged = m_Working;
        c.damage(damaged);
        WriteScrambledArchive("Quandrelix2.dat", damaged);
        EXPECT_TRUE(ArchiveNeedsUnpack("Quandrelix2.dam", "Quandrelix2.dat")) << c.what;
        EXPECT_EQ(UnpackArchive(), nullptr) << c.what;
        EXPECT_EQ(ReadPlainArchive("Quandrelix2.dat"), m_Working) << c.what;
    }
}

// The check must accept changed contents in this entry, or data the game wrote in place would be
// thrown away by the next unpacking. The text is exactly 16 bytes, with no terminator stored.
TEST_F(WholeArchiveTest, AWrittenPlaceholderLeavesTheArchiveWhole)
{
    ASSERT_TRUE(RShellOpenDat("Quandrelix2.dat"));
    ASSERT_TRUE(RShellWriteDatEntry(RShellFindDatEntry("C"), "written in place", 16));
    RShellCloseDat();
    EXPECT_FALSE(ArchiveNeedsUnpack("Quandrelix2.dam", "Quandrelix2.dat"));
}

TEST_F(WholeArchiveTest, AShippedArchiveThatDoesNotReadWholeIsNamedAsTheReasonTheStartFails)
{
    struct Case
    {
        const char* what;
        bool working;   // a whole working archive of another stamp beside it
        // Keeping 40 bytes leaves the 24-byte header and 16 bytes of the first 32-byte row, so the
        // cut falls inside the index.
        size_t keep;    // bytes of the shipped archive kept
    } cases[] = {
        {"cut, alone", false, m_Shipped.size() - 3},
        {"cut in its index, alone", false, 40},
        {"cut beside an older working archive", true, m_Shipped.size() / 2},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove("Quandrelix2.dat");
        if (c.working)
        {
            // Changing the second stamp word to 99 makes the working archive differ from the
            // shipped one, so unpacking is attempted although a whole working archive is there.
            std::string older = m_Working;
            PutWord(older, 4, 99);
            WriteScrambledArchive("Quandrelix2.dat", older);
        }
        WriteRaw("Quandrelix2.dam", m_Shipped.substr(0, c.keep));
        const char* failure = UnpackArchive();
        // Must be a fatal assertion, because strstr below cannot take a null pointer.
        ASSERT_NE(failure, nullptr) << c.what;
        EXPECT_NE(strstr(failure, "Quandrelix2.dam"), nullptr) << failure;
    }
}

TEST_F(WholeArchiveTest, ArchivesThatAreNotRegularFilesAreNotOpened)
{
    // A pipe would hold the start for good: the reader waits for a writer that never comes.
    std::filesystem::remove("Quandrelix2.dat");
    ASSERT_EQ(mkfifo("Quandrelix2.dat", 0600), 0);
    // A pipe in the working archive's place counts as a missing archive, so unpacking is needed.
    // In the shipped archive's place, further down, it counts as no shipped archive: nothing is
    // needed and UnpackArchive returns nullptr.
    EXPECT_TRUE(ArchiveNeedsUnpack("Quandrelix2.dam", "Quandrelix2.dat"));
    std::filesystem::remove("Quandrelix2.dat");
    std::filesystem::rename("Quandrelix2.dam", "shipped.dam");
    ASSERT_EQ(mkfifo("Quandrelix2.dam", 0600), 0);
    EXPECT_FALSE(ArchiveNeedsUnpack("Quandrelix2.dam", "Quandrelix2.dat"));
    EXPECT_EQ(UnpackArchive(), nullptr);
    EXPECT_FALSE(RShellOpenDat("Quandrelix2.dam") && RShellDatIsOpen());
}

TEST(BuildOrderTest, LoadedEntriesComeFirstByFirstUseThenTheRestByIndex)
{
    // {first use, index}: the entry first loaded fifth (use 4) precedes every never-loaded one.
    std::vector<cRDatBuildOrder> rows = {{-1, 0}, {4, 1}, {-1, 2}, {0, 3}, {2, 4}, {-1, 5}, {1, 6}, {3, 7}};
    // qsort does not keep equal rows in their old order, so the comparison itself must settle ties
    // by index. Uses 0 to 4 belong to entries 3, 6, 4, 7 and 1; the unused entries 0, 2 and 5
    // follow.
    qsort(rows.data(), rows.size(), sizeof(cRDatBuildOrder), CompareBuildOrder);
    std::vector<int> indexes;
    for (const cRDatBuildOrder& row : rows)
        indexes.push_back(row.m_Index);
    EXPECT_EQ(indexes, (std::vector<int>{3, 6, 4, 7, 1, 0, 2, 5}));

    // Even a very large first use sorts before -1, so -1 cannot be compared as an ordinary number.
    cRDatBuildOrder late = {0x0FFFFFFF, 0};
    cRDatBuildOrder never = {-1, 0};
    EXPECT_LT(CompareBuildOrder(&late, &never), 0);
    EXPECT_EQ(CompareBuildOrder(&never, &never), 0);
}

TEST_F(UnpackTest, ReorderWritesTheSortedOrderAndBacksUpTheShippedArchive)
{
    WriteRaw("Quandrelix2.dam", "shipped bytes");
    gDat.m_RecordOrder = true;
    WriteScrambledArchive("Quandrelix2.dat",
                          BuildPlainArchive({{"A", "a"}, {"B.TGA", "b", DAT_USAGE_JPEG_ALPHA},
                                             {"B_ALPHA.PNG", "", DAT_USAGE_ALPHA_MASK}, {"C", "c"}, {"D", "d"}}));
    RShellOpenDat("Quandrelix2.dat");
    ASSERT_TRUE(RShellDatIsOpen());
    // Counted before the loads, so the comparison after ReorderArchive covers both the loaded
    // files and whatever the reordering allocates.
    int blocks = gMemoryStack.m_Count;
    // Names are found whatever their case. D takes use 0, B.TGA takes 1 and its alpha picture,
    // loaded along with it, takes 2; the second load of D keeps its first number.
    for (const char* name : {"d", "b.tga", "D"})
    {
        uint32_t length = 0;
        RShellFree(RShellLoadFileAlloc(name, &length));
    }
    LogCapture log;
    ReorderArchive();
    EXPECT_EQ(gMemoryStack.m_Count, blocks);

    std::string order = ReadRaw("DatOrder.bin");
    // One row per entry, each two 32-bit words: the first use, then the entry's index.
    ASSERT_EQ(order.size(), 5 * 8u);
    std::vector<std::pair<int32_t, int32_t>> rows;
    for (size_t at = 0; at < order.size(); at += 8)
        rows.push_back({(int32_t)GetWord(order, at), (int32_t)GetWord(order, at + 4)});
    EXPECT_EQ(rows, (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {1, 1}, {2, 2}, {-1, 0}, {-1, 3}}));
    std::string text = log.Text();
    EXPECT_NE(text.find("Reordering .dam START\nD\nB.TGA\nB_ALPHA.PNG\nA\nC\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 20), "Reordering .dam END\n");
    EXPECT_EQ(ReadRaw("Quandrelix22.dam"), "shipped bytes");
    EXPECT_EQ(ReadRaw("Quandrelix2.dam"), "shipped bytes");

    // The archive's own table is still indexed by entry: later loads are noted correctly.
    uint32_t length = 0;
    RShellFree(RShellLoadFileAlloc("C", &length));
    // The earlier loads used up 0, 1 and 2, so C gets first use 3, which happens to equal its
    // index.
    EXPECT_EQ(gDat.m_BuildOrder[3].m_FirstUse, 3);
    // Had the reordering sorted this table in place, row 0 would be D's, with first use 0. Finding
    // -1 shows that A's row has not moved.
    EXPECT_EQ(gDat.m_BuildOrder[0].m_FirstUse, -1);
}
