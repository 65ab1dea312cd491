#include "Runtime/Profiler/GPUTimerQueryPool.h"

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
