#pragma once

#include "Runtime/Graphics/Screen/ScreenManager.h"

#include <string>
#include <vector>

class ScreenPreferences;

// The launcher dialog as a model: the "Graphics" page's resolution, quality and monitor lists,
// the "Windowed" and "Stereo 3D" boxes, and what "Play!" stores in the preferences. A view (or a
// test) shows its items and feeds it the choices.

struct ScreenSelectorDefaults
{
    int     width, height;          // defaultScreenWidth, defaultScreenHeight
    bool    fullscreen;             // defaultIsFullScreen
    int     qualityLevel;           // the quality settings' current level
    int     primaryDisplay;
};

// Whether the dialog is shown: displayResolutionDialog 1, or 2 with Shift, Control or Alt held
// or "show-screen-selector" given.
bool    ShouldShowScreenSelector(int displayResolutionDialog, bool modifierHeld, bool switchGiven);
// The launcher at start-up: false when the person chose "Quit", true otherwise. Without a view
// to show it in (none exists on this platform) it stores the defaults, logs that it is skipped
// and start-up goes on with the stored settings.
bool    ShowScreenSelector(int displayResolutionDialog, ScreenPreferences& preferences, const ScreenSelectorDefaults& defaults);
// Stores the defaults of the screen preferences that do not exist yet.
void    StoreScreenSelectorDefaults(ScreenPreferences& preferences, const ScreenSelectorDefaults& defaults);

class ScreenSelectorModel
{
public:
    // resolutions: the screen manager's list for the selected monitor; desktop: its size.
    ScreenSelectorModel(ScreenPreferences& preferences, const ScreenSelectorDefaults& defaults,
                        std::vector<std::string> qualityNames, int displayCount, bool stereoSupported);

    // Fills every list from the preferences (the dialog's start).
    void    Initialize(const std::vector<Resolution>& resolutions, int desktopWidth, int desktopHeight);
    // Lists resolution entries: every one when showAll, else the first and those smaller than the
    // desktop in both dimensions; selects the one closest to the stored size.
    void    FillResolutions(const std::vector<Resolution>& resolutions, int desktopWidth, int desktopHeight, bool showAll);

    const std::vector<std::string>& GetResolutionItems() const { return m_ResolutionItems; }
    int     GetResolutionSelection() const  { return m_ResolutionSelection; }   // -1: none
    void    SelectResolution(int item)      { m_ResolutionSelection = item; }
    const std::vector<std::string>& GetQualityItems() const { return m_QualityNames; }
    int     GetQualitySelection() const     { return m_QualitySelection; }
    void    SelectQuality(int item)         { m_QualitySelection = item; }
    const std::vector<std::string>& GetMonitorItems() const { return m_MonitorItems; }
    int     GetMonitorSelection() const     { return m_MonitorSelection; }
    // Stores the monitor at once; the view then refills the resolutions for it.
    void    SelectMonitor(int item);
    bool    IsWindowed() const              { return m_Windowed; }
    void    SetWindowed(bool windowed)      { m_Windowed = windowed; }
    bool    IsStereoVisible() const         { return m_StereoSupported; }
    bool    IsStereoChecked() const         { return m_Stereo; }
    void    SetStereo(bool stereo)          { m_Stereo = stereo; }

    // "Play!": stores resolution, quality, full screen, stereo and monitor.
    void    Play();

private:
    ScreenPreferences&          m_Preferences;
    ScreenSelectorDefaults      m_Defaults;
    std::vector<std::string>    m_QualityNames;
    int                         m_DisplayCount;
    bool                        m_StereoSupported;
    std::vector<Resolution>     m_Resolutions;
    std::vector<std::string>    m_ResolutionItems;
    std::vector<int>            m_ResolutionIndices;    // item -> entry of m_Resolutions
    int     m_ResolutionSelection = -1;
    int     m_QualitySelection = -1;
    std::vector<std::string>    m_MonitorItems;
    int     m_MonitorSelection = -1;
    bool    m_Windowed = false;
    bool    m_Stereo = false;
};
