/*
 * Records commands into one list and, at Execute, puts a second list of barriers in front of it
 * when the resources are not yet in the states the first list expects. Both lists share one
 * allocator, so only one of them may be open at a time, and the constructor, Execute and Reset
 * keep to that order. The state runs from idle through recording to closed, and only Reset leads
 * back to idle. Upload chunks and descriptor heaps gather in the context until RetireResources
 * returns them to their pools with a fence value.
 */
#include "Runtime/GfxDevice/d3d12/D3D12CommandContext.h"

#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeapPool.h"
#include "Runtime/GfxDevice/d3d12/D3D12UploadChunks.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

namespace
{
// A list comes back open for recording on the allocator, so the caller must close it before
// another list can use the same allocator. Null, after logging, on failure.
ID3D12GraphicsCommandList* CreateList(ID3D12Device* device, ID3D12CommandAllocator* allocator)
{
    ID3D12GraphicsCommandList* list = nullptr;
    const HRESULT result = device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator, nullptr, IID_ID3D12GraphicsCommandList,
                                                     reinterpret_cast<void**>(&list));
    if (FAILED(result))
    {
        printf_console("d3d12: failed to create a command list [0x%X]\n", static_cast<unsigned>(result));
        return nullptr;
    }
    return list;
}

// Records on the context's list.
class ListSink : public D3D12BarrierSink
{
public:
    explicit ListSink(ID3D12GraphicsCommandList* list) : m_List(list) {}
    void Transition(ID3D12Resource* resource, uint16_t before, uint16_t after) override
    {
        TransitionBarrier(m_List, resource, static_cast<D3D12_RESOURCE_STATES>(before), static_cast<D3D12_RESOURCE_STATES>(after),
                          D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES);
    }
private:
    ID3D12GraphicsCommandList* m_List;
};

// Records on the fix-up list, opening it at the first fix-up.
class FixupSink : public D3D12BarrierSink
{
public:
    // Fix-ups are often not needed, so the list stays closed until the first Transition; IsOpen
    // then tells Execute whether there is a list to close and submit.
    FixupSink(ID3D12GraphicsCommandList* list, ID3D12CommandAllocator* allocator) : m_List(list), m_Allocator(allocator), m_Open(false) {}
    void Transition(ID3D12Resource* resource, uint16_t before, uint16_t after) override
    {
        if (!m_Open)
        {
            // Reset reopens the list on the shared allocator, which works only because Execute has
            // closed the main list before the fix-ups are collected.
            m_List->Reset(m_Allocator, nullptr);
            m_Open = true;
        }
        TransitionBarrier(m_List, resource, static_cast<D3D12_RESOURCE_STATES>(before), static_cast<D3D12_RESOURCE_STATES>(after),
                          D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES);
    }
    bool IsOpen() const { return m_Open; }
private:
    ID3D12GraphicsCommandList* m_List;
    ID3D12CommandAllocator*    m_Allocator;
    bool                       m_Open;
};
}

D3D12CommandContext::D3D12CommandContext(ID3D12Device* device, D3D12UploadChunks* uploads)
    : m_Allocator(nullptr)
    , m_CommandList(nullptr)
    , m_FixupList(nullptr)
    , m_State(kIdle)
    , m_Uploads(uploads)
    , m_Resources(nullptr)
    , m_GraphicsTablesValid(false)
    , m_GraphicsTablesFrees(0)
{
    std::memset(&m_GraphicsTables, 0, sizeof(m_GraphicsTables));
    std::memset(m_GraphicsTableAddresses, 0, sizeof(m_GraphicsTableAddresses));
    ResetCachedState();
    const HRESULT result = device != nullptr
        ? device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_ID3D12CommandAllocator, reinterpret_cast<void**>(&m_Allocator))
        : E_INVALIDARG;
    // With no allocator both lists stay null, and IsValid, which looks at the main list, reports
    // the failure.
    if (FAILED(result))
    {
        printf_console("d3d12: failed to create a command allocator [0x%X]\n", static_cast<unsigned>(result));
        m_Allocator = nullptr;
        return;
    }
    m_FixupList = CreateList(device, m_Allocator);
    if (m_FixupList == nullptr)
        return;
    // The fix-up list is closed before the main one is created, since an allocator serves one open
    // list at a time. The main list is left open, ready for the first command.
    m_FixupList->Close();
    m_CommandList = CreateList(device, m_Allocator);
}

D3D12CommandContext::~D3D12CommandContext()
{
    // Chunks and heaps the context still holds may be on the GPU: they are never handed out
    // again and go with their pools.
    RetireResources(UINT64_MAX);
    ReleaseAndClear(m_FixupList);
    ReleaseAndClear(m_CommandList);
    ReleaseAndClear(m_Allocator);
}

ID3D12GraphicsCommandList* D3D12CommandContext::GetCommandList()
{
    // A closed context keeps its state here: only Reset makes it idle again.
    if (m_State == kIdle)
        m_State = kRecording;
    return m_CommandList;
}

void D3D12CommandContext::TransitionResource(ID3D12Resource* resource, D3D12_RESOURCE_STATES state)
{
    if (m_CommandList == nullptr)
        return;
    ListSink sink(m_CommandList);
    // The tracker answers true when the call counts as recorded work. A resource that is merely
    // used still shows in HasWork through the tracker's count.
    if (m_Tracker.Transition(resource, static_cast<uint16_t>(state), sink) && m_State == kIdle)
        m_State = kRecording;
}

bool D3D12CommandContext::Barrier(ID3D12Resource* resource, D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after, UINT subresource)
{
    if (before == after || m_CommandList == nullptr)
        return false;
    // Going through GetCommandList marks the context as recording. The tracker is not told, so the
    // caller has to bring the subresource back to the state the tracker assumes.
    TransitionBarrier(GetCommandList(), resource, before, after, subresource);
    return true;
}

D3D12UploadChunk* D3D12CommandContext::AllocateUpload(size_t size, size_t alignment, bool ignoreBudget)
{
    // Every chunk held is tried, not just the newest, so a small request can still fill the end of
    // an older chunk.
    for (D3D12UploadChunk* chunk : m_UploadChunks)
    {
        if (chunk->HasRoom(size, alignment))
            return chunk;
    }
    D3D12UploadChunk* chunk = m_Uploads != nullptr ? m_Uploads->Get(size, ignoreBudget) : nullptr;
    if (chunk != nullptr)
        m_UploadChunks.push_back(chunk);
    return chunk;
}

// The lists are emptied after the hand-over, so a second call retires nothing twice. Chunks or
// heaps whose pool is absent are left where they are.
void D3D12CommandContext::RetireResources(uint64_t fenceValue)
{
    if (m_Uploads != nullptr)
    {
        for (D3D12UploadChunk* chunk : m_UploadChunks)
            m_Uploads->Retire(chunk, fenceValue);
        m_UploadChunks.clear();
    }
    if (m_Resources != nullptr)
    {
        for (D3D12DescriptorHeap* heap : m_ViewHeaps)
            m_Resources->viewHeaps->Retire(heap, fenceValue);
        for (D3D12DescriptorHeap* heap : m_SamplerHeaps)
            m_Resources->samplerHeaps->Retire(heap, fenceValue);
        m_ViewHeaps.clear();
        m_SamplerHeaps.clear();
    }
}

D3D12DescriptorHeap* D3D12CommandContext::GetHeap(std::vector<D3D12DescriptorHeap*>& heaps, D3D12DescriptorHeapPool* pool, UINT count)
{
    // Only the newest heap is considered: a list can have one shader-visible heap of each kind set
    // at a time, and going back to an older one would mean switching again.
    if (!heaps.empty() && heaps.back()->GetFree() >= count)
        return heaps.back();
    D3D12DescriptorHeap* heap = pool != nullptr ? pool->Get(count) : nullptr;
    if (heap != nullptr)
        heaps.push_back(heap);
    return heap;
}

D3D12DescriptorHeap* D3D12CommandContext::GetViewHeap(UINT count)
{
    return GetHeap(m_ViewHeaps, m_Resources != nullptr ? m_Resources->viewHeaps : nullptr, count);
}

D3D12DescriptorHeap* D3D12CommandContext::GetSamplerHeap(UINT count)
{
    return GetHeap(m_SamplerHeaps, m_Resources != nullptr ? m_Resources->samplerHeaps : nullptr, count);
}

bool D3D12CommandContext::Execute(ID3D12CommandQueue* queue, D3D12ResourceStates& states)
{
    if (m_State == kClosed || m_CommandList == nullptr || queue == nullptr)
        return false;
    // Closed first, because the fix-up list may now be reopened on the same allocator.
    m_CommandList->Close();
    FixupSink fixups(m_FixupList, m_Allocator);
    // The lock covers both reading the device-wide states and writing the new ones, so the fix-ups
    // match the states they start from.
    states.WithLock([&](D3D12ResourceStates::Map& map) { m_Tracker.ApplyTo(map, fixups); });
    if (fixups.IsOpen())
    {
        m_FixupList->Close();
        // The fix-up list goes first: its barriers bring the resources to the states the main list
        // was recorded against.
        ID3D12CommandList* lists[2] = { m_FixupList, m_CommandList };
        queue->ExecuteCommandLists(2, lists);
    }
    else
    {
        ID3D12CommandList* lists[1] = { m_CommandList };
        queue->ExecuteCommandLists(1, lists);
    }
    m_State = kClosed;
    return true;
}

void D3D12CommandContext::Reset()
{
    if (m_State != kClosed)
        return;
    // The GPU must have finished with both lists by now, as this recycles the memory their
    // commands live in. The main list is then reopened on the emptied allocator, while the fix-up
    // list stays closed.
    m_Allocator->Reset();
    m_CommandList->Reset(m_Allocator, nullptr);
    // The resource states known to this context belong to the executed work; the next recording
    // has to start from the device-wide map again.
    m_Tracker.Clear();
    ResetCachedState();
    m_State = kIdle;
}
