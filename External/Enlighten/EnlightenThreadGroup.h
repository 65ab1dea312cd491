#pragma once

// How the kit spreads one part of a solve over threads the application supplies. The kit hands
// the group one task entry per thread; a thread executes its entry by calling the task step with
// the entry's context and argument until the step reports no more work (or the entry's abort
// object asks to stop). Run returns when every thread has executed its entry.

namespace Enlighten
{
// True while there is more work for this thread.
typedef bool (*TaskStep)(void* context, void* argument);

class ITaskAbort
{
public:
    virtual ~ITaskAbort() {}
    virtual bool ShouldStop() = 0;
};

struct TaskEntry
{
    void*       context = nullptr;
    ITaskAbort* abort = nullptr;            // optional
    void*       argument = nullptr;         // per thread
};

// The step called on the entry until it reports no more work or its abort object says stop.
void ExecuteTask(TaskStep step, const TaskEntry& task);

class IThreadGroup
{
public:
    virtual void Release() = 0;             // destroys and frees the group
    virtual ~IThreadGroup() {}
    virtual void Start() = 0;               // called when the kit's worker begins
    virtual void Stop() = 0;
    virtual int  GetNumThreads() const = 0;
    // One entry per thread (GetNumThreads of them); returns once every entry is executed.
    virtual void Run(TaskStep step, const TaskEntry* tasks) = 0;
};
}
