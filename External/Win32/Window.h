#pragma once

#include "External/Win32/WindowMessages.h"

// Window classes, windows and their state. A window belongs to the thread that made it; its
// messages go to that thread's queue (MessageQueue.h). The layer keeps every window's state
// itself and tells a window backend (WindowBackend.h) what changed: the SDL backend makes real
// windows of the top-level ones, tests use a recording one or none.

enum : UINT
{
    CS_VREDRAW  = 0x0001,
    CS_HREDRAW  = 0x0002,
    CS_DBLCLKS  = 0x0008,
    CS_OWNDC    = 0x0020,
};

enum : DWORD
{
    WS_OVERLAPPED       = 0x00000000,
    WS_MAXIMIZEBOX      = 0x00010000,
    WS_MINIMIZEBOX      = 0x00020000,
    WS_THICKFRAME       = 0x00040000,
    WS_SYSMENU          = 0x00080000,
    WS_DLGFRAME         = 0x00400000,
    WS_BORDER           = 0x00800000,
    WS_CAPTION          = 0x00C00000,
    WS_MAXIMIZE         = 0x01000000,
    WS_CLIPCHILDREN     = 0x02000000,
    WS_CLIPSIBLINGS     = 0x04000000,
    WS_DISABLED         = 0x08000000,
    WS_VISIBLE          = 0x10000000,
    WS_MINIMIZE         = 0x20000000,
    WS_CHILD            = 0x40000000,
    WS_POPUP            = 0x80000000,
    WS_OVERLAPPEDWINDOW = 0x00CF0000,

    WS_EX_TOPMOST       = 0x00000008,
    WS_EX_APPWINDOW     = 0x00040000,
    WS_EX_NOACTIVATE    = 0x08000000,
};

const int CW_USEDEFAULT = static_cast<int>(0x80000000);

enum : int
{
    SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9, SW_SHOWDEFAULT = 10,
};

// Flags above the show command's low word. With SWF_KEEPVISIBILITY the command changes only the
// window's size state (minimised, maximised, normal): a hidden window stays hidden and nothing is
// activated, as a window that must stay out of sight needs. SWF_SHOWASGIVEN cancels it, so a
// caller that wants the window kept hidden clears that bit.
enum : int
{
    SWF_SHOWASGIVEN     = 0x10000000,
    SWF_KEEPVISIBILITY  = 0x20000000,
};

enum : int
{
    GWLP_WNDPROC    = -4,
    GWLP_HINSTANCE  = -6,
    GWLP_ID         = -12,
    GWL_STYLE       = -16,
    GWL_EXSTYLE     = -20,
    GWLP_USERDATA   = -21,
    GWL_USERDATA    = -21,
};

enum : UINT
{
    SWP_NOSIZE          = 0x0001,
    SWP_NOMOVE          = 0x0002,
    SWP_NOZORDER        = 0x0004,
    SWP_NOACTIVATE      = 0x0010,
    SWP_FRAMECHANGED    = 0x0020,
    SWP_SHOWWINDOW      = 0x0040,
    SWP_HIDEWINDOW      = 0x0080,
    SWP_NOCOPYBITS      = 0x0100,
};

#define HWND_TOP        (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_BOTTOM     (reinterpret_cast<HWND>(static_cast<intptr_t>(1)))
#define HWND_TOPMOST    (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST  (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))

struct WNDCLASSEXW
{
    UINT        cbSize;
    UINT        style;
    WNDPROC     lpfnWndProc;
    int         cbClsExtra;
    int         cbWndExtra;
    HINSTANCE   hInstance;
    HICON       hIcon;
    HCURSOR     hCursor;
    HBRUSH      hbrBackground;
    LPCWSTR     lpszMenuName;
    LPCWSTR     lpszClassName;
    HICON       hIconSm;
};

struct CREATESTRUCTW
{
    void*       lpCreateParams;
    HINSTANCE   hInstance;
    HMENU       hMenu;
    HWND        hwndParent;
    int         cy, cx, y, x;
    LONG        style;
    LPCWSTR     lpszName;
    LPCWSTR     lpszClass;
    DWORD       dwExStyle;
};

struct WINDOWPLACEMENT
{
    UINT    length;
    UINT    flags;
    UINT    showCmd;
    POINT   ptMinPosition;
    POINT   ptMaxPosition;
    RECT    rcNormalPosition;
};

// The size limits of a window, which its procedure may change while it handles WM_GETMINMAXINFO
// (lParam points at the record). Sizes include the frame.
struct MINMAXINFO
{
    POINT   ptReserved;
    POINT   ptMaxSize;          // the maximised size
    POINT   ptMaxPosition;      // the maximised position
    POINT   ptMinTrackSize;     // the smallest size a move or resize leaves
    POINT   ptMaxTrackSize;     // the largest size a move or resize leaves
};

// The class atom, 0 with ERROR_CLASS_ALREADY_EXISTS when the name is taken for the instance.
ATOM    RegisterClassExW(const WNDCLASSEXW* windowClass);
// False with ERROR_CLASS_DOES_NOT_EXIST, or ERROR_CLASS_HAS_WINDOWS while windows of it live.
BOOL    UnregisterClassW(LPCWSTR className, HINSTANCE instance);
inline LPCWSTR MAKEINTATOM(ATOM atom) { return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(atom)); }

// Makes a window of a registered class (name or atom) and sends it WM_NCCREATE and WM_CREATE;
// null when the class is unknown or WM_CREATE answers -1. CW_USEDEFAULT places it at 0,0 and
// sizes it 640 x 480.
HWND    CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                        int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY to the window, then to its children, and frees them.
BOOL    DestroyWindow(HWND window);
BOOL    IsWindow(HWND window);
// Returns whether the window was visible before. Minimising, maximising and restoring send WM_SIZE.
BOOL    ShowWindow(HWND window, int command);
BOOL    UpdateWindow(HWND window);                      // sends WM_PAINT when the window needs painting
BOOL    InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL    ValidateRect(HWND window, const RECT* rect);
BOOL    SetWindowTextW(HWND window, LPCWSTR text);
int     GetWindowTextW(HWND window, LPWSTR text, int maxCount);
BOOL    IsWindowVisible(HWND window);
BOOL    IsIconic(HWND window);
BOOL    IsZoomed(HWND window);
BOOL    EnableWindow(HWND window, BOOL enable);         // returns whether it was disabled before
BOOL    IsWindowEnabled(HWND window);

LONG_PTR GetWindowLongPtrW(HWND window, int index);     // GWL_*, or a byte offset into the extra bytes
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);   // returns the old value
LONG     GetWindowLongW(HWND window, int index);
LONG     SetWindowLongW(HWND window, int index, LONG value);

BOOL    GetWindowRect(HWND window, RECT* rect);         // screen coordinates, frame included
BOOL    GetClientRect(HWND window, RECT* rect);         // 0,0 and the client size
BOOL    AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// A top-level window is kept at least at its minimum tracking size (GetWindowMinMaxInfo).
BOOL    SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL    MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL    GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL    ClientToScreen(HWND window, POINT* point);
BOOL    ScreenToClient(HWND window, POINT* point);
HWND    WindowFromPoint(POINT point);                   // the topmost visible top-level window there

// Asks the window for its size limits (WM_GETMINMAXINFO), starting from the defaults: the
// virtual screen as the largest size and position 0,0, no smallest size.
BOOL    GetWindowMinMaxInfo(HWND window, MINMAXINFO* info);

HWND    GetParent(HWND window);
HWND    GetDesktopWindow();                             // covers the virtual screen
HWND    GetForegroundWindow();
BOOL    SetForegroundWindow(HWND window);
HWND    GetFocus();
HWND    SetFocus(HWND window);                          // returns the window that had the focus
HWND    GetActiveWindow();
BOOL    EnumWindows(WNDENUMPROC callback, LPARAM lParam);   // top-level windows, newest first

enum : int
{
    SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CYCAPTION = 4,
    SM_CXCURSOR = 13, SM_CYCURSOR = 14, SM_XVIRTUALSCREEN = 76, SM_YVIRTUALSCREEN = 77,
    SM_CXVIRTUALSCREEN = 78, SM_CYVIRTUALSCREEN = 79,
};
int     GetSystemMetrics(int index);
// The desktop rectangle GetSystemMetrics and the desktop window report: the SDL displays' union
// when SDL video runs, else this rectangle (1920 x 1080 at 0,0 until set).
void    SetVirtualScreenRect(const RECT& rect);
BOOL    GetCursorPos(POINT* point);
BOOL    SetCursorPos(int x, int y);
short   GetKeyState(int virtualKey);                    // bit 15: down, bit 0: toggled
short   GetAsyncKeyState(int virtualKey);
// Records a key's state as the key messages of this layer report it (the SDL pump and tests).
void    SetKeyDown(int virtualKey, bool down);
BOOL    SetProcessDPIAware();                           // nothing to do here; TRUE

// For backends: the state the layer keeps of a window.
void*   GetWindowBackendData(HWND window);
void    SetWindowBackendData(HWND window, void* data);
