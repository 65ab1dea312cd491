/*
 * Runs background jobs on a private JobQueue and hands callbacks back to the main thread. Jobs go
 * straight to the workers, while callbacks collect in a list under a mutex until
 * RunMainThreadCallbacks drains it. Two flags steer the life cycle: m_Running gates scheduling and
 * draining, and m_Started stays set after shutdown so that workers cannot be started twice.
 */
#include "Runtime/AssetBundles/BackgroundJobQueue.h"

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <unistd.h>

namespace
{
// Thread names hold at most 15 characters here.
const char kQueueName[] = "Background Workers";
const char kWorkerName[] = "BgWorker";

BackgroundJobQueue* gBackgroundJobQueue = nullptr;

void DestroyBackgroundJobQueue(void*)
{
    delete gBackgroundJobQueue;
    gBackgroundJobQueue = nullptr;
}

// Registers a cleanup function but no initializer, because the instance is created on first use.
InitCleanupRegistration gBackgroundJobQueueRegistration(nullptr, DestroyBackgroundJobQueue, 0);

unsigned LogicalProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure; falling back to 1 still gives the queue a worker.
    return count > 0 ? unsigned(count) : 1u;
}
}

BackgroundJobQueue::BackgroundJobQueue()
    : m_Queue(nullptr), m_MainThreadCallbacks(kMemDynamicArray), m_Running(false), m_Started(false)
{
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    ShutdownWorkers();
}

bool BackgroundJobQueue::StartWorkers()
{
    if (m_Started)
        return false;
    m_Started = true;
    m_Queue = new JobQueue(LogicalProcessorCount(), -1, JobQueue::kJobQueueStoredFlag, kQueueName, kWorkerName);
    m_Queue->SetThreadPriority(kLowPriority);
    // Set after the queue exists, because ScheduleBackgroundJob uses m_Queue as soon as this flag
    // is true.
    m_Running = true;
    return true;
}

void BackgroundJobQueue::ScheduleBackgroundJob(BackgroundJobFunc function, void* userData)
{
    if (!m_Running)
        return;
    m_Queue->ScheduleJob(function, userData, kNullJobGroupID, JobQueue::kNormalJobPriority);
}

// Accepts callbacks even when the workers are stopped, but RunMainThreadCallbacks then leaves them
// in the list.
void BackgroundJobQueue::AddMainThreadCallback(BackgroundJobFunc function, void* userData)
{
    Mutex::AutoLock lock(m_Mutex);
    m_MainThreadCallbacks.push_back(MainThreadCallback{function, userData});
}

void BackgroundJobQueue::RunMainThreadCallbacks()
{
    if (!m_Running)
        return;
    dynamic_array<MainThreadCallback> callbacks(kMemJobScheduler);
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_MainThreadCallbacks.empty())
            return;
        // Swapping empties the shared list under the lock and lets the callbacks run outside it.
        // One that adds another therefore puts it in the member list, not in the batch being
        // walked.
        callbacks.swap(m_MainThreadCallbacks);
    }
    for (const MainThreadCallback& callback : callbacks)
        callback.function(callback.userData);
}

void BackgroundJobQueue::ShutdownWorkers()
{
    // Makes a repeated call harmless, such as the destructor's after an explicit shutdown.
    if (!m_Running)
        return;
    m_Queue->Shutdown(JobQueue::kShutdownImmediate);
    delete m_Queue;
    m_Queue = nullptr;
    m_Running = false;
}

BackgroundJobQueue& GetBackgroundJobQueue()
{
    if (gBackgroundJobQueue == nullptr)
    {
        gBackgroundJobQueue = new BackgroundJobQueue();
        gBackgroundJobQueue->StartWorkers();
    }
    return *gBackgroundJobQueue;
}
