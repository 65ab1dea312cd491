/*
 * Runs jobs on a queue it owns with a single worker. Shutdown deletes the queue, after which
 * Initialize can start a new one.
 */
#include "Runtime/CloudWebServices/CloudJobScheduler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Logging/LogAssert.h"

CloudJobScheduler::~CloudJobScheduler()
{
    // A virtual call from a destructor reaches this class's Shutdown, not an override.
    if (m_Initialized)
        Shutdown();
}

bool CloudJobScheduler::Initialize()
{
    if (m_Initialized)
        return false;
    m_Queue = TOLVA_NEW(JobQueue, kMemCloudService)(1, -1, JobQueue::kJobQueueStoredFlag, "CloudJobScheduler", "Worker Thread");
    m_Queue->SetThreadPriority(kBelowNormalPriority);
    m_Initialized = true;
    return true;
}

bool CloudJobScheduler::Shutdown()
{
    if (!m_Initialized)
        return false;
    // Queued jobs still run here, so what they own through userData is freed by them as usual.
    m_Queue->Shutdown(JobQueue::kShutdownWhenIdle);
    TOLVA_DELETE(m_Queue, kMemCloudService);
    m_Queue = nullptr;
    m_Initialized = false;
    return true;
}

bool CloudJobScheduler::ScheduleJob(JobFunc function, void* userData)
{
    // After false the function never runs, so userData still belongs to the caller.
    if (!m_Initialized)
    {
        ErrorString("CloudJobScheduler: a job was scheduled on a scheduler that is not running; it does not run.");
        return false;
    }
    m_Queue->ScheduleJob(function, userData, m_Queue->GetAnyJobGroupID(), JobQueue::kNormalJobPriority);
    return true;
}
