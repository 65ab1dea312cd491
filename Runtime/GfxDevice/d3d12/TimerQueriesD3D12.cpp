/*
 * Measures GPU time by having queries write timestamps into shared heaps and later turning the
 * differences between neighbouring timestamps into nanoseconds. BeginFrame picks a heap, Measure
 * gives a query the next slot in it, and EndFrame resolves, submits and stamps; Read then checks
 * the stamp against the frame fence before ReadHeap hands out the times. A heap's fenceValue tells
 * where it stands: 0 while it is free, current or resolved but unstamped, non-zero while it waits
 * to be read or reclaimed. The times form one chain through m_LastTimestamp, so the order of
 * reading affects them.
 */
#include "Runtime/GfxDevice/d3d12/TimerQueriesD3D12.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
// Each resolved timestamp takes 8 bytes, so 1,024 of them need 8,192.
const UINT64 kReadbackBytes = D3D12TimerQueries::kQueriesPerHeap * sizeof(uint64_t);

D3D12_QUERY_HEAP_DESC TimestampHeapDesc(UINT count)
{
    D3D12_QUERY_HEAP_DESC desc = {};
    desc.Type = D3D12_QUERY_HEAP_TYPE_TIMESTAMP;
    desc.Count = count;
    desc.NodeMask = 0;
    return desc;
}
}

// Tries it out with a heap of one timestamp, released at once. A zero frequency counts as failure
// because ReadHeap divides by it.
bool CanD3D12MeasureTimestamps(ID3D12Device* device, ID3D12CommandQueue* queue)
{
    if (device == nullptr || queue == nullptr)
        return false;
    const D3D12_QUERY_HEAP_DESC desc = TimestampHeapDesc(1);
    ID3D12QueryHeap* heap = nullptr;
    if (FAILED(device->CreateQueryHeap(&desc, IID_ID3D12QueryHeap, reinterpret_cast<void**>(&heap))))
        return false;
    heap->Release();
    UINT64 frequency = 0;
    return SUCCEEDED(queue->GetTimestampFrequency(&frequency)) && frequency != 0;
}

D3D12TimerQuery::~D3D12TimerQuery()
{
    // Forget takes the pointer out of m_Queries, so that a later Release does not touch a deleted
    // query. Leaving the list does the same for ReadHeap and Discard, and lets TakeHeap reclaim
    // the heap once its list is empty.
    if (m_Owner != nullptr)
        m_Owner->Forget(*this);
    RemoveFromList();
}

void D3D12TimerQuery::Issue()
{
    if (m_Owner == nullptr)
    {
        m_Elapsed = kTimerQueryDisjoint;
        return;
    }
    m_Owner->Measure(*this);
}

int64_t D3D12TimerQuery::GetElapsed(bool wait)
{
    // A query that was never issued is also not ready; it goes on to Read, which finds no heap and
    // returns the same value.
    if (m_Elapsed != kTimerQueryNotReady || m_Owner == nullptr)
        return m_Elapsed;
    return m_Owner->Read(*this, wait);
}

D3D12TimerQueries::D3D12TimerQueries(ID3D12Device* device, ID3D12CommandQueue* queue, D3D12Submission& submission)
    : m_Device(device), m_Queue(queue), m_Submission(submission)
{
}

D3D12TimerQuery* D3D12TimerQueries::CreateQuery()
{
    D3D12TimerQuery* query = TOLVA_NEW(D3D12TimerQuery, kMemGfxDevice)(this);
    m_Queries.push_back(query);
    return query;
}

void D3D12TimerQueries::DeleteQuery(D3D12TimerQuery* query)
{
    // The destructor calls Forget, so m_Queries needs no update here.
    TOLVA_DELETE(query, kMemGfxDevice);
}

void D3D12TimerQueries::Forget(D3D12TimerQuery& query)
{
    m_Queries.erase(std::remove(m_Queries.begin(), m_Queries.end(), &query), m_Queries.end());
}

void D3D12TimerQueries::Release()
{
    for (D3D12TimerQuery* query : m_Queries)
    {
        // The lists live inside the heap records deleted below, so the queries must leave them
        // first. Without an owner, a query that lives on answers from m_Elapsed alone.
        query->RemoveFromList();
        query->m_Owner = nullptr;
        query->m_Heap = nullptr;
        // A time already read is kept; a query still pending or never issued would otherwise stay
        // not ready for good.
        if (query->m_Elapsed == kTimerQueryNotReady)
            query->m_Elapsed = kTimerQueryDisjoint;
    }
    m_Queries.clear();
    for (D3D12TimestampHeap* heap : m_Heaps)
    {
        ReleaseAndClear(heap->heap);
        if (heap->readback != nullptr)
            unregister_external_allocation(heap->readback);
        ReleaseAndClear(heap->readback);
        TOLVA_DELETE(heap, kMemGfxDevice);
    }
    m_Heaps.clear();
    m_Free.clear();
    m_Resolved.clear();
    m_Current = nullptr;
    m_Used = 0;
}

D3D12TimestampHeap* D3D12TimerQueries::MakeHeap()
{
    const D3D12_QUERY_HEAP_DESC desc = TimestampHeapDesc(kQueriesPerHeap);
    D3D12_HEAP_PROPERTIES properties = {};
    properties.Type = D3D12_HEAP_TYPE_READBACK;
    const D3D12_RESOURCE_DESC buffer = BufferResourceDesc(kReadbackBytes, D3D12_RESOURCE_FLAG_NONE, 0);
    ID3D12QueryHeap* heap = nullptr;
    ID3D12Resource* readback = nullptr;
    HRESULT result = m_Device != nullptr ? m_Device->CreateQueryHeap(&desc, IID_ID3D12QueryHeap, reinterpret_cast<void**>(&heap)) : E_INVALIDARG;
    // ResolveQueryData needs its target in the copy-destination state, which is also the state a
    // read-back buffer has to be created in, so no barrier is recorded.
    if (SUCCEEDED(result))
        result = m_Device->CreateCommittedResource(&properties, D3D12_HEAP_FLAG_NONE, &buffer, D3D12_RESOURCE_STATE_COPY_DEST, nullptr,
                                                   IID_ID3D12Resource, reinterpret_cast<void**>(&readback));
    if (FAILED(result))
    {
        printf_console("d3d12: failed to create a timestamp query heap [0x%X]\n", static_cast<unsigned>(result));
        // The query heap may already exist when creating the buffer failed.
        ReleaseAndClear(heap);
        return nullptr;
    }
    register_external_allocation(readback, static_cast<size_t>(kReadbackBytes), this, "Runtime/GfxDevice/d3d12/TimerQueriesD3D12", __LINE__);
    SetD3D12DebugName(heap, "TimestampQueryHeap");
    SetD3D12DebugName(readback, "TimestampReadback");
    D3D12TimestampHeap* record = TOLVA_NEW(D3D12TimestampHeap, kMemGfxDevice);
    record->heap = heap;
    record->readback = readback;
    m_Heaps.push_back(record);
    return record;
}

D3D12TimestampHeap* D3D12TimerQueries::TakeHeap()
{
    D3D12TimestampHeap* heap = nullptr;
    if (!m_Free.empty())
    {
        heap = m_Free.back();
        m_Free.pop_back();
    }
    else
    {
        // A stamped heap whose queries were all measured again or deleted is never read.
        const uint64_t completed = m_Submission.GetFrameFence().GetCompletedValue();
        for (D3D12TimestampHeap* candidate : m_Heaps)
        {
            // A zero fenceValue rules out heaps that are free or resolved but not yet stamped. The
            // empty list matters as much as the fence: a heap the GPU has passed may still hold
            // times that no one has read.
            if (candidate->fenceValue != 0 && candidate->fenceValue <= completed && candidate->queries.empty())
                heap = candidate;
        }
        if (heap == nullptr)
            heap = MakeHeap();
    }
    if (heap != nullptr)
    {
        // Clears the stamp of a reclaimed heap; with the old one, Read would take the new queries
        // for finished before they are resolved.
        heap->fenceValue = 0;
        heap->count = 0;
    }
    return heap;
}

void D3D12TimerQueries::BeginFrame()
{
    if (m_Current != nullptr)
        return;
    // If no heap can be had, m_Current stays null: Measure then leaves its queries disjoint, and
    // the next BeginFrame tries again.
    m_Current = TakeHeap();
    m_Used = 0;
}

void D3D12TimerQueries::Measure(D3D12TimerQuery& query)
{
    // Measuring again abandons the earlier timestamp, so reading the old heap cannot overwrite the
    // new result. The disjoint value set here stands if the method returns early below.
    query.RemoveFromList();
    query.m_Heap = nullptr;
    query.m_Elapsed = kTimerQueryDisjoint;
    // The 1,025th query of a frame finds m_Used at 1,024: the full heap is resolved and the query
    // gets index 0 of another.
    if (m_Current != nullptr && m_Used == kQueriesPerHeap)
    {
        EndHeap();
        m_Current = TakeHeap();
    }
    D3D12CommandContext* context = m_Submission.GetCurrentContext();
    if (m_Current == nullptr || context == nullptr)
        return;
    query.m_Heap = m_Current;
    query.m_Index = m_Used++;
    // A timestamp query has no begin in Direct3D 12; EndQuery alone writes it.
    context->GetCommandList()->EndQuery(m_Current->heap, D3D12_QUERY_TYPE_TIMESTAMP, query.m_Index);
    query.m_Elapsed = kTimerQueryNotReady;
    // Appending keeps the list in the order of the timestamps, which ReadHeap relies on when it
    // subtracts neighbours.
    m_Current->queries.push_back(query);
}

void D3D12TimerQueries::EndHeap()
{
    D3D12TimestampHeap* heap = m_Current;
    m_Current = nullptr;
    const uint32_t used = m_Used;
    m_Used = 0;
    if (heap == nullptr)
        return;
    D3D12CommandContext* context = m_Submission.GetCurrentContext();
    if (used == 0 || context == nullptr)
    {
        Discard(*heap, kTimerQueryDisjoint);
        return;
    }
    // Covers just the slots written, as resolving a query that was never ended is invalid. The
    // stamp has to wait for EndFrame, because this command is only recorded so far.
    context->GetCommandList()->ResolveQueryData(heap->heap, D3D12_QUERY_TYPE_TIMESTAMP, 0, used, heap->readback, 0);
    heap->count = used;
    m_Resolved.push_back(heap);
}

void D3D12TimerQueries::EndFrame()
{
    EndHeap();
    if (m_Resolved.empty())
        return;
    // Submitting comes first, so that the next fence signal follows the resolve commands on the
    // queue. If 6 was the last value signalled, the heaps get 7 and are readable once the fence
    // completes 7.
    m_Submission.SubmitCurrentContext();
    const uint64_t value = m_Submission.GetNextFenceValue();
    for (D3D12TimestampHeap* heap : m_Resolved)
        heap->fenceValue = value;
    m_Resolved.clear();
}

int64_t D3D12TimerQueries::Read(D3D12TimerQuery& query, bool wait)
{
    D3D12TimestampHeap* heap = query.m_Heap;
    // Until the frame of timing ends, the heap's timestamps are not even resolved.
    if (heap == nullptr || heap->fenceValue == 0)
        return kTimerQueryNotReady;
    D3D12Fence& fence = m_Submission.GetFrameFence();
    if (fence.GetCompletedValue() < heap->fenceValue)
    {
        // A GPU that stopped is not waited for again.
        if (!wait || fence.IsDeviceRemoved())
            return kTimerQueryNotReady;
        // With a stamp of 7 and 6 as the last value signalled, no signal of 7 is under way and a
        // plain wait would not end; FinishRendering brings it about.
        if (fence.GetValue() < heap->fenceValue)
            m_Submission.FinishRendering();
        else
            fence.Wait(heap->fenceValue);
        if (fence.GetCompletedValue() < heap->fenceValue)
            return kTimerQueryNotReady;
    }
    // Fills in the time of each query still in the heap, this one included, or marks them disjoint
    // if the read fails.
    ReadHeap(*heap);
    return query.m_Elapsed;
}

void D3D12TimerQueries::ReadHeap(D3D12TimestampHeap& heap)
{
    UINT64 frequency = 0;
    void* data = nullptr;
    const D3D12_RANGE range = {0, static_cast<SIZE_T>(heap.count) * sizeof(uint64_t)};
    if (FAILED(m_Queue->GetTimestampFrequency(&frequency)) || frequency == 0 || FAILED(heap.readback->Map(0, &range, &data)))
    {
        Discard(heap, kTimerQueryDisjoint);
        return;
    }
    const double nanosecondsPerTick = 1e9 / static_cast<double>(frequency);
    const uint64_t* timestamps = static_cast<const uint64_t*>(data);
    while (!heap.queries.empty())
    {
        D3D12TimerQuery& query = heap.queries.front();
        // Leaving the list is what moves the loop on to the next query.
        query.RemoveFromList();
        query.m_Heap = nullptr;
        const uint64_t timestamp = query.m_Index < heap.count ? timestamps[query.m_Index] : m_LastTimestamp;
        // A timestamp before the last one read (a heap read out of order) counts as no time.
        const bool measurable = m_LastTimestamp != 0 && timestamp >= m_LastTimestamp;
        // At 10,000,000 ticks per second a tick is 100 ns, so a difference of 250 ticks gives
        // 25,000 ns. The first timestamp read has no predecessor and gives 0. If a query left the
        // list, the next one's time also covers the gap it leaves.
        query.m_Elapsed = measurable ? static_cast<int64_t>(static_cast<double>(timestamp - m_LastTimestamp) * nanosecondsPerTick) : 0;
        m_LastTimestamp = timestamp;
    }
    // The empty range tells Direct3D that the CPU changed nothing in the buffer.
    const D3D12_RANGE nothingWritten = {0, 0};
    heap.readback->Unmap(0, &nothingWritten);
    // The stamp must be 0 before the heap joins m_Free; otherwise TakeHeap's scan of m_Heaps could
    // hand out the same heap a second time.
    heap.fenceValue = 0;
    m_Free.push_back(&heap);
}

void D3D12TimerQueries::Discard(D3D12TimestampHeap& heap, int64_t elapsed)
{
    while (!heap.queries.empty())
    {
        D3D12TimerQuery& query = heap.queries.front();
        query.RemoveFromList();
        query.m_Heap = nullptr;
        query.m_Elapsed = elapsed;
    }
    heap.fenceValue = 0;
    m_Free.push_back(&heap);
}

GfxTimerQuery* D3D12GfxDevice::CreateTimerQuery()
{
    // Without the capability the caller gets null, and the begin and end calls below do nothing,
    // so no heap is ever made for timing.
    return GetGraphicsCaps().hasTimerQuery ? m_TimerQueries.CreateQuery() : nullptr;
}

void D3D12GfxDevice::DeleteTimerQuery(GfxTimerQuery* query)
{
    // The cast is unchecked: the query must be one that CreateTimerQuery returned.
    m_TimerQueries.DeleteQuery(static_cast<D3D12TimerQuery*>(query));
}

void D3D12GfxDevice::BeginTimerQueries()
{
    if (GetGraphicsCaps().hasTimerQuery)
        m_TimerQueries.BeginFrame();
}

void D3D12GfxDevice::EndTimerQueries()
{
    if (GetGraphicsCaps().hasTimerQuery)
        m_TimerQueries.EndFrame();
}
