#pragma once

// The system graphics libraries of the software runtime. They are linked into the player, never
// loaded from a file: a name selects one of the known system libraries (nothing else is ever
// searched for, in no folder), and an entry point comes from its export table. The simulated
// machine decides which libraries and entry points exist (SoftwareMachine.h).

#include "External/Win32/Win32Types.h"

// The known library of that name ("dxgi.dll", "d3d11.dll", "d3d9.dll"), or null when the machine
// lacks it or no system library has that name.
HMODULE LoadSystemLibrary(const char* name);
// The entry point of a library from LoadSystemLibrary; null when it has none of that name.
FARPROC GetSystemProcAddress(HMODULE library, const char* name);
