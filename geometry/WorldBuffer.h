#pragma once
// The world meshes: a level's floors, walls, slides and ramps are not drawn square by
// square. World construction appends every square's prebuilt tile meshes into one of two
// large face meshes, may weld equal vertices and drop faces that lie twice on the same
// vertices, sorts the faces by texture and finally writes the whole mesh into the world's
// own buffers with texture coordinates inside the world atlas, so the world draws as one
// buffer with one texture.
//
// The order world construction follows: ClearWorldBuffer on both worlds; AppendObjectToWorld
// for the squares; with simplification on, SimplifyWorldVertices and SimplifyWorldFaces on
// the first world and SimplifyWorldVertices on the second; SortWorldFacesByTexture,
// cRObject::GroupFacesByTexture and WriteWorldAtlasQuads on both.

class cRObject;
class cRBodMatrix;
class cRFixedTextures;

#define WORLDBUFFER_VERTEX_MAX 65535
#define WORLDBUFFER_FACE_MAX 32767
#define WORLDBUFFER_GROUP_MAX 5000
#define WORLDBUFFER_ATLAS_VERTEX_LIMIT 65435   // the atlas write stops once it passes this many vertices

#define FACEQUAD_REMOVED 0x400   // face flag: marked by the face simplifier

// Reserves a world buffer: room for the maximum vertices and faces with vertex colours and
// its texture groups. Both counts stand at the full capacity until the first clear, so the
// start-up upload (with ROBJECT_WHOLE) makes buffers of the full size.
void ObjectProcWorldBuffer(int ignored, cRObject* object);

// After the start-up upload, which read the whole reserve at its full counts: the vertices
// and faces still hold nothing, so their pages go back to the system, which reads them as
// zero, until world construction writes what a level needs. Counts, colours and groups stay.
// A buffer whose counts are no longer the full capacity has been filled and is reported
// ("World buffer released after it was filled") and left alone.
void ReleaseWorldBufferPages(cRObject* world);

// Vertex and face counts 0; nothing else changes.
void ClearWorldBuffer(cRObject* world);

// Appends the mesh of a node: its second object when the low byte of useSecond is set,
// else its object with the node's texture offsets. Vertices move by the node's
// translation; atlas faces add the offsets to their UVs, and a wall block (ROBJECT_SCROLLING
// with ROBJECT_WALL) maps its UVs by the node's divisors. Reaching a capacity reports
// "Object Vertex Buffer Overflow %i" or "Object Facequads Buffer Overflow %i"; an append
// that would pass one is refused whole.
void AppendObjectToWorld(int useSecond, cRObject* world, cRBodMatrix* node);

// Welds vertices of equal position and equal colour: the first of them stays, faces name it,
// the kept vertices move down in order. The vertex count stays as it was (the tail is named
// by no face).
void SimplifyWorldVertices(cRObject* world);

// Removes every face that lies on the same four vertices as another (both copies, and all
// of three or more), keeping the order of the rest.
void SimplifyWorldFaces(cRObject* world);

// Gathers the faces of each texture together, in the order of their first appearance.
void SortWorldFacesByTexture(cRObject* world);

// Writes every face as four vertices and six indices into the world's uploaded buffers,
// its UVs inside the atlas rectangle of its tile texture (fixed.m_World: the atlas, then the
// seven tile textures); the world then draws as one group with the atlas. depth is the
// level's depth in squares; atlas faces shift by one square of it. A face of an unknown
// texture reports "Unknown Tile Texture %s" and takes the rectangle of the face before it
// (the floor's for the first face).
void WriteWorldAtlasQuads(cRObject* world, float depth, const cRFixedTextures& fixed);
