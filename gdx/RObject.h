#pragma once
// The 3D object list: every mesh of the game is a cRObject handed out by ObjectList. The
// builders fill an object's vertices, colours and faces; the build pass at start-up works
// out bounds, texture runs, normals and crease edges and has the renderer upload each
// object once. Afterwards the game only recolours, retextures, hides or copies objects.
// Every array comes from the tracked allocator and is reused when an object is rebuilt.
// Main thread only.

#include "shell/RMaths.h"

#include <cstdint>

class cRTexture;
class cDXVertexBuffer;
class cDXIndexBuffer;

#define ROBJECT_LIST_MAX 5000          // the capacity the start-up loader gives the list
#define ROBJECT_EDGE_SCRATCH_MAX 50000 // edges one object may offer while its edge list is built

// Object flags.
#define ROBJECT_NO_DEPTH_WRITE 0x1
#define ROBJECT_DEBUG 0x2              // upload and draws log "!"
#define ROBJECT_WHOLE 0x4              // keeps every shared edge; never split, never a strip
#define ROBJECT_OUTLINED 0x8           // normals and edges built; drawn with its silhouette
#define ROBJECT_STRIP 0x20             // drawn from its strip indices
#define ROBJECT_SCROLLING 0x80         // drawn with the node's texture offset and size
#define ROBJECT_BOUNDS 0x100           // the build pass works out the bounds
#define ROBJECT_WALL 0x200             // the world merge maps its UVs by the node's divisors
#define ROBJECT_MARK_FACES 0x400       // grouping marks its faces and their textures
#define ROBJECT_CULL_CW 0x800          // a mirrored copy is being drawn
#define ROBJECT_NO_DEPTH_TEST 0x1000
#define ROBJECT_UVS 0x2000             // the UV array exists
#define ROBJECT_DYNAMIC 0x8000         // a cloned vertex buffer is dynamic
#define ROBJECT_COLOURS 0x10000        // the vertex colour array exists
#define ROBJECT_NO_FOG 0x20000
#define ROBJECT_HIDDEN 0x40000
#define ROBJECT_UPLOADED 0x80000       // the drawn vertices live in the vertex buffer
#define ROBJECT_NO_CULL 0x100000
#define ROBJECT_ALPHA_ONLY 0x400000    // SetColour changes only the alpha
#define ROBJECT_RELEASED 0x1000000     // ReleaseArrays freed the CPU arrays; drawn from the buffers

// Face flags.
#define FACEQUAD_MARKED 0x02           // set by grouping on objects with ROBJECT_MARK_FACES
#define FACEQUAD_NEW_GROUP 0x10        // starts a texture run even when the texture stays
#define FACEQUAD_ATLAS 0x20            // mapped into the world atlas when merged into the world
#define FACEQUAD_TRIANGLE 0x80         // only corners 0 to 2 are used

// Edge states.
#define ROBJECT_EDGE_OPEN 1            // one triangle so far
#define ROBJECT_EDGE_SHARED 2          // two triangles

// One face: a triangle, or a quad drawn as the triangles (0, 1, 2) and (0, 2, 3).
struct FaceQuad
{
    int16_t m_Flags;
    uint16_t m_Index[4];
    cRTexture* m_Texture;
    float m_UV[4][2];   // (u, v) per corner

    bool IsTriangle() const { return (m_Flags & FACEQUAD_TRIANGLE) != 0; }
    // Corner k takes corner k + 1's UVs (corner 3 takes corner 0's): the picture turns by
    // one corner on the face.
    void RotateUVs();
};

struct cRObjectEdge
{
    int32_t m_State;         // ROBJECT_EDGE_...
    int32_t m_Vertex[2];     // first and second vertex
    int32_t m_Triangle[2];   // triangle t of face f is 2f + t
    cRVector m_Direction;    // unit, first vertex to second
    int32_t m_Face;
    float m_Length;
};

struct cRObjectUV
{
    float u, v;
};

class cRObject
{
public:
    // --- allocation, in the builders' order: vertices, faces, colours ---
    // Everything empty: counts 0, no arrays, flags 0, blend mode 0, colour white. Arrays
    // the object held are not freed (objects are cleared only when handed out).
    void Clear();
    // n vertices with a fresh white colour array. An object that already holds n or more
    // keeps them all (its count stays); one with fewer reports the reallocation and loses
    // its vertices.
    void AllocVertices(int n);
    void AllocColours();       // white, one per vertex; ROBJECT_COLOURS
    void AllocNormals();       // one per vertex, unless there is room already
    void AllocUVs();           // zeroed, one per vertex; ROBJECT_UVS
    // The face count becomes n; an array with room for n is reused, a smaller one is
    // reported and replaced (its faces are lost). n = 0 only empties the face count.
    void AllocFaceQuads(int n);
    // The first call makes room for n groups; later calls set the count, reporting and
    // making more room when n exceeds it.
    void AllocTextureGroups(int n);
    void AllocStripIndex(int n);   // n strip indices; ROBJECT_STRIP
    void AllocEdges(int n);        // room for n edges; the edge count becomes n

    // --- what the build pass works out ---
    void ComputeBounds();          // from the vertex array
    void ComputeBufferBounds();    // from the positions in the uploaded vertex buffer
    // Splits the faces into runs of one texture: group k ends before face m_GroupEnds[k].
    void GroupFacesByTexture();
    // Vertex normals averaged over the faces and welded across seams, face normals per
    // triangle.
    void ComputeNormals();
    // The edges shared by two triangles that meet in a crease (every shared edge with
    // ROBJECT_WHOLE), after ComputeNormals.
    void BuildEdges();
    // Normals of an uploaded strip, one per buffer vertex.
    void ComputeStripNormals();

    // --- changes ---
    // A colour already stored costs nothing; the vertex buffer of an uploaded object is
    // written, else the colour array.
    void SetColour(const cRColour& colour);
    void SetAlpha(float alpha);
    // Every texture group of an uploaded object is drawn with the texture.
    void SetTexture(cRTexture* texture);
    // Flags, blend mode, grid size, vertices, colours and faces of src. Normals, UVs,
    // groups and buffers are not copied, and neither are the flags that say they exist.
    void CopyFrom(const cRObject& src);

    // Frees the arrays (not the buffers); Clear then starts the object again.
    void Free();
    // An object keeps its CPU arrays for the whole run: the game merges, copies, rebuilds,
    // scans and outlines meshes from them long after the upload. Only an uploaded object
    // that nothing on the CPU side reads again gives them up here, and then draws from its
    // buffers alone. Counts stay; every array, its capacity and the flags that say the
    // colours and UVs exist go, and ROBJECT_RELEASED is set. A not yet uploaded object is
    // reported and kept.
    void ReleaseArrays();
    // True, after reporting "<reader>: Object arrays released after upload", when the
    // arrays are gone: the operations that read or refill them call it first and leave
    // such an object as it is.
    bool Released(const char* reader) const;

    bool IsUploaded() const { return (m_Flags & ROBJECT_UPLOADED) != 0; }

    // --- fields ---
    uint32_t m_Flags;
    cRColour m_Colour;           // the colour last applied by SetColour
    int32_t m_BlendMode;
    int32_t m_GridColumns, m_GridRows;   // a height grid as its builder made it
    float m_GridWidth, m_GridDepth;
    int32_t m_VertexCount, m_VertexCapacity;
    cRVector* m_Vertices;
    cRVector* m_Normals;
    int32_t m_NormalCapacity;
    cRColour32* m_Colours;
    cRObjectUV* m_UVs;
    int32_t m_FaceCount, m_FaceCapacity;
    FaceQuad* m_Faces;
    cRVector* m_FaceNormals;     // two per face, one per triangle
    int32_t m_FaceNormalCapacity;   // faces they have room for
    int32_t m_GroupCount, m_GroupCapacity;
    int32_t* m_GroupEnds;
    int32_t m_EdgeCount, m_EdgeCapacity;
    cRObjectEdge* m_Edges;
    int32_t m_StripIndexCount;
    uint16_t* m_StripIndices;
    float m_Radius;              // from the object's own origin
    float m_GroundRadius;        // the same on the x-z plane
    cRVector m_Centre;           // the middle of the box
    cRVector m_BoxMin, m_BoxMax;
    cRObject* m_Source;          // uploaded as a copy of this object's layout

    // Filled by the renderer's upload.
    cDXVertexBuffer* m_VertexBuffer;
    int32_t m_BufferVertexCount;
    cDXIndexBuffer* m_IndexBuffer;
    int32_t m_IndexCount;
    int32_t* m_GroupFirstIndex;  // per group, group capacity long
    cRTexture** m_GroupTextures;
    int32_t* m_GroupPrimitives;
    int32_t m_UploadGroupCapacity;   // groups the three arrays have room for
    cDXIndexBuffer* m_OutlineBuffer;
    cDXIndexBuffer* m_StripBuffer;

private:
    void FreeArray(void* block);
    void EnsureNormals(int count);
    void EnsureFaceNormals();
    // False when a new edge found no room in the scratch list.
    bool AddEdge(cRObjectEdge* edges, int& count, int room, int a, int b, int triangle, int face);
    void WidenBounds(const cRVector& v);
    void StartBounds();
    void EndBounds();
};

class cRObjectList
{
public:
    // Room for max objects; none handed out.
    void Init(int max);
    // The next object, cleared. The name only documents the call. A full list reports
    // "Too many Objects - Increase ObjectList.Init(MAX) in G0" and hands out its spare
    // object, which is never built and so never drawn.
    cRObject* Add(const char* name);
    // The build pass over every object handed out: bounds, texture runs, normals and
    // edges, upload.
    void BuildObjects();

    int32_t m_Count;
    int32_t m_Max;
    cRObject* m_Objects;
    cRObject m_Spare;
};

extern cRObjectList ObjectList;
