#include "Runtime/Profiler/Statistics/ProfilerProviders.h"

#include "Runtime/Profiler/ProfilerFrames.h"
#include "Runtime/Profiler/Statistics/MemoryProfilerStats.h"
#include "Runtime/Profiler/Statistics/ProfilerEditorConnection.h"
#include "Runtime/Profiler/Statistics/ProfilerStatisticsCollection.h"

void InstallProfilerProviders()
{
    MemoryProfilerStats::Create();
    profiler_set_frame_providers(CollectProfilerFrameStatistics, SendProfilerFrameToEditor);
}

void RemoveProfilerProviders()
{
    profiler_set_frame_providers(nullptr, nullptr);
    MemoryProfilerStats::Destroy();
}
