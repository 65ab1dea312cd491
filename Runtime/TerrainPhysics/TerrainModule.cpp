/*
 * Adds TerrainCollider components to game objects through the ITerrainPhysics interface, with one
 * instance published from module setup until cleanup. Registration just hands over the two
 * callbacks; the instance is made when setup runs.
 */
#include "Runtime/TerrainPhysics/TerrainModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInterfaces.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"

namespace
{
class TerrainPhysicsInterface : public ITerrainPhysics
{
public:
    Collider* CreateTerrainCollider(Tolva::GameObject& gameObject, TerrainData* data) override
    {
        TolvaStr error;
        Tolva::Component* component = AddComponentByName(gameObject, "TerrainCollider", &error);
        TerrainCollider* collider = dynamic_cast<TerrainCollider*>(component);
        // A null component also casts to null, so a failed add and a component of another type
        // both end here; the error text is dropped.
        if (collider == nullptr)
            return nullptr;
        if (data != nullptr)
            collider->SetTerrainData(PPtr<TerrainData>(data));
        return collider;
    }
};

TerrainPhysicsInterface* gInterface = nullptr;

void SetupTerrainPhysics()
{
    if (gInterface != nullptr)
        return;
    gInterface = TOLVA_NEW(TerrainPhysicsInterface, kMemTerrainPhysics)();
    SetITerrainPhysics(gInterface);
}

void CleanupTerrainPhysics()
{
    if (gInterface == nullptr)
        return;
    // Withdrawn before the delete so the published pointer does not dangle, and left alone if
    // another implementation has replaced this one.
    if (GetITerrainPhysics() == gInterface)
        SetITerrainPhysics(nullptr);
    TOLVA_DELETE(gInterface, kMemTerrainPhysics);
    gInterface = nullptr;
}
}

extern "C" void RegisterModule_TerrainPhysics()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddSetupCallback(&SetupTerrainPhysics);
    modules.AddCleanupAllModulesCallback(&CleanupTerrainPhysics);
}
