#pragma once

// The player's pause state.
enum PlayerPause
{
    kPlayerRunning = 0,
    kPlayerPausing = 1,     // the message loop runs one more frame, then pauses
    kPlayerPaused = 2,
};
