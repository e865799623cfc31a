#pragma once
// Round meshes scanned from outline pictures: every row of the outline gives one ring of a
// lathe-like half shell as wide as the outline in that row. The mirrored scan gives the
// other half, and the two strips are merged into one mesh (the intro's stones).
//
// In an outline, white and opaque black pixels are background and every other colour is
// shape (a 32-bit pixel of alpha 0 is shape too); one opaque black pixel marks the origin.

class cRObject;

#define OBJECTSCAN_DEPTH 0.72f   // the half shells' depth against their width

// Builds one half shell as a strip mesh of rings + 1 rings of segments + 1 vertices, size
// units tall for the whole picture. It bulges to +z, or to -z with mirror; both halves
// share the rim at z 0. A picture without an origin is reported ("No Origin (Black
// (0,0,0)) in %s") and scanned about the point past its right edge; one without shape, or
// missing or damaged, gives rings that all collapse to that point.
void ObjectProcTgaScan(cRObject* object, const char* outline, const char* texture, float size, int segments,
                       int rings, bool mirror);

// Makes target one strip mesh of first's vertices and indices followed by second's, the two
// strips stitched by degenerate triangles, drawn with first's texture.
void ObjectProcMergeStrips(cRObject* target, cRObject* first, cRObject* second);
