#include "Runtime/ParticlesLegacy/ParticlesLegacyModule.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticlesLegacy/LegacyParticleBindings.h"
#include "Runtime/ParticlesLegacy/MeshParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/ParticlesLegacy/WorldParticleCollider.h"

namespace
{
// The module's classes in the order of its class table; each registers its base first.
void RegisterParticlesLegacyClasses(ClassRegistrationContext&)
{
    ParticleAnimator::RegisterClassCallbacks();
    EllipsoidParticleEmitter::RegisterClassCallbacks();
    ParticleRenderer::RegisterClassCallbacks();
    WorldParticleCollider::RegisterClassCallbacks();
    MeshParticleEmitter::RegisterClassCallbacks();
    ParticleEmitter::RegisterClassCallbacks();
}

// The emitters run late in the frame and once more when a scene has been integrated, so that a
// scene's effects show from its first frame.
void SetupParticlesLegacy()
{
    gPlayerLoopCallbacks.LegacyParticlesUpdate = &ParticleEmitter::UpdateAllEmitters;
    GlobalCallbacks::Get().levelLoaded.Register(&ParticleEmitter::UpdateAllEmitters);
}

void CleanupParticlesLegacy()
{
    gPlayerLoopCallbacks.LegacyParticlesUpdate = nullptr;
    GlobalCallbacks::Get().levelLoaded.Unregister(&ParticleEmitter::UpdateAllEmitters);
}
}

extern "C" void RegisterModule_ParticlesLegacy()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(&RegisterParticlesLegacyClasses);
    modules.AddRegisterICallsCallback(&RegisterLegacyParticleBindings);
    modules.AddSetupCallback(&SetupParticlesLegacy);
    modules.AddCleanupAllModulesCallback(&CleanupParticlesLegacy);
}
