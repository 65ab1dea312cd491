#pragma once

// The player's answers to the editor's memory requests: snapshots and the memory overview.

#include "Runtime/Profiler/ProfilerConnectionServices.h"

class PlayerMemorySnapshotProvider : public MemorySnapshotProvider
{
public:
    void TakeSnapshot(dynamic_array<uint8_t>& bytes) override;          // MemorySnapshot::Capture
    void GetMemoryOverview(dynamic_array<uint32_t>& words) override;    // BuildMemoryOverview
};
