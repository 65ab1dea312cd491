#pragma once

// The part of an asynchronous operation that a coroutine yielding it relies on: whether it is
// done, a reference held while the coroutine waits, and one coroutine continuation, resumed
// exactly once when the owner completes the operation. The operations themselves (scene and asset
// loads, bundle loads, requests) derive from it in the layers above; the native pointer of the
// managed AsyncOperation object is this part of its operation.
//
// The continuation is main-thread only: it is set by the coroutine and resumed or discarded by
// the operation's owner on the main thread.

class Object;

class AwaitableOperation
{
public:
    typedef void (*CoroutineCallback)(Object* target, void* userData);  // resumes the waiting coroutine
    typedef void (*CleanupCallback)(void* userData);                    // lets the coroutine go

    AwaitableOperation() = default;                                     // no continuation
    virtual ~AwaitableOperation() {}
    AwaitableOperation(const AwaitableOperation&) = delete;
    AwaitableOperation& operator=(const AwaitableOperation&) = delete;

    virtual bool IsDone() = 0;                                          // whether the operation completed
    virtual void Retain() = 0;                                          // adds a reference (any thread)
    virtual void Release() = 0;                                         // drops one; the last deletes (any thread)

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
    CoroutineCallback m_CoroutineCallback = nullptr;
    CleanupCallback   m_CleanupCallback = nullptr;
    void*             m_UserData = nullptr;
    int               m_TargetInstanceID = 0;
};
