/*
 * Ties the particle system to the module manager's life cycle. Registration just hands over
 * callbacks; the work happens when the manager calls them. Set-up creates the interface object,
 * publishes it and hooks it in front of the renderer update, and clean-up undoes this.
 */
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

namespace
{
// IParticleSystem over the update manager; holds no data.
class ParticleSystemModuleInterface : public IParticleSystem
{
public:
    void SyncJobs() override { SyncParticleJobs(); }
};

// Non-null from set-up to clean-up, which makes a second call of either do nothing.
ParticleSystemModuleInterface* gInterface = nullptr;

void SyncJobsBeforeRendererUpdate()
{
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
}

void RegisterParticleClasses(ClassRegistrationContext&)
{
    ParticleSystem::RegisterClassCallbacks();
    ParticleSystemRenderer::RegisterClassCallbacks();
}

void SetupParticleSystem()
{
    if (gInterface != nullptr)
        return;
    gInterface = TOLVA_NEW(ParticleSystemModuleInterface, kMemParticles)();
    SetIParticleSystem(gInterface);
    SetBeforeRendererUpdateHook(&SyncJobsBeforeRendererUpdate);
}

void CleanupParticleSystem()
{
    if (gInterface == nullptr)
        return;
    // The hook and the published pointer go before the object is deleted, so that neither leads to
    // freed memory.
    SetBeforeRendererUpdateHook(nullptr);
    SetIParticleSystem(nullptr);
    TOLVA_DELETE(gInterface, kMemParticles);
    gInterface = nullptr;
}
}

extern "C" void RegisterModule_ParticleSystem()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddSetupCallback(&SetupParticleSystem);
    modules.AddRegisterClassesCallback(&RegisterParticleClasses);
    modules.AddRegisterICallsCallback(&RegisterParticleSystemBindings);
    modules.AddCleanupAllModulesCallback(&CleanupParticleSystem);
}
