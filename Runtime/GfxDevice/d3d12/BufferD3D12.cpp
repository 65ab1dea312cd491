/*
 * Keeps one committed Direct3D 12 resource per buffer and replaces it when the size or heap
 * changes, or when it is mapped while the GPU may still read it. Update is the usual way in: it
 * creates the resource if needed, then writes either through Map and Unmap on the upload heap or
 * through a recorded copy on the default heap. The mode chosen before Create decides the heap, and
 * the last-use fence value decides whether Map may reuse the resource. Release sends the old
 * resource to the deferred release, tagged with a fence value.
 */
#include "Runtime/GfxDevice/d3d12/BufferD3D12.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
const char* const kDebugNames[] = { "VertexBuffer-%d", "IndexBuffer-%d", "ComputeBuffer-%d" };
}

// The base class is told index or vertex, so a compute buffer takes the vertex target. A last use
// of 0 means no frame has bound the buffer, and no completed fence value is below it.
BufferD3D12::BufferD3D12(Type type)
    : GfxBuffer(type == kIndex ? kGfxBufferTargetIndex : kGfxBufferTargetVertex)
    , m_Type(type)
    , m_Mode(0)
    , m_Extra(0)
    , m_Size(0)
    , m_Resource(nullptr)
    , m_LastUse(0)
    , m_MappedBegin(0)
    , m_MappedEnd(0)
{
}

BufferD3D12::~BufferD3D12()
{
    Release();
}

// Reads the heap from m_Mode, so the mode has to be set first. Callers also release the old
// resource first, because m_Resource is simply overwritten. A missing submission or a size of zero
// or less becomes E_INVALIDARG without asking the device.
bool BufferD3D12::Create(int size)
{
    D3D12Submission* submission = GetCurrentD3D12Submission();
    const bool upload = IsUploadMode(m_Mode);
    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = upload ? D3D12_HEAP_TYPE_UPLOAD : D3D12_HEAP_TYPE_DEFAULT;
    heap.CPUPageProperty = D3D12_CPU_PAGE_PROPERTY_UNKNOWN;
    heap.MemoryPoolPreference = D3D12_MEMORY_POOL_UNKNOWN;
    heap.CreationNodeMask = 1;
    heap.VisibleNodeMask = 1;
    const D3D12_RESOURCE_FLAGS flags = m_Type == kCompute || m_Mode == kModeRandomWrite ? D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS
                                                                                        : D3D12_RESOURCE_FLAG_NONE;
    const D3D12_RESOURCE_DESC desc = BufferResourceDesc(static_cast<UINT64>(size > 0 ? size : 0), flags, 0);
    // Direct3D 12 requires resources on an upload heap to be created in GENERIC_READ, and they
    // stay in that state.
    const D3D12_RESOURCE_STATES state = upload ? D3D12_RESOURCE_STATE_GENERIC_READ : D3D12_RESOURCE_STATE_COMMON;
    ID3D12Resource* resource = nullptr;
    const HRESULT result = submission != nullptr && size > 0
        ? submission->GetDevice()->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, state, nullptr, IID_ID3D12Resource,
                                                           reinterpret_cast<void**>(&resource))
        : E_INVALIDARG;
    if (FAILED(result) || resource == nullptr)
    {
        // A success code that comes with no resource is logged as E_FAIL, so the line does not
        // show a success value.
        printf_console("d3d12: failed to create a buffer of size %d [0x%X]\n", size, static_cast<unsigned>(FAILED(result) ? result : E_FAIL));
        Release();
        m_Mode = kModeReleased;
        m_Size = 0;
        return false;
    }
    m_Resource = resource;
    register_external_allocation(resource, static_cast<size_t>(size), this, "runtime\\gfxdevice\\d3d12\\BufferD3D12", __LINE__);
    SetD3D12DebugName(resource, Format(kDebugNames[m_Type], size).c_str());
    m_Size = size;
    GfxBuffer::size = size;
    // The device-wide map has to start from the state the resource was really created in, as later
    // transitions are worked out from it.
    SetGlobalResourceState(resource, static_cast<uint16_t>(state));
    return true;
}

void BufferD3D12::Update(int mode, int extra, int size, const void* data, GfxDeviceStats* stats)
{
    m_Extra = extra;
    // A failed Create leaves no resource, so the next Update tries again even when the size is
    // unchanged.
    if (m_Resource == nullptr || m_Size != size || IsUploadMode(mode) != IsUploadMode(m_Mode))
    {
        Release();
        // Set before Create, which picks the heap and the flags from it.
        m_Mode = mode;
        m_Size = 0;
        if (!Create(size))
            return;
    }
    if (data == nullptr)
        return;
    if (IsOnUploadHeap())
    {
        // Maps the whole buffer. Map may swap in a fresh resource here, which loses nothing
        // because every byte is rewritten.
        void* target = Map(0, 0, stats);
        if (target == nullptr)
            return;
        std::memcpy(target, data, static_cast<size_t>(size));
        Unmap();
        return;
    }
    UploadThroughCopy(size, data, stats);
}

// Copies the caller's bytes into upload memory at once and only records the GPU copy, so the data
// may be freed on return while the buffer changes when the context executes. With no context or no
// chunk the update is dropped and not counted.
void BufferD3D12::UploadThroughCopy(int size, const void* data, GfxDeviceStats* stats)
{
    D3D12Submission* submission = GetCurrentD3D12Submission();
    D3D12CommandContext* context = submission != nullptr ? submission->GetCurrentContext() : nullptr;
    if (context == nullptr)
    {
        printf_console("d3d12: no command context to upload a buffer of size %d with\n", size);
        return;
    }
    D3D12UploadChunk* chunk = context->AllocateUpload(static_cast<size_t>(size), 0, false);
    if (chunk == nullptr)
    {
        // The upload budget is spent: let the GPU finish what it has, then go past the budget.
        submission->SubmitContextAndWait(*context);
        chunk = context->AllocateUpload(static_cast<size_t>(size), 0, true);
    }
    if (chunk == nullptr)
        return;
    const size_t offset = chunk->Take(static_cast<size_t>(size), 0);
    std::memcpy(chunk->address + offset, data, static_cast<size_t>(size));
    // The copy needs the buffer as a copy destination; afterwards it goes back to a state that
    // covers vertex, index and shader reads.
    context->TransitionResource(m_Resource, D3D12_RESOURCE_STATE_COPY_DEST);
    context->GetCommandList()->CopyBufferRegion(m_Resource, 0, chunk->resource, offset, static_cast<UINT64>(size));
    context->TransitionResource(m_Resource, D3D12_RESOURCE_STATE_GENERIC_READ);
    CountUpload(size, stats);
}

void* BufferD3D12::Map(int offset, int byteCount, GfxDeviceStats* stats)
{
    if (m_Resource == nullptr)
    {
        printf_console("d3d12: attempting to map a null buffer\n");
        return nullptr;
    }
    // Comparing with m_Size - offset avoids overflow in offset + byteCount, and the earlier tests
    // keep that difference from going negative. In a 64-byte buffer, 8 bytes at 60 are refused
    // because only 4 remain, while 0 bytes at 64 pass.
    if (offset < 0 || byteCount < 0 || offset > m_Size || byteCount > m_Size - offset)
    {
        ErrorString(Format("d3d12: mapping %d bytes at offset %d of a buffer of %d bytes", byteCount, offset, m_Size).c_str());
        return nullptr;
    }
    D3D12Submission* submission = GetCurrentD3D12Submission();
    // The frame that last bound the buffer has not finished, so writing in place could change what
    // it draws. The replacement has the same mode and size, but the old contents are not carried
    // over.
    if (submission != nullptr && submission->GetFrameFence().GetCompletedValue() < m_LastUse)
    {
        const int size = m_Size;
        Release();
        if (!Create(size))
            return nullptr;
    }
    // Mapping 32 bytes at 16 records the range 16 to 48; offset 0 with a count of 0 records the
    // whole buffer. Unmap later reports this range as written.
    const bool part = offset != 0 || (byteCount != 0 && byteCount != m_Size);
    m_MappedBegin = part ? offset : 0;
    m_MappedEnd = part ? offset + byteCount : m_Size;
    const D3D12_RANGE read = { static_cast<SIZE_T>(m_MappedBegin), static_cast<SIZE_T>(m_MappedEnd) };
    void* address = nullptr;
    const HRESULT result = m_Resource->Map(0, &read, &address);
    if (FAILED(result) || address == nullptr)
    {
        printf_console("d3d12: failed to map buffer %p of size %i [0x%X].\n", static_cast<void*>(m_Resource), m_Size,
                       static_cast<unsigned>(FAILED(result) ? result : E_FAIL));
        m_MappedBegin = m_MappedEnd = 0;
        return nullptr;
    }
    CountUpload(byteCount, stats);
    return static_cast<uint8_t*>(address) + offset;
}

void BufferD3D12::Unmap()
{
    if (m_MappedBegin != m_MappedEnd && m_Resource != nullptr)
    {
        const D3D12_RANGE written = { static_cast<SIZE_T>(m_MappedBegin), static_cast<SIZE_T>(m_MappedEnd) };
        m_Resource->Unmap(0, &written);
    }
    m_MappedBegin = m_MappedEnd = 0;
}

// Does nothing when there is no resource, so the destructor may follow an explicit call. The
// mapping is closed and the state entry removed while the pointer is still held.
void BufferD3D12::Release()
{
    if (m_Resource == nullptr)
        return;
    Unmap();
    RemoveGlobalResourceState(m_Resource);
    D3D12Submission* submission = GetCurrentD3D12Submission();
    // The frame being recorded may already refer to the resource, so it is tagged with the next
    // fence value rather than the last completed one.
    const uint64_t fenceValue = submission != nullptr ? submission->GetNextFenceValue() : 0;
    D3D12DeferredRelease::Add(kD3D12ReleaseNativeObject, m_Resource, fenceValue);
    m_Resource = nullptr;
}

// Compute uploads fall through both branches and are not counted.
void BufferD3D12::CountUpload(int bytes, GfxDeviceStats* stats) const
{
    if (stats == nullptr)
        return;
    if (m_Type == kVertex)
    {
        ++stats->vertexUploads;
        stats->vertexUploadBytes += bytes;
    }
    else if (m_Type == kIndex)
    {
        ++stats->indexUploads;
        stats->indexUploadBytes += bytes;
    }
}
