#include "PlatformDependent/Win/SerializationDataCallbacks.h"

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/RuntimeStatic.h"

#include <cstdint>
#include <new>
#include <set>

namespace
{
// Addresses compared as unsigned numbers.
typedef std::set<uintptr_t, std::less<uintptr_t>, stl_allocator<uintptr_t, MemLabelIdentifier_Serialization>> CallbackSet;

RuntimeStatic<CallbackSet> gCallbacks(kMemSerialization);

CallbackSet& Callbacks()
{
    RuntimeStatic<CallbackSet>::Create(&gCallbacks);
    if (gCallbacks.Get() == nullptr)
        throw std::bad_alloc();
    return *gCallbacks;
}
} // namespace

void RegisterCachedSerializationDataCallback(CachedSerializationDataCallback callback)
{
    Callbacks().insert(reinterpret_cast<uintptr_t>(callback));
}

void UnregisterCachedSerializationDataCallback(CachedSerializationDataCallback callback)
{
    Callbacks().erase(reinterpret_cast<uintptr_t>(callback));
}

void InvokeCachedSerializationDataCallbacks(ScriptingClass* scriptClass, CachedSerializationData* data, void* userData)
{
    CallbackSet* callbacks = gCallbacks.Get();
    if (callbacks == nullptr)
        return;
    for (uintptr_t address : *callbacks)
        reinterpret_cast<CachedSerializationDataCallback>(address)(scriptClass, data, userData);
}

bool HasCachedSerializationDataCallbackSet()
{
    return gCallbacks.Get() != nullptr;
}
