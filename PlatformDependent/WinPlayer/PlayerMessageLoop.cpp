#include "PlatformDependent/WinPlayer/PlayerMessageLoop.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/SingleAppInstance.h"
#include "PlatformDependent/Win/Input/InputLayer.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "PlatformDependent/WinPlayer/FirstScene.h"
#include "PlatformDependent/WinPlayer/PlayerEditorConnection.h"
#include "PlatformDependent/WinPlayer/PlayerInput.h"
#include "PlatformDependent/WinPlayer/ScreenManagerWin.h"
#include "Runtime/BaseClasses/AllGameObjectsMessage.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/SkyboxGeometry.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Misc/SplashScreen.h"
#include "Runtime/Profiler/FrameDebugger.h"
#include "Runtime/Profiler/Statistics/FrameDebuggerRemote.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/StringConversion.h"

namespace
{
const WCHAR kPlayerWindowClassName[] = u"TolvaWndClass";
const LONG kMinimumWindowSize = 128;

SingleAppInstance* gSingleInstanceGuard = nullptr;
bool gResizeFromWindow = false;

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

void OnDeactivate(HWND window)
{
    const PlayerSettings* settings = GetPlayerSettings();
    const bool visibleInBackground = settings != nullptr && settings->GetVisibleInBackground();
    ScreenManager* screen = GetScreenManagerPtr();
    if (gWindowActive && !gQuitRequested)
    {
        if (screen != nullptr)
            screen->SetAllowCursorLock(false);
        if (!GetRunInBackground())
            SetPlayerPause(kPlayerPausing, true);
    }
    if (screen != nullptr && screen->IsFullscreen() && !visibleInBackground)
        ShowWindow(window, SW_MINIMIZE);
    SetPlayerFocus(false);
    gWindowActive = false;
}

void OnActivate(HWND window)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (!gWindowActive && screen != nullptr)
    {
        SetPlayerPause(kPlayerRunning, true);
        screen->SetAllowCursorLock(true);
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    gWindowActive = true;
}

// The last frame again while paused: the device shows what it has, with display 0's GUI.
void RepaintWhilePaused()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    device->BeginFrame();
    if (device->IsValidState() && gPlayerLoopCallbacks.IMGUIRepaint != nullptr)
        gPlayerLoopCallbacks.IMGUIRepaint(0);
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
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED)
                HandleWindowResize(window, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE)
            {
                OnDeactivate(window);
                DeactivateInput();
            }
            else
            {
                OnActivate(window);
                if (HIWORD(wParam) == 0)
                {
                    ActivateInput();
                    SetPlayerFocus(true);
                }
            }
            break;
        case WM_PAINT:
            if (gPlayerRunning && GetPlayerPause() == kPlayerPaused)
            {
                if (gSplashShowing)
                    DrawSplashScreen();
                else
                    RepaintWhilePaused();
            }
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
        case WM_GETMINMAXINFO:
        {
            if (MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam))
            {
                info->ptMinTrackSize.x = kMinimumWindowSize;
                info->ptMinTrackSize.y = kMinimumWindowSize;
            }
            break;
        }
        case WM_WINDOWPOSCHANGING:
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_RETURN && (lParam & (1 << 30)) == 0)
            {
                const PlayerSettings* settings = GetPlayerSettings();
                ScreenManager* screen = GetScreenManagerPtr();
                if (settings != nullptr && settings->GetAllowFullscreenSwitch() && screen != nullptr)
                {
                    screen->SetFullscreenImmediate(!screen->IsFullscreen());
                    return 0;
                }
            }
            break;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0)
            {
                case SC_KEYMENU:
                    return 0;
                case SC_SCREENSAVE:
                case SC_MONITORPOWER:
                    if (GetScreenManagerPtr() != nullptr && GetScreenManager().GetSleepTimeout() == -1)
                        return 0;
                    break;
                default:
                    break;
            }
            break;
        case WM_EXITSIZEMOVE:
        {
            RECT client = {};
            GetClientRect(window, &client);
            HandleWindowResize(window, client.right - client.left, client.bottom - client.top);
            if (ScreenManager* screen = GetScreenManagerPtr())
                screen->SetCursorLockMode(screen->GetCursorLockMode());
            break;
        }
        default:
            break;
    }
    LRESULT result = 0;
    if (HandlePlayerInputMessage(window, message, wParam, lParam, result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

void HandleWindowResize(HWND window, int width, int height)
{
    ScreenManagerWin* screen = GetScreenManagerWinPtr();
    if (screen == nullptr || screen->GetWindow() != window)
        return;
    if (!screen->IsFullscreen() && width == screen->GetWidth() && height == screen->GetHeight())
        return;
    const bool previous = gResizeFromWindow;
    gResizeFromWindow = true;
    screen->ResizeWindowed(width, height);
    gResizeFromWindow = previous;
}

bool IsResizeFromWindow()
{
    return gResizeFromWindow;
}

void UpdateCursorInsideWindow()
{
    ScreenManagerWin* screen = GetScreenManagerWinPtr();
    if (screen == nullptr)
        return;
    POINT point = {};
    bool inside = false;
    if (GetCursorPos(&point) && screen->GetWindow() != nullptr && WindowFromPoint(point) == screen->GetWindow())
    {
        if (screen->IsFullscreen())
        {
            const RectInt area = screen->GetSelectedMonitorRect();
            inside = area.x <= point.x && point.x < area.x + screen->GetWindowWidth()
                  && area.y <= point.y && point.y < area.y + screen->GetWindowHeight();
        }
        else if (ScreenToClient(screen->GetWindow(), &point))
            inside = 0 <= point.x && point.x < screen->GetWidth() && 0 <= point.y && point.y < screen->GetHeight();
    }
    screen->SetCursorInsideView(inside);
}

void SetPlayerFocus(bool focused)
{
    const BuildSettings* build = GetBuildSettings();
    if (build == nullptr)
        return;
    if (!focused)
        ResetInput();
    // Content made by engines up to 2.6.1f3 has no focus message.
    static const uint32_t kLastVersionWithoutFocusMessage = VersionStringToNumber("2.6.1f3");
    if (build->m_NumericVersion > kLastVersionWithoutFocusMessage)
        SendBoolToAllGameObjects(kPlayerFocus, focused);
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
    // The sky's static buffers belong to the device and go before it.
    ReleaseSkyboxGeometry();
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
            DispatchPlayerMessage(msg);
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

        // While the frame debugger holds the frame, the frozen frame is drawn again in place of
        // a new one.
        if (FrameDebugger::IsEnabled())
        {
            FrameDebuggerRemote::PlayerLoop();
            continue;
        }
        PollPlayerEditorConnection();
        if (UpdateSplashScreenPass())
            continue;
        const PlayerPause pause = GetPlayerPause();
        if (pause == kPlayerPaused)
            continue;
        if (pause == kPlayerPausing)
            SetPlayerPause(kPlayerPaused, true);
        UpdateInput();
        PlayerLoop(gBatchMode, true, nullptr);
        EndInputFrame();
    }
}
