#pragma once

// A token bucket that paces a relay connection: refilled at its rate, never above its capacity
// (rate x max(bucket factor, 1)); a capacity of 0 grants everything.

#include "Runtime/Transport/QNETTypes.h"

struct QNETBandwidthLimiter
{
    uint32_t bytesPerSecond = 0;
    double   capacity = 0;
    double   tokens = 0;
    QNETTime lastRefill = 0;

    void Setup(uint32_t rate, float bucketFactor, QNETTime now);
    bool Grant(uint32_t bytes, QNETTime now);   // takes the bytes when they are there
    void Charge(uint32_t bytes);                // takes them, not below 0
};
