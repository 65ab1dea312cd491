#pragma once

// The scripting benchmarks' world, started once per program: the runtime, the object model and
// the scripting manager with the engine and benchmark assemblies. Exits when it cannot start.

#include "Runtime/Scripting/Backend/Mono/MonoTypes.h"

// The benchmark assembly's image.
MonoImage* StartBenchmarkScriptWorld();
