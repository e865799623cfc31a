#include "geometry/ObjectProc.h"

#include "gdx/G0.h"
#include "gdx/GBufferPool.h"
#include "gdx/RObject.h"

void ObjectProcStretchToSize(cRObject* object, const cRVector& size)
{
    float x = size.x + 0.5f;
    float z = size.z + 0.5f;
    if (object->IsUploaded())
    {
        cDXVertexBuffer* buffer = object->m_VertexBuffer;
        void* data = nullptr;
        if (!buffer || DX_FAILED(buffer->Lock(&data)) || !data)
            return;
        int count = object->m_BufferVertexCount < buffer->m_Count ? object->m_BufferVertexCount : buffer->m_Count;
        cGDXVertex* vertices = static_cast<cGDXVertex*>(data);
        for (int i = 0; i < count; i++)
        {
            if (vertices[i].x > 0.0f)
                vertices[i].x = x;
            if (vertices[i].z > 0.0f)
                vertices[i].z = z;
        }
        buffer->Unlock();
        return;
    }
    for (int i = 0; i < object->m_VertexCount; i++)
    {
        if (object->m_Vertices[i].x > 0.0f)
            object->m_Vertices[i].x = x;
        if (object->m_Vertices[i].z > 0.0f)
            object->m_Vertices[i].z = z;
    }
}
