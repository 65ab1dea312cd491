#include "Runtime/Networking/QNETModule.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Networking/TransportBindings.h"
#include "Runtime/Networking/TransportStatistics.h"
#include "Runtime/Transport/QNETManager.h"

namespace
{
TransportStatistics gTransportStatistics;
}

void StartScriptTransport(const GlobalConfig* config)
{
    if (InitTransport(config))
        SetINetwork(&gTransportStatistics);
}

void StopScriptTransport()
{
    if (GetINetwork() == &gTransportStatistics)
        SetINetwork(nullptr);
    ShutdownTransport();
}

extern "C" void RegisterModule_QNET()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterICallsCallback(&RegisterTransportBindings);
    modules.AddCleanupAllModulesCallback(&StopScriptTransport);
}
