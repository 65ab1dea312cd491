#pragma once

// Runs every background load of the player on one thread, "TolvaPreload", and hands the results
// back to the main thread a little at a time. The thread takes queued operations one at a time,
// highest priority first (equal priorities in order of arrival), and performs them; the main
// thread, once per frame, integrates within a time slice chosen by the background-loading
// priority and completes the operations strictly in the order the thread took them.
//
// Two threads: the main thread (queueing, integration, completion, every script-visible call)
// and the preload thread (Perform only). Both lists are touched only under the mutex, which is
// never held while an operation runs, except for the short priority and must-complete scans.

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <memory>

class PreloadManagerOperation;

enum PreloadStepFlags
{
    kPreloadStepNormal = 0,
    kPreloadStepStopping = 1,       // never start the thread; activate regardless of allowSceneActivation
    kPreloadStepWaitingForAll = 2   // activate regardless of allowSceneActivation
};

class PreloadManager
{
public:
    PreloadManager();                                       // the thread is not started
    ~PreloadManager();                                      // Stop, then frees everything
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Main thread: retains the operation and queues it; the next main-thread step starts the thread.
    void AddToQueue(PreloadManagerOperation* operation);
    // Main thread, once a frame: waits for everything when an operation must complete next frame,
    // else integrates within the slice of the background-loading priority.
    void UpdatePreloading();
    // Main thread: integrates at most one operation (PreloadStepFlags); true when one completed.
    bool UpdatePreloadingSingleStep(int flags, int timeSliceMilliseconds);
    // Main thread: blocks until both lists are empty, activating regardless. Refused (false, with
    // an error logged) while this thread holds the persistent manager's lock, which the preload
    // thread needs: waiting then would never end.
    bool WaitForAllAsyncOperationsToComplete();
    // Whether anything is queued or being performed or integrated (Application.isLoadingLevel).
    bool IsLoadingAnything();
    // Ends the thread: the operation in hand finishes and is integrated; the operations never
    // taken are discarded (their coroutine cleaned up, not resumed). A later step may start a
    // fresh thread.
    void Stop();

    // Application.backgroundLoadingPriority: the thread's priority (applied at once when running).
    ThreadPriority GetThreadPriority() const                { return m_Thread.GetPriority(); }
    void           SetThreadPriority(ThreadPriority priority) { m_Thread.SetPriority(priority); }
    bool           IsThreadRunning() const                  { return m_Thread.IsRunning(); }
    bool           IsStopRequested() const                  { return m_Thread.IsQuitSignaled(); } // Stop is ending the thread

    // The main-thread slice of a background-loading priority: 0 → 2 ms, 1 → 4, 2 → 10, 4 → 50,
    // anything else 4.
    static int GetTimeSliceMilliseconds(int priority);

private:
    static void* ThreadEntry(void* manager);
    void  RunThread();                                      // the preload thread's loop
    void  StartThread();
    PreloadManagerOperation* TakeNextOperation();           // moves the pick to the integration list
    bool  AnyMustCompleteNextFrame();
    bool  HasOperations();

    Thread                                  m_Thread;
    std::unique_ptr<Semaphore>              m_Semaphore;    // one count per queued operation, one per Stop
    AutoResetEvent                          m_IntegrationEvent;
    Mutex                                   m_Mutex;
    dynamic_array<PreloadManagerOperation*> m_Queue;        // not yet taken, in order of arrival; one reference each
    dynamic_array<PreloadManagerOperation*> m_IntegrationList; // taken, in order taken; one reference each
    void*                                   m_ScriptingDomain; // for the thread to attach to; under the mutex
};

PreloadManager& GetPreloadManager();                        // made on first use
PreloadManager* GetPreloadManagerPtr();                     // null before first use
void DestroyPreloadManager();                               // stops and deletes it
void StopPreloadManager();                                  // Stop when the manager exists
