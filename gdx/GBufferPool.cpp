/*
 * Vertex and index buffers are lent out as records from two fixed arrays, and a record moves
 * between a free and a used list as it is acquired and released. Lock hands out device memory
 * where it can; where the range does not fit or there is no device buffer, it normally hands out a
 * shared spare area, and Unlock copies back the part that lies inside the buffer. A pool needs
 * Empty before its first Acquire, since that builds the free list. Around a device reset,
 * ReleaseDynamic comes before and RecreateDynamic after.
 */
#include "gdx/GBufferPool.h"

#include "gdx/G0.h"
#include "shell/RLog.h"

#include <cstring>

namespace
{
    // Where a lock that does not fit its buffer (or a record without one) writes: as large
    // as the largest vertex buffer can be, so no caller writes past it.
    const uint32_t SCRATCH_BYTES = 65535u * 24u;
    // Both pools share this one area, 65535 * 24 = 1572840 bytes. A new spare-area lock zeroes the
    // part it hands out, so an earlier one must be unlocked first to keep its data.
    alignas(16) uint8_t gScratch[SCRATCH_BYTES];

    // Success, and failures other than these three codes, leave no line in the log.
    void LogCreateResult(DXRESULT r)
    {
        if (r == DXERR_OUTOFVIDEOMEMORY)
            RShellLog("\tOut of video memory\n");
        else if (r == DXERR_OUTOFMEMORY)
            RShellLog("\tOut of memory\n");
        else if (r == DXERR_INVALIDCALL)
            RShellLog("\tInvalid call\n");
    }

    template <class tRecord> void PushFront(tRecord** head, tRecord* r)
    {
        // The record must be in no list at this point, because its old links are overwritten
        // without repairing the neighbours.
        r->m_Previous = nullptr;
        r->m_Next = *head;
        if (*head)
            (*head)->m_Previous = r;
        *head = r;
    }

    template <class tRecord> void Unlink(tRecord** head, tRecord* r)
    {
        // A record without a predecessor is taken to be the head, so head must be the list that
        // really holds r; with the wrong list its head would be overwritten.
        if (r->m_Previous)
            r->m_Previous->m_Next = r->m_Next;
        else
            *head = r->m_Next;
        if (r->m_Next)
            r->m_Next->m_Previous = r->m_Previous;
        r->m_Next = r->m_Previous = nullptr;
    }
}

// Sums the sizes of the parts the format names: position 12, colour 4, one pair of texture
// coordinates 8. Format 0x142 has all three and gives 24, the stride that the spare area is sized
// for; 0x102 gives 20.
int DXVertexStride(int format)
{
    int stride = 0;
    if (format & DXFVF_XYZ)
        stride += 12;
    if (format & DXFVF_DIFFUSE)
        stride += 4;
    if (format & DXFVF_TEX1)
        stride += 8;
    return stride;
}

// --- vertex records ---------------------------------------------------------------------

DXRESULT cDXVertexBuffer::Lock(void** data)
{
    return LockRange(0, m_Count, data, 0);
}

DXRESULT cDXVertexBuffer::LockRange(int first, int count, void** data, uint32_t flags)
{
    gFrameStats.m_VertexLocks++;
    // The unlock also writes a pending spare-area lock back, so the data of the first lock is kept
    // and the flags start clean for the second.
    if (m_Flags & DXBUFFER_LOCKED)
    {
        RShellError("Lock Locked Vertex Buffer");
        // A second lock replaces the first; a spare-area lock would otherwise stay open.
        Unlock();
    }
    bool fits = first >= 0 && count >= 0 && first + count <= m_Count;
    if (!fits)
        RShellError("Vertex Buffer overflow %i (%i)", first + count, m_Count);
    m_Flags |= DXBUFFER_LOCKED;
    if (!fits || !m_Buffer)
    {
        // The request is remembered for Unlock, which works out what to keep. With 100 vertices,
        // first 90 and count 20 end at 110, so the lock lands here with m_LockFirst 90 and
        // m_LockCount 20.
        m_Flags |= DXBUFFER_SCRATCH;
        m_LockFirst = static_cast<uint16_t>(first < 0 ? 0 : first);
        m_LockCount = static_cast<uint16_t>(count < 0 ? 0 : count > 65535 ? 65535 : count);
        // Unlock copies the kept range whole, so vertices the caller leaves unwritten arrive as
        // zeros instead of remains of an earlier lock.
        memset(gScratch, 0, static_cast<size_t>(m_LockCount) * m_Stride);
        *data = gScratch;
        return DX_OK;
    }
    uint8_t* bytes = nullptr;
    DXRESULT r = m_Buffer->Lock(first * m_Stride, count * m_Stride, &bytes, flags);
    if (DX_FAILED(r))
    {
        // The caller gets the error code but also a pointer it can write through. The count of 0
        // makes Unlock drop what was written.
        GDX.ReportFailure();
        m_Flags |= DXBUFFER_SCRATCH;
        m_LockFirst = static_cast<uint16_t>(first);
        m_LockCount = 0;
        *data = gScratch;
        return r;
    }
    *data = bytes;
    return r;
}

DXRESULT cDXVertexBuffer::Unlock()
{
    if (!(m_Flags & DXBUFFER_LOCKED))
    {
        // The device buffer is not locked either: there is nothing to hand over.
        RShellError("UnLock UnLocked Vertex Buffer");
        return DX_OK;
    }
    m_Flags &= ~DXBUFFER_LOCKED;
    if (m_Flags & DXBUFFER_SCRATCH)
    {
        // Keep what was written inside the buffer; the rest is dropped.
        m_Flags &= ~DXBUFFER_SCRATCH;
        // Vertices from m_LockFirst to the end of the buffer, then limited to the number asked
        // for. A lock of 20 from 90 in a buffer of 100 keeps 10; a lock that starts at or past the
        // end keeps none.
        int keep = m_LockFirst < m_Count ? m_Count - m_LockFirst : 0;
        if (keep > m_LockCount)
            keep = m_LockCount;
        if (keep <= 0 || !m_Buffer)
            return DX_OK;
        uint8_t* bytes = nullptr;
        // The device buffer was not locked while the caller wrote to the spare area, so it is
        // locked here just for the copy and unlocked again below.
        DXRESULT r = m_Buffer->Lock(m_LockFirst * m_Stride, keep * m_Stride, &bytes, 0);
        if (DX_FAILED(r))
        {
            GDX.ReportFailure();
            return r;
        }
        memcpy(bytes, gScratch, static_cast<size_t>(keep) * m_Stride);
        r = m_Buffer->Unlock();
        if (DX_FAILED(r))
            GDX.ReportFailure();
        return r;
    }
    if (!m_Buffer)
        return DX_OK;
    DXRESULT r = m_Buffer->Unlock();
    if (DX_FAILED(r))
        GDX.ReportFailure();
    return r;
}

// The record must be on the used list, so it may be handed back once per Acquire. Its pointer is
// invalid for the user afterwards, as the next Acquire takes the front of the free list.
void cDXVertexBuffer::Release()
{
    cDXVertexBufferPool& pool = GDX.m_VertexBuffers;
    if (this == &pool.m_Dummy)
        return;
    // Both lists use the same two link fields, so the record has to leave one before it enters the
    // other.
    Unlink(&pool.m_Used, this);
    PushFront(&pool.m_Free, this);
    if (m_Buffer)
        m_Buffer->Release();
    m_Buffer = nullptr;
    m_Format = m_Stride = m_Flags = 0;
}

// --- vertex pool ------------------------------------------------------------------------

void cDXVertexBufferPool::Empty()
{
    m_Used = nullptr;
    m_Free = nullptr;
    // Pushing to the front from the last record down leaves record 0 at the head. Device buffers
    // still held by records are forgotten here, not released, so ReleaseAll has to come first if
    // there are any.
    for (int i = DX_VERTEXBUFFER_MAX - 1; i >= 0; i--)
    {
        m_Records[i] = {};
        PushFront(&m_Free, &m_Records[i]);
    }
    m_Dummy = {};
}

void cDXVertexBufferPool::Create(cDXVertexBuffer* record, int count, int format, bool dynamic)
{
    if (count > 65535)
        count = 65535;   // the record counts in 16 bits; locks past it go to the spare area
    if (count < 0)
        count = 0;
    // The old m_Buffer pointer is overwritten below without a release, so the record must not own
    // a device buffer when it comes in.
    record->m_Flags = dynamic ? DXBUFFER_DYNAMIC : 0;
    record->m_Format = static_cast<uint16_t>(format);
    record->m_Stride = static_cast<uint16_t>(DXVertexStride(format));
    record->m_Buffer = nullptr;
    cD3DDevice* device = GDX.m_Device;
    // Without a device the record still gets its shape and a null buffer; its locks then work
    // through the spare area.
    if (device)
    {
        DXRESULT r = dynamic ? device->CreateVertexBuffer(count * record->m_Stride, DXUSAGE_DYNAMIC | DXUSAGE_WRITEONLY,
                                                          format, DXPOOL_DEFAULT, &record->m_Buffer)
                             : device->CreateVertexBuffer(count * record->m_Stride, DXUSAGE_WRITEONLY, format,
                                                          DXPOOL_MANAGED, &record->m_Buffer);
        LogCreateResult(r);
    }
    // This has to be set before the Lock below, which takes its range from m_Count.
    record->m_Count = static_cast<uint16_t>(count);
    void* data;
    record->Lock(&data);
    // Even the largest request, 65535 vertices of 24 bytes, fills the spare area exactly, so the
    // clear fits when Lock hands that out.
    memset(data, 0, static_cast<size_t>(count) * record->m_Stride);
    record->Unlock();
}

cDXVertexBuffer* cDXVertexBufferPool::Acquire(int count, int format, bool dynamic)
{
    // This is a report and no limit: the request goes on with the same count.
    if (count > static_cast<int64_t>(GDX.m_Caps.m_MaxVertexIndex))
        RShellError("Index Buffer Request >%i  32Mb GPU warning", static_cast<int>(GDX.m_Caps.m_MaxVertexIndex));
    // The last free record is not handed out, so at most 14999 of the 15000 are in use at once.
    if (!m_Free || !m_Free->m_Next)
    {
        RShellError("DX_VERTEXBUFFER_MAX Overflow");
        // The dummy takes the caller's shape, so its locks fit; its writes go to the spare area.
        m_Dummy.m_Flags = dynamic ? DXBUFFER_DYNAMIC : 0;
        m_Dummy.m_Format = static_cast<uint16_t>(format);
        m_Dummy.m_Stride = static_cast<uint16_t>(DXVertexStride(format));
        m_Dummy.m_Count = static_cast<uint16_t>(count < 0 ? 0 : count > 65535 ? 65535 : count);
        return &m_Dummy;
    }
    cDXVertexBuffer* r = m_Free;
    // The record is listed as used even if the device then fails to make its buffer, so Release
    // works on it as on any other.
    Unlink(&m_Free, r);
    PushFront(&m_Used, r);
    Create(r, count, format, dynamic);
    return r;
}

// Format, count and flags stay in the record, which is what RecreateDynamic builds from. Managed
// buffers are left alone because Direct3D restores those itself.
void cDXVertexBufferPool::ReleaseDynamic()
{
    for (cDXVertexBuffer* r = m_Used; r; r = r->m_Next)
        if ((r->m_Flags & DXBUFFER_DYNAMIC) && r->m_Buffer)
        {
            r->m_Buffer->Release();
            r->m_Buffer = nullptr;
        }
}

void cDXVertexBufferPool::RecreateDynamic()
{
    // Create does not touch the links, so the walk stays valid and users keep their record
    // pointers. The contents are gone, though, and have to be written again.
    for (cDXVertexBuffer* r = m_Used; r; r = r->m_Next)
        if ((r->m_Flags & DXBUFFER_DYNAMIC) && !r->m_Buffer)
            Create(r, r->m_Count, r->m_Format, true);
}

void cDXVertexBufferPool::ReleaseAll()
{
    // A later Release on such a record finds a null buffer and just moves the record to the free
    // list.
    for (cDXVertexBuffer* r = m_Used; r; r = r->m_Next)
        if (r->m_Buffer)
        {
            r->m_Buffer->Release();
            r->m_Buffer = nullptr;
        }
}

int cDXVertexBufferPool::UsedCount() const
{
    int n = 0;
    for (const cDXVertexBuffer* r = m_Used; r; r = r->m_Next)
        n++;
    return n;
}

// --- index records ----------------------------------------------------------------------

DXRESULT cDXIndexBuffer::Lock(void** data)
{
    return LockRange(0, m_Count, data, 0);
}

DXRESULT cDXIndexBuffer::LockRange(int first, int count, void** data, uint32_t flags)
{
    if (m_Flags & DXBUFFER_LOCKED)
    {
        RShellError("Lock Locked Index Buffer");
        Unlock();
    }
    bool fits = first >= 0 && count >= 0 && first + count <= m_Count;
    if (!fits)
        RShellError("Index Buffer overflow");
    // A partial lock is allowed and goes on after this warning.
    if (count != m_Count)
        RShellWarning("Lock Differing Size to Alloc");
    m_Flags |= DXBUFFER_LOCKED;
    if (!fits || !m_Buffer)
    {
        // The spare area holds 1572840 / 2 = 786420 indices. A larger count gets a null pointer
        // and the lock flag is taken back, so the caller must test data and must not call Unlock.
        if (count < 0 || static_cast<uint64_t>(count) * 2 > SCRATCH_BYTES)
        {
            // Larger than any index list the game builds: nothing to hand out.
            m_Flags &= ~DXBUFFER_LOCKED;
            *data = nullptr;
            return DXERR_INVALIDCALL;
        }
        m_Flags |= DXBUFFER_SCRATCH;
        m_LockFirst = first < 0 ? 0 : first;
        m_LockCount = count;
        memset(gScratch, 0, static_cast<size_t>(count) * 2);
        *data = gScratch;
        return DX_OK;
    }
    uint8_t* bytes = nullptr;
    DXRESULT r = m_Buffer->Lock(first * 2, count * 2, &bytes, flags);
    if (DX_FAILED(r))
    {
        GDX.ReportFailure();
        m_Flags |= DXBUFFER_SCRATCH;
        m_LockFirst = first;
        // Nothing is copied back at Unlock, since the device gave no memory for this lock.
        m_LockCount = 0;
        *data = gScratch;
        return r;
    }
    *data = bytes;
    return r;
}

DXRESULT cDXIndexBuffer::Unlock()
{
    if (!(m_Flags & DXBUFFER_LOCKED))
    {
        // The device buffer is not locked either: there is nothing to hand over.
        RShellError("UnLock UnLocked Index Buffer");
        return DX_OK;
    }
    m_Flags &= ~DXBUFFER_LOCKED;
    if (m_Flags & DXBUFFER_SCRATCH)
    {
        m_Flags &= ~DXBUFFER_SCRATCH;
        // Same rule as for vertices, in indices of 2 bytes: with room for 30, a lock of 12 from 24
        // keeps 30 - 24 = 6 indices, or 12 bytes.
        int keep = m_LockFirst < m_Count ? m_Count - m_LockFirst : 0;
        if (keep > m_LockCount)
            keep = m_LockCount;
        if (keep <= 0 || !m_Buffer)
            return DX_OK;
        uint8_t* bytes = nullptr;
        DXRESULT r = m_Buffer->Lock(m_LockFirst * 2, keep * 2, &bytes, 0);
        if (DX_FAILED(r))
        {
            GDX.ReportFailure();
            return r;
        }
        memcpy(bytes, gScratch, static_cast<size_t>(keep) * 2);
        r = m_Buffer->Unlock();
        if (DX_FAILED(r))
            GDX.ReportFailure();
        return r;
    }
    if (!m_Buffer)
        return DX_OK;
    DXRESULT r = m_Buffer->Unlock();
    if (DX_FAILED(r))
        GDX.ReportFailure();
    return r;
}

void cDXIndexBuffer::Release()
{
    cDXIndexBufferPool& pool = GDX.m_IndexBuffers;
    if (this == &pool.m_Dummy)
        return;
    Unlink(&pool.m_Used, this);
    PushFront(&pool.m_Free, this);
    if (m_Buffer)
        m_Buffer->Release();
    m_Buffer = nullptr;
    m_Count = m_Flags = 0;
}

// --- index pool -------------------------------------------------------------------------

void cDXIndexBufferPool::Empty()
{
    m_Used = nullptr;
    m_Free = nullptr;
    for (int i = DX_INDEXBUFFER_MAX - 1; i >= 0; i--)
    {
        m_Records[i] = {};
        PushFront(&m_Free, &m_Records[i]);
    }
    m_Dummy = {};
}

cDXIndexBuffer* cDXIndexBufferPool::Acquire(int count, bool dynamic)
{
    if (count < 0)
        count = 0;
    // The pool is checked before a device buffer is made, so an overflow leaks none.
    if (!m_Free || !m_Free->m_Next)
    {
        RShellError("DX_INDEXBUFFER_MAX Overflow");
        m_Dummy.m_Flags = dynamic ? DXBUFFER_DYNAMIC : 0;
        m_Dummy.m_Count = count;
        return &m_Dummy;
    }
    // Index buffers are managed even when asked for dynamic: they survive a reset.
    cD3DIndexBuffer* buffer = nullptr;
    // A failure is reported but the caller still gets a record of the full count with a null
    // buffer, whose locks go to the spare area.
    if (!GDX.m_Device || DX_FAILED(GDX.m_Device->CreateIndexBuffer(count * 2, DXUSAGE_WRITEONLY, DXFMT_INDEX16,
                                                                  DXPOOL_MANAGED, &buffer)))
        RShellError("Index Buffer Request fail");
    cDXIndexBuffer* r = m_Free;
    Unlink(&m_Free, r);
    PushFront(&m_Used, r);
    r->m_Buffer = buffer;
    r->m_Flags = dynamic ? DXBUFFER_DYNAMIC : 0;
    r->m_Count = count;
    void* data;
    r->Lock(&data);
    // The pointer is null when there is no device buffer and the count is beyond the 786420
    // indices of the spare area.
    if (data)
        memset(data, 0, static_cast<size_t>(count) * 2);
    r->Unlock();
    return r;
}

void cDXIndexBufferPool::ReleaseAll()
{
    for (cDXIndexBuffer* r = m_Used; r; r = r->m_Next)
        if (r->m_Buffer)
        {
            r->m_Buffer->Release();
            r->m_Buffer = nullptr;
        }
}

int cDXIndexBufferPool::UsedCount() const
{
    int n = 0;
    for (const cDXIndexBuffer* r = m_Used; r; r = r->m_Next)
        n++;
    return n;
}
