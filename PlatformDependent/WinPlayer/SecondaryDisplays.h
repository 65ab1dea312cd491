#pragma once

#include "PlatformDependent/Win/GLContextWin.h"

#include <vector>

class GfxDevice;
struct GLDisplayWindowOperations;

// The legacy OpenGL device's windows on further displays: one record per display, each a
// full-screen popup window with its own context sharing the master's objects. Main thread only.

// As many closed records as there are displays (the device's start).
void    ResizeSecondaryDisplayTable();
std::vector<SecondaryDisplayWindow>& GetSecondaryDisplayTable();
// Opens a window of the display's size at its position, with a context, when the display is
// attached, not active yet and has no window; false when no context results (the window goes).
bool    OpenSecondaryDisplayWindow(int index);
// Makes the display's context current with the device's viewport at its size; false without a
// window or when the context cannot be made current.
bool    MakeSecondaryDisplayCurrent(GfxDevice& device, int index);
// Shows every open display's back buffer, then makes the main context current again; nothing
// while no display is open.
void    PresentSecondaryDisplays();
// Destroys every open display's window and context.
void    CloseSecondaryDisplays();
// These operations as the legacy OpenGL device takes them.
const GLDisplayWindowOperations& GetSecondaryDisplayOperations();
