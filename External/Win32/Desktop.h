#pragma once

#include "External/Win32/Win32Types.h"

// The desktop's device context, system parameters, timer resolution and the name of the
// calling thread's desktop.

struct Win32DeviceContext;
typedef Win32DeviceContext* HDC;
struct Win32Desktop;
typedef Win32Desktop* HDESK;

enum : int { HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, LOGPIXELSX = 88, LOGPIXELSY = 90 };

// Only the screen's context (window null) exists here.
HDC     GetDC(HWND window);
int     ReleaseDC(HWND window, HDC context);
// The virtual screen's size, 32 bits per pixel in one plane, and the first display's dots per
// inch (96 without SDL video).
int     GetDeviceCaps(HDC context, int index);

enum : UINT { SPI_SETMOUSETRAILS = 0x005D, SPI_GETMOUSETRAILS = 0x005E };
// Mouse trails are a stored number here (SET takes it in uiParam, GET writes it to *pvParam as
// UINT); other actions fail.
BOOL    SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni);

typedef UINT MMRESULT;
const MMRESULT TIMERR_NOERROR = 0;
MMRESULT timeBeginPeriod(UINT milliseconds);    // the clocks are fine-grained already
MMRESULT timeEndPeriod(UINT milliseconds);

enum : int { UOI_NAME = 2 };
HDESK   GetThreadDesktop(DWORD threadId);
// UOI_NAME of a desktop: "$DISPLAY" (else "$WAYLAND_DISPLAY") followed by "-" and the login
// session's id when there is one, as UTF-16 with its terminator. With a buffer too small (or
// none) it fails with ERROR_INSUFFICIENT_BUFFER and *needed holds the bytes needed; without a
// display it fails with ERROR_NOT_SUPPORTED.
BOOL    GetUserObjectInformationW(HANDLE object, int index, void* buffer, DWORD size, DWORD* needed);
