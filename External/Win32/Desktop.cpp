/*
 * Answers screen, mouse-trail, timer and desktop-name calls from SDL, the window layer and the
 * environment. The handles are the addresses of two static ints whose values are not read; the
 * calls that take a handle compare it by address and refuse others. Apart from the atomic trail
 * count nothing is stored, so the screen size and the desktop name are looked up on each call.
 */
#include "External/Win32/Desktop.h"

#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "External/Win32/Window.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
std::atomic<UINT> gMouseTrails{ 0 };
int gScreenContext = 0;
int gDesktop = 0;

// An empty result means that neither variable holds a non-empty value. With DISPLAY ":3" and
// session "12" the name is ":3-12"; without a session it is ":3".
std::u16string DesktopName()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0')
        display = std::getenv("WAYLAND_DISPLAY");
    if (display == nullptr || display[0] == '\0')
        return std::u16string();
    const char* session = std::getenv("XDG_SESSION_ID");
    std::string name = display;
    if (session != nullptr && session[0] != '\0')
        name += std::string("-") + session;
    return Utf8ToWideString(name);
}
} // namespace

HDC GetDC(HWND window)
{
    return window == nullptr ? reinterpret_cast<HDC>(&gScreenContext) : nullptr;
}

int ReleaseDC(HWND, HDC context)
{
    // There is nothing to free: the static context stays usable after its release.
    return context == reinterpret_cast<HDC>(&gScreenContext) ? 1 : 0;
}

int GetDeviceCaps(HDC context, int index)
{
    if (context != reinterpret_cast<HDC>(&gScreenContext))
        return 0;
    switch (index)
    {
        case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
        case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
        case BITSPIXEL: return 32;
        case PLANES: return 1;
        case LOGPIXELSX:
        case LOGPIXELSY:
        {
            float horizontal = 0.0f;
            float vertical = 0.0f;
            // SDL can answer only while its video part is initialised, and the query itself can
            // fail; both cases fall to 96. Adding 0.5 rounds to the nearest integer, so 95.7
            // becomes 96.
            if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDisplayDPI(0, nullptr, &horizontal, &vertical) == 0)
                return static_cast<int>((index == LOGPIXELSX ? horizontal : vertical) + 0.5f);
            return 96;
        }
        default: return 0;
    }
}

BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT)
{
    if (action == SPI_SETMOUSETRAILS)
    {
        gMouseTrails.store(uiParam);
        return TRUE;
    }
    // A GET without a target falls through to the invalid-parameter failure.
    if (action == SPI_GETMOUSETRAILS && pvParam != nullptr)
    {
        *static_cast<UINT*>(pvParam) = gMouseTrails.load();
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

MMRESULT timeBeginPeriod(UINT)
{
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT)
{
    return TIMERR_NOERROR;
}

HDESK GetThreadDesktop(DWORD)
{
    return reinterpret_cast<HDESK>(&gDesktop);
}

BOOL GetUserObjectInformationW(HANDLE object, int index, void* buffer, DWORD size, DWORD* needed)
{
    if (object != static_cast<HANDLE>(&gDesktop) || index != UOI_NAME)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string name = DesktopName();
    if (name.empty())
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // The terminator counts: ":3-12" has 5 units, so (5 + 1) * 2 = 12 bytes.
    const DWORD bytes = static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
    // Set before the size check, so that a caller can ask with no buffer, allocate and call again.
    if (needed != nullptr)
        *needed = bytes;
    if (buffer == nullptr || size < bytes)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), bytes);
    return TRUE;
}
