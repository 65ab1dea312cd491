/*
 * Opens, draws to, presents and closes OpenGL windows on further displays, through a table indexed
 * by display number; kOperations hands the functions to the device. The table must be sized before
 * a window can open, since an index without a record is refused. A record with a window counts as
 * open. Making a display current leaves its context current; presenting returns to the main one.
 */
#include "PlatformDependent/WinPlayer/SecondaryDisplays.h"

#include "External/Win32/SDLEvents.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengl/DisplayWindowsGL.h"
#include "Runtime/GfxDevice/opengl/GfxThreadOwnershipScope.h"

#include <algorithm>

namespace
{
// The class must be registered under this name before a window can be opened.
const WCHAR kPlayerWindowClassName[] = u"TolvaWndClass";

std::vector<SecondaryDisplayWindow> gSecondaryDisplays;

SecondaryDisplayWindow* FindRecord(int index)
{
    if (index < 0 || index >= static_cast<int>(gSecondaryDisplays.size()))
        return nullptr;
    return &gSecondaryDisplays[static_cast<size_t>(index)];
}

bool IsOpen(const SecondaryDisplayWindow& record)
{
    return record.window != nullptr;
}

// The initializer is positional, so the functions must keep the order of the struct's members.
const GLDisplayWindowOperations kOperations = { ResizeSecondaryDisplayTable, OpenSecondaryDisplayWindow, MakeSecondaryDisplayCurrent,
                                                PresentSecondaryDisplays, CloseSecondaryDisplays };
}

void ResizeSecondaryDisplayTable()
{
    // Overwrites all records without closing anything, so no window may be open here.
    gSecondaryDisplays.assign(static_cast<size_t>(GetDisplayCount()), SecondaryDisplayWindow());
}

std::vector<SecondaryDisplayWindow>& GetSecondaryDisplayTable()
{
    return gSecondaryDisplays;
}

bool OpenSecondaryDisplayWindow(int index)
{
    DisplayInfo* display = GetDisplayInfo(index);
    SecondaryDisplayWindow* record = FindRecord(index);
    // An existing window refuses a second opening even while display->active is still false.
    if (display == nullptr || record == nullptr || !display->valid || display->active || record->window != nullptr)
        return false;
    record->width = display->renderingWidth;
    record->height = display->renderingHeight;
    record->window = CreateWindowExW(0, kPlayerWindowClassName, u"Tolva Secondary Display", WS_POPUP | WS_VISIBLE,
                                     display->left, display->top, record->width, record->height, nullptr, nullptr,
                                     winutils::GetInstanceHandle(), nullptr);
    display->window = record->window;
    if (record->window != nullptr)
    {
        // The new context is made current on this thread: drawing goes on in the main one.
        GfxThreadOwnershipScope ownership;
        record->context = CreateGLContextForWindow(GetSDLWindow(record->window), 0);
        if (record->context != nullptr)
            ActivateMainGLContext();
    }
    // Both failures end here: without a window no context was tried, so it is still null. Clearing
    // both window handles lets a later call try again.
    if (record->context == nullptr)
    {
        if (record->window != nullptr)
            DestroyWindow(record->window);
        record->window = nullptr;
        display->window = nullptr;
        return false;
    }
    record->displayIndex = index;
    ShowWindow(record->window, SW_SHOWNORMAL);
    UpdateWindow(record->window);
    return true;
}

bool MakeSecondaryDisplayCurrent(GfxDevice& device, int index)
{
    const SecondaryDisplayWindow* record = FindRecord(index);
    if (record == nullptr || record->window == nullptr)
        return false;
    GfxThreadOwnershipScope ownership;
    const bool current = ActivateGLContext(record->context);
    // The viewport changes only once the context is current, so a failed switch leaves the
    // device's viewport as it was.
    if (current)
        device.SetViewport(RectInt(0, 0, record->width, record->height));
    return current;
}

void PresentSecondaryDisplays()
{
    // Without an open display the current context must stay, so the final switch to the main one
    // is skipped too.
    if (std::none_of(gSecondaryDisplays.begin(), gSecondaryDisplays.end(), IsOpen))
        return;
    GfxThreadOwnershipScope ownership;
    for (const SecondaryDisplayWindow& record : gSecondaryDisplays)
    {
        if (record.window != nullptr && ActivateGLContext(record.context))
            PresentGLContext(record.context);
    }
    ActivateMainGLContext();
}

void CloseSecondaryDisplays()
{
    CloseSecondaryDisplayWindows(gSecondaryDisplays);
}

const GLDisplayWindowOperations& GetSecondaryDisplayOperations()
{
    return kOperations;
}
