#include "Runtime/Scripting/Backend/Mono/MonoCallbackThunks.h"

#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

#include <cstddef>
#include <cstdint>

namespace
{
const int kMonoTypeVoid = 1;

// One resolved pair per slot, overwritten by whichever pair maps to the same slot next.
struct CallbackThunkSlot
{
    MonoMethod*           method;
    MonoClass*            objectClass;
    MonoVoidInstanceThunk thunk;        // null: the method is called through the runtime
    unsigned              generation;   // of the entry-point table the thunk was made with
};

const size_t kCallbackThunkSlots = 256;

// Per thread, so that resolving takes no lock; zeroed slots match no generation.
thread_local CallbackThunkSlot tCallbackThunks[kCallbackThunkSlots];

size_t CallbackThunkSlotIndex(MonoMethod* method, MonoClass* objectClass)
{
    const uintptr_t key = (reinterpret_cast<uintptr_t>(method) >> 4) ^ (reinterpret_cast<uintptr_t>(objectClass) >> 6);
    return (key ^ (key >> 8)) & (kCallbackThunkSlots - 1);
}

MonoVoidInstanceThunk ResolveCallbackThunk(MonoMethod* method, MonoObject* object)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr || !mono_signature_is_instance(signature) || mono_signature_get_param_count(signature) != 0 ||
        mono_type_get_type(mono_signature_get_return_type(signature)) != kMonoTypeVoid)
        return nullptr;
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

MonoVoidInstanceThunk GetVoidInstanceThunk(MonoMethod* method, MonoObject* object)
{
    MonoClass* objectClass = mono_object_get_class(object);
    const unsigned generation = GetMonoFunctionsGeneration();
    CallbackThunkSlot& slot = tCallbackThunks[CallbackThunkSlotIndex(method, objectClass)];
    if (slot.method != method || slot.objectClass != objectClass || slot.generation != generation)
        slot = CallbackThunkSlot{method, objectClass, ResolveCallbackThunk(method, object), generation};
    return slot.thunk;
}
