/*
 * Checks how the shell's file calls behave with a data archive open, missing or damaged. A test
 * builds a plain archive in memory, scrambles it into a fresh temporary folder and opens it;
 * lookups, loads, saves and listings then consult that one open archive, whose state is global to
 * the process. Disk files whose contents differ from the archive's show which source answered. The
 * archive has to be closed before the tracked-block count is compared, so that whatever it holds
 * is given back first.
 */
#include "shell/RArchive.h"
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RShell.h"
#include "tests/shell/ArchiveWriter.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Each test opens its own archive in a fresh folder and must leave no tracked block behind.
    class ArchiveTest : public TempFolderTest
    {
    protected:
        // The baseline is taken after the base set-up and before a test opens anything, so a
        // difference at the end is what the test or its archive left behind.
        void SetUp() override
        {
            TempFolderTest::SetUp();
            m_Blocks = gMemoryStack.m_Count;
        }
        // The close comes first so that blocks held for the archive are not counted as left over.
        // m_RecordOrder lives in the global gDat and would carry over into the next test, so it is
        // cleared here, where it also happens after a test that stopped early.
        void TearDown() override
        {
            RShellCloseDat();
            gDat.m_RecordOrder = false;
            EXPECT_EQ(gMemoryStack.m_Count, m_Blocks);
            TempFolderTest::TearDown();
        }
        // Asks RShellDatIsOpen instead of trusting the result of RShellOpenDat, which is also true
        // for a missing or damaged archive. The return type has to be void because a failing
        // ASSERT_TRUE leaves the function with a plain return.
        void Open(const std::vector<cTestDatEntry>& entries)
        {
            WriteScrambledArchive("Quandrelix2.dat", BuildPlainArchive(entries));
            RShellOpenDat("Quandrelix2.dat");
            ASSERT_TRUE(RShellDatIsOpen());
        }

        // The value of gMemoryStack.m_Count before the test body ran.
        int m_Blocks = 0;
    };

    // Passing no buffer makes RShellReadFile allocate the block. The string takes exactly length
    // bytes, zeros included, and the block is freed so that the count in TearDown still balances.
    std::string Read(const char* path, uint32_t length)
    {
        char* data = static_cast<char*>(RShellReadFile(path, nullptr, length));
        if (!data)
            return "<missing>";
        std::string bytes(data, length);
        RShellFree(data);
        return bytes;
    }

    // The product i * 31 alone repeats every 256 bytes. Adding i >> 8 makes byte 256 one more than
    // byte 0, so a read from the wrong stretch shows. Seeds one apart give bytes that differ by
    // 101 at every position.
    std::string Pattern(size_t length, int seed)
    {
        std::string bytes(length, '\0');
        for (size_t i = 0; i < length; i++)
            bytes[i] = (char)(i * 31 + seed * 101 + (i >> 8));
        return bytes;
    }
}

TEST_F(ArchiveTest, ArchiveIsAskedBeforeTheDisk)
{
    WriteRaw("Sprites/Debug.tga", "disk debug");
    WriteRaw("Sprites/OnlyOnDisk.tga", "disk only");
    // The archive's text is 21 bytes and the disk's is 10, so the size below also tells which of
    // the two was asked.
    Open({{"SPRITES\\DEBUG.TGA", "archive debug picture"}});

    EXPECT_EQ(Loaded("Sprites/Debug.tga"), "archive debug picture");
    EXPECT_EQ(RShellFileSize("Sprites/Debug.tga"), 21u);
    EXPECT_TRUE(RShellFileExists("Sprites/Debug.tga", false));

    // Loaders fall back to the disk; the archive-wide existence test does not.
    EXPECT_EQ(Loaded("Sprites/OnlyOnDisk.tga"), "disk only");
    EXPECT_EQ(RShellFileSize("Sprites/OnlyOnDisk.tga"), 9u);
    EXPECT_FALSE(RShellFileExists("Sprites/OnlyOnDisk.tga", false));
    EXPECT_TRUE(RShellFileExists("Sprites/OnlyOnDisk.tga", true));
    EXPECT_FALSE(RShellFileExists("Sprites/Nowhere.tga", true));
}

TEST_F(ArchiveTest, LookupIgnoresLetterCaseAndSeparator)
{
    // The third row is stored with slashes and mixed case, so the stored name has to be folded for
    // the comparison as well as the asked one.
    Open({{"OBJECTS\\WORLD00\\ENV.TGA", "a"}, {"OBJECTS\\WORLD00\\FLOOR.TGA", "b"}, {"objects/world00/Mixed.tga", "c"}});
    struct Case
    {
        const char* name;
        int index;
    };
    // The index is the row's place in the archive, or -1 for no match. Names must match whole: one
    // letter short, one letter long or a missing leading folder all fail, and so does the empty
    // name.
    const Case cases[] = {
        {"Objects/World00/Floor.tga", 1}, {"OBJECTS\\WORLD00\\FLOOR.TGA", 1}, {"objects\\World00/floor.Tga", 1},
        {"Objects/World00/Env.tga", 0},   {"OBJECTS\\WORLD00\\MIXED.TGA", 2}, {"Objects/World00/Floor.tg", -1},
        {"Objects/World00/Floor.tgaa", -1}, {"World00/Floor.tga", -1},       {"", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RShellFindDatEntry(c.name), c.index);
    }
}

TEST_F(ArchiveTest, AnyRangeOfAnEntryReadsAlone)
{
    // A small entry in front and a range that starts at byte 100 make the read begin away from the
    // start of the data, so the unscrambling has to follow the position in the archive and not the
    // start of the read.
    std::string data = Pattern(1000, 3);
    Open({{"A", "xyz"}, {"DATA\\BIG.BIN", data}});
    int index = RShellFindDatEntry("Data/Big.bin");
    char part[100];
    ASSERT_EQ(RShellReadDatEntry(index, 100, part, 100), 100u);
    EXPECT_EQ(std::string(part, 100), data.substr(100, 100));
    EXPECT_EQ(Loaded("Data/Big.bin"), data);
    EXPECT_EQ(Read("Data/Big.bin", 10), data.substr(0, 10));
    // Reads stop at the entry's end, never in the next entry's bytes.
    ASSERT_EQ(RShellReadDatEntry(index, 990, part, 100), 10u);
    EXPECT_EQ(std::string(part, 10), data.substr(990));
}

TEST_F(ArchiveTest, DiskFileEntriesLoadFromDiskUnlessCopiedToMemory)
{
    WriteRaw("Levels/_0.qzt", "disk set");
    WriteRaw("Music/Theme.ogg", "disk music");
    LogCapture log;
    // The last value of the second row asks for a copy in memory. The first row has none, so its
    // load goes to the disk file.
    Open({{"LEVELS\\_0.QZT", "stored set", DAT_USAGE_DISK_FILE},
          {"MUSIC\\THEME.OGG", "stored music", DAT_USAGE_DISK_FILE, 1}});
    EXPECT_NE(log.Text().find("Dat Cache Load MUSIC\\THEME.OGG\n"), std::string::npos);

    EXPECT_EQ(Loaded("Levels/_0.qzt"), "disk set");
    EXPECT_EQ(Read("Levels/_0.qzt", 10), "stored set");   // the stored bytes, whatever the usage

    // The copy was taken from the disk at open; the disk is not read again.
    std::filesystem::remove("Music/Theme.ogg");
    EXPECT_EQ(Loaded("music/theme.ogg"), "disk music");
    EXPECT_NE(log.Text().find("*Cache Load music/theme.ogg\n"), std::string::npos);

    // A save to the disk brings the copy in step, at its new length.
    ASSERT_TRUE(RShellSaveFile("Music/Theme.ogg", "newer music!", 12, false, false));
    // The copy grows from 10 to 12 bytes; had the old length been kept, the load would give "newer
    // musi".
    EXPECT_EQ(Loaded("Music/Theme.ogg"), "newer music!");
    EXPECT_EQ(ReadRaw("Music/Theme.ogg"), "newer music!");
}

TEST_F(ArchiveTest, CopiedEntryLoadsIntoACallersBufferUpToItsCapacity)
{
    WriteRaw("Sounds/Beep.wav", "0123456789");
    // The stored data is empty, so the 10 bytes the log mentions can only come from the copy taken
    // off the disk at the open.
    Open({{"SOUNDS\\BEEP.WAV", "", DAT_USAGE_DISK_FILE, 1}});
    LogCapture log;
    char buffer[8];
    memset(buffer, '#', sizeof buffer);
    uint32_t length = 0;
    // The capacity given, 6, is less than the array's 8, so the two marks left at the end show
    // that nothing was written past it. The length reports the bytes delivered, not the 10
    // available.
    EXPECT_EQ(RShellLoadFile("Sounds/Beep.wav", buffer, 6, &length), buffer);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(std::string(buffer, 8), "012345##");
    EXPECT_NE(log.Text().find("larger than its buffer: 6 of 10 bytes"), std::string::npos);
}

TEST_F(ArchiveTest, ArchiveEntryLoadsIntoACallersBufferUpToItsCapacity)
{
    Open({{"DATA\\ATLAS.TGA", "abcdefghij"}});
    LogCapture log;
    char buffer[8];
    memset(buffer, '#', sizeof buffer);
    uint32_t length = 0;
    EXPECT_EQ(RShellLoadFile("Data/Atlas.tga", buffer, 5, &length), buffer);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(std::string(buffer, 8), "abcde###");
    EXPECT_NE(log.Text().find("larger than its buffer: 5 of 10 bytes"), std::string::npos);
}

TEST_F(ArchiveTest, PlaceholderIsAbsentUntilWrittenInPlaceAndStaysFoundAfterReopening)
{
    // The placeholder has room for 64 bytes, and its filler is made of dots so that the part a
    // shorter save leaves alone can be recognised.
    std::string old(64, '.');
    Open({{"OBJECTS\\WORLD00\\FLOOR.TGA", old, DAT_USAGE_FILL}, {"OTHER", "other"}});
    {
        LogCapture log;
        EXPECT_FALSE(RShellFileExists("Objects/World00/Floor.Tga", false));
        EXPECT_NE(log.Text().find("Objects/World00/Floor.Tga Usage==DAT_USAGE_FILL    Find FAIL\n"), std::string::npos);
    }
    EXPECT_EQ(Loaded("Objects/World00/Floor.tga"), "<missing>");
    EXPECT_EQ(Read("Objects/World00/Floor.tga", 4), "<missing>");

    LogCapture log;
    // The fourth argument allows the write to go into the archive. Nine bytes fit in the 64 of the
    // entry, so they overwrite its start, the other 55 stay, and the row's usage changes from
    // placeholder to data.
    ASSERT_TRUE(RShellSaveFile("Objects/World00/Floor.tga", "NEW FLOOR", 9, true, false));
    std::string text = log.Text();
    EXPECT_NE(text.find("Write to Dat : OBJECTS\\WORLD00\\FLOOR.TGA\n"), std::string::npos);
    EXPECT_NE(text.find("\tUpdate Dat Index for OBJECTS\\WORLD00\\FLOOR.TGA\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("Objects"));   // nothing went to the disk
    EXPECT_TRUE(RShellFileExists("Objects/World00/Floor.tga", false));
    EXPECT_EQ(Loaded("Objects/World00/Floor.tga"), "NEW FLOOR" + old.substr(9));   // the size stays

    // Reopening drops what was held in memory, so the checks that follow depend on the bytes and
    // the index row written to the file.
    RShellCloseDat();
    RShellOpenDat("Quandrelix2.dat");
    ASSERT_TRUE(RShellDatIsOpen());
    EXPECT_TRUE(RShellFileExists("Objects/World00/Floor.tga", false));
    EXPECT_EQ(Loaded("Objects/World00/Floor.tga"), "NEW FLOOR" + old.substr(9));
    EXPECT_EQ(Loaded("Other"), "other");
    // The first row starts right after the header, so this is the usage byte of the floor entry as
    // it stands on the disk.
    std::string plain = ReadPlainArchive("Quandrelix2.dat");
    EXPECT_EQ(plain[DAT_HEADER_SIZE + DAT_USAGE_OFFSET], DAT_USAGE_DATA);
}

TEST_F(ArchiveTest, WriteLargerThanTheEntryGoesToTheDisk)
{
    // An entry cannot grow in place, because the next entry's data follows it directly: 6 bytes do
    // not fit in 4, so the save turns to the disk although the archive was allowed.
    Open({{"DATA\\SMALL.BIN", "1234"}});
    ASSERT_TRUE(RShellSaveFile("Data/Small.bin", "123456", 6, true, false));
    EXPECT_EQ(ReadRaw("Data/Small.bin"), "123456");
    EXPECT_EQ(Loaded("Data/Small.bin"), "1234");   // the archive still answers first
    RShellCloseDat();
    EXPECT_EQ(Loaded("Data/Small.bin"), "123456");
}

TEST_F(ArchiveTest, SaveWithoutTheArchiveFlagLeavesTheArchiveAlone)
{
    Open({{"PLAYERS.DAT", "abcd"}});
    ASSERT_TRUE(RShellSaveFile("Players.dat", "xy", 2, false, false));
    EXPECT_EQ(ReadRaw("Players.dat"), "xy");
    EXPECT_EQ(Loaded("Players.dat"), "abcd");
}

TEST_F(ArchiveTest, ListingJoinsArchiveAndDisk)
{
    WriteRaw("Levels/User.qzt", "x");
    WriteRaw("Levels/_0.qzt", "x");
    // The rows that must stay out of a listing of Levels are the file in its subfolder, the
    // placeholder, the nameless folder row, and LEVELSET.QZT, which shares only the first letters
    // of the folder's name.
    Open({{"LEVELS\\_0.QZT", "a", DAT_USAGE_DISK_FILE},
          {"LEVELS\\_1.QZT", "b"},
          {"LEVELS\\README.TXT", "c"},
          {"LEVELS\\CUSTOM\\GROUND.TGA", "d"},
          {"LEVELS\\_9.QZT", "", DAT_USAGE_FILL},
          {"", "", DAT_USAGE_FOLDER},
          {"LEVELSET.QZT", "e"},
          {"SPRITES\\A.TGA", "f"}});
    struct Case
    {
        const char* folder;
        const char* pattern;
        std::vector<std::string> expected;
    };
    // Results are in unsigned byte order, so 'U' comes before '_' and "_0.QZT" before "_0.qzt".
    // Those two are the archive's and the disk's spelling of one name, and both are listed.
    const Case cases[] = {
        {"Levels", "*.qzt", {"User.qzt", "_0.QZT", "_0.qzt", "_1.QZT"}},
        {"levels/", "*.QZT", {"User.qzt", "_0.QZT", "_0.qzt", "_1.QZT"}},
        {"LEVELS", "*", {"README.TXT", "User.qzt", "_0.QZT", "_0.qzt", "_1.QZT"}},
        {"Levels", "_?.qzt", {"_0.QZT", "_0.qzt", "_1.QZT"}},
        {"Levels\\Custom", "*.tga", {"GROUND.TGA"}},
        {"levels/custom", "G*", {"GROUND.TGA"}},
        {"Sprites", "*", {"A.TGA"}},
        {"Sprites", "*.qzt", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.folder) + " " + c.pattern);
        EXPECT_EQ(Listed(c.folder, c.pattern), c.expected);
    }
}

TEST_F(ArchiveTest, ListingAFolderThatCannotBeEnteredGivesTheArchiveNamesUnsorted)
{
    WriteRaw("Blocked", "a file, not a folder");
    // The rows are stored B before A, so the expected order is that of the archive.
    Open({{"BLOCKED\\B.TGA", "b"}, {"BLOCKED\\A.TGA", "a"}});
    EXPECT_EQ(Listed("Blocked", "*.tga"), (std::vector<std::string>{"B.TGA", "A.TGA"}));
}

TEST_F(ArchiveTest, DamagedArchivesAreReportedAndTheDiskIsUsed)
{
    std::vector<cTestDatEntry> entries = {{"SPRITES\\DEBUG.TGA", "archive bytes"}, {"SOUNDS\\BEEP.WAV", Pattern(300, 1)}};
    std::string good = BuildPlainArchive(entries);
    // Damage goes to the second row, which is the last one, so a check that stops after the first
    // row would miss it.
    size_t row1 = DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE;
    struct Case
    {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The entry count is at byte 8; a row holds its name offset at 0, data offset at 4 and size at
    // 12. The first row's data offset also marks the end of the header, since data follows the
    // names. In 32 bits 0xFFFFFF00 plus the size 300 wraps to 44, which would look like a place
    // inside the file, so that case needs a check that cannot wrap.
    const Case cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }},
        {"cut inside the index", [](std::string& b) { b.resize(40); }},
        {"cut inside the data", [](std::string& b) { b.resize(b.size() - 10); }},
        {"no entries", [](std::string& b) { PutWord(b, 8, 0); }},
        {"more entries than the index holds", [](std::string& b) { PutWord(b, 8, 1000); }},
        {"header longer than the file", [](std::string& b) { PutWord(b, DAT_HEADER_SIZE + 4, (uint32_t)b.size() + 1); }},
        {"data offset past the end", [row1](std::string& b) { PutWord(b, row1 + 4, 0xFFFFFF00u); }},
        {"size past the end", [row1](std::string& b) { PutWord(b, row1 + 12, GetWord(b, row1 + 12) + 1); }},
        {"data inside the index", [row1](std::string& b) { PutWord(b, row1 + 4, 8); }},
        {"name outside the header", [row1](std::string& b) { PutWord(b, row1, (uint32_t)b.size()); }},
        {"name inside the stamp", [row1](std::string& b) { PutWord(b, row1, 0); }},
        {"name inside the index", [row1](std::string& b) { PutWord(b, row1, (uint32_t)row1 + 4); }},
        {"unterminated last name",
         [](std::string& b)
         {
             // The byte before the first data is the zero that ends the last name.
             uint32_t header = GetWord(b, DAT_HEADER_SIZE + 4);
             b[header - 1] = 'X';
         }},
        {"noise", [](std::string& b) { b = Pattern(b.size(), 9); }},
    };
    WriteRaw("Sprites/Debug.tga", "disk bytes");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        WriteScrambledArchive("Quandrelix2.dat", bytes);
        LogCapture log;
        // Damage does not make the open fail as a call; only RShellDatIsOpen tells that no archive
        // is in use.
        EXPECT_TRUE(RShellOpenDat("Quandrelix2.dat"));
        EXPECT_FALSE(RShellDatIsOpen());
        EXPECT_NE(log.Text().find("***** ERROR ***** Damaged data archive Quandrelix2.dat: "), std::string::npos);
        EXPECT_EQ(Loaded("Sprites/Debug.tga"), "disk bytes");
        // Compared inside the loop so that a block left by a rejected archive is pinned to its
        // case.
        EXPECT_EQ(gMemoryStack.m_Count, m_Blocks);
    }
    // A good archive must still open after all the rejected ones, which shows that they left no
    // state in the way.
    WriteScrambledArchive("Quandrelix2.dat", good);
    RShellOpenDat("Quandrelix2.dat");
    EXPECT_TRUE(RShellDatIsOpen());
    EXPECT_EQ(Loaded("Sprites/Debug.tga"), "archive bytes");
}

TEST_F(ArchiveTest, MissingArchiveIsSilentAndEverythingComesFromTheDisk)
{
    WriteRaw("Sprites/Debug.tga", "disk bytes");
    LogCapture log;
    EXPECT_TRUE(RShellOpenDat("Quandrelix2.dat"));
    EXPECT_FALSE(RShellDatIsOpen());
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(RShellFindDatEntry("Sprites/Debug.tga"), -1);
    // With no archive open, the disk is asked even though the last argument is false.
    EXPECT_TRUE(RShellFileExists("Sprites/Debug.tga", false));
    EXPECT_EQ(Loaded("Sprites/Debug.tga"), "disk bytes");
}

TEST_F(ArchiveTest, BuildOrderNotesFirstUsesAndAlphaCompanions)
{
    // Recording is switched on before the open, so the order table is there for the first load.
    gDat.m_RecordOrder = true;
    Open({{"A", "a"}, {"B.TGA", "b", DAT_USAGE_JPEG_ALPHA}, {"B_ALPHA", "m", DAT_USAGE_ALPHA_MASK}, {"C", "c"},
          {"D", "", DAT_USAGE_FILL}});
    // The first load of C takes number 0 and its repeat takes none. B.TGA then takes 1, and its
    // alpha companion 2 without being asked for by name. A is not loaded and stays at -1.
    Loaded("c");
    Loaded("C");
    Loaded("b.tga");
    Loaded("d");
    const cRDatBuildOrder* order = gDat.m_BuildOrder;
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order[0].m_FirstUse, -1);
    EXPECT_EQ(order[1].m_FirstUse, 1);
    EXPECT_EQ(order[2].m_FirstUse, 2);
    EXPECT_EQ(order[3].m_FirstUse, 0);
    EXPECT_EQ(order[4].m_FirstUse, -1);   // a placeholder is not loaded
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(order[i].m_Index, i);
}

TEST_F(ArchiveTest, TwoThreadsReadingAtOnceGetTheirOwnBytes)
{
    std::string first = Pattern(300, 1);
    std::string second = Pattern(300, 2);
    Open({{"LEVELS\\FIRST.QZT", first}, {"LEVELS\\SECOND.QZT", second}});
    // Each thread counts in its own element, and the totals are read only after the join, so the
    // counters need no lock.
    int wrong[2] = {0, 0};
    auto read = [&](int which, const char* name, const std::string& expected)
    {
        int index = RShellFindDatEntry(name);
        char bytes[300];
        for (int i = 0; i < 20000; i++)
            if (RShellReadDatEntry(index, 0, bytes, 300) != 300 || memcmp(bytes, expected.data(), 300) != 0)
                wrong[which]++;
        if (Loaded(name) != expected)
            wrong[which]++;
    };
    // std::cref passes the string by reference instead of copying it into the thread; it outlives
    // the thread because of the join below.
    std::thread worker(read, 1, "Levels/Second.qzt", std::cref(second));
    read(0, "Levels/First.qzt", first);
    worker.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}

TEST_F(ArchiveTest, ShellStartOpensTheWorkingArchiveAndStopClosesIt)
{
    WriteScrambledArchive("Quandrelix2.dat", BuildPlainArchive({{"SPRITES\\LOADING.TGA", "loading", 0, 1}}));
    int saved = gMemoryStack.m_Count;
    // The start would discard blocks already tracked, so beginning at zero is a precondition, and
    // it keeps the comparison in TearDown meaningful.
    ASSERT_EQ(saved, 0) << "the shell start empties the memory stack";
    ASSERT_TRUE(RShellInit());
    EXPECT_TRUE(RShellDatIsOpen());
    EXPECT_EQ(Loaded("Sprites/Loading.tga"), "loading");
    EXPECT_GT(gMemoryStack.m_Count, 0);
    RShellUnInit();
    EXPECT_FALSE(RShellDatIsOpen());
    EXPECT_EQ(gMemoryStack.m_Count, 0);
}
