#pragma once

// The graphics device's frame statistics: 27 counters in the device's order and a further block
// of 16 words. The device fills them while it draws and clears them when a frame begins; the
// profiler copies them into each collected frame.

#include <cstdint>

struct GfxDeviceStats
{
    static constexpr int kCounterCount = 27;
    static constexpr int kExtraWordCount = 16;

    uint32_t counters[kCounterCount];
    uint32_t extra[kExtraWordCount];
};

// The current device's statistics.
GfxDeviceStats& GetGfxDeviceStats();
// Zeroes them (at the device's frame begin).
void ResetGfxDeviceStats();
