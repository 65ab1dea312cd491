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

void PlayerMemorySnapshotProvider::GetObjectReferences(dynamic_array<uint32_t>& words)
{
    words.push_back(1);
    words.push_back(2);
    WriteOverviewText(words, "");   // the full list, not a method's callees
    words.push_back(0);
}

void PlayerMemorySnapshotProvider::SetSetting(uint32_t)
{
}
