#pragma once

// An engine thread: runs an entry function on its own OS thread between the memory manager's
// thread hooks, with a name and a priority. The owner keeps the object alive until WaitForExit.

#include "Runtime/Threads/Posix/PlatformThread.h"
#include "Runtime/Threads/ThreadId.h"

#include <atomic>
#include <cstddef>

typedef void* (*ThreadEntryFunction)(void* userData);

class Thread
{
public:
    Thread();

    // Starts entry(userData) on a new thread (stackSize 0 = default; processor is ignored here).
    // False, with an error logged and the running flag cleared, when the thread cannot start.
    bool Run(ThreadEntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    // Optionally requests quit, then joins the thread and clears the running flag.
    void WaitForExit(bool signalQuit = true);
    // Sets the quit flag (full barrier); the entry function polls it.
    void SignalQuit();
    bool IsQuitSignaled() const; // whether quit was requested since the last Run
    bool IsRunning() const;      // from Run until the entry returns (or WaitForExit)
    // Stores the priority and, on a running thread, applies it at once; nothing when unchanged.
    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; } // the stored priority
    // Keeps the pointer (not copied); used at the next Run. Shown cut to 15 bytes.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; } // the stored name pointer, may be null
    // Clears the running flag without a barrier, so the later join does not wait for the thread.
    // The thread still writes its object when it ends: keep the object alive until then.
    void ExternalEarlySetRunningFalse();

    PlatformThread& GetThread() { return m_Thread; }             // the OS half
    const PlatformThread& GetThread() const { return m_Thread; } // the OS half

    // Sleeps the truncated milliseconds (interrupted by a signal); under 1 ms yields.
    static void Sleep(double seconds);
    // The milliseconds Sleep waits for these seconds (truncated towards zero; 0 means a yield).
    static int SleepMilliseconds(double seconds);
    // Sleeps the seconds to the nanosecond on the monotonic clock, resuming after a signal; the
    // system may wake the thread a little late. Nothing for a duration that is not above 0.
    static void SleepPrecisely(double seconds);
    static ThreadId GetCurrentThreadID();           // the caller's kernel thread id
    static bool EqualsCurrentThreadID(ThreadId id); // whether id is the caller's
    static bool EqualsCurrentThreadIDForAssert(ThreadId id) { return EqualsCurrentThreadID(id); }
    static bool EqualsThreadID(ThreadId a, ThreadId b) { return a == b; }
    static bool CurrentThreadIsMainThread(); // whether the caller's id is mainThreadId (inline: hot in allocators)
    // No effect on this platform.
    static void SetCurrentThreadProcessor(int processor);
    // CPU time (user + system) the thread has used, in seconds; 0.0 when it cannot be found.
    static double GetThreadRunningTime(ThreadId id);

    // The main thread's id: set by a file-scope initialiser, set again by the player's start-up
    // and in a child the main thread forked; read by any thread.
    static std::atomic<ThreadId> mainThreadId;

private:
    friend class PlatformThread;

    // The OS entry point: hooks, priority, name, entry, running flag, in that order.
    static void* RunThreadWrapper(void* startRecord);

    PlatformThread m_Thread;
    void* m_UserData;
    ThreadEntryFunction m_EntryPoint;
    bool m_Running;
    bool m_QuitSignaled;
    ThreadPriority m_Priority;
    const char* m_Name;
};

// The calling thread's id once it was asked for (0 before), kept by the platform layer.
extern __thread ThreadId tCurrentThreadId;

inline bool Thread::CurrentThreadIsMainThread()
{
    const ThreadId id = tCurrentThreadId;
    return (__builtin_expect(id != 0, 1) ? id : GetCurrentThreadID()) == mainThreadId.load(std::memory_order_relaxed);
}
