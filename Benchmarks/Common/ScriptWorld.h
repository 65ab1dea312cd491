#pragma once

// The scripting runtime started from a benchmark's data folder, the object model as the player
// starts it, and the scripting manager with the engine assembly and the benchmark's own; for the
// benchmarks that run scripts. Exits when the runtime does not start or the class is missing:
// nothing could be measured.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Mono/LoadMonoLibrary.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstdio>
#include <cstdlib>

// Starts the world once per program and answers the class "TolvaBenchmarks.<className>" of the
// assembly; afterRuntimeStart runs once the runtime's entry points are resolved (internal calls of
// the benchmark's own are added there).
inline MonoClass* StartScriptWorld(const char* dataFolder, const char* assembly, const char* className,
                                   void (*afterRuntimeStart)() = nullptr)
{
    InitializeMemory();
    if (!LoadMonoLibraryFromDataFolder(dataFolder, nullptr))
    {
        std::fprintf(stderr, "The scripting runtime did not start from %s\n", dataFolder);
        std::exit(1);
    }
    if (afterRuntimeStart != nullptr)
        afterRuntimeStart();
    ExecuteInitializations();
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    Tolva::GameObject::InitializeMessageIdentifiers();
    GetManagerContext().InitializeClassIDs();
    Object::CallInitializeClass();
    Tolva::GameObject::InitializeMessageHandlers();
    InitializeBatchDelete();
    Object* delayed = Object::Produce(DelayedCallManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, delayed);
    MonoManager* manager = static_cast<MonoManager*>(
        Object::Produce(MonoManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    manager->GetAssemblies().GetAssemblyNames() = {"TolvaEngine.dll", "", assembly};
    manager->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    MonoAssembly* loaded = manager->GetAssemblies().GetAssembly(2);
    MonoClass* klass = loaded != nullptr ? mono_class_from_name(mono_assembly_get_image(loaded), "TolvaBenchmarks", className)
                                         : nullptr;
    if (klass == nullptr)
    {
        std::fprintf(stderr, "The class %s is missing from %s\n", className, assembly);
        std::exit(1);
    }
    return klass;
}
