/*
 * Sizes the sort's job budget from the magnitude of its element count.
 */
#include "Runtime/Camera/RenderLoops/ParallelSort.h"

#include <algorithm>

int ParallelSort::CalculateSlotLimit(size_t count)
{
    // The bit-scan builtin below is undefined for zero.
    if (count == 0)
        return 0;
    const int log2 = 63 - __builtin_clzll(static_cast<unsigned long long>(count));
    return std::clamp(log2 - 5, 0, int(kMaxSlots));
}
