/*
 * Deletes an operation with its last reference and runs its stored callback at most once.
 */
#include "Runtime/Misc/AsyncOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"

void AsyncOperation::Release()
{
    if (--m_References == 0)
        TOLVA_DELETE(this, kMemDefault);
}

void AsyncOperation::InvokeCompletionCallbacks()
{
    // Cleared before the call, so a callback set during it is kept.
    CompletionCallback callback = m_Callback;
    m_Callback = nullptr;
    if (callback != nullptr)
        callback(this, m_CallbackData);
}
