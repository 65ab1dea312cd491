#pragma once

// The process-wide table of Mono entry points: one function pointer per entry point, named after
// it. The loader fills it by name from the runtime library it loads, once at start-up, and clears
// it at shutdown; every caller of the runtime reads it without a lock. The pointers have hidden
// visibility so that a runtime library loaded into the process never binds its own symbols to
// them.

#include "Runtime/Scripting/Backend/Mono/MonoTypes.h"

#include <atomic>
#include <cstddef>

#define MONO_FUNCTION(result, name, params) extern result(*name) params __attribute__((visibility("hidden")));
#include "Runtime/Scripting/Backend/Mono/MonoFunctionList.h"
#define MONO_FUNCTION(result, name, params) extern result(*name) params __attribute__((visibility("hidden")));
#include "Runtime/Scripting/Backend/Mono/MonoExtraFunctionList.h"

// The number of entry points in the table (the designed ones, then the extra ones).
size_t GetMonoFunctionCount();
// The name of entry point i, in resolving order.
const char* GetMonoFunctionName(size_t index);

// Receives the name of an entry point the library does not export.
typedef void (*MonoMissingFunctionReport)(const char* name);
// Looks every entry point up in the library handle (dlsym), in list order, reporting each missing
// one and going on with the next; true when all were found. Found pointers stay set either way.
bool ResolveMonoFunctions(void* libraryHandle, MonoMissingFunctionReport report);
// Sets every pointer to null.
void ClearMonoFunctions();
// True when every pointer is set.
bool AreMonoFunctionsResolved();
// Changes every time the table is resolved or cleared: what was derived from the runtime before
// belongs to another runtime afterwards. Starts at 1, so that zeroed records match no generation.
extern std::atomic<unsigned> gMonoFunctionsGeneration __attribute__((visibility("hidden")));
inline unsigned GetMonoFunctionsGeneration()
{
    return gMonoFunctionsGeneration.load(std::memory_order_relaxed);
}
