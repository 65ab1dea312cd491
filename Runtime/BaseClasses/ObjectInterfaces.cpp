#include "Runtime/BaseClasses/ComponentScriptingInterface.h"
#include "Runtime/BaseClasses/ObjectMemoryStatistics.h"
#include "Runtime/BaseClasses/ObjectScriptingInterface.h"
#include "Runtime/BaseClasses/PersistentObjectSource.h"

#include <atomic>

// The services above the object model, each installed once at start-up. Loading threads read
// them, so they are published atomically.

namespace
{
std::atomic<ObjectScriptingInterface*> gScripting{nullptr};
std::atomic<ObjectMemoryStatistics*> gStatistics{nullptr};
std::atomic<PersistentObjectSource*> gPersistentSource{nullptr};
std::atomic<ComponentScriptingInterface*> gComponentScripting{nullptr};
}

void SetObjectScriptingInterface(ObjectScriptingInterface* scripting) { gScripting.store(scripting, std::memory_order_release); }
ObjectScriptingInterface* GetObjectScriptingInterface()               { return gScripting.load(std::memory_order_acquire); }

void SetObjectMemoryStatistics(ObjectMemoryStatistics* statistics)    { gStatistics.store(statistics, std::memory_order_release); }
ObjectMemoryStatistics* GetObjectMemoryStatistics()                   { return gStatistics.load(std::memory_order_acquire); }

void SetPersistentObjectSource(PersistentObjectSource* source)        { gPersistentSource.store(source, std::memory_order_release); }
PersistentObjectSource* GetPersistentObjectSource()                   { return gPersistentSource.load(std::memory_order_acquire); }

void SetComponentScriptingInterface(ComponentScriptingInterface* scripting) { gComponentScripting.store(scripting, std::memory_order_release); }
ComponentScriptingInterface* GetComponentScriptingInterface()              { return gComponentScripting.load(std::memory_order_acquire); }
