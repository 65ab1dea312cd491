/*
 * Keeps an operation alive by reference count and limits the priority a script may set.
 */
#include "Runtime/Preload/AsyncOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

AsyncOperation::AsyncOperation()
    : m_ReferenceCount(1)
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
    // fetch_sub returns the count before the drop: 2 leaves one holder, 1 was the last and
    // deletes.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVA_DELETE(this, kMemDefault);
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
