/*
 * Gives a script the probes closest to some bounds by writing directly into the fields of its
 * managed List. The list and its element class are checked before the probes are queried; the item
 * array is then grown if needed, and size and version are written after the elements.
 */
#include "Runtime/Camera/Lighting/ReflectionProbeListBinding.h"

#include "Runtime/Camera/Lighting/ReflectionProbe.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <vector>

namespace
{
// The managed ReflectionProbeBlendInfo: the probe's wrapper, then its weight, in one
// pointer-aligned element.
struct ManagedProbeBlendInfo
{
    ScriptingObjectPtr probe;
    float weight;
};
}

void FillScriptingReflectionProbeList(ScriptingObjectPtr result, const AABB& bounds, Transform* anchor, int usage)
{
    if (result == nullptr)
    {
        Scripting::RaiseArgumentNullException("result");
        return;
    }
    ScriptingClassPtr elementClass = GetCoreScriptingClasses().reflectionProbeBlendInfo;
    Scripting::ScriptingListFields list;
    // The size check is what makes the raw element writes below valid: with 8-byte pointers, the
    // pointer and the float are padded to 16 bytes.
    if (elementClass == nullptr || !Scripting::GetScriptingListFields(result, list) ||
        scripting_class_array_element_size(elementClass) != int32_t(sizeof(ManagedProbeBlendInfo)))
    {
        ErrorString("GetClosestReflectionProbes: the result is not a list of ReflectionProbeBlendInfo.");
        return;
    }
    std::vector<ReflectionProbeBlendInfo> probes;
    GetReflectionProbes().GetClosestProbes(bounds, anchor, usage, probes);
    if (scripting_array_length_safe(*list.items) < probes.size())
    {
        // Nothing is copied from the old array, since each slot in use is overwritten below.
        ScriptingArrayPtr grown = scripting_array_new(elementClass, sizeof(ManagedProbeBlendInfo), probes.size());
        // References stored into managed memory go through the write barrier, or the garbage
        // collector could miss them.
        mono_gc_wbarrier_generic_store(list.items, reinterpret_cast<MonoObject*>(grown));
    }
    for (size_t i = 0; i < probes.size(); ++i)
    {
        ManagedProbeBlendInfo* element = static_cast<ManagedProbeBlendInfo*>(scripting_array_element_ptr(*list.items, i, sizeof(ManagedProbeBlendInfo)));
        mono_gc_wbarrier_generic_store(&element->probe, reinterpret_cast<MonoObject*>(Scripting::ScriptingWrapperFor(probes[i].probe)));
        element->weight = probes[i].weight;
    }
    *list.size = static_cast<int32_t>(probes.size());
    // A changed version lets an enumeration in progress notice that the list was altered.
    ++*list.version;
}
