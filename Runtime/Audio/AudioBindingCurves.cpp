/*
 * Passes curves between engine and managed code: one function wraps a copied curve in a new
 * managed object, the other reads the curve back through the same native pointer.
 */
#include "Runtime/Audio/AudioBindingCurves.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

ScriptingObjectPtr NewManagedCurve(const AnimationCurve& curve)
{
    const ScriptingClassPtr curveClass = GetCoreScriptingClasses().animationCurve;
    // Checked before the copy is made, so returning here leaves no heap curve without an owner.
    if (curveClass == nullptr)
        return nullptr;
    // As the curve's constructor makes one, with the label its finalizer frees under.
    AnimationCurve* copy = TOLVA_NEW(AnimationCurve, kMemScriptingNativeRuntime)(curve);
    copy->StripInvalidKeys();
    copy->InvalidateCache();
    ScriptingObjectPtr managed = scripting_object_new(curveClass);
    Scripting::SetNativeRecordPointer(managed, copy);
    return managed;
}

const AnimationCurve* EngineCurveOf(ScriptingObjectPtr curve)
{
    // The result is borrowed: the wrapper still owns the curve, so callers must not free it.
    return curve != nullptr ? static_cast<const AnimationCurve*>(Scripting::GetNativeRecordPointer(curve)) : nullptr;
}
