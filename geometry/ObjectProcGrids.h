#pragma once
// Ground grids (flat or shaped by the grey levels of a picture), the skirt round the
// board, the rings, cylinders and columns of effects, the tubes of tentacles and shoots,
// the single quads of the mine explosion and the home shine, and the light pass that
// shades an uploaded mesh from a direction.

#include "shell/RMaths.h"

class cRObject;

#define OBJECTPROC_EFFECT_FLAGS 0x14   // ROBJECT_WHOLE and 0x10, as the effect quads are flagged

// A face mesh of columns × rows squares over size x by size z centred on the origin, rows =
// trunc(columns × size z / size x), at least 1. Vertex (r, c) is r × (columns + 1) + c; its
// height is base + scale × grey, the grey read from the height picture (null: flat; one
// that is not a 24- or 32-bit picture is warned about and the grid built flat), mirrored in
// x, cubed with the cube flag. The last row takes row 0's heights. Faces go column by
// column; their UVs span the grid once, times the UV scale. The object's grid fields get
// columns, rows and the sizes. A grid past 16-bit indices is refused.
void ObjectProcHeightGrid(cRObject* object, float base, float scale, float sizeX, float sizeZ, int columns,
                          float uvScale, const char* texture, const char* heightPicture, bool cube);
// The same grid as a strip mesh in pooled buffers, one band per row, with rows counted
// from the larger side over the smaller; the UV scale is not used and the last row keeps
// its own heights.
void ObjectProcGroundGrid(cRObject* object, float base, float scale, float sizeX, float sizeZ, int columns,
                          float uvScale, const char* texture, const char* heightPicture, bool cube);
// A flat 32 × 32 square of 12 × 12 faces at y -0.1.
void ObjectProcSkirt(cRObject* object, const char* texture);

// n segments between radii a and b on the ground, each showing the whole texture.
void ObjectProcFloorRing(cRObject* object, int segments, float innerRadius, float outerRadius, const char* texture);
// n open sides from y 0 to the height, the seam's vertices repeated.
void ObjectProcCylinder(cRObject* object, int segments, float height, float radius, const char* texture);
// n sides and a lid; the texture repeats 12 times along it. Each lid face has its last two
// corners on its segment's centre point, so it draws as a triangle.
void ObjectProcColumn(cRObject* object, int segments, float height, float radius, const char* texture);
// A quad at y 0 with the floor's greys (0.8, 0.7, 0.7, 0.7).
void ObjectProcFlatQuad(cRObject* object, const char* texture);
// The flat quad with blend mode OBJECTPROC_BLEND and the effect flags.
void ObjectProcMineExplosion(cRObject* object, const char* texture);
// A strip of two triangles: a beam 1.2 wide rising 30 while leaning 15 towards +x.
void ObjectProcHomeShine(cRObject* object, const char* texture);

// A strip tube along +y: rings 0 to k of s + 1 vertices, radius r, length L. Grid fields
// columns = s, rows = k.
void ObjectProcTube(cRObject* object, int sides, int rings, float length, float radius, const char* texture);
// The tentacle's tube from height y0: a circle of radius r × √2, the seam at -π.
void ObjectProcStripTube(cRObject* object, float startY, float length, float radius, int sides, int rings,
                         int ignored, const char* texture);

// Shades the vertices of an uploaded mesh from its normals: d = -(direction · normal)
// (negative d is turned round with two-sided, else 0), e = clamp((d - 0.5) × 1.4 + 0.5),
// f = e × (1 - ambient) + ambient; the colour becomes (f × r, f × g, f × b, alpha).
// A mesh without normals or without a vertex buffer is left as it is.
void ObjectProcLightVertices(cRObject* object, const cRVector& direction, float ambient, float alpha,
                             const cRColour& colour, bool twoSided);
