#include "shell/RRandom.h"

int32_t gRandomTable[RRANDOM_TABLE];
int32_t gRandomIndex;

namespace
{
    const uint32_t kRandStart = 1;
    uint32_t gRandState = kRandStart;

    // A linear congruential step; the upper bits are the better ones, so 15 of those are returned.
    int NextGenerated()
    {
        gRandState = gRandState * 214013u + 2531011u;
        return (int)((gRandState >> 16) & RRANDOM_MAX);
    }

    int (*gRandSource)() = NextGenerated;
}

int RShellRand()
{
    return gRandSource();
}

void RShellResetRand()
{
    gRandState = kRandStart;
}

void RShellSetRandSource(int (*source)())
{
    gRandSource = source ? source : NextGenerated;
}

void RShellFillRandomTable()
{
    for (int i = 0; i < RRANDOM_TABLE; i++)
        gRandomTable[i] = RShellRand();
    gRandomIndex = 0;
}

int Rrand()
{
    gRandomIndex = (gRandomIndex + 1) % RRANDOM_TABLE;
    return gRandomTable[gRandomIndex];
}

int RShellRandomInt(int n)
{
    // In 64 bits, so a range above 65,536 stays in range instead of overflowing.
    return (int)((int64_t)n * RShellRand() / (RRANDOM_MAX + 1));
}

float RShellRandomFloat(float m)
{
    return (float)RShellRand() * m * (1.0f / 32768.0f);
}

float RShellRandomSigned(float m)
{
    return (float)(RShellRand() - 16384) * m * (1.0f / 16384.0f);
}
