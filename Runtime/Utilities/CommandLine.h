#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <vector>

// The process's command line, stored once at start-up and queried by switch name. Switches are
// written with a leading "-" and matched without regard to ASCII case; a switch's values are the
// arguments after it up to the next one beginning with "-".

// Stores the arguments (not copied: they must live for the process) and sets batch mode,
// automated mode, the native-test flag and the log's stack-trace type from them.
void SetupArgv(int argc, const char* const* argv);
// True when some argument, entry 0 included, is "-" followed by name.
bool HasARGV(const TolvaStr& name);
// The values after the first "-name", up to the next argument beginning with "-".
std::vector<TolvaStr> GetValuesForARGV(const TolvaStr& name);
// The first value of GetValuesForARGV, or "".
TolvaStr GetFirstValueForARGV(const TolvaStr& name);

bool IsBatchmode();           // "-batchmode" was given
bool IsInteractiveSession();  // neither "-batchmode" nor "-automated" was given
bool IsRunningNativeTests();  // "-runNativeTests" was given

// Prints every argument through printf_console, one per line.
void PrintArguments();
