/*
 * Ties cluster input into the engine's life cycle through callbacks handed to the module manager.
 * Setup only subscribes to engineInitialized; the devices and the player-loop hook come into being
 * when that fires, and cleanup takes both away. The frame step reaches the devices and the manager
 * through their global accessors and copes with either being absent.
 */
#include "Runtime/ClusterInput/ClusterInputModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/ClusterInput/ClusterInputBindings.h"
#include "Runtime/ClusterInput/ClusterInputInterface.h"
#include "Runtime/ClusterInput/ClusterInputManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
void RegisterClusterInputClasses(ClassRegistrationContext&)
{
    ClusterInputManager::RegisterClassCallbacks();
}

// The last condition keeps a second call from replacing, and so leaking, devices that already
// exist.
void StartClusterInput()
{
    const BuildSettings* settings = GetBuildSettings();
    if (settings == nullptr || !settings->hasClusterRendering || GetClusterInputInterface() != nullptr)
        return;
    SetClusterInputInterface(TOLVA_NEW(ClusterInputInterface, kMemClusterInput)());
    gPlayerLoopCallbacks.ClusterInputUpdate = &ClusterInputFrameUpdate;
}

void SetupClusterInput()
{
    GlobalCallbacks::Get().engineInitialized.Register(StartClusterInput);
}

void CleanupClusterInput()
{
    ClusterInputInterface* devices = GetClusterInputInterface();
    if (devices == nullptr)
        return;
    // The hook and the global pointer go first, so no frame step can reach the devices once they
    // are deleted.
    gPlayerLoopCallbacks.ClusterInputUpdate = nullptr;
    SetClusterInputInterface(nullptr);
    TOLVA_DELETE(devices, kMemClusterInput);
}
}

void ClusterInputFrameUpdate()
{
    // Without a renderer there is no cluster, and this node reads its own devices.
    IClusterRenderer* renderer = GetIClusterRenderer();
    if (renderer != nullptr && !renderer->IsMasterOfCluster())
        return;
    ClusterInputInterface* devices = GetClusterInputInterface();
    if (ClusterInputManager* manager = GetClusterInputManagerPtr())
        manager->ReadDevices(devices);
    if (devices != nullptr)
        devices->Mainloop();
}

extern "C" void RegisterModule_ClusterInput()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(&RegisterClusterInputClasses);
    modules.AddRegisterICallsCallback(&RegisterClusterInputBindings);
    modules.AddSetupCallback(&SetupClusterInput);
    modules.AddCleanupAllModulesCallback(&CleanupClusterInput);
}
