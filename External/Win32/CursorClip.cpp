#include "External/Win32/CursorClip.h"

#include "External/Win32/SDLEvents.h"
#include "External/Win32/Window.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <mutex>

namespace
{
std::atomic<int> gShowCount(0);
std::mutex gClipMutex;
bool gClipped = false;
RECT gClip = {};

// Holds the mouse in one SDL window's share of the clip (lParam: the clip, null for none).
BOOL ClipSDLWindow(HWND window, LPARAM lParam)
{
    SDL_Window* sdlWindow = GetSDLWindow(window);
    if (sdlWindow == nullptr)
        return TRUE;
    const RECT* clip = reinterpret_cast<const RECT*>(lParam);
    POINT origin = { 0, 0 };
    RECT client = {};
    ClientToScreen(window, &origin);
    GetClientRect(window, &client);
    const SDL_Rect view = { 0, 0, client.right, client.bottom };
    SDL_Rect inside = {};
    bool holds = false;
    if (clip != nullptr)
    {
        const SDL_Rect wanted = { clip->left - origin.x, clip->top - origin.y, clip->right - clip->left, clip->bottom - clip->top };
        holds = SDL_IntersectRect(&wanted, &view, &inside) == SDL_TRUE;
    }
    SDL_SetWindowMouseRect(sdlWindow, holds ? &inside : nullptr);
    SDL_SetWindowMouseGrab(sdlWindow, holds ? SDL_TRUE : SDL_FALSE);
    if (holds && inside.w == 1 && inside.h == 1)
        SDL_WarpMouseInWindow(sdlWindow, inside.x, inside.y);
    return TRUE;
}
}

int ShowCursor(BOOL show)
{
    const int count = show ? ++gShowCount : --gShowCount;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return count;
}

BOOL ClipCursor(const RECT* rect)
{
    {
        std::lock_guard<std::mutex> lock(gClipMutex);
        gClipped = rect != nullptr;
        if (rect != nullptr)
            gClip = *rect;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        EnumWindows(&ClipSDLWindow, reinterpret_cast<LPARAM>(rect));
    return TRUE;
}

BOOL GetClipCursor(RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> lock(gClipMutex);
    if (gClipped)
        *rect = gClip;
    else
    {
        rect->left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        rect->top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        rect->right = rect->left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        rect->bottom = rect->top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    }
    return TRUE;
}
