// The internal calls of the managed Light: its settings, most of them in the shared record that
// the light copies before a change while another holds it, the pixel-light count of the quality
// level and the lists of lights by type and layer. Main thread only. The command buffers of its
// shadow events are bound beside the camera's (RenderingEventsBindings.cpp).

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Overlays/Flare.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

namespace
{
// Gives the body a local named light, looked up from self. A getter adds the value to return if
// the binding stops early, a setter adds nothing, and ##__VA_ARGS__ then drops the comma before
// the missing argument.
#define LIGHT_BINDING(name, ...) SELF_BINDING(Light, light, name, ##__VA_ARGS__)

// Shadow settings that are stored as given: the next validation clamps the bias, the normal
// bias and the near plane.
#define SHADOW_SETTING(getterName, setterName, field)                         \
    float Light_##getterName(ScriptingObjectPtr self)                         \
    {                                                                         \
        LIGHT_BINDING(#getterName, 0.0f);                                     \
        return light->GetShadowSettings().field;                              \
    }                                                                         \
    void Light_##setterName(ScriptingObjectPtr self, float value)             \
    {                                                                         \
        LIGHT_BINDING(#setterName);                                           \
        light->GetShadowSettingsForWrite().field = value;                     \
    }

// Highest accepted values, inclusive, for SetCheckedValue. They are unsigned so that its
// comparison is unsigned too; an enumerator added after kLightArea is refused until this bound
// moves with it.
const unsigned kLastLightType = kLightArea;
// Lets 0, 1 and 2 through, as does the render mode bound below.
const unsigned kLastShadowType = 2;
const unsigned kLastRenderMode = 2;

// Each macro defines a function named Light_ plus its second argument, which kLightFunctions lists
// below. The setters of type, shadows and renderMode are absent because their raw int has to be
// range-checked first; they are written out around SetCheckedValue.
SELF_GETTER(Light, get_type, GetType)
SELF_VALUE_GETTER(Light, INTERNAL_get_color, GetColor)
SELF_VALUE_SETTER(Light, INTERNAL_set_color, SetColor)
SELF_GETTER(Light, get_intensity, GetIntensity)
SELF_SETTER(Light, set_intensity, SetIntensity)
SELF_GETTER(Light, get_bounceIntensity, GetBounceIntensity)
SELF_SETTER(Light, set_bounceIntensity, SetBounceIntensity)
SELF_GETTER(Light, get_shadows, GetShadows)
SHADOW_SETTING(get_shadowStrength, set_shadowStrength, m_Strength)
SHADOW_SETTING(get_shadowBias, set_shadowBias, m_Bias)
SHADOW_SETTING(get_shadowNormalBias, set_shadowNormalBias, m_NormalBias)
SHADOW_SETTING(get_shadowNearPlane, set_shadowNearPlane, m_NearPlane)
SELF_GETTER(Light, get_range, GetRange)
SELF_SETTER(Light, set_range, SetRange)
SELF_GETTER(Light, get_spotAngle, GetSpotAngle)
SELF_SETTER(Light, set_spotAngle, SetSpotAngle)
SELF_GETTER(Light, get_cookieSize, GetCookieSize)
SELF_SETTER(Light, set_cookieSize, SetCookieSize)
SELF_GETTER(Light, get_cookie, GetCookie)
SELF_SETTER(Light, set_cookie, SetCookie)
SELF_GETTER(Light, get_flare, GetFlare)
SELF_SETTER(Light, set_flare, SetFlare)
SELF_GETTER(Light, get_renderMode, GetRenderMode)
SELF_GETTER(Light, get_alreadyLightmapped, GetActuallyLightmapped)
SELF_SETTER(Light, set_alreadyLightmapped, SetActuallyLightmapped)
SELF_GETTER(Light, get_cullingMask, GetCullingMask)
SELF_SETTER(Light, set_cullingMask, SetCullingMask)

// A value above the last of its range (negative ones too, as unsigned) raises with the message
// before the light is looked at; a valid one goes to the setter. The type is refused at once, so
// that code indexing by type never sees another.
template<class Value>
void SetCheckedValue(const char* name, ScriptingObjectPtr self, int value, unsigned last, const char* refusal, void (Light::*setter)(Value))
{
    // Comes before the range check, so a call from another thread meets this check first even when
    // its value is also out of range.
    SCRIPTINGAPI_THREAD_CHECK(name);
    // One comparison covers both ends: with last = 2, the value 2 passes, 3 is refused, and -1
    // becomes 4294967295 and is refused too.
    if (unsigned(value) > last)
    {
        // The message is an argument of "%s", so a percent sign in it would not be read as a
        // format. The return keeps the refused value from the setter.
        Scripting::RaiseArgumentException("%s", refusal);
        return;
    }
    // A null light leaves everything unchanged. Value is deduced from the setter's parameter, so
    // the cast yields the exact type it takes and one template serves three setters.
    if (Light* light = Scripting::SelfOf<Light>(self))
        (light->*setter)(Value(value));
}

// Accepts kLightArea itself and refuses the next number up. The name goes to the thread check, the
// refusal text into the managed exception.
void Light_set_type(ScriptingObjectPtr self, int type)
{
    SetCheckedValue("set_type", self, type, kLastLightType, "Invalid value for type", &Light::SetType);
}

void Light_set_shadows(ScriptingObjectPtr self, int type)
{
    SetCheckedValue("set_shadows", self, type, kLastShadowType, "Invalid value for shadows", &Light::SetShadows);
}

// Same path as the two setters above: a script that passes 3 gets an exception and the light keeps
// its former mode.
void Light_set_renderMode(ScriptingObjectPtr self, int mode)
{
    SetCheckedValue("set_renderMode", self, mode, kLastRenderMode, "Invalid value for renderMode", &Light::SetRenderMode);
}

// Soft shadows are drawn hard: the softness settings read fixed values and take nothing.
float Light_get_shadowSoftness(ScriptingObjectPtr self)
{
    // The light is looked up though its state is not used, so a bad self is handled here as in the
    // other getters.
    LIGHT_BINDING("get_shadowSoftness", 0.0f);
    return 4.0f;
}

// The value is unnamed because it is dropped: after a set of 10 the getter still returns 4.
void Light_set_shadowSoftness(ScriptingObjectPtr self, float)
{
    LIGHT_BINDING("set_shadowSoftness");
}

float Light_get_shadowSoftnessFade(ScriptingObjectPtr self)
{
    LIGHT_BINDING("get_shadowSoftnessFade", 0.0f);
    return 1.0f;
}

void Light_set_shadowSoftnessFade(ScriptingObjectPtr self, float)
{
    LIGHT_BINDING("set_shadowSoftnessFade");
}

// Takes no self: the count belongs to the current quality level, not to a light.
int Light_get_pixelLightCount()
{
    SCRIPTINGAPI_THREAD_CHECK("get_pixelLightCount", 0);
    return GetQualitySettings().GetCurrent().pixelLightCount;
}

// Goes through the quality settings' own setter instead of writing the field that the getter
// reads; the count is passed on as given.
void Light_set_pixelLightCount(int count)
{
    SCRIPTINGAPI_THREAD_CHECK("set_pixelLightCount");
    GetQualitySettings().SetPixelLightCount(count);
}

// Works in two steps: the manager's list is widened to Object pointers, then copied into a new
// managed array of the same length and order. Type and layer go to the manager as given; it takes
// layers mod 32, so layer 35 lists the same lights as layer 3.
ScriptingArrayPtr Light_GetLights(int type, int layer)
{
    SCRIPTINGAPI_THREAD_CHECK("GetLights", nullptr);
    const std::vector<Light*> lights = GetLightManager().GetLights(LightType(type), layer);
    // A vector of Light* can't be passed off as a list of Object*, so each pointer is converted as
    // it is pushed. Temp memory suffices because the list ends with this call.
    dynamic_array<Object*> objects(kMemTempAlloc);
    objects.reserve(lights.size());
    for (Light* light : lights)
        objects.push_back(light);
    // The element class is Light and the elements are references, hence the pointer size. With no
    // matching light the length is 0.
    ScriptingArrayPtr array = scripting_array_new(ClassIDToScriptingClass(Light::GetClassIDStatic()), sizeof(ScriptingObjectPtr), objects.size());
    Scripting::FillScriptingArrayWithObjects(array, objects);
    return array;
}

// Names and functions are matched by position: entry i here goes with entry i of kLightFunctions.
// A name added, removed or moved needs the same change there, or a managed call lands in a
// function with another signature. The closing nullptr ends the list and has no partner below.
const char* const kLightNames[] = {
    "TolvaEngine.Light::get_type",
    "TolvaEngine.Light::set_type",
    "TolvaEngine.Light::INTERNAL_get_color",
    "TolvaEngine.Light::INTERNAL_set_color",
    "TolvaEngine.Light::get_intensity",
    "TolvaEngine.Light::set_intensity",
    "TolvaEngine.Light::get_bounceIntensity",
    "TolvaEngine.Light::set_bounceIntensity",
    "TolvaEngine.Light::get_shadows",
    "TolvaEngine.Light::set_shadows",
    "TolvaEngine.Light::get_shadowStrength",
    "TolvaEngine.Light::set_shadowStrength",
    "TolvaEngine.Light::get_shadowBias",
    "TolvaEngine.Light::set_shadowBias",
    "TolvaEngine.Light::get_shadowNormalBias",
    "TolvaEngine.Light::set_shadowNormalBias",
    "TolvaEngine.Light::get_shadowNearPlane",
    "TolvaEngine.Light::set_shadowNearPlane",
    "TolvaEngine.Light::get_shadowSoftness",
    "TolvaEngine.Light::set_shadowSoftness",
    "TolvaEngine.Light::get_shadowSoftnessFade",
    "TolvaEngine.Light::set_shadowSoftnessFade",
    "TolvaEngine.Light::get_range",
    "TolvaEngine.Light::set_range",
    "TolvaEngine.Light::get_spotAngle",
    "TolvaEngine.Light::set_spotAngle",
    "TolvaEngine.Light::get_cookieSize",
    "TolvaEngine.Light::set_cookieSize",
    "TolvaEngine.Light::get_cookie",
    "TolvaEngine.Light::set_cookie",
    "TolvaEngine.Light::get_flare",
    "TolvaEngine.Light::set_flare",
    "TolvaEngine.Light::get_renderMode",
    "TolvaEngine.Light::set_renderMode",
    "TolvaEngine.Light::get_alreadyLightmapped",
    "TolvaEngine.Light::set_alreadyLightmapped",
    "TolvaEngine.Light::get_cullingMask",
    "TolvaEngine.Light::set_cullingMask",
    "TolvaEngine.Light::get_pixelLightCount",
    "TolvaEngine.Light::set_pixelLightCount",
    "TolvaEngine.Light::GetLights",
    nullptr};

// The entries are plain addresses without signatures, so the compiler can't notice a swapped pair:
// set_range in the place of get_range would still build. There are 41 entries here for the 41
// names before the nullptr.
const void* const kLightFunctions[] = {
    SCRIPTING_ICALL(Light_get_type),
    SCRIPTING_ICALL(Light_set_type),
    SCRIPTING_ICALL(Light_INTERNAL_get_color),
    SCRIPTING_ICALL(Light_INTERNAL_set_color),
    SCRIPTING_ICALL(Light_get_intensity),
    SCRIPTING_ICALL(Light_set_intensity),
    SCRIPTING_ICALL(Light_get_bounceIntensity),
    SCRIPTING_ICALL(Light_set_bounceIntensity),
    SCRIPTING_ICALL(Light_get_shadows),
    SCRIPTING_ICALL(Light_set_shadows),
    SCRIPTING_ICALL(Light_get_shadowStrength),
    SCRIPTING_ICALL(Light_set_shadowStrength),
    SCRIPTING_ICALL(Light_get_shadowBias),
    SCRIPTING_ICALL(Light_set_shadowBias),
    SCRIPTING_ICALL(Light_get_shadowNormalBias),
    SCRIPTING_ICALL(Light_set_shadowNormalBias),
    SCRIPTING_ICALL(Light_get_shadowNearPlane),
    SCRIPTING_ICALL(Light_set_shadowNearPlane),
    SCRIPTING_ICALL(Light_get_shadowSoftness),
    SCRIPTING_ICALL(Light_set_shadowSoftness),
    SCRIPTING_ICALL(Light_get_shadowSoftnessFade),
    SCRIPTING_ICALL(Light_set_shadowSoftnessFade),
    SCRIPTING_ICALL(Light_get_range),
    SCRIPTING_ICALL(Light_set_range),
    SCRIPTING_ICALL(Light_get_spotAngle),
    SCRIPTING_ICALL(Light_set_spotAngle),
    SCRIPTING_ICALL(Light_get_cookieSize),
    SCRIPTING_ICALL(Light_set_cookieSize),
    SCRIPTING_ICALL(Light_get_cookie),
    SCRIPTING_ICALL(Light_set_cookie),
    SCRIPTING_ICALL(Light_get_flare),
    SCRIPTING_ICALL(Light_set_flare),
    SCRIPTING_ICALL(Light_get_renderMode),
    SCRIPTING_ICALL(Light_set_renderMode),
    SCRIPTING_ICALL(Light_get_alreadyLightmapped),
    SCRIPTING_ICALL(Light_set_alreadyLightmapped),
    SCRIPTING_ICALL(Light_get_cullingMask),
    SCRIPTING_ICALL(Light_set_cullingMask),
    SCRIPTING_ICALL(Light_get_pixelLightCount),
    SCRIPTING_ICALL(Light_set_pixelLightCount),
    SCRIPTING_ICALL(Light_GetLights),
};
}
// Stands outside the unnamed namespace, so the names it defines can have external linkage while
// the two tables keep internal linkage.
SCRIPTING_BINDINGS_TABLE(kLightBindings, RegisterLightBindings, kLightNames, kLightFunctions);
