#include "PlatformDependent/Win/Displays.h"

#include "External/Win32/Monitors.h"
#include "Runtime/Utilities/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
struct DisplayTable
{
    DisplayInfo displays[kMaxDisplays];
    int32_t     count;
    int32_t     primaryIndex;
};

DisplayTable gDisplays;
bool gHasMonitorOverride = false;
int gMonitorOverride = 0;
bool gMonitorOverrideRead = false;

BOOL MatchMonitor(HMONITOR monitor, HDC, RECT*, LPARAM)
{
    MONITORINFOEXA info = {};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoA(monitor, &info))
        return TRUE;
    for (int index = 0; index < gDisplays.count; ++index)
    {
        DisplayInfo& display = gDisplays.displays[index];
        if (std::strncmp(display.deviceName, info.szDevice, sizeof(display.deviceName)) != 0)
            continue;
        display.nativeWidth = display.renderingWidth = info.rcMonitor.right - info.rcMonitor.left;
        display.nativeHeight = display.renderingHeight = info.rcMonitor.bottom - info.rcMonitor.top;
        display.left = display.windowX = info.rcMonitor.left;
        display.top = display.windowY = info.rcMonitor.top;
        display.valid = 1;
        break;
    }
    return TRUE;
}

// Reads the "monitor" switch once: an optional sign and leading digits, counted from 1.
void ReadMonitorOverride()
{
    if (gMonitorOverrideRead)
        return;
    gMonitorOverrideRead = true;
    gHasMonitorOverride = HasARGV("monitor");
    if (gHasMonitorOverride)
        gMonitorOverride = static_cast<int>(std::strtol(GetFirstValueForARGV("monitor").c_str(), nullptr, 10)) - 1;
}
}

void EnumerateDisplays()
{
    std::memset(&gDisplays, 0, sizeof(gDisplays));
    DISPLAY_DEVICEA device = {};
    device.cb = sizeof(device);
    for (DWORD number = 0; gDisplays.count < kMaxDisplays && EnumDisplayDevicesA(nullptr, number, &device, 0); ++number)
    {
        DEVMODEA settings = {};
        settings.dmSize = sizeof(settings);
        if ((device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) == 0
            || !EnumDisplaySettingsA(device.DeviceName, ENUM_REGISTRY_SETTINGS, &settings))
            continue;
        DisplayInfo& display = gDisplays.displays[gDisplays.count];
        display.displayIndex = display.outputIndex = gDisplays.count;
        display.first = gDisplays.count == 0;
        std::memcpy(display.deviceName, device.DeviceName, strnlen(device.DeviceName, sizeof(display.deviceName) - 1));
        ++gDisplays.count;
    }
    EnumDisplayMonitors(nullptr, nullptr, &MatchMonitor, 0);

    if (!HasARGV("multidisplay"))
    {
        std::stable_sort(gDisplays.displays, gDisplays.displays + gDisplays.count,
                         [](const DisplayInfo& a, const DisplayInfo& b)
                         { return a.left != b.left ? a.left < b.left : a.top < b.top; });
        for (int index = 0; index < gDisplays.count; ++index)
        {
            if (gDisplays.displays[index].left == 0 && gDisplays.displays[index].top == 0)
            {
                gDisplays.primaryIndex = index;
                break;
            }
        }
    }
    if (gDisplays.count > 0)
    {
        gDisplays.displays[gDisplays.primaryIndex].valid = 1;
        gDisplays.displays[gDisplays.primaryIndex].active = 1;
    }
    gMonitorOverrideRead = false;
    ReadMonitorOverride();
}

int32_t GetDisplayCount() { return gDisplays.count; }

int32_t GetPrimaryDisplayIndex() { return gDisplays.primaryIndex; }

DisplayInfo* GetDisplayInfo(int index)
{
    return index >= 0 && index < gDisplays.count ? &gDisplays.displays[index] : nullptr;
}

bool IsDisplayActive(int index)
{
    if (index == 0)
        return true;
    const DisplayInfo* display = GetDisplayInfo(index);
    return display != nullptr && display->active != 0;
}

void GetDisplayRenderingSize(int index, int& width, int& height)
{
    if (const DisplayInfo* display = GetDisplayInfo(index))
    {
        width = display->renderingWidth;
        height = display->renderingHeight;
    }
}

int RelativeMouseAt(int x, int y, int& relativeX, int& relativeY)
{
    if (gDisplays.count == 0)
        return 0;
    const int baseHeight = gDisplays.displays[0].nativeHeight;
    const int upY = baseHeight - y;
    for (int index = 0; index < gDisplays.count; ++index)
    {
        const DisplayInfo& display = gDisplays.displays[index];
        if (!IsDisplayActive(index))
            continue;
        const int bottom = baseHeight - display.windowY;
        if (x >= display.windowX && x < display.windowX + display.renderingWidth
            && upY >= bottom - display.renderingHeight && upY < bottom)
        {
            relativeX = x - display.windowX;
            relativeY = upY + display.renderingHeight - bottom;
            return index;
        }
    }
    return 0;
}

bool SetDisplayParams(int index, int width, int height, int x, int y)
{
    DisplayInfo* display = GetDisplayInfo(index);
    if (display == nullptr)
        return false;
    const int newWidth = width > 0 ? std::min(width, display->nativeWidth) : display->renderingWidth;
    const int newHeight = height > 0 ? std::min(height, display->nativeHeight) : display->renderingHeight;
    if (!SetWindowPos(display->window, nullptr, display->left + x, display->top + y, newWidth, newHeight, SWP_SHOWWINDOW))
        return false;
    display->renderingWidth = newWidth;
    display->renderingHeight = newHeight;
    display->windowX = display->left + x;
    display->windowY = display->top + y;
    return true;
}

bool GetMonitorOverride(int& index)
{
    ReadMonitorOverride();
    if (gHasMonitorOverride)
        index = gMonitorOverride;
    return gHasMonitorOverride;
}

void ClearMonitorOverride()
{
    gMonitorOverrideRead = true;
    gHasMonitorOverride = false;
}

int GetSelectedMonitorIndex(int monitorPreference)
{
    int index = monitorPreference >= 0 ? monitorPreference : gDisplays.primaryIndex;
    GetMonitorOverride(index);
    return std::max(0, std::min(index, gDisplays.count - 1));
}

int GetMonitorUnderRect(const RectInt& window)
{
    int best = 0;
    int bestScore = 0;
    for (int index = 0; index < gDisplays.count; ++index)
    {
        const DisplayInfo& display = gDisplays.displays[index];
        const RectInt monitor(display.left, display.top, display.nativeWidth, display.nativeHeight);
        if (!RectIntersects(monitor, window))
            continue;
        const int overlapWidth = std::min(monitor.GetXMax(), window.GetXMax()) - std::max(monitor.x, window.x);
        const int overlapHeight = std::min(monitor.GetYMax(), window.GetYMax()) - std::max(monitor.y, window.y);
        const int score = overlapWidth + overlapHeight;
        if (score > bestScore)
        {
            best = index;
            bestScore = score;
        }
    }
    return best;
}

bool RectIntersects(const RectInt& a, const RectInt& b)
{
    return !(b.x + b.width < a.x || a.x + a.width < b.x || b.y + b.height < a.y || a.y + a.height < b.y);
}
