#pragma once
// The triangle-strip kit: turns an indexed triangle list into triangle strips and
// renumbers the vertices of a strip in the order the strip first uses them.
//
// Strips read the usual way: triangle p is (s[p], s[p+1], s[p+2]) at even p and
// (s[p+1], s[p], s[p+2]) at odd p, so every triangle keeps the winding it had in the list.
// Stitched strips join with repeated indices; the triangles those make have two equal
// corners and draw nothing. Main thread only.

#include <cstdint>

// One triangle strip that GenerateStrips hands out. Its indices belong to the kit:
// hand the groups back with FreeStripGroups.
struct cStripGroup
{
    uint32_t m_IndexCount;
    uint16_t* m_Indices;
};

// True (the start): GenerateStrips joins all strips into one group. False: one group per strip.
void SetStitchStrips(bool stitch);

// indices: a triangle list of indexCount indices (a multiple of 3, at least one triangle).
// On success *groups points at *groupCount strip groups and the result is true; with
// stitching on that is exactly one group. Fails (false, no groups) for an empty or ragged
// list, and, with validate, when the strips do not give back every triangle of the list
// with its winding.
bool GenerateStrips(const uint16_t* indices, uint32_t indexCount, cStripGroup** groups, uint16_t* groupCount,
                    bool validate);

// New groups with the same primitives whose vertices are numbered 0, 1, 2, ... in the
// order they are first used (group after group); vertexCount bounds the old numbers.
// An index at or above vertexCount fails (false, no groups).
bool RemapIndices(const cStripGroup* groups, uint16_t groupCount, uint32_t vertexCount, cStripGroup** remapped);

// Frees groups made by GenerateStrips or RemapIndices; null does nothing.
void FreeStripGroups(cStripGroup* groups, uint16_t groupCount);
