// The velocity limit on hand-made particles.

#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/TestFixtures/ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// SetDampen stores the value as given, so a test can pass one outside [0, 1] straight to Update.
ClampVelocityModule SpeedLimit(float limit, float dampen)
{
    ClampVelocityModule module;
    module.GetMagnitude().SetConstant(limit);
    module.SetDampen(dampen);
    return module;
}

TEST(ClampVelocityModuleTest, DampenRemovesItsShareOfTheExcessPerThirtiethOfASecond)
{
    struct Case { float dampen, dt, speedAfter; };
    // speed 10 over a limit of 2: an excess of 8
    const Case cases[] = {
        {0.5f, 1.0f / 30.0f, 6.0f},                          // halved
        {0.5f, 1.0f / 60.0f, 2.0f + 8.0f * std::sqrt(0.5f)}, // about 0.707 of it left
        {1.0f, 0.01f, 2.0f},                                 // the limit at once
        {0.0f, 0.5f, 10.0f},                                 // nothing
        // a script may store values outside [0, 1]: they act as the nearest end, never as NaN
        {2.0f, 0.01f, 2.0f},
        {-1.0f, 0.01f, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dampen);
        const ClampVelocityModule module = SpeedLimit(2.0f, c.dampen);
        ParticleArrays particles;
        FillTestParticles(particles, 1);
        // Length 10, as 36 + 64 = 100, in a direction that is easy to check afterwards.
        particles.velocity[0] = Vector3f(6, 8, 0);
        // Default settings and state will do, because the speed limit reads neither.
        module.Update(ParticleMainSettings(), ParticleRuntimeState(), particles, 0, 1, c.dt);
        EXPECT_NEAR(Magnitude(particles.velocity[0]), c.speedAfter, 1e-4f);
        // Compares the ratio x : y with 6 : 8 by cross-multiplying, which needs no division.
        EXPECT_NEAR(particles.velocity[0].x * 8.0f, particles.velocity[0].y * 6.0f, 1e-4f);   // same direction
    }
}

TEST(ClampVelocityModuleTest, AParticleBelowTheLimitKeepsItsVelocityExactly)
{
    // Dampen 1 would cut the speed to the limit at once if the limit applied, so an untouched
    // velocity shows that it did not.
    const ClampVelocityModule module = SpeedLimit(5.0f, 1.0f);
    ParticleArrays particles;
    FillTestParticles(particles, 1);
    // The speed is about 3.37, under the limit of 5. The comparisons below are exact because
    // Update must not rewrite such a velocity.
    particles.velocity[0] = Vector3f(0.3f, -1.7f, 2.9f);
    module.Update(ParticleMainSettings(), ParticleRuntimeState(), particles, 0, 1, 0.02f);
    EXPECT_EQ(particles.velocity[0].x, 0.3f);
    EXPECT_EQ(particles.velocity[0].y, -1.7f);
    EXPECT_EQ(particles.velocity[0].z, 2.9f);
}

TEST(ClampVelocityModuleTest, AnAnimatedVelocityOverTheLimitIsCancelledInPartByTheVelocity)
{
    const ClampVelocityModule module = SpeedLimit(2.0f, 1.0f);
    ParticleArrays particles;
    FillTestParticles(particles, 1);
    // The total of 10 is cut to 2, and since the animated part stays as it is, the velocity has to
    // become 2 - 10 = -8.
    particles.animatedVelocity[0] = Vector3f(10, 0, 0);
    module.Update(ParticleMainSettings(), ParticleRuntimeState(), particles, 0, 1, 0.02f);
    EXPECT_NEAR(particles.velocity[0].x, -8.0f, 1e-5f);
    EXPECT_NEAR(particles.velocity[0].x + particles.animatedVelocity[0].x, 2.0f, 1e-5f);
}

TEST(ClampVelocityModuleTest, PerAxisLimitsKeepEachComponentsSign)
{
    ClampVelocityModule module;
    // Off by default, in which case Update would limit the speed and ignore the axis curves.
    module.SetSeparateAxis(true);
    module.GetAxisLimits().x.SetConstant(2.0f);
    module.GetAxisLimits().y.SetConstant(2.0f);
    module.GetAxisLimits().z.SetConstant(2.0f);
    ParticleArrays particles;
    FillTestParticles(particles, 1);
    particles.velocity[0] = Vector3f(-10, 5, 1);
    module.Update(ParticleMainSettings(), ParticleRuntimeState(), particles, 0, 1, 0.02f);
    // The default dampen of 1 removes the whole excess whatever the time step: -10 becomes -2, 5
    // becomes 2, and 1 is under its limit and stays.
    EXPECT_NEAR(particles.velocity[0].x, -2.0f, 1e-6f);
    EXPECT_NEAR(particles.velocity[0].y, 2.0f, 1e-6f);
    EXPECT_NEAR(particles.velocity[0].z, 1.0f, 1e-6f);
}

TEST(ClampVelocityModuleTest, PerAxisLimitsInTheOtherSpaceApplyAlongThatSpacesAxes)
{
    // A world simulation limiting along local axes, the emitter turned 90 degrees about z: the
    // local x limit of 1 acts on world y, the local y limit of 10 on world x.
    ClampVelocityModule module;
    module.SetSeparateAxis(true);
    module.GetAxisLimits().x.SetConstant(1.0f);
    module.GetAxisLimits().y.SetConstant(10.0f);
    module.GetAxisLimits().z.SetConstant(10.0f);
    ParticleMainSettings settings;
    // The particles are now simulated in world space while the module's inWorldSpace stays false,
    // so the velocity has to be converted.
    settings.moveWithTransform = false;
    ParticleRuntimeState state;
    // Local x points along world y and local y along world -x. World (5, 5, 0) is local (5, -5,
    // 0); the limits make it (1, -5, 0), which is world (5, 1, 0).
    state.localToWorld.SetPositionAndOrthoNormalBasis(Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1));
    // Both matrices must be set and stay inverse to each other: one takes the velocity into the
    // limit space, the other brings it back.
    Matrix4x4f::Invert_General3D(state.localToWorld, state.worldToLocal);
    ParticleArrays particles;
    FillTestParticles(particles, 1);
    particles.velocity[0] = Vector3f(5, 5, 0);
    module.Update(settings, state, particles, 0, 1, 0.02f);
    EXPECT_NEAR(particles.velocity[0].x, 5.0f, 1e-5f);
    EXPECT_NEAR(particles.velocity[0].y, 1.0f, 1e-5f);
}

TEST(ClampVelocityModuleTest, ConsistencyClampsDampenAndTheLimits)
{
    // Both values are out of range on purpose: a negative limit and a dampen above 1.
    ClampVelocityModule module = SpeedLimit(-3.0f, 1.5f);
    module.GetAxisLimits().y.SetConstant(-1.0f);
    ClampVelocityModule read = Reloaded(module);
    // Neither SetDampen nor the module's Transfer clamps the dampen, so the 1 here has to come
    // from CheckConsistency running on the reloaded copy.
    EXPECT_EQ(read.GetDampen(), 1.0f);
    EXPECT_EQ(read.GetMagnitude().scalar, 0.0f);
    EXPECT_EQ(read.GetAxisLimits().y.scalar, 0.0f);
}
}
