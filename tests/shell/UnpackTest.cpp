#include "shell/RArchive.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RUnpack.h"
#include "tests/shell/ArchiveWriter.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
    class UnpackTest : public TempFolderTest
    {
    protected:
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

TEST(DamEncodingTest, EveryByteValueHasItsOwnCodeAndDecodesBack)
{
    std::vector<uint8_t> bytes(256);
    for (int i = 0; i < 256; i++)
        bytes[i] = (uint8_t)i;
    EncodeDamBytes(bytes.data(), 256);
    EXPECT_EQ(std::set<uint8_t>(bytes.begin(), bytes.end()).size(), 256u);
    int unchanged = 0;
    for (int i = 0; i < 256; i++)
        unchanged += bytes[i] == i;
    EXPECT_LT(unchanged, 8) << "the encoding hides the bytes";
    DecodeDamBytes(bytes.data(), 256);
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(bytes[i], i);
}

TEST(DamEncodingTest, CodesDoNotDependOnPosition)
{
    uint8_t run[64];
    memset(run, 0x41, sizeof run);
    EncodeDamBytes(run, sizeof run);
    for (uint8_t b : run)
        EXPECT_EQ(b, run[0]);
}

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
        char base[64] = "untouched";
        EXPECT_EQ(FileKind(c.name, base, sizeof base, c.usage), c.kind) << c.name << " usage " << c.usage;
        EXPECT_STREQ(base, c.base) << c.name;
        EXPECT_EQ(FileKind(c.name, nullptr, 0, c.usage), c.kind) << c.name;
    }
    char small[4];
    FileKind("LONGNAME.TGA", small, sizeof small, 0);
    EXPECT_STREQ(small, "LON");
}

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
        {"the same stamp", ShippedHeader(1, 2), WorkingHeader(1, 2), false},
        {"the first word differs", ShippedHeader(9, 2), WorkingHeader(1, 2), true},
        {"the second word differs", ShippedHeader(1, 9), WorkingHeader(1, 2), true},
        {"a shipped archive too short for a stamp", ShippedHeader(1, 2).substr(0, 5), WorkingHeader(1, 2), true},
        {"a working archive too short for a stamp", ShippedHeader(1, 2), WorkingHeader(1, 2).substr(0, 5), true},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove("Quandrelix2.dam");
        std::filesystem::remove("Quandrelix2.dat");
        if (!c.shipped.empty())
            WriteRaw("Quandrelix2.dam", c.shipped);
        if (!c.working.empty())
            WriteRaw("Quandrelix2.dat", c.working);
        EXPECT_EQ(ArchiveNeedsUnpack("Quandrelix2.dam", "Quandrelix2.dat"), c.needed) << c.what;
    }
}

TEST(BuildOrderTest, LoadedEntriesComeFirstByFirstUseThenTheRestByIndex)
{
    // {first use, index}: the entry first loaded fifth (use 4) precedes every never-loaded one.
    std::vector<cRDatBuildOrder> rows = {{-1, 0}, {4, 1}, {-1, 2}, {0, 3}, {2, 4}, {-1, 5}, {1, 6}, {3, 7}};
    qsort(rows.data(), rows.size(), sizeof(cRDatBuildOrder), CompareBuildOrder);
    std::vector<int> indexes;
    for (const cRDatBuildOrder& row : rows)
        indexes.push_back(row.m_Index);
    EXPECT_EQ(indexes, (std::vector<int>{3, 6, 4, 7, 1, 0, 2, 5}));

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
    int blocks = gMemoryStack.m_Count;
    for (const char* name : {"d", "b.tga", "D"})
    {
        uint32_t length = 0;
        RShellFree(RShellLoadFileAlloc(name, &length));
    }
    LogCapture log;
    ReorderArchive();
    EXPECT_EQ(gMemoryStack.m_Count, blocks);

    std::string order = ReadRaw("DatOrder.bin");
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
    EXPECT_EQ(gDat.m_BuildOrder[3].m_FirstUse, 3);
    EXPECT_EQ(gDat.m_BuildOrder[0].m_FirstUse, -1);
}
