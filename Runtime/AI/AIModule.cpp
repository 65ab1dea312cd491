#include "Runtime/AI/AIModule.h"

#include "Runtime/AI/AIBindingTables.h"
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/NavMeshAreas.h"
#include "Runtime/AI/NavMeshData.h"
#include "Runtime/AI/NavMeshSettings.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleManager.h"

namespace
{
// The module's classes in the order of its class table; each registers its base first.
void RegisterAIClasses(ClassRegistrationContext&)
{
    NavMeshAreas::RegisterClassCallbacks();
    NavMeshData::RegisterClassCallbacks();
    NavMeshAgent::RegisterClassCallbacks();
    NavMeshSettings::RegisterClassCallbacks();
    OffMeshLink::RegisterClassCallbacks();
    NavMeshObstacle::RegisterClassCallbacks();
}

// The navigation manager comes and goes with the settings class; the module itself keeps nothing.
void SetupAI()
{
}

void CleanupAI()
{
}
}

extern "C" void RegisterModule_AI()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(&RegisterAIClasses);
    modules.AddRegisterICallsCallback(&RegisterAIInternalCalls);
    modules.AddSetupCallback(&SetupAI);
    modules.AddCleanupAllModulesCallback(&CleanupAI);
}
