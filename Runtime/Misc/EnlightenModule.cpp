// The real-time GI module of the player: at engine initialisation it installs the GI kit's
// allocator (charging the GI memory label), makes the runtime manager, publishes it as
// IEnlighten and stores its per-frame update in the player loop's GI hook; every scene load and
// unload reaches it after the lightmap settings have spliced the scene's GI scene mapping in or
// out (its registration comes after theirs). The clean-up undoes all of it in reverse.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/SceneAwakeCallbacks.h"
#include "External/Enlighten/GeoMemory.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <unistd.h>

namespace
{
class GIKitAllocator : public Geo::IGeoMemoryAllocator
{
public:
    void* AlignedMalloc(size_t size, size_t alignment, const char*) override
    {
        return TOLVA_MALLOC_ALIGNED(kMemGI, size, alignment < 16 ? 16 : alignment);
    }
    void AlignedFree(void* pointer, const char*) override
    {
        if (pointer != nullptr)
            TOLVA_FREE(kMemGI, pointer);
    }
};

GIKitAllocator* gKitAllocator = nullptr;

void EnlightenPostUpdate()
{
    if (EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager())
        manager->PostUpdate();
}

void EnlightenSceneLoaded(TolvaScene* scene, AwakeFromLoadQueue&, int)
{
    if (EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager())
        if (scene != nullptr)
            manager->OnSceneLoaded(scene->m_Handle);
}

void EnlightenSceneUnloaded(int)
{
    if (EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager())
        manager->UpdateSceneSystems(TolvaStr());
}

void SetupEnlighten(void*)
{
    if (GetEnlightenRuntimeManager() != nullptr)
        return;
    gKitAllocator = TOLVA_NEW(GIKitAllocator, kMemGI)();
    Geo::SetMemoryAllocator(gKitAllocator);
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    EnlightenRuntimeManager* manager = TOLVA_NEW(EnlightenRuntimeManager, kMemGI)(processors > 0 ? int(processors) : 1);
    SetEnlightenRuntimeManager(manager);
    SetIEnlighten(manager);
    GetAfterSceneAwakeCallbacks().Register(&EnlightenSceneLoaded);
    GlobalCallbacks::Get().sceneUnloaded.Register(&EnlightenSceneUnloaded);
    gPlayerLoopCallbacks.EnlightenUpdate = &EnlightenPostUpdate;
}

void CleanupEnlighten(void*)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr)
        return;
    if (gPlayerLoopCallbacks.EnlightenUpdate == &EnlightenPostUpdate)
        gPlayerLoopCallbacks.EnlightenUpdate = nullptr;
    GetAfterSceneAwakeCallbacks().Unregister(&EnlightenSceneLoaded);
    GlobalCallbacks::Get().sceneUnloaded.Unregister(&EnlightenSceneUnloaded);
    SetIEnlighten(nullptr);
    SetEnlightenRuntimeManager(nullptr);
    TOLVA_DELETE(manager, kMemGI);
    Geo::SetMemoryAllocator(nullptr);
    TOLVA_DELETE(gKitAllocator, kMemGI);
    gKitAllocator = nullptr;
}

// Order 1: after the lightmap settings' scene events (order 0) are registered.
InitCleanupRegistration gEnlightenRegistration(&SetupEnlighten, &CleanupEnlighten, 1);
}
