#pragma once
// A recorded run: one "TICK EVENT" a line. TICK is a tick count, or "+N" for N ticks after the
// previous event (after a wait: after the tick it was met). An optional first line "seed N"
// keeps the count the random numbers were warmed up by. Events: "point X Y" (the pointer on
// the 640 x 480 virtual screen), "square X Y" (the pointer on the middle of that square's
// top), "down" or "up" with "left", "right" or "middle", "key CODE down" or "key CODE up"
// (the input layer's key codes), "border TEXT" (the pointer on the first shown border whose caption, caption
// before its first '>', or tooltip's first line is TEXT) or "border #SLOT" (the first shown
// border of that sprite slot), "type TEXT" (each character pressed and released as US keys
// make it), "shot FILE" (that tick's frame as a BMP in the working folder; FILE is a plain name
// ending in ".bmp" or ".png"), "end", and the
// waits "wait screen S", "wait border TEXT" and "wait turn". Blank lines and lines starting
// with '#' are skipped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define RRECORD_POINT 0
#define RRECORD_SQUARE 1
#define RRECORD_BUTTON 2
#define RRECORD_KEY 3
#define RRECORD_BORDER 4         // m_Text, or m_Code the sprite slot when m_Text is empty
#define RRECORD_TYPE 5
#define RRECORD_SHOT 6
#define RRECORD_END 7
#define RRECORD_WAIT_SCREEN 8    // m_Code the screen state
#define RRECORD_WAIT_BORDER 9
#define RRECORD_WAIT_TURN 10
#define RRECORD_KIND_COUNT 11

// A playback is a run of the game: it ends by this tick (four and a half hours at 60 ticks
// a second), whatever its lines ask for.
#define RRECORD_TICK_MAX 1000000
#define RRECORD_EVENTS_MAX 1000000
#define RRECORD_LINES_MAX 1000000   // blank and comment lines too
#define RRECORD_LINE_MAX 300        // characters of a line: its tick and words and a text
#define RRECORD_TEXT_MAX 255
// The most bytes a recording that reads can hold, each line with a CR LF.
#define RRECORD_FILE_MAX ((size_t)RRECORD_LINES_MAX * (RRECORD_LINE_MAX + 2))
#define RRECORD_SEED_MAX 999
#define RRECORD_WAIT_TICKS 3600     // a wait gives up after this many ticks
#define RRECORD_IDLE_TICKS 1800     // a playback ends this long after its last event
#define RRECORD_TYPE_GAP 4          // ticks between the presses and releases of typed keys

struct cRRecordedEvent
{
    int32_t m_Tick;
    int32_t m_Kind;     // RRECORD_...
    float m_X, m_Y;     // point: the virtual screen; square: the grid square
    int32_t m_Code;     // button 0 left, 1 right, 2 middle; the key code; the slot; the screen
    bool m_Down;
    bool m_Relative;    // m_Tick counts from the previous event
    std::string m_Text; // border, type, shot
};

// Reads a recording's text; false, with the line and the reason in error, at the first
// line that does not read, is too long or one too many, or a tick before the one above it. The seed, when asked for, is
// that of the "seed" line, 0 without one.
bool ReadRecording(const char* text, size_t size, std::vector<cRRecordedEvent>& events, std::string& error,
                   int32_t* seed = nullptr);
// The line of an event, without its line end.
std::string RecordingLine(const cRRecordedEvent& event);

// The key presses of a typed character on a US keyboard: its key code and whether Shift is
// held; false for a character no key makes.
bool TypedKey(char c, int32_t* code, bool* shift);
