#pragma once

#include "External/Win32/Win32Types.h"

#include <vector>

// Touch input: each WM_TOUCH message carries in its lParam a handle to the touch records of the
// event, read with GetTouchInputInfo and released with CloseTouchInputHandle. The three calls
// are also found by name in "user32.dll" (Modules.h), as the engine looks them up.

struct Win32TouchInput;
typedef Win32TouchInput* HTOUCHINPUT;

struct TOUCHINPUT
{
    LONG        x;              // hundredths of a pixel, screen coordinates
    LONG        y;
    HANDLE      hSource;
    DWORD       dwID;
    DWORD       dwFlags;
    DWORD       dwMask;
    DWORD       dwTime;
    ULONG_PTR   dwExtraInfo;
    DWORD       cxContact;
    DWORD       cyContact;
};

enum : DWORD
{
    TOUCHEVENTF_MOVE    = 0x0001,
    TOUCHEVENTF_DOWN    = 0x0002,
    TOUCHEVENTF_UP      = 0x0004,
    TOUCHEVENTF_PRIMARY = 0x0010,
};

BOOL    RegisterTouchWindow(HWND window, ULONG flags);
BOOL    GetTouchInputInfo(HTOUCHINPUT input, UINT count, TOUCHINPUT* inputs, int size);
BOOL    CloseTouchInputHandle(HTOUCHINPUT input);
// Keeps the records until the handle is closed (the SDL pump and tests).
HTOUCHINPUT MakeTouchInputHandle(const std::vector<TOUCHINPUT>& inputs);
