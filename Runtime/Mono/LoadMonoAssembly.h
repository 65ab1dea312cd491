#pragma once

// Loads one managed assembly file into the current domain, with its debug symbols ("<path>.mdb")
// when they exist beside it.

#include "Runtime/Utilities/TolvaString.h"

typedef struct _MonoAssembly MonoAssembly;

// The loaded assembly; null when the file cannot be read (no message) or the runtime refuses it
// ("Failed loading assembly ..." on the console).
MonoAssembly* LoadMonoAssembly(const TolvaStr& path);
