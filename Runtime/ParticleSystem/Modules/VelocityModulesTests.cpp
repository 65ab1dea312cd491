// Velocity over lifetime, inherit velocity and force over lifetime on hand-made particles.

#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/TestFixtures/ModuleTestSupport.h"
#include "Runtime/Geometry/AABB.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Compares each component on its own with an absolute tolerance. A tolerance of 0 demands exact
// equality; the tests use it where a module must not have written the value at all.
void ExpectVector(const Vector3f& got, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

// The emitter turned 90 degrees about z: local x is world y, local y world -x.
ParticleRuntimeState TurnedAboutZ()
{
    ParticleRuntimeState state;
    // The three vectors after the position are the images of local x, y and z. Local (0, -10, 0)
    // therefore becomes -10 x (-1, 0, 0) = (10, 0, 0) in the world.
    state.localToWorld.SetPositionAndOrthoNormalBasis(Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1));
    // The inverse is filled in by hand because a world-axis module in a local simulation needs it:
    // world (1, 0, 0) comes back as local (0, -1, 0).
    Matrix4x4f::Invert_General3D(state.localToWorld, state.worldToLocal);
    return state;
}

void SetConstants(ThreeAxisCurves& curves, const Vector3f& v)
{
    curves.x.SetConstant(v.x);
    curves.y.SetConstant(v.y);
    curves.z.SetConstant(v.z);
}

// A curve of one flat value in each evaluation form: constant, two-segment curve (two keys at 0
// and 1), eight-segment curve (four keys, too many for two segments).
void SetFlat(MinMaxCurve& curve, int form, float value)
{
    // Form 0 stays a plain constant and has no keys, so it returns before any curve is built.
    if (form == 0)
    {
        curve.SetConstant(value);
        return;
    }
    curve.minMaxState = kCurveStateCurve;
    // Every key below has the value 1 and the scalar carries the wanted value, so the curve
    // evaluates to 1 x value at any age, for negative values too.
    curve.scalar = value;
    std::vector<AnimationCurve::Keyframe> keys;
    // Two keys land at 0 and 1; four land at 0, 1/3, 2/3 and 1. The division by count - 1 puts the
    // last key exactly at 1.
    const int count = form == 1 ? 2 : 4;
    for (int k = 0; k < count; ++k)
        keys.push_back(AnimationCurve::Keyframe(float(k) / float(count - 1), 1.0f));
    curve.maxCurve.Assign(keys.data(), keys.data() + keys.size());
    // Built last, because the polynomial forms are derived from the state and the keys set above.
    curve.BuildPolynomialForms();
}

TEST(ForceModuleTest, ALocalForceInATurnedWorldSystemPushesAlongTheTurnedAxis)
{
    // (0, -10, 0) in local axes is (10, 0, 0) in the world.
    ForceModule force;
    SetConstants(force.GetCurves(), Vector3f(0, -10, 0));
    ParticleMainSettings settings;
    // moveWithTransform false means the particles live in world axes, so the local force has to be
    // turned before it is added. Over a step of 0.02 the turned 10 gives 0.2.
    settings.moveWithTransform = false;
    const ParticleRuntimeState state = TurnedAboutZ();
    ParticleArrays particles;
    FillTestParticles(particles, 3);
    force.Update(settings, state, particles, 0, 3, 0.02f);
    for (size_t i = 0; i < 3; ++i)
        ExpectVector(particles.velocity[i], Vector3f(0.2f, 0, 0));
    // The same system simulating locally keeps the force as it is.
    settings.moveWithTransform = true;
    // Refilling puts the velocity back to zero; without it the 0.2 along x from the world step
    // would still be there. The local step then gives -10 x 0.02 = -0.2 along y.
    FillTestParticles(particles, 1);
    force.Update(settings, state, particles, 0, 1, 0.02f);
    ExpectVector(particles.velocity[0], Vector3f(0, -0.2f, 0));
}

TEST(ForceModuleTest, RandomFactorsStayWithTheParticleUnlessDrawnEveryStep)
{
    // Runs the same two steps with both settings. The factor drawn from the particle repeats,
    // while the factor drawn per frame differs between the steps.
    for (bool perFrame : {false, true})
    {
        SCOPED_TRACE(perFrame);
        ForceModule force;
        force.GetCurves().x.SetRandomConstants(-1.0f, 1.0f);
        force.GetCurves().y.SetConstant(0.0f);
        force.GetCurves().z.SetConstant(0.0f);
        force.SetRandomizePerFrame(perFrame);
        ParticleMainSettings settings;
        ParticleRuntimeState state;
        ParticleArrays particles;
        FillTestParticles(particles, 1);
        // A step of 1 second makes the velocity gained equal to the force itself, so the result
        // can be compared with the range [-1, 1] directly.
        force.Update(settings, state, particles, 0, 1, 1.0f);
        const float first = particles.velocity[0].x;
        force.Update(settings, state, particles, 0, 1, 1.0f);
        // Takes the first step's gain off again to leave the second step's force. With an
        // unchanged factor the velocity is exactly twice the first gain, so the subtraction loses
        // nothing and the exact comparison below holds.
        const float second = particles.velocity[0].x - first;
        EXPECT_EQ(first != second, perFrame);
        EXPECT_GE(first, -1.0f);
        EXPECT_LE(first, 1.0f);
    }
}

TEST(ForceModuleTest, ARandomBetweenCurvesAxisBlendsBesideAOneCurveAxis)
{
    ForceModule force;
    ThreeAxisCurves& curves = force.GetCurves();
    SetFlat(curves.x, 1, 4.0f);
    curves.x.minMaxState = kCurveStateRandomCurves;      // minimum curve flat 0, maximum flat 4
    // SetFlat built the forms for a single curve; after the change of state they have to be built
    // again, now for the pair of curves.
    curves.x.BuildPolynomialForms();
    SetFlat(curves.y, 1, 3.0f);
    curves.z.SetConstant(0.0f);
    // The test is about the polynomial path with mixed axis states. If one axis did not fit it,
    // the checks below could pass without covering that path, so the test stops here.
    ASSERT_TRUE(curves.AllPolynomial());
    ParticleMainSettings settings;
    ParticleRuntimeState state;
    ParticleArrays particles;
    FillTestParticles(particles, 2, 50.0f);
    force.Update(settings, state, particles, 0, 2, 1.0f);
    for (size_t i = 0; i < 2; ++i)
    {
        // Repeats the module's draw: a generator seeded with the particle's seed plus the module's
        // offset gives the blend factor. A draw of 0.25 would give x = 0 + 0.25 x (4 - 0) = 1,
        // while y has one curve and ignores the draw.
        Rand random(particles.randomSeed[i] + 0x12460F3Bu);
        EXPECT_NEAR(particles.velocity[i].x, 4.0f * random.GetFloat(), 1e-5f);
        EXPECT_NEAR(particles.velocity[i].y, 3.0f, 1e-5f);
    }
}

TEST(ForceModuleTest, ProceduralIntegrationAtHalfLifeMovesByAnEighthOfForceTimesLifetimeSquared)
{
    // Start lifetime 2, constant force F: at half life position + F x 4 / 8, velocity + F x 2 / 2.
    const Vector3f F(1.0f, -2.0f, 3.0f);
    // Each form has its own way of being integrated, and all three must agree with the same closed
    // formula.
    for (int form = 0; form < 3; ++form)
    {
        SCOPED_TRACE(form);
        ForceModule force;
        SetFlat(force.GetCurves().x, form, F.x);
        SetFlat(force.GetCurves().y, form, F.y);
        SetFlat(force.GetCurves().z, form, F.z);
        ParticleMainSettings settings;
        ParticleRuntimeState state;
        ParticleArrays particles;
        // Age 50 percent of a lifetime of 2 is one second elapsed: the position moves by F x 1 / 2
        // and the velocity gains F x 1.
        FillTestParticles(particles, 2, 50.0f, 2.0f);
        // A particle that already moves shows that the force's share is added to the velocity and
        // does not replace it.
        particles.velocity[1] = Vector3f(1, 1, 1);
        force.IntegrateProcedural(settings, state, particles);
        ExpectVector(particles.position[0], F * 0.5f, 1e-4f);
        ExpectVector(particles.velocity[0], F, 1e-4f);
        ExpectVector(particles.velocity[1], F + Vector3f(1, 1, 1), 1e-4f);
    }
}

TEST(ForceModuleTest, ProceduralBoundsHoldEveryDisplacementWithinTheTime)
{
    ForceModule force;
    SetConstants(force.GetCurves(), Vector3f(2, -4, 0));
    MinMaxAABB box;
    // The identity matrix leaves the axes alone. For x the result is 2 / 2 x 9 = 9, for y -4 / 2 x
    // 9 = -18; the birth point, displacement 0, is the other end of both ranges.
    force.CalculateProceduralBounds(box, Matrix4x4f::identity, 3.0f);
    // the double integral of a constant c over [0, 1] runs from 0 to c / 2; times T^2 = 9
    ExpectVector(box.GetMin(), Vector3f(0, -18, 0), 1e-4f);
    ExpectVector(box.GetMax(), Vector3f(9, 0, 0), 1e-4f);
}

TEST(VelocityModuleTest, AddsToTheAnimatedVelocityInTheSimulationSpace)
{
    struct Case { bool worldSimulation, moduleInWorld; Vector3f expected; };
    // A constant x of 1: unchanged when the spaces agree; the local x axis (world y) for a local
    // module in a world simulation; the world x axis in local axes (local -y) the other way round.
    const Case cases[] = {
        {true, true, Vector3f(1, 0, 0)},
        {false, false, Vector3f(1, 0, 0)},
        {true, false, Vector3f(0, 1, 0)},
        {false, true, Vector3f(0, -1, 0)},
    };
    // Runs all four pairings of simulation space and module space. The turned emitter makes a
    // missing or reversed conversion show up as a different axis or sign.
    for (const Case& c : cases)
    {
        VelocityModule velocity;
        SetConstants(velocity.GetCurves(), Vector3f(1, 0, 0));
        velocity.SetInWorldSpace(c.moduleInWorld);
        ParticleMainSettings settings;
        // The flag has the opposite sense to the case's field: particles that move with the
        // transform are simulated in local axes.
        settings.moveWithTransform = !c.worldSimulation;
        const ParticleRuntimeState state = TurnedAboutZ();
        ParticleArrays particles;
        FillTestParticles(particles, 2);
        // A velocity of its own on the second particle must neither leak into the animated
        // velocity, which is the same for both particles, nor be changed by the update.
        particles.velocity[1] = Vector3f(5, 5, 5);
        velocity.Update(settings, state, particles, 0, 2);
        ExpectVector(particles.animatedVelocity[0], c.expected);
        ExpectVector(particles.animatedVelocity[1], c.expected);
        ExpectVector(particles.velocity[1], Vector3f(5, 5, 5), 0.0f);
    }
}

TEST(VelocityModuleTest, ProceduralUpdateAddsTheIntegratedDisplacement)
{
    // Constant 3 along y, start lifetime 4, at a quarter of its life: 3 x 0.25 x 4 = 3 units.
    for (int form = 0; form < 3; ++form)
    {
        SCOPED_TRACE(form);
        VelocityModule velocity;
        velocity.GetCurves().x.SetConstant(0.0f);
        SetFlat(velocity.GetCurves().y, form, 3.0f);
        velocity.GetCurves().z.SetConstant(0.0f);
        ParticleMainSettings settings;
        ParticleRuntimeState state;
        ParticleArrays particles;
        // Age 25 percent of a lifetime of 4 is one second. The displacement and the current curve
        // value are therefore both 3, and the two checks below expect the same vector for
        // different reasons.
        FillTestParticles(particles, 1, 25.0f, 4.0f);
        velocity.UpdateProcedural(settings, state, particles);
        ExpectVector(particles.position[0], Vector3f(0, 3, 0), 1e-4f);
        ExpectVector(particles.animatedVelocity[0], Vector3f(0, 3, 0), 1e-4f);
    }
}

TEST(InheritVelocityModuleTest, TheInitialModeWithAConstantAddsAtBirthOnly)
{
    InheritVelocityModule inherit;
    inherit.SetEnabled(true);
    inherit.GetCurve().SetConstant(0.5f);
    // With a constant curve the whole share can be given once at birth, so no birth velocity has
    // to be stored for later steps; the two checks state both sides of that.
    ASSERT_TRUE(inherit.AppliesAtBirth());
    EXPECT_FALSE(inherit.NeedsInitialVelocity());
    ParticleMainSettings settings;
    settings.moveWithTransform = false;
    ParticleRuntimeState state;
    ParticleArrays particles;
    FillTestParticles(particles, 2);
    // Only the particle at index 1 counts as newborn: it gets 4 x 0.5 = 2 along x, and particle 0
    // before it stays at rest.
    inherit.ApplyAtBirth(particles, 1, Vector3f(4, 0, 0), 0.0f);
    ExpectVector(particles.velocity[0], Vector3f(0, 0, 0), 0.0f);
    ExpectVector(particles.velocity[1], Vector3f(2, 0, 0));
    // later emitter motion changes nothing
    state.emitterVelocity = Vector3f(0, 9, 0);
    // The share is already in the particle's velocity, so the per-step update must add nothing,
    // whatever the emitter does now.
    inherit.Update(settings, state, particles, 0, 2);
    ExpectVector(particles.animatedVelocity[1], Vector3f(0, 0, 0), 0.0f);
}

TEST(InheritVelocityModuleTest, AFadingCurveScalesTheBirthVelocityWithoutTouchingVelocity)
{
    InheritVelocityModule inherit;
    inherit.SetEnabled(true);
    MinMaxCurve& curve = inherit.GetCurve();
    curve.minMaxState = kCurveStateCurve;
    AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, 1.0f), AnimationCurve::Keyframe(1.0f, 0.0f)};
    curve.maxCurve.Assign(keys, keys + 2);
    curve.BuildPolynomialForms();
    // A curve that changes with age has to be applied again in every step to the velocity the
    // emitter had at birth, which must therefore be kept per particle.
    EXPECT_TRUE(inherit.NeedsInitialVelocity());
    ParticleMainSettings settings;
    settings.moveWithTransform = false;
    ParticleRuntimeState state;
    ParticleArrays particles;
    // The optional array has to be switched on before it is indexed below; while its flag is off,
    // a resize skips it.
    particles.SetUsesInitialVelocity();
    FillTestParticles(particles, 3);
    const float ages[3] = {0.0f, 50.0f, 100.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        // Ages are percentages, so 50 reads the curve at 0.5. At exactly 100 the particle is still
        // alive and the curve has reached 0.
        particles.lifetimePercent[i] = ages[i];
        particles.initialVelocity[i] = Vector3f(4, 0, 0);
    }
    inherit.Update(settings, state, particles, 0, 3);
    ExpectVector(particles.animatedVelocity[0], Vector3f(4, 0, 0));
    ExpectVector(particles.animatedVelocity[1], Vector3f(2, 0, 0));   // the smooth key pair passes 0.5 at half time
    ExpectVector(particles.animatedVelocity[2], Vector3f(0, 0, 0));
    for (size_t i = 0; i < 3; ++i)
        ExpectVector(particles.velocity[i], Vector3f(0, 0, 0), 0.0f);
}

TEST(InheritVelocityModuleTest, TheCurrentModeFollowsTheEmitterEveryStepInWorldSpaceOnly)
{
    InheritVelocityModule inherit;
    inherit.SetEnabled(true);
    inherit.SetMode(InheritVelocityModule::kInheritVelocityCurrent);
    ParticleMainSettings settings;
    settings.moveWithTransform = false;
    ParticleRuntimeState state;
    state.emitterVelocity = Vector3f(0, 3, 0);
    ParticleArrays particles;
    FillTestParticles(particles, 1);
    // No curve is set here, and the expected result is the emitter's full velocity, a factor of 1.
    inherit.Update(settings, state, particles, 0, 1);
    ExpectVector(particles.animatedVelocity[0], Vector3f(0, 3, 0));
    // the initial module clears the animated velocity each step: a stopped emitter leaves nothing
    particles.animatedVelocity[0] = Vector3f(0, 0, 0);
    state.emitterVelocity = Vector3f(0, 0, 0);
    inherit.Update(settings, state, particles, 0, 1);
    ExpectVector(particles.animatedVelocity[0], Vector3f(0, 0, 0), 0.0f);
    // a system that moves with its transform inherits nothing
    settings.moveWithTransform = true;
    state.emitterVelocity = Vector3f(0, 3, 0);
    inherit.Update(settings, state, particles, 0, 1);
    // The animated velocity was zero before this update, so a zero now shows that nothing was
    // added, although the emitter moves at 3 again.
    ExpectVector(particles.animatedVelocity[0], Vector3f(0, 0, 0), 0.0f);
}
}
