#pragma once

#include "External/Win32/Win32Types.h"

// The terminal's interrupt and the system's termination request (SIGINT, SIGTERM, SIGHUP) close
// the player as closing its window does: the quit runs in order, and a script may cancel it.

// Blocks the signals in the calling thread, before it starts any other, so that every thread
// inherits the mask and the watcher takes them; installs a handler that keeps for the watcher
// those a thread lets through meanwhile (a thread held suspended by the scripting runtime's
// collector does), so that no signal ends the process or is lost. A signal the process inherited
// as ignored stays ignored. The player's executable calls it while it loads, before any static
// initialiser can start a thread; later calls change nothing.
void BlockCloseRequestSignals();
// Starts the thread that waits for the signals and posts WM_CLOSE to the window for each.
void StartCloseRequestWatcher(HWND window);
// Stops and joins it; nothing when it does not run.
void StopCloseRequestWatcher();
