// Particle collisions: the plane response for bounce, dampen, energy loss and the kill speed, the
// world queries with their events, the query budget and the voxel cache of the lower qualities.
// Expected values are worked by hand in the comments from the response formulas.

#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/TestFixtures/FakeRaycast.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kCurveStateConstant;
    curve.scalar = value;
    curve.BuildPolynomialForms();
}

void AddParticle(ParticleArrays& particles, const Vector3f& position, const Vector3f& velocity, float size, float percent)
{
    const size_t i = particles.GetParticleCount();
    particles.Resize(i + 1);
    particles.position[i] = position;
    particles.velocity[i] = velocity;
    particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    particles.size[i] = size;
    particles.lifetimePercent[i] = percent;
    particles.invStartLifetime[i] = 1.0f;
    particles.randomSeed[i] = 1;
    particles.rotation[i] = 0.0f;
    particles.color[i] = ColorRGBA32(255, 255, 255, 255);
}

class CollisionModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings.moveWithTransform = false;
        module.SetEnabled(true);
        // The ground: normal +y through the origin.
        state.collisionPlanes.push_back(Vector4f(0.0f, 1.0f, 0.0f, 0.0f));
    }

    ParticleMainSettings settings;
    ParticleRuntimeState state;
    ParticleArrays particles;
    CollisionModule module;
};

// A particle of size 0.2 (radius 0.1) at height 0.05 moving at (1, -2, 0): e = 0.05, the contact
// c = p + v (0.1 - 0.05) / -2 = (-0.025, 0.1, 0) and the offset o = p - c = (0.025, -0.05, 0).
// Mirrored, o' = (1 - dampen)(0.025, 0.05, 0); position c + o' - n (n.o')(1 - bounce); velocity
// w = (1 - dampen)(1, 2, 0), then w - n (n.w)(1 - bounce).
TEST_F(CollisionModuleTest, APlaneReflectsByBounceAndDampenAndKillsByEnergyAndSpeed)
{
    struct Case
    {
        float bounce, dampen, energyLoss, minKillSpeed;
        bool dies;
        Vector3f position, velocity;
        float percent;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f, false, {0.0f, 0.15f, 0.0f}, {1.0f, 2.0f, 0.0f}, 10.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, false, {0.0f, 0.1f, 0.0f}, {1.0f, 0.0f, 0.0f}, 10.0f},
        {0.5f, 0.0f, 0.0f, 0.0f, false, {0.0f, 0.125f, 0.0f}, {1.0f, 1.0f, 0.0f}, 10.0f},
        // dampen 1 stops it at the contact; at rest with kill speed 0 it lives on
        {1.0f, 1.0f, 0.0f, 0.0f, false, {-0.025f, 0.1f, 0.0f}, {0.0f, 0.0f, 0.0f}, 10.0f},
        {1.0f, 0.0f, 0.5f, 0.0f, false, {0.0f, 0.15f, 0.0f}, {1.0f, 2.0f, 0.0f}, 60.0f},
        // energy loss 1 uses the whole life: 10 + 100 > 100
        {1.0f, 0.0f, 1.0f, 0.0f, true, {}, {}, 0.0f},
        // |w'| = sqrt(5) < 3
        {1.0f, 0.0f, 0.0f, 3.0f, true, {}, {}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SetConstant(module.GetBounce(), c.bounce);
        SetConstant(module.GetDampen(), c.dampen);
        SetConstant(module.GetEnergyLoss(), c.energyLoss);
        module.SetMinKillSpeed(c.minKillSpeed);
        particles.Clear();
        AddParticle(particles, Vector3f(0.0f, 0.05f, 0.0f), Vector3f(1.0f, -2.0f, 0.0f), 0.2f, 10.0f);
        module.Update(settings, state, particles, 0, 0.02f);
        if (c.dies)
        {
            EXPECT_EQ(particles.GetParticleCount(), 0u) << c.bounce << " " << c.energyLoss << " " << c.minKillSpeed;
            continue;
        }
        ASSERT_EQ(particles.GetParticleCount(), 1u);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(particles.position[0][axis], c.position[axis], 1e-5f) << c.bounce << " " << c.dampen << " axis " << axis;
            EXPECT_NEAR(particles.velocity[0][axis], c.velocity[axis], 1e-5f) << c.bounce << " " << c.dampen << " axis " << axis;
        }
        EXPECT_NEAR(particles.lifetimePercent[0], c.percent, 1e-4f);
    }
}

TEST_F(CollisionModuleTest, AParticleAboveItsRadiusOrOnlyTouchingWithoutMotionDoesNotCollide)
{
    AddParticle(particles, Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), 0.2f, 10.0f);   // 0.5 > r
    AddParticle(particles, Vector3f(2.0f, 0.05f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), 0.2f, 10.0f);  // n.v = 0
    module.Update(settings, state, particles, 0, 0.02f);
    EXPECT_EQ(particles.position[0].y, 0.5f);
    EXPECT_EQ(particles.velocity[0].y, -1.0f);
    EXPECT_EQ(particles.position[1].y, 0.05f);
    EXPECT_FALSE(particles.usesCollisionEvents);
}

TEST_F(CollisionModuleTest, PlanesComeFromTheirTransformsAndMoveIntoTheLocalSpace)
{
    ParticleWorld world;
    // A plane turned 90 degrees about z faces -x; through (3, 0, 0): n = (-1, 0, 0), d = 3.
    Transform& plane = world.MakeTransform(Vector3f(3.0f, 0.0f, 0.0f));
    plane.SetRotation(Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    module.SetPlane(2, &plane);
    module.PreparePlanes(state);
    ASSERT_EQ(state.collisionPlanes.size(), 1u);
    EXPECT_NEAR(state.collisionPlanes[0].x, -1.0f, 1e-6f);
    EXPECT_NEAR(state.collisionPlanes[0].y, 0.0f, 1e-6f);
    EXPECT_NEAR(state.collisionPlanes[0].w, 3.0f, 1e-6f);
    // A system at x = 1 scaled by 2: locally the plane lies at x = (3 - 1) / 2 = 1, so d = 1.
    settings.moveWithTransform = true;
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(-1.0f, 0.0f, 0.0f));
    state.worldToLocal.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    state.worldToLocal *= translate;
    CollisionModule::TransformPlanesToLocal(settings, state);
    EXPECT_NEAR(state.collisionPlanes[0].x, -1.0f, 1e-6f);
    EXPECT_NEAR(state.collisionPlanes[0].w, 1.0f, 1e-6f);
}

class WorldCollisionTest : public CollisionModuleTest
{
protected:
    void SetUp() override
    {
        CollisionModuleTest::SetUp();
        state.collisionPlanes.clear();
        module.SetType(CollisionModule::kCollisionWorld);
        module.SetCollisionMessages(true);
    }
    GroundPlaneRaycast ground{7, 9};
};

// Moving at (0, -10, 0) for 0.02 s from (0, 0.1, 0) to (0, -0.1, 0): the ray crosses y = 0 halfway;
// t = -(n.s + 0) / (n.m) = -0.1 / -0.2 = 0.5, c = (0, 0, 0) + n 0.00001; bounce 1 sends it back up.
TEST_F(WorldCollisionTest, AHitRecordsAnEventAndReflectsTheParticle)
{
    state.raycastBudget = 1;
    AddParticle(particles, Vector3f(0.0f, -0.1f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f), 0.2f, 10.0f);
    AddParticle(particles, Vector3f(1.0f, -0.1f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f), 0.2f, 10.0f);
    module.Update(settings, state, particles, 0, 0.02f);
    EXPECT_EQ(ground.GetRays(), 2);
    ASSERT_EQ(particles.GetParticleCount(), 2u);
    EXPECT_NEAR(particles.position[0].y, 0.1f + 0.00002f, 1e-6f);
    EXPECT_NEAR(particles.velocity[0].y, 10.0f, 1e-5f);
    const dynamic_array<ParticleCollisionEvent>& events = particles.GetCollisionEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].colliderInstanceID, 7);
    EXPECT_EQ(events[0].bodyInstanceID, 9);
    EXPECT_NEAR(events[0].intersection.y, 0.00001f, 1e-6f);
    EXPECT_EQ(events[0].velocity.y, -10.0f);
    particles.SwitchCollisionEvents();
    EXPECT_EQ(particles.GetCompletedCollisionEvents().size(), 2u);
    EXPECT_TRUE(particles.GetCollisionEvents().empty());
}

// Medium quality with a budget of 2 over 5 particles: the queried window moves on by the budget
// each pass (0-1, 2-3, 4 and the rest from the cache), the others are answered by the cache.
TEST_F(WorldCollisionTest, TheBudgetMovesTheQueriedWindowAndTheCacheAnswersTheRest)
{
    module.SetQuality(CollisionModule::kCollisionQualityMedium);
    module.SetCollisionMessages(false);
    for (int i = 0; i < 5; ++i)
        AddParticle(particles, Vector3f(float(i) * 10.0f, 5.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), 0.2f, 10.0f);
    const int expectedStarts[] = {2, 4, 6};
    const int expectedRays[] = {2, 4, 5};
    for (int pass = 0; pass < 3; ++pass)
    {
        state.raycastBudget = 2;
        module.Update(settings, state, particles, 0, 0.02f);
        EXPECT_EQ(state.collisionStartIndex, expectedStarts[pass]) << pass;
        EXPECT_EQ(ground.GetRays(), expectedRays[pass]) << pass;
        EXPECT_EQ(state.raycastBudget, pass < 2 ? 0 : 1) << pass;
    }
    // Rays of 4 voxel sizes (2 units) from 5.02 down stop above the ground: nothing is cached.
    EXPECT_EQ(module.GetCache().Size(), 0u);
}

TEST_F(WorldCollisionTest, WithoutAPhysicsModuleParticlesPassThrough)
{
    module.SetCollisionMode(CollisionModule::kCollision2D);
    AddParticle(particles, Vector3f(0.0f, -0.1f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f), 0.2f, 10.0f);
    module.Update(settings, state, particles, 0, 0.02f);
    EXPECT_EQ(particles.position[0].y, -0.1f);
    EXPECT_EQ(ground.GetRays(), 0);
}

TEST(CollisionModuleConsistency, LoadedValuesAreClampedIntoRange)
{
    CollisionModule module;
    SetConstant(module.GetDampen(), 3.0f);
    SetConstant(module.GetBounce(), -1.0f);
    SetConstant(module.GetEnergyLoss(), 2.0f);
    module.SetRadiusScale(0.0f);
    module.CheckConsistency();
    EXPECT_EQ(module.GetDampen().scalar, 1.0f);
    EXPECT_EQ(module.GetBounce().scalar, 0.0f);
    EXPECT_EQ(module.GetEnergyLoss().scalar, 1.0f);
    EXPECT_EQ(module.GetRadiusScale(), 0.01f);
}

// Five frames of a low-quality system: queries only on the first, then four frames from the
// cache. A medium-quality pair shares the budget of 8: 4 each, the small one keeps 3, and the
// second pass gives the 1 left to the large one.
TEST(CollisionBudget, LowQualityQueriesOneFrameInFiveAndMediumSystemsShareTheBudget)
{
    ParticleWorld world;
    ParticleSystem& low = world.MakeQuietSystem();
    ParticleSystem& small = world.MakeQuietSystem();
    ParticleSystem& large = world.MakeQuietSystem();
    for (ParticleSystem* system : {&low, &small, &large})
    {
        system->GetModules().collision.SetEnabled(true);
        system->GetModules().collision.SetType(CollisionModule::kCollisionWorld);
        system->GetModules().collision.SetQuality(CollisionModule::kCollisionQualityMedium);
    }
    low.GetModules().collision.SetQuality(CollisionModule::kCollisionQualityLow);
    low.Emit(6);
    small.Emit(3);
    large.Emit(10);
    ParticleSystem* lowOnly[] = {&low};
    int budgets[10];
    for (int frame = 0; frame < 10; ++frame)
    {
        DistributeCollisionBudget(lowOnly, 1, 100);
        budgets[frame] = low.GetState().raycastBudget;
    }
    const int expected[10] = {0, 0, 0, 0, 6, 0, 0, 0, 0, 6};
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_EQ(budgets[frame], expected[frame]) << frame;
    ParticleSystem* pair[] = {&small, &large};
    DistributeCollisionBudget(pair, 2, 8);
    EXPECT_EQ(small.GetState().raycastBudget, 3);
    EXPECT_EQ(large.GetState().raycastBudget, 5);
    large.GetModules().collision.SetQuality(CollisionModule::kCollisionQualityHigh);
    DistributeCollisionBudget(pair, 2, 8);
    EXPECT_EQ(large.GetState().raycastBudget, 10);
}
}
