#include "External/Win32/Monitors.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace
{
std::mutex gMonitorMutex;
std::unique_ptr<std::vector<MonitorRecord>> gMonitorTable;

MonitorMode ModeFromSDL(const SDL_DisplayMode& mode)
{
    return { mode.w, mode.h, mode.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(mode.format)) };
}

// SDL counts displays from 0 with the primary one first.
std::vector<MonitorRecord> MonitorsFromSDL()
{
    std::vector<MonitorRecord> monitors;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return monitors;
    const int count = SDL_GetNumVideoDisplays();
    for (int display = 0; display < count; ++display)
    {
        SDL_Rect bounds = {};
        SDL_DisplayMode desktop = {};
        if (SDL_GetDisplayBounds(display, &bounds) != 0 || SDL_GetDesktopDisplayMode(display, &desktop) != 0)
            continue;
        MonitorRecord record;
        record.deviceName = "\\\\.\\DISPLAY" + std::to_string(display + 1);
        record.bounds = { bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h };
        record.desktopMode = ModeFromSDL(desktop);
        record.primary = display == 0;
        const int modeCount = SDL_GetNumDisplayModes(display);
        for (int index = 0; index < modeCount; ++index)
        {
            // Drivers without a display (SDL's offscreen one) list a mode of no size.
            SDL_DisplayMode mode = {};
            if (SDL_GetDisplayMode(display, index, &mode) == 0 && mode.w > 0 && mode.h > 0)
                record.modes.push_back(ModeFromSDL(mode));
        }
        if (record.modes.empty())
            record.modes.push_back(record.desktopMode);
        monitors.push_back(record);
    }
    return monitors;
}

void CopyName(CHAR (&target)[32], const std::string& name)
{
    std::memset(target, 0, sizeof(target));
    std::strncpy(target, name.c_str(), sizeof(target) - 1);
}

// The monitor named deviceName (null: the primary one); false when there is none.
bool FindMonitor(LPCSTR deviceName, MonitorRecord& found)
{
    for (const MonitorRecord& monitor : GetMonitors())
    {
        if (deviceName == nullptr ? monitor.primary : monitor.deviceName.compare(0, 31, deviceName) == 0)
        {
            found = monitor;
            return true;
        }
    }
    return false;
}

void FillMode(const MonitorRecord& monitor, const MonitorMode& mode, DEVMODEA* target)
{
    std::memset(target, 0, sizeof(*target));
    CopyName(target->dmDeviceName, monitor.deviceName);
    target->dmSize = sizeof(DEVMODEA);
    target->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_POSITION;
    target->dmPosition = { monitor.bounds.left, monitor.bounds.top };
    target->dmBitsPerPel = static_cast<DWORD>(mode.bitsPerPixel);
    target->dmPelsWidth = static_cast<DWORD>(mode.width);
    target->dmPelsHeight = static_cast<DWORD>(mode.height);
    target->dmDisplayFrequency = static_cast<DWORD>(mode.refreshRate);
}

bool ModeMatches(const MonitorMode& offered, const DEVMODEA& asked)
{
    if ((asked.dmFields & DM_PELSWIDTH) && asked.dmPelsWidth != static_cast<DWORD>(offered.width))
        return false;
    if ((asked.dmFields & DM_PELSHEIGHT) && asked.dmPelsHeight != static_cast<DWORD>(offered.height))
        return false;
    if ((asked.dmFields & DM_BITSPERPEL) && asked.dmBitsPerPel != static_cast<DWORD>(offered.bitsPerPixel))
        return false;
    if ((asked.dmFields & DM_DISPLAYFREQUENCY) && asked.dmDisplayFrequency > 1
        && asked.dmDisplayFrequency != static_cast<DWORD>(offered.refreshRate))
        return false;
    return true;
}
}

void SetMonitorTable(const std::vector<MonitorRecord>* monitors)
{
    std::lock_guard<std::mutex> lock(gMonitorMutex);
    gMonitorTable.reset(monitors != nullptr ? new std::vector<MonitorRecord>(*monitors) : nullptr);
}

std::vector<MonitorRecord> GetMonitors()
{
    {
        std::lock_guard<std::mutex> lock(gMonitorMutex);
        if (gMonitorTable)
            return *gMonitorTable;
    }
    return MonitorsFromSDL();
}

BOOL EnumDisplayDevicesA(LPCSTR device, DWORD deviceNumber, DISPLAY_DEVICEA* displayDevice, DWORD /*flags*/)
{
    if (device != nullptr || displayDevice == nullptr)
        return FALSE;
    const std::vector<MonitorRecord> monitors = GetMonitors();
    if (deviceNumber >= monitors.size())
        return FALSE;
    const MonitorRecord& monitor = monitors[deviceNumber];
    const DWORD size = displayDevice->cb;
    std::memset(displayDevice, 0, sizeof(*displayDevice));
    displayDevice->cb = size;
    CopyName(displayDevice->DeviceName, monitor.deviceName);
    std::strncpy(displayDevice->DeviceString, "SDL display", sizeof(displayDevice->DeviceString) - 1);
    displayDevice->StateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | (monitor.primary ? DWORD(DISPLAY_DEVICE_PRIMARY_DEVICE) : 0u);
    return TRUE;
}

BOOL EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNumber, DEVMODEA* mode)
{
    MonitorRecord monitor;
    if (mode == nullptr || !FindMonitor(deviceName, monitor))
        return FALSE;
    if (modeNumber == ENUM_CURRENT_SETTINGS || modeNumber == ENUM_REGISTRY_SETTINGS)
    {
        FillMode(monitor, monitor.desktopMode, mode);
        return TRUE;
    }
    if (modeNumber >= monitor.modes.size())
        return FALSE;
    FillMode(monitor, monitor.modes[modeNumber], mode);
    return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags)
{
    return ChangeDisplaySettingsExA(nullptr, mode, nullptr, flags, nullptr);
}

LONG ChangeDisplaySettingsExA(LPCSTR deviceName, DEVMODEA* mode, HWND /*window*/, DWORD flags, void* /*param*/)
{
    if ((flags & CDS_TEST) == 0)
        return DISP_CHANGE_FAILED;
    MonitorRecord monitor;
    if (mode == nullptr || !FindMonitor(deviceName, monitor))
        return DISP_CHANGE_BADMODE;
    for (const MonitorMode& offered : monitor.modes)
    {
        if (ModeMatches(offered, *mode))
            return DISP_CHANGE_SUCCESSFUL;
    }
    return DISP_CHANGE_BADMODE;
}

// A monitor handle is its position in the source's order plus 1.
BOOL EnumDisplayMonitors(HDC context, const RECT* clip, MONITORENUMPROC callback, LPARAM data)
{
    if (context != nullptr || clip != nullptr || callback == nullptr)
        return FALSE;
    const std::vector<MonitorRecord> monitors = GetMonitors();
    for (size_t index = 0; index < monitors.size(); ++index)
    {
        RECT bounds = monitors[index].bounds;
        HMONITOR handle = reinterpret_cast<HMONITOR>(index + 1);
        if (!callback(handle, nullptr, &bounds, data))
            break;
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info)
{
    const size_t index = reinterpret_cast<uintptr_t>(monitor);
    const std::vector<MonitorRecord> monitors = GetMonitors();
    if (info == nullptr || index == 0 || index > monitors.size())
        return FALSE;
    if (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA))
        return FALSE;
    const MonitorRecord& record = monitors[index - 1];
    info->rcMonitor = record.bounds;
    info->rcWork = record.bounds;
    info->dwFlags = record.primary ? DWORD(MONITORINFOF_PRIMARY) : 0u;
    if (info->cbSize == sizeof(MONITORINFOEXA))
        CopyName(static_cast<MONITORINFOEXA*>(info)->szDevice, record.deviceName);
    return TRUE;
}
