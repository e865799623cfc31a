// The tool's download and mail: "fetch" against a loopback server, "publish" handing the
// set to a stand-in mail program.

#include "ToolTestSupport.h"

#include "LevelSetBuild.h"

#include "level/RLevelDownload.h"
#include "platform/net/Net.h"
#include "tests/shell/PictureFixtures.h"
#include "tests/support/FakeMailProgram.h"
#include "tests/support/LoopbackHttp.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    const char kWeb[] = "/Quandrelix2/LevelsWeb/";

    // Binary mode keeps line ends and picture bytes as they are. A file that cannot be opened
    // reads as an empty string.
    std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Lists the regular files below the working folder by relative path, so that a listing taken
    // before a command can be compared with one taken after it.
    std::set<std::string> Files()
    {
        std::set<std::string> files;
        for (auto& entry : std::filesystem::recursive_directory_iterator("."))
            if (entry.is_regular_file())
                files.insert(std::filesystem::relative(entry.path(), ".").string());
        return files;
    }

    class LevelWebToolTest : public LevelToolTest
    {
    public:
        // The base must run first: it moves into the temporary folder, and the relative "Levels"
        // then lands there and not in the folder the tests were started from. The copy is not
        // recursive, so it takes only the files directly in the source folder.
        void SetUp() override
        {
            LevelToolTest::SetUp();
            std::filesystem::copy(std::string(QX_BUILD_DATA) + "/Levels", "Levels");
        }
    };
}

TEST_F(LevelWebToolTest, FetchImportsNewSetsAndKeepsHostileNamesOut)
{
    LoopbackHttp server;
    // The index offers one set, one picture and two names that climb out of their folder with
    // "..".
    server.Put(std::string(kWeb) + "Index.txt",
               "\"Castle.txt\" 3\r\n\"Moon.jpg\" 1\r\n\"../../Evil.txt\" 1\r\n\"../x.jpg\" 1\r\n");
    server.Put(std::string(kWeb) + "Castle.txt", Read(std::string(QX_SOURCE_DIR) + "/tools/levels/_0.txt"));
    // A ground picture is kept only when it decodes.
    const fixtures::Bytes jpeg = fixtures::MakeJpeg(8, 8, 3, [](int x, int y) { return uint32_t(x * 30 + y * 7); });
    const std::string moon(jpeg.begin(), jpeg.end());
    server.Put(std::string(kWeb) + "Moon.jpg", moon);
    setenv("QUANDRELIX_DOWNLOAD_URL", server.Url(kWeb).c_str(), 1);
    // The shorter wait and the variable both outlive the command, so they are put back straight
    // after it, before any check.
    SetDownloadWait(1);
    std::set<std::string> before = Files();
    std::string output;
    int code = Run({"fetch"}, output);
    SetDownloadWait(RDOWNLOAD_WAIT_MS);
    unsetenv("QUANDRELIX_DOWNLOAD_URL");

    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("state 3\n"), std::string::npos) << output;
    EXPECT_NE(output.find("state 12\n"), std::string::npos) << output;
    // Matching both lines as one string also proves that the count directly follows the last
    // state.
    EXPECT_NE(output.find("state 13\nnew sets 1\n"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists("Levels/_WCastle.qzt"));
    EXPECT_EQ(Read("Levels/Custom/Moon.jpg"), moon);
    // Any file that was not there before must lie under "Levels/"; as a search at position 0 only,
    // the rfind is a test of the beginning.
    for (const std::string& file : Files())
        EXPECT_TRUE(before.count(file) || file.rfind("Levels/", 0) == 0) << file;

    // The imported set is one of the working folder's sets now.
    output.clear();
    EXPECT_EQ(Run({"info", "Levels/_WCastle.qzt"}, output), 0);
    EXPECT_NE(output.find("name Castle\n"), std::string::npos) << output;
    EXPECT_NE(output.find("levels 24\n"), std::string::npos) << output;

    // A second run finds nothing new.
    setenv("QUANDRELIX_DOWNLOAD_URL", server.Url(kWeb).c_str(), 1);
    SetDownloadWait(1);
    // Finding nothing new is a success, so the exit code is 0 here as well.
    EXPECT_EQ(Run({"fetch"}, output), 0);
    SetDownloadWait(RDOWNLOAD_WAIT_MS);
    unsetenv("QUANDRELIX_DOWNLOAD_URL");
    EXPECT_NE(output.find("state 14\n"), std::string::npos) << output;
    EXPECT_NE(output.find("new sets 0\n"), std::string::npos) << output;
}

TEST_F(LevelWebToolTest, AFetchThatGoesWrongLeavesNoSetAndIsFetchedAgain)
{
    const std::string text = Read(std::string(QX_SOURCE_DIR) + "/tools/levels/_0.txt");
    // The offset where level 12 starts is the cut for two cases: one serves the shortened text as
    // a complete body, the other breaks the body off there.
    const size_t twelve = text.find(" Level ID:12");
    ASSERT_NE(twelve, std::string::npos);
    const std::string path = std::string(kWeb) + "Castle.txt";
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture and get everything they need as
        // parameters.
        void (*serve)(LoopbackHttp& server, const std::string& path, const std::string& text, size_t twelve);
        const char* said;
    };
    // The first case downloads without an error and is stopped only by the import. The other three
    // go wrong during the transfer and so end in a state number: 17 for the trickle and the cut
    // body, 18 for the endless one.
    const Case cases[] = {
        {"a text cut at level 12",
         [](LoopbackHttp& server, const std::string& path, const std::string& text, size_t twelve) {
             server.Put(path, text.substr(0, twelve));
         },
         "import failed Castle\n"},
        {"a trickle",
         [](LoopbackHttp& server, const std::string& path, const std::string& text, size_t) {
             server.PutTrickle(path, text, 2);
         },
         "state 17\n"},
        {"a body that never ends",
         [](LoopbackHttp& server, const std::string& path, const std::string&, size_t) {
             server.PutEndless(path, std::string(4096, 'x'));
         },
         "state 18\n"},
        {"a body cut short of its length",
         [](LoopbackHttp& server, const std::string& path, const std::string& text, size_t twelve) {
             server.PutCut(path, text, twelve);
         },
         "state 17\n"},
    };
    // The normal limit is NET_TRANSFER_SECONDS; two seconds keep the slow cases short. Both
    // settings are put back after the loop.
    NetSetTransferLimit(2);
    SetDownloadWait(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case before this one ended with a good import. With its set still in place the fetch
        // would find nothing new and never ask for the bad body.
        std::filesystem::remove("Levels/_WCastle.qzt");
        std::filesystem::remove("Levels/_WCastle.txt");
        LoopbackHttp server;
        server.Put(std::string(kWeb) + "Index.txt", "\"Castle.txt\" 3\r\n");
        c.serve(server, path, text, twelve);
        setenv("QUANDRELIX_DOWNLOAD_URL", server.Url(kWeb).c_str(), 1);
        std::string output;
        EXPECT_EQ(Run({"fetch"}, output), 1) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
        EXPECT_NE(output.find("new sets 0\n"), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists("Levels/_WCastle.qzt"));

        // The next download fetches the set again and imports it whole.
        server.Put(path, text);
        // The server is the same one, now with the full text under the same path, so the variable
        // must stay set until this run is over.
        EXPECT_EQ(Run({"fetch"}, output), 0) << output;
        EXPECT_NE(output.find("new sets 1\n"), std::string::npos) << output;
        unsetenv("QUANDRELIX_DOWNLOAD_URL");
        EXPECT_EQ(Run({"info", "Levels/_WCastle.qzt"}, output), 0);
        EXPECT_NE(output.find("levels 24\n"), std::string::npos) << output;
    }
    SetDownloadWait(RDOWNLOAD_WAIT_MS);
    NetSetTransferLimit(NET_TRANSFER_SECONDS);
}

// The fetch runs in a child killed at moments after the fetched text shows, while the set is
// imported: the set is there whole or not at all, and the next fetch leaves it whole.
TEST_F(LevelWebToolTest, AFetchKilledWhileItImportsLeavesNoSetOrAWholeOne)
{
    const std::string path = std::string(kWeb) + "Castle.txt";
    LoopbackHttp server;
    server.Put(std::string(kWeb) + "Index.txt", "\"Castle.txt\" 3\r\n");
    server.Put(path, Read(std::string(QX_SOURCE_DIR) + "/tools/levels/_0.txt"));
    setenv("QUANDRELIX_DOWNLOAD_URL", server.Url(kWeb).c_str(), 1);
    SetDownloadWait(1);
    // Milliseconds between seeing the text file and the kill, spread so that the kill lands at
    // different points of the import.
    for (int delay : {0, 1, 3, 10, 30, 50, 100})
    {
        SCOPED_TRACE(delay);
        std::filesystem::remove("Levels/_WCastle.qzt");
        std::filesystem::remove("Levels/_WCastle.txt");
        // The child inherits the variable, the short wait and the working folder, so all three
        // must be set before the fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            if (!freopen("/dev/null", "w", stdout))
                _exit(2);
            // Leaves with _exit so that the child does not run the exit handlers and destructors
            // of the test program it was copied from.
            _exit(RunFetchCommand({}));
        }
        int status = 0;
        bool ended = false;
        // A child forked beside the server's thread can stall on a lock that thread held at
        // the fork: after a minute it is killed wherever it stands, which the checks below
        // take as well as any other moment.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // The text file marks the moment the download is done and the import can begin. The loop
        // also ends when the child has finished by itself, for which waitpid returns its id
        // instead of 0.
        while (!std::filesystem::exists("Levels/_WCastle.txt") && !ended && std::chrono::steady_clock::now() < giveUp)
        {
            ended = waitpid(child, &status, WNOHANG) == child;
            usleep(100);
        }
        // A child that has ended was already reaped in the loop, and its id must not be signalled
        // again. Otherwise the second waitpid makes sure the child is gone before the files are
        // looked at.
        if (!ended)
        {
            usleep(delay * 1000);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        const bool kept = std::filesystem::exists("Levels/_WCastle.qzt");
        // A set that exists must be whole: it loads, counts 24 levels, and no slot carries the
        // name "Level Name".
        if (kept)
        {
            cRToolLevelSet loaded;
            ASSERT_TRUE(LoadSetFromPath(*loaded, "Levels/_WCastle.qzt", false));
            ASSERT_EQ(loaded->LoadedLevelCount(), 24);
            for (int level = 0; level < 24; level++)
                EXPECT_STRNE(loaded->m_Slots[level].m_Name, "Level Name") << level;
        }

        // The next download fetches a set that is not there and imports it whole.
        std::string output;
        // The killed run may have left its text file behind. That must not pass for a set, so
        // without the .qzt the fetch has to report one new set.
        EXPECT_EQ(Run({"fetch"}, output), 0) << output;
        EXPECT_NE(output.find(kept ? "new sets 0\n" : "new sets 1\n"), std::string::npos) << output;
        EXPECT_EQ(Run({"info", "Levels/_WCastle.qzt"}, output), 0) << output;
        EXPECT_NE(output.find("levels 24\n"), std::string::npos) << output;
    }
    SetDownloadWait(RDOWNLOAD_WAIT_MS);
    unsetenv("QUANDRELIX_DOWNLOAD_URL");
}

TEST_F(LevelWebToolTest, FetchWithoutAServerFails)
{
    // The failed connection ends in state 17, the same state as a broken transfer.
    setenv("QUANDRELIX_DOWNLOAD_URL", LoopbackHttp::ClosedUrl(kWeb).c_str(), 1);
    SetDownloadWait(1);
    std::string output;
    EXPECT_EQ(Run({"fetch"}, output), 1);
    SetDownloadWait(RDOWNLOAD_WAIT_MS);
    unsetenv("QUANDRELIX_DOWNLOAD_URL");
    EXPECT_NE(output.find("state 17\n"), std::string::npos) << output;
}

TEST_F(LevelWebToolTest, PublishMailsTheSet)
{
    struct cCase
    {
        int m_Exit;
        const char* m_Said;
    } cases[] = {{0, "mail sent\n"}, {3, "mail failed\n"}, {-1, "mail failed\n"}};
    // The command returns 0 even when the mail program fails. Only the printed line tells the
    // outcomes apart, and the text file is written in each case.
    for (const cCase& c : cases)
    {
        FakeMailProgram program(c.m_Exit);
        std::string output;
        EXPECT_EQ(Run({"publish", "_0"}, output), 0) << c.m_Exit;
        EXPECT_NE(output.find(c.m_Said), std::string::npos) << c.m_Exit << ": " << output;
        EXPECT_TRUE(std::filesystem::exists("_0.txt"));
        if (c.m_Exit == 0)
        {
            std::vector<std::string> arguments = program.Arguments();
            // An assert, because the lines below index up to 5 and would read past the end of a
            // shorter list.
            ASSERT_EQ(arguments.size(), 7u);
            EXPECT_EQ(arguments[1], "Quandrelix 2 Level Set \"_0\"");
            EXPECT_EQ(arguments[4], "--attach");
            // The path is absolute, so it does not depend on the folder the mail program works in.
            EXPECT_EQ(arguments[5], std::filesystem::absolute("_0.txt").string());
        }
    }
}
