/*
 * Ties the main window to the input layer and routes its messages. The screen is installed before
 * input is attached or created, and withdrawn only after input has shut down; messages are handled
 * in between.
 */
#include "PlatformDependent/WinPlayer/PlayerInput.h"

#include "PlatformDependent/Win/Input/CursorManager.h"
#include "PlatformDependent/Win/Input/ImeMessages.h"
#include "PlatformDependent/Win/Input/InputLayer.h"
#include "PlatformDependent/Win/Input/InputScreen.h"
#include "PlatformDependent/Win/Input/WindowInputEvents.h"
#include "PlatformDependent/WinPlayer/PlayerInputScreen.h"
#include "Runtime/Misc/PlayerState.h"

void StartPlayerInput(HWND window)
{
    InputScreen& screen = GetPlayerInputScreen();
    SetInputScreen(&screen);
    if (IsInputInitialized())
        AttachInputToWindow(window);
    else
        InitializeInput(window);
    SetInputWindowMode(window, screen.IsFullscreen());
    RegisterTouchInput(window);
    // The player settings name no default cursor here: the system arrow.
    SetDefaultCursor(nullptr, Vector2f(0.0f, 0.0f));
}

void StopPlayerInput()
{
    CleanupCursors();
    ShutdownInput();
    SetInputScreen(nullptr);
}

bool HandlePlayerInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Otherwise the message goes to the input method alone.
    if (gPlayerRunning && !gSplashShowing)
    {
        bool handled = false;
        result = InputProcessMessage(window, message, wParam, lParam, handled);
        // Queued before handled is looked at, so the GUI also gets messages the input layer has
        // answered.
        QueueWindowInputEvent(window, message, wParam, lParam);
        if (HandleCursorMessage(message))
        {
            // Replaces the input layer's result, so the cursor's answer wins.
            result = 1;
            return true;
        }
        if (handled)
            return true;
    }
    return HandleImeMessage(window, message, wParam, lParam, result);
}
