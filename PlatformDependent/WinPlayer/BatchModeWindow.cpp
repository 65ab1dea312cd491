/*
 * Creates and destroys the batch mode window and handles its messages. Creation takes a reference
 * on the shared window class, registering it when there is none, and hands a heap record to
 * CreateWindowExW; WM_CREATE stores the record's address in the window's extra bytes, where later
 * messages find it. A close request destroys the window only when the player agrees to quit, and
 * WM_DESTROY then empties the record and posts the quit message. The class atom and reference
 * count are plain globals without a lock, so calls must stay on one thread.
 */
#include "PlatformDependent/WinPlayer/BatchModeWindow.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Modules.h"
#include "External/Win32/Shell.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "PlatformDependent/WinPlayer/PlayerMessageLoop.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Player.h"

#include <new>

namespace
{
const WCHAR kBatchModeWindowClassName[] = u"Tolva.BatchModeWindow";

ATOM gClassAtom = 0;
// Counts records, not windows: a window destroyed by a close request keeps its reference until
// DestroyBatchModeWindow frees the record.
int gClassReferences = 0;

// Call it directly after the failure, before another system call can replace the thread's last
// error.
TolvaStr LastErrorText()
{
    return winutils::ErrorCodeToMessage(GetLastError());
}

// Loads the library just for this query and accepts major version 5 or higher. Each refusal
// appends its reason, and all paths after a successful load meet at the one FreeLibrary.
bool IsShellSupported()
{
    HMODULE shell = LoadLibraryW(u"shell32.dll");
    if (shell == nullptr)
    {
        winutils::AppendErrorText("Failed to load \"shell32.dll\": %s", LastErrorText().c_str());
        return false;
    }
    bool supported = false;
    DllGetVersionFunction getVersion = reinterpret_cast<DllGetVersionFunction>(GetProcAddress(shell, "DllGetVersion"));
    if (getVersion == nullptr)
        winutils::AppendErrorText("\"shell32.dll\" does not export \"DllGetVersion\" function: %s", LastErrorText().c_str());
    else
    {
        DLLVERSIONINFO version = {};
        // The callee reads the size to learn which layout it may fill, so it has to be set before
        // the call.
        version.cbSize = sizeof(version);
        const HRESULT result = getVersion(&version);
        if (result != S_OK)
            winutils::AppendErrorText("Failed to get \"shell32.dll\" version: 0x%.8x.", static_cast<unsigned>(result));
        else if (version.dwMajorVersion <= 4)
            winutils::AppendErrorText("Unsupported platform.");
        else
            supported = true;
    }
    FreeLibrary(shell);
    return supported;
}

LRESULT BatchModeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

bool AcquireWindowClass()
{
    // A failure below leaves the count at 0, so the next creation checks the shell and registers
    // again.
    if (gClassReferences == 0)
    {
        if (!IsShellSupported())
            return false;
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &BatchModeWindowProc;
        // The extra word holds the record's address: pointer-sized here.
        windowClass.cbWndExtra = sizeof(BatchModeWindow*);
        windowClass.hInstance = winutils::GetInstanceHandle();
        windowClass.lpszClassName = kBatchModeWindowClassName;
        gClassAtom = RegisterClassExW(&windowClass);
        if (gClassAtom == 0)
        {
            winutils::AppendErrorText("Failed to register batch mode window class: %s", LastErrorText().c_str());
            return false;
        }
    }
    ++gClassReferences;
    return true;
}

void ReleaseWindowClass()
{
    // With two references the first release leaves the class alone and the second unregisters it;
    // a release at zero does nothing.
    if (gClassReferences <= 0 || --gClassReferences > 0)
        return;
    if (!UnregisterClassW(MAKEINTATOM(gClassAtom), winutils::GetInstanceHandle()))
        printf_console("Failed to unregister batch mode window class: %s\n", LastErrorText().c_str());
    gClassAtom = 0;
}

// DestroyWindow sends WM_DESTROY before it returns, which nulls record.window, so calling this
// twice is harmless.
void DestroyWindowOf(BatchModeWindow& record)
{
    if (record.window != nullptr && !DestroyWindow(record.window))
        printf_console("Failed to destroy batch mode window: %s\n", LastErrorText().c_str());
}

// The record of a window created by CreateBatchModeWindow. A lost record while the system
// reports an error is fatal.
BatchModeWindow* RecordOf(HWND window)
{
    // GetWindowLongPtrW returns 0 both for an empty slot and on failure; clearing the last error
    // first tells the two apart.
    SetLastError(ERROR_SUCCESS);
    BatchModeWindow* record = reinterpret_cast<BatchModeWindow*>(GetWindowLongPtrW(window, 0));
    if (record == nullptr && GetLastError() != ERROR_SUCCESS)
    {
        PlayerQuit(true);
        winutils::ShowErrorTextAndExit("Invalid batch mode window handle.");
    }
    return record;
}

LRESULT BatchModeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_CREATE:
        {
            BatchModeWindow* record = static_cast<BatchModeWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            // The call returns the previous value, which is 0 for a new window, so only the last
            // error can show a failure.
            SetLastError(ERROR_SUCCESS);
            SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(record));
            if (GetLastError() != ERROR_SUCCESS)
            {
                winutils::AppendErrorText("Failed to initialize batch mode window: %s", LastErrorText().c_str());
                // Returning -1 makes CreateWindowExW give null, and CreateBatchModeWindow then
                // frees the record.
                return -1;
            }
            record->window = window;
            return 0;
        }
        case WM_CLOSE:
            if (BatchModeWindow* record = RecordOf(window))
            {
                // A refused quit leaves the window open. The message must not go on to
                // DefWindowProcW, which would destroy the window regardless.
                if (RequestPlayerQuit(false))
                    DestroyWindowOf(*record);
            }
            return 0;
        case WM_DESTROY:
            if (BatchModeWindow* record = RecordOf(window))
                record->window = nullptr;
            // Messages that still follow WM_DESTROY can no longer reach the record through the
            // window.
            SetWindowLongPtrW(window, 0, 0);
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}
}

BatchModeWindow* CreateBatchModeWindow(const char* title)
{
    if (!AcquireWindowClass())
    {
        winutils::AppendErrorText("Failed to create batch mode window.");
        return nullptr;
    }
    BatchModeWindow* record = new (std::nothrow) BatchModeWindow{nullptr};
    if (record == nullptr)
    {
        winutils::AppendErrorText("Failed to create batch mode window: Out of memory.");
        ReleaseWindowClass();
        return nullptr;
    }
    const std::u16string wideTitle = winutils::Utf8ToWide(title);
    // Without WS_VISIBLE the window stays hidden. The record travels as the last argument and
    // reaches WM_CREATE as lpCreateParams.
    if (CreateWindowExW(0, MAKEINTATOM(gClassAtom), wideTitle.c_str(), 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, nullptr, nullptr, winutils::GetInstanceHandle(), record) == nullptr)
    {
        winutils::AppendErrorText("Failed to create batch mode window: %s", LastErrorText().c_str());
        delete record;
        ReleaseWindowClass();
        return nullptr;
    }
    return record;
}

void DestroyBatchModeWindow(BatchModeWindow* record)
{
    if (record == nullptr)
        return;
    // The order matters: WM_DESTROY still writes to the record, so the window goes before it, and
    // the class can be unregistered only after its last window is gone.
    DestroyWindowOf(*record);
    delete record;
    ReleaseWindowClass();
}
