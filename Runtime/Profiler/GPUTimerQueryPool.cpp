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

dynamic_array<TimerQuery*>& Pool()
{
    static dynamic_array<TimerQuery*> pool(kMemProfiler);
    return pool;
}
}

TimerQuery* TakeGPUTimerQuery()
{
    {
        Mutex::AutoLock lock(PoolLock());
        dynamic_array<TimerQuery*>& pool = Pool();
        if (!pool.empty())
        {
            TimerQuery* query = pool.back();
            pool.pop_back();
            return query;
        }
    }
    ProfilerGPUDevice* device = GetProfilerGPUDevice();
    return device != nullptr ? device->NewTimerQuery() : nullptr;
}

void ReturnGPUTimerQuery(TimerQuery* query)
{
    if (query == nullptr)
        return;
    Mutex::AutoLock lock(PoolLock());
    Pool().push_back(query);
}

void DestroyGPUTimerQueries()
{
    Mutex::AutoLock lock(PoolLock());
    dynamic_array<TimerQuery*>& pool = Pool();
    ProfilerGPUDevice* device = GetProfilerGPUDevice();
    if (device != nullptr)
    {
        for (TimerQuery* query : pool)
            device->FreeTimerQuery(query);
    }
    dynamic_array<TimerQuery*> empty(kMemProfiler);
    pool.swap(empty);
}

int GetPooledGPUTimerQueryCount()
{
    Mutex::AutoLock lock(PoolLock());
    return static_cast<int>(Pool().size());
}
