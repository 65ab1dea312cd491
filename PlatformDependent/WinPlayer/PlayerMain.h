#pragma once

#include <cstdio>

// Runs the player with the process arguments and returns the process exit code.
// Messages go to `out`. Only batch mode (-batchmode) runs to completion so far.
int PlayerMain(int argc, const char* const* argv, std::FILE* out);

// The run-time start-up that comes before PlayerMain: records the main thread, sets up the
// memory manager's allocators and thread hooks, and runs the init/cleanup registry.
void PlayerRuntimeInitialize();

// The run-time clean-up at the end of the process: the registry's cleanups in reverse, the
// memory manager's final maintenance and its clean-up, last.
void PlayerRuntimeCleanup();

// The line the player prints first: "Tolva Player <engine version>".
const char* GetPlayerVersionLine();
