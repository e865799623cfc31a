// A recorded run of a level as the level tool's player reads it: any text either reads
// into events in tick order, each of which writes back as a line that reads as the same
// event, or is refused with the line named.
#include "LevelRecording.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<cRRecordedEvent> events;
    std::string error;
    if (!ReadRecording(reinterpret_cast<const char*>(data), size, events, error))
    {
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
        return 0;
    }
    int32_t tick = 0;
    for (const cRRecordedEvent& event : events)
    {
        FUZZ_CHECK(event.m_Tick >= tick && event.m_Tick <= RRECORD_TICK_MAX);
        tick = event.m_Tick;
        FUZZ_CHECK(event.m_Kind >= RRECORD_POINT && event.m_Kind <= RRECORD_KEY);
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
    }
    return 0;
}
