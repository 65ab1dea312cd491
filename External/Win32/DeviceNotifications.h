#pragma once

#include "External/Win32/Guid.h"
#include "External/Win32/Win32Types.h"

#include <string>

// Device-interface notifications: a registered window receives WM_DEVICECHANGE with
// DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE and a DEV_BROADCAST_DEVICEINTERFACE_W record
// naming the device when a HID device comes or goes (HidDeviceNodes.h). The message is sent on
// the thread that finds the change, which is the window's thread: the message pump's.

typedef void* HDEVNOTIFY;

enum : DWORD
{
    DBT_DEVTYP_DEVICEINTERFACE          = 5,
    DEVICE_NOTIFY_WINDOW_HANDLE         = 0,
    DEVICE_NOTIFY_ALL_INTERFACE_CLASSES = 4,
};
enum : WPARAM { DBT_DEVICEARRIVAL = 0x8000, DBT_DEVICEREMOVECOMPLETE = 0x8004 };

struct DEV_BROADCAST_HDR
{
    DWORD   dbch_size;
    DWORD   dbch_devicetype;
    DWORD   dbch_reserved;
};

struct DEV_BROADCAST_DEVICEINTERFACE_W
{
    DWORD   dbcc_size;
    DWORD   dbcc_devicetype;
    DWORD   dbcc_reserved;
    GUID    dbcc_classguid;
    WCHAR   dbcc_name[1];       // the device path with its terminator, as long as dbcc_size allows
};

// Registers a window for device-interface notices (the filter's type must be
// DBT_DEVTYP_DEVICEINTERFACE); null with ERROR_INVALID_PARAMETER otherwise.
HDEVNOTIFY  RegisterDeviceNotificationW(HANDLE recipient, const void* filter, DWORD flags);
BOOL        UnregisterDeviceNotification(HDEVNOTIFY handle);
// Sends the notice of a device of the class to every registered window.
void        BroadcastDeviceInterfaceChange(const GUID& classGuid, const std::u16string& path, bool arrival);
