/*
 * Turns recorded input between text and events, one event per line: a tick, a word for what
 * happened, then its values. Reading cuts the text into lines and words, checks each number
 * against its range, and stops at the first bad line with its number in the error. Writing makes
 * one line without a line break, in the same words that the reader accepts.
 */
#include "LevelRecording.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    // The place of a name here is the button's m_Code, for reading and writing alike, so a new
    // order would change what recordings mean.
    const char* const kButtons[3] = {"left", "right", "middle"};

    // The words of one line, at most five.
    int SplitWords(const std::string& line, std::string words[5])
    {
        int count = 0;
        size_t at = 0;
        while (at < line.size())
        {
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
                at++;
            if (at >= line.size())
                break;
            size_t end = at;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t')
                end++;
            // A sixth word ends the split with 6, a count no event has. The first five words are
            // already stored, so a long # line is still known as a comment.
            if (count == 5)
                return 6;
            words[count++] = line.substr(at, end - at);
            at = end;
        }
        return count;
    }

    bool ReadInt(const std::string& word, long low, long high, int32_t& value)
    {
        if (word.empty())
            return false;
        // strtol sets errno on overflow but does not clear it on success, so an old error would
        // refuse a good number.
        errno = 0;
        char* end = nullptr;
        long n = strtol(word.c_str(), &end, 10);
        // The range is checked while the number is still a long, before it is narrowed. Trailing
        // characters refuse the word, as in "12x".
        if (errno || *end || n < low || n > high)
            return false;
        value = (int32_t)n;
        return true;
    }

    bool ReadFloat(const std::string& word, float& value)
    {
        if (word.empty())
            return false;
        errno = 0;
        char* end = nullptr;
        float f = strtof(word.c_str(), &end);
        // strtof also takes "nan" and "inf", which isfinite refuses.
        if (errno || *end || !std::isfinite(f) || f < -100000.0f || f > 100000.0f)
            return false;
        value = f;
        return true;
    }

    // The count includes the tick in w[0], so "120 down left" has 3 words and "120 key 65 up" has
    // 4.
    bool ReadEvent(const std::string* w, int count, cRRecordedEvent& event)
    {
        const std::string& what = w[1];
        if ((what == "point" || what == "square") && count == 4)
        {
            event.m_Kind = what == "point" ? RRECORD_POINT : RRECORD_SQUARE;
            return ReadFloat(w[2], event.m_X) && ReadFloat(w[3], event.m_Y);
        }
        if ((what == "down" || what == "up") && count == 3)
        {
            event.m_Kind = RRECORD_BUTTON;
            event.m_Down = what == "down";
            for (int b = 0; b < 3; b++)
                if (w[2] == kButtons[b])
                {
                    event.m_Code = b;
                    return true;
                }
            return false;
        }
        if (what == "key" && count == 4 && (w[3] == "down" || w[3] == "up"))
        {
            event.m_Kind = RRECORD_KEY;
            event.m_Down = w[3] == "down";
            return ReadInt(w[2], 0, 255, event.m_Code);
        }
        return false;
    }
}

// The text needs no terminating zero. On failure, events keeps those read before the bad line.
bool ReadRecording(const char* text, size_t size, std::vector<cRRecordedEvent>& events, std::string& error)
{
    events.clear();
    size_t at = 0;
    int lineNumber = 0;
    int32_t lastTick = 0;
    while (at < size)
    {
        size_t end = at;
        while (end < size && text[end] != '\n')
            end++;
        std::string line(text + at, end - at);
        // Steps over the line break; after a last line without one it lands past size, which ends
        // the loop.
        at = end + 1;
        lineNumber++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string words[5];
        const int count = SplitWords(line, words);
        if (count == 0 || words[0][0] == '#')
            continue;
        cRRecordedEvent event = {};
        if (count < 3 || count > 4 || !ReadInt(words[0], 0, RRECORD_TICK_MAX, event.m_Tick) ||
            !ReadEvent(words, count, event))
        {
            error = "line " + std::to_string(lineNumber) + ": not a recorded event";
            return false;
        }
        // Equal ticks pass, so several events can share one tick in file order.
        if (event.m_Tick < lastTick)
        {
            error = "line " + std::to_string(lineNumber) + ": the tick goes back";
            return false;
        }
        if (events.size() >= RRECORD_EVENTS_MAX)
        {
            error = "line " + std::to_string(lineNumber) + ": too many events";
            return false;
        }
        lastTick = event.m_Tick;
        events.push_back(event);
    }
    return true;
}

std::string RecordingLine(const cRRecordedEvent& event)
{
    char line[96];
    switch (event.m_Kind)
    {
    case RRECORD_POINT:
        snprintf(line, sizeof line, "%d point %.1f %.1f", event.m_Tick, event.m_X, event.m_Y);
        break;
    case RRECORD_SQUARE:
        // The cast drops the fraction, so 3.7 is written as 3.
        snprintf(line, sizeof line, "%d square %d %d", event.m_Tick, (int)event.m_X, (int)event.m_Y);
        break;
    case RRECORD_BUTTON:
        snprintf(line, sizeof line, "%d %s %s", event.m_Tick, event.m_Down ? "down" : "up",
                 kButtons[event.m_Code >= 0 && event.m_Code < 3 ? event.m_Code : 0]);
        break;
    default:
        snprintf(line, sizeof line, "%d key %d %s", event.m_Tick, event.m_Code, event.m_Down ? "down" : "up");
        break;
    }
    return line;
}
