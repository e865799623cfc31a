#pragma once
// Process nodes: every object that works once per tick or is drawn in a 3D view is a
// node, a fixed record inside the game object, linked into the one node list. The tick
// walks the list once and calls each node's Process; the render pass walks it per view.

#include "shell/RMaths.h"

#include <cstdint>

class cRObject;
class cRTexture;

#define RBOD_DRAWABLE 0x2            // the node has a mesh to draw
#define RBOD_ACTIVE 0x20             // shown; a drawable node without it is skipped when drawing
#define RBOD_NEXT_LOCK 0x40          // set by the walk on the node after the one being processed
#define RBOD_LATE 0x80               // drawn again in its view's late pass, after the sprites
#define RBOD_SECOND_OBJECT 0x100     // the second object is set
#define RBOD_LINKED 0x200            // in the node list; only the list operations change it
#define RBOD_OWN_MATRIX 0x400        // drawn with its own matrix and scale (cRBodMatrix only)
#define RBOD_TEXTURE_OVERRIDE 0x800  // its texture replaces the mesh's first group texture
#define RBOD_MIRROR 0x8000           // a mirrored copy below the floor is drawn first
#define RBOD_BLUR_SPLIT 0x10000      // the blurred picture is composed before this node
#define RBOD_CLEAR_DEPTH 0x20000     // the depth buffer is cleared before this node is drawn
#define RBOD_HIDDEN 0x40000          // never drawn
#define RBOD_VIEW_SHIFT 24           // view k (0 to 7) is bit 24 + k
#define RBOD_VIEW(k) (1u << (RBOD_VIEW_SHIFT + (k)))
#define RBOD_VIEW_MASK 0xFF000000u

// Nodes constructed so far, each once whatever its class, reported once the game is built.
extern int BodCount;

class cRBod
{
public:
    cRBod();

    // The node's per-tick work, run only by the tick walk. The header's own is empty, as
    // is that of every class without per-tick work.
    virtual void Process();

    void SetObject(cRObject* object);         // and RBOD_DRAWABLE
    void SetSecondObject(cRObject* object);   // and RBOD_SECOND_OBJECT; never drawn
    bool IsLatePass() const { return (m_Flags & RBOD_LATE) != 0; }

    // Bake a placement into the attached object once, at load (gdx/RObject.cpp).
    void TransformObject(const cRMatrix& m);          // vertices, and normals turned
    void TransformObjectVertices(const cRMatrix& m);  // vertices only
    void TransformBufferVertices(const cRMatrix& m);  // the positions in its vertex buffer

    uint32_t m_Flags;
    cRBod* m_Prev;        // nearer the head; null at the head
    cRBod* m_Next;        // nearer the tail; null at the tail
    cRVector m_Position;  // where the mesh is drawn without a matrix of its own
    // Texture-coordinate transform for meshes flagged for it:
    // u' = u / divisor + offset, v' = v / divisor + (1 - offset).
    float m_TextureUOffset;
    float m_TextureVOffset;
    float m_TextureUDivisor;
    float m_TextureVDivisor;
    cRObject* m_Object;
    cRObject* m_SecondObject;
    cRColour m_Colour;    // tint the mesh is drawn with
};

// A node with a placement of its own.
class cRBodMatrix : public cRBod
{
public:
    cRBodMatrix();

    void BakeTransform();  // the object's vertices by m_Matrix

    cRMatrix m_Matrix;     // rows 0 to 2 the axes, elements 12 to 14 the position
    float m_Scale;         // uniform scale when drawing
    cRTexture* m_Texture;  // replaces the mesh's first group texture with RBOD_TEXTURE_OVERRIDE
};

// The one list of live nodes, intrusive and doubly linked, newest first. Every misuse is
// refused with an error naming the operation, and the list stays as it was.
class cRBodList
{
public:
    cRBodList() : m_Head(nullptr) {}

    void Add(cRBod* node);                     // at the head
    void AddAfter(cRBod* node, cRBod* anchor);
    void AddBefore(cRBod* node, cRBod* anchor);
    void AddEnd(cRBod* node);                  // at the tail (walks the list)
    void Remove(cRBod* node);

    // The tick walk: every linked node's Process once, head first, whatever its
    // RBOD_ACTIVE flag. A node may unlink itself or any node but the one after it (which
    // is locked for the call); nodes added at the head are first seen next tick.
    void ProcessAll();

    cRBod* m_Head;
};
