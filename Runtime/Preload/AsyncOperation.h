#pragma once

// The base of every piece of work that runs over several frames and that a script can hold, poll
// and wait for (scene loads, resource loads, the unused-asset collection, bundle loads, requests).
// It carries a reference count, the queries the script API exposes, and (from the awaitable
// part below it) one coroutine continuation, resumed exactly once when the owner completes the
// operation.
//
// The count is the only part touched from several threads (a script's finalizer may drop the
// last reference on any thread); everything else is main-thread only. Operations are allocated
// with TOLVA_NEW under kMemDefault; the last Release deletes them.

#include "Runtime/Scripting/AwaitableOperation.h"

#include <atomic>

class AsyncOperation : public AwaitableOperation
{
public:
    AsyncOperation();                                                   // one reference, no continuation
    ~AsyncOperation() override;

    bool  IsDone() override = 0;                                        // whether the operation completed
    virtual float GetProgress() = 0;                                    // 0 to 1
    virtual int   GetPriority()                         { return 0; }   // higher is loaded first
    virtual void  SetPriority(int)                      {}              // ignored unless the kind has one
    virtual bool  GetAllowSceneActivation()             { return true; }
    virtual void  SetAllowSceneActivation(bool)         {}              // ignored unless the kind activates

    void Retain() override;                                             // adds a reference (any thread)
    void Release() override;                                            // drops one; the last deletes (any thread)
    int  GetReferenceCount() const                      { return m_ReferenceCount.load(std::memory_order_acquire); }

private:
    std::atomic<int>  m_ReferenceCount;
};

// The script setter of `priority`: a negative value logs "Priority can't be set to negative
// value" and stores 0.
void SetAsyncOperationPriorityFromScript(AsyncOperation& operation, int priority);
