#pragma once
// The tile shapes the level's world is assembled from: floor tops, raised and wall tops,
// the hole quad and the modifiers that cut corners, halve walls and tilt ramps, and the
// tile kinds built from them as a top and a side object per kind.
//
// The base meshes share one layout: 8 vertices, 0 (0.5, r, 0.5), 1 (-0.5, r, 0.5),
// 2 (0.5, r, -0.5), 3 (-0.5, r, -0.5) on the rim at height r and 4 to 7 the same at ±0.33
// on the inner square at height c; 5 faces (0, 1, 5, 4), (0, 4, 6, 2), (4, 5, 7, 6),
// (5, 1, 3, 7), (6, 7, 3, 2), face 2 the inner square. Each ends with ObjectProcPlanarUV
// (1, 1, atlas). The modifiers move vertices but keep the UVs their base mesh got.

class cRObject;

#define OBJECTPROC_TILE_KINDS 24

// Rim -0.1, inner 0, greys 0.4 on the rim and 0.8, 0.7, 0.7, 0.7 inside.
void ObjectProcFloorTop(cRObject* object, const char* texture, bool atlas);
// Rim 0.4, inner 0.5, the floor's greys, atlas on.
void ObjectProcRaisedTop(cRObject* object, const char* texture);
// The raised top with its inner square shrunk to 0.618, turned by 0.15356 and raised to
// 0.809: a low pyramid. Greys 0.2, 0.3, 0.4, 0.5 on the rim, 1.0, 0.75, 0.75, 0.75 inside.
void ObjectProcWallTop(cRObject* object, const char* texture);
// One white face at y -0.1, (0, 1, 3, 2), the whole texture.
void ObjectProcHoleQuad(cRObject* object, const char* texture);

// Direction d = 0 to 3 picks the corner: for d = 0 the -x -z corner.
// A floor top (atlas on) with that corner pulled in to the middle.
void ObjectProcFloorCorner(int d, cRObject* object, const char* texture);
// A low wall (0.2 to 0.25) over the triangle between the diagonal and that corner. The
// wall A and B names are passed through; only the wall texture is used.
void ObjectProcWallCorner(int d, cRObject* object, const char* wall, const char* wallA, const char* wallB);
// A wall top with one rim corner and its inner corner drawn in to 0.666.
void ObjectProcWallPiece(int d, cRObject* object, const char* wall, const char* wallA, const char* wallB);
// Tilts a floor top into a ramp rising 0.5 towards +x, then turns it to face d; UVs of
// exactly 0 and 1 move in to 0.05 and 0.95.
void ObjectProcRamp(int d, cRObject* object);

// Builds tile kind 0 to 23 into its top and side object; a part the kind lacks is hidden
// (ObjectProcHide) and left empty. Other kinds build nothing. Kind 0's top gets blend mode
// OBJECTPROC_BLEND.
void ObjectProcTile(cRObject* top, cRObject* side, int kind, const char* hole, const char* floor, const char* slide,
                    const char* ramp, const char* wall, const char* wallA, const char* wallB);
