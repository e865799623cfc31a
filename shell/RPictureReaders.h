#pragma once
// Readers of the picture files the game meets: Windows BMP into a cRTga, and JPEG and
// PNG into raw rows for the archive unpacker and the texture loader. Pictures may come
// from downloaded level sets, so every reader checks what a file claims against what it
// holds; a damaged or unsupported picture gives a warning and no picture, never a crash.

#include "shell/RTga.h"

#include <cstdint>

// A BMP already in memory (name only for the warnings): 24- or 32-bit, uncompressed,
// stored bottom row first. Returns a new 32-bit cRTga (tracked, "NOT GIVEN") whose first
// row is the file's bottom row, alpha 255 for 24-bit pixels and the file's alpha for
// 32-bit ones; null with a warning for anything else.
cRTga* RShellReadBmp(const void* data, uint32_t length, const char* name);

// RShellReadBmp of a file loaded through the file layer; null when it is missing.
cRTga* RShellLoadBmp(const char* path);

// Decodes a JPEG file from the disk into width × height × 3 bytes, rows from the top
// down, each pixel red, green, blue (grey pictures expanded); the caller frees the
// buffer with free(). Null and both outs 0 with a warning when the file cannot be opened,
// is damaged or has another colour layout.
unsigned char* RShellLoadJpeg(const char* path, int* width, int* height);

// Reads only a JPEG file's header: true and its size, or false (outs 0) with a warning.
bool RShellReadJpegSize(const char* path, int* width, int* height);

// RShellLoadJpeg and RShellReadJpegSize of a JPEG held in memory (name only for the
// warnings): the archive unpacker decodes entries where they lie.
unsigned char* RShellDecodeJpeg(const void* data, uint32_t length, const char* name, int* width, int* height);
bool RShellReadJpegSizeInMemory(const void* data, uint32_t length, const char* name, int* width, int* height);

// Decodes a PNG file from the disk, starting at the file offset (0 = start of the file),
// into rows from the top down of 8-bit red, green, blue and, when the picture has alpha
// (an alpha channel or a transparency chunk), alpha. Palette, grey and 16-bit pictures are
// converted, and a file gamma is corrected for a screen gamma of 2.2. *data holds null or
// an earlier result, which is freed first; the caller frees the new one with free().
// When the file has a background colour its red, green and blue (8-bit) go to
// background[0..2]; otherwise background is left as it was. Returns 1 with width,
// height and channels (3 or 4) set, or 0 with *data null: silently when the file cannot
// be opened, with a warning when it is not a PNG or is damaged.
int RShellLoadPng(const char* path, unsigned char** data, int* width, int* height, int* channels,
                  unsigned char* background, long offset);

// RShellLoadPng of a PNG held in memory (name only for the warnings), without the
// background report; 0 with a warning when it is not a PNG. The common picture goes
// through RShellDecodePngQuickly, every other one through libpng.
int RShellDecodePng(const void* data, uint32_t length, const char* name, unsigned char** rows, int* width,
                    int* height, int* channels);

// The common PNG held in memory (8 bits a sample, colour or colour with alpha, not
// interlaced, no chunk but its header, its picture data, its end and texts, times and pixel
// sizes) decoded with one inflate of all its picture data, rows from the top as
// RShellDecodePng gives them. Returns 1 with *rows (malloc) and the size set; 0 with
// nothing set and nothing reported for any other or any damaged file, which libpng then
// reads or reports. *rows must be null.
int RShellDecodePngQuickly(const void* data, uint32_t length, unsigned char** rows, int* width, int* height,
                           int* channels);

// Reads only the header of a PNG held in memory: true with the size and the channels (3 or
// 4) its decoded rows would have, or false with a warning.
bool RShellReadPngSizeInMemory(const void* data, uint32_t length, const char* name, int* width, int* height,
                               int* channels);
