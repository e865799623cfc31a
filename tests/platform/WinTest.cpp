/*
 * Drives the window layer through its public calls and checks messages, rectangles, cursor,
 * display modes, focus, message boxes, clipboard and lock files. Most tests run in a fixture that
 * starts the layer, empties its queue and skips the test when there is no display. Windows made
 * with Record as their handler add each dispatched message to gSeen, which the tests read after
 * Pump has emptied the queue. Some tests push events straight into SDL to play the display's part.
 * The signal test starts a process of its own, while the tests for wrapping, fitting and single
 * instances need no window.
 */
#include "platform/win/Win.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    struct cSeen
    {
        cWinWindow* m_Window;
        int m_Type;
        int m_Value;
    };
    // Global because Record gets only the window and the message, with no pointer to the test.
    // SetUp empties it, so the counts in a test start from zero.
    std::vector<cSeen> gSeen;

    void Record(cWinWindow* window, const cWinMessage& message)
    {
        gSeen.push_back({window, message.m_Type, message.m_Value});
    }

    class WinTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A skip in SetUp leaves out the test's body but not TearDown, so WinUnInit also runs
            // after a WinInit that failed.
            if (!WinInit())
                GTEST_SKIP() << "no display";
            // Makes message boxes answer by themselves, so no test waits for a click.
            WinSetHeadless(true);
            gSeen.clear();
            // Whatever SDL queued before the test (window events of earlier tests) is not ours.
            cWinMessage m;
            while (WinPeekMessage(&m))
            {
            }
        }
        void TearDown() override
        {
            WinUnInit();
        }
        // Dispatches every waiting message.
        void Pump()
        {
            cWinMessage m;
            // WinPeekMessage takes the message out of the queue, so the loop ends once nothing
            // waits, including whatever a handler posts meanwhile.
            while (WinPeekMessage(&m))
                WinDispatchMessage(m);
        }
    };
}

TEST_F(WinTest, PostedMessagesReachTheirOwnWindowInOrder)
{
    cWinWindow* a = WinCreateWindow("a", 0, 0, 64, 48, false, Record);
    cWinWindow* b = WinCreateWindow("b", 0, 0, 64, 48, false, Record);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The first window made is the main one, and making a second does not change that.
    EXPECT_EQ(WinMainWindow(), a);

    ASSERT_TRUE(WinPostMessage(a, WINMSG_SIZE, WINSIZE_MINIMISED));
    ASSERT_TRUE(WinPostMessage(b, WINMSG_WHEEL, -1));
    ASSERT_TRUE(WinPostMessage(a, WINMSG_BUTTONDOWN, WINBUTTON_MIDDLE));
    Pump();

    // Exactly the three posted: making the two windows must not bring Record any message of its
    // own. The checks below also show that the order is that of posting, not grouped by window.
    ASSERT_EQ(gSeen.size(), 3u);
    EXPECT_EQ(gSeen[0].m_Window, a);
    EXPECT_EQ(gSeen[0].m_Type, WINMSG_SIZE);
    EXPECT_EQ(gSeen[0].m_Value, WINSIZE_MINIMISED);
    EXPECT_EQ(gSeen[1].m_Window, b);
    EXPECT_EQ(gSeen[1].m_Value, -1);
    EXPECT_EQ(gSeen[2].m_Type, WINMSG_BUTTONDOWN);
    EXPECT_EQ(gSeen[2].m_Value, WINBUTTON_MIDDLE);
}

TEST_F(WinTest, QuitIsTakenButNeverDispatched)
{
    WinCreateWindow("a", 0, 0, 64, 48, false, Record);
    WinPostQuitMessage();
    // The wait only tells that something is there; the quit message must still be in the queue for
    // the peek that follows.
    EXPECT_TRUE(WinWaitMessage(0));
    cWinMessage m;
    ASSERT_TRUE(WinPeekMessage(&m));
    EXPECT_EQ(m.m_Type, WINMSG_QUIT);
    // A quit message belongs to no window, so dispatching it has no handler to call and gSeen
    // stays empty.
    EXPECT_EQ(m.m_Window, nullptr);
    WinDispatchMessage(m);
    EXPECT_TRUE(gSeen.empty());
}

// The display is asked for its events at most every few milliseconds, but what SDL holds
// already is taken at once: drained again and again, the queue still hands over each
// event pushed in between, and none twice.
TEST_F(WinTest, EventsSdlHoldsAreTakenAtOnceBetweenAsksOfTheDisplay)
{
    WinCreateWindow("a", 0, 0, 64, 48, false, Record);
    for (int round = 0; round < 50; round++)
    {
        SCOPED_TRACE(round);
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        // SDL_PushEvent returns 1 when the event was queued and 0 when a filter dropped it, so 1
        // is needed for the count below to mean anything.
        ASSERT_EQ(SDL_PushEvent(&quit), 1);
        cWinMessage m;
        int quits = 0;
        // Each comparison adds 0 or 1. A sum of 0 would mean the event was held back for a later
        // round, and 2 that it was handed over twice.
        while (WinPeekMessage(&m))
            quits += m.m_Type == WINMSG_QUIT;
        EXPECT_EQ(quits, 1);
    }
}

TEST_F(WinTest, MessagesForADestroyedWindowGoNowhere)
{
    cWinWindow* a = WinCreateWindow("a", 0, 0, 64, 48, false, Record);
    // Posted while the window still exists, so the message is already waiting when the window
    // goes. Destroying has to take it out of play, or the handler would be called for a window
    // that is gone.
    WinPostMessage(a, WINMSG_CLOSE, 0);
    WinDestroyWindow(a);
    Pump();
    EXPECT_TRUE(gSeen.empty());
    EXPECT_EQ(WinMainWindow(), nullptr);
}

TEST_F(WinTest, PostedQueueRefusesWhenFull)
{
    cWinWindow* a = WinCreateWindow("a", 0, 0, 64, 48, false, Record);
    // The values run from 1 to WIN_POSTED_MAX, so the last message accepted carries the maximum
    // itself. Finding it at the end of gSeen shows that the refused message neither took a place
    // nor pushed out an older one.
    for (int i = 0; i < WIN_POSTED_MAX; i++)
        ASSERT_TRUE(WinPostMessage(a, WINMSG_WHEEL, i + 1));
    EXPECT_FALSE(WinPostMessage(a, WINMSG_WHEEL, 99));
    Pump();
    ASSERT_EQ(gSeen.size(), static_cast<size_t>(WIN_POSTED_MAX));
    EXPECT_EQ(gSeen.back().m_Value, WIN_POSTED_MAX);
}

TEST_F(WinTest, WindowSlotsAreLimited)
{
    std::vector<cWinWindow*> made;
    for (int i = 0; i < WIN_WINDOW_MAX; i++)
    {
        made.push_back(WinCreateWindow("w", 0, 0, 32, 32, false, nullptr));
        ASSERT_NE(made.back(), nullptr);
    }
    EXPECT_EQ(WinCreateWindow("one too many", 0, 0, 32, 32, false, nullptr), nullptr);
    // Frees a slot between others in use, so the next window has to find the gap and not merely
    // follow the last one made.
    WinDestroyWindow(made[1]);
    EXPECT_NE(WinCreateWindow("reuses the slot", 0, 0, 32, 32, false, nullptr), nullptr);
}

TEST_F(WinTest, RectanglesFollowTheClientSizeAndFrame)
{
    cWinWindow* w = WinCreateWindow("rect", 30, 40, 640, 480, false, nullptr);
    ASSERT_NE(w, nullptr);
    // Starts as the wanted client area, 640 by 480. WinAdjustRect widens it to the outer size,
    // frame included, which must match what the window itself reports.
    cWinRect client, outer, adjusted = {0, 0, 640, 480};
    ASSERT_TRUE(WinGetClientRect(w, &client));
    EXPECT_EQ(client.m_Left, 0);
    EXPECT_EQ(client.m_Top, 0);
    EXPECT_EQ(client.m_Right, 640);
    EXPECT_EQ(client.m_Bottom, 480);

    ASSERT_TRUE(WinGetWindowRect(w, &outer));
    WinAdjustRect(w, &adjusted);
    EXPECT_EQ(outer.m_Left, 30);
    EXPECT_EQ(outer.m_Top, 40);
    EXPECT_EQ(outer.m_Right - outer.m_Left, adjusted.m_Right - adjusted.m_Left);
    EXPECT_EQ(outer.m_Bottom - outer.m_Top, adjusted.m_Bottom - adjusted.m_Top);

    // WinSetWindowPos takes outer sizes. Adding 160 and 120 to the outer size of a 640 by 480
    // client leaves the frame's share as it was, so the client becomes 800 by 600 whatever the
    // frame measures.
    ASSERT_TRUE(WinSetWindowPos(w, 5, 6, adjusted.m_Right - adjusted.m_Left + 160,
                                adjusted.m_Bottom - adjusted.m_Top + 120));
    ASSERT_TRUE(WinGetClientRect(w, &client));
    EXPECT_EQ(client.m_Right, 800);
    EXPECT_EQ(client.m_Bottom, 600);
    ASSERT_TRUE(WinGetWindowRect(w, &outer));
    EXPECT_EQ(outer.m_Left, 5);
    EXPECT_EQ(outer.m_Top, 6);

    EXPECT_FALSE(WinSetWindowPos(w, 0, 0, 0, 0));
}

TEST_F(WinTest, DestroyedOrNullWindowsReadAsNothing)
{
    // Filled with other values first, so the 0 read below shows that the failed call cleared the
    // rectangle and did not just leave it alone.
    cWinRect r = {1, 2, 3, 4};
    EXPECT_FALSE(WinGetWindowRect(nullptr, &r));
    EXPECT_EQ(r.m_Right, 0);
    EXPECT_FALSE(WinGetClientRect(nullptr, &r));
    EXPECT_FALSE(WinIsForeground(nullptr));
    EXPECT_FALSE(WinIsMinimised(nullptr));
    EXPECT_FALSE(WinSetWindowPos(nullptr, 0, 0, 10, 10));
}

TEST_F(WinTest, CursorCountRisesAndFalls)
{
    // The count starts at 0 (shown); each call moves it by one.
    const bool calls[] = {false, false, true, true, true};
    const int counts[] = {-1, -2, -1, 0, 1};
    // A bool takes one byte here, so sizeof gives the number of calls, 5.
    for (size_t i = 0; i < sizeof calls; i++)
        EXPECT_EQ(WinShowCursor(calls[i]), counts[i]) << "call " << i;
    // The calls end at 1; this one brings the count back to 0, where the test found it.
    WinShowCursor(false);
}

TEST_F(WinTest, CursorMovesWhereItIsPut)
{
    WinCreateWindow("cursor", 0, 0, 200, 200, true, nullptr);
    ASSERT_TRUE(WinSetCursorPos(50, 60));
    int x, y;
    ASSERT_TRUE(WinGetCursorPos(&x, &y));
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    cWinRect clip = {10, 10, 100, 100};
    EXPECT_TRUE(WinClipCursor(&clip));
    // A null rectangle lifts the clip.
    EXPECT_TRUE(WinClipCursor(nullptr));
}

// The hidden pointer's clip holds the cursor 32 pixels inside the window; a cursor put
// above it while the clip stands (a warp, an absolute device) and put there once more after
// the clip is gone reads back where it is, not at the clip's edge.
TEST_F(WinTest, AReleasedClipLeavesNoEdgeInTheCursorsPosition)
{
    ASSERT_NE(WinCreateWindow("clip", 0, 0, 200, 200, true, nullptr), nullptr);
    // The display's answers come in their own time.
    auto settle = [this] {
        // Twenty rounds of 15 ms make at least 300 ms, with the queue emptied in each, so that
        // answers arriving late are taken in before the next step.
        for (int i = 0; i < 20; i++)
        {
            Pump();
            SDL_Delay(15);
        }
    };
    ASSERT_TRUE(WinSetCursorPos(100, 100));
    settle();
    // The window is 200 pixels wide and high, so 32 pixels off each side leave 32 to 168.
    cWinRect clip = {32, 32, 168, 168};
    ASSERT_TRUE(WinClipCursor(&clip));
    // 18 lies above the clip's top edge at 32 while 100 is well inside from left to right, so only
    // the top edge can come into play. A position still held to the old clip would read 32 at the
    // end.
    ASSERT_TRUE(WinSetCursorPos(100, 18));
    settle();
    ASSERT_TRUE(WinClipCursor(nullptr));
    settle();
    ASSERT_TRUE(WinSetCursorPos(100, 18));
    settle();
    int x = 0, y = 0;
    ASSERT_TRUE(WinGetCursorPos(&x, &y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 18);
}

TEST_F(WinTest, DisplayModesEndAndTheDesktopIsOneOfThem)
{
    cWinDisplayMode desktop, m;
    ASSERT_TRUE(WinGetDesktopMode(&desktop));
    EXPECT_GT(desktop.m_Width, 0);
    bool found = false;
    int count = 0;
    // The modes are numbered from 0 and the first refusal marks the end, so count ends as the
    // number of modes. A negative number is refused as well.
    while (WinEnumDisplayMode(count, &m))
    {
        found |= m.m_Width == desktop.m_Width && m.m_Height == desktop.m_Height;
        count++;
    }
    EXPECT_GT(count, 0);
    EXPECT_TRUE(found);
    EXPECT_FALSE(WinEnumDisplayMode(-1, &m));
    cWinRect r;
    ASSERT_TRUE(WinGetDesktopRect(&r));
    EXPECT_EQ(r.m_Right - r.m_Left, desktop.m_Width);
}

// Each time the window takes the focus counts, also when it is gone again before anybody
// looks at WinIsForeground.
TEST_F(WinTest, FocusGainsAreCountedPerWindow)
{
    cWinWindow* a = WinCreateWindow("focus a", 0, 0, 64, 48, false, Record);
    cWinWindow* b = WinCreateWindow("focus b", 0, 0, 64, 48, false, Record);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The events pushed below need SDL's own window number, which is looked up by title. SDL gives
    // out 0 to no window, so 0 can stand for "not found".
    Uint32 idA = 0;
    for (Uint32 id = 1; id < 1000 && !idA; id++)
        if (SDL_Window* w = SDL_GetWindowFromID(id); w && strcmp(SDL_GetWindowTitle(w), "focus a") == 0)
            idA = id;
    ASSERT_NE(idA, 0u);
    // Takes in the focus events that making the windows may have caused, so that they fall before
    // the two starting counts and not into the difference.
    Pump();
    const int before = WinFocusGains(a);
    const int beforeB = WinFocusGains(b);
    // Two gains, each followed by a loss, all queued before the next Pump. The window ends without
    // the focus, yet its count must rise by 2 while the other window's count stays put.
    for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                        SDL_WINDOWEVENT_FOCUS_LOST})
    {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = idA;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    Pump();
    EXPECT_EQ(WinFocusGains(a) - before, 2);
    EXPECT_EQ(WinFocusGains(b), beforeB);
    EXPECT_EQ(WinFocusGains(nullptr), 0);
}

// SDL falls back on a driver that shows nothing when the display refuses the connection
// (a busy X server does): its made-up modes are no display's.
TEST_F(WinTest, ADisplayThatCannotBeReachedIsNoDisplay)
{
    // The fixture has already connected, so the layer is shut down first; only a fresh WinInit
    // looks at the changed DISPLAY.
    WinUnInit();
    // Copied into a string, because the pointer getenv returns may no longer hold the old value
    // after setenv.
    const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    setenv("DISPLAY", ":4093", 1);
    const bool started = WinInit();
    const bool shown = WinHasDisplay();
    cWinDisplayMode mode;
    const bool modes = WinGetDesktopMode(&mode);
    WinUnInit();
    // An empty string here also stands for a variable that was not set, so it is removed again and
    // not set to nothing.
    if (display.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", display.c_str(), 1);
    EXPECT_FALSE(started);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(modes);
    EXPECT_EQ(WinCreateWindow("nowhere", 0, 0, 64, 48, false, nullptr), nullptr);
    // The display taken up again for the next test; a busy server that refuses it now is that
    // test's "no display", as it is for every test here.
    WinInit();
}

TEST_F(WinTest, HeadlessMessageBoxAnswersAtOnceAndPrints)
{
    ::testing::internal::CaptureStderr();
    WinMessageBox(nullptr, "Quandrelix 2 failed to start.", "ERROR", WINBOX_WARNING);
    std::string printed = ::testing::internal::GetCapturedStderr();
    // The title goes in brackets in front of the text, on the error stream. Searching for the
    // piece lets other output stand around it.
    EXPECT_NE(printed.find("[ERROR] Quandrelix 2 failed to start."), std::string::npos);
}

TEST_F(WinTest, ClipboardKeepsWhatWasPut)
{
    WinCreateWindow("clip", 0, 0, 32, 32, false, nullptr);
    ASSERT_TRUE(WinSetClipboardText("Level set\r\nline two"));
    char buffer[64];
    ASSERT_TRUE(WinGetClipboardText(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Level set\r\nline two");
    // Room for "Level" and the closing zero. A text too long for the buffer is cut and the call
    // still returns true, so the result alone does not tell a caller that something is missing.
    char small[6];
    ASSERT_TRUE(WinGetClipboardText(small, sizeof small));
    EXPECT_STREQ(small, "Level");
}

namespace
{
    // The processes whose parent is the one given.
    std::vector<pid_t> ChildrenOf(pid_t parent)
    {
        std::vector<pid_t> children;
        for (const auto& entry : std::filesystem::directory_iterator("/proc"))
        {
            const std::string name = entry.path().filename().string();
            // Only the entries of /proc whose names are all digits are processes.
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            // A process may end between the listing and this read. The line then stays empty, no
            // bracket is found in it and the entry is passed over.
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // "pid (command) state ppid ...": the command may hold blanks of its own.
            const size_t close = line.rfind(')');
            int ppid = 0;
            char state = 0;
            if (close != std::string::npos && sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
                ppid == parent)
                children.push_back((pid_t)std::stoi(name));
        }
        return children;
    }

    // The process's end, waited for a minute at most: -1 while it still runs.
    int EndOf(pid_t pid)
    {
        // The raw status from waitpid, to be read with macros such as WIFSIGNALED, not an exit
        // code. The call works only for children of this process, and a process reported here has
        // been reaped.
        int status = 0;
        for (int wait = 0; wait < 600; wait++)
        {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return status;
            usleep(100000);
        }
        return -1;
    }
}

// A player's log-out or `timeout` ends the game with SIGTERM, Ctrl+C in its terminal with
// SIGINT, while its message box is up: the game ends at once and the box's own process with it.
TEST(WinMessageBoxTest, ASignalEndsTheGameAndItsBoxWhileTheBoxIsUp)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    for (int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        // The box's process comes back to the test when the game is gone, to be waited for.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        // Empties the output buffers before the fork, so the child does not start with a copy of
        // text still to be written.
        fflush(nullptr);
        const pid_t game = fork();
        ASSERT_GE(game, 0);
        if (game == 0)
        {
            // _exit leaves without running the test program's own exit handlers in the child.
            // Codes 3 (no display) and 4 (the box came back) are both ordinary exits, so neither
            // can pass for an end by signal.
            if (!WinInit())
                _exit(3);
            // The box must really be shown: in headless mode it would answer at once and there
            // would be nothing to interrupt.
            WinSetHeadless(false);
            WinMessageBox(nullptr, "Built-in level set 5 is missing.", "ERROR", WINBOX_ERROR);
            _exit(4);
        }
        std::vector<pid_t> box;
        // The box runs as a child process of the game, so a first child of the game means that the
        // box has been started. The wait is a minute at most, in steps of 100 ms.
        for (int wait = 0; wait < 600 && box.empty(); wait++)
        {
            usleep(100000);
            box = ChildrenOf(game);
        }
        ASSERT_EQ(box.size(), 1u) << "no box shown";
        kill(game, signal);
        const int gameEnd = EndOf(game);
        // Waited for after the game, because the box becomes a child of this process only once its
        // own parent has gone.
        const int boxEnd = EndOf(box[0]);
        if (gameEnd < 0 || boxEnd < 0)
        {
            // Both are killed before either is waited for, since these waits have no time limit.
            // The game again comes first, so that the box has passed to this process by its turn.
            kill(box[0], SIGKILL);
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
            waitpid(box[0], nullptr, 0);
        }
        // Set back before the checks, as a failing ASSERT leaves the test at once.
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        ASSERT_GE(gameEnd, 0) << "the game goes on after the signal";
        // The game has to die of the signal itself. Catching it and leaving with an exit code
        // would not do, even if the box were closed properly.
        EXPECT_TRUE(WIFSIGNALED(gameEnd) && WTERMSIG(gameEnd) == signal) << gameEnd;
        EXPECT_GE(boxEnd, 0) << "the box goes on without the game";
    }
}

TEST(WinMessageBoxTest, LongLinesBreakAtTheirLastSpace)
{
    // A line may fill the columns exactly: "three four" has 10 characters, so it stays whole at 10
    // columns and is broken at 9. A word longer than the columns is not split but runs on to the
    // next space, and line breaks already in the text start the count anew.
    struct Case
    {
        const char* text;
        int columns;
        const char* wrapped;
    } cases[] = {
        {"short", 10, "short"},
        {"one two three four", 10, "one two\nthree four"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"first line\nsecond line here", 11, "first line\nsecond line\nhere"},
        {"unbreakablewordhere and more", 8, "unbreakablewordhere\nand more"},
        {"exactly ten", 11, "exactly ten"},
        {"", 5, ""},
    };
    for (const Case& c : cases)
    {
        char out[64];
        WinWrapBoxText(c.text, out, sizeof out, c.columns);
        EXPECT_STREQ(out, c.wrapped) << c.text;
    }
    // With 60 columns nothing needs wrapping, so only the buffer sets the limit: five letters and
    // the closing zero.
    char small[6];
    WinWrapBoxText("abcdefghij", small, sizeof small, 60);
    EXPECT_STREQ(small, "abcde");
    // Every line of the longest box the game shows fits.
    const char settings[] = "The settings and players could not be saved (Quandrelix2.cfg, Players.cfg): what changes "
                            "now is lost when the game ends. Check that the game's folder can be written to and that "
                            "the disk is not full.";
    // A buffer of the text's own size is enough, because a break takes the place of a space and
    // adds no character.
    char out[sizeof settings];
    WinWrapBoxText(settings, out, sizeof out, WIN_BOX_COLUMNS);
    for (const char* line = out; *line;)
    {
        const char* end = strchr(line, '\n');
        const size_t length = end ? size_t(end - line) : strlen(line);
        EXPECT_LE(length, size_t(WIN_BOX_COLUMNS)) << line;
        // Steps over the line break as well, except after the last line, where line then stands on
        // the closing zero and ends the loop.
        line += length + (end ? 1 : 0);
    }
}

TEST(WinSingleInstance, SecondClaimOfTheSameNameIsRefused)
{
    // The process number keeps test runs going on at the same time from claiming each other's
    // names.
    std::string name = "qx-test-" + std::to_string(getpid());
    EXPECT_TRUE(WinClaimSingleInstance(name.c_str()));
    // Refused although the same process holds the claim, so a program must claim its name only
    // once.
    EXPECT_FALSE(WinClaimSingleInstance(name.c_str()));
    std::string other = name + "-other";
    EXPECT_TRUE(WinClaimSingleInstance(other.c_str()));
    const char* dir = getenv("XDG_RUNTIME_DIR");
    std::string base = (dir && dir[0]) ? dir : "/tmp";
    // The lock files outlast the claims, so they are removed by hand. The path is put together
    // from the runtime folder or /tmp, the name and the user's number, and has to follow the
    // scheme WinClaimSingleInstance uses.
    unlink((base + "/" + name + "-" + std::to_string(getuid()) + ".lock").c_str());
    unlink((base + "/" + other + "-" + std::to_string(getuid()) + ".lock").c_str());
}

TEST_F(WinTest, ASecondStartBringsBackTheCopyThatHoldsTheLock)
{
    cWinWindow* window = WinCreateWindow("main", 0, 0, 64, 48, false, Record);
    ASSERT_NE(window, nullptr);
    const std::string path = std::filesystem::temp_directory_path() / ("qx-raise-" + std::to_string(getpid()) + ".lock");
    ASSERT_TRUE(WinClaimLockFile(path.c_str()));
    ASSERT_FALSE(WinClaimLockFile(path.c_str()));
    // This process holds the lock itself, so it plays both the second start and the running copy.
    // The request comes in through the queue as a restore message for the main window, which is
    // why a window must exist and Pump must run before gSeen is read.
    ASSERT_TRUE(WinRaiseLockHolder(path.c_str()));
    Pump();
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].m_Window, window);
    EXPECT_EQ(gSeen[0].m_Type, WINMSG_SIZE);
    EXPECT_EQ(gSeen[0].m_Value, WINSIZE_RESTORED);

    // A file that names no running copy of the game signals nobody.
    // Spawned, so that the other program runs before the file names it.
    pid_t other = 0;
    char sleep[] = "sleep", seconds[] = "30";
    char* arguments[] = {sleep, seconds, nullptr};
    ASSERT_EQ(posix_spawnp(&other, "sleep", nullptr, nullptr, arguments, environ), 0);
    const std::string named = path + ".other";
    // In turn: a process that is not the game, no number, nothing at all, the other program just
    // started, and this very process but without the line end. The last shows that a line not
    // fully written does not count as a name.
    for (const std::string& text : {std::string("1\n"), std::string("abc\n"), std::string(""),
                                    std::to_string(other) + "\n", std::to_string(getpid())})
    {
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the next line reads it.
        std::ofstream(named, std::ios::trunc) << text;
        EXPECT_FALSE(WinRaiseLockHolder(named.c_str())) << "'" << text << "'";
    }
    // Without the kill the wait below would last until the sleep's 30 seconds were over.
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    EXPECT_FALSE(WinRaiseLockHolder((path + ".missing").c_str()));
    Pump();
    // Still only the message from the real request: none of the refused files brought the window
    // up.
    EXPECT_EQ(gSeen.size(), 1u);
    unlink(named.c_str());
    unlink(path.c_str());
    WinDestroyWindow(window);
}

TEST(WinFitPicture, APictureKeepsItsProportionsCentredBetweenBars)
{
    // The tighter side sets the scale and the rest is split into two bars. For 800 by 600 in 1280
    // by 800 the height decides: the width is 800 * 800 / 600 = 1066, the bars are (1280 - 1066) /
    // 2 = 107, and the right edge is 107 + 1066 = 1173. In 1280 by 1024 the width decides: the
    // height is 960, with bars of 32. An area of no size gives an empty rectangle.
    const struct
    {
        int m_Width, m_Height, m_AreaWidth, m_AreaHeight;
        cWinRect m_Expected;
    } cases[] = {
        {800, 600, 1024, 768, {0, 0, 1024, 768}},       // the same proportions: all of it
        {800, 600, 1280, 800, {107, 0, 1173, 800}},     // 16:10: bars beside
        {800, 600, 1920, 1080, {240, 0, 1680, 1080}},   // 16:9
        {800, 600, 1280, 1024, {0, 32, 1280, 992}},     // 5:4: bars above and below
        {640, 480, 800, 600, {0, 0, 800, 600}},
        {1280, 1024, 1281, 1024, {0, 0, 1281, 1024}},   // a pixel off is no bar
        {800, 600, 0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const cWinRect r = WinFitPicture(c.m_Width, c.m_Height, c.m_AreaWidth, c.m_AreaHeight);
        SCOPED_TRACE(std::to_string(c.m_Width) + "x" + std::to_string(c.m_Height) + " in " +
                     std::to_string(c.m_AreaWidth) + "x" + std::to_string(c.m_AreaHeight));
        EXPECT_EQ(r.m_Left, c.m_Expected.m_Left);
        EXPECT_EQ(r.m_Top, c.m_Expected.m_Top);
        EXPECT_EQ(r.m_Right, c.m_Expected.m_Right);
        EXPECT_EQ(r.m_Bottom, c.m_Expected.m_Bottom);
    }
}
