#pragma once

// The development player's start-up check of the loaded assemblies (the engine's and the game's
// scripts): every internal call one declares has a native function. Each one without is named
// in the log and the error text, and the start-up ends with exit code 1; otherwise a script that
// reached it would fail far from the cause.
void CheckInternalCallsOrFail();
