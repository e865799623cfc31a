#pragma once
// The game's clock: microseconds as 64-bit integers on the high-resolution counter,
// counted from the start of the main loop, and three slots that measure how often
// something happens (ticks and frames per second for the debug line).

#include <cstdint>

#define RTIMER_SLOTS 3
#define RTIMER_SAMPLES 20

// The counter the clock reads. A frequency of 0 means there is no high-resolution
// counter and the clock falls back on the runtime's wall time in milliseconds.
struct cRClockSource
{
    int64_t (*Counter)();
    int64_t (*Frequency)();
};

class cRTimer
{
public:
    cRTimer();

    void Start();                  // Now() counts from here; called once before the main loop
    int64_t Now() const;           // microseconds since Start()
    void Mark(int slot);
    int64_t Measure(int slot);     // duration since the slot's mark, recorded; returns it

    int64_t m_Marks[RTIMER_SLOTS];
    int64_t m_Start;
    int32_t m_SampleIndex[RTIMER_SLOTS];
    uint8_t m_Filled[RTIMER_SLOTS];
    int64_t m_Samples[RTIMER_SLOTS][RTIMER_SAMPLES];
    int32_t m_Rate[RTIMER_SLOTS];  // events per second over the last 20 durations
};

extern cRTimer gTimer;

// Waits until gTimer has advanced by trunc(seconds × 1,000,000) microseconds: asleep on
// the system's counter, reading a counter set by RShellSetClockSource until it is there.
void RShellWaitSeconds(float seconds);

// Replaces the counter the clock reads (tests drive the clock this way); null restores
// the system's monotonic counter.
void RShellSetClockSource(const cRClockSource* source);
