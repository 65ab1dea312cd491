#include "Runtime/Networking/QNETModule.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Networking/TransportBindings.h"
#include "Runtime/Transport/QNETManager.h"

void StartScriptTransport(const GlobalConfig* config)
{
    InitTransport(config);
}

void StopScriptTransport()
{
    ShutdownTransport();
}

extern "C" void RegisterModule_QNET()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterICallsCallback(&RegisterTransportBindings);
    modules.AddCleanupAllModulesCallback(&StopScriptTransport);
}
