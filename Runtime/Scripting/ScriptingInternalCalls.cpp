#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

#include <cstddef>

namespace
{
struct InternalCall
{
    const char* name;
    const void* function;
};

const size_t kMaxInternalCalls = 4096;
// Filled by file-scope registrars before main, read once at the runtime's start.
InternalCall gInternalCalls[kMaxInternalCalls];
size_t gInternalCallCount = 0;
}

void scripting_add_internal_call(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}

void RegisterAllInternalCalls()
{
    for (size_t i = 0; i < gInternalCallCount; ++i)
        scripting_add_internal_call(gInternalCalls[i].name, gInternalCalls[i].function);
}

ScriptingInternalCallRegistrar::ScriptingInternalCallRegistrar(const char* name, const void* function)
{
    if (gInternalCallCount == kMaxInternalCalls)
    {
        ErrorString("Internal call registration failed: too many internal calls.");
        return;
    }
    gInternalCalls[gInternalCallCount++] = InternalCall{name, function};
}
