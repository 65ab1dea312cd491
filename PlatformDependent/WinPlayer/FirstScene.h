#pragma once

// The first scene of the running player, and the start-up splash screen shown before it.
// Main thread only.

// A new empty bootstrap scene made active, then the headset's own start-up scene when it shows
// one (the first scene loading behind it), else build index 0 ("level0") loaded at once through
// the preload thread. When that scene cannot be read the failure is reported (log and standard
// error) and the player is asked to quit.
void StartFirstScene();
// Whether the first scene could not be loaded: the player then ends with exit code 1.
bool DidFirstSceneFail();
// Tells the game it runs: "OnApplicationPause" with the pause state and the focus as the screen
// manager has it; with an editor connected the game runs in the background from now on.
void NotifyPlayerStarted();
// With the splash shown (asked by the player settings, never in batch mode) the splash begins
// and the first scene waits for it; otherwise, and when the headset shows its own splash
// instead, the first scene starts now.
void StartSplashOrFirstScene(bool showSplash);
// The message loop's pass while the splash shows: draws it and, once it has shown long enough,
// starts the first scene; between its frames it waits for messages. False when no splash shows
// (the pass goes on to a frame).
bool UpdateSplashScreenPass();
