#include "Runtime/Physics2D/Physics2DModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
// The core reaches the module through its interface only.
void Physics2DFixedStep()
{
    if (IPhysics2D* physics = GetIPhysics2D())
        physics->FixedUpdate();
}

void Physics2DAfterFixedLoop()
{
    if (IPhysics2D* physics = GetIPhysics2D())
        physics->DynamicUpdate();
}

// The module's classes in the order of their class table; each registers its base first.
void RegisterPhysics2DClasses(ClassRegistrationContext&)
{
    Physics2DSettings::RegisterClassCallbacks();
    Rigidbody2D::RegisterClassCallbacks();
    PhysicsMaterial2D::RegisterClassCallbacks();
    Collider2D::RegisterClassCallbacks();
    CircleCollider2D::RegisterClassCallbacks();
    PolygonCollider2D::RegisterClassCallbacks();
    BoxCollider2D::RegisterClassCallbacks();
    EdgeCollider2D::RegisterClassCallbacks();
}

void SetupPhysics2D()
{
    if (GetIPhysics2D() != nullptr)
        return;
    CreatePhysics2DWorld(Vector2f(0.0f, -9.81f));
    SetIPhysics2D(TOLVA_NEW_AS_ROOT(Physics2DManager, kMemPhysics2D, "Physics2DInterface", "Physics2DManager"));
    gPlayerLoopCallbacks.Physics2DFixedStep = &Physics2DFixedStep;
    gPlayerLoopCallbacks.Physics2DAfterFixedLoop = &Physics2DAfterFixedLoop;
}

void CleanupPhysics2D()
{
    IPhysics2D* physics = GetIPhysics2D();
    if (physics == nullptr)
        return;
    if (gPlayerLoopCallbacks.Physics2DFixedStep == &Physics2DFixedStep)
        gPlayerLoopCallbacks.Physics2DFixedStep = nullptr;
    if (gPlayerLoopCallbacks.Physics2DAfterFixedLoop == &Physics2DAfterFixedLoop)
        gPlayerLoopCallbacks.Physics2DAfterFixedLoop = nullptr;
    SetIPhysics2D(nullptr);
    TOLVA_DELETE(physics, kMemPhysics2D);
    DestroyPhysics2DWorld();
}
}

extern "C" void RegisterModule_Physics2D()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(&RegisterPhysics2DClasses);
    modules.AddSetupCallback(&SetupPhysics2D);
    modules.AddCleanupAllModulesCallback(&CleanupPhysics2D);
}
