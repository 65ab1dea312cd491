/*
 * Holds the process-wide state behind start-up, fatal errors, crash handling, window classes and
 * XInput, with thin wrappers over the Win32-style calls. Error text builds up through
 * AppendErrorText and is read back by the dialog procedure when ShowErrorText opens the dialog. A
 * crash enters through CrashFilter, passes a one-time guard, prints its stack and may then go to a
 * registered reporter. The instance handle must be set before windows or dialogs are created,
 * because they take it from here. XInput queries report no device until LoadXInput has succeeded.
 */
#include "PlatformDependent/Win/WinUtils.h"

#include "External/Win32/Dialog.h"
#include "External/Win32/MessageBox.h"
#include "External/Win32/Modules.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "PlatformDependent/Win/StackWalker.h"
#include "PlatformDependent/Win/SystemInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, MemLabelIdentifier_STL, 16>> ErrorTextString;

HINSTANCE gInstance = nullptr;
bool gDialogsSuppressed = false;
// Created by the first AppendErrorText and owned here. Null means that nothing was collected.
ErrorTextString* gErrorText = nullptr;
// Carries the short text from ShowErrorText to ErrorDialogProc, which fills the controls from
// these globals.
std::string gErrorCaption;
// 0 before any crash, 1 once one is being handled, 2 once a further one has been noted. It never
// goes back, so one crash per process gets the full report.
std::atomic<int> gCrashGuard{ 0 };
HMODULE gXInputLibrary = nullptr;
XInputGetStateFunction gXInputGetState = nullptr;
std::atomic<winutils::CrashReporterIsInstalled> gReporterIsInstalled{ nullptr };
std::atomic<winutils::CrashReporterProcess> gReporterProcess{ nullptr };

// The pointer is cleared after the delete, so later calls see an empty text and AppendErrorText
// can start a new one.
void ReleaseErrorText(void*)
{
    delete gErrorText;
    gErrorText = nullptr;
}

InitCleanupRegistration gErrorTextCleanup(nullptr, &ReleaseErrorText);

// The template and the dialog procedure find the controls by these numbers, so both must use the
// same ones.
enum
{
    kIconControl = 1015,
    kShortTextControl = 1011,
    kDetailsControl = 1014,
};

// Describes the dialog in code and files it under kErrorDialogResource, the number DialogBoxParamW
// is later given. The "Details:" label has id -1 because nothing addresses it.
void RegisterErrorDialog()
{
    DialogTemplate dialog = { u"Error", 256, 121, {} };
    dialog.controls.push_back({ kIconControl, u"STATIC", u"", SS_ICON, { 7, 7, 20, 20 } });
    dialog.controls.push_back({ kShortTextControl, u"STATIC", u"", 0, { 36, 14, 213, 8 } });
    dialog.controls.push_back({ -1, u"STATIC", u"Details:", 0, { 7, 31, 50, 8 } });
    dialog.controls.push_back({ kDetailsControl, u"EDIT", u"", ES_MULTILINE | ES_READONLY, { 7, 40, 242, 53 } });
    dialog.controls.push_back({ IDOK, u"BUTTON", u"OK", BS_DEFPUSHBUTTON, { 102, 100, 50, 14 } });
    RegisterDialogTemplate(kErrorDialogResource, dialog);
}

INT_PTR ErrorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
    {
        winutils::CenterWindowOnParent(dialog);
        SendDlgItemMessageW(dialog, kIconControl, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
        SetDlgItemTextA(dialog, kShortTextControl, gErrorCaption.c_str());
        // The details box is a multi-line edit control, which breaks lines at "\r\n"; that is why
        // AppendErrorText joins messages with that pair.
        SetDlgItemTextW(dialog, kDetailsControl, winutils::Utf8ToWide(winutils::GetErrorText().c_str()).c_str());
        return TRUE;
    }
    // IDCANCEL is accepted although the template has no such button: Escape and the close box send
    // it.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The stack of the calling thread, one frame per line, written straight to the standard error
// (nothing here may allocate: the heap may be what crashed).
void WriteRaw(const char* text)
{
    // The result is taken only to satisfy the compiler. A short or failed write is not retried, as
    // nothing useful could be done about it during a crash.
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}
} // namespace

namespace winutils
{
void SetInstanceHandle(HINSTANCE instance)
{
    gInstance = instance;
}

HINSTANCE GetInstanceHandle()
{
    return gInstance;
}

void SetDialogsSuppressed(bool suppressed)
{
    gDialogsSuppressed = suppressed;
}

bool AreDialogsSuppressed()
{
    return gDialogsSuppressed;
}

void AppendErrorText(const char* format, ...)
{
    char message[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    // The finished message is passed as an argument, not as the format, so a percent sign in it is
    // not interpreted a second time.
    printf_console("%s\n", message);
    if (gErrorText == nullptr)
        gErrorText = new ErrorTextString();
    if (!gErrorText->empty())
        gErrorText->append("\r\n");
    gErrorText->append(message);
}

TolvaStr GetErrorText()
{
    return gErrorText != nullptr ? TolvaStr(gErrorText->c_str(), gErrorText->size()) : TolvaStr();
}

// When dialogs are suppressed it returns before touching the caption. Otherwise the collected text
// decides between the detailed dialog and the plain message box.
void ShowErrorText(const char* shortText)
{
    if (gDialogsSuppressed)
        return;
    // A std::string must not be assigned from a null pointer, so null becomes an empty caption.
    gErrorCaption = shortText != nullptr ? shortText : "";
    if (gErrorText != nullptr && !gErrorText->empty())
    {
        // The template has to be registered before DialogBoxParamW looks it up by number.
        RegisterErrorDialog();
        DialogBoxParamW(gInstance, MAKEINTRESOURCEW(kErrorDialogResource), nullptr, &ErrorDialogProc, 0);
    }
    else
        MessageBoxW(nullptr, Utf8ToWide(shortText).c_str(), u"Fatal error", MB_OK | MB_ICONERROR);
}

void ShowErrorTextAndExit(const char* shortText)
{
    ShowErrorText(shortText);
    // std::exit runs the exit handlers and static destructors, so they must cope with an error
    // raised halfway through start-up.
    std::exit(1);
}

LPTOP_LEVEL_EXCEPTION_FILTER InstallCrashFilter()
{
    return SetUnhandledExceptionFilter(&CrashFilter);
}

LONG CrashFilter(EXCEPTION_POINTERS* exception)
{
    return ProcessInternalCrash(exception, true);
}

// Can be called by hand as well as through the filter, with a null exception if there is no
// context. With forward false it only prints, and the answer is 0.
LONG ProcessInternalCrash(EXCEPTION_POINTERS* exception, bool forward)
{
    int expected = 0;
    // The first caller swaps 0 for 1 and goes on. A failed swap loads the current value into
    // expected: the second caller sees 1, moves it to 2 and writes one line, and later callers see
    // 2 and return silently. This stops a crash inside the handler from recursing.
    if (!gCrashGuard.compare_exchange_strong(expected, 1))
    {
        if (expected == 1 && gCrashGuard.compare_exchange_strong(expected, 2))
            WriteRaw("Crash in winutils::ProcessInternalCrash(PEXCEPTION_POINTERS pExInfo)");
        return 0;
    }
    WriteRaw("Crash!!!\n");
    ConsoleStackWalker walker(static_cast<int>(getpid()));
    // Symbols are loaded before the walk so that the printed frames can use them.
    walker.LoadModuleSymbols();
    WriteRaw("\n========== OUTPUTING STACK TRACE ==================\n\n");
    // Without a processor context (a crash reported by hand) the calling thread's stack is shown.
    walker.PrintCallstack(exception != nullptr ? static_cast<const ucontext_t*>(exception->context) : nullptr, 1024);
    WriteRaw("\n========== END OF STACKTRACE ===========\n\n");
    // Both pointers are read once into locals, so the value tested for null is the one called,
    // even if SetCrashReporter runs meanwhile.
    CrashReporterIsInstalled isInstalled = gReporterIsInstalled.load();
    CrashReporterProcess process = gReporterProcess.load();
    if (forward && isInstalled != nullptr && process != nullptr && isInstalled())
        return process(exception) ? 1 : 0;
    return 0;
}

// The two pointers are stored separately. During a first installation a crash between the stores
// finds the second still null and is not forwarded.
void SetCrashReporter(CrashReporterIsInstalled isInstalled, CrashReporterProcess process)
{
    gReporterIsInstalled.store(isInstalled);
    gReporterProcess.store(process);
}

void MakeProcessDPIAware()
{
    // Looked up at run time, so a system without the module or the function just skips the call.
    HMODULE user32 = GetModuleHandleA("user32.dll");
    typedef BOOL (*SetProcessDPIAwareFunction)();
    if (FARPROC procedure = user32 != nullptr ? GetProcAddress(user32, "SetProcessDPIAware") : nullptr)
        reinterpret_cast<SetProcessDPIAwareFunction>(procedure)();
}

void DebugBreakIfRequested(int flags)
{
    if ((flags & 1) != 0 && HasARGV("dbgbreak"))
        raise(SIGTRAP);
}

// Version 6.1 gives 61 and 10.0 gives 100. The remainder keeps the minor part to one digit so that
// it cannot spill into the major part. 0 means the query failed or the platform is not NT.
int GetWindowsVersion()
{
    OSVERSIONINFOEXW version = {};
    if (!systeminfo::GetOSVersionInfo(version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return 0;
    return static_cast<int>(version.dwMajorVersion * 10 + version.dwMinorVersion % 10);
}

ATOM RegisterWindowClass(const WCHAR* className, WNDPROC windowProc, UINT style)
{
    WNDCLASSEXW windowClass = {};
    // RegisterClassExW uses this size to recognise the structure, so it must be set before the
    // call.
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = style;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = gInstance;
    windowClass.hIcon = LoadIconW(gInstance, MAKEINTRESOURCEW(kProgramIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    const ATOM atom = RegisterClassExW(&windowClass);
    if (atom == 0)
        printf_console("Failed to register window class %s: %s\n", WideToUtf8(className).c_str(), ErrorCodeToMessage(GetLastError()).c_str());
    return atom;
}

// Does nothing if either rectangle cannot be read. GetWindowRect works in screen coordinates, so
// the result suits a top-level window.
void CenterWindowOnParent(HWND window)
{
    HWND parent = GetParent(window);
    if (parent == nullptr)
        parent = GetDesktopWindow();
    RECT parentRect = {};
    RECT windowRect = {};
    if (!GetWindowRect(parent, &parentRect) || !GetWindowRect(window, &windowRect))
        return;
    const LONG width = windowRect.right - windowRect.left;
    const LONG height = windowRect.bottom - windowRect.top;
    // Half of the spare width goes on the left: a parent from 100 to 900 and a window 400 wide
    // give 100 + (800 - 400) / 2 = 300. A window wider than its parent sticks out on both sides.
    const LONG x = parentRect.left + (parentRect.right - parentRect.left - width) / 2;
    const LONG y = parentRect.top + (parentRect.bottom - parentRect.top - height) / 2;
    // The zero width and height are ignored because of SWP_NOSIZE; stacking order and activation
    // stay as they were.
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TolvaStr ErrorCodeToMessage(DWORD code)
{
    WCHAR text[1024];
    // System messages may contain inserts such as %1. No arguments are supplied for them, so they
    // must be left as they are.
    if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, 1024, nullptr) != 0)
        return WideToUtf8(text);
    char unknown[100];
    // The code is printed as a signed number: 0x80004005 appears as -2147467259.
    std::snprintf(unknown, sizeof(unknown), "Unknown error [%i]", static_cast<int>(code));
    return TolvaStr(unknown);
}

TolvaStr WideToUtf8(const WCHAR* text)
{
    const std::string converted = WideToUtf8String(text);
    return TolvaStr(converted.c_str(), converted.size());
}

std::u16string Utf8ToWide(const char* text)
{
    return Utf8ToWideString(text);
}

// Tries two library names in order. The globals are set only once both the library and its
// function are found, so a failed load leaves them as they were.
bool LoadXInput()
{
    HMODULE library = LoadLibraryA("xinput1_3.dll");
    if (library == nullptr)
    {
        printf_console("XInput1_3.dll not found. Trying XInput9_1_0.dll instead...\n");
        library = LoadLibraryA("xinput9_1_0.dll");
        if (library == nullptr)
        {
            printf_console("XInput9_1_0.dll not found either. XInput-based controllers will not have full functionality.\n");
            return false;
        }
    }
    FARPROC procedure = GetProcAddress(library, "XInputGetState");
    if (procedure == nullptr)
    {
        printf_console("XInputGetState not found in the XInput DLL.\n");
        // Gives back the reference taken by LoadLibraryA, since the handle is not kept on this
        // path.
        FreeLibrary(library);
        return false;
    }
    gXInputLibrary = library;
    gXInputGetState = reinterpret_cast<XInputGetStateFunction>(procedure);
    return true;
}

void UnloadXInput()
{
    // Cleared before the library is released, so the pointer does not outlast the code it points
    // to. Calling this with nothing loaded is harmless.
    gXInputGetState = nullptr;
    if (gXInputLibrary != nullptr)
        FreeLibrary(gXInputLibrary);
    gXInputLibrary = nullptr;
}

DWORD GetXInputState(DWORD userIndex, XINPUT_STATE* state)
{
    // The state is left unwritten when XInput is not loaded, so callers must check the result
    // before reading it.
    return gXInputGetState != nullptr ? gXInputGetState(userIndex, state) : ERROR_DEVICE_NOT_CONNECTED;
}

bool IsXInputDevicePath(const WCHAR* devicePath)
{
    // Null is treated as an empty path, which matches nothing. Only the two spellings below count;
    // "Ig_" does not.
    const std::u16string path = devicePath != nullptr ? devicePath : u"";
    return path.find(u"IG_") != std::u16string::npos || path.find(u"ig_") != std::u16string::npos;
}

// Bit n of the mask stands for user index n: with a mask of 5, indices 0 and 2 are skipped and
// only 1 and 3 are queried. The slot is written only when true is returned.
bool FindConnectedXInputSlot(DWORD takenMask, DWORD& slot)
{
    if (gXInputGetState == nullptr)
        return false;
    for (DWORD index = 0; index < 4; ++index)
    {
        if ((takenMask & (1u << index)) != 0)
            continue;
        XINPUT_STATE state = {};
        if (gXInputGetState(index, &state) == ERROR_SUCCESS)
        {
            slot = index;
            return true;
        }
    }
    return false;
}
} // namespace winutils

// Classes are looked up by name and instance together, so this must run with the same saved
// instance that RegisterWindowClass used.
BOOL UnregisterWindowClass(const WCHAR* className)
{
    return UnregisterClassW(className, winutils::GetInstanceHandle());
}
