#include "Runtime/Profiler/ProfilerStatistics.h"

#include <cstring>

ProfilerStatistics::ProfilerStatistics()
    : classObjectCounts(kMemProfiler)
{
    Clear();
}

void ProfilerStatistics::Clear()
{
    std::memset(memoryKB, 0, sizeof(memoryKB));
    std::memset(memoryCounts, 0, sizeof(memoryCounts));
    classObjectCounts.clear();
    std::memset(memoryManager, 0, sizeof(memoryManager));
    std::memset(rendering, 0, sizeof(rendering));
    std::memset(physics, 0, sizeof(physics));
    std::memset(physics2D, 0, sizeof(physics2D));
    std::memset(network, 0, sizeof(network));
    std::memset(networkOperations, 0, sizeof(networkOperations));
    std::memset(profiler, 0, sizeof(profiler));
    std::memset(audio, 0, sizeof(audio));
    std::memset(spare, 0, sizeof(spare));
}
