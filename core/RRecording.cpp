/*
 * Turns the text of a recorded run into a list of events, and one event back into its line.
 * ReadRecording cuts the text into lines, reads the tick and the event's word, and lets ReadEvent
 * fill the fields that kind of event uses. The small readers share a position in the line that
 * NextWord moves on, so words must be taken from left to right. A line that does not fit its form
 * exactly stops the reading instead of being repaired.
 */
#include "core/RRecording.h"

#include "shell/RString.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    // The index here is the m_Code of a button event: ReadEvent stores it and RecordingLine looks
    // it up, so the order is part of the format.
    const char* const kButtons[3] = {"left", "right", "middle"};

    // The word at a position of the line, and the position after it.
    std::string NextWord(const std::string& line, size_t& at)
    {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            at++;
        // At the line's end start equals the size, and substr then gives an empty word. Callers
        // take that as "no more words".
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            at++;
        return line.substr(start, at - start);
    }

    // The rest of the line after one separating blank: a text may hold blanks of its own,
    // but no control character (a tab or a stray carriage return would not be written back
    // as it was read, and no label holds one).
    bool RestOfLine(const std::string& line, size_t at, std::string& text)
    {
        // Only one blank is skipped, so a second one belongs to the text. The check keeps the
        // position from passing the size, where substr would throw.
        if (at < line.size())
            at++;
        text = line.substr(at);
        for (char c : text)
            if ((unsigned char)c < ' ' || c == '\x7f')
                return false;
        return !text.empty() && text.size() <= RRECORD_TEXT_MAX;
    }

    // Takes a whole word as a decimal number within low and high, and writes value only on
    // success. An empty word needs its own test because strtol would read it as 0. The sign and
    // blank tests are there because strtol skips both: a tick of "++5" arrives here as "+5" and is
    // refused.
    bool ReadInt(const std::string& word, long low, long high, int32_t& value)
    {
        if (word.empty() || word[0] == '+' || word[0] == ' ')
            return false;
        // strtol sets errno on overflow but does not clear it, so an old error would otherwise
        // refuse a good number.
        errno = 0;
        char* end = nullptr;
        long n = strtol(word.c_str(), &end, 10);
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
        // strtof also reads words such as "inf" and "nan", which isfinite refuses. The bound keeps
        // a square's numbers well inside an int when RecordingLine casts them.
        if (errno || *end || !std::isfinite(f) || f < -100000.0f || f > 100000.0f)
            return false;
        value = f;
        return true;
    }

    // A frame is written only into the working folder, under a plain name with a picture's
    // ending, so no shot can take the name of one of the game's own files.
    bool PlainPictureName(const std::string& name)
    {
        if (name.empty() || name[0] == '.')
            return false;
        for (char c : name)
            if (c == '/' || c == '\\' || c == ':' || (unsigned char)c < ' ')
                return false;
        // A name needs more than four characters: "a.bmp" has five, so its ending starts at index
        // 1.
        const char* ending = name.size() > 4 ? name.c_str() + name.size() - 4 : "";
        return Rstriequal(ending, ".bmp") || Rstriequal(ending, ".png");
    }

    // The words that follow the event's own, and nothing after them.
    bool Words(const std::string& line, size_t at, std::string* words, int count)
    {
        // The position is a copy, so the caller's does not move. A count of 0 asks that nothing
        // follows, which is how "end" and "wait turn" are checked.
        for (int i = 0; i < count; i++)
        {
            words[i] = NextWord(line, at);
            if (words[i].empty())
                return false;
        }
        return NextWord(line, at).empty();
    }

    // Picks the kind by its word and parses straight into event. On false the event may be half
    // filled, so the caller must drop it.
    bool ReadEvent(const std::string& what, const std::string& line, size_t at, cRRecordedEvent& event)
    {
        std::string w[2];
        if (what == "point" || what == "square")
        {
            event.m_Kind = what == "point" ? RRECORD_POINT : RRECORD_SQUARE;
            return Words(line, at, w, 2) && ReadFloat(w[0], event.m_X) && ReadFloat(w[1], event.m_Y);
        }
        if (what == "down" || what == "up")
        {
            event.m_Kind = RRECORD_BUTTON;
            event.m_Down = what == "down";
            if (!Words(line, at, w, 1))
                return false;
            for (int b = 0; b < 3; b++)
                if (w[0] == kButtons[b])
                {
                    event.m_Code = b;
                    return true;
                }
            return false;
        }
        if (what == "key")
        {
            event.m_Kind = RRECORD_KEY;
            if (!Words(line, at, w, 2) || (w[1] != "down" && w[1] != "up"))
                return false;
            event.m_Down = w[1] == "down";
            return ReadInt(w[0], 0, 255, event.m_Code);
        }
        if (what == "border")
        {
            event.m_Kind = RRECORD_BORDER;
            if (!RestOfLine(line, at, event.m_Text))
                return false;
            if (event.m_Text[0] != '#')
                return true;
            // "#208" becomes m_Code 208 with an empty text, and the empty text is what tells
            // RecordingLine to write the slot form. A caption starting with '#' therefore cannot
            // be named here.
            const bool slot = ReadInt(event.m_Text.substr(1), 0, 65535, event.m_Code);
            event.m_Text.clear();
            return slot;
        }
        if (what == "type")
        {
            event.m_Kind = RRECORD_TYPE;
            if (!RestOfLine(line, at, event.m_Text))
                return false;
            // Code and shift are thrown away: the call only proves that each character has a key,
            // so a text that cannot be typed fails at reading.
            int32_t code = 0;
            bool shift = false;
            for (char c : event.m_Text)
                if (!TypedKey(c, &code, &shift))
                    return false;
            return true;
        }
        if (what == "shot")
        {
            event.m_Kind = RRECORD_SHOT;
            if (!Words(line, at, w, 1) || !PlainPictureName(w[0]) || w[0].size() > RRECORD_TEXT_MAX)
                return false;
            event.m_Text = w[0];
            return true;
        }
        if (what == "end")
        {
            event.m_Kind = RRECORD_END;
            return Words(line, at, w, 0);
        }
        if (what == "wait")
        {
            const std::string on = NextWord(line, at);
            if (on == "screen")
            {
                event.m_Kind = RRECORD_WAIT_SCREEN;
                return Words(line, at, w, 1) && ReadInt(w[0], 0, 255, event.m_Code);
            }
            if (on == "border")
            {
                event.m_Kind = RRECORD_WAIT_BORDER;
                return RestOfLine(line, at, event.m_Text);
            }
            if (on == "turn")
            {
                event.m_Kind = RRECORD_WAIT_TURN;
                return Words(line, at, w, 0);
            }
        }
        return false;
    }
}

// Needs no zero at the end of text, since size bounds it. On failure events still holds those read
// before the bad line, so go by the return value. An empty text succeeds with no events.
bool ReadRecording(const char* text, size_t size, std::vector<cRRecordedEvent>& events, std::string& error,
                   int32_t* seed)
{
    events.clear();
    if (seed)
        *seed = 0;
    size_t at = 0;
    int lineNumber = 0;
    int64_t lastTick = 0;   // the earliest the next event can be
    while (at < size)
    {
        size_t end = at;
        while (end < size && text[end] != '\n')
            end++;
        lineNumber++;
        const std::string number = "line " + std::to_string(lineNumber);
        if (lineNumber > RRECORD_LINES_MAX)
        {
            error = number + ": too many lines";
            return false;
        }
        // A carriage return before the line end is not counted. Testing end > at first keeps an
        // empty line from looking at the byte before it.
        const size_t length = end > at && text[end - 1] == '\r' ? end - at - 1 : end - at;
        if (length > RRECORD_LINE_MAX)
        {
            error = number + ": longer than " + std::to_string(RRECORD_LINE_MAX) + " characters";
            return false;
        }
        std::string line(text + at, length);
        // For a last line without a line end this gives size + 1, which ends the loop.
        at = end + 1;
        size_t pos = 0;
        const std::string first = NextWord(line, pos);
        if (first.empty() || first[0] == '#')
            continue;
        if (first == "seed")
        {
            std::string w[1];
            int32_t value = 0;
            // Comments and blank lines may stand above the seed, but no event may. If several seed
            // lines come first, the last one counts.
            if (!events.empty() || !Words(line, pos, w, 1) || !ReadInt(w[0], 0, RRECORD_SEED_MAX, value))
            {
                error = number + ": not a seed before the events";
                return false;
            }
            if (seed)
                *seed = value;
            continue;
        }
        cRRecordedEvent event = {};
        event.m_Relative = first[0] == '+';
        const std::string what = NextWord(line, pos);
        // "+30" is read as 30 with m_Relative set; a bare "+" leaves an empty word and is refused.
        if (!ReadInt(event.m_Relative ? first.substr(1) : first, 0, RRECORD_TICK_MAX, event.m_Tick) ||
            !ReadEvent(what, line, pos, event))
        {
            error = number + ": not a recorded event";
            return false;
        }
        if (!event.m_Relative && event.m_Tick < lastTick)
        {
            error = number + ": the tick goes back";
            return false;
        }
        if (events.size() >= RRECORD_EVENTS_MAX)
        {
            error = number + ": too many events";
            return false;
        }
        // After "100" and "+20" the earliest next tick is 120, so "110" is refused and another
        // "120" is allowed. Checking the limit after each event keeps the sum small.
        lastTick = event.m_Relative ? lastTick + event.m_Tick : event.m_Tick;
        if (lastTick > RRECORD_TICK_MAX)
        {
            error = number + ": too late a tick";
            return false;
        }
        events.push_back(std::move(event));
    }
    return true;
}

std::string RecordingLine(const cRRecordedEvent& event)
{
    char tick[16];
    // The plus sign is written back, so a relative event stays relative when read again.
    snprintf(tick, sizeof tick, event.m_Relative ? "+%d" : "%d", event.m_Tick);
    char line[96];
    switch (event.m_Kind)
    {
    case RRECORD_POINT:
        snprintf(line, sizeof line, "%s point %.1f %.1f", tick, event.m_X, event.m_Y);
        return line;
    case RRECORD_SQUARE:
        snprintf(line, sizeof line, "%s square %d %d", tick, (int)event.m_X, (int)event.m_Y);
        return line;
    case RRECORD_BUTTON:
        snprintf(line, sizeof line, "%s %s %s", tick, event.m_Down ? "down" : "up",
                 kButtons[event.m_Code >= 0 && event.m_Code < 3 ? event.m_Code : 0]);
        return line;
    case RRECORD_KEY:
        snprintf(line, sizeof line, "%s key %d %s", tick, event.m_Code, event.m_Down ? "down" : "up");
        return line;
    case RRECORD_BORDER:
        // The texts are joined as strings because up to 255 characters would not fit the 96 of
        // line.
        if (event.m_Text.empty())
            return std::string(tick) + " border #" + std::to_string(event.m_Code);
        return std::string(tick) + " border " + event.m_Text;
    case RRECORD_TYPE:
        return std::string(tick) + " type " + event.m_Text;
    case RRECORD_SHOT:
        return std::string(tick) + " shot " + event.m_Text;
    case RRECORD_END:
        return std::string(tick) + " end";
    case RRECORD_WAIT_SCREEN:
        return std::string(tick) + " wait screen " + std::to_string(event.m_Code);
    case RRECORD_WAIT_BORDER:
        return std::string(tick) + " wait border " + event.m_Text;
    default:
        return std::string(tick) + " wait turn";
    }
}

// Finds the character in a row; its place there plus the row's first code is the key. 'n' is at
// place 6 of the row from 43, giving 49, and 'A' is at place 0 of the shifted row from 30, giving
// 30 with Shift. The outputs are untouched on false.
bool TypedKey(char c, int32_t* code, bool* shift)
{
    // Scan codes of the US layout's rows, unshifted and shifted, from the digits row down.
    static const struct
    {
        int32_t m_First;
        const char* m_Plain;
        const char* m_Shifted;
    } kRows[] = {
        {2, "1234567890-=", "!@#$%^&*()_+"},
        {16, "qwertyuiop[]", "QWERTYUIOP{}"},
        {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
        {57, " ", ""},
    };
    for (const auto& row : kRows)
    {
        const char* plain = strchr(row.m_Plain, c);
        // strchr also finds the closing zero of a string, so a zero character has to be ruled out
        // here.
        if (c && plain)
        {
            *code = row.m_First + (int32_t)(plain - row.m_Plain);
            *shift = false;
            return true;
        }
        const char* shifted = strchr(row.m_Shifted, c);
        if (c && shifted)
        {
            *code = row.m_First + (int32_t)(shifted - row.m_Shifted);
            *shift = true;
            return true;
        }
    }
    return false;
}
