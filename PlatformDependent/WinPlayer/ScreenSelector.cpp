/*
 * Decides whether the launcher's screen choices are wanted, fills in missing preferences, and
 * models the choices themselves without any window. ScreenSelectorModel is filled by Initialize
 * from the stored preferences, the defaults and the given resolutions; its selections may then
 * change, and Play writes them back. The preferences are the only link to the rest of the player.
 * Selections are positions in the item lists, with -1 for nothing to select.
 */
#include "PlatformDependent/WinPlayer/ScreenSelector.h"

#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/WinPlayer/ScreenPreferences.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

bool ShouldShowScreenSelector(int displayResolutionDialog, bool modifierHeld, bool switchGiven)
{
    // 1 shows it at each start, 2 only on demand by a held key or the switch; other values never
    // do.
    return displayResolutionDialog == 1 || (displayResolutionDialog == 2 && (modifierHeld || switchGiven));
}

bool ShowScreenSelector(int displayResolutionDialog, ScreenPreferences& preferences, const ScreenSelectorDefaults& defaults)
{
    // The high bit of GetKeyState means the key is down now; the low bit is only the toggle state
    // and must not count.
    const bool modifierHeld = (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000);
    if (!ShouldShowScreenSelector(displayResolutionDialog, modifierHeld, HasARGV("show-screen-selector")))
        return true;
    StoreScreenSelectorDefaults(preferences, defaults);
    printf_console("The launcher dialog is skipped: there is no display to show it on.\n");
    return true;
}

void StoreScreenSelectorDefaults(ScreenPreferences& preferences, const ScreenSelectorDefaults& defaults)
{
    const std::pair<const char*, int> values[] = {
        { kPrefResolutionWidth, defaults.width }, { kPrefResolutionHeight, defaults.height },
        { kPrefFullscreen, defaults.fullscreen ? 1 : 0 }, { kPrefGraphicsQuality, defaults.qualityLevel },
        { kPrefSelectMonitor, defaults.primaryDisplay },
    };
    for (const auto& value : values)
    {
        // Only gaps are filled, so an earlier choice survives, even a stored 0 such as windowed
        // mode.
        if (!preferences.HasKey(value.first))
            preferences.SetInt(value.first, value.second);
    }
}

ScreenSelectorModel::ScreenSelectorModel(ScreenPreferences& preferences, const ScreenSelectorDefaults& defaults,
                                         std::vector<std::string> qualityNames, int displayCount, bool stereoSupported)
    : m_Preferences(preferences), m_Defaults(defaults), m_QualityNames(std::move(qualityNames)),
      m_DisplayCount(displayCount), m_StereoSupported(stereoSupported)
{
}

void ScreenSelectorModel::Initialize(const std::vector<Resolution>& resolutions, int desktopWidth, int desktopHeight)
{
    const bool fullscreen = m_Preferences.GetInt(kPrefFullscreen, m_Defaults.fullscreen ? 1 : 0) != 0;
    // The full-screen setting decides how much of the list is shown: all modes for full screen,
    // those that fit the desktop for a window.
    FillResolutions(resolutions, desktopWidth, desktopHeight, fullscreen);

    const int lastLevel = static_cast<int>(m_QualityNames.size()) - 1;
    // A stored level may come from a longer list: 9 with six names becomes 5. Without any names
    // there is nothing to select.
    m_QualitySelection = lastLevel < 0 ? -1
        : std::max(0, std::min(m_Preferences.GetInt(kPrefGraphicsQuality, m_Defaults.qualityLevel), lastLevel));

    m_MonitorItems.clear();
    for (int display = 0; display < m_DisplayCount; ++display)
    {
        // Only the ends are marked, and only with two or more displays: three give "Display 1
        // (Left)", "Display 2" and "Display 3 (Right)".
        const char* suffix = m_DisplayCount >= 2 && display == 0 ? " (Left)"
            : m_DisplayCount >= 2 && display == m_DisplayCount - 1 ? " (Right)" : "";
        m_MonitorItems.push_back("Display " + std::to_string(display + 1) + suffix);
    }
    int monitor = m_Preferences.GetInt(kPrefSelectMonitor, 0);
    GetMonitorOverride(monitor);
    // The clamp comes after the override, so it covers both sources: monitor 2 with a single
    // display left becomes 0. The override is cleared once read and does not act on a later start
    // of the model.
    m_MonitorSelection = m_DisplayCount == 0 ? -1 : std::max(0, std::min(monitor, m_DisplayCount - 1));
    ClearMonitorOverride();

    m_Windowed = !fullscreen;
    m_Stereo = m_StereoSupported && m_Preferences.GetInt(kPrefStereo, 1) != 0;
}

void ScreenSelectorModel::FillResolutions(const std::vector<Resolution>& resolutions, int desktopWidth, int desktopHeight, bool showAll)
{
    m_Resolutions = resolutions;
    m_ResolutionItems.clear();
    m_ResolutionIndices.clear();
    const int storedWidth = m_Preferences.GetInt(kPrefResolutionWidth, m_Defaults.width);
    const int storedHeight = m_Preferences.GetInt(kPrefResolutionHeight, m_Defaults.height);
    m_ResolutionSelection = -1;
    long long bestDistance = LLONG_MAX;
    for (size_t entry = 0; entry < resolutions.size(); ++entry)
    {
        const Resolution& resolution = resolutions[entry];
        // In a window a mode must be smaller than the desktop in both directions: on 1920x1200,
        // 1920x1080 is dropped because its width is not smaller. Entry 0 is kept regardless, so a
        // non-empty input never gives an empty list.
        if (!showAll && entry != 0 && !(resolution.width < desktopWidth && resolution.height < desktopHeight))
            continue;
        char text[64];
        std::snprintf(text, sizeof(text), "%i x %i%s", resolution.width, resolution.height,
                      resolution.width < resolution.height ? " (rotated)" : "");
        // Differences in width and height are added up: for a stored 1280x720, 1024x768 is 256 +
        // 48 = 304 away and 1280x800 only 80. The 64-bit arithmetic keeps odd stored values from
        // overflowing.
        const long long distance = std::llabs(static_cast<long long>(resolution.width) - storedWidth)
                                 + std::llabs(static_cast<long long>(resolution.height) - storedHeight);
        // Strictly less, so the first of equally close modes wins.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            // Taken before the item is added, so the size is the position it is about to get.
            m_ResolutionSelection = static_cast<int>(m_ResolutionItems.size());
        }
        m_ResolutionItems.push_back(text);
        // Skipped modes make list positions and entries differ: if entry 1 of three is left out,
        // position 1 stands for entry 2. Play needs this to find the chosen size.
        m_ResolutionIndices.push_back(static_cast<int>(entry));
    }
}

void ScreenSelectorModel::SelectMonitor(int item)
{
    m_MonitorSelection = item;
    // Stored at once, whereas the other choices wait for Play.
    m_Preferences.SetInt(kPrefSelectMonitor, item);
}

void ScreenSelectorModel::Play()
{
    // Without a valid selection the stored size is left alone.
    if (m_ResolutionSelection >= 0 && m_ResolutionSelection < static_cast<int>(m_ResolutionIndices.size()))
    {
        const Resolution& chosen = m_Resolutions[m_ResolutionIndices[m_ResolutionSelection]];
        m_Preferences.SetInt(kPrefResolutionWidth, chosen.width);
        m_Preferences.SetInt(kPrefResolutionHeight, chosen.height);
    }
    const int levels = static_cast<int>(m_QualityNames.size());
    // A level outside the list, including the -1 of an empty one, is replaced by the default
    // before it is stored.
    const int quality = m_QualitySelection < 0 || m_QualitySelection >= levels ? m_Defaults.qualityLevel : m_QualitySelection;
    m_Preferences.SetInt(kPrefGraphicsQuality, quality);
    m_Preferences.SetInt(kPrefFullscreen, m_Windowed ? 0 : 1);
    // Where stereo is not supported m_Stereo is false by force, and writing it would overwrite the
    // user's earlier choice.
    if (m_StereoSupported)
        m_Preferences.SetInt(kPrefStereo, m_Stereo ? 1 : 0);
    if (m_MonitorSelection >= 0)
        m_Preferences.SetInt(kPrefSelectMonitor, m_MonitorSelection);
}
