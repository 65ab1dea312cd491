// The per-step modules inside the frame update of a system: spin, the velocity limit, inherit
// velocity at birth, the wind of a zone and the animated velocity each step starts from, as the
// player runs them.

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleScriptParticles.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class ParticleModulesUpdateTest : public testing::TestWithParam<unsigned>
{
protected:
    void SetUp() override
    {
        CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
        world.reset(new ParticleWorld());
    }
    void TearDown() override
    {
        world.reset();
        DestroyJobSystem();
    }
    // A quiet system whose particles start unturned.
    ParticleSystem& MakeQuietSystem()
    {
        ParticleSystem& system = world->MakeQuietSystem();
        system.SetStartRotation(0.0f);
        return system;
    }

    std::unique_ptr<ParticleWorld> world;
};

TEST_P(ParticleModulesUpdateTest, AConstantSpinOfTwoTurnsOneRadianInHalfASecond)
{
    struct Case { float spin, bySpeed, flip, turned; };
    const Case cases[] = {
        {2.0f, 0.0f, 0.0f, 1.0f},
        {2.0f, 0.0f, 1.0f, -1.0f},      // every particle turns the other way
        {2.0f, 3.0f, 0.0f, 2.5f},       // both modules: their spins add
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeQuietSystem();
        ParticleSystemModules& modules = system.GetModules();
        modules.rotation.SetEnabled(true);
        modules.rotation.GetCurve().SetConstant(c.spin);
        if (c.bySpeed != 0.0f)
        {
            modules.rotationBySpeed.SetEnabled(true);
            modules.rotationBySpeed.GetCurve().SetConstant(c.bySpeed);
        }
        system.GetInitialModule().SetRandomizeRotationDirection(c.flip);
        system.Emit(4);
        ASSERT_EQ(system.GetParticleCount(), 4);
        ParticleWorld::Frame(0.5f);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(system.GetParticles().rotation[size_t(i)], c.turned, 1e-4f);
    }
}

TEST_P(ParticleModulesUpdateTest, ParticlesBornWhileTheEmitterMovesKeepHalfItsVelocity)
{
    // Inherit velocity, initial mode, constant 0.5: born while the emitter moves at (4, 0, 0), a
    // particle gets (2, 0, 0) and keeps it when the emitter goes on otherwise.
    ParticleSystem& system = MakeQuietSystem();
    InheritVelocityModule& inherit = system.GetModules().inheritVelocity;
    inherit.SetEnabled(true);
    inherit.GetCurve().SetConstant(0.5f);
    system.Play();
    ParticleWorld::Frame(0.1f);
    Transform& transform = *system.GetGameObject().QueryComponentTransform();
    transform.SetPosition(Vector3f(0.4f, 0, 0));
    ParticleWorld::Frame(0.1f);
    system.Emit(1);
    ASSERT_EQ(system.GetParticleCount(), 1);
    EXPECT_NEAR(system.GetParticles().velocity[0].x, 2.0f, 1e-4f);
    transform.SetPosition(Vector3f(0.4f, -3.0f, 0));
    ParticleWorld::Frame(0.1f);
    EXPECT_NEAR(system.GetParticles().velocity[0].x, 2.0f, 1e-4f);
    EXPECT_NEAR(system.GetParticles().velocity[0].y, 0.0f, 1e-6f);
}

TEST_P(ParticleModulesUpdateTest, AWindZoneAcceleratesTheParticlesOfAFrame)
{
    // main 2 times multiplier 0.5 along +x: one unit per second squared over 0.1 s.
    Transform& zoneTransform = world->MakeTransform(Vector3f(0, 0, 0));
    zoneTransform.SetRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    WindZone* zone = ParticleWorld::Produce<WindZone>();
    zone->Reset();
    zone->SetWindMain(2.0f);
    zone->SetWindPulseMagnitude(0.0f);
    Tolva::GameObject::AddComponentInternal(zoneTransform.GetGameObject(), *zone);
    zone->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    ParticleSystem& system = MakeQuietSystem();
    system.GetModules().externalForces.SetEnabled(true);
    system.GetModules().externalForces.SetMultiplier(0.5f);
    system.Emit(2);
    ParticleWorld::Frame(0.1f);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(system.GetParticles().velocity[i].x, 0.1f, 1e-5f);
        EXPECT_NEAR(system.GetParticles().velocity[i].z, 0.0f, 1e-5f);
    }
    EXPECT_TRUE(system.GetState().windZones.empty());
}

TEST_P(ParticleModulesUpdateTest, TheLimitHoldsTheSpeedThatForcesBuildUp)
{
    // A force of 100 along y for 0.5 s would reach 50; the limit of 3 with dampen 1 holds it.
    ParticleSystem& system = MakeQuietSystem();
    ParticleSystemModules& modules = system.GetModules();
    modules.force.SetEnabled(true);
    modules.force.GetCurves().x.SetConstant(0.0f);
    modules.force.GetCurves().y.SetConstant(100.0f);
    modules.force.GetCurves().z.SetConstant(0.0f);
    modules.clampVelocity.SetEnabled(true);
    modules.clampVelocity.GetMagnitude().SetConstant(3.0f);
    system.Emit(1);
    ParticleWorld::Frame(0.5f);
    EXPECT_NEAR(system.GetParticles().velocity[0].y, 3.0f, 1e-4f);
}

TEST_P(ParticleModulesUpdateTest, AnimatedVelocityLastsOneStepWhateverWroteIt)
{
    // Velocity over lifetime of (1, 0, 0) moves the particles 0.1 in a frame of 0.1 s; with the
    // module turned off the next frame moves them no further and leaves no animated velocity.
    ParticleSystem& system = MakeQuietSystem();
    VelocityModule& velocity = system.GetModules().velocity;
    velocity.SetEnabled(true);
    velocity.GetCurves().x.SetConstant(1.0f);
    velocity.GetCurves().y.SetConstant(0.0f);
    velocity.GetCurves().z.SetConstant(0.0f);
    system.Emit(3);
    ASSERT_EQ(system.GetParticleCount(), 3);
    ParticleWorld::Frame(0.1f);
    const ParticleArrays& particles = system.GetParticles();
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(particles.position[i].x, 0.1f, 1e-5f);
        EXPECT_NEAR(particles.animatedVelocity[i].x, 1.0f, 1e-6f);
    }
    velocity.SetEnabled(false);
    ParticleWorld::Frame(0.1f);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(system.GetParticles().position[i].x, 0.1f, 1e-5f);
        EXPECT_EQ(system.GetParticles().animatedVelocity[i], Vector3f(0.0f, 0.0f, 0.0f));
    }

    // An animated velocity a script sets is the last step's: the next step starts from zero, so it
    // moves nothing.
    ScriptingParticle records[3];
    ASSERT_EQ(CopyParticlesToScript(system, records, 3), 3u);
    for (ScriptingParticle& record : records)
        record.animatedVelocity = Vector3f(0.0f, 0.0f, 5.0f);
    SetParticlesFromScript(system, records, 3);
    ParticleWorld::Frame(0.1f);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(system.GetParticles().position[i].z, 0.0f, 1e-6f);
        EXPECT_EQ(system.GetParticles().animatedVelocity[i], Vector3f(0.0f, 0.0f, 0.0f));
    }
}
}

INSTANTIATE_TEST_SUITE_P(Workers, ParticleModulesUpdateTest, testing::Values(0u, 2u));
