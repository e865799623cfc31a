// Typed text as the system hands it to the game: the system's text events, any bytes a
// keyboard layout or an input method can send (a character's bytes split between two
// events among them), read by the keyboard between the events as the game reads once a
// tick. The input is a list of steps: a byte below 0x80 pushes an event of that many of the
// next bytes (at most an event's room), any other reads the text into a buffer of
// (byte & 0x7F) + 1 bytes. Every read is zero-terminated, holds at most the buffer's room,
// gives its length, and holds only printable characters; all reads together are the
// events' printable characters in the order they came, but for those that came while the
// waiting text was full.
#include "platform/input/Input.h"
#include "tests/fuzz/FuzzSupport.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

// What the keyboard keeps between two reads.
#define FUZZ_TEXT_WAITING (4 * INPUT_TEXT_MAX)

namespace
{
    cInputDevice* gKeyboard;

    // Reads the waiting text into a buffer of that size and checks it against what should
    // be waiting.
    void Read(int size, std::deque<char>& waiting)
    {
        std::string buffer(size_t(size) + 16, '\x7f');
        int count = -1;
        FUZZ_CHECK(InputGetText(gKeyboard, buffer.data(), size, &count) == INPUT_OK);
        FUZZ_CHECK(count >= 0 && count < size && buffer[size_t(count)] == 0 && strlen(buffer.c_str()) == size_t(count));
        for (size_t at = size_t(size); at < buffer.size(); at++)
            FUZZ_CHECK(buffer[at] == '\x7f');
        for (int at = 0; at < count; at++)
        {
            FUZZ_CHECK(!waiting.empty() && buffer[size_t(at)] == waiting.front());
            waiting.pop_front();
        }
        // A read takes all that waits when its buffer has the room.
        FUZZ_CHECK(count == size - 1 || waiting.empty());
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    InputUseFake(nullptr);
    if (InputStart() != INPUT_OK || InputCreateKeyboard(&gKeyboard) != INPUT_OK ||
        InputSetCooperativeLevel(gKeyboard, nullptr, INPUT_COOP_NONEXCLUSIVE | INPUT_COOP_BACKGROUND) != INPUT_OK ||
        InputAcquire(gKeyboard) != INPUT_OK)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Nothing from the last input waits.
    char drain[INPUT_TEXT_MAX];
    for (int n = 0; n < FUZZ_TEXT_WAITING; n++)
        if (InputGetText(gKeyboard, drain, sizeof drain, nullptr) != INPUT_OK || !drain[0])
            break;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    std::deque<char> waiting;
    for (size_t at = 0; at < size;)
    {
        const uint8_t step = data[at++];
        if (step & 0x80)
        {
            Read((step & 0x7F) + 1, waiting);
            continue;
        }
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        const size_t length = std::min<size_t>({size_t(step), size - at, sizeof event.text.text - 1});
        memcpy(event.text.text, data + at, length);
        at += length;
        FUZZ_CHECK(SDL_PushEvent(&event) >= 0);
        for (size_t c = 0; c < length && event.text.text[c]; c++)
        {
            const uint8_t typed = uint8_t(event.text.text[c]);
            if (typed >= 32 && typed <= 126 && waiting.size() < FUZZ_TEXT_WAITING)
                waiting.push_back(char(typed));
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    while (!waiting.empty())
        Read(INPUT_TEXT_MAX, waiting);
    Read(INPUT_TEXT_MAX, waiting);
    return 0;
}
