#pragma once

// The managed wrappers of engine objects: every engine object that scripts see has one, an
// instance of the managed class that mirrors its engine class, holding the object's instance ID
// and native address. The object caches its wrapper; a wrapper is bound once, under the
// object-creation lock. Main thread, except that binding may race with loading threads.

#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>

class Object;

namespace Scripting
{
// Null for null; the cached wrapper; null for script components (their managed instance is the
// script object itself); else a new wrapper of the class mapped from the class ID (no constructor
// runs), bound to the object; null when the class ID maps to none.
ScriptingObjectPtr ScriptingWrapperFor(Object* object);
// Binds the wrapper to the object unless it has one already; returns the object's wrapper.
ScriptingObjectPtr ConnectScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* object);
// The wrapper of the object of the instance ID (loaded when needed); null for 0 or no object.
ScriptingObjectPtr GetScriptingWrapperOfInstanceID(int instanceID);

// The engine class ID a managed class stands for: the class's own name ("ScriptableObject" of the
// engine namespace reads as "MonoBehaviour") when it names an engine class of the same script
// kind, else its base's answer; -1 for classes not derived from the engine's managed Object.
int GetClassIDFromScriptingClass(ScriptingClassPtr klass);

// The managed object of a native record that keeps a strong handle to it in its first word; a new
// object of the class (whose first field points back at the record) when there is none or it is
// gone. Null for a null record.
ScriptingObjectPtr GetOrCreateWrapperForHandle(uint32_t* record, ScriptingClassPtr klass);
// A new managed array of the class holding the given managed objects.
ScriptingArrayPtr CreateScriptingArrayFromPointers(ScriptingObjectPtr const* objects, size_t count, ScriptingClassPtr klass);

// Deletes a non-null asset at once.
void UnloadAssetFromScripting(Object* object);
}
