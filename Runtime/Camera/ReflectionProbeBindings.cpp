// The internal calls of the managed ReflectionProbe on a probe: its settings, its baked and custom
// textures, the texture it shows, its bounds and rendering on request. Main thread only; value
// types travel by address. Blending cube maps has its own file.

#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// A flag crosses as one byte with a fixed size. Getters write 1 or 0, and setters take any
// non-zero byte as true.
typedef uint8_t ManagedBool;

// Introduces the local probe that the function bodies below work on, found from their parameter
// self, so a binding must name that parameter self. The argument after the name is the fallback
// result; void functions leave it out.
#define PROBE_BINDING(name, ...) SELF_BINDING(ReflectionProbe, probe, name, ##__VA_ARGS__)

int ReflectionProbe_get_type(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_type", 0);
    // The type crosses as a plain int, and the setter below passes its int on without a range
    // check here.
    return probe->GetType();
}

void ReflectionProbe_set_type(ScriptingObjectPtr self, int value)
{
    PROBE_BINDING("set_type");
    probe->SetType(value);
}

ManagedBool ReflectionProbe_get_hdr(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_hdr", 0);
    // Written out as 1 or 0, so the managed side sees no other byte value.
    return probe->GetHDR() ? 1 : 0;
}

void ReflectionProbe_set_hdr(ScriptingObjectPtr self, ManagedBool value)
{
    PROBE_BINDING("set_hdr");
    // The comparison makes a real bool of the byte before it reaches the probe.
    probe->SetHDR(value != 0);
}

float ReflectionProbe_get_nearClipPlane(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_nearClipPlane", 0.0f);
    // The near and far planes are separate calls. Neither setter compares its value with the other
    // plane at this level.
    return probe->GetNearClip();
}

void ReflectionProbe_set_nearClipPlane(ScriptingObjectPtr self, float value)
{
    PROBE_BINDING("set_nearClipPlane");
    probe->SetNearClip(value);
}

float ReflectionProbe_get_farClipPlane(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_farClipPlane", 0.0f);
    return probe->GetFarClip();
}

void ReflectionProbe_set_farClipPlane(ScriptingObjectPtr self, float value)
{
    PROBE_BINDING("set_farClipPlane");
    probe->SetFarClip(value);
}

float ReflectionProbe_get_shadowDistance(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_shadowDistance", 0.0f);
    // This is the probe's own distance. The QualitySettings call with the same property name reads
    // a different value, that of the current quality level.
    return probe->GetShadowDistance();
}

void ReflectionProbe_set_shadowDistance(ScriptingObjectPtr self, float value)
{
    PROBE_BINDING("set_shadowDistance");
    probe->SetShadowDistance(value);
}

int ReflectionProbe_get_resolution(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_resolution", 0);
    return probe->GetResolution();
}

void ReflectionProbe_set_resolution(ScriptingObjectPtr self, int value)
{
    PROBE_BINDING("set_resolution");
    // An equal value stops here, so SetResolution and whatever it sets off run only on a real
    // change. With a resolution of 128, setting 128 does nothing and setting 256 goes through.
    if (value != probe->GetResolution())
        probe->SetResolution(value);
}

int ReflectionProbe_get_cullingMask(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_cullingMask", 0);
    // The mask is a set of bits carried in a signed int. A mask with all 32 bits set reaches the
    // script as -1.
    return int(probe->GetCullingMask());
}

void ReflectionProbe_set_cullingMask(ScriptingObjectPtr self, int value)
{
    PROBE_BINDING("set_cullingMask");
    // The reverse of the cast in the getter: -1 becomes 0xFFFFFFFF, so a mask survives the round
    // trip with its bits unchanged.
    probe->SetCullingMask(uint32_t(value));
}

int ReflectionProbe_get_clearFlags(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_clearFlags", 0);
    // Converted to int for the managed side in the same way as the culling mask.
    return int(probe->GetClearFlags());
}

void ReflectionProbe_set_clearFlags(ScriptingObjectPtr self, int value)
{
    PROBE_BINDING("set_clearFlags");
    // The conversion keeps the bits and does not check that the value is a known flag.
    probe->SetClearFlags(uint32_t(value));
}

float ReflectionProbe_get_intensity(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_intensity", 0.0f);
    return probe->GetIntensity();
}

void ReflectionProbe_set_intensity(ScriptingObjectPtr self, float value)
{
    PROBE_BINDING("set_intensity");
    // Passed on without a clamp here, so negative or very large values reach the probe's setter.
    probe->SetIntensity(value);
}

float ReflectionProbe_get_blendDistance(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_blendDistance", 0.0f);
    return probe->GetBlendDistance();
}

void ReflectionProbe_set_blendDistance(ScriptingObjectPtr self, float value)
{
    PROBE_BINDING("set_blendDistance");
    // Skips the setter when nothing changes, as for the resolution. The comparison is exact, so
    // the smallest difference counts as a change, and a NaN, which is unequal to everything, is
    // passed on each time.
    if (value != probe->GetBlendDistance())
        probe->SetBlendDistance(value);
}

ManagedBool ReflectionProbe_get_boxProjection(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_boxProjection", 0);
    return probe->GetBoxProjection() ? 1 : 0;
}

void ReflectionProbe_set_boxProjection(ScriptingObjectPtr self, ManagedBool value)
{
    PROBE_BINDING("set_boxProjection");
    // As with the other flags, every non-zero byte switches the projection on.
    probe->SetBoxProjection(value != 0);
}

int ReflectionProbe_get_importance(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_importance", 0);
    return probe->GetImportance();
}

void ReflectionProbe_set_importance(ScriptingObjectPtr self, int value)
{
    PROBE_BINDING("set_importance");
    // A signed int, handed over without a limit here, so negative values are passed on too.
    probe->SetImportance(value);
}

int ReflectionProbe_get_mode(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_mode", 0);
    return probe->GetMode();
}

void ReflectionProbe_set_mode(ScriptingObjectPtr self, int value)
{
    PROBE_BINDING("set_mode");
    // The mode is independent of the refresh mode and the time slicing mode below; setting one
    // does not touch the others here.
    probe->SetMode(value);
}

int ReflectionProbe_get_refreshMode(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_refreshMode", 0);
    return probe->GetRefreshMode();
}

void ReflectionProbe_set_refreshMode(ScriptingObjectPtr self, int value)
{
    PROBE_BINDING("set_refreshMode");
    probe->SetRefreshMode(value);
}

int ReflectionProbe_get_timeSlicingMode(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_timeSlicingMode", 0);
    // RenderProbe reads this same value from the probe when a script asks for a rendering.
    return probe->GetTimeSlicingMode();
}

void ReflectionProbe_set_timeSlicingMode(ScriptingObjectPtr self, int value)
{
    PROBE_BINDING("set_timeSlicingMode");
    // The third setter that ignores an equal value, after the resolution and the blend distance.
    // The remaining setters call the probe even when the value stays the same.
    if (value != probe->GetTimeSlicingMode())
        probe->SetTimeSlicingMode(value);
}

// The result is written through the pointer after the self check, so a call that ends in
// PROBE_BINDING leaves the caller's variable as it was. The same holds for the other INTERNAL
// getters.
void ReflectionProbe_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f* value)
{
    PROBE_BINDING("INTERNAL_get_size");
    *value = probe->GetBoxSize();
}

void ReflectionProbe_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* value)
{
    PROBE_BINDING("INTERNAL_set_size");
    // Reads the caller's vector during the call; this function keeps no pointer to it.
    probe->SetBoxSize(*value);
}

// The managed center is the probe's box offset. The world-space box comes from INTERNAL_get_bounds
// instead.
void ReflectionProbe_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value)
{
    PROBE_BINDING("INTERNAL_get_center");
    *value = probe->GetBoxOffset();
}

void ReflectionProbe_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    PROBE_BINDING("INTERNAL_set_center");
    // Changes only the offset; the size is set by its own call, so moving and resizing the box
    // takes two calls.
    probe->SetBoxOffset(*value);
}

void ReflectionProbe_INTERNAL_get_backgroundColor(ScriptingObjectPtr self, ColorRGBAf* value)
{
    PROBE_BINDING("INTERNAL_get_backgroundColor");
    *value = probe->GetBackgroundColor();
}

void ReflectionProbe_INTERNAL_set_backgroundColor(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    PROBE_BINDING("INTERNAL_set_backgroundColor");
    // The color is passed with its float components as given; there is no clamp to the range 0 to
    // 1 here.
    probe->SetBackgroundColor(*value);
}

ScriptingObjectPtr ReflectionProbe_get_bakedTexture(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_bakedTexture", nullptr);
    // The probe holds a native texture, so the script is handed the managed wrapper that belongs
    // to it.
    return Scripting::ScriptingWrapperFor(probe->GetBakedTexture());
}

void ReflectionProbe_set_bakedTexture(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    PROBE_BINDING("set_bakedTexture");
    // The opposite step to the getter: the native texture behind the managed object is looked up
    // and given to the probe.
    probe->SetBakedTexture(Scripting::NativeOf<Texture>(value));
}

ScriptingObjectPtr ReflectionProbe_get_customBakedTexture(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_customBakedTexture", nullptr);
    // Kept apart from the baked texture: each has its own getter and setter, and setting one
    // leaves the other alone here.
    return Scripting::ScriptingWrapperFor(probe->GetCustomBakedTexture());
}

void ReflectionProbe_set_customBakedTexture(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    PROBE_BINDING("set_customBakedTexture");
    // Typed as Texture and not as a cube map, so the native lookup accepts the general texture
    // class.
    probe->SetCustomBakedTexture(Scripting::NativeOf<Texture>(value));
}

// Read only from scripts: there is no matching setter, and the box is changed through the size and
// center calls.
void ReflectionProbe_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    PROBE_BINDING("INTERNAL_get_bounds");
    *value = probe->GetGlobalAABB();
}

// Returns the texture the probe itself picks with GetTexture, which may differ from what the baked
// or custom getter returns. It has no setter.
ScriptingObjectPtr ReflectionProbe_get_texture(ScriptingObjectPtr self)
{
    PROBE_BINDING("get_texture", nullptr);
    return Scripting::ScriptingWrapperFor(probe->GetTexture());
}

// Starts a rendering and returns an int for it, which the script passes to IsFinishedRendering to
// ask about that request.
int ReflectionProbe_RenderProbe(ScriptingObjectPtr self, ScriptingObjectPtr target)
{
    PROBE_BINDING("RenderProbe", 0);
    // The time slicing mode is read at the moment of the call, so a script has to set it before
    // RenderProbe for it to count in this request.
    return probe->RenderProbe(probe->GetTimeSlicingMode(), Scripting::NativeOf<Texture>(target), false);
}

// Asks about one request by its number and returns at once without waiting, so a script polls it.
ManagedBool ReflectionProbe_IsFinishedRendering(ScriptingObjectPtr self, int renderID)
{
    // With the fallback 0 a call that fails the self check reads as not finished, so a polling
    // loop needs another way out if the probe can go away.
    PROBE_BINDING("IsFinishedRendering", 0);
    return probe->IsFinishedRendering(renderID) ? 1 : 0;
}

// Pairs by position with kProbeFunctions: the first name goes with the first function, and so on
// through 44 pairs. An entry added, removed or moved in one array needs the same change in the
// other, because a shift would attach names to functions with other signatures. The null closes
// the list.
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
// Has no closing null, so it is one entry shorter than the names. Its order is the order of the
// definitions above, which makes a missing entry easier to spot.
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
// Joins the two arrays into one table, with RegisterReflectionProbeComponentBindings as the name
// given for registering it.
SCRIPTING_BINDINGS_TABLE(kReflectionProbeBindings, RegisterReflectionProbeComponentBindings, kProbeNames, kProbeFunctions);
