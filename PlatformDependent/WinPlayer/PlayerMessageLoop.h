#pragma once

#include "External/Win32/WindowMessages.h"

class SingleAppInstance;

// The running player's window side: the main window's procedure, the message loop that runs one
// player-loop frame per pass, and the quit paths. Main thread only.

// The procedure of the class "TolvaWndClass".
LRESULT PlayerMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs until WM_QUIT: one frame per pass while the window is active (or the player runs in the
// background, or is pausing), else waits for the next message.
void    PlayerMainLoop();
// A change of the player's focus, with build settings loaded: losing it resets all input, and
// content newer than 2.6.1f3 hears "OnApplicationFocus".
void    SetPlayerFocus(bool focused);
// Runs the quit sequence unless it ran: false when a script cancelled it (the player runs on).
// Posts WM_QUIT after a successful quit when asked.
bool    RequestPlayerQuit(bool postQuitMessage);
// Once: the quit sequence when it has not run (forced: no script can cancel it now), then the
// graphics device is deleted and gCleanedUp set.
void    PlayerFinalCleanup();
// A new client size of a window: handed to the screen manager's windowed resize when the
// window is the screen manager's and the size is new (or the screen is full screen).
void    HandleWindowResize(HWND window, int width, int height);
// True while HandleWindowResize hands a size to the screen manager (a user resize, not its own).
bool    IsResizeFromWindow();
// The player loop's per-frame test of whether the cursor is over the rendered view: the full-
// screen rectangle in full screen, the client area at the rendering size in a window.
void    UpdateCursorInsideWindow();
// The single-instance guard whose identity message the procedure answers first; null for none.
void    SetPlayerSingleInstanceGuard(SingleAppInstance* guard);
