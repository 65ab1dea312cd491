#pragma once

// The statistics of a collected frame, read from the areas above the profiler's core: the memory
// manager, the graphics device's counters, the rendering statistics, the graphics caps, the
// process memory and the modules that registered their interfaces.

#include "Runtime/Profiler/ProfilerStatistics.h"

#include <cstdint>

class ProfilerFrameData;

// Fills every section from the memory manager, the graphics device and the modules that exist;
// profilerNameBytes is the bytes in use in all threads' name arenas.
void CollectProfilerStatistics(ProfilerStatistics& statistics, uint32_t profilerNameBytes);
// The frame's statistics and the audio system's records (the frame cycle's statistics provider).
void CollectProfilerFrameStatistics(ProfilerFrameData& frame);
