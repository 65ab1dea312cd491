#pragma once

// GPU timer queries of the Direct3D 11 device. Each query is a timestamp; its time is the GPU time
// between the timestamp resolved before it and its own, in nanoseconds from the tick rate of the
// disjoint query that brackets the frame it was measured in. A ring of three frame queries opens
// each frame, so the first query of a frame measures from the previous frame's last one. Results
// resolve in the order the queries were measured; a failed read gives 0 and restarts the chain.

#include "External/D3D11/D3D11.h"
#include "Runtime/Profiler/ProfilerGPUDevice.h"

#include <cstdint>
#include <deque>
#include <vector>

class D3D11TimerQueryState;

class D3D11TimerQuery : public GfxTimerQuery
{
public:
    explicit D3D11TimerQuery(D3D11TimerQueryState* state);
    ~D3D11TimerQuery() override;
    D3D11TimerQuery(const D3D11TimerQuery&) = delete;
    D3D11TimerQuery& operator=(const D3D11TimerQuery&) = delete;

    // Waits for this query's previous result, then ends its timestamp here.
    void    Issue() override;
    // kTimerQueryNotReady while pending (without waiting).
    int64_t GetElapsed(bool wait) override;

private:
    friend class D3D11TimerQueryState;

    D3D11TimerQueryState* m_State;      // null once the state is gone
    ID3D11Query* m_Query;
    int64_t m_Elapsed;
    float   m_NsPerTick;
    bool    m_Pending;
};

class D3D11TimerQueryState
{
public:
    D3D11TimerQueryState() = default;
    ~D3D11TimerQueryState();
    D3D11TimerQueryState(const D3D11TimerQueryState&) = delete;
    D3D11TimerQueryState& operator=(const D3D11TimerQueryState&) = delete;

    // The frame bracket: polls what has arrived, begins the disjoint query and measures the
    // ring's frame query; the end waits for the tick rate and hands the frame's queries on.
    void BeginFrame();
    void EndFrame();
    // Native queries go with the back buffers and come back with them.
    void ReleaseQueries();
    void RecreateQueries();

private:
    friend class D3D11TimerQuery;

    void Add(D3D11TimerQuery* query) { m_All.push_back(query); }
    void Remove(D3D11TimerQuery* query);
    void Measure(D3D11TimerQuery& query);
    // Resolves pending queries, oldest first, until target (null: any) is resolved or one is not ready.
    void ResolvePending(const D3D11TimerQuery* target, bool wait);
    bool ReadResult(D3D11TimerQuery& query, bool wait);

    uint64_t m_LastTimestamp = 0;
    ID3D11Query* m_Disjoint = nullptr;
    D3D11TimerQuery* m_FrameQueries[3] = {};
    int m_RingIndex = 0;
    std::vector<D3D11TimerQuery*> m_All;
    std::vector<D3D11TimerQuery*> m_Measured;
    std::deque<D3D11TimerQuery*> m_Pending;
};
