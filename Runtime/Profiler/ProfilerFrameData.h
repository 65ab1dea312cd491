#pragma once

// One collected profiler frame: its statistics, every registered thread's samples and lists, the
// frame's times and the audio system's records. Serialize writes the one form in which frames
// are stored (the ".data" profile log) and sent to the editor (message 32).

#include "Runtime/Profiler/PerThreadProfiler.h"
#include "Runtime/Profiler/ProfilerStatistics.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// One thread's share of a frame.
struct ThreadFrameData
{
    ThreadFrameData();

    // Copies the recorder's used samples, lists and names (GPU queries change owner).
    void CopyFrom(const PerThreadProfiler& recorder);
    // Empties every list and the names.
    void Clear();

    dynamic_array<ProfilerSample> samples;
    dynamic_array<ProfilerGPUSample> gpuSamples;
    dynamic_array<ProfilerSampleIndexPair> instanceIDs;
    dynamic_array<ProfilerSampleIndexPair> allocations;
    dynamic_array<int32_t> warnings;
    TolvaStr threadGroupName;
    TolvaStr threadName;
};

class ProfilerFrameData
{
public:
    static constexpr uint32_t kFormatVersion = 0x20140726;
    static constexpr uint32_t kEndMark = 0xAFAFAFAF;

    ProfilerFrameData(int threadCount, int frameIndex);
    ~ProfilerFrameData();
    ProfilerFrameData(const ProfilerFrameData&) = delete;
    ProfilerFrameData& operator=(const ProfilerFrameData&) = delete;

    // Makes room for threadCount threads (never fewer than it has); false when out of memory.
    bool        EnsureThreadCount(int threadCount);
    // Empties every thread's data and the audio records for a new use with frameIndex.
    void        Reset(int frameIndex);
    // Returns every thread's GPU timer queries to the pool.
    void        ReleaseGPUQueries();
    // Appends the serialized words of the frame.
    void        Serialize(dynamic_array<uint32_t>& words) const;

    int                             frameIndex;
    uint32_t                        reserved[2];        // written, never set
    ProfilerStatistics              statistics;
    ThreadFrameData*                threads;
    int                             threadCount;
    uint64_t                        startTimeUS;
    uint32_t                        durationUS;
    int32_t                         gpuTimeUS;
    dynamic_array<AudioProfilerRecord> audioRecords;
    dynamic_array<uint8_t>          audioNames;         // zero-padded to a multiple of 4
};
