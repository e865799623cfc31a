#pragma once
// The two quad batches of the renderer: the 2D batch of the print queue's quads on the
// 640 × 480 virtual screen, and the sprite batch of camera-facing quads in world space.
// Each gathers up to 16 quads that share a texture and a blend mode in its locked vertex
// buffer and draws them with one call. The calls themselves are members of cGDX (G0.h).

#include "gdx/GTexture.h"
#include "shell/RMaths.h"

#include <cstdint>

#define GDX_BATCH_QUADS 16
#define GDX_BATCH_2D 0           // the index of each batch's buffers in cGDX
#define GDX_BATCH_SPRITES 1

// Batch commands of DrawQuad and BatchSprite.
#define GDX_BATCH_ADD 0
#define GDX_BATCH_FLUSH 1        // draw what waits and close the batch
#define GDX_BATCH_CLOSE 2        // any other value: close without drawing

#define GDX_QUAD_CORNER_COLOURS 0x04   // quad flag: colours 1 to 4 go on corners 1 to 4

struct cGDXVertex;

struct cGDXPoint
{
    float x, y;
};

// One 2D quad. Corner 1 and the size give an axis-aligned quad, turned about its middle by
// a non-zero angle; a width of 0 makes a free quad of the four corners.
struct cGDXQuad
{
    uint32_t m_Flags;
    cRTexture* m_Texture;         // or null
    cGDXPoint m_Corners[4];
    float m_Width, m_Height;
    float m_U0, m_V0, m_U1, m_V1;
    const cRColour* m_Colours[4]; // colour 1 always; 2 to 4 with GDX_QUAD_CORNER_COLOURS
    int32_t m_BlendMode;
    float m_Angle;                // radians
    uint8_t m_Command;            // GDX_BATCH_...
};

struct cGDXBatch
{
    cRTexture* m_Texture;         // of the waiting quads, or null
    int32_t m_BlendMode;          // -1 none
    int32_t m_Count;              // quads waiting, 0 to 16
    cGDXVertex* m_Write;          // the next vertex in the locked buffer; null while closed
};

// The print queue's squeeze of 2D quads towards a centre (cos of the angles), and its
// sideways shift.
struct cGDXTurn
{
    uint8_t m_On;
    float m_X, m_Y;
    float m_AngleX, m_AngleY;
};

struct cGDXShift
{
    uint8_t m_On;
    float m_X;
};
