#pragma once
// Domes and balls: the Glimmet bodies, the gold and silver balls, the marble domes and the
// ice balls come from one builder that maps an (n + 1) × (n + 1) grid of vertices onto a
// half ellipsoid whose pole faces +z, and can add the mirrored half with a second texture
// to close the ball. Also the random jitter of the ice balls and the ice block.

class cRObject;

// ObjectProcEllipsoid with all three radii equal.
void ObjectProcSphere(cRObject* object, float radius, int segments, const char* texture, const char* secondTexture,
                      bool planar);

// The half ellipsoid of radii a (x), b (y) and c (z, the pole): (n + 1)² vertices, row r and
// column col at r × (n + 1) + col, the grid's centre on the pole and its outer ring on the
// rim in z = 0; n² faces stored column by column. With a second texture (else null) a
// mirrored lower half follows, its vertices offset by (n + 1)² and its faces by n², sharing
// the upper half's rim. Planar UVs are ((x / a + 1) / 2, (y / b + 1) / 2), else the grid's.
void ObjectProcEllipsoid(cRObject* object, float a, float b, float c, int segments, const char* texture,
                         const char* secondTexture, bool planar);

// Every vertex moved by three draws of RShellRandomSigned(amount): the first added to z,
// the second to y, the third to x.
void ObjectProcJitterVertices(cRObject* object, float amount);

// A floor top (atlas on) stretched by 1.1 in x and z and to 6 y + 0.5 in height.
void ObjectProcIceBlock(cRObject* object, const char* texture);
