/*
 * Keeps one process-wide provider pointer, null until set; replacing it does not delete the
 * previous provider.
 */
#include "Runtime/Profiler/ProfilerConnectionServices.h"

namespace
{
MemorySnapshotProvider* gMemorySnapshotProvider = nullptr;
}

MemorySnapshotProvider* GetMemorySnapshotProvider()
{
    return gMemorySnapshotProvider;
}

void SetMemorySnapshotProvider(MemorySnapshotProvider* provider)
{
    gMemorySnapshotProvider = provider;
}
