// The internal calls of the managed QualitySettings: the level names, the level in force, the
// fields of the current level, the device's queued frames and the colour space. Main thread only;
// the level calls need the loaded quality settings and answer a zero value without them.

#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <algorithm>

namespace
{
// A boolean crosses the managed boundary as one byte. The level calls below compare it with zero,
// so every nonzero byte counts as true, not just 1.
typedef uint8_t ManagedBool;

// The frame of every call: the thread check, then the manager.
#define QUALITY_BINDING(name, ...)                                    \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    QualitySettings* quality = GetQualitySettingsPtr();               \
    if (quality == nullptr)                                           \
        return __VA_ARGS__

// Builds a fresh managed array on each call, so a caller that changes its array does not touch the
// level names held by the manager.
ScriptingArrayPtr QualitySettings_get_names()
{
    // The macro declares the local "quality" that the rest of the body uses, and its last argument
    // is what the function returns when there is no manager. A caller therefore gets a null array
    // here, not an empty one.
    QUALITY_BINDING("get_names", nullptr);
    // The names are held in a local for the whole call, so the c_str pointers handed out in the
    // loop stay valid until the last string has been made.
    const std::vector<TolvaStr> names = quality->GetNames();
    // The elements are references to string objects, hence the pointer-sized element. An empty
    // list of levels gives an array of length zero.
    ScriptingArrayPtr array = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().stringClass, sizeof(ScriptingObjectPtr), names.size());
    // The manager's order is kept, so a position in the array is also the index that
    // SetQualityLevel takes: with the default levels, element 5 is "Fantastic" and
    // SetQualityLevel(5, ...) chooses it.
    for (size_t i = 0; i < names.size(); ++i)
        Scripting::SetScriptingArrayElement(array, i, reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(names[i].c_str())));
    return array;
}

// Two managed names share one manager getter, GetCurrentIndex, so the method form and the property
// form give the same index.
MANAGER_GETTER(QualitySettings, GetQualityLevel, GetQualitySettingsPtr(), GetCurrentIndex)
MANAGER_GETTER(QualitySettings, get_currentLevel, GetQualitySettingsPtr(), GetCurrentIndex)

// The property form of the choice always applies the expensive changes.
void QualitySettings_set_currentLevel(int index)
{
    // A void binding passes no fallback value, which leaves a bare return in the macro when the
    // manager is missing. The call then does nothing.
    QUALITY_BINDING("set_currentLevel");
    // No range check is needed on the index, since SetCurrentIndex clamps it to the list: with six
    // levels, -5 chooses level 0 and 99 chooses level 5.
    quality->SetCurrentIndex(index, true);
}

// The method form of the choice leaves the expensive changes to the caller. Passing false suits a
// switch during play, since a level that differs in anti-aliasing or vertical sync then does not
// ask for a new resolution.
void QualitySettings_SetQualityLevel(int index, ManagedBool applyExpensiveChanges)
{
    QUALITY_BINDING("SetQualityLevel");
    // The byte is turned into a real bool before it enters engine code, so a value such as 2 is
    // also taken as true.
    quality->SetCurrentIndex(index, applyExpensiveChanges != 0);
}

// Steps one level up from the level in force and stops at the end of the list without wrapping
// round.
void QualitySettings_IncreaseLevel(ManagedBool applyExpensiveChanges)
{
    QUALITY_BINDING("IncreaseLevel");
    // The sum may run one past the end, and SetCurrentIndex brings it back: at level 5 of six this
    // asks for 6 and stays at 5. The call is still made in that case, so it goes through the same
    // path as any other choice.
    quality->SetCurrentIndex(quality->GetCurrentIndex() + 1, applyExpensiveChanges != 0);
}

// The counterpart of IncreaseLevel, stopping at the first level: at level 0 it asks for -1 and
// stays at 0.
void QualitySettings_DecreaseLevel(ManagedBool applyExpensiveChanges)
{
    QUALITY_BINDING("DecreaseLevel");
    // The index must stay signed for this to work, since the step below level 0 relies on -1 being
    // clamped up.
    quality->SetCurrentIndex(quality->GetCurrentIndex() - 1, applyExpensiveChanges != 0);
}

// A property of the current level: its getter reads the field, its setter goes through the
// manager's setter (which clamps and applies as that field needs).
#define QUALITY_PROPERTY(Type, name, field, setter)                  \
    Type QualitySettings_get_##name()                                \
    {                                                                \
        QUALITY_BINDING("get_" #name, Type());                       \
        return Type(quality->GetCurrent().field);                    \
    }                                                                \
    void QualitySettings_set_##name(Type value)                      \
    {                                                                \
        QUALITY_BINDING("set_" #name);                               \
        quality->setter(value);                                      \
    }

// Each line makes a getter and a setter, and both must also stand in the two tables at the end of
// the file to be registered. The field has its own argument because two managed names differ from
// it: masterTextureLimit reads textureQuality and anisotropicFiltering reads anisotropicTextures.
// The getter converts to the managed type, so a bool field leaves as a byte of 0 or 1. A value
// read back can differ from the one set: after shadowCascades is set to 3, its getter answers 2.
QUALITY_PROPERTY(int, pixelLightCount, pixelLightCount, SetPixelLightCount)
QUALITY_PROPERTY(float, shadowDistance, shadowDistance, SetShadowDistance)
QUALITY_PROPERTY(int, shadowCascades, shadowCascades, SetShadowCascades)
QUALITY_PROPERTY(int, shadowProjection, shadowProjection, SetShadowProjection)
QUALITY_PROPERTY(float, shadowNearPlaneOffset, shadowNearPlaneOffset, SetShadowNearPlaneOffset)
QUALITY_PROPERTY(float, shadowCascade2Split, shadowCascade2Split, SetShadowCascade2Split)
QUALITY_PROPERTY(int, antiAliasing, antiAliasing, SetAntiAliasing)
QUALITY_PROPERTY(int, vSyncCount, vSyncCount, SetVSyncCount)
QUALITY_PROPERTY(float, lodBias, lodBias, SetLODBias)
QUALITY_PROPERTY(int, maximumLODLevel, maximumLODLevel, SetMaximumLODLevel)
QUALITY_PROPERTY(int, masterTextureLimit, textureQuality, SetMasterTextureLimit)
QUALITY_PROPERTY(int, anisotropicFiltering, anisotropicTextures, SetAnisotropicTextures)
QUALITY_PROPERTY(int, blendWeights, blendWeights, SetBlendWeights)
QUALITY_PROPERTY(int, particleRaycastBudget, particleRaycastBudget, SetParticleRaycastBudget)
QUALITY_PROPERTY(int, asyncUploadTimeSlice, asyncUploadTimeSlice, SetAsyncUploadTimeSlice)
QUALITY_PROPERTY(int, asyncUploadBufferSize, asyncUploadBufferSize, SetAsyncUploadBufferSize)
QUALITY_PROPERTY(ManagedBool, softParticles, softParticles, SetSoftParticles)
QUALITY_PROPERTY(ManagedBool, softVegetation, softVegetation, SetSoftVegetation)
QUALITY_PROPERTY(ManagedBool, realtimeReflectionProbes, realtimeReflectionProbes, SetRealtimeReflectionProbes)
QUALITY_PROPERTY(ManagedBool, billboardsFaceCameraPosition, billboardsFaceCameraPosition, SetBillboardsFaceCameraPosition)

void QualitySettings_INTERNAL_get_shadowCascade4Split(Vector3f* value)
{
    // The vector goes back through the caller's pointer and not as a return value, so the macro
    // takes no fallback argument here.
    QUALITY_BINDING("INTERNAL_get_shadowCascade4Split");
    *value = quality->GetCurrent().shadowCascade4Split;
}

// The setter half of the pair comes from a shared macro. SetShadowCascade4Split clamps each
// component to between 0 and 1, so (-0.5, 0.5, 2) is stored as (0, 0.5, 1).
MANAGER_VALUE_SETTER(QualitySettings, INTERNAL_set_shadowCascade4Split, GetQualitySettingsPtr(), SetShadowCascade4Split)

const int kMinQueuedFrames = -1;    // the driver's own count
// With the bound above this gives the accepted range, both ends included: 25 becomes 10, -7
// becomes -1, and 0 passes unchanged.
const int kMaxQueuedFrames = 10;

// The queued frames belong to the graphics device and not to a quality level, so switching levels
// through these bindings does not store or restore them here.
int QualitySettings_get_maxQueuedFrames()
{
    // The thread check stands alone, without the macro, because this call works whether or not the
    // quality settings are loaded.
    SCRIPTINGAPI_THREAD_CHECK("get_maxQueuedFrames", 0);
    // GetGfxDevice hands out the device itself and not a pointer that could be tested, so its
    // presence is asked for first. Without a device the answer is 0.
    return IsGfxDevice() ? GetGfxDevice().GetMaxBufferedFrames() : 0;
}

// Passes the clamped count straight to the device; no copy is kept on this side.
void QualitySettings_set_maxQueuedFrames(int frames)
{
    SCRIPTINGAPI_THREAD_CHECK("set_maxQueuedFrames");
    // Without a device the request is dropped, not remembered for a device made later.
    if (IsGfxDevice())
        GetGfxDevice().SetMaxBufferedFrames(std::clamp(frames, kMinQueuedFrames, kMaxQueuedFrames));
}

// 0 gamma, 1 linear: the colour space the game was made for, and the one drawn in.
int QualitySettings_get_desiredColorSpace()
{
    SCRIPTINGAPI_THREAD_CHECK("get_desiredColorSpace", 0);
    // The player settings are reached by pointer and may be absent, in which case the answer is 0,
    // the same as for gamma.
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->GetDesiredColorSpace() : 0;
}

// Unlike the desired colour space, this one depends on the graphics hardware, so the two answers
// can differ on a device that lacks what linear drawing needs.
int QualitySettings_get_activeColorSpace()
{
    SCRIPTINGAPI_THREAD_CHECK("get_activeColorSpace", 0);
    const PlayerSettings* settings = GetPlayerSettings();
    // The device's ability to read and write sRGB is handed to the player settings, which settle
    // the space really used. The capabilities are asked for only when the player settings exist.
    return settings != nullptr ? settings->GetValidatedColorSpace(GetGraphicsCaps().hasSRGBReadWrite) : 0;
}

// The managed names pair with the functions in the next table purely by position: index 4 is
// SetQualityLevel in both. An entry added, removed or moved here needs the same change there. The
// closing null marks the end of the names and has no partner among the functions.
const char* const kQualitySettingsNames[] = {
    "TolvaEngine.QualitySettings::get_names",
    "TolvaEngine.QualitySettings::GetQualityLevel",
    "TolvaEngine.QualitySettings::get_currentLevel",
    "TolvaEngine.QualitySettings::set_currentLevel",
    "TolvaEngine.QualitySettings::SetQualityLevel",
    "TolvaEngine.QualitySettings::IncreaseLevel",
    "TolvaEngine.QualitySettings::DecreaseLevel",
    "TolvaEngine.QualitySettings::get_pixelLightCount",
    "TolvaEngine.QualitySettings::set_pixelLightCount",
    "TolvaEngine.QualitySettings::get_shadowDistance",
    "TolvaEngine.QualitySettings::set_shadowDistance",
    "TolvaEngine.QualitySettings::get_shadowCascades",
    "TolvaEngine.QualitySettings::set_shadowCascades",
    "TolvaEngine.QualitySettings::get_shadowProjection",
    "TolvaEngine.QualitySettings::set_shadowProjection",
    "TolvaEngine.QualitySettings::get_shadowNearPlaneOffset",
    "TolvaEngine.QualitySettings::set_shadowNearPlaneOffset",
    "TolvaEngine.QualitySettings::get_shadowCascade2Split",
    "TolvaEngine.QualitySettings::set_shadowCascade2Split",
    "TolvaEngine.QualitySettings::get_antiAliasing",
    "TolvaEngine.QualitySettings::set_antiAliasing",
    "TolvaEngine.QualitySettings::get_vSyncCount",
    "TolvaEngine.QualitySettings::set_vSyncCount",
    "TolvaEngine.QualitySettings::get_lodBias",
    "TolvaEngine.QualitySettings::set_lodBias",
    "TolvaEngine.QualitySettings::get_maximumLODLevel",
    "TolvaEngine.QualitySettings::set_maximumLODLevel",
    "TolvaEngine.QualitySettings::get_masterTextureLimit",
    "TolvaEngine.QualitySettings::set_masterTextureLimit",
    "TolvaEngine.QualitySettings::get_anisotropicFiltering",
    "TolvaEngine.QualitySettings::set_anisotropicFiltering",
    "TolvaEngine.QualitySettings::get_blendWeights",
    "TolvaEngine.QualitySettings::set_blendWeights",
    "TolvaEngine.QualitySettings::get_particleRaycastBudget",
    "TolvaEngine.QualitySettings::set_particleRaycastBudget",
    "TolvaEngine.QualitySettings::get_asyncUploadTimeSlice",
    "TolvaEngine.QualitySettings::set_asyncUploadTimeSlice",
    "TolvaEngine.QualitySettings::get_asyncUploadBufferSize",
    "TolvaEngine.QualitySettings::set_asyncUploadBufferSize",
    "TolvaEngine.QualitySettings::get_softParticles",
    "TolvaEngine.QualitySettings::set_softParticles",
    "TolvaEngine.QualitySettings::get_softVegetation",
    "TolvaEngine.QualitySettings::set_softVegetation",
    "TolvaEngine.QualitySettings::get_realtimeReflectionProbes",
    "TolvaEngine.QualitySettings::set_realtimeReflectionProbes",
    "TolvaEngine.QualitySettings::get_billboardsFaceCameraPosition",
    "TolvaEngine.QualitySettings::set_billboardsFaceCameraPosition",
    "TolvaEngine.QualitySettings::INTERNAL_get_shadowCascade4Split",
    "TolvaEngine.QualitySettings::INTERNAL_set_shadowCascade4Split",
    "TolvaEngine.QualitySettings::get_maxQueuedFrames",
    "TolvaEngine.QualitySettings::set_maxQueuedFrames",
    "TolvaEngine.QualitySettings::get_desiredColorSpace",
    "TolvaEngine.QualitySettings::get_activeColorSpace",
    nullptr};

// The functions are stored as untyped pointers, so the compiler cannot notice an entry in the
// wrong place. A managed call would then reach a function with other parameters or another result.
const void* const kQualitySettingsFunctions[] = {
    SCRIPTING_ICALL(QualitySettings_get_names),
    SCRIPTING_ICALL(QualitySettings_GetQualityLevel),
    SCRIPTING_ICALL(QualitySettings_get_currentLevel),
    SCRIPTING_ICALL(QualitySettings_set_currentLevel),
    SCRIPTING_ICALL(QualitySettings_SetQualityLevel),
    SCRIPTING_ICALL(QualitySettings_IncreaseLevel),
    SCRIPTING_ICALL(QualitySettings_DecreaseLevel),
    SCRIPTING_ICALL(QualitySettings_get_pixelLightCount),
    SCRIPTING_ICALL(QualitySettings_set_pixelLightCount),
    SCRIPTING_ICALL(QualitySettings_get_shadowDistance),
    SCRIPTING_ICALL(QualitySettings_set_shadowDistance),
    SCRIPTING_ICALL(QualitySettings_get_shadowCascades),
    SCRIPTING_ICALL(QualitySettings_set_shadowCascades),
    SCRIPTING_ICALL(QualitySettings_get_shadowProjection),
    SCRIPTING_ICALL(QualitySettings_set_shadowProjection),
    SCRIPTING_ICALL(QualitySettings_get_shadowNearPlaneOffset),
    SCRIPTING_ICALL(QualitySettings_set_shadowNearPlaneOffset),
    SCRIPTING_ICALL(QualitySettings_get_shadowCascade2Split),
    SCRIPTING_ICALL(QualitySettings_set_shadowCascade2Split),
    SCRIPTING_ICALL(QualitySettings_get_antiAliasing),
    SCRIPTING_ICALL(QualitySettings_set_antiAliasing),
    SCRIPTING_ICALL(QualitySettings_get_vSyncCount),
    SCRIPTING_ICALL(QualitySettings_set_vSyncCount),
    SCRIPTING_ICALL(QualitySettings_get_lodBias),
    SCRIPTING_ICALL(QualitySettings_set_lodBias),
    SCRIPTING_ICALL(QualitySettings_get_maximumLODLevel),
    SCRIPTING_ICALL(QualitySettings_set_maximumLODLevel),
    SCRIPTING_ICALL(QualitySettings_get_masterTextureLimit),
    SCRIPTING_ICALL(QualitySettings_set_masterTextureLimit),
    SCRIPTING_ICALL(QualitySettings_get_anisotropicFiltering),
    SCRIPTING_ICALL(QualitySettings_set_anisotropicFiltering),
    SCRIPTING_ICALL(QualitySettings_get_blendWeights),
    SCRIPTING_ICALL(QualitySettings_set_blendWeights),
    SCRIPTING_ICALL(QualitySettings_get_particleRaycastBudget),
    SCRIPTING_ICALL(QualitySettings_set_particleRaycastBudget),
    SCRIPTING_ICALL(QualitySettings_get_asyncUploadTimeSlice),
    SCRIPTING_ICALL(QualitySettings_set_asyncUploadTimeSlice),
    SCRIPTING_ICALL(QualitySettings_get_asyncUploadBufferSize),
    SCRIPTING_ICALL(QualitySettings_set_asyncUploadBufferSize),
    SCRIPTING_ICALL(QualitySettings_get_softParticles),
    SCRIPTING_ICALL(QualitySettings_set_softParticles),
    SCRIPTING_ICALL(QualitySettings_get_softVegetation),
    SCRIPTING_ICALL(QualitySettings_set_softVegetation),
    SCRIPTING_ICALL(QualitySettings_get_realtimeReflectionProbes),
    SCRIPTING_ICALL(QualitySettings_set_realtimeReflectionProbes),
    SCRIPTING_ICALL(QualitySettings_get_billboardsFaceCameraPosition),
    SCRIPTING_ICALL(QualitySettings_set_billboardsFaceCameraPosition),
    SCRIPTING_ICALL(QualitySettings_INTERNAL_get_shadowCascade4Split),
    SCRIPTING_ICALL(QualitySettings_INTERNAL_set_shadowCascade4Split),
    SCRIPTING_ICALL(QualitySettings_get_maxQueuedFrames),
    SCRIPTING_ICALL(QualitySettings_set_maxQueuedFrames),
    SCRIPTING_ICALL(QualitySettings_get_desiredColorSpace),
    SCRIPTING_ICALL(QualitySettings_get_activeColorSpace),
};
// Puts both tables into the group of graphics bindings. A function left out of them still compiles
// but is not registered under any managed name.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterQualitySettingsBindings, kQualitySettingsNames, kQualitySettingsFunctions);
}
