#include "Runtime/Profiler/TimeHelper.h"

#include <ctime>

namespace
{
const uint64_t kNanosecondsPerSecond = 1000000000ull;

uint64_t MonotonicTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * kNanosecondsPerSecond + static_cast<uint64_t>(now.tv_nsec);
}

HighResolutionTickSource gTickSource = MonotonicTicks;
uint64_t gTickFrequency = kNanosecondsPerSecond;
}

uint64_t GetHighResolutionTicks()
{
    return __atomic_load_n(&gTickSource, __ATOMIC_ACQUIRE)();
}

uint64_t GetHighResolutionTicksFrequency()
{
    return __atomic_load_n(&gTickFrequency, __ATOMIC_ACQUIRE);
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    return TicksToNanoseconds(ticks, GetHighResolutionTicksFrequency());
}

uint64_t TicksToNanoseconds(uint64_t ticks, uint64_t frequency)
{
    // Whole seconds and the remainder apart: ticks * 1e9 would overflow 64 bits after 18 s of
    // a 1 GHz counter. The remainder is below the frequency, so its product stays in range for
    // any frequency under 18 GHz.
    return (ticks / frequency) * kNanosecondsPerSecond + (ticks % frequency) * kNanosecondsPerSecond / frequency;
}

void SetHighResolutionTickSource(HighResolutionTickSource source, uint64_t frequency)
{
    if (source == nullptr)
    {
        source = MonotonicTicks;
        frequency = kNanosecondsPerSecond;
    }
    __atomic_store_n(&gTickFrequency, frequency, __ATOMIC_RELEASE);
    __atomic_store_n(&gTickSource, source, __ATOMIC_RELEASE);
}
