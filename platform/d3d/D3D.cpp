/*
 * Holds the parts of the Direct3D-like layer that do not depend on which back end draws: it picks
 * the back end, keeps the memory and bookkeeping of buffers, textures and surfaces, and builds
 * right-handed matrices. A lock checks its range, asks the device for a memory copy if there is
 * none, and hands out a pointer; the matching unlock gives the data back to the device for upload.
 * The DXInit functions fill in records and raise the device's default-pool counts, which the
 * Release methods lower again after telling the device to forget the object.
 */
#include "platform/d3d/D3D.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

cD3D* DXCreateGL();
cD3D* DXCreateFake();

namespace
{
    eDXBackEnd gBackEnd = DXBACKEND_GL;
}

// DXCreate is the one reader of this choice, so it must be made first; a later call affects only
// objects created after it.
void DXSelectBackEnd(eDXBackEnd backEnd)
{
    gBackEnd = backEnd;
}

cD3D* DXCreate(uint32_t sdkVersion)
{
    if (sdkVersion != DX_SDK_VERSION)
        return nullptr;
    return gBackEnd == DXBACKEND_FAKE ? DXCreateFake() : DXCreateGL();
}

DXRESULT cD3DBuffer::Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags)
{
    *data = nullptr;
    // Size 0 means everything from offset to the end. An offset exactly at the end gives an empty
    // lock, which succeeds and later uploads nothing.
    if (size == 0)
        size = offset < m_Length ? m_Length - offset : 0;
    // The offset is tested before the subtraction, which would otherwise wrap round. With length
    // 100, offset 90 and size 20, 20 exceeds the 10 bytes left and the lock is refused. Adding
    // offset and size instead could overflow.
    if (m_Locked || offset > m_Length || size > m_Length - offset)
        return DXERR_INVALIDCALL;
    if (!m_Data && !m_Device->FetchBuffer(this, flags))
        return DXERR_OUTOFMEMORY;
    m_Locked = true;
    m_LockOffset = offset;
    m_LockSize = size;
    m_LockFlags = flags;
    *data = m_Data + offset;
    return DX_OK;
}

DXRESULT cD3DBuffer::Unlock()
{
    if (!m_Locked)
        return DXERR_INVALIDCALL;
    m_Locked = false;
    // A read-only or empty lock changed nothing, so it skips the upload. The lock's offset and
    // size stay set while UploadBuffer runs.
    if (!(m_LockFlags & DXLOCK_READONLY) && m_LockSize > 0)
        m_Device->UploadBuffer(this);
    return DX_OK;
}

// Buffers have no reference count: the first call destroys the object. The device must forget it
// while its fields and memory still exist.
void cD3DBuffer::Release()
{
    m_Device->ForgetBuffer(this);
    if (m_Pool == DXPOOL_DEFAULT)
        m_Device->m_DefaultPoolBuffers--;
    free(m_Data);
    free(m_Packed);
    delete this;
}

// Shared by both back ends: the memory side of a new buffer.
bool DXInitBuffer(cD3DBuffer* buffer, cD3DDevice* device, uint32_t length, uint32_t usage, uint32_t format,
                  int32_t pool)
{
    buffer->m_Device = device;
    // calloc of zero bytes may return null, which would look like running out of memory, so an
    // empty buffer still gets one byte.
    buffer->m_Data = static_cast<uint8_t*>(calloc(length ? length : 1, 1));
    if (!buffer->m_Data)
        return false;
    buffer->m_Length = length;
    buffer->m_Usage = usage;
    buffer->m_Pool = pool;
    buffer->m_Format = format;
    buffer->m_Locked = false;
    buffer->m_LockOffset = buffer->m_LockSize = buffer->m_LockFlags = 0;
    buffer->m_Name = 0;
    buffer->m_KeepCopy = (usage & DXUSAGE_DYNAMIC) != 0;
    buffer->m_Listed = false;
    buffer->m_WrittenFrame = 0;
    buffer->m_OnCard = false;
    buffer->m_Packed = nullptr;
    buffer->m_PackedLength = 0;
    buffer->m_DrawnFrame = 0;
    buffer->m_CardSlot = -1;
    if (pool == DXPOOL_DEFAULT)
        device->m_DefaultPoolBuffers++;
    return true;
}

DXRESULT cD3DSurface::GetDesc(cDXSurfaceDesc* desc)
{
    *desc = m_Desc;
    return DX_OK;
}

// A level surface lives inside its texture's m_Surfaces array, so it has no lifetime of its own
// and shares the texture's count.
uint32_t cD3DSurface::AddRef()
{
    if (m_Kind == DXSURFACE_LEVEL)
        return m_Texture->AddRef();
    return ++m_References;
}

uint32_t cD3DSurface::Release()
{
    if (m_Kind == DXSURFACE_LEVEL)
        return m_Texture->Release();
    // The back buffer's surfaces never drop below the one reference the device holds, so extra
    // releases cannot destroy them here.
    if (m_Kind != DXSURFACE_DEPTH)
        return m_References > 1 ? --m_References : m_References;
    if (--m_References > 0)
        return m_References;
    m_Device->ForgetSurface(this);
    m_Device->m_DefaultPoolTextures--;
    delete this;
    return 0;
}

uint32_t cD3DTexture::GetLevelCount() const
{
    return m_Levels;
}

DXRESULT cD3DTexture::GetLevelDesc(uint32_t level, cDXSurfaceDesc* desc)
{
    if (level >= m_Levels)
        return DXERR_INVALIDCALL;
    *desc = m_Surfaces[level].m_Desc;
    return DX_OK;
}

DXRESULT cD3DTexture::LockRect(uint32_t level, cDXLockedRect* locked, uint32_t flags)
{
    locked->m_Pitch = 0;
    locked->m_Bits = nullptr;
    // Each level has one bit in m_LockedLevels, level 2 being bit value 4. Different levels can be
    // locked together, but not the same one twice. The level check comes first so that the shift
    // stays in range.
    if (level >= m_Levels || (m_Usage & DXUSAGE_RENDERTARGET) || (m_LockedLevels & (1u << level)))
        return DXERR_INVALIDCALL;
    // A back end that keeps the level only on the card makes the copy for the lock.
    if (!m_Pixels[level] && !m_Device->FetchTexture(this, level, flags))
        return DXERR_OUTOFMEMORY;
    m_LockedLevels |= 1u << level;
    locked->m_Pitch = static_cast<int32_t>(m_Surfaces[level].m_Desc.m_Width * 4);
    locked->m_Bits = m_Pixels[level];
    return DX_OK;
}

DXRESULT cD3DTexture::UnlockRect(uint32_t level)
{
    if (level >= m_Levels || !(m_LockedLevels & (1u << level)))
        return DXERR_INVALIDCALL;
    m_LockedLevels &= ~(1u << level);
    // Lock flags are not kept for textures, so even a read-only lock ends in an upload.
    m_Device->UploadTexture(this, level);
    return DX_OK;
}

// The surface points into the texture and carries a new reference, which the caller must give back
// with Release.
DXRESULT cD3DTexture::GetSurfaceLevel(uint32_t level, cD3DSurface** surface)
{
    *surface = nullptr;
    if (level >= m_Levels)
        return DXERR_INVALIDCALL;
    AddRef();
    *surface = &m_Surfaces[level];
    return DX_OK;
}

uint32_t cD3DTexture::AddRef()
{
    return ++m_References;
}

uint32_t cD3DTexture::Release()
{
    if (--m_References > 0)
        return m_References;
    m_Device->ForgetTexture(this);
    if (m_Pool == DXPOOL_DEFAULT)
        m_Device->m_DefaultPoolTextures--;
    // Levels without a memory copy are null here, which free accepts.
    for (uint8_t* pixels : m_Pixels)
        free(pixels);
    for (uint8_t* packed : m_Packed)
        free(packed);
    delete this;
    return 0;
}

// Shared by both back ends: the memory side of a new texture, or false when the sizes,
// format or usage are wrong (DXERR_INVALIDCALL) or memory runs out (*outOfMemory set).
// Without keepPixels the levels have no copy in memory until a lock asks for one.
bool DXInitTexture(cD3DTexture* texture, cD3DDevice* device, uint32_t width, uint32_t height, uint32_t levels,
                   uint32_t usage, int32_t format, int32_t pool, uint32_t maxSize, bool keepPixels, bool* outOfMemory)
{
    *outOfMemory = false;
    *texture = {};
    if (width == 0 || height == 0 || width > maxSize || height > maxSize || format != DXFMT_A8R8G8B8)
        return false;
    bool target = (usage & DXUSAGE_RENDERTARGET) != 0;
    uint32_t chain = 1;
    // Counts levels until both sides would shift to zero: 8 by 4 gives 8x4, 4x2, 2x1 and 1x1, so
    // 4, unless DX_TEXTURE_LEVEL_MAX stops it sooner.
    while (chain < DX_TEXTURE_LEVEL_MAX && ((width >> chain) || (height >> chain)))
        chain++;
    if (levels == 0 || levels > chain)
        levels = chain;
    // The level count is already resolved here, so a render target asked for with 0 levels passes
    // only if its full chain is one level.
    if (target && (levels != 1 || pool != DXPOOL_DEFAULT))
        return false;
    texture->m_Device = device;
    texture->m_Width = width;
    texture->m_Height = height;
    texture->m_Levels = levels;
    texture->m_Usage = usage;
    texture->m_Format = format;
    texture->m_Pool = pool;
    texture->m_References = 1;
    texture->m_CardSlot = -1;
    for (uint32_t l = 0; l < levels; l++)
    {
        cD3DSurface& s = texture->m_Surfaces[l];
        s.m_Device = device;
        s.m_Kind = DXSURFACE_LEVEL;
        s.m_Texture = texture;
        s.m_Level = l;
        // The shorter side reaches zero first and is held at 1: level 2 of an 8 by 2 texture is 2
        // by 1.
        s.m_Desc = {format, usage, pool, width >> l ? width >> l : 1, height >> l ? height >> l : 1};
        if (target || !keepPixels)
            continue;
        texture->m_Pixels[l] = static_cast<uint8_t*>(calloc(size_t(s.m_Desc.m_Width) * s.m_Desc.m_Height, 4));
        if (!texture->m_Pixels[l])
        {
            for (uint8_t* pixels : texture->m_Pixels)
                free(pixels);
            *outOfMemory = true;
            return false;
        }
    }
    // Counted only once nothing can fail any more, so a failed call leaves the device's count
    // unchanged.
    if (pool == DXPOOL_DEFAULT)
        device->m_DefaultPoolTextures++;
    return true;
}

// Shared by both back ends: a new depth surface's record.
void DXInitDepthSurface(cD3DSurface* surface, cD3DDevice* device, uint32_t width, uint32_t height, int32_t format)
{
    *surface = {};
    surface->m_Device = device;
    surface->m_Kind = DXSURFACE_DEPTH;
    surface->m_Desc = {format, 0, DXPOOL_DEFAULT, width, height};
    surface->m_References = 1;
    // Depth surfaces share the texture count; cD3DSurface::Release takes this one off again.
    device->m_DefaultPoolTextures++;
}

// Shared by both back ends: the back buffer's two surfaces, one reference held by the device.
void DXInitBackSurfaces(cD3DSurface* colour, cD3DSurface* depth, cD3DDevice* device, uint32_t width, uint32_t height)
{
    *colour = {};
    colour->m_Device = device;
    colour->m_Kind = DXSURFACE_BACKBUFFER;
    colour->m_Desc = {DXFMT_A8R8G8B8, DXUSAGE_RENDERTARGET, DXPOOL_DEFAULT, width, height};
    colour->m_References = 1;
    *depth = {};
    depth->m_Device = device;
    depth->m_Kind = DXSURFACE_BACKDEPTH;
    depth->m_Desc = {DXFMT_D16, 0, DXPOOL_DEFAULT, width, height};
    depth->m_References = 1;
}

namespace
{
    float Dot(const cDXVector3& a, const cDXVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    cDXVector3 Cross(const cDXVector3& a, const cDXVector3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    cDXVector3 Normal(const cDXVector3& v)
    {
        float length = sqrtf(Dot(v, v));
        // A zero vector is returned as it is, avoiding a division by zero.
        if (length == 0.0f)
            return v;
        return {v.x / length, v.y / length, v.z / length};
    }
}

// Matrices here are for row vectors, with depth from 0 to 1. With near 1 and far 101, out[10] and
// out[14] are both -1.01: z = -1 gives depth 0, and z = -101 gives 101, divided by w = 101 to make
// 1. Near and far must differ.
void DXMatrixPerspectiveFovRH(float* out, float fovY, float aspect, float zNear, float zFar)
{
    memset(out, 0, 16 * sizeof(float));
    float yScale = 1.0f / tanf(fovY * 0.5f);
    out[0] = yScale / aspect;
    out[5] = yScale;
    out[10] = zFar / (zNear - zFar);
    out[11] = -1.0f;
    out[14] = zNear * zFar / (zNear - zFar);
}

void DXMatrixLookAtRH(float* out, const cDXVector3& eye, const cDXVector3& target, const cDXVector3& up)
{
    // z points from the target back to the eye, so the view looks down negative z. The up vector
    // must not be parallel to it, or the cross product below is zero.
    cDXVector3 z = Normal({eye.x - target.x, eye.y - target.y, eye.z - target.z});
    cDXVector3 x = Normal(Cross(up, z));
    // Needs no Normal, since z and x are already unit length and at right angles.
    cDXVector3 y = Cross(z, x);
    const float m[16] = {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0,
                         -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1};
    memcpy(out, m, sizeof m);
}

// No perspective divide: w stays 1. With near 1 and far 101, out[10] and out[14] are -0.01, so z =
// -1 maps to 0 and z = -101 to 1.
void DXMatrixOrthoRH(float* out, float width, float height, float zNear, float zFar)
{
    memset(out, 0, 16 * sizeof(float));
    out[0] = 2.0f / width;
    out[5] = 2.0f / height;
    out[10] = 1.0f / (zNear - zFar);
    out[14] = zNear / (zNear - zFar);
    out[15] = 1.0f;
}

void DXMatrixTranslation(float* out, float x, float y, float z)
{
    memset(out, 0, 16 * sizeof(float));
    out[0] = out[5] = out[10] = out[15] = 1.0f;
    // The offset sits in the last row, as row vectors require.
    out[12] = x;
    out[13] = y;
    out[14] = z;
}
