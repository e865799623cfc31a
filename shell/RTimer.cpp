#include "shell/RTimer.h"

#include <sys/time.h>
#include <time.h>

cRTimer gTimer;

namespace
{
    int64_t MonotonicCounter()
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
    }

    int64_t MonotonicFrequency() { return 1000000000; }

    const cRClockSource kSystemClock = {MonotonicCounter, MonotonicFrequency};
    cRClockSource gClock = kSystemClock;

    // Wall time in whole milliseconds, for a system without a counter frequency.
    int64_t WallMilliseconds()
    {
        timeval now;
        gettimeofday(&now, nullptr);
        return (int64_t)now.tv_sec * 1000 + now.tv_usec / 1000;
    }
}

void RShellSetClockSource(const cRClockSource* source)
{
    gClock = source ? *source : kSystemClock;
}

cRTimer::cRTimer()
{
    for (int slot = 0; slot < RTIMER_SLOTS; slot++)
    {
        m_Marks[slot] = 0;
        m_SampleIndex[slot] = 0;
        m_Filled[slot] = 0;
        for (int i = 0; i < RTIMER_SAMPLES; i++)
            m_Samples[slot][i] = 1;
        // What the samples of 1 µs average to, so a rate read before any measure is sound.
        m_Rate[slot] = 1000000;
    }
    m_Start = 0;
}

void cRTimer::Start()
{
    m_Start = 0;
    m_Start = Now();
}

int64_t cRTimer::Now() const
{
    int64_t frequency = gClock.Frequency();
    if (frequency == 0)
        return WallMilliseconds() * 1000 - m_Start;
    // Whole seconds and the remainder apart, so counter × 1,000,000 never overflows.
    int64_t counter = gClock.Counter();
    int64_t micro = counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
    return micro - m_Start;
}

void cRTimer::Mark(int slot)
{
    m_Marks[slot] = Now();
}

int64_t cRTimer::Measure(int slot)
{
    int64_t duration = Now() - m_Marks[slot];
    int32_t& index = m_SampleIndex[slot];
    m_Samples[slot][index] = duration;
    index++;
    if (index == RTIMER_SAMPLES)
        m_Filled[slot] = 1;
    index %= RTIMER_SAMPLES;

    int64_t sum = 0;
    for (int i = 0; i < RTIMER_SAMPLES; i++)
        sum += m_Samples[slot][i];
    int64_t average = sum / RTIMER_SAMPLES;
    if (average != 0)
        m_Rate[slot] = (int32_t)(1000000 / average);
    return duration;
}

void RShellWaitSeconds(float seconds)
{
    int64_t target = gTimer.Now() + (int64_t)(seconds * 1000000.0f);
    for (int64_t left = target - gTimer.Now(); left > 0; left = target - gTimer.Now())
    {
        // Asleep on the system's counter; a counter the caller drives moves only when it is
        // read, so that one is read until it gets there.
        if (gClock.Counter != kSystemClock.Counter)
            continue;
        timespec pause = {(time_t)(left / 1000000), (long)(left % 1000000) * 1000};
        nanosleep(&pause, nullptr);
    }
}
