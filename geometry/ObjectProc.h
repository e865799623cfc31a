#pragma once
// The mesh builders: every 3D shape of the game is made by code into a cRObject, either as
// a face mesh (vertices, colours and faces, uploaded later by the build pass) or as a strip
// written straight into pooled buffers (already uploaded). This header holds what every
// builder shares and gathers the families, one header each.
//
// Conventions: one level square is 1.0 wide; a tile mesh is centred on its own origin and
// spans -0.5 to 0.5 in x and z, y up. The top of a floor is at y 0. Builders never hold a
// texture by name: they register the file name in the texture table and keep the entry.
// Each builder takes the object first unless its arguments say otherwise, runs at start-up
// and may run again on the same object to rebuild it.

#include "shell/RMaths.h"

#include <cstdint>

class cRObject;
class cRTexture;
struct FaceQuad;
struct cGDXVertex;

#define OBJECTPROC_BLEND 17           // the blend mode of the see-through markers, grounds and curbs
#define OBJECTPROC_TWO_PI 6.2831855f
#define OBJECTPROC_PI 3.1415927f

// --- operations shared by the builders and their callers ---

// Sets ROBJECT_HIDDEN (never drawn) and returns the object.
cRObject* ObjectProcHide(cRObject* object);

// Top-down texture coordinates. For every face whose corners 0 to 2 differ in height by at
// most 0.5 (corner 1 against 2 and corner 0 against 1), each corner (x, y, z) gets
// u = su × (0.5 − x), v = sv × (z + 0.5), where su = 1 / a and sv = 1 / b with the atlas
// flag (which also marks the face FACEQUAD_ATLAS), both 1 without it. Steeper faces keep
// their coordinates.
void ObjectProcPlanarUV(cRObject* object, int a, int b, bool atlas);

// Stretches a unit mesh (one reaching from -0.5 to 0.5) to reach from -0.5 to size + 0.5:
// every vertex with x above 0 gets x = size.x + 0.5, every one with z above 0 gets
// z = size.z + 0.5; y stays. An uploaded mesh is changed in its vertex buffer, another one
// in its vertex array.
void ObjectProcStretchToSize(cRObject* object, const cRVector& size);

// The alpha byte of every vertex colour = round(alpha × 255).
void ObjectProcSetVertexAlpha(cRObject* object, float alpha);

// --- building blocks for the builders ---

// The texture table's entry for a file name (registered when new); null gives null.
cRTexture* ObjectProcTexture(const char* fileName);

// A face with those corners, flags 0, the texture and all UVs 0.
void ObjectProcSetFace(FaceQuad* face, int a, int b, int c, int d, cRTexture* texture);
void ObjectProcSetUVs(FaceQuad* face, float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3);

// Turns a face's corner list by one: corner k takes corner k + 1's index (corner 3 takes
// corner 0's), and with uvsToo its UVs as well.
void ObjectProcTurnCorners(FaceQuad* face, bool uvsToo);

// Every vertex of the vertex array transformed by the matrix (v × M), as a node bakes its
// placement into a mesh.
void ObjectProcTransformVertices(cRObject* object, const cRMatrix& m);

// A strip mesh in pooled buffers. Begin makes the object an uploaded strip of that many
// vertices and indices (ROBJECT_UPLOADED, ROBJECT_STRIP, both vertex counts), takes a
// vertex buffer of format 0x142 and an index buffer from the pools (keeping those it holds
// when they are that size) and locks both; the caller writes every vertex and index and
// then calls End, which makes the one texture group (first index 0, the texture,
// primitives = indices − 2) and unlocks both. A mesh past 16-bit indices is refused with
// "Run out of strip vertices ..." and false, the object left empty.
bool ObjectProcBeginStrip(cRObject* object, int vertices, int indices, cGDXVertex** vertexOut, uint16_t** indexOut);
void ObjectProcEndStrip(cRObject* object, cRTexture* texture);

// The strip of bands between rings of ringSize + 1 vertices (ring k starts at vertex
// k × (ringSize + 1)): per band L0, L0, U0, L1, U1, ..., LR, UR, UR, so bands × (ringSize + 2)
// × 2 indices in all, which it returns.
int ObjectProcWriteBands(uint16_t* indices, int bands, int ringSize);

#include "geometry/ObjectProcBalls.h"
#include "geometry/ObjectProcGrids.h"
#include "geometry/ObjectProcMarkers.h"
#include "geometry/ObjectProcTiles.h"
#include "geometry/ObjectProcWalls.h"
