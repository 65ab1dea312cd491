#pragma once

// A resolved unmanaged thunk of a parameterless void instance method, kept by whoever calls the
// method often (see MonoCallbackThunks.h).

#include "Runtime/Scripting/Backend/Mono/MonoTypes.h"

typedef void (*MonoVoidInstanceThunk)(MonoObject* self, MonoObject** exception);

// One method's thunk for objects of one class, made with one entry-point table. Zeroed, it holds
// nothing.
struct VoidInstanceThunkSlot
{
    MonoMethod*           method;
    const void*           objectVTable; // the first word of the objects: their class's vtable
    MonoVoidInstanceThunk thunk;        // null: the method is called through the runtime
    unsigned              generation;   // of the entry-point table the thunk was made with; 0 matches none
};
