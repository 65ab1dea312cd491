#include "Runtime/Profiler/Statistics/PlayerMemorySnapshotProvider.h"

#include "Runtime/Profiler/Statistics/MemoryOverview.h"
#include "Runtime/Profiler/Statistics/MemorySnapshot.h"

void PlayerMemorySnapshotProvider::TakeSnapshot(dynamic_array<uint8_t>& bytes)
{
    MemorySnapshot::Capture(bytes);
}

void PlayerMemorySnapshotProvider::GetMemoryOverview(dynamic_array<uint32_t>& words)
{
    BuildMemoryOverview(words);
}
