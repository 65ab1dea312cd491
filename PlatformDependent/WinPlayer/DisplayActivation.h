#pragma once

// The displays as scripts reach them: further displays are activated for multi-display
// rendering, and the scripts learn the display list. Main thread only.

// Puts the main window into multi-display mode and activates the display: display 0 shows the
// main window; a further display takes the asked size (limited to its native one, 0 keeps it)
// and refresh rate and is active when the device activates its output. False for a display
// that does not exist or has no monitor, or when the window cannot enter multi-display mode.
bool    ActivateDisplay(int index, int width, int height, int refreshRate);
// Hands the scripts the display indices 0 .. count - 1, at least display 0 ("Display.
// RecreateDisplayList" of the engine's managed assembly); nothing while that method is not loaded.
void    NotifyDisplaysChanged();
