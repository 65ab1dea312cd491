// The frame update of particle systems: sub-steps, the start delay, the end of a non-looping
// system, the particle limit, gravity and the seeds. Expected values are worked in the comments
// (python3 one-liners where they are sums).

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/TestFixtures/FakePhysics.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleWorldTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
class ParticleUpdateTest : public ParticleWorldTest
{
protected:
    ParticleSystem& MakeQuietSystem() { return world->MakeQuietSystem(); }
};

TEST_F(ParticleUpdateTest, AFrameOfATenthOfASecondRunsFourSubSteps)
{
    GravityOnlyPhysics physics(Vector3f(0.0f, -10.0f, 0.0f));
    struct Case { float delta; float height; float percent; };
    // h = 0.025, four steps: -10 h^2 (1 + 2 + 3 + 4) = -0.0625; one step of 0.03: -10 * 0.03^2.
    const Case cases[] = {{0.1f, -0.0625f, 1.0f}, {0.03f, -0.009f, 0.3f}};
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeQuietSystem();
        system.SetGravityModifier(1.0f);
        system.Emit(1);
        ASSERT_EQ(system.GetParticleCount(), 1);
        UpdateImmediate(system, c.delta);
        EXPECT_NEAR(system.GetParticles().position[0].y, c.height, 1e-6f) << c.delta;
        EXPECT_NEAR(system.GetParticles().lifetimePercent[0], c.percent, 1e-5f) << c.delta;
        EXPECT_NEAR(system.GetTime(), c.delta, 1e-6f) << c.delta;
    }
}

TEST_F(ParticleUpdateTest, TimeScaleZeroAndNegativeSpeedSimulateNothing)
{
    ParticleSystem& system = MakeQuietSystem();
    system.Emit(1);
    world->Manager().UpdateAll(0.0f);
    EXPECT_FALSE(world->Manager().AreJobsInFlight());
    system.SetPlaybackSpeed(-1.0f);
    ParticleWorld::Frame(0.1f);
    EXPECT_EQ(system.GetParticles().lifetimePercent[0], 0.0f);
    EXPECT_EQ(system.GetTime(), 0.0f);
}

TEST_F(ParticleUpdateTest, TheStartDelayAbsorbsFramesAndTheCrossingFrameSimulatesItsRest)
{
    ParticleSystem& system = world->MakeSystem();
    system.SetEmissionRate(10.0f);
    system.SetStartDelay(0.5f);
    system.Play();
    // Frames of 0.2 s: steps h = 0.2 / 7. The third frame keeps 0.1 after the delay: 3 steps
    // (python3: h = 0.2 / 7; int(0.1 / h) * h = 0.0857142...) and 0.857 particles; the fourth
    // runs 7 more steps to 10 h = 0.2857 and 2.857 particles.
    struct Expected { float time; int count; };
    const Expected frames[] = {{0.0f, 0}, {0.0f, 0}, {0.0857143f, 0}, {0.2857143f, 2}};
    for (const Expected& expected : frames)
    {
        UpdateImmediate(system, 0.2f);
        EXPECT_NEAR(system.GetTime(), expected.time, 1e-5f);
        EXPECT_EQ(system.GetParticleCount(), expected.count);
    }
}

TEST_F(ParticleUpdateTest, ANonLoopingSystemStopsEmittingAtItsEndAndStopsWhenItsLastParticleDies)
{
    ParticleSystem& system = world->MakeSystem();
    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 1.0f;
    system.SetEmissionRate(10.0f);
    system.SetStartLifetime(0.3f);
    system.Play();
    for (int frame = 0; frame < 11; ++frame)
        ParticleWorld::Frame(0.1f);
    EXPECT_TRUE(system.GetState().stopEmitting);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_GT(system.GetParticleCount(), 0);
    EXPECT_TRUE(system.IsAlive());
    for (int frame = 0; frame < 5; ++frame)
        ParticleWorld::Frame(0.1f);
    EXPECT_EQ(system.GetParticleCount(), 0);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.IsAlive());
    EXPECT_EQ(world->Manager().GetActiveSystemCount(), 0u);
}

TEST_F(ParticleUpdateTest, TheParticleLimitBoundsEmissionAndTruncatesAtTheNext)
{
    ParticleSystem& system = MakeQuietSystem();
    system.SetMaxParticles(3);
    system.Emit(5);
    EXPECT_EQ(system.GetParticleCount(), 3);
    system.SetMaxParticles(1);
    system.Emit(1);
    EXPECT_EQ(system.GetParticleCount(), 1);
    // A negative limit keeps no particles.
    system.SetMaxParticles(-4);
    system.Emit(2);
    EXPECT_EQ(system.GetParticleCount(), 0);
}

TEST_F(ParticleUpdateTest, PauseFreezesAndPlayResumesWhereItWas)
{
    ParticleSystem& system = world->MakeSystem();
    system.SetEmissionRate(10.0f);
    system.Play();
    UpdateImmediate(system, 0.02f);
    system.Pause();
    EXPECT_TRUE(system.IsPaused());
    EXPECT_TRUE(system.IsAlive());
    EXPECT_EQ(world->Manager().GetActiveSystemCount(), 0u);
    const float time = system.GetTime();
    system.Play();
    EXPECT_EQ(system.GetTime(), time);
    system.Stop();
    system.Play();
    EXPECT_EQ(system.GetTime(), 0.0f);
}

TEST_F(ParticleUpdateTest, GravityComesFromThePhysicsModuleOnlyWithAModifier)
{
    GravityOnlyPhysics physics(Vector3f(0.0f, -2.0f, 0.0f));
    ParticleSystem& still = MakeQuietSystem();
    still.Emit(1);
    UpdateImmediate(still, 0.02f);
    EXPECT_EQ(physics.GetQueries(), 0);
    EXPECT_EQ(still.GetParticles().velocity[0].y, 0.0f);
    // Modifier 2: -4 units/s^2 over one step of 0.02.
    still.SetGravityModifier(2.0f);
    UpdateImmediate(still, 0.02f);
    EXPECT_GT(physics.GetQueries(), 0);
    EXPECT_NEAR(still.GetParticles().velocity[0].y, -0.08f, 1e-6f);
}

TEST_F(ParticleUpdateTest, LocalSystemsTurnGravityIntoTheirSpace)
{
    GravityOnlyPhysics physics(Vector3f(0.0f, -1.0f, 0.0f));
    ParticleSystem& system = MakeQuietSystem();
    system.SetSimulationSpace(0);
    system.GetGameObject().QueryComponentTransform()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    system.SetGravityModifier(1.0f);
    system.Emit(1);
    // Local scaling: the emitter matrix scales by 2, its inverse halves the gravity.
    UpdateImmediate(system, 0.02f);
    EXPECT_NEAR(system.GetParticles().velocity[0].y, -0.01f, 1e-6f);
}

TEST_F(ParticleUpdateTest, AutomaticSeedsGoToTheInitialThenTheEmissionModuleOfEachSystem)
{
    ParticleSystem& first = MakeQuietSystem();
    ParticleSystem& second = MakeQuietSystem();
    const uint32_t base = GetNextAutoRandomSeed();
    ParticleWorld::Awake(first);
    ParticleWorld::Awake(second);
    first.Emit(1);
    second.Emit(1);
    // The initial module draws the colour word, three floats, then the particle's seed.
    const auto fifthDraw = [](uint32_t seed) {
        Rand rand(seed);
        for (int i = 0; i < 4; ++i)
            rand.Get();
        return rand.Get();
    };
    EXPECT_EQ(first.GetParticles().randomSeed[0], fifthDraw(base + 1));
    // each system seeds its initial, emission, shape and collision modules in turn
    EXPECT_EQ(second.GetParticles().randomSeed[0], fifthDraw(base + 5));
    EXPECT_EQ(GetNextAutoRandomSeed(), base + 9);
}

TEST_F(ParticleUpdateTest, EqualSeedsGiveEqualStartValues)
{
    ParticleSystem* systems[2] = {&MakeQuietSystem(), &MakeQuietSystem()};
    for (ParticleSystem* system : systems)
    {
        system->SetRandomSeed(77);
        system->GetInitialModule().GetStartSize().SetRandomConstants(0.5f, 3.0f);
        ParticleWorld::Awake(*system);
        system->Emit(4);
    }
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(systems[0]->GetParticles().size[i], systems[1]->GetParticles().size[i]);
        EXPECT_EQ(systems[0]->GetParticles().randomSeed[i], systems[1]->GetParticles().randomSeed[i]);
    }
    EXPECT_NE(systems[0]->GetParticles().size[0], systems[0]->GetParticles().size[1]);
}

TEST_F(ParticleUpdateTest, ALifetimeOfZeroOrLessLivesOneHundredThousandth)
{
    ParticleSystem& system = MakeQuietSystem();
    system.GetInitialModule().GetStartLifetime().SetConstant(-1.0f);
    system.Emit(1);
    EXPECT_EQ(system.GetParticles().invStartLifetime[0], 100000.0f);
    UpdateImmediate(system, 0.02f);
    EXPECT_EQ(system.GetParticleCount(), 0);
}

TEST_F(ParticleUpdateTest, StartSpeedScalesTheEmitterAxis)
{
    ParticleSystem& system = MakeQuietSystem();
    system.SetStartSpeed(3.0f);
    system.GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    system.Emit(1);
    const Vector3f& velocity = system.GetParticles().velocity[0];
    const Vector3f& position = system.GetParticles().position[0];
    EXPECT_EQ(velocity.z, 3.0f);
    EXPECT_EQ(velocity.x, 0.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(system.GetParticles().lifetimePercent[0], 0.0f);
}

TEST_F(ParticleUpdateTest, SystemsOfDeactivatedGameObjectsLeaveTheUpdateAndTheirNeighboursStay)
{
    ParticleSystem* systems[3] = {&world->MakeSystem(), &world->MakeSystem(), &world->MakeSystem()};
    for (ParticleSystem* system : systems)
        system->Play();
    ASSERT_EQ(world->Manager().GetActiveSystemCount(), 3u);
    systems[1]->GetGameObject().SetSelfActive(false);
    systems[0]->GetGameObject().SetSelfActive(false);
    ParticleWorld::Frame(0.02f);
    ASSERT_EQ(world->Manager().GetActiveSystemCount(), 1u);
    EXPECT_EQ(world->Manager().GetActiveSystem(0), systems[2]);
    EXPECT_EQ(systems[2]->GetManagerIndex(), 0);
    EXPECT_EQ(systems[0]->GetManagerIndex(), -1);
    EXPECT_EQ(systems[1]->GetParticleCount(), 0);
}

TEST_F(ParticleUpdateTest, DeactivatingStopsAndEmptiesTheSystem)
{
    ParticleSystem& system = world->MakeSystem();
    system.SetEmissionRate(100.0f);
    system.Play();
    world->Manager().UpdateAll(0.1f);
    ASSERT_TRUE(world->Manager().AreJobsInFlight());
    system.Deactivate(Tolva::kNormalDeactivate);
    EXPECT_FALSE(world->Manager().AreJobsInFlight());
    EXPECT_EQ(system.GetParticleCount(), 0);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_EQ(world->Manager().GetActiveSystemCount(), 0u);
}

// A destroyed system's memory may be freed on the deletion thread while the main thread goes on
// with the update and with the meshes: the main-thread cleanup takes the system out of the update
// and off its shape's mesh, which even a system of an inactive game object resolves at its awake.
TEST_F(ParticleUpdateTest, TheMainThreadCleanupTakesTheSystemOutOfTheUpdateAndOffItsShapeMesh)
{
    Mesh* mesh = ParticleWorld::Produce<Mesh>();
    ParticleSystem& playing = world->MakeSystem();
    ParticleSystem& inactive = world->MakeSystem();
    inactive.GetGameObject().Deactivate(Tolva::kNormalDeactivate);
    for (ParticleSystem* system : {&playing, &inactive})
    {
        system->GetShapeModule().SetType(ShapeModule::kShapeMesh);
        system->GetShapeModule().SetMesh(PPtr<Mesh>(mesh));
        ParticleWorld::Awake(*system);
    }
    playing.Play();
    ASSERT_EQ(world->Manager().GetActiveSystemCount(), 1u);
    ASSERT_TRUE(mesh->HasObjectUser(&playing));
    ASSERT_TRUE(mesh->HasObjectUser(&inactive));

    playing.MainThreadCleanup();
    inactive.MainThreadCleanup();

    EXPECT_EQ(world->Manager().GetActiveSystemCount(), 0u);
    EXPECT_EQ(playing.GetManagerIndex(), -1);
    EXPECT_FALSE(mesh->HasObjectUser(&playing));
    EXPECT_FALSE(mesh->HasObjectUser(&inactive));
    DestroySingleObject(mesh);
}

// The destructor of a system prepared for deletion may run on the deletion thread in the middle
// of a frame: it leaves the frame's jobs and the other systems to the main thread.
TEST_F(ParticleUpdateTest, TheDestructorOfAPreparedSystemLeavesTheFrameToTheMainThread)
{
    ParticleSystem& gone = world->MakeSystem();
    gone.Play();
    ParticleSystem& staying = world->MakeSystem();
    staying.SetEmissionRate(100.0f);
    staying.Play();
    Tolva::GameObject::RemoveComponentFromGameObjectInternal(gone);
    AcquireObjectCreationLock();
    PrepareObjectForDeletion(&gone);
    ReleaseObjectCreationLock();
    world->Manager().UpdateAll(0.1f);
    ASSERT_TRUE(world->Manager().AreJobsInFlight());

    DeleteObjectMemory(&gone);

    EXPECT_TRUE(world->Manager().AreJobsInFlight());
    world->Manager().EndUpdateAll();
    EXPECT_EQ(staying.GetParticleCount(), 10);
}

TEST_F(ParticleUpdateTest, AnUnfinishedFrameIsFinishedBeforeTheNextIsPrepared)
{
    ParticleSystem& system = world->MakeSystem();
    system.SetEmissionRate(100.0f);
    system.Play();
    // No end of the update between the frames (a time scale of 0 in between, for instance):
    // the second frame first finishes the first, so each frame's 0.1 s is simulated once.
    world->Manager().UpdateAll(0.1f);
    world->Manager().UpdateAll(0.1f);
    world->Manager().EndUpdateAll();
    EXPECT_NEAR(system.GetTime(), 0.2f, 1e-5f);
    EXPECT_EQ(system.GetParticleCount(), 20);
}

TEST_F(ParticleUpdateTest, PlayOnAwakeSetOnAChildReachesItsRootAndEverySystemBelow)
{
    // root - child - grandchild, and a plain game object under the root with a system below it.
    ParticleSystem& root = world->MakeSystem();
    ParticleSystem& child = world->MakeSystem();
    ParticleSystem& grandchild = world->MakeSystem();
    ParticleSystem& behindPlain = world->MakeSystem();
    Transform& plain = world->MakeTransform();
    const auto transformOf = [](ParticleSystem& system) { return system.GetGameObject().QueryComponentTransform(); };
    transformOf(child)->SetParent(transformOf(root), Transform::kKeepLocalTransform);
    transformOf(grandchild)->SetParent(transformOf(child), Transform::kKeepLocalTransform);
    plain.SetParent(transformOf(root), Transform::kKeepLocalTransform);
    transformOf(behindPlain)->SetParent(&plain, Transform::kKeepLocalTransform);
    grandchild.SetPlayOnAwake(false);
    EXPECT_FALSE(root.GetPlayOnAwake());
    EXPECT_FALSE(child.GetPlayOnAwake());
    EXPECT_FALSE(grandchild.GetPlayOnAwake());
    EXPECT_TRUE(behindPlain.GetPlayOnAwake()) << "reached only through a child without a system";
}

TEST_F(ParticleUpdateTest, ASystemMovedUnderAnotherTakesItsRootsPlayOnAwake)
{
    ParticleSystem& root = world->MakeSystem();
    ParticleSystem& moved = world->MakeSystem();
    root.SetPlayOnAwake(false);
    ASSERT_TRUE(moved.GetPlayOnAwake());
    moved.GetGameObject().QueryComponentTransform()->SetParent(root.GetGameObject().QueryComponentTransform(), Transform::kKeepLocalTransform);
    EXPECT_FALSE(moved.GetPlayOnAwake());
}

TEST_F(ParticleUpdateTest, AMissingPhysicsModuleIsReportedOnceAProcess)
{
    // Two systems with a modifier over three frames, in a fresh process: one warning.
    const auto warnings = [this] {
        ParticleSystem& first = world->MakeSystem();
        ParticleSystem& second = world->MakeSystem();
        for (ParticleSystem* system : {&first, &second})
        {
            system->SetGravityModifier(1.0f);
            system->Play();
        }
        for (int frame = 0; frame < 3; ++frame)
            ParticleWorld::Frame(0.02f);
        return ConsoleLinesContaining("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped");
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(warnings() == 1 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
}
