#include "Runtime/VirtualFileSystem/RealtimeClock.h"

#include <chrono>
#include <ctime>

double ElapsedRealtimeSeconds()
{
    // A function-local static is initialised exactly once even under concurrent first calls,
    // so every caller reads the same whole start value.
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    const std::chrono::duration<long double> elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<double>(elapsed.count());
}

int64_t GetTimeSinceEpoch()
{
    return static_cast<int64_t>(std::time(nullptr));
}
