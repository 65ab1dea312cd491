#pragma once

#include <cstdint>

// Monotonic seconds since the first call in this process (the first call returns about 0).
// Safe from any thread; the start is captured once, also when first calls race.
double  ElapsedRealtimeSeconds();

// The current calendar time in whole seconds since 1 January 1970 UTC.
int64_t GetTimeSinceEpoch();
