/*
 * Holds the one process-wide pair of hooks, copied in whole and without a lock.
 */
#include "Runtime/Threads/ThreadMemoryHooks.h"

static ThreadMemoryHooks gThreadMemoryHooks = {nullptr, nullptr};

void SetThreadMemoryHooks(const ThreadMemoryHooks& hooks)
{
    gThreadMemoryHooks = hooks;
}

const ThreadMemoryHooks& GetThreadMemoryHooks()
{
    return gThreadMemoryHooks;
}
