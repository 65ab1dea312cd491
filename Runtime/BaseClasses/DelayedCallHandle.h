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
