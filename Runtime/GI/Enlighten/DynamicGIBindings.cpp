// The internal calls of the managed DynamicGI: the indirect scale and update threshold of the
// lightmap settings' GI settings, material and environment update requests and synchronous
// solving for the real-time GI runtime. Main thread only.

#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Compared with the native object's class in the terrain call, so it must stay equal to the ID
// under which terrains are registered; otherwise valid terrains would be turned away.
const int kTerrainClassID = 218;

// Shared by the getters and setters below. The pointer leads into the current lightmap settings
// and is null without them, so it is fetched anew in each call and not kept.
GISettings* GetWritableGISettings()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? &settings->GetGISettings() : nullptr;
}

float DynamicGI_get_indirectScale()
{
    SCRIPTINGAPI_THREAD_CHECK("get_indirectScale", 0.0f);
    const GISettings* gi = GetWritableGISettings();
    // Without lightmap settings the script sees the value of a freshly constructed GISettings, so
    // the default is defined in one place only.
    return gi != nullptr ? gi->m_IndirectOutputScale : GISettings().m_IndirectOutputScale;
}

// The value is stored as given, with no range check. Without lightmap settings it is dropped, and
// the getter goes on returning the default.
void DynamicGI_set_indirectScale(float value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_indirectScale");
    if (GISettings* gi = GetWritableGISettings())
        gi->m_IndirectOutputScale = value;
}

float DynamicGI_get_updateThreshold()
{
    SCRIPTINGAPI_THREAD_CHECK("get_updateThreshold", 0.0f);
    const GISettings* gi = GetWritableGISettings();
    // Falls back to the constructed default in the same way as the indirect scale.
    return gi != nullptr ? gi->m_TemporalCoherenceThreshold : GISettings().m_TemporalCoherenceThreshold;
}

void DynamicGI_set_updateThreshold(float value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_updateThreshold");
    if (GISettings* gi = GetWritableGISettings())
        gi->m_TemporalCoherenceThreshold = value;
}

void DynamicGI_INTERNAL_CALL_SetEmissive(ScriptingObjectPtr renderer, const ColorRGBAf* colour)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetEmissive");
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr || colour == nullptr)
        return;
    const Renderer* native = Scripting::NativeOf<Renderer>(renderer);
    // A renderer without a native object is still passed on, as instance ID 0, whereas
    // UpdateMaterialsForRenderer ignores such a renderer.
    manager->SetEmissive(native != nullptr ? native->GetInstanceID() : 0, *colour);
}

// The manager is looked up first, so without a real-time GI runtime the call ends before the
// renderer argument is examined.
void DynamicGI_UpdateMaterialsForRenderer(ScriptingObjectPtr renderer)
{
    SCRIPTINGAPI_THREAD_CHECK("UpdateMaterialsForRenderer");
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr)
        return;
    const Renderer* native = Scripting::SelfOf<Renderer>(renderer);
    if (native != nullptr)
        manager->UpdateMaterialsForRenderer(native->GetInstanceID());
}

void DynamicGI_INTERNAL_CALL_UpdateMaterialsForTerrain(ScriptingObjectPtr terrain, const Rectf* uvBounds)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_UpdateMaterialsForTerrain");
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr)
        return;
    const Object* native = Scripting::GetCachedPtrFromScriptingWrapper(terrain);
    // The wrapper's pointer is only known to be an Object, so its class is tested before its ID is
    // passed on as a terrain. A missing object and one of the wrong class raise the same
    // exception.
    if (native == nullptr || !native->IsDerivedFrom(kTerrainClassID))
    {
        Scripting::RaiseNullExceptionObject(terrain);
        return;
    }
    // Without bounds the whole terrain is updated, as the unit rectangle in UV space.
    const Rectf bounds = uvBounds != nullptr ? *uvBounds : Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    manager->UpdateMaterialsForTerrain(native->GetInstanceID(), bounds.x, bounds.y, bounds.width, bounds.height);
}

// The two steps do not depend on each other: the ambient probe is recalculated even when no GI
// runtime exists, and the cache is reset even without render settings.
void DynamicGI_UpdateEnvironment()
{
    SCRIPTINGAPI_THREAD_CHECK("UpdateEnvironment");
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->CalculateAmbientProbeFromSkybox();
    if (EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager())
        manager->ResetEnvironmentCache();
}

bool DynamicGI_get_synchronousMode()
{
    SCRIPTINGAPI_THREAD_CHECK("get_synchronousMode", false);
    const EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    // Reads as false when there is no manager, so a mode set in that state is lost and does not
    // show up here.
    return manager != nullptr && manager->GetSynchronousMode();
}

void DynamicGI_set_synchronousMode(bool on)
{
    SCRIPTINGAPI_THREAD_CHECK("set_synchronousMode");
    if (EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager())
        manager->SetSynchronousMode(on);
}

// Paired by position with kDynamicGIFunctions: the name at index 4 belongs to the function at
// index 4. A new call must be added at the same place in both arrays, or scripts would reach the
// wrong function. Only this array ends with a null entry.
const char* const kDynamicGINames[] = {
    "TolvaEngine.DynamicGI::get_indirectScale",
    "TolvaEngine.DynamicGI::set_indirectScale",
    "TolvaEngine.DynamicGI::get_updateThreshold",
    "TolvaEngine.DynamicGI::set_updateThreshold",
    "TolvaEngine.DynamicGI::INTERNAL_CALL_SetEmissive",
    "TolvaEngine.DynamicGI::UpdateMaterialsForRenderer",
    "TolvaEngine.DynamicGI::INTERNAL_CALL_UpdateMaterialsForTerrain",
    "TolvaEngine.DynamicGI::UpdateEnvironment",
    "TolvaEngine.DynamicGI::get_synchronousMode",
    "TolvaEngine.DynamicGI::set_synchronousMode",
    nullptr,
};
const void* const kDynamicGIFunctions[] = {
    SCRIPTING_ICALL(DynamicGI_get_indirectScale),
    SCRIPTING_ICALL(DynamicGI_set_indirectScale),
    SCRIPTING_ICALL(DynamicGI_get_updateThreshold),
    SCRIPTING_ICALL(DynamicGI_set_updateThreshold),
    SCRIPTING_ICALL(DynamicGI_INTERNAL_CALL_SetEmissive),
    SCRIPTING_ICALL(DynamicGI_UpdateMaterialsForRenderer),
    SCRIPTING_ICALL(DynamicGI_INTERNAL_CALL_UpdateMaterialsForTerrain),
    SCRIPTING_ICALL(DynamicGI_UpdateEnvironment),
    SCRIPTING_ICALL(DynamicGI_get_synchronousMode),
    SCRIPTING_ICALL(DynamicGI_set_synchronousMode),
};
}
// Joins the two arrays into one table under the name RegisterDynamicGIBindings.
SCRIPTING_BINDINGS_TABLE(kDynamicGIBindings, RegisterDynamicGIBindings, kDynamicGINames, kDynamicGIFunctions);
