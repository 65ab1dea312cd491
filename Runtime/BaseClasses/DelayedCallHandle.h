#pragma once

#include <cstdint>

// Names one scheduled delayed call (DelayedCallManager::CallDelayed), so that it alone can be
// cancelled later; once the call has run or was dropped, the handle names nothing. A
// default-made handle names nothing.
struct DelayedCallHandle
{
    double time = 0.0;
    uint64_t sequence = UINT64_MAX;
};

// The order the calls are due in: by due time, equal times in scheduling order.
inline bool operator<(const DelayedCallHandle& a, const DelayedCallHandle& b)
{
    return a.time < b.time || (!(b.time < a.time) && a.sequence < b.sequence);
}
