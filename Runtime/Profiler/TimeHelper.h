#pragma once

// The profiler's clock: a high-resolution tick counter and its conversion to nanoseconds. The
// tick source can be replaced (tests fix sample times with it).

#include <cstdint>

typedef uint64_t (*HighResolutionTickSource)();

// The current ticks of the clock (CLOCK_MONOTONIC nanoseconds unless a source is installed).
uint64_t GetHighResolutionTicks();
// Ticks per second of the current source.
uint64_t GetHighResolutionTicksFrequency();
// ticks converted to nanoseconds at the current frequency, without overflow.
uint64_t TicksToNanoseconds(uint64_t ticks);
// ticks converted to nanoseconds at frequency (ticks per second, non-zero), without overflow.
uint64_t TicksToNanoseconds(uint64_t ticks, uint64_t frequency);
// Installs a tick source with its frequency; a null source restores the monotonic clock.
void SetHighResolutionTickSource(HighResolutionTickSource source, uint64_t frequency);
