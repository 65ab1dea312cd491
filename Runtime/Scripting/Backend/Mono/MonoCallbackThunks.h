#pragma once

// Unmanaged thunks of the parameterless void instance methods the engine calls every frame
// (Update and the other callbacks): the runtime's fastest call, resolved once per method and
// object class instead of asking the runtime for the signature and the override on every call.
// A thunk catches a managed exception and hands it back like an invocation does.

#include "Runtime/Scripting/Backend/Mono/MonoCallbackThunkSlot.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

// Resolves the slot for the method and the object's class: the thunk of the object's override of
// method when method is an instance method of a reference type without parameters and without
// result, else null (the caller invokes through the runtime). Returns the thunk.
MonoVoidInstanceThunk ResolveVoidInstanceThunk(VoidInstanceThunkSlot& slot, MonoMethod* method, MonoObject* object);

// The vtable of a managed object's class in the object's domain: every managed object begins with
// it. Comparing it tells objects of one class apart from others without calling the runtime,
// whose class query changes the thread's collector state twice.
inline const void* MonoObjectVTable(MonoObject* object)
{
    return *reinterpret_cast<const void* const*>(object);
}

// The slot's thunk when it was resolved for the method, the object's class and the current
// entry points; resolved again otherwise. The slot's owner keeps it to one thread. Methods come
// from class method tables, which live as long as the runtime's domain.
inline MonoVoidInstanceThunk GetVoidInstanceThunk(VoidInstanceThunkSlot& slot, MonoMethod* method, MonoObject* object)
{
    if (slot.method == method && slot.objectVTable == MonoObjectVTable(object) &&
        slot.generation == GetMonoFunctionsGeneration())
        return slot.thunk;
    return ResolveVoidInstanceThunk(slot, method, object);
}

// The same through a per-thread table of recently called methods, for callers that keep no slot.
MonoVoidInstanceThunk GetVoidInstanceThunk(MonoMethod* method, MonoObject* object);
