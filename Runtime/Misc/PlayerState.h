#pragma once

// The small process-wide state of the player shell that start-up, the window procedures, the
// message loop and the player loop share, and the pause rules over it. Main thread only.

#include "External/Win32/Win32Types.h"
#include "Runtime/Misc/PlayerPause.h"

extern bool gBatchMode;         // "-batchmode": no visible window, the null device, no rendering
extern bool gPlayerRunning;     // start-up finished: window messages reach the input layer
extern bool gQuitRequested;     // the quit sequence completed (WM_QUIT posted or about to be)
extern bool gCleanedUp;         // the final cleanup ran
extern bool gSplashShowing;     // the start-up splash screen shows instead of frames
extern bool gWindowActive;      // the main window is the active window (true at start)
extern PlayerPause gPlayerPause; // changed only by SetPlayerPause and PlayerCleanup
extern HWND gMainWindow;        // the main window, or the batch-mode window; null without one

// The quit request of Application.Quit and of a headset: the message loop runs the quit
// sequence when it is set, and a script cancels a quit by clearing it while it handles
// "OnApplicationQuit".
bool GetShouldQuit();
void SetShouldQuit(bool quit);

// gPlayerPause, passed through the headset's pause mapping when it is not running.
PlayerPause GetPlayerPause();
// Moves to the pause state and returns the state in force. A request of the current state, or
// of pausing while paused, changes nothing; without build settings nothing changes and the answer
// is running; a headset may answer another state, which is then returned unchanged. Otherwise
// audio, time and the headset follow, resuming resets all input, and with notify the pause
// callbacks learn the new state when it is running or paused.
PlayerPause SetPlayerPause(PlayerPause state, bool notify);
// Audio is paused unless running; when running it stays paused while the host says so.
void UpdateAudioPause(PlayerPause state);
// The player settings' "runInBackground" (false without player settings).
bool GetRunInBackground();
// Application.runInBackground: stores the value (refused while a headset keeps the player
// running); switching it on while paused resumes at once.
void SetRunInBackground(bool value);
// Drops all pending and held input. The platform's input layer, which lives above the engine,
// installs its reset at start-up (null removes it); without one the input manager's axes are
// reset.
typedef bool (*InputResetFunction)();
void SetInputResetFunction(InputResetFunction reset);
InputResetFunction GetInputResetFunction();
void ResetAllInput();
// Back to the start values (the final cleanup and tests).
void ResetPlayerState();
