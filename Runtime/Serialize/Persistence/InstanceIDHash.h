#pragma once

#include <cstdint>

// Bucket hash for tables keyed by instance ID. Persistent IDs are handed out in ascending steps of
// 2 and loaded in that order, so the hash keeps them close: the halved ID keeps its high bits, and
// within each run of 65,536 halved IDs its low bits are flipped by a constant of that run (low
// three bits kept). Dense IDs thus take distinct buckets, filling whole cache lines of eight, in
// every table at least as large as their count; IDs far apart (large strides) get different
// constants and spread instead of sharing one bucket.
struct InstanceIDHash
{
    uint32_t operator()(int instanceID) const
    {
        const uint32_t halved = uint32_t(instanceID) >> 1;
        const uint32_t runConstant = (uint32_t((halved >> 16) * 0x9E3779B1u) >> 16) & 0xFFF8u;
        return halved ^ runConstant;
    }
};
