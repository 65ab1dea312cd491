/*
 * Gives window procedures and message loops one vocabulary: the queued record, the message
 * numbers, and the values found in wParam, lParam, wait results and key state. It holds types and
 * constants only, no functions and no state. The enums are unscoped with a fixed underlying type,
 * so their values mix with UINT, WORD, DWORD and WPARAM arguments without casts. The numbers are
 * those of the Win32 API, so code that stores or compares raw values depends on them.
 */
#pragma once

#include "External/Win32/Win32Types.h"

// Window messages, their parameters' flags and the message record.

struct MSG
{
    HWND    hwnd;
    UINT    message;
    WPARAM  wParam;
    LPARAM  lParam;
    // A DWORD of milliseconds wraps after about 49.7 days, so compare two times by unsigned
    // subtraction: 0x00000010 - 0xFFFFFFF0 gives 0x20, 32 ms.
    DWORD   time;       // milliseconds of the monotonic clock when posted
    POINT   pt;         // cursor position in screen coordinates when posted
};

enum : UINT
{
    WM_NULL                 = 0x0000,
    WM_CREATE               = 0x0001,
    WM_DESTROY              = 0x0002,
    WM_MOVE                 = 0x0003,
    WM_SIZE                 = 0x0005,
    WM_ACTIVATE             = 0x0006,
    WM_SETFOCUS             = 0x0007,
    WM_KILLFOCUS            = 0x0008,
    WM_ENABLE               = 0x000A,
    WM_SETTEXT              = 0x000C,
    WM_GETTEXT              = 0x000D,
    WM_PAINT                = 0x000F,
    WM_CLOSE                = 0x0010,
    WM_QUIT                 = 0x0012,
    WM_ERASEBKGND           = 0x0014,
    WM_SHOWWINDOW           = 0x0018,
    WM_ACTIVATEAPP          = 0x001C,
    WM_SETCURSOR            = 0x0020,
    WM_GETMINMAXINFO        = 0x0024,
    WM_WINDOWPOSCHANGING    = 0x0046,
    WM_WINDOWPOSCHANGED     = 0x0047,
    WM_NOTIFY               = 0x004E,
    WM_NCCREATE             = 0x0081,
    WM_NCDESTROY            = 0x0082,
    WM_INPUT                = 0x00FF,
    WM_KEYDOWN              = 0x0100,
    WM_KEYUP                = 0x0101,
    WM_CHAR                 = 0x0102,
    WM_SYSKEYDOWN           = 0x0104,
    WM_SYSKEYUP             = 0x0105,
    WM_SYSCHAR              = 0x0106,
    WM_IME_STARTCOMPOSITION = 0x010D,
    WM_IME_ENDCOMPOSITION   = 0x010E,
    WM_IME_COMPOSITION      = 0x010F,
    WM_INITDIALOG           = 0x0110,
    WM_COMMAND              = 0x0111,
    WM_SYSCOMMAND           = 0x0112,
    WM_TIMER                = 0x0113,
    WM_MOUSEMOVE            = 0x0200,
    WM_LBUTTONDOWN          = 0x0201,
    WM_LBUTTONUP            = 0x0202,
    WM_LBUTTONDBLCLK        = 0x0203,
    WM_RBUTTONDOWN          = 0x0204,
    WM_RBUTTONUP            = 0x0205,
    WM_RBUTTONDBLCLK        = 0x0206,
    WM_MBUTTONDOWN          = 0x0207,
    WM_MBUTTONUP            = 0x0208,
    WM_MBUTTONDBLCLK        = 0x0209,
    WM_MOUSEWHEEL           = 0x020A,
    WM_XBUTTONDOWN          = 0x020B,
    WM_XBUTTONUP            = 0x020C,
    WM_XBUTTONDBLCLK        = 0x020D,
    WM_MOUSEHWHEEL          = 0x020E,
    WM_CAPTURECHANGED       = 0x0215,
    WM_DEVICECHANGE         = 0x0219,
    WM_EXITSIZEMOVE         = 0x0232,
    WM_TOUCH                = 0x0240,
    WM_IME_NOTIFY           = 0x0282,
    WM_IME_REQUEST          = 0x0288,
    // Numbers from here up are for window classes, and from WM_APP for the application; a system
    // message added above must stay below 0x0400 or it collides with them.
    WM_USER                 = 0x0400,
    WM_APP                  = 0x8000,
};

// WM_ACTIVATE
enum : WORD { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
// WM_SIZE
enum : WPARAM { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
// WM_SYSCOMMAND (the low four bits are the system's own)
enum : WPARAM
{
    // Clear the low four bits before comparing: 0xF012 & 0xFFF0 is 0xF010, SC_MOVE, while a plain
    // comparison of 0xF012 matches nothing here.
    SC_SIZE         = 0xF000,
    SC_MOVE         = 0xF010,
    SC_MINIMIZE     = 0xF020,
    SC_MAXIMIZE     = 0xF030,
    SC_CLOSE        = 0xF060,
    SC_KEYMENU      = 0xF100,
    SC_RESTORE      = 0xF120,
    SC_SCREENSAVE   = 0xF140,
    SC_MONITORPOWER = 0xF170,
};
// Mouse message key flags
enum : WPARAM
{
    // Single bits that combine: the left button held with Control is 0x0001 | 0x0008 = 0x0009, so
    // test with &, not ==.
    MK_LBUTTON  = 0x0001,
    MK_RBUTTON  = 0x0002,
    MK_SHIFT    = 0x0004,
    MK_CONTROL  = 0x0008,
    MK_MBUTTON  = 0x0010,
    MK_XBUTTON1 = 0x0020,
    MK_XBUTTON2 = 0x0040,
};
// Button numbers from the high word of wParam in the WM_XBUTTON messages, not to be mixed up with
// the MK_XBUTTON bits in its low word.
enum : WORD { XBUTTON1 = 1, XBUTTON2 = 2 };
// One wheel notch. The delta is signed, and fine-grained wheels may report less than a notch, so
// add up deltas before dividing.
const int WHEEL_DELTA = 120;

// The extra information of mouse messages that come from a pen or a touch screen: the masked
// value is the signature.
const ULONG_PTR MI_WP_SIGNATURE     = 0xFF515700;
// Drops the low byte, which varies: 0xFF515780 & 0xFFFFFF00 gives 0xFF515700, the signature.
const ULONG_PTR SIGNATURE_MASK      = 0xFFFFFF00;

// PeekMessage
enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1, PM_NOYIELD = 2 };
// SendMessageTimeout
enum : UINT { SMTO_NORMAL = 0, SMTO_BLOCK = 1, SMTO_ABORTIFHUNG = 2 };
// MsgWaitForMultipleObjects
enum : DWORD
{
    QS_ALLINPUT     = 0x04FF,
    WAIT_OBJECT_0   = 0,
    WAIT_TIMEOUT    = 258,
    // Has the same value as INFINITE: this one is a wait's result, the other a time-out argument,
    // and only the place of use tells them apart.
    WAIT_FAILED     = 0xFFFFFFFF,
    INFINITE        = 0xFFFFFFFF,
};

// Virtual key codes
enum : WPARAM
{
    // Digit and letter keys have no names because their codes are the ASCII characters '0' to '9'
    // and 'A' to 'Z'.
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04, VK_XBUTTON1 = 0x05, VK_XBUTTON2 = 0x06,
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SELECT = 0x29, VK_PRINT = 0x2A,
    VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D,
    // Function keys run without gaps, so Fn is VK_F1 + n - 1: F12 is 0x7B, F24 is 0x87.
    VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F13 = 0x7C, VK_F24 = 0x87,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2,
};

// Key message lParam bits
const LPARAM KF_EXTENDED_BIT    = 1 << 24;
const LPARAM KF_ALTDOWN_BIT     = 1 << 29;
const LPARAM KF_REPEAT_BIT      = 1 << 30;
// Shifts an unsigned 1 because bit 31 does not fit a signed int; with a 64-bit LPARAM the result
// is 0x80000000 and the upper half stays clear.
const LPARAM KF_UP_BIT          = static_cast<LPARAM>(1u << 31);
