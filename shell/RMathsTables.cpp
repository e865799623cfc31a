/*
 * Fills the trigonometric and square-root tables that the inline lookups read, and supplies the
 * tangent, arc cosine and two-argument arc tangent. Until RShellInitMaths has run, the tables hold
 * zeros and Rsin and Rcos return 0.
 */
#include "shell/RMathsTables.h"

#include "shell/RRandom.h"

float gCosTable[RMATHS_TRIG_TABLE];
float gSinTable[RMATHS_TRIG_TABLE];
uint32_t gSqrtTable[RMATHS_SQRT_TABLE];

namespace
{
    uint32_t RootMantissa(uint32_t bits)
    {
        return std::bit_cast<uint32_t>(sqrtf(std::bit_cast<float>(bits))) & 0x007FFFFFu;
    }
}

void RShellBuildSqrtTable()
{
    for (uint32_t i = 0; i < RMATHS_SQRT_TABLE / 2; i++)
    {
        // 1.0 has an odd exponent field (127) and 2.0 an even one (128). Rsqrt indexes with that
        // lowest bit, so roots of [1, 2) belong in the upper half.
        gSqrtTable[i + RMATHS_SQRT_TABLE / 2] = RootMantissa(0x3F800000u | (i << 8));
        gSqrtTable[i] = RootMantissa(0x40000000u | (i << 8));
    }
}

void RShellInitMaths()
{
    // The angle in extended precision, as the tables were first made; 6.2831855 is 2π as a float.
    for (int i = 0; i < RMATHS_TRIG_TABLE; i++)
    {
        long double angle = (long double)i * (1.0L / RMATHS_TRIG_TABLE) * (long double)6.2831855f;
        gCosTable[i] = (float)cosl(angle);
        gSinTable[i] = (float)sinl(angle);
    }
    RShellFillRandomTable();
    RShellBuildSqrtTable();
}

float Rtan(float angle)
{
    float c = Rcos(angle);
    if (c == 0.0f)
        return 1000000.0f;
    return Rsin(angle) / c;
}

float Racos(float x)
{
    return (float)acos((double)x);
}

float Ratan2(float y, float x)
{
    float ay = fabsf(y);
    float ax = fabsf(x);
    // The test avoids dividing by 0. For y = 1 and x = −1, a is π/4 and the result is π − π/4 =
    // 3π/4.
    float a = ax == 0.0f ? 1.5707964f : atanf(ay / ax);
    if (y > 0.0f)
        return x > 0.0f ? a : 3.1415927f - a;
    return x > 0.0f ? -a : a - 3.1415927f;
}
