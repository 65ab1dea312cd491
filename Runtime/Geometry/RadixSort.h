#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// Stable radix sort of signed 32-bit keys into a permutation of their indices (the ranks). The
// ranks persist between calls and each sort reorders them by new keys, so sorting by k1, then
// k2, then k3 orders by k3, then k2, then k1. A call with a different key count than the last
// one starts from the identity permutation.
class RadixSorter
{
public:
    // the ranks and the pass scratch are allocated with label
    explicit RadixSorter(MemLabelId label = kMemGeometry) : m_Ranks(label), m_Scratch(label) {}

    RadixSorter& Sort(const int32_t* keys, uint32_t count);     // reorders the ranks by keys
    const uint32_t* GetRanks() const { return m_Ranks.data(); } // indices in sorted order

private:
    dynamic_array<uint32_t> m_Ranks;
    dynamic_array<uint32_t> m_Scratch;        // the ranks being written by a pass
    uint32_t m_Counters[4][256];            // per pass, how many keys have each byte value
    uint32_t m_Offsets[256];                // per byte value, where its next index goes
};
