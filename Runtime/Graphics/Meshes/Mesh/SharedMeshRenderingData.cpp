/*
 * Deletes a mesh's device buffers with the last reference, or moves them to a new record so that
 * only one record ever deletes them.
 */
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshRenderingData.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"

void SharedMeshRenderingData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    DeleteBuffers();
    TOLVA_DELETE(this, kMemVertexData);
}

void SharedMeshRenderingData::DeleteBuffers()
{
    GfxDevice* device = GetGfxDevicePointer();
    // Without a device the pointers are only cleared. Clearing them also makes a repeated call
    // harmless.
    if (indexBuffer != nullptr && device != nullptr)
        device->DeleteBuffer(indexBuffer);
    indexBuffer = nullptr;
    for (MeshVertexStream& stream : streams)
    {
        if (stream.buffer != nullptr && device != nullptr)
            device->DeleteBuffer(stream.buffer);
        stream = MeshVertexStream();
    }
    vertexFormat = nullptr;
}

SharedMeshRenderingData* SharedMeshRenderingData::TakeOver()
{
    SharedMeshRenderingData* copy = TOLVA_NEW(SharedMeshRenderingData, kMemVertexData)();
    copy->indexBuffer = indexBuffer;
    // Otherwise the later Release of this record would delete a buffer the new one holds. The
    // reference count here is unchanged.
    indexBuffer = nullptr;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        copy->streams[s] = streams[s];
        streams[s] = MeshVertexStream();
    }
    copy->vertexFormat = vertexFormat;
    vertexFormat = nullptr;
    return copy;
}
