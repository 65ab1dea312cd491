#pragma once

// GPU timer queries of the Direct3D 9 device for the profiler. Each query is a timestamp; its
// time is the GPU time since the timestamp resolved before it, in nanoseconds from the tick rate
// the frame's frequency query reads. A ring of three frame queries opens each frame, so the first
// query of a frame measures from the previous frame's last one. Results resolve in the order the
// frames finished; a failed read gives 0 and restarts the chain.

#include "External/D3D9/D3D9.h"
#include "Runtime/Profiler/ProfilerGPUDevice.h"

#include <cstdint>
#include <deque>
#include <vector>

class D3D9TimerQueryState;

class D3D9TimerQuery : public GfxTimerQuery
{
public:
    explicit D3D9TimerQuery(D3D9TimerQueryState* state);
    ~D3D9TimerQuery() override;
    D3D9TimerQuery(const D3D9TimerQuery&) = delete;
    D3D9TimerQuery& operator=(const D3D9TimerQuery&) = delete;

    // Finishes the previous measurement, then ends a timestamp here.
    void    Issue() override;
    // kTimerQueryNotReady while pending and not waiting.
    int64_t GetElapsed(bool wait) override;

private:
    friend class D3D9TimerQueryState;

    D3D9TimerQueryState* m_State;       // null once the state is gone
    IDirect3DQuery9* m_Query = nullptr;
    int64_t m_Elapsed = 0;
    float   m_NsPerTick = 0.0f;
    bool    m_Pending = false;
};

class D3D9TimerQueryState
{
public:
    D3D9TimerQueryState() = default;
    ~D3D9TimerQueryState();
    D3D9TimerQueryState(const D3D9TimerQueryState&) = delete;
    D3D9TimerQueryState& operator=(const D3D9TimerQueryState&) = delete;

    void BeginFrame();
    void EndFrame();
    // The Direct3D queries go with a reset (they live in the default pool) and come back after it.
    void ReleaseQueries();
    void RecreateQueries();

private:
    friend class D3D9TimerQuery;

    void Measure(D3D9TimerQuery& query);
    // Resolves finished frames' queries, oldest first, until target (null: any) is resolved or,
    // without waiting, one is not ready.
    void ResolveFinished(const D3D9TimerQuery* target, bool wait);

    uint64_t m_LastTimestamp = 0;
    bool m_HasLastTimestamp = false;    // a clock may read 0
    IDirect3DQuery9* m_Frequency = nullptr;
    D3D9TimerQuery* m_FrameQueries[3] = {};
    int m_RingIndex = 0;
    std::vector<D3D9TimerQuery*> m_All;
    std::vector<D3D9TimerQuery*> m_CurrentFrame;
    std::deque<D3D9TimerQuery*> m_Finished;
};
