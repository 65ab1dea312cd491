#pragma once

#include "External/Win32/WindowMessages.h"

// Input-method messages of the main window: the composition text goes to the input manager, the
// committed text becomes typed characters (and GUI key events), a click commits a composition in
// progress, the IME's candidate window stays out of a full-screen game, and the IME learns where
// the game's text cursor is. Main thread only.

// True when the message was handled; result is then what the window procedure returns.
bool    HandleImeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
