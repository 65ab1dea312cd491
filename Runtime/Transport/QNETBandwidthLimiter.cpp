#include "Runtime/Transport/QNETBandwidthLimiter.h"

#include <algorithm>

void QNETBandwidthLimiter::Setup(uint32_t rate, float bucketFactor, QNETTime now)
{
    bytesPerSecond = rate;
    capacity = double(rate) * std::max(double(bucketFactor), 1.0);
    tokens = capacity;
    lastRefill = now;
}

bool QNETBandwidthLimiter::Grant(uint32_t bytes, QNETTime now)
{
    if (capacity == 0)
        return true;
    const int32_t elapsed = TimeDifference(now, lastRefill);
    if (elapsed > 0)
        tokens = std::min(capacity, tokens + double(elapsed) * bytesPerSecond / 1000.0);
    lastRefill = now;
    if (tokens < bytes)
        return false;
    tokens -= bytes;
    return true;
}

void QNETBandwidthLimiter::Charge(uint32_t bytes)
{
    tokens = std::max(0.0, tokens - bytes);
}
