#include "External/Win32/CursorClip.h"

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
    std::lock_guard<std::mutex> lock(gClipMutex);
    gClipped = rect != nullptr;
    if (rect != nullptr)
        gClip = *rect;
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
