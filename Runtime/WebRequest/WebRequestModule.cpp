/*
 * Ties the web-request manager to the engine's life: registration hands over three callbacks,
 * setup starts the manager and hooks its Update into the player loop, and cleanup takes the hook
 * out before the manager shuts down.
 */
#include "Runtime/WebRequest/WebRequestModule.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/WebRequest/WebRequestBindings.h"
#include "Runtime/WebRequest/WebRequestManager.h"

namespace
{
void UpdateWebRequests()
{
    GetWebRequestManager().Update();
}

void SetupWebRequests()
{
    GetWebRequestManager().Initialize();
    gPlayerLoopCallbacks.WebRequestUpdate = &UpdateWebRequests;
}

void CleanupWebRequests()
{
    // Clears the slot only while it still holds this module's function, so another callback put
    // there stays.
    if (gPlayerLoopCallbacks.WebRequestUpdate == &UpdateWebRequests)
        gPlayerLoopCallbacks.WebRequestUpdate = nullptr;
    GetWebRequestManager().Cleanup();
}
}

extern "C" void RegisterModule_TolvaWebRequest()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterICallsCallback(&RegisterWebRequestBindings);
    modules.AddSetupCallback(&SetupWebRequests);
    modules.AddCleanupAllModulesCallback(&CleanupWebRequests);
}
