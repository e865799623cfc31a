// The tool's download and mail: "fetch" against a loopback server, "publish" handing the
// set to a stand-in mail program.

#include "ToolTestSupport.h"

#include "level/RLevelDownload.h"
#include "tests/support/FakeMailProgram.h"
#include "tests/support/LoopbackHttp.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace
{
    const char kWeb[] = "/Quandrelix2/LevelsWeb/";

    std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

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
    server.Put(std::string(kWeb) + "Index.txt",
               "\"Castle.txt\" 3\r\n\"Moon.jpg\" 1\r\n\"../../Evil.txt\" 1\r\n\"../x.jpg\" 1\r\n");
    server.Put(std::string(kWeb) + "Castle.txt", Read(std::string(QX_SOURCE_DIR) + "/tools/levels/_0.txt"));
    server.Put(std::string(kWeb) + "Moon.jpg", "JPEG");
    setenv("QUANDRELIX_DOWNLOAD_URL", server.Url(kWeb).c_str(), 1);
    SetDownloadWait(1);
    std::set<std::string> before = Files();
    std::string output;
    int code = Run({"fetch"}, output);
    SetDownloadWait(RDOWNLOAD_WAIT_MS);
    unsetenv("QUANDRELIX_DOWNLOAD_URL");

    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("state 3\n"), std::string::npos) << output;
    EXPECT_NE(output.find("state 12\n"), std::string::npos) << output;
    EXPECT_NE(output.find("state 13\nnew sets 1\n"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists("Levels/_WCastle.qzt"));
    EXPECT_EQ(Read("Levels/Custom/Moon.jpg"), "JPEG");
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
    EXPECT_EQ(Run({"fetch"}, output), 0);
    SetDownloadWait(RDOWNLOAD_WAIT_MS);
    unsetenv("QUANDRELIX_DOWNLOAD_URL");
    EXPECT_NE(output.find("state 14\n"), std::string::npos) << output;
    EXPECT_NE(output.find("new sets 0\n"), std::string::npos) << output;
}

TEST_F(LevelWebToolTest, FetchWithoutAServerFails)
{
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
            ASSERT_EQ(arguments.size(), 7u);
            EXPECT_EQ(arguments[1], "Quandrelix 2 Level Set \"_0\"");
            EXPECT_EQ(arguments[4], "--attach");
            EXPECT_EQ(arguments[5], std::filesystem::absolute("_0.txt").string());
        }
    }
}
