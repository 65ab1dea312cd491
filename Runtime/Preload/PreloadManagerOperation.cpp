/*
 * Publishes an operation's state behind a full fence, so whoever sees the new state also sees
 * earlier writes.
 */
#include "Runtime/Preload/PreloadManagerOperation.h"

void PreloadManagerOperation::SetState(int state)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_State.store(state, std::memory_order_seq_cst);
}

void PreloadManagerOperation::CompleteImmediately()
{
    SetProgress(1.0f);
    SetState(kStatePerformed);
    SetState(kStateDone);
}
