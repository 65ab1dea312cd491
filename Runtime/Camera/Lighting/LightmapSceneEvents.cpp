/*
 * Keeps the active lightmap settings and the renderers' lightmap indices in step as scenes come
 * and go. The init and cleanup registry hooks two handlers into the scene callbacks. The load
 * handler either merges the loaded settings or names the scene as owner; the unload handler
 * removes the scene's atlas range and lightmaps, and passes the first index and delta of each
 * removal to one renumbering walk over the renderers.
 */
#include "Runtime/Camera/Lighting/LightmapSceneEvents.h"

#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/SceneAwakeCallbacks.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
const ProfilerInformation gRenumberMarker("OffsetLoadedRendererLightmapIndices", kProfilerRender);

void RegisterLightmapSceneEvents(void*)
{
    GetAfterSceneAwakeCallbacks().Register(LightmapSettingsSceneLoaded);
    GlobalCallbacks::Get().sceneUnloaded.Register(LightmapSettingsSceneUnloaded);
}

// Must name the same functions as the registration above, or a handler would stay hooked up after
// cleanup.
void UnregisterLightmapSceneEvents(void*)
{
    GetAfterSceneAwakeCallbacks().Unregister(LightmapSettingsSceneLoaded);
    GlobalCallbacks::Get().sceneUnloaded.Unregister(LightmapSettingsSceneUnloaded);
}

InitCleanupRegistration gLightmapSceneEvents(RegisterLightmapSceneEvents, UnregisterLightmapSceneEvents);
}

void LightmapSettingsSceneLoaded(TolvaScene* scene, AwakeFromLoadQueue& loaded, int mode)
{
    LightmapSettings* active = GetLightmapSettingsPtr();
    if (scene == nullptr || active == nullptr)
        return;
    if (mode == RuntimeSceneManager::kLoadAdditive)
    {
        // An additively loaded scene may bring no settings of its own; then there is nothing to
        // merge.
        if (LightmapSettings* loadedSettings = FindLoadedLightmapSettings(loaded))
        {
            // The settings found may be the active object itself, which must not be merged into
            // itself.
            if (loadedSettings != active)
                MergeAdditiveLightmapSettings(*active, *loadedSettings, scene->m_Handle, loaded);
        }
        return;
    }
    active->SetSceneLightmapsOwner(scene->m_Handle);
}

void LightmapSettingsSceneUnloaded(int sceneHandle)
{
    LightmapSettings* active = GetLightmapSettingsPtr();
    if (active == nullptr)
        return;
    // These values mean "nothing removed": if the scene has no range in the mapping, atlasDelta
    // stays 0 and only lightmap indices can move.
    int firstAtlas = -1, atlasDelta = 0;
    EnlightenSceneMapping& mapping = active->GetEnlightenSceneMapping();
    const int range = mapping.FindSceneRange(sceneHandle);
    if (range >= 0)
        mapping.RemoveSceneRange(range, firstAtlas, atlasDelta);
    int firstIndex = -1, delta = 0;
    active->RemoveSceneLightmaps(sceneHandle, firstIndex, delta);
    // Comes after both removals, so that a single walk applies both shifts.
    RenumberRendererLightmapIndices(firstIndex, delta, firstAtlas, atlasDelta);
}

void RenumberRendererLightmapIndices(int firstIndex, int delta, int firstAtlas, int atlasDelta)
{
    if (delta == 0 && atlasDelta == 0)
        return;
    RendererScene* scene = GetRendererScenePtr();
    if (scene == nullptr)
        return;
    ProfilerAutoSample sample(&gRenumberMarker);
    // Renderers enabled since the last frame wait to join the scene; they take part too, or they
    // would keep an index into the old order.
    UpdateDirtyRenderers();
    for (int handle = 0; handle < scene->GetNodeCount(); ++handle)
    {
        BaseRenderer* renderer = scene->GetNode(handle).renderer;
        if (renderer == nullptr)
            continue;
        // The renumbering works on this local copy; the renderer changes only through its setter.
        LightmapIndices indices = renderer->GetLightmapIndices();
        RenumberLightmapIndices(indices, firstIndex, delta, firstAtlas, atlasDelta);
        renderer->SetLightmapIndices(indices);
    }
}
