#include "Runtime/Networking/QNETModule.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Networking/NetworkIdentityUpdate.h"
#include "Runtime/Networking/TransportBindings.h"
#include "Runtime/Networking/TransportStatistics.h"
#include "Runtime/Transport/QNETManager.h"

namespace
{
TransportStatistics gTransportStatistics;

void SetupTransportModule()
{
    gPlayerLoopCallbacks.QnetUpdate = &NetworkIdentityFrameUpdate;
}

void CleanupTransportModule()
{
    if (gPlayerLoopCallbacks.QnetUpdate == &NetworkIdentityFrameUpdate)
        gPlayerLoopCallbacks.QnetUpdate = nullptr;
    StopScriptTransport();
}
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
    modules.AddSetupCallback(&SetupTransportModule);
    modules.AddCleanupAllModulesCallback(&CleanupTransportModule);
    RegisterNetworkIdentityUpdateLookup();
}
