#pragma once
// The two fixed pools that hold every vertex and index buffer of the game. A user takes a
// record, locks it to write, unlocks it and hands it back; the pools also release and
// re-create the buffers that do not survive a device reset. Main thread only.

#include "platform/d3d/D3D.h"

#include <cstdint>

#define DX_VERTEXBUFFER_MAX 15000
#define DX_INDEXBUFFER_MAX 3000

// Record flags.
#define DXBUFFER_LOCKED 0x1
#define DXBUFFER_DYNAMIC 0x2
#define DXBUFFER_SCRATCH 0x4   // the lock handed out the overflow area instead of the buffer

class cDXVertexBuffer
{
public:
    cDXVertexBuffer* m_Next;
    cDXVertexBuffer* m_Previous;
    uint16_t m_Format;        // DXFVF_ bits: 0x002, 0x102 or 0x142
    uint16_t m_Flags;
    uint16_t m_Stride;        // bytes per vertex
    uint16_t m_Count;         // capacity in vertices
    cD3DVertexBuffer* m_Buffer;   // null while released
    uint16_t m_LockFirst, m_LockCount;   // what an overflowing lock asked for

    // The whole buffer.
    DXRESULT Lock(void** data);
    // count vertices from first. A range past the end is reported; the caller then writes
    // into a spare area and Unlock keeps the part that fits.
    DXRESULT LockRange(int first, int count, void** data, uint32_t flags);
    DXRESULT Unlock();
    // Hands the record back to the pool and frees its device buffer.
    void Release();
};

class cDXIndexBuffer
{
public:
    cDXIndexBuffer* m_Next;
    cDXIndexBuffer* m_Previous;
    int32_t m_Count;          // capacity in 16-bit indices
    int32_t m_Flags;
    cD3DIndexBuffer* m_Buffer;
    int32_t m_LockFirst, m_LockCount;

    DXRESULT Lock(void** data);
    DXRESULT LockRange(int first, int count, void** data, uint32_t flags);
    DXRESULT Unlock();
    void Release();
};

class cDXVertexBufferPool
{
public:
    cDXVertexBuffer* m_Used;   // newest first
    cDXVertexBuffer* m_Free;
    cDXVertexBuffer m_Records[DX_VERTEXBUFFER_MAX];
    // Handed out when the pool is full, so the caller always has a record to lock; it is
    // in neither list and handing it back does nothing.
    cDXVertexBuffer m_Dummy;

    // Every record free, in array order.
    void Empty();
    // A zero-filled buffer of count vertices of that format. Past the pool:
    // "DX_VERTEXBUFFER_MAX Overflow" and the dummy.
    cDXVertexBuffer* Acquire(int count, int format, bool dynamic);
    void ReleaseDynamic();    // before a device reset: dynamic buffers lose their device buffer
    void RecreateDynamic();   // after it: made again, zero-filled, in place
    void ReleaseAll();        // shutdown: every device buffer released, records stay used
    int UsedCount() const;

    // Creates the device buffer of a record and zero-fills it.
    void Create(cDXVertexBuffer* record, int count, int format, bool dynamic);
};

class cDXIndexBufferPool
{
public:
    cDXIndexBuffer* m_Used;
    cDXIndexBuffer* m_Free;
    cDXIndexBuffer m_Records[DX_INDEXBUFFER_MAX];
    cDXIndexBuffer m_Dummy;

    void Empty();
    // count zero indices. Past the pool: "DX_INDEXBUFFER_MAX Overflow" and the dummy.
    cDXIndexBuffer* Acquire(int count, bool dynamic);
    void ReleaseAll();
    int UsedCount() const;
};

// Bytes per vertex of a vertex format.
int DXVertexStride(int format);
