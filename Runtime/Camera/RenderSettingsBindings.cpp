// The internal calls of the managed RenderSettings: the fog, ambient light, halo and flare,
// skybox and reflection settings of the active scene. Main thread only; every call needs the
// active scene's render settings and answers a zero value without them. Value types travel by
// address.

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// One byte wide, so a flag crosses the managed boundary as 0 or 1 at a fixed size and does not
// depend on the width of a C++ bool.
typedef uint8_t ManagedBool;

// Opens each binding: the thread check comes first, then the settings pointer is fetched and
// tested. It expands to several statements and declares the local named settings, so it belongs at
// the top of a function body, once, and cannot stand as the single statement of an if. The
// variadic part is the value to return early; left out, the leading ## also drops the comma and
// the last line becomes a plain return, which is what the void setters need.
#define RENDER_SETTINGS_BINDING(name, ...)                            \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    RenderSettings* settings = GetRenderSettingsPtr();                \
    if (settings == nullptr)                                          \
        return __VA_ARGS__

// A property of plain type: the getter reads, the setter goes through the manager's setter.
#define RENDER_SETTINGS_PROPERTY(Type, name, getter, setter)          \
    Type RenderSettings_get_##name()                                  \
    {                                                                 \
        RENDER_SETTINGS_BINDING("get_" #name, Type());                \
        return Type(settings->getter());                              \
    }                                                                 \
    void RenderSettings_set_##name(Type value)                        \
    {                                                                 \
        RENDER_SETTINGS_BINDING("set_" #name);                        \
        settings->setter(value);                                      \
    }

// A property of a value type, read into and written from the caller's copy.
#define RENDER_SETTINGS_VALUE_PROPERTY(Type, name, getter, setter)    \
    void RenderSettings_INTERNAL_get_##name(Type* value)              \
    {                                                                 \
        RENDER_SETTINGS_BINDING("INTERNAL_get_" #name);               \
        *value = settings->getter();                                  \
    }                                                                 \
    void RenderSettings_INTERNAL_set_##name(const Type* value)        \
    {                                                                 \
        RENDER_SETTINGS_BINDING("INTERNAL_set_" #name);               \
        settings->setter(*value);                                     \
    }

// Each line here generates one getter and one setter. The fog line gives RenderSettings_get_fog
// and RenderSettings_set_fog, whose thread checks report get_fog and set_fog. Without settings a
// plain getter returns Type(), so fogDensity reads 0.0f, and a setter does nothing. The value-type
// lines return before touching the pointer in that case, so the caller's copy keeps what it held.
// The second argument is also pasted into the tables at the end, so a rename must be made in both
// places.
RENDER_SETTINGS_PROPERTY(ManagedBool, fog, GetUseFog, SetUseFog)
RENDER_SETTINGS_PROPERTY(int, fogModeValue, GetFogMode, SetFogMode)
RENDER_SETTINGS_PROPERTY(float, fogDensity, GetFogDensity, SetFogDensity)
RENDER_SETTINGS_PROPERTY(float, fogStartDistance, GetLinearFogStart, SetLinearFogStart)
RENDER_SETTINGS_PROPERTY(float, fogEndDistance, GetLinearFogEnd, SetLinearFogEnd)
RENDER_SETTINGS_PROPERTY(int, ambientModeValue, GetAmbientMode, SetAmbientMode)
RENDER_SETTINGS_PROPERTY(float, ambientIntensity, GetAmbientIntensity, SetAmbientIntensity)
RENDER_SETTINGS_PROPERTY(float, reflectionIntensity, GetReflectionIntensity, SetReflectionIntensity)
RENDER_SETTINGS_PROPERTY(int, reflectionBounces, GetReflectionBounces, SetReflectionBounces)
RENDER_SETTINGS_PROPERTY(float, haloStrength, GetHaloStrength, SetHaloStrength)
RENDER_SETTINGS_PROPERTY(float, flareStrength, GetFlareStrength, SetFlareStrength)
RENDER_SETTINGS_PROPERTY(float, flareFadeSpeed, GetFlareFadeSpeed, SetFlareFadeSpeed)
RENDER_SETTINGS_PROPERTY(int, defaultReflectionModeValue, GetDefaultReflectionMode, SetDefaultReflectionMode)
RENDER_SETTINGS_PROPERTY(int, defaultReflectionResolution, GetDefaultReflectionResolution, SetDefaultReflectionResolution)
RENDER_SETTINGS_VALUE_PROPERTY(ColorRGBAf, fogColor, GetFogColor, SetFogColor)
RENDER_SETTINGS_VALUE_PROPERTY(ColorRGBAf, ambientSkyColor, GetAmbientSkyColor, SetAmbientSkyColor)
RENDER_SETTINGS_VALUE_PROPERTY(ColorRGBAf, ambientEquatorColor, GetAmbientEquatorColor, SetAmbientEquatorColor)
RENDER_SETTINGS_VALUE_PROPERTY(ColorRGBAf, ambientGroundColor, GetAmbientGroundColor, SetAmbientGroundColor)
RENDER_SETTINGS_VALUE_PROPERTY(SphericalHarmonicsL2, ambientProbe, GetAmbientProbe, SetAmbientProbe)

ScriptingObjectPtr RenderSettings_get_skybox()
{
    // Written out by hand, like the other object properties, because the result has to become a
    // managed wrapper and the plain property macro only casts.
    RENDER_SETTINGS_BINDING("get_skybox", nullptr);
    return Scripting::ScriptingWrapperFor(settings->GetSkyboxMaterial());
}

void RenderSettings_set_skybox(ScriptingObjectPtr material)
{
    RENDER_SETTINGS_BINDING("set_skybox");
    // The managed object is turned into its native material before the setter sees it; the
    // settings deal in native pointers only.
    settings->SetSkyboxMaterial(Scripting::NativeOf<Tolva::Material>(material));
}

ScriptingObjectPtr RenderSettings_get_customReflection()
{
    // Null is the answer without settings, so a script cannot tell that case from a null result by
    // the value alone.
    RENDER_SETTINGS_BINDING("get_customReflection", nullptr);
    return Scripting::ScriptingWrapperFor(settings->GetCustomReflection());
}

void RenderSettings_set_customReflection(ScriptingObjectPtr cubemap)
{
    RENDER_SETTINGS_BINDING("set_customReflection");
    // The template argument fixes the native type handed on: a Cubemap here, where the skybox
    // setter asks for a Material.
    settings->SetCustomReflection(Scripting::NativeOf<Cubemap>(cubemap));
}

// The defaults again, then applied as a loaded scene's settings are.
void RenderSettings_Reset(ScriptingObjectPtr)
{
    // The object argument is unnamed and unused: whichever object the call is made on, the active
    // scene's settings are the ones reset.
    RENDER_SETTINGS_BINDING("Reset");
    settings->Reset();
    // Has to follow Reset, so that what gets applied is the default values and not the ones they
    // replace.
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
}

ScriptingObjectPtr RenderSettings_GetRenderSettings()
{
    RENDER_SETTINGS_BINDING("GetRenderSettings", nullptr);
    // Wraps the settings object itself, not a copy of its values.
    return Scripting::ScriptingWrapperFor(settings);
}

// Yields two table entries, getter first. Adjacent literals are joined, so fog becomes
// TolvaEngine.RenderSettings::get_fog and TolvaEngine.RenderSettings::set_fog.
#define RENDER_SETTINGS_PAIR(name) "TolvaEngine.RenderSettings::get_" #name, "TolvaEngine.RenderSettings::set_" #name
#define RENDER_SETTINGS_VALUE_PAIR(name) \
    "TolvaEngine.RenderSettings::INTERNAL_get_" #name, "TolvaEngine.RenderSettings::INTERNAL_set_" #name
// Must keep the getter-then-setter order of the name macros, or every property would have its two
// calls swapped. A wrong name here fails to compile, while a misspelt one in the name macros is
// just another string.
#define RENDER_SETTINGS_ICALLS(name) SCRIPTING_ICALL(RenderSettings_get_##name), SCRIPTING_ICALL(RenderSettings_set_##name)
#define RENDER_SETTINGS_VALUE_ICALLS(name) \
    SCRIPTING_ICALL(RenderSettings_INTERNAL_get_##name), SCRIPTING_ICALL(RenderSettings_INTERNAL_set_##name)

// Matched by position with the function table below: fog fills entries 0 and 1, and fogColor,
// after fourteen plain pairs, fills 28 and 29. A new property goes at the same place in both
// lists. The closing null marks the end of the names and has no partner among the functions.
const char* const kRenderSettingsNames[] = {
    RENDER_SETTINGS_PAIR(fog),
    RENDER_SETTINGS_PAIR(fogModeValue),
    RENDER_SETTINGS_PAIR(fogDensity),
    RENDER_SETTINGS_PAIR(fogStartDistance),
    RENDER_SETTINGS_PAIR(fogEndDistance),
    RENDER_SETTINGS_PAIR(ambientModeValue),
    RENDER_SETTINGS_PAIR(ambientIntensity),
    RENDER_SETTINGS_PAIR(reflectionIntensity),
    RENDER_SETTINGS_PAIR(reflectionBounces),
    RENDER_SETTINGS_PAIR(haloStrength),
    RENDER_SETTINGS_PAIR(flareStrength),
    RENDER_SETTINGS_PAIR(flareFadeSpeed),
    RENDER_SETTINGS_PAIR(defaultReflectionModeValue),
    RENDER_SETTINGS_PAIR(defaultReflectionResolution),
    RENDER_SETTINGS_VALUE_PAIR(fogColor),
    RENDER_SETTINGS_VALUE_PAIR(ambientSkyColor),
    RENDER_SETTINGS_VALUE_PAIR(ambientEquatorColor),
    RENDER_SETTINGS_VALUE_PAIR(ambientGroundColor),
    RENDER_SETTINGS_VALUE_PAIR(ambientProbe),
    RENDER_SETTINGS_PAIR(skybox),
    RENDER_SETTINGS_PAIR(customReflection),
    "TolvaEngine.RenderSettings::Reset",
    "TolvaEngine.RenderSettings::GetRenderSettings",
    nullptr};

// Holds 44 entries, one for each name before the null. The element type is untyped, so nothing
// here makes the compiler compare a function's signature with its name or its managed declaration.
const void* const kRenderSettingsFunctions[] = {
    RENDER_SETTINGS_ICALLS(fog),
    RENDER_SETTINGS_ICALLS(fogModeValue),
    RENDER_SETTINGS_ICALLS(fogDensity),
    RENDER_SETTINGS_ICALLS(fogStartDistance),
    RENDER_SETTINGS_ICALLS(fogEndDistance),
    RENDER_SETTINGS_ICALLS(ambientModeValue),
    RENDER_SETTINGS_ICALLS(ambientIntensity),
    RENDER_SETTINGS_ICALLS(reflectionIntensity),
    RENDER_SETTINGS_ICALLS(reflectionBounces),
    RENDER_SETTINGS_ICALLS(haloStrength),
    RENDER_SETTINGS_ICALLS(flareStrength),
    RENDER_SETTINGS_ICALLS(flareFadeSpeed),
    RENDER_SETTINGS_ICALLS(defaultReflectionModeValue),
    RENDER_SETTINGS_ICALLS(defaultReflectionResolution),
    RENDER_SETTINGS_VALUE_ICALLS(fogColor),
    RENDER_SETTINGS_VALUE_ICALLS(ambientSkyColor),
    RENDER_SETTINGS_VALUE_ICALLS(ambientEquatorColor),
    RENDER_SETTINGS_VALUE_ICALLS(ambientGroundColor),
    RENDER_SETTINGS_VALUE_ICALLS(ambientProbe),
    RENDER_SETTINGS_ICALLS(skybox),
    RENDER_SETTINGS_ICALLS(customReflection),
    SCRIPTING_ICALL(RenderSettings_Reset),
    SCRIPTING_ICALL(RenderSettings_GetRenderSettings),
};
}
// Stands outside the unnamed namespace but can still use the tables, which are visible to the rest
// of this source file.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterRenderSettingsBindings, kRenderSettingsNames, kRenderSettingsFunctions);
