#pragma once

// The abstract base of everything the preload manager runs. The preload thread calls Perform
// once; the main thread calls IntegrateTimeSliced every step (also while Perform still runs, so
// it may consume only what Perform has already published), then IntegrateMainThread once, after
// which the operation is done.

#include "Runtime/Preload/AsyncOperation.h"
#include "Runtime/Utilities/TolvaString.h"

#include <atomic>

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum State
    {
        kStateQueued = 0,       // queued or being performed
        kStatePerformed = 1,    // the thread is done with it
        kStateDone = 2          // integrated on the main thread
    };

    bool  IsDone() override                             { return GetState() == kStateDone; }
    float GetProgress() override                        { return m_Progress.load(std::memory_order_acquire); }
    int   GetPriority() override                        { return m_Priority.load(std::memory_order_relaxed); }
    void  SetPriority(int priority) override            { m_Priority.store(priority, std::memory_order_relaxed); } // any value

    virtual void     Perform() = 0;                                 // preload thread: the background work
    // Main thread: integrates within the milliseconds left; true when nothing is left to integrate.
    virtual bool     IntegrateTimeSliced(int /*milliseconds*/)      { return true; }
    virtual void     IntegrateMainThread()                          {}              // main thread: the final step
    virtual bool     MustCompleteNextFrame()                        { return false; } // the next step waits for all
    // False: the thread waits after Perform until the main thread has run IntegrateMainThread.
    virtual bool     CanPerformNextWhileIntegrating()               { return true; }
    virtual TolvaStr GetDebugName() = 0;

    // Progress 1, then state 1, then state 2: for an operation with nothing to do, never queued.
    void  CompleteImmediately();

    int   GetState() const                              { return m_State.load(std::memory_order_seq_cst); }
    void  SetState(int state);                          // behind a full fence
    void  SetProgress(float progress)                   { m_Progress.store(progress, std::memory_order_release); }

private:
    std::atomic<int>   m_State{kStateQueued};
    std::atomic<int>   m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
};
