#pragma once

// What the memory profiler answers to the editor's memory requests, as the profiler's connection
// handlers ask for it. Set by the memory profiler when it exists; without it the requests get no
// reply.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class MemorySnapshotProvider
{
public:
    virtual ~MemorySnapshotProvider() {}
    // The bytes of a memory snapshot (reply 43 to message 42).
    virtual void TakeSnapshot(dynamic_array<uint8_t>& bytes) = 0;
    // The words of the memory overview (reply 41 to message 40).
    virtual void GetMemoryOverview(dynamic_array<uint32_t>& words) = 0;
};

MemorySnapshotProvider* GetMemorySnapshotProvider();
void SetMemorySnapshotProvider(MemorySnapshotProvider* provider);
