// The internal calls of the managed RenderSettings: the fog, ambient light, halo and flare,
// skybox and reflection settings of the active scene. Main thread only; every call needs the
// active scene's render settings and answers a zero value without them. Value types travel by
// address.

#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"

namespace
{

// Opens a hand-written call: it runs the thread check, then declares a local named settings in the
// caller's scope and returns early when there is no active scene's manager. The optional arguments
// are the value to return; a void function passes none, so the last line becomes a plain return
// and the ## drops the comma before the empty list. Because it is several statements and a
// declaration, it must be used once, at the top of a function body, and never as the body of an
// unbraced if. The caller's semicolon ends the return.
#define RENDER_SETTINGS_BINDING(name, ...)                            \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    RenderSettings* settings = GetRenderSettingsPtr();                \
    if (settings == nullptr)                                          \
        return __VA_ARGS__

// The second argument becomes part of the function's name, which the tables below spell again as
// RenderSettings_get_fog and the like, so renaming one here means renaming its table rows too.
// Setters go through the class's own methods and not to the fields, so their limits and side
// effects hold for scripts as well: bounces stay in 1..5, so a script that sets 9 does not read 9
// back, and a fog setter publishes the fog values again. Modes cross as plain integers with the
// numbers of the header's enums, where ambient mode has no 2.
MANAGER_GETTER(RenderSettings, get_fog, GetRenderSettingsPtr(), GetUseFog)
MANAGER_SETTER(RenderSettings, set_fog, GetRenderSettingsPtr(), SetUseFog)
MANAGER_GETTER(RenderSettings, get_fogMode, GetRenderSettingsPtr(), GetFogMode)
MANAGER_SETTER(RenderSettings, set_fogMode, GetRenderSettingsPtr(), SetFogMode)
MANAGER_GETTER(RenderSettings, get_fogDensity, GetRenderSettingsPtr(), GetFogDensity)
MANAGER_SETTER(RenderSettings, set_fogDensity, GetRenderSettingsPtr(), SetFogDensity)
MANAGER_GETTER(RenderSettings, get_fogStartDistance, GetRenderSettingsPtr(), GetLinearFogStart)
MANAGER_SETTER(RenderSettings, set_fogStartDistance, GetRenderSettingsPtr(), SetLinearFogStart)
MANAGER_GETTER(RenderSettings, get_fogEndDistance, GetRenderSettingsPtr(), GetLinearFogEnd)
MANAGER_SETTER(RenderSettings, set_fogEndDistance, GetRenderSettingsPtr(), SetLinearFogEnd)
MANAGER_GETTER(RenderSettings, get_ambientMode, GetRenderSettingsPtr(), GetAmbientMode)
MANAGER_SETTER(RenderSettings, set_ambientMode, GetRenderSettingsPtr(), SetAmbientMode)
MANAGER_GETTER(RenderSettings, get_ambientIntensity, GetRenderSettingsPtr(), GetAmbientIntensity)
MANAGER_SETTER(RenderSettings, set_ambientIntensity, GetRenderSettingsPtr(), SetAmbientIntensity)
MANAGER_GETTER(RenderSettings, get_reflectionIntensity, GetRenderSettingsPtr(), GetReflectionIntensity)
MANAGER_SETTER(RenderSettings, set_reflectionIntensity, GetRenderSettingsPtr(), SetReflectionIntensity)
MANAGER_GETTER(RenderSettings, get_reflectionBounces, GetRenderSettingsPtr(), GetReflectionBounces)
MANAGER_SETTER(RenderSettings, set_reflectionBounces, GetRenderSettingsPtr(), SetReflectionBounces)
MANAGER_GETTER(RenderSettings, get_haloStrength, GetRenderSettingsPtr(), GetHaloStrength)
MANAGER_SETTER(RenderSettings, set_haloStrength, GetRenderSettingsPtr(), SetHaloStrength)
MANAGER_GETTER(RenderSettings, get_flareStrength, GetRenderSettingsPtr(), GetFlareStrength)
MANAGER_SETTER(RenderSettings, set_flareStrength, GetRenderSettingsPtr(), SetFlareStrength)
MANAGER_GETTER(RenderSettings, get_flareFadeSpeed, GetRenderSettingsPtr(), GetFlareFadeSpeed)
MANAGER_SETTER(RenderSettings, set_flareFadeSpeed, GetRenderSettingsPtr(), SetFlareFadeSpeed)
MANAGER_GETTER(RenderSettings, get_defaultReflectionMode, GetRenderSettingsPtr(), GetDefaultReflectionMode)
MANAGER_SETTER(RenderSettings, set_defaultReflectionMode, GetRenderSettingsPtr(), SetDefaultReflectionMode)
MANAGER_GETTER(RenderSettings, get_defaultReflectionResolution, GetRenderSettingsPtr(), GetDefaultReflectionResolution)
MANAGER_SETTER(RenderSettings, set_defaultReflectionResolution, GetRenderSettingsPtr(), SetDefaultReflectionResolution)
MANAGER_VALUE_GETTER(RenderSettings, INTERNAL_get_fogColor, GetRenderSettingsPtr(), GetFogColor)
MANAGER_VALUE_SETTER(RenderSettings, INTERNAL_set_fogColor, GetRenderSettingsPtr(), SetFogColor)
MANAGER_VALUE_GETTER(RenderSettings, INTERNAL_get_ambientSkyColor, GetRenderSettingsPtr(), GetAmbientSkyColor)
MANAGER_VALUE_SETTER(RenderSettings, INTERNAL_set_ambientSkyColor, GetRenderSettingsPtr(), SetAmbientSkyColor)
// The ambient light of the flat mode is the sky colour under another name.
MANAGER_VALUE_GETTER(RenderSettings, INTERNAL_get_ambientLight, GetRenderSettingsPtr(), GetAmbientSkyColor)
MANAGER_VALUE_SETTER(RenderSettings, INTERNAL_set_ambientLight, GetRenderSettingsPtr(), SetAmbientSkyColor)
MANAGER_VALUE_GETTER(RenderSettings, INTERNAL_get_ambientEquatorColor, GetRenderSettingsPtr(), GetAmbientEquatorColor)
MANAGER_VALUE_SETTER(RenderSettings, INTERNAL_set_ambientEquatorColor, GetRenderSettingsPtr(), SetAmbientEquatorColor)
MANAGER_VALUE_GETTER(RenderSettings, INTERNAL_get_ambientGroundColor, GetRenderSettingsPtr(), GetAmbientGroundColor)
MANAGER_VALUE_SETTER(RenderSettings, INTERNAL_set_ambientGroundColor, GetRenderSettingsPtr(), SetAmbientGroundColor)
MANAGER_VALUE_GETTER(RenderSettings, INTERNAL_get_ambientProbe, GetRenderSettingsPtr(), GetAmbientProbe)
MANAGER_VALUE_SETTER(RenderSettings, INTERNAL_set_ambientProbe, GetRenderSettingsPtr(), SetAmbientProbe)

MANAGER_GETTER(RenderSettings, get_skybox, GetRenderSettingsPtr(), GetSkyboxMaterial)
MANAGER_SETTER(RenderSettings, set_skybox, GetRenderSettingsPtr(), SetSkyboxMaterial)
MANAGER_GETTER(RenderSettings, get_customReflection, GetRenderSettingsPtr(), GetCustomReflection)
MANAGER_SETTER(RenderSettings, set_customReflection, GetRenderSettingsPtr(), SetCustomReflection)

// The defaults again, then applied as a loaded scene's settings are.
void RenderSettings_Reset(ScriptingObjectPtr)
{
    // The managed object passed in is unnamed and unused: the call acts on the active scene's
    // settings, whichever wrapper it was made through. Without such settings it does nothing.
    RENDER_SETTINGS_BINDING("Reset");
    // This puts back the stored values but keeps the probe, the skybox, the generated reflection
    // and the sun, so a script that wants those cleared has to set them itself.
    settings->Reset();
    // Must come after Reset, since it publishes what the fields hold at that moment. The default
    // mode matters, as it is the one that leads to UpdateGlobalState, and the manager fetched
    // above is the context's own, which is the other condition.
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
}

// Gives managed code the settings as an object, beside the static properties that reach the same
// manager.
ScriptingObjectPtr RenderSettings_GetRenderSettings()
{
    // The nullptr is what the caller gets when no scene settings exist, so managed code sees a
    // null reference.
    RENDER_SETTINGS_BINDING("GetRenderSettings", nullptr);
    // Managed code cannot hold the native pointer itself, so it is given the scripting object that
    // stands for it.
    return Scripting::ScriptingWrapperFor(settings);
}

// Makes two table entries from one word by joining adjacent string literals: fog gives
// "TolvaEngine.RenderSettings::get_fog" and then "TolvaEngine.RenderSettings::set_fog". The getter
// comes first, as in the function macros below.
#define RENDER_SETTINGS_PAIR(name) "TolvaEngine.RenderSettings::get_" #name, "TolvaEngine.RenderSettings::set_" #name
// The same for properties whose value travels by address, whose calls carry the INTERNAL_ prefix:
// fogColor gives INTERNAL_get_fogColor, then INTERNAL_set_fogColor.
#define RENDER_SETTINGS_VALUE_PAIR(name) \
    "TolvaEngine.RenderSettings::INTERNAL_get_" #name, "TolvaEngine.RenderSettings::INTERNAL_set_" #name
// The function side of RENDER_SETTINGS_PAIR. It pastes the word into the identifiers, so a
// property without both a getter and a setter defined above fails to compile.
#define RENDER_SETTINGS_ICALLS(name) SCRIPTING_ICALL(RenderSettings_get_##name), SCRIPTING_ICALL(RenderSettings_set_##name)
// The function side of RENDER_SETTINGS_VALUE_PAIR. Using the plain macro for one table and this
// one for the other would not line up the names with the functions of a value property.
#define RENDER_SETTINGS_VALUE_ICALLS(name) \
    SCRIPTING_ICALL(RenderSettings_INTERNAL_get_##name), SCRIPTING_ICALL(RenderSettings_INTERNAL_set_##name)

// Matched with kRenderSettingsFunctions by position alone, so a row has to be added, moved or
// removed in both at the same place. The 22 properties fill entries 0 to 43, two each: fog takes 0
// and 1, fogColor 28 and 29. Reset is 44 and GetRenderSettings 45. The null at the end marks the
// end of the names and has no partner among the functions.
const char* const kRenderSettingsNames[] = {
    RENDER_SETTINGS_PAIR(fog),
    RENDER_SETTINGS_PAIR(fogMode),
    RENDER_SETTINGS_PAIR(fogDensity),
    RENDER_SETTINGS_PAIR(fogStartDistance),
    RENDER_SETTINGS_PAIR(fogEndDistance),
    RENDER_SETTINGS_PAIR(ambientMode),
    RENDER_SETTINGS_PAIR(ambientIntensity),
    RENDER_SETTINGS_PAIR(reflectionIntensity),
    RENDER_SETTINGS_PAIR(reflectionBounces),
    RENDER_SETTINGS_PAIR(haloStrength),
    RENDER_SETTINGS_PAIR(flareStrength),
    RENDER_SETTINGS_PAIR(flareFadeSpeed),
    RENDER_SETTINGS_PAIR(defaultReflectionMode),
    RENDER_SETTINGS_PAIR(defaultReflectionResolution),
    RENDER_SETTINGS_VALUE_PAIR(fogColor),
    RENDER_SETTINGS_VALUE_PAIR(ambientSkyColor),
    RENDER_SETTINGS_VALUE_PAIR(ambientEquatorColor),
    RENDER_SETTINGS_VALUE_PAIR(ambientGroundColor),
    RENDER_SETTINGS_VALUE_PAIR(ambientLight),
    RENDER_SETTINGS_VALUE_PAIR(ambientProbe),
    RENDER_SETTINGS_PAIR(skybox),
    RENDER_SETTINGS_PAIR(customReflection),
    "TolvaEngine.RenderSettings::Reset",
    "TolvaEngine.RenderSettings::GetRenderSettings",
    nullptr};

// Holds 46 entries, one for each name before the closing null. The pointers are untyped, so the
// compiler would not notice two swapped rows; a script would then reach the wrong function with
// the wrong signature.
const void* const kRenderSettingsFunctions[] = {
    RENDER_SETTINGS_ICALLS(fog),
    RENDER_SETTINGS_ICALLS(fogMode),
    RENDER_SETTINGS_ICALLS(fogDensity),
    RENDER_SETTINGS_ICALLS(fogStartDistance),
    RENDER_SETTINGS_ICALLS(fogEndDistance),
    RENDER_SETTINGS_ICALLS(ambientMode),
    RENDER_SETTINGS_ICALLS(ambientIntensity),
    RENDER_SETTINGS_ICALLS(reflectionIntensity),
    RENDER_SETTINGS_ICALLS(reflectionBounces),
    RENDER_SETTINGS_ICALLS(haloStrength),
    RENDER_SETTINGS_ICALLS(flareStrength),
    RENDER_SETTINGS_ICALLS(flareFadeSpeed),
    RENDER_SETTINGS_ICALLS(defaultReflectionMode),
    RENDER_SETTINGS_ICALLS(defaultReflectionResolution),
    RENDER_SETTINGS_VALUE_ICALLS(fogColor),
    RENDER_SETTINGS_VALUE_ICALLS(ambientSkyColor),
    RENDER_SETTINGS_VALUE_ICALLS(ambientEquatorColor),
    RENDER_SETTINGS_VALUE_ICALLS(ambientGroundColor),
    RENDER_SETTINGS_VALUE_ICALLS(ambientLight),
    RENDER_SETTINGS_VALUE_ICALLS(ambientProbe),
    RENDER_SETTINGS_ICALLS(skybox),
    RENDER_SETTINGS_ICALLS(customReflection),
    SCRIPTING_ICALL(RenderSettings_Reset),
    SCRIPTING_ICALL(RenderSettings_GetRenderSettings),
};
}
// Joins the two tables under one registration name in the graphics group. Both arrays are local to
// this source file, so the line has to stay here, after them. A new call needs its function, its
// name and its function entry, but no change on this line.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterRenderSettingsBindings, kRenderSettingsNames, kRenderSettingsFunctions);
