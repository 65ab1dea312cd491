#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInterfaces.h"

namespace
{
class TerrainManager : public ITerrainManager
{
public:
    KitMesh* GetHeightmapHeightField(Heightmap& heightmap) override
    {
        return heightmap.GetPhysicsHeightField();
    }

    Vector3f GetHeightmapSize(const Heightmap& heightmap) const override
    {
        return heightmap.GetSize();
    }

    Tolva::GameObject* CreateTerrainGameObject(TerrainData& data) override
    {
        Tolva::GameObject& gameObject = CreateGameObject("Terrain", "Transform", nullptr);
        if (ITerrainPhysics* physics = GetITerrainPhysics())
            physics->CreateTerrainCollider(gameObject, &data);
        return &gameObject;
    }
};

TerrainManager* gManager = nullptr;

void SetupTerrain()
{
    SetITerrainManager(&GetTerrainManager());
}

void CleanupTerrain()
{
    if (gManager == nullptr)
        return;
    if (GetITerrainManager() == gManager)
        SetITerrainManager(nullptr);
    TOLVA_DELETE(gManager, kMemTerrain);
    gManager = nullptr;
}
}

ITerrainManager& GetTerrainManager()
{
    if (gManager == nullptr)
        gManager = TOLVA_NEW(TerrainManager, kMemTerrain)();
    return *gManager;
}

extern "C" void RegisterModule_Terrain()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddSetupCallback(&SetupTerrain);
    modules.AddCleanupAllModulesCallback(&CleanupTerrain);
}
