#include "PlatformDependent/WinPlayer/PlayerMessageLoop.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/SingleAppInstance.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerState.h"

namespace
{
const WCHAR kPlayerWindowClassName[] = u"TolvaWndClass";

SingleAppInstance* gSingleInstanceGuard = nullptr;

bool IsOpenGLRenderer()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return false;
    const GfxDeviceRenderer renderer = device->GetRenderer();
    return renderer == kGfxRendererOpenGL || renderer == kGfxRendererOpenGLCore ||
           renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x;
}

// Runs the quit sequence; true (and gQuitRequested set) on success, false with the player
// running again when a script cancelled it (never when forced).
bool TryPlayerCleanup(bool forced)
{
    gPlayerRunning = false;
    if (!PlayerCleanup(forced))
    {
        gPlayerRunning = true;
        return false;
    }
    gQuitRequested = true;
    return true;
}

void OnDeactivate()
{
    if (gWindowActive && !gQuitRequested && !GetRunInBackground())
        SetPlayerPause(kPlayerPausing, true);
    gWindowActive = false;
}

void OnActivate(HWND window)
{
    if (!gWindowActive)
    {
        SetPlayerPause(kPlayerRunning, true);
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    gWindowActive = true;
}

// The last frame again while paused: the device shows what it has.
void RepaintWhilePaused()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    device->BeginFrame();
    device->EndFrame();
    device->PresentFrame();
}
}

void SetPlayerSingleInstanceGuard(SingleAppInstance* guard)
{
    gSingleInstanceGuard = guard;
}

LRESULT PlayerMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (gSingleInstanceGuard != nullptr)
    {
        if (UINT answer = gSingleInstanceGuard->AnswerIdentityMessage(message, wParam, lParam))
            return answer;
    }

    switch (message)
    {
        case WM_DESTROY:
            gQuitRequested = true;
            gPlayerRunning = false;
            PostQuitMessage(0);
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE)
                OnDeactivate();
            else
                OnActivate(window);
            break;
        case WM_PAINT:
            if (gPlayerRunning && GetPlayerPause() == kPlayerPaused && !gSplashShowing)
                RepaintWhilePaused();
            ValidateRect(window, nullptr);
            return 0;
        case WM_CLOSE:
            if (RequestPlayerQuit(false))
            {
                if (IsOpenGLRenderer())
                    PlayerFinalCleanup();
                DestroyWindow(window);
                UnregisterWindowClass(kPlayerWindowClassName);
                if (window == gMainWindow)
                    gMainWindow = nullptr;
            }
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_WINDOWPOSCHANGING:
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_KEYMENU)
                return 0;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RequestPlayerQuit(bool postQuitMessage)
{
    if (gCleanedUp || gQuitRequested)
        return true;
    if (!TryPlayerCleanup(false))
        return false;
    if (postQuitMessage)
        PostQuitMessage(0);
    return true;
}

void PlayerFinalCleanup()
{
    if (gCleanedUp)
        return;
    // The loop has ended: a script can no longer keep the player alive, and the scripting
    // runtime must be shut down before its library is released.
    if (!gQuitRequested)
        TryPlayerCleanup(true);
    DestroyGfxDevice();
    gCleanedUp = true;
    gPlayerRunning = false;
}

void PlayerMainLoop()
{
    MSG msg = {};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    msg.message = 0;
    while (msg.message != WM_QUIT)
    {
        const bool runFrames = gWindowActive || (!gQuitRequested && GetRunInBackground()) ||
                               GetPlayerPause() == kPlayerPausing;
        const BOOL taken = runFrames ? PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) : GetMessageA(&msg, nullptr, 0, 0);
        if (msg.message == WM_QUIT)
            break;
        if (taken != 0)
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (gQuitRequested)
            continue;

        VRMainLoopProcess();
        if (GetShouldQuit())
        {
            if (gCleanedUp || gQuitRequested)
                continue;
            if (TryPlayerCleanup(false))
            {
                PostQuitMessage(0);
                continue;
            }
        }

        const PlayerPause pause = GetPlayerPause();
        if (pause == kPlayerPaused)
            continue;
        if (pause == kPlayerPausing)
            SetPlayerPause(kPlayerPaused, true);
        PlayerLoop(gBatchMode, true, nullptr);
    }
}
