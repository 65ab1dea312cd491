#pragma once

// The pool of lowest-priority workers on which bundle loading runs its long work (reading,
// decompressing, checking, caching), apart from the main job system, and a list of callbacks to
// be run on the main thread once per frame. The queue never owns or frees user data.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"

class JobQueue;

typedef void (*BackgroundJobFunc)(void* userData);

class BackgroundJobQueue
{
public:
    BackgroundJobQueue();
    ~BackgroundJobQueue();                           // shuts the workers down; queued callbacks are dropped unrun
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    // One worker per logical processor at the lowest priority; false when already running.
    bool StartWorkers();
    // Runs function(userData) on a worker; any thread. Dropped when the workers are not running.
    void ScheduleBackgroundJob(BackgroundJobFunc function, void* userData);
    // Queues function(userData) for the next RunMainThreadCallbacks; any thread.
    void AddMainThreadCallback(BackgroundJobFunc function, void* userData);
    // Main thread: runs and removes every queued callback, in the order added. A callback that
    // queues another runs it at the next call.
    void RunMainThreadCallbacks();
    // Each worker finishes its running job, then all stop; waiting jobs never run. Final.
    void ShutdownWorkers();

    bool      IsRunning() const     { return m_Running; }
    JobQueue* GetJobQueue() const   { return m_Queue; }

private:
    struct MainThreadCallback
    {
        BackgroundJobFunc function;
        void*             userData;
    };

    JobQueue*                         m_Queue;
    dynamic_array<MainThreadCallback> m_MainThreadCallbacks;
    Mutex                             m_Mutex;        // the callback list only
    bool                              m_Running;
    bool                              m_Started;      // workers once started never restart
};

// The instance; the first call creates it and starts the workers.
BackgroundJobQueue& GetBackgroundJobQueue();
