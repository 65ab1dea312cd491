// The internal calls of the managed LODGroup: the reference point and size, the levels, the fade
// settings, the enabled switch, bounds fitting, forcing a level and the manager's animated
// cross-fade duration. Main thread only; value types travel by address. A script's levels come
// flattened (heights, widths, each level's renderer count, all renderers in level order) and are
// checked against the arrays' lengths before anything is read.

#include "Runtime/Camera/LOD/LODGroup.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Logging/LogAssert.h"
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
#include <vector>

namespace
{
#define LODGROUP_BINDING(name, ...) SELF_BINDING(LODGroup, group, name, ##__VA_ARGS__)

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
    LODGROUP_BINDING("set_fadeMode");
    group->SetFadeMode(mode);
}

SELF_GETTER(LODGroup, get_animateCrossFading, GetAnimateCrossFading)
SELF_SETTER(LODGroup, set_animateCrossFading, SetAnimateCrossFading)
SELF_GETTER(LODGroup, get_enabled, GetEnabled)
SELF_SETTER(LODGroup, set_enabled, SetEnabled)

// Whether index names a level of the group; raises the index error otherwise.
bool IsLevel(const LODGroup& group, int index)
{
    if (index >= 0 && index < group.GetLODCount())
        return true;
    Scripting::RaiseOutOfRangeException("LOD index is out of range.");
    return false;
}

void LODGroup_INTERNAL_GetLOD(ScriptingObjectPtr self, int index, float* height, float* width)
{
    LODGROUP_BINDING("GetLODs");
    if (!IsLevel(*group, index))
        return;
    *height = group->GetLOD(index).screenRelativeHeight;
    *width = group->GetLOD(index).fadeTransitionWidth;
}

// The level's renderers, null where a reference no longer resolves.
ScriptingArrayPtr LODGroup_INTERNAL_GetLODRenderers(ScriptingObjectPtr self, int index)
{
    LODGROUP_BINDING("GetLODs", nullptr);
    if (!IsLevel(*group, index))
        return nullptr;
    std::vector<ScriptingObjectPtr> wrappers;
    for (const LODRenderer& entry : group->GetLOD(index).renderers)
        wrappers.push_back(Scripting::ScriptingWrapperFor(static_cast<Renderer*>(entry.renderer)));
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(), ClassIDToScriptingClass(Renderer::GetClassIDStatic()));
}

// A script's levels as the group takes them: at most 8 (with a warning), heights and widths
// within 0 .. 1, each height below the one before (refused with an error otherwise).
bool PrepareScriptLevels(std::vector<LOD>& levels)
{
    if (levels.size() > kMaximumLODLevels)
    {
        WarningString(Format("SetLODs: %d LODs given, only the first %d are kept.", static_cast<int>(levels.size()), int(kMaximumLODLevels)).c_str());
        levels.resize(kMaximumLODLevels);
    }
    for (size_t i = 0; i < levels.size(); ++i)
    {
        LOD& level = levels[i];
        level.screenRelativeHeight = std::min(std::max(level.screenRelativeHeight, 0.0f), 1.0f);
        level.fadeTransitionWidth = std::min(std::max(level.fadeTransitionWidth, 0.0f), 1.0f);
        if (i > 0 && !(level.screenRelativeHeight < levels[i - 1].screenRelativeHeight))
        {
            ErrorString(Format("SetLODs: the screen relative height of LOD %d (%g) is not below that of LOD %d (%g); the LODs are left as they were.",
                               static_cast<int>(i), level.screenRelativeHeight, static_cast<int>(i - 1), levels[i - 1].screenRelativeHeight)
                            .c_str());
            return false;
        }
    }
    return true;
}

void LODGroup_INTERNAL_SetLODs(ScriptingObjectPtr self, ScriptingArrayPtr heights, ScriptingArrayPtr widths, ScriptingArrayPtr counts,
                               ScriptingArrayPtr renderers)
{
    LODGROUP_BINDING("SetLODs");
    if (heights == nullptr || widths == nullptr || counts == nullptr || renderers == nullptr)
    {
        Scripting::RaiseArgumentNullException("lods");
        return;
    }
    const size_t levelCount = scripting_array_length(heights);
    const size_t rendererCount = scripting_array_length(renderers);
    if (scripting_array_length(widths) != levelCount || scripting_array_length(counts) != levelCount)
    {
        Scripting::RaiseArgumentException("SetLODs: the level arrays differ in length.");
        return;
    }
    std::vector<LOD> levels(levelCount);
    size_t next = 0;
    for (size_t i = 0; i < levelCount; ++i)
    {
        const int count = *static_cast<const int*>(scripting_array_element_ptr(counts, i, sizeof(int)));
        if (count < 0 || static_cast<size_t>(count) > rendererCount - next)
        {
            Scripting::RaiseArgumentException("SetLODs: the renderer counts do not fit the renderers given.");
            return;
        }
        levels[i].screenRelativeHeight = *static_cast<const float*>(scripting_array_element_ptr(heights, i, sizeof(float)));
        levels[i].fadeTransitionWidth = *static_cast<const float*>(scripting_array_element_ptr(widths, i, sizeof(float)));
        for (int k = 0; k < count; ++k, ++next)
        {
            ScriptingObjectPtr element = Scripting::GetScriptingArrayElement(renderers, next);
            LODRenderer entry;
            entry.renderer = PPtr<Renderer>(element != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(element) : 0);
            levels[i].renderers.push_back(entry);
        }
    }
    if (!PrepareScriptLevels(levels))
        return;
    group->SetLODs(levels);
    group->RecalculateBounds();
}

SELF_CALL(LODGroup, RecalculateBounds, RecalculateBounds)

void LODGroup_ForceLOD(ScriptingObjectPtr self, int index)
{
    LODGROUP_BINDING("ForceLOD");
    group->ForceLOD(index);
}

STATIC_GETTER(LODGroup, get_crossFadeAnimationDuration, GetLODGroupManager(), GetCrossFadeAnimationDuration)

void LODGroup_set_crossFadeAnimationDuration(float seconds)
{
    SCRIPTINGAPI_THREAD_CHECK("set_crossFadeAnimationDuration");
    if (!(seconds > 0.0f))
    {
        Scripting::RaiseArgumentException("Duration must be positive.");
        return;
    }
    GetLODGroupManager().SetCrossFadeAnimationDuration(seconds);
}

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
    "TolvaEngine.LODGroup::INTERNAL_GetLOD",
    "TolvaEngine.LODGroup::INTERNAL_GetLODRenderers",
    "TolvaEngine.LODGroup::INTERNAL_SetLODs",
    "TolvaEngine.LODGroup::RecalculateBounds",
    "TolvaEngine.LODGroup::ForceLOD",
    "TolvaEngine.LODGroup::get_crossFadeAnimationDuration",
    "TolvaEngine.LODGroup::set_crossFadeAnimationDuration",
    nullptr};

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
    SCRIPTING_ICALL(LODGroup_INTERNAL_GetLOD),
    SCRIPTING_ICALL(LODGroup_INTERNAL_GetLODRenderers),
    SCRIPTING_ICALL(LODGroup_INTERNAL_SetLODs),
    SCRIPTING_ICALL(LODGroup_RecalculateBounds),
    SCRIPTING_ICALL(LODGroup_ForceLOD),
    SCRIPTING_ICALL(LODGroup_get_crossFadeAnimationDuration),
    SCRIPTING_ICALL(LODGroup_set_crossFadeAnimationDuration),
};
SCRIPTING_BINDINGS_TABLE(kLODBindings, RegisterLODGroupBindings, kLODGroupNames, kLODGroupFunctions);
}
