#pragma once

#include "External/Win32/Win32Types.h"

// Raw input: the device list (one mouse, one keyboard and the HID devices of HidDeviceNodes.h),
// device information, registration of the raw mouse, and the raw mouse records that the SDL
// pump posts with WM_INPUT from relative motion and wheel events. A record handle stays readable
// for the next 1024 records, then reads fail with ERROR_INVALID_HANDLE.

struct Win32RawInput;
typedef Win32RawInput* HRAWINPUT;

enum : DWORD { RIM_TYPEMOUSE = 0, RIM_TYPEKEYBOARD = 1, RIM_TYPEHID = 2 };
enum : WPARAM { RIM_INPUT = 0, RIM_INPUTSINK = 1 };
enum : UINT
{
    RID_INPUT = 0x10000003,
    RID_HEADER = 0x10000005,
    RIDI_DEVICENAME = 0x20000007,
    RIDI_DEVICEINFO = 0x2000000B,
};
enum : DWORD { RIDEV_REMOVE = 0x00000001, RIDEV_INPUTSINK = 0x00000100 };
enum : uint16_t
{
    MOUSE_MOVE_RELATIVE = 0x00,
    MOUSE_MOVE_ABSOLUTE = 0x01,
    RI_MOUSE_WHEEL = 0x0400,
    RI_MOUSE_HWHEEL = 0x0800,
};

struct RAWINPUTDEVICE
{
    uint16_t    usUsagePage;
    uint16_t    usUsage;
    DWORD       dwFlags;
    HWND        hwndTarget;
};

struct RAWINPUTDEVICELIST
{
    HANDLE      hDevice;
    DWORD       dwType;
};

struct RID_DEVICE_INFO_MOUSE { DWORD dwId, dwNumberOfButtons, dwSampleRate; BOOL fHasHorizontalWheel; };
struct RID_DEVICE_INFO_KEYBOARD { DWORD dwType, dwSubType, dwKeyboardMode, dwNumberOfFunctionKeys, dwNumberOfIndicators, dwNumberOfKeysTotal; };
struct RID_DEVICE_INFO_HID { DWORD dwVendorId, dwProductId, dwVersionNumber; uint16_t usUsagePage, usUsage; };

struct RID_DEVICE_INFO
{
    DWORD   cbSize;
    DWORD   dwType;
    union
    {
        RID_DEVICE_INFO_MOUSE       mouse;
        RID_DEVICE_INFO_KEYBOARD    keyboard;
        RID_DEVICE_INFO_HID         hid;
    };
};

struct RAWINPUTHEADER
{
    DWORD   dwType;
    DWORD   dwSize;
    HANDLE  hDevice;
    WPARAM  wParam;
};

struct RAWMOUSE
{
    uint16_t    usFlags;
    uint16_t    usReserved;
    uint16_t    usButtonFlags;
    uint16_t    usButtonData;       // the wheel's signed amount with RI_MOUSE_WHEEL or RI_MOUSE_HWHEEL
    ULONG       ulRawButtons;
    LONG        lLastX;
    LONG        lLastY;
    ULONG       ulExtraInformation;
};

struct RAWINPUT
{
    RAWINPUTHEADER  header;
    union
    {
        RAWMOUSE    mouse;
    } data;
};

// Entry sizes must be sizeof(RAWINPUTDEVICE). RIDEV_REMOVE takes a usage's registration away.
BOOL    RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT size);
// With no list: the count in *count and 0. A list shorter than the devices: (UINT)-1 with
// ERROR_INSUFFICIENT_BUFFER and the count needed. Else the number listed.
UINT    GetRawInputDeviceList(RAWINPUTDEVICELIST* list, UINT* count, UINT size);
// RIDI_DEVICEINFO (*size the bytes) or RIDI_DEVICENAME (*size the characters with the
// terminator); (UINT)-1 with ERROR_INSUFFICIENT_BUFFER and the size needed when it is too small.
UINT    GetRawInputDeviceInfoW(HANDLE device, UINT command, void* data, UINT* size);
// RID_INPUT: the whole record, RID_HEADER: its header. With no data the size needed in *size and
// 0; too small: (UINT)-1 with ERROR_INSUFFICIENT_BUFFER and the size needed. Else the bytes copied.
UINT    GetRawInputData(HRAWINPUT input, UINT command, void* data, UINT* size, UINT headerSize);

// For the SDL pump and tests: a relative mouse record, and the window that receives raw mouse
// input for an event in the window (the registered target, or null when none is registered).
HRAWINPUT MakeRawMouseInput(LONG deltaX, LONG deltaY, uint16_t buttonFlags, int16_t buttonData);
HWND      GetRawMouseTarget(HWND eventWindow);
