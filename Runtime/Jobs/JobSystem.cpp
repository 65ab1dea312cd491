/*
 * Holds the process's one job queue and forwards calls to it. CreateJobQueue must come before
 * GetJobQueue, which returns a reference and so needs a queue; the counting and executing calls
 * answer 0 or false without one.
 */
#include "Runtime/Jobs/JobSystem.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Profiler/ProfilerFrames.h"
#include "Runtime/Threads/SystemInfo.h"

namespace
{
const unsigned kMaxJobWorkers = 128;

JobQueue* gJobQueue = nullptr;

// Each collected profiler frame tells the workers to hand in their own frame of that index.
void OnProfilerFrameCollected(int frameIndex)
{
    // DestroyJobSystem leaves the callback registered, so a frame can be collected when no queue
    // exists.
    if (gJobQueue != nullptr)
        gJobQueue->EndProfilerFrame(frameIndex);
}
}

// Leaves one core to the other threads: 8 cores give 7 workers, 200 are capped at 128, and 1, 0 or
// a negative count gives none.
unsigned CalculateJobWorkerCount(int physicalCores)
{
    if (physicalCores <= 1)
        return 0;
    const unsigned workers = static_cast<unsigned>(physicalCores - 1);
    return workers < kMaxJobWorkers ? workers : kMaxJobWorkers;
}

void CreateJobSystem()
{
    CreateJobQueue("Tolva Job System", "Worker Thread", CalculateJobWorkerCount(CountPhysicalCores()));
}

void CreateJobQueue(const char* profilerThreadGroupName, const char* workerName, unsigned workerCount)
{
    // A second call keeps the existing queue, with its names and worker count.
    if (gJobQueue != nullptr)
        return;
    gJobQueue = TOLVA_NEW(JobQueue, kMemThread)(workerCount, -1, JobQueue::kJobQueueProfilerRecords | JobQueue::kJobQueueStoredFlag,
                                                profilerThreadGroupName, workerName);
    // The profiler starts before the job system; without it the workers record nothing.
    if (ProfilerFrameCycle* cycle = GetProfilerFrameCycle())
        cycle->SetFrameCollectedCallback(OnProfilerFrameCollected);
}

void DestroyJobSystem()
{
    if (gJobQueue != nullptr)
    {
        JobQueue* queue = gJobQueue;
        // The global is cleared only after the shutdown, so jobs still running meanwhile can reach
        // the queue through GetJobQueue.
        queue->Shutdown(JobQueue::kShutdownImmediate);
        gJobQueue = nullptr;
        TOLVA_DELETE(queue, kMemThread);
    }
    // Runs even when there was no queue to destroy.
    JobQueue::ReleasePoolsWhenUnused();
}

JobQueue& GetJobQueue()
{
    return *gJobQueue;
}

bool HasJobQueue()
{
    return gJobQueue != nullptr;
}

unsigned GetJobWorkerThreadCount()
{
    return gJobQueue != nullptr ? gJobQueue->GetThreadCount() : 0;
}

unsigned GetJobRunnableWorkerCount()
{
    return gJobQueue != nullptr ? gJobQueue->GetRunnableWorkerCount() : 0;
}

bool ExecuteOneJobQueueJob()
{
    return gJobQueue != nullptr && gJobQueue->ExecuteOneJob();
}

bool ExecuteOneMainThreadJob()
{
    return gJobQueue != nullptr && gJobQueue->ExecuteOneJobOnMainThread();
}
