#pragma once

// Helpers that bindings and the script serializer share: elements of managed arrays of
// references, string arrays, asynchronous-operation wrappers, filling managed arrays and lists with the wrappers of engine objects, objects by
// class ID, and default constructors run with their exceptions logged.

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

class AwaitableOperation;
class Object;

namespace Scripting
{
// The element's address (no bounds check); elements are references, pointer-sized here.
inline ScriptingObjectPtr* GetScriptingArrayElementRef(ScriptingArrayPtr array, size_t index)
{
    return static_cast<ScriptingObjectPtr*>(scripting_array_element_ptr(array, index, sizeof(ScriptingObjectPtr)));
}
inline ScriptingObjectPtr GetScriptingArrayElement(ScriptingArrayPtr array, size_t index)
{
    return *GetScriptingArrayElementRef(array, index);
}
// Stores the element through the collector's write barrier; returns its address.
ScriptingObjectPtr* SetScriptingArrayElement(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr value);

// Element start + i gets the wrapper of object i, every later element null; returns the number
// of objects. Objects beyond the array's end are not stored.
size_t FillScriptingArrayWithObjects(ScriptingArrayPtr array, const dynamic_array<Object*>& objects, size_t start = 0);
// The list (System.Collections.Generic.List of a reference type) holds the objects from index 0:
// a new item array of the element class when the old one is too short (elements of a longer one
// beyond them stay), its version incremented and its size set. The item array; null for an
// object that is no list.
ScriptingArrayPtr SetScriptingListContents(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const ScriptingObjectPtr* objects,
                                           size_t count);
// The list (System.Collections.Generic.List of a reference type) holds the objects' wrappers: a
// new item array of the element class when the old one is too short, the tail of a longer one
// nulled, its version incremented and its size set.
void   FillScriptingListWithObjects(ScriptingObjectPtr list, ScriptingClassPtr elementClass, const dynamic_array<Object*>& objects);

// A new managed string array holding the texts; null without a scripting manager.
ScriptingArrayPtr StringVectorToScriptingArray(const std::vector<TolvaStr>& texts);

// A new managed AsyncOperation (or the derived class given) that takes over the caller's
// reference to the operation; null, with the reference released, when it cannot be made.
ScriptingObjectPtr NewAsyncOperationWrapper(AwaitableOperation* operation, ScriptingClassPtr klass = nullptr);

// Stores the reference in the object's field of that name (its class's or a base class's),
// through the collector's write barrier; false when the class has no such field.
bool SetScriptingReferenceField(ScriptingObjectPtr object, const char* fieldName, ScriptingObjectPtr value);

// Where the value type's field of that name lies from the value's start (not the boxed object's);
// false when the class has no such field.
bool GetValueFieldOffset(ScriptingClassPtr klass, const char* fieldName, size_t& offset);

// A new managed object of the class mapped to the class ID (no constructor runs); null without a
// scripting manager or when the class ID maps to none.
ScriptingObjectPtr NewObjectForClassID(int classID);
// Runs the object's parameterless constructor; its exception is logged and otherwise ignored.
void RunDefaultConstructorLogged(ScriptingObjectPtr object);
}
