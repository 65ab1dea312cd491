#pragma once

// The player's answers to the editor's memory requests: snapshots, the memory overview, and the
// instrumentation's method list (this player instruments no methods, so the list is empty and
// the instrumentation setting changes nothing).

#include "Runtime/Profiler/ProfilerConnectionServices.h"

class PlayerMemorySnapshotProvider : public MemorySnapshotProvider
{
public:
    void TakeSnapshot(dynamic_array<uint8_t>& bytes) override;          // MemorySnapshot::Capture
    void GetMemoryOverview(dynamic_array<uint32_t>& words) override;    // BuildMemoryOverview
    void GetObjectReferences(dynamic_array<uint32_t>& words) override;  // 1, 2, "", no methods
    void SetSetting(uint32_t word) override;                            // nothing to instrument
};
