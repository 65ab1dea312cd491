/*
 * Waits out the jobs that write a canvas's batch data and manages the storage behind it. Sub-batch
 * entries form a pool handed out by a running count, so a rebuild resets the count and reuses the
 * sheets, while clearing frees everything once the fences are settled.
 */
#include "Runtime/UI/CanvasBatchData.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

void CanvasBatchData::Sync()
{
    SyncJobFence(batchFence);
    if (geometryFence.GetIndex() != 0)
    {
        if (IsGfxDevice())
            GetGfxDevice().PutGeometryJobFence(geometryFence);
        // Index 0 marks no pending fence, so a repeated call puts nothing.
        geometryFence = GeometryJobFence{0};
    }
}

SubBatch& CanvasBatchData::TakeSubBatch()
{
    if (usedSubBatches == subBatches.size())
    {
        SubBatch entry;
        entry.properties = TOLVA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        entry.range = DrawBuffersRange();
        entry.range.topology = -1;
        subBatches.push_back(entry);
    }
    // The reference points into the array and holds until a later call grows the pool.
    return subBatches[usedSubBatches++];
}

void CanvasBatchData::Clear()
{
    Sync();
    for (SubBatch& entry : subBatches)
        TOLVA_DELETE(entry.properties, kMemShader);
    if (IsGfxDevice())
    {
        if (vertexBuffer != nullptr)
            GetGfxDevice().DeleteBuffer(vertexBuffer);
        if (indexBuffer != nullptr)
            GetGfxDevice().DeleteBuffer(indexBuffer);
    }
    vertexBuffer = indexBuffer = nullptr;
    vertexDeclaration = nullptr;
    decltype(batches)().swap(batches);
    decltype(subBatches)().swap(subBatches);
    usedSubBatches = 0;
    bounds = MinMaxAABB();
}
