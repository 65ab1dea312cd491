/*
 * Turns the resizable setting and the command line into the main window's creation values, and
 * adapts the first show command to them. Both public functions read "durivivid", so a window made
 * hidden is not shown by that command. The parent switch is handled last and replaces the styles
 * chosen before it.
 */
#include "PlatformDependent/WinPlayer/MainWindowStyle.h"

#include "External/Win32/Window.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"

#include <cstdlib>

namespace
{
HWND ParentFromCommandLine()
{
    const TolvaStr value = GetFirstValueForARGV("parentHWND");
    // Base 0 lets the prefix choose: "10" gives 10, "0x10" gives 16, "010" gives 8. Text without a
    // leading number gives 0.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(value.c_str(), nullptr, 0)));
}
}

MainWindowCreation ChooseMainWindowCreation(bool resizable)
{
    MainWindowCreation creation;
    creation.style = resizable ? WS_OVERLAPPEDWINDOW : (WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX));
    if (HasARGV("durivivid"))
    {
        creation.style &= ~WS_VISIBLE;
        creation.exStyle = WS_EX_NOACTIVATE;
    }
    if (!HasARGV("parentHWND"))
        return creation;

    const HWND parent = ParentFromCommandLine();
    if (parent != nullptr && !IsWindow(parent))
    {
        ErrorString("-parentHWND names no window of this process (the window layer reaches only its own windows): "
                    "the window is made without a parent");
        return creation;
    }
    // Replaces the "durivivid" styles too: with both switches the child is created visible and
    // without WS_EX_NOACTIVATE.
    creation.style = WS_CHILD | WS_VISIBLE;
    creation.exStyle = 0;
    if (parent == nullptr)
    {
        ErrorString("A valid value has to be passed to -parentHWND");
        return creation;
    }
    RECT client = {};
    GetClientRect(parent, &client);
    creation.parent = parent;
    creation.fillsParent = true;
    creation.width = client.right - client.left;
    creation.height = client.bottom - client.top;
    return creation;
}

int MainWindowShowCommand(int showCommand)
{
    if (!HasARGV("durivivid"))
        return showCommand;
    return (showCommand & ~SWF_SHOWASGIVEN) | SWF_KEEPVISIBILITY;
}
