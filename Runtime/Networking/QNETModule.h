#pragma once

// The transport module: its script bindings, and the process-wide transport that scripts start
// and stop (the module's cleanup stops it too, so its reactor thread ends with the player); while
// it runs it is the profiler's network statistics and each frame gives the high-level networking
// scripts their update (NetworkIdentityUpdate.h).

struct GlobalConfig;

// Starts the scripts' transport from the configuration (null: the defaults) unless it runs.
void StartScriptTransport(const GlobalConfig* config);
void StopScriptTransport();

extern "C" void RegisterModule_QNET();
