#include "Runtime/Graphics/Meshes/DynamicBatchCache.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstring>

namespace
{
bool SameShape(const DynamicBatchShape& a, const DynamicBatchShape& b)
{
    return a.stride == b.stride && a.topology == b.topology && std::memcmp(&a.layout, &b.layout, sizeof(a.layout)) == 0;
}

// Matrices compare bit for bit: a batch is reused only for exactly the vertices it was made of.
bool SameMember(const DynamicBatchMember& a, const DynamicBatchMember& b)
{
    return a.geometry == b.geometry && a.subMeshIndex == b.subMeshIndex && a.transformFlags == b.transformFlags &&
           std::memcmp(&a.matrix, &b.matrix, sizeof(a.matrix)) == 0;
}

DynamicBatchCache* gCache = nullptr;

void DropCache(void*)
{
    TOLVA_DELETE(gCache, kMemDynamicGeometry);
    gCache = nullptr;
}

InitCleanupRegistration gCacheCleanup(nullptr, &DropCache);
}

const DynamicBatchGeometry* DynamicBatchCache::Find(const DynamicBatchShape& shape, const DynamicBatchMember* members, int count,
                                                    uint32_t frame)
{
    DropUnused(frame);
    for (Batch* batch : m_Batches)
    {
        if (static_cast<int>(batch->members.size()) != count || !SameShape(batch->shape, shape))
            continue;
        int i = 0;
        while (i < count && SameMember(batch->members[i], members[i]))
            ++i;
        if (i == count)
        {
            batch->lastFrame = frame;
            return &batch->geometry;
        }
    }
    return nullptr;
}

void DynamicBatchCache::Keep(const DynamicBatchShape& shape, const DynamicBatchMember* members, int count, SharedMeshData* const* meshes,
                             int meshCount, DynamicBatchGeometry& geometry, uint32_t frame)
{
    const size_t bytes = geometry.vertices.size() + geometry.indices.size() * sizeof(uint16_t);
    if (bytes > kMaxBytes)
    {
        for (int i = 0; i < meshCount; ++i)
            meshes[i]->Release();
        return;
    }
    while (!m_Batches.empty() && (m_Batches.size() >= kMaxBatches || m_Bytes + bytes > kMaxBytes))
    {
        size_t oldest = 0;
        for (size_t i = 1; i < m_Batches.size(); ++i)
        {
            if (m_Batches[i]->lastFrame < m_Batches[oldest]->lastFrame)
                oldest = i;
        }
        Drop(oldest);
    }
    Batch* batch = TOLVA_NEW(Batch, kMemDynamicGeometry);
    batch->shape = shape;
    batch->members.assign(members, members + count);
    batch->meshes.assign(meshes, meshes + meshCount);
    batch->geometry.vertices.swap(geometry.vertices);
    batch->geometry.indices.swap(geometry.indices);
    batch->geometry.vertexCount = geometry.vertexCount;
    batch->geometry.indexCount = geometry.indexCount;
    batch->geometry.meshCount = geometry.meshCount;
    batch->lastFrame = frame;
    m_Bytes += bytes;
    m_Batches.push_back(batch);
}

void DynamicBatchCache::Clear()
{
    while (!m_Batches.empty())
        Drop(m_Batches.size() - 1);
}

void DynamicBatchCache::DropUnused(uint32_t frame)
{
    for (size_t i = m_Batches.size(); i-- > 0;)
    {
        if (frame - m_Batches[i]->lastFrame > 1)
            Drop(i);
    }
}

void DynamicBatchCache::Drop(size_t index)
{
    Batch* batch = m_Batches[index];
    m_Bytes -= batch->Bytes();
    for (SharedMeshData* mesh : batch->meshes)
        mesh->Release();
    TOLVA_DELETE(batch, kMemDynamicGeometry);
    m_Batches[index] = m_Batches.back();
    m_Batches.pop_back();
}

DynamicBatchCache& GetDynamicBatchCache()
{
    if (gCache == nullptr)
        gCache = TOLVA_NEW(DynamicBatchCache, kMemDynamicGeometry);
    return *gCache;
}
