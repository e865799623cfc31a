#pragma once
// Colour reduction over libimagequant, in process: a true-colour picture becomes at most
// 256 palette colours and one palette index per pixel. Alpha is not looked at; callers
// that need it keep it apart.

#include <cstdint>

#define QUANTIZE_COLOURS 256

// pixels: width × height pixels of 4 bytes (blue, green, red, unused), in any row order.
// Fills palette with QUANTIZE_COLOURS entries of blue, green, red (entries past the ones
// made are 0) and indices with one entry number per pixel, in the pixels' order; returns
// the entries made, or 0 when the library refused the picture or ran out of memory.
int QuantizePicture(const uint8_t* pixels, int width, int height, uint8_t* palette, uint8_t* indices);
