/*
 * Turns chunk requests and draws on the main thread into commands for the client device. GetChunk
 * lends staging memory, ReleaseChunk sends what was written there, and DrawChunk sends a draw that
 * refers to the chunk by its handle. The stride, render mode and counts kept between these calls
 * belong to the latest chunk only, so each chunk is released before the next is requested.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxClientDevice& client)
    : m_Client(client)
    , m_VertexStaging(kMemTempAlloc)
    , m_IndexStaging(kMemTempAlloc)
    , m_Stride(0)
    , m_RenderMode(kPrimitiveTriangles)
    , m_IndicesRequested(false)
    , m_LastVertexCount(0)
    , m_LastIndexCount(0)
{
}

bool ThreadedDynamicVBO::GetChunk(int stride, int maxVertices, int maxIndices, GfxPrimitiveType renderMode,
                                  DynamicVBOChunkHandle& handle)
{
    // A handle that is already valid is kept, so a caller can refill the chunk it names.
    if (!IsHandleValid(handle))
        handle = CreateChunkHandle();
    m_Stride = stride;
    m_RenderMode = renderMode;
    m_IndicesRequested = maxIndices != 0;
    // Cleared first, so a part that was not asked for, or not reached after a failure, stays null.
    handle.vertexData = nullptr;
    handle.indexData = nullptr;
    bool ok = stride >= 0 && maxVertices >= 0 && maxIndices >= 0;
    if (ok && maxVertices != 0)
    {
        m_VertexStaging.resize_uninitialized(static_cast<size_t>(stride) * static_cast<size_t>(maxVertices));
        handle.vertexData = m_VertexStaging.data();
        // A zero stride asks for zero bytes, for which a null pointer is no failure.
        ok = stride == 0 || handle.vertexData != nullptr;
    }
    if (ok && maxIndices != 0)
    {
        m_IndexStaging.resize_uninitialized(static_cast<size_t>(maxIndices));
        handle.indexData = m_IndexStaging.data();
        ok = handle.indexData != nullptr;
    }
    m_ChunkOpen = ok;
    return ok;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, int actualVertices, int actualIndices)
{
    m_LastVertexCount = actualVertices;
    m_LastIndexCount = actualIndices;
    m_ChunkOpen = false;
    // Counts beyond the staging size are dropped, not read past its end: with stride 16 and 100
    // vertices requested it holds 1600 bytes, and releasing 101 would need 1616.
    const bool vertices = actualVertices > 0 && static_cast<size_t>(actualVertices) * m_Stride <= m_VertexStaging.size();
    const bool indices = actualIndices >= 0 && static_cast<size_t>(actualIndices) <= m_IndexStaging.size();
    if (vertices && indices && (!m_IndicesRequested || actualIndices != 0))
        m_Client.WriteDynamicVBOChunk(m_Stride, actualVertices, actualIndices, m_RenderMode, handle, m_VertexStaging.data(),
                                      m_IndexStaging.data());
    // Done for dropped chunks too; the pointers GetChunk gave out end here.
    m_VertexStaging = dynamic_array<uint8_t>(kMemTempAlloc);
    m_IndexStaging = dynamic_array<uint16_t>(kMemTempAlloc);
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                                   VertexDeclaration* declaration, const DynamicVBODrawParams* params)
{
    m_Client.BeforeDrawCall();
    DynamicVBODrawCommand draw;
    draw.channelMask = channelMask;
    draw.declaration = declaration;
    draw.handle = handle;
    draw.hasParams = params != nullptr ? 1 : 0;
    if (params != nullptr)
        draw.range = *params;
    else
    {
        // These describe the latest chunk whatever handle is passed, so drawing an older one needs
        // params.
        draw.range.stride = m_Stride;
        draw.range.vertexCount = m_LastVertexCount;
        draw.range.indexCount = m_LastIndexCount;
    }
    if (draw.range.vertexCount == 0)
        return;
    m_Client.WriteDynamicVBODraw(channels, draw);
}
