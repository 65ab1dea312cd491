// The internal calls of the managed LODGroup: the reference point and size, the level count, the
// fade settings, the enabled switch, bounds fitting, forcing a level and the manager's animated
// cross-fade duration. Main thread only; value types travel by address.

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Booleans cross to managed code as one byte. Getters turn a bool into 0 or 1, and setters take
// any byte other than 0 as true.
typedef uint8_t ManagedBool;

using Scripting::SelfOf;

// Opens every binding that has a self: it checks the thread, then declares group in the caller's
// scope, or returns early when self yields no LODGroup. The optional argument is the value to
// return; without it ## drops the comma and the return is a plain one for void functions. It
// expands to several statements, so it must stand at the top of a function body, never under an
// unbraced if.
#define LODGROUP_BINDING(name, ...)                                   \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    LODGroup* group = SelfOf<LODGroup>(self);                         \
    if (group == nullptr)                                             \
        return __VA_ARGS__

// Without a group the function returns before the write, so the caller's vector keeps what it
// held.
void LODGroup_INTERNAL_get_localReferencePoint(ScriptingObjectPtr self, Vector3f* value)
{
    LODGROUP_BINDING("INTERNAL_get_localReferencePoint");
    *value = group->GetLocalReferencePoint();
}

void LODGroup_INTERNAL_set_localReferencePoint(ScriptingObjectPtr self, const Vector3f* value)
{
    LODGROUP_BINDING("INTERNAL_set_localReferencePoint");
    group->SetLocalReferencePoint(*value);
}

float LODGroup_get_size(ScriptingObjectPtr self)
{
    LODGROUP_BINDING("get_size", 0.0f);
    return group->GetSize();
}

// Setting the size also drops a forced level, even when the value does not change.
void LODGroup_set_size(ScriptingObjectPtr self, float size)
{
    LODGROUP_BINDING("set_size");
    group->SetSize(size);
}

int LODGroup_get_lodCount(ScriptingObjectPtr self)
{
    LODGROUP_BINDING("get_lodCount", 0);
    return group->GetLODCount();
}

// The mode crosses as a plain int, and 0 is also the answer when there is no group.
int LODGroup_INTERNAL_get_fadeMode(ScriptingObjectPtr self)
{
    LODGROUP_BINDING("get_fadeMode", 0);
    return group->GetFadeMode();
}

// Unlike a change of size, a new fade mode leaves a forced level in force.
void LODGroup_INTERNAL_set_fadeMode(ScriptingObjectPtr self, int mode)
{
    LODGROUP_BINDING("set_fadeMode");
    group->SetFadeMode(mode);
}

ManagedBool LODGroup_get_animateCrossFading(ScriptingObjectPtr self)
{
    LODGROUP_BINDING("get_animateCrossFading", false);
    return group->GetAnimateCrossFading();
}

void LODGroup_set_animateCrossFading(ScriptingObjectPtr self, ManagedBool animate)
{
    LODGROUP_BINDING("set_animateCrossFading");
    group->SetAnimateCrossFading(animate != 0);
}

ManagedBool LODGroup_get_enabled(ScriptingObjectPtr self)
{
    LODGROUP_BINDING("get_enabled", false);
    return group->GetEnabled();
}

// A disabled group goes on claiming its renderers and hides them; they do not fall back to being
// drawn without LOD.
void LODGroup_set_enabled(ScriptingObjectPtr self, ManagedBool enabled)
{
    LODGROUP_BINDING("set_enabled");
    group->SetEnabled(enabled != 0);
}

// Fits the reference point and size to the renderers of the levels, or uses the origin and a size
// of 1 when there are none.
void LODGroup_RecalculateBounds(ScriptingObjectPtr self)
{
    LODGROUP_BINDING("RecalculateBounds");
    group->RecalculateBounds();
}

// The index is passed on as it is: -1 ends the forcing, and an index past the last level is
// reported on the console by ForceLOD.
void LODGroup_ForceLOD(ScriptingObjectPtr self, int index)
{
    LODGROUP_BINDING("ForceLOD");
    group->ForceLOD(index);
}

// The duration belongs to the global manager and there is no self, so the thread check is called
// directly instead of through LODGROUP_BINDING.
float LODGroup_get_crossFadeAnimationDuration()
{
    SCRIPTINGAPI_THREAD_CHECK("get_crossFadeAnimationDuration", 0.0f);
    return GetLODGroupManager().GetCrossFadeAnimationDuration();
}

void LODGroup_set_crossFadeAnimationDuration(float seconds)
{
    SCRIPTINGAPI_THREAD_CHECK("set_crossFadeAnimationDuration");
    // Written as a negation so that NaN is refused as well: NaN > 0 is false, just as for 0 and
    // negative values, whereas seconds <= 0 would let it through.
    if (!(seconds > 0.0f))
    {
        Scripting::RaiseArgumentException("Duration must be positive.");
        // Keeps the refused value from reaching the manager.
        return;
    }
    GetLODGroupManager().SetCrossFadeAnimationDuration(seconds);
}

// Runs parallel to kLODGroupFunctions: the name at a position belongs to the function at the same
// position, so a new call goes into both tables at the same place. The closing nullptr marks the
// end of the names.
const char* const kLODGroupNames[] = {
    "TolvaEngine.LODGroup::INTERNAL_get_localReferencePoint",
    "TolvaEngine.LODGroup::INTERNAL_set_localReferencePoint",
    "TolvaEngine.LODGroup::get_size",
    "TolvaEngine.LODGroup::set_size",
    "TolvaEngine.LODGroup::get_lodCount",
    "TolvaEngine.LODGroup::INTERNAL_get_fadeMode",
    "TolvaEngine.LODGroup::INTERNAL_set_fadeMode",
    "TolvaEngine.LODGroup::get_animateCrossFading",
    "TolvaEngine.LODGroup::set_animateCrossFading",
    "TolvaEngine.LODGroup::get_enabled",
    "TolvaEngine.LODGroup::set_enabled",
    "TolvaEngine.LODGroup::RecalculateBounds",
    "TolvaEngine.LODGroup::ForceLOD",
    "TolvaEngine.LODGroup::get_crossFadeAnimationDuration",
    "TolvaEngine.LODGroup::set_crossFadeAnimationDuration",
    nullptr};

// Fifteen entries, one for each name and none for the nullptr. The signatures are lost in const
// void*, so the compiler will not notice two swapped entries.
const void* const kLODGroupFunctions[] = {
    SCRIPTING_ICALL(LODGroup_INTERNAL_get_localReferencePoint),
    SCRIPTING_ICALL(LODGroup_INTERNAL_set_localReferencePoint),
    SCRIPTING_ICALL(LODGroup_get_size),
    SCRIPTING_ICALL(LODGroup_set_size),
    SCRIPTING_ICALL(LODGroup_get_lodCount),
    SCRIPTING_ICALL(LODGroup_INTERNAL_get_fadeMode),
    SCRIPTING_ICALL(LODGroup_INTERNAL_set_fadeMode),
    SCRIPTING_ICALL(LODGroup_get_animateCrossFading),
    SCRIPTING_ICALL(LODGroup_set_animateCrossFading),
    SCRIPTING_ICALL(LODGroup_get_enabled),
    SCRIPTING_ICALL(LODGroup_set_enabled),
    SCRIPTING_ICALL(LODGroup_RecalculateBounds),
    SCRIPTING_ICALL(LODGroup_ForceLOD),
    SCRIPTING_ICALL(LODGroup_get_crossFadeAnimationDuration),
    SCRIPTING_ICALL(LODGroup_set_crossFadeAnimationDuration),
};
SCRIPTING_BINDINGS_TABLE(kLODBindings, RegisterLODGroupBindings, kLODGroupNames, kLODGroupFunctions);
}
