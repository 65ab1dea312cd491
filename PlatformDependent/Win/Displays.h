#pragma once

#include "External/Win32/Window.h"
#include "Runtime/Math/Rect.h"

// The table of the machine's displays: up to eight monitors attached to the desktop, ordered
// left to right (unless "multidisplay" keeps the system's order), with the primary one marked.
// Display 0 is the main window's display. Built once at start-up, before the window exists.

const int kMaxDisplays = 8;

struct DisplayInfo
{
    HWND    window;             // the window showing this display (display 0: the main window)
    int32_t displayIndex;       // position in the enumeration
    int32_t outputIndex;        // equal to displayIndex; handed to the device on activation
    int32_t nativeWidth, nativeHeight;
    int32_t renderingWidth, renderingHeight;    // initially the native size
    int32_t left, top;          // the monitor's position on the virtual desktop
    int32_t windowX, windowY;   // where the display's window lies, initially left and top
    int32_t refreshRate;        // set on activation
    char    deviceName[32];     // the system's display device name
    uint8_t valid;              // a monitor was found for the device
    uint8_t active;             // rendering goes to this display
    uint8_t first;              // the first device enumerated
    uint8_t reserved;
};

// Builds the table from the display devices and monitors; the command line's "multidisplay"
// keeps the system's order and primary index 0.
void    EnumerateDisplays();
int32_t GetDisplayCount();
int32_t GetPrimaryDisplayIndex();
// Null when index is not below the count.
DisplayInfo*    GetDisplayInfo(int index);
// True for 0, the active flag below the count, false otherwise.
bool    IsDisplayActive(int index);
// The rendering size when index is below the count; the outputs are untouched otherwise.
void    GetDisplayRenderingSize(int index, int& width, int& height);
// The active display under the screen point (y counted upwards from display 0's bottom edge)
// and the point relative to it; 0 with the outputs untouched when no display holds it.
int     RelativeMouseAt(int x, int y, int& relativeX, int& relativeY);
// Places the display's window at (left + x, top + y) with a size limited to the native one (0 or
// less keeps the current size) and stores it; returns whether the window was placed.
bool    SetDisplayParams(int index, int width, int height, int x, int y);

// The monitor index the player uses: the "monitor" switch minus 1 while its value has not been
// consumed, else monitorPreference ("TolvaSelectMonitor") when not negative, else the primary
// display; clamped to the table.
int     GetSelectedMonitorIndex(int monitorPreference);
// Sets index to the "monitor" switch minus 1 and answers true, unless the switch is absent or
// consumed.
bool    GetMonitorOverride(int& index);
void    ClearMonitorOverride();         // the launcher consumes the switch once
// The display whose native rectangle overlaps the window rectangle (x, y, width, height) most;
// the first on ties; 0 when none scores above 0.
int     GetMonitorUnderRect(const RectInt& window);

// A and B touch or overlap: edges count; sizes are used as they are (signed 32-bit sums).
bool    RectIntersects(const RectInt& a, const RectInt& b);
