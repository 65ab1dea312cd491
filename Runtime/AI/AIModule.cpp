#include "Runtime/AI/AIModule.h"

#include "Runtime/AI/AIBindingTables.h"
#include "Runtime/AI/HeightMeshQuery.h"
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/NavMeshAreas.h"
#include "Runtime/AI/NavMeshData.h"
#include "Runtime/AI/NavMeshSettings.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainInterfaces.h"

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

// Heightmap records sample the terrain module's heights, when the player has the module.
class TerrainModuleHeights : public NavMeshTerrainHeights
{
public:
    bool SampleHeightAtPosition(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& position, float& height) override
    {
        const ITerrainManager* terrains = GetITerrainManager();
        return terrains != nullptr && terrains->SampleHeightAtPosition(terrainData, terrainPosition, position, height);
    }
};

TerrainModuleHeights gTerrainModuleHeights;

// The navigation manager comes and goes with the settings class; the module itself keeps only
// its way to the terrain heights.
void SetupAI()
{
    SetNavMeshTerrainHeights(&gTerrainModuleHeights);
}

void CleanupAI()
{
    if (GetNavMeshTerrainHeights() == &gTerrainModuleHeights)
        SetNavMeshTerrainHeights(nullptr);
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
