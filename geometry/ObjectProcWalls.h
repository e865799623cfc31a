#pragma once
// Wall blocks and curbs. Wall blocks are open boxes (four sides, no top or bottom) in two
// wall textures, in 14 variants with lowered sides, cut corners and inner corners; the low
// wall blocks are their lower cousins. Curbs are thin half tubes that follow the level's
// edges: a straight piece, end caps swept about the vertical axis, two bends that follow a
// slope change, and the ring round the arena. The curb profile is a half ellipse 0.168
// wide and 0.168 high standing on y -0.084, its feet at alpha 0 so it fades into the ground.

class cRObject;

#define OBJECTPROC_WALL_VARIANTS 14

// Variant 0 to 13: 0 and 9 plain, 1 to 4 one side lowered (-z, -x, +x, +z), 5 to 8 one
// corner cut, 10 to 13 inner corners with the top at 0.2. ROBJECT_WALL and colours set.
void ObjectProcWallBlock(int variant, cRObject* object, const char* textureA, const char* textureB);
// From y 0 to 0.5; variants 1 to 8 as above (corners cut to ±0.3), the others plain.
void ObjectProcLowWallBlock(int variant, cRObject* object, const char* textureA, const char* textureB);

// The model number is the caller's; no curb builder reads it.
// A straight piece along x from -0.5 to 0.5: 14 vertices, 6 faces.
void ObjectProcCurbStraight(cRObject* object, const char* texture, int model);
// End caps: half a profile swept a quarter turn (Arc22) or a half turn (Arc45) about the
// vertical axis from -z towards +x: 20 vertices, 12 faces.
void ObjectProcCurbArc22(cRObject* object, const char* texture, int model);
void ObjectProcCurbArc45(cRObject* object, const char* texture, int model);
// Bends: the profile turned about z from -α to +α, α the slope of a ramp (atan 0.5).
void ObjectProcCurbSweepA(cRObject* object, const char* texture, int model);
void ObjectProcCurbSweepB(cRObject* object, const char* texture, int model);
// A half tube of radius 0.1092 on a circle of radius 9.6: 903 vertices, 768 faces.
void ObjectProcCurbArena(cRObject* object, const char* texture);

// The target holds first's vertices and faces followed by second's (second's indices
// raised by first's vertex count); colours (and ROBJECT_COLOURS) come along when first has
// them. The target may be first or second itself.
void ObjectProcMergeMeshes(cRObject* target, const cRObject* first, const cRObject* second);

// Each vertex grey by its height, from 0 at the lowest to 1 at the highest; a flat mesh
// is grey 1.0 all over.
void ObjectProcShadeByHeight(cRObject* object);
