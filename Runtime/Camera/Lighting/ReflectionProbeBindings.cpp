// The internal calls of the managed ReflectionProbe on a probe: its settings, its baked and custom
// textures, the texture it shows, its bounds and rendering on request. Main thread only; value
// types travel by address. Blending cube maps has its own file.

#include "Runtime/Camera/Lighting/ReflectionProbe.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// A managed bool crosses an internal call as one byte, so a bool result is returned in this type
// holding exactly 0 or 1.
typedef uint8_t ManagedBool;

// Fixes the class and the local name, so each handwritten binding below can use probe straight
// after it. The extra argument is the value for functions that return something: RenderProbe and
// IsFinishedRendering pass 0, the void setters pass nothing, and ## then drops the comma that
// would be left over.
#define PROBE_BINDING(name, ...) SELF_BINDING(ReflectionProbe, probe, name, ##__VA_ARGS__)

// Each of these lines generates a whole function called ReflectionProbe_ plus the second argument,
// the name that kProbeFunctions takes below. The third argument is the native accessor and may be
// spelt differently: get_nearClipPlane reads GetNearClip. Renaming a managed property therefore
// means changing the line here and its entry in both tables.
SELF_GETTER(ReflectionProbe, get_type, GetType)
SELF_SETTER(ReflectionProbe, set_type, SetType)
SELF_GETTER(ReflectionProbe, get_hdr, GetHDR)
SELF_SETTER(ReflectionProbe, set_hdr, SetHDR)
SELF_GETTER(ReflectionProbe, get_nearClipPlane, GetNearClip)
SELF_SETTER(ReflectionProbe, set_nearClipPlane, SetNearClip)
SELF_GETTER(ReflectionProbe, get_farClipPlane, GetFarClip)
SELF_SETTER(ReflectionProbe, set_farClipPlane, SetFarClip)
SELF_GETTER(ReflectionProbe, get_shadowDistance, GetShadowDistance)
SELF_SETTER(ReflectionProbe, set_shadowDistance, SetShadowDistance)
SELF_GETTER(ReflectionProbe, get_resolution, GetResolution)

void ReflectionProbe_set_resolution(ScriptingObjectPtr self, int value)
{
    PROBE_BINDING("set_resolution");
    // Assigning the resolution the probe already has stops here, so a script that writes the same
    // value every frame reaches SetResolution only when the number really changes.
    if (value != probe->GetResolution())
        probe->SetResolution(value);
}

SELF_GETTER(ReflectionProbe, get_cullingMask, GetCullingMask)
SELF_SETTER(ReflectionProbe, set_cullingMask, SetCullingMask)
SELF_GETTER(ReflectionProbe, get_clearFlags, GetClearFlags)
SELF_SETTER(ReflectionProbe, set_clearFlags, SetClearFlags)
SELF_GETTER(ReflectionProbe, get_intensity, GetIntensity)
SELF_SETTER(ReflectionProbe, set_intensity, SetIntensity)
SELF_GETTER(ReflectionProbe, get_blendDistance, GetBlendDistance)

void ReflectionProbe_set_blendDistance(ScriptingObjectPtr self, float value)
{
    PROBE_BINDING("set_blendDistance");
    // The comparison is exact, with no tolerance: going from 1.0 to 1.0001 is passed on, 1.0 to
    // 1.0 is not. A NaN is unequal to everything, so it goes through each time.
    if (value != probe->GetBlendDistance())
        probe->SetBlendDistance(value);
}

SELF_GETTER(ReflectionProbe, get_boxProjection, GetBoxProjection)
SELF_SETTER(ReflectionProbe, set_boxProjection, SetBoxProjection)
SELF_GETTER(ReflectionProbe, get_importance, GetImportance)
SELF_SETTER(ReflectionProbe, set_importance, SetImportance)
SELF_GETTER(ReflectionProbe, get_mode, GetMode)
SELF_SETTER(ReflectionProbe, set_mode, SetMode)
SELF_GETTER(ReflectionProbe, get_refreshMode, GetRefreshMode)
SELF_SETTER(ReflectionProbe, set_refreshMode, SetRefreshMode)
SELF_GETTER(ReflectionProbe, get_timeSlicingMode, GetTimeSlicingMode)

void ReflectionProbe_set_timeSlicingMode(ScriptingObjectPtr self, int value)
{
    PROBE_BINDING("set_timeSlicingMode");
    // The stored mode is read again whenever a render is requested, by RenderProbe below and by
    // the manager's every-frame walk, so a change made here counts from the next request.
    if (value != probe->GetTimeSlicingMode())
        probe->SetTimeSlicingMode(value);
}

// The INTERNAL_ prefix belongs to the registered name and has to match the table. The managed size
// and center are the probe's box size and box offset, the latter being an offset and not a world
// position. The bounds and the shown texture further down have a getter only, so a script can't
// assign them.
SELF_VALUE_GETTER(ReflectionProbe, INTERNAL_get_size, GetBoxSize)
SELF_VALUE_SETTER(ReflectionProbe, INTERNAL_set_size, SetBoxSize)
SELF_VALUE_GETTER(ReflectionProbe, INTERNAL_get_center, GetBoxOffset)
SELF_VALUE_SETTER(ReflectionProbe, INTERNAL_set_center, SetBoxOffset)
SELF_VALUE_GETTER(ReflectionProbe, INTERNAL_get_backgroundColor, GetBackgroundColor)
SELF_VALUE_SETTER(ReflectionProbe, INTERNAL_set_backgroundColor, SetBackgroundColor)
SELF_GETTER(ReflectionProbe, get_bakedTexture, GetBakedTexture)
SELF_SETTER(ReflectionProbe, set_bakedTexture, SetBakedTexture)
SELF_GETTER(ReflectionProbe, get_customBakedTexture, GetCustomBakedTexture)
SELF_SETTER(ReflectionProbe, set_customBakedTexture, SetCustomBakedTexture)
SELF_VALUE_GETTER(ReflectionProbe, INTERNAL_get_bounds, GetGlobalAABB)
SELF_GETTER(ReflectionProbe, get_texture, GetTexture)

int ReflectionProbe_RenderProbe(ScriptingObjectPtr self, ScriptingObjectPtr target)
{
    // The number returned is the one a script later hands to IsFinishedRendering as renderID, to
    // learn when its own request is done.
    PROBE_BINDING("RenderProbe", 0);
    // The time-slicing mode comes from the probe and not from the caller, as it does for probes
    // refreshed every frame, which pass no target. Any Texture is accepted at this point; whether
    // a script's target is a cube render texture is tested only when the finished capture is
    // stored, in ReflectionProbes::StoreRenderResult, which logs an error for another kind.
    return probe->RenderProbe(probe->GetTimeSlicingMode(), Scripting::NativeOf<Texture>(target), false);
}

ManagedBool ReflectionProbe_IsFinishedRendering(ScriptingObjectPtr self, int renderID)
{
    PROBE_BINDING("IsFinishedRendering", 0);
    // Spelling out 1 and 0 fixes the byte that managed code reads.
    return probe->IsFinishedRendering(renderID) ? 1 : 0;
}

// Names and functions are paired by position alone: index 0 is get_type and index 42 is
// RenderProbe in both arrays. A new binding must go in at the same place in each. The closing
// nullptr marks the end of the names, so it has to stay last.
const char* const kProbeNames[] = {
    "TolvaEngine.ReflectionProbe::get_type",
    "TolvaEngine.ReflectionProbe::set_type",
    "TolvaEngine.ReflectionProbe::get_hdr",
    "TolvaEngine.ReflectionProbe::set_hdr",
    "TolvaEngine.ReflectionProbe::get_nearClipPlane",
    "TolvaEngine.ReflectionProbe::set_nearClipPlane",
    "TolvaEngine.ReflectionProbe::get_farClipPlane",
    "TolvaEngine.ReflectionProbe::set_farClipPlane",
    "TolvaEngine.ReflectionProbe::get_shadowDistance",
    "TolvaEngine.ReflectionProbe::set_shadowDistance",
    "TolvaEngine.ReflectionProbe::get_resolution",
    "TolvaEngine.ReflectionProbe::set_resolution",
    "TolvaEngine.ReflectionProbe::get_cullingMask",
    "TolvaEngine.ReflectionProbe::set_cullingMask",
    "TolvaEngine.ReflectionProbe::get_clearFlags",
    "TolvaEngine.ReflectionProbe::set_clearFlags",
    "TolvaEngine.ReflectionProbe::get_intensity",
    "TolvaEngine.ReflectionProbe::set_intensity",
    "TolvaEngine.ReflectionProbe::get_blendDistance",
    "TolvaEngine.ReflectionProbe::set_blendDistance",
    "TolvaEngine.ReflectionProbe::get_boxProjection",
    "TolvaEngine.ReflectionProbe::set_boxProjection",
    "TolvaEngine.ReflectionProbe::get_importance",
    "TolvaEngine.ReflectionProbe::set_importance",
    "TolvaEngine.ReflectionProbe::get_mode",
    "TolvaEngine.ReflectionProbe::set_mode",
    "TolvaEngine.ReflectionProbe::get_refreshMode",
    "TolvaEngine.ReflectionProbe::set_refreshMode",
    "TolvaEngine.ReflectionProbe::get_timeSlicingMode",
    "TolvaEngine.ReflectionProbe::set_timeSlicingMode",
    "TolvaEngine.ReflectionProbe::INTERNAL_get_size",
    "TolvaEngine.ReflectionProbe::INTERNAL_set_size",
    "TolvaEngine.ReflectionProbe::INTERNAL_get_center",
    "TolvaEngine.ReflectionProbe::INTERNAL_set_center",
    "TolvaEngine.ReflectionProbe::INTERNAL_get_backgroundColor",
    "TolvaEngine.ReflectionProbe::INTERNAL_set_backgroundColor",
    "TolvaEngine.ReflectionProbe::get_bakedTexture",
    "TolvaEngine.ReflectionProbe::set_bakedTexture",
    "TolvaEngine.ReflectionProbe::get_customBakedTexture",
    "TolvaEngine.ReflectionProbe::set_customBakedTexture",
    "TolvaEngine.ReflectionProbe::INTERNAL_get_bounds",
    "TolvaEngine.ReflectionProbe::get_texture",
    "TolvaEngine.ReflectionProbe::RenderProbe",
    "TolvaEngine.ReflectionProbe::IsFinishedRendering",
    nullptr,
};
// There is no terminator here, which makes this array one entry shorter than the names, 44 against
// 45. The entries are untyped pointers, so the compiler can't notice two that are swapped; the
// managed call would then run a function with the wrong signature.
const void* const kProbeFunctions[] = {
    SCRIPTING_ICALL(ReflectionProbe_get_type),
    SCRIPTING_ICALL(ReflectionProbe_set_type),
    SCRIPTING_ICALL(ReflectionProbe_get_hdr),
    SCRIPTING_ICALL(ReflectionProbe_set_hdr),
    SCRIPTING_ICALL(ReflectionProbe_get_nearClipPlane),
    SCRIPTING_ICALL(ReflectionProbe_set_nearClipPlane),
    SCRIPTING_ICALL(ReflectionProbe_get_farClipPlane),
    SCRIPTING_ICALL(ReflectionProbe_set_farClipPlane),
    SCRIPTING_ICALL(ReflectionProbe_get_shadowDistance),
    SCRIPTING_ICALL(ReflectionProbe_set_shadowDistance),
    SCRIPTING_ICALL(ReflectionProbe_get_resolution),
    SCRIPTING_ICALL(ReflectionProbe_set_resolution),
    SCRIPTING_ICALL(ReflectionProbe_get_cullingMask),
    SCRIPTING_ICALL(ReflectionProbe_set_cullingMask),
    SCRIPTING_ICALL(ReflectionProbe_get_clearFlags),
    SCRIPTING_ICALL(ReflectionProbe_set_clearFlags),
    SCRIPTING_ICALL(ReflectionProbe_get_intensity),
    SCRIPTING_ICALL(ReflectionProbe_set_intensity),
    SCRIPTING_ICALL(ReflectionProbe_get_blendDistance),
    SCRIPTING_ICALL(ReflectionProbe_set_blendDistance),
    SCRIPTING_ICALL(ReflectionProbe_get_boxProjection),
    SCRIPTING_ICALL(ReflectionProbe_set_boxProjection),
    SCRIPTING_ICALL(ReflectionProbe_get_importance),
    SCRIPTING_ICALL(ReflectionProbe_set_importance),
    SCRIPTING_ICALL(ReflectionProbe_get_mode),
    SCRIPTING_ICALL(ReflectionProbe_set_mode),
    SCRIPTING_ICALL(ReflectionProbe_get_refreshMode),
    SCRIPTING_ICALL(ReflectionProbe_set_refreshMode),
    SCRIPTING_ICALL(ReflectionProbe_get_timeSlicingMode),
    SCRIPTING_ICALL(ReflectionProbe_set_timeSlicingMode),
    SCRIPTING_ICALL(ReflectionProbe_INTERNAL_get_size),
    SCRIPTING_ICALL(ReflectionProbe_INTERNAL_set_size),
    SCRIPTING_ICALL(ReflectionProbe_INTERNAL_get_center),
    SCRIPTING_ICALL(ReflectionProbe_INTERNAL_set_center),
    SCRIPTING_ICALL(ReflectionProbe_INTERNAL_get_backgroundColor),
    SCRIPTING_ICALL(ReflectionProbe_INTERNAL_set_backgroundColor),
    SCRIPTING_ICALL(ReflectionProbe_get_bakedTexture),
    SCRIPTING_ICALL(ReflectionProbe_set_bakedTexture),
    SCRIPTING_ICALL(ReflectionProbe_get_customBakedTexture),
    SCRIPTING_ICALL(ReflectionProbe_set_customBakedTexture),
    SCRIPTING_ICALL(ReflectionProbe_INTERNAL_get_bounds),
    SCRIPTING_ICALL(ReflectionProbe_get_texture),
    SCRIPTING_ICALL(ReflectionProbe_RenderProbe),
    SCRIPTING_ICALL(ReflectionProbe_IsFinishedRendering),
};
}
// Stands after the anonymous namespace has closed, so what the macro defines isn't confined to
// this file by it, while the bindings themselves are reached only through the two arrays.
SCRIPTING_BINDINGS_TABLE(kReflectionProbeBindings, RegisterReflectionProbeComponentBindings, kProbeNames, kProbeFunctions);
