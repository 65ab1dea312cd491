#pragma once

// The module interfaces the core asks for profiler statistics. A module fills its pointer in its
// setup callback and clears it at cleanup; a missing module leaves it null and its statistics
// stay zero.

#include "Runtime/Profiler/ProfilerStatistics.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class IAudio
{
public:
    static constexpr int kStatisticsWords = 43;
    virtual ~IAudio() {}
    // Fills the 43 statistics words.
    virtual void GetProfilerStatistics(uint32_t words[kStatisticsWords]) = 0;
    // Fills the DSP records and the name table (zero-padded to a multiple of 4, beginning with
    // "" and "UNKNOWN").
    virtual void GetProfilerData(dynamic_array<AudioProfilerRecord>& records, dynamic_array<uint8_t>& names) = 0;
};

class IPhysics
{
public:
    static constexpr int kStatisticsWords = 13;
    virtual ~IPhysics() {}
    virtual void GetProfilerStatistics(uint32_t words[kStatisticsWords]) = 0;  // fills 13 words
};

class IPhysics2D
{
public:
    static constexpr int kStatisticsWords = 28;
    virtual ~IPhysics2D() {}
    virtual void GetProfilerStatistics(uint32_t words[kStatisticsWords]) = 0;  // fills 28 words
};

class INetwork
{
public:
    static constexpr int kStatisticsWords = 19;
    static constexpr int kOperationWords = 20;
    virtual ~INetwork() {}
    virtual void GetProfilerStatistics(uint32_t words[kStatisticsWords]) = 0;  // fills 19 words
    virtual void GetOperationStatistics(uint32_t words[kOperationWords]) = 0;  // fills 20 words
};

IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* physics);
INetwork* GetINetwork();
void SetINetwork(INetwork* network);
