#pragma once

// The device side of a mesh, shared with the draws that use it: the index buffer, up to four
// vertex-stream buffers with their strides and the vertex format of the uploaded layout, in one
// reference-counted record. Releasing the last reference deletes the buffers it holds.

#include "Runtime/GfxDevice/GfxDrawTypes.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"

#include <atomic>

class GfxBuffer;
class MeshVertexFormat;
class VertexDeclaration;

struct MeshVertexStream
{
    GfxBuffer* buffer = nullptr;
    uint32_t   stride = 0;
};

struct SharedMeshRenderingData
{
    SharedMeshRenderingData() : refCount(1) {}
    SharedMeshRenderingData(const SharedMeshRenderingData&) = delete;
    SharedMeshRenderingData& operator=(const SharedMeshRenderingData&) = delete;

    void AddRef()                       { refCount.fetch_add(1, std::memory_order_relaxed); }
    // drops one reference; the last one deletes the buffers and the record
    void Release();
    // deletes every buffer through the device and forgets the vertex format
    void DeleteBuffers();
    // a new record (one reference) that takes over this one's buffers and format, leaving it none
    SharedMeshRenderingData* TakeOver();

    std::atomic<int>  refCount;
    GfxBuffer*        indexBuffer = nullptr;
    MeshVertexStream  streams[kMaxVertexStreams];   // readers stop at the first empty slot
    MeshVertexFormat* vertexFormat = nullptr;
};

// What a draw takes from a mesh: the index buffer, the vertex streams and their declaration.
struct MeshBuffers
{
    GfxBuffer*         indexBuffer = nullptr;
    int                streamCount = 0;
    MeshVertexStream   streams[kMaxVertexStreams];
    VertexDeclaration* vertexDecl = nullptr;
};
