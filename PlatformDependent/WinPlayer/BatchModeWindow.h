#pragma once

#include "External/Win32/Win32Types.h"

// The hidden window of batch mode: the message loop and the quit handling need a window even
// when nothing is shown. Its procedure turns a close request into an orderly quit. Main thread.

struct BatchModeWindow
{
    HWND window;    // null once the window is destroyed
};

// Creates the window titled with the UTF-8 title; null with the reason appended to the error
// text. The class "Tolva.BatchModeWindow" is registered by the first window (after the shell
// version check) and shared by later ones.
BatchModeWindow* CreateBatchModeWindow(const char* title);
// Destroys the window when it still exists and frees the record; the last one unregisters the class.
void             DestroyBatchModeWindow(BatchModeWindow* record);
