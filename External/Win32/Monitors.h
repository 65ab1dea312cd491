#pragma once

#include "External/Win32/Desktop.h"
#include "External/Win32/Win32Types.h"

#include <string>
#include <vector>

// Display devices, their display settings and the monitors of the desktop. The monitors come from
// a monitor source: SDL's displays while SDL video runs, or a table a test installs. Display
// modes are only ever tested, never changed (the player renders into windows).

// One mode a monitor offers; a refresh rate of 0 is unknown.
struct MonitorMode
{
    int width, height, refreshRate, bitsPerPixel;
};

// One monitor as a source reports it.
struct MonitorRecord
{
    std::string                 deviceName;     // "\\.\DISPLAYn", at most 31 characters
    RECT                        bounds;         // on the virtual desktop
    std::vector<MonitorMode>    modes;          // in the source's order
    MonitorMode                 desktopMode;    // the mode the desktop runs in
    bool                        primary;
};

// Installs a table of monitors in place of SDL's displays (null goes back to SDL). The table is
// copied.
void SetMonitorTable(const std::vector<MonitorRecord>* monitors);
// The monitors of the current source: the installed table, else SDL's displays while SDL video
// runs, else none.
std::vector<MonitorRecord> GetMonitors();

typedef char CHAR;

enum : DWORD
{
    DISPLAY_DEVICE_ATTACHED_TO_DESKTOP  = 0x00000001,
    DISPLAY_DEVICE_PRIMARY_DEVICE       = 0x00000004,
};

struct DISPLAY_DEVICEA
{
    DWORD   cb;
    CHAR    DeviceName[32];
    CHAR    DeviceString[128];
    DWORD   StateFlags;
    CHAR    DeviceID[128];
    CHAR    DeviceKey[128];
};

// Device n of the monitor source (every one is attached to the desktop); false past the last.
// Only the adapter list (device null) exists.
BOOL    EnumDisplayDevicesA(LPCSTR device, DWORD deviceNumber, DISPLAY_DEVICEA* displayDevice, DWORD flags);

enum : DWORD
{
    DM_POSITION         = 0x00000020,
    DM_BITSPERPEL       = 0x00040000,
    DM_PELSWIDTH        = 0x00080000,
    DM_PELSHEIGHT       = 0x00100000,
    DM_DISPLAYFREQUENCY = 0x00400000,
};

const DWORD ENUM_CURRENT_SETTINGS    = static_cast<DWORD>(-1);
const DWORD ENUM_REGISTRY_SETTINGS   = static_cast<DWORD>(-2);

// The fields of a display-settings record that this layer fills.
struct DEVMODEA
{
    CHAR    dmDeviceName[32];
    WORD    dmSize;
    DWORD   dmFields;           // DM_* of the fields that hold values
    POINT   dmPosition;
    DWORD   dmBitsPerPel;
    DWORD   dmPelsWidth;
    DWORD   dmPelsHeight;
    DWORD   dmDisplayFrequency; // 0 or 1: the hardware's default
};

// Mode modeNumber of a device (null: the primary one), or its current or stored desktop mode
// (ENUM_CURRENT_SETTINGS, ENUM_REGISTRY_SETTINGS); false for an unknown device or past the last.
BOOL    EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNumber, DEVMODEA* mode);

enum : DWORD { CDS_TEST = 0x00000002 };
enum : LONG { DISP_CHANGE_SUCCESSFUL = 0, DISP_CHANGE_FAILED = -1, DISP_CHANGE_BADMODE = -2 };

// With CDS_TEST: whether the primary monitor offers the mode (the fields dmFields names; a
// frequency of 0 or 1 matches any). Changing a mode is not done here: DISP_CHANGE_FAILED.
LONG    ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
// The same for the named device (null: the primary one).
LONG    ChangeDisplaySettingsExA(LPCSTR deviceName, DEVMODEA* mode, HWND window, DWORD flags, void* param);

struct Win32Monitor;
typedef Win32Monitor* HMONITOR;

enum : DWORD { MONITORINFOF_PRIMARY = 0x00000001 };

struct MONITORINFO
{
    DWORD   cbSize;
    RECT    rcMonitor;
    RECT    rcWork;
    DWORD   dwFlags;
};

struct MONITORINFOEXA : MONITORINFO
{
    CHAR    szDevice[32];
};

typedef BOOL (*MONITORENUMPROC)(HMONITOR monitor, HDC context, RECT* rect, LPARAM data);

// Calls back once per monitor of the source, in its order, until the callback answers FALSE.
// Only the whole desktop (context and clip null) is enumerated.
BOOL    EnumDisplayMonitors(HDC context, const RECT* clip, MONITORENUMPROC callback, LPARAM data);
// A monitor handle of EnumDisplayMonitors; cbSize picks the plain or the extended record.
BOOL    GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
