// The internal calls of the managed LODGroup: the reference point and size, the levels, the fade
// settings, the enabled switch, bounds fitting, forcing a level and the manager's animated
// cross-fade duration. Main thread only; value types travel by address. Levels travel as managed
// LOD arrays, read and written at the field offsets the runtime reports.

#include "Runtime/Camera/LOD/LODGroup.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Gives the calls below their native object under the name group. Calls that return a value pass
// one of that type as the last argument, and void calls pass none.
#define LODGROUP_BINDING(name, ...) SELF_BINDING(LODGroup, group, name, ##__VA_ARGS__)

// These macros produce functions named LODGroup_ plus the given name, which is how the function
// table at the end refers to them.
SELF_VALUE_GETTER(LODGroup, INTERNAL_get_localReferencePoint, GetLocalReferencePoint)
SELF_VALUE_SETTER(LODGroup, INTERNAL_set_localReferencePoint, SetLocalReferencePoint)
SELF_GETTER(LODGroup, get_size, GetSize)
SELF_SETTER(LODGroup, set_size, SetSize)
SELF_GETTER(LODGroup, get_lodCount, GetLODCount)

int LODGroup_get_fadeMode(ScriptingObjectPtr self)
{
    LODGROUP_BINDING("get_fadeMode", 0);
    return group->GetFadeMode();
}

void LODGroup_set_fadeMode(ScriptingObjectPtr self, int mode)
{
    // The mode crosses as a plain int, the type the group stores. Setting the current mode again
    // does nothing.
    LODGROUP_BINDING("set_fadeMode");
    group->SetFadeMode(mode);
}

SELF_GETTER(LODGroup, get_animateCrossFading, GetAnimateCrossFading)
SELF_SETTER(LODGroup, set_animateCrossFading, SetAnimateCrossFading)
SELF_GETTER(LODGroup, get_enabled, GetEnabled)
SELF_SETTER(LODGroup, set_enabled, SetEnabled)

// Where the managed LOD keeps its fields inside one array element, as the runtime lays it out.
struct ManagedLODLayout
{
    // The step from one element to the next, also used as the limit each field has to fit in.
    size_t elementSize = 0;
    size_t height = 0;          // float
    size_t width = 0;           // float
    size_t renderers = 0;       // Renderer[] reference
};

// The field's offset inside an unboxed value of the class, when the class has it and the field's
// size bytes fit in one element.
bool ValueFieldOffset(ScriptingClassPtr klass, const char* name, size_t size, size_t elementSize, size_t& offset)
{
    ScriptingFieldPtr field = scripting_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return false;
    // The runtime counts field offsets from the start of a boxed object, while array elements have
    // no object header. With a header of 16 bytes, a reported offset of 20 becomes 4.
    offset = scripting_field_get_offset(field) - scripting_layout().boxedValueOffset;
    return offset + size <= elementSize;
}

// False, with an error, when the engine assembly has no LOD of the fields the calls read.
bool GetManagedLODLayout(ManagedLODLayout& layout)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().lod;
    if (klass != nullptr)
    {
        layout.elementSize = size_t(scripting_class_array_element_size(klass));
        // The chain stops at the first field that is missing or does not fit, leaving the later
        // offsets at 0. Callers may therefore use the layout only after a true result.
        if (ValueFieldOffset(klass, "screenRelativeHeight", sizeof(float), layout.elementSize, layout.height) &&
            ValueFieldOffset(klass, "fadeTransitionWidth", sizeof(float), layout.elementSize, layout.width) &&
            ValueFieldOffset(klass, "renderers", sizeof(ScriptingArrayPtr), layout.elementSize, layout.renderers))
            return true;
    }
    ErrorString("LODGroup: the engine assembly's LOD does not hold a height, a fade width and a renderer array.");
    return false;
}

// Each level becomes a managed LOD: its height, fade width and renderers (null where a renderer
// is gone), most detailed first.
ScriptingArrayPtr LODGroup_GetLODs(ScriptingObjectPtr self)
{
    LODGROUP_BINDING("GetLODs", nullptr);
    ManagedLODLayout layout;
    if (!GetManagedLODLayout(layout))
        return nullptr;
    // Passed along for each level's array, so the array gets its element type even when the level
    // lists no renderers.
    ScriptingClassPtr rendererClass = ClassIDToScriptingClass(Renderer::GetClassIDStatic());
    const size_t count = size_t(group->GetLODCount());
    ScriptingArrayPtr lods = scripting_array_new(GetCoreScriptingClasses().lod, layout.elementSize, count);
    std::vector<ScriptingObjectPtr> wrappers;
    for (size_t i = 0; i < count; ++i)
    {
        const LOD& level = group->GetLOD(int(i));
        // One vector serves all levels, so it has to be emptied before each one or renderers of
        // earlier levels would be carried along.
        wrappers.clear();
        // A missing renderer still takes its slot, so positions in the managed array match those
        // in the native list.
        for (const LODRenderer& entry : level.renderers)
            wrappers.push_back(Scripting::ScriptingWrapperFor(static_cast<Renderer*>(entry.renderer)));
        ScriptingArrayPtr renderers = Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), rendererClass);
        char* element = static_cast<char*>(scripting_array_element_ptr(lods, i, layout.elementSize));
        std::memcpy(element + layout.height, &level.screenRelativeHeight, sizeof(float));
        std::memcpy(element + layout.width, &level.fadeTransitionWidth, sizeof(float));
        // The floats can be copied as plain bytes, but this is an object reference stored in
        // managed memory. The collector has to learn of it through the write barrier, or it could
        // miss that the array is still in use.
        mono_gc_wbarrier_generic_store(element + layout.renderers, reinterpret_cast<MonoObject*>(renderers));
    }
    return lods;
}

// A script's levels as the group takes them: at most 8 (with a warning), heights and widths
// within 0 .. 1; a height not below the one before refuses the whole call with an error.
void LODGroup_SetLODs(ScriptingObjectPtr self, ScriptingArrayPtr lods)
{
    LODGROUP_BINDING("SetLODs");
    if (lods == nullptr)
    {
        Scripting::RaiseArgumentNullException("lods");
        return;
    }
    ManagedLODLayout layout;
    if (!GetManagedLODLayout(layout))
        return;
    size_t count = scripting_array_length(lods);
    if (count > kMaximumLODLevels)
    {
        // Only the first 8 levels are read: of 10 given, the last two are dropped and their
        // heights are not even checked.
        WarningString(Format("SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping", int(kMaximumLODLevels)).c_str());
        count = kMaximumLODLevels;
    }
    // Everything is gathered here first and reaches the group only after each level has passed. A
    // refused call therefore leaves the group's levels as they were.
    std::vector<LOD> levels(count);
    for (size_t i = 0; i < count; ++i)
    {
        const char* element = static_cast<const char*>(scripting_array_element_ptr(lods, i, layout.elementSize));
        LOD& level = levels[i];
        std::memcpy(&level.screenRelativeHeight, element + layout.height, sizeof(float));
        std::memcpy(&level.fadeTransitionWidth, element + layout.width, sizeof(float));
        // Clamping comes before the comparison, so heights of 1.5 and 1.2 both become 1 and the
        // second is refused, though the script's values were falling.
        level.screenRelativeHeight = std::min(std::max(level.screenRelativeHeight, 0.0f), 1.0f);
        // Heights must fall strictly: 0.6, 0.3, 0.1 passes, while 0.6, 0.6 is refused. The first
        // level has none before it to compare with.
        if (i > 0 && level.screenRelativeHeight >= levels[i - 1].screenRelativeHeight)
        {
            ErrorString("SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level.");
            return;
        }
        level.fadeTransitionWidth = std::min(std::max(level.fadeTransitionWidth, 0.0f), 1.0f);
        ScriptingArrayPtr renderers;
        std::memcpy(&renderers, element + layout.renderers, sizeof(renderers));
        const size_t rendererCount = scripting_array_length_safe(renderers);
        level.renderers.resize(rendererCount);
        for (size_t k = 0; k < rendererCount; ++k)
        {
            const Renderer* renderer = Scripting::NativeOf<Renderer>(Scripting::GetScriptingArrayElement(renderers, k));
            // An empty slot is kept as instance ID 0, so the list keeps its length and order.
            // ClaimRenderers passes over such entries.
            level.renderers[k].renderer = PPtr<Renderer>(renderer != nullptr ? renderer->GetInstanceID() : 0);
        }
    }
    // The levels must be in place first, because the bounds are fitted to the renderers the group
    // now lists. The fit replaces any reference point and size a script set earlier.
    group->SetLODs(levels);
    group->RecalculateBounds();
}

SELF_CALL(LODGroup, RecalculateBounds, RecalculateBounds)

void LODGroup_ForceLOD(ScriptingObjectPtr self, int index)
{
    LODGROUP_BINDING("ForceLOD");
    // The range check is in LODGroup::ForceLOD, which answers a bad index with a warning rather
    // than an exception.
    group->ForceLOD(index);
}

// The duration belongs to the manager, so one value serves all groups.
STATIC_GETTER(LODGroup, get_crossFadeAnimationDuration, GetLODGroupManager(), GetCrossFadeAnimationDuration)

void LODGroup_set_crossFadeAnimationDuration(float seconds)
{
    // A static call has no self to bind, so the thread check is made here directly.
    SCRIPTINGAPI_THREAD_CHECK("set_crossFadeAnimationDuration");
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // values; a plain seconds <= 0 would let NaN through.
    if (!(seconds > 0.0f))
    {
        Scripting::RaiseArgumentException("Duration must be positive.");
        return;
    }
    GetLODGroupManager().SetCrossFadeAnimationDuration(seconds);
}

// Each name belongs to the function at the same position in kLODGroupFunctions, so a new call goes
// into both tables at the same place. A null ends this list.
const char* const kLODGroupNames[] = {
    "TolvaEngine.LODGroup::INTERNAL_get_localReferencePoint",
    "TolvaEngine.LODGroup::INTERNAL_set_localReferencePoint",
    "TolvaEngine.LODGroup::get_size",
    "TolvaEngine.LODGroup::set_size",
    "TolvaEngine.LODGroup::get_lodCount",
    "TolvaEngine.LODGroup::get_fadeMode",
    "TolvaEngine.LODGroup::set_fadeMode",
    "TolvaEngine.LODGroup::get_animateCrossFading",
    "TolvaEngine.LODGroup::set_animateCrossFading",
    "TolvaEngine.LODGroup::get_enabled",
    "TolvaEngine.LODGroup::set_enabled",
    "TolvaEngine.LODGroup::GetLODs",
    "TolvaEngine.LODGroup::SetLODs",
    "TolvaEngine.LODGroup::RecalculateBounds",
    "TolvaEngine.LODGroup::ForceLOD",
    "TolvaEngine.LODGroup::get_crossFadeAnimationDuration",
    "TolvaEngine.LODGroup::set_crossFadeAnimationDuration",
    nullptr};

// Must keep the order of the names above: the third entry here, LODGroup_get_size, answers the
// third name. Swapping two entries would still compile but would send scripts to the wrong
// function.
const void* const kLODGroupFunctions[] = {
    SCRIPTING_ICALL(LODGroup_INTERNAL_get_localReferencePoint),
    SCRIPTING_ICALL(LODGroup_INTERNAL_set_localReferencePoint),
    SCRIPTING_ICALL(LODGroup_get_size),
    SCRIPTING_ICALL(LODGroup_set_size),
    SCRIPTING_ICALL(LODGroup_get_lodCount),
    SCRIPTING_ICALL(LODGroup_get_fadeMode),
    SCRIPTING_ICALL(LODGroup_set_fadeMode),
    SCRIPTING_ICALL(LODGroup_get_animateCrossFading),
    SCRIPTING_ICALL(LODGroup_set_animateCrossFading),
    SCRIPTING_ICALL(LODGroup_get_enabled),
    SCRIPTING_ICALL(LODGroup_set_enabled),
    SCRIPTING_ICALL(LODGroup_GetLODs),
    SCRIPTING_ICALL(LODGroup_SetLODs),
    SCRIPTING_ICALL(LODGroup_RecalculateBounds),
    SCRIPTING_ICALL(LODGroup_ForceLOD),
    SCRIPTING_ICALL(LODGroup_get_crossFadeAnimationDuration),
    SCRIPTING_ICALL(LODGroup_set_crossFadeAnimationDuration),
};
SCRIPTING_BINDINGS_TABLE(kLODBindings, RegisterLODGroupBindings, kLODGroupNames, kLODGroupFunctions);
}
