/*
 * Keeps the one window that has the mouse capture, mirrors it to SDL and tells the window that
 * lost it.
 */
#include "External/Win32/MouseCapture.h"

#include "External/Win32/MessageQueue.h"

#include <SDL2/SDL.h>

namespace
{
HWND gCapture = nullptr;

void Change(HWND window)
{
    const HWND previous = gCapture;
    // Stored before the message is sent, so a handler that calls GetCapture sees the new window.
    gCapture = window;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_CaptureMouse(window != nullptr ? SDL_TRUE : SDL_FALSE);
    if (previous != nullptr && previous != window)
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
}
} // namespace

HWND SetCapture(HWND window)
{
    const HWND previous = gCapture;
    Change(window);
    return previous;
}

BOOL ReleaseCapture()
{
    Change(nullptr);
    return TRUE;
}

HWND GetCapture()
{
    return gCapture;
}
