#pragma once
// The game's two keyless byte scrambles. Byte i of a range is XOR-ed with a mask that
// depends only on its position, so applying a scramble twice restores the data and any
// part of a scrambled file can be undone on its own once its starting position is known.
// The save-file mask is also the data archive's: a packer must use RShellScrambleMask.

#include <cstdint>

// Mask byte of the save files and the data archive for an absolute position.
uint8_t RShellScrambleMask(uint32_t position);

// Scrambles (or unscrambles) length bytes that begin at the given absolute position.
void RShellScrambleRange(void* data, uint32_t length, uint32_t position);

// The save-file scramble of a whole buffer, positions counted from 0.
void RShellScrambleBuffer(void* data, uint32_t length);

// The level-record scramble: the same kind, a different mask.
void RShellScrambleRecord(void* data, uint32_t length);
