#pragma once

// The object model's table of scripting services, met over the Mono runtime: garbage-collector
// handles, and the two native fields of an engine object's managed wrapper ("m_CachedPtr" and
// "m_InstanceID" of TolvaEngine.Object), whose offsets the runtime reports once the engine's
// assembly is loaded.

#include "Runtime/BaseClasses/ObjectScriptingInterface.h"

// Installs the runtime's implementation into the object model; called by the runtime's start.
void InstallObjectScriptingInterface();
// Removes it; called at the runtime's shutdown.
void RemoveObjectScriptingInterface();

// The two native fields of a managed wrapper; writing does nothing and reading answers 0 or null
// for a null wrapper or while the engine's assembly is not loaded.
namespace Scripting
{
void    SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, Object* object);
void    SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID);
Object* GetCachedPtrFromScriptingWrapper(MonoObject* wrapper);
int     GetInstanceIDFromScriptingWrapper(MonoObject* wrapper);
}
