#include "Runtime/Dynamics/PhysicsModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsContacts.h"
#include "Runtime/Dynamics/PhysicsScriptCollisions.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <cstring>

namespace
{
// IPhysics over the physics classes; holds no data.
class PhysicsInterface : public IPhysics
{
public:
    ScriptingObjectPtr ConvertCollisionToScripting(const void* collision) override
    {
        return collision != nullptr ? BuildScriptCollision(*static_cast<const ContactRecord*>(collision)) : nullptr;
    }

    void GetProfilerStatistics(uint32_t words[kStatisticsWords]) override
    {
        std::memset(words, 0, sizeof(uint32_t) * kStatisticsWords);
    }

    void SetCapsuleHeight(Tolva::Component& capsule, float height) override
    {
        if (CapsuleCollider* collider = dynamic_cast<CapsuleCollider*>(&capsule))
            collider->SetHeight(height);
    }
};

PhysicsInterface* gInterface = nullptr;

void SetupPhysics()
{
    if (gInterface != nullptr)
        return;
    gInterface = TOLVA_NEW(PhysicsInterface, kMemPhysics)();
    SetIPhysics(gInterface);
}

void CleanupPhysics()
{
    if (gInterface == nullptr)
        return;
    SetIPhysics(nullptr);
    TOLVA_DELETE(gInterface, kMemPhysics);
    gInterface = nullptr;
}
}

extern "C" void RegisterModule_Physics()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddSetupCallback(&SetupPhysics);
    modules.AddCleanupAllModulesCallback(&CleanupPhysics);
}
