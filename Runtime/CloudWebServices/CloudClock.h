#pragma once

// The two clocks the online services read: the monotonic real-time seconds that time container
// and retry waits, and the calendar seconds that name sessions and age archived ones. The
// player's clocks unless a caller points them elsewhere (main thread, before any handler starts).

#include <cstdint>

struct CloudClock
{
    double  (*realtimeSeconds)();
    int64_t (*secondsSinceEpoch)();
};

CloudClock& GetCloudClock();
