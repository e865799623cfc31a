#pragma once
// The flat markers laid over a level square: one-face quads at fixed heights above the
// floor top (home decal 0.01, path arrow 0.03, area 0.4, sight 0.6) and the glass cover
// at 1.13 with its apex at 1.23. They share one layout: vertex 0 (0.5, y, 0.5),
// 1 (-0.5, y, 0.5), 2 (0.5, y, -0.5), 3 (-0.5, y, -0.5), one face (0, 1, 3, 2). Edges are
// named by their vertices: +z edge 0 and 1, -z edge 2 and 3, +x edge 0 and 2, -x edge 1 and 3.

class cRObject;

// A home marker size squares across, showing the picture without its outer tenth; colour
// changes touch only its alpha (ROBJECT_ALPHA_ONLY).
void ObjectProcHomeDecal(cRObject* object, const char* texture, float size);

// One piece of a drawn route: the picture turned to run from the first side to the second
// (sides 0 to 5 and 0 to 4) and, on a ramp, one edge lifted by 0.5 (slope 1 rising,
// 2 falling). Pairs without a turn or a lift report "Object proc error in Path",
// "... in RPLEVEL_UP" or "... in RPLEVEL_DOWN"; the piece is still built with what applied.
void ObjectProcPathArrow(cRObject* object, int firstSide, int secondSide, int slope, const char* texture);

// A sight or highlight quad; type 1 to 4 lowers the +z, -z, +x or -x edge to 0.1.
void ObjectProcSightQuad(cRObject* object, const char* texture, int type);

// The area quad; its alphas are 102 while the renderer has no pixel shaders.
void ObjectProcAreaQuad(cRObject* object, const char* texture);

// The glass cover: two faces about the apex, each covering two of its four slopes.
void ObjectProcGlassRoof(cRObject* object, const char* texture);
