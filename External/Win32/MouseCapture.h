#pragma once

#include "External/Win32/Win32Types.h"

// Mouse capture: the captured window gets the mouse's messages also outside its client area
// (SDL's mouse capture while SDL video runs). The window that loses the capture is sent
// WM_CAPTURECHANGED with the new capturing window in lParam.

HWND    SetCapture(HWND window);        // returns the window that had the capture
BOOL    ReleaseCapture();
HWND    GetCapture();
