#pragma once

// A handler's own job queue: one worker thread, "Worker Thread" at priority 1 on the queue
// "CloudJobScheduler", which runs the handler's jobs one at a time in the order they were
// scheduled. Initialize and Shutdown on the main thread; ScheduleJob from any thread while
// initialised.

#include "Runtime/Jobs/JobTypes.h"

class JobQueue;

class CloudJobScheduler
{
public:
    CloudJobScheduler() = default;
    virtual ~CloudJobScheduler();                   // shuts down when still initialised
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;

    // Starts the thread; false when initialised already.
    virtual bool Initialize();
    // Lets the queued jobs finish, joins the thread; false when not initialised.
    virtual bool Shutdown();
    // False (logged) when not initialised.
    virtual bool ScheduleJob(JobFunc function, void* userData);

    bool IsInitialized() const                      { return m_Initialized; }

private:
    bool      m_Initialized = false;
    JobQueue* m_Queue = nullptr;
};
