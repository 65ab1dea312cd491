/*
 * Hands the profiler's core the statistics, the snapshot provider and the frame callbacks, and
 * takes them back in reverse order. The snapshot provider is a static object, so only its address
 * is passed.
 */
#include "Runtime/Profiler/Statistics/ProfilerProviders.h"

#include "Runtime/Profiler/ProfilerConnectionServices.h"
#include "Runtime/Profiler/ProfilerFrames.h"
#include "Runtime/Profiler/Statistics/MemoryProfilerStats.h"
#include "Runtime/Profiler/Statistics/PlayerMemorySnapshotProvider.h"
#include "Runtime/Profiler/Statistics/ProfilerEditorConnection.h"
#include "Runtime/Profiler/Statistics/ProfilerStatisticsCollection.h"

namespace
{
PlayerMemorySnapshotProvider gMemorySnapshotProvider;
}

void InstallProfilerProviders()
{
    MemoryProfilerStats::Create();
    SetMemorySnapshotProvider(&gMemorySnapshotProvider);
    profiler_set_frame_providers(CollectProfilerFrameStatistics, SendProfilerFrameToEditor);
}

void RemoveProfilerProviders()
{
    // The frame callbacks go first, so that no later frame collects from destroyed statistics.
    profiler_set_frame_providers(nullptr, nullptr);
    SetMemorySnapshotProvider(nullptr);
    MemoryProfilerStats::Destroy();
}
