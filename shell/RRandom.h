#pragma once
// Random numbers. RShellRand is the game's own generator in place of the runtime's rand:
// 0 to 32,767 from a fixed start, so every run draws the same numbers on every machine.
// The cheap cosmetic randomness (pitch jitter, sparkles, widget effects) reads a table of
// 8,191 values drawn once at start-up instead. Main thread only.

#include <cstdint>

#define RRANDOM_MAX 32767
#define RRANDOM_TABLE 8191   // 8,191 on purpose: the cycle of Rrand

extern int32_t gRandomTable[RRANDOM_TABLE];
extern int32_t gRandomIndex;   // the entry Rrand returned last

// The next value 0 to 32,767 of the current source.
int RShellRand();

// Puts the generator back at its fixed start, as in a fresh run.
void RShellResetRand();

// Replaces the source RShellRand reads (tests hand in known values); null restores the
// generator, which goes on from where it stood.
void RShellSetRandSource(int (*source)());

// 8,191 draws of RShellRand into gRandomTable in order; gRandomIndex = 0.
void RShellFillRandomTable();

// The next table entry: index (index + 1) mod 8,191, so the first call after filling
// returns entry 1 and entry 0 comes round after 8,191 calls.
int Rrand();

// (n × rand) / 32,768 truncated towards zero: 0 to n − 1 for any n > 0.
int RShellRandomInt(int n);

// rand × m / 32,768: from 0 up to, not including, m.
float RShellRandomFloat(float m);

// (rand − 16,384) × m / 16,384: from −m up to, not including, m.
float RShellRandomSigned(float m);
