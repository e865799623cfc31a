#include "platform/d3d/D3D.h"

#include <cstdlib>

cD3D* DXCreateGL();
cD3D* DXCreateFake();

namespace
{
    eDXBackEnd gBackEnd = DXBACKEND_GL;
}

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
    if (size == 0)
        size = offset < m_Length ? m_Length - offset : 0;
    if (m_Locked || offset > m_Length || size > m_Length - offset)
        return DXERR_INVALIDCALL;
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
    if (!(m_LockFlags & DXLOCK_READONLY) && m_LockSize > 0)
        m_Device->UploadBuffer(this);
    return DX_OK;
}

void cD3DBuffer::Release()
{
    m_Device->ForgetBuffer(this);
    if (m_Pool == DXPOOL_DEFAULT)
        m_Device->m_DefaultPoolBuffers--;
    free(m_Data);
    delete this;
}

// Shared by both back ends: the memory side of a new buffer.
bool DXInitBuffer(cD3DBuffer* buffer, cD3DDevice* device, uint32_t length, uint32_t usage, uint32_t format,
                  int32_t pool)
{
    buffer->m_Device = device;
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
    if (pool == DXPOOL_DEFAULT)
        device->m_DefaultPoolBuffers++;
    return true;
}
