#pragma once

#include "Runtime/Profiler/TimeHelper.h"

// Time passed since a tick count of GetHighResolutionTicks.
inline uint64_t NanosecondsSince(uint64_t startTicks)  { return TicksToNanoseconds(GetHighResolutionTicks() - startTicks); }
inline uint64_t MillisecondsSince(uint64_t startTicks) { return NanosecondsSince(startTicks) / 1000000; }
