#include "Runtime/BaseClasses/ComponentScriptingInterface.h"
#include "Runtime/BaseClasses/ObjectMemoryStatistics.h"
#include "Runtime/BaseClasses/ObjectScriptingInterface.h"
#include "Runtime/BaseClasses/PersistentObjectSource.h"

#include <atomic>

// The services above the object model, each installed once at start-up. Loading threads read
// them, so they are published atomically.

ObjectScriptingInterface* gInstalledObjectScripting = nullptr;
ObjectMemoryStatistics* gInstalledObjectMemoryStatistics = nullptr;

namespace
{
std::atomic<PersistentObjectSource*> gPersistentSource{nullptr};
std::atomic<ComponentScriptingInterface*> gComponentScripting{nullptr};
}

void SetObjectScriptingInterface(ObjectScriptingInterface* scripting) { __atomic_store_n(&gInstalledObjectScripting, scripting, __ATOMIC_RELEASE); }

void SetObjectMemoryStatistics(ObjectMemoryStatistics* statistics)    { __atomic_store_n(&gInstalledObjectMemoryStatistics, statistics, __ATOMIC_RELEASE); }

void SetPersistentObjectSource(PersistentObjectSource* source)        { gPersistentSource.store(source, std::memory_order_release); }
PersistentObjectSource* GetPersistentObjectSource()                   { return gPersistentSource.load(std::memory_order_acquire); }

void SetComponentScriptingInterface(ComponentScriptingInterface* scripting) { gComponentScripting.store(scripting, std::memory_order_release); }
ComponentScriptingInterface* GetComponentScriptingInterface()              { return gComponentScripting.load(std::memory_order_acquire); }
