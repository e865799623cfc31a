#pragma once
// Strip meshes: builders that write a ready triangle strip straight into pooled buffers
// (the object is uploaded from the start, and the build pass leaves it alone). One
// texture group draws the whole strip.

#include <cstdint>

class cRObject;
class cRTexture;
struct cGDXVertex;

class cRStripMesh
{
public:
    // Makes object a strip mesh of that many vertices and strip indices drawn with the
    // texture, and locks its buffers for writing (m_Vertices, m_Indices). Records the
    // object already has are kept when they are large enough. False, with nothing
    // locked, when a buffer cannot be locked or the vertices pass what 16-bit indices reach.
    bool Begin(cRObject* object, int vertices, int indices, cRTexture* texture);
    // Unlocks both buffers.
    void End();

    cRObject* m_Object;
    cGDXVertex* m_Vertices;
    uint16_t* m_Indices;
};

// The strip of one band between two rings of steps + 1 vertices starting at vertex lower
// and vertex upper: L0, L0, U0, L1, U1, ..., Lsteps, Usteps, Usteps (2 steps + 4 indices,
// the doubled ends joining bands into one strip). Returns the indices written.
int StripMeshBand(uint16_t* out, int lower, int upper, int steps);

// A grey level as a vertex colour (0xAARRGGBB, alpha 255).
uint32_t StripMeshGrey(float level);
