#pragma once

// The engine object behind a wrapper that a binding receives, as the binding frame reads it: the
// wrapper's cached native pointer, of the class the binding expects.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"

namespace Scripting
{
// The engine object of a wrapper when it is of the class; null for a null, unbound or destroyed
// wrapper and for one of another class.
template<class T>
T* NativeOf(ScriptingObjectPtr wrapper)
{
    Object* object = GetCachedPtrFromScriptingWrapper(wrapper);
    return object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<T*>(object) : nullptr;
}

// The engine object of self; raises the NullReferenceException of the frame (empty message) and
// answers null when there is none.
template<class T>
T* SelfOf(ScriptingObjectPtr self)
{
    T* native = NativeOf<T>(self);
    if (native == nullptr)
        RaiseNullExceptionObject(self);
    return native;
}
}

// The frame of a binding on an engine object: the thread check, then self as `variable`; the
// call returns the given value (or nothing) when either fails.
#define SELF_BINDING(Type, variable, name, ...)                       \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    Type* variable = Scripting::SelfOf<Type>(self);                   \
    if (variable == nullptr)                                          \
        return __VA_ARGS__
