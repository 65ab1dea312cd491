// The internal calls of the managed OffMeshLink, and the one of OffMeshLinkData that finds the
// component owning a link. Main thread only.

#include "Runtime/AI/AIBindingTables.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// The component whose instance ID a link record carries; null for a generated link (0) and for
// any other kind of object.
ScriptingObjectPtr OffMeshLinkData_GetOffMeshLinkInternal(int instanceID)
{
    SCRIPTINGAPI_THREAD_CHECK("GetOffMeshLinkInternal", nullptr);
    // The ID is turned into an object through PPtr, typed as plain Object because the number alone
    // does not tell what kind it names.
    Object* owner = PPtr<Object>(instanceID);
    // The null test has to come first, as the class test already uses the object.
    if (owner == nullptr || !owner->IsDerivedFrom(OffMeshLink::GetClassIDStatic()))
        return nullptr;
    // Managed code gets the wrapper of the component, never the engine pointer.
    return Scripting::ScriptingWrapperFor(owner);
}

// navMeshLayer and area are two managed names for one value: both pairs forward to GetArea and
// SetArea, so a change to either accessor shows under both names. occupied has a getter and no
// setter, so managed code can only read it. The middle argument must match the entry in the table
// below, which pastes it behind OffMeshLink_ to find the function.
SELF_GETTER(OffMeshLink, get_activated, GetActivated)
SELF_SETTER(OffMeshLink, set_activated, SetActivated)
SELF_GETTER(OffMeshLink, get_occupied, GetOccupied)
SELF_GETTER(OffMeshLink, get_costOverride, GetCostOverride)
SELF_SETTER(OffMeshLink, set_costOverride, SetCostOverride)
SELF_GETTER(OffMeshLink, get_biDirectional, GetBiDirectional)
SELF_SETTER(OffMeshLink, set_biDirectional, SetBiDirectional)
SELF_CALL(OffMeshLink, UpdatePositions, UpdatePositions)
SELF_GETTER(OffMeshLink, get_navMeshLayer, GetArea)
SELF_SETTER(OffMeshLink, set_navMeshLayer, SetArea)
SELF_GETTER(OffMeshLink, get_area, GetArea)
SELF_SETTER(OffMeshLink, set_area, SetArea)
SELF_GETTER(OffMeshLink, get_autoUpdatePositions, GetAutoUpdatePositions)
SELF_SETTER(OffMeshLink, set_autoUpdatePositions, SetAutoUpdatePositions)
SELF_GETTER(OffMeshLink, get_startTransform, GetStartTransform)
SELF_SETTER(OffMeshLink, set_startTransform, SetStartTransform)
SELF_GETTER(OffMeshLink, get_endTransform, GetEndTransform)
SELF_SETTER(OffMeshLink, set_endTransform, SetEndTransform)

#define OFFMESHLINK_CALL(name) {"TolvaEngine.OffMeshLink::" #name, SCRIPTING_ICALL(OffMeshLink_##name)}
const AIInternalCall kOffMeshLinkCalls[] = {
    {"TolvaEngine.OffMeshLinkData::GetOffMeshLinkInternal", SCRIPTING_ICALL(OffMeshLinkData_GetOffMeshLinkInternal)},
    OFFMESHLINK_CALL(get_activated), OFFMESHLINK_CALL(set_activated),
    OFFMESHLINK_CALL(get_occupied),
    OFFMESHLINK_CALL(get_costOverride), OFFMESHLINK_CALL(set_costOverride),
    OFFMESHLINK_CALL(get_biDirectional), OFFMESHLINK_CALL(set_biDirectional),
    OFFMESHLINK_CALL(UpdatePositions),
    OFFMESHLINK_CALL(get_navMeshLayer), OFFMESHLINK_CALL(set_navMeshLayer),
    OFFMESHLINK_CALL(get_area), OFFMESHLINK_CALL(set_area),
    OFFMESHLINK_CALL(get_autoUpdatePositions), OFFMESHLINK_CALL(set_autoUpdatePositions),
    OFFMESHLINK_CALL(get_startTransform), OFFMESHLINK_CALL(set_startTransform),
    OFFMESHLINK_CALL(get_endTransform), OFFMESHLINK_CALL(set_endTransform),
};
#undef OFFMESHLINK_CALL
}

// Hands out the calls of two managed classes in one part. GetOffMeshLinkInternal is written out in
// full in the table because it belongs to OffMeshLinkData, while OFFMESHLINK_CALL puts the
// OffMeshLink prefix before every name.
AIBindingsPart GetOffMeshLinkBindings()
{
    return MakeAIBindingsPart(kOffMeshLinkCalls);
}
