// The internal calls of the managed QualitySettings: the level names, the level in force and the
// commonly tuned fields of the current level. Main thread only; every call needs the loaded
// quality settings and answers a zero value without them.

#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// One byte, because the size of a C++ bool is up to the compiler while this signature has to be
// fixed. Incoming values are tested with != 0, so a byte of 2 counts as true just as 1 does, and
// outgoing ones are written as exactly 1 or 0.
typedef uint8_t ManagedBool;

// The frame of every call: the thread check, then the manager.
#define QUALITY_BINDING(name, ...)                                    \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    QualitySettings* quality = GetQualitySettingsPtr();               \
    if (quality == nullptr)                                           \
        return __VA_ARGS__

// Builds a new managed array with one string per level, in the manager's order, so a position in
// it is an index that GetQualityLevel and SetQualityLevel can use.
ScriptingArrayPtr QualitySettings_get_names()
{
    // The macro expands to several statements and declares the local quality, so it has to stand
    // at function scope, once, ahead of the first use. Its second argument is what the function
    // returns when there is no manager.
    QUALITY_BINDING("get_names", nullptr);
    // The local vector keeps the array length and the strings copied below on the same list.
    const std::vector<TolvaStr> names = quality->GetNames();
    // The elements are references to string objects, hence the pointer size. An empty list of
    // names gives an array of length zero, not null.
    ScriptingArrayPtr array = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().stringClass, sizeof(ScriptingObjectPtr), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        Scripting::SetScriptingArrayElement(array, i, reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(names[i].c_str())));
    return array;
}

int QualitySettings_GetQualityLevel()
{
    // The fallback 0 is also the index of the first level, so a script cannot tell the two apart
    // by this value.
    QUALITY_BINDING("GetQualityLevel", 0);
    return quality->GetCurrentIndex();
}

void QualitySettings_SetQualityLevel(int index, ManagedBool applyExpensiveChanges)
{
    // Without a second argument the macro's return has no value, which is what a void function
    // needs.
    QUALITY_BINDING("SetQualityLevel");
    // The index goes on as the script gave it; there is no range check at this point.
    quality->SetCurrentIndex(index, applyExpensiveChanges != 0);
}

void QualitySettings_IncreaseLevel(ManagedBool applyExpensiveChanges)
{
    QUALITY_BINDING("IncreaseLevel");
    // Relative to the level in force: from level 2 this asks for 3. The request takes the same
    // path as SetQualityLevel, so both treat an index alike.
    quality->SetCurrentIndex(quality->GetCurrentIndex() + 1, applyExpensiveChanges != 0);
}

void QualitySettings_DecreaseLevel(ManagedBool applyExpensiveChanges)
{
    QUALITY_BINDING("DecreaseLevel");
    // The mirror of IncreaseLevel: from level 2 this asks for 1, and from level 0 it asks for -1.
    quality->SetCurrentIndex(quality->GetCurrentIndex() - 1, applyExpensiveChanges != 0);
}

int QualitySettings_get_pixelLightCount()
{
    QUALITY_BINDING("get_pixelLightCount", 0);
    // Reads through GetCurrent on each call, so the answer follows a change of level and no value
    // is cached here.
    return quality->GetCurrent().pixelLightCount;
}

void QualitySettings_set_pixelLightCount(int value)
{
    QUALITY_BINDING("set_pixelLightCount");
    // Writes go through the manager's setter and not into the struct that GetCurrent returns, so
    // the manager takes part in each change. The setters below keep to this.
    quality->SetPixelLightCount(value);
}

float QualitySettings_get_shadowDistance()
{
    // The fallback has to match the return type, so the float getters pass 0.0f.
    QUALITY_BINDING("get_shadowDistance", 0.0f);
    return quality->GetCurrent().shadowDistance;
}

void QualitySettings_set_shadowDistance(float value)
{
    QUALITY_BINDING("set_shadowDistance");
    quality->SetShadowDistance(value);
}

int QualitySettings_get_shadowCascades()
{
    QUALITY_BINDING("get_shadowCascades", 0);
    return quality->GetCurrent().shadowCascades;
}

void QualitySettings_set_shadowCascades(int value)
{
    QUALITY_BINDING("set_shadowCascades");
    quality->SetShadowCascades(value);
}

int QualitySettings_get_antiAliasing()
{
    QUALITY_BINDING("get_antiAliasing", 0);
    return quality->GetCurrent().antiAliasing;
}

void QualitySettings_set_antiAliasing(int value)
{
    QUALITY_BINDING("set_antiAliasing");
    quality->SetAntiAliasing(value);
}

int QualitySettings_get_vSyncCount()
{
    QUALITY_BINDING("get_vSyncCount", 0);
    return quality->GetCurrent().vSyncCount;
}

void QualitySettings_set_vSyncCount(int value)
{
    QUALITY_BINDING("set_vSyncCount");
    quality->SetVSyncCount(value);
}

float QualitySettings_get_lodBias()
{
    QUALITY_BINDING("get_lodBias", 0.0f);
    return quality->GetCurrent().lodBias;
}

void QualitySettings_set_lodBias(float value)
{
    QUALITY_BINDING("set_lodBias");
    quality->SetLODBias(value);
}

int QualitySettings_get_masterTextureLimit()
{
    QUALITY_BINDING("get_masterTextureLimit", 0);
    // The managed masterTextureLimit is the native field textureQuality. The number is handed over
    // unscaled.
    return quality->GetCurrent().textureQuality;
}

void QualitySettings_set_masterTextureLimit(int value)
{
    QUALITY_BINDING("set_masterTextureLimit");
    quality->SetMasterTextureLimit(value);
}

ManagedBool QualitySettings_get_softParticles()
{
    QUALITY_BINDING("get_softParticles", 0);
    // Turns the native flag into the one-byte form, the reverse of the test in the setter below.
    return quality->GetCurrent().softParticles ? 1 : 0;
}

void QualitySettings_set_softParticles(ManagedBool value)
{
    QUALITY_BINDING("set_softParticles");
    quality->SetSoftParticles(value != 0);
}

// Runs parallel to kQualitySettingsFunctions: the name at position i belongs to the function at
// position i. Position 2, for example, is SetQualityLevel in both. A new call must be put at the
// same place in both arrays, or the names after it bind to the wrong functions.
const char* const kQualitySettingsNames[] = {
    "TolvaEngine.QualitySettings::get_names",
    "TolvaEngine.QualitySettings::GetQualityLevel",
    "TolvaEngine.QualitySettings::SetQualityLevel",
    "TolvaEngine.QualitySettings::IncreaseLevel",
    "TolvaEngine.QualitySettings::DecreaseLevel",
    "TolvaEngine.QualitySettings::get_pixelLightCount",
    "TolvaEngine.QualitySettings::set_pixelLightCount",
    "TolvaEngine.QualitySettings::get_shadowDistance",
    "TolvaEngine.QualitySettings::set_shadowDistance",
    "TolvaEngine.QualitySettings::get_shadowCascades",
    "TolvaEngine.QualitySettings::set_shadowCascades",
    "TolvaEngine.QualitySettings::get_antiAliasing",
    "TolvaEngine.QualitySettings::set_antiAliasing",
    "TolvaEngine.QualitySettings::get_vSyncCount",
    "TolvaEngine.QualitySettings::set_vSyncCount",
    "TolvaEngine.QualitySettings::get_lodBias",
    "TolvaEngine.QualitySettings::set_lodBias",
    "TolvaEngine.QualitySettings::get_masterTextureLimit",
    "TolvaEngine.QualitySettings::set_masterTextureLimit",
    "TolvaEngine.QualitySettings::get_softParticles",
    "TolvaEngine.QualitySettings::set_softParticles",
    nullptr};

// Holds 21 entries against 22 in the name array, since only the names end in a null.
const void* const kQualitySettingsFunctions[] = {
    SCRIPTING_ICALL(QualitySettings_get_names),
    SCRIPTING_ICALL(QualitySettings_GetQualityLevel),
    SCRIPTING_ICALL(QualitySettings_SetQualityLevel),
    SCRIPTING_ICALL(QualitySettings_IncreaseLevel),
    SCRIPTING_ICALL(QualitySettings_DecreaseLevel),
    SCRIPTING_ICALL(QualitySettings_get_pixelLightCount),
    SCRIPTING_ICALL(QualitySettings_set_pixelLightCount),
    SCRIPTING_ICALL(QualitySettings_get_shadowDistance),
    SCRIPTING_ICALL(QualitySettings_set_shadowDistance),
    SCRIPTING_ICALL(QualitySettings_get_shadowCascades),
    SCRIPTING_ICALL(QualitySettings_set_shadowCascades),
    SCRIPTING_ICALL(QualitySettings_get_antiAliasing),
    SCRIPTING_ICALL(QualitySettings_set_antiAliasing),
    SCRIPTING_ICALL(QualitySettings_get_vSyncCount),
    SCRIPTING_ICALL(QualitySettings_set_vSyncCount),
    SCRIPTING_ICALL(QualitySettings_get_lodBias),
    SCRIPTING_ICALL(QualitySettings_set_lodBias),
    SCRIPTING_ICALL(QualitySettings_get_masterTextureLimit),
    SCRIPTING_ICALL(QualitySettings_set_masterTextureLimit),
    SCRIPTING_ICALL(QualitySettings_get_softParticles),
    SCRIPTING_ICALL(QualitySettings_set_softParticles),
};
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterQualitySettingsBindings, kQualitySettingsNames, kQualitySettingsFunctions);
}
