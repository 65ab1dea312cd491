#include "Runtime/AI/AIModule.h"

#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/NavMeshAreas.h"
#include "Runtime/AI/NavMeshData.h"
#include "Runtime/AI/NavMeshSettings.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleManager.h"

namespace
{
void RegisterAIClasses(ClassRegistrationContext&)
{
    NavMeshAreas::RegisterClassCallbacks();
    NavMeshData::RegisterClassCallbacks();
    NavMeshSettings::RegisterClassCallbacks();
    OffMeshLink::RegisterClassCallbacks();
    NavMeshAgent::RegisterClassCallbacks();
}
}

extern "C" void RegisterModule_AI()
{
    ModuleManager::Get().AddRegisterClassesCallback(&RegisterAIClasses);
}
