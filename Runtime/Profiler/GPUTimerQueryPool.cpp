#include "Runtime/Profiler/GPUTimerQueryPool.h"

#include "Runtime/Profiler/PerThreadProfiler.h"
#include "Runtime/Profiler/ProfilerGPUDevice.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
Mutex& PoolLock()
{
    static Mutex lock;
    return lock;
}

dynamic_array<GfxTimerQuery*>& Pool()
{
    static dynamic_array<GfxTimerQuery*> pool(kMemProfiler);
    return pool;
}
}

GfxTimerQuery* TakeGPUTimerQuery()
{
    {
        Mutex::AutoLock lock(PoolLock());
        dynamic_array<GfxTimerQuery*>& pool = Pool();
        if (!pool.empty())
        {
            GfxTimerQuery* query = pool.back();
            pool.pop_back();
            return query;
        }
    }
    ProfilerGPUDevice* device = GetProfilerGPUDevice();
    return device != nullptr ? device->CreateTimerQuery() : nullptr;
}

void ReturnGPUTimerQuery(GfxTimerQuery* query)
{
    if (query == nullptr)
        return;
    Mutex::AutoLock lock(PoolLock());
    Pool().push_back(query);
}

void DestroyGPUTimerQueries()
{
    Mutex::AutoLock lock(PoolLock());
    dynamic_array<GfxTimerQuery*>& pool = Pool();
    ProfilerGPUDevice* device = GetProfilerGPUDevice();
    if (device != nullptr)
    {
        for (GfxTimerQuery* query : pool)
            device->DeleteTimerQuery(query);
    }
    dynamic_array<GfxTimerQuery*> empty(kMemProfiler);
    pool.swap(empty);
}

int GetPooledGPUTimerQueryCount()
{
    Mutex::AutoLock lock(PoolLock());
    return static_cast<int>(Pool().size());
}

bool ResolveGPUTimePoints(ProfilerGPUSample* samples, size_t count, bool wait)
{
    ProfilerGPUDevice* device = GetProfilerGPUDevice();
    if (device == nullptr || !device->HasTimerQueries())
        return false;
    const bool waitForResults = wait && !device->ReadsTimerQueriesWithoutWaiting();
    for (size_t i = 0; i < count; i++)
    {
        ProfilerGPUSample& sample = samples[i];
        if (sample.timerQuery == nullptr)
            continue;
        const int64_t elapsed = sample.timerQuery->GetElapsed(waitForResults);
        const bool known = elapsed != kTimerQueryNotReady && elapsed != kTimerQueryDisjoint;
        sample.elapsedTimeUS = known ? static_cast<int32_t>(elapsed / 1000) : -1;
        if (wait || known || elapsed == kTimerQueryDisjoint)
        {
            ReturnGPUTimerQuery(sample.timerQuery);
            sample.timerQuery = nullptr;
        }
    }
    return true;
}

int32_t GetGPUTimePointsTotal(ProfilerGPUSample* samples, size_t count)
{
    if (count == 0 || !ResolveGPUTimePoints(samples, count, true))
        return 0;
    samples[0].elapsedTimeUS = 0;
    int64_t totalUS = 0;
    for (size_t i = 1; i < count; i++)
        if (samples[i].elapsedTimeUS > 0)
            totalUS += samples[i].elapsedTimeUS;
    return static_cast<int32_t>(totalUS);
}
