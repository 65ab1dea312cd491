#include "PlatformDependent/Win/DisplayModes.h"

#include "External/Win32/Monitors.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Displays.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>

namespace
{
// The hardware's default rate (1) counts as unknown.
int RefreshRateOf(const DEVMODEA& mode)
{
    if ((mode.dmFields & DM_DISPLAYFREQUENCY) == 0 || mode.dmDisplayFrequency == 1)
        return 0;
    return static_cast<int>(mode.dmDisplayFrequency);
}
}

void DisplayModeList::Refresh(int monitorPreference, bool deviceExists, const AspectRatioFilter& accepts)
{
    if (m_Valid && m_MonitorPreference == monitorPreference)
        return;
    m_Modes.clear();
    m_MonitorPreference = monitorPreference;
    if (!deviceExists)
        return;

    const DisplayInfo* monitor = GetDisplayInfo(GetSelectedMonitorIndex(monitorPreference));
    const char* deviceName = monitor != nullptr ? monitor->deviceName : nullptr;
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    bool accepted = false;
    for (DWORD number = 0; EnumDisplaySettingsA(deviceName, number, &mode); ++number)
    {
        if (mode.dmPelsWidth <= 511 || mode.dmPelsHeight <= 383 || mode.dmBitsPerPel < 15)
            continue;
        if (ChangeDisplaySettingsExA(deviceName, &mode, nullptr, CDS_TEST, nullptr) != DISP_CHANGE_SUCCESSFUL)
            continue;
        const int index = FindOrAddMode(static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight), accepts);
        if (index < 0)
            continue;
        m_Modes[index].formats.push_back({ RefreshRateOf(mode), static_cast<int>(mode.dmBitsPerPel) });
        accepted = true;
    }

    DEVMODEA desktop = {};
    desktop.dmSize = sizeof(desktop);
    if (EnumDisplaySettingsA(deviceName, ENUM_CURRENT_SETTINGS, &desktop))
    {
        m_DesktopWidth = static_cast<int>(desktop.dmPelsWidth);
        m_DesktopHeight = static_cast<int>(desktop.dmPelsHeight);
        m_DesktopRefreshRate = RefreshRateOf(desktop);
        // The list is never empty once a device exists: the desktop mode is the last resort.
        if (!accepted)
            m_Modes.push_back({ m_DesktopWidth, m_DesktopHeight, { { m_DesktopRefreshRate, static_cast<int>(desktop.dmBitsPerPel) } } });
    }
    Sort();
    printf_console("desktop: %ix%i %iHz; virtual: %ix%i at %i,%i\n", m_DesktopWidth, m_DesktopHeight, m_DesktopRefreshRate,
                   GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
                   GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN));
    m_Valid = true;
}

int DisplayModeList::FindOrAddMode(int width, int height, const AspectRatioFilter& accepts)
{
    for (size_t index = 0; index < m_Modes.size(); ++index)
    {
        if (m_Modes[index].width == width && m_Modes[index].height == height)
            return static_cast<int>(index);
    }
    if (accepts && !accepts(width, height))
        return -1;
    m_Modes.push_back({ width, height, {} });
    return static_cast<int>(m_Modes.size() - 1);
}

int DisplayModeList::FindClosestMode(int width, int height, bool fullscreen) const
{
    int best = -1;
    long long bestDistance = LLONG_MAX;
    for (size_t index = 0; index < m_Modes.size(); ++index)
    {
        const DisplayMode& mode = m_Modes[index];
        long long distance = std::llabs(static_cast<long long>(width) - mode.width) + std::llabs(static_cast<long long>(height) - mode.height);
        if (fullscreen)
        {
            if (mode.width > m_DesktopWidth || mode.height > m_DesktopHeight)
                distance *= 8;
        }
        else if (!(mode.width < m_DesktopWidth && mode.height < m_DesktopHeight))
            distance += 0x100000;
        if (mode.height > mode.width)
            distance *= 16;
        if (distance < bestDistance)
        {
            best = static_cast<int>(index);
            bestDistance = distance;
        }
    }
    return best;
}

int DisplayModeList::GetRefreshRateForMode(int index, int preferredRefreshRate) const
{
    if (index < 0 || index >= static_cast<int>(m_Modes.size()))
        return 0;
    const std::vector<DisplayModeFormat>& formats = m_Modes[index].formats;
    std::set<int> depths;
    std::map<int, std::set<int>> depthsByRate;
    for (const DisplayModeFormat& format : formats)
    {
        depths.insert(format.bitsPerPixel);
        depthsByRate[format.refreshRate].insert(format.bitsPerPixel);
    }
    const int preferred = preferredRefreshRate == 0 ? m_DesktopRefreshRate : preferredRefreshRate;
    int best = 0;
    int bestDistance = INT_MAX;
    for (const auto& rate : depthsByRate)       // ascending: the lowest rate wins ties
    {
        if (rate.second != depths)
            continue;
        const int distance = std::abs(preferred - rate.first);
        if (distance < bestDistance)
        {
            best = rate.first;
            bestDistance = distance;
        }
    }
    return best;
}

void DisplayModeList::Sort()
{
    std::stable_sort(m_Modes.begin(), m_Modes.end(), [](const DisplayMode& a, const DisplayMode& b)
    {
        const bool aLandscape = a.width >= a.height;
        const bool bLandscape = b.width >= b.height;
        if (aLandscape != bLandscape)
            return aLandscape;
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
}
