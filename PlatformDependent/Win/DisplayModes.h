#pragma once

#include <functional>
#include <vector>

// The display modes of the selected monitor that the screen manager switches between and that
// scripts and the launcher list: each size once, with the {refresh rate, bits per pixel} pairs
// it is offered at. Built lazily from the monitor's display settings (the OpenGL and null
// renderers; this machine runs no other) and rebuilt when the selected monitor changes.

struct DisplayModeFormat
{
    int refreshRate;    // Hz, 0 = default
    int bitsPerPixel;
};

struct DisplayMode
{
    int                             width, height;
    std::vector<DisplayModeFormat>  formats;
};

// Whether the player settings accept a width x height aspect ratio.
typedef std::function<bool(int width, int height)> AspectRatioFilter;

class DisplayModeList
{
public:
    // Rebuilds the list for the selected monitor (its index from monitorPreference, see
    // GetSelectedMonitorIndex) unless it is valid for that preference already. Without a
    // graphics device the list stays empty and invalid.
    void    Refresh(int monitorPreference, bool deviceExists, const AspectRatioFilter& accepts);
    void    Invalidate()                { m_Valid = false; }
    bool    IsValid() const             { return m_Valid; }

    // The index of the width x height entry; -1 when absent and the filter refuses its aspect
    // ratio; else a new entry without formats.
    int     FindOrAddMode(int width, int height, const AspectRatioFilter& accepts);
    // The mode closest to width x height, penalising modes past the desktop (full screen) or not
    // smaller than it (windowed) and portrait modes; the first on ties; -1 for an empty list.
    int     FindClosestMode(int width, int height, bool fullscreen) const;
    // Of the refresh rates the mode offers at every one of its bit depths, the one closest to
    // preferred (0: the desktop rate), the lowest on ties; 0 without a candidate or index.
    int     GetRefreshRateForMode(int index, int preferredRefreshRate) const;
    // Landscape before portrait, then by width, then by height.
    void    Sort();

    const std::vector<DisplayMode>& GetModes() const { return m_Modes; }
    int     GetDesktopWidth() const     { return m_DesktopWidth; }
    int     GetDesktopHeight() const    { return m_DesktopHeight; }
    int     GetDesktopRefreshRate() const { return m_DesktopRefreshRate; }

private:
    std::vector<DisplayMode>    m_Modes;
    bool    m_Valid = false;
    int     m_MonitorPreference = -1;   // what the list was built for
    int     m_DesktopWidth = 0, m_DesktopHeight = 0, m_DesktopRefreshRate = 0;
};
