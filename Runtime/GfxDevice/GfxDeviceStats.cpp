#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <cstring>

namespace
{
GfxDeviceStats gStats;
}

GfxDeviceStats& GetGfxDeviceStats()
{
    return gStats;
}

void ResetGfxDeviceStats()
{
    std::memset(&gStats, 0, sizeof(gStats));
}
