/*
 * Places a frame's vertices and indices one after another in upload pages and draws them from
 * there. The allocation methods get memory from Place and record its GPU address in a view table,
 * at the chunk's id. DrawChunkImpl later finds those views from the chunk record's address, so the
 * view tables must stay parallel to the base class's m_Chunks. EndFrame gives the pages back with
 * the fence value of the work that reads them, while NewFrame clears the views.
 */
#include "Runtime/GfxDevice/d3d12/D3D12DynamicVBO.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeviceBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12UploadChunks.h"

#include <algorithm>
#include <functional>

namespace
{
// Normal and tangent read the constant normal-and-tangent stream; the others the white colour.
constexpr uint32_t kNormalTangentChannels = (1u << 1) | (1u << 7);

// Gives the next multiple of 1024 and leaves a multiple as it is: 0 gives 0, 1 gives 1024, 1024
// gives 1024 and 1025 gives 2048.
size_t RoundUp(size_t value)
{
    return (value + D3D12DynamicVBO::kOffsetAlignment - 1) / D3D12DynamicVBO::kOffsetAlignment * D3D12DynamicVBO::kOffsetAlignment;
}

// Expiring chunks alternate between two tables by the parity of their frame: frame 6 uses table 0,
// frame 7 table 1. Non-expiring ones use table 2. ViewsOf applies the same numbers to m_Chunks.
int TableOf(const DynamicVBOChunkHandle& handle)
{
    return handle.frame == DynamicVBOChunkHandle::kNonExpiringFrame ? 2 : static_cast<int>(handle.frame & 1);
}
}

D3D12DynamicVBO::D3D12DynamicVBO(D3D12GfxDevice* device, D3D12UploadChunks& uploads)
    : m_Device(device)
    , m_Uploads(uploads)
{
    for (std::vector<D3D12ChunkViews>& views : m_Views)
        views.reserve(64);
}

D3D12DynamicVBO::~D3D12DynamicVBO()
{
    // Pages still held go back with no fence to wait for: the device is done with the GPU.
    EndFrame(0);
}

int D3D12DynamicVBO::NewFrame(int frameParity)
{
    DynamicVBO::NewFrame(frameParity);
    // The table of the other parity is left alone, so handles of the frame before still find their
    // views. Clearing keeps the capacity for reuse.
    m_Views[frameParity & 1].clear();
    m_Views[kNonExpiringTable].clear();
    return -1;
}

void D3D12DynamicVBO::EndFrame(uint64_t fenceValue)
{
    for (D3D12UploadChunk* page : m_Pages)
        m_Uploads.Retire(page, fenceValue);
    // Once retired, the pages are the pool's again; keeping the pointers would let Place write
    // into memory the GPU may still be reading.
    m_Pages.clear();
}

// Takes the first held page with room and asks the pool for another only if none has it. On
// failure address is left untouched.
uint8_t* D3D12DynamicVBO::Place(int size, D3D12_GPU_VIRTUAL_ADDRESS& address)
{
    if (size <= 0)
        return nullptr;
    const size_t bytes = static_cast<size_t>(size);
    D3D12UploadChunk* page = nullptr;
    for (D3D12UploadChunk* candidate : m_Pages)
    {
        // The first test protects the unsigned subtraction in the second. With capacity 1500 and
        // used 1100 the rounded offset is 2048, and 1500 - 2048 would wrap to a huge amount of
        // room.
        if (candidate->capacity >= RoundUp(candidate->used) && candidate->capacity - RoundUp(candidate->used) >= bytes)
        {
            page = candidate;
            break;
        }
    }
    if (page == nullptr)
    {
        page = m_Uploads.Get(bytes, true);
        if (page == nullptr)
            return nullptr;
        m_Pages.push_back(page);
    }
    const size_t offset = RoundUp(page->used);
    // used is the exact end, not a rounded one; rounding happens at the next placement. After 100
    // bytes at offset 0 it is 100, and the next data starts at 1024.
    page->used = offset + bytes;
    // The GPU address and the returned CPU pointer share one offset, so what the caller writes is
    // what the view reads.
    address = page->resource->GetGPUVirtualAddress() + offset;
    return page->address + offset;
}

// Makes the entry if the table is too short; entries added on the way have zero addresses. The id
// must not be negative, and the reference holds only until the table next grows or is cleared.
D3D12ChunkViews& D3D12DynamicVBO::GetChunkViews(const DynamicVBOChunkHandle& handle)
{
    std::vector<D3D12ChunkViews>& table = m_Views[TableOf(handle)];
    const size_t index = static_cast<size_t>(handle.id);
    if (index >= table.size())
    {
        // Capacity at least doubles, so ids arriving one by one do not reallocate each time: id 64
        // in a table of 64 reserves 128.
        if (index + 1 > table.capacity())
            table.reserve(std::max(index + 1, table.capacity() * 2));
        table.resize(index + 1);
    }
    return table[index];
}

const D3D12ChunkViews* D3D12DynamicVBO::FindChunkViews(const DynamicVBOChunkHandle& handle) const
{
    if (handle.id < 0)
        return nullptr;
    const std::vector<D3D12ChunkViews>& table = m_Views[TableOf(handle)];
    return static_cast<size_t>(handle.id) < table.size() ? &table[static_cast<size_t>(handle.id)] : nullptr;
}

const D3D12ChunkViews* D3D12DynamicVBO::ViewsOf(const DynamicVBOChunk& chunk) const
{
    // The chunk may lie in another table's array, and the built-in < gives no dependable order for
    // pointers into different arrays; std::less does.
    const std::less<const DynamicVBOChunk*> before;
    for (int table = 0; table < kTableCount; ++table)
    {
        const dynamic_array<DynamicVBOChunk>& records = m_Chunks[table];
        if (records.empty() || before(&chunk, records.data()) || !before(&chunk, records.data() + records.size()))
            continue;
        const size_t index = static_cast<size_t>(&chunk - records.data());
        // The view table grows only when space is placed, so it can be shorter than the record
        // table.
        return index < m_Views[table].size() ? &m_Views[table][index] : nullptr;
    }
    return nullptr;
}

void* D3D12DynamicVBO::AllocateVertexSpace(int bytes, const DynamicVBOChunkHandle& handle)
{
    D3D12_GPU_VIRTUAL_ADDRESS address = 0;
    uint8_t* memory = Place(bytes, address);
    if (memory == nullptr)
        return nullptr;
    // Views are touched only after memory was had, so a failed placement leaves the chunk's
    // earlier views as they were.
    D3D12ChunkViews& views = GetChunkViews(handle);
    views.vertices.BufferLocation = address;
    views.vertices.SizeInBytes = static_cast<UINT>(bytes);
    // The stride is copied now, so the chunk's record must already hold it when space is asked
    // for.
    views.vertices.StrideInBytes = static_cast<UINT>(GetChunkRecord(handle).stride);
    if (m_Device != nullptr && m_Device->GetFrameStats().recording)
    {
        ++m_Device->GetFrameStats().vertexUploads;
        m_Device->GetFrameStats().vertexUploadBytes += bytes;
    }
    return memory;
}

uint16_t* D3D12DynamicVBO::AllocateIndexSpace(int bytes, const DynamicVBOChunkHandle& handle)
{
    D3D12_GPU_VIRTUAL_ADDRESS address = 0;
    uint8_t* memory = Place(bytes, address);
    if (memory == nullptr)
        return nullptr;
    D3D12ChunkViews& views = GetChunkViews(handle);
    views.indices.BufferLocation = address;
    views.indices.SizeInBytes = static_cast<UINT>(bytes);
    views.indices.Format = DXGI_FORMAT_R16_UINT;
    if (m_Device != nullptr && m_Device->GetFrameStats().recording)
    {
        ++m_Device->GetFrameStats().indexUploads;
        m_Device->GetFrameStats().indexUploadBytes += bytes;
    }
    return reinterpret_cast<uint16_t*>(memory);
}

void D3D12DynamicVBO::DrawChunkImpl(const DynamicVBOChunk& chunk, const ChannelAssigns& channels, uint32_t channelMask,
                                    VertexDeclaration* declaration, const DrawBuffersRange& range)
{
    if (m_Device == nullptr)
        return;
    const D3D12ChunkViews* views = ViewsOf(chunk);
    // A zero address marks an entry that was created without vertices being placed, for instance
    // while the table grew for a higher id.
    if (views == nullptr || views->vertices.BufferLocation == 0)
        return;

    D3D12_VERTEX_BUFFER_VIEW streams[3] = {views->vertices};
    int streamCount = 1;
    // Constant streams for the channels the program reads that the chunk lacks.
    const uint32_t missing = channels.GetSourceMap() & ~channelMask & GetGraphicsCaps().requiredShaderChannels;
    // One constant stream serves all missing channels of its kind. With channels 1, 2 and 7
    // missing, 1 and 2 add a stream each and 7 is skipped, which fills the three slots and no
    // more.
    bool kindAdded[2] = {false, false};
    for (int c = 0; c < 8; ++c)
    {
        const int kind = (kNormalTangentChannels & (1u << c)) != 0 ? 1 : 0;
        if ((missing & (1u << c)) == 0 || kindAdded[kind])
            continue;
        GfxBuffer* buffer = m_Device->GetDefaultVertexBuffer(kind, chunk.vertexCount);
        ID3D12Resource* resource = buffer != nullptr ? GetD3D12BufferStorage(*buffer).GetResource() : nullptr;
        // The kind stays unmarked, so a later missing channel of the same kind asks for the buffer
        // again.
        if (resource == nullptr)
            continue;
        kindAdded[kind] = true;
        streams[streamCount++] = D3D12_VERTEX_BUFFER_VIEW{resource->GetGPUVirtualAddress(), static_cast<UINT>(buffer->size), 8};
    }
    m_Device->DrawBufferViews(streams, streamCount, chunk.hasIndices ? &views->indices : nullptr, range, declaration);
}
