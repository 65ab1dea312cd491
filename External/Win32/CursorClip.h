#pragma once

#include "External/Win32/Win32Types.h"

// The cursor's show counter and its confinement rectangle. The cursor is shown while the
// counter is 0 or more; SDL's cursor follows it while SDL video runs.

// Adds 1 (show) or takes 1 (hide) from the counter; returns the new value.
int     ShowCursor(BOOL show);
// Confines the cursor to a screen rectangle (null: anywhere). A single point locks it. While SDL
// video runs, every SDL window the rectangle meets grabs the mouse and confines it to the part
// of its client area inside the rectangle; a single point also moves SDL's mouse there. The
// other SDL windows let the mouse go.
BOOL    ClipCursor(const RECT* rect);
// The confinement, or the virtual screen when there is none.
BOOL    GetClipCursor(RECT* rect);
