#pragma once

// GPU timer queries of the Direct3D 12 device. Each query ends a timestamp in a heap of 1,024;
// a heap is resolved into its read-back buffer when it is full or when the frame of timing
// ends, which stamps it with the frame-fence value of that submission. A query's time is the GPU
// time between the timestamp read before it and its own, in nanoseconds. A heap is read once,
// for all its queries in the order they were measured, after the GPU has passed its stamp;
// until then, and before the stamp, its queries are not ready.
//
// One per device, on the device thread.

#include "External/D3D12/D3D12.h"
#include "Runtime/Containers/ListElement.h"
#include "Runtime/Profiler/ProfilerGPUDevice.h"

#include <cstdint>
#include <vector>

class D3D12Submission;
class D3D12TimerQueries;
class D3D12TimerQuery;

// A heap of timestamps with the read-back buffer it is resolved into.
struct D3D12TimestampHeap
{
    ID3D12QueryHeap*        heap = nullptr;
    ID3D12Resource*         readback = nullptr;     // kQueriesPerHeap 64-bit ticks
    List<D3D12TimerQuery>   queries;                // the queries that wrote into it, in order
    uint32_t                count = 0;              // timestamps resolved
    uint64_t                fenceValue = 0;         // the GPU has resolved it past this; 0 until stamped
};

class D3D12TimerQuery : public GfxTimerQuery, public ListElement
{
public:
    explicit D3D12TimerQuery(D3D12TimerQueries* owner) : m_Owner(owner) {}
    ~D3D12TimerQuery() override;                    // leaves its heap's list
    D3D12TimerQuery(const D3D12TimerQuery&) = delete;
    D3D12TimerQuery& operator=(const D3D12TimerQuery&) = delete;

    // Ends a timestamp on the current command list; outside a frame of timing, or without a
    // heap, the query gets none and reports kTimerQueryDisjoint.
    void    Issue() override;
    // The stored time once known. Otherwise kTimerQueryNotReady while its heap is unstamped, or
    // (without wait) while the GPU has not passed the stamp; with wait, waits for the GPU, first
    // submitting and signalling when the stamp's value has not been signalled yet.
    int64_t GetElapsed(bool wait) override;

private:
    friend class D3D12TimerQueries;

    D3D12TimerQueries*  m_Owner;                    // null once the device is gone
    D3D12TimestampHeap* m_Heap = nullptr;           // the heap it wrote into, until read
    uint32_t            m_Index = 0;                // its timestamp in that heap
    int64_t             m_Elapsed = kTimerQueryNotReady;    // nanoseconds; not ready while unknown
};

class D3D12TimerQueries
{
public:
    enum { kQueriesPerHeap = 1024 };

    D3D12TimerQueries(ID3D12Device* device, ID3D12CommandQueue* queue, D3D12Submission& submission);
    ~D3D12TimerQueries()                            { Release(); }
    D3D12TimerQueries(const D3D12TimerQueries&) = delete;
    D3D12TimerQueries& operator=(const D3D12TimerQueries&) = delete;

    D3D12TimerQuery* CreateQuery();
    void    DeleteQuery(D3D12TimerQuery* query);
    // A frame of timing: the start takes a heap (a second start keeps the current one); the end
    // resolves the current heap, submits the frame's resolved heaps and stamps them.
    void    BeginFrame();
    void    EndFrame();
    // Only when the GPU is idle: releases every heap; the queries still alive report
    // kTimerQueryDisjoint from then on.
    void    Release();

    size_t  GetHeapCount() const                    { return m_Heaps.size(); }      // heaps made
    size_t  GetFreeHeapCount() const                { return m_Free.size(); }
    bool    IsTiming() const                        { return m_Current != nullptr; }

private:
    friend class D3D12TimerQuery;

    void    Measure(D3D12TimerQuery& query);
    int64_t Read(D3D12TimerQuery& query, bool wait);
    // Every query of the heap gets its time; the heap goes back to the free stack.
    void    ReadHeap(D3D12TimestampHeap& heap);
    void    Forget(D3D12TimerQuery& query);
    // A free heap, one that no query holds any more and the GPU has passed, or a new one; null
    // (logged) when none can be made.
    D3D12TimestampHeap* TakeHeap();
    D3D12TimestampHeap* MakeHeap();
    // Resolves the current heap's timestamps on the current list; none is current afterwards.
    void    EndHeap();
    // The heap's queries get the time (kTimerQueryDisjoint: none to be had); the heap is free.
    void    Discard(D3D12TimestampHeap& heap, int64_t elapsed);

    ID3D12Device*                    m_Device;
    ID3D12CommandQueue*              m_Queue;
    D3D12Submission&                 m_Submission;
    std::vector<D3D12TimestampHeap*> m_Heaps;       // every heap made
    std::vector<D3D12TimestampHeap*> m_Free;
    std::vector<D3D12TimestampHeap*> m_Resolved;    // resolved in this frame, not stamped yet
    std::vector<D3D12TimerQuery*>    m_Queries;     // every live query
    D3D12TimestampHeap*              m_Current = nullptr;
    uint32_t                         m_Used = 0;    // timestamps in the current heap
    uint64_t                         m_LastTimestamp = 0;
};

// Whether the device can make timestamp heaps and the queue tells its timestamp frequency.
bool CanD3D12MeasureTimestamps(ID3D12Device* device, ID3D12CommandQueue* queue);
