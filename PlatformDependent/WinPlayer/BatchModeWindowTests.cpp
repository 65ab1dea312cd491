/*
 * Creates and destroys batch mode windows and checks the shared class, the record and the
 * collected error text. Class presence is found by trying to register the same name, and the
 * shell's version is changed by registering another resolver for shell32.dll. Each test has to
 * destroy its records, since a leftover reference would keep the class registered for tests that
 * follow in the process.
 */
#include "PlatformDependent/WinPlayer/BatchModeWindow.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Modules.h"
#include "External/Win32/Shell.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/WinUtils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const WCHAR kClassName[] = u"Tolva.BatchModeWindow";

// A probe that registers proves the class was absent and is removed at once, so the check leaves
// nothing behind.
bool IsClassRegistered()
{
    WNDCLASSEXW probe = {};
    probe.cbSize = sizeof(probe);
    probe.lpfnWndProc = &DefWindowProcW;
    probe.hInstance = winutils::GetInstanceHandle();
    probe.lpszClassName = kClassName;
    if (RegisterClassExW(&probe) != 0)
    {
        UnregisterClassW(kClassName, winutils::GetInstanceHandle());
        return false;
    }
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HRESULT OldShellVersion(DLLVERSIONINFO* info)
{
    // The highest major version that is still refused.
    info->dwMajorVersion = 4;
    return S_OK;
}

FARPROC ResolveOldShell(const char* name)
{
    return std::strcmp(name, "DllGetVersion") == 0 ? reinterpret_cast<FARPROC>(&OldShellVersion) : nullptr;
}

FARPROC ResolveShell(const char* name)
{
    return std::strcmp(name, "DllGetVersion") == 0 ? reinterpret_cast<FARPROC>(&DllGetVersion) : nullptr;
}
}

TEST(BatchModeWindow, WindowsShareOneClassThatTheLastDestroyUnregisters)
{
    BatchModeWindow* first = CreateBatchModeWindow("Game");
    BatchModeWindow* second = CreateBatchModeWindow("Game");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(IsWindow(first->window));
    EXPECT_FALSE(IsWindowVisible(first->window));
    WCHAR title[16] = {};
    GetWindowTextW(second->window, title, 16);
    EXPECT_EQ(std::u16string(u"Game"), title);

    DestroyBatchModeWindow(first);
    EXPECT_TRUE(IsClassRegistered()) << "the second window still holds the class";
    DestroyBatchModeWindow(second);
    EXPECT_FALSE(IsClassRegistered());
}

TEST(BatchModeWindow, AWindowDestroyedBeforeItsRecordLeavesTheRecordEmpty)
{
    BatchModeWindow* record = CreateBatchModeWindow("Game");
    ASSERT_NE(nullptr, record);
    // Kept aside because destroying the window nulls the record's handle.
    HWND window = record->window;
    DestroyWindow(window);
    EXPECT_EQ(nullptr, record->window);
    EXPECT_FALSE(IsWindow(window));
    // Skips the window, which is gone, but still drops the class reference.
    DestroyBatchModeWindow(record);
    EXPECT_FALSE(IsClassRegistered());
}

TEST(BatchModeWindow, AnOldShellRefusesTheWindowWithTheReason)
{
    RegisterModule("shell32.dll", &ResolveOldShell);
    EXPECT_EQ(nullptr, CreateBatchModeWindow("Game"));
    // Restored before the checks, so that later creations succeed even if one of them fails.
    RegisterModule("shell32.dll", &ResolveShell);
    const TolvaStr errors = winutils::GetErrorText();
    // Searched rather than compared whole, as earlier errors may precede it; the shell's reason
    // comes before the line of the creation itself.
    EXPECT_NE(TolvaStr::npos, errors.find("Unsupported platform.\r\nFailed to create batch mode window.")) << errors;
    EXPECT_FALSE(IsClassRegistered());

    BatchModeWindow* record = CreateBatchModeWindow("Game");
    EXPECT_NE(nullptr, record) << "the next creation checks the shell again";
    DestroyBatchModeWindow(record);
}
