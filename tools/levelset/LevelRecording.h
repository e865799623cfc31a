#pragma once
// A recorded run of a level: one "TICK EVENT" a line, ticks counted from the level's first
// tick of waiting for an action. Events: "point X Y" (the pointer on the 640 x 480 virtual
// screen), "square X Y" (the pointer on that square's centre), "down" or "up" with "left",
// "right" or "middle", and "key CODE down" or "key CODE up" (the input layer's key codes).
// Blank lines and lines starting with '#' are skipped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define RRECORD_POINT 0
#define RRECORD_SQUARE 1
#define RRECORD_BUTTON 2
#define RRECORD_KEY 3

#define RRECORD_TICK_MAX 100000000
#define RRECORD_EVENTS_MAX 1000000

struct cRRecordedEvent
{
    int32_t m_Tick;
    int32_t m_Kind;     // RRECORD_...
    float m_X, m_Y;     // point: the virtual screen; square: the grid square
    int32_t m_Code;     // button 0 left, 1 right, 2 middle; or the key code
    bool m_Down;
};

// Reads a recording's text; false, with the line and the reason in error, at the first
// line that does not read or a tick before the one above it.
bool ReadRecording(const char* text, size_t size, std::vector<cRRecordedEvent>& events, std::string& error);
// The line of an event, without its line end.
std::string RecordingLine(const cRRecordedEvent& event);
