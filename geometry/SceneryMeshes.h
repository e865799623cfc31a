#pragma once
// The meshes of the scenery items that grow round a level (rocks, flowers, shrubs, wheat
// and reeds, rivers and ripples, mushrooms, veins, shoots, bushes and trees) and the moon
// of the between-level screen. The scenery models call them once per kind and variant at
// start-up, several draw random numbers, so each call gives a different model. Apart from
// the two fans every one is a strip mesh in pooled buffers (the object is uploaded from
// the start); textures are named by file and registered here.

class cRObject;

// A flat or raised fan of n triangles round the origin (grey 0.7), its rim at height h
// and radius r in the grey given; the rim maps to a circle that touches the texture's
// corners. Face mesh of triangles.
void ObjectProcFan(cRObject* object, int segments, float height, float radius, const char* texture, float grey);

// levels fans of n segments in one face mesh, all round the same centre, fan i's rim at
// height × i / levels (the first flat, the later ones cones), each one's texture turned a
// little further.
void ObjectProcFanStack(cRObject* object, int levels, int segments, float height, float radius, const char* texture,
                        float grey);

// A flat band width wide and length long across the origin in n steps, its two sides
// stored two per step (vertex 2m + side), so its strip is a band from the start. The river
// rewrites its vertices in the same layout.
void ObjectProcRibbon(cRObject* object, float width, float length, int segments, float ignored, const char* texture);

// Six upright quads standing on the origin: three tilted by +tilt, 0 and -tilt about x,
// and the same three turned a quarter turn; dark at the foot, light at the top.
void ObjectProcCrossedQuads(float tilt, cRObject* object, float width, float height, const char* texture);

// A ball of n - 1 rings between two poles with vertex normals; a non-zero jitter moves
// every ring vertex along its normal by up to radius × jitter. The last ring lies on the
// axis, so the lowest band closes as a shallow cone and the fan to the bottom pole draws
// nothing.
void ObjectProcLatitudeSphere(cRObject* object, float radius, int segments, const char* texture, float jitter);

// A mushroom's cap on the sphere's layout: the lower rings folded up inside as its
// underside with a sharp rim, a wavy edge, and a shape by type (1 pointed, 2 drooping and
// lobed, others round); lit from above.
void ObjectProcMushroomCap(cRObject* object, float radius, int segments, const char* texture, float jitter, int type);

// A mushroom's stem: one band between a dark ring below the ground and a light one at the
// top.
void ObjectProcMushroomStem(cRObject* object, float height, float radius, int segments, const char* texture,
                            float ignored);

// A vein: a grid of columns × rows, 2 wide and 12 long, black at its two long edges and
// bright (a little warm) along the middle.
void ObjectProcVein(cRObject* object, int columns, int rows, float textureLength, const char* texture);

// A shoot: a tube 3 long and 0.3 in radius.
void ObjectProcShoot(cRObject* object, int sides, int rings, float ignored, const char* texture);

// The ripple: vertices 0, 1, 4 and 5 of its 2 × 3 ground grid turn transparent, leaving
// the middle row opaque.
void ObjectProcClearCornerAlpha(cRObject* object);

// n flat unit quads, quad i at height i, as placeholders that the caller moves.
void ObjectProcLeafQuads(cRObject* object, int quads, const char* texture);

// n leaves hanging round a trunk top, each a quad of random size and droop.
void ObjectProcTreeTop(cRObject* object, int leaves, const char* texture);

// Pushes the vertices within radius of a centre picked from three random vertices out
// along their normals into a round bump; vertices farther away are left alone.
void ObjectProcRoundTreeTop(cRObject* object, float radius);

// A trunk of rings + 1 rings of sides + 1 vertices, height tall with a gentle bulge, the
// texture repeated round it.
void ObjectProcTreeTrunk(cRObject* object, float radius, float height, int sides, int rings, float repeats,
                         const char* texture);

// The moon: a lit ball of radius 10 whose texture covers three quarters of its width.
void ObjectProcMoon(cRObject* object, const char* texture);
