#pragma once

// What a collected frame records besides its samples: memory, rendering, physics, networking,
// profiler and audio statistics, in the sections of the frame format. Zero-filled at creation;
// the profiler's statistics part fills every section when a frame is collected, on the main
// thread.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// One 64-byte profiler record of an audio DSP unit.
struct AudioProfilerRecord
{
    uint32_t words[16];
};

struct ProfilerStatistics
{
    static constexpr int kMemoryByteCounts = 15;    // kilobytes
    static constexpr int kMemoryCounts = 14;        // five count/size pairs, three counters, live objects
    static constexpr int kMemoryManagerWords = 16;
    static constexpr int kRenderingWords = 47;
    static constexpr int kPhysicsWords = 13;
    static constexpr int kPhysics2DWords = 28;
    static constexpr int kNetworkWords = 19;
    static constexpr int kNetworkOperationWords = 20;
    static constexpr int kProfilerWords = 3;
    static constexpr int kAudioWords = 43;
    static constexpr int kSpareSections = 2;
    static constexpr int kSpareWords = 15;

    ProfilerStatistics();

    // Zeroes every section and empties the per-class counts.
    void Clear();

    uint32_t memoryKB[kMemoryByteCounts];
    uint32_t memoryCounts[kMemoryCounts];
    dynamic_array<uint32_t> classObjectCounts;  // indexed by class ID; written sparsely
    uint32_t memoryManager[kMemoryManagerWords];
    uint32_t rendering[kRenderingWords];
    uint32_t physics[kPhysicsWords];
    uint32_t physics2D[kPhysics2DWords];
    uint32_t network[kNetworkWords];
    uint32_t networkOperations[kNetworkOperationWords];
    uint32_t profiler[kProfilerWords];
    uint32_t audio[kAudioWords];
    uint32_t spare[kSpareSections][kSpareWords];
};
