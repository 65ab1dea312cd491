#include "Runtime/Preload/AsyncOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Logging/LogAssert.h"

AsyncOperation::AsyncOperation()
    : m_ReferenceCount(1), m_CoroutineCallback(nullptr), m_CleanupCallback(nullptr), m_UserData(nullptr), m_TargetInstanceID(0)
{
}

AsyncOperation::~AsyncOperation()
{
}

void AsyncOperation::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void AsyncOperation::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVA_DELETE(this, kMemDefault);
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* target, void* userData, CleanupCallback cleanup)
{
    m_CoroutineCallback = callback;
    m_TargetInstanceID = target != nullptr ? target->GetInstanceID() : 0;
    m_UserData = userData;
    m_CleanupCallback = cleanup;
}

void AsyncOperation::InvokeCoroutine()
{
    CoroutineCallback callback = m_CoroutineCallback;
    if (callback == nullptr)
        return;
    // Cleared first: a continuation that yields this operation again starts afresh.
    m_CoroutineCallback = nullptr;
    CleanupCallback cleanup = m_CleanupCallback;
    void* userData = m_UserData;
    PPtr<Object> target;
    target.SetInstanceID(m_TargetInstanceID);
    if (Object* object = target)
        callback(object, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CleanupCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    m_CoroutineCallback = nullptr;
    if (m_CleanupCallback != nullptr)
        m_CleanupCallback(m_UserData);
}

void SetAsyncOperationPriorityFromScript(AsyncOperation& operation, int priority)
{
    if (priority < 0)
    {
        ErrorString("Priority can't be set to negative value");
        priority = 0;
    }
    operation.SetPriority(priority);
}
