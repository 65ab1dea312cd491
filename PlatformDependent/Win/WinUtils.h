#pragma once

#include "External/Win32/CrashFilter.h"
#include "External/Win32/Window.h"
#include "Runtime/Utilities/TolvaString.h"

#include <string>

// Process-wide services that start-up, the windows and the device code share: the instance
// handle, the dialogs-suppressed flag, the collected fatal-error text and its dialog, the crash
// filter, window classes, system error texts, text conversions and XInput.

// The 16-byte controller state record of XInput.
struct XINPUT_STATE
{
    DWORD   dwPacketNumber;
    WORD    wButtons;
    BYTE    bLeftTrigger;
    BYTE    bRightTrigger;
    int16_t sThumbLX, sThumbLY, sThumbRX, sThumbRY;
};
typedef DWORD (*XInputGetStateFunction)(DWORD userIndex, XINPUT_STATE* state);

namespace winutils
{
void        SetInstanceHandle(HINSTANCE instance);
HINSTANCE   GetInstanceHandle();
void        SetDialogsSuppressed(bool suppressed);      // `silent-crashes` or `no-dialogs`
bool        AreDialogsSuppressed();

// Formats at most 2,047 characters, prints them as "%s\n" and appends them to the error text,
// after "\r\n" unless it is empty.
void        AppendErrorText(const char* format, ...) __attribute__((format(printf, 1, 2)));
TolvaStr    GetErrorText();                             // a copy; empty when nothing was collected
// Unless dialogs are suppressed: the "Error" dialog with the collected text, or a message box
// "Fatal error" with the short text when none was collected.
void        ShowErrorText(const char* shortText);
// ShowErrorText, then the process ends with exit code 1 (also with dialogs suppressed).
[[noreturn]] void ShowErrorTextAndExit(const char* shortText);

// Makes CrashFilter the process's unhandled-exception filter; returns the previous one.
LPTOP_LEVEL_EXCEPTION_FILTER InstallCrashFilter();
LONG        CrashFilter(EXCEPTION_POINTERS* exception);        // ProcessInternalCrash(exception, true)
// Prints the crash and its stack to the console once and hands it to the crash reporter when
// forward is set; 1 when the reporter handled it, else 0. A crash during this answers 0.
LONG        ProcessInternalCrash(EXCEPTION_POINTERS* exception, bool forward);
// The crash reporter's side, installed by it: whether it is installed, and its processing.
typedef bool (*CrashReporterIsInstalled)();
typedef bool (*CrashReporterProcess)(EXCEPTION_POINTERS* exception);
void        SetCrashReporter(CrashReporterIsInstalled isInstalled, CrashReporterProcess process);

void        MakeProcessDPIAware();
// Bit 0: a breakpoint trap when `dbgbreak` is on the command line. Bit 1 asks for a named
// event, of which there are none here.
void        DebugBreakIfRequested(int flags);
int         GetWindowsVersion();                        // major * 10 + minor % 10

// Registers a class with the saved instance, icon 103, the arrow cursor, no brush, no menu and
// no extra bytes; 0 with the console line "Failed to register window class ..." on failure.
ATOM        RegisterWindowClass(const WCHAR* className, WNDPROC windowProc, UINT style);
void        CenterWindowOnParent(HWND window);          // over the parent, else the desktop
// The system's text for a code, else "Unknown error [<code>]".
TolvaStr    ErrorCodeToMessage(DWORD code);
TolvaStr    WideToUtf8(const WCHAR* text);              // empty for null
std::u16string Utf8ToWide(const char* text);            // empty for null

bool        LoadXInput();
void        UnloadXInput();
DWORD       GetXInputState(DWORD userIndex, XINPUT_STATE* state);   // 1167 when XInput is not loaded
bool        IsXInputDevicePath(const WCHAR* devicePath);           // holds "IG_" or "ig_"
// The first of the user indices 0-3 not in the mask whose state query succeeds.
bool        FindConnectedXInputSlot(DWORD takenMask, DWORD& slot);
} // namespace winutils

BOOL UnregisterWindowClass(const WCHAR* className);

// The resource numbers of the error dialog and the program icon.
enum { kErrorDialogResource = 105, kProgramIconResource = 103 };
