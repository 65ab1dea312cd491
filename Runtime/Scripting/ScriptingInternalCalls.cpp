#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include "Runtime/BaseClasses/ModuleManager.h"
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

struct BindingsFilePart
{
    CoreBindingsFile file;
    void (*registration)();
};

// Both filled by file-scope registrars before main, read once at the runtime's start.
const size_t kMaxInternalCalls = 4096;
InternalCall gInternalCalls[kMaxInternalCalls];
size_t gInternalCallCount = 0;

const size_t kMaxBindingsFileParts = 256;
BindingsFilePart gBindingsFileParts[kMaxBindingsFileParts];
size_t gBindingsFilePartCount = 0;
}

void scripting_add_internal_call(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}

void RegisterInternalCallTable(const char* const* names, const void* const* functions)
{
    for (size_t i = 0; names[i] != nullptr; ++i)
        scripting_add_internal_call(names[i], functions[i]);
}

void RegisterAllInternalCalls()
{
    for (int file = 0; file < kCoreBindingsFileCount; ++file)
    {
        for (size_t i = 0; i < gBindingsFilePartCount; ++i)
        {
            if (gBindingsFileParts[i].file == file)
                gBindingsFileParts[i].registration();
        }
    }
    for (size_t i = 0; i < gInternalCallCount; ++i)
        scripting_add_internal_call(gInternalCalls[i].name, gInternalCalls[i].function);
    // The modules are loaded by the class registration that comes before the runtime's start.
    ModuleManager& modules = ModuleManager::Get();
    if (modules.IsLoaded())
        modules.InvokeRegisterICalls();
}

ScriptingBindingsFileRegistrar::ScriptingBindingsFileRegistrar(CoreBindingsFile file, void (*registration)())
{
    if (gBindingsFilePartCount == kMaxBindingsFileParts)
    {
        ErrorString("Internal call registration failed: too many bindings files.");
        return;
    }
    gBindingsFileParts[gBindingsFilePartCount++] = BindingsFilePart{file, registration};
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
