#pragma once

// The base of every piece of work that runs over several frames and that a script can hold, poll
// and wait for (scene loads, resource loads, the unused-asset collection, bundle loads, requests).
// It carries a reference count, the queries the script API exposes, and one coroutine
// continuation, resumed exactly once when the owner completes the operation.
//
// The count is the only part touched from several threads (a script's finalizer may drop the
// last reference on any thread); everything else is main-thread only. Operations are allocated
// with TOLVA_NEW under kMemDefault; the last Release deletes them.

#include <atomic>

class Object;

class AsyncOperation
{
public:
    typedef void (*CoroutineCallback)(Object* target, void* userData);  // resumes the waiting coroutine
    typedef void (*CleanupCallback)(void* userData);                    // lets the coroutine go

    AsyncOperation();                                                   // one reference, no continuation
    virtual ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool  IsDone() = 0;                                         // whether the operation completed
    virtual float GetProgress() = 0;                                    // 0 to 1
    virtual int   GetPriority()                         { return 0; }   // higher is loaded first
    virtual void  SetPriority(int)                      {}              // ignored unless the kind has one
    virtual bool  GetAllowSceneActivation()             { return true; }
    virtual void  SetAllowSceneActivation(bool)         {}              // ignored unless the kind activates

    void Retain();                                                      // adds a reference (any thread)
    void Release();                                                     // drops one; the last deletes (any thread)
    int  GetReferenceCount() const                      { return m_ReferenceCount.load(std::memory_order_acquire); }

    // Stores the continuation; the target is kept by instance ID (0 for null), so a destroyed
    // script component is simply not found. All nulls clear it.
    void SetCoroutineCallback(CoroutineCallback callback, Object* target, void* userData, CleanupCallback cleanup);
    bool HasCoroutineCallback() const                   { return m_CoroutineCallback != nullptr; } // a coroutine waits
    // When a continuation is set: resumes it on its target when the target still exists (loading
    // it when needed), then runs the cleanup, then clears it. Nothing otherwise.
    void InvokeCoroutine();
    // When a continuation is set: runs only the cleanup and clears it (the operation is discarded).
    void CleanupCoroutine();

private:
    std::atomic<int>  m_ReferenceCount;
    CoroutineCallback m_CoroutineCallback;
    CleanupCallback   m_CleanupCallback;
    void*             m_UserData;
    int               m_TargetInstanceID;
};

// The script setter of `priority`: a negative value logs "Priority can't be set to negative
// value" and stores 0.
void SetAsyncOperationPriorityFromScript(AsyncOperation& operation, int priority);
