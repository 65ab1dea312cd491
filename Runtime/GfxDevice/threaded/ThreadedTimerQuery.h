#pragma once

// The GPU timer query the client device hands out. With a render thread the real query lives
// there: the client and the worker share a small record, which the worker fills (the real
// query, the elapsed time, the pending flag) and the client only reads. Measurements resolve on
// the render thread in the order they were issued. Without a render thread every call goes to
// the real device's query.

#include "Runtime/Profiler/ProfilerGPUDevice.h"

#include <atomic>
#include <cstdint>

class GfxClientDevice;

// What the client and the worker share of one query. The worker frees it when it executes the
// query's deletion, after taking it out of its pending queue.
struct TimerQueryRecord
{
    GfxTimerQuery*       deviceQuery = nullptr;             // the real query; written by the worker
    std::atomic<int64_t> elapsed{kTimerQueryNotReady};      // the last resolved measurement
    std::atomic<bool>    pending{false};                    // measured and not resolved yet
};

// Flags of kGfxCmd_GetTimerQueryElapsed.
enum TimerQueryElapsedFlags : uint32_t
{
    kTimerQueryWaitForResult = 1,   // the render thread waits for the GPU's answer
    kTimerQueryReply = 2,           // the client waits until the render thread answered
};

class ThreadedTimerQuery : public GfxTimerQuery
{
public:
    // Makes the record and the real query: at once without a render thread, else through a
    // command.
    explicit ThreadedTimerQuery(GfxClientDevice& client);
    // Hands the record to the worker to free (threaded), else deletes the real query and the
    // record.
    ~ThreadedTimerQuery() override;

    void    Issue() override;
    // The last resolved measurement; while one is pending, kTimerQueryNotReady unless wait,
    // which blocks until the render thread resolved it.
    int64_t GetElapsed(bool wait) override;

private:
    GfxClientDevice&  m_Client;
    TimerQueryRecord* m_Record;
};
