/*
 * Ties the cluster renderer to the life of the player. Registration hands the module manager the
 * callbacks; set-up subscribes to engine start and player quit. The start creates the renderer,
 * publishes it through the shared interface pointer and has it read the command line. The frame
 * hook and the quit handler reach it through that pointer, while clean-up uses the module's own.
 */
#include "Runtime/ClusterRenderer/ClusterRendererModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/ClusterRenderer/ClusterNetworkBindings.h"
#include "Runtime/ClusterRenderer/ClusterRendererInterface.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
// Owned here from engine start to clean-up; non-null also turns a second start into a no-op.
ClusterRendererInterface* gClusterRenderer = nullptr;

void RegisterClusterRendererClasses(ClassRegistrationContext&) {}

void SynchronizeCluster()
{
    if (IClusterRenderer* renderer = GetIClusterRenderer())
        renderer->Synchronize();
}

void StartClusterRenderer()
{
    const BuildSettings* settings = GetBuildSettings();
    if (settings == nullptr || !settings->hasClusterRendering || gClusterRenderer != nullptr)
        return;
    gPlayerLoopCallbacks.ClusterRendererSync = &SynchronizeCluster;
    gClusterRenderer = TOLVA_NEW(ClusterRendererInterface, kMemClusterRenderer)();
    SetIClusterRenderer(gClusterRenderer);
    gClusterRenderer->InitializeFromCommandLine();
}

void StopClusterRenderer()
{
    // Only the node goes; the renderer stays until clean-up, so a later frame hook still finds an
    // object to call.
    if (IClusterRenderer* renderer = GetIClusterRenderer())
        renderer->DestroyNode();
}

void SetupClusterRenderer()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.engineInitialized.Register(StartClusterRenderer);
    callbacks.playerQuit.Register(StopClusterRenderer);
}

void CleanupClusterRenderer()
{
    if (gClusterRenderer == nullptr)
        return;
    // Hook and interface are withdrawn only if still this module's own, and before the delete, or
    // SynchronizeCluster could reach a freed renderer.
    if (gPlayerLoopCallbacks.ClusterRendererSync == &SynchronizeCluster)
        gPlayerLoopCallbacks.ClusterRendererSync = nullptr;
    if (GetIClusterRenderer() == gClusterRenderer)
        SetIClusterRenderer(nullptr);
    TOLVA_DELETE(gClusterRenderer, kMemClusterRenderer);
    gClusterRenderer = nullptr;
}
}

extern "C" void RegisterModule_ClusterRenderer()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(&RegisterClusterRendererClasses);
    modules.AddRegisterICallsCallback(&RegisterClusterNetworkBindings);
    modules.AddSetupCallback(&SetupClusterRenderer);
    modules.AddCleanupAllModulesCallback(&CleanupClusterRenderer);
}
