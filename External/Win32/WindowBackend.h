#pragma once

#include "External/Win32/Win32Types.h"

// What a window backend hears of the layer's windows. The layer calls it after its own state
// changed, on the window's thread, never while it holds its locks; the backend reads the state
// through the ordinary calls (GetWindowRect, IsIconic, ...).
enum WindowChange
{
    kWindowCreated,     // a top-level window exists (hidden unless WS_VISIBLE follows as kWindowShown)
    kWindowDestroyed,
    kWindowShown,
    kWindowHidden,
    kWindowMinimized,
    kWindowMaximized,
    kWindowRestored,
    kWindowMoved,       // position or size
    kWindowRaised,      // made the foreground window
    kWindowTitle,
    kWindowTopmost,     // the topmost flag changed
    kWindowStyle,       // GWL_STYLE changed (borders)
};

class WindowBackend
{
public:
    virtual ~WindowBackend() {}
    virtual void WindowChanged(HWND window, WindowChange change) = 0;
};

// The backend every window change goes to; null (the start) keeps the state in the layer only.
void            SetWindowBackend(WindowBackend* backend);
WindowBackend*  GetWindowBackend();
