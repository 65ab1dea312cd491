/*
 * Turns each of the physics kit's tasks into a job under a profiler sample. RunKitTask runs and
 * releases the task on both paths, queued or direct.
 */
#include "Runtime/Dynamics/PhysicsDispatcher.h"

#include "External/PhysX/PhysicsKitSimulation.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Profiler/Profiler.h"

#include <cstdio>

namespace
{
void RunKitTask(void* userData)
{
    KitTask& task = *static_cast<KitTask*>(userData);
    // Six characters of prefix, at most 127 of the name and the terminator fill these 134 bytes.
    char name[6 + 128];
    std::snprintf(name, sizeof(name), "PhysX.%.127s", task.GetName());
    profiler_begin(profiler_get_dynamic_information(name, kProfilerPhysics));
    task.Run();
    // The task is given up here, so nothing after this may touch it.
    task.Release();
    profiler_end();
}

class JobQueueDispatcher : public KitDispatcher
{
public:
    void SubmitTask(KitTask& task) override
    {
        if (HasJobQueue())
            GetJobQueue().ScheduleJob(RunKitTask, &task, kNullJobGroupID, JobQueue::kNormalJobPriority);
        else
            RunKitTask(&task);
    }
    int GetWorkerCount() const override { return int(GetJobWorkerThreadCount()); }
};
}

KitDispatcher& GetPhysicsDispatcher()
{
    static JobQueueDispatcher dispatcher;
    return dispatcher;
}
