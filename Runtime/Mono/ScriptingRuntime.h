#pragma once

// Start and shutdown of the Mono runtime: one root domain per process, its search folders and
// configuration, the managed debugger's options, the engine's internal calls. The runtime cannot
// be started twice in one process.

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <vector>

// What the player connection says about script debugging: whether a debugger may attach, and
// the connection's local GUID that chooses the debugger's port.
struct ScriptDebuggingSettings
{
    bool     allowed;
    uint32_t localGuid;
};

// Initialises the player connection for the runtime's start and answers its debugging settings;
// given the debugging flag of the start-up.
typedef ScriptDebuggingSettings (*ScriptDebuggingProvider)(bool debuggingFlag);

// Installs the provider; null restores the default (allowed = the flag, GUID 0).
void SetScriptDebuggingProvider(ScriptDebuggingProvider provider);

// The debugger port of a local GUID: 56000 + GUID mod 1000.
unsigned GetScriptDebuggerPort(uint32_t localGuid);

// The runtime options of a start: the text of MONO_ARGUMENTS when it is set and not empty (null:
// unset); else, when debugging is allowed, the debugger agent listening on 127.0.0.1 at the
// GUID's port without waiting for a debugger; else empty.
TolvaStr BuildMonoRuntimeOptions(const char* monoArguments, const ScriptDebuggingSettings& debugging);

// Starts the runtime through the entry-point table (which must be filled): search folders and
// configuration, signal chaining, debugger options, arguments, the root domain "Tolva Root
// Domain", the main thread, the internal calls. False when the root domain cannot be created.
bool InitializeScriptingRuntime(const std::vector<TolvaStr>& searchFolders, const TolvaStr& configFolder, int argc,
                                const char* const* argv, bool debuggingFlag);

// Shuts the runtime down for the rest of the process: threads and runtime marked as shutting
// down, the platform assembly folders freed. The root domain stays until the process ends.
void CleanupScriptingRuntime();

// The search folders of the start, absolute, with "/" separators.
const std::vector<TolvaStr>& GetPlatformAssemblyFolders();
