#pragma once

// The scripting benchmarks' world, started once per program: the runtime, the object model and
// the scripting manager with the engine and benchmark assemblies. Exits when it cannot start.

#include "Runtime/Scripting/Backend/Mono/MonoTypes.h"

// The benchmark assembly's image.
MonoImage* StartBenchmarkScriptWorld();

// The benchmark assembly's class of that name in the namespace TolvaBenchmarks, its runtime script
// made on the first request; null when it is missing.
MonoClass* BenchmarkBehaviourClass(const char* name);
