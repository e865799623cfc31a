#pragma once
// Textures made from picture files, surfaces saved as BMP files, and the pixel-shader
// assembler: the half of the device's helpers that reads and writes files. The device layer
// itself only ever takes decoded pixels; these decode with the shell's picture readers and
// reach files through the shell's file layer.

#include "platform/d3d/D3D.h"

#include <cstdint>

struct cDXImageInfo
{
    uint32_t m_Width, m_Height;   // of the picture in the file
    uint32_t m_Depth;             // bits per pixel in the file
    int32_t m_FileFormat;         // DXIFF_...
};
#define DXIFF_BMP 0
#define DXIFF_JPG 1
#define DXIFF_TGA 2
#define DXIFF_PNG 3

// A texture of the picture's own size from a picture file in memory: a BMP (24 or 32 bits,
// uncompressed), a JPEG, a PNG or a TGA (type 2, 24 or 32 bits, rows from the bottom or,
// with origin bit 0x20, from the top); the kind is told by the bytes. The pixels become
// A8R8G8B8 (alpha 255 where the file has none); a pixel then equal to colourKey becomes
// 0 (transparent black); colourKey 0 keys nothing. Lower levels are box-filtered (each
// pixel the average of the four above it); a picture larger than the device's maximum is
// halved the same way until it fits. The format must be DXFMT_A8R8G8B8. A damaged picture
// gives DXERR_INVALIDDATA with a warning and reads nothing past the data. info may be null.
DXRESULT DXCreateTextureFromFileInMemoryEx(cD3DDevice* device, const void* data, uint32_t length, uint32_t levels,
                                           uint32_t usage, int32_t format, int32_t pool, uint32_t colourKey,
                                           cDXImageInfo* info, cD3DTexture** texture);
// The same from a file (through the game's file layer: archive first, then the disk),
// one level, managed, no colour key. A missing file gives DXERR_INVALIDDATA.
DXRESULT DXCreateTextureFromFile(cD3DDevice* device, const char* path, cD3DTexture** texture);
// Saves a whole colour surface as a 24-bit uncompressed BMP (the only format, DXIFF_BMP),
// through the game's file layer to the disk; DXERR_INVALIDCALL when it cannot be written.
DXRESULT DXSaveSurfaceToFile(const char* path, int32_t format, cD3DSurface* surface);
// Checks a pixel shader's text (length bytes, stopping early at a zero byte): a version
// line "ps.1.0" to "ps.1.4", then one instruction per line of def, tex, texcoord, mov,
// add, sub, mul, mad, lrp, dp3, dp4 or cnd; ';' and "//" start comments. Any other text
// gives DXERR_INVALIDDATA with the line in the warning.
DXRESULT DXAssembleShader(const char* text, uint32_t length, cDXShaderCode* code);
