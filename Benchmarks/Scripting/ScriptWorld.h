#pragma once

// The scripting benchmarks' world, started once per program: the runtime, the object model and
// the scripting manager with the engine and benchmark assemblies. Exits when it cannot start.

#include "Runtime/Scripting/Backend/Mono/MonoTypes.h"

#include <benchmark/benchmark.h>

// The benchmark assembly's image.
MonoImage* StartBenchmarkScriptWorld();

// The benchmark assembly's class of that name in the namespace TolvaBenchmarks, its runtime script
// made on the first request; null when it is missing.
MonoClass* BenchmarkBehaviourClass(const char* name);

// Times the static method of the benchmark assembly's class that takes the run's count and
// answers it when it did its work; a run whose method is missing, throws or answers otherwise
// fails, with the message in the last case. Items: the count an iteration.
void RunPlainCountLoop(benchmark::State& state, const char* className, const char* method, const char* failure);
