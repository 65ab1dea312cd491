#pragma once

// The graphics-device services the profiler calls: GPU timer queries and the profiler commands a
// threaded device replays on its render thread. The graphics device implements this interface and
// registers itself when it becomes the current device; without one the profiler takes no GPU time
// points.

#include <cstdint>

// A GPU timer query: a point in the device's command stream.
class GfxTimerQuery
{
public:
    virtual ~GfxTimerQuery() {}

    // Puts the query at the current point of the command stream.
    virtual void Issue() = 0;
    // Nanoseconds of GPU time since the previously issued query; waits for the result when wait
    // is set. kTimerQueryNotReady or kTimerQueryDisjoint when no time is available.
    virtual int64_t GetElapsed(bool wait) = 0;
};

const int64_t kTimerQueryNotReady = -1;  // the result has not arrived yet
const int64_t kTimerQueryDisjoint = -2;  // the device cannot give a time for this query

// What a profiler command tells the device's render thread.
enum GfxProfilerCommand
{
    kGfxProfilerBeginFrame = 0,  // value: the active profiler mode
    kGfxProfilerEndFrame = 1,    // value: the index of the collected frame
    kGfxProfilerSetActive = 2,   // value: 1 sampling resumed, 0 paused
};

class ProfilerGPUDevice
{
public:
    virtual ~ProfilerGPUDevice() {}

    // Whether the device can issue timer queries.
    virtual bool HasTimerQueries() const = 0;
    // A new timer query, owned by the caller until DeleteTimerQuery; null when unsupported.
    virtual GfxTimerQuery* CreateTimerQuery() = 0;
    // Destroys a query made by CreateTimerQuery.
    virtual void DeleteTimerQuery(GfxTimerQuery* query) = 0;
    // Opens the device's timer queries for one frame.
    virtual void BeginTimerQueries() = 0;
    // Closes them at the end of the frame.
    virtual void EndTimerQueries() = 0;
    // A device rendering on the calling thread ignores it; a threaded one replays it on its
    // render thread.
    virtual void ProfileControl(GfxProfilerCommand kind, int value) = 0;
    // Whether timer query results are read without waiting even where the profiler would wait:
    // a headset that must not be stalled asks for it.
    virtual bool ReadsTimerQueriesWithoutWaiting() const { return false; }
};

// The device the profiler measures with; null when there is none.
ProfilerGPUDevice* GetProfilerGPUDevice();
void SetProfilerGPUDevice(ProfilerGPUDevice* device);
