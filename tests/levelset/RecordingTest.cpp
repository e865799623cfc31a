// The level tool's recordings: the events they hold, the lines that are refused, and the
// lines the tool writes reading back as the same events.
#include "LevelRecording.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace
{
    // A refusal fails the test with its reason but still hands back the events read so far, so
    // callers check the count before they index.
    std::vector<cRRecordedEvent> Read(const std::string& text, std::string* error = nullptr)
    {
        std::vector<cRRecordedEvent> events;
        std::string reason;
        EXPECT_TRUE(ReadRecording(text.data(), text.size(), events, reason)) << reason;
        if (error)
            *error = reason;
        return events;
    }
}

TEST(RecordingTest, EveryKindOfEventReads)
{
    // The comment, the empty line and the carriage return leave no event, so eight lines give six
    // events. Two events may share a tick, as at 5 and 9.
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
    // A button is written as a word but held as a number: left is 0 and middle is 2.
    EXPECT_EQ(events[2].m_Code, 0);
    EXPECT_EQ(events[3].m_Code, 2);
    EXPECT_FALSE(events[3].m_Down);
    EXPECT_EQ(events[4].m_Kind, RRECORD_KEY);
    EXPECT_EQ(events[4].m_Code, 22);
    EXPECT_FALSE(events[5].m_Down);
}

TEST(RecordingTest, LinesThatDoNotReadAreRefusedByNumber)
{
    // Each entry breaks one rule. For example, "nan" is refused as a coordinate, a key code of 256
    // is too large, and the last entry steps back from tick 5 to tick 4.
    const char* const bad[] = {
        "0 point 1",            "x point 1 2",     "0 wave 1 2",   "0 down thumb",  "0 key 256 down",
        "0 key 3 sideways",     "-1 down left",    "0 point a 2",  "0 point 1 nan", "0 down left extra words here",
        "5 down left\n4 up left",
    };
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        std::vector<cRRecordedEvent> events;
        std::string error;
        EXPECT_FALSE(ReadRecording(text, strlen(text), events, error));
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the error begins with "line ".
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
    std::vector<cRRecordedEvent> events;
    std::string error;
    // Two good lines come first, which shows that lines are counted from 1 and that the number is
    // that of the bad one.
    const std::string text = "0 down left\n1 up left\n2 up sideways\n";
    EXPECT_FALSE(ReadRecording(text.data(), text.size(), events, error));
    EXPECT_EQ(error, "line 3: not a recorded event");
}

TEST(RecordingTest, WrittenLinesReadBackAsTheSameEvents)
{
    const cRRecordedEvent events[] = {
        {12, RRECORD_POINT, 320.5f, 17.0f, 0, false},
        {13, RRECORD_BUTTON, 0.0f, 0.0f, 1, true},
        {14, RRECORD_KEY, 0.0f, 0.0f, 22, false},
    };
    for (const cRRecordedEvent& event : events)
    {
        // Each line is read as a recording of its own, so a line from the middle of a recording
        // must stand without those before it.
        const std::vector<cRRecordedEvent> again = Read(RecordingLine(event));
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].m_Tick, event.m_Tick);
        EXPECT_EQ(again[0].m_Kind, event.m_Kind);
        EXPECT_FLOAT_EQ(again[0].m_X, event.m_X);
        EXPECT_EQ(again[0].m_Code, event.m_Code);
        EXPECT_EQ(again[0].m_Down, event.m_Down);
    }
}
