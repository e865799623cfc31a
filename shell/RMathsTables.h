#pragma once
// The game's basic maths: sine and cosine from 8,192-entry tables, a square root from a
// 65,536-entry mantissa table, and the arc tangent. Speed and the same answer on every
// machine matter more here than the last bits of accuracy. RShellInitMaths builds the
// tables once, before anything reads them.

#include <bit>
#include <cmath>
#include <cstdint>

#define RMATHS_TRIG_TABLE 8192    // entries per turn of the sine and cosine tables
#define RMATHS_SQRT_TABLE 65536

extern float gCosTable[RMATHS_TRIG_TABLE];
extern float gSinTable[RMATHS_TRIG_TABLE];
// Only the 23 mantissa bits of each root; Rsqrt supplies the exponent.
extern uint32_t gSqrtTable[RMATHS_SQRT_TABLE];

// Builds the sine, cosine and square-root tables and fills the random table
// (RShellFillRandomTable). Start-up calls it once, before the data archive is opened.
void RShellInitMaths();

// Entry i + 32,768 holds the root of a number in [1, 2), entry i one in [2, 4), both
// for the top 15 mantissa bits i.
void RShellBuildSqrtTable();

// The table entry of an angle in radians: the nearest of 8,192 steps per turn, ties to
// even, any angle of either sign. The product is exact in double, so only one rounding
// picks the step.
inline int RMathsTableIndex(float angle)
{
    return (int)(lrint((double)angle * (double)0.15915494f * 8192.0) & (RMATHS_TRIG_TABLE - 1));
}

inline float Rcos(float angle) { return gCosTable[RMathsTableIndex(angle)]; }
inline float Rsin(float angle) { return gSinTable[RMathsTableIndex(angle)]; }

// Rsin / Rcos; 1,000,000 when the table cosine is exactly 0.
float Rtan(float angle);

// The runtime's arc cosine: the one trigonometric function not read from a table.
float Racos(float x);

// Angle of (x, y) in −π..π, y first. The quadrant is picked with strict tests against 0,
// so Ratan2(0, 0) = −π/2 and Ratan2(0, x < 0) = −π.
float Ratan2(float y, float x);

// Square root of x ≥ 0 with about 15 bits of precision: the exponent is halved and the
// mantissa read from the table by the lowest exponent bit and the top 15 mantissa bits.
// Exactly 0 for +0; negative inputs are not supported.
inline float Rsqrt(float x)
{
    uint32_t bits = std::bit_cast<uint32_t>(x);
    if (bits == 0)
        return 0.0f;
    uint32_t exponent = (((bits - 0x3F800000u) >> 1) + 0x3F800000u) & 0x7F800000u;
    return std::bit_cast<float>(exponent | gSqrtTable[(bits >> 8) & 0xFFFF]);
}
