// A recorded run as the game's playback and the level tool's player read it: any text either
// reads into events in tick order with a seed in range, each of which writes back as a line
// that reads as the same event, or is refused with the line named.
#include "core/RRecording.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<cRRecordedEvent> events;
    std::string error;
    int32_t seed = -1;
    if (!ReadRecording(reinterpret_cast<const char*>(data), size, events, error, &seed))
    {
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(seed >= 0 && seed <= RRECORD_SEED_MAX);
    int64_t tick = 0;
    for (const cRRecordedEvent& event : events)
    {
        FUZZ_CHECK(event.m_Tick >= 0 && event.m_Tick <= RRECORD_TICK_MAX);
        FUZZ_CHECK(event.m_Relative || event.m_Tick >= tick);
        tick = event.m_Relative ? tick + event.m_Tick : event.m_Tick;
        FUZZ_CHECK(tick <= RRECORD_TICK_MAX);
        FUZZ_CHECK(event.m_Kind >= RRECORD_POINT && event.m_Kind < RRECORD_KIND_COUNT);
        FUZZ_CHECK(event.m_Text.size() <= RRECORD_TEXT_MAX);
        if (event.m_Kind == RRECORD_SHOT)
            FUZZ_CHECK(event.m_Text.find('/') == std::string::npos && event.m_Text[0] != '.');
        if (event.m_Kind == RRECORD_BUTTON)
            FUZZ_CHECK(event.m_Code >= 0 && event.m_Code < 3);
        if (event.m_Kind == RRECORD_KEY)
            FUZZ_CHECK(event.m_Code >= 0 && event.m_Code < 256);
        if (event.m_Kind == RRECORD_SQUARE)
            continue;   // written as whole squares
        const std::string line = RecordingLine(event);
        std::vector<cRRecordedEvent> again;
        FUZZ_CHECK(ReadRecording(line.data(), line.size(), again, error) && again.size() == 1);
        FUZZ_CHECK(again[0].m_Kind == event.m_Kind && again[0].m_Tick == event.m_Tick);
        FUZZ_CHECK(again[0].m_Relative == event.m_Relative && again[0].m_Text == event.m_Text &&
                   again[0].m_Code == event.m_Code);
    }
    return 0;
}
