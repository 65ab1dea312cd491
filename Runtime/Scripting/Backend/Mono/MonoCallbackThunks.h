#pragma once

// Unmanaged thunks of the parameterless void instance methods the engine calls every frame
// (Update and the other callbacks): the runtime's fastest call, resolved once per method and
// object class on each thread instead of asking the runtime for the signature and the override on
// every call. A thunk catches a managed exception and hands it back like an invocation does.

#include "Runtime/Scripting/Backend/Mono/MonoTypes.h"

typedef void (*MonoVoidInstanceThunk)(MonoObject* self, MonoObject** exception);

// The thunk of the object's override of method when method is an instance method of a reference
// type without parameters and without result; null for any other method, which the caller
// invokes through the runtime. Methods come from class method tables, which live as long as the
// runtime's domain; the resolved thunks are dropped when the runtime's entry points are resolved
// again or cleared.
MonoVoidInstanceThunk GetVoidInstanceThunk(MonoMethod* method, MonoObject* object);
