/*
 * Keeps the one continuation a waiting coroutine has set and ends it either by resuming and then
 * cleaning up, or by cleaning up alone. Both ways clear the callback before calling out, so a
 * repeated call does nothing.
 */
#include "Runtime/Scripting/AwaitableOperation.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"

void AwaitableOperation::SetCoroutineCallback(CoroutineCallback callback, Object* target, void* userData, CleanupCallback cleanup)
{
    m_CoroutineCallback = callback;
    m_TargetInstanceID = target != nullptr ? target->GetInstanceID() : 0;
    m_UserData = userData;
    m_CleanupCallback = cleanup;
}

void AwaitableOperation::InvokeCoroutine()
{
    CoroutineCallback callback = m_CoroutineCallback;
    if (callback == nullptr)
        return;
    // Cleared first: a continuation that yields this operation again starts afresh.
    m_CoroutineCallback = nullptr;
    // Copied first because the callback may store a new continuation, while this cleanup must
    // receive the old user data.
    CleanupCallback cleanup = m_CleanupCallback;
    void* userData = m_UserData;
    PPtr<Object> target;
    target.SetInstanceID(m_TargetInstanceID);
    if (Object* object = target)
        callback(object, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AwaitableOperation::CleanupCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    m_CoroutineCallback = nullptr;
    if (m_CleanupCallback != nullptr)
        m_CleanupCallback(m_UserData);
}
