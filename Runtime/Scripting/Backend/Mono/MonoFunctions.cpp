/*
 * Defines the entry-point pointers and a table of their names and addresses, both expanded from
 * the same two lists, so that resolving, clearing and checking are plain loops. Resolving and
 * clearing each advance a generation number, by which results cached from earlier pointers are
 * recognised as stale.
 */
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

#include <dlfcn.h>

#include <atomic>

#define MONO_FUNCTION(result, name, params) result(*name) params = nullptr;
#include "Runtime/Scripting/Backend/Mono/MonoFunctionList.h"
// Defined anew for each include, since the extra list ends by undefining the macro.
#define MONO_FUNCTION(result, name, params) result(*name) params = nullptr;
#include "Runtime/Scripting/Backend/Mono/MonoExtraFunctionList.h"

namespace
{
struct MonoFunctionSlot
{
    const char* name;
    void**      pointer;
};

// The spelling in the list is also the symbol name given to dlsym, so it must match the library's
// export exactly. Taking each pointer's address as void** lets one loop fill pointers of different
// function types.
#define MONO_FUNCTION(result, name, params) {#name, reinterpret_cast<void**>(&name)},
const MonoFunctionSlot kMonoFunctionSlots[] = {
#include "Runtime/Scripting/Backend/Mono/MonoFunctionList.h"
#define MONO_FUNCTION(result, name, params) {#name, reinterpret_cast<void**>(&name)},
#include "Runtime/Scripting/Backend/Mono/MonoExtraFunctionList.h"
};

const size_t kMonoFunctionCount = sizeof(kMonoFunctionSlots) / sizeof(kMonoFunctionSlots[0]);
}

std::atomic<unsigned> gMonoFunctionsGeneration{1};

size_t GetMonoFunctionCount()
{
    return kMonoFunctionCount;
}

const char* GetMonoFunctionName(size_t index)
{
    return index < kMonoFunctionCount ? kMonoFunctionSlots[index].name : nullptr;
}

bool ResolveMonoFunctions(void* libraryHandle, MonoMissingFunctionReport report)
{
    gMonoFunctionsGeneration.fetch_add(1, std::memory_order_relaxed);
    bool allFound = true;
    for (const MonoFunctionSlot& slot : kMonoFunctionSlots)
    {
        *slot.pointer = dlsym(libraryHandle, slot.name);
        if (*slot.pointer != nullptr)
            continue;
        allFound = false;
        if (report != nullptr)
            report(slot.name);
    }
    return allFound;
}

void ClearMonoFunctions()
{
    gMonoFunctionsGeneration.fetch_add(1, std::memory_order_relaxed);
    for (const MonoFunctionSlot& slot : kMonoFunctionSlots)
        *slot.pointer = nullptr;
}

bool AreMonoFunctionsResolved()
{
    for (const MonoFunctionSlot& slot : kMonoFunctionSlots)
    {
        if (*slot.pointer == nullptr)
            return false;
    }
    return true;
}
