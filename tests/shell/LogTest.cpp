/*
 * Compares, character for character, what the log printers produce and what reaches the file
 * behind them. Where only the text matters, a LogCapture opened first in the test takes the output
 * and hands it back. The tests of a closed log call RShellCloseDebugWindow and look at return
 * values and pointer hooks instead. The tests of the file itself open a log of their own under
 * /tmp, read it back and delete it.
 */
#include "shell/RLog.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Counts only the calls that pass true, so a call that hides the pointer would leave it
    // unchanged.
    int gShown = 0;
    int gReleased = 0;
    void CountShow(bool show) { gShown += show ? 1 : 0; }
    void CountRelease() { gReleased++; }
}

TEST(LogTest, PrintersAddTheirPrefixesAndBreaks)
{
    LogCapture log;
    RShellError("bad %d", 1);
    RShellWarning("odd %s", "thing");
    RShellPrint("plain %c", 'x');
    RShellLog("|%s|", "end");
    // Errors and warnings end their own line; RShellPrint and RShellLog add nothing, so "x" and
    // "|end|" share the last one.
    EXPECT_EQ(log.Text(), "***** ERROR ***** bad 1\n* WARNING * odd thing\nplain x|end|");
}

TEST(LogTest, TextWithPercentSignsIsWrittenAsData)
{
    LogCapture log;
    // In a format, %s and %n would each take an argument that is not there, so outside text goes
    // in as the argument of "%s".
    const char* fromAFile = "100% sure %s %n";
    RShellWarning("%s", fromAFile);
    RShellLog("%s", fromAFile);
    EXPECT_EQ(log.Text(), "* WARNING * 100% sure %s %n\n100% sure %s %n");
}

TEST(LogTest, LongLinesAreCutAtTheBuffer)
{
    LogCapture log;
    std::string longText(5000, 'a');
    // The return value is the length after the cut, not the 5,000 characters asked for as snprintf
    // would report.
    EXPECT_EQ(RShellLog("%s", longText.c_str()), RSHELL_LOG_BUFFER - 1);
    EXPECT_EQ(log.Text().size(), (size_t)RSHELL_LOG_BUFFER - 1);
}

TEST(LogTest, NothingIsWrittenWithoutTheDebugLog)
{
    RShellCloseDebugWindow();
    // The text is still formatted and counted: five characters, with nowhere to go.
    EXPECT_EQ(RShellLog("quiet"), 5);
}

TEST(LogTest, ErrorFreesThePointerEvenWithoutALog)
{
    RShellCloseDebugWindow();
    gShown = gReleased = 0;
    RShellSetErrorPointerHooks({CountShow, CountRelease});
    RShellError("no one is reading");
    RShellWarning("warnings leave the pointer alone");
    // The hooks outlive the test, so they are cleared before an error elsewhere can call them.
    RShellSetErrorPointerHooks({nullptr, nullptr});
    // One show comes from the error; a warning that touched the pointer would make it 2.
    EXPECT_EQ(gShown, 1);
    EXPECT_EQ(gReleased, 1);
}

TEST(LogTest, TheLastLinesSurviveAProgramThatDies)
{
    char pattern[] = "/tmp/qx-dying-log-XXXXXX";
    // mkstemp creates the file and writes its final name into pattern; the descriptor is not
    // needed.
    int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    // _exit flushes nothing: only what the printers wrote through reaches the file.
    EXPECT_EXIT(
        {
            RShellOpenDebugWindow(40, 40, 0, 0, pattern);
            RShellLog("start\n");
            RShellError("Cannot go on");
            _exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    // The statement above ran in a child process, so the parent reads the file after that child
    // has ended.
    std::ifstream in(pattern, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    unlink(pattern);
    EXPECT_EQ(text.str(), "start\n***** ERROR ***** Cannot go on\n");
}

TEST(LogTest, TheLogIsWrittenOnlyIntoARegularFileOfItsName)
{
    char pattern[] = "/tmp/qx-log-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    std::ofstream(folder + "/Players.dat") << "players";
    // Opening the link for writing would empty Players.dat, the file it points to.
    ASSERT_EQ(symlink((folder + "/Players.dat").c_str(), (folder + "/link.txt").c_str()), 0);
    ASSERT_EQ(mkfifo((folder + "/pipe.txt").c_str(), 0600), 0);
    std::ofstream(folder + "/plain.txt") << "an older log, longer than the new one";
    for (const char* name : {"link.txt", "pipe.txt", "plain.txt"})
    {
        // A pipe with no reader would hold the start: it is refused at once.
        RShellOpenDebugWindow(40, 40, 0, 0, (folder + "/" + name).c_str());
        RShellLog("written\n");
        RShellCloseDebugWindow();
    }
    auto read = [&](const char* name) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(read("Players.dat"), "players");
    // The older, longer text must be gone entirely, with no tail left after the new line.
    EXPECT_EQ(read("plain.txt"), "written\n");
    std::filesystem::remove_all(folder);
}
