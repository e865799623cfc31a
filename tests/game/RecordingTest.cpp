// The level tool's recordings: the events they hold, the lines that are refused, the lines
// the tool writes reading back as the same events, and the borders a hand-made line names.
#include "core/RBorder.h"
#include "core/RMainLoop.h"
#include "core/RRecording.h"
#include "game/RRecordedRun.h"
#include "shell/RInput.h"
#include "shell/RString.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Parses text that should be accepted and returns its events. A refusal is reported with its
    // reason but does not stop the caller, so callers check the number of events before indexing
    // them.
    std::vector<cRRecordedEvent> Read(const std::string& text, std::string* error = nullptr)
    {
        std::vector<cRRecordedEvent> events;
        std::string reason;
        EXPECT_TRUE(ReadRecording(text.data(), text.size(), events, reason)) << reason;
        if (error)
            *error = reason;
        return events;
    }

    // A playback file holding TEXT in a folder of its own, both gone with the object.
    class PlaybackFile
    {
    public:
        // Opening a run takes a path, so the text has to be on disk. The checks here are EXPECTs
        // because a fatal ASSERT cannot be used in a constructor, which is why the write is
        // guarded again by the null test. Binary mode keeps the line ends as given.
        explicit PlaybackFile(const char* text)
        {
            EXPECT_NE(mkdtemp(m_Folder), nullptr);
            m_Path = std::string(m_Folder) + "/run.rec";
            FILE* file = fopen(m_Path.c_str(), "wb");
            EXPECT_NE(file, nullptr);
            if (file)
            {
                fputs(text, file);
                fclose(file);
            }
        }
        ~PlaybackFile()
        {
            // The file goes first, since rmdir removes only an empty folder.
            std::remove(m_Path.c_str());
            rmdir(m_Folder);
        }
        const char* Path() const { return m_Path.c_str(); }

    private:
        // mkdtemp overwrites the six X's in place, so this must be a writable array, and the path
        // can be built only after that call.
        char m_Folder[32] = "/tmp/qx-recording-XXXXXX";
        std::string m_Path;
    };
}

TEST(RecordingTest, EveryKindOfEventReads)
{
    // Eight lines give six events: the comment and the line holding only a carriage return yield
    // nothing, and the carriage return after 40.5 is not part of the number. Two events may share
    // a tick, as at 5 and 9.
    const std::vector<cRRecordedEvent> events =
        Read("# a comment\n0 point 40 40.5\r\n\n3 square 2 0\n5 down left\n5 up middle\n9 key 22 down\n9 key 22 up\n");
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].m_Kind, RRECORD_POINT);
    EXPECT_FLOAT_EQ(events[0].m_X, 40.0f);
    EXPECT_FLOAT_EQ(events[0].m_Y, 40.5f);
    EXPECT_EQ(events[1].m_Kind, RRECORD_SQUARE);
    EXPECT_EQ(events[1].m_Tick, 3);
    EXPECT_EQ(events[2].m_Kind, RRECORD_BUTTON);
    EXPECT_TRUE(events[2].m_Down);
    // Buttons are stored as codes: left reads as 0, and middle, in the next event, as 2.
    EXPECT_EQ(events[2].m_Code, 0);
    EXPECT_EQ(events[3].m_Code, 2);
    EXPECT_FALSE(events[3].m_Down);
    EXPECT_EQ(events[4].m_Kind, RRECORD_KEY);
    EXPECT_EQ(events[4].m_Code, 22);
    EXPECT_FALSE(events[5].m_Down);
}

TEST(RecordingTest, LinesThatDoNotReadAreRefusedByNumber)
{
    // Each entry breaks one rule: a missing, extra or non-numeric value, a number out of range
    // such as key 256 or seed 1000, a doubled sign, a control or non-ASCII character in a text, or
    // a shot name that has a path, a leading dot or no image ending. Order counts too: a seed may
    // not follow an event, and in the last entry +1 after 9 makes 10, so 5 goes back. One carriage
    // return before the line end is dropped, but a second stays in the text and spoils it.
    const char* const bad[] = {
        "0 point 1",            "x point 1 2",     "0 wave 1 2",   "0 down thumb",  "0 key 256 down",
        "0 key 3 sideways",     "-1 down left",    "0 point a 2",  "0 point 1 nan", "0 down left extra words here",
        "5 down left\n4 up left",
        "0 border",             "0 border #x",     "0 border #-2", "0 type",        "0 type caf\xe9",
        "0 border Play\r\r",    "0 border Play\tGame", "0 border \r\r\n", "0 wait border Options\x01",
        "0 shot",               "0 shot ../up.bmp", "0 shot a/b.bmp", "0 shot .hidden", "0 shot a.bmp b.bmp",
        "0 shot Quandrelix2.dam", "0 shot Players.dat", "0 shot Quandrelix2.cfg", "0 shot frame", "0 shot .bmp",
        "0 shot a.bmp.txt",
        "0 end now",            "0 wait",          "0 wait screen", "0 wait screen x", "0 wait turn soon",
        "0 wait border",        "0 wait sky 1",    "+x end",       "++1 end",       "+-1 end",
        "seed 5 6",             "seed 1000",       "seed -1",      "0 end\nseed 3", "9 end\n+1 end\n5 end",
    };
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        std::vector<cRRecordedEvent> events;
        std::string error;
        EXPECT_FALSE(ReadRecording(text, strlen(text), events, error));
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with "line ".
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
    std::vector<cRRecordedEvent> events;
    std::string error;
    // Two good lines come before the bad one, which shows that lines are counted from 1 and that
    // the number is that of the refused line.
    const std::string text = "0 down left\n1 up left\n2 up sideways\n";
    EXPECT_FALSE(ReadRecording(text.data(), text.size(), events, error));
    EXPECT_EQ(error, "line 3: not a recorded event");
}

TEST(RecordingTest, WrittenLinesReadBackAsTheSameEvents)
{
    const cRRecordedEvent events[] = {
        {12, RRECORD_POINT, 320.5f, 17.0f, 0, false, false, {}},
        {13, RRECORD_BUTTON, 0.0f, 0.0f, 1, true, false, {}},
        {14, RRECORD_KEY, 0.0f, 0.0f, 22, false, false, {}},
    };
    for (const cRRecordedEvent& event : events)
    {
        // The written line goes through the same reader as a file. A line it refuses shows up with
        // the reader's reason, and the size check stops the test before an empty result is
        // indexed.
        const std::vector<cRRecordedEvent> again = Read(RecordingLine(event));
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].m_Tick, event.m_Tick);
        EXPECT_EQ(again[0].m_Kind, event.m_Kind);
        EXPECT_FLOAT_EQ(again[0].m_X, event.m_X);
        EXPECT_EQ(again[0].m_Code, event.m_Code);
        EXPECT_EQ(again[0].m_Down, event.m_Down);
    }
}

// The events a hand-made file uses: borders by text or slot, typing, frames, the end, the
// waits, and ticks counted from the previous event.
TEST(RecordingTest, HandMadeEventsReadWithTheirTexts)
{
    struct Case
    {
        const char* line;
        int32_t kind;
        bool relative;
        // For a relative line this is the offset as written, not the tick it works out to: "+20"
        // is kept as 20 with the relative flag set.
        int32_t tick;
        const char* text;
        int32_t code;
    };
    // A border is named either by text or, after #, by slot: "#98" leaves the text empty and puts
    // 98 in the code. Text runs to the end of the line with its spaces, so "Options >" keeps its
    // last character.
    const Case cases[] = {
        {"3 border Play Game", RRECORD_BORDER, false, 3, "Play Game", 0},
        {"+20 border #98", RRECORD_BORDER, true, 20, "", 98},
        {"+0 type Ann Lee!", RRECORD_TYPE, true, 0, "Ann Lee!", 0},
        {"7 shot title.bmp", RRECORD_SHOT, false, 7, "title.bmp", 0},
        {"+2 shot Frame.PNG", RRECORD_SHOT, true, 2, "Frame.PNG", 0},
        {"+1 end", RRECORD_END, true, 1, "", 0},
        {"0 wait screen 5", RRECORD_WAIT_SCREEN, false, 0, "", 5},
        {"+4 wait border Options >", RRECORD_WAIT_BORDER, true, 4, "Options >", 0},
        {"2 wait turn", RRECORD_WAIT_TURN, false, 2, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const std::vector<cRRecordedEvent> events = Read(c.line);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].m_Kind, c.kind);
        EXPECT_EQ(events[0].m_Relative, c.relative);
        EXPECT_EQ(events[0].m_Tick, c.tick);
        EXPECT_EQ(events[0].m_Text, c.text);
        EXPECT_EQ(events[0].m_Code, c.code);
        // Writing the event must give back the exact line, so a relative tick keeps its plus sign
        // and a slot its #.
        EXPECT_EQ(RecordingLine(events[0]), c.line);
    }
}

TEST(RecordingTest, TheSeedLineComesFirstAndIsZeroWithoutOne)
{
    const std::string seeded = "# made by hand\nseed 417\n0 end\n";
    const std::string plain = "0 end\n";
    std::vector<cRRecordedEvent> events;
    std::string error;
    // Starts at a value that neither read should leave behind, so both results must have been
    // written by the reader.
    int32_t seed = -1;
    ASSERT_TRUE(ReadRecording(seeded.data(), seeded.size(), events, error, &seed)) << error;
    EXPECT_EQ(seed, 417);
    // Neither the comment nor the seed line counts as an event.
    EXPECT_EQ(events.size(), 1u);
    ASSERT_TRUE(ReadRecording(plain.data(), plain.size(), events, error, &seed)) << error;
    // The variable still held 417 from the first read, so a recording without a seed line has to
    // set it to 0, not leave it alone.
    EXPECT_EQ(seed, 0);
}

// A relative tick moves the earliest tick on: an absolute one before it goes back.
TEST(RecordingTest, RelativeTicksCountOnFromTheEventBefore)
{
    std::vector<cRRecordedEvent> events;
    std::string error;
    // +5 after 10 makes 15, and an absolute 15 after it is accepted because equal ticks are in
    // order. With 14 instead, the third line is earlier than the second and is refused.
    const std::string fine = "10 end\n+5 end\n15 end\n";
    EXPECT_TRUE(ReadRecording(fine.data(), fine.size(), events, error)) << error;
    const std::string back = "10 end\n+5 end\n14 end\n";
    EXPECT_FALSE(ReadRecording(back.data(), back.size(), events, error));
    EXPECT_EQ(error, "line 3: the tick goes back");
}

// Typed characters are the US keys, with Shift where the layout needs it.
TEST(RecordingTest, TypedCharactersAreUsKeys)
{
    struct Case
    {
        char c;
        int32_t code;
        bool shift;
    };
    // Characters on the same key share a code and differ only in Shift: 'a' and 'A' are both 30,
    // '1' and '!' both 2, '/' and '?' both 53.
    const Case cases[] = {{'a', 30, false}, {'A', 30, true},  {'1', 2, false},  {'!', 2, true},  {'0', 11, false},
                          {' ', 57, false}, {'?', 53, true},  {'/', 53, false}, {'"', 40, true}, {'\\', 43, false},
                          {'~', 41, true},  {'=', 13, false}, {'P', 25, true},  {'m', 50, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(1, c.c));
        int32_t code = -1;
        // Starts as the opposite of the expected answer, so the case passes only if the call
        // writes the flag.
        bool shift = !c.shift;
        ASSERT_TRUE(TypedKey(c.c, &code, &shift));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(shift, c.shift);
    }
    int32_t code = 0;
    bool shift = false;
    // Tab and the zero character are no typed characters, so the call reports failure for them.
    EXPECT_FALSE(TypedKey('\t', &code, &shift));
    EXPECT_FALSE(TypedKey('\0', &code, &shift));
}

TEST(RecordingTest, AHandMadeBorderNameIsTheCaptionItsFirstLineOrTheTooltipsFirstLine)
{
    struct Case
    {
        const char* caption;
        const char* tooltip;
        const char* name;
        bool named;
    };
    // The > sign parts the lines of a caption or tooltip. "Do you want to leave>this level?"
    // answers to its first line or to the whole caption, but not to its second line. A match must
    // be complete: "Option" does not name "Options".
    const Case cases[] = {
        {"Options", "", "Options", true},
        {"Options", "", "Option", false},
        {"Do you want to leave>this level?", "", "Do you want to leave", true},
        {"Do you want to leave>this level?", "", "Do you want to leave>this level?", true},
        {"Do you want to leave>this level?", "", "this level?", false},
        {"Low", "Low Resolution Full Screen Mode>640x480", "Low Resolution Full Screen Mode", true},
        {"Low", "Low Resolution Full Screen Mode>640x480", "640x480", false},
        {"Low", "Toggle fullscreen mode", "Toggle fullscreen mode", true},
        {"Low", "Toggle fullscreen mode", "Toggle", false},
        // A border without a tooltip is not named by an empty one.
        {"Low", "", "", false},
    };
    // One border serves all the cases. Both texts are overwritten each time, so an empty tooltip
    // really replaces the one from the case before.
    auto border = std::make_unique<cRBorder>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.caption) + " / " + c.tooltip + " / " + c.name);
        Rstrlcpy(border->m_Text, sizeof border->m_Text, c.caption);
        Rstrlcpy(border->m_ToolTip.m_Text, sizeof border->m_ToolTip.m_Text, c.tooltip);
        EXPECT_EQ(RecordingNamesBorder(*border, c.name), c.named);
    }
}

// A playback's pointer is the recording's from its first tick, whatever the display's own
// pointer says: the middle of the screen until a line moves it.
TEST(RecordingTest, APlaybackPointsAtTheMiddleUntilALineMovesIt)
{
    // The key is at tick 0, the point at 0 + 2 = 2 and the end at 3. The loop stops after tick 2,
    // so the run is still going when the pointer is checked.
    PlaybackFile file("0 key 57 down\n+2 point 100 50\n+1 end\n");
    // The input slots are global, so they are reset before the run and again once it has been
    // destroyed at the end of the inner scope.
    RShellResetInputSlots();
    {
        cRRecordedRun run;
        ASSERT_TRUE(run.Open(file.Path(), nullptr));
        for (int tick = 0; tick < 3; tick++)
        {
            // Set again on every tick before the poll, so the expected position can only come from
            // the run overwriting it.
            gInputSlots[0].m_PointerX = 600.0f;   // where the display's pointer stands
            gInputSlots[0].m_PointerY = 20.0f;
            run.BeforePoll(tick);
            run.AfterPoll();
            // Ticks 0 and 1 show 320, 240, the middle of a 640 by 480 screen. The line at tick 2
            // already counts in its own tick.
            const float x = tick < 2 ? 320.0f : 100.0f, y = tick < 2 ? 240.0f : 50.0f;
            EXPECT_EQ(gInputSlots[0].m_PointerX, x) << tick;
            EXPECT_EQ(gInputSlots[0].m_PointerY, y) << tick;
        }
    }
    RShellResetInputSlots();
}

// A hand-made wait for a screen that never comes holds the run for its ticks, then gives up
// once, saying so, and ends the run as failed, which quits the game with exit code 1.
TEST(RecordingTest, AWaitNeverMetGivesUpAfterItsTicksAndFailsTheRun)
{
    PlaybackFile file("5 wait screen 99\n+1 end\n");
    LogCapture log;
    RShellResetInputSlots();
    // The quit flag is global and outlives the run, so it is cleared here for the later check to
    // mean something, and again at the end for the tests that follow.
    gMainLoop.m_Quit = false;
    {
        cRRecordedRun run;
        ASSERT_TRUE(run.Open(file.Path(), nullptr));
        // The wait begins at its own tick, 5, and lasts 3600 ticks: ticks 0 to 3604 must pass
        // without failure and 3605 is the one that gives up.
        const int32_t last = 5 + RRECORD_WAIT_TICKS;
        for (int32_t tick = 0; tick < last; tick++)
        {
            run.BeforePoll(tick);
            // Fatal, so that an early failure stops at its first tick instead of being reported
            // for thousands of them.
            ASSERT_FALSE(run.Failed()) << tick;
        }
        EXPECT_FALSE(gMainLoop.m_Quit);
        run.BeforePoll(last);
        EXPECT_TRUE(run.Failed());
        EXPECT_TRUE(run.Ended());
        EXPECT_TRUE(gMainLoop.m_Quit);
        EXPECT_EQ(log.Count("gave up on \"5 wait screen 99\" after 3600 ticks"), 1) << log.Text();
    }
    gMainLoop.m_Quit = false;
    RShellResetInputSlots();
}

// A recording is outside input: one that is no file, or longer than any that reads, is
// refused at once without being read, and so is a line too long or one too many.
TEST(RecordingTest, ARecordingIsReadOnlyFromAFileOfARecordingsSize)
{
    char folder[] = "/tmp/qx-recording-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/pipe.rec", huge = std::string(folder) + "/huge.rec";
    // Opening a pipe for reading normally blocks until something writes to it, so the refusal has
    // to come without such an open or this test would hang. /dev/zero, in the cases below, would
    // never reach an end.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    FILE* file = fopen(huge.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Stretches the empty file to one byte over the limit without writing any data.
    ASSERT_EQ(ftruncate(fileno(file), (off_t)RRECORD_FILE_MAX + 1), 0);
    fclose(file);
    const struct
    {
        std::string path;
        const char* error;
    } cases[] = {
        {"/dev/zero", "The recording /dev/zero is not a file"},
        {fifo, "is not a file"},
        {folder, "is not a file"},
        {huge, "is longer than a recording can be"},
        {std::string(folder) + "/missing.rec", "cannot be read"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // A new capture for each case, so the count of 1 covers this refusal alone.
        LogCapture log;
        cRRecordedRun run;
        EXPECT_FALSE(run.Open(c.path.c_str(), nullptr));
        EXPECT_FALSE(run.Playing());
        EXPECT_EQ(log.Count(c.error), 1) << log.Text();
    }
    std::remove(fifo.c_str());
    std::remove(huge.c_str());
    rmdir(folder);

    // The two characters of "# " and 298 x's make exactly 300, the longest line that reads. The
    // carriage return after it is not counted, while one more x makes 301 and is refused.
    const std::string longest = "# " + std::string(RRECORD_LINE_MAX - 2, 'x');
    const struct
    {
        std::string text;
        const char* error;   // "" when it reads
    } texts[] = {
        {longest + "\r\n0 end\n", ""},
        {longest + "x\n0 end\n", "line 1: longer than 300 characters"},
        {std::string(RRECORD_LINES_MAX - 1, '\n') + "0 end", ""},
        {std::string(RRECORD_LINES_MAX, '\n') + "0 end", "line 1000001: too many lines"},
    };
    for (const auto& t : texts)
    {
        std::vector<cRRecordedEvent> events;
        std::string error;
        // An empty expected message means the text should read, so its first character being zero
        // gives the expected result.
        EXPECT_EQ(ReadRecording(t.text.data(), t.text.size(), events, error), !t.error[0]) << error;
        EXPECT_EQ(error, t.error);
    }
}

// A playback is as long as a run of the game can be: no tick past the bound reads, and one
// whose typing pushes its last event past the bound ends there, failed, instead of running on.
TEST(RecordingTest, APlaybackEndsAtTheLongestRun)
{
    std::vector<cRRecordedEvent> events;
    std::string error;
    // The bound holds for the tick worked out, not just the number written: in the second text 0 +
    // 1000000 is still allowed, and the +1 after it makes 1000001.
    for (const char* text : {"0 point 1 1\n1000001 end\n", "0 point 1 1\n+1000000 point 2 2\n+1 end\n"})
    {
        EXPECT_FALSE(ReadRecording(text, strlen(text), events, error)) << text;
    }
    // By its written ticks this ends at 0 + 999999, inside the bound, so it reads. Only in
    // playback do the 100 typed characters take up ticks and push the end past 1000000.
    const std::string text = "0 type " + std::string(100, 'a') + "\n+" + std::to_string(RRECORD_TICK_MAX - 1) + " end\n";
    ASSERT_TRUE(ReadRecording(text.data(), text.size(), events, error)) << error;

    PlaybackFile file(text.c_str());
    LogCapture log;
    RShellResetInputSlots();
    gMainLoop.m_Quit = false;
    {
        cRRecordedRun run;
        ASSERT_TRUE(run.Open(file.Path(), nullptr));
        // The bound is inclusive: tick 1000000 still plays, and the run fails at the tick after
        // it.
        for (int32_t tick = 0; tick <= RRECORD_TICK_MAX; tick++)
        {
            run.BeforePoll(tick);
            ASSERT_FALSE(run.Failed()) << tick;
        }
        EXPECT_FALSE(gMainLoop.m_Quit);
        run.BeforePoll(RRECORD_TICK_MAX + 1);
        EXPECT_TRUE(run.Failed());
        EXPECT_TRUE(run.Ended());
        EXPECT_TRUE(gMainLoop.m_Quit);
        // The message names the bound, not the later tick at which the run was stopped.
        EXPECT_EQ(log.Count("ended at tick 1000000"), 1) << log.Text();
    }
    gMainLoop.m_Quit = false;
    RShellResetInputSlots();
}
