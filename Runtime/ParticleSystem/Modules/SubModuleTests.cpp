// Sub-emitters: the slot lists, and the death and collision sub-emitters of a burst at time 0,
// which start their burst once per event where the parent particle is.

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Run without and with worker threads: from the jobs the triggers queue their records.
class SubModuleTest : public ::testing::TestWithParam<unsigned>
{
protected:
    void SetUp() override
    {
        CreateJobQueue("Tolva Job System", "Worker Thread", int(GetParam()));
        world.reset(new ParticleWorld());
    }
    void TearDown() override
    {
        world.reset();
        DestroyJobSystem();
    }
    // A quiet world-space system whose emission is only a burst of three at time 0.
    ParticleSystem& MakeBurstSystem()
    {
        ParticleSystem& system = world->MakeQuietSystem(Vector3f(50.0f, 0.0f, 0.0f));
        system.SetEnableEmission(true);
        system.SetEmissionRate(0.0f);
        system.GetEmissionModule().SetBurst(0, 0.0f, 3, 3);
        system.GetEmissionModule().SetBurstCount(1);
        system.SetPlayOnAwake(false);
        return system;
    }

    std::unique_ptr<ParticleWorld> world;
};

TEST_P(SubModuleTest, UnsetSlotsAreSkippedAndDuplicatesKept)
{
    ParticleSystem& parent = world->MakeQuietSystem();
    ParticleSystem& child = world->MakeQuietSystem();
    SubModule& sub = parent.GetModules().sub;
    sub.SetSlot(SubModule::kDeath, 1, &child);
    sub.SetSlot(SubModule::kBirth, 0, &child);
    ParticleSystem* all[SubModule::kMaxSubEmitters];
    ASSERT_EQ(sub.GetAllSubEmitters(all), 2);
    EXPECT_EQ(all[0], &child);
    EXPECT_EQ(all[1], &child);
    EXPECT_EQ(sub.GetSubEmitterCount(SubModule::kDeath), 1);
    EXPECT_EQ(sub.GetSubEmitterCount(SubModule::kCollision), 0);
    EXPECT_EQ(sub.GetSubEmitterCount(7), 0);
}

// Two parent particles of lifetime 0.05 at (0, 2, 0) die on the third frame of 0.02 s: the death
// sub-emitter starts its burst of three for each, at the parent's place, six in all and no more.
TEST_P(SubModuleTest, ADeathSubEmitterBurstsOncePerDeathWhereTheParticleDied)
{
    ParticleSystem& parent = world->MakeQuietSystem(Vector3f(0.0f, 2.0f, 0.0f));
    parent.SetStartLifetime(0.05f);
    ParticleSystem& child = MakeBurstSystem();
    parent.GetModules().sub.SetEnabled(true);
    parent.GetModules().sub.SetSlot(SubModule::kDeath, 0, &child);
    parent.Emit(2);
    for (int frame = 0; frame < 6; ++frame)
        ParticleWorld::Frame(0.02f);
    EXPECT_EQ(parent.GetParticleCount(), 0);
    ASSERT_EQ(child.GetParticleCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(child.GetParticles().position[i].y, 2.0f, 1e-5f);
}

// A particle falling onto the plane y = 0 with energy loss 1 collides and dies in the same pass:
// its collision sub-emitter and then its death sub-emitter burst once each.
TEST_P(SubModuleTest, ACollisionThatKillsTriggersTheCollisionThenTheDeathSubEmitters)
{
    ParticleSystem& parent = world->MakeQuietSystem(Vector3f(0.0f, 0.05f, 0.0f));
    parent.SetStartSpeed(0.0f);
    ParticleSystem& onCollision = MakeBurstSystem();
    ParticleSystem& onDeath = MakeBurstSystem();
    parent.GetModules().sub.SetEnabled(true);
    parent.GetModules().sub.SetSlot(SubModule::kCollision, 0, &onCollision);
    parent.GetModules().sub.SetSlot(SubModule::kDeath, 0, &onDeath);
    CollisionModule& collision = parent.GetModules().collision;
    collision.SetEnabled(true);
    collision.GetEnergyLoss().scalar = 1.0f;
    collision.CheckConsistency();
    Transform& ground = world->MakeTransform();
    collision.SetPlane(0, &ground);
    parent.Emit(1);
    parent.GetParticles().velocity[0] = Vector3f(0.0f, -1.0f, 0.0f);
    for (int frame = 0; frame < 4; ++frame)
        ParticleWorld::Frame(0.02f);
    EXPECT_EQ(parent.GetParticleCount(), 0);
    EXPECT_EQ(onCollision.GetParticleCount(), 3);
    EXPECT_EQ(onDeath.GetParticleCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Workers, SubModuleTest, testing::Values(0u, 2u));
}
