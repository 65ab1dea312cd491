/*
 * Manages the bookkeeping of dynamic geometry chunks, while derived classes supply the memory and
 * issue the draws. GetChunk fills a record and reserves space, ReleaseChunk fixes the final counts
 * and ends the write, and DrawChunk turns the record into a draw range. Where quads are not
 * native, their indices wait in a scratch array and become triangles on release. Records sit in
 * one table per frame parity plus one for non-expiring handles, and NewFrame empties the tables of
 * a finished frame. The frame number and the chunk counter are shared by all buffers.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>

namespace
{
const ProfilerInformation gFillQuadIndexBufferMarker("FillQuadIndexBuffer", kProfilerRender);

uint32_t gDynamicVBOFrame = 0;
// Shared by the buffers that use expiring handles, so an id is unique within a frame across them,
// and one buffer's table may have gaps.
std::atomic<int> gFrameChunkCounter{0};

int TableOf(const DynamicVBOChunkHandle& handle)
{
    // Frames 6 and 7 use tables 0 and 1, so the previous frame's records survive while the next
    // frame is being filled.
    return handle.frame == DynamicVBOChunkHandle::kNonExpiringFrame ? 2 : static_cast<int>(handle.frame & 1);
}
}

int AdvanceDynamicVBOFrame()
{
    const int frame = static_cast<int>(gDynamicVBOFrame);
    ++gDynamicVBOFrame;
    // Ids restart at 0 each frame, which keeps the tables short; the frame stored in the handle
    // tells equal ids apart.
    gFrameChunkCounter.store(0);
    return frame;
}

uint32_t GetDynamicVBOFrame()
{
    return gDynamicVBOFrame;
}

DynamicVBO::DynamicVBO()
    : m_QuadIndices(kMemTempAlloc)
    , m_ChunkOpen(false)
    , m_NonExpiringHandles(!Thread::CurrentThreadIsMainThread())
    , m_NonExpiringChunkCounter(0)
{
    for (dynamic_array<DynamicVBOChunk>& table : m_Chunks)
    {
        table = dynamic_array<DynamicVBOChunk>(kMemRenderer);
        table.reserve(64);
    }
}

DynamicVBOChunkHandle DynamicVBO::CreateChunkHandle()
{
    DynamicVBOChunkHandle handle;
    if (m_NonExpiringHandles)
    {
        handle.id = m_NonExpiringChunkCounter++;
        handle.frame = DynamicVBOChunkHandle::kNonExpiringFrame;
    }
    else
    {
        handle.id = gFrameChunkCounter.fetch_add(1);
        // The top bit is masked off because it marks a non-expiring handle.
        handle.frame = gDynamicVBOFrame & 0x7FFFFFFFu;
    }
    return handle;
}

bool DynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    if (handle.id == -1)
        return false;
    // Only an expiring handle asked about on an expiring buffer is compared with the current
    // frame; in the other cases having an id is enough.
    if (!m_NonExpiringHandles && (handle.frame & DynamicVBOChunkHandle::kNonExpiringFrame) == 0)
        return handle.frame == (gDynamicVBOFrame & 0x7FFFFFFFu);
    return true;
}

DynamicVBOChunk& DynamicVBO::GetChunkRecord(const DynamicVBOChunkHandle& handle)
{
    dynamic_array<DynamicVBOChunk>& table = m_Chunks[TableOf(handle)];
    // Ids may arrive with gaps: id 5 on an empty table creates six records. Growing can move the
    // table, so a record reference must not be kept across a call that adds a higher id.
    if (static_cast<size_t>(handle.id) >= table.size())
        table.resize_initialized(static_cast<size_t>(handle.id) + 1);
    return table[handle.id];
}

DynamicVBOChunk* DynamicVBO::FindChunkRecord(const DynamicVBOChunkHandle& handle)
{
    if (handle.id < 0)
        return nullptr;
    dynamic_array<DynamicVBOChunk>& table = m_Chunks[TableOf(handle)];
    return static_cast<size_t>(handle.id) < table.size() ? &table[handle.id] : nullptr;
}

const DynamicVBOChunk* DynamicVBO::FindChunk(const DynamicVBOChunkHandle& handle) const
{
    return const_cast<DynamicVBO*>(this)->FindChunkRecord(handle);
}

bool DynamicVBO::ConvertsQuads(const DynamicVBOChunk& chunk) const
{
    return chunk.renderMode == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuad;
}

bool DynamicVBO::GetChunk(int stride, int maxVertices, int maxIndices, GfxPrimitiveType renderMode, DynamicVBOChunkHandle& handle)
{
    if (!IsHandleValid(handle))
        handle = CreateChunkHandle();
    DynamicVBOChunk& chunk = GetChunkRecord(handle);
    // A handle still valid this frame reuses its record, so the old buffers and offsets are
    // cleared first. EndChunkWrite relies on null buffers to know what was never allocated.
    chunk = DynamicVBOChunk();
    chunk.renderMode = renderMode;
    chunk.hasIndices = maxIndices != 0;
    chunk.stride = stride;
    chunk.vertexCount = maxVertices;
    chunk.indexCount = maxIndices;

    bool ok = stride >= 0 && maxVertices >= 0 && maxIndices >= 0;
    int indexBytes = maxIndices * 2;
    uint16_t* indices = nullptr;
    if (ok && ConvertsQuads(chunk))
    {
        // No index space is taken yet, since triangles need six indices for every four written.
        // The caller writes into the scratch array, and the real space is allocated on release.
        indexBytes = 0;
        m_QuadIndices.resize_initialized(static_cast<size_t>(maxIndices), kMemTempAlloc);
        indices = maxIndices != 0 ? m_QuadIndices.data() : nullptr;
        ok = maxIndices == 0 || indices != nullptr;
    }
    void* vertices = nullptr;
    // A chunk without vertex bytes succeeds with a null vertex pointer.
    if (ok && stride * maxVertices != 0)
    {
        vertices = AllocateVertexSpace(stride * maxVertices, handle);
        ok = vertices != nullptr;
    }
    if (ok && indexBytes != 0)
    {
        indices = AllocateIndexSpace(indexBytes, handle);
        ok = indices != nullptr;
    }
    if (!ok)
    {
        // a failed chunk holds nothing, whatever its caller releases
        DynamicVBOChunk& failed = GetChunkRecord(handle);
        failed.vertexCount = failed.indexCount = 0;
        EndChunkWrite(handle, 0, 0);
        handle.vertexData = nullptr;
        handle.indexData = nullptr;
        m_ChunkOpen = false;
        return false;
    }
    handle.vertexData = vertices;
    handle.indexData = indices;
    m_ChunkOpen = true;
    return true;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, int actualVertices, int actualIndices)
{
    DynamicVBOChunk* chunk = FindChunkRecord(handle);
    if (chunk == nullptr)
        return;
    // never more than the chunk had room for
    chunk->vertexCount = actualVertices < 0 ? 0 : (actualVertices < chunk->vertexCount ? actualVertices : chunk->vertexCount);
    chunk->indexCount = actualIndices < 0 ? 0 : (actualIndices < chunk->indexCount ? actualIndices : chunk->indexCount);
    // Conversion has to come before EndChunkWrite, because it allocates the index space and
    // changes the index count that is reported there.
    if (ConvertsQuads(*chunk))
    {
        ConvertQuadsToTriangles(handle, *chunk);
        m_QuadIndices = dynamic_array<uint16_t>(kMemTempAlloc);
    }
    EndChunkWrite(handle, chunk->vertexCount, chunk->indexCount);
    m_ChunkOpen = false;
}

void DynamicVBO::ConvertQuadsToTriangles(DynamicVBOChunkHandle& handle, DynamicVBOChunk& chunk)
{
    ProfilerAutoSample sample(&gFillQuadIndexBufferMarker);
    const bool sourceIndices = chunk.hasIndices;
    const int n = sourceIndices ? chunk.indexCount : chunk.vertexCount;
    // Set before any early return, so that a chunk with no complete quad ends up indexed with zero
    // indices, which DrawChunk skips.
    chunk.renderMode = kPrimitiveTriangles;
    chunk.hasIndices = true;
    chunk.indexCount = 0;
    if (n == 0)
        return;
    // Leftover vertices are dropped: 10 vertices give 2 quads, hence 12 indices or 24 bytes.
    const int quads = n / 4;
    uint16_t* out = n > 3 ? AllocateIndexSpace(quads * 12, handle) : nullptr;
    if (out == nullptr)
        return;
    for (int k = 0; k < quads; ++k)
    {
        uint16_t q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = sourceIndices ? m_QuadIndices[k * 4 + i] : static_cast<uint16_t>(k * 4 + i);
        // Both triangles share the q[0]-q[2] diagonal and keep the winding. Without source indices
        // the second quad yields 4, 5, 6, 4, 6, 7.
        const uint16_t triangles[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        for (int i = 0; i < 6; ++i)
            out[k * 6 + i] = triangles[i];
    }
    chunk.indexCount = quads * 6;
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                           VertexDeclaration* declaration, const DynamicVBODrawParams* params)
{
    const DynamicVBOChunk* chunk = FindChunk(handle);
    if (chunk == nullptr || !IsHandleValid(handle))
        return;
    if ((chunk->hasIndices && chunk->indexCount == 0) || chunk->vertexCount == 0)
        return;
    DrawBuffersRange range;
    range.topology = chunk->renderMode;
    if (params != nullptr)
    {
        range.firstVertex = static_cast<uint32_t>(params->firstVertex);
        // an indexed part counts its indices from its first vertex
        if (chunk->hasIndices)
            range.baseVertex = range.firstVertex;
        range.vertexCount = static_cast<uint32_t>(params->vertexCount);
        // Indices are 16 bits wide, so firstIndex 10 starts at byte 20 of the chunk's index space.
        range.firstByte = static_cast<uint32_t>(params->firstIndex * 2);
        range.indexCount = static_cast<uint32_t>(params->indexCount);
    }
    else
    {
        range.vertexCount = static_cast<uint32_t>(chunk->vertexCount);
        range.indexCount = chunk->hasIndices ? static_cast<uint32_t>(chunk->indexCount) : 0u;
    }
    DrawChunkImpl(*chunk, channels, channelMask, declaration, range);
}

int DynamicVBO::NewFrame(int frameParity)
{
    // Non-expiring ids restart here along with their table, so such a handle must not be used past
    // this call even though IsHandleValid still accepts it.
    m_NonExpiringChunkCounter = 0;
    ClearChunkTables(frameParity);
    return -1;
}

void DynamicVBO::ClearChunkTables(int frameParity)
{
    m_Chunks[frameParity & 1].clear();
    m_Chunks[kNonExpiringTable].clear();
}
