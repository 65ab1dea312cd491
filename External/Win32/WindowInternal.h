#pragma once

#include "External/Win32/Window.h"

#include <mutex>
#include <string>
#include <vector>

// What the layer's window, queue, dialog and SDL files share of a window. Fields are read and
// written under WindowsMutex(); window procedures are never called while it is held.
struct Win32Window
{
    ATOM                    classAtom = 0;
    UINT                    classStyle = 0;
    WNDPROC                 proc = nullptr;
    HINSTANCE               instance = nullptr;
    DWORD                   style = 0;
    DWORD                   exStyle = 0;
    LONG_PTR                userData = 0;
    std::vector<uint8_t>    extraBytes;
    std::u16string          text;
    RECT                    rect = {};          // outer rectangle; screen coordinates, or the parent's client ones for a child
    RECT                    normalRect = {};    // the rectangle to restore to
    HWND                    parent = nullptr;
    LONG_PTR                id = 0;             // a child's identifier (the menu argument of its creation)
    DWORD                   thread = 0;
    bool                    minimized = false;
    bool                    maximized = false;
    bool                    needsPaint = false;
    bool                    isDialog = false;
    void*                   backendData = nullptr;
};

std::mutex&         WindowsMutex();
// The window's record while it lives, else null; call with WindowsMutex() held.
Win32Window*        FindWindowLocked(HWND window);
// The owning thread of a live window, 0 for none.
DWORD               GetWindowThread(HWND window);
// The procedure of a live window, null for none.
WNDPROC             GetWindowProc(HWND window);
// Live windows of the thread that need painting, in creation order.
HWND                FindWindowToPaint(DWORD thread, HWND filter);
// Whether candidate is filter or one of its descendants.
bool                IsWindowOrChild(HWND candidate, HWND filter);
// The children of a window, in creation order.
std::vector<HWND>   GetChildWindows(HWND parent);
// Top-level windows, newest first.
std::vector<HWND>   GetTopLevelWindows();
// Tells the backend; never call with WindowsMutex() held.
void                NotifyBackend(HWND window, int change);

// The queue side of an event source that runs on one thread (the SDL pump): poll translates
// what is pending into posted messages, wait blocks until an event or the time-out and returns
// whether one came, wake makes a waiting wait return; any thread may call wake.
struct MessagePump
{
    DWORD   thread;
    void    (*poll)();
    bool    (*wait)(int timeoutMs);
    void    (*wake)();
};
void                SetMessagePump(const MessagePump* pump);   // null removes it

// A backend reports a change the system made (the user resized, minimised or hid a real window):
// the layer's state follows without telling the backend again. -1 leaves a flag as it is; rect
// null keeps the rectangle. Returns whether anything changed.
bool                SetWindowStateFromBackend(HWND window, const RECT* rect, int minimized, int maximized, int visible);
