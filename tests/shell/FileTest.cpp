/*
 * Checks the disk side of the shell's file calls: finding names whatever their case or separator,
 * loading, saving, scrambling, listing and deleting. Tests that touch the disk run inside a fresh
 * temporary folder that is also the working folder, so relative names resolve there and the folder
 * tree can be compared whole. Messages are captured and compared, because a failed call reports
 * its cause through them. The working folder and the file-size limit belong to the whole process,
 * so a test that changes one has to put it back before code that relies on it runs.
 */
#include "shell/RFile.h"
#include "shell/RMemory.h"
#include "shell/RScramble.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    // Adds nothing to the base; it gives these tests a suite name of their own.
    class FileTest : public TempFolderTest
    {
    };

    // Keeps a file-size limit for the life of the object, so writes past it fail the way
    // they fail on a full disk.
    class FileSizeLimit
    {
    public:
        // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it first
        // makes the write return an error instead. Only the soft limit is lowered, since a process
        // without privileges can raise that one again but not the hard limit.
        explicit FileSizeLimit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &m_Old);
            m_OldHandler = signal(SIGXFSZ, SIG_IGN);
            rlimit limit = m_Old;
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The limit goes back before the handler, so at no moment is the low limit in force with
        // the signal's old action.
        ~FileSizeLimit()
        {
            setrlimit(RLIMIT_FSIZE, &m_Old);
            signal(SIGXFSZ, m_OldHandler);
        }

    private:
        // Both members hold process-wide settings as they were at construction, so objects of this
        // class must end in the reverse of the order they were made.
        rlimit m_Old;
        sighandler_t m_OldHandler;
    };
}

TEST_F(FileTest, NamesResolveWithoutRegardToCaseOrSeparator)
{
    WriteRaw("Objects/World00/Floor.tga", "floor bytes");
    // Besides case and separator, the names cover doubled separators and "." parts, neither of
    // which may count as a folder of its own.
    const char* names[] = {
        "Objects/World00/Floor.tga", "Objects/World00/Floor.Tga", "objects\\world00\\FLOOR.TGA",
        "OBJECTS//World00\\\\floor.tga", "./Objects/./World00/Floor.tga",
    };
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Loaded(name), "floor bytes");
        EXPECT_TRUE(RShellFileExists(name, true));
        EXPECT_TRUE(RShellDiskFileExists(name));
        EXPECT_EQ(RShellFileSize(name), 11u);
    }
}

TEST_F(FileTest, MissingFilesAndFoldersAreNotFound)
{
    WriteRaw("Sprites/Debug.tga", "x");
    LogCapture log;
    // Four ways to fail: no such file in a real folder, no such folder, a folder where a file is
    // wanted, and a file used as a folder.
    const char* names[] = {"Sprites/Missing.tga", "Nowhere/Debug.tga", "Sprites", "Sprites/Debug.tga/x"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Loaded(name), "<missing>");
        EXPECT_FALSE(RShellFileExists(name, true));
        EXPECT_EQ(RShellFileSize(name), 0u);
        EXPECT_EQ(RShellReadFile(name, nullptr, 4), nullptr);
    }
    // The message ends with the working folder, which differs from run to run and so is read here.
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_NE(log.Text().find("WARNING:Cannot find file : Sprites/Missing.tga (from " + cwd + ")\n"), std::string::npos);
}

TEST_F(FileTest, EmptyNameLoadsNothingAndLogsNothing)
{
    LogCapture log;
    // Starts at 7 so that the zero below proves the call writes the length even when it loads
    // nothing.
    uint32_t length = 7;
    EXPECT_EQ(RShellLoadFile("", nullptr, 0, &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(FileTest, LoadIntoCallerBufferIsCutToItsCapacity)
{
    WriteRaw("Data/Big.bin", "0123456789");
    LogCapture log;
    char buffer[8];
    memset(buffer, '#', sizeof buffer);
    uint32_t length = 0;
    // Only 4 of the array's 8 bytes are offered, so the marks in the other half would show a write
    // past the capacity. The length is what was loaded, not the 10 bytes of the file.
    EXPECT_EQ(RShellLoadFile("data/big.bin", buffer, 4, &length), buffer);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(buffer, 8), "0123####");
    EXPECT_NE(log.Text().find("* WARNING * File data/big.bin is larger than its buffer: 4 of 10 bytes loaded"),
              std::string::npos);

    memset(buffer, '#', sizeof buffer);
    // With the whole array offered, the 10-byte file is still cut, now to 8, and no terminating
    // zero is added or counted.
    EXPECT_EQ(RShellLoadFile("Data/Big.bin", buffer, sizeof buffer, &length), buffer);
    EXPECT_EQ(length, 8u);
}

TEST_F(FileTest, ReadFileTakesTheFirstBytes)
{
    WriteRaw("Levels/_0.qzt", "HEADERrest");
    char buffer[6];
    EXPECT_EQ(RShellReadFile("LEVELS\\_0.QZT", buffer, 6), buffer);
    EXPECT_EQ(std::string(buffer, 6), "HEADER");

    // A short file fills what it has; the rest of a new block stays zero.
    char* block = static_cast<char*>(RShellReadFile("Levels/_0.qzt", nullptr, 16));
    ASSERT_NE(block, nullptr);
    // The file gives 10 bytes and the block has 16, so the last 6 must be zeros.
    EXPECT_EQ(std::string(block, 16), std::string("HEADERrest") + std::string(6, '\0'));
    RShellFree(block);
}

TEST_F(FileTest, SaveCreatesTwoMissingFoldersAndKeepsTheWorkingFolder)
{
    // Relative names depend on the working folder, so a save that makes folders on its way must
    // leave it where it was.
    auto before = std::filesystem::current_path();
    ASSERT_TRUE(RShellSaveFile("Alpha\\Beta/Saved.bin", "abc", 3, false, false));
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(ReadRaw("Alpha/Beta/Saved.bin"), "abc");

    // The same folders named in another case are reused, not made again.
    ASSERT_TRUE(RShellSaveFile("alpha/BETA/Other.bin", "de", 2, false, false));
    // Had the second save taken "alpha/BETA" literally, a case-sensitive disk would now hold two
    // folder trees.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Alpha", "Alpha/Beta", "Alpha/Beta/Other.bin", "Alpha/Beta/Saved.bin"}));
}

TEST_F(FileTest, SaveReplacesTheFileWhateverTheCaseOfItsName)
{
    // The old contents are longer than the new, so any old bytes left at the end would show. The
    // file keeps the spelling it had on the disk.
    WriteRaw("players.cfg", "old contents that are longer");
    ASSERT_TRUE(RShellSaveFile("Players.cfg", "new", 3, false, false));
    EXPECT_EQ(Tree(), (std::vector<std::string>{"players.cfg"}));
    EXPECT_EQ(ReadRaw("players.cfg"), "new");
}

TEST_F(FileTest, AppendAddsToTheEnd)
{
    // The first append finds neither folder nor file and makes both; the second must find that
    // same file under another spelling.
    ASSERT_TRUE(RShellSaveFile("Log/Out.txt", "one ", 4, false, true));
    ASSERT_TRUE(RShellSaveFile("log/out.TXT", "two", 3, false, true));
    EXPECT_EQ(ReadRaw("Log/Out.txt"), "one two");
}

TEST_F(FileTest, SaveThatCannotBeMadeIsReported)
{
    WriteRaw("Blocked", "a file where a folder should be");
    LogCapture log;
    EXPECT_FALSE(RShellSaveFile("Blocked/Inner/File.bin", "x", 1, false, false));
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_NE(log.Text().find("ERROR:Cannot save file : Blocked/Inner/File.bin (from " + cwd + ")\n"), std::string::npos);
    EXPECT_EQ(ReadRaw("Blocked"), "a file where a folder should be");
}

TEST_F(FileTest, ScrambledSaveRoundTrips)
{
    std::vector<uint8_t> data(3000);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (uint8_t)(i * 7);
    std::vector<uint8_t> original = data;

    ASSERT_TRUE(RShellSaveScrambledFile("Quandrelix2.cfg", data.data(), (uint32_t)data.size()));
    // Scrambling works in place, so the save has to scramble a copy; otherwise the caller would go
    // on with masked bytes.
    EXPECT_EQ(data, original);   // the caller's data is untouched

    std::string disk = ReadRaw("Quandrelix2.cfg");
    ASSERT_EQ(disk.size(), data.size());
    // Counts the bytes that scrambling left as they were. A mask that is zero once in 256
    // positions would leave about 12 of 3000, well under the bound of 187, whereas an unscrambled
    // file would leave all 3000.
    size_t same = 0;
    for (size_t i = 0; i < disk.size(); i++)
        same += (uint8_t)disk[i] == data[i];
    EXPECT_LT(same, disk.size() / 16);   // a mask byte of 0 now and then, never the data itself

    std::vector<uint8_t> back(data.size());
    ASSERT_EQ(RShellLoadScrambledFileInto("quandrelix2.CFG", back.data(), (uint32_t)back.size()), back.data());
    EXPECT_EQ(back, original);

    uint32_t length = 0;
    // Without a buffer this call returns a block that is released with free and not with
    // RShellFree.
    uint8_t* system = static_cast<uint8_t*>(RShellLoadScrambledFile("Quandrelix2.cfg", nullptr, 0, &length, 0));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(length, data.size());
    EXPECT_EQ(memcmp(system, original.data(), length), 0);
    free(system);
}

TEST_F(FileTest, ScramblesMaskEachPositionAndUndoThemselves)
{
    // Scrambling is an exclusive or with a mask, so scrambling zeros leaves the mask itself in the
    // buffer to be compared.
    std::vector<uint8_t> zeros(512, 0);
    std::vector<uint8_t> buffer = zeros;
    RShellScrambleBuffer(buffer.data(), (uint32_t)buffer.size());
    std::vector<uint8_t> record = zeros;
    RShellScrambleRecord(record.data(), (uint32_t)record.size());
    EXPECT_NE(buffer, zeros);
    EXPECT_NE(record, zeros);
    EXPECT_NE(buffer, record);   // two different masks

    for (uint32_t i = 0; i < buffer.size(); i++)
        EXPECT_EQ(buffer[i], RShellScrambleMask(i));
    // A range scrambled on its own matches the same range of the whole buffer.
    std::vector<uint8_t> part(100, 0);
    // The third argument is the position of the first byte. Bytes 300 to 399 get the masks they
    // would get in a full pass, which is what lets part of a file be read on its own.
    RShellScrambleRange(part.data(), 100, 300);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), buffer.begin() + 300));

    // Applying the same mask a second time cancels it, so one function serves for both directions.
    RShellScrambleBuffer(buffer.data(), (uint32_t)buffer.size());
    RShellScrambleRecord(record.data(), (uint32_t)record.size());
    EXPECT_EQ(buffer, zeros);
    EXPECT_EQ(record, zeros);
}

// A range is scrambled sixteen bytes at a time and the rest one by one: every length,
// start in memory and position (one running past the top of the count) gets the masks of
// RShellScrambleMask, and nothing outside the range changes.
TEST_F(FileTest, ARangeOfAnyLengthAndPlaceGetsEachPositionsMask)
{
    struct cRangeCase
    {
        uint32_t m_Length;
        uint32_t m_Position;
        uint32_t m_Offset;   // where the range starts in the buffer
    };
    // The lengths lie around the step of 16: 15 has no full step, 17 has one and a byte, and 4099
    // has 256 and three bytes. From 0xFFFFFFF0 the first 16 bytes reach the top of the count and
    // the other 24 go on from position 0. From 0x7FFFFFFF the second byte already needs the top
    // bit.
    const cRangeCase cases[] = {{0, 5, 0},   {1, 0, 0},   {15, 7, 1},         {16, 0, 0},         {17, 3, 3},
                                {33, 100, 5}, {1000, 12345, 7}, {40, 0xFFFFFFF0u, 2}, {4099, 0x7FFFFFFFu, 0}};
    for (const cRangeCase& c : cases)
    {
        // The 16 spare bytes are more than the largest offset, 7, so at least 9 lie behind the
        // range. A one-byte range handled as a full step would change bytes 1 to 15 and be caught.
        std::vector<uint8_t> bytes(c.m_Length + 16);
        for (size_t i = 0; i < bytes.size(); i++)
            bytes[i] = uint8_t(i * 7);
        std::vector<uint8_t> before = bytes;
        RShellScrambleRange(bytes.data() + c.m_Offset, c.m_Length, c.m_Position);
        // Wrong bytes are counted and checked once, so that a failing case gives one message and
        // not thousands.
        int wrong = 0;
        for (size_t i = 0; i < bytes.size(); i++)
        {
            bool inside = i >= c.m_Offset && i < c.m_Offset + c.m_Length;
            // Outside the range the expected mask is 0, which means unchanged. The sum is 32 bits
            // wide and wraps just as the positions in the range do.
            uint8_t mask = inside ? RShellScrambleMask(c.m_Position + uint32_t(i - c.m_Offset)) : 0;
            wrong += bytes[i] != (before[i] ^ mask);
        }
        EXPECT_EQ(wrong, 0) << c.m_Length << " bytes at " << c.m_Position;
    }
}

TEST_F(FileTest, TruncatedScrambledFileReadsWhatIsThereWithAWarning)
{
    std::vector<uint8_t> data(200, 0x5A);
    ASSERT_TRUE(RShellSaveScrambledFile("Players.dat", data.data(), (uint32_t)data.size()));
    // The cut keeps the first 96 bytes. Masks depend on the position alone, so these can be
    // unscrambled without the rest.
    std::filesystem::resize_file("Players.dat", 96);

    LogCapture log;
    std::vector<uint8_t> back(200, 0);
    uint32_t length = 0;
    // The last argument is the length the caller expects; finding fewer bytes there brings the
    // warning, yet what was read is still returned.
    ASSERT_NE(RShellLoadScrambledFile("Players.dat", back.data(), (uint32_t)back.size(), &length, 200), nullptr);
    EXPECT_EQ(length, 96u);
    EXPECT_TRUE(std::all_of(back.begin(), back.begin() + 96, [](uint8_t b) { return b == 0x5A; }));
    EXPECT_TRUE(std::all_of(back.begin() + 96, back.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_NE(log.Text().find("* WARNING * File Players.dat is shorter than expected: 96 of 200 bytes"),
              std::string::npos);
}

TEST_F(FileTest, ScrambledLoadIntoBufferIsCutToItsCapacity)
{
    std::vector<uint8_t> data(100, 0x11);
    ASSERT_TRUE(RShellSaveScrambledFile("Players.dat", data.data(), (uint32_t)data.size()));
    LogCapture log;
    uint8_t back[64];
    memset(back, 0xEE, sizeof back);
    // The file has 100 bytes, the array 64 and the capacity is 48. Unscrambling must stop at 48
    // too, or the 0xEE marks behind it would be masked.
    ASSERT_EQ(RShellLoadScrambledFileInto("Players.dat", back, 48), back);
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(back[i], i < 48 ? 0x11 : 0xEE) << i;
    EXPECT_NE(log.Text().find("larger than its buffer: 48 of 100 bytes"), std::string::npos);
}

TEST_F(FileTest, MissingScrambledFileWarnsOnStandardOutput)
{
    // These messages are read from standard output itself, so no LogCapture is set up here.
    testing::internal::CaptureStdout();
    uint32_t length = 5;
    EXPECT_EQ(RShellLoadScrambledFile("Players.cfg", nullptr, 0, &length, 0), nullptr);
    EXPECT_EQ(RShellDiskFileSize("Players.cfg"), 0u);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(length, 0u);
    std::string line = "WARNING:Cannot find file : Players.cfg (from " + std::filesystem::current_path().string() + ")\n";
    // The load and the size query each print the line once.
    EXPECT_EQ(out, line + line);
}

TEST_F(FileTest, SaveInterruptedBeforeTheRenameLeavesTheOldFileWhole)
{
    std::string old(300, 'o');
    WriteRaw("Quandrelix2.cfg", old);
    WriteRaw("Levels/User.qzt", old);
    std::vector<uint8_t> data(5000, 0x42);
    LogCapture log;
    {
        // Each save has 5000 bytes to write and fails at 1000. The limit ends with this block,
        // before the results are checked.
        FileSizeLimit limit(1000);   // the disk fills up part-way through each write
        EXPECT_FALSE(RShellSaveScrambledFile("Quandrelix2.cfg", data.data(), (uint32_t)data.size()));
        EXPECT_FALSE(RShellSaveFile("Levels/User.qzt", data.data(), (uint32_t)data.size(), false, false));
    }
    EXPECT_EQ(ReadRaw("Quandrelix2.cfg"), old);
    EXPECT_EQ(ReadRaw("Levels/User.qzt"), old);
    // The old files survive because new bytes go to a temporary file that replaces the old one
    // only when complete; a failed save must also remove that temporary file.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Levels", "Levels/User.qzt", "Quandrelix2.cfg"}));   // no leftovers
    std::string text = log.Text();
    // The scrambled save reports its failure as a warning, the plain save as an error.
    EXPECT_NE(text.find("* WARNING * Cannot save file : Quandrelix2.cfg (from "), std::string::npos);
    EXPECT_NE(text.find("ERROR:Cannot save file : Levels/User.qzt (from "), std::string::npos);
}

TEST_F(FileTest, TemporaryFilesOfKilledSavesAreRemovedAndOthersKept)
{
    // A process that has ended: its saves can no longer be running.
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    // The child leaves through _exit so that it runs none of the exit handlers and flushes none of
    // the buffers it shares in copy with the test program.
    if (gone == 0)
        _exit(0);
    // Until it is waited for, an ended child still occupies its process number and would pass for
    // a running process.
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(getpid());
    struct Case
    {
        std::string path;
        bool removed;
    };
    // A leftover is named after the saved file, then a dot, the process number, a dash, a counter
    // and ".tmp". The kept names each break one rule: the process still runs, the number has
    // letters in it, no file name comes first, or the counter is missing.
    const Case cases[] = {
        {"Quandrelix2.cfg." + dead + "-0.tmp", true},
        {"Players.dat." + dead + "-12.tmp", true},
        {"Levels/User.qzt." + dead + "-3.tmp", true},
        {"Quandrelix2.cfg." + alive + "-1.tmp", false},   // a save still under way
        {"Quandrelix2.cfg", false},
        {"notes.tmp", false},
        {"x.12ab-3.tmp", false},
        {"." + dead + "-4.tmp", false},
        {"Quandrelix2.cfg." + dead + ".tmp", false},
    };
    for (const Case& c : cases)
        WriteRaw(c.path, "bytes");
    // Two leftovers lie in the working folder and one in Levels, which is asked for here in
    // another case.
    EXPECT_EQ(RShellRemoveStaleTemporaryFiles(".") + RShellRemoveStaleTemporaryFiles("levels"), 3);
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(c.path), !c.removed) << c.path;
    EXPECT_EQ(RShellRemoveStaleTemporaryFiles("Missing"), 0);
}

TEST_F(FileTest, DeleteRemovesTheFileAndReportsWhatItCannot)
{
    WriteRaw("Levels/Export.TXT", "mail text");
    LogCapture log;
    // The name differs from the disk's in case and separator, so deletion has to resolve it as a
    // load does.
    EXPECT_TRUE(RShellDeleteFile("levels\\export.txt"));
    EXPECT_FALSE(std::filesystem::exists("Levels/Export.TXT"));

    // A file that is not there is gone already, and none is made.
    EXPECT_TRUE(RShellDeleteFile("Never.txt"));
    EXPECT_FALSE(std::filesystem::exists("Never.txt"));

    // A folder is not a file: it stays, and the failure is reported.
    EXPECT_FALSE(RShellDeleteFile("Levels"));
    EXPECT_TRUE(std::filesystem::is_directory("Levels"));

    std::string text = log.Text();
    EXPECT_NE(text.find("*Deleting file* :levels\\export.txt\n"), std::string::npos);
    EXPECT_NE(text.find("*Deleting file* :Never.txt\n"), std::string::npos);
    EXPECT_NE(text.find("ERROR:Cannot delete file : Levels (from "), std::string::npos);
}

TEST_F(FileTest, ListingMatchesPatternsWithoutRegardToCase)
{
    for (const char* name : {"Levels/_0.qzt", "Levels/User.QZT", "Levels/a.b.qzt", "Levels/notes.txt",
                             "Levels/x.qzt.tmp", "Levels/Custom/Ground.tga"})
        WriteRaw(name, "x");

    struct Case
    {
        const char* folder;
        const char* pattern;
        std::vector<std::string> expected;
    };
    // A pattern must cover the whole name: "*.qzt" leaves out "x.qzt.tmp", and "notes" does not
    // find "notes.txt". A '*' may stand for nothing and a '?' for exactly one character, so
    // "?.qzt" misses "_0.qzt". Folders are not listed, so Custom is absent even for "*".
    const Case cases[] = {
        {"Levels", "*.qzt", {"User.QZT", "_0.qzt", "a.b.qzt"}},
        {"levels", "*.QZT", {"User.QZT", "_0.qzt", "a.b.qzt"}},
        {"LEVELS", "*", {"User.QZT", "_0.qzt", "a.b.qzt", "notes.txt", "x.qzt.tmp"}},
        {"Levels", "_?.qzt", {"_0.qzt"}},
        {"Levels", "?.qzt", {}},
        {"Levels", "u*", {"User.QZT"}},
        {"Levels", "*.q*t", {"User.QZT", "_0.qzt", "a.b.qzt"}},
        {"Levels", "*.*.*", {"a.b.qzt", "x.qzt.tmp"}},
        {"Levels", "notes.txt", {"notes.txt"}},
        {"Levels", "notes", {}},
        {"Levels", "notes.txt*", {"notes.txt"}},
        {"Levels\\custom", "*.TGA", {"Ground.tga"}},
        {"Levels/Custom/", "g*", {"Ground.tga"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.folder) + " " + c.pattern);
        EXPECT_EQ(Listed(c.folder, c.pattern), c.expected);
    }
}

TEST_F(FileTest, ListingStopsAtTheCallersCapacity)
{
    for (const char* name : {"Levels/a.qzt", "Levels/b.qzt", "Levels/c.qzt"})
        WriteRaw(name, "x");
    LogCapture log;
    std::vector<std::string> names = Listed("Levels", "*.qzt", 2);
    // Only the number of names is checked, because which two of the three come first depends on
    // the order the disk gives them.
    EXPECT_EQ(names.size(), 2u);
    EXPECT_NE(log.Text().find("* WARNING * Too many files in Levels : only 2 listed"), std::string::npos);
}

TEST_F(FileTest, ListingAMissingFolderMakesIt)
{
    EXPECT_TRUE(Listed("Levels/Custom", "*").empty());
    EXPECT_TRUE(std::filesystem::is_directory("Levels/Custom"));
}

TEST_F(FileTest, EnterDirectoryCreatesAndEntersEveryPart)
{
    std::filesystem::create_directory("Data");
    // Zero means success here and 1 failure, the reverse of the calls that return true. An empty
    // path is a success that stays where it is.
    EXPECT_EQ(RShellEnterDirectory(""), 0);
    EXPECT_EQ(std::filesystem::current_path(), m_Folder);
    EXPECT_EQ(RShellEnterDirectory("data\\Moon"), 0);
    EXPECT_EQ(std::filesystem::current_path(), m_Folder / "Data" / "Moon");

    // Entering moved the working folder, so it is set back before the next name is written
    // relative to it.
    std::filesystem::current_path(m_Folder);
    WriteRaw("Taken", "x");
    LogCapture log;
    EXPECT_EQ(RShellEnterDirectory("Taken/Inner"), 1);
    // The failed call must leave the process in the folder it started from and not part-way down
    // the path.
    EXPECT_EQ(std::filesystem::current_path(), m_Folder);
    EXPECT_NE(log.Text().find("ERROR: cannot find directory Taken/Inner (from " + m_Folder.string() + ")\n"),
              std::string::npos);
}

TEST(FileNames, OutsideNamesMustStayInTheirFolder)
{
    struct Case
    {
        const char* name;
        bool safe;
    };
    // What is refused is ".." as a whole part of the path, with either separator, so "..." and
    // "a..b" pass. A leading separator and a drive letter are refused too, even "C:Set.qzt", which
    // has no separator after the colon.
    const Case cases[] = {
        {"Set.qzt", true},        {"Custom/Ground.tga", true}, {"...", true},        {"a..b", true},
        {"", false},              {"..", false},              {"../Set.qzt", false}, {"a/../../b", false},
        {"a\\..\\b", false},      {"/etc/passwd", false},      {"\\Windows", false},  {"C:Set.qzt", false},
        {"C:\\Set.qzt", false},   {"sub/..", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made afresh for each name, so that a message from an earlier refusal cannot answer for
        // this one.
        LogCapture log;
        EXPECT_EQ(RShellCheckOutsideName(c.name), c.safe);
        EXPECT_EQ(log.Text().find("* WARNING * Refused file name : ") != std::string::npos, !c.safe);
    }
}

TEST_F(FileTest, OutsideSaveNeverLeavesItsFolder)
{
    std::filesystem::create_directory("Game");
    // Working one folder down means that "../../" from Levels would end in m_Folder, where the
    // tree comparison below would show the stray file.
    std::filesystem::current_path("Game");
    EXPECT_FALSE(RShellSaveOutsideFile("Levels", "../../Escaped.qzt", "x", 1));
    EXPECT_FALSE(RShellSaveOutsideFile("Levels", "/tmp/Escaped.qzt", "x", 1));
    EXPECT_TRUE(RShellSaveOutsideFile("Levels", "_WNew.qzt", "set", 3));
    std::filesystem::current_path(m_Folder);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Game", "Game/Levels", "Game/Levels/_WNew.qzt"}));
}

TEST(FileNames, CompareNamesIsUnsignedByteOrder)
{
    // The byte 0xE9 is 233 unsigned but -23 as a signed char, so a signed comparison would place
    // that row before the letters.
    char rows[4][RSHELL_FILE_NAME_MAX] = {"b", "B", "\xe9t\xe9", "ba"};
    EXPECT_LT(RShellCompareNames(rows[1], rows[0]), 0);   // 'B' before 'b'
    EXPECT_LT(RShellCompareNames(rows[0], rows[3]), 0);   // a prefix first
    EXPECT_GT(RShellCompareNames(rows[2], rows[0]), 0);   // high bytes after letters
    EXPECT_EQ(RShellCompareNames(rows[3], rows[3]), 0);
}

TEST_F(FileTest, OpenFileSizeKeepsThePosition)
{
    WriteRaw("f.bin", "123456");
    FILE* file = fopen("f.bin", "rb");
    ASSERT_NE(file, nullptr);
    // Starting at 2, neither the beginning nor the end, shows that the position is put back and
    // not merely rewound.
    fseek(file, 2, SEEK_SET);
    EXPECT_EQ(RShellOpenFileSize(file), 6);
    EXPECT_EQ(ftell(file), 2);
    fclose(file);
}

TEST_F(FileTest, FilesTooLargeForATrackedBlockLoadAsNothing)
{
    // Sparse files: their size costs no disk. Just under 4 GB once wrapped the block's
    // sum; past 4 GB once loaded as an empty file.
    for (uint64_t size : {(uint64_t)0xFFFFFFF0u, (uint64_t)5 << 30})
    {
        WriteRaw("Huge.bin", "");
        std::filesystem::resize_file("Huge.bin", size);
        LogCapture log;
        int before = gMemoryStack.m_Count;
        // The odd starting value shows that a refused load sets the length to 0 itself.
        uint32_t length = 99;
        EXPECT_EQ(RShellLoadFileAlloc("Huge.bin", &length), nullptr) << size;
        EXPECT_EQ(length, 0u) << size;
        EXPECT_EQ(gMemoryStack.m_Count, before) << size;
        EXPECT_EQ(RShellLoadScrambledFile("Huge.bin", nullptr, 0, &length, 0), nullptr) << size;
        EXPECT_NE(log.Text().find("* WARNING * File Huge.bin cannot be sized or is too large"), std::string::npos)
            << size;
    }
}
