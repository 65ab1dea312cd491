#include "Runtime/Physics2D/Physics2DModule.h"

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Physics2D/Physics2DManager.h"

namespace
{
Physics2DManager* gManager = nullptr;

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

void SetupPhysics2D()
{
    if (gManager != nullptr)
        return;
    CreatePhysics2DWorld(Vector2f(0.0f, -9.81f));
    gManager = new Physics2DManager();
    SetIPhysics2D(gManager);
    gPlayerLoopCallbacks.Physics2DFixedStep = &Physics2DFixedStep;
    gPlayerLoopCallbacks.Physics2DAfterFixedLoop = &Physics2DAfterFixedLoop;
}

void CleanupPhysics2D()
{
    if (gManager == nullptr)
        return;
    if (gPlayerLoopCallbacks.Physics2DFixedStep == &Physics2DFixedStep)
        gPlayerLoopCallbacks.Physics2DFixedStep = nullptr;
    if (gPlayerLoopCallbacks.Physics2DAfterFixedLoop == &Physics2DAfterFixedLoop)
        gPlayerLoopCallbacks.Physics2DAfterFixedLoop = nullptr;
    SetIPhysics2D(nullptr);
    delete gManager;
    gManager = nullptr;
    DestroyPhysics2DWorld();
}
}

extern "C" void RegisterModule_Physics2D()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddSetupCallback(&SetupPhysics2D);
    modules.AddCleanupAllModulesCallback(&CleanupPhysics2D);
}
