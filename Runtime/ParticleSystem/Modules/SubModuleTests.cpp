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

// A parent particle of lifetime 0.03 moving at (1, 0, 0) from the origin dies in the second of
// the four steps of 0.025 of a frame of 0.1 (python3 in float32), at x 0.025; the death record
// made in its job waits through the two steps left, 0.05 s, which the sub-emitters' particles then
// take in whole fixed steps of 0.02: two, 0.04 s, ageing 0.4 percent of their 10 s. They start
// along the parent's motion at 2 units a second. In world space the parent's velocity is also the
// emitter's, which they inherit: (3, 0, 0), so x = 0.025 + 3 x 0.04 = 0.145. A local sub-emitter at
// (10, 0, 0), turned half about y, takes the place (0.025 - 10) and the direction +x turned into
// its space, -x: x = 9.975 - 2 x 0.04 = 9.895.
TEST_P(SubModuleTest, SubEmittedParticlesFollowTheParentsMotionAndCatchUpInFixedSteps)
{
    ParticleSystem& parent = world->MakeQuietSystem();
    parent.SetStartLifetime(0.03f);
    ParticleSystem& inWorld = MakeBurstSystem();
    inWorld.SetStartSpeed(2.0f);
    InheritVelocityModule& inherit = inWorld.GetModules().inheritVelocity;
    inherit.SetEnabled(true);
    inherit.GetCurve().scalar = 1.0f;
    ParticleSystem& inLocal = MakeBurstSystem();
    inLocal.SetStartSpeed(2.0f);
    inLocal.SetSimulationSpace(0);
    Transform& local = *inLocal.GetGameObject().QueryComponent<Transform>();
    local.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    local.SetRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    parent.GetModules().sub.SetEnabled(true);
    parent.GetModules().sub.SetSlot(SubModule::kDeath, 0, &inWorld);
    parent.GetModules().sub.SetSlot(SubModule::kDeath, 1, &inLocal);
    parent.Emit(1);
    parent.GetParticles().velocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
    ParticleWorld::Frame(0.1f);
    EXPECT_EQ(parent.GetParticleCount(), 0);
    struct Case { ParticleSystem* system; Vector3f position, velocity; };
    const Case cases[] = {
        {&inWorld, Vector3f(0.145f, 0.0f, 0.0f), Vector3f(3.0f, 0.0f, 0.0f)},
        {&inLocal, Vector3f(9.895f, 0.0f, 0.0f), Vector3f(-2.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(c.system->GetParticleCount(), 3);
        const ParticleArrays& particles = c.system->GetParticles();
        for (int i = 0; i < 3; ++i)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_NEAR(particles.position[i][axis], c.position[axis], 1e-4f) << i << " " << axis;
                EXPECT_NEAR(particles.velocity[i][axis], c.velocity[axis], 1e-4f) << i << " " << axis;
            }
            EXPECT_NEAR(particles.lifetimePercent[i], 0.4f, 1e-4f);
        }
    }
}

// A particle born half way through a step of 0.25 (carried 0.5, spacing 1) is 0.125 s old at once:
// its birth sub-emitter, at a rate of 44 a second, starts 5 particles for that age (44 x 0.125 =
// 5.5, the half carried on).
TEST_P(SubModuleTest, ANewParticlesBirthSubEmitterStartsOverItsAge)
{
    ParticleSystem& parent = world->MakeQuietSystem();
    ParticleSystem& child = world->MakeQuietSystem(Vector3f(50.0f, 0.0f, 0.0f));
    child.SetEnableEmission(true);
    child.SetEmissionRate(44.0f);
    child.SetPlayOnAwake(false);
    parent.GetModules().sub.SetEnabled(true);
    parent.GetModules().sub.SetSlot(SubModule::kBirth, 0, &child);
    PrepareUpdate(parent, 0.25f);
    parent.GetState().emissionAccumulator.spacing = 1.0f;
    parent.GetState().emissionAccumulator.carried = 0.5f;
    StartParticles(parent, 0.0f, 0.25f, 0.25f, 1, 1, 0.0f);
    EndUpdate(parent);
    ASSERT_EQ(parent.GetParticleCount(), 1);
    EXPECT_NEAR(parent.GetParticles().lifetimePercent[0] * 0.01f / parent.GetParticles().invStartLifetime[0], 0.125f, 1e-6f);
    EXPECT_EQ(child.GetParticleCount(), 5);
}

// An update of 1/64 s at a rate of 200 emits 3 in its one step over the 3 living particles: the
// steps hold 6, the estimate is 6 + 6 + 5 = 17, and from a job the parent keeps room for 17 records
// for each of its sub-emitters, at most 1024.
TEST_P(SubModuleTest, PendingSubEmissionsGetRoomForTheEstimatedEmission)
{
    ParticleSystem& parent = world->MakeQuietSystem();
    parent.Emit(3);
    parent.SetEnableEmission(true);
    parent.SetEmissionRate(200.0f);
    EXPECT_EQ(EstimateEmissionCount(parent, 0.015625f), 17u);
    EXPECT_EQ(EstimateEmissionCount(parent, 0.015625f), 17u) << "the system's accumulator is left as it was";
    ParticleSystem& child = MakeBurstSystem();
    SubModule& sub = parent.GetModules().sub;
    sub.SetEnabled(true);
    sub.SetSlot(SubModule::kDeath, 0, &child);
    sub.SetSlot(SubModule::kCollision, 1, &child);
    parent.GetState().updateInJob = true;
    PrepareUpdate(parent, 0.015625f);
    EXPECT_EQ(parent.GetState().pendingSubEmissionCapacity, 34u);
    EndUpdate(parent);
    parent.SetEmissionRate(100000.0f);
    parent.GetState().updateInJob = true;
    PrepareUpdate(parent, 0.015625f);
    EXPECT_EQ(parent.GetState().pendingSubEmissionCapacity, 1024u);
    EndUpdate(parent);
    PrepareUpdate(parent, 0.015625f);
    EXPECT_EQ(parent.GetState().pendingSubEmissionCapacity, 0u) << "outside jobs the records are emitted at once";
    EndUpdate(parent);
}

// A record ending at 6 s of a looping sub-emitter of 5 s is born at 1 s of its cycle: its start
// size, a curve from 0 to 1 over the cycle times 2, is 2 x 0.2 = 0.4 there. The sub-emitter, idle
// and empty, then plays without emitting of its own; paused with particles, it stays paused.
TEST_P(SubModuleTest, ARecordWrapsIntoTheCycleOfALoopingTargetWhichPlaysOnlyWhenEmpty)
{
    ParticleSystem& child = MakeBurstSystem();
    child.SetLoop(true);
    ASSERT_EQ(child.GetDuration(), 5.0f);
    MinMaxCurve& size = child.GetInitialModule().GetStartSize();
    size.minMaxState = kCurveStateCurve;
    size.scalar = 2.0f;
    AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, 0.0f), AnimationCurve::Keyframe(1.0f, 1.0f)};
    for (AnimationCurve::Keyframe& key : keys)
        key.inSlope = key.outSlope = 1.0f;      // a straight line
    size.maxCurve.Assign(keys, keys + 2);
    size.BuildPolynomialForms();
    SubEmitterEmitRecord record = {};
    record.count = 1;
    record.timeStep = 0.0001f;
    record.cycleTime = 6.0f;
    ASSERT_FALSE(child.GetState().playing);
    EmitParticlesExternal(child, record);
    ASSERT_EQ(child.GetParticleCount(), 1);
    EXPECT_NEAR(child.GetParticles().size[0], 0.4f, 1e-4f);
    EXPECT_TRUE(child.GetState().playing);
    EXPECT_TRUE(child.GetState().stopEmitting);
    child.Pause();
    EmitParticlesExternal(child, record);
    EXPECT_EQ(child.GetParticleCount(), 2);
    EXPECT_FALSE(child.GetState().playing);
}

INSTANTIATE_TEST_SUITE_P(Workers, SubModuleTest, testing::Values(0u, 2u));
}
