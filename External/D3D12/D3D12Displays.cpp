/*
 * Copies the name and edges of each window-layer monitor into a plain D3D12Display, in the order
 * GetMonitors gives.
 */
#include "External/D3D12/D3D12Displays.h"

#include "External/Win32/Monitors.h"

std::vector<D3D12Display> GetD3D12Displays()
{
    std::vector<D3D12Display> displays;
    for (const MonitorRecord& monitor : GetMonitors())
        displays.push_back({monitor.deviceName, monitor.bounds.left, monitor.bounds.top, monitor.bounds.right, monitor.bounds.bottom});
    return displays;
}
