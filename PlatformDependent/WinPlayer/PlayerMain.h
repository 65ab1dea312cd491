#pragma once

// The player's entry: the whole life of the process from the command line to the exit code.
// Returns 0 after a normal shutdown or when "-single-instance" found another instance running,
// 1 when the player settings force a single instance and another one runs. Fatal start-up
// errors end the process with exit code 1 and the collected error text.
int PlayerWinMain(int argc, const char* const* argv, int showCommand);

// Reads the switches of the stored command line; false only when "-single-instance" finds
// another running instance.
bool ParsePlayerCommandLine();

// The run-time start-up before anything else: records the main thread, sets up the memory
// manager, the global event queue and the virtual file system, and runs the init/cleanup
// registry. At most once; PlayerCleanupRuntime undoes it in reverse.
void PlayerInitializeRuntime();
void PlayerCleanupRuntime();

// Hands the module manager every module the player is built with. The player calls it before the
// engine's start-up registers the classes (which loads the modules), unless something in the
// process loaded them already.
void ProvidePlayerModules();

// The line the player logs first: "Tolva Player <engine version>".
const char* GetPlayerVersionLine();
