// The particle module as the player loads it: it publishes its interface, the renderer update
// finishes the frame's particle jobs through it, and its clean-up withdraws it. Each case runs in
// a fresh process, whose module manager has not loaded yet.

#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// 0 when every step holds, else the number of the first that did not.
int LoadModuleAndUpdateRenderers()
{
    ModuleManager::Get().ProvideModule("ParticleSystem", RegisterModule_ParticleSystem);
    if (GetIParticleSystem() != nullptr)
        return 1;
    ModuleManager::Get().InvokeSetup();
    if (GetIParticleSystem() == nullptr)
        return 2;
    CreateJobQueue("Tolva Job System", "Worker Thread", 2);
    {
        ParticleWorld world;
        if (gPlayerLoopCallbacks.ParticleSystemUpdate == nullptr || gPlayerLoopCallbacks.ParticleSystemEndUpdate == nullptr)
            return 3;
        ParticleSystem& system = world.MakeSystem();
        system.SetEmissionRate(100.0f);
        system.Play();
        ParticleWorld::Manager().UpdateAll(0.1f);
        if (!ParticleWorld::Manager().AreJobsInFlight())
            return 4;
        UpdateDirtyRenderers();
        if (ParticleWorld::Manager().AreJobsInFlight() || system.GetParticleCount() != 10)
            return 5;
    }
    DestroyJobSystem();
    ModuleManager::Get().InvokeCleanupAllModules();
    return GetIParticleSystem() == nullptr ? 0 : 6;
}

TEST(ParticleSystemModuleTest, TheRendererUpdateFinishesTheParticleJobsWhileTheModuleIsSetUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(LoadModuleAndUpdateRenderers()), ::testing::ExitedWithCode(0), "");
}
}
