#pragma once

// Upload memory: chunks of whole megabytes, each one committed buffer on the upload heap that
// stays mapped. A command context takes chunks while it records and retires them with the fence
// value of its submission; they come back once the GPU has passed it. New chunks are made only
// while all chunks made so far stay under the budget (32 MiB), unless the caller forces it after
// it waited for the GPU.

#include "External/D3D12/D3D12.h"
#include "Runtime/GfxDevice/d3d12/D3D12FencedPool.h"

#include <cstddef>
#include <cstdint>

struct D3D12UploadChunk
{
    size_t          capacity = 0;       // bytes, a multiple of 1 MiB
    size_t          used = 0;           // bytes handed out since the chunk was taken
    ID3D12Resource* resource = nullptr;
    uint8_t*        address = nullptr;  // the mapped memory

    // Whether size more bytes fit after the used ones rounded up to the alignment (0: none).
    bool   HasRoom(size_t size, size_t alignment) const;
    // The offset of size bytes taken after the used ones rounded up to the alignment.
    size_t Take(size_t size, size_t alignment);
};

class D3D12UploadChunks
{
public:
    enum { kChunkGranularity = 1024 * 1024, kBudget = 32 * 1024 * 1024 };

    explicit D3D12UploadChunks(ID3D12Device* device) : m_Device(device) {}
    // Releases every chunk; the GPU must be done with them.
    ~D3D12UploadChunks();
    D3D12UploadChunks(const D3D12UploadChunks&) = delete;
    D3D12UploadChunks& operator=(const D3D12UploadChunks&) = delete;

    // A free chunk of at least size bytes (its used count 0), else a new one; null when the
    // budget is spent and force is false, or when the runtime cannot make the buffer (logged).
    D3D12UploadChunk* Get(size_t size, bool force);
    void   Retire(D3D12UploadChunk* chunk, uint64_t fenceValue) { m_Pool.Retire(chunk, fenceValue); }
    void   Recycle(uint64_t completed)                         { m_Pool.Recycle(completed); }
    size_t GetTotalCapacity() const                            { return m_TotalCapacity; }

private:
    D3D12UploadChunk* Create(size_t capacity);

    ID3D12Device*                     m_Device;
    D3D12FencedPool<D3D12UploadChunk> m_Pool;
    size_t                            m_TotalCapacity = 0;
};
