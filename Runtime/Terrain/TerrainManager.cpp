#include "Runtime/Terrain/TerrainManager.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInterfaces.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
class TerrainManager : public ITerrainManager
{
public:
    KitMesh* GetHeightmapHeightField(Heightmap& heightmap) override
    {
        if (heightmap.GetHeightField() != nullptr)
            return heightmap.GetHeightField();
        IPhysics* physics = GetIPhysics();
        if (physics == nullptr)
            return nullptr;
        const int rows = heightmap.GetWidth(), columns = heightmap.GetHeight();
        const long long bytes = (long long)rows * (long long)columns * (long long)sizeof(int16_t);
        int16_t* samples = bytes > 0 ? static_cast<int16_t*>(TOLVA_MALLOC_NULL(kMemTempAlloc, size_t(bytes))) : nullptr;
        if (samples == nullptr)
        {
            ErrorString(Format("Insufficient memory for allocating terrain physics data of %lld bytes", bytes).c_str());
            return nullptr;
        }
        // Rows run along x, columns along z.
        for (int x = 0; x < rows; ++x)
            for (int z = 0; z < columns; ++z)
                samples[size_t(x) * size_t(columns) + size_t(z)] = heightmap.GetSample(x, z);
        KitHeightFieldDesc desc;
        desc.rows = rows;
        desc.columns = columns;
        desc.samples = samples;
        desc.tessellationFlag = true;
        desc.thickness = -heightmap.GetThickness();
        desc.convexEdgeThreshold = 4.0f;
        heightmap.SetHeightField(static_cast<KitMesh*>(physics->CreateHeightField(&desc)));
        TOLVA_FREE(kMemTempAlloc, samples);
        return heightmap.GetHeightField();
    }

    Vector3f GetHeightmapSize(const Heightmap& heightmap) const override
    {
        const Vector3f& scale = heightmap.GetScale();
        return Vector3f(float(heightmap.GetWidth() - 1) * scale.x, scale.y, float(heightmap.GetHeight() - 1) * scale.z);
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
