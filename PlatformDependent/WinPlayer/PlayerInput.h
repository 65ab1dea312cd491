#pragma once

#include "External/Win32/WindowMessages.h"

// The player's side of the input layer: start-up and shutdown for the main window, and the input
// part of the main window procedure's default handling. Main thread only.

// Attaches the input layer to the window (creating it the first time), tells it the window mode,
// registers the window for touch input and sets the default cursor.
void    StartPlayerInput(HWND window);
void    StopPlayerInput();                       // frees the cursors and the input object
// While the player runs (and no splash shows) the message goes to the input layer, the GUI event
// queue and the cursor (which answers WM_SETCURSOR over the view with 1); then to the input method. True when one of them answered the message with result.
bool    HandlePlayerInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
