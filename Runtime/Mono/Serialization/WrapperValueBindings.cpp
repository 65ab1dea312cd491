#include "Runtime/Mono/Serialization/WrapperValueCommands.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

ScriptingObjectPtr GetOrCreateWrapperObject(const SerializationCommandArgs& args, const CommandContext& context)
{
    uint8_t* address = FieldAddressOrNull(args, context);
    ScriptingObjectPtr object = address != nullptr ? LoadManagedReference(address) : nullptr;
    return object != nullptr ? object : CreateDefaultConstructedObject(args.elementClass);
}

// The managed wrapper classes create their native value in their constructor and free it in their
// finalizer, through these internal calls.
namespace
{
template<class Native>
void* CreateNativeValue()
{
    return TOLVA_NEW(Native, kMemScriptingNativeRuntime)();
}

template<class Native>
void DestroyNativeValue(void* value)
{
    if (value != nullptr)
        TOLVA_DELETE(static_cast<Native*>(value), kMemScriptingNativeRuntime);
}

const ScriptingInternalCallRegistrar gRegistrars[] = {
    {"TolvaEngine.AnimationCurve::Init", reinterpret_cast<const void*>(&CreateNativeValue<AnimationCurve>)},
    {"TolvaEngine.AnimationCurve::Cleanup", reinterpret_cast<const void*>(&DestroyNativeValue<AnimationCurve>)},
    {"TolvaEngine.Gradient::Init", reinterpret_cast<const void*>(&CreateNativeValue<Gradient>)},
    {"TolvaEngine.Gradient::Cleanup", reinterpret_cast<const void*>(&DestroyNativeValue<Gradient>)},
    {"TolvaEngine.RectOffset::Init", reinterpret_cast<const void*>(&CreateNativeValue<RectOffset>)},
    {"TolvaEngine.RectOffset::Cleanup", reinterpret_cast<const void*>(&DestroyNativeValue<RectOffset>)},
};
}
