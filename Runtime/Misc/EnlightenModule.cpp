// The real-time GI module of the player: at engine initialisation it installs the GI kit's
// allocator (charging the GI memory label), makes the runtime manager, publishes it as
// IEnlighten, has every scene load reach it and stores its per-frame update in the player loop's
// GI hook; the clean-up undoes all of it in reverse.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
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

void EnlightenSceneLoaded()
{
    const TolvaScene* scene = GetActiveScene();
    if (EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager())
        if (scene != nullptr)
            manager->OnSceneLoaded(scene->m_Handle);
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
    GlobalCallbacks::Get().sceneLoaded.Register(&EnlightenSceneLoaded);
    gPlayerLoopCallbacks.EnlightenUpdate = &EnlightenPostUpdate;
}

void CleanupEnlighten(void*)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr)
        return;
    if (gPlayerLoopCallbacks.EnlightenUpdate == &EnlightenPostUpdate)
        gPlayerLoopCallbacks.EnlightenUpdate = nullptr;
    GlobalCallbacks::Get().sceneLoaded.Unregister(&EnlightenSceneLoaded);
    SetIEnlighten(nullptr);
    SetEnlightenRuntimeManager(nullptr);
    TOLVA_DELETE(manager, kMemGI);
    Geo::SetMemoryAllocator(nullptr);
    TOLVA_DELETE(gKitAllocator, kMemGI);
    gKitAllocator = nullptr;
}

InitCleanupRegistration gEnlightenRegistration(&SetupEnlighten, &CleanupEnlighten);
}
