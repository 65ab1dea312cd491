/*
 * Supplies the time for loading slices from an installed clock or, without one, from the
 * high-resolution counter.
 */
#include "Runtime/Preload/PreloadClock.h"

#include "Runtime/Profiler/TimeHelper.h"

#include <atomic>

namespace
{
std::atomic<PreloadClock> gClock{nullptr};
}

uint64_t GetPreloadClockNanoseconds()
{
    if (PreloadClock clock = gClock.load(std::memory_order_acquire))
        return clock();
    return TicksToNanoseconds(GetHighResolutionTicks());
}

void SetPreloadClock(PreloadClock clock)
{
    gClock.store(clock, std::memory_order_release);
}

uint64_t PreloadMillisecondsSince(uint64_t startNanoseconds)
{
    // The division rounds down: 3,999,999 nanoseconds count as 3 milliseconds.
    return (GetPreloadClockNanoseconds() - startNanoseconds) / 1000000u;
}
