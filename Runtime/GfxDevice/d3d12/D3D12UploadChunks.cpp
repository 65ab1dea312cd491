/*
 * Hands out mapped upload buffers, reusing a free one before making another. Get searches the
 * pool's free list, then checks the budget and gives Create a size in whole megabytes. The taker
 * places data with HasRoom and Take, then retires the chunk with a fence value.
 */
#include "Runtime/GfxDevice/d3d12/D3D12UploadChunks.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdint>

namespace
{
size_t RoundUp(size_t value, size_t alignment)
{
    // Works for alignments that are not powers of two; 0 is handled first because it would divide
    // by zero. 10 at 256 gives 265 / 256 * 256 = 256.
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}
}

bool D3D12UploadChunk::HasRoom(size_t size, size_t alignment) const
{
    const size_t offset = RoundUp(used, alignment);
    // The offset is compared first, since the unsigned subtraction would wrap if rounding went
    // past the end.
    return offset <= capacity && capacity - offset >= size;
}

size_t D3D12UploadChunk::Take(size_t size, size_t alignment)
{
    // Nothing is checked here: call HasRoom with the same arguments first.
    const size_t offset = RoundUp(used, alignment);
    used = offset + size;
    return offset;
}

D3D12UploadChunks::~D3D12UploadChunks()
{
    m_Pool.Drain([](D3D12UploadChunk* chunk) {
        if (chunk->resource != nullptr)
            unregister_external_allocation(chunk->resource);
        ReleaseAndClear(chunk->resource);
        TOLVA_DELETE(chunk, kMemGfxDevice);
    });
}

D3D12UploadChunk* D3D12UploadChunks::Get(size_t size, bool force)
{
    std::vector<D3D12UploadChunk*>& free = m_Pool.GetFree();
    for (size_t i = 0; i < free.size(); ++i)
    {
        D3D12UploadChunk* chunk = free[i];
        if (chunk->capacity < size)
            continue;
        // The last entry fills the gap, so removal moves one pointer but the list's order changes.
        free[i] = free.back();
        free.pop_back();
        chunk->used = 0;
        return chunk;
    }
    // The total before the new chunk is tested, so the last one may overshoot: at 31 MiB a 4 MiB
    // request still succeeds.
    if (!force && m_TotalCapacity >= kBudget)
        return nullptr;
    // Keeps the addition in RoundUp from wrapping.
    if (size > SIZE_MAX - kChunkGranularity)
    {
        printf_console("d3d12: an upload of %zu bytes is more than an upload chunk can hold\n", size);
        return nullptr;
    }
    // A size of 0 counts as 1 and gets a full megabyte.
    return Create(RoundUp(size == 0 ? 1 : size, kChunkGranularity));
}

D3D12UploadChunk* D3D12UploadChunks::Create(size_t capacity)
{
    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = D3D12_HEAP_TYPE_UPLOAD;
    heap.CreationNodeMask = 1;
    heap.VisibleNodeMask = 1;
    const D3D12_RESOURCE_DESC desc = BufferResourceDesc(capacity, D3D12_RESOURCE_FLAG_NONE, 0);
    ID3D12Resource* resource = nullptr;
    HRESULT result = m_Device != nullptr
        ? m_Device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                            IID_ID3D12Resource, reinterpret_cast<void**>(&resource))
        : E_INVALIDARG;
    void* address = nullptr;
    if (SUCCEEDED(result))
    {
        // The empty range says that the CPU will not read the buffer.
        const D3D12_RANGE nothingRead = {0, 0};
        result = resource->Map(0, &nothingRead, &address);
    }
    if (FAILED(result) || address == nullptr)
    {
        printf_console("d3d12: failed to create an upload chunk of size %zu [0x%X]\n", capacity, static_cast<unsigned>(result));
        // A buffer that was created but could not be mapped is released here.
        ReleaseAndClear(resource);
        return nullptr;
    }
    D3D12UploadChunk* chunk = TOLVA_NEW(D3D12UploadChunk, kMemGfxDevice);
    chunk->capacity = capacity;
    chunk->resource = resource;
    chunk->address = static_cast<uint8_t*>(address);
    register_external_allocation(resource, capacity, this, "Runtime/GfxDevice/d3d12/D3D12UploadChunks", __LINE__);
    SetD3D12DebugName(resource, "UploadChunk");
    m_TotalCapacity += capacity;
    return chunk;
}
