#pragma once

// The operating-system half of a Thread: a pthread and its kernel thread id.

#include "Runtime/Threads/ThreadId.h"

#include <cstddef>
#include <pthread.h>

class Thread;

class PlatformThread
{
public:
    PlatformThread(); // no thread, id 0

    // Starts the thread's wrapper and waits until the thread has published its id, applied its
    // priority and name; false (nothing started) when the system refuses the thread.
    bool Create(Thread* thread, size_t stackSize, int processor);
    // Applies the thread's priority when it is not normal (on the new thread, before its entry).
    void Enter(const Thread* thread);
    // Sets the running thread's scheduling priority from the stored one; silently keeps the old
    // one when the system does not allow it.
    void UpdatePriority(const Thread* thread) const;
    // Waits for the thread to end (or lets it go when it was marked stopped early); logs a
    // self-join and then detaches instead of waiting.
    void Join(const Thread* thread);
    // Nothing on this platform (the thread object may already be gone).
    static void Exit(const Thread* thread, void* result);

    ThreadId GetThreadId() const { return m_ThreadId; } // kernel id, 0 before the first Create
    bool HasThread() const { return m_HasThread; }      // started and not yet joined

    // The calling thread's kernel id.
    static ThreadId GetCurrentThreadID();

private:
    friend class Thread;

    pthread_t m_Thread;
    ThreadId m_ThreadId;
    bool m_HasThread;
    bool m_DetachOnJoin; // the owner stopped waiting for this thread (ExternalEarlySetRunningFalse)
};
