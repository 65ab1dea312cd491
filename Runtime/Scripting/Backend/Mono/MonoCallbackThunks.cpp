/*
 * Turns a method and an object into a directly callable thunk, or null when the call has to go
 * through the runtime. Callers without a slot of their own share a small table per thread, where a
 * slot that does not match is refilled in place.
 */
#include "Runtime/Scripting/Backend/Mono/MonoCallbackThunks.h"

#include <cstddef>
#include <cstdint>

namespace
{
const int kMonoTypeVoid = 1;

// Has to stay a power of two: the index is cut with a mask of count - 1, here 0xFF.
const size_t kCallbackThunkSlots = 256;

// Per thread, so that resolving takes no lock; each slot is overwritten by whichever pair maps to
// it next. Zeroed slots match no generation.
thread_local VoidInstanceThunkSlot tCallbackThunks[kCallbackThunkSlots];

size_t CallbackThunkSlotIndex(MonoMethod* method, const void* objectVTable)
{
    const uintptr_t key = (reinterpret_cast<uintptr_t>(method) >> 4) ^ (reinterpret_cast<uintptr_t>(objectVTable) >> 6);
    return (key ^ (key >> 8)) & (kCallbackThunkSlots - 1);
}

MonoVoidInstanceThunk MakeVoidInstanceThunk(MonoMethod* method, MonoObject* object)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr || !mono_signature_is_instance(signature) || mono_signature_get_param_count(signature) != 0 ||
        mono_type_get_type(mono_signature_get_return_type(signature)) != kMonoTypeVoid)
        return nullptr;
    // A thunk calls exactly the method it was made from, so the object's override is picked before
    // making it.
    MonoMethod* target = mono_object_get_virtual_method(object, method);
    if (target == nullptr)
        target = method;
    if (mono_class_is_valuetype(mono_method_get_class(target)))
        return nullptr;
    if (tolva_mono_method_is_generic(target) && !tolva_mono_method_is_inflated(target))
        return nullptr;
    return reinterpret_cast<MonoVoidInstanceThunk>(mono_method_get_unmanaged_thunk(target));
}
}

MonoVoidInstanceThunk ResolveVoidInstanceThunk(VoidInstanceThunkSlot& slot, MonoMethod* method, MonoObject* object)
{
    // A null thunk is stored too, so a method that does not qualify is not examined again on its
    // next call.
    slot = VoidInstanceThunkSlot{method, MonoObjectVTable(object), MakeVoidInstanceThunk(method, object),
                                 GetMonoFunctionsGeneration()};
    return slot.thunk;
}

MonoVoidInstanceThunk GetVoidInstanceThunk(MonoMethod* method, MonoObject* object)
{
    return GetVoidInstanceThunk(tCallbackThunks[CallbackThunkSlotIndex(method, MonoObjectVTable(object))], method, object);
}
