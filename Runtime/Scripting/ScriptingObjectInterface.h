#pragma once

// The object model's table of scripting services, met over the Mono runtime: garbage-collector
// handles, and the two native fields of an engine object's managed wrapper ("m_CachedPtr" and
// "m_InstanceID" of TolvaEngine.Object), whose offsets the runtime reports once the engine's
// assembly is loaded.

#include "Runtime/BaseClasses/ObjectScriptingInterface.h"

#include <cstdint>

// Installs the runtime's implementation into the object model; called by the runtime's start.
void InstallObjectScriptingInterface();
// Removes it; called at the runtime's shutdown.
void RemoveObjectScriptingInterface();

// The two native fields of a managed wrapper; writing does nothing and reading answers 0 or null
// for a null wrapper or while the engine's assembly is not loaded. The reads are inline: every
// frame's script callbacks check their instance's native pointer.
namespace Scripting
{
// Offsets of the wrapper's native fields from the object's start; 0 while the engine's assembly
// is not loaded (a managed object's header is never a field).
struct WrapperFieldOffsets
{
    uint32_t cachedPtr;
    uint32_t instanceID;
};
extern WrapperFieldOffsets gWrapperFieldOffsets __attribute__((visibility("hidden")));

void SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, Object* object);
void SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID);

// The field at offset of wrapper; null for a null wrapper or an offset of 0.
template<class T>
inline T* WrapperField(MonoObject* wrapper, uint32_t offset)
{
    return wrapper != nullptr && offset != 0 ? reinterpret_cast<T*>(reinterpret_cast<char*>(wrapper) + offset) : nullptr;
}

inline Object* GetCachedPtrFromScriptingWrapper(MonoObject* wrapper)
{
    Object* const* field = WrapperField<Object*>(wrapper, gWrapperFieldOffsets.cachedPtr);
    return field != nullptr ? *field : nullptr;
}

inline int GetInstanceIDFromScriptingWrapper(MonoObject* wrapper)
{
    const int32_t* field = WrapperField<int32_t>(wrapper, gWrapperFieldOffsets.instanceID);
    return field != nullptr ? *field : 0;
}
}
